#pragma once

#include <webSeam/widgets/LocalPageView.h>

class QWebEngineView;

// A web view of the default profile filling this widget, over a page that follows no link.
class WebModuleLocalPageView final : public LocalPageView
{
    Q_OBJECT
public:
    explicit WebModuleLocalPageView(QWidget *parent);

    void setPage(const QString &html, const QUrl &baseUrl,
        const QHash<QString, QObject *> &objects) override;
    void runJavaScript(
        const QString &script, const std::function<void(const QVariant &)> &done = {}) override;

private:
    QWebEngineView *m_view;
};
