/*
 * Keeps a list of documents, each unchosen, chosen or imported, and offers it to views as check
 * boxes. setDocuments fills it, clicks and the bulk calls move rows between unchosen and chosen,
 * documentsToImport reads the chosen ones out, and markAsImported then locks them until the next
 * setDocuments. An entry's position in m_entries is its row in the model. Non-null documents are
 * observed while they are listed, so observers have to be added and removed in step with the
 * entries.
 */
#include "ImportDocumentsModel.h"

#include <QSet>

#include <algorithm>

ImportDocumentsModel::ImportDocumentsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

ImportDocumentsModel::~ImportDocumentsModel()
{
    // No reset signals while going away: attached views may be half destroyed already.
    stopObserving();
}

void ImportDocumentsModel::stopObserving()
{
    // The entries are the record of what is observed, so this has to run before they are cleared.
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.document)
            entry.document->removeObserver(this);
    }
}

void ImportDocumentsModel::setDocuments(const QList<Document::Pointer> &documents)
{
    // An import hands the whole list over again for each file it adds: the new documents at the
    // end become rows of their own, where a reset would have every view lay out every row again.
    const qsizetype kept = m_entries.size();
    // Inserting is possible only if the new list starts with the documents shown, in the same
    // order. With rows A, B the list A, B, C inserts one row, while B, A, C or an unchanged A, B
    // falls through to the reset. The size test comes first because std::equal reads as many
    // documents as there are entries.
    if (kept > 0 && documents.size() > kept
        && std::equal(m_entries.cbegin(), m_entries.cend(), documents.cbegin(),
            [](const Entry &entry, const Document::Pointer &document) {
                return entry.document == document;
            })) {
        m_selectionHistory.clear();
        bool statusChanged = false;
        // The kept rows lose their status too, imported ones included, so that both paths end with
        // every row unchosen. Views are told only if a row had a status to lose.
        for (Entry &entry : m_entries) {
            statusChanged = statusChanged || entry.status != DontImport;
            entry.status = DontImport;
        }
        if (statusChanged)
            Q_EMIT dataChanged(index(0, 0), index(int(kept) - 1, columnCount() - 1));
        // The last row is inclusive: 3 rows kept out of 5 documents gives rows 3 to 4.
        beginInsertRows(QModelIndex(), int(kept), int(documents.size()) - 1);
        m_entries.reserve(documents.size());
        for (qsizetype i = kept; i < documents.size(); ++i) {
            const Document::Pointer &document = documents.at(i);
            if (document)
                document->addObserver(this);
            m_entries.append(Entry { DontImport, document });
        }
        endInsertRows();
        return;
    }
    beginResetModel();
    stopObserving();
    m_entries.clear();
    m_selectionHistory.clear();
    m_entries.reserve(documents.size());
    for (const Document::Pointer &document : documents) {
        // A catalogue entry may come without a record; its row paints nothing.
        if (document)
            document->addObserver(this);
        m_entries.append(Entry { DontImport, document });
    }
    endResetModel();
}

void ImportDocumentsModel::setTopNDocumentsToImport(int n)
{
    // A count beyond the list stops at its last row, and a negative one chooses nothing. Rows past
    // the count keep their status.
    const int count = qMin(n, int(m_entries.size()));
    for (int row = 0; row < count; ++row)
        m_entries[row].status = Import;
}

void ImportDocumentsModel::markAsImported()
{
    for (Entry &entry : m_entries) {
        if (entry.status == Import)
            entry.status = Imported;
    }
}

void ImportDocumentsModel::unchoose(const QList<Document::Pointer> &documents)
{
    // The set spares a search of the list for each row. A document that fills several rows is
    // unchosen in all of them.
    const QSet<Document::Pointer> unchosen(documents.cbegin(), documents.cend());
    for (int row = 0; row < m_entries.size(); ++row) {
        Entry &entry = m_entries[row];
        if (entry.status != Import || !unchosen.contains(entry.document))
            continue;
        entry.status = DontImport;
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

QList<int> ImportDocumentsModel::documentsToImportIndexes() const
{
    QList<int> rows;
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).status == Import)
            rows.append(row);
    }
    return rows;
}

QList<Document::Pointer> ImportDocumentsModel::documentsToImport() const
{
    QList<Document::Pointer> chosen;
    for (const Entry &entry : m_entries) {
        if (entry.status == Import)
            chosen.append(entry.document);
    }
    return chosen;
}

QList<Document::Pointer> ImportDocumentsModel::documents() const
{
    QList<Document::Pointer> all;
    all.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        all.append(entry.document);
    return all;
}

int ImportDocumentsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

int ImportDocumentsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

Qt::ItemFlags ImportDocumentsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() != 0)
        return Qt::NoItemFlags;
    // There is no setData override, so a view cannot change the check state through the model;
    // clicks have to arrive through toggleImport.
    return Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

QVariant ImportDocumentsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size() || index.column() != 0)
        return QVariant();
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return QVariant::fromValue(entry.document);
    case Qt::CheckStateRole:
        switch (entry.status) {
        case DontImport:
            return Qt::Unchecked;
        case Import:
            return Qt::Checked;
        case Imported:
            // The third check state lets a view tell an imported row from one that is merely
            // chosen.
            return Qt::PartiallyChecked;
        }
        break;
    default:
        break;
    }
    return QVariant();
}

QVariant ImportDocumentsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole && section == 0)
        return tr("Documents");
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

void ImportDocumentsModel::documentModified(
    Document::Pointer document, Document::Field, const QVariant &)
{
    // Goes on after a match, since the same document may fill several rows.
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).document == document)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

void ImportDocumentsModel::importAll()
{
    setAll(Import);
}

void ImportDocumentsModel::importNone()
{
    setAll(DontImport);
}

void ImportDocumentsModel::setAll(ImportStatus status)
{
    for (Entry &entry : m_entries) {
        // Imported rows are passed over, so importAll does not offer them for import a second
        // time. The selection history records clicks only and is left alone.
        if (entry.status != Imported)
            entry.status = status;
    }
    if (!m_entries.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ImportDocumentsModel::toggleImport(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return;
    const int row = index.row();
    Entry &entry = m_entries[row];
    switch (entry.status) {
    case Imported:
        return;
    case DontImport:
        entry.status = Import;
        // Counted from 1 because 0 has no negative: choosing and then unchoosing the first row
        // appends 1 and -1.
        m_selectionHistory.append(row + 1);
        break;
    case Import:
        entry.status = DontImport;
        m_selectionHistory.append(-(row + 1));
        break;
    }
    Q_EMIT dataChanged(index, index);
}
