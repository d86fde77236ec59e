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

bool LevelCheck::CheckFile(const std::string& path, std::vector<LevelProblem>& problems, std::string& load_error) {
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
    kel::LoadError error;
    loaded = kel::SceneLoader::LoadFile(scene, path, error, &sources);
    if (!loaded) {
      // The fault may lie in a prefab the level uses: the line then names the level first.
      load_error = (error.file == path ? "" : path + ": ") + error.ToString();
    } else {
      // An engine service that logs an error while the level wakes leaves it broken; the game
      // refuses to run such a level.
      for (const std::string& text : logged) problems.push_back({"", "logs an error while it loads: " + text});
      LevelRules(scene, sources, problems).CheckAll();
    }
    kel::log::RemoveListener(listener);
    if (loaded) scene.End();
  }
  store.Close();
  return loaded;
}

std::string LevelCheck::Line(const std::string& file, const LevelProblem& problem) {
  return file + ": " + (problem.pointer.empty() ? "" : problem.pointer + ": ") + problem.message;
}

int LevelCheck::Run(const std::vector<std::string>& files) {
  size_t problem_count = 0;
  size_t bad_files = 0;
  for (const std::string& file : files) {
    std::vector<LevelProblem> problems;
    std::string load_error;
    const bool loaded = CheckFile(file, problems, load_error);
    if (!loaded) std::printf("%s\n", load_error.c_str());
    for (const LevelProblem& p : problems) std::printf("%s\n", Line(file, p).c_str());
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
