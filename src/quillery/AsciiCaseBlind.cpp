#include "AsciiCaseBlind.h"

#include <QVarLengthArray>

bool AsciiCaseBlind::holds(QStringView text, QLatin1StringView word)
{
    const auto folded = [](char16_t c) -> char16_t {
        if (c >= u'A' && c <= u'Z')
            return char16_t(c + (u'a' - u'A'));
        if (c == 0x212A)
            return u'k';
        if (c == 0x017F)
            return u's';
        return c;
    };
    QVarLengthArray<char16_t, 32> lowered;
    for (const char c : word)
        lowered.append(folded(char16_t(static_cast<unsigned char>(c))));
    const qsizetype length = lowered.size();
    if (length == 0)
        return true;
    for (qsizetype start = 0; start + length <= text.size(); ++start) {
        if (folded(text[start].unicode()) != lowered[0])
            continue;
        qsizetype i = 1;
        while (i < length && folded(text[start + i].unicode()) == lowered[i])
            ++i;
        if (i == length)
            return true;
    }
    return false;
}
