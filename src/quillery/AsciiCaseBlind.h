#pragma once

#include <QString>

// A quick look before a case-blind regular expression whose every match holds an ASCII word:
// QString's own case-blind search costs about as much as the pattern.
class AsciiCaseBlind
{
public:
    // Whether the text holds the word, ASCII only, as a case-blind regular expression finds it:
    // its letters in either case, k also as the Kelvin sign and s as the long s, which fold to
    // them; no other character beyond ASCII matches an ASCII one.
    static bool holds(QStringView text, QLatin1StringView word);
};
