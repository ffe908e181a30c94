#pragma once

#include <QComboBox>

// A combo box that leaves the mouse wheel to the scroll area around it, so scrolling a form
// never changes its value by accident.
class ComboBoxNoWheel final : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBoxNoWheel(QWidget *parent = nullptr);

    // On (the default): the wheel goes on to the widgets around the box. Off: it does nothing.
    bool passToParent() const { return m_passToParent; }
    void setPassToParent(bool pass) { m_passToParent = pass; }

protected:
    bool event(QEvent *event) override;

private:
    bool m_passToParent = true;
};

// The same for any widget it is installed on: the widget never sees the wheel, its parent gets
// it instead. A watched object without a parent widget swallows the wheel.
class ComboBoxWheelFilter final : public QObject
{
    Q_OBJECT
public:
    explicit ComboBoxWheelFilter(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
