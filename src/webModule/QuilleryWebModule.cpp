#include "QuilleryWebModule.h"

#include "WebModuleHiddenPage.h"
#include "WebModuleLocalPageView.h"

#include <network/web/WebContentHandler.h>
#include <ui/web/WebPopoverView.h>

#include <QApplication>
#include <QQuickWindow>
#include <QWebEngineView>

void QuilleryWebModule::prepareEngine(Graphics graphics)
{
    // The engine takes schemes until its first profile exists.
    WebContentHandler::registerUrlScheme();
    // The engine's own start sets OpenGL only when it runs before the application object.
    if (graphics != Graphics::FromEnvironment) {
        QQuickWindow::setGraphicsApi(graphics == Graphics::Software ? QSGRendererInterface::Software
                                                                    : QSGRendererInterface::OpenGL);
    }
}

void QuilleryWebModule::releaseEngine()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (qobject_cast<QWebEngineView *>(window))
            delete window;
    }
}

HiddenWebPage *QuilleryWebModule::createHiddenPage(QObject *parent)
{
    return new WebModuleHiddenPage(parent);
}

LocalPageView *QuilleryWebModule::createLocalPageView(QWidget *parent)
{
    return new WebModuleLocalPageView(parent);
}

EntityLookupPopover *QuilleryWebModule::createLookupPopover(QWidget *parent, QObject *owner)
{
    return new WebPopoverView(parent, owner);
}
