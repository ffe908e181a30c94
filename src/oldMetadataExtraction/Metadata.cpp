/*
 * Keeps a bibliographic record, tracks which members changed, derives texts from it and streams it
 * in binary form. The Add methods and SetCustom() set bits in changedFields, while code that
 * assigns members directly has to set them itself. The stream has no field names: operator<< and
 * readMetadata() must handle the same members in the same order and widths, so a change to one
 * needs the same change in the other. Cited records are nested whole inside their parent, which
 * makes both directions recursive.
 */
#include "Metadata.h"

#include <QDataStream>

using namespace Qt::StringLiterals;

Metadata::Metadata()
{
    Clear();
}

// Copies and moves go member by member, changedFields included, so a copy of a changed record
// counts as changed too.
Metadata::Metadata(const Metadata &other) = default;
Metadata &Metadata::operator=(const Metadata &other) = default;
Metadata::Metadata(Metadata &&other) noexcept = default;
Metadata &Metadata::operator=(Metadata &&other) noexcept = default;
Metadata::~Metadata() = default;

void Metadata::Clear()
{
    auxNumber1 = 0;
    authors.clear();
    title = QString();
    discipline = QString();
    year = 0;
    keywords.clear();
    referenceIds.clear();
    auxText1 = QString();
    filepaths.clear();
    custom.clear();
    auxNumber2 = 0;
    type = 0;
    auxFlag = false;
    tags.clear();
    auxText2 = QString();
    auxReal = 0.0;
    draftFragments.clear();
    // Zeroed together with the data, so a cleared record starts with no pending changes.
    changedFields = 0;
    auxText6 = QString();
    fuzzyHash.values.clear();
}

void Metadata::AddAuthor(const QString &name)
{
    authors.append(name);
    changedFields |= AuthorsChanged;
}

void Metadata::AddKeyword(const QString &keyword)
{
    keywords.append(keyword);
    changedFields |= KeywordsChanged;
}

void Metadata::AddTag(const QString &tag)
{
    if (tag.isEmpty())
        return;
    tags.append(tag);
    changedFields |= TagsChanged;
}

void Metadata::AddFilepath(const QString &path)
{
    changedFields |= FilepathsChanged;
    if (!path.isEmpty())
        filepaths.append(path);
}

void Metadata::AddDraftFragment(const QString &fragment)
{
    draftFragments.append(fragment);
    changedFields |= DraftFragmentsChanged;
}

// Sets the bit even when fragments is empty.
void Metadata::AddDraftFragments(const QStringList &fragments)
{
    draftFragments.append(fragments);
    changedFields |= DraftFragmentsChanged;
}

void Metadata::AddReferenceID(unsigned int id)
{
    referenceIds.append(id);
    changedFields |= ReferencesChanged;
}

// Shares its bit with AddReferenceID(), so the mask does not tell whether ids or whole cited
// records changed.
void Metadata::AddReference(const Metadata &reference)
{
    references.append(reference);
    changedFields |= ReferencesChanged;
}

QString Metadata::GetFirstFilepath() const
{
    return filepaths.isEmpty() ? QString() : filepaths.first();
}

QVariant Metadata::GetCustom(const QString &key) const
{
    return custom.value(key);
}

void Metadata::SetCustom(const QString &key, const QVariant &value)
{
    const auto stored = custom.constFind(key);
    if (stored != custom.constEnd()) {
        // Types must match before values are compared: the text "5" replaces a stored number 5,
        // although both read the same as strings.
        if (stored->metaType() == value.metaType()) {
            if (value.typeId() == QMetaType::QString && stored->toString() == value.toString())
                return;
            if (value.typeId() == QMetaType::QStringList
                && stored->toStringList() == value.toStringList())
                return;
        }
    } else {
        // The key is absent here, so an empty value is dropped and GetCustom() goes on returning
        // an invalid variant for it.
        if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
            return;
        if (value.typeId() == QMetaType::QStringList && value.toStringList().isEmpty())
            return;
    }
    custom.insert(key, value);
    changedFields |= CustomChanged;
}

QString Metadata::GetDiscipline(int level) const
{
    if (level < 0)
        return discipline;
    // "Physics/Optics" gives "Physics" for level 0, "Optics" for 1 and a null string for 2.
    // Skipping empty parts means a doubled or trailing slash does not count as a level.
    const QStringList parts = discipline.split(u'/', Qt::SkipEmptyParts);
    return level < parts.size() ? parts.at(level) : QString();
}

QString Metadata::GetSnapshot() const
{
    QString snapshot;
    snapshot.reserve(128);
    snapshot += title;
    for (const QString &author : authors) {
        QString surname;
        QString given;
        const int comma = author.indexOf(u',');
        const int space = author.indexOf(u' ');
        // The comma is tested first because "Smith, John" also contains a blank. With the title
        // "Optics", both "Smith, John" and "John Smith" give "Optics J Smith"; a name with neither
        // separator is all surname and adds no initial.
        if (comma >= 0) {
            surname = author.left(comma);
            given = author.mid(comma + 1).trimmed();
        } else if (space >= 0) {
            given = author.left(space);
            surname = author.mid(space + 1);
        } else {
            surname = author;
        }
        // Takes just the first character that is not a blank; empty given names add nothing.
        for (const QChar c : std::as_const(given)) {
            if (c != u' ') {
                snapshot += u' ';
                snapshot += c;
                break;
            }
        }
        snapshot += u' ';
        snapshot += surname;
    }
    snapshot.squeeze();
    return snapshot;
}

// The year is present even when unset, as "0", and a custom value with no conversion to text adds
// an empty string, so entries cannot be told apart by position alone.
QStringList Metadata::GetAllFields() const
{
    QStringList fields = authors;
    fields.append(title);
    fields.append(QString::number(year));
    fields.append(keywords);
    for (auto it = custom.cbegin(); it != custom.cend(); ++it)
        fields.append(it->toString());
    return fields;
}

bool Metadata::operator==(const Metadata &other) const
{
    return title == other.title && authors == other.authors;
}

namespace {

// The 32-bit count comes first because readList() uses it to know how many elements follow.
void writeStrings(QDataStream &stream, const QStringList &strings)
{
    stream << quint32(strings.size());
    for (const QString &s : strings)
        stream << s;
}

void writeCustom(QDataStream &stream, const QMap<QString, QVariant> &custom)
{
    stream << quint32(custom.size());
    // Runs from the last key to the first. readCustom() inserts by key, so the order does not
    // affect the map read back, but it does fix the bytes written.
    for (auto it = custom.cend(); it != custom.cbegin();) {
        --it;
        stream << it.key() << it.value();
    }
}

void writeInts(QDataStream &stream, const QList<int> &values)
{
    stream << quint32(values.size());
    for (int v : values)
        stream << qint32(v);
}

// A count from the stream is never trusted for an allocation: a damaged stream could claim
// billions of elements. Reading stops at the end of the data or at the first failure.
template <typename T> void readList(QDataStream &stream, QList<T> &list)
{
    list.clear();
    quint32 count = 0;
    stream >> count;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        T element;
        stream >> element;
        // Checked before appending, so an element whose read failed never enters the list; those
        // read earlier stay.
        if (stream.status() != QDataStream::Ok)
            break;
        list.append(element);
        if (stream.atEnd())
            break;
    }
}

void readReferenceIds(QDataStream &stream, QVector<unsigned int> &ids)
{
    ids.clear();
    quint32 count = 0;
    stream >> count;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        quint32 id = 0;
        stream >> id;
        if (stream.status() == QDataStream::Ok)
            ids.append(id);
    }
}

void readCustom(QDataStream &stream, QMap<QString, QVariant> &custom)
{
    custom.clear();
    quint32 count = 0;
    stream >> count;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString key;
        QVariant value;
        stream >> key >> value;
        if (stream.status() != QDataStream::Ok)
            break;
        custom.insert(key, value);
    }
    // Unlike the lists, a map that could not be read in full is emptied instead of kept in part.
    if (stream.status() != QDataStream::Ok)
        custom.clear();
}

// Cited records nest; a damaged or crafted stream must not nest them deep enough to exhaust
// the stack of the import thread.
constexpr int MaxReferenceDepth = 32;

void readMetadata(QDataStream &stream, Metadata &metadata, int depth);

} // namespace

// auxNumber2, auxFlag, auxText5 and fuzzyHash.number are not written. Reading leaves them as the
// target record had them, so read into a fresh record if old values must not remain.
QDataStream &operator<<(QDataStream &stream, const Metadata &metadata)
{
    stream << metadata.auxNumber1;
    writeStrings(stream, metadata.authors);
    stream << metadata.title << metadata.discipline << metadata.year;
    writeStrings(stream, metadata.keywords);
    stream << quint32(metadata.referenceIds.size());
    for (unsigned int id : metadata.referenceIds)
        stream << quint32(id);
    stream << metadata.auxText1;
    writeStrings(stream, metadata.filepaths);
    writeCustom(stream, metadata.custom);
    stream << metadata.type;
    writeStrings(stream, metadata.tags);
    stream << metadata.auxText2 << metadata.auxReal;
    writeStrings(stream, metadata.draftFragments);
    stream << metadata.auxDateTime;
    // The map goes out a second time, and the reader expects both copies. As readCustom() clears
    // first, the second copy is the one that remains.
    writeCustom(stream, metadata.custom);
    stream << quint32(metadata.references.size());
    for (const Metadata &reference : metadata.references)
        stream << reference;
    stream << metadata.changedFields << metadata.auxText3 << metadata.auxText4 << metadata.auxText6;
    writeInts(stream, metadata.fuzzyHash.values);
    return stream;
}

// The target is filled in place, so after a failure it may hold a mix of new and old values; check
// the stream's status before using it.
QDataStream &operator>>(QDataStream &stream, Metadata &metadata)
{
    readMetadata(stream, metadata, 0);
    return stream;
}

namespace {

void readMetadata(QDataStream &stream, Metadata &metadata, int depth)
{
    stream >> metadata.auxNumber1;
    readList(stream, metadata.authors);
    stream >> metadata.title >> metadata.discipline >> metadata.year;
    readList(stream, metadata.keywords);
    readReferenceIds(stream, metadata.referenceIds);
    stream >> metadata.auxText1;
    readList(stream, metadata.filepaths);
    readCustom(stream, metadata.custom);
    stream >> metadata.type;
    readList(stream, metadata.tags);
    stream >> metadata.auxText2 >> metadata.auxReal;
    readList(stream, metadata.draftFragments);
    stream >> metadata.auxDateTime;
    readCustom(stream, metadata.custom);
    metadata.references.clear();
    quint32 count = 0;
    stream >> count;
    // The outermost record has depth 0, so records down to depth 32 are read, but one at depth 32
    // that claims references of its own marks the stream as corrupt. The loop below then does not
    // run.
    if (count > 0 && depth >= MaxReferenceDepth)
        stream.setStatus(QDataStream::ReadCorruptData);
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        Metadata reference;
        // Calls itself and not operator>>, which would start again at depth 0 and defeat the
        // limit.
        readMetadata(stream, reference, depth + 1);
        if (stream.status() != QDataStream::Ok)
            break;
        metadata.references.append(reference);
    }
    // Members were assigned directly above, without setting bits, so the mask ends up exactly as
    // it was written.
    stream >> metadata.changedFields >> metadata.auxText3 >> metadata.auxText4 >> metadata.auxText6;
    readList(stream, metadata.fuzzyHash.values);
}

} // namespace
