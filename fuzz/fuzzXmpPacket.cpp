// Reads any bytes as the XMP packet of a PDF, as a PDF's import reads the packet from the file's
// catalogue: the reader must end on every input and give only the properties it gathers, each
// with texts that are not empty, have no blank at an end and are composed. The same packet in
// UTF-16 (with its byte-order mark) must give the same values as the 8-bit packet did, as long
// as no XML declaration can name another encoding.

#include <textExtraction/XmpExtractor.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

QString shown(const QHash<QString, QStringList> &values)
{
    QStringList lines;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        lines.append(it.key() + u" = ["_s + it.value().join(u"] ["_s) + u']');
    lines.sort();
    return lines.join(u'\n');
}

[[noreturn]] void fail(const char *what, const QHash<QString, QStringList> &first,
    const QHash<QString, QStringList> &second)
{
    std::fprintf(stderr, "%s\n  8-bit:\n%s\n  UTF-16:\n%s\n", what, qPrintable(shown(first)),
        qPrintable(shown(second)));
    std::abort();
}

QHash<QString, QStringList> valuesOf(const QByteArray &packet)
{
    XmpExtractor extractor(QString {});
    extractor.parseXmp(packet);
    return extractor.values();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzzXmpPacket";
    static char *argv[] = { name, nullptr };
    [[maybe_unused]] static const QCoreApplication *app = new QCoreApplication(argc, argv);

    const QByteArray packet(reinterpret_cast<const char *>(data), qsizetype(size));
    const QHash<QString, QStringList> values = valuesOf(packet);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!it.key().contains(u':'))
            fail("a property without its prefix", values, {});
        for (const QString &value : it.value()) {
            if (value.isEmpty() || value.trimmed() != value
                || value.normalized(QString::NormalizationForm_C) != value)
                fail("an empty, untrimmed or decomposed value", values, {});
        }
    }

    // Only packets the 8-bit path reads as a whole: no marks of another encoding, no
    // declaration.
    if (QStringConverter::encodingForData(packet, u'<').value_or(QStringConverter::Utf8)
            != QStringConverter::Utf8
        || packet.startsWith("\xef\xbb\xbf") || packet.contains("<?xml"))
        return 0;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(packet);
    if (utf8.hasError())
        text = QString::fromLatin1(packet);
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray wide = utf16.encode(text);
    const QHash<QString, QStringList> wideValues = valuesOf(wide);
    if (wideValues != values)
        fail("the UTF-16 packet gave other values", values, wideValues);
    return 0;
}
