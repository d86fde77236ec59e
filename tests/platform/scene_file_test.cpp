// Scene files: what a good file builds, and the one message each kind of bad file gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/content/scene_loader.h"
#include "platform/settings/settings.h"
#include "platform/scene/registry.h"
#include "support/recorder.h"
#include "support/test_types.h"
#include "support/temp_dir.h"
#include "support/command.h"

namespace {

// The component these scene files are mostly built from. AddTypes registers `must` as the required
// field "_MUST" and the other three as optional, so an entry without "_MUST" is refused while one
// without "numbers" loads.
struct Needy : kel::Component {
  kel::Ref<kel::SceneObject> must;
  kel::Ref<Needy> other;
  std::vector<int32_t> numbers;
  kel::Vec3 where{0.0f};
  // Counts the wakes instead of setting a flag, so that a second wake shows up as 2.
  int woken = 0;
  void Wake() override { ++woken; }
};
struct ShowOnWake;
struct WakeMark;
// Declared here for the fixtures below to pass on. Its body needs ShowOnWake and WakeMark
// complete, so it stands after them, in a later unnamed namespace block that is the same namespace
// within this file.
void AddTypes(kel::Registry& registry);

class SceneFile : public ::testing::Test {
 protected:
  // GoogleTest runs this once before the suite's first test, so the type names in the JSON are
  // registered before a scene is loaded. BadFiles is a separate suite and has to do the same for
  // itself.
  static void SetUpTestSuite() { test::UseTypes(AddTypes); }
};

// The temporary stream closes at the end of the statement, so the text is flushed to the file
// before a test hands its path to the loader.
void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST_F(SceneFile, BuildsObjectsComponentsAndReferences) {
  kel::Scene scene;
  kel::LoadError error;
  // A refers to "@b", which comes later in the file, and B refers back to A. References can
  // therefore be resolved only once the objects they name exist, not while the text is read from
  // top to bottom.
  const std::string text = R"({
    "objects": [
      {"name": "A", "id": "a", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Needy", "_MUST": "@b", "_OTHER": "@b", "numbers": [1, 2], "where": [4, 5, 6]}],
       "children": [{"name": "A1", "active": false}]},
      {"name": "B", "id": "b", "components": [{"type": "Needy", "_MUST": "@a"}]}
    ]})";
  ASSERT_TRUE(kel::SceneLoader::LoadText(scene, text, "mem.json", ".", error)) << error.ToString();
  ASSERT_EQ(scene.RootCount(), 2u);
  kel::SceneObject* a = scene.Find("A");
  kel::SceneObject* b = scene.Find("B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Tag(), "Player");
  EXPECT_EQ(a->Layer(), 3);
  EXPECT_TRUE(kel::Approximately(a->transform().Position(), {1, 2, 3}));
  EXPECT_NEAR(a->transform().LocalEuler().y, 90.0f, 1e-3f);
  // A slash in the path steps down to a child, and Find returns the object even though it is
  // inactive.
  EXPECT_FALSE(scene.Find("A/A1")->ActiveSelf());
  auto* na = a->GetComponent<Needy>();
  EXPECT_EQ(na->must.Get(), b);
  // The same "@b" filled both fields. The field's type decides what it yields: the object itself
  // for `must`, the Needy on that object for `other`.
  EXPECT_EQ(na->other.Get(), b->GetComponent<Needy>());
  EXPECT_EQ(na->numbers, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(na->where, kel::Vec3(4, 5, 6));
  // No frame has run, so loading alone wakes the component, and does so once.
  EXPECT_EQ(na->woken, 1);
}

TEST_F(SceneFile, PrefabsAreInstantiatedWithOverrides) {
  test::TempDir dir;
  // The ids "root" and "wheel" are used by references within the prefab, in both directions
  // between parent and child.
  Write(dir.Path("thing.json"), R"({"object": {"name": "Thing", "id": "root",
      "components": [{"type": "Needy", "_MUST": "@wheel", "numbers": [1]}],
      "children": [{"name": "Wheel", "id": "wheel", "components": [{"type": "Needy", "_MUST": "@root"}]}]}})");
  // The keys of "overrides" are paths from the instance: "" is the instance itself and "Wheel" its
  // child. Under a path, a component's type name selects the component to change. "@t2" is an id
  // of the level, so an override can refer to what the level names as well.
  Write(dir.Path("level.json"), R"({"objects": [
      {"name": "Elsewhere", "id": "far"},
      {"prefab": "thing.json", "name": "Thing 2", "id": "t2", "position": [5, 0, 0],
       "overrides": {"": {"Needy": {"numbers": [7, 8]}}, "Wheel": {"active": false, "Needy": {"_OTHER": "@t2"}}}}]})");
  kel::Scene scene;
  kel::LoadError error;
  ASSERT_TRUE(kel::SceneLoader::LoadFile(scene, dir.Path("level.json"), error)) << error.ToString();
  kel::SceneObject* t = scene.Find("Thing 2");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->transform().Position(), kel::Vec3(5, 0, 0));
  // An override replaces the whole list: the prefab's [1] becomes [7, 8], not [1, 7, 8].
  EXPECT_EQ(t->GetComponent<Needy>()->numbers, (std::vector<int32_t>{7, 8}));
  // The level's name for the instance takes the place of "Thing", and the prefab's own "@wheel"
  // leads to the wheel of this instance.
  EXPECT_EQ(t->GetComponent<Needy>()->must.Get(), scene.Find("Thing 2/Wheel"));
  EXPECT_FALSE(scene.Find("Thing 2/Wheel")->ActiveSelf());
  EXPECT_EQ(scene.Find("Thing 2/Wheel")->GetComponent<Needy>()->other.Get(), t->GetComponent<Needy>());
}

// One bad scene text and the error it must give. The pointer is compared in full, the message only
// by a part of it, so its wording around that part can change.
struct BadCase {
  const char* name;
  const char* text;
  const char* pointer;  // where the message must point
  const char* says;     // part of the message
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name when a test fails,
// in place of the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadFiles : public ::testing::TestWithParam<BadCase> {
 protected:
  static void SetUpTestSuite() { test::UseTypes(AddTypes); }
};

TEST_P(BadFiles, GiveOneMessageNamingTheFileAndPlaceAndLoadNothing) {
  kel::Scene scene;
  kel::LoadError error;
  // Taken before the load, because an empty root list alone would not show a half-built object
  // that is still alive. The count has to come back to the same number after the failure.
  const size_t live_before = scene.Objects().LiveCount();
  EXPECT_FALSE(kel::SceneLoader::LoadText(scene, GetParam().text, "bad.json", ".", error));
  EXPECT_EQ(error.file, "bad.json");
  EXPECT_EQ(error.pointer, GetParam().pointer) << error.ToString();
  EXPECT_NE(error.message.find(GetParam().says), std::string::npos) << error.ToString();
  EXPECT_EQ(scene.RootCount(), 0u);
  EXPECT_EQ(scene.Objects().LiveCount(), live_before);
}

// The pointers are JSON pointers: list positions count from 0, so "two" in [1, "two"] is at
// "numbers/1", and "" is the whole document. In a key, "~" is written "~0" and "/" is "~1", which
// turns "a/b~c" into "a~1b~0c". A missing field has no place of its own, so the pointer stops at
// its component. The last argument makes each case's name part of the test's name, so names must
// be unique and use letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    SceneFile, BadFiles,
    ::testing::Values(
        BadCase{"not_json", R"({"objects": [)", "", "not valid JSON"},
        BadCase{"unknown_type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                "/objects/0/components/0/type", "unknown component type \"Nope\""},
        BadCase{"unknown_field", R"({"objects": [{"id": "a", "components": [{"type": "Needy", "_MUST": "@a", "_NO": 1}]}]})",
                "/objects/0/components/0/_NO", "unknown field \"_NO\""},
        BadCase{"wrong_value_type",
                R"({"objects": [{"id": "a", "components": [{"type": "Needy", "_MUST": "@a", "numbers": [1, "two"]}]}]})",
                "/objects/0/components/0/numbers/1", "expected an integer"},
        BadCase{"bad_vector", R"({"objects": [{"position": [1, 2]}]})", "/objects/0/position", "list of 3 numbers"},
        BadCase{"reference_to_nothing", R"({"objects": [{"components": [{"type": "Needy", "_MUST": "@ghost"}]}]})",
                "/objects/0/components/0/_MUST", "no object has the id \"ghost\""},
        BadCase{"reference_of_the_wrong_kind",
                R"({"objects": [{"id": "a", "components": [{"type": "Needy", "_MUST": "@a", "_OTHER": "@b"}]}, {"id": "b"}]})",
                "/objects/0/components/0/_OTHER", "has no Needy"},
        BadCase{"missing_required_reference", R"({"objects": [{"children": [{"components": [{"type": "Needy"}]}]}]})",
                "/objects/0/children/0/components/0", "needs the reference \"_MUST\""},
        BadCase{"unknown_object_field", R"({"objects": [{"nmae": "typo"}]})", "/objects/0/nmae",
                "unknown object field"},
        BadCase{"duplicate_id", R"({"objects": [{"id": "x"}, {"id": "x"}]})", "/objects/1/id", "used twice"},
        BadCase{"field_named_with_a_slash_and_a_tilde",
                R"({"objects": [{"id": "a", "components": [{"type": "Needy", "_MUST": "@a", "a/b~c": 1}]}]})",
                "/objects/0/components/0/a~1b~0c", "unknown field \"a/b~c\""},
        BadCase{"no_objects", R"({"name": "empty"})", "", "missing \"objects\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFile, APrefabCycleIsRefused) {
  test::TempDir dir;
  Write(dir.Path("a.json"), R"({"object": {"name": "A", "children": [{"prefab": "b.json"}]}})");
  Write(dir.Path("b.json"), R"({"object": {"name": "B", "children": [{"prefab": "a.json"}]}})");
  Write(dir.Path("level.json"), R"({"objects": [{"prefab": "a.json"}]})");
  kel::Scene scene;
  kel::LoadError error;
  EXPECT_FALSE(kel::SceneLoader::LoadFile(scene, dir.Path("level.json"), error));
  EXPECT_NE(error.message.find("prefab cycle"), std::string::npos) << error.ToString();
  // The level opens a.json, which opens b.json, which asks for a.json again: the error names
  // b.json, the file whose entry closes the loop. The path is reported in canonical form, so the
  // expected one is brought to that form too.
  EXPECT_EQ(error.file, std::filesystem::weakly_canonical(dir.Path("b.json")).string());
  EXPECT_EQ(scene.RootCount(), 0u);
}

TEST_F(SceneFile, TheProgramRefusesABadFileWithOneMessageAndANonZeroExit) {
  test::TempDir dir;
  Write(dir.Path("bad.json"), R"({"objects": [{"components": [{"type": "Nope"}]}]})");
  std::string out;
  // The save goes into the temporary directory as well, so the run uses no save from elsewhere.
  const int rc = test::RunCommand(std::string(KELDRON_BINARY) + " --headless --frames 3 --save " + dir.Path("s.db") +
                                      " --scene " + dir.Path("bad.json"),
                                  out);
  EXPECT_EQ(rc, 1) << out;
  EXPECT_NE(out.find("bad.json: at /objects/0/components/0/type: unknown component type \"Nope\""), std::string::npos)
      << out;
  EXPECT_EQ(rc, 1);
}

TEST(CommandLine, NonsenseGivesOneMessageAndExitCodeOne) {
  // Each entry is a separate run. They cover values out of range, values that are not numbers, an
  // option without its value, an unknown option, and sizes with a part missing, zero, malformed or
  // too large.
  const char* bad[] = {"--frames -3", "--dt 0", "--dt abc", "--seed", "--bogus", "--frames 1e9",
                       "--size 540", "--size 0x960", "--size 540x", "--size axb", "--size 99999x960"};
  for (const char* args : bad) {
    std::string out;
    EXPECT_EQ(test::RunCommand(std::string(KELDRON_BINARY) + " " + args, out), 1) << args << "\n" << out;
    EXPECT_NE(out.find("keldron --help lists the options"), std::string::npos) << out;
    // One newline in the whole output means that the complaint and the hint about --help share a
    // single line.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  }
}

}  // namespace

namespace {

// Shows its target from its wake, like a level restoring finished parts of itself.
struct ShowOnWake : kel::Component {
  kel::Ref<kel::SceneObject> target;
  // Stays false unless the target's wake ran inside this component's own wake.
  bool target_woke_inside = false;
  void Wake() override;
};
struct WakeMark : kel::Component {
  // Static, so it outlives each scene: a test that reads it must set it to 0 first.
  static inline int wakes = 0;
  void Wake() override { ++wakes; }
};
// Compares the count around SetActive. From 0 it must be exactly 1 when the call returns: a wake
// put off until later leaves it at 0, and a double one makes it 2, so both give false.
void ShowOnWake::Wake() {
  const int before = WakeMark::wakes;
  if (target) target->SetActive(true);
  target_woke_inside = WakeMark::wakes == before + 1;
}

// Ties the names used in the JSON to the C++ types and members. The files know only these strings,
// so a member can be renamed freely, but changing a string breaks the scene texts above.
void AddTypes(kel::Registry& registry) {
  registry.Add<Needy>("Needy", {
      kel::Setting("_MUST", &Needy::must).Required(),
      kel::Setting("_OTHER", &Needy::other),
      kel::Setting("numbers", &Needy::numbers),
      kel::Setting("where", &Needy::where),
  });
  registry.Add<ShowOnWake>("ShowOnWake", {kel::Setting("target", &ShowOnWake::target)});
  registry.Add<WakeMark>("WakeMark");
}

TEST_F(SceneFile, AWakeMayShowAnObjectLaterInTheFile) {
  kel::Scene scene;
  kel::LoadError error;
  WakeMark::wakes = 0;
  // Shower comes before Holder, so its wake runs while the loader has yet to reach Late. Late is
  // inactive in the file, which leaves Shower's reference as the only thing that shows it.
  const std::string text = R"({"objects": [
      {"name": "Shower", "components": [{"type": "ShowOnWake", "target": "@late"}]},
      {"name": "Holder", "children": [{"name": "Late", "id": "late", "active": false,
                                       "components": [{"type": "WakeMark"}]}]}]})";
  ASSERT_TRUE(kel::SceneLoader::LoadText(scene, text, "mem.json", ".", error)) << error.ToString();
  EXPECT_TRUE(scene.Find("Shower")->GetComponent<ShowOnWake>()->target_woke_inside);
  EXPECT_EQ(WakeMark::wakes, 1);  // and not again when the walk reaches the holder
  EXPECT_TRUE(scene.Find("Holder/Late")->IsShown());
}

}  // namespace
