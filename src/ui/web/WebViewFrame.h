#pragma once

#include <QAbstractScrollArea>

class QWebEngineView;

// Holds one web view and keeps it as large as the frame's viewport.
class WebViewFrame : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit WebViewFrame(QWidget *parent);

    // Makes view the frame's child; a null view changes nothing. The earlier view is neither
    // deleted nor followed any longer.
    void setWebView(QWebEngineView *view);
    QWebEngineView *webView() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void childDestroyed();

private:
    QWebEngineView *m_view = nullptr;
};
