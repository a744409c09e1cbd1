// A compiled help file (.chm) of arbitrary bytes, as a user may be given
// one: opened, its default topic and the topics of a few help contexts
// read, each looked up, and its pages written out to a folder as the help
// viewer does before it shows one.
//
// Nothing may crash or read outside the file's objects; a topic the viewer
// would open lies inside the folder the pages are written to; every page
// written lies inside that folder (a name with ".." or an absolute one is
// passed over, whatever the archive says) and holds the page's bytes;
// nothing else is written.
#include <internal/kernel/scratchdir.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "chmarchive.h"
#include "../common/require.h"

namespace {

namespace fs = std::filesystem;


kytest::ScratchDir* scratch;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A topic the viewer would open: its page lies inside the folder.
void checkTopic(const win32::help::ChmArchive& archive, const std::string& topic) {
  const std::string object = win32::help::objectName(topic.substr(0, topic.find('#')));
  if (!win32::help::isPageName(object)) return;
  archive.has(object);
  const fs::path page = fs::path("/folder" + object).lexically_normal();
  require(page.string().rfind("/folder/", 0) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  scratch = new kytest::ScratchDir;
  std::atexit([] { delete scratch; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256 * 1024) return 0;
  std::error_code ignored;
  fs::create_directories(scratch->path() / "box" / "pages");
  scratch->write("box/help.chm", std::string(reinterpret_cast<const char*>(data), size));
  {
    win32::help::ChmArchive archive(*scratch / "box/help.chm");
    if (archive.open()) {
      checkTopic(archive, archive.defaultTopic());
      for (uint32_t context : {0u, 1u, 2u, 1000u}) checkTopic(archive, archive.contextTopic(context));
      const fs::path folder = scratch->path() / "box" / "pages";
      archive.extractTo(folder.string());
      for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
        if (!entry.is_regular_file()) continue;
        const std::string object = "/" + fs::relative(entry.path(), folder).string();
        const std::optional<std::string> bytes = archive.read(object);
        require(bytes && *bytes == contents(entry.path()));
      }
    }
  }
  // Nothing but the file and its folder of pages.
  for (const auto& entry : fs::recursive_directory_iterator(scratch->path(), ignored)) {
    const std::string path = fs::relative(entry.path(), scratch->path()).string();
    require(path == "box" || path == "box/help.chm" || path == "box/pages" || path.rfind("box/pages/", 0) == 0);
  }
  fs::remove_all(scratch->path() / "box", ignored);
  return 0;
}
