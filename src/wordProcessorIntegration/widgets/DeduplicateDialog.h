#pragma once

#include <wordProcessorIntegration/DuplicateDocumentPair.h>

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class DuplicateDocumentDelegate;
class DuplicateDocumentModel;
class QLabel;
class QTableView;

// Asks, per cited document, whether to keep it or use the library document that may be the
// same work, side by side. Shown modally on top of the word processor; the choice is read
// afterwards the same way whether the dialog was accepted or closed.
class DeduplicateDialog final : public QDialog
{
    Q_OBJECT
public:
    DeduplicateDialog(const QList<DuplicateDocumentPair> &pairs, const QString &informationText,
        const QString &importedColumnHeader, const QString &existingColumnHeader,
        QWidget *parent = nullptr);
    ~DeduplicateDialog() override;

    // Each cited document for which the user chose the library document, to that document.
    QHash<Document::Pointer, Document::Pointer> importedDocumentToDeduplicatedDocument() const;

private:
    std::unique_ptr<DuplicateDocumentModel> m_model;
    DuplicateDocumentDelegate *m_delegate;
    QLabel *m_informationLabel;
    QTableView *m_tableView;
};
