// Replies of arbitrary bytes to a generated function's remote call: the
// output data of an AS/400 call (the parameter table and every AS/400 form:
// text, zoned, packed and binary numbers, dates, times, timestamps, graphic
// text, and a large object) and of the byte-buffer platforms (16-bit states and
// text slots). The reply comes from a conversation that answers with the
// bytes; a reply of another length than the call's fails the receive.
// Nothing may read or write outside the buffers, and a refused reply must
// leave every field as it was.
//
// A first byte with bit 0x40 set reads the rest as the remote text form of
// one field instead (a 16-bit state, then the value's text), of the kind
// the byte's low bits choose: text, date, time, time stamp, or a number of
// each storage letter. The value read is written back in that form into a
// buffer of the same length, which must stay inside it, and read again.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "KyAppContext.h"
#include "KyCharFld.h"
#include "KyDateFld.h"
#include "KyFixedDecFld.h"
#include "KyFloatFld.h"
#include "KyIntegerFld.h"
#include "KyRemoteCall.h"
#include "KyRemoteText.h"
#include "KyTimeFld.h"
#include "KyTimeStampFld.h"
#include "../../bench/common/benchapp.h"
#include "../../src/lc/remote/tests/remotecaller.h"

namespace {

struct Fixture {
  kybench::BenchApp app{"remote_reply_fuzz", "[Message Box]\nAS400connection=False\n"};
  // Held here too: the thread's slot that owns the context is gone before
  // the leak check at exit, and what the context holds is still in use.
  KyAppContext* context = KyAppContext::Current();
  kytest::EveryForm form;
  KyCharFld blob{"old"};
  std::unique_ptr<kytest::Caller> caller;
  Fixture() {
    caller = std::make_unique<kytest::Caller>("Pgm", "LIB.PGM", 'E');
    form.addTo(*caller);
    caller->add({"Object", 'P', "Pgm", 0, {{&blob, 'b', 'b', 0, 12, 0, 'O'}}});
  }
};

Fixture* fixture;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

bool knownState(int state) { return state == 0 || state == 1 || state == 2 || state == 4 || state == 8; }

// A field read from the text form, written back into a buffer of the same
// length and read again: each step stays inside its buffer and leaves a
// known state.
template <class Field, class From, class To>
void roundTrip(const std::string& remote, From from, To to) {
  const int length = static_cast<int>(remote.size());
  Field field;
  from(remote.data(), field, length);
  require(knownState(field.GetFieldState()));
  std::unique_ptr<char[]> back(new char[remote.size() ? remote.size() : 1]);
  to(back.get(), field, length);
  Field again;
  from(back.get(), again, length);
  require(knownState(again.GetFieldState()));
}

template <class Field>
void number(char storage, const std::string& remote, int decimals) {
  roundTrip<Field>(
      remote,
      [&](const char* p, Field& f, int n) { KyAssignFromRmtnn(storage, p, &f, n, decimals, 0); },
      [&](char* p, Field& f, int n) { KyAssignToRmtnn(storage, p, &f, n, decimals, 0); });
}

void textForm(uint8_t kind, const uint8_t* data, size_t size) {
  if (size < 1) return;
  const int decimals = data[0] % 20;
  const std::string remote(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (kind % 11) {
    case 0:
      roundTrip<KyCharFld>(remote, [](const char* p, KyCharFld& f, int n) { KyAssignFromRmtcc(p, f, n, 0); },
                           [](char* p, KyCharFld& f, int n) { KyAssignToRmtcc(p, f, n, 0); });
      break;
    case 1:
      roundTrip<KyDateFld>(remote, [](const char* p, KyDateFld& f, int n) { KyAssignFromRmtdd(p, f, n, 0); },
                           [](char* p, KyDateFld& f, int n) { KyAssignToRmtdd(p, f, n, 0); });
      break;
    case 2:
      roundTrip<KyTimeFld>(remote, [](const char* p, KyTimeFld& f, int n) { KyAssignFromRmttt(p, f, n, 0); },
                           [](char* p, KyTimeFld& f, int n) { KyAssignToRmttt(p, f, n, 0); });
      break;
    case 3:
      roundTrip<KyTimeStampFld>(
          remote, [](const char* p, KyTimeStampFld& f, int n) { KyAssignFromRmtzz(p, f, n, 0); },
          [](char* p, KyTimeStampFld& f, int n) { KyAssignToRmtzz(p, f, n, 0); });
      break;
    case 4: number<KyLLongFld>('L', remote, decimals); break;
    case 5: number<KyDblFld>('d', remote, decimals); break;
    case 6: number<KyLdblFld>('e', remote, decimals); break;
    case 7: number<KyFixedDecFld>('f', remote, decimals); break;
    case 8: number<KyIntFld>('i', remote, decimals); break;
    case 9: number<KyLongFld>('l', remote, decimals); break;
    default: number<KySglFld>('s', remote, decimals); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("KY_MESSAGEBOX_QUIET", "1", 1);
  fixture = new Fixture;  // for the fuzzer's life
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  if (data[0] & 0x40) {
    textForm(data[0] & 0x3F, data + 1, size - 1);
    return 0;
  }
  const char platform = "AU#"[data[0] % 3];
  const bool exact = data[0] & 0x80;  // else the reply keeps its own length
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  kytest::ScriptedConversation conversation(platform);
  conversation.reply = [&](const std::string& sent) {
    if (!exact) return bytes;
    std::string r = bytes;
    r.resize(conversation.replyLength(sent), '\0');
    return r;
  };
  fixture->form.code.PutText("K1");
  KyRemoteCall call(&conversation, fixture->caller.get(), "Pgm");
  if (!call.Execute() && std::string(fixture->form.code) != "K1") std::abort();
  if (platform == 'A' && std::string(fixture->form.code) != "K1") std::abort();  // input only: never read back
  return 0;
}
