// Times the page widget on one file (default: Debian's biblatex manual) in a shown window (run it
// under xvfb-run): opening to the first page painted, scrolling at fit width three screens a
// second with every frame's paint timed (on screen as the window paints after a scroll, or with
// --whole-frames the whole view each time; into an image; and where the slowest went, split
// into the window system's steps and the widget's painting), the time until the pages are sharp
// after the scrolling stops, a zoom step painted from the page-image cache, a page carrying
// 1,000 annotations painted, the same page bare beside 20,000 annotations on other pages, and a
// search for a word near the end against `pdftotext` of the whole file. The widget's first page is
// also rendered by `pdftoppm` at the same resolution, side by side.

#include "BenchUtils.h"

#include <data/records/AnnotationCollection.h>
#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>
#include <pdfViewer/widgets/PdfWidgetImpl.h>
#include <pdfnet/PdfImageCache.h>
#include <pdfnet/PdfRenderRequest.h>
#include <pdfnet/PdfRenderer.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#include <time.h>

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
double timeProgram(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return elapsed;
}

// False when the time ran out first.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The processor time this thread has used, in ms: against the wall time of a step, it tells
// work from waiting (for the display server, a lock, or a processor the machine gave elsewhere).
double threadCpuTime()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The scroll area's handler of its viewport's events, which its own event filter on the viewport
// calls: reached through a subclass that makes it public.
struct ScrollAreaAccess : QAbstractScrollArea
{
    using QAbstractScrollArea::viewportEvent;
};

// Splits an on-screen repaint of the viewport into its three steps: the window's backing store
// made ready for painting, the widget's paint event, and the rest (the hand-over of the painted
// region to the window system). Under X11 the first and the last may wait for the server: to
// have taken the last frame out of the shared memory the window paints into, or to read what
// is sent to it. Installed after the scroll area's own filter, it runs first, paints the
// viewport through the scroll area's handler, and stops the event there.
class PaintSplitter final : public QObject
{
public:
    explicit PaintSplitter(PdfWidgetImpl &widget)
        : m_widget(widget)
    {
        widget.viewport()->installEventFilter(this);
    }
    ~PaintSplitter() override { m_widget.viewport()->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || watched != m_widget.viewport())
            return false;
        static constexpr auto viewportEvent = &ScrollAreaAccess::viewportEvent;
        paintStart = clock.nsecsElapsed() / 1e6;
        paintStartCpu = threadCpuTime();
        (m_widget.*viewportEvent)(event);
        paintEnd = clock.nsecsElapsed() / 1e6;
        paintEndCpu = threadCpuTime();
        return true;
    }

    QElapsedTimer clock;
    double paintStart = 0;
    double paintStartCpu = 0;
    double paintEnd = 0;
    double paintEndCpu = 0;

private:
    PdfWidgetImpl &m_widget;
};

// One on-screen repaint split into its steps: wall and processor times in ms.
struct RepaintSteps
{
    double total = 0;
    double totalCpu = 0;
    double before = 0;
    double beforeCpu = 0;
    double paint = 0;
    double paintCpu = 0;
    double after = 0;
    double afterCpu = 0;
};

PaintSplitter *paintSplitter = nullptr;

// How a frame is painted: the whole viewport, or what the last change left to paint (after a
// scroll, the strip that came into view), as the event loop's next turn paints it.
enum class Repaint { Whole, Pending };

// The time of one synchronous repaint of the viewport, in ms; its processor time goes to *cpu,
// and with a splitter installed, its steps to *steps. False in *painted when there was nothing
// to paint.
double timedRepaint(PdfWidgetImpl &widget, double *cpu = nullptr, RepaintSteps *steps = nullptr,
    Repaint kind = Repaint::Whole, bool *painted = nullptr)
{
    if (paintSplitter)
        paintSplitter->paintStart = -1;
    const double cpuStart = threadCpuTime();
    QElapsedTimer timer;
    timer.start();
    const double start = paintSplitter ? paintSplitter->clock.nsecsElapsed() / 1e6 : 0;
    if (kind == Repaint::Whole)
        widget.viewport()->repaint();
    else
        QCoreApplication::sendPostedEvents(&widget, QEvent::UpdateRequest);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    const double cpuEnd = threadCpuTime();
    if (cpu)
        *cpu = cpuEnd - cpuStart;
    const bool didPaint = !paintSplitter || paintSplitter->paintStart >= 0;
    if (painted)
        *painted = didPaint;
    if (steps && paintSplitter && !didPaint) {
        *steps = RepaintSteps();
        steps->total = steps->before = elapsed;
        steps->totalCpu = steps->beforeCpu = cpuEnd - cpuStart;
    } else if (steps && paintSplitter) {
        const PaintSplitter &split = *paintSplitter;
        steps->total = elapsed;
        steps->totalCpu = cpuEnd - cpuStart;
        steps->before = split.paintStart - start;
        steps->beforeCpu = split.paintStartCpu - cpuStart;
        steps->paint = split.paintEnd - split.paintStart;
        steps->paintCpu = split.paintEndCpu - split.paintStartCpu;
        steps->after = start + elapsed - split.paintEnd;
        steps->afterCpu = cpuEnd - split.paintEndCpu;
    }
    return elapsed;
}

// The time of the widget's own painting into an image, without the copy to the screen. The
// image is kept from one frame to the next and painted once untimed, as a window's backing store
// is: a new one each time timed the first touch of its memory, up to 30 ms in some frames.
double timedPaintIntoImage(PdfWidgetImpl &widget, double *cpu = nullptr)
{
    static QImage image;
    if (image.size() != widget.viewport()->size()) {
        image = QImage(widget.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        widget.viewport()->render(&image);
    }
    const double cpuStart = threadCpuTime();
    QElapsedTimer timer;
    timer.start();
    widget.viewport()->render(&image);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (cpu)
        *cpu = threadCpuTime() - cpuStart;
    return elapsed;
}

// Whether every visible page has its image at the current zoom.
bool visiblePagesCached(const PdfRenderer *renderer)
{
    for (const auto &region : renderer->visibleRegions()) {
        PdfRenderRequest request;
        request.pageNumber = region.first;
        request.zoom = renderer->pageRenderScaleFactor();
        request.rotation = renderer->rotation();
        if (!renderer->imageCache()->contains(request))
            return false;
    }
    return true;
}

QString figures(QList<double> times)
{
    if (times.isEmpty())
        return u"none"_s;
    std::sort(times.begin(), times.end());
    const auto at = [&times](double fraction) {
        return times.at(std::min(qsizetype(fraction * times.size()), times.size() - 1));
    };
    return u"median %1 ms, 95th percentile %2 ms, slowest %3 ms"_s.arg(at(0.5), 0, 'f', 2)
        .arg(at(0.95), 0, 'f', 2)
        .arg(times.last(), 0, 'f', 2);
}

// One scrolling frame: the scroll bar's change handled (layout, image requests, evictions),
// the repaint on screen, the same painted into an image, and the images that arrived in the
// event loop just before it.
struct Frame
{
    int number = 0;
    double scroll = 0;
    double scrollCpu = 0;
    double repaint = 0;
    double repaintCpu = 0;
    RepaintSteps repaintSteps;
    double intoImage = 0;
    double intoImageCpu = 0;
    int arrivedBefore = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QApplication application(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QString file = u"/usr/share/doc/texlive-doc/latex/biblatex/biblatex.pdf"_s;
    Repaint scrollRepaint = Repaint::Pending;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == u"--whole-frames"_s)
            scrollRepaint = Repaint::Whole;
        else
            file = argument;
    }
    if (!QFile::exists(file)) {
        printLine(u"no file %1 (Debian package texlive-bibtex-extra)"_s.arg(file));
        return 1;
    }

    PdfWidgetImpl widget(nullptr);
    widget.resize(1000, 800);
    widget.show();
    waitUntil([&widget] { return widget.isVisible(); });
    QCoreApplication::processEvents();
    PdfRenderer *renderer = widget.renderer();
    QSet<int> painted;
    QObject::connect(
        renderer, &PdfRenderer::pageRendered, &application, [&painted](int page) {
            painted.insert(page);
        });

    // Opening to the first page painted with its image.
    QElapsedTimer timer;
    timer.start();
    widget.setFileName(file);
    const double opened = timer.nsecsElapsed() / 1e6;
    if (!widget.errorText().isEmpty()) {
        printLine(u"cannot open %1: %2"_s.arg(file, widget.errorText()));
        return 1;
    }
    if (!waitUntil([&painted] { return painted.contains(1); })) {
        printLine(u"the first page was never painted"_s);
        return 1;
    }
    printLine(u"%1 (%2 pages): opened in %3 ms, first page painted after %4 ms (goal 200 ms)"_s
                  .arg(file)
                  .arg(widget.pageCount())
                  .arg(opened, 0, 'f', 1)
                  .arg(timer.nsecsElapsed() / 1e6, 0, 'f', 1));

    // The first page by pdftoppm at the widget's resolution, against the widget's renderer on
    // a fresh widget.
    const double scale = renderer->pageRenderScaleFactor();
    {
        PdfWidgetImpl fresh(nullptr);
        fresh.resize(widget.size());
        fresh.show();
        QSet<int> freshPainted;
        QObject::connect(fresh.renderer(), &PdfRenderer::pageRendered, &application,
            [&freshPainted](int page) { freshPainted.insert(page); });
        QCoreApplication::processEvents();
        timer.restart();
        fresh.setFileName(file);
        waitUntil([&freshPainted] { return freshPainted.contains(1); });
        const double ours = timer.nsecsElapsed() / 1e6;
        QTemporaryDir images;
        const double pdftoppm = timeProgram(u"pdftoppm"_s,
            { u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-r"_s, QString::number(72 * scale, 'f', 2), file,
                images.filePath(u"page"_s) });
        printLine(u"page 1 at %1 dpi: widget open to painted %2 ms, pdftoppm (process, open, "
                  "render, write) %3 ms"_s.arg(72 * scale, 0, 'f', 1)
                      .arg(ours, 0, 'f', 1)
                      .arg(pdftoppm, 0, 'f', 1));
    }

    // Scrolling at fit width, three screens a second at 60 frames a second, for five seconds.
    widget.setZoomMode(PdfViewState::ZoomFitWidth);
    widget.goToStart();
    waitUntil([renderer] { return visiblePagesCached(renderer); });
    QScrollBar *bar = widget.verticalScrollBar();
    const double step = 3.0 * widget.viewport()->height() / 60.0;
    QList<double> frames;
    QList<double> framesIntoImage;
    QList<double> scrollHandling;
    QList<Frame> frameSteps;
    int whiteFrames = 0;
    int previewFrames = 0;
    int unpainted = 0;
    int arrived = 0;
    const auto counting = QObject::connect(
        renderer, &PdfRenderer::updateReady, &application, [&arrived](int) { ++arrived; });
    PaintSplitter splitter(widget);
    splitter.clock.start();
    paintSplitter = &splitter;
    QElapsedTimer frameClock;
    frameClock.start();
    double position = bar->value();
    for (int frame = 1; frame <= 300 && bar->value() < bar->maximum(); ++frame) {
        position += step;
        Frame steps;
        steps.number = frame;
        steps.arrivedBefore = arrived;
        const double cpuStart = threadCpuTime();
        QElapsedTimer stepTimer;
        stepTimer.start();
        bar->setValue(int(position));
        steps.scroll = stepTimer.nsecsElapsed() / 1e6;
        steps.scrollCpu = threadCpuTime() - cpuStart;
        if (!visiblePagesCached(renderer)) {
            const auto regions = renderer->visibleRegions();
            const bool allShown = std::all_of(regions.cbegin(), regions.cend(),
                [renderer](const auto &region) { return renderer->hasImageToShow(region.first); });
            ++(allShown ? previewFrames : whiteFrames);
        }
        bool painted = true;
        steps.repaint
            = timedRepaint(widget, &steps.repaintCpu, &steps.repaintSteps, scrollRepaint, &painted);
        unpainted += painted ? 0 : 1;
        steps.intoImage = timedPaintIntoImage(widget, &steps.intoImageCpu);
        frames.append(steps.repaint);
        framesIntoImage.append(steps.intoImage);
        scrollHandling.append(steps.scroll);
        frameSteps.append(steps);
        // The rest of the frame's time goes to the event loop, where finished images arrive; a
        // late frame still lets the loop run once, as a window's loop does between two scroll
        // events.
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        } while (frameClock.nsecsElapsed() < qint64(frame) * 1000000000 / 60);
    }
    paintSplitter = nullptr;
    for (int i = int(frameSteps.size()) - 1; i > 0; --i)
        frameSteps[i].arrivedBefore -= frameSteps.at(i - 1).arrivedBefore;
    QObject::disconnect(counting);
    printLine(u"scrolling %1 frames, %2: %3 (goal 16 ms a frame); %4 frames had a page without "
              "any image, painted white; %5 more showed a page as a scaled copy; %6 images "
              "arrived"_s.arg(frames.size())
                  .arg(scrollRepaint == Repaint::Whole
                          ? u"each repainting the whole view"_s
                          : u"each painting what the scroll left to paint (%1 found nothing)"_s.arg(
                              unpainted))
                  .arg(figures(frames))
                  .arg(whiteFrames)
                  .arg(previewFrames)
                  .arg(arrived));
    printLine(u"the same frames painted into an image: %1"_s.arg(figures(framesIntoImage)));
    printLine(u"scroll bar change handled: %1"_s.arg(figures(scrollHandling)));
    {
        QList<double> before;
        QList<double> paint;
        QList<double> after;
        QList<double> repaintCpu;
        QList<double> paintCpu;
        for (const Frame &f : std::as_const(frameSteps)) {
            before.append(f.repaintSteps.before);
            paint.append(f.repaintSteps.paint);
            after.append(f.repaintSteps.after);
            repaintCpu.append(f.repaintCpu);
            paintCpu.append(f.repaintSteps.paintCpu);
        }
        printLine(u"the repaints' steps: the backing store made ready: %1; the paint event: %2; "
                  "the hand-over to the window system: %3"_s.arg(
                      figures(before), figures(paint), figures(after)));
        printLine(u"processor time of the repaints: %1; of their paint events: %2"_s.arg(
            figures(repaintCpu), figures(paintCpu)));
    }
    // Where the slowest frames went: a slow repaint whose painting into an image is quick
    // waited on the copy to the screen, not on the widget.
    std::sort(frameSteps.begin(), frameSteps.end(), [](const Frame &a, const Frame &b) {
        return std::max({ a.scroll, a.repaint, a.intoImage })
            > std::max({ b.scroll, b.repaint, b.intoImage });
    });
    for (const Frame &slow : frameSteps.mid(0, 5)) {
        const RepaintSteps &r = slow.repaintSteps;
        printLine(u"  frame %1: scroll bar change %2 ms (%3 ms processor time), repaint %4 ms (%5 "
                  "ms processor time), into an image %6 ms (%7 ms processor time), %8 images "
                  "arrived before it"_s.arg(slow.number)
                      .arg(slow.scroll, 0, 'f', 2)
                      .arg(slow.scrollCpu, 0, 'f', 2)
                      .arg(slow.repaint, 0, 'f', 2)
                      .arg(slow.repaintCpu, 0, 'f', 2)
                      .arg(slow.intoImage, 0, 'f', 2)
                      .arg(slow.intoImageCpu, 0, 'f', 2)
                      .arg(slow.arrivedBefore));
        printLine(u"    its repaint: backing store ready after %1 ms (%2 ms processor time), paint "
                  "event %3 ms (%4), hand-over %5 ms (%6)"_s.arg(r.before, 0, 'f', 2)
                      .arg(r.beforeCpu, 0, 'f', 2)
                      .arg(r.paint, 0, 'f', 2)
                      .arg(r.paintCpu, 0, 'f', 2)
                      .arg(r.after, 0, 'f', 2)
                      .arg(r.afterCpu, 0, 'f', 2));
    }
    timer.restart();
    painted.clear();
    // Pages already sharp in the last frame count once they are painted again.
    widget.viewport()->update();
    const bool sharp = waitUntil([&] {
        if (!visiblePagesCached(renderer))
            return false;
        for (const auto &region : renderer->visibleRegions()) {
            if (!painted.contains(region.first))
                return false;
        }
        return true;
    });
    printLine(u"pages sharp %1 ms after the scrolling stopped%2 (goal 100 ms)"_s
                  .arg(timer.nsecsElapsed() / 1e6, 0, 'f', 1)
                  .arg(sharp ? QString() : u" (timed out)"_s));

    // A zoom step back to a zoom whose images are still in the cache.
    widget.setZoomMode(PdfViewState::ZoomCustom);
    widget.setZoom(1.0);
    waitUntil([renderer] { return visiblePagesCached(renderer); });
    timedRepaint(widget);
    widget.zoomIn();
    waitUntil([renderer] { return visiblePagesCached(renderer); });
    timedRepaint(widget);
    timer.restart();
    widget.zoomOut();
    const bool fromCache = visiblePagesCached(renderer);
    widget.viewport()->repaint();
    printLine(u"zoom step out to %1 repainted in %2 ms, %3 (goal 50 ms)"_s
                  .arg(widget.zoom(), 0, 'f', 3)
                  .arg(timer.nsecsElapsed() / 1e6, 0, 'f', 2)
                  .arg(fromCache ? u"from the cache"_s : u"NOT from the cache"_s));

    // A page carrying 1,000 annotations: highlights over its text and notes beside them.
    const int page = widget.pageNumber();
    const QSizeF size = renderer->pageSize(page);
    auto collection = QSharedPointer<AnnotationCollection>::create();
    for (int i = 0; i < 1000; ++i) {
        const double x = 40 + (i % 20) * (size.width() - 80) / 20;
        const double y = size.height() - 40 - (i / 20) * (size.height() - 80) / 50;
        if (i % 4 == 3) {
            collection->addAnnotation(Annotation::Pointer(new PdfNote(PdfPoint(quint16(page),
                                                                          QPointF(x, y)),
                u"hash"_s, QString(), QDateTime(), QDateTime(), QString(), u"note %1"_s.arg(i),
                Annotation::Linked)));
        } else {
            Annotation::Pointer highlight(new PdfHighlight(
                { PdfRect(quint16(page), QPointF(x, y), QSizeF(24, -10)) }, u"hash"_s, QString(),
                QDateTime(), Annotation::Linked, QString()));
            if (i % 10 == 0)
                highlight->setNote(u"about this"_s);
            collection->addAnnotation(highlight);
        }
    }
    widget.setNoteCollection(collection);
    widget.setPageNumber(page);
    waitUntil([renderer] { return visiblePagesCached(renderer); });
    QList<double> annotated;
    QList<double> annotatedImage;
    for (int i = 0; i < 20; ++i) {
        annotated.append(timedRepaint(widget));
        annotatedImage.append(timedPaintIntoImage(widget));
    }
    widget.setNoteCollection({});
    QList<double> bare;
    QList<double> bareImage;
    for (int i = 0; i < 20; ++i) {
        bare.append(timedRepaint(widget));
        bareImage.append(timedPaintIntoImage(widget));
    }
    printLine(u"page %1 with 1,000 annotations repainted on screen: %2 (goal 16 ms); without "
              "them: %3"_s.arg(page)
                  .arg(figures(annotated), figures(bare)));
    printLine(u"the same painted into an image: %1; without them: %2"_s.arg(
        figures(annotatedImage), figures(bareImage)));

    // The same page bare while the other pages carry 20,000 annotations: only those in view
    // should cost a frame anything.
    auto elsewhere = QSharedPointer<AnnotationCollection>::create();
    for (int i = 0; i < 20000; ++i) {
        int other = 1 + i % (widget.pageCount() - 1);
        if (std::abs(other - page) <= 2)
            other = (page + 3 + i % 5) % widget.pageCount() + 1;
        const double x = 40 + (i % 20) * 20;
        const double y = 100 + (i / 20) % 30 * 20;
        Annotation::Pointer highlight(
            new PdfHighlight({ PdfRect(quint16(other), QPointF(x, y), QSizeF(24, -10)) }, u"hash"_s,
                QString(), QDateTime(), Annotation::Linked, QString()));
        if (i % 4 == 0)
            highlight->setNote(u"about this"_s);
        elsewhere->addAnnotation(highlight);
    }
    widget.setNoteCollection(elsewhere);
    QList<double> beside;
    QList<double> besideImage;
    for (int i = 0; i < 20; ++i) {
        beside.append(timedRepaint(widget));
        besideImage.append(timedPaintIntoImage(widget));
    }
    widget.setNoteCollection({});
    printLine(u"page %1 bare beside 20,000 annotations on the other pages, repainted on screen: "
              "%2; painted into an image: %3"_s.arg(page)
                  .arg(figures(beside), figures(besideImage)));

    // A word near the end, searched from the start of the file.
    const int pages = widget.pageCount();
    QString lastPage;
    timeProgram(u"pdftotext"_s,
        { u"-f"_s, QString::number(pages - 2), u"-l"_s, QString::number(pages - 2), file, u"-"_s },
        &lastPage);
    QStringList words = lastPage.split(QRegularExpression(u"\\W+"_s), Qt::SkipEmptyParts);
    std::sort(words.begin(), words.end(),
        [](const QString &a, const QString &b) { return a.size() > b.size(); });
    const QString word = words.value(0, u"biblatex"_s);
    const double pdftotext = timeProgram(u"pdftotext"_s, { file, u"-"_s });
    PdfWidgetImpl searched(nullptr);
    searched.resize(widget.size());
    searched.setFileName(file);
    timer.restart();
    searched.setSearchString(word);
    const double search = timer.nsecsElapsed() / 1e6;
    printLine(u"search for \"%1\": %2 matches, first match after %3 ms, pdftotext of the file "
              "%4 ms, ratio %5 (goal 1.5)"_s.arg(word)
                  .arg(searched.matchCount())
                  .arg(search, 0, 'f', 1)
                  .arg(pdftotext, 0, 'f', 1)
                  .arg(search / std::max(pdftotext, 1.0), 0, 'f', 2));
    return 0;
}
