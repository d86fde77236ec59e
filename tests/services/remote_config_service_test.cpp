// The remote configuration service: completions wait for a frame and run on the main thread,
// values read in every kind, defaults against remote values, and the file that stands for the
// remote side.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <thread>

#include "platform/scene/scene.h"
#include "platform/services/remote_config_service.h"
#include "platform/services/remote_values_file.h"
#include "support/temp_dir.h"

namespace {

using kel::ConfigValue;
using kel::DependencyStatus;

TEST(RemoteConfigService, CompletionsRunOnTheMainThreadAtTheNextFrame) {
  kel::Scene scene;
  auto& service = scene.System<kel::RemoteConfigService>();
  // Set before the defaults, which name "held" too with 9, so the later read has to choose between
  // 4 and 9.
  service.SetRemoteValues({{"held", int64_t{4}}});
  std::vector<std::string> seen;
  const std::thread::id main = std::this_thread::get_id();
  service.CheckDependencies([&](DependencyStatus status) {
    seen.push_back(std::string("check ") + kel::DependencyStatusName(status));
    EXPECT_EQ(std::this_thread::get_id(), main);
  });
  // Once the service is idle the check itself is done, so an empty list proves that the completion
  // is held for the frame and is not merely late.
  service.WaitIdle();
  EXPECT_TRUE(seen.empty()) << "a completion waits for the frame";
  scene.Frame(1.0f / 60.0f);
  kel::RemoteConfig& config = service.DefaultRemoteConfig();
  EXPECT_EQ(&config, &service.DefaultRemoteConfig()) << "one default instance";
  // An entry without a key is refused; the rest is set and the completion still comes.
  config.SetDefaultsAsync({{"", 1.0}, {"held", int64_t{9}}, {"own", 2.5}}, [&](bool all_set) {
    seen.push_back(all_set ? "defaults all set" : "defaults partly set");
    EXPECT_EQ(std::this_thread::get_id(), main);
  });
  service.WaitIdle();
  // The service is idle again but no frame has run, so the second completion is still held.
  EXPECT_EQ(seen, (std::vector<std::string>{"check available"}));
  scene.Frame(1.0f / 60.0f);
  EXPECT_EQ(seen, (std::vector<std::string>{"check available", "defaults partly set"}));
  EXPECT_EQ(config.GetValue("held").AsInt64(), 4) << "the remote value wins over the default";
  EXPECT_EQ(config.GetValue("held").GetSource(), ConfigValue::Source::remote);
  EXPECT_EQ(config.GetValue("own").AsDouble(), 2.5);
  EXPECT_EQ(config.GetValue("own").GetSource(), ConfigValue::Source::default_value);
  EXPECT_EQ(config.GetValue("").GetSource(), ConfigValue::Source::none);
  // Setting defaults again replaces them all.
  config.SetDefaultsAsync({{"other", true}}, {});
  // No frame follows here: new defaults can be read as soon as the service is idle, and only
  // completions wait for a frame.
  service.WaitIdle();
  EXPECT_EQ(config.GetValue("own").GetSource(), ConfigValue::Source::none);
  EXPECT_TRUE(config.GetValue("other").AsBool());
}

TEST(ConfigValue, ReadsEveryKindAsEveryKind) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Case {
    kel::BoxedValue value;
    double as_double;
    int64_t as_int;
    bool as_bool;
  };
  // Doubles lose their fraction toward zero, so -2.75 reads as -2 and not -3. Those beyond the
  // int64 range stop at its nearest end instead of overflowing. kMax has no exact double and
  // rounds up to 2^63, which is why its expected double equals the row above that starts from
  // 2^63.
  const Case cases[] = {
      {2.75, 2.75, 2, true},
      {-2.75, -2.75, -2, true},
      {0.0, 0.0, 0, false},
      {1e300, 1e300, kMax, true},
      {-1e300, -1e300, kMin, true},
      {9223372036854775808.0, 9223372036854775808.0, kMax, true},  // 2^63, one past the largest
      {int64_t{-7}, -7.0, -7, true},
      {int64_t{0}, 0.0, 0, false},
      {kMax, 9223372036854775808.0, kMax, true},
      {true, 1.0, 1, true},
      {false, 0.0, 0, false},
  };
  for (const Case& c : cases) {
    const ConfigValue v(c.value, ConfigValue::Source::remote);
    SCOPED_TRACE(c.as_double);
    EXPECT_EQ(v.AsDouble(), c.as_double);
    EXPECT_EQ(v.AsInt64(), c.as_int);
    EXPECT_EQ(v.AsBool(), c.as_bool);
  }
  // Kept out of the table because NaN never equals itself, so EXPECT_EQ on the double would fail.
  const ConfigValue nan(kNan, ConfigValue::Source::remote);
  EXPECT_TRUE(std::isnan(nan.AsDouble()));
  EXPECT_EQ(nan.AsInt64(), 0);
  // NaN compares unequal to zero, so a plain != 0 test would give true here; the expected flag is
  // false.
  EXPECT_FALSE(nan.AsBool());
  // A value built without arguments reads as the zero of each kind, so callers get a usable answer
  // for an absent key.
  const ConfigValue absent;
  EXPECT_EQ(absent.AsDouble(), 0.0);
  EXPECT_EQ(absent.AsInt64(), 0);
  EXPECT_FALSE(absent.AsBool());
}

TEST(RemoteValuesFile, ReadsNumbersAndFlagsAndRefusesAnythingElse) {
  test::TempDir dir;
  const std::string path = dir.Path("remote.json");
  // Covers an integer, a fraction, a flag and the lowest int64, whose magnitude is one more than
  // the largest int64 and so cannot be read as a positive number and then negated.
  std::ofstream(path) << R"({"a": 3, "b": 2.5, "c": true, "d": -9223372036854775808})";
  kel::ConfigDictionary values;
  kel::LoadError error;
  ASSERT_TRUE(kel::LoadRemoteValuesFile(path, values, error)) << error.ToString();
  EXPECT_EQ(values, (kel::ConfigDictionary{{"a", int64_t{3}}, {"b", 2.5}, {"c", true},
                                           {"d", std::numeric_limits<int64_t>::min()}}));

  struct Case {
    const char* text;  // null: no file
    // Place of the fault as a JSON Pointer: empty for the whole document, "/" for an empty key. A
    // slash inside a key is written ~1, so "a/b" becomes /a~1b.
    const char* pointer;
    const char* says;
  };
  // 9223372036854775808 is one past the largest int64. The loader refuses it, whereas ConfigValue
  // clamps a double of that size.
  const Case cases[] = {
      {nullptr, "", "no such file"},
      {"{\"a\": 1", "", "not valid JSON"},
      {"[1, 2]", "", "expected an object of key -> number or bool, found a list"},
      {R"({"a": "yes"})", "/a", "expected a number or a bool, found a text"},
      {R"({"a": null})", "/a", "expected a number or a bool, found null"},
      {R"({"a/b": {"b": 1}})", "/a~1b", "expected a number or a bool, found an object"},
      {R"({"a": 9223372036854775808})", "/a", "integer 9223372036854775808 is out of range"},
      {R"({"": 1})", "/", "a key needs a name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    // Clears the file of the previous round, at first the good one from above, so the null case
    // really finds nothing. Removing a file that is already gone is no error.
    std::filesystem::remove(path);
    if (c.text) std::ofstream(path) << c.text;
    // Filled beforehand, so a loader that cleared the dictionary or added entries before failing
    // would be noticed.
    kel::ConfigDictionary kept{{"x", true}};
    ASSERT_FALSE(kel::LoadRemoteValuesFile(path, kept, error));
    EXPECT_EQ(error.file, path) << error.ToString();
    EXPECT_EQ(error.pointer, c.pointer) << error.ToString();
    EXPECT_NE(error.message.find(c.says), std::string::npos) << error.ToString();
    EXPECT_EQ(kept, (kel::ConfigDictionary{{"x", true}})) << "nothing is taken from a refused file";
  }
}

}  // namespace
