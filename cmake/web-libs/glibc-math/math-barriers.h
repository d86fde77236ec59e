/* Values the compiler must compute (for their exceptions, which wasm does not raise). */
#pragma once
#define math_opt_barrier(x) ({ __typeof(x) __x = (x); __asm__ volatile("" : : : "memory"); __x; })
#define math_force_eval(x) do { volatile __typeof(x) __x = (x); (void)__x; } while (0)
