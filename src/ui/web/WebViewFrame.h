#pragma once

#include <QAbstractScrollArea>
#include <QPointer>

class QWebEngineView;

// Holds one web view and keeps it as large as the frame's viewport.
class WebViewFrame : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit WebViewFrame(QWidget *parent);

    // Re-parents view to the frame; a null view changes nothing. The earlier view is kept.
    void setWebView(QWebEngineView *view);
    QWebEngineView *webView() const { return m_view.data(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWebEngineView> m_view;
};
