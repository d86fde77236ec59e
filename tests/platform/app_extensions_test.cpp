// The program's extension points: options declared on one object are known to that object
// alone, a declaration mistake stops start-up, --help gives every option a line with its text,
// and RunApp calls the named lists at their stages.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/app.h"
#include "platform/app/app_extensions.h"
#include "platform/app/options.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene.h"
#include "support/command.h"
#include "support/temp_dir.h"

namespace {

using Log = std::vector<std::string>;

kel::AppExtensions Declared() {
  kel::AppExtensions app;
  app.DeclareFlag("--probe", "a developer flag");
  app.DeclareValue("--count", "N", "a developer option with a value", kel::app::CheckPositiveCount);
  app.DeclareCommand("--run", "FILE...", "a command", [](const std::vector<std::string>& files) {
    return static_cast<int>(files.size());
  });
  return app;
}

TEST(AppExtensions, DeclaredOptionsAreKnownToTheirOwnObjectOnly) {
  const kel::AppExtensions app = Declared();
  const kel::AppExtensions other;
  struct Case {
    std::vector<std::string> args;
    std::string error;  // empty: parses with `app`
  };
  const Case cases[] = {
      {{"--probe", "--count", "3"}, ""},
      {{"--count", "0"}, "--count needs a whole number of 1 or more, not \"0\""},
      {{"--count"}, "--count needs a value"},
      {{"--run", "a", "b"}, ""},
      {{"--headless", "--run", "a"}, "--run comes alone, without \"--headless\""},
  };
  for (const Case& c : cases) {
    kel::AppOptions options;
    std::string error;
    EXPECT_EQ(kel::app::ParseOptions(c.args, app, options, error), c.error.empty()) << c.args[0];
    EXPECT_EQ(error, c.error);
    // What one object declares, another never heard of.
    kel::AppOptions elsewhere;
    std::string unknown;
    EXPECT_FALSE(kel::app::ParseOptions(c.args, other, elsewhere, unknown));
  }
  kel::AppOptions options;
  std::string error;
  ASSERT_TRUE(kel::app::ParseOptions({"--probe", "--count", "3"}, app, options, error));
  EXPECT_TRUE(options.Has("--probe"));
  EXPECT_EQ(options.Value("--count"), "3");
  ASSERT_TRUE(kel::app::ParseOptions({"--run", "a", "b"}, app, options, error));
  EXPECT_EQ(kel::app::RunCommand(app, options), 2);
}

TEST(AppExtensions, ADeclarationMistakeStopsStartUpNamingThePlaces) {
  struct Case {
    const char* name;
    std::vector<std::string> expected;  // parts of the message
  };
  const Case cases[] = {
      {"--probe", {"option \"--probe\" is declared twice: at tests/platform/app_extensions_test.cpp:",
                   " and at tests/platform/app_extensions_test.cpp:"}},
      {"--count", {"\"--count\" is declared twice"}},
      {"--run", {"\"--run\" is declared twice"}},
      {"--headless", {"\"--headless\"", "one of the program's own options"}},
      {"-h", {"\"-h\"", "does not begin with \"--\""}},
      {"probe", {"does not begin with \"--\""}},
      {"--", {"does not begin with \"--\""}},
  };
  for (const Case& c : cases) {
    kel::AppExtensions app = Declared();
    try {
      app.DeclareFlag(c.name, "again");
      ADD_FAILURE() << c.name << " was declared";
    } catch (const kel::RegistrationError& e) {
      for (const std::string& part : c.expected) EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
  }
}

// The option lines of --help: each begins "  --name[ VALUE]", then its text at the texts' column
// (two spaces after a name too long for it); a text too long for one line goes on in lines
// indented to that column. Every name in `names` has exactly one line.
void ExpectOneOptionPerLine(const std::string& usage, const std::vector<std::string>& names) {
  const size_t body = usage.find("\n\n");
  ASSERT_NE(body, std::string::npos) << usage;
  const std::regex option(R"(  (--[a-z-]+(?: [A-Za-z.]+)?)( {2,})\S.*)");
  std::istringstream lines(usage.substr(body + 2));
  std::vector<std::string> seen;
  size_t column = 0;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 100u) << line;
    std::smatch m;
    if (std::regex_match(line, m, option)) {
      const size_t name = static_cast<size_t>(m.length(1));
      const size_t gap = static_cast<size_t>(m.length(2));
      if (column == 0) column = 2 + name + gap;  // the first line's name is a short one
      if (2 + name + 2 <= column) EXPECT_EQ(2 + name + gap, column) << line;
      else EXPECT_EQ(gap, 2u) << line;
      seen.push_back(m.str(1).substr(0, m.str(1).find(' ')));
      continue;
    }
    EXPECT_FALSE(seen.empty()) << "a line before the first option: " << line;
    EXPECT_EQ(line.find_first_not_of(' '), column) << "neither an option nor its text: \"" << line << "\"";
  }
  for (const std::string& name : names) EXPECT_EQ(std::count(seen.begin(), seen.end(), name), 1) << name << "\n" << usage;
}

TEST(Usage, EveryOptionHasALineOfItsOwnWithItsText) {
  kel::AppExtensions app = Declared();
  // A name as long as the program's longest and one far longer, and a text that needs three lines.
  app.DeclareFlag("--road-demo-alone", "with --road-demo: hire no helper bots");
  app.DeclareValue("--an-option-with-a-very-long-name", "SECONDS", "its text follows two spaces on");
  app.DeclareFlag("--wordy", "a text of many words " + std::string(40, 'x') +
                                  " that no line of a hundred columns holds whole, so it goes on below, and on "
                                  "below that again, every line of it indented to the column of the texts");
  ExpectOneOptionPerLine(kel::app::Usage(app), {"--headless", "--remote-config", "--version", "--probe", "--count",
                                                "--run", "--road-demo-alone", "--an-option-with-a-very-long-name",
                                                "--wordy"});
}

TEST(Usage, TheProgramsHelpHasALineForEachOption) {
  std::string out;
  ASSERT_EQ(test::RunCommand(std::string(KELDRON_BINARY) + " --help 2>/dev/null", out), 0) << out;
  ExpectOneOptionPerLine(out, {"--headless", "--check", "--autopaint", "--phone", "--digest", "--road-demo",
                               "--road-demo-alone", "--commit-log", "--kill-at-frame", "--soak", "--vitals"});
}

TEST(RunApp, CallsTheNamedListsAtTheirStages) {
  test::TempDir dir;
  {
    std::ofstream(dir.Path("level.json")) << R"({"objects": [{"name": "A"}]})";
  }
  for (const bool fail_at_end : {false, true}) {
    Log log;
    kel::AppExtensions app;
    app.DeclareFlag("--probe", "a developer flag");
    app.on_options.push_back([&log](kel::AppOptions& options) {
      log.push_back(options.Has("--probe") ? "options --probe" : "options");
    });
    app.on_start.push_back([&log](kel::Scene& scene, const kel::AppOptions&) {
      log.push_back("start " + std::to_string(scene.FrameCount()));
    });
    app.on_frame.push_back([&log](kel::Scene& scene, const kel::AppOptions&) {
      log.push_back("frame " + std::to_string(scene.FrameCount()));
    });
    app.on_end.push_back([&log, fail_at_end](kel::Scene&, const kel::AppOptions&) {
      log.push_back("end");
      return !fail_at_end;
    });
    app.on_end.push_back([&log](kel::Scene&, const kel::AppOptions&) {
      log.push_back("end 2");  // runs whatever the first returned
      return true;
    });
    app.on_round.push_back([&log](kel::KeyValueStore&, kel::AppOptions& options) {
      log.push_back("round");
      const bool again = options.frames == 2;
      options.frames = 1;  // the next round plays with the options as left here
      return again;
    });
    std::vector<std::string> args = {"keldron", "--headless", "--frames", "2", "--probe", "--scene",
                                     dir.Path("level.json"), "--save", dir.Path(fail_at_end ? "f.db" : "s.db")};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    EXPECT_EQ(kel::RunApp(static_cast<int>(argv.size()), argv.data(), app), fail_at_end ? 1 : 0);
    if (fail_at_end) {
      // A failed run asks for no other round.
      EXPECT_EQ(log, (Log{"options --probe", "start 0", "frame 1", "frame 2", "end", "end 2"}));
    } else {
      EXPECT_EQ(log, (Log{"options --probe", "start 0", "frame 1", "frame 2", "end", "end 2", "round", "start 0",
                          "frame 1", "end", "end 2", "round"}));
    }
  }
}

}  // namespace
