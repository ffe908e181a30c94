#include "DocumentsSelectionModel.h"

#include <data/models/DocumentsModel.h>

#include <QAbstractProxyModel>
#include <QScopedValueRollback>
#include <QSet>
#include <QSignalBlocker>

#include <algorithm>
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

// Whether the ranges are what rowRuns() makes: whole rows of the top level, top to bottom, with
// rows between them.
bool areRowRuns(const QAbstractItemModel *model, const QItemSelection &ranges)
{
    const int lastColumn = model->columnCount() - 1;
    int previousBottom = -2;
    for (const QItemSelectionRange &range : ranges) {
        if (!range.isValid() || range.model() != model || range.parent().isValid()
            || range.left() != 0 || range.right() != lastColumn
            || range.top() <= previousBottom + 1)
            return false;
        previousBottom = range.bottom();
    }
    return true;
}

// The proxies between the list and the documents model under them, the list's own first. The
// rows are told apart by document through the proxies' mappings: asking each row for its
// document as data takes a reference to every document, and on a large library the time goes
// in fetching their counts from memory.
struct ProxyChain
{
    explicit ProxyChain(const QAbstractItemModel *list)
    {
        const QAbstractItemModel *model = list;
        while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model)) {
            proxies.append(proxy);
            model = proxy->sourceModel();
        }
        documents = qobject_cast<const DocumentsModel *>(model);
    }

    // The row of the documents model a row of the list shows, or -1.
    int documentsRow(const QAbstractItemModel *list, int row) const
    {
        QModelIndex index = list->index(row, 0);
        for (const QAbstractProxyModel *proxy : proxies)
            index = proxy->mapToSource(index);
        return index.isValid() ? index.row() : -1;
    }

    // The row of the list that shows a row of the documents model, or -1. Each proxy is given a
    // column it shows: a column filter shows only some.
    int listRow(int row) const
    {
        if (proxies.isEmpty())
            return row;
        if (proxyColumns.size() != proxies.size())
            return -1;
        QModelIndex index = documents->index(row, proxyColumns.last());
        for (qsizetype level = proxies.size() - 1; level >= 0 && index.isValid(); --level) {
            index = proxies.at(level)->mapFromSource(index);
            if (level > 0 && index.isValid())
                index = index.siblingAtColumn(proxyColumns.at(level - 1));
        }
        return index.isValid() ? index.row() : -1;
    }

    // Marks the rows of the list that show these documents.
    void markRowsOf(const QList<const Document *> &shown, char mark, RowStates *rows) const
    {
        const auto markListRow = [this, mark, rows](int documentsRow) {
            const int row = listRow(documentsRow);
            if (row >= 0 && size_t(row) < rows->size())
                (*rows)[size_t(row)] = mark;
        };
        // Past a few documents in a hundred rows, reading each row's document once costs less
        // than looking each document's row up: the look-ups go all over the table's index.
        const int tableRows = documents->rowCount();
        if (shown.size() <= tableRows / 32) {
            for (const Document *document : shown)
                markListRow(documents->rowOfDocument(document));
            return;
        }
        QSet<const Document *> wanted(shown.cbegin(), shown.cend());
        for (int row = 0; row < tableRows; ++row) {
            if (wanted.contains(documents->documentAt(row)))
                markListRow(row);
        }
    }

    // For listRow(): the column of its source each proxy shows first; none when a proxy
    // shows no row, and so the list none either.
    void findProxyColumns()
    {
        for (const QAbstractProxyModel *proxy : std::as_const(proxies)) {
            const QModelIndex source = proxy->mapToSource(proxy->index(0, 0));
            if (!source.isValid()) {
                proxyColumns.clear();
                return;
            }
            proxyColumns.append(source.column());
        }
    }

    QList<const QAbstractProxyModel *> proxies;
    QList<int> proxyColumns;
    const DocumentsModel *documents = nullptr;
};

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
        // Rows that come, go or move change which rows the selection is, and the selection
        // itself, told or not.
        const auto forgetAll = [this] {
            forgetSelected();
            forgetExactDocuments();
        };
        connect(model, &QAbstractItemModel::rowsInserted, this, forgetAll);
        connect(model, &QAbstractItemModel::rowsRemoved, this,
            &DocumentsSelectionModel::joinRangesAfterRemoval);
        connect(model, &QAbstractItemModel::rowsRemoved, this, forgetAll);
        connect(model, &QAbstractItemModel::rowsMoved, this, forgetAll);
        // What the selected rows show stays: restoreSelection() tells whether it is still known.
        connect(model, &QAbstractItemModel::layoutChanged, this,
            &DocumentsSelectionModel::forgetSelected);
        connect(model, &QAbstractItemModel::modelReset, this, forgetAll);
    }
    // Connected first: a change told by selectRows() with the documents its rows show keeps
    // them known for the others who hear of it, and only for that change.
    connect(this, &QItemSelectionModel::selectionChanged, this, [this] {
        forgetSelected();
        if (!std::exchange(m_selectingExact, false))
            forgetExactDocuments();
    });
}

// Rows leaving from inside a selected range split it in two, and the toolkit leaves the pieces
// apart once they meet again. Every later removal goes over every range and over the two
// persistent indexes each holds: as a whole selected list leaves a run at a time (the documents of
// a collection marked out of it), the pieces pile up and the removals cost the square of the rows.
// Pieces that meet are joined again; the selected rows stay the same, and nothing is told.
void DocumentsSelectionModel::joinRangesAfterRemoval()
{
    const QAbstractItemModel *list = model();
    if (!list)
        return;
    const QItemSelection ranges = selection();
    if (ranges.size() < 2)
        return;
    const int lastColumn = list->columnCount() - 1;
    std::vector<std::pair<int, int>> runs;
    runs.reserve(size_t(ranges.size()));
    for (const QItemSelectionRange &range : ranges) {
        // Only whole rows of the top level are this list's rows.
        if (!range.isValid() || range.parent().isValid() || range.left() != 0
            || range.right() != lastColumn)
            return;
        runs.emplace_back(range.top(), range.bottom());
    }
    std::sort(runs.begin(), runs.end());
    size_t joined = 0;
    for (size_t i = 1; i < runs.size(); ++i) {
        if (runs[i].first <= runs[joined].second + 1) {
            runs[joined].second = std::max(runs[joined].second, runs[i].second);
        } else {
            runs[++joined] = runs[i];
        }
    }
    runs.resize(joined + 1);
    if (runs.size() == size_t(ranges.size()))
        return;
    QItemSelection whole;
    whole.reserve(qsizetype(runs.size()));
    for (const auto &[top, bottom] : runs)
        whole.append(QItemSelectionRange(list->index(top, 0), list->index(bottom, lastColumn)));
    const QSignalBlocker blocker(this);
    QItemSelectionModel::select(QItemSelection(), Clear);
    QItemSelectionModel::select(whole, Select);
}

void DocumentsSelectionModel::reset()
{
    forgetSelected();
    forgetExactDocuments();
    QItemSelectionModel::reset();
}

void DocumentsSelectionModel::selectRows(
    const QItemSelection &rows, const QList<Document::Pointer> *shows)
{
    const QAbstractItemModel *list = model();
    if (!list)
        return;
    // Known before the change is told, so that who hears of it is answered at once.
    const QScopedValueRollback selectingExact(m_selectingExact, shows != nullptr);
    const auto forgetShown = [this, shows] {
        forgetSelected();
        if (shows)
            setExactDocuments(*shows);
        else
            forgetExactDocuments();
    };
    // Onto no selection, rows given as their runs are the selection and what it adds as they
    // stand: a selection put back after a new layout takes no copies of its ranges.
    if (!hasSelection() && areRowRuns(list, rows)) {
        {
            const QSignalBlocker blocker(this);
            QItemSelectionModel::select(rows, Select);
        }
        forgetShown();
        if (!rows.isEmpty())
            Q_EMIT selectionChanged(rows, QItemSelection());
        return;
    }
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
    forgetShown();
    constexpr char Both = SelectedBefore | SelectedAfter;
    const QItemSelection added = rowRuns(list, states, Both, SelectedAfter);
    const QItemSelection removed = rowRuns(list, states, Both, SelectedBefore);
    if (!added.isEmpty() || !removed.isEmpty())
        Q_EMIT selectionChanged(added, removed);
}

QItemSelection DocumentsSelectionModel::rowsOfDocuments(
    const QList<Document::Pointer> &documents, qsizetype *shown) const
{
    if (shown)
        *shown = 0;
    const QAbstractItemModel *list = model();
    if (!list || documents.isEmpty())
        return {};
    RowStates states(size_t(list->rowCount()), 0);
    ProxyChain chain(list);
    if (chain.documents) {
        chain.findProxyColumns();
        QList<const Document *> wanted;
        wanted.reserve(documents.size());
        for (const Document::Pointer &document : documents)
            wanted.append(document.data());
        chain.markRowsOf(wanted, SelectedAfter, &states);
    } else {
        QSet<const Document *> wanted;
        wanted.reserve(documents.size());
        for (const Document::Pointer &document : documents)
            wanted.insert(document.data());
        for (int row = 0; row < int(states.size()); ++row) {
            if (wanted.contains(DocumentsModel::document(list->index(row, 0)).data()))
                states[size_t(row)] = SelectedAfter;
        }
    }
    if (shown)
        *shown = std::count(states.cbegin(), states.cend(), SelectedAfter);
    return rowRuns(list, states, SelectedAfter, SelectedAfter);
}

QList<Document::Pointer> DocumentsSelectionModel::selectedDocuments() const
{
    workOutSelected();
    return m_selectedDocuments;
}

qsizetype DocumentsSelectionModel::selectedRowCount() const
{
    workOutSelected();
    return m_selectedRowCount;
}

bool DocumentsSelectionModel::selectsExactly(const QList<Document::Pointer> &documents) const
{
    if (m_selectedKnown)
        return sameDocuments(m_selectedDocuments, documents);
    if (m_exactKnown)
        return sameDocuments(m_exactDocuments, documents);
    const QAbstractItemModel *list = model();
    const ProxyChain chain(list);
    if (!chain.documents)
        return sameDocuments(selectedDocuments(), documents);
    QSet<const Document *> wanted;
    wanted.reserve(documents.size());
    for (const Document::Pointer &document : documents)
        wanted.insert(document.data());
    RowStates states(size_t(list->rowCount()), 0);
    markRows(selection(), SelectedAfter, &states);
    qsizetype found = 0;
    bool everyRowShowsOne = true;
    for (int row = 0; row < int(states.size()); ++row) {
        if (!states[size_t(row)])
            continue;
        const Document *document = chain.documents->documentAt(chain.documentsRow(list, row));
        if (!document) {
            everyRowShowsOne = false;
            continue;
        }
        if (!wanted.contains(document))
            return false;
        ++found;
    }
    if (found != wanted.size())
        return false;
    if (everyRowShowsOne && wanted.size() == documents.size())
        setExactDocuments(documents);
    return true;
}

bool DocumentsSelectionModel::sameDocuments(
    const QList<const Document *> &some, const QList<Document::Pointer> &others)
{
    if (some.size() != others.size())
        return false;
    bool inOrder = true;
    for (qsizetype i = 0; inOrder && i < some.size(); ++i)
        inOrder = some.at(i) == others.at(i).data();
    if (inOrder)
        return true;
    const QSet<const Document *> identities(some.cbegin(), some.cend());
    return identities.size() == some.size()
        && std::all_of(others.cbegin(), others.cend(),
            [&identities](const Document::Pointer &d) { return identities.contains(d.data()); });
}

bool DocumentsSelectionModel::sameDocuments(
    const QList<Document::Pointer> &some, const QList<Document::Pointer> &others)
{
    if (some.size() != others.size())
        return false;
    if (some == others)
        return true;
    QSet<const Document *> identities;
    identities.reserve(some.size());
    for (const Document::Pointer &document : some)
        identities.insert(document.data());
    return std::all_of(others.cbegin(), others.cend(),
               [&identities](const Document::Pointer &document) {
                   return identities.contains(document.data());
               })
        && identities.size() == others.size();
}

void DocumentsSelectionModel::forgetSelected() const
{
    // The documents last worked out stay for the next time: most often they are the same.
    m_selectedKnown = false;
}

void DocumentsSelectionModel::forgetExactDocuments() const
{
    m_exactKnown = false;
    m_exactDocuments.clear();
}

void DocumentsSelectionModel::setExactDocuments(const QList<Document::Pointer> &documents) const
{
    m_exactDocuments.clear();
    m_exactDocuments.reserve(documents.size());
    for (const Document::Pointer &document : documents)
        m_exactDocuments.append(document.data());
    m_exactKnown = true;
}

void DocumentsSelectionModel::workOutSelected() const
{
    if (m_selectedKnown)
        return;
    m_selectedKnown = true;
    m_selectedRowCount = 0;
    const QAbstractItemModel *list = model();
    if (!list || !hasSelection()) {
        m_selectedDocuments.clear();
        return;
    }
    RowStates states(size_t(list->rowCount()), 0);
    markRows(selection(), SelectedAfter, &states);
    m_selectedRowCount = std::count(states.cbegin(), states.cend(), SelectedAfter);
    const ProxyChain chain(list);
    if (!chain.documents) {
        m_selectedDocuments.clear();
        for (int row = 0; row < int(states.size()); ++row) {
            if (!states[size_t(row)])
                continue;
            if (Document::Pointer document = DocumentsModel::document(list->index(row, 0)))
                m_selectedDocuments.append(std::move(document));
        }
        return;
    }
    std::vector<int> rows;
    rows.reserve(size_t(m_selectedRowCount));
    for (int row = 0; row < int(states.size()); ++row) {
        if (!states[size_t(row)])
            continue;
        const int documentsRow = chain.documentsRow(list, row);
        if (chain.documents->documentAt(documentsRow))
            rows.push_back(documentsRow);
    }
    // The same documents in the same order as last time (the selection taken out and put back
    // in another layout) are kept as they are: a new list would take a reference to each.
    bool same = size_t(m_selectedDocuments.size()) == rows.size();
    for (size_t i = 0; same && i < rows.size(); ++i)
        same = m_selectedDocuments.at(qsizetype(i)).data() == chain.documents->documentAt(rows[i]);
    if (same)
        return;
    m_selectedDocuments.clear();
    m_selectedDocuments.reserve(qsizetype(rows.size()));
    for (const int row : rows)
        m_selectedDocuments.append(DocumentsModel::document(chain.documents->index(row, 0)));
}

void DocumentsSelectionModel::holdSelection(QAbstractItemModel::LayoutChangeHint hint)
{
    // Within a change already begun the first hold stands.
    if (m_holding || hint == QAbstractItemModel::VerticalSortHint || !model())
        return;
    const QAbstractItemModel *list = model();
    const ProxyChain chain(list);
    // Rows that are no document are the toolkit's to keep.
    if (!chain.documents)
        return;
    const QItemSelection selected = selection();
    if (selected.isEmpty())
        return;
    const int lastColumn = list->columnCount() - 1;
    for (const QItemSelectionRange &range : selected) {
        // Cells chosen apart from their rows are the toolkit's to keep.
        if (!range.isValid() || range.parent().isValid() || range.left() != 0
            || range.right() != lastColumn)
            return;
    }
    QList<const Document *> held;
    // Documents worked out for every selected row are these rows' documents: the rows need
    // not be mapped down the proxies again.
    if (m_selectedKnown && m_selectedRowCount == m_selectedDocuments.size()) {
        held.reserve(m_selectedDocuments.size());
        for (const Document::Pointer &document : std::as_const(m_selectedDocuments))
            held.append(document.data());
    } else if (m_exactKnown) {
        held = m_exactDocuments;
    } else {
        for (const QItemSelectionRange &range : selected) {
            for (int row = range.top(); row <= range.bottom(); ++row) {
                const Document *document
                    = chain.documents->documentAt(chain.documentsRow(list, row));
                if (!document)
                    return;
                held.append(document);
            }
        }
    }
    m_held = std::move(held);
    m_holding = true;
    // The rows are all still there: nobody needs to hear of a selection gone for the moment.
    const QSignalBlocker blocker(this);
    QItemSelectionModel::select(QItemSelection(), Clear);
    forgetSelected();
    forgetExactDocuments();
}

void DocumentsSelectionModel::restoreSelection()
{
    // A new layout without the selection held here was the toolkit's to keep: what the rows
    // show may have changed.
    if (!std::exchange(m_holding, false)) {
        forgetExactDocuments();
        return;
    }
    QList<const Document *> held = std::exchange(m_held, {});
    const QAbstractItemModel *list = model();
    if (!list)
        return;
    ProxyChain chain(list);
    if (!chain.documents)
        return;
    chain.findProxyColumns();
    RowStates states(size_t(list->rowCount()), 0);
    chain.markRowsOf(held, SelectedAfter, &states);
    // As the toolkit does after a layout change, the selection is told nothing: the views
    // draw the new layout whole, and what follows the selection follows the layout change.
    {
        const QSignalBlocker blocker(this);
        QItemSelectionModel::select(rowRuns(list, states, SelectedAfter, SelectedAfter), Select);
    }
    forgetSelected();
    // Every document held has its row again: the selection shows them as before.
    if (std::count(states.cbegin(), states.cend(), SelectedAfter) == held.size()) {
        m_exactDocuments = std::move(held);
        m_exactKnown = true;
    }
}
