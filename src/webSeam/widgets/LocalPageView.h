#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

class QUrl;
class QVariant;

// A view of one page the program puts together itself. It follows no link: a clicked one is
// offered through linkClicked; it opens no window and loads nothing after its page. Its context
// menu has no command to reload. Made by the web module. GUI thread.
class LocalPageView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~LocalPageView() override;

    // Shows the page, its relative addresses taken from baseUrl, with the objects known to its
    // scripts under their names (not owned). Once per view.
    virtual void setPage(
        const QString &html, const QUrl &baseUrl, const QHash<QString, QObject *> &objects)
        = 0;
    // Runs the script in the page; done, when given, gets its result, unless the view went first.
    virtual void runJavaScript(
        const QString &script, const std::function<void(const QVariant &)> &done = {})
        = 0;

Q_SIGNALS:
    void linkClicked(const QUrl &url);
};
