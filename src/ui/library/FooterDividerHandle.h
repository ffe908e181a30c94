#pragma once

#include <QSplitterHandle>
#include <QString>

class QPainter;

// The handle of the window footer's splitter: a drag-handle image followed by the status bar's
// separator lines.
class FooterDividerHandle : public QSplitterHandle
{
public:
    FooterDividerHandle(Qt::Orientation orientation, QSplitter *parent);

    void setHandleVisible(bool visible);
    bool isHandleVisible() const { return m_handleVisible; }

    // The image, the separation and the separator lines; without the image, the last two.
    static int handleWidth();

    // The status bar's separator lines: one dark line with a light one on each side, over the
    // height of the painter's device. Drawn here because the status bar's own classes sit in a
    // library above this one.
    static void paintSeparatorLines(QPainter *painter, int x);
    static int separatorLinesWidth() { return 3; }

    static constexpr int m_separation = 3;
    static constexpr int m_imageOffset = 1;
    static QString m_dragHandleResource;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_handleVisible = true;
};
