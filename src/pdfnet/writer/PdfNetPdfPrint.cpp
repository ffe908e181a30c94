/*
 * Prints a writer's document by turning it into PDF bytes, reading those back with Poppler and
 * painting the rendered pages on the device. Each page is rendered in horizontal bands through one
 * shared output, and every band is painted before the next is rendered. Every failure is logged
 * and ends in a false result with its reason.
 */
#include "PdfNetPdfWriter.h"

#include <shared/DebugLog.h>
#include <textExtraction/PdfEngine.h>

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>
#include <memory>

#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <Stream.h>
#include <splash/SplashBitmap.h>

namespace PdfAugmenter {

namespace {

// The upper limit of the rendering resolution; a device of 1200 dpi gets pages rendered at 600 and
// enlarged twofold.
constexpr double printDpi = 600;
// Pages are rasterised in bands of this many rows, so a page at 600 dpi needs a few megabytes.
constexpr int bandRows = 512;

} // namespace

bool printWithEngine(
    const QSharedPointer<PdfWriterFacade> &writer, QPagedPaintDevice *device, QString *errorMessage)
{
    // Returns false so that each exit can log, report and leave in one statement.
    const auto fail = [errorMessage](const QString &reason) {
        LOG_STANDARD << "printing failed:" << reason;
        if (errorMessage)
            *errorMessage = reason;
        return false;
    };
    // The cast also yields null for a null writer. The bytes come from a method of this writer
    // class, so other writers cannot be printed here.
    auto *engineWriter = dynamic_cast<PdfNetPdfWriter *>(writer.data());
    if (!engineWriter || !device)
        return fail(QStringLiteral("nothing to print"));
    QByteArray bytes;
    try {
        // Marks still pending are merged into the document by this call, so they are printed too.
        bytes = engineWriter->documentBytes();
    } catch (const std::exception &error) {
        return fail(QString::fromStdString(error.what()));
    }

    PdfEngine::initialize();
    // The stream reads bytes, which outlives the document.
    auto document = std::make_unique<PDFDoc>(
        new MemStream(bytes.constData(), 0, bytes.size(), Object(objNull)));
    if (!document->isOk())
        return fail(
            QStringLiteral("the copy could not be read, error %1").arg(document->getErrorCode()));
    const int pageCount = document->getNumPages();
    if (pageCount < 1)
        return fail(QStringLiteral("the copy has no pages"));

    // A device of lower resolution gains nothing from more pixels.
    const double dpi = std::clamp(double(device->logicalDpiX()), 72.0, printDpi);
    SplashColor paper;
    paper[0] = paper[1] = paper[2] = 255;
    // This mode holds four bytes a pixel, which is the layout the QImage below is told to expect;
    // the two must change together.
    SplashOutputDev output(splashModeXBGR8, 4, false, paper);
    output.startDoc(document.get());

    QPainter painter;
    if (!painter.begin(device))
        return fail(QStringLiteral("the printer could not be started"));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area(0, 0, device->width(), device->height());
    for (int page = 1; page <= pageCount; ++page) {
        // Beginning the painter opens the first sheet, so a new one is asked for from the second
        // page on.
        if (page > 1 && !device->newPage()) {
            painter.end();
            return fail(QStringLiteral("the printer refused page %1").arg(page));
        }
        // The crop size is that of the unturned page. A page of 595 by 842 points turned by 90
        // degrees is shown 842 wide and 595 high.
        double width = document->getPageCropWidth(page);
        double height = document->getPageCropHeight(page);
        if (document->getPageRotate(page) % 180 != 0)
            std::swap(width, height);
        // Rounds up and gives at least one pixel, so the divisions below never meet a zero: 612
        // points at 600 dpi are 5100 pixels.
        const auto pixels = [](double points, double resolution) {
            return std::max(1, int(std::ceil(points * resolution / 72)));
        };
        // A page far larger than the paper, as a poster, is rendered at twice the paper's pixels
        // across at most: at 600 dpi a page of 200 inches is 120,000 pixels wide, rendered for
        // minutes to be drawn at a twentieth of that.
        const double fit
            = std::min(area.width() / pixels(width, dpi), area.height() / pixels(height, dpi));
        // With paper 5100 pixels wide, a page of 200 inches has a fit of 5100 / 120000 = 0.0425
        // and is rendered at 51 dpi, 10200 pixels across. At a fit of 0.5 both cases give the same
        // resolution.
        const double pageDpi = fit < 0.5 ? dpi * 2 * fit : dpi;
        const int pixelWidth = pixels(width, pageDpi);
        const int pixelHeight = pixels(height, pageDpi);
        // The smaller ratio keeps the whole page on the paper without distorting it; the space
        // left over is split evenly by the origin.
        const double scale = std::min(area.width() / pixelWidth, area.height() / pixelHeight);
        const QPointF origin(area.x() + (area.width() - pixelWidth * scale) / 2,
            area.y() + (area.height() - pixelHeight * scale) / 2);
        for (int top = 0; top < pixelHeight; top += bandRows) {
            // A page 6600 pixels high takes twelve full bands and a last one of 456 rows.
            const int rows = std::min(bandRows, pixelHeight - top);
            document->displayPageSlice(
                &output, page, pageDpi, pageDpi, 0, false, true, false, 0, top, pixelWidth, rows);
            SplashBitmap *bitmap = output.getBitmap();
            if (!bitmap || bitmap->getWidth() <= 0) {
                painter.end();
                return fail(QStringLiteral("page %1 could not be rendered").arg(page));
            }
            // The image only wraps the bitmap's memory, which belongs to the output, so it has to
            // be painted before the next slice is rendered.
            const QImage band(bitmap->getDataPtr(), bitmap->getWidth(), bitmap->getHeight(),
                bitmap->getRowSize(), QImage::Format_RGB32);
            painter.drawImage(QRectF(origin.x(), origin.y() + top * scale,
                                  bitmap->getWidth() * scale, bitmap->getHeight() * scale),
                band);
        }
    }
    if (!painter.end())
        return fail(QStringLiteral("the printer could not finish the job"));
    return true;
}

} // namespace PdfAugmenter
