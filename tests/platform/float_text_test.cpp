// Floats as text: the ways a standard library without float to_chars/from_chars uses (the
// browser build's) against std::to_chars and std::from_chars, on the floats and texts where
// printing and reading go wrong most easily.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/math/float_text.h"

namespace {

// Holds two portable float routines, one printing and one reading, to the results of the standard
// ones. Printing is tried on a long list of floats, partly built from raw bit patterns, and must
// give the same characters. Reading is tried on a table of good and malformed texts, and must
// agree on acceptance, sign and value. The bits are copied with memcpy because reading an integer
// through a float pointer is undefined.
float FromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::vector<float> Cases() {
  std::vector<float> cases = {0.0f, -0.0f, 0.1f, 0.2f, 0.3f, 1.0f / 3.0f, 2.0f / 3.0f, 1.5f, 100.0f, 1e10f, 1e-10f,
                              16777216.0f, 16777217.0f, 0.016666668f, 540.0f, 960.5f,
                              std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::lowest(),
                              std::numeric_limits<float>::epsilon(), FromBits(0x007fffff), FromBits(0x00800001),
                              FromBits(0x4b7fffff), FromBits(0x3f7fffff), FromBits(0x3f800001)};
  // Every power of two and its neighbours (where the gap below is half the gap above), and a
  // spread of bit patterns over every exponent.
  for (int e = -149; e <= 127; ++e) {
    const float p = std::ldexp(1.0f, e);
    // nextafter moves one float towards its second argument. At e = -149 the lower neighbour is 0;
    // at e = 127 the doubled value is infinite, but the upper neighbour is still finite.
    cases.insert(cases.end(), {p, std::nextafter(p, 0.0f), std::nextafter(p, 2.0f * p)});
  }
  uint32_t x = 12345;
  for (int i = 0; i < 200000; ++i) {
    // Unsigned arithmetic wraps at 32 bits, and the start is fixed, so each run tries the same
    // patterns.
    x = x * 1664525u + 1013904223u;
    const float f = FromBits(x);
    if (std::isfinite(f)) cases.push_back(f);
  }
  return cases;
}

TEST(FloatText, PrintfWayWritesTheValueToCharsWrites) {
  for (const float f : Cases()) {
    char standard[64], portable[64];
    const auto [end, ec] = std::to_chars(standard, standard + sizeof standard, f);
    ASSERT_EQ(ec, std::errc());
    const size_t length = kel::ShortestFloatTextByPrintf(f, portable, sizeof portable);
    ASSERT_GT(length, 0u);
    // to_chars writes no terminating zero, so the text is taken up to the end it returned.
    EXPECT_EQ(std::string(portable, length), std::string(standard, end));
  }
}

TEST(FloatText, PrintfWayNeedsRoomForTheText) {
  char out[4];
  EXPECT_EQ(kel::ShortestFloatTextByPrintf(0.5f, out, sizeof out), 3u);
  // The text needs five characters and there are four: the answer is 0, not a shortened text.
  EXPECT_EQ(kel::ShortestFloatTextByPrintf(0.123f, out, sizeof out), 0u);
}

TEST(FloatText, StrtofWayReadsAndRefusesWhatFromCharsDoes) {
  const char* texts[] = {"0", "-0", "1.5", "-2.25", "1e3", "1E-3", "1e+3", ".5", "5.", "0.1", "3.4028235e38",
                         "1.17549435e-38", "1e-45", "0.016666668", "123456789", "00012", "1e39", "-1e39", "1e-50",
                         "", "+1", " 1", "1 ", "\t1", "0x10", "0x1p3", "1p3", "abc", "1.5.2", "1e", "e5", "-", "--1",
                         "1,5", "inf", "-inf", "infinity", "nan", "1e5x"};
  for (const char* text : texts) {
    const std::string_view t(text);
    float standard = 42.0f, portable = 42.0f;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), standard);
    // from_chars succeeds on a readable beginning: for "1.5.2" it reads 1.5 and stops early. Only
    // a text used up to its end counts as accepted.
    const bool standard_ok = ec == std::errc() && end == t.data() + t.size();
    const bool portable_ok = kel::ParseFloatTextByStrtof(t, portable);
    EXPECT_EQ(portable_ok, standard_ok) << '"' << text << '"';
    if (standard_ok && portable_ok) {
      // 0 and -0 compare equal, so the sign needs its own check.
      EXPECT_EQ(std::signbit(portable), std::signbit(standard)) << text;
      // A NaN is not equal even to itself, so comparing the values would fail.
      if (!std::isnan(standard)) {
        EXPECT_EQ(portable, standard) << text;
      }
    }
    if (!portable_ok) {
      EXPECT_EQ(portable, 42.0f) << "a refused text leaves the float as it was: " << text;
    }
  }
}

}  // namespace
