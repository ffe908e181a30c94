/*
 * An untranslated message is recognised by comparing it with its own source, and only then
 * rewritten for the count.
 */
#include "CountedText.h"

using namespace Qt::StringLiterals;

namespace {
// Sources whose English singular is not the plural less a letter.
struct EnglishForms
{
    const char *source;
    const char *one;
};
constexpr EnglishForms englishForms[] = {
    { "%n documents are already in your library", "%n document is already in your library" },
};
} // namespace

QString countedText(const QString &translated, const char *source, int count)
{
    const QString number = QString::number(count);
    QString text = QString::fromUtf8(source);
    // The replacement works on a copy, as text must keep its "%n" for later. A translation that
    // reads exactly like the source counts as none.
    if (translated != QString(text).replace(u"%n"_s, number))
        return translated;
    if (count == 1) {
        for (const EnglishForms &forms : englishForms) {
            if (qstrcmp(forms.source, source) == 0) {
                text = QString::fromUtf8(forms.one);
                break;
            }
        }
    }
    // "%n file(s)" becomes "1 file" for 1, "0 files" for 0.
    text.replace(u"(s)"_s, count == 1 ? QString() : u"s"_s);
    return text.replace(u"%n"_s, number);
}
