// The screen as the display has it (the test's own Xvfb of an unusual size):
// the screen metrics and GDI's display DCs are the display's, a message box
// stands in the middle of it, and a box's Help button asks the owner for
// help without closing.
#include "message_log.h"
#include "x11_client.h"

#include <internal/user/userscript.h>
#include <internal/user/xserver.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

kytest::XServer server("1000x700x24");

// Runs the box on this thread while `person` acts on it from another, once it shows.
int boxAnsweredBy(const MSGBOXPARAMSA& params, const std::function<void(test::XClient&, HWND, const RECT&)>& person) {
  std::thread hand([&] {
    test::XClient x(server.display().c_str());
    for (int i = 0; i < 500; ++i) {
      HWND box = FindWindowA(nullptr, params.lpszCaption);
      xcb_window_t id = box ? x.byTitle(params.lpszCaption) : 0;
      RECT onServer{}, rect{};
      bool mapped = false;
      if (id && GetWindowRect(box, &rect) && x.geometry(id, onServer, mapped) && mapped && EqualRect(&onServer, &rect)) {
        person(x, box, onServer);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the box never showed";
  });
  int answer = MessageBoxIndirectA(&params);
  hand.join();
  return answer;
}

TEST(X11Screen, MetricsAreTheDisplays) {
  ASSERT_TRUE(server.running()) << server.error();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1000);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 700);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1000);
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.right, 1000);
  EXPECT_EQ(work.bottom, 700);
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  EXPECT_EQ(desktop.right, 1000);
  EXPECT_EQ(desktop.bottom, 700);
}

// Every DC of the display answers the display's size in pixels and
// millimetres (a memory DC those of the display it is compatible with), and
// a screen DC draws up to the display's edge and not beyond.
TEST(X11Screen, DisplayDCsAreTheDisplays) {
  ASSERT_TRUE(server.running()) << server.error();
  test::XClient x(server.display().c_str());
  ASSERT_TRUE(x.connected());
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x.connection())).data;
  const struct Case {
    const char* what;
    std::function<HDC()> make;
    std::function<void(HDC)> release;
    bool drawsOnScreen;
  } cases[] = {
      {"GetDC(NULL)", [] { return GetDC(nullptr); }, [](HDC dc) { ReleaseDC(nullptr, dc); }, true},
      {"the desktop window's", [] { return GetDC(GetDesktopWindow()); },
       [](HDC dc) { ReleaseDC(GetDesktopWindow(), dc); }, true},
      {"CreateDC(\"DISPLAY\")", [] { return CreateDCA("DISPLAY", nullptr, nullptr, nullptr); },
       [](HDC dc) { DeleteDC(dc); }, true},
      {"a compatible memory DC", [] { return CreateCompatibleDC(nullptr); }, [](HDC dc) { DeleteDC(dc); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HDC dc = c.make();
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1000);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 700);
    EXPECT_EQ(GetDeviceCaps(dc, DESKTOPHORZRES), 1000);
    EXPECT_EQ(GetDeviceCaps(dc, DESKTOPVERTRES), 700);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), screen->width_in_millimeters);
    EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), screen->height_in_millimeters);
    if (c.drawsOnScreen) {
      RECT box{};
      EXPECT_NE(GetClipBox(dc, &box), ERROR);
      EXPECT_EQ(box.right, 1000);
      EXPECT_EQ(box.bottom, 700);
      EXPECT_EQ(SetPixel(dc, 999, 699, RGB(255, 0, 0)), RGB(255, 0, 0));
      EXPECT_EQ(GetPixel(dc, 999, 699), RGB(255, 0, 0));
      EXPECT_EQ(GetPixel(dc, 1000, 350), CLR_INVALID);
      EXPECT_EQ(GetPixel(dc, 500, 700), CLR_INVALID);
    }
    c.release(dc);
  }
}

// The logical dpi (LOGPIXELSX/Y) is the user's Xft.dpi among the server's
// resources, followed when it changes; without one it is Windows' 96.
TEST(X11Screen, LogicalDpiIsTheUsersXftDpi) {
  ASSERT_TRUE(server.running()) << server.error();
  test::XClient x(server.display().c_str());
  ASSERT_TRUE(x.connected());
  auto setResources = [&](const std::string& text) {
    xcb_change_property(x.connection(), XCB_PROP_MODE_REPLACE, x.root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING,
                        8, (uint32_t)text.size(), text.data());
    x.sync();
  };
  const struct Case {
    const char* resources;
    int dpi;
  } cases[] = {
      {"Xft.antialias:\t1\nXft.dpi:\t120\n", 120},
      {"Xft.dpi:\t144.2\nXft.hinting:\t1\n", 144},
      {"Xft.dpi:\t9000\n", 96},  // no screen has that: the default stands
      {"Xcursor.size:\t24\n", 96},
  };
  HDC dc = GetDC(nullptr);
  ASSERT_TRUE(dc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resources);
    setResources(c.resources);
    EXPECT_TRUE(test::pumpUntil([&] { return GetDeviceCaps(dc, LOGPIXELSY) == c.dpi; }))
        << GetDeviceCaps(dc, LOGPIXELSY);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi);
  }
  xcb_delete_property(x.connection(), x.root(), XCB_ATOM_RESOURCE_MANAGER);
  x.sync();
  EXPECT_TRUE(test::pumpUntil([&] { return GetDeviceCaps(dc, LOGPIXELSY) == 96; }));
  ReleaseDC(nullptr, dc);
}

// On a display WinHelp tells the user that a Windows Help file cannot be
// shown, naming the file, and answers that it failed.
TEST(X11Screen, WinHelpSaysTheFileCannotBeShown) {
  ASSERT_TRUE(server.running()) << server.error();
  win32::script::clearMessageBoxLog();
  win32::script::pushMessageBoxAnswer(IDOK);
  SetLastError(0);
  EXPECT_FALSE(WinHelpA(nullptr, "C:\\HELP\\ORDERS.HLP", HELP_CONTEXT, 12));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
  const auto boxes = win32::script::messageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("ORDERS.HLP"), std::string::npos) << boxes[0].text;
  EXPECT_NE(boxes[0].text.find("cannot be shown"), std::string::npos) << boxes[0].text;
}

TEST(X11Screen, MessageBoxStandsInTheMiddleOfTheDisplay) {
  ASSERT_TRUE(server.running()) << server.error();
  MSGBOXPARAMSA params{sizeof params};
  params.lpszText = "Centred?";
  params.lpszCaption = "middle";
  params.dwStyle = MB_OK;
  RECT seen{};
  const int answer = boxAnsweredBy(params, [&](test::XClient& x, HWND, const RECT& r) {
    seen = r;
    x.press(VK_RETURN);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_NEAR((seen.left + seen.right) / 2, 500, 1);
  EXPECT_NEAR((seen.top + seen.bottom) / 2, 350, 1);
}

// The Help button of MB_HELP: WM_HELP to the owner with the box's help
// context, or the box's callback; the box stays until another button answers.
TEST(X11Screen, HelpButtonAsksTheOwnerAndKeepsTheBox) {
  ASSERT_TRUE(server.running()) << server.error();
  HWND owner = CreateWindowExA(0, test::recorderClass(), "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400,
                               300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(owner);
  static HELPINFO fromCallback;
  static int callbacks;
  const struct Case {
    const char* what;
    MSGBOXCALLBACK callback;
  } cases[] = {{"to the owner", nullptr},
               {"to the callback", [](LPHELPINFO info) { fromCallback = *info, ++callbacks; }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    callbacks = 0;
    HELPINFO seen{};
    int helps = 0;
    test::answer() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM lParam, LRESULT& r) {
      if (hwnd != owner || msg != WM_HELP) return false;
      seen = *(const HELPINFO*)lParam;
      ++helps;
      r = TRUE;
      return true;
    };
    MSGBOXPARAMSA params{sizeof params};
    params.hwndOwner = owner;
    params.lpszText = "Need help?";
    params.lpszCaption = "helpful";
    params.dwStyle = MB_OKCANCEL | MB_HELP;
    params.dwContextHelpId = 77;
    params.lpfnMsgBoxCallback = c.callback;
    HWND helpButton = nullptr;
    const int answer = boxAnsweredBy(params, [&](test::XClient& x, HWND box, const RECT& r) {
      helpButton = GetDlgItem(box, IDHELP);
      RECT b{};
      GetWindowRect(helpButton, &b);
      x.clickAt((b.left + b.right) / 2, (b.top + b.bottom) / 2);
      for (int i = 0; i < 300 && !helps && !callbacks; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_TRUE(IsWindow(box)) << "the Help button closed the box";
      x.press(VK_ESCAPE);
    });
    test::answer() = nullptr;
    EXPECT_TRUE(helpButton);
    EXPECT_EQ(answer, IDCANCEL);
    const HELPINFO& got = c.callback ? fromCallback : seen;
    EXPECT_EQ(c.callback ? callbacks : helps, 1);
    EXPECT_EQ(got.cbSize, sizeof(HELPINFO));
    EXPECT_EQ(got.iContextType, HELPINFO_WINDOW);
    EXPECT_EQ(got.dwContextId, 77u);
  }
  DestroyWindow(owner);
}

}  // namespace
