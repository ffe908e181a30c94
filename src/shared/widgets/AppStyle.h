#pragma once

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QString>

class QPainter;
class QSize;

// The application's fixed colours and fonts, and the look of notification bars and notice
// panels. Stateless; GUI thread.
class AppStyle
{
public:
    enum Color {
        BorderColor = 0,
        PanelTextColor = 1,
        LinkColor = 2,
    };
    enum Font {
        StandardFont = 0,
        ApplicationFont = 1,
    };
    enum Border {
        LeftBorder = 2,
        TopBorder = 4,
        RightBorder = 8,
        BottomBorder = 16,
    };
    Q_DECLARE_FLAGS(Borders, Border)

    // Invalid for a value outside the enumeration.
    static QColor color(Color color);
    static QFont font(Font font);
    // The yellow background of bars and panels; of the borders, only top and bottom lines are
    // drawn (the sides are left to the frame around).
    static void paintNotificationBackground(QPainter *painter, const QSize &size, Borders borders);
    // One-pixel solid border declarations in the order top, bottom, left, right.
    static QString borderStyleSheet(Borders borders, const QColor &colour);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AppStyle::Borders)

// Appends ";name:value": a sheet built this way starts with ";".
void appendCssAttr(QString &css, const QString &name, const QString &value);
