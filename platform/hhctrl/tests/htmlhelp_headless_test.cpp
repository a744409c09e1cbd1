// HTML Help headless: every request is checked and recorded, and nothing
// is shown or written; what cannot be opened is announced, with no box.
#include "chmfixture.h"

#include <htmlhelp.h>
#include <internal/kernel/scratchdir.h>
#include <internal/user/userscript.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

using HtmlHelpEntry = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);

TEST(HtmlHelpHeadless, RecordsAndShowsNothing) {
  setenv("KY_DISPLAY", "headless", 1);
  // Gone with the test, whatever it stops at.
  const kytest::ScratchDir scratch;
  const fs::path& dir = scratch.path();
  setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  auto pages = std::vector<chmtest::Page>{chmtest::systemPage("intro.htm"), {"/intro.htm", "<html>intro</html>"}};
  std::ofstream((dir / "help.chm"), std::ios::binary) << chmtest::chmImage(pages);
  HMODULE viewer = LoadLibraryA(KY_BIN_DIR "/hhctrl.ocx");
  ASSERT_TRUE(viewer);
  auto htmlHelp =
      reinterpret_cast<HtmlHelpEntry>(reinterpret_cast<void (*)()>(GetProcAddress(viewer, MAKEINTRESOURCEA(14))));
  ASSERT_TRUE(htmlHelp);
  win32::script::clearHelpLog();
  win32::script::clearMessageBoxLog();
  const struct Case {
    const char* what;
    std::string named;
    UINT command;
  } cases[] = {
      {"a topic that is there", (dir / "help.chm").string() + "::/intro.htm", HH_DISPLAY_TOPIC},
      {"a topic that is not", (dir / "help.chm").string() + "::/none.htm", HH_DISPLAY_TOPIC},
      {"a missing file", (dir / "none.chm").string(), HH_DISPLAY_TOC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(htmlHelp(nullptr, c.named.c_str(), c.command, 0), nullptr);
  }
  const auto requests = win32::script::helpLog();
  ASSERT_EQ(requests.size(), std::size(cases));
  for (size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].file, cases[i].named);
    EXPECT_EQ(requests[i].command, cases[i].command);
    EXPECT_TRUE(requests[i].html);
  }
  EXPECT_TRUE(win32::script::messageBoxLog().empty());
  // No pages written (the cache also keeps the layer's own records, such as
  // the libraries whose checksum passed).
  EXPECT_FALSE(fs::exists(dir / "cache" / "ky-help"));
  // Commands of a viewer that is not open answer nothing.
  EXPECT_EQ(htmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0), nullptr);
  EXPECT_EQ(win32::script::helpLog().size(), std::size(cases));
  FreeLibrary(viewer);
}

}  // namespace
