// XMP packets of descriptions nested ever deeper, each declaring its namespaces (as a tool that
// nests a structure in every property writes them), read for their properties as a PDF's import
// reads its packet. The time a description should not grow with the packet's depth; it is
// compared with a packet of as many descriptions one after another.

#include <textExtraction/XmpExtractor.h>

#include <QCoreApplication>
#include <QTextStream>

#include "BenchUtils.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QByteArray description = "<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                               "xmlns:my=\"urn:example\"><my:part rdf:parseType=\"Resource\">";
const QByteArray descriptionEnd = "</my:part></rdf:Description>";

QByteArray packetOf(const QByteArray &descriptions)
{
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        + descriptions
        + "<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>After"
          "</dc:title></rdf:Description></rdf:RDF></x:xmpmeta>";
}

double bestOf(const QByteArray &packet, qsizetype *found)
{
    return BenchUtils::bestOf(3, [&] {
        XmpExtractor extractor(QString {});
        extractor.parseXmp(packet);
        *found += extractor.values().value(u"dc:title"_s).size();
    }).wall;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    double firstPerDescription = 0;
    double lastPerDescription = 0;
    for (const int descriptions : { 12500, 50000, 200000 }) {
        const QByteArray nested
            = packetOf(description.repeated(descriptions) + descriptionEnd.repeated(descriptions));
        const QByteArray sideBySide
            = packetOf((description + descriptionEnd).repeated(descriptions));
        qsizetype found = 0;
        const double read = bestOf(nested, &found);
        const double baseline = bestOf(sideBySide, &found);
        const double perDescription = read * 1000 / descriptions;
        if (firstPerDescription == 0)
            firstPerDescription = perDescription;
        lastPerDescription = perDescription;
        out << u"%1 nested (%2 MB): %3 ms (%4 us a description); side by side %5 ms; %6x%7\n"_s
                   .arg(descriptions)
                   .arg(double(nested.size()) / 1e6, 0, 'f', 1)
                   .arg(read, 0, 'f', 1)
                   .arg(perDescription, 0, 'f', 2)
                   .arg(baseline, 0, 'f', 1)
                   .arg(read / std::max(baseline, 0.001), 0, 'f', 1)
                   .arg(found == 6 ? QString() : u" (the title after them not read)"_s);
    }
    // A packet sixteen times as deep may cost at most twice as much a description.
    const bool met = lastPerDescription <= 2 * firstPerDescription;
    out << (met ? u"met"_s : u"not met: the time a description grows with the packet's depth"_s)
        << '\n';
    return met ? 0 : 1;
}
