/*
 * Holds the hits of a style search as list rows, sized at once to the total the service reports,
 * with unfilled records where no page has arrived yet. setStylesInformation fills in a page and
 * then marks installed hits by comparing their ids with the registry's. Writing a record back
 * through setData only emits downloadFileId; the marks of a row change through the status methods.
 */
#include "MoreCslStyles.h"

#include <QSet>

#include <algorithm>

MoreCslStyles::MoreCslStyles(CslStyles *styles, QObject *parent)
    : QAbstractListModel(parent)
    , m_styles(styles)
{
}

int MoreCslStyles::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MoreCslStyles::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const CslStyles::StyleInformation &style = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return style.title;
    case CslStyles::StyleIdRole:
        return style.id;
    case CslStyles::StyleInformationRole:
        return QVariant::fromValue(style);
    default:
        return {};
    }
}

bool MoreCslStyles::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role == CslStyles::StyleInformationRole) {
        const CslStyles::StyleInformation style = value.canConvert<CslStyles::StyleInformation>()
            ? value.value<CslStyles::StyleInformation>()
            : CslStyles::StyleInformation();
        // An update request wins when a record carries both requests, so one write asks for one
        // download at most.
        if (style.updateRequested)
            Q_EMIT downloadFileId(style.id, CslStyles::NothingAfterDownload);
        else if (style.installAndSelect)
            Q_EMIT downloadFileId(style.id, CslStyles::SelectAfterDownload);
    }
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags MoreCslStyles::flags(const QModelIndex &index) const
{
    // Qt's views open an editor only on editable items, and an editor's result comes back through
    // setData.
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

void MoreCslStyles::setStylesInformation(const RemoteStylesProxy::SearchResults &results)
{
    beginResetModel();
    // m_query starts out empty, so m_fresh is what makes the first page count as new even if its
    // query is empty too. Later pages of the same query leave the number of rows as it is.
    if (results.query != m_query || m_fresh) {
        m_rows.clear();
        m_rows.resize(std::clamp(results.total, 0, MaximumRows));
        m_query = results.query;
        m_fresh = false;
    }
    // With a total of 250, a page of 50 hits at offset 100 fills rows 100 to 149. Hits past the
    // last row are dropped.
    qsizetype row = std::max(results.offset, 0);
    for (const RemoteStylesProxy::RemoteCsl &remote : results.csls) {
        if (row >= m_rows.size())
            break;
        CslStyles::StyleInformation &style = m_rows[row++];
        // The row number has already moved on, so the hits after a filled one still land in their
        // own rows.
        if (style.filled)
            continue;
        style.id = remote.id;
        style.title = remote.title;
        style.authors = remote.authors;
        style.summary = remote.description;
        style.updated = remote.updated;
        style.status = CslStyles::NormalStatus;
        style.needsDownload = true;
        style.downloadable = true;
        style.installedListMarker = 0;
        style.visible = true;
        style.filled = true;
    }
    markStylesAsFound();
    endResetModel();
}

void MoreCslStyles::markStylesAsFound()
{
    if (!m_styles)
        return;
    // The ids are gathered in a set first, so that each row costs one lookup instead of a pass
    // over the registry. Marks are only set here; styleDeleted takes them back.
    QSet<QString> installed;
    const int count = m_styles->rowCount();
    installed.reserve(count);
    for (int row = 0; row < count; ++row)
        installed.insert(m_styles->data(m_styles->index(row), CslStyles::StyleIdRole).toString());
    for (CslStyles::StyleInformation &style : m_rows) {
        if (!style.id.isEmpty() && installed.contains(style.id)) {
            style.status = CslStyles::InstalledStatus;
            style.needsDownload = false;
            style.downloadable = false;
        }
    }
}

void MoreCslStyles::markStyle(const QString &id, CslStyles::StyleStatus status)
{
    for (CslStyles::StyleInformation &style : m_rows) {
        if (style.id != id)
            continue;
        style.status = status;
        // Only the normal status leaves a hit open for download; any other status turns both flags
        // off.
        style.needsDownload = status == CslStyles::NormalStatus;
        style.downloadable = style.needsDownload;
    }
}

void MoreCslStyles::citationStylesStatusChanged()
{
    markStylesAsFound();
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
}

void MoreCslStyles::styleDeleted(const QString &id)
{
    for (CslStyles::StyleInformation &style : m_rows) {
        if (style.id != id)
            continue;
        style.status = CslStyles::NormalStatus;
        style.needsDownload = true;
        style.downloadable = true;
    }
}
