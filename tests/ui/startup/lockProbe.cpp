// Does what main does with the single-instance lock, for tst_SingleInstanceLock: the first
// probe takes the lock, serves the local HTTP server on the port of QUILLERY_PROBE_PORT and
// prints "listening", then each link handed to it, one a line, until the link "quit". A probe
// that cannot take the lock hands its argument over and ends with status 1.
#include <httpServer/HttpServerController.h>
#include <shared/DebugLog.h>
#include <shared/FileDebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Notification.h>
#include <shared/NotificationView.h>
#include <ui/startup/SingleInstanceLock.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTextStream>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

class StderrNotificationView final : public NotificationView
{
public:
    QSharedPointer<Notification> currentNotification() const override { return {}; }
    void addNotification(QSharedPointer<Notification> notification) override
    {
        QTextStream(stderr) << notification->text() << Qt::endl;
    }
    void dismissNotification() override { }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // Into the test run's home, not the working folder, which is the build folder's.
    if (auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog()))
        log->setLogFilePath(QDir::homePath() + u"/log"_s);
    Settings::global()->setValue(Settings::General_HttpServerPort,
        qEnvironmentVariableIntValue("QUILLERY_PROBE_PORT"), Settings::SessionOnly);

    SingleInstanceLock lock;
    if (!lock.tryLock()) {
        lock.activateExistingInstance(QCoreApplication::arguments().value(1));
        return 1;
    }

    QWidget window;
    StderrNotificationView view;
    HttpServerController controller(&window, &view);
    if (!controller.isListening())
        return 2;
    QTextStream out(stdout);
    QObject::connect(
        &controller, &HttpServerController::handleLink, &application, [&out](const QString &link) {
            out << link << Qt::endl;
            if (link == u"quit"_s)
                QCoreApplication::quit();
        });
    out << "listening" << Qt::endl;
    return QCoreApplication::exec();
}
