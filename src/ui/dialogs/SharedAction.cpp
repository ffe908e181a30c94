#include "SharedAction.h"

#include <QMetaProperty>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// "checkable" comes before "checked": a proxy must be checkable before it can be checked.
const char *const copiedProperties[]
    = { "autoRepeat", "checkable", "checked", "enabled", "font", "icon", "iconText",
          "iconVisibleInMenu", "menuRole", "text", "toolTip", "visible", "whatsThis" };

} // namespace

SharedAction::SharedAction(QObject *parent)
    : QAction(parent)
{
    connect(this, &QAction::changed, this, &SharedAction::updateProxyActions);
}

SharedAction::SharedAction(const QString &text, QObject *parent)
    : QAction(text, parent)
{
    connect(this, &QAction::changed, this, &SharedAction::updateProxyActions);
}

SharedAction::SharedAction(const QIcon &icon, const QString &text, QObject *parent)
    : QAction(icon, text, parent)
{
    connect(this, &QAction::changed, this, &SharedAction::updateProxyActions);
}

QAction *SharedAction::actionForWidget(QWidget *widget)
{
    if (QAction *proxy = m_proxies.value(widget))
        return proxy;
    QAction *proxy = createProxyAction(widget);
    connectProxyAction(proxy);
    cloneToProxy(proxy);
    m_proxies.insert(widget, proxy);
    // The proxy goes with its widget; a later request for a new widget at the same address
    // must not find it.
    connect(widget, &QObject::destroyed, this, &SharedAction::forget);
    return proxy;
}

void SharedAction::setVisibleInWidget(QWidget *widget, bool visible)
{
    QAction *proxy = actionForWidget(widget);
    proxy->setObjectName(objectName());
    setOverride(proxy, u"visible"_s, true);
    proxy->setVisible(visible);
}

bool SharedAction::override(QAction *proxy, const QString &property) const
{
    return m_overrides.contains({ proxy, property });
}

void SharedAction::setOverride(QAction *proxy, const QString &property, bool exempt)
{
    if (exempt)
        m_overrides.insert({ proxy, property });
    else
        m_overrides.remove({ proxy, property });
}

void SharedAction::updateProxyActions()
{
    for (QAction *proxy : std::as_const(m_proxies))
        cloneToProxy(proxy);
}

QAction *SharedAction::createProxyAction(QWidget *widget)
{
    auto *proxy = new QAction(widget);
    proxy->setObjectName(widget->objectName());
    return proxy;
}

void SharedAction::cloneToProxy(QAction *proxy)
{
    for (const char *name : copiedProperties) {
        if (!override(proxy, QString::fromLatin1(name)))
            proxy->setProperty(name, property(name));
    }
}

void SharedAction::connectProxyAction(QAction *proxy)
{
    connect(proxy, &QAction::hovered, this, &SharedAction::proxyHovered);
    connect(proxy, &QAction::triggered, this, &SharedAction::proxyTriggered);
    connect(proxy, &QAction::toggled, this, &SharedAction::proxyToggled);
}

void SharedAction::proxyHovered()
{
    Q_EMIT hovered();
}

void SharedAction::proxyTriggered(bool checked)
{
    setChecked(checked);
    Q_EMIT triggered(checked);
}

void SharedAction::proxyToggled(bool checked)
{
    setChecked(checked);
    updateProxyActions();
}

void SharedAction::forget(QObject *widget)
{
    const auto it = m_proxies.find(static_cast<QWidget *>(widget));
    if (it == m_proxies.end())
        return;
    for (auto o = m_overrides.begin(); o != m_overrides.end();) {
        if (o->first == it.value())
            o = m_overrides.erase(o);
        else
            ++o;
    }
    m_proxies.erase(it);
}
