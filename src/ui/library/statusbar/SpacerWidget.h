#pragma once

#include <QSizePolicy>
#include <QWidget>

// A widget that only takes room: a spacer of the given width and horizontal policy.
class SpacerWidget : public QWidget
{
    Q_OBJECT
public:
    SpacerWidget(int extent, QSizePolicy::Policy policy, QWidget *parent = nullptr);
    explicit SpacerWidget(QSizePolicy::Policy policy, QWidget *parent = nullptr);

    int extent() const { return m_extent; }

private:
    int m_extent;
};
