#pragma once

#include <common/webservice/WebServiceStandIn.h>
#include <common/webservice/XmlApiAnswers.h>
#include <common/webservice/XmlApiDocumentsStandIn.h>
#include <common/webservice/SyncServiceStandIn.h>
#include <common/webservice/XmlApiProvidersStandIn.h>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

// The web service's catalogue on 127.0.0.1, for the tests of the documents proxy and of the
// editors and the import that use it: the XML API's documents object of XmlApiDocumentsStandIn
// (lookups, searches, fetched searches, canonical lookups, the library) and
//   GET /api/documents/providers.xml
//       the list of search providers (XmlApiProvidersStandIn::document) given to addProvider.
// Anything else answers 404; setFailing(true) makes every answer a failure.
// Made with a TLS configuration (certificate and private key), it speaks https instead.
class CatalogueStandIn final
{
public:
    using ProviderAnswer = XmlApiDocumentsStandIn::ProviderAnswer;

    CatalogueStandIn()
        : CatalogueStandIn(QSslConfiguration())
    {
    }

    // With syncingAccount, the stand-in also keeps that account's library as the sync service
    // does (groups, members, files, annotations and what the catalogue's documents object does
    // not answer itself), so the program's own synchronisation finds a server that works.
    explicit CatalogueStandIn(const QSslConfiguration &tls, const QString &syncingAccount = {})
        : m_service(tls)
    {
        if (!syncingAccount.isEmpty()) {
            // Routed first: the catalogue's own routes below are newer and win where both match.
            m_sync = std::make_unique<SyncServiceStandIn>(&m_service);
            m_sync->addAccount(syncingAccount, QString());
            m_sync->acceptWithoutCredentials(syncingAccount);
        }
        m_documents = std::make_unique<XmlApiDocumentsStandIn>(&m_service);
        // Answered on the stand-in's thread.
        m_service.route("GET", XmlApiProvidersStandIn::path(),
            [this](const RecordedRequest &) { return providers(); });
    }
    ~CatalogueStandIn() { m_service.removeRoutes(); }
    SyncServiceStandIn *sync() const { return m_sync.get(); }

    bool isListening() const { return m_service.isListening(); }
    quint16 port() const { return m_service.port(); }
    QUrl url() const { return m_service.url(); }
    WebServiceStandIn &service() { return m_service; }
    XmlApiDocumentsStandIn &documents() { return *m_documents; }

    void addEntry(const QJsonObject &entry) { m_documents->addEntry(entry); }
    void addProvider(const QString &id, const QString &name, bool clientFetch)
    {
        QMutexLocker locker(&m_mutex);
        XmlApiProvidersStandIn::Provider provider;
        provider.id = id;
        provider.name = name;
        provider.url = QStringLiteral("http://%1.example").arg(id);
        provider.clientFetch = clientFetch;
        m_providers.append(provider);
    }
    void setFailing(bool failing)
    {
        {
            QMutexLocker locker(&m_mutex);
            m_failing = failing;
        }
        m_documents->setFailing(failing);
    }
    void setProviderAnswer(const QString &provider, ProviderAnswer answer)
    {
        m_documents->setProviderAnswer(provider, answer);
    }
    // The request targets in order of arrival, query included.
    QStringList requests() const
    {
        QStringList targets;
        const QList<RecordedRequest> requests = m_service.requests();
        for (const RecordedRequest &request : requests)
            targets.append(QString::fromLatin1(request.target));
        return targets;
    }
    QList<RecordedRequest> recordedRequests() const { return m_service.requests(); }

    static QJsonObject entry(const QString &type, const QJsonObject &fields)
    {
        return QJsonObject { { QStringLiteral("type"), type }, { QStringLiteral("fields"), fields } };
    }

private:
    StandInReply providers() const
    {
        QMutexLocker locker(&m_mutex);
        if (m_failing)
            return StandInReply::withStatus(500);
        return XmlApiAnswers::ok(XmlApiProvidersStandIn::document(m_providers));
    }

    mutable QMutex m_mutex; // the test's thread sets what the stand-in's thread answers
    bool m_failing = false;
    QList<XmlApiProvidersStandIn::Provider> m_providers;
    std::unique_ptr<SyncServiceStandIn> m_sync; // the account's library, when one syncs
    std::unique_ptr<XmlApiDocumentsStandIn> m_documents; // its routes go with m_service
    WebServiceStandIn m_service; // destroyed first: stopped before the state its routes read
};
