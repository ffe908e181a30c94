#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QTextEdit;

// A label for styled HTML with link reporting, laid out by the toolkit's rich-text engine.
// While it adopts the widget style (the default), unstyled text takes the palette's text colour
// and the widget's font; otherwise only what the HTML says applies. Shift-double-click opens a
// live editor of the HTML.
class WebKitLabel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool adoptWidgetStyle READ adoptWidgetStyle WRITE setAdoptWidgetStyle)
public:
    explicit WebKitLabel(QWidget *parent = nullptr);
    explicit WebKitLabel(
        const QString &html, bool adoptWidgetStyle = true, QWidget *parent = nullptr);

    QString text() const { return m_html; }
    bool adoptWidgetStyle() const { return m_adoptWidgetStyle; }

    // Once the label has a width, the text as it flows at that width.
    QSize sizeHint() const override;
    // Invalid: a layout may squeeze the label to nothing.
    QSize minimumSizeHint() const override;
    // From the label's coordinates to those of the laid-out HTML.
    QPoint mapToPagePos(const QPoint &point) const;

public Q_SLOTS:
    void setText(const QString &text);
    // Takes effect at the next setText().
    void setAdoptWidgetStyle(bool set);
    void showLiveEditor();

Q_SIGNALS:
    void linkActivated(QString link);
    void linkHovered(QString link);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void updateFromLiveEditor();

private:
    QString styledHtml() const;

    QString m_html;
    QLabel *m_content;
    QPointer<QTextEdit> m_liveEditor;
    bool m_adoptWidgetStyle = true;
};
