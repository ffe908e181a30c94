/*
 * Checks a find bar that slides open at the top of a scroll area, shows the match position and
 * offers previous, next and close buttons. init() places a closed bar in a visible page 600 pixels
 * wide, and each test drives it through its slots or by clicking its buttons. Sliding is animated,
 * so tests wait until the bar is as high as its central widget before they rely on its layout.
 * Signals and contentsVisible() report the new direction at once, while isVisible() turns false
 * only when the bar has rolled up.
 */
#include <pdfViewer/widgets/FindPreviousNextWidget.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

class TestFindPreviousNextWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void matchState_data();
    void matchState();
    void buttonsAskForTheNeighbouringMatch();
    void slidesOpenAndClosed();
    void tellsWhenItOpensAndCloses();
    void closeButtonRollsUpThenTells();
    void keepsTheParentsWidth();
    void aLongPhraseStaysInsideTheBar();

private:
    QScrollArea *m_page = nullptr;
    FindPreviousNextWidget *m_bar = nullptr;
};

void TestFindPreviousNextWidget::init()
{
    m_page = new QScrollArea;
    m_page->resize(600, 400);
    // The bar is created before the page is shown and would normally appear with it, so it has to
    // keep itself hidden until it is opened.
    m_bar = new FindPreviousNextWidget(m_page);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
}

void TestFindPreviousNextWidget::cleanup()
{
    // The bar is a child of the page and is deleted with it; init() sets m_bar again.
    delete m_page;
    m_page = nullptr;
}

void TestFindPreviousNextWidget::matchState_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("buttonsEnabled");

    // The index counts from 0 and the text from 1, so index 11 of 12 reads "match 12 of 12". The
    // phrase appears only when nothing was found.
    QTest::newRow("first of twelve") << 0 << 12 << u"cell"_s << u"Showing match 1 of 12"_s << true;
    QTest::newRow("last of twelve") << 11 << 12 << QString() << u"Showing match 12 of 12"_s << true;
    QTest::newRow("nothing found for a phrase")
        << 0 << 0 << u"<b>mitosis</b>"_s << u"No matches for the phrase '<b>mitosis</b>'"_s
        << false;
    QTest::newRow("no phrase") << 0 << 0 << QString() << u"No matches"_s << false;
}

void TestFindPreviousNextWidget::matchState()
{
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(QString, query);
    QFETCH(QString, text);
    QFETCH(bool, buttonsEnabled);

    QSignalSpy changed(m_bar, &FindPreviousNextWidget::matchStateChanged);
    m_bar->setMatchState(index, count, query);
    QCOMPARE(changed.count(), 1);
    // Children are looked up by object name, so renaming one in the widget breaks these tests. The
    // label can be shortened to fit, and the messages here are short enough to show whole at the
    // page's width.
    QCOMPARE(m_bar->findChild<QLabel *>(u"findMatchLabel"_s)->text(), text);
    // The phrase is the user's own text: it shows as typed, never as markup.
    QCOMPARE(m_bar->findChild<QLabel *>(u"findMatchLabel"_s)->textFormat(), Qt::PlainText);
    QCOMPARE(m_bar->findChild<QPushButton *>(u"findPreviousButton"_s)->isEnabled(), buttonsEnabled);
    QCOMPARE(m_bar->findChild<QPushButton *>(u"findNextButton"_s)->isEnabled(), buttonsEnabled);
}

void TestFindPreviousNextWidget::buttonsAskForTheNeighbouringMatch()
{
    // The third of five matches: a count above 0 enables the buttons, without which the clicks
    // would do nothing.
    m_bar->setMatchState(2, 5, u"cell"_s);
    m_bar->slideDown();
    // Waits for the bar to open fully, so the buttons are in place when they are clicked.
    QTRY_COMPARE(m_bar->height(), m_bar->centralWidget()->height());
    QSignalSpy previous(m_bar, &FindPreviousNextWidget::findPrevious);
    QSignalSpy next(m_bar, &FindPreviousNextWidget::findNext);
    // Two clicks on Next against one on Previous, so swapped signals would give the wrong counts.
    QTest::mouseClick(m_bar->findChild<QPushButton *>(u"findNextButton"_s), Qt::LeftButton);
    QTest::mouseClick(m_bar->findChild<QPushButton *>(u"findNextButton"_s), Qt::LeftButton);
    QTest::mouseClick(m_bar->findChild<QPushButton *>(u"findPreviousButton"_s), Qt::LeftButton);
    QCOMPARE(next.count(), 2);
    QCOMPARE(previous.count(), 1);
}

void TestFindPreviousNextWidget::slidesOpenAndClosed()
{
    QVERIFY(!m_bar->isVisible());
    m_bar->setContentsVisible(true);
    QVERIFY(m_bar->isVisible());
    // Makes sure the contents have a real height; otherwise the comparison below could hold with
    // both at 0.
    QVERIFY(m_bar->centralWidget()->height() > 10);
    QTRY_COMPARE(m_bar->height(), m_bar->centralWidget()->height());
    QCOMPARE(m_bar->centralWidget()->y(), 0);
    QCOMPARE(m_bar->pos(), QPoint(0, 0));

    m_bar->rollUp();
    // The bar is hidden only at the end of the slide, so this has to wait.
    QTRY_VERIFY(!m_bar->isVisible());
    QCOMPARE(m_bar->height(), 0);

    // Reversed half-way, it opens fully again.
    m_bar->slideDown();
    m_bar->rollUp();
    m_bar->slideDown();
    QTRY_COMPARE(m_bar->height(), m_bar->centralWidget()->height());
    QVERIFY(m_bar->isVisible());
}

// Told once per change of direction, at its start; a call that changes nothing tells nothing.
void TestFindPreviousNextWidget::tellsWhenItOpensAndCloses()
{
    QSignalSpy opened(m_bar, &FindPreviousNextWidget::opened);
    QSignalSpy closed(m_bar, &FindPreviousNextWidget::closed);
    // The bar is already closed, so this must not announce anything.
    m_bar->rollUp();
    QCOMPARE(closed.count(), 0);
    m_bar->slideDown();
    QCOMPARE(opened.count(), 1);
    // Called once while the bar is still opening and again when it is open; neither adds to the
    // count.
    m_bar->slideDown();
    QTRY_COMPARE(m_bar->height(), m_bar->centralWidget()->height());
    m_bar->slideDown();
    QCOMPARE(opened.count(), 1);
    m_bar->rollUp();
    QCOMPARE(closed.count(), 1);
    m_bar->rollUp();
    QCOMPARE(closed.count(), 1);
    // Turns back while the bar is still closing, which is a new change of direction and so a
    // second opened().
    m_bar->slideDown();
    QCOMPARE(opened.count(), 2);
    QTRY_VERIFY(m_bar->isVisible());
}

void TestFindPreviousNextWidget::closeButtonRollsUpThenTells()
{
    m_bar->slideDown();
    QTRY_COMPARE(m_bar->height(), m_bar->centralWidget()->height());
    // Set from inside closeClicked, so it records the state at the moment of the signal. Checking
    // after the click could not tell which came first.
    bool rolledUpFirst = false;
    connect(m_bar, &FindPreviousNextWidget::closeClicked, this,
        [&] { rolledUpFirst = !m_bar->contentsVisible(); });
    QSignalSpy closed(m_bar, &FindPreviousNextWidget::closeClicked);
    QTest::mouseClick(m_bar->findChild<QToolButton *>(u"findCloseButton"_s), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QVERIFY(rolledUpFirst);
    // The roll-up has only begun when the signal is sent; the bar disappears once the slide ends.
    QTRY_VERIFY(!m_bar->isVisible());
}

void TestFindPreviousNextWidget::keepsTheParentsWidth()
{
    m_bar->slideDown();
    QTRY_COMPARE(m_bar->height(), m_bar->centralWidget()->height());
    QCOMPARE(m_bar->width(), 600);
    m_page->resize(350, 300);
    // The page's resize must reach both the bar and its contents without the bar being reopened.
    QTRY_COMPARE(m_bar->width(), 350);
    QCOMPARE(m_bar->centralWidget()->width(), 350);
    // The controls end left of the page's vertical scroll bar.
    const auto *close = m_bar->findChild<QToolButton *>(u"findCloseButton"_s);
    // Measures the button's right edge in the bar's coordinates. The size hint gives the scroll
    // bar's width whether or not it is showing; at 15 pixels, for example, the edge may be at 335
    // at most.
    QVERIFY(close->mapTo(m_bar, QPoint(close->width(), 0)).x()
        <= 350 - m_page->verticalScrollBar()->sizeHint().width());
}

void TestFindPreviousNextWidget::aLongPhraseStaysInsideTheBar()
{
    m_page->resize(420, 300);
    const QString phrase
        = u"Festschrift für Christoph Reichmann und die Archäologie des Niederrheins"_s;
    // A count of 0 puts the phrase into the message, which is then too long for a page 420 pixels
    // wide.
    m_bar->setMatchState(0, 0, phrase);
    m_bar->slideDown();
    QTRY_COMPARE(m_bar->height(), m_bar->centralWidget()->height());
    const auto *label = m_bar->findChild<QLabel *>(u"findMatchLabel"_s);
    const auto *previous = m_bar->findChild<QPushButton *>(u"findPreviousButton"_s);
    // Leaves a picture in the working directory for a look by eye. Saving is itself checked, so
    // the test needs a directory it can write to.
    const QString screenshot = QDir::current().filePath(u"tst_FindPreviousNextWidget-long.png"_s);
    QVERIFY(m_page->grab().save(screenshot));
    // The message is cut to the room left of the buttons, with an ellipsis; it neither runs out
    // of the bar nor under Previous.
    QVERIFY(label->x() >= 0);
    QVERIFY(label->geometry().right() < previous->x());
    const QString message = u"No matches for the phrase '%1'"_s.arg(phrase);
    QVERIFY(label->text().endsWith(QChar(0x2026)));
    // Without its last character, the ellipsis, the shown text must be the beginning of the full
    // message: it is cut at the end, not in the middle.
    QVERIFY(message.startsWith(label->text().chopped(1)));
    QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
        qPrintable(label->text()));
    // matchText() keeps the full message whatever the label has room for.
    QCOMPARE(m_bar->matchText(), message);

    // Given the room, the whole message comes back.
    m_page->resize(1400, 300);
    // The label must be filled again from the full message; widening the shortened text could not
    // bring the lost part back.
    QTRY_COMPARE(label->text(), message);
}

QTEST_MAIN(TestFindPreviousNextWidget)
#include "tst_FindPreviousNextWidget.moc"
