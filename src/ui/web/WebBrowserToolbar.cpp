/*
 * Links a toolbar to a web view it is given. The view's signals refresh the address, title and
 * forward button, while the buttons and edited address act on the view. A page may name a separate
 * external address, which holds until the next load starts. Back leaves the browser once the
 * history has no earlier page.
 */
#include "WebBrowserToolbar.h"

#include "WebView.h"
#include "ui_WebBrowserToolbar.h"

#include <shared/DebugLog.h>
#include <shared/DesktopServices.h>
#include <shared/GlobalSettings.h>
#include <shared/Platform.h>
#include <shared/Settings.h>
#include <webSeam/widgets/BrowserPageView.h>

#include <QSignalBlocker>
#include <QWebEngineHistory>

using namespace Qt::StringLiterals;

WebBrowserToolbar::WebBrowserToolbar(WebView *webView, QWidget *parent)
    : QFrame(parent)
    , m_webView(webView)
    , m_ui(std::make_unique<Ui_WebBrowserToolbar>())
{
    m_ui->setupUi(this);

    // Read once, so a changed setting shows only in a toolbar created later. Either the title or
    // the address line is visible, never both.
    const bool addressLine = Settings::global()->value(Settings::Feature_WebBrowser).toBool();
    m_ui->titleLabel->setVisible(!addressLine);
    m_ui->urlEditor->setVisible(addressLine);

    if (Platform::stylingOperatingSystem() == Platform::Windows) {
        m_ui->backButton->setFixedHeight(34);
        m_ui->forwardButton->setFixedHeight(34);
        QFont larger(font().family(), font().pointSize() + 1);
        m_ui->backButton->setFont(larger);
        m_ui->titleLabel->setFont(larger);
        m_ui->rightLayout->setContentsMargins(15, 4, 15, 4);
        // The rule names this frame's object name, which keeps the border off child frames. The
        // name is filled in once, so renaming the toolbar later would lose the style.
        setStyleSheet(
            u"QFrame#%1 {border-left: 1px solid #828790;border-top: 1px solid #828790;"
            "border-right: 1px solid #828790;background-color: qlineargradient(x1:0, y1:0, "
            "x2:1, x2:0, y2:1, stop: 0 #FCFEFD, stop: 1 #E5E8EE);}"_s.arg(objectName()));
    }

    connect(m_webView, &QWebEngineView::loadStarted, this, &WebBrowserToolbar::loadStarted);
    connect(m_webView, &QWebEngineView::urlChanged, this, &WebBrowserToolbar::urlChanged);
    connect(m_webView, &QWebEngineView::titleChanged, this, &WebBrowserToolbar::titleChanged);
    connect(
        m_ui->urlEditor, &QLineEdit::editingFinished, this, &WebBrowserToolbar::urlEditingFinished);
    connect(m_ui->backButton, &QPushButton::clicked, this, &WebBrowserToolbar::backClicked);
    connect(m_ui->forwardButton, &QPushButton::clicked, this, &WebBrowserToolbar::forwardClicked);
    connect(m_ui->reloadButton, &QPushButton::clicked, m_webView, &WebView::reload);
    connect(
        m_ui->openInBrowserButton, &QPushButton::clicked, this, &WebBrowserToolbar::openExternally);
}

// Defined here because the unique_ptr needs the complete Ui_WebBrowserToolbar type, which the
// header only declares.
WebBrowserToolbar::~WebBrowserToolbar() = default;

QUrl WebBrowserToolbar::urlFromTypedText(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    return isWebAddress(url) ? url : QUrl();
}

bool WebBrowserToolbar::isWebAddress(const QUrl &url)
{
    return BrowserPageView::isWebAddress(url);
}

void WebBrowserToolbar::setExternalUrl(const QString &url)
{
    m_externalUrl = QUrl(url);
}

void WebBrowserToolbar::loadStarted()
{
    // An address set by the previous page must not be opened in place of the new one.
    m_externalUrl = QUrl();
}

void WebBrowserToolbar::urlChanged(const QUrl &url)
{
    {
        const QSignalBlocker blocker(m_ui->urlEditor);
        // setText() also clears the modified flag, so an address written here is not taken for
        // typed text when the line loses focus.
        m_ui->urlEditor->setText(url.toString());
    }
    // The back button is left alone: with no earlier page it still has work to do, as
    // backClicked() then emits dismiss().
    m_ui->forwardButton->setEnabled(m_webView->history()->canGoForward());
}

void WebBrowserToolbar::titleChanged(const QString &title)
{
    m_ui->titleLabel->setText(title);
}

void WebBrowserToolbar::urlEditingFinished()
{
    QLineEdit *editor = m_ui->urlEditor;
    // Leaving the line untouched reloads nothing.
    if (!editor->isModified())
        return;
    // editingFinished comes on Return and again when focus leaves. Clearing the flag first makes
    // one edit load only once.
    editor->setModified(false);
    const QUrl url = urlFromTypedText(editor->text());
    if (url.isEmpty()) {
        LOG_STANDARD << "the browser's address line takes only web addresses";
        const QSignalBlocker blocker(editor);
        // Refused text is replaced by the address of the page still shown.
        editor->setText(m_webView->url().toString());
        return;
    }
    m_webView->load(url);
}

void WebBrowserToolbar::openExternally()
{
    // A default QUrl is invalid, so without an external address the current page's own is opened.
    DesktopServices::openUrl(m_externalUrl.isValid() ? m_externalUrl : m_webView->url());
}

void WebBrowserToolbar::backClicked()
{
    if (m_webView->history()->canGoBack())
        m_webView->back();
    else
        Q_EMIT dismiss();
}

void WebBrowserToolbar::forwardClicked()
{
    if (m_webView->history()->canGoForward())
        m_webView->forward();
}
