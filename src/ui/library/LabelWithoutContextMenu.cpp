/*
 * Handles context-menu events by doing nothing, so they stop here.
 */
#include "LabelWithoutContextMenu.h"

LabelWithoutContextMenu::LabelWithoutContextMenu(QWidget *parent)
    : QLabel(parent)
{
}

void LabelWithoutContextMenu::contextMenuEvent(QContextMenuEvent *event)
{
    Q_UNUSED(event);
}
