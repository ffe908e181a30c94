/*
 * Chooses the internal browser's page: the web module's view when the module loads, otherwise a
 * widget with a message that ignores load() and clearHistory().
 */
#include "BrowserPageView.h"

#include "WebPageView.h"

#include <webSeam/WebModule.h>

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// BrowserPageView is a plain QWidget, not a WebPageView, so the UnavailablePageView template does
// not fit it and the message is built here.
class UnavailableBrowserView final : public BrowserPageView
{
public:
    explicit UnavailableBrowserView(QWidget *parent)
        : BrowserPageView(parent)
    {
        setObjectName(u"unavailablePageView"_s);
        auto *layout = new QVBoxLayout(this);
        // Translated in WebPageView's context, so one translation serves this and the template's
        // message.
        auto *message = new QLabel(WebPageView::tr("This page cannot be shown."), this);
        message->setObjectName(u"unavailablePageMessage"_s);
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        layout->addWidget(message);
    }

    void load(const QUrl &) override { }
    void clearHistory() override { }
};

} // namespace

BrowserPageView::~BrowserPageView() = default;

BrowserPageView *BrowserPageView::create(GenericLinkHandler *linkHandler, QWidget *parent)
{
    if (WebModule *module = WebModule::instance())
        return module->createBrowserView(linkHandler, parent);
    return new UnavailableBrowserView(parent);
}

bool BrowserPageView::isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == u"http"_s || url.scheme() == u"https"_s);
}
