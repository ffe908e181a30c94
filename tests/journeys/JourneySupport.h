#pragma once

#include <data/models/DocumentsModel.h>
#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/DataStore.h>

#include <quillery/Uuid.h>

#include <shared/BuildSlowness.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/SettingStore.h>
#include <shared/Settings.h>
#include <shared/widgets/SearchField.h>

#include <ui/library/DocumentsView.h>
#include <ui/library/FiltersView.h>
#include <ui/main/StartupManager.h>
#include <ui/mainwindow/ImportExportDialogProvider.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>
#include <ui/speechBubbles/SpeechBubbleWidget.h>
#include <ui/speechBubbles/SpeechBubblesManager.h>
#include <ui/startup/CommandLineOptions.h>

#include <shared/widgets/JobTracker.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <memory>
#include <utility>

// What the journeys share: the program started as its main() starts it, over a library in a data
// directory of the test's own, and the few gestures a user makes with mouse and keyboard.
namespace Journey {

using namespace Qt::StringLiterals;

// The file dialogs of the window's import and export commands, answered as the journey says and
// remembered.
class FileDialogs final : public ImportExportDialogProvider::Dialogs
{
public:
    QStringList files;
    QString folder;
    QString saveTarget;
    // Part of the export format's filter text, e.g. "*.bib".
    QString saveFormat;
    QStringList asked;

    QStringList openFiles(
        QWidget *, const QString &, const QString &, const QString &, const QString &) override
    {
        asked << u"open"_s;
        return std::exchange(files, {});
    }
    Choice saveFile(QWidget *, const QString &, const QString &, const QString &filters) override
    {
        asked << u"save"_s;
        Choice choice;
        choice.path = std::exchange(saveTarget, {});
        const QStringList offered = filters.split(u";;"_s);
        for (const QString &filter : offered) {
            if (filter.contains(saveFormat))
                choice.nameFilter = filter;
        }
        return choice;
    }
    bool confirmOverwrite(QWidget *, const QString &) override
    {
        asked << u"overwrite"_s;
        return true;
    }
    // The program's own folder dialog, for journeys that pick the folder in it.
    bool realFolderDialog = false;

    FolderChoice chooseFolder(QWidget *parent, bool watch) override
    {
        if (realFolderDialog)
            return ImportExportDialogProvider::Dialogs::chooseFolder(parent, watch);
        asked << (watch ? u"watch"_s : u"folder"_s);
        FolderChoice choice;
        choice.folder = std::exchange(folder, {});
        choice.accepted = !choice.folder.isEmpty();
        return choice;
    }
};

// How long a journey waits for the program to do what a user waits for (a window activated, a
// page shown): 30 s, and as many times longer as the build is slower. An AddressSanitizer build on
// a busy machine took 5 to 19 s to activate the window after the first-run wizard, and over 30 s
// for a web page's first load.
inline constexpr int programTimeout = 30000 * Build::slowness;

// What every journey's test class is: the web engine is made ready as main() makes it ready,
// before the application object exists (QTest and the sandboxed main call initMain() first).
class Test : public QObject
{
public:
    static void initMain() { StartupManager::prepareWebEngine(); }
};

// Once per test executable: the record types the library's threads pass around, a local server
// port nobody else uses, and stored credentials, so that start-up goes straight to the window.
inline bool prepareProgram()
{
    QStandardPaths::setTestModeEnabled(false);
    StartupManager::prepareWindowGraphics();
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    Folder::registerMetaTypes();
    DataStore::registerMetaTypes();
    Quillery::Uuid::registerMetaType();
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return false;
    Settings::global()->setValue(
        Settings::General_HttpServerPort, probe.serverPort(), Settings::SessionOnly);
    Settings::global()->setValue(
        Settings::QuilleryWeb_PasswordHash, u"0123abcd"_s, Settings::SessionOnly);
    Settings::global()->setValue(Settings::General_FirstRun, false);
    Settings::global()->setValue(Settings::General_ShowQuickstart, false);
    return true;
}

// Every journey starts with a library nobody has opened: the data directory is moved to an
// empty folder of the journey's own.
inline void useDataDirectory(const QString &path)
{
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    Settings::global()->store()->setValue(u"dataDirectory"_s, path);
    Settings::global()->remove(Settings::View_SelectedFolder);
}

// A BibTeX list of a field's surveys, one author each ("Author0, Ruth" to "AuthorN, Ruth"), as
// a bibliography of a whole field is: listed by author, "Author10" comes before "Author2".
inline bool writeSurveyList(const QString &path, int entries)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (int i = 0; i < entries; ++i)
        file.write("@article{k" + QByteArray::number(i) + ", title = {Survey number "
            + QByteArray::number(i) + " of the field}, author = {Author" + QByteArray::number(i)
            + ", Ruth}, journal = {Field Reviews}, year = {" + QByteArray::number(1950 + i % 70)
            + "}}\n");
    return true;
}

// Brings a window (the main window, a dialog) to the front and waits until it has the keyboard,
// as a user who clicks on it would. With no window manager on the virtual display, the display
// drops a request stamped before the focus last moved (a closing wizard gives it back to the
// screen): the request is repeated until one holds. A loaded machine, or a slow build, can take
// far longer than the toolkit's five seconds.
inline bool activateWindow(QWidget *window)
{
    QPointer<QWidget> guard(window);
    QDeadlineTimer deadline(programTimeout);
    while (guard && !deadline.hasExpired()) {
        guard->raise();
        guard->activateWindow();
        if (QTest::qWaitForWindowActive(guard.data(), 1000))
            return true;
    }
    qWarning() << "the window did not become active within" << programTimeout / 1000 << "s";
    return false;
}

// The program between start and quit, with its questions and notices answered and noted.
class Program
{
public:
    ~Program() { quit(); }

    // Starts as main() does and waits until the library is read.
    bool start(const CommandLineOptions &options = CommandLineOptions())
    {
        launch(options);
        return takeWindow();
    }

    // Starts as main() does and waits until the window has the keyboard without asking for it,
    // as a user who just types on it expects.
    bool startWithoutActivating()
    {
        launch();
        m_activate = false;
        const bool taken = takeWindow();
        m_activate = true;
        return taken;
    }

    // Starts as main() does and returns at once: a new user meets the first-run wizard, whose
    // state manager() shows while it is open, before any window.
    void launch(const CommandLineOptions &options = CommandLineOptions())
    {
        m_manager = std::make_unique<StartupManager>();
        m_manager->start(options);
    }

    StartupManager *manager() const { return m_manager.get(); }

    // The main window that start-up has shown, with the journey's answers to its dialogs in
    // place; waits until its library is read.
    bool takeWindow()
    {
        m_window = m_manager ? m_manager->mainWindow() : nullptr;
        if (!m_window)
            return false;
        auto dialogs = std::make_unique<FileDialogs>();
        m_dialogs = dialogs.get();
        m_window->importExportDialogProvider()->setDialogs(std::move(dialogs));
        m_window->setQuestionHandler([this](const MainWindow::Question &question) {
            questions << question.text;
            return true;
        });
        m_window->setWarningHandler([this](QWidget *, const QString &, const QString &text) {
            warnings << text;
        });
        MainWindow::DialogHooks hooks;
        hooks.notify = [this](QMessageBox::Icon, const QString &, const QString &text) {
            warnings << text;
        };
        hooks.openUrl = [](const QUrl &, int) {};
        m_window->setDialogHooks(std::move(hooks));
        watchModalDialogs();
        // The whole screen: the window's own default is centred and smaller, and a larger
        // window left there would reach past the screen's edges, out of the screenshots.
        m_window->setGeometry(0, 0, 1280, 800);
        if (!m_window->isLibraryLoaded()) {
            QSignalSpy loaded(m_window.data(), &MainWindow::libraryLoaded);
            if (!loaded.wait(2 * programTimeout)) {
                qWarning() << "the window's library was not read within"
                           << 2 * programTimeout / 1000 << "s";
                return false;
            }
        }
        if (!m_activate) {
            QDeadlineTimer deadline(programTimeout);
            while (m_window && QGuiApplication::focusWindow() != m_window->windowHandle()) {
                if (deadline.hasExpired()) {
                    qWarning() << "the window did not take the keyboard by itself";
                    return false;
                }
                QTest::qWait(50);
            }
            return true;
        }
        return activateWindow();
    }

    // Brings the window to the front and waits until it has the keyboard, as a user who clicks
    // on it would.
    bool activateWindow() { return m_window && Journey::activateWindow(m_window.data()); }

    // Closes the window as the user does; what it held is saved on the way.
    void quit()
    {
        if (m_window) {
            m_window->close();
            for (int i = 0; i < 200 && m_window; ++i)
                QTest::qWait(50);
        }
        m_manager.reset();
    }

    bool restart()
    {
        quit();
        return start();
    }

    MainWindow *window() const { return m_window; }
    Ui_MainWindow *form() const { return m_window->form(); }
    DocumentsView *table() const { return m_window->form()->documentsView; }
    FileDialogs *dialogs() const { return m_dialogs; }

    QStringList questions;
    QStringList warnings;

private:
    // A modal dialog that no answer of the journey's reaches holds its nested loop for good, and
    // the test would stand still until the test runner's limit with nothing said: one left open
    // a minute and a half is told of, with what it shows, and closed, so that the journey fails
    // on what it waited for.
    void watchModalDialogs()
    {
        m_modalWatch = std::make_unique<QTimer>();
        m_modalWatch->setInterval(500);
        QObject::connect(m_modalWatch.get(), &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal != m_modal) {
                m_modal = modal;
                m_modalShown.start();
                return;
            }
            if (!modal || m_modalShown.elapsed() < 90000)
                return;
            const auto *box = qobject_cast<QMessageBox *>(modal);
            qWarning() << "a modal" << modal->metaObject()->className() << modal->objectName()
                       << modal->windowTitle() << (box ? box->text() : QString())
                       << "was left open 90 s: closed";
            modal->close();
            m_modal = nullptr;
        });
        m_modalWatch->start();
    }

    std::unique_ptr<StartupManager> m_manager;
    bool m_activate = true;
    QPointer<MainWindow> m_window;
    FileDialogs *m_dialogs = nullptr;
    std::unique_ptr<QTimer> m_modalWatch;
    QPointer<QWidget> m_modal;
    QElapsedTimer m_modalShown;
};

// Opens a menu of the menu bar with a click on its title.
inline bool openMenu(MainWindow *window, QMenu *menu)
{
    QMenuBar *bar = window->menuBar();
    const QRect title = bar->actionGeometry(menu->menuAction());
    if (title.isEmpty())
        return false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, title.center());
    return QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000);
}

// Opens a menu of the menu bar with a click on its title and clicks the entry.
inline bool chooseMenuEntry(MainWindow *window, QMenu *menu, QAction *entry)
{
    if (!openMenu(window, menu))
        return false;
    // An entry becomes enabled as the menu is about to show.
    const QRect place = menu->actionGeometry(entry);
    if (place.isEmpty() || !entry->isEnabled() || !entry->isVisible()) {
        menu->close();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, place.center());
    return QTest::qWaitFor([menu] { return !menu->isVisible(); }, 2000);
}

// Opens a menu of the menu bar, rests the pointer on the entry that opens the submenu, and clicks
// the submenu's entry.
inline bool chooseSubmenuEntry(MainWindow *window, QMenu *menu, QMenu *submenu, QAction *entry)
{
    if (!entry || !openMenu(window, menu))
        return false;
    const QRect opener = menu->actionGeometry(submenu->menuAction());
    if (opener.isEmpty()) {
        menu->close();
        return false;
    }
    // The pointer crosses the entry on its way to the middle, as a hand does. A single jump into
    // the menu may reach the toolkit as the crossing alone, with no move, or as a move to where
    // it believes the pointer stands already (the same entry in a journey before): either
    // highlights nothing.
    QTest::mouseMove(menu, opener.center() - QPoint(opener.width() / 4, 0));
    QTest::mouseMove(menu, opener.center());
    if (!QTest::qWaitFor([submenu] { return submenu->isVisible(); }, 2000)) {
        // Where the pointer's rest does not open it, the keys do: the arrows bring the highlight
        // to the entry, Right opens it. With no entry highlighted, Right went on to the next
        // menu of the bar.
        for (qsizetype i = 0;
             menu->activeAction() != submenu->menuAction() && i < menu->actions().size(); ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Right);
        if (!QTest::qWaitFor([submenu] { return submenu->isVisible(); }, 2000)) {
            menu->close();
            return false;
        }
    }
    const QRect place = submenu->actionGeometry(entry);
    if (place.isEmpty() || !entry->isEnabled() || !entry->isVisible()) {
        menu->close();
        return false;
    }
    QTest::mouseMove(submenu, place.center());
    QTest::mouseClick(submenu, Qt::LeftButton, {}, place.center());
    return QTest::qWaitFor([menu] { return !menu->isVisible(); }, 2000);
}

inline bool chooseMenuEntry(MainWindow *window, QMenu *menu, const QString &entryName)
{
    for (QAction *entry : menu->actions()) {
        if (entry->objectName() == entryName)
            return chooseMenuEntry(window, menu, entry);
    }
    return false;
}

// Answers the next modal dialog that opens with the button of the given role, once it shows.
inline void answerNextMessageBox(QMessageBox::StandardButton button)
{
    auto *timer = new QTimer(qApp); // deletes itself once it answered
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (QAbstractButton *answer = box->button(button))
            answer->click();
        else
            box->reject();
        timer->deleteLater();
    });
    timer->start();
}

// The sidebar entry's text as the user reads it.
inline QString entryLabel(const QModelIndex &index)
{
    return index.data().toString().remove(QRegularExpression(u"<[^>]*>"_s)).trimmed();
}

inline QModelIndex findEntry(
    const QAbstractItemModel *model, const QString &label, const QModelIndex &parent = {})
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (entryLabel(index) == label)
            return index;
        const QModelIndex inner = findEntry(model, label, index);
        if (inner.isValid())
            return inner;
    }
    return {};
}

inline bool clickSidebarEntry(MainWindow *window, const QString &label)
{
    FiltersView *sidebar = window->form()->foldersView;
    const QModelIndex entry = findEntry(sidebar->model(), label);
    if (!entry.isValid())
        return false;
    sidebar->scrollTo(entry);
    QTest::mouseClick(
        sidebar->viewport(), Qt::LeftButton, {}, sidebar->visualRect(entry).center());
    return sidebar->currentIndex() == entry;
}

// The sidebar's menu, opened with the right mouse button on the entry; null when none shows.
inline QMenu *openSidebarMenu(MainWindow *window, const QString &label)
{
    FiltersView *sidebar = window->form()->foldersView;
    const QModelIndex entry = findEntry(sidebar->model(), label);
    if (!entry.isValid())
        return nullptr;
    const QPoint at = sidebar->visualRect(entry).center();
    QTest::mouseClick(sidebar->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, at, sidebar->viewport()->mapToGlobal(at), Qt::NoModifier);
    QApplication::sendEvent(sidebar->viewport(), &event);
    QMenu *shown = nullptr;
    const bool opened = QTest::qWaitFor(
        [&shown] { return (shown = qobject_cast<QMenu *>(QApplication::activePopupWidget())); },
        2000);
    return opened ? shown : nullptr;
}

inline QString cellText(const DocumentsView *table, int row, Document::Field field)
{
    return table->model()->index(row, table->fieldColumn(field)).data().toString();
}

inline Document::Pointer documentAt(const DocumentsView *table, int row)
{
    return DocumentsModel::document(table->model()->index(row, 0));
}

// The titles the table lists, sorted.
inline QStringList shownTitles(const DocumentsView *table)
{
    QStringList titles;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        titles << documentAt(table, row)->fieldValue<QString>(Document::TitleField);
    titles.sort();
    return titles;
}

inline int rowOfTitle(const DocumentsView *table, const QString &title)
{
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (documentAt(table, row)->fieldValue<QString>(Document::TitleField) == title)
            return row;
    }
    return -1;
}

// Where the user points at a row: the middle of its widest shown cell.
inline QPoint rowPoint(const DocumentsView *table, int row)
{
    QRect widest;
    for (int column = 0; column < table->model()->columnCount(); ++column) {
        const QRect cell = table->visualRect(table->model()->index(row, column));
        if (!table->isColumnHidden(column) && cell.width() > widest.width())
            widest = cell;
    }
    return widest.center();
}

inline int rowOfDocument(const DocumentsView *table, const Document::Pointer &document)
{
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (documentAt(table, row) == document)
            return row;
    }
    return -1;
}

// A click on the row; with Ctrl the row joins the selection.
// A drag with the left button from one point of a widget to another, in steps as a hand moves,
// coming in from below the start as the pointer would.
inline void dragAcross(QWidget *widget, QPoint from, QPoint to)
{
    QTest::mouseMove(widget, from + QPoint(0, 30));
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(widget, from + (to - from) * step / 4);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

inline bool clickRow(DocumentsView *table, int row, Qt::KeyboardModifiers modifiers = {})
{
    if (row < 0)
        return false;
    table->scrollTo(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, rowPoint(table, row));
    return true;
}

inline void doubleClickRow(DocumentsView *table, int row)
{
    table->scrollTo(table->model()->index(row, 0));
    const QPoint at = rowPoint(table, row);
    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
}

inline bool clickTitle(DocumentsView *table, const QString &title,
    Qt::KeyboardModifiers modifiers = {})
{
    return clickRow(table, rowOfTitle(table, title), modifiers);
}

// The tool bar's search field, where the user types a search.
inline QLineEdit *searchLine(MainWindow *window)
{
    for (SearchField *field : window->findChildren<SearchField *>()) {
        if (!window->form()->centralSearchFieldFrame->isAncestorOf(field))
            return field->findChild<QLineEdit *>();
    }
    return nullptr;
}

// Ctrl+F, then the words, as typed.
inline void typeSearch(MainWindow *window, const QString &words)
{
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    QLineEdit *line = searchLine(window);
    if (!line)
        return;
    QTRY_VERIFY(line->hasFocus());
    line->selectAll();
    if (words.isEmpty())
        QTest::keyClick(line, Qt::Key_Backspace);
    else
        QTest::keyClicks(line, words);
}

// The documents of the library, trash included, by title, as the store holds them.
inline QHash<QString, Document::Pointer> libraryByTitle(MainWindow *window)
{
    QHash<QString, Document::Pointer> byTitle;
    const QList<Document::Pointer> documents = window->dataStore()->libraryGroup()->documents();
    for (const Document::Pointer &document : documents)
        byTitle.insert(document->fieldValue<QString>(Document::TitleField), document);
    return byTitle;
}

inline bool isInTrash(const Document::Pointer &document)
{
    return document->fieldValue<bool>(Document::DeletionPendingField);
}

inline void waitForJobs(MainWindow *window)
{
    QTRY_COMPARE_WITH_TIMEOUT(window->jobTracker()->activeJobs(), 0, 30000);
}

// One list imported through File › Import into All Documents: true once no job runs and the
// table shows that many documents.
inline bool importList(Program &program, const QString &list, int rows)
{
    MainWindow *window = program.window();
    if (!clickSidebarEntry(window, u"All Documents"_s))
        return false;
    program.dialogs()->files = QStringList { list };
    if (!chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFile))
        return false;
    return QTest::qWaitFor(
        [&] {
            return window->jobTracker()->activeJobs() == 0
                && program.table()->model()->rowCount() == rows;
        },
        60000);
}

// The guided tips' first bubble, which stands over the sidebar and the list of a new library,
// closed with its "Skip tips"; nothing happens when no bubble shows within five seconds.
inline void skipTips(MainWindow *window)
{
    SpeechBubblesManager *manager = window->speechBubblesManager();
    if (!manager
        || !QTest::qWaitFor(
            [manager] { return manager->widget() && manager->widget()->isVisible(); }, 5000))
        return;
    QTest::mouseClick(manager->widget()->rightButton(), Qt::LeftButton);
    if (!QTest::qWaitFor(
            [manager] { return !manager->widget() || !manager->widget()->isVisible(); }, 5000))
        qWarning() << "the tips did not close";
}

// The window (or dialog) as it stands, beside the test executable.
inline bool screenshot(QWidget *window, const QString &name)
{
    QTest::qWait(300);
    // On a display the screen holds what the web engine draws, which the widgets' own rendering
    // leaves white; offscreen there is no screen copy to take.
    QPixmap shot;
    if (QGuiApplication::platformName() == u"xcb"_s && window->screen())
        shot = window->screen()->grabWindow(window->winId());
    if (shot.isNull())
        shot = window->grab();
    return shot.save(QCoreApplication::applicationDirPath() + u'/' + name);
}

// The journeys' reading list and papers, as a user keeps them: the BibTeX file and the PDFs
// in a folder of their own outside the library.
struct Inputs
{
    QString bibtex;
    QString papers;
};

inline Inputs copyInputs(const QString &dataDir, const QString &target)
{
    Inputs inputs;
    QDir().mkpath(target + u"/papers"_s);
    inputs.bibtex = target + u"/field-ecology.bib"_s;
    QFile::copy(dataDir + u"/field-ecology.bib"_s, inputs.bibtex);
    inputs.papers = target + u"/papers"_s;
    const QStringList pdfs = QDir(dataDir + u"/papers"_s).entryList({ u"*.pdf"_s }, QDir::Files);
    for (const QString &pdf : pdfs)
        QFile::copy(dataDir + u"/papers/"_s + pdf, inputs.papers + u'/' + pdf);
    return inputs;
}

// The titles of the reading list and of the papers, as they read once imported.
inline const QStringList &bibtexTitles()
{
    static const QStringList titles {
        u"The nested assembly of plant–animal mutualistic networks"_s,
        u"A Study of Avian Frugivores, Bird-Dispersed Plants, and Their Interaction in "
        "Mediterranean Scrublands"_s,
        u"Frugivore-Mediated Selection on Fruit and Seed Size: Birds and St. Lucie's Cherry, "
        "Prunus mahaleb"_s,
        u"Proceedings of the Annual Meeting of the Ecological Society of America"_s,
        u"Seed Dispersal and Frugivory: Ecology, Evolution and Conservation"_s,
        u"Seed dispersal effectiveness revisited: a conceptual review"_s,
        u"Corridors affect plants, animals, and their interactions in fragmented landscapes"_s,
        u"Seed Dispersal of a High Quality Fruit by Specialized Frugivores: High Quality "
        "Dispersal?"_s,
    };
    return titles;
}

inline const QStringList &paperTitles()
{
    static const QStringList titles {
        u"Seed Dispersal by Frugivorous Birds in Fragmented Forests"_s,
        u"Glacial Meltwater and the Chemistry of Alpine Lakes"_s,
        u"Sparse Attention for Long Document Retrieval"_s,
    };
    return titles;
}

// File › Add Files… with the reading list, then File › Add Folder… with the papers, into All
// Documents; waits until the table lists them all.
inline bool importInputs(Program &program, const Inputs &inputs)
{
    MainWindow *window = program.window();
    if (!clickSidebarEntry(window, u"All Documents"_s))
        return false;
    program.dialogs()->files = QStringList { inputs.bibtex };
    if (!chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFile))
        return false;
    program.dialogs()->folder = inputs.papers;
    if (!chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFolder))
        return false;
    const qsizetype expected = bibtexTitles().size() + paperTitles().size();
    return QTest::qWaitFor(
        [&] {
            return window->jobTracker()->activeJobs() == 0
                && program.table()->model()->rowCount() >= expected;
        },
        60000);
}

// A port of this machine that nobody listens on; 0 when none could be found.
inline quint16 closedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 0;
    return probe.serverPort();
}

// The first-run wizard, once it shows; null while it does not.
inline QDialog *shownWizard()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() == QStringLiteral("OnBoardingDialog") && window->isVisible())
            return qobject_cast<QDialog *>(window);
    }
    return nullptr;
}

// The first-run wizard, once it shows within 10 s; null otherwise.
inline QDialog *waitForWizard()
{
    QDialog *wizard = nullptr;
    return QTest::qWaitFor([&wizard] { return (wizard = shownWizard()) != nullptr; }, 10000)
        ? wizard
        : nullptr;
}

// The one visible widget of that name inside the dialog (a wizard's current page).
template <typename Widget> Widget *visibleChild(QDialog *dialog, const QString &name)
{
    const QList<Widget *> found = dialog->findChildren<Widget *>(name);
    for (Widget *widget : found) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace Journey
