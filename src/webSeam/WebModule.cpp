#include "WebModule.h"

#include <shared/DebugLog.h>

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

using namespace Qt::StringLiterals;

namespace {

WebModule::Graphics s_graphics = WebModule::Graphics::FromEnvironment;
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

} // namespace

WebModule::~WebModule() = default;

WebModule *WebModule::instance()
{
    static WebModule *const module = [] {
        WebModule *loaded = loadModule();
        if (loaded) {
            loaded->prepareEngine(s_graphics);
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

void WebModule::setGraphics(Graphics graphics)
{
    s_graphics = graphics;
}

void WebModule::setProxySettingsRunner(const ProxySettingsRunner &runner)
{
    s_proxySettingsRunner = runner;
    if (s_loaded)
        s_loaded->useProxySettingsRunner(runner);
}
