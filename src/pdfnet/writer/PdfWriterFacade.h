#pragma once

#include <QColor>
#include <QDateTime>
#include <QFileInfo>
#include <QPointF>
#include <QRectF>
#include <QSharedPointer>
#include <QString>

#include <functional>

namespace PdfAugmenter {

// Draws into the pages of one PDF document held in memory and saves it. Lengths are points;
// drawing coordinates start at the lower-left corner of the page as it is shown (crop box, page
// rotation applied), y growing upwards. Every operation throws PdfWriterError on failure; what
// was drawn before stays drawn.
class PdfWriterFacade
{
public:
    enum StandardFont {
        TimesRoman = 0,
        TimesBold = 1,
        Helvetica = 2,
        HelveticaBold = 3,
        HelveticaBoldOblique = 4,
    };

    enum StandardImage {
        Logo = 0,
    };

    // One sticky-note annotation; x and y in the page's user space.
    struct Note
    {
        int page = 0;
        int x = 0;
        int y = 0;
        QString contents;
        QDateTime creationTime;
        QDateTime modificationTime;
    };

    virtual ~PdfWriterFacade() = default;

    // Drawing goes to this page from now on; page numbers start at 1.
    virtual void selectPage(int page) = 0;
    virtual int getPageCount() = 0;
    // Appends a page of that size and returns its number; the selected page stays.
    virtual int addPageToEnd(double width, double height) = 0;
    // A value outside StandardFont keeps the font; size and grey (0 black, 1 white) always change.
    virtual void selectFont(StandardFont font, double size, double gray) = 0;
    virtual double getFontSize() = 0;
    virtual double getTextWidth(QString text) = 0;
    // (x, y) is the origin of the text's baseline.
    virtual void writeText(double x, double y, QString text) = 0;
    virtual void writeTextToRight(double x, double y, QString text) = 0;
    virtual void writeTextToCenter(double x, double y, double width, QString text) = 0;
    virtual void drawNoteNumberWithBackground(double x, double y, QString text, const QColor &color)
        = 0;
    // Filled, without outline; the colour's alpha is the opacity.
    virtual void drawRectangle(QColor color, const QRectF &rect) = 0;
    // A bar 0.5 points high whose lower edge lies at y.
    virtual void drawHorizontalLine(QColor color, double x1, double y, double x2) = 0;
    // A translucent speech bubble whose top-left corner is (x, y).
    virtual void drawGhostNote(double x, double y, const QColor &color) = 0;
    // (x, y) is the image's lower-left corner.
    virtual void drawImage(StandardImage image, double x, double y, double scale) = 0;
    // (x, y) is the image's lower-right corner.
    virtual void drawImageToRight(StandardImage image, double x, double y, double scale) = 0;
    // On the note's page, whichever page is selected.
    virtual void addNoteAnnotation(const Note &note) = 0;
    // Replaces the file as a whole or leaves it as it was; the PDF the writer was made from is
    // never written, nor a document without pages.
    virtual void saveAs(QFileInfo file) = 0;
    // The same, telling goOn how far the writing has come (percent) and stopping as soon as it
    // answers false: the file is then left as it was and the result is false. A writer that
    // cannot tell asks only before it starts.
    [[nodiscard]] virtual bool saveAs(QFileInfo file, const std::function<bool(int percent)> &goOn);
    // From the selected page's user space into the drawing coordinates.
    virtual QPointF mapUserSpaceToCropBox(const QPointF &point) const = 0;
    // The path of the PDF the writer was made from; empty for a new document.
    virtual QString fileName() const { return {}; }

    // A writer over a new document without pages.
    static QSharedPointer<PdfWriterFacade> getWithNewFile();
    // A writer over a copy of the PDF in file.
    static QSharedPointer<PdfWriterFacade> getFilledWith(QFileInfo file);
};

} // namespace PdfAugmenter
