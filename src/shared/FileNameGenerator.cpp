#include "FileNameGenerator.h"

#include "DebugLog.h"
#include "Platform.h"

#include <quillery/FileSystemUtils.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Also every control character: NUL cuts a path short in the system calls, and the others
// make names that no file dialog shows properly.
const QRegularExpression &forbiddenCharacters()
{
    static const QRegularExpression expression(u"[\\x{0}-\\x{1f}\\x{7f}:/\\\\\\[\\]?+<>;*|^\"]"_s);
    return expression;
}

bool isOnlyDotsAndBlanks(const QString &name)
{
    for (const QChar c : name) {
        if (c != u'.' && !c.isSpace())
            return false;
    }
    return true;
}

// Something stands at the path, also a dangling symbolic link: writing through one would
// create its target wherever it points.
bool isTaken(const QFileInfo &info)
{
    return info.exists() || info.isSymLink();
}

bool canPlace(const QFileInfo &candidate, const QFileInfo &source)
{
    return !isTaken(candidate) || FileSystemUtils::fileContentsEqual(candidate, source);
}

// The absolute form of a candidate, or empty when it does not name a file inside its folder:
// simplifying the blanks of a component can turn it into "." or "..".
QString absoluteCandidate(const QString &candidate)
{
    const QStringList parts = candidate.split(u'/');
    if (parts.constLast().isEmpty())
        return QString();
    for (const QString &part : parts) {
        if (part == u"."_s || part == u".."_s)
            return QString();
    }
    return QFileInfo(candidate).absoluteFilePath();
}

int byteLimit(int maxBytes)
{
    const int limit = FileNameGenerator::pathComponentLengthLimit();
    return maxBytes >= 1 && maxBytes <= limit ? maxBytes : limit;
}

// Takes whole letters off the end until that many bytes are gone: a letter outside ASCII
// takes more than one byte, and half of a surrogate pair is never left behind.
void cutBytes(QString *text, qsizetype excess)
{
    while (excess > 0 && !text->isEmpty()) {
        const qsizetype units = text->size() > 1 && text->back().isLowSurrogate()
                && text->at(text->size() - 2).isHighSurrogate()
            ? 2
            : 1;
        excess -= QStringView(*text).right(units).toLocal8Bit().size();
        text->chop(units);
    }
}

// The name in the folder, which ends in '/'. The folder is the caller's and stays as it is,
// blanks included, or it would name another folder; only the name is simplified, and only a
// path beyond the platform's limit is cut.
QString placeInFolder(const QString &folder, const QString &name)
{
    const QString path = folder + name.simplified();
    const int limit = FileNameGenerator::pathLengthLimit();
    if (limit > 0 && path.size() > limit)
        return FileNameGenerator::trimPathIfNeeded(path);
    return path;
}

} // namespace

int FileNameGenerator::pathComponentLengthLimit()
{
    return 140;
}

int FileNameGenerator::pathLengthLimit()
{
    switch (Platform::operatingSystem()) {
    case Platform::Windows:
        return 254;
    case Platform::Linux:
        return 4095;
    case Platform::Mac:
        return 1023;
    default:
        return 0;
    }
}

void FileNameGenerator::sanitizeFileName(QString *name)
{
    LOG_ASSERT(name, return );
    name->remove(forbiddenCharacters());
    *name = name->trimmed();
    while (name->endsWith(u'.'))
        name->chop(1);
    if (isOnlyDotsAndBlanks(*name))
        name->clear();
}

QString FileNameGenerator::trimFolderNameIfNeeded(const QString &name, int maxBytes)
{
    const qsizetype excess = name.toLocal8Bit().size() - byteLimit(maxBytes);
    if (excess <= 0)
        return name;
    QString result = name;
    cutBytes(&result, excess);
    result = result.trimmed();
    while (result.endsWith(u'.'))
        result.chop(1);
    return result;
}

QString FileNameGenerator::trimFileNameIfNeeded(const QString &name, int maxBytes)
{
    const int limit = byteLimit(maxBytes);
    const qsizetype byteCount = name.toLocal8Bit().size();
    if (byteCount <= limit)
        return name;

    const QFileInfo info(name);
    QString base = info.completeBaseName();
    const QString suffix = info.suffix();

    static const QRegularExpression counterExpression(
        QRegularExpression::anchoredPattern(u".*(\\(\\d+\\))"_s));
    const QRegularExpressionMatch match = counterExpression.match(base);
    const QString counter = match.hasMatch() ? match.captured(1) : QString();

    base.chop(counter.size());
    cutBytes(&base, byteCount - limit);

    QString result = (base + counter).trimmed();
    if (!suffix.isEmpty())
        result += u'.' + suffix;
    return result;
}

QString FileNameGenerator::trimPathIfNeeded(const QString &path)
{
    QString result = path;
    const int limit = pathLengthLimit();
    if (limit > 0 && result.size() > limit) {
        const QFileInfo info(result);
        QString folder;
        QString name;
        if (info.isDir()) {
            folder = info.absoluteFilePath();
        } else {
            folder = info.absolutePath();
            name = info.fileName();
        }
        if (folder.size() > limit - 20)
            folder.truncate(limit - 20);
        if (!folder.endsWith(u'/'))
            folder += u'/';
        result = folder + name;
        if (result.size() > limit)
            result = folder + trimFileNameIfNeeded(name, limit - int(folder.size()));
    }

    QStringList parts = result.split(u'/');
    for (QString &part : parts)
        part = part.simplified();
    return parts.join(u'/');
}

QString FileNameGenerator::generateUniqueFilePath(const QString &path, const QString &sourcePath)
{
    const QFileInfo target(path);
    const QFileInfo source(sourcePath);
    QString folder = target.absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';

    // Trimming and simplifying can turn a free path into one that is taken: check what is
    // returned, not what was asked for.
    const QString requested
        = absoluteCandidate(placeInFolder(folder, trimFileNameIfNeeded(target.fileName(), -1)));
    if (requested.isEmpty() || canPlace(QFileInfo(requested), source))
        return requested;

    for (int n = 2; n <= MaximumNumber; ++n) {
        const QString candidate = numberedFilePath(path, n);
        if (candidate.isEmpty())
            return QString();
        if (canPlace(QFileInfo(candidate), source))
            return candidate;
    }
    return QString();
}

QString FileNameGenerator::numberedFilePath(const QString &path, int number)
{
    const QFileInfo target(path);
    QString folder = target.absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    static const QRegularExpression trailingCounter(u"\\(\\d+\\)$"_s);
    QString base = target.completeBaseName();
    base.remove(trailingCounter);
    const QString suffix = target.suffix();
    QString name = base + u'(' + QString::number(number) + u')';
    if (!suffix.isEmpty())
        name += u'.' + suffix;
    name = trimFileNameIfNeeded(name, -1);
    return absoluteCandidate(placeInFolder(folder, name));
}
