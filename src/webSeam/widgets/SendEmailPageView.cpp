#include "SendEmailPageView.h"

#include "UnavailableDialogPageView.h"

#include <webSeam/WebModule.h>

namespace {

class UnavailableSendEmailView final : public UnavailableDialogPageView<SendEmailPageView>
{
public:
    using UnavailableDialogPageView::UnavailableDialogPageView;
    void setRemoteDataStore(RemoteDataStore *) override { }
    void loadSendEmail(const QList<Document::Pointer> &, const QString &, const QString &) override
    {
    }
};

} // namespace

SendEmailPageView::~SendEmailPageView() = default;

SendEmailPageView *SendEmailPageView::create(const Account &account, QWidget *parent)
{
    if (WebModule *module = WebModule::instance())
        return module->createSendEmailView(account, parent);
    return new UnavailableSendEmailView(parent);
}
