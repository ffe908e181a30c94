#pragma once

#include <QProxyStyle>

// The status bar's style: the application's style, but without the frames around status-bar
// items. It follows the application's style without owning it.
class StatusBarStyle final : public QProxyStyle
{
    Q_OBJECT
public:
    StatusBarStyle() = default;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
};
