#include "MainWindowLinkHandler.h"

#include "MainWindowControllerLinks.h"
#include "MainWindowLinks.h"
#include "QuilleryLinkHandler.h"

#include <shared/DebugLog.h>
#include <shared/InternalLinkHandler.h>

#include <QDir>
#include <QFileInfo>
#include <QUrlQuery>

#include <utility>

using namespace Qt::StringLiterals;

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

    connect(m_quillery, &QuilleryLinkHandler::installWebImporter, this,
        [this] { m_window->openWebImporterWebPageMenu(); });
    connect(m_quillery, &QuilleryLinkHandler::showImportFileDialog, this,
        [this](const QString &defaultFilter, const QString &referrer) {
            m_window->showImportFileDialog(defaultFilter, referrer);
        });
    connect(m_quillery, &QuilleryLinkHandler::showPreferencesDialog, this,
        [this](PreferencesDialog::Tab tab) { m_window->showPreferencesDialog(tab); });
    connect(m_quillery, &QuilleryLinkHandler::showSignIn, this,
        [this] { m_window->signInAndRestart(); });
    connect(
        m_quillery, &QuilleryLinkHandler::selectFilterBySlug, this, [this](const QString &slug) {
            LOG_ASSERT(m_controller, return );
            m_controller->selectFilterBySlug(slug);
        });
    connect(m_quillery, &QuilleryLinkHandler::selectDocumentById, this,
        [this](const QString &id, const QString &groupId, const QString &fileToOpen) {
            LOG_ASSERT(m_controller, return );
            m_controller->selectDocumentById(id, groupId, fileToOpen);
        });
    connect(m_quillery, &QuilleryLinkHandler::selectGroupById, this,
        [this](quint64 groupId, const QString &tabName) {
            LOG_ASSERT(m_controller, return );
            m_controller->selectGroupById(groupId, tabName);
        });
    connect(
        m_quillery, &QuilleryLinkHandler::selectFolderById, this, [this](const QString &folderId) {
            LOG_ASSERT(m_controller, return );
            m_controller->selectFolderById(folderId);
        });
    connect(m_quillery, &QuilleryLinkHandler::useStyleId, this, &MainWindowLinkHandler::useStyleId);

    connect(m_localFile, &LocalFileLinkHandler::openViewerTab, this,
        [this](const DocumentFile &file, const Document::Pointer &document) {
            m_window->openViewerTab(file, document);
        });
    connect(m_localFile, &LocalFileLinkHandler::importFromUrls, this,
        [this](const QList<QUrl> &urls, const QString &referrer, bool open) {
            m_window->importUrls(urls, referrer, open);
        });
    m_localFile->setImportConfirmation(
        [this](const QUrl &url) { return m_window->confirmImportFromOutside({ url }); });
}

void MainWindowLinkHandler::setMainWindowController(MainWindowControllerLinks *controller)
{
    m_controller = controller;
}

void MainWindowLinkHandler::setUseQueue(bool queue)
{
    m_useQueue = queue;
    processQueue();
}

void MainWindowLinkHandler::processQueue()
{
    // A link that arrives while the queue is dispatched (a dialog's event loop, say) is appended
    // and waits for the links before it.
    if (m_useQueue || m_processingQueue || m_handling)
        return;
    m_processingQueue = true;
    m_handling = true;
    while (!m_queue.isEmpty())
        handleNow(m_queue.takeFirst());
    m_handling = false;
    m_processingQueue = false;
}

QList<QUrl> MainWindowLinkHandler::queuedUrls() const
{
    QList<QUrl> urls;
    urls.reserve(m_queue.size());
    for (const Link &link : m_queue)
        urls.append(link.url);
    return urls;
}

int MainWindowLinkHandler::handle(const QUrl &url)
{
    return dispatch({ url, LocalFileLinkHandler::Origin::Program });
}

void MainWindowLinkHandler::handleLink(const QString &text)
{
    LOG_ASSERT(m_window, return );
    const QUrl url = GenericLinkHandler::linkFromUrlOrFile(text);
    // A file that is not there (a mistyped name, a file moved since) would end without a word.
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) {
        LOG_STANDARD << "a file handed over from outside is missing";
        m_window->showLinkNotice(
            tr("The file %1 could not be found, so nothing was added to your library. Check its "
               "name and where it is, and try again.")
                .arg(QDir::toNativeSeparators(url.toLocalFile()).toHtmlEscaped()));
        m_window->raiseWindow();
        return;
    }
    dispatch({ url, LocalFileLinkHandler::Origin::Outside });
    m_window->raiseWindow();
}

QUrl MainWindowLinkHandler::joinFormUrl(const QString &server, const QString &referrerTag)
{
    QUrl url;
    url.setScheme(u"https"_s);
    url.setAuthority(server);
    url.setPath(u"/join/"_s);
    // Encoded beforehand so that "&", "#", "+" and "%" in the tag stay part of its value. A null
    // value would drop the "=" that tells the page that the tag is empty.
    const QByteArray encoded = QUrl::toPercentEncoding(referrerTag);
    QUrlQuery query;
    query.addQueryItem(u"trackingUrl"_s, encoded.isEmpty() ? u""_s : QString::fromLatin1(encoded));
    url.setQuery(query);
    return url;
}

int MainWindowLinkHandler::dispatch(const Link &link)
{
    // A link handed over while another one waits for the user (its question or dialog runs an
    // event loop) waits its turn: one question at a time, in the order the links came. Links
    // followed inside the window, in that dialog say, act at once.
    const bool otherLinkWaits = m_handling && link.origin == LocalFileLinkHandler::Origin::Outside;
    if (m_useQueue || m_processingQueue || otherLinkWaits) {
        m_queue.append(link);
        return Handled;
    }
    const bool handling = std::exchange(m_handling, true);
    const int result = handleNow(link);
    m_handling = handling;
    if (!m_handling)
        processQueue();
    return result;
}

int MainWindowLinkHandler::handleNow(const Link &link)
{
    if (link.origin == LocalFileLinkHandler::Origin::Program)
        return UnionLinkHandler::handle(link.url);

    const QString scheme = link.url.scheme();
    if (scheme == u"http"_s || scheme == u"https"_s)
        return importWebAddress(link.url);
    for (GenericLinkHandler *handler : std::as_const(handlers())) {
        const int result = handler == m_localFile
            ? m_localFile->handle(link.url, LocalFileLinkHandler::Origin::Outside)
            : handler->handle(link.url);
        if (result == Handled)
            return Handled;
        // A file the program cannot take (of no type it reads, a pipe) would end without a word.
        if (handler == m_localFile && result == Invalid && link.url.isLocalFile()) {
            LOG_STANDARD << "a file handed over from outside is of no known type";
            m_window->showLinkNotice(
                tr("The file %1 is of no type Quillery can add, so nothing was added to your "
                   "library. Quillery adds PDF files, folders of them, and BibTeX, RIS and "
                   "EndNote XML files.")
                    .arg(QDir::toNativeSeparators(link.url.toLocalFile()).toHtmlEscaped()));
            return Invalid;
        }
    }
    return Ignored;
}

int MainWindowLinkHandler::importWebAddress(const QUrl &url)
{
    if (!m_window->confirmImportFromOutside({ url })) {
        LOG_STANDARD << "import of a web address from outside the program refused:"
                     << url.toString();
        return Ignored;
    }
    m_window->importUrls({ url }, u"CommandLine/Dock/Web"_s, true);
    return Handled;
}

void MainWindowLinkHandler::useStyleId(const QString &styleId)
{
    // A style id is a web address; the ids of the style repository begin "http://". Anyone can
    // write such a link: nothing but a web address is asked about or reaches the style fetcher.
    const QUrl styleUrl(styleId, QUrl::StrictMode);
    const QString scheme = styleUrl.scheme();
    if ((scheme != u"https"_s && scheme != u"http"_s) || styleUrl.host().isEmpty()) {
        LOG_STANDARD << "style link refused, not a web address:" << styleId;
        return;
    }
    if (!m_window->confirmStyleInstall(QUrl(styleId))) {
        LOG_STANDARD << "style install from a link refused:" << styleId;
        return;
    }
    LOG_ASSERT(m_controller, return );
    m_controller->useStyleId(styleId);
}
