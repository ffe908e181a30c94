/*
 * Registers the compiled-in wizard resources once per process, through the initializer of a static
 * local.
 */
#include "OnBoardingResources.h"

#include <QtCore/qglobal.h>

static void registerOnBoardingResources()
{
    Q_INIT_RESOURCE(OnBoardingResources);
}

void initOnBoardingResources()
{
    static const bool registered = [] {
        registerOnBoardingResources();
        return true;
    }();
    Q_UNUSED(registered);
}
