// HTML Help on a display (the test's own Xvfb): a compiled help file's
// pages are written out to the user's cache and the topic asked for
// (named after "::", given, the default one, or a help context's) is
// opened with the configured "open" program; a file, topic or context that
// cannot be had is said in a box and nothing is opened; a page whose name
// would leave the cache is never written nor opened.
#include "chmfixture.h"

#include <htmlhelp.h>
#include <internal/user/userscript.h>
#include <internal/user/xserver.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

kytest::XServer server;

using HtmlHelpEntry = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class HtmlHelpOnDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.running()) << server.error();
    dir_ = fs::temp_directory_path() / ("ky_htmlhelp_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "cache" / "ky-help");
    setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);
    // The "open" program notes the file it was given.
    const fs::path opener = dir_ / "open.sh";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (dir_ / "opened.txt").string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    setenv("KY_SHELL_OPEN", opener.c_str(), 1);
    auto pages = chmtest::contextPages({{42, "pages/context.htm"}});
    pages.push_back(chmtest::systemPage("intro.htm"));
    pages.push_back({"/intro.htm", "<html>the introduction</html>"});
    pages.push_back({"/second.htm", "<html>the second page</html>"});
    pages.push_back({"/pages/context.htm", "<html>the page of context 42</html>"});
    pages.push_back({"/../escape.htm", "<html>outside</html>"});
    const std::string image = chmtest::chmImage(pages);
    std::ofstream(dir_ / "help.chm", std::ios::binary) << image;
    std::ofstream(dir_ / "damaged.chm", std::ios::binary) << image.substr(0, 0x90);
    viewer_ = LoadLibraryA(KY_BIN_DIR "/hhctrl.ocx");
    ASSERT_TRUE(viewer_);
    htmlHelp_ = reinterpret_cast<HtmlHelpEntry>(reinterpret_cast<void (*)()>(GetProcAddress(viewer_, MAKEINTRESOURCEA(14))));
    ASSERT_TRUE(htmlHelp_);
    win32::script::clearMessageBoxLog();
    win32::script::clearHelpLog();
  }
  void TearDown() override {
    if (viewer_) FreeLibrary(viewer_);
    fs::remove_all(dir_);
  }
  // The files the "open" program was given, waiting for `count` of them.
  std::vector<std::string> opened(size_t count) {
    std::vector<std::string> lines;
    for (int i = 0; i < 500; ++i) {
      lines.clear();
      std::ifstream in(dir_ / "opened.txt");
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      if (lines.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
  }
  std::string file(const char* name) { return (dir_ / name).string(); }

  fs::path dir_;
  HMODULE viewer_ = nullptr;
  HtmlHelpEntry htmlHelp_ = nullptr;
};

TEST_F(HtmlHelpOnDisplay, OpensTheTopicAskedFor) {
  const std::string help = file("help.chm");
  const std::string second = "second.htm";
  const struct Case {
    const char* what;
    std::string named;
    UINT command;
    DWORD_PTR data;
    const char* page;
    const char* content;
  } cases[] = {
      {"the topic after ::", help + "::/second.htm", HH_DISPLAY_TOPIC, 0, "/second.htm", "the second page"},
      {"the topic given", help, HH_DISPLAY_TOPIC, (DWORD_PTR)second.c_str(), "/second.htm", "the second page"},
      {"the contents: the default topic", help, HH_DISPLAY_TOC, 0, "/intro.htm", "the introduction"},
      {"a window's name is no part of the file", help + ">main", HH_DISPLAY_TOPIC, 0, "/intro.htm",
       "the introduction"},
      {"a help context", help, HH_HELP_CONTEXT, 42, "/pages/context.htm", "the page of context 42"},
  };
  size_t count = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(htmlHelp_(nullptr, c.named.c_str(), c.command, c.data), GetDesktopWindow());
    const std::vector<std::string> lines = opened(++count);
    ASSERT_EQ(lines.size(), count);
    const fs::path page = lines.back();
    EXPECT_EQ(page.filename(), fs::path(c.page).filename());
    EXPECT_EQ(page.string().rfind((dir_ / "cache" / "ky-help").string(), 0), 0u) << page;
    EXPECT_EQ(readAll(page), std::string("<html>") + c.content + "</html>");
    EXPECT_EQ(page.string().substr(page.string().size() - strlen(c.page)), c.page);
  }
  EXPECT_TRUE(win32::script::messageBoxLog().empty());
  const auto requests = win32::script::helpLog();
  ASSERT_EQ(requests.size(), std::size(cases));
  EXPECT_TRUE(requests.back().html);
  EXPECT_EQ(requests.back().command, (UINT)HH_HELP_CONTEXT);
  EXPECT_EQ(requests.back().data, 42u);
  // The page named to leave the cache folder was not written.
  EXPECT_FALSE(fs::exists(dir_ / "cache" / "escape.htm"));
  EXPECT_FALSE(fs::exists(dir_ / "cache" / "ky-help" / "escape.htm"));
}

TEST_F(HtmlHelpOnDisplay, WhatCannotBeOpenedIsSaidInABox) {
  const struct Case {
    const char* what;
    std::string named;
    UINT command;
    DWORD_PTR data;
    const char* said;
  } cases[] = {
      {"a missing topic", file("help.chm") + "::/none.htm", HH_DISPLAY_TOPIC, 0, "/none.htm"},
      // The archive holds a page of that name, but no page outside the
      // cache folder is opened.
      {"a topic outside the folder", file("help.chm") + "::/../escape.htm", HH_DISPLAY_TOPIC, 0, "/../escape.htm"},
      {"an unknown help context", file("help.chm"), HH_HELP_CONTEXT, 7, "help context 7"},
      {"a missing file", file("nothere.chm"), HH_DISPLAY_TOPIC, 0, "nothere.chm"},
      {"a damaged file", file("damaged.chm"), HH_DISPLAY_TOC, 0, "damaged.chm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    win32::script::clearMessageBoxLog();
    win32::script::pushMessageBoxAnswer(IDOK);
    EXPECT_EQ(htmlHelp_(nullptr, c.named.c_str(), c.command, c.data), nullptr);
    const auto boxes = win32::script::messageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(c.said), std::string::npos) << boxes[0].text;
  }
  EXPECT_FALSE(fs::exists(dir_ / "opened.txt"));
}

// A FIFO in the place of a page of the cache is never waited on: the pages
// cannot be written, the box says so and nothing is opened.
TEST_F(HtmlHelpOnDisplay, APageCacheHoldingAFifoIsSaidNotWaitedOn) {
  const std::string help = file("help.chm");
  ASSERT_EQ(htmlHelp_(nullptr, (help + "::/intro.htm").c_str(), HH_DISPLAY_TOPIC, 0), GetDesktopWindow());
  const std::vector<std::string> lines = opened(1);
  ASSERT_EQ(lines.size(), 1u);
  const fs::path pages = fs::path(lines[0]).parent_path();
  fs::remove(pages / "intro.htm");
  fs::remove(pages / "second.htm");
  ASSERT_EQ(::mkfifo((pages / "second.htm").c_str(), 0600), 0);
  win32::script::pushMessageBoxAnswer(IDOK);
  EXPECT_EQ(htmlHelp_(nullptr, (help + "::/intro.htm").c_str(), HH_DISPLAY_TOPIC, 0), nullptr);
  const auto boxes = win32::script::messageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("cannot be written to"), std::string::npos) << boxes[0].text;
  EXPECT_TRUE(fs::is_fifo(pages / "second.htm"));
  EXPECT_EQ(opened(1).size(), 1u);
}

}  // namespace
