#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentObserver.h>

#include <QHash>
#include <QList>
#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWeakPointer>

class DocumentsModel;
class EventLog;

// Drag or clipboard data of documents that makes each format only when a receiver first asks
// for it, through the model's createMimeData. A dragged document removed meanwhile leaves the
// list and the made formats are made again. GUI thread only; owned by the drag or clipboard.
class LazyDocumentMimeData : public QMimeData, public DocumentObserver
{
    Q_OBJECT
public:
    LazyDocumentMimeData(const DocumentsModel *model, const QList<Document::Pointer> &documents,
        const QStringList &formats, QWeakPointer<EventLog> eventLog);
    ~LazyDocumentMimeData() override;

    bool hasFormat(const QString &format) const override;
    QStringList formats() const override;

    void documentRemoved(Document::Pointer document) override;

    QList<Document::Pointer> documents() const { return m_documents; }
    QStringList documentUuids(QList<Document::Pointer> documents) const;

    QVariant retrieveData(const QString &format, QMetaType type) const override;

private:
    // The clipboard may keep the data after the model is gone.
    QPointer<const DocumentsModel> m_model;
    QList<Document::Pointer> m_documents;
    QStringList m_formats;
    mutable QHash<QString, QVariant> m_cache;
    QWeakPointer<EventLog> m_eventLog;
};
