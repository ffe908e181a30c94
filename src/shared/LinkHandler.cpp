/*
 * Opens links in the desktop browser and turns links with the quillery scheme into signals for the
 * rest of the program. openUrl tags links to the program's own servers through addTracking, while
 * openLink passes other links on untagged. The upsell type is static, so one value serves all
 * handlers and has to be set before an UpsellAction link is tagged.
 */
#include "LinkHandler.h"

#include <shared/Account.h>
#include <shared/DefaultEndpoints.h>
#include <shared/DesktopServices.h>
#include <shared/Platform.h>

#include <QCoreApplication>
#include <QMetaEnum>
#include <QUrlQuery>

QString LinkHandler::m_upsellType;

LinkHandler::LinkHandler(QObject *parent)
    : QObject(parent)
{
}

void LinkHandler::setUpsellType(const QString &type)
{
    m_upsellType = type;
}

QUrl LinkHandler::addTracking(const QUrl &url, LinkHandler::Actions action)
{
    // The enumerator's name itself goes into the tag: HelpMenuAction gives "-HelpMenuAction", so
    // renaming an enumerator changes what is sent.
    QString tag
        = QLatin1Char('-') + QString::fromLatin1(QMetaEnum::fromType<Actions>().valueToKey(action));
    if (action == UpsellAction)
        tag += QLatin1Char('-') + m_upsellType;
    const QString value = QCoreApplication::applicationVersion() + QLatin1Char('-')
        + Platform::operatingSystemString() + QLatin1Char('-') + Platform::architectureString()
        + tag;
    QUrl tracked(url);
    QUrlQuery query(tracked);
    // Appends to the parsed query, so items already in the link stay.
    query.addQueryItem(QStringLiteral("desktop"), value);
    tracked.setQuery(query);
    return tracked;
}

bool LinkHandler::openUrl(const QUrl &url, LinkHandler::Actions action)
{
    const QString host = url.host();
    const bool tracked = host == Account::devServer()
        || host == DefaultEndpoints::endpoint(DefaultEndpoints::Live, DefaultEndpoints::Server);
    // DesktopServices::openUrl refuses every scheme but http, https and mailto.
    return DesktopServices::openUrl(tracked ? addTracking(url, action) : url);
}

void LinkHandler::openLink(QUrl link, LinkHandler::Actions action)
{
    if (link.scheme() != QLatin1String("quillery")) {
        DesktopServices::openUrl(link);
        return;
    }
    // An unknown host matches no branch and the link is dropped without a signal.
    const QString host = link.host();
    if (host == QLatin1String("login"))
        Q_EMIT showLoginForm(action);
    else if (host == QLatin1String("join"))
        Q_EMIT showSignupForm(link.path());
    else if (host == QLatin1String("connection-settings"))
        Q_EMIT showProxySettings();
    else if (host == QLatin1String("undo"))
        Q_EMIT undo();
}
