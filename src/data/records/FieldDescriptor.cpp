/*
 * Answers what a document field holds, how it is edited, how long its text may be and what it is
 * called, and which fields a document type shows. The general facts come from fieldTable, read
 * through infoOf; typeCaptions overrides the caption for certain types. The fields of a type are a
 * fixed core list followed by extra fields kept in the settings, and allFieldsForType merges the
 * two. initialiseDefaultUserFields puts default extra fields into the settings once, through the
 * same read and write methods that serve the lists later.
 */
#include "FieldDescriptor.h"

#include "EnumUtils.h"

#include <quillery/StringUtils.h>
#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/ScopedSettingsGroup.h>
#include <shared/SettingsGroup.h>

#include <QCoreApplication>
#include <QMetaEnum>

#include <iterator>

using namespace Qt::StringLiterals;

namespace {

using D = Document;
using FD = FieldDescriptor;

// One row of facts about a field that hold for every document type; only the caption can be
// overridden, by typeCaptions.
struct FieldInfo
{
    FD::DataType dataType;
    FD::EditorType editor;
    // Limit for one text. In a list of texts or people it applies to every single string, not to
    // the list or its number of entries.
    int maxLength;
    const char *caption; // null: no caption of its own
};

// Indexed by field value, AddedFieldShort to LastField.
const FieldInfo fieldTable[] = {
    { FD::NoData, FD::NoEditor, 255, nullptr }, // AddedFieldShort
    { FD::NoData, FD::NoEditor, 255, nullptr }, // CitationField
    { FD::NoData, FD::NoEditor, 255, nullptr }, // SearchResultField
    { FD::NoData, FD::NoEditor, 255, nullptr }, // AttachmentIconField
    { FD::IntData, FD::NoEditor, 255, nullptr }, // ExternalSortOrderField
    { FD::BoolData, FD::NoEditor, 255, nullptr }, // PresentInLibraryField
    { FD::NoData, FD::NoEditor, 255, nullptr }, // NullField
    { FD::BoolData, FD::NoEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Confirmed") },
    { FD::BoolData, FD::NoEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Deduplicated") },
    { FD::BoolData, FD::NoEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Deletion Pending") },
    { FD::BoolData, FD::NoEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Favorite") },
    { FD::BoolData, FD::NoEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Read") },
    { FD::TypeData, FD::NoEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Type") },
    { FD::StringData, FD::NoEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "UUID") },
    { FD::NoData, FD::NoEditor, 255, nullptr }, // UserField
    { FD::StringData, FD::TextEditor, 10000, QT_TRANSLATE_NOOP("FieldDescriptor", "Abstract") },
    { FD::DateTimeData, FD::NoEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Added") },
    { FD::DateTimeData, FD::NoEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Modified") },
    { FD::PeopleData, FD::PeopleEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Authors") },
    { FD::FileListData, FD::NoEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Files") },
    { FD::ImporterData, FD::NoEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Importer") },
    { FD::StringListData, FD::StringListEditor, 50,
        QT_TRANSLATE_NOOP("FieldDescriptor", "Author Keywords") },
    { FD::StringData, FD::NoteEditor, 65535, QT_TRANSLATE_NOOP("FieldDescriptor", "Note") },
    { FD::PrivacyData, FD::NoEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Privacy") },
    { FD::StringListData, FD::StringListEditor, 50, QT_TRANSLATE_NOOP("FieldDescriptor", "Tags") },
    { FD::StringData, FD::TextEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Title") },
    { FD::NoData, FD::NoEditor, 255, nullptr }, // EditableSeparatorField
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Advisor") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Column") },
    { FD::StringData, FD::LineEditor, 255,
        QT_TRANSLATE_NOOP("FieldDescriptor", "Application Number") },
    { FD::StringData, FD::IdentifierEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "ArXiv ID") },
    { FD::PeopleData, FD::PeopleEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Cast") },
    { FD::StringData, FD::ShortLineEditor, 10, QT_TRANSLATE_NOOP("FieldDescriptor", "Chapter") },
    { FD::StringData, FD::ShortLineEditor, 255,
        QT_TRANSLATE_NOOP("FieldDescriptor", "Citation Key") },
    { FD::StringData, FD::ShortLineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "City") },
    { FD::StringData, FD::ShortLineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Code") },
    { FD::StringData, FD::ShortLineEditor, 255,
        QT_TRANSLATE_NOOP("FieldDescriptor", "Code Number") },
    { FD::StringData, FD::ShortLineEditor, 255,
        QT_TRANSLATE_NOOP("FieldDescriptor", "Code Section") },
    { FD::StringData, FD::ShortLineEditor, 255,
        QT_TRANSLATE_NOOP("FieldDescriptor", "Code Volume") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Committee") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Counsel") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Country") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Date Accessed") },
    { FD::IntData, FD::ShortLineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Day") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Department") },
    { FD::StringData, FD::IdentifierEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "DOI") },
    { FD::StringData, FD::ShortLineEditor, 10, QT_TRANSLATE_NOOP("FieldDescriptor", "Edition") },
    { FD::PeopleData, FD::PeopleEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Editors") },
    { FD::StringData, FD::ShortLineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Genre") },
    { FD::BoolData, FD::CheckBoxEditor, 255,
        QT_TRANSLATE_NOOP("FieldDescriptor", "Hide from Quillery Web Index") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Institution") },
    { FD::StringData, FD::LineEditor, 255,
        QT_TRANSLATE_NOOP("FieldDescriptor", "International Author") },
    { FD::StringData, FD::ShortLineEditor, 255,
        QT_TRANSLATE_NOOP("FieldDescriptor", "International Number") },
    { FD::StringData, FD::LineEditor, 255,
        QT_TRANSLATE_NOOP("FieldDescriptor", "International Title") },
    { FD::StringData, FD::LineEditor, 255,
        QT_TRANSLATE_NOOP("FieldDescriptor", "International Classification") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "ISBN") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "ISSN") },
    { FD::StringData, FD::ShortLineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Issue") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Language") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Last Updated") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Legal Status") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Length") },
    { FD::StringData, FD::ShortLineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Medium") },
    { FD::IntData, FD::ShortLineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Month") },
    { FD::StringData, FD::LineEditor, 255,
        QT_TRANSLATE_NOOP("FieldDescriptor", "Original Publication") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Owner") },
    { FD::StringData, FD::ShortLineEditor, 50, QT_TRANSLATE_NOOP("FieldDescriptor", "Pages") },
    { FD::PeopleData, FD::PeopleEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Producer") },
    { FD::UInt64Data, FD::IdentifierEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "PMID") },
    { FD::StringData, FD::TextEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Publication") },
    { FD::StringData, FD::ShortLineEditor, 255,
        QT_TRANSLATE_NOOP("FieldDescriptor", "Public Law No.") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Publisher") },
    { FD::StringData, FD::LineEditor, 10, QT_TRANSLATE_NOOP("FieldDescriptor", "Reprint Edition") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Reviewed Item") },
    { FD::StringData, FD::ShortLineEditor, 255,
        QT_TRANSLATE_NOOP("FieldDescriptor", "Revision Number") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Sections") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Series Editor") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Series") },
    { FD::StringData, FD::ShortLineEditor, 255,
        QT_TRANSLATE_NOOP("FieldDescriptor", "Series Number") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Session") },
    { FD::StringData, FD::LineEditor, 50, QT_TRANSLATE_NOOP("FieldDescriptor", "Short Title") },
    { FD::StringData, FD::ShortLineEditor, 255,
        QT_TRANSLATE_NOOP("FieldDescriptor", "Type of Work") },
    { FD::PeopleData, FD::PeopleEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Translators") },
    { FD::UrlListData, FD::UrlListEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "URL") },
    { FD::StringData, FD::LineEditor, 255, QT_TRANSLATE_NOOP("FieldDescriptor", "Type") },
    { FD::StringData, FD::ShortLineEditor, 10, QT_TRANSLATE_NOOP("FieldDescriptor", "Volume") },
    { FD::IntData, FD::ShortLineEditor, 9, QT_TRANSLATE_NOOP("FieldDescriptor", "Year") },
    { FD::NoData, FD::NoEditor, 255, nullptr }, // LastField
};
// Checks the number of rows, not their order: two swapped rows still compile and give both fields
// the wrong facts. A new field needs its row at the position of its enum value, and the + 1 counts
// the row of value 0.
static_assert(std::size(fieldTable) == D::LastField + 1);

// A caption that replaces the general one for a single pair of field and type.
struct TypeCaption
{
    D::Field field;
    D::Type type;
    const char *caption;
};

// The texts are only marked for translation here and are translated in fieldCaption. The context
// "FieldDescriptor" must be the same in both places, or the lookup finds no translation. The first
// matching row wins, so a second row for the same pair would have no effect.
const TypeCaption typeCaptions[] = {
    { D::AuthorsField, D::Case, QT_TRANSLATE_NOOP("FieldDescriptor", "Reporter") },
    { D::AuthorsField, D::Film, QT_TRANSLATE_NOOP("FieldDescriptor", "Directors") },
    { D::AuthorsField, D::TelevisionBroadcast, QT_TRANSLATE_NOOP("FieldDescriptor", "Directors") },
    { D::AuthorsField, D::Patent, QT_TRANSLATE_NOOP("FieldDescriptor", "Inventors") },
    { D::InstitutionField, D::Thesis, QT_TRANSLATE_NOOP("FieldDescriptor", "University") },
    { D::InternationalTitleField, D::Statute,
        QT_TRANSLATE_NOOP("FieldDescriptor", "International Source") },
    { D::LastUpdateField, D::Case, QT_TRANSLATE_NOOP("FieldDescriptor", "Date Decided") },
    { D::LastUpdateField, D::Statute, QT_TRANSLATE_NOOP("FieldDescriptor", "Date Enacted") },
    { D::OwnerField, D::Patent, QT_TRANSLATE_NOOP("FieldDescriptor", "Assignee") },
    { D::PagesField, D::Bill, QT_TRANSLATE_NOOP("FieldDescriptor", "Code Pages") },
    { D::PublicationField, D::BookSection, QT_TRANSLATE_NOOP("FieldDescriptor", "Book") },
    { D::PublicationField, D::ConferenceProceedings,
        QT_TRANSLATE_NOOP("FieldDescriptor", "Proc. Title") },
    { D::PublicationField, D::EncyclopediaArticle,
        QT_TRANSLATE_NOOP("FieldDescriptor", "Encyclopedia") },
    { D::PublicationField, D::JournalArticle, QT_TRANSLATE_NOOP("FieldDescriptor", "Journal") },
    { D::PublicationField, D::Patent, QT_TRANSLATE_NOOP("FieldDescriptor", "Source") },
    { D::PublicationField, D::WorkingPaper, QT_TRANSLATE_NOOP("FieldDescriptor", "Series Title") },
    { D::PublisherField, D::Bill, QT_TRANSLATE_NOOP("FieldDescriptor", "Legislative Body") },
    { D::PublisherField, D::Film, QT_TRANSLATE_NOOP("FieldDescriptor", "Distributor") },
    { D::PublisherField, D::TelevisionBroadcast,
        QT_TRANSLATE_NOOP("FieldDescriptor", "Distributor") },
    { D::PublisherField, D::Patent, QT_TRANSLATE_NOOP("FieldDescriptor", "Issuer") },
    { D::PublisherField, D::Statute, QT_TRANSLATE_NOOP("FieldDescriptor", "Source") },
    { D::RevisionNumberField, D::Generic, QT_TRANSLATE_NOOP("FieldDescriptor", "Number") },
    { D::RevisionNumberField, D::Bill, QT_TRANSLATE_NOOP("FieldDescriptor", "Number") },
    { D::RevisionNumberField, D::Patent, QT_TRANSLATE_NOOP("FieldDescriptor", "Number") },
    { D::RevisionNumberField, D::Report, QT_TRANSLATE_NOOP("FieldDescriptor", "Number") },
    { D::RevisionNumberField, D::WorkingPaper, QT_TRANSLATE_NOOP("FieldDescriptor", "Number") },
    { D::RevisionNumberField, D::ComputerProgram, QT_TRANSLATE_NOOP("FieldDescriptor", "Version") },
    { D::RevisionNumberField, D::Statute, QT_TRANSLATE_NOOP("FieldDescriptor", "Statute Number") },
    { D::UserTypeField, D::Film, QT_TRANSLATE_NOOP("FieldDescriptor", "Format") },
    { D::UserTypeField, D::TelevisionBroadcast, QT_TRANSLATE_NOOP("FieldDescriptor", "Format") },
    { D::VolumeField, D::Report, QT_TRANSLATE_NOOP("FieldDescriptor", "Series Volume") },
};

// The fields of each built-in type between the common head and tail, indexed by type + 1.
const QList<D::Field> typeCoreFields[] = {
    { D::SourceTypeField, D::PublisherField, D::CityField }, // Generic
    { D::CodeField, D::CodeVolumeField, D::PublisherField, D::CityField, D::CodeNumberField },
    { D::PublisherField, D::EditorsField, D::CityField, D::EditionField },
    { D::PublicationField, D::EditorsField, D::PublisherField, D::CityField, D::EditionField,
        D::ChapterField },
    { D::LastUpdateField, D::CounselField, D::VolumeField },
    { D::RevisionNumberField, D::PublisherField, D::CityField },
    { D::PublicationField, D::EditorsField, D::PublisherField, D::CityField },
    { D::PublicationField, D::PublisherField, D::SeriesNumberField, D::EditionField },
    { D::CountryField, D::PublisherField, D::LengthField },
    { D::CommitteeField, D::CityField, D::PublisherField },
    { D::PublicationField, D::VolumeField, D::IssueField },
    { D::PublicationField, D::CityField, D::MonthField },
    { D::PublicationField, D::CityField, D::MonthField, D::DayField },
    { D::PublisherField, D::InstitutionField, D::CountryField, D::OwnerField,
        D::RevisionNumberField },
    { D::InstitutionField, D::CityField },
    { D::CodeField, D::CountryField, D::PublisherField, D::RevisionNumberField, D::CodeNumberField,
        D::PublicLawNumberField },
    { D::UserTypeField, D::DepartmentField, D::InstitutionField },
    { D::CountryField, D::PublisherField, D::LengthField },
    { D::PublicationField, D::DateAccessedField },
    { D::SeriesField, D::InstitutionField, D::CityField, D::RevisionNumberField }, // WorkingPaper
};
// Generic is -1 and takes index 0, so WorkingPaper sits at index WorkingPaper + 1 and the array is
// one longer than that: 20 rows with WorkingPaper at 18. As with fieldTable, only the number of
// rows is checked, so a new type must be inserted at its own place.
static_assert(std::size(typeCoreFields) == D::WorkingPaper + 2);

// The fields after LastField, which no type shows.
const FieldInfo bibtexNoteInfo { FD::StringData, FD::NoEditor, 10000, nullptr };

// Points into static data, so the result stays valid and is not owned by the caller. Null means a
// value outside the table, and every caller must choose a fallback for it.
const FieldInfo *infoOf(Document::Field field)
{
    // Tested first because this field lies beyond LastField and would fail the range check below.
    if (field == D::BibtexNoteField)
        return &bibtexNoteInfo;
    return field >= 0 && field <= D::LastField ? &fieldTable[field] : nullptr;
}

// The extra fields of a type live under "ExtraFields/<type name>".
class ExtraFieldsGroup
{
public:
    // Opens the two groups one inside the other, so that keys such as "size" or "0" used through
    // settings() belong to this type alone.
    explicit ExtraFieldsGroup(Document::Type type)
        : m_group(Settings::global()->store())
        , m_extraFields(u"ExtraFields"_s, &m_group)
        , m_type(Document::nameFromEnum(u"type"_s, QVariant::fromValue(type)), &m_group)
    {
    }
    // The pointer is into this object; keep the ExtraFieldsGroup alive for as long as the settings
    // are used.
    SettingsGroup *settings() { return &m_group; }

private:
    // Must stay the first member. The two scopes below take its address while they are
    // constructed, and members are destroyed in reverse order, so both scopes end before the group
    // they refer to.
    SettingsGroup m_group;
    ScopedSettingsGroup m_extraFields;
    ScopedSettingsGroup m_type;
};

} // namespace

// Takes any pair as it is: the descriptor counts as valid even if the type does not show the field
// or the field has no row in the table.
FieldDescriptor::FieldDescriptor(Document::Field field, Document::Type type)
    : m_field(field)
    , m_type(type)
    , m_valid(true)
{
}

FieldDescriptor::EditorType FieldDescriptor::editorType() const
{
    // A field outside the table gets no editor, the same answer as for fields that are in the
    // table but not edited.
    const FieldInfo *info = infoOf(m_field);
    return info ? info->editor : NoEditor;
}

// Goes by field and not by data type: Day and Month hold IntData too, yet are not numeric here.
bool FieldDescriptor::isNumeric() const
{
    return m_field == Document::PmidField || m_field == Document::YearField;
}

QString FieldDescriptor::fieldCaption() const
{
    // Uses the type of this descriptor, so the same field can have different captions in two
    // descriptors.
    return fieldCaption(m_field, m_type);
}

FieldDescriptor::DataType FieldDescriptor::fieldDataType(Document::Field field)
{
    const FieldInfo *info = infoOf(field);
    return info ? info->dataType : NoData;
}

int FieldDescriptor::maxLength(Document::Field field)
{
    // The fallback of 255 is also the limit of most table rows, so an unknown field is still cut
    // to a bounded length.
    const FieldInfo *info = infoOf(field);
    return info ? info->maxLength : 255;
}

bool FieldDescriptor::isScalarType(DataType type)
{
    switch (type) {
    case BoolData:
    case DateTimeData:
    case TypeData:
    case ImporterData:
    case IntData:
    case PrivacyData:
    case StringData:
    case UInt64Data:
        return true;
    // String lists, people, files and links end here, as does NoData. A new data type counts as
    // not scalar until it is added above.
    default:
        return false;
    }
}

// Chooses the field that holds "the number" of a document, which depends on its type. Types met at
// run time take the default branch, like the built-in types not named here.
Document::Field FieldDescriptor::numberField(Document::Type type)
{
    switch (type) {
    case D::Patent:
    case D::Report:
    case D::WorkingPaper:
        return D::RevisionNumberField;
    case D::Book:
    case D::BookSection:
    case D::ConferenceProceedings:
    case D::EncyclopediaArticle:
        return D::SeriesNumberField;
    default:
        return D::IssueField;
    }
}

QString FieldDescriptor::numberOf(const Document &document)
{
    // The field of the type is read first and the issue serves as fallback. A report with an empty
    // revision number and issue "7" gives "7"; a type whose number is the issue itself is not read
    // a second time. The result is empty when neither field is filled.
    const Document::Field field = numberField(document.type());
    const QString number = document.fieldValue<QString>(field);
    return number.isEmpty() && field != D::IssueField ? document.fieldValue<QString>(D::IssueField)
                                                      : number;
}

QString FieldDescriptor::fieldCaption(Document::Field field, Document::Type type)
{
    // The special captions have to be searched before the table, because the general caption
    // exists for these fields as well: PublisherField is "Issuer" for a patent and "Publisher" for
    // a book.
    for (const TypeCaption &special : typeCaptions) {
        if (special.field == field && special.type == type)
            return QCoreApplication::translate("FieldDescriptor", special.caption);
    }
    // Fields without a caption of their own, such as CitationField or BibtexNoteField, fall
    // through to the "Unknown field" text together with values outside the table.
    const FieldInfo *info = infoOf(field);
    if (info && info->caption)
        return QCoreApplication::translate("FieldDescriptor", info->caption);
    return QCoreApplication::translate("FieldDescriptor", "Unknown field: %1")
        .arg(Document::nameFromField(field));
}

// The limit depends on the field alone: 50 for the short title, 10000 for the abstract.
QString FieldDescriptor::truncateField(Document::Field field, const QString &text)
{
    return StringUtils::truncated(text, maxLength(field));
}

QStringList FieldDescriptor::truncateField(Document::Field field, const QStringList &texts)
{
    QStringList cut;
    cut.reserve(texts.size());
    // Every text is cut by itself and none is dropped, so the result has as many entries as the
    // input and in the same order.
    for (const QString &text : texts)
        cut.append(truncateField(field, text));
    return cut;
}

QList<QStringList> FieldDescriptor::truncateField(
    Document::Field field, const QList<QStringList> &people)
{
    QList<QStringList> cut;
    cut.reserve(people.size());
    // Goes through the string list overload, so the limit holds for each part of a name and not
    // for the whole person.
    for (const QStringList &person : people)
        cut.append(truncateField(field, person));
    return cut;
}

QVariant FieldDescriptor::truncateField(Document::Field field, const QVariant &value)
{
    // Only a variant that holds a QString is cut. A list inside a variant comes back unchanged, so
    // lists must be passed to the typed overloads to be shortened.
    if (value.metaType().id() != QMetaType::QString)
        return value;
    return QVariant(truncateField(field, value.toString()));
}

// Builds the list in display order: common head, fields of the type, common tail. For Generic that
// is 4 + 3 + 6 = 13 descriptors.
QList<FieldDescriptor> FieldDescriptor::coreFieldsForType(Document::Type type)
{
    // Keeps the index into typeCoreFields within the array. Types registered at run time have ids
    // from 1001 and therefore no core fields.
    if (type < Document::Generic || type > Document::WorkingPaper)
        return {};
    static const QList<Document::Field> head
        = { D::TitleField, D::AuthorsField, D::AbstractField, D::TagsField };
    static const QList<Document::Field> tail = { D::PagesField, D::YearField, D::UrlsField,
        D::KeywordsField, D::FilesField, D::HideFromQuilleryWebIndexField };
    // The + 1 moves Generic, which is -1, to index 0.
    const QList<Document::Field> &middle = typeCoreFields[type + 1];
    QList<FieldDescriptor> fields;
    fields.reserve(head.size() + middle.size() + tail.size());
    for (const QList<Document::Field> *part : { &head, &middle, &tail }) {
        for (Document::Field field : *part)
            fields.append(FieldDescriptor(field, type));
    }
    return fields;
}

// Reads the extra fields in the order in which they were saved. Repeated entries are kept here;
// allFieldsForType drops them.
QList<FieldDescriptor> FieldDescriptor::userFieldsForType(Document::Type type)
{
    ExtraFieldsGroup group(type);
    SettingsGroup *settings = group.settings();
    // A missing size, or one that is not a number, reads as 0 and gives an empty list.
    const int size = settings->value(u"size"_s, u"0"_s).toInt();
    QList<FieldDescriptor> fields;
    // The size comes from the settings and is bounded before memory is set aside: a negative one
    // reserves nothing, a huge one no more than LastField entries. The list can still grow beyond
    // that.
    fields.reserve(qBound(0, size, int(Document::LastField)));
    // A size edited by hand (or damaged) may lie far beyond the entries, and reading them all
    // would take as long as the size is large. The entries are written one after the other:
    // more missing ones in a row than there are fields is past the end of the list.
    int missing = 0;
    // With three entries and a size of a million, the loop reads indexes 0 to 2, then LastField +
    // 1 missing ones, and ends there.
    for (int i = 0; i < size && missing <= int(Document::LastField); ++i) {
        const QVariant entry = settings->value(QString::number(i), QVariant());
        if (!entry.isValid()) {
            ++missing;
            continue;
        }
        // Only missing entries in a row count, so a short gap does not hide the entries after it.
        // An unknown name also resets the count, since an entry is present.
        missing = 0;
        const QString name = entry.toString();
        // A hand-edited or foreign settings file may name no field; the other entries stay.
        const QVariant field = Document::tryVariantFromName(u"field"_s, name);
        if (!field.isValid()) {
            LOG_STANDARD << "unknown extra field" << name << "skipped at"
                         << settings->fullKeyName(QString::number(i));
            continue;
        }
        // The descriptor carries the type asked for, which lets its caption follow that type.
        fields.append(FieldDescriptor(field.value<Document::Field>(), type));
    }
    return fields;
}

// Replaces the list of the type. Names are written rather than numbers, and userFieldsForType
// turns them back into fields.
void FieldDescriptor::setUserFieldsForType(
    Document::Type type, const QList<Document::Field> &fields)
{
    ExtraFieldsGroup group(type);
    SettingsGroup *settings = group.settings();
    // The size is what ends the list. When five fields are replaced by two, the entries 2 to 4 are
    // not removed, but reading stops at the new size before it reaches them.
    settings->setValue(u"size"_s, int(fields.size()));
    for (int i = 0; i < fields.size(); ++i)
        settings->setValue(QString::number(i), Document::nameFromField(fields.at(i)));
}

// Core fields come first and extra fields after them, without repeats. For a type met at run time
// the result consists of the extra fields alone.
QList<FieldDescriptor> FieldDescriptor::allFieldsForType(Document::Type type)
{
    QList<FieldDescriptor> all = coreFieldsForType(type);
    QList<Document::Field> listed;
    listed.reserve(all.size());
    for (const FieldDescriptor &descriptor : std::as_const(all))
        listed.append(descriptor.field());
    const QList<FieldDescriptor> userFields = userFieldsForType(type);
    for (const FieldDescriptor &descriptor : userFields) {
        // Covers both kinds of repeat: an extra field that is already a core field, such as the
        // title, and one saved twice, because accepted fields are added to the list as well. The
        // first occurrence keeps its place.
        if (!listed.contains(descriptor.field())) {
            listed.append(descriptor.field());
            all.append(descriptor);
        }
    }
    return all;
}

// Safe to repeat if a run is cut short: the version is stored after all types are done, and a
// default that is already present is not added again.
void FieldDescriptor::initialiseDefaultUserFields()
{
    SettingStore *store = Settings::global()->store();
    // Without a stored version the value is 0 and the defaults are written. Once it is 1 this part
    // is skipped, so a default field that the user removes later does not come back at the next
    // start.
    if (store->value(u"ExtraFields/version"_s, 0).toInt() < 1) {
        // Walks the enumerators known to the meta-object, so types registered at run time by name
        // receive no defaults.
        const QMetaEnum types = EnumUtils::findMetaEnum<Document>("Type");
        for (int i = 0; i < types.keyCount(); ++i) {
            const auto type = Document::Type(types.value(i));
            QList<Document::Field> fields;
            // The saved fields are read first and stay at the front in their order; defaults only
            // follow them.
            const QList<FieldDescriptor> userFields = userFieldsForType(type);
            for (const FieldDescriptor &descriptor : userFields)
                fields.append(descriptor.field());
            // Every type gets the DOI, which no core list contains. Books and book sections also
            // get the ISBN, and journal articles the arXiv ID and PMID.
            QList<Document::Field> defaults = { Document::DoiField };
            if (type == Document::Book || type == Document::BookSection)
                defaults.append(Document::IsbnField);
            if (type == Document::JournalArticle)
                defaults << Document::ArxivIdField << Document::PmidField;
            for (Document::Field field : std::as_const(defaults)) {
                if (!fields.contains(field))
                    fields.append(field);
            }
            // Writes the merged list numbered from 0 again, which closes gaps left by missing or
            // unknown entries.
            setUserFieldsForType(type, fields);
        }
        // Once only: a later start writes nothing, as every rewrite of the settings file waits
        // for the disk.
        store->setValue(u"ExtraFields/version"_s, 1);
    }
}
