// OLE drag and drop in process: drop targets registered per window, and
// DoDragDrop driven by the thread's mouse and Escape key.
#include <ole2.h>

#include <internal/ole/testdataobject.h>
#include <internal/user/testinput.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace input = win32::input;

// A target that logs its calls and answers with a fixed effect.
class LogTarget : public IDropTarget {
 public:
  // The answer is a mask that every DragEnter, DragOver and Drop ANDs into the offered effects.
  // With the source offering COPY|MOVE, an answer of DROPEFFECT_COPY leaves COPY, and
  // DROPEFFECT_NONE leaves nothing, which refuses the drop.
  explicit LogTarget(DWORD answer) : answer_(answer) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    *ppv = (riid == IID_IUnknown || riid == IID_IDropTarget) ? this : nullptr;
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  // The count only moves and nothing is ever freed, because each target lives on the stack. The
  // tests read refs to see the reference a registration takes (1 becomes 2) and gives back on
  // revoke.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* pdwEffect) override {
    calls.push_back("enter");
    *pdwEffect &= answer_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* pdwEffect) override {
    // Runs of DragOver are logged as one "over", so the expected sequence does not depend on how
    // many moves DoDragDrop reports. For example, enter, over, over, over, drop is logged as
    // enter, over, drop.
    if (calls.empty() || calls.back() != "over") calls.push_back("over");
    *pdwEffect &= answer_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    calls.push_back("leave");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* pdwEffect) override {
    calls.push_back("drop");
    *pdwEffect &= answer_;
    return S_OK;
  }
  std::vector<std::string> calls;
  ULONG refs = 1;

 private:
  DWORD answer_;
};

// Drops when the left button is up, cancels on Escape.
class ButtonSource : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The fixed counts suit a source that lives on the stack and that QueryInterface never hands
  // out.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // Escape is checked before the button, so a drag that sees Escape together with the release is
  // cancelled, not dropped.
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) override {
    if (fEscapePressed) return DRAGDROP_S_CANCEL;
    return (grfKeyState & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD dwEffect) override {
    // Every effect shown during the drag is kept; the drag test checks only the last one.
    feedback.push_back(dwEffect);
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
  std::vector<DWORD> feedback;
};

class DragDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    // The source window spans x 0 to 200 and the target x 300 to 500, so a move to x 150 in the
    // source stays off the target.
    source_ = window(0);
    target_ = window(300);
  }
  void TearDown() override {
    DestroyWindow(source_);
    DestroyWindow(target_);
    // Messages caused by destroying the windows are handled before OLE is shut down.
    input::pumpMessages();
    OleUninitialize();
  }
  // A plain window (a static would let the point through to what lies
  // below).
  static HWND window(int x) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "DragDropTestWindow";
    // Later SetUp calls find the class already registered; the result is ignored, so they reuse
    // it.
    RegisterClassA(&wc);
    return CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, x, 0, 200, 200, nullptr, nullptr, nullptr,
                           nullptr);
  }
  HWND source_ = nullptr, target_ = nullptr;
};

TEST_F(DragDrop, RegistersOneTargetPerWindow) {
  LogTarget target(DROPEFFECT_COPY);
  EXPECT_EQ(RegisterDragDrop(target_, nullptr), E_INVALIDARG);
  // A handle that names no window.
  EXPECT_EQ(RegisterDragDrop(reinterpret_cast<HWND>(0x7FFFFF0), &target), DRAGDROP_E_INVALIDHWND);
  EXPECT_EQ(RevokeDragDrop(target_), DRAGDROP_E_NOTREGISTERED);
  EXPECT_EQ(RegisterDragDrop(target_, &target), S_OK);
  EXPECT_EQ(target.refs, 2u) << "the window keeps a reference";
  EXPECT_EQ(RegisterDragDrop(target_, &target), DRAGDROP_E_ALREADYREGISTERED);
  EXPECT_EQ(RevokeDragDrop(target_), S_OK);
  EXPECT_EQ(target.refs, 1u);
  EXPECT_EQ(RevokeDragDrop(target_), DRAGDROP_E_NOTREGISTERED);
  // With OLE uninitialised, registration fails with E_OUTOFMEMORY. OLE is then initialised again
  // so that TearDown's OleUninitialize stays balanced.
  OleUninitialize();
  EXPECT_EQ(RegisterDragDrop(target_, &target), E_OUTOFMEMORY) << "OLE must be initialised";
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
}

// The mouse goes down on the source window, moves onto the target and is
// released there (or Escape is pressed on the way).
TEST_F(DragDrop, RunsTheDragWithTheMouseAndEscape) {
  struct Case {
    const char* name;
    DWORD answer;  // the target's effect
    bool escape;
    HRESULT result;
    DWORD effect;
    std::vector<std::string> calls;
  } cases[] = {
      {"dropped", DROPEFFECT_COPY, false, DRAGDROP_S_DROP, DROPEFFECT_COPY, {"enter", "over", "drop"}},
      {"refused", DROPEFFECT_NONE, false, DRAGDROP_S_DROP, DROPEFFECT_NONE, {"enter", "over", "leave"}},
      {"cancelled", DROPEFFECT_COPY, true, DRAGDROP_S_CANCEL, DROPEFFECT_NONE, {"enter", "over", "leave"}},
  };
  for (const Case& c : cases) {
    LogTarget target(c.answer);
    ASSERT_EQ(RegisterDragDrop(target_, &target), S_OK);
    // All the input is queued before DoDragDrop runs, and its loop consumes it. Only the press is
    // pumped beforehand, leaving the moves, the optional Escape and the release for the drag.
    input::mouseDown(source_, 20, 20);
    input::pumpMessages();
    input::mouseMove(source_, 150, 20);
    input::mouseMove(target_, 20, 20);
    input::mouseMove(target_, 40, 40);
    if (c.escape) input::keyPress(VK_ESCAPE);
    input::mouseUp(target_, 40, 40);
    ButtonSource source;
    kytest::EmptyDataObject data;
    // The sentinel shows that DoDragDrop writes the effect even when the result is
    // DROPEFFECT_NONE.
    DWORD effect = 0xDEAD;
    EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), c.result) << c.name;
    EXPECT_EQ(effect, c.effect) << c.name;
    EXPECT_EQ(target.calls, c.calls) << c.name;
    ASSERT_FALSE(source.feedback.empty()) << c.name;
    // For "refused" this is NONE. For "cancelled" it is COPY, because the last feedback came while
    // over the target, before Escape ended the drag.
    EXPECT_EQ(source.feedback.back(), c.answer & DWORD(DROPEFFECT_COPY)) << "the effect over the target";
    EXPECT_EQ(GetCapture(), nullptr) << c.name;
    input::pumpMessages();
    // The registration is revoked before this case's stack target goes away, so the next case can
    // register its own.
    RevokeDragDrop(target_);
  }
}

TEST_F(DragDrop, RefusesMissingArguments) {
  ButtonSource source;
  kytest::EmptyDataObject data;
  DWORD effect = 0;
  EXPECT_EQ(DoDragDrop(nullptr, &source, DROPEFFECT_COPY, &effect), E_INVALIDARG);
  EXPECT_EQ(DoDragDrop(&data, nullptr, DROPEFFECT_COPY, &effect), E_INVALIDARG);
  EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_COPY, nullptr), E_INVALIDARG);
}

TEST(StgMedium, ReleaseFreesGlobalMemory) {
  STGMEDIUM medium{};
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 16);
  ReleaseStgMedium(&medium);
  EXPECT_EQ(medium.hGlobal, nullptr);
  EXPECT_EQ(medium.tymed, DWORD(TYMED_NULL));
  // A null medium is accepted without effect.
  ReleaseStgMedium(nullptr);
}

}  // namespace
