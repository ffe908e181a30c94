/*
 * Declares the object that Qt's plugin loader creates and that qobject_cast turns into a
 * WebModule, which is what Q_INTERFACES allows. It has no fields of its own: engine state lies
 * behind static functions, and the objects made belong to their parents.
 */
#pragma once

#include <webSeam/WebModule.h>

#include <QObject>

// The web module's factories, found by the program through the plugin's interface.
class QuilleryWebModule final : public QObject, public WebModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuilleryWebModule_iid)
    Q_INTERFACES(WebModule)
public:
    // Call before the first web engine profile exists, because URL schemes are not accepted later.
    void prepareEngine(Graphics graphics) override;
    void releaseEngine() override;
    void startEngine() override;
    bool isEngineStarted() const override;
    int createdViewCount() const override;
    void useProxySettingsRunner(const ProxySettingsRunner &runner) override;
    // As with the other factories, a null parent leaves the caller to delete the result.
    HiddenWebPage *createHiddenPage(QObject *parent) override;
    LocalPageView *createLocalPageView(QWidget *parent) override;
    WebPageView *createWebPageView(QWidget *parent) override;
    QuickstartPageView *createQuickstartView(QWidget *parent) override;
    QuotaPageView *createQuotaView(QWidget *parent) override;
    GroupSettingsPageView *createGroupSettingsView(QWidget *parent) override;
    ContactsPageView *createContactsView(QWidget *parent) override;
    DialogPageView *createDialogPageView(QWidget *parent) override;
    BrowserPageView *createBrowserView(GenericLinkHandler *linkHandler, QWidget *parent) override;
    SendEmailPageView *createSendEmailView(const Account &account, QWidget *parent) override;
    EntityLookupPopover *createLookupPopover(QWidget *parent, QObject *owner) override;
    // Returns only once the user has closed the dialog.
    void findFullText(
        Organizer *organizer, const QSharedPointer<Document> &document, QWidget *parent) override;
};
