/*
 * Builds the web module's widgets and pages and hands them out under interface types, so that
 * callers need no web engine class. The create methods allocate a new object on each call and pass
 * the parent on to it. Starting, counting and proxy handling go to static functions of WebView, so
 * that state is shared by the program and not held in this object. prepareEngine() has to come
 * before anything that makes a web engine profile.
 */
#include "QuilleryWebModule.h"

#include "WebModuleBrowserView.h"
#include "WebModuleContactsView.h"
#include "WebModuleDialogView.h"
#include "WebModuleGroupSettingsView.h"
#include "WebModuleHiddenPage.h"
#include "WebModuleLocalPageView.h"
#include "WebModuleQuickstartView.h"
#include "WebModuleQuotaView.h"
#include "WebModuleSendEmailView.h"
#include "WebModuleViewWrapper.h"

#include <network/web/WebContentHandler.h>
#include <ui/web/PaperFinderDialog.h>
#include <ui/web/WebPopoverView.h>
#include <ui/web/WebView.h>
#include <webSeam/widgets/WebPageView.h>

#include <QApplication>
#include <QQuickWindow>
#include <QWebEngineView>

#include <memory>

// With Graphics::FromEnvironment the graphics API stays as it was; Software selects the software
// renderer, and any other value ends in OpenGL.
void QuilleryWebModule::prepareEngine(Graphics graphics)
{
    // The engine takes schemes until its first profile exists.
    WebContentHandler::registerUrlScheme();
    // The engine's own start sets OpenGL only when it runs before the application object.
    if (graphics != Graphics::FromEnvironment) {
        // Qt Quick honours this choice only if it is made before the first QQuickWindow is
        // constructed.
        QQuickWindow::setGraphicsApi(graphics == Graphics::Software ? QSGRendererInterface::Software
                                                                    : QSGRendererInterface::OpenGL);
    }
}

void QuilleryWebModule::releaseEngine()
{
    // The list is a copy, so deleting a widget does not disturb the loop. It holds windows only: a
    // view embedded in another widget is not found here and goes with its parent.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (qobject_cast<QWebEngineView *>(window))
            delete window;
    }
}

void QuilleryWebModule::startEngine()
{
    WebView::startEngine();
}

bool QuilleryWebModule::isEngineStarted() const
{
    return WebView::isEngineStarted();
}

int QuilleryWebModule::createdViewCount() const
{
    return WebView::createdCount();
}

void QuilleryWebModule::useProxySettingsRunner(const ProxySettingsRunner &runner)
{
    // Set on the class and not on one view, so no view has to exist yet.
    WebView::setProxySettingsRunner(runner);
}

HiddenWebPage *QuilleryWebModule::createHiddenPage(QObject *parent)
{
    return new WebModuleHiddenPage(parent);
}

LocalPageView *QuilleryWebModule::createLocalPageView(QWidget *parent)
{
    return new WebModuleLocalPageView(parent);
}

WebPageView *QuilleryWebModule::createWebPageView(QWidget *parent)
{
    // The plain wrapper is enough here, since this page adds no calls or signals to the common
    // ones.
    return new WebModuleViewWrapper<WebPageView, WebView>(parent);
}

QuickstartPageView *QuilleryWebModule::createQuickstartView(QWidget *parent)
{
    return new WebModuleQuickstartView(parent);
}

QuotaPageView *QuilleryWebModule::createQuotaView(QWidget *parent)
{
    return new WebModuleQuotaView(parent);
}

GroupSettingsPageView *QuilleryWebModule::createGroupSettingsView(QWidget *parent)
{
    return new WebModuleGroupSettingsView(parent);
}

ContactsPageView *QuilleryWebModule::createContactsView(QWidget *parent)
{
    return new WebModuleContactsView(parent);
}

DialogPageView *QuilleryWebModule::createDialogPageView(QWidget *parent)
{
    // A WebViewDialog, not a plain WebView: only then does the wrapper's constructor connect the
    // close and resize requests. It starts without a parent because the wrapper adopts it.
    return new WebModuleDialogView<DialogPageView>(new WebViewDialog(nullptr), parent);
}

SendEmailPageView *QuilleryWebModule::createSendEmailView(const Account &account, QWidget *parent)
{
    return new WebModuleSendEmailView(account, parent);
}

BrowserPageView *QuilleryWebModule::createBrowserView(
    GenericLinkHandler *linkHandler, QWidget *parent)
{
    return new WebModuleBrowserView(linkHandler, parent);
}

EntityLookupPopover *QuilleryWebModule::createLookupPopover(QWidget *parent, QObject *owner)
{
    return new WebPopoverView(parent, owner);
}

void QuilleryWebModule::findFullText(
    Organizer *organizer, const QSharedPointer<Document> &document, QWidget *parent)
{
    // Owned here so that it is gone when exec() returns, with whatever its page still runs.
    const auto dialog = std::make_unique<PaperFinderDialog>(organizer, parent);
    // Has to come before exec(), which blocks in its own event loop until the dialog is closed.
    dialog->search(document);
    dialog->exec();
}
