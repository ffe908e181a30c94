/*
 * Serves a single GET route that answers with a provider list or, when one is set, a bare HTTP
 * status. The setters replace either value under the mutex and the handler reads both anew for
 * each request, so a change shows from the next request on.
 */
#include "XmlApiProvidersStandIn.h"

#include "XmlApiAnswers.h"

#include <QMutex>
#include <QMutexLocker>

struct XmlApiProvidersStandIn::State
{
    QMutex mutex; // the test's thread sets what the stand-in's thread answers
    QList<Provider> providers;
    int failingStatus = 0;
};

// Texts are escaped, while the type goes into its attribute as given and so has to be valid there
// already.
QByteArray XmlApiProvidersStandIn::document(const QList<Provider> &providers)
{
    using XmlApiAnswers::escaped;
    QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<m:providersResult xmlns:m=\""
        + XmlApiAnswers::ns() + "\">";
    for (const Provider &provider : providers) {
        body += "<m:provider";
        if (!provider.type.isEmpty())
            body += " m:type=\"" + provider.type + "\"";
        body += provider.clientFetch ? " m:clientFetch=\"yes\">" : " m:clientFetch=\"no\">";
        body += "<m:id>" + escaped(provider.id) + "</m:id><m:name>" + escaped(provider.name)
            + "</m:name><m:url>" + escaped(provider.url) + "</m:url>";
        if (!provider.icon.isEmpty())
            body += "<m:icon>" + escaped(provider.icon) + "</m:icon>";
        body += "</m:provider>";
    }
    return body + "</m:providersResult>\n";
}

XmlApiProvidersStandIn::XmlApiProvidersStandIn(WebServiceStandIn *service)
    : m_state(std::make_shared<State>())
{
    // Captures the state, not the object, so the route can outlive it.
    service->route("GET", path(), [state = m_state](const RecordedRequest &) {
        QMutexLocker locker(&state->mutex);
        // The list is left untouched while a status is set, so going back to 0 brings the same
        // providers back.
        if (state->failingStatus != 0)
            return StandInReply::withStatus(state->failingStatus);
        return XmlApiAnswers::ok(document(state->providers));
    });
}

void XmlApiProvidersStandIn::setProviders(const QList<Provider> &providers)
{
    QMutexLocker locker(&m_state->mutex);
    m_state->providers = providers;
}

void XmlApiProvidersStandIn::setFailingStatus(int status)
{
    QMutexLocker locker(&m_state->mutex);
    m_state->failingStatus = status;
}
