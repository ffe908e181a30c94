#pragma once

#include "CslStyles.h"
#include "RemoteStylesProxy.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>

// The styles a search of the style service found, one row per hit of the current query,
// filled page by page as the pages arrive; hits that are installed already are marked. A
// record written back with an install request becomes a download request. GUI thread only.
class MoreCslStyles final : public QAbstractListModel
{
    Q_OBJECT
public:
    // The registry tells which hits are installed; it is not owned.
    explicit MoreCslStyles(CslStyles *styles, QObject *parent = nullptr);

    // Rows kept for one query at most, whatever total the service claims; its repository
    // holds a few ten thousand styles.
    static constexpr int MaximumRows = 100'000;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Asks for the download of a record carrying an update or install request; the row
    // itself is not changed.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Stores one page of hits. A page of another query replaces every row; rows already
    // filled keep their hit.
    void setStylesInformation(const RemoteStylesProxy::SearchResults &results);
    void markStylesAsFound();
    void markStyle(const QString &id, CslStyles::StyleStatus status);
    QString query() const { return m_query; }

public Q_SLOTS:
    // The installed styles changed: every installed hit is marked again.
    void citationStylesStatusChanged();
    // The style was uninstalled: its hits are offered for download again.
    void styleDeleted(const QString &id);

Q_SIGNALS:
    void downloadFileId(const QString &styleId, CslStyles::ActionPostDownload actionPostDownload);

private:
    QPointer<CslStyles> m_styles;
    QList<CslStyles::StyleInformation> m_rows;
    QString m_query;
    bool m_fresh = true;
};
