/*
 * Posts a description of the chosen documents to the e-mail page and serves the uploads that page
 * asks for. loadSendEmail() stores the documents, recipient and referrer, and reload() builds the
 * request from them, so the page can have it repeated. Upload requests arrive as file hashes, are
 * matched against the same stored documents and go to the uploader, whose signals come back as
 * calls of script functions registered by the page. Those callbacks belong to one page load and
 * are dropped when the next begins.
 */
#include "WebViewSendEmail.h"

#include <ui/webScripts/JSSendEmail.h>
#include <ui/webScripts/SendEmailDocumentsSerializer.h>
#include <ui/webScripts/SendFilesUploader.h>

#include <data/records/DocumentFile.h>
#include <data/store/ApplicationOAuth2.h>
#include <sync/RemoteDataStore.h>
#include <remote/RemoteFile.h>
#include <remote/RemoteFilesProxy.h>
#include <shared/DebugLog.h>
#include <shared/InternalLinkHandler.h>
#include <shared/SimpleLinkHandler.h>

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

WebViewSendEmail::WebViewSendEmail(const Account &account, QWidget *parent)
    : WebViewDialog(new JSSendEmail, parent) // the view becomes the object's parent
    , m_scriptObject(static_cast<JSSendEmail *>(quilleryScriptObject()))
    , m_account(account)
{
    // The proxy and the uploader are children of the view and are deleted with it.
    auto *proxy = new RemoteFilesProxy(account, ApplicationOAuth2::session(), this);
    m_uploader = new SendFilesUploader(proxy, this);

    connect(m_scriptObject, &JSSendEmail::cancelFileUploadsSignal, m_uploader,
        &SendFilesUploader::cancelFileUploads);
    connect(m_scriptObject, &JSSendEmail::requestFileUploadsSignal, this,
        &WebViewSendEmail::uploadFiles);
    connect(m_scriptObject, &JSDataStore::triggerPostSyncCallback, this,
        &WebViewSendEmail::postSyncCallback);
    connect(m_scriptObject, &JSSendEmail::refetchDocumentsMetadataSignal, this,
        &WebViewSendEmail::reload);

    connect(m_uploader, &SendFilesUploader::uploadFilesProgress, this,
        &WebViewSendEmail::updateProgress);
    connect(m_uploader, &SendFilesUploader::uploadFilesFailed, this,
        &WebViewSendEmail::uploadFilesFailed);
    connect(m_uploader, &SendFilesUploader::uploadFilesCompleted, this,
        &WebViewSendEmail::uploadFilesCompleted);

    // A page's callbacks must not run in whatever page the view shows later, another site's
    // included; nor may the next page hear of the uploads this one asked for, as the dialog is
    // reused.
    connect(
        page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
            // Only the start of a load resets this state. Doing it at the end as well would drop
            // callbacks that the new page registered while loading. A reload() of the same page
            // starts a load too, so the page has to register its callbacks again.
            if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
                m_uploader->cancelFileUploads();
                m_scriptObject->clearCallbacks();
            }
        });

    // The page's requests for a sign-in or for the sign-up form go to the dialog's owner.
    auto *signIn = new SimpleLinkHandler(this);
    // The target is named by a string, which the compiler does not check: renaming the signal
    // showSignIn() means changing it here too.
    signIn->addTarget(u"quillery://login"_s, this, "showSignIn");
    signIn->addTarget(u"quillery://signin"_s, this, "showSignIn");
    addLinkHandler(signIn);
    auto *join = new InternalLinkHandler(this);
    connect(join, &InternalLinkHandler::showJoinQuilleryForm, this,
        &WebViewSendEmail::showJoinQuilleryForm);
    addLinkHandler(join);

    // The dialog's own buttons close it; the offline page offers no cancel of its own.
    setOfflinePage(NoCancelOfflinePage);
}

void WebViewSendEmail::setRemoteDataStore(RemoteDataStore *store)
{
    m_scriptObject->setRemoteDataStore(store);
    m_remoteDataStore = store;
}

void WebViewSendEmail::loadSendEmail(
    const QList<Document::Pointer> &documents, const QString &recipient, const QString &referrer)
{
    // Stored before reload(), which reads them. They also stay behind as the list that later
    // upload requests are checked against.
    m_documents = documents;
    m_recipient = recipient;
    m_referrer = referrer;
    reload();
}

Document::Pointer WebViewSendEmail::documentContainsHash(const QString &hash) const
{
    for (const Document::Pointer &document : m_documents) {
        // The list may hold null entries; they are passed over.
        if (!document)
            continue;
        const QList<DocumentFile> files = document->files();
        for (const DocumentFile &file : files) {
            if (file.hash() == hash)
                return document;
        }
    }
    return {};
}

// Serves both the first load and the page's request for fresh metadata. The documents are
// serialized anew each time, so changes made to them since the last post are included. The
// referrer travels in the options, the rest in the JSON body.
void WebViewSendEmail::reload()
{
    const QVariantMap options { { u"referrer"_s, m_referrer } };
    const QByteArray content
        = SendEmailDocumentsSerializer::toJson(m_documents, m_recipient, m_remoteDataStore.data())
              .toUtf8();
    loadWithAuthenticationPostContent(
        u"/clientcontent/emailDocuments/"_s, m_account, content, options, u"application/json"_s);
}

void WebViewSendEmail::updateProgress(quint64 sent, quint64 total)
{
    const QString callback = m_scriptObject->updateProgressCallback();
    // The callback is a template with two places: "f(%1, %2)" with 512 of 2048 bytes sent becomes
    // "f(512, 2048)". Without a registered callback there is nothing to fill in, and arg() would
    // warn about missing places.
    if (!callback.isEmpty())
        runCallback(callback.arg(QString::number(sent), QString::number(total)));
}

void WebViewSendEmail::uploadFilesFailed()
{
    runCallback(m_scriptObject->uploadFilesFailedCallback());
}

void WebViewSendEmail::uploadFilesCompleted()
{
    runCallback(m_scriptObject->uploadFilesCompletedCallback());
}

void WebViewSendEmail::postSyncCallback(const QString &script)
{
    runCallback(script);
}

void WebViewSendEmail::runCallback(const QString &script)
{
    // An empty script means the page gave no such callback. Checking it here lets the slots above
    // pass on whatever the script object returns.
    if (!script.isEmpty())
        evaluateJavaScript(script);
}

// Builds one entry for each requested hash, in the order of the request and with duplicates kept,
// then hands the whole list to the uploader in a single call.
void WebViewSendEmail::uploadFiles(const QStringList &hashes)
{
    RemoteDataStore *store = m_remoteDataStore.data();
    QList<RemoteFile> files;
    files.reserve(hashes.size());
    for (const QString &hash : hashes) {
        RemoteFile file;
        file.hash = hash;
        // A hash of none of these documents stays without a document and fails the request:
        // the page may send only the files it was given.
        file.document = documentContainsHash(hash);
        if (!file.document) {
            LOG_STANDARD << "not a file of the documents being sent:" << hash;
        } else if (store) {
            // The service's address and ids are known only to the store. Without one, the entry
            // keeps its hash and document, and these three fields stay at their defaults.
            file.uri = store->getUrlFromHash(hash);
            file.documentId = store->remoteIdFromDocument(file.document);
            file.groupId = store->remoteGroupFromGroup(file.document->group()).remoteId;
        }
        // Appended even when no document was found, so that the uploader sees the unknown hash
        // instead of a shorter list that looks complete.
        files.append(file);
    }
    m_uploader->uploadFiles(files);
}
