// NM_CUSTOMDRAW as the list and tree views and the tool bar send it while
// they paint: the whole paint is announced first, and only when the parent
// asks for it
// (CDRF_NOTIFYITEMDRAW, CDRF_NOTIFYPOSTPAINT) each item and the ends.
#include "commonstate.h"

namespace win32::comctl {

LRESULT customDraw(HWND from, NMCUSTOMDRAW& info, DWORD stage, HWND target) {
  info.dwDrawStage = stage;
  return notify(from, NM_CUSTOMDRAW, &info.hdr, target);
}

}  // namespace win32::comctl
