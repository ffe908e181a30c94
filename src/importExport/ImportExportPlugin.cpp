#include "ImportExportPlugin.h"

ImportExportPlugin::ImportExportPlugin(const QString &formatName)
    : m_formatName(formatName)
{
}

ImportExportPlugin::~ImportExportPlugin() = default;

QString ImportExportPlugin::nameFilter() const
{
    return nameFilterFor(m_title);
}

int ImportExportPlugin::steps() const
{
    return 1;
}

QString ImportExportPlugin::nameFilterFor(const QString &caption) const
{
    // A file dialog reads only the last pair of parentheses as the patterns.
    QString text = caption;
    text.replace(u'(', u' ').replace(u')', u' ');
    return text + QLatin1String(" (") + m_urlPattern.pattern() + u')';
}
