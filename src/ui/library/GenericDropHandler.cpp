/*
 * Keeps the given result and makes handle() answer as canHandle() by default.
 */
#include "GenericDropHandler.h"

GenericDropHandler::GenericDropHandler(const Result &result, QObject *parent)
    : QObject(parent)
    , m_result(result)
{
}

GenericDropHandler::Result GenericDropHandler::handle(QDropEvent *event) const
{
    return canHandle(event);
}
