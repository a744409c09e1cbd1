/*
 * Resolves a recipient name against an address book kept as a text file of Name <address> lines
 * under the store root. The book is read afresh on each call. A name or address equal to the
 * wanted text, ignoring ASCII case, is an exact match, and text found inside a name is a partial
 * one. A single exact match wins; failing that, a bare address is accepted as itself, and then a
 * single partial match.
 */
#include "addressbook.h"

#include "mailstore.h"
#include "mimecodec.h"

#include <mapi.h>

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <vector>

namespace mapi32 {
namespace {

// Skips blank lines, lines starting with # and lines without a <...> pair; the last < and > are
// used, so Ann <a@x> <b@y> gives b@y. An empty name falls back to the address.
std::vector<MailAddress> readBook(const std::string& storeRoot) {
  std::vector<MailAddress> entries;
  std::ifstream in(storeRoot + "/addresses");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    const auto open = line.rfind('<');
    const auto close = line.rfind('>');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    std::string name = line.substr(first, open - first);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    const std::string address = line.substr(open + 1, close - open - 1);
    if (address.empty()) continue;
    entries.push_back({name.empty() ? address : name, address});
  }
  return entries;
}

}  // namespace

Resolution resolveName(const std::string& storeRoot, const std::string& name) {
  if (name.empty()) return {MAPI_E_UNKNOWN_RECIPIENT, {}};
  const std::string plain = plainAddress(name);
  const std::vector<MailAddress> book = readBook(storeRoot);
  std::vector<const MailAddress*> exact, partial;
  const std::string wanted = asciiLower(plain);
  for (const MailAddress& entry : book) {
    if (asciiLower(entry.name) == wanted || asciiLower(entry.address) == wanted) {
      exact.push_back(&entry);
    } else if (asciiLower(entry.name).find(wanted) != std::string::npos) {
      partial.push_back(&entry);
    }
  }
  if (exact.size() == 1) return {SUCCESS_SUCCESS, *exact.front()};
  if (exact.size() > 1) return {MAPI_E_AMBIGUOUS_RECIPIENT, {}};
  // Only text with an @ and no blanks, angle brackets or commas counts as a bare address; it is
  // checked before partial matches, so an address that also appears inside several names is not
  // reported as ambiguous.
  if (plain.find('@') != std::string::npos && plain.find_first_of(" \t<>,") == std::string::npos) {
    return {SUCCESS_SUCCESS, {plain, plain}};
  }
  if (partial.size() == 1) return {SUCCESS_SUCCESS, *partial.front()};
  // No match gives MAPI_E_UNKNOWN_RECIPIENT, several partial matches MAPI_E_AMBIGUOUS_RECIPIENT.
  return {partial.empty() ? static_cast<ULONG>(MAPI_E_UNKNOWN_RECIPIENT) : static_cast<ULONG>(MAPI_E_AMBIGUOUS_RECIPIENT),
          {}};
}

}  // namespace mapi32
