// BLOB fields: construction, names, reading and writing files, sharing
// with copy on write, the cast into a character field, and opening the
// content with a program.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "KyBlobFld.h"
#include "KyCharFld.h"
#include "KyLobHandleTable.h"
#include "KyRPCStream.h"
#include "internal/kernel/scratchdir.h"

namespace {

namespace fs = std::filesystem;

// Copies the field's buffer by its buffer size, not up to a terminator, so embedded zero bytes
// survive: the three bytes of "a\0b" come back as a three-character string. A field with no data
// gives an empty string.
std::string contentOf(KyBlobFld& field) {
  BYTE* data = field.GetBlobData();
  return data ? std::string(reinterpret_cast<char*>(data), field.GetBlobBufSize()) : std::string();
}

// Reads the whole file as binary bytes. A missing file leaves the stream failed, and that reads as
// an empty string, which lets the callers poll for a file before it exists.
std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Points TMP at the scratch directory for each test. The file state looks at TMP before TMPDIR and
// /tmp, so every temporary file a field makes lands in the scratch directory.
class BlobField : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("TMP", dir_.str().c_str(), 1); }
  void TearDown() override { ::unsetenv("TMP"); }
  kytest::ScratchDir dir_;
};

// A default field reports size -1 and buffer size 0. A second constructor argument of 1 makes the
// field null whatever the text. The block form reads a leading 4-byte length, here 4, then that
// many bytes, so the trailing '!' is not content. A null byte pointer gives a null field even with
// a size of 3.
TEST_F(BlobField, ConstructorsGiveContentOrNull) {
  KyBlobFld empty;
  EXPECT_EQ(empty.GetBlobSize(), -1);
  EXPECT_EQ(empty.GetBlobBufSize(), 0);
  EXPECT_TRUE(empty.IfEmpty());
  KyBlobFld text("abc", 0);
  EXPECT_EQ(text.GetBlobSize(), 3);
  EXPECT_EQ(text.GetFieldState(), KyStateValue);
  KyBlobFld null("abc", 1);
  EXPECT_TRUE(null.IfEmpty());
  EXPECT_EQ(null.GetFieldState(), KyStateNull);
  const unsigned char block[] = {4, 0, 0, 0, 'w', 'x', 'y', 'z', '!'};
  KyBlobFld fromBlock(static_cast<const void*>(block));
  EXPECT_EQ(contentOf(fromBlock), "wxyz");
  KyBlobFld bytes(reinterpret_cast<const BYTE*>("a\0b"), 3);
  EXPECT_EQ(contentOf(bytes), std::string("a\0b", 3));
  KyBlobFld nothing(static_cast<const BYTE*>(nullptr), 3);
  EXPECT_EQ(nothing.GetFieldState(), KyStateNull);
}

// Each case sets the type before the name. A type is joined with a dot only to a name that has
// none: "report" with "pdf" gives report.pdf, while report.txt stays as it is. With no name the
// composed name is empty, even when a type is set.
TEST_F(BlobField, ComposedNamesAddTheTypeOnlyToANameWithoutADot) {
  struct Case {
    const char* name;
    const char* type;
    const char* composed;
  } cases[] = {{"report", "pdf", "report.pdf"}, {"report.txt", "pdf", "report.txt"}, {"report", "", "report"},
               {"", "pdf", ""}};
  for (const Case& c : cases) {
    KyBlobFld field;
    field.SetFileType(c.type);
    if (*c.name) field.SetFileName((dir_ / c.name).c_str());
    const std::string expected = *c.composed ? dir_ / c.composed : "";
    EXPECT_EQ(std::string(field.ComposeFileName()), expected) << c.name;
  }
}

// BlobRead and BlobWrite return the number of bytes moved. An empty field writes 0 bytes and
// creates no file, and reading a missing file gives 0.
TEST_F(BlobField, ReadsAndWritesFiles) {
  dir_.write("in.bin", std::string("\x01\x00\x02\xff", 4));
  KyBlobFld field;
  EXPECT_EQ(field.BlobRead((dir_ / "in.bin").c_str()), 4);
  EXPECT_EQ(contentOf(field), std::string("\x01\x00\x02\xff", 4));
  EXPECT_EQ(field.BlobWrite((dir_ / "out.bin").c_str()), 4);
  EXPECT_EQ(fileText(dir_.path() / "out.bin"), std::string("\x01\x00\x02\xff", 4));
  // Writing out copies the content without moving the field into the file state.
  EXPECT_EQ(field.GetManager()->GetState()->GetCode(), KyLobState::Memory);  // the field kept its state
  KyBlobFld empty;
  EXPECT_EQ(empty.BlobWrite((dir_ / "never.bin").c_str()), 0);
  EXPECT_FALSE(fs::exists(dir_.path() / "never.bin"));
  EXPECT_EQ(empty.BlobRead((dir_ / "missing.bin").c_str()), 0);
}

// CheckFileExists gives "1" only for a composed file that exists and is not empty; a missing or
// zero-length file both give "0". A "1" also loads the file, so its text and content follow.
TEST_F(BlobField, AttachedFilesAndCheckFileExists) {
  KyBlobFld field;
  field.SetFileType("txt");
  field.SetFileName((dir_ / "notes").c_str());
  EXPECT_STREQ(field.CheckFileExists(), "0");  // not there
  dir_.write("notes.txt", "");
  EXPECT_STREQ(field.CheckFileExists(), "0");  // empty
  dir_.write("notes.txt", "hello");
  EXPECT_STREQ(field.CheckFileExists(), "1");
  EXPECT_EQ(std::string(field.strGetText()), dir_ / "notes.txt");
  EXPECT_EQ(contentOf(field), "hello");
  // Content set in memory goes to the field's file when its name is asked.
  field.SetBlobData("changed", 7);
  // Asking for the name writes the memory content to the composed file, so the file now holds the
  // new seven bytes.
  EXPECT_STREQ(field.GetFileName(), (dir_ / "notes.txt").c_str());
  EXPECT_EQ(fileText(dir_.path() / "notes.txt"), "changed");
  field.DeleteFileA();
  EXPECT_FALSE(fs::exists(dir_.path() / "notes.txt"));
}

// After assignment both fields hold one manager. The first SetBlobData separates them, so each
// side keeps its own content from then on.
TEST_F(BlobField, AssignedFieldsShareUntilOneChanges) {
  KyBlobFld source(reinterpret_cast<const BYTE*>("first"), 5);
  KyBlobFld target;
  target = source;
  EXPECT_EQ(target.GetManager(), source.GetManager());
  source.SetBlobData("second", 6);
  EXPECT_EQ(contentOf(source), "second");
  EXPECT_EQ(contentOf(target), "first");
  target.SetBlobData("third", 5);
  EXPECT_EQ(contentOf(source), "second");
  // A named target gets the content in its file; the source stays put.
  KyBlobFld named;
  named.SetFileName((dir_ / "copy.bin").c_str());
  // Assigning to a field with a file name writes the source's content into that file, while the
  // source stays in memory.
  named = source;
  EXPECT_EQ(fileText(dir_.path() / "copy.bin"), "second");
  EXPECT_EQ(source.GetManager()->GetState()->GetCode(), KyLobState::Memory);
  // A null source makes the assigned target null.
  KyBlobFld null("x", 1);
  named = null;
  EXPECT_EQ(named.GetFieldState(), KyStateNull);
}

// The cast copies by the content's length, so three bytes with no terminator become "abc". An
// empty field casts to an empty text, and a cast back from a character field leaves the BLOB in
// the value state.
TEST_F(BlobField, CastIntoACharacterFieldReadsByLength) {
  KyBlobFld field;
  field.SetBlobData("abc", 3);  // no terminator in the content
  KyCharFld text;
  KyCastField(text, field);
  EXPECT_STREQ(text, "abc");
  KyBlobFld empty;
  KyCastField(text, empty);
  EXPECT_STREQ(text, "");
  KyCharFld from("some text");
  KyBlobFld back;
  back.CastFrom(from);
  EXPECT_EQ(contentOf(back), "some text");
  EXPECT_EQ(back.GetFieldState(), KyStateValue);
}

TEST_F(BlobField, ExecuteOpensTheContentAsAFileOfItsType) {
  // The "open" program records its arguments, one per line.
  const std::string record = dir_ / "args.txt";
  dir_.write("open.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + record + ".part'\nmv '" + record +
                            ".part' '" + record + "'\n");
  // The script must be executable to be run as the open program.
  fs::permissions(dir_.path() / "open.sh", fs::perms::owner_all);
  ::setenv("KY_SHELL_OPEN", (dir_ / "open.sh").c_str(), 1);
  // Polls up to 500 times at 10 ms, about five seconds, for the record. The script writes a .part
  // file and then renames it, so a record that exists is always complete. Removing the record
  // afterwards makes the next wait see only the next run.
  auto waitForRecord = [&] {
    for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string text = fileText(record);
    fs::remove(record);
    return text;
  };
  KyBlobFld field;
  field.SetFileType("doc");
  field.SetBlobData("memo", 4);
  // With no program given, memory content goes to a temporary file named with the field's type.
  // That file's path is the first recorded argument.
  EXPECT_EQ(field.Execute(nullptr), 0);
  std::string args = waitForRecord();
  const std::string opened = args.substr(0, args.find('\n'));
  EXPECT_EQ(fs::path(opened).extension(), ".doc") << args;
  EXPECT_EQ(fileText(opened), "memo");
  // A name with an extension keeps it; as a command's parameter it stays
  // one argument, blanks and all.
  dir_.write("my notes.txt", "text");
  KyBlobFld named;
  named.SetFileType("doc");
  named.SetFileName((dir_ / "my notes.txt").c_str());
  EXPECT_EQ(named.Execute((dir_ / "open.sh").c_str()), 0);
  args = waitForRecord();
  // The path sits between two newlines, so the script saw it as one whole argument despite the
  // blank, and it was not the first argument.
  EXPECT_NE(args.find("\n" + (dir_ / "my notes.txt") + "\n"), std::string::npos) << args;
  // The name already has an extension, so no file with the type glued on is made.
  EXPECT_FALSE(fs::exists(dir_.path() / "my notes.txtdoc"));
  ::unsetenv("KY_SHELL_OPEN");
}

// A parameter block carries a large object as a 32-bit handle: a reader in
// this process finds the content while the writer's manager lives.
TEST_F(BlobField, ContentTravelsInParameterBlocksByHandle) {
  struct Case {
    const char* content;  // null: the field is empty
    WORD state;           // the writer's
    bool writerGoneFirst;
    const char* expected;  // what the reading field holds after
  } cases[] = {
      {"abc", 0, false, "abc"},
      {"a longer content", 0, false, "a longer content"},
      {nullptr, 0, false, "old"},  // handle 0: nothing to take
      {"gone", 0, true, "old"},    // the handle outlived its manager
      {"null", 1, false, ""},      // a null writer makes the reader null
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content ? c.content : "(empty)");
    // An empty field comes from the default constructor. Otherwise the state column goes in as the
    // second constructor argument, so 1 builds a null writer.
    auto writer = c.content ? std::make_unique<KyBlobFld>(c.content, c.state) : std::make_unique<KyBlobFld>();
    KyRPCStream out(nullptr, 16, 0, nullptr);
    out.BeginWrite();
    KyStreamField f{writer.get(), 'b', 100, 'I'};
    ASSERT_EQ(out.Put(f), 1);
    // A handle is made only for a writer that has content and is not null.
    EXPECT_EQ(writer->GetLobHandle() != 0, c.content != nullptr && c.state == 0);
    // Destroying the writer first releases its manager, so the reader's lookup of the handle finds
    // nothing and keeps "old".
    if (c.writerGoneFirst) writer.reset();
    KyBlobFld reader("old", 0);
    // The reading stream is built over exactly the bytes the writer produced, from the data start
    // to the data end.
    KyRPCStream in(nullptr, 0, static_cast<int>(out.GetDataEnd() - out.GetData()), out.GetData());
    KyStreamField g{&reader, 'b', 100, 'I'};
    ASSERT_EQ(in.Get(g), 1);
    EXPECT_EQ(contentOf(reader), c.expected);
    // The reader takes the writer's state: a null writer makes it null with empty content. An
    // empty writer's handle 0 leaves the reader's value "old" in state 0.
    EXPECT_EQ(reader.GetFieldState(), c.state);
  }
}

TEST_F(BlobField, HandlesNameOneLiveManagerEach) {
  auto* a = new KyLobManager;
  auto* b = new KyLobManager;
  // Handles are nonzero, differ between managers and stay fixed for each manager. A null manager
  // maps to 0, and 0 maps to no manager.
  const DWORD ha = KyLobHandleTable::HandleOf(a), hb = KyLobHandleTable::HandleOf(b);
  EXPECT_NE(ha, 0u);
  EXPECT_NE(hb, 0u);
  EXPECT_NE(ha, hb);
  EXPECT_EQ(KyLobHandleTable::HandleOf(a), ha);  // made once
  EXPECT_EQ(KyLobHandleTable::Find(ha), a);
  EXPECT_EQ(KyLobHandleTable::HandleOf(nullptr), 0u);
  // Release takes the manager's handle out of the table, so the handle stops resolving while the
  // other one still does.
  a->Release();
  EXPECT_EQ(KyLobHandleTable::Find(ha), nullptr);
  EXPECT_EQ(KyLobHandleTable::Find(hb), b);
  b->Release();
  EXPECT_EQ(KyLobHandleTable::Find(hb), nullptr);
  EXPECT_EQ(KyLobHandleTable::Find(0), nullptr);
}

}  // namespace
