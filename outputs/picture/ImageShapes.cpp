#include "ImageShapes.h"

#include <QPainter>

#include <filesystem>
#include <new>
#include <system_error>
#include <thread>

#include "ShapeDrawing.h"
#include "conversion/UnfinishedFiles.h"
#include "input/ShapelibSource.h"

namespace kernmark::picture {

namespace {

std::string DrawRange(QImage& image, ShapeSource& source, int first, int last, const PictureFrame& frame,
                      const PictureStyle& style) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    return DrawShapes(painter, source, first, last, frame, style);
}

}  // namespace

std::string DrawShapesOnImage(QImage& image, const std::string& shapePath, ShapeSource& source,
                              const PictureFrame& frame, const PictureStyle& style, std::uintmax_t twoHalvesBytes) {
    const int count = source.Count();
    std::error_code error;
    const bool large = std::filesystem::file_size(shapePath, error) >= twoHalvesBytes && !error;
    if (!large || count < 2 || std::thread::hardware_concurrency() < 2)
        return DrawRange(image, source, 0, count, frame, style);

    // The second half goes on a transparent layer of its own, through a
    // source of its own (a source is read by one caller at a time), and is
    // then laid over the first: painting over is
    // associative, so this is what drawing one half after the other gives.
    const int half = count / 2;
    QImage layer(image.size(), QImage::Format_ARGB32_Premultiplied);
    const std::unique_ptr<ShapeSource> secondFile = OpenShapelibSource(shapePath);
    if (layer.isNull() || !secondFile) return DrawRange(image, source, 0, count, frame, style);
    layer.fill(Qt::transparent);

    std::string secondProblem;
    std::string firstProblem;
    {
        std::jthread second;
        try {
            // The drawing thread takes no signal: kernmark-cli's handler,
            // which removes what a picture leaves unfinished, runs in the
            // thread that writes the picture, as in a program of one thread.
            const SignalsHeldOff inheritedByTheThread;
            second = std::jthread([&] {
                try {
                    secondProblem = DrawRange(layer, *secondFile, half, count, frame, style);
                } catch (const std::bad_alloc&) {
                    secondProblem = "メモリが不足しています";
                }
            });
        } catch (const std::system_error&) {
            return DrawRange(image, source, 0, count, frame, style);  // no thread to be had
        }
        firstProblem = DrawRange(image, source, 0, half, frame, style);
    }  // the second half is done here, even when the first threw
    if (!firstProblem.empty()) return firstProblem;
    if (!secondProblem.empty()) return secondProblem;
    QPainter painter(&image);
    painter.drawImage(0, 0, layer);
    return "";
}

}  // namespace kernmark::picture
