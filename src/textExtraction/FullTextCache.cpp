/*
 * Keeps the extracted text of a document, page by page, in one file per key. A file holds a
 * checksum and the header's length, then the header with format version, key, page count and page
 * offsets, then the pages as UTF-8 without separators. insert() writes this layout and
 * Entry::readHeader() checks it in the same order, so the two must change together, along with
 * FormatVersion. find() opens an entry and reads its header; page texts are read from the open
 * file when pageText() asks for them.
 */
#include "FullTextCache.h"

#include "logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <limits>

#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

// 2: letters and their separate accent marks come out composed.
// 3: small capitals drawn as smaller capitals come out as whole words ("Towards", not
// "T OWARDS").
// 4: web pages come without their scripts, style sheets and comments, read in the encoding
// they declare.
constexpr qint32 FormatVersion = 4;

// Written in little-endian order whatever the machine's own order, matching readInt().
void appendInt(QByteArray &bytes, qint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 4);
}

bool readInt(QIODevice &device, qint32 *value)
{
    char buffer[4];
    if (device.read(buffer, 4) != 4)
        return false;
    *value = qFromLittleEndian<qint32>(buffer);
    return true;
}

// Keys name files: only hexadecimal digits may reach the path.
bool isValidKey(const QString &key)
{
    // An even count gives whole bytes for fromHex(), and at least 4 digits leave a file name after
    // entryPath() has taken 2 for the directory.
    if (key.size() < 4 || key.size() % 2 != 0)
        return false;
    for (QChar c : key) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

// Covers the header alone: neither the 8 bytes before it nor the page texts enter the sum.
quint32 headerChecksum(const QByteArray &header)
{
    return quint32(
        crc32(0, reinterpret_cast<const Bytef *>(header.constData()), uInt(header.size())));
}

} // namespace

// Copies share the open file with its read position, and the last error too. pageText() therefore
// seeks before each read and does not count on where the last one ended.
struct FullTextCache::Entry::Data : QSharedData
{
    QFile file;
    QString sha1;
    QVector<int> offsets;
    QString error;
};

FullTextCache::Entry::Entry()
    : d(new Data) // shared by the copies of the entry
{
    d->error = u"Cache file does not exist"_s;
}

FullTextCache::Entry::Entry(const QString &path)
    : d(new Data) // shared by the copies of the entry
{
    d->file.setFileName(path);
    if (!d->file.exists()) {
        d->error = u"Cache file does not exist"_s;
        return;
    }
    if (!d->file.open(QIODevice::ReadOnly)) {
        d->error = u"Unable to open cache file %1 for reading"_s.arg(path);
        return;
    }
    readHeader();
}

FullTextCache::Entry::Entry(const Entry &other) = default;
FullTextCache::Entry &FullTextCache::Entry::operator=(const Entry &other) = default;
FullTextCache::Entry::~Entry() = default;

void FullTextCache::Entry::readHeader()
{
    QFile &file = d->file;
    // The checksum and length take the first 8 bytes. The shortest header has 12: version, key
    // length and page count at 4 bytes each, with no key and no pages.
    const qint64 fileSize = file.size();
    qint32 storedChecksum = 0;
    qint32 headerLength = 0;
    if (!readInt(file, &storedChecksum) || !readInt(file, &headerLength)) {
        d->error = u"Unable to read header length or checksum"_s;
        return;
    }
    // A damaged length must not make us read, or allocate, more than the file holds.
    if (headerLength < 12 || headerLength > fileSize - 8) {
        d->error = u"Header checksum mismatch"_s;
        return;
    }
    const qint64 headerStart = file.pos();
    const QByteArray header = file.read(headerLength);
    if (header.size() != headerLength || headerChecksum(header) != quint32(storedChecksum)) {
        d->error = u"Header checksum mismatch"_s;
        return;
    }
    // The header was read whole for its checksum; now the file goes back to its start to read it
    // field by field.
    file.seek(headerStart);

    qint32 version = 0;
    // An entry written in another format version is refused even when intact, since its text was
    // extracted under other rules.
    if (!readInt(file, &version) || version != FormatVersion) {
        d->error = u"Cache entry version mismatch"_s;
        return;
    }
    qint32 keyLength = 0;
    if (!readInt(file, &keyLength)) {
        d->error = u"Unable to read cache key length"_s;
        return;
    }
    if (keyLength < 0 || keyLength > headerLength - 12) {
        d->error = u"Unable to read cache key"_s;
        return;
    }
    const QByteArray key = file.read(keyLength);
    if (key.size() != keyLength) {
        d->error = u"Unable to read cache key"_s;
        return;
    }
    qint32 pageCount = 0;
    if (!readInt(file, &pageCount)) {
        d->error = u"Unable to read page count"_s;
        return;
    }
    // The header's length fixes the page count: a count that disagrees is damage.
    if (pageCount < 0 || qint64(pageCount) * 4 != qint64(headerLength) - 12 - keyLength) {
        d->error = u"Unable to read page count"_s;
        return;
    }
    QVector<int> offsets;
    offsets.reserve(pageCount);
    for (int i = 0; i < pageCount; ++i) {
        qint32 offset = 0;
        if (!readInt(file, &offset) || offset < 0) {
            d->error = u"Unable to read page offset for page %1"_s.arg(i);
            return;
        }
        offsets.append(offset);
    }
    const qint64 textStart = file.pos();
    // Starting from the first byte of the text makes the loop check the first page by the same
    // rule as the later ones. Equal offsets are allowed: they mark an empty page.
    qint64 previous = textStart;
    for (int i = 0; i < pageCount; ++i) {
        const qint64 absolute = textStart + offsets.at(i);
        // Pages lie one after the other inside the file; anything else is a truncated or
        // damaged file that must be extracted again. Empty last pages end at the file's end.
        if (absolute < previous || absolute > fileSize) {
            d->error = u"Invalid page offset for page %1"_s.arg(i);
            return;
        }
        // An empty last page starts where the file ends: told, and still read as empty.
        if (absolute == fileSize)
            d->error = u"Invalid page offset for page %1"_s.arg(i);
        // From here on the offsets are positions in the file, as pageText() uses them, no longer
        // distances from the start of the text.
        offsets[i] = int(absolute);
        previous = absolute;
    }
    if (key.isEmpty()) {
        d->error = u"Unable to read cache key"_s;
        return;
    }
    // Set last, so a return at an earlier check leaves an entry without pages that isValid()
    // refuses.
    d->offsets = offsets;
    d->sha1 = QString::fromLatin1(key.toHex());
}

bool FullTextCache::Entry::isValid() const
{
    // Goes by the key and not by the error text: an entry whose last page is empty carries an
    // error and is valid all the same.
    return !d->sha1.isEmpty();
}

int FullTextCache::Entry::pageCount() const
{
    return int(d->offsets.size());
}

QString FullTextCache::Entry::pageText(int page)
{
    // On failure the result is a null string and the error is set; an empty page gives an empty
    // string that is not null. A successful read leaves an earlier error standing.
    if (!d->file.isOpen() || page < 0 || page >= pageCount()) {
        d->error = u"Page %1 does not exist in cache file"_s.arg(page);
        return {};
    }
    const qint64 start = d->offsets.at(page);
    // A page ends where the next one starts, and the last one at the end of the file. With starts
    // 52, 54, 54 and a file of 55 bytes the pages are 2, 0 and 1 bytes long.
    const qint64 end = page + 1 < pageCount() ? d->offsets.at(page + 1) : d->file.size();
    if (!d->file.seek(start)) {
        d->error = u"Unable to seek to page offset for page %1"_s.arg(page);
        return {};
    }
    if (end < start) {
        d->error = u"Unable to read full text for page %1"_s.arg(page);
        return {};
    }
    const QByteArray bytes = d->file.read(end - start);
    if (bytes.size() != end - start) {
        d->error = u"Unable to read full text for page %1"_s.arg(page);
        return {};
    }
    // An empty page still reads as text, not as a failure.
    QString text = QString::fromUtf8(bytes);
    if (text.isNull())
        text = QString(u""_s);
    return text;
}

QString FullTextCache::Entry::sha1() const
{
    return d->sha1;
}

QString FullTextCache::Entry::error() const
{
    return d->error;
}

QString FullTextCache::Entry::path() const
{
    return d->file.fileName();
}

void FullTextCache::Entry::setError(const QString &error)
{
    d->error = error;
}

FullTextCache::FullTextCache(const QString &root)
    : m_root(root)
{
}

QString FullTextCache::entryPath(const QString &key) const
{
    // The first two digits name a directory: key ab12cd lies at ab/12cd.cache under the root.
    return m_root + u'/' + key.left(2) + u'/' + key.mid(2) + u".cache"_s;
}

FullTextCache::Entry FullTextCache::find(const QString &key) const
{
    // An invalid key gives the same kind of entry as a missing file: not valid, with an error
    // text.
    if (!isValidKey(key))
        return Entry();
    return Entry(entryPath(key));
}

bool FullTextCache::insert(const QString &key, const QVector<QString> &pages)
{
    if (!isValidKey(key)) {
        qCWarning(lcTextExtraction) << "Invalid cache key" << key;
        return false;
    }
    const QString path = entryPath(key);
    const QString directory = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(directory)) {
        qCWarning(lcTextExtraction) << "Unable to create dir for cache entry" << path;
        return false;
    }
    // QSaveFile puts the new content in place at commit(). The returns before that leave an
    // existing entry for the key as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcTextExtraction) << "Unable to open cache file for writing" << path;
        return false;
    }

    // Converted before the header is built, because the offsets count UTF-8 bytes and not
    // characters.
    QList<QByteArray> texts;
    texts.reserve(pages.size());
    for (const QString &page : pages)
        texts.append(page.toUtf8());
    const QByteArray keyBytes = QByteArray::fromHex(key.toUtf8());

    // Pages "ab", "" and "c" under a key of 20 bytes get offsets 0, 2 and 2 and a header of 4 + 4
    // + 20 + 4 + 12 = 44 bytes. The text then starts at byte 52.
    QByteArray header;
    appendInt(header, FormatVersion);
    appendInt(header, qint32(keyBytes.size()));
    header.append(keyBytes);
    appendInt(header, qint32(texts.size()));
    qint64 offset = 0;
    for (const QByteArray &text : std::as_const(texts)) {
        // Offsets are stored in 32 bits, so a page that would start beyond that range stops the
        // insert. The check comes before the conversion, which would otherwise cut the value.
        if (offset > std::numeric_limits<qint32>::max()) {
            file.cancelWriting();
            return false;
        }
        appendInt(header, qint32(offset));
        offset += text.size();
    }

    QByteArray prefix;
    appendInt(prefix, qint32(headerChecksum(header)));
    appendInt(prefix, qint32(header.size()));
    if (file.write(prefix) != prefix.size() || file.write(header) != header.size())
        return false;
    for (const QByteArray &text : std::as_const(texts)) {
        if (file.write(text) != text.size())
            return false;
    }
    return file.commit();
}

bool FullTextCache::insertExtraction(
    const QString &key, const QVector<QString> &pages, int pageCount, bool canceled)
{
    // A cancelled or incomplete extraction is not stored: find() would later return it as the full
    // text.
    if (canceled || pages.size() != pageCount)
        return false;
    return insert(key, pages);
}

bool FullTextCache::remove(const QString &key)
{
    if (!isValidKey(key))
        return false;
    // Also false when there is no file for the key.
    return QFile::remove(entryPath(key));
}
