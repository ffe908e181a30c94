/*
 * Turns Ovid records into documents: importDocuments opens the device as a text stream, has the
 * parser cut out one entry at a time and passes each one that is not empty to
 * convertEntryToDocument. That method fills the document from the single-purpose tags first, then
 * takes volume, issue and pages from the "SO" line, which also fills gaps in the publication and
 * the date. The order of the steps matters, since several of them look at what the document
 * already holds. Text that fits no pattern gives empty values or zeros instead of an error.
 */
#include "OvidMedlarsImportPlugin.h"

#include <data/records/DocumentIdentifiers.h>

#include "OvidMedlarsFileParser.h"
#include "ReferenceFileLinks.h"
#include "RisTextStream.h"

#include <importExport/ImportJob.h>
#include <importExport/ImportUtilities.h>
#include <shared/DebugLog.h>
#include <shared/NameParser.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The role is cut off before the name is parsed, from the last opening bracket to the end, so
// "Surname AB [Author]" is parsed as "Surname AB". Names that come out as nobody are dropped; an
// empty result therefore tells the caller to try another tag.
QList<QStringList> personsOf(const QStringList &names)
{
    QList<QStringList> persons;
    persons.reserve(names.size());
    // BIOSIS ends each name with its role in brackets ("[Author]", "[Reprint Author; E-mail:
    // ...]"), the bracket left open where the line was cut.
    static const QRegularExpression role(u"\\s*\\[[^\\[]*$"_s);
    for (const QString &name : names) {
        const QStringList person
            = NameParser::parseName(ImportUtilities::withSurnameComma(QString(name).remove(role)),
                NameParser::CommaSeparatedInput);
        if (!NameParser::isNobody(person))
            persons.append(person);
    }
    return persons;
}

// What one "SO" line yields. Parts the line does not give stay empty, and a year of 0 means that
// no form matched.
struct Source
{
    QString publication;
    QString volume;
    QString issue;
    QString pages;
    int year = 0;
    QString date; // "2011 May 20"
};

// The "SO" line: "Journal. 29(15):2012-2019, 2011 May 20." in MEDLINE records,
// "Journal. 94 (4 SUPPL. 1) (pp S12-S14), 2010. Date of Publication: ..." in Embase ones, the
// volume named in PsycINFO's.
Source sourceOf(const QString &text)
{
    // "Journal. 29(15):2012-2019, 2011 May 20." gives volume 29, issue 15, pages 2012-2019 and the
    // date "2011 May 20", which stops at the full stop. The lookahead keeps a bracket such as "(pp
    // S12-S14)" from being taken for the issue when the line has none.
    static const QRegularExpression source(
        u"^(.+?)\\.\\s+(?:(\\d[^\\s(:,]*)\\s*)?(?:\\((?!pp|no pagination)([^)]*)\\)\\s*)?"
        "(?::\\s*([^,\\s]+)|\\(pp\\.?\\s*([^)]*)\\)|\\(no pagination\\))?\\s*,\\s*((\\d{4})\\b[^.;]*)"_s,
        QRegularExpression::CaseInsensitiveOption);
    // Embase's e-only articles: "(no pagination), 2010. Article Number: e10123."
    static const QRegularExpression articleNumber(u"\\bArticle Number:\\s*([^\\s.;,]+)"_s);
    // PsycINFO's: "Journal. Vol.98(2), Feb 2010, pp. 250-270."
    static const QRegularExpression volumeFirst(
        u"^(.+?)\\.\\s+Vol\\.?\\s*([^\\s(,]+)\\s*(?:\\(([^)]*)\\))?\\s*,"
        "\\s*([^,]*?)\\s*\\b(\\d{4})\\b[^,]*(?:,\\s*pp?\\.?\\s*([^\\s,]*[^\\s,.]))?"_s);
    Source result;
    const QString simplified = text.simplified();
    if (const QRegularExpressionMatch match = volumeFirst.match(simplified); match.hasMatch()) {
        result.publication = match.captured(1).trimmed();
        result.volume = match.captured(2);
        result.issue = match.captured(3).trimmed();
        result.year = match.captured(5).toInt();
        // The year is put in front, "Feb 2010" becoming "2010 Feb", because publicationDateOf
        // reads only dates that begin with the year.
        result.date = (match.captured(5) + u' ' + match.captured(4)).trimmed();
        result.pages = match.captured(6);
        return result;
    }
    const QRegularExpressionMatch match = source.match(simplified);
    if (!match.hasMatch())
        return result;
    result.publication = match.captured(1).trimmed();
    result.volume = match.captured(2);
    result.issue = match.captured(3).trimmed();
    // Pages stand either after a colon (group 4) or in a "(pp ...)" bracket (group 5); one match
    // fills at most one of the two.
    result.pages = match.hasCaptured(4) ? match.captured(4) : match.captured(5).trimmed();
    // An article without pages keeps its article number in their place, "e10123" for example;
    // without that either, the pages stay empty.
    if (result.pages.isEmpty())
        result.pages = articleNumber.match(simplified).captured(1);
    result.year = match.captured(7).toInt();
    result.date = match.captured(6).trimmed();
    return result;
}

// A date as far as it is known: 0 stands for a missing part, and a day is set only together with a
// month.
struct PublicationDate
{
    int year = 0;
    int month = 0;
    int day = 0;
};

// The "DP" line: "2011 May 20", "2011 May", "2011 May-Jun" or "2011"; the day and the month
// only where they are given.
PublicationDate publicationDateOf(const QString &text)
{
    // The pattern is not tied to the end of the text, so "2011 May-Jun" still matches and gives
    // the first month, without a day. Only three letters of the month are captured, which lets
    // "June" and "Jun" compare alike.
    static const QRegularExpression form(
        u"^(\\d{4})(?:\\s+([A-Za-z]{3})[A-Za-z]*\\.?(?:\\s+(\\d{1,2})\\b)?)?"_s);
    PublicationDate date;
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return date;
    date.year = match.captured(1).toInt();
    const QString month = match.captured(2);
    // Month names are compared in the C locale, as the file's names are English whatever language
    // the user has set. A word that is no month, such as a season, leaves month and day at 0.
    for (int number = 1; number <= 12 && !month.isEmpty(); ++number) {
        if (QLocale::c().monthName(number, QLocale::ShortFormat).compare(month, Qt::CaseInsensitive)
            == 0) {
            date.month = number;
            const int day = match.captured(3).toInt();
            // The day is checked against the length of that month in that year: "2011 Feb 30"
            // keeps year and month but loses the day.
            if (day >= 1 && day <= QDate(date.year, number, 1).daysInMonth())
                date.day = day;
            break;
        }
    }
    return date;
}

} // namespace

OvidMedlarsImportPlugin::OvidMedlarsImportPlugin()
    : ImportPlugin(u"ovid-medlars"_s, ReferenceFormat)
{
    setTitle(QCoreApplication::translate("QObject", "Ovid - Reprint, Medlars Format"));
}

QString OvidMedlarsImportPlugin::nameFilter() const
{
    return title() + u" (*)"_s;
}

// Only peeks, so the device stays at its position for the import. The line must also end within
// the 60 characters read, since the pattern asks for a line break after it.
bool OvidMedlarsImportPlugin::canImportFrom(QIODevice *device) const
{
    // The first line that is not empty is a record marker.
    static const QRegularExpression firstLine(u"^[\r\n]*([^\r\n]+)[\r\n]"_s);
    const QRegularExpressionMatch match = firstLine.match(ReferenceFileLinks::peekText(device, 60));
    return match.hasMatch() && OvidMedlarsFileParser::isRecordMarker(match.captured(1));
}

// Returns nothing when the device is null or the job is cancelled, even if records were already
// read. The job may be null; then there is neither cancelling nor progress.
QList<Document::Pointer> OvidMedlarsImportPlugin::importDocuments(ImportJob *job, QIODevice *device)
{
    QList<Document::Pointer> documents;
    if (!device)
        return documents;
    QBuffer recoded;
    // The input is either the device itself or the buffer with the recoded text, so the buffer has
    // to live as long as the stream. Size and position below are taken from the input, since
    // recoding can change the number of bytes.
    QIODevice *input = ReferenceFileLinks::textSource(device, &recoded);
    const qint64 total = input->size();
    RisTextStream stream(input);
    OvidMedlarsFileParser parser(job);
    while (!stream.atEnd()) {
        if (job && job->isCanceled())
            return {};
        const RisFileParser::Entry entry = parser.parseEntry(&stream);
        if (!entry.isEmpty())
            documents.append(convertEntryToDocument(entry));
        // Progress is given in thousandths of the input: position 500 of 2000 bytes reports 250 of
        // 1000.
        if (job && total > 0)
            job->reportProgress(0, 100, int(input->pos() * 1000 / total), 1000);
    }
    LOG_STANDARD << "read" << documents.size() << "Ovid records";
    return documents;
}

Document::Pointer OvidMedlarsImportPlugin::convertEntryToDocument(
    const RisFileParser::Entry &entry) const
{
    const Document::Pointer document = Document::create(QString());
    document->setFieldValue(Document::ImporterField, QVariant::fromValue(Document::RisImporter));

    // The identifier of a record of Ovid's MEDLINE is its PubMed one, whatever the record's
    // status ("In-Process", "Publisher", ...).
    if (entry.firstValue(u"ST"_s) == "MEDLINE"_L1
        || entry.firstValue(u"DB"_s).contains(u"MEDLINE"_s)) {
        bool ok = false;
        // A value that is not wholly a number sets no identifier; the failed conversion would
        // otherwise store 0.
        const quint64 pmid = entry.firstValue(u"UI"_s).trimmed().toULongLong(&ok);
        if (ok)
            document->setPmid(pmid);
    }
    // "AU" is read only when "FA" gives no person, so that authors listed under both tags do not
    // appear twice.
    QList<QStringList> authors = personsOf(entry.fieldValues(u"FA"_s));
    if (authors.isEmpty())
        authors = personsOf(entry.fieldValues(u"AU"_s));
    if (!authors.isEmpty())
        document->setAuthors(authors);
    const QList<QStringList> editors = personsOf(entry.fieldValues(u"ED"_s));
    if (!editors.isEmpty())
        document->setFieldValue(Document::EditorsField, editors);

    document->setFieldValue(Document::InstitutionField, entry.firstValue(u"IN"_s));
    // MEDLINE marks a review after its title: "Title. [Review] [112 refs]".
    static const QRegularExpression reviewMarks(
        u"(?:\\s*\\[(?:Review|\\d+ refs)\\])+\\s*$"_s, QRegularExpression::CaseInsensitiveOption);
    // The pattern removes a whole run of marks at the end: "Title. [Review] [112 refs]" becomes
    // "Title."
    document->setFieldValue(Document::TitleField, entry.firstValue(u"TI"_s).remove(reviewMarks));
    document->setFieldValue(Document::PublicationField, entry.firstValue(u"NJ"_s));
    document->setFieldValue(Document::AbstractField, entry.firstValue(u"AB"_s));

    if (const QString doi = entry.firstValue(u"DO"_s); !doi.isEmpty())
        document->setFieldValue(Document::DoiField, DocumentIdentifiers::plainDoi(doi));
    // The first of "ES", "IL" and "IS" with a value wins; the later ones are read only while the
    // field is still empty.
    document->setFieldValue(Document::IssnField, entry.firstValue(u"ES"_s));
    if (document->fieldValue<QString>(Document::IssnField).isEmpty())
        document->setFieldValue(Document::IssnField, entry.firstValue(u"IL"_s));
    // Current exports give the ISSN in "IS".
    if (document->fieldValue<QString>(Document::IssnField).isEmpty())
        document->setFieldValue(Document::IssnField, entry.firstValue(u"IS"_s).trimmed());
    document->setFieldValue(Document::CountryField, entry.firstValue(u"CP"_s));
    document->setFieldValue(Document::LanguageField, entry.firstValue(u"LG"_s));

    // The year comes from "DP", else from "YR", else from the "SO" line further down. "YR" has to
    // be a plain number and brings no month or day.
    const PublicationDate date = publicationDateOf(entry.firstValue(u"DP"_s));
    if (date.year > 0) {
        document->setFieldValue(Document::YearField, date.year);
        if (date.month > 0)
            document->setFieldValue(Document::MonthField, date.month);
        if (date.day > 0)
            document->setFieldValue(Document::DayField, date.day);
    } else {
        bool ok = false;
        const int year = entry.firstValue(u"YR"_s).trimmed().toInt(&ok);
        if (ok)
            document->setFieldValue(Document::YearField, year);
    }

    if (const QString so = entry.firstValue(u"SO"_s); !so.isEmpty()) {
        // When the line fits neither form, the result is empty with year 0: volume and issue are
        // then set to empty text, while pages and year are left alone.
        const Source source = sourceOf(so);
        if (document->fieldValue<QString>(Document::PublicationField).isEmpty())
            document->setFieldValue(Document::PublicationField, source.publication);
        document->setFieldValue(Document::VolumeField, source.volume);
        document->setFieldValue(Document::IssueField, source.issue);
        if (!source.pages.isEmpty())
            document->setFieldValue(
                Document::PagesField, ImportUtilities::convertPageRange(source.pages));
        // Has to come before the month below, which is compared with the year the document holds
        // by then.
        if (source.year > 0 && document->fieldValue<int>(Document::YearField) == 0)
            document->setFieldValue(Document::YearField, source.year);
        // Current exports give the date in full only here.
        if (const PublicationDate sourceDate = publicationDateOf(source.date); sourceDate.month > 0
            && sourceDate.year == document->fieldValue<int>(Document::YearField)
            && document->fieldValue<int>(Document::MonthField) == 0) {
            // Reached only when the document has no month and both years agree, so parts of two
            // different dates are never mixed. With "YR" 2011 and "2011 May 20" in the source
            // line, month 5 and day 20 are added.
            document->setFieldValue(Document::MonthField, sourceDate.month);
            if (sourceDate.day > 0)
                document->setFieldValue(Document::DayField, sourceDate.day);
        }
    }

    const QString publicationType = entry.firstValue(u"PT"_s);
    document->setSourceType(publicationType);
    // Other publication types leave the document with the type it was created with; the text
    // itself is kept as the source type in either case.
    if (publicationType.contains(u"Journal"_s, Qt::CaseInsensitive)
        || publicationType.contains(u"Article"_s, Qt::CaseInsensitive))
        document->setType(Document::JournalArticle);

    static const QRegularExpression link(u"([a-z]+://[^ \\n]+)"_s);
    QList<QUrl> urls;
    const QStringList electronicLinks = entry.fieldValues(u"EL"_s);
    for (const QString &value : electronicLinks) {
        // One "EL" value can hold several links among other text; each runs up to the next blank
        // or line break. The values of "XL" and "UR" below are taken whole as one link.
        for (auto it = link.globalMatch(value); it.hasNext();)
            urls.append(QUrl(it.next().captured(1)));
    }
    if (const QString xl = entry.firstValue(u"XL"_s); !xl.isEmpty())
        urls.append(QUrl(xl.trimmed()));
    const QStringList linkValues = entry.fieldValues(u"UR"_s);
    for (const QString &value : linkValues)
        urls.append(QUrl(value.trimmed()));
    // A link to a DOI resolver supplies the DOI only if none is set yet, so the "DO" tag comes
    // first, then the earliest such link. The link also stays in the document's list.
    for (const QUrl &url : std::as_const(urls)) {
        if (DocumentIdentifiers::isDoiResolverHost(url.host())
            && document->fieldValue<QString>(Document::DoiField).isEmpty())
            document->setFieldValue(
                Document::DoiField, DocumentIdentifiers::plainDoi(url.toString()));
    }
    if (!urls.isEmpty())
        document->setUrls(urls);
    return document;
}
