// keldron --help: after the usage lines, one option per line, each with its text in one column.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/command.h"

namespace {

TEST(Help, ListsEveryOptionOnOneLineWithItsText) {
  std::string out;
  ASSERT_EQ(test::RunCommand(std::string(KELDRON_BINARY) + " --help", out), 0) << out;
  std::istringstream in(out);
  std::string line;
  // The loop also ends when the output runs out, so help text with no blank line fails later,
  // where each expected option must have been seen once.
  while (std::getline(in, line) && !line.empty()) {}  // the usage lines
  // Group 3 is the gap and group 4 the text, which has to start with a non-space, so position(4)
  // is the column where the text begins.
  const std::regex option("  (--[a-z-]+)( [A-Zx.]+)?( +)(\\S.*)");
  std::set<std::string> seen;
  size_t column = 0;
  while (std::getline(in, line)) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, option)) << "not an option and its text: \"" << line << "\"";
    EXPECT_GE(m[3].length(), 2) << line;
    EXPECT_TRUE(seen.insert(m[1]).second) << m[1] << " is listed twice";
    const size_t at = static_cast<size_t>(m.position(4));
    // Zero can stand for "not set yet" because the pattern puts two spaces and a name before any
    // text.
    if (column == 0) column = at;
    EXPECT_EQ(at, column) << "the text of " << m[1] << " is not in the column of the others";
  }
  for (const char* name : {"--headless", "--scene", "--frames", "--remote-config", "--check", "--road-demo-alone",
                           "--road", "--campaign", "--fast-forward", "--help"})
    EXPECT_EQ(seen.count(name), 1u) << name;
}

}  // namespace
