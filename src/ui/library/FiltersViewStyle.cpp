/*
 * Fills highlighted rows itself and returns before the base style can paint its panel over the
 * fill; selected rows and every other primitive go to the base.
 */
#include "FiltersViewStyle.h"

#include "FiltersView.h"

#include <data/models/FiltersModel.h>
#include <shared/Platform.h>

#include <QPainter>
#include <QStyleOptionViewItem>

FiltersViewStyle::FiltersViewStyle(QStyle *base, QObject *parent)
    : Quillery::ProxyStyle(base)
{
    setParent(parent);
}

void FiltersViewStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
    QPainter *painter, const QWidget *widget) const
{
    if (element == PE_PanelItemViewItem) {
        if (const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option)) {
            bool plain = !(item->state & State_Selected);
            // In the Mac look the fill also needs an active window; in other looks highlighted
            // rows keep it when the window is inactive.
            if (Platform::stylingOperatingSystem() == Platform::Mac)
                plain = plain && (item->state & State_Active);
            if (plain && item->index.data(FiltersModel::HighlightRole).toBool()) {
                painter->fillRect(item->rect, FiltersView::rowHighlightColor());
                return;
            }
        }
    }
    Quillery::ProxyStyle::drawPrimitive(element, option, painter, widget);
}
