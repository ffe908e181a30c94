#pragma once

#include <QImage>
#include <QPushButton>

// The close button that the main tab bar shows on a hovered tab under the Mac look: an image
// for normal, pointer-over and pressed. Without the Mac look it has no images and paints nothing.
class TabCloseButton final : public QPushButton
{
    Q_OBJECT
public:
    enum State {
        Normal = 0,
        MouseOver = 1,
        MouseDown = 2,
    };

    explicit TabCloseButton(QWidget *parent);

    int state() const { return m_state; }
    bool eventFilter(QObject *watched, QEvent *event) override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_state = Normal;
    QImage m_images[3];
};
