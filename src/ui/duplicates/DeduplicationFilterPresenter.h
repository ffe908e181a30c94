#pragma once

#include <data/records/Document.h>

#include <shared/Account.h>

#include <QObject>
#include <QPointer>

class DeduplicationView;
class DetailsNotesPane;
class DocumentDetailsDeduplicationPanel;
class DocumentEditor;
class DocumentEditorDeduplication;
class DocumentsView;
class FilterViewsController;
class GroupSettingsWidget;
class LocalDataStore;
class NotificationBar;
class OAuth2Session;
class Organizer;
class QAbstractItemView;
class SplitterToggle;

// Runs the duplicate check of the collection selected in the sidebar: hands its documents to
// the review view, swaps the review in for the document table when clusters come back and back
// out when the review is left, and posts the check's notices. Owns none of its collaborators;
// any of them may be null in a window that lacks it. GUI thread.
class DeduplicationFilterPresenter final : public QObject
{
    Q_OBJECT
public:
    struct Collaborators
    {
        DeduplicationView *deduplicationView = nullptr;
        DocumentsView *documentsView = nullptr;
        QAbstractItemView *filtersView = nullptr;
        NotificationBar *notificationBar = nullptr;
        FilterViewsController *filterViewsController = nullptr;
        GroupSettingsWidget *groupSettingsWidget = nullptr;
        Organizer *organizer = nullptr;
        OAuth2Session *oauth2Session = nullptr;
        SplitterToggle *splitterToggle = nullptr;
        DetailsNotesPane *detailsNotesPane = nullptr;
        DocumentDetailsDeduplicationPanel *deduplicationPanel = nullptr;
        DocumentEditor *documentEditor = nullptr;
        DocumentEditorDeduplication *documentEditorDeduplication = nullptr;
    };

    DeduplicationFilterPresenter(const Collaborators &collaborators, const Account &account,
        LocalDataStore *store, QObject *parent);

    void setLocalDataStore(LocalDataStore *store);
    LocalDataStore *localDataStore() const { return m_localDataStore; }
    void setOrganizer(Organizer *organizer) { m_organizer = organizer; }
    bool isDeduplicationVisible() const { return m_deduplicationShown; }
    QString collectionName() const { return m_collectionName; }
    void adjustAuthorColumnSize();

public Q_SLOTS:
    // Does nothing while the review is shown, unless forced.
    void startDeduplication(bool forceStart);
    void startDeduplication() { startDeduplication(false); }
    void hideDeduplication();
    // Merges the review's cluster while it is shown; otherwise reviews the documents selected
    // in the table as one cluster.
    void manualMerge();
    // A main tab became current: 0 is the library, any other a viewer showing the document
    // (null when it shows none). The chooser and the notice stay only beside a document of the
    // review.
    void selectedDocumentChanged(int position, const Document::Pointer &document);

Q_SIGNALS:
    void selectAllDocuments();
    void toggleDocumentDetailsVisible();
    void enableSearchAndFilter(bool enable);
    void deduplicationVisible(bool visible);
    void selectedDocuments(const QList<Document::Pointer> &documents);

private Q_SLOTS:
    void showDuplicates(int clusters);
    void showMessage(const QString &message);

private:
    void setDeduplicationBoxVisible(bool visible);
    void postCount(int clusters);

    Collaborators m_ui;
    LocalDataStore *m_localDataStore = nullptr;
    Organizer *m_organizer = nullptr;
    Account m_account;
    bool m_detailsWereVisible = false;
    bool m_deduplicationShown = false;
    QString m_collectionName;
    bool m_manualMergeRequested = false;
};
