#pragma once

#include "DetailsLineEdit.h"

#include <QPoint>

// A read-only line showing an attached file's name; reports clicks (not drags), double-clicks
// and the Delete key to its owner, which opens, renames or removes the file.
class FileDisplay : public DetailsLineEdit
{
    Q_OBJECT
public:
    explicit FileDisplay(QWidget *parent = nullptr);

    FocusMode focusMode() const override;
    bool showGreyTextWhenFocused() const override;
    QColor hoverColor() const override;

Q_SIGNALS:
    void clicked();
    void doubleClicked();
    void deletePressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    QPoint m_pressPosition;
    // The event time of the press, in milliseconds; 0 before the first press.
    quint64 m_pressTime = 0;
};
