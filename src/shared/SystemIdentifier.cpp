#include "SystemIdentifier.h"

#include "GlobalSettings.h"
#include "Settings.h"

#include <quillery/Uuid.h>

ThreadSafeLazyInitializer<QString> SystemIdentifier::m_installId(
    &SystemIdentifier::generateInstallId);

QString SystemIdentifier::identifier(SystemIdentifier::Format format)
{
    if (format != InstallId)
        return QString();
    return *m_installId.get();
}

QString *SystemIdentifier::generateInstallId()
{
    Settings *settings = Settings::global();
    QString id = settings->value(Settings::General_InstallIdentifier).toString();
    if (id.isEmpty()) {
        id = Quillery::Uuid::createUuid().toString(Quillery::Uuid::WithBraces);
        id.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
        settings->setValue(Settings::General_InstallIdentifier, id, Settings::Persistent);
    }
    return new QString(id);
}
