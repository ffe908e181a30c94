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
    // The first character is looked for by what folds to it: a letter in either case (the two
    // differ by one bit) or its sign beyond ASCII, any other character as it is.
    const char16_t first = lowered[0];
    const bool letter = first >= u'a' && first <= u'z';
    const char16_t otherForm = first == u'k' ? char16_t(0x212A)
        : first == u's'                      ? char16_t(0x017F)
                                             : first;
    const auto opens = [&](char16_t c) {
        return (letter ? char16_t(c | 0x20) == first : c == first) || c == otherForm;
    };
    for (qsizetype start = 0; start + length <= text.size(); ++start) {
        if (!opens(text[start].unicode()))
            continue;
        qsizetype i = 1;
        while (i < length && folded(text[start + i].unicode()) == lowered[i])
            ++i;
        if (i == length)
            return true;
    }
    return false;
}
