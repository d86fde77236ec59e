// The main of every test program: registers the program's types, then runs the tests.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/scene/registry.h"
#include "support/test_types.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Every run of the game a test makes, here or in a child process, caches in the build tree.
  setenv("XDG_CACHE_HOME", KELDRON_TEST_CACHE_DIR, 1);
  try {
    test::RegisterProgramTypes(kel::Registry::Instance());
  } catch (const kel::RegistrationError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return RUN_ALL_TESTS();
}
