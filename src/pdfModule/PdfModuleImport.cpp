/*
 * Registers the statically linked PDF module plugin with Qt at program start.
 */
#include <QtPlugin>

Q_IMPORT_PLUGIN(QuilleryPdfModule)
