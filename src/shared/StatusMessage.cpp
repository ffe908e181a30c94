#include "StatusMessage.h"

#include "StatusHandler.h"

StatusMessage::StatusMessage(const QString &text)
{
    StatusHandler::push(text);
}

StatusMessage::~StatusMessage()
{
    StatusHandler::pop();
}
