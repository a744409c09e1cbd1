// The call records' values: what is written reads back the same, and a
// record cut short, lying about its sizes or holding a type the layer has
// not got is refused without reading beyond it. A record's announced
// length costs the reader nothing before its bytes come. A record read into
// a buffer of an earlier one is that record alone, and the buffers kept
// for reuse are bounded in count and size.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "../comchannel.h"
#include "../comwire.h"
#include "internal/ole/testvariant.h"

namespace {

using oleaut::wire::Reader;
using oleaut::wire::Writer;

std::string recordOf(const VARIANT& value) {
  Writer out;
  EXPECT_TRUE(oleaut::wire::writeVariant(out, value, nullptr));
  return out.bytes();
}

TEST(CallRecords, ValuesReadBackAsWritten) {
  VARIANT nested;
  VariantInit(&nested);
  nested.vt = VT_ARRAY | VT_VARIANT;
  nested.parray = SafeArrayCreateVector(VT_VARIANT, 3, 2);
  LONG at = 4;
  VARIANT text = kytest::textVariant(u"x");
  SafeArrayPutElement(nested.parray, &at, &text);
  VariantClear(&text);
  const std::string bytes = recordOf(nested);
  Reader in(bytes);
  VARIANT back;
  VARTYPE sent = 0;
  ASSERT_TRUE(oleaut::wire::readVariant(in, &back, &sent, nullptr));
  EXPECT_EQ(sent, VT_ARRAY | VT_VARIANT);
  EXPECT_EQ(in.left(), 0u);
  LONG lower = 0;
  SafeArrayGetLBound(back.parray, 1, &lower);
  EXPECT_EQ(lower, 3);
  VARIANT element;
  VariantInit(&element);
  SafeArrayGetElement(back.parray, &at, &element);
  EXPECT_EQ(element.vt, VT_BSTR);
  VariantClear(&element);
  VariantClear(&back);
  VariantClear(&nested);

  // A value by reference arrives as the value, its sent type telling so.
  LONG number = 77;
  VARIANT reference;
  VariantInit(&reference);
  reference.vt = VT_BYREF | VT_I4;
  reference.plVal = &number;
  const std::string byref = recordOf(reference);
  Reader refIn(byref);
  ASSERT_TRUE(oleaut::wire::readVariant(refIn, &back, &sent, nullptr));
  EXPECT_EQ(sent, VT_BYREF | VT_I4);
  EXPECT_EQ(back.vt, VT_I4);
  EXPECT_EQ(back.lVal, 77);
}

TEST(CallRecords, MalformedRecordsAreRefused) {
  VARIANT numbers;
  VariantInit(&numbers);
  numbers.vt = VT_ARRAY | VT_I4;
  numbers.parray = SafeArrayCreateVector(VT_I4, 0, 4);
  const std::string array = recordOf(numbers);
  VariantClear(&numbers);
  auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"type cut short", std::string(1, '\x03')},
      {"number cut short", u16(VT_I4) + "ab"},
      {"unknown type", u16(0x0FFF)},
      {"VARIANT by value", u16(VT_VARIANT)},
      {"text longer than the record", u16(VT_BSTR) + u32(1000) + "ab"},
      {"array cut short", array.substr(0, array.size() - 1)},
      {"array of more elements than bytes", u16(VT_ARRAY | VT_I4) + "\x01" + u16(VT_I4) + u16(1) + u32(0) + u32(0x40000000)},
      {"dimensions beyond count", u16(VT_ARRAY | VT_I4) + "\x01" + u16(VT_I4) + u16(0x7FFF)},
      {"no dimensions", u16(VT_ARRAY | VT_I4) + "\x01" + u16(VT_I4) + u16(0)},
      {"elements' product overflows", u16(VT_ARRAY | VT_UI1) + "\x01" + u16(VT_UI1) + u16(2) + u32(0) +
                                          u32(0xFFFFFFFF) + u32(0) + u32(0xFFFFFFFF)},
      {"reference to a reference", u16(VT_BYREF | VT_VARIANT) + u16(VT_BYREF | VT_I4) + u32(1)},
      {"interface without a table", u16(VT_DISPATCH) + u32(5)},
      {"numbers where texts are declared", u16(VT_ARRAY | VT_BSTR) + "\x01" + u16(VT_I4) + u16(1) + u32(0) + u32(1) +
                                               u32(7)},
      {"numbers where VARIANTs are declared", u16(VT_ARRAY | VT_VARIANT) + "\x01" + u16(VT_I4) + u16(1) + u32(0) +
                                                  u32(1) + u32(7)},
  };
  for (const Case& c : cases) {
    Reader in(c.bytes);
    VARIANT value;
    EXPECT_FALSE(oleaut::wire::readVariant(in, &value, nullptr, nullptr)) << c.name;
  }
  // Plain values of one size stand for each other; an array of other
  // elements than its VARIANT declares is not written either.
  {
    const std::string sameSize = u16(VT_ARRAY | VT_INT) + "\x01" + u16(VT_I4) + u16(1) + u32(0) + u32(1) + u32(7);
    Reader in(sameSize);
    VARIANT value;
    ASSERT_TRUE(oleaut::wire::readVariant(in, &value, nullptr, nullptr));
    EXPECT_EQ(value.vt, VT_ARRAY | VT_INT);
    VariantClear(&value);
    VARIANT lying;
    VariantInit(&lying);
    lying.vt = VT_ARRAY | VT_BSTR;
    lying.parray = SafeArrayCreateVector(VT_I4, 0, 1);
    Writer out;
    EXPECT_FALSE(oleaut::wire::writeVariant(out, lying, nullptr));
    SafeArrayDestroy(lying.parray);
  }
  // Nesting beyond the limit.
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += u16(VT_BYREF | VT_VARIANT);
  deep += u16(VT_I4) + u32(1);
  Reader in(deep);
  VARIANT value;
  EXPECT_FALSE(oleaut::wire::readVariant(in, &value, nullptr, nullptr));
}

// Another process announces a record of 200 MB and sends a few bytes: the
// read fails when the connection ends, having kept no more than it got.
TEST(CallRecords, AnnouncedLengthIsNotHeldBeforeItsBytesCome) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  const uint32_t announced = 200u << 20;
  std::string sent(reinterpret_cast<const char*>(&announced), 4);
  sent += "a few bytes";
  ASSERT_EQ(::send(ends[1], sent.data(), sent.size(), 0), static_cast<ssize_t>(sent.size()));
  ::close(ends[1]);
  std::string record;
  EXPECT_FALSE(oleaut::local::readRecord(ends[0], &record));
  EXPECT_LT(record.capacity(), 4u << 20);
  ::close(ends[0]);
}

// Records larger than the socket holds, sent while they are read, into a
// buffer that held a longer, a shorter or an equal record before.
TEST(CallRecords, ARecordReadIntoAKeptBufferIsThatRecordAlone) {
  const struct Case {
    const char* what;
    size_t before, size;
  } cases[] = {
      {"shorter than the one before", 3u << 20, 10},
      {"longer than the one before", 10, 3u << 20},
      {"as long as the one before", 1u << 20, 1u << 20},
      {"one byte less than the room", 2u << 20, (2u << 20) - 1},
      {"empty", 100, 0},
  };
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  std::string buffer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string before(c.before, 'x'), record(c.size, '\0');
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<char>('a' + i % 23);
    bool sent = false;
    std::thread sender([&] { sent = oleaut::local::sendRecord(ends[1], before) && oleaut::local::sendRecord(ends[1], record); });
    EXPECT_TRUE(oleaut::local::readRecord(ends[0], &buffer));
    EXPECT_EQ(buffer.size(), c.before);
    EXPECT_TRUE(oleaut::local::readRecord(ends[0], &buffer));
    sender.join();
    EXPECT_TRUE(sent);
    EXPECT_TRUE(buffer == record) << "read " << buffer.size() << " bytes of " << record.size();
  }
  ::close(ends[0]);
  ::close(ends[1]);
}

TEST(CallRecords, KeptBuffersAreBoundedInCountAndSize) {
  using oleaut::local::RecordBuffers;
  constexpr size_t kLarge = 6u << 20, kRoom = RecordBuffers::kKeptRoom;
  const struct Case {
    const char* what;
    std::vector<size_t> given;  // the capacities given back, in order
    size_t kept;
  } cases[] = {
      {"nothing given", {}, 0},
      {"a buffer over the room kept", {kRoom + 1}, 0},
      {"more buffers than are kept", {1000, 1001, 1002, 1003, 1004, 1005}, RecordBuffers::kKept},
      {"buffers over the room kept together", {kLarge, kLarge, kLarge}, 2},
      {"a small one beside them", {kLarge, kLarge, kLarge, 1000}, 3},
      {"one that fills the room alone", {kRoom, 1000}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordBuffers buffers;
    for (size_t room : c.given) {
      std::string buffer;
      buffer.reserve(room);
      buffers.give(std::move(buffer));
    }
    size_t kept = 0, keptRoom = 0;
    for (size_t i = 0; i < RecordBuffers::kKept + 2; ++i) {
      const std::string buffer = buffers.take();
      if (buffer.capacity() <= std::string().capacity()) continue;
      ++kept;
      keptRoom += buffer.capacity();
    }
    EXPECT_EQ(kept, c.kept);
    EXPECT_LE(keptRoom, kRoom);
  }
}

}  // namespace
