/*
 * Looks up a host by environment and endpoint in a hash table that m_serverEndpoints builds
 * through initEndpoints() when it is first used.
 */
#include "DefaultEndpoints.h"

using namespace Qt::StringLiterals;

ThreadSafeLazyInitializer<QHash<DefaultEndpoints::ServerEndpoint, QString>>
    DefaultEndpoints::m_serverEndpoints(&DefaultEndpoints::initEndpoints);

QString DefaultEndpoints::endpoint(Environment environment, Endpoint endpoint)
{
    return m_serverEndpoints->value(ServerEndpoint { environment, endpoint });
}

QHash<DefaultEndpoints::ServerEndpoint, QString> *DefaultEndpoints::initEndpoints()
{
    auto *endpoints = new QHash<ServerEndpoint, QString>; // owned by m_serverEndpoints
    endpoints->insert({ Live, Server }, u"www.quillery.org"_s);
    endpoints->insert({ Staging, Server }, u"www.staging.quillery.org"_s);
    endpoints->insert({ Live, OpenApiServer }, u"api.quillery.org"_s);
    endpoints->insert({ Staging, OpenApiServer }, u"api.staging.quillery.org"_s);
    endpoints->insert({ Live, OpenApiOldServer }, u"oapi.quillery.org"_s);
    endpoints->insert({ Staging, OpenApiOldServer }, u"oapi.staging.quillery.org"_s);
    return endpoints;
}

size_t qHash(const DefaultEndpoints::ServerEndpoint &key, size_t seed)
{
    // Equal keys hash alike, as QHash requires, but different pairs may collide: Live with
    // OpenApiServer gives 0 ^ 1 = 1, Staging with Server 1 ^ 0 = 1. operator== then tells them
    // apart.
    return size_t(quint32(key.environment) ^ quint32(key.endpoint)) ^ seed;
}
