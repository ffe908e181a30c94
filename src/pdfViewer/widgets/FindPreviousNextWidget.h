#pragma once

#include <QWidget>

// The page widget's search bar. Hidden until a search asks for it; closed() when the user
// dismisses it.
class FindPreviousNextWidget final : public QWidget
{
    Q_OBJECT
public:
    explicit FindPreviousNextWidget(QWidget *parent = nullptr);

Q_SIGNALS:
    void closed();
};
