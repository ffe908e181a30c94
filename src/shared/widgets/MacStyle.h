#pragma once

#include <QBrush>
#include <QStyle>

namespace Quillery {

// Brushes of the macOS look, used where the styling operating system is macOS.
class MacStyle
{
public:
    enum StandardBrush {
        SidebarBackgroundBrush = 0,
    };

    static QBrush standardBrush(StandardBrush brush, QStyle::State state);
};

} // namespace Quillery
