/*
 * Creates the script-facing object with an empty profile, which setWebProfile() fills later.
 */
#include "JSProfileInfo.h"

JSProfileInfo::JSProfileInfo(QObject *parent)
    : QObject(parent)
{
}
