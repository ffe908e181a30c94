#pragma once

#include <QObject>
#include <QString>

class EventLog;
class QWidget;

// One page of the first-run wizard. The step tells the dialog through its flags and signals what
// the buttons may do; the dialog asks it before it moves on, and the step may refuse.
class OnBoardingStep : public QObject
{
    Q_OBJECT
public:
    OnBoardingStep(const QString &title, QWidget *widget, bool canSkip, QObject *parent = nullptr);
    ~OnBoardingStep() override;

    QString title() const { return m_title; }
    QWidget *widget() const { return m_widget; }
    EventLog *eventLog() const { return m_eventLog; }
    bool canSkip() const { return m_canSkip; }
    bool canContinue() const { return m_canContinue; }
    bool canGoBack() const { return m_canGoBack; }
    bool canPressExtraButton() const { return m_canPressExtraButton; }
    bool includeInStepCount() const { return m_includeInStepCount; }

    // The setters change the flag only: a step emits updated() itself when the dialog should look.
    void setTitle(const QString &title) { m_title = title; }
    void setWidget(QWidget *widget) { m_widget = widget; }
    void setEventLog(EventLog *log) { m_eventLog = log; }
    void setCanContinue(bool canContinue) { m_canContinue = canContinue; }
    void setCanGoBack(bool canGoBack) { m_canGoBack = canGoBack; }
    void setCanPressExtraButton(bool canPress) { m_canPressExtraButton = canPress; }
    void setIncludeInStepCount(bool include) { m_includeInStepCount = include; }

    // Records an error of this step in the event log, when the step has one.
    void recordError(const QString &errorType, const QString &errorMessage);

    // An empty label leaves the dialog's own.
    virtual void getNextButtonLabel(QString &label) const;
    virtual bool usesExtraButton() const;
    virtual void getExtraButtonLabel(QString &label) const;
    virtual void setProfileUrl(const QString &url);

public Q_SLOTS:
    // True when the dialog may move on.
    virtual bool skipButtonClicked();
    virtual bool nextButtonClicked();
    virtual bool backButtonClicked();
    virtual void extraButtonClicked();
    // Each time the step becomes current, and each time it stops being current.
    virtual void activated();
    virtual void deactivated();

Q_SIGNALS:
    void updated();
    void clickNext();
    void setWaiting(bool isWaiting);

protected:
    // Only the sign-in step offers Skip late: when the web service turns out to be unreachable.
    void setCanSkip(bool canSkip) { m_canSkip = canSkip; }

private:
    EventLog *m_eventLog = nullptr;
    QString m_title;
    QWidget *m_widget = nullptr;
    bool m_canSkip;
    bool m_canContinue = true;
    bool m_canGoBack = true;
    bool m_canPressExtraButton = false;
    bool m_includeInStepCount = true;
};
