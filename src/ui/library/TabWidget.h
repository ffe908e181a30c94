#pragma once

#include <QTabWidget>

// The details pane's tab widget. On Windows it closes off its bottom with a light and a dark
// line in the tone of the button colour.
class TabWidget final : public QTabWidget
{
public:
    explicit TabWidget(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
