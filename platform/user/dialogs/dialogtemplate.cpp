// Dialog templates in their binary form.
//
// DLGTEMPLATE: DWORD style, DWORD extended style, WORD item count, short x,
// y, cx, cy; menu, class (string or ordinal) and title (string); with
// DS_SETFONT a WORD point size and the face name. DLGTEMPLATEEX starts with
// WORD 1, WORD 0xFFFF, DWORD help id, then extended style before style, and
// its font adds WORD weight, BYTE italic and BYTE character set. Items start
// on DWORD boundaries: (help id, for EX) style and extended style (in that
// order for DLGTEMPLATE, the other way round for EX), short x, y, cx, cy, the
// id (WORD, or DWORD for EX), class and title (string or ordinal), and WORD
// size of the creation data followed by the data. All strings are UTF-16.
#include "dialog.h"
#include "templatereader.h"

namespace win32::user {
namespace {

// The fixed part of an item: 18 bytes, 24 in the extended form.
size_t fixedItemBytes(bool extended) { return extended ? 24 : 18; }

// Steps over one item, checking that it lies inside the template: the reads
// of readItem, keeping nothing.
bool skipItem(TemplateReader& in, bool extended) {
  in.align(4);
  if (!in.take(fixedItemBytes(extended))) return false;
  in.skipStringOrOrdinal();  // class
  in.skipStringOrOrdinal();  // title
  WORD size = in.word();
  if (size) in.skip(size);
  return in.ok();
}

bool readItem(TemplateReader& in, bool extended, DialogItemTemplate& out) {
  in.align(4);
  const BYTE* p = in.take(fixedItemBytes(extended));
  if (!p) return false;
  if (extended) {
    out.helpId = TemplateReader::dwordAt(p);
    out.exStyle = TemplateReader::dwordAt(p + 4);
    out.style = TemplateReader::dwordAt(p + 8);
    p += 12;
  } else {
    out.style = TemplateReader::dwordAt(p);
    out.exStyle = TemplateReader::dwordAt(p + 4);
    p += 8;
  }
  out.x = (short)TemplateReader::wordAt(p);
  out.y = (short)TemplateReader::wordAt(p + 2);
  out.cx = (short)TemplateReader::wordAt(p + 4);
  out.cy = (short)TemplateReader::wordAt(p + 6);
  out.id = extended ? TemplateReader::dwordAt(p + 8) : TemplateReader::wordAt(p + 8);
  in.stringOrOrdinal(out.className.text, out.className.ordinal);
  in.stringOrOrdinal(out.text.text, out.text.ordinal);
  const BYTE* data = in.here();
  WORD size = in.word();
  if (!in.ok()) return false;
  out.creationData = nullptr;
  out.creationSize = 0;
  if (size) {
    in.skip(size);
    out.creationData = data;
    out.creationSize = size;
  }
  return in.ok();
}

}  // namespace

std::optional<DialogTemplate> parseDialogTemplate(const void* data, size_t size) {
  TemplateReader in(data, size);
  DialogTemplate t;
  WORD first = in.word(), second = in.word();
  if (!in.ok()) return std::nullopt;
  t.extended = first == 1 && second == 0xFFFF;
  if (t.extended) {
    t.helpId = in.dword();
    t.exStyle = in.dword();
    t.style = in.dword();
  } else {
    t.style = (DWORD)first | (DWORD)second << 16;
    t.exStyle = in.dword();
  }
  t.itemCount = in.word();
  t.x = in.signedWord();
  t.y = in.signedWord();
  t.cx = in.signedWord();
  t.cy = in.signedWord();
  in.stringOrOrdinal(t.menu.text, t.menu.ordinal);
  in.stringOrOrdinal(t.className.text, t.className.ordinal);
  t.title = in.string();
  if (t.style & DS_SETFONT) {
    t.hasFont = true;
    t.pointSize = in.word();
    if (t.extended) {
      t.weight = in.word();
      t.italic = in.byte();
      t.charSet = in.byte();
    }
    t.face = in.string();
  }
  if (!in.ok()) return std::nullopt;
  t.data = data;
  t.size = size;
  t.itemsOffset = in.offset();
  // Every item is checked before any control is made: a template that ends
  // early makes no dialog at all.
  for (WORD i = 0; i < t.itemCount; ++i)
    if (!skipItem(in, t.extended)) return std::nullopt;
  return t;
}

DialogItems::DialogItems(const DialogTemplate& t) : in_(t.data, t.size), extended_(t.extended), left_(t.itemCount) {
  in_.seek(t.itemsOffset);
}

bool DialogItems::next(DialogItemTemplate& item) {
  if (left_ == 0) return false;
  --left_;
  return readItem(in_, extended_, item);
}

const char* predefinedClassName(WORD ordinal) {
  static const char* const kNames[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
  return ordinal >= 0x80 && ordinal <= 0x85 ? kNames[ordinal - 0x80] : nullptr;
}

}  // namespace win32::user
