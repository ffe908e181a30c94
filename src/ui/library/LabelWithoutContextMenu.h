#pragma once

#include <QLabel>

// A label that ignores context-menu requests, so that the window's own menu does not open
// over a notice text either.
class LabelWithoutContextMenu : public QLabel
{
    Q_OBJECT
public:
    explicit LabelWithoutContextMenu(QWidget *parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};
