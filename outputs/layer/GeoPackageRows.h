#pragma once
// The geometry blobs of a GeoPackage table, read straight from SQLite in
// the order GDAL reads its features (a table's rows by rowid, as GDAL's own
// query without an ORDER BY scans them), through a read-only connection of
// its own: GDAL's features, fields and geometry objects cost more than the
// shapes they carry.

#include <sqlite3.h>

#include <cstddef>
#include <memory>
#include <string>

namespace kernmark::layer {

class GeoPackageRows {
public:
    // Null where the table cannot be read so (a view has no rowid, say):
    // the caller reads through GDAL.
    static std::unique_ptr<GeoPackageRows> Open(const std::string& path, const std::string& table,
                                                const std::string& geometryColumn);
    // The rows whose rowid is from `first` to `last`, in no particular
    // order: for a pass that only counts and measures, shared out.
    static std::unique_ptr<GeoPackageRows> OpenRange(const std::string& path, const std::string& table,
                                                     const std::string& geometryColumn, sqlite3_int64 first,
                                                     sqlite3_int64 last);
    // The table's least and greatest rowid (`last` below `first` for an
    // empty table); false for one that cannot be read so.
    static bool RowidRange(const std::string& path, const std::string& table, sqlite3_int64& first,
                           sqlite3_int64& last);
    ~GeoPackageRows();
    GeoPackageRows(const GeoPackageRows&) = delete;
    GeoPackageRows& operator=(const GeoPackageRows&) = delete;

    // The next row's blob (null and 0 for a null geometry), valid until the
    // next call; false after the last row, or on an error (`failed()`).
    bool Next(const unsigned char*& blob, std::size_t& size);
    bool failed() const { return failed_; }
    // Back to the first row.
    void Restart();

private:
    GeoPackageRows(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
    static std::unique_ptr<GeoPackageRows> Reading(const std::string& path, const std::string& select);

    sqlite3* db_;
    sqlite3_stmt* statement_;
    bool failed_ = false;
};

}  // namespace kernmark::layer
