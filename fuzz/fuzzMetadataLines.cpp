// Reads any bytes as the lines of a paper's first pages, as the text extraction gives them, and
// hands them to the metadata readers without a PDF engine in between: the rule-based extractor
// (every field it reads, the reference lists it sets apart), the line classifiers, and the
// import's own reading of the text with its format runs. Pages are parted by a form feed, lines
// by a line feed; a line may start with a style byte (0x01-0x08, 0x0e-0x1f): bits 0-2 its size
// (8 to 22 points), bit 3 bold, bit 4 italic. Every reading must end on every input; setting
// reference lists apart adds no line, and no part of an author's name has a blank at an end.

#include "RoundTripCheck.h"

#include <data/records/Document.h>
#include <importExport/MetadataExtractor.h>
#include <common/PagesReader.h>
#include <oldMetadataExtraction/IFormatReader.h>
#include <oldMetadataExtraction/JournalKnowledgeBase.h>
#include <oldMetadataExtraction/Metadata.h>
#include <oldMetadataExtraction/OldMetadataExtractor.h>
#include <textExtraction/FormatStream.h>

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const char *what, const QString &value = QString())
{
    std::fprintf(stderr, "%s: %s\n", what, RoundTripCheck::visible(value).constData());
    std::abort();
}

bool isStyleByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x01 && byte <= 0x08) || (byte >= 0x0e && byte <= 0x1f);
}

struct Pages
{
    QVector<QVector<Line>> lines;
    QString text;
    FormatStream formats;
};

// The pages of the input, placed as a page of one column sets them.
Pages readPages(const QByteArray &input)
{
    Pages pages;
    const QList<QByteArray> pageBytes = input.split('\f');
    for (qsizetype pageIndex = 0; pageIndex < pageBytes.size(); ++pageIndex) {
        if (pageIndex > 0)
            pages.text += u'\f';
        QVector<Line> page;
        const QList<QByteArray> lineBytes = pageBytes.at(pageIndex).split('\n');
        for (qsizetype lineIndex = 0; lineIndex < lineBytes.size(); ++lineIndex) {
            QByteArray bytes = lineBytes.at(lineIndex);
            int styleByte = 0;
            if (!bytes.isEmpty() && isStyleByte(bytes.front())) {
                styleByte = static_cast<unsigned char>(bytes.front());
                bytes.remove(0, 1);
            }
            Style style;
            style.fontSize = 8 + 2 * (styleByte & 7);
            style.bold = styleByte & 8;
            style.italic = styleByte & 16;
            const QString lineText = QString::fromUtf8(bytes);
            Line line;
            for (const QString &word : lineText.split(u' ', Qt::SkipEmptyParts)) {
                Word printed { word, style };
                printed.style.allCaps = !word.isEmpty() && word == word.toUpper()
                    && word != word.toLower();
                line.words.append(printed);
            }
            const qreal top = 72 + qreal(lineIndex) * (style.fontSize + 2);
            line.box = QRectF(72, top, 6.0 * qMax<qsizetype>(lineText.size(), 1), style.fontSize);
            page.append(line);

            if (lineIndex > 0)
                pages.text += u'\n';
            const int start = int(pages.text.size());
            pages.text += lineText;
            FormatStream::Format format;
            format.fontSize = style.fontSize;
            format.style = (style.bold ? FormatStream::Bold : 0)
                | (style.italic ? FormatStream::Italic : 0);
            if (!lineText.isEmpty())
                pages.formats.addFormat(start, int(lineText.size()), format);
        }
        pages.lines.append(page);
    }
    return pages;
}

// The classifiers and the knowledge base load when the import reads its first file: a page of
// one line.
void loadModels()
{
    static const bool loaded = [] {
        const QByteArray pdf = "%PDF-1.4\n"
                               "1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                               "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                               "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]"
                               "/Resources<</Font<</F1 4 0 R>>>>/Contents 5 0 R>>endobj\n"
                               "4 0 obj<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>endobj\n"
                               "5 0 obj<</Length 44>>stream\n"
                               "BT /F1 18 Tf 72 700 Td (A Title) Tj ET\n"
                               "endstream endobj\n"
                               "trailer<</Root 1 0 R>>\n%%EOF\n";
        const QString path = QDir::temp().filePath(u"quillery-fuzz-fuzzMetadataLines/load-%1.pdf"_s
                                                       .arg(QCoreApplication::applicationPid()));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail("cannot write the loading file", path);
        file.write(pdf);
        file.close();
        MetadataExtractor::extractFile(path);
        QFile::remove(path);
        return true;
    }();
    Q_UNUSED(loaded);
}

void readRules(const Pages &pages, JournalKnowledgeBase *knowledgeBase)
{
    PagesReader reader(pages.lines);
    OldClient::OldMetadataExtractor extractor(knowledgeBase);
    extractor.SetDataSource(&reader);
    for (const QString &name : { u"Author2"_s, u"Author3"_s, u"Title"_s, u"PublYear"_s,
             u"PublJournal"_s, u"PublJournal3"_s, u"Volume"_s, u"Issue"_s, u"Pages"_s, u"DOI"_s,
             u"Keywords"_s }) {
        try {
            extractor.Extract(name);
        } catch (const std::exception &) {
            // a reading may refuse its lines; the import logs it and goes on
        }
    }
    try {
        extractor.ExtractReferencesWithHMM();
    } catch (const std::exception &) {
    }
    for (const QVector<Line> &page : pages.lines) {
        const QVector<Line> kept = OldClient::OldMetadataExtractor::WithoutReferenceParts(
            page, knowledgeBase->GetReferencesNames(), {});
        if (kept.size() > page.size())
            fail("setting reference lists apart added lines");
    }
    extractor.SetDataSource(nullptr);
}

void readDocument(const Pages &pages)
{
    MetadataExtractor extractor;
    const Document::Pointer document = Document::create(QString());
    document->setType(Document::JournalArticle);
    FormatStream formats = pages.formats;
    try {
        extractor.extractDocument(document, pages.text, nullptr, &formats);
    } catch (const std::exception &) {
    }
    extractor.extractIdentifiers(document, pages.text);
    for (const QStringList &name : document->authors()) {
        for (const QString &part : name) {
            if (part != part.trimmed())
                fail("a part of an author's name has a blank at an end", part);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RoundTripCheck::ensureApplicationWithSettings("fuzzMetadataLines");
    loadModels();
    static auto *knowledgeBase = new JournalKnowledgeBase(); // one a process
    const Pages pages
        = readPages(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    readRules(pages, knowledgeBase);
    readDocument(pages);
    return 0;
}
