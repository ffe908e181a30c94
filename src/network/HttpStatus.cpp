/*
 * Sorts a status into class flags by its range.
 */
#include "HttpStatus.h"

HttpStatus::ErrorClasses HttpStatus::errorClasses(int status)
{
    if (status >= 200 && status < 300)
        return Success;
    if (status >= 300 && status < 400)
        return Redirection;
    if (status >= 400 && status < 500)
        return ClientError;
    // Must come before the 5xx range, which would return 503 without its second flag.
    if (status == 503)
        return ErrorClasses(ServerError) | ServiceUnavailable;
    if (status >= 500 && status < 600)
        return ServerError;
    return {};
}
