#include "ContactsPageView.h"

#include "UnavailablePageView.h"

#include <webSeam/WebModule.h>

namespace {

class UnavailableContactsView final : public UnavailablePageView<ContactsPageView>
{
public:
    using UnavailablePageView::UnavailablePageView;
    // Callers must check for null, since this view may be the one they hold.
    ContactsModel *contactsModel() const override { return nullptr; }
    void loadShare() override { }
};

} // namespace

ContactsPageView::~ContactsPageView() = default;

ContactsPageView *ContactsPageView::create(QWidget *parent)
{
    if (WebModule *module = WebModule::instance())
        return module->createContactsView(parent);
    return new UnavailableContactsView(parent);
}
