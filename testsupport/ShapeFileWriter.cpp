/*
 * Turns lists of test shapes into a .shp/.shx pair through shapelib, then lets the patch functions
 * overwrite header fields of both files in place. Patching has to follow WriteShapeFile, because
 * writing the same base again creates both files afresh. The remaining helpers read, write and
 * look up whole files, in binary mode so that bytes pass unchanged.
 */
#include "ShapeFileWriter.h"

#include <shapefil.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kernmark::testing {

void WriteShapeFile(const std::string& base, int shapeType, const std::vector<TestShape>& shapes) {
    SHPHandle h = SHPCreate(base.c_str(), shapeType);
    if (!h) throw std::runtime_error("SHPCreate failed for " + base);
    for (const TestShape& shape : shapes) {
        std::vector<int> starts;
        std::vector<double> x, y, z, m;
        for (const Ring& ring : shape) {
            // A part starts at the number of vertices gathered so far: rings of 5 and 4 vertices
            // give starts 0 and 5.
            starts.push_back(static_cast<int>(x.size()));
            for (const Vertex& v : ring) {
                x.push_back(v.x);
                y.push_back(v.y);
                z.push_back(v.z);
                m.push_back(v.m);
            }
        }
        const int type = shape.empty() ? SHPT_NULL : shapeType;
        // Without part types shapelib takes each part as a plain ring.
        SHPObject* obj = SHPCreateObject(type, -1, static_cast<int>(starts.size()), starts.data(), nullptr,
                                         static_cast<int>(x.size()), x.data(), y.data(), z.data(), m.data());
        // Shape number -1 appends a new record.
        SHPWriteObject(h, -1, obj);
        SHPDestroyObject(obj);
    }
    // Closing writes the final header, so a patch made before this would be lost.
    SHPClose(h);
}

namespace {

void PatchBytes(const std::string& path, long offset, const void* bytes, std::size_t size) {
    // Opening for both reading and writing keeps the existing contents and fails when the file is
    // missing.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!f) throw std::runtime_error("cannot patch " + path);
    f.seekp(offset);
    f.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

}  // namespace

void PatchHeaderBounds(const std::string& base, const HeaderBounds& b) {
    const double values[8] = {b.xMin, b.yMin, b.xMax, b.yMax, b.zMin, b.zMax, b.mMin, b.mMax};
    // Eight doubles fill bytes 36 to 99, the end of the 100-byte header.
    for (const char* ext : {".shp", ".shx"}) PatchBytes(base + ext, 36, values, sizeof values);
}

void PatchShapeType(const std::string& base, int shapeType) {
    const std::int32_t type = shapeType;  // little-endian on the platforms we build for
    // Only the header's type changes; the records keep the type they were written with.
    for (const char* ext : {".shp", ".shx"}) PatchBytes(base + ext, 32, &type, sizeof type);
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream failed, so this covers both steps.
    if (!f) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace kernmark::testing
