#pragma once

#include <QPointer>
#include <QSplitter>

class SplitterHandleToggle;

// A splitter whose second pane (the document details) can be hidden and shown again at the
// width it had. The main pane's width before the last hide is remembered, also across runs in
// "view/splitterBeforeHide", which every such splitter shares: each reads it when built and
// writes it when destroyed. Its handles carry an arrow whose click hides or shows the pane
// (except under macOS styling, where the arrow is not offered).
class SplitterToggle : public QSplitter
{
    Q_OBJECT
public:
    explicit SplitterToggle(QWidget *parent = nullptr);
    SplitterToggle(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~SplitterToggle() override;

    // Neither pane is owned; both must be widgets of this splitter to be sized.
    void setPanes(QWidget *mainPane, QWidget *collapsiblePane);
    QWidget *mainPane() const { return m_mainPane; }
    QWidget *collapsiblePane() const { return m_collapsiblePane; }
    bool isCollapsablePaneVisible() const;
    // Shows the pane at the remembered width, or at its size hint when that width would make it
    // narrower than its hint.
    void ensureCollapsablePaneIsVisible();
    // Remembers the main pane's width, also when the pane is hidden already.
    void ensureCollapsablePaneIsNotVisible();
    int rememberedWidth() const { return m_rememberedWidth; }

public Q_SLOTS:
    void togglePaneVisibility();

protected:
    QSplitterHandle *createHandle() override;

private:
    int sizeOf(const QWidget *pane) const;
    void clearHandleHighlight();

    QPointer<QWidget> m_collapsiblePane;
    QPointer<QWidget> m_mainPane;
    int m_rememberedWidth = -1;
    // The handle made last: with the two panes added in order, the one between them.
    QPointer<SplitterHandleToggle> m_handle;
};
