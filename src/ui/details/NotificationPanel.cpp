/*
 * Sets the text colour once at construction and draws the background at each paint event.
 */
#include "NotificationPanel.h"

#include <shared/widgets/AppStyle.h>

#include <QPainter>
#include <QPalette>

NotificationPanel::NotificationPanel(QWidget *parent)
    : QWidget(parent)
{
    QPalette palette = this->palette();
    // Set for all colour groups, so the text keeps this colour when disabled or inactive.
    palette.setBrush(QPalette::All, QPalette::WindowText,
        QBrush(AppStyle::color(AppStyle::PanelTextColor), Qt::SolidPattern));
    setPalette(palette);
}

void NotificationPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    AppStyle::paintNotificationBackground(&painter, rect().size(), AppStyle::BottomBorder);
}
