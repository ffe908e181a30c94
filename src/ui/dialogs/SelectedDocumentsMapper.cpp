#include "SelectedDocumentsMapper.h"

#include <data/models/DocumentsModel.h>
#include <shared/ColumnFilter.h>

#include <QAbstractProxyModel>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QSet>
#include <QSortFilterProxyModel>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// The document of a row, or null for a row that carries none.
Document::Pointer documentOf(const QModelIndex &index)
{
    const QVariant data = index.data(Qt::UserRole);
    if (data.metaType() != QMetaType::fromType<Document::Pointer>())
        return {};
    return data.value<Document::Pointer>();
}

// Whether the rows are every top-level row of the proxy, each of which stands for a row of its
// source, and the source has no other: the rows then stand for all of the source's rows. The
// proxies known to show each source row at most once (a filter and sort, the identity, the
// choice of columns) and with as many rows as their source filter none out.
bool namesEverySourceRow(const QAbstractProxyModel *proxy, const QAbstractItemModel *source,
    const std::vector<int> &rows)
{
    const int count = proxy->rowCount();
    if (rows.size() < size_t(count) || source->rowCount() != count || proxy->columnCount() <= 0)
        return false;
    if (!qobject_cast<const QSortFilterProxyModel *>(proxy)
        && !qobject_cast<const QIdentityProxyModel *>(proxy)
        && !qobject_cast<const ColumnFilter *>(proxy))
        return false;
    // Ranges may overlap: a row named twice stands for one.
    std::vector<bool> named(size_t(count), false);
    int distinct = 0;
    for (const int row : rows) {
        if (row < 0 || row >= count || named[size_t(row)])
            continue;
        named[size_t(row)] = true;
        ++distinct;
    }
    return distinct == count;
}

// The documents of top-level rows of a chain of proxies, in the order of their rows in the model
// at the bottom of the chain, a row named twice once. Each row is mapped down the chain and read
// from that model: asked of the top, every row's data would pass through every proxy's data(),
// a cost that adds up over a whole library. In that order a slice of the documents written
// together is a few runs of the bottom model's rows, which the lists above take in a pass over
// those rows alone; in the order of a sorted list they are scattered over the whole library. The
// proxies pass Qt::UserRole on unchanged; a row a proxy does not map is read from that proxy, and
// comes after the others.
QList<Document::Pointer> documentsOfRows(const QAbstractItemModel *top, std::vector<int> rows)
{
    QList<Document::Pointer> documents(qsizetype(rows.size()));
    // Rows still to be mapped, by their place in the result.
    std::vector<qsizetype> places(rows.size());
    for (size_t i = 0; i < places.size(); ++i)
        places[i] = qsizetype(i);
    const QAbstractItemModel *model = top;
    while (!rows.empty()) {
        const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model);
        const QAbstractItemModel *source = proxy ? proxy->sourceModel() : nullptr;
        if (!source) {
            std::vector<bool> named(size_t(std::max(model->rowCount(), 0)));
            for (const int row : rows) {
                if (row >= 0 && size_t(row) < named.size())
                    named[size_t(row)] = true;
            }
            QList<Document::Pointer> ordered;
            if (const auto *bottom = qobject_cast<const DocumentsModel *>(model)) {
                ordered = bottom->documentsOfRows(named);
            } else {
                ordered.reserve(documents.size());
                for (size_t row = 0; row < named.size(); ++row) {
                    if (named[row])
                        ordered.append(documentOf(model->index(int(row), 0)));
                }
            }
            for (const Document::Pointer &document : std::as_const(documents)) {
                if (document)
                    ordered.append(document);
            }
            return ordered;
        }
        // A whole list taken row by row through every proxy would cost most of the command
        // over a large library.
        if (namesEverySourceRow(proxy, source, rows)) {
            rows.resize(size_t(source->rowCount()));
            std::iota(rows.begin(), rows.end(), 0);
            places.resize(rows.size());
            std::iota(places.begin(), places.end(), qsizetype(0));
            model = source;
            continue;
        }
        size_t kept = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const QModelIndex index = proxy->index(rows[i], 0);
            const QModelIndex sourceIndex = proxy->mapToSource(index);
            if (!sourceIndex.isValid() || sourceIndex.parent().isValid()) {
                documents[places[i]] = documentOf(index);
                continue;
            }
            rows[kept] = sourceIndex.row();
            places[kept] = places[i];
            ++kept;
        }
        rows.resize(kept);
        places.resize(kept);
        model = source;
    }
    return documents;
}

} // namespace

SelectedDocumentsMapper::SelectedDocumentsMapper(QItemSelectionModel *selectionModel)
    : QObject(selectionModel)
    , m_selectionModel(selectionModel)
{
}

void SelectedDocumentsMapper::setValue(Document::Field field, const QVariant &value)
{
    if (!m_selectionModel)
        return;
    // Read from the selection's ranges: a range over every column selects each of its rows
    // whole, and only the rows of a narrower range are looked at one by one.
    const QAbstractItemModel *model = m_selectionModel->model();
    const QItemSelection ranges = m_selectionModel->selection();
    std::vector<int> topRows;
    QList<Document::Pointer> documents;
    for (const QItemSelectionRange &range : ranges) {
        const QModelIndex parent = range.parent();
        const bool wholeRows = range.left() == 0 && range.right() >= model->columnCount(parent) - 1;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (!wholeRows && !m_selectionModel->isRowSelected(row, parent))
                continue;
            if (!parent.isValid())
                topRows.push_back(row);
            else if (const Document::Pointer document = documentOf(model->index(row, 0, parent)))
                documents.append(document);
        }
    }
    if (!topRows.empty()) {
        QList<Document::Pointer> topDocuments = documentsOfRows(model, std::move(topRows));
        topDocuments.append(documents);
        documents = std::move(topDocuments);
    }
    // Rows carrying no document drop out; ranges may overlap, and a document is written once.
    QSet<const Document *> seen;
    if (ranges.size() > 1)
        seen.reserve(documents.size());
    qsizetype kept = 0;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const Document::Pointer &document = documents.at(i);
        if (!document)
            continue;
        if (ranges.size() > 1) {
            if (seen.contains(document.data()))
                continue;
            seen.insert(document.data());
        }
        if (kept != i)
            documents[kept] = document;
        ++kept;
    }
    // The list may be the model's own: resizing it to its size would copy it.
    if (kept < documents.size())
        documents.resize(kept);
    DocumentBatchWriter::Change change;
    change.fields.append({ field, value });
    if (m_writer) {
        m_writer->write(documents, std::move(change));
        return;
    }
    for (const Document::Pointer &document : std::as_const(documents))
        change.applyTo(document);
}
