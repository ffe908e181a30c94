// The extractor's own half: the file handed to the engine, the lines sliced and written out
// with their formats, and the text helpers, which use no engine. The layout is the engine's, in
// PdfTextExtractor.cpp, which the PDF module holds.
#include "PdfTextExtractor.h"

#include "AccentMarks.h"
#include "FormatStream.h"
#include "PdfModule.h"
#include "PdfTextEngine.h"
#include "logging.h"

#include <shared/DebugLog.h>

#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Scans carry no text: two lines on the first pages are enough to take the document.
const int pagesCheckedForText = 5;

} // namespace

class PdfTextExtractorPrivate
{
public:
    // Null when the PDF module could not be loaded.
    std::unique_ptr<PdfTextEngine> engine;
    // The last file opened asks for a password.
    bool passwordProtected = false;
    bool documentOpen = false;
};

PdfTextExtractor::PdfTextExtractor()
    : d(std::make_unique<PdfTextExtractorPrivate>())
{
    if (PdfModule *module = PdfModule::instance())
        d->engine = module->createTextEngine(this);
}

PdfTextExtractor::~PdfTextExtractor()
{
    closeDocument();
}

void PdfTextExtractor::closeDocument()
{
    if (d->engine)
        d->engine->close();
    d->documentOpen = false;
}

void PdfTextExtractor::setDevice(QIODevice *device)
{
    TextExtractor::setDevice(device);
    // Whatever comes of the new device, nothing of the previous document may answer for it.
    closeDocument();
    d->passwordProtected = false;
    auto *file = qobject_cast<QFile *>(device);
    if (!file) {
        if (device)
            qCWarning(lcTextExtraction)
                << "FIXME: PdfTextExtractor should not rely on the passed device being a file";
        return;
    }
    if (!d->engine) {
        LOG_STANDARD << "PDF not read, the PDF engine could not be loaded:" << file->fileName();
        return;
    }
    const PdfTextEngine::Opened opened = d->engine->open(file->fileName());
    if (opened != PdfTextEngine::Opened::Yes) {
        d->passwordProtected = opened == PdfTextEngine::Opened::PasswordProtected;
        closeDocument();
        return;
    }
    d->documentOpen = true;
    if (!readDocument()) {
        closeDocument();
        return;
    }
}

bool PdfTextExtractor::readDocument()
{
    const int lastPage = std::min(pageCount(), pagesCheckedForText);
    int lines = 0;
    for (int page = 1; page <= lastPage && lines < 2; ++page)
        lines += GetLines(page, -1, 0, false).size();
    if (lines < 2) {
        if (!isCanceled())
            LOG_STANDARD << "Could not extract text from image PDF"
                         << qobject_cast<QFile *>(device())->fileName();
        return false;
    }
    return true;
}

QString PdfTextExtractor::infoTitle() const
{
    return d->documentOpen ? d->engine->infoTitle() : QString();
}

QString PdfTextExtractor::fromTextString(QByteArrayView bytes)
{
    // UTF-16BE after its byte order mark, UTF-8 after its own, else PDFDocEncoding; the engine
    // also reads UTF-16LE after its mark, which some producers write.
    const auto utf16 = [&bytes](bool bigEndian) {
        QString text;
        text.reserve(bytes.size() / 2);
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            const uchar high = uchar(bytes[bigEndian ? i : i + 1]);
            const uchar low = uchar(bytes[bigEndian ? i + 1 : i]);
            text.append(QChar(char16_t((high << 8) | low)));
        }
        return text;
    };
    if (bytes.startsWith("\xFE\xFF"))
        return utf16(true);
    if (bytes.startsWith("\xFF\xFE"))
        return utf16(false);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    return fromPdfDocEncoding(bytes);
}

QString PdfTextExtractor::fromPdfDocEncoding(QByteArrayView bytes)
{
    // PDFDocEncoding is Latin-1 but for accents in 0x18 to 0x1F and punctuation, ligatures and
    // letters in 0x80 to 0xA0, where producers write quotes and dashes ("\x90" is U+2019, not a
    // control character).
    static constexpr char16_t accents[8]
        = { 0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC };
    static constexpr char16_t upper[33] = { 0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192,
        0x2044, 0x2039, 0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A,
        0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153,
        0x0161, 0x017E, 0xFFFD, 0x20AC };
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const uchar code = uchar(byte);
        if (code >= 0x18 && code <= 0x1F)
            text.append(QChar(accents[code - 0x18]));
        else if (code >= 0x80 && code <= 0xA0)
            text.append(QChar(upper[code - 0x80]));
        else if (code == 0xAD)
            text.append(QChar(0xFFFD));
        else
            text.append(QChar(char16_t(code)));
    }
    return text;
}

bool PdfTextExtractor::isPasswordProtected() const
{
    return d->passwordProtected;
}

bool PdfTextExtractor::isEngineMissing() const
{
    return !d->engine;
}

int PdfTextExtractor::pageCount() const
{
    return d->documentOpen ? d->engine->pageCount() : 0;
}

QString PdfTextExtractor::extractorName() const
{
    return u"pdf"_s;
}

QVector<OldClient::Line> PdfTextExtractor::GetLines(
    int page, int count, int start, bool includeRotated)
{
    if (page < 1 || page > pageCount())
        return {};
    const QVector<OldClient::Line> lines = d->engine->pageLines(page, includeRotated);
    const qsizetype size = lines.size();
    if (size == 0 || count == -1)
        return lines;
    qsizetype from;
    if (start < 0) {
        if (-qsizetype(start) > size)
            return {};
        from = size + start;
    } else if (start < size) {
        from = start;
    } else {
        return {};
    }
    return lines.mid(from, count < 0 ? -1 : qsizetype(count));
}

QVector<LinePart> PdfTextExtractor::GetColumnOrder(int page, bool includeRotated)
{
    if (page < 1 || page > pageCount())
        return {};
    return d->engine->columnOrder(page, includeRotated);
}

bool PdfTextExtractor::extractText(
    QTextStream *out, int firstPage, int pageCount, ExtractFlags flags, FormatStream *formats)
{
    if (!d->documentOpen || !out)
        return false;
    if (pageCount == -1)
        pageCount = this->pageCount();
    const bool includeRotated = flags.testFlag(ExtractRotatedText);
    QVector<OldClient::Line> lines;
    const int lastPage = std::min(firstPage + pageCount, this->pageCount());
    for (int page = std::max(firstPage + 1, 1); page <= lastPage; ++page) {
        if (isCanceled())
            break;
        lines += GetLines(page, -1, 0, includeRotated);
    }
    writeFormattedText(lines, out, formats);
    return !isCanceled();
}

void PdfTextExtractor::writeFormattedText(
    const QVector<OldClient::Line> &lines, QTextStream *out, FormatStream *formats)
{
    qsizetype written = 0;
    FormatStream::Format current;
    qsizetype runStart = 0;
    for (const OldClient::Line &line : lines) {
        for (qsizetype i = 0; i < line.words.size(); ++i) {
            const OldClient::Word &word = line.words.at(i);
            // A blank in front of a word that opens a new run belongs to the new run.
            const qsizetype boundary = written;
            if (i > 0) {
                *out << u' ';
                ++written;
            }
            if (formats) {
                const FormatStream::Format format { word.fontSize, wordFormat(word) };
                if (!(format == current)) {
                    if (runStart < boundary)
                        formats->addFormat(int(runStart), int(boundary - runStart), current);
                    current = format;
                    runStart = boundary;
                }
            }
            *out << word.text;
            written += word.text.size();
        }
        *out << u'\n';
        ++written;
    }
    if (formats && runStart < written)
        formats->addFormat(int(runStart), int(written - runStart), current);
}

QByteArray PdfTextExtractor::metadataStream() const
{
    return d->documentOpen ? d->engine->metadataStream() : QByteArray();
}

int PdfTextExtractor::wordFormat(const OldClient::Word &word) const
{
    return (word.bold ? FormatStream::Bold : 0) | (word.italic ? FormatStream::Italic : 0)
        | (word.underlined ? FormatStream::Underlined : 0);
}

void PdfTextExtractor::composeAccents(QString *text)
{
    if (!text)
        return;
    // TeX's original encoding sets a circumflex as a sign of its own before the letter it goes
    // over, which text extraction gives as "^" or "\u02C6" ("Beauch^ene"): between letters of a
    // word, before a letter that takes one, it is that letter's mark. So it is after a capital
    // that opens the word, before a small letter ("L^e", a family name of two letters).
    for (qsizetype i = 1; i + 1 < text->size(); ++i) {
        const QChar c = text->at(i);
        if ((c != u'^' && c != u'\u02C6') || !text->at(i - 1).isLetter()
            || !text->at(i + 1).isLetter())
            continue;
        const bool afterCapital = i == 1 && text->at(0).isUpper() && text->at(i + 1).isLower();
        if (!afterCapital && (i < 2 || !text->at(i - 2).isLetter()))
            continue;
        const QString marked = QString(text->at(i + 1)) + QChar(u'\u0302');
        if (marked.normalized(QString::NormalizationForm_C).size() != 1)
            continue;
        (*text)[i] = text->at(i + 1);
        (*text)[i + 1] = QChar(u'\u0302');
        ++i;
    }
    // T1 sets an "\u0119" or "\u0105" as the letter under an ogonek of its own, which text
    // extraction gives before the letter ("Brz\u02DBeczy..."): between letters, before one that
    // takes it, it is that letter's mark.
    for (qsizetype i = 1; i + 1 < text->size(); ++i) {
        if (text->at(i) != u'\u02DB' || !text->at(i - 1).isLetter() || !text->at(i + 1).isLetter())
            continue;
        const QString marked = QString(text->at(i + 1)) + QChar(u'\u0328');
        if (marked.normalized(QString::NormalizationForm_C).size() != 1)
            continue;
        (*text)[i] = text->at(i + 1);
        (*text)[i + 1] = QChar(u'\u0328');
        ++i;
    }
    if (std::none_of(text->cbegin(), text->cend(), PdfTextExtraction::isAccentMark))
        return;
    const qsizetype size = text->size();
    QString composed;
    composed.reserve(size);
    qsizetype i = 0;
    while (i < size) {
        qsizetype j = i + 1;
        if (text->at(i).isHighSurrogate() && j < size && text->at(j).isLowSurrogate())
            ++j;
        while (j < size && PdfTextExtraction::isAccentMark(text->at(j)))
            ++j;
        if (j - i == 1) {
            composed += text->at(i);
        } else {
            QString cluster = text->mid(i, j - i);
            // TeX sets an accented i as a dotless i under the accent.
            if (cluster.at(0) == u'\u0131' && cluster.at(1).combiningClass() == 230)
                cluster[0] = u'i';
            composed += cluster.normalized(QString::NormalizationForm_C);
        }
        i = j;
    }
    *text = composed;
}

void PdfTextExtractor::expandLigatures(QString *text)
{
    static const char16_t first = 0xFB00;
    static const char *const letters[] = { "ff", "fi", "fl", "ffi", "ffl" };
    for (qsizetype i = text->size() - 1; i >= 0; --i) {
        const char16_t c = text->at(i).unicode();
        if (c >= first && c <= first + 4)
            text->replace(i, 1, QLatin1StringView(letters[c - first]));
    }
}

ScriptBaseIndex::ScriptBaseIndex(const std::vector<Base> &words)
    : count(qsizetype(words.size()))
    , bases(words)
{
    for (qsizetype i = 0; i < count; ++i) {
        const Base &base = words.at(std::size_t(i));
        if (std::isfinite(base.right) && std::isfinite(base.baseline) && std::isfinite(base.size)
            && base.size > 0) {
            byRight.push_back({ base.right, i });
            byBaseline.push_back({ base.baseline, i });
        } else {
            unplaced.push_back(i);
        }
    }
    const auto byValue = [](const Key &a, const Key &b) { return a.value < b.value; };
    std::sort(byRight.begin(), byRight.end(), byValue);
    std::sort(byBaseline.begin(), byBaseline.end(), byValue);
}

void ScriptBaseIndex::near(
    double x, double baseline, double size, std::vector<qsizetype> *out) const
{
    out->clear();
    if (!std::isfinite(x) || !std::isfinite(baseline) || !std::isfinite(size) || size <= 0) {
        for (qsizetype i = 0; i < count; ++i)
            out->push_back(i);
        return;
    }
    // Wider than the reach by a point and more, for the rounding of the sums compared.
    const double xReach = 0.5 * size + 1 + 1e-9 * std::abs(x);
    const double yReach = 1.5 * size + 1 + 1e-9 * std::abs(baseline);
    const auto within = [](const std::vector<Key> &keys, double low, double high) {
        const auto first = std::lower_bound(keys.cbegin(), keys.cend(), low,
            [](const Key &key, double value) { return key.value < value; });
        const auto last = std::upper_bound(first, keys.cend(), high,
            [](double value, const Key &key) { return value < key.value; });
        return std::make_pair(first, last);
    };
    const auto [rightFirst, rightLast] = within(byRight, x - xReach, x + xReach);
    const auto [lineFirst, lineLast] = within(byBaseline, baseline - yReach, baseline + yReach);
    // The shorter of the two runs, each of its words checked against the other's bounds: a tall
    // column ends its lines at one edge, a long line holds its words on one baseline.
    if (rightLast - rightFirst <= lineLast - lineFirst) {
        for (auto key = rightFirst; key != rightLast; ++key) {
            const double b = bases.at(std::size_t(key->index)).baseline;
            if (b >= baseline - yReach && b <= baseline + yReach)
                out->push_back(key->index);
        }
    } else {
        for (auto key = lineFirst; key != lineLast; ++key) {
            const double r = bases.at(std::size_t(key->index)).right;
            if (r >= x - xReach && r <= x + xReach)
                out->push_back(key->index);
        }
    }
    out->insert(out->end(), unplaced.cbegin(), unplaced.cend());
    std::sort(out->begin(), out->end());
}
