#pragma once

#include <data/records/Document.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class DocumentIconProvider;

// Texts and sort keys that the document models compute alike. GUI thread only.
class DocumentModelHelper
{
public:
    DocumentModelHelper() = delete;

    static void initDocumentIconProvider();
    // "Last, Given; Last2, Given2"; no limit on the number of persons.
    static QString peopleLine(const QList<QStringList> &people);
    // The authors, or the editors when there are no authors.
    static QString peopleLine(const Document::Pointer &document);
    // peopleLine(document), escaped, between singleLineStartTag and singleLineEndTag.
    static QString peopleSingleLine(const Document::Pointer &document);
    // Ordered as plain strings: a present PDF first, then other file types by their type
    // string, then no files, then files of unknown type.
    static QVariant dataSortRoleAttachment(const Document::Pointer &document);
    // The same key from a provider of the caller's, which then keeps the document's type.
    static QVariant dataSortRoleAttachment(
        const DocumentIconProvider &provider, const Document::Pointer &document);

    static inline const QString singleLineStartTag = QStringLiteral("<single-line>");
    static inline const QString singleLineEndTag = QStringLiteral("</single-line>");

private:
    // Shared by all callers; made on first need and kept to the end of the process.
    static DocumentIconProvider *m_documentIconProvider;
};
