#include "JSONSerializer.h"

#include <shared/DebugLog.h>
#include <shared/JsonUtils.h>

#include <QFile>
#include <QStringConverter>
#include <QTextStream>

bool JSONSerializer::save(const QVariant &value, const QString &filePath)
{
    const QByteArray json = JsonUtils::prettyPrintJson(value);
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        LOG_STANDARD << "cannot open" << filePath << file.errorString();
        return false;
    }
    if (file.write(json) != json.size() || !file.flush()) {
        LOG_STANDARD << "cannot write" << filePath << file.errorString();
        return false;
    }
    file.close();
    return !json.isEmpty();
}

QVariant JSONSerializer::load(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QVariant();
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    QString text;
    QString line;
    while (stream.readLineInto(&line))
        text += line;
    file.close();

    bool ok = false;
    const QVariant value = JsonUtils::parse(text.toUtf8(), &ok);
    if (!ok)
        LOG_STANDARD << "no JSON in" << filePath;
    return ok ? value : QVariant();
}
