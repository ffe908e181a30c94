#pragma once

#include "FolderTreeModel.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// The file system's folders with tri-state check boxes. The ticks are kept as a map from folder
// path (always ending in '/') to Qt::CheckState: a folder takes the state of the nearest entry at
// or above it, and an entry exists only where it differs from what its folder would inherit.
// Folders below a ticked folder cannot be changed and are drawn greyed.
class DirModelCheckable : public FolderTreeModel
{
    Q_OBJECT
public:
    explicit DirModelCheckable(QObject *parent = nullptr);
    ~DirModelCheckable() override;

    // The index's file path with '/' separators and a trailing '/'.
    QString folderPath(const QModelIndex &index) const;
    // The folder's effective state is checked.
    bool isChecked(const QModelIndex &index) const;
    // Some entry strictly below the folder has this state.
    bool hasChildrenWithCheckState(const QModelIndex &index, Qt::CheckState state) const;
    bool isBold(const QModelIndex &index) const;

    QMap<QString, QVariant> checkedStatuses() const { return m_statuses; }
    // Merges the entries into the map, then drops the redundant ones.
    void setCheckedStatuses(const QMap<QString, QVariant> &statuses);
    void clearCheckedStatuses() { m_statuses.clear(); }
    // Removes every entry equal to what its folder inherits from its parent.
    void removeRedundantStatuses();
    // The effectively checked folders at or below parent, over the rows loaded so far; for no
    // parent, those of every checked entry the model can locate.
    QStringList selectedFolders(const QModelIndex &parent) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    void checkedStatusChanged(const QModelIndex &index, bool isChecked);

private:
    // The effective state of the folder with this folder path.
    bool isCheckedPath(QString path) const;

    QMap<QString, QVariant> m_statuses;
};
