/*
 * Registers the record and its list by name, for queued signals.
 */
#include "CanonicalDocument.h"

void CanonicalDocument::registerMetaTypes()
{
    qRegisterMetaType<CanonicalDocument>("CanonicalDocument");
    qRegisterMetaType<QList<CanonicalDocument>>("QList<CanonicalDocument>");
}
