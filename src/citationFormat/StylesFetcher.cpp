/*
 * Brings CSL styles into the user's folders from the style service, an address or a local file. A
 * job resets its state with init(), sets its ids and follow-up action and gets the bytes; saveCsl
 * checks and writes them, and processDownloadedStyle carries out the action. A dependent style
 * whose parent is missing causes a second fetch before the job ends. Failures meet in
 * errorDownloading, which removes what the job saved. Automatic updates take the same path one
 * style at a time, moved on by the signals that end a job.
 */
#include "StylesFetcher.h"

#include <network/NetworkAccess.h>
#include <network/NetworkReply.h>
#include <shared/DateUtils.h>
#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/QuilleryLocale.h>
#include <shared/Settings.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

// In bytes, and shared by all fetchers. The limit itself is still allowed: 512000 bytes pass,
// 512001 are refused as FileTooLarge.
qint64 StylesFetcher::s_maximumCslSize = 512000;

StylesFetcher::StylesFetcher(CslStyles *styles, QObject *parent)
    : QObject(parent)
    , m_styles(styles)
    , m_network(new NetworkAccess(this))
{
    init();
    // The two signals that end a job also drive the automatic update; pendingStyleDone ignores
    // them while no update is being fetched.
    connect(this, &StylesFetcher::styleInstalled, this, [this] { pendingStyleDone(true); });
    connect(
        this, &StylesFetcher::downloadCslFromUrlError, this, [this] { pendingStyleDone(false); });
}

StylesFetcher::~StylesFetcher() = default;

QString StylesFetcher::downloadFromUrlErrorUserString(DownloadFromUrlError error)
{
    switch (error) {
    case CannotConnect:
        return tr("Cannot connect to the server.");
    case WrongScheme:
        return tr("Make sure that the address starts with http:// or https://");
    case NotCslFile:
        return tr("The downloaded file doesn't seem to be a CSL file.");
    case PageNotFound:
        return tr("Page not found.");
    case FileTooLarge:
        return tr("File is larger than the limit of %1.")
            .arg(QuilleryLocale().formatByteSize(quint64(s_maximumCslSize), 0));
    case CannotOpenFile:
        return tr("Cannot open file.");
    case CannotWriteFile:
        return tr("The style could not be saved in your styles folder.");
    case NoError:
        break;
    }
    return tr("No error.");
}

void StylesFetcher::setMaximumCslSize(qint64 bytes)
{
    s_maximumCslSize = bytes;
}

qint64 StylesFetcher::maximumCslSize()
{
    return s_maximumCslSize;
}

QUrl StylesFetcher::safeDownloadUrl(const QUrl &url)
{
    QUrl safe = url;
    // An http address is asked for as https unless its host is this computer, where a local server
    // may speak plain http. Any other scheme, or none, gives an empty QUrl, which
    // downloadCslFromUrl reports as WrongScheme.
    if (url.scheme() == u"http") {
        const QHostAddress host(url.host());
        const bool loopback = url.host() == u"localhost" || (!host.isNull() && host.isLoopback());
        if (!loopback)
            safe.setScheme(u"https"_s);
    } else if (url.scheme() != u"https") {
        return {};
    }
    return safe.isValid() && !safe.host().isEmpty() ? safe : QUrl();
}

bool StylesFetcher::isWholeStyle(const QByteArray &csl)
{
    QXmlStreamReader xml(csl);
    bool rootSeen = false;
    // Read to the end even after the root was found, because a file cut short shows its error only
    // there. Empty input never sets rootSeen and is refused as well.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && !rootSeen) {
            if (xml.name() != u"style")
                return false;
            rootSeen = true;
        }
    }
    return rootSeen && !xml.hasError();
}

QString StylesFetcher::fileNameForId(const QString &id)
{
    static const QRegularExpression unsafe(u"[^A-Za-z0-9._-]"_s);
    // The last non-empty piece of the id names the file: an id ending in "/apa.csl" or "/apa/"
    // gives "apa". Unsuitable characters go before the leading dots, since removing them can bring
    // a dot to the front: "~.x" becomes ".x" and then "x". The ending is cut because generateName
    // adds it again.
    QString name = id.section(u'/', -1, -1, QString::SectionSkipEmpty);
    name.remove(unsafe);
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    if (name.endsWith(u".csl"_s))
        name.chop(4);
    return name.isEmpty() ? u"UnknownName"_s : name;
}

QString StylesFetcher::generateName(const QString &directory, const QString &name)
{
    QString candidate = QDir(directory).filePath(name + u".csl"_s);
    // Existing files are not overwritten: with apa.csl and apa1.csl present, the next name is
    // apa2.csl.
    for (int counter = 1; QFileInfo::exists(candidate); ++counter)
        candidate = QDir(directory).filePath(name + QString::number(counter) + u".csl"_s);
    return candidate;
}

void StylesFetcher::init()
{
    // The ids to request and to select are not reset here, so each starting method sets them
    // itself. It has to call init() first, or the current id and the action it sets would be lost.
    m_currentStyleId.clear();
    m_savedFiles.clear();
    m_action = CslStyles::AddToRecentlyUsedAfterDownload;
    m_parentOnly = false;
    m_sizeExceeded = false;
    m_fromService = false;
}

void StylesFetcher::setProxy(RemoteStylesProxy *proxy)
{
    // Setting the same proxy again must stop here, as the next step deletes the one held. The
    // fetcher owns its proxy; with a null one, styles are fetched by using their ids as addresses.
    if (proxy == m_proxy)
        return;
    delete m_proxy;
    m_proxy = proxy;
    if (!proxy)
        return;
    proxy->setParent(this);
    connect(proxy, &RemoteStylesProxy::gotFetchCsl, this, &StylesFetcher::saveCslFromService);
    connect(proxy, &RemoteStylesProxy::fetchCslFailed, this, &StylesFetcher::serviceFetchFailed);
    connect(proxy, &RemoteStylesProxy::gotSearch, this, &StylesFetcher::gotSearchCsls);
    connect(proxy, &RemoteStylesProxy::searchCslsFailed, this, &StylesFetcher::searchCslsFailed);
    connect(proxy, &RemoteStylesProxy::checkUpdateFailed, this, &StylesFetcher::updateCheckFailed);
    connect(proxy, &RemoteStylesProxy::gotCheckUpdate, this, &StylesFetcher::gotCheckUpdate);
    connect(
        proxy, &RemoteStylesProxy::searchCslsCanceled, this, &StylesFetcher::searchCslsCanceled);
    connect(
        proxy, &RemoteStylesProxy::serviceUnreachable, this, &StylesFetcher::serviceUnreachable);
}

void StylesFetcher::searchCsls(const QString &text, int start, int maximumNumberOfResults)
{
    if (m_proxy) {
        m_proxy->searchCsls(text.trimmed(), start, maximumNumberOfResults);
        return;
    }
    // An empty search stays silent without a proxy too, just as the proxy sends nothing for it.
    if (text.trimmed().isEmpty())
        return;
    Q_EMIT searchCslsFailed(tr("The style service cannot be reached."));
}

void StylesFetcher::checkServiceReachable()
{
    if (m_proxy)
        m_proxy->checkReachable();
    else
        Q_EMIT serviceUnreachable(tr("The style service cannot be reached."));
}

void StylesFetcher::downloadStyle(
    const QString &styleId, CslStyles::ActionPostDownload actionPostDownload)
{
    init();
    // Three ids start out equal but part later: m_currentStyleId takes the id the file states,
    // m_requestedId stays what the caller asked for and is what an error reports, and m_idToSelect
    // is preferred when selecting.
    m_idToSelect = styleId;
    m_requestedId = styleId;
    m_currentStyleId = styleId;
    m_action = actionPostDownload;
    fetchById(styleId, false);
}

void StylesFetcher::downloadAndAddCsl(const QString &styleId)
{
    init();
    m_requestedId = styleId;
    m_currentStyleId = styleId;
    m_idToSelect.clear();
    // Asked for by a document being formatted: the user's own choice of style stays.
    m_action = CslStyles::NothingAfterDownload;
    fetchById(styleId, false);
}

void StylesFetcher::fetchById(const QString &styleId, bool onlyParentStyle)
{
    // Set for a parent's id as well, so that the fallback in serviceFetchFailed tries the address
    // of the style being fetched now, not that of the dependent one.
    m_sourceUrl = QUrl(styleId);
    if (!m_proxy) {
        m_fromService = false;
        downloadCslFromUrl(m_sourceUrl, onlyParentStyle);
        return;
    }
    m_fromService = true;
    m_sizeExceeded = false;
    m_parentOnly = onlyParentStyle;
    m_proxy->fetchCsl(styleId);
}

void StylesFetcher::saveCslFromService(const QByteArray &csl)
{
    // Without a service fetch of this job under way, the answer belongs to nothing here and is
    // dropped.
    if (!m_fromService)
        return;
    if (csl.size() > s_maximumCslSize) {
        m_fromService = false;
        m_sizeExceeded = true;
        errorDownloading(FileTooLarge);
        return;
    }
    // For a parent the current id stays that of the dependent style, which is the one to be
    // selected and reported at the end.
    if (!m_parentOnly) {
        if (const auto info = CslStyles::parseStyleInfo(csl))
            m_currentStyleId = info->id;
    }
    // The flag is cleared only on success: false can mean that saveCsl has just asked the service
    // for the parent, whose answer would be dropped without it. On a failure errorDownloading has
    // cleared it.
    if (saveCsl(csl)) {
        m_fromService = false;
        processDownloadedStyle(csl);
    }
}

void StylesFetcher::serviceFetchFailed(const QString &error)
{
    if (!m_fromService)
        return;
    // The repository does not have it or cannot be reached: the id may still be an address.
    LOG_STANDARD << "style repository:" << error
                 << "- trying the id as an address:" << m_sourceUrl.toString();
    // Cleared first, because the rest of the job runs over the address, and a parent needed later
    // is then fetched by address too. An id that is no web address ends as WrongScheme.
    m_fromService = false;
    downloadCslFromUrl(m_sourceUrl, m_parentOnly);
}

void StylesFetcher::fetchAndAddCslFromUrl(const QUrl &url)
{
    // A file the user names is read from this computer; only downloads go through the network.
    if (url.isLocalFile()) {
        addCslFromFile(url.toLocalFile());
        return;
    }
    init();
    m_requestedId.clear();
    m_idToSelect.clear();
    m_sourceUrl = url;
    m_action = CslStyles::SelectAfterDownload;
    downloadCslFromUrl(url, false);
}

void StylesFetcher::addCslFromFile(const QString &path)
{
    init();
    m_requestedId.clear();
    m_idToSelect.clear();
    m_action = CslStyles::SelectAfterDownload;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errorDownloading(CannotOpenFile);
        return;
    }
    if (file.size() > s_maximumCslSize) {
        m_sizeExceeded = true;
        errorDownloading(FileTooLarge);
        return;
    }
    // One byte more than the limit is asked for, so that a file that turns out longer than its
    // size said is noticed without being read whole.
    const QByteArray csl = file.read(s_maximumCslSize + 1);
    if (csl.size() > s_maximumCslSize) {
        errorDownloading(FileTooLarge);
        return;
    }
    const auto info = CslStyles::parseStyleInfo(csl);
    m_currentStyleId = info ? info->id : QString();
    if (saveCsl(csl))
        processDownloadedStyle(csl);
}

void StylesFetcher::downloadCslFromUrl(const QUrl &url, bool onlyParentStyle)
{
    m_sizeExceeded = false;
    m_parentOnly = onlyParentStyle;
    const QUrl safe = safeDownloadUrl(url);
    if (!safe.isValid()) {
        LOG_STANDARD << "style address refused:" << url.toString();
        errorDownloading(WrongScheme);
        return;
    }
    if (m_reply)
        m_reply->cancel();
    m_received.clear();
    auto *reply = new NetworkReply(m_network->get(NetworkReply::withManualRedirects(QNetworkRequest(safe))));
    m_reply = reply;
    // The limit counts what arrives: a server may announce no size, or a wrong one. The body
    // of a redirect on the way is not the style.
    connect(reply, &NetworkReply::downloadProgress, this, [this, reply](qint64, qint64 total) {
        QNetworkReply *current = reply->reply();
        const int status = reply->httpStatus();
        if (!current || (status >= 300 && status < 400))
            return;
        // Reading here empties the reply's buffer, so m_received holds all that has come so far.
        // An announced total above the limit cancels at once; an unknown one is -1 and leaves the
        // decision to the count. The flag is set before cancel(), so that downloadFinished reports
        // the size and not a lost connection.
        m_received += current->readAll();
        if (total > s_maximumCslSize || m_received.size() > s_maximumCslSize) {
            m_sizeExceeded = true;
            reply->cancel();
        }
    });
    connect(reply, &NetworkReply::finished, this, [this, reply] { downloadFinished(reply); });
}

void StylesFetcher::downloadFinished(NetworkReply *wrapper)
{
    wrapper->deleteLater();
    // A reply that a newer download has replaced must not touch the newer one's bytes or report an
    // outcome.
    if (wrapper != m_reply)
        return;
    m_reply = nullptr;
    QNetworkReply *reply = wrapper->reply();
    const QNetworkReply::NetworkError error
        = reply ? reply->error() : QNetworkReply::OperationCanceledError;
    if (error == QNetworkReply::NoError && !m_sizeExceeded) {
        // Takes what came after the last progress signal, and the size is tested again because
        // these bytes were not counted there.
        m_received += reply->readAll();
        const QByteArray csl = std::exchange(m_received, {});
        if (csl.size() > s_maximumCslSize) {
            errorDownloading(FileTooLarge);
            return;
        }
        // The file names itself; an address may differ from its id (http for https ...).
        if (!m_parentOnly) {
            if (const auto info = CslStyles::parseStyleInfo(csl))
                m_currentStyleId = info->id;
        }
        if (saveCsl(csl))
            processDownloadedStyle(csl);
        return;
    }
    m_received.clear();
    LOG_STANDARD << "Cannot download CSL file:"
                 << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error)
                 << "Original URL:" << m_sourceUrl.toString();
    if (m_sizeExceeded)
        errorDownloading(FileTooLarge);
    else if (error == QNetworkReply::ProtocolUnknownError)
        errorDownloading(WrongScheme);
    else if (error == QNetworkReply::ContentNotFoundError)
        errorDownloading(PageNotFound);
    else
        errorDownloading(CannotConnect);
}

void StylesFetcher::errorDownloading(DownloadFromUrlError error)
{
    m_fromService = false;
    // A dependent style saved before its parent could not be had goes again: left alone among
    // the styles, it formatted every reference as an error.
    const QStringList saved = std::exchange(m_savedFiles, {});
    for (const QString &path : saved)
        QFile::remove(path);
    if (!saved.isEmpty())
        m_styles->readLocalStyles();
    // The id the caller asked for comes first, since the current one may by now be the id stated
    // in the file. An added file or address has no requested id.
    const QString id = m_requestedId.isEmpty() ? m_currentStyleId : m_requestedId;
    Q_EMIT downloadCslFromUrlError(error, id);
    Q_EMIT fetchCslFailed(downloadFromUrlErrorUserString(error));
}

bool StylesFetcher::saveCsl(const QByteArray &csl)
{
    // A style cut short or otherwise ill-formed names itself all the same, but the processor
    // reads none of it: installed, it formatted every reference as an error.
    if (!isWholeStyle(csl)) {
        LOG_STANDARD << "not a well-formed CSL style:" << m_sourceUrl.toString();
        errorDownloading(NotCslFile);
        return false;
    }
    const auto info = CslStyles::parseStyleInfo(csl);
    // A style that states no id is still written, under the name fileNameForId gives an empty id;
    // processDownloadedStyle then decides whether it can stay.
    const QString id = info ? info->id : QString();
    const QString directory = m_parentOnly && !m_styles->styleAvailableSystemDirectory(id)
        ? Locations::userCitationStylesParents()
        : Locations::userCitationStyles();
    QDir().mkpath(directory);
    const QString path = generateName(directory, fileNameForId(id));
    // Written beside its name and renamed when whole: a program stopped while writing leaves
    // no part of a style among the styles.
    QSaveFile file(path);
    // The tests run in order, so commit() puts the file in place only after a full write. On a
    // failure a dependent style saved earlier in the job is removed too; the list is emptied by
    // that, so errorDownloading finds nothing more to delete.
    if (!file.open(QIODevice::WriteOnly) || file.write(csl) != csl.size() || !file.commit()) {
        LOG_STANDARD << "cannot write style file" << path << file.errorString();
        file.cancelWriting();
        const QStringList saved = std::exchange(m_savedFiles, {});
        for (const QString &written : saved)
            QFile::remove(written);
        m_styles->readLocalStyles();
        errorDownloading(CannotWriteFile);
        return false;
    }
    m_savedFiles.append(path);
    m_styles->readLocalStyles();

    // False is returned here although the file was saved, so that the caller does not finish the
    // job yet. Once the parent is in, its own pass through saveCsl returns true, and
    // processDownloadedStyle runs with the dependent style's id.
    if (info && !info->parentId.isEmpty() && !m_styles->available(info->parentId)) {
        // The action is the dependent style's, done once its parent is in.
        if (m_fromService)
            fetchById(info->parentId, true);
        else
            downloadCslFromUrl(QUrl(info->parentId), true);
        return false;
    }
    return true;
}

void StylesFetcher::processDownloadedStyle(const QByteArray &csl)
{
    Q_UNUSED(csl)
    const QString id = m_currentStyleId;
    // The style in use was fetched again: it is selected already, so the job's action is skipped.
    if (!id.isEmpty() && m_styles->selectedStyleId() == id) {
        Q_EMIT styleInstalled(id);
        return;
    }
    // The id asked for is preferred if the registry knows it; otherwise the id the file states is
    // selected.
    const QString toSelect = m_styles->available(m_idToSelect) ? m_idToSelect : id;
    // A dependent style is installed once its parent is: both must resolve.
    if (!id.isEmpty() && m_styles->resolveAlias(id)) {
        // An automatic update must not change the user's selection, so nothing is selected while
        // m_updatingId is set.
        if (m_action == CslStyles::AddToRecentlyUsedAfterDownload) {
            m_styles->addToRecentlyUsed(id);
        } else if (m_updatingId.isEmpty() && m_action == CslStyles::SelectAfterDownload) {
            (void)m_styles->setSelectedStyleId(toSelect, m_styles->showAccess(), true);
        }
        Q_EMIT styleInstalled(id);
        return;
    }
    // The registry cannot resolve the style, so the files of this job, a parent included, are
    // removed before the error is told.
    const QStringList saved = std::exchange(m_savedFiles, {});
    for (const QString &path : saved)
        QFile::remove(path);
    m_styles->readLocalStyles();
    errorDownloading(NotCslFile);
}

bool StylesFetcher::updateDue(quint64 last, qint64 now)
{
    // Due when no check was ever stored, when the clock gives a negative time or has been set
    // back, or when the interval has passed: after a check at 1000 the next is due from 1000 +
    // UpdateInterval on. The negative time is tested before the cast, and the set-back clock
    // before the unsigned subtraction.
    return last == 0 || now < 0 || quint64(now) < last || quint64(now) - last >= UpdateInterval;
}

void StylesFetcher::updateAllStylesIfNeeded()
{
    if (!m_proxy || m_updateRunning)
        return;
    const quint64 last
        = Settings::global()->value(Settings::General_LastAutomaticStylesUpdate).toULongLong();
    if (!updateDue(last, DateUtils::currentUnixTimestamp()))
        return;
    // The whole method runs again after the reading, with all its tests; the connection serves
    // once, so later reloads do not start a check.
    if (!m_styles->isRead()) {
        // At start-up the styles are still being read.
        connect(m_styles, &CslStyles::stylesReloaded, this, &StylesFetcher::updateAllStylesIfNeeded,
            Qt::SingleShotConnection);
        return;
    }
    // The shipped styles come and go with the installation: thousands of them, more than one
    // request can name.
    QList<CslStyles::StyleInformation> installed;
    const QList<CslStyles::StyleInformation> all = m_styles->allStylesMetaData();
    for (const CslStyles::StyleInformation &style : all) {
        if (style.userStyle)
            installed.append(style);
    }
    // No time is stored in this case, so the next call looks again.
    if (installed.isEmpty())
        return;
    m_updateRunning = true;
    m_pendingUpdates.clear();
    m_failedUpdates.clear();
    m_updatingId.clear();
    m_proxy->checkUpdateCsls(installed);
}

void StylesFetcher::gotCheckUpdate(const QList<RemoteStylesProxy::RemoteCsl> &update)
{
    QStringList ids;
    for (const RemoteStylesProxy::RemoteCsl &csl : update)
        ids.append(csl.id);
    // Marked until their new versions are in: the registry drops the marks when it reads the
    // downloaded files.
    m_styles->setUpdateStyles(ids);
    // An answer outside an automatic run only sets the marks, and one that comes while styles are
    // being fetched does not replace the queue. An empty answer goes on: updatePendingStyles then
    // ends the run as a success.
    if (!m_updateRunning || !m_updatingId.isEmpty() || !m_pendingUpdates.isEmpty())
        return;
    m_pendingUpdates = ids;
    updatePendingStyles();
}

void StylesFetcher::updateCheckFailed(const QString &error)
{
    // Only a run still waiting for its check ends here. No time is stored, so the next check stays
    // due.
    if (m_updateRunning && m_updatingId.isEmpty() && m_pendingUpdates.isEmpty()) {
        LOG_STANDARD << "style update check failed:" << error;
        m_updateRunning = false;
        Q_EMIT updateFinished(false);
    }
    Q_EMIT checkUpdateFailed(error);
}

void StylesFetcher::updatePendingStyles()
{
    m_updatingId.clear();
    // An empty queue ends the run. With "a" and "b" pending, this method runs three times: for
    // "a", for "b" and to finish.
    if (m_pendingUpdates.isEmpty()) {
        m_updateRunning = false;
        const QStringList failed = std::exchange(m_failedUpdates, {});
        if (!failed.isEmpty()) {
            // They stay marked in the style lists, and the next start checks again.
            LOG_STANDARD << "style updates not downloaded:" << failed;
            m_styles->setUpdateStyles(failed);
            Q_EMIT updateFinished(false);
            return;
        }
        // Stored only when no style failed; after a failure the old time stays, and so the check
        // stays due.
        Settings::global()->setValue(Settings::General_LastAutomaticStylesUpdate,
            QVariant::fromValue(uint(DateUtils::currentUnixTimestamp())));
        Q_EMIT updateFinished(true);
        return;
    }
    const QString id = m_pendingUpdates.takeFirst();
    const CslStyles::StyleInformation installed = m_styles->styleInformation(id);
    init();
    // Set before the fetch, because a refused address reports its error from within fetchById, and
    // pendingStyleDone must already know which style it concerns.
    m_updatingId = id;
    m_requestedId = id;
    m_currentStyleId = id;
    m_idToSelect.clear();
    m_action = CslStyles::NothingAfterDownload;
    // A parent kept only for dependent styles stays among the parents.
    fetchById(id, installed.userStyle && !installed.visible);
}

void StylesFetcher::pendingStyleDone(bool installed)
{
    // Jobs the user started emit the same signals and must not advance the queue.
    if (m_updatingId.isEmpty())
        return;
    if (!installed)
        m_failedUpdates.append(m_updatingId);
    // Cleared at once, so that another signal before the queued call does not count the same style
    // twice.
    m_updatingId.clear();
    // After the signal has reached everyone else.
    QMetaObject::invokeMethod(this, &StylesFetcher::updatePendingStyles, Qt::QueuedConnection);
}
