#pragma once

#include <QString>

// Puts a text on the status stack for its lifetime.
class StatusMessage
{
public:
    explicit StatusMessage(const QString &text);
    ~StatusMessage();
    StatusMessage(const StatusMessage &) = delete;
    StatusMessage &operator=(const StatusMessage &) = delete;
};
