#pragma once
#include "core/izub_display.h"
#include "core/zub_signals_types.h"
#include "platform/scene/component.h"
#include "platform/compose/event.h"


/// An event hub mirroring the four signal kinds as plain events. The game's traffic goes through
/// the signal bus; nothing subscribes here.
class ZUB_Signals : public kel::Component {
 public:
  kel::Event<const ZUB_SignalGui&> EVT_SIGNAL_GUI;
  kel::Event<const ZUB_SignalStage&> EVT_SIGNAL_STAGE;
  kel::Event<const ZUB_SignalBlock&> EVT_SIGNAL_BLOCK;
  kel::Event<const ZUB_SignalLevel&> EVT_SIGNAL_LEVEL;
  /// The display, offered by the composition root; kept, never read.
  kel::Ref<IZUB_Display> _gui;

  /// Calls the matching event's subscribers, if it has any.
  void Fire(const ZUB_SignalGui& s) { EVT_SIGNAL_GUI.Raise(s); }
  void Fire(const ZUB_SignalStage& s) { EVT_SIGNAL_STAGE.Raise(s); }
  void Fire(const ZUB_SignalBlock& s) { EVT_SIGNAL_BLOCK.Raise(s); }
  void Fire(const ZUB_SignalLevel& s) { EVT_SIGNAL_LEVEL.Raise(s); }

  void Inject(kel::Container& c) override;
};
