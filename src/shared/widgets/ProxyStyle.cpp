/*
 * Wraps a base style as a proxy layer and, given any style, finds the one beneath that layer or
 * hands it back unchanged.
 */
#include "ProxyStyle.h"

namespace Quillery {

ProxyStyle::ProxyStyle(QStyle *base)
    : QProxyStyle(base)
{
}

ProxyStyle::ProxyStyle(QStyle *base, QObject *parent)
    : QProxyStyle(base)
{
    setParent(parent);
}

QStyle *ProxyStyle::baseForStyle(const QStyle *style)
{
    if (const auto *proxy = qobject_cast<const ProxyStyle *>(style))
        return proxy->baseStyle();
    return const_cast<QStyle *>(style);
}

} // namespace Quillery
