#include "DetailsImages.h"

#include <QtGlobal>

// At global scope, as Q_INIT_RESOURCE requires.
static void registerDetailsImages()
{
    Q_INIT_RESOURCE(DetailsImages);
}

void initDetailsImages()
{
    static const bool initialized = [] {
        registerDetailsImages();
        return true;
    }();
    Q_UNUSED(initialized);
}
