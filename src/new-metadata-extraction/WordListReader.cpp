#include "WordListReader.h"

#include <shared/DebugLog.h>

#include <QFile>
#include <QStringView>

using namespace Qt::StringLiterals;

QSet<QString> WordListReader::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_STANDARD << u"Could not read word list"_s << path;
        return {};
    }
    return read(&file);
}

QSet<QString> WordListReader::read(QIODevice *device)
{
    QSet<QString> words;
    if (!device)
        return words;
    QString text = QString::fromUtf8(device->readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (QStringView line : lines) {
        // Lists written on another system end their lines in CR LF; the CR is no part of a word.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        words.insert(line.toString());
    }
    return words;
}
