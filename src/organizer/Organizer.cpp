#include "Organizer.h"

#include <shared/DebugLog.h>
#include <shared/FileNameGenerator.h>
#include <shared/Settings.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString storedPattern(const QString &pattern)
{
    return QDir::fromNativeSeparators(pattern);
}

QString authorsText(const Document::Pointer &document)
{
    const QList<QStringList> authors = document->authors();
    QStringList surnames;
    for (const QStringList &name : authors) {
        if (!name.isEmpty())
            surnames.append(name.last());
    }
    if (surnames.size() >= 4)
        return QCoreApplication::translate("QObject", "%1 et al.").arg(surnames.first());
    return surnames.join(u", "_s);
}

} // namespace

Organizer::Organizer(Settings *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

Organizer::~Organizer() = default;

void Organizer::setDataStore(DataStore *dataStore)
{
    m_dataStore = dataStore;
}

bool Organizer::copyToCollectionEnabled() const
{
    return m_settings->value(Settings::Organiser_Enabled).toBool();
}

void Organizer::setCopyToCollectionEnabled(bool enabled)
{
    m_settings->setValue(Settings::Organiser_Enabled, enabled);
}

bool Organizer::renameEnabled() const
{
    return m_settings->value(Settings::Organiser_RenameEnabled).toBool();
}

void Organizer::setRenameEnabled(bool enabled)
{
    m_settings->setValue(Settings::Organiser_RenameEnabled, enabled);
}

bool Organizer::subFoldersEnabled() const
{
    return m_settings->value(Settings::Organiser_SubFoldersEnabled).toBool();
}

void Organizer::setSubFoldersEnabled(bool enabled)
{
    m_settings->setValue(Settings::Organiser_SubFoldersEnabled, enabled);
}

QString Organizer::organizeFileFormat() const
{
    return m_settings->value(Settings::Organiser_OrganiseFilesFormat).toString();
}

void Organizer::setOrganizeFileFormat(const QString &pattern)
{
    m_settings->setValue(Settings::Organiser_OrganiseFilesFormat, storedPattern(pattern));
}

QString Organizer::organizeFolderFormat() const
{
    return m_settings->value(Settings::Organiser_OrganiseFoldersFormat).toString();
}

void Organizer::setOrganizeFolderFormat(const QString &pattern)
{
    m_settings->setValue(Settings::Organiser_OrganiseFoldersFormat, storedPattern(pattern));
}

QString Organizer::renameFileFormat() const
{
    return m_settings->value(Settings::Organiser_RenameFilesFormat).toString();
}

void Organizer::setRenameFileFormat(const QString &pattern)
{
    m_settings->setValue(Settings::Organiser_RenameFilesFormat, storedPattern(pattern));
}

QString Organizer::organizerLocation() const
{
    return QFileInfo(m_settings->value(Settings::Organiser_OrganiserLocation).toString())
        .absoluteFilePath();
}

void Organizer::setOrganizerLocation(const QString &location)
{
    QString stored = location;
    if (!stored.isEmpty() && !stored.endsWith(u'/'))
        stored.append(u'/');
    m_settings->setValue(Settings::Organiser_OrganiserLocation, QDir::fromNativeSeparators(stored));
}

QString Organizer::defaultOrganizerLocation()
{
    return defaultOrganiserPath(nullptr).toString();
}

QString Organizer::archiveDir() const
{
    QString location = organizerLocation();
    if (!location.endsWith(u'/'))
        location.append(u'/');
    return location + u"Archive"_s;
}

QString Organizer::fieldText(const Document::Pointer &document, const QString &code)
{
    QString text;
    const QChar letter = code.size() > 1 ? code.at(1) : QChar();
    if (letter == u'a') {
        text = authorsText(document);
    } else if (letter == u'y') {
        if (document->year() != 0)
            text = QString::number(document->year());
    } else if (letter == u't') {
        text = document->fieldValue<QString>(Document::TitleField);
    } else if (letter == u'p') {
        text = document->fieldValue<QString>(Document::PublicationField);
    }
    text = text.simplified();
    return text.isEmpty() ? u"Unknown"_s : text;
}

QString Organizer::parseName(const Document::Pointer &document, const QString &pattern)
{
    LOG_ASSERT(document, return QString());
    static const QString codes[] = { u"%a"_s, u"%y"_s, u"%t"_s, u"%p"_s };
    QStringList levels = pattern.split(u'/', Qt::SkipEmptyParts);
    for (QString &level : levels) {
        for (const QString &code : codes) {
            if (level.contains(code))
                level.replace(code, fieldText(document, code));
        }
        FileNameGenerator::sanitizeFileName(&level);
    }
    return levels.join(u'/');
}

QString Organizer::saveDownloadedFileWithFormat(const Document::Pointer &document,
    const QByteArray &data, const QDir &folder, const QString &suffix, const QString &pattern)
{
    const QString name = parseName(document, pattern);
    const QString path = FileNameGenerator::generateUniqueFilePath(
        u"%1/%2.%3"_s.arg(folder.absolutePath(), name, suffix), QString());
    if (path.isEmpty())
        return QString();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        LOG_STANDARD << "could not write" << path << file.errorString();
        file.remove();
        return QString();
    }
    return path;
}

QString Organizer::saveDownloadedFile(const Document::Pointer &document, const QByteArray &data,
    const QDir &folder, const QString &suffix) const
{
    return saveDownloadedFileWithFormat(document, data, folder, suffix, renameFileFormat());
}

void Organizer::waitForFinished()
{
    // No file job runs outside this call's sight yet: organising is not done in the
    // background in this build, so there is nothing to wait for.
}

void Organizer::organizeAllDocuments()
{
    LOG_STANDARD << "organising of attached files is not available; nothing moved";
}
