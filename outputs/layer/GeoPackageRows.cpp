#include "GeoPackageRows.h"

namespace kernmark::layer {

namespace {

// A name in SQL's double quotes, any quote in it doubled.
std::string Quoted(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// A read-only connection of our own. Its pages are read, not mapped: a
// mapped file that another program truncates under the run ends the
// process with SIGBUS, where a read gives SQLite an error to report.
sqlite3* OpenDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

}  // namespace

// The rows `select` reads, on a connection of their own; none where the
// file or the statement cannot be opened.
std::unique_ptr<GeoPackageRows> GeoPackageRows::Reading(const std::string& path, const std::string& select) {
    sqlite3* db = OpenDatabase(path);
    if (!db) return nullptr;
    sqlite3_stmt* statement = Prepare(db, select);
    if (!statement) {
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<GeoPackageRows>(new GeoPackageRows(db, statement));
}

std::unique_ptr<GeoPackageRows> GeoPackageRows::Open(const std::string& path, const std::string& table,
                                                     const std::string& geometryColumn) {
    return Reading(path, "SELECT " + Quoted(geometryColumn) + " FROM " + Quoted(table) + " ORDER BY rowid");
}

std::unique_ptr<GeoPackageRows> GeoPackageRows::OpenRange(const std::string& path, const std::string& table,
                                                          const std::string& geometryColumn, sqlite3_int64 first,
                                                          sqlite3_int64 last) {
    std::unique_ptr<GeoPackageRows> rows = Reading(
        path, "SELECT " + Quoted(geometryColumn) + " FROM " + Quoted(table) + " WHERE rowid BETWEEN ?1 AND ?2");
    if (rows) {
        sqlite3_bind_int64(rows->statement_, 1, first);
        sqlite3_bind_int64(rows->statement_, 2, last);
    }
    return rows;
}

bool GeoPackageRows::RowidRange(const std::string& path, const std::string& table, sqlite3_int64& first,
                                sqlite3_int64& last) {
    sqlite3* db = OpenDatabase(path);
    if (!db) return false;
    // Each in a query of its own, which SQLite answers from the ends of the
    // table's tree; the two in one query would scan every row.
    sqlite3_stmt* statement = Prepare(
        db, "SELECT (SELECT min(rowid) FROM " + Quoted(table) + "), (SELECT max(rowid) FROM " + Quoted(table) + ")");
    const bool read = statement && sqlite3_step(statement) == SQLITE_ROW;
    if (read && sqlite3_column_type(statement, 0) == SQLITE_INTEGER) {
        first = sqlite3_column_int64(statement, 0);
        last = sqlite3_column_int64(statement, 1);
    } else {
        first = 1;  // no rows
        last = 0;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return read;
}

GeoPackageRows::~GeoPackageRows() {
    sqlite3_finalize(statement_);
    sqlite3_close(db_);
}

bool GeoPackageRows::Next(const unsigned char*& blob, std::size_t& size) {
    const int step = sqlite3_step(statement_);
    if (step != SQLITE_ROW) {
        failed_ = step != SQLITE_DONE;
        return false;
    }
    blob = static_cast<const unsigned char*>(sqlite3_column_blob(statement_, 0));
    const int bytes = sqlite3_column_bytes(statement_, 0);
    size = blob && bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
    if (!size) blob = nullptr;
    return true;
}

void GeoPackageRows::Restart() {
    sqlite3_reset(statement_);
    failed_ = false;
}

}  // namespace kernmark::layer
