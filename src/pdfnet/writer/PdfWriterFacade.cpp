#include "PdfWriterFacade.h"

#include "PdfNetPdfWriter.h"
#include "PdfWriterError.h"

#include <shared/Locations.h>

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

} // namespace

QSharedPointer<PdfWriterFacade> PdfWriterFacade::getWithNewFile()
{
    return QSharedPointer<PdfWriterFacade>(new PdfNetPdfWriter(imageDirectory()));
}

QSharedPointer<PdfWriterFacade> PdfWriterFacade::getFilledWith(QFileInfo file)
{
    return QSharedPointer<PdfWriterFacade>(new PdfNetPdfWriter(imageDirectory(), file));
}

} // namespace PdfAugmenter
