/*
 * Translates between the program's own identifiers for document types, fields, locators and PubMed
 * numbers and the strings CSL uses. Each lookup by type, field or locator first calls the matching
 * init method, which fills a static table once and returns at once when the table already has
 * rows. Types sit in a one-way hash because several of them share a CSL name, so the way back
 * searches the rows; fields and locators pair off one to one and use two-way tables. A printable
 * report for people is built from the same type and field tables.
 */
#include "CslEquivalents.h"

#include <data/records/FieldDescriptor.h>

#include <QCoreApplication>
#include <QMetaEnum>

#include <algorithm>

using namespace Qt::StringLiterals;

QHash<int, QString> CslEquivalents::m_typesQuilleryToCsl;
TwoWayHash<Document::Field, QString> CslEquivalents::m_simpleFields;
TwoWayHash<CslEquivalents::LocatorType, QString> CslEquivalents::m_locatorTypeToCsl;

// A filled table is left as it is, so callers can run this before every lookup at the cost of one
// check. The lookups have no lock around the filling.
void CslEquivalents::initTypes()
{
    if (!m_typesQuilleryToCsl.isEmpty())
        return;
    // The names are not unique: Generic and ComputerProgram both give "article", Report and
    // WorkingPaper both give "report". A new row that shares a name also takes part in the choice
    // made by cslToQuilleryType().
    m_typesQuilleryToCsl = {
        { Document::Generic, u"article"_s },
        { Document::Bill, u"bill"_s },
        { Document::Book, u"book"_s },
        { Document::BookSection, u"chapter"_s },
        { Document::Case, u"legal_case"_s },
        { Document::ComputerProgram, u"article"_s },
        { Document::ConferenceProceedings, u"paper-conference"_s },
        { Document::EncyclopediaArticle, u"entry-encyclopedia"_s },
        { Document::Film, u"motion_picture"_s },
        { Document::Hearing, u"speech"_s },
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

void CslEquivalents::initFields()
{
    if (!m_simpleFields.isEmpty())
        return;
    // Neither column may repeat a value, because documentField() looks the rows up by their CSL
    // name as well as by their field.
    const std::pair<Document::Field, const char16_t *> rows[] = {
        { Document::AbstractField, u"abstract" },
        { Document::TitleField, u"title" },
        { Document::ChapterField, u"chapter-number" },
        { Document::DateAccessedField, u"accessed" },
        { Document::DoiField, u"DOI" },
        { Document::EditionField, u"edition" },
        { Document::GenreField, u"genre" },
        { Document::IsbnField, u"ISBN" },
        { Document::IssnField, u"ISSN" },
        { Document::IssueField, u"issue" },
        { Document::PagesField, u"page" },
        { Document::PublicationField, u"container-title" },
        { Document::PublisherField, u"publisher" },
        { Document::RevisionNumberField, u"number" },
        { Document::SectionsField, u"section" },
        { Document::SeriesField, u"collection-title" },
        { Document::SeriesNumberField, u"collection-number" },
        { Document::ShortTitleField, u"shortTitle" },
        { Document::VolumeField, u"volume" },
    };
    m_simpleFields.reserve(std::size(rows));
    for (const auto &[field, name] : rows)
        m_simpleFields.insert(field, QString::fromUtf16(name));
}

void CslEquivalents::initLocatorTypes()
{
    if (!m_locatorTypeToCsl.isEmpty())
        return;
    // NoLocator has no row on purpose: its lookup then gives an empty term, and it serves as the
    // fallback for unknown terms on the way back.
    const std::pair<LocatorType, const char16_t *> rows[] = {
        { PageLocator, u"page" },
        { BookLocator, u"book" },
        { ChapterLocator, u"chapter" },
        { ColumnLocator, u"column" },
        { FigureLocator, u"figure" },
        { FolioLocator, u"folio" },
        { IssueLocator, u"issue" },
        { LineLocator, u"line" },
        { NoteLocator, u"note" },
        { OpusLocator, u"opus" },
        { ParagraphLocator, u"paragraph" },
        { PartLocator, u"part" },
        { SectionLocator, u"section" },
        // The processor drops a locator whose term it does not know, and it knows this one
        // with its blank.
        { SubVerboLocator, u"sub verbo" },
        { VerseLocator, u"verse" },
        { VolumeLocator, u"volume" },
    };
    m_locatorTypeToCsl.reserve(std::size(rows));
    for (const auto &[type, term] : rows)
        m_locatorTypeToCsl.insert(type, QString::fromUtf16(term));
}

QString CslEquivalents::quilleryToCslType(Document::Type type)
{
    initTypes();
    // The inner lookup supplies the fallback, so a type added to the enumeration without a row
    // here is written as "article".
    return m_typesQuilleryToCsl.value(type, m_typesQuilleryToCsl.value(Document::Generic));
}

Document::Type CslEquivalents::cslToQuilleryType(const QString &name)
{
    initTypes();
    if (name == u"article")
        return Document::Generic;
    // -1 stands for "no match yet". Hash iteration has no fixed order, so among types sharing a
    // name the smallest enumerator wins: for "report" both Report and WorkingPaper match, and the
    // answer is the same in every run.
    int found = -1;
    for (auto it = m_typesQuilleryToCsl.cbegin(); it != m_typesQuilleryToCsl.cend(); ++it) {
        if (it.value() == name && (found == -1 || it.key() < found))
            found = it.key();
    }
    // An item type we have no counterpart for is still a document: the generic one.
    return found == -1 ? Document::Generic : Document::Type(found);
}

QString CslEquivalents::quilleryToCslField(Document::Field field)
{
    initFields();
    return m_simpleFields.value(field);
}

Document::Field CslEquivalents::documentField(const QString &variable)
{
    initFields();
    return m_simpleFields.key(variable, Document::AddedFieldShort);
}

// The CSL names from the field table, in the order in which the table hands out its keys; sort
// them where the order matters.
QStringList CslEquivalents::simpleFields()
{
    initFields();
    QStringList names;
    const QList<Document::Field> fields = m_simpleFields.keys();
    names.reserve(fields.size());
    for (Document::Field field : fields)
        names.append(m_simpleFields.value(field));
    return names;
}

QString CslEquivalents::quilleryToCslLocator(LocatorType type)
{
    initLocatorTypes();
    return m_locatorTypeToCsl.value(type);
}

CslEquivalents::LocatorType CslEquivalents::cslToQuilleryLocator(const QString &term)
{
    initLocatorTypes();
    // Two other spellings are accepted when reading. The table holds only "sub verbo", so without
    // this check they would end as NoLocator.
    if (term == u"subverbo" || term == u"sub-verbo")
        return SubVerboLocator;
    if (term.isEmpty())
        return NoLocator;
    return m_locatorTypeToCsl.key(term, NoLocator);
}

QString CslEquivalents::quilleryToCslPmid(quint64 pmid)
{
    // 0 means "no number" in both directions, so it is written as an empty text and not as "0".
    return pmid == 0 ? QString() : QString::number(pmid);
}

quint64 CslEquivalents::cslToQuilleryPmid(const QString &text)
{
    bool ok = false;
    // The conversion fails for an empty text, for "12a", for a negative number and for one too
    // large for 64 bits; each of these ends as 0.
    const quint64 pmid = text.toULongLong(&ok);
    return ok ? pmid : 0;
}

QString CslEquivalents::equivalencesInfo(const QString &buildVersion)
{
    initTypes();
    initFields();
    const QMetaEnum fieldEnum = QMetaEnum::fromType<Document::Field>();
    QString report;
    const QList<Document::Type> types = Document::typeIds();
    for (Document::Type type : types) {
        // Each block already ends with a line break, so this second one puts an empty line between
        // two types.
        if (!report.isEmpty())
            report += u'\n';
        report += u"* TYPE: %1 -> %2\n"_s.arg(Document::typeName(type), quilleryToCslType(type));
        QStringList lines;
        // The caption of a field can depend on the document type, so the lines are made anew for
        // each type. Fields without a CSL name are left out.
        for (int i = 0; i < fieldEnum.keyCount(); ++i) {
            const auto field = Document::Field(fieldEnum.value(i));
            const QString variable = m_simpleFields.value(field);
            if (!variable.isEmpty())
                lines.append(
                    u"   %1 -> %2"_s.arg(FieldDescriptor::fieldCaption(field, type), variable));
        }
        // Each line starts with the caption, so this orders the fields by what the reader sees and
        // not by enumerator.
        std::sort(lines.begin(), lines.end());
        report += lines.join(u'\n');
        if (type == Document::Thesis) {
            report += u"\nNote: if %1 is empty, CSL \"publisher\" contains %2"_s.arg(
                FieldDescriptor::fieldCaption(Document::PublisherField, Document::Thesis),
                FieldDescriptor::fieldCaption(Document::InstitutionField, Document::Thesis));
        }
        report += u'\n';
    }
    report += u"\nQuillery Version %1 (Build %2)\n"_s.arg(
        QCoreApplication::applicationVersion(), buildVersion);
    return report;
}
