#pragma once

#include <QList>
#include <QWidget>

class PushStatusbarButton;
class QHBoxLayout;
class SpacerWidget;

// A row of status-bar buttons with separator lines after each, and optionally before the first.
class PushStatusbarButtonContainer : public QWidget
{
    Q_OBJECT
public:
    explicit PushStatusbarButtonContainer(QWidget *parent = nullptr);

    // The previous buttons leave the row but are not deleted.
    void setButtons(const QList<PushStatusbarButton *> &buttons);
    QList<PushStatusbarButton *> buttons() const { return m_buttons; }
    void setDrawLineLeftFirstButton(bool draw);
    bool drawsLineLeftOfFirstButton() const { return m_drawLineLeftOfFirstButton; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<PushStatusbarButton *> m_buttons;
    QHBoxLayout *m_layout;
    SpacerWidget *m_spacer;
    bool m_drawLineLeftOfFirstButton = true;
};
