// OCI.DLL: statements. The text is compiled for the database of the service
// context at the first execute (Oracle parses late too). A select is
// compiled with the row id in front where SQLite allows it, so that
// OCIAttrGet(OCI_ATTR_ROWID) names the fetched row; " FOR UPDATE" is left
// out (SQLite locks the whole database on write). PL/SQL is the subset of
// ociplsql.h (procedures and the blocks that call them); DECLARE blocks
// are refused with ORA-06550. Long values move
// piecewise: binds for data at execution gather their pieces before the
// statement runs (a block's OUT arguments among them hand their new values
// out in pieces after it: the execute answers OCI_NEED_DATA for each),
// defines for dynamic fetch hand a row's column out in
// pieces (a piece that fills its buffer is followed by another, the last
// one is shorter, possibly empty).
#include "ocihandles.h"
#include "ociplsql.h"
#include "ocitransaction.h"
#include "ocivalues.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

using namespace oci;

namespace {

// Drops leading whitespace and any run of trailing whitespace and semicolons, so "  SELECT 1 ; \n"
// becomes "SELECT 1"; a semicolon inside the text is kept.
std::string trimmed(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && (std::isspace(static_cast<unsigned char>(text[last - 1])) || text[last - 1] == ';')) --last;
  return text.substr(first, last - first);
}

// Case-insensitive prefix test that also needs a word boundary after the prefix: "SELECTED" does
// not start with the word SELECT, while "select\n" and "SELECT*" do.
bool startsWithWord(const std::string& text, const char* word) {
  const size_t n = std::strlen(word);
  return text.size() >= n && strncasecmp(text.c_str(), word, n) == 0 &&
         (text.size() == n || !std::isalnum(static_cast<unsigned char>(text[n])));
}

// The select text without a trailing FOR UPDATE clause.
std::string withoutForUpdate(std::string text) {
  // The search runs on an uppercased copy; toupper maps each byte to one byte, so positions in it
  // match positions in text. rfind takes the last occurrence, and everything from there on is cut.
  std::string upper = text;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  const size_t at = upper.rfind(" FOR UPDATE");
  if (at != std::string::npos) text.erase(at);
  return text;
}

// Decides by the first keyword of the trimmed text only.
bool isDDL(const std::string& text) {
  return startsWithWord(text, "CREATE") || startsWithWord(text, "DROP") || startsWithWord(text, "ALTER") ||
         startsWithWord(text, "TRUNCATE");
}

// The text with each ":name" placeholder outside quotes turned into a "?"
// of its own (SQLite would make one parameter of a repeated name); the
// names go to *names by position, "" for a "?" of the text itself.
std::string withPositionalMarkers(const std::string& text, std::vector<std::string>* names) {
  // Characters inside quotes are copied unchanged. A doubled quote such as 'it''s' ends the quote
  // and starts it again at once, so the quote state stays right.
  std::string out;
  names->clear();
  char quote = 0;
  // Besides alphanumerics, Oracle names may contain '_', '$' and '#', so ":a$1" is one
  // placeholder.
  auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#'; };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '?') {
      names->emplace_back();
    } else if (c == ':' && i + 1 < text.size() && isNameChar(text[i + 1]) && (i == 0 || !isNameChar(text[i - 1]))) {
      size_t end = i + 1;
      while (end < text.size() && isNameChar(text[end])) ++end;
      names->push_back(text.substr(i, end - i));
      out += '?';
      // The loop's ++i then lands on the first character after the name; continue keeps the name
      // itself out of the output.
      i = end - 1;
      continue;
    }
    out += c;
  }
  return out;
}

// Whether a bind's name (with or without its ':') names a placeholder.
bool namesPlaceholder(const std::string& bindName, const std::string& placeholder) {
  // An empty entry stands for a "?" of the text, which no name can match.
  if (placeholder.empty()) return false;
  // Indexing [0] relies on OCIBindByName refusing empty names. The compare ignores case, so a bind
  // named "ID" matches the placeholder ":id".
  const std::string name = bindName[0] == ':' ? bindName : ":" + bindName;
  return strcasecmp(name.c_str(), placeholder.c_str()) == 0;
}

sword compile(Stmt* statement, sqlite3* db, OCIError* error) {
  // Any earlier compiled form is dropped, and the placeholder list is rebuilt from the current
  // text on every compile.
  statement->finalize();
  std::string text = withPositionalMarkers(trimmed(statement->text), &statement->placeholders);
  if (startsWithWord(text, "DECLARE"))
    return fail(error, 6550, "PLS-00103: this OCI.DLL runs blocks that call one procedure only");
  const bool select = startsWithWord(text, "SELECT");
  if (select) text = withoutForUpdate(text);
  sqlite3_stmt* compiled = nullptr;
  // Skips the six letters of SELECT and any whitespace to find the first word of the select list.
  const size_t afterSelect = select ? text.find_first_not_of(" \t\r\n", 6) : std::string::npos;
  const std::string selected = afterSelect == std::string::npos ? std::string() : text.substr(afterSelect);
  // A row id means nothing for rows made of several (DISTINCT) rows.
  if (select && !startsWithWord(selected, "DISTINCT") && !startsWithWord(selected, "UNIQUE")) {
    // For example, "SELECT a FROM t" is tried as "SELECT ROWID, a FROM t". Text that gives no row
    // id, such as a select without FROM, fails to prepare and falls back to the plain text below.
    const std::string withRowid = "SELECT ROWID, " + text.substr(6);
    if (sqlite3_prepare_v2(db, withRowid.c_str(), -1, &compiled, nullptr) == SQLITE_OK && compiled) {
      statement->leadingRowid = true;
    } else {
      // sqlite3_finalize accepts a null statement, so this is fine even when prepare left compiled
      // unset.
      sqlite3_finalize(compiled);
      compiled = nullptr;
    }
  }
  if (!compiled) {
    statement->leadingRowid = false;
    const int rc = sqlite3_prepare_v2(db, text.c_str(), -1, &compiled, nullptr);
    // SQLITE_OK with no statement means the text held nothing to run, such as only whitespace or
    // comments.
    if (rc != SQLITE_OK || !compiled) {
      sqlite3_finalize(compiled);
      return rc == SQLITE_OK ? fail(error, 900, "invalid SQL statement (empty)") : failSQLite(error, db, rc);
    }
  }
  statement->compiled = compiled;
  statement->db = db;
  // A query is anything that returns columns, not just a SELECT.
  statement->query = sqlite3_column_count(compiled) > 0;
  return OCI_SUCCESS;
}

sword bindAll(Stmt* statement, OCIError* error) {
  // The reset ends any step in progress. Clearing the bindings makes every parameter that no bind
  // reaches NULL, rather than a value left from an earlier execute.
  sqlite3_reset(statement->compiled);
  sqlite3_clear_bindings(statement->compiled);
  auto bindAt = [&](const Bind& bind, int index) { return bindCaller(statement->compiled, index, bind, error); };
  const int count = sqlite3_bind_parameter_count(statement->compiled);
  for (const auto& bind : statement->binds) {
    std::vector<int> indexes;
    if (bind->name.empty()) {
      // A positional bind uses its OCI position as the 1-based SQLite index, counted over the
      // rewritten "?" markers.
      indexes.push_back(static_cast<int>(bind->position));
    } else {
      // A name binds every position it stands at.
      for (size_t i = 0; i < statement->placeholders.size(); ++i)
        if (namesPlaceholder(bind->name, statement->placeholders[i])) indexes.push_back(static_cast<int>(i) + 1);
      // A name that matches no placeholder gets index 0, so the range check below reports it as
      // ORA-01036.
      if (indexes.empty()) indexes.push_back(0);
    }
    for (const int index : indexes) {
      // The first failure returns at once, leaving the binds made before it in place.
      if (index < 1 || index > count)
        return fail(error, 1036, "illegal variable name/number (" + (bind->name.empty() ? std::to_string(bind->position)
                                                                                           : bind->name) + ")");
      const sword rc = bindAt(*bind, index);
      if (rc != OCI_SUCCESS) return rc;
    }
  }
  return OCI_SUCCESS;
}

// One row into the defines: OCI_SUCCESS (or with info), OCI_NO_DATA or an
// error.
sword fetchRow(Stmt* statement, OCIError* error) {
  // Each call advances the cursor by one row. rowCount counts the rows fetched so far.
  const int rc = sqlite3_step(statement->compiled);
  if (rc == SQLITE_DONE) {
    statement->hasRow = false;
    return OCI_NO_DATA;
  }
  if (rc != SQLITE_ROW) {
    statement->hasRow = false;
    return failSQLite(error, statement->db, rc);
  }
  statement->hasRow = true;
  ++statement->rowCount;
  // With a leading row id, define position 1 maps to SQLite column 1. Without it, it maps to
  // column 0.
  const int offset = statement->leadingRowid ? 1 : 0;
  if (statement->leadingRowid) statement->rowid = sqlite3_column_int64(statement->compiled, 0);
  sword result = OCI_SUCCESS;
  for (const auto& define : statement->defines) {
    const int column = static_cast<int>(define->position) - 1 + offset;
    // Also catches a define whose position lies past the select list, such as position 5 of a
    // three-column select.
    if (column < offset || column >= sqlite3_column_count(statement->compiled))
      return fail(error, 1007, "variable not in select list");
    if (define->pieces.piecewise) {
      Pieces& pieces = define->pieces;
      pieces.reset();
      pieces.null = sqlite3_column_type(statement->compiled, column) == SQLITE_NULL;
      // The column's raw bytes are copied for later pieces. For a NULL the blob pointer is null,
      // so the bytes stay as reset left them.
      if (const void* bytes = sqlite3_column_blob(statement->compiled, column))
        pieces.bytes.assign(static_cast<const char*>(bytes),
                            static_cast<size_t>(sqlite3_column_bytes(statement->compiled, column)));
      // The other defines of the row are still filled; only the piecewise ones wait for
      // OCIStmtFetch calls.
      statement->rowPending = true;
      continue;
    }
    const sword rcDefine = defineSlot(statement->compiled, column, define->slot, error);
    if (rcDefine == OCI_ERROR) return rcDefine;
    if (rcDefine == OCI_SUCCESS_WITH_INFO) result = OCI_SUCCESS_WITH_INFO;
  }
  // Clears any piece info given before this row, so it is not applied to the new row.
  statement->pieceGiven = nullptr;
  // OCI_NEED_DATA wins over OCI_SUCCESS_WITH_INFO whenever any piecewise define is waiting.
  return statement->rowPending ? OCI_NEED_DATA : result;
}

template <class T>
T* firstIncomplete(const std::vector<std::unique_ptr<T>>& slots) {
  // Slots are searched in vector order. A slot set again moves to the end, so the order follows
  // the most recent bind or define call, not the position.
  for (const auto& slot : slots)
    if (slot->pieces.piecewise && !slot->pieces.complete) return slot.get();
  return nullptr;
}

// The caller's piece for a bind goes to its gathered bytes.
sword takePiece(Stmt* statement, OCIError* error) {
  // Only the bind named by the last OCIStmtSetPieceInfo is taken; that choice is used up by this
  // call either way.
  Bind* bind = statement->pieceGiven && statement->pieceGiven->type == OCI_HTYPE_BIND
                   ? static_cast<Bind*>(statement->pieceGiven)
                   : nullptr;
  statement->pieceGiven = nullptr;
  if (!bind) return fail(error, 3129, "the next piece to be inserted is required");
  Pieces& pieces = bind->pieces;
  // A piece given without a length pointer counts as empty.
  const ub4 length = pieces.length ? *pieces.length : 0;
  if (length > 0 && !pieces.buffer) return fail(error, 3129, "the piece has no buffer");
  if (length > 0) pieces.bytes.append(static_cast<const char*>(pieces.buffer), length);
  // Here handedOut counts pieces received, which is enough for OCIStmtGetPieceInfo to tell the
  // first piece from the next.
  ++pieces.handedOut;
  // OCI_FIRST_PIECE and OCI_NEXT_PIECE leave the bind incomplete, so the execute answers
  // OCI_NEED_DATA again.
  if (pieces.piece == OCI_LAST_PIECE || pieces.piece == OCI_ONE_PIECE) pieces.complete = true;
  return OCI_SUCCESS;
}

// The next piece of the pending row's column into the caller's buffer.
sword givePiece(Stmt* statement, Define* define) {
  Pieces& pieces = define->pieces;
  const size_t room = pieces.length ? *pieces.length : 0;
  // Here handedOut counts bytes. For example, 10000 bytes and a 4000-byte buffer give pieces of
  // 4000, 4000 and 2000. With exactly 8000 bytes the third piece is empty.
  const size_t n = std::min(room, pieces.bytes.size() - pieces.handedOut);
  if (n > 0 && pieces.buffer) std::memcpy(pieces.buffer, pieces.bytes.data() + pieces.handedOut, n);
  // With no buffer, nothing is copied, the length reported is 0, and the column counts as done.
  if (pieces.length) *pieces.length = static_cast<ub4>(pieces.buffer ? n : 0);
  if (pieces.indicator) *pieces.indicator = pieces.null ? -1 : 0;
  pieces.handedOut += pieces.buffer ? n : 0;
  // A NULL column completes at its first piece, which carries indicator -1 and length 0.
  if (pieces.null || n < room || room == 0 || !pieces.buffer) pieces.complete = true;
  // The row stays pending while any other piecewise define of it still has bytes to give.
  if (firstIncomplete(statement->defines)) return OCI_NEED_DATA;
  statement->rowPending = false;
  return OCI_SUCCESS;
}

Bind* firstOutputPending(const std::vector<std::unique_ptr<Bind>>& binds) {
  for (const auto& bind : binds)
    if (bind->pieces.piecewise && bind->pieces.outPending) return bind.get();
  return nullptr;
}

// The next piece of an OUT value of a block into the buffer the caller
// named for its bind (a piece that fills the buffer is followed by another,
// the last one is shorter, possibly empty).
sword giveOutputPiece(Stmt* statement, OCIError* error) {
  Bind* bind = statement->pieceGiven && statement->pieceGiven->type == OCI_HTYPE_BIND
                   ? static_cast<Bind*>(statement->pieceGiven)
                   : nullptr;
  statement->pieceGiven = nullptr;
  // Any bind that is still pending may be named, not only the one OCIStmtGetPieceInfo reported.
  if (!bind || !bind->pieces.outPending)
    return fail(error, 3130, "the buffer for the next piece to be fetched is required");
  Pieces& pieces = bind->pieces;
  const size_t room = pieces.length ? *pieces.length : 0;
  // n is 0 without a buffer, and the 0 is written back as the length.
  const size_t n = pieces.buffer ? std::min(room, pieces.outBytes.size() - pieces.outHanded) : 0;
  if (n > 0) std::memcpy(pieces.buffer, pieces.outBytes.data() + pieces.outHanded, n);
  if (pieces.length) *pieces.length = static_cast<ub4>(n);
  if (pieces.indicator) *pieces.indicator = pieces.outNull ? -1 : 0;
  pieces.outHanded += n;
  // Same completion rule as for defines: a short, empty or NULL piece, or a missing buffer, ends
  // that bind's value.
  if (pieces.outNull || n < room || room == 0 || !pieces.buffer) pieces.outPending = false;
  if (firstOutputPending(statement->binds)) return OCI_NEED_DATA;
  statement->outputPending = false;
  return OCI_SUCCESS;
}

template <class T>
T* replaceSlot(std::vector<std::unique_ptr<T>>& slots, const std::function<bool(const T&)>& same) {
  // The old slot is destroyed, so a handle returned for it earlier must not be used again. The
  // new, default-built slot goes at the end.
  auto found = std::find_if(slots.begin(), slots.end(), [&](const std::unique_ptr<T>& s) { return same(*s); });
  if (found != slots.end()) slots.erase(found);
  slots.push_back(std::make_unique<T>());
  return slots.back().get();
}

Slot slotOf(void* value, sb4 size, ub2 type, void* indicator, ub2* length, ub2* returnCode) {
  Slot slot;
  slot.value = value;
  slot.size = size;
  slot.type = type;
  // The caller's indicator is read and written as a single sb2.
  slot.indicator = static_cast<sb2*>(indicator);
  slot.length = length;
  slot.returnCode = returnCode;
  return slot;
}

}  // namespace

extern "C" {

sword OCIStmtPrepare(OCIStmt* stmtp, OCIError* errhp, const OraText* stmt, ub4 stmt_len, ub4, ub4) {
  Stmt* statement = as<Stmt>(stmtp);
  if (!statement) return OCI_INVALID_HANDLE;
  // Everything from an earlier text is dropped: compiled form, binds, defines and any piecewise
  // state. The next execute therefore compiles afresh.
  statement->finalize();
  statement->binds.clear();
  statement->defines.clear();
  statement->rowCount = 0;
  statement->awaitingData = statement->rowPending = statement->outputPending = false;
  statement->pieceGiven = nullptr;
  if (!stmt) return fail(errhp, 900, "invalid SQL statement (none)");
  const char* text = reinterpret_cast<const char*>(stmt);
  // A stmt_len of 0 means a NUL-terminated text. Otherwise the text stops at stmt_len or at the
  // first NUL before it.
  statement->text.assign(text, stmt_len ? strnlen(text, stmt_len) : std::strlen(text));
  return OCI_SUCCESS;
}

sword OCIBindByPos(OCIStmt* stmtp, OCIBind** bindpp, OCIError* errhp, ub4 position, void* valuep, sb4 value_sz,
                   ub2 dty, void* indp, ub2* alenp, ub2* rcodep, ub4, ub4*, ub4 mode) {
  Stmt* statement = as<Stmt>(stmtp);
  if (!statement) return OCI_INVALID_HANDLE;
  if (position == 0) return fail(errhp, 1036, "illegal variable name/number (0)");
  // Binding the same position again replaces the earlier positional bind; named binds are never
  // replaced here.
  Bind* bind = replaceSlot<Bind>(statement->binds, [&](const Bind& b) { return b.name.empty() && b.position == position; });
  bind->position = position;
  bind->owner = statement;
  // OCI_DATA_AT_EXEC makes the value come through OCIStmtSetPieceInfo pieces instead of valuep.
  bind->pieces.piecewise = (mode & OCI_DATA_AT_EXEC) != 0;
  bind->slot = slotOf(valuep, value_sz, dty, indp, alenp, rcodep);
  if (bindpp) *bindpp = reinterpret_cast<OCIBind*>(bind);
  return OCI_SUCCESS;
}

sword OCIBindByName(OCIStmt* stmtp, OCIBind** bindpp, OCIError* errhp, const OraText* placeholder, sb4 placeh_len,
                    void* valuep, sb4 value_sz, ub2 dty, void* indp, ub2* alenp, ub2* rcodep, ub4, ub4*, ub4 mode) {
  Stmt* statement = as<Stmt>(stmtp);
  if (!statement) return OCI_INVALID_HANDLE;
  if (!placeholder) return fail(errhp, 1036, "illegal variable name/number (none)");
  const char* text = reinterpret_cast<const char*>(placeholder);
  // A placeh_len of 0 or less means the name is NUL-terminated.
  const std::string name(text, placeh_len > 0 ? strnlen(text, static_cast<size_t>(placeh_len)) : std::strlen(text));
  if (name.empty() || name == ":") return fail(errhp, 1036, "illegal variable name/number (empty)");
  // Names are compared without case, but ":v" and "v" are kept as two binds. Both bind the same
  // placeholders, and the later one in the vector is applied last.
  Bind* bind = replaceSlot<Bind>(statement->binds, [&](const Bind& b) { return strcasecmp(b.name.c_str(), name.c_str()) == 0; });
  bind->name = name;
  bind->owner = statement;
  bind->pieces.piecewise = (mode & OCI_DATA_AT_EXEC) != 0;
  bind->slot = slotOf(valuep, value_sz, dty, indp, alenp, rcodep);
  if (bindpp) *bindpp = reinterpret_cast<OCIBind*>(bind);
  return OCI_SUCCESS;
}

sword OCIDefineByPos(OCIStmt* stmtp, OCIDefine** defnpp, OCIError* errhp, ub4 position, void* valuep, sb4 value_sz,
                     ub2 dty, void* indp, ub2* rlenp, ub2* rcodep, ub4 mode) {
  Stmt* statement = as<Stmt>(stmtp);
  if (!statement) return OCI_INVALID_HANDLE;
  if (position == 0) return fail(errhp, 1007, "variable not in select list (0)");
  // A second define for a position replaces the first.
  Define* define = replaceSlot<Define>(statement->defines, [&](const Define& d) { return d.position == position; });
  define->position = position;
  define->owner = statement;
  // OCI_DYNAMIC_FETCH makes the column come out in pieces through OCIStmtFetch instead of into
  // valuep.
  define->pieces.piecewise = (mode & OCI_DYNAMIC_FETCH) != 0;
  define->slot = slotOf(valuep, value_sz, dty, indp, rlenp, rcodep);
  if (defnpp) *defnpp = reinterpret_cast<OCIDefine*>(define);
  return OCI_SUCCESS;
}

sword OCIStmtExecute(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4, const OCISnapshot*,
                     OCISnapshot*, ub4 mode) {
  SvcCtx* context = as<SvcCtx>(svchp);
  Stmt* statement = as<Stmt>(stmtp);
  if (!context || !statement) return OCI_INVALID_HANDLE;
  sqlite3* db = context->database();
  if (!db) return fail(errhp, kNotLoggedOn, "not logged on");
  if (statement->text.empty()) return fail(errhp, 24337, "statement handle not prepared");
  // A block's long arguments are gathered from their pieces first, as a
  // statement's are.
  const bool block = plsql::isPlsql(trimmed(statement->text));
  // A pending OUT transfer is checked first. While it lasts, each execute call hands out one piece
  // and does nothing else.
  if (statement->outputPending) return giveOutputPiece(statement, errhp);
  // Each call in this state takes the piece given by OCIStmtSetPieceInfo, then asks for more until
  // every piecewise bind is complete.
  if (statement->awaitingData) {
    const sword taken = takePiece(statement, errhp);
    if (taken != OCI_SUCCESS) return taken;
    if (firstIncomplete(statement->binds)) return OCI_NEED_DATA;
    statement->awaitingData = false;
  } else {
    // The statement is compiled again when the service context now names another database.
    if (!block && (!statement->compiled || statement->db != db)) {
      const sword rc = compile(statement, db, errhp);
      if (rc != OCI_SUCCESS) return rc;
    }
    // Binds for data at execution ask for their pieces first (a NULL one
    // needs none).
    statement->rowPending = false;
    for (const auto& bind : statement->binds) {
      if (!bind->pieces.piecewise) continue;
      bind->pieces.reset();
      bind->pieces.null = bind->slot.indicator && *bind->slot.indicator == -1;
      bind->pieces.complete = bind->pieces.null;
    }
    // The caller answers OCI_NEED_DATA with OCIStmtGetPieceInfo and OCIStmtSetPieceInfo, then
    // calls OCIStmtExecute again.
    if (firstIncomplete(statement->binds)) {
      statement->awaitingData = true;
      statement->pieceGiven = nullptr;
      return OCI_NEED_DATA;
    }
  }
  if (block) {
    const sword ran = plsql::run(statement, db, errhp, mode);
    // OUT values of binds for data at execution are read in pieces now.
    if ((ran == OCI_SUCCESS || ran == OCI_SUCCESS_WITH_INFO) && firstOutputPending(statement->binds)) {
      statement->outputPending = true;
      statement->pieceGiven = nullptr;
      return OCI_NEED_DATA;
    }
    return ran;
  }
  // bindAll resets the statement, so any cursor still open from an earlier execute is dropped
  // here.
  sword rc = bindAll(statement, errhp);
  if (rc != OCI_SUCCESS) return rc;
  statement->rowCount = 0;
  statement->hasRow = false;
  if (statement->query) {
    if (iters == 0) return OCI_SUCCESS;  // rows come with OCIStmtFetch
    // With iters of 1 or more, the first row is fetched into the defines now, and OCIStmtFetch
    // carries on from the second.
    return fetchRow(statement, errhp);
  }
  // Oracle commits around DDL; other work joins the open transaction.
  const std::string text = trimmed(statement->text);
  const bool ddl = isDDL(text);
  // DDL first commits the open transaction; any other statement opens one if none is open. Queries
  // reach neither.
  int sqliteRc = ddl ? endTransaction(db, "COMMIT") : beginIfNeeded(db);
  if (sqliteRc != SQLITE_OK) return failSQLite(errhp, db, sqliteRc);
  sqliteRc = sqlite3_step(statement->compiled);
  while (sqliteRc == SQLITE_ROW) sqliteRc = sqlite3_step(statement->compiled);
  if (sqliteRc != SQLITE_DONE) {
    rc = failSQLite(errhp, db, sqliteRc);
    sqlite3_reset(statement->compiled);
    return rc;
  }
  // rowCount becomes the number of rows the statement changed.
  statement->rowCount = static_cast<ub4>(sqlite3_changes(db));
  sqlite3_reset(statement->compiled);
  if (mode & OCI_COMMIT_ON_SUCCESS) {
    sqliteRc = endTransaction(db, "COMMIT");
    if (sqliteRc != SQLITE_OK) return failSQLite(errhp, db, sqliteRc);
  }
  return OCI_SUCCESS;
}

sword OCIStmtFetch(OCIStmt* stmtp, OCIError* errhp, ub4 nrows, ub2 orientation, ub4) {
  Stmt* statement = as<Stmt>(stmtp);
  if (!statement) return OCI_INVALID_HANDLE;
  // A handle that was never executed, or one that returns no rows, cannot be fetched.
  if (!statement->compiled || !statement->query) return fail(errhp, 1002, "fetch out of sequence");
  if (orientation != OCI_FETCH_NEXT && orientation != OCI_DEFAULT)
    return fail(errhp, 3001, "unimplemented feature (scrollable fetch)");
  if (statement->rowPending) {
    Handle* given = statement->pieceGiven;
    statement->pieceGiven = nullptr;
    // A fetch that follows OCIStmtSetPieceInfo on a define hands out one piece and does not
    // advance the cursor.
    if (given && given->type == OCI_HTYPE_DEFINE) return givePiece(statement, static_cast<Define*>(given));
    // Without a define piece, the rest of the pending long values is dropped and the next row is
    // fetched.
    statement->rowPending = false;  // the rest of the row's long values is left
  }
  // nrows 0 fetches nothing and leaves the cursor where it is.
  if (nrows == 0) return OCI_SUCCESS;
  if (nrows > 1) return fail(errhp, 3001, "unimplemented feature (array fetch)");
  return fetchRow(statement, errhp);
}

sword OCIStmtGetPieceInfo(OCIStmt* stmtp, OCIError* errhp, void** hndlpp, ub4* typep, ub1* in_outp, ub4* iterp,
                          ub4* idxp, ub1* piecep) {
  Stmt* statement = as<Stmt>(stmtp);
  if (!statement) return OCI_INVALID_HANDLE;
  Handle* handle = nullptr;
  ub1 direction = 0, piece = OCI_FIRST_PIECE;
  // The checks go in order: OUT pieces of a block, then IN pieces for execute, then a row's
  // pieces.
  if (statement->outputPending) {
    Bind* bind = firstOutputPending(statement->binds);
    handle = bind;
    direction = OCI_PARAM_OUT;
    // OCI_FIRST_PIECE is reported until something has moved, then OCI_NEXT_PIECE. OCI_LAST_PIECE
    // is never reported.
    if (bind && bind->pieces.outHanded > 0) piece = OCI_NEXT_PIECE;
  } else if (statement->awaitingData) {
    Bind* bind = firstIncomplete(statement->binds);
    handle = bind;
    direction = OCI_PARAM_IN;
    if (bind && bind->pieces.handedOut > 0) piece = OCI_NEXT_PIECE;
  } else if (statement->rowPending) {
    Define* define = firstIncomplete(statement->defines);
    handle = define;
    direction = OCI_PARAM_OUT;
    if (define && define->pieces.handedOut > 0) piece = OCI_NEXT_PIECE;
  }
  if (!handle) return fail(errhp, 24343, "no piecewise operation is pending");
  if (hndlpp) *hndlpp = handle;
  if (typep) *typep = handle->type;
  if (in_outp) *in_outp = direction;
  // Iteration and index are always 0, since no array binds or fetches are done.
  if (iterp) *iterp = 0;
  if (idxp) *idxp = 0;
  if (piecep) *piecep = piece;
  return OCI_SUCCESS;
}

sword OCIStmtSetPieceInfo(void* hndlp, ub4 type, OCIError* errhp, const void* bufp, ub4* alenp, ub1 piece,
                          const void* indp, ub2*) {
  Pieces* pieces = nullptr;
  Stmt* owner = nullptr;
  Handle* handle = nullptr;
  if (type == OCI_HTYPE_BIND) {
    if (Bind* bind = as<Bind>(hndlp)) pieces = &bind->pieces, owner = bind->owner, handle = bind;
  } else if (type == OCI_HTYPE_DEFINE) {
    // Each handle records its owner statement when it is bound or defined; that owner is checked
    // below.
    if (Define* define = as<Define>(hndlp)) pieces = &define->pieces, owner = define->owner, handle = define;
  }
  if (!pieces || !as<Stmt>(owner)) return OCI_INVALID_HANDLE;
  if (!pieces->piecewise) return fail(errhp, 24343, "the handle was not bound for a piecewise transfer");
  // Only the caller's pointers are stored here. The transfer itself happens at the next
  // OCIStmtExecute or OCIStmtFetch.
  pieces->buffer = const_cast<void*>(bufp);
  pieces->length = alenp;
  pieces->indicator = static_cast<sb2*>(const_cast<void*>(indp));
  pieces->piece = piece;
  // Marks which handle the next execute or fetch call uses. Each later call consumes it, so every
  // piece needs its own OCIStmtSetPieceInfo.
  owner->pieceGiven = handle;
  return OCI_SUCCESS;
}

}  // extern "C"
