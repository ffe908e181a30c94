#pragma once

#include <QWidget>

class QTimeLine;
class QVBoxLayout;
class SlidingLayoutItem;

// Holds one central widget and shows it with a vertical slide: opening grows the container
// from height 0 to the widget's height while the widget's lower edge moves into view.
class SlidingContainerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SlidingContainerWidget(QWidget *parent = nullptr);
    ~SlidingContainerWidget() override;

    // Not owned: the caller makes it a child of the container.
    void setCentralWidget(QWidget *widget);
    QWidget *centralWidget() const { return m_centralWidget; }
    // The target of the last slide, not whether it has finished.
    bool contentsVisible() const { return m_contentsVisible; }
    bool isCollapsing() const;
    double expansionProportion() const;
    void setSlideDuration(int milliseconds);
    bool hasManagingLayout() const;
    bool isInLayout(QLayout *layout) const;

public Q_SLOTS:
    void slideDown();
    void rollUp();
    // A call during a slide reverses it from where it is.
    void setContentsVisible(bool visible);
    void slideValueChanged();

Q_SIGNALS:
    void slideStarted();
    void slideFinished();
    // Both at the start of the movement; slideFinished() marks its end.
    void opened();
    void closed();

protected:
    bool event(QEvent *event) override;

private:
    void updateContentsShown();

    QWidget *m_centralWidget = nullptr;
    bool m_contentsVisible = false;
    QTimeLine *m_timeLine;
    QVBoxLayout *m_layout;
    SlidingLayoutItem *m_item = nullptr; // owned by the layout
};
