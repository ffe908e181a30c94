#include "GroupSettingsPageView.h"

#include "UnavailablePageView.h"

#include <webSeam/WebModule.h>

namespace {

class UnavailableGroupSettingsView final : public UnavailablePageView<GroupSettingsPageView>
{
public:
    using UnavailablePageView::UnavailablePageView;
    void setLoadingIndicatorEnabled(bool) override { }
    void loadGroupSettings(const Account &, RemoteDataStore *, MyPublicationsFilter *, Filter *,
        QPointer<Filter>, int) override
    {
    }
    void unloadGroupSettings() override { }
    void setPostSyncCallbackEnabled(bool) override { }
    void setDrawBottomSeperator(bool) override { }
    void showScrollBarIfNeeded() override { }
    // Without a page no deletion is requested, and no signal reports one.
    void deleteGroup() override { }
    // Nothing to ask: the changes are dropped at once, and the page may go.
    void changeFolderCallback() override
    {
        // Sent before changeFolderSignal(): with direct connections, a receiver that clears its
        // unsaved mark has done so by the time the folder changes.
        Q_EMIT modified(false);
        Q_EMIT changeFolderSignal();
    }
};

} // namespace

GroupSettingsPageView::~GroupSettingsPageView() = default;

GroupSettingsPageView *GroupSettingsPageView::create(QWidget *parent)
{
    if (WebModule *module = WebModule::instance())
        return module->createGroupSettingsView(parent);
    return new UnavailableGroupSettingsView(parent);
}
