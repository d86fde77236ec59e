/*
 * Checks level files without playing a frame, prints what it finds and turns the result into an
 * exit status. Run sorts the given paths: a campaign file is read and its roads go through the
 * same lambda as levels named directly, while a sound table goes to its own checker. CheckFile
 * loads one level into a short-lived scene over an in-memory store, collects the errors logged on
 * the way and hands the scene to LevelRules. The totals shared by the lambda and the loop feed the
 * summary line.
 */
#include "harness/level_check.h"

#include <cstdio>

#include "campaign/campaign.h"
#include "game/main_installer.h"
#include "harness/level_rules.h"
#include "platform/app/app_extensions.h"
#include "feel/sound_table_check.h"
#include "platform/app/options.h"
#include "platform/content/scene_loader.h"
#include "platform/content/source_map.h"
#include "platform/input/input_state.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/storage/key_value_store.h"

bool LevelCheck::CheckFile(const std::string& path, std::vector<kel::LoadError>& problems, kel::LoadError& load_error,
                           int64_t game_version) {
  // Nothing the level's wake calls save may reach the player's save file.
  kel::KeyValueStore store;
  // The scene below keeps a pointer to this store, so the store is declared outside the scene's
  // block and closed only after the scene has ended.
  store.OpenInMemory();
  bool loaded = false;
  {
    kel::Scene scene(1);
    scene.SetStore(&store);
    scene.System<kel::InputState>().SetScreenSize(kel::Vec2(540.0f, 960.0f));  // the game's default screen
    std::vector<std::string> logged;
    // Registered before the load so that errors logged while objects wake are caught. The lambda
    // holds a reference to `logged`, so it has to be removed before that vector goes out of scope.
    const int listener = kel::log::AddListener([&logged](const kel::LogLine& line) {
      if (line.kind == kel::LogKind::error) logged.push_back(line.text);
    });
    kel::SourceMap sources;
    loaded = kel::SceneLoader::LoadFile(scene, path, load_error, &sources);
    if (loaded) {
      // An engine service that logs an error while the level wakes leaves it broken; the game
      // refuses to run such a level.
      for (const std::string& text : logged) problems.push_back({path, "", "logs an error while it loads: " + text});
      LevelRules(scene, sources, path, problems).CheckAll();
      // The version rule is skipped for a level given on its own (game_version -1) and for one
      // without a MainInstaller. A road saving under 2 in a campaign that says 3 is reported.
      const MainInstaller* root = scene.FindFirst<MainInstaller>();
      if (game_version >= 0 && root && root->GAME_VERSION != game_version)
        problems.push_back({path, "", "the level saves under game version " + std::to_string(root->GAME_VERSION) +
                                          ", its campaign under " + std::to_string(game_version) +
                                          ": the road would not find its own saved values"});
    }
    // Removed before the scene ends, so errors logged during the teardown do not reach `logged`.
    kel::log::RemoveListener(listener);
    if (loaded) scene.End();
  }
  store.Close();
  return loaded;
}

int LevelCheck::Run(const std::vector<std::string>& files) {
  size_t problem_count = 0;
  size_t bad_files = 0;
  size_t levels = 0;
  size_t campaigns = 0;
  size_t tables = 0;
  const auto check_level = [&](const std::string& file, int64_t game_version) {
    std::vector<kel::LoadError> problems;
    kel::LoadError load_error;
    const bool table = sound_table_check::IsSoundTable(file);
    ++(table ? tables : levels);
    // A sound table is checked against the game's events and the sound files beside it.
    const bool loaded = table ? sound_table_check::CheckFile(file, problems, load_error)
                              : CheckFile(file, problems, load_error, game_version);
    // A fault in a prefab the level uses: the line names the level first.
    if (!loaded) std::printf("%s%s\n", load_error.file == file ? "" : (file + ": ").c_str(), load_error.ToString().c_str());
    for (const kel::LoadError& p : problems) std::printf("%s\n", p.ToString().c_str());
    // A failed load counts as one problem on top of those listed. A level that loads with three
    // problems adds 3 here and 1 to bad_files.
    const size_t found = problems.size() + (loaded ? 0 : 1);
    problem_count += found;
    if (found > 0) ++bad_files;
  };
  for (const std::string& file : files) {
    if (!Campaign::IsCampaignFile(file)) {
      check_level(file, -1);
      continue;
    }
    // A campaign: the file itself, then each of its roads.
    ++campaigns;
    Campaign campaign;
    std::string error;
    // A campaign that cannot be read counts as one problem in one bad file, and its roads are not
    // checked.
    if (!Campaign::Load(file, campaign, error)) {
      std::printf("%s\n", error.c_str());
      ++problem_count;
      ++bad_files;
      continue;
    }
    for (const std::string& level : campaign.Levels()) check_level(level, campaign.GameVersion());
  }
  // One campaign with three roads and one sound table reads "1 campaign and 3 levels and 1 sound
  // table"; a sound table alone drops the "0 levels" part.
  std::string what = std::to_string(levels) + " level" + (levels == 1 ? "" : "s");
  if (campaigns > 0) what = std::to_string(campaigns) + " campaign" + (campaigns == 1 ? " and " : "s and ") + what;
  if (tables > 0) {
    const std::string these = std::to_string(tables) + " sound table" + (tables == 1 ? "" : "s");
    what = levels == 0 && campaigns == 0 ? these : what + " and " + these;
  }
  if (problem_count == 0) {
    std::printf("keldron: checked %s: no problems\n", what.c_str());
  } else {
    std::printf("keldron: checked %s: %zu problem%s in %zu of them\n", what.c_str(), problem_count,
                problem_count == 1 ? "" : "s", bad_files);
  }
  std::fflush(stdout);
  return problem_count == 0 ? 0 : 1;
}

namespace level_check {

void Install(kel::AppExtensions& app) {
  app.DeclareCommand("--check", "FILE...",
                     "load each level (every road of a campaign file) without running it and list what would break "
                     "play (docs/levels.md)",
                     &LevelCheck::Run);
}

}  // namespace level_check
