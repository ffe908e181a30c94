#include "Notification.h"

#include "ExternalLinkHandler.h"
#include "GlobalSettings.h"
#include "SettingStore.h"
#include "logging.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// One key per object name; a separator in the name must not open a settings group.
QString doNotShowAgainKey(const QString &objectName)
{
    QString name = objectName;
    name.replace(u'/', u'_').replace(u'\\', u'_');
    return u"DoNotShowAgain/"_s + name;
}

} // namespace

Q_GLOBAL_STATIC_WITH_ARGS(ExternalLinkHandler, defaultLinkHandler, (nullptr))

Notification::Notification(
    const QIcon &icon, const QString &text, bool busy, GenericLinkHandler *linkHandler)
    : m_linkHandler(linkHandler ? linkHandler : defaultLinkHandler())
{
    setIcon(icon);
    setText(text);
    m_closeActionText = tr("Close");
    setBusy(busy);
}

Notification::~Notification()
{
    deleteWidgets();
}

QSharedPointer<Notification> Notification::create(const QString &text, bool busy)
{
    return QSharedPointer<Notification>(new Notification(QIcon(), text, busy, nullptr));
}

void Notification::setText(const QString &text)
{
    m_text = text;
    Q_EMIT textChanged(text);
}

void Notification::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT isBusyChanged(busy);
}

void Notification::addAction(int id, const QString &text)
{
    m_actions.append(qMakePair(id, text));
}

void Notification::addWidget(WidgetFactory factory)
{
    if (factory)
        m_widgetFactories.append(std::move(factory));
}

QList<QWidget *> Notification::createWidgets(QWidget *view) const
{
    QList<QWidget *> widgets;
    widgets.reserve(m_widgetFactories.size());
    for (const WidgetFactory &factory : m_widgetFactories) {
        if (QWidget *widget = factory(view))
            widgets.append(widget);
    }
    return widgets;
}

void Notification::deleteWidgets()
{
    const QList<QPointer<QObject>> widgets = std::exchange(m_widgets, {});
    for (const QPointer<QObject> &widget : widgets)
        delete widget.data();
}

void Notification::setDoNotShowAgainEnabled(bool enabled)
{
    if (objectName().isEmpty()) {
        qCWarning(lcShared) << "Notification object must have a name to support setDoNotShowAgainEnabled()";
        enabled = false;
    }
    m_doNotShowAgainEnabled = enabled;
}

bool Notification::isDoNotShowAgainChosen() const
{
    if (!m_doNotShowAgainEnabled)
        return false;
    return Settings::global()->store()->value(doNotShowAgainKey(objectName()), false).toBool();
}

void Notification::setDoNotShowAgainChosen(bool chosen)
{
    if (!m_doNotShowAgainEnabled)
        return;
    SettingStore *store = Settings::global()->store();
    if (chosen)
        store->setValue(doNotShowAgainKey(objectName()), true);
    else
        store->remove(doNotShowAgainKey(objectName()));
    store->sync();
}

void Notification::setLinkHandler(GenericLinkHandler *handler, bool takeOwnership)
{
    m_linkHandler = handler ? handler : defaultLinkHandler();
    if (handler && takeOwnership)
        handler->setParent(this);
}

GenericLinkHandler *Notification::linkHandler() const
{
    return m_linkHandler == defaultLinkHandler() ? nullptr : m_linkHandler;
}

void Notification::setDismissWhenSync(bool dismiss)
{
    m_dismissWhenSync = dismiss;
}

bool Notification::dismissWhenSync() const
{
    return m_dismissWhenSync;
}

void Notification::trigger(int id)
{
    Q_EMIT triggered(id);
}

void Notification::linkActivated(const QString &location)
{
    GenericLinkHandler *handler = m_linkHandler ? m_linkHandler.data() : defaultLinkHandler();
    handler->handle(location);
}

void Notification::close(Notification::CloseReason reason)
{
    Q_EMIT closed(reason);
}
