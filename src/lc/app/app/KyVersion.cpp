/*
 * Copies the run-time's version record into the caller's record; the first argument is never read.
 */
#include "KyVersion.h"

extern "C" int KyGetVersionInfo(const KyGenVersionInfo*, KyGenVersionInfo* pVersion) {
  if (!pVersion) return 0;
  *pVersion = KyRuntimeVersion;
  return 1;
}
