#include "MacStyle.h"

#include <QColor>

namespace Quillery {

QBrush MacStyle::standardBrush(StandardBrush brush, QStyle::State state)
{
    switch (brush) {
    case SidebarBackgroundBrush:
        return QBrush(
            state.testFlag(QStyle::State_Active) ? QColor(220, 226, 232) : QColor(232, 232, 232));
    }
    return QBrush();
}

} // namespace Quillery
