/*
 * Turns the text of a word-processor citation field into a list of cited documents and writes that
 * list back as a field code. Reading cuts the field down to a template with marks for the JSON and
 * the identifiers; the citations then come from the JSON, or from the bare identifiers of the
 * older form. Two structures carry the state: m_citations holds the order and what is written
 * around each work, and m_citationItems holds one JSON item per document, from which every written
 * item starts, so keys of other programs survive. Documents can be set, replaced or merged in
 * between. The const writers update m_citationJson and the template as they run, so they are not
 * free of side effects.
 */
#include "CitationCluster.h"

#include <citationFormat/CiteprocJsonToDocument.h>
#include <citationFormat/CslEquivalents.h>
#include <citationFormat/DocumentToCiteprocJson.h>
#include <data/models/DocumentsModel.h>
#include <shared/DebugLog.h>
#include <shared/JsonUtils.h>
#include <shared/XmlUtils.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Neither prefix is the beginning of the other, so the startsWith tests in readFieldText cannot
// confuse them. In a field of the older form the second one marks text edited by hand.
const QString citationPrefix = u"Quillery Citation"_s;
const QString editedCitationPrefix = u"Quillery Edited Citation"_s;

// The item data of a citation whose document the library lacks, as a new document.
Document::Pointer itemDataDocument(QVariantMap item)
{
    // The converter takes a pointer to a map that is not const; the by-value parameter keeps the
    // caller's item out of its reach.
    return CiteprocJsonToDocument::getDocument(&item);
}
// The program's own values sit in a block under this top-level key of the citation JSON; the two
// keys below belong inside that block.
const QString propertyBlockKey = u"quillery"_s;
const QString previouslyFormattedKey = u"previouslyFormattedCitation"_s;
const QString manualFormattingKey = u"manualFormatting"_s;

// One handler serves all clusters. As a function-local static it is built at the first call, so it
// can be set whatever the order in which other static objects are initialised.
CitationCluster::SchemaWarningHandler &schemaWarningHandler()
{
    static CitationCluster::SchemaWarningHandler handler;
    return handler;
}

// A work read from a field that the library does not hold.
bool isOutsideLibrary(const Document::Pointer &document)
{
    // Both tests count. initFromJson gives the importer value to what it makes, while
    // readFieldText does not give it to the placeholder for an unknown identifier, so a link can
    // still be written for that one.
    return document && !document->group()
        && document->fieldValue<int>(Document::ImporterField)
        == int(Document::WordProcessorImporter);
}

// Two records alike in all their key holds are one work read twice, once from a field whose
// library lacks it; two records of the library are two works.
bool isSameWork(const Document::Pointer &cited, const Document::Pointer &added)
{
    return !cited->group() || !added->group() || cited == added;
}

CitedDocument citationOf(const Document::Pointer &document)
{
    CitedDocument citation;
    citation.document = document;
    return citation;
}

} // namespace

// Each constructor calls this before anything else: the default template lets a cluster that was
// never read from a field be written, and the account must be set before links are read or built,
// as protocolAndServer depends on it.
void CitationCluster::init(const Account &account)
{
    m_fieldCodeTemplate = defaultFieldCode;
    m_displayedText.clear();
    m_citationJson.clear();
    m_documentsToImport.clear();
    m_citationItems.clear();
    m_citations.clear();
    m_account = account;
    m_manualFormatting.clear();
    m_originalPreviouslyFormattedCitation.clear();
    m_documentsWithNoData = 0;
    m_citationType = AutomaticFormatting;
    m_lastError.clear();
    m_recordedUris.clear();
}

CitationCluster::CitationCluster(const Account &account)
{
    init(account);
}

CitationCluster::CitationCluster(const QList<CitedDocument> &citations, const Account &account)
{
    init(account);
    setDocuments(citations);
}

CitationCluster::CitationCluster(const QList<Document::Pointer> &documents, const Account &account)
{
    init(account);
    setDocuments(documents);
}

CitationCluster::CitationCluster(const QVariantMap &json, const QString &displayedText,
    const DocumentsModel *model, const Account &account)
{
    init(account);
    // Must be set before initFromJson, whose determineCitationType compares this text with the
    // previously formatted one; an empty text there reads as automatic formatting.
    m_displayedText = formatToPlainText(displayedText);
    initFromJson(json, model);
}

CitationCluster::CitationCluster(const QString &fieldText, const QString &displayedText,
    const DocumentsModel *model, const Account &account)
{
    init(account);
    readFieldText(fieldText, displayedText, model);
}

CitationCluster::Pointer CitationCluster::emptyCluster(const Account &account)
{
    return Pointer::create(account);
}

// Applies to all clusters at once. With an empty handler an unsupported schema is only logged.
void CitationCluster::setSchemaWarningHandler(const SchemaWarningHandler &handler)
{
    schemaWarningHandler() = handler;
}

QString CitationCluster::schemaWarningText()
{
    return QCoreApplication::translate("QObject",
               "The version of the CSL citation schema in this document is not supported, please "
               "try downloading the latest version of Quillery Desktop from ")
        + u"www.quillery.org."_s;
}

// One entry per citation, in citation order: a work cited twice appears twice, and an entry is
// null where the citation has no document.
QList<Document::Pointer> CitationCluster::documents() const
{
    QList<Document::Pointer> documents;
    documents.reserve(m_citations.size());
    for (const CitedDocument &citation : m_citations)
        documents.append(citation.document);
    return documents;
}

// Replaces the list but leaves m_citationItems filled, so a document cited before keeps its links
// and foreign keys. The argument must not be m_citations itself, which is emptied first.
void CitationCluster::setDocuments(const QList<CitedDocument> &citations)
{
    m_citations.clear();
    QSet<QString> cited;
    int position = 1;
    for (const CitedDocument &citation : citations) {
        const QString uuid = citation.document
            ? citation.document->fieldValue<QString>(Document::UuidField)
            : QString();
        // The first citation of a UUID wins, with its locator and prefix: A, B, A becomes A at
        // position 1 and B at position 2. Citations without a UUID share the empty text, so only
        // the first of them stays.
        if (cited.contains(uuid))
            continue;
        cited.insert(uuid);
        m_citationItems.insert(citation.document,
            citationItem(
                citation, position, ItemDataWriting::LeftAsItIs, nullptr, ItemUse::Stored));
        m_citations.append(citation);
        ++position;
    }
}

void CitationCluster::setDocuments(const QList<Document::Pointer> &documents)
{
    QList<CitedDocument> citations;
    citations.reserve(documents.size());
    for (const Document::Pointer &document : documents)
        citations.append(citationOf(document));
    setDocuments(citations);
}

// Moves each citation of the first document to the other one, together with what the field had
// stored for the work. The item is fetched before anything changes.
void CitationCluster::citeInstead(const Document::Pointer &document, const Document::Pointer &other)
{
    if (document == other)
        return;
    const QVariantMap item = m_citationItems.value(document).toMap();
    if (!m_citationItems.contains(other)) {
        // The other document is not cited here: it takes all the field wrote for the work, the
        // term of its locator and keys of other programs among it.
        m_citationItems.insert(other, item);
    } else if (item.contains(u"itemData"_s)
        && !m_citationItems.value(other).toMap().contains(u"itemData"_s)) {
        // Only the item data fills a gap here; the other document's own links and keys stay as
        // they are.
        QVariantMap otherItem = m_citationItems.value(other).toMap();
        otherItem.insert(u"itemData"_s, item.value(u"itemData"_s));
        m_citationItems.insert(other, otherItem);
    }
    replaceDocuments({ { document, other } });
    // The links that led to the first document are kept on the other one too, unlike in a plain
    // replaceDocuments, so merge can still match the work by its old link.
    addUris(other, item.value(u"uris"_s).toStringList());
}

// Returns whether a citation changed its document. Citations that become equal collapse: A p. 5
// and B p. 5 with A replaced by B leave one B p. 5, while A p. 5 and B p. 7 leave two citations of
// B.
bool CitationCluster::replaceDocuments(
    const QHash<Document::Pointer, Document::Pointer> &replacements)
{
    const auto sameCitation = [](const CitedDocument &one, const CitedDocument &other) {
        return one.document == other.document && one.locatorType == other.locatorType
            && one.locator == other.locator && one.otherLocatorTerm == other.otherLocatorTerm
            && one.prefix == other.prefix && one.suffix == other.suffix
            && one.suppressAuthor == other.suppressAuthor;
    };
    bool replaced = false;
    QList<CitedDocument> citations;
    citations.reserve(m_citations.size());
    for (CitedDocument citation : std::as_const(m_citations)) {
        const Document::Pointer replacement = replacements.value(citation.document);
        // A document without an entry in the hash yields a null replacement and stays, as does one
        // mapped to itself.
        if (replacement && replacement != citation.document) {
            // What the field wrote for the work stays with the citation (its locator's term,
            // other programs' keys, links to other libraries), but not the links that led to
            // the document replaced.
            if (!m_citationItems.contains(replacement)) {
                QVariantMap item = m_citationItems.value(citation.document).toMap();
                if (item.contains(u"uris"_s)) {
                    QStringList uris = item.value(u"uris"_s).toStringList();
                    // Taken by server prefix, so links to other servers remain in the list that
                    // passes to the replacement.
                    for (const QString &uri : quilleryUris(citation.document))
                        uris.removeAll(uri);
                    item.insert(u"uris"_s, uris);
                }
                m_citationItems.insert(replacement, item);
            }
            citation.document = replacement;
            replaced = true;
        }
        const bool repeated = std::any_of(citations.cbegin(), citations.cend(),
            [&](const CitedDocument &earlier) { return sameCitation(earlier, citation); });
        if (!repeated)
            citations.append(citation);
    }
    // Leaves before m_citations is touched: without a replacement, repeats that were already in
    // the list stay there.
    if (!replaced)
        return false;
    m_citations.clear();
    int position = 1;
    for (const CitedDocument &citation : std::as_const(citations)) {
        // A document cited twice has a single stored item, that of its last citation. That does no
        // harm to the others, since citationItem sets locator, label, prefix and suffix from the
        // citation at hand each time.
        m_citationItems.insert(citation.document,
            citationItem(
                citation, position, ItemDataWriting::LeftAsItIs, nullptr, ItemUse::Stored));
        m_citations.append(citation);
        ++position;
    }
    return true;
}

QStringList CitationCluster::uris(const Document::Pointer &document) const
{
    return m_citationItems.value(document).toMap().value(u"uris"_s).toStringList();
}

// Creates an item when the document has none. From then on citeInstead and replaceDocuments treat
// the document as one that has its own item and do not copy another's over it.
void CitationCluster::setUris(const Document::Pointer &document, const QStringList &uris)
{
    QVariantMap item = m_citationItems.value(document).toMap();
    item.insert(u"uris"_s, uris);
    m_citationItems.insert(document, item);
}

// Existing links come first and keep their order: a, b with b, c added gives a, b, c.
void CitationCluster::addUris(const Document::Pointer &document, const QStringList &added)
{
    QStringList all = uris(document) + added;
    all.removeDuplicates();
    setUris(document, all);
}

// Picks the links that begin with the current account's server, so the result depends on the
// account and not on the document alone.
QStringList CitationCluster::quilleryUris(const Document::Pointer &document) const
{
    // The host is text, not a pattern: "." must match only a dot.
    const QString prefix = protocolAndServer();
    QStringList result;
    for (const QString &uri : uris(document)) {
        if (uri.startsWith(prefix))
            result.append(uri);
    }
    return result;
}

// Gives an empty text for a null document or one without a UUID, which callers take as "no link".
// The braces of the UUID are left out of the link; initFromJson puts them back for the lookup.
QString CitationCluster::quilleryUri(const Document::Pointer &document) const
{
    const QString uuid = document ? document->fieldValue<QString>(Document::UuidField) : QString();
    if (uuid.isEmpty())
        return {};
    return protocolAndServer() + u"/documents/?uuid="_s + stripUuidBrackets(uuid);
}

// Without an account email the server part is a fixed word, so links written in that state and
// links written under an account do not match each other's prefix.
QString CitationCluster::protocolAndServer() const
{
    return u"http://"_s + (m_account.email().isEmpty() ? u"unknownServer"_s : m_account.server());
}

// Strips only a complete pair: "{ab}" gives "ab", while "{ab" stays as it is.
QString CitationCluster::stripUuidBrackets(const QString &text)
{
    if (text.size() >= 2 && text.startsWith(u'{') && text.endsWith(u'}'))
        return text.mid(1, text.size() - 2);
    return text;
}

// Title "T", author Smith, J, year 2001, publication "P", volume 3 and no issue give "T;Smith,
// J;2001;P;3;". Missing values leave their place empty, except the year, which becomes 0.
QString CitationCluster::temporaryDocumentString(const Document::Pointer &document)
{
    QStringList parts { document->fieldValue<QString>(Document::TitleField) };
    const QVariant authors = document->fieldValue<QVariant>(Document::AuthorsField);
    if (authors.canConvert<QList<QStringList>>()) {
        for (const QStringList &author : authors.value<QList<QStringList>>())
            parts.append(author.join(u", "_s));
    }
    parts.append(QString::number(document->fieldValue<QVariant>(Document::YearField).toInt()));
    parts.append(document->fieldValue<QString>(Document::PublicationField));
    parts.append(document->fieldValue<QString>(Document::VolumeField));
    parts.append(document->fieldValue<QString>(Document::IssueField));
    return parts.join(u';');
}

// Tells whether title or people are enough to recognise the work. Without either, only year,
// publication, volume and issue remain, which different works can share.
bool CitationCluster::hasDistinctiveDocumentString(const Document::Pointer &document)
{
    const QString title = document->fieldValue<QString>(Document::TitleField);
    const QList<QStringList> people = document->authors();
    // A placeholder's title and author say only that its field's work is missing, and which
    // text the field showed.
    static const QString notFoundStart
        = documentNotFoundTitle.left(documentNotFoundTitle.indexOf(u"%1"));
    // Both marks of createPlaceholderDocument are required, so a real work whose title merely
    // begins alike still counts by its own title and authors.
    if (title.startsWith(notFoundStart)
        && people == QList<QStringList> { { u"Document_not_found"_s } })
        return false;
    if (!title.trimmed().isEmpty())
        return true;
    return std::any_of(people.cbegin(), people.cend(), [](const QStringList &person) {
        return std::any_of(person.cbegin(), person.cend(),
            [](const QString &part) { return !part.trimmed().isEmpty(); });
    });
}

// The text by which merge recognises the same work in two fields. Empty means the work may match
// nothing, so an empty key must not be put into an index.
QString CitationCluster::workKey(const Document::Pointer &document) const
{
    const QString key = temporaryDocumentString(document);
    if (hasDistinctiveDocumentString(document))
        return key;
    // A placeholder stands for its field's own missing work alone.
    if (!document->fieldValue<QString>(Document::TitleField).trimmed().isEmpty())
        return {};
    // Reached only without title and people. The marks are collected in a fixed order, since the
    // keys are compared as whole strings: a work with only publication "P" and a DOI x gives
    // ";0;P;;", a line end and "doi:x".
    QStringList marks;
    for (const QUrl &url : document->urls()) {
        if (!url.isEmpty())
            marks.append(u"url:"_s + url.toString());
    }
    // The labels keep equal values of different kinds apart, such as a number that is a PMID in
    // one record and something else in another.
    static const QList<std::pair<Document::Field, QString>> identifiers {
        { Document::DoiField, u"doi:"_s },
        { Document::IsbnField, u"isbn:"_s },
        { Document::IssnField, u"issn:"_s },
        { Document::PmidField, u"pmid:"_s },
        { Document::ArxivIdField, u"arxiv:"_s },
    };
    for (const auto &[field, label] : identifiers) {
        const QString value = document->fieldValue<QString>(field).trimmed();
        if (!value.isEmpty())
            marks.append(label + value);
    }
    // Two fields may list the same links in different orders, hence the sorting; an empty link is
    // removed, or it would count as a mark that tells works apart.
    QStringList links = uris(document);
    links.removeAll(QString());
    links.sort();
    for (const QString &link : std::as_const(links))
        marks.append(u"uri:"_s + link);
    if (marks.isEmpty())
        return {};
    return key + u'\n' + marks.join(u'\n');
}

// Empty for works of the library, whose data is converted from the record, and for item data that
// is not an object; citationItem then falls back to converting the document.
QVariantMap CitationCluster::broughtItemData(const Document::Pointer &document) const
{
    if (!isOutsideLibrary(document))
        return {};
    const QVariant itemData = m_citationItems.value(document).toMap().value(u"itemData"_s);
    return itemData.typeId() == QMetaType::QVariantMap ? itemData.toMap() : QVariantMap();
}

// The title quotes m_originalPreviouslyFormattedCitation, so that must be set before.
// hasDistinctiveDocumentString and initFromJson recognise a placeholder by this title and author:
// change them together.
Document::Pointer CitationCluster::createPlaceholderDocument(const QString &uuid) const
{
    const Document::Pointer document = Document::create(uuid);
    document->setFieldValue(
        Document::TitleField, documentNotFoundTitle.arg(m_originalPreviouslyFormattedCitation));
    document->setAuthors({ QStringList { u"Document_not_found"_s } });
    return document;
}

// Only fills m_lastError from the displayed text, which must be set by then. The link is completed
// separately, so a "%1" in the shown text cannot swallow the address.
void CitationCluster::reportFieldCodeParsingError()
{
    const QString shown
        = m_displayedText.isEmpty() ? u"(citation text is empty)"_s : m_displayedText;
    const QString support = u"https://www.quillery.org/contact-support"_s;
    m_lastError = QCoreApplication::translate("QObject",
                      "Problem updating citation: %1<p>You can fix this citation by removing and "
                      "re-inserting it.<p>If the problem persists, please get in touch with ")
                      .arg(shown)
        + u"<a href=\"%1\">%1</a>."_s.arg(support);
}

QVariantMap CitationCluster::jsonDataFromCitation(
    const CitedDocument &citation, int position, ItemDataCache *cache) const
{
    return citationItem(citation, position, ItemDataWriting::Converted, cache);
}

// Starts from a copy of the stored item and overwrites what this program controls, so unknown keys
// pass through. The stored item itself is not changed: a caller that passes ItemUse::Stored has to
// put the result into m_citationItems.
QVariantMap CitationCluster::citationItem(const CitedDocument &citation, int position,
    ItemDataWriting writing, ItemDataCache *cache, ItemUse use) const
{
    const Document::Pointer &document = citation.document;
    QVariantMap item = m_citationItems.value(document).toMap();
    const QString id = u"ITEM-%1"_s.arg(position);
    item.insert(u"id"_s, id);
    const bool outsideLibrary = isOutsideLibrary(document);
    // A work the library lacks is known only from the item data the field brought, which holds
    // more than a document made from it (name suffixes, short titles, other dates): it goes
    // back as it came, or another user's field lost all of that once formatted here.
    QVariantMap brought = broughtItemData(document);
    if (writing == ItemDataWriting::Converted && !brought.isEmpty()) {
        brought.insert(u"id"_s, id);
        item.insert(u"itemData"_s, brought);
    } else if (writing == ItemDataWriting::Converted && (!cache || !document)) {
        // Without a cache, or without a document to serve as its key, the conversion runs for this
        // item alone and can take the final id at once.
        item.insert(u"itemData"_s, DocumentToCiteprocJson::convert(document, id, false));
    } else if (writing == ItemDataWriting::Converted) {
        // The key is the bare pointer, so a cache must not outlive its documents or a change to
        // them. Entries are converted without an id, because the id depends on the place in the
        // field: the same work may be ITEM-3 here and ITEM-1 in the next field.
        auto converted = cache->constFind(document.data());
        if (converted == cache->cend())
            converted = cache->insert(
                document.data(), DocumentToCiteprocJson::convert(document, QString(), false));
        // The id goes into a copy, which leaves the cached entry fit for other positions.
        QVariantMap itemData = *converted;
        itemData.insert(u"id"_s, id);
        item.insert(u"itemData"_s, itemData);
    }

    QStringList uris = item.value(u"uris"_s).toStringList();
    bool changed = false;
    // A work read from a field that the library does not hold gets a new UUID at each reading:
    // a link to it would lead nowhere and another one would pile up in the field every time.
    const QString current = outsideLibrary ? QString() : quilleryUri(document);
    const auto recorded = m_recordedUris.constFind(document);
    // The field may have led to the document by a link spelled otherwise, for example with a
    // further path part after the server. That spelling is dropped and the current one takes its
    // place, or both would stand in the field.
    if (recorded != m_recordedUris.cend() && *recorded != current)
        changed = uris.removeAll(*recorded) > 0;
    if (!current.isEmpty() && !uris.contains(current)) {
        // Noted only when the item is kept; a link added to an item that is merely written out is
        // not in the stored one.
        if (use == ItemUse::Stored)
            m_recordedUris.insert(document, current);
        uris.append(current);
        changed = true;
    }
    // Left alone when nothing changed, so an item without links does not gain an empty list.
    if (changed)
        item.insert(u"uris"_s, uris);

    // An empty value has to remove the key, since the copied item may still hold the value of an
    // earlier state of the citation.
    const auto setOrRemove = [&item](const QString &key, const QString &value) {
        if (value.isEmpty())
            item.remove(key);
        else
            item.insert(key, value);
    };
    setOrRemove(u"locator"_s, citation.locator);
    // A term this program does not offer reads as no locator type. It is the citation's own:
    // the stored item is the last one read of the document, which a field may cite twice.
    const QString &readTerm = citation.otherLocatorTerm;
    const bool keepReadTerm = citation.locatorType == CslEquivalents::NoLocator
        && !citation.locator.isEmpty() && !readTerm.isEmpty();
    if (keepReadTerm) {
        if (item.value(u"label"_s).toString() != readTerm)
            item.insert(u"label"_s, readTerm);
    } else {
        // A page locator carries no label, as CSL processors take a locator without one to be a
        // page.
        setOrRemove(u"label"_s,
            citation.locatorType == CslEquivalents::PageLocator
                ? QString()
                : CslEquivalents::quilleryToCslLocator(
                    CslEquivalents::LocatorType(citation.locatorType)));
    }
    setOrRemove(u"prefix"_s, citation.prefix);
    setOrRemove(u"suffix"_s, citation.suffix);
    item.remove(u"suppress-author"_s);
    if (citation.suppressAuthor)
        item.insert(u"suppress-author"_s, 1);
    return item;
}

QVariantMap CitationCluster::jsonDataFromDocument(
    const Document::Pointer &document, int position) const
{
    return jsonDataFromCitation(citationOf(document), position);
}

QVariantList CitationCluster::citationItems(ItemDataCache *cache) const
{
    return citationItems(ItemDataWriting::Converted, cache);
}

// Skips the conversion, so an item has item data only where its stored copy holds some.
QVariantList CitationCluster::citationItemsForEngine() const
{
    return citationItems(ItemDataWriting::LeftAsItIs, nullptr);
}

// Null documents take no number: A, null, B gives ITEM-1 for A and ITEM-2 for B, so the ids have
// no gaps.
QVariantList CitationCluster::citationItems(ItemDataWriting writing, ItemDataCache *cache) const
{
    QVariantList items;
    items.reserve(m_citations.size());
    int position = 1;
    for (const CitedDocument &citation : m_citations) {
        if (!citation.document)
            continue;
        items.append(citationItem(citation, position, writing, cache));
        ++position;
    }
    return items;
}

// Gives 0 when the properties or the index are missing, the same value jsonData writes for them.
int CitationCluster::noteIndex() const
{
    return m_citationJson.value(u"properties"_s).toMap().value(u"noteIndex"_s).toInt();
}

// Works on the stored JSON and not on a fresh object, so top-level keys of other programs are
// written back. Schema and note index are added only where absent.
QVariantMap CitationCluster::jsonData(ItemDataCache *cache) const
{
    m_citationJson.insert(u"citationItems"_s, citationItems(cache));
    if (!m_citationJson.contains(u"schema"_s))
        m_citationJson.insert(u"schema"_s, cslCitationSchemaUri);
    QVariantMap properties = m_citationJson.value(u"properties"_s).toMap();
    if (!properties.contains(u"noteIndex"_s))
        properties.insert(u"noteIndex"_s, 0);
    m_citationJson.insert(u"properties"_s, properties);
    return m_citationJson;
}

QString CitationCluster::json(ItemDataCache *cache) const
{
    const QString object = JsonUtils::serialize(jsonData(cache));
    // The text of a one-element array with its brackets cut off: a blank on either side.
    QString text = u' ' + object + u' ';
    // In JSON these three characters occur only inside strings, where the escape means the same
    // character, so the value is unchanged while the text holds nothing that markup treats
    // specially: "A & B" carries u0026 behind a backslash.
    text.replace(u'&', u"\\u0026"_s);
    text.replace(u'<', u"\\u003c"_s);
    text.replace(u'>', u"\\u003e"_s);
    return text;
}

QString CitationCluster::fieldCode(ItemDataCache *cache) const
{
    // A cluster without citations has no field code, which is also the outcome after a failed
    // reading.
    if (m_citations.isEmpty())
        return {};
    if (m_citationType == AutomaticFormatting)
        m_fieldCodeTemplate.replace(QRegularExpression(u"^"_s + editedCitationPrefix), citationPrefix);
    else if (m_citationType == ManualFormatting)
        m_fieldCodeTemplate.replace(QRegularExpression(u"^"_s + citationPrefix), editedCitationPrefix);
    QString code = m_fieldCodeTemplate;
    // The template itself keeps its marks for the next call. The JSON has each "<" escaped, so the
    // replacement of the identifier mark below cannot strike inside a title.
    code.replace(u"<JSONDATA>"_s, json(cache));
    // Follows m_citations one to one; a citation without a document leaves an empty entry, which
    // readFieldText skips.
    QStringList uuids;
    for (const CitedDocument &citation : m_citations)
        uuids.append(citation.document ? citation.document->fieldValue<QString>(Document::UuidField)
                                       : QString());
    code.replace(u"<UUIDLIST>"_s, uuids.join(u';'));
    return code;
}

void CitationCluster::initFromJson(const QVariantMap &json, const DocumentsModel *model)
{
    // These three steps depend on each other: the previous text is read out of m_citationJson, and
    // the type is decided from that text. Placeholders made below quote it as well.
    m_citationJson = json;
    m_originalPreviouslyFormattedCitation = previouslyFormattedCitation();
    determineCitationType();

    const QString server = protocolAndServer();
    const QString uuidMarker = u"/documents/?uuid="_s;
    const QString notFoundStart = documentNotFoundTitle.left(documentNotFoundTitle.indexOf(u"%1"));
    const QVariantList items = json.value(u"citationItems"_s).toList();
    // Documents made from the items are added and modified at the same moment.
    QDateTime now;
    for (const QVariant &value : items) {
        const QVariantMap item = value.toMap();
        CitedDocument citation;
        citation.locator = item.value(u"locator"_s).toString();
        citation.prefix = item.value(u"prefix"_s).toString();
        citation.suffix = item.value(u"suffix"_s).toString();
        citation.suppressAuthor = item.value(u"suppress-author"_s).toBool();
        const QString term = item.value(u"label"_s).toString();
        citation.locatorType = CslEquivalents::cslToQuilleryLocator(term);
        if (citation.locatorType == CslEquivalents::NoLocator)
            citation.otherLocatorTerm = term;

        for (const QString &uri : item.value(u"uris"_s).toStringList()) {
            // Without a model no link is looked up, and each item becomes a document made from its
            // item data or a placeholder.
            if (!uri.startsWith(server) || !model)
                continue;
            // The last occurrence counts, so whatever stands between server and path is ignored;
            // all text after the marker is the UUID.
            const qsizetype at = uri.lastIndexOf(uuidMarker);
            if (at < 0)
                continue;
            const Document::Pointer found = model->documentFromUuid(
                u"{%1}"_s.arg(uri.mid(at + uuidMarker.size())));
            if (found) {
                citation.document = found;
                // Remembers the spelling that led to the document, so citationItem can exchange it
                // for the current one. The first link that finds a document ends the search.
                m_recordedUris.insert(found, uri);
                break;
            }
        }
        if (!citation.document) {
            const bool hasItemData = item.contains(u"itemData"_s);
            const Document::Pointer made = hasItemData
                ? itemDataDocument(item.value(u"itemData"_s).toMap())
                : createPlaceholderDocument(QString());
            made->setFieldValue(Document::ImporterField, int(Document::WordProcessorImporter));
            if (!now.isValid())
                now = QDateTime::currentDateTime();
            made->setFieldValue(Document::AddedField, now);
            made->setFieldValue(Document::ModifiedField, now);
            // Placeholders are not offered for import. The title test also keeps out a document
            // whose item data carries the title of a placeholder written into the field earlier.
            if (!made->fieldValue<QString>(Document::TitleField).startsWith(notFoundStart))
                m_documentsToImport.append(made);
            citation.document = made;
        }
        // Stored just as read, foreign keys included; for a document cited twice the later item
        // replaces the earlier one.
        m_citationItems.insert(citation.document, item);
        m_citations.append(citation);
    }
}

// Strips the lead, finds the JSON marker, reads the JSON or the older identifiers, and last turns
// the text into a template. The order matters, since each step expects the text as the one before
// left it.
void CitationCluster::readFieldText(
    const QString &fieldText, const QString &displayedText, const DocumentsModel *model)
{
    m_fieldCodeTemplate = fieldText;
    // The prefix tests and the anchored pattern further down expect the text to start with the
    // citation prefix, so the lead has to go first.
    for (const QString &lead : { u"ADDIN "_s, u"PRINTDATE "_s, u"Ref "_s }) {
        if (m_fieldCodeTemplate.startsWith(lead))
            m_fieldCodeTemplate.remove(0, lead.size());
    }
    const QString marker = u"CSL_CITATION "_s;
    // The marker is the one its JSON follows: an identifier of the older form may end in the
    // same letters, with no blank before the marker either.
    qsizetype markerAt = m_fieldCodeTemplate.indexOf(marker);
    for (qsizetype at = markerAt; at >= 0; at = m_fieldCodeTemplate.indexOf(marker, at + 1)) {
        if (QStringView(m_fieldCodeTemplate).mid(at + marker.size()).trimmed().startsWith(u'{')) {
            markerAt = at;
            break;
        }
    }
    // A field whose text stops at the marker has lost its JSON (blanks at the end of a field code
    // do not always survive): it is read by its identifiers, as the older form is, and the
    // marker goes, so that it is not written twice.
    if (markerAt < 0) {
        // "Quillery Citation{a} CSL_CITATION" becomes "Quillery Citation{a}", and the older-form
        // branch then reads {a} and appends a complete marker.
        static const QRegularExpression danglingMarker(u"\\s*CSL_CITATION\\s*$"_s);
        m_fieldCodeTemplate.remove(danglingMarker);
    }
    m_displayedText = formatToPlainText(displayedText);
    // An empty field then reads as a citation without documents instead of as a parsing error.
    if (m_fieldCodeTemplate.isEmpty())
        m_fieldCodeTemplate = citationPrefix;

    if (markerAt >= 0) {
        const QString jsonText = m_fieldCodeTemplate.mid(markerAt + marker.size());
        // The identifiers before the marker end at a blank: a field without one there gets it,
        // or the marker would be written over with them.
        QString lead = m_fieldCodeTemplate.left(markerAt);
        if (!lead.isEmpty() && !lead.back().isSpace())
            lead += u' ';
        m_fieldCodeTemplate = lead + u"CSL_CITATION <JSONDATA>"_s;
        // Earlier versions escaped half a character as it stood: the reader takes such a half
        // as a replacement mark. They wrote control characters other than tabs and line ends
        // as they stood too, which JSON allows nowhere.
        QString escapedText = jsonText;
        // Runs backwards because each escape is five characters longer than what it replaces,
        // which shifts only positions already visited. Code 0x0B becomes u000b behind a backslash.
        // Tabs and line ends stay: between tokens they are legal blanks, and an escape there would
        // break the JSON.
        for (qsizetype i = escapedText.size() - 1; i >= 0; --i) {
            const char16_t code = escapedText.at(i).unicode();
            if (code < 0x20 && code != u'\t' && code != u'\n' && code != u'\r')
                escapedText.replace(
                    i, 1, u"\\u"_s + QString::number(code, 16).rightJustified(4, u'0'));
        }
        bool ok = false;
        const QVariantMap object = JsonUtils::parseObject(escapedText, &ok);
        // Valid JSON without a list of items is refused as well. No citation is added then, and
        // m_lastError is what tells the caller.
        if (!ok || object.value(u"citationItems"_s).typeId() != QMetaType::QVariantList) {
            LOG_STANDARD << "CitationCluster JSON parsing failed: " << jsonText;
            reportFieldCodeParsingError();
            return;
        }
        initFromJson(object, model);
    } else {
        // The match is greedy and runs to the last closing brace, so braces inside the quoted text
        // stay part of it. The whole piece is cut out before the identifiers are read.
        static const QRegularExpression previous(u" Prev\\{(.*)\\}"_s);
        const QRegularExpressionMatch match = previous.match(m_fieldCodeTemplate);
        if (match.hasMatch()) {
            m_originalPreviouslyFormattedCitation = formatToPlainText(match.captured(1));
            m_fieldCodeTemplate.remove(match.capturedStart(), match.capturedLength());
        } else {
            // With no earlier text to compare, the displayed one counts as the program's own, so
            // determineCitationType finds no edit.
            m_originalPreviouslyFormattedCitation = m_displayedText;
        }
        QString rest;
        if (m_fieldCodeTemplate.startsWith(citationPrefix)) {
            rest = m_fieldCodeTemplate.mid(citationPrefix.size());
        } else if (m_fieldCodeTemplate.startsWith(editedCitationPrefix)) {
            rest = m_fieldCodeTemplate.mid(editedCitationPrefix.size());
            // Must come before determineCitationType, which recognises a hand-edited citation by
            // this stored text.
            setManualFormatting(m_displayedText);
        } else {
            LOG_STANDARD << "CitationCluster field parsing failed: " << fieldText;
            reportFieldCodeParsingError();
            return;
        }
        determineCitationType();
        // The field leaves the older form here: its next field code carries JSON. The leading
        // blank also ends the identifiers for the pattern below.
        m_fieldCodeTemplate.append(u" CSL_CITATION <JSONDATA>"_s);
        // The identifiers run up to the first blank, separated by semicolons.
        const QStringList uuids
            = rest.section(u' ', 0, 0).split(u';', Qt::SkipEmptyParts);
        int position = 1;
        for (const QString &uuid : uuids) {
            Document::Pointer document = model ? model->documentFromUuid(uuid) : nullptr;
            if (!document) {
                ++m_documentsWithNoData;
                document = createPlaceholderDocument(uuid);
            }
            // The older form brings no item data, so it is converted at once, whereas initFromJson
            // keeps what the field wrote.
            m_citationItems.insert(document,
                citationItem(citationOf(document), position, ItemDataWriting::Converted, nullptr,
                    ItemUse::Stored));
            m_citations.append(citationOf(document));
            ++position;
        }
    }

    // "Quillery Citation{a};{b} CSL_CITATION <JSONDATA>" becomes "Quillery Citation<UUIDLIST>
    // CSL_CITATION <JSONDATA>". The pattern is anchored to the start, so it has to run before
    // "ADDIN " is put in front.
    static const QRegularExpression prefixAndUuids(u"(?:^)(%1|%2)(.*?) "_s.arg(
        QRegularExpression::escape(citationPrefix), QRegularExpression::escape(editedCitationPrefix)));
    m_fieldCodeTemplate.replace(prefixAndUuids, u"\\1<UUIDLIST> "_s);
    // The template gets this lead whichever of the three the field had.
    m_fieldCodeTemplate.prepend(u"ADDIN "_s);
    if (!m_citationJson.contains(u"schema"_s))
        m_citationJson.insert(u"schema"_s, cslCitationSchemaUri);
    // A foreign schema does not stop the reading: the citations are already in place, and the user
    // is only warned.
    if (m_citationJson.value(u"schema"_s).toString() != cslCitationSchemaUri) {
        LOG_STANDARD << "CitationCluster unsupported citation schema"
                     << m_citationJson.value(u"schema"_s).toString();
        if (schemaWarningHandler())
            schemaWarningHandler()(schemaWarningText());
    }
}

// Decides afresh at each call, and for manual formatting also updates the stored text, which is
// why it is not const.
CitationCluster::CitationType CitationCluster::citationType()
{
    determineCitationType();
    return CitationType(m_citationType);
}

// Stored manual text wins. Otherwise "(Smith 2001)" written before and "(Smith 2001, p. 4)" shown
// now give PendingManualEdit, and equal texts give AutomaticFormatting.
void CitationCluster::determineCitationType()
{
    if (!manualFormatting().isEmpty()) {
        m_citationType = ManualFormatting;
        // Takes over the text now displayed, so further edits by hand replace the manual text
        // stored earlier.
        setManualFormatting(m_displayedText);
        return;
    }
    const QString before = formatToPlainText(m_originalPreviouslyFormattedCitation);
    const QString shown = formatToPlainText(m_displayedText);
    // If either text is empty there is nothing to compare, and that does not count as an edit.
    if (before == shown || m_displayedText.isEmpty() || m_originalPreviouslyFormattedCitation.isEmpty())
        m_citationType = AutomaticFormatting;
    else
        m_citationType = PendingManualEdit;
}

QString CitationCluster::formattedCitation() const
{
    return m_citationType == AutomaticFormatting ? u"%1"_s : QString();
}

// An empty text deletes the key, and a block left without keys goes too, so the field carries no
// empty block.
void CitationCluster::setPropertyBlockValue(const QString &key, const QString &text)
{
    QVariantMap block = m_citationJson.value(propertyBlockKey).toMap();
    if (text.isEmpty())
        block.remove(key);
    else
        block.insert(key, text);
    if (block.isEmpty())
        m_citationJson.remove(propertyBlockKey);
    else
        m_citationJson.insert(propertyBlockKey, block);
}

// Sets the manual type even for an empty text; a caller that clears the text has to set the type
// afterwards.
void CitationCluster::setManualFormatting(const QString &text)
{
    m_manualFormatting = text;
    m_citationType = ManualFormatting;
    setPropertyBlockValue(manualFormattingKey, text);
}

QString CitationCluster::manualFormatting() const
{
    return m_citationJson.value(propertyBlockKey).toMap().value(manualFormattingKey).toString();
}

void CitationCluster::setAutomaticFormatting()
{
    setManualFormatting(QString());
    setNewPreviouslyFormattedCitation(QString());
    // If this text stayed, determineCitationType would compare it with the displayed one and could
    // report a pending edit.
    m_originalPreviouslyFormattedCitation.clear();
    // Has to come after setManualFormatting, which has just set the manual type.
    m_citationType = AutomaticFormatting;
}

QString CitationCluster::previouslyFormattedCitation() const
{
    const QVariantMap block = m_citationJson.value(propertyBlockKey).toMap();
    if (!block.contains(previouslyFormattedKey))
        return {};
    return formatToPlainText(block.value(previouslyFormattedKey).toString());
}

// When the new text only says that the document is not in the library, the text from before is
// recorded instead, so the field does not lose its last real citation text.
void CitationCluster::setNewPreviouslyFormattedCitation(QString text)
{
    if (text == DocumentToCiteprocJson::documentNotInLibrary()
        && !m_originalPreviouslyFormattedCitation.isEmpty())
        text = m_originalPreviouslyFormattedCitation;
    setPropertyBlockValue(previouslyFormattedKey, text);
}

// Brings texts to a common form so that they can be compared: apostrophe variants, numeric
// references and tags must not make a citation look edited.
QString CitationCluster::formatToPlainText(const QString &formatted)
{
    QString text = formatted;
    text.replace(QChar(0x02BC), u'\'');
    static const QRegularExpression reference(u"<unicode>([0-9]+?)</unicode>|&#([0-9]+?);"_s);
    qsizetype from = 0;
    while (true) {
        const QRegularExpressionMatch match = reference.match(text, from);
        if (!match.hasMatch())
            break;
        bool ok = false;
        // Only one of the two groups takes part in a match; the conversion fails on the other's
        // empty text, and the second group is read.
        int code = match.captured(1).toInt(&ok);
        if (!ok)
            code = match.captured(2).toInt();
        const qsizetype at = match.capturedStart();
        // A character beyond the basic plane is one reference: cut to 16 bits it became
        // another character, and the citation read as edited by hand.
        const char32_t character = char32_t(code);
        const QString decoded = character > 0xFFFF && character <= 0x10FFFF
            ? QString::fromUcs4(&character, 1)
            : QString(QChar(char16_t(code & 0xFFFF)));
        text.replace(at, match.capturedLength(), decoded);
        // The search resumes at the decoded character, so doubly encoded text is resolved too:
        // "&#38;#65;" becomes "&#65;" and then "A". It ends because each replacement is shorter
        // than its match.
        from = at;
    }
    // Comes last, as the tags around a unicode number are still needed by the loop.
    return XmlUtils::stripXmlTags(text);
}

// Adds the works of the other cluster that are not cited here, matched first by link and then by
// workKey. A matched work hands over only its links: its locator, prefix and suffix in the other
// field are dropped.
void CitationCluster::merge(const CitationCluster &other)
{
    QHash<QString, Document::Pointer> byUri;
    QHash<QString, Document::Pointer> byKey;
    for (const CitedDocument &citation : std::as_const(m_citations)) {
        const Document::Pointer &document = citation.document;
        for (const QString &uri : quilleryUris(document))
            byUri.insert(uri, document);
        const QString key = workKey(document);
        if (!key.isEmpty())
            byKey.insert(key, document);
    }
    // A copy, since the other cluster may be this one, whose list grows in the loop. The two
    // indexes are not extended, so a new work the other field cites twice, with different pages,
    // arrives twice.
    const QList<CitedDocument> added = other.m_citations;
    for (const CitedDocument &citation : added) {
        const Document::Pointer &document = citation.document;
        // As the other field writes them: the link it read in another spelling than the
        // current one is left out, so that the two spellings do not end up side by side.
        QStringList otherUris = other.uris(document);
        const auto recorded = other.m_recordedUris.constFind(document);
        if (recorded != other.m_recordedUris.cend() && *recorded != other.quilleryUri(document))
            otherUris.removeAll(*recorded);
        bool matched = false;
        for (const QString &uri : other.quilleryUris(document)) {
            const auto found = byUri.constFind(uri);
            if (found != byUri.cend()) {
                addUris(*found, otherUris);
                matched = true;
            }
        }
        if (matched)
            continue;
        // An empty key finds nothing, because the index above takes no empty ones.
        const auto sameWork = byKey.constFind(other.workKey(document));
        if (sameWork != byKey.cend() && isSameWork(*sameWork, document)) {
            addUris(*sameWork, otherUris);
            continue;
        }
        // Added with what the user wrote around it in the other field.
        m_citationItems.insert(document, other.jsonDataFromCitation(citation, 1));
        // The position 1 in the item just stored is provisional, as citationItem sets the id anew
        // at each writing.
        m_citations.append(citation);
    }
    // Applies even when each work was matched: a text edited by hand belonged to one of the fields
    // and does not describe the merged one.
    setAutomaticFormatting();
}

