// Annotation notes holding many web addresses, as a pasted reference list gives them, turned into
// the notes list's HTML: each address a link. The time a link should not grow with the note's
// length; it is compared with the same note's escaping and line breaks alone.

#include <ui/details/NoteHtmlFormatter.h>

#include <QCoreApplication>
#include <QTextStream>

#include "BenchUtils.h"

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Lines of a reference list: authors, title, journal, then the DOI's link or a web page.
QString noteOfLinks(int links)
{
    QString text;
    for (int i = 0; i < links; ++i) {
        text += u"%1. Author, A. (%2). A title of some words, vol. %3, pp. %4-%5. "_s.arg(i + 1)
                    .arg(1990 + i % 30)
                    .arg(i % 40)
                    .arg(i % 500)
                    .arg(i % 500 + 12);
        text += (i % 3 == 0) ? u"https://doi.org/10.%1/x.%2.\n"_s.arg(1000 + i % 9000).arg(i)
                             : u"(see www.example.org/papers/%1?page=2)\n"_s.arg(i);
    }
    return text;
}

double bestOf(int rounds, const std::function<void()> &work)
{
    return BenchUtils::bestOf(rounds, work).wall;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    const NoteHtmlFormatter formatter;
    double firstPerLink = 0;
    double lastPerLink = 0;
    for (const int links : { 1000, 4000, 16000 }) {
        const QString note = noteOfLinks(links);
        qsizetype size = 0;
        const double formatted
            = bestOf(5, [&] { size = formatter.htmlFromPlainText(note).size(); });
        const double escaped = bestOf(5, [&] {
            QString html = note.trimmed().toHtmlEscaped();
            html.replace(u'\n', u"<br/>"_s);
            size += html.size() & 1;
        });
        const double perLink = formatted * 1000 / links;
        if (firstPerLink == 0)
            firstPerLink = perLink;
        lastPerLink = perLink;
        out << u"%1 links, %2 KB: %3 ms (%4 us a link); escaping alone %5 ms; %6x\n"_s.arg(links)
                   .arg(note.size() * 2 / 1024)
                   .arg(formatted, 0, 'f', 1)
                   .arg(perLink, 0, 'f', 2)
                   .arg(escaped, 0, 'f', 1)
                   .arg(formatted / std::max(escaped, 0.001), 0, 'f', 1);
    }
    // A note sixteen times as long may cost at most twice as much a link.
    const bool met = lastPerLink <= 2 * firstPerLink;
    out << (met ? u"met"_s : u"not met: the time a link grows with the note"_s) << '\n';
    return met ? 0 : 1;
}
