#pragma once

#include "ObjectId.h"

#include <shared/WeakPointer.h>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <utility>

class DocumentFile;
class DocumentObserver;
class Folder;
class Group;
class QIODevice;

// The in-memory record of one library entry: every piece of metadata is one variant keyed by
// Document::Field. Made only by create() and passed around as Document::Pointer, also between
// threads, but used by one thread at a time. Every field change goes through setFieldValue,
// which tells the observers before and after. A large library holds a hundred thousand of
// them: texts, links and files are held packed, flags and enumerations in slots, and every
// reader gets the variant as it was set.
class Document
{
    Q_GADGET
public:
    using Pointer = QSharedPointer<Document>;

    // The key names of these enumerations are stored in the library database and the settings.
    enum Type {
        Generic = -1,
        Bill = 0,
        Book = 1,
        BookSection = 2,
        Case = 3,
        ComputerProgram = 4,
        ConferenceProceedings = 5,
        EncyclopediaArticle = 6,
        Film = 7,
        Hearing = 8,
        JournalArticle = 9,
        MagazineArticle = 10,
        NewspaperArticle = 11,
        Patent = 12,
        Report = 13,
        Statute = 14,
        Thesis = 15,
        TelevisionBroadcast = 16,
        WebPage = 17,
        WorkingPaper = 18,
        MaxTypeId = 10000, // a bound, not a type
    };
    Q_ENUM(Type)

    // The bibliographic fields lie between EditableSeparatorField and LastField; neither holds
    // a value.
    enum Field {
        AddedFieldShort = 0,
        CitationField = 1,
        SearchResultField = 2,
        AttachmentIconField = 3,
        ExternalSortOrderField = 4,
        PresentInLibraryField = 5,
        NullField = 6,
        ConfirmedField = 7,
        DeduplicatedField = 8,
        DeletionPendingField = 9,
        FavouriteField = 10,
        ReadField = 11,
        TypeField = 12,
        UuidField = 13,
        UserField = 14,
        AbstractField = 15,
        AddedField = 16,
        ModifiedField = 17,
        AuthorsField = 18,
        FilesField = 19,
        ImporterField = 20,
        KeywordsField = 21,
        NoteField = 22,
        PrivacyField = 23,
        TagsField = 24,
        TitleField = 25,
        EditableSeparatorField = 26,
        AdvisorField = 27,
        ArticleColumnField = 28,
        ApplicationNumberField = 29,
        ArxivIdField = 30,
        CastField = 31,
        ChapterField = 32,
        CitationKeyField = 33,
        CityField = 34,
        CodeField = 35,
        CodeNumberField = 36,
        CodeSectionField = 37,
        CodeVolumeField = 38,
        CommitteeField = 39,
        CounselField = 40,
        CountryField = 41,
        DateAccessedField = 42,
        DayField = 43,
        DepartmentField = 44,
        DoiField = 45,
        EditionField = 46,
        EditorsField = 47,
        GenreField = 48,
        HideFromQuilleryWebIndexField = 49,
        InstitutionField = 50,
        InternationalAuthorField = 51,
        InternationalNumberField = 52,
        InternationalTitleField = 53,
        InternationalUserTypeField = 54,
        IsbnField = 55,
        IssnField = 56,
        IssueField = 57,
        LanguageField = 58,
        LastUpdateField = 59,
        LegalStatusField = 60,
        LengthField = 61,
        MediumField = 62,
        MonthField = 63,
        OriginalPublicationField = 64,
        OwnerField = 65,
        PagesField = 66,
        ProducersField = 67,
        PmidField = 68,
        PublicationField = 69,
        PublicLawNumberField = 70,
        PublisherField = 71,
        ReprintEditionField = 72,
        ReviewedArticleField = 73,
        RevisionNumberField = 74,
        SectionsField = 75,
        SeriesEditorField = 76,
        SeriesField = 77,
        SeriesNumberField = 78,
        SessionField = 79,
        ShortTitleField = 80,
        SourceTypeField = 81,
        TranslatorsField = 82,
        UrlsField = 83,
        UserTypeField = 84,
        VolumeField = 85,
        YearField = 86,
        LastField = 87,
        // After LastField, the program's own bookkeeping: stored with the document, never
        // shown, edited or sent to the web service.
        // The text of a note read from a BibTeX "note" field; while the note's text is this
        // one, the BibTeX export writes the note back there.
        BibtexNoteField = 88,
    };
    Q_ENUM(Field)

    using FieldList = QList<std::pair<Field, QVariant>>;

private:
    // The flags, enumerations, times and year most records hold, beside the list, where each
    // would take an entry of 40 bytes. A slot holds only a value of its field's own type (bool,
    // Type, Importer, Privacy, QDateTime, int) that fits it; a field holds either a slot or an
    // entry of the list, never both. An empty slot holds the type's empty value.
    struct SmallValues
    {
        QDateTime added;
        QDateTime modified;
        qint32 year = 0;
        qint16 type = 0;
        qint16 importer = 0;
        qint16 privacy = 0;
        quint16 present = 0; // a bit per slot
        quint8 flags = 0; // the values of the flag slots
        // Times equal only with the same time spec and offset too: a copy then holds the very
        // same values.
        bool operator==(const SmallValues &other) const;
    };

public:
    // The fields as a record holds them, long texts, links and files packed: what another record is
    // made of (createWithFields), sharing their data with this one until either changes. Cheap to
    // copy and to hand to another thread; its values are read through such a record.
    class HeldFields
    {
    public:
        HeldFields() = default;
        // True when both hold the very same data: no field changed in between.
        bool isSharedWith(const HeldFields &other) const
        {
            return m_list.constData() == other.m_list.constData() && m_small == other.m_small;
        }

    private:
        friend class Document;
        HeldFields(FieldList list, SmallValues small)
            : m_list(std::move(list))
            , m_small(small)
        {
        }
        FieldList m_list;
        SmallValues m_small;
    };

    enum Importer {
        UnknownImporter = -1,
        ManualImporter = 0,
        EndNoteImporter = 1,
        BibTeXImporter = 2,
        PdfImporter = 3,
        RisImporter = 4,
        CrossRefImporter = 5,
        MigrationImporter = 6,
        CiteULikeImporter = 7,
        ZoteroImporter = 8,
        WordProcessorImporter = 9,
        MergedDocumentsImporter = 10,
        BundledDocumentImporter = 11,
        CatalogImporter = 12,
    };
    Q_ENUM(Importer)

    enum Privacy {
        NormalDocument = 0,
        PublishedDocument = 1,
    };
    Q_ENUM(Privacy)

    enum FieldSource {
        ManualSource = 0,
        ImporterSource = 1,
        MergeSuggestedSource = 2,
        MergeSelectedSource = 3,
    };
    Q_ENUM(FieldSource)

    // An empty uuid gives the document a new identifier.
    static Pointer create(const QString &uuid = QString());
    // A record with exactly these fields and none of the defaults, for a reader that has
    // merged the defaults in itself; see setFieldList.
    static Pointer createWithFields(FieldList fields);
    // A record of another one's fields, as they were when taken.
    static Pointer createWithFields(HeldFields fields);
    // Use create(); a document built directly has no self reference (thisPtr() is null).
    explicit Document(const QString &uuid);
    // Use createWithFields().
    explicit Document(FieldList fields);
    explicit Document(HeldFields fields);
    virtual ~Document();

    Pointer thisPtr();
    Pointer thisPtr() const;

    ObjectId id() const { return m_id; }
    void setId(ObjectId id) { m_id = id; }
    bool isSaved() const { return m_id != 0; }

    Group *group() const { return m_group; }
    void setGroup(Group *group) { m_group = group; }
    void setReadOnlyIfNoGroup(bool readOnly) { m_readOnlyIfNoGroup = readOnly; }
    // The group's answer when there is a group. Nothing here refuses a write; callers ask.
    bool isReadOnly() const;

    QList<Folder *> folders() const { return m_folders; }

    // Same fields with equal values (Quillery::valueEquals) and the same folders in the same
    // order; ids, groups and observers are not compared.
    bool operator==(const Document &other) const;
    bool operator!=(const Document &other) const { return !(*this == other); }

    // Makes the record's types known to queued connections; safe to call more than once.
    // Call at start-up before any worker thread makes documents.
    static void registerMetaTypes();

    // The stored value converted by the variant conversion; a default-constructed T when the
    // field has no entry or the value does not convert.
    template <typename T> T fieldValue(Field field) const
    {
        if (isPackedField(field) || holdsSmallValue(field))
            return plainFieldValue(field).template value<T>();
        const QVariant *stored = findField(field);
        return stored ? stored->template value<T>() : T();
    }

    // The one setter of the record: nothing happens for an empty value on an absent field, a
    // value equal to the stored one, or a blank title; otherwise observers are told before and
    // after, and an empty value removes the entry.
    void setFieldValue(Field field, const QVariant &value);
    void setFieldValue(Field field, const QString &value) { setFieldValue(field, QVariant(value)); }
    void setFieldValue(Field field, bool value) { setFieldValue(field, QVariant(value)); }
    void setFieldValue(Field field, int value) { setFieldValue(field, QVariant(value)); }
    // As setFieldValue, but a blank title is taken too: an undo takes a record back to the
    // title it did not have.
    void restoreFieldValue(Field field, const QVariant &value);
    // Other types (lists, enumerations, 64-bit numbers) keep their own variant type.
    template <typename T> void setFieldValue(Field field, const T &value)
    {
        setFieldValue(field, QVariant::fromValue(value));
    }
    // A literal would otherwise become a boolean; pass a QString.
    void setFieldValue(Field field, const char *value) = delete;

    // Whether a value counts as empty (judges every kind of value; false and valid dates are
    // values).
    bool isEmptyString(const QVariant &value) const;
    QHash<Field, QVariant> fields() const;
    // Replaces every field at once; nobody is told and nothing is checked.
    void setFields(const QHash<Field, QVariant> &fields);
    // The same fields as a list ordered by field, one entry each. A copy of the record is made
    // of heldFields(), which costs less.
    FieldList fieldList() const;
    // Like setFields; the list is put in field order and a repeated field keeps its last value.
    void setFieldList(FieldList fields);
    HeldFields heldFields() const { return HeldFields(m_fields, m_small); }
    // For a copy of many records' fields, a record at a time: asks for what heldFields() will
    // read of this record (first) and of its list (then, once the first has come), so that the
    // copies do not wait for the memory one after the other.
    void prefetchRecord() const
    {
        __builtin_prefetch(&m_fields);
        __builtin_prefetch(&m_small);
    }
    void prefetchHeldFields() const
    {
        // The list's count sits in the header just before its entries; a prefetch never faults.
        __builtin_prefetch(
            reinterpret_cast<const char *>(m_fields.constData()) - sizeof(QArrayData), 1);
    }
    // For a pass that watches many records: asks for the record's list of observers (first)
    // and the list's count and entries (then), which addObserver() reads and writes.
    void prefetchObservers() const { __builtin_prefetch(&m_observers); }
    void prefetchObserverList() const
    {
        __builtin_prefetch(
            reinterpret_cast<const char *>(m_observers.constData()) - sizeof(QArrayData), 1);
    }
    // As heldFields().isSharedWith(fields), without the copy: no field changed since they were
    // taken.
    bool holdsFields(const HeldFields &fields) const
    {
        return m_fields.constData() == fields.m_list.constData() && m_small == fields.m_small;
    }
    // Like setFieldList, with another record's fields.
    void setHeldFields(HeldFields fields)
    {
        m_fields = std::move(fields.m_list);
        m_small = fields.m_small;
    }

    // No check for duplicates or null: a null observer gives a dead entry, purged later.
    void addObserver(DocumentObserver *observer);
    // The same with a weak pointer made before: a worker that holds a record no one else
    // holds yet may watch it for an observer it must not touch itself.
    void addObserver(const WeakPointer<DocumentObserver> &observer);
    // Removes every entry of the observer and then tells it documentRemoved once; with null,
    // removes the dead entries and tells nobody.
    void removeObserver(DocumentObserver *observer);
    // The live observers in registration order, duplicates kept.
    QList<DocumentObserver *> observers() const;
    // Whether the observer is among the live ones, without making their list.
    bool isObservedBy(const DocumentObserver *observer) const;
    void notifyRemoved();
    // Asks the observers to take the document out of the library; afterwards it has no live
    // observers.
    void remove();

    void addToFolder(Folder *folder);
    // Files the document in the folder without telling the folder or anyone watching: for a
    // record just read that no one else holds yet, filed as its library holds it before any
    // group takes it. The folder is not touched.
    void fileAsRead(Folder *folder);
    // When the document is not in the folder, looks for it in the sub-folders.
    void removeFromFolder(Folder *folder);
    // Drops the folder from the list without telling anyone: for a folder about to be
    // destroyed, which must not be left behind as a dangling entry.
    void forgetFolder(Folder *folder) { m_folders.removeAll(folder); }

    // Typed accessors; the two enumerations read 0 unless stored as their own variant type.
    QString uuid() const;
    // uuid() == uuid, without a copy of the stored text.
    bool hasUuid(const QString &uuid) const;
    QList<QStringList> authors() const;
    quint64 pmid() const;
    QString note() const;
    int year() const;
    QDateTime added() const;
    Privacy privacy() const;
    QStringList keywords() const;
    QStringList tags() const;
    QList<QUrl> urls() const;
    QList<DocumentFile> files() const;
    QString sourceType() const;
    Type type() const;
    bool isTypeSet() const;

    void setNote(const QString &note);
    void setAuthors(const QList<QStringList> &authors);
    void setPmid(const quint64 &pmid);
    void setYear(const int &year);

    // Sorted, without duplicates.
    void setKeywords(const QStringList &keywords);
    void setTags(const QStringList &tags);
    // Without repeated links; the first occurrence keeps its place.
    void setUrls(const QList<QUrl> &urls);
    // Stores the files with their local status refreshed.
    void setFiles(const QList<DocumentFile> &files);
    static QList<DocumentFile> updatedFilesStatus(const QList<DocumentFile> &files);
    void updateFilesStatus();
    void clearRemoteFileLinks();
    // Gives each held file with the hash of one of these the download restriction of the first
    // such file, and tells the observers when one changed: equal file lists do not differ in
    // that flag, so setFiles would keep the old ones.
    void takeDownloadRestrictions(const QList<DocumentFile> &files);
    void setType(Type type);
    // Also sets the type for the source texts that name one ("book", "article" ...).
    void setSourceType(const QString &sourceType);
    void updateModifiedTime();
    // The first month whose localised full name starts with the text, case-insensitively.
    void setMonth(const QString &monthName);

    // Null when there is no year; zero-padded to four digits when not negative.
    QString yearAsYYYYString() const;
    // Null when there is no month; two digits.
    QString monthAsMMString() const;
    // A number, or a localised short or full month name; 0 when neither.
    static int monthFromVariant(const QVariant &value);
    // "Last, First Middle; Last2, First2" of the authors, or else of the editors.
    QString peopleLine() const;
    // A new record (new identifier, id 0, no folders) with this one's fields, the time of the
    // copy as added time and no remote file links.
    Pointer clone() const;
    // SHA-1 of the device's remaining content, 40 lower-case hexadecimal digits.
    static QString generateHash(QIODevice *device);

    // Null for a value that is no key.
    static QString nameFromField(Field field);
    // enumName is "type", "field", "importer" or "privacy" in any case; the value must be of
    // the enumeration's own variant type (anything else reads as 0). Null for no key.
    static QString nameFromEnum(const QString &enumName, const QVariant &value);
    // The value of a key name as a variant of the enumeration's type. enumName is "type",
    // "importer", "privacy" or "field" exactly; keys are matched without regard to case.
    // Unknown type and importer names give Generic and UnknownImporter; an unknown privacy or
    // field name throws NoValueException. Another enumName gives an invalid variant.
    static QVariant variantFromName(const QString &enumName, const QString &text);
    // As variantFromName, but an unknown privacy or field name gives an invalid variant
    // instead of throwing: for readers of stored data.
    static QVariant tryVariantFromName(const QString &enumName, const QString &text);

    // Document types (the registry is DocumentType::Registry).
    static void registerDocumentTypes();
    static QList<Type> typeIds();
    // -1 for an unknown name; names are matched exactly.
    static int typeId(const QString &name);
    // "Generic" for an unknown id.
    static QString typeName(int id);
    // The translated caption; "Unknown" for an id not registered (yet).
    static QString typeStringFromType(Type type);
    // Registers the name as a new type when it is new.
    static int registerTypeId(const QString &name);

private:
    // The fields whose values the record may hold packed, which costs reading them a decoding:
    // the long texts, links and files, and the texts no two records share, where the store
    // gives every record a text of its own.
    static constexpr bool isPackedField(Field field)
    {
        switch (field) {
        case AbstractField:
        case FilesField:
        case NoteField:
        case TitleField:
        case ArxivIdField:
        case CitationKeyField:
        case DoiField:
        case InternationalTitleField:
        case IsbnField:
        case PagesField:
        case ShortTitleField:
        case UrlsField:
        case BibtexNoteField:
            return true;
        default:
            return false;
        }
    }
    // The slots of SmallValues in field order.
    static constexpr Field SmallValueFields[]
        = { ConfirmedField, DeduplicatedField, DeletionPendingField, FavouriteField, ReadField,
              TypeField, AddedField, ModifiedField, ImporterField, PrivacyField, YearField };
    static constexpr int SmallSlots = 11;
    static constexpr int SmallFlagSlots = 5;
    static constexpr int SmallTypeSlot = 5;
    static constexpr int SmallAddedSlot = 6;
    static constexpr int SmallModifiedSlot = 7;
    static constexpr int SmallImporterSlot = 8;
    static constexpr int SmallPrivacySlot = 9;
    static constexpr int SmallYearSlot = 10;
    // -1 for a field without a slot. Asked on every read of a field: the flags and the type
    // are neighbours in the numbering.
    static constexpr int smallValueSlot(Field field)
    {
        if (field >= ConfirmedField && field <= TypeField)
            return field - ConfirmedField;
        switch (field) {
        case AddedField:
            return SmallAddedSlot;
        case ModifiedField:
            return SmallModifiedSlot;
        case ImporterField:
            return SmallImporterSlot;
        case PrivacyField:
            return SmallPrivacySlot;
        case YearField:
            return SmallYearSlot;
        default:
            return -1;
        }
    }
    bool holdsSmallValue(Field field) const
    {
        const int slot = smallValueSlot(field);
        return slot >= 0 && (m_small.present & (1u << slot)) != 0;
    }
    // Invalid for an empty slot.
    QVariant smallValue(int slot) const;
    // False, and nothing set, for a value of another type than the slot's.
    bool setSmallValue(int slot, const QVariant &value);
    void clearSmallValue(int slot);
    // Moves the values of their slots' types out of the list into the slots.
    void takeSmallValues();
    // The value of a packed field or of a slot as set.
    QVariant plainFieldValue(Field field) const;
    void packFields();
    const QVariant *findField(Field field) const;
    void changeFieldValue(
        Field field, const QVariant &value, bool titleMayGo, bool evenIfEqual = false);
    void purgeDeadObservers();
    void setSortedStringList(Field field, const QStringList &current, const QStringList &list);

    QList<Folder *> m_folders;
    QList<WeakPointer<DocumentObserver>> m_observers;
    Group *m_group = nullptr;
    // A few dozen fields at most: a sorted list is smaller than a hash and as quick to search.
    FieldList m_fields;
    QWeakPointer<Document> m_self;
    SmallValues m_small;
    ObjectId m_id = 0;
    bool m_settingType = false;
    bool m_settingSourceType = false;
    bool m_readOnlyIfNoGroup = false;
};

Q_DECLARE_METATYPE(Document::Pointer)

// Observers are part of the record's interface; they need the complete Document above.
#include "DocumentObserver.h"
