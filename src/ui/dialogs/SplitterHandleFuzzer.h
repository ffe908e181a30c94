#pragma once

#include <QObject>
#include <QPointer>

class QMouseEvent;
class QSplitter;
class QWidget;

// Widens the grab area of a side-by-side splitter's handles to a few pixels on either side,
// into the panes: near a handle the pointer shows the split cursor, and a press there drags the
// handle, which keeps the distance it had from the pointer at the press. It watches the
// splitter and, while the pointer is near a handle, the pane's widget under the pointer.
class SplitterHandleFuzzer final : public QObject
{
    Q_OBJECT
public:
    // Installs itself on the splitter, which becomes its parent.
    explicit SplitterHandleFuzzer(QSplitter *splitter);
    ~SplitterHandleFuzzer() override;

    // The index of the handle within the margin of a point in global coordinates, or -1. Handle
    // k lies after the first k panes; handle widths are not counted.
    int handleAt(const QPoint &globalPosition) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int handlePosition(int index) const;
    void hoverMoved(const QPoint &globalPosition);
    void restoreCursor();
    bool mouseEvent(QMouseEvent *event);

    int m_margin = 3;
    int m_pressedHandle = -1;
    // Handle position minus pointer position at the press.
    int m_grabOffset = 0;
    bool m_cursorOverridden = false;
    QSplitter *m_splitter;
    QPointer<QWidget> m_hookedWidget;
};
