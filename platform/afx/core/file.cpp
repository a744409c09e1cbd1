// CFile and CFileException over the kernel's file handles.
#include <afx.h>

#include <algorithm>
#include <climits>
#include <cstring>

IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

// --- CFileException ------------------------------------------------------------

namespace {

// One row of osErrorCauses: a Win32 error code and the CFileException cause it is reported as.
struct OsErrorCause {
  LONG osError;
  int cause;
};

// Win32 errors of file operations and the cause each stands for.
constexpr OsErrorCause osErrorCauses[] = {
    {NO_ERROR, CFileException::none},
    {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
    {ERROR_PATH_NOT_FOUND, CFileException::badPath},
    {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
    {ERROR_ACCESS_DENIED, CFileException::accessDenied},
    {ERROR_INVALID_HANDLE, CFileException::invalidFile},
    {ERROR_BAD_FORMAT, CFileException::invalidFile},
    {ERROR_INVALID_ACCESS, CFileException::accessDenied},
    {ERROR_INVALID_DRIVE, CFileException::badPath},
    {16, CFileException::removeCurrentDir},  // ERROR_CURRENT_DIRECTORY
    {ERROR_NOT_SAME_DEVICE, CFileException::badPath},
    {ERROR_NO_MORE_FILES, CFileException::fileNotFound},
    {ERROR_WRITE_PROTECT, CFileException::accessDenied},
    {ERROR_NOT_READY, CFileException::hardIO},
    {23, CFileException::hardIO},   // ERROR_CRC
    {25, CFileException::badSeek},  // ERROR_SEEK
    {29, CFileException::accessDenied},  // ERROR_WRITE_FAULT
    {30, CFileException::badSeek},  // ERROR_READ_FAULT
    {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
    {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
    {ERROR_HANDLE_EOF, CFileException::endOfFile},
    {ERROR_HANDLE_DISK_FULL, CFileException::diskFull},
    {ERROR_FILE_EXISTS, CFileException::accessDenied},
    {ERROR_DISK_FULL, CFileException::diskFull},
    {ERROR_INVALID_NAME, CFileException::badPath},
    {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
    {ERROR_DIR_NOT_EMPTY, CFileException::removeCurrentDir},
    {ERROR_BAD_PATHNAME, CFileException::badPath},
    {167, CFileException::lockViolation},  // ERROR_LOCK_FAILED
    {ERROR_BUSY, CFileException::accessDenied},
    {ERROR_ALREADY_EXISTS, CFileException::accessDenied},
    {ERROR_FILENAME_EXCED_RANGE, CFileException::badPath},
    {ERROR_DIRECTORY, CFileException::badPath},
    {ERROR_FILE_TOO_LARGE, CFileException::diskFull},
    {ERROR_IO_DEVICE, CFileException::hardIO},
};

// The framework's message per cause; %1 is the file name.
constexpr const char* causeTexts[] = {
    "No error occurred.",
    "An unknown error occurred while accessing %1.",
    "%1 was not found.",
    "%1 contains an invalid path.",
    "%1 could not be opened because there are too many open files.",
    "Access to %1 was denied.",
    "An invalid file handle was associated with %1.",
    "%1 could not be removed because it is the current directory.",
    "%1 could not be created because the directory is full.",
    "Seek failed on %1",
    "A hardware I/O error was reported while accessing %1.",
    "A sharing violation occurred while accessing %1.",
    "A locking violation occurred while accessing %1.",
    "Disk full while accessing %1.",
    "An attempt was made to access %1 past its end.",
};

}  // namespace

CFileException::CFileException(int cause, LONG lOsError, LPCSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}

// Linear scan of osErrorCauses, where the first match wins. For example, ERROR_FILE_NOT_FOUND
// gives fileNotFound and NO_ERROR gives none, while any code not in the table gives
// genericException.
int CFileException::OsErrorToException(LONG lOsError) {
  for (const OsErrorCause& entry : osErrorCauses)
    if (entry.osError == lOsError) return entry.cause;
  return genericException;
}

// Zero is success and throws nothing. Any other code throws, even one unknown to the table (as
// genericException).
void CFileException::ThrowOsError(LONG lOsError, LPCSTR lpszFileName) {
  if (lOsError != 0) AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

// The cause value is used directly as an index into causeTexts, and a cause outside the table
// falls back to the base class's empty message and FALSE. For example, with an empty file name,
// "%1 was not found." becomes "an unnamed file was not found." copyMessage then cuts it to
// nMaxError - 1 characters.
BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  if (m_cause < 0 || m_cause >= static_cast<int>(std::size(causeTexts))) return CException::GetErrorMessage(lpszError, nMaxError);
  CString text(causeTexts[m_cause]);
  text.Replace("%1", m_strFileName.IsEmpty() ? "an unnamed file" : static_cast<LPCSTR>(m_strFileName));
  return copyMessage(text, lpszError, nMaxError);
}

// The exception is heap-allocated; the handler that catches the pointer is responsible for it.
void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}

// --- CFile ------------------------------------------------------------------------

namespace {

// The low two bits select the access: modeWrite gives write only and modeReadWrite gives both.
// Anything else, including modeRead and the unused value 3, gives read only.
DWORD accessOf(UINT nOpenFlags) {
  switch (nOpenFlags & 3) {
    case CFile::modeWrite: return GENERIC_WRITE;
    case CFile::modeReadWrite: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
  }
}

// The bits under 0x70 select sharing. Any value other than the three listed shares nothing, so a
// second open of the same file fails with a sharing violation (cause sharingViolation).
DWORD shareOf(UINT nOpenFlags) {
  switch (nOpenFlags & 0x70) {
    case CFile::shareDenyWrite: return FILE_SHARE_READ;
    case CFile::shareDenyRead: return FILE_SHARE_WRITE;
    case CFile::shareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default: return 0;  // compatibility mode is exclusive, as in the framework
  }
}

// Without modeCreate the file must already exist. modeCreate alone creates or truncates, and
// modeCreate|modeNoTruncate creates the file or keeps its contents.
DWORD dispositionOf(UINT nOpenFlags) {
  if (!(nOpenFlags & CFile::modeCreate)) return OPEN_EXISTING;
  return (nOpenFlags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
}

// Each os* hint adds its own Win32 flag, so hints combine freely.
DWORD flagsOf(UINT nOpenFlags) {
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  if (nOpenFlags & CFile::osNoBuffer) flags |= FILE_FLAG_NO_BUFFERING;
  if (nOpenFlags & CFile::osWriteThrough) flags |= FILE_FLAG_WRITE_THROUGH;
  if (nOpenFlags & CFile::osRandomAccess) flags |= FILE_FLAG_RANDOM_ACCESS;
  if (nOpenFlags & CFile::osSequentialScan) flags |= FILE_FLAG_SEQUENTIAL_SCAN;
  return flags;
}

// A null pError is accepted and ignored. The cause is derived from the code, and callers may
// overwrite it afterwards, as Open does for path errors.
void fillError(CFileException* pError, LONG lOsError, LPCSTR lpszFileName) {
  if (!pError) return;
  pError->m_lOsError = lOsError;
  pError->m_cause = CFileException::OsErrorToException(lOsError);
  pError->m_strFileName = lpszFileName;
}

// A FILETIME that CTime cannot hold gives a default CTime instead of failing.
CTime timeOf(const FILETIME& fileTime) {
  return CTime::IsValidFILETIME(fileTime) ? CTime(fileTime) : CTime();
}

// Keeps only the low six attribute bits, which fit the status byte; higher attributes are dropped.
BYTE attributeBits(DWORD fileAttributes) { return static_cast<BYTE>(fileAttributes & 0x3F); }

// Throws for the thread's last error; a failure that left no error code
// still throws (genericException), so that no failure passes silently.
[[noreturn]] void throwForLastError(LPCSTR lpszFileName) {
  LONG lOsError = static_cast<LONG>(GetLastError());
  if (lOsError == 0) AfxThrowFileException(CFileException::genericException, -1, lpszFileName);
  AfxThrowFileException(CFileException::OsErrorToException(lOsError), lOsError, lpszFileName);
}

}  // namespace

// A default CFile has no handle and closes nothing on destruction.
CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// Attaches to an existing handle without taking ownership: m_bCloseOnDelete stays FALSE, so the
// destructor leaves the handle open.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

// Delegating to the default constructor first makes Open see hFileNull. A failure is rethrown as a
// new heap exception built from the local one that Open filled in.
CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) : CFile() {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error))
    AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

// Uses Abort rather than Close, so destruction never throws even if CloseHandle fails.
CFile::~CFile() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

void CFile::throwLastError() const { throwForLastError(m_strFileName); }

// Opening an already open CFile silently drops the old handle. The name is emptied before any
// failure, so a failed open leaves no stale name.
BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (m_hFile != hFileNull) Abort();
  m_strFileName.Empty();
  // A null or empty name fails as badPath without asking the system.
  if (!lpszFileName || !*lpszFileName) {
    fillError(pError, ERROR_INVALID_NAME, lpszFileName);
    if (pError) pError->m_cause = CFileException::badPath;
    return FALSE;
  }
  // The path is kept in full, so that GetFilePath does not change when the
  // current directory does.
  char fullPath[_MAX_PATH];
  // GetFullPathNameA returns the length written, or the size it needs when the buffer is too
  // small. So nFull >= sizeof fullPath means the path did not fit; for example, a 300-character
  // path against a 260-byte buffer is reported as ERROR_FILENAME_EXCED_RANGE with cause badPath.
  DWORD nFull = GetFullPathNameA(lpszFileName, sizeof fullPath, fullPath, nullptr);
  if (nFull == 0 || nFull >= sizeof fullPath) {
    fillError(pError, nFull == 0 ? static_cast<LONG>(GetLastError()) : ERROR_FILENAME_EXCED_RANGE, lpszFileName);
    if (pError) pError->m_cause = CFileException::badPath;
    return FALSE;
  }
  // The name goes to CreateFileA as given, not as fullPath. Both resolve alike only while the
  // current directory stays the same between the two calls.
  HANDLE hFile = CreateFileA(lpszFileName, accessOf(nOpenFlags), shareOf(nOpenFlags), nullptr,
                             dispositionOf(nOpenFlags), flagsOf(nOpenFlags), nullptr);
  if (hFile == INVALID_HANDLE_VALUE) {
    fillError(pError, static_cast<LONG>(GetLastError()), lpszFileName);
    return FALSE;
  }
  // Only a successful open takes ownership of the handle.
  m_hFile = hFile;
  m_bCloseOnDelete = TRUE;
  m_strFileName = fullPath;
  return TRUE;
}

// The object is reset before throwing, so it ends up closed even when CloseHandle fails. The name
// is copied first so the exception can still carry it. Closing a closed file does nothing.
void CFile::Close() {
  bool failed = m_hFile != hFileNull && !CloseHandle(m_hFile);
  CString name = m_strFileName;
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
  if (failed) throwForLastError(name);
}

// Like Close, but a CloseHandle failure is ignored and nothing is thrown.
void CFile::Abort() {
  if (m_hFile != hFileNull) CloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

// A file without a handle has nothing to flush and returns quietly.
void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  if (!FlushFileBuffers(m_hFile)) throwLastError();
}

// A count of zero succeeds without touching the handle or checking lpBuf. A short count, including
// zero, means end of file; only a failed ReadFile throws.
UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  if (!lpBuf) AfxThrowInvalidArgException();
  DWORD nRead = 0;
  if (!ReadFile(m_hFile, lpBuf, nCount, &nRead, nullptr)) throwLastError();
  return nRead;
}

// A count of zero writes nothing and skips the buffer check; a failed WriteFile throws the last
// error.
void CFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (!lpBuf) AfxThrowInvalidArgException();
  DWORD nWritten = 0;
  if (!WriteFile(m_hFile, lpBuf, nCount, &nWritten, nullptr)) throwLastError();
  // A short write means the disk is full, as the framework reports it.
  if (nWritten != nCount) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

// nFrom is passed straight through as the Win32 move method, and the new absolute position is
// returned.
ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  LARGE_INTEGER distance;
  distance.QuadPart = lOff;
  LARGE_INTEGER position;
  position.QuadPart = 0;
  if (!SetFilePointerEx(m_hFile, distance, &position, nFrom)) throwLastError();
  return static_cast<ULONGLONG>(position.QuadPart);
}

// Moving by zero from the current position reads the position without changing it.
ULONGLONG CFile::GetPosition() const {
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  LARGE_INTEGER position;
  position.QuadPart = 0;
  if (!SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT)) throwLastError();
  return static_cast<ULONGLONG>(position.QuadPart);
}

// Asks the handle, so the length reflects writes made through any handle to the file.
ULONGLONG CFile::GetLength() const {
  LARGE_INTEGER size;
  size.QuadPart = 0;
  if (!GetFileSizeEx(m_hFile, &size)) throwLastError();
  return static_cast<ULONGLONG>(size.QuadPart);
}

// Values above LLONG_MAX cannot be a signed seek distance and are rejected. The file pointer stays
// at the new end; for example, SetLength(100) on a 40-byte file extends it to 100 bytes and leaves
// the position at 100.
void CFile::SetLength(ULONGLONG dwNewLen) {
  if (dwNewLen > static_cast<ULONGLONG>(LLONG_MAX)) AfxThrowInvalidArgException();
  Seek(static_cast<LONGLONG>(dwNewLen), begin);
  if (!SetEndOfFile(m_hFile)) throwLastError();
}

// The 64-bit position and count are split into low and high DWORDs; for example, position
// 0x100000010 becomes low 0x10, high 1.
void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
  if (!LockFile(m_hFile, static_cast<DWORD>(dwPos), static_cast<DWORD>(dwPos >> 32), static_cast<DWORD>(dwCount),
                static_cast<DWORD>(dwCount >> 32)))
    throwLastError();
}

// The range is split the same way as in LockRange, and it must match a range locked earlier.
void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
  if (!UnlockFile(m_hFile, static_cast<DWORD>(dwPos), static_cast<DWORD>(dwPos >> 32), static_cast<DWORD>(dwCount),
                  static_cast<DWORD>(dwCount >> 32)))
    throwLastError();
}

// The name starts after the last backslash, slash or colon. With none of them, the maximum is -1
// and the whole string is returned; for example, "C:\dir\a.txt" gives "a.txt" and "C:a.txt" gives
// "a.txt".
CString CFile::GetFileName() const {
  int nSeparator = std::max(m_strFileName.ReverseFind('\\'), m_strFileName.ReverseFind('/'));
  return m_strFileName.Mid(std::max(nSeparator, m_strFileName.ReverseFind(':')) + 1);
}

// A dot at index 0 does not start an extension, so ".profile" stays whole, while "a.tar.gz" gives
// "a.tar".
CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  int nDot = name.ReverseFind('.');
  return nDot > 0 ? name.Left(nDot) : name;
}

// The name is copied even when no file is open, cut to fit and left terminated by the reset above.
// FALSE comes for a closed file or a failed query, and the time fields then stay default.
BOOL CFile::GetStatus(CFileStatus& rStatus) const {
  rStatus = CFileStatus{};
  size_t nName = std::min<size_t>(static_cast<size_t>(m_strFileName.GetLength()), sizeof rStatus.m_szFullName - 1);
  std::memcpy(rStatus.m_szFullName, static_cast<LPCSTR>(m_strFileName), nName);
  if (m_hFile == hFileNull) return FALSE;
  FILETIME created, accessed, written;
  LARGE_INTEGER size;
  if (!GetFileTime(m_hFile, &created, &accessed, &written) || !GetFileSizeEx(m_hFile, &size)) return FALSE;
  rStatus.m_ctime = timeOf(created);
  rStatus.m_atime = timeOf(accessed);
  rStatus.m_mtime = timeOf(written);
  rStatus.m_size = static_cast<ULONGLONG>(size.QuadPart);
  // Attributes are read by name, not by handle. If that query fails, the attribute stays zero but
  // TRUE is still returned.
  if (!m_strFileName.IsEmpty()) {
    DWORD attributes = GetFileAttributesA(m_strFileName);
    if (attributes != INVALID_FILE_ATTRIBUTES) rStatus.m_attribute = attributeBits(attributes);
  }
  return TRUE;
}

// Static: works on a path without opening it.
BOOL CFile::GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus) {
  rStatus = CFileStatus{};
  if (!lpszFileName) return FALSE;
  // As in Open, a result at or above the buffer size is the needed length, not a success.
  DWORD nFull = GetFullPathNameA(lpszFileName, sizeof rStatus.m_szFullName, rStatus.m_szFullName, nullptr);
  if (nFull == 0 || nFull >= sizeof rStatus.m_szFullName) {
    rStatus.m_szFullName[0] = '\0';
    return FALSE;
  }
  WIN32_FILE_ATTRIBUTE_DATA data;
  // A missing file returns FALSE with m_szFullName already filled.
  if (!GetFileAttributesExA(lpszFileName, GetFileExInfoStandard, &data)) return FALSE;
  rStatus.m_ctime = timeOf(data.ftCreationTime);
  rStatus.m_atime = timeOf(data.ftLastAccessTime);
  rStatus.m_mtime = timeOf(data.ftLastWriteTime);
  // The size is joined from its high and low 32-bit halves.
  rStatus.m_size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  rStatus.m_attribute = attributeBits(data.dwFileAttributes);
  return TRUE;
}

// Errors carry the old name.
void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName) {
  if (!MoveFileA(lpszOldName, lpszNewName)) throwForLastError(lpszOldName);
}

void CFile::Remove(LPCSTR lpszFileName) {
  if (!DeleteFileA(lpszFileName)) throwForLastError(lpszFileName);
}
