#include "QuilleryApplication.h"

#include <shared/ApplicationIcons.h>

#include <quillery/StringUtils.h>
#include <quillery/Version.h>

#include <QFileInfo>
#include <QIcon>
#include <QIconEngine>
#include <QSettings>
#include <QWindow>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// An icon whose images are read the first time it is drawn or measured. The application object
// is made before the library's read begins, and its icon is first needed by the first window.
class DeferredIconEngine final : public QIconEngine
{
public:
    explicit DeferredIconEngine(std::function<QIcon()> make)
        : m_make(std::move(make))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    // The sizes asked for are in the display's pixels already: the icon made does not scale
    // them again.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return u"DeferredIconEngine"_s; }
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon &icon()
    {
        if (!m_icon)
            m_icon = m_make();
        return *m_icon;
    }

    std::function<QIcon()> m_make;
    std::optional<QIcon> m_icon;
};

} // namespace

QuilleryApplication::QuilleryApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationIdentity();
    setupApplicationIcons();
    setAttribute(Qt::AA_DontShowIconsInMenus, true);
    installEventFilter(this);
}

bool QuilleryApplication::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched->isWidgetType())
        giveFocusBackAfter(static_cast<QWidget *>(watched));
    return QApplication::eventFilter(watched, event);
}

void QuilleryApplication::giveFocusBackAfter(QWidget *closed)
{
    // With no window manager (a bare X display) nothing hands the keyboard back when a dialog
    // closes: the display gives it to its root window, and the window under the dialog no
    // longer gets its keys or shortcuts. The window the closed dialog belonged to takes it back;
    // where a window manager already did, this changes nothing.
    if (!closed->isWindow() || closed->windowType() == Qt::Popup
        || closed->windowType() == Qt::ToolTip || !closed->windowHandle())
        return;
    QWindow *owner = closed->windowHandle()->transientParent();
    if (!owner)
        return;
    QTimer::singleShot(0, owner, [owner] {
        QWindow *focus = QGuiApplication::focusWindow();
        if (owner->isVisible() && (!focus || focus == owner))
            owner->requestActivate();
    });
}

void QuilleryApplication::setApplicationIdentity()
{
    const Version version(QString::fromLatin1(QUILLERY_VERSION));
    QCoreApplication::setOrganizationName(u"Quillery Ltd."_s);
    QCoreApplication::setOrganizationDomain(QString::fromLatin1(QUILLERY_ORGANIZATION_DOMAIN));
    QCoreApplication::setApplicationName(u"Quillery Desktop"_s);
    QCoreApplication::setApplicationVersion(u"%1.%2"_s.arg(version.major()).arg(version.minor()));
}

void QuilleryApplication::setupApplicationIcons()
{
    // Also the icons the window's parts name by path: the sidebar's, the dialogs' and panels'.
    initApplicationIcons();
    // Seven images, read when the first window shows the icon rather than at every start.
    setWindowIcon(QIcon(new DeferredIconEngine([] {
        const QString path = u":/icons/%1x%1/apps/quillerydesktop.png"_s;
        QIcon icon(path.arg(128));
        for (int size : { 64, 48, 32, 22, 16, 8 })
            icon.addFile(path.arg(size), QSize(), QIcon::Normal, QIcon::Off);
        return icon;
    })));
}

QString QuilleryApplication::buildVersion()
{
    return QString::fromLatin1(QUILLERY_BUILD_REVISION);
}

bool QuilleryApplication::isDevelopmentBuild()
{
    return false;
}

QString QuilleryApplication::launcherFilePath()
{
    const QString launcher = StringUtils::fromUtf8(qgetenv("QUILLERY_GENERIC"));
    return launcher.isEmpty() ? applicationFilePath() : launcher;
}

void QuilleryApplication::recordExecutablePath(QSettings &settings)
{
    const QString path = applicationFilePath();
    if (settings.value(u"ExecutablePath"_s).toString() != path)
        settings.setValue(u"ExecutablePath"_s, path);
}

QString QuilleryApplication::launcherDirPath()
{
    return QFileInfo(launcherFilePath()).absolutePath();
}
