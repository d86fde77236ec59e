// The engine's asserts stop a program at the mistake and say what it probably was.

#include <gtest/gtest.h>

#include <functional>

#include "platform/log/assert.h"
#include "platform/scene/scene.h"

namespace {

// Adds nothing to Component; it serves where a test needs some component and its kind does not
// matter.
struct Loose : kel::Component {};

// The call runs in the child process of a death test, so stopping there does not end the test
// program.
struct MistakeCase {
  const char* name;
  std::function<void()> mistake;
  const char* says;  // a regular expression the message must match
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const MistakeCase& c, std::ostream* os) { *os << c.name; }

class Mistakes : public ::testing::TestWithParam<MistakeCase> {};

TEST_P(Mistakes, StopWithAMessageNamingIt) {
#if KEL_ASSERTS
  // In this style the child runs the test program afresh up to the death test instead of only
  // forking, which is sound when other threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Passes only if the child dies and its error output matches the expression; dying for another
  // reason fails the test.
  EXPECT_DEATH(GetParam().mistake(), GetParam().says);
#else
  GTEST_SKIP() << "asserts are compiled out of this build";
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Assert, Mistakes,
    ::testing::Values(
        MistakeCase{"OwnerOfALooseComponent",
                    [] {
                      // Made on the stack and never added to an object, so it has no owner.
                      Loose loose;
                      (void)loose.Owner();
                    },
                    "assertion failed: _owner\n.*Owner\\(\\) of a component that is on no object"},
        MistakeCase{"EmptyHandle",
                    [] {
                      kel::Ref<kel::SceneObject> empty;
                      (void)empty->Name();
                    },
                    "-> on an empty or stale handle"},
        MistakeCase{"StaleHandle",
                    [] {
                      kel::Scene scene;
                      kel::Ref<kel::SceneObject> kept = scene.CreateObject("o");
                      scene.Destroy(kept.Get());
                      // The frame after Destroy leaves the handle stale, which is a different
                      // state from the empty one in the case before.
                      scene.Frame(0.01f);
                      (void)(*kept).Name();
                    },
                    "\\* on an empty or stale handle"},
        MistakeCase{"ChildPastTheEnd",
                    [] {
                      // The object has no children, so index 0 is already past the end.
                      kel::Scene scene;
                      (void)scene.CreateObject("o")->Child(0);
                    },
                    "Child\\(i\\) with i past the last child"},
        MistakeCase{"ComponentPastTheEnd",
                    [] {
                      kel::Scene scene;
                      kel::SceneObject* o = scene.CreateObject("o");
                      // With one component only index 0 is valid, which makes 1 the first bad
                      // index.
                      o->AddComponent<Loose>();
                      (void)o->ComponentAt(1);
                    },
                    "ComponentAt\\(i\\) with i past the last component"},
        MistakeCase{"FrameAfterEnd",
                    [] {
                      kel::Scene scene;
                      scene.End();
                      scene.Frame(0.01f);
                    },
                    "Frame\\(\\) after End\\(\\)"},
        MistakeCase{"BeginWithAShownStaging",
                    [] {
                      kel::Scene scene;
                      // A new object starts out shown, and nothing hides it before Begin.
                      kel::SceneObject* staging = scene.CreateObject("staging");
                      scene.Begin(*staging);
                    },
                    "Begin\\(\\) with a shown staging object"},
        MistakeCase{"ParentOfAnotherScene",
                    [] {
                      // The parent lives in scene a while the child is asked of scene b.
                      kel::Scene a, b;
                      (void)b.CreateObject("o", a.CreateObject("parent"));
                    },
                    "CreateObject\\(\\) under a parent of another scene"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
