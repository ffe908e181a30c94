#pragma once

#include <QAbstractButton>

// A fixed-size button drawn only from its icon: disabled, pressed (on), hovered (active) or
// normal pixmaps, centred in the button.
class ImageButton : public QAbstractButton
{
    Q_OBJECT
public:
    ImageButton(const QSize &size, QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_hovered = false;
    QSize m_size;
};
