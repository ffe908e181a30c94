#pragma once

#include "BaseMainWindowController.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantList>

class MainWindow;
class StylesFetcher;

// Carries out the controller's operations on the main window, its parent. Folders, groups and
// documents named by an id the library does not hold yet wait for the synchronisation step that
// would bring them, and are selected once that step is no longer to be done.
class MainWindowController final : public BaseMainWindowController
{
    Q_OBJECT
public:
    // The synchronisation steps that selections wait for.
    enum class SyncAction { GetGroups = 1, FetchUnknownDocuments = 7 };

    explicit MainWindowController(MainWindow *window);

    bool isDocumentPropertiesPaneVisible() const override;
    void showDocumentView() override;
    void setDocumentPropertiesPaneVisibility(bool visible) override;
    void selectMetadataTab() override;
    void selectTagsAndNotesTab() override;
    void selectFolderById(const QString &folderId) override;
    void useStyleId(const QString &styleId) override;
    void raiseWindow() override;
    void selectGroupById(quint64 groupId, const QString &tabName) override;
    void selectDocumentById(
        const QString &id, const QString &groupId, const QString &fileToOpen) override;
    bool selectFilterBySlug(const QString &slug) override;
    void selectFilterByName(const QString &filterName) override;
    void selectDocumentRow(int row) override;
    void selectMainTab(int index) override;
    int currentDocumentsCount() const override;
    int currentContactsCount() const override;
    bool isWidgetVisible(const QString &name) const override;

    // Each returns whether the library held the object and it was selected.
    bool selectExistingFolderById(const QString &id);
    bool selectExistingGroupById(quint64 groupId, const QString &tabName);
    bool selectExistingDocumentById(const QString &id, const QString &fileToOpen);

    // The selections waiting for the step, oldest first.
    QVariantList waitingEntries(SyncAction action) const { return m_waiting.value(int(action)); }

public Q_SLOTS:
    // The window's data store changed.
    void datastoreChanged();
    // Replays, once, what waits for a step that is no longer to be done; the rest waits on.
    // The steps are SyncAction values.
    void syncProgressChanged(const QSet<int> &done, const QSet<int> &doing, const QSet<int> &todo);

private:
    void selectStyle(const QString &styleId);
    void styleNotInstalled(const QString &styleId, const QString &error);
    // A link's document, folder or group is not there, nor coming with the synchronisation.
    void linkTargetMissing(const QString &text);
    // False when no synchronisation will come: the entry was tried and dropped at once.
    bool wait(SyncAction action, const QVariantHash &entry);
    // Tab index as group links name them: 0 overview, 1 documents, 2 members.
    void showGroupTab(int tab);
    void processWaitingAction(const QVariant &entry);

    MainWindow *m_window;
    StylesFetcher *m_stylesFetcher = nullptr;
    // The style the last link asked the fetcher for.
    QString m_requestedStyleId;
    // By SyncAction.
    QHash<int, QVariantList> m_waiting;
};
