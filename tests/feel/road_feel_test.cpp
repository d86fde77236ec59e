// The feel of the shipped road, played in the test from its recorded playthrough: the sound
// events heard match what happened in the game, the feel changes nothing the game keeps (the
// digest of a run with it equals one without), a finished stage is drawn clean while its texels
// stay as painted, the money display counts, pick-ups pop, and the settings panel holds taps,
// saves its switches under its own keys and restores them.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "economy/zub_holder.h"
#include "economy/zub_stuf.h"
#include "feel/dirt_fade.h"
#include "feel/feel_settings.h"
#include "feel/money_pops.h"
#include "feel/settings_panel.h"
#include "feel/sound_run.h"
#include "harness/game_digest.h"
#include "platform/audio/audio.h"
#include "platform/audio/sound_cues.h"
#include "platform/audio/sound_table.h"
#include "platform/content/scene_loader.h"
#include "platform/input/input_state.h"
#include "platform/input/replay.h"
#include "platform/paint/paintable_surface.h"
#include "platform/render/paint_look.h"
#include "platform/storage/key_value_store.h"
#include "platform/ui/interface.h"
#include "platform/ui/text_label.h"
#include "repair/zub_block.h"
#include "repair/zub_block_union.h"
#include "repair/zub_dirty.h"
#include "support/playthrough.h"
#include "worker/zub_input.h"

namespace {

const std::string kSource = KELDRON_SOURCE_DIR;

// Every event the game raises, each playing the shipped table's sound for it.
kel::SoundTable ShippedTable() {
  kel::SoundTable table;
  kel::LoadError error;
  EXPECT_TRUE(kel::SoundTable::LoadFile(kSource + "/assets/sounds/sounds.json", table, error)) << error.ToString();
  return table;
}

// The road loaded in this process and played by its replay (or by `replay_text`), with or
// without the feel; the sound is mixed frame by frame as a captured run mixes it.
struct Road {
  kel::KeyValueStore own_store;
  kel::KeyValueStore& store;
  kel::Scene scene;
  kel::Replay* replay = nullptr;
  bool feel;

  explicit Road(bool with_feel, kel::KeyValueStore* shared = nullptr, const std::string& replay_text = "")
      : store(shared ? *shared : own_store), feel(with_feel) {
    if (!shared) store.OpenInMemory();
    scene.SetStore(&store);
    scene.System<kel::InputState>().SetScreenSize(kel::Vec2(540.0f, 960.0f));
    kel::LoadError error;
    EXPECT_TRUE(kel::SceneLoader::LoadFile(scene, kSource + "/" + test::kPlaythroughLevel, error)) << error.ToString();
    kel::ReplayScript script;
    kel::LoadError why;
    if (replay_text.empty()) {
      EXPECT_TRUE(kel::ReplayScript::LoadFile(kSource + "/" + test::kPlaythroughReplay, script, why)) << why.ToString();
    } else {
      EXPECT_TRUE(kel::ReplayScript::LoadText(replay_text, "taps.json", script, why)) << why.ToString();
    }
    replay = &scene.System<kel::Replay>();
    replay->Start(std::move(script));
    if (!feel) return;
    kel::Audio& audio = scene.System<kel::Audio>();
    audio.StartCapture();
    scene.System<kel::SoundCues>().Use(ShippedTable(), kSource + "/assets/sounds");
    feel::AttachFeel(scene);
  }
  void Play(int frames) {
    for (int i = 0; i < frames; ++i) {
      const float dt = replay->NextFrameDt(1.0f / 60.0f);
      scene.Frame(dt);
      if (kel::Audio* audio = scene.FindSystem<kel::Audio>()) audio->AdvanceFrame(dt);
    }
  }
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> out;
    scene.FindAll(out, true);
    return out;
  }
  kel::SoundCues::Counts Heard(const char* event) const { return scene.FindSystem<kel::SoundCues>()->CountsOf(event); }
};

TEST(RoadFeel, TheEventsHeardAreWhatHappenedAndTheGameEndsAsItWouldWithoutThem) {
  Road plain(false), felt(true);
  const size_t items = felt.All<ZUB_Stuf>().size();
  const size_t holders = felt.All<ZUB_Holder>().size();
  // Far enough for an unlock, two unions, both bots bought through the shop's buttons.
  constexpr int kFrames = 13000;
  plain.Play(kFrames);
  felt.Play(kFrames);
  EXPECT_EQ(devtools::GameDigest::Of(felt.scene), devtools::GameDigest::Of(plain.scene))
      << "sound, vibration and feel must change nothing the game keeps";

  size_t done_stages = 0, done_unions = 0;
  int64_t painted = 0;
  for (const ZUB_Dirty* d : felt.All<ZUB_Dirty>()) {
    done_stages += d->_complete ? 1 : 0;
    painted += d->GetCurrent();
  }
  for (const ZUB_BlockUnion* u : felt.All<ZUB_BlockUnion>()) {
    bool all = !u->_blocks.empty();
    for (const auto& b : u->_blocks) all = all && b && b->IsComplete();
    done_unions += all ? 1 : 0;
  }
  ASSERT_GT(done_unions, 0u);
  EXPECT_EQ(felt.Heard("coin_picked_up").raised, static_cast<int64_t>(items - felt.All<ZUB_Stuf>().size()));
  EXPECT_EQ(felt.Heard("stage_done").raised, static_cast<int64_t>(done_stages));
  EXPECT_EQ(felt.Heard("union_done").raised, static_cast<int64_t>(done_unions));
  EXPECT_EQ(felt.Heard("unlock").raised, static_cast<int64_t>(holders - felt.All<ZUB_Holder>().size()));
  EXPECT_EQ(felt.Heard("bot_hired").raised, 2);
  EXPECT_EQ(felt.Heard("purchase").raised, 2);
  EXPECT_EQ(felt.Heard("click").raised, 3) << "the replay presses three buttons";
  EXPECT_EQ(felt.Heard("painting").amount, static_cast<double>(painted)) << "every texel painted, once";
  EXPECT_EQ(felt.Heard("win").raised, 0);
  // Forty pieces a second are not forty ticks.
  const kel::SoundCues::Counts ticks = felt.Heard("piece_into_heap");
  EXPECT_GT(ticks.raised, ticks.played);
  EXPECT_GT(ticks.played, 0);
  EXPECT_GT(felt.Heard("money_paid").raised, 0);
}

TEST(RoadFeel, AFinishedStageFadesCleanInTheDrawingAloneAndTheMoneyDisplayCounts) {
  Road plain(false), felt(true);
  const kel::TextLabel* money = felt.scene.Find("Canvas/Money/Amount")->GetComponent<kel::TextLabel>();
  // The first pick-ups come at frames 56, 79 and 102: the display runs up to each over frames.
  std::vector<std::string> shown;
  for (int f = 0; f < 170; ++f) {
    felt.Play(1);
    plain.Play(1);
    if (shown.empty() || shown.back() != money->Text()) shown.push_back(money->Text());
    if (f == 56) {
      EXPECT_EQ(felt.scene.System<MoneyPops>().Count(), 1u) << "+$40 over the worker";
    }
  }
  EXPECT_EQ(felt.scene.System<MoneyPops>().Count(), 0u) << "the pop has gone";
  ASSERT_GE(shown.size(), 6u) << "counted up, not jumped";
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_LT(std::stoi(shown[i - 1]), std::stoi(shown[i]));
  EXPECT_EQ(shown.back(), plain.scene.Find("Canvas/Money/Amount")->GetComponent<kel::TextLabel>()->Text());

  // The first stage is done at frame 955; its block waits for the others of its union.
  felt.Play(785 + 5);
  plain.Play(785 + 5);
  const ZUB_Dirty* first = nullptr;
  for (const ZUB_Dirty* d : felt.All<ZUB_Dirty>()) first = first ? first : (d->_complete ? d : nullptr);
  ASSERT_NE(first, nullptr);
  kel::PaintableSurface* surface = first->Owner().GetComponent<kel::PaintableSurface>();
  const kel::PaintLook& look = felt.scene.System<kel::PaintLook>();
  ASSERT_NE(look.Find(surface->Id()), nullptr);
  EXPECT_LT(look.Find(surface->Id())->amount, 1.0f) << "still fading";
  felt.Play(30);
  plain.Play(30);
  ASSERT_NE(look.Find(surface->Id()), nullptr);
  EXPECT_EQ(look.Find(surface->Id())->amount, 1.0f) << "clean after " << DirtFade::kSeconds << " s";
  const kel::Color painted = DirtFade::PaintedColor(*surface);
  EXPECT_EQ(look.Find(surface->Id())->color, painted);
  EXPECT_NE(painted, surface->color) << "the clean colour is the painted one, not the dirt's";
  // The texels stay as painted: the counter's meaning is untouched.
  kel::PaintableSurface* twin = plain.scene.Find(devtools::PathOf(surface->Owner()))->GetComponent<kel::PaintableSurface>();
  EXPECT_EQ(devtools::PaintHash(*surface), devtools::PaintHash(*twin));
  EXPECT_LT(first->GetCurrent(), surface->CoveredTexels()) << "some dirt is left in the texture, drawn clean";
}

// A replay tapping the centre of each control in turn, a few frames apart.
std::string Taps(const std::vector<SettingsPanel::Control>& controls) {
  std::string segments = "{\"frames\": 10}";
  bool open = false;
  for (const SettingsPanel::Control c : controls) {
    const kel::Vec2 at = SettingsPanel::RectOf(c, kel::Vec2(540.0f, 960.0f), open).Center();
    segments += ", {\"touch\": [" + std::to_string(at.x) + ", " + std::to_string(at.y) + "]}, {\"touch\": null}, {\"frames\": 5}";
    if (c == SettingsPanel::Control::gear) open = !open;
    if (c == SettingsPanel::Control::done) open = false;
  }
  return "{\"screen\": [540, 960], \"segments\": [" + segments + "]}";
}

TEST(RoadFeel, TheSettingsPanelHoldsItsTapsAndItsSwitchesOutliveTheRun) {
  kel::KeyValueStore store;
  store.OpenInMemory();
  std::map<std::string, int32_t> game_keys;
  {
    Road road(true, &store, Taps({SettingsPanel::Control::gear, SettingsPanel::Control::sound,
                                  SettingsPanel::Control::vibration, SettingsPanel::Control::done}));
    int starts = 0;
    bool over_every_tap = true;
    ZUB_Input* input = road.scene.FindFirst<ZUB_Input>();
    ASSERT_NE(input, nullptr);
    const kel::Vec3 worker = road.scene.Find("Worker")->transform().Position();
    for (int f = 0; f < 70; ++f) {
      road.Play(1);
      const kel::InputState& in = road.scene.System<kel::InputState>();
      if (in.TouchCount() > 0 && !kel::PointerOverInterface(road.scene)) over_every_tap = false;
      starts += input->_control_is_mouse ? 1 : 0;
    }
    EXPECT_TRUE(over_every_tap) << "every tap on the gear or the panel is on the interface";
    EXPECT_EQ(starts, 0) << "no tap started a drive";
    EXPECT_EQ(road.scene.Find("Worker")->transform().Position(), worker);
    const SettingsPanel& used = road.scene.System<SettingsPanel>();
    EXPECT_FALSE(used.IsOpen());
    EXPECT_FALSE(used.Settings().sound);
    EXPECT_TRUE(used.Settings().music);
    EXPECT_FALSE(used.Settings().vibration);
    EXPECT_FALSE(road.scene.System<kel::Audio>().BusOn(kel::AudioBus::effects));
    road.scene.Frame(1.0f / 60.0f);
    for (const auto& [key, value] : store.Entries()) {
      if (key.rfind("settings.", 0) == 0) continue;
      EXPECT_EQ(key.rfind("ZUB_KELDRON_", 0), 0u) << key << ": the game's keys and the settings' never meet";
      game_keys[key] = value;
    }
  }
  EXPECT_EQ(store.Get(FeelSettings::kSoundKey, -1), 0);
  EXPECT_EQ(store.Get(FeelSettings::kMusicKey, -1), 1);
  EXPECT_EQ(store.Get(FeelSettings::kVibrationKey, -1), 0);
  Road again(true, &store);
  EXPECT_FALSE(again.scene.System<SettingsPanel>().Settings().sound) << "restored at the start";
  EXPECT_FALSE(again.scene.System<kel::Audio>().BusOn(kel::AudioBus::effects));
  EXPECT_TRUE(again.scene.System<kel::Audio>().BusOn(kel::AudioBus::music));
}

}  // namespace
