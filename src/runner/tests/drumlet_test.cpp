// Drumlet as a process: the sample application and the failures of
// start-up, seen through the exit code and the boxes printed on stderr.
#include <gtest/gtest.h>

#include <internal/kernel/elfimage.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <winreg.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "runnerfolder.h"
#include "runnerprocess.h"
#include "testapp.h"

namespace fs = std::filesystem;

namespace {

struct DrumletRun {
  int exitCode = -1;
  std::string output;
};

// Runs Drumlet with its boxes printed (they answer by themselves) and a home
// of its own, so that no user's documents folder takes part.
// `environment` adds variables; `program` replaces the built Drumlet.
DrumletRun runDrumlet(const std::string& arguments, const fs::path& home, const std::string& environment = "",
                      const fs::path& program = fs::path(KY_BIN_DIR) / "Drumlet") {
  std::string command = "cd '" + home.string() + "' && env -u KY_MESSAGEBOX_QUIET -u KY_MESSAGEBOX_ANSWERS HOME='" +
                        home.string() + "' KY_WIN_INI='" + (home / "WIN.INI").string() + "' " + environment +
                        " timeout 60 '" + program.string() + "' " + arguments + " 2>&1";
  DrumletRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(Drumlet, RunsTheMainFunctionAndEnds) {
  struct Case {
    const char* arguments;
    int exitCode;
    const char* shown;  // a text that must be on stderr
  } cases[] = {
      {"SAMPLE Sample", 0, "The main function Sample ran."},
      {"sample", 0, "The main function Sample ran."},
      {"/ENV key SAMPLE.DLL Sample", 0, "The main function Sample ran."},
      {"MISSING", 1, "The library MISSING.DLL could not be loaded."},
      // Nothing but "/ENV" and its key: the library named after the program.
      {"/ENV key", 1, "DRUMLET.DLL could not be loaded."},
      {"SAMPLE NOSUCH", 1, "NOSUCH cannot be run: its entry NOSUCH is missing in SAMPLE.DLL."},
      {"AAZQF NoSuchFunction", 1, "NoSuchFunction cannot be run: its entry NOSUCHFUNCTION is missing in AAZQF.DLL."},
  };
  for (const Case& c : cases) {
    kytest::ScratchDir scratch;
    DrumletRun run = runDrumlet(c.arguments, scratch.path());
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.output;
    EXPECT_NE(run.output.find(c.shown), std::string::npos) << c.arguments << "\n" << run.output;
    if (c.exitCode != 0) {
      EXPECT_EQ(run.output.find("ran."), std::string::npos) << run.output;
      const size_t first = run.output.find("[message box]");
      EXPECT_EQ(run.output.find("[message box]", first + 1), std::string::npos) << "one box only\n" << run.output;
    }
  }
}

// "/REMOTE_THREAD" starts no main function (and loads no library named
// after it); "/Register" in any case registers and ends without one.
TEST(Drumlet, StartsNoMainFunctionForRemoteThreadOrRegistration) {
  for (const char* arguments : {"/REMOTE_THREAD", "/Register", "-REGISTER", "/register SAMPLE"}) {
    kytest::ScratchDir scratch;
    DrumletRun run =
        runDrumlet(arguments, scratch.path(), "KY_REGISTRY='" + (scratch.path() / "REGISTRY.DAT").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << arguments << "\n" << run.output;
    EXPECT_EQ(run.output, "") << arguments;
  }
}

// "/Register" writes the automation class into the registry: its ProgID and
// CLSID, served by this Drumlet as a local server.
TEST(Drumlet, RegistrationWritesTheAutomationClass) {
  kytest::ScratchDir scratch;
  const fs::path registry = scratch.path() / "REGISTRY.DAT";
  DrumletRun run = runDrumlet("/Register", scratch.path(), "KY_REGISTRY='" + registry.string() + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string clsid = "{67132B1E-B38A-4485-8D93-F9EF94A29607}";
  const std::string program = fs::canonical(fs::path(KY_BIN_DIR) / "Drumlet").string();
  struct Case {
    std::string key, value;
  } cases[] = {{"kyRunOLE721RC.App\\CLSID", clsid},
               {"CLSID\\" + clsid + "\\ProgID", "kyRunOLE721RC.App"},
               {"CLSID\\" + clsid + "\\LocalServer32", program}};
  ::setenv("KY_REGISTRY", registry.c_str(), 1);
  for (const Case& c : cases) {
    char value[512] = {};
    LONG size = sizeof value;
    EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, c.key.c_str(), value, &size), ERROR_SUCCESS) << c.key;
    EXPECT_EQ(std::string(value), c.value) << c.key;
  }
  ::unsetenv("KY_REGISTRY");

}

// A registry that cannot be written or read ends the run with 1 and a box
// that says what went wrong, with the system's words for it.
TEST(Drumlet, RegistrationThatFailsSaysWhy) {
  kytest::ScratchDir scratch;
  std::ofstream(scratch.path() / "file") << "not a folder";
  fs::create_directory(scratch.path() / "REGISTRY.DAT");
  struct Case {
    fs::path registry;
    const char* why;
  } cases[] = {
      {scratch.path() / "file" / "REGISTRY.DAT", "error <3>\nThe system cannot find the path specified."},
      {scratch.path() / "REGISTRY.DAT", "error <5>\nAccess is denied."},
  };
  for (const Case& c : cases) {
    DrumletRun run = runDrumlet("/Register", scratch.path(), "KY_REGISTRY='" + c.registry.string() + "'");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("The automation server kyRunOLE721RC.App could not be registered: " + std::string(c.why)),
              std::string::npos)
        << run.output;
  }
}

// An automation start that cannot offer its class (the folder of its
// socket is a file) ends with 1 at once and a box that says why, instead
// of ending silently while its client waits; the same error however deep
// the run-time folder lies (deeper than a socket address holds too).
TEST(Drumlet, AnAutomationStartThatCannotServeSaysWhy) {
  for (const std::string& deeper : {std::string(), "/" + std::string(120, 'd')}) {
    kytest::ScratchDir scratch;
    const fs::path runtime = scratch.path().string() + deeper;
    fs::create_directories(runtime);
    std::ofstream(runtime / "ky-com") << "not a folder";
    DrumletRun run = runDrumlet("/Automation", scratch.path(), "XDG_RUNTIME_DIR='" + runtime.string() + "'");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("The automation server kyRunOLE721RC.App could not be started: error <0x80070003>\n"
                              "The system cannot find the path specified."),
              std::string::npos)
        << runtime << "\n" << run.output;
  }
}

// Each cache file made a FIFO: the run neither waits on one nor replaces
// it, says once that it is ignored, and ends as always.
TEST(Drumlet, CacheFilesThatAreNoRegularFilesAreIgnoredNotWaitedOn) {
  kytest::ScratchDir scratch;
  const fs::path caches = scratch.path() / "cache" / "ky";
  fs::create_directories(caches);
  const char* names[] = {"imagepasses", "dirnames", "fontmatch"};
  for (const char* name : names) ASSERT_EQ(::mkfifo((caches / name).c_str(), 0600), 0) << name;
  DrumletRun run = runDrumlet("AAZQF", scratch.path(),
                              "XDG_CACHE_HOME='" + caches.parent_path().string() + "' KY_INPUT_SCRIPT='key:Escape'");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (const char* name : names) {
    const std::string said = "The cache file " + (caches / name).string() + " is not a regular file: it is ignored.";
    const size_t first = run.output.find(said);
    EXPECT_NE(first, std::string::npos) << name << "\n" << run.output;
    EXPECT_EQ(run.output.find(said, first + 1), std::string::npos) << name << " said once\n" << run.output;
    EXPECT_TRUE(fs::is_fifo(caches / name)) << name;
  }
}

// Files of the processes started meanwhile may grow to `bytes` and no
// further: a write beyond fails (EFBIG, SIGXFSZ ignored), as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    signal_ = ::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t signal_ = SIG_DFL;
};

// A save of the INI file that fails (its place holds a folder or a FIFO, or
// the file may not grow: the disk is full) ends the run with 1 and a box
// that says why, instead of losing the run's settings without a word. The
// old file stays whole and no temporary file is left.
TEST(Drumlet, AnIniSaveThatFailsSaysWhyAndEndsWithOne) {
  // Larger than the limit below, which leaves room for the shared segments
  // the run makes (the window table's is 6 MB).
  constexpr rlim_t kLimit = 8 << 20;
  const std::string settings = "[Padding]\nText=" + std::string(kLimit + 4096, 'x') + "\n";
  const struct Case {
    const char* what;
    const char* why;
  } cases[] = {
      {"folder", "error <5>\nAccess is denied."},
      {"fifo", "error <5>\nAccess is denied."},
      {"full", "error <223>\nThe file size exceeds the limit allowed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string what = c.what;
    kytest::ScratchDir scratch;
    const fs::path folder = scratch.path() / "Documents" / "Drumlet";
    const fs::path ini = folder / "Drumlet.INI";
    fs::create_directories(folder);
    if (what == "folder") fs::create_directory(ini);
    if (what == "fifo") ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
    if (what == "full") kytest::writeFile(ini, settings);
    DrumletRun run;
    {
      std::optional<FileSizeLimit> full;
      if (what == "full") full.emplace(kLimit);
      run = runDrumlet("AAZQF", scratch.path(), "KY_INPUT_SCRIPT='key:Escape'");
    }
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::string said = "The settings could not be saved to " + ini.string() + ": " + c.why;
    const size_t first = run.output.find(said);
    EXPECT_NE(first, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(said, first + 1), std::string::npos) << "said once\n" << run.output;
    if (what == "full") EXPECT_TRUE(kytest::readFile(ini) == settings) << "the old file is whole";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Drumlet.INI"});
  }
}

// An INI beside the program that is read-only and says so is used as it is:
// its saves fail, as they must, without a box, and the run ends with 0.
TEST(Drumlet, AnIniUsedReadOnlyTakesNoSaveAndSaysNothing) {
  kytest::ScratchDir scratch;
  const fs::path bin = scratch.path() / "app" / "bin";
  kytest::makeRunnerFolder(bin, {"Drumlet", "KY721LNC.ENG", "AAZQF.DLL", "AAZQF.PNL"});
  const std::string settings = "[Settings]\nIniFileReadOnly=True\n";
  kytest::writeFile(bin / "Drumlet.INI", settings);
  fs::permissions(bin / "Drumlet.INI", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const fs::path home = scratch.path() / "home";
  fs::create_directories(home / "Documents");
  DrumletRun run = runDrumlet("AAZQF", home, "KY_INPUT_SCRIPT='key:Escape'", bin / "Drumlet");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("could not be saved"), std::string::npos) << run.output;
  EXPECT_EQ(kytest::readFile(bin / "Drumlet.INI"), settings);
  EXPECT_FALSE(fs::exists(home / "Documents" / "Drumlet"));
}

// A main function that fails inside the call manager or inside its entry
// ends the run with 1 and shows its one box; the test libraries lie in
// bin/ beside Drumlet.
TEST(Drumlet, FailedMainFunctionEndsWithOne) {
  struct Case {
    const char* arguments;
    int exitCode;
    const char* shown;  // a part of the one box; "" for none
  } cases[] = {
      {"TESTFN TestNop", 0, ""},
      {"TESTFN TestFn a b", 0, ""},
      // Refused by the version test although the entry exists.
      {"TESTV720 TestFn", 1, "TESTV720.DLL"},
      // The entry runs, but its function has no panel library.
      {"TESTNOPN TestFn", 1, "TESTNOPN.PNL"},
  };
  for (const Case& c : cases) {
    kytest::ScratchDir scratch;
    DrumletRun run = runDrumlet(c.arguments, scratch.path());
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.output;
    if (*c.shown) {
      EXPECT_NE(run.output.find(c.shown), std::string::npos) << c.arguments << "\n" << run.output;
      const size_t first = run.output.find("[message box]");
      EXPECT_EQ(run.output.find("[message box]", first + 1), std::string::npos) << "one box only\n" << run.output;
    } else {
      EXPECT_EQ(run.output, "") << c.arguments;
    }
  }
}

// The user's INI asks for German, which is not installed: the English
// library's box names the missing file and the start-up fails.
TEST(Drumlet, MissingLanguageEndsTheRun) {
  kytest::ScratchDir scratch;
  fs::create_directories(scratch.path() / "Documents" / "Drumlet");
  kytest::writeFile(scratch.path() / "Documents" / "Drumlet" / "Drumlet.INI",
                    "[International Settings]\nOrvo Zunt Language=DEU\n");
  DrumletRun run = runDrumlet("SAMPLE Sample", scratch.path());
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("KY721LNC.DEU"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("ran."), std::string::npos) << run.output;
}

// A language or function library copied half-way is refused with the box of
// a library that cannot be loaded; the runner never maps it and crashes.
TEST(Drumlet, CutLibrariesEndTheRunWithTheirBox) {
  const std::string language = kytest::readFile(fs::path(KY_BIN_DIR) / "KY721LNC.ENG");
  const std::string function = kytest::readFile(fs::path(KY_BIN_DIR) / "SAMPLE.DLL");
  ASSERT_GT(language.size(), 4096u);
  ASSERT_GT(function.size(), 4096u);
  for (double part : {0.02, 0.3, 0.6, 0.99}) {
    {
      kytest::ScratchDir scratch;
      fs::create_directories(scratch.path() / "Documents" / "Drumlet");
      kytest::writeFile(scratch.path() / "Documents" / "Drumlet" / "Drumlet.INI",
                        "[International Settings]\nOrvo Zunt Language=CUT\n");
      kytest::writeFile(scratch.path() / "KY721LNC.CUT", language.substr(0, language.size() * part));
      DrumletRun run = runDrumlet("SAMPLE Sample", scratch.path());
      EXPECT_EQ(run.exitCode, 1) << part << "\n" << run.output;
      EXPECT_NE(run.output.find("KY721LNC.CUT"), std::string::npos) << part << "\n" << run.output;
    }
    {
      kytest::ScratchDir scratch;
      kytest::writeFile(scratch.path() / "CUTAPP.DLL", function.substr(0, function.size() * part));
      DrumletRun run = runDrumlet("CUTAPP Sample", scratch.path());
      EXPECT_EQ(run.exitCode, 1) << part << "\n" << run.output;
      EXPECT_NE(run.output.find("The library CUTAPP.DLL could not be loaded."), std::string::npos)
          << part << "\n" << run.output;
    }
  }
}

// The sample application's main function AAzqF with its panel: the run
// saves a picture of the panel; Escape (through the keyboard hook, as the
// main job presses it) or the frame's close request raises its Close event,
// the function returns and the run ends with 0.
TEST(Drumlet, RunsTheSamplePanelUntilItCloses) {
  for (const char* ending : {"key:Escape", "close"}) {
    kytest::ScratchDir scratch;
    const fs::path png = scratch.path() / "panel.png";
    DrumletRun run = runDrumlet("AAZQF", scratch.path(),
                                "KY_INPUT_SCRIPT='snapshot:" + png.string() + ";" + ending + "'");
    EXPECT_EQ(run.exitCode, 0) << ending << run.output;
    EXPECT_NE(run.output.find("snapshot: " + png.string()), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(png)) << ending;
    EXPECT_EQ(run.output.find("[message box]"), std::string::npos) << run.output;
  }
}

// A runner beside AAZQF.DLL without its panel library, or with a panel
// library that holds no panel: the call fails with its box, the run ends
// with 1, nothing crashes.
TEST(Drumlet, MissingOrDamagedPanelLibraryEndsTheRunWithItsBox) {
  struct Case {
    const char* what;
    const char* panelLibrary;  // copied in as AAZQF.PNL; null: none
    const char* shown;
  } cases[] = {{"missing", nullptr, "AAZQF.PNL"}, {"damaged", "SAMPLE.PNL", "The window of the panel could not be created."}};
  for (const Case& c : cases) {
    kytest::ScratchDir scratch;
    const fs::path bin = scratch.path() / "bin";
    kytest::makeRunnerFolder(bin, {"Drumlet", "KY721LNC.ENG", "AAZQF.DLL"});
    if (c.panelLibrary) fs::copy_file(fs::path(KY_BIN_DIR) / c.panelLibrary, bin / "AAZQF.PNL");
    DrumletRun run = runDrumlet("AAZQF", scratch.path(), "KY_INPUT_SCRIPT=close", bin / "Drumlet");
    EXPECT_EQ(run.exitCode, 1) << c.what << "\n" << run.output;
    EXPECT_NE(run.output.find("[message box]"), std::string::npos) << c.what << "\n" << run.output;
    EXPECT_NE(run.output.find(c.shown), std::string::npos) << c.what << "\n" << run.output;
  }
}

// Drumlet on the sample panel, headless and without a script, its output
// read as it comes: once it has said `told` it has a second more to say it
// again, then it is ended from outside (after 60 s at most when it never
// says it). Answers what it said.
std::string headlessPanelOutput(const fs::path& home, const std::string& told) {
  using Clock = kytest::RunnerProcess::Clock;
  kytest::RunnerProcess runner(
      fs::path(KY_BIN_DIR) / "Drumlet", {"AAZQF"}, home,
      {"KY_MESSAGEBOX_QUIET", "KY_MESSAGEBOX_ANSWERS", "KY_INPUT_SCRIPT", "KY_DISPLAY", "KY_WIN_INI", "HOME"},
      {"HOME=" + home.string(), "KY_WIN_INI=" + (home / "WIN.INI").string(), "KY_DISPLAY=headless", "KY_INPUT_SCRIPT="});
  if (runner.readUntil(told, Clock::now() + std::chrono::seconds(60)))
    runner.readOn(Clock::now() + std::chrono::seconds(1));
  runner.terminate();
  runner.exitCode(Clock::now() + std::chrono::seconds(30));
  return runner.output();
}

// The sample panel started by hand without a display and without a script:
// nobody can type, and the run says so once on stderr with the way out.
TEST(Drumlet, HeadlessPanelWithoutScriptSaysItWaits) {
  kytest::ScratchDir scratch;
  const std::string told = "waits for input on a headless display";
  const std::string output = headlessPanelOutput(scratch.path(), told);
  const size_t first = output.find(told);
  ASSERT_NE(first, std::string::npos) << output;
  EXPECT_EQ(output.find(told, first + 1), std::string::npos) << "said once\n" << output;
  EXPECT_NE(output.find("KY_INPUT_SCRIPT='snapshot:panel.png;key:Escape'"), std::string::npos) << output;
}

// Damaged copies of the sample's function library and of its panel
// library (a few bits flipped, seeded): the build stamps its libraries with
// a checksum, so every run ends by itself with the box of a refused library
// and an exit code, never by a signal, whatever bytes were hit.
TEST(Drumlet, DamagedLibrariesEndWithABoxNeverASignal) {
  constexpr int kCopies = 100;
  constexpr int kFlips = 6;
  constexpr int kAtOnce = 8;
  // One runner directory per run at the same time, its files copied once;
  // each run rewrites only the damaged library. Every file is written
  // before any run starts: a runner being written cannot be started.
  std::vector<std::unique_ptr<kytest::ScratchDir>> slots;
  for (int i = 0; i < kAtOnce; ++i) {
    slots.push_back(std::make_unique<kytest::ScratchDir>());
    kytest::makeRunnerFolder(slots.back()->path() / "bin", {"Drumlet", "KY721LNC.ENG", "AAZQF.DLL", "AAZQF.PNL"});
  }
  for (const char* damaged : {"AAZQF.DLL", "AAZQF.PNL"}) {
    const std::string original = kytest::readFile(fs::path(KY_BIN_DIR) / damaged);
    ASSERT_GT(original.size(), 4096u);
    for (int seed = 0; seed < kCopies; seed += kAtOnce) {
      std::vector<std::future<DrumletRun>> runs;
      const int count = std::min(kAtOnce, kCopies - seed);
      for (int i = 0; i < count; ++i) {
        std::mt19937 random(seed + i);
        std::string bytes = original;
        for (int f = 0; f < kFlips; ++f) bytes[random() % bytes.size()] ^= (char)(1u << (random() % 8));
        kytest::writeFile(slots[i]->path() / "bin" / damaged, bytes);
      }
      for (int i = 0; i < count; ++i) {
        const fs::path home = slots[i]->path();
        runs.push_back(std::async(std::launch::async, [home] {
          return runDrumlet("AAZQF", home, "KY_INPUT_SCRIPT=close", home / "bin" / "Drumlet");
        }));
      }
      for (int i = 0; i < count; ++i) {
        const DrumletRun run = runs[i].get();
        const std::string what = std::string(damaged) + " seed " + std::to_string(seed + i);
        EXPECT_EQ(run.exitCode, 1) << what << "\n" << run.output;
        EXPECT_NE(run.output.find("[message box]"), std::string::npos) << what << "\n" << run.output;
        EXPECT_NE(run.output.find(damaged), std::string::npos) << what << " names the library\n" << run.output;
      }
    }
    for (const auto& slot : slots) fs::copy_file(fs::path(KY_BIN_DIR) / damaged, slot->path() / "bin" / damaged,
                                                 fs::copy_options::overwrite_existing);
  }
}

// A fault in library code (a breakpoint instruction where the main function
// starts, in a library stamped again as the build would) ends the run with
// the crash report's box and an exit code, not by the signal.
TEST(Drumlet, AFaultInTheFunctionLibraryEndsWithTheCrashReport) {
  kytest::ScratchDir scratch;
  kytest::makeRunnerFolder(scratch.path() / "bin", {"Drumlet", "KY721LNC.ENG", "AAZQF.PNL", "Ky721lnt.dll"});
  std::string bytes = kytest::readFile(fs::path(KY_BIN_DIR) / "AAZQF.DLL");
  const auto entry = win32::findElfSymbolInFile(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "AAZQF");
  ASSERT_TRUE(entry.has_value());
  bytes[entry->offset] = static_cast<char>(0xCC);  // int3
  const fs::path library = scratch.path() / "bin" / "AAZQF.DLL";
  kytest::writeFile(library, bytes);
  const std::string stamp = "'" + (fs::path(KY_BIN_DIR) / "ky_imagestamp").string() + "' '" + library.string() + "'";
  ASSERT_EQ(std::system(stamp.c_str()), 0);

  const DrumletRun run = runDrumlet("AAZQF", scratch.path(), "KY_INPUT_SCRIPT=close", scratch.path() / "bin" / "Drumlet");
  EXPECT_GT(run.exitCode, 0) << run.output;
  EXPECT_LT(run.exitCode, 124) << run.output;
  EXPECT_NE(run.output.find("[message box]"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("EXCEPTION_BREAKPOINT"), std::string::npos) << run.output;
}

// A runner of its own beside the crash tests' function library, with the
// given message library copied in as the crash report's.
fs::path crashRunner(const kytest::ScratchDir& scratch, const char* messageLibrary) {
  const fs::path bin = scratch.path() / "bin";
  kytest::makeRunnerFolder(bin, {"Drumlet", "KY721LNC.ENG", "CRASHFN.DLL"});
  fs::copy_file(fs::path(KY_BIN_DIR) / messageLibrary, bin / "Ky721lnt.dll");
  return bin / "Drumlet";
}

// A fault while the window system's lock is held, in a frame the exception
// may not leave: the report runs with the lock still held, so it shows no
// box (which would wait for the lock forever) and the run ends with the
// crash text and 3. A fault inside the report (its message library faults
// when loaded) ends the run with 3 too.
TEST(Drumlet, FaultsTheReportCannotFinishEndWithTheCrashTextAndThree) {
  const struct Case {
    const char* what;
    const char* arguments;
    const char* messageLibrary;
    std::vector<std::string> shown;  // in this order
  } cases[] = {
      {"lock held", "CRASHFN FaultUnderLock", "Ky721lnt.dll",
       {"The program ended after an exception: EXCEPTION_ACCESS_VIOLATION (0xC0000005) at 0x"}},
      {"fault in the report", "CRASHFN Fault", "FAULTLNT.DLL",
       {"The program ended after an exception: EXCEPTION_ACCESS_VIOLATION (0xC0000005) at 0x",
        "The program ended after a fault in its crash report: EXCEPTION_ACCESS_VIOLATION (0xC0000005) at 0x"}},
  };
  for (const Case& c : cases) {
    kytest::ScratchDir scratch;
    const DrumletRun run = runDrumlet(c.arguments, scratch.path(), "", crashRunner(scratch, c.messageLibrary));
    EXPECT_EQ(run.exitCode, 3) << c.what << "\n" << run.output;
    size_t at = 0;
    for (const std::string& text : c.shown) {
      at = run.output.find(text, at);
      EXPECT_NE(at, std::string::npos) << c.what << ": " << text << "\n" << run.output;
    }
    EXPECT_EQ(run.output.find("[message box]"), std::string::npos) << c.what << "\n" << run.output;
  }
  // The same fault without the lock: the report's box with the named fault.
  kytest::ScratchDir scratch;
  const DrumletRun run = runDrumlet("CRASHFN Fault", scratch.path(), "", crashRunner(scratch, "Ky721lnt.dll"));
  EXPECT_EQ(run.exitCode, 3) << run.output;
  EXPECT_NE(run.output.find("[message box]"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("EXCEPTION_ACCESS_VIOLATION"), std::string::npos) << run.output;
}

// A copy of the whole bin/ runs on its own libraries: every shared object
// the running runner has mapped lies in the copy, none in the build.
TEST(Drumlet, ACopiedTreeRunsOnItsOwnLibraries) {
  kytest::ScratchDir scratch;
  const fs::path bin = scratch.path() / "copy" / "bin";
  kytest::copyWholeBin(bin);
  const fs::path png = scratch.path() / "panel.png";
  // The panel waits for input once its snapshot is saved: its maps are read then.
  const std::string program = (bin / "Drumlet").string();
  std::vector<std::string> environment = {"HOME=" + scratch.path().string(),
                                          "KY_WIN_INI=" + (scratch.path() / "WIN.INI").string(),
                                          "KY_DISPLAY=headless", "KY_MESSAGEBOX_QUIET=1",
                                          "KY_INPUT_SCRIPT=snapshot:" + png.string()};
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("AAZQF"), nullptr};
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(scratch.path().c_str()) != 0) _exit(126);
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  for (int i = 0; i < 3000 && !fs::exists(png); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const std::string maps = kytest::readFile("/proc/" + std::to_string(pid) + "/maps");
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(fs::exists(png)) << "the copied runner did not show its panel";
  const std::string build = fs::canonical(KY_BIN_DIR).string() + "/";
  const std::string copy = fs::canonical(bin).string() + "/";
  int fromCopy = 0;
  for (size_t at = 0; at < maps.size();) {
    size_t end = maps.find('\n', at);
    if (end == std::string::npos) end = maps.size();
    const std::string line = maps.substr(at, end - at);
    at = end + 1;
    const size_t path = line.find('/');
    if (path == std::string::npos) continue;
    const std::string file = line.substr(path);
    EXPECT_NE(file.rfind(build, 0), 0u) << "mapped from the build: " << file;
    if (file.rfind(copy, 0) == 0 && file.find(".so") != std::string::npos) ++fromCopy;
  }
  EXPECT_GT(fromCopy, 0) << maps;
}

// F1 on the sample's panel opens its help file, which lies beside the
// application (one folder up from bin/) and not where the run started,
// through the configured opener; without an opener, or without the file,
// the run says so once on stderr instead of nothing.
TEST(Drumlet, F1OpensTheHelpFileBesideTheApplication) {
  const struct Case {
    const char* what;
    bool helpFile, opener;
    const char* told;  // on stderr; nullptr: the file is opened
  } cases[] = {{"opened", true, true, nullptr},
               {"no opener", true, false, "No program to open"},
               {"no help file", false, true, "cannot be opened: it is neither beside the program"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kytest::ScratchDir scratch;
    const fs::path tree = scratch.path() / "app";
    kytest::makeRunnerFolder(tree / "bin", {"Drumlet", "KY721LNC.ENG", "AAZQF.DLL", "AAZQF.PNL"});
    const fs::path help = tree / "Handbuch" / "Onlinehilfe.htm";
    if (c.helpFile) {
      fs::create_directories(help.parent_path());
      kytest::writeFile(help, "<html>help</html>");
    }
    const fs::path opened = scratch.path() / "opened.txt";
    const fs::path opener = scratch.path() / "opener.sh";
    kytest::writeFile(opener, "#!/bin/sh\necho \"$1\" > '" + opened.string() + ".part' && mv '" + opened.string() +
                                  ".part' '" + opened.string() + "'\n");
    fs::permissions(opener, fs::perms::owner_all);
    const fs::path home = scratch.path() / "home";
    fs::create_directories(home);
    const std::string shellOpen = c.opener ? opener.string() : (scratch.path() / "no-such-opener").string();
    DrumletRun run = runDrumlet("AAZQF", home,
                                "KY_SHELL_OPEN='" + shellOpen + "' KY_INPUT_SCRIPT='key:F1;key:F1;key:Escape'",
                                tree / "bin" / "Drumlet");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    if (c.told) {
      // Said once, however often F1 is pressed.
      const size_t first = run.output.find(c.told);
      EXPECT_NE(first, std::string::npos) << run.output;
      EXPECT_EQ(run.output.find(c.told, first + 1), std::string::npos) << run.output;
      continue;
    }
    for (int i = 0; i < 500 && !fs::exists(opened); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(opened)) << run.output;
    std::string path = kytest::readFile(opened);
    while (!path.empty() && path.back() == '\n') path.pop_back();
    EXPECT_EQ(fs::canonical(path), fs::canonical(help)) << path;
  }
}

}  // namespace
