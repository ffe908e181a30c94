/*
 * Shows a collection's notes as an HTML list in an embedded web page and edits a note in a text
 * editor laid over its element. Changes in the collection lead to requestRebuild(), which waits
 * while a batch is open. doRebuild() then turns the notes into HTML, and pushToPage() hands it to
 * the page's script once the page has called pageReady(). The page calls back through
 * JSNotesListView with note numbers, which count from 1 in the sorted m_notes. The web view is
 * created late, so the other methods must work without one.
 */
#include "NotesListView.h"

#include "NoteHtmlFormatter.h"

#include <pdfViewer/AnnotationSelectionModel.h>

#include <data/records/NoteCollection.h>

#include <shared/DateUtils.h>
#include <shared/DebugLog.h>
#include <shared/DesktopServices.h>
#include <shared/Platform.h>
#include <webSeam/WebModule.h>
#include <webSeam/widgets/LocalPageView.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QRegularExpression>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

// At global scope, as Q_INIT_RESOURCE requires.
static void registerNotesListPage()
{
    Q_INIT_RESOURCE(NotesListView);
}

namespace {

constexpr int verticalMargin = 5;
const QString pageFolder = u":/notes/"_s;

QString readPageFile(const QString &name)
{
    // The static's initializer runs once, so the resources are registered before the first read
    // and not again.
    static const bool registered = [] {
        registerNotesListPage();
        return true;
    }();
    Q_UNUSED(registered)
    QFile file(pageFolder + name);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_STANDARD << "cannot read the notes page file" << name;
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

// A JavaScript string literal: JSON's escaping, so no text can end the literal early.
QString scriptString(const QString &text)
{
    // A single string is wrapped in an array to make a JSON document, and the brackets are cut off
    // again: ["a\"b"] becomes "a\"b", quotes included.
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

bool notePositionLessThan(const Annotation::Pointer &a, const Annotation::Pointer &b)
{
    return a->position() < b->position();
}

} // namespace

// The page's one way into the program, seen by its script as "QuilleryDesktop".
class JSNotesListView final : public QObject
{
    Q_OBJECT
public:
    // As a child of the view this object is deleted with it, so m_view needs no guard.
    explicit JSNotesListView(NotesListView *view)
        : QObject(view)
        , m_view(view)
    {
    }

public Q_SLOTS:
    void editNote(int noteNumber, const QString &elementId)
    {
        m_view->beginEditNote(noteNumber, elementId);
    }
    void goToNote(int noteNumber) { m_view->goToNote(noteNumber); }
    void pageReady() { m_view->pageReady(); }
    void setContentHeight(int height) { m_view->setContentHeight(height); }

private:
    NotesListView *m_view;
};

NotesListView::NotesListView(QWidget *parent)
    : QWidget(parent)
    , m_editor(new QTextEdit(this))
    , m_linkOpener(&DesktopServices::openConfirmedUrl)
{
    setObjectName(u"notesListView"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_editor->setObjectName(u"noteInPlaceEditor"_s);
    m_editor->setFrameStyle(0);
    // Notes are saved with toPlainText(), so formatting that is pasted in would be lost anyway.
    m_editor->setAcceptRichText(false);
    m_editor->hide();
    // eventFilter() ends the edit when the editor loses the focus.
    m_editor->installEventFilter(this);
}

NotesListView::~NotesListView() = default;

QString NotesListView::paddedNumber(int number)
{
    // Two is the least width, not a limit: 7 gives "07" and 123 stays "123".
    return u"%1"_s.arg(number, 2, 10, QChar(u'0'));
}

QString NotesListView::noteContentToHtml(const QString &text)
{
    const QString html = NoteHtmlFormatter().htmlFromPlainText(text);
    // The formatter trims the text, so a note of spaces alone also gets the prompt.
    if (html.isEmpty())
        return u"<span class=\"grey_text\"><i>Click here to enter text...</i></span>"_s;
    return html;
}

// Fills the placeholders in one pass over the template. Values are never scanned, so "$id" typed
// into a note shows as typed, where replacing one placeholder after another would expand it. A "$"
// name not listed in the expression stays in the output. A null note gives an empty string.
QString NotesListView::noteHtml(const QString &noteTemplate, int number,
    const Annotation::Pointer &note, const QString &groupName)
{
    LOG_ASSERT(note, return QString());
    static const QRegularExpression placeholder(
        u"\\$(padded_number|number|id|author|created|page|content|note_color|group_name)"_s);
    const QString author = note->author().isEmpty() ? tr("You") : note->author();
    // Values enter the page as HTML, so free text is escaped here. "content" is the exception: the
    // formatter has escaped it already, and escaping it again would show its tags as text.
    const QHash<QString, QString> values {
        { u"padded_number"_s, paddedNumber(number) },
        { u"number"_s, QString::number(number) },
        { u"id"_s, note->uuid().toHtmlEscaped() },
        { u"author"_s, author.toHtmlEscaped() },
        { u"created"_s, DateUtils::autoRelativeDateString(note->creationTime()).toHtmlEscaped() },
        { u"page"_s, QString::number(note->position().pageNumber()) },
        { u"content"_s, noteContentToHtml(note->note()) },
        { u"note_color"_s, note->color().name().toHtmlEscaped() },
        { u"group_name"_s, groupName.toHtmlEscaped() },
    };
    QString html;
    html.reserve(noteTemplate.size() + note->note().size() + 128);
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = placeholder.globalMatch(noteTemplate);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        html += QStringView(noteTemplate).mid(copied, match.capturedStart(0) - copied);
        html += values.value(match.captured(1));
        copied = match.capturedEnd(0);
    }
    html += QStringView(noteTemplate).mid(copied);
    return html;
}

// The notes are not filled in here: they arrive later through showNotes(), so a changed list needs
// no new page.
QString NotesListView::pageHtml()
{
    QString page = readPageFile(u"note-body.html"_s);
    const QString platformStyle = Platform::stylingOperatingSystem() == Platform::Mac
        ? u"body { font-family: arial }.content { font-size: 10pt; }"_s
        : u".content { font-size: 10pt; }"_s;
    page.replace(u"$shared_style"_s, readPageFile(u"note-style.css"_s));
    page.replace(u"$platform_style"_s, platformStyle);
    return page;
}

QString NotesListView::noteTemplate()
{
    return readPageFile(u"note-content.html"_s);
}

void NotesListView::setNoteCollection(NoteCollection *collection)
{
    LOG_ASSERT(collection, return );
    // Without this, a collection shown earlier would go on changing the list.
    for (const QMetaObject::Connection &connection : std::as_const(m_collectionConnections))
        disconnect(connection);
    m_collection = collection;
    m_collectionConnections = {
        connect(
            collection, &AnnotationCollection::annotationAdded, this, &NotesListView::noteAdded),
        connect(collection,
            qOverload<Annotation::Pointer>(&AnnotationCollection::annotationModified), this,
            &NotesListView::noteModified),
        connect(collection,
            qOverload<Annotation::Pointer>(&AnnotationCollection::annotationRemoved), this,
            &NotesListView::noteRemoved),
        connect(collection, &NoteCollection::reset, this, &NotesListView::reset),
        connect(collection, &NoteCollection::beginBatch, this, &NotesListView::batchChangeStarted),
        connect(collection, &NoteCollection::endBatch, this, &NotesListView::batchChangeEnded),
        connect(collection, &NoteCollection::hiddenCountChanged, this,
            &NotesListView::hiddenCountChanged),
    };
    const QSet<Annotation::Pointer> annotations = collection->allAnnotations();
    // An empty list that stays empty is no change and causes no rebuild.
    if (!m_notes.isEmpty() || !annotations.isEmpty()) {
        // The collection hands out a set, which has no order; sortNotes() gives the notes their
        // numbers.
        m_notes = QList<Annotation::Pointer>(annotations.cbegin(), annotations.cend());
        sortNotes();
        m_contentChanged = true;
    }
    requestRebuild();
}

void NotesListView::setSelectionModel(const QSharedPointer<AnnotationSelectionModel> &model)
{
    m_selectionModel = model;
}

void NotesListView::goToNote(int noteNumber)
{
    // The number comes from the page, which may still show an older, longer list.
    if (noteNumber < 1 || noteNumber > m_notes.size())
        return;
    const Annotation::Pointer note = m_notes.at(noteNumber - 1);
    if (m_selectionModel)
        m_selectionModel->select({ note });
    Q_EMIT jumpToNote(note);
}

void NotesListView::beginEditNote(int noteNumber, const QString &elementId)
{
    // Saving the open note may change m_notes, so the new number is checked against the list only
    // after it.
    if (m_editor->isVisible())
        endEditNote();
    if (noteNumber < 1 || noteNumber > m_notes.size())
        return;
    const Annotation::Pointer note = m_notes.at(noteNumber - 1);
    if (note->isReadOnly())
        return;
    m_editedNote = note;
    m_editedElement = elementId;
    m_editor->setPlainText(note->note());
    if (m_webView) {
        // The callback receives the value of the script's last expression, the element's rectangle
        // as four numbers. It may run after the view is gone, hence the QPointer.
        m_webView->runJavaScript(
            u"setEditing(%1, true); elementRect(%1);"_s.arg(scriptString(elementId)),
            [self = QPointer<NotesListView>(this)](const QVariant &result) {
                const QVariantList rect = result.toList();
                if (self && rect.size() == 4)
                    self->placeEditor(QRectF(rect.at(0).toDouble(), rect.at(1).toDouble(),
                        rect.at(2).toDouble(), rect.at(3).toDouble())
                                          .toAlignedRect());
            });
    }
    // The editor takes the focus without waiting; placeEditor() moves it over the element when the
    // page answers.
    m_editor->show();
    m_editor->raise();
    m_editor->setFocus();
}

void NotesListView::placeEditor(const QRect &elementRect)
{
    // The page's answer may come after the edit has ended.
    if (!isEditingNote() || !m_webView)
        return;
    // The rectangle is relative to the web view, while the editor is a child of this widget. With
    // the view at (0, 0), an element at (10, 20) of 200 x 30 is raised to a height of 100, and the
    // editor gets (6, 16) with 208 x 104.
    QRect rect = elementRect.translated(m_webView->pos());
    if (rect.height() < 100)
        rect.setHeight(100);
    m_editor->setGeometry(rect.adjusted(-4, -4, 4, 0));
}

void NotesListView::endEditNote()
{
    if (!isEditingNote())
        return;
    m_editor->hide();
    // A note taken away meanwhile (deleted elsewhere) is not brought back by saving it.
    const Annotation::Pointer note
        = m_notes.contains(m_editedNote) ? m_editedNote : Annotation::Pointer();
    if (m_webView)
        m_webView->runJavaScript(u"setEditing(%1, false);"_s.arg(scriptString(m_editedElement)));
    // The edit state is cleared before save(), so that whatever the save sets off finds no note
    // marked as edited. The script above still needed the element's id.
    m_editedNote.reset();
    m_editedElement.clear();
    if (!note)
        return;
    // The saved annotation comes back from the collection as a change, which rebuilds the list.
    note->setNote(m_editor->toPlainText().trimmed());
    note->setModificationTime(QDateTime::currentDateTimeUtc());
    note->save();
}

// True only if the scheme is accepted and the opener reports success; an empty opener counts as
// not opened. A refused link is logged by its scheme, not its address.
bool NotesListView::openLink(const QUrl &url)
{
    if (!NoteHtmlFormatter::isOpenableLink(url)) {
        LOG_STANDARD << "refused to open a note link of scheme" << url.scheme();
        return false;
    }
    return m_linkOpener && m_linkOpener(url);
}

void NotesListView::noteAdded(const Annotation::Pointer &note)
{
    m_notes.append(note);
    sortNotes();
    m_contentChanged = true;
    requestRebuild();
}

void NotesListView::noteModified()
{
    // The change may have moved the note, and with it the numbers of others.
    sortNotes();
    m_contentChanged = true;
    requestRebuild();
}

void NotesListView::noteRemoved(const Annotation::Pointer &note)
{
    // A note that was not in the list leaves the page as it is.
    if (m_notes.removeAll(note) > 0)
        m_contentChanged = true;
    requestRebuild();
}

void NotesListView::reset()
{
    // The list empties when another document is shown, which may happen while the editor
    // still has the focus: its text is saved before the note leaves the list.
    endEditNote();
    if (!m_emptyNoticeShown) {
        m_notes.clear();
        m_contentChanged = true;
    }
    requestRebuild();
}

void NotesListView::batchChangeStarted()
{
    // Changes are gathered until batchChangeEnded(): 50 notes added in a batch sort the list 50
    // times but rebuild the page once. This is a flag, not a counter, so the first end closes the
    // batch.
    m_batchOpen = true;
}

void NotesListView::batchChangeEnded()
{
    m_batchOpen = false;
    if (!m_rebuildDeferred)
        return;
    m_rebuildDeferred = false;
    if (m_contentChanged) {
        m_contentChanged = false;
        doRebuild();
    }
}

void NotesListView::hiddenCountChanged()
{
    // The notes are the same, but the line about hidden ones has to be written anew.
    m_contentChanged = true;
    requestRebuild();
}

// A rebuild needs both a request and a change: m_rebuildDeferred remembers a request made during a
// batch, m_contentChanged that the list differs from the HTML last built.
void NotesListView::requestRebuild()
{
    if (m_batchOpen) {
        m_rebuildDeferred = true;
        return;
    }
    m_rebuildDeferred = false;
    if (m_contentChanged) {
        // Cleared first, so that a change arriving during the rebuild still counts for the next
        // one.
        m_contentChanged = false;
        doRebuild();
    }
}

void NotesListView::sortNotes()
{
    std::sort(m_notes.begin(), m_notes.end(), notePositionLessThan);
}

void NotesListView::doRebuild()
{
    ++m_rebuildCount;
    const QString noteTemplate = NotesListView::noteTemplate();
    QString html;
    for (qsizetype i = 0; i < m_notes.size(); ++i) {
        const Annotation::Pointer &note = m_notes.at(i);
        // Numbers start at 1; goToNote() and beginEditNote() subtract 1 again to find the note.
        html += noteHtml(noteTemplate, int(i + 1), note,
            m_collection ? m_collection->groupName(note) : QString());
    }
    // Kept in a member because the page may not exist or be ready yet; pageReady() sends it then.
    m_listHtml = html;
    const int hidden = m_collection ? m_collection->hiddenNoteCount() : 0;
    m_showHidden = hidden > 0;
    if (m_showHidden)
        m_hiddenHtml = (hidden == 1
                ? tr("1 note linked to a document in the trash is not shown.")
                : tr("%1 notes linked to documents in the trash are not shown.").arg(hidden))
                           .toHtmlEscaped();
    // Hidden notes count as content, so a document whose notes are all hidden gets the line about
    // them and not the empty notice.
    m_emptyNoticeShown = m_notes.isEmpty() && hidden == 0;
    if (isVisible() && !m_emptyNoticeShown)
        setupPage();
    pushToPage();
}

void NotesListView::setupPage()
{
    // Creates the view once. Without a web module nothing is created, and a later call tries
    // again.
    if (m_webView)
        return;
    WebModule *module = WebModule::instance();
    if (!module)
        return;
    m_webView = module->createLocalPageView(this);
    m_webView->setObjectName(u"notesListWebView"_s);
    connect(m_webView, &LocalPageView::linkClicked, this, &NotesListView::openLink);
    m_webView->setMinimumHeight(40);
    watchWebViewWidget(m_webView);
    layout()->addWidget(m_webView);
    m_webView->setPage(pageHtml(), QUrl(u"qrc:/notes/"_s),
        { { u"QuilleryDesktop"_s, new JSNotesListView(this) } });
}

void NotesListView::watchWebViewWidget(QWidget *widget)
{
    // findChildren() also returns grandchildren, so the whole tree below the widget is watched.
    // Watching a widget twice does no harm, as Qt keeps one entry per filter object.
    widget->installEventFilter(this);
    const QList<QWidget *> children = widget->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->installEventFilter(this);
}

void NotesListView::pageReady()
{
    // Rebuilds before this point sent nothing, so the latest HTML goes out now.
    m_pageReady = true;
    pushToPage();
}

void NotesListView::pushToPage()
{
    if (!m_webView || !m_pageReady)
        return;
    // The four values go into one arg() call, which fills all places at once. With chained calls,
    // a "%2" in a note's text would be taken for a place to fill.
    const QString script
        = u"showNotes(%1, %2, %3, %4);"_s.arg(scriptString(m_listHtml), scriptString(m_hiddenHtml),
            m_showHidden ? u"true"_s : u"false"_s, m_emptyNoticeShown ? u"true"_s : u"false"_s);
    m_webView->runJavaScript(script, [self = QPointer<NotesListView>(this)](const QVariant &) {
        if (self)
            Q_EMIT self->pageUpdated();
    });
}

void NotesListView::setContentHeight(int height)
{
    // A content height of 300 makes the view 305 high; a negative one is ignored.
    if (m_webView && height >= 0)
        m_webView->setFixedHeight(height + verticalMargin);
}

void NotesListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The web engine starts only for a document with notes to show.
    if (!m_webView && !m_emptyNoticeShown) {
        // Rebuilds made while the widget was hidden created no view, so it is created on showing.
        setupPage();
        pushToPage();
    }
}

bool NotesListView::eventFilter(QObject *watched, QEvent *event)
{
    // True for widgets below the web view, not for the view itself. The type check comes before
    // the cast, since other objects may be watched too.
    const bool inWebView = m_webView && watched != m_webView && watched != m_editor
        && watched->isWidgetType() && m_webView->isAncestorOf(static_cast<QWidget *>(watched));
    if ((watched == m_webView || inWebView) && event->type() == QEvent::ChildAdded) {
        // The page's input widget comes and goes with the page.
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            watchWebViewWidget(child);
    }
    if (inWebView && event->type() == QEvent::Wheel) {
        // The list is as high as its notes: the notes tab scrolls, not the page.
        if (parentWidget())
            QApplication::sendEvent(parentWidget(), event);
        return true;
    }
    // Focus moving into the web view does not end an edit, so a left click there does it here. The
    // event is not consumed, and the page still receives the click.
    if (isEditingNote() && inWebView
        && (event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonDblClick)
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        endEditNote();
    if (isEditingNote() && watched == m_editor && event->type() == QEvent::FocusOut) {
        // Qt has already set the new focus widget when FocusOut arrives. If there is none, the
        // edit ends and its text is saved.
        const QWidget *focus = QApplication::focusWidget();
        const bool stays = focus
            && (focus == m_editor || m_editor->isAncestorOf(focus)
                || (m_webView && (focus == m_webView || m_webView->isAncestorOf(focus))));
        if (!stays)
            endEditNote();
    }
    return QWidget::eventFilter(watched, event);
}

#include "NotesListView.moc"
