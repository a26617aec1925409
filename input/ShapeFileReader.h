#pragma once
// Opens a shapefile for reading through shapelib, with our own file layer
// underneath: shapelib seeks before every record, and through stdio each
// seek throws the buffer away, so every shape cost two system calls. Here a
// seek inside the buffered window is free. The library's own messages about
// damaged files are dropped; the run reports those in the user's language.

#include <shapefil.h>

#include <memory>
#include <string>

namespace kernmark {

struct ShapeFileCloser {
    void operator()(SHPInfo* h) const { SHPClose(h); }
};
using ShapeFile = std::unique_ptr<SHPInfo, ShapeFileCloser>;

// Null when shapelib cannot open the file (missing, unreadable, not a
// shapefile). Shapes read from it must be released (SHPDestroyObject)
// before the next one is read: the library reuses one object for all.
ShapeFile OpenShapeFile(const std::string& path);

// The same file layer as shapelib's hooks, for reading any of its files
// (DBFOpenLL for an attribute table, which shapelib also seeks in before
// every record).
SAHooks BufferedReadHooks();

}  // namespace kernmark
