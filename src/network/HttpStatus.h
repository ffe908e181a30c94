#pragma once

#include <QFlags>

// The one place that decides which HTTP statuses count as client and server errors.
namespace HttpStatus {

enum ErrorClass {
    Success = 0x1,
    Redirection = 0x2,
    ClientError = 0x4,
    ServerError = 0x8,
    ServiceUnavailable = 0x10,
};
Q_DECLARE_FLAGS(ErrorClasses, ErrorClass)

// None for 0, below 200 and from 600 on.
ErrorClasses errorClasses(int status);

} // namespace HttpStatus

Q_DECLARE_OPERATORS_FOR_FLAGS(HttpStatus::ErrorClasses)
