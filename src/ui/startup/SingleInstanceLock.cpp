#include "SingleInstanceLock.h"

#include <shared/widgets/UiUtilities.h>

#include <httpServer/JsonHttpClient.h>
#include <shared/DebugLog.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

SingleInstanceLock::MessageHandler &messageHandler()
{
    static SingleInstanceLock::MessageHandler handler;
    return handler;
}

quint64 windowIdOf(const QVariantMap &info)
{
    const QVariant id = info.value(u"mainWindowId"_s);
    switch (id.typeId()) {
    case QMetaType::Double:
        return id.toDouble() > 0 ? quint64(id.toDouble()) : 0;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
        return id.toULongLong();
    default:
        return 0;
    }
}

// A directory of this user that nobody else may enter.
bool isPrivateDirectory(const QString &path)
{
    struct stat info = {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0
        && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

} // namespace

SingleInstanceLock::SingleInstanceLock()
{
    const QString path = lockFilePath();
    // O_NOFOLLOW and the owner check: in a shared temporary directory another user could put a
    // link or a file of their own at our name.
    const int fd = ::open(
        QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int error = errno;
        LOG_STANDARD << "cannot open lock file" << path << std::strerror(error);
        if (error == ELOOP) {
            m_problem = QObject::tr("Quillery Desktop cannot start: its lock file \"%1\" is a "
                                    "link. Remove it, or have it removed, and start Quillery "
                                    "again.")
                            .arg(path);
        }
        return;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        LOG_STANDARD << "refusing lock file not owned by this user:" << path;
        m_problem = QObject::tr("Quillery Desktop cannot start: its lock file \"%1\" belongs to "
                                "another user or is not a plain file. Remove it, or have it "
                                "removed, and start Quillery again.")
                        .arg(path);
        ::close(fd);
        return;
    }
    m_fd = fd;
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString SingleInstanceLock::lockFilePath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = isPrivateDirectory(runtime) ? runtime : QDir::tempPath();
    return u"%1/%2-%3.lock"_s.arg(folder, u"quillery-desktop"_s).arg(::getuid());
}

bool SingleInstanceLock::tryLock()
{
    if (m_fd < 0)
        return false;
    // flock, not fcntl: its lock belongs to this open file, so a second object of the same
    // process is refused too, and closing another descriptor of the file keeps it.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    if (errno != EWOULDBLOCK)
        LOG_STANDARD << "cannot lock" << lockFilePath() << std::strerror(errno);
    return false;
}

bool SingleInstanceLock::isHeldElsewhere() const
{
    if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        return m_fd >= 0 && errno == EWOULDBLOCK;
    // Free: given back at once, so that only tryLock() takes it.
    ::flock(m_fd, LOCK_UN);
    return false;
}

SingleInstanceLock::HandOver SingleInstanceLock::handOverToExistingInstance(const QString &link)
{
    return handOverToExistingInstance(link.isEmpty() ? QStringList() : QStringList { link });
}

SingleInstanceLock::HandOver SingleInstanceLock::handOverToExistingInstance(
    const QStringList &links)
{
    // A running instance busy starting on a loaded machine answers late; a link clicked then is
    // still handed over instead of being reported as not responding. Nothing listens while it
    // makes its window after the first-run wizard, or while it closes: it is asked again, the
    // port file read again, until it answers or ends.
    constexpr int HandOverTimeoutMs = 10000;
    constexpr int RetryIntervalMs = 100;
    QElapsedTimer waited;
    waited.start();
    quint64 windowId = 0;
    std::unique_ptr<JsonHttpClient> client;
    for (;;) {
        client = std::make_unique<JsonHttpClient>();
        client->setTimeout(int(std::max<qint64>(HandOverTimeoutMs - waited.elapsed(), 1)));
        windowId = windowIdOf(client->get(u"/quilleryDesktopInfo"_s));
        if (windowId != 0)
            break;
        if (waited.elapsed() + RetryIntervalMs >= HandOverTimeoutMs || !isHeldElsewhere()) {
            LOG_STANDARD << "the running instance did not answer";
            return HandOver::NotResponding;
        }
        QEventLoop pause;
        QTimer::singleShot(RetryIntervalMs, &pause, &QEventLoop::quit);
        pause.exec();
    }

    client->setTimeout(HandOverTimeoutMs);
    // The running instance brings its own window to the front: a window system may refuse
    // that to another process.
    if (links.isEmpty()) {
        client->post(u"/activate"_s, {});
        if (client->lastStatusCode() != 200) {
            LOG_STANDARD << "hand-over refused with status" << client->lastStatusCode();
            return HandOver::Refused;
        }
    }
    for (const QString &link : links) {
        client->post(u"/open"_s, { { u"link"_s, link } });
        if (client->lastStatusCode() != 200) {
            LOG_STANDARD << "hand-over refused with status" << client->lastStatusCode();
            return HandOver::Refused;
        }
    }
    return HandOver::Done;
}

void SingleInstanceLock::showHandOverFailure(HandOver result)
{
    switch (result) {
    case HandOver::Done:
        return;
    case HandOver::NotResponding:
        showAlreadyRunningMessage(QObject::tr(
            "Quillery Desktop is already running but may not be responding. Click the Quillery "
            "icon in the taskbar or dock to activate it."));
        return;
    case HandOver::Refused:
        showAlreadyRunningMessage(
            QObject::tr("Quillery Desktop is already running - click the Quillery icon in the "
                        "taskbar or dock to activate it"));
        return;
    }
}

void SingleInstanceLock::activateExistingInstance(const QString &link)
{
    showHandOverFailure(handOverToExistingInstance(link));
}

void SingleInstanceLock::showAlreadyRunningMessage(const QString &text)
{
    showMessage(QObject::tr("Quillery Desktop Running"), text, false);
}

void SingleInstanceLock::showProblemMessage()
{
    showMessage(QObject::tr("Quillery Desktop Cannot Start"), m_problem, true);
}

void SingleInstanceLock::showMessage(const QString &title, const QString &text, bool warning)
{
    if (const MessageHandler &handler = messageHandler()) {
        handler(text);
        return;
    }
    if (!UiUtilities::canShowDialogs()) {
        QTextStream(stderr) << text << Qt::endl;
        return;
    }
    QMessageBox box(
        warning ? QMessageBox::Warning : QMessageBox::Information, title, text, QMessageBox::Ok);
    const QPixmap icon(u":/icons/32x32/apps/quillerydesktop.png"_s);
    if (!warning && !icon.isNull())
        box.setIconPixmap(icon);
    box.exec();
}

void SingleInstanceLock::setMessageHandler(MessageHandler handler)
{
    messageHandler() = std::move(handler);
}
