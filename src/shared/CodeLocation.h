#pragma once

#include <QString>

// Where a log statement stands in the code. Does not own its strings: they are the compiler's
// static texts.
class CodeLocation
{
public:
    enum StringFormat {
        FullLocation = 0,
        MethodName = 1,
        FileNameAndLine = 2,
    };

    CodeLocation() = default;
    CodeLocation(const char *function, const char *file, int line)
        : m_function(function), m_file(file), m_line(line)
    {
    }

    QString toString(StringFormat format) const;

    const char *function() const { return m_function; }
    const char *file() const { return m_file; }
    int line() const { return m_line; }

private:
    const char *m_function = nullptr;
    const char *m_file = nullptr;
    int m_line = 0;
};

// "virtual void A::b(int)" -> "A::b"; a signature without a blank before its "(" (a
// constructor's) or without "(" is returned whole.
QString extractMethodName(const QString &signature);
// The text after the last "src/", or the whole path.
QString extractRelativeSourcePath(const QString &path);
// The text after the last backslash, or the whole path.
QString extractFileName(const QString &path);
