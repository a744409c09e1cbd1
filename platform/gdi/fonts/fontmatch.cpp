// Font matches kept between runs (see fontmatch.h).
//
// The file is text: a first line naming the format, the environment line,
// one "path" line per file or directory checked (its state: modification
// time, size and inode, or "-" when absent), one "match" line per request,
// one "measures" line per face and size, and a last "end" line (a file without it was cut short and is not used). Fields
// are separated by tabs; requests and paths holding tabs or line breaks are
// not kept.
#include "fontmatch.h"

#include <internal/kernel/regularfile.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <sstream>
#include <vector>

namespace win32::gdi {
namespace {

constexpr const char* kFormat = "ky-fontmatch 1";
constexpr size_t kMostMatches = 256;  // a program asks for a handful
// Glyph masks kept: the few faces and sizes of a program's panels hold a
// few hundred characters. Every start reads the whole file, so it stays
// small: at most this many masks, of text sizes only.
constexpr size_t kMostMasks = 1024;
constexpr int kLargestKeptMask = 64;  // rows and columns: larger glyphs are drawn each run

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool plainField(const std::string& text) { return text.find_first_of("\t\r\n") == std::string::npos; }

}  // namespace

// The state of a file or directory as the check compares it.
std::string pathState(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "-";
  return std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
         std::to_string(st.st_size) + " " + std::to_string(st.st_ino);
}

namespace {

// The environment that steers fontconfig's set-up and matching, and its
// version; empty when it cannot be written on a line.
std::string environmentLine() {
  std::string line = "env\tversion=" + std::to_string(FcGetVersion());
  for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "LC_ALL", "LC_CTYPE",
                           "LANG", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    const std::string value = environmentValue(name);
    if (!plainField(value)) return {};
    line += '\t';
    line += name;
    line += '=';
    line += value;
  }
  return line;
}

std::string cacheFile() {
  std::string base = environmentValue("XDG_CACHE_HOME");
  if (base.empty()) {
    const std::string home = environmentValue("HOME");
    if (home.empty()) return {};
    base = home + "/.cache";
  }
  return base + "/ky/fontmatch";
}

// The user's configuration and font places fontconfig reads when present:
// checked absent too, so that one appearing makes the matches stale.
std::vector<std::string> userPlaces() {
  std::vector<std::string> places;
  const std::string home = environmentValue("HOME");
  std::string config = environmentValue("XDG_CONFIG_HOME");
  std::string data = environmentValue("XDG_DATA_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  if (data.empty() && !home.empty()) data = home + "/.local/share";
  if (!config.empty()) {
    places.push_back(config + "/fontconfig");
    places.push_back(config + "/fontconfig/fonts.conf");
    places.push_back(config + "/fontconfig/conf.d");
  }
  if (!data.empty()) places.push_back(data + "/fonts");
  if (!home.empty()) {
    places.push_back(home + "/.fonts.conf");
    places.push_back(home + "/.fonts.conf.d");
    places.push_back(home + "/.fonts");
  }
  return places;
}

std::string directoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

struct KeptMatch {
  std::string family;
  std::string file;
  int index = 0;
  int embolden = -1;  // -1: not in the match
  int vertical = -1;
  std::string variations;
};

struct KeptMatches {
  std::mutex mutex;
  bool read = false;
  bool valid = false;  // the checked places and the environment are as kept
  std::string program;
  std::string environment;
  std::vector<std::pair<std::string, std::string>> places;  // path, state
  std::map<std::string, KeptMatch> matches;                 // program-qualified request
  std::map<std::string, std::vector<int>> measures;         // face and size
  // Glyph masks by face and size, glyph index and size ("key\tindex w h"),
  // as hexadecimal bytes row by row.
  std::map<std::string, std::string> masks;
  bool masksPending = false;  // masks drawn by this run and not yet written
  bool refused = false;       // the file's place holds no regular file: nothing is written there

  void readFile();
  void startAfresh();
  void addPlace(const std::string& path);
  void write();
};

KeptMatches& kept() {
  static auto* matches = new KeptMatches;  // lives to the end: fonts are realised until then
  return *matches;
}

// The fields of a line, viewed in place (the file is read at every start,
// and its measures and masks are long).
std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t at = 0;
  for (;;) {
    const size_t tab = line.find('\t', at);
    fields.push_back(line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
    if (tab == std::string_view::npos) break;
    at = tab + 1;
  }
  return fields;
}

// The whole file, or false. Read with plain system calls: this runs at
// every start, before anything else of the process needs the C++ streams
// and the locale they set up. The bytes go straight into the string, sized
// from the file (it grows if the file grew meanwhile): a staging buffer on
// the stack would cost fresh stack pages at every start.
// Something other than a regular file in the file's place is said and
// left alone (`refused`).
bool readWhole(const std::string& path, std::string& bytes, bool& refused) {
  const win32::RegularFile file = win32::openRegularFile(path, O_RDONLY);
  refused = file.notRegular;
  if (refused) win32::sayCacheIgnored(path);
  if (file.error) return false;
  bytes.resize(file.status.st_size > 0 ? static_cast<size_t>(file.status.st_size) + 1 : 4096);
  size_t used = 0;
  ssize_t got = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    got = ::read(file.fd.get(), bytes.data() + used, bytes.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    used += static_cast<size_t>(got);
  }
  bytes.resize(used);
  return got == 0;
}

// The next line of `text` from `at` (without its '\n'), as getline reads it.
bool nextLine(std::string_view text, size_t& at, std::string_view& line) {
  if (at >= text.size()) return false;
  const size_t end = std::min(text.find('\n', at), text.size());
  line = text.substr(at, end - at);
  at = end + 1;
  return true;
}

// Numbers separated by blanks; false when anything else is there.
bool readNumbers(std::string_view text, std::vector<int>& values) {
  const char* p = text.data();
  const char* end = p + text.size();
  for (;;) {
    // The blanks of the C locale, whatever locale the program set.
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    if (p == end) return true;
    if (*p == '+') ++p;  // as a stream reads it
    int v = 0;
    const auto [next, error] = std::from_chars(p, end, v);
    if (error != std::errc()) return false;
    values.push_back(v);
    p = next;
  }
}

void KeptMatches::readFile() {
  read = true;
  program = program_invocation_short_name ? program_invocation_short_name : "";
  environment = environmentLine();
  const std::string path = cacheFile();
  if (environment.empty() || path.empty() || !plainField(program)) return;
  std::string text;
  if (!readWhole(path, text, refused)) return;
  size_t at = 0;
  std::string_view line;
  if (!nextLine(text, at, line) || line != kFormat) return;
  if (!nextLine(text, at, line) || line != environment) return;
  std::vector<std::pair<std::string, std::string>> readPlaces;
  std::map<std::string, KeptMatch> readMatches;
  std::map<std::string, std::vector<int>> readMeasures;
  std::map<std::string, std::string> readMasks;
  bool ended = false;
  while (nextLine(text, at, line)) {
    if (line == "end") {
      ended = true;
      break;
    }
    const std::vector<std::string_view> f = split(line);
    if (f.size() == 3 && f[0] == "path") {
      const std::string place(f[2]);
      if (pathState(place) != f[1]) return;  // changed since: every match is stale
      readPlaces.emplace_back(place, f[1]);
    } else if (f.size() == 8 && f[0] == "match") {
      KeptMatch m;
      m.family = f[2];
      m.file = f[3];
      m.index = std::atoi(std::string(f[4]).c_str());
      m.embolden = std::atoi(std::string(f[5]).c_str());
      m.vertical = std::atoi(std::string(f[6]).c_str());
      m.variations = f[7];
      readMatches[std::string(f[1])] = std::move(m);
    } else if (f.size() == 3 && f[0] == "measures") {
      std::vector<int> values;
      values.reserve(256 * 7);
      if (!readNumbers(f[2], values)) return;
      readMeasures[std::string(f[1])] = std::move(values);
    } else if (f.size() == 4 && f[0] == "mask") {
      std::string key(f[1]);
      key += '\t';
      key += f[2];
      readMasks[std::move(key)] = f[3];  // checked when used
    } else {
      return;
    }
  }
  if (!ended || readPlaces.empty()) return;
  // A face's file is one of the places checked (the file was written so):
  // a match or measures naming any other file could be stale unnoticed.
  const auto checked = [&readPlaces](const std::string& file) {
    for (const auto& place : readPlaces)
      if (place.first == file) return true;
    return false;
  };
  for (const auto& [request, m] : readMatches)
    if (!checked(m.file)) return;
  for (const auto& [key, values] : readMeasures)
    if (!checked(key.substr(0, key.find('|')))) return;
  for (const auto& [key, bytes] : readMasks)
    if (!checked(key.substr(0, key.find('|')))) return;
  places = std::move(readPlaces);
  matches = std::move(readMatches);
  measures = std::move(readMeasures);
  masks = std::move(readMasks);
  valid = true;
}

void KeptMatches::addPlace(const std::string& path) {
  if (path.empty() || !plainField(path)) return;
  for (const auto& place : places)
    if (place.first == path) return;
  places.emplace_back(path, pathState(path));
}

// The file of the shared library that holds `symbol`, or "".
std::string libraryHolding(const char* symbol) {
  void* address = ::dlsym(RTLD_DEFAULT, symbol);
  Dl_info info{};
  if (!address || !::dladdr(address, &info) || !info.dli_fname) return {};
  return info.dli_fname;
}

// The places of fontconfig's present set-up, read after it is made, and the
// libraries that measure glyphs.
void KeptMatches::startAfresh() {
  places.clear();
  matches.clear();
  measures.clear();
  masks.clear();
  masksPending = false;
  addPlace(libraryHolding("FT_Load_Glyph"));
  addPlace(libraryHolding("cairo_scaled_font_glyph_extents"));
  // This library sets the options glyphs are drawn and measured with.
  addPlace(libraryHolding("CreateFontIndirectA"));
  auto addList = [this](FcStrList* list, bool withDirectory) {
    if (!list) return;
    while (FcChar8* entry = FcStrListNext(list)) {
      const std::string path = reinterpret_cast<const char*>(entry);
      addPlace(path);
      if (withDirectory) addPlace(directoryOf(path));
    }
    FcStrListDone(list);
  };
  addList(FcConfigGetConfigFiles(nullptr), true);
  // Font folders, not fontconfig's cache folders: a cache folder changes
  // whenever any program's fontconfig writes a cache in it (as root, the
  // system's, for every folder it scans, a new ~/.fonts of another home
  // among them), which changes no match of this user's.
  addList(FcConfigGetFontDirs(nullptr), false);
  for (const std::string& place : userPlaces()) addPlace(place);
  valid = true;
}

void KeptMatches::write() {
  masksPending = false;
  const std::string path = cacheFile();
  if (path.empty() || refused) return;
  std::ostringstream out;
  out << kFormat << '\n' << environment << '\n';
  for (const auto& [place, state] : places) out << "path\t" << state << '\t' << place << '\n';
  for (const auto& [request, m] : matches) {
    out << "match\t" << request << '\t' << m.family << '\t' << m.file << '\t' << m.index << '\t' << m.embolden << '\t'
        << m.vertical << '\t' << m.variations << '\n';
  }
  for (const auto& [key, values] : measures) {
    out << "measures\t" << key << '\t';
    for (size_t i = 0; i < values.size(); ++i) out << (i ? " " : "") << values[i];
    out << '\n';
  }
  for (const auto& [key, bytes] : masks) out << "mask\t" << key << '\t' << bytes << '\n';
  out << "end\n";
  // Made beside and renamed over: a reader sees the old file or the new one.
  const std::string directory = directoryOf(path);
  if (::mkdir(directoryOf(directory).c_str(), 0700) != 0 && errno != EEXIST) return;
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return;
  const std::string temporary = path + "." + std::to_string(::getpid());
  const std::string bytes = out.str();
  win32::RegularFile file = win32::openRegularFile(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW);
  if (file.error) return;
  if (!win32::writeAll(file.fd.get(), bytes.data(), bytes.size()) || file.fd.close() != 0 ||
      ::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
  }
}

std::string programRequest(const KeptMatches& k, const std::string& request) { return k.program + "/" + request; }

}  // namespace

void forgetKeptMatches() {
  KeptMatches& k = kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  k.read = false;
  k.valid = false;
  k.refused = false;
  k.places.clear();
  k.matches.clear();
  k.measures.clear();
  k.masks.clear();
  k.masksPending = false;
}

bool keptMatchesValid() {
  KeptMatches& k = kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  if (!k.read) k.readFile();
  return k.valid && !k.matches.empty();
}

FcPattern* keptMatch(const std::string& request) {
  KeptMatches& k = kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  if (!k.read) k.readFile();
  if (!k.valid) return nullptr;
  auto it = k.matches.find(programRequest(k, request));
  if (it == k.matches.end()) return nullptr;
  const KeptMatch& m = it->second;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(m.family.c_str()));
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(m.file.c_str()));
  FcPatternAddInteger(pattern, FC_INDEX, m.index);
  if (m.embolden >= 0) FcPatternAddBool(pattern, FC_EMBOLDEN, m.embolden ? FcTrue : FcFalse);
  if (m.vertical >= 0) FcPatternAddBool(pattern, FC_VERTICAL_LAYOUT, m.vertical ? FcTrue : FcFalse);
  if (!m.variations.empty()) {
    FcPatternAddString(pattern, FC_FONT_VARIATIONS, reinterpret_cast<const FcChar8*>(m.variations.c_str()));
  }
  return pattern;
}

void keepMatch(const std::string& request, FcPattern* match) {
  KeptMatch m;
  FcChar8* text = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &text) != FcResultMatch) return;
  m.family = reinterpret_cast<const char*>(text);
  if (FcPatternGetString(match, FC_FILE, 0, &text) != FcResultMatch) return;
  m.file = reinterpret_cast<const char*>(text);
  if (FcPatternGetInteger(match, FC_INDEX, 0, &m.index) != FcResultMatch) m.index = 0;
  FcBool flag = FcFalse;
  if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &flag) == FcResultMatch) m.embolden = flag ? 1 : 0;
  if (FcPatternGetBool(match, FC_VERTICAL_LAYOUT, 0, &flag) == FcResultMatch) m.vertical = flag ? 1 : 0;
  if (FcPatternGetString(match, FC_FONT_VARIATIONS, 0, &text) == FcResultMatch) {
    m.variations = reinterpret_cast<const char*>(text);
  }
  if (m.file.empty() || m.file[0] != '/') return;  // only a face read from a file is kept
  for (const std::string* field : std::initializer_list<const std::string*>{&request, &m.family, &m.file, &m.variations})
    if (!plainField(*field)) return;

  KeptMatches& k = kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  if (!k.read) k.readFile();
  if (k.environment.empty() || !plainField(k.program)) return;
  if (!k.valid) k.startAfresh();
  const std::string key = programRequest(k, request);
  if (k.matches.size() >= kMostMatches && !k.matches.count(key)) return;
  k.addPlace(m.file);
  k.matches[key] = std::move(m);
  k.write();
}

bool keptMeasures(const std::string& key, std::vector<int>& values) {
  KeptMatches& k = kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  if (!k.read) k.readFile();
  if (!k.valid) return false;
  auto it = k.measures.find(key);
  if (it == k.measures.end()) return false;
  values = it->second;
  return true;
}

void keepMeasures(const std::string& key, const std::string& file, const std::vector<int>& values) {
  if (!plainField(key) || file.empty() || file[0] != '/' || !plainField(file)) return;
  KeptMatches& k = kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  if (!k.read) k.readFile();
  if (!k.valid) return;
  if (k.measures.size() >= kMostMatches && !k.measures.count(key)) return;
  k.addPlace(file);
  k.measures[key] = values;
  k.write();
}

namespace {

std::string maskKey(const std::string& key, unsigned long glyphIndex, int width, int height) {
  return key + '\t' + std::to_string(glyphIndex) + ' ' + std::to_string(width) + ' ' + std::to_string(height);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The masks this run drew are written once, as it ends: a run draws its
// characters one by one, and the file is written whole.
void writeDrawnMasks() {
  KeptMatches& k = kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  if (k.masksPending && k.valid) k.write();
}

}  // namespace

bool keptMask(const std::string& key, unsigned long glyphIndex, int width, int height, uint8_t* rows,
              size_t stride) {
  if (key.empty() || width <= 0 || height <= 0 || width > kLargestKeptMask || height > kLargestKeptMask) return false;
  KeptMatches& k = kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  if (!k.read) k.readFile();
  if (!k.valid) return false;
  auto it = k.masks.find(maskKey(key, glyphIndex, width, height));
  if (it == k.masks.end()) return false;
  // The file is the user's to damage: a mask of another length or with
  // other characters is drawn anew.
  const std::string& hex = it->second;
  if (hex.size() != size_t(width) * size_t(height) * 2) return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = hexDigit(hex[i]), low = hexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    const size_t at = i / 2;
    rows[(at / width) * stride + at % width] = static_cast<uint8_t>(high * 16 + low);
  }
  return true;
}

void keepMask(const std::string& key, unsigned long glyphIndex, int width, int height, const uint8_t* rows,
              size_t stride) {
  if (!plainField(key) || width <= 0 || height <= 0 || width > kLargestKeptMask || height > kLargestKeptMask) return;
  KeptMatches& k = kept();
  std::lock_guard<std::mutex> lock(k.mutex);
  if (!k.read) k.readFile();
  // Kept beside the face's measures, whose file the kept places check.
  if (!k.valid || !k.measures.count(key) || k.masks.size() >= kMostMasks) return;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(size_t(width) * size_t(height) * 2);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t v = rows[size_t(y) * stride + x];
      hex += kHex[v >> 4];
      hex += kHex[v & 15];
    }
  }
  k.masks[maskKey(key, glyphIndex, width, height)] = std::move(hex);
  if (!k.masksPending) {
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(writeDrawnMasks); });
  }
  k.masksPending = true;
}

}  // namespace win32::gdi
