// A person starts the sample application and types at once, with no click:
// the text is in the panel's field. Headless, and on the test's own X
// server without a window manager, under openbox and under twm; on the
// display the panel also holds the server's keyboard, so the Escape the
// person then types there closes it.
#include <gtest/gtest.h>

#include <internal/kernel/scratchdir.h>
#include <internal/user/xserver.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "runnerprocess.h"
#include "x11_client.h"

namespace fs = std::filesystem;

namespace {

using Clock = kytest::RunnerProcess::Clock;

constexpr const char* kTitle = "MDI Child 1 - Funktion: <AAzqF>";
constexpr auto kPatience = std::chrono::seconds(60);  // a bound for a loaded machine, never reached when all is well

// Whether the server's keyboard focus is on the panel's X window.
bool panelHoldsTheKeyboard(test::XClient& x) {
  const xcb_window_t focus = x.focus();
  return focus != XCB_NONE && focus != XCB_INPUT_FOCUS_POINTER_ROOT && x.property(focus, XCB_ATOM_WM_NAME) == kTitle;
}

TEST(Typing, TextTypedAtStartIsInTheField) {
  const struct Desktop {
    const char* what;
    bool display;
    const char* manager;  // nullptr: none
  } desktops[] = {{"headless", false, nullptr},
                  {"a display without a window manager", true, nullptr},
                  {"openbox", true, "openbox"},
                  {"twm", true, "twm"}};
  for (const Desktop& desktop : desktops) {
    SCOPED_TRACE(desktop.what);
    std::unique_ptr<kytest::XServer> server;
    std::unique_ptr<kytest::WindowManager> manager;
    std::vector<std::string> environment{"KY_DISPLAY=headless"};
    if (desktop.display) {
      server = std::make_unique<kytest::XServer>();
      ASSERT_TRUE(server->running()) << server->error();
      if (desktop.manager) manager = test::startManager(*server, desktop.manager);
      if (manager) {
        ASSERT_TRUE(manager->running()) << manager->error();
      }
      environment = {"KY_DISPLAY=x11", "DISPLAY=" + server->display()};
    }
    kytest::ScratchDir home;
    // Typed, then read back as a person reads the field; headless the
    // script presses Escape too, on a display the person does.
    environment.push_back(std::string("KY_INPUT_SCRIPT=text:Typed at start;read:2") +
                          (desktop.display ? "" : ";key:Escape"));
    environment.insert(environment.end(),
                       {"HOME=" + home.path().string(), "KY_WIN_INI=" + (home.path() / "WIN.INI").string()});
    kytest::RunnerProcess runner(fs::path(KY_BIN_DIR) / "Drumlet", {"AAZQF"}, home.path(),
                                 {"KY_MESSAGEBOX_QUIET", "KY_MESSAGEBOX_ANSWERS", "KY_INPUT_SCRIPT", "KY_DISPLAY",
                                  "DISPLAY", "KY_WIN_INI", "HOME", "XDG_CONFIG_HOME"},
                                 environment);
    ASSERT_TRUE(runner.started());
    const std::string read = "read: 2 shows \"";
    ASSERT_TRUE(runner.readUntil(read, Clock::now() + kPatience)) << runner.output();
    if (desktop.display) {
      test::XClient x(server->display().c_str());
      ASSERT_TRUE(x.connected());
      const Clock::time_point until = Clock::now() + kPatience;
      while (!panelHoldsTheKeyboard(x) && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ASSERT_TRUE(panelHoldsTheKeyboard(x)) << "the panel never got the server's keyboard\n" << runner.output();
      x.press(VK_ESCAPE);
    }
    EXPECT_EQ(runner.exitCode(Clock::now() + kPatience), 0) << runner.output();
    EXPECT_NE(runner.output().find(read + "Typed at start\""), std::string::npos) << runner.output();
  }
}

}  // namespace
