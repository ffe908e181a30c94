#pragma once

#include "DocumentListEdit.h"

#include <wordProcessorIntegration/CitationCluster.h>

#include <shared/Account.h>

#include <QHash>
#include <QItemSelection>
#include <QMessageBox>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class CitationSuggestionDelegate;
class DocumentsModel;
class FolderDocumentsFilter;
class Group;
class LocalDataStore;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class SearchEngine;
class SearchFilter;
class QTimer;

// The small floating window in which the user builds one citation over the word processor: the
// library (or the group of the cited documents) is searched as the user types, suggestions are
// confirmed into the line of references, and each citation gets its options. The result goes
// out as citationClusterReady, once per launch. GUI thread only; the model, engine and store
// are not owned and must outlive the editor.
class CitationEditor final : public QWidget
{
    Q_OBJECT
public:
    // Asks the user; the default shows a message box on top of everything.
    using QuestionHandler = std::function<QMessageBox::StandardButton(QMessageBox::Icon icon,
        const QString &title, const QString &text, QMessageBox::StandardButtons buttons)>;

    CitationEditor(DocumentsModel *model, SearchEngine *engine, LocalDataStore *store,
        const Account &account, QWidget *parent = nullptr);
    ~CitationEditor() override;

    void setQuestionHandler(const QuestionHandler &handler);
    void setUserAccount(const Account &account) { m_account = account; }

    // Shows the editor for the cluster. False when the launch was refused (a modal dialog is
    // open, a cited document is not in the library, or they come from several groups): an
    // empty cluster has then been sent already.
    bool launchEditor(
        const CitationCluster::Pointer &cluster, const QString &hint, unsigned long sourceWindowId);

public Q_SLOTS:
    // Sends an empty cluster and hides.
    void cancelEditor();

Q_SIGNALS:
    void searchResultsUpdatedSignal();
    // The answer to the waiting request: the edited cluster, or an empty cluster when the
    // user cancelled. fromUser is true for Return, OK and cancelling, false when the keyboard
    // focus left the editor.
    void citationClusterReady(const CitationCluster::Pointer &cluster, bool fromUser);
    // The user went to the main window to pick references instead: the send and cancel texts
    // and the UUIDs of the documents already cited, joined with ";". No cluster follows.
    void gotoQuilleryRequested(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private Q_SLOTS:
    void selectedDocumentChanged(const QString &selection);
    void returnPressed();
    void okPressed();
    void selectionMove(int direction);
    void searchResultsUpdated();
    void suggestedSelectionChanged(
        const QItemSelection &selected, const QItemSelection &deselected);
    void focusChanged();
    void suggestionListClicked(const QModelIndex &index);
    void gotoQuillery();
    void groupChanged(int comboIndex);
    void updateOptionFields(const DocumentListEdit::CitationOptions &citationInformation);
    void startSearch(const QString &searchQuery);
    void clearSuggestionSelection();
    void hideSuggestionList();
    void locatorChanged();

private:
    void buildForm();
    QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString &title,
        const QString &text, QMessageBox::StandardButtons buttons);
    void switchToGroup(Group *group);
    bool selectUuid(const QString &uuid);
    void showSuggestionList();
    bool addCurrentlySelectedReference();
    DocumentListEdit::CitationOptions currentOptions() const;
    int lastLocatorTypeUsed() const;
    void resetOptionFields();
    void showLocator(int locatorType);
    void parseAndSendResult(bool fromUser);
    void hideAll();
    void constrainToScreen(const QPoint &point);
    Document::Pointer documentAt(const QModelIndex &index) const;

    bool m_sending = false;
    // Each launch is answered once: a late Escape or focus change after a send sends nothing.
    bool m_answered = true;
    LocalDataStore *m_store;
    QPointer<DocumentsModel> m_documentsModel;
    FolderDocumentsFilter *m_groupFilter;
    SearchFilter *m_searchFilter;
    unsigned long m_sourceWindowId = 0;
    Account m_account;
    QHash<QString, QPointer<Group>> m_groupsByName;
    CitationCluster::Pointer m_cluster;
    CitationSuggestionDelegate *m_delegate = nullptr;
    QuestionHandler m_questionHandler;
    bool m_groupSwitchGuard = false;
    bool m_updatingLayout = false;
    bool m_fillingOptions = false;
    bool m_focusTracking = false;
    // The user moved through the suggestions of the current search text.
    bool m_suggestionMoved = false;
    QMetaObject::Connection m_focusConnection;
    // Hides the window shortly after a send, once the word processor has been raised.
    QTimer *m_hideTimer;
    bool m_dragging = false;
    QPoint m_dragOffset;

    QFrame *m_shortcutHintFrame = nullptr;
    QLabel *m_hintLabel = nullptr;
    QCheckBox *m_hintCheckbox = nullptr;
    DocumentListEdit *m_referencesEdit = nullptr;
    QFrame *m_citationOptions = nullptr;
    QComboBox *m_locator = nullptr;
    QLineEdit *m_locatorEdit = nullptr;
    QLineEdit *m_prefixEdit = nullptr;
    QLineEdit *m_suffixEdit = nullptr;
    QCheckBox *m_suppressAuthor = nullptr;
    QLabel *m_searchNotification = nullptr;
    QListView *m_searchResultsList = nullptr;
    QComboBox *m_groupComboBox = nullptr;
    QPushButton *m_gotoQuilleryButton = nullptr;
    QDialogButtonBox *m_okCancelButtons = nullptr;
};
