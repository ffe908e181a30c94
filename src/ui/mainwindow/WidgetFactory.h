#pragma once

class ImportExportDialogProvider;
class MainWindow;
class SearchField;
class ServiceScheduler;
class QWidget;

// Decides once per process which platform variant of the main window and of the search field
// the program uses, and assembles ready main windows.
class WidgetFactory
{
public:
    virtual ~WidgetFactory();

    // Made on first use for the styling operating system; main deletes it after the event loop.
    static WidgetFactory *instance();
    static void deleteInstance();

    // A main window, not yet shown, with its dialog provider (made when none is given) and a
    // started service scheduler.
    MainWindow *createMainWindow(ImportExportDialogProvider *provider) const;
    // Shows the splash over the window's build; the window's constructor calls it once its
    // library's read has begun.
    void showSplash() const;

    virtual SearchField *createSearchField(QWidget *parent) const;
    virtual MainWindow *newMainWindow() const;

protected:
    WidgetFactory() = default;
};

class WidgetFactory_mac : public WidgetFactory
{
public:
    WidgetFactory_mac();
    SearchField *createSearchField(QWidget *parent) const override;
};

class WidgetFactory_windows : public WidgetFactory
{
};

// The program's standard background services.
class ServiceFactory
{
public:
    static void startServices(ServiceScheduler *scheduler);
};
