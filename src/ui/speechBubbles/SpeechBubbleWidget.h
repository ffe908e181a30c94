#pragma once

#include "SpeechBubble.h"

#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPainter;
class QTextBrowser;

// A painted button of the bubble: a light "next" button or a dark "close" button.
class SpeechBubbleButton : public QPushButton
{
    Q_OBJECT
public:
    enum Type { Next = 0, Close = 1 };
    Q_ENUM(Type)

    explicit SpeechBubbleButton(QWidget *parent);
    Type type() const { return m_type; }
    void setType(Type type);

    static constexpr float m_cornerRadius = 4.0f;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Type m_type = Next;
};

// Installed on the bubble's target and the widgets around it: moves, resizes, shows, hides and
// new parents reach the bubble.
class WidgetFollower : public QObject
{
    Q_OBJECT
public:
    explicit WidgetFollower(QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The speech bubble over the main window: points its arrow at a widget found by object name,
// follows it, and hides while it is hidden, empty or gone. Authors edit the bubble in place in
// editing mode (double click).
class SpeechBubbleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SpeechBubbleWidget(QWidget *parent);
    SpeechBubbleWidget(SpeechBubble *bubble, QWidget *parent);

    void setSpeechBubble(SpeechBubble *bubble, const QString &progressText);
    SpeechBubble *speechBubble() const { return m_bubble; }
    void setTargetWidgetName(const QString &name);
    void setTargetWidget(QWidget *target, const QRect &rectangle);
    QWidget *targetWidget() const { return m_target; }
    bool isTargetVisible() const;

    void updateGeometry();
    void updateArrow();
    void targetGeometryChanged();
    void targetVisibilityChanged();
    // The target or a widget around it moved to another parent.
    void targetParentChanged();

    void setEditing(bool on);
    bool editing() const { return m_editing; }
    bool isModified() const { return m_modified; }

    void setStaticOffset(const QPoint &offset);
    void setDynamicOffset(const QPoint &offset);
    void setArrowOffset(int offset);
    void setArrow(SpeechBubble::Arrow arrow);
    void updateSize(int width, int height);

    SpeechBubbleButton *leftButton() const { return m_ui_leftButton; }
    SpeechBubbleButton *rightButton() const { return m_ui_rightButton; }
    QString titleText() const;
    QString progressText() const;
    QString leftButtonText() const { return m_ui_leftButton->text(); }
    QString rightButtonText() const { return m_ui_rightButton->text(); }
    QString contentText() const;
    float arrowLength() const { return m_arrowLength; }
    float arrowBase() const { return m_arrowBase; }
    float cornerRadius() const { return m_cornerRadius; }
    int contentTopMargin() const { return m_contentTopMargin; }
    int contentLeftMargin() const { return m_contentLeftMargin; }
    int contentTopOffset() const { return m_contentTopOffset; }
    int contentLeftOffset() const { return m_contentLeftOffset; }
    QPoint widgetToArrowEnd() const { return m_widgetToArrowEnd; }
    QWidget *contentWidget() const { return m_ui_contentWidget; }

    static constexpr float m_arrowLength = 8.0f;
    static constexpr float m_arrowBase = 13.0f;
    static constexpr float m_cornerRadius = 7.0f;

public Q_SLOTS:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private Q_SLOTS:
    void elementClicked();
    void textChanged(const QString &text = QString());

private:
    void buildForm();
    void updateVisibility();
    // The body and its arrow, and the editing tint behind them.
    void paintBody(QPainter &painter) const;
    void watchTarget();
    void unwatchTarget();
    // The bubble itself or a widget inside it, which it can never point at.
    bool isOwnPart(const QWidget *widget) const;

    QWidget *m_ui_contentWidget = nullptr;
    QLineEdit *m_ui_titleText = nullptr;
    QLabel *m_ui_progressLabel = nullptr;
    QTextBrowser *m_ui_contentBrowser = nullptr;
    SpeechBubbleButton *m_ui_leftButton = nullptr;
    SpeechBubbleButton *m_ui_rightButton = nullptr;

    QPointer<SpeechBubble> m_bubble;
    int m_contentTopMargin = 0;
    int m_contentLeftMargin = 0;
    int m_contentTopOffset = 0;
    int m_contentLeftOffset = 0;
    bool m_editing = false;
    bool m_modified = false;
    QPoint m_lastDragPosition;
    QPoint m_widgetToArrowEnd;
    QPointer<QWidget> m_target;
    QRect m_targetRectangle;
    WidgetFollower *m_follower = nullptr;
    // The target and the widgets around it whose moves, resizes and visibility are followed.
    QList<QPointer<QWidget>> m_watched;

    // What the painted body depends on.
    struct BodyState
    {
        QSize size;
        QSize contentSize;
        int contentLeftOffset = 0;
        int contentTopOffset = 0;
        int arrowOffset = 0;
        int arrow = 0;
        bool editing = false;
        bool modified = false;
        qreal ratio = 1;
        bool operator==(const BodyState &) const = default;
    };
    QImage m_body; // the body as last painted
    BodyState m_bodyState;
};
