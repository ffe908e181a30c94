#pragma once

#include <QAbstractButton>

// A 16 × 16 button that draws only its icon, in the disabled look once a left-button release
// has asked for canceling, until the flag is cleared.
class CancelButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CancelButton(QWidget *parent = nullptr);

    bool isCanceling() const;
    void setCanceling(bool canceling);
    QSize sizeHint() const override;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_canceling = false;
};
