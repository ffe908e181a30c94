#include "QuickstartPageView.h"

#include "UnavailablePageView.h"

#include <webSeam/WebModule.h>

namespace {

class UnavailableQuickstartView final : public UnavailablePageView<QuickstartPageView>
{
public:
    using UnavailablePageView::UnavailablePageView;
    // The store serves to record followed links; this view follows none, so the store is not kept.
    void setRemoteDataStore(RemoteDataStore *) override { }
};

} // namespace

QuickstartPageView::~QuickstartPageView() = default;

QuickstartPageView *QuickstartPageView::create(QWidget *parent)
{
    if (WebModule *module = WebModule::instance())
        return module->createQuickstartView(parent);
    return new UnavailableQuickstartView(parent);
}
