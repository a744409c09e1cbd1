// GetClassInfo of the window system's own classes: they are global, so any
// instance finds them, from the first question on (nothing in this file
// makes a window or asks with a null instance before).
#include <gtest/gtest.h>
#include <windows.h>

TEST(ClassInfo, SystemClassesAnswerForAnyInstanceFromTheFirstQuestion) {
  const HINSTANCE program = GetModuleHandleA(nullptr);
  ASSERT_NE(program, nullptr);
  for (const char* name : {"Button", "Edit", "Static", "ListBox", "ComboBox", "ScrollBar", "MDIClient", "#32770"}) {
    WNDCLASSA wc{};
    SetLastError(0);
    EXPECT_NE(GetClassInfoA(program, name, &wc), 0) << name << " error " << GetLastError();
    EXPECT_NE(wc.lpfnWndProc, nullptr) << name;
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof ex;
    EXPECT_NE(GetClassInfoExA(program, name, &ex), 0) << name;
    EXPECT_EQ(ex.lpfnWndProc, wc.lpfnWndProc) << name;
    // The same class answers a null instance.
    WNDCLASSA again{};
    EXPECT_NE(GetClassInfoA(nullptr, name, &again), 0) << name;
    EXPECT_EQ(again.lpfnWndProc, wc.lpfnWndProc) << name;
  }
  WNDCLASSA none{};
  EXPECT_EQ(GetClassInfoA(program, "NoSuchClassAnywhere", &none), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLASS_DOES_NOT_EXIST);
}
