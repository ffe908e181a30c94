/*
 * Sends the file calls and pairs each create, upload or download with the file it was made for.
 * The URL text returned when a request starts is its key in m_pendingFiles or m_pendingDownloads,
 * and the URL that comes with the answer finds the entry again. Linking begins with the hash
 * alone; if the server reports that it lacks the file, the failure handler sends the content with
 * a second create. A download is checked against the file's hash before it is written to the
 * folder.
 */
#include "RemoteFilesProxy.h"

#include "RemoteDocumentXmlParser.h"

#include <openapi/OpenApiFetchFile.h>
#include <organizer/Organizer.h>
#include <shared/Account.h>
#include <shared/DebugLog.h>
#include <shared/DefaultEndpoints.h>
#include <shared/FileTypeDetector.h>
#include <shared/SecureHash.h>
#include <xmlapi/DomUtils.h>

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString CreateMethod = u"create"_s;
const QString UploadMethod = u"upload"_s;
const QString UnlinkMethod = u"unlink"_s;
// Set for a link by hash and for an upload, but not for a create that carries the content;
// processMethodCallFailed reads it back from the URL to tell the two kinds of create apart.
const QString HashItem = u"sha1_hash"_s;

// The result of a call carries its URL percent-encoded, a failure as display text: both give
// the text the call returned.
QString requestKey(const QString &urlString)
{
    return QUrl::fromEncoded(urlString.toUtf8()).toString();
}

// The server names the file; only its suffix is used, cut to letters and digits so that it can
// neither leave the folder nor smuggle in another name.
QString safeSuffix(const QString &serverFileName)
{
    QString name = serverFileName;
    // Backslashes count as separators too, so "a\b.pdf" is cut to "b.pdf" before the suffix is
    // taken.
    name.replace(u'\\', u'/');
    const QString suffix = QFileInfo(name.section(u'/', -1)).suffix();
    QString safe;
    for (const QChar c : suffix) {
        // isLetterOrNumber also accepts letters beyond ASCII, hence the second test. A suffix
        // "p-d_f" becomes "pdf"; one with no usable character becomes empty, and the caller then
        // goes by the content.
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            safe += c;
    }
    return safe;
}

// The service may name a file by a path on itself rather than by a full address.
QUrl onTheService(const QUrl &uri, const Account &account)
{
    // An empty address would resolve to the root of the service. Returned as it is, it has no
    // scheme and get refuses it.
    if (uri.isEmpty() || !uri.isRelative())
        return uri;
    QUrl service = QUrl::fromEncoded(account.serverUrl().toUtf8());
    service.setScheme(account.scheme());
    // With the root as base path, "files/1" and "/files/1" both resolve to the path "/files/1",
    // whatever path the account's server URL has.
    service.setPath(u"/"_s);
    service.setQuery(QString());
    service.setFragment(QString());
    return service.resolved(uri);
}

} // namespace

RemoteFilesProxy::RemoteFilesProxy(const Account &account, OAuth2Session *session, QObject *parent)
    : RemoteObjectsProxy(u"files"_s, account, parent)
    , m_session(session)
{
    // These serve the downloads started with downloadUrl; get connects each OpenApiFetchFile to
    // the same two slots, so both routes end in one place.
    connect(this, &RemoteObjectsProxy::downloadUrlResult, this,
        &RemoteFilesProxy::processDownloadUrlResult);
    connect(this, &RemoteObjectsProxy::downloadUrlFailed, this,
        &RemoteFilesProxy::processDownloadUrlFailed);
    qRegisterMetaType<RemoteFile>("RemoteFile");
}

void RemoteFilesProxy::cancelRequest()
{
    RemoteObjectsProxy::cancelRequest();
}

void RemoteFilesProxy::create(const RemoteFile &file)
{
    // With link true only the hash and the length go out; the content follows from
    // processMethodCallFailed if the server asks for it by answering FILENOTFOUND.
    createAndLinkOrUploadFile(file, true, Create, HttpMethods::HttpDefault);
}

void RemoteFilesProxy::upload(const RemoteFile &file)
{
    // With link false the content goes out at once, together with its hash and length.
    createAndLinkOrUploadFile(file, false, Upload, HttpMethods::HttpDefault);
}

void RemoteFilesProxy::unlink(const RemoteFile &file)
{
    unlink(QList<RemoteFile> { file });
}

void RemoteFilesProxy::unlink(const QList<RemoteFile> &files)
{
    QDomDocument document;
    QDomElement root = document.createElementNS(apiLocation(), u"m:unlinkFiles"_s);
    document.appendChild(root);
    QDomElement documents = document.createElement(u"m:documents"_s);
    root.appendChild(documents);
    // Each file gets a document element of its own, so two files of one document name that
    // document twice. The hash identifies the file, and its address is left out.
    for (const RemoteFile &file : files) {
        RemoteDocument remoteDocument;
        remoteDocument.remoteId = file.documentId;
        QDomElement documentElement
            = RemoteDocumentXmlParser::toDomElement(remoteDocument, document, {});
        QDomElement filesElement = document.createElement(u"m:files"_s);
        documentElement.appendChild(filesElement);
        DomUtils::importAndAppendDomElement(
            document, file.toDomElement(document, true), filesElement);
        documents.appendChild(documentElement);
    }
    // No pending entry is made: the answer itself names the documents and files that were
    // unlinked.
    methodCall(UnlinkMethod, document, QMap<QString, QString>(), QString(), QVariant(),
        HttpMethods::HttpDefault);
}

// Three kinds of request are built here. A create with link sends ids, hash and length; a create
// without link sends ids and content; an upload sends hash, length and content. Local checks that
// fail emit the failure signal from within this call, before anything is sent.
void RemoteFilesProxy::createAndLinkOrUploadFile(
    const RemoteFile &file, bool link, Method method, HttpMethods::HttpMethod httpMethod)
{
    QMap<QString, QString> query;
    QByteArray payload;
    QString fileName;
    if (method == Create) {
        query.insert(u"document_id"_s, QString::number(file.documentId));
        // A file of the personal library has NoGroup here, which is written as
        // 18446744073709551615.
        query.insert(u"group_id"_s, QString::number(file.groupId));
    }
    const QString localPath = file.uri.toLocalFile();

    if (link || method == Upload) {
        query.insert(HashItem, file.hash);
        // QFileInfo gives size 0 for a missing file as well, so a missing and an empty file both
        // end as CLIENTFILENOTFOUND.
        const qint64 size = QFileInfo(localPath).size();
        if (size == 0) {
            emitFailed(ApiError(ApiError::CLIENTFILENOTFOUND, localPath), method);
            return;
        }
        query.insert(u"file_length"_s, QString::number(size));
        // A link by hash has no content, so its body is just this word. For an upload the content
        // replaces it below. The HTTP method passed in is overridden in both cases.
        payload = QByteArrayLiteral("POST");
        httpMethod = HttpMethods::HttpPost;
    }

    if (!link) {
        QFile local(localPath);
        if (!local.open(QIODevice::ReadOnly)) {
            emitFailed(ApiError(ApiError::CLIENTFILENOTFOUND, localPath), method);
            return;
        }
        // The hash is taken from the very bytes that are sent, so a change on disk after this read
        // cannot slip past the comparison. The whole file is held in memory for it.
        payload = local.readAll();
        const QString current = SecureHash(QCryptographicHash::Sha1).hash(payload);
        if (current.compare(file.hash, Qt::CaseInsensitive) != 0) {
            LOG_STANDARD << "Skipping upload - content changed since import" << local.fileName()
                         << "original" << file.hash << "current" << current;
            emitFailed(ApiError(ApiError::CLIENTFILECONTENTCHANGED, local.fileName()), method);
            return;
        }
        fileName = QFileInfo(local.fileName()).fileName();
        // A PDF stored as "paper" is sent as "paper.pdf", while a name that has a suffix keeps it,
        // whatever the content.
        if (QFileInfo(fileName).suffix().isEmpty() && payload.startsWith("%PDF"))
            fileName += u".pdf"_s;
    }

    const QString key = methodCall(method == Upload ? UploadMethod : CreateMethod, payload, query,
        fileName, QVariant(), httpMethod);
    // The key is known only once the call has returned, so the entry relies on the answer arriving
    // later than that. A request with an equal key replaces the earlier entry.
    m_pendingFiles.insert(key, file);
}

void RemoteFilesProxy::processMethodCallResult(
    const QString &urlString, const QDomDocument &reply, const QVariant &)
{
    const QString method = methodNameFromUrlString(urlString);
    const QDomElement root = reply.documentElement();
    if (method == CreateMethod || method == UploadMethod) {
        // The file is known to the server now; its entry is not needed again.
        m_pendingFiles.remove(requestKey(urlString));
        const RemoteFile file = RemoteFile::fromDomElement(root.firstChildElement(u"m:file"_s));
        if (file.hash.isEmpty()) {
            // An answer that names no file does not say that the server holds the one sent.
            LOG_STANDARD << "files" << method << "answered without a file";
            ApiError error(ApiError::CLIENTPARSEFAILED, u"The answer names no file."_s);
            error.setErrorMessage(RemoteMessage(
                tr("Quillery Desktop could not understand the response from Quillery Web.")));
            emitFailed(error, method == CreateMethod ? Create : Upload);
            return;
        }
        // The signal carries the file as the answer describes it, not the one that was sent:
        // fromDomElement reads no ids, so documentId is 0 and groupId is NoGroup.
        if (method == CreateMethod)
            Q_EMIT created(file);
        else
            Q_EMIT uploaded(file);
    } else if (method == UnlinkMethod) {
        QList<RemoteFile> files;
        const QDomElement documents = root.firstChildElement(u"m:documents"_s);
        const QList<QDomElement> documentElements
            = DomUtils::getChildElementsByName(documents, u"m:document"_s);
        for (const QDomElement &documentElement : documentElements) {
            const RemoteDocument remoteDocument
                = RemoteDocumentXmlParser::fromDomElement(documentElement);
            const QList<QDomElement> fileElements = DomUtils::getChildElementsByName(
                documentElement.firstChildElement(u"m:files"_s), u"m:file"_s);
            for (const QDomElement &fileElement : fileElements) {
                RemoteFile file = RemoteFile::fromDomElement(fileElement);
                // The file's element does not carry the document's id; it is taken from the
                // enclosing document element.
                file.documentId = remoteDocument.remoteId;
                files.append(file);
            }
        }
        Q_EMIT unlinked(files);
    }
}

void RemoteFilesProxy::processMethodCallFailed(
    const QString &urlString, const ApiError &error, const QVariant &)
{
    const QString method = methodNameFromUrlString(urlString);
    if (method == CreateMethod) {
        // Taken out before a possible second attempt, which enters the file again under the key of
        // its own request.
        const RemoteFile file = m_pendingFiles.take(urlString);
        // Only a link by hash is answered with the content: a request that already carried it
        // and still finds no file would otherwise repeat for ever.
        const bool carriedContent = !QUrlQuery(QUrl(urlString)).hasQueryItem(HashItem);
        // A create with sha1_hash that fails with FILENOTFOUND is sent again with the content and
        // without that item. If this one fails the same way, carriedContent is true and
        // createFailed ends the exchange.
        if (error.errorType() == ApiError::FILENOTFOUND && !carriedContent)
            createAndLinkOrUploadFile(file, false, Create, error.httpMethod());
        else
            Q_EMIT createFailed(error);
    } else if (method == UploadMethod) {
        m_pendingFiles.remove(urlString);
        // The sender of shared files waits for one of the two signals.
        Q_EMIT uploadFailed(error);
    } else if (method == UnlinkMethod) {
        Q_EMIT unlinkFailed(error);
    }
}

void RemoteFilesProxy::get(const RemoteFile &given, const QDir &destination)
{
    RemoteFile file = given;
    // The resolved address is kept in the pending entry, so a later failure signal names the full
    // address even if the server gave only a path.
    file.uri = onTheService(given.uri, getAccountObject());
    // The address comes from the server: it must not make us read local files or resources.
    const QString scheme = file.uri.scheme().toLower();
    if (scheme != u"https"_s && scheme != u"http"_s) {
        // User name and password are cut from the address, so they reach neither the log nor the
        // error.
        LOG_STANDARD << "Not downloading from" << file.uri.toString(QUrl::RemoveUserInfo);
        emitGetFailed(
            file, ApiError(ApiError::INVALIDURI, file.uri.toString(QUrl::RemoveUserInfo)));
        return;
    }
    QString key;
    // Hosts of the JSON API are asked through a request that uses the session; other addresses go
    // through the base class's plain download.
    if (isOpenApiHost(file.uri.host())) {
        OpenApiFetchFile *fetch = createFetchFile(this);
        connect(fetch, &OpenApiFetchFile::downloadFinished, this,
            &RemoteFilesProxy::processDownloadUrlResult);
        connect(fetch, &OpenApiFetchFile::downloadFailed, this,
            &RemoteFilesProxy::processDownloadUrlFailed);
        // The proxy is the parent, so a fetch that has not finished is deleted with it; a finished
        // one goes earlier.
        connect(fetch, &OpenApiRequest::finished, fetch, &QObject::deleteLater);
        // As the fetch reports it, so that its answer finds this entry.
        key = fetch->fetchPath(file.uri.path(QUrl::FullyEncoded));
    } else {
        key = downloadUrl(file.uri, QVariant(), QuilleryWebQueryFactory::Options());
    }
    m_pendingDownloads.insert(key, qMakePair(file, destination));
}

void RemoteFilesProxy::processDownloadUrlResult(const QString &urlString,
    const QByteArray &downloaded, const QString &fileName, const QVariant &)
{
    const auto found = m_pendingDownloads.constFind(urlString);
    if (found == m_pendingDownloads.cend()) {
        // Two downloads of one address share an entry; the later answer has nothing to fill.
        LOG_STANDARD << "Download without a waiting file:" << urlString;
        return;
    }
    // Copied before the erase, which invalidates found. The entry is gone before any signal is
    // emitted, so a slot that calls get for the same address again gets a fresh entry.
    RemoteFile file = found->first;
    QDir folder = found->second;
    m_pendingDownloads.erase(found);

    const QString received = SecureHash(QCryptographicHash::Sha1).hash(downloaded);
    // Checked before the folder is touched, so a damaged or different file leaves nothing on disk.
    // Hex digits may come in either case, hence the case-insensitive comparison.
    if (received.compare(file.hash, Qt::CaseInsensitive) != 0) {
        LOG_STANDARD << "Downloaded file does not match its hash:" << urlString << "expected"
                     << file.hash << "received" << received;
        ApiError error(ApiError::COMMANDFAILED,
            u"expected %1, received %2 (%3 bytes)"_s.arg(file.hash, received)
                .arg(downloaded.size()));
        error.setErrorMessage(RemoteMessage(tr("The file did not download correctly.")));
        emitGetFailed(file, error);
        return;
    }

    if (!folder.exists())
        folder.mkpath(u"."_s);
    QString suffix = safeSuffix(fileName);
    // Without a usable suffix from the server's name, the type detected from the bytes decides.
    if (suffix.isEmpty()) {
        FileTypeDetector detector;
        suffix = FileTypeDetector::suffixForFileType(detector.detectFileType(downloaded));
    }
    const QString path = m_organizer
        ? m_organizer->saveDownloadedFile(file.document, downloaded, folder, suffix)
        : Organizer::saveDownloadedFileWithFormat(
            file.document, downloaded, folder, suffix, u"%a - %y - %t"_s);
    // An empty path is how both ways of saving report that no copy was stored.
    if (path.isEmpty()) {
        ApiError error(ApiError::COMMANDFAILED, folder.absolutePath());
        error.setErrorMessage(RemoteMessage(tr("The downloaded file could not be saved.")));
        emitGetFailed(file, error);
        return;
    }
    file.uri = QUrl::fromLocalFile(path);
    Q_EMIT got(file);
}

void RemoteFilesProxy::processDownloadUrlFailed(const QString &urlString, const ApiError &error)
{
    LOG_STANDARD << "Downloading failed: " << error.errorMessage().text << urlString;
    const auto found = m_pendingDownloads.constFind(urlString);
    if (found == m_pendingDownloads.cend()) {
        // Unlike a result, a failure without an entry is still reported, but by getFailed alone,
        // as there is no file to name.
        Q_EMIT getFailed(error);
        return;
    }
    const RemoteFile file = found->first;
    m_pendingDownloads.erase(found);
    emitGetFailed(file, error);
}

OpenApiFetchFile *RemoteFilesProxy::createFetchFile(QObject *parent)
{
    return new OpenApiFetchFile(m_session, parent);
}

bool RemoteFilesProxy::isOpenApiHost(const QString &host) const
{
    // Also keeps an address without a host from being compared with the account's servers, whose
    // host may be empty.
    if (host.isEmpty())
        return false;
    const Account account = getAccountObject();
    // The built-in endpoints are compared as bare host names, while the account's settings are
    // URLs and are reduced to their host first. Scheme and port play no part in the match.
    const QString hosts[] = {
        DefaultEndpoints::endpoint(DefaultEndpoints::Live, DefaultEndpoints::OpenApiServer),
        DefaultEndpoints::endpoint(DefaultEndpoints::Live, DefaultEndpoints::OpenApiOldServer),
        DefaultEndpoints::endpoint(DefaultEndpoints::Staging, DefaultEndpoints::OpenApiServer),
        DefaultEndpoints::endpoint(DefaultEndpoints::Staging, DefaultEndpoints::OpenApiOldServer),
        QUrl(account.oapi2ServerUrl()).host(),
        QUrl(account.oapi2OldServerUrl()).host(),
    };
    for (const QString &candidate : hosts) {
        if (!candidate.isEmpty() && candidate.compare(host, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void RemoteFilesProxy::emitGetFailed(const RemoteFile &file, const ApiError &error)
{
    // One failure raises both signals, so a receiver connected to both hears of it twice.
    Q_EMIT fileGetFailed(file, error);
    Q_EMIT getFailed(error);
}

void RemoteFilesProxy::emitFailed(const ApiError &error, Method method)
{
    // Used for failures found on this side, before sending or when reading the answer; they leave
    // by the same signals as the server's own errors.
    if (method == Upload)
        Q_EMIT uploadFailed(error);
    else
        Q_EMIT createFailed(error);
}
