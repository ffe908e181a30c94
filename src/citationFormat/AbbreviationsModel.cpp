/*
 * Presents an abbreviations store as an editable table: one row per publication, the publication's
 * name in column 0 and one column per abbreviation list after it. No cell is cached here; each
 * read turns the row into a publication and the column into a list name, then asks the store.
 * Edits are reported to the event log and then written to the store. Calls that can change the
 * rows or columns are wrapped in a model reset, while a change of cell text alone is announced
 * with dataChanged.
 */
#include "AbbreviationsModel.h"

#include <QMimeData>

AbbreviationsModel::AbbreviationsModel(
    AbbreviationsStore *store, EventLog *eventLog, QObject *parent)
    : QAbstractTableModel(parent)
    , m_store(store)
    , m_eventLog(eventLog)
{
    m_store->loadAllLists();
}

int AbbreviationsModel::rowCount(const QModelIndex &) const
{
    // A negative count from the store becomes an empty table.
    return std::max(0, m_store->publicationCount());
}

int AbbreviationsModel::columnCount(const QModelIndex &) const
{
    return int(m_store->listNames().size()) + 1;
}

QString AbbreviationsModel::listNameFromColumn(int column) const
{
    // Column 0 is no list, so column 2 is the list at position 1; a column past the last list
    // gives an empty name.
    return column < 1 ? QString() : m_store->listNames().value(column - 1);
}

QVariant AbbreviationsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QString publication = m_store->publicationFromPosition(index.row());
    if (index.column() == 0)
        return publication;
    const QString listName = listNameFromColumn(index.column());
    // An editor gets the raw abbreviation, the view the one prepared for display.
    return role == Qt::DisplayRole ? m_store->abbreviation(publication, listName)
                                   : m_store->rawAbbreviation(publication, listName);
}

bool AbbreviationsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || index.column() < 1)
        return false;
    const QString listName = listNameFromColumn(index.column());
    const QString publication = m_store->publicationFromPosition(index.row());
    const QString abbreviation = value.toString();
    // Read before the store is changed, or the event would record the new text as the old one.
    const QString old = m_store->abbreviation(publication, listName);
    AbbreviationsEventUtils::recordAbbreviationChanged(
        m_eventLog, publication, old, abbreviation, listName);
    m_store->setUserEdit(publication, abbreviation, listName);
    Q_EMIT dataChanged(index, index);
    return true;
}

QVariant AbbreviationsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return section == 0 ? tr("Journal Name") : listNameFromColumn(section);
}

QMimeData *AbbreviationsModel::mimeData(const QModelIndexList &indexes) const
{
    auto *mime = new QMimeData;
    if (!indexes.isEmpty())
        mime->setText(data(indexes.first(), Qt::DisplayRole).toString());
    return mime;
}

Qt::ItemFlags AbbreviationsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // An invalid index has column -1, which would pass the column test alone.
    if (index.isValid() && index.column() != 0)
        result |= Qt::ItemIsEditable;
    return result;
}

void AbbreviationsModel::setFilter(AbbreviationsStore::Filter filter)
{
    beginResetModel();
    m_store->setFilter(filter);
    endResetModel();
}

void AbbreviationsModel::setPublicationList(PublicationList *publications)
{
    beginResetModel();
    m_store->setPublicationList(publications);
    endResetModel();
}

bool AbbreviationsModel::createList(const QString &name)
{
    // The reset must be ended even when no list was created, so the result is held until then.
    beginResetModel();
    const bool created = m_store->createNewList(name);
    endResetModel();
    return created;
}

bool AbbreviationsModel::deleteList(const QString &name)
{
    beginResetModel();
    const bool deleted = m_store->deleteList(name);
    endResetModel();
    return deleted;
}

void AbbreviationsModel::setIncludePeriods(bool include)
{
    m_store->setIncludePeriods(include);
    resetAll();
}

void AbbreviationsModel::resetAll()
{
    // Without rows the bottom right index would ask for row -1. With 5 rows and 3 lists the range
    // ends at row 4, column 3.
    if (rowCount() == 0)
        return;
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}
