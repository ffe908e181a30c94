/*
 * Decides by mime format alone whether a drop is handled, without reading the dragged data.
 */
#include "DocumentsDropHandler.h"

#include <data/models/DocumentsModel.h>

#include <QDropEvent>
#include <QMimeData>

DocumentsDropHandler::DocumentsDropHandler(QObject *parent)
    : GenericDropHandler(Ignored, parent)
{
}

GenericDropHandler::Result DocumentsDropHandler::canHandle(QDropEvent *event) const
{
    // A null event, or one without mime data, gives Ignored.
    const QMimeData *data = event ? event->mimeData() : nullptr;
    return data && data->hasFormat(DocumentsModel::mimeFormatTemporaryDocumentList()) ? Handled
                                                                                      : Ignored;
}
