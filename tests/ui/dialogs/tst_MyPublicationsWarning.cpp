/*
 * Checks the warning shown before documents go into My Publications, first as a dialog and then as
 * part of an import. The dialog test clicks through it and compares the stored skip setting and
 * the recorded event. The other tests replace the question with a function of their own, which
 * counts the calls and gives a fixed answer. The skip setting and that function are shared by the
 * whole process, so the setting is reset before each test and the function removed after it.
 */
#include "ImportTestSupport.h"

#include <network/web/WebContentHandler.h>
#include <data/records/DocumentCopyMovePolicy.h>
#include <importExport/ImportJob.h>
#include <localData/Event.h>
#include <localData/EventLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <ui/dialogs/JSProfileInfo.h>
#include <ui/dialogs/MyPublicationsImportCollection.h>
#include <ui/dialogs/MyPublicationsWarning.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the event log and keeps a copy of each event in order, so that a test can count
// and compare them.
class KeptEvents final : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

bool skipStored()
{
    return Settings::global()->value(Settings::General_SkipMyPublicationsWarning).toBool();
}

} // namespace

// QTEST_MAIN calls the static initMain() before it creates the application object, which is why
// the scheme is registered there and not in initTestCase().
class TestMyPublicationsWarning : public QObject
{
    Q_OBJECT
public:
    // The program's pages come from its own scheme, known to the engine before it starts.
    static void initMain() { WebContentHandler::registerUrlScheme(); }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void answerIsRecordedAndDoNotAskCountsOnlyWithAgree_data();
    void answerIsRecordedAndDoNotAskCountsOnlyWithAgree();
    void skipSettingAcceptsWithoutAsking();
    void importAsksOnceAndDeclinedDocumentsLeave_data();
    void importAsksOnceAndDeclinedDocumentsLeave();
};

void TestMyPublicationsWarning::initTestCase()
{
    // Sends the standard writable locations to test directories, so that the user's own files and
    // settings there are left alone.
    QStandardPaths::setTestModeEnabled(true);
    registerRecordTypes();
}

void TestMyPublicationsWarning::init()
{
    // The row "agree, do not ask again" leaves the setting on, which would change the outcome of
    // whatever runs next.
    Settings::global()->setValue(Settings::General_SkipMyPublicationsWarning, false);
}

void TestMyPublicationsWarning::cleanup()
{
    // The functions set by the tests capture local variables by reference. Removing them here,
    // also after a failed test, keeps a later call from reaching variables that no longer exist.
    MyPublicationsWarning::setQuestion(nullptr);
}

void TestMyPublicationsWarning::answerIsRecordedAndDoNotAskCountsOnlyWithAgree_data()
{
    QTest::addColumn<bool>("agree");
    QTest::addColumn<bool>("doNotAsk");
    QTest::addColumn<bool>("skipAfter");
    QTest::newRow("agree") << true << false << false;
    QTest::newRow("agree, do not ask again") << true << true << true;
    // A ticked box counts only with agreement: after Cancel the setting stays off, although the
    // event still records the tick.
    QTest::newRow("cancel, do not ask again") << false << true << false;
}

void TestMyPublicationsWarning::answerIsRecordedAndDoNotAskCountsOnlyWithAgree()
{
    QFETCH(bool, agree);
    QFETCH(bool, doNotAsk);
    QFETCH(bool, skipAfter);
    KeptEvents log;
    MyPublicationsWarning dialog(&log, nullptr);
    QuilleryWebProfile profile;
    profile.profileUrl = QUrl(u"https://www.quillery.org/profiles/ada/"_s);
    dialog.setDocuments(profile, { Document::create(), Document::create() });
    QCOMPARE(dialog.windowTitle(), u"My Publications"_s);
    QCOMPARE(dialog.buttonBox()->button(QDialogButtonBox::Ok)->text(), u"I agree"_s);
    QCOMPARE(dialog.findChild<JSProfileInfo *>()->profileUrl(),
        u"https://www.quillery.org/profiles/ada/"_s);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Only one of the three rows takes the picture, so the wait is paid once.
    if (agree && doNotAsk) {
        QTest::qWait(1500); // the local page, for the picture
        const QString screenshot
            = QDir(QCoreApplication::applicationDirPath()).filePath(u"MyPublicationsWarning.png"_s);
        QVERIFY2(dialog.grab().save(screenshot), qPrintable(screenshot));
    }
    if (doNotAsk)
        dialog.findChild<QCheckBox *>(u"doNotAskAgainCheckBox"_s)->click();

    dialog.buttonBox()->button(agree ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();

    QCOMPARE(dialog.result(), agree ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(skipStored(), skipAfter);
    QCOMPARE(log.events.size(), 1);
    const Event event = log.events.constFirst();
    QCOMPARE(event.type(), Event::MyPublicationsDialogResponse);
    // The list is compared in order. The two documents set above give the count 2, and the tick is
    // recorded as it was, whatever the answer.
    const QList<Event::AttributeValue> expected { { Event::DocumentsCount, 2 },
        { Event::Status, agree }, { Event::DontAskAgainChecked, doNotAsk } };
    QCOMPARE(event.attributes(), expected);
}

void TestMyPublicationsWarning::skipSettingAcceptsWithoutAsking()
{
    Settings::global()->setValue(Settings::General_SkipMyPublicationsWarning, true);
    int asked = 0;
    // This question would decline, so the true result below can come only from the setting. With
    // nothing asked, nothing is logged either.
    MyPublicationsWarning::setQuestion([&asked](const QList<Document::Pointer> &, QWidget *) {
        ++asked;
        return false;
    });
    KeptEvents log;
    QVERIFY(
        MyPublicationsWarning::okToAddToMyPublications({ Document::create() }, {}, &log, nullptr));
    QCOMPARE(asked, 0);
    QVERIFY(log.events.isEmpty());
}

void TestMyPublicationsWarning::importAsksOnceAndDeclinedDocumentsLeave_data()
{
    QTest::addColumn<bool>("agree");
    QTest::newRow("agreed") << true;
    QTest::newRow("declined") << false;
}

// Three jobs bring one document each into a single import. Job 0 raises the question, job 1
// completes while it is open and job 2 completes after the answer; the one answer has to cover all
// three documents.
void TestMyPublicationsWarning::importAsksOnceAndDeclinedDocumentsLeave()
{
    QFETCH(bool, agree);
    int asked = 0;
    QList<ImportJob *> jobs;
    QList<Document::Pointer> documents;
    MyPublicationsWarning::setQuestion(
        [&asked, &jobs, &documents, agree](const QList<Document::Pointer> &, QWidget *) {
            // Completing job 1 from in here re-enters the collection before it has an answer. It
            // must not ask again, or "asked" would exceed 1.
            ++asked;
            // A second file is done while the question is open.
            Q_EMIT jobs.at(1)->importCompleted({ documents.at(1) });
            return agree;
        });
    QStringList boxes;
    QTimer answerer;
    // A message box runs its own event loop and would block the test, so the timer looks for one
    // every 20 ms, notes its title and text and accepts it.
    connect(&answerer, &QTimer::timeout, this, [&boxes] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << box->windowTitle() + u": "_s + box->text();
            box->accept();
        }
    });
    answerer.start(20);
    MemoryLibrary library;
    DocumentCopyMovePolicy policy(nullptr);
    for (int i = 0; i < 3; ++i) {
        // The test emits the jobs' signals itself, so the paths need not lead to real files.
        jobs << new ImportJob(nullptr, nullptr, QUrl::fromLocalFile(u"/tmp/%1.pdf"_s.arg(i)));
        // A failed check returns before the jobs are deleted at the end; the parent then still
        // frees them.
        jobs.last()->setParent(this);
        documents << Document::create();
    }
    QWidget window;
    KeptEvents log;
    MyPublicationsImportCollection collection(
        jobs, library.folder, &policy, &library.store, {}, &log, &window);

    // Declined documents leave My Publications at once, not when the import ends: it may be
    // dropped before that, its window closed.
    Q_EMIT jobs.at(0)->importCompleted({ documents.at(0) });
    QCOMPARE(library.folder->accepts(documents.at(0)), agree);
    QCOMPARE(library.folder->accepts(documents.at(1)), agree);
    // The question has been answered by now: this document follows the earlier answer without a
    // new question.
    Q_EMIT jobs.at(2)->importCompleted({ documents.at(2) });
    QCOMPARE(library.folder->accepts(documents.at(2)), agree);
    for (ImportJob *job : std::as_const(jobs))
        Q_EMIT job->finished();

    QCOMPARE(asked, 1);
    // Agreement brings up no box. Declining brings up exactly one for the whole import, not one
    // for each document.
    QCOMPARE(boxes,
        agree ? QStringList()
              : QStringList { u"Quillery Desktop: The imported documents will be moved to \"All "
                              "Documents\""_s });
    for (const Document::Pointer &document : std::as_const(documents)) {
        QCOMPARE(library.folder->accepts(document), agree);
        // Declined documents leave My Publications but not the library: they still belong to its
        // group.
        QCOMPARE(document->group(), library.group);
    }
    // Deleting a job also takes it off its parent's list of children, so it is not freed twice.
    qDeleteAll(jobs);
}

QTEST_MAIN(TestMyPublicationsWarning)
#include "tst_MyPublicationsWarning.moc"
