/*
 * Runs the dialog that finds, archives and deletes stray files against a real folder on disk, and
 * checks its label, its buttons and the files afterwards. The documents in a CountingStore decide
 * which files count as used; the fixture supplies the organizer and its folders. Searching and
 * archiving finish later through the event loop, so their results are awaited with QTRY macros,
 * while deleting is checked as soon as the click returns. A test that attaches a store waits for
 * the organizer and detaches the store before it ends, because the store is declared after the
 * fixture and so is destroyed first.
 */
#include <ui/preferences/OrganizerTidyDialog.h>

#include "../../organizer/OrganizerTestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

class TestOrganizerTidyDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once, before the first test function.
    void initTestCase();
    void unusedFilesAreArchivedThenFoundNoMore();
    void aFolderWhoseFilesAreAllUsed();
    void nothingIsOfferedWhenTheFilesInUseAreUnknown();
    void refusedPathsEndTheArchivingAtOnce();
    void aFileTakenIntoTheLibrarySinceTheSearchStays();
    void deletingTheArchiveAsksFirst_data();
    void deletingTheArchiveAsksFirst();
    void deletingTheArchiveKeepsTheFilesDocumentsUse();
    void foundCountReadsAsEnglish_data();
    void foundCountReadsAsEnglish();
};

void TestOrganizerTidyDialog::initTestCase()
{
    // Sends QStandardPaths to its test locations, so that nothing here reads or writes the user's
    // own files. It has to come before the first fixture is built.
    QStandardPaths::setTestModeEnabled(true);
}

void TestOrganizerTidyDialog::unusedFilesAreArchivedThenFoundNoMore()
{
    OrganizerFixture fixture;
    CountingStore store;
    const QString used = writeFile(fixture.organizerFolder() + u"/used.pdf"_s, "used");
    store.documents.append(documentWithFiles(u"Used"_s, { { used, "used" } }));
    fixture.organizer->setDataStore(&store);
    // No document refers to these three, so they are the strays. Each holds its own name as
    // content (a.pdf holds "a.pdf"), which lets the check after archiving tell that the right file
    // arrived under each name.
    for (const QString &name : { u"a.pdf"_s, u"b.pdf"_s, u"c.pdf"_s })
        writeFile(fixture.organizerFolder() + u'/' + name, name.toLatin1());

    OrganizerTidyDialog dialog(fixture.organizer.get());
    dialog.scan();
    // No event loop has run since scan(), so the dialog must still show the search as under way
    // and offer nothing to archive.
    QCOMPARE(dialog.activityLabel()->text(), u"Searching for unused files..."_s);
    QVERIFY(!dialog.archiveUnusedButton()->isEnabled());
    QTRY_COMPARE(dialog.activityLabel()->text(),
        u"3 files were found in this folder which are not in your Quillery library."_s);
    QVERIFY(dialog.archiveUnusedButton()->isEnabled());
    // The window is shown for the picture saved next to the test program; whether the saving
    // succeeds is not checked.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.grab().save(QCoreApplication::applicationDirPath() + u"/tidy-dialog.png"_s);
    // No archive folder yet.
    QVERIFY(!dialog.deleteArchivedButton()->isEnabled());

    dialog.archiveUnusedButton()->click();
    QCOMPARE(dialog.activityLabel()->text(), u"Archiving unused files..."_s);
    QVERIFY(!dialog.archiveUnusedButton()->isEnabled());
    // After the last archive job the folder is searched again; archived files are not unused.
    QTRY_COMPARE(dialog.activityLabel()->text(),
        u"0 files were found in this folder which are not in your Quillery library."_s);
    // Three files now lie in the archive, yet the count is 0 and there is nothing to archive. The
    // existing archive is what turns the delete button on.
    QVERIFY(!dialog.archiveUnusedButton()->isEnabled());
    QVERIFY(dialog.deleteArchivedButton()->isEnabled());
    for (const QString &name : { u"a.pdf"_s, u"b.pdf"_s, u"c.pdf"_s }) {
        QVERIFY(!QFileInfo::exists(fixture.organizerFolder() + u'/' + name));
        QCOMPARE(readFile(fixture.organizer->archiveDir() + u'/' + name), name.toLatin1());
    }
    // The used file lay in the same folder as the strays and must not have moved with them.
    QCOMPARE(readFile(used), QByteArray("used"));
    fixture.organizer->waitForFinished();
    fixture.organizer->setDataStore(nullptr);
}

void TestOrganizerTidyDialog::nothingIsOfferedWhenTheFilesInUseAreUnknown()
{
    OrganizerFixture fixture;
    CountingStore store;
    const QString used = writeFile(fixture.organizerFolder() + u"/used.pdf"_s, "used");
    store.documents.append(documentWithFiles(u"Used"_s, { { used, "used" } }));
    // With the used files unknown, used.pdf would look just as unused as stray.pdf. The failure
    // must therefore not be taken for an empty list of used files, or the archiving would carry
    // off a document's file.
    store.knownFilesUnreadable = true;
    writeFile(fixture.organizerFolder() + u"/stray.pdf"_s, "stray");
    fixture.organizer->setDataStore(&store);

    OrganizerTidyDialog dialog(fixture.organizer.get());
    dialog.scan();
    // Only the start of the message is compared, so the rest of its wording may change.
    QTRY_VERIFY(dialog.activityLabel()->text().startsWith(
        u"The library could not tell which files its documents use"_s));
    QVERIFY(dialog.unusedFiles().isEmpty());
    QVERIFY(!dialog.archiveUnusedButton()->isEnabled());
    fixture.organizer->waitForFinished();
    QCOMPARE(readFile(used), QByteArray("used"));
    fixture.organizer->setDataStore(nullptr);
}

void TestOrganizerTidyDialog::aFolderWhoseFilesAreAllUsed()
{
    OrganizerFixture fixture;
    CountingStore store;
    const QString used = writeFile(fixture.organizerFolder() + u"/used.pdf"_s, "used");
    store.documents.append(documentWithFiles(u"Used"_s, { { used, "used" } }));
    // An archive from an earlier run: old.pdf belongs to no document, but being archived it must
    // not be counted as unused. It does make the delete button available straight away.
    writeFile(fixture.organizer->archiveDir() + u"/old.pdf"_s, "old");
    fixture.organizer->setDataStore(&store);

    OrganizerTidyDialog dialog(fixture.organizer.get());
    dialog.scan();
    QTRY_COMPARE(dialog.activityLabel()->text(),
        u"0 files were found in this folder which are not in your Quillery library."_s);
    QVERIFY(!dialog.archiveUnusedButton()->isEnabled());
    QVERIFY(dialog.deleteArchivedButton()->isEnabled());
    fixture.organizer->waitForFinished();
    fixture.organizer->setDataStore(nullptr);
}

void TestOrganizerTidyDialog::refusedPathsEndTheArchivingAtOnce()
{
    OrganizerFixture fixture;
    CountingStore store;
    fixture.organizer->setDataStore(&store);
    // Lies under the fixture's path but not in the organizer folder.
    const QString outside = writeFile(fixture.path(u"user/mine.pdf"_s), "mine");
    OrganizerTidyDialog dialog(fixture.organizer.get());
    // Sets the list directly, without a search, since a search of the organizer folder would not
    // come upon this path.
    dialog.setUnusedFiles({ outside });

    // No job starts for a file outside the organiser folder: the folder is searched again
    // instead of the dialog waiting for jobs that never come.
    dialog.archiveUnusedButton()->click();
    QTRY_COMPARE(dialog.activityLabel()->text(),
        u"0 files were found in this folder which are not in your Quillery library."_s);
    QCOMPARE(readFile(outside), QByteArray("mine"));
    fixture.organizer->waitForFinished();
    fixture.organizer->setDataStore(nullptr);
}

// The list is as old as the search: a file a document took up since then is not archived.
void TestOrganizerTidyDialog::aFileTakenIntoTheLibrarySinceTheSearchStays()
{
    OrganizerFixture fixture;
    CountingStore store;
    fixture.organizer->setDataStore(&store);
    const QString taken = writeFile(fixture.organizerFolder() + u"/taken.pdf"_s, "taken");
    const QString stray = writeFile(fixture.organizerFolder() + u"/stray.pdf"_s, "stray");
    OrganizerTidyDialog dialog(fixture.organizer.get());
    dialog.scan();
    // Both files are listed as unused at this point, as the store has no documents yet.
    QTRY_COMPARE(dialog.activityLabel()->text(),
        u"2 files were found in this folder which are not in your Quillery library."_s);

    // Through a path of its own to the same file.
    store.documents.append(documentWithFiles(
        u"Taken"_s, { { fixture.organizerFolder() + u"/./taken.pdf"_s, "taken" } }));
    // The dialog still holds the old list of two. The document's path contains "/./" and so
    // differs as text from the listed one; comparing the plain strings would miss the match and
    // archive taken.pdf.
    dialog.archiveUnusedButton()->click();
    QTRY_COMPARE(dialog.activityLabel()->text(),
        u"0 files were found in this folder which are not in your Quillery library."_s);
    QCOMPARE(readFile(taken), QByteArray("taken"));
    // One file being in use must not stop the rest of the list from being archived.
    QVERIFY(!QFileInfo::exists(stray));
    QCOMPARE(readFile(fixture.organizer->archiveDir() + u"/stray.pdf"_s), QByteArray("stray"));
    fixture.organizer->waitForFinished();
    fixture.organizer->setDataStore(nullptr);
}

void TestOrganizerTidyDialog::deletingTheArchiveAsksFirst_data()
{
    // The test runs once for each row, with this value as the user's reply to the question.
    QTest::addColumn<bool>("answer");
    QTest::newRow("confirmed") << true;
    QTest::newRow("refused") << false;
}

void TestOrganizerTidyDialog::deletingTheArchiveAsksFirst()
{
    QFETCH(bool, answer);
    OrganizerFixture fixture;
    const QString archived = writeFile(fixture.organizer->archiveDir() + u"/2019/old.pdf"_s, "old");
    OrganizerTidyDialog dialog(fixture.organizer.get());
    QStringList questions;
    // Stands in for the question box, which would otherwise wait for a user. The texts are kept so
    // that the test can check that the question came exactly once and named the folder.
    dialog.setConfirmation([&](const QString &text) {
        questions.append(text);
        return answer;
    });
    // Deleting is not a search: the label has to read the same afterwards, whichever answer is
    // given.
    const QString label = dialog.activityLabel()->text();

    dialog.deleteArchivedButton()->click();
    QCOMPARE(questions.size(), 1);
    QVERIFY(
        questions.constFirst().contains(QDir::toNativeSeparators(fixture.organizer->archiveDir())));
    QCOMPARE(QFileInfo::exists(fixture.organizer->archiveDir()), !answer);
    // After a confirmed deletion the file is gone and reading it is expected to give an empty
    // array; after a refusal its content is unchanged.
    QCOMPARE(readFile(archived), answer ? QByteArray() : QByteArray("old"));
    QCOMPARE(dialog.deleteArchivedButton()->isEnabled(), !answer);
    QCOMPARE(dialog.activityLabel()->text(), label);
}

void TestOrganizerTidyDialog::deletingTheArchiveKeepsTheFilesDocumentsUse()
{
    OrganizerFixture fixture;
    CountingStore store;
    const QString archive = fixture.organizer->archiveDir();
    // Taken back into the library from the archive, where the document keeps it.
    const QString used = writeFile(archive + u"/2019/used.pdf"_s, "used");
    store.documents.append(documentWithFiles(u"Used"_s, { { used, "used" } }));
    fixture.organizer->setDataStore(&store);
    const QString old = writeFile(archive + u"/2019/old.pdf"_s, "old");
    const QString older = writeFile(archive + u"/older.pdf"_s, "older");
    OrganizerTidyDialog dialog(fixture.organizer.get());
    // Agrees to everything, so whatever survives was kept by the dialog or the organizer and not
    // by the answer.
    dialog.setConfirmation([](const QString &) { return true; });

    dialog.deleteArchivedButton()->click();
    QCOMPARE(readFile(used), QByteArray("used"));
    QVERIFY(!QFileInfo::exists(old));
    QVERIFY(!QFileInfo::exists(older));
    // The archive still holds used.pdf, so the folder remains and the button stays on.
    QVERIFY(dialog.deleteArchivedButton()->isEnabled());
    fixture.organizer->waitForFinished();
    fixture.organizer->setDataStore(nullptr);
}

void TestOrganizerTidyDialog::foundCountReadsAsEnglish_data()
{
    // The noun and both verbs change with the number: 1 gives "file was ... is", while 0 and 2
    // give "files were ... are".
    QTest::addColumn<int>("found");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << 0
                          << u"0 files were found in this folder which are not in your Quillery "
                             "library."_s;
    QTest::newRow("one") << 1
                         << u"1 file was found in this folder which is not in your Quillery "
                            "library."_s;
    QTest::newRow("two") << 2
                         << u"2 files were found in this folder which are not in your Quillery "
                            "library."_s;
}

void TestOrganizerTidyDialog::foundCountReadsAsEnglish()
{
    QFETCH(int, found);
    QFETCH(QString, shown);
    OrganizerFixture fixture;
    OrganizerTidyDialog dialog(fixture.organizer.get());
    QStringList files;
    // The paths are made up and no such files are created; for 2 they end in "unused 0.pdf" and
    // "unused 1.pdf". Only the length of the list matters to the label.
    for (int i = 0; i < found; ++i)
        files.append(fixture.organizerFolder() + u"/unused %1.pdf"_s.arg(i));
    // Calls the method by name through the meta-object, so renaming it or changing its parameter
    // still compiles and shows up here as a failed QVERIFY. The call is direct within one thread,
    // so the label is already set on the next line.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "scanComplete", Q_ARG(QStringList, files)));
    QCOMPARE(dialog.activityLabel()->text(), shown);
}

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included below it.
QTEST_MAIN(TestOrganizerTidyDialog)
#include "tst_OrganizerTidyDialog.moc"
