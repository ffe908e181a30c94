/*
 * Supplies fixed colours and platform-dependent font sizes, and draws borders in two forms: as
 * lines by a painter or as style sheet text. Both forms take the same set of border flags, but the
 * painter handles only top and bottom. Style sheet text is built up through appendCssAttr().
 */
#include "AppStyle.h"

#include "SavedPainterState.h"
#include "StyleUtils.h"

#include <shared/Platform.h>

#include <QApplication>
#include <QPainter>

using namespace Qt::StringLiterals;

QColor AppStyle::color(Color color)
{
    switch (color) {
    case BorderColor:
        return QColor(191, 191, 191);
    case PanelTextColor:
        return QColor(34, 34, 34);
    case LinkColor:
        return QColor(15, 98, 153);
    }
    return QColor();
}

QFont AppStyle::font(Font font)
{
    QFont result = QApplication::font();
    const bool mac = Platform::operatingSystem() == Platform::Mac;
    // On macOS both fonts get 11 points; elsewhere StandardFont gets 10 and ApplicationFont keeps
    // the application's own size.
    if (mac)
        result.setPointSize(11);
    else if (font != ApplicationFont)
        result.setPointSize(10);
    return result;
}

void AppStyle::paintNotificationBackground(QPainter *painter, const QSize &size, Borders borders)
{
    if (!painter)
        return;
    SavedPainterState saved(painter);
    const QBrush gradient = Quillery::StyleUtils::verticalGradient(
        { 0.0, QColor(255, 243, 181) }, { 1.0, QColor(252, 234, 154) });
    // The fill comes first, as it would cover the border lines.
    painter->fillRect(QRect(QPoint(0, 0), size), gradient);
    painter->setPen(color(BorderColor));
    if (borders.testFlag(TopBorder))
        painter->drawLine(0, 0, size.width(), 0);
    // Rows count from 0, so the last row of a bar 30 pixels high is 29.
    if (borders.testFlag(BottomBorder))
        painter->drawLine(0, size.height() - 1, size.width(), size.height() - 1);
}

QString AppStyle::borderStyleSheet(Borders borders, const QColor &colour)
{
    // name() gives "#rrggbb" without alpha. Top and left in QColor(191, 191, 191) give
    // ";border-top:1px solid #bfbfbf;border-left:1px solid #bfbfbf"; no flags give an empty
    // string.
    const QString value = u"1px solid %1"_s.arg(colour.name());
    QString css;
    if (borders.testFlag(TopBorder))
        appendCssAttr(css, u"border-top"_s, value);
    if (borders.testFlag(BottomBorder))
        appendCssAttr(css, u"border-bottom"_s, value);
    if (borders.testFlag(LeftBorder))
        appendCssAttr(css, u"border-left"_s, value);
    if (borders.testFlag(RightBorder))
        appendCssAttr(css, u"border-right"_s, value);
    return css;
}

void appendCssAttr(QString &css, const QString &name, const QString &value)
{
    // The separator goes in front, so a declaration can be added to a sheet whose last one has no
    // closing semicolon.
    css += u";%1:%2"_s.arg(name, value);
}
