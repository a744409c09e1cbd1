// The check of a fuzz target: a broken expectation names itself and its
// line before the abort that makes it a finding (a stack through threads,
// sockets and inlined code says little).
#pragma once

#include <cstdio>
#include <cstdlib>

#define require(condition) \
  ((condition) ? void() : (std::fprintf(stderr, "failed: %s (line %d)\n", #condition, __LINE__), std::abort()))
