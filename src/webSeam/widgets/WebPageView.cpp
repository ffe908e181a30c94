#include "WebPageView.h"

#include "UnavailablePageView.h"

#include <webSeam/WebModule.h>

WebPageView::~WebPageView() = default;

WebPageView *WebPageView::create(QWidget *parent)
{
    if (WebModule *module = WebModule::instance())
        return module->createWebPageView(parent);
    return new UnavailablePageView<WebPageView>(parent);
}
