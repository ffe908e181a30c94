#pragma once

#include <localData/Annotation.h>

#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class AnnotationSelectionModel;
class LocalPageView;
class NoteCollection;
class QTextEdit;

// The annotation notes of one document as a web page below the general note, numbered in page
// order. A click on a note selects its annotation; a click into its text edits it in place, and
// the edit is saved into the annotation when it ends. The page and its files are resources of
// this library; every value put into them is HTML-escaped. The web view is made when the list
// is first shown with notes in it. GUI thread.
class NotesListView final : public QWidget
{
    Q_OBJECT
public:
    using LinkOpener = std::function<bool(const QUrl &)>;

    explicit NotesListView(QWidget *parent = nullptr);
    ~NotesListView() override;

    // Not owned; must not be null.
    void setNoteCollection(NoteCollection *collection);
    void setSelectionModel(const QSharedPointer<AnnotationSelectionModel> &model);
    QList<Annotation::Pointer> notes() const { return m_notes; }

    // Numbers count from 1 in page order; others are ignored.
    void goToNote(int noteNumber);
    void beginEditNote(int noteNumber, const QString &elementId);
    void endEditNote();
    bool isEditingNote() const { return !m_editedNote.isNull(); }
    // Marks the list as changed without putting it together: the next rebuild does.
    void setNeedRebuild() { m_contentChanged = true; }
    // Puts the list together when it changed; inside a batch, at the batch's end.
    void rebuild() { requestRebuild(); }
    // How often the list was put together; tells whether a batch of changes rebuilt it once.
    int rebuildCount() const { return m_rebuildCount; }
    // The list's HTML as last put together.
    QString listHtml() const { return m_listHtml; }
    // Null until the list is first shown with notes, and where the web module is missing.
    LocalPageView *webView() const { return m_webView; }
    // Whether the page has loaded and shows the last list.
    bool isPageReady() const { return m_pageReady; }

    // Opens a link of a note on the desktop: http, https, ftp and mailto only. The opener is
    // replaceable for tests.
    bool openLink(const QUrl &url);
    void setLinkOpener(const LinkOpener &opener) { m_linkOpener = opener; }

    // The note template with its placeholders filled in one pass, every value escaped, so that
    // no value can bring in markup or another placeholder.
    static QString noteHtml(const QString &noteTemplate, int number,
        const Annotation::Pointer &note, const QString &groupName);
    // The note text as HTML; a grey hint for an empty text.
    static QString noteContentToHtml(const QString &text);
    static QString paddedNumber(int number);
    // The page with its style placeholders filled.
    static QString pageHtml();
    static QString noteTemplate();

Q_SIGNALS:
    void jumpToNote(Annotation::Pointer note);
    // The page has loaded and shows the list; for tests.
    void pageUpdated();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class JSNotesListView;

    void noteAdded(const Annotation::Pointer &note);
    void noteModified();
    void noteRemoved(const Annotation::Pointer &note);
    void reset();
    void batchChangeStarted();
    void batchChangeEnded();
    void hiddenCountChanged();
    void requestRebuild();
    void doRebuild();
    void sortNotes();
    void setupPage();
    // Events in the view, and in the widgets the page puts into it, pass the list first.
    void watchWebViewWidget(QWidget *widget);
    void pushToPage();
    void pageReady();
    void setContentHeight(int height);
    void placeEditor(const QRect &rect);

    QPointer<NoteCollection> m_collection;
    QList<Annotation::Pointer> m_notes;
    bool m_batchOpen = false;
    bool m_rebuildDeferred = false;
    bool m_contentChanged = false;
    bool m_emptyNoticeShown = true;
    bool m_pageReady = false;
    int m_rebuildCount = 0;
    // Held itself, not by its place: notes come and go in the list while it is edited.
    Annotation::Pointer m_editedNote;
    QString m_editedElement;
    QString m_listHtml;
    QString m_hiddenHtml;
    bool m_showHidden = false;
    LocalPageView *m_webView = nullptr;
    QTextEdit *m_editor = nullptr;
    QSharedPointer<AnnotationSelectionModel> m_selectionModel;
    QList<QMetaObject::Connection> m_collectionConnections;
    LinkOpener m_linkOpener;
};
