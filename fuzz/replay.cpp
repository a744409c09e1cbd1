// The driver of a fuzz target built as a plain program (any build without
// KY_BUILD_FUZZ): every regular file under the folders named on the command
// line is fed once to LLVMFuzzerTestOneInput, in name order, so that ctest
// replays the committed seeds and what fuzzing once found. A target that
// misbehaves on an input crashes or aborts as it would under the fuzzer;
// finding no input at all fails too (a replay of nothing checks nothing).
// The replay runs in a process of its own with a temporary folder of its
// own (TMPDIR), which must be empty when it has ended: a target leaves
// nothing behind, however it ends normally.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kReplaying = "KY_REPLAY_TMPDIR";

// Runs this program again with the same arguments in a fresh temporary
// folder, then answers its exit code, or 1 when it left something there.
int replayInOwnFolder(char** argv) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/kyreplay.XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    std::perror("replay: mkdtemp");
    return 1;
  }
  const std::string folder = pattern;
  std::vector<std::string> variables = {"TMPDIR=" + folder, std::string(kReplaying) + "=" + folder};
  std::vector<char*> env;
  for (char** entry = environ; *entry; ++entry)
    if (std::string_view(*entry).rfind("TMPDIR=", 0) != 0) env.push_back(*entry);
  for (std::string& variable : variables) env.push_back(variable.data());
  env.push_back(nullptr);
  pid_t child = 0;
  int status = 0;
  if (::posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, env.data()) != 0 ||
      ::waitpid(child, &status, 0) != child) {
    std::perror("replay: running the target");
    status = 1 << 8;
  }
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    std::fprintf(stderr, "replay: left in the temporary folder: %s\n", entry.path().filename().c_str());
    if (code == 0) code = 1;
  }
  fs::remove_all(folder, error);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv(kReplaying)) return replayInOwnFolder(argv);
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    if (!fs::is_directory(argv[i], error)) continue;  // a folder fuzzing has not made yet
    for (const auto& entry : fs::recursive_directory_iterator(argv[i], error))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty()) {
    std::fprintf(stderr, "replay: no input in the folders given\n");
    return 1;
  }
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  for (const auto& path : inputs) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
      return 1;
    }
    // A copy of exactly the input's size, as the fuzzer hands it, so that a
    // read past the end is a read past the allocation.
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(data.empty() ? nullptr : data.data(), data.size());
  }
  std::printf("replay: %zu inputs\n", inputs.size());
  return 0;
}
