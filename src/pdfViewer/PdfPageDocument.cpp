/*
 * Wraps one Poppler document behind a mutex. open() reads the sizes of the pages up front, so size
 * queries need no engine call later, while images are drawn anew on each request and words are
 * extracted on first use and cached. The public methods that touch this state hold the mutex for
 * their whole run, so even pageCount() waits while another thread is drawing a page.
 */
#include "PdfPageDocument.h"

#include <shared/DebugLog.h>
#include <textExtraction/PdfEngine.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <ErrorCodes.h>
#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <TextOutputDev.h>
#include <goo/GooString.h>
#include <splash/SplashBitmap.h>

#include <cmath>

using namespace Qt::StringLiterals;

class PdfPageDocumentPrivate
{
public:
    // Mutable, as is the word cache, because the const methods lock it and fill the cache. It is
    // not recursive: a method holding it must not call another public method that locks.
    mutable QMutex mutex;
    std::unique_ptr<PDFDoc> document;
    QList<QSizeF> pageSizes;
    mutable QHash<int, PdfPageText> texts;

    // Takes no lock, so the caller must hold the mutex. Pages count from 1 and the list from 0,
    // hence the page - 1 wherever a size is read.
    bool hasPage(int page) const { return page >= 1 && page <= pageSizes.size(); }
};

namespace {

QString wordText(const TextWord *word)
{
    QString text;
    const int length = word->getLength();
    text.reserve(length);
    for (int i = 0; i < length; ++i) {
        // Zero and values above the last Unicode code point are dropped, as they are no
        // characters. A code above 0xFFFF becomes two QChars, so the text can be longer than the
        // word's character count.
        const char32_t code = *word->getChar(i);
        if (code > 0 && code <= 0x10FFFF)
            text += QString::fromUcs4(&code, 1);
    }
    return text;
}

QString openFailure(int errorCode)
{
    switch (errorCode) {
    case errOpenFile:
        return QCoreApplication::translate("PdfPageDocument", "The file could not be read.");
    case errEncrypted:
        return QCoreApplication::translate(
            "PdfPageDocument", "The file is protected by a password.");
    default:
        return QCoreApplication::translate(
            "PdfPageDocument", "The file is damaged or is not a PDF file.");
    }
}

} // namespace

PdfPageDocument::PdfPageDocument()
    : d(std::make_unique<PdfPageDocumentPrivate>())
{
}

PdfPageDocument::~PdfPageDocument() = default;

bool PdfPageDocument::open(const QString &fileName, QString *errorMessage)
{
    PdfEngine::initialize();
    QMutexLocker locker(&d->mutex);
    // The old file is dropped before the new one is tried, so after a failed open() nothing is
    // open: isOpen() is false and pageCount() is 0.
    d->document.reset();
    d->pageSizes.clear();
    d->texts.clear();
    if (!QFileInfo(fileName).isFile()) {
        LOG_STANDARD << "no PDF file at" << fileName;
        if (errorMessage)
            *errorMessage = openFailure(errOpenFile);
        return false;
    }
    auto document = std::make_unique<PDFDoc>(
        std::make_unique<GooString>(QFile::encodeName(fileName).constData()));
    if (!document->isOk() || document->getNumPages() < 1) {
        // A file that parses but has no pages is reported as damaged, since it has no failure code
        // to pass on.
        const int code = document->isOk() ? errDamaged : document->getErrorCode();
        LOG_STANDARD << "cannot open PDF" << QFileInfo(fileName).fileName() << "error" << code;
        if (errorMessage)
            *errorMessage = openFailure(code);
        return false;
    }
    const int pages = document->getNumPages();
    d->pageSizes.reserve(pages);
    for (int page = 1; page <= pages; ++page) {
        QSizeF size(document->getPageCropWidth(page), document->getPageCropHeight(page));
        // The crop box ignores /Rotate.
        if (document->getPageRotate(page) % 180 != 0)
            size.transpose();
        d->pageSizes.append(size);
    }
    // Stored only once the sizes are complete, so an open document has a size for each of its
    // pages.
    d->document = std::move(document);
    return true;
}

bool PdfPageDocument::isOpen() const
{
    QMutexLocker locker(&d->mutex);
    return d->document != nullptr;
}

int PdfPageDocument::pageCount() const
{
    QMutexLocker locker(&d->mutex);
    return int(d->pageSizes.size());
}

QSizeF PdfPageDocument::pageSize(int page) const
{
    QMutexLocker locker(&d->mutex);
    return d->hasPage(page) ? d->pageSizes.at(page - 1) : QSizeF();
}

QImage PdfPageDocument::renderPage(int page, double scale, int rotation) const
{
    QMutexLocker locker(&d->mutex);
    // Written as !(scale > 0) so that a NaN scale is turned away along with zero and negative
    // ones.
    if (!d->document || !d->hasPage(page) || !(scale > 0))
        return {};
    SplashColor paper = { 0xff, 0xff, 0xff, 0xff };
    SplashOutputDev output(splashModeXBGR8, 4, false, paper);
    output.setFontAntialias(true);
    output.setVectorAntialias(true);
    output.startDoc(d->document.get());
    // PDF points are 1/72 inch, so a scale of 1 gives one pixel per point: at 1.5 the page is
    // drawn at 108 dpi and 612 points become 918 pixels.
    const double dpi = 72.0 * scale;
    // The flags choose the crop box instead of the media box, matching the sizes read in open().
    // The page's own rotation is added by the engine, so rotation is only the further turn.
    d->document->displayPage(&output, page, dpi, dpi, rotation, false, true, false);
    SplashBitmap *bitmap = output.getBitmap();
    if (!bitmap || bitmap->getWidth() <= 0 || bitmap->getHeight() <= 0)
        return {};
    // XBGR8 lies in memory as QImage's RGB32 does on little-endian machines.
    const QImage view(bitmap->getDataPtr(), bitmap->getWidth(), bitmap->getHeight(),
        bitmap->getRowSize(), QImage::Format_RGB32);
    // The view borrows the bitmap's memory, which goes with output at the end of this method; the
    // deep copy is what may leave it.
    return view.copy();
}

PdfPageText PdfPageDocument::pageText(int page) const
{
    QMutexLocker locker(&d->mutex);
    if (!d->document || !d->hasPage(page))
        return {};
    if (const auto cached = d->texts.constFind(page); cached != d->texts.cend())
        return *cached;
    // Without a file name the device only collects text in memory. Raw order is off, so the words
    // come in reading order rather than in that of the content stream.
    TextOutputDev output(nullptr, false, 0.0, false, false);
    if (!output.isOk())
        return {};
    // At 72 dpi without a further turn the word boxes come out in points, in the same space as
    // pageSize().
    d->document->displayPage(&output, page, 72.0, 72.0, 0, false, true, false);
    PdfPageText text;
    const std::unique_ptr<TextWordList> list = output.makeWordList();
    const int count = list ? list->getLength() : 0;
    text.words.reserve(count);
    for (int i = 0; i < count; ++i) {
        const TextWord *word = list->get(i);
        double left = 0, top = 0, right = 0, bottom = 0;
        word->getBBox(&left, &top, &right, &bottom);
        const QString content = wordText(word);
        if (content.trimmed().isEmpty())
            continue;
        // A word without a successor is the last of its line; textOf() breaks the line there.
        text.words.append(
            { content, QRectF(QPointF(left, top), QPointF(right, bottom)), !word->getNext() });
    }
    // A page without words is cached too, so it is not extracted again; a failed text device
    // returned earlier and is tried anew next time.
    d->texts.insert(page, text);
    return text;
}
