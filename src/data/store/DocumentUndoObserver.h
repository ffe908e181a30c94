#pragma once

#include <data/records/Document.h>

#include <QHash>
#include <QObject>
#include <QVariant>

class DocumentChangeCommand;
class QUndoCommand;

// Watches one document during an operation and records, per field, the value before the first
// change and after the last one, to build the undo command afterwards. Folder membership and
// removal are not recorded. Used on the thread that edits the document; keep it only for the
// operation.
class DocumentUndoObserver : public QObject, public DocumentObserver
{
    Q_OBJECT
public:
    // A null document is allowed; nothing is watched then.
    explicit DocumentUndoObserver(Document::Pointer document, QObject *parent = nullptr);
    ~DocumentUndoObserver() override;

    void documentAboutToBeModified(
        Document::Pointer document, Document::Field field, const QVariant &oldValue) override;
    void documentModified(
        Document::Pointer document, Document::Field field, const QVariant &newValue) override;

    // Null when nothing was recorded; otherwise owned by parent when one is given, else by the
    // caller. Recording goes on afterwards.
    DocumentChangeCommand *createDocumentChangeCommand(QUndoCommand *parent = nullptr) const;
    // Whether createDocumentChangeCommand would build a command.
    bool hasRecordedChanges() const { return m_document && !m_oldValues.isEmpty(); }

    // Every field but the modified time.
    static bool saveUndoForField(Document::Field field);

private:
    Document::Pointer m_document;
    QHash<Document::Field, QVariant> m_oldValues;
    QHash<Document::Field, QVariant> m_newValues;
};
