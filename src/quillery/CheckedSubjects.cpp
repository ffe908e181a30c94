/*
 * Runs the UTF-16 check once per remembered text and answers later calls by comparing pointer and
 * length. The remembered texts are thread_local, so threads share nothing and need no lock.
 */
#include "CheckedSubjects.h"

#include <array>

QRegularExpression::MatchOptions CheckedSubjects::matchOptions(const QString &subject)
{
    // A string made over raw data does not own its characters, which may change under it.
    if (!subject.data_ptr().isMutable())
        return subject.isValidUtf16() ? QRegularExpression::DontCheckSubjectStringMatchOption
                                      : QRegularExpression::NoMatchOption;
    thread_local std::array<QString, 4> valid;
    thread_local std::size_t next = 0;
    for (const QString &known : valid) {
        if (known.constData() == subject.constData() && known.size() == subject.size())
            return QRegularExpression::DontCheckSubjectStringMatchOption;
    }
    if (!subject.isValidUtf16())
        return QRegularExpression::NoMatchOption;
    // A fifth valid text replaces the first: next runs 0, 1, 2, 3, 0.
    valid[next] = subject;
    next = (next + 1) % valid.size();
    return QRegularExpression::DontCheckSubjectStringMatchOption;
}
