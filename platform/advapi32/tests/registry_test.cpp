// The registry over its file: keys and values kept across handles and
// across a fresh read of the file, names compared ignoring case.
#include <winreg.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "internal/kernel/childprocess.h"
#include "internal/kernel/scratchdir.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

class Registry : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("KY_REGISTRY", (dir_ / "REGISTRY.DAT").c_str(), 1); }
  void TearDown() override { ::unsetenv("KY_REGISTRY"); }

  void setText(const char* path, const char* name, const char* text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(strlen(text) + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  std::string text(const char* path) {
    char buffer[64];
    LONG size = sizeof buffer;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, path, buffer, &size) != ERROR_SUCCESS) return "<none>";
    return buffer;
  }
  std::vector<std::string> subkeys(const char* path) {
    HKEY key = nullptr;
    std::vector<std::string> names;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    char name[256];
    for (DWORD i = 0; RegEnumKeyA(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) names.push_back(name);
    RegCloseKey(key);
    return names;
  }

  kytest::ScratchDir dir_;
};

}  // namespace

TEST_F(Registry, CreatedKeysAndDefaultValuesReadBackIgnoringCase) {
  setText("CLSID\\{1234}\\InprocServer32", nullptr, "/lib/control.so");
  setText("My.Control", "", "My Control");
  struct Case {
    const char* path;
    const char* value;
  } cases[] = {{"CLSID\\{1234}\\InprocServer32", "/lib/control.so"}, {"clsid\\{1234}\\INPROCSERVER32", "/lib/control.so"},
               {"My.Control", "My Control"},                          {"CLSID\\{1234}", ""},
               {"CLSID\\{9999}", "<none>"},                           {"\\My.Control\\", "My Control"}};
  for (const Case& c : cases) EXPECT_EQ(text(c.path), c.value) << c.path;
}

TEST_F(Registry, SubkeysEnumerateInCreationOrderWithTheirOwnCase) {
  setText("TypeLib\\{AB}\\1.0\\0\\win32", nullptr, "a.tlb");
  setText("TypeLib\\{AB}\\2.1", nullptr, "");
  setText("TypeLib\\{ab}\\1.10", nullptr, "");
  EXPECT_EQ(subkeys("TypeLib\\{AB}"), (std::vector<std::string>{"1.0", "2.1", "1.10"}));
  EXPECT_EQ(subkeys("TypeLib"), (std::vector<std::string>{"{AB}"}));
  EXPECT_EQ(subkeys("TypeLib\\{AB}\\2.1"), std::vector<std::string>{});
}

TEST_F(Registry, NamedValuesKeepTheirTypeAndSize) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Ky", &key), ERROR_SUCCESS);
  const DWORD number = 0xCAFE;
  ASSERT_EQ(RegSetValueExA(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number), ERROR_SUCCESS);
  const BYTE bytes[] = {0, 1, 0xFF, '\n', ']'};
  ASSERT_EQ(RegSetValueExA(key, "Blob", 0, REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);
  RegCloseKey(key);

  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\KY", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0, got = 0, size = sizeof got;
  ASSERT_EQ(RegQueryValueExA(key, "count", nullptr, &type, reinterpret_cast<BYTE*>(&got), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_DWORD);
  EXPECT_EQ(got, number);
  BYTE back[8] = {};
  size = 2;
  EXPECT_EQ(RegQueryValueExA(key, "Blob", nullptr, &type, back, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof bytes);
  ASSERT_EQ(RegQueryValueExA(key, "Blob", nullptr, &type, back, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::vector<BYTE>(back, back + size), std::vector<BYTE>(bytes, bytes + sizeof bytes));
  EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, back, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(Registry, RefusesMissingKeysBadHandlesAndDeletingKeysWithSubkeys) {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "Nothing\\Here", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(RegOpenKeyExA(reinterpret_cast<HKEY>(0x1234), "x", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x1234)), ERROR_INVALID_HANDLE);
  setText("A\\B", nullptr, "b");
  EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "A"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "A\\B"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "A"), ERROR_SUCCESS);
  EXPECT_EQ(text("A"), "<none>");
}

// A file edited elsewhere (CR LF line ends, lines this build cannot read)
// reads as far as it can and loses nothing when a change writes it back.
TEST_F(Registry, AChangeKeepsTheLinesItCannotReadAndReadsCrLfFiles) {
  const std::string file = dir_ / "REGISTRY.DAT";
  const std::string unread[] = {"a line before any key", "1 zz 41", "7 00", "9 6e 41 extra"};
  {
    std::ofstream out(file, std::ios::binary);
    out << unread[0] << "\r\n[HKEY_CLASSES_ROOT\\Kept]\r\n1 - 6b00\r\n" << unread[1] << "\r\n" << unread[2]
        << "\r\n[HKEY_CLASSES_ROOT\\Other]\r\n" << unread[3] << "\r\n";
  }
  EXPECT_EQ(text("Kept"), "k");
  setText("Kept", "new", "n");
  EXPECT_EQ(text("Kept"), "k");
  std::ifstream in(file, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const std::string& line : unread) EXPECT_NE(written.find(line + "\r\n"), std::string::npos) << line;
  EXPECT_EQ(subkeys(""), (std::vector<std::string>{"Kept", "Other"}));
}

namespace {

constexpr int kWriters = 8, kKeysEach = 25;

std::string keyName(int writer, int key) { return "Writers\\P" + std::to_string(writer) + "\\K" + std::to_string(key); }

// The writer's side: "<start mutex>:<writer>:<keys>" (keys -1: until killed).
// Every writer waits for the parent's start mutex, so that all write at once.
KY_CHILD_TEST(RegistryWriter, Writes) {
  const std::string argument = childArgument();
  const size_t first = argument.find(':'), second = argument.find(':', first + 1);
  const std::string start = argument.substr(0, first);
  const int writer = std::stoi(argument.substr(first + 1, second - first - 1));
  const int keys = std::stoi(argument.substr(second + 1));
  HANDLE gate = OpenMutexA(SYNCHRONIZE, FALSE, start.c_str());
  ASSERT_NE(gate, nullptr);
  ASSERT_EQ(WaitForSingleObject(gate, 30000), WAIT_OBJECT_0);
  ReleaseMutex(gate);
  for (int key = 0; keys < 0 || key < keys; ++key) {
    const std::string value = "value of " + keyName(writer, key);
    ASSERT_EQ(RegSetValueA(HKEY_CURRENT_USER, keyName(writer, key).c_str(), REG_SZ, value.c_str(), 0), ERROR_SUCCESS)
        << keyName(writer, key);
  }
}

// A writer killed in the middle of writing the file: its files may grow to
// a few bytes only, and a write beyond ends it (SIGXFSZ, as a kill).
KY_CHILD_TEST(RegistryWriter, IsKilledInItsWrite) {
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  ::signal(SIGXFSZ, SIG_DFL);
  const std::string value(64 * 1024, 'x');
  RegSetValueA(HKEY_CURRENT_USER, "Killed", REG_SZ, value.c_str(), 0);
  ADD_FAILURE() << "the write was not stopped";
}

std::string startWriter(int writer, int keys, const std::string& gate) {
  return gate + ":" + std::to_string(writer) + ":" + std::to_string(keys);
}

std::string currentUserText(const std::string& path) {
  char buffer[128] = {};
  LONG size = sizeof buffer;
  if (RegQueryValueA(HKEY_CURRENT_USER, path.c_str(), buffer, &size) != ERROR_SUCCESS) return "<none>";
  return buffer;
}

}  // namespace

// Processes that change the file at once each read it, change it and write
// it back: every change that answered success is there afterwards.
TEST_F(Registry, WritersInSeveralProcessesAtOnceLoseNoChange) {
  const std::string gate = "registry-writers-" + std::to_string(getpid());
  HANDLE start = CreateMutexA(nullptr, TRUE, gate.c_str());
  ASSERT_NE(start, nullptr);
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) writers.push_back(startChildTest("RegistryWriter.Writes", startWriter(w, kKeysEach, gate)));
  ReleaseMutex(start);
  for (pid_t writer : writers) EXPECT_EQ(waitChildTest(writer), 0);
  CloseHandle(start);
  int missing = 0;
  for (int w = 0; w < kWriters; ++w)
    for (int k = 0; k < kKeysEach; ++k)
      if (currentUserText(keyName(w, k)) != "value of " + keyName(w, k)) ++missing;
  EXPECT_EQ(missing, 0) << "of " << kWriters * kKeysEach << " keys written";
}

// A writer killed at any point leaves a file that reads whole (the old one
// or the new one), and takes its lock with it.
TEST_F(Registry, AWriterKilledMidwayLeavesAWholeFile) {
  const std::string gate = "registry-killed-" + std::to_string(getpid());
  HANDLE start = CreateMutexA(nullptr, FALSE, gate.c_str());
  ASSERT_NE(start, nullptr);
  const pid_t writer = startChildTest("RegistryWriter.Writes", startWriter(0, -1, gate));
  ASSERT_GT(writer, 0);
  // Killed once it has written a few keys, somewhere in its next change.
  while (currentUserText(keyName(0, 5)) != "value of " + keyName(0, 5)) {
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, WNOHANG), 0) << "the writer ended by itself";
  }
  ::kill(writer, SIGKILL);
  waitChildTest(writer);
  CloseHandle(start);
  // Every line reads: a key, or a value of three fields.
  std::ifstream in(dir_ / "REGISTRY.DAT");
  std::string line;
  int keys = 0;
  while (std::getline(in, line)) {
    if (line.front() == '[') {
      EXPECT_EQ(line.back(), ']') << line;
      ++keys;
      continue;
    }
    std::istringstream fields(line);
    std::string type, name, data, rest;
    EXPECT_TRUE(fields >> type >> name >> data && !(fields >> rest)) << line;
  }
  EXPECT_GE(keys, 6);
  // Each key the file names has its whole value (or, made just before the
  // kill, none yet), and the next writer is not kept waiting.
  for (int k = 0; currentUserText(keyName(0, k)) != "<none>"; ++k) {
    const std::string value = currentUserText(keyName(0, k));
    EXPECT_TRUE(value == "value of " + keyName(0, k) || (value.empty() && k > 5)) << k << ": " << value;
  }
  EXPECT_EQ(RegSetValueA(HKEY_CURRENT_USER, "After", REG_SZ, "written", 0), ERROR_SUCCESS);
  EXPECT_EQ(currentUserText("After"), "written");
}

// A writer killed midway leaves its temporary file beside the registry
// file; the next change of the file removes it.
TEST_F(Registry, TheNextChangeRemovesTheFileAWriterKilledMidwayLeft) {
  setText("Before", nullptr, "kept");
  const pid_t writer = startChildTest("RegistryWriter.IsKilledInItsWrite", "-");
  ASSERT_GT(writer, 0);
  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  const std::string prefix = ".REGISTRY.DAT.ky" + std::to_string(writer) + ".";
  const auto left = [&] {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      if (entry.path().filename().string().starts_with(prefix)) ++count;
    return count;
  };
  ASSERT_EQ(left(), 1);
  setText("After", nullptr, "written");
  EXPECT_EQ(left(), 0);
  EXPECT_EQ(text("Before"), "kept");
  EXPECT_EQ(text("After"), "written");
}

// A registry file that cannot be read fails every call with its error and
// is never written over.
TEST_F(Registry, AnUnreadableFileFailsEveryCallWithItsError) {
  std::filesystem::create_directory(dir_ / "REGISTRY.DAT");
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "Some.Class", &key), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "Some.Class", 0, KEY_READ, &key), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "Some.Class", REG_SZ, "text", 0), ERROR_ACCESS_DENIED);
  char name[64];
  EXPECT_EQ(RegEnumKeyA(HKEY_CLASSES_ROOT, 0, name, sizeof name), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "REGISTRY.DAT"));
}
