#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <QDialog>
#include <QMap>
#include <QPointer>

#include <functional>
#include <memory>

class DocumentEditor;
class EventLog;
class FieldsModel;
class QAbstractButton;
class QDialogButtonBox;
class QLabel;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class RemoteDocumentsProxy;
class SearchEngine;

struct Ui_DocumentForm
{
    QVBoxLayout *verticalLayout_2 = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    DocumentEditor *metadataWidget = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QDialog *form);
    void retranslateUi(QDialog *form);
};

// The modal dialog that shows one document in a metadata editor of its own. The editor works on
// a copy of the document: its periodic save touches only the copy, and Save carries the changed
// fields over to the document, so Cancel leaves the document exactly as it was.
class DocumentForm : public QDialog
{
    Q_OBJECT
public:
    // Runs a dialog in place of exec(); the result is a QDialog::DialogCode. Tests replace it so
    // that no modal loop blocks them.
    using Runner = std::function<int(DocumentForm *)>;
    // Opens an attached file with the desktop's program, through the checks that keep
    // launchers and scripts from running. Handed in by the window that owns the file opening.
    using FileOpener = std::function<void(const Document::Pointer &, const DocumentFile &)>;

    explicit DocumentForm(QWidget *parent = nullptr);
    ~DocumentForm() override;

    static void setLookupProxy(RemoteDocumentsProxy *proxy);
    static RemoteDocumentsProxy *lookupProxy();
    // An empty runner restores exec().
    static void setRunner(Runner runner);
    // Without an opener the dialog opens no files.
    static void setFileOpener(FileOpener opener);

    static void editDocument(Document::Pointer document,
        const QMap<Document::Field, FieldsModel *> &autoCompleteModels, FieldsModel *peopleModel,
        SearchEngine *searchEngine, QWidget *parent);
    // Null when the user cancelled or left the title empty; adding it to the library is the
    // caller's task.
    static Document::Pointer createDocument(
        const QMap<Document::Field, FieldsModel *> &autoCompleteModels, FieldsModel *peopleModel,
        SearchEngine *searchEngine, EventLog *eventLog, QWidget *parent);

    DocumentEditor *editor() const { return ui.metadataWidget; }
    QDialogButtonBox *buttonBox() const { return ui.buttonBox; }
    // The copy the editor works on.
    Document::Pointer workingCopy() const { return m_copy; }

private Q_SLOTS:
    void buttonPressed(QAbstractButton *button);
    void editorModifiedChanged(bool modified);
    void handleFileOpenRequest(Document::Pointer document, DocumentFile file);
    void updateModelFromGui();

private:
    void setEditedDocument(const Document::Pointer &document);
    // Carries the copy's changed fields over to the document.
    void commitToDocument();
    int run();

    std::unique_ptr<QTimer> m_timer;
    Ui_DocumentForm ui;
    Document::Pointer m_document;
    Document::Pointer m_copy;
    Document::Pointer m_original;
    // A new document is saved only with a title; the note says so when Save finds none.
    bool m_titleRequired = false;
    QLabel *m_titleNeededLabel = nullptr;

    static QPointer<RemoteDocumentsProxy> m_proxy;
    static Runner m_runner;
    static FileOpener m_fileOpener;
};
