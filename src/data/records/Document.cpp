/*
 * Holds a bibliographic record in three forms: small values in fixed slots, texts, links and files
 * packed into bytes, and the rest as plain variants in a list sorted by field. Readers get plain
 * values back, whichever form holds them. The typed setters end in changeFieldValue, which drops
 * changes without effect, tells the observers, stores the value and tells them again. Records are
 * made through the create functions, which give each a weak pointer to itself, as observers are
 * handed a shared pointer. Meta types and built-in document types are registered once, at the
 * first record or type lookup.
 */
#include "Document.h"

#include "DocumentFile.h"
#include "DocumentObserver.h"
#include "DocumentType.h"
#include "DocumentValueComparison.h"
#include "EnumUtils.h"
#include "Folder.h"
#include "Group.h"

#include <quillery/Uuid.h>
#include <shared/NameParser.h>
#include <shared/SecureHash.h>

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QMetaEnum>
#include <QSet>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// An unset field or a value of another type reads as the enumerator 0.
template <typename Enum> Enum enumFromVariant(const QVariant &value)
{
    // An integer variant would convert; only the enumeration's own type counts.
    return value.metaType() == QMetaType::fromType<Enum>() ? value.value<Enum>() : Enum(0);
}

// The first key equal to the text without regard to case, in enumeration order.
Option<int> findKeyIgnoringCase(const char *enumName, const QString &text)
{
    const QMetaEnum metaEnum = EnumUtils::findMetaEnum<Document>(enumName);
    for (int i = 0; i < metaEnum.keyCount(); ++i) {
        if (QString::fromLatin1(metaEnum.key(i)).compare(text, Qt::CaseInsensitive) == 0)
            return metaEnum.value(i);
    }
    return {};
}

// A null string when no enumerator has the value, since valueToKey() returns a null pointer then.
QString keyOf(const char *enumName, int value)
{
    return QString::fromLatin1(EnumUtils::findMetaEnum<Document>(enumName).valueToKey(value));
}

// Compares an entry with a bare field, as std::lower_bound needs to search the list sorted by
// field.
bool fieldLess(const std::pair<Document::Field, QVariant> &entry, Document::Field field)
{
    return entry.first < field;
}

// A text held as UTF-8: about half the memory of its UTF-16 for a text mostly in ASCII. The
// abstracts are most of the text of a loaded library, and nothing sorts or paints them; a
// title of 60 characters takes 80 bytes in place of 160, and the few rows painted at a time
// and the sort keys, made once on workers, pay the decoding.
struct PackedText
{
    QByteArray utf8;
};

// Web links held as their encoded forms, each ended by a line feed, which no encoded link
// holds: a parsed link takes about 300 bytes more. Reading them back parses them.
struct PackedLinks
{
    QByteArray encoded;
};

// Attached files held as DocumentFile packs them: a file's hash and parsed links take about
// 550 bytes, packed under 200. Reading them back parses the links.
struct PackedFiles
{
    QByteArray packed;
};

} // namespace

// Held inside the variant, with no allocation of their own.
Q_DECLARE_TYPEINFO(PackedText, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(PackedLinks, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(PackedFiles, Q_RELOCATABLE_TYPE);

namespace {

bool isPackedText(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<PackedText>();
}

bool isPackedLinks(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<PackedLinks>();
}

bool isPackedFiles(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<PackedFiles>();
}

bool isPackedValue(const QVariant &value)
{
    return isPackedText(value) || isPackedLinks(value) || isPackedFiles(value);
}

// Packed when the text comes back exactly and the packing makes it smaller (a text mostly
// outside ASCII is kept as it is).
QVariant packedText(const QVariant &value)
{
    // Other types pass unchanged, so a caller may hand in any value of a field.
    if (value.metaType() != QMetaType::fromType<QString>())
        return value;
    // Read in place, which spares a copy of the variant; the type was checked just above.
    const QString &text = *static_cast<const QString *>(value.constData());
    // Most texts are ASCII, whose UTF-8 is their Latin-1, made at its size in one pass: a
    // large library's opening packs a few texts of every record.
    if (!text.isEmpty()
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return QVariant::fromValue(PackedText { text.toLatin1() });
    // A lone surrogate would come back as a replacement character, and a byte-order mark that
    // begins the text would not come back at all (QString::fromUtf8 drops it).
    if (!text.isValidUtf16() || text.startsWith(QChar(0xFEFF)))
        return value;
    QByteArray utf8 = text.toUtf8();
    // Compared in bytes: ten Cyrillic letters take 20 in UTF-8 and 20 in UTF-16, so they stay as
    // they are. An empty text stays plain here too, 0 being no less than 0.
    if (utf8.size() >= text.size() * 2)
        return value;
    // The encoder leaves room for three bytes a character.
    utf8.squeeze();
    return QVariant::fromValue(PackedText { std::move(utf8) });
}

QUrl unpackedLink(QByteArrayView encoded)
{
    // As the store reads a link: an empty one stays a null link.
    return encoded.isEmpty() ? QUrl() : QUrl::fromEncoded(encoded.toByteArray());
}

// Packed when every link parses back to an equal one.
QVariant packedLinks(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<QList<QUrl>>())
        return value;
    const QList<QUrl> &urls = *static_cast<const QList<QUrl> *>(value.constData());
    QByteArray encoded;
    for (const QUrl &url : urls) {
        const QByteArray link = url.toEncoded();
        // One link that fails the test leaves the whole list plain; the two forms are not mixed
        // within a list.
        if (link.contains('\n') || unpackedLink(link) != url)
            return value;
        encoded += link;
        encoded += '\n';
    }
    encoded.squeeze();
    return QVariant::fromValue(PackedLinks { std::move(encoded) });
}

QList<QUrl> unpackedLinks(const QByteArray &encoded)
{
    QList<QUrl> urls;
    // Each link, the last and an empty one too, ends with a line feed, so the feeds count the
    // links and the search below finds an end every time.
    urls.reserve(encoded.count('\n'));
    // For the bytes "ab", line feed, line feed, the first link spans 0 to 2 and start moves to 3;
    // the feed at 3 ends an empty span, which comes back as a null link.
    for (qsizetype start = 0; start < encoded.size();) {
        const qsizetype end = encoded.indexOf('\n', start);
        urls.append(unpackedLink(QByteArrayView(encoded).sliced(start, end - start)));
        start = end + 1;
    }
    return urls;
}

QVariant packedFiles(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<QList<DocumentFile>>())
        return value;
    const QList<DocumentFile> &files = *static_cast<const QList<DocumentFile> *>(value.constData());
    QByteArray packed;
    for (const DocumentFile &file : files) {
        // A file for which appendPacked returns false keeps the whole list plain, and the bytes
        // gathered so far are dropped.
        if (!file.appendPacked(&packed))
            return value;
    }
    packed.squeeze();
    return QVariant::fromValue(PackedFiles { std::move(packed) });
}

QList<DocumentFile> unpackedFiles(const QByteArray &packed)
{
    QList<DocumentFile> files;
    // fromPacked moves position past the file it has read; nothing else advances the loop.
    for (qsizetype position = 0; position < packed.size();)
        files.append(DocumentFile::fromPacked(packed, &position));
    return files;
}

// The value as a record of the field holds it.
QVariant heldValue(Document::Field field, const QVariant &value)
{
    // Chosen by field, but each packer checks the value's type itself and hands back what it
    // cannot pack.
    switch (field) {
    case Document::UrlsField:
        return packedLinks(value);
    case Document::FilesField:
        return packedFiles(value);
    default:
        return packedText(value);
    }
}

// The inverse of heldValue: unpacks the three packed types and returns any other value as it is,
// so it may be applied to a value that is already plain.
QVariant plainValue(const QVariant &held)
{
    if (isPackedText(held))
        return QVariant(QString::fromUtf8(static_cast<const PackedText *>(held.constData())->utf8));
    if (isPackedLinks(held))
        return QVariant::fromValue(
            unpackedLinks(static_cast<const PackedLinks *>(held.constData())->encoded));
    if (isPackedFiles(held))
        return QVariant::fromValue(
            unpackedFiles(static_cast<const PackedFiles *>(held.constData())->packed));
    return held;
}

bool heldValuesEqual(const QVariant &a, const QVariant &b)
{
    // Equal texts pack alike.
    if (isPackedText(a) && isPackedText(b)) {
        return static_cast<const PackedText *>(a.constData())->utf8
            == static_cast<const PackedText *>(b.constData())->utf8;
    }
    if (!isPackedValue(a) && !isPackedValue(b))
        return Quillery::valueEquals(a, b);
    // One packed side is enough to unpack both, as when changeFieldValue compares a held text with
    // a new plain one. Links and files are compared as values and not as bytes.
    return Quillery::valueEquals(plainValue(a), plainValue(b));
}

} // namespace

// The shared pointer exists only after the constructor has run, so m_self is set here. Without it
// the record would hand its observers a null pointer.
Document::Pointer Document::create(const QString &uuid)
{
    Pointer document = Pointer::create(uuid);
    document->m_self = document;
    return document;
}

Document::Pointer Document::createWithFields(FieldList fields)
{
    Pointer document = Pointer::create(std::move(fields));
    document->m_self = document;
    return document;
}

Document::Pointer Document::createWithFields(HeldFields fields)
{
    Pointer document = Pointer::create(std::move(fields));
    document->m_self = document;
    return document;
}

Document::Document(FieldList fields)
{
    setFieldList(std::move(fields));
    registerMetaTypes();
    registerDocumentTypes();
}

// Takes fields that are already in held form: sorted, packed and with the small values in their
// slots. Nothing is checked or converted here.
Document::Document(HeldFields fields)
    : m_fields(std::move(fields.m_list))
    , m_small(fields.m_small)
{
    registerMetaTypes();
    registerDocumentTypes();
}

Document::Document(const QString &uuid)
{
    m_fields.reserve(8);
    // An empty UUID asks for a fresh one; a given text is taken as it is, without a check of its
    // form.
    setFieldValue(UuidField,
        uuid.isEmpty() ? Quillery::Uuid::createUuid().toString(Quillery::Uuid::WithBraces) : uuid);
    // Stored although false: isEmptyString counts no bool as empty, so these three flags are
    // present from the start.
    setFieldValue(ConfirmedField, false);
    setFieldValue(DeletionPendingField, false);
    setFieldValue(DeduplicatedField, false);
    setFieldValue(ImporterField, UnknownImporter);
    setFieldValue(PrivacyField, NormalDocument);
    // A new record has no title: the views show "No Title" in its place, and nothing stores
    // or exports that text as a title.
    setFieldValue(TypeField, Generic);
    registerMetaTypes();
    registerDocumentTypes();
}

Document::~Document() = default;

// Null while the constructor runs and once the last shared pointer is gone.
Document::Pointer Document::thisPtr()
{
    return m_self.toStrongRef();
}

Document::Pointer Document::thisPtr() const
{
    return m_self.toStrongRef();
}

// The group's state decides while the record is in one; the record's own flag counts only outside
// a group.
bool Document::isReadOnly() const
{
    return m_group ? m_group->isReadOnly() : m_readOnlyIfNoGroup;
}

bool Document::operator==(const Document &other) const
{
    // Folders count by pointer and in order. The group and the observers are left out of the
    // comparison.
    if (m_folders != other.m_folders)
        return false;
    const auto sameEntries = [](const FieldList &a, const FieldList &b, auto equal) {
        if (a.size() != b.size())
            return false;
        // Both lists are in field order with one entry per field.
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a.at(i).first != b.at(i).first || !equal(a.at(i).second, b.at(i).second))
                return false;
        }
        return true;
    };
    // With the slots equal only the lists are left to compare, and in their held form, so texts
    // packed on both sides are not unpacked. Otherwise both records are merged into plain lists.
    if (m_small == other.m_small)
        return sameEntries(m_fields, other.m_fields, heldValuesEqual);
    // A value in a slot may still equal one of another type in the list ("true" and true).
    return sameEntries(fieldList(), other.fieldList(), Quillery::valueEquals<QVariant>);
}

const QVariant *Document::findField(Field field) const
{
    // Binary search, which relies on m_fields being in field order. The pointer leads into the
    // list and holds only until the list next changes. It is null also for a field whose value is
    // in a slot.
    const auto found = std::lower_bound(m_fields.cbegin(), m_fields.cend(), field, fieldLess);
    return found != m_fields.cend() && found->first == field ? &found->second : nullptr;
}

bool Document::SmallValues::operator==(const SmallValues &other) const
{
    // Equal instants are not enough: 12:00 UTC and 14:00 at an offset of two hours compare equal
    // as QDateTime, but they are told apart here.
    const auto sameTime = [](const QDateTime &a, const QDateTime &b) {
        return a == b && a.timeSpec() == b.timeSpec() && a.offsetFromUtc() == b.offsetFromUtc();
    };
    return present == other.present && flags == other.flags && year == other.year
        && type == other.type && importer == other.importer && privacy == other.privacy
        && sameTime(added, other.added) && sameTime(modified, other.modified);
}

QVariant Document::smallValue(int slot) const
{
    // present has one bit for each slot, so that an unset year is told from a held 0.
    if ((m_small.present & (1u << slot)) == 0)
        return QVariant();
    switch (slot) {
    case SmallTypeSlot:
        return QVariant::fromValue(Type(m_small.type));
    case SmallAddedSlot:
        return QVariant(m_small.added);
    case SmallModifiedSlot:
        return QVariant(m_small.modified);
    case SmallImporterSlot:
        return QVariant::fromValue(Importer(m_small.importer));
    case SmallPrivacySlot:
        return QVariant::fromValue(Privacy(m_small.privacy));
    case SmallYearSlot:
        return QVariant(m_small.year);
    default:
        // The remaining slots are bools, held in flags at the bit of their slot number; flags has
        // 8 bits, so these numbers must stay below 8.
        return QVariant((m_small.flags & (1u << slot)) != 0);
    }
}

namespace {

// The enumerator in a slot of 16 bits, when it fits one.
template <typename Enum> bool takeEnum(const QVariant &value, qint16 *slot)
{
    // Only the enumeration's own type is taken. An int variant would convert, but smallValue()
    // would then give it back as another type.
    if (value.metaType() != QMetaType::fromType<Enum>())
        return false;
    const int number = value.value<Enum>();
    // A number outside the 16 bits, such as 40000, is refused and stays in the field list.
    if (number < std::numeric_limits<qint16>::min() || number > std::numeric_limits<qint16>::max())
        return false;
    *slot = qint16(number);
    return true;
}

bool takeTime(const QVariant &value, QDateTime *slot)
{
    if (value.metaType() != QMetaType::fromType<QDateTime>())
        return false;
    *slot = value.toDateTime();
    return true;
}

} // namespace

// Stores the value and marks its slot present, or returns false with the slot untouched when the
// type is not the slot's; the caller then keeps the value in the list. For a bool in slot 2 the
// bit is 4: true sets it in flags, false clears it there, and both set it in present.
bool Document::setSmallValue(int slot, const QVariant &value)
{
    const quint16 bit = quint16(1u << slot);
    bool taken = false;
    switch (slot) {
    case SmallTypeSlot:
        taken = takeEnum<Type>(value, &m_small.type);
        break;
    case SmallAddedSlot:
        taken = takeTime(value, &m_small.added);
        break;
    case SmallModifiedSlot:
        taken = takeTime(value, &m_small.modified);
        break;
    case SmallImporterSlot:
        taken = takeEnum<Importer>(value, &m_small.importer);
        break;
    case SmallPrivacySlot:
        taken = takeEnum<Privacy>(value, &m_small.privacy);
        break;
    case SmallYearSlot:
        taken = value.metaType() == QMetaType::fromType<int>();
        if (taken)
            m_small.year = value.toInt();
        break;
    default:
        taken = value.metaType() == QMetaType::fromType<bool>();
        if (taken)
            m_small.flags = value.toBool() ? m_small.flags | bit : m_small.flags & ~bit;
        break;
    }
    if (taken)
        m_small.present |= bit;
    return taken;
}

// Resets the value along with its bit: operator== compares the values of absent slots as well, and
// a leftover would make equal records differ.
void Document::clearSmallValue(int slot)
{
    m_small.present &= quint16(~(1u << slot));
    switch (slot) {
    case SmallTypeSlot:
        m_small.type = 0;
        break;
    case SmallAddedSlot:
        m_small.added = QDateTime();
        break;
    case SmallModifiedSlot:
        m_small.modified = QDateTime();
        break;
    case SmallImporterSlot:
        m_small.importer = 0;
        break;
    case SmallPrivacySlot:
        m_small.privacy = 0;
        break;
    case SmallYearSlot:
        m_small.year = 0;
        break;
    default:
        m_small.flags &= quint8(~(1u << slot));
        break;
    }
}

void Document::takeSmallValues()
{
    // Checked at compile time: the table of slot fields and smallValueSlot() must be inverses, or
    // a value would be read back under another field.
    static_assert([] {
        for (int slot = 0; slot < SmallSlots; ++slot) {
            if (smallValueSlot(SmallValueFields[slot]) != slot)
                return false;
        }
        return true;
    }());
    qsizetype taken = 0;
    // std::as_const keeps the loop from detaching a shared list before it is known whether
    // anything moves.
    for (const auto &[field, value] : std::as_const(m_fields)) {
        const int slot = smallValueSlot(field);
        if (slot >= 0 && setSmallValue(slot, value))
            ++taken;
    }
    if (taken == 0)
        return;
    // Made anew, with the room the caller left for more fields, so that the taken entries'
    // room is not kept.
    FieldList rest;
    // A list of 10 entries with room for 12, of which 3 went to slots, leaves 7 with room for 9.
    rest.reserve(m_fields.capacity() - taken);
    for (auto &entry : m_fields) {
        // An entry whose type was refused by its slot has no presence bit and stays in the list.
        if (!holdsSmallValue(entry.first))
            rest.append(std::move(entry));
    }
    m_fields = std::move(rest);
}

// A field has its value either in its slot or in the list, so the list is asked only when the slot
// is not present. The result is invalid when the field is unset.
QVariant Document::plainFieldValue(Field field) const
{
    if (holdsSmallValue(field))
        return smallValue(smallValueSlot(field));
    const QVariant *stored = findField(field);
    return stored ? plainValue(*stored) : QVariant();
}

QHash<Document::Field, QVariant> Document::fields() const
{
    QHash<Field, QVariant> result;
    result.reserve(m_fields.size() + SmallSlots);
    for (const auto &entry : m_fields)
        result.insert(entry.first, plainValue(entry.second));
    for (int slot = 0; slot < SmallSlots; ++slot) {
        if (m_small.present & (1u << slot))
            result.insert(SmallValueFields[slot], smallValue(slot));
    }
    return result;
}

Document::FieldList Document::fieldList() const
{
    // Nothing to convert: the list is returned as it is, sharing its data.
    if (m_small.present == 0
        && std::none_of(m_fields.cbegin(), m_fields.cend(),
            [](const auto &entry) { return isPackedValue(entry.second); }))
        return m_fields;
    FieldList list;
    list.reserve(m_fields.size() + SmallSlots);
    // The slots' fields are in field order too: merged in as the list is walked.
    int slot = 0;
    // Appends the present slots whose field comes before end, each once, as slot is kept between
    // the calls. With list fields 3 and 9 and slot fields 5 and 12, field 5 goes in before 9, and
    // 12 at the final call.
    const auto appendSlotsBefore = [&](int end) {
        for (; slot < SmallSlots && SmallValueFields[slot] < end; ++slot) {
            if (m_small.present & (1u << slot))
                list.append({ SmallValueFields[slot], smallValue(slot) });
        }
    };
    for (const auto &[field, value] : m_fields) {
        appendSlotsBefore(field);
        list.append({ field, plainValue(value) });
    }
    appendSlotsBefore(std::numeric_limits<int>::max());
    return list;
}

void Document::setFields(const QHash<Field, QVariant> &fields)
{
    FieldList list;
    list.reserve(fields.size());
    // A hash has no order; setFieldList sorts the entries.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        list.append({it.key(), it.value()});
    setFieldList(std::move(list));
}

void Document::setFieldList(FieldList fields)
{
    const auto fieldOrder = [](const auto &a, const auto &b) { return a.first < b.first; };
    // Finds a pair out of order and also a repeat, as the test is >= and not >.
    if (std::adjacent_find(fields.cbegin(), fields.cend(), [](const auto &a, const auto &b) {
            return a.first >= b.first;
        }) == fields.cend()) {
        // Already in order with one entry per field, the common case.
        m_fields = std::move(fields);
        // Cleared before takeSmallValues, which drops each list entry whose slot is present: a
        // leftover bit would lose a value that its slot has refused.
        m_small = {};
        takeSmallValues();
        packFields();
        return;
    }
    // Stable, so that repeats of a field keep the order they were given in: a year of 1999
    // followed later by one of 2001 leaves 2001.
    std::stable_sort(fields.begin(), fields.end(), fieldOrder);
    // Of a repeated field the last entry stays.
    FieldList unique;
    unique.reserve(fields.size());
    for (auto &entry : fields) {
        if (!unique.isEmpty() && unique.last().first == entry.first)
            unique.last().second = std::move(entry.second);
        else
            unique.append(std::move(entry));
    }
    unique.squeeze();
    m_fields = std::move(unique);
    m_small = {};
    takeSmallValues();
    packFields();
}

void Document::packFields()
{
    // Reads through at(), which does not detach, and writes only the entries that get packed, so a
    // list shared with another record is copied only when a value changes its form.
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const Field field = m_fields.at(i).first;
        if (!isPackedField(field))
            continue;
        QVariant held = heldValue(field, m_fields.at(i).second);
        if (isPackedValue(held))
            m_fields[i].second = std::move(held);
    }
}

void Document::registerMetaTypes()
{
    // A function-local static: safe against two threads making their first document at once.
    static const bool registered = [] {
        qRegisterMetaType<Document::Field>();
        qRegisterMetaType<Document::Type>();
        qRegisterMetaType<Document::Importer>();
        qRegisterMetaType<Document::Privacy>();
        qRegisterMetaType<Document::FieldSource>();
        qRegisterMetaType<QVariant>();
        // Queued connections name these by their typedef, not by QSharedPointer<Document>.
        qRegisterMetaType<Document::Pointer>("Document::Pointer");
        qRegisterMetaType<QList<Document::Pointer>>("QList<Document::Pointer>");
        qRegisterMetaType<QMap<QUrl, QString>>();
        qRegisterMetaType<QList<QUrl>>();
        qRegisterMetaType<QList<QStringList>>();
        DocumentFile::registerMetaType();
        return true;
    }();
    Q_UNUSED(registered);
}

// Decides what counts as no value: changeFieldValue does not store such a value, and takes the
// field out when it had one. The number 0 is empty, whereas a bool is not, so false can be stored.
bool Document::isEmptyString(const QVariant &value) const
{
    if (!value.isValid())
        return true;
    switch (value.metaType().id()) {
    case QMetaType::Nullptr:
        return true;
    case QMetaType::Int:
        return value.toInt() == 0;
    case QMetaType::LongLong:
        return value.toLongLong() == 0;
    case QMetaType::ULongLong:
        return value.toULongLong() == 0;
    case QMetaType::QString:
        return value.toString().isEmpty();
    case QMetaType::QStringList:
        return value.toStringList().isEmpty();
    case QMetaType::QByteArray:
        // Only a null array is empty; one of zero length that is not null counts as a value.
        return value.toByteArray().isNull();
    case QMetaType::QDateTime:
        return value.toDateTime().isNull();
    case QMetaType::QDate:
        return value.toDate().isNull();
    case QMetaType::QTime:
        return value.toTime().isNull();
    default:
        break;
    }
    // The outer list is what counts: a list holding one empty person is not empty.
    if (value.metaType() == QMetaType::fromType<QList<QStringList>>())
        return value.value<QList<QStringList>>().isEmpty();
    if (value.metaType() == QMetaType::fromType<QList<QUrl>>())
        return value.value<QList<QUrl>>().isEmpty();
    if (value.metaType() == QMetaType::fromType<QList<DocumentFile>>())
        return value.value<QList<DocumentFile>>().isEmpty();
    return false;
}

// A blank title is ignored here, so this cannot take a title away; restoreFieldValue can.
void Document::setFieldValue(Field field, const QVariant &value)
{
    changeFieldValue(field, value, false);
}

void Document::restoreFieldValue(Field field, const QVariant &value)
{
    changeFieldValue(field, value, true);
}

// Works in a fixed order: leave if nothing would change, tell the observers while the old value is
// in place, store, and tell them the new value. setFields and setFieldList replace everything
// without such notice. titleMayGo lets a blank title through, and evenIfEqual skips the comparison
// with the held value.
void Document::changeFieldValue(
    Field field, const QVariant &value, bool titleMayGo, bool evenIfEqual)
{
    // A value of another record's held fields (a clone's) is set as the text it stands for.
    if (isPackedValue(value)) {
        changeFieldValue(field, plainValue(value), titleMayGo, evenIfEqual);
        return;
    }
    const int slot = smallValueSlot(field);
    if (holdsSmallValue(field)) {
        if (!evenIfEqual && Quillery::valueEquals(smallValue(slot), value))
            return;
    } else if (const QVariant *existing = findField(field)) {
        if (!evenIfEqual && heldValuesEqual(*existing, value))
            return;
    } else if (isEmptyString(value)) {
        // An unset field given an empty value stays unset, and no observer hears of it.
        return;
    }
    // A title of spaces alone counts as blank too; the title in place stays, without notice.
    if (field == TitleField && !titleMayGo && value.toString().trimmed().isEmpty())
        return;

    // A record nobody observes yet (one being read) is not asked for its shared pointer.
    const Pointer self = m_observers.isEmpty() ? Pointer() : thisPtr();
    bool metDeadObserver = false;
    // A copy, since an observer may add or remove observers while it is told. Each weak pointer is
    // tested at its turn, as an earlier observer may have destroyed a later one.
    const QList<WeakPointer<DocumentObserver>> before = m_observers;
    for (const WeakPointer<DocumentObserver> &observer : before) {
        if (DocumentObserver *live = observer.data())
            live->documentAboutToBeModified(self, field, fieldValue<QVariant>(field));
        else
            metDeadObserver = true;
    }
    if (metDeadObserver)
        purgeDeadObservers();

    // The observers may have changed the fields: the place is looked up again.
    const bool empty = isEmptyString(value);
    bool slotted = false;
    if (slot >= 0) {
        // Emptied first: when the type does not fit, the value goes to the list, and the slot must
        // no longer answer for the field.
        clearSmallValue(slot);
        slotted = !empty && setSmallValue(slot, value);
    }
    // Looked up without writing first: a list shared with a copy is not copied for nothing.
    const bool listed = findField(field) != nullptr;
    // Keeps a field in one place. A year first given as the text "1999" does not fit the slot and
    // is listed; a later int 2001 goes into the slot, and the listed entry is erased here.
    if (empty || slotted) {
        if (listed) {
            m_fields.erase(std::lower_bound(m_fields.begin(), m_fields.end(), field, fieldLess));
        }
    } else {
        const QVariant held = isPackedField(field) ? heldValue(field, value) : value;
        const auto place = std::lower_bound(m_fields.begin(), m_fields.end(), field, fieldLess);
        if (listed)
            place->second = held;
        else
            m_fields.insert(place, { field, held });
    }

    // Taken anew, as the observers may have changed since the first round: one added in between
    // hears only this second call. It gets the value as it was passed in, not the packed form.
    const QList<WeakPointer<DocumentObserver>> after = m_observers;
    for (const WeakPointer<DocumentObserver> &observer : after) {
        if (DocumentObserver *live = observer.data())
            live->documentModified(self, field, value);
    }
}

void Document::addObserver(DocumentObserver *observer)
{
    addObserver(WeakPointer<DocumentObserver>(observer));
}

void Document::addObserver(const WeakPointer<DocumentObserver> &observer)
{
    // A record of the window's library is watched by its store, its group, the table and the
    // Trash, each taking a whole library in at a start: their four places are made at the
    // first, instead of a new list at each of them (a third of what taking a record in costs
    // each of them). The first append alone would reserve more than that.
    constexpr qsizetype FewObservers = 4;
    if (m_observers.capacity() == 0)
        m_observers.reserve(FewObservers);
    // A repeat is not looked for: an observer added twice is told twice, and a single
    // removeObserver takes both entries out.
    m_observers.append(observer);
}

void Document::removeObserver(DocumentObserver *observer)
{
    // The observer gets documentRemoved only when it was registered, so a second call for it
    // brings no second notice.
    const qsizetype removed = m_observers.removeAll(WeakPointer<DocumentObserver>(observer));
    if (removed > 0 && observer)
        observer->documentRemoved(thisPtr());
}

QList<DocumentObserver *> Document::observers() const
{
    QList<DocumentObserver *> live;
    live.reserve(m_observers.size());
    for (const WeakPointer<DocumentObserver> &observer : m_observers) {
        if (DocumentObserver *pointer = observer.data())
            live.append(pointer);
    }
    return live;
}

bool Document::isObservedBy(const DocumentObserver *observer) const
{
    return observer
        && std::any_of(m_observers.cbegin(), m_observers.cend(),
            [observer](
                const WeakPointer<DocumentObserver> &entry) { return entry.data() == observer; });
}

// Tells the observers and leaves them registered, unlike remove(). self keeps the record alive
// when observers drop their pointers to it during the loop.
void Document::notifyRemoved()
{
    const Pointer self = thisPtr();
    const QList<WeakPointer<DocumentObserver>> observers = m_observers;
    for (const WeakPointer<DocumentObserver> &observer : observers) {
        if (DocumentObserver *live = observer.data())
            live->documentRemoved(self);
    }
}

// Asks each observer to let the record go and then unregisters it, which brings it a
// documentRemoved as well. An observer that unregisters itself while it handles the request is not
// told again by the call below.
void Document::remove()
{
    const Pointer self = thisPtr();
    const QList<WeakPointer<DocumentObserver>> observers = m_observers;
    for (const WeakPointer<DocumentObserver> &observer : observers) {
        DocumentObserver *live = observer.data();
        if (!live)
            continue;
        live->documentRemovalRequested(self);
        // The observer may have been destroyed by its own handling of the request.
        removeObserver(observer.isValid() ? live : nullptr);
    }
}

void Document::purgeDeadObservers()
{
    m_observers.removeIf(
        [](const WeakPointer<DocumentObserver> &observer) { return !observer.isValid(); });
}

void Document::addToFolder(Folder *folder)
{
    if (!folder || m_folders.contains(folder))
        return;
    // Recorded first: the folder's addDocument calls back here while the document is no member.
    m_folders.append(folder);
    const Pointer self = thisPtr();
    folder->addDocument(self);
    const QList<WeakPointer<DocumentObserver>> observers = m_observers;
    for (const WeakPointer<DocumentObserver> &observer : observers) {
        if (DocumentObserver *live = observer.data())
            live->documentAddedToFolder(self, folder);
    }
}

// Records the membership alone: neither the folder nor the observers are told.
void Document::fileAsRead(Folder *folder)
{
    if (folder && !m_folders.contains(folder))
        m_folders.append(folder);
}

// Takes the record out of the folder itself or, when it is not filed there, out of the subfolders
// at any depth. A record filed both in a folder and in its child leaves only the folder in one
// call.
void Document::removeFromFolder(Folder *folder)
{
    if (!folder)
        return;
    if (m_folders.removeOne(folder)) {
        const Pointer self = thisPtr();
        folder->removeDocument(self);
        const QList<WeakPointer<DocumentObserver>> observers = m_observers;
        for (const WeakPointer<DocumentObserver> &observer : observers) {
            if (DocumentObserver *live = observer.data())
                live->documentRemovedFromFolder(self, folder);
        }
        return;
    }
    const QList<Folder *> children = folder->childFolders();
    for (Folder *child : children)
        removeFromFolder(child);
}

QString Document::uuid() const
{
    return fieldValue<QString>(UuidField);
}

bool Document::hasUuid(const QString &uuid) const
{
    // The comparison below reads the variant's text in place, which works only while the UUID
    // field is neither packed nor kept in a slot.
    static_assert(!isPackedField(UuidField) && smallValueSlot(UuidField) < 0);
    const QVariant *stored = findField(UuidField);
    // An unset UUID or one of another type goes through the converting read.
    if (!stored || stored->metaType() != QMetaType::fromType<QString>())
        return this->uuid() == uuid;
    const QString &text = *static_cast<const QString *>(stored->constData());
    // The store's keys share their text with the records.
    return (text.constData() == uuid.constData() && text.size() == uuid.size()) || text == uuid;
}

QList<QStringList> Document::authors() const
{
    return fieldValue<QList<QStringList>>(AuthorsField);
}

quint64 Document::pmid() const
{
    return fieldValue<quint64>(PmidField);
}

QString Document::note() const
{
    return fieldValue<QString>(NoteField);
}

int Document::year() const
{
    return fieldValue<int>(YearField);
}

QDateTime Document::added() const
{
    return fieldValue<QDateTime>(AddedField);
}

Document::Privacy Document::privacy() const
{
    return enumFromVariant<Privacy>(fieldValue<QVariant>(PrivacyField));
}

QStringList Document::keywords() const
{
    return fieldValue<QStringList>(KeywordsField);
}

QStringList Document::tags() const
{
    return fieldValue<QStringList>(TagsField);
}

QList<QUrl> Document::urls() const
{
    return fieldValue<QList<QUrl>>(UrlsField);
}

QList<DocumentFile> Document::files() const
{
    return fieldValue<QList<DocumentFile>>(FilesField);
}

QString Document::sourceType() const
{
    return fieldValue<QString>(SourceTypeField);
}

Document::Type Document::type() const
{
    return enumFromVariant<Type>(fieldValue<QVariant>(TypeField));
}

bool Document::isTypeSet() const
{
    // A slot is present only for a value of the enumeration's own type; a type held in another
    // form is in the list and counts as set too.
    if (holdsSmallValue(TypeField))
        return true;
    const QVariant *type = findField(TypeField);
    return type && type->isValid();
}

void Document::setNote(const QString &note)
{
    setFieldValue(NoteField, note);
}

void Document::setAuthors(const QList<QStringList> &authors)
{
    setFieldValue(AuthorsField, QVariant::fromValue(authors));
}

void Document::setPmid(const quint64 &pmid)
{
    setFieldValue(PmidField, QVariant::fromValue(pmid));
}

void Document::setYear(const int &year)
{
    setFieldValue(YearField, QVariant(year));
}

void Document::setSortedStringList(Field field, const QStringList &current, const QStringList &list)
{
    // A list already in order without repeats is kept as it is, shared with the caller's:
    // sorting a copy would give every document read a list of its own.
    QStringList sorted = list;
    // Looks for a neighbour that is not strictly less, which finds both disorder and repeats. "b",
    // "a", "b" becomes "a", "b".
    if (std::adjacent_find(list.cbegin(), list.cend(),
            [](const QString &a, const QString &b) { return !(a < b); })
        != list.cend()) {
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    }
    // Compared after sorting, so the same words in another order bring the observers no notice.
    if (sorted != current)
        setFieldValue(field, QVariant(sorted));
}

void Document::setKeywords(const QStringList &keywords)
{
    setSortedStringList(KeywordsField, this->keywords(), keywords);
}

void Document::setTags(const QStringList &tags)
{
    setSortedStringList(TagsField, this->tags(), tags);
}

void Document::setUrls(const QList<QUrl> &urls)
{
    // Looked up in a set: a list of many thousand links is not compared with itself.
    QList<QUrl> unique;
    unique.reserve(urls.size());
    QSet<QUrl> seen;
    seen.reserve(urls.size());
    // The first of equal links stays and the order is kept: A, B, A gives A, B.
    for (const QUrl &url : urls) {
        if (!seen.contains(url)) {
            seen.insert(url);
            unique.append(url);
        }
    }
    // Without repeats the caller's list itself is kept, shared.
    if (unique.size() == urls.size())
        unique = urls;
    if (unique != this->urls())
        setFieldValue(UrlsField, QVariant::fromValue(unique));
}

// Each status is refreshed on a clone and not on the caller's entry.
QList<DocumentFile> Document::updatedFilesStatus(const QList<DocumentFile> &files)
{
    QList<DocumentFile> updated;
    updated.reserve(files.size());
    for (const DocumentFile &file : files) {
        DocumentFile copy = file.clone();
        copy.updateStatus();
        updated.append(copy);
    }
    return updated;
}

void Document::setFiles(const QList<DocumentFile> &files)
{
    const QList<DocumentFile> updated = updatedFilesStatus(files);
    // The refreshed entries, not the ones passed in, are compared with the held files and stored.
    if (updated != this->files())
        setFieldValue(FilesField, QVariant::fromValue(updated));
}

void Document::takeDownloadRestrictions(const QList<DocumentFile> &files)
{
    QHash<QString, bool> restricted;
    restricted.reserve(files.size());
    for (const DocumentFile &file : files) {
        // Hashes match without regard to case. Of several files with the same hash the first
        // decides.
        const QString hash = file.hash().toLower();
        if (!restricted.contains(hash))
            restricted.insert(hash, file.isDownloadRestricted());
    }
    // A plain copy of the held files: nothing reaches the record before the changeFieldValue call
    // below. A file whose hash was not passed in keeps its restriction.
    QList<DocumentFile> held = this->files();
    bool changed = false;
    for (DocumentFile &file : held) {
        const auto found = restricted.constFind(file.hash().toLower());
        if (found != restricted.cend() && *found != file.isDownloadRestricted()) {
            file.setDownloadRestricted(*found);
            changed = true;
        }
    }
    // evenIfEqual is set, so that the changed list is stored and announced also when it compares
    // equal to the held one.
    if (changed)
        changeFieldValue(FilesField, QVariant::fromValue(held), false, true);
}

void Document::updateFilesStatus()
{
    // Setting the files to themselves is what refreshes them: setFiles updates each status and
    // stores the list when it differs.
    setFiles(files());
}

void Document::clearRemoteFileLinks()
{
    const QList<DocumentFile> current = files();
    QList<DocumentFile> local;
    local.reserve(current.size());
    // Each file is made anew from its hash and local file with an empty link, so whatever else the
    // entry carried is not passed on.
    for (const DocumentFile &file : current)
        local.append(DocumentFile(file.hash(), file.localFile(), QUrl()));
    setFieldValue(FilesField, QVariant::fromValue(local));
}

void Document::setType(Type type)
{
    // An observer of this change that sets the type again is ignored.
    if (m_settingType)
        return;
    m_settingType = true;
    if (this->type() != type)
        setFieldValue(TypeField, QVariant::fromValue(type));
    m_settingType = false;
}

void Document::setSourceType(const QString &sourceType)
{
    if (m_settingSourceType)
        return;
    m_settingSourceType = true;
    // The document type follows the text without regard to case: "Book Section" gives BookSection.
    // A text not listed here leaves the type alone, and so does setting the text already held.
    if (this->sourceType() != sourceType) {
        // Stored first, so that observers of the type change below read the new source type.
        setFieldValue(SourceTypeField, sourceType);
        const QString lower = sourceType.toLower();
        if (lower == "book"_L1)
            setType(Book);
        else if (lower == "inbook"_L1 || lower == "book section"_L1)
            setType(BookSection);
        else if (lower == "article"_L1)
            setType(JournalArticle);
        else if (lower == "inproceedings"_L1 || lower == "conference proceedings"_L1)
            setType(ConferenceProceedings);
        else if (lower == "working paper"_L1)
            setType(WorkingPaper);
    }
    m_settingSourceType = false;
}

void Document::updateModifiedTime()
{
    // In UTC, whereas the added time of a clone is taken in local time.
    setFieldValue(ModifiedField, QVariant(QDateTime::currentDateTimeUtc()));
}

void Document::setMonth(const QString &monthName)
{
    // Every name starts with the empty text; that must not mean January.
    if (monthName.isEmpty())
        return;
    const QString lower = monthName.toLower();
    const QLocale locale = QLocale::system();
    for (int month = 1; month <= 12; ++month) {
        // A prefix is enough and the first month wins: with English names "mar" gives 3, and "ju"
        // gives 6 for June. The names are those of the system locale, and a text that matches none
        // changes nothing.
        if (locale.monthName(month, QLocale::LongFormat).toLower().startsWith(lower)) {
            setFieldValue(MonthField, QVariant(month));
            return;
        }
    }
}

QString Document::yearAsYYYYString() const
{
    const QVariant stored = fieldValue<QVariant>(YearField);
    if (isEmptyString(stored))
        return QString();
    const int year = stored.toInt();
    const QString digits = QString::number(year);
    // 85 gives "0085". A negative year is not padded, since the zeros would go before the minus
    // sign: -50 would become "0-50".
    return year < 0 ? digits : digits.rightJustified(4, u'0');
}

QString Document::monthAsMMString() const
{
    const QVariant stored = fieldValue<QVariant>(MonthField);
    if (isEmptyString(stored))
        return QString();
    const int month = stored.toInt();
    // 3 gives "03" and 12 gives "12".
    return month < 10 ? u"0"_s + QString::number(month) : QString::number(month);
}

int Document::monthFromVariant(const QVariant &value)
{
    // An int is returned as it is, without a check of its range.
    if (value.metaType().id() == QMetaType::Int)
        return value.toInt();
    const int number = value.toInt();
    const QString text = value.toString();
    // A text that is no number is tried as a short and then as a full month name of the system
    // locale: "7" gives 7 and, with English names, "Mar" gives 3. A text that is neither gives 0.
    if (number == 0 && !text.isEmpty()) {
        const QLocale locale = QLocale::system();
        QDate date = locale.toDate(text, u"MMM"_s);
        if (!date.isValid())
            date = locale.toDate(text, u"MMMM"_s);
        if (date.isValid())
            return date.month();
    }
    return number;
}

QString Document::peopleLine() const
{
    QList<QStringList> people = fieldValue<QList<QStringList>>(AuthorsField);
    if (people.isEmpty())
        people = fieldValue<QList<QStringList>>(EditorsField);
    // The length of all name parts, as a first size for the line; the separators may still make it
    // grow.
    qsizetype length = 0;
    for (const QStringList &person : std::as_const(people)) {
        for (const QString &part : person)
            length += part.size();
    }
    QString line;
    line.reserve(length);
    for (const QStringList &person : std::as_const(people)) {
        // Tested on the line and not on a position, so people who add no text at the start leave
        // no leading separator.
        if (!line.isEmpty())
            line += "; "_L1;
        NameParser::formatName(&line, person, NameParser::LastNameFirstOutput);
    }
    return line;
}

Document::Pointer Document::clone() const
{
    // An empty UUID makes create() give the copy one of its own, which is why the UUID is skipped
    // below. Folders, group and observers are not copied. Fields the original lacks keep what
    // create() has set.
    const Pointer copy = create(QString());
    for (const auto &[field, value] : fieldList()) {
        if (field == UuidField)
            continue;
        // The copy counts as added now, but only when the original has an added time at all.
        if (field == AddedField)
            copy->setFieldValue(AddedField, QVariant(QDateTime::currentDateTime()));
        else
            copy->setFieldValue(field, value);
    }
    // Comes last, as it rewrites the files that the loop has just set.
    copy->clearRemoteFileLinks();
    return copy;
}

QString Document::generateHash(QIODevice *device)
{
    return SecureHash(QCryptographicHash::Sha1).hash(device);
}

QString Document::nameFromField(Field field)
{
    return keyOf("Field", field);
}

QString Document::nameFromEnum(const QString &enumName, const QVariant &value)
{
    // Any case is accepted here, whereas tryVariantFromName takes the enumeration's name in lower
    // case only.
    const QString name = enumName.toLower();
    if (name == "type"_L1)
        return typeName(enumFromVariant<Type>(value));
    if (name == "field"_L1)
        return keyOf("Field", enumFromVariant<Field>(value));
    if (name == "importer"_L1)
        return keyOf("Importer", enumFromVariant<Importer>(value));
    if (name == "privacy"_L1)
        return keyOf("Privacy", enumFromVariant<Privacy>(value));
    return QString();
}

// What an unknown text gives depends on the enumeration: Type(-1) for a type, UnknownImporter for
// an importer, and an invalid variant for a privacy or a field. An unknown enumeration gives an
// invalid variant as well.
QVariant Document::tryVariantFromName(const QString &enumName, const QString &text)
{
    if (enumName == "type"_L1)
        return QVariant::fromValue(Type(typeId(text)));
    if (enumName == "importer"_L1) {
        const Option<int> importer = findKeyIgnoringCase("Importer", text);
        return QVariant::fromValue(Importer(importer.valueOr(UnknownImporter)));
    }
    if (enumName == "privacy"_L1) {
        const Option<int> privacy = findKeyIgnoringCase("Privacy", text);
        return privacy.isSet() ? QVariant::fromValue(Privacy(privacy.value())) : QVariant();
    }
    if (enumName == "field"_L1) {
        const Option<int> field = findKeyIgnoringCase("Field", text);
        return field.isSet() ? QVariant::fromValue(Field(field.value())) : QVariant();
    }
    return QVariant();
}

QVariant Document::variantFromName(const QString &enumName, const QString &text)
{
    const QVariant value = tryVariantFromName(enumName, text);
    // An unknown enumeration name does not throw: the invalid variant is returned, and the caller
    // has to check for it.
    if (!value.isValid() && (enumName == "privacy"_L1 || enumName == "field"_L1))
        throw NoValueException();
    return value;
}

void Document::registerDocumentTypes()
{
    // A function-local static: the built-in types enter once, also when the first documents
    // are made on several threads at once.
    static const bool registered = [] {
        static const struct
        {
            Type id;
            // The same in every language; typeId and typeName work with it.
            const char *name;
            // Only marked for translation in the table, since QT_TRANSLATE_NOOP yields its text
            // unchanged; the translate() call below looks it up.
            const char *caption;
        } builtIns[] = {
            { Generic, "Generic", QT_TRANSLATE_NOOP("QObject", "Generic") },
            { Bill, "Bill", QT_TRANSLATE_NOOP("QObject", "Bill") },
            { Book, "Book", QT_TRANSLATE_NOOP("QObject", "Book") },
            { BookSection, "BookSection", QT_TRANSLATE_NOOP("QObject", "Book Section") },
            { Case, "Case", QT_TRANSLATE_NOOP("QObject", "Case") },
            { ComputerProgram, "ComputerProgram",
                QT_TRANSLATE_NOOP("QObject", "Computer Program") },
            { ConferenceProceedings, "ConferenceProceedings",
                QT_TRANSLATE_NOOP("QObject", "Conference Proceedings") },
            { EncyclopediaArticle, "EncyclopediaArticle",
                QT_TRANSLATE_NOOP("QObject", "Encyclopedia Article") },
            { Film, "Film", QT_TRANSLATE_NOOP("QObject", "Film") },
            { Hearing, "Hearing", QT_TRANSLATE_NOOP("QObject", "Hearing") },
            { JournalArticle, "JournalArticle", QT_TRANSLATE_NOOP("QObject", "Journal Article") },
            { MagazineArticle, "MagazineArticle",
                QT_TRANSLATE_NOOP("QObject", "Magazine Article") },
            { NewspaperArticle, "NewspaperArticle",
                QT_TRANSLATE_NOOP("QObject", "Newspaper Article") },
            { Patent, "Patent", QT_TRANSLATE_NOOP("QObject", "Patent") },
            { Report, "Report", QT_TRANSLATE_NOOP("QObject", "Report") },
            { Statute, "Statute", QT_TRANSLATE_NOOP("QObject", "Statute") },
            { Thesis, "Thesis", QT_TRANSLATE_NOOP("QObject", "Thesis") },
            { TelevisionBroadcast, "TelevisionBroadcast",
                QT_TRANSLATE_NOOP("QObject", "Television Broadcast") },
            { WebPage, "WebPage", QT_TRANSLATE_NOOP("QObject", "Web Page") },
            { WorkingPaper, "WorkingPaper", QT_TRANSLATE_NOOP("QObject", "Working Paper") },
        };
        // The captions are translated once, at this first call: a translator installed later does
        // not change the registered text.
        for (const auto &type : builtIns) {
            DocumentType::registerType(type.id, QString::fromLatin1(type.name),
                QCoreApplication::translate("QObject", type.caption));
        }
        return true;
    }();
    Q_UNUSED(registered);
}

QList<Document::Type> Document::typeIds()
{
    // A lookup may come before the first record is made, so the built-in types are registered here
    // too.
    registerDocumentTypes();
    const QList<int> ids = DocumentType::typeIds();
    QList<Type> types;
    types.reserve(ids.size());
    for (int id : ids)
        types.append(Type(id));
    return types;
}

int Document::typeId(const QString &name)
{
    registerDocumentTypes();
    const Option<DocumentType> type = DocumentType::fromName(name);
    return type.isSet() ? type.value().id() : -1;
}

QString Document::typeName(int id)
{
    registerDocumentTypes();
    const Option<DocumentType> type = DocumentType::fromId(id);
    // An unregistered id reads as "Generic", while typeId answers -1 for an unregistered name, so
    // the two are inverses only for registered types.
    return type.isSet() ? type.value().name() : u"Generic"_s;
}

QString Document::typeStringFromType(Type type)
{
    // Gives the caption for display, where typeName gives the fixed name; an unregistered type
    // reads as the translated "Unknown".
    const Option<DocumentType> registered = DocumentType::fromId(type);
    return registered.isSet() ? registered.value().caption()
                              : QCoreApplication::translate("QObject", "Unknown");
}

int Document::registerTypeId(const QString &name)
{
    // The built-in types go in first, so that create() runs with them already in the registry.
    registerDocumentTypes();
    return DocumentType::create(name).id();
}
