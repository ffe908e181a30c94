/*
 * Puts a plain QScrollBar and a PdfScrollBar side by side in one window, gives both the same
 * changes and compares their pictures cut from one screen grab. An event filter on the
 * PdfScrollBar counts its paint events, which shows whether a change was repainted or left out.
 * The window is built anew for each data row, so no row starts from the state another one left.
 */
#include <pdfViewer/widgets/PdfScrollBar.h>

#include <QHBoxLayout>
#include <QImage>
#include <QScreen>
#include <QtTest>

// The page view's scroll bar leaves out the repaints that would show the same picture, and shows
// on the screen what a plain scroll bar shows, whatever the order of changes.
class TestPdfScrollBar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void showsWhatAPlainBarShows_data();
    void showsWhatAPlainBarShows();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The window's picture on the screen once pending repaints are done.
    QImage shown();

    QWidget *m_window = nullptr;
    QScrollBar *m_plain = nullptr;
    PdfScrollBar *m_bar = nullptr;
    int m_paints = 0;
};

// A long document: 400,000 pixels of pages behind a bar of 400, the handle at its smallest.
void TestPdfScrollBar::init()
{
    m_window = new QWidget;
    auto *layout = new QHBoxLayout(m_window);
    m_plain = new QScrollBar(Qt::Vertical, m_window);
    m_bar = new PdfScrollBar(Qt::Vertical, m_window);
    for (QScrollBar *bar : { m_plain, static_cast<QScrollBar *>(m_bar) }) {
        bar->setRange(0, 400000);
        bar->setPageStep(800);
        bar->setValue(100000);
        layout->addWidget(bar);
    }
    // Only this bar is watched; paints of the plain bar are not counted.
    m_bar->installEventFilter(this);
    m_window->resize(60, 400);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestPdfScrollBar::cleanup()
{
    // The bars are children of the window and are deleted with it.
    delete m_window;
}

bool TestPdfScrollBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bar && event->type() == QEvent::Paint)
        ++m_paints;
    // The base class returns false, so the counted paint still reaches the bar.
    return QObject::eventFilter(watched, event);
}

QImage TestPdfScrollBar::shown()
{
    // Handling one batch of events can post another, such as a repaint after a layout change, so
    // the queue is run more than once before the grab.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return m_window->screen()->grabWindow(m_window->winId()).toImage();
}

void TestPdfScrollBar::showsWhatAPlainBarShows_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("argument");
    QTest::addColumn<bool>("repainted");

    // The range of 400,000 lies on a bar about 400 pixels long, so one pixel of handle travel
    // stands for at least 1,000 values. A move of 40 is far below that.
    QTest::newRow("a step that keeps the handle still") << "value" << 100040 << false;
    QTest::newRow("steps that move the handle") << "value" << 110000 << true;
    QTest::newRow("to the end") << "value" << 400000 << true;
    QTest::newRow("to the start") << "value" << 0 << true;
    QTest::newRow("a longer range") << "maximum" << 800000 << true;
    QTest::newRow("a larger page") << "pageStep" << 200000 << true;
    QTest::newRow("disabled") << "enabled" << 0 << true;
}

void TestPdfScrollBar::showsWhatAPlainBarShows()
{
    QFETCH(QString, change);
    QFETCH(int, argument);
    QFETCH(bool, repainted);

    // Lets the first paints of the new window pass before the counter is cleared.
    shown();
    m_paints = 0;
    for (QScrollBar *bar : { m_plain, static_cast<QScrollBar *>(m_bar) }) {
        if (change == QLatin1String("value")) {
            // In small steps, as scrolling goes.
            const int from = bar->value();
            // From 100000 to 110000 this sets 100500, 101000 and so on in steps of 500; to 100040
            // the steps are 2. Multiplying before dividing makes the last step land exactly on the
            // argument.
            for (int step = 1; step <= 20; ++step)
                bar->setValue(from + (argument - from) * step / 20);
        } else if (change == QLatin1String("maximum")) {
            bar->setMaximum(argument);
        } else if (change == QLatin1String("pageStep")) {
            bar->setPageStep(argument);
        } else {
            bar->setEnabled(argument != 0);
        }
    }
    const QImage screen = shown();
    // Checked before the pictures: a skipped repaint is right only together with the equal picture
    // below.
    QCOMPARE(m_paints > 0, repainted);
    const QImage plain = screen.copy(QRect(m_plain->pos(), m_plain->size()));
    const QImage ours = screen.copy(QRect(m_bar->pos(), m_bar->size()));
    QVERIFY(!plain.isNull());
    QCOMPARE(ours, plain);
}

QTEST_MAIN(TestPdfScrollBar)
#include "tst_PdfScrollBar.moc"
