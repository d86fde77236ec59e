// keldron --check: every shipped level is clean, and each fault of a small broken copy of the
// economy level gives one line with its place in the file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/street_level.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs the built keldron binary with --check on level files and compares its exit status and
// printed text with what is expected. The shipped levels and a generated street must pass. The
// fault table pairs an edit of the parsed economy level with the line it must produce, and the
// fixture writes each edited copy to a temporary folder and checks them in one run. The remaining
// tests cover levels that fail to load and command lines that are refused. Pointers and edits use
// fixed indices into economy.json, so reordering its objects means updating both.
const std::string kAssets = std::string(KELDRON_SOURCE_DIR) + "/assets";

// A final newline adds no empty entry, and empty text gives an empty vector, so the result
// compares directly with a list of expected lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(LevelCheck, EveryShippedLevelIsClean) {
  std::vector<std::string> levels;
  for (const auto& entry : fs::directory_iterator(kAssets + "/levels")) {
    // The iterator does not descend into subfolders, and its order is unspecified; that does no
    // harm, since a clean run prints just the count.
    if (entry.path().extension() == ".json") levels.push_back(entry.path().string());
  }
  // With no levels the command would be a bare --check, which is refused with its own message, so
  // an empty folder stops the test here.
  ASSERT_FALSE(levels.empty());
  std::string command = std::string(KELDRON_BINARY) + " --check";
  // Paths are joined by plain spaces without quotes, so they must contain none.
  for (const std::string& level : levels) command += " " + level;
  std::string out;
  EXPECT_EQ(test::RunCommand(command, out), 0) << out;
  // The plural wording needs at least two shipped levels; for one the checker prints "1 level".
  EXPECT_EQ(out, "keldron: checked " + std::to_string(levels.size()) + " levels: no problems\n");
}

TEST(LevelCheck, ALongStreetIsClean) {
  // About 5,000 objects along 600 m of street: the navigation mesh is built in tiles, and every
  // block and bot point along it is reached.
  test::TempDir dir;
  const std::string street = dir.Path("street.json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the checker opens it.
  std::ofstream(street) << test::StreetLevelText(20, true);
  std::string out;
  EXPECT_EQ(test::RunCommand(std::string(KELDRON_BINARY) + " --check " + street, out), 0) << out;
  EXPECT_EQ(out, "keldron: checked 1 level: no problems\n");
}

// A broken copy of the economy level: one edit, one fault.
struct Fault {
  // Also the file name of the edited copy, so it must be unique in the table: a repeated name
  // would overwrite the earlier copy.
  const char* name;
  // Receives its own copy of the level and changes it in place.
  std::function<void(Json&)> edit;
  // May hold "{end}" where the index of an appended object belongs.
  std::string line;  // "POINTER: MESSAGE" that the checker prints after "FILE: at "
};

// The non-const operator[] creates missing entries instead of failing, so a wrong index here would
// edit a new null value rather than report an error.
Json& Root(Json& level) { return level["objects"][0]["components"][0]; }  // MainInstaller
Json& BlockA1(Json& level) { return level["objects"][43]["children"][0]["children"][0]; }
// The first object added gets the old array size as its index, which is what "{end}" becomes.
void Add(Json& level, Json object) { level["objects"].push_back(std::move(object)); }

const std::vector<Fault>& Faults() {
  static const std::vector<Fault> faults = {
      {"no_storage", [](Json& l) { Root(l).erase("_STORAGE"); },
       "/objects/0/components/0: the composition root offers no storage (_STORAGE is empty), which ZUB_Input "
       "\"Input\" needs"},
      {"no_display", [](Json& l) { Root(l).erase("_GUI"); },
       "/objects/0/components/0: the composition root offers no display (_GUI is empty), though ZUB_GUI \"Canvas\" is "
       "in the level"},
      {"no_main", [](Json& l) { Root(l).erase("_MAIN"); },
       "/objects/0/components/0: the composition root offers no main (_MAIN is empty): nothing starts the level"},
      {"no_rock_pool", [](Json& l) { Root(l).erase("_ROCK"); },
       "/objects/0/components/0: the composition root offers no rock pool (_ROCK is empty), which ZUB_Piece \"Rock "
       "piece\" needs"},
      {"second_storage",
       [](Json& l) {
         // A braced list made up of pairs that start with a string becomes a JSON object, and
         // other lists become arrays. The innermost pair of braces is thus a key and value, the
         // next an object, and the outer one the components array.
         Add(l, {{"name", "Storage 2"}, {"components", {{{"type", "ZUB_Storage"}}}}});
       },
       "/objects/{end}/components/0: ZUB_Storage \"Storage 2\" is a second storage: the composition root offers "
       "ZUB_Storage \"Storage\" (_STORAGE), so nothing uses this one"},
      {"union_without_blocks",
       [](Json& l) {
         // The union becomes the third child, hence children/2 in the expected pointer. It is
         // inactive and must be reported all the same.
         l["objects"][43]["children"].push_back(
             {{"name", "Union 3"}, {"active", false}, {"components", {{{"type", "ZUB_BlockUnion"}}}}});
       },
       "/objects/43/children/2/components/0: union \"Union 3\" has no blocks, so it never completes"},
      {"counter_without_surface",
       [](Json& l) {
         // The expected pointer is components/1, the ZUB_Dirty, although the missing surface is
         // looked for beside the ChangeCounter at index 0.
         Add(l, {{"name", "Loose counter"},
                 {"components", {{{"type", "ChangeCounter"}}, {{"type", "ZUB_Dirty"}, {"_MAX", 10}}}}});
       },
       "/objects/{end}/components/1: dirt counter \"Loose counter\" counts nothing: its ChangeCounter has no "
       "PaintableSurface beside it, so the stage never completes"},
      {"target_above_texels", [](Json& l) { BlockA1(l)["children"][0]["overrides"][""]["ZUB_Dirty"]["_MAX"] = 1025; },
       "/objects/43/children/0/children/0/children/0/overrides//ZUB_Dirty/_MAX: dirt counter \"Rock\" never completes: "
       "_MAX 1025 is more than the 1024 texels of its 32 x 32 surface"},
      {"shop_and_holder_share_a_name",
       [](Json& l) { l["objects"][18]["overrides"][""]["ZUB_Holder"]["_SAVE_NAME"] = "SHOP_HEAP"; },
       "/objects/44/children/1/children/0/children/0/components/2/_SAVE_NAME: shop \"Heap shop\" saves under "
       "\"SHOP_HEAP\", as holder \"Asphalt holder\" (/objects/18/overrides//ZUB_Holder/_SAVE_NAME) does: the two "
       "overwrite each other"},
      {"holder_saves_under_a_game_key",
       [](Json& l) { l["objects"][18]["overrides"][""]["ZUB_Holder"]["_SAVE_NAME"] = "PROGRESS"; },
       "/objects/18/overrides//ZUB_Holder/_SAVE_NAME: holder \"Asphalt holder\" saves under \"PROGRESS\", the game's "
       "own key for its progress and purchases"},
      {"block_off_the_mesh",
       [](Json& l) {
         // The block moves far from the ground and its point list is emptied, so the expected line
         // points at the block itself.
         BlockA1(l)["position"] = {200, 0, 0};
         BlockA1(l)["overrides"][""]["ZUB_Block"]["_POINTS"] = Json::array();
       },
       "/objects/43/children/0/children/0: block \"A1\" lies off the navigation mesh: the worker \"Worker\" cannot "
       "reach it"},
      {"block_on_an_island",
       [](Json& l) {
         BlockA1(l)["position"] = {60, 0, 0};
         BlockA1(l)["overrides"][""]["ZUB_Block"]["_POINTS"] = Json::array();
         // The box is 1 high and centred at y = -0.5, so its top is at y = 0, right under the
         // block at x = 60. It spans x from 55 to 65. The block therefore has mesh beneath it, but
         // no path leads there, which gives a different message from a block off the mesh.
         Add(l, {{"name", "Island"},
                 {"position", {60, -0.5, 0}},
                 {"components", {{{"type", "BoxCollider"}, {"size", {10, 1, 10}}}, {{"type", "NavWalkable"}}}}});
       },
       "/objects/43/children/0/children/0: block \"A1\" cannot be reached from the start of the worker \"Worker\": no "
       "complete path on the navigation mesh"},
      {"refill_point_off_the_mesh",
       [](Json& l) {
         l["objects"][38]["position"] = {200, 0, 6};
       },
       "/objects/38: refill point \"Bot 1 refill\" of bot \"Bot 1\" lies off the navigation mesh: bot "
       "\"Bot 1\" cannot reach it"},
      // The mesh lies a voxel (0.1) above the ground, so a point 1.5 up is 1.4 from it.
      {"start_point_in_the_air",
       [](Json& l) {
         // Close enough to the mesh for a distance to be measured, unlike the refill point at x =
         // 200: 1.5 - 0.1 = 1.40, above the stopping distance of 0.50.
         l["objects"][40]["position"] = {-3, 1.5, 3};
       },
       "/objects/40: start point \"Bot 2 start\" of bot \"Bot 2\" is 1.40 away from the navigation mesh, "
       "farther than the stopping distance 0.50 of bot \"Bot 2\": the bot never arrives there"},
  };
  return faults;
}

// The fixtures live in a folder beside links to the shipped prefabs and models, so that their
// relative paths resolve as the economy level's do.
class LevelCheckFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(_dir.path().empty());
    for (const char* folder : {"prefabs", "models"})
      fs::create_directory_symlink(kAssets + "/" + folder, _dir.Path(folder));
    // Must exist before Write is called, since opening an output stream does not create folders.
    fs::create_directory(_dir.Path("levels"));
    std::ifstream in(kAssets + "/levels/economy.json");
    // Throws if the file is missing or malformed, which fails the test before its body runs.
    _economy = Json::parse(in);
  }
  // Returns the full path because the checker repeats it at the start of each problem line. The
  // file is closed by the time this returns.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = _dir.Path("levels/" + name + ".json");
    std::ofstream(path) << text;
    return path;
  }
  test::TempDir _dir;
  // Stays unedited, so it serves as the source of each copy and gives the original object count.
  Json _economy;
};

// All the copies go through one process, in table order, and the expected lines are collected in
// that same order.
TEST_F(LevelCheckFaults, EachFaultGivesOneLineWithItsPlace) {
  std::string command = std::string(KELDRON_BINARY) + " --check";
  std::vector<std::string> expected;
  for (const Fault& f : Faults()) {
    // A fresh copy keeps faults from piling up from one file to the next.
    Json level = _economy;
    f.edit(level);
    const std::string path = Write(f.name, level.dump(1));
    command += " " + path;
    // "{end}" stands for the index of an object the fault adds after the level's last one.
    std::string line = f.line;
    // The size comes from the unedited level: with 45 objects, numbered 0 to 44, an added one is
    // /objects/45. The 5 is the length of "{end}".
    if (const size_t at = line.find("{end}"); at != std::string::npos)
      line.replace(at, 5, std::to_string(_economy["objects"].size()));
    expected.push_back(path + ": at " + line);
  }
  const size_t n = Faults().size();
  // One problem per file makes all three numbers equal the table's size.
  expected.push_back("keldron: checked " + std::to_string(n) + " levels: " + std::to_string(n) + " problems in " +
                     std::to_string(n) + " of them");
  std::string out;
  EXPECT_EQ(test::RunCommand(command, out), 1);
  const std::vector<std::string> lines = Lines(out);
  // Comparing whole lists also catches a fault that prints a second line, or lines out of order.
  EXPECT_EQ(lines, expected);
}

TEST_F(LevelCheckFaults, ALevelThatDoesNotLoadGivesItsLoadErrorAndTheOthersAreStillChecked) {
  const std::string broken = Write("broken", "{\"objects\": [");
  const std::string unknown = Write("unknown", R"({"objects": [{"components": [{"type": "ZUB_Nothing"}]}]})");
  // Passed last, so the total of 3 in the summary shows that checking went on after two load
  // failures.
  const std::string clean = Write("clean", _economy.dump());
  std::string out;
  EXPECT_EQ(test::RunCommand(std::string(KELDRON_BINARY) + " --check " + broken + " " + unknown + " " + clean, out), 1);
  const std::vector<std::string> lines = Lines(out);
  // Stops here on a wrong count, as the lines below index into the vector.
  ASSERT_EQ(lines.size(), 3u) << out;
  // rfind with position 0 tests for a prefix, leaving the parser's own details after it unchecked.
  EXPECT_EQ(lines[0].rfind(broken + ": at /: not valid JSON", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], unknown + ": at /objects/0/components/0/type: unknown component type \"ZUB_Nothing\"");
  EXPECT_EQ(lines[2], "keldron: checked 3 levels: 2 problems in 2 of them");
}

TEST(LevelCheck, NonsenseOnTheCommandLineGetsOneLineAndExitOne) {
  // A real level, so the refusal must come from the arguments and not from the file.
  const std::string level = kAssets + "/levels/core.json";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--check", "keldron: --check needs at least one file (keldron --help lists the options)\n"},
      {"--check " + level + " --frames 3",
       "keldron: --check takes only files, not \"--frames\" (keldron --help lists the options)\n"},
      {"--headless --check " + level,
       "keldron: --check comes alone, without \"--headless\" (keldron --help lists the options)\n"},
  };
  for (const auto& [args, message] : cases) {
    std::string out;
    EXPECT_EQ(test::RunCommand(std::string(KELDRON_BINARY) + " " + args, out), 1) << args;
    // Comparing the whole output shows that no summary line follows the refusal.
    EXPECT_EQ(out, message) << args;
  }
}

}  // namespace
