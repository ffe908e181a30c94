#pragma once

#include <QAbstractButton>
#include <QRectF>
#include <QSize>

class QPainter;

// The round clear button of search fields; darker while pressed under the mouse.
class ClearButton final : public QAbstractButton
{
    Q_OBJECT
public:
    ClearButton(const QSize &size, QWidget *parent);

    QSize sizeHint() const override;
    bool isHovered() const { return m_hovered; }

    // The cross is drawn in a square that follows the rectangle's width only.
    static void paint(QPainter *painter, const QRectF &rect, bool pressed);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_hovered = false;
    QSize m_size;
};
