// The main of every test program: registers the program's types, then runs the tests.

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/scene/registry.h"
#include "support/test_types.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  try {
    test::RegisterProgramTypes(kel::Registry::Instance());
  } catch (const kel::RegistrationError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return RUN_ALL_TESTS();
}
