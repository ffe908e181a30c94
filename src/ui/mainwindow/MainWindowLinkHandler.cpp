#include "MainWindowLinkHandler.h"

#include "MainWindowLinks.h"
#include "QuilleryLinkHandler.h"

#include <data/records/LocalFileLinkHandler.h>
#include <shared/DebugLog.h>
#include <shared/HttpLinkHandler.h>
#include <shared/InternalLinkHandler.h>

MainWindowLinkHandler::MainWindowLinkHandler(MainWindowLinks *window, QObject *parent)
    : UnionLinkHandler(parent)
    , m_window(window)
    , m_internal(new InternalLinkHandler(this))
    , m_quillery(new QuilleryLinkHandler(this))
    , m_localFile(new LocalFileLinkHandler(this))
{
    handlers() << m_internal << m_quillery << m_localFile;
    m_quillery->addOpenUrlHandler(m_internal);
    m_quillery->addOpenUrlHandler(m_localFile);

    LOG_ASSERT(m_window, return );
    connect(m_internal, &InternalLinkHandler::showJoinQuilleryForm, this,
        [this](const QString &referrer) { m_window->showJoinQuilleryForm(referrer); });
    connect(m_localFile, &LocalFileLinkHandler::openViewerTab, this,
        [this](const DocumentFile &file, const Document::Pointer &document) {
            m_window->openViewerTab(file, document);
        });
    connect(m_localFile, &LocalFileLinkHandler::importFromUrls, this,
        [this](const QList<QUrl> &urls, const QString &referrer, bool open) {
            m_window->importUrls(urls, referrer, open);
        });
    m_localFile->setImportConfirmation(
        [this](const QUrl &url) { return m_window->confirmOutsideImport(url); });
}

void MainWindowLinkHandler::setQueueEnabled(bool enabled)
{
    m_queueEnabled = enabled;
    if (enabled)
        return;
    // A replayed link may switch the queue on again; what is left waits for the next switch.
    while (!m_queueEnabled && !m_queue.isEmpty())
        UnionLinkHandler::handle(m_queue.takeFirst());
}

int MainWindowLinkHandler::handle(const QUrl &url)
{
    if (m_queueEnabled) {
        m_queue.append(url);
        return Handled;
    }
    return UnionLinkHandler::handle(url);
}

void MainWindowLinkHandler::handleLink(const QString &text)
{
    LOG_ASSERT(m_window, return );
    auto *http = new HttpLinkHandler(this);
    connect(http, &HttpLinkHandler::importFromUrls, this,
        [this](const QList<QUrl> &urls, const QString &referrer, bool open) {
            m_window->importUrls(urls, referrer, open);
        });
    UnionLinkHandler chain(nullptr);
    chain.handlers() << http << this;
    chain.handle(GenericLinkHandler::linkFromUrlOrFile(text));
    m_window->raiseWindow();
    http->deleteLater();
}
