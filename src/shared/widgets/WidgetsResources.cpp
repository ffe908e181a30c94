#include "WidgetsResources.h"

#include <QtGlobal>

// At global scope, as Q_INIT_RESOURCE requires.
void initSharedWidgetsResources()
{
    static const bool initialized = [] {
        Q_INIT_RESOURCE(SearchWidgets);
        return true;
    }();
    Q_UNUSED(initialized);
}
