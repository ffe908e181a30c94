#include "PdfEngine.h"

#include <shared/DebugLog.h>

#include <GlobalParams.h>

#include <QString>

namespace {

void logEngineMessage(ErrorCategory category, Goffset position, const char *message)
{
    // Syntax complaints about damaged files are common and harmless: keep them out of the
    // standard log.
    if (category == errSyntaxWarning || category == errSyntaxError || category == errIO)
        LOG_VERBOSE << "PDF engine:" << QString::fromUtf8(message) << "at" << position;
    else
        LOG_STANDARD << "PDF engine:" << QString::fromUtf8(message);
}

} // namespace

void PdfEngine::initialize()
{
    static GlobalParamsIniter initer(logEngineMessage);
    Q_UNUSED(initer)
}
