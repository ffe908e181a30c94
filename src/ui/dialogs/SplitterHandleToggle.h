#pragma once

#include <QSplitterHandle>

class QMouseEvent;

// The handle of a two-pane splitter that, besides being dragged, carries a small arrow in its
// middle: a click on the arrow (press and release of the left button in the arrow zone, no move
// in between) emits clicked(), on which the splitter hides or shows its second pane. The arrow
// zone is the band 20 pixels above and below the handle's vertical middle, whatever the x.
class SplitterHandleToggle final : public QSplitterHandle
{
    Q_OBJECT
public:
    SplitterHandleToggle(Qt::Orientation orientation, QSplitter *parent);

    bool hitsArrow(const QPoint &position) const;
    bool hitsArrow(QMouseEvent *event) const;
    // Whether the splitter's second pane has any size; the arrow points the way it would go.
    bool isOpen() const;
    bool isInsideArrowArea() const { return m_insideArrowArea; }
    // Does not repaint: the caller repaints after moving the splitter.
    void setIsInsideArrowArea(bool inside) { m_insideArrowArea = inside; }

Q_SIGNALS:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int ArrowZoneHalfHeight = 20;

    bool m_pressed = false;
    bool m_insideArrowArea = false;
};
