/*
 * Declares the signal kinds on the scene's bus, then binds the scene objects held by
 * MainInstaller's references so that the container can hand them to the classes that ask for them.
 * A reference that is not set gets no binding.
 */
#include "game/main_installer.h"

#include "carrying/zub_piece.h"
#include "unit/zub_unit.h"
#include "economy/zub_gui.h"
#include "platform/compose/container.h"
#include "repair/zub_block.h"
#include "repair/zub_painter.h"
#include "repair/zub_repair.h"
#include "worker/zub_input.h"

void MainInstaller::InstallBindings(kel::Container& c) {
  kel::SignalBus& bus = GetScene().Signals();
  c.Bind<kel::SignalBus>(&bus).AsSingle();
  bus.Declare<ZUB_SignalBlock>("ZUB_SignalBlock", &Describe);
  bus.Declare<ZUB_SignalGui>("ZUB_SignalGui", &Describe);
  bus.Declare<ZUB_SignalLevel>("ZUB_SignalLevel", &Describe);
  bus.Declare<ZUB_SignalStage>("ZUB_SignalStage", &Describe);
  // ROCK and MONEY have the same type, so the receiver tells them apart: ZUB_Piece gets the first,
  // ZUB_Unit the second.
  if (ROCK) c.Bind<ZUB_Pull>(ROCK.Get()).WhenInjectedInto<ZUB_Piece>();
  if (MONEY) c.Bind<ZUB_Pull>(MONEY.Get()).WhenInjectedInto<ZUB_Unit>();
  if (PARENT) c.Bind<kel::Transform>(PARENT.Get()).AsSingle();
  if (MONEY_PART) c.Bind<kel::ParticleEffect>(MONEY_PART.Get()).AsSingle().WhenInjectedInto<ZUB_Storage>();
  c.BindValue<int32_t>(GAME_VERSION).WhenInjectedInto<ZUB_Storage>();
  c.BindValue<bool>(CHEAT);
  if (INPUT) c.Bind<ZUB_Input>(INPUT.Get()).AsSingle();
  if (MAIN) c.Bind<ZUB_Main>(MAIN.Get()).AsSingle();
  if (STORAGE) c.Bind<ZUB_Storage>(STORAGE.Get()).AsSingle();
  if (PAINTER) c.Bind<ZUB_Painter>(PAINTER.Get()).AsSingle();
  if (REPAIR) c.Bind<ZUB_Repair>(REPAIR.Get()).AsSingle();
  if (GUI) {
    // One object is bound under two types, so both requests reach the same display.
    c.Bind<ZUB_GUI>(GUI.Get()).AsSingle();
    c.Bind<IZUB_Display>(GUI.Get()).AsSingle();  // the driver holds the worker while the shop is open
  }
}
