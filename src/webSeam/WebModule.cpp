#include "WebModule.h"

#include <shared/DebugLog.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QSurfaceFormat>

using namespace Qt::StringLiterals;

QT_BEGIN_NAMESPACE
// The toolkit's own, which the web engine calls too.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

WebModule::GraphicsCheck s_graphicsCheck;
WebModule *s_loaded = nullptr;
WebModule::ProxySettingsRunner s_proxySettingsRunner;

WebModule *loadModule()
{
    const QObjectList linkedIn = QPluginLoader::staticInstances();
    for (QObject *plugin : linkedIn) {
        if (auto *module = qobject_cast<WebModule *>(plugin))
            return module;
    }
    // The build folder (build/bin, build/lib/quillery) and an installation (PREFIX/bin,
    // PREFIX/lib/quillery) have the same layout.
    const QString path = QDir::cleanPath(
        QCoreApplication::applicationDirPath() + u"/../lib/quillery/libquillery-web.so"_s);
    QPluginLoader loader(path);
    // Every symbol it takes of the program is bound at load, so that a module that does not fit
    // this program is a logged failure here rather than an abort at its first call.
    loader.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    QObject *plugin = loader.instance();
    auto *module = qobject_cast<WebModule *>(plugin);
    if (!module) {
        LOG_STANDARD << "web module not loaded from" << path << ":"
                     << (plugin ? u"no web module"_s : loader.errorString());
        if (plugin)
            loader.unload();
    }
    return module;
}

// The engine's views draw through contexts that share with one of the application's. Made with
// the application object, that context would load the OpenGL driver at every start, tens of
// milliseconds where OpenGL draws in the processor: it is made here, before the engine's
// libraries load, as the engine itself makes it when no application made one. Gone before the
// window system, with the application object.
void shareGraphicsContexts()
{
    if (QOpenGLContext::globalShareContext()
        || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    auto *context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
    qAddPostRoutine([] {
        delete QOpenGLContext::globalShareContext();
        qt_gl_set_global_share_context(nullptr);
    });
    // The engine's views keep their scene when moved to another window only while the
    // attribute is set. The toolkit warns at every setting of it once the application object
    // exists, although the context it asks for is there: that one warning is left out.
    static QtMessageHandler passOn = nullptr;
    passOn = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (!message.contains(u"AA_ShareOpenGLContexts"_s) && passOn)
                passOn(type, context, message);
        });
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(passOn);
}

} // namespace

WebModule::~WebModule() = default;

WebModule *WebModule::instance()
{
    static WebModule *const module = [] {
        shareGraphicsContexts();
        const Graphics graphics = s_graphicsCheck ? s_graphicsCheck() : Graphics::FromEnvironment;
        WebModule *loaded = loadModule();
        if (loaded) {
            loaded->prepareEngine(graphics);
            if (s_proxySettingsRunner)
                loaded->useProxySettingsRunner(s_proxySettingsRunner);
        }
        s_loaded = loaded;
        return loaded;
    }();
    return module;
}

WebModule *WebModule::loadedInstance()
{
    return s_loaded;
}

void WebModule::setGraphicsCheck(const GraphicsCheck &check)
{
    s_graphicsCheck = check;
}

void WebModule::setProxySettingsRunner(const ProxySettingsRunner &runner)
{
    s_proxySettingsRunner = runner;
    if (s_loaded)
        s_loaded->useProxySettingsRunner(runner);
}
