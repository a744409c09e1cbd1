// Text another X client offers on the CLIPBOARD, read by the program through
// the layer's clipboard (GetClipboardData in the three text formats). The
// other client is ours and answers each conversion the layer asks for as the
// input says: refused, a property of any type and format, or the INCR
// protocol with its pieces (each of any type, format and length). The layer
// must take what is sound and refuse the rest: no crash, no sanitizer
// report, a text always ends, and no wait beyond the other client's answers.
//
// Input: byte 0 chooses the format asked for; then, for each conversion in
// turn (UTF8_STRING first, STRING when that fails), an answer:
//   mode (refuse, direct, pieces), type, format, 16-bit length, bytes;
//   pieces: a count, then per piece type, format, 16-bit length, bytes.
#include <internal/user/xserver.h>
#include <windows.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

// The input read front to back; past its end every read is 0.
class Script {
 public:
  Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  size_t length() { return byte() | static_cast<size_t>(byte()) << 8; }
  std::string bytes(size_t n) {
    n = std::min(n, size_ - at_);
    std::string out(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_, at_ = 0;
};

// The other X client: owns the CLIPBOARD for one input at a time and
// answers from its script on a thread of its own.
class Offerer {
 public:
  explicit Offerer(const std::string& display) {
    conn_ = xcb_connect(display.c_str(), nullptr);
    require(!xcb_connection_has_error(conn_));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
    window_ = xcb_generate_id(conn_);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(conn_, 0, window_, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    for (const char* name : {"CLIPBOARD", "UTF8_STRING", "INCR", "ATOM", "TEXT"}) atoms_.push_back(atom(name));
    atoms_.push_back(XCB_ATOM_STRING);
    thread_ = std::thread([this] { serve(); });
  }

  // Owns the selection with the script; answers until the next offer.
  void offer(Script* script) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      script_ = script;
      reader_ = XCB_NONE;
    }
    xcb_set_selection_owner(conn_, window_, atoms_[0], XCB_CURRENT_TIME);
    sync();
  }
  // Stops answering (the script is about to go).
  void withdraw() {
    std::lock_guard<std::mutex> guard(lock_);
    script_ = nullptr;
  }

 private:
  xcb_atom_t atom(const char* name) {
    auto* r = xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, static_cast<uint16_t>(std::strlen(name)), name),
                                    nullptr);
    const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
  }
  void sync() { std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)); }

  // A property of the script's type and format with its bytes (whole
  // units of the format); its type.
  xcb_atom_t put(xcb_window_t window, xcb_atom_t property) {
    const uint8_t typeChoice = script_->byte();
    const xcb_atom_t type = typeChoice % 8 < atoms_.size() ? atoms_[typeChoice % 8] : typeChoice;
    const uint8_t format = "\x08\x10\x20"[script_->byte() % 3];
    const std::string bytes = script_->bytes(script_->length());
    const size_t unit = format / 8;
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, window, property, type, format,
                        static_cast<uint32_t>(bytes.size() / unit), bytes.data());
    return type;
  }

  // The reader's property gets pieces as the reader deletes it.
  void startPieces(xcb_window_t window, xcb_atom_t property) {
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(conn_, window, XCB_CW_EVENT_MASK, &events);
    reader_ = window;
    readerProperty_ = property;
    piecesLeft_ = script_->byte() % 8;
  }

  void answer(const xcb_selection_request_event_t& request) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.time = request.time;
    notify.property = XCB_NONE;
    switch (script_ ? script_->byte() % 3 : 0) {
      case 0:
        break;  // refused
      case 1:
        // A property of type INCR (whatever its format) starts pieces too.
        if (put(request.requestor, request.property) == atoms_[2]) startPieces(request.requestor, request.property);
        notify.property = request.property;
        break;
      default: {
        // INCR names a size; pieces follow as the reader deletes each one.
        const uint32_t size = static_cast<uint32_t>(script_->length());
        xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, request.requestor, request.property, atoms_[2], 32, 1,
                            &size);
        startPieces(request.requestor, request.property);
        notify.property = request.property;
      }
    }
    xcb_send_event(conn_, 0, request.requestor, 0, reinterpret_cast<const char*>(&notify));
    xcb_flush(conn_);
  }

  void nextPiece(const xcb_property_notify_event_t& event) {
    if (event.window != reader_ || event.atom != readerProperty_ || event.state != XCB_PROPERTY_DELETE) return;
    if (piecesLeft_ > 0) {
      --piecesLeft_;
      put(reader_, readerProperty_);
    } else {
      // The empty piece ends the text.
      xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, reader_, readerProperty_, atoms_[1], 8, 0, nullptr);
      reader_ = XCB_NONE;
    }
    xcb_flush(conn_);
  }

  void serve() {
    while (xcb_generic_event_t* e = xcb_wait_for_event(conn_)) {
      {
        std::lock_guard<std::mutex> guard(lock_);
        const uint8_t type = e->response_type & 0x7F;
        if (type == XCB_SELECTION_REQUEST)
          answer(*reinterpret_cast<xcb_selection_request_event_t*>(e));
        else if (type == XCB_PROPERTY_NOTIFY && script_)
          nextPiece(*reinterpret_cast<xcb_property_notify_event_t*>(e));
      }
      std::free(e);
    }
  }

  xcb_connection_t* conn_ = nullptr;
  xcb_window_t window_ = 0;
  std::vector<xcb_atom_t> atoms_;  // CLIPBOARD, UTF8_STRING, INCR, ATOM, TEXT, STRING
  std::mutex lock_;
  Script* script_ = nullptr;
  xcb_window_t reader_ = XCB_NONE;
  xcb_atom_t readerProperty_ = XCB_NONE;
  int piecesLeft_ = 0;
  std::thread thread_;  // lives as long as the process
};

kytest::XServer* server;
Offerer* offerer;
HWND owner;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  server = new kytest::XServer("640x480x24");
  require(server->running());
  // Registered before the layer connects, so it runs after the layer's own
  // handler has marked the process as ending (a server gone then is no error).
  std::atexit([] { server->stop(); });
  owner = CreateWindowExA(0, "STATIC", "clipboard reader", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                          nullptr, nullptr);
  require(owner != nullptr);
  offerer = new Offerer(server->display());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 16384) return 0;
  Script script(data + 1, size - 1);
  static const UINT kFormats[] = {CF_TEXT, CF_UNICODETEXT, CF_OEMTEXT};
  const UINT format = kFormats[data[0] % 3];
  offerer->offer(&script);
  const auto began = std::chrono::steady_clock::now();
  require(OpenClipboard(owner));
  if (HANDLE h = GetClipboardData(format)) {
    const SIZE_T bytes = GlobalSize(h);
    const char* p = static_cast<const char*>(GlobalLock(h));
    require(p != nullptr);
    // The text ends inside its block.
    if (format == CF_UNICODETEXT) {
      require(bytes >= 2);
      const auto* wide = reinterpret_cast<const char16_t*>(p);
      require(std::find(wide, wide + bytes / 2, u'\0') != wide + bytes / 2);
    } else {
      require(bytes >= 1 && std::memchr(p, '\0', bytes) != nullptr);
    }
    GlobalUnlock(h);
  }
  require(CloseClipboard());
  offerer->withdraw();
  // Every answer came at once: the layer waited for none in vain.
  require(std::chrono::steady_clock::now() - began < std::chrono::seconds(5));
  return 0;
}
