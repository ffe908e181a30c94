/*
 * Checks the notes list at three levels. Static helpers are compared with exact strings; a view
 * joined to a NoteCollection is followed through rebuilds and edits by its counter and its notes;
 * and the last tests show the view and query the loaded web page by script. Changes reach the view
 * through the collection, either by its methods or by signals the tests emit themselves. Notes are
 * shared pointers, so a test can keep one and see what the view wrote to it.
 */
#include <ui/details/NotesListView.h>

#include <data/records/DocumentFile.h>
#include <data/records/NoteCollection.h>
#include <data/store/AnnotationService.h>

#include <localData/PdfNote.h>

#include <common/WebPageScript.h>

#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;
using QuilleryTest::runInPage;

namespace {

// Notes get a new uuid each, so that no two are taken for the same, and share the file hash used
// by documentWithFile. With no author given, a note counts as the user's own: it shows "You" and
// can be edited.
Annotation::Pointer makeNote(
    const QString &text, const QString &author = QString(), quint16 page = 1, double y = 10)
{
    // Three days back, so that a time set by a later edit is certain to be greater, however fast
    // the test runs.
    const QDateTime time = QDateTime::currentDateTimeUtc().addDays(-3);
    return Annotation::Pointer(new PdfNote(PdfPoint(page, QPointF(10, y)), u"hash"_s, author, time,
        time, QUuid::createUuid().toString(), text, Annotation::Linked));
}

// The service with annotations put in by hand instead of loaded from a library.
class InMemoryAnnotationService final : public AnnotationService
{
public:
    // Both arguments of the base are null, so tests fill the service only through cacheAnnotation,
    // which the using line makes callable from outside.
    InMemoryAnnotationService()
        : AnnotationService(nullptr, nullptr)
    {
    }
    using AnnotationService::cacheAnnotation;
};

// Documents made here hold a file of one and the same hash. That is how notes of a copy in the
// trash come to concern the paper as well.
Document::Pointer documentWithFile(bool inTrash)
{
    Document::Pointer document = Document::create();
    document->setFiles({ DocumentFile(u"hash"_s, QUrl(), QUrl()) });
    document->setFieldValue(Document::DeletionPendingField, inTrash);
    return document;
}

} // namespace

class TestNotesListView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noteHtmlFillsPlaceholdersOnce_data();
    void noteHtmlFillsPlaceholdersOnce();
    void paddedNumbers_data();
    void paddedNumbers();
    void onlyWebLinksOpen_data();
    void onlyWebLinksOpen();
    void batchRebuildsOnce();
    void removingANoteNotHeldRebuildsOnlyAMarkedList();
    void editingSavesTheAnnotation();
    void othersNotesAreNotEdited();
    void editedTextGoesToTheNoteEditedWhileTheListChanges_data();
    void editedTextGoesToTheNoteEditedWhileTheListChanges();
    void hostileNotesStayText();
    void hiddenNotesAreCounted_data();
    void hiddenNotesAreCounted();
};

// Each placeholder is filled exactly once and every value escaped: a note can show any text
// but can neither add markup nor fill in another placeholder.
void TestNotesListView::noteHtmlFillsPlaceholdersOnce_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("html");
    // Stands in place of the content when a note's text is empty or only blanks.
    const QString grey = u"<span class=\"grey_text\"><i>Click here to enter text...</i></span>"_s;

    QTest::newRow("plain") << u"Check"_s << QString() << u"Lab"_s << u"[1|01|You|Check|Lab]"_s;
    QTest::newRow("empty text shows the hint")
        << QString() << u"Ann"_s << QString() << u"[1|01|Ann|%1|]"_s.arg(grey);
    QTest::newRow("blank text shows the hint")
        << u" \n "_s << u"Ann"_s << QString() << u"[1|01|Ann|%1|]"_s.arg(grey);
    // Filling in one placeholder after another over the whole string would turn the $group_name in
    // the text into "Lab".
    QTest::newRow("text names other placeholders")
        << u"$group_name $author $number $content"_s << u"Ann"_s << u"Lab"_s
        << u"[1|01|Ann|$group_name $author $number $content|Lab]"_s;
    // The same trap across fields: with repeated passes the author would become "t" and the group
    // the author's name.
    QTest::newRow("author names a placeholder")
        << u"t"_s << u"$content"_s << u"$author"_s << u"[1|01|$content|t|$author]"_s;
    QTest::newRow("markup in the text") << u"<script>alert(1)</script>"_s << QString() << QString()
                                        << u"[1|01|You|&lt;script&gt;alert(1)&lt;/script&gt;|]"_s;
    // The group opens with a quote and a bracket, which would end an attribute, so quotes have to
    // be escaped as well as tags.
    QTest::newRow("markup in author and group")
        << u"t"_s << u"<img src=x onerror=alert(1)>"_s << u"\"><b>G</b>"_s
        << u"[1|01|&lt;img src=x onerror=alert(1)&gt;|t|&quot;&gt;&lt;b&gt;G&lt;/b&gt;]"_s;
}

void TestNotesListView::noteHtmlFillsPlaceholdersOnce()
{
    QFETCH(QString, text);
    QFETCH(QString, author);
    QFETCH(QString, group);
    QFETCH(QString, html);
    // The bars show where each value ends, so an empty group is seen as "|]". $number and
    // $padded_number side by side also prove that the two are told apart.
    const QString noteTemplate = u"[$number|$padded_number|$author|$content|$group_name]"_s;
    QCOMPARE(NotesListView::noteHtml(noteTemplate, 1, makeNote(text, author), group), html);
}

void TestNotesListView::paddedNumbers_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("padded");
    QTest::newRow("1") << 1 << u"01"_s;
    QTest::newRow("9") << 9 << u"09"_s;
    QTest::newRow("10") << 10 << u"10"_s;
    // Two digits are the least width, not the greatest: longer numbers are not cut.
    QTest::newRow("123") << 123 << u"123"_s;
}

void TestNotesListView::paddedNumbers()
{
    QFETCH(int, number);
    QFETCH(QString, padded);
    QCOMPARE(NotesListView::paddedNumber(number), padded);
}

void TestNotesListView::onlyWebLinksOpen_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << u"http://example.org/a"_s << true;
    QTest::newRow("https") << u"https://example.org/a"_s << true;
    QTest::newRow("ftp") << u"ftp://example.org/a"_s << true;
    QTest::newRow("mailto") << u"mailto:a@example.org"_s << true;
    QTest::newRow("file") << u"file:///bin/sh"_s << false;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
    QTest::newRow("own scheme") << u"quillery://library"_s << false;
    QTest::newRow("resource") << u"qrc:/notes/note-body.html"_s << false;
}

void TestNotesListView::onlyWebLinksOpen()
{
    QFETCH(QString, url);
    QFETCH(bool, opened);
    NotesListView view;
    QList<QUrl> asked;
    // Takes the place of the real opener, so no browser starts. It reports success, so a false
    // from openLink can only mean that the view refused the link.
    view.setLinkOpener([&asked](const QUrl &link) {
        asked.append(link);
        return true;
    });
    QCOMPARE(view.openLink(QUrl(url)), opened);
    // A refused link must not reach the opener at all, which the return value alone would not
    // show.
    QCOMPARE(asked.size(), opened ? 1 : 0);
}

void TestNotesListView::batchRebuildsOnce()
{
    NotesListView view;
    NoteCollection collection;
    view.setNoteCollection(&collection);
    // Read after the collection is set, since only the rebuilds that follow are of interest.
    const int before = view.rebuildCount();
    Q_EMIT collection.beginBatch();
    // The heights run from 50 down to 46 on one page, so "n0" is the topmost note.
    for (int i = 0; i < 5; ++i)
        collection.addAnnotation(makeNote(u"n%1"_s.arg(i), QString(), 1, 50 - i));
    // Within the batch the additions must cause no rebuild; the one at endBatch makes up for all
    // five.
    QCOMPARE(view.rebuildCount(), before);
    Q_EMIT collection.endBatch();
    QCOMPARE(view.rebuildCount(), before + 1);
    QCOMPARE(view.notes().size(), 5);
    // Page order: y grows up the page, so the note of the largest y comes first.
    QCOMPARE(view.notes().first()->note(), u"n0"_s);
}

void TestNotesListView::removingANoteNotHeldRebuildsOnlyAMarkedList()
{
    NotesListView view;
    NoteCollection collection;
    view.setNoteCollection(&collection);
    collection.addAnnotation(makeNote(u"held"_s));
    const int before = view.rebuildCount();
    // Emitted by hand with a note that was never added, so the collection itself is unchanged and
    // the view has nothing to take out.
    Q_EMIT collection.annotationRemoved(makeNote(u"stranger"_s));
    QCOMPARE(view.rebuildCount(), before);
    // Only marks the list as out of date. The rebuild waits for the next change, as the unchanged
    // count shows.
    view.setNeedRebuild();
    QCOMPARE(view.rebuildCount(), before);
    Q_EMIT collection.annotationRemoved(makeNote(u"another stranger"_s));
    // The same kind of signal that was ignored before now leads to a rebuild, and the held note is
    // still there after it.
    QCOMPARE(view.rebuildCount(), before + 1);
    QCOMPARE(view.notes().size(), 1);
    view.setNeedRebuild();
    // A marked list can also be rebuilt directly, without a signal from the collection.
    view.rebuild();
    QCOMPARE(view.rebuildCount(), before + 2);
}

void TestNotesListView::editingSavesTheAnnotation()
{
    NotesListView view;
    NoteCollection collection;
    view.setNoteCollection(&collection);
    const Annotation::Pointer note = makeNote(u"same"_s);
    const QDateTime before = note->modificationTime();
    collection.addAnnotation(note);
    // Notes are numbered from 1. The second argument has the form of the element ids that hold the
    // note texts in the page.
    view.beginEditNote(1, u"note_text_1"_s);
    QVERIFY(view.isEditingNote());
    view.endEditNote();
    QVERIFY(!view.isEditingNote());
    QCOMPARE(note->note(), u"same"_s);
    // Ending an edit saves even when the text is the same, so the modification time moves on while
    // the note text stays.
    QVERIFY(note->modificationTime() > before);
}

void TestNotesListView::othersNotesAreNotEdited()
{
    NotesListView view;
    NoteCollection collection;
    view.setNoteCollection(&collection);
    collection.addAnnotation(makeNote(u"theirs"_s, u"Someone Else"_s));
    view.beginEditNote(1, u"note_text_1"_s);
    QVERIFY(!view.isEditingNote());
    // The list holds one note, so number 7 has to be ignored and not used as an index.
    view.beginEditNote(7, u"note_text_7"_s);
    QVERIFY(!view.isEditingNote());
}

// A synchronisation may bring, change or take away notes while the user writes in one.
void TestNotesListView::editedTextGoesToTheNoteEditedWhileTheListChanges_data()
{
    // The word picks the branch taken in the test; "reset" falls to the last one.
    QTest::addColumn<QString>("change");
    QTest::newRow("a note arrives before the edited one") << u"arrives"_s;
    QTest::newRow("the note before the edited one goes") << u"goes"_s;
    // Another document shown while the editor still has the focus.
    QTest::newRow("the list is emptied") << u"reset"_s;
}

void TestNotesListView::editedTextGoesToTheNoteEditedWhileTheListChanges()
{
    QFETCH(QString, change);
    NotesListView view;
    NoteCollection collection;
    view.setNoteCollection(&collection);
    // Pages 2 and 3 leave room for a note on page 1, so an arrival moves the edited note from
    // number 2 to 3, and removing the first moves it to 1.
    const Annotation::Pointer first = makeNote(u"first"_s, QString(), 2);
    const Annotation::Pointer edited = makeNote(u"edited"_s, QString(), 3);
    collection.addAnnotation(first);
    collection.addAnnotation(edited);
    view.beginEditNote(2, u"note_text_2"_s);
    QVERIFY(view.isEditingNote());
    auto *editor = view.findChild<QTextEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->toPlainText(), u"edited"_s);
    // Unsaved at this point: the text exists only in the editor while the list changes.
    editor->setPlainText(u"rewritten"_s);

    // Made for every row so that the check at the end can read it, but added in only one of them.
    const Annotation::Pointer arrived = makeNote(u"arrived"_s, QString(), 1);
    if (change == u"arrives"_s)
        collection.addAnnotation(arrived);
    else if (change == u"goes"_s)
        collection.removeAnnotation(first);
    else
        Q_EMIT collection.reset();
    // The text must go to the note the edit began with, not to whatever now has number 2. After an
    // arrival that would be "first", and after a removal or reset there would be no such note.
    view.endEditNote();
    QVERIFY(!view.isEditingNote());
    QCOMPARE(edited->note(), u"rewritten"_s);
    QCOMPARE(first->note(), u"first"_s);
    QCOMPARE(arrived->note(), u"arrived"_s);
}

// The page itself: hostile note texts end up as text in exactly one note block each.
void TestNotesListView::hostileNotesStayText()
{
    NotesListView view;
    NoteCollection collection;
    view.setNoteCollection(&collection);
    // Heights 30, 20 and 10 fix the order, so these notes get the ids note_text_1 to note_text_3
    // read below.
    collection.addAnnotation(
        makeNote(u"<script>document.title='owned'</script>"_s, QString(), 1, 30));
    collection.addAnnotation(makeNote(u"</div><div class=\"note\">fake"_s, QString(), 1, 20));
    collection.addAnnotation(makeNote(u"$content $padded_number \"'` ${x}"_s, QString(), 1, 10));
    // Has to exist before show(), or an early update would be missed.
    QSignalSpy updated(&view, &NotesListView::pageUpdated);
    view.resize(400, 300);
    view.show();
    // wait() sees only signals that come after it starts; the count covers an update that came
    // before.
    QVERIFY(updated.wait(30000) || updated.count() > 0);
    auto *web = view.findChild<QWebEngineView *>();
    QVERIFY(web);
    // The second note closes a div and opens a block of its own, so unescaped it would make a
    // fourth.
    QCOMPARE(runInPage(web, u"document.querySelectorAll('div.note').length"_s).toInt(), 3);
    QCOMPARE(runInPage(web, u"document.querySelectorAll('#note_list script').length"_s).toInt(), 0);
    // textContent gives the text after the page has decoded it, so it must equal what was typed,
    // with no entities left.
    QCOMPARE(runInPage(web, u"document.getElementById('note_text_1').textContent"_s).toString(),
        u"<script>document.title='owned'</script>"_s);
    QCOMPARE(runInPage(web, u"document.getElementById('note_text_2').textContent"_s).toString(),
        u"</div><div class=\"note\">fake"_s);
    QCOMPARE(runInPage(web, u"document.getElementById('note_text_3').textContent"_s).toString(),
        u"$content $padded_number \"'` ${x}"_s);
    QCOMPARE(runInPage(web, u"document.getElementById('empty_list').style.display"_s).toString(),
        u"none"_s);
    QVERIFY(web->height() > 40);
    view.grab().save(QCoreApplication::applicationDirPath() + u"/notes-list.png"_s);
}

void TestNotesListView::hiddenNotesAreCounted_data()
{
    QTest::addColumn<int>("hidden");
    QTest::addColumn<QString>("text");
    // One and several differ in more than the number: noun, article and verb change too, so both
    // forms are checked whole.
    QTest::newRow("one") << 1 << u"1 note linked to a document in the trash is not shown."_s;
    QTest::newRow("two") << 2 << u"2 notes linked to documents in the trash are not shown."_s;
}

// The paper's own note shows; the notes that copies in the trash keep on its file are counted
// below the list.
void TestNotesListView::hiddenNotesAreCounted()
{
    QFETCH(int, hidden);
    QFETCH(QString, text);
    Document::registerMetaTypes();
    // Declared before the collection and the view, and so destroyed after them, as the collection
    // is handed a plain pointer to it.
    InMemoryAnnotationService service;
    const Document::Pointer paper = documentWithFile(false);
    service.cacheAnnotation(makeNote(u"own"_s), paper);
    // Each note gets a trashed document of its own, so the number of notes and of documents in the
    // message is the same.
    for (int i = 0; i < hidden; ++i)
        service.cacheAnnotation(
            makeNote(u"copy's"_s, QString(), 1, 20 + i), documentWithFile(true));
    NoteCollection collection;
    collection.setAnnotationService(&service);
    NotesListView view;
    view.setNoteCollection(&collection);
    // Set last, when the service can already supply the notes and the view is listening to the
    // collection.
    collection.setDocument(paper);
    // The paper's own note is on the same file but must not be counted.
    QCOMPARE(collection.hiddenNoteCount(), hidden);
    QSignalSpy updated(&view, &NotesListView::pageUpdated);
    view.resize(400, 300);
    view.show();
    QVERIFY(updated.wait(30000) || updated.count() > 0);
    auto *web = view.findChild<QWebEngineView *>();
    QVERIFY(web);
    // The count may reach the page after the first update, so the script is run again until the
    // text matches or the time is up.
    QTRY_COMPARE(
        runInPage(web, u"document.getElementById('hidden_count').textContent"_s).toString(), text);
}

QTEST_MAIN(TestNotesListView)
#include "tst_NotesListView.moc"
