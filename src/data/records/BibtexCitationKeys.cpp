#include "BibtexCitationKeys.h"

#include <shared/DebugLog.h>

#include <QChar>
#include <QCoreApplication>
#include <QList>
#include <QStringList>

using namespace Qt::StringLiterals;

const QString BibtexCitationKeys::CharsNotAllowedInKeyNames = u" \n\t\r\"#(){},="_s;

namespace {

bool removedFromKey(QChar c)
{
    // After canonical decomposition a remaining decomposition is a compatibility one; codes
    // above 255 include the combining marks split off the accented letters. Control characters
    // beyond the listed ones (vertical tab, form feed, next line) end a key for the readers of
    // the file as a blank does. A key with "%" or a backslash cannot be cited from LaTeX (a
    // comment, a command), and biber stops at either; at an apostrophe (O'Neill) biber stops
    // too, and reads nothing of the whole file.
    return c.decompositionTag() != QChar::NoDecomposition || c.unicode() > 255 || c.isNull()
        || c.category() == QChar::Other_Control || c == u'%' || c == u'\\' || c == u'\''
        || BibtexCitationKeys::CharsNotAllowedInKeyNames.contains(c);
}

// a, b, ... z, ba, bb, ...: base 26 with "a" as the zero digit.
QString suffix(int counter)
{
    QString digits = QString::number(counter, 26);
    for (QChar &digit : digits) {
        const char16_t code = digit.unicode();
        digit = QChar(code <= u'9' ? code + 49 : code + 10);
    }
    return digits;
}

} // namespace

QString BibtexCitationKeys::sanitiseKeyName(const QString &name)
{
    QString key = name.normalized(QString::NormalizationForm_D);
    key.removeIf(removedFromKey);
    if (key.isEmpty())
        return QCoreApplication::translate("QObject", "Unknown");
    return key;
}

QString BibtexCitationKeys::generateCitationKey(
    QSet<QString> *usedKeys, Document::Pointer document, QHash<QString, int> *nextSuffixes)
{
    LOG_ASSERT(usedKeys, return QString());
    LOG_ASSERT(document, return QString());

    QList<QStringList> people = document->fieldValue<QList<QStringList>>(Document::AuthorsField);
    if (people.isEmpty())
        people = document->fieldValue<QList<QStringList>>(Document::EditorsField);
    if (people.isEmpty() || people.first().isEmpty())
        return QString();

    QString key = people.first().last();
    if (key.isEmpty())
        return u""_s; // empty, not null: there is a person without a last name
    if (key.at(0).category() == QChar::Letter_Lowercase)
        key[0] = key.at(0).toUpper();

    const int year = document->fieldValue<int>(Document::YearField);
    if (year != 0)
        key += QString::number(year);
    key = sanitiseKeyName(key);

    const QString candidate = uniqueKey(
        key, [usedKeys](const QString &taken) { return usedKeys->contains(taken); }, nextSuffixes);
    usedKeys->insert(candidate);
    return candidate;
}

QString BibtexCitationKeys::uniqueKey(const QString &key,
    const std::function<bool(const QString &)> &taken, QHash<QString, int> *nextSuffixes)
{
    if (!taken(key))
        return key;
    int counter = nextSuffixes ? nextSuffixes->value(key, 0) : 0;
    QString candidate = key + suffix(counter);
    while (taken(candidate))
        candidate = key + suffix(++counter);
    if (nextSuffixes)
        nextSuffixes->insert(key, counter);
    return candidate;
}

void BibtexCitationKeys::releaseKey(QHash<QString, int> *nextSuffixes, const QString &key)
{
    if (!nextSuffixes || nextSuffixes->isEmpty())
        return;
    // A suffix is lower-case letters, never led by "a" unless it is "a" itself. Beyond six
    // letters it numbers more keys than any set holds.
    qsizetype start = key.size();
    while (start > 0 && key.size() - start < 6 && key.at(start - 1) >= u'a'
        && key.at(start - 1) <= u'z')
        --start;
    for (qsizetype at = start; at < key.size(); ++at) {
        if (key.at(at) == u'a' && at + 1 < key.size())
            continue;
        int counter = 0;
        for (qsizetype i = at; i < key.size(); ++i)
            counter = counter * 26 + (key.at(i).unicode() - u'a');
        const auto next = nextSuffixes->find(key.left(at));
        if (next != nextSuffixes->end() && counter < next.value())
            next.value() = counter;
    }
}
