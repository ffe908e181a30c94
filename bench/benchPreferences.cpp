// The event loop while the preferences window opens over a library: the main window is built
// over the library, then Options is chosen from its menu and every page is shown in turn, the
// way a user looks through them, and Cancel closes the window; opened a second time as well.
// Beside it, before each round, the same measure over the window standing idle for as long.

#include "BenchUtils.h"
#include "BenchWindow.h"

#include <data/sidebar/LibraryGroup.h>
#include <data/store/DataStore.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>
#include <ui/library/DocumentsView.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>
#include <ui/mainwindow/WidgetFactory.h>
#include <ui/preferences/PreferencesDialog.h>

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int pageDwellMs = 400;
constexpr int rounds = 4;

// The longest time between two turns of the event loop while it lives: a precise 2 ms timer
// that notes how late each of its ticks comes, and the most processor time the thread used
// between two ticks (on a loaded machine the wall time holds waits for a processor).
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
            const double cpu = BenchUtils::threadCpuMs();
            m_mostCpu = std::max(m_mostCpu, cpu - m_lastCpu);
            m_lastCpu = cpu;
        });
        m_clock.start();
        m_lastCpu = BenchUtils::threadCpuMs();
        m_timer.start();
    }
    qint64 longest() const { return std::max(m_longest, m_clock.elapsed()); }
    double mostCpu() const { return std::max(m_mostCpu, BenchUtils::threadCpuMs() - m_lastCpu); }
    QString text() const
    {
        return u"%1 ms (processor %2 ms)"_s.arg(longest()).arg(mostCpu(), 0, 'f', 0);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    double m_lastCpu = 0;
    double m_mostCpu = 0;
};

void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Opening
{
    qint64 toShown = 0; // ms from the menu entry to the dialog on screen
    QString opening; // from the menu entry to the first page settled
    QString pages; // while the pages were shown in turn
    QString closing; // from Cancel on
};

// Chooses Options and goes through the pages inside the dialog's own loop.
Opening openPreferences(MainWindow *window)
{
    Opening figures;
    QElapsedTimer clock;
    auto meter = std::make_unique<StallMeter>();
    auto *poll = new QTimer(window);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, window, [&] {
        auto *dialog = qobject_cast<PreferencesDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        figures.toShown = clock.elapsed();
        wait(pageDwellMs);
        figures.opening = meter->text();
        meter = std::make_unique<StallMeter>();
        QTabWidget *tabs = dialog->tabWidget();
        for (int index = 1; index < tabs->count(); ++index) {
            tabs->setCurrentIndex(index);
            wait(pageDwellMs);
        }
        tabs->setCurrentIndex(0);
        wait(pageDwellMs);
        figures.pages = meter->text();
        meter = std::make_unique<StallMeter>();
        dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)
            ->button(QDialogButtonBox::Cancel)
            ->click();
    });
    poll->start();
    clock.start();
    window->form()->actionOptions->trigger();
    wait(pageDwellMs);
    figures.closing = meter->text();
    poll->deleteLater();
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QTemporaryDir home(BenchUtils::runFolder() + u"/home-XXXXXX"_s);
    BenchWindow::useHome(home.path());
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setOrganizationName(u"QuilleryBench"_s);
    QApplication::setApplicationName(u"benchPreferences"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"The event loop while the preferences window opens over a library."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"file"_s, u"The library file (….sqlite)."_s);
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        BenchUtils::printLine(u"usage: benchPreferences FILE.sqlite"_s);
        return 2;
    }
    BenchUtils::registerLibraryTypes();

    QElapsedTimer timer;
    timer.start();
    QPointer<MainWindow> window = BenchWindow::openWindow(parser.positionalArguments().first());
    if (!window)
        return 1;
    BenchUtils::printLine(
        u"the window with its library (not a goal here): %1 ms, %2 documents"_s.arg(timer.elapsed())
            .arg(window->dataStore()->libraryGroup()->documents().size()));
    // What the window does right after loading settles first.
    wait(3000);

    for (int round = 1; round <= rounds; ++round) {
        QString idle;
        {
            StallMeter meter;
            wait(pageDwellMs * 10);
            idle = meter.text();
        }
        const Opening figures = openPreferences(window);
        BenchUtils::printLine(
            u"Options, round %1 (%2): shown after %3 ms; longest stall of the event loop: "
            "opening %4, each page shown in turn %5, closing %6 (goal 50 ms); "
            "the window idle as long: %7"_s.arg(round)
                .arg(round == 1 ? u"the dialog built"_s : u"reloaded"_s)
                .arg(figures.toShown)
                .arg(figures.opening)
                .arg(figures.pages)
                .arg(figures.closing)
                .arg(idle));
    }

    BenchWindow::closeWindow(window);
    return 0;
}
