#pragma once

#include <data/records/Document.h>

#include <shared/Account.h>

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>

class DocumentConflictResolver;
class DocumentEditor;
class EventLog;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The form of the conflict dialog: the local and the web version of one document side by side.
class Ui_DocumentConflictResolutionDialogClass
{
public:
    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);

    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *documentSelectorLayout = nullptr;
    QLabel *documentSelectorLabel = nullptr;
    QPushButton *nextDocumentButton = nullptr;
    QPushButton *previousDocumentButton = nullptr;
    QLabel *documentTitleLabel = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *clientVersionLabel = nullptr;
    QFrame *line = nullptr;
    QLabel *serverVersionLayout = nullptr;
    QScrollArea *scrollArea = nullptr;
    DocumentEditor *clientDocumentDetails = nullptr;
    QScrollArea *scrollArea_2 = nullptr;
    DocumentEditor *serverDocumentDetails = nullptr;
    QHBoxLayout *bottomButtonLayout = nullptr;
};

// Walks through the documents changed both here and on the web service since the last
// synchronisation. Each is shown twice, editable: as it is here, and with the web service's
// values of the conflicting fields. Keeping one version makes all its values the document's;
// documents left alone (Cancel, or skipped) keep their conflicts for the next run. Neither copy
// ever enters the library.
class DocumentConflictResolutionDialog : public QDialog
{
    Q_OBJECT
public:
    // Neither the event log nor the parent is owned.
    DocumentConflictResolutionDialog(EventLog *eventLog, const Account &account, QWidget *parent);

    DocumentConflictResolver *resolver() const;
    // Shows the resolver's first conflicting document; null lets go of the resolver. The dialog
    // closes when the resolver is destroyed while it is set.
    void setResolver(DocumentConflictResolver *resolver);
    void setCurrentDocument(int documentId);
    void updateNextPreviousEnabledState();
    // Captions of the fields for the type: "A", "A and B", "A, B and C".
    QString fieldListToString(const QList<Document::Field> &fields, Document::Type type) const;

    Ui_DocumentConflictResolutionDialogClass *form() { return &m_ui; }
    QList<int> conflictingDocuments() const { return m_conflictingDocuments; }
    // The documentId shown; 0 when there is none.
    int currentDocument() const;

public Q_SLOTS:
    // Runs modally while the resolver exists, unless it lists no document or no dialog may be
    // shown; returns the dialog's result.
    int resolveConflicts(DocumentConflictResolver *resolver);
    void showNextDocument();
    void showPreviousDocument();
    void useClientVersion();
    void useServerVersion();

private:
    void currentDocumentResolved(const QHash<Document::Field, QVariant> &fields);
    void resolverDestroyed();

    Ui_DocumentConflictResolutionDialogClass m_ui;
    QPointer<DocumentConflictResolver> m_resolver;
    QList<int> m_conflictingDocuments;
    qsizetype m_current = -1;
    Document::Pointer m_localDocument;
    Document::Pointer m_serverDocument;
    // The fields the shown document had when it was fetched, and its conflicting fields.
    QSet<Document::Field> m_shownFields;
    EventLog *m_eventLog;
    QPushButton *m_keepLocalButton;
    QPushButton *m_keepServerButton;
};
