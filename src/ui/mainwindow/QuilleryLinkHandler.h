#pragma once

#include <shared/GenericLinkHandler.h>

#include <QList>
#include <QUrl>

// The program's own "quillery" links. Each host it serves becomes a signal carrying the whole
// link; "open-url" passes the link embedded after "#" to the open-url handlers, as a link that
// came from outside the program.
class QuilleryLinkHandler final : public GenericLinkHandler
{
    Q_OBJECT
public:
    explicit QuilleryLinkHandler(QObject *parent);

    // Not owned; tried in the order added.
    void addOpenUrlHandler(GenericLinkHandler *handler);
    QList<GenericLinkHandler *> openUrlHandlers() const { return m_openUrlHandlers; }

    int handle(const QUrl &url) override;
    using GenericLinkHandler::handle;

Q_SIGNALS:
    void importRequested(QUrl url);
    void signInRequested(QUrl url);
    void settingsRequested(QUrl url);
    void libraryRequested(QUrl url);
    void installRequested(QUrl url);
    void groupRequested(QUrl url);
    void cslRequested(QUrl url);

private:
    int handleOpenUrl(const QUrl &url) const;

    QList<GenericLinkHandler *> m_openUrlHandlers;
};
