/*
 * Sets up the txt format with its title and file pattern; an import through it touches neither
 * argument.
 */
#include "TextImportPlugin.h"

using namespace Qt::StringLiterals;

TextImportPlugin::TextImportPlugin()
    : ImportPlugin(u"txt"_s, ReferenceFormat)
{
    setTitle(tr("Text"));
    setUrlPattern(WildcardPattern(u"*.txt"_s));
}

QList<Document::Pointer> TextImportPlugin::importDocuments(ImportJob *, QIODevice *)
{
    return {};
}

bool TextImportPlugin::isMetaPlugin() const
{
    return true;
}
