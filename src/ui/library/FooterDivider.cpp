/*
 * Sets up the footer's splitter so that the handles and the reported width both come from
 * FooterDividerHandle; createHandle() makes no other kind, which is what the cast in
 * setHandleVisible() relies on.
 */
#include "FooterDivider.h"

#include "FooterDividerHandle.h"

FooterDivider::FooterDivider(QWidget *parent)
    : QSplitter(parent)
{
    setChildrenCollapsible(false);
    QSplitter::setHandleWidth(FooterDividerHandle::handleWidth());
}

QSize FooterDivider::sizeHint() const
{
    return QSize(QWIDGETSIZE_MAX, 1);
}

void FooterDivider::setHandleVisible(bool visible)
{
    if (auto *first = static_cast<FooterDividerHandle *>(handle(0)))
        first->setHandleVisible(visible);
}

int FooterDivider::handleWidth()
{
    return FooterDividerHandle::handleWidth();
}

QSplitterHandle *FooterDivider::createHandle()
{
    return new FooterDividerHandle(orientation(), this);
}
