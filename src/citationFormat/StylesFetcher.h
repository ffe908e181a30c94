#pragma once

#include "CslStyles.h"
#include "RemoteStylesProxy.h"

#include <QObject>
#include <QString>

// Finds and installs further citation styles. This build has no style service to ask, so every
// search and download fails at once with a message the dialogs show.
class StylesFetcher final : public QObject
{
    Q_OBJECT
public:
    // The registry is not owned.
    explicit StylesFetcher(CslStyles *styles, QObject *parent = nullptr);
    ~StylesFetcher() override;

    CslStyles *styles() const { return m_styles; }

public Q_SLOTS:
    void searchCsls(const QString &text, int start, int maximumNumberOfResults);
    void downloadStyle(const QString &styleId, CslStyles::ActionPostDownload actionPostDownload);

Q_SIGNALS:
    void styleInstalled(const QString &styleId);
    void gotSearchCsls(const RemoteStylesProxy::SearchResults &results);
    void searchCslsFailed(const QString &error);
    void fetchCslFailed(const QString &error);
    void checkUpdateFailed(const QString &error);
    void searchCslsCanceled();

private:
    CslStyles *m_styles;
};
