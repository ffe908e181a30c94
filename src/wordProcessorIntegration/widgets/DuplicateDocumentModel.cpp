/*
 * Holds the pairs as a flat two-column table, together with the choice made in each row. The
 * constructor orders the pairs and pre-selects a column per row; the delegate then reads documents
 * and choices and writes changed choices back, and citedDocumentToDeduplicatedDocument() turns the
 * final ones into a replacement map. Choices are keyed by row number, so the order of the pairs
 * must not change after construction.
 */
#include "DuplicateDocumentModel.h"

#include <algorithm>

using namespace Qt::StringLiterals;

DuplicateDocumentModel::DuplicateDocumentModel(const QList<DuplicateDocumentPair> &pairs,
    const QString &importedColumnHeader, const QString &existingColumnHeader)
    : m_importedColumnHeader(importedColumnHeader)
    , m_existingColumnHeader(existingColumnHeader)
{
    // Most alike first; of equally alike pairs the one given later comes first.
    m_pairs.reserve(pairs.size());
    // Reversing first lets the stable sort put later pairs ahead: similarities 0.5, 0.9, 0.5 for
    // A, B, C end as B, C, A.
    std::reverse_copy(pairs.cbegin(), pairs.cend(), std::back_inserter(m_pairs));
    std::stable_sort(m_pairs.begin(), m_pairs.end(),
        [](const DuplicateDocumentPair &a, const DuplicateDocumentPair &b) {
            return 1.0f - a.similarity < 1.0f - b.similarity;
        });

    for (int row = 0; row < m_pairs.size(); ++row) {
        const DuplicateDocumentPair &pair = m_pairs.at(row);
        int column = IMPORTED_COLUMN;
        // A missing document decides by itself; with both present, 0.85 selects the library
        // document and exactly 0.8 the cited one.
        if (pair.existingDocument
            && (!pair.importedDocument || pair.similarity > SIMILARITY_THRESHOLD))
            column = EXISTING_COLUMN;
        m_rowColumns.insert(row, column);
    }
}

QModelIndex DuplicateDocumentModel::index(int row, int column, const QModelIndex &) const
{
    return createIndex(row, column);
}

QModelIndex DuplicateDocumentModel::parent(const QModelIndex &) const
{
    return {};
}

int DuplicateDocumentModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pairs.size());
}

int DuplicateDocumentModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant DuplicateDocumentModel::headerData(int section, Qt::Orientation orientation, int) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (section == IMPORTED_COLUMN)
        return m_importedColumnHeader;
    if (section == EXISTING_COLUMN)
        return m_existingColumnHeader;
    return {};
}

QVariant DuplicateDocumentModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_pairs.size())
        return {};
    // The delegate's editor shows the document, so text here would be painted beneath it.
    if (document(index.row(), index.column()))
        return {};
    return u"<font color=\"#005500\"><i>%1</i></font>"_s.arg(tr("No similar documents found"));
}

Document::Pointer DuplicateDocumentModel::document(int row, int column) const
{
    const DuplicateDocumentPair &pair = m_pairs.at(row);
    return column == EXISTING_COLUMN ? pair.existingDocument : pair.importedDocument;
}

QHash<Document::Pointer, Document::Pointer>
DuplicateDocumentModel::citedDocumentToDeduplicatedDocument() const
{
    QHash<Document::Pointer, Document::Pointer> result;
    for (int row = 0; row < m_pairs.size(); ++row) {
        // A row that keeps its cited document gets no entry, so an empty map replaces nothing.
        if (selectedColumn(row) == EXISTING_COLUMN)
            result.insert(m_pairs.at(row).importedDocument, m_pairs.at(row).existingDocument);
    }
    return result;
}
