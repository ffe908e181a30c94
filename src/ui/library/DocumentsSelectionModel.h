#pragma once

#include <data/records/Document.h>

#include <QItemSelectionModel>
#include <QList>
#include <QSet>

// The selection of the document list, a flat list selected a row at a time. Across a change of
// the list's layout (a re-filter or a new order) the selected documents stay selected, no others
// join them, and the cost is that of the rows: the toolkit's own way keeps a persistent index a
// selected cell, and keeps a whole list selected as its two corners, which stretch over every
// row a re-filter brings back between them. A new order told as a sort is left to the toolkit,
// which keeps the same rows right. The model is fixed at construction. GUI thread only.
class DocumentsSelectionModel final : public QItemSelectionModel
{
    Q_OBJECT
public:
    DocumentsSelectionModel(QAbstractItemModel *model, QObject *parent);

    // Makes the selection exactly these ranges, each of whole rows. The toolkit compares every
    // range given with every range selected and, with rows asked for, every range given with
    // the others: here the rows are compared once, and selectionChanged() tells the rows that
    // changed.
    void selectRows(const QItemSelection &rows);

private:
    void holdSelection(QAbstractItemModel::LayoutChangeHint hint);
    void restoreSelection();

    // The documents selected as the layout began to change; empty otherwise.
    QList<Document::Pointer> m_held;
    bool m_holding = false;
};
