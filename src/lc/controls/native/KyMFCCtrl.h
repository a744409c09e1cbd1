// KyMFCCtrl: the wrapper every plain control puts on its window. It routes
// the window's messages to the control first: a message the generated code
// trapped with KyCtrl::TrapEvent runs the panel's event of that name, then
// the window handles it as always. One wrapper class per control kind
// (ButtonCtrl, ComboCtrl, ListCtrl, EditCtrl, GridCtrl, MultiEditCtrl,
// SpinCtrl, StaticCtrl) adds what that kind needs.
//
// Mouse moves and presses on the window become the panel's mouse events of
// the control; a released button and the control's private requests
// (1454, 1455) its context-menu requests.
//
// Native windows already belong to their facade's own window object, so the
// wrapper goes in front of the window's procedure (a window property leads
// back to it) instead of attaching a second object. The facade gets the
// wrapper as its mouse window; it forwards its mouse, key and focus
// messages there, which is this same window: that copy arrives while the
// original is being handled and is not handled twice.
#pragma once

#include <afxwin.h>

class KyCtrl;
class KyGUIControl;

class KyMFCCtrl : public CWnd {
 public:
  explicit KyMFCCtrl(KyCtrl* pControl) : m_pControl(pControl) {}
  ~KyMFCCtrl() override;
  KyMFCCtrl(const KyMFCCtrl&) = delete;
  KyMFCCtrl& operator=(const KyMFCCtrl&) = delete;

  // Goes in front of the window's procedure; a native facade takes the
  // wrapper as its mouse window. False when there is no window.
  bool AttachTo(HWND hWnd, KyGUIControl* pNative);
  // The wrapper's enable and disable operations (nothing but for buttons).
  virtual void EnableControl() {}
  virtual void DisableControl() {}
  // While the input is off the window gets no commands, sizes, moves, keys,
  // scrolls, mouse messages (0x200-0x209) or messages of [uFirst, uLast]:
  // they are answered 0. Nothing in the run-time switches the input off;
  // this is the interface for it.
  virtual void SetInputState(int fEnabled, UINT uFirst, UINT uLast) {
    m_fInputEnabled = fEnabled;
    m_uBlockedFirst = uFirst;
    m_uBlockedLast = uLast;
  }
  virtual int IsInputEnabled() const { return m_fInputEnabled; }

 protected:
  // Sees every message before the window does; fNested: sent while the
  // window handles another one (the window's own doing).
  virtual void Observe(UINT message, WPARAM wParam, LPARAM lParam, bool fNested) {}
  // Takes a message in the window's place: true when handled (the window
  // does not see it; *pResult is the answer).
  virtual bool Intercept(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) { return false; }
  KyCtrl* m_pControl;

 private:
  static LRESULT CALLBACK procedure(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool inputBlocks(UINT message) const;
  int m_fInputEnabled = 1;
  UINT m_uBlockedFirst = 0, m_uBlockedLast = 0;
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  // The panel's mouse events of the control: a move (15), a button pressed
  // (16), a button released (a context-menu request).
  void mouseEvent(UINT message, LPARAM lParam);
  void detach();

  // The handling of one message by the window: when the wrapper is
  // deleted meanwhile (the window's own doing, or the panel's), the frame
  // says so and the handling touches it no more. Messages nest; so do frames.
  class Frame {
   public:
    explicit Frame(KyMFCCtrl& owner) : m_owner(owner), m_pOuter(owner.m_pFrame) { owner.m_pFrame = this; }
    ~Frame() {
      if (!m_fGone) m_owner.m_pFrame = m_pOuter;
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    bool Gone() const { return m_fGone; }

   private:
    friend class KyMFCCtrl;
    KyMFCCtrl& m_owner;
    Frame* m_pOuter;
    bool m_fGone = false;
  };

  HWND m_hControl = nullptr;
  WNDPROC m_pfnPrevious = nullptr;
  UINT m_uPassing = 0;  // the forwardable message being handled (0: none)
  int m_iDepth = 0;     // messages of the window being handled
  Frame* m_pFrame = nullptr;  // the innermost message being handled
};

class ButtonCtrl : public KyMFCCtrl {
 public:
  using KyMFCCtrl::KyMFCCtrl;
  void EnableControl() override;
  void DisableControl() override;
};

class ComboCtrl : public KyMFCCtrl {
 public:
  using KyMFCCtrl::KyMFCCtrl;
};

class ListCtrl : public KyMFCCtrl {
 public:
  using KyMFCCtrl::KyMFCCtrl;
};

class EditCtrl : public KyMFCCtrl {
 public:
  using KyMFCCtrl::KyMFCCtrl;
};

// The grid's in-cell fields post their released buttons to the grid
// window as its private requests (1454, 1455): they come here as the
// grid's context-menu requests.
class GridCtrl : public KyMFCCtrl {
 public:
  using KyMFCCtrl::KyMFCCtrl;
};

class MultiEditCtrl : public KyMFCCtrl {
 public:
  using KyMFCCtrl::KyMFCCtrl;
};

class StaticCtrl : public KyMFCCtrl {
 public:
  using KyMFCCtrl::KyMFCCtrl;
};

// A spin remembers the last request that reached its window from outside
// (a step up, a step down or a set text; a step sets its text itself): a
// native spin tells a step that reached a limit
// from a plain one by it.
class SpinCtrl : public KyMFCCtrl {
 public:
  using KyMFCCtrl::KyMFCCtrl;
  UINT GetLastRequest() const { return m_uLastRequest; }

 protected:
  void Observe(UINT message, WPARAM wParam, LPARAM lParam, bool fNested) override;

 private:
  UINT m_uLastRequest = 0;
};
