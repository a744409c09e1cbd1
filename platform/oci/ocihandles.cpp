// OCI.DLL: environments, handles, attributes, errors, logon and
// transactions. The connect string of a server attach is the path of the
// SQLite database file (made when missing, in an existing directory).
#include "ocihandles.h"

#include "ocitransaction.h"

#include <cstring>
#include <mutex>
#include <set>
#include <utility>

namespace oci {
namespace {

// Holds the address of every live Handle: the Handle constructor inserts it, the destructor erases
// it, and find looks it up, all under the lock.
struct Registry {
  std::mutex lock;
  std::set<const Handle*> live;
};
// The registry goes when the library is unloaded or the process ends, once
// every handle is freed; one with live handles stays for them (a handle may
// be freed from a static destructor that runs later).
class RegistryHolder {
 public:
  ~RegistryHolder() {
    std::unique_lock<std::mutex> guard(registry_->lock);
    // The emptiness check is made under the lock, but the lock is released before the delete,
    // because the mutex is a member of the object being deleted.
    if (!registry_->live.empty()) return;
    guard.unlock();
    delete std::exchange(registry_, nullptr);
  }
  // A look-up after the holder went (from a later static destructor) finds
  // an empty registry again, never a freed one.
  Registry& get() {
    if (!registry_) registry_ = new Registry;
    return *registry_;
  }

 private:
  // The registry sits on the heap, apart from the holder, so it can outlive the holder when
  // handles are still live.
  Registry* registry_ = new Registry;
};

Registry& registry() {
  // A function-local static is made on first use, so a handle built during another unit's static
  // initialisation still finds a registry.
  static RegistryHolder holder;
  return holder.get();
}

// Oracle's texts for the failures the stand-in reports.
constexpr sb4 kNoListener = 12154;
constexpr sb4 kInvalidLogon = 1017;
constexpr sb4 kIllegalAttribute = 24315;
constexpr sb4 kUnimplemented = 3001;

// A size of 0 means NUL-terminated text. Otherwise at most size bytes are taken, stopping early at
// a NUL: ("scott\0x", 7) gives "scott". A null value gives an empty string.
std::string textOf(const void* value, ub4 size) {
  if (!value) return {};
  const char* text = static_cast<const char*>(value);
  return size ? std::string(text, strnlen(text, size)) : std::string(text);
}

}  // namespace

Handle::Handle(ub4 handleType) : type(handleType) {
  std::lock_guard<std::mutex> guard(registry().lock);
  registry().live.insert(this);
}

Handle::~Handle() {
  std::lock_guard<std::mutex> guard(registry().lock);
  registry().live.erase(this);
}

// Answers null for a null pointer, an address not in the registry (freed or never made), or a live
// handle of another type.
Handle* find(const void* pointer, ub4 type) {
  if (!pointer) return nullptr;
  std::lock_guard<std::mutex> guard(registry().lock);
  // Compared as addresses first: a foreign pointer is never dereferenced.
  auto it = registry().live.find(static_cast<const Handle*>(pointer));
  if (it == registry().live.end() || (*it)->type != type) return nullptr;
  // The set holds const pointers, but every handle was made non-const by new.
  return const_cast<Handle*>(*it);
}

// The code is padded to five digits: 1017 gives "ORA-01017: " followed by the text. When the error
// pointer is no live Error, nothing is recorded, but OCI_ERROR is still returned.
sword fail(OCIError* error, sb4 code, const std::string& text) {
  if (Error* e = as<Error>(error)) {
    char number[16];
    std::snprintf(number, sizeof number, "ORA-%05d: ", static_cast<int>(code));
    e->code = code;
    e->message = number + text;
  }
  return OCI_ERROR;
}

sword failSQLite(OCIError* error, sqlite3* db, int rc) {
  // With a database, the detail is its last error message; without one, it is SQLite's generic
  // text for rc.
  const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  struct Mapping {
    int code;  // extended SQLite code, or its primary code
    sb4 ora;
    const char* text;
  } constexpr kMappings[] = {
      {SQLITE_CONSTRAINT_UNIQUE, 1, "unique constraint violated"},
      {SQLITE_CONSTRAINT_PRIMARYKEY, 1, "unique constraint violated"},
      {SQLITE_CONSTRAINT_NOTNULL, 1400, "cannot insert NULL"},
      {SQLITE_CONSTRAINT, 2290, "check constraint violated"},
      {SQLITE_BUSY, 54, "resource busy and acquire with NOWAIT specified or timeout expired"},
      {SQLITE_LOCKED, 54, "resource busy and acquire with NOWAIT specified or timeout expired"},
      {SQLITE_READONLY, 16000, "database open for read-only access"},
      {SQLITE_RANGE, 1036, "illegal variable name/number"},
      {SQLITE_TOOBIG, 1401, "inserted value too large for column"},
  };
  // Extended codes are switched on at attach, so the database's extended code is what is matched
  // first.
  const int extended = db ? sqlite3_extended_errcode(db) : rc;
  // The exact pass runs first, so SQLITE_CONSTRAINT_UNIQUE maps to ORA-00001 before the generic
  // SQLITE_CONSTRAINT entry can take it.
  for (const Mapping& m : kMappings)
    if (m.code == extended) return fail(error, m.ora, std::string(m.text) + " (" + detail + ")");
  // The second pass compares the primary code in the low 8 bits: a CHECK constraint's extended
  // code falls to 2290, and any SQLITE_BUSY variant falls to 54. Entries with extended codes never
  // match here.
  for (const Mapping& m : kMappings)
    if (m.code == (extended & 0xFF)) return fail(error, m.ora, std::string(m.text) + " (" + detail + ")");
  // Failures with no mapping are told apart by their message text only.
  if (detail.find("no such table") != std::string::npos)
    return fail(error, 942, "table or view does not exist (" + detail + ")");
  if (detail.find("no such column") != std::string::npos)
    return fail(error, 904, "invalid identifier (" + detail + ")");
  return fail(error, 900, "invalid SQL statement (" + detail + ")");
}

// Freeing a Server handle closes its database.
Server::~Server() { detach(); }

void Server::detach() {
  if (db) sqlite3_close_v2(db);  // open statements keep it until they go
  db = nullptr;
}

sqlite3* SvcCtx::database() const {
  // The server and session are checked through find, so a freed one yields null rather than a
  // dangling pointer. After a detach the result is null even when the session has begun.
  return server && find(server, Server::kType) && session && find(session, Session::kType) && session->begun
             ? server->db
             : nullptr;
}

Stmt::~Stmt() { finalize(); }

// Also drops the database pointer and the current row, so a finalized statement has no row for
// OCI_ATTR_ROWID.
void Stmt::finalize() {
  if (compiled) sqlite3_finalize(compiled);
  compiled = nullptr;
  db = nullptr;
  hasRow = false;
}

}  // namespace oci

using namespace oci;

extern "C" {

// The mode, context and memory callbacks are ignored, no user memory is handed out, and each call
// makes a new, registered Env.
sword OCIEnvCreate(OCIEnv** envhpp, ub4, void*, void* (*)(void*, size_t), void* (*)(void*, void*, size_t),
                   void (*)(void*, void*), size_t, void** usrmempp) {
  if (!envhpp) return OCI_INVALID_HANDLE;
  *envhpp = reinterpret_cast<OCIEnv*>(new Env);
  if (usrmempp) *usrmempp = nullptr;
  return OCI_SUCCESS;
}

// Needs no set-up, so it only reports success.
sword OCIInitialize(ub4, void*, void*, void*, void*) { return OCI_SUCCESS; }

sword OCIEnvInit(OCIEnv** envhpp, ub4, size_t, void** usrmempp) {
  return OCIEnvCreate(envhpp, 0, nullptr, nullptr, nullptr, nullptr, 0, usrmempp);
}

// The parent must be a live Env. Error, service context, statement, server and session handles are
// the only types made; any other type leaves *hndlpp untouched and answers OCI_INVALID_HANDLE.
sword OCIHandleAlloc(const void* parenth, void** hndlpp, ub4 type, size_t, void** usrmempp) {
  if (!hndlpp || !as<Env>(parenth)) return OCI_INVALID_HANDLE;
  Handle* made = nullptr;
  switch (type) {
    case OCI_HTYPE_ERROR: made = new Error; break;
    case OCI_HTYPE_SVCCTX: made = new SvcCtx; break;
    case OCI_HTYPE_STMT: made = new Stmt; break;
    case OCI_HTYPE_SERVER: made = new Server; break;
    case OCI_HTYPE_SESSION: made = new Session; break;
    default: return OCI_INVALID_HANDLE;
  }
  *hndlpp = made;
  if (usrmempp) *usrmempp = nullptr;
  return OCI_SUCCESS;
}

// The type must match the handle's own. Deleting it runs its destructor, so a Server closes its
// database and a Stmt finalizes. A second free of the same pointer is no longer in the registry
// and is refused.
sword OCIHandleFree(void* hndlp, ub4 type) {
  Handle* handle = find(hndlp, type);
  if (!handle) return OCI_INVALID_HANDLE;
  delete handle;
  return OCI_SUCCESS;
}

// Row-id descriptors are the only descriptors; they are registered handles like any other.
sword OCIDescriptorAlloc(const void* parenth, void** descpp, ub4 type, size_t, void** usrmempp) {
  if (!descpp || !as<Env>(parenth) || type != OCI_DTYPE_ROWID) return OCI_INVALID_HANDLE;
  *descpp = new Rowid;
  if (usrmempp) *usrmempp = nullptr;
  return OCI_SUCCESS;
}

sword OCIDescriptorFree(void* descp, ub4 type) { return OCIHandleFree(descp, type); }

// Only record 1 exists, and a code of 0 means nothing was recorded. The message is cut to bufsiz -
// 1 bytes and ended with a NUL: with bufsiz 8, "ORA-01017: ..." gives "ORA-010". Reading does not
// clear the error.
sword OCIErrorGet(void* hndlp, ub4 recordno, OraText*, sb4* errcodep, OraText* bufp, ub4 bufsiz, ub4 type) {
  Error* error = type == OCI_HTYPE_ERROR ? as<Error>(hndlp) : nullptr;
  if (!error) return OCI_INVALID_HANDLE;
  if (recordno != 1 || error->code == 0) return OCI_NO_DATA;
  if (errcodep) *errcodep = error->code;
  if (bufp && bufsiz > 0) {
    const size_t n = std::min<size_t>(error->message.size(), bufsiz - 1);
    std::memcpy(bufp, error->message.data(), n);
    bufp[n] = '\0';
  }
  return OCI_SUCCESS;
}

sword OCIAttrSet(void* trgthndlp, ub4 trghndltyp, void* attributep, ub4 size, ub4 attrtype, OCIError* errhp) {
  Handle* target = find(trgthndlp, trghndltyp);
  if (!target) return OCI_INVALID_HANDLE;
  // Each branch handles one target type; any combination the branches do not accept falls through
  // to ORA-24315.
  if (auto* context = trghndltyp == OCI_HTYPE_SVCCTX ? static_cast<SvcCtx*>(target) : nullptr) {
    if (attrtype == OCI_ATTR_SERVER && as<Server>(attributep)) {
      // The context only points at the server and session; it does not own them, and freeing them
      // leaves the context holding pointers that database() checks before use.
      context->server = static_cast<Server*>(attributep);
      return OCI_SUCCESS;
    }
    if (attrtype == OCI_ATTR_SESSION && as<Session>(attributep)) {
      context->session = static_cast<Session*>(attributep);
      return OCI_SUCCESS;
    }
  } else if (auto* session = trghndltyp == OCI_HTYPE_SESSION ? static_cast<Session*>(target) : nullptr) {
    if (attrtype == OCI_ATTR_USERNAME) {
      // With a size of 0 the text is read up to its NUL.
      session->user = textOf(attributep, size);
      return OCI_SUCCESS;
    }
    if (attrtype == OCI_ATTR_PASSWORD) {
      session->password = textOf(attributep, size);
      return OCI_SUCCESS;
    }
  } else if (auto* statement = trghndltyp == OCI_HTYPE_STMT ? static_cast<Stmt*>(target) : nullptr) {
    if (attrtype == OCI_ATTR_PREFETCH_ROWS && attributep) {
      // Exactly sizeof(ub4) bytes are copied, whatever size the caller passed.
      std::memcpy(&statement->prefetch, attributep, sizeof(ub4));
      return OCI_SUCCESS;
    }
  }
  return fail(errhp, kIllegalAttribute, "illegal attribute type " + std::to_string(attrtype));
}

sword OCIAttrGet(const void* trgthndlp, ub4 trghndltyp, void* attributep, ub4* sizep, ub4 attrtype,
                 OCIError* errhp) {
  Handle* target = find(trgthndlp, trghndltyp);
  if (!target) return OCI_INVALID_HANDLE;
  if (trghndltyp == OCI_HTYPE_SVCCTX && attributep) {
    // The handles a service context was given.
    auto* context = static_cast<SvcCtx*>(target);
    // For the server and session, the handle pointer itself is written into the caller's storage,
    // and a size of 0 is reported.
    void* handle = attrtype == OCI_ATTR_SERVER    ? static_cast<void*>(context->server)
                   : attrtype == OCI_ATTR_SESSION ? static_cast<void*>(context->session)
                                                  : nullptr;
    if (attrtype == OCI_ATTR_SERVER || attrtype == OCI_ATTR_SESSION) {
      std::memcpy(attributep, &handle, sizeof handle);
      if (sizep) *sizep = 0;
      return OCI_SUCCESS;
    }
  }
  if (trghndltyp == OCI_HTYPE_SESSION && attrtype == OCI_ATTR_USERNAME && attributep) {
    // A text attribute: a pointer to the session's own copy and its length
    // (the password is write-only).
    auto* session = static_cast<Session*>(target);
    // The pointer is into the session's own string, so it stays valid only until the user name is
    // set again or the session is freed.
    const OraText* text = reinterpret_cast<const OraText*>(session->user.c_str());
    std::memcpy(attributep, &text, sizeof text);
    if (sizep) *sizep = static_cast<ub4>(session->user.size());
    return OCI_SUCCESS;
  }
  if (trghndltyp == OCI_HTYPE_STMT) {
    auto* statement = static_cast<Stmt*>(target);
    if (attrtype == OCI_ATTR_ROWID) {
      // The caller's row-id descriptor takes the row id of the current row.
      Rowid* rowid = as<Rowid>(attributep);
      if (!rowid) return OCI_INVALID_HANDLE;
      // A row id exists only when the statement's column 0 is a row id and a row has been fetched.
      if (!statement->leadingRowid || !statement->hasRow)
        return fail(errhp, 1410, "invalid ROWID (the statement has no current row of one table)");
      rowid->rowid = statement->rowid;
      rowid->valid = true;
      return OCI_SUCCESS;
    }
    if (attrtype == OCI_ATTR_ROW_COUNT && attributep) {
      std::memcpy(attributep, &statement->rowCount, sizeof(ub4));
      if (sizep) *sizep = sizeof(ub4);
      return OCI_SUCCESS;
    }
    if (attrtype == OCI_ATTR_PREFETCH_ROWS && attributep) {
      std::memcpy(attributep, &statement->prefetch, sizeof(ub4));
      if (sizep) *sizep = sizeof(ub4);
      return OCI_SUCCESS;
    }
  }
  return fail(errhp, kIllegalAttribute, "illegal attribute type " + std::to_string(attrtype));
}

sword OCIServerAttach(OCIServer* srvhp, OCIError* errhp, const OraText* dblink, sb4 dblink_len, ub4) {
  Server* server = as<Server>(srvhp);
  if (!server) return OCI_INVALID_HANDLE;
  // Attaching a server that is already attached is refused, and its open database is left as it
  // is.
  if (server->db) return fail(errhp, 24309, "already connected to a server");
  const std::string path =
      dblink ? std::string(reinterpret_cast<const char*>(dblink),
                           dblink_len > 0 ? static_cast<size_t>(dblink_len) : std::strlen(reinterpret_cast<const char*>(dblink)))
             : std::string();
  if (path.empty()) return fail(errhp, kNoListener, "TNS:could not resolve the connect identifier specified");
  sqlite3* db = nullptr;
  // SQLITE_OPEN_CREATE makes the file when it is missing, but the directory must already exist.
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // sqlite3_open_v2 can hand out a connection even when it fails, so it is closed before the
    // error is reported.
    sqlite3_close_v2(db);
    return fail(errhp, kNoListener, "TNS:could not resolve the connect identifier specified (" + path + ")");
  }
  // Lock waits last up to 5000 ms before SQLITE_BUSY, which is reported as ORA-00054, is returned.
  sqlite3_busy_timeout(db, 5000);
  sqlite3_extended_result_codes(db, 1);
  server->db = db;
  return OCI_SUCCESS;
}

sword OCIServerDetach(OCIServer* srvhp, OCIError*, ub4) {
  Server* server = as<Server>(srvhp);
  if (!server) return OCI_INVALID_HANDLE;
  server->detach();
  return OCI_SUCCESS;
}

sword OCISessionBegin(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4, ub4) {
  SvcCtx* context = as<SvcCtx>(svchp);
  Session* session = as<Session>(usrhp);
  if (!context || !session) return OCI_INVALID_HANDLE;
  // The server is checked through find again, because the context may still point at a server that
  // was freed.
  if (!context->server || !as<Server>(context->server) || !context->server->db)
    return fail(errhp, kNotLoggedOn, "not logged on");
  // The database file has no users of its own: a name is all a logon needs.
  if (session->user.empty()) return fail(errhp, kInvalidLogon, "invalid username/password; logon denied");
  // begun is what database() requires, so statements and transactions need this call to have
  // succeeded first.
  session->begun = true;
  return OCI_SUCCESS;
}

sword OCISessionEnd(OCISvcCtx* svchp, OCIError*, OCISession* usrhp, ub4) {
  SvcCtx* context = as<SvcCtx>(svchp);
  Session* session = as<Session>(usrhp);
  if (!context || !session) return OCI_INVALID_HANDLE;
  // Uncommitted work of the context's begun session is rolled back before the session is marked
  // ended.
  if (sqlite3* db = context->database()) endTransaction(db, "ROLLBACK");
  session->begun = false;
  return OCI_SUCCESS;
}

// Ends the session's open work with "COMMIT" or "ROLLBACK".
static sword endWork(OCISvcCtx* svchp, OCIError* errhp, const char* verb) {
  SvcCtx* context = as<SvcCtx>(svchp);
  if (!context) return OCI_INVALID_HANDLE;
  sqlite3* db = context->database();
  if (!db) return fail(errhp, kNotLoggedOn, "not logged on");
  const int rc = endTransaction(db, verb);
  // A failed COMMIT or ROLLBACK is reported through the mapping from SQLite to Oracle errors.
  return rc == SQLITE_OK ? OCI_SUCCESS : failSQLite(errhp, db, rc);
}

sword OCITransCommit(OCISvcCtx* svchp, OCIError* errhp, ub4) { return endWork(svchp, errhp, "COMMIT"); }

sword OCITransRollback(OCISvcCtx* svchp, OCIError* errhp, ub4) { return endWork(svchp, errhp, "ROLLBACK"); }

sword OCIServerVersion(void* hndlp, OCIError* errhp, OraText* bufp, ub4 bufsz, ub1) {
  // Accepts either a service context or a server.
  if (!find(hndlp, OCI_HTYPE_SVCCTX) && !find(hndlp, OCI_HTYPE_SERVER)) return OCI_INVALID_HANDLE;
  if (!bufp || bufsz == 0) return fail(errhp, kUnimplemented, "no buffer for the version");
  // snprintf cuts the text to bufsz bytes, NUL included.
  std::snprintf(reinterpret_cast<char*>(bufp), bufsz, "OCI over SQLite %s", sqlite3_libversion());
  return OCI_SUCCESS;
}

}  // extern "C"
