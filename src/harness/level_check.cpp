#include "harness/level_check.h"

#include <cstdio>

#include "harness/level_rules.h"
#include "platform/app/app_extensions.h"
#include "platform/app/options.h"
#include "platform/content/scene_loader.h"
#include "platform/content/source_map.h"
#include "platform/input/input_state.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/storage/key_value_store.h"

bool LevelCheck::CheckFile(const std::string& path, std::vector<kel::LoadError>& problems, kel::LoadError& load_error) {
  // Nothing the level's wake calls save may reach the player's save file.
  kel::KeyValueStore store;
  store.OpenInMemory();
  bool loaded = false;
  {
    kel::Scene scene(1);
    scene.SetStore(&store);
    scene.System<kel::InputState>().SetScreenSize(kel::Vec2(540.0f, 960.0f));  // the game's default screen
    std::vector<std::string> logged;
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
    }
    kel::log::RemoveListener(listener);
    if (loaded) scene.End();
  }
  store.Close();
  return loaded;
}

int LevelCheck::Run(const std::vector<std::string>& files) {
  size_t problem_count = 0;
  size_t bad_files = 0;
  for (const std::string& file : files) {
    std::vector<kel::LoadError> problems;
    kel::LoadError load_error;
    const bool loaded = CheckFile(file, problems, load_error);
    // A fault in a prefab the level uses: the line names the level first.
    if (!loaded) std::printf("%s%s\n", load_error.file == file ? "" : (file + ": ").c_str(), load_error.ToString().c_str());
    for (const kel::LoadError& p : problems) std::printf("%s\n", p.ToString().c_str());
    const size_t found = problems.size() + (loaded ? 0 : 1);
    problem_count += found;
    if (found > 0) ++bad_files;
  }
  const size_t n = files.size();
  if (problem_count == 0) {
    std::printf("keldron: checked %zu level%s: no problems\n", n, n == 1 ? "" : "s");
  } else {
    std::printf("keldron: checked %zu level%s: %zu problem%s in %zu of them\n", n, n == 1 ? "" : "s", problem_count,
                problem_count == 1 ? "" : "s", bad_files);
  }
  std::fflush(stdout);
  return problem_count == 0 ? 0 : 1;
}

namespace level_check {

void Install(kel::AppExtensions& app) {
  app.DeclareCommand("--check", "FILE...",
                     "load each level without running it and list what would break play (docs/levels.md)",
                     &LevelCheck::Run);
}

}  // namespace level_check
