// The common dialogs on the tests' own X server, used as a person uses
// them: keys and clicks through XTest on the dialog's X window (typing a
// file name, clicking OK and Cancel, double-clicking in the lists), and
// what the server shows checked by pixel probes.
#include "x11_client.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>
#include <internal/user/xserver.h>

#include "../explorerids.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

kytest::XServer server;  // made before the first window: the display is chosen then

// A colour as the server's pixels hold it.
uint32_t onServer(COLORREF colour) {
  return (uint32_t)GetRValue(colour) << 16 | (uint32_t)GetGValue(colour) << 8 | GetBValue(colour);
}

// A person at the server, on a thread of its own while the dialog runs
// modally on the test's: it waits for the dialog's window, then acts on
// its controls by their place on the screen.
class Person {
 public:
  explicit Person(const char* title) : title_(title) {}

  // Runs `acts` once the dialog shows; if anything is not as expected, or
  // the dialog stays open after them, it cancels the dialog, so that a
  // failure never leaves it open.
  void start(std::function<bool(Person&)> acts, bool endsDialog = true) {
    thread_ = std::thread([this, acts, endsDialog] {
      ok_ = waitForDialog() && acts(*this);
      if (ok_ && endsDialog) {
        for (int i = 0; i < 300 && IsWindow(dialog_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ok_ = !IsWindow(dialog_);
      }
      if (!ok_ && dialog_ && IsWindow(dialog_)) PostMessageA(dialog_, WM_COMMAND, IDCANCEL, 0);
    });
  }
  bool finish() {
    if (thread_.joinable()) thread_.join();
    return ok_;
  }

  // The middle (or `dx`,`dy` from the top-left) of a control, on the screen.
  POINT at(int id, int dx = -1, int dy = -1) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog_, id), &r);
    return POINT{dx < 0 ? (r.left + r.right) / 2 : r.left + dx, dy < 0 ? (r.top + r.bottom) / 2 : r.top + dy};
  }
  void click(POINT p) {
    x_.clickAt(p.x, p.y);
    settle();
  }
  void doubleClick(POINT p) {
    x_.clickAt(p.x, p.y);
    x_.clickAt(p.x, p.y);
    settle();
  }
  // The middle of a list view's item's label, on the screen; (-1,-1) when
  // the list has no such item.
  POINT itemAt(int id, const char* text) {
    HWND list = GetDlgItem(dialog_, id);
    LVFINDINFOA find{};
    find.flags = LVFI_STRING;
    find.psz = text;
    LRESULT index = SendMessageA(list, LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find);
    RECT r{};
    r.left = LVIR_LABEL;
    if (index < 0 || !SendMessageA(list, LVM_GETITEMRECT, index, (LPARAM)&r)) return POINT{-1, -1};
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    return p;
  }
  // The text of a control, asked of the dialog's thread.
  std::string text(int id) {
    char text[MAX_PATH] = {};
    SendMessageA(GetDlgItem(dialog_, id), WM_GETTEXT, sizeof text, (LPARAM)text);
    return text;
  }
  // Types lower-case letters, digits and '.' as keys of the server.
  void type(const std::string& text) {
    for (char c : text) {
      UINT vk = c == '.' ? VK_OEM_PERIOD : (UINT)toupper((unsigned char)c);
      x_.press(vk);
    }
    settle();
  }
  void press(UINT vk) {
    x_.press(vk);
    settle();
  }
  // Whether a row of a list shows ink, as the server shows it.
  bool rowInk(int list, int row) {
    RECT r{}, window{};
    GetWindowRect(GetDlgItem(dialog_, list), &r);
    GetWindowRect(dialog_, &window);
    std::vector<uint32_t> pixels = x_.image(shown_, window.right - window.left, window.bottom - window.top);
    const int width = window.right - window.left;
    const int rowHeight = 13;  // the dialog font's line, at least
    for (int y = r.top - window.top + 2 + row * rowHeight + 3; y < r.top - window.top + 2 + row * rowHeight + 10; ++y)
      for (int x = r.left - window.left + 4; x < r.left - window.left + 40; ++x)
        if ((size_t)(y * width + x) < pixels.size() && pixels[(size_t)(y * width + x)] != 0xFFFFFF) return true;
    return false;
  }
  HWND dialog() const { return dialog_; }
  // Whether the server shows `colour` anywhere in the control's rectangle.
  bool shows(int id, uint32_t colour) {
    RECT r{}, window{};
    GetWindowRect(GetDlgItem(dialog_, id), &r);
    GetWindowRect(dialog_, &window);
    const int width = window.right - window.left;
    std::vector<uint32_t> pixels = x_.image(shown_, width, window.bottom - window.top);
    for (int y = r.top - window.top; y < r.bottom - window.top; ++y)
      for (int x = r.left - window.left; x < r.right - window.left; ++x)
        if ((size_t)(y * width + x) < pixels.size() && pixels[(size_t)(y * width + x)] == colour) return true;
    return false;
  }

 private:
  bool waitForDialog() {
    auto until = [](const std::function<bool()>& done) {
      for (int i = 0; i < 500; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return false;
    };
    if (!until([&] { return (dialog_ = FindWindowA(nullptr, title_)) != nullptr; })) return false;
    RECT r;
    bool mapped = false;
    if (!until([&] { return (shown_ = x_.byTitle(title_)) != 0 && x_.geometry(shown_, r, mapped) && mapped; }))
      return false;
    // Keys go where the pointer is when nobody manages the focus.
    x_.pointerTo((r.left + r.right) / 2, r.top + 4);
    settle();
    return true;
  }
  // The program handles what the server sent before the next act.
  static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

  const char* title_;
  test::XClient x_{server.display().c_str()};
  std::thread thread_;
  std::atomic<bool> ok_{false};
  HWND dialog_ = nullptr;
  xcb_window_t shown_ = 0;
};

class DialogsOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.running()) << server.error();
    setenv("KY_MESSAGEBOX_QUIET", "1", 1);
    char pattern[] = "/tmp/ky_comdlg_x11_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    std::ofstream(dir + "/report.txt") << "x";
    std::ofstream(dir + "/notes.log") << "x";
    fs::create_directory(dir + "/sub");
    std::ofstream(dir + "/sub/deep.txt") << "x";
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = sizeof buffer;
    ofn.lpstrInitialDir = dir.c_str();
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
  char buffer[260] = {};
  OPENFILENAMEA ofn{};
};

TEST_F(DialogsOnX11, OpenAFileAsAPersonDoes) {
  struct Case {
    const char* how;
    std::function<bool(Person&)> acts;
    std::string chosen;
  } cases[] = {
      {"typed, then Return",
       [](Person& p) {
         p.type("report.txt");
         p.press(VK_RETURN);
         return true;
       },
       "report.txt"},
      {"picked in the list, then OK",
       [](Person& p) {
         p.click(p.at(lst1, 10, 8));  // the first row: notes.log
         p.click(p.at(IDOK));
         return true;
       },
       "notes.log"},
      {"through a folder by double clicks",
       [](Person& p) {
         p.doubleClick(p.at(lst2, 10, 8 + 13));  // the second row: sub, under ".."
         p.doubleClick(p.at(lst1, 10, 8));       // deep.txt
         return true;
       },
       "sub/deep.txt"},
  };
  for (const Case& c : cases) {
    buffer[0] = '\0';
    Person person("Open");
    person.start(c.acts);
    BOOL chosen = GetOpenFileNameA(&ofn);
    ASSERT_TRUE(person.finish()) << c.how;
    ASSERT_TRUE(chosen) << c.how;
    EXPECT_EQ(std::string(buffer), dir + "/" + c.chosen) << c.how;
  }
}

TEST_F(DialogsOnX11, CancelAnswersFalseWithoutAnError) {
  strcpy(buffer, "untouched");
  Person person("Open");
  person.start([](Person& p) {
    p.click(p.at(IDCANCEL));
    return true;
  });
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_TRUE(person.finish());
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_STREQ(buffer, "untouched");
}

TEST_F(DialogsOnX11, TheServerShowsTheFolderFilesInTheList) {
  ofn.lpstrFilter = "Text files\0*.txt\0All files\0*.*\0";
  std::vector<bool> rows;
  Person person("Open");
  person.start([&rows](Person& p) {
    for (int row = 0; row < 3; ++row) rows.push_back(p.rowInk(lst1, row));
    p.click(p.at(IDCANCEL));
    return true;
  });
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  ASSERT_TRUE(person.finish());
  // Text files: report.txt alone, nothing below it.
  EXPECT_EQ(rows, (std::vector<bool>{true, false, false}));
}

// The Explorer layout: the folder's items in one list view, the "Look in"
// chain above it, the Up button; a person walks through folders with them.
TEST_F(DialogsOnX11, TheExplorerLayoutWalksThroughFolders) {
  ofn.Flags |= OFN_EXPLORER;
  const std::string sub = dir + "/sub";
  struct Case {
    const char* how;
    std::function<bool(Person&)> acts;
    std::string chosen;
  } cases[] = {
      {"into a folder and a file by double clicks",
       [&](Person& p) {
         p.doubleClick(p.itemAt(lst1, "sub"));
         if (p.text(cmb2).find("sub") == std::string::npos) return false;  // Look in shows the folder
         POINT deep = p.itemAt(lst1, "deep.txt");
         if (deep.x < 0) return false;
         p.doubleClick(deep);
         return true;
       },
       "sub/deep.txt"},
      {"into a folder, up again, a file picked and opened",
       [&](Person& p) {
         p.doubleClick(p.itemAt(lst1, "sub"));
         if (p.itemAt(lst1, "deep.txt").x < 0) return false;
         p.click(p.at(IDC_UPFOLDER));
         POINT notes = p.itemAt(lst1, "notes.log");
         if (notes.x < 0) return false;
         p.click(notes);
         if (p.text(edt1) != "notes.log") return false;
         p.click(p.at(IDOK));
         return true;
       },
       "notes.log"},
  };
  for (const Case& c : cases) {
    buffer[0] = '\0';
    Person person("Open");
    person.start(c.acts);
    BOOL chosen = GetOpenFileNameA(&ofn);
    ASSERT_TRUE(person.finish()) << c.how;
    ASSERT_TRUE(chosen) << c.how;
    EXPECT_EQ(std::string(buffer), dir + "/" + c.chosen) << c.how;
  }
}

TEST_F(DialogsOnX11, TheExplorerListShowsFoldersAndFilesWithTheirIcons) {
  ofn.Flags |= OFN_EXPLORER;
  ofn.lpstrFilter = "Text files\0*.txt\0All files\0*.*\0";
  std::vector<std::string> listed;
  bool folderIcon = false, pickedHighlight = false;
  Person person("Open");
  person.start(
      [&](Person& p) {
        for (const char* name : {"sub", "report.txt", "notes.log"}) listed.push_back(p.itemAt(lst1, name).x >= 0 ? name : "");
        folderIcon = p.shows(lst1, onServer(RGB(255, 224, 96)));  // the folder icon's yellow
        p.click(p.itemAt(lst1, "report.txt"));
        pickedHighlight = p.shows(lst1, onServer(GetSysColor(COLOR_HIGHLIGHT)));
        p.click(p.at(IDCANCEL));
        return true;
      });
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  ASSERT_TRUE(person.finish());
  // Text files: the folder and report.txt, not the log.
  EXPECT_EQ(listed, (std::vector<std::string>{"sub", "report.txt", ""}));
  EXPECT_TRUE(folderIcon);
  EXPECT_TRUE(pickedHighlight);
}

TEST_F(DialogsOnX11, AColourChosenByClickingABasicColour) {
  CHOOSECOLORA cc{};
  COLORREF custom[16] = {};
  cc.lStructSize = sizeof cc;
  cc.lpCustColors = custom;
  cc.rgbResult = RGB(1, 2, 3);
  Person person("Color");
  person.start([](Person& p) {
    p.click(p.at(COLOR_BOX1, 6, 6));  // the first basic colour
    p.click(p.at(IDOK));
    return true;
  });
  ASSERT_TRUE(ChooseColorA(&cc));
  ASSERT_TRUE(person.finish());
  EXPECT_EQ(cc.rgbResult, RGB(0xFF, 0x80, 0x80));  // the first basic colour
}

}  // namespace
