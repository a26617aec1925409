/*
 * Finds a shared library beside the running program, takes a function out of it, and turns shape
 * rows into the form such a function is given. The folder comes from the program's own path, the
 * library is opened there, and its build stamp has to match before the function is handed out. A
 * failure on the way gives null and a reason for the user.
 */
#include "OutputModules.h"

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "geometry/GridScaling.h"

namespace kernmark {

std::string ModuleFolder() {
    std::error_code error;
    // The kernel's link names the real program file, so a start through a symbolic link still
    // leads to that file's folder. On failure the empty result makes LoadModuleSymbol report the
    // module as missing.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    // KERNMARK_MODULE_FOLDER is relative to the program's folder.
    return (program.parent_path() / KERNMARK_MODULE_FOLDER).lexically_normal().string();
}

void* LoadModuleSymbol(const std::string& name, const char* buildSymbol, const char* symbol, std::string& problem) {
    const std::string folder = ModuleFolder();
    const std::string path = folder + "/kernmark-" + name + ".so";
    if (folder.empty() || !std::filesystem::exists(path)) {
        problem = "モジュールがありません: " + path;
        return nullptr;
    }
    // RTLD_LOCAL: what the module brings stays out of the program's own names.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        problem = "モジュールを読み込めません: " + std::string(why ? why : path);
        return nullptr;
    }
    const auto* build = static_cast<const char*>(::dlsym(handle, buildSymbol));
    void* found = ::dlsym(handle, symbol);
    // The stamp is compared before the function is handed out, since both sides share structs
    // whose layout may differ between builds.
    if (!build || !found || std::strcmp(build, KERNMARK_MODULE_BUILD) != 0) {
        problem = "モジュールが本体と合いません: " + path + " (" + (build ? build : "?") + ", 本体 " +
                  KERNMARK_MODULE_BUILD + ")";
        ::dlclose(handle);
        return nullptr;
    }
    return found;
}

std::unique_ptr<OutputModule> OutputModule::Load(const std::string& name, std::string& problem) {
    void* write = LoadModuleSymbol(name, outputs::kBuildSymbol, outputs::kWriteOutputSymbol, problem);
    if (!write) return nullptr;
    return std::unique_ptr<OutputModule>(new OutputModule(reinterpret_cast<outputs::WriteOutputFunction>(write)));
}

outputs::PointRow PointRowOf(const ShapeRow& row, double scaleFactor) {
    // A map point wins over a grid point; a row with neither keeps 0, 0.
    double x = 0.0;
    double y = 0.0;
    if (row.found && row.map) {
        x = row.map->x;
        y = row.map->y;
    } else if (row.found && row.grid) {
        x = UnscaledCoordinate(row.grid->x, scaleFactor);
        y = UnscaledCoordinate(row.grid->y, scaleFactor);
    }
    outputs::PointRow point{row.number, row.found, x, y, row.parts, row.spanWidth.value_or(0), row.clearance};
    point.boxWidth = row.boxWidth;
    point.boxHeight = row.boxHeight;
    return point;
}

}  // namespace kernmark
