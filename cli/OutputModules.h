#pragma once
// Loads the modules that write outputs beside the table (--layer,
// --picture). A module is found only in the program's own module folder,
// at the same place relative to the program in the build tree and when
// installed (bin/../lib/.../kernmark); the folder comes from the program's
// own file, never from the environment or the working folder, so nothing
// outside the installation chooses the code that runs.

#include <memory>
#include <string>

#include "conversion/RunUserInterface.h"
#include "outputs/OutputModule.h"

namespace kernmark {

class OutputModule {
public:
    // Loads kernmark-<name>.so (name "layer", "picture"); null when it cannot
    // be loaded, with the reason in `problem`.
    static std::unique_ptr<OutputModule> Load(const std::string& name, std::string& problem);

    outputs::OutputResult Write(const outputs::OutputRequest& request) const { return write_(request); }

private:
    explicit OutputModule(outputs::WriteOutputFunction write) : write_(write) {}

    // The library stays loaded until the process ends: the libraries it
    // brings (GDAL, Qt) register handlers that run at exit.
    outputs::WriteOutputFunction write_;
};

// Loads kernmark-<name>.so and finds `symbol` in it, once its build stamp
// (`buildSymbol`) is the program's; null when either fails, with the reason
// in `problem`. The library stays loaded until the process ends.
void* LoadModuleSymbol(const std::string& name, const char* buildSymbol, const char* symbol, std::string& problem);

// The absolute folder the program looks in for its modules.
std::string ModuleFolder();

// A row as a module gets it: the point in map units, the double the
// table's X and Y are the text of (the grid point over the scale factor, or
// a line's middle as it is); 0, 0 for a shape without a point.
outputs::PointRow PointRowOf(const ShapeRow& row, double scaleFactor);

}  // namespace kernmark
