#include "DirModelCheckable.h"

#include <QApplication>
#include <QBrush>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace {

bool isCheckedValue(const QVariant &value)
{
    return value.toInt() == Qt::Checked;
}

} // namespace

DirModelCheckable::DirModelCheckable(QObject *parent)
    : FolderTreeModel(parent)
{
}

DirModelCheckable::~DirModelCheckable() = default;

QString DirModelCheckable::folderPath(const QModelIndex &index) const
{
    QString path = QDir::fromNativeSeparators(filePath(index));
    if (!path.endsWith(u'/'))
        path.append(u'/');
    return path;
}

bool DirModelCheckable::isChecked(const QModelIndex &index) const
{
    return index.isValid() && !m_statuses.isEmpty() && isCheckedPath(folderPath(index));
}

bool DirModelCheckable::isCheckedPath(QString path) const
{
    // The tree's folders are the path's folders: walking up the one walks up the other.
    for (;;) {
        const auto entry = m_statuses.constFind(path);
        if (entry != m_statuses.constEnd())
            return isCheckedValue(*entry);
        const qsizetype cut = path.lastIndexOf(u'/', path.size() - 2);
        if (path.size() < 2 || cut < 0)
            return false;
        path.truncate(cut + 1);
    }
}

bool DirModelCheckable::hasChildrenWithCheckState(
    const QModelIndex &index, Qt::CheckState state) const
{
    const QString path = folderPath(index);
    // Entries below the folder sort right after its own path.
    for (auto entry = m_statuses.lowerBound(path);
         entry != m_statuses.constEnd() && entry.key().startsWith(path); ++entry) {
        if (entry.key() != path && entry->toInt() == state)
            return true;
    }
    return false;
}

bool DirModelCheckable::isBold(const QModelIndex &index) const
{
    return isChecked(index) || hasChildrenWithCheckState(index, Qt::Checked);
}

void DirModelCheckable::setCheckedStatuses(const QMap<QString, QVariant> &statuses)
{
    // File › Watch Folder stores its folders without the trailing '/' the tree's paths end in:
    // read so, they would show unticked and could never be unticked here.
    for (auto entry = statuses.constBegin(); entry != statuses.constEnd(); ++entry) {
        QString path = QDir::fromNativeSeparators(entry.key());
        if (!path.endsWith(u'/'))
            path.append(u'/');
        m_statuses.insert(path, entry.value());
    }
    removeRedundantStatuses();
}

void DirModelCheckable::removeRedundantStatuses()
{
    const QStringList paths = m_statuses.keys();
    for (const QString &path : paths) {
        // A path the model cannot locate has no parent folder, which counts as unchecked. The
        // folder is looked for on disk rather than in the tree, which this must not change:
        // it runs inside the layout change of a tick.
        const qsizetype cut = path.lastIndexOf(u'/', path.size() - 2);
        const bool parentChecked = cut >= 0 && path.size() > 1 && QFileInfo(path).isDir()
            && isCheckedPath(path.left(cut + 1));
        if (isCheckedValue(m_statuses.value(path)) == parentChecked)
            m_statuses.remove(path);
    }
}

QStringList DirModelCheckable::selectedFolders(const QModelIndex &parent) const
{
    QStringList folders;
    if (!parent.isValid()) {
        for (auto entry = m_statuses.constBegin(); entry != m_statuses.constEnd(); ++entry) {
            if (!isCheckedValue(entry.value()))
                continue;
            const QModelIndex folder = index(entry.key(), 0);
            if (folder.isValid())
                folders += selectedFolders(folder);
        }
        return folders;
    }
    if (!isChecked(parent))
        return folders;
    folders.append(folderPath(parent));
    const int rows = rowCount(parent);
    for (int row = 0; row < rows; ++row)
        folders += selectedFolders(index(row, 0, parent));
    return folders;
}

QVariant DirModelCheckable::data(const QModelIndex &index, int role) const
{
    if (role == Qt::ForegroundRole && isChecked(index.parent()))
        return QApplication::palette().brush(QPalette::Disabled, QPalette::WindowText);
    if (index.column() == 0 && role == Qt::FontRole) {
        // The base model names no family; the application's font then stays as it is.
        QFont font;
        const QString family = FolderTreeModel::data(index, role).toString();
        if (!family.isEmpty())
            font.setFamily(family);
        font.setWeight(isBold(index) ? QFont::Bold : QFont::Normal);
        return font;
    }
    if (index.column() == 0 && role == Qt::CheckStateRole) {
        if (isChecked(index)) {
            return hasChildrenWithCheckState(index, Qt::Unchecked) ? Qt::PartiallyChecked
                                                                   : Qt::Checked;
        }
        return hasChildrenWithCheckState(index, Qt::Checked) ? Qt::PartiallyChecked : Qt::Unchecked;
    }
    return FolderTreeModel::data(index, role);
}

bool DirModelCheckable::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole)
        return FolderTreeModel::setData(index, value, role);
    const QModelIndex parentFolder = index.parent();
    if (parentFolder.isValid() && isChecked(parentFolder)) {
        qWarning().noquote() << "Cannot check"
                             << u"\"%1\""_s.arg(index.data(Qt::DisplayRole).toString())
                             << "because a parent folder is already checked";
        return false;
    }
    if (index.column() != 0)
        return FolderTreeModel::setData(index, value, role);

    int state = value.toInt();
    if (state == Qt::PartiallyChecked)
        state = Qt::Checked;
    const QString path = folderPath(index);
    for (auto entry = m_statuses.lowerBound(path);
         entry != m_statuses.end() && entry.key().startsWith(path);)
        entry = m_statuses.erase(entry);

    Q_EMIT layoutAboutToBeChanged();
    m_statuses.insert(path, state);
    Q_EMIT checkedStatusChanged(index, state != Qt::Unchecked);
    removeRedundantStatuses();
    Q_EMIT layoutChanged();
    return true;
}

Qt::ItemFlags DirModelCheckable::flags(const QModelIndex &index) const
{
    return FolderTreeModel::flags(index) | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate;
}
