#include "QuotaPageView.h"

#include "UnavailablePageView.h"

#include <webSeam/WebModule.h>

namespace {

class UnavailableQuotaView final : public UnavailablePageView<QuotaPageView>
{
public:
    using UnavailablePageView::UnavailablePageView;
    // No page asks for the account's quota here, so the message stays.
    void loadAccount(const Account &) override { }
};

} // namespace

QuotaPageView::~QuotaPageView() = default;

QuotaPageView *QuotaPageView::create(QWidget *parent)
{
    if (WebModule *module = WebModule::instance())
        return module->createQuotaView(parent);
    return new UnavailableQuotaView(parent);
}
