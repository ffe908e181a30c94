#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <QString>
#include <QStringList>

class QBuffer;
class QIODevice;

// What the reference-format readers share about the input and the files its records name.
// A record may attach only a regular file (no pipe or device) of bounded size that lies inside
// the folder of the file being imported; a name never reaches another path.
class ReferenceFileLinks final
{
public:
    ReferenceFileLinks() = delete;

    static constexpr qint64 maximumAttachmentSize = qint64(2) << 30;

    // The attached-file record of path (relative names taken from folder), or an empty record
    // when it is missing, not a regular file, too large, unreadable or outside folder. An empty
    // folder attaches nothing.
    static DocumentFile attachInside(const QString &folder, const QString &path);
    // The library's own copy, under a name of its own in the downloads folder, of a file found
    // in another program's data folder, which that program may change or empty; an empty
    // record when no copy could be made (logged).
    static DocumentFile libraryCopy(const DocumentFile &source);
    // The first characters of the device without consuming them, decoded as UTF-8 unless a
    // byte-order mark names another encoding.
    static QString peekText(QIODevice *device, int characters);
    // The device to read a file's text from: the device itself, or, when the bytes are neither
    // UTF-8 throughout nor marked as another Unicode encoding, buffer, filled with the text whose
    // bytes that are no UTF-8 are recoded from Windows-1252, as older writers wrote them. A
    // sequential device is read as it comes.
    static QIODevice *textSource(QIODevice *device, QBuffer *buffer);
    // Whether a serial number has an ISSN's shape (four digits, an optional hyphen, three digits
    // and a check digit or X): the formats hold the ISSN and the ISBN in one field.
    static bool looksLikeIssn(const QString &number);
    // Whether a serial number has an ISBN's shape (ten digits, the last possibly X, or thirteen
    // beginning with 978 or 979; hyphens and blanks apart). The check digit is not checked:
    // a mistyped ISBN is still an ISBN.
    static bool looksLikeIsbn(const QString &number);
    // The field a serial number belongs in, by its shape or that of the first number it starts
    // with, else by the record being a journal article (ISSN) or not (ISBN).
    static Document::Field serialNumberField(const QString &number, bool journalArticle);
    // The field a record's serial number belongs in: that above, except that a number of
    // neither shape is the own number of a report, a working paper or a patent that has none
    // yet, as EndNote and catalogues write a report's number where other works hold an ISBN.
    static Document::Field serialNumberField(const QString &number, const Document &document);
    // The serial numbers of a field's text: one a line, or ISSNs one after another each
    // followed by what it is in brackets, as PubMed records give them ("1476-4687 (Electronic)
    // 0028-0836 (Linking)"). The bracket goes from an ISSN, and from an ISBN among several.
    static QStringList serialNumbers(const QString &text);
};
