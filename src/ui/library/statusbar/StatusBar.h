#pragma once

#include <QList>
#include <QStatusBar>

class FooterDivider;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPainter;

// The main window's status bar, divided like the window above it: a footer divider whose left
// pane sits under the sidebar (the filter buttons) and whose right pane holds the message and
// the widgets added after the handle (the job progress). In a viewer tab the message is drawn
// centred under the page area instead, or gives way to the job progress while jobs run.
class StatusBar : public QStatusBar
{
    Q_OBJECT
public:
    enum Mode {
        NormalMode = 0,
        CenteredMessageMode = 1,
        WidgetsAfterHandleMode = 2,
    };
    Q_ENUM(Mode)

    explicit StatusBar(QWidget *parent = nullptr);

    // The widget becomes the divider's left pane.
    void addLeftAlignedWidget(QWidget *widget);
    QWidget *leftAlignedWidget() const;
    // Wrapped and placed in the right pane after the message.
    void addWidgetAfterHandle(QWidget *widget);
    void insertSpacingAfterHandle(int pixels);
    void addRightAlignedWidget(QWidget *widget);

    QString message() const;
    bool isMessageVisible() const { return m_messageVisible; }
    void setMessageVisible(bool visible);
    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    // The width, in pixels, under which a centred message is centred (the page area).
    void setWidthForMessage(int pixels);
    int widthForMessage() const { return m_widthForMessage; }
    void setContentsHeight(int pixels);
    // The left pane's width as the window's sidebar splitter counts it.
    int footerDividerPosition() const;
    FooterDivider *footerDivider() const { return m_footerDivider; }
    QList<QWidget *> widgetsAfterHandle() const { return m_widgetsAfterHandle; }

    static int separatorLinesWidth() { return 3; }
    static bool shouldPaintTopLine() { return true; }
    // One dark line at x with a light line on either side, over the painter's device height.
    static void paintSeparatorLines(QPainter *painter, int x);
    // What the divider differs by from the window's splitter, by operating system.
    static int platformCorrection();
    static int platformCorrection(int operatingSystem);

public Q_SLOTS:
    // Puts the divider's handle at pos of the window's sidebar splitter.
    void moveSplitter(int pos);

Q_SIGNALS:
    void splitterMoved(int pos, int index);
    void sizeChanged();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void cleanLayout();
    bool cleanLayout(QLayout *layout, bool topLevel);

    FooterDivider *m_footerDivider;
    QWidget *m_rightPart;
    QLabel *m_messageLabel;
    QHBoxLayout *m_rightLayout;
    int m_widthForMessage = 0;
    QList<QWidget *> m_widgetsAfterHandle;
    Mode m_mode = NormalMode;
    bool m_messageVisible = true;
    bool m_splitterForwarded = false;
};
