#pragma once

#include <data/records/Document.h>
#include <data/records/Filter.h>
#include <ui/library/DocumentsView.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class CatalogSearchInstructions;
class CitationsDocumentsModel;
class DetailsNotesPane;
class DocumentCopyMovePolicy;
class DocumentSimpleActionPanel;
class FilterViewsController;
class FiltersModel;
class FolderDocumentsFilter;
class FolderPresenter;
class Group;
class GroupSettingsWidget;
class NotificationBar;
class QAbstractItemModel;
class QAction;
class TemporaryDataStore;

// The base of the views that show documents fetched from the web service in the library's
// document table: while open, the view borrows the table (read-only, its own model), the
// details pane and the group header, and gives them back when it closes. Its documents live in
// an in-memory store over the view's sidebar group until the user copies them into the library
// (action panel, row action or a drop onto a sidebar entry). Subclasses decide what is fetched
// and when. GUI thread.
class CustomDocumentsViewPresenter : public QObject
{
    Q_OBJECT
public:
    // The main window's parts the view borrows; none is owned.
    struct Data
    {
        Data() = default;
        Data(FiltersModel *filtersModel, DocumentsView *documentsView, QAction *viewAsTableAction,
            QAction *viewAsCitationsAction, FolderPresenter *folderPresenter,
            FolderDocumentsFilter *documentsFilter, DetailsNotesPane *detailsPane,
            GroupSettingsWidget *groupHeader, FilterViewsController *viewsController,
            NotificationBar *notificationBar, CatalogSearchInstructions *instructions,
            DocumentCopyMovePolicy *copyMovePolicy)
            : filtersModel(filtersModel)
            , documentsView(documentsView)
            , viewAsTableAction(viewAsTableAction)
            , viewAsCitationsAction(viewAsCitationsAction)
            , folderPresenter(folderPresenter)
            , documentsFilter(documentsFilter)
            , detailsPane(detailsPane)
            , groupHeader(groupHeader)
            , viewsController(viewsController)
            , notificationBar(notificationBar)
            , instructions(instructions)
            , copyMovePolicy(copyMovePolicy)
        {
        }

        FiltersModel *filtersModel = nullptr;
        DocumentsView *documentsView = nullptr;
        QAction *viewAsTableAction = nullptr;
        QAction *viewAsCitationsAction = nullptr;
        FolderPresenter *folderPresenter = nullptr;
        FolderDocumentsFilter *documentsFilter = nullptr;
        DetailsNotesPane *detailsPane = nullptr;
        GroupSettingsWidget *groupHeader = nullptr;
        FilterViewsController *viewsController = nullptr;
        NotificationBar *notificationBar = nullptr;
        CatalogSearchInstructions *instructions = nullptr;
        DocumentCopyMovePolicy *copyMovePolicy = nullptr;
    };

    enum AddedMethod {
        Unknown = 0,
        Drag = 1,
        Panel = 2,
        Action = 3,
    };
    Q_ENUM(AddedMethod)

    CustomDocumentsViewPresenter(const Data &data, QObject *parent);
    ~CustomDocumentsViewPresenter() override;

    const Data &data() const { return m_data; }
    bool isActive() const { return m_active; }
    void setBusyIndicator(bool busy);

    // The sidebar entry under which the views put their groups.
    Filter *groupParentFilter() const;
    Filter *currentSelectedFilter() const;
    // Selected again when the view closes without another entry being chosen.
    void saveSelectedFilter(Filter *filter) { m_savedFilter = filter; }

    // The view's documents live in a new in-memory store over the group (not owned).
    void initGroup(Group *group);
    Group *group() const;
    bool haveGroup() const;
    TemporaryDataStore *temporaryStore() const { return m_store; }

    void openView(DocumentsView::ViewMode mode, const QList<Document::Field> &extraColumns);
    void closeView(Filter *filter);
    void acceptDocuments(const QList<Document::Pointer> &documents);
    void clearDocuments();
    // Called whenever the table's selection changes.
    void setDocumentsSelected(const QList<Document::Pointer> &selection);
    void addDocumentsToLibrary(const QList<Document::Pointer> &documents, AddedMethod method);

protected:
    virtual void onDocumentsSelected(const QList<Document::Pointer> &selection);
    virtual void onDocumentsAddedToLibrary(
        const QHash<Document::Pointer, Document::Pointer> &sourceToDest, Filter *filter,
        AddedMethod method);

public:
    virtual void open() = 0;
    // filter: the sidebar entry selected instead, or null.
    virtual void close(Filter *filter) = 0;

Q_SIGNALS:
    void opened(Group *group);
    void viewUpdated();
    void enableSearchAndFilter(bool enable);
    void startBusy();
    void endBusy();
    void attachmentCopyRequested(QHash<Document::Pointer, Document::Pointer> sourceToDest);

public Q_SLOTS:
    void anotherCustomDocumentsViewOpened(Group *openedGroup);

protected Q_SLOTS:
    void addSelectedDocumentsToLibrary();
    void filterSelected(Filter *filter);
    void addOneDocumentToLibrary(Document::Pointer document);
    void documentsDraggedAndDropped(
        QHash<Document::Pointer, Document::Pointer> sourceToDestMap, Filter *filter);

private:
    DocumentSimpleActionPanel *actionPanel() const;

    Data m_data;
    // The window may free its filter before its children; this one tells the destructor so.
    QPointer<FolderDocumentsFilter> m_documentsFilter;
    bool m_active = false;
    bool m_savedReadOnly = false;
    QAbstractItemModel *m_savedSourceModel = nullptr;
    QPointer<Filter> m_savedFilter;
    QPointer<Filter> m_savedFilterObject;
    TemporaryDataStore *m_store = nullptr;
    CitationsDocumentsModel *m_model = nullptr;
    QList<QMetaObject::Connection> m_openConnections;
};

// The details pane's message and button for a selection of which notInLibraryCount documents
// are not in the library yet; the two flags are about those documents' files.
void fillDocumentActionPanel(DocumentSimpleActionPanel *panel, int selectedCount,
    int notInLibraryCount, bool allHaveFiles, bool noneHaveFiles);
