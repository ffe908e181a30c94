#pragma once

#include <data/records/Document.h>
#include <data/store/DocumentBatchWriter.h>

#include <QObject>
#include <QPointer>

class QItemSelectionModel;

// Sets one field to the same value on every document selected in a document list, as the
// commands that mark the selection read or unread, favourite or not, or as needing review do.
// The selection model is the parent. With a writer, a large selection is written a slice at a
// time; without one, at once.
class SelectedDocumentsMapper final : public QObject
{
    Q_OBJECT
public:
    explicit SelectedDocumentsMapper(QItemSelectionModel *selectionModel);

    // Not owned.
    void setDocumentWriter(DocumentBatchWriter *writer) { m_writer = writer; }

    // Rows whose Qt::UserRole value is not a document are skipped.
    template <typename T> void setFieldValue(Document::Field field, const T &value)
    {
        setValue(field, QVariant::fromValue(value));
    }

private:
    void setValue(Document::Field field, const QVariant &value);

    QPointer<QItemSelectionModel> m_selectionModel;
    QPointer<DocumentBatchWriter> m_writer;
};
