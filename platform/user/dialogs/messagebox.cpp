// The message box. On a display it is a modal window a person answers
// (messagebox_window.cpp). Headless, or when its answers are scripted, the
// answer comes from the user interaction script (or is the box's default
// button) and, so that a person running headless sees what would have been
// shown, the box is written to stderr. Either way it is recorded.
#include "display.h"
#include "messagebox.h"

#include <internal/user/userscript.h>
#include <mmsystem.h>
#include <winuser.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

struct ButtonSet {
  const char* names;  // for the stderr line
  int buttons[3];
  int count;
};

// Indexed by the style's MB_TYPEMASK value.
constexpr ButtonSet kButtonSets[] = {
    {"OK", {IDOK}, 1},                                       // MB_OK
    {"OK/Cancel", {IDOK, IDCANCEL}, 2},                      // MB_OKCANCEL
    {"Abort/Retry/Ignore", {IDABORT, IDRETRY, IDIGNORE}, 3}, // MB_ABORTRETRYIGNORE
    {"Yes/No/Cancel", {IDYES, IDNO, IDCANCEL}, 3},           // MB_YESNOCANCEL
    {"Yes/No", {IDYES, IDNO}, 2},                            // MB_YESNO
    {"Retry/Cancel", {IDRETRY, IDCANCEL}, 2},                // MB_RETRYCANCEL
    {"Cancel/Try Again/Continue", {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, 3},  // MB_CANCELTRYCONTINUE
};

// Indexed by answer id (IDOK = 1 ...).
constexpr const char* kAnswerNames[] = {"", "OK", "CANCEL", "ABORT", "RETRY", "IGNORE", "YES",
                                        "NO", "CLOSE", "HELP", "TRYAGAIN", "CONTINUE"};
constexpr int kHighestAnswer = IDCONTINUE;

const char* iconName(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return "stop";
    case MB_ICONQUESTION: return "question";
    case MB_ICONEXCLAMATION: return "exclamation";
    case MB_ICONASTERISK: return "information";
    default: return nullptr;
  }
}

win32::script::AnswerQueue& answers() {
  static win32::script::AnswerQueue queue("KY_MESSAGEBOX_ANSWERS", ',');
  return queue;
}

struct Logs {
  std::mutex lock;
  std::vector<win32::script::MessageBoxRecord> boxes;
  std::vector<UINT> beeps;
  static Logs& instance() {
    static Logs logs;
    return logs;
  }
};

// An answer of the script: a number or a name ("yes", "IDYES"); 0 when neither.
int parseAnswer(const std::string& text) {
  char* end = nullptr;
  long number = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str() && *end == '\0') return number > 0 && number <= kHighestAnswer ? static_cast<int>(number) : 0;
  std::string name;
  for (char c : text) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name.rfind("ID", 0) == 0) name.erase(0, 2);
  for (int id = 1; id <= kHighestAnswer; ++id)
    if (name == kAnswerNames[id]) return id;
  return 0;
}

std::string answerName(int answer) {
  return answer > 0 && answer <= kHighestAnswer ? std::string("ID") + kAnswerNames[answer] : std::to_string(answer);
}

// The scripted answer when it is one of the box's buttons, else the default.
int chooseAnswer(const ButtonSet& set, int defaultAnswer) {
  auto scripted = answers().next();
  if (!scripted) return defaultAnswer;
  int answer = parseAnswer(*scripted);
  std::span<const int> buttons(set.buttons, set.count);
  if (answer != 0 && std::find(buttons.begin(), buttons.end(), answer) != buttons.end()) return answer;
  win32::script::announce("[message box] scripted answer \"" + *scripted + "\" is not a button of " + set.names +
                          "; the default button answers");
  return defaultAnswer;
}

int showBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style, DWORD_PTR helpContext = 0,
            MSGBOXCALLBACK helpCallback = nullptr) {
  if (owner && !IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  UINT type = style & MB_TYPEMASK;
  if (type >= std::size(kButtonSets)) {
    SetLastError(ERROR_INVALID_MSGBOX_STYLE);
    return 0;
  }
  const ButtonSet& set = kButtonSets[type];
  // MB_DEFBUTTONn picks the n-th button; one the box lacks means the first.
  UINT defaultIndex = (style & MB_DEFMASK) >> 8;
  int defaultAnswer = set.buttons[defaultIndex < static_cast<UINT>(set.count) ? defaultIndex : 0];
  std::string shownCaption = caption ? caption : "Error";  // Windows' title for a null caption
  std::string shownText = text ? text : "";
  const bool shown = win32::user::display::onServer() && !answers().engaged();
  int answer;
  if (shown) {
    win32::user::MessageBoxContent content{owner,         shownCaption,  shownText,  style, set.buttons,
                                           set.count,     defaultAnswer, helpContext, helpCallback};
    answer = win32::user::showMessageBoxWindow(content);
    if (!answer) return 0;
  } else {
    answer = chooseAnswer(set, defaultAnswer);
  }
  {
    auto& logs = Logs::instance();
    std::lock_guard guard(logs.lock);
    logs.boxes.push_back({owner, shownCaption, shownText, style, answer});
  }
  if (shown) return answer;
  std::string line = "[message box] " + shownCaption + ": " + shownText + " [" + set.names;
  if (const char* icon = iconName(style)) line += std::string(", ") + icon;
  if (style & MB_HELP) line += "/Help";
  line += "] -> " + answerName(answer);
  win32::script::announce(line);
  return answer;
}

// A text given as a resource id is the string of that id in the module.
LPCSTR resolved(HINSTANCE module, LPCSTR text, std::span<char> buffer) {
  if (!text || !IS_INTRESOURCE(text)) return text;
  buffer[0] = '\0';
  LoadStringA(module, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)), buffer.data(),
              static_cast<int>(buffer.size()));
  return buffer.data();
}

}  // namespace

namespace win32::script {

void pushMessageBoxAnswer(int answer) { answers().push(std::to_string(answer)); }
void clearMessageBoxAnswers() { answers().clear(); }

std::vector<MessageBoxRecord> messageBoxLog() {
  auto& logs = Logs::instance();
  std::lock_guard guard(logs.lock);
  return logs.boxes;
}

void clearMessageBoxLog() {
  auto& logs = Logs::instance();
  std::lock_guard guard(logs.lock);
  logs.boxes.clear();
}

std::vector<UINT> messageBeepLog() {
  auto& logs = Logs::instance();
  std::lock_guard guard(logs.lock);
  return logs.beeps;
}

void clearMessageBeepLog() {
  auto& logs = Logs::instance();
  std::lock_guard guard(logs.lock);
  logs.beeps.clear();
}

}  // namespace win32::script

extern "C" int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return showBox(owner, text, caption, type);
}

extern "C" int WINAPI MessageBoxExA(HWND owner, LPCSTR text, LPCSTR caption, UINT type, WORD languageId) {
  return showBox(owner, text, caption, type);
}

extern "C" int WINAPI MessageBoxIndirectA(LPCMSGBOXPARAMSA params) {
  if (!params || params->cbSize != sizeof(MSGBOXPARAMSA)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  char text[1024], caption[256];
  return showBox(params->hwndOwner, resolved(params->hInstance, params->lpszText, text),
                 resolved(params->hInstance, params->lpszCaption, caption), params->dwStyle, params->dwContextHelpId,
                 params->lpfnMsgBoxCallback);
}

namespace {

// The beep: a tenth of a second of an 800 Hz tone, 8-bit mono PCM at 8000 Hz, as a RIFF WAVE image.
std::vector<BYTE> beepWave() {
  constexpr DWORD kRate = 8000, kSamples = kRate / 10, kHalfPeriod = kRate / 800 / 2;
  std::vector<BYTE> w;
  auto text = [&](const char* t) { w.insert(w.end(), t, t + 4); };
  auto dword = [&](DWORD v) {
    for (int i = 0; i < 4; ++i) w.push_back((BYTE)(v >> (8 * i)));
  };
  auto word = [&](WORD v) {
    w.push_back((BYTE)v);
    w.push_back((BYTE)(v >> 8));
  };
  text("RIFF");
  dword(36 + kSamples);
  text("WAVE");
  text("fmt ");
  dword(16);
  word(1);  // PCM
  word(1);  // mono
  dword(kRate);
  dword(kRate);  // bytes a second
  word(1);       // block
  word(8);       // bits
  text("data");
  dword(kSamples);
  for (DWORD i = 0; i < kSamples; ++i) w.push_back((i / kHalfPeriod) % 2 ? 0xA0 : 0x60);
  return w;
}

}  // namespace

extern "C" BOOL WINAPI MessageBeep(UINT type) {
  {
    auto& logs = Logs::instance();
    std::lock_guard guard(logs.lock);
    logs.beeps.push_back(type);
  }
  // Headless the beep is recorded only. On a display it sounds through the
  // sound functions (WINMM.DLL, loaded by name as Windows' user32 does);
  // without an output device the answer is theirs: FALSE, ERROR_NOT_READY.
  if (!win32::user::display::onServer()) return TRUE;
  using PlaySoundFunction = BOOL(WINAPI*)(LPCSTR, HMODULE, DWORD);
  static const PlaySoundFunction play = [] {
    HMODULE sound = LoadLibraryA("WINMM.DLL");
    return sound ? (PlaySoundFunction)(void*)GetProcAddress(sound, "PlaySoundA") : nullptr;
  }();
  if (!play) {
    SetLastError(ERROR_NOT_READY);
    return FALSE;
  }
  static const std::vector<BYTE> tone = beepWave();
  return play((LPCSTR)tone.data(), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
}
