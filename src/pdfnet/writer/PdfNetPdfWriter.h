#pragma once

#include "PdfWriterFacade.h"

#include <QByteArray>
#include <QDir>
#include <QObject>

#include <memory>

class QPagedPaintDevice;

namespace PdfAugmenter {

class PdfNetPdfWriterPrivate;

// The writer of annotated copies. The document stays in memory until saveAs; drawings are kept
// per page and laid over the pages when the document is written. The file it was made from is
// read, never written. One thread at a time.
class PdfNetPdfWriter final : public QObject, public PdfWriterFacade
{
    Q_OBJECT
public:
    // A new document without pages. imageDirectory holds "QuilleryLogo.png"; throws without it.
    explicit PdfNetPdfWriter(const QDir &imageDirectory);
    // A copy of the PDF in file; throws when it cannot be read.
    PdfNetPdfWriter(const QDir &imageDirectory, const QFileInfo &file);
    ~PdfNetPdfWriter() override;

    void selectPage(int page) override;
    int getPageCount() override;
    int addPageToEnd(double width, double height) override;
    void selectFont(StandardFont font, double size, double gray) override;
    double getFontSize() override;
    double getTextWidth(QString text) override;
    void writeText(double x, double y, QString text) override;
    void writeTextToRight(double x, double y, QString text) override;
    void writeTextToCenter(double x, double y, double width, QString text) override;
    void drawNoteNumberWithBackground(
        double x, double y, QString text, const QColor &color) override;
    void drawRectangle(QColor color, const QRectF &rect) override;
    void drawHorizontalLine(QColor color, double x1, double y, double x2) override;
    void drawGhostNote(double x, double y, const QColor &color) override;
    void drawImage(StandardImage image, double x, double y, double scale) override;
    void drawImageToRight(StandardImage image, double x, double y, double scale) override;
    void addNoteAnnotation(const Note &note) override;
    void saveAs(QFileInfo file) override;
    [[nodiscard]] bool saveAs(
        QFileInfo file, const std::function<bool(int percent)> &goOn) override;
    QPointF mapUserSpaceToCropBox(const QPointF &point) const override;

    // The number badge: text on a rounded rectangle with a shadow; (x, y) is the text's origin.
    virtual void writeTextWithVectorBackground(
        double x, double y, QString text, const QColor &color);

    // Filled with color, outlined in grey, over a grey shadow moved by shadowOffset to the right
    // and down; (x, top) is the top-left corner.
    void drawRoundedRect(double x, double top, double width, double height, double radius,
        double shadowOffset, const QColor &color);
    // The speech bubble, size points wide and 0.6 size high; (x, y) is its top-left corner.
    void drawVectorNote(double x, double y, double size, const QColor &color);

    // The whole document as it would be saved, drawings included; empty when goOn (as for
    // saveAs) asked to stop.
    QByteArray documentBytes(const std::function<bool(int percent)> &goOn = {});
    // The path the document was read from; empty for a new document.
    QString fileName() const override;
    // Lays the pending drawings over their pages; false when nothing was pending.
    bool closeWriterIfNecessary();

private:
    std::unique_ptr<PdfNetPdfWriterPrivate> d;
};

// Prints what writer holds, a PdfNetPdfWriter, as PdfAugmenter::print describes.
bool printWithEngine(const QSharedPointer<PdfWriterFacade> &writer, QPagedPaintDevice *device,
    QString *errorMessage);

} // namespace PdfAugmenter
