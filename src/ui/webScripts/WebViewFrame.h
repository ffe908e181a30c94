#pragma once

#include <QAbstractScrollArea>
#include <QPointer>

// Holds one web view and keeps it as large as the frame's viewport.
class WebViewFrame : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit WebViewFrame(QWidget *parent);

    // Makes view the frame's child; a null view changes nothing. The earlier view is neither
    // deleted nor followed any longer.
    void setWebView(QWidget *view);
    QWidget *webView() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Followed without a slot of this frame: the view is a child that goes while the frame's
    // destructor deletes its children, when no slot of the frame may run any longer.
    QPointer<QWidget> m_view;
};
