// Reads any bytes as a PDF file, as adding a paper does: the PDF import plug-in through an import
// job (the text and fonts of the first pages, the XMP packet, the metadata extraction), the whole
// text as the full-text index reads it, and what the viewer reads of the file (page boxes, the
// laid-out text, links and the outline). Every step must end on every input, and the import must
// give one document with the file attached, whatever the extraction made of it.

#include "RoundTripCheck.h"

#include <data/models/DocumentBookmarkNode.h>
#include <data/records/DocumentFile.h>
#include <importExport/ImportJob.h>
#include <importExport/PdfImportPlugin.h>
#include <pdfnet/PdfnetDocument.h>
#include <pdfnet/PdfnetPdfDocumentInfo.h>
#include <textExtraction/FormatStream.h>
#include <textExtraction/PdfTextExtractor.h>

#include <QFile>
#include <QMutexLocker>
#include <QTextStream>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// The viewer shows every page; a few are enough to reach each reading.
constexpr int ViewerPages = 8;

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void importAsPaper(const QString &path)
{
    static PdfImportPlugin plugin;
    ImportJob job(&plugin, new QFile(path), QUrl::fromLocalFile(path)); // the job owns the file
    job.run();
    const QList<Document::Pointer> documents = job.documents();
    if (documents.size() != 1)
        fail("the import did not give exactly one document");
    const QList<DocumentFile> files = documents.first()->files();
    if (files.size() != 1 || files.first().localFile().toLocalFile() != path)
        fail("the document does not hold the file imported");
    if (documents.first()->fieldValue<QString>(Document::TitleField).trimmed().isEmpty())
        fail("the document has no title");
}

void indexText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    PdfTextExtractor extractor;
    extractor.setDevice(&file);
    const int pages = extractor.pageCount();
    if (pages <= 0)
        return;
    QString text;
    QTextStream out(&text);
    FormatStream formats;
    extractor.extractText(&out, 0, pages, TextExtractor::ExtractRotatedText, &formats);
    for (int page = 1; page <= std::min(pages, ViewerPages); ++page) {
        extractor.GetLines(page, 3, -2, true);
        extractor.GetColumnOrder(page, false);
    }
    extractor.metadataStream();
    extractor.infoTitle();
}

void countNodes(const QSharedPointer<DocumentBookmarkNode> &node, int *count)
{
    if (!node)
        return;
    ++*count;
    const QList<QSharedPointer<DocumentBookmarkNode>> children = node->children();
    for (const QSharedPointer<DocumentBookmarkNode> &child : children)
        countNodes(child, count);
}

// The reading order of a page takes every line once.
void checkOrder(QVector<int> order, qsizetype lines)
{
    std::sort(order.begin(), order.end());
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (order.at(i) != i)
            fail("the reading order loses or repeats a line");
    }
    if (order.size() != lines)
        fail("the reading order loses or repeats a line");
}

void view(const QString &path)
{
    PdfnetDocument::OpenError error = PdfnetDocument::OpenFailed;
    const std::unique_ptr<PdfnetDocument> document
        = PdfnetDocument::openFile(path, nullptr, &error);
    if (error != PdfnetDocument::NoError)
        return;
    const int pages = document->pageCount();
    if (pages <= 0)
        fail("a document opened without pages");
    for (int page = 1; page <= std::min(pages, ViewerPages); ++page) {
        const PdfnetDocument::PageGeometry geometry = document->pageGeometry(page);
        if (geometry.rotation % 90 != 0 || geometry.rotation < 0 || geometry.rotation > 270)
            fail("a page turned by no quarter turn");
        if (const std::shared_ptr<const PdfnetPageText> text = document->pageText(page)) {
            int start = -1;
            int end = -1;
            const QRectF box = geometry.box;
            const QVector<int> order
                = text->linesInReadingOrder(box.topLeft(), box.center(), &start, &end);
            checkOrder(order, text->lines.size());
            checkOrder(text->readingOrder, text->lines.size());
            if (start < -1 || start >= order.size() || end < -1 || end >= order.size())
                fail("a selection's line lies outside the reading order");
            for (const PdfnetPageText::Line &line : text->lines)
                line.toReadingFrame();
        }
        QMutexLocker locker(document->mutex());
        const QList<PdfLink> links = PdfnetPdfDocumentInfo(document->pdfDoc()).links(page);
        for (const PdfLink &link : links) {
            if (!link.isValid())
                fail("an invalid link was listed");
        }
    }
    QMutexLocker locker(document->mutex());
    int nodes = 0;
    countNodes(PdfnetPdfDocumentInfo(document->pdfDoc()).tableOfContents(), &nodes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RoundTripCheck::ensureApplicationWithSettings("fuzzPdfImport");
    // The plug-in and the viewer read files only; one per process, written again per input.
    static const QString path = QDir::temp().filePath(
        u"quillery-fuzz-fuzzPdfImport/input-%1.pdf"_s.arg(QCoreApplication::applicationPid()));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail("cannot write the input file");
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    importAsPaper(path);
    indexText(path);
    view(path);
    return 0;
}
