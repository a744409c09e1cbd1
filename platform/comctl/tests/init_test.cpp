// Loading the library registers the common control classes as global
// classes; InitCommonControlsEx checks its record.
#include <commctrl.h>

#include <gtest/gtest.h>

namespace {

TEST(Init, ClassesAreGlobalOnceTheLibraryIsLoaded) {
  for (const char* name : {TOOLBARCLASSNAMEA, STATUSCLASSNAMEA, UPDOWN_CLASSA, TOOLTIPS_CLASSA}) {
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(nullptr, name, &wc)) << name;
    EXPECT_TRUE(wc.style & CS_GLOBALCLASS) << name;
    // Any module may create them, as on Windows.
    WNDCLASSA fromModule{};
    EXPECT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), name, &fromModule)) << name;
  }
}

TEST(Init, InitCommonControlsExChecksItsRecord) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
  EXPECT_TRUE(InitCommonControlsEx(&icc));
  InitCommonControls();  // again: harmless
  icc.dwSize = 4;
  SetLastError(0);
  EXPECT_FALSE(InitCommonControlsEx(&icc));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(InitCommonControlsEx(nullptr));
}

// The library's export of TrackMouseEvent: the same tracking, through the window system.
TEST(Init, TrackMouseEventIsExportedUnderItsLibraryName) {
  HWND w = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  SetCursorPos(10, 10);
  TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE | TME_HOVER, w, 500};
  EXPECT_TRUE(_TrackMouseEvent(&tme));
  TRACKMOUSEEVENT query{sizeof query, TME_QUERY, nullptr, 0};
  EXPECT_TRUE(_TrackMouseEvent(&query));
  EXPECT_EQ(query.hwndTrack, w);
  EXPECT_EQ(query.dwFlags & (TME_LEAVE | TME_HOVER), (DWORD)(TME_LEAVE | TME_HOVER));
  EXPECT_EQ(query.dwHoverTime, 500u);
  tme.cbSize = 3;
  SetLastError(0);
  EXPECT_FALSE(_TrackMouseEvent(&tme));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  DestroyWindow(w);
}

}  // namespace
