#pragma once

#include <QComboBox>

// A combo box that leaves the mouse wheel to the scroll area around it, so scrolling a form
// never changes its value by accident.
class ComboBoxNoWheel final : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBoxNoWheel(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};
