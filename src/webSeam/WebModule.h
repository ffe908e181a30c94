#pragma once

#include <QtPlugin>

class EntityLookupPopover;
class HiddenWebPage;
class LocalPageView;
class QObject;
class QWidget;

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

    // How web pages are drawn, as the start's graphics check decided; before the first
    // instance().
    enum class Graphics { FromEnvironment, OpenGl, Software };
    static void setGraphics(Graphics graphics);

    // Readies the engine before its first page: the program's schemes and the graphics API.
    // Called once by instance() as the module loads.
    virtual void prepareEngine(Graphics graphics) = 0;
    // Deletes the views nobody owns any more: before the application object, which takes the
    // engine's profile down.
    virtual void releaseEngine() = 0;

    // A page of the default profile, owned by parent.
    virtual HiddenWebPage *createHiddenPage(QObject *parent) = 0;
    // Owned by parent.
    virtual LocalPageView *createLocalPageView(QWidget *parent) = 0;
    // The PDF viewer's lookup of a selected word, shown over parent; owned by owner.
    virtual EntityLookupPopover *createLookupPopover(QWidget *parent, QObject *owner) = 0;
};

#define QuilleryWebModule_iid "org.quillery.WebModule/1"
Q_DECLARE_INTERFACE(WebModule, QuilleryWebModule_iid)
