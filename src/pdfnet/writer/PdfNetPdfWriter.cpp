/*
 * Writes marks and pages into a PDF, with qpdf handling the document and Qt the drawing. Drawing
 * calls don't touch the document: they store closures under the selected page, with font and
 * colour as they are at the call. A flush runs the closures into an overlay PDF in memory and lays
 * its pages over the originals. Added pages and note annotations go into the document at once. A
 * page must be selected before drawing or mapping; asking for the bytes or saving flushes by
 * itself.
 */
#include "PdfNetPdfWriter.h"

#include "PdfWriterError.h"

#include <pdfnet/PdfnetQtTools.h>

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QMap>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>

#include <cmath>
#include <functional>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

using namespace Qt::StringLiterals;

namespace PdfAugmenter {

namespace {

// Drawings are made at this resolution: text is measured on the same device it is drawn on, so
// the widths are those of the embedded fonts, not of hinted screen fonts.
constexpr int deviceDpi = 1200;
// A point is 1200 / 72, about 16.67, device units.
constexpr double pointsToDevice = deviceDpi / 72.0;
// In points at scale 1; the logo's width follows from its proportions.
constexpr double logoHeight = 16;

// The face that stands for each standard font. The URW fonts are metric-compatible with the
// standard PDF faces; characters they lack come from the system's fallback fonts, and every
// font used is embedded, so no character is lost.
QFont fontFor(PdfWriterFacade::StandardFont font)
{
    // Any value other than the two Times faces gets the sans-serif family.
    const bool times = font == PdfWriterFacade::TimesRoman || font == PdfWriterFacade::TimesBold;
    QFont result(times ? u"Nimbus Roman"_s : u"Nimbus Sans"_s);
    // Tried in order, so a system without the first family still gets a face of the same kind,
    // though its widths may differ.
    result.setFamilies({ times ? u"Nimbus Roman"_s : u"Nimbus Sans"_s,
        times ? u"Times"_s : u"Helvetica"_s, times ? u"serif"_s : u"sans-serif"_s });
    result.setStyleHint(times ? QFont::Serif : QFont::SansSerif);
    result.setBold(font == PdfWriterFacade::TimesBold || font == PdfWriterFacade::HelveticaBold
        || font == PdfWriterFacade::HelveticaBoldOblique);
    result.setItalic(font == PdfWriterFacade::HelveticaBoldOblique);
    return result;
}

// PDF numbers have no exponent form, hence the fixed notation: 612 becomes 612.00000. Tiny values
// are set to zero first, so -1e-12 gives 0.00000 and not -0.00000.
std::string pdfNumber(double value)
{
    if (std::abs(value) < 1e-9)
        value = 0;
    return QByteArray::number(value, 'f', 5).toStdString();
}

// A time without a value leaves the entry empty rather than naming the year 0.
std::string pdfDate(const QDateTime &time)
{
    if (!time.isValid())
        return std::string();
    return PdfnetQtTools::pdfDate(time).toStdString();
}

// A page as it is shown: its crop box turned by its rotation. toUser maps the drawing
// coordinates (lower-left corner of the shown page at 0, 0) into the page's user space.
struct ShownPage
{
    // In points, with the sides already exchanged for a page turned by 90 or 270 degrees.
    double width = 0;
    double height = 0;
    QTransform toUser;
};

using Drawing = std::function<void(QPainter &, const QTransform &)>;

} // namespace

// The state behind one writer. Marks wait in drawings until flush moves them into pdf; font, size
// and grey apply to the text calls that follow them.
class PdfNetPdfWriterPrivate
{
public:
    QPDF pdf;
    QString fileName;
    // A copy of the document's page list, page n at index n - 1. It has to be read again whenever
    // a page is added.
    std::vector<QPDFPageObjectHelper> pages;
    // Pending marks by page number, counted from 1. Within a page they are painted in the order
    // they were added, so later ones cover earlier ones.
    QMap<int, std::vector<Drawing>> drawings;
    // Sources of the drawn pages: copied objects are read from them only when the document is
    // written.
    std::vector<std::unique_ptr<QPDF>> overlays;
    // qpdf reads from these buffers without copying them. Growing the vector moves the QByteArray
    // objects but not the data they point to, so the addresses stay valid.
    std::vector<QByteArray> overlayBytes;
    // No page yet: drawing or mapping before selectPage throws.
    int selectedPage = -1;
    QFont font = fontFor(PdfWriterFacade::TimesRoman);
    double fontSize = 10;
    double textGray = 0;
    QImage logo;
    double logoWidth = 0;
    QByteArray measureBytes;
    QBuffer measureBuffer { &measureBytes };
    // Declared after the buffer it refers to, so it is destroyed before it.
    std::unique_ptr<QPdfWriter> measureDevice;

    void start(const QDir &imageDirectory);
    void readPages() { pages = QPDFPageDocumentHelper(pdf).getAllPages(); }
    QPDFPageObjectHelper &page(int number);
    ShownPage shownPage(int number);
    QFont sizedFont() const;
    void draw(Drawing drawing);
    bool flush();
    void fillPath(const QPainterPath &path, const QColor &fill, const QPen &pen);
};

// Runs operation and turns the library's exceptions into PdfWriterError, prefixed with what was
// being done. A PdfWriterError passes unchanged, so nested calls don't stack prefixes, and so does
// anything not derived from std::exception, which documentBytes relies on.
template <typename Operation> auto guarded(const char *what, Operation operation)
{
    try {
        return operation();
    } catch (const PdfWriterError &) {
        throw;
    } catch (const std::exception &error) {
        throw PdfWriterError(std::string(what) + ": " + error.what());
    }
}

void PdfNetPdfWriterPrivate::start(const QDir &imageDirectory)
{
    // A logo that is missing or unreadable makes the writer's constructor fail; the height test
    // also protects the division below.
    const QString logoPath = imageDirectory.absoluteFilePath(u"QuilleryLogo.png"_s);
    if (!logo.load(logoPath) || logo.height() <= 0)
        throw PdfWriterError("cannot read the logo " + logoPath.toStdString());
    // Cut to whole points: a logo of 250 by 90 pixels gets 250 / 90 * 16 = 44.4, so 44.
    logoWidth = std::trunc(double(logo.width()) / logo.height() * logoHeight);
    // Nothing is painted on this device. It exists so that getTextWidth can measure at the
    // resolution flush draws with.
    measureBuffer.open(QIODevice::WriteOnly);
    measureDevice = std::make_unique<QPdfWriter>(&measureBuffer);
    measureDevice->setResolution(deviceDpi);
}

// Takes numbers from 1 and throws for others, including the initial -1. The reference points into
// pages and is invalid once readPages has run.
QPDFPageObjectHelper &PdfNetPdfWriterPrivate::page(int number)
{
    if (number < 1 || number > int(pages.size()))
        throw PdfWriterError("the document has no page " + std::to_string(number));
    return pages[size_t(number - 1)];
}

// Works out what a viewer shows of a page and how to get from there to user space. flush uses the
// result to size the overlay and to place it, and mapUserSpaceToCropBox uses its inverse.
ShownPage PdfNetPdfWriterPrivate::shownPage(int number)
{
    QPDFPageObjectHelper &helper = page(number);
    // Something that is not a rectangle yields an empty one, which triggers the fallbacks below.
    // Corners given in the wrong order are put right.
    const auto boxOf = [](QPDFObjectHandle box) {
        if (!box.isRectangle())
            return QRectF();
        const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
        return QRectF(QPointF(r.llx, r.lly), QPointF(r.urx, r.ury)).normalized();
    };
    QRectF media = boxOf(helper.getMediaBox(false));
    // Without a usable media box the page counts as 8.5 by 11 inches, at 72 points to the inch.
    if (media.isEmpty())
        media = QRectF(0, 0, 612, 792);
    // The page shows the part of its crop box that lies on the media box, as the viewer does.
    QRectF shownBox = boxOf(helper.getCropBox(false, false)).intersected(media);
    // A crop box lying wholly off the media box leaves nothing to show, so the media box is used
    // instead.
    if (shownBox.isEmpty())
        shownBox = media;
    const double x0 = shownBox.left(), x1 = shownBox.right();
    // QRectF calls the smaller y its top; in user space that is the lower edge, so y0 is the
    // bottom of the page.
    const double y0 = shownBox.top(), y1 = shownBox.bottom();
    int rotation = 0;
    QPDFObjectHandle rotate = helper.getAttribute("/Rotate", false);
    // Rounded to a quarter turn and brought into 0 to 270: -90 becomes 270 and 450 becomes 90. The
    // added 4 is needed because % keeps the sign of a negative number.
    if (rotate.isNumber())
        rotation = ((int(std::lround(rotate.getNumericValue() / 90)) % 4) + 4) % 4 * 90;
    ShownPage shown;
    const bool turned = rotation == 90 || rotation == 270;
    shown.width = turned ? y1 - y0 : x1 - x0;
    shown.height = turned ? x1 - x0 : y1 - y0;
    // A page turned clockwise by 90 degrees shows its left edge at the top.
    switch (rotation) {
    case 90:
        // The shown lower-left corner is the box's lower-right one. On a box of 612 by 792 at the
        // origin, the shown point (10, 20) maps to user space (612 - 20, 10) = (592, 10).
        shown.toUser = QTransform(0, 1, -1, 0, x1, y0);
        break;
    case 180:
        // Both axes run backwards from the upper-right corner.
        shown.toUser = QTransform(-1, 0, 0, -1, x1, y1);
        break;
    case 270:
        // The shown lower-left corner is the box's upper-left one; moving right on the shown page
        // means moving down in user space.
        shown.toUser = QTransform(0, -1, 1, 0, x0, y1);
        break;
    default:
        shown.toUser = QTransform(1, 0, 0, 1, x0, y0);
    }
    return shown;
}

QFont PdfNetPdfWriterPrivate::sizedFont() const
{
    QFont sized = font;
    // Qt does not accept a point size of zero or less, so such sizes become 1.
    sized.setPointSizeF(fontSize > 0 ? fontSize : 1);
    return sized;
}

void PdfNetPdfWriterPrivate::draw(Drawing drawing)
{
    // Called for its check alone: a bad page number throws at the drawing call and not later
    // during flush.
    page(selectedPage);
    drawings[selectedPage].push_back(std::move(drawing));
}

// The path is in points of the shown page, y upwards. The transform scales the pen as well, so pen
// widths are in points too.
void PdfNetPdfWriterPrivate::fillPath(const QPainterPath &path, const QColor &fill, const QPen &pen)
{
    draw([path, fill, pen](QPainter &painter, const QTransform &toDevice) {
        painter.setTransform(toDevice);
        painter.setPen(pen);
        painter.setBrush(fill);
        painter.drawPath(path);
    });
}

// Draws the pending drawings on pages of their own, then lays each drawn page over its page as a
// form XObject, with the original content kept in its own graphics state.
bool PdfNetPdfWriterPrivate::flush()
{
    // Leaves the document untouched and tells the caller that there was nothing to merge.
    if (drawings.isEmpty())
        return false;
    QByteArray bytes;
    std::vector<int> drawnPages;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter device(&buffer);
        device.setResolution(deviceDpi);
        device.setCreator(u"Quillery"_s);
        QPainter painter;
        // The map goes through the pages in ascending order. With marks on pages 3 and 7 the
        // overlay has two pages, and drawnPages holds 3 and 7 to match them up again.
        for (auto it = drawings.cbegin(); it != drawings.cend(); ++it) {
            const ShownPage shown = shownPage(it.key());
            // The size has to be set before the page is opened, by begin for the first and newPage
            // for the rest. ExactMatch keeps Qt from swapping in a standard size that is nearly
            // the same.
            const QPageLayout layout(
                QPageSize(QSizeF(std::max(shown.width, 1.0), std::max(shown.height, 1.0)),
                    QPageSize::Point, QString(), QPageSize::ExactMatch),
                QPageLayout::Portrait, QMarginsF());
            device.setPageLayout(layout);
            if (drawnPages.empty()) {
                if (!painter.begin(&device))
                    throw PdfWriterError("cannot draw the marks");
            } else if (!device.newPage()) {
                throw PdfWriterError("cannot draw the marks");
            }
            drawnPages.push_back(it.key());
            // Turns y over, since the device counts down from the top: on a page 792 points high,
            // y 0 lands at 13200 and y 792 at 0.
            const QTransform toDevice(pointsToDevice, 0, 0, -pointsToDevice, 0,
                std::max(shown.height, 1.0) * pointsToDevice);
            for (const Drawing &drawing : it.value()) {
                // Each drawing starts from the same painter state, so its transform, font or pen
                // cannot leak into the next.
                painter.save();
                drawing(painter, toDevice);
                painter.restore();
            }
        }
        // The overlay PDF is complete only after this, so it must come before the bytes are
        // parsed.
        painter.end();
    }
    // A later flush therefore draws just what was added since and lays it over the marks already
    // merged.
    drawings.clear();

    overlayBytes.push_back(bytes);
    overlays.push_back(std::make_unique<QPDF>());
    QPDF &overlay = *overlays.back();
    overlay.setSuppressWarnings(true);
    overlay.processMemoryFile(
        "marks", overlayBytes.back().constData(), size_t(overlayBytes.back().size()));
    std::vector<QPDFPageObjectHelper> overlayPages = QPDFPageDocumentHelper(overlay).getAllPages();
    // Overlay pages are matched to their targets by position, so a differing count would put marks
    // on the wrong pages.
    if (overlayPages.size() != drawnPages.size())
        throw PdfWriterError("the marks lost pages");
    for (size_t i = 0; i < drawnPages.size(); ++i) {
        QPDFPageObjectHelper &target = page(drawnPages[i]);
        const QTransform m = shownPage(drawnPages[i]).toUser;
        QPDFObjectHandle form = pdf.copyForeignObject(overlayPages[i].getFormXObjectForPage());
        // With true, a resource dictionary that is inherited or shared is first replaced by a copy
        // belonging to this page.
        QPDFObjectHandle resources = target.getAttribute("/Resources", true);
        if (!resources.isDictionary()) {
            resources = QPDFObjectHandle::newDictionary();
            target.getObjectHandle().replaceKey("/Resources", resources);
        }
        QPDFObjectHandle xobjects = resources.getKey("/XObject");
        if (!xobjects.isDictionary()) {
            xobjects = QPDFObjectHandle::newDictionary();
            resources.replaceKey("/XObject", xobjects);
        }
        int suffix = 1;
        // The suffix rises past names already in use, so a page flushed twice holds /QlyMarks1 and
        // /QlyMarks2.
        const std::string name = resources.getUniqueResourceName("/QlyMarks", suffix);
        xobjects.replaceKey(name, form);
        // The leading Q closes the q put before the original content, so whatever that content did
        // to the coordinates or colours does not affect the marks. The cm matrix then takes the
        // overlay from shown-page coordinates to user space.
        const std::string content = "Q\nq " + pdfNumber(m.m11()) + " " + pdfNumber(m.m12()) + " "
            + pdfNumber(m.m21()) + " " + pdfNumber(m.m22()) + " " + pdfNumber(m.dx()) + " "
            + pdfNumber(m.dy()) + " cm " + name + " Do Q\n";
        // True puts the stream before the existing content, false after it; the pair must stay
        // together to keep q and Q balanced.
        target.addPageContents(pdf.newStream("q\n"), true);
        target.addPageContents(pdf.newStream(content), false);
    }
    return true;
}

// Starts with a document that has no pages; addPageToEnd has to supply one before anything can be
// drawn.
PdfNetPdfWriter::PdfNetPdfWriter(const QDir &imageDirectory)
    : d(std::make_unique<PdfNetPdfWriterPrivate>())
{
    guarded("new document", [&] {
        d->pdf.setSuppressWarnings(true);
        d->pdf.emptyPDF();
        d->readPages();
        d->start(imageDirectory);
    });
}

PdfNetPdfWriter::PdfNetPdfWriter(const QDir &imageDirectory, const QFileInfo &file)
    : d(std::make_unique<PdfNetPdfWriterPrivate>())
{
    guarded("open", [&] {
        // Kept so that saveAs can refuse to overwrite the source.
        d->fileName = file.absoluteFilePath();
        d->pdf.setSuppressWarnings(true);
        // qpdf reads objects from the file when it needs them, so the file has to stay as it is
        // while the writer is in use.
        d->pdf.processFile(QFile::encodeName(d->fileName).constData());
        d->readPages();
        d->start(imageDirectory);
    });
}

PdfNetPdfWriter::~PdfNetPdfWriter() = default;

void PdfNetPdfWriter::selectPage(int page)
{
    // Not checked here; a page that does not exist makes the next drawing or mapping call throw.
    d->selectedPage = page;
}

int PdfNetPdfWriter::getPageCount()
{
    return int(d->pages.size());
}

// Takes the size in points and returns the new page's number: 5 for a document that had 4. The
// page is not selected by this.
int PdfNetPdfWriter::addPageToEnd(double width, double height)
{
    return guarded("add page", [&] {
        QPDFObjectHandle page
            = d->pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 "
                + pdfNumber(width) + " " + pdfNumber(height) + "] /Resources << >> >>"));
        page.replaceKey("/Contents", d->pdf.newStream(std::string()));
        QPDFPageDocumentHelper(d->pdf).addPage(QPDFPageObjectHelper(page), false);
        // Without this the new page could not be drawn on, and the returned number would be too
        // low.
        d->readPages();
        return int(d->pages.size());
    });
}

void PdfNetPdfWriter::selectFont(StandardFont font, double size, double gray)
{
    d->fontSize = size;
    // A value outside this range of the enumeration keeps the current face, while size and grey
    // still change.
    if (font >= TimesRoman && font <= HelveticaBoldOblique)
        d->font = fontFor(font);
    d->textGray = gray;
}

double PdfNetPdfWriter::getFontSize()
{
    return d->fontSize;
}

// The width in points, in the font selected now. No page needs to be selected.
double PdfNetPdfWriter::getTextWidth(QString text)
{
    return QFontMetricsF(d->sizedFont(), d->measureDevice.get()).horizontalAdvance(text)
        / pointsToDevice;
}

void PdfNetPdfWriter::writeText(double x, double y, QString text)
{
    // Font and colour are fixed now and copied into the closure, because selectFont may have
    // changed them by the time flush runs it.
    const QFont font = d->sizedFont();
    const double gray = std::clamp(d->textGray, 0.0, 1.0);
    const QColor color = QColor::fromRgbF(gray, gray, gray);
    guarded("text", [&] {
        d->draw([=](QPainter &painter, const QTransform &toDevice) {
            // Only the baseline's start is mapped. Setting the whole transform would mirror the
            // letters and scale them a second time, as the device already sizes fonts by its
            // resolution. On a page 792 high, (35, 700) lands at about (583.3, 1533.3).
            painter.setTransform(QTransform::fromTranslate(
                toDevice.map(QPointF(x, y)).x(), toDevice.map(QPointF(x, y)).y()));
            painter.setFont(font);
            painter.setPen(color);
            painter.drawText(QPointF(0, 0), text);
        });
    });
}

void PdfNetPdfWriter::writeTextToRight(double x, double y, QString text)
{
    // x is the right end: a text 100 points wide written to 582 starts at 482.
    writeText(x - getTextWidth(text), y, text);
}

void PdfNetPdfWriter::writeTextToCenter(double x, double y, double width, QString text)
{
    // A text wider than the space gives a negative offset and sticks out equally on both sides.
    writeText(x + (width - getTextWidth(text)) * 0.5, y, text);
}

void PdfNetPdfWriter::drawNoteNumberWithBackground(
    double x, double y, QString text, const QColor &color)
{
    writeTextWithVectorBackground(x, y, text, color);
}

void PdfNetPdfWriter::drawRectangle(QColor color, const QRectF &rect)
{
    QPainterPath path;
    path.addRect(rect.normalized());
    guarded("rectangle", [&] { d->fillPath(path, color, Qt::NoPen); });
}

void PdfNetPdfWriter::drawHorizontalLine(QColor color, double x1, double y, double x2)
{
    // y is the line's lower edge, since the half point of thickness goes upwards.
    drawRectangle(color, QRectF(x1, y, x2 - x1, 0.5));
}

void PdfNetPdfWriter::drawGhostNote(double x, double y, const QColor &color)
{
    // A bubble 15 points wide, with its upper-left corner at x, y.
    drawVectorNote(x, y, 15, color);
}

void PdfNetPdfWriter::drawImage(StandardImage image, double x, double y, double scale)
{
    if (image != Logo || d->logo.isNull())
        return;
    const QImage logo = d->logo;
    // x, y is the lower-left corner on the page.
    const QRectF rect(x, y, d->logoWidth * scale, logoHeight * scale);
    guarded("image", [&] {
        d->draw([=](QPainter &painter, const QTransform &toDevice) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The rectangle is mapped and the painter left untransformed, because the flip in
            // toDevice would show the logo upside down.
            painter.drawImage(toDevice.mapRect(rect), logo);
        });
    });
}

void PdfNetPdfWriter::drawImageToRight(StandardImage image, double x, double y, double scale)
{
    drawImage(image, x - d->logoWidth * scale, y, scale);
}

// Changes the document at once instead of waiting for flush, and uses the page named in the note,
// not the selected one.
void PdfNetPdfWriter::addNoteAnnotation(const Note &note)
{
    guarded("note annotation", [&] {
        QPDFPageObjectHelper &page = d->page(note.page);
        QPDFObjectHandle rect = QPDFObjectHandle::newArray();
        // Both corners are the note's own point, in user space, so the rectangle has no area.
        for (int value : { note.x, note.y, note.x, note.y })
            rect.appendItem(QPDFObjectHandle::newInteger(value));
        QPDFObjectHandle color = QPDFObjectHandle::newArray();
        // Three components make an RGB colour, here yellow.
        for (int value : { 1, 1, 0 })
            color.appendItem(QPDFObjectHandle::newInteger(value));
        QPDFObjectHandle annotation = QPDFObjectHandle::newDictionary();
        annotation.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
        annotation.replaceKey("/Subtype", QPDFObjectHandle::newName("/Text"));
        annotation.replaceKey("/Rect", rect);
        annotation.replaceKey(
            "/Contents", QPDFObjectHandle::newUnicodeString(note.contents.toStdString()));
        annotation.replaceKey("/Subj", QPDFObjectHandle::newUnicodeString("Note"));
        annotation.replaceKey("/Name", QPDFObjectHandle::newName("/Note"));
        annotation.replaceKey(
            "/CreationDate", QPDFObjectHandle::newString(pdfDate(note.creationTime)));
        annotation.replaceKey("/M", QPDFObjectHandle::newString(pdfDate(note.modificationTime)));
        annotation.replaceKey("/C", color);
        annotation.replaceKey("/P", page.getObjectHandle());
        QPDFObjectHandle annotations = page.getObjectHandle().getKey("/Annots");
        // A page without annotations gets a new array; otherwise the note joins the existing ones.
        if (!annotations.isArray()) {
            annotations = QPDFObjectHandle::newArray();
            page.getObjectHandle().replaceKey("/Annots", annotations);
        }
        annotations.appendItem(d->pdf.makeIndirectObject(annotation));
    });
}

// Merges pending marks and returns the whole PDF. An empty result means that goOn returned false;
// failures throw. It can be called again after more drawing.
QByteArray PdfNetPdfWriter::documentBytes(const std::function<bool(int percent)> &goOn)
{
    // The engine's progress report is the only place inside its writing where it can be left.
    struct Stopped
    {
    };
    // Stopped is not a std::exception, so it passes through guarded unwrapped and is caught here.
    try {
        return guarded("write", [&] {
            d->flush();
            QPDFWriter writer(d->pdf);
            writer.setOutputMemory();
            if (goOn) {
                writer.registerProgressReporter(
                    std::make_shared<QPDFWriter::FunctionProgressReporter>([&goOn](int percent) {
                        if (!goOn(percent))
                            throw Stopped();
                    }));
            }
            writer.write();
            std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
            // Copies the data, as qpdf's buffer is released on return.
            return QByteArray(
                reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
        });
    } catch (const Stopped &) {
        return {};
    }
}

void PdfNetPdfWriter::saveAs(QFileInfo file)
{
    (void)saveAs(file, {});
}

// Returns true once the file is in place and false if goOn stopped the work; everything else that
// goes wrong throws.
bool PdfNetPdfWriter::saveAs(QFileInfo file, const std::function<bool(int percent)> &goOn)
{
    const QString target = file.absoluteFilePath();
    if (!d->fileName.isEmpty()) {
        // Resolves symbolic links, so the source is recognised under another path as well. It is
        // empty for a file that does not exist yet, which cannot be the source.
        const QString existing = file.canonicalFilePath();
        if (!existing.isEmpty() && existing == QFileInfo(d->fileName).canonicalFilePath())
            throw PdfWriterError("refused to write over the source " + target.toStdString());
    }
    // Readers refuse a file without pages: nothing is written rather than such a file.
    if (d->pages.empty())
        throw PdfWriterError("the copy has no pages, " + target.toStdString() + " not written");
    // The bytes are complete before the target is opened, so a failure or a stop up to here leaves
    // it as it was.
    const QByteArray bytes = documentBytes(goOn);
    if (bytes.isEmpty() || (goOn && !goOn(100)))
        return false;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // keeps the old content.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw PdfWriterError(
            "cannot write " + target.toStdString() + ": " + out.errorString().toStdString());
    return true;
}

// Also undoes the page's rotation, not just the crop box's offset. On a page of 612 by 792 turned
// by 90 degrees, user space (592, 10) gives (10, 20).
QPointF PdfNetPdfWriter::mapUserSpaceToCropBox(const QPointF &point) const
{
    return guarded("map", [&] {
        const QTransform toUser = d->shownPage(d->selectedPage).toUser;
        return toUser.inverted().map(point);
    });
}

void PdfNetPdfWriter::writeTextWithVectorBackground(
    double x, double y, QString text, const QColor &color)
{
    const double w = getTextWidth(text);
    const double s = getFontSize();
    // The box must be queued before the text or it would cover it. At size 10 it reaches from y +
    // 10 down to y - 2, and the 8 extra points of width leave 4 on either side of the text.
    drawRoundedRect(x, y + s, w + 8, s + 2, 4, 1, color);
    writeText(x + 4, y, text);
}

namespace {

// Corners are one cubic curve each whose control points lie 0.3 r from the corner. tail adds
// the bubble's tail to the lower edge.
QPainterPath roundedPath(
    double x, double top, double width, double height, double r, bool withTail = false)
{
    const double k = 0.3 * r;
    const double right = x + width;
    const double bottom = top - height;
    QPainterPath path;
    // The outline runs clockwise from the left edge, in coordinates where y grows upwards.
    path.moveTo(x, top - r);
    path.cubicTo(x, top - k, x + k, top, x + r, top);
    path.lineTo(right - r, top);
    path.cubicTo(right - k, top, right, top - k, right, top - r);
    path.lineTo(right, bottom + r);
    path.cubicTo(right, bottom + k, right - k, bottom, right - r, bottom);
    if (withTail) {
        // For a width of 15 the tail leaves the lower edge at x + 12.6, drops 2.4 points and
        // slants back to x + 10.2. It hangs below the given height.
        const double a = 0.68 * width;
        const double t = 0.16 * width;
        path.lineTo(x + a + t, bottom);
        path.lineTo(x + a + t, bottom - t);
        path.lineTo(x + a, bottom);
    }
    path.lineTo(x + r, bottom);
    path.cubicTo(x + k, bottom, x, bottom + k, x, bottom + r);
    path.closeSubpath();
    return path;
}

} // namespace

void PdfNetPdfWriter::drawRoundedRect(double x, double top, double width, double height,
    double radius, double shadowOffset, const QColor &color)
{
    const QPainterPath path = roundedPath(x, top, width, height, radius);
    QColor shadow = QColor::fromRgbF(0.7f, 0.7f, 0.7f);
    shadow.setAlphaF(0.7f);
    QPen outline(QColor::fromRgbF(0.53f, 0.53f, 0.53f));
    outline.setWidthF(0.5);
    QColor face = color;
    // Made opaque whatever the caller's colour, so that the shadow does not show through.
    face.setAlpha(255);
    guarded("rounded rectangle", [&] {
        // The shadow goes first, shifted right and down; the face then covers all but its rim.
        d->fillPath(path.translated(shadowOffset, -shadowOffset), shadow, Qt::NoPen);
        d->fillPath(path, face, outline);
    });
}

void PdfNetPdfWriter::drawVectorNote(double x, double y, double size, const QColor &color)
{
    // The body is 0.6 of the size high, 9 points for a size of 15, and the tail adds another 2.4
    // below it.
    const QPainterPath path = roundedPath(x, y, size, 0.6 * size, 0.15 * size, true);
    QColor fill = color;
    // Fill and outline are translucent, so the text under the bubble can still be seen.
    fill.setAlphaF(0.6f);
    QColor stroke = color.darker(150);
    stroke.setAlphaF(0.6f);
    QPen pen(stroke);
    pen.setWidthF(0.01 * size);
    guarded("note bubble", [&] { d->fillPath(path, fill, pen); });
}

QString PdfNetPdfWriter::fileName() const
{
    // Empty for a document that was not opened from a file.
    return d->fileName;
}

// Merges the pending marks and says whether there were any. The writer stays usable, and saving
// does not need this call first.
bool PdfNetPdfWriter::closeWriterIfNecessary()
{
    return guarded("draw", [&] { return d->flush(); });
}

} // namespace PdfAugmenter
