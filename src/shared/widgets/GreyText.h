#pragma once

#include <QPoint>
#include <QString>

class QPainter;
class QWidget;

// Grey hint text inside empty edit fields.
class GreyText
{
public:
    enum ItalicMode {
        PlatformItalic = 0,
        NeverItalic = 1,
    };
    enum FocusMode {
        HideWhenFocused = 0,
        ShowWhenFocused = 1,
    };

    // Draws text at the widget's contents line, xOffset + origin.x() + 2 from the left.
    static void drawGreyText(QPainter *painter, QWidget *widget, const QString &text, int xOffset,
        const QPoint &origin, GreyText::ItalicMode italicMode, GreyText::FocusMode focusMode);
};
