#pragma once

#include "CslStyles.h"

#include <data/records/ApiError.h>

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

class OAuth2Session;
class OApiRequestStyles;
class OApiStylesFilterResult;
class OApiStylesSearchResult;
class OpenApiFetchFile;

// The style repository of the web service: searches styles by text, page by page, downloads a
// style's CSL file by its id, and tells which installed styles have a newer version there.
// Every outcome arrives through a signal, failures as user texts. GUI thread.
class RemoteStylesProxy : public QObject
{
    Q_OBJECT
public:
    // One style as the service describes it.
    struct RemoteCsl
    {
        QString id;
        QString title;
        QString authors;
        QString description;
        QDateTime updated;
        bool flag = false;
    };
    struct SearchResults
    {
        // Index of this page's first hit among all hits of the query.
        int offset = 0;
        // Number of all hits of the query.
        int total = 0;
        QString query;
        QList<RemoteCsl> csls;
    };

    // The session is not owned.
    explicit RemoteStylesProxy(OAuth2Session *session, QObject *parent = nullptr);
    ~RemoteStylesProxy() override;

    // A server time stamp read as ISO 8601; null when it is none.
    static QDateTime updatedStringToDateTime(const QString &updated);

public Q_SLOTS:
    // Asks which of the installed styles (their ids and local update times) changed on the
    // server; answers with gotCheckUpdate, or checkUpdateFailed.
    virtual void checkUpdateCsls(const QList<CslStyles::StyleInformation> &styles);
    // Downloads the CSL file of one style; each call runs on its own.
    virtual void fetchCsl(const QString &cslId);
    // A running search is cancelled first (searchCslsCanceled); an empty query sends nothing.
    virtual void searchCsls(const QString &query, int start, int maximumNumberOfResults);
    // Whether the service can be reached at all, by a search for one hit whose answer is not
    // used; says serviceUnreachable() with the network's advice only when no connection could
    // be made. It runs beside the searches and cancels none.
    virtual void checkReachable();

Q_SIGNALS:
    void gotFetchCsl(const QByteArray &csl);
    void gotCheckUpdate(const QList<RemoteStylesProxy::RemoteCsl> &stylesMetaData);
    void gotSearch(const RemoteStylesProxy::SearchResults &searchResults);
    void fetchCslFailed(const QString &error);
    void checkUpdateFailed(const QString &error);
    void searchCslsFailed(const QString &error);
    void searchCslsCanceled();
    void serviceUnreachable(const QString &error);

protected:
    // The call objects; the loopback tests send them elsewhere.
    virtual OApiRequestStyles *createStylesRequest(QObject *parent);
    virtual OpenApiFetchFile *createFetchFile(QObject *parent);

private Q_SLOTS:
    void downloadStyleFinished(const QString &url, const QByteArray &content);
    void downloadStyleFailed(const QString &url, const ApiError &apiError);
    void checkUpdateCslsFinished(const OApiStylesFilterResult &stylesFilterResult);
    void gotSearchResult(const OApiStylesSearchResult &stylesSearchResult);
    void searchFailed(const ApiError &error);
    // A download in the XML API's form, for whoever routes one here.
    void processDownloadUrlResult(const QString &urlString, const QByteArray &downloaded,
        const QString &fileName, const QVariant &userData);
    void processDownloadUrlFailed(
        const QString &urlString, const ApiError &errorInfo, const QVariant &userData);

private:
    OApiRequestStyles *searchRequest();

    // Made at the first search, not parented; deleted with the proxy.
    OApiRequestStyles *m_searchRequest = nullptr;
    QHash<QString, QDateTime> m_localUpdatedById;
    OAuth2Session *m_session = nullptr;
};

Q_DECLARE_METATYPE(RemoteStylesProxy::RemoteCsl)
Q_DECLARE_METATYPE(RemoteStylesProxy::SearchResults)
