#pragma once
// Programming mistakes caught at the engine's public entry points. The message names the likely
// mistake ("Owner() of a component that is on no object yet: ..."), not only the condition.
//
//   KEL_ASSERT(index < _children.size(), "Child(i) with i past ChildCount()");
//
// On in debug and test builds: a failed check prints the file, the line, the condition and the
// message to standard error and aborts. Compiled out in release builds (NDEBUG); the condition is
// then not evaluated, so it must have no side effects.

#ifndef KEL_ASSERTS
#ifdef NDEBUG
#define KEL_ASSERTS 0
#else
#define KEL_ASSERTS 1
#endif
#endif

namespace kel::detail {
/// Prints the failed check and aborts.
[[noreturn]] void AssertFailed(const char* file, int line, const char* condition, const char* message);
}  // namespace kel::detail

#if KEL_ASSERTS
#define KEL_ASSERT(condition, message)                                              \
  do {                                                                              \
    if (!(condition)) [[unlikely]]                                                  \
      ::kel::detail::AssertFailed(__FILE__, __LINE__, #condition, message);         \
  } while (false)
#else
#define KEL_ASSERT(condition, message) \
  do {                                 \
  } while (false)
#endif
