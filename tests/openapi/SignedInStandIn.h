#pragma once

#include <openapi/OpenApiQueryFactory.h>
#include <shared/InMemoryOAuth2Session.h>

#include <common/webservice/OpenApiStandIn.h>

#include <QPair>
#include <QString>

// The JSON API's stand-in with the client pointed at it, and a session that holds tokens the
// stand-in has issued. The client's own address comes back when it goes.
struct SignedInStandIn
{
    SignedInStandIn()
    {
        OpenApiQueryFactory::setOpenApiScheme(service.scheme());
        OpenApiQueryFactory::setOpenApiServer(QStringLiteral("127.0.0.1"));
        OpenApiQueryFactory::setOpenApiPort(service.port());
        const QPair<QString, QString> tokens = service.issueTokens();
        session.setAccessToken(tokens.first);
        session.setRefreshToken(tokens.second);
    }
    ~SignedInStandIn()
    {
        OpenApiQueryFactory::setOpenApiScheme(QString());
        OpenApiQueryFactory::setOpenApiServer(QString());
        OpenApiQueryFactory::setOpenApiPort(0);
    }
    SignedInStandIn(const SignedInStandIn &) = delete;
    SignedInStandIn &operator=(const SignedInStandIn &) = delete;

    OpenApiStandIn service;
    InMemoryOAuth2Session session;
};
