/*
 * Copies catalogue records from the JSON API field by field into new Document objects and wraps
 * each in a CanonicalDocument. A summary fills in title, publication, year, authors and DOI; a
 * full record also brings identifiers, type, links and possibly a file entry. Both conversions
 * build their author lists through the same helper, which relies on convertAuthor() for each name.
 * The full conversion also reads the account settings for server addresses and the clock for the
 * added date.
 */
#include "OpenApiToLocalTypes.h"

#include <data/records/DocumentFile.h>
#include <shared/Account.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// A template, so that the author lists of summaries and of full records can both be passed,
// whatever container each one uses.
template <typename Authors> QList<QStringList> convertAuthors(const Authors &authors)
{
    QList<QStringList> names;
    names.reserve(authors.size());
    for (const OApiAuthor &author : authors)
        names.append(OpenApiToLocalTypes::convertAuthor(author));
    return names;
}

} // namespace

QStringList OpenApiToLocalTypes::convertAuthor(const OApiAuthor &author)
{
    // Empty parts are kept, so an empty forename still yields one empty entry and the surname is
    // never the first: "Anna Maria" and "Berg" give "Anna", "Maria", "Berg".
    QStringList name = author.forename().split(u' ', Qt::KeepEmptyParts);
    name.append(author.surname());
    return name;
}

QList<CanonicalDocument> OpenApiToLocalTypes::convertCanonicalDocuments(
    const OApiDocumentSummaryList &documents)
{
    QList<CanonicalDocument> converted;
    converted.reserve(documents.size());
    for (const OApiDocumentSummary &summary : documents) {
        CanonicalDocument canonical(summary.uuid());
        // Created inside the loop: each summary needs metadata of its own.
        const Document::Pointer metadata = Document::create();
        metadata->setFieldValue(Document::TitleField, summary.title());
        metadata->setFieldValue(Document::PublicationField, summary.publicationOutlet());
        metadata->setFieldValue(Document::YearField, summary.year());
        metadata->setFieldValue(Document::AuthorsField, convertAuthors(summary.authors()));
        metadata->setFieldValue(Document::DoiField, summary.doi());
        canonical.setMetadata(metadata);
        converted.append(canonical);
    }
    return converted;
}

CanonicalDocument OpenApiToLocalTypes::convertCanonicalDocument(
    const OApiCanonicalDocument &document)
{
    CanonicalDocument canonical(document.id());
    const Document::Pointer metadata = Document::create();
    // The time of this conversion, not a date from the service.
    metadata->setFieldValue(Document::AddedField, QDateTime::currentDateTime());
    metadata->setFieldValue(Document::TitleField, document.title());
    metadata->setFieldValue(Document::AbstractField, document.abstract());
    metadata->setFieldValue(Document::PublicationField, document.publishedIn());
    metadata->setFieldValue(Document::YearField, document.year());
    metadata->setFieldValue(Document::PagesField, document.pages());
    metadata->setFieldValue(Document::VolumeField, document.volume());
    metadata->setKeywords(document.keywords());
    metadata->setFieldValue(Document::AuthorsField, convertAuthors(document.authors()));
    metadata->setType(convertCanonicalDocumentRawType(document.type()));
    const OApiDocumentIdentifiers identifiers = document.identifiers();
    metadata->setFieldValue(Document::DoiField, identifiers.doi());
    metadata->setFieldValue(Document::IssnField, identifiers.issn());
    metadata->setFieldValue(Document::IsbnField, identifiers.isbn());
    metadata->setFieldValue(Document::ArxivIdField, identifiers.arxiv());
    // A PubMed id that is no positive decimal number is dropped; "-7" is no id.
    const QString pmidText = identifiers.pmid().trimmed();
    bool pmidRead = false;
    // Empty text, letters or a number beyond 64 bits leave pmidRead false; "0" is read but dropped
    // by the test below.
    const quint64 pmid = pmidText.startsWith(u'-') ? 0 : pmidText.toULongLong(&pmidRead);
    if (pmidRead && pmid != 0)
        metadata->setFieldValue(Document::PmidField, pmid);
    if (!document.website().isEmpty())
        metadata->setUrls({ QUrl(document.website()) });

    const Account account = Account::fromSettings();
    const QString catalogPath = document.url();
    if (!catalogPath.isEmpty()) {
        // An address with a scheme is kept as it stands; a bare "abc" becomes the server address
        // followed by "/research/abc/".
        const QUrl absolute(catalogPath);
        if (absolute.isValid() && !absolute.isRelative())
            canonical.setCatalogUrl(absolute);
        else
            canonical.setCatalogUrl(
                QUrl(account.serverUrl() + u"/research/"_s + catalogPath + u'/'));
    }

    // The download address is built from the hash, so a record without one gets no file entry.
    const QString hash = document.publicFileHash();
    if (!hash.isEmpty()) {
        // The hash is one path segment: whatever the service sends cannot reach another path.
        const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(hash));
        const QUrl remote(
            account.oapi2ServerUrl() + u"/document/download/hash/"_s + segment + u'/');
        DocumentFile file(hash, QUrl(), remote);
        file.setDownloadRestricted(false);
        metadata->setFiles({ file });
    }

    canonical.setMetadata(metadata);
    return canonical;
}

// Raises the first letter of each piece and joins them: "book_section" becomes "BookSection".
// Other letters keep their case, so "BOOK" stays "BOOK".
Document::Type OpenApiToLocalTypes::convertCanonicalDocumentRawType(const QString &rawType)
{
    static const QRegularExpression separators(u" |_"_s);
    QString name;
    const QStringList pieces = rawType.split(separators, Qt::KeepEmptyParts);
    for (const QString &piece : pieces) {
        // An empty piece spoils the name: no type has a NUL in its name.
        if (piece.isEmpty())
            name += QChar(u'\0');
        else
            name += piece.at(0).toUpper() + piece.mid(1);
    }
    // Compared after joining, so just the whole word "journal" is mapped; "journal_article"
    // arrives at the same name by itself.
    if (name == u"Journal"_s)
        name = u"JournalArticle"_s;
    // A negative id means that no type has this name; empty text ends here too, as a lone NUL.
    const int type = Document::typeId(name);
    return type < 0 ? Document::Generic : static_cast<Document::Type>(type);
}
