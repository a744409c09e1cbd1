// Where a picture named by a file comes from: a bitmap resource of the
// file's base name in the second module, else in the first, else the file
// itself; the controls look there in the same order.
#include "bitmapfile.h"
#include "imagecache.h"
#include "natfixture.h"

using namespace nattest;

namespace {

class ImageLookup : public NativeTest {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    first = LoadLibraryA(KY_BIN_DIR "/NATFIRST.DLL");
    second = LoadLibraryA(KY_BIN_DIR "/NATSECOND.DLL");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
  }
  void TearDown() override {
    NativeTest::TearDown();
    if (first) FreeLibrary(first);
    if (second) FreeLibrary(second);
  }
  static int widthOf(HANDLE bitmap) {
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return 0;
    return info.bmWidth;
  }
  HMODULE first = nullptr, second = nullptr;
};

// The resource PICTURE is 3 pixels wide in the first module, 5 in the
// second; the files are 7 (PICTURE.bmp) and 9 (ALONE.bmp) wide.
TEST_F(ImageLookup, SecondModuleThenFirstThenTheFile) {
  const std::string picture = writeBitmap("PICTURE.bmp", 7, 2, RGB(0, 0, 255), false);
  const std::string alone = writeBitmap("ALONE.bmp", 9, 2, RGB(0, 0, 255), false);
  const struct {
    const char* name;
    HMODULE firstModule, secondModule;
    const std::string& file;
    int width;
  } cases[] = {
      {"both modules", first, second, picture, 5},
      {"the first alone", first, nullptr, picture, 3},
      {"the second alone", nullptr, second, picture, 5},
      {"the modules swapped", second, first, picture, 3},
      {"no module has it", first, second, alone, 9},
      {"no module", nullptr, nullptr, picture, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HBITMAP bitmap = LoadBitmapFromFile(nullptr, c.firstModule, c.secondModule, c.file.c_str());
    EXPECT_EQ(widthOf(bitmap), c.width);
    DeleteObject(bitmap);
  }
  // A folder of another system in the name: the base name still counts.
  HBITMAP named = LoadBitmapFromFile(nullptr, first, second, "C:\\pictures\\PICTURE.BMP");
  EXPECT_EQ(widthOf(named), 5);
  DeleteObject(named);
}

// A button's picture is looked for in its second instance handle first.
TEST_F(ImageLookup, ButtonTakesItsPictureInTheSameOrder) {
  const std::string picture = writeBitmap("PICTURE.bmp", 7, 2, RGB(0, 0, 255), false);
  const struct {
    HMODULE firstModule, secondModule;
    int width;
  } cases[] = {{first, second, 5}, {first, nullptr, 3}, {nullptr, nullptr, 7}};
  for (const auto& c : cases) {
    KyGUIButtonControl button(0, "Button", ("444;;;" + picture).c_str(), WS_CHILD | WS_VISIBLE, 10, 10, 60, 30,
                              panel->m_hWnd, reinterpret_cast<HMENU>(3), c.firstModule, c.secondModule, nullptr);
    HWND w = button.GetNativeControlHWND();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(widthOf(reinterpret_cast<HANDLE>(SendMessageA(w, BM_GETIMAGE, IMAGE_BITMAP, 0))), c.width);
  }
}

}  // namespace
