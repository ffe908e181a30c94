#pragma once

#include "LineEditWithHint.h"

#include <QIcon>
#include <QRectF>
#include <QString>

class UpdateTimer;

// The program's search box: a magnifier (with a drop-down arrow when a menu is offered), a
// clear button while there is text, and a report of the typed text once the user pauses
// (100 ms quiet, at the latest 500 ms after the first key). Return and Enter report at once.
class SearchLineEdit final : public LineEditWithHint
{
    Q_OBJECT
public:
    explicit SearchLineEdit(QWidget *parent);

    // Off: typed text is reported only by Return and Enter.
    void setUpdateOnTextChange(bool updateOnTextChange);
    // Quiet period in milliseconds; a burst reports at the latest after five times as long.
    void setUpdateTimerDelay(int delay);
    UpdateTimer *updateTimer() const { return m_updateTimer; }
    void setDropDownEnabled(bool enabled);
    bool isDropDownEnabled() const { return m_dropDownEnabled; }
    // Empty while there is no text.
    QRectF clearButtonRect() const;
    int iconAreaWidth() const { return m_iconAreaWidth; }

Q_SIGNALS:
    void searchTextChanged(QString text);
    void dropDownActivated();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private Q_SLOTS:
    void notifyUpdate();

private:
    bool m_pressedOnClearButton = false;
    bool m_dropDownEnabled = false;
    QIcon m_searchIcon;
    QIcon m_dropDownIcon;
    int m_boxHeight = 23;
    int m_iconAreaWidth = 0;
    UpdateTimer *m_updateTimer;
    QMetaObject::Connection m_textChangedConnection;
    QMetaObject::Connection m_updateConnection;
};
