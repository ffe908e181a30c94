#include "SplashScreen.h"

#include <shared/StatusHandler.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QThreadPool>

#include <future>
#include <memory>

using namespace Qt::StringLiterals;

// At global scope, as Q_INIT_RESOURCE requires; the static library keeps the picture only when
// something refers to it.
static void initStartupResources()
{
    Q_INIT_RESOURCE(startup);
}

namespace {

QPointer<SplashScreen> s_instance;

SplashScreen::SplashScreenParams releaseParams()
{
    return {
        u":/images/splash/release-splash.png"_s,
        QRect(QPoint(24, 274), QPoint(501, 302)),
        Qt::white,
        QColor(229, 66, 90),
        QColor(121, 8, 19),
        QRect(QPoint(25, 25), QPoint(499, 302)),
    };
}

} // namespace

SplashScreen *SplashScreen::instance()
{
    if (!s_instance)
        s_instance = new SplashScreen;
    return s_instance;
}

Qt::WindowFlags SplashScreen::windowFlagsForSplashScreen()
{
    return Qt::SplashScreen | Qt::FramelessWindowHint;
}

bool SplashScreen::isCompositingAvailable()
{
    // X11 without a compositing manager, the offscreen and minimal platforms: no translucency.
    const QString platform = QGuiApplication::platformName();
    if (platform == u"offscreen" || platform == u"minimal" || platform == u"xcb")
        return platform == u"xcb" && qEnvironmentVariableIsSet("QUILLERY_COMPOSITING");
    return true;
}

SplashScreen::SplashScreen()
    : QWidget(nullptr, windowFlagsForSplashScreen())
{
    setObjectName(u"splashScreen"_s);
    setup(releaseParams(), isCompositingAvailable());
}

void SplashScreen::setup(const SplashScreenParams &params, bool compositing)
{
    initStartupResources();
    setAttribute(Qt::WA_TranslucentBackground);
    // The picture is decoded on a worker, with the image plug-ins the first image loads, while
    // the start goes on to the library's read: it is needed by the first paint, or here already
    // where its size is the window's.
    auto decoding = std::make_shared<std::promise<QImage>>();
    m_decodedImage = decoding->get_future().share();
    QThreadPool::globalInstance()->start(
        [decoding, path = params.imagePath] { decoding->set_value(QImage(path)); });
    m_image = QImage();
    m_imageRect = compositing ? image().rect() : QRect();
    m_statusColor = params.statusColor;
    m_versionColor = params.versionColor;
    m_borderColor = params.borderColor;
    m_textRect = params.textRect;
    m_withoutCompositing = !compositing;
    if (m_withoutCompositing) {
        const QRect inner = params.rectWithoutCompositing;
        m_imageRect = inner;
        m_textRect = QRect(QPoint(5, (inner.bottom() - inner.top()) - 24),
            QPoint(inner.right() - inner.left() - 5, inner.bottom() - inner.top()));
    }
    resize(m_imageRect.size());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
#ifdef Q_OS_LINUX
    setMask(QRegion(rect()));
#endif
    connect(StatusHandler::instance(), &StatusHandler::statusChanged, this,
        &SplashScreen::setStatusText, Qt::UniqueConnection);
}

const QImage &SplashScreen::image()
{
    if (m_decodedImage.valid()) {
        m_image = m_decodedImage.get();
        m_decodedImage = {};
    }
    return m_image;
}

void SplashScreen::setStatusText(const QString &text)
{
    m_statusText = text;
    repaintAndFlush();
}

void SplashScreen::repaintAndFlush()
{
    if (!isVisible())
        return;
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SplashScreen::finish(QWidget *window)
{
    Q_UNUSED(window)
    close();
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QRect(0, 0, width(), height()), image(), m_imageRect);
    painter.setPen(m_statusColor);
    painter.drawText(m_textRect, Qt::AlignLeft | Qt::AlignVCenter, m_statusText);
    painter.setPen(m_versionColor);
    painter.drawText(m_textRect, Qt::AlignRight | Qt::AlignVCenter,
        tr("Desktop %1").arg(QCoreApplication::applicationVersion()));
    if (m_withoutCompositing) {
        painter.setPen(m_borderColor);
        painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 2, height() - 2)));
    }
}
