/* The C library's names for glibc's single-precision functions, so the browser build computes
   the same floats as the native build on glibc (musl's versions of these differ in the last bit
   for some arguments). Linked ahead of the C library. */
#include <math.h>

float __sinf(float);
float __cosf(float);
void __sincosf(float, float*, float*);
float __tanf(float);
float __atanf(float);
float __ieee754_acosf(float);
float __ieee754_asinf(float);
float __ieee754_atan2f(float, float);

float __math_invalidf(float x) {
  float y = (x - x) / (x - x);
  return isnan(x) ? y : y;
}

float sinf(float x) { return __sinf(x); }
float cosf(float x) { return __cosf(x); }
void sincosf(float x, float* s, float* c) { __sincosf(x, s, c); }
float tanf(float x) { return __tanf(x); }
float atanf(float x) { return __atanf(x); }
float acosf(float x) { return __ieee754_acosf(x); }
float asinf(float x) { return __ieee754_asinf(x); }
float atan2f(float y, float x) { return __ieee754_atan2f(y, x); }
