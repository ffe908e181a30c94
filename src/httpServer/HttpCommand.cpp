#include "HttpCommand.h"

HttpCommand::HttpCommand(QObject *parent)
    : QObject(parent)
{
}

HttpCommand::~HttpCommand() = default;
