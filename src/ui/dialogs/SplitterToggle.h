#pragma once

#include <QPointer>
#include <QSplitter>

// A splitter whose second pane (the document details) can be hidden and shown again at the
// width it had. The main pane's width before the last hide is remembered, also across runs in
// "view/splitterBeforeHide", which every such splitter shares: each reads it when built and
// writes it when destroyed.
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

private:
    int sizeOf(const QWidget *pane) const;

    QPointer<QWidget> m_collapsiblePane;
    QPointer<QWidget> m_mainPane;
    int m_rememberedWidth = -1;
};
