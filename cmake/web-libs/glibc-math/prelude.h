/* Forced ahead of every glibc source compiled here: the few words of glibc's own build that the
   single-precision functions use, with their meaning on wasm (no floating-point exceptions). */
#pragma once
#include <errno.h>
#include <stdint.h>

#define attribute_hidden
#define __glibc_likely(cond) __builtin_expect((cond), 1)
#define __glibc_unlikely(cond) __builtin_expect((cond), 0)
#define __set_errno(e) (errno = (e))
#define HIGH_ORDER_BIT_IS_SET_FOR_SNAN 0

float __atanf(float);
float __kernel_tanf(float, float, int);
