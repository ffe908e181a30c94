/*
 * Defaults for formats without citation keys: none are required and none are made.
 */
#include "ExportPlugin.h"

ExportPlugin::ExportPlugin(const QString &formatName)
    : ImportExportPlugin(formatName)
{
}

bool ExportPlugin::requiresCitationKeys() const
{
    return false;
}

void ExportPlugin::generateCitationKeys(QSet<QString> *, const QList<Document::Pointer> &) const
{
}
