/*
 * Starts an undo context with no ids handed out and an empty id map.
 */
#include "AnnotationUndoContext.h"

AnnotationUndoContext::AnnotationUndoContext(QObject *tabViewController)
    : m_tabViewController(tabViewController)
{
}
