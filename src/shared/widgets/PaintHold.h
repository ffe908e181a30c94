#pragma once

#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;

// Holds a window's repaints for a while: what changes meanwhile is drawn together once the
// hold ends, in one repaint of the parts that changed. A window that is filled over several
// turns of the event loop would otherwise draw each half-filled state that nobody looks at for
// more than a few milliseconds. The hold ends when released, after its longest time, or with
// this object; an exposed part of the window is still drawn at once.
class PaintHold final : public QObject
{
    Q_OBJECT
public:
    PaintHold(QWidget *window, int longestMs, QObject *parent = nullptr);
    ~PaintHold() override;

    bool isHolding() const { return m_holding; }
    void release();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    QTimer *m_longest = nullptr;
    bool m_holding = true;
    bool m_repaintHeld = false;
};
