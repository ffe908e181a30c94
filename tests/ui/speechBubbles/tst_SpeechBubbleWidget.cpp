/*
 * Shows a SpeechBubbleWidget over a button in a main window and checks its place, visibility,
 * target lookup, editing keys and painting. init() builds the window, the button, a bubble and its
 * widget for every test and data row, and cleanup() deletes them through the window. A test
 * usually changes fields of the bubble first and then calls setSpeechBubble(), which makes the
 * widget take them over. Places are checked by comparing the tip of the arrow with a point on the
 * target, both in window coordinates. The painting tests compare a changed widget with a fresh one
 * that is given the same bubble.
 */
#include <ui/speechBubbles/BubbleShadowEffect.h>
#include <ui/speechBubbles/SpeechBubble.h>
#include <ui/speechBubbles/SpeechBubbleWidget.h>

#include <QAction>
#include <QMainWindow>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestSpeechBubbleWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void arrowGeometry_data();
    void arrowGeometry();
    void anchorOnTarget_data();
    void anchorOnTarget();
    void followsItsTarget();
    void hidesWithItsTarget();
    void resolvingTargetNames();
    void buttonsAndTexts();
    void editing();
    void bodyRepaintedAfterEachChange_data();
    void bodyRepaintedAfterEachChange();
    void shadowKeptUntilTheBubbleChanges_data();
    void shadowKeptUntilTheBubbleChanges();
    void screenshot();

private:
    QPoint anchorInWindow() const;
    QMainWindow *m_window = nullptr;
    QPushButton *m_target = nullptr;
    SpeechBubble *m_bubble = nullptr;
    SpeechBubbleWidget *m_widget = nullptr;
};

void TestSpeechBubbleWidget::init()
{
    m_window = new QMainWindow;
    m_window->resize(640, 420);
    auto *central = new QWidget(m_window);
    m_window->setCentralWidget(central);
    m_target = new QPushButton(u"Target"_s, central);
    m_target->setObjectName(u"target"_s);
    // With a size of 200 by 40 the centre is at (100, 20), the point that many checks below map
    // into the window.
    m_target->setGeometry(100, 80, 200, 40);
    m_bubble = new SpeechBubble(u"b"_s, u"target"_s, u"Title"_s, u"<p>Body</p>"_s, u"Next"_s,
        u"Skip"_s, SpeechBubble::NoArrow, 50, QSize(250, 100), m_window);
    m_widget = new SpeechBubbleWidget(m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestSpeechBubbleWidget::cleanup()
{
    // Takes the central widget, the button, the bubble and its widget along, as all were created
    // under this window. The member pointers are stale until init() sets them again.
    delete m_window;
}

QPoint TestSpeechBubbleWidget::anchorInWindow() const
{
    // pos() is relative to the window, which is the widget's parent, so the sum can be compared
    // with points that mapTo(m_window, ...) returns.
    return m_widget->pos() + m_widget->widgetToArrowEnd();
}

void TestSpeechBubbleWidget::arrowGeometry_data()
{
    QTest::addColumn<int>("arrow");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QSize>("widgetSize");
    QTest::addColumn<QPoint>("arrowEnd");
    QTest::addColumn<QPoint>("bodyAt");

    // Without an arrow the anchor is the middle of the 250 by 100 body, (125, 50).
    QTest::newRow("none") << int(SpeechBubble::NoArrow) << 50 << QSize(250, 100) << QPoint(125, 50) << QPoint(0, 0);
    // An arrow adds 8 pixels on its own side, and the offset is a percentage along that side. Here
    // the height grows from 100 to 108, the tip is at 50% of 250 = 125, and the body starts 8
    // pixels lower.
    QTest::newRow("top 50") << int(SpeechBubble::TopArrow) << 50 << QSize(250, 108) << QPoint(125, 0) << QPoint(0, 8);
    QTest::newRow("top 10") << int(SpeechBubble::TopArrow) << 10 << QSize(250, 108) << QPoint(25, 0) << QPoint(0, 8);
    // The tip is at 30% of 250 = 75 and at the lower edge, 108. The arrow lies below the body, so
    // the body stays at (0, 0).
    QTest::newRow("bottom 30") << int(SpeechBubble::BottomArrow) << 30 << QSize(250, 108) << QPoint(75, 108) << QPoint(0, 0);
    // For arrows at the sides the percentage is taken of the height: 33% of 100 = 33. The width
    // grows to 258 and the body moves 8 pixels to the right.
    QTest::newRow("left 33") << int(SpeechBubble::LeftArrow) << 33 << QSize(258, 100) << QPoint(0, 33) << QPoint(8, 0);
    QTest::newRow("right 75") << int(SpeechBubble::RightArrow) << 75 << QSize(258, 100) << QPoint(258, 75) << QPoint(0, 0);
}

void TestSpeechBubbleWidget::arrowGeometry()
{
    QFETCH(int, arrow);
    QFETCH(int, offset);
    QFETCH(QSize, widgetSize);
    QFETCH(QPoint, arrowEnd);
    QFETCH(QPoint, bodyAt);
    m_bubble->arrow = SpeechBubble::Arrow(arrow);
    m_bubble->arrowOffset = offset;
    m_widget->setSpeechBubble(m_bubble, QString());
    QCOMPARE(m_widget->size(), widgetSize);
    QCOMPARE(m_widget->widgetToArrowEnd(), arrowEnd);
    QCOMPARE(m_widget->contentWidget()->geometry(), QRect(bodyAt, QSize(250, 100)));
    // The arrow's tip sits on the target's centre.
    QCOMPARE(anchorInWindow(), m_target->mapTo(m_window, QPoint(100, 20)));
    QVERIFY(m_widget->isVisible());
}

void TestSpeechBubbleWidget::anchorOnTarget_data()
{
    QTest::addColumn<QPoint>("dynamicOffset");
    QTest::addColumn<QPoint>("staticOffset");
    QTest::addColumn<QPoint>("onTarget");

    QTest::newRow("centre") << QPoint(50, 50) << QPoint(0, 0) << QPoint(100, 20);
    // 100% of 200 by 40 is (200, 40), while the last pixel of the target is (199, 39).
    QTest::newRow("far corner, one pixel beyond") << QPoint(100, 100) << QPoint(0, 0) << QPoint(200, 40);
    QTest::newRow("top left") << QPoint(0, 0) << QPoint(0, 0) << QPoint(0, 0);
    // The static offset is in pixels and is added after the percentages: 50% of 200 is 100, less 7
    // gives 93, and 0% of 40 plus 12 gives 12.
    QTest::newRow("static added") << QPoint(50, 0) << QPoint(-7, 12) << QPoint(93, 12);
    // 33% of 40 is 13.2, and the fraction is dropped: 13.
    QTest::newRow("truncating") << QPoint(33, 33) << QPoint(0, 0) << QPoint(66, 13);
}

void TestSpeechBubbleWidget::anchorOnTarget()
{
    QFETCH(QPoint, dynamicOffset);
    QFETCH(QPoint, staticOffset);
    QFETCH(QPoint, onTarget);
    m_bubble->arrow = SpeechBubble::TopArrow;
    m_bubble->dynamicOffset = dynamicOffset;
    m_bubble->staticOffset = staticOffset;
    m_widget->setSpeechBubble(m_bubble, QString());
    QCOMPARE(anchorInWindow(), m_target->mapTo(m_window, onTarget));
}

void TestSpeechBubbleWidget::followsItsTarget()
{
    m_bubble->arrow = SpeechBubble::LeftArrow;
    m_widget->setSpeechBubble(m_bubble, QString());
    // Neither setSpeechBubble() nor an event loop runs between a change of the target and the
    // check, so the bubble has to follow at once.
    m_target->move(220, 150);
    QCOMPARE(anchorInWindow(), m_target->mapTo(m_window, QPoint(100, 20)));
    m_target->resize(100, 60);
    // The anchor is a percentage of the target's size, so a resize moves it as well: the centre of
    // 100 by 60 is (50, 30).
    QCOMPARE(anchorInWindow(), m_target->mapTo(m_window, QPoint(50, 30)));
    QVERIFY(m_widget->isVisible());

    // Taken into a container, as a splitter's pane holds it: moving the container, as the
    // splitter does, moves the target on the screen without a move of its own.
    auto *container = new QWidget(m_window->centralWidget());
    container->setGeometry(300, 10, 250, 200);
    container->show();
    m_target->setParent(container);
    m_target->setGeometry(10, 20, 100, 60);
    // Qt hides a widget when its parent is changed, so it has to be shown again.
    m_target->show();
    QCOMPARE(anchorInWindow(), m_target->mapTo(m_window, QPoint(50, 30)));
    container->move(40, 100);
    QCOMPARE(anchorInWindow(), m_target->mapTo(m_window, QPoint(50, 30)));
    container->hide();
    // The target itself was not hidden, only its container, yet it can no longer be seen and the
    // bubble must go too.
    QVERIFY(!m_widget->isVisible());
    container->show();
    QVERIFY(m_widget->isVisible());
    QCOMPARE(anchorInWindow(), m_target->mapTo(m_window, QPoint(50, 30)));
}

void TestSpeechBubbleWidget::hidesWithItsTarget()
{
    m_widget->setSpeechBubble(m_bubble, QString());
    QVERIFY(m_widget->isVisible());
    m_target->hide();
    QVERIFY(!m_widget->isVisible());
    // Moved while hidden: when the target is shown again the bubble must appear at the new place,
    // not at the old one.
    m_target->move(10, 10);
    m_target->show();
    QVERIFY(m_widget->isVisible());
    QCOMPARE(anchorInWindow(), m_target->mapTo(m_window, QPoint(100, 20)));
    // A target without width has no area to point at and counts as hidden, although it has not
    // been hidden itself.
    m_target->resize(0, 40);
    QVERIFY(!m_widget->isVisible());
    m_target->resize(50, 40);
    QVERIFY(m_widget->isVisible());

    delete m_target;
    m_target = nullptr;
    QVERIFY(!m_widget->isVisible());
    // The widget must not keep a pointer to the deleted target but report none.
    QVERIFY(!m_widget->targetWidget());
    // Calling for a new placement without a target must do nothing and leave the bubble hidden.
    m_widget->targetGeometryChanged();
    QVERIFY(!m_widget->isVisible());
}

void TestSpeechBubbleWidget::resolvingTargetNames()
{
    auto *toolBar = m_window->addToolBar(u"tools"_s);
    auto *action = new QAction(u"Add"_s, m_window);
    action->setObjectName(u"addAction"_s);
    toolBar->addAction(action);
    m_widget->setSpeechBubble(m_bubble, QString());
    QCOMPARE(m_widget->targetWidget(), m_target);

    // The prefix "action:" looks for an action by its object name. The target is then the button
    // that the tool bar made for it.
    m_widget->setTargetWidgetName(u"action:addAction"_s);
    // Checked first, because two null pointers would compare equal in the next line.
    QVERIFY(m_widget->targetWidget());
    QCOMPARE(m_widget->targetWidget(), toolBar->widgetForAction(action));
    // The new name is also written to the bubble, not just kept in the widget.
    QCOMPARE(m_bubble->targetWidget, u"action:addAction"_s);

    // A name that finds nothing hides the bubble instead of leaving it at the previous target.
    for (const QString &name : { u"noSuchWidget"_s, u"macAction:addAction"_s, u"action:noSuch"_s, u"Target"_s }) {
        // Each round starts from a target that is found. Otherwise the bubble would still be
        // hidden from the round before and the check would prove nothing. "Target" is the text of
        // the button, whose object name is "target", so neither its text nor a name in another
        // case may match.
        m_widget->setTargetWidgetName(u"target"_s);
        QVERIFY(m_widget->isVisible());
        m_widget->setTargetWidgetName(name);
        QVERIFY2(!m_widget->targetWidget(), qPrintable(name));
        QVERIFY2(!m_widget->isVisible(), qPrintable(name));
    }

    // The bubble and its own parts are in the window too, but it cannot point at itself: placed
    // beside a part of its own, it would move that part away and follow it without end.
    for (const QString &name :
        { u"SpeechBubbleWidget"_s, u"m_ui_leftButton"_s, u"m_ui_titleText"_s }) {
        m_bubble->staticOffset = QPoint(10, 5);
        m_widget->setTargetWidgetName(u"target"_s);
        QVERIFY(m_widget->isVisible());
        m_widget->setTargetWidgetName(name);
        QVERIFY2(!m_widget->targetWidget(), qPrintable(name));
        QVERIFY2(!m_widget->isVisible(), qPrintable(name));
    }
}

void TestSpeechBubbleWidget::buttonsAndTexts()
{
    // Names a signal of the target that works like a press of the left button: one click on the
    // target gives one click of that button.
    m_bubble->targetSignal = u"clicked()"_s;
    m_widget->setSpeechBubble(m_bubble, u"2 of 3"_s);
    QCOMPARE(m_widget->titleText(), u"Title"_s);
    QCOMPARE(m_widget->progressText(), u"2 of 3"_s);
    QVERIFY(m_widget->contentText().contains(u"Body"_s));
    QVERIFY(m_widget->leftButton()->isVisible() && m_widget->rightButton()->isVisible());
    QCOMPARE(m_widget->rightButton()->type(), SpeechBubbleButton::Close);
    QSignalSpy next(m_widget->leftButton(), &QPushButton::clicked);
    m_target->click();
    QCOMPARE(next.size(), 1);

    SpeechBubble bare(m_window);
    bare.targetWidget = u"target"_s;
    m_widget->setSpeechBubble(&bare, QString());
    // This bubble has no button texts, so neither button is shown.
    QVERIFY(!m_widget->leftButton()->isVisible() && !m_widget->rightButton()->isVisible());
    m_target->click();
    // It names no signal either. The link made for the previous bubble must be gone, so the count
    // stays at 1.
    QCOMPARE(next.size(), 1);
    // The bubble is a local object and dies before the widget, which therefore has to let go of it
    // first.
    m_widget->setSpeechBubble(nullptr, QString());
}

void TestSpeechBubbleWidget::editing()
{
    m_widget->setSpeechBubble(m_bubble, QString());
    m_widget->setEditing(true);
    QTest::keyClick(m_widget, Qt::Key_I);
    QCOMPARE(m_bubble->arrow, SpeechBubble::TopArrow);
    // A new arrow alone does not mark the bubble as modified, while the moves below do.
    QVERIFY(!m_widget->isModified());
    // The digit sets the percentages of the anchor in one step: 9 is the far corner, (100, 100).
    QTest::keyClick(m_widget, Qt::Key_9);
    QCOMPARE(m_bubble->dynamicOffset, QPoint(100, 100));
    // The arrow key moves the static offset by one pixel, the letter after it the dynamic one by
    // one percent.
    QTest::keyClick(m_widget, Qt::Key_Left);
    QTest::keyClick(m_widget, Qt::Key_A);
    QCOMPARE(m_bubble->staticOffset, QPoint(-1, 0));
    QCOMPARE(m_bubble->dynamicOffset, QPoint(99, 100));
    QVERIFY(m_widget->isModified());
    // 99% of 200 is 198, less the static pixel gives 197. 100% of 40 is 40.
    QCOMPARE(anchorInWindow(), m_target->mapTo(m_window, QPoint(197, 40)));
    QTest::keyClick(m_widget, Qt::Key_Escape);
    QVERIFY(!m_widget->editing());
    // Leaving the editing mode writes the texts back to the bubble. The content returns as a whole
    // HTML document, the title and the button text as the plain texts they were.
    QVERIFY(m_bubble->content.contains(u"<html>"_s));
    QCOMPARE(m_bubble->title, u"Title"_s);
    QCOMPARE(m_bubble->leftButtonText, u"Next"_s);
}

void TestSpeechBubbleWidget::bodyRepaintedAfterEachChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("arrow") << u"arrow"_s;
    QTest::newRow("arrow offset") << u"offset"_s;
    QTest::newRow("size") << u"size"_s;
    QTest::newRow("editing") << u"editing"_s;
    QTest::newRow("moved only") << u"move"_s;
}

// The body is kept painted between frames: after each change the bubble looks as a bubble
// given the changed bubble from the start.
void TestSpeechBubbleWidget::bodyRepaintedAfterEachChange()
{
    QFETCH(QString, change);
    // Starts from a left arrow at 50%, so that both the change to a bottom arrow and the change to
    // 15% make a difference.
    m_bubble->arrow = SpeechBubble::LeftArrow;
    m_widget->setSpeechBubble(m_bubble, QString());
    QVERIFY(!m_widget->grab().isNull()); // the body painted once before the change
    if (change == "arrow"_L1)
        m_widget->setArrow(SpeechBubble::BottomArrow);
    else if (change == "offset"_L1)
        m_widget->setArrowOffset(15);
    else if (change == "size"_L1)
        m_widget->updateSize(320, 90);
    else if (change == "editing"_L1)
        m_widget->setEditing(true);
    else
        m_target->move(30, 200);
    const QImage shown = m_widget->grab().toImage();

    SpeechBubbleWidget fresh(m_window);
    // The new widget knows only the bubble. The pictures can match only if the setters above also
    // wrote the arrow, offset and size to the bubble.
    fresh.setSpeechBubble(m_bubble, QString());
    // Editing is a state of the widget and not of the bubble, so it has to be passed on
    // separately.
    fresh.setEditing(m_widget->editing());
    QCOMPARE(shown, fresh.grab().toImage());
}

void TestSpeechBubbleWidget::shadowKeptUntilTheBubbleChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("madeAgain");
    // The same bubble and progress are set once more. As nothing differs, this must not cost a new
    // shadow.
    QTest::newRow("window repainted under it") << u"none"_s << false;
    QTest::newRow("title") << u"title"_s << true;
    QTest::newRow("progress") << u"progress"_s << true;
    QTest::newRow("content") << u"content"_s << true;
    QTest::newRow("button text") << u"button"_s << true;
    QTest::newRow("size") << u"size"_s << true;
    QTest::newRow("editing") << u"editing"_s << true;
    // Only the position changes, so the kept image can be drawn at the new place.
    QTest::newRow("moved with its target") << u"move"_s << false;
}

// The shadow is blurred once and drawn from the kept image while the bubble stays as it was;
// after a change the window shows what a new bubble given the changed bubble shows.
void TestSpeechBubbleWidget::shadowKeptUntilTheBubbleChanges()
{
    QFETCH(QString, change);
    QFETCH(bool, madeAgain);
    m_widget->setSpeechBubble(m_bubble, u"1 of 4"_s);
    QVERIFY(m_widget->isVisible());
    auto *effect = qobject_cast<BubbleShadowEffect *>(m_widget->graphicsEffect());
    QVERIFY(effect);
    // Grabbing the window paints the bubble and makes its shadow, so the counter is read only
    // afterwards.
    const QImage before = m_window->grab().toImage();
    const int made = effect->shadowsMade();
    QVERIFY(made > 0);

    QString progress = u"1 of 4"_s;
    if (change == "title"_L1)
        m_bubble->title = u"Another title"_s;
    else if (change == "progress"_L1)
        progress = u"2 of 4"_s;
    else if (change == "content"_L1)
        m_bubble->content = u"<p>Another body, <b>longer</b> than the first</p>"_s;
    else if (change == "button"_L1)
        m_bubble->rightButtonText = u"Close"_s;
    else if (change == "move"_L1)
        m_target->move(30, 200);
    // Size and editing are set on the widget directly, while changed texts take effect only
    // through setSpeechBubble(). After a move nothing is called, as the widget follows its target
    // by itself.
    if (change == "size"_L1)
        m_widget->updateSize(320, 90);
    else if (change == "editing"_L1)
        m_widget->setEditing(true);
    else if (change != "move"_L1)
        m_widget->setSpeechBubble(m_bubble, progress);
    m_target->update();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); // the buttons' new widths
    const QImage shown = m_window->grab().toImage();
    QCOMPARE(effect->shadowsMade() > made, madeAgain);
    if (change == "none"_L1) {
        // With nothing changed the window must look the same pixel for pixel, now drawn with the
        // kept shadow.
        QCOMPARE(shown, before);
        return;
    }
    // Without a visible difference the comparison below could pass even if the old image was still
    // shown.
    QVERIFY(shown != before);

    const QRect geometry = m_widget->geometry();
    // The size of the body without the arrow, which is what updateSize() takes.
    const QSize contentSize = m_widget->contentWidget()->size();
    const bool editing = m_widget->editing();
    // Hidden so that only the new bubble appears in the next picture of the window. The new one is
    // a child of the window and is deleted with it in cleanup().
    m_widget->hide();
    auto *fresh = new SpeechBubbleWidget(m_window);
    fresh->setSpeechBubble(m_bubble, progress);
    fresh->updateSize(contentSize.width(), contentSize.height());
    fresh->setEditing(editing);
    // Set after the calls that can resize or place the bubble, so that it ends up exactly where
    // the old one was.
    fresh->setGeometry(geometry);
    QVERIFY(fresh->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QImage expected = m_window->grab().toImage();
    QCOMPARE(shown, expected);
}

// Writes a picture of a bubble over a window into the build folder.
void TestSpeechBubbleWidget::screenshot()
{
    m_bubble->arrow = SpeechBubble::TopArrow;
    m_bubble->arrowOffset = 20;
    // Halfway along the lower edge of the button, so the bubble with its top arrow hangs below it.
    m_bubble->dynamicOffset = QPoint(50, 100);
    m_widget->setSpeechBubble(m_bubble, u"1 of 4"_s);
    QVERIFY(m_widget->isVisible());
    const QImage image = m_window->grab().toImage();
    const QString path = QCoreApplication::applicationDirPath() + u"/speechBubble.png"_s;
    QVERIFY(image.save(path));
    // The body is dark where the bubble lies.
    const QPoint inBody = m_widget->geometry().topLeft() + QPoint(20, 60);
    QVERIFY(qGray(image.pixel(inBody)) < 110);
}

QTEST_MAIN(TestSpeechBubbleWidget)
#include "tst_SpeechBubbleWidget.moc"
