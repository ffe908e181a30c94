#include "PdfnetDocument.h"

#include "PdfPasswordProvider.h"
#include "PdfnetQtTools.h"

#include <shared/DebugLog.h>
#include <textExtraction/PdfTextOnlyDocument.h>

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QMutexLocker>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <ErrorCodes.h>
#include <PDFDoc.h>
#include <Page.h>
#include <TextOutputDev.h>
#include <goo/GooString.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Smaller pages are taken as broken and shown as US Letter.
constexpr double MinimumPageSide = 20.0;

// Four readers read a 357-page manual in about a third of the time one takes; eight gained
// little more and would leave no core to the user's other work.
constexpr int MaximumTextReaders = 4;

std::unique_ptr<PDFDoc> createDocument(const QString &path, const QByteArray *password)
{
    std::optional<GooString> secret;
    if (password)
        secret.emplace(password->constData(), int(password->size()));
    auto document = std::make_unique<PDFDoc>(
        std::make_unique<GooString>(QFile::encodeName(path).constData()), secret, secret);
    if (secret)
        secret->clear();
    return document;
}

// The file's two identifiers from its trailer, empty when it has none.
QByteArray fileIdentifiers(PDFDoc *document)
{
    GooString permanent;
    GooString update;
    if (!document->getID(&permanent, &update))
        return {};
    return QByteArray(permanent.c_str(), permanent.getLength()) + '/'
        + QByteArray(update.c_str(), update.getLength());
}

void forget(QByteArray *secret)
{
    secret->fill('\0');
    secret->clear();
}

QString printableText(const TextWord *word)
{
    QString text;
    const int length = word->getLength();
    text.reserve(length);
    for (int i = 0; i < length; ++i) {
        const char32_t code = *word->getChar(i);
        const bool valid = code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid || !QChar::isPrint(code)) {
            text += u'?';
        } else if (QChar::requiresSurrogates(code)) {
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        } else {
            text += QChar(char16_t(code));
        }
    }
    return text;
}

QRectF deviceToUser(const QTransform &toUser, double x1, double y1, double x2, double y2)
{
    return toUser.mapRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
}

// Quarter turns counter-clockwise in user space from the x axis to the direction in which a word
// of the engine's rotation reads (0 left to right on the rendered page, 1 top to bottom, 2 right
// to left, 3 bottom to top).
int readingTurns(const QTransform &toUser, int rotation)
{
    static const QPointF directions[4] = { { 1, 0 }, { 0, 1 }, { -1, 0 }, { 0, -1 } };
    const QPointF d = toUser.map(directions[((rotation % 4) + 4) % 4]) - toUser.map(QPointF());
    if (std::abs(d.x()) >= std::abs(d.y()))
        return d.x() >= 0 ? 0 : 2;
    return d.y() > 0 ? 1 : 3;
}

// The direction of a word's first letter that has one: 1 right to left, -1 left to right, 0 none
// (digits and punctuation).
int writingDirection(const QString &text)
{
    for (const QChar c : text) {
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
            return 1;
        case QChar::DirL:
            return -1;
        default:
            break;
        }
    }
    return 0;
}

// The engine gives a line's words, and each word's letters, in the order they stand on the page,
// left to right. Hebrew and Arabic are read from the right: a run of such words, with the digits
// and signs between them (a line without left-to-right words is one run whole), is turned into
// the order in which it is read, each word's letters too (a number in it reads as it stands), and
// what the engine set without a space between makes one word, so that "שלום," is searched and
// copied as typed, not as ", ם ו ל ש".
void readRightToLeftRuns(PdfnetPageText::Line *line, const QVector<bool> &spaceAfter)
{
    const QVector<PdfnetPageText::Word> &words = line->words;
    QVector<int> directions;
    directions.reserve(words.size());
    for (const PdfnetPageText::Word &word : words)
        directions.append(writingDirection(word.text));
    if (!directions.contains(1))
        return;
    const bool wholeLine = !directions.contains(-1);
    QVector<PdfnetPageText::Word> read;
    read.reserve(words.size());
    qsizetype i = 0;
    while (i < words.size()) {
        if (!wholeLine && directions.at(i) != 1) {
            read.append(words.at(i++));
            continue;
        }
        qsizetype end = i + 1; // past the run's last right-to-left word
        for (qsizetype j = i + 1; j < words.size(); ++j) {
            if (directions.at(j) == -1)
                break;
            if (directions.at(j) == 1 || wholeLine)
                end = j + 1;
        }
        QVector<PdfnetPageText::Word> run;
        for (qsizetype j = i; j < end; ++j) {
            PdfnetPageText::Word word = words.at(j);
            if (directions.at(j) == 1) {
                std::reverse(word.text.begin(), word.text.end());
                std::reverse(word.glyphs.begin(), word.glyphs.end());
            }
            if (j > i && !spaceAfter.at(j - 1)) {
                // Read from the right, the later word on the page comes first.
                PdfnetPageText::Word &joined = run.last();
                joined.text.prepend(word.text);
                joined.glyphs = word.glyphs + joined.glyphs;
                joined.rect = joined.rect.united(word.rect);
                continue;
            }
            run.append(word);
        }
        std::reverse(run.begin(), run.end());
        read += run;
        i = end;
    }
    line->words = read;
}

// The page's laid-out text, null when the page cannot be read. The document is used by this
// thread alone meanwhile.
std::shared_ptr<const PdfnetPageText> readText(PDFDoc *document, int pageNumber)
{
    Page *page = document->getPage(pageNumber);
    if (!page)
        return {};
    TextOutputDev output(nullptr, false, 0.0, false, false);
    if (!output.isOk()) {
        PdfnetQtTools::handleException(u"text output not ready"_s, Q_FUNC_INFO);
        return {};
    }
    document->displayPage(&output, pageNumber, 72.0, 72.0, 0, false, true, false);
    double ctm[6];
    page->getDefaultCTM(ctm, 72.0, 72.0, 0, false, true);
    const QTransform toUser = QTransform(ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]).inverted();

    auto text = std::make_shared<PdfnetPageText>();
    text->cropWidth = page->getCropWidth();
    // The engine counts references to a text page; takeText hands over one.
    const std::unique_ptr<TextPage, void (*)(TextPage *)> textPage(
        output.takeText(), [](TextPage *p) {
            if (p)
                p->decRefCnt();
        });
    int block = 0;
    for (const TextFlow *flow = textPage ? textPage->getFlows() : nullptr; flow;
         flow = flow->getNext()) {
        for (const TextBlock *b = flow->getBlocks(); b; b = b->getNext(), ++block) {
            for (const TextLine *l = b->getLines(); l; l = l->getNext()) {
                PdfnetPageText::Line line;
                line.paragraph = block;
                if (const TextWord *first = l->getWords())
                    line.turns = readingTurns(toUser, first->getRotation());
                QVector<bool> spaceAfter;
                for (const TextWord *w = l->getWords(); w; w = w->getNext()) {
                    spaceAfter.append(w->hasSpaceAfter());
                    PdfnetPageText::Word word;
                    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                    w->getBBox(&x1, &y1, &x2, &y2);
                    word.rect = deviceToUser(toUser, x1, y1, x2, y2);
                    word.text = printableText(w);
                    word.glyphs.reserve(w->getLength());
                    for (int i = 0; i < w->getLength(); ++i) {
                        w->getCharBBox(i, &x1, &y1, &x2, &y2);
                        word.glyphs.append(deviceToUser(toUser, x1, y1, x2, y2));
                    }
                    line.rect = line.rect.isNull() ? word.rect : line.rect.united(word.rect);
                    line.words.append(word);
                }
                readRightToLeftRuns(&line, spaceAfter);
                if (!line.words.isEmpty())
                    text->lines.append(line);
            }
        }
    }
    text->readingOrder = text->linesInReadingOrder(QPointF(), QPointF(), nullptr, nullptr);
    return text;
}

} // namespace

PdfnetDocument::PdfnetDocument() = default;

PdfnetDocument::~PdfnetDocument() = default;

std::unique_ptr<PdfnetDocument> PdfnetDocument::openFile(
    const QString &path, PdfPasswordProvider *provider, OpenError *error)
{
    PdfnetQtTools::initialize();
    auto document = std::make_unique<PdfnetDocument>();
    OpenError result = OpenFailed;
    const QFileInfo file(path);
    std::unique_ptr<PDFDoc> engineDocument = createDocument(path, nullptr);
    if (engineDocument->isOk()) {
        result = NoError;
        document->m_reopenable = true;
        document->m_path = path;
        document->m_fileSize = file.size();
        document->m_fileModified = file.lastModified();
    } else if (engineDocument->getErrorCode() == errEncrypted) {
        result = PasswordRequired;
        while (provider) {
            bool accepted = false;
            QString password = provider->requestPassword(path, &accepted);
            if (!accepted)
                break;
            // Older files take the password in PDFDocEncoding (Latin-1 for what matters),
            // AES-256 files in UTF-8: the local 8-bit encoding fits neither reliably.
            QByteArray utf8 = password.toUtf8();
            QByteArray latin1;
            const bool latin1Fits = std::all_of(
                password.cbegin(), password.cend(), [](QChar c) { return c.unicode() < 0x100; });
            if (latin1Fits)
                latin1 = password.toLatin1();
            password.fill(u'\0');
            engineDocument = createDocument(path, &utf8);
            if (!engineDocument->isOk() && latin1Fits && latin1 != utf8)
                engineDocument = createDocument(path, &latin1);
            forget(&utf8);
            forget(&latin1);
            if (engineDocument->isOk()) {
                result = NoError;
                break;
            }
            if (engineDocument->getErrorCode() != errEncrypted) {
                result = OpenFailed;
                break;
            }
        }
    }
    // A page tree without pages leaves nothing to show: the file is taken as damaged.
    const bool withoutPages = result == NoError && engineDocument->getNumPages() <= 0;
    if (withoutPages) {
        result = OpenFailed;
        document->m_reopenable = false;
    }
    if (result == NoError) {
        document->m_doc = std::move(engineDocument);
        document->m_pageCount = document->m_doc->getNumPages();
        document->m_fileIdentifiers = fileIdentifiers(document->m_doc.get());
    } else if (withoutPages) {
        PdfnetQtTools::handleException(
            u"cannot open %1, it has no pages"_s.arg(QFileInfo(path).fileName()), Q_FUNC_INFO);
    } else if (result == OpenFailed) {
        PdfnetQtTools::handleException(u"cannot open %1, error %2"_s.arg(QFileInfo(path).fileName())
                                           .arg(engineDocument->getErrorCode()),
            Q_FUNC_INFO);
    }
    if (error)
        *error = result;
    return document;
}

int PdfnetDocument::pageCount() const
{
    // Set once when the file opens.
    return m_doc ? m_pageCount : 0;
}

PdfnetDocument::PageGeometry PdfnetDocument::pageGeometry(int pageNumber) const
{
    QMutexLocker locker(&m_mutex);
    PageGeometry geometry;
    if (!m_doc || pageNumber < 1 || pageNumber > m_doc->getNumPages())
        return geometry;
    Page *page = m_doc->getPage(pageNumber);
    if (!page)
        return geometry;
    const PDFRectangle *crop = page->getCropBox();
    geometry.box = QRectF(QPointF(crop->x1, crop->y1), QPointF(crop->x2, crop->y2)).normalized();
    if (geometry.box.width() < MinimumPageSide && geometry.box.height() < MinimumPageSide)
        geometry.box = QRectF(0, 0, 612, 792);
    geometry.rotation = ((page->getRotate() % 360) + 360) % 360;
    const QRectF &b = geometry.box;
    switch (geometry.rotation) {
    case 90:
        geometry.transform = QTransform(0, -1, 1, 0, -b.top(), b.right());
        geometry.size = b.size().transposed();
        break;
    case 180:
        geometry.transform = QTransform(-1, 0, 0, -1, b.right(), b.bottom());
        geometry.size = b.size();
        break;
    case 270:
        geometry.transform = QTransform(0, 1, -1, 0, b.bottom(), -b.left());
        geometry.size = b.size().transposed();
        break;
    default:
        geometry.rotation = 0;
        geometry.transform = QTransform(1, 0, 0, 1, -b.left(), -b.top());
        geometry.size = b.size();
        break;
    }
    return geometry;
}

std::shared_ptr<const PdfnetPageText> PdfnetDocument::pageText(int pageNumber) const
{
    if (!m_doc || pageNumber < 1 || pageNumber > m_pageCount)
        return {};
    {
        QMutexLocker locker(&m_textMutex);
        if (const auto kept = m_texts.constFind(pageNumber); kept != m_texts.cend())
            return *kept;
    }
    std::shared_ptr<const PdfnetPageText> text;
    if (!withReader([&](PDFDoc *reader) { text = readText(reader, pageNumber); })) {
        QMutexLocker locker(&m_mutex);
        text = readText(m_doc.get(), pageNumber);
    }
    if (!text)
        return text;
    QMutexLocker locker(&m_textMutex);
    if (const auto kept = m_texts.constFind(pageNumber); kept != m_texts.cend())
        return *kept;
    m_texts.insert(pageNumber, text);
    return text;
}

bool PdfnetDocument::withReader(const std::function<void(PDFDoc *)> &read) const
{
    QMutexLocker locker(&m_readerMutex);
    if (!m_readerTried) {
        m_readerTried = true;
        m_reader = reopen();
    }
    if (!m_reader)
        return false;
    read(m_reader.get());
    return true;
}

std::unique_ptr<PDFDoc> PdfnetDocument::reopen() const
{
    if (!m_reopenable)
        return {};
    const QFileInfo file(m_path);
    if (file.size() != m_fileSize || file.lastModified() != m_fileModified)
        return {};
    std::unique_ptr<PDFDoc> document = createDocument(m_path, nullptr);
    if (!document->isOk() || document->getNumPages() != m_pageCount
        || fileIdentifiers(document.get()) != m_fileIdentifiers)
        return {};
    // The reader only lays out text; the shown pages are drawn from the document of their own.
    PdfEngine::leaveOutputIntentOut(document.get());
    return document;
}

int PdfnetDocument::pagesWithoutText() const
{
    QMutexLocker locker(&m_textMutex);
    if (!m_doc || !m_reopenable)
        return 0;
    return std::max(0, m_pageCount - int(m_texts.size()));
}

void PdfnetDocument::readPageTexts(const std::atomic<bool> *stop) const
{
    QVector<int> missing;
    {
        QMutexLocker locker(&m_textMutex);
        if (!m_doc || !m_reopenable)
            return;
        for (int n = 1; n <= m_pageCount; ++n) {
            if (!m_texts.contains(n))
                missing.append(n);
        }
    }
    if (missing.isEmpty())
        return;
    // Each reader opens the file anew, which costs about as much as reading a few pages.
    const int readers = std::clamp(
        std::min(QThread::idealThreadCount(), MaximumTextReaders), 1, int(missing.size() / 8) + 1);
    QVector<std::shared_ptr<const PdfnetPageText>> texts(missing.size());
    std::atomic<int> next = 0;
    const auto read = [this, &missing, &texts, &next, stop] {
        // A helper started late leaves the file unopened when no page is left.
        if (next >= missing.size())
            return;
        const std::unique_ptr<PDFDoc> document = reopen();
        if (!document)
            return;
        for (int i = next++; i < missing.size() && !(stop && *stop); i = next++)
            texts[i] = readText(document.get(), missing.at(i));
    };
    QList<QFuture<void>> helpers;
    for (int i = 1; i < readers; ++i)
        helpers.append(QtConcurrent::run(read));
    read();
    // A helper the pool has not started yet finds no page left; cancelled, it is not started.
    for (QFuture<void> &helper : helpers)
        helper.cancel();
    for (QFuture<void> &helper : helpers)
        helper.waitForFinished();
    QMutexLocker locker(&m_textMutex);
    for (int i = 0; i < missing.size(); ++i) {
        if (texts.at(i) && !m_texts.contains(missing.at(i)))
            m_texts.insert(missing.at(i), texts.at(i));
    }
}
