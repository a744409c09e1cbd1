/*
 * Serves cached fonts by description. hKyGetFont compares descriptions exactly, case included,
 * against the program-wide container. When no entry matches, it adds one at the head, then creates
 * the font on demand and counts the use. KyReleaseFont finds the entry by its handle and deletes
 * the font when the count reaches 0. The container belongs to the program info's KyResourceServer,
 * whose destructor flushes with deletion, so each KyFontRef deletes its own font.
 */
#include "KyResourceServer.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "KyAppContext.h"
#include "KyLocale.h"
#include "KyProgramInfo.h"

KyFontRef::~KyFontRef() {
  if (m_hFont) DeleteObject(m_hFont);
}

KyResourceServer::KyResourceServer() : m_pCtr(std::make_unique<KyCtr>()) {}

KyResourceServer::~KyResourceServer() { m_pCtr->Flush(1); }

namespace {

KyCtr& fontCache() { return *pKyGetProgramInfo()->m_ResourceServer.GetContainer(); }

// Without a context or a locale, the font asks for DEFAULT_CHARSET.
BYTE threadCharSet() {
  KyAppContext* pContext = KyAppContext::Current();
  KyLocale* pLocale = pContext ? pContext->GetLocale() : nullptr;
  return pLocale ? static_cast<BYTE>(pLocale->GetCharSet()) : DEFAULT_CHARSET;
}

// "face, height, styles": the face is the text before the first comma; the
// height and the style letters follow, each after ", ".
HFONT createFont(std::string_view description) {
  LOGFONTA lf{};
  size_t comma = description.find(',');
  std::string_view face = description.substr(0, comma);
  std::string_view height, styles;
  if (comma != std::string_view::npos) {
    std::string_view rest = description.substr(comma + 1);
    size_t next = rest.find(',');
    height = rest.substr(0, next);
    if (next != std::string_view::npos) styles = rest.substr(next + 1);
  }
  std::string heightText(height);
  // strtol skips the blank after the comma. A missing or non-numeric height gives 0, which lets
  // the mapper choose a default height. Example: "Arial, -12, bi" gives face "Arial", height -12,
  // bold and italic; the blank among the style letters matches no case and is ignored.
  lf.lfHeight = std::strtol(heightText.c_str(), nullptr, 10);
  lf.lfWeight = FW_NORMAL;
  for (char c : styles) {
    switch (std::toupper(static_cast<unsigned char>(c))) {
      case 'B': lf.lfWeight = FW_BOLD; break;
      case 'I': lf.lfItalic = TRUE; break;
      case 'U': lf.lfUnderline = TRUE; break;
      case 'S': lf.lfStrikeOut = TRUE; break;
      default: break;
    }
  }
  lf.lfCharSet = threadCharSet();
  // A longer face name is cut to fit, and the zeroed last byte of the LOGFONTA stays its
  // terminator.
  size_t n = std::min(face.size(), sizeof lf.lfFaceName - 1);
  std::memcpy(lf.lfFaceName, face.data(), n);
  return CreateFontIndirectA(&lf);
}

}  // namespace

HFONT hKyGetFont(const char* pszDescription) {
  if (!pszDescription || !*pszDescription) return static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
  KyCtr& cache = fontCache();
  KyFontRef* pRef = nullptr;
  KyItr it(cache);
  while (it.fWalk()) {
    auto* pCandidate = static_cast<KyFontRef*>(it.pCurrent());
    if (std::strcmp(pCandidate->m_strDescription, pszDescription) == 0) {
      pRef = pCandidate;
      break;
    }
  }
  if (!pRef) {
    pRef = new KyFontRef(pszDescription);
    cache.pAdd(pRef);
  }
  if (!pRef->m_hFont) {
    pRef->m_hFont = createFont(pszDescription);
    // After a failed creation the entry stays cached with no font and a count of 0, so the next
    // request for the description tries again.
    if (!pRef->m_hFont) return nullptr;
  }
  ++pRef->m_ulCount;
  return pRef->m_hFont;
}

void KyReleaseFont(HFONT hFont) {
  if (!hFont) return;
  KyItr it(fontCache());
  while (it.fWalk()) {
    auto* pRef = static_cast<KyFontRef*>(it.pCurrent());
    if (pRef->m_hFont != hFont) continue;
    // A count that is already 0 is never taken below zero. A handle that belongs to no entry, such
    // as the stock font, is ignored.
    if (pRef->m_ulCount > 0 && --pRef->m_ulCount == 0) {
      DeleteObject(pRef->m_hFont);
      pRef->m_hFont = nullptr;
    }
    return;
  }
}
