// kernmark-cli: the conversion run without the window, for scripts.
//
//   kernmark-cli [--no-limits] [--digits N|--digits none] [--place table|label] [--measure ground|plane]
//                [--jobs N] [--progress] [--layer gpkg|geojson|shp]... [--encoding NAME]
//                [--picture png|svg]... [--picture-size N] [--input-layer NAME]
//                [--output-dir DIR] [--group-by FIELD] SOURCE...
//
// A SOURCE of .gpkg, .geojson, .json, .fgb, .gml, .kml or .sqlite is read
// through GDAL by a module of the layer's package; every other path goes to
// shapelib unchanged. --group-by reads the field through a module of the
// layer's package too. With --output-dir, the table and the outputs go to
// DIR under the names they would have beside the source.
//
// Every file is tried in turn, whatever became of the ones before it, as
// gzip and cp do. Exit status, the highest of the files': 0 all tables
// written; 1 a file could not be opened or holds no polygons or polylines
// (its line is on standard output, as from the window); 2 a run stopped with
// an error, or an output beside the table could not be written (message on
// standard error), or an output beside the table was written but is not
// whole (a note says what it lacks). Before any file: 64 bad usage, 69 an
// output's module is not installed, 74 --help or --version could not be
// written.

#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "InterruptCleanup.h"
#include "OutputModules.h"
#include "ProgressLine.h"
#include "conversion/AvailableCores.h"
#include "conversion/CentreTable.h"
#include "conversion/ErrorText.h"
#include "conversion/FileError.h"
#include "conversion/MakeCenterTable.h"
#include "conversion/OutputFolder.h"
#include "conversion/StandardOutput.h"
#include "conversion/TextBox.h"
#include "geometry/RunError.h"
#include "input/GroupModule.h"
#include "input/GroupedSource.h"
#include "input/ShapelibSource.h"
#include "input/SourceModule.h"
#include "outputs/FieldTexts.h"

namespace {

constexpr int kUsageStatus = 64;
constexpr int kModuleMissingStatus = 69;  // EX_UNAVAILABLE
constexpr int kRunStoppedStatus = 2;
constexpr const char* kOutOfMemoryMessage = "メモリが不足しています";

const char* const kUsage =
    "使い方: kernmark-cli [--no-limits] [--digits N|--digits none] [--place table|label|box]\n"
    "                     [--box-aspect W:H | --box-text 列名 [--vertical]]\n"
    "                     [--measure ground|plane] [--jobs N] [--progress]\n"
    "                     [--layer gpkg|geojson|shp]... [--encoding 名前]\n"
    "                     [--picture png|svg]... [--picture-size N] [--input-layer 名前]\n"
    "                     [--output-dir フォルダ] [--group-by フィールド] ファイル...\n"
    "  各シェープファイルの横に、図形ごとの内部点の表 (.csv) を作成します。\n"
    "  .gpkg .geojson .json .fgb .gml .kml .sqlite のファイルは GDAL で読みます\n"
    "  (kernmark-layer パッケージが要ります)。\n"
    "  --digits N     座標の小数点以下桁数 (0〜6、既定 3)\n"
    "  --digits none  桁数を選ばない (X と Y は空欄になります)\n"
    "  --no-limits    上限を外して変換します: 1 図形の点数 (既定 8000)、1 本の走査線の\n"
    "                 交点数 (既定 1000)、スケール後の幅と高さ (既定 32 ビット)。\n"
    "                 詳細な境界線や日付変更線をまたぐ国の世界地図に使います。\n"
    "                 既定の変換が完了するファイルでは、表も通知も同じになります。\n"
    "                 既定は上限を守ります: 保存済みの表と利用者の慣れがそれに\n"
    "                 よっているためです (ウィンドウも上限を守ります)。\n"
    "  --place table  表の点: 走査線で見つけた内部の区間の中点 (既定)\n"
    "  --place label  ラベル位置: 最大の部分に入る最大の円 (内接円) の中心。線は最長の\n"
    "                 部分の長さの半分の点。表に円の半径の列 clearance が加わります。\n"
    "  --place box    文字枠: 最大の部分に入る、ラベルの形の最大の長方形 (軸に平行) の\n"
    "                 中心。表に枠の幅と高さの列 box_w、box_h が加わります。\n"
    "                 線と形のない行には点がありません。\n"
    "  --box-aspect W:H  文字枠の縦横比 (幅:高さ、既定 3:1)\n"
    "  --box-text 列名  文字枠の形を各行の属性表 (.dbf) のこの列の文字から決めます:\n"
    "                 全角 1 字 1 em、半角 1/2 em、改行で行を分け、1 行 1 em\n"
    "                 (kernmark-layer パッケージが要ります)。\n"
    "  --vertical     --box-text の文字を縦書き (列を右から左へ) で組みます。\n"
    "  --measure ground  経緯度のファイル (.prj が地理座標系) のラベル位置と文字枠を地上の\n"
    "                 距離で求め、clearance をメートルで書きます (既定)。投影座標系や\n"
    "                 座標系のないファイルは、ファイルの座標のまま測ります。\n"
    "  --measure plane   経緯度のファイルも座標のまま (度で) 測ります。\n"
    "  --jobs N       ラベル位置を N 個のスレッドで求めます (既定: 使える CPU の数)。\n"
    "                 表も通知も N によらず同じです。\n"
    "  --progress     進み具合を GDAL の形 (0...10...20 ... 100 - done.) で標準エラーに\n"
    "                 書きます。端末では、指定がなくても長い変換の進み具合を表示します。\n"
    "  --layer 形式   内部点を GIS のレイヤーとしても書きます (名前_points.形式):\n"
    "                 gpkg (GeoPackage)、geojson、shp。元の属性と座標系を引き継ぎます。\n"
    "                 何度でも指定でき、形式ごとに書きます。\n"
    "  --encoding 名前  属性表 (.dbf) の文字の符号化方式 (iconv の名前: CP932、\n"
    "                 EUC-JP、CP1252、UTF-8 など)。.cpg やヘッダーより優先します。\n"
    "                 指定がなければ .cpg、ヘッダーの言語ドライバー、文字の順に決めます。\n"
    "  --picture 形式 図形と内部点の絵を描きます (名前_points.形式): png、svg\n"
    "  --picture-size N  絵の長辺のピクセル数 (16〜16384、既定 1600)\n"
    "  --input-layer 名前  GDAL で読むファイルのうち、このレイヤーを変換します\n"
    "                 (レイヤーが複数あるファイルでは必ず指定します)。\n"
    "  --output-dir フォルダ  表、レイヤー、絵を元のファイルの横ではなく、このフォルダに\n"
    "                 同じ名前で書きます (フォルダは既にあるものに限ります)。\n"
    "  --group-by フィールド  フィールドの値が同じ図形をまとめて 1 つの図形とし、その最大の\n"
    "                 部分に 1 つのラベル位置を求めます (--place label とともに指定します)。\n"
    "                 値ごとに 1 行、最初に現れた順です。表の最後の列がその値です (UTF-8)。\n"
    "                 kernmark-layer パッケージが要ります。\n"
    "  --help         この説明を表示します\n"
    "  --version      版を表示します\n";

// An output beside the table, written by a module loaded only when asked for.
struct OutputKind {
    const char* option;
    const char* module;
    std::vector<std::string> formats;
    const char* package;  // what to install when the module is missing
};
const OutputKind kOutputKinds[] = {
    {"--layer", "layer", {"gpkg", "geojson", "shp"}, KERNMARK_LAYER_PACKAGE},
    {"--picture", "picture", {"png", "svg"}, "kernmark"},
};

struct RequestedOutput {
    const OutputKind* kind;
    std::string format;
    std::unique_ptr<kernmark::OutputModule> module;
};

struct Options {
    int digits = 3;
    kernmark::RunLimits limits = kernmark::RunLimits::Fixed;
    kernmark::Placement placement = kernmark::Placement::Table;
    kernmark::Measure measure = kernmark::Measure::Ground;
    bool measureGiven = false;
    std::optional<kernmark::LabelBox> boxAspect;  // --box-aspect
    std::string boxText;                          // --box-text's field, "" when not given
    bool vertical = false;
    int jobs = 0;  // 0: the cores the process may run on
    bool gdalProgress = false;
    std::vector<RequestedOutput> outputs;
    int pictureSize = 1600;
    bool pictureSizeGiven = false;
    std::string encoding;    // --encoding, "" when not given
    std::string inputLayer;  // --input-layer, "" when not given
    std::string outputDir;   // --output-dir, "" beside each source
    std::string groupBy;     // --group-by, "" when not given
    std::vector<std::string> files;
    kernmark::OpenSourceFunction openSource = nullptr;                   // loaded when a file goes to GDAL
    kernmark::IndexGroupsFunction indexGroups = nullptr;                 // loaded for --group-by
    kernmark::outputs::ReadFieldTextsFunction readFieldTexts = nullptr;  // loaded for --box-text
};

bool Requests(const Options& options, const char* option) {
    return std::any_of(options.outputs.begin(), options.outputs.end(),
                       [option](const RequestedOutput& output) { return std::string(output.kind->option) == option; });
}

// Whether iconv can read text of the encoding `name`.
bool IconvKnows(const std::string& name) {
    const iconv_t converter = ::iconv_open("UTF-8", name.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    ::iconv_close(converter);
    return true;
}

class ConsoleUi : public kernmark::RunUserInterface {
public:
    // With `rows`, every row's point is kept there for the outputs.
    ConsoleUi(std::string file, int digits, std::vector<kernmark::outputs::PointRow>* rows,
              kernmark::ProgressLine& progress, kernmark::Placement placement)
        : file_(std::move(file)),
          digits_(digits),
          rows_(rows),
          progress_(progress),
          sizes_(placement == kernmark::Placement::Box ? "box_w, box_h" : "clearance") {}
    void SetSizeUnit(kernmark::SizeUnit unit) override {
        unit_ = std::string("、大きさ (") + sizes_ +
                (unit == kernmark::SizeUnit::GroundMetres ? ") は地上のメートル" : ") はファイルの座標の単位");
    }
    void SetScaleCaption(const std::string& caption) override {
        std::cerr << file_ << ": " << caption << unit_ << '\n';
    }
    void ShowFailureNotice(const std::string& text, int shapeNumber) override {
        progress_.Interrupt();
        std::cerr << file_ << ": 図形 " << shapeNumber << ": " << text << '\n';
    }
    int DigitsSetting() override { return digits_; }
    void RowWritten(const kernmark::ShapeRow& row, double scaleFactor) override {
        if (rows_) rows_->push_back(kernmark::PointRowOf(row, scaleFactor));
    }
    void Progress(int done, int total) override {
        if (done == 0)
            progress_.Start(file_, total);
        else
            progress_.Update(done);
    }

private:
    std::string file_;
    // Said on the caption's line, after the scale: empty where the run gives no sizes.
    std::string unit_;
    int digits_;
    std::vector<kernmark::outputs::PointRow>* rows_;
    kernmark::ProgressLine& progress_;
    const char* sizes_;  // the columns the unit is said of
};

// `value` as a whole number from `low` to `high`, written in plain digits
// (no sign, no more digits than `high` has); none otherwise.
std::optional<int> WholeNumberIn(const std::string& value, int low, int high) {
    if (value.empty() || value.size() > std::to_string(high).size() ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int number = std::stoi(value);
    if (number < low || number > high) return std::nullopt;
    return number;
}

// "W:H" as a label's shape: two positive numbers in plain digits (a point
// allowed), neither side more than 100 times the other; none otherwise.
std::optional<kernmark::LabelBox> AspectOf(const std::string& value) {
    const std::size_t colon = value.find(':');
    if (colon == std::string::npos) return std::nullopt;
    auto number = [](const std::string& text) -> std::optional<double> {
        if (text.empty() || text.size() > 12 || text.front() == '.' || text.back() == '.' ||
            std::count(text.begin(), text.end(), '.') > 1 ||
            !std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
            return std::nullopt;
        double v = 0;
        if (std::from_chars(text.data(), text.data() + text.size(), v).ec != std::errc()) return std::nullopt;
        return v;
    };
    const std::optional<double> w = number(value.substr(0, colon));
    const std::optional<double> h = number(value.substr(colon + 1));
    if (!w || !h || !(*w > 0 && *h > 0) || *w > 100 * *h || *h > 100 * *w) return std::nullopt;
    return kernmark::LabelBox{*w, *h};
}

int UsageError(const std::string& problem) {
    std::cerr << "kernmark-cli: " << problem << "\n" << kUsage;
    return kUsageStatus;
}

// "--name VALUE" or "--name=VALUE" at argv[i]; false when `arg` is neither.
// A missing value is reported through `missing`.
bool OptionValue(const std::string& name, int& i, int argc, char** argv, std::string& value, bool& missing) {
    const std::string arg = argv[i];
    missing = false;
    if (arg == name) {
        if (i + 1 >= argc) {
            missing = true;
            return true;
        }
        value = argv[++i];
        return true;
    }
    if (arg.rfind(name + "=", 0) == 0) {
        value = arg.substr(name.size() + 1);
        return true;
    }
    return false;
}

// The source's features as the groups of --group-by: an error of the file
// (a field not there) is shown and the source dropped. A source that did
// not open, or holds no polygons or lines, is left for the run to refuse.
// The lines shown go into `shown` too, so that an output beside the table
// does not say them again.
std::unique_ptr<kernmark::ShapeSource> Grouped(const std::string& file, const Options& options,
                                               std::unique_ptr<kernmark::ShapeSource> features,
                                               std::vector<std::string>& shown) {
    if (!features || features->Kind() == kernmark::ShapeKind::Other) return features;
    kernmark::GroupIndexing indexing = options.indexGroups(
        {file, kernmark::GoesToGdal(file), options.inputLayer, options.groupBy, options.encoding});
    for (const std::string& note : indexing.notes) {
        std::cerr << file << ": " << note << '\n';
        shown.push_back(note);
    }
    if (indexing.index && indexing.index->FeatureCount() != features->Count())
        indexing.error = "属性表のレコードは " + std::to_string(indexing.index->FeatureCount()) + " 件、図形は " +
                         std::to_string(features->Count()) + " 個です: --group-by の値が図形と合いません";
    if (!indexing.error.empty()) {
        std::cerr << file << ": " << kernmark::MessageForDisplay(indexing.error) << '\n';
        return nullptr;
    }
    return std::make_unique<kernmark::GroupedSource>(std::move(features), std::move(*indexing.index));
}

// Converts one file; its exit status. A source read through GDAL, or
// grouped, stays open in `source`, for the outputs beside its table; the
// notes said of the source go into `shown`, and `sourceLayer` is the layer
// chosen from a source of several, which the outputs' names carry.
int ConvertFile(const std::string& file, const Options& options, std::vector<kernmark::outputs::PointRow>* rows,
                kernmark::UnfinishedFiles* unfinished, kernmark::ProgressLine& progress,
                std::unique_ptr<kernmark::ShapeSource>& source, std::vector<std::string>& shown,
                std::string& sourceLayer) {
    ConsoleUi ui(file, options.digits, rows, progress, options.placement);
    kernmark::RunSettings settings{options.limits, options.placement, options.jobs, unfinished, options.measure};
    const std::string named = kernmark::PlacedIn(file, options.outputDir);
    if (options.boxAspect) settings.boxes = kernmark::BoxShapes(*options.boxAspect);
    // Each feature's text box, by feature: with --group-by, a group takes its first feature's.
    std::vector<std::optional<kernmark::LabelBox>> textBoxes;
    if (options.readFieldTexts) {
        // Read before the run, so that a field that is not there costs no table.
        const kernmark::outputs::FieldTexts read = options.readFieldTexts(file, options.boxText, options.encoding);
        for (const std::string& note : read.notes) std::cerr << file << ": " << note << '\n';
        if (!read.error.empty()) {
            std::cerr << file << ": " << kernmark::MessageForDisplay(read.error) << '\n';
            return kRunStoppedStatus;
        }
        textBoxes.reserve(read.texts.size());
        for (const std::optional<std::string>& text : read.texts)
            textBoxes.push_back(text ? kernmark::TextBox(*text, options.vertical) : std::nullopt);
        settings.boxes = kernmark::BoxShapes(textBoxes);
    }
    try {
        std::unique_ptr<kernmark::ShapeSource> opened;
        std::string table = kernmark::CentreTable::PathFor(named);
        // A shapefile's outputs read it again themselves, as without --output-dir.
        bool outputsReadTheSource = true;
        if (kernmark::GoesToGdal(file)) {
            kernmark::SourceOpening opening = options.openSource(file, options.inputLayer, options.jobs);
            if (!opening.error.empty()) {
                std::cerr << file << ": " << opening.error << '\n';
                return kRunStoppedStatus;
            }
            for (const std::string& note : opening.notes) std::cerr << file << ": " << note << '\n';
            // A table of each layer of a source of several, side by side.
            if (opening.severalLayers) {
                table = kernmark::CentreTable::PathFor(named, options.inputLayer);
                sourceLayer = options.inputLayer;
            }
            opened = std::move(opening.source);
        } else if (!options.groupBy.empty()) {
            opened = kernmark::OpenShapelibSource(file);
        } else if (options.outputDir.empty()) {
            kernmark::MakeCenterTable(file, ui, settings);
            progress.Finish(true);
            return 0;
        } else {
            opened = kernmark::OpenShapelibSource(file);
            outputsReadTheSource = false;
        }
        if (!options.groupBy.empty()) {
            const bool present = opened && opened->Kind() != kernmark::ShapeKind::Other;
            opened = Grouped(file, options, std::move(opened), shown);
            if (present && !opened) return kRunStoppedStatus;
            if (const auto* groups = dynamic_cast<const kernmark::GroupedSource*>(opened.get())) {
                settings.groups = &groups->Index();
                if (!textBoxes.empty()) {
                    std::vector<std::optional<kernmark::LabelBox>> byGroup;
                    for (int g = 0; g < groups->Count(); ++g) {
                        const auto first = static_cast<std::size_t>(groups->FirstFeature(g));
                        byGroup.push_back(first < textBoxes.size() ? textBoxes[first] : std::nullopt);
                    }
                    settings.boxes = kernmark::BoxShapes(std::move(byGroup));
                }
            }
        }
        kernmark::MakeCenterTable(file, opened.get(), table, ui, settings);
        // The layer takes each group's attributes from its first feature.
        if (const auto* groups = dynamic_cast<const kernmark::GroupedSource*>(opened.get()); groups && rows)
            for (kernmark::outputs::PointRow& row : *rows) row.record = groups->FirstFeature(row.number);
        if (outputsReadTheSource) source = std::move(opened);
        progress.Finish(true);
        return 0;
    } catch (const kernmark::FatalInputExit& e) {
        progress.Finish(false);
        return e.status();
    } catch (const kernmark::RunError& e) {
        progress.Finish(false);
        // Where the run stopped at a shape, the user learns which; where the
        // table could not be made, which file that is.
        std::string where = e.ShapeNumber() >= 0 ? "図形 " + std::to_string(e.ShapeNumber()) + ": " : "";
        if (const auto* creation = dynamic_cast<const kernmark::FileCreationError*>(&e))
            where = "表 " + creation->path() + " を作成できません: ";
        std::cerr << file << ": " << where << kernmark::MessageForDisplay(e.what()) << '\n';
    } catch (const std::bad_alloc&) {
        progress.Finish(false);
        std::cerr << file << ": " << kernmark::MessageForDisplay(kOutOfMemoryMessage) << '\n';
    }
    return kRunStoppedStatus;
}

// Writes the outputs beside a table that has just been written; the status.
// A note among `shownNotes` has been said already.
int WriteOutputs(const std::string& file, const Options& options, std::vector<kernmark::outputs::PointRow> rows,
                 kernmark::UnfinishedFiles* unfinished, kernmark::ShapeSource* source,
                 std::vector<std::string> shownNotes, const std::string& sourceLayer) {
    kernmark::outputs::OutputRequest request;
    request.source = source;
    request.sourceLayer = sourceLayer;
    request.unfinished = unfinished;
    request.shapePath = file;
    request.outputFolder = options.outputDir;
    request.pictureSize = options.pictureSize;
    request.rows = std::move(rows);
    request.encoding = options.encoding;
    request.placement = options.placement;
    request.measure = options.measure;
    if (const auto* groups = dynamic_cast<const kernmark::GroupedSource*>(source))
        request.groupedFeatures = groups->Index().FeatureCount();
    int status = 0;
    // Two formats of one layer say the same of the source once.
    auto show = [&](const std::string& note) {
        if (std::find(shownNotes.begin(), shownNotes.end(), note) != shownNotes.end()) return;
        shownNotes.push_back(note);
        std::cerr << file << ": " << note << '\n';
    };
    request.noteNow = show;
    for (const RequestedOutput& output : options.outputs) {
        request.format = output.format;
        kernmark::outputs::OutputResult result;
        try {
            result = output.module->Write(request);
        } catch (const std::bad_alloc&) {
            result.error = kOutOfMemoryMessage;
        }
        for (const std::string& note : result.notes) show(note);
        if (result.incomplete) status = kRunStoppedStatus;
        if (!result.error.empty()) {
            std::cerr << file << ": " << kernmark::MessageForDisplay(result.error) << '\n';
            status = kRunStoppedStatus;
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    kernmark::PrepareProcessStreams();

    Options options;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        bool missing = false;
        if (optionsEnded || arg.empty() || arg[0] != '-') {
            options.files.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            return kernmark::PrintInformation("kernmark-cli", kUsage);
        } else if (arg == "--version") {
            return kernmark::PrintInformation("kernmark-cli", "kernmark-cli " KERNMARK_VERSION "\n");
        } else if (arg == "--no-limits") {
            options.limits = kernmark::RunLimits::Lifted;
        } else if (OptionValue("--digits", i, argc, argv, value, missing)) {
            if (missing) return UsageError("--digits に値がありません");
            if (value == "none")
                options.digits = -1;
            else if (value.size() == 1 && value[0] >= '0' && value[0] <= '6')
                options.digits = value[0] - '0';
            else
                return UsageError("--digits は 0〜6 または none です: " + value);
        } else if (OptionValue("--place", i, argc, argv, value, missing)) {
            if (missing) return UsageError("--place に値がありません");
            if (value == "table")
                options.placement = kernmark::Placement::Table;
            else if (value == "label")
                options.placement = kernmark::Placement::Label;
            else if (value == "box")
                options.placement = kernmark::Placement::Box;
            else
                return UsageError("--place は table、label または box です: " + value);
        } else if (OptionValue("--measure", i, argc, argv, value, missing)) {
            if (missing) return UsageError("--measure に値がありません");
            if (value == "ground")
                options.measure = kernmark::Measure::Ground;
            else if (value == "plane")
                options.measure = kernmark::Measure::Plane;
            else
                return UsageError("--measure は ground または plane です: " + value);
            options.measureGiven = true;
        } else if (OptionValue("--box-aspect", i, argc, argv, value, missing)) {
            if (missing) return UsageError("--box-aspect に値がありません");
            options.boxAspect = AspectOf(value);
            if (!options.boxAspect) return UsageError("--box-aspect は 幅:高さ (正の数、3:1 など) です: " + value);
        } else if (OptionValue("--box-text", i, argc, argv, value, missing)) {
            if (missing || value.empty()) return UsageError("--box-text に値がありません");
            options.boxText = value;
        } else if (arg == "--vertical") {
            options.vertical = true;
        } else if (arg == "--progress") {
            options.gdalProgress = true;
        } else if (OptionValue("--jobs", i, argc, argv, value, missing)) {
            if (missing) return UsageError("--jobs に値がありません");
            const std::optional<int> jobs = WholeNumberIn(value, 1, 1024);
            if (!jobs) return UsageError("--jobs は 1〜1024 です: " + value);
            options.jobs = *jobs;
        } else if (OptionValue("--picture-size", i, argc, argv, value, missing)) {
            if (missing) return UsageError("--picture-size に値がありません");
            const std::optional<int> size = WholeNumberIn(value, 16, 16384);
            if (!size) return UsageError("--picture-size は 16〜16384 です: " + value);
            options.pictureSize = *size;
            options.pictureSizeGiven = true;
        } else if (OptionValue("--input-layer", i, argc, argv, value, missing)) {
            if (missing || value.empty()) return UsageError("--input-layer に値がありません");
            options.inputLayer = value;
        } else if (OptionValue("--output-dir", i, argc, argv, value, missing)) {
            if (missing || value.empty()) return UsageError("--output-dir に値がありません");
            // Made here it would be a folder nobody asked for under a mistyped name.
            struct stat status {};
            if (::stat(value.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
                return UsageError("--output-dir のフォルダがありません: " + value);
            options.outputDir = value;
        } else if (OptionValue("--group-by", i, argc, argv, value, missing)) {
            if (missing || value.empty()) return UsageError("--group-by に値がありません");
            options.groupBy = value;
        } else if (OptionValue("--encoding", i, argc, argv, value, missing)) {
            if (missing || value.empty()) return UsageError("--encoding に値がありません");
            if (!IconvKnows(value)) return UsageError("--encoding の符号化方式が分かりません: " + value);
            options.encoding = value;
        } else {
            const OutputKind* kind = nullptr;
            for (const OutputKind& k : kOutputKinds) {
                if (OptionValue(k.option, i, argc, argv, value, missing)) {
                    kind = &k;
                    break;
                }
            }
            if (!kind) return UsageError("不明なオプションです: " + arg);
            const std::string option = kind->option;
            if (missing) return UsageError(option + " に値がありません");
            if (std::find(kind->formats.begin(), kind->formats.end(), value) == kind->formats.end()) {
                std::string formats;
                for (const std::string& f : kind->formats) formats += (formats.empty() ? "" : ", ") + f;
                return UsageError(option + " は " + formats + " のどれかです: " + value);
            }
            // Each format once, in the order first given.
            auto same = [kind, &value](const RequestedOutput& o) { return o.kind == kind && o.format == value; };
            if (std::none_of(options.outputs.begin(), options.outputs.end(), same))
                options.outputs.push_back({kind, value, nullptr});
        }
    }
    if (options.files.empty()) return UsageError("ファイル名がありません");
    // An option that would change nothing is a mistake to point out, not to pass over.
    if (options.pictureSizeGiven && !Requests(options, "--picture"))
        return UsageError("--picture-size は --picture とともに指定します");
    // The table placement gives no sizes and measures nothing.
    if (options.measureGiven && options.placement == kernmark::Placement::Table)
        return UsageError("--measure は --place label か --place box とともに指定します");
    if (!options.encoding.empty() && !Requests(options, "--layer") && options.groupBy.empty() &&
        options.boxText.empty())
        return UsageError("--encoding は --layer、--group-by または --box-text とともに指定します");
    // The table placement's rows follow one from another shape by shape;
    // every other placement labels a group as it labels a shape.
    if (!options.groupBy.empty() && options.placement == kernmark::Placement::Table)
        return UsageError("--group-by は --place label か --place box とともに指定します");
    if ((options.boxAspect || !options.boxText.empty()) && options.placement != kernmark::Placement::Box)
        return UsageError("--box-aspect と --box-text は --place box とともに指定します");
    if (options.boxAspect && !options.boxText.empty())
        return UsageError("--box-aspect と --box-text はどちらか一方を指定します");
    if (options.vertical && options.boxText.empty()) return UsageError("--vertical は --box-text とともに指定します");

    const bool gdalSources = std::any_of(options.files.begin(), options.files.end(),
                                         [](const std::string& f) { return kernmark::GoesToGdal(f); });
    if (!options.inputLayer.empty() && !gdalSources)
        return UsageError("--input-layer は GDAL で読むファイル (.gpkg など) とともに指定します");
    // A source read through GDAL hands its text over as UTF-8: only a
    // shapefile's .dbf has an encoding to choose.
    if (!options.encoding.empty() && std::all_of(options.files.begin(), options.files.end(), kernmark::GoesToGdal))
        return UsageError("--encoding はシェープファイルの属性表 (.dbf) にだけ使えます");
    // The box's text is read from a shapefile's .dbf.
    if (gdalSources && !options.boxText.empty()) return UsageError("--box-text はシェープファイルにだけ使えます");

    if (options.jobs == 0) options.jobs = kernmark::AvailableCores();
    // A signal removes what the run has on disk before it is whole (the
    // table's temporary file, an output's staging files) before it ends the
    // program.
    kernmark::InterruptCleanup cleanup;
    kernmark::ProgressLine progress(options.gdalProgress           ? kernmark::ProgressLine::Form::Gdal
                                    : ::isatty(STDERR_FILENO) == 1 ? kernmark::ProgressLine::Form::Terminal
                                                                   : kernmark::ProgressLine::Form::None,
                                    std::cerr);
    // Every module is loaded before the first file, so a missing one costs
    // no run; one that is not asked for is never loaded.
    for (RequestedOutput& output : options.outputs) {
        std::string problem;
        output.module = kernmark::OutputModule::Load(output.kind->module, problem);
        if (!output.module) {
            std::cerr << "kernmark-cli: " << output.kind->option << " には " << output.kind->package
                      << " パッケージが要ります (" << problem << ")\n";
            return kModuleMissingStatus;
        }
    }

    if (!options.boxText.empty()) {
        std::string problem;
        options.readFieldTexts = reinterpret_cast<kernmark::outputs::ReadFieldTextsFunction>(kernmark::LoadModuleSymbol(
            "layer", kernmark::outputs::kBuildSymbol, kernmark::outputs::kReadFieldTextsSymbol, problem));
        if (!options.readFieldTexts) {
            std::cerr << "kernmark-cli: --box-text には " << KERNMARK_LAYER_PACKAGE << " パッケージが要ります ("
                      << problem << ")\n";
            return kModuleMissingStatus;
        }
    }
    if (gdalSources) {
        std::string problem;
        options.openSource = reinterpret_cast<kernmark::OpenSourceFunction>(kernmark::LoadModuleSymbol(
            "gdal-source", kernmark::kSourceBuildSymbol, kernmark::kOpenSourceSymbol, problem));
        if (!options.openSource) {
            std::cerr << "kernmark-cli: シェープファイル以外を読むには " << KERNMARK_LAYER_PACKAGE
                      << " パッケージが要ります (" << problem << ")\n";
            return kModuleMissingStatus;
        }
    }

    if (!options.groupBy.empty()) {
        std::string problem;
        options.indexGroups = reinterpret_cast<kernmark::IndexGroupsFunction>(
            kernmark::LoadModuleSymbol("group", kernmark::kGroupBuildSymbol, kernmark::kIndexGroupsSymbol, problem));
        if (!options.indexGroups) {
            std::cerr << "kernmark-cli: --group-by には " << KERNMARK_LAYER_PACKAGE << " パッケージが要ります ("
                      << problem << ")\n";
            return kModuleMissingStatus;
        }
    }

    int status = 0;
    for (const std::string& file : options.files) {
        std::vector<kernmark::outputs::PointRow> rows;
        std::unique_ptr<kernmark::ShapeSource> source;
        std::vector<std::string> shown;
        std::string sourceLayer;
        int fileStatus = ConvertFile(file, options, options.outputs.empty() ? nullptr : &rows, &cleanup, progress,
                                     source, shown, sourceLayer);
        if (fileStatus == 0 && !options.outputs.empty())
            fileStatus =
                WriteOutputs(file, options, std::move(rows), &cleanup, source.get(), std::move(shown), sourceLayer);
        status = std::max(status, fileStatus);
    }
    return status;
}
