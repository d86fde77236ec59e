#pragma once
/* The public names are given in names.c. */
#define libm_alias_float(from, to)
