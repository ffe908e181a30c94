#pragma once

#include <localData/Annotation.h>

#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

class AnnotationSelectionModel;
class NoteCollection;
class QTextEdit;
class QWebEngineView;

// The annotation notes of one document as a web page below the general note, numbered in page
// order. A click on a note selects its annotation; a click into its text edits it in place,
// and the edit is saved into the annotation when it ends. The page's three files are resources
// of this library; every value put into them is HTML-escaped.
class NotesListView final : public QWidget
{
    Q_OBJECT
public:
    explicit NotesListView(QWidget *parent = nullptr);
    ~NotesListView() override;

    // Not owned; must not be null.
    void setNoteCollection(NoteCollection *collection);
    void setSelectionModel(const QSharedPointer<AnnotationSelectionModel> &model);
    QList<Annotation::Pointer> notes() const { return m_notes; }

    // Numbers count from 1 in page order; others are ignored.
    void goToNote(int noteNumber);
    void beginEditNote(int noteNumber);
    void endEditNote();
    bool isEditingNote() const { return m_editedNote >= 0; }
    // How often the list was put into the page; for tests of batching.
    int rebuildCount() const { return m_rebuildCount; }
    // The list's HTML as it was last put into the page.
    QString listHtml() const { return m_listHtml; }

    // The HTML of one note: template's placeholders filled in one pass, each value escaped,
    // so that a value can never bring in another placeholder.
    static QString noteHtml(const QString &noteTemplate, int number,
        const Annotation::Pointer &note, const QString &groupName);
    // The note text as HTML; the grey hint when it is empty.
    static QString noteContentToHtml(const QString &text);
    static QString paddedNumber(int number);

Q_SIGNALS:
    void jumpToNote(Annotation::Pointer note);

private:
    void noteAdded(const Annotation::Pointer &note);
    void noteModified();
    void noteRemoved(const Annotation::Pointer &note);
    void reset();
    void batchChangeStarted();
    void batchChangeEnded();
    void requestRebuild();
    void doRebuild();
    void sortNotes();
    void setupPage();
    void linkClicked(const QUrl &url);

    QPointer<NoteCollection> m_collection;
    QList<Annotation::Pointer> m_notes;
    bool m_batchOpen = false;
    bool m_rebuildDeferred = false;
    bool m_contentChanged = false;
    bool m_pageSetUp = false;
    int m_rebuildCount = 0;
    int m_editedNote = -1;
    QString m_listHtml;
    QString m_noteTemplate;
    QWebEngineView *m_webView = nullptr;
    QTextEdit *m_editor = nullptr;
    QSharedPointer<AnnotationSelectionModel> m_selectionModel;
    QList<QMetaObject::Connection> m_collectionConnections;
};
