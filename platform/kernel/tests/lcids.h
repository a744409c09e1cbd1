// The locale identifiers the locale tests use.
#pragma once

#include <windows.h>

inline constexpr LCID kUS = 0x0409, kGB = 0x0809, kDE = 0x0407, kFR = 0x040C, kJP = 0x0411;
