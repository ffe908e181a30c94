/*
 * Formats a code location for log output, using free functions that shorten the compiler's
 * signature and path by plain text search.
 */
#include "CodeLocation.h"

using namespace Qt::StringLiterals;

QString CodeLocation::toString(StringFormat format) const
{
    // A default-constructed location has no file.
    if (!m_file)
        return u"Unknown"_s;
    const QString function = QString::fromLatin1(m_function);
    const QString file = QString::fromLatin1(m_file);
    switch (format) {
    case FullLocation:
        return u"%1 (%2:%3)"_s.arg(extractMethodName(function), extractRelativeSourcePath(file))
            .arg(m_line);
    case MethodName:
        return extractMethodName(function);
    case FileNameAndLine:
        return u"%1:%2"_s.arg(extractFileName(file)).arg(m_line);
    }
    return QString();
}

QString extractMethodName(const QString &signature)
{
    const qsizetype paren = signature.indexOf(QLatin1Char('('));
    if (paren < 0)
        return signature;
    // Searches backwards from the parenthesis, so the return type and any specifiers before the
    // last blank are dropped.
    for (qsizetype j = paren - 1; j >= 0; --j) {
        if (signature.at(j).isSpace())
            return signature.mid(j + 1, paren - j - 1);
    }
    return signature;
}

QString extractRelativeSourcePath(const QString &path)
{
    const qsizetype index = path.lastIndexOf(u"src/"_s);
    // Skips the four characters of "src/": "/a/src/shared/B.cpp" gives "shared/B.cpp".
    return index < 0 ? path : path.mid(index + 4);
}

QString extractFileName(const QString &path)
{
    const qsizetype index = path.lastIndexOf(QLatin1Char('\\'));
    return index < 0 ? path : path.mid(index + 1);
}
