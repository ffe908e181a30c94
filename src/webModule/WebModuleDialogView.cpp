/*
 * Hides a page's horizontal scroll bar through a style property set by script.
 */
#include "WebModuleDialogView.h"

#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

using namespace Qt::StringLiterals;

void hideHorizontalScrollBarOf(WebView *view)
{
    static const QString name = u"quillery-no-horizontal-scroll-bar"_s;
    static const QString source
        = u"document.documentElement.style.setProperty('overflow-x', 'hidden', 'important');"_s;
    QWebEngineScriptCollection &scripts = view->page()->scripts();
    // The check by name keeps repeated calls from adding the script twice.
    if (scripts.find(name).isEmpty()) {
        QWebEngineScript script;
        script.setName(name);
        script.setSourceCode(source);
        script.setInjectionPoint(QWebEngineScript::DocumentReady);
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setRunsOnSubFrames(false);
        scripts.insert(script);
    }
    // An inserted script first runs at the next load, so the page already shown needs this direct
    // run.
    view->page()->runJavaScript(source, QWebEngineScript::ApplicationWorld);
}
