// Library files whose checksum agreed (imagepasses.h).
#include "imagepasses.h"

#include "keptanswers.h"
#include "recentchange.h"

#include <mutex>
#include <string>

namespace win32 {
namespace {

// "1 <dev> <ino> <size> <ctime s> <ctime ns> <mtime s> <mtime ns>"
std::string passKey(const struct stat& st) {
  std::string key = "1";
  for (unsigned long long value :
       {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
        static_cast<unsigned long long>(st.st_size), static_cast<unsigned long long>(st.st_ctim.tv_sec),
        static_cast<unsigned long long>(st.st_ctim.tv_nsec), static_cast<unsigned long long>(st.st_mtim.tv_sec),
        static_cast<unsigned long long>(st.st_mtim.tv_nsec)}) {
    key += ' ';
    key += std::to_string(value);
  }
  return key;
}

bool sameFile(const struct stat& a, const struct stat& b) { return passKey(a) == passKey(b); }

// The answer of a file that passed the whole check; a checksum pass has none.
constexpr const char* kWholeImage = "image";

struct Passes {
  std::mutex lock;
  // Every start reads it: some thousand lines, a few dozen builds of the
  // libraries, before it is started afresh.
  KeptAnswers kept{"imagepasses", 64 * 1024};
};

// Never destroyed: libraries are loaded until the process ends.
Passes& passes() {
  static auto* instance = new Passes;
  return *instance;
}

}  // namespace

bool imagePassedBefore(const struct stat& st, ImagePass what) {
  Passes& p = passes();
  std::lock_guard guard(p.lock);
  std::string answer;
  if (!p.kept.find(passKey(st), answer)) return false;
  return what == ImagePass::checksum || answer == kWholeImage;
}

void rememberImagePass(const struct stat& before, const struct stat& after, bool settledBefore, ImagePass what) {
  if (!settledBefore || !sameFile(before, after)) return;
  Passes& p = passes();
  std::lock_guard guard(p.lock);
  p.kept.keep(passKey(before), what == ImagePass::wholeImage ? kWholeImage : "");
}

bool settledForPass(const struct stat& st) { return !changedJustNow(st.st_ctim) && !changedJustNow(st.st_mtim); }

}  // namespace win32
