// The seven facades: each makes its Imp, which creates the window.
#include "natctl.h"

#include "natbutton.h"
#include "natcombobox.h"
#include "controlimp.h"
#include "natlistbox.h"
#include "plainedit.h"
#include "natspin.h"
#include "staticcontrol.h"
#include "typededit.h"

KyGUIControl::~KyGUIControl() {
  // A facade with no Imp does nothing. The window is destroyed while the whole Imp still lives,
  // and only then is the Imp deleted through its base, whose destructor is virtual.
  if (!m_imp) return;
  m_imp->DestroyControlWindow();
  delete m_imp;
}

void KyGUIControl::SetMouseWnd(CWnd* window) {
  if (m_imp) m_imp->SetMouseWnd(window);
}

// Answers 1 whatever the reason.
int KyNativeCtl::Restore(int reason) { return 1; }

// The Imp is made with new before the body runs, and m_whole keeps its derived type.
// CreateControl's result is ignored, so a failure shows only as a null window from
// GetNativeControlHWND.
#define KY_DEFINE_FACADE(Facade, Imp, secondArgument, secondValue)                                          \
  Facade::Facade(KY_NATIVE_CREATE_ARGS secondArgument, LPVOID param) : KyGUIControl(new Imp) {              \
    m_whole = static_cast<Imp*>(m_imp);                                                                     \
    const KyNativeCreate args{exStyle, className, windowName, style, x,        y, width, height, parent, id, \
                              instance, secondValue, param};                                                 \
    m_whole->CreateControl(args);                                                                           \
  }                                                                                                         \
  Facade::~Facade() = default;                                                                              \
  HWND Facade::GetNativeControlHWND() { return WindowOf(GetNativeControlImp()); }                           \
  Imp* Facade::GetNativeControlImp() { return m_whole; }

#define KY_NO_SECOND
// The leading comma splices this after KY_NATIVE_CREATE_ARGS; KY_NO_SECOND is empty.
#define KY_SECOND , HINSTANCE secondInstance

// Edit, spin, combo and list kinds pass a null second instance; button and static pass theirs.
KY_DEFINE_FACADE(KyGUICEditControl, KyGUICEditControlImp, KY_NO_SECOND, nullptr)
KY_DEFINE_FACADE(KyGUICSpinButtonCtrl, KyGUICSpinButtonCtrlImp, KY_NO_SECOND, nullptr)
KY_DEFINE_FACADE(KyGUIEditControl, KyGUIEditControlImp, KY_NO_SECOND, nullptr)
KY_DEFINE_FACADE(KyGUIComboBoxControl, KyGUICBControlImp, KY_NO_SECOND, nullptr)
KY_DEFINE_FACADE(KyGUIListBoxControl, KyGUILBControlImp, KY_NO_SECOND, nullptr)
KY_DEFINE_FACADE(KyGUIButtonControl, KyGUIButtonControlImp, KY_SECOND, secondInstance)
KY_DEFINE_FACADE(KyGUICStaticControl, KyGUICStaticControlImp, KY_SECOND, secondInstance)

#undef KY_DEFINE_FACADE
#undef KY_NO_SECOND
#undef KY_SECOND
