#include "PdfModule.h"

#include "PdfTextEngine.h"

#include <shared/DebugLog.h>

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// The import makes its extractors on workers: the plugin's object, made on the thread that asked
// first, lives on with the application.
PdfModule *keptOnApplicationThread(QObject *plugin, PdfModule *module)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (application && plugin->thread() == QThread::currentThread())
        plugin->moveToThread(application->thread());
    return module;
}

PdfModule *loadModule()
{
    const QObjectList linkedIn = QPluginLoader::staticInstances();
    for (QObject *plugin : linkedIn) {
        if (auto *module = qobject_cast<PdfModule *>(plugin))
            return keptOnApplicationThread(plugin, module);
    }
    // The build folder (build/bin, build/lib/quillery) and an installation (PREFIX/bin,
    // PREFIX/lib/quillery) have the same layout.
    const QString path = QDir::cleanPath(
        QCoreApplication::applicationDirPath() + u"/../lib/quillery/libquillery-pdf.so"_s);
    QPluginLoader loader(path);
    // Every symbol it takes of the program is bound at load, so that a module that does not fit
    // this program is a logged failure here rather than an abort at its first call.
    loader.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    QObject *plugin = loader.instance();
    auto *module = qobject_cast<PdfModule *>(plugin);
    if (!module) {
        LOG_STANDARD << "PDF module not loaded from" << path << ":"
                     << (plugin ? u"no PDF module"_s : loader.errorString());
        if (plugin)
            loader.unload();
        return nullptr;
    }
    return keptOnApplicationThread(plugin, module);
}

} // namespace

PdfModule::~PdfModule() = default;

PdfTextEngine::~PdfTextEngine() = default;

PdfModule *PdfModule::instance()
{
    // The first caller loads it; callers on other threads wait for that.
    static PdfModule *const module = loadModule();
    return module;
}
