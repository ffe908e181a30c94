/*
 * Filters the source's events to schedule its own repaint, then renders the source into itself at
 * the set opacity.
 */
#pragma once

#include <QWidget>

// Paints a translucent picture of another widget and follows its repaints.
class GhostWidget final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    explicit GhostWidget(QWidget *parent);

    QWidget *source() const { return m_source; }
    void setSource(QWidget *source);
    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_source = nullptr;
    qreal m_opacity = 1.0;
    // True while the source renders in here, so the paint events this causes request no further
    // repaint.
    bool m_rendering = false;
};
