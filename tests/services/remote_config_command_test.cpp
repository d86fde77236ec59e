// --remote-config FILE through the game program: a good file is taken, a missing or broken one
// stops the program before the level with one message.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/command.h"
#include "support/temp_dir.h"

namespace {

// Wraps the run in timeout 60, so a program that hangs ends with a nonzero status instead of
// blocking the test. The save path lies in the test's own directory.
std::string Keldron(const test::TempDir& dir, const std::string& args) {
  return "timeout 60 " + std::string(KELDRON_BINARY) + " --headless --frames 5 --save " + dir.Path("save.db") + " " +
         args;
}

TEST(RemoteConfigCommand, TakesAGoodFileAndRefusesABadOne) {
  test::TempDir dir;
  std::ofstream(dir.Path("good.json")) << R"({"INT_in_stage": true, "int_grace_time": 12})";
  // Same key as in the good file, so the text value alone is what gets refused.
  std::ofstream(dir.Path("broken.json")) << R"({"INT_in_stage": "yes"})";
  std::string out;
  ASSERT_EQ(test::RunCommand(Keldron(dir, "--remote-config " + dir.Path("good.json")), out), 0) << out;
  EXPECT_NE(out.find("remote configuration: 2 values from " + dir.Path("good.json")), std::string::npos) << out;
  EXPECT_EQ(out.find("error"), std::string::npos) << out;

  struct Case {
    std::string file;
    std::string says;
  };
  // A refusal reads file, place, reason. A missing file has no place inside it and shows as a bare
  // /, while a bad value shows its key.
  const Case cases[] = {
      {dir.Path("missing.json"), dir.Path("missing.json") + ": at /: no such file"},
      {dir.Path("broken.json"), dir.Path("broken.json") + ": at /INT_in_stage: expected a number or a bool"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(test::RunCommand(Keldron(dir, "--remote-config " + c.file), out), 1) << out;
    EXPECT_NE(out.find("keldron: --remote-config " + c.says), std::string::npos) << out;
    // Exit status 1 would not show when the program stopped; the absent "ran " does.
    EXPECT_EQ(out.find("ran "), std::string::npos) << "stopped before the level ran:\n" << out;
  }
  // The flag comes last, leaving no word to take as its value.
  EXPECT_EQ(test::RunCommand(std::string(KELDRON_BINARY) + " --remote-config", out), 1) << out;
  EXPECT_NE(out.find("--remote-config needs a value"), std::string::npos) << out;
}

}  // namespace
