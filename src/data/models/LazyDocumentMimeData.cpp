/*
 * Construction registers the object as an observer of each non-null document, and documentRemoved
 * is the call that comes back. The formats offered stay as given at construction, while their data
 * is made from the documents still listed when asked.
 */
#include "LazyDocumentMimeData.h"

#include "DocumentsModel.h"

LazyDocumentMimeData::LazyDocumentMimeData(const DocumentsModel *model,
    const QList<Document::Pointer> &documents, const QStringList &formats,
    QWeakPointer<EventLog> eventLog)
    : m_model(model)
    , m_documents(documents)
    , m_formats(formats)
    , m_eventLog(eventLog)
{
    for (const Document::Pointer &document : std::as_const(m_documents)) {
        if (document)
            document->addObserver(this);
    }
}

// Documents hold their observers weakly and skip this one once it is gone.
LazyDocumentMimeData::~LazyDocumentMimeData() = default;

bool LazyDocumentMimeData::hasFormat(const QString &format) const
{
    return m_formats.contains(format, Qt::CaseSensitive);
}

QStringList LazyDocumentMimeData::formats() const
{
    return m_formats;
}

void LazyDocumentMimeData::documentRemoved(Document::Pointer document)
{
    m_documents.removeAll(document);
    // Data already made may still include the removed document, so all of it is dropped.
    m_cache.clear();
}

QStringList LazyDocumentMimeData::documentUuids(QList<Document::Pointer> documents) const
{
    QStringList uuids;
    uuids.reserve(documents.size());
    // A null document gives an empty string, which keeps the positions in both lists the same.
    for (const Document::Pointer &document : std::as_const(documents))
        uuids.append(document ? document->uuid() : QString());
    return uuids;
}

QVariant LazyDocumentMimeData::retrieveData(const QString &format, QMetaType type) const
{
    // The requested type is not used; the answer keeps the type the model gave it.
    Q_UNUSED(type);
    auto entry = m_cache.constFind(format);
    if (entry == m_cache.cend()) {
        // An invalid answer is kept too: the model is not asked again for that format.
        const QVariant made = m_model && hasFormat(format)
            ? m_model->createMimeData(format, m_documents)
            : QVariant();
        entry = m_cache.insert(format, made);
    }
    return entry.value();
}
