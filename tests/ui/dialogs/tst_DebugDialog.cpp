/*
 * Drives the debug console through its buttons, models and static hooks, and checks what it shows
 * and what it changes outside itself. A recording message handler is installed beneath the
 * console, so that a text ends up in the console, in the handled list, or in both, and the tests
 * can tell which. The message handler, the URL opener and the file chooser are process-wide, so
 * tests that replace them put them back before their locals go. Slots run in the order of their
 * declaration, which matters because capturing cannot be undone once switched on.
 */
#include <ui/dialogs/DebugDialog.h>
#include <ui/dialogs/EventViewer.h>
#include <ui/dialogs/HiddenSettingsFilter.h>
#include <ui/dialogs/logging.h>

#include <data/store/ImportHistoryManager.h>
#include <localData/EventModel.h>
#include <localData/EventLog.h>
#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Shared by the tests that install recordingHandler; each of those that compares its content
// clears it first.
QStringList handled;

void recordingHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    // Keeps the bare text without type or category, so comparisons are against exactly what was
    // passed to qWarning.
    handled.append(message);
}

QString logPath(const QDate &date)
{
    // Builds the name the console is expected to look for: 7 May 2024 gives log-2024-05-07.txt in
    // the data folder. The zero-padded year-month-day form makes the order of names the order of
    // days.
    return Locations::dataLocation() + u"/log-"_s + date.toString(u"yyyy-MM-dd"_s) + u".txt"_s;
}

// Keeps its events and tells of each.
class KeepingLog final : public EventLog
{
public:
    void recordEvent(const Event &event) override
    {
        // Append before emitting: a slot connected to eventAdded may call count() or fetchEvent()
        // at once and must find the new event there.
        events.append(event);
        Q_EMIT eventAdded(event);
    }
    int count() const override { return int(events.size()); }
    // value() gives a default-constructed Event for an index out of range, where operator[] would
    // assert.
    Event fetchEvent(int index) const override { return events.value(index); }

    QVector<Event> events;
};

// Stands in for the import history: the queries answer that nothing was imported or ignored, the
// setters drop their input, and only clearHistory() leaves a trace.
class CountingHistory final : public ImportHistoryManager
{
public:
    int importsFromFolder(const QString &) override { return 0; }
    void setImportsFromFolder(const QString &, int) override { }
    void setIgnoreFolder(const QString &, bool) override { }
    bool isFolderIgnored(const QString &) override { return false; }
    bool isFileIgnored(const QString &) override { return false; }
    void setIgnoreFile(const QString &, bool) override { }
    void clearHistory() override { ++cleared; }
    int cleared = 0;
};

// Looks a setting up by the key in column 0 and returns the text of column 1. The marker for an
// absent row differs from an empty string, so a row left out is not confused with one that has an
// empty value.
QString shownValue(const QAbstractItemModel *model, const QString &keyName)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == keyName)
            return model->index(row, 1).data().toString();
    }
    return u"(not shown)"_s;
}

// Same search as shownValue(), but returns the index for reading roles and writing. An absent key
// gives an invalid index, which callers check. The index is not persistent, so it may be kept only
// while the model's rows stay where they are.
QModelIndex valueIndex(const QAbstractItemModel *model, const QString &keyName)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == keyName)
            return model->index(row, 1);
    }
    return QModelIndex();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // write() returns -1 on error and may write less than asked, so comparing with the full size
    // catches both. The file is flushed and closed when it goes out of scope.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

// A slot ending in _data fills a table, and the slot of the same name then runs once per row. The
// names given to QFETCH must match those given to addColumn, and so must the types.
class TestDebugDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void messagesGoOnlyToTheReceivingConsole();
    void logTabShowsTheNewestDailyLog_data();
    void logTabShowsTheNewestDailyLog();
    void hiddenSettingsKeepSecretsAndTheSslSwitchOut_data();
    void hiddenSettingsKeepSecretsAndTheSslSwitchOut();
    void settingsTabEditsAndResets();
    void toolsActOnTheirTargets();
    void saveLogWritesTheMessagesOrSaysItFailed_data();
    void saveLogWritesTheMessagesOrSaysItFailed();
    void verboseLoggingSaysSoBeforeChanging();
    void eventViewerShowsTheLogsEvents();
    void shortcutOpensAFurtherConsoleEachTime();
    // Last: capturing stays on for the rest of the run.
    void messagesFromBeforeTheConsoleAreShown();
};

void TestDebugDialog::initTestCase()
{
    // Has to come before any path is asked for: from here on QStandardPaths answers with separate
    // test folders instead of the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestDebugDialog::messagesGoOnlyToTheReceivingConsole()
{
    // The handler installed here is the one the console replaces and must later restore; the one
    // that was there before is put back at the end.
    const QtMessageHandler original = qInstallMessageHandler(&recordingHandler);
    handled.clear();
    {
        auto dialog = std::make_unique<DebugDialog>();
        dialog->installMessageHandler();
        // A second installation must not make the console its own predecessor.
        dialog->installMessageHandler();
        qWarning("first");
        // Polled instead of checked at once, since the text may reach the console only through the
        // event loop, as it must for messages from another thread.
        QTRY_VERIFY(dialog->messages().contains(u"first"_s));
        QCOMPARE(dialog->messages().count(u"first"_s), 1);
        // From a worker thread too, and never to the handler before (standard error).
        std::unique_ptr<QThread> worker(QThread::create([] { qWarning("from a worker"); }));
        worker->start();
        QVERIFY(worker->wait(5000));
        QTRY_VERIFY(dialog->messages().contains(u"from a worker"_s));
        DebugDialog::messageHandler(QtWarningMsg, "handed in directly");
        QTRY_VERIFY(dialog->messages().contains(u"handed in directly"_s));
        // Three messages were sent and none reached the earlier handler, so the console replaces
        // it and does not pass messages on.
        QCOMPARE(handled, QStringList());
    }
    // Gone with the console: the handler before it is back.
    qWarning("second");
    // Comparing the whole list shows two things: the second message arrived, and nothing from the
    // console's lifetime was handed over late.
    QCOMPARE(handled, QStringList { u"second"_s });
    qInstallMessageHandler(original);
}

void TestDebugDialog::logTabShowsTheNewestDailyLog_data()
{
    QTest::addColumn<QStringList>("days"); // days before today of the files written
    QTest::addColumn<QString>("shown");
    // Today's file is written between the older ones, so choosing the first or the last one
    // written would give day 3 or day 1 instead of day 0.
    QTest::newRow("today's among older days")
        << QStringList { u"3"_s, u"0"_s, u"1"_s } << u"entries of day 0"_s;
    QTest::newRow("only an older day") << QStringList { u"2"_s } << u"entries of day 2"_s;
    QTest::newRow("no log yet") << QStringList() << u"could not be read"_s;
}

void TestDebugDialog::logTabShowsTheNewestDailyLog()
{
    QFETCH(QStringList, days);
    QFETCH(QString, shown);
    // The day is taken in UTC, so near midnight it can differ from the local date. With "3" in the
    // list, the file is named for the UTC date three days earlier.
    const QDate today = QDateTime::currentDateTimeUtc().date();
    QStringList written;
    for (const QString &day : std::as_const(days)) {
        const QString path = logPath(today.addDays(-day.toInt()));
        QVERIFY(writeFile(path, "-- entries of day " + day.toUtf8() + "\n"));
        written.append(path);
    }
    // Declared before the dialog and therefore run after the dialog is destroyed. The files must
    // go, or the next row would find logs it did not write, and the row without logs would fail.
    const auto removeLogs = qScopeGuard([&written] {
        for (const QString &path : std::as_const(written))
            QFile::remove(path);
    });

    DebugDialog dialog;
    dialog.show();
    QVERIFY2(dialog.logText().contains(shown), qPrintable(dialog.logText()));
    // One match means the older logs were not joined to the newest: with days 3, 0 and 1 written,
    // the phrase would otherwise occur up to three times.
    if (!days.isEmpty())
        QCOMPARE(dialog.logText().count(u"entries of day"_s), 1);
}

void TestDebugDialog::hiddenSettingsKeepSecretsAndTheSslSwitchOut_data()
{
    // The rows cover three outcomes: shown and editable, left out altogether, and listed with a
    // redacted value that cannot be edited.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shown"); // "(not shown)" when the row is left out
    QTest::addColumn<bool>("editable");
    QTest::newRow("feature switch") << u"Feature_WebBrowser"_s << u"true"_s << true;
    QTest::newRow("certificate checks") << u"General_IgnoreSslErrors"_s << u"(not shown)"_s
                                        << false;
    QTest::newRow("proxy password") << u"QuilleryWeb_ProxyPassword"_s << u"<redacted>"_s << false;
    QTest::newRow("access token") << u"QuilleryWeb_OAuth2AccessToken"_s << u"<redacted>"_s
                                  << false;
    QTest::newRow("password hash") << u"QuilleryWeb_PasswordHash"_s << u"<redacted>"_s << false;
}

void TestDebugDialog::hiddenSettingsKeepSecretsAndTheSslSwitchOut()
{
    QFETCH(QString, key);
    QFETCH(QString, shown);
    QFETCH(bool, editable);
    // Any secret a source might list stays hidden, not only those of today's list.
    QStandardItemModel source;
    auto *value = new QStandardItem(u"true"_s);
    // The source allows editing, so a read-only result can come only from the filter. The model
    // owns the item after appendRow(), and the pointer is kept to look behind the filter later.
    value->setEditable(true);
    source.appendRow({ new QStandardItem(key), value });
    HiddenSettingsFilter filter;
    filter.setSourceModel(&source);
    QCOMPARE(shownValue(&filter, key), shown);
    const QModelIndex index = valueIndex(&filter, key);
    // For a row left out the index is invalid and the left side is false, which is why that row's
    // editable column is false as well.
    QCOMPARE(index.isValid() && (index.flags() & Qt::ItemIsEditable), editable);
    if (index.isValid()) {
        // Flags alone do not stop a caller from writing, so setData() itself must refuse. For a
        // redacted key it returns false and the source still holds "true"; for the feature switch
        // the source becomes "changed".
        QCOMPARE(filter.setData(index, u"changed"_s), editable);
        QCOMPARE(value->text(), editable ? u"changed"_s : u"true"_s);
    }

    // The console's own table: the switch is not offered.
    DebugDialog dialog;
    QCOMPARE(shownValue(dialog.settingsModel(), u"General_IgnoreSslErrors"_s),
        u"(not shown)"_s);
    // The counter-check: an ordinary key is listed, so the absence of the switch is not merely due
    // to an empty model.
    QVERIFY(shownValue(dialog.settingsModel(), u"General_HttpServerPort"_s) != u"(not shown)"_s);
}

void TestDebugDialog::settingsTabEditsAndResets()
{
    Settings *settings = Settings::global();
    // Both settings start out uncustomised; values left by an earlier run would spoil the check
    // that the port is not bold at first.
    settings->remove(Settings::General_HttpServerPort);
    settings->remove(Settings::Feature_WhatsNew);
    DebugDialog dialog;
    dialog.show();
    QAbstractItemModel *model = dialog.settingsModel();
    const QModelIndex port = valueIndex(model, u"General_HttpServerPort"_s);
    QVERIFY(port.isValid());
    QVERIFY(!port.data(Qt::FontRole).value<QFont>().bold());
    // An edit in the table takes effect in the global settings at once, without an apply step, and
    // bold type then marks the row as customised.
    QVERIFY(model->setData(port, 50010));
    QCOMPARE(settings->value(Settings::General_HttpServerPort).toInt(), 50010);
    QVERIFY(port.data(Qt::FontRole).value<QFont>().bold());

    // The row's context menu resets that row only.
    QVERIFY(model->setData(valueIndex(model, u"Feature_WhatsNew"_s), true));
    auto *table = dialog.findChild<QTableView *>(u"settingsTable"_s);
    // The menu is requested by position, so the port's cell is brought into view before its
    // rectangle is used.
    table->scrollTo(port);
    bool offered = false;
    // Armed before the request, because the menu runs its own event loop and the emit below
    // returns only after it closes. The timer fires inside that loop, triggers the single action
    // and closes the menu; otherwise offered would still be false right after the emit.
    QTimer::singleShot(200, this, [&offered] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu && menu->actions().size() == 1);
        offered = menu->actions().constFirst()->isEnabled();
        menu->actions().constFirst()->trigger();
        menu->close();
    });
    Q_EMIT table->customContextMenuRequested(table->visualRect(port).center());
    QVERIFY(offered);
    // The value falls back from 50010 to 50002 and the bold type goes, while the other setting
    // stays customised until the reset of all settings below.
    QCOMPARE(settings->value(Settings::General_HttpServerPort).toInt(), 50002);
    QVERIFY(!port.data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(settings->isCustomized(Settings::Feature_WhatsNew));

    dialog.findChild<QPushButton *>(u"resetAllSettingsButton"_s)->click();
    QVERIFY(!settings->isCustomized(Settings::Feature_WhatsNew));
}

void TestDebugDialog::toolsActOnTheirTargets()
{
    QList<QUrl> opened;
    // The opener is static and refers to the local list, so the guard must remove it before the
    // list is destroyed. Being declared after the list, the guard runs first.
    DebugDialog::setUrlOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    const auto noOpener = qScopeGuard([] { DebugDialog::setUrlOpener({}); });
    DebugDialog dialog;
    // Finds a button by its object name and does not check the result, so a button renamed in the
    // dialog must be renamed here too.
    const auto click
        = [&dialog](const char *name) { dialog.findChild<QPushButton *>(QLatin1StringView(name))->click(); };

    click("openDataDirectoryButton");
    // value() yields an empty URL when nothing was opened, so the comparison fails cleanly instead
    // of reading past the end.
    QCOMPARE(opened.value(0), QUrl::fromLocalFile(Locations::dataLocation()));

    // The statistics stay with the program's own data, not in the shared temporary folder.
    QFile::remove(DebugDialog::profilerStatsPath());
    click("showProfilerButton");
    QVERIFY(DebugDialog::profilerStatsPath().startsWith(Locations::dataLocation()));
    QVERIFY(QFile::exists(DebugDialog::profilerStatsPath()));
    QCOMPARE(opened.value(1), QUrl::fromLocalFile(DebugDialog::profilerStatsPath()));
    QVERIFY(!QFile::exists(QDir::temp().filePath(u"qd-profiler-stats.csv"_s)));

    Settings *settings = Settings::global();
    // Both are filled first; otherwise an empty value after the click would prove nothing.
    settings->setValue(Settings::SpeechBubbles_ScenariosStatus, u"seen"_s);
    settings->setValue(Settings::SpeechBubbles_LastScenarioState, u"3"_s);
    click("resetSpeechBubblesButton");
    QCOMPARE(settings->value(Settings::SpeechBubbles_ScenariosStatus).toString(), QString());
    QCOMPARE(settings->value(Settings::SpeechBubbles_LastScenarioState).toString(), QString());

    click("resetImportHistoryButton"); // without a history: logged, nothing else
    CountingHistory history;
    dialog.setImportHistoryManager(&history);
    click("resetImportHistoryButton");
    // Exactly one: the second click clears once, and setting the manager clears nothing by itself.
    QCOMPARE(history.cleared, 1);
}

void TestDebugDialog::saveLogWritesTheMessagesOrSaysItFailed_data()
{
    QTest::addColumn<QString>("path"); // relative: inside a fresh folder
    QTest::addColumn<bool>("saved");
    QTest::newRow("new file") << u"saved log.txt"_s << true;
    // Nothing can be created there, not even by root.
    QTest::newRow("folder without room for files") << u"/sys/quillery-saved-log.txt"_s << false;
}

void TestDebugDialog::saveLogWritesTheMessagesOrSaysItFailed()
{
    QFETCH(QString, path);
    QFETCH(bool, saved);
    QTemporaryDir folder;
    // filePath() joins a relative name to the temporary folder but returns an absolute path
    // unchanged, so the /sys row keeps its own path.
    const QString target = QDir(folder.path()).filePath(path);
    DebugDialog dialog;
    dialog.installMessageHandler();
    qWarning("a message worth keeping");
    // Waits until the message is in the console, since saving earlier could write a log without
    // it.
    QTRY_VERIFY(dialog.messages().contains(u"a message worth keeping"_s));

    // The file is chosen as in the file dialog; any message box is answered.
    DebugDialog::setSaveFileChooser([&target](QWidget *) { return target; });
    QStringList warnings;
    // A modal message box would block the click below. The timer keeps ticking in the box's own
    // event loop, notes its text and accepts it, so the click returns.
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            warnings << box->text();
            box->accept();
        }
    });
    answerer.start(20);
    dialog.findChild<QPushButton *>(u"saveLogButton"_s)->click();
    answerer.stop();
    // The chooser refers to the local path and must not outlive it.
    DebugDialog::setSaveFileChooser({});

    QCOMPARE(warnings.size(), saved ? 0 : 1);
    if (!saved) {
        // Only the beginning is compared, as the reason after the colon comes from the system and
        // can vary.
        QVERIFY2(warnings.first().startsWith(u"The log could not be saved to %1: "_s.arg(target)),
            qPrintable(warnings.first()));
        QVERIFY(!QFile::exists(target));
        return;
    }
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(file.readAll()).contains(u"a message worth keeping"_s));
}

void TestDebugDialog::verboseLoggingSaysSoBeforeChanging()
{
    DebugLog *log = applicationDebugLog();
    if (!log)
        QSKIP("no application log in this process");
    // Set before the dialog is built, since the check box takes its first state from the log.
    // Starting checked also makes the later unchecking a real change; setting the same state again
    // would emit no signal.
    log->setLogLevel(DebugLog::Verbose);
    DebugDialog dialog;
    auto *verbose = dialog.findChild<QCheckBox *>(u"verboseLoggingCheckBox"_s);
    QVERIFY(verbose->isChecked());
    dialog.installMessageHandler();
    verbose->setChecked(false);
    QCOMPARE(log->logLevel(), DebugLog::Standard);
    QTRY_VERIFY(dialog.messages().contains(u"Setting logging level to: Standard"_s));
    verbose->setChecked(true);
    QCOMPARE(log->logLevel(), DebugLog::Verbose);
    QTRY_VERIFY(dialog.messages().contains(u"Setting logging level to: Verbose"_s));
    log->setLogLevel(DebugLog::Standard);
}

void TestDebugDialog::eventViewerShowsTheLogsEvents()
{
    KeepingLog log;
    // Recorded before the log is handed over, so the row counted below must come from reading the
    // log's existing events, not from eventAdded. The log is declared first and so outlives the
    // dialog that uses it.
    log.recordEvent(Event(Event::StartApplication));
    DebugDialog dialog;
    dialog.setEventLog(&log);
    // The viewer is created on the first click, not together with the console.
    QVERIFY(!dialog.eventViewer());
    auto *show = dialog.findChild<QPushButton *>(u"showEventViewerButton"_s);
    show->click();
    EventViewer *viewer = dialog.eventViewer();
    QVERIFY(viewer && viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), u"Event Viewer"_s);
    QCOMPARE(viewer->model(), dialog.eventModel());
    QCOMPARE(viewer->eventsTable()->model()->rowCount(), 1);
    viewer->close();
    show->click();
    // Closing only hides the viewer: the second click shows the same object again instead of
    // building another one.
    QCOMPARE(dialog.eventViewer(), viewer);
    QVERIFY(viewer->isVisible());
}

void TestDebugDialog::shortcutOpensAFurtherConsoleEachTime()
{
    const QtMessageHandler original = qInstallMessageHandler(&recordingHandler);
    QWidget window;
    QShortcut *shortcut = DebugDialog::createShortcut(&window);
    QCOMPARE(shortcut->parent(), &window);
    QCOMPARE(shortcut->key(), QKeySequence(u"Ctrl+Shift+D"_s));
    QCOMPARE(shortcut->context(), Qt::WindowShortcut);
    window.show();
    // A shortcut with window context fires only while its window is active, so a key sent earlier
    // would be lost.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(window.findChildren<DebugDialog *>().size(), 1);
    DebugDialog *first = window.findChildren<DebugDialog *>().constFirst();
    // The first console may have taken the focus when it opened, so the window is activated again
    // before the second key press.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(window.findChildren<DebugDialog *>().size(), 2);
    // Children are listed in the order they were added, so index 1 is the later console.
    DebugDialog *second = window.findChildren<DebugDialog *>().value(1);
    QVERIFY(second != first && second->isVisible());
    // Only the newest console receives.
    qWarning("to the newest");
    QTRY_VERIFY(second->messages().contains(u"to the newest"_s));
    QVERIFY(!first->messages().contains(u"to the newest"_s));
    // The consoles go before the handler is restored: a console being destroyed puts back the
    // handler it replaced, which would otherwise undo the line below.
    qDeleteAll(window.findChildren<DebugDialog *>());
    qInstallMessageHandler(original);
}

void TestDebugDialog::messagesFromBeforeTheConsoleAreShown()
{
    qInstallMessageHandler(&recordingHandler);
    handled.clear();
    // Called after recordingHandler is installed, so that captured messages still pass on to it:
    // both warnings below are counted there as well as kept.
    DebugDialog::captureMessages();
    qWarning("said at start-up");
    qCWarning(lcDialogs) << "a category's warning";
    QCOMPARE(handled.size(), 2);

    {
        auto dialog = std::make_unique<DebugDialog>();
        dialog->installMessageHandler();
        // Checked without polling: the kept messages must be in the console as soon as
        // installMessageHandler() returns.
        QVERIFY(dialog->messages().contains(u"said at start-up"_s));
        QVERIFY(dialog->messages().contains(u"a category's warning"_s));
        qCWarning(lcDialogs) << "said while open";
        QTRY_VERIFY(dialog->messages().contains(u"said while open"_s));
        // Still two: while a console is open its messages do not go to the handler beneath.
        QCOMPARE(handled.size(), 2);
    }
    // The console going keeps the capture: the next console shows what came in between.
    qWarning("said after");
    QCOMPARE(handled.size(), 3);
    DebugDialog next;
    next.installMessageHandler();
    QVERIFY(next.messages().contains(u"said after"_s));
    // A message already received by the first console is not kept for the next one; only what
    // arrived with no console open is.
    QVERIFY(!next.messages().contains(u"said while open"_s));
}

// Supplies a main() with a QApplication, which widgets need. The moc include after it is required
// because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestDebugDialog)
#include "tst_DebugDialog.moc"
