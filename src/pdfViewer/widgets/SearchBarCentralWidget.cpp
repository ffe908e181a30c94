/*
 * Chooses the background by platform once, at construction, and leaves only the bottom line to
 * paintEvent, which Qt calls after the background is filled.
 */
#include "SearchBarCentralWidget.h"

#include <shared/Platform.h>

#include <QPainter>

using namespace Qt::StringLiterals;

SearchBarCentralWidget::SearchBarCentralWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"searchBarCentralWidget"_s);
    if (Platform::operatingSystem() == Platform::Mac) {
        // Lets a platform style draw it as a scope bar.
        setAttribute(Qt::WA_StyledBackground);
        setProperty("_QUILLERY_MAC_SCOPE_BAR", true);
    } else {
        setBackgroundRole(QPalette::Window);
        setAutoFillBackground(true);
    }
}

void SearchBarCentralWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QColor(146, 146, 146));
    // Rows count from 0: at a height of 30 the line lies at y = 29.
    painter.drawLine(0, height() - 1, width(), height() - 1);
}
