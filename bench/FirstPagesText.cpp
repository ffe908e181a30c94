/*
 * Reads the first pages of a PDF through poppler or through PdfTextExtractor and returns a size of
 * the result. The two sizes count different things, bytes in one and characters, format ranges and
 * words in the other, so they are no measure of which reader found more.
 */
#include "FirstPagesText.h"

#include <textExtraction/FormatStream.h>
#include <textExtraction/PdfTextExtractor.h>

#include <QByteArray>
#include <QFile>
#include <QTextStream>

#include <PDFDoc.h>
#include <TextOutputDev.h>
#include <goo/GooString.h>

#include <algorithm>
#include <memory>

namespace {

// Called by TextOutputDev for each piece of text, with the address of the byte array as stream.
void appendText(void *stream, const char *text, int length)
{
    static_cast<QByteArray *>(stream)->append(text, length);
}

} // namespace

qsizetype popplerFirstPagesText(const QString &path, int pages)
{
    PDFDoc document(std::make_unique<GooString>(QFile::encodeName(path).constData()));
    if (!document.isOk())
        return 0;
    QByteArray text;
    TextOutputDev output(appendText, &text, false, 0.0, false);
    if (!output.isOk())
        return 0;
    // A one-page file asked for two pages is read to page 1.
    const int lastPage = std::min(pages, document.getNumPages());
    if (lastPage >= 1)
        document.displayPages(&output, 1, lastPage, 72.0, 72.0, 0, true, false, false);
    return text.size();
}

qsizetype extractorFirstPagesText(const QString &path, int pages)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    PdfTextExtractor extractor;
    extractor.setDevice(&file);
    QString text;
    QTextStream out(&text);
    FormatStream formats;
    extractor.extractText(&out, 0, pages, TextExtractor::ExtractRotatedText, &formats);
    out.flush();
    qsizetype size = text.size() + formats.ranges.size();
    for (int page = 1; page <= pages; ++page) {
        const QVector<OldClient::Line> lines = extractor.GetLines(page, -1, 0, false);
        for (const OldClient::Line &line : lines)
            size += line.words.size();
    }
    return size;
}
