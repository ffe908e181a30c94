#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QBoxLayout;
class QLabel;
class QTimer;
class Throbber;

// The state of an identifier lookup beside its button: the button while idle, a throbber while
// retrieving, and for three seconds after a result an icon with "Lookup Succeeded" or
// "Lookup Failed".
class LookupWidget : public QWidget
{
    Q_OBJECT
public:
    enum State {
        Idle = 0,
        Retrieving = 1,
        Succeeded = 2,
        Failed = 3,
    };

    // How long a result stays on show, in milliseconds.
    static constexpr int ResultDisplayTime = 3000;

    explicit LookupWidget(QWidget *parent = nullptr);
    ~LookupWidget() override;

    // Called once: the button joins the layout and its clicks become clicked().
    void setLookupButton(QAbstractButton *button);
    QAbstractButton *lookupButton() const;
    void setShowTextLabel(bool show);
    State state() const { return m_state; }

    QLabel *textLabel() const { return m_textLabel; }
    QLabel *iconLabel() const { return m_iconLabel; }
    QTimer *timer() const { return m_timer; }
    Throbber *throbber() const { return m_throbber; }

    QSize minimumSizeHint() const override;

public Q_SLOTS:
    void setState(LookupWidget::State state);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private Q_SLOTS:
    void timerTimeout();

private:
    State m_state = Idle;
    QTimer *m_timer;
    Throbber *m_throbber;
    QPointer<QAbstractButton> m_lookupButton;
    QLabel *m_textLabel;
    QLabel *m_iconLabel;
    QBoxLayout *m_layout;
    bool m_showTextLabel = true;
};
