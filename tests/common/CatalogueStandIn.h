#pragma once

#include <common/webservice/WebServiceStandIn.h>
#include <common/webservice/XmlApiProvidersStandIn.h>

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

// The web service's catalogue on 127.0.0.1, for the tests of the catalogue client and of the
// editors that use it. It knows the entries given to addEntry and answers
//   GET /catalog/lookup?doi=<doi> | pmid=<number> | arxiv=<id> [&... more pairs]
//       the entries with any of those identifiers, each entry once: DOIs compared without letter
//       case, PubMed ids as numbers (leading zeros do not count), arXiv ids without a version
//       suffix ("v2");
//   GET /catalog/search?provider=<id>&title=<title>
//       the entries whose title equals the title without letter case (a provider set to Fail
//       answers 500, one set to Empty finds nothing);
// both with {"documents": [entry, ...]}, an entry being
//   {"type": "JournalArticle", "fields": {"TitleField": "...", "DoiField": "...",
//    "AuthorsField": [["Marie", "Curie"]], "KeywordsField": ["a", "b"], "YearField": 1903}};
//   GET /api/documents/providers.xml
//       the list of search providers (XmlApiProvidersStandIn::document) given to addProvider.
// Anything else answers 404; setFailing(true) makes every answer a 500.
// Made with a TLS configuration (certificate and private key), it speaks https instead.
class CatalogueStandIn final
{
public:
    CatalogueStandIn()
        : CatalogueStandIn(QSslConfiguration())
    {
    }

    explicit CatalogueStandIn(const QSslConfiguration &tls)
        : m_service(tls)
    {
        // Answered on the stand-in's thread.
        m_service.route({}, QStringLiteral("/*"),
            [this](const RecordedRequest &request) { return answer(request); });
    }

    bool isListening() const { return m_service.isListening(); }
    quint16 port() const { return m_service.port(); }
    QUrl url() const { return m_service.url(); }
    void addEntry(const QJsonObject &entry)
    {
        QMutexLocker locker(&m_mutex);
        m_entries.append(entry);
    }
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
        QMutexLocker locker(&m_mutex);
        m_failing = failing;
    }
    enum class ProviderAnswer { Find, Empty, Fail };
    void setProviderAnswer(const QString &provider, ProviderAnswer answer)
    {
        QMutexLocker locker(&m_mutex);
        m_providerAnswers.insert(provider, answer);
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

    static QJsonObject entry(const QString &type, const QJsonObject &fields)
    {
        return QJsonObject { { QStringLiteral("type"), type }, { QStringLiteral("fields"), fields } };
    }

private:
    static QString withoutVersion(QString arxiv)
    {
        return arxiv.remove(QRegularExpression(QStringLiteral("v\\d+$"))).toLower();
    }

    bool matches(const QJsonObject &fields, const QString &kind, const QString &id) const
    {
        if (kind == QLatin1String("doi"))
            return !id.isEmpty()
                && fields.value(QStringLiteral("DoiField")).toString().compare(id, Qt::CaseInsensitive)
                == 0;
        if (kind == QLatin1String("pmid")) {
            bool ok = false;
            const quint64 number = id.toULongLong(&ok);
            return ok && number != 0
                && fields.value(QStringLiteral("PmidField")).toVariant().toString().toULongLong()
                == number;
        }
        if (kind == QLatin1String("arxiv"))
            return !id.isEmpty()
                && withoutVersion(fields.value(QStringLiteral("ArxivIdField")).toString())
                == withoutVersion(id);
        return false;
    }

    QByteArray respond(const QUrl &target, QByteArray *contentType) const
    {
        const QUrlQuery query(target);
        *contentType = "application/json";
        QJsonArray found;
        if (target.path() == QLatin1String("/catalog/lookup")) {
            const auto items = query.queryItems(QUrl::FullyDecoded);
            if (items.isEmpty())
                return {};
            for (const QJsonObject &entry : m_entries) {
                for (const auto &item : items) {
                    if (matches(entry.value(QStringLiteral("fields")).toObject(), item.first,
                            item.second)) {
                        found.append(entry);
                        break;
                    }
                }
            }
        } else if (target.path() == QLatin1String("/catalog/search")) {
            const QString title = query.queryItemValue(QStringLiteral("title"), QUrl::FullyDecoded);
            const ProviderAnswer answer = m_providerAnswers.value(
                query.queryItemValue(QStringLiteral("provider"), QUrl::FullyDecoded),
                ProviderAnswer::Find);
            if (answer == ProviderAnswer::Fail)
                return {};
            for (const QJsonObject &entry : m_entries) {
                if (answer == ProviderAnswer::Empty)
                    break;
                if (entry.value(QStringLiteral("fields"))
                        .toObject()
                        .value(QStringLiteral("TitleField"))
                        .toString()
                        .compare(title, Qt::CaseInsensitive)
                    == 0)
                    found.append(entry);
            }
        } else if (target.path() == XmlApiProvidersStandIn::path()) {
            *contentType = "application/xml";
            return XmlApiProvidersStandIn::document(m_providers);
        } else {
            return {};
        }
        return QJsonDocument(QJsonObject { { QStringLiteral("documents"), found } }).toJson();
    }

    bool providerFails(const QUrl &target) const
    {
        return target.path() == QLatin1String("/catalog/search")
            && m_providerAnswers.value(
                   QUrlQuery(target).queryItemValue(QStringLiteral("provider"), QUrl::FullyDecoded))
            == ProviderAnswer::Fail;
    }

    StandInReply answer(const RecordedRequest &request) const
    {
        QMutexLocker locker(&m_mutex);
        const QUrl target(QString::fromLatin1(request.target));
        QByteArray contentType;
        const QByteArray body = m_failing ? QByteArray() : respond(target, &contentType);
        if (body.isEmpty())
            return StandInReply::withStatus(m_failing || providerFails(target) ? 500 : 404);
        return StandInReply::ok(body, contentType);
    }

    mutable QMutex m_mutex; // the test's thread sets what the stand-in's thread answers
    bool m_failing = false;
    QList<QJsonObject> m_entries;
    QList<XmlApiProvidersStandIn::Provider> m_providers;
    QHash<QString, ProviderAnswer> m_providerAnswers;
    WebServiceStandIn m_service; // last: stopped before the state its handler reads goes
};
