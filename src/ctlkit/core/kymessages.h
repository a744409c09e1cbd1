// Private control messages of the control libraries: WM_USER + n, sent with
// SendMessageA to the control window. The numbers of the common set mean the
// same in every class; the static's, the edit's and the list's own numbers
// follow (other classes declare theirs beside their code). The custom and
// the native control library answer the same numbers and the property atom
// provider sends them, so they never change.
#pragma once

#include <windows.h>

// --- the common set ------------------------------------------------------
#define KYM_GETFLAG2000 (WM_USER + 113)    // 1137: changed since focus: 1 or 0
#define KYM_SETFLAG2000 (WM_USER + 114)    // 1138: wParam non-zero sets it; answers 1
#define KYM_SETNONOTIFY (WM_USER + 119)    // 1143: wParam non-zero turns notifications off; answers 1
#define KYM_GETNONOTIFY (WM_USER + 120)    // 1144: 1 while notifications are off
#define KYM_GETINSTANCE (WM_USER + 123)    // 1147: the instance record, 0 when none
#define KYM_SETINSTANCE (WM_USER + 124)    // 1148: lParam = record or 0; answers 0
#define KYM_GETNOTIFYWND (WM_USER + 125)   // 1149: the notification target
#define KYM_SETNOTIFYWND (WM_USER + 126)   // 1150: wParam = new target; answers the previous one
#define KYM_GETSTYLE (WM_USER + 127)       // 1151: window style's high word | record style's low word
#define KYM_SETSTYLE (WM_USER + 128)       // 1152: lParam = style
#define KYM_VETO (WM_USER + 131)           // 1155: vetoes the notification being sent; answers 1
#define KYM_GETFLAG4000 (WM_USER + 132)    // 1156: the control holds no value: 1 or 0

// Messages several classes share with their own meaning.
#define KYM_BUTTONCLICK (WM_USER + 99)     // 1123: a button clicks itself with notification
#define KYM_GETTEXTCOLOR (WM_USER + 106)   // 1130: wParam selects the colour (class's own)
#define KYM_SETTEXTCOLOR (WM_USER + 107)   // 1131: lParam = colour
#define KYM_SETBKCOLOR (WM_USER + 134)     // 1158: lParam = colour

// --- static control ---------------------------------------------------------
#define KYM_STATGETALIGN (WM_USER + 400)       // 1424: 0 left, 1 centre, 2 right
#define KYM_STATSETALIGN (WM_USER + 401)       // 1425: wParam 0 left, 2 right, other centre
#define KYM_STATGETBKCOLOR (WM_USER + 402)     // 1426
#define KYM_STATSETBKCOLOR (WM_USER + 403)     // 1427: wParam repaint, lParam colour (kept palette-relative)
#define KYM_STATGETTEXTCOLOR (WM_USER + 404)   // 1428
#define KYM_STATSETTEXTCOLOR (WM_USER + 405)   // 1429: wParam repaint, lParam colour
#define KYM_STATGETPICTURE (WM_USER + 406)     // 1430: the picture handle
#define KYM_STATSETPICTURE (WM_USER + 407)     // 1431: wParam picture, lParam repaint | kind << 16
#define KYM_GETSTATICTYPE (WM_USER + 408)      // 1432
#define KYM_SETSTATICTYPE (WM_USER + 409)      // 1433: wParam type (0..5), lParam repaint
#define KYM_STATGETPICTUREWORD (WM_USER + 410) // 1434: the picture slot's further word
#define KYM_STATSETBITMAPFILE (WM_USER + 411)  // 1435: wParam module, lParam name

// --- edit ------------------------------------------------------------------
#define KYM_GETDATA (WM_USER + 40)              // 1064: wParam size, lParam buffer
#define KYM_SETDATA (WM_USER + 41)              // 1065: lParam value or 0 for null
#define KYM_EDITGETRECT (WM_USER + 42)          // 1066
#define KYM_EDITSETRECT (WM_USER + 43)          // 1067: wParam show, lParam rect or 0
#define KYM_EDITGETLIMIT (WM_USER + 44)         // 1068
#define KYM_GETOVERWRITE (WM_USER + 45)         // 1069
#define KYM_SETOVERWRITE (WM_USER + 46)         // 1070
#define KYM_EDITGETPASSWORDCHAR (WM_USER + 47)  // 1071
#define KYM_EDITSETPASSWORDCHAR (WM_USER + 48)  // 1072
#define KYM_EDITGETFIRSTVISIBLE (WM_USER + 49)  // 1073
#define KYM_EDITSETFIRSTVISIBLE (WM_USER + 50)  // 1074
#define KYM_EDITREFRESH (WM_USER + 53)          // 1077: wParam commit, lParam show
#define KYM_EDITGETVALIDATOR (WM_USER + 54)     // 1078
#define KYM_EDITSETVALIDATOR (WM_USER + 55)     // 1079
#define KYM_EDITVALIDATE (WM_USER + 56)         // 1080
#define KYM_EDITGETSELTEXT (WM_USER + 57)       // 1081
#define KYM_EDITINSERTTEXT (WM_USER + 58)       // 1082
#define KYM_GETMAX (WM_USER + 59)               // 1083
#define KYM_SETMAX (WM_USER + 60)               // 1084
#define KYM_GETMIN (WM_USER + 61)               // 1085
#define KYM_SETMIN (WM_USER + 62)               // 1086
#define KYM_EDITREFOCUS (WM_USER + 63)          // 1087
#define KYM_EDITSETLIMIT (WM_USER + 64)         // 1088
#define KYM_EDITGETSEL (WM_USER + 65)           // 1089
#define KYM_SETSEL (WM_USER + 66)               // 1090
#define KYM_SETFIELD (WM_USER + 67)             // 1091
#define KYM_GETFIELD (WM_USER + 68)             // 1092
#define KYM_EDITGETBKBRUSH (WM_USER + 100)      // 1124
#define KYM_EDITSETBKBRUSH (WM_USER + 101)      // 1125
#define KYM_EDITGETPICTURE (WM_USER + 102)      // 1126
#define KYM_EDITSETPICTURE (WM_USER + 103)      // 1127
#define KYM_EDITGETFOCUSBRUSH (WM_USER + 104)   // 1128
#define KYM_EDITSETFOCUSBRUSH (WM_USER + 105)   // 1129
#define KYM_EDITGETTYPE (WM_USER + 108)         // 1132
#define KYM_EDITGETVALUELENGTH (WM_USER + 109)  // 1133
#define KYM_EDITGETSTORAGE (WM_USER + 110)      // 1134
#define KYM_EDITGETLINK (WM_USER + 111)         // 1135
#define KYM_EDITSETLINK (WM_USER + 112)         // 1136
#define KYM_EDITGETFLAGS (WM_USER + 117)        // 1141
#define KYM_EDITSETFLAGS (WM_USER + 118)        // 1142
#define KYM_EDITGETTEXTPTR (WM_USER + 129)      // 1153
#define KYM_EDITGETPICTUREPTR (WM_USER + 130)   // 1154
#define KYM_EDITSETEMPTYNULL (WM_USER + 133)    // 1157

// --- list (the custom list and the native list and combo boxes) -----------
#define KYM_LISTGETBKBRUSH (WM_USER + 100)      // 1124
#define KYM_LISTSETBKBRUSH (WM_USER + 101)      // 1125: wParam brush, lParam repaint
#define KYM_LISTGETPICTURE (WM_USER + 102)      // 1126: wParam size, lParam buffer
#define KYM_LISTSETPICTURE (WM_USER + 103)      // 1127: wParam repaint, lParam picture
#define KYM_LISTGETFOCUSBRUSH (WM_USER + 104)   // 1128
#define KYM_LISTSETFOCUSBRUSH (WM_USER + 105)   // 1129
#define KYM_LISTGETDATATYPE (WM_USER + 108)     // 1132
#define KYM_LISTGETDATALENGTH (WM_USER + 109)   // 1133: wParam index
#define KYM_LISTGETDATASTORAGE (WM_USER + 110)  // 1134
#define KYM_LISTGETDATALINK (WM_USER + 111)     // 1135
#define KYM_LISTSETDATALINK (WM_USER + 112)     // 1136: wParam select, lParam buffer
#define KYM_LISTGETCOUNT (WM_USER + 150)        // 1174
#define KYM_LISTCLEAR (WM_USER + 151)           // 1175
#define KYM_LISTDELETEITEM (WM_USER + 160)      // 1184: wParam index (16-bit)
#define KYM_LISTSELECTITEM (WM_USER + 161)      // 1185: wParam mode (16-bit), lParam index (16-bit)
#define KYM_LISTGETDATA (WM_USER + 162)         // 1186: wParam index | buffer size << 32, lParam buffer
#define KYM_LISTGETCODE (WM_USER + 163)         // 1187: as 1186
#define KYM_LISTGETTEXT (WM_USER + 164)         // 1188: wParam index, lParam buffer (256 bytes)
#define KYM_LISTGETTEXTLEN (WM_USER + 165)      // 1189: wParam index
#define KYM_LISTSETCODE (WM_USER + 166)         // 1190: wParam index, lParam code
#define KYM_LISTFINDTEXT (WM_USER + 168)        // 1192: wParam start, lParam text
#define KYM_LISTSELECTTEXT (WM_USER + 169)      // 1193: as 1192
#define KYM_LISTADDITEM (WM_USER + 175)         // 1199: lParam data
#define KYM_LISTINSERTITEM (WM_USER + 176)      // 1200: wParam index, lParam data
#define KYM_LISTFINDDATA (WM_USER + 177)        // 1201: wParam start, lParam data
#define KYM_LISTSELECTDATA (WM_USER + 178)      // 1202: wParam mode, lParam data
#define KYM_LISTGETCURDATA (WM_USER + 179)      // 1203: wParam size, lParam buffer
#define KYM_LISTGETCODETYPE (WM_USER + 180)     // 1204
#define KYM_LISTGETCODELINK (WM_USER + 181)     // 1205
#define KYM_LISTSETCODELINK (WM_USER + 182)     // 1206: wParam select, lParam buffer
#define KYM_LISTGETCODELENGTH (WM_USER + 183)   // 1207: wParam index
#define KYM_LISTGETCODESTORAGE (WM_USER + 184)  // 1208
#define KYM_LISTFINDCODE (WM_USER + 185)        // 1209: wParam start, lParam code
#define KYM_LISTSELECTCODE (WM_USER + 186)      // 1210: wParam mode, lParam code
#define KYM_LISTGETCURCODE (WM_USER + 187)      // 1211: wParam size, lParam buffer
#define KYM_LISTLAYOUT (WM_USER + 200)          // 1224
#define KYM_LISTGETCURRENT (WM_USER + 210)      // 1234
#define KYM_LISTSETCURRENT (WM_USER + 211)      // 1235: wParam index (16-bit), lParam repaint
#define KYM_LISTISSELECTED (WM_USER + 212)      // 1236: wParam index
#define KYM_LISTSELECTITEM2 (WM_USER + 213)     // 1237: as 1185
#define KYM_LISTGETSELCOUNT (WM_USER + 214)     // 1238
#define KYM_LISTSELECTRANGE (WM_USER + 215)     // 1239: wParam mode, lParam first | last << 16
#define KYM_LISTGETSELITEMS (WM_USER + 216)     // 1240: wParam count, lParam index array
#define KYM_LISTSETCOLUMNWIDTH (WM_USER + 220)  // 1244: wParam width
#define KYM_LISTGETEXTENT (WM_USER + 221)       // 1245
#define KYM_LISTGETITEMRECT (WM_USER + 222)     // 1246: wParam index, lParam rectangle
#define KYM_LISTGETCOLUMNWIDTH (WM_USER + 223)  // 1247
#define KYM_LISTGETTOP (WM_USER + 230)          // 1254
#define KYM_LISTSETTOP (WM_USER + 231)          // 1255: wParam index
#define KYM_LISTSCROLL (WM_USER + 233)          // 1257: wParam rows (16-bit)
#define KYM_LISTSETTABSTOPS (WM_USER + 234)     // 1258: wParam count, lParam array or the single stop
#define KYM_LISTSETREDRAW (WM_USER + 237)       // 1261: wParam on, lParam repaint
#define KYM_LISTGETFLAGS (WM_USER + 241)        // 1265
#define KYM_LISTSETFLAGS (WM_USER + 242)        // 1266: wParam bits, lParam set
#define KYM_LISTSAMPLE (WM_USER + 243)          // 1267
#define KYM_LISTGETSTYLE (WM_USER + 244)        // 1268

// Notification flag bits of the record's flag word that every class shares.
#define HCTL_NONOTIFY 0x0800
#define HCTL_VETO 0x1000
#define HCTL_CHANGED 0x2000
#define HCTL_NOVALUE 0x4000

// Colour values with this bit stand for the system colour of their low byte.
#define HCTL_SYSCOLOR 0x80000000u
// Palette-relative colour (PALETTERGB): the form of colours given as numbers.
#define HCTL_PALETTERGB 0x02000000u
