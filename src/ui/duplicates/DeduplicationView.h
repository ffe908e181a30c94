#pragma once

#include "DocumentDetailsDeduplicationPanel.h"
#include "DocumentEditorDeduplication.h"

#include <ui/details/DocumentEditor.h>

#include <data/duplicates/DeduplicationItem.h>
#include <data/duplicates/DeduplicationTreeModel.h>
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <shared/Account.h>
#include <shared/Notification.h>

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QTreeView>

class DeduplicationDelegate;
class DeduplicationItemActionDelegate;
class DocumentFileFetcher;
class DocumentMergeCommand;
class DuplicateDocumentsFinder;
class ItemInputDelegate;
class LocalDataStore;
class NotificationBar;
class OAuth2Session;
class Organizer;
class QSortFilterProxyModel;
class QUndoStack;
struct HeaderSection;

// The tree in which the user reviews a duplicate check: clusters under their merge proposals,
// the duplicates under each. It runs the finder's searches, merges clusters as one undo step
// each, dismisses documents as not duplicates and keeps the counts for the status line. A new
// check replaces the model; results of an older search are ignored by their number. GUI thread.
class DeduplicationView final : public QTreeView
{
    Q_OBJECT
public:
    using ColumnNames = DeduplicationTreeModel::ColumnNames;
    // A file to fetch before a merge, and the duplicate whose copy it is.
    using FileDownload = QPair<DocumentFile, Document::Pointer>;

    explicit DeduplicationView(QWidget *parent = nullptr);
    ~DeduplicationView() override;

    void setUndoStack(QUndoStack *stack) { m_undoStack = stack; }
    void setDuplicateDocumentsFinder(const QSharedPointer<DuplicateDocumentsFinder> &finder);
    void setLocalDataStore(LocalDataStore *store);
    void setQuilleryWebAccount(const Account &account, OAuth2Session *session);
    void setDeduplicationPanel(DocumentDetailsDeduplicationPanel *panel);
    void setDocumentEditor(DocumentEditor *editor);
    void setDocumentEditorDeduplication(DocumentEditorDeduplication *chooser);
    void setLibraryNotificationBar(NotificationBar *bar) { m_libraryNotificationBar = bar; }
    void setOrganizer(Organizer *organizer) { m_organizer = organizer; }
    void setAutomaticSearch(bool automatic) { m_automaticSearch = automatic; }
    // Leaving the review, the editor counts every other document's citation key again.
    void setDeduplicationViewActive(bool active);
    bool deduplicationViewActive() const { return m_deduplicationViewActive; }
    // -1 before the first result of a review.
    int totalDocuments() const { return m_totalDocuments; }
    int clusterCount() const { return m_clusterCount; }
    bool isManualMerge() const { return m_manualMerge; }
    void setAuthorColumnSize(int width);
    int rowHeightForLines(int lines, int padding) const;

    void createModel();
    void setModel(QAbstractItemModel *model) override;
    // Null before the first check.
    DeduplicationTreeModel *deduplicationTreeModel() const;
    void setupHeaderDefaults();
    void updateHeaderSections();
    void setupView();
    void sortView();

    void searchDuplicates(const QList<Document::Pointer> &documents);
    // Ends a pending search; announces the end only when one was pending.
    void cancel();
    void deleteSearch();

    int updateCounts();
    // Null before the first result of a review.
    QString statusMessage() const;
    void showMessageDelay(const QString &message);

    QModelIndex getSelectedIndex() const;
    QModelIndex getSelectedModelIndex() const;
    QList<Document::Pointer> documentsFromSelectedIndex() const;
    void selectRow(const QModelIndex &index);
    // Compares records, not UUIDs; false when no row shows the document.
    bool selectDocument(const Document::Pointer &document);
    // A cluster row gives its merge proposal.
    QList<Document::Pointer> selectedDocuments() const;
    bool isRealDocument() const;

    static QList<FileDownload> filesToDownload(
        const Document::Pointer &proposal, const QList<Document::Pointer> &duplicates);
    static bool hasRestrictedFiles(const QList<Document::Pointer> &documents);
    // The files of the duplicates whose box is cleared, by hash: the merge leaves them out.
    static QSet<QString> droppedFiles(
        const QList<Document::Pointer> &duplicates, const QStringList &chosenHashes);
    static QList<FileDownload> keptDownloads(
        const QList<FileDownload> &downloads, const QSet<QString> &dropped);
    // An empty file when none of the documents holds the hash.
    static DocumentFile getDocumentFile(
        const QList<Document::Pointer> &documents, const QString &hash);

    void showUndoMessage(int documentCount);
    void showManualMergeMessage(int documents);
    void addNotification(const Notification::Pointer &notification);
    void updateDeduplicationPane();
    void updateParentDocumentFiles(const QModelIndex &index);
    // The chooser's boxes for the current row, after a viewer tab changed.
    void updateCheckboxes();
    void updateParentCheckboxes(const QModelIndex &index);
    void updateChildCheckboxes(const QModelIndex &index);
    void updateAdditionalFields();

public Q_SLOTS:
    void findDuplicatesResults(int searchId, const QList<QList<QString>> &result);
    // Merges the current cluster, or cancels the downloads of a merge in progress.
    void mergeDocuments();
    void notADuplicate();
    void showMergeDocuments(const QList<QString> &uuids);

Q_SIGNALS:
    void deleteKeyPressed(bool withShift, bool withControl);
    void notificationClosed();
    void updateStatusMessage(const QString &statusMessage);
    void findDuplicatesFinished();
    void userSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void openFile(Document::Pointer document);
    void duplicatesLoadedInView(int clusters);
    void showMessageSignal(const QString &message);
    void documentRemoved(Document::Pointer document);
    // The merge notice's Undo was clicked: the owner of the undo stack steps it back, as its
    // own Undo command does.
    void undoRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void selectionChanged(
        const QItemSelection &selected, const QItemSelection &deselected) override;

private Q_SLOTS:
    void undoTriggered(int documentCount);
    void redoTriggered(int documentCount);
    void addDocumentsFinished();
    void duplicatesSet();
    void expandIndex(const QModelIndex &index);
    void updateViewPort();
    void undo();
    void showMessage();
    void openFileSlot(const Document::Pointer &document);
    void doubleClickedSlot(const QModelIndex &index);
    void duplicatesDataChanged();
    void sourceRowsInserted(const QModelIndex &parent, int first, int last);
    void sourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void fileDownloadStarted();
    void fileDownloadFailed();
    void doMerge();
    void fieldValueChanged(Document::Field field, bool checked, Document::FieldSource source);
    void fileCheckboxClicked(const QString &hash, bool checked);
    void updateCheckboxesPositions();
    // The boxes placed again beside the editor's fields as laid out, with the row's choices.
    void replaceCheckboxes();
    void updateDocumentFiles();

private:
    // Tells the editor which documents stand for the current set's work.
    void shareCitationKeyOfCurrentSet();
    void connectDuplicateDocumentsFinder();
    void placeCheckboxes();
    void createDocumentFileFetcher();
    // The cluster row of the current row, in model coordinates; invalid without one.
    QModelIndex currentClusterIndex() const;

    QSortFilterProxyModel *m_proxyModel = nullptr;
    LocalDataStore *m_dataStore = nullptr;
    QHash<int, HeaderSection> m_headerSections;
    int m_searchId = -1;
    bool m_findRequested = false;
    // The clusters of the last results, while their rows are being made.
    int m_foundClusters = 0;
    bool m_automaticSearch = true;
    QSharedPointer<DuplicateDocumentsFinder> m_finder;
    QUndoStack *m_undoStack = nullptr;
    NotificationBar *m_libraryNotificationBar = nullptr;
    QList<Document::Pointer> m_searchedDocuments;
    QString m_message;
    ItemInputDelegate *m_itemInputDelegate = nullptr;
    DeduplicationDelegate *m_deduplicationDelegate = nullptr;
    DeduplicationItemActionDelegate *m_actionDelegate = nullptr;
    Account m_account;
    OAuth2Session *m_session = nullptr;
    int m_totalDocuments = -1;
    int m_clusterCount = 0;
    QPointer<DocumentDetailsDeduplicationPanel> m_deduplicationPanel;
    Organizer *m_organizer = nullptr;
    // Owned until pushed; a later merge replaces one whose downloads failed.
    std::unique_ptr<DocumentMergeCommand> m_pendingMerge;
    QSet<QString> m_pendingDroppedFiles;
    bool m_manualMerge = false;
    bool m_downloading = false;
    DocumentFileFetcher *m_fileFetcher = nullptr;
    QPointer<DocumentEditor> m_documentEditor;
    QPointer<DocumentEditorDeduplication> m_documentEditorDeduplication;
    bool m_deduplicationViewActive = false;
    // Set while the boxes are placed on a resize of the editor, which placing them may cause.
    bool m_placingCheckboxes = false;
    // A model replaced while the review is not on screen: the selection it drops or gives is
    // no choice of the user's.
    bool m_replacingHiddenModel = false;
};
