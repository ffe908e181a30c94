#pragma once

#include <QSplitter>

// The splitter of the window footer (the status bar): one pixel high, as wide as it may grow,
// with a FooterDividerHandle whose children cannot be collapsed.
class FooterDivider : public QSplitter
{
public:
    explicit FooterDivider(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // Shows or hides the drawing of the first handle; it stays draggable.
    void setHandleVisible(bool visible);
    static int handleWidth();

protected:
    QSplitterHandle *createHandle() override;
};
