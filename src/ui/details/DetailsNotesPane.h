#pragma once

#include <ui/dialogs/DetailViewsPane.h>

#include <data/records/Document.h>
#include <data/records/Filter.h>
#include <localData/PdfLinkTarget.h>

#include <shared/Account.h>
#include <shared/GenericLinkHandler.h>

#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QVector>
#include <QWidget>

class BookmarksWidget;
class DocumentDetailsDeduplicationPanel;
class DocumentDetailsReviewPanel;
class DocumentEditor;
class DocumentEditorDeduplication;
class DocumentSimpleActionPanel;
class EnrichmentsTabView;
class EventLog;
class NoteTabs;
class NotificationPanel;
class QLabel;
class QPushButton;
class WebKitLabel;
class QScrollArea;
class QTabWidget;
class QTreeView;
class ViewerBookmarksProvider;
class QVBoxLayout;
class WebPageView;
class WebViewFrame;

// The tabbed pane beside the document list: the details of the selected documents, their
// notes, the outline of the current file and any web pages a collection asks for. It only
// arranges which children and tabs are shown; whoever owns the selection fills the editor and
// the notes and saves them.
class DetailsNotesPane final : public QWidget, public DetailViewsPane
{
    Q_OBJECT
public:
    enum View {
        DetailsView = 0,
        NotesView = 1,
        BookmarksView = 2,
        EnrichmentsView = 3,
    };

    struct WebContent
    {
        WebPageView *view = nullptr;
        WebViewFrame *frame = nullptr;
        bool needsLoading = false;
    };

    explicit DetailsNotesPane(QWidget *parent = nullptr);
    ~DetailsNotesPane() override;

    QVector<Filter::DetailView> views() const override { return m_views; }
    void setViews(const QVector<Filter::DetailView> &views) override;
    int currentTabIndex() const override;
    void setCurrentTabIndex(int index) override;

    void setCurrentView(View view);
    View currentView() const;
    View viewForTab(int index) const;

    // Takes effect at the next setSelectedDocuments().
    void setAllowMerge(bool allow) { m_allowMerge = allow; }
    void setAccount(const Account &account) { m_account = account; }
    // Not owned; must be set before the pane is shown for tab changes to be recorded.
    void setEventLog(EventLog *eventLog);
    // Not owned; web views created later get it.
    void setDefaultLinkHandler(GenericLinkHandler *handler) { m_defaultLinkHandler = handler; }

    NoteTabs *notesWidget() const { return m_noteTabs; }
    DocumentEditor *documentEditor() const { return m_documentEditor; }
    DocumentDetailsReviewPanel *detailsReviewPanel() const { return m_detailsReviewPanel; }
    DocumentSimpleActionPanel *simpleActionPanel() const { return m_simpleActionPanel; }
    // Below the editor, hidden until a view that explains a document fills and shows it.
    WebKitLabel *contextLabel() const { return m_contextLabel; }
    // The duplicate review's notice and its boxes beside the editor's rows, made by the duplicate
    // review and placed in the pane by the window; null until then.
    DocumentDetailsDeduplicationPanel *detailsDeduplicationPanel() const
    {
        return m_detailsDeduplicationPanel;
    }
    DocumentEditorDeduplication *documentEditorDeduplication() const
    {
        return m_documentEditorDeduplication;
    }
    void setDeduplicationWidgets(
        DocumentDetailsDeduplicationPanel *panel, DocumentEditorDeduplication *chooser);
    // The Contents tab: the outline of the selected document's file.
    BookmarksWidget *bookmarksWidget() const { return m_bookmarksWidget; }
    ViewerBookmarksProvider *bookmarksProvider() const { return m_bookmarksProvider; }
    // Null when the enrichments tab was switched off when the pane was built.
    EnrichmentsTabView *enrichmentsWidget() const { return m_enrichmentsView; }
    QTabWidget *tabWidget() const { return m_tabWidget; }
    // The narrowest width that shows a document's details whole: the notices above the editor
    // and the editor's fields. The scroll area around the editor takes no width from its
    // content, so without this a narrow pane scrolls sideways.
    int narrowestDetailsWidth() const;
    // The web contents made so far, in the order type-0 views use them.
    QVector<WebContent> webContents() const { return m_webContents; }

public Q_SLOTS:
    void setSelectedDocuments(const QList<Document::Pointer> &documents);

Q_SIGNALS:
    void confirmDocumentClicked();
    void searchByTitleClicked();
    void mergeDocumentsClicked();
    // An entry of the Contents tab was opened (double-clicked).
    void bookmarkActivated(const PdfLinkTarget &target);
    // An entry of the Contents tab became the current one.
    void bookmarkSelected(const PdfLinkTarget &target);

private Q_SLOTS:
    void prepareTab(int index);
    void bookmarksAvailableChanged(bool available);
    void enrichmentsAvailableChanged(bool available);

private:
    void fetchBookmarks(const QList<Document::Pointer> &documents);
    // The notices of a multiple selection, for the selection and the editor's read-only state.
    void updateMultipleSelectionNotices();
    void buildForm();
    QWidget *widgetForView(const Filter::DetailView &view, int webIndex) const;
    void recordTabChange(int index);
    void updateOptionalTabs();

    QVBoxLayout *m_layout = nullptr;
    QTabWidget *m_tabWidget = nullptr;
    QWidget *m_metadataTab = nullptr;
    QWidget *m_notesTab = nullptr;
    DocumentSimpleActionPanel *m_simpleActionPanel = nullptr;
    WebKitLabel *m_contextLabel = nullptr;
    DocumentDetailsDeduplicationPanel *m_detailsDeduplicationPanel = nullptr;
    DocumentEditorDeduplication *m_documentEditorDeduplication = nullptr;
    DocumentDetailsReviewPanel *m_detailsReviewPanel = nullptr;
    NotificationPanel *m_multipleSelectedNotification = nullptr;
    QLabel *m_multipleSelectedLabel = nullptr;
    QPushButton *m_mergeDocuments = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    DocumentEditor *m_documentEditor = nullptr;
    QLabel *m_noDocLabel2 = nullptr;
    NotificationPanel *m_multipleSelectedNotificationTagsNotes = nullptr;
    QLabel *m_noDocLabel1 = nullptr;
    NoteTabs *m_noteTabs = nullptr;
    BookmarksWidget *m_bookmarksWidget = nullptr;
    ViewerBookmarksProvider *m_bookmarksProvider = nullptr;
    EnrichmentsTabView *m_enrichmentsView = nullptr;

    QVector<Filter::DetailView> m_views;
    QVector<WebContent> m_webContents;
    Account m_account;
    QPointer<EventLog> m_eventLog;
    int m_lastRecordedTab = -1;
    bool m_allowMerge = false;
    qsizetype m_selectedCount = 0;
    QPointer<GenericLinkHandler> m_defaultLinkHandler;
    bool m_bookmarksAvailable = false;
    bool m_enrichmentsAvailable = false;
};
