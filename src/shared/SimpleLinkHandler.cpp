#include "SimpleLinkHandler.h"

#include <QMetaObject>

SimpleLinkHandler::SimpleLinkHandler(QObject *parent)
    : GenericLinkHandler(parent)
{
}

SimpleLinkHandler::SimpleLinkHandler(
    const QString &url, QObject *object, const char *slot, QObject *parent)
    : GenericLinkHandler(parent)
{
    addTarget(url, object, slot);
}

void SimpleLinkHandler::addTarget(const QString &url, QObject *object, const char *slot)
{
    m_targets.append(LinkTarget { QUrl(url), QPointer<QObject>(object), slot });
}

bool SimpleLinkHandler::urlMatches(const QUrl &url, const QUrl &target) const
{
    return url.scheme() == target.scheme() && url.host() == target.host()
        && url.path() == target.path();
}

int SimpleLinkHandler::handle(const QUrl &url)
{
    if (!url.isValid())
        return Ignored;
    for (const LinkTarget &target : std::as_const(m_targets)) {
        if (!target.object || !urlMatches(url, target.url))
            continue;
        QMetaObject::invokeMethod(target.object.data(), target.slot, Qt::QueuedConnection);
        return Handled;
    }
    return Ignored;
}
