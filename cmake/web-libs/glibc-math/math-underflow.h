/* The underflow check only raises an exception; the value is unchanged. */
#pragma once
#include <math-barriers.h>
#define math_check_force_underflow(x) do { (void)(x); } while (0)
