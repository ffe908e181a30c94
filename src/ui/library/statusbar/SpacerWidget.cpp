/*
 * Fills itself with one spacer item, from which the layout gets the preferred width, while the
 * policy decides how that width may change; vertically it takes whatever height is offered.
 */
#include "SpacerWidget.h"

#include <QHBoxLayout>
#include <QSpacerItem>

SpacerWidget::SpacerWidget(int extent, QSizePolicy::Policy policy, QWidget *parent)
    : QWidget(parent)
    , m_extent(extent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(extent, 0, policy, QSizePolicy::Minimum));
    setSizePolicy(policy, QSizePolicy::Expanding);
    setMinimumSize(0, 0);
}

SpacerWidget::SpacerWidget(QSizePolicy::Policy policy, QWidget *parent)
    : SpacerWidget(0, policy, parent)
{
}
