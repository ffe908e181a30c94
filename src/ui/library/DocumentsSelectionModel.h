#pragma once

#include <data/records/Document.h>

#include <QItemSelectionModel>
#include <QList>

// The selection of the document list, a flat list selected a row at a time. Across a change of
// the list's layout (a re-filter or a new order) the selected documents stay selected, no others
// join them, and the cost is that of the selected rows: the toolkit's own way keeps a persistent
// index a selected cell, and keeps a whole list selected as its two corners, which stretch over
// every row a re-filter brings back between them. A new order told as a sort is left to the
// toolkit, which keeps the same rows right. The model is fixed at construction. GUI thread only.
class DocumentsSelectionModel final : public QItemSelectionModel
{
    Q_OBJECT
public:
    DocumentsSelectionModel(QAbstractItemModel *model, QObject *parent);

    // Makes the selection exactly these ranges, each of whole rows. The toolkit compares every
    // range given with every range selected and, with rows asked for, every range given with
    // the others: here the rows are compared once, and selectionChanged() tells the rows that
    // changed.
    // With shows, the rows are known to show exactly these documents, one row each: who asks
    // selectsExactly() with them is answered without reading the rows.
    void selectRows(const QItemSelection &rows, const QList<Document::Pointer> *shows = nullptr);

    // One range of whole rows for each run of rows that show these documents, top to bottom;
    // a document the list does not show has none. Over the documents model the cost is that of
    // the documents, not of the list.
    // With shown, the number of the documents that have a row.
    QItemSelection rowsOfDocuments(
        const QList<Document::Pointer> &documents, qsizetype *shown = nullptr) const;

    // The documents of the rows with a selected cell, top to bottom, and how many rows those
    // are. Both are worked out once for each change of the selection or of the list's rows.
    QList<Document::Pointer> selectedDocuments() const;
    qsizetype selectedRowCount() const;
    // Whether the selected rows show exactly these documents, in whatever order. Unlike
    // selectedDocuments() after a new order, it takes a reference to none of them: on a large
    // library fetching each document's count from memory is most of the time.
    bool selectsExactly(const QList<Document::Pointer> &documents) const;

    // Whether the lists hold the same documents, in whatever order.
    static bool sameDocuments(
        const QList<Document::Pointer> &some, const QList<Document::Pointer> &others);
    static bool sameDocuments(
        const QList<const Document *> &some, const QList<Document::Pointer> &others);

    void reset() override;

private:
    void holdSelection(QAbstractItemModel::LayoutChangeHint hint);
    void joinRangesAfterRemoval();
    void restoreSelection();
    void forgetSelected() const;
    void forgetExactDocuments() const;
    void setExactDocuments(const QList<Document::Pointer> &documents) const;
    void workOutSelected() const;

    // The documents selected as the layout began to change; empty otherwise. The documents
    // model keeps every one of them through the change, which removes no row.
    QList<const Document *> m_held;
    bool m_holding = false;

    mutable bool m_selectedKnown = false;
    // Kept once forgotten, until worked out again: a selection put back is mostly the same.
    mutable QList<Document::Pointer> m_selectedDocuments;
    mutable qsizetype m_selectedRowCount = 0;
    // The documents the selected rows show, one row each, in whatever order, while known: found
    // by selectsExactly(), or given with the rows selected, or held and put back whole across a
    // new layout, which moves rows but not what they show. Forgotten when the selection or
    // the rows that are there change. A large selection put back after a search is asked
    // about more than once; each answer would otherwise read every selected row.
    mutable QList<const Document *> m_exactDocuments;
    mutable bool m_exactKnown = false;
    // Set while selectRows() tells of rows given with their documents.
    bool m_selectingExact = false;
};
