/*
 * Keeps ownership and priority apart: m_owned holds the plug-ins as registered, while the two
 * lists hold plain pointers in the order that counts for lookup and deletion.
 */
#include "ImportPluginRegistry.h"

#include "DefaultImportPlugin.h"
#include "ExportPlugin.h"
#include "ImportPlugin.h"

ImportPluginRegistry::~ImportPluginRegistry()
{
    std::vector<std::unique_ptr<ImportExportPlugin>> owned;
    owned.reserve(m_owned.size());
    for (ImportPlugin *plugin : std::as_const(m_importPlugins))
        owned.push_back(release(plugin));
    for (ExportPlugin *plugin : std::as_const(m_exportPlugins))
        owned.push_back(release(plugin));
    m_importPlugins.clear();
    m_exportPlugins.clear();
    // Reset one by one from the front, because a vector does not promise the order in which it
    // destroys its elements.
    for (auto &plugin : owned)
        plugin.reset();
}

std::unique_ptr<ImportExportPlugin> ImportPluginRegistry::release(ImportExportPlugin *plugin)
{
    for (auto &owned : m_owned) {
        // The emptied slot stays in m_owned as null, so no element shifts.
        if (owned.get() == plugin)
            return std::move(owned);
    }
    return {};
}

void ImportPluginRegistry::registerImportPlugin(ImportPlugin *plugin)
{
    if (!plugin)
        return;
    m_owned.emplace_back(plugin);
    // The catch-all accepts every name and content, so anything after it would never be asked.
    if (!m_importPlugins.isEmpty() && dynamic_cast<DefaultImportPlugin *>(m_importPlugins.last()))
        m_importPlugins.insert(m_importPlugins.size() - 1, plugin);
    else
        m_importPlugins.append(plugin);
}

void ImportPluginRegistry::registerExportPlugin(ExportPlugin *plugin)
{
    if (!plugin)
        return;
    m_owned.emplace_back(plugin);
    m_exportPlugins.append(plugin);
}
