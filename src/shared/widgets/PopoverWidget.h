#pragma once

#include <QBrush>
#include <QImage>
#include <QMargins>
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QWidget>

class GhostWidget;
class QPropertyAnimation;
class QStackedLayout;

// A bubble next to a target widget that points at a rectangle of it with an arrow. It keeps
// to the preferred side unless it would run off the available area, follows the target when
// it moves, fades in and out, and dismisses itself on Escape, when the target goes away and,
// by policy, when the user works elsewhere.
class PopoverWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    enum PopoverContainer {
        WindowContainer = 0,
        WidgetContainer = 1,
    };
    enum AutoDismissPolicy {
        DismissWhenTargetFocused = 0,
        DismissOnOutsideInteraction = 1,
    };

    PopoverWidget(PopoverWidget::PopoverContainer container, QWidget *parent);

    // The old content widget is deleted later.
    void setContentWidget(QWidget *widget);
    QWidget *contentWidget() const { return m_contentWidget; }
    void setContentMargins(const QMargins &margins) { m_contentMargins = margins; }
    PopoverWidget *setFocusOnPopup(bool focusOnPopup);
    void setAutoDismissPolicy(AutoDismissPolicy policy) { m_autoDismissPolicy = policy; }
    AutoDismissPolicy autoDismissPolicy() const { return m_autoDismissPolicy; }

    // Where the arrow tip sits along the popover, as a fraction of its width (up and down
    // arrows) or height (left and right arrows).
    void setPreferredArrowOffset(double offset);
    Qt::ArrowType arrow() const { return m_arrow; }
    // In the popover's own coordinates.
    QPoint arrowPoint() const { return m_arrowPoint; }

    void fadeIn();
    void fadeOut();

    void setBackground(const QPen &stroke, const QBrush &fill);
    QPen backgroundStroke() const { return m_backgroundStroke; }
    QBrush backgroundFill() const { return m_backgroundFill; }

    QWidget *currentTarget() const { return m_target; }
    QRect targetRect() const { return m_targetRect; }
    bool isActive() const { return m_target != nullptr; }

    qreal opacity() const { return m_opacity; }
    void setOpacity(double opacity);

    QPainterPath outlinePath() const;
    QMargins outlineRectMargins() const;
    QMargins outlineMargins() const;
    // In widget coordinates: within the bubble body or its arrow strip.
    bool isPointWithinPopover(const QPoint &point) const;

    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    // target must be the parent widget or one of its descendants.
    void popup(QWidget *target, QRect rect, Qt::ArrowType preferredArrow);
    void dismiss();

Q_SIGNALS:
    void activeChanged(bool active);
    void shown();
    void dismissed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void targetDestroyed();
    void fadeComplete();

private:
    bool isWindowContainer() const;
    QPoint targetPos(Qt::ArrowType arrow) const;
    QPoint positionForArrowType(Qt::ArrowType arrow) const;
    QRect bounds() const;
    void adjustPosition();
    void releaseTarget();

    QWidget *m_target = nullptr;
    QRect m_targetRect;
    QWidget *m_contentWidget = nullptr;
    GhostWidget *m_ghostWidget;
    QStackedLayout *m_stack;
    Qt::ArrowType m_preferredArrow = Qt::UpArrow;
    double m_preferredArrowOffset = 0.5;
    QPoint m_arrowPoint;
    Qt::ArrowType m_arrow = Qt::UpArrow;
    QPropertyAnimation *m_fadeAnimation;
    QPen m_backgroundStroke;
    QBrush m_backgroundFill;
    AutoDismissPolicy m_autoDismissPolicy = DismissOnOutsideInteraction;
    double m_opacity = 0;
    QMargins m_contentMargins { 10, 6, 10, 6 };
    bool m_focusOnPopup = false;
    // The painted background and what it was painted for.
    QImage m_outlineImage;
    QImage m_shadowImage;
    QPainterPath m_imagePath;
    double m_imageOpacity = -1;
};

Qt::WindowFlags popoverWindowFlags();
QPainterPath roundRectWithArrowOutline(
    const QRect &rect, double radius, Qt::ArrowType arrow, QPoint arrowPos, double arrowSize);
bool isVerticalArrow(Qt::ArrowType arrow);
bool isHorizontalArrow(Qt::ArrowType arrow);
// True also when object is ancestor itself.
bool isChildOf(QObject *object, QObject *ancestor);
