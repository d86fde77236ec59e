/*
 * Checks that a cached program binary is read back only from an intact file stored under the
 * expected key. One encoded file serves as the base: it must decode to the same format and bytes,
 * and then damaged copies, or a wrong key, must each be refused with an error text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/draw/program_cache_file.h"

namespace {

using kel::ProgramCacheFile;

TEST(ProgramCacheFile, KeysNameEveryPartAndTheirBoundaries) {
  const uint64_t key = ProgramCacheFile::Key({"vertex", "fragment", "driver"});
  EXPECT_EQ(key, ProgramCacheFile::Key({"vertex", "fragment", "driver"}));
  EXPECT_NE(key, ProgramCacheFile::Key({"vertex", "fragment", "driver 2"}));
  EXPECT_NE(key, ProgramCacheFile::Key({"vertex", "fragment"}));
  // Both lists join to "abc", so a key made from the joined text alone would fail here.
  EXPECT_NE(ProgramCacheFile::Key({"ab", "c"}), ProgramCacheFile::Key({"a", "bc"}));
}

TEST(ProgramCacheFile, OnlyAWholeFileOfItsOwnKeyReadsBack) {
  ProgramCacheFile::Binary binary;
  binary.format = 0x8741;
  binary.key = ProgramCacheFile::Key({"sources"});
  // The cast wraps modulo 256: i = 37 gives 259, stored as 3.
  for (int i = 0; i < 300; ++i) binary.bytes.push_back(static_cast<uint8_t>(i * 7));
  const std::vector<uint8_t> file = ProgramCacheFile::Encode(binary);

  ProgramCacheFile::Binary back;
  std::string error;
  ASSERT_TRUE(ProgramCacheFile::Decode(file, binary.key, back, error)) << error;
  EXPECT_EQ(back.format, binary.format);
  EXPECT_EQ(back.bytes, binary.bytes);

  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    uint64_t key;
  };
  std::vector<Case> cases;
  // Works on a copy, so each case differs from the good file in one byte only.
  const auto changed = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> f = file;
    f[at] = value;
    return f;
  };
  cases.push_back({"empty", {}, binary.key});
  cases.push_back({"cut short", std::vector<uint8_t>(file.begin(), file.end() - 1), binary.key});
  cases.push_back({"header only", std::vector<uint8_t>(file.begin(), file.begin() + 40), binary.key});
  std::vector<uint8_t> longer = file;
  longer.push_back(0);
  cases.push_back({"grown", longer, binary.key});
  cases.push_back({"another mark", changed(0, 'X'), binary.key});
  cases.push_back({"another version", changed(8, 99), binary.key});
  // Flipping the lowest bit always gives a different value, whatever byte was there.
  cases.push_back({"a byte of the binary changed", changed(file.size() - 5, file[file.size() - 5] ^ 1), binary.key});
  cases.push_back({"its checksum changed", changed(32, file[32] ^ 1), binary.key});
  cases.push_back({"other sources or driver", file, binary.key + 1});
  for (const Case& c : cases) {
    // Cleared for each case, so a text found afterwards must come from this Decode call.
    error.clear();
    EXPECT_FALSE(ProgramCacheFile::Decode(c.file, c.key, back, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

}  // namespace
