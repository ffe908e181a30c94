#include "LibraryImages.h"

#include <QtGlobal>

// At global scope, as Q_INIT_RESOURCE requires.
static void registerLibraryImages()
{
    Q_INIT_RESOURCE(LibraryImages);
}

void initLibraryImages()
{
    static const bool initialized = [] {
        registerLibraryImages();
        return true;
    }();
    Q_UNUSED(initialized);
}
