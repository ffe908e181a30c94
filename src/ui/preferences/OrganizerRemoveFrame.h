#pragma once

#include <QFrame>

class OrganizerDragWidget;

// The area of unused field bubbles; a bubble dragged here from the row leaves the pattern.
class OrganizerRemoveFrame final : public QFrame
{
    Q_OBJECT
public:
    explicit OrganizerRemoveFrame(QWidget *parent = nullptr);

Q_SIGNALS:
    void widgetRemoved(OrganizerDragWidget *widget);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
