/*
 * Turns the page's requests to close or resize into the view's own signals, once resizing is
 * allowed on the script object.
 */
#include "WebViewDialog.h"

#include <ui/webScripts/JSGeneral.h>

WebViewDialog::WebViewDialog(QWidget *parent)
    : WebViewDialog(new JSGeneral(nullptr), parent)
{
    // The object was created before the base was constructed, so it gets its parent only here.
    m_dialogScriptObject->setParent(this);
}

WebViewDialog::WebViewDialog(JSGeneral *scriptObject, QWidget *parent)
    : WebView(scriptObject, parent)
    , m_dialogScriptObject(scriptObject)
{
    if (!scriptObject)
        return;
    scriptObject->setCanResize(true);
    connect(scriptObject, &JSGeneral::closeSignal, this, &WebViewDialog::closeSignal);
    connect(scriptObject, &JSGeneral::resizeRequested, this, &WebViewDialog::resizeRequested);
}
