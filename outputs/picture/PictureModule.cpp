// kernmark-picture: draws a shapefile and its inside points beside the
// table, as NAME_points.png or NAME_points.svg, for a look at where the
// points sit and which shapes have none.

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgGenerator>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "FewColours.h"
#include "ImageShapes.h"
#include "PictureFrame.h"
#include "PictureStyle.h"
#include "ReplacingFile.h"
#include "ShapeDrawing.h"
#include "conversion/FileError.h"
#include "input/ShapelibSource.h"
#include "outputs/OutputFileError.h"
#include "outputs/OutputModule.h"
#include "outputs/PointsPath.h"

namespace kernmark::picture {

namespace {

// What one picture is made of.
struct Picture {
    std::string shapePath;
    ShapeSource& shapes;
    // Whether a second reader of the shapes can be opened, to draw a large
    // file in two halves at once.
    bool secondReader;
    PictureFrame frame;
    PictureStyle style;
    const std::vector<outputs::PointRow>& rows;
    UnfinishedFiles* unfinished;
    bool clearanceInMetres;
};

// Worded as for a layer: the output's file name, then the reason.
std::string CannotWrite(const std::string& path, const std::string& why) {
    return "絵 " + std::filesystem::path(path).filename().string() + " を書き込めません: " + why;
}

// The file's failure in the table's words, or `otherwise` when no system
// call failed (the encoder itself gave up).
std::string WriteProblem(const std::string& path, const ReplacingFile& file, const std::string& otherwise) {
    return CannotWrite(path, file.failure() != 0 ? outputs::OutputFileErrorMessage(file.failure()) : otherwise);
}

std::string WritePng(const std::string& path, const Picture& picture) {
    QImage image(picture.frame.width(), picture.frame.height(), QImage::Format_RGB32);
    if (image.isNull()) return CannotWrite(path, "メモリが不足しています");
    image.fill(kBackgroundColour);
    std::string problem = DrawShapesOnImage(
        image, picture.shapePath, picture.shapes, picture.frame, picture.style,
        picture.secondReader ? kTwoHalvesBytes : std::numeric_limits<std::uintmax_t>::max());
    if (!problem.empty()) return problem;
    {
        QPainter painter(&image);
        problem = DrawMarks(painter, picture.shapes, picture.frame, picture.style, picture.rows,
                            picture.clearanceInMetres);
    }
    if (!problem.empty()) return problem;

    const QImage stored = WithPaletteWhenFewColours(image);
    // Encoded in memory, then written: libpng would print its own line on a
    // failed write ("libpng error: Write Error"), and the failure is ours
    // to word, with the file's errno.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    QImageWriter writer(&buffer, "png");
    // Quality 80 is zlib's level 1: files as small as the default level's
    // for pictures like these, in about half the time.
    writer.setQuality(80);
    if (!writer.write(stored)) return CannotWrite(path, "PNG に符号化できません");
    ReplacingFile file(path, picture.unfinished);
    if (!file.Create()) return WriteProblem(path, file, "");
    if (file.write(encoded) != encoded.size()) return WriteProblem(path, file, "");
    if (!file.Commit()) return WriteProblem(path, file, "");
    return "";
}

std::string WriteSvg(const std::string& path, const Picture& picture) {
    ReplacingFile file(path, picture.unfinished);
    if (!file.Create()) return WriteProblem(path, file, "");
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(QSize(picture.frame.width(), picture.frame.height()));
    svg.setViewBox(QRect(0, 0, picture.frame.width(), picture.frame.height()));
    const std::size_t slash = picture.shapePath.rfind('/');
    svg.setTitle(QString::fromStdString(picture.shapePath.substr(slash == std::string::npos ? 0 : slash + 1)));
    svg.setDescription("kernmark-cli --picture svg");
    // At the CSS pixel's 96 dpi the picture's pixels are a viewer's.
    svg.setResolution(96);
    std::string problem;
    {
        QPainter painter(&svg);
        if (!painter.isActive()) return WriteProblem(path, file, "SVG を始められません");
        painter.setRenderHint(QPainter::Antialiasing);
        problem = DrawShapes(painter, picture.shapes, 0, picture.shapes.Count(), picture.frame, picture.style);
        if (problem.empty())
            problem = DrawMarks(painter, picture.shapes, picture.frame, picture.style, picture.rows,
                                picture.clearanceInMetres);
    }
    if (!problem.empty()) return problem;
    if (!file.Commit()) return WriteProblem(path, file, "");
    return "";
}

outputs::OutputResult WritePicture(const outputs::OutputRequest& request) {
    outputs::OutputResult result;
    // A source read through GDAL comes open from the run; a shapefile is
    // opened again here.
    std::unique_ptr<ShapeSource> opened;
    if (!request.source) opened = OpenShapelibSource(request.shapePath);
    ShapeSource* const shapes = request.source ? request.source : opened.get();
    if (!shapes) {
        result.error = "絵のためにシェープファイルを開けません: " + request.shapePath;
        return result;
    }
    const SourceBounds extent = shapes->Bounds();
    const MapBounds bounds{extent.minX, extent.minY, extent.maxX, extent.maxY};
    if (!std::isfinite(bounds.xMin) || !std::isfinite(bounds.yMin) || !std::isfinite(bounds.xMax) ||
        !std::isfinite(bounds.yMax)) {
        result.error = "ヘッダーの範囲が数値ではないため、絵を描けません";
        return result;
    }
    // Shortened in x where the source is longitude and latitude, by the rule
    // the label search's ground measure follows.
    const bool longitudeLatitude = shapes->Geographic();
    const Picture picture{request.shapePath,
                          *shapes,
                          request.source == nullptr,
                          PictureFrame(bounds, longitudeLatitude, request.pictureSize),
                          PictureStyle::ForLongSide(request.pictureSize),
                          request.rows,
                          request.unfinished,
                          MeasuresOnGround(request.measure, longitudeLatitude)};

    const std::string path =
        outputs::PointsBase(request.shapePath, request.outputFolder, request.sourceLayer) + "." + request.format;
    if (request.format == "png")
        result.error = WritePng(path, picture);
    else if (request.format == "svg")
        result.error = WriteSvg(path, picture);
    else
        result.error = "絵の形式が不明です: " + request.format;
    return result;
}

}  // namespace

}  // namespace kernmark::picture

KERNMARK_OUTPUT_MODULE(kernmark::picture::WritePicture)
