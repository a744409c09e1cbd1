// Views and their helpers: a frame split in a tree view beside a nested
// splitter of views (CSplitterWnd::CreateView, a splitter as another's
// pane), the tree view as its tree control with notifications reflected
// to it, the edit view's Edit commands and when they are enabled, form
// views from a template and without one, bitmap buttons drawing the
// picture of their state, and image lists from a bitmap strip.
#include <afxcmn.h>
#include <afxcview.h>
#include <afxext.h>

#include <internal/user/snapshot.h>
#include <internal/user/testinput.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/views.h"

namespace input = win32::input;

// A tree view counting the selection changes reflected to it.
class RecordingTreeView : public CTreeView {
  // DECLARE_DYNCREATE gives the class the runtime creation that CSplitterWnd::CreateView needs
  // when it is handed RUNTIME_CLASS(RecordingTreeView).
  DECLARE_DYNCREATE(RecordingTreeView)
 public:
  // Counts the TVN_SELCHANGED notifications that come back to this view. TreeViewIsItsTreeControl
  // expects exactly 1 after one SelectItem call.
  int selectionChanges = 0;

 protected:
  // The tree control sends its notification to its parent, which is the splitter.
  // ON_NOTIFY_REFLECT routes it back to this view, the control's own object. Setting *pResult to 0
  // gives the notification a defined result.
  afx_msg void OnSelChanged(NMHDR*, LRESULT* pResult) {
    ++selectionChanges;
    *pResult = 0;
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RecordingTreeView, CTreeView)
BEGIN_MESSAGE_MAP(RecordingTreeView, CTreeView)
  ON_NOTIFY_REFLECT(TVN_SELCHANGEDA, OnSelChanged)
END_MESSAGE_MAP()

class TestFormView : public CFormView {
  DECLARE_DYNCREATE(TestFormView)
 public:
  // The form is built from the IDD_VIEW_FORM dialog resource. FormViewIsAChildDialogOfItsTemplate
  // checks that its IDC_FORM_EDIT and IDC_FORM_BUTTON items exist.
  TestFormView() : CFormView(IDD_VIEW_FORM) {}
};
IMPLEMENT_DYNCREATE(TestFormView, CFormView)

class MissingFormView : public CFormView {
  DECLARE_DYNCREATE(MissingFormView)
 public:
  // The test expects no template with this id, so CreateView with this class must fail and leave
  // no pane.
  MissingFormView() : CFormView(999) {}
};
IMPLEMENT_DYNCREATE(MissingFormView, CFormView)

namespace {

// The program's resources are the application's, as AfxWinInit makes them.
const bool kResourcesSet = (AfxSetResourceHandle(GetModuleHandleA(nullptr)), true);

// Each fixture holds one as a member, so an application object exists while every test runs.
class App : public CWinApp {
 public:
  App() : CWinApp("View test") {}
};

// Tree | (edit, form, edit).
class SplitFrame : public CFrameWnd {
 public:
  // outer is a 1 by 2 splitter. column becomes outer's pane (0, 1) because it is created with
  // outer as its parent and outer.IdFromRowCol(0, 1) as its id.
  CSplitterWnd outer, column;
  // The fixture sets this before Create, because OnCreateClient reads it while the frame is being
  // made.
  CDocument* doc = nullptr;

 protected:
  // outer must exist before column can be its child. The && chain stops at the first failure and
  // makes creation fail. The tree and the bottom edit get the caller's context. The top edit and
  // the form get withDoc, so only those two attach to doc. The tree is 120 wide and the rows ask
  // for 30, 80 and 20.
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    // A context that carries only the document, for the two views that must belong to doc.
    CCreateContext withDoc;
    withDoc.m_pCurrentDoc = doc;
    return outer.CreateStatic(this, 1, 2) &&
           outer.CreateView(0, 0, RUNTIME_CLASS(RecordingTreeView), CSize(120, 0), pContext) &&
           column.CreateStatic(&outer, 3, 1, WS_CHILD | WS_VISIBLE, outer.IdFromRowCol(0, 1)) &&
           column.CreateView(0, 0, RUNTIME_CLASS(CEditView), CSize(0, 30), &withDoc) &&
           column.CreateView(1, 0, RUNTIME_CLASS(TestFormView), CSize(0, 80), &withDoc) &&
           column.CreateView(2, 0, RUNTIME_CLASS(CEditView), CSize(0, 20), pContext);
  }
};

// Records what an update handler set.
struct RecordingCmdUI : CCmdUI {
  // Starts TRUE, so a handler that never calls Enable reads as enabled. checked stays -1 and text
  // stays empty until SetCheck or SetText runs.
  BOOL enabled = TRUE;
  int checked = -1;
  CString text;
  void Enable(BOOL bOn) override {
    enabled = bOn;
    // This sets the flag as the base Enable does, so DoUpdate can tell that a handler acted.
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int nCheck) override { checked = nCheck; }
  void SetText(LPCSTR lpszText) override { text = lpszText; }
};

// Returns hWnd's window rectangle in hParent's client coordinates. GetWindowRect gives screen
// coordinates, and MapWindowPoints converts both corners, the two POINTs of the RECT, from the
// screen into hParent.
RECT rectIn(HWND hWnd, HWND hParent) {
  RECT rc{};
  GetWindowRect(hWnd, &rc);
  MapWindowPoints(nullptr, hParent, reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

// Each test gets a new document and a new 500 by 400 frame holding the tree, the column splitter
// and its three views.
class Views : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_ = new CDocument;
    frame_ = new SplitFrame;
    // This must happen before Create, because OnCreateClient reads frame_->doc.
    frame_->doc = doc_;
    ASSERT_TRUE(frame_->Create(nullptr, "views", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400)));
    frameWnd_ = frame_->m_hWnd;
    // Runs the pending messages so the panes have their final sizes before a test measures them.
    input::pumpMessages();
  }
  void TearDown() override {
    // The IsWindow check covers a test that already destroyed the frame. The raw handle is used
    // because the frame object goes with its window.
    if (IsWindow(frameWnd_)) ::DestroyWindow(frameWnd_);  // the frame deletes itself
    input::pumpMessages();
  }
  CWnd* pane(CSplitterWnd& s, int row, int col) { return s.GetPane(row, col); }
  // Gives nullptr for row 1, the form, because that pane is not a CEditView.
  CEditView* edit(int row) { return dynamic_cast<CEditView*>(frame_->column.GetPane(row, 0)); }
  // DoUpdate with TRUE disables a command that has no update handler, so an unhandled id reads as
  // disabled. The frame passes the update on to its active view, which is why tests call
  // SetActiveView first.
  RecordingCmdUI update(UINT id) {
    RecordingCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(frame_, TRUE);
    return ui;
  }
  App app_;
  CDocument* doc_ = nullptr;
  SplitFrame* frame_ = nullptr;
  HWND frameWnd_ = nullptr;
};

TEST_F(Views, SplitterMakesViewsAndHoldsANestedSplitter) {
  EXPECT_EQ(frame_->outer.GetColumnCount(), 2);
  EXPECT_EQ(frame_->column.GetRowCount(), 3);
  EXPECT_TRUE(dynamic_cast<RecordingTreeView*>(pane(frame_->outer, 0, 0)));
  EXPECT_EQ(pane(frame_->outer, 0, 1), &frame_->column);
  HWND outer = frame_->outer.m_hWnd;
  RECT client{};
  GetClientRect(outer, &client);
  // The width between two panes. The column therefore starts at 120 + gap, after the tree.
  const int gap = CSplitterWnd::kSplitterGap;
  const RECT tree = rectIn(pane(frame_->outer, 0, 0)->m_hWnd, outer);
  EXPECT_EQ(tree.right - tree.left, 120);
  const RECT column = rectIn(frame_->column.m_hWnd, outer);
  EXPECT_EQ(column.left, 120 + gap);
  EXPECT_EQ(column.right, client.right);
  // The column's rows: 30, 80, the rest.
  const int tops[] = {0, 30 + gap, 30 + gap + 80 + gap};
  // Rows 0 and 1 keep their asked heights, so each top is the sum of the rows above plus one gap
  // per row. Row 2 starts at 30 + gap + 80 + gap.
  for (int row = 0; row < 3; ++row) {
    const RECT r = rectIn(pane(frame_->column, row, 0)->m_hWnd, frame_->column.m_hWnd);
    EXPECT_EQ(r.top, tops[row]) << row;
    EXPECT_EQ(r.right - r.left, column.right - column.left) << row;
  }
  // The last row follows the frame's size.
  const RECT before = rectIn(pane(frame_->column, 2, 0)->m_hWnd, frame_->column.m_hWnd);
  // The height grows by 100, from 400 to 500. Rows 0 and 1 keep 30 and 80, so all 100 pixels go to
  // the last row.
  frame_->SetWindowPos(nullptr, 0, 0, 600, 500, SWP_NOMOVE | SWP_NOZORDER);
  input::pumpMessages();
  const RECT after = rectIn(pane(frame_->column, 2, 0)->m_hWnd, frame_->column.m_hWnd);
  EXPECT_EQ((after.bottom - after.top) - (before.bottom - before.top), 100);
  // A taken cell and a cell out of range are refused.
  EXPECT_FALSE(frame_->column.CreateView(1, 0, RUNTIME_CLASS(CEditView), CSize(0, 10), nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  // The column has rows 0 to 2 and a single column 0, so row 3 and column 1 are both out of range.
  EXPECT_FALSE(frame_->column.CreateView(3, 0, RUNTIME_CLASS(CEditView), CSize(0, 10), nullptr));
  EXPECT_FALSE(frame_->column.CreateView(0, 1, RUNTIME_CLASS(CEditView), CSize(0, 10), nullptr));
}

TEST_F(Views, TreeViewIsItsTreeControl) {
  auto* view = dynamic_cast<RecordingTreeView*>(pane(frame_->outer, 0, 0));
  ASSERT_NE(view, nullptr);
  CTreeCtrl& tree = view->GetTreeCtrl();
  // A CTreeView's tree control is the view's own window, so both objects hold the same handle.
  EXPECT_EQ(tree.m_hWnd, view->m_hWnd);
  EXPECT_EQ(CWnd::FromHandlePermanent(view->m_hWnd), view);  // no second object took the window
  // A 700-character label checks that GetItemText returns long text whole.
  const std::string longText(700, 'x');
  // The root gets image 3 and selected image 4, which GetItemImage must return unchanged.
  HTREEITEM root = tree.InsertItem("root", 3, 4);
  HTREEITEM item = tree.InsertItem(longText.c_str(), root);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(std::string(tree.GetItemText(item)), longText);
  // A handle that was never inserted gives an empty string.
  EXPECT_EQ(tree.GetItemText(reinterpret_cast<HTREEITEM>(0x4242)), CString());
  int image = 0, selected = 0;
  ASSERT_TRUE(tree.GetItemImage(root, image, selected));
  EXPECT_EQ(image, 3);
  EXPECT_EQ(selected, 4);
  // The root has children because item was inserted under it. Item itself has none.
  EXPECT_TRUE(tree.ItemHasChildren(root));
  EXPECT_FALSE(tree.ItemHasChildren(item));
  ASSERT_TRUE(tree.SetItemData(item, 0xBEEF));
  EXPECT_EQ(tree.GetItemData(item), DWORD_PTR(0xBEEF));
  ASSERT_TRUE(tree.SetItemState(root, TVIS_BOLD, TVIS_BOLD));
  EXPECT_EQ(tree.GetItemState(root, TVIS_BOLD), UINT(TVIS_BOLD));
  // The tree's notification reaches the view through its parent, the splitter.
  EXPECT_TRUE(tree.SelectItem(item));
  // One SelectItem call gives exactly one reflected selection change.
  EXPECT_EQ(view->selectionChanges, 1);
  EXPECT_EQ(tree.GetSelectedItem(), item);
  RECT label{};
  ASSERT_TRUE(tree.GetItemRect(item, &label, TRUE));
  UINT flags = 0;
  // The point is 2 pixels inside the label's left edge, at its vertical middle, so the hit test
  // lands on the label.
  EXPECT_EQ(tree.HitTest(CPoint(label.left + 2, (label.top + label.bottom) / 2), &flags), item);
  EXPECT_EQ(flags, UINT(TVHT_ONITEMLABEL));
}

TEST_F(Views, EditViewCommandsAreEnabledWhileTheyCanAct) {
  CEditView* view = edit(2);
  ASSERT_NE(view, nullptr);
  // Making this view active lets the frame route the Edit commands and their updates to it.
  frame_->SetActiveView(view, FALSE);
  view->SetWindowText("alpha beta");
  // Emptying the clipboard makes Paste start disabled.
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
  struct Step {
    const char* what;
    std::function<void()> act;
    bool cut, paste, selectAll, undo;
  };
  // The steps run in order, each on the result of the last. Cut, Copy and Clear need a selection.
  // Paste needs clipboard text. Select All needs text in the buffer. Undo needs an edit. So Copy
  // puts "alpha" on the clipboard, emptying the text turns Select All off, and the Paste makes the
  // text "alpha" and turns Undo on.
  const Step steps[] = {
      {"no selection", [&] { view->GetEditCtrl().SetSel(0, 0); }, false, false, true, false},
      {"a selection", [&] { view->GetEditCtrl().SetSel(0, 5); }, true, false, true, false},
      {"copied", [&] { frame_->SendMessage(WM_COMMAND, ID_EDIT_COPY); }, true, true, true, false},
      {"emptied", [&] { view->SetWindowText(""); }, false, true, false, false},
      {"pasted", [&] { frame_->SendMessage(WM_COMMAND, ID_EDIT_PASTE); }, false, true, true, true},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(update(ID_EDIT_CUT).enabled != FALSE, s.cut) << s.what;
    EXPECT_EQ(update(ID_EDIT_COPY).enabled != FALSE, s.cut) << s.what;
    EXPECT_EQ(update(ID_EDIT_CLEAR).enabled != FALSE, s.cut) << s.what;
    EXPECT_EQ(update(ID_EDIT_PASTE).enabled != FALSE, s.paste) << s.what;
    EXPECT_EQ(update(ID_EDIT_SELECT_ALL).enabled != FALSE, s.selectAll) << s.what;
    EXPECT_EQ(update(ID_EDIT_UNDO).enabled != FALSE, s.undo) << s.what;
  }
  // After the steps the text is the pasted "alpha".
  CString text;
  view->GetWindowText(text);
  EXPECT_EQ(text, CString("alpha"));
  // Select All then Cut empties the buffer, and Undo brings back "alpha".
  frame_->SendMessage(WM_COMMAND, ID_EDIT_SELECT_ALL);
  frame_->SendMessage(WM_COMMAND, ID_EDIT_CUT);
  view->GetWindowText(text);
  EXPECT_EQ(text, CString(""));
  frame_->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
  view->GetWindowText(text);
  EXPECT_EQ(text, CString("alpha"));
}

TEST_F(Views, EditViewMarksItsDocumentModifiedWhenTyped) {
  // Row 0 was made with withDoc, so its document is doc_.
  CEditView* view = edit(0);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetDocument(), doc_);
  EXPECT_FALSE(doc_->IsModified());
  // The focus sends the typed keys to this edit. Three typed characters give a buffer length of 3
  // and set the document's modified flag.
  view->SetFocus();
  input::typeText("abc");
  input::pumpMessages();
  EXPECT_EQ(view->GetBufferLength(), 3u);
  EXPECT_TRUE(doc_->IsModified());
}

TEST_F(Views, FormViewIsAChildDialogOfItsTemplate) {
  auto* form = dynamic_cast<TestFormView*>(frame_->column.GetPane(1, 0));
  ASSERT_NE(form, nullptr);
  const DWORD style = form->GetStyle();
  EXPECT_TRUE(style & WS_CHILD);
  EXPECT_FALSE(style & WS_POPUP);
  // WS_CAPTION is WS_BORDER plus WS_DLGFRAME. The check passes unless both bits are set.
  EXPECT_NE(style & WS_CAPTION, DWORD(WS_CAPTION));
  // The splitter gave the form the id of its cell, row 1, column 0.
  EXPECT_EQ(form->GetDlgCtrlID(), frame_->column.IdFromRowCol(1, 0));
  EXPECT_NE(form->GetDlgItem(IDC_FORM_EDIT), nullptr);
  EXPECT_NE(form->GetDlgItem(IDC_FORM_BUTTON), nullptr);
  EXPECT_EQ(form->GetDocument(), doc_);
  // A form whose template is missing is not made and leaves no pane.
  CSplitterWnd spare;
  // A hidden 1 by 1 splitter gives the missing form an empty cell to fail in.
  ASSERT_TRUE(spare.CreateStatic(frame_, 1, 1, WS_CHILD, 0x1234));
  // The form cannot be made, and the cell stays empty.
  EXPECT_FALSE(spare.CreateView(0, 0, RUNTIME_CLASS(MissingFormView), CSize(10, 10), nullptr));
  EXPECT_EQ(spare.GetPane(0, 0), nullptr);
  spare.DestroyWindow();
}

TEST_F(Views, FormViewWithoutATemplateIsAnEmptyChild) {
  // A template id of 0 gives a form with no dialog resource. Create then makes a plain child with
  // no children at the given rectangle: left 5 and height 56 - 6 = 50.
  CFormView* form = new CFormView(0U);
  ASSERT_TRUE(form->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(5, 6, 105, 56), frame_, 0x2222));
  EXPECT_EQ(form->GetWindow(GW_CHILD), nullptr);
  const RECT r = rectIn(form->m_hWnd, frame_->m_hWnd);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.bottom - r.top, 50);
  form->DestroyWindow();  // the view deletes itself
}

class ButtonParent : public CWnd {};

// A 200 by 100 popup parent, plus a plain button named other at (100, 50) that takes the focus
// away from the button under test.
class BitmapButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.CreateEx(0, AfxRegisterWndClass(0), "buttons", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                                 nullptr, nullptr));
    other_ = CreateWindowExA(0, "BUTTON", "other", WS_CHILD | WS_VISIBLE, 100, 50, 60, 20, parent_.m_hWnd,
                             (HMENU)9, nullptr, nullptr);
  }
  void TearDown() override { parent_.DestroyWindow(); }
  // Pumps the messages so the button paints, then reads the parent's pixel at the button's centre.
  // For the rectangle (10, 10, 34, 28) that is (22, 19).
  COLORREF middle(CWnd& button) {
    input::pumpMessages();
    const RECT r = rectIn(button.m_hWnd, parent_.m_hWnd);
    return win32::snapshot::windowPixel(parent_.m_hWnd, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  App app_;
  ButtonParent parent_;
  HWND other_ = nullptr;
};

TEST_F(BitmapButtons, DrawThePictureOfTheirState) {
  // Each picture is a solid colour. Without a disabled picture, a disabled button shows the up
  // picture, red.
  const struct {
    bool disabledPicture;
    const char* state;
    COLORREF shown;
  } cases[] = {
      {true, "up", RGB(255, 0, 0)},      {true, "pressed", RGB(0, 255, 0)},   {true, "focused", RGB(0, 0, 255)},
      {true, "disabled", RGB(128, 128, 128)}, {false, "disabled", RGB(255, 0, 0)},
  };
  for (const auto& c : cases) {
    CBitmapButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 34, 28), &parent_, 7));
    // Passing 0 as the disabled id loads no disabled picture.
    ASSERT_TRUE(button.LoadBitmaps(IDB_VIEW_UP, IDB_VIEW_DOWN, IDB_VIEW_FOCUS, c.disabledPicture ? IDB_VIEW_DISABLED : 0));
    // Moving the focus to other first makes sure that only the focused case has the focus.
    SetFocus(other_);
    const std::string state = c.state;
    if (state == "pressed") button.SetState(TRUE);
    if (state == "focused") button.SetFocus();
    if (state == "disabled") button.EnableWindow(FALSE);
    // Invalidate asks for a repaint, and middle pumps messages so it happens before the pixel is
    // read.
    button.Invalidate();
    EXPECT_EQ(middle(button), c.shown) << c.state << (c.disabledPicture ? "" : " without a disabled picture");
    button.DestroyWindow();
  }
}

// AutoLoad subclasses the dialog item and loads the pictures named after its caption. It sizes the
// button to its picture, 24 by 18, and makes it owner-drawn.
TEST_F(BitmapButtons, AutoLoadTakesThePicturesNamedAfterTheCaption) {
  CDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_VIEW_BUTTONS, &parent_));
  CBitmapButton button;
  ASSERT_TRUE(button.AutoLoad(IDC_VIEW_PICTURE, &dialog));
  EXPECT_TRUE(button.GetButtonStyle() & BS_OWNERDRAW);
  CRect r;
  button.GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 24);
  EXPECT_EQ(r.Height(), 18);
  EXPECT_NE(button.m_bitmapSel.m_hObject, nullptr);
  EXPECT_EQ(button.m_bitmapFocus.m_hObject, nullptr);  // no PICF
  EXPECT_NE(button.m_bitmapDisabled.m_hObject, nullptr);
  // The button object lets go of the window before the dialog's destruction takes the window away.
  button.UnsubclassWindow();
  dialog.DestroyWindow();
  // A button whose caption names no picture is refused.
  CBitmapButton missing;
  // LoadBitmaps fails when no resource has the given name.
  EXPECT_FALSE(missing.LoadBitmaps("NOSUCHU"));
}

TEST(ImageList, MadeFromABitmapStripWithItsMaskColour) {
  CImageList list;
  // Images are 16 pixels wide and the list grows by 4. Magenta pixels become the mask.
  ASSERT_TRUE(list.Create(IDB_VIEW_STRIP, 16, 4, RGB(255, 0, 255)));
  EXPECT_EQ(list.GetImageCount(), 3);
  // A list that already has an image list cannot be created again.
  EXPECT_FALSE(list.Create(IDB_VIEW_STRIP, 16, 4, RGB(255, 0, 255)));  // made already
  // A 16 by 16 off-screen bitmap filled white is the target, so transparent pixels read as white.
  HDC screen = GetDC(nullptr);
  CDC dc;
  dc.Attach(CreateCompatibleDC(screen));
  HBITMAP target = CreateCompatibleBitmap(screen, 16, 16);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc.m_hDC, target);
  RECT all{0, 0, 16, 16};
  FillRect(dc.m_hDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ASSERT_TRUE(list.Draw(&dc, 1, CPoint(0, 0), ILD_TRANSPARENT));
  EXPECT_EQ(GetPixel(dc.m_hDC, 8, 8), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc.m_hDC, 1, 1), RGB(255, 255, 255));  // the magenta corner is transparent
  SelectObject(dc.m_hDC, old);
  DeleteObject(target);
  DeleteDC(dc.Detach());
  CImageList missing;
  // A missing resource makes Create fail and leaves the list with no handle.
  EXPECT_FALSE(missing.Create(998, 16, 4, RGB(255, 0, 255)));
  EXPECT_EQ(missing.GetSafeHandle(), nullptr);
}

}  // namespace
