#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <future>

// The borderless picture with the start-up status and the version, shown while the main window
// is built. One per process.
class SplashScreen : public QWidget
{
    Q_OBJECT
public:
    struct SplashScreenParams
    {
        QString imagePath;
        QRect textRect;
        QColor statusColor;
        QColor versionColor;
        QColor borderColor;
        QRect rectWithoutCompositing;
    };

    // Made on first use, without parent; main deletes it after the event loop.
    static SplashScreen *instance();
    static Qt::WindowFlags windowFlagsForSplashScreen();
    // Whether the window system composites translucent windows.
    static bool isCompositingAvailable();

    SplashScreen();
    // Without the flag, asks the window system whether it composites.
    void setup(const SplashScreenParams &params, bool compositing = isCompositingAvailable());

    QString statusText() const { return m_statusText; }
    QRect textRect() const { return m_textRect; }
    bool withoutCompositing() const { return m_withoutCompositing; }
    void repaintAndFlush();
    // Closes the splash once the window manager has taken the window.
    void finish(QWidget *window);

public Q_SLOTS:
    void setStatusText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The picture, once decoded.
    const QImage &image();

    std::shared_future<QImage> m_decodedImage;
    QImage m_image;
    QRect m_imageRect;
    QRect m_textRect;
    QString m_statusText;
    bool m_withoutCompositing = false;
    QColor m_statusColor;
    QColor m_versionColor;
    QColor m_borderColor;
};
