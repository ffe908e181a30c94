#pragma once

#include <QTimeLine>
#include <QWidget>

class Throbber;

// A small widget that shows a throbber while it runs.
class ThrobberWidget final : public QWidget
{
    Q_OBJECT
public:
    explicit ThrobberWidget(QWidget *parent);
    ~ThrobberWidget() override;

    Throbber *throbber() { return m_throbber; }
    QSize sizeHint() const override;
    // True: the throbber fills the widget; false: it keeps the size hint's size.
    void setFixedSizedContent(bool fixedSizedContent);

protected:
    void paintEvent(QPaintEvent *event) override;

private Q_SLOTS:
    void throbberStateChanged(QTimeLine::State newState);

private:
    Throbber *m_throbber;
};
