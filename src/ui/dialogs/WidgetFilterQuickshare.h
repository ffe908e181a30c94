#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QPushButton;

// The lower part of the main window's left pane: shows at most one of its panes, the field
// filter or the quick-share contacts, each with a toggle button in the status bar. The button of
// the hidden pane swaps the panes; the button of the shown pane collapses the whole switcher.
// The choice is kept across restarts; while the quick-share feature is off the filter shows.
class WidgetFilterQuickshare final : public QWidget
{
    Q_OBJECT
public:
    enum VisibleWidget {
        NoWidget = 1,
        FilterWidget = 2,
        QuickshareWidget = 3,
    };
    Q_ENUM(VisibleWidget)

    explicit WidgetFilterQuickshare(QWidget *parent = nullptr);
    // Stores the shown pane.
    ~WidgetFilterQuickshare() override;

    // Neither pane nor button is owned here; the pane joins the layout.
    void setWidget(VisibleWidget which, QWidget *widget);
    void setButton(VisibleWidget which, QPushButton *button);
    QWidget *widget(VisibleWidget which) const;

    VisibleWidget visibleWidget() const { return m_visible; }
    void setVisibleWidget(VisibleWidget which);
    void updateVisibility();

    void loadSettings();
    void saveSettings() const;

    // The room of the largest pane, shown or not, so that swapping the panes keeps the
    // switcher's share of the splitter it lies in.
    QSize sizeHint() const override;

public Q_SLOTS:
    void buttonActivated(QPushButton *button);

private:
    struct WidgetButton
    {
        QPointer<QWidget> widget;
        QPointer<QPushButton> button;
    };

    VisibleWidget m_visible = NoWidget;
    QHash<VisibleWidget, WidgetButton> m_entries;
};
