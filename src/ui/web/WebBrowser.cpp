/*
 * Joins navigation buttons and an address line to a web view. Typed text goes through
 * urlFromUserInput() and openUrl(), which both apply isWebAddress(). The view's signals flow the
 * other way: they update the line, the buttons and the title for listeners, so pages reached by
 * links show up there as well.
 */
#include "WebBrowser.h"

#include "WebView.h"

#include <shared/DebugLog.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineHistory>

using namespace Qt::StringLiterals;

namespace {

QToolButton *navigationButton(
    const QString &objectName, const QString &text, QStyle::StandardPixmap icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(text);
    // The icon comes from the parent's style, so the parent must not be null.
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    return button;
}

} // namespace

WebBrowser::WebBrowser(QWidget *parent)
    : QWidget(parent)
    , m_back(navigationButton(u"webBrowserBack"_s, tr("Back"), QStyle::SP_ArrowBack, this))
    , m_forward(
          navigationButton(u"webBrowserForward"_s, tr("Forward"), QStyle::SP_ArrowForward, this))
    , m_reload(
          navigationButton(u"webBrowserReload"_s, tr("Reload"), QStyle::SP_BrowserReload, this))
    , m_address(new QLineEdit(this))
    , m_view(new WebView(this))
{
    setObjectName(u"webBrowser"_s);
    m_address->setObjectName(u"webBrowserAddress"_s);
    m_view->setObjectName(u"webBrowserView"_s);
    m_view->quilleryScriptObject()->setOpenLinksInternallyByDefault(true); // a browser follows its links

    auto *bar = new QHBoxLayout; // owned by the page layout below
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addWidget(m_reload);
    bar->addWidget(m_address, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);

    connect(m_back, &QToolButton::clicked, this, &WebBrowser::back);
    connect(m_forward, &QToolButton::clicked, this, &WebBrowser::forward);
    connect(m_reload, &QToolButton::clicked, this, &WebBrowser::reload);
    connect(m_address, &QLineEdit::returnPressed, this, &WebBrowser::openAddressLine);
    // This covers every change of address, including links and redirects, not only those from
    // openUrl().
    connect(m_view, &QWebEngineView::urlChanged, this, [this](const QUrl &url) {
        m_address->setText(url.toString());
        updateNavigation();
    });
    connect(m_view, &QWebEngineView::loadFinished, this, &WebBrowser::updateNavigation);
    connect(m_view, &QWebEngineView::titleChanged, this, &WebBrowser::titleChanged);
    // Sets the buttons for the still empty history before any signal arrives.
    updateNavigation();
}

QUrl WebBrowser::url() const
{
    return m_view->url();
}

bool WebBrowser::isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == u"http"_s || url.scheme() == u"https"_s);
}

QUrl WebBrowser::urlFromUserInput(const QString &text)
{
    const QUrl url = QUrl::fromUserInput(text.trimmed());
    return isWebAddress(url) ? url : QUrl();
}

bool WebBrowser::openUrl(const QUrl &url)
{
    if (!isWebAddress(url)) {
        LOG_STANDARD << "refused to browse to a non-web address, scheme:" << url.scheme();
        return false;
    }
    // The line shows the full address at once, without waiting for urlChanged.
    m_address->setText(url.toString());
    m_view->load(url);
    return true;
}

void WebBrowser::back()
{
    m_view->back();
}

void WebBrowser::forward()
{
    m_view->forward();
}

void WebBrowser::reload()
{
    m_view->reload();
}

void WebBrowser::openAddressLine()
{
    const QUrl url = urlFromUserInput(m_address->text());
    // The empty test comes first, so refused text never reaches openUrl() and its log entry.
    // Either way the line goes back to the address of the view.
    if (url.isEmpty() || !openUrl(url))
        m_address->setText(m_view->url().toString());
}

void WebBrowser::updateNavigation()
{
    // The view's history is the only source of the button states; nothing is counted here.
    QWebEngineHistory *history = m_view->history();
    m_back->setEnabled(history->canGoBack());
    m_forward->setEnabled(history->canGoForward());
}
