// The sample application on a desktop, started as a person starts it
// (`Drumlet AAZQF`, a runner folder of its own with its INI file beside the
// program) on the test's own Xvfb under a window manager: what the person
// does with the window comes from a second client as the manager sends it
// (its maximise and restore, its close request). The panel's place and
// size are saved at its close and set again at the next start.
#include <gtest/gtest.h>

#include <internal/kernel/scratchdir.h>
#include <internal/user/xserver.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "runnerfolder.h"
#include "runnerprocess.h"
#include "x11_client.h"

namespace fs = std::filesystem;

namespace {

kytest::XServer server;

constexpr int kWaitMs = 30000;  // what the server shows comes when it comes
constexpr char kSection[] = "AAzqF:Window Placement";

std::string show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// One run of the sample in a runner folder of the test's own, its output
// kept in the folder (the test reads it only at the end).
kytest::RunnerProcess sampleRun(const fs::path& bin, const fs::path& home) {
  return kytest::RunnerProcess(bin / "Drumlet", {"AAZQF"}, home, {"KY_INPUT_SCRIPT", "HOME", "KY_WIN_INI"},
                               {"HOME=" + home.string(), "KY_WIN_INI=" + (home / "WIN.INI").string()},
                               home / "run.log");
}

// The sample's panel on the server: its X window (inside the manager's
// frame) and the frame, once the manager has framed it.
struct Panel {
  xcb_window_t id = 0, frame = 0;
};

// The window of process `pid` that names the sample's function.
xcb_window_t panelOf(test::XClient& x, pid_t pid) {
  return x.findUnder(x.root(), [&](xcb_window_t w) {
    const std::string owner = x.property(w, x.atom("_NET_WM_PID"));
    uint32_t ownerPid = 0;
    if (owner.size() == 4) memcpy(&ownerPid, owner.data(), 4);
    return ownerPid == static_cast<uint32_t>(pid) && x.property(w, XCB_ATOM_WM_NAME).find("AAzqF") != std::string::npos;
  });
}

bool framedPanel(test::XClient& x, const kytest::RunnerProcess& run, Panel& panel) {
  return test::pumpUntil([&] {
    panel.id = panelOf(x, run.pid());
    panel.frame = panel.id ? x.frameOf(panel.id) : 0;
    RECT r;
    bool mapped = false;
    return panel.frame && panel.frame != panel.id && x.geometry(panel.frame, r, mapped) && mapped;
  }, kWaitMs);
}

// The frame's rectangle on the screen, its own X border included (the
// window's rectangle, as the program keeps it); `border` is that border.
RECT frameRect(test::XClient& x, xcb_window_t frame, int* border = nullptr) {
  RECT r{};
  auto* g = xcb_get_geometry_reply(x.connection(), xcb_get_geometry(x.connection(), frame), nullptr);
  if (g) {
    r = RECT{g->x, g->y, g->x + g->width + 2 * g->border_width, g->y + g->height + 2 * g->border_width};
    if (border) *border = g->border_width;
  }
  free(g);
  return r;
}

void writePlacement(const fs::path& ini, const RECT& r, bool maximized) {
  std::ofstream out(ini, std::ios::trunc);
  out << "[" << kSection << "]\nMaximized=" << (maximized ? "True" : "False") << "\nLeft=" << r.left
      << "\nRight=" << r.right << "\nTop=" << r.top << "\nBottom=" << r.bottom << "\n";
}

RECT savedPlacement(const fs::path& ini, bool* maximized = nullptr) {
  const std::string file = ini.string();
  char text[16] = {};
  GetPrivateProfileStringA(kSection, "Maximized", "", text, sizeof text, file.c_str());
  if (maximized) *maximized = std::string(text) == "True";
  return RECT{(LONG)GetPrivateProfileIntA(kSection, "Left", -1, file.c_str()),
              (LONG)GetPrivateProfileIntA(kSection, "Top", -1, file.c_str()),
              (LONG)GetPrivateProfileIntA(kSection, "Right", -1, file.c_str()),
              (LONG)GetPrivateProfileIntA(kSection, "Bottom", -1, file.c_str())};
}

class DesktopRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.running()) << server.error();
    ASSERT_TRUE(x.connected());
    kytest::makeRunnerFolder(bin, {"Drumlet", "KY721LNC.ENG", "AAZQF.DLL", "AAZQF.PNL"});
  }
  // Asks the panel to close as the manager does, and waits for the run to end.
  void closeAndEnd(kytest::RunnerProcess& run, const Panel& panel) {
    x.requestClose(panel.id);
    EXPECT_EQ(run.exitCode(kytest::RunnerProcess::Clock::now() + std::chrono::milliseconds(kWaitMs)), 0)
        << run.output();
  }
  test::XClient x{server.display().c_str()};
  kytest::ScratchDir scratch;
  const fs::path bin = scratch.path() / "bin";
  const fs::path ini = bin / "DRUMLET.INI";
};

// Under openbox the person maximises the panel with the manager's button
// and restores it: it gets its size from before back, and that is the size
// saved; a panel started maximised and restored gets the saved normal size.
TEST_F(DesktopRunner, OpenboxRestoresTheSizeFromBeforeMaximising) {
  const auto openbox = test::startManager(server);
  ASSERT_TRUE(openbox->running()) << openbox->error();
  const RECT normal{140, 110, 560, 430};
  writePlacement(ini, normal, false);
  auto maximized = [&](const Panel& p) {
    return x.hasAtom(p.id, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT") &&
           x.hasAtom(p.id, "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_HORZ");
  };
  RECT shown{};
  auto at = [&](const Panel& p, const RECT& r) {
    shown = frameRect(x, p.frame);
    return EqualRect(&shown, &r);
  };
  for (const bool startMaximized : {false, true, true, true}) {
    SCOPED_TRACE(startMaximized ? "started maximised" : "started normal");
    writePlacement(ini, normal, startMaximized);
    kytest::RunnerProcess run = sampleRun(bin, scratch.path());
    Panel panel;
    ASSERT_TRUE(framedPanel(x, run, panel)) << run.output();
    if (!startMaximized) {
      ASSERT_TRUE(test::pumpUntil([&] { return at(panel, normal); }, kWaitMs)) << show(shown);
      x.askMaximized(panel.id, true);
    }
    EXPECT_TRUE(test::pumpUntil([&] { return maximized(panel); }, kWaitMs));
    x.askMaximized(panel.id, false);
    EXPECT_TRUE(test::pumpUntil([&] { return !maximized(panel) && at(panel, normal); }, kWaitMs))
        << "restored to " << show(shown) << ", not " << show(normal);
    closeAndEnd(run, panel);
    bool savedMaximized = true;
    const RECT saved = savedPlacement(ini, &savedMaximized);
    EXPECT_TRUE(EqualRect(&saved, &normal)) << "saved " << show(saved);
    EXPECT_FALSE(savedMaximized);
    if (!EqualRect(&saved, &normal)) break;  // every later run would start from the wrong size
  }
}

// Under twm (no frame extents offered: the frame is measured once the
// window is in it) the place and size saved and set again give the same
// window run after run.
TEST_F(DesktopRunner, TwmGivesTheSameWindowRunAfterRun) {
  const auto twm = test::startManager(server, "twm");
  ASSERT_TRUE(twm->running()) << twm->error();
  const RECT first{100, 120, 480, 420};
  writePlacement(ini, first, false);
  for (int runs = 0; runs < 10; ++runs) {
    SCOPED_TRACE(runs);
    kytest::RunnerProcess run = sampleRun(bin, scratch.path());
    Panel panel;
    ASSERT_TRUE(framedPanel(x, run, panel)) << run.output();
    // twm puts a frame with its X border's outer corner or its inside at
    // the place asked, as its events came; the size is the saved one.
    RECT shown{};
    int border = 0;
    EXPECT_TRUE(test::pumpUntil([&] {
      shown = frameRect(x, panel.frame, &border);
      return shown.right - shown.left == first.right - first.left &&
             shown.bottom - shown.top == first.bottom - first.top && shown.left <= first.left &&
             shown.left >= first.left - border && shown.top <= first.top && shown.top >= first.top - border;
    }, kWaitMs)) << "shown at " << show(shown) << ", saved " << show(first) << "\n" << run.output();
    closeAndEnd(run, panel);
    const RECT saved = savedPlacement(ini);
    EXPECT_TRUE(EqualRect(&saved, &first)) << "saved " << show(saved);
    if (!EqualRect(&saved, &first)) break;
  }
}

}  // namespace
