#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// A file where the Zotero import looks for its database under home ("Zotero/zotero.sqlite"),
// beginning as SQLite files do; its path, or an empty text when it cannot be written.
inline QString writeZoteroDatabase(const QString &home)
{
    const QString folder = home + QStringLiteral("/Zotero");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/zotero.sqlite"));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("SQLite format 3");
    return file.fileName();
}
