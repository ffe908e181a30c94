// Times the PDF backend on one file (default: Debian's biblatex manual) against poppler's own
// tools run side by side: the first page image after opening, every page at 96 dpi through the
// image generator against `pdftoppm -r 96`, a search for a word near the end against
// `pdftotext` of the whole file and the same search repeated, and the page-image cache's peak
// while scrolling through the whole file in the renderer.

#include "BenchUtils.h"

#include <pdfnet/PdfImageGenerator.h>
#include <pdfnet/PdfRenderer.h>
#include <pdfnet/PdfTextSelector.h>
#include <pdfnet/PdfnetPdfBackend.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

void printLine(const QString &line)
{
    static QFile out;
    if (!out.isOpen() && !out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    out.write((line + u'\n').toUtf8());
}

// Wall time of a program run with an argument list, in ms; -1 when it failed.
qint64 timeProgram(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    const qint64 elapsed = timer.elapsed();
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return elapsed;
}

void waitUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    // It shows no window: the pages are drawn into images, with or without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    BenchUtils::keepLogInRunFolder();
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                  : u"/usr/share/doc/texlive-doc/latex/biblatex/biblatex.pdf"_s;
    if (!QFile::exists(file)) {
        printLine(u"no file %1 (Debian package texlive-bibtex-extra)"_s.arg(file));
        return 1;
    }

    // The first page image after opening.
    QElapsedTimer timer;
    timer.start();
    auto backend = std::make_unique<PdfnetPdfBackend>();
    if (!backend->openFile(file, nullptr)) {
        printLine(u"cannot open %1"_s.arg(file));
        return 1;
    }
    PdfImageGenerator *generator = backend->imageGenerator();
    int answered = 0;
    QObject::connect(
        generator, &PdfImageGenerator::imageAvailable, &application, [&answered] { ++answered; });
    QObject::connect(generator, &PdfImageGenerator::imageRenderFailed, &application,
        [&answered] { ++answered; });
    PdfRenderRequest first;
    first.pageNumber = 1;
    first.zoom = 1;
    generator->requestImage(first);
    waitUntil([&answered] { return answered == 1; });
    printLine(u"first page image after opening: %1 ms (goal 150 ms)"_s.arg(timer.elapsed()));

    // Every page at 96 dpi.
    const int pages = backend->pageCount();
    answered = 0;
    timer.restart();
    for (int page = 1; page <= pages; ++page) {
        PdfRenderRequest request;
        request.pageNumber = page;
        request.zoom = 96.0 / 72.0;
        generator->requestImage(request);
    }
    waitUntil([&answered, pages] { return answered == pages; });
    const qint64 ours = timer.elapsed();
    QTemporaryDir images;
    const qint64 pdftoppm
        = timeProgram(u"pdftoppm"_s, { u"-r"_s, u"96"_s, file, images.filePath(u"page"_s) });
    printLine(u"%1 pages at 96 dpi: %2 ms, pdftoppm -r 96: %3 ms, ratio %4 (goal 1.3)"_s.arg(pages)
                  .arg(ours)
                  .arg(pdftoppm)
                  .arg(double(ours) / std::max<qint64>(pdftoppm, 1), 0, 'f', 2));

    // A word near the end, searched on a fresh backend, then again.
    QString lastPages;
    timeProgram(u"pdftotext"_s,
        { u"-f"_s, QString::number(pages - 2), u"-l"_s, QString::number(pages - 2), file, u"-"_s },
        &lastPages);
    QStringList words = lastPages.split(QRegularExpression(u"\\W+"_s), Qt::SkipEmptyParts);
    std::sort(words.begin(), words.end(),
        [](const QString &a, const QString &b) { return a.size() > b.size(); });
    const QString word = words.value(0, u"biblatex"_s);
    const qint64 pdftotext = timeProgram(u"pdftotext"_s, { file, u"-"_s });
    backend = std::make_unique<PdfnetPdfBackend>();
    backend->openFile(file, nullptr);
    const std::unique_ptr<PdfTextSelector> selector(backend->createTextSelector());
    timer.restart();
    const int matches = int(selector->findText(word).size());
    const qint64 firstSearch = timer.elapsed();
    timer.restart();
    selector->findText(word);
    const qint64 secondSearch = timer.elapsed();
    printLine(u"findText(\"%1\"): %2 matches, %3 ms, pdftotext of the file: %4 ms, ratio %5 "
              "(goal 1.5); repeated: %6 ms (goal 50 ms)"_s.arg(word)
                  .arg(matches)
                  .arg(firstSearch)
                  .arg(pdftotext)
                  .arg(double(firstSearch) / std::max<qint64>(pdftotext, 1), 0, 'f', 2)
                  .arg(secondSearch));

    // The cache while scrolling through the file a viewport at a time.
    PdfRenderer renderer(backend.get());
    renderer.setViewSize(QSize(1000, 800));
    PdfImageCache *cache = renderer.imageCache();
    int peak = 0;
    int largest = 0;
    QObject::connect(&renderer, &PdfRenderer::updateReady, &application,
        [&] { peak = std::max(peak, cache->currentDataSize()); });
    QObject::connect(backend->imageGenerator(), &PdfImageGenerator::imageAvailable, &application,
        [&largest](const PdfRenderRequest &, const PdfImageCache::CacheImage &image) {
            largest = std::max(largest, image.byteCount());
        });
    timer.restart();
    for (double offset = 0; offset < renderer.canvasHeight(); offset += 800) {
        renderer.setVerticalOffset(offset);
        waitUntil([&] {
            for (const auto &region : renderer.visibleRegions()) {
                PdfRenderRequest request;
                request.pageNumber = region.first;
                request.zoom = renderer.pageRenderScaleFactor();
                if (!cache->contains(request))
                    return false;
            }
            return true;
        });
    }
    printLine(u"scrolled through in %1 ms; cache peak %2 bytes, limit %3 + largest image %4 = %5 "
              "(%6)"_s.arg(timer.elapsed())
                  .arg(peak)
                  .arg(cache->maxCachedDataSize())
                  .arg(largest)
                  .arg(cache->maxCachedDataSize() + largest)
                  .arg(peak <= cache->maxCachedDataSize() + largest ? u"within"_s : u"ABOVE"_s));
    return 0;
}
