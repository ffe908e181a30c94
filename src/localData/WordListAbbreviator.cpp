#include "WordListAbbreviator.h"

#include <shared/CsvReader.h>

#include <QDebug>
#include <QFile>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

const QSet<QString> &stopWords()
{
    static const QSet<QString> words { u"in"_s, u"for"_s, u"at"_s, u"the"_s, u"and"_s, u"on"_s,
        u"&"_s, u"et"_s, u"de"_s, u"il"_s, u"of"_s };
    return words;
}

} // namespace

WordListAbbreviator::WordListAbbreviator(QObject *parent)
    : QObject(parent)
{
}

void WordListAbbreviator::setDirectories(const QStringList &directories)
{
    m_directories = directories;
    m_loaded = false;
}

void WordListAbbreviator::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_wholeWords.clear();
    m_stems.clear();
    m_endings.clear();
    for (auto it = m_directories.crbegin(); it != m_directories.crend(); ++it) {
        if (!it->isEmpty())
            addFile(u"%1/%2"_s.arg(*it, u"ltwa.csv"_s));
    }
}

bool WordListAbbreviator::readFile(const QString &path)
{
    m_wholeWords.clear();
    m_stems.clear();
    m_endings.clear();
    return addFile(path);
}

bool WordListAbbreviator::addFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "WordListAbbreviator could not open:" << path;
        return false;
    }
    bool complete = true;
    CsvReader reader(QString::fromUtf8(file.readAll()));
    reader.setFieldSeparator(u'\t');
    while (reader.readLine()) {
        if (reader.fieldCount() != 2) {
            qWarning().noquote().nospace() << "loading LTWA, line skipped: " << reader.lineNumber();
            complete = false;
            continue;
        }
        const QStringList fields = reader.fields();
        const QString &form = fields.at(0);
        const QString &abbreviation = fields.at(1);
        if (form.endsWith(u'-'))
            m_stems.insert(form.chopped(1), abbreviation);
        else if (form.startsWith(u'-'))
            m_endings.insert(form.mid(1), abbreviation.mid(1));
        else
            m_wholeWords.insert(form, abbreviation);
    }
    return complete;
}

QString WordListAbbreviator::abbreviation(const QString &title) const
{
    QString text = title;
    text.remove(u':');
    const QStringList words = text.split(u' ');
    if (words.size() < 2)
        return {};
    const_cast<WordListAbbreviator *>(this)->load();

    QString result;
    bool abbreviated = false;
    for (const QString &word : words) {
        if (stopWords().contains(word.toLower()))
            continue;
        if (word.startsWith(u'(') && word.endsWith(u')'))
            continue;
        if (!result.isEmpty())
            result += u' ';
        const QString abbreviation = abbreviationFromWord(word);
        if (abbreviation.isEmpty()) {
            result += word;
        } else {
            result += abbreviation;
            abbreviated = true;
        }
    }
    return abbreviated ? result : QString();
}

QString WordListAbbreviator::abbreviationFromWord(const QString &word) const
{
    const QString lower = word.toLower();
    const auto whole = m_wholeWords.constFind(lower);
    if (whole != m_wholeWords.constEnd())
        return normalizeWordForOutput(*whole, word);
    for (qsizetype n = lower.size(); n >= 1; --n) {
        const auto stem = m_stems.constFind(lower.first(n));
        if (stem != m_stems.constEnd())
            return normalizeWordForOutput(*stem, word);
    }
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const auto ending = m_endings.constFind(lower.mid(i));
        if (ending != m_endings.constEnd())
            return normalizeWordForOutput(lower.first(i) + *ending, word);
    }
    return word.size() > 4 ? QString() : word;
}

QString WordListAbbreviator::normalizeWordForOutput(const QString &abbreviation, const QString &word)
{
    QString result = abbreviation;
    if (!result.endsWith(u'.') && result.compare(word, Qt::CaseInsensitive) != 0)
        result += u'.';
    if (!result.isEmpty())
        result[0] = result.at(0).toUpper();
    return result;
}
