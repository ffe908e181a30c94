/*
 * Counts outline nodes recursively, spending one depth level per call; a null child counts as one.
 */
#include "DocumentBookmarkNode.h"

int DocumentBookmarkNode::countNodes(int depth) const
{
    if (depth < 0)
        return 0;
    int count = 0;
    for (const QSharedPointer<DocumentBookmarkNode> &child : m_children)
        count += 1 + (child ? child->countNodes(depth - 1) : 0);
    return count;
}
