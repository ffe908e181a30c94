// Notes of HTML nested ever deeper (tags never closed, as imported notes may hold them) and of
// alignments never ended made into note markup. The time a tag should not grow with the note's
// length; it is compared with a note of as many tags each closed at once.

#include <shared/NoteFormatter.h>

#include <QGuiApplication>
#include <QTextStream>

#include "BenchUtils.h"

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

double bestOf(int rounds, const std::function<void()> &work)
{
    return BenchUtils::bestOf(rounds, work).wall;
}

} // namespace

int main(int argc, char **argv)
{
    BenchUtils::keepHomeInRunFolder();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTextStream out(stdout);
    bool met = true;
    const struct
    {
        const char *name;
        QString tag;
    } kinds[] = { { "unclosed tags", u"<b><i>x"_s }, { "alignments never ended", u"<m:left>x"_s } };
    for (const auto &kind : kinds) {
        double firstPerTag = 0;
        double lastPerTag = 0;
        for (const int tags : { 2000, 8000, 32000 }) {
            const QString note = kind.tag.repeated(tags);
            const QString closed = u"<b><i>x</i></b>"_s.repeated(tags);
            qsizetype size = 0;
            const double formatted = bestOf(3, [&] { size += NoteFormatter::format(note).size(); });
            const double baseline
                = bestOf(3, [&] { size += NoteFormatter::format(closed).size() & 1; });
            const double perTag = formatted * 1000 / tags;
            if (firstPerTag == 0)
                firstPerTag = perTag;
            lastPerTag = perTag;
            out << u"%1, %2 of them: %3 ms (%4 us a tag); closed at once %5 ms; %6x\n"_s
                       .arg(QString::fromLatin1(kind.name))
                       .arg(tags)
                       .arg(formatted, 0, 'f', 1)
                       .arg(perTag, 0, 'f', 2)
                       .arg(baseline, 0, 'f', 1)
                       .arg(formatted / std::max(baseline, 0.001), 0, 'f', 1);
        }
        // A note sixteen times as long may cost at most twice as much a tag.
        met = met && lastPerTag <= 2 * firstPerTag;
    }
    out << (met ? u"met"_s : u"not met: the time a tag grows with the note"_s) << '\n';
    return met ? 0 : 1;
}
