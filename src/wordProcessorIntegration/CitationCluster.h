#pragma once

#include "CitedDocument.h"

#include <data/records/Document.h>

#include <shared/Account.h>

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class DocumentsModel;

// One citation field of a word-processor document: the cited documents in citation order with
// their options, the field's CSL citation JSON, the text the field shows and its formatting
// state. It is read from the field code or the JSON object a plug-in sends and goes back as
// either. GUI thread; the const writers refresh the template and the JSON.
class CitationCluster final
{
public:
    using Pointer = QSharedPointer<CitationCluster>;

    enum CitationType {
        AutomaticFormatting = 0,
        // The field keeps the user's text.
        ManualFormatting = 1,
        // The shown text differs from the last formatted one and the user has not decided yet.
        PendingManualEdit = 2,
    };

    // Inline, so that they are set before any variable that follows this header.
    static inline const QString documentNotFoundTitle = QStringLiteral("Document not found (%1)");
    static inline const QString cslCitationSchemaUri = QStringLiteral(
        "https://github.com/citation-style-language/schema/raw/master/csl-citation.json");
    static inline const QString defaultFieldCode
        = QStringLiteral("Quillery Citation<UUIDLIST> CSL_CITATION <JSONDATA>");

    explicit CitationCluster(const Account &account);
    CitationCluster(const QList<CitedDocument> &citations, const Account &account);
    CitationCluster(const QList<Document::Pointer> &documents, const Account &account);
    // A CSL citation JSON object and the text the field shows.
    CitationCluster(const QVariantMap &json, const QString &displayedText,
        const DocumentsModel *model, const Account &account);
    // A field code (current or older form) and the text the field shows.
    CitationCluster(const QString &fieldText, const QString &displayedText,
        const DocumentsModel *model, const Account &account);

    // A citation of nothing: the answer "cancelled".
    static Pointer emptyCluster(const Account &account);

    // Shown, modally, when a field names a citation schema we do not write. Tests replace it;
    // an empty handler only logs.
    using SchemaWarningHandler = std::function<void(const QString &text)>;
    static void setSchemaWarningHandler(const SchemaWarningHandler &handler);
    static QString schemaWarningText();

    QList<CitedDocument> citations() const { return m_citations; }
    QList<Document::Pointer> documents() const;
    QList<Document::Pointer> documentsToImport() const { return m_documentsToImport; }
    int documentsWithNoData() const { return m_documentsWithNoData; }
    QString displayedText() const { return m_displayedText; }
    QString lastError() const { return m_lastError; }
    bool containsError() const { return !m_lastError.isEmpty(); }
    QString originalPreviouslyFormattedCitation() const
    {
        return m_originalPreviouslyFormattedCitation;
    }

    // A document is cited once: of citations sharing a UUID the first stays.
    void setDocuments(const QList<CitedDocument> &citations);
    void setDocuments(const QList<Document::Pointer> &documents);
    // The citations of document cite the other one in its place, with their options; its links
    // are added to the other's, and a work the library lacks keeps the item data this field
    // brought for it.
    void citeInstead(const Document::Pointer &document, const Document::Pointer &other);
    // Each citation of a key of replacements cites its value instead, with its options. Of
    // citations left the same in document and options the first stays; a work cited twice with
    // other pages stays cited twice. True when a document was replaced.
    bool replaceDocuments(const QHash<Document::Pointer, Document::Pointer> &replacements);

    QStringList uris(const Document::Pointer &document) const;
    void setUris(const Document::Pointer &document, const QStringList &uris);
    void addUris(const Document::Pointer &document, const QStringList &uris);
    // The URIs of this account's server.
    QStringList quilleryUris(const Document::Pointer &document) const;
    // Empty for a document without UUID.
    QString quilleryUri(const Document::Pointer &document) const;
    // The scheme is always http, whatever the account's server uses.
    QString protocolAndServer() const;
    static QString stripUuidBrackets(const QString &text);
    // Recognises a document that is not in the library across clusters.
    static QString temporaryDocumentString(const Document::Pointer &document);
    // Whether that string tells the document's work from others: without a title or a person
    // it holds little more than a year, and a placeholder's only the text its field showed.
    static bool hasDistinctiveDocumentString(const Document::Pointer &document);
    // Recognises one work cited in two fields: that string, and for a work without title or
    // people also its addresses, identifiers and this field's links to it. Empty where nothing
    // tells the work from others, which then matches no other.
    QString workKey(const Document::Pointer &document) const;

    // The item data this field brought for a work the library lacks; empty for a library
    // document.
    QVariantMap broughtItemData(const Document::Pointer &document) const;

    Document::Pointer createPlaceholderDocument(const QString &uuid) const;
    void reportFieldCodeParsingError();

    // Item data converted from documents, without their ids, shared by the writers of several
    // clusters while none of their documents changes.
    using ItemDataCache = QHash<const Document *, QVariantMap>;

    // Writers. A cache given lets clusters citing the same document convert it once.
    QVariantMap jsonDataFromCitation(
        const CitedDocument &citation, int position, ItemDataCache *cache = nullptr) const;
    QVariantMap jsonDataFromDocument(const Document::Pointer &document, int position) const;
    QVariantList citationItems(ItemDataCache *cache = nullptr) const;
    // The items as the CSL engine takes them, which replaces their item data with its own:
    // what they hold under "itemData" is left as it stands.
    QVariantList citationItemsForEngine() const;
    int noteIndex() const;
    QVariantMap jsonData(ItemDataCache *cache = nullptr) const;
    // ASCII; "&", "<" and ">" escaped so that the text is safe inside field markup.
    QString json(ItemDataCache *cache = nullptr) const;
    // Empty for a cluster without citations.
    QString fieldCode(ItemDataCache *cache = nullptr) const;

    void initFromJson(const QVariantMap &json, const DocumentsModel *model);

    // Formatting state.
    CitationType citationType();
    void determineCitationType();
    // "%1" for the newly formatted citation, or empty when the field keeps its text.
    QString formattedCitation() const;
    void setManualFormatting(const QString &text);
    QString manualFormatting() const;
    void setAutomaticFormatting();
    QString previouslyFormattedCitation() const;
    void setNewPreviouslyFormattedCitation(QString text);
    static QString formatToPlainText(const QString &text);

    // The other cluster's documents not cited here are appended with their options there.
    void merge(const CitationCluster &other);

private:
    void init(const Account &account);
    void readFieldText(const QString &fieldText, const QString &displayedText,
        const DocumentsModel *model);
    void setPropertyBlockValue(const QString &key, const QString &text);
    enum class ItemDataWriting { Converted, LeftAsItIs };
    // A stored item is kept as the document's citation item: the URI it adds is recorded. A
    // written one goes out only, so writing it again must find the same URIs to replace.
    enum class ItemUse { Written, Stored };
    QVariantMap citationItem(const CitedDocument &citation, int position, ItemDataWriting writing,
        ItemDataCache *cache, ItemUse use = ItemUse::Written) const;
    QVariantList citationItems(ItemDataWriting writing, ItemDataCache *cache) const;

    mutable QString m_fieldCodeTemplate;
    QString m_displayedText;
    mutable QVariantMap m_citationJson;
    QList<Document::Pointer> m_documentsToImport;
    QHash<Document::Pointer, QVariant> m_citationItems;
    QList<CitedDocument> m_citations;
    Account m_account;
    QString m_manualFormatting;
    QString m_originalPreviouslyFormattedCitation;
    int m_documentsWithNoData = 0;
    int m_citationType = AutomaticFormatting;
    QString m_lastError;
    mutable QHash<Document::Pointer, QString> m_recordedUris;
};
