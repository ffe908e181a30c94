#pragma once

#include <QAction>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>

class QWidget;

// One command shown in several widgets, each holding a proxy action of its own. Whatever
// changes on the shared action is copied into every proxy; a trigger, toggle or hover of a
// proxy is reported as the shared action's own. A proxy belongs to its widget.
class SharedAction : public QAction
{
    Q_OBJECT
public:
    explicit SharedAction(QObject *parent = nullptr);
    SharedAction(const QString &text, QObject *parent);
    SharedAction(const QIcon &icon, const QString &text, QObject *parent);

    // The widget's proxy, made on the first request; add it to the widget in place of this.
    // Invokable: the tool bar asks for its proxy by name.
    Q_INVOKABLE QAction *actionForWidget(QWidget *widget);
    // Shows or hides the command in that widget only; later changes leave it so there.
    virtual void setVisibleInWidget(QWidget *widget, bool visible);

    // Whether the named property of that proxy is exempt from copying.
    bool override(QAction *proxy, const QString &property) const;
    void setOverride(QAction *proxy, const QString &property, bool exempt);

public Q_SLOTS:
    void updateProxyActions();

protected:
    virtual QAction *createProxyAction(QWidget *widget);
    virtual void cloneToProxy(QAction *proxy);
    virtual void connectProxyAction(QAction *proxy);

private Q_SLOTS:
    void proxyHovered();
    void proxyTriggered(bool checked);
    void proxyToggled(bool checked);

private:
    void forget(QObject *widget);

    QHash<QWidget *, QAction *> m_proxies;
    QSet<QPair<QAction *, QString>> m_overrides;
};
