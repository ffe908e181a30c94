#pragma once

#include <shared/UnionLinkHandler.h>

#include <QList>
#include <QString>
#include <QUrl>

class InternalLinkHandler;
class LocalFileLinkHandler;
class MainWindowLinks;
class QuilleryLinkHandler;

// The main window's chain: the "join" link, the program's own links and local files. Until the
// window is ready it queues every link and claims it; switching the queue off replays them.
class MainWindowLinkHandler final : public UnionLinkHandler
{
    Q_OBJECT
public:
    // window must outlive the handler; parent is usually the window itself.
    MainWindowLinkHandler(MainWindowLinks *window, QObject *parent);

    InternalLinkHandler *internalLinkHandler() const { return m_internal; }
    QuilleryLinkHandler *quilleryLinkHandler() const { return m_quillery; }
    LocalFileLinkHandler *localFileLinkHandler() const { return m_localFile; }

    // On after construction.
    bool isQueueEnabled() const { return m_queueEnabled; }
    void setQueueEnabled(bool enabled);
    QList<QUrl> queuedUrls() const { return m_queue; }

    int handle(const QUrl &url) override;
    using UnionLinkHandler::handle;

    // A command-line argument or a link handed over by a second instance: web addresses are
    // imported, everything else goes through this chain; the window is raised in any case.
    void handleLink(const QString &text);

private:
    MainWindowLinks *m_window;
    InternalLinkHandler *m_internal;
    QuilleryLinkHandler *m_quillery;
    LocalFileLinkHandler *m_localFile;
    bool m_queueEnabled = true;
    QList<QUrl> m_queue;
};
