#pragma once

#include "WebServiceStandIn.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// The web service's list of search providers on a stand-in: GET "/api/documents/providers.xml"
// answers "m:providersResult" holding one "m:provider" per provider given, with "m:type" and
// "m:clientFetch" attributes and "m:id", "m:name", "m:url" and "m:icon" children. The list is no
// method call of the XML API, so its root is not of the "m:<method><Object>Result" form.
class XmlApiProvidersStandIn final
{
public:
    struct Provider
    {
        QString id;
        QString name;
        QString url;
        QString icon; // a data URI; no "m:icon" when empty
        bool clientFetch = false;
        QByteArray type = "search"; // no "m:type" when empty
    };

    static QString path() { return QStringLiteral("/api/documents/providers.xml"); }
    static QByteArray document(const QList<Provider> &providers);

    // Adds the route to service, which must outlive nothing of this object's: the route keeps
    // the state it answers from.
    explicit XmlApiProvidersStandIn(WebServiceStandIn *service);

    void setProviders(const QList<Provider> &providers);
    // Answers with this HTTP status and no list; 0 answers the list again.
    void setFailingStatus(int status);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
