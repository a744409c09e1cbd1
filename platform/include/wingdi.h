// Drawing functions of the platform layer (the GDI32 part of Win32).
// Device contexts, pens, brushes, fonts, bitmaps, regions, palettes and text,
// implemented by platform/gdi. Numbers and record layouts are Windows'.
#pragma once
#include "windef.h"

// Gives every function declared here C linkage, so its symbol name is not mangled. The template
// and struct inheritance further down mean the header itself compiles only as C++.
#define WINGDIAPI extern "C"

// --- object types (GetObjectType) -----------------------------------------
#define OBJ_PEN 1
// Codes that GetObjectType reports for a handle. OBJ_MEMDC tells a memory DC apart from OBJ_DC,
// and OBJ_EXTPEN tells a pen made by ExtCreatePen apart from one made by CreatePen (OBJ_PEN).
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11
#define OBJ_ENHMETADC 12
#define OBJ_ENHMETAFILE 13

// --- stock objects ----------------------------------------------------------
#define WHITE_BRUSH 0
// Indices for GetStockObject. HOLLOW_BRUSH has the same index as NULL_BRUSH, so the two names
// select one object. The colors of DC_BRUSH and DC_PEN are the ones set per DC by SetDCBrushColor
// and SetDCPenColor.
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
#define DC_BRUSH 18
#define DC_PEN 19

// CLR_INVALID is the all-ones COLORREF. Its top byte is 0xFF, which no plain, index or
// palette-relative color uses. Compare color results against it, not against zero, because black
// is zero.
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL
// -1 is widened through LONG_PTR so the handle has all bits set at pointer width, which keeps it
// distinct from a null handle.
#define HGDI_ERROR ((HANDLE)(LONG_PTR)-1)

// PALETTERGB ORs 0x02 into the top byte of an RGB value. With RGB keeping red in the low byte,
// PALETTERGB(255, 0, 0) is 0x020000FF.
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
// The WORD cast keeps only the low 16 bits of i, and 0x01 goes in the top byte. PALETTEINDEX(5) is
// 0x01000005, and PALETTEINDEX(0x12345) is 0x01002345. The top byte thus marks the COLORREF kind:
// 0 plain, 1 index, 2 palette-relative.
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))

// --- regions --------------------------------------------------------------
#define ERROR 0
// Complexity codes that region and clip calls return as int. ERROR shares the value 0 with
// RGN_ERROR, so zero means failure; an empty region is NULLREGION (1).
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
// Combine modes for CombineRgn and ExtSelectClipRgn. RGN_DIFF keeps what lies in the first region
// but not in the second, and RGN_COPY takes the first region alone.
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
// Fill modes for SetPolyFillMode and CreatePolygonRgn. ALTERNATE fills areas that a ray from
// outside crosses an odd number of times; WINDING fills every area with a nonzero winding count.
#define ALTERNATE 1
#define WINDING 2

#define RDH_RECTANGLES 1
// dwSize is the header's own size: four DWORDs plus a four-LONG RECT, 32 bytes. nCount is the
// number of RECTs that follow, nRgnSize their size in bytes, and rcBound the box around them.
typedef struct _RGNDATAHEADER {
  DWORD dwSize;
  DWORD iType;
  DWORD nCount;
  DWORD nRgnSize;
  RECT rcBound;
} RGNDATAHEADER, *PRGNDATAHEADER;
// Buffer is a one-element trailing array where the nCount RECTs begin. A block for n rectangles
// needs sizeof(RGNDATAHEADER) + n * sizeof(RECT) bytes; for three that is 32 + 3 * 16 = 80.
typedef struct _RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];
} RGNDATA, *PRGNDATA, *LPRGNDATA;

// --- background, ROP2, stretch modes ----------------------------------------
#define TRANSPARENT 1
// TRANSPARENT leaves the pixels behind text, hatches and styled lines untouched, while OPAQUE
// fills them with the background color from SetBkColor.
#define OPAQUE 2
// Mixes of pen color and destination for SetROP2. R2_COPYPEN draws the pen color as is. R2_XORPEN
// is reversible: drawing the same line twice restores the original pixels.
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
// The STRETCH_* names equal the older names one for one, so SetStretchBltMode accepts either and
// GetStretchBltMode cannot show which one was passed.
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE
// Graphics modes for SetGraphicsMode and drawing directions for SetArcDirection, which Arc, Pie
// and Chord follow from the start radial to the end radial.
#define GM_COMPATIBLE 1
#define GM_ADVANCED 2
#define AD_COUNTERCLOCKWISE 1
#define AD_CLOCKWISE 2

// --- ternary raster operations ---------------------------------------------
#define SRCCOPY 0x00CC0020
// Ternary raster operations for BitBlt, StretchBlt, PatBlt and StretchDIBits. Each is one DWORD
// combining source, destination and the selected brush.
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
// Flag bits ORed onto a raster operation above its low 24 bits; for example, SRCCOPY | CAPTUREBLT
// is 0x40CC0020.
#define NOMIRRORBITMAP 0x80000000
#define CAPTUREBLT 0x40000000
// Keeps fore whole and adds the third byte of back as the top byte. MAKEROP4(SRCCOPY, NOTSRCCOPY)
// shifts 0x00330008 to 0x33000800, masks it to 0x33000000 and ORs in 0x00CC0020, giving 0xCC0020
// with 0x33 on top: 0x33CC0020. That is the rop4 value that MaskBlt takes.
#define MAKEROP4(fore, back) (DWORD)((((back) << 8) & 0xFF000000) | (fore))

// --- mapping modes ---------------------------------------------------------
#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

// --- device capabilities ---------------------------------------------------
#define DRIVERVERSION 0
// Indices for GetDeviceCaps. HORZSIZE and VERTSIZE are in millimeters, HORZRES and VERTRES in
// pixels, and LOGPIXELSX and LOGPIXELSY in pixels per logical inch. A display 1920 pixels wide at
// 96 pixels per inch is therefore 20 logical inches wide.
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define VREFRESH 116
#define DESKTOPVERTRES 117
#define DESKTOPHORZRES 118
#define BLTALIGNMENT 119
// Results of GetDeviceCaps(hdc, TECHNOLOGY).
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_RASCAMERA 3
#define DT_CHARSTREAM 4
#define DT_METAFILE 5
#define DT_DISPFILE 6
// Bits of the RASTERCAPS result, to be tested one at a time, such as (caps & RC_STRETCHBLT) != 0.
#define RC_BITBLT 1
#define RC_BANDING 2
#define RC_SCALING 4
#define RC_BITMAP64 8
#define RC_GDI20_OUTPUT 0x0010
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_BIGFONT 0x0400
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000
// Results for CLIPCAPS, followed by bits of the TEXTCAPS result.
#define CP_NONE 0
#define CP_RECTANGLE 1
#define CP_REGION 2
#define TC_OP_CHARACTER 0x0001
#define TC_CP_STROKE 0x0004
#define TC_SA_DOUBLE 0x0020
#define TC_UA_ABLE 0x0200
#define TC_SO_ABLE 0x1000

// --- pens ------------------------------------------------------------------
#define PS_SOLID 0
// A pen style word holds the line style in its low nibble (PS_STYLE_MASK), the end cap in bits
// 8–11, the join in bits 12–15 and the type in bits 16–19. For example, PS_GEOMETRIC | PS_DASH |
// PS_ENDCAP_FLAT | PS_JOIN_MITER is 0x00012201. Round caps, round joins and cosmetic pens are all
// zero, so a word with those fields empty selects them.
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

// lopnWidth is a POINT, and Windows reads the pen width from its x member.
typedef struct tagLOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

// elpStyleEntry is a trailing array of elpNumEntries dash and gap lengths used with PS_USERSTYLE.
// A record with n entries takes sizeof(EXTLOGPEN) + (n - 1) * sizeof(DWORD) bytes.
typedef struct tagEXTLOGPEN {
  DWORD elpPenStyle;
  DWORD elpWidth;
  UINT elpBrushStyle;
  COLORREF elpColor;
  ULONG_PTR elpHatch;
  DWORD elpNumEntries;
  DWORD elpStyleEntry[1];
} EXTLOGPEN, *PEXTLOGPEN, *LPEXTLOGPEN;

// --- brushes ---------------------------------------------------------------
#define BS_SOLID 0
// lbStyle values for LOGBRUSH. BS_HOLLOW is the same value as BS_NULL.
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_INDEXED 4
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6
#define BS_PATTERN8X8 7
#define BS_DIBPATTERN8X8 8
// Hatch patterns for lbHatch when lbStyle is BS_HATCHED, and for CreateHatchBrush.
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5
// With DIB_RGB_COLORS a DIB's color table holds RGBQUADs. With DIB_PAL_COLORS it holds 16-bit
// indices into the palette selected in the DC.
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

// lbHatch is pointer-sized, so it can carry a hatch style for BS_HATCHED or a handle or pointer
// for the pattern styles. A BS_SOLID brush reads only lbColor.
typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

// --- fonts and text --------------------------------------------------------
#define LF_FACESIZE 32
// LF_FACESIZE counts the terminating zero, so a face name can have at most 31 characters.
#define LF_FULLFACESIZE 64
// Weights for lfWeight and tmWeight. FW_REGULAR equals FW_NORMAL at 400, and FW_DONTCARE (0) lets
// the font mapper pick a weight.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900
#define ANSI_CHARSET 0
// Character-set codes for lfCharSet and tmCharSet. They are sparse but each fits in a BYTE.
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGUL_CHARSET 129
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define OEM_CHARSET 255
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178
#define BALTIC_CHARSET 186
#define RUSSIAN_CHARSET 204
#define THAI_CHARSET 222
#define EASTEUROPE_CHARSET 238
#define MAC_CHARSET 77
// Output precision, clip precision and quality codes for the three matching LOGFONTA bytes.
#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
// lfPitchAndFamily holds the pitch in its low two bits and the family in bits 4–7, since the FF_
// values are shifted by 4. FF_SWISS | VARIABLE_PITCH is 0x20 | 2 = 0x22; x & 0xF0 recovers the
// family and x & 3 the pitch.
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE (0 << 4)
#define FF_ROMAN (1 << 4)
#define FF_SWISS (2 << 4)
#define FF_MODERN (3 << 4)
#define FF_SCRIPT (4 << 4)
#define FF_DECORATIVE (5 << 4)
#define TMPF_FIXED_PITCH 0x01  // set for variable-pitch fonts, as Windows names it
#define TMPF_VECTOR 0x02
#define TMPF_DEVICE 0x08
// The TMPF bits fill the low nibble of tmPitchAndFamily, and the FF_ family fills its high nibble.
#define TMPF_TRUETYPE 0x04

// Five LONGs, eight BYTEs and a 32-character face make 60 bytes. A negative lfHeight asks for a
// character height and a positive one for a cell height. lfEscapement and lfOrientation are in
// tenths of a degree.
typedef struct tagLOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *PLOGFONTA, *LPLOGFONTA;
// Only the ANSI form exists here, so LOGFONT and LPLOGFONT always name LOGFONTA.
typedef LOGFONTA LOGFONT;
typedef LPLOGFONTA LPLOGFONT;

// The fields of a text metric; `Char` is the type of its first, last,
// default and break characters (BYTE in the ANSI form, WCHAR in the wide).
template <typename Char>
struct KyTextMetric {
  // tmHeight is tmAscent + tmDescent. tmInternalLeading lies inside that height, while
  // tmExternalLeading is extra space suggested between rows.
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  // These four are Char-typed, so the A form limits them to 0–255 and the W form to 16-bit values.
  Char tmFirstChar;
  Char tmLastChar;
  Char tmDefaultChar;
  Char tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
// With BYTE characters the record has 44 bytes of LONGs, four character bytes and five flag bytes,
// 53 in all, and LONG alignment pads it to 56.
typedef KyTextMetric<BYTE> TEXTMETRICA, *PTEXTMETRICA, *LPTEXTMETRICA;
typedef KyTextMetric<WCHAR> TEXTMETRICW, *PTEXTMETRICW, *LPTEXTMETRICW;
// GetTextMetrics maps to the A function, so it fills this BYTE-character layout.
typedef TEXTMETRICA TEXTMETRIC;
typedef LPTEXTMETRICA LPTEXTMETRIC;

// abcA is the space before a glyph, abcB its drawn width and abcC the space after it. A and C are
// signed and go negative where a glyph overhangs, so the advance is A + B + C; for example -1 + 8
// + 1 = 8.
typedef struct _ABC {
  int abcA;
  UINT abcB;
  int abcC;
} ABC, *PABC, *LPABC;

// TA_CENTER (6) contains TA_RIGHT's bit (2), and TA_BASELINE (24) contains TA_BOTTOM's bit (8).
// Test with (align & TA_CENTER) == TA_RIGHT, because align & TA_RIGHT is also nonzero for centered
// text. TA_UPDATECP starts text at the current position set by MoveToEx and advances it.
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
// TA_MASK is 24 + 6 + 1 + 256 = 287 (0x11F), which covers every alignment bit above.
#define TA_MASK (TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING)
// ETO_OPAQUE fills rect with the background color, and ETO_CLIPPED clips text to rect. ETO_PDY
// makes dx hold an x and y pair per character, two INTs each.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010
#define ETO_RTLREADING 0x0080
#define ETO_IGNORELANGUAGE 0x1000
#define ETO_PDY 0x2000

// --- bitmaps and DIBs ------------------------------------------------------
#define BI_RGB 0L
// biCompression values. With BI_BITFIELDS, three DWORD color masks follow the header; these are
// the masks DIBSECTION keeps in dsBitfields.
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L
#define BI_JPEG 4L
#define BI_PNG 5L
// Passed as CreateDIBitmap's init so that bits and info fill the new bitmap's pixels.
#define CBM_INIT 0x04L

#pragma pack(push, 2)
// Under pack(2), bfSize sits right after the 2-byte bfType, so 2 + 4 + 2 + 2 + 4 gives 14 bytes,
// the size in a file. Default alignment would put bfSize at offset 4 and make the struct 16 bytes,
// which the static_assert below rejects. bfOffBits is where the pixel data starts, counted from
// the file's first byte.
typedef struct tagBITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
} BITMAPFILEHEADER, *LPBITMAPFILEHEADER, *PBITMAPFILEHEADER;
#pragma pack(pop)

// bmWidthBytes is the byte stride of one row, and bmPlanes times bmBitsPixel gives the bits per
// pixel.
typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

// RGBQUAD stores blue first, while PALETTEENTRY stores red first, so copying one into the other
// swaps the red and blue bytes.
typedef struct tagRGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

// The three-byte color-table entry of DIBs that use the core header.
typedef struct tagRGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
} RGBTRIPLE, *LPRGBTRIPLE;

// The two DIB headers are told apart by their first DWORD, the header size: 12 for the core form
// and 40 for BITMAPINFOHEADER, as the static_assert checks. The core form limits width and height
// to WORDs.
typedef struct tagBITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
} BITMAPCOREHEADER, *LPBITMAPCOREHEADER, *PBITMAPCOREHEADER;

// A positive biHeight stores rows bottom-up, a negative one top-down. Rows are padded to 4 bytes,
// so stride = ((biWidth * biBitCount + 31) / 32) * 4; 10 pixels at 24 bits give (240 + 31) / 32 =
// 8, times 4 = 32 bytes. With biClrUsed 0 and biBitCount at most 8, the table has 1 << biBitCount
// entries.
typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER, *PBITMAPINFOHEADER;

// The color table follows the header directly as a trailing array. An 8-bit DIB with a full table
// needs 40 + 256 * 4 = 1064 bytes of BITMAPINFO before its pixels.
typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO, *PBITMAPINFO;

// The core counterpart uses 3-byte entries, so a full 8-bit table takes 12 + 256 * 3 = 780 bytes.
typedef struct tagBITMAPCOREINFO {
  BITMAPCOREHEADER bmciHeader;
  RGBTRIPLE bmciColors[1];
} BITMAPCOREINFO, *LPBITMAPCOREINFO, *PBITMAPCOREINFO;

// GetObjectA fills this record for a DIB section. dsBmih is the section's header, dsBitfields
// holds its masks, and dshSection and dsOffset are the section and offset passed to
// CreateDIBSection.
typedef struct tagDIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
} DIBSECTION, *LPDIBSECTION, *PDIBSECTION;

// Pins the three headers at 14, 40 and 12 bytes, so any change to their fields or packing stops
// the build.
static_assert(sizeof(BITMAPFILEHEADER) == 14 && sizeof(BITMAPINFOHEADER) == 40 && sizeof(BITMAPCOREHEADER) == 12);

// --- palettes --------------------------------------------------------------
#define PC_RESERVED 0x01
// PC_* flags go in peFlags of a palette entry.
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04
// Results of GetSystemPaletteUse.
#define SYSPAL_ERROR 0
#define SYSPAL_STATIC 1
#define SYSPAL_NOSTATIC 2

typedef struct tagPALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
} PALETTEENTRY, *PPALETTEENTRY, *LPPALETTEENTRY;

// palPalEntry is a trailing array of palNumEntries entries. sizeof is 8 (two WORDs plus one
// entry), so n entries need 8 + (n - 1) * 4 bytes; 256 entries need 1028.
typedef struct tagLOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *PLOGPALETTE, *LPLOGPALETTE;

// --- miscellaneous records -------------------------------------------------
typedef struct tagXFORM {
  // A point maps as x' = x * eM11 + y * eM21 + eDx and y' = x * eM12 + y * eM22 + eDy. The
  // identity has eM11 = eM22 = 1 and the rest 0. With eM11 = 2 and eDx = 5, x = 3 maps to 11.
  FLOAT eM11;
  FLOAT eM12;
  FLOAT eM21;
  FLOAT eM22;
  FLOAT eDx;
  FLOAT eDy;
} XFORM, *PXFORM, *LPXFORM;

// SourceConstantAlpha scales the whole source from 0 to 255, and 255 keeps it opaque. AlphaFormat
// says whether the source pixels carry their own alpha.
typedef struct _BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
} BLENDFUNCTION, *PBLENDFUNCTION;

// Fill types for ExtFloodFill. FLOODFILLBORDER fills outward until it meets the given color;
// FLOODFILLSURFACE fills the area that has that color.
#define FLOODFILLBORDER 0
#define FLOODFILLSURFACE 1

// A printer's or display's settings (156 bytes, the printer fields first in
// the union); dmFields says which members are meaningful.
#define CCHDEVICENAME 32
#define CCHFORMNAME 32
// The name takes 32 bytes, four WORDs 8 more and dmFields 4, so the union starts at 44. Both union
// arms are 16 bytes (eight shorts, or an 8-byte POINTL and two DWORDs), so printer and display
// fields overlay exactly. Five shorts and the 32-byte form name reach 102, dmLogPixels reaches
// 104, and three DWORDs, the flags union and nine DWORDs end at 156 with no padding.
typedef struct _DEVMODEA {
  BYTE dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  union {
    struct {
      short dmOrientation;
      short dmPaperSize;
      short dmPaperLength;
      short dmPaperWidth;
      short dmScale;
      short dmCopies;
      short dmDefaultSource;
      short dmPrintQuality;
    };
    struct {
      POINTL dmPosition;
      DWORD dmDisplayOrientation;
      DWORD dmDisplayFixedOutput;
    };
  };
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  BYTE dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  union {
    DWORD dmDisplayFlags;
    DWORD dmNup;
  };
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;
  DWORD dmICMIntent;
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
} DEVMODEA, *PDEVMODEA, *LPDEVMODEA;
#ifdef __cplusplus
static_assert(sizeof(DEVMODEA) == 156, "DEVMODEA keeps its Windows size");
#endif

// dmFields bits, one per member. DM_ORIENTATION | DM_PAPERSIZE is 0x3 and marks only dmOrientation
// and dmPaperSize as set.
#define DM_ORIENTATION 0x00000001
#define DM_PAPERSIZE 0x00000002
#define DM_PAPERLENGTH 0x00000004
#define DM_PAPERWIDTH 0x00000008
#define DM_COPIES 0x00000100
#define DM_PRINTQUALITY 0x00000400
#define DM_YRESOLUTION 0x00002000
// Values for dmOrientation and dmPaperSize.
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A5 11
// The negative DMRES codes name quality levels in dmPrintQuality, where a positive value gives
// dots per inch instead.
#define DMRES_HIGH (-4)
#define DMRES_MEDIUM (-3)
#define DMRES_LOW (-2)
#define DMRES_DRAFT (-1)
typedef int(CALLBACK* GOBJENUMPROC)(LPVOID, LPARAM);

// --- font enumeration (fontenum.cpp) ---------------------------------------
#define RASTER_FONTTYPE 0x0001
// Font type bits that arrive in the callback's DWORD argument. TRUETYPE_FONTTYPE tells the
// callback that its text metric is the larger NEWTEXTMETRICA.
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004
// Bits of ntmFlags.
#define NTM_ITALIC 0x00000001
#define NTM_BOLD 0x00000020
#define NTM_REGULAR 0x00000040

// elfFullName (64 bytes) holds the face's full name, and elfStyle (32 bytes) its style name.
typedef struct tagENUMLOGFONTA {
  LOGFONTA elfLogFont;
  BYTE elfFullName[LF_FULLFACESIZE];
  BYTE elfStyle[LF_FACESIZE];
} ENUMLOGFONTA, *LPENUMLOGFONTA;
typedef ENUMLOGFONTA ENUMLOGFONT;

// A text metric followed by what an outline face adds (same layout as the
// fields written out: the text metric's padding comes before ntmFlags).
typedef struct tagNEWTEXTMETRICA : TEXTMETRICA {
  // ntmSizeEM is the em square in font design units. ntmCellHeight and ntmAvgWidth are in the same
  // units.
  DWORD ntmFlags;
  UINT ntmSizeEM;
  UINT ntmCellHeight;
  UINT ntmAvgWidth;
} NEWTEXTMETRICA, *LPNEWTEXTMETRICA;
// Because NEWTEXTMETRICA derives from TEXTMETRICA, its pointer converts implicitly to the type
// that FONTENUMPROCA takes.
typedef NEWTEXTMETRICA NEWTEXTMETRIC;

// The LOGFONTA is the start of an ENUMLOGFONTA and the TEXTMETRICA the start
// of a NEWTEXTMETRICA for outline faces.
typedef int(CALLBACK* FONTENUMPROCA)(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM);
typedef FONTENUMPROCA FONTENUMPROC;
// Calls proc once per face found, passing data through unchanged. By Windows' contract, a zero
// return from proc ends the enumeration.
WINGDIAPI int WINAPI EnumFontFamiliesA(HDC hdc, LPCSTR family, FONTENUMPROCA proc, LPARAM data);
#define EnumFontFamilies EnumFontFamiliesA

// --- device contexts (dc.cpp, mapping.cpp) ---------------------------------
WINGDIAPI HDC WINAPI CreateCompatibleDC(HDC hdc);
// CreateDCA makes a DC for drawing on a device, while CreateICA makes one only for queries such as
// GetDeviceCaps. Either kind is released with DeleteDC.
WINGDIAPI HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA* mode);
WINGDIAPI HDC WINAPI CreateICA(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODEA* mode);
WINGDIAPI BOOL WINAPI DeleteDC(HDC hdc);
// SaveDC returns the new positive save level. RestoreDC takes that level, or a negative count back
// from the latest save, so -1 restores the most recent state.
WINGDIAPI int WINAPI SaveDC(HDC hdc);
WINGDIAPI BOOL WINAPI RestoreDC(HDC hdc, int savedDC);
WINGDIAPI int WINAPI GetDeviceCaps(HDC hdc, int index);
WINGDIAPI HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);
WINGDIAPI BOOL WINAPI GetDCOrgEx(HDC hdc, LPPOINT point);
WINGDIAPI BOOL WINAPI GdiFlush(void);

// Each setter returns the previous value, so old = SetBkMode(hdc, TRANSPARENT) can be undone later
// with SetBkMode(hdc, old).
WINGDIAPI COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
WINGDIAPI COLORREF WINAPI GetTextColor(HDC hdc);
WINGDIAPI COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
WINGDIAPI COLORREF WINAPI GetBkColor(HDC hdc);
WINGDIAPI int WINAPI SetBkMode(HDC hdc, int mode);
WINGDIAPI int WINAPI GetBkMode(HDC hdc);
WINGDIAPI int WINAPI SetROP2(HDC hdc, int rop2);
WINGDIAPI int WINAPI GetROP2(HDC hdc);
WINGDIAPI int WINAPI SetPolyFillMode(HDC hdc, int mode);
WINGDIAPI int WINAPI GetPolyFillMode(HDC hdc);
WINGDIAPI int WINAPI SetStretchBltMode(HDC hdc, int mode);
WINGDIAPI int WINAPI GetStretchBltMode(HDC hdc);
WINGDIAPI UINT WINAPI SetTextAlign(HDC hdc, UINT align);
WINGDIAPI UINT WINAPI GetTextAlign(HDC hdc);
WINGDIAPI int WINAPI SetTextCharacterExtra(HDC hdc, int extra);
WINGDIAPI int WINAPI GetTextCharacterExtra(HDC hdc);
WINGDIAPI BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT old);
WINGDIAPI BOOL WINAPI GetBrushOrgEx(HDC hdc, LPPOINT point);
WINGDIAPI int WINAPI SetGraphicsMode(HDC hdc, int mode);
WINGDIAPI int WINAPI GetGraphicsMode(HDC hdc);
WINGDIAPI int WINAPI SetArcDirection(HDC hdc, int direction);
WINGDIAPI int WINAPI GetArcDirection(HDC hdc);
// These set the colors that the DC_BRUSH and DC_PEN stock objects draw with, and return the prior
// color.
WINGDIAPI COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color);
WINGDIAPI COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color);

WINGDIAPI int WINAPI SetMapMode(HDC hdc, int mode);
WINGDIAPI int WINAPI GetMapMode(HDC hdc);
WINGDIAPI BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old);
WINGDIAPI BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT point);
WINGDIAPI BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old);
WINGDIAPI BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT point);
WINGDIAPI BOOL WINAPI OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
WINGDIAPI BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT old);
WINGDIAPI BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old);
WINGDIAPI BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE size);
WINGDIAPI BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old);
WINGDIAPI BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE size);
// Each new extent is the old one times Num divided by Denom; for example, 200 * 3 / 2 = 300.
WINGDIAPI BOOL WINAPI ScaleViewportExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE old);
WINGDIAPI BOOL WINAPI ScaleWindowExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE old);
// x_device = (x_logical - windowOrgX) * viewportExtX / windowExtX + viewportOrgX. With window
// origin 0, window extent 100, viewport extent 200 and viewport origin 10, x = 25 maps to 60.
// DPtoLP runs the same mapping in reverse.
WINGDIAPI BOOL WINAPI LPtoDP(HDC hdc, LPPOINT points, int count);
WINGDIAPI BOOL WINAPI DPtoLP(HDC hdc, LPPOINT points, int count);

// --- objects (gdiobject.cpp, pen.cpp, brush.cpp, palette.cpp) --------------
WINGDIAPI HGDIOBJ WINAPI GetStockObject(int index);
// Returns the object of the same kind that was selected before. Reselect that one before the new
// object is deleted.
WINGDIAPI HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ object);
WINGDIAPI BOOL WINAPI DeleteObject(HGDIOBJ object);
WINGDIAPI DWORD WINAPI GetObjectType(HGDIOBJ object);
// Writes the object's record into buffer, at most size bytes: a LOGPEN, EXTLOGPEN, LOGBRUSH,
// BITMAP, DIBSECTION or LOGFONTA, or a palette's WORD entry count.
WINGDIAPI int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
#define GetObject GetObjectA
WINGDIAPI BOOL WINAPI UnrealizeObject(HGDIOBJ object);

WINGDIAPI HPEN WINAPI CreatePen(int style, int width, COLORREF color);
WINGDIAPI HPEN WINAPI CreatePenIndirect(const LOGPEN* pen);
// style is a full pen style word. styleCount and styles give the dash lengths when the style is
// PS_USERSTYLE.
WINGDIAPI HPEN WINAPI ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles);
WINGDIAPI HBRUSH WINAPI CreateSolidBrush(COLORREF color);
WINGDIAPI HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF color);
WINGDIAPI HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap);
WINGDIAPI HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush);
// packedDib is a BITMAPINFO, its color table and its pixels in one contiguous block. usage is a
// DIB_ value.
WINGDIAPI HBRUSH WINAPI CreateDIBPatternBrushPt(const void* packedDib, UINT usage);

// A palette takes effect in a DC after SelectPalette and then RealizePalette.
WINGDIAPI HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette);
WINGDIAPI HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
WINGDIAPI UINT WINAPI RealizePalette(HDC hdc);
// start and count pick a run of entries, and the return value is the number of entries handled.
WINGDIAPI UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);
WINGDIAPI UINT WINAPI SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
WINGDIAPI UINT WINAPI GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, LPPALETTEENTRY entries);
WINGDIAPI UINT WINAPI GetSystemPaletteUse(HDC hdc);
WINGDIAPI UINT WINAPI GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
WINGDIAPI COLORREF WINAPI GetNearestColor(HDC hdc, COLORREF color);

// --- regions and clipping (region.cpp, clip.cpp) ---------------------------
WINGDIAPI HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom);
// Rectangular regions exclude the right and bottom edges, so CreateRectRgn(0, 0, 10, 10) covers
// pixels 0 through 9 in each direction.
WINGDIAPI HRGN WINAPI CreateRectRgnIndirect(const RECT* rect);
WINGDIAPI HRGN WINAPI CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height);
WINGDIAPI HRGN WINAPI CreateEllipticRgn(int left, int top, int right, int bottom);
WINGDIAPI HRGN WINAPI CreateEllipticRgnIndirect(const RECT* rect);
WINGDIAPI HRGN WINAPI CreatePolygonRgn(const POINT* points, int count, int fillMode);
// dest must already be a region and receives src1 combined with src2 under mode. The return value
// is a complexity code or ERROR.
WINGDIAPI int WINAPI CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
WINGDIAPI int WINAPI OffsetRgn(HRGN region, int x, int y);
WINGDIAPI int WINAPI GetRgnBox(HRGN region, LPRECT rect);
WINGDIAPI BOOL WINAPI PtInRegion(HRGN region, int x, int y);
WINGDIAPI BOOL WINAPI RectInRegion(HRGN region, const RECT* rect);
WINGDIAPI BOOL WINAPI EqualRgn(HRGN a, HRGN b);
WINGDIAPI BOOL WINAPI SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// The rectangles of a region in y-x band order (RGNDATA), and back.
WINGDIAPI DWORD WINAPI GetRegionData(HRGN region, DWORD count, LPRGNDATA data);
// data is laid out as GetRegionData writes it, count is its size in bytes, and xform can transform
// the rectangles.
WINGDIAPI HRGN WINAPI ExtCreateRegion(const XFORM* xform, DWORD count, const RGNDATA* data);
WINGDIAPI BOOL WINAPI FillRgn(HDC hdc, HRGN region, HBRUSH brush);
WINGDIAPI BOOL WINAPI FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height);
WINGDIAPI BOOL WINAPI PaintRgn(HDC hdc, HRGN region);
WINGDIAPI BOOL WINAPI InvertRgn(HDC hdc, HRGN region);

WINGDIAPI int WINAPI SelectClipRgn(HDC hdc, HRGN region);
// mode is an RGN_ value and combines region with the DC's current clip.
WINGDIAPI int WINAPI ExtSelectClipRgn(HDC hdc, HRGN region, int mode);
WINGDIAPI int WINAPI GetClipBox(HDC hdc, LPRECT rect);
WINGDIAPI int WINAPI GetClipRgn(HDC hdc, HRGN region);
WINGDIAPI int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
WINGDIAPI int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
WINGDIAPI int WINAPI OffsetClipRgn(HDC hdc, int x, int y);
WINGDIAPI BOOL WINAPI PtVisible(HDC hdc, int x, int y);
WINGDIAPI BOOL WINAPI RectVisible(HDC hdc, const RECT* rect);

// --- lines and shapes (shapes.cpp) -----------------------------------------
WINGDIAPI BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT old);
WINGDIAPI BOOL WINAPI LineTo(HDC hdc, int x, int y);
WINGDIAPI BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT point);
// Polyline neither reads nor moves the current position, while PolylineTo starts from it and
// leaves it at the last point.
WINGDIAPI BOOL WINAPI Polyline(HDC hdc, const POINT* points, int count);
WINGDIAPI BOOL WINAPI PolylineTo(HDC hdc, const POINT* points, DWORD count);
// counts[i] points each are taken in turn from points, which holds the sum of all counts.
WINGDIAPI BOOL WINAPI PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD polylines);
WINGDIAPI BOOL WINAPI Polygon(HDC hdc, const POINT* points, int count);
WINGDIAPI BOOL WINAPI PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons);
// Shapes are outlined with the selected pen and filled with the selected brush inside the bounding
// box.
WINGDIAPI BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
WINGDIAPI BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
WINGDIAPI BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom);
// The curve follows the ellipse in the bounding box from the start radial to the end radial, in
// the direction set by SetArcDirection.
WINGDIAPI BOOL WINAPI Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
WINGDIAPI BOOL WINAPI Pie(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
WINGDIAPI BOOL WINAPI Chord(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);

// --- pixels and blits (blit.cpp) -------------------------------------------
WINGDIAPI COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
WINGDIAPI COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
WINGDIAPI BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF color);
// PatBlt combines only the brush and the destination, so its rop must not use a source.
WINGDIAPI BOOL WINAPI PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
WINGDIAPI BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
WINGDIAPI BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                                 int srcWidth, int srcHeight, DWORD rop);
// mask is a monochrome bitmap that picks, pixel by pixel, the foreground or background half of a
// rop4 built with MAKEROP4.
WINGDIAPI BOOL WINAPI MaskBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                              HBITMAP mask, int xMask, int yMask, DWORD rop4);
// Source pixels equal to the transparent color are skipped, and the rest are stretched into the
// destination.
WINGDIAPI BOOL WINAPI TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc,
                                     int srcWidth, int srcHeight, UINT transparent);
// type is FLOODFILLBORDER or FLOODFILLSURFACE; FloodFill takes the border form.
WINGDIAPI BOOL WINAPI ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type);
WINGDIAPI BOOL WINAPI FloodFill(HDC hdc, int x, int y, COLORREF color);

// --- bitmaps and DIBs (bitmap.cpp, dib.cpp) --------------------------------
WINGDIAPI HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
WINGDIAPI HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* bitmap);
WINGDIAPI HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height);
WINGDIAPI HBITMAP WINAPI CreateDiscardableBitmap(HDC hdc, int width, int height);
WINGDIAPI LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
WINGDIAPI LONG WINAPI SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
WINGDIAPI BOOL WINAPI GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size);
WINGDIAPI BOOL WINAPI SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, LPSIZE old);
WINGDIAPI HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                                        const BITMAPINFO* info, UINT usage);
// *bits receives a pointer to the section's pixel memory. section and offset can place that memory
// in a caller's file mapping.
WINGDIAPI HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits,
                                          HANDLE section, DWORD offset);
// start and lines pick a run of scan lines, and the return value is the number of lines copied.
WINGDIAPI int WINAPI GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info,
                               UINT usage);
WINGDIAPI int WINAPI SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
                               const BITMAPINFO* info, UINT usage);
// SetDIBitsToDevice copies pixels one to one, while StretchDIBits scales them and applies rop.
WINGDIAPI int WINAPI SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int xSrc, int ySrc,
                                       UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                                       UINT usage);
WINGDIAPI int WINAPI StretchDIBits(HDC hdc, int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth,
                                   int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
// These read or change the color table of the DIB section selected into hdc.
WINGDIAPI UINT WINAPI GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors);
WINGDIAPI UINT WINAPI SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors);

// --- fonts and text (font.cpp, text.cpp) -----------------------------------
WINGDIAPI HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                                   DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                                   DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face);
// CreateFontA takes LOGFONTA's fields as separate arguments.
WINGDIAPI HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font);
#define CreateFont CreateFontA
#define CreateFontIndirect CreateFontIndirectA
WINGDIAPI BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR text, int count);
// dx, when given, holds the advance of each character in place of the font's widths.
WINGDIAPI BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                                  const INT* dx);
WINGDIAPI BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size);
WINGDIAPI BOOL WINAPI GetTextExtentPointA(HDC hdc, LPCSTR text, int count, LPSIZE size);
// dx receives running extents and fit receives how many characters fit within maxExtent. With
// widths 5, 6 and 7, dx is 5, 11, 18, and a maxExtent of 12 gives a fit of 2.
WINGDIAPI BOOL WINAPI GetTextExtentExPointA(HDC hdc, LPCSTR text, int count, int maxExtent, LPINT fit, LPINT dx,
                                            LPSIZE size);
WINGDIAPI BOOL WINAPI GetCharWidthA(HDC hdc, UINT first, UINT last, LPINT widths);
WINGDIAPI BOOL WINAPI GetCharWidth32A(HDC hdc, UINT first, UINT last, LPINT widths);
// first and last are inclusive, so widths needs last - first + 1 entries.
WINGDIAPI BOOL WINAPI GetCharABCWidthsA(HDC hdc, UINT first, UINT last, LPABC widths);
WINGDIAPI BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA metrics);
// count is the buffer size including the terminating zero.
WINGDIAPI int WINAPI GetTextFaceA(HDC hdc, int count, LPSTR face);
WINGDIAPI DWORD WINAPI GetFontLanguageInfo(HDC hdc);
#define TextOut TextOutA
#define ExtTextOut ExtTextOutA
#define GetTextExtentPoint32 GetTextExtentPoint32A
#define GetTextExtentPoint GetTextExtentPointA
#define GetTextMetrics GetTextMetricsA
#define GetTextFace GetTextFaceA
#define GetCharWidth GetCharWidthA
// These names always map to the ANSI functions.
#define CreateDC CreateDCA
#define CreateIC CreateICA

// --- printing (printer.cpp) --------------------------------------------------
// A print job of a printer DC: StartDocA opens it, StartPage/EndPage frame
// each page, EndDoc delivers it (AbortDoc drops it).
typedef BOOL(CALLBACK* ABORTPROC)(HDC, int);
// cbSize holds sizeof(DOCINFOA), and lpszDocName is the job's name.
typedef struct _DOCINFOA {
  int cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;  // a file to print into instead of the printer's place
  LPCSTR lpszDatatype;
  DWORD fwType;
} DOCINFOA, *LPDOCINFOA;
typedef DOCINFOA DOCINFO;
// Negative results of the StartDocA, StartPage and EndPage family.
#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
// Returns a positive job number, or SP_ERROR on failure.
WINGDIAPI int WINAPI StartDocA(HDC hdc, const DOCINFOA* info);
WINGDIAPI int WINAPI EndDoc(HDC hdc);
WINGDIAPI int WINAPI AbortDoc(HDC hdc);
WINGDIAPI int WINAPI StartPage(HDC hdc);
WINGDIAPI int WINAPI EndPage(HDC hdc);
// proc receives the DC and an error code, and by Windows' contract a FALSE return cancels the job.
WINGDIAPI int WINAPI SetAbortProc(HDC hdc, ABORTPROC proc);
#define StartDoc StartDocA
