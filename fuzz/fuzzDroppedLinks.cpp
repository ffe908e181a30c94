// Reads any bytes as data dragged or pasted from another program: the first byte says which of
// its forms the data carries (bit 0 a URL list, bit 1 plain text, bit 2 HTML), the rest holds
// them in that order, each ended by a nul byte. The links of a URL list must be the list's own,
// as its source gave them; those found in plain text or HTML must be valid, and those of plain
// text each one of its lines as it stands but for blanks.

#include <shared/MimeDataParser.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QMimeData>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const char *what, const QUrl &url)
{
    std::fprintf(stderr, "%s: [%s]\n", what, url.toEncoded().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static int argc = 1;
    static char name[] = "fuzzDroppedLinks";
    static char *argv[] = { name, nullptr };
    [[maybe_unused]] static const QCoreApplication *app = new QCoreApplication(argc, argv);

    const int forms = data[0];
    QList<QByteArray> pieces
        = QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)).split('\0');
    QMimeData mimeData;
    QString text;
    QString html;
    if (forms & 1)
        mimeData.setData(u"text/uri-list"_s, pieces.isEmpty() ? QByteArray() : pieces.takeFirst());
    if (forms & 2) {
        text = QString::fromUtf8(pieces.isEmpty() ? QByteArray() : pieces.takeFirst());
        mimeData.setText(text);
    }
    if (forms & 4) {
        html = QString::fromUtf8(pieces.isEmpty() ? QByteArray() : pieces.takeFirst());
        mimeData.setHtml(html);
    }

    const QList<QUrl> urls = MimeDataParser(&mimeData).parseUrlList();
    // A URL list is taken as its source gave it.
    if (mimeData.hasUrls() && !mimeData.urls().isEmpty()) {
        if (urls != mimeData.urls())
            std::abort();
        return 0;
    }
    for (const QUrl &url : urls) {
        if (!url.isValid())
            fail("an invalid link", url);
    }
    QList<QUrl> lineUrls;
    for (const QString &line : text.split(u'\n'))
        lineUrls.append(QUrl(line.simplified()));
    // Links come from the HTML only where the text gives none.
    const bool fromText = std::any_of(
        urls.cbegin(), urls.cend(), [&](const QUrl &url) { return lineUrls.contains(url); });
    for (const QUrl &url : urls) {
        if (fromText && !lineUrls.contains(url))
            fail("a link that is no line of the text", url);
    }
    return 0;
}
