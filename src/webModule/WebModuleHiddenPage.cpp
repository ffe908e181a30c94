/*
 * Runs a page without a view and gives its scripts objects through a web channel.
 */
#include "WebModuleHiddenPage.h"

#include "WebPageReportErrors.h"

#include <QUrl>
#include <QWebChannel>
#include <QWebEngineProfile>

WebModuleHiddenPage::WebModuleHiddenPage(QObject *parent)
    : HiddenWebPage(parent)
    , m_page(new WebPageReportErrors(QWebEngineProfile::defaultProfile(), this))
{
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, &HiddenWebPage::processEnded);
}

void WebModuleHiddenPage::load(const QUrl &url, const QHash<QString, QObject *> &objects)
{
    // Made at the first load and reused by later ones; isAlive() also reads it as the sign that a
    // load was asked for.
    if (!m_channel) {
        m_channel = new QWebChannel(m_page);
        m_page->setWebChannel(m_channel);
    }
    m_channel->registerObjects(objects);
    m_page->load(url);
}

bool WebModuleHiddenPage::isAlive() const
{
    // The process id is 0 while no render process runs, as after a crash.
    return m_channel && m_page->renderProcessPid() != 0;
}

void WebModuleHiddenPage::setDebugInformation(const QString &information)
{
    m_page->setDebugInformation(information);
}

void WebModuleHiddenPage::clearJavaScriptErrors()
{
    m_page->clearJavaScriptErrors();
}
