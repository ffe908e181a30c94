#include "AsciiCaseBlind.h"

#include <QVarLengthArray>

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

char16_t folded(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + (u'a' - u'A'));
    if (c == 0x212A)
        return u'k';
    if (c == 0x017F)
        return u's';
    return c;
}

} // namespace

bool AsciiCaseBlind::holds(QStringView text, QLatin1StringView word)
{
    QVarLengthArray<char16_t, 32> lowered;
    for (const char c : word)
        lowered.append(folded(char16_t(static_cast<unsigned char>(c))));
    const qsizetype length = lowered.size();
    if (length == 0)
        return true;
    const auto startsAt = [&text, &lowered, length](qsizetype start) {
        qsizetype i = 0;
        while (i < length && folded(text[start + i].unicode()) == lowered[i])
            ++i;
        return i == length;
    };
    const qsizetype lastStart = text.size() - length;
    qsizetype start = 0;
#if defined(__SSE2__)
    // Eight characters at a time, the places where the word may start: a character equal to its
    // first one but for the bit that tells an ASCII letter's case (some signs too: each place
    // is compared whole after), or the Kelvin sign or long s that folds to it.
    const char16_t first = lowered[0];
    const char16_t alsoFirst = first == u'k' ? char16_t(0x212A)
        : first == u's'                      ? char16_t(0x017F)
                                             : first;
    const __m128i caseBit = _mm_set1_epi16(0x20);
    const __m128i either = _mm_set1_epi16(short(first | 0x20));
    const __m128i other = _mm_set1_epi16(short(alsoFirst));
    const char16_t *chars = text.utf16();
    for (; start + 8 <= lastStart + 1; start += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + start));
        const __m128i found = _mm_or_si128(
            _mm_cmpeq_epi16(_mm_or_si128(eight, caseBit), either), _mm_cmpeq_epi16(eight, other));
        // Two bits a character.
        for (unsigned places = unsigned(_mm_movemask_epi8(found)); places != 0;
             places &= places - 1, places &= places - 1) {
            if (startsAt(start + std::countr_zero(places) / 2))
                return true;
        }
    }
#endif
    for (; start <= lastStart; ++start) {
        if (startsAt(start))
            return true;
    }
    return false;
}
