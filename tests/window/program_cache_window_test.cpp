// Compiled shader programs kept between runs (src/platform/draw/program_cache.h): a second start
// links them from the kept binaries and draws the same picture; kept files that are damaged, cut
// short or refused by the driver are compiled again, kept anew, and the picture is the same.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game_run.h"
#include "platform/draw/program_cache_file.h"
#include "support/temp_dir.h"
#include "virtual_display.h"

namespace {

namespace fs = std::filesystem;

// Points the game's cache folder at `folder` while it lives.
class CacheHome {
 public:
  explicit CacheHome(const std::string& folder) {
    if (const char* old = std::getenv("XDG_CACHE_HOME")) _old = old, _had = true;
    setenv("XDG_CACHE_HOME", folder.c_str(), 1);
  }
  ~CacheHome() {
    if (_had) setenv("XDG_CACHE_HOME", _old.c_str(), 1);
    else unsetenv("XDG_CACHE_HOME");
  }

 private:
  std::string _old;
  bool _had = false;
};

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<fs::path> Kept(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".bin") files.push_back(e.path());
  return files;
}

TEST(ShaderCache, KeptProgramsDrawTheSameAndUnusableOnesAreCompiledAgain) {
  KEL_REQUIRE_DISPLAY(false);
  test::TempDir dir;
  const CacheHome home(dir.Path("cache"));
  const fs::path programs = dir.Path("cache/keldron/programs");
  int run = 0;
  // One start of the repair level; its output, and its picture in `shot`.
  const auto start = [&](test::Image& shot) {
    const std::string png = dir.Path("shot" + std::to_string(++run) + ".png");
    test::Game game({"--scene", test::Level("repair.json"), "--frames", "5", "--dt", "0.0166667", "--save",
                     dir.Path("s" + std::to_string(run) + ".db"), "--screenshot", png},
                    dir.Path("out" + std::to_string(run) + ".txt"));
    EXPECT_EQ(game.Wait(120), 0) << game.Output();
    EXPECT_TRUE(test::LoadPng(png, shot)) << game.Output();
    return game.Output();
  };

  test::Image first;
  std::string out = start(first);
  if (out.find("the driver keeps no binaries") != std::string::npos) GTEST_SKIP() << "this driver keeps no programs";
  ASSERT_NE(out.find("0 from the cache, 6 compiled, 6 kept"), std::string::npos) << out;
  ASSERT_EQ(Kept(programs).size(), 6u);

  test::Image again;
  out = start(again);
  EXPECT_NE(out.find("6 from the cache, 0 compiled"), std::string::npos) << out;
  EXPECT_LT(test::MeanDifference(first, again, 0, 0, first.w, first.h), 0.5);

  // Each way a kept file can be unusable, done to every file at once.
  struct Damage {
    const char* name;
    void (*apply)(const fs::path&);
  };
  const Damage damages[] = {
      {"a byte flipped",
       [](const fs::path& p) {
         std::vector<uint8_t> b = ReadAll(p);
         b[b.size() / 2] ^= 0x40;
         WriteAll(p, b);
       }},
      {"cut short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 3); }},
      {"empty", [](const fs::path& p) { WriteAll(p, {}); }},
      {"a whole file the driver refuses",
       [](const fs::path& p) {
         // A sound envelope (the right key and checksum) round bytes that are no program.
         kel::ProgramCacheFile::Binary binary;
         std::string error;
         const uint64_t key = std::stoull(p.stem().string(), nullptr, 16);
         kel::ProgramCacheFile::Decode(ReadAll(p), key, binary, error);
         binary.key = key;
         for (uint8_t& byte : binary.bytes) byte = static_cast<uint8_t>(byte * 31 + 7);
         WriteAll(p, kel::ProgramCacheFile::Encode(binary));
       }},
  };
  for (const Damage& d : damages) {
    for (const fs::path& p : Kept(programs)) d.apply(p);
    test::Image shot;
    out = start(shot);
    EXPECT_NE(out.find("0 from the cache, 6 compiled, 6 kept"), std::string::npos) << d.name << "\n" << out;
    EXPECT_LT(test::MeanDifference(first, shot, 0, 0, first.w, first.h), 0.5) << d.name;
    // Kept anew: every file reads back whole.
    for (const fs::path& p : Kept(programs)) {
      kel::ProgramCacheFile::Binary binary;
      std::string error;
      EXPECT_TRUE(kel::ProgramCacheFile::Decode(ReadAll(p), std::stoull(p.stem().string(), nullptr, 16), binary, error))
          << d.name << ": " << p << " " << error;
    }
  }
}

}  // namespace
