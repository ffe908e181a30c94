#include "CrashRecoveryDialog.h"

CrashRecoveryDialog::CrashRecoveryDialog(QWidget *parent, const CrashHandler *handler)
    : QDialog(parent)
    , m_crashHandler(handler)
{
}

CrashRecoveryDialog::~CrashRecoveryDialog() = default;
