#include "CslEquivalents.h"

#include <data/records/Document.h>

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// "TitleField" -> "title": the field's key as people know it from the document editor.
QString fieldLabel(Document::Field field)
{
    QString name = Document::nameFromField(field);
    if (name.endsWith(u"Field"_s))
        name.chop(5);
    if (!name.isEmpty())
        name[0] = name.at(0).toLower();
    return name;
}

} // namespace

QList<std::pair<int, QString>> CslEquivalents::typeEquivalents()
{
    return {
        { Document::Generic, u"article"_s },
        { Document::Bill, u"bill"_s },
        { Document::Book, u"book"_s },
        { Document::BookSection, u"chapter"_s },
        { Document::Case, u"legal_case"_s },
        { Document::ComputerProgram, u"software"_s },
        { Document::ConferenceProceedings, u"paper-conference"_s },
        { Document::EncyclopediaArticle, u"entry-encyclopedia"_s },
        { Document::Film, u"motion_picture"_s },
        { Document::Hearing, u"hearing"_s },
        { Document::JournalArticle, u"article-journal"_s },
        { Document::MagazineArticle, u"article-magazine"_s },
        { Document::NewspaperArticle, u"article-newspaper"_s },
        { Document::Patent, u"patent"_s },
        { Document::Report, u"report"_s },
        { Document::Statute, u"legislation"_s },
        { Document::Thesis, u"thesis"_s },
        { Document::TelevisionBroadcast, u"broadcast"_s },
        { Document::WebPage, u"webpage"_s },
        { Document::WorkingPaper, u"report"_s },
    };
}

QList<std::pair<int, QString>> CslEquivalents::fieldEquivalents()
{
    // Year, month and day together make the one CSL date "issued".
    return {
        { Document::TitleField, u"title"_s },
        { Document::ShortTitleField, u"title-short"_s },
        { Document::AuthorsField, u"author"_s },
        { Document::EditorsField, u"editor"_s },
        { Document::TranslatorsField, u"translator"_s },
        { Document::SeriesEditorField, u"collection-editor"_s },
        { Document::ProducersField, u"producer"_s },
        { Document::AbstractField, u"abstract"_s },
        { Document::KeywordsField, u"keyword"_s },
        { Document::NoteField, u"note"_s },
        { Document::PublicationField, u"container-title"_s },
        { Document::SeriesField, u"collection-title"_s },
        { Document::SeriesNumberField, u"collection-number"_s },
        { Document::OriginalPublicationField, u"original-title"_s },
        { Document::ReviewedArticleField, u"reviewed-title"_s },
        { Document::VolumeField, u"volume"_s },
        { Document::IssueField, u"issue"_s },
        { Document::PagesField, u"page"_s },
        { Document::ChapterField, u"chapter-number"_s },
        { Document::EditionField, u"edition"_s },
        { Document::YearField, u"issued"_s },
        { Document::MonthField, u"issued"_s },
        { Document::DayField, u"issued"_s },
        { Document::DateAccessedField, u"accessed"_s },
        { Document::PublisherField, u"publisher"_s },
        { Document::InstitutionField, u"publisher"_s },
        { Document::CityField, u"publisher-place"_s },
        { Document::CountryField, u"jurisdiction"_s },
        { Document::GenreField, u"genre"_s },
        { Document::MediumField, u"medium"_s },
        { Document::LengthField, u"dimensions"_s },
        { Document::SectionsField, u"section"_s },
        { Document::ApplicationNumberField, u"number"_s },
        { Document::RevisionNumberField, u"version"_s },
        { Document::LanguageField, u"language"_s },
        { Document::DoiField, u"DOI"_s },
        { Document::IsbnField, u"ISBN"_s },
        { Document::IssnField, u"ISSN"_s },
        { Document::PmidField, u"PMID"_s },
        { Document::UrlsField, u"URL"_s },
    };
}

QString CslEquivalents::equivalencesInfo()
{
    QString text;
    QTextStream out(&text);
    out << "Document types (Quillery -> CSL):\n";
    const QList<std::pair<int, QString>> types = typeEquivalents();
    for (const auto &[type, cslType] : types)
        out << "    " << Document::typeName(type) << " -> " << cslType << '\n';
    out << "\nDocument fields (Quillery -> CSL):\n";
    const QList<std::pair<int, QString>> fields = fieldEquivalents();
    for (const auto &[field, cslVariable] : fields)
        out << "    " << fieldLabel(Document::Field(field)) << " -> " << cslVariable << '\n';
    out.flush();
    return text;
}
