/*
 * Builds a fixed set of documents from two tables: pools holds sample values for each field, and
 * typeFields says which fields a document type gets besides the common ones. For each type three
 * documents are made, and a running offset picks a value from the wanted half of each pool, so
 * that the three differ from each other. Each value is text until setValue turns it into the form
 * its field takes. The order of the lists matters, since a field's place in them decides which
 * value it gets.
 */
#include "EveryTypeLibrary.h"

#include <importExport/ImportUtilities.h>
#include <shared/NameParser.h>

#include <QUrl>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

using D = Document;

// Six values a field: the first three for the tuning part, the last three held out. People
// are parted by " and ", lists by "; ", addresses by blanks.
struct Pool
{
    // The key poolOf searches for; the place of a row within pools has no effect on the result.
    D::Field field;
    // UTF-8 text. Positions 0 to 2 serve Part::Tuning and 3 to 5 Part::HeldOut, so a row needs all
    // six: a shorter one would still compile, with null pointers in the places left over.
    const char *values[6];
};

// Each row must be written the way setValue reads its field: people as "Family, Given" joined by "
// and ", keywords and tags joined by "; ", addresses joined by one blank, and years, months, days
// and PMIDs as bare digits. Other fields are stored as written, which is why volumes such as "II"
// and issues such as "2-3" can stand here. A new field in common or typeFields needs a row here as
// well, or it is silently left unset.
const Pool pools[] = {
    { D::TitleField,
        { "The Structure of Scientific Revolutions", "Über die Elektrodynamik bewegter Körper",
            "A “quick” survey: methods, results, and open problems (2nd rev.)",
            "Deep Residual Learning for Image Recognition",
            "L'économie sociale et solidaire en Île-de-France",
            "On the electrodynamics of moving bodies: a centenary view" } },
    { D::AuthorsField,
        { "Lovelace, Ada and Babbage, Charles", "Bailey, Jr., Herbert S.",
            "World Health Organization", "de la Cruz, Juan and Martínez-López, José",
            "Skłodowska-Curie, Maria and Li, Wei and van der Berg, Pieter",
            "Tolkien, J. R. R." } },
    { D::EditorsField,
        { "Smith, Jane", "Taylor, Richard and O'Brien, Máire", "Müller, Hans-Peter",
            "Nguyen, Thi Minh", "García Márquez, Ana and Okafor, Chidi", "Dubois, Jean-Luc" } },
    { D::TranslatorsField,
        { "Maude, Louise and Maude, Aylmer", "Pevear, Richard", "Garnett, Constance",
            "Hofmann, Michael", "Grossman, Edith", "Wilson, Emily" } },
    { D::ProducersField,
        { "Kennedy, Kathleen", "Bruckheimer, Jerry", "Mendes, Sam", "Feige, Kevin",
            "Lasseter, John", "Bigelow, Kathryn" } },
    { D::CastField,
        { "Streep, Meryl and Hanks, Tom", "Binoche, Juliette", "Mifune, Toshirō",
            "Blanchett, Cate", "Day-Lewis, Daniel", "Yeoh, Michelle" } },
    { D::YearField, { "1962", "1905", "2019", "2016", "2021", "2005" } },
    { D::MonthField, { "3", "6", "11", "12", "5", "9" } },
    { D::DayField, { "12", "30", "1", "25", "3", "17" } },
    { D::AbstractField,
        { "We present a method.\n\nIn a second paragraph we give results.",
            "Background: little is known. Methods: a cohort of 1,204 adults (p < 0.05).",
            "This report describes the programme's first year.",
            "Deeper neural networks are more difficult to train.",
            "Cet article étudie l'économie sociale.\nUne seconde ligne.",
            "A review & outlook of <rare> cases." } },
    { D::KeywordsField,
        { "history of science; paradigms", "relativity; physics; électrodynamique",
            "survey", "deep learning; image recognition", "économie sociale; Île-de-France",
            "special relativity" } },
    { D::TagsField,
        { "to read; important", "thesis chapter 2", "reviewed", "to cite; cs",
            "fieldwork", "teaching" } },
    { D::NoteField,
        { "Borrowed from the library; return by June.", "Read twice.\n\nSee chapter 4 first.",
            "Sent by the author <author@example.org>", "Cited in the grant proposal.",
            "Note with a tab\there.", "Compare with the 1955 edition." } },
    { D::UrlsField,
        { "https://example.org/kuhn https://archive.example.org/item/42",
            "https://de.wikisource.org/wiki/Zur_Elektrodynamik_bewegter_K%C3%B6rper",
            "http://www.example.com/report.cgi?id=7&lang=en",
            "https://arxiv.org/abs/1512.03385 https://doi.org/10.1109/CVPR.2016.90",
            "https://www.example.fr/ess/", "ftp://ftp.example.net/pub/paper.ps" } },
    { D::LanguageField, { "English", "German", "en", "eng", "French", "fr" } },
    { D::ShortTitleField,
        { "Structure", "Elektrodynamik", "Quick survey", "ResNet", "ESS en IdF", "Centenary" } },
    { D::PublicationField,
        { "Journal of the History of Ideas", "Annalen der Physik",
            "Proceedings of the 12th International Conference on Software Engineering (ICSE '90)",
            "IEEE Conference on Computer Vision and Pattern Recognition", "Le Monde",
            "The New York Times Magazine" } },
    { D::VolumeField, { "23", "322", "II", "4", "12", "A" } },
    { D::IssueField, { "4", "10", "2-3", "Suppl. 1", "7", "S2" } },
    { D::PagesField, { "123-145", "891–921", "e1002", "770-778", "iv-xii", "17" } },
    { D::DoiField,
        { "10.1086/288135", "10.1002/andp.19053221004", "10.1000/xyz(123)45",
            "10.1109/CVPR.2016.90", "10.3917/rfse.021.0001", "10.5555/12345678" } },
    { D::IssnField,
        { "0022-5037", "0003-3804", "1234-567X", "1063-6919", "0395-2037", "0028-7822" } },
    { D::IsbnField,
        { "978-0-226-45808-3", "0-19-283398-3", "9783161484100", "978-1-4503-7998-4",
            "2-07-036822-X", "978-0-14-044913-6" } },
    { D::PmidField, { "13990311", "31452104", "27043015", "9876543", "23456789", "33001122" } },
    { D::ArxivIdField,
        { "1512.03385", "hep-th/9901001", "2101.00001v2", "1706.03762", "2203.01234",
            "math/0211159" } },
    { D::PublisherField,
        { "University of Chicago Press", "Springer-Verlag", "O'Reilly & Associates",
            "Association for Computing Machinery", "Éditions Gallimard", "Penguin Classics" } },
    { D::CityField,
        { "Chicago, IL", "Berlin", "Sebastopol, CA", "Las Vegas, NV", "Paris", "London" } },
    { D::EditionField, { "2nd", "3", "Revised edition", "1st ed.", "4e éd.", "Anniversary" } },
    { D::SeriesField,
        { "International Encyclopedia of Unified Science", "Lecture Notes in Computer Science",
            "World's Classics", "Springer Series in Statistics", "Que sais-je ?",
            "Penguin Modern Classics" } },
    { D::SeriesNumberField, { "2", "1122", "45", "7", "3125", "B-12" } },
    { D::ChapterField, { "3", "12", "IV", "7", "2", "Appendix A" } },
    { D::InstitutionField,
        { "Massachusetts Institute of Technology", "Universität Wien",
            "National Bureau of Economic Research", "Stanford University",
            "École normale supérieure", "RAND Corporation" } },
    { D::DepartmentField,
        { "Department of Physics", "Institut für Philosophie", "School of Economics",
            "Computer Science Department", "Département de sociologie", "Faculty of Law" } },
    { D::UserTypeField,
        { "PhD thesis", "Master's thesis", "Technical Report", "Working Paper",
            "Thèse de doctorat", "Research Memorandum" } },
    { D::RevisionNumberField,
        { "MIT-LCS-TR-123", "w12345", "US 5,123,456 A", "2.4.1", "RM-5678-PR", "EP 1 234 567 B1" } },
    { D::ApplicationNumberField,
        { "US 07/123,456", "EP19990123", "PCT/US2005/012345", "US 10/987,654", "FR0012345",
            "GB2301234" } },
    { D::LegalStatusField, { "Granted", "Pending", "Expired", "Granted", "Lapsed", "Pending" } },
    { D::OwnerField,
        { "International Business Machines Corp.", "Siemens AG", "Xerox Corporation",
            "Google LLC", "Thales SA", "Sony Corporation" } },
    { D::CountryField,
        { "United States", "Germany", "United Kingdom", "USA", "France", "Japan" } },
    { D::CodeField,
        { "U.S.C.", "Stat.", "C.F.R.", "U.S.C.", "BGBl.", "Cong. Rec." } },
    { D::CodeVolumeField, { "42", "118", "21", "15", "I", "151" } },
    { D::CodeNumberField, { "1983", "2296", "101.9", "78u-4", "3018", "S1234" } },
    { D::PublicLawNumberField,
        { "Pub. L. No. 88-352", "Pub. L. No. 111-148", "Pub. L. 104-191", "Pub. L. 107-204",
            "Pub. L. 101-336", "Pub. L. 93-579" } },
    { D::SessionField, { "2nd sess.", "1st sess.", "Spring session", "2nd sess.", "3rd", "1st" } },
    { D::CommitteeField,
        { "Committee on the Judiciary", "Committee on Energy and Commerce",
            "Select Committee on Intelligence", "Committee on Finance",
            "Committee on Armed Services", "Committee on Foreign Affairs" } },
    { D::CounselField,
        { "Thurgood Marshall", "Ruth Bader Ginsburg", "John W. Davis", "Earl Warren",
            "Sandra Day O'Connor", "Clarence Darrow" } },
    { D::LastUpdateField,
        { "1954-05-17", "1973-01-22", "2015-06-26", "1966-06-13", "2000-12-12", "1803-02-24" } },
    { D::MediumField, { "DVD", "CD-ROM", "Online", "35 mm film", "Blu-ray", "Software" } },
    { D::LengthField, { "120 min", "95 min", "2 h 10 min", "88 min", "45 min", "3 h" } },
    { D::SectionsField, { "A", "Business", "Sports", "B", "Culture", "Weekend" } },
    { D::ArticleColumnField, { "3", "1", "5", "2", "4", "6" } },
    { D::DateAccessedField,
        { "2020-01-02", "2023-11-15", "2019-07-04", "2022-03-31", "2021-12-01", "2018-02-28" } },
};

// Every document gets these, apart from those left out of the second one of a type. They come
// first in the running offset: the ten fields use up ten steps, so a type's own first field starts
// at the type's number plus 11. Inserting or moving a field here therefore changes the value
// picked for the fields after it, in documents of every type.
const QList<D::Field> common = { D::TitleField, D::AuthorsField, D::YearField,
    D::KeywordsField, D::TagsField, D::AbstractField, D::UrlsField, D::NoteField, D::LanguageField,
    D::ShortTitleField };

// One entry a type, in the order the documents are returned; with twenty types and three documents
// each, a part holds sixty documents. No list repeats a field of common: such a field would be set
// twice, the second time at another offset, and the later value would replace the first. Appending
// to a list keeps the values of the fields before it, and the other types are untouched, since the
// offset starts anew for each document.
const std::pair<D::Type, QList<D::Field>> typeFields[] = {
    { D::Generic, { D::PublisherField, D::CityField, D::PublicationField, D::UserTypeField,
                      D::MonthField, D::DoiField } },
    { D::Bill, { D::CodeField, D::CodeVolumeField, D::CodeNumberField, D::SessionField,
                   D::CountryField, D::PagesField, D::MonthField, D::DayField } },
    { D::Book, { D::PublisherField, D::CityField, D::EditorsField, D::TranslatorsField,
                   D::EditionField, D::SeriesField, D::SeriesNumberField, D::IsbnField,
                   D::VolumeField, D::MonthField } },
    { D::BookSection, { D::PublicationField, D::EditorsField, D::PublisherField, D::CityField,
                          D::EditionField, D::ChapterField, D::PagesField, D::IsbnField,
                          D::SeriesField, D::SeriesNumberField } },
    { D::Case, { D::LastUpdateField, D::CounselField, D::VolumeField, D::PagesField,
                   D::PublisherField, D::CountryField } },
    { D::ComputerProgram, { D::PublisherField, D::CityField, D::RevisionNumberField,
                              D::MediumField, D::MonthField, D::DayField } },
    { D::ConferenceProceedings, { D::PublicationField, D::EditorsField, D::PublisherField,
                                    D::CityField, D::PagesField, D::DoiField, D::IsbnField,
                                    D::SeriesField, D::SeriesNumberField, D::MonthField,
                                    D::DayField } },
    { D::EncyclopediaArticle, { D::PublicationField, D::EditorsField, D::PublisherField,
                                  D::CityField, D::EditionField, D::PagesField, D::VolumeField } },
    { D::Film, { D::CountryField, D::PublisherField, D::LengthField, D::ProducersField,
                   D::CastField, D::MediumField, D::MonthField } },
    { D::Hearing, { D::CommitteeField, D::CityField, D::PublisherField, D::SessionField,
                      D::PagesField, D::MonthField, D::DayField } },
    { D::JournalArticle, { D::PublicationField, D::VolumeField, D::IssueField, D::PagesField,
                             D::DoiField, D::IssnField, D::PmidField, D::ArxivIdField,
                             D::MonthField, D::DayField } },
    { D::MagazineArticle, { D::PublicationField, D::CityField, D::VolumeField, D::IssueField,
                              D::PagesField, D::MonthField, D::DayField, D::IssnField } },
    { D::NewspaperArticle, { D::PublicationField, D::CityField, D::PagesField, D::SectionsField,
                               D::ArticleColumnField, D::MonthField, D::DayField,
                               D::EditionField } },
    { D::Patent, { D::InstitutionField, D::CountryField, D::OwnerField, D::RevisionNumberField,
                     D::ApplicationNumberField, D::LegalStatusField, D::MonthField, D::DayField,
                     D::PublisherField } },
    { D::Report, { D::InstitutionField, D::CityField, D::RevisionNumberField, D::UserTypeField,
                     D::SeriesField, D::PublisherField, D::DoiField, D::MonthField,
                     D::PagesField } },
    { D::Statute, { D::CodeField, D::CodeNumberField, D::PublicLawNumberField, D::CountryField,
                      D::PublisherField, D::RevisionNumberField, D::MonthField, D::DayField } },
    { D::Thesis, { D::UserTypeField, D::DepartmentField, D::InstitutionField, D::CityField,
                     D::MonthField, D::PagesField } },
    { D::TelevisionBroadcast, { D::CountryField, D::PublisherField, D::LengthField,
                                  D::ProducersField, D::PublicationField, D::MonthField,
                                  D::DayField } },
    { D::WebPage, { D::PublicationField, D::DateAccessedField, D::MonthField, D::DayField,
                      D::PublisherField } },
    { D::WorkingPaper, { D::SeriesField, D::InstitutionField, D::CityField,
                           D::RevisionNumberField, D::MonthField, D::DoiField } },
};

// Finds the row by a plain search from the front, which is enough for a table this small. The
// pointer leads into the static table, so it stays valid and the caller does not own it.
const Pool *poolOf(D::Field field)
{
    for (const Pool &pool : pools) {
        if (pool.field == field)
            return &pool;
    }
    // A field without a row is no error: fill takes the null as nothing to set.
    return nullptr;
}

// Splits the text into names and lets NameParser split each name into its parts. "Lovelace, Ada
// and Babbage, Charles" gives two persons.
QList<QStringList> people(const QString &text)
{
    QList<QStringList> persons;
    // The blanks belong to the separator, so an "and" inside a word, as in "Fernandez", does not
    // part a name. An organisation with " and " in its name would become two persons, so the rows
    // of people must not hold one.
    const QStringList names = text.split(u" and "_s);
    // Commas are left to the parser, told to expect them by CommaSeparatedInput: "Bailey, Jr.,
    // Herbert S." reaches it whole, as one name with two commas. KeepOrganisations is passed
    // because the rows also hold a name that is no person's, "World Health Organization".
    for (const QString &name : names)
        persons.append(NameParser::parseName(
            name, NameParser::CommaSeparatedInput, NameParser::KeepOrganisations));
    return persons;
}

// Turns a pool's text into the type its field holds and stores it. Fields with a setter of their
// own on Document go through it, the rest through setFieldValue. A field that holds something
// other than text needs a case here, since the default stores the text unchanged.
void setValue(const Document::Pointer &document, D::Field field, const QString &text)
{
    switch (field) {
    case D::AuthorsField:
        document->setAuthors(people(text));
        break;
    // The same list of name parts as for authors, but set through the general setter, which takes
    // a QVariant; fromValue wraps the list, as QVariant has no constructor for this type.
    case D::EditorsField:
    case D::TranslatorsField:
    case D::ProducersField:
    case D::CastField:
        document->setFieldValue(field, QVariant::fromValue(people(text)));
        break;
    case D::YearField:
        // toInt gives 0 for text that is not a number, without any message, so a row with "c.
        // 1962" would quietly set the year 0. The same holds for months and days below.
        document->setYear(text.toInt());
        break;
    case D::MonthField:
    case D::DayField:
        // The int overload of QVariant is what gets stored here, not the text: "3" becomes the
        // number 3.
        document->setFieldValue(field, text.toInt());
        break;
    case D::PmidField:
        document->setPmid(text.toULongLong());
        break;
    case D::KeywordsField:
        // "relativity; physics; électrodynamique" gives three keywords. The blank is part of the
        // separator: "a;b" would stay one keyword, and two blanks after the semicolon would leave
        // one at the front of the next.
        document->setKeywords(text.split(u"; "_s));
        break;
    case D::TagsField:
        document->setTags(text.split(u"; "_s));
        break;
    case D::NoteField:
        // The row holds plain text, some of it with line breaks, a tab or angle brackets, so
        // noteOfText makes the note from it rather than the raw text being stored.
        document->setNote(ImportUtilities::noteOfText(text));
        break;
    case D::UrlsField: {
        // One blank parts two addresses, so a blank inside an address must be written in its
        // percent-encoded form. A doubled blank would add an empty QUrl to the list.
        QList<QUrl> urls;
        const QStringList texts = text.split(u' ');
        for (const QString &url : texts)
            urls.append(QUrl(url));
        document->setUrls(urls);
        break;
    }
    default:
        // Stored as written, even where it looks like a number or a date: the volume "23" and the
        // access date "2020-01-02" go in as text.
        document->setFieldValue(field, text);
    }
}

} // namespace

// Makes new documents on each call, with field values that depend on nothing but the part and the
// tables above, so two calls for the same part give the same values in the same order.
QList<Document::Pointer> EveryTypeLibrary::documents(Part part)
{
    QList<Document::Pointer> documents;
    // The start of the half to read: with the remainder of 0 to 2 added below, Tuning stays within
    // positions 0 to 2 and HeldOut within 3 to 5, so no position is shared.
    const int first = part == Part::Tuning ? 0 : 3;
    for (const auto &[type, fields] : typeFields) {
        // k shifts the choice by one from document to document, so over the three documents a
        // field goes through all three values of its half, less the one it misses where the second
        // document leaves it out.
        for (int k = 0; k < 3; ++k) {
            const Document::Pointer document = Document::create();
            document->setType(type);
            // The second document of a type leaves out what users often leave empty.
            const auto fill = [&](D::Field field, int offset) {
                // The return leaves the field unset, but the caller has already moved the offset
                // on, so the fields after it get the same values as if nothing had been left out.
                // DayField matters only for the types that list it.
                if (k == 1
                    && (field == D::NoteField || field == D::LanguageField
                        || field == D::ShortTitleField || field == D::DayField
                        || field == D::AbstractField))
                    return;
                // If int(type) is 4, the title has offset 5. The first document takes (0 + 5) % 3
                // = 2, the second 0 and the third 1; for HeldOut these become positions 5, 3 and
                // 4. The authors, at offset 6, take 0, 1 and 2, so a title is not tied to the
                // author in the same column.
                if (const Pool *pool = poolOf(field))
                    setValue(document, field,
                        QString::fromUtf8(pool->values[first + (k + offset) % 3]));
            };
            // Starts anew for each document, so the three documents of a type differ by k alone.
            // Adding the type's number makes types next to each other begin at different values.
            // The sum must not be negative, or the remainder could point before the half.
            int offset = int(type) + 1;
            for (D::Field field : common)
                fill(field, offset++);
            // Goes on from the offset the common fields ended at instead of starting over, so the
            // rotation runs through both lists as if they were one.
            for (D::Field field : fields)
                fill(field, offset++);
            documents.append(document);
        }
    }
    return documents;
}
