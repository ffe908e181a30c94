/*
 * Runs the update from the question to the server up to the launch of the updater. Each request
 * goes through sendGet() and comes back in getFinished(), where m_state decides what the answer
 * means: a changelog, the script or its signature, or a file. A download fetches the script, then
 * its signature, and only then creates the folder and requests the files. Failure and cancellation
 * both end in Stopped and remove the folder. The static functions at the end work without a
 * downloader: they check the finished folder again from disk and start the updater on it.
 */
#include "UpdateDownloader.h"

#include "DownloadFileInfo.h"

#include <network/NetworkAccess.h>
#include <network/NetworkReply.h>
#include <network/QuilleryWebQueryFactory.h>
#include <shared/DebugLog.h>
#include <shared/FileDebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Platform.h>
#include <shared/SecureHash.h>
#include <shared/SettingStore.h>
#include <shared/Settings.h>
#include <shared/UpdateScript.h>
#include <shared/UpdaterDependents.h>
#include <shared/widgets/MessageDialog.h>

#include <algorithm>

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QProcess>
#include <QSaveFile>

#include <optional>
#include <utility>

#include <sodium.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Serves as the last part of the script's URL and as its name on disk. The signature's name must
// stay this name plus ".sig", because scriptReceived() and verifyDownloadedUpdate() build it that
// way.
const QString scriptFileName = u"file_list.xml"_s;
const QString signatureFileName = u"file_list.xml.sig"_s;
const QString releaseKeySetting = u"General/updateReleaseKey"_s;
// Tells the updater that the program started it; the updater holds the same text.
const QString updaterStartCode = u"6f3c1a52-8e4b-4d7a-9b0e-2c5d7f1e8a34"_s;
// Shared by the whole process; startUpdater() sets it and nothing sets it back.
bool updaterStarted = false;

// "+" percent-encoded: the server reads a bare one as a blank, and e-mail addresses hold some.
void appendUpdateQueryItem(QUrl *url, const QString &name, const QString &value)
{
    // Taken in encoded form, so items added earlier are not decoded and encoded anew. A value
    // "a+b" is appended as "a%2Bb".
    QByteArray query = url->query(QUrl::FullyEncoded).toLatin1();
    if (!query.isEmpty())
        query.append('&');
    query.append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    url->setQuery(QString::fromLatin1(query), QUrl::StrictMode);
}

// The last part of the update URL's path: system and architecture, such as "linux-x86_64", or the
// system followed by "-distribution" for a distribution's build.
QString platformName()
{
    if (Platform::isUnixDistroBuild())
        return Platform::operatingSystemString() + u"-distribution"_s;
    return Platform::operatingSystemString() + u'-' + Platform::architectureString();
}

bool isHttps(const QUrl &url)
{
    // QUrl stores the scheme in lower case, so "HTTPS" passes this comparison too.
    return url.isValid() && url.scheme() == u"https"_s && !url.host().isEmpty();
}

QString sha1Of(const QByteArray &bytes)
{
    return SecureHash(QCryptographicHash::Sha1).hash(bytes);
}

QString sha256Of(const QByteArray &bytes)
{
    return SecureHash(QCryptographicHash::Sha256).hash(bytes);
}

bool readWholeFile(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return true;
}

bool writeWholeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and renames it on commit(). An error in write() makes
    // commit() return false, which is why the result of write() is not looked at.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

// A folder of this user, not a link, that nobody else may read, write or enter.
bool isPrivateDirectory(const QString &path)
{
    const QFileInfo info(path);
    // exists() and isDir() follow links, so a link to a folder would pass them; it needs its own
    // test.
    if (!info.exists() || info.isSymLink() || !info.isDir() || info.ownerId() != ::getuid())
        return false;
    // A single one of these bits is enough to refuse the folder: mode 0700 passes, 0750 does not.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return (info.permissions() & others) == 0;
}

} // namespace

UpdateDownloader::UpdateDownloader(const QString &server, const QString &version, bool https,
    const QDir &downloadDirectory, DebugLog *log, const Account &account, QObject *parent)
    : QObject(parent)
    , m_network(NetworkAccess::sharedNetworkAccess())
    , m_downloadDirectory(downloadDirectory)
    , m_log(log)
    , m_account(account)
{
    // The base of the update's own URLs; later steps append a file name to its path. Version 1.2
    // might give the path "/autoupdates/from-1.2/linux-x86_64".
    m_updateUrl = QUrl((https ? u"https"_s : u"http"_s) + u"://"_s + server
        + u"/autoupdates/from-"_s + version + u'/' + platformName());
    LOG_VERBOSE << "Automatic updates URL:" << m_updateUrl.toString();
}

// Leaves the download folder in place, since a completed update must outlast its downloader until
// the updater has used it.
UpdateDownloader::~UpdateDownloader()
{
    for (const QPointer<NetworkReply> &reply : std::as_const(m_openReplies)) {
        if (!reply)
            continue;
        // Disconnected before the cancel: a reply that finishes while being canceled would
        // otherwise call getFinished() on an object being destroyed.
        reply->disconnect(this);
        reply->cancel();
        reply->deleteLater();
    }
}

UpdateDownloader::UpdateChannel UpdateDownloader::channelFromSettings(Settings *settings)
{
    // A missing or unknown value counts as stable; only the exact text "preview" selects the other
    // channel.
    return settings->value(Settings::General_UpdateChannel).toString() == u"preview"_s
        ? PreviewChannel
        : StableChannel;
}

void UpdateDownloader::saveChannelToSettings(Settings *settings, UpdateChannel channel)
{
    // Stable is stored as the absence of the setting, which channelFromSettings() reads back as
    // stable.
    if (channel == PreviewChannel)
        settings->setValue(Settings::General_UpdateChannel, u"preview"_s, Settings::Persistent);
    else
        settings->remove(Settings::General_UpdateChannel);
}

QByteArray UpdateDownloader::releaseKeyFromSettings(Settings *settings)
{
    // By default fromBase64() skips characters it does not know instead of failing, so the length
    // test below is what turns a damaged text into an empty key.
    const QByteArray key = QByteArray::fromBase64(
        settings->store()->value(releaseKeySetting, QVariant()).toString().trimmed().toLatin1());
    return isValidReleaseKey(key) ? key : QByteArray();
}

bool UpdateDownloader::isValidReleaseKey(const QByteArray &publicKey)
{
    // Tests the length only; whether the bytes form a usable key shows when a signature is
    // checked.
    return publicKey.size() == crypto_sign_PUBLICKEYBYTES;
}

bool UpdateDownloader::verifySignature(
    const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey)
{
    // sodium_init() returns 1 when it has run before, so only a negative result is a failure. The
    // key's length is tested here because the verify call reads a fixed number of bytes from the
    // pointer.
    if (sodium_init() < 0 || !isValidReleaseKey(publicKey))
        return false;
    // The length tells the two forms apart: 64 raw bytes are used as they are, while the same
    // signature in base64 takes 88 characters. Trimming drops a line break at the end of the file;
    // a decoding error gives an empty array, which the next length test refuses.
    QByteArray raw = signature;
    if (raw.size() != crypto_sign_BYTES)
        raw = QByteArray::fromBase64(signature.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (raw.size() != crypto_sign_BYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(raw.constData()),
               reinterpret_cast<const unsigned char *>(data.constData()),
               static_cast<unsigned long long>(data.size()),
               reinterpret_cast<const unsigned char *>(publicKey.constData()))
        == 0;
}

// The order of the checks matters: the folder first, then the signature over the script's bytes,
// and only then is the script parsed and its file list believed. The first check that fails ends
// the run with its text in problem.
bool UpdateDownloader::verifyDownloadedUpdate(const QString &location, const QByteArray &publicKey,
    QString *problem, const QString &scriptName)
{
    // Callers may pass no problem; the result is false either way.
    auto fail = [problem](const QString &text) {
        if (problem)
            *problem = text;
        return false;
    };
    if (!isPrivateDirectory(location))
        return fail(u"the download folder is not a private folder of this user"_s);
    QByteArray script;
    QByteArray signature;
    if (!readWholeFile(location + u'/' + scriptName, &script)
        || !readWholeFile(location + u'/' + scriptName + u".sig"_s, &signature))
        return fail(u"the update script or its signature is missing"_s);
    if (!verifySignature(script, signature, publicKey))
        return fail(u"the update script is not signed by the release key"_s);
    const UpdateScript parsed(location + u'/' + scriptName, false, nullptr);
    if (!parsed.isValid())
        return fail(u"the update script cannot be read"_s);
    // Has to come before the loop, which joins the script's file names to the folder's path.
    if (const std::optional<QString> path = parsed.firstUncontainedPath())
        return fail(u"the update names a path outside its folder: %1"_s.arg(*path));
    const QList<UpdateScript::FileInfo> files = parsed.filesToInstall();
    for (const UpdateScript::FileInfo &file : files) {
        // Links are not downloaded, so there is no content to hash.
        if (file.isLink())
            continue;
        const QString path = location + u'/' + file.name;
        const QFileInfo info(path);
        // isFile() follows links and would accept one that points to a regular file elsewhere.
        if (info.isSymLink() || !info.isFile())
            return fail(u"a file of the update is missing: %1"_s.arg(file.name));
        if (SecureHash(QCryptographicHash::Sha1).fileHash(path) != file.hash
            || SecureHash(QCryptographicHash::Sha256).fileHash(path) != file.sha256)
            return fail(u"a file of the update was changed: %1"_s.arg(file.name));
    }
    return true;
}

QUrl UpdateDownloader::downloadPageUrl()
{
    return QUrl(u"https://www.quillery.org/download-quillery-desktop"_s);
}

void UpdateDownloader::addStandardUpdaterRequestParameters(QUrl *url) const
{
    // The account's address never travels in the clear.
    if (!m_account.email().isEmpty() && isHttps(*url))
        appendUpdateQueryItem(url, u"account"_s, m_account.email());
}

void addChannelQueryItem(QUrl *url, UpdateDownloader::UpdateChannel channel)
{
    // The stable channel adds nothing to the URL; the server sees it as a request without a
    // channel.
    if (channel == UpdateDownloader::PreviewChannel)
        appendUpdateQueryItem(url, u"channel"_s, u"preview"_s);
}

// Common to the check and the download. The caller may keep the pointer to recognize the reply but
// must not delete it: getFinished() does that, or the destructor if the reply is still open.
NetworkReply *UpdateDownloader::sendGet(const QUrl &url)
{
    QNetworkRequest request(url);
    QuilleryWebQueryFactory::addUserAgentHeader(&request);
    auto *reply = new NetworkReply(m_network->get(NetworkReply::withManualRedirects(request)));
    // A server that stops sending would otherwise leave the check or the download running
    // for good. The reply's own timer, not the request's: the request's ends as "Operation
    // canceled", which tells the user they stopped it.
    reply->setTransferTimeout(m_transferTimeout);
    // What an update brings runs with the user's rights: its server must prove who it is.
    reply->setSslErrorsIgnorable(false);
    m_openReplies.append(reply);
    // With this as the context object, the lambda is no longer called once the downloader is gone.
    connect(reply, &NetworkReply::finished, this, [this, reply] { getFinished(reply); });
    return reply;
}

// Leaves m_state alone and relies on its initial value, CheckingChangelog. It therefore belongs
// before downloadUpdate(), after which an answer would no longer be taken for a changelog.
void UpdateDownloader::checkForUpdate(UpdateCheckMode mode, UpdateChannel channel)
{
    QUrl url = m_updateUrl;
    url.setPath(url.path() + u"/changelog.html"_s);
    QuilleryWebQueryFactory::addStandardRequestParameters(&url);
    addStandardUpdaterRequestParameters(&url);
    if (mode == ExplicitCheck)
        appendUpdateQueryItem(&url, u"explicitCheck"_s, u"1"_s);
    addChannelQueryItem(&url, channel);
    sendGet(url);
}

void UpdateDownloader::downloadUpdate(UpdateChannel channel)
{
    // A second attempt starts from nothing: no file, count or signature of the first one counts.
    qDeleteAll(m_downloads);
    m_downloads.clear();
    m_expectedSha256.clear();
    m_completedCount = 0;
    m_signatureReply = nullptr;
    // Set before any request goes out, because getFinished() judges the answer by the state at the
    // time it arrives.
    m_state = FetchingScript;
    // Tested before anything is sent; an update that could not be verified is not even requested.
    if (!hasReleaseKey()) {
        LOG_TO(m_log, DebugLog::Standard) << "No release key to check an update with";
        failUpdate(tr("This version of Quillery Desktop cannot install updates itself."));
        return;
    }
    m_scriptUrl = m_updateUrl;
    m_scriptUrl.setPath(m_scriptUrl.path() + u'/' + scriptFileName);
    addChannelQueryItem(&m_scriptUrl, channel);
    // The scheme is the one chosen in the constructor. A downloader made with https false can
    // still check for an update, but its download ends here.
    if (!isHttps(m_scriptUrl)) {
        LOG_TO(m_log, DebugLog::Standard) << "Refusing an update over" << m_scriptUrl.scheme();
        failUpdate(tr("Updates are downloaded over secure connections only."));
        return;
    }
    LOG_TO(m_log, DebugLog::Standard) << "Download file update list from" << m_scriptUrl.toString();
    m_script.clear();
    sendGet(m_scriptUrl);
}

void UpdateDownloader::getFinished(NetworkReply *reply)
{
    // Taken off both lists before signals go out, so a slot that cancels the update or deletes the
    // downloader no longer reaches this reply. It is deleted later because it is still emitting
    // finished().
    m_openReplies.removeAll(reply);
    m_repliesInFlight.removeAll(reply);
    reply->deleteLater();
    // Without a network reply the error counts as unknown. The branches that use answer need
    // NoError or a not-found error, so it is not null there.
    QNetworkReply *answer = reply->reply();
    const QNetworkReply::NetworkError error
        = answer ? answer->error() : QNetworkReply::UnknownNetworkError;
    // The URL that was asked for, not the one that answered: after a redirect the two can differ,
    // and m_downloads is keyed by the first.
    const QUrl requested = reply->originalRequest().url();
    // A redirect that named no target ends without an error; its body is not what was asked for.
    const bool unfollowedRedirect
        = error == QNetworkReply::NoError && NetworkReply::isRedirectStatus(reply->httpStatus());
    const QString unfollowedText = u"The server redirected the request without saying where to."_s;

    // Each outcome of the check emits one signal and leaves the state as it is, so a download can
    // follow. A not-found answer has a signal of its own and is not reported as a failed check.
    if (m_state == CheckingChangelog) {
        if (unfollowedRedirect) {
            Q_EMIT changelogCheckFailed(unfollowedText);
        } else if (error == QNetworkReply::NoError) {
            LOG_TO(m_log, DebugLog::Standard) << "Found changelog" << answer->url().toString();
            Q_EMIT changelogFound(answer->url(), answer->readAll());
        } else if (error == QNetworkReply::ContentNotFoundError) {
            Q_EMIT changelogNotFound();
        } else {
            Q_EMIT changelogCheckFailed(reply->errorString());
        }
        return;
    }
    // Canceled by cancelUpdate(), or after a failure; a reply canceled otherwise timed out.
    if (error == QNetworkReply::OperationCanceledError && m_state == Stopped)
        return;
    if (error != QNetworkReply::NoError || unfollowedRedirect) {
        LOG_TO(m_log, DebugLog::Standard)
            << "Auto-update failed.  Error requesting" << requested.toString() << "\nFetching"
            << requested.toString() << "\nHTTP response" << reply->httpStatus();
        failUpdate(tr("Unable to download update\n\nDetails: %1\nRequested File:%2")
                       .arg(unfollowedRedirect ? unfollowedText : reply->errorString(),
                           requested.toString()));
        return;
    }
    // Read once for all states. A body that arrives after the update has stopped falls through to
    // the default case and is dropped.
    const QByteArray body = answer->readAll();
    switch (m_state) {
    case FetchingScript:
        // Two replies arrive in this state, one after the other. While the script is awaited
        // m_signatureReply is null, so the first goes to scriptReceived(); the second is the one
        // that function stored.
        if (reply == m_signatureReply) {
            m_signatureReply = nullptr;
            m_signature = body;
            if (!verifySignature(m_script, body, m_releaseKey)) {
                LOG_TO(m_log, DebugLog::Standard)
                    << "Update script signature does not match the release key";
                failUpdate(tr("The update is not signed by Quillery and was not installed."));
                return;
            }
            // Hands on the same bytes that were just verified.
            downloadFiles(m_script);
        } else {
            scriptReceived(body);
        }
        break;
    case FetchingFiles:
        fileReceived(reply, body);
        break;
    default:
        break;
    }
}

// The script is read only once its signature is checked: it says what runs next.
void UpdateDownloader::scriptReceived(const QByteArray &script)
{
    LOG_TO(m_log, DebugLog::Standard) << "Received update file list" << m_scriptUrl.toString();
    // Kept until the signature arrives, which is checked against exactly these bytes.
    m_script = script;
    // Copying the URL and changing only its path keeps the query, so script and signature come
    // from the same channel: "file_list.xml?channel=preview" leads to
    // "file_list.xml.sig?channel=preview".
    QUrl signatureUrl = m_scriptUrl;
    signatureUrl.setPath(m_scriptUrl.path() + u".sig"_s);
    m_signatureReply = sendGet(signatureUrl);
}

bool UpdateDownloader::createDownloadDirectory()
{
    const QString path = m_downloadDirectory.absolutePath();
    const QFileInfo existing(path);
    // Asked before exists(), which follows links and reports a dangling one as missing.
    // QFile::remove() deletes the link itself, not what it points to.
    if (existing.isSymLink()) {
        if (!QFile::remove(path))
            return false;
    } else if (existing.exists()) {
        // The owner is compared first, so another user's folder is left untouched and the download
        // fails.
        if (existing.ownerId() != ::getuid() || !QDir(path).removeRecursively())
            return false;
    }
    // mkdir fails when the name was taken again meanwhile: the folder is ours from its start.
    if (!QDir().mkpath(existing.absolutePath())
        || !QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    // Set only once mkdir() has succeeded. After an earlier failure in a first attempt,
    // removeDownloadDirectory() then leaves alone a folder that this downloader did not make.
    m_ownsDownloadDirectory = true;
    // Looks at the result instead of relying on the mode passed to mkdir(); a file system that
    // does not keep such permissions makes the download fail here.
    return isPrivateDirectory(path);
}

void UpdateDownloader::removeDownloadDirectory()
{
    if (!m_ownsDownloadDirectory)
        return;
    // Cleared first, so a second call, say a cancel after a failure, does nothing.
    m_ownsDownloadDirectory = false;
    const QString path = m_downloadDirectory.absolutePath();
    // If the path has meanwhile become a link or was opened to others, it is not followed or
    // deleted.
    if (isPrivateDirectory(path))
        QDir(path).removeRecursively();
}

// Runs only with a verified script. It saves script and signature, checks every entry and only
// then requests the first file, so one bad entry stops the update before any file is fetched.
void UpdateDownloader::downloadFiles(const QByteArray &script)
{
    m_state = FetchingFiles;
    const QString directory = m_downloadDirectory.absolutePath();
    LOG_TO(m_log, DebugLog::Standard)
        << "Creating temporary directory for downloaded files in" << directory;
    if (createDownloadDirectory()) {
        LOG_TO(m_log, DebugLog::Standard) << "Created download directory" << directory;
    } else {
        LOG_TO(m_log, DebugLog::Standard) << "Failed to create download directory" << directory;
        failUpdate(tr("Unable to save update script to %1").arg(directory));
        return;
    }
    const QString scriptPath = m_downloadDirectory.absoluteFilePath(scriptFileName);
    // Both are written exactly as received, because verifyDownloadedUpdate() repeats the signature
    // check on these two files before the updater starts.
    if (!writeWholeFile(scriptPath, script)
        || !writeWholeFile(m_downloadDirectory.absoluteFilePath(signatureFileName), m_signature)) {
        LOG_TO(m_log, DebugLog::Standard) << "Failed to save update script to" << scriptPath;
        failUpdate(tr("Unable to save update script to %1").arg(scriptPath));
        return;
    }
    const UpdateScript parsed(scriptPath, false, m_log);
    if (!parsed.isValid()) {
        failUpdate(tr("Unable to parse update instructions"));
        return;
    }
    // Must precede the loop and fileReceived(), which build URLs and local paths from the script's
    // names.
    if (const std::optional<QString> path = parsed.firstUncontainedPath()) {
        LOG_TO(m_log, DebugLog::Standard) << "Update names a path outside its folder:" << *path;
        failUpdate(tr("Unable to parse update instructions"));
        return;
    }

    struct Planned
    {
        QUrl url;
        UpdateScript::FileInfo info;
    };
    QList<Planned> planned;
    const QList<UpdateScript::FileInfo> files = parsed.filesToInstall();
    for (const UpdateScript::FileInfo &file : files) {
        if (file.isLink())
            continue;
        QUrl url;
        // A file without a source lies below the update URL under its own name: "lib/a.so" is
        // appended to the path as "/lib/a.so".
        if (file.source.isEmpty()) {
            url = m_updateUrl;
            url.setPath(m_updateUrl.path() + u'/' + file.name);
        } else {
            url = file.source;
            // A source without a scheme is taken as a path on the update server. One with a scheme
            // may name another host.
            if (url.scheme().isEmpty()) {
                // The update server's own port too: without it the file is asked of another
                // server than the script.
                url.setScheme(m_updateUrl.scheme());
                url.setHost(m_updateUrl.host());
                url.setPort(m_updateUrl.port());
            }
        }
        // Tested for each file, since a source in the script can carry a scheme other than the
        // update URL's.
        if (!isHttps(url)) {
            LOG_TO(m_log, DebugLog::Standard) << "Refusing to download" << file.name << "from"
                                              << url.toString(QUrl::RemoveUserInfo);
            failUpdate(tr("Unable to parse update instructions"));
            return;
        }
        // Capital letters are refused because the hashes are later compared as plain text, where
        // "AB" and "ab" differ.
        if (!SecureHash::isValidSha256(file.sha256) || file.sha256 != file.sha256.toLower()) {
            LOG_TO(m_log, DebugLog::Standard) << "No SHA-256 hash for" << file.name;
            failUpdate(tr("Unable to parse update instructions"));
            return;
        }
        // Each file is told apart by where it comes from.
        if (std::any_of(planned.cbegin(), planned.cend(),
                [&url](const Planned &entry) { return entry.url == url; })) {
            LOG_TO(m_log, DebugLog::Standard)
                << "Two files of the update come from" << url.toString(QUrl::RemoveUserInfo);
            failUpdate(tr("Unable to parse update instructions"));
            return;
        }
        planned.append({ url, file });
    }
    // Without this the update would never end, as completion is only noticed when a file arrives.
    // A script that lists nothing but links ends here too.
    if (planned.isEmpty()) {
        LOG_TO(m_log, DebugLog::Standard) << "Update script lists no file to download";
        failUpdate(tr("The update holds no files to download."));
        return;
    }
    for (const Planned &entry : std::as_const(planned)) {
        LOG_TO(m_log, DebugLog::Standard)
            << "Downloading file" << entry.info.name << "from" << entry.url.toString();
        NetworkReply *reply = sendGet(entry.url);
        // The size from the script lets the progress total include files whose replies have not
        // yet reported a length.
        auto *record = new DownloadFileInfo(entry.info.name, entry.info.hash,
            static_cast<QFile::Permission>(entry.info.permissions),
            static_cast<unsigned int>(entry.info.size), reply, this);
        // Keyed by the requested URL, which fileReceived() looks up again. The test for equal URLs
        // above matters here: a second insert under the same key would replace the first record
        // and make the number of expected files too small.
        m_downloads.insert(entry.url, record);
        m_expectedSha256.insert(entry.url, entry.info.sha256);
        connect(record, &DownloadFileInfo::downloadProgressSignal, this,
            &UpdateDownloader::updateFileDownloadProgress);
        m_repliesInFlight.append(reply);
    }
}

void UpdateDownloader::fileReceived(NetworkReply *reply, const QByteArray &body)
{
    const QUrl url = reply->originalRequest().url();
    DownloadFileInfo *record = m_downloads.value(url);
    LOG_ASSERT(record, return );
    const QString name = record->name();
    const QString path = m_downloadDirectory.absoluteFilePath(name);
    // The second test catches a dangling link, which exists() reports as missing.
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
        LOG_TO(m_log, DebugLog::Standard) << "Removing existing destination file" << name;
        // A failed removal is only logged; whether the file can be saved is decided by the write
        // below.
        if (!QFile::remove(path))
            LOG_TO(m_log, DebugLog::Standard) << "Failed to remove existing file" << name;
    }
    const QString sha1 = sha1Of(body);
    const QString sha256 = sha256Of(body);
    // Both hashes are taken from the body in memory and must match before anything is written, so
    // a file with wrong content never reaches the folder.
    if (sha1 != record->hash() || sha256 != m_expectedSha256.value(url)) {
        LOG_TO(m_log, DebugLog::Standard)
            << "Auto-update failed.  Hash mismatch for file: " << name << "\nExpected SHA-1 Hash"
            << record->hash() << "\nActual SHA-1 Hash" << sha1 << "\nExpected SHA-256 Hash"
            << m_expectedSha256.value(url) << "\nActual SHA-256 Hash" << sha256;
        failUpdate(tr("Downloaded file hash does not match for file %1").arg(name));
        return;
    }
    // A name may contain subfolders: "lib/a.so" needs "lib" first. mkpath() also succeeds when the
    // folder is already there.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !writeWholeFile(path, body)) {
        LOG_TO(m_log, DebugLog::Standard) << "Failed to save downloaded file" << name << "to"
                                          << QFileInfo(path).absoluteFilePath();
        failUpdate(tr("Unable to save downloaded file %1").arg(name));
        return;
    }
    LOG_TO(m_log, DebugLog::Standard) << "Downloaded file" << name;
    ++m_completedCount;
    // With three files, the third one saved makes the count 3 and completes the update. The state
    // changes before the signal, so a slot already sees Completed.
    if (m_completedCount >= m_downloads.size()) {
        m_state = Completed;
        Q_EMIT downloadCompleted(m_downloadDirectory.absolutePath());
    }
}

void UpdateDownloader::failUpdate(const QString &message)
{
    // Set before the signal goes out. File contents that still arrive afterwards meet Stopped in
    // getFinished() and are not saved.
    m_state = Stopped;
    // Nothing half-downloaded stays behind for an updater to find.
    removeDownloadDirectory();
    Q_EMIT downloadFailed(message);
}

void UpdateDownloader::updateFileDownloadProgress()
{
    // Added up anew each time, because a reply may replace a file's total as well as its received
    // bytes. Files of 100 and 300 bytes with 100 and 50 received give 150 of 400.
    m_totalBytes = 0;
    m_downloadedBytes = 0;
    for (const DownloadFileInfo *record : std::as_const(m_downloads)) {
        m_totalBytes += record->totalSize();
        m_downloadedBytes += record->downloadedSize();
    }
    Q_EMIT downloadProgress(m_downloadedBytes, m_totalBytes);
}

void UpdateDownloader::cancelUpdate()
{
    LOG_TO(m_log, DebugLog::Standard) << "Update download canceled";
    // Set before the replies are canceled: getFinished() stays silent about a canceled reply only
    // when the state is already Stopped, and would otherwise report a failed download.
    m_state = Stopped;
    // A copy, since a reply that finishes during the loop is removed from m_repliesInFlight by
    // getFinished().
    const QList<NetworkReply *> replies = m_repliesInFlight;
    for (NetworkReply *reply : replies) {
        if (Platform::operatingSystem() == Platform::Mac && reply->reply())
            reply->reply()->close();
        else
            reply->cancel();
    }
    m_state = Stopped;
    removeDownloadDirectory();
    Q_EMIT downloadCanceled();
}

void UpdateDownloader::showError(
    ErrorType type, const QString &details, const QString &logFilePath, QWidget *parent)
{
    const QString doing = type == DownloadError ? u"downloading"_s : u"installing"_s;
    const QString page = downloadPageUrl().toString();
    // The details are escaped first and their line breaks turned into <br> afterwards; the other
    // way round the tags would be escaped and shown as text.
    QString informative
        = tr("You can download the latest version from <a href=\"%1\">%1</a>.<br><br>Details: %2")
              .arg(page, details.toHtmlEscaped().replace(u'\n', u"<br>"_s));
    // Without a log file the sentence with the link is left out.
    if (!logFilePath.isEmpty()) {
        informative += tr("<br>More details can be found in the <a href=\"%1\">update log</a>.")
                           .arg(QUrl::fromLocalFile(logFilePath).toString());
    }
    MessageDialog::warning(parent, tr("Update Problem"),
        tr("There was a problem %1 the update.").arg(doing), informative, QMessageBox::Ok,
        QMessageBox::NoButton);
}

bool UpdateDownloader::startUpdater(
    const QString &location, QWidget *parent, const QString &logPath)
{
    // One launch per run, whatever became of the first.
    if (std::exchange(updaterStarted, true))
        return false;
    // The updater gets only the last part of the program's path: "/opt/app/program" is passed as
    // "program", with the folder given separately.
    return runUpdaterPlatformSpecific(QCoreApplication::applicationDirPath(), location,
        scriptFileName, QCoreApplication::applicationFilePath().section(u'/', -1), parent, logPath);
}

// Checks, prepares and launches in that order; each failure is logged, shown to the user and
// returned as false, and the updater is not started.
bool UpdateDownloader::runUpdaterPlatformSpecific(const QString &installationDirectory,
    const QString &downloadDirectory, const QString &scriptFileName, const QString &executableName,
    QWidget *parent, const QString &logPath)
{
    FileDebugLog log(logPath);
    // Each argument is one "Name=value" text. The process ID tells the updater which program
    // started it.
    const QStringList arguments { u"AppFileName="_s + executableName,
        u"CurrentDir="_s + installationDirectory, u"TempDir="_s + downloadDirectory,
        u"UpdateScriptFileName="_s + scriptFileName, u"StartCode="_s + updaterStartCode,
        u"PID=%1"_s.arg(QCoreApplication::applicationPid()) };

    // The folder was checked as it was filled; it is checked again now that what it holds is
    // about to run, with the script the updater is told of.
    QString problem;
    // The key is read from the settings, as a static function has no downloader whose key it could
    // use.
    if (!verifyDownloadedUpdate(downloadDirectory, releaseKeyFromSettings(Settings::global()),
            &problem, scriptFileName)) {
        LOG_TO(&log, DebugLog::Standard) << "Refusing to start the updater:" << problem;
        showError(InstallError, tr("The downloaded update failed its check"),
            log.logFilePathWithSuffix(), parent);
        return false;
    }

    UpdateScript script(downloadDirectory + u'/' + scriptFileName, false, &log);
    UpdaterDependents dependents(installationDirectory, downloadDirectory, &script, &log);
    QString updaterDirectory;
    // When the update replaces files the updater itself depends on, it runs from a copy inside the
    // download folder, so that it does not depend on the installed files while they are exchanged.
    if (script.hasDependenciesNeedingUpdate()) {
        LOG_TO(&log, DebugLog::Standard) << "Copying dependencies for updater";
        updaterDirectory = downloadDirectory + u"/up.tmp"_s;
        if (!dependents.cloneDependents(updaterDirectory)) {
            LOG_TO(&log, DebugLog::Standard) << "Failed to copy dependencies for updater";
            showError(InstallError, tr("Unable to copy files needed for update"),
                log.logFilePathWithSuffix(), parent);
            return false;
        }
    } else {
        LOG_TO(&log, DebugLog::Standard) << "Updater has no dependencies to copy";
        // Nothing it needs is going to change, so the updater runs straight from the installation.
        updaterDirectory = installationDirectory;
    }

    const QString program = updaterDirectory + u"/Updater"_s;
    LOG_TO(&log, DebugLog::Standard)
        << "Starting updater" << program << "with args" << arguments.join(u' ') << "from directory"
        << updaterDirectory;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(updaterDirectory);
    process.setProcessEnvironment(dependents.environment());
    // The detached process goes on after this QProcess and the program itself have ended. Success
    // means only that the updater was launched, not that the update was installed.
    if (!process.startDetached()) {
        LOG_TO(&log, DebugLog::Standard) << "Failed to launch first-stage updater";
        showError(
            InstallError, tr("Unable to start the updater"), log.logFilePathWithSuffix(), parent);
        return false;
    }
    return true;
}
