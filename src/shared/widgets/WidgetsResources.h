#pragma once

// Registers the artwork of the shared widgets (the search field's, the cancel button's icon).
// The static library keeps that resource only because a widget that paints it calls this.
// Safe to call any number of times, from the GUI thread.
void initSharedWidgetsResources();
