#pragma once

#include <QCheckBox>

// A check box whose state only its owner changes: a press is reported, nothing toggles.
class NonResponsiveCheckBox final : public QCheckBox
{
    Q_OBJECT
public:
    NonResponsiveCheckBox(const QString &text, QWidget *parent);

Q_SIGNALS:
    void mousePressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
