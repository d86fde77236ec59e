#pragma once
// The display every window test draws on: a virtual one (Xvfb) that the program starts for
// itself, or the display $DISPLAY names when the program is run by hand at a desktop. When no
// display can be had, every window test fails with one message saying why; none passes unseen.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>

namespace test {

/// Readies the display before the first window test and ends the virtual one after the last.
/// A virtual display is started when KELDRON_VIRTUAL_DISPLAY is 1 (CTest sets it, so the
/// tests never take over a desktop) or when $DISPLAY is empty.
class VirtualDisplay : public ::testing::Environment {
 public:
  /// Starts the virtual display when one is wanted, then fails unless a window can be opened.
  void SetUp() override;
  /// Ends the virtual display, if it started one.
  void TearDown() override;

  /// Empty when windows can be opened and, with `drive`, driven with xdotool; else why not.
  static std::string Problem(bool drive = false);

 private:
  void Start();

  pid_t _server = -1;
  std::string _log;  // Xvfb's own output
};

}  // namespace test

/// Fails the test, saying why, unless windows can be opened and, with `drive`, driven.
#define KEL_REQUIRE_DISPLAY(drive)                                              \
  do {                                                                           \
    const std::string display_problem = ::test::VirtualDisplay::Problem(drive); \
    ASSERT_TRUE(display_problem.empty()) << display_problem;                    \
  } while (0)
