/*
 * Shows a support console with tabs for tools, logging, settings and the log file, and routes Qt's
 * messages into it. One static handler receives messages from any thread: it posts them to the
 * installed console or, while there is none, passes them to the previous handler and, if capturing
 * is on, keeps them for the next console. The mutex guards the kept messages and the change of
 * console. captureMessages can run before any console exists; installMessageHandler then makes a
 * console the receiver and hands it the backlog. The shortcut at the end creates, installs and
 * shows a console.
 */
#include "DebugDialog.h"

#include "EventViewer.h"
#include "HiddenSettingsFilter.h"

#include <data/store/ImportHistoryManager.h>
#include <localData/EventModel.h>
#include <network/ConnectionTester.h>
#include <shared/CsvWriter.h>
#include <shared/DebugLog.h>
#include <shared/DesktopServices.h>
#include <shared/FileDebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Profiler.h>
#include <shared/Settings.h>
#include <shared/SettingsModel.h>
#include <shared/widgets/Throbber.h>
#include <shared/widgets/ThrobberWidget.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The end of a long log is what support asks for.
constexpr qint64 shownLogBytes = 512 * 1024;
// Messages kept while no console shows them; the oldest go first.
constexpr int keptMessages = 1000;

// Guards the kept messages and the change of receiver: messages come from any thread.
QMutex messageMutex;
// Filled by messageHandler while capturing is on and no console is installed;
// installMessageHandler empties it into the console that takes over.
QStringList keptBeforeConsole;

// Kept inside a function so that it is built on first use, whatever the order in which other
// statics are set up. While it is empty, openUrl uses the desktop services.
DebugDialog::UrlOpener &urlOpener()
{
    static DebugDialog::UrlOpener instance;
    return instance;
}

DebugDialog::SaveFileChooser &saveFileChooser()
{
    static DebugDialog::SaveFileChooser instance;
    return instance;
}

// One button in a row of its own.
void addButtonRow(QVBoxLayout *layout, QPushButton *button)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(button);
    row->addStretch();
    layout->addLayout(row);
}

} // namespace

// The console that receives messages, null for none. It changes only under messageMutex, so the
// handler can rely on it for as long as it holds the lock.
std::atomic<DebugDialog *> DebugDialog::m_installedDebugDialog { nullptr };
// Where messages go while no console is installed, and what the destructor puts back. It must
// never be our own handler, or messageHandler would call itself without end.
QtMessageHandler DebugDialog::m_previousHandler = nullptr;
// While this is true, our handler stays installed even when no console exists.
bool DebugDialog::m_capturing = false;

DebugDialog::DebugDialog(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_eventModel(new EventModel(this))
{
    setObjectName(u"debugDialog"_s);
    setWindowTitle(tr("Quillery Desktop Debug Console"));
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(u"debugTabs"_s);
    // Must exist before createLoggingTab runs, which moves it into its own tab.
    m_messageView = new QPlainTextEdit(this);
    m_messageView->setObjectName(u"messageView"_s);
    m_messageView->setReadOnly(true);
    tabs->addTab(createToolsTab(), tr("Debug Tools"));
    tabs->addTab(createLoggingTab(), tr("Logging"));
    tabs->addTab(createSettingsTab(), tr("Settings"));
    // The end of the program's own log, for a look without leaving the console.
    m_logView = new QPlainTextEdit(tabs);
    m_logView->setObjectName(u"logView"_s);
    m_logView->setReadOnly(true);
    tabs->addTab(m_logView, tr("Log File"));
    layout->addWidget(tabs);
    resize(512, 384);
}

DebugDialog::~DebugDialog()
{
    // Viewer and model are both children of this console and are deleted after this body; letting
    // go of the model here makes the order in which they go unimportant.
    if (m_eventViewer)
        m_eventViewer->setModel(nullptr);
    // Waits for a handler call that is just posting to this console. Once the pointer is null and
    // the lock is released, no new message is posted here.
    QMutexLocker locker(&messageMutex);
    // A console that another one has replaced leaves the handler and the newer receiver alone.
    if (m_installedDebugDialog.load() != this)
        return;
    m_installedDebugDialog.store(nullptr);
    // With capturing on, the handler stays, and messages are kept again for the next console.
    if (m_capturing)
        return;
    qInstallMessageHandler(m_previousHandler);
    m_previousHandler = nullptr;
}

QWidget *DebugDialog::createToolsTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(u"debugToolsTab"_s);
    auto *layout = new QVBoxLayout(tab);
    // Makes a button on this tab; the object name lets it be found from outside.
    const auto button = [tab](const QString &text, const char *objectName) {
        auto *result = new QPushButton(text, tab);
        result->setObjectName(QString::fromLatin1(objectName));
        return result;
    };

    QPushButton *dataDirectory = button(tr("Open Data Directory"), "openDataDirectoryButton");
    connect(dataDirectory, &QPushButton::clicked, this, &DebugDialog::openDataDirectory);
    addButtonRow(layout, dataDirectory);

    QPushButton *test = button(tr("Test Internet Connection"), "testConnectionButton");
    connect(test, &QPushButton::clicked, this, &DebugDialog::testConnection);
    m_throbber = new ThrobberWidget(tab);
    m_throbber->setObjectName(u"connectionThrobber"_s);
    m_throbber->setFixedSizedContent(true);
    auto *testRow = new QHBoxLayout;
    testRow->setContentsMargins(0, 0, 0, 0);
    testRow->setSpacing(0);
    testRow->addWidget(test);
    testRow->addWidget(m_throbber);
    testRow->addStretch();
    layout->addLayout(testRow);

    QPushButton *bubbles = button(tr("Reset Speech Bubbles"), "resetSpeechBubblesButton");
    connect(bubbles, &QPushButton::clicked, this, &DebugDialog::resetSpeechBubbles);
    addButtonRow(layout, bubbles);
    QPushButton *history = button(tr("Reset Import History"), "resetImportHistoryButton");
    connect(history, &QPushButton::clicked, this, &DebugDialog::resetImportHistory);
    addButtonRow(layout, history);
    QPushButton *events = button(tr("Show Event Viewer"), "showEventViewerButton");
    connect(events, &QPushButton::clicked, this, &DebugDialog::showEventViewer);
    addButtonRow(layout, events);
    QPushButton *profiler = button(tr("Show Profiler Stats"), "showProfilerButton");
    connect(profiler, &QPushButton::clicked, this, &DebugDialog::showProfiler);
    addButtonRow(layout, profiler);
    layout->addStretch();
    return tab;
}

QWidget *DebugDialog::createLoggingTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(u"loggingTab"_s);
    auto *layout = new QVBoxLayout(tab);
    m_verboseCheckBox = new QCheckBox(tr("Enable Verbose Logging"), tab);
    m_verboseCheckBox->setObjectName(u"verboseLoggingCheckBox"_s);
    const DebugLog *log = applicationDebugLog();
    // Set before the signal is connected, so showing the present level does not count as the user
    // changing it. Without an application log the box starts unchecked.
    m_verboseCheckBox->setChecked(log && log->logLevel() == DebugLog::Verbose);
    connect(m_verboseCheckBox, &QCheckBox::toggled, this, &DebugDialog::toggleVerboseLog);
    layout->addWidget(m_verboseCheckBox);
    auto *note = new QLabel(tr("<b>Standard Error Log</b><br />Note: For syncing information, "
                               "Check 'Enable Verbose Logging, sync and then click 'View Log "
                               "File'."),
        tab);
    note->setWordWrap(true);
    layout->addWidget(note);
    m_messageView->setParent(tab);
    layout->addWidget(m_messageView);
    auto *buttons = new QHBoxLayout;
    auto *view = new QPushButton(tr("View Log File"), tab);
    view->setObjectName(u"viewLogFileButton"_s);
    connect(view, &QPushButton::clicked, this, &DebugDialog::openLogFile);
    auto *save = new QPushButton(tr("Save Log"), tab);
    save->setObjectName(u"saveLogButton"_s);
    connect(save, &QPushButton::clicked, this, &DebugDialog::saveLog);
    buttons->addWidget(view);
    buttons->addWidget(save);
    buttons->addStretch();
    layout->addLayout(buttons);
    return tab;
}

QWidget *DebugDialog::createSettingsTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(u"settingsTab"_s);
    auto *layout = new QVBoxLayout(tab);
    auto *note = new QLabel(tr("<b>Hidden Settings</b><br />Note: These control experimental "
                               "features. You may need to restart for changes to these settings "
                               "to take effect."),
        tab);
    note->setWordWrap(true);
    layout->addWidget(note);

    m_settingsModel = new SettingsModel(Settings::global(), this);
    // The table shows the filter, and the filter reads the settings model. Indexes from the table
    // therefore belong to the filter and must be mapped back before they are used on the settings
    // model.
    auto *shown = new HiddenSettingsFilter(this);
    shown->setSourceModel(m_settingsModel);
    m_shownSettings = shown;
    m_settingsTable = new QTableView(tab);
    m_settingsTable->setObjectName(u"settingsTable"_s);
    m_settingsTable->setModel(shown);
    // Adds to the default triggers: a click on a cell that is already selected starts editing too.
    m_settingsTable->setEditTriggers(
        m_settingsTable->editTriggers() | QAbstractItemView::SelectedClicked);
    m_settingsTable->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_settingsTable->verticalHeader()->hide();
    // The first column takes the width of its content and the last one the rest.
    m_settingsTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_settingsTable->horizontalHeader()->setStretchLastSection(true);
    // With this policy the table emits a signal for a context menu request instead of handling it
    // itself.
    m_settingsTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_settingsTable, &QWidget::customContextMenuRequested, this,
        &DebugDialog::showSettingsListContextMenu);
    layout->addWidget(m_settingsTable);

    auto *reset = new QPushButton(tr("Reset All Hidden Settings"), tab);
    reset->setObjectName(u"resetAllSettingsButton"_s);
    connect(reset, &QPushButton::clicked, this, &DebugDialog::resetSettings);
    addButtonRow(layout, reset);
    return tab;
}

void DebugDialog::captureMessages()
{
    QMutexLocker locker(&messageMutex);
    // A second call changes nothing, so the stored previous handler is not overwritten.
    if (m_capturing)
        return;
    const QtMessageHandler previous
        = qInstallMessageHandler(qOverload<QtMsgType, const QMessageLogContext &, const QString &>(
            &DebugDialog::messageHandler));
    // With a console installed, our handler is already in place and comes back as the previous
    // one. Storing it would make messageHandler pass messages to itself, so the original stays.
    if (!m_installedDebugDialog.load())
        m_previousHandler = previous;
    m_capturing = true;
}

void DebugDialog::installMessageHandler()
{
    // The backlog is taken under the lock but shown after it is released: a message logged while
    // the view is updated would enter messageHandler on this thread and wait for a lock the thread
    // already holds.
    QStringList kept;
    {
        QMutexLocker locker(&messageMutex);
        if (m_installedDebugDialog.load() == this)
            return;
        // A second console takes over, but the chain keeps the original handler.
        if (!m_installedDebugDialog.load() && !m_capturing)
            m_previousHandler = qInstallMessageHandler(
                qOverload<QtMsgType, const QMessageLogContext &, const QString &>(
                    &DebugDialog::messageHandler));
        // From here on new messages go to this console; one installed earlier stays open but gets
        // no more of them.
        m_installedDebugDialog.store(this);
        // The swap leaves the shared list empty, so the backlog is shown once and not again in a
        // later console.
        kept.swap(keptBeforeConsole);
    }
    // Messages that arrive meanwhile are queued for the event loop, so they are shown after these
    // older ones.
    for (const QString &message : std::as_const(kept))
        addMessage(message);
}

void DebugDialog::messageHandler(
    QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QMutexLocker locker(&messageMutex);
    DebugDialog *dialog = m_installedDebugDialog.load();
    // Only without a console do messages reach the previous handler; an installed console takes
    // them instead.
    if (!dialog) {
        if (m_capturing) {
            keptBeforeConsole.append(message);
            // At 1000 kept messages the next one makes 1001, and the oldest is removed.
            if (keptBeforeConsole.size() > keptMessages)
                keptBeforeConsole.removeFirst();
        }
        // The previous handler may be slow, for instance when it writes to a file; unlocking first
        // keeps other threads' messages from waiting for it.
        locker.unlock();
        if (m_previousHandler)
            m_previousHandler(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        return;
    }
    // Messages may come from any thread; the view is the GUI thread's. Posted while the lock
    // keeps the console from going: a console that goes takes its posted calls with it.
    QMetaObject::invokeMethod(dialog, "addMessage", Qt::QueuedConnection, Q_ARG(QString, message));
}

void DebugDialog::messageHandler(QtMsgType type, const char *message)
{
    // The text is read as Latin-1, and the empty context means file, line and category are not
    // known to the handler.
    messageHandler(type, QMessageLogContext(), QString::fromLatin1(message));
}

QShortcut *DebugDialog::createShortcut(QWidget *parent)
{
    return new DebugDialogShortcut(parent); // owned by parent
}

void DebugDialog::setEventLog(EventLog *log)
{
    m_eventModel->setEventLog(log);
}

QAbstractItemModel *DebugDialog::settingsModel() const
{
    // The filtered model, not the one it reads from: row numbers here are those of the table.
    return m_shownSettings;
}

void DebugDialog::addMessage(const QString &message)
{
    // messageHandler calls this method by its name as a string, so a rename or another parameter
    // type would fail at run time and not when compiling.
    m_messageView->appendPlainText(message);
}

QString DebugDialog::messages() const
{
    return m_messageView->toPlainText();
}

QString DebugDialog::logText() const
{
    return m_logView->toPlainText();
}

QString DebugDialog::profilerStatsPath()
{
    return QDir(Locations::dataLocation()).filePath(u"qd-profiler-stats.csv"_s);
}

void DebugDialog::setUrlOpener(UrlOpener opener)
{
    // Holds for the whole process, not for one console; an empty opener brings back the default
    // way of opening.
    urlOpener() = std::move(opener);
}

void DebugDialog::setSaveFileChooser(SaveFileChooser chooser)
{
    saveFileChooser() = std::move(chooser);
}

bool DebugDialog::openUrl(const QUrl &url)
{
    if (urlOpener())
        return urlOpener()(url);
    // The console opens only what the program itself keeps.
    return DesktopServices::openConfirmedUrl(url);
}

void DebugDialog::reloadLog()
{
    // One file per day: today's is the newest.
    const QString newest = FileDebugLog::mostRecentLogPath(Locations::logFilePath());
    // Without any log yet, the file object still gets the configured path, so that the message
    // below can name it.
    QFile file(newest.isEmpty() ? Locations::logFilePath() : newest);
    if (newest.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        m_logView->setPlainText(tr("The log file %1 could not be read.").arg(file.fileName()));
        return;
    }
    // Only the last 512 KiB are read: a log of 614400 bytes is read from position 90112. The first
    // line shown may therefore begin in the middle.
    if (file.size() > shownLogBytes)
        file.seek(file.size() - shownLogBytes);
    m_logView->setPlainText(QString::fromUtf8(file.readAll()));
}

void DebugDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The log is read anew when the console is shown; until the next time, the tab keeps the text
    // of that reading.
    reloadLog();
}

void DebugDialog::saveLog()
{
    // A chooser that has been set replaces the file dialog and gets this console as its argument.
    // An empty path means nothing was chosen, and nothing is written.
    const QString path = saveFileChooser()
        ? saveFileChooser()(this)
        : QFileDialog::getSaveFileName(
            this, tr("Select Log File Path"), QString(), u"Log Files (*.txt)"_s);
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed save
    // leaves an existing file as it was. What is saved is the text of the message view, not the
    // log file shown in the other tab.
    QSaveFile file(path);
    bool saved = file.open(QIODevice::WriteOnly | QIODevice::Text);
    if (saved) {
        QTextStream stream(&file);
        stream << m_messageView->toPlainText();
        // The stream buffers its text: without the flush, its status would not yet show a failed
        // write, and commit could come before the last text. commit runs only if the stream is in
        // order.
        stream.flush();
        saved = stream.status() == QTextStream::Ok && file.commit();
    }
    if (!saved) {
        LOG_STANDARD << "could not save the log to" << path << file.errorString();
        QMessageBox::warning(this, tr("Save Log"),
            tr("The log could not be saved to %1: %2")
                .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
}

void DebugDialog::toggleVerboseLog(bool enableVerboseLog)
{
    // Sent as a Qt message, so it passes through the installed handler and appears in the
    // receiving console.
    qWarning() << (enableVerboseLog ? "Setting logging level to: Verbose"
                                    : "Setting logging level to: Standard");
    // For this run only: the stored setting stays as it is.
    if (DebugLog *log = applicationDebugLog())
        log->setLogLevel(enableVerboseLog ? DebugLog::Verbose : DebugLog::Standard);
}

void DebugDialog::openDataDirectory()
{
    openUrl(QUrl::fromLocalFile(Locations::dataLocation()));
}

void DebugDialog::openLogFile()
{
    const QString newest = FileDebugLog::mostRecentLogPath(Locations::logFilePath());
    // Unlike openDataDirectory, this may have nothing to open; that is logged and no dialog
    // appears.
    if (newest.isEmpty()) {
        LOG_STANDARD << "no log file to open yet";
        return;
    }
    openUrl(QUrl::fromLocalFile(newest));
}

void DebugDialog::resetSettings()
{
    m_settingsModel->resetAll();
}

void DebugDialog::testConnection()
{
    // Earlier testers stay: each keeps the log of its own run.
    m_connectionTester = new ConnectionTester(this);
    connect(m_connectionTester, &ConnectionTester::testFinished, this,
        &DebugDialog::connectionTestFinished);
    m_throbber->throbber()->start();
    m_connectionTester->startTest();
}

void DebugDialog::connectionTestFinished()
{
    // The sender is asked because several tests may have been started, while m_connectionTester
    // names only the latest; this way the log opened is that of the test that finished.
    if (auto *tester = qobject_cast<ConnectionTester *>(sender()))
        openUrl(QUrl::fromLocalFile(tester->testLogPath()));
    m_throbber->throbber()->stop();
}

void DebugDialog::resetSpeechBubbles()
{
    Settings *settings = Settings::global();
    settings->setValue(Settings::SpeechBubbles_ScenariosStatus, QString(), Settings::Persistent);
    settings->setValue(Settings::SpeechBubbles_LastScenarioState, QString(), Settings::Persistent);
}

void DebugDialog::resetImportHistory()
{
    // Without a manager the button does no more than write a log line.
    if (!m_importHistory) {
        LOG_STANDARD << "No import history manager available to reset";
        return;
    }
    m_importHistory->clearHistory();
}

void DebugDialog::showEventViewer()
{
    // The viewer is made on first use and kept, so later clicks show the same window again; raise
    // brings it to the front if it is already open but covered.
    if (!m_eventViewer) {
        m_eventViewer = new EventViewer(this);
        m_eventViewer->setModel(m_eventModel);
    }
    m_eventViewer->show();
    m_eventViewer->raise();
}

void DebugDialog::showProfiler()
{
    CsvWriter writer;
    Profiler::global()->writeCsv(&writer);
    // Kept with the program's other data, where no other user can place or read it.
    const QString path = profilerStatsPath();
    QSaveFile file(path);
    // The steps run in this order and stop at the first failure, so commit replaces the previous
    // statistics only after a complete write. write returns -1 on an error.
    if (!file.open(QIODevice::WriteOnly) || file.write(writer.output().toUtf8()) < 0
        || !file.commit()) {
        LOG_STANDARD << "could not write the profiler statistics to" << path;
        return;
    }
    openUrl(QUrl::fromLocalFile(path));
}

void DebugDialog::showSettingsListContextMenu(const QPoint &pos)
{
    const QModelIndex index = m_settingsTable->indexAt(pos);
    QMenu menu(this);
    menu.setObjectName(u"settingsContextMenu"_s);
    QAction *reset = menu.addAction(tr("Reset"));
    // A click below the last row gives an invalid index: the menu still opens, with Reset greyed
    // out.
    reset->setEnabled(index.isValid());
    // The menu runs its own event loop, during which rows may move or go. A persistent index
    // follows its row and turns invalid if the row is removed, which the check in the lambda
    // catches.
    const QPersistentModelIndex row = index;
    connect(reset, &QAction::triggered, this, [this, row] {
        if (row.isValid()) {
            auto *shown = static_cast<HiddenSettingsFilter *>(m_shownSettings);
            // If the filter hides source rows 0 and 1, row 0 of the table is row 2 of the settings
            // model; without the mapping another setting would be reset.
            m_settingsModel->resetSetting(shown->mapToSource(row));
        }
    });
    // A scroll area reports the position relative to its viewport, so the viewport has to
    // translate it. exec returns when the menu closes, which is why the menu can live on the
    // stack.
    menu.exec(m_settingsTable->viewport()->mapToGlobal(pos));
}

DebugDialogShortcut::DebugDialogShortcut(QWidget *parent)
    : QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), parent)
    , m_widget(parent)
{
    setObjectName(u"debugDialogShortcut"_s);
    // The keys work while the window that contains the parent widget is active.
    setContext(Qt::WindowShortcut);
    connect(this, &QShortcut::activated, this, &DebugDialogShortcut::showWindow);
}

void DebugDialogShortcut::showWindow()
{
    // A console of its own on each press, deleted with the widget.
    auto *console = new DebugDialog(m_widget, Qt::Dialog);
    // Installed before it is shown, so the console opens with the kept messages already in its
    // view.
    console->installMessageHandler();
    console->show();
}
