/*
 * Makes writers through the engine module and supplies the progress form of saveAs for writers
 * without one of their own. Both factories fetch the module before looking up the image folder, so
 * a missing engine is reported ahead of missing images.
 */
#include "PdfWriterFacade.h"

#include "PdfWriterError.h"

#include <shared/Locations.h>
#include <textExtraction/PdfModule.h>

#include <QDir>

using namespace Qt::StringLiterals;

namespace PdfAugmenter {

namespace {

// The program's read-only images lie beside "ghostNote.png".
QDir imageDirectory()
{
    const QString ghostNote = Locations::findReadOnlyDataFile(u"ghostNote.png"_s);
    if (ghostNote.isEmpty())
        throw PdfWriterError("the writer's images are missing (ghostNote.png)");
    return QFileInfo(ghostNote).absoluteDir();
}

PdfModule *engineModule()
{
    PdfModule *module = PdfModule::instance();
    if (!module)
        throw PdfWriterError("the PDF engine could not be loaded");
    return module;
}

} // namespace

bool PdfWriterFacade::saveAs(QFileInfo file, const std::function<bool(int percent)> &goOn)
{
    // An empty goOn counts as consent; it is tested first because calling an empty std::function
    // throws.
    if (goOn && !goOn(0))
        return false;
    saveAs(file);
    return true;
}

QSharedPointer<PdfWriterFacade> PdfWriterFacade::getWithNewFile()
{
    PdfModule *module = engineModule();
    return QSharedPointer<PdfWriterFacade>(module->createWriter(imageDirectory(), nullptr));
}

QSharedPointer<PdfWriterFacade> PdfWriterFacade::getFilledWith(QFileInfo file)
{
    PdfModule *module = engineModule();
    // The pointer refers to this function's own parameter, so it is valid only until the return.
    return QSharedPointer<PdfWriterFacade>(module->createWriter(imageDirectory(), &file));
}

} // namespace PdfAugmenter
