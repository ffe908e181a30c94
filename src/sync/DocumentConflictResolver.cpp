/*
 * Passes the parent on to QObject; the conflict handling itself is pure virtual.
 */
#include "DocumentConflictResolver.h"

DocumentConflictResolver::DocumentConflictResolver(QObject *parent)
    : QObject(parent)
{
}
