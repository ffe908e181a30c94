/*
 * Helpers for importing reference files: they attach or copy linked files, tell ISSNs from ISBNs,
 * and bring input into an encoding that can be read on as text. The file functions report failure
 * with an empty DocumentFile. The number functions judge by shape alone and use the document's
 * type when the shape tells nothing. peekText and textSource detect encodings in a similar way,
 * but the first leaves the device untouched while the second may read it to its end and return a
 * buffer instead.
 */
#include "ReferenceFileLinks.h"

#include <data/records/FieldDescriptor.h>
#include <importExport/BibtexParser.h>
#include <importExport/ImportUtilities.h>
#include <shared/DebugLog.h>
#include <shared/FileNameGenerator.h>
#include <shared/Locations.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

// Everything after the first step uses the path that fileInsideFolder returned, not the one given
// by the file; an empty one means no attachment. Folders and files above the size limit are
// refused as well, while a file of exactly the limit is accepted.
DocumentFile ReferenceFileLinks::attachInside(const QString &folder, const QString &path)
{
    const QString inside = ImportUtilities::fileInsideFolder(folder, path);
    if (inside.isEmpty())
        return DocumentFile();
    const QFileInfo info(inside);
    if (!info.isFile() || info.size() > maximumAttachmentSize)
        return DocumentFile();
    return ImportUtilities::createDocumentFile(inside);
}

// The result refers to the copy in the download location, and the source file stays where it is.
DocumentFile ReferenceFileLinks::libraryCopy(const DocumentFile &source)
{
    const QString sourcePath = source.localFilePath();
    const QString target = FileNameGenerator::generateUniqueFilePath(
        Locations::downloadLocation() + u'/' + QFileInfo(sourcePath).fileName(), QString());
    if (target.isEmpty()) {
        LOG_STANDARD << "Could not generate unique import file path from:" << sourcePath;
        return DocumentFile();
    }
    // QFile::copy does not create missing folders, so the target's folder has to exist first.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy does not overwrite; a target that already exists is used as it stands.
    if (!QFile::exists(target) && !QFile::copy(sourcePath, target)) {
        LOG_STANDARD << "could not copy" << sourcePath << "to" << target;
        return DocumentFile();
    }
    return ImportUtilities::createDocumentFile(target);
}

QString ReferenceFileLinks::peekText(QIODevice *device, int characters)
{
    if (!device)
        return QString();
    // Four bytes are the most one character takes in UTF-8, UTF-16 or UTF-32, so this is enough
    // for the characters asked for.
    const QByteArray bytes = device->peek(qint64(characters) * 4);
    const std::optional<QStringConverter::Encoding> byBom
        = QStringConverter::encodingForData(bytes);
    // A byte order mark decides first, then the test for UTF-16 without a mark; everything else is
    // read as UTF-8.
    QStringDecoder decoder(
        byBom.value_or(ImportUtilities::unmarkedUtf16(bytes).value_or(QStringConverter::Utf8)));
    const QString text = decoder.decode(bytes);
    // The cut can fall between the two halves of a surrogate pair, so lone halves are replaced
    // after it and not before.
    return ImportUtilities::withLoneSurrogatesReplaced(text.left(characters));
}

// Tests the form only, not the check digit: "0302-9743" and "03029743" both pass.
bool ReferenceFileLinks::looksLikeIssn(const QString &number)
{
    static const QRegularExpression issn(u"^\\d{4}-?\\d{3}[\\dXx]$"_s);
    return issn.match(number.trimmed()).hasMatch();
}

// Hyphens and blanks are dropped first, so "978-3-16-148410-0" is tested as 9783161484100. With
// ten or thirteen characters, a match can never also have the eight of an ISSN.
bool ReferenceFileLinks::looksLikeIsbn(const QString &number)
{
    static const QRegularExpression isbn(u"^(?:\\d{9}[\\dXx]|97[89]\\d{10})$"_s);
    return isbn.match(QString(number).remove(u'-').remove(u' ')).hasMatch();
}

namespace {

// The ISSN or the ISBN field by the number's shape; NullField for a number of neither shape.
Document::Field serialNumberFieldByShape(const QString &number)
{
    if (ReferenceFileLinks::looksLikeIssn(number))
        return Document::IssnField;
    if (ReferenceFileLinks::looksLikeIsbn(number))
        return Document::IsbnField;
    // Several numbers in one value, or one with what it is ("0302-9743 (print), 1611-3349
    // (electronic)", "0253339162 (cloth) 0253214556 (paper)"): the first of them tells.
    static const QRegularExpression firstNumber(u"^\\s*([0-9Xx-]+)[\\s(,;]"_s);
    if (const QRegularExpressionMatch first = firstNumber.match(number); first.hasMatch()) {
        if (ReferenceFileLinks::looksLikeIssn(first.captured(1)))
            return Document::IssnField;
        if (ReferenceFileLinks::looksLikeIsbn(first.captured(1)))
            return Document::IsbnField;
    }
    return Document::NullField;
}

} // namespace

// The shape outweighs the type: an ISBN in a journal article still goes to the ISBN field. Only a
// number of neither shape is placed by the type.
Document::Field ReferenceFileLinks::serialNumberField(const QString &number, bool journalArticle)
{
    const Document::Field field = serialNumberFieldByShape(number);
    if (field != Document::NullField)
        return field;
    return journalArticle ? Document::IssnField : Document::IsbnField;
}

// For types whose own number is the revision number, a number of neither shape goes there while
// that field is empty. If it is filled already, or the number looks like an ISSN or ISBN, the
// general rule applies.
Document::Field ReferenceFileLinks::serialNumberField(
    const QString &number, const Document &document)
{
    const Document::Field ownNumber = FieldDescriptor::numberField(document.type());
    if (ownNumber == Document::RevisionNumberField
        && serialNumberFieldByShape(number) == Document::NullField
        && document.fieldValue<QString>(ownNumber).isEmpty())
        return ownNumber;
    return serialNumberField(number, document.type() == Document::JournalArticle);
}

QStringList ReferenceFileLinks::serialNumbers(const QString &text)
{
    // The lookbehind splits at the blanks after a bracket but leaves the bracket with its number,
    // where bare() can remove it.
    static const QRegularExpression afterBracket(u"(?<=\\))\\s+"_s);
    static const QRegularExpression qualifier(u"\\s*\\([^)]*\\)\\s*$"_s);
    const auto bare = [](const QString &number) { return QString(number).remove(qualifier); };
    // An ISSN and an ISBN in one value ("0302-9743; 978-3-16-148410-0", as proceedings give
    // them) are each their own, between semicolons, commas or blanks.
    static const QRegularExpression listSeparator(u"\\s*[;,]\\s*"_s);
    static const QRegularExpression blanks(u"\\s+"_s);
    // Asks for at least one number of each kind and nothing else, so two ISBNs in one line are not
    // split here. An ISBN written with blanks falls into pieces of neither shape, which keeps its
    // line whole. An empty list fails too.
    const auto issnAndIsbn = [&bare](const QStringList &pieces) {
        const auto issn = [&bare](const QString &piece) { return looksLikeIssn(bare(piece)); };
        const auto isbn = [&bare](const QString &piece) { return looksLikeIsbn(bare(piece)); };
        return std::all_of(pieces.cbegin(), pieces.cend(),
                   [&](const QString &piece) { return issn(piece) || isbn(piece); })
            && std::any_of(pieces.cbegin(), pieces.cend(), issn)
            && std::any_of(pieces.cbegin(), pieces.cend(), isbn);
    };
    QStringList groups;
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // ISSNs one after another, each with what it is, are several; other text after a
        // bracket ("0253339162 (cloth) 0253214556 (paper)") stays as it was written.
        const QStringList pieces = line.split(afterBracket, Qt::SkipEmptyParts);
        const QStringList listed = line.trimmed().split(listSeparator, Qt::SkipEmptyParts);
        const QStringList blankSeparated = line.trimmed().split(blanks, Qt::SkipEmptyParts);
        // "0302-9743 (print) 1611-3349 (electronic)" becomes two pieces, and both are ISSNs once
        // their brackets are gone.
        if (pieces.size() > 1
            && std::all_of(pieces.cbegin(), pieces.cend(),
                [&bare](const QString &piece) { return looksLikeIssn(bare(piece).trimmed()); }))
            groups += pieces;
        else if (issnAndIsbn(listed))
            groups += listed;
        else if (issnAndIsbn(blankSeparated))
            groups += blankSeparated;
        else
            groups.append(line);
    }
    QStringList numbers;
    for (const QString &group : std::as_const(groups)) {
        // An ISSN always loses its bracket, an ISBN only when there are several groups over all
        // lines: "0253339162 (cloth)" alone stays whole.
        QString number = group.trimmed();
        // What an ISBN is ("(paperback)", "(v. 1)") stays with the ISBN it is the only one of.
        if (const QString plain = bare(number);
            looksLikeIssn(plain) || (groups.size() > 1 && looksLikeIsbn(plain)))
            number = plain;
        if (!number.isEmpty())
            numbers.append(number);
    }
    return numbers;
}

// Returns the device or the caller's buffer, which must then outlive the use of the result. A
// sequential device is returned unread, since it could not be set back after reading.
QIODevice *ReferenceFileLinks::textSource(QIODevice *device, QBuffer *buffer)
{
    if (!device || device->isSequential())
        return device;
    const qint64 start = device->pos();
    const QByteArray bytes = device->readAll();
    // The last mark needs its length, as QByteArray would otherwise stop at the zero byte it
    // begins with.
    static const QByteArray marks[] = { QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE"),
        QByteArray("\xFE\xFF"), QByteArray("\0\0\xFE\xFF", 4) };
    bool unicode = std::any_of(std::begin(marks), std::end(marks),
        [&bytes](const QByteArray &mark) { return bytes.startsWith(mark); });
    if (!unicode) {
        // Has to come before the UTF-8 test: plain Latin text in UTF-16 has zero bytes, which are
        // valid UTF-8, and would pass it.
        if (const auto utf16 = ImportUtilities::unmarkedUtf16(bytes)) {
            QStringDecoder decoder(*utf16);
            const QString text = decoder.decode(bytes);
            buffer->setData(ImportUtilities::withLoneSurrogatesReplaced(text).toUtf8());
            buffer->open(QIODevice::ReadOnly);
            return buffer;
        }
        QStringDecoder utf8(QStringConverter::Utf8);
        const QString text = utf8.decode(bytes);
        unicode = !utf8.hasError();
    }
    if (unicode) {
        // Reading moved the device to its end, so it goes back to where the caller had it, with
        // any mark still in place.
        device->seek(start);
        return device;
    }
    // A file joined from several exports may hold UTF-8 records beside older writers'
    // Windows-1252 ones, and a value pasted together from both may mix them in one line: each
    // well-formed UTF-8 sequence is read as UTF-8, every other byte as Windows-1252.
    buffer->setData(BibtexParser::fromUtf8OrWindows1252(bytes.constData(), bytes.size()).toUtf8());
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}
