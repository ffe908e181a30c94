#pragma once

#include "SearchProvider.h"

#include <QList>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class NetworkReply;

// Loads the metadata search providers of a server. A failed request answers with the list last
// loaded from that server in this process (empty when there is none).
//
// Wire form: GET <server>/search-providers answers
//   <providers xmlns:m="urn:quillery:metadata">
//     <provider id="..." name="..." url="..." m:clientFetch="yes"/>
//   </providers>
class SearchProviderLoader : public QObject
{
    Q_OBJECT
public:
    explicit SearchProviderLoader(QObject *parent = nullptr);
    SearchProviderLoader(QNetworkAccessManager *manager, QObject *parent);

    // server is a host name (https is used) or a URL with scheme, host and port.
    void run(const QString &server);

    static QList<SearchProvider> parseProviders(const QByteArray &body, bool *ok);

Q_SIGNALS:
    void loaded(const QList<SearchProvider> &providers);

private:
    void finished(NetworkReply *reply, const QString &server);

    QNetworkAccessManager *m_manager;
};
