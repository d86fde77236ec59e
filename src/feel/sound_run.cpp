/*
 * Adds the sound options to the command line and hooks sound into a run at its start, at each
 * frame and at its end. The start hook opens a device or starts a capture, loads the sound table
 * and then attaches the feel systems. The frame hook moves the audio on by the frame's time, and
 * the end hook writes what was captured to a WAV file. A Capture system carries samples, path and
 * rate from start to end; it is created only when a capture path is given, so its presence tells
 * the end hook that there is a file to write.
 */
#include "feel/sound_run.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "feel/dirt_fade.h"
#include "feel/game_sounds.h"
#include "feel/money_pops.h"
#include "feel/money_roll.h"
#include "feel/settings_panel.h"
#include "platform/app/app_extensions.h"
#include "platform/app/options.h"
#include "platform/app/running_platform.h"
#include "platform/audio/audio.h"
#include "platform/audio/haptics.h"
#include "platform/audio/sound_cues.h"
#include "platform/audio/sound_table.h"
#include "platform/audio/wav_file.h"
#include "platform/content/asset_files.h"
#include "platform/log/log.h"

namespace feel {
namespace {

// The samples of --audio-capture, gathered on whichever thread mixes (one channel: both are alike).
struct Capture : kel::SceneSystem {
  explicit Capture(kel::Scene&) {}
  // Guards samples, which Add fills on the mixing thread and End reads when the run is over.
  std::mutex lock;
  std::vector<int16_t> samples;
  std::string path;
  int rate = 0;

  // The input is interleaved, so the step is the channel count: with two channels, frame 3 is read
  // from s[6]. Only the first channel is kept.
  void Add(const int16_t* s, int frames) {
    std::lock_guard<std::mutex> hold(lock);
    for (int i = 0; i < frames; ++i) samples.push_back(s[i * kel::Mixer::kChannels]);
  }
};

void Start(kel::Scene& scene, const kel::AppOptions& options) {
  kel::Audio& audio = scene.System<kel::Audio>();
  kel::Haptics& haptics = scene.System<kel::Haptics>();
  kel::SoundCues& cues = scene.System<kel::SoundCues>();
  cues.SetTrace(options.Has("--sound-trace"));
  const bool muted = options.Has("--mute");
  audio.SetMuted(muted);

  const std::string capture = options.Value("--audio-capture");
  // A windowed run plays through a device, while a headless one has none and starts the mixing
  // itself, and only if a capture was asked for. A device that fails to open is logged and the run
  // goes on without it.
  if (scene.System<kel::RunningPlatform>().IsWindowed()) {
    std::string error;
    if (!muted && !audio.OpenDevice(error)) kel::log::Info("no sound: " + error);
    haptics.Open(error);  // most desktops have no motor: nothing to say about it
  } else if (!capture.empty()) {
    audio.StartCapture();
  }
  if (!capture.empty()) {
    Capture& c = scene.System<Capture>();
    c.path = capture;
    c.rate = audio.GetMixer().Rate();
    // The callback holds a reference to the scene's Capture, so End takes it away before it uses
    // the samples.
    audio.SetCapture([&c](const int16_t* s, int frames) { c.Add(s, frames); });
  }

  // A table that cannot be read leaves the game silent, with one message naming the file.
  const std::string table_path = options.Has("--sounds") ? options.Value("--sounds") : DefaultTable();
  kel::SoundTable table;
  kel::LoadError table_error;
  if (kel::SoundTable::LoadFile(table_path, table, table_error)) {
    cues.Use(table, std::filesystem::path(table_path).parent_path().string());
  } else {
    kel::log::Warning("the game runs silent: " + table_error.ToString());
  }

  AttachFeel(scene);
}

bool End(kel::Scene& scene, const kel::AppOptions&) {
  // FindSystem is used rather than System so that a run without a capture gets null here instead
  // of a new, empty Capture.
  Capture* c = scene.FindSystem<Capture>();
  if (!c) return true;
  if (kel::Audio* audio = scene.FindSystem<kel::Audio>()) audio->SetCapture(nullptr);  // the device stops adding
  // An Add that had already begun may still hold the lock; waiting for it keeps the samples from
  // growing while they are written.
  std::lock_guard<std::mutex> hold(c->lock);
  std::string error;
  // One channel is written because Add kept one. A failed write makes the hook return false.
  if (!kel::WriteWavFile(c->path, c->samples.data(), c->samples.size(), 1, c->rate, error)) {
    kel::log::Error("--audio-capture: " + error);
    return false;
  }
  kel::log::Info("sound captured to " + c->path);
  return true;
}

}  // namespace

void AttachFeel(kel::Scene& scene) {
  scene.System<GameSounds>().Attach();
  scene.System<DirtFade>().Attach();
  scene.System<MoneyRoll>().Attach();
  scene.System<MoneyPops>().Attach();
  scene.System<SettingsPanel>().Attach();
}

std::string DefaultTable() { return kel::FindAssetFile("sounds/sounds.json"); }

void Install(kel::AppExtensions& app) {
  app.DeclareFlag("--mute", "no sound at all (the saved sound settings are left as they are)");
  app.DeclareValue("--sounds", "FILE", "the events-to-sounds table (default assets/sounds/sounds.json)");
  app.DeclareValue("--audio-capture", "FILE", "write the run's sound to a WAV file (a headless run mixes it frame by frame)");
  app.DeclareFlag("--sound-trace", "log every sound event with its frame");
  app.on_start.push_back(&Start);
  // The scene's own frame time drives the audio, which is what keeps a headless capture in step
  // with game time.
  app.on_frame.push_back([](kel::Scene& scene, const kel::AppOptions&) {
    if (kel::Audio* audio = scene.FindSystem<kel::Audio>()) audio->AdvanceFrame(scene.DeltaTime());
  });
  app.on_end.push_back(&End);
}

}  // namespace feel
