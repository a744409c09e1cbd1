// Compiled help files for the tests, written here: an ITSF (version 3)
// archive whose pages are all stored uncompressed (content section 0) and
// listed in one directory chunk (PMGL), with the special pages that name
// the default topic (/#SYSTEM) and the topics of help contexts (/#IVB,
// /#STRINGS).
#pragma once



#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace chmtest {

struct Page {
  std::string name;  // "/intro.htm"
  std::string bytes;
};

inline void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += (char)((v >> (8 * i)) & 0xFF);
}
inline void put64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out += (char)((v >> (8 * i)) & 0xFF);
}
// The directory's numbers: 7 bits a byte, the most significant first, the high bit on all but the last.
inline void putEncoded(std::string& out, uint64_t v) {
  std::string bytes(1, (char)(v & 0x7F));
  for (v >>= 7; v; v >>= 7) bytes.insert(bytes.begin(), (char)(0x80 | (v & 0x7F)));
  out += bytes;
}

// /#SYSTEM naming `topic` as the default one.
inline Page systemPage(const std::string& topic) {
  std::string bytes;
  put32(bytes, 3);
  bytes += (char)2, bytes += (char)0;  // code 2: the default topic
  const std::string text = topic + '\0';
  bytes += (char)(text.size() & 0xFF), bytes += (char)(text.size() >> 8);
  return {"/#SYSTEM", bytes + text};
}

// /#IVB and /#STRINGS mapping help contexts to topics.
inline std::vector<Page> contextPages(const std::vector<std::pair<uint32_t, std::string>>& contexts) {
  std::string ivb, strings(1, '\0');
  put32(ivb, (uint32_t)contexts.size() * 8);
  for (const auto& [id, topic] : contexts) {
    put32(ivb, id);
    put32(ivb, (uint32_t)strings.size());
    strings += topic + '\0';
  }
  return {{"/#IVB", ivb}, {"/#STRINGS", strings}};
}

inline std::string chmImage(const std::vector<Page>& pages) {
  constexpr uint32_t kBlock = 0x1000;
  std::string entries, data;
  for (const Page& p : pages) {
    putEncoded(entries, p.name.size());
    entries += p.name;
    putEncoded(entries, 0);  // content section 0: stored as is
    putEncoded(entries, data.size());
    putEncoded(entries, p.bytes.size());
    data += p.bytes;
  }
  std::string chunk = "PMGL";
  put32(chunk, kBlock - 0x14 - (uint32_t)entries.size());  // free space at its end
  put32(chunk, 0);
  put32(chunk, 0xFFFFFFFF);  // no chunk before
  put32(chunk, 0xFFFFFFFF);  // nor after
  chunk += entries;
  chunk.resize(kBlock, '\0');
  std::string itsp = "ITSP";
  for (uint32_t v : {1u, 0x54u, 10u, kBlock, 2u, 1u, 0xFFFFFFFFu, 0u, 0xFFFFFFFFu, 1u, 0u, 0x409u}) put32(itsp, v);
  itsp.resize(0x54, '\0');
  constexpr uint64_t kSection0 = 0x60, kDirectory = 0x78;
  const uint64_t directoryLength = itsp.size() + chunk.size(), dataOffset = kDirectory + directoryLength;
  std::string section0;
  put32(section0, 0x1FE);
  put32(section0, 0);
  put64(section0, dataOffset + data.size());
  put64(section0, 0);
  std::string itsf = "ITSF";
  for (uint32_t v : {3u, 0x60u, 1u, 0u, 0x409u}) put32(itsf, v);
  itsf.resize(itsf.size() + 32, '\0');  // the two identifiers
  put64(itsf, kSection0);
  put64(itsf, section0.size());
  put64(itsf, kDirectory);
  put64(itsf, directoryLength);
  put64(itsf, dataOffset);
  return itsf + section0 + itsp + chunk + data;
}

}  // namespace chmtest
