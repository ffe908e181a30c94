#pragma once

#include <QSharedPointer>
#include <QtPlugin>

#include <functional>

class Account;
class BrowserPageView;
class ContactsPageView;
class DialogPageView;
class Document;
class EntityLookupPopover;
class GenericLinkHandler;
class GroupSettingsPageView;
class HiddenWebPage;
class LocalPageView;
class Organizer;
class QuickstartPageView;
class QuotaPageView;
class SendEmailPageView;
class QObject;
class QWidget;
class WebPageView;

// What the program asks of the module that holds every class calling the web engine: the
// engine's libraries are loaded with the module, on its first use, instead of at every start.
// GUI thread.
class WebModule
{
public:
    virtual ~WebModule();

    // The module, loaded on the first call: one linked in as a static plugin, or else the file
    // beside the program (bin/ → lib/quillery/). Null when it cannot be loaded; that is logged
    // once and every later call answers null at once.
    static WebModule *instance();
    // The module if instance() has loaded it; null otherwise, and nothing is loaded.
    static WebModule *loadedInstance();

    // How web pages are drawn: what the check given here answers, asked once by the first
    // instance() after it has made the graphics context the engine's share, before the module
    // loads. Without a check, as the environment says. Before the first instance().
    enum class Graphics { FromEnvironment, OpenGl, Software };
    using GraphicsCheck = std::function<Graphics()>;
    static void setGraphicsCheck(const GraphicsCheck &check);
    // Shows the proxy settings modally over parent and says whether they were accepted: what an
    // offline page's proxy link opens. Given to the module as it loads; set once by the window.
    using ProxySettingsRunner = std::function<bool(QWidget *parent)>;
    static void setProxySettingsRunner(const ProxySettingsRunner &runner);

    // Readies the engine before its first page: the program's schemes and the graphics API.
    // Called once by instance() as the module loads.
    virtual void prepareEngine(Graphics graphics) = 0;
    // Deletes the views nobody owns any more: before the application object, which takes the
    // engine's profile down.
    virtual void releaseEngine() = 0;
    // Starts the engine with the profile every view shares, unless a view or an earlier call
    // started it. The first start holds the calling thread for well over 100 ms.
    virtual void startEngine() = 0;
    virtual bool isEngineStarted() const = 0;
    // Web views made in this process so far.
    virtual int createdViewCount() const = 0;
    virtual void useProxySettingsRunner(const ProxySettingsRunner &runner) = 0;

    // A page of the default profile, owned by parent.
    virtual HiddenWebPage *createHiddenPage(QObject *parent) = 0;
    // Owned by parent.
    virtual LocalPageView *createLocalPageView(QWidget *parent) = 0;
    // The program's web views, owned by parent.
    virtual WebPageView *createWebPageView(QWidget *parent) = 0;
    virtual QuickstartPageView *createQuickstartView(QWidget *parent) = 0;
    virtual QuotaPageView *createQuotaView(QWidget *parent) = 0;
    virtual GroupSettingsPageView *createGroupSettingsView(QWidget *parent) = 0;
    virtual ContactsPageView *createContactsView(QWidget *parent) = 0;
    // A web dialog's view, and the e-mail page's for account; owned by parent.
    virtual DialogPageView *createDialogPageView(QWidget *parent) = 0;
    virtual SendEmailPageView *createSendEmailView(const Account &account, QWidget *parent) = 0;
    // The internal browser's page, offering the links its pages follow to linkHandler (not
    // owned); owned by parent.
    virtual BrowserPageView *createBrowserView(GenericLinkHandler *linkHandler, QWidget *parent)
        = 0;
    // The PDF viewer's lookup of a selected word, shown over parent; owned by owner.
    virtual EntityLookupPopover *createLookupPopover(QWidget *parent, QObject *owner) = 0;
    // Looks for the document's full text in a modal dialog over parent, attaching what it finds
    // through the organiser (not owned, may be null); returns once the dialog is closed.
    virtual void findFullText(
        Organizer *organizer, const QSharedPointer<Document> &document, QWidget *parent)
        = 0;
};

#define QuilleryWebModule_iid "org.quillery.WebModule/3"
Q_DECLARE_INTERFACE(WebModule, QuilleryWebModule_iid)
