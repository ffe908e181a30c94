#pragma once

#include <data/records/Document.h>

#include <QItemSelection>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class DocumentsView;
class EventLog;
class Filter;
class FilterViewsController;
class FiltersModel;
class FolderDocumentsFilter;
class FolderSortModel;
class Group;
class GroupSettingsWidget;
class QAction;
class QMenu;
class QSettings;
class QTreeView;
class SearchFilterPresenter;

// The logic of the sidebar: a change of its selection decides which documents the list shows,
// which header and views appear and how the table is sorted; it keeps the context menu's
// actions right for the selected entry, creates, renames and removes folders, starts the
// creation of groups, confirms drops onto My Publications and remembers the selected entry
// across runs. It owns none of the objects it is given; the group header, the document table,
// the search presenter and the views controller may be null where a host has none.
class FolderPresenter : public QObject
{
    Q_OBJECT
public:
    enum DocumentGroupType {
        FolderCollection = 0,
        GroupCollection = 1,
    };

    // (parent, title, label, proposed text) -> the entered text, or nothing after Cancel.
    using TextQuestion = std::function<std::optional<QString>(
        QWidget *parent, const QString &title, const QString &label, const QString &text)>;
    // (parent, title, text) -> whether the user answered Yes.
    using Confirmation
        = std::function<bool(QWidget *parent, const QString &title, const QString &text)>;

    FolderPresenter(FiltersModel *filtersModel, FolderSortModel *sortModel,
        FolderDocumentsFilter *documentsFilter, QTreeView *view, GroupSettingsWidget *header,
        DocumentsView *documentsView, SearchFilterPresenter *searchPresenter, QAction *newFolder,
        QAction *newGroup, QAction *remove, QAction *rename, QAction *editSettings,
        QMenu *contextMenu, FilterViewsController *viewsController, EventLog *eventLog,
        QObject *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;

    void setEventLog(EventLog *eventLog) { m_eventLog = eventLog; }
    // The central views exist after the sidebar; the window hands them over then.
    void setViewsController(FilterViewsController *controller) { m_viewsController = controller; }
    void setMaximumSharedCollections(quint64 maximum) { m_maximumSharedCollections = maximum; }
    quint64 maximumSharedCollections() const { return m_maximumSharedCollections; }
    void setClosingApplication(bool closing) { m_closingApplication = closing; }
    // The dialogs of naming and removal; null restores the toolkit's dialogs.
    void setTextQuestion(TextQuestion question);
    void setConfirmation(Confirmation confirmation);

    void readSettings(const QSettings &settings);
    void writeSettings(QSettings *settings);
    // While held, an empty selection stays empty instead of falling back to All Documents: the
    // window restores its library's own entry once the library is shown, and an entry chosen
    // before would cost the document list a re-filter and sort of its own.
    void setDefaultSelectionHeld(bool held) { m_defaultSelectionHeld = held; }

    Filter *currentFilter() const;
    Filter *currentDocumentsFilter() const;
    void selectMyLibraryFilter(Filter *filter);
    bool isTemplateFilterSelected() const;
    bool isMyPublicationsSelected() const;
    bool isWebViewSelected() const;
    bool isTrashSelected() const;
    bool isWritableGroupSelected() const;
    bool confirmAddToFilter(Filter *filter, const QList<Document::Pointer> &documents);
    void updateFilterContextMenuActions();

    QModelIndex indexForFilter(Filter *filter) const;
    bool isSelectionPending() const { return m_pendingChange; }

public Q_SLOTS:
    void addFolder();
    void addSharedGroup();
    // Releases a selection held back while the group header had unsaved settings.
    void changeFolder();
    QModelIndex selectFilter(Filter *filter);
    void hideSelection();
    void showSelection();

Q_SIGNALS:
    void filterSelected(Filter *filter);
    void openSyncSettings();
    void closeSyncSettings();
    void selectedGroupPermissionsChanged(Filter *filter);

private Q_SLOTS:
    void onFoldersViewSelectionChanged(
        const QItemSelection &selected, const QItemSelection &deselected);
    void selectAllDocumentsIfNoSelection();
    void foldersViewClicked(const QModelIndex &index);
    void renameContextFolder();
    void renameCurrentFolder();
    void removeCurrentFilter();
    void openCloseEditSettings();
    void createGroup(Filter *parent, const QString &name);
    void folderContextMenuRequested(const QPoint &position);
    void handleDocumentDrop(Filter *filter);
    void notifyPermissionsChanged();
    Filter *newSubFolder(Filter *parent);
    void filterViewsChanged();

private:
    void selectAllDocuments();
    void editCreateCollection(DocumentGroupType type);
    void newGroup(DocumentGroupType type, const QString &name);
    std::optional<QString> askText(
        const QString &title, const QString &label, const QString &text) const;
    bool confirm(const QString &title, const QString &text) const;

    FiltersModel *m_filtersModel;
    FolderSortModel *m_sortModel;
    FolderDocumentsFilter *m_documentsFilter;
    QTreeView *m_view;
    GroupSettingsWidget *m_header;
    DocumentsView *m_documentsView;
    SearchFilterPresenter *m_searchPresenter;
    QAction *m_newFolderAction;
    QAction *m_newGroupAction;
    QAction *m_removeAction;
    QAction *m_renameAction;
    QAction *m_editSettingsAction;
    QMenu *m_contextMenu;
    quint64 m_maximumSharedCollections = 0;
    bool m_pendingChange = false;
    QItemSelection m_pendingSelection;
    FilterViewsController *m_viewsController;
    QPointer<Group> m_watchedGroup;
    bool m_closingApplication = false;
    bool m_defaultSelectionHeld = false;
    QItemSelection m_hiddenSelection;
    EventLog *m_eventLog;
    TextQuestion m_textQuestion;
    Confirmation m_confirmation;
};
