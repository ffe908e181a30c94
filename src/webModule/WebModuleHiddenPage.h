#pragma once

#include <webSeam/HiddenWebPage.h>

#include <QPointer>

class QWebChannel;
class WebPageReportErrors;

// A hidden page of the default profile with the channel its scripts reach the objects through.
// The page and its channel are children of this object.
class WebModuleHiddenPage final : public HiddenWebPage
{
    Q_OBJECT
public:
    explicit WebModuleHiddenPage(QObject *parent);

    void load(const QUrl &url, const QHash<QString, QObject *> &objects) override;
    bool isAlive() const override;
    void setDebugInformation(const QString &information) override;
    void clearJavaScriptErrors() override;

private:
    WebPageReportErrors *m_page;
    QPointer<QWebChannel> m_channel;
};
