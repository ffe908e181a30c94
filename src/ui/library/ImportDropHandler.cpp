/*
 * Accepts drops that carry URLs and passes them on through a signal instead of importing them
 * itself.
 */
#include "ImportDropHandler.h"

#include <QDropEvent>
#include <QMimeData>

using namespace Qt::StringLiterals;

ImportDropHandler::ImportDropHandler(QObject *parent)
    : GenericDropHandler(Ignored, parent)
{
}

GenericDropHandler::Result ImportDropHandler::canHandle(QDropEvent *event) const
{
    const QMimeData *data = event ? event->mimeData() : nullptr;
    return data && data->hasUrls() ? Handled : Ignored;
}

GenericDropHandler::Result ImportDropHandler::handle(QDropEvent *event) const
{
    const Result result = canHandle(event);
    if (result != Handled)
        return result;
    // Only reached after canHandle() found both the event and its MIME data non-null.
    Q_EMIT importFromUrls(event->mimeData()->urls(), u"DragAndDrop"_s);
    return Handled;
}
