// Reads any bytes as the note of a document, as imports, the synchronisation and the note editor
// hand one over: plain text, note markup or rich-text HTML (first byte: bit 0 reads the rest as
// UTF-16, which may hold lone surrogates; otherwise it is UTF-8). The markup made of it must be
// empty or one well-formed "m:note" element of the note's own elements, with no character XML
// cannot hold; made again from itself, and read into the editor's document and written from
// there, it must come back the same.

#include <shared/NoteFormatter.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QSet>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const char *what, const QString &input, const QString &expected,
    const QString &actual = QString())
{
    std::fprintf(stderr, "%s\n  input    [%s]\n  expected [%s]\n  actual   [%s]\n", what,
        input.toUtf8().constData(), expected.toUtf8().constData(), actual.toUtf8().constData());
    std::abort();
}

void checkMarkup(const QString &input, const QString &markup)
{
    for (qsizetype i = 0; i < markup.size(); ++i) {
        const QChar c = markup.at(i);
        const char16_t u = c.unicode();
        if (c.isHighSurrogate() && i + 1 < markup.size() && markup.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate() || (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            || u == 0xfffe || u == 0xffff)
            fail("a character XML cannot hold", input, QString(), markup);
    }
    static const QSet<QString> elements { u"m:note"_s, u"m:center"_s, u"m:right"_s,
        u"m:left"_s, u"m:bold"_s, u"m:italic"_s, u"m:underline"_s, u"m:linebreak"_s };
    QXmlStreamReader reader(markup);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    int roots = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (depth == 0 && (++roots > 1 || reader.qualifiedName() != u"m:note"))
                fail("markup that is not one note element", input, QString(), markup);
            if (!elements.contains(reader.qualifiedName().toString()))
                fail("an element the note markup has not", input, QString(), markup);
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        fail("markup that is not well-formed", input, reader.errorString(), markup);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzzNoteMarkup";
    static char *argv[] = { name, nullptr };
    [[maybe_unused]] static const QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    const QString text = (data[0] & 1)
        ? QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2)
        : QString::fromUtf8(bytes);

    const QString markup = NoteFormatter::format(text);
    if (markup.isEmpty())
        return 0;
    checkMarkup(text, markup);
    const QString again = NoteFormatter::format(markup);
    if (again != markup)
        fail("the markup made again from itself differs", text, markup, again);
    QTextDocument document;
    NoteFormatter::read(markup, &document);
    const QString edited = NoteFormatter::format(&document);
    if (edited != markup)
        fail("the markup read into the editor and written differs", text, markup, edited);
    return 0;
}
