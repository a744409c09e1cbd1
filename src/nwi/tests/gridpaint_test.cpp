// What the grid's cells show: each column's field class draws its cells
// (edit, combo, drop-down list, list, check button), a coded column shows
// its list's text, null cells, columns that show nothing, and a cell's own
// look that must not leak into the cells drawn after it.
#include <internal/user/snapshot.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "nwicombobox.h"
#include "editcontrol.h"
#include "gridfixture.h"
#include "listcontrol.h"
#include "nwicanvas.h"

namespace {

using gridtest::GridTest;
namespace input = win32::input;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A column as HGFieldCreate takes it, with the items its list gets.
struct Field {
  char fieldClass;
  char type, storage;
  char displayType, displayStorage;
  int length;
  WORD flags = 0;
  DWORD style = 0;
  const char* picture = "";
};

// Items of the lists: texts with codes.
struct Item {
  const char* text;
  LONG code;
};
const std::vector<Item> kItems = {{"One", 1}, {"Two hundred", 2}, {"Three", 3}};

// A cell's value: a text, a 32-bit number, or none (a null cell).
struct Value {
  enum Kind { Text, Number, None } kind;
  const char* text = "";
  LONG number = 0;
};
Value textValue(const char* t) { return {Value::Text, t, 0}; }
Value numberValue(LONG n) { return {Value::Number, "", n}; }
Value noValue() { return {Value::None}; }

class GridPaintTest : public GridTest {
 protected:
  // A grid of one column of `field`, `count` rows each holding `value`.
  HWND makeColumn(const Field& field, const Value& value, int count, DWORD options = 0) {
    HWND grid = makeGrid(options | HGO_TITLES | HGO_INPLACE, {}, 300, 200);
    SendMessageA(grid, WM_SETFONT, reinterpret_cast<WPARAM>(font()), TRUE);
    HGField* f = HGFieldCreate("Column", field.flags, 120, 100, field.type, field.storage, field.displayType,
                               field.displayStorage, field.length, field.fieldClass, field.style, field.picture);
    EXPECT_GE(send(grid, KYM_GRIDADDFIELD, 0, reinterpret_cast<LPARAM>(f)), 0);
    if (HWND window = reinterpret_cast<HWND>(send(grid, KYM_GRIDGETFIELDWND, 0))) {
      const bool coded = (field.flags & HGC_CODED) != 0;
      for (const Item& item : kItems) {
        if (field.fieldClass == 'l') HLAddItemEx(window, item.text, coded ? &item.code : nullptr);
        if (field.fieldClass == 'c' || field.fieldClass == 'd') HCAddItemEx(window, item.text, coded ? &item.code : nullptr);
      }
    }
    for (int row = 0; row < count; ++row) {
      appendRow(grid);
      put(grid, row, value);
    }
    input::pumpMessages();
    return grid;
  }
  static void put(HWND grid, int row, const Value& value) {
    switch (value.kind) {
      case Value::Text: EXPECT_EQ(HGSetCellData(grid, 0, row, value.text), 1); break;
      case Value::Number: EXPECT_EQ(HGSetCellData(grid, 0, row, &value.number), 1); break;
      case Value::None: EXPECT_EQ(HGSetCellData(grid, 0, row, nullptr), 1); break;
    }
  }
  static HFONT font() { return static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT)); }

  // The cell's rectangle less the grid lines, in the grid's window coordinates.
  static RECT inner(HWND grid, int position, int row) {
    RECT rect{};
    EXPECT_TRUE(HGCellRect(HGRecordOf(grid), position, row, &rect));
    --rect.right;
    --rect.bottom;
    return rect;
  }
  struct Pixels {
    int width = 0, height = 0;
    std::vector<COLORREF> colours;
    COLORREF at(int x, int y) const { return colours[static_cast<size_t>(y * width + x)]; }
    int count(COLORREF c) const { return static_cast<int>(std::count(colours.begin(), colours.end(), c)); }
    // The box of the pixels unlike `ground`, in cell coordinates; empty when none.
    RECT ink(COLORREF ground) const {
      RECT box{width, height, 0, 0};
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          if (at(x, y) != ground) {
            box.left = std::min<LONG>(box.left, x);
            box.top = std::min<LONG>(box.top, y);
            box.right = std::max<LONG>(box.right, x + 1);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
          }
      return box;
    }
    bool operator==(const Pixels&) const = default;
    friend void PrintTo(const Pixels& p, std::ostream* out) {
      const RECT box = p.ink(kWhite);
      *out << p.width << "x" << p.height << ", ink " << box.left << "," << box.top << "-" << box.right << ","
           << box.bottom << ", " << p.count(kWhite) << " white, " << p.count(kRed) << " red, "
           << p.count(RGB(0, 0, 0)) << " black";
    }
  };
  static Pixels pixelsOf(HWND window, const RECT& rect) {
    Pixels p;
    p.width = rect.right - rect.left;
    p.height = rect.bottom - rect.top;
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x) p.colours.push_back(win32::snapshot::windowPixel(window, x, y));
    return p;
  }
  static Pixels cellPixels(HWND grid, int row) { return pixelsOf(grid, inner(grid, 0, row)); }

  // How wide the ink of a text is in the grid's font.
  static int inkWidth(const char* t) {
    NwiCanvas canvas(300, 40);
    HGDIOBJ old = SelectObject(canvas.dc(), font());
    RECT box{0, 0, 300, 40};
    DrawTextA(canvas.dc(), t, -1, &box, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(canvas.dc(), old);
    const RECT ink = canvas.ink();
    return ink.right > ink.left ? ink.right - ink.left : 0;
  }
  void snapshot(const char* name) {
    const std::string path = std::string(KY_BIN_DIR) + "/../" + name;
    ASSERT_TRUE(win32::snapshot::saveWindowPng(panel, path.c_str())) << path;
  }
};

constexpr Field kEditText{'e', 's', 's', 's', 's', 20};
constexpr Field kEditRight{'e', 'n', 'l', 'n', 'l', 0, 0, HES_RIGHT, "*0;;(none)"};
constexpr Field kCombo{'c', 's', 's', 's', 's', 20};
constexpr Field kDropCoded{'d', 's', 's', 'n', 'l', 0, HGC_CODED};
constexpr Field kListCoded{'l', 's', 's', 'n', 'l', 0, HGC_CODED};
constexpr Field kListData{'l', 's', 's', 's', 's', 20};
constexpr Field kCheck{'k', 'b', 'w', 'b', 'w', 0};

// The right-most pixels of a closed combo: its drop button.
int buttonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

TEST_F(GridPaintTest, EachFieldClassDrawsItsCells) {
  enum Side { Any, Left, Right };
  struct Case {
    const char* name;
    Field field;
    Value value;
    bool ink;                        // anything drawn on the white ground
    Side side = Any;                 // where the text stands
    const char* widthOf = nullptr;   // the text whose ink the cell shows
    bool dropButton = false;
  };
  const std::vector<Case> cases = {
      {"edit text", kEditText, textValue("Hello"), true, Left, "Hello"},
      {"edit number, right-aligned by its style", kEditRight, numberValue(1234), true, Right, "1234"},
      {"edit null: the null text", kEditRight, noValue(), true, Right, "(none)"},
      {"edit null without a null text", kEditText, noValue(), false},
      {"combo: the face and the drop button", kCombo, textValue("Paris"), true, Left, nullptr, true},
      {"drop-down list, coded: its item's text", kDropCoded, numberValue(2), true, Left, "Two hundred", true},
      {"drop-down list, unknown code: no text", kDropCoded, numberValue(9), false, Any, nullptr, true},
      {"list, coded: its item's text", kListCoded, numberValue(2), true, Left, "Two hundred"},
      {"list, data", kListData, textValue("Paris"), true, Left, "Paris"},
      {"list, null", kListData, noValue(), false},
      {"a class below 'c' shows nothing", {'b', 's', 's', 's', 's', 20}, textValue("Hidden"), false},
      {"a class with no field shows the text", {'x', 's', 's', 's', 's', 20}, textValue("Plain"), true, Left, "Plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND grid = makeColumn(c.field, c.value, 2);
    const Pixels cell = cellPixels(grid, 0);
    int textRight = cell.width;
    if (c.dropButton) {
      // The button's face colour fills its column; the face keeps its ground.
      int face = 0;
      for (int y = 0; y < cell.height; ++y)
        for (int x = cell.width - buttonWidth(); x < cell.width; ++x) face += cell.at(x, y) == GetSysColor(COLOR_BTNFACE);
      EXPECT_GT(face, buttonWidth() * cell.height / 4) << "a drop button";
      textRight = cell.width - buttonWidth() - 7;
    }
    Pixels text = cell;
    text.width = textRight;
    text.colours.clear();
    for (int y = 0; y < cell.height; ++y)
      for (int x = 0; x < textRight; ++x) text.colours.push_back(cell.at(x, y));
    const RECT ink = text.ink(kWhite);
    const bool inked = ink.right > ink.left;
    EXPECT_EQ(inked, c.ink);
    if (c.widthOf != nullptr) EXPECT_EQ(ink.right - ink.left, inkWidth(c.widthOf)) << c.widthOf;
    if (c.side == Left) EXPECT_LT(ink.left, 10);
    if (c.side == Right) EXPECT_GT(ink.right, textRight - 10);
    EXPECT_EQ(cellPixels(grid, 1), cell) << "every row draws alike";
    if (std::strncmp(c.name, "drop-down list, coded", 21) == 0) snapshot("grid_classes.png");
    DestroyWindow(grid);
  }
}

TEST_F(GridPaintTest, ACheckColumnShowsItsStates) {
  // Unchecked, checked and null cells look different; a checked cell holds
  // the check mark's dark pixels where an unchecked one has none.
  HWND grid = makeColumn(kCheck, numberValue(0), 3);
  const WORD checked = 1;
  ASSERT_EQ(HGSetCellData(grid, 0, 1, &checked), 1);
  ASSERT_EQ(HGSetCellData(grid, 0, 2, nullptr), 1);
  snapshot("grid_check.png");
  const Pixels off = cellPixels(grid, 0), on = cellPixels(grid, 1), null = cellPixels(grid, 2);
  EXPECT_NE(off, on);
  EXPECT_NE(on, null);
  EXPECT_NE(off, null);
  auto darkInside = [](const Pixels& p) {
    int dark = 0;
    for (int y = 3; y < p.height - 3; ++y)
      for (int x = 3; x < p.width - 3; ++x) dark += p.at(x, y) == RGB(0, 0, 0);
    return dark;
  };
  EXPECT_GT(darkInside(on), darkInside(off)) << "the check mark";
  // The check field keeps a frame of 2 pixels on every side around its face.
  auto field = reinterpret_cast<HWND>(send(grid, KYM_GRIDGETFIELDWND, 0));
  ASSERT_NE(field, nullptr);
  RECT whole, client;
  GetWindowRect(field, &whole);
  GetClientRect(field, &client);
  EXPECT_EQ(client.right, whole.right - whole.left - 4);
  EXPECT_EQ(client.bottom, whole.bottom - whole.top - 4);
}

TEST_F(GridPaintTest, ACellsLookDoesNotLeakIntoTheNextCells) {
  // Rows 0 to 2 hold the same value; row 1 has its own look. Rows 0 and 2
  // must look exactly alike (the column's own colours and font came back),
  // and the field, once it has been on row 1, shows row 2 in its own colours.
  LOGFONTA bold{};
  bold.lfHeight = -16;
  bold.lfWeight = FW_BOLD;
  std::strcpy(bold.lfFaceName, "DejaVu Serif");
  HFONT boldFont = CreateFontIndirectA(&bold);
  struct Case {
    const char* name;
    Field field;
    Value value;
  };
  const std::vector<Case> cases = {
      {"edit", kEditText, textValue("Hello")},
      {"combo", kCombo, textValue("Paris")},
      {"drop-down list, coded", kDropCoded, numberValue(2)},
      {"list, coded", kListCoded, numberValue(2)},
      {"check", kCheck, numberValue(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Row 0 is drawn before the look's cell, row 2 after it; the current
    // cell (framed, its field shown over it) is row 3.
    HWND grid = makeColumn(c.field, c.value, 4, HGO_KEEPFIELD);
    send(grid, KYM_GRIDSETCURSEL, 0, cell(0, 3));
    HGCellState look{1, 0, 0, kRed, kWhite, static_cast<DWORD>(reinterpret_cast<uintptr_t>(boldFont)), 0};
    ASSERT_EQ(HGSetCellState(grid, 0, 1, &look), 1);
    const Pixels before = cellPixels(grid, 0), own = cellPixels(grid, 1), after = cellPixels(grid, 2);
    if (c.field.fieldClass == 'c') snapshot("grid_look.png");
    EXPECT_GT(own.count(kRed), own.width * own.height / 3) << "the look's background";
    EXPECT_EQ(before, after);
    EXPECT_EQ(after.count(kRed), 0);
    if (c.field.fieldClass == 'e') {
      EXPECT_GT(own.count(kWhite), 0) << "the look's text colour";
      EXPECT_GT(own.ink(kRed).bottom - own.ink(kRed).top, after.ink(kWhite).bottom - after.ink(kWhite).top)
          << "the look's larger font";
    }
    // The field on the look's cell, then on the next one.
    send(grid, KYM_GRIDSETCURSEL, 0, cell(0, 1));
    input::pumpMessages();
    auto field = reinterpret_cast<HWND>(send(grid, KYM_GRIDGETFIELDWND, 0));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(IsWindowVisible(field));
    RECT whole;
    GetWindowRect(field, &whole);
    OffsetRect(&whole, -whole.left, -whole.top);
    EXPECT_GT(pixelsOf(field, whole).count(kRed), 0) << "the field takes the cell's look";
    send(grid, KYM_GRIDSETCURSEL, 0, cell(0, 2));
    input::pumpMessages();
    ASSERT_TRUE(IsWindowVisible(field));
    EXPECT_EQ(pixelsOf(field, whole).count(kRed), 0) << "and gives it back on the next cell";
    DestroyWindow(grid);
  }
  DeleteObject(boldFont);
}

}  // namespace
