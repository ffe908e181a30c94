#include "SelectedDocumentsMapper.h"

#include <QItemSelectionModel>
#include <QSet>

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
    QList<Document::Pointer> documents;
    QSet<const Document *> seen;
    for (const QItemSelectionRange &range : ranges) {
        const QModelIndex parent = range.parent();
        const bool wholeRows = range.left() == 0 && range.right() >= model->columnCount(parent) - 1;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (!wholeRows && !m_selectionModel->isRowSelected(row, parent))
                continue;
            const QVariant data = model->index(row, 0, parent).data(Qt::UserRole);
            if (data.metaType() != QMetaType::fromType<Document::Pointer>())
                continue;
            const Document::Pointer document = data.value<Document::Pointer>();
            if (!document)
                continue;
            // Ranges may overlap; a document is written once.
            if (ranges.size() > 1) {
                if (seen.contains(document.data()))
                    continue;
                seen.insert(document.data());
            }
            documents.append(document);
        }
    }
    DocumentBatchWriter::Change change;
    change.fields.append({ field, value });
    if (m_writer) {
        m_writer->write(documents, std::move(change));
        return;
    }
    for (const Document::Pointer &document : std::as_const(documents))
        change.applyTo(document);
}
