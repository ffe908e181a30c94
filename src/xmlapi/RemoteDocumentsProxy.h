#pragma once

#include "RemoteDocument.h"

#include <data/records/Document.h>
#include <data/sync/ApiError.h>
#include <shared/Account.h>

#include <QList>
#include <QMultiMap>
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class NetworkReply;

// The web service's catalogue: looks documents up by identifier and searches for the catalogue
// document that fits a document through a search provider. Answers arrive as signals on the
// thread of the proxy. The service lives at the account's server unless setServiceUrl names
// another address.
//
// Wire form (JSON), both requests GET:
//   <service>/catalog/lookup?<namespace>=<identifier>[&<namespace>=<identifier>...]
//       namespace "doi", "pmid" or "arxiv"; the records that carry any of the identifiers
//   <service>/catalog/search?provider=<id>&title=<title>[&year=<year>][&id=<id>]
// answered by {"documents": [{"type": "<type key name>", "fields": {"<field key name>": value}}]}
// where a value is a text, a number, a list of texts (word lists, URLs) or, for person lists, a
// list of persons, each a list of given names followed by the last name.
class RemoteDocumentsProxy : public QObject
{
    Q_OBJECT
public:
    explicit RemoteDocumentsProxy(const Account &account, QNetworkAccessManager *manager = nullptr,
        QObject *parent = nullptr);
    ~RemoteDocumentsProxy() override;

    Account getAccountObject() const { return m_account; }
    // Scheme, host and port of the service; the account's server URL by default.
    QUrl serviceUrl() const { return m_serviceUrl; }
    void setServiceUrl(const QUrl &url) { m_serviceUrl = url; }

    void lookup(const QString &urnNid, const QString &urnNss);
    // One request for every pair of namespace and identifier; answered by one lookedUp.
    void lookup(const QMultiMap<QString, QString> &identifiers);
    // id comes back with the answer (searched), so that a caller can tell its searches apart.
    void search(const QString &provider, const Document::Pointer &document, const QString &id);
    // For providers whose results the client fetches itself; answered like search().
    void fetchSearchParameters(const QString &provider, const Document::Pointer &document);

    // The documents of one answer; an error for a body that is not of the wire form.
    static QList<Document::Pointer> parseDocuments(const QByteArray &body, ApiError *error);

Q_SIGNALS:
    void lookedUp(const QList<RemoteDocument> &documents);
    void lookupFailed(const ApiError &error);
    // id: the one given to search (empty for fetchSearchParameters).
    void searched(const QList<Document::Pointer> &documents, const QString &id);
    void searchFailed(const ApiError &error, const QString &id);

private:
    NetworkReply *get(const QString &path, const QList<std::pair<QString, QString>> &query);
    void lookupFinished(NetworkReply *reply);
    void searchFinished(NetworkReply *reply, const QString &id);

    Account m_account;
    QNetworkAccessManager *m_manager;
    QUrl m_serviceUrl;
};
