#include "WebDialog.h"

#include "DialogPageView.h"

#include <network/LocalContentUrl.h>
#include <shared/Account.h>

#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

WebDialog::WebDialog(QWidget *parent)
    : QDialog(parent)
    , m_webView(DialogPageView::create(this))
{
    build();
}

WebDialog::WebDialog(DialogPageView *view, QWidget *parent)
    : QDialog(parent)
    , m_webView(view)
{
    build();
}

WebDialog::~WebDialog() = default;

void WebDialog::build()
{
    m_dialogLayout = new QVBoxLayout;
    connect(m_webView, &DialogPageView::closeRequested, this, &QWidget::close);
    connect(m_webView, &DialogPageView::resizeRequested, this, &WebDialog::resizeRequested);
    m_dialogLayout->addWidget(m_webView);

    m_buttonBox = new QDialogButtonBox(Qt::Horizontal, this);
    m_buttonBox->setCenterButtons(false);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_dialogLayout->setContentsMargins(0, 0, 0, 0);
    m_dialogLayout->setSpacing(0);

    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Plain);
    QPalette palette = separator->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(QColor(210, 210, 210, 255)));
    separator->setPalette(palette);
    m_dialogLayout->addWidget(separator);

    QStyle *style = this->style();
    m_buttonLayout = new QHBoxLayout;
    m_buttonLayout->setContentsMargins(style->pixelMetric(QStyle::PM_LayoutLeftMargin),
        style->pixelMetric(QStyle::PM_LayoutTopMargin),
        style->pixelMetric(QStyle::PM_LayoutRightMargin),
        style->pixelMetric(QStyle::PM_LayoutBottomMargin));
    m_buttonLayout->addWidget(m_buttonBox);
    m_dialogLayout->addLayout(m_buttonLayout);
    setLayout(m_dialogLayout);
}

void WebDialog::addButtons(QDialogButtonBox::StandardButtons buttons)
{
    m_buttonBox->setStandardButtons(buttons);
}

void WebDialog::setCallerJS(JSGeneral *caller)
{
    m_webView->setCallerJS(caller);
}

void WebDialog::setAdjustWebViewToContents(bool on)
{
    m_webView->setAdjustToContents(on);
}

bool WebDialog::adjustsWebViewToContents() const
{
    return m_webView->adjustsToContents();
}

void WebDialog::load(const QUrl &url, bool authenticate)
{
    if (!authenticate) {
        m_webView->load(url);
        return;
    }
    m_webView->loadWithAuthentication(url.toString(), Account::fromSettings(), {}, {});
}

bool WebDialog::isLocalContentUrl(const QUrl &url)
{
    return LocalContentUrl::isLocal(url);
}

void WebDialog::loadAndResizeToContents(const QUrl &url)
{
    // The engine keeps "chrome" for pages of its own: ours are served under the content scheme.
    QUrl local = url;
    if (url.scheme() == u"chrome"_s) {
        const QUrl content = LocalContentUrl::of(QString());
        local.setScheme(content.scheme());
        if (local.host() == u"content"_s || local.host().isEmpty())
            local.setHost(content.host());
    }
    if (!isLocalContentUrl(local)) {
        qWarning("loadAndResizeToContents() may only be used with chrome: URLs");
        return;
    }
    // Without the web module no page comes, and the dialog keeps the size it has.
    if (!m_webView->showsPages())
        return;
    setAdjustWebViewToContents(true);

    // Waits until the page is shown and its body measured, so that the dialog has its size when
    // this returns. A page that never reports ready would keep the caller waiting: the view gives
    // up a stalled load on its own, and a slow one is bounded here. The dialog then shows what the
    // view shows.
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    bool ready = false;
    connect(m_webView, &DialogPageView::contentReady, &loop, [&ready] { ready = true; });
    connect(m_webView, &DialogPageView::contentResized, &loop, [&loop, &ready] {
        if (ready)
            loop.quit();
    });
    connect(m_webView, &DialogPageView::pageLoadingFailed, &loop, &QEventLoop::quit);
    connect(m_webView, &QObject::destroyed, &loop, &QEventLoop::quit);
    const QPointer<WebDialog> alive(this);
    // A view the caller gave may be deleted while the loop runs, apart from the dialog.
    const QPointer<DialogPageView> view(m_webView);
    bound.start(LoadAndResizeTimeoutMs);
    m_webView->load(local);
    loop.exec();
    if (!alive || !view)
        return;

    m_dialogLayout->setSizeConstraint(QLayout::SetFixedSize);

    m_webView->hideHorizontalScrollBar();

    adjustSize();
}

void WebDialog::showEvent(QShowEvent *event)
{
    // Users of aboutToShow() may wait for their page here, with the events of the loop running.
    m_showing = true;
    Q_EMIT aboutToShow();
    m_showing = false;
    QDialog::showEvent(event);
    if (const std::optional<int> result = std::exchange(m_closedWhileShowing, std::nullopt)) {
        // Once exec() runs its loop, or at once for a dialog shown without it.
        QMetaObject::invokeMethod(
            this, [this, code = *result] { QDialog::done(code); }, Qt::QueuedConnection);
    }
}

void WebDialog::done(int result)
{
    if (m_showing) {
        m_closedWhileShowing = result;
        return;
    }
    QDialog::done(result);
}

QSize WebDialog::usableSize(const QSize &asked, const QSize &fallback) const
{
    QSize usable(asked.width() > 0 ? asked.width() : fallback.width(),
        asked.height() > 0 ? asked.height() : fallback.height());
    if (const QScreen *shownOn = screen())
        usable = usable.boundedTo(shownOn->availableSize());
    return usable;
}

void WebDialog::resizeRequested(const QSize &size)
{
    setFixedSize(usableSize(size, this->size()));
}
