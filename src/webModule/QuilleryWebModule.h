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
    void prepareEngine(Graphics graphics) override;
    void releaseEngine() override;
    HiddenWebPage *createHiddenPage(QObject *parent) override;
    LocalPageView *createLocalPageView(QWidget *parent) override;
    EntityLookupPopover *createLookupPopover(QWidget *parent, QObject *owner) override;
};
