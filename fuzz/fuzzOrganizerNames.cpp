// Reads any bytes as the fields of a document and the organiser's patterns, as a library's
// document and a user's settings hand them to the file organiser: the destination of an
// attached file when it is organised into the organiser folder and when it is renamed in place,
// and the file a download is saved in under the rename pattern. Every name the organiser makes
// below the folder it works in must be one valid, visible name: not empty, no "." or "..", no
// control character, no blank at an end, no full stop at its start, no longer than a name may
// be; the whole path must lie inside that folder and within the path limit. A
// download saved must be a file of the input's bytes inside its folder, and nothing else may
// be written beside it.
//
// The first byte chooses: bit 0 sub-folders on, bit 1 renaming on, bits 2-3 the source file's
// name (with a suffix, two suffixes, none, a name ending in a full stop), bit 4 a download of
// no known type (saved without a suffix). Then nul-ended pieces:
// the folder pattern, the file pattern, the rename pattern, the title, the publication, the
// year (digits), the authors (each ended by \x01, its name parts by \x02).

#include "RoundTripCheck.h"

#include <organizer/Organizer.h>
#include <organizer/OrganizerJob.h>
#include <shared/FileNameGenerator.h>
#include <shared/SettingStore.h>
#include <shared/Settings.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "%s\n  %s\n", what, RoundTripCheck::visible(detail).constData());
    std::abort();
}

class MemoryStore final : public SettingStore
{
public:
    void setValue(const QString &key, const QVariant &value) override { m_values.insert(key, value); }
    QVariant value(const QString &key, const QVariant &defaultValue) override
    {
        return m_values.value(key, defaultValue);
    }
    void remove(const QString &key) override { m_values.remove(key); }
    void clear() override { m_values.clear(); }
    void sync() override { }
    bool isThreadSafe() const override { return false; }

private:
    QHash<QString, QVariant> m_values;
};

QString home()
{
    return QDir::temp().filePath(u"quillery-fuzz-fuzzOrganizerNames"_s);
}

// Each name of the relative path is one the organiser may make.
void checkNames(const QString &relative, const QString &whole)
{
    if (relative.isEmpty())
        fail("no name below the folder", whole);
    for (const QString &name : relative.split(u'/')) {
        if (name.isEmpty() || name == u"."_s || name == u".."_s)
            fail("an empty name, or one that stands for a folder", whole);
        for (const QChar c : name) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                fail("a control character in a name", whole);
        }
        // A full stop may end a name: the cleaning takes off the ones after the last blank
        // only, and the blanks at the ends of a name go afterwards.
        if (name.startsWith(u'.') || name.front().isSpace() || name.back().isSpace())
            fail("a name starting with a full stop, or with a blank at an end", whole);
        if (name.toLocal8Bit().size() > FileNameGenerator::pathComponentLengthLimit())
            fail("a name beyond the limit", whole);
    }
}

void checkInside(const QString &path, const QString &folder)
{
    const QString root = folder.endsWith(u'/') ? folder : folder + u'/';
    if (!path.startsWith(root) || QDir::cleanPath(path) != path)
        fail("a path outside its folder", path);
    if (path.size() > FileNameGenerator::pathLengthLimit())
        fail("a path beyond the limit", path);
    checkNames(path.mid(root.size()), path);
}

QStringList entriesBelow(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(it.next());
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RoundTripCheck::ensureApplicationWithSettings("fuzzOrganizerNames");
    if (size == 0)
        return 0;
    const uint8_t flags = data[0];
    const QList<QByteArray> pieces
        = QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1).split('\0');
    const auto piece = [&pieces](qsizetype i) {
        return i < pieces.size() ? QString::fromUtf8(pieces.at(i)) : QString();
    };

    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, piece(3));
    document->setFieldValue(Document::PublicationField, piece(4));
    document->setYear(piece(5).left(9).toInt());
    QList<QStringList> authors;
    for (const QString &author : piece(6).split(u'\x01', Qt::SkipEmptyParts))
        authors.append(author.split(u'\x02'));
    document->setAuthors(authors);

    static const QString sources[]
        = { u"x.pdf"_s, u"paper.tar.gz"_s, u"README"_s, u"notes..pdf"_s };
    const QFileInfo source(home() + u"/user/"_s + sources[(flags >> 2) & 3]);

    MemoryStore store;
    Settings settings(&store);
    Organizer organizer(&settings);
    const QString location = home() + u"/Quillery Desktop"_s;
    organizer.setOrganizerLocation(location);
    organizer.setSubFoldersEnabled(flags & 1);
    organizer.setOrganizeFolderFormat(piece(0));
    organizer.setRenameEnabled(flags & 2);
    organizer.setOrganizeFileFormat(piece(1));
    organizer.setRenameFileFormat(piece(2));
    const OrganizerJob job(&organizer);

    const QString organized
        = job.trimmedDestinationPath(Organizer::OrganizeOperation, document, source);
    checkInside(organized, location);
    const QString renamed = job.trimmedDestinationPath(Organizer::RenameOperation, document, source);
    checkInside(renamed, source.absolutePath());
    if (!source.suffix().isEmpty()) {
        for (const QString &path : { organized, renamed }) {
            if (!path.endsWith(u'.' + source.suffix()))
                fail("the source's suffix lost", path);
        }
    }

    const QString downloads = home() + u"/Downloaded"_s;
    QDir(downloads).removeRecursively();
    QDir().mkpath(downloads);
    const QByteArray bytes = pieces.constFirst();
    const QString saved = Organizer::saveDownloadedFileWithFormat(
        document, bytes, QDir(downloads), (flags & 16) ? QString() : u"pdf"_s, piece(2));
    const QStringList written = entriesBelow(downloads);
    if (!saved.isEmpty()) {
        checkInside(saved, downloads);
        QFile file(saved);
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes)
            fail("the saved file does not hold the bytes", saved);
        for (const QString &entry : written) {
            if (entry != saved && !saved.startsWith(entry + u'/'))
                fail("a file beside the saved one", entry);
        }
    } else {
        for (const QString &entry : written) {
            if (!QFileInfo(entry).isDir())
                fail("a failed save left a file", entry);
        }
    }
    QDir(downloads).removeRecursively();
    return 0;
}
