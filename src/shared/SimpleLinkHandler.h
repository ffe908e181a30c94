#pragma once

#include "GenericLinkHandler.h"

#include <QPointer>

// Maps exact links (scheme, host and path) to slots without arguments, called queued.
class SimpleLinkHandler : public GenericLinkHandler
{
public:
    struct LinkTarget
    {
        QUrl url;
        QPointer<QObject> object;
        // Stored, not copied: must outlive the handler (a literal).
        const char *slot;
    };

    explicit SimpleLinkHandler(QObject *parent);
    SimpleLinkHandler(const QString &url, QObject *object, const char *slot, QObject *parent);

    void addTarget(const QString &url, QObject *object, const char *slot);
    bool urlMatches(const QUrl &url, const QUrl &target) const;
    int handle(const QUrl &url) override;
    using GenericLinkHandler::handle;

private:
    QList<LinkTarget> m_targets;
};
