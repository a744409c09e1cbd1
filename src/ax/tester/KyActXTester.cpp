// The test bench's frame: construction, its bars, splitters and views,
// the window placement kept in the profile, loading the control and
// filling the tree from its type information, the control's events and
// ambient properties. The commands are in KyActXTesterCommands.cpp.
#include "KyActXTester.h"

#include <algorithm>
#include <cstdio>

#include "AxModule.h"
#include "KyActXTesterViews.h"
#include "KyActiveXControl.h"
#include "KyActiveXControlImpl.h"
#include "KyActiveXEventLog.h"
#include "KyAxHelpers.h"
#include "KyComInfo.h"
#include "axres.h"

namespace {

// The images of the tree (bitmap IDB_AX_MEMBER_IMAGES).
enum TreeImage {
  // The images are 16-pixel cells of one bitmap. Events, properties and methods each have a plain
  // image and a selected image at the next index, while the group, control and parameter items use
  // one image for both.
  kGroupImage = 0,
  kEventImage = 2,
  kEventSelectedImage = 3,
  kPropertyImage = 4,
  kPropertySelectedImage = 5,
  kMethodImage = 6,
  kMethodSelectedImage = 7,
  kControlImage = 8,
  kParameterImage = 12,
};
constexpr int kImageWidth = 16;
// This is the grow count given to CImageList::Create. The magenta of kImageMask is drawn
// transparent.
constexpr int kImageGrow = 100;
constexpr COLORREF kImageMask = RGB(255, 0, 255);
// WS_OVERLAPPEDWINDOW and FWS_ADDTOTITLE.
constexpr DWORD kFrameStyle = 0xCF8000;
// This is the tree pane's initial size given to CreateView.
constexpr SIZE kTreeSize{200, 50};
// This is the script row's minimum, kept by keepScriptRow whenever the frame resizes.
constexpr int kScriptMinHeight = 20;

// This profile section holds the script language, read by Open with "VBScript" as the default. The
// placement section holds the window position.
const char kSection[] = "ActiveX Tester";
const char kPlacementSection[] = "Position:ActiveX Tester";

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// A function-local static exists from first use. Open adds a bench once its frame exists, and
// OnDestroy and the destructor remove it. Erase-remove tolerates a bench that is already gone.
std::vector<KyActXTester*>& benchList() {
  static std::vector<KyActXTester*> list;
  return list;
}

// The application's profile; without an application the defaults.
CString profileString(const char* section, const char* entry, const char* fallback) {
  CWinApp* app = AfxGetApp();
  return app ? app->GetProfileString(section, entry, fallback) : CString(fallback);
}

int profileInt(const char* section, const char* entry, int fallback) {
  CWinApp* app = AfxGetApp();
  return app ? static_cast<int>(app->GetProfileInt(section, entry, fallback)) : fallback;
}

void writeProfileInt(const char* section, const char* entry, int value) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(section, entry, value);
}

// The member pointer is stored as the item's data: null for the root and the groups. It points
// into the current control's type information, which is why the tree is emptied before a control
// goes.
HTREEITEM addItem(CTreeCtrl& tree, const CString& text, int image, int selected, HTREEITEM parent, HTREEITEM after,
                  KyComInfo* member) {
  return tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, text, image, selected, 0, 0,
                         reinterpret_cast<LPARAM>(member), parent, after);
}

// Parameters go in with TVI_LAST, so they keep their declared order, unlike the sorted members.
void addParameters(CTreeCtrl& tree, HTREEITEM under, const KyComProperty& member) {
  for (const auto& parameter : member.m_params)
    addItem(tree, parameter->GetName(), kParameterImage, kParameterImage, under, TVI_LAST, parameter.get());
}

}  // namespace

KyActXTester::KyActXTester(const KyActiveXInfoImpl& row, const char* scriptName)
    : m_classText(row.m_classText), m_displayName(row.m_displayName), m_scriptName(scriptName ? scriptName : "") {
  // The bench keeps its document: it outlives a script view that could not be made.
  m_pScriptDoc = new KyScriptDoc;
  // With auto-delete off, closing the script view does not delete the document. The destructor
  // deletes it.
  m_pScriptDoc->m_bAutoDelete = FALSE;
}

KyActXTester::~KyActXTester() {
  auto& list = benchList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  delete m_pScriptDoc;
}

const std::vector<KyActXTester*>& KyActXTester::Benches() { return benchList(); }

// LoadFrame runs OnCreate, which loads the control and sets m_nShowCmd through restorePlacement.
// Showing the frame comes next, and only then is the client height final for sizeRows. The
// scripter is made after the frame and control exist.
KyActXTester* KyActXTester::Open(const KyActiveXInfoImpl& row, const char* scriptName) {
  auto* bench = new KyActXTester(row, scriptName);
  // A frame whose window cannot be made deletes itself.
  if (!bench->LoadFrame(IDR_AX_TESTER, kFrameStyle)) return nullptr;
  bench->ShowWindow(bench->m_nShowCmd);
  bench->sizeRows();
  bench->UpdateWindow();
  bench->m_pScripter = std::make_unique<KyActiveXScripter>(bench, bench);
  benchList().push_back(bench);
  bench->m_language = profileString(kSection, "Script", "VBScript");
  return bench;
}

// The control is loaded with empty properties and mappings. Placement is restored last, so its
// SW_HIDE keeps the frame hidden until Open shows it.
int KyActXTester::OnCreate(LPCREATESTRUCT lpcs) {
  if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
  if (!createBars()) return -1;
  // If the image list fails, the tree works without images.
  if (m_images.Create(IDB_AX_MEMBER_IMAGES, kImageWidth, kImageGrow, kImageMask))
    m_pTreeView->GetTreeCtrl().SetImageList(&m_images, TVSIL_NORMAL);
  LoadControl("", "");
  restorePlacement();
  return 0;
}

BOOL KyActXTester::createBars() {
  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                             WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC) ||
      !m_wndToolBar.LoadToolBar(IDR_AX_TESTER_TOOLBAR))
    return FALSE;
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM)) return FALSE;
  m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators)));
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  return TRUE;
}

// The tree on the left; on the right a column of the information line (one
// line of the library's font), the control (two thirds of the client's
// height) and the script (the rest, at least 20 pixels).
BOOL KyActXTester::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  // The right column is a nested 3-by-1 splitter created inside pane (0,1) of the outer splitter,
  // using that pane's ID.
  if (!m_wndSplitter.CreateStatic(this, 1, 2)) return FALSE;
  if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(KyCoClassTreeView), kTreeSize, pContext)) return FALSE;
  if (!m_wndRightColumn.CreateStatic(&m_wndSplitter, 3, 1, WS_CHILD | WS_VISIBLE, m_wndSplitter.IdFromRowCol(0, 1)))
    return FALSE;
  CRect client;
  GetClientRect(&client);
  CCreateContext scriptContext;
  // The script view gets its own context, so only it is bound to m_pScriptDoc. The other views
  // keep pContext's document.
  if (pContext) scriptContext = *pContext;
  scriptContext.m_pCurrentDoc = m_pScriptDoc;
  // The control row starts at two thirds of the frame's client height: with a client 600 pixels
  // high, 400.
  if (!m_wndRightColumn.CreateView(0, 0, RUNTIME_CLASS(KyInfoView), CSize(0, 0), pContext) ||
      !m_wndRightColumn.CreateView(1, 0, RUNTIME_CLASS(KyActiveXControlView), CSize(0, client.Height() * 2 / 3),
                                   pContext) ||
      !m_wndRightColumn.CreateView(2, 0, RUNTIME_CLASS(KyScriptView), CSize(0, kScriptMinHeight), &scriptContext))
    return FALSE;
  m_pTreeView = static_cast<KyCoClassTreeView*>(m_wndSplitter.GetPane(0, 0));
  m_pInfoView = static_cast<KyInfoView*>(m_wndRightColumn.GetPane(0, 0));
  m_pControlView = static_cast<KyActiveXControlView*>(m_wndRightColumn.GetPane(1, 0));
  m_pScriptView = static_cast<KyScriptView*>(m_wndRightColumn.GetPane(2, 0));
  // One line of text of the library's font, with the view's borders and
  // scroll bar around it so that the line shows.
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = ::SelectObject(dc, KyGetNiceStockFont());
  TEXTMETRICA tm{};
  ::GetTextMetricsA(dc, &tm);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  CRect outer, inner;
  m_pInfoView->GetWindowRect(&outer);
  m_pInfoView->GetClientRect(&inner);
  // The information row is one text line plus the view's non-client size, outer height minus inner
  // height. With tmHeight 16 and 4 pixels of border, the row is 20 pixels.
  m_wndRightColumn.SetRowInfo(0, tm.tmHeight + outer.Height() - inner.Height(), 0);
  m_wndRightColumn.SetRowInfo(1, client.Height() * 2 / 3, 0);
  // The script row has 20 pixels as both its ideal and its minimum.
  m_wndRightColumn.SetRowInfo(2, kScriptMinHeight, kScriptMinHeight);
  // The information view gets the same font that was measured above, so the row fits its line.
  m_pInfoView->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(KyGetNiceStockFont()), FALSE);
  // The Edit menu's commands are the script's.
  SetActiveView(m_pScriptView, FALSE);
  m_wndSplitter.RecalcLayout();
  return TRUE;
}

void KyActXTester::OnSize(UINT nType, int cx, int cy) {
  CFrameWnd::OnSize(nType, cx, cy);
  keepScriptRow();
}

// This returns early before the splitter exists. After showing, it resets the control row to two
// thirds of the now-final client height.
void KyActXTester::sizeRows() {
  if (!m_wndRightColumn.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  m_wndRightColumn.SetRowInfo(1, client.Height() * 2 / 3, 0);
  m_wndRightColumn.RecalcLayout();
  keepScriptRow();
}

void KyActXTester::keepScriptRow() {
  if (!m_wndRightColumn.m_hWnd || m_wndRightColumn.GetRowCount() < 3) return;
  // The second GetRowInfo reuses minimum as scratch. Only the heights matter here.
  int script = 0, minimum = 0, info = 0;
  m_wndRightColumn.GetRowInfo(2, script, minimum);
  m_wndRightColumn.GetRowInfo(0, info, minimum);
  if (script >= kScriptMinHeight) return;
  CRect column;
  m_wndRightColumn.GetClientRect(&column);
  // The control row gets what is left after the info row, two splitter gaps and 20 pixels of
  // script. A 600-pixel column with a 20-pixel info row leaves 560 minus two gaps. A negative
  // result is clamped to 0.
  const int room = column.Height() - info - 2 * CSplitterWnd::kSplitterGap - kScriptMinHeight;
  m_wndRightColumn.SetRowInfo(1, std::max(0, room), 0);
  m_wndRightColumn.RecalcLayout();
}

void KyActXTester::restorePlacement() {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(&placement);
  const CRect normal(profileInt(kPlacementSection, "Left", 0), profileInt(kPlacementSection, "Top", 0),
                     profileInt(kPlacementSection, "Right", 0), profileInt(kPlacementSection, "Bottom", 0));
  // No stored rectangle reads as all zeros, which is empty, so the current placement is kept.
  if (!normal.IsRectEmpty()) {
    placement.rcNormalPosition = normal;
    placement.showCmd = SW_HIDE;  // shown by the construction
    SetWindowPlacement(&placement);
  }
  // Open shows the frame with this value, maximized when the profile's Max is nonzero.
  m_nShowCmd = profileInt(kPlacementSection, "Max", 0) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
}

void KyActXTester::savePlacement() {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(&placement)) return;
  // The normal (restored) rectangle is stored even when the window is maximized, so the next bench
  // opens at that size with Max set.
  writeProfileInt(kPlacementSection, "Max", placement.showCmd == SW_SHOWMAXIMIZED || IsZoomed() ? 1 : 0);
  writeProfileInt(kPlacementSection, "Left", placement.rcNormalPosition.left);
  writeProfileInt(kPlacementSection, "Right", placement.rcNormalPosition.right);
  writeProfileInt(kPlacementSection, "Top", placement.rcNormalPosition.top);
  writeProfileInt(kPlacementSection, "Bottom", placement.rcNormalPosition.bottom);
}

void KyActXTester::OnDestroy() {
  // The order matters. Placement is saved while the window still exists, and the scripter stops
  // before the control it drives is released. The bench leaves the list before the base
  // destruction.
  savePlacement();
  if (m_pScripter) m_pScripter->Stop();
  m_pScripter.reset();
  closeControl();
  m_pTracer.reset();
  if (!m_stateFile.IsEmpty()) ::DeleteFileA(m_stateFile);
  auto& list = benchList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  CFrameWnd::OnDestroy();
}

// The base CFrameWnd deletes the object here, so the destructor runs and deletes the script
// document.
void KyActXTester::PostNcDestroy() { CFrameWnd::PostNcDestroy(); }

void KyActXTester::closeControl() {
  m_pControl.reset();
  if (m_pTreeView && m_pTreeView->m_hWnd) m_pTreeView->GetTreeCtrl().DeleteAllItems();
}

// A running script is stopped before its control is replaced.
BOOL KyActXTester::LoadControl(const char* properties, const char* eventMappings) {
  if (m_pScripter) m_pScripter->Stop();
  // The tree's items point into the old control's type information.
  if (m_pTreeView) m_pTreeView->GetTreeCtrl().DeleteAllItems();
  if (!m_pControlView) return FALSE;
  CRect rect;
  m_pControlView->GetClientRect(&rect);
  // The new control is made while the old one still lives, so that the two
  // are never taken for one another; then the old one goes.
  auto control = std::make_unique<KyActiveXControl>();
  const BOOL made = control->Create(m_classText, m_displayName, WS_CHILD | WS_VISIBLE, rect, m_pControlView,
                                    kControlId, properties, eventMappings, m_stateFile, this);
  // The old control is released only after the new one has been created.
  m_pControl.reset();
  // Success needs both Create and an IUnknown.
  if (!made || !control->GetControlUnknown()) {
    control.reset();  // a placeholder is no control to test
    ::MessageBoxA(m_hWnd, ax::LoadText(IDS_AX_TESTER_COULD_NOT_LOAD), nullptr, MB_OK | MB_ICONSTOP);
    // With no control, the title falls back to the display name.
    OnUpdateFrameTitle(TRUE);
    return FALSE;
  }
  m_pControl = std::move(control);
  m_pControl->ShowWindow(SW_SHOW);
  m_pControlView->PlaceControl();
  // The script name is set only when empty, so reloads keep it. A control named Grid gets the name
  // Grid1.
  if (m_scriptName.IsEmpty()) m_scriptName = CString(m_pControl->GetName()) + "1";
  fillTree();
  OnUpdateFrameTitle(TRUE);
  return TRUE;
}

// The root (the control's name) over Properties, Methods and Events; each
// member sorted by name among its group, a method's and an event's
// parameters under it in their declared order. A property that can be
// read and written is listed once.
void KyActXTester::fillTree() {
  // Nothing is added unless the type information loads. The tree then stays empty after
  // LoadControl cleared it.
  if (!m_pTreeView || !m_pControl) return;
  KyActiveXControlImpl* impl = m_pControl->GetImpl();
  if (!impl || !impl->LoadTypeInfo()) return;
  CTreeCtrl& tree = m_pTreeView->GetTreeCtrl();
  const CString name = m_displayName.IsEmpty() ? CString(m_pControl->GetName()) : m_displayName;
  HTREEITEM root = addItem(tree, name, kControlImage, kControlImage, TVI_ROOT, TVI_LAST, nullptr);
  HTREEITEM properties = addItem(tree, ax::LoadText(IDS_AX_TREE_PROPERTIES), kGroupImage, kGroupImage, root, TVI_LAST, nullptr);
  HTREEITEM methods = addItem(tree, ax::LoadText(IDS_AX_TREE_METHODS), kGroupImage, kGroupImage, root, TVI_LAST, nullptr);
  HTREEITEM events = addItem(tree, ax::LoadText(IDS_AX_TREE_EVENTS), kGroupImage, kGroupImage, root, TVI_LAST, nullptr);
  std::vector<CString> listed;
  // Members are matched by name, with the first one kept. Property functions are added before
  // variables, so a get/put pair, or a variable sharing a function's name, appears once as the
  // first function. Hidden properties are skipped.
  auto addProperty = [&](KyComProperty* property) {
    if (!property->IsVisibleProperty()) return;
    const CString propertyName = property->GetName();
    if (std::find(listed.begin(), listed.end(), propertyName) != listed.end()) return;
    listed.push_back(propertyName);
    addItem(tree, propertyName, kPropertyImage, kPropertySelectedImage, properties, TVI_SORT, property);
  };
  for (KyComMethodInfo* property : impl->m_propertyFunctions) addProperty(property);
  for (const auto& variable : impl->m_variables) addProperty(variable.get());
  for (KyComMethodInfo* method : impl->m_methods)
    addParameters(tree, addItem(tree, method->GetName(), kMethodImage, kMethodSelectedImage, methods, TVI_SORT, method),
                  *method);
  for (KyComMethodInfo* event : impl->m_eventList)
    addParameters(tree, addItem(tree, event->GetName(), kEventImage, kEventSelectedImage, events, TVI_SORT, event),
                  *event);
  // Only the root is expanded, which shows the three groups while each group stays collapsed.
  tree.Expand(root, TVE_EXPAND);
}

KyComInfo* KyActXTester::GetSelectedMember() const {
  return m_pTreeView ? m_pTreeView->GetSelectedMember() : nullptr;
}

// The member's name, and its description when it says more than the name.
void KyActXTester::OnMemberSelected() {
  if (!m_pInfoView || !m_pTreeView) return;
  CTreeCtrl& tree = m_pTreeView->GetTreeCtrl();
  HTREEITEM selected = tree.GetSelectedItem();
  CString text = selected ? tree.GetItemText(selected) : CString();
  if (const KyComInfo* member = GetSelectedMember(); member && member->GetDoc()) {
    const CString description = member->GetDoc()->GetDescription();
    // An item "Caption" with description "Caption" stays "Caption". A description "The title"
    // gives "Caption - The title".
    if (!description.IsEmpty() && description != text) text += " - " + description;
  }
  m_pInfoView->SetWindowText(text);
  // The toolbar is refreshed because the commands that depend on the selected member change with
  // it.
  m_wndToolBar.OnUpdateCmdUI(this, FALSE);
}

BOOL KyActXTester::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Control events arrive as CN_EVENT and go to RouteActiveXEvent. The tracer is passed only while
  // its window exists. Every other code takes the frame's usual routing.
  if (nCode == CN_EVENT) {
    KyActiveXEventLog* tracer = m_pTracer && m_pTracer->m_hWnd ? m_pTracer.get() : nullptr;
    return RouteActiveXEvent(nID, static_cast<AFX_EVENT*>(pExtra), tracer);
  }
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL KyActXTester::OnAmbientProperty(COleControlSite*, DISPID dispid, VARIANT* pvar) {
  // Only the UserMode ambient is answered, TRUE unless in design mode. FALSE for any other ambient
  // leaves it to the default handling.
  if (dispid != DISPID_AMBIENT_USERMODE || !pvar) return FALSE;
  pvar->vt = VT_BOOL;
  pvar->boolVal = m_bDesignMode ? VARIANT_FALSE : VARIANT_TRUE;
  return TRUE;
}

void KyActXTester::OnUpdateFrameTitle(BOOL) {
  CString name = m_pControl ? CString(m_pControl->GetName()) : CString();
  if (name.IsEmpty()) name = m_displayName;
  // The title is the loaded string followed by the control's name, or the display name when there
  // is no control.
  SetWindowText(ax::LoadText(IDS_AX_TESTING) + name);
}

BOOL KyActiveXControl::Test(const char* scriptName) {
  // The bench is reached only through its window and benchList. The result tells only whether the
  // frame was made.
  const KyActiveXInfoImpl row(GetName(), ax::GuidText(m_clsid), TRUE);
  return KyActXTester::Open(row, scriptName) != nullptr;
}
