// The ids of the Explorer layout's folder buttons, for its template and
// its code alike (plain defines: the resource compiler reads this too).
#pragma once

#define IDC_UPFOLDER 0xA001
#define IDC_NEWFOLDER 0xA002
#define IDC_VIEWSTYLE 0xA004
