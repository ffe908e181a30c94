/*
 * Sizes the badge from its number before the base class is built, since ViewAction takes the
 * finished rectangle.
 */
#include "CountAction.h"

#include <shared/Platform.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>

#include <algorithm>

using namespace Qt::StringLiterals;

CountAction::CountAction(
    const QModelIndex &index, int type, ViewAction::InteractionMode mode, int value)
    : ViewAction(rect(value), index, type, mode)
    , m_value(value)
{
}

// Static because it runs before m_value is set.
QRect CountAction::rect(int value)
{
    QFont font = QApplication::font();
    QString text;
    QString widthTemplate;
    if (Platform::stylingOperatingSystem() == Platform::Mac) {
        font = QFont(u"Lucida Grande"_s, 10, QFont::Bold);
        text = QString::number(value);
        widthTemplate = u"xx"_s;
    } else {
        text = u"(%1)"_s.arg(value);
        widthTemplate = u"(xx)"_s;
    }
    const QFontMetrics metrics(font);
    // The template sets a minimum: 7 as "(7)" still gets at least the width of "(xx)", while 1234
    // can grow past it.
    const int width
        = std::max(metrics.horizontalAdvance(text), metrics.horizontalAdvance(widthTemplate));
    return QRect(0, 0, width + 12, metrics.height());
}
