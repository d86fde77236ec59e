// The remote configuration defaults: the settings switch, the defaults copied into
// RemoteConfigValues, remote values that win over them, an unavailable service, settings that
// cannot be read, and completions whose component or scene is gone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/content/asset_files.h"
#include "platform/scene/scene.h"
#include "platform/services/remote_config_service.h"
#include "services/remote_config_manager.h"
#include "services/remote_config_values.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using kel::DependencyStatus;
using kel::LogKind;

// The four numbers differ from each other and from zero, so a value copied into the wrong field,
// or not copied at all, shows up in the checks.
constexpr const char* kSettings = R"({"use_remote_config": true, "int_grace_time": 30, "int_grace_level": 2,
                                      "cooldown_between_INTs": 45, "cooldown_after_RVs": 15})";

// These values are shared by the whole process and outlive any scene, so each test must start from
// zeros; a leftover 30 would pass for a fresh copy.
void ResetValues() {
  RemoteConfigValues::int_grace_time = 0.0;
  RemoteConfigValues::int_grace_level = 0;
  RemoteConfigValues::cooldown_between_INTs = 0.0;
  RemoteConfigValues::cooldown_after_RVs = 0.0;
  RemoteConfigValues::Show_int_if_fail = false;
  RemoteConfigValues::INT_in_stage = false;
}

// After ResetValues this shows that no defaults were copied: each number in kSettings is non-zero,
// so a copy would be seen.
void ExpectAllZero() {
  EXPECT_EQ(RemoteConfigValues::int_grace_time, 0.0);
  EXPECT_EQ(RemoteConfigValues::int_grace_level, 0);
  EXPECT_EQ(RemoteConfigValues::cooldown_between_INTs, 0.0);
  EXPECT_EQ(RemoteConfigValues::cooldown_after_RVs, 0.0);
  EXPECT_FALSE(RemoteConfigValues::Show_int_if_fail);
  EXPECT_FALSE(RemoteConfigValues::INT_in_stage);
}

// A scene with one RemoteConfigManager; the assets folder is a temporary one holding the settings.
class RemoteConfigManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetValues();
    kel::SetAssetsFolder(dir.path());
  }
  void TearDown() override {
    kel::SetAssetsFolder("");
    ResetValues();
  }

  void WriteSettings(const std::string& text) { std::ofstream(dir.Path("services_settings.json")) << text; }
  // System gives a reference even on a fresh scene, so calling this creates the service if there
  // is none; FindSystem gives null instead.
  kel::RemoteConfigService& Service() { return scene.System<kel::RemoteConfigService>(); }
  RemoteConfigManager* Make() { return scene.CreateObject("Services")->AddComponent<RemoteConfigManager>(); }
  // Frames until the service's work and its completions are through: first tick, the check's
  // completion, the copy after the defaults.
  void Settle() {
    // Three frames cover those steps and the fourth leaves one to spare. Waiting after each frame
    // lets the background work finish before the next frame delivers its completion, so the
    // outcome does not depend on thread timing.
    for (int i = 0; i < 4; ++i) {
      scene.Frame(1.0f / 60.0f);
      if (kel::RemoteConfigService* s = scene.FindSystem<kel::RemoteConfigService>()) s->WaitIdle();
    }
  }

  // The order matters: members are destroyed in reverse, so the scene ends while the log capture
  // and the folder still exist.
  test::TempDir dir;
  test::LogCapture log;
  kel::Scene scene;
};

TEST_F(RemoteConfigManagerTest, SwitchOffStartsNoCheckAndTheComponentGoes) {
  WriteSettings(R"({"use_remote_config": false, "int_grace_time": 30, "int_grace_level": 2,
                    "cooldown_between_INTs": 45, "cooldown_after_RVs": 15})");
  // A remote value is ready to win, so a check that ran in spite of the switch would raise
  // INT_in_stage.
  Service().SetRemoteValues({{"INT_in_stage", true}});
  kel::SceneObject* object = &Make()->Owner();
  Settle();
  EXPECT_EQ(Service().ChecksStarted(), 0);
  EXPECT_EQ(object->GetComponent<RemoteConfigManager>(), nullptr);
  ExpectAllZero();
  EXPECT_TRUE(log.Texts().empty());
}

TEST_F(RemoteConfigManagerTest, SettingsDefaultsAreCopiedWithBothFlagsFalse) {
  WriteSettings(kSettings);
  Make();
  Settle();
  EXPECT_EQ(Service().ChecksStarted(), 1);
  EXPECT_EQ(RemoteConfigValues::int_grace_time, 30.0);
  EXPECT_EQ(RemoteConfigValues::int_grace_level, 2);
  EXPECT_EQ(RemoteConfigValues::cooldown_between_INTs, 45.0);
  EXPECT_EQ(RemoteConfigValues::cooldown_after_RVs, 15.0);
  EXPECT_FALSE(RemoteConfigValues::Show_int_if_fail);
  EXPECT_FALSE(RemoteConfigValues::INT_in_stage);
  EXPECT_TRUE(log.Texts().empty());
}

// Each case starts from kSettings, which gives 30, 2, 45, 15 and two false flags. A row lists all
// six fields, so a remote value that also touched another field fails.
TEST_F(RemoteConfigManagerTest, RemoteValuesLandInTheirOwnFieldAlone) {
  struct Case {
    const char* name;
    kel::ConfigDictionary remote;
    double grace_time;
    int64_t grace_level;
    double between;
    double after;
    bool show_if_fail;
    bool in_stage;
  };
  // In "kinds" the default 30 becomes 0, because false read as a double is 0.0; 7.9 becomes 7,
  // integer 20 becomes 20.0 and integer 1 becomes true. cooldown_between_INTs has no remote value
  // there and keeps 45.
  const Case cases[] = {
      {"INT_in_stage", {{"INT_in_stage", true}}, 30, 2, 45, 15, false, true},
      {"Show_int_if_fail", {{"Show_int_if_fail", true}}, 30, 2, 45, 15, true, false},
      // Each read in its field's kind: a double cut to an integer, an integer as a double, a number as a flag.
      {"kinds",
       {{"int_grace_level", 7.9}, {"cooldown_after_RVs", int64_t{20}}, {"INT_in_stage", int64_t{1}},
        {"int_grace_time", false}},
       0, 7, 45, 20, false, true},
      {"keys the game does not read", {{"int_grace_time_x", 1.0}, {"in_stage", true}}, 30, 2, 45, 15, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetValues();
    kel::Scene one;
    WriteSettings(kSettings);
    one.System<kel::RemoteConfigService>().SetRemoteValues(c.remote);
    one.CreateObject("Services")->AddComponent<RemoteConfigManager>();
    for (int i = 0; i < 4; ++i) {
      one.Frame(1.0f / 60.0f);
      one.System<kel::RemoteConfigService>().WaitIdle();
    }
    EXPECT_EQ(RemoteConfigValues::int_grace_time, c.grace_time);
    EXPECT_EQ(RemoteConfigValues::int_grace_level, c.grace_level);
    EXPECT_EQ(RemoteConfigValues::cooldown_between_INTs, c.between);
    EXPECT_EQ(RemoteConfigValues::cooldown_after_RVs, c.after);
    EXPECT_EQ(RemoteConfigValues::Show_int_if_fail, c.show_if_fail);
    EXPECT_EQ(RemoteConfigValues::INT_in_stage, c.in_stage);
  }
}

// The settings are good and a remote value is set, so the status alone keeps the values at zero.
TEST_F(RemoteConfigManagerTest, UnavailableServiceLogsOneErrorEndingWithTheStatusName) {
  for (DependencyStatus status : {DependencyStatus::disabled, DependencyStatus::no_worker}) {
    const std::string name = kel::DependencyStatusName(status);
    SCOPED_TRACE(name);
    log.Clear();
    kel::Scene one;
    WriteSettings(kSettings);
    one.System<kel::RemoteConfigService>().SetRemoteValues({{"INT_in_stage", true}});
    one.System<kel::RemoteConfigService>().SetDependencyStatus(status);
    one.CreateObject("Services")->AddComponent<RemoteConfigManager>();
    for (int i = 0; i < 4; ++i) {
      one.Frame(1.0f / 60.0f);
      one.System<kel::RemoteConfigService>().WaitIdle();
    }
    const std::vector<std::string> errors = log.Texts(LogKind::error);
    ASSERT_EQ(errors.size(), 1u);
    // The total equals the error count, so no line of another kind was written either.
    EXPECT_EQ(log.Texts().size(), 1u);
    EXPECT_TRUE(errors[0].ends_with(": " + name)) << errors[0];
    ExpectAllZero();
  }
}

TEST_F(RemoteConfigManagerTest, UnreadableSettingsWarnOnceAndLeaveEverythingOff) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    const char* says;
  };
  // Each case breaks one thing, and `says` is the part of the warning that names it. A level of
  // 2.5 is refused here, while a remote 7.9 is cut to 7: settings are checked strictly where
  // remote values are converted.
  const Case cases[] = {
      {"missing", nullptr, "no such file"},
      {"not JSON", "{\"use_remote_config\": tru", "not valid JSON"},
      {"not an object", "[true, 30, 2, 45, 15]", "expected an object"},
      {"a value missing", R"({"use_remote_config": true, "int_grace_time": 30, "int_grace_level": 2,
                              "cooldown_between_INTs": 45})",
       "no \"cooldown_after_RVs\""},
      {"a level that is not whole", R"({"use_remote_config": true, "int_grace_time": 30, "int_grace_level": 2.5,
                                        "cooldown_between_INTs": 45, "cooldown_after_RVs": 15})",
       "\"int_grace_level\": expected an integer"},
      {"a switch that is a number", R"({"use_remote_config": 1, "int_grace_time": 30, "int_grace_level": 2,
                                        "cooldown_between_INTs": 45, "cooldown_after_RVs": 15})",
       "\"use_remote_config\": expected a bool"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    // Removing the file first makes a null `text` mean no file, whatever the order of the cases;
    // remove does not fail when there is nothing to remove.
    std::filesystem::remove(dir.Path("services_settings.json"));
    if (c.text) WriteSettings(c.text);
    kel::Scene one;
    kel::SceneObject* object = one.CreateObject("Services");
    object->AddComponent<RemoteConfigManager>();
    for (int i = 0; i < 3; ++i) one.Frame(1.0f / 60.0f);
    const std::vector<std::string> lines = log.Texts();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(log.Texts(LogKind::warning).size(), 1u);
    EXPECT_NE(lines[0].find(dir.Path("services_settings.json")), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    EXPECT_EQ(one.FindSystem<kel::RemoteConfigService>(), nullptr) << "the service was never started";
    EXPECT_EQ(object->GetComponent<RemoteConfigManager>(), nullptr);
    ExpectAllZero();
  }
}

TEST_F(RemoteConfigManagerTest, ShippedSettingsSwitchTheRemoteConfigurationOn) {
  // Replaces the temporary folder from SetUp, so the shipped file itself is read. The grace time
  // only has to be positive; no exact number is tied to that file.
  kel::SetAssetsFolder(std::string(KELDRON_SOURCE_DIR) + "/assets");
  Make();
  Settle();
  EXPECT_EQ(Service().ChecksStarted(), 1);
  EXPECT_GT(RemoteConfigValues::int_grace_time, 0.0);
  EXPECT_TRUE(log.Texts().empty());
}

TEST_F(RemoteConfigManagerTest, NoCompletionRunsOnceItsComponentOrSceneIsGone) {
  WriteSettings(kSettings);
  // The component goes while its check is under way: the completion finds it gone.
  RemoteConfigManager* manager = Make();
  // This frame runs the first tick and starts the check. Its completion needs a later frame, so
  // the component can be destroyed in between.
  scene.Frame(1.0f / 60.0f);
  ASSERT_EQ(Service().ChecksStarted(), 1);
  // `manager` dangles from here on. Settle then gives the pending completion the frames in which
  // it would otherwise lead to a copy of the values.
  scene.DestroyImmediate(manager);
  Settle();
  ExpectAllZero();
  // The scene ends with its check, then its defaults, still under way: nothing runs after it.
  for (int frames = 1; frames <= 2; ++frames) {
    auto one = std::make_unique<kel::Scene>();
    one->CreateObject("Services")->AddComponent<RemoteConfigManager>();
    for (int i = 0; i < frames; ++i) {
      one->Frame(1.0f / 60.0f);
      // With frames = 1 the scene ends right after the tick that starts the check. With frames = 2
      // this wait lets the check finish, the second frame runs its completion, which sets the
      // defaults, and the scene ends without waiting for those.
      if (i + 1 < frames) one->System<kel::RemoteConfigService>().WaitIdle();
    }
    one.reset();
    ExpectAllZero();
  }
  EXPECT_TRUE(log.Texts().empty());
}

}  // namespace
