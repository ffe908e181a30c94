#pragma once

#include <QWidget>

// The search bar's content: the window background with a grey line along its bottom row.
class SearchBarCentralWidget final : public QWidget
{
    Q_OBJECT
public:
    explicit SearchBarCentralWidget(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
