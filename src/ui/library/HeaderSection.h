#pragma once

#include <QHeaderView>

// How one column of a document list sizes itself. Values below 1 mean "not set".
struct HeaderSection
{
    QHeaderView::ResizeMode resizeMode = QHeaderView::Interactive;
    // In Fixed mode the width; below 1 the width comes from the section's contents.
    int fixedSize = -1;
    int minimumSize = -1;
    // The section's share when the header fits its sections to the view's width.
    int stretchFactor = -1;
};
