/*
 * Checks the dialog that walks through sticky notes changed both locally and on the web and lets
 * the user keep one version of each. The tests hand it a resolver, press its buttons by object
 * name and then look at the local notes and at what the resolver was told. A choice is written
 * into the local note, stamped with a new modification time and reported through setResolved(); a
 * skipped conflict is left as it was. The dialog closes itself after the last conflict.
 */
#include <data/records/Document.h>
#include <sync/AnnotationSyncConflictResolver.h>
#include <localData/PdfNote.h>
#include <pdfViewer/widgets/NoteEditor.h>
#include <ui/dialogs/StickyNoteConflictResolutionDialog.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Builds a note with fixed times in 2020, so a note the dialog has written to can be told apart by
// its newer modification time. With no author given, the dialog shows "You" for the local note.
QSharedPointer<PdfNote> note(const QString &text, quint16 page, const QPointF &point = { 10, 20 },
    const QString &author = {})
{
    return QSharedPointer<PdfNote>::create(PdfPoint(page, point), u"hash"_s, author,
        QDateTime(QDate(2020, 1, 1), QTime(0, 0), QTimeZone::utc()),
        QDateTime(QDate(2020, 1, 1), QTime(0, 0), QTimeZone::utc()), QString(), text,
        Annotation::Linked);
}

// Walks its conflicts in the order given.
class OrderedResolver final : public StickyNoteConflictResolver
{
public:
    // Resolved conflicts stay in this list, so the dialog has to move on by itself rather than
    // wait for the list to shrink.
    QStringList conflictingUuids() const override { return order; }
    // The returned copy shares its notes through QSharedPointer, so what the dialog writes into a
    // local note shows up in the test's own data.
    ConflictData conflictData(const QString &uuid) const override { return conflicts.value(uuid); }
    // Keeps the order of the calls, so the tests can compare both which conflicts were reported
    // and when.
    void setResolved(const QString &uuid) override { resolved.append(uuid); }

    // Kept apart from the conflicts because a QHash has no dependable order.
    QStringList order;
    QHash<QString, ConflictData> conflicts;
    QStringList resolved;
};

} // namespace

class TestStickyNoteConflictResolutionDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chosenVersionsAreWrittenIntoTheLocalNotes_data();
    void chosenVersionsAreWrittenIntoTheLocalNotes();
    void walksTheConflicts_data();
    void walksTheConflicts();
    void titleAndAuthorShowAsTheyStand();
    void resolveRunsModallyUntilTheLastChoice();
};

void TestStickyNoteConflictResolutionDialog::chosenVersionsAreWrittenIntoTheLocalNotes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("moved"); // to the web version's page
    // Keeping the local version takes the text as it stands in the editor, not the text the note
    // came with.
    QTest::newRow("local version, edited in the dialog")
        << u"acceptLocalButton"_s << u"local, retouched"_s << false;
    // The web version replaces the text and the position, and the edit made in the local editor is
    // dropped.
    QTest::newRow("web version") << u"acceptRemoteButton"_s << u"from the web"_s << true;
}

void TestStickyNoteConflictResolutionDialog::chosenVersionsAreWrittenIntoTheLocalNotes()
{
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(bool, moved);
    const Document::Pointer document = Document::create(QString());
    document->setFieldValue(Document::TitleField, u"On Growth and Form"_s);
    StickyNoteConflictResolver::ConflictData first;
    first.localNote = note(u"local"_s, 1);
    first.serverNote = note(u"from the web"_s, 5);
    first.document = document;
    // The copy shares the web note and the document with the first conflict; the local note is
    // replaced so that the two can be told apart.
    StickyNoteConflictResolver::ConflictData second = first;
    second.localNote = note(u"other local"_s, 2);
    AnnotationSyncConflictResolver resolver({ { u"first"_s, first }, { u"second"_s, second } });
    StickyNoteConflictResolutionDialog dialog;
    dialog.showConflicts(&resolver);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const QString uuid = dialog.currentUuid();
    // Holds on to the first conflict's notes, because the dialog shows the next conflict as soon
    // as a button is pressed.
    const StickyNoteConflictResolver::ConflictData shown = resolver.conflictData(uuid);
    QCOMPARE(dialog.findChild<QLabel *>(u"m_documentLabel"_s)->text(),
        u"Document: On Growth and Form"_s);
    auto *local = dialog.findChild<NoteEditor *>(u"localNoteEdit"_s);
    QCOMPARE(local->note(), shown.localNote->note());
    QCOMPARE(dialog.findChild<NoteEditor *>(u"serverNoteEdit"_s)->note(), u"from the web"_s);
    const QString screenshot = QDir(QCoreApplication::applicationDirPath())
                                   .filePath(u"StickyNoteConflictResolutionDialog.png"_s);
    QVERIFY2(dialog.grab().save(screenshot), qPrintable(screenshot));
    // The edit is made in both rows, so the web row also proves that it doesn't leak into the
    // result.
    local->setNote(u"local, retouched"_s);
    // Which conflict comes first is the resolver's order.
    const quint16 page = moved ? 5 : shown.localNote->position().pageNumber();
    // The notes date from 2020, so one that wasn't stamped would fall well before this time.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);

    dialog.findChild<QPushButton *>(button)->click();

    QCOMPARE(shown.localNote->note(), text);
    QCOMPARE(shown.localNote->position().pageNumber(), page);
    QVERIFY(shown.localNote->modificationTime() >= before);
    // One decision settles one conflict, and the dialog stays open on the other.
    QCOMPARE(resolver.unresolvedConflicts(), 1);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.currentUuid() != uuid);

    // The last decision closes the dialog.
    dialog.findChild<QPushButton *>(u"acceptLocalButton"_s)->click();
    QCOMPARE(resolver.unresolvedConflicts(), 0);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestStickyNoteConflictResolutionDialog::walksTheConflicts_data()
{
    // Each step is a button's object name; the texts kept are the local notes' afterwards.
    QTest::addColumn<int>("conflicts");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("resolved");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("result");
    const QString local = u"acceptLocalButton"_s;
    const QString web = u"acceptRemoteButton"_s;
    const QString skip = u"skipButton"_s;
    // Skipping conflict 2 leaves its text alone and out of the resolved list, yet finishing the
    // walk still counts as accepted.
    QTest::newRow("local, skip, web: the skipped one stays")
        << 3 << QStringList { local, skip, web } << QStringList { u"1"_s, u"3"_s }
        << QStringList { u"local 1"_s, u"local 2"_s, u"web 3"_s } << true << int(QDialog::Accepted);
    QTest::newRow("one conflict, skipped")
        << 1 << QStringList { skip } << QStringList {} << QStringList { u"local 1"_s } << true
        << int(QDialog::Accepted);
    QTest::newRow("one conflict, web version")
        << 1 << QStringList { web } << QStringList { u"1"_s } << QStringList { u"web 1"_s } << true
        << int(QDialog::Accepted);
    // The dialog stays open here, so the result of -1 is a filler that isn't compared.
    QTest::newRow("browsing records nothing")
        << 3 << QStringList { u"m_next"_s, u"m_next"_s, u"m_previous"_s } << QStringList {}
        << QStringList { u"local 1"_s, u"local 2"_s, u"local 3"_s } << false << -1;
    // Deciding the last conflict ends the walk, even though the first was passed over and stays
    // undecided.
    QTest::newRow("browse to the last, keep it")
        << 2 << QStringList { u"m_next"_s, local } << QStringList { u"2"_s }
        << QStringList { u"local 1"_s, u"local 2"_s } << true << int(QDialog::Accepted);
    // Skipping the rest rejects the dialog, but the web version chosen for the first conflict
    // stays written and reported.
    QTest::newRow("skip all after one")
        << 3 << QStringList { web, u"skipAllButton"_s } << QStringList { u"1"_s }
        << QStringList { u"web 1"_s, u"local 2"_s, u"local 3"_s } << true << int(QDialog::Rejected);
}

void TestStickyNoteConflictResolutionDialog::walksTheConflicts()
{
    QFETCH(int, conflicts);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, resolved);
    QFETCH(QStringList, texts);
    QFETCH(bool, closed);
    QFETCH(int, result);
    OrderedResolver resolver;
    // The identifiers count from 1, as do the numbers in the expected texts.
    for (int i = 1; i <= conflicts; ++i) {
        StickyNoteConflictResolver::ConflictData data;
        data.localNote = note(u"local %1"_s.arg(i), 1, { 72, 144 });
        data.serverNote = note(u"web %1"_s.arg(i), 3, { 36, 720 }, u"Ada"_s);
        data.document = Document::create(QString());
        resolver.order << QString::number(i);
        resolver.conflicts.insert(QString::number(i), data);
    }
    StickyNoteConflictResolutionDialog dialog;
    dialog.showConflicts(&resolver);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.findChild<QLabel *>(u"m_selectorLabel"_s)->text(),
        u"Sticky note 1 of %1 with conflicts"_s.arg(conflicts));
    // The walk starts at the first conflict, so there is nothing to go back to, and going forward
    // needs at least two.
    QCOMPARE(dialog.findChild<QPushButton *>(u"m_previous"_s)->isEnabled(), false);
    QCOMPARE(dialog.findChild<QPushButton *>(u"m_next"_s)->isEnabled(), conflicts > 1);
    // Positions are in points, 72 to an inch of 2.54 cm, and are shown with two significant
    // digits: 72 is 2.54 cm, shown as 2.5, and 144 is 5.08 cm, shown as 5.1.
    QCOMPARE(dialog.findChild<QLabel *>(u"localPositionLabel"_s)->text(),
        u"Position: 2.5cm from left and 5.1cm from bottom of page 1"_s);
    // 36 points are 1.27 cm, shown as 1.3; 720 are 25.4 cm, which two digits cut to 25.
    QCOMPARE(dialog.findChild<QLabel *>(u"serverPositionLabel"_s)->text(),
        u"Position: 1.3cm from left and 25cm from bottom of page 3"_s);
    QCOMPARE(dialog.findChild<NoteEditor *>(u"localNoteEdit"_s)->author(), u"You"_s);
    QCOMPARE(dialog.findChild<NoteEditor *>(u"serverNoteEdit"_s)->author(), u"Ada"_s);
    // The document has no title, so the label ends after its prefix.
    QCOMPARE(dialog.findChild<QLabel *>(u"m_documentLabel"_s)->text(), u"Document: "_s);
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);

    for (const QString &step : std::as_const(steps)) {
        // A step taken after the dialog has closed would prove nothing, so an early close fails
        // here and names the step.
        QVERIFY2(dialog.isVisible(), qPrintable(step));
        // click() does nothing on a disabled button, so a browsing step works only if the dialog
        // has enabled that button by then.
        dialog.findChild<QPushButton *>(step)->click();
    }

    QCOMPARE(resolver.resolved, resolved);
    QCOMPARE(!dialog.isVisible(), closed);
    if (closed)
        QCOMPARE(dialog.result(), result);
    for (int i = 1; i <= conflicts; ++i) {
        const QSharedPointer<PdfNote> kept = resolver.conflicts.value(QString::number(i)).localNote;
        // The texts are listed from index 0 while the conflicts count from 1.
        QCOMPARE(kept->note(), texts.at(i - 1));
        const bool chosen = resolver.resolved.contains(QString::number(i));
        // This works in both directions: a kept local note gets a new time even if its text is the
        // same, and a skipped one keeps its time from 2020.
        QCOMPARE(kept->modificationTime() >= before, chosen);
        // Only the web version brings its place along.
        QCOMPARE(kept->position().pageNumber(), kept->note().startsWith(u"web"_s) ? 3 : 1);
    }
}

void TestStickyNoteConflictResolutionDialog::titleAndAuthorShowAsTheyStand()
{
    // Both come from the web service: markup in them is shown, not rendered.
    OrderedResolver resolver;
    StickyNoteConflictResolver::ConflictData data;
    data.localNote = note(u"local"_s, 1);
    data.serverNote = note(u"web"_s, 1, { 10, 20 }, u"<b>Ada</b> <img src=\"x\">"_s);
    data.document = Document::create(QString());
    data.document->setFieldValue(Document::TitleField, u"<a href=\"quillery://login\">On</a>"_s);
    resolver.order << u"1"_s;
    resolver.conflicts.insert(u"1"_s, data);
    StickyNoteConflictResolutionDialog dialog;
    dialog.showConflicts(&resolver);

    auto *title = dialog.findChild<QLabel *>(u"m_documentLabel"_s);
    QCOMPARE(title->text(), u"Document: <a href=\"quillery://login\">On</a>"_s);
    // Under QLabel's default format, text that looks like markup is rendered, so the label has to
    // be set to plain text for the tags to appear as written.
    QCOMPARE(title->textFormat(), Qt::PlainText);
    auto *author = dialog.findChild<NoteEditor *>(u"serverNoteEdit"_s)
                       ->findChild<QLabel *>(u"authorLabel"_s);
    QCOMPARE(author->text(), u"<b>Ada</b> <img src=\"x\">"_s);
    QCOMPARE(author->textFormat(), Qt::PlainText);
}

void TestStickyNoteConflictResolutionDialog::resolveRunsModallyUntilTheLastChoice()
{
    StickyNoteConflictResolutionDialog dialog;
    OrderedResolver none;
    // With nothing to resolve the call must return at once; if it opened the dialog, nothing here
    // would press a button and the test would hang.
    QCOMPARE(dialog.resolve(&none), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());

    OrderedResolver resolver;
    for (int i = 1; i <= 3; ++i) {
        StickyNoteConflictResolver::ConflictData data;
        data.localNote = note(u"local %1"_s.arg(i), 1);
        data.serverNote = note(u"web %1"_s.arg(i), 3);
        data.document = Document::create(QString());
        resolver.order << QString::number(i);
        resolver.conflicts.insert(QString::number(i), data);
    }
    // The choices are made while resolve() waits in the dialog's own loop.
    QStringList shown;
    // resolve() blocks, so the clicks have to be queued before the call. A timer of 0 fires once
    // the dialog's event loop is running.
    QTimer::singleShot(0, &dialog, [&] {
        for (const char *button : { "acceptLocalButton", "skipButton", "acceptRemoteButton" }) {
            // The label is read before each click, which moves the dialog on at once, so the list
            // records the conflicts in the order they were shown.
            shown << dialog.findChild<QLabel *>(u"m_selectorLabel"_s)->text();
            dialog.findChild<QPushButton *>(QString::fromLatin1(button))->click();
        }
    });
    QCOMPARE(dialog.resolve(&resolver), int(QDialog::Accepted));
    QCOMPARE(shown,
        QStringList({ u"Sticky note 1 of 3 with conflicts"_s,
            u"Sticky note 2 of 3 with conflicts"_s, u"Sticky note 3 of 3 with conflicts"_s }));
    // Conflict 2 was skipped, so it isn't reported.
    QCOMPARE(resolver.resolved, QStringList({ u"1"_s, u"3"_s }));
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(TestStickyNoteConflictResolutionDialog)
#include "tst_StickyNoteConflictResolutionDialog.moc"
