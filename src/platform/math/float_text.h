#pragma once
// Floats as decimal text and back, exactly. std::to_chars and std::from_chars where the standard
// library has them for floats; elsewhere (the browser build's older libc++) the C library's
// printing and reading, chosen so that the text's value and the float read are theirs.

#include <cstddef>
#include <string_view>

namespace kel {

/// Writes the shortest decimal that reads back as exactly `f` into `out` (no terminating zero);
/// returns its length, or 0 when `size` is too small (32 always suffices).
size_t ShortestFloatText(float f, char* out, size_t size);

/// Reads all of `text` as a decimal float, as std::from_chars does (no leading space or '+', no
/// hexadecimal); false, with `out` untouched, when it is not one or does not fit a float.
bool ParseFloatText(std::string_view text, float& out);

/// The ways of the two above that use only the C library's printf and strtof (what a standard
/// library without float to_chars and from_chars gets), built everywhere so tests can hold them
/// to the standard ones: the same value of the text (its digits may be written differently, as
/// "1e+10" for "1e10"), the same floats read and the same texts refused.
size_t ShortestFloatTextByPrintf(float f, char* out, size_t size);
bool ParseFloatTextByStrtof(std::string_view text, float& out);

}  // namespace kel
