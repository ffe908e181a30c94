#include "SelectedDocumentsMapper.h"

#include <QItemSelectionModel>

SelectedDocumentsMapper::SelectedDocumentsMapper(QItemSelectionModel *selectionModel)
    : QObject(selectionModel)
    , m_selectionModel(selectionModel)
{
}

void SelectedDocumentsMapper::setValue(Document::Field field, const QVariant &value)
{
    if (!m_selectionModel)
        return;
    const QModelIndexList rows = m_selectionModel->selectedRows(0);
    QList<Document::Pointer> documents;
    documents.reserve(rows.size());
    for (const QModelIndex &row : rows) {
        const QVariant data = row.data(Qt::UserRole);
        if (data.metaType() != QMetaType::fromType<Document::Pointer>())
            continue;
        if (const Document::Pointer document = data.value<Document::Pointer>())
            documents.append(document);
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
