#pragma once

#include <data/records/Document.h>

#include <QList>
#include <QMetaType>

// One catalogue document the web service answered with.
class RemoteDocument
{
public:
    RemoteDocument() = default;
    explicit RemoteDocument(const Document::Pointer &document)
        : m_document(document)
    {
    }

    Document::Pointer document() const { return m_document; }

private:
    Document::Pointer m_document;
};

Q_DECLARE_METATYPE(RemoteDocument)
