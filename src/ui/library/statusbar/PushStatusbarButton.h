#pragma once

#include <QPushButton>

// A small status-bar button that draws only its icon, darkened while checked or pressed.
class PushStatusbarButton : public QPushButton
{
    Q_OBJECT
public:
    PushStatusbarButton(const QIcon &icon, const QString &text, QWidget *parent = nullptr);
    PushStatusbarButton(const QString &text, QWidget *parent = nullptr);
    explicit PushStatusbarButton(QWidget *parent = nullptr);

    // A drag resting on the button for 200 ms emits dragHovered().
    void enableDragHover();

Q_SIGNALS:
    void dragHovered();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setUp();
};
