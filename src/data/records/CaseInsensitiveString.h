#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace Quillery {

// A text that compares without regard to case, keeping the text it was made from. Map keys of
// this type make "Physics" and "physics" one key. They are in the order a reader looks for in a
// list: a letter with an accent goes with its letter ("Elm", "Émile", "Eva") and a number in
// the text by its value ("Vol. 9" before "Vol. 10"); texts that differ there, and not only in
// case, are still two keys.
class CaseInsensitiveString
{
public:
    CaseInsensitiveString() = default;
    CaseInsensitiveString(const QString &text)
        : m_text(text)
    {
    }

    const QString &string() const { return m_text; }
    operator QString() const { return m_text; }

    friend bool operator<(const CaseInsensitiveString &a, const CaseInsensitiveString &b)
    {
        if (const int order = compareAsRead(a.m_text, b.m_text))
            return order < 0;
        return a.m_text.compare(b.m_text, Qt::CaseInsensitive) < 0;
    }
    friend bool operator==(const CaseInsensitiveString &a, const CaseInsensitiveString &b)
    {
        return a.m_text.compare(b.m_text, Qt::CaseInsensitive) == 0;
    }
    friend bool operator!=(const CaseInsensitiveString &a, const CaseInsensitiveString &b)
    {
        return !(a == b);
    }

private:
    // The code point at i, i moved past it.
    static char32_t next(const QString &text, qsizetype &i)
    {
        const char16_t c = text.at(i++).unicode();
        if (QChar::isHighSurrogate(c) && i < text.size() && text.at(i).isLowSurrogate())
            return QChar::surrogateToUcs4(c, text.at(i++).unicode());
        return c;
    }
    // The letter a character is read as: its case folded, its accents taken off; 0 for an
    // accent on its own, which is not read.
    static char32_t baseLetter(char32_t c)
    {
        if (c < 0x80)
            return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
        char32_t folded = QChar::toCaseFolded(c);
        if (QChar::isMark(folded))
            return 0;
        // A few steps at most: "ǘ" is "ü" and a grave accent, "ü" is "u" and a diaeresis. A
        // character made of letters (a Hangul syllable) stays whole.
        for (int step = 0; step < 4 && QChar::decompositionTag(folded) == QChar::Canonical;
             ++step) {
            const QString parts = QChar::decomposition(folded);
            qsizetype at = 0;
            const char32_t base = next(parts, at);
            bool accents = true;
            while (at < parts.size())
                accents = QChar::isMark(next(parts, at)) && accents;
            if (!accents)
                break;
            folded = base;
        }
        return folded;
    }
    static bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

    // The next letter as read from i on (0 at the end), i moved past it.
    static char32_t nextLetter(const QString &text, qsizetype &i)
    {
        while (i < text.size()) {
            if (const char32_t letter = baseLetter(next(text, i)))
                return letter;
        }
        return 0;
    }
    // A run of digits from i on, its leading zeros left out; i moved past it.
    static QStringView digitRun(const QString &text, qsizetype &i)
    {
        while (i < text.size() && text.at(i) == u'0')
            ++i;
        const qsizetype start = i;
        while (i < text.size() && isDigit(text.at(i).unicode()))
            ++i;
        return QStringView(text).mid(start, i - start);
    }

    // Orders by the letters as read, numbers by value; 0 for texts that differ only in case,
    // accents and leading zeros.
    static int compareAsRead(const QString &a, const QString &b)
    {
        // Most texts are plain ASCII letters for most of their length: those are compared here.
        const qsizetype common = qMin(a.size(), b.size());
        const char16_t *pa = reinterpret_cast<const char16_t *>(a.constData());
        const char16_t *pb = reinterpret_cast<const char16_t *>(b.constData());
        qsizetype i = 0;
        for (; i < common; ++i) {
            char16_t ca = pa[i];
            char16_t cb = pb[i];
            if (ca >= 0x80 || cb >= 0x80 || isDigit(ca) || isDigit(cb))
                break;
            if (ca >= u'A' && ca <= u'Z')
                ca += u'a' - u'A';
            if (cb >= u'A' && cb <= u'Z')
                cb += u'a' - u'A';
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
        qsizetype j = i;
        while (true) {
            const qsizetype letterA = i;
            const qsizetype letterB = j;
            const char32_t la = nextLetter(a, i);
            const char32_t lb = nextLetter(b, j);
            if (!la || !lb)
                return la ? 1 : lb ? -1 : 0;
            if (isDigit(la) && isDigit(lb)) {
                i = letterA;
                j = letterB;
                while (!isDigit(a.at(i).unicode()))
                    ++i;
                while (!isDigit(b.at(j).unicode()))
                    ++j;
                const QStringView runA = digitRun(a, i);
                const QStringView runB = digitRun(b, j);
                if (runA.size() != runB.size())
                    return runA.size() < runB.size() ? -1 : 1;
                if (const int order = runA.compare(runB))
                    return order;
                continue;
            }
            if (la != lb)
                return la < lb ? -1 : 1;
        }
    }

    QString m_text;
};

} // namespace Quillery
