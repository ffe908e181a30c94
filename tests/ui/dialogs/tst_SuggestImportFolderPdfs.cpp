/*
 * Runs the suggestion to import further PDFs from a folder against real files, a small library and
 * an in-memory history, once through a notification and once through a dialog. A suggestion scans,
 * then offers or gives up, and deletes itself when done; run() waits for whichever comes first.
 * The dialog blocks its caller, so answerReview() has to be called beforehand and answers from a
 * timer. Folder, library and store are built once and shared, while history and events are emptied
 * before each test row.
 */
#include <ui/dialogs/SuggestImportFolderPdfs.h>

#include <common/BusyThreadPool.h>
#include <common/SandboxedTestMain.h>
#include <data/records/DocumentFile.h>
#include <data/records/Group.h>
#include <data/store/DataStore.h>
#include <data/store/ImportHistoryManager.h>
#include <data/store/TemporaryDataStore.h>
#include <localData/EventLog.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Keeps the history in memory. Ignored folders and ignored files share one set of paths, so a test
// that counts declined files must first take the folder out. A folder not seen before has 0
// imports, as value() gives a default for a missing key.
class History final : public ImportHistoryManager
{
public:
    int importsFromFolder(const QString &folder) override { return imports.value(folder); }
    void setImportsFromFolder(const QString &folder, int count) override
    {
        imports[folder] = count;
    }
    void setIgnoreFolder(const QString &folder, bool ignore) override
    {
        setIgnored(folder, ignore);
    }
    bool isFolderIgnored(const QString &folder) override { return ignored.contains(folder); }
    bool isFileIgnored(const QString &file) override { return ignored.contains(file); }
    void setIgnoreFile(const QString &file, bool ignore) override { setIgnored(file, ignore); }
    void clearHistory() override
    {
        imports.clear();
        ignored.clear();
    }

    void setIgnored(const QString &path, bool ignore)
    {
        if (ignore)
            ignored.insert(path);
        else
            ignored.remove(path);
    }

    QHash<QString, int> imports;
    QSet<QString> ignored;
};

// Keeps events in the order they came, so a test can check both their number and their attributes.
class KeptEvents final : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

// The name is part of the content, so files with different names also have different hashes.
// Passing the same name twice gives equal bytes, which is how a duplicate of a library document is
// made.
QByteArray pdfContent(const QString &name)
{
    return "%PDF-1.4\n% " + name.toUtf8() + "\n%%EOF\n";
}

// Answers the review dialog from inside its exec(), once it is open: keeps only the first `keep`
// files ticked (all when negative), sets the box and presses the button; then runs `after`, still
// inside the dialog's run.
void answerReview(int keep, bool dontAsk, const QString &button, int *offered = nullptr,
    const std::function<void()> &after = {})
{
    // Call this only when a dialog is sure to follow: the timer goes on until it finds one, and a
    // leftover timer would answer the dialog of a later test. The pointer passed as offered has to
    // stay valid until then.
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [=] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != u"ImportFolderPdfsDialog"_s)
            return;
        // Stopped before the dialog is touched, so that another tick during the click or the
        // callback cannot answer a second time.
        poll->stop();
        poll->deleteLater();
        QAbstractItemModel *table = dialog->findChild<QTableView *>(u"filesTableView"_s)->model();
        if (offered)
            *offered = table->rowCount();
        // With four files and keep 2, rows 2 and 3 are unticked. A negative keep starts at the row
        // count, so the loop does nothing and all stay ticked.
        for (int row = keep < 0 ? table->rowCount() : keep; row < table->rowCount(); ++row)
            table->setData(table->index(row, 0), Qt::Unchecked, Qt::CheckStateRole);
        // The box is set before the click, because the click ends the dialog and its state is
        // taken then.
        dialog->findChild<QCheckBox *>(u"dontAskAgainCheckBox"_s)->setChecked(dontAsk);
        dialog->findChild<QPushButton *>(button)->click();
        // The dialog's exec() cannot return before this handler does, so the callback runs after
        // the answer but still inside the dialog's run.
        if (after)
            after();
    });
    poll->start();
}

class TestSuggestImportFolderPdfs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void offersNewPdfsOfAFamiliarFolder_data();
    void offersNewPdfsOfAFamiliarFolder();
    void answersAreRemembered_data();
    void answersAreRemembered();
    void closedNotificationIgnoresTheFolder();
    void answeredSuggestionOutlivesTheDialogsRun();
    void timeLimitCountsFromTheScansStart();

private:
    QString path(const QString &name) const { return m_folder.filePath(name); }
    // Runs a suggestion to its end; the notification it emitted, if any.
    Notification::Pointer run(SuggestImportFolderPdfs::SuggestionType type, bool withHistory,
        QList<QFileInfo> *imported = nullptr, bool *importEmitted = nullptr);

    QTemporaryDir m_folder;
    // The store is given a pointer to this group, so the group is declared first and outlives it.
    Group m_library { u"Library"_s, nullptr, nullptr };
    std::unique_ptr<TemporaryDataStore> m_store;
    History m_history;
    KeptEvents m_events;
};

} // namespace

void TestSuggestImportFolderPdfs::initTestCase()
{
    DataStore::registerMetaTypes();
    // paper1..4 are new; "copy of library.pdf" has the content of a document in the library;
    // notes.txt is no PDF; the subfolder is not looked into.
    QVERIFY(QDir(m_folder.path()).mkdir(u"sub"_s));
    for (const QString &name : { u"paper1.pdf"_s, u"paper2.pdf"_s, u"paper3.pdf"_s, u"paper4.pdf"_s,
             u"sub/inner.pdf"_s }) {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pdfContent(name));
    }
    QFile copy(path(u"copy of library.pdf"_s));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    // These are the bytes whose hash the library document gets below, under a different file name.
    // Only a comparison by content can leave this file out.
    copy.write(pdfContent(u"in library"_s));
    QFile notes(path(u"notes.txt"_s));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("plain notes");

    // The library knows its file by the hex SHA-1 of the content alone; both URLs are empty. A
    // match by path or name is therefore impossible.
    const Document::Pointer document = Document::create();
    document->setFiles({ DocumentFile(QString::fromLatin1(QCryptographicHash::hash(
                                          pdfContent(u"in library"_s), QCryptographicHash::Sha1)
                                                              .toHex()),
        QUrl(), QUrl()) });
    m_library.addDocuments({ document });
    m_store = std::make_unique<TemporaryDataStore>(u"library"_s, &m_library);
}

void TestSuggestImportFolderPdfs::init()
{
    // Counts and ignored paths of one row would change what the next is offered.
    m_history.clearHistory();
    m_events.events.clear();
}

Notification::Pointer TestSuggestImportFolderPdfs::run(SuggestImportFolderPdfs::SuggestionType type,
    bool withHistory, QList<QFileInfo> *imported, bool *importEmitted)
{
    // The suggestion has no parent and deletes itself; the QPointer turns null at that moment,
    // which the wait below relies on. Without a history it gets a null pointer, even if the test
    // has filled m_history.
    QPointer<SuggestImportFolderPdfs> suggestion = new SuggestImportFolderPdfs(
        m_folder.path(), type, m_store.get(), withHistory ? &m_history : nullptr, nullptr);
    suggestion->setEventLog(&m_events);
    Notification::Pointer shown;
    connect(suggestion, &SuggestImportFolderPdfs::suggestImportNotification, this,
        [&shown](Notification::Pointer notification) { shown = notification; });
    connect(suggestion, &SuggestImportFolderPdfs::importFiles, this,
        [imported, importEmitted](
            const QList<QFileInfo> &files, const QString &referrer, bool open) {
            // A failed check in here leaves only the lambda, but the test still counts as failed.
            QCOMPARE(referrer, u"SuggestPdfsDialog"_s);
            QVERIFY(!open);
            if (imported)
                *imported = files;
            if (importEmitted)
                *importEmitted = true;
        });
    // The wait sits in a lambda of its own because the QTRY macros return without a value on
    // failure, which this function's return type does not allow.
    suggestion->start();
    // Done once it is gone, or once it offers through a notification, after which it waits.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!suggestion || shown, 5000); }();
    // Null when the suggestion ended without a notification: nothing to offer, or answered through
    // the dialog.
    return shown;
}

void TestSuggestImportFolderPdfs::offersNewPdfsOfAFamiliarFolder_data()
{
    QTest::addColumn<int>("imports"); // imports from the folder so far
    QTest::addColumn<bool>("folderIgnored");
    QTest::addColumn<QStringList>("declined");
    QTest::addColumn<bool>("withHistory");
    QTest::addColumn<QString>("notification"); // empty: nothing is offered

    const QString four = u"We found 4 other PDF files in this folder, would you like to review "
                         "them for import?"_s;
    // One import is not yet enough and two are, so the offer starts with the second import from a
    // folder.
    QTest::newRow("first import from the folder")
        << 1 << false << QStringList() << true << QString();
    QTest::newRow("second import offers the new PDFs")
        << 2 << false << QStringList() << true << four;
    QTest::newRow("folder not to be asked about")
        << 5 << true << QStringList() << true << QString();
    QTest::newRow("declined files are left out")
        << 2 << false << QStringList { u"paper1.pdf"_s, u"paper2.pdf"_s, u"paper3.pdf"_s } << true
        << u"We found 1 other PDF file in this folder, would you like to review them for "
           "import?"_s;
    QTest::newRow("everything declined or in the library")
        << 2 << false
        << QStringList { u"paper1.pdf"_s, u"paper2.pdf"_s, u"paper3.pdf"_s, u"paper4.pdf"_s }
        << true << QString();
    // Everything that would hold the offer back is set here, no imports, an ignored folder and a
    // declined file, yet all four files are expected, because the history is not handed over.
    QTest::newRow("without a history every new PDF is offered")
        << 0 << true << QStringList { u"paper1.pdf"_s } << false << four;
}

void TestSuggestImportFolderPdfs::offersNewPdfsOfAFamiliarFolder()
{
    QFETCH(int, imports);
    QFETCH(bool, folderIgnored);
    QFETCH(QStringList, declined);
    QFETCH(bool, withHistory);
    QFETCH(QString, notification);

    m_history.setImportsFromFolder(m_folder.path(), imports);
    m_history.setIgnoreFolder(m_folder.path(), folderIgnored);
    for (const QString &name : std::as_const(declined))
        m_history.setIgnoreFile(path(name), true);

    const Notification::Pointer shown
        = run(SuggestImportFolderPdfs::SuggestByNotification, withHistory);
    // No notification counts as empty text, so one comparison covers both outcomes.
    QCOMPARE(shown ? shown->text() : QString(), notification);
    if (!shown)
        return;
    QCOMPARE(shown->closeActionText(), u"No Thanks"_s);
    QCOMPARE(shown->actions(), (QList<QPair<int, QString>> { { 0, u"Review"_s } }));
    // Review shows the files: only the new PDFs of the folder itself.
    int offered = 0;
    // Set up before the trigger, which runs the dialog and returns only once it is closed; the
    // count is then ready to compare. With three files declined it is 4 - 3 = 1.
    answerReview(-1, false, u"notNowButton"_s, &offered);
    shown->trigger(0);
    QCOMPARE(offered, withHistory ? 4 - int(declined.size()) : 4);
}

void TestSuggestImportFolderPdfs::answersAreRemembered_data()
{
    QTest::addColumn<int>("keep"); // files left ticked, in name order
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("dontAsk");
    QTest::addColumn<int>("imported");
    QTest::addColumn<int>("declined"); // files marked never to offer again
    QTest::addColumn<bool>("folderIgnored");

    // Files left unticked on import are the declined ones: 2 kept of 4 gives 2 imported and 2
    // declined. The "no thanks" button declines none, and the box affects the folder alone.
    QTest::newRow("import two of four") << 2 << u"importButton"_s << false << 2 << 2 << false;
    QTest::newRow("import all, do not ask again")
        << -1 << u"importButton"_s << true << 4 << 0 << true;
    QTest::newRow("no thanks declines no file")
        << -1 << u"notNowButton"_s << false << 0 << 0 << false;
    QTest::newRow("no thanks, do not ask again")
        << -1 << u"notNowButton"_s << true << 0 << 0 << true;
}

void TestSuggestImportFolderPdfs::answersAreRemembered()
{
    QFETCH(int, keep);
    QFETCH(QString, button);
    QFETCH(bool, dontAsk);
    QFETCH(int, imported);
    QFETCH(int, declined);
    QFETCH(bool, folderIgnored);

    // Two imports are the least that lead to an offer.
    m_history.setImportsFromFolder(m_folder.path(), 2);
    answerReview(keep, dontAsk, button);
    QList<QFileInfo> files;
    bool importEmitted = false;
    QVERIFY(!run(SuggestImportFolderPdfs::SuggestByDialog, true, &files, &importEmitted));
    // The signal must come even after "no thanks", then with an empty list, so a listener can rely
    // on hearing the end.
    QVERIFY(importEmitted);
    QCOMPARE(files.size(), imported);

    // Works on a copy, so that taking out the folder leaves the history as it is for the check
    // further down. What remains are the declined files.
    QSet<QString> declinedFiles = m_history.ignored;
    declinedFiles.remove(m_folder.path());
    QCOMPARE(declinedFiles.size(), declined);
    for (const QFileInfo &file : std::as_const(files))
        QVERIFY(!declinedFiles.contains(file.absoluteFilePath()));
    QCOMPARE(m_history.isFolderIgnored(m_folder.path()), folderIgnored);

    QCOMPARE(m_events.events.size(), 1);
    const Event event = m_events.events.constFirst();
    QCOMPARE(event.type(), Event::SuggestedPdfImport);
    // The lists are compared in order. Importing two of four gives 2 added, 2 ignored and false
    // for the box.
    QCOMPARE(event.attributes(),
        (QVector<Event::AttributeValue> { { Event::DocumentsAddedCount, imported },
            { Event::DocumentsIgnoredCount, declined }, { Event::DontAskAgainChecked, dontAsk } }));

    // Declined files are never offered again.
    if (declined > 0) {
        // The import only sends a signal here and adds nothing to the library, so the two imported
        // files are offered again and just the declined ones are missing: 4 - 2 = 2.
        int offered = 0;
        answerReview(-1, false, u"notNowButton"_s, &offered);
        run(SuggestImportFolderPdfs::SuggestByDialog, true);
        QCOMPARE(offered, 4 - declined);
    }
}

void TestSuggestImportFolderPdfs::closedNotificationIgnoresTheFolder()
{
    m_history.setImportsFromFolder(m_folder.path(), 2);
    const Notification::Pointer shown = run(SuggestImportFolderPdfs::SuggestByNotification, true);
    QVERIFY(shown);
    // Showing the notification must not mark the folder yet; only closing it by the user does. The
    // last run then finds the folder ignored and offers nothing.
    QVERIFY(!m_history.isFolderIgnored(m_folder.path()));
    shown->close(Notification::ClosedByUser);
    QVERIFY(m_history.isFolderIgnored(m_folder.path()));
    QVERIFY(!run(SuggestImportFolderPdfs::SuggestByNotification, true));
}

void TestSuggestImportFolderPdfs::answeredSuggestionOutlivesTheDialogsRun()
{
    // Deletions due are carried out before the dialog's run returns, as when its loop turns
    // once more after the answer: the suggestion must still be there to return into.
    m_history.setImportsFromFolder(m_folder.path(), 2);
    QPointer<SuggestImportFolderPdfs> suggestion = new SuggestImportFolderPdfs(
        m_folder.path(), SuggestImportFolderPdfs::SuggestByDialog, m_store.get(), &m_history, nullptr);
    // Starts as false, so the test also fails if the dialog never opens and the callback does not
    // run.
    bool aliveAfterAnswer = false;
    answerReview(-1, false, u"importButton"_s, nullptr, [&] {
        // Carries out pending deleteLater() calls at once. A suggestion that had scheduled its own
        // deletion on the answer would be gone here, and the QPointer would read as null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        aliveAfterAnswer = suggestion;
    });
    suggestion->start();
    QTRY_VERIFY_WITH_TIMEOUT(!suggestion, 5000);
    QVERIFY(aliveAfterAnswer);
}

void TestSuggestImportFolderPdfs::timeLimitCountsFromTheScansStart()
{
    // The pool is busy for longer than the limit, so the scan waits that long for a thread; once
    // it runs it still looks at the whole folder and offers its four new PDFs.
    m_history.setImportsFromFolder(m_folder.path(), 2);
    // Must exist before the suggestion starts, so that the scan finds no free thread.
    BusyThreadPool busy;
    QPointer<SuggestImportFolderPdfs> suggestion = new SuggestImportFolderPdfs(m_folder.path(),
        SuggestImportFolderPdfs::SuggestByNotification, m_store.get(), &m_history, nullptr);
    Notification::Pointer shown;
    connect(suggestion, &SuggestImportFolderPdfs::suggestImportNotification, this,
        [&shown](Notification::Pointer notification) { shown = notification; });
    suggestion->start();
    // Waits past the limit while the scan is still queued. The suggestion must neither have given
    // up nor offered anything by then.
    QTest::qWait(SuggestImportFolderPdfs::ScanTimeLimitMs + 500);
    QVERIFY(suggestion);
    QVERIFY(!shown);
    // Now the scan gets its thread. If the limit counted from start(), it would already be used up
    // and the four files could not all be found.
    busy.release();
    QTRY_VERIFY(shown);
    QVERIFY2(shown->text().startsWith(u"We found 4 other PDF files"_s), qPrintable(shown->text()));
    // After offering, the suggestion waits for an answer that does not come here, so the test
    // deletes it itself.
    delete suggestion;
}

QUILLERY_SANDBOXED_TEST_MAIN(TestSuggestImportFolderPdfs)
#include "tst_SuggestImportFolderPdfs.moc"
