// What fontconfig matched for the faces a program asks for, kept between
// runs in the user's cache directory ($XDG_CACHE_HOME/ky/fontmatch, else
// ~/.cache/ky/fontmatch).
//
// Reading fontconfig's configuration (FcInit) costs more than all the rest
// of a program's first paint, while a program asks for the same few faces at
// every start. A kept match is used only while everything its match depended
// on is unchanged: the configuration files fontconfig read and their
// directories, its font and cache directories (as fontconfig listed them when
// the match was made), the user's configuration and font places it would
// read should they appear, the matched font files, fontconfig's version and
// the environment that steers it; matches are kept per program, as
// configurations may match on its name. Anything changed, the faces are
// matched through fontconfig again and the file is made anew.
#pragma once

#include <fontconfig/fontconfig.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace win32::gdi {

// The state of a file or directory as kept and compared (modification
// time, size and inode; "-" when it is absent).
std::string pathState(const std::string& path);

// Whether kept matches are there and still valid (read and checked once per
// process).
bool keptMatchesValid();

// Forgets what was read: the next use reads the file again (one another
// run rewrote meanwhile).
void forgetKeptMatches();

// The kept match for `request` (the requested families, weight and slant),
// a pattern of the matched file and the elements of the match that cairo
// reads; nullptr when none is kept. The caller destroys it.
FcPattern* keptMatch(const std::string& request);

// Keeps `match`, fontconfig's answer for `request` (fontconfig is set up by
// then), for later runs. Failures to write are ignored: it is a cache.
void keepMatch(const std::string& request, FcPattern* match);

// What a face at one size measured for each of the 256 bytes (their
// characters, glyphs, advances and extents), kept under `key` (the face's
// file and what its glyphs depend on) beside the matches: measuring every
// byte loads every glyph, the largest cost of a font's realisation. Kept
// measures hold while the face's file and the FreeType and cairo libraries
// are unchanged. Measures are kept only while the kept matches are valid.
bool keptMeasures(const std::string& key, std::vector<int>& values);
void keepMeasures(const std::string& key, const std::string& file, const std::vector<int>& values);

// A glyph's coverage mask (`height` rows of `width` bytes, written `stride`
// bytes apart into `rows`) as a run drew it, kept under the face's measures
// key and the glyph: drawing a glyph (FreeType's hinting, cairo's glyph
// compositing) is most of a panel's first paint. Masks hold while the
// measures do; the ones a run draws are written as it ends.
bool keptMask(const std::string& key, unsigned long glyphIndex, int width, int height, uint8_t* rows,
              size_t stride);
void keepMask(const std::string& key, unsigned long glyphIndex, int width, int height, const uint8_t* rows,
              size_t stride);

}  // namespace win32::gdi
