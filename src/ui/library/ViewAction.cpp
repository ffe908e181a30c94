/*
 * Turns the mode into the interactive flag; the remaining members keep their defaults.
 */
#include "ViewAction.h"

ViewAction::ViewAction(const QRect &rect, const QModelIndex &index, int type, InteractionMode mode)
    : rect(rect)
    , index(index)
    , type(type)
    , interactive(mode == Interactive)
{
}
