// The file of font matches and measures kept between runs, of arbitrary
// contents (it lives in the user's cache directory, which anyone with the
// user's rights may write): read afresh for each input, then faces in the
// styles a panel uses are realised, measured and drawn. Nothing may crash,
// and every face realised has a cell and letters with width.
//
// The file's second line names the environment, which a file only serves
// when it is the reading program's own: the input's second line is replaced
// by this program's, so that what follows it is what gets fuzzed. Likewise
// a place whose state is "=" gets its state on this machine.
#include <windows.h>

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "font.h"
#include "fontmatch.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

std::string* folder;
std::string* environmentLine;

std::string keptFile() { return *folder + "/ky/fontmatch"; }

struct Style {
  const char* face;
  int height;
  int weight;
  bool italic;
};
constexpr Style kStyles[] = {{"MS Sans Serif", -11, FW_NORMAL, false},
                             {"MS Sans Serif", -11, FW_BOLD, false},
                             {"Courier New", 16, FW_NORMAL, false},
                             {"Times New Roman", -13, FW_NORMAL, true},
                             {"", -12, FW_NORMAL, false}};

void drawEveryStyle() {
  HDC dc = CreateCompatibleDC(nullptr);
  require(dc != nullptr);
  HBITMAP bitmap = CreateBitmap(64, 24, 1, 32, nullptr);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  for (const Style& s : kStyles) {
    HFONT font = CreateFontA(s.height, 0, 0, 0, s.weight, s.italic, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, s.face);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    require(GetTextMetricsA(dc, &tm) && tm.tmHeight > 0 && tm.tmAveCharWidth > 0);
    static const char kSample[] = "Sample Wg\xE9\x80\x01";
    SIZE size{};
    require(GetTextExtentPoint32A(dc, kSample, sizeof kSample - 1, &size) && size.cx > 0);
    require(TextOutA(dc, 1, 1, kSample, sizeof kSample - 1));
    SelectObject(dc, old);
    DeleteObject(font);
  }
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

void startAfresh() {
  win32::gdi::forgetKeptMatches();
  win32::gdi::RealizedFont::forgetRealized();
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/fontmatch_fuzz.XXXXXX";
  if (!::mkdtemp(pattern)) std::abort();
  folder = new std::string(pattern);
  ::setenv("XDG_CACHE_HOME", folder->c_str(), 1);
  // Matches are kept per program: the replay reads them as the fuzzer does.
  program_invocation_short_name = const_cast<char*>("fontmatch_fuzz");
  std::atexit([] { std::filesystem::remove_all(*folder); });
  // The environment line, as the code writes it for this process.
  startAfresh();
  drawEveryStyle();
  const std::string made = readFile(keptFile());
  const size_t first = made.find('\n');
  const size_t second = first == std::string::npos ? first : made.find('\n', first + 1);
  if (second == std::string::npos) std::abort();
  environmentLine = new std::string(made.substr(first + 1, second - first - 1));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  const size_t first = text.find('\n');
  if (first != std::string::npos) {
    size_t second = text.find('\n', first + 1);
    if (second == std::string::npos) second = text.size();
    text.replace(first + 1, second - first - 1, *environmentLine);
  }
  for (size_t at = text.find("\npath\t=\t"); at != std::string::npos; at = text.find("\npath\t=\t", at + 1)) {
    const size_t start = at + 8, end = std::min(text.find('\n', start), text.size());
    text.replace(at + 6, 1, win32::gdi::pathState(text.substr(start, end - start)));
  }
  {
    std::ofstream out(keptFile(), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    require(out.good());
  }
  startAfresh();
  drawEveryStyle();
  return 0;
}
