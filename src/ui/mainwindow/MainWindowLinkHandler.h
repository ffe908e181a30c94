#pragma once

#include <data/records/LocalFileLinkHandler.h>
#include <shared/UnionLinkHandler.h>

#include <QList>
#include <QString>
#include <QUrl>

class InternalLinkHandler;
class MainWindowControllerLinks;
class MainWindowLinks;
class QuilleryLinkHandler;

// The main window's chain: the "join" link, the program's own links and local files. Until the
// window is ready it queues every link and claims it; the window's ready step releases the
// queue, and the links then act in the order they arrived.
class MainWindowLinkHandler final : public UnionLinkHandler
{
    Q_OBJECT
public:
    // window must outlive the handler; parent is usually the window itself.
    MainWindowLinkHandler(MainWindowLinks *window, QObject *parent);

    // Not owned; replaces the one set before. Selections and styles of links go there.
    void setMainWindowController(MainWindowControllerLinks *controller);

    InternalLinkHandler *internalLinkHandler() const { return m_internal; }
    QuilleryLinkHandler *quilleryLinkHandler() const { return m_quillery; }
    LocalFileLinkHandler *localFileLinkHandler() const { return m_localFile; }

    // On from construction until the window is ready.
    bool useQueue() const { return m_useQueue; }
    // Switching the queue off dispatches what it holds at once.
    void setUseQueue(bool queue);
    void processQueue();
    QList<QUrl> queuedUrls() const;

    // A link followed inside the window.
    int handle(const QUrl &url) override;
    using UnionLinkHandler::handle;

    // A command-line argument or a link handed over by another program: it imports nothing of
    // the user's and downloads no web address without the window's confirmation. The window is
    // raised in any case.
    void handleLink(const QString &text);

    // The sign-up page on server, told which link or page led there.
    static QUrl joinFormUrl(const QString &server, const QString &referrerTag);

private:
    struct Link
    {
        QUrl url;
        LocalFileLinkHandler::Origin origin;
    };

    int dispatch(const Link &link);
    int handleNow(const Link &link);
    int importWebAddress(const QUrl &url);
    void useStyleId(const QString &styleId);

    MainWindowLinks *m_window;
    MainWindowControllerLinks *m_controller = nullptr;
    InternalLinkHandler *m_internal;
    QuilleryLinkHandler *m_quillery;
    LocalFileLinkHandler *m_localFile;
    bool m_useQueue = true;
    bool m_processingQueue = false;
    // A link is being handled; it may wait for the user in an event loop of its own.
    bool m_handling = false;
    QList<Link> m_queue;
};
