#include "ApplicationIcons.h"

#include <QtGlobal>

// At global scope, as Q_INIT_RESOURCE requires.
void initApplicationIcons()
{
    static const bool initialized = [] {
        Q_INIT_RESOURCE(ApplicationIcons);
        return true;
    }();
    Q_UNUSED(initialized);
}
