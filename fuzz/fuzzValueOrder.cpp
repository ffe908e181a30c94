// Reads any bytes as the values of a field the sidebar lists (tags, authors, publications), each
// ended by a nul byte (first byte: bit 0 reads them as UTF-16, which may hold lone surrogates;
// otherwise UTF-8). The order the value list keeps its values in must be one a map can hold:
// no value before itself, never both before and after another, and a value before one that is
// before a third is before the third; values that are one value (equal but for case) are
// neither before nor after each other, nor before or after a third in different ways.

#include <data/records/CaseInsensitiveString.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using Quillery::CaseInsensitiveString;

namespace {

QByteArray shown(const QString &text)
{
    QByteArray result;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() >= 0x7f)
            result += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
        else
            result += char(c.unicode());
    }
    return result;
}

[[noreturn]] void fail(const char *what, const QList<QString> &texts)
{
    std::fprintf(stderr, "%s:", what);
    for (const QString &text : texts)
        std::fprintf(stderr, " [%s]", shown(text).constData());
    std::fprintf(stderr, "\n");
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool utf16 = data[0] & 1;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QList<CaseInsensitiveString> values;
    if (utf16) {
        const QString all = QString(reinterpret_cast<const QChar *>(bytes.constData()),
            bytes.size() / 2);
        for (const QString &text : all.split(QChar(u'\0')))
            values.append(text);
    } else {
        for (const QByteArray &text : bytes.split('\0'))
            values.append(QString::fromUtf8(text));
    }
    if (values.size() > 12)
        values.resize(12);

    for (const CaseInsensitiveString &a : std::as_const(values)) {
        if (a < a)
            fail("a value before itself", { a });
        for (const CaseInsensitiveString &b : std::as_const(values)) {
            const bool before = a < b;
            const bool after = b < a;
            if (before && after)
                fail("a value both before and after another", { a, b });
            if ((a == b) != (!before && !after))
                fail("values that are one value are ordered, or two values are not", { a, b });
            for (const CaseInsensitiveString &c : std::as_const(values)) {
                if (before && b < c && !(a < c))
                    fail("the order is not transitive", { a, b, c });
                if (a == b && (a < c) != (b < c))
                    fail("one value stands in two places", { a, b, c });
            }
        }
    }

    // A map of them holds each value once, in order.
    QMap<CaseInsensitiveString, int> map;
    for (const CaseInsensitiveString &value : std::as_const(values))
        map.insert(value, 0);
    for (const CaseInsensitiveString &value : std::as_const(values)) {
        if (!map.contains(value))
            fail("a value put in the map is not found", { value });
    }
    return 0;
}
