#include "WidgetFactory.h"

#include "ImportExportDialogProvider.h"
#include "MainWindow.h"

#include <data/store/ServiceScheduler.h>

#include <importExport/BibtexSyncService.h>
#include <importExport/ImportExportManager.h>

#include <pdfViewer/widgets/EntityLookupPopover.h>

#include <shared/Platform.h>
#include <shared/widgets/ProxyStyle.h>
#include <shared/widgets/SearchField_mac.h>
#include <shared/widgets/SearchField_qt.h>
#include <shared/widgets/UiUtilities.h>

#include <webSeam/WebModule.h>

#include <ui/startup/SplashScreen.h>

#include <QApplication>
#include <QStyleFactory>

namespace {

WidgetFactory *s_instance = nullptr;

} // namespace

WidgetFactory::~WidgetFactory() = default;

WidgetFactory *WidgetFactory::instance()
{
    if (!s_instance) {
        switch (Platform::stylingOperatingSystem()) {
        case Platform::Windows:
            s_instance = new WidgetFactory_windows;
            break;
        case Platform::Mac:
            s_instance = new WidgetFactory_mac;
            break;
        default:
            s_instance = new WidgetFactory;
            break;
        }
    }
    return s_instance;
}

void WidgetFactory::deleteInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

void WidgetFactory::showSplash() const
{
    SplashScreen::instance()->show();
}

SearchField *WidgetFactory::createSearchField(QWidget *parent) const
{
    return new SearchField_qt(parent);
}

MainWindow *WidgetFactory::newMainWindow() const
{
    return new MainWindow(this);
}

MainWindow *WidgetFactory::createMainWindow(ImportExportDialogProvider *provider) const
{
    // Made before the window, shown by its constructor once the library's read has begun:
    // showing it is the first window's cost (the window system's surface, the style, the fonts),
    // which the read then no longer waits for. Meanwhile it takes the store's status, which it
    // draws from its first paint.
    SplashScreen::instance();
    // The viewers' Define looks words up in a web page; the offscreen and minimal platforms
    // of tests and headless runs have no screen to show it on, and keep it off.
    if (UiUtilities::canShowDialogs()) {
        EntityLookupPopover::setFactory(
            [](QWidget *parent, QObject *owner) -> EntityLookupPopover * {
                WebModule *module = WebModule::instance();
                return module ? module->createLookupPopover(parent, owner) : nullptr;
            });
    }
    MainWindow *window = newMainWindow();
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!provider) {
        // Both outlive the window: imports it started may still be finishing.
        auto *manager = new ImportExportManager(qApp);
        provider = new ImportExportDialogProvider(manager, qApp);
    }
    window->setImportExportDialogProvider(provider);
    auto *scheduler = new ServiceScheduler();
    scheduler->setDataStore(window->dataStore());
    if (scheduler->services().isEmpty())
        ServiceFactory::startServices(scheduler);
    scheduler->start();
    window->setServiceScheduler(scheduler);
    // The services start before the library is read, and saw none of its documents: once it is
    // read they go over it again, as after a change of their settings (the automatic BibTeX
    // files are written from the whole library).
    QObject::connect(window, &MainWindow::libraryLoaded, scheduler, [scheduler] {
        const QList<DataStoreService *> services = scheduler->services();
        for (DataStoreService *service : services)
            scheduler->notifySettingsChanged(service);
    });
    return window;
}

WidgetFactory_mac::WidgetFactory_mac()
{
    // The macOS look over Fusion: what the other platforms can show of it.
    QApplication::setStyle(new Quillery::ProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

SearchField *WidgetFactory_mac::createSearchField(QWidget *parent) const
{
    return new SearchField_mac(parent);
}

void ServiceFactory::startServices(ServiceScheduler *scheduler)
{
    auto *bibtex = new BibtexSyncService;
    scheduler->addService(bibtex);
    bibtex->readSettings();
}
