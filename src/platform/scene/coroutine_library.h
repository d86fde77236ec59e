#pragma once
// The library half of C++20 coroutines: <coroutine>, or where the standard library is older (the
// browser build's libc++) the same types from <experimental/coroutine>, under the std names.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
