#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <functional>

class GenericLinkHandler;
class QWidget;

// A message for the user with rich text, actions and a busy state; views show it and report
// the chosen action and why it was closed. Always held through a QSharedPointer.
class Notification : public QObject
{
    Q_OBJECT
public:
    using Pointer = QSharedPointer<Notification>;

    enum CloseReason {
        Dismissed = 0,
        ClosedByUser = 1,
    };

    // A null linkHandler means the process-wide handler that opens links in the browser.
    Notification(
        const QIcon &icon, const QString &text, bool busy, GenericLinkHandler *linkHandler);
    ~Notification() override;

    static QSharedPointer<Notification> create(const QString &text, bool busy);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon &icon) { m_icon = icon; }
    QString closeActionText() const { return m_closeActionText; }
    void setCloseActionText(const QString &text) { m_closeActionText = text; }
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    QList<QPair<int, QString>> actions() const { return m_actions; }
    void addAction(int id, const QString &text);

    // Extra widgets shown with the message. The notification holds only how to make them: each
    // view that shows it makes its own with itself as parent, so the view owns them and they
    // never outlive it.
    using WidgetFactory = std::function<QWidget *(QWidget *view)>;
    void addWidget(WidgetFactory factory);
    // The extra widgets for one view, children of that view; factories that made none are skipped.
    QList<QWidget *> createWidgets(QWidget *view) const;

    // Widgets of the notification's own, deleted with it; one view at a time borrows them
    // (showNotificationWidgets in NotificationDialog.h). addWidget and widgets are defined with
    // the widgets (NotificationDialog.cpp): this library knows them as objects only.
    void addWidget(QWidget *widget);
    QList<QWidget *> widgets() const;
    void deleteWidgets();
    // Set on the widgets added with addWidget.
    static constexpr char OwnWidgetProperty[] = "notificationOwnsWidget";

    bool doNotShowAgainEnabled() const { return m_doNotShowAgainEnabled; }
    // Refused (stored as false) for a notification without an object name.
    void setDoNotShowAgainEnabled(bool enabled);
    // Whether the user asked never to see a notification of this object name again. The choice
    // is kept in the global settings under the object name, so it also holds for the copies
    // made later and in later runs. Always false while the choice is not offered.
    bool isDoNotShowAgainChosen() const;
    void setDoNotShowAgainChosen(bool chosen);

    void setLinkHandler(GenericLinkHandler *handler, bool takeOwnership);
    // Null while the process-wide default handler is in use.
    GenericLinkHandler *linkHandler() const;

public Q_SLOTS:
    virtual void setDismissWhenSync(bool dismiss);
    virtual bool dismissWhenSync() const;
    virtual void trigger(int id);
    virtual void linkActivated(const QString &location);
    virtual void close(Notification::CloseReason reason);

Q_SIGNALS:
    void triggered(int id);
    void closed(Notification::CloseReason reason);
    void textChanged(QString newText);
    void isBusyChanged(bool isBusy);

private:
    QString m_text;
    QString m_closeActionText;
    QIcon m_icon;
    QList<QPair<int, QString>> m_actions;
    QList<WidgetFactory> m_widgetFactories;
    QList<QPointer<QObject>> m_widgets;
    bool m_doNotShowAgainEnabled = false;
    // Guarded: a handler owned elsewhere may go first; links then fall back to the default.
    QPointer<GenericLinkHandler> m_linkHandler;
    bool m_busy = false;
    bool m_dismissWhenSync = false;
};

Q_DECLARE_METATYPE(Notification::CloseReason)
