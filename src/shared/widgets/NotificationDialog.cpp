/*
 * Shows one notification at a time in a dialog, following its text and busy state through signals,
 * and lends it room for extra widgets. Replacing or dismissing a notification first cuts the old
 * connections, then swaps the widgets, then refreshes text, size and throbber. Widgets made for
 * the view die with their use here, while a notification's own are handed back, told apart by a
 * property set in Notification::addWidget(). The waiting dialogs reuse all this with a temporary
 * notification and end on a signal or a timer.
 */
#include "NotificationDialog.h"

#include "Throbber.h"
#include "ThrobberWidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

NotificationDialog::NotificationDialog(QSharedPointer<Notification> notification, QWidget *parent)
    : QDialog(parent)
    , m_throbberWidget(new ThrobberWidget(this))
    , m_textLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("notificationDialog"));
    m_textLabel->setObjectName(QStringLiteral("notificationText"));
    setWindowTitle(QCoreApplication::applicationName());
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_textLabel);
    layout->addWidget(m_throbberWidget);
    m_throbberWidget->setFixedSize(20, 20);
    // A link in the text is the notification's to follow, through its handler.
    connect(m_textLabel, &QLabel::linkActivated, this, [this](const QString &link) {
        // Looks up the notification at the time of the click, so this one connection serves
        // whichever is current.
        if (m_notification)
            m_notification->linkActivated(link);
    });
    // Comes last because it fills the label, the layout and the throbber made above.
    addNotification(notification);
}

// The notification's own widgets are kept as objects by the library of notifications, which
// knows no widgets: they go in and come out as widgets here.
void Notification::addWidget(QWidget *widget)
{
    if (!widget || m_widgets.contains(widget))
        return;
    // The mark letGoOfNotificationWidget() reads to decide between giving back and deleting.
    widget->setProperty(OwnWidgetProperty, true);
    m_widgets.append(widget);
}

QList<QWidget *> Notification::widgets() const
{
    QList<QWidget *> widgets;
    for (const QPointer<QObject> &object : m_widgets) {
        // Widgets deleted elsewhere have left a null pointer in the list and are skipped.
        if (auto *widget = qobject_cast<QWidget *>(object.data()))
            widgets.append(widget);
    }
    return widgets;
}

QList<QWidget *> showNotificationWidgets(const Notification &notification, QWidget *view)
{
    QList<QWidget *> widgets = notification.createWidgets(view);
    for (QWidget *widget : notification.widgets()) {
        // Takes the widget away from a view that may still show it; that view later sees a
        // different parent and leaves it alone.
        widget->setParent(view);
        // Given back hidden by the view before.
        widget->show();
        widgets.append(widget);
    }
    return widgets;
}

void letGoOfNotificationWidget(QWidget *widget, const QWidget *view)
{
    if (!widget)
        return;
    if (!widget->property(Notification::OwnWidgetProperty).toBool()) {
        // Deletion waits for the event loop, so a widget whose own signal led here survives until
        // its handler returns.
        widget->deleteLater();
        return;
    }
    // Another view may have borrowed it since.
    if (widget->parentWidget() != view)
        return;
    widget->hide();
    widget->setParent(nullptr);
}

// Must run before the base class destroys the dialog's children, or the notification's own widgets
// would be deleted with them.
NotificationDialog::~NotificationDialog()
{
    for (const QPointer<QWidget> &widget : std::as_const(m_extraWidgets))
        letGoOfNotificationWidget(widget, this);
}

void NotificationDialog::addNotification(QSharedPointer<Notification> notification)
{
    if (m_notification)
        disconnect(m_notification.data(), nullptr, this, nullptr);
    m_notification = notification;
    // Done before the null check, so that a null notification also clears out the previous one's
    // widgets.
    showExtraWidgets();
    if (!m_notification)
        return;
    m_textLabel->setText(m_notification->text());
    adjustSize();
    // The signals connected below report later changes; the present state has to be applied by
    // hand.
    notificationBusyChanged(m_notification->isBusy());
    connect(m_notification.data(), &Notification::textChanged, this,
        &NotificationDialog::notificationTextChanged);
    connect(m_notification.data(), &Notification::isBusyChanged, this,
        &NotificationDialog::notificationBusyChanged);
}

void NotificationDialog::showExtraWidgets()
{
    // The widgets made for the previous notification go with it; its own go back to it.
    for (const QPointer<QWidget> &widget : std::as_const(m_extraWidgets)) {
        letGoOfNotificationWidget(widget, this);
    }
    m_extraWidgets.clear();
    if (!m_notification)
        return;
    const QList<QWidget *> widgets = showNotificationWidgets(*m_notification, this);
    for (QWidget *widget : widgets) {
        layout()->addWidget(widget);
        m_extraWidgets.append(widget);
    }
}

void NotificationDialog::dismissNotification()
{
    if (m_notification)
        disconnect(m_notification.data(), nullptr, this, nullptr);
    // Reset before showExtraWidgets(), which then removes the old widgets and finds none to add.
    m_notification.reset();
    m_textLabel->clear();
    showExtraWidgets();
    adjustSize();
    notificationBusyChanged(false);
}

void NotificationDialog::closeEvent(QCloseEvent *event)
{
    if (m_notification && m_notification->isBusy())
        event->ignore();
    else
        event->accept();
}

void NotificationDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel) && m_notification && m_notification->isBusy()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void NotificationDialog::notificationTextChanged(QString text)
{
    m_textLabel->setText(text);
    adjustSize();
}

void NotificationDialog::notificationBusyChanged(bool busy)
{
    if (busy)
        m_throbberWidget->throbber()->start();
    else
        m_throbberWidget->throbber()->stop();
    // m_showOnBusy is still false during construction, so creating the dialog for a busy
    // notification does not show it.
    if (m_showOnBusy)
        setVisible(busy);
    m_throbberWidget->setVisible(busy);
}

bool NotificationDialog::showWaitingDialog(QWidget *parent, const QString &text,
    const std::function<QMetaObject::Connection(QDialog *)> &connectSignal, int timeoutMs)
{
    NotificationDialog dialog(Notification::create(text, true), parent);
    connectSignal(&dialog);
    // With the dialog as context, the timer's call is dropped if the dialog is gone before the
    // time is up.
    QTimer::singleShot(timeoutMs, &dialog, &QDialog::reject);
    return dialog.exec() == QDialog::Accepted;
}

bool NotificationDialog::showWaitingDialog(
    QWidget *parent, const QString &text, QObject *sender, const char *signal, int timeoutMs)
{
    return showWaitingDialog(
        parent, text,
        [sender, signal](QDialog *dialog) {
            return QObject::connect(sender, signal, dialog, SLOT(accept()));
        },
        timeoutMs);
}
