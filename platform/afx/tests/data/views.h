// Resource ids of the view test program.
#pragma once

#define IDD_VIEW_FORM 300
#define IDC_FORM_EDIT 301
#define IDC_FORM_BUTTON 302
#define IDB_VIEW_UP 310
#define IDB_VIEW_DOWN 311
#define IDB_VIEW_FOCUS 312
#define IDB_VIEW_DISABLED 313
#define IDB_VIEW_STRIP 314
#define IDD_VIEW_BUTTONS 320
#define IDC_VIEW_PICTURE 321
