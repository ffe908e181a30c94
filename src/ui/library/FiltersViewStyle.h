#pragma once

#include <shared/widgets/ProxyStyle.h>

// Paints the panel of highlighted sidebar rows (the entries holding the selected document) in
// the look's highlight colour; everything else is the base style's.
class FiltersViewStyle final : public Quillery::ProxyStyle
{
    Q_OBJECT
public:
    // Takes ownership of base, as ProxyStyle does.
    explicit FiltersViewStyle(QStyle *base, QObject *parent = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
};
