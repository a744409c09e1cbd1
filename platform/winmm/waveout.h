// The wave output device of the sound functions (waveout.cpp): ALSA.
#pragma once

#include <mmsystem.h>
#include <windows.h>

#include <vector>

namespace win32::sound {

// The little-endian numbers of a RIFF image.
inline DWORD littleDword(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }
inline WORD littleWord(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

// Plays a RIFF WAVE image (PCM) as PlaySound's SND_ASYNC, SND_LOOP and
// SND_NOSTOP ask, stopping the sound playing before. False, with the last
// error set, when there is no output device (ERROR_NOT_READY) or the sound
// is no PCM it can play (ERROR_BAD_FORMAT).
bool playWave(std::vector<BYTE> image, DWORD flags);
// Stops the sound playing, if any.
void stopWave();

}  // namespace win32::sound
