#include "DocumentsSelectionModel.h"

#include <data/models/DocumentsModel.h>

#include <QSignalBlocker>

#include <utility>
#include <vector>

namespace {

// Rows of the top level by what is known of them: bit 1 selected before, bit 2 selected after.
using RowStates = std::vector<char>;
constexpr char SelectedBefore = 1;
constexpr char SelectedAfter = 2;

// Marks the rows the ranges touch; ranges under a parent are not the list's rows.
void markRows(const QItemSelection &ranges, char mark, RowStates *rows)
{
    for (const QItemSelectionRange &range : ranges) {
        if (!range.isValid() || range.parent().isValid())
            continue;
        const int bottom = std::min(range.bottom(), int(rows->size()) - 1);
        for (int row = std::max(range.top(), 0); row <= bottom; ++row)
            (*rows)[size_t(row)] |= mark;
    }
}

// One range of whole rows for each run of rows whose state, of the bits in mask, is state.
QItemSelection rowRuns(
    const QAbstractItemModel *model, const RowStates &rows, char mask, char state)
{
    QItemSelection runs;
    const int lastColumn = model->columnCount() - 1;
    const int count = int(rows.size());
    int runStart = -1;
    for (int row = 0; row <= count; ++row) {
        const bool inRun = row < count && (rows[size_t(row)] & mask) == state;
        if (inRun && runStart < 0)
            runStart = row;
        if (!inRun && runStart >= 0) {
            runs.append(
                QItemSelectionRange(model->index(runStart, 0), model->index(row - 1, lastColumn)));
            runStart = -1;
        }
    }
    return runs;
}

} // namespace

DocumentsSelectionModel::DocumentsSelectionModel(QAbstractItemModel *model, QObject *parent)
    : QItemSelectionModel(nullptr, parent)
{
    // The selection is taken out before the toolkit's own handling of a layout change, which
    // setModel() connects, and put back after it: the toolkit then finds nothing to keep.
    if (model) {
        connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this](const QList<QPersistentModelIndex> &,
                QAbstractItemModel::LayoutChangeHint hint) { holdSelection(hint); });
    }
    setModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::layoutChanged, this,
            &DocumentsSelectionModel::restoreSelection);
    }
}

void DocumentsSelectionModel::selectRows(const QItemSelection &rows)
{
    const QAbstractItemModel *list = model();
    if (!list)
        return;
    RowStates states(size_t(list->rowCount()), 0);
    markRows(selection(), SelectedBefore, &states);
    markRows(rows, SelectedAfter, &states);
    const QItemSelection kept = rowRuns(list, states, SelectedAfter, SelectedAfter);
    {
        // Cleared first, the toolkit has nothing to compare the new ranges with.
        const QSignalBlocker blocker(this);
        QItemSelectionModel::select(QItemSelection(), Clear);
        QItemSelectionModel::select(kept, Select);
    }
    constexpr char Both = SelectedBefore | SelectedAfter;
    const QItemSelection added = rowRuns(list, states, Both, SelectedAfter);
    const QItemSelection removed = rowRuns(list, states, Both, SelectedBefore);
    if (!added.isEmpty() || !removed.isEmpty())
        Q_EMIT selectionChanged(added, removed);
}

void DocumentsSelectionModel::holdSelection(QAbstractItemModel::LayoutChangeHint hint)
{
    // Within a change already begun the first hold stands.
    if (m_holding || hint == QAbstractItemModel::VerticalSortHint || !model())
        return;
    const QAbstractItemModel *list = model();
    const QItemSelection selected = selection();
    if (selected.isEmpty())
        return;
    const int lastColumn = list->columnCount() - 1;
    QList<Document::Pointer> held;
    for (const QItemSelectionRange &range : selected) {
        // Cells chosen apart from their rows, and rows that are no document, are the
        // toolkit's to keep.
        if (!range.isValid() || range.parent().isValid() || range.left() != 0
            || range.right() != lastColumn)
            return;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            Document::Pointer document = DocumentsModel::document(list->index(row, 0));
            if (!document)
                return;
            held.append(std::move(document));
        }
    }
    m_held = std::move(held);
    m_holding = true;
    // The rows are all still there: nobody needs to hear of a selection gone for the moment.
    const QSignalBlocker blocker(this);
    QItemSelectionModel::select(QItemSelection(), Clear);
}

void DocumentsSelectionModel::restoreSelection()
{
    if (!std::exchange(m_holding, false))
        return;
    const QList<Document::Pointer> held = std::exchange(m_held, {});
    const QAbstractItemModel *list = model();
    if (!list)
        return;
    QSet<const Document *> documents;
    documents.reserve(held.size());
    for (const Document::Pointer &document : held)
        documents.insert(document.data());
    const int count = list->rowCount();
    RowStates states(size_t(count), 0);
    qsizetype found = 0;
    for (int row = 0; row < count && found < documents.size(); ++row) {
        if (documents.contains(DocumentsModel::document(list->index(row, 0)).data())) {
            states[size_t(row)] = SelectedAfter;
            ++found;
        }
    }
    // As the toolkit does after a layout change, the selection is told nothing: the views
    // draw the new layout whole, and what follows the selection follows the layout change.
    const QSignalBlocker blocker(this);
    QItemSelectionModel::select(rowRuns(list, states, SelectedAfter, SelectedAfter), Select);
}
