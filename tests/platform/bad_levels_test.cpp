// Levels a hostile or careless level designer could write, each refused with one message that
// names the file and the place, through the loader and through the game itself (exit code 1),
// never with a crash, a hang or a run that carries on after an error.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/scene/scene.h"
#include "support/command.h"
#include "support/temp_dir.h"

namespace {

// Feeds a table of broken levels to the engine in two ways, by calling the loader directly and by
// running the game binary. Each entry makes its files as text, the fixture writes them to a
// temporary folder before each test, and the entry also says which file, place and words the error
// must contain. The loader test compares these with the error's fields, while the game test looks
// for them in the printed output. A last test gives the binary arguments that do not name a usable
// file or option.
struct BadLevel {
  const char* name;
  // Files to write, the level first; texts may be made by code.
  std::function<std::vector<std::pair<std::string, std::string>>()> files;
  const char* file;     // the file the message names: "level.json" or a prefab's name
  const char* pointer;  // where in it
  // Looked for in the loader's error and in single lines of the game's output, so it has to fit on
  // one line and be distinctive enough to occur there just once.
  const char* message;  // a part of the message
};

// GoogleTest finds this by its parameter type and uses it in failure reports, which would
// otherwise show the entry as raw bytes.
void PrintTo(const BadLevel& c, std::ostream* os) { *os << c.name; }

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

using Files = std::vector<std::pair<std::string, std::string>>;

// The name is fixed because both tests open level.json; further files are found through what the
// level refers to.
Files Level(std::string text) { return {{"level.json", std::move(text)}}; }

// Thirty prefabs, each holding two instances of the next: 2^30 objects from one line.
Files PrefabExplosion() {
  // Every file is tiny and the chain ends at p29, so neither size nor a search for cycles would
  // catch it. The objects double at each stage: p0 to p19 together already make 1048575, past the
  // limit of a million, so the count has to be checked while the tree is being built.
  Files files = Level(R"({"objects": [{"prefab": "p0.json"}]})");
  for (int i = 0; i < 30; ++i) {
    const std::string next = "p" + std::to_string(i + 1) + ".json";
    files.emplace_back("p" + std::to_string(i) + ".json",
                       i == 29 ? R"({"object": {}})"
                               : R"({"object": {"children": [{"prefab": ")" + next + R"("}, {"prefab": ")" + next +
                                     R"("}]}})");
  }
  return files;
}

// A level placing models/m.gltf, whose one buffer (or image) names `uri`.
Files ModelNaming(const std::string& what, const std::string& uri) {
  const std::string named = what == "image" ? R"("images": [{"uri": ")" + uri + R"("}])"
                                            : R"("buffers": [{"byteLength": 36, "uri": ")" + uri + R"("}])";
  // The model sits in its own folder and its uris are relative to that, so "." and "../models"
  // both lead to the models folder.
  return {{"level.json", R"({"objects": [{"model": "models/m.gltf"}]})"},
          {"models/m.gltf", R"({"asset": {"version": "2.0"}, )" + named + "}"}};
}

const BadLevel kBadLevels[] = {
    {"number_beyond_a_double", [] { return Level(R"({"objects": [{"position": [1e400, 0, 0]}]})"); }, "level.json",
     "/", "number overflow"},
    {"number_beyond_a_double_in_a_prefab",
     [] {
       // The number fails while the text is still being parsed, before there is any place to name.
       // That is why the pointer is just "/", but the file has to be the prefab and not the level
       // that uses it.
       return Files{{"level.json", R"({"objects": [{"prefab": "p.json"}]})"},
                    {"p.json", R"({"object": {"scale": [1, 1, -1e999]}})"}};
     },
     "p.json", "/", "number overflow"},
    {"json_nested_too_deep", [] { return Level(R"({"objects": )" + Repeat("[", 5000) + Repeat("]", 5000) + "}"); },
     "level.json", "/", "nest deeper than 1024"},
    {"objects_nested_too_deep",
     [] {
       // Each child opens two brackets, an object and a list, so 10000 children hit the JSON limit
       // of 1024. The next case has 300 children, about 600 brackets: it passes that limit and
       // reaches the one of 256 for nested objects.
       return Level(R"({"objects": [)" + Repeat(R"({"children": [)", 10000) + Repeat("]}", 10000) + "]}");
     },
     "level.json", "/", "nest deeper than 1024"},
    {"children_nested_too_deep",
     [] { return Level(R"({"objects": [)" + Repeat(R"({"children": [)", 300) + Repeat("]}", 300) + "]}"); },
     "level.json", "/objects/0", "objects nest deeper than 256"},
    {"prefab_name_too_long",
     [] { return Level(R"({"objects": [{"prefab": ")" + std::string(300, 'a') + R"(.json"}]})"); }, "level.json",
     "/objects/0/prefab", "File name too long"},
    {"prefab_a_device_outside_the_asset_folders", [] { return Level(R"({"objects": [{"prefab": "/dev/zero"}]})"); },
     "level.json", "/objects/0/prefab", "lies outside the asset folders"},
    {"prefab_a_folder", [] { return Level(R"({"objects": [{"prefab": "."}]})"); }, "level.json", "/objects/0/prefab",
     "it is a folder"},
    {"model_name_too_long",
     [] { return Level(R"({"objects": [{"model": ")" + std::string(300, 'a') + R"(.gltf"}]})"); }, "level.json",
     "/objects/0/model", "File name too long"},
    {"model_outside_the_asset_folders", [] { return Level(R"({"objects": [{"model": "/etc/hostname"}]})"); },
     "level.json", "/objects/0/model", "lies outside the asset folders"},
    {"model_a_folder", [] { return Level(R"({"objects": [{"model": "."}]})"); }, "level.json", "/objects/0/model",
     "it is a folder"},
    {"model_buffer_the_model_folder", [] { return ModelNaming("buffer", "."); }, "level.json", "/objects/0/model",
     R"(uri ".": it is a folder)"},
    {"model_buffer_a_folder_above", [] { return ModelNaming("buffer", "../models"); }, "level.json",
     "/objects/0/model", R"(uri "../models": it is a folder)"},
    {"model_buffer_with_a_nul", [] { return ModelNaming("buffer", R"(.\u0000.bin)"); }, "level.json",
     "/objects/0/model", "holds a NUL character"},
    {"model_buffer_outside_the_asset_folders",
     [] { return ModelNaming("buffer", "../../../../../../../../../../etc/hostname"); }, "level.json",
     "/objects/0/model", "lies outside the asset folders"},
    {"model_image_a_folder", [] { return ModelNaming("image", "."); }, "level.json", "/objects/0/model",
     R"(uri ".": it is a folder)"},
    {"prefab_empty_path", [] { return Level(R"({"objects": [{"prefab": ""}]})"); }, "level.json",
     "/objects/0/prefab", "empty text"},
    {"prefabs_doubling_thirty_times", PrefabExplosion, "level.json", "/objects",
     "makes more than 1000000 objects"},
    {"pool_template_is_the_pool",
     [] { return Level(R"({"objects": [{"id": "p", "components": [{"type": "ZUB_Pull", "_TEMPLATE": "@p"}]}]})"); },
     "level.json", "/objects/0/components/0", "copies would make copies without end"},
    {"pool_template_is_an_ancestor",
     [] {
       // A copy of "a" would contain the pool, which would copy "a" again, and so on.
       return Level(
           R"({"objects": [{"id": "a", "children": [{"components": [{"type": "ZUB_Pull", "_TEMPLATE": "@a"}]}]}]})");
     },
     "level.json", "/objects/0/children/0/components/0", "copies would make copies without end"},
    {"pools_copying_each_other",
     [] {
       // Neither pool lies inside its own template here. The circle shows only when templates are
       // followed from one pool to the next: "a" holds copies of "b", which hold copies of "a".
       return Level(R"({"objects": [
           {"id": "a", "active": false, "children": [{"components": [{"type": "ZUB_Pull", "_TEMPLATE": "@b"}]}]},
           {"id": "b", "active": false, "children": [{"components": [{"type": "ZUB_Pull", "_TEMPLATE": "@a"}]}]}]})");
     },
     "level.json", "/objects/0/children/0/components/0", "copies would make copies without end"},
    {"pool_asking_for_two_billion_copies",
     [] {
       // This is the largest 32-bit signed integer, so it reads as a valid number and is stopped
       // by the limit on copies. One more, as in the 32-bit case further down, is refused as out
       // of range instead.
       return Level(R"({"objects": [{"id": "t", "active": false},
           {"components": [{"type": "ZUB_Pull", "_TEMPLATE": "@t", "_PRECREATED_NUM": 2147483647}]}]})");
     },
     "level.json", "/objects/1/components/0", "more than the limit of 100000"},
    {"pools_making_too_many_objects",
     [] {
       std::string pools;
       for (int i = 0; i < 11; ++i) {
         // Each pool asks for exactly the 100000 copies one pool may make, so only the total can
         // be at fault. The text begins with a comma because it follows the template in the list.
         pools += R"(, {"components": [{"type": "ZUB_Pull", "_TEMPLATE": "@t", "_PRECREATED_NUM": 100000}]})";
       }
       // The template is object 0, so the tenth pool is object 10. Its copies bring the total to a
       // million, and the level's own objects push it over; the eleventh pool is not needed for
       // the error.
       return Level(R"({"objects": [{"id": "t", "active": false})" + pools + "]}");
     },
     "level.json", "/objects/10/components/0", "more than 1000000 objects"},
    {"integer_beyond_64_bits_unsigned",
     [] {
       // 2^64 - 1 fits only an unsigned 64-bit integer. Read as signed it would turn into -1, so
       // the message has to show the number as written.
       return Level(R"({"objects": [{"id": "t", "active": false},
           {"components": [{"type": "ZUB_Pull", "_TEMPLATE": "@t", "_PRECREATED_NUM": 18446744073709551615}]}]})");
     },
     "level.json", "/objects/1/components/0/_PRECREATED_NUM", "integer 18446744073709551615 is out of range"},
    {"integer_just_beyond_64_bits_signed",
     [] {
       // 2^63 is one more than a signed 64-bit integer holds and would turn into a large negative
       // number.
       return Level(R"({"objects": [{"id": "t", "active": false},
           {"components": [{"type": "ZUB_Pull", "_TEMPLATE": "@t", "_PRECREATED_NUM": 9223372036854775808}]}]})");
     },
     "level.json", "/objects/1/components/0/_PRECREATED_NUM", "integer 9223372036854775808 is out of range"},
    {"integer_beyond_32_bits",
     [] {
       // 2^31 fits easily in 64 bits, but cut down to 32 it would become -2147483648.
       return Level(R"({"objects": [{"id": "t", "active": false},
           {"components": [{"type": "ZUB_Pull", "_TEMPLATE": "@t", "_PRECREATED_NUM": 2147483648}]}]})");
     },
     "level.json", "/objects/1/components/0/_PRECREATED_NUM", "integer 2147483648 is out of range"},
    {"float_beyond_a_float",
     [] { return Level(R"({"objects": [{"components": [{"type": "ParticleEffect", "duration": 1e39}]}]})"); },
     "level.json", "/objects/0/components/0/duration", "number 1e+39 is out of range"},
    {"vector_beyond_a_float", [] { return Level(R"({"objects": [{"position": [0, 3e38, 1e39]}]})"); }, "level.json",
     "/objects/0/position/2", "number 1e+39 is out of range"},
    {"two_roots_binding_one_single_instance",
     [] {
       // Two installers share one storage. The first binds it without complaint, so the error
       // belongs to the second, object 2.
       return Level(R"({"objects": [
           {"id": "storage", "components": [{"type": "ZUB_Storage"}]},
           {"components": [{"type": "MainInstaller", "_STORAGE": "@storage"}]},
           {"components": [{"type": "MainInstaller", "_STORAGE": "@storage"}]}]})");
     },
     "level.json", "/objects/2/components/0", "is bound as single but is bound more than once"},
    {"walkable_ground_of_no_width",
     [] {
       // A scale of 0 in x leaves the ground without width. The error names the agent, which is
       // the one that needs a grid, and not the ground.
       return Level(R"({"objects": [
           {"scale": [0, 1, 0], "components": [{"type": "BoxCollider"}, {"type": "NavWalkable"}]},
           {"components": [{"type": "NavAgent"}]}]})");
     },
     "level.json", "/objects/1/components/0", "narrower than one cell"},
    {"navigation_cell_larger_than_the_level",
     [] {
       // 1e30 is a valid float, so it gets past the range check and is refused only when compared
       // with ground ten units wide.
       return Level(R"({"navigation": {"cell_size": 1e30}, "objects": [
           {"scale": [10, 1, 10], "components": [{"type": "BoxCollider"}, {"type": "NavWalkable"}]},
           {"components": [{"type": "NavAgent"}]}]})");
     },
     "level.json", "/objects/1/components/0", "narrower than one cell of cell_size 1e+30"},
    {"navigation_grid_too_fine",
     [] {
       // Ten units at 1e-9 are 1e10 cells a side and 1e20 in all, more than a 64-bit integer can
       // count. The limit has to be checked without first forming that product as an integer.
       return Level(R"({"navigation": {"cell_size": 1e-9}, "objects": [
           {"scale": [10, 1, 10], "components": [{"type": "BoxCollider"}, {"type": "NavWalkable"}]},
           {"components": [{"type": "NavAgent"}]}]})");
     },
     "level.json", "/objects/1/components/0", "more than the limit of 16777216"},
    {"agents_without_walkable_ground",
     [] { return Level(R"({"objects": [{"components": [{"type": "NavAgent"}]}]})"); }, "level.json",
     "/objects/0/components/0", "no walkable geometry"},
};

// GoogleTest builds a new fixture for each test, so every case has a folder of its own and leaves
// nothing behind for the next.
class BadLevelTest : public ::testing::TestWithParam<BadLevel> {
 protected:
  void SetUp() override {
    for (const auto& [name, text] : GetParam().files()) {
      // A name may contain a folder, as models/m.gltf does, and opening a file for writing does
      // not create one.
      std::filesystem::create_directories(std::filesystem::path(_dir.Path(name)).parent_path());
      std::ofstream(_dir.Path(name)) << text;
    }
  }
  test::TempDir _dir;
};

TEST_P(BadLevelTest, TheLoaderRefusesItAndNamesThePlace) {
  const BadLevel& c = GetParam();
  kel::Scene scene;
  kel::LoadError error;
  // An assertion that ends the test, because the error's fields mean something only after a
  // refusal.
  ASSERT_FALSE(kel::SceneLoader::LoadFile(scene, _dir.Path("level.json"), error));
  // Only the last part of the path is compared, since the temporary folder differs from run to
  // run.
  EXPECT_EQ(std::filesystem::path(error.file).filename().string(), c.file) << error.ToString();
  // An empty pointer means the whole document and is written "/" here. Otherwise only the
  // beginning has to match: an error deep below /objects/0 satisfies an entry that names
  // /objects/0.
  EXPECT_EQ(error.pointer.empty() ? "/" : error.pointer.substr(0, std::string(c.pointer).size()), c.pointer)
      << error.ToString();
  EXPECT_NE(error.message.find(c.message), std::string::npos) << error.ToString();
  // A refused level must leave no roots in the scene, even if the error came after some objects
  // were made.
  EXPECT_EQ(scene.RootCount(), 0u);
}

TEST_P(BadLevelTest, TheGameSaysSoOnceAndExitsWithOne) {
  const BadLevel& c = GetParam();
  std::string out;
  // The save goes to the test's own folder, so no other save is touched. Three frames keep the run
  // short should a level be accepted by mistake.
  const int rc = test::RunCommand(std::string(KELDRON_BINARY) + " --headless --frames 3 --save " +
                                      _dir.Path("s.db") + " --scene " + _dir.Path("level.json"),
                                  out);
  EXPECT_EQ(rc, 1) << out;
  size_t lines_with_message = 0;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    // The last line may lack a newline. It then ends with the output, and the next start lies past
    // the end, which stops the loop.
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(start, end - start);
    if (line.find(c.message) != std::string::npos) {
      ++lines_with_message;
      // The file has to be named on the same line as the message, not just somewhere in the
      // output.
      EXPECT_NE(line.find(c.file), std::string::npos) << line;
    }
    start = end + 1;
  }
  // Zero means the reason was lost or reworded; two means that more than one layer reported the
  // same error.
  EXPECT_EQ(lines_with_message, 1u) << out;
  EXPECT_EQ(out.find("ran "), std::string::npos) << "the level must not run:\n" << out;
}

// The entry's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BadLevelTest, ::testing::ValuesIn(kBadLevels),
                         [](const auto& info) { return std::string(info.param.name); });

// What is not a level file at all, named on the command line.
TEST(BadCommandLine, EachGetsOneMessageAndExitOne) {
  test::TempDir dir;
  const std::string fifo = dir.Path("pipe.json");
  // Nothing ever writes to this pipe, so opening it for reading in the ordinary way would wait
  // forever. The kind of file has to be found out first.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string save = " --save " + dir.Path("s.db");
  struct Case {
    std::string args;
    std::string message;
  };
  // The quotes in '' are for the shell, which passes on an empty argument. Cases about the scene
  // name a save in the temporary folder, so that the scene is the only thing wrong.
  const Case cases[] = {
      {"--headless --scene /dev/zero" + save, "/dev/zero: at /: cannot read the scene file: it is not a regular file"},
      {"--headless --scene " + fifo + save, "it is not a regular file"},
      {"--headless --scene " + dir.path() + save, "it is a folder"},
      {"--headless --scene " + dir.Path("missing.json") + save, "no such file"},
      {"--headless --scene ''" + save, "--scene needs a file name"},
      {"--headless --save ''", "--save needs a file name"},
      {"--headless --save /dev/null", "not a regular file"},
      {"--frames -3", "--frames needs a whole number"},
      {"--bogus", "unknown option \"--bogus\""},
  };
  for (const Case& c : cases) {
    std::string out;
    // A hang becomes a failure: after 20 seconds timeout ends the game and returns 124, not the
    // expected 1.
    EXPECT_EQ(test::RunCommand("timeout 20 " + std::string(KELDRON_BINARY) + " " + c.args, out), 1) << c.args << "\n"
                                                                                                  << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.args << "\n" << out;
  }
}

}  // namespace
