#include "SourceRun.h"

#include "cli/OutputModules.h"
#include "conversion/CentreTable.h"
#include "conversion/StandardOutput.h"
#include "geometry/RunError.h"
#include "input/SourceModule.h"

namespace kernmark::ui {

void ConvertFile(const std::string& path, RunUserInterface& ui, const RunSettings& settings) {
    if (!GoesToGdal(path)) {
        MakeCenterTable(path, ui, settings);
        return;
    }
    std::string problem;
    const auto open = reinterpret_cast<OpenSourceFunction>(
        LoadModuleSymbol("gdal-source", kSourceBuildSymbol, kOpenSourceSymbol, problem));
    if (!open) {
        const std::string line = "..cannot open " + path;
        WriteStandardOutputLine(line);
        throw FatalInputExit(1,
                             line + "\nシェープファイル以外を読むには " KERNMARK_LAYER_PACKAGE " パッケージが要ります");
    }
    const SourceOpening opening = open(path, "", settings.jobs);
    if (opening.layerNeeded) {
        std::string names;
        for (const std::string& name : opening.layers) names += (names.empty() ? "" : ", ") + name;
        // A desktop GIS asks which layer; a guess would write the table of a
        // layer the user did not mean under the file's own name.
        throw RunError("レイヤーが複数あります (" + names +
                       ")。ウィンドウでは変換できません。kernmark-cli --input-layer で選んでください");
    }
    if (!opening.error.empty()) throw RunError(opening.error);
    MakeCenterTable(path, opening.source.get(), CentreTable::PathFor(path), ui, settings);
}

}  // namespace kernmark::ui
