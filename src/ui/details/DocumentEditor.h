#pragma once

#include <data/records/ApiError.h>
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/DocumentObserver.h>
#include <data/records/FieldDescriptor.h>
#include <data/records/RemoteDocument.h>
#include <sync/DocumentFileFetcher.h>
#include <xmlapi/SearchProvider.h>

#include <QFont>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>

class CatalogLinkBadge;
class EventLog;
class ExpandingTextEdit;
class FieldsModel;
class FileListEdit;
class LookupWidget;
class Organizer;
class PeopleTextEdit;
class RemoteDocumentsProxy;
class QBoxLayout;
class QAction;
class QComboBox;
class QCompleter;
class QGridLayout;
class QLabel;
class QLayout;
class QMenu;
class SearchEngine;
class SearchJob;
class SearchProviderLoader;
class QSpacerItem;
class UserEditDetector;

// The metadata editor of the details pane and of the document dialog: one row per field of the
// shown document's type, built once and only shown or hidden afterwards. Values move between
// the document and the rows on setDocument() and save(); the editor observes the shown document
// only, and a value the program puts in never replaces what the user is typing.
class DocumentEditor : public QWidget, public DocumentObserver
{
    Q_OBJECT
public:
    // Why a value is put into an editor; anything but UnknownReason records a usage event.
    enum SetReason {
        UnknownReason = 0,
        LookupReason = 1,
        SearchReason = 2,
        ManualReason = 3,
    };
    Q_ENUM(SetReason)

    enum FontType {
        DefaultFont = 0,
        TitleFont = 1,
        AuthorsFont = 2,
        PublicationFont = 3,
        HeaderFont = 4,
    };

    // Vertical positions in the editor's coordinates, for the duplicate-merge column beside it:
    // of a field's label, and of an attached file's row by its content hash.
    using DocumentFieldPosition = QPair<Document::Field, int>;
    using DocumentFilePosition = QPair<QString, int>;

    explicit DocumentEditor(QWidget *parent = nullptr);
    ~DocumentEditor() override;

    QSize sizeHint() const override;
    // Sends a layout request to every scroll area above the editor, so that it takes the
    // editor's new height at once.
    void updateLayoutIfContainedInScrollArea();
    // The gap in pixels before every section header.
    static int categorySpacing();
    QFont editorFont(FontType type) const;

    // Fields and visibility.
    static bool canCreateEditor(FieldDescriptor::EditorType type);
    // Null for kinds that get no per-type row (none, identifiers, URL lists).
    QWidget *createFieldEditor(const FieldDescriptor &descriptor);
    // The editor widget of a field; null when the field has no row.
    QWidget *fieldEditor(Document::Field field) const;
    void setVisibleFields(const QList<FieldDescriptor> &fields);
    void setFieldVisible(Document::Field field, bool visible);
    // True unless explicitly hidden, also while the editor itself is not shown.
    bool isFieldVisible(Document::Field field) const;
    // Extra fields shown for every type (the duplicate-merge view shows the note this way).
    void setAdditionalFields(const QList<Document::Field> &fields);
    QList<Document::Field> additionalFields() const;
    // The rows hidden while several documents are edited at once.
    static QList<Document::Field> singleDocumentFields();
    bool singleDocumentFieldsEnabled() const { return m_singleDocumentFieldsEnabled; }
    void setSingleDocumentFieldsEnabled(bool enabled);

    // Document type. The combo box lists the types sorted by caption, the type as user data.
    static void setupDocumentTypeComboBox(QComboBox *comboBox);
    // A type without an item leaves the combo box without a current item.
    static void selectTypeInComboBox(Document::Type type, QComboBox *comboBox);
    // Shows the type's rows and loads them from the shown document.
    void setDocumentType(Document::Type type);
    // The type selected in the form; 0 when none is.
    Document::Type documentType() const;

    void setFieldsReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void setFieldEditorReadOnly(QWidget *editor, bool readOnly);

    // Auto-complete; the models are not owned.
    void setAutoCompleteFieldsModels(const QMap<Document::Field, FieldsModel *> &models);
    void setPeopleEditAutoCompleteFieldsModel(FieldsModel *model);
    void setTagsCompleter(QCompleter *completer);

    // The log of usage events; not owned, may be null.
    void setEventLog(EventLog *log);
    EventLog *eventLog() const { return m_eventLog; }
    CatalogLinkBadge *catalogLinkBadge() const { return m_catalogLinkBadge; }
    void updateTabOrder();
    // A published document, or one in a public folder, cannot be excluded from the catalogue.
    void updateHideFromQuilleryWebEnabledState();
    virtual QList<DocumentFieldPosition> documentFieldsPositions();
    // The fields documentFieldsPositions() gives once the editor stands laid out on screen: those
    // with a caption shown for the document's type, and the title.
    QList<Document::Field> captionedFields() const;
    virtual QList<DocumentFilePosition> documentFilesPositions();

    // Values and saving.
    // Shows the document (null: none) and drops unsaved edits.
    void setDocument(Document::Pointer document);
    Document::Pointer document() const { return m_document; }
    bool hasUnsavedChanges() const { return m_modified; }
    // Puts one value into the field's editor, unless that editor has the keyboard focus.
    void setEditorFieldValue(Document::Field field, const QVariant &value, SetReason reason);
    // The field's value as the editor holds it; invalid for a field without a value path (the
    // URLs are read by save() itself).
    QVariant editorFieldValue(Document::Field field);
    // The editor text of a stored value. Not const: a person list also refills the format
    // statuses handed to the next person editor that is set.
    QString variantToString(const QVariant &value);
    // Connects every editor's change signal to setModified(), once each.
    void listenForChangeSignals();

    void documentModified(
        Document::Pointer document, Document::Field field, const QVariant &newValue) override;
    void documentAddedToFolder(Document::Pointer document, Folder *folder) override;
    void documentRemovedFromFolder(Document::Pointer document, Folder *folder) override;
    // Releases the document when it is the shown one; the editors keep their contents.
    virtual void documentDestroyed(Document::Pointer document);

    // Files: DocumentEditorFiles.cpp
    FileListEdit *filesEdit() const;
    // Hands the list to the file row together with the shown document.
    void setFileList(const QList<DocumentFile> &files);
    // The file row for the form to place: a child of the editor, connected to its file handling.
    FileListEdit *createFileListEdit();
    void setOrganizer(Organizer *organizer);
    // The file the context menu was last opened on.
    Q_INVOKABLE DocumentFile selectedDocumentFile() const { return m_contextFile; }

    // Lookup, search and merging: DocumentEditorLookup.cpp
    // Enables the field's lookup button exactly when the text has content.
    void updateLookupButtonEnabledState(Document::Field field, const QString &text);
    // For the form: the lookup widget beside an identifier editor (a QLineEdit) starts that
    // field's lookup and is enabled while the editor has text.
    void connectLookupWidget(Document::Field field, LookupWidget *widget, QWidget *edit);
    // Not owned; also loads the proxy's search providers.
    void setLookupProxy(RemoteDocumentsProxy *proxy);
    RemoteDocumentsProxy *lookupProxy() const;
    QList<SearchProvider> searchProviders() const { return m_searchProviders; }
    bool haveSearchProvider() const { return !m_searchProviders.isEmpty(); }
    // The identifier to send: trimmed, without one leading "<kind>:" in any letter case.
    static QString prepareTextLookup(const QString &kind, const QString &text);
    // "doi", "pmid" or "arxiv"; empty for other fields.
    static QString lookupKind(Document::Field field);
    // Whether a lookup result belongs to the identifiers the editors show now.
    static bool lookupResultMatches(const Document::Pointer &result, const QString &doiText,
        const QString &pmidText, const QString &arxivText);
    // Puts a result's values into the editors (not into the document); an editor the user has
    // changed since the last load or save keeps the user's text.
    void mergeDocument(Document::Pointer from, DocumentEditor::SetReason reason);
    QVariant mergeNameField(const QVariant &current, const QVariant &incoming) const;
    QVariant mergeUrlsField(const QList<QUrl> &current, const QVariant &incoming) const;

    // Citation-key check: DocumentEditorCitationKey.cpp
    void cancelDuplicateKeySearch();
    // Not owned; without one no check runs.
    void setSearchEngine(SearchEngine *engine);
    SearchEngine *searchEngine() const { return m_searchEngine; }
    bool citationKeyInUse() const { return m_citationKeyInUse; }
    // Records of one work under review, and the merge of them: while one of them is shown,
    // the others' keys are its own.
    void setCitationKeySharedBy(const QList<Document::Pointer> &documents);
    // Fields whose editor holds a text that is no value of the field (a year with a letter):
    // save() leaves them as stored and says so beside the editor, which keeps the text.
    QList<Document::Field> refusedFields() const;
    void citationKeyInUseChanged(bool inUse);
    void placeCitationKeyInUseLabel();
    // A note at the right end inside a field's editor.
    static void placeFieldWarningLabel(QLabel *label, const QWidget *editor);
    // A day, month or year text that the field cannot hold; an empty text clears the field.
    static bool isRefusedDateText(Document::Field field, const QString &text);
    void showRefusedText(Document::Field field, bool refused);
    // The search matches words of keys; only an exactly equal key of another document outside
    // the trash counts, and none of the documents whose UUIDs (in lower case) sharedBy holds.
    static bool isCitationKeyInUse(const QString &key, const QList<Document::Pointer> &found,
        const QString &shownUuid, const QSet<QString> &sharedBy = {});

public Q_SLOTS:
    // Writes the fields whose editor text changed into the shown document; stamps the
    // modification time only when a stored value changed.
    void save();
    // Shows the document again, dropping unsaved edits.
    void reset();

    // Files: DocumentEditorFiles.cpp
    void openContextFilesInternally();
    void openContextFilesExternally();
    void openContextFolders();
    void removeContextFiles();

    // Lookup, search and merging: DocumentEditorLookup.cpp
    // Asks the first search provider for the catalogue document that fits the shown one.
    void search();
    // Looks the field's identifier up in the catalogue; one lookup at a time.
    void lookupIdentifier(Document::Field field);
    // Runs the full-text finder for the shown document, modally; nothing without a document.
    void findPaper();
    // Re-applies the document's type and read-only state and loads the hidden rows too.
    void updateVisibleFields();

Q_SIGNALS:
    void documentSet(Document::Pointer document);
    void fileOpenRequested(
        Document::Pointer document, DocumentFile file, DocumentFileFetcher::ViewerType viewerType);
    void openFolderRequested(Document::Pointer document, DocumentFile file);
    void modifiedChanged(bool modified);
    void automaticFieldChange(Document::Field field, QVariant newValue);
    void searchSucceeded();
    void searchFailed();
    void fieldManuallyChanged(Document::Field field);
    void resized();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void registerManualChange(
        Document::Field field, const QString &original, const QString &modified);
    void registerAutomaticChange(Document::Field field, DocumentEditor::SetReason reason,
        const QString &original, const QString &modified);
    void changeType(int index);
    void initializeEditors(const QList<FieldDescriptor> &fields);
    void setModified();
    void setNotModified();

    // Files: DocumentEditorFiles.cpp
    void openFileInternally(const DocumentFile &file);
    void showFileContextMenu(const DocumentFile &file, const QPoint &position);

    // Lookup, search and merging: DocumentEditorLookup.cpp
    void lookupCompleted(const QList<RemoteDocument> &results);
    void lookupFailed(const ApiError &error);
    void searchCompleted(const QList<Document::Pointer> &results);
    void setSearchProviders(const QList<SearchProvider> &providers);

    // Citation-key check: DocumentEditorCitationKey.cpp
    void citationKeyFieldTextChanged(const QString &text);

private:
    void createTopFixedFields();
    void createBottomFixedFields();
    void createNormalFields(QBoxLayout *layout);
    QWidget *createGridField(
        QGridLayout *grid, const QString &label, Document::Field field, bool withLookup);
    void addFieldToGrid(
        QGridLayout *grid, Document::Field field, const QString &label, QWidget *editor);
    QLabel *createFieldLabel(Document::Field field, const QString &text);
    QPair<QSpacerItem *, QLabel *> createHeaderLabel(
        const QString &text, Document::Field field, QLayout *layout);
    void createVerticalField(
        const QString &header, QWidget *editor, Document::Field field, QLayout *layout);
    QLayout *horizontalFieldLayout(QLabel *label, QWidget *widget) const;
    QLayout *findLayout(QWidget *widget, QLayout *layout = nullptr) const;
    QList<QWidget *> findWidgets(QLayout *layout) const;
    void setSpacerVisible(QSpacerItem *spacer, QWidget *anchor, bool visible);
    // Puts the value in unless the editor has the focus; false when it was left alone.
    bool applyEditorFieldValue(Document::Field field, const QVariant &value, SetReason reason);
    // The editor's content as one text, to tell whether the user changed a field.
    QString editorSnapshot(Document::Field field) const;
    void rememberEditorSnapshot(Document::Field field);
    // The content a field's editor had when it was last loaded from the document or saved.
    QString editorText(Document::Field field) const { return m_loadedSnapshots.value(field); }
    // Kinds 1 and 2 have a line edit, kinds 4, 6 and 8 an expanding text edit.
    static FieldDescriptor::EditorType editorKind(Document::Field field);

    // Files: DocumentEditorFiles.cpp
    void setupFileContextActions();

    // Lookup, search and merging: DocumentEditorLookup.cpp
    // Run once by the constructor, after the rows are built.
    void setupLookup();

    QHash<Document::Field, QWidget *> m_editors;
    QHash<Document::Field, QWidget *> m_labels;
    QHash<Document::Field, QWidget *> m_lookupWidgets;
    QHash<Document::Field, QSpacerItem *> m_spacers;
    QSet<Document::Field> m_fixedFields;
    Document::Pointer m_document;
    bool m_modified = false;
    QHash<Document::Field, QCompleter *> m_completers;
    QMetaObject::Connection m_completionFocusConnection;
    QHash<Document::Field, PeopleTextEdit *> m_peopleEditors;
    // One status per line of the person list converted last (PeopleEdit::FormatStatus).
    QList<int> m_peopleFormatStatus;
    QHash<LookupWidget *, Document::Field> m_lookupWidgetFields;
    QHash<Document::Field, QLabel *> m_fieldWarningLabels;
    // The notes of refused texts, made when first needed; each goes with its editor.
    QHash<Document::Field, QPointer<QLabel>> m_refusedTextLabels;
    bool m_singleDocumentFieldsEnabled = false;
    // The single-document rows were hidden by setSingleDocumentFieldsEnabled(false): a type
    // shown afterwards leaves them hidden.
    bool m_singleDocumentFieldsHidden = false;
    int m_updateDepth = 0;
    QSet<Document::Field> m_additionalFields;
    mutable QHash<QWidget *, QLayout *> m_layoutCache;
    QLabel *m_catalogIdsHeaderLabel = nullptr;
    QSpacerItem *m_catalogIdsHeaderSpacer = nullptr;
    QBoxLayout *m_normalFieldsLayout = nullptr;
    QSet<Document::Field> m_catalogIdFields;
    CatalogLinkBadge *m_catalogLinkBadge = nullptr;
    bool m_readOnly = false;
    EventLog *m_eventLog = nullptr;
    UserEditDetector *m_userEditDetector = nullptr;
    ExpandingTextEdit *m_titleEdit = nullptr;
    // Each editor's content as the program last put it in or saved it: save() writes only the
    // fields whose content differs, so an untouched value is never rewritten in the editor's
    // form (simplified, cut to a length).
    QHash<Document::Field, QString> m_loadedSnapshots;
    // Counts the document's changes while save() runs.
    int m_savedChanges = -1;

    // Files: DocumentEditorFiles.cpp
    QMenu *m_fileContextMenu = nullptr;
    QAction *m_openFileInternallyAction = nullptr;
    QAction *m_openFileExternallyAction = nullptr;
    QAction *m_openFolderAction = nullptr;
    QAction *m_removeFileAction = nullptr;
    DocumentFile m_contextFile;
    Organizer *m_organizer = nullptr;

    // Lookup, search and merging: DocumentEditorLookup.cpp
    QPointer<RemoteDocumentsProxy> m_lookupProxy;
    bool m_lookupRunning = false;
    int m_lookupRequestId = -1; // the proxy's id of the running lookup
    QPointer<LookupWidget> m_activeLookupWidget;
    SearchProviderLoader *m_searchProviderLoader = nullptr;
    QList<SearchProvider> m_searchProviders;
    QString m_searchedDocumentUuid;

    // Citation-key check: DocumentEditorCitationKey.cpp
    // Shows the in-use indicator beside the citation-key editor and follows its edits; once.
    void setupCitationKeyCheck();
    // Only the answer of the newest check counts.
    void citationKeySearchFinished(SearchJob *job);
    SearchEngine *m_searchEngine = nullptr;
    QPointer<SearchJob> m_citationKeySearchJob;
    bool m_citationKeyInUse = false;
    QSet<QString> m_citationKeySharedBy; // UUIDs in lower case
};
