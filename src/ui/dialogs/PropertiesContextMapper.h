#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentObserver.h>
#include <data/store/DocumentBatchWriter.h>

#include <pdfViewer/AnnotationUndoContext.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <memory>

class DataStore;
class QStatusBar;
class QUndoStack;
class QWidget;
class UpdateTimer;
class ViewerTabHost;

// Decides what the main window's one details pane shows. Each tab of the main tab bar is a
// context with its own documents (the library's selection, a viewer's document, none for a web
// tab) and its own status-bar message; a tab switch saves the pending edits of the tab left,
// then shows the documents and message of the new one. Two or more documents are shown through
// a representative that holds only what they have in common; that of a large selection is put
// together a slice per turn of the event loop, the pane showing no document and taking no edit
// until it is whole. What a whole selection has in common is kept while none of its documents
// changes, so that a tab switch back to it shows it at once. GUI thread only; the collaborators
// are not owned.
class PropertiesContextMapper final : public QObject, public DocumentObserver
{
    Q_OBJECT
public:
    struct TabData
    {
        QList<Document::Pointer> documents;
        QString statusMessage;
    };

    // Shared by every viewer of the window and their annotation commands.
    using UndoContext = AnnotationUndoContext;

    PropertiesContextMapper(ViewerTabHost *tabs, QWidget *detailsPane, QStatusBar *statusBar,
        DataStore *store, QUndoStack *undoStack, QObject *parent = nullptr);
    ~PropertiesContextMapper() override;

    // -1 means the current tab; a tab without data gives an empty list.
    QList<Document::Pointer> documents(int tabIndex) const;
    // The current tab's document when it has exactly one.
    Document::Pointer currentDocument() const;
    // The document the pane is bound to: the single document, the representative of several,
    // or null.
    Document::Pointer shownDocument() const { return m_shownDocument; }
    // -1 until the first tab switch.
    int currentTabIndex() const { return m_currentTabIndex; }
    // Null outside the existing entries.
    const TabData *tabData(int tabIndex) const;
    ViewerTabHost *getTabController() const { return m_tabs; }
    QUndoStack *undoStack() const { return m_undoStack; }
    QSharedPointer<UndoContext> undoContext() const { return m_undoContext; }
    // Saves at once; afterwards no save is scheduled any more.
    void finalSave();
    // The writer of saves into several documents: documents it still has to write are shown as
    // they will be. Not owned.
    void setDocumentWriter(DocumentBatchWriter *writer);
    // The time the representative may take per turn of the event loop before it yields; 0
    // takes one document per turn, less than 0 all of them at once.
    void setCombineMilliseconds(int milliseconds) { m_combineMilliseconds = milliseconds; }
    // True while the representative of the current documents is being put together.
    bool isCombining() const { return bool(m_combination); }
    // True while what the last whole selection has in common is kept for showing it again.
    bool hasKeptCombination() const { return bool(m_kept); }

    // The representative of at least one document: the fields all of them hold with equal
    // values, the tags they share, no note, and confirmed, so that no review is asked for.
    static Document::Pointer createRepresentativeDocument(
        const QList<Document::Pointer> &documents);
    // Writes what an edit changed in a representative (its fields before the edit, and now)
    // into each of the documents it stands for: changed and cleared fields, added and removed
    // tags. Its note is not one of them.
    static void applyRepresentativeChanges(const QHash<Document::Field, QVariant> &before,
        const Document::Pointer &representative, const QList<Document::Pointer> &documents);
    // The same changes, to be written later.
    static DocumentBatchWriter::Change representativeChanges(
        const QHash<Document::Field, QVariant> &before, const Document::Pointer &representative);
    // A note added to several documents follows each one's own note after an empty line.
    static QString appendedNote(const QString &ownNote, const QString &addedNote);

    void documentModified(
        Document::Pointer document, Document::Field field, const QVariant &newValue) override;

public Q_SLOTS:
    // Asks, through saveRequested(), for the current tab's edits to be written now.
    void saveChanges();
    // An edit was made: a burst of them becomes one save, 2 to 5 s after it starts.
    void scheduleSave();
    void setCurrentTabIndex(int tabIndex);
    // A null document gives the tab no documents.
    void setDocument(int tabIndex, Document::Pointer document);
    void setDocuments(int tabIndex, QList<Document::Pointer> documents);
    // Shown at once, without time-out, when the tab is current, and whenever it becomes so.
    void setStatusMessage(int tabIndex, QString text);
    // Forgets a closing tab; called while the tab is still in the tab bar.
    void removeAt(int tabIndex);

Q_SIGNALS:
    // Connected directly: the pane's edits go into the documents before they are replaced.
    // Emitted before every change of the shown documents and when a scheduled save is due.
    void saveRequested(int tabIndex, QList<Document::Pointer> documents, Document::Pointer shown);
    void activeDocumentsChanged(QList<Document::Pointer> documents);
    void activeDocumentChanged(Document::Pointer document, int selectedCount);
    // The shown document was confirmed, or marked as needing review, while it is shown.
    void shownDocumentReviewChanged(Document::Pointer document);

private:
    class Combination;

    void showDocuments(const QList<Document::Pointer> &documents);
    void combineSlice();
    void showRepresentative();
    // Forgets what was kept, and makes the combination under way unfit for keeping.
    void forgetCombinations();
    void setSingleDocument(const Document::Pointer &document);
    TabData &createTabData(int tabIndex);

    int m_currentTabIndex = -1;
    QVector<TabData> m_tabData;
    ViewerTabHost *m_tabs;
    QPointer<QWidget> m_detailsPane;
    QPointer<QStatusBar> m_statusBar;
    DataStore *m_store;
    QUndoStack *m_undoStack;
    QPointer<DocumentBatchWriter> m_writer;
    Document::Pointer m_representative;
    // The representative being put together; null when none is.
    std::unique_ptr<Combination> m_combination;
    // The last whole combination, while no document has changed since it began; null if none.
    std::unique_ptr<Combination> m_kept;
    // False once a document changed while the combination under way was being put together.
    bool m_combinationKeepable = true;
    int m_combineMilliseconds = 8;
    bool m_combineScheduled = false;
    UpdateTimer *m_saveTimer;
    Document::Pointer m_shownDocument;
    // Viewer undo context: its tab controller is the window's, when the host is one.
    QSharedPointer<UndoContext> m_undoContext;
};
