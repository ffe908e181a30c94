#pragma once

#include "ThreadSafeLazyInitializer.h"

#include <QHash>
#include <QString>

// The built-in hosts of the web service per environment and endpoint: bare host names,
// without scheme, port or path. Built once on first lookup, from any thread.
class DefaultEndpoints
{
public:
    enum Environment {
        Live = 0,
        Staging = 1,
    };
    enum Endpoint {
        Server = 0,
        OpenApiServer = 1,
        OpenApiOldServer = 2,
    };

    struct ServerEndpoint
    {
        Environment environment;
        Endpoint endpoint;

        bool operator==(const ServerEndpoint &other) const
        {
            return environment == other.environment && endpoint == other.endpoint;
        }
    };

    // The host of the pair, or an empty text for a pair that is not in the table.
    static QString endpoint(Environment environment, Endpoint endpoint);
    // Builds the table; the caller owns the result.
    static QHash<ServerEndpoint, QString> *initEndpoints();

private:
    static ThreadSafeLazyInitializer<QHash<ServerEndpoint, QString>> m_serverEndpoints;
};

size_t qHash(const DefaultEndpoints::ServerEndpoint &key, size_t seed = 0);
