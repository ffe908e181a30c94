#pragma once

#include <QList>

#include <memory>
#include <vector>

class ExportPlugin;
class ImportExportPlugin;
class ImportPlugin;

// The plug-ins in priority order; owns them. The catch-all plug-in stays last among the import
// plug-ins whatever the order of registration.
class ImportPluginRegistry
{
public:
    ImportPluginRegistry() = default;
    virtual ~ImportPluginRegistry();
    ImportPluginRegistry(const ImportPluginRegistry &) = delete;
    ImportPluginRegistry &operator=(const ImportPluginRegistry &) = delete;

    // Takes ownership.
    void registerImportPlugin(ImportPlugin *plugin);
    void registerExportPlugin(ExportPlugin *plugin);

    QList<ImportPlugin *> importPlugins() const { return m_importPlugins; }
    QList<ExportPlugin *> exportPlugins() const { return m_exportPlugins; }

private:
    std::unique_ptr<ImportExportPlugin> release(ImportExportPlugin *plugin);

    QList<ImportPlugin *> m_importPlugins;
    QList<ExportPlugin *> m_exportPlugins;
    // Import plug-ins first, in list order, then the export plug-ins: the order of deletion.
    std::vector<std::unique_ptr<ImportExportPlugin>> m_owned;
};
