#pragma once

#include <QLayoutItem>

class QWidget;

// Shows a widget to its layout scaled vertically by the slide proportion (0 closed, 1 open),
// so that the layout around it grows and shrinks with the slide. The widget is not owned.
class SlidingLayoutItem final : public QLayoutItem
{
public:
    explicit SlidingLayoutItem(QWidget *widget);
    ~SlidingLayoutItem() override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    // The widget keeps its full height and the bottom edge of rect: its upper part lies above
    // the container's top edge and is cut off while the slide runs.
    void setGeometry(const QRect &rect) override;
    QRect geometry() const override;
    // Never empty, also while closed: the layout must keep asking for the scaled sizes.
    bool isEmpty() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override;
    QWidget *widget() const override;

    void setValue(double value) { m_value = value; }

private:
    int scaled(int height) const { return int(height * m_value); }

    QWidget *m_widget;
    double m_value = 0;
};
