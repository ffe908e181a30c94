#include "DialogPageView.h"

#include "UnavailableDialogPageView.h"

#include <webSeam/WebModule.h>

DialogPageView::~DialogPageView() = default;

DialogPageView *DialogPageView::create(QWidget *parent)
{
    if (WebModule *module = WebModule::instance())
        return module->createDialogPageView(parent);
    return new UnavailableDialogPageView<DialogPageView>(parent);
}
