/*
 * Turns a page's request object into a network call and hands back a response object.
 * createRequest() makes the request as a child of this object, fetch() accepts it on the strength
 * of that parentage, and the response becomes another child. Body files share one temporary
 * folder, made on demand, which must outlive the responses.
 */
#include "JSNetwork.h"

#include "JSNetworkRequest.h"
#include "JSNetworkResponse.h"

#include <network/NetworkReply.h>
#include <shared/DebugLog.h>

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

JSNetwork::JSNetwork(QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
{
}

JSNetwork::~JSNetwork()
{
    // The responses remove their body files before the folder goes.
    const QList<JSNetworkResponse *> responses
        = findChildren<JSNetworkResponse *>(Qt::FindDirectChildrenOnly);
    // Done by hand because members, the folder among them, are destroyed before QObject's
    // destructor would delete the children.
    qDeleteAll(responses);
}

QString JSNetwork::bodyFileFolder()
{
    // A failed folder object is kept too, so the attempt and its log message happen once, and
    // later calls return an empty path.
    if (!m_bodyFileFolder) {
        m_bodyFileFolder
            = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/quillery-page-files-XXXXXX"_L1);
        if (!m_bodyFileFolder->isValid())
            LOG_STANDARD << "could not make a folder for page files"
                         << m_bodyFileFolder->errorString();
    }
    return m_bodyFileFolder->isValid() ? m_bodyFileFolder->path() : QString();
}

void JSNetwork::setCurrentResponse(JSNetworkResponse *response)
{
    m_currentResponse = response;
}

QObject *JSNetwork::createRequest(const QString &url)
{
    auto *request = new JSNetworkRequest(this);
    request->setUrl(url);
    return request;
}

QObject *JSNetwork::fetch(QObject *requestObject)
{
    auto *request = qobject_cast<JSNetworkRequest *>(requestObject);
    // The parent test turns away requests made by another JSNetwork; the manager may have been
    // deleted meanwhile.
    if (!request || request->parent() != this || !m_manager)
        return nullptr;
    // Matching is exact, so "get" ends in null. A body is sent with POST and PUT, and ignored for
    // the other two.
    const QString method = request->method();
    // Redirects are followed by the wrapper, which sends no credentials of the first host on.
    const QNetworkRequest sent = NetworkReply::withManualRedirects(request->request());
    QNetworkReply *reply = nullptr;
    if (method == "GET"_L1)
        reply = m_manager->get(sent);
    else if (method == "POST"_L1)
        reply = m_manager->post(sent, request->body().toUtf8());
    else if (method == "PUT"_L1)
        reply = m_manager->put(sent, request->body().toUtf8());
    else if (method == "DELETE"_L1)
        reply = m_manager->deleteResource(sent);
    else
        return nullptr;
    return new JSNetworkResponse(this, request, new NetworkReply(reply), this);
}

QObject *JSNetwork::currentResponse() const
{
    return m_currentResponse.data();
}
