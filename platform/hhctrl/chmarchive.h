// A compiled HTML help file (ITSF archive) read through chmlib: its
// objects, its default topic (/#SYSTEM), the topics of help contexts
// (/#IVB and /#STRINGS) and the writing out of its pages to a folder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct chmFile;

namespace win32::help {

class ChmArchive {
 public:
  // An archive that failed to open is not open(); nothing else fails then.
  explicit ChmArchive(const std::string& path);
  ~ChmArchive();
  ChmArchive(const ChmArchive&) = delete;
  ChmArchive& operator=(const ChmArchive&) = delete;

  bool open() const { return file_ != nullptr; }
  // The bytes of an object ("/intro.htm"); nullopt when missing or unreadable.
  std::optional<std::string> read(const std::string& object) const;
  bool has(const std::string& object) const;
  // The topic the help opens on; empty when the archive names none.
  std::string defaultTopic() const;
  // The topic of a help context (the [MAP] and [ALIAS] of the help project); empty when none.
  std::string contextTopic(uint32_t context) const;
  // Writes every page of the archive under `folder`; a page whose name
  // would leave the folder is skipped. False when a page could not be written.
  bool extractTo(const std::string& folder) const;

 private:
  chmFile* file_ = nullptr;
};

// Whether an object's name is a page that stays inside the folder it is
// written to or opened from: "/a/b.htm", with no empty, "." or ".." part
// (an archive may name anything).
bool isPageName(const std::string& name);

// "/topic.htm" for "topic.htm", "/a/b.htm" for "\a\b.htm": an object's name.
std::string objectName(std::string topic);

}  // namespace win32::help
