#include "EndnoteXmlImportPlugin.h"

#include "EndnoteXmlReader.h"
#include "ReferenceFileLinks.h"

#include <importExport/BibtexParser.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportUtilities.h>
#include <shared/DebugLog.h>

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isForbiddenControl(uint c)
{
    return c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D;
}

// Whether the bytes after an ampersand make a reference XML knows without a declaration.
bool startsReference(QByteArrayView rest)
{
    static const QRegularExpression reference(
        u"^(?:#[0-9]{1,7}|#x[0-9a-fA-F]{1,6}|amp|lt|gt|quot|apos);"_s);
    return reference.match(QString::fromLatin1(rest.first(std::min<qsizetype>(rest.size(), 12))))
        .hasMatch();
}

// Files that other programs wrote without quite writing XML: text in Windows-1252, whole or in
// part, where UTF-8 or Latin-1 is declared or nothing is, and an ampersand or a less-than sign
// left bare ("Tom & Jerry", "p < 0.05", "a&nbsp;b"). The reader would stop at the first, losing
// every record after it; each is read as the characters written. A file that declares entities
// or holds a CDATA section is left as it is. True when the bytes changed.
bool repairedText(QByteArray &bytes)
{
    bool changed = false;
    static const QRegularExpression declaration(
        u"^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']*)"_s);
    const QRegularExpressionMatch declared
        = declaration.match(QString::fromLatin1(bytes.left(200)));
    const QString encoding = declared.captured(1).toLower();
    static const QStringList latin1Names { u"iso-8859-1"_s, u"iso8859-1"_s, u"iso_8859-1"_s,
        u"latin1"_s, u"latin-1"_s };
    if (!declared.hasMatch() || encoding == "utf-8"_L1 || encoding == "utf8"_L1) {
        if (!QByteArrayView(bytes).isValidUtf8()) {
            // Most often UTF-8 with a few bytes of another program, where texts were joined:
            // only the bytes that are no UTF-8 are read as Windows-1252.
            LOG_STANDARD << "EndNote XML is not UTF-8 throughout; the rest is read as "
                            "Windows-1252";
            if (bytes.startsWith("\xEF\xBB\xBF"))
                bytes.remove(0, 3);
            bytes = BibtexParser::fromUtf8OrWindows1252(bytes.constData(), bytes.size()).toUtf8();
            changed = true;
        }
    } else if (latin1Names.contains(encoding)
        && std::any_of(bytes.cbegin(), bytes.cend(),
            [](char c) { return uchar(c) >= 0x80 && uchar(c) < 0xA0; })) {
        // Windows programs declare Latin-1 and write Windows-1252, whose quotes and dashes
        // stand where Latin-1 has control codes that no text holds.
        LOG_STANDARD << "EndNote XML declared as" << encoding << "is read as Windows-1252";
        bytes.replace(declared.capturedStart(1), declared.capturedLength(1), "UTF-8");
        bytes = BibtexParser::fromWindows1252(bytes.constData(), bytes.size()).toUtf8();
        changed = true;
    }
    if (bytes.contains("<!ENTITY") || bytes.contains("<![CDATA["))
        return changed;
    QByteArray repaired;
    qsizetype from = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '&' && c != '<')
            continue;
        const QByteArrayView rest = QByteArrayView(bytes).sliced(i + 1);
        const bool bare = c == '&'
            ? !startsReference(rest)
            : (rest.isEmpty() || QChar::isSpace(uchar(rest.front()))
                || QChar::isDigit(uchar(rest.front())) || rest.front() == '=');
        if (!bare)
            continue;
        repaired += QByteArrayView(bytes).sliced(from, i - from);
        repaired += c == '&' ? QByteArrayView("&amp;") : QByteArrayView("&lt;");
        from = i + 1;
    }
    if (from == 0)
        return changed;
    LOG_STANDARD << "EndNote XML holds a bare ampersand or less-than sign; it is read as text";
    repaired += QByteArrayView(bytes).sliced(from);
    bytes = std::move(repaired);
    return true;
}

// XML allows no control characters but tab and line ends, not even as references, and the
// reader stops at the first: every record after it would be lost. Text pasted from a PDF
// brings them into the library, and its export writes them as they are. They become blanks.
// UTF-16 and UTF-32 files (a byte-order mark, or a null byte in the declaration) are left
// alone: their bytes are no characters.
QIODevice *withoutControlCharacters(QIODevice *device, QBuffer *buffer)
{
    if (!device)
        return device;
    const qint64 start = device->pos();
    QByteArray bytes = device->readAll();
    const QByteArray head = bytes.left(4);
    const bool wide
        = head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") || head.contains('\0');
    static const QRegularExpression reference(
        u"&#(?:[xX]0*([0-9a-fA-F]{1,15})|0*([0-9]{1,18}));"_s);
    // Nor may a reference name half of a surrogate pair, U+FFFE, U+FFFF or a number past the
    // last character.
    const auto forbiddenReference = [](const QRegularExpressionMatch &match) {
        const qulonglong c = match.hasCaptured(1) ? match.captured(1).toULongLong(nullptr, 16)
                                                  : match.captured(2).toULongLong();
        return (c < 0x20 && isForbiddenControl(uint(c))) || (c >= 0xD800 && c <= 0xDFFF)
            || c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF;
    };
    bool dirty = false;
    if (!wide) {
        dirty = std::any_of(
            bytes.cbegin(), bytes.cend(), [](char c) { return isForbiddenControl(uchar(c)); });
        if (!dirty && bytes.contains("&#")) {
            const QString text = QString::fromLatin1(bytes);
            for (auto it = reference.globalMatch(text); it.hasNext() && !dirty;)
                dirty = forbiddenReference(it.next());
        }
    }
    bool repaired = !wide && repairedText(bytes);
    // A declaration of "UTF-16" names no byte order: the XML reader, which found big-endian
    // text by its first bytes, read the rest as little-endian after it and found no records.
    // The byte order mark the text lacks says it once for all.
    if (head.startsWith(QByteArrayView("\0<\0?", 4))) {
        bytes.prepend("\xFE\xFF");
        repaired = true;
    } else if (head.startsWith(QByteArrayView("<\0?\0", 4))) {
        bytes.prepend("\xFF\xFE");
        repaired = true;
    }
    // Half of a surrogate pair standing alone in UTF-16 is read as U+FFFD, as the writers and
    // the library store it: the XML reader hands it on, and a name holding it did not come back.
    if (const auto encoding = QStringConverter::encodingForData(bytes);
        encoding == QStringConverter::Utf16LE || encoding == QStringConverter::Utf16BE) {
        const QString text = QStringDecoder(*encoding).decode(bytes);
        const QString replaced = ImportUtilities::withLoneSurrogatesReplaced(text);
        if (replaced.constData() != text.constData()) {
            bytes = QStringEncoder(*encoding, QStringEncoder::Flag::WriteBom).encode(replaced);
            repaired = true;
        }
    }
    if (!dirty) {
        if (!repaired && !device->isSequential() && device->seek(start))
            return device;
        buffer->setData(bytes);
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
    LOG_STANDARD << "EndNote XML holds control characters; they are read as blanks";
    for (char &c : bytes) {
        if (isForbiddenControl(uchar(c)))
            c = ' ';
    }
    if (bytes.contains("&#")) {
        // Latin-1 keeps every byte as one character, so the offsets are those of the bytes.
        const QString text = QString::fromLatin1(bytes);
        QByteArray cleaned;
        cleaned.reserve(bytes.size());
        qsizetype from = 0;
        for (auto it = reference.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (!forbiddenReference(match))
                continue;
            cleaned += QByteArrayView(bytes).sliced(from, match.capturedStart() - from);
            cleaned += ' ';
            from = match.capturedEnd();
        }
        cleaned += QByteArrayView(bytes).sliced(from);
        bytes = std::move(cleaned);
    }
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

} // namespace

EndnoteXmlImportPlugin::EndnoteXmlImportPlugin()
    : ImportPlugin(u"endnote-xml"_s, ReferenceFormat)
{
    setTitle(tr("EndNote XML - EndNote v8, X1 to X3"));
    setUrlPattern(WildcardPattern(u"*.xml"_s));
}

int EndnoteXmlImportPlugin::steps() const
{
    return 100;
}

bool EndnoteXmlImportPlugin::canImportFrom(QIODevice *device) const
{
    return ReferenceFileLinks::peekText(device, 100).contains(u"<records>"_s);
}

QList<Document::Pointer> EndnoteXmlImportPlugin::importDocuments(ImportJob *job, QIODevice *device)
{
    // Only a file read from this machine's disk may name files to attach.
    QString xmlFilePath;
    if (auto *file = qobject_cast<QFile *>(device);
        file && (!job || job->url(ImportJob::RemoteUrl).isEmpty()))
        xmlFilePath = file->fileName();
    QBuffer cleaned;
    EndnoteXmlReader reader;
    const QList<Document::Pointer> documents
        = reader.read(withoutControlCharacters(device, &cleaned), job, xmlFilePath);
    if (job) {
        const QStringList warnings = reader.warnings();
        for (const QString &warning : warnings)
            job->addWarning(warning);
    }
    LOG_STANDARD << "read" << documents.size() << "EndNote XML records";
    return documents;
}

QPair<int, QString> EndnoteXmlImportPlugin::documentToEndnoteType(Document::Type type)
{
    static const QHash<Document::Type, QPair<int, QString>> types {
        { Document::Generic, { 31, u"Generic"_s } },
        { Document::Bill, { 17, u"Bill"_s } },
        { Document::Book, { 1, u"Book"_s } },
        { Document::BookSection, { 7, u"Book Section"_s } },
        { Document::Case, { 18, u"Case"_s } },
        { Document::ComputerProgram, { 6, u"Computer Program"_s } },
        { Document::ConferenceProceedings, { 3, u"Conference Proceedings"_s } },
        { Document::EncyclopediaArticle, { 40, u"Encyclopedia"_s } },
        { Document::Film, { 21, u"Film or Broadcast"_s } },
        { Document::Hearing, { 19, u"Hearing"_s } },
        { Document::JournalArticle, { 0, u"Journal Article"_s } },
        { Document::MagazineArticle, { 8, u"Magazine Article"_s } },
        { Document::NewspaperArticle, { 5, u"Newspaper Article"_s } },
        { Document::Patent, { 15, u"Patent"_s } },
        { Document::Report, { 10, u"Report"_s } },
        { Document::Statute, { 22, u"Statute"_s } },
        { Document::Thesis, { 2, u"Thesis"_s } },
        { Document::TelevisionBroadcast, { 21, u"Film or Broadcast"_s } },
        { Document::WebPage, { 16, u"Web Page"_s } },
        { Document::WorkingPaper, { 37, u"Unpublished Work"_s } },
    };
    return types.value(type, { 31, u"Generic"_s });
}

Document::Type EndnoteXmlImportPlugin::endnoteToDocumentType(const QString &name)
{
    // An edited book is a book whose authors are its editors (the reader moves them). The
    // other names of the table ("Map", "Blog" ...) have no type of their own here and read as
    // Generic, as unknown names do.
    static const QHash<QString, Document::Type> types {
        { u"Generic"_s, Document::Generic },
        { u"Bill"_s, Document::Bill },
        { u"Book"_s, Document::Book },
        { u"Book Section"_s, Document::BookSection },
        { u"Case"_s, Document::Case },
        { u"Computer Program"_s, Document::ComputerProgram },
        { u"Conference Proceedings"_s, Document::ConferenceProceedings },
        { u"Edited Book"_s, Document::Book },
        { u"Encyclopedia"_s, Document::EncyclopediaArticle },
        { u"Film or Broadcast"_s, Document::Film },
        { u"Hearing"_s, Document::Hearing },
        { u"Journal Article"_s, Document::JournalArticle },
        { u"Magazine Article"_s, Document::MagazineArticle },
        { u"Newspaper Article"_s, Document::NewspaperArticle },
        { u"Patent"_s, Document::Patent },
        { u"Report"_s, Document::Report },
        { u"Statute"_s, Document::Statute },
        { u"Thesis"_s, Document::Thesis },
        { u"Web Page"_s, Document::WebPage },
        { u"Unpublished Work"_s, Document::WorkingPaper },
    };
    return types.value(name, Document::Generic);
}

namespace {

const char *const englishMonths[] = { "January", "February", "March", "April", "May", "June",
    "July", "August", "September", "October", "November", "December" };

} // namespace

QString EndnoteXmlImportPlugin::englishMonthName(int month)
{
    return month >= 1 && month <= 12 ? QString::fromLatin1(englishMonths[month - 1]) : QString();
}

QPair<int, int> EndnoteXmlImportPlugin::monthAndDay(const QString &date)
{
    static const QRegularExpression form(u"^\\s*([A-Za-z]{3,})\\.?(?:\\s+(\\d{1,2}))?\\b"_s);
    // The day first, as British writers give a date: "12 May 2019", a meeting's days
    // "12-15 May 2019" (its first day, as "May 12-15" gives).
    static const QRegularExpression dayFirst(
        u"^\\s*(\\d{1,2})(?:\\s?[-\u2013]\\s?\\d{1,2})?\\s+([A-Za-z]{3,})\\b"_s);
    QString name;
    int day = 0;
    if (const QRegularExpressionMatch match = form.match(date); match.hasMatch()) {
        name = match.captured(1);
        day = match.captured(2).toInt();
    } else if (const QRegularExpressionMatch first = dayFirst.match(date); first.hasMatch()) {
        name = first.captured(2);
        day = first.captured(1).toInt();
    }
    if (name.isEmpty())
        return { 0, 0 };
    for (int month = 1; month <= 12; ++month) {
        const QString full = englishMonthName(month);
        if (name.compare(full, Qt::CaseInsensitive) == 0
            || (name.size() == 3 && full.startsWith(name, Qt::CaseInsensitive)))
            return { month, day >= 1 && day <= 31 ? day : 0 };
    }
    return { 0, 0 };
}
