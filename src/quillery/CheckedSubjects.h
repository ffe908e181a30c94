#pragma once

#include <QRegularExpression>
#include <QString>

// The match options for a long text that many patterns search: PCRE2 checks that a subject is
// valid UTF-16 before every match, a pass over the whole text each time. The texts found valid
// are remembered, a few a thread, so that the next searches of the same text skip the check.
// A text that is not valid (a lone surrogate that a PDF's text may hold) keeps the check, and
// with it the behaviour the patterns have always had on it.
class CheckedSubjects
{
public:
    // DontCheckSubjectStringMatchOption where the subject is valid UTF-16, NoMatchOption where
    // it is not. The text is known by its characters' storage, which the kept copy shares, so
    // that it can neither change nor be freed while remembered.
    static QRegularExpression::MatchOptions matchOptions(const QString &subject);
};
