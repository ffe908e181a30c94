/*
 * Holds a flat list of files with a check mark each and a running count of the checked ones.
 * setFiles replaces the whole list under a model reset, and setData changes one mark at a time.
 * The count is kept by hand, so any code that changes a mark must adjust it too.
 */
#include "ImportFilesModel.h"

using namespace Qt::StringLiterals;

namespace {

enum Column { NameColumn = 0, SizeColumn = 1, ColumnCount = 2 };

} // namespace

QString ImportFilesModel::Entry::sizeToString(qint64 bytes)
{
    static const char *const units[] = { "B", "KB", "MB", "GB", "TB" };
    constexpr int lastUnit = 4;
    double value = double(bytes);
    int unit = 0;
    while (value >= 1024 && unit < lastUnit) {
        value /= 1024;
        ++unit;
    }
    // Adding 0.5 before the cut to a whole number rounds to the nearest tenth: 1600 bytes is
    // 1.5625 KB, then 16.125, cut to 16, shown as "1.6 KB". A whole value shows no decimal, so
    // 2048 gives "2 KB".
    const float rounded = float(qint64(value * 10 + 0.5)) / 10;
    return u"%1 %2"_s.arg(rounded).arg(QLatin1StringView(units[unit]));
}

ImportFilesModel::ImportFilesModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

ImportFilesModel::~ImportFilesModel() = default;

void ImportFilesModel::setFiles(const QList<QFileInfo> &files)
{
    beginResetModel();
    m_entries.clear();
    m_entries.reserve(files.size());
    for (const QFileInfo &file : files)
        m_entries.append(Entry { true, file, Entry::sizeToString(file.size()) });
    // Set before endResetModel, so that whoever reacts to the reset already reads the new count.
    m_filesToImport = int(m_entries.size());
    endResetModel();
    Q_EMIT countChanged(m_filesToImport);
}

QList<QFileInfo> ImportFilesModel::filesToImport() const
{
    QList<QFileInfo> files;
    files.reserve(m_filesToImport);
    for (const Entry &entry : m_entries) {
        if (entry.toImport)
            files.append(entry.file);
    }
    return files;
}

int ImportFilesModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so a valid parent has none to report.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int ImportFilesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ImportFilesModel::data(const QModelIndex &index, int role) const
{
    // Also rejects an index of another model or beyond the last row, which keeps the at() below in
    // range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries.at(index.row());
    const bool nameColumn = index.column() == NameColumn;
    switch (role) {
    case Qt::DisplayRole:
        return nameColumn ? entry.file.fileName() : entry.sizeText;
    case Qt::CheckStateRole:
        return nameColumn ? QVariant(entry.toImport ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::TextAlignmentRole:
        return nameColumn ? QVariant() : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    case Qt::UserRole:
        // The size goes out as a number because its texts would sort wrongly: "10 KB" comes before
        // "9 B".
        return nameColumn ? QVariant(entry.file.fileName()) : QVariant(entry.file.size());
    default:
        return {};
    }
}

bool ImportFilesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != NameColumn
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    Entry &entry = m_entries[index.row()];
    // Any state other than fully checked counts as unchecked.
    const bool toImport = value.toInt() == Qt::Checked;
    // Without this test, checking a row twice would count it twice.
    if (entry.toImport != toImport) {
        entry.toImport = toImport;
        m_filesToImport += toImport ? 1 : -1;
        Q_EMIT dataChanged(index, index, { Qt::CheckStateRole });
    }
    // Sent even when the mark did not change.
    Q_EMIT countChanged(m_filesToImport);
    return true;
}

QVariant ImportFilesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return section == NameColumn ? u"Name"_s : u"Size"_s;
    if (role == Qt::TextAlignmentRole)
        return int(section == NameColumn ? Qt::AlignLeft : Qt::AlignRight);
    return {};
}

Qt::ItemFlags ImportFilesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == NameColumn)
        return Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled;
}
