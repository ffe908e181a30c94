#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslServer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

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
//   GET /search-providers
//       <providers xmlns:m="urn:quillery:metadata"><provider id=... name=... url=...
//        m:clientFetch="yes"/></providers> from the providers given to addProvider.
// Anything else answers 404; setFailing(true) makes every answer a 500.
// Made with a TLS configuration (certificate and private key), it speaks https instead.
class CatalogueStandIn final : public QObject
{
public:
    CatalogueStandIn()
        : CatalogueStandIn(QSslConfiguration())
    {
    }

    explicit CatalogueStandIn(const QSslConfiguration &tls)
        : m_tls(!tls.isNull())
    {
        if (m_tls) {
            auto server = std::make_unique<QSslServer>();
            server->setSslConfiguration(tls);
            m_server = std::move(server);
        } else {
            m_server = std::make_unique<QTcpServer>();
        }
        m_listening = m_server->listen(QHostAddress::LocalHost);
        // A TLS connection becomes pending once its handshake is done.
        connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                if (socket->bytesAvailable() > 0)
                    answer(socket);
            }
        });
    }

    bool isListening() const { return m_listening; }
    quint16 port() const { return m_server->serverPort(); }
    QUrl url() const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2")
                        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
                        .arg(m_server->serverPort()));
    }
    void addEntry(const QJsonObject &entry) { m_entries.append(entry); }
    void addProvider(const QString &id, const QString &name, bool clientFetch)
    {
        m_providers += QStringLiteral("<provider id=\"%1\" name=\"%2\" url=\"http://%1.example\"%3/>")
                           .arg(id, name, clientFetch ? QStringLiteral(" m:clientFetch=\"yes\"")
                                                      : QString());
    }
    void setFailing(bool failing) { m_failing = failing; }
    enum class ProviderAnswer { Find, Empty, Fail };
    void setProviderAnswer(const QString &provider, ProviderAnswer answer)
    {
        m_providerAnswers.insert(provider, answer);
    }
    // The request targets in order of arrival, query included.
    QStringList requests() const { return m_requests; }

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
        } else if (target.path() == QLatin1String("/search-providers")) {
            *contentType = "application/xml";
            return "<providers xmlns:m=\"urn:quillery:metadata\">" + m_providers.toUtf8()
                + "</providers>";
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

    void answer(QTcpSocket *socket)
    {
        QByteArray &request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QString target = QString::fromLatin1(request.split(' ').value(1));
        m_pending.remove(socket);
        m_requests.append(target);
        QByteArray contentType;
        const QByteArray body = m_failing ? QByteArray() : respond(QUrl(target), &contentType);
        if (body.isEmpty()) {
            const bool failing = m_failing || providerFails(QUrl(target));
            socket->write(
                failing ? "HTTP/1.1 500 Internal Server Error\r\n" : "HTTP/1.1 404 Not Found\r\n");
            socket->write("Content-Length: 0\r\nConnection: close\r\n\r\n");
        } else {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        }
        socket->disconnectFromHost();
    }

    bool m_tls = false;
    std::unique_ptr<QTcpServer> m_server;
    bool m_listening = false;
    bool m_failing = false;
    QList<QJsonObject> m_entries;
    QString m_providers;
    QStringList m_requests;
    QHash<QString, ProviderAnswer> m_providerAnswers;
    QHash<QTcpSocket *, QByteArray> m_pending;
};
