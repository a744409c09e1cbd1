// Font matches kept between runs: each run is a child process of its own
// with a private home, as the kept file is read once per process.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "canvas.h"
#include "fontmatch.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
  bool keptValid = false;  // what the run found at its start
  std::string ink;         // the sample text as drawn, row by row
  std::string face;        // the face the font realised to
};

// A run of a program in `home`: text drawn in the faces and styles a panel
// uses. A run that `ends` as a program does (exit, not _exit) writes what
// it keeps at its end too.
RunResult runIn(const fs::path& home, bool ends = false) {
  const fs::path result = home / "result";
  fs::remove(result);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("HOME", home.c_str(), 1);
    for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) ::unsetenv(name);
    const bool kept = win32::gdi::keptMatchesValid();
    std::string ink;
    std::string face;
    struct Face {
      const char* name;
      int weight;
      bool italic;
    } faces[] = {{"MS Sans Serif", FW_NORMAL, false}, {"MS Sans Serif", FW_BOLD, false}, {"Arial", FW_NORMAL, true},
                 {"Times New Roman", FW_BOLD, true},  {"Courier New", FW_NORMAL, false}};
    for (const Face& k : faces) {
      const char* name = k.name;
      Canvas c(120, 24);
      HFONT f = CreateFontA(-16, 0, 0, 0, k.weight, k.italic, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, name);
      SelectObject(c.dc(), f);
      TextOutA(c.dc(), 2, 2, "Sample Wg", 9);
      for (int y = 0; y < 24; ++y) ink += c.row(y, 0, 120) + "\n";
      HFONT bare = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "");
      SelectObject(c.dc(), bare);
      char text[LF_FACESIZE] = {};
      GetTextFaceA(c.dc(), sizeof text, text);
      face += std::string(text) + ";";
      SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
      DeleteObject(f);
      DeleteObject(bare);
    }
    std::ofstream(result) << kept << "\n" << face << "\n" << ink;
    if (ends) std::exit(0);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  RunResult run;
  std::ifstream in(result);
  std::string line;
  if (!std::getline(in, line)) {
    ADD_FAILURE() << "the run gave no result";
    return run;
  }
  run.keptValid = line == "1";
  std::getline(in, run.face);
  std::stringstream rest;
  rest << in.rdbuf();
  run.ink = rest.str();
  return run;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The kept file with the first match's face file replaced by `file`.
std::string matchNaming(std::string text, const std::string& file) {
  size_t at = text.find("\nmatch\t");
  for (int field = 0; field < 3; ++field) at = text.find('\t', at + 1);
  text.replace(at + 1, text.find('\t', at + 1) - at - 1, file);
  return text;
}

class FontMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() / ("ky_fontmatch_" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_);
  }
  void TearDown() override { fs::remove_all(home_); }
  fs::path kept() const { return home_ / ".cache/ky/fontmatch"; }
  fs::path home_;
};

TEST_F(FontMatch, AMatchKeptByOneRunServesTheNextWithTheSameText) {
  const RunResult first = runIn(home_);
  EXPECT_FALSE(first.keptValid);
  ASSERT_TRUE(fs::exists(kept()));
  const std::string file = readFile(kept());
  EXPECT_NE(file.find("match\tgdi32_fontmatch_test/DejaVu Sans,/400/"), std::string::npos) << file;
  EXPECT_NE(file.find("match\tgdi32_fontmatch_test/DejaVu Sans Mono,/400/"), std::string::npos) << file;
  EXPECT_EQ(file.substr(file.size() - 4), "end\n");

  const RunResult second = runIn(home_);
  EXPECT_TRUE(second.keptValid);
  EXPECT_EQ(second.ink, first.ink);
  EXPECT_EQ(second.face, first.face);
  EXPECT_EQ(readFile(kept()), file);  // nothing new to keep
}

// The kept match is what the next run uses: a match changed in the file
// shows, until a place the match depended on changes.
TEST_F(FontMatch, AChangedPlaceMakesTheKeptMatchesStale) {
  struct Change {
    const char* what;
    void (*make)(const fs::path& home);
  } changes[] = {
      {"a user font directory appears", [](const fs::path& home) { fs::create_directories(home / ".fonts"); }},
      {"a user configuration appears",
       [](const fs::path& home) {
         fs::create_directories(home / ".config/fontconfig");
         std::ofstream(home / ".config/fontconfig/fonts.conf") << "<fontconfig/>\n";
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    fs::remove_all(home_);
    fs::create_directories(home_);
    const RunResult first = runIn(home_);
    std::string file = readFile(kept());
    const std::string sans = "/DejaVuSans.ttf\t";
    const size_t at = file.find(sans, file.find("match\t"));
    ASSERT_NE(at, std::string::npos) << file;
    file.replace(at, sans.size(), "/DejaVuSerif.ttf\t");
    // The face file a match names is one of the places checked.
    const size_t folder = file.rfind('\t', at) + 1;
    const std::string serif = file.substr(folder, at - folder) + "/DejaVuSerif.ttf";
    file.insert(file.find("\npath\t") + 1, "path\t" + win32::gdi::pathState(serif) + "\t" + serif + "\n");
    std::ofstream(kept(), std::ios::trunc) << file;
    const RunResult altered = runIn(home_);
    EXPECT_TRUE(altered.keptValid);
    EXPECT_NE(altered.ink, first.ink);  // the serif file drew the text

    change.make(home_);
    const RunResult after = runIn(home_);
    EXPECT_FALSE(after.keptValid);
    EXPECT_EQ(after.ink, first.ink);
    EXPECT_EQ(readFile(kept()).find("DejaVuSerif.ttf"), std::string::npos);
    EXPECT_TRUE(runIn(home_).keptValid);  // kept anew for the changed places
  }
}

// A face's measures are kept too: the next run takes its advances from the
// file, not from the glyphs.
TEST_F(FontMatch, KeptMeasuresServeTheNextRun) {
  const RunResult first = runIn(home_);
  std::string file = readFile(kept());
  const size_t line = file.find("measures\t/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf|");
  ASSERT_NE(line, std::string::npos) << file;
  // The byte 'S' (0x53): its third value is its advance.
  size_t at = file.find('\t', file.find('\t', line) + 1) + 1;
  for (int skip = 0; skip < 0x53 * 7 + 2; ++skip) at = file.find(' ', at) + 1;
  const size_t end = file.find(' ', at);
  const int advance = std::stoi(file.substr(at, end - at));
  EXPECT_GT(advance, 5);
  file.replace(at, end - at, std::to_string(advance + 7));
  std::ofstream(kept(), std::ios::trunc) << file;
  const RunResult widened = runIn(home_);
  EXPECT_TRUE(widened.keptValid);
  EXPECT_NE(widened.ink, first.ink);  // the rest of "Sample" moved right
  const size_t lastFace = first.ink.size() / 5 * 4;  // the mono face's text, last of five
  EXPECT_EQ(widened.ink.substr(lastFace), first.ink.substr(lastFace));
}

// Measures no glyph can have (a damaged or hostile file) are not drawn
// with: the face is measured anew and draws as it did.
TEST_F(FontMatch, KeptMeasuresNoGlyphCanHaveAreMeasuredAnew) {
  const RunResult first = runIn(home_);
  const std::string good = readFile(kept());
  const size_t line = good.find("measures\t/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf|");
  ASSERT_NE(line, std::string::npos) << good;
  // The byte 'S' (0x53): value 0 is its character, 5 and 6 its mask's size.
  struct Case {
    int value;
    const char* text;
  } cases[] = {{5, "-3"}, {6, "2000000000"}, {5, "1000000"}, {0, "70000"}, {3, "-900000"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.value) + " = " + k.text);
    std::string file = good;
    size_t at = file.find('\t', file.find('\t', line) + 1) + 1;
    for (int skip = 0; skip < 0x53 * 7 + k.value; ++skip) at = file.find(' ', at) + 1;
    file.replace(at, file.find(' ', at) - at, k.text);
    std::ofstream(kept(), std::ios::trunc) << file;
    const RunResult run = runIn(home_);
    EXPECT_TRUE(run.keptValid);
    EXPECT_EQ(run.ink, first.ink);
  }
}

// The glyphs a run drew are kept as it ends, and the next run draws its
// text from them, pixel for pixel as the first; a kept mask that is damaged
// is drawn anew.
TEST_F(FontMatch, GlyphsDrawnByARunServeTheNextRun) {
  const RunResult first = runIn(home_, true);
  const std::string good = readFile(kept());
  const size_t line = good.find("\nmask\t/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf|");
  ASSERT_NE(line, std::string::npos) << good;
  const RunResult second = runIn(home_, true);
  EXPECT_TRUE(second.keptValid);
  EXPECT_EQ(second.ink, first.ink);
  EXPECT_EQ(readFile(kept()), good);  // nothing new drawn, nothing written

  const size_t bytes = good.rfind('\t', good.find('\n', line + 1)) + 1;
  const size_t length = good.find('\n', bytes) - bytes;
  ASSERT_GT(length, 2u);
  struct Case {
    const char* what;
    std::string mask;
    bool drawsAlike;
  } cases[] = {
      {"every pixel inked", std::string(length, 'f'), false},  // the kept mask is what is drawn
      {"a byte short", good.substr(bytes, length - 2), true},
      {"not hexadecimal", "zz" + good.substr(bytes + 2, length - 2), true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::string file = good;
    file.replace(bytes, length, k.mask);
    std::ofstream(kept(), std::ios::trunc) << file;
    const RunResult run = runIn(home_);
    EXPECT_TRUE(run.keptValid);
    EXPECT_EQ(run.ink == first.ink, k.drawsAlike);
  }
}

TEST_F(FontMatch, ADamagedFileIsNotUsedAndIsMadeAnew) {
  const RunResult first = runIn(home_);
  const std::string good = readFile(kept());
  const std::string damaged[] = {
      good.substr(0, good.size() - 4),                 // cut before its end
      good.substr(0, good.find('\n') + 1) + "junk\n",  // a line of no kind
      "",                                              // empty
      std::string("ky-fontmatch 1\nenv\tversion=0\nend\n"),  // another environment
      matchNaming(good, "/"),                          // a face's file that is not checked
  };
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text.substr(0, 40));
    std::ofstream(kept(), std::ios::trunc) << text;
    const RunResult run = runIn(home_);
    EXPECT_FALSE(run.keptValid);
    EXPECT_EQ(run.ink, first.ink);
    EXPECT_EQ(readFile(kept()), good);
  }
}

}  // namespace
