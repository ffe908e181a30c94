#pragma once

#include <data/records/Document.h>

#include <shared/Account.h>

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVariantMap>

// One citation field of a word-processor document: the cited documents in citation order. It
// goes back to the plug-in as its CSL citation JSON. GUI thread.
class CitationCluster final
{
public:
    using Pointer = QSharedPointer<CitationCluster>;

    explicit CitationCluster(const Account &account);
    CitationCluster(const QList<Document::Pointer> &documents, const Account &account);

    // A citation of nothing: the answer "cancelled".
    static Pointer emptyCluster(const Account &account);

    QList<Document::Pointer> documents() const { return m_documents; }
    // A document is cited once: of documents sharing a UUID the first stays.
    void setDocuments(const QList<Document::Pointer> &documents);

    // The scheme is always http, whatever the account's server uses.
    QString protocolAndServer() const;
    // Empty for a document without UUID.
    QString quilleryUri(const Document::Pointer &document) const;
    static QString stripUuidBrackets(const QString &text);

    // "citationItems" (one per cited document: "id" and "uris"), "properties" and "schema".
    QVariantMap jsonData() const;

private:
    QList<Document::Pointer> m_documents;
    Account m_account;
};
