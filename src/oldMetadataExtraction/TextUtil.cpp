#include "TextUtil.h"

#include <QRegExp>
#include <QStringList>

bool TextUtil::IsUpper(const QString &text)
{
    return text == text.toUpper();
}

QString TextUtil::RemoveSpecialSymbols(const QString &text)
{
    QString result = text.trimmed();
    if (result.endsWith(u'.'))
        result.chop(1);
    return result;
}

QString TextUtil::JoinEscaped(const QVector<QString> &words)
{
    QStringList escaped;
    escaped.reserve(words.size());
    for (const QString &word : words)
        escaped.append(QRegExp::escape(word));
    return escaped.join(u'|');
}
