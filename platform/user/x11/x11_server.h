// The X11 backend of the window system: one connection to the X server per
// process, one X window per shown top-level window.
//
// Where things live: x11_server.cpp (connection, atoms, the event thread),
// x11_window.cpp (X windows following the layer's top-level windows and
// the upload of drawn pixels), x11_input.cpp (server events turned into the
// layer's input and window messages), x11_keyboard.cpp (the server's
// keyboard layout: virtual keys, scan codes and characters), x11_focus.cpp
// (the server's keyboard focus as the layer's activation and focus),
// x11_clipboard.cpp (the CLIPBOARD selection).
//
// Locking: userMutex() may be held when the server's own mutex is taken,
// never the other way round; the event thread takes userMutex() only
// through the layer's functions, with the server's mutex released.
#pragma once

#include <windows.h>

#include <xcb/xcb.h>

#include <cairo.h>

#include <atomic>
#include <condition_variable>
#include <string>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace win32::user::x11 {

struct Atoms {
  xcb_atom_t wmProtocols = 0, wmDeleteWindow = 0, wmName = 0, netWmName = 0, utf8String = 0, wmTransientFor = 0,
             motifHints = 0, netWmIcon = 0, netWmState = 0, netWmStateModal = 0, netWmPid = 0, clipboard = 0,
             targets = 0, text = 0, string = 0, kyTransfer = 0, incr = 0, netFrameExtents = 0,
             netSupportingWmCheck = 0, netRequestFrameExtents = 0, netWmWindowType = 0, netWmTypeNormal = 0,
             netWmTypeDialog = 0, netWmTypeUtility = 0, netWmStateHidden = 0, netWmStateMaxVert = 0,
             netWmStateMaxHorz = 0, wmChangeState = 0, wmHints = 0, netWorkarea = 0, netCurrentDesktop = 0, netSupported = 0;
};

// A segment of shared memory attached on both sides: the memory of a
// window's surface, which the server reads its uploads from directly, or a
// staging copy where a surface has none. Freed with the record (the kernel
// frees it once both sides let go).
struct SharedImage {
  uint32_t segment = 0;     // the server's id of it
  int shmId = -1;
  uint8_t* data = nullptr;
  size_t size = 0;
  ~SharedImage();
};

// What the server shows of one top-level window.
struct ShownWindow {
  HWND hwnd = nullptr;
  xcb_window_t id = 0;
  DWORD threadId = 0;
  bool mapped = false;
  bool overrideRedirect = false;
  bool iconic = false;           // minimized: the window manager shows its icon
  bool maximizedAsked = false;   // the window manager was told it is maximized
  // A state asked of the manager and not yet seen in its _NET_WM_STATE:
  // notices meanwhile are no user's doing.
  bool iconicPending = false, maximizedPending = false;
  // The manager's state changes queued for the window's thread as system
  // commands and not yet run: the program does not ask the manager meanwhile.
  int managerCommands = 0;
  // The X window is mapped, as the server's last Map/UnmapNotify said.
  bool serverMapped = false;
  // It has been viewable since (a VisibilityNotify came): mapped with its
  // manager's frame. Only a viewable window can take the keyboard focus,
  // and a manager may map the window before its frame (twm).
  bool viewable = false;
  // A restore from the icon waits for the manager to take the window down:
  // a map request while the window is still mapped does nothing, and the
  // manager's unmap that follows would leave it minimized.
  bool mapWhenUnmapped = false;
  RECT shownRect{};              // the layer's window rectangle on the screen, last sent
  // The frame a window manager draws around the X window (0 when none):
  // the X window shows the surface inside it. It follows the manager's
  // _NET_FRAME_EXTENTS of the window, which change with its state (a
  // maximized frame loses its border).
  RECT inset{};
  bool framedByManager = false;  // the manager draws the frame (the layer none)
  int frameKind = 0;             // which of the manager's kinds of frame it has (sizing, tool window)
  RECT insetSent{};              // the frame widths the X window's place was last asked with
  bool frameMeasured = false;    // the manager's frame around it was measured (managers without frame extents)
  // The X window's rectangle on the screen: the window's inside the manager's frame.
  RECT inner() const {
    return RECT{shownRect.left + inset.left, shownRect.top + inset.top, shownRect.right - inset.right,
                shownRect.bottom - inset.bottom};
  }
  std::vector<RECT> damage;      // surface coordinates, not yet uploaded
  std::unique_ptr<SharedImage> image;  // the staging copy (surfaces without shared memory)
  // The last upload may still be read from shared memory: nothing draws
  // into that memory until the answer to `putFence` (asked after the put,
  // so the server has done with it) has come.
  bool putPending = false;
  xcb_get_input_focus_cookie_t putFence{};
  // Sizes asked of the server and not yet confirmed by a ConfigureNotify:
  // a notice of one of them is our own change, any other the window manager's.
  std::vector<std::pair<int, int>> sizesAsked;
  bool resend = false;  // the server's window is not where the layer put it: asked again
  // The request that last asked the window's place or its maximized state
  // for the program (not in answer to the server or the manager). The
  // server stamps each event with the last request it has read, so a
  // ConfigureNotify stamped before it tells of a place the program has
  // since moved the window from (the manager's answer comes after it).
  uint32_t placeAsked = 0;
  bool askedSince(uint32_t sequence) const { return static_cast<int32_t>(placeAsked - sequence) > 0; }
  // The window was last placed maximized by a manager that maximizes it
  // itself: placed in neither state next, it is being restored.
  bool placedMaximized = false;
  // Restored under such a manager and its answer not come yet: the manager
  // may still tell of the maximized window after its _NET_WM_STATE says
  // restored (a maximize it had put off, the old X window in the restored
  // frame), later than the program's request too. Only a notice of
  // `restoredSize` (the restored X window's size asked) made after that
  // request is the window's place again.
  bool restoring = false;
  std::pair<int, int> restoredSize;
  uint16_t cursorGlyph = 0xFFFF;  // the cursor-font shape set on it (none yet)
  // The window that had the focus inside it when it was last deactivated:
  // the focus comes back there when the server gives the window the focus again.
  HWND savedFocus = nullptr;
};

// What the layer says of a top-level window, read under its lock.
struct TopLevelState {
  bool exists = false;
  bool visible = false;
  RECT rect{};
  RECT normalRect{};  // its place when neither minimized nor maximized
  DWORD style = 0, exStyle = 0;
  HWND owner = nullptr;
  DWORD threadId = 0;
  std::string text;
};

class Server {
 public:
  // The process's server, or nullptr when headless. Made on first call.
  static Server* instance();

  xcb_connection_t* connection() const { return conn_; }
  const xcb_screen_t* screen() const { return screen_; }
  const Atoms& atoms() const { return atoms_; }
  bool sharedMemory() const { return shm_; }
  uint32_t maxRequestBytes() const { return maxRequest_; }

  // --- x11_window.cpp ---
  void place(HWND top);
  void forget(HWND top);
  void damage(HWND top, const RECT& rect);
  // A window surface whose pixels lie in a segment shared with the server
  // (white); nullptr when the server shares no memory.
  cairo_surface_t* makeSurface(int width, int height);
  void retitle(HWND top);
  void grab(HWND hwnd);

  // --- x11_frame.cpp ---
  // True when a window manager runs on the server (_NET_SUPPORTING_WM_CHECK).
  bool managerRuns() const { return manager_; }
  // True when a window of this style is maximized and the manager maximizes
  // it itself (_NET_WM_STATE_MAXIMIZED_* among what it supports): it places
  // the maximized window and keeps the place to restore it to. One without
  // a sizing border has a single size in its size hints, and no manager
  // maximizes it (nor a popup it does not manage): the layer gives it the
  // maximized place itself.
  bool maximizedByManager(DWORD style, bool overrideRedirect) const {
    return manager_ && managerMaximizes_ && !overrideRedirect && (style & WS_MAXIMIZE) && (style & WS_THICKFRAME);
  }
  // True when the manager draws the frame of a top-level window of these
  // styles (one with a caption); `insets` are its widths on each side.
  bool managerFrame(DWORD style, DWORD exStyle, RECT& insets) const;
  // The manager's state of the window (minimized, maximized) changed: it
  // reaches the window as Windows' system commands.
  void managerStateChanged(xcb_window_t id);
  // The manager gave the frame of our X window `id` other widths: the
  // window keeps its place and size, its client area is what is left.
  void frameExtentsChanged(xcb_window_t id);
  // The widths of the frame the manager draws around `top` now; false when
  // it draws none or the window is not shown yet.
  bool windowFrame(HWND top, RECT& insets);
  // The server mapped or unmapped our X window `id` (its StructureNotify).
  void mappingChanged(xcb_window_t id, bool mapped);
  // Our X window `id` was put in a frame or `mapped`: a manager that
  // offers no frame extents has its frame's widths measured (none when it
  // maps the window without a frame).
  void measureFrame(xcb_window_t id, bool mapped);

  // --- x11_screen.cpp ---
  // The work area the window manager leaves free (false when none says).
  bool workArea(RECT& area);
  // The user's logical dpi (Xft.dpi); 0 when the server's resources name none.
  int dpi() const { return dpi_.load(); }
  // A property of the root window changed (the event thread).
  void rootPropertyChanged(const xcb_property_notify_event_t& event);

  // --- x11_focus.cpp ---
  // The program activated `top` (lock not held, on the activating thread):
  // it takes the server's keyboard focus.
  void focus(HWND top);
  // The server shows our X window now (it became viewable; the server's
  // mutex held): the window activated while it was not shown takes the focus.
  void shownOnServerLocked(ShownWindow& shown);
  // Our X window `id` became viewable or its visibility changed (its
  // VisibilityNotify, which the server sends whenever a window becomes viewable).
  void visibilityChanged(xcb_window_t id);
  // `sequence`: the last of our requests the server had read when it made the event.
  void focusIn(const xcb_focus_in_event_t& event, uint32_t sequence);
  void focusOut(const xcb_focus_out_event_t& event);

  // --- x11_icon.cpp ---
  // The window's icons (WM_SETICON, else its class's) as _NET_WM_ICON.
  void showIcon(HWND top);

  // --- x11_caret.cpp ---
  // The calling thread's caret moved, changed or was shown or hidden.
  void placeCaret();

  // --- x11_cursor.cpp ---
  // The shape of SetCursor on the window the pointer is over.
  void showCursor(HCURSOR cursor);
  void flushThread(DWORD threadId);
  // The record of an X window (nullptr when none); the server's mutex held.
  ShownWindow* byId(xcb_window_t id);
  ShownWindow* byHandle(HWND hwnd);
  std::mutex& mutex() { return mutex_; }

  // --- x11_input.cpp ---
  void handleEvent(xcb_generic_event_t* event);
  void configured(const xcb_configure_notify_event_t& event, bool synthetic, uint32_t sequence);

  // --- x11_clipboard.cpp ---
  // The program's clipboard holds text now: the CLIPBOARD selection is ours.
  void claimClipboard();
  // Another X client owns the CLIPBOARD selection: its text (false when
  // none owns it, we do, or it gave no text within a second).
  bool foreignClipboardText(std::u16string& text);
  void answerSelectionRequest(const xcb_selection_request_event_t& request);
  void takeSelectionNotify(const xcb_selection_notify_event_t& notify);
  // A property changed on a window we watch: the next piece of an
  // incremental (INCR) transfer is wanted or has come.
  void selectionPropertyChanged(const xcb_property_notify_event_t& event);
  void loseSelection() { ownsClipboard_ = false; }

 private:
  Server() = default;
  bool connect(const char* name);
  void readEvents();
  // Puts `box` of the surface at `to` on the X window: straight from the
  // surface's shared memory, else through the staging copy or requests.
  void upload(ShownWindow& shown, const RECT& box, POINT to, cairo_surface_t* surface);
  // Waits until the server has read the window's last upload.
  void waitForPutLocked(ShownWindow& shown);
  // The server's mutex held; true when the X window was made now.
  bool placeLocked(HWND top, const TopLevelState& s);
  void makeWindow(ShownWindow& shown, DWORD style, DWORD exStyle, HWND owner);
  void setProperties(ShownWindow& shown, HWND owner, DWORD style, DWORD exStyle);
  void makeSelectionWindowLocked();
  // --- x11_screen.cpp ---
  // Watches the root window's properties and reads what they say (at connect).
  void watchScreen();
  void readWorkArea();
  void readDpi();
  // --- x11_frame.cpp ---
  // Looks for a window manager and learns the frames it draws (at connect).
  void findManager();
  // The manager's decorations, window type, size hints and state of a window.
  void decorate(ShownWindow& shown, DWORD style, DWORD exStyle, HWND owner);
  // Minimized and maximized as the layer's styles say (the server's mutex held).
  void followState(ShownWindow& shown, DWORD style);
  // The manager's frame around our X window `id` has these widths now: the
  // window keeps its place and size, its client area is what is left.
  // Measured widths (`remember`) also serve the next window of that kind.
  void newFrameWidths(xcb_window_t id, const RECT& widths, bool remember);
  void frameMeasured(xcb_window_t id, const RECT& widths);
  // Returns the request's sequence number.
  uint32_t sendStateMessage(xcb_window_t id, xcb_atom_t type, uint32_t a, uint32_t b, uint32_t c);
  void invertCaretLocked(const RECT& part);
  void blinkCaret();
  void keepCaretOverUploadLocked(const ShownWindow& shown, const RECT& uploaded);
  // The window that has the server's keyboard focus now (a round trip).
  xcb_window_t focusOnServer();
  // Asks the server's keyboard focus for the (viewable) window.
  void takeFocusLocked(ShownWindow& shown);
  // Runs `work` on the thread of `threadId` when it next looks at its queue.
  static void runOnThread(DWORD threadId, std::function<void()> work);
  // True while this thread carries out work of runOnThread: what the server
  // or the manager said, not a request of the program.
  static bool answeringServer();
  // Runs `work` (inside work of runOnThread) as the program's own doing:
  // the places it asks make the server's notices before them old.
  static void asProgram(const std::function<void()>& work);
  // Records the request `sequence` as the program's latest place of `shown`.
  static void placeAskedBy(ShownWindow& shown, uint32_t sequence) {
    if (!answeringServer()) shown.placeAsked = sequence;
  }

  xcb_connection_t* conn_ = nullptr;
  const xcb_screen_t* screen_ = nullptr;
  Atoms atoms_;
  bool shm_ = false;
  uint32_t maxRequest_ = 0;
  bool manager_ = false;
  bool managerMaximizes_ = false;
  // The manager's frame widths by kind of frame (sizing, tool window); unknown ones are the layer's own.
  RECT managerFrames_[4]{};
  bool managerFrameKnown_[4]{};
  // The manager offers no frame extents ahead of mapping (twm): they are
  // measured on the first window of each kind it frames.
  bool framesMeasured_ = false;
  mutable std::mutex framesMutex_;  // guards the two arrays above once windows show
  // The manager's work area (the server's mutex held).
  RECT workArea_{};
  bool workAreaKnown_ = false;
  std::atomic<int> dpi_{0};
  std::mutex mutex_;
  std::atomic<bool> pendingDamage_{false};  // some window has damage to send
  xcb_gcontext_t gc_ = 0;
  std::unordered_map<HWND, ShownWindow> windows_;
  std::unordered_map<xcb_window_t, HWND> byId_;
  xcb_window_t pointerWindow_ = 0;                       // our window the pointer last moved over
  xcb_font_t cursorFont_ = 0;
  std::unordered_map<uint16_t, xcb_cursor_t> cursors_;   // by cursor-font glyph

  // The caret (window coordinates of its X window).
  xcb_window_t caretWindow_ = 0;
  RECT caretRect_{};
  bool caretShown_ = false;   // it blinks
  bool caretDrawn_ = false;   // inverted on the server now
  ULONGLONG caretPhaseStart_ = 0;
  xcb_gcontext_t caretGc_ = 0;
  std::thread blink_;
  std::thread events_;
  std::thread::id eventThread_;
  // Counts the program's own focus requests: a server focus change seen
  // before one of them is out of date by the time its thread acts on it.
  std::atomic<uint32_t> focusRequests_{0};
  // The window the program activated while the server did not show it: it
  // takes the focus when shown (the server's mutex held).
  HWND focusWhenShown_ = nullptr;
  uint32_t focusWhenShownSince_ = 0;  // the request that marks the program's choice of it

  // The clipboard: an unmapped window owns the selection and receives conversions.
  xcb_window_t selectionWindow_ = 0;
  std::atomic<bool> ownsClipboard_{false};
  std::mutex transferMutex_;                // one conversion at a time
  std::mutex transferStateMutex_;
  std::condition_variable transferDone_;
  bool transferPending_ = false;
  bool transferOk_ = false;
  bool transferIncremental_ = false;  // the answer comes in pieces (INCR)
  uint64_t transferProgress_ = 0;     // pieces received: the wait goes on while they come
  std::string transferBytes_;
  // Texts another program reads from us in pieces; the event thread's alone.
  struct OutgoingTransfer {
    xcb_window_t requestor = 0;
    xcb_atom_t property = 0, type = 0;
    std::string bytes;
    size_t sent = 0;
    bool ended = false;  // the closing empty piece is sent
    ULONGLONG lastActivity = 0;
  };
  std::vector<OutgoingTransfer> outgoing_;
  void startOutgoing(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type, std::string bytes);
  void sendNextPiece(OutgoingTransfer& transfer);
  size_t largestPiece() const;
};

// --- x11_keyboard.cpp ---
// Reads the server's keyboard layout (XKB); false when the server has no XKB.
bool loadKeyboard(xcb_connection_t* conn);
// Is the event XKB's notice of a changed layout (a new keyboard, a new map)?
bool isKeyboardChange(const xcb_generic_event_t* event);
// Reads the server's layout again (on the event thread).
void reloadKeyboard(xcb_connection_t* conn);
// The virtual key, scan code and extended flag of a server key code.
BYTE virtualKeyOf(xcb_keycode_t keycode, UINT& scan, bool& extended);
// The character the key of an event makes with the event's modifiers (its
// keysym in the current layout), UTF-32; 0 when none.
uint32_t eventCharacter(xcb_keycode_t keycode, uint16_t state);
// Is the key AltGr (the third level's shift)? Windows makes it Ctrl and right Alt.
bool isAltGr(xcb_keycode_t keycode);
// The character a key makes in the layout with the given key state, in
// UTF-32: 0 when none. `dead` is set for a dead key (its own character is
// answered); the next key is composed with it.
uint32_t layoutCharacter(UINT scan, bool extended, const BYTE* keys, bool& dead);

// --- x11_frame.cpp ---
// Which of a manager's kinds of frame a captioned window of these styles
// has: 0..3, by sizing border (1) and tool window (2).
int frameKind(DWORD style, DWORD exStyle);

// A 32-bit property of `type` on a window: its values (at most `most`), none
// when it is missing or of another type or format.
std::vector<uint32_t> property32(xcb_connection_t* c, xcb_window_t id, xcb_atom_t property, xcb_atom_t type,
                                 uint32_t most);
// The window a WINDOW property names, 0 when there is none.
xcb_window_t windowProperty(xcb_connection_t* c, xcb_window_t id, xcb_atom_t property);

}  // namespace win32::user::x11
