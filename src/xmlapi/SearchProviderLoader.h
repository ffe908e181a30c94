#pragma once

#include "SearchProvider.h"

#include <QList>
#include <QObject>
#include <QString>

class NetworkAccess;
class NetworkReply;

// Loads the web service's list of search providers and keeps the last good answer in the cache
// file "searchProviders.xml". Every list it announces is read from that file: a good answer
// replaces the file first; a failed request announces the cached list as it stands, once at the
// error and again when the reply ends. GUI thread; holds at most one pending reply.
class SearchProviderLoader : public QObject
{
    Q_OBJECT
public:
    explicit SearchProviderLoader(QObject *parent = nullptr);
    ~SearchProviderLoader() override;

    // server: the account's host, or "host:port" for a server on a port of its own, reached over
    // https unless the setting "General/unencryptedConnection" is on; a URL ("https://host:port")
    // names scheme, host and port itself. A run while another is pending abandons that one.
    void run(const QString &server);

    // The full path of the cache file.
    static QString cacheFilePath();

Q_SIGNALS:
    void loaded(const QList<SearchProvider> &providers);

private Q_SLOTS:
    void readProvidersFromReply();
    void useCachedData();

private:
    void releaseReply();

    NetworkAccess *m_network;
    NetworkReply *m_reply = nullptr;
};
