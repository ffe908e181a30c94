#pragma once

#include <data/records/Document.h>
#include <data/store/DataStore.h>

#include <quillery/Uuid.h>

#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMetaObject>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

class DataStore;
class DeletedFilter;
class DocumentCopyMovePolicy;
class Filter;
class FilterCollection;
class Folder;
class Group;
class NoOpFilter;
class QMimeData;
class QSignalMapper;
class ServicesFilter;
class SpacerEntry;
class UpdateTimer;

// The one-column tree of the library's left pane: the services heading, the groups with their
// fixed entries and folders, the "Groups" collection of shared groups and the Trash. It owns
// the headings it makes, not the groups. Count changes are coalesced; drops of documents and
// folders land on entries. GUI thread only.
class FiltersModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Roles {
        FilterRole = Qt::UserRole,
        CountRole = Qt::UserRole + 1,
        UnreadCountRole = Qt::UserRole + 2,
        CollapsibleRole = Qt::UserRole + 3,
        ModelRole = Qt::UserRole + 4,
        HighlightRole = Qt::UserRole + 5,
    };

    // Neither the store nor the policy is owned.
    FiltersModel(DataStore *store, DocumentCopyMovePolicy *policy, QObject *parent);
    ~FiltersModel() override;

    QModelIndex index(
        int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    // Null unless a folder is among the indexes; the caller (a drag) owns the result.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
        const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;

    // Works on this model's indexes and on those of any proxy over it; null for an invalid one.
    static Filter *filter(const QModelIndex &index);
    // Invalid unless the entry or one of its ancestors is a top-level row.
    QModelIndex index(const Filter *filter) const;
    // A path as Filter::path() gives it; parts that match nothing are skipped. The first
    // top-level row when nothing matches.
    QModelIndex indexFromPath(const QString &path) const;

    QList<Filter *> topLevelFilters() const { return m_topLevelFilters; }
    NoOpFilter *allDocumentsFilter() const;
    DeletedFilter *deletedFilter() const { return m_deletedFilter; }
    ServicesFilter *servicesFilter() { return m_servicesFilter; }
    DataStore *dataStore() const { return m_dataStore; }
    // Null when no folder below the top-level entries has this UUID.
    Folder *findFolder(const Quillery::Uuid &uuid) const;
    // The "Groups" collection for a shared group, null for any other group.
    FilterCollection *filterCollectionForGroup(Group *group) const;
    bool isFilterInModel(Filter *filter) const;
    Qt::DropAction dropAction(Filter *target, const QMimeData *data) const;

    // Files the documents on the entry as a drop of them does (Add to Folder, a paste): the
    // copy and move rules, the question of the receivers of aboutToAddDocuments.
    bool fileDocuments(const QList<Document::Pointer> &documents, Filter *target);
    QList<Document::Pointer> pendingDocuments() const { return m_pendingDocuments; }
    // Called by a receiver of aboutToAddDocuments to refuse the drop in progress.
    void dontAcceptPendingDocuments() { m_acceptPendingDocuments = false; }

    void setSelectedDocument(Document::Pointer document);

    static QIcon invisibleIcon();
    // Made once per path, on the GUI thread.
    static QIcon iconFromPath(const QString &path);
    // The icon an entry's decoration names: made from its resource path, or the icon itself;
    // a null icon for none.
    static QIcon iconOf(const QVariant &decoration);

Q_SIGNALS:
    // Delivered directly: receivers may call pendingDocuments() and dontAcceptPendingDocuments().
    void aboutToAddDocuments(Filter *filter);
    void afterDocumentsAdded(
        QHash<Document::Pointer, Document::Pointer> sourceToDestMap, Filter *filter);
    void filterVisibilityChanged();
    void newFilterRequested(Filter *parent, QString text);
    void extraDataChanged(QModelIndex index, int role);
    void attachmentCopyRequested(QHash<Document::Pointer, Document::Pointer> files);
    void filterDropped(Filter *filter);

public Q_SLOTS:
    void reset();

private Q_SLOTS:
    void filterCountChanged(QObject *filter);
    void aboutToAddFilter(Filter *parent, Filter *child);
    void filterAdded(Filter *child);
    void aboutToRemoveFilter(Filter *parent, Filter *child);
    void filterRemoved(Filter *child);
    void groupsAdded(QList<Group *> groups);
    void groupsRemoved(QList<Group *> groups);
    void filterDataChanged(Filter *filter);
    void emitCountDataChanged();
    void groupSortingChanged(Group *group);

private:
    enum class PendingChange { None, Insert, Remove };

    void rebuildTopLevelList();
    void connectFilter(Filter *filter, bool connect);
    void closeOpenChanges();
    void groupDestroyed(QObject *group);
    QModelIndexList highlightFilters(const QModelIndex &parent = QModelIndex()) const;
    bool showHighlight(Filter *filter) const;
    Folder *dropSourceFolder(Filter *target, const QMimeData *data) const;
    bool dropDocuments(const QMimeData *data, Filter *target);
    bool dropFolder(const QMimeData *data, Filter *target);
    QVariant styledData(Filter *filter, int role) const;

    QList<Filter *> m_topLevelFilters;
    QList<Group *> m_groups;
    // Guarded: the store may go before the model when both are children of one window.
    QPointer<DataStore> m_dataStore;
    FilterCollection *m_groupsCollection = nullptr;
    SpacerEntry *m_spacer = nullptr;
    QList<Document::Pointer> m_pendingDocuments;
    bool m_macStyling = false;
    bool m_acceptPendingDocuments = false;
    DocumentCopyMovePolicy *m_copyMovePolicy;
    DeletedFilter *m_deletedFilter = nullptr;
    ServicesFilter *m_servicesFilter = nullptr;
    QSignalMapper *m_countMapper = nullptr;
    UpdateTimer *m_countUpdateTimer = nullptr;
    // By entry, so that a burst looks each entry up once; the keys are never dereferenced.
    QHash<const QObject *, QPersistentModelIndex> m_countChangedIndexes;
    Document::Pointer m_selectedDocument;
    // The connections made for each entry, so that they can be undone one entry at a time.
    QHash<const QObject *, QList<QMetaObject::Connection>> m_filterConnections;
    QSet<const Group *> m_sortingConnectedGroups;
    // Row changes announced by an entry and not yet finished, innermost last.
    QList<PendingChange> m_pendingChanges;
    bool m_windowsStyling = false;

    static QString m_folderMimeFormat;
};
