#pragma once

#include <QProxyStyle>

namespace Quillery {

// The program's own style layer over the platform style.
class ProxyStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Takes ownership of base; null means the platform's default style.
    explicit ProxyStyle(QStyle *base = nullptr);
    // As above; the style object itself is owned by parent.
    ProxyStyle(QStyle *base, QObject *parent);

    // The style under the program's proxy style, or style itself when it is not one.
    static QStyle *baseForStyle(const QStyle *style);
};

} // namespace Quillery
