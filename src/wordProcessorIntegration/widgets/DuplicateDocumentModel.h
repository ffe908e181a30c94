#pragma once

#include <wordProcessorIntegration/DuplicateDocumentPair.h>

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QString>

// The pairs of the deduplicate question, one row each, most alike first: column 0 the cited
// document, column 1 the library document. Each row remembers which column the user keeps,
// pre-selected from the similarity.
class DuplicateDocumentModel final : public QAbstractItemModel
{
    Q_OBJECT
public:
    static constexpr int IMPORTED_COLUMN = 0;
    static constexpr int EXISTING_COLUMN = 1;
    // Above this the library document is chosen at first.
    static constexpr float SIMILARITY_THRESHOLD = 0.8f;

    DuplicateDocumentModel(const QList<DuplicateDocumentPair> &pairs,
        const QString &importedColumnHeader, const QString &existingColumnHeader);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // The header texts answer every role, so that a tool tip shows them too.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Only a cell without a document has data: the "no similar documents" text.
    QVariant data(const QModelIndex &index, int role) const override;

    // The row must be inside the table.
    Document::Pointer document(int row, int column) const;
    int selectedColumn(int row) const { return m_rowColumns.value(row, IMPORTED_COLUMN); }
    void setSelectedColumn(int row, int column) { m_rowColumns.insert(row, column); }
    // Each cited document for which the library document was chosen, to that document; of
    // two rows with the same cited document the later one wins.
    QHash<Document::Pointer, Document::Pointer> citedDocumentToDeduplicatedDocument() const;

private:
    QList<DuplicateDocumentPair> m_pairs;
    QHash<int, int> m_rowColumns;
    QString m_importedColumnHeader;
    QString m_existingColumnHeader;
};
