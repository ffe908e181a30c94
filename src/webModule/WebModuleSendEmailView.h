/*
 * Declares the e-mail widget, which gets its dialog calls, such as fitting to the contents, from
 * WebModuleDialogView.
 */
#pragma once

#include "WebModuleDialogView.h"

#include <ui/web/WebViewSendEmail.h>
#include <webSeam/widgets/SendEmailPageView.h>

// The web service's e-mail page filling this widget.
class WebModuleSendEmailView final : public WebModuleDialogView<SendEmailPageView, WebViewSendEmail>
{
public:
    // account goes straight to the constructor of the view.
    WebModuleSendEmailView(const Account &account, QWidget *parent);

    void setRemoteDataStore(RemoteDataStore *store) override;
    void loadSendEmail(const QList<Document::Pointer> &documents, const QString &recipient,
        const QString &referrer) override;
};
