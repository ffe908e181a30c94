#pragma once

#include <data/records/Document.h>

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;

// The "Copy As" entry of the Edit menu and what it copies: for now the documents as plain
// formatted citations, one a line.
class CopyDocumentAsMenu final : public QObject
{
    Q_OBJECT
public:
    // action: the menu entry; not owned.
    CopyDocumentAsMenu(QAction *action, QObject *parent);

    QAction *action() const { return m_action; }
    QList<Document::Pointer> documents() const { return m_documents; }
    // "Authors (Year). Title. Publication." with the parts the document has.
    static QString formattedCitation(const Document::Pointer &document);

public Q_SLOTS:
    void setDocuments(const QList<Document::Pointer> &documents);
    // Puts the documents' citations on the clipboard; nothing without documents.
    void copyAsFormattedCitation();

private:
    QPointer<QAction> m_action;
    QList<Document::Pointer> m_documents;
};
