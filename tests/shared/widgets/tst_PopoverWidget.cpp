/*
 * Checks where a popover appears beside its target, what closes it, and how it handles clicks and
 * fading. Most tests build a small window with a target, a second field and a popover, call
 * popup() with a preferred arrow side, and compare the result with coordinates worked out by hand.
 * The arrow names the side of the popover that faces the target, so an up arrow means the popover
 * lies below it. A popover that is a child widget is kept within its parent, one that is a window
 * within the screen.
 */
#include <shared/widgets/PopoverWidget.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A parent of the given size standing for the available area, a target inside it, and a
// popover whose content is 100 x 50 (160 x 102 with margins, shadow and arrow strip).
struct Scene
{
    // The window owns the two fields and the popover, so the raw pointers are valid as long as the
    // scene is and no member deletes them. The second field sits in the bottom left corner, clear
    // of the popover in the dismissal tests. Everything is created before show(), since children
    // added to a visible window stay hidden until shown themselves.
    explicit Scene(const QSize &area, const QRect &targetGeometry)
    {
        window.resize(area);
        target = new QLineEdit(&window);
        target->setObjectName(u"target"_s);
        target->setGeometry(targetGeometry);
        other = new QLineEdit(&window);
        other->setObjectName(u"other"_s);
        other->setGeometry(0, area.height() - 20, 40, 20);
        popover = new PopoverWidget(PopoverWidget::WidgetContainer, &window);
        auto *content = new QWidget;
        content->setObjectName(u"content"_s);
        content->setFixedSize(100, 50);
        popover->setContentWidget(content);
        window.show();
    }

    QWidget window;
    QLineEdit *target;
    QLineEdit *other;
    PopoverWidget *popover;
};

// The outline point farthest toward the arrow's side: the arrow tip.
QPointF arrowTip(const QPainterPath &path)
{
    // Picks the smallest y, so it finds the tip only for an up arrow. The path must have at least
    // one element.
    QPointF tip = path.elementAt(0);
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPointF point = path.elementAt(i);
        if (point.y() < tip.y())
            tip = point;
    }
    return tip;
}

} // namespace

class TestPopoverWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placement_data();
    void placement();
    void windowFlipsAgainstTheScreen();
    void arrowTipKeepsClearOfTheCorners();
    void dismissal_data();
    void dismissal();
    void targetOutsideTheParentIsRefused();
    void shadowMarginLetsClicksThrough();
    void fadeMasksTheContent();
};

// Positions are the popover's top left corner, shadow included. Its arrow point lies 13 pixels
// inside the edge and halfway along it. In the first row the target's centre is x = 174 and its
// last row y = 29, so the point is (174, 31) and the corner (174 - 80, 31 - 13) = (94, 18).
void TestPopoverWidget::placement_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QRect>("target");
    QTest::addColumn<Qt::ArrowType>("preferred");
    QTest::addColumn<Qt::ArrowType>("arrow");
    QTest::addColumn<QPoint>("position");
    QTest::newRow("room below: stays below") << QSize(400, 300) << QRect(150, 10, 50, 20)
                                             << Qt::UpArrow << Qt::UpArrow << QPoint(94, 18);
    // Above the target the top would be at 10 - 2 - 102 + 13 = -81, outside the area.
    QTest::newRow("no room above: flips below") << QSize(400, 300) << QRect(150, 10, 50, 20)
                                                << Qt::DownArrow << Qt::UpArrow << QPoint(94, 18);
    QTest::newRow("room above: stays above")
        << QSize(400, 300) << QRect(150, 200, 50, 20) << Qt::DownArrow << Qt::DownArrow
        << QPoint(94, 200 - 2 - 102 + 13);
    // To the left, x would be 5 - 2 - 160 + 13 = -144. Flipped, the point is 2 past the target's
    // last column 34, which gives 36.
    QTest::newRow("near the left edge: flips to the right")
        << QSize(400, 300) << QRect(5, 100, 30, 20) << Qt::RightArrow << Qt::LeftArrow
        << QPoint(36 - 13, 109 - 51);
    // To the right, x would be 391 - 13 = 378 and the popover would end far beyond 400.
    QTest::newRow("near the right edge: flips to the left")
        << QSize(400, 300) << QRect(360, 100, 30, 20) << Qt::LeftArrow << Qt::RightArrow
        << QPoint(358 - 160 + 13, 109 - 51);
    // Neither side has room, so the preferred one stays. The last row would be 18 + 101 = 119 but
    // the area ends at 79, so the popover moves up by 40 to y = -22.
    QTest::newRow("taller than the area: no flip, bottom pulled up")
        << QSize(400, 80) << QRect(150, 10, 50, 20) << Qt::UpArrow << Qt::UpArrow
        << QPoint(94, 18 - (18 + 101 - 79));
    // Centred on x = 384 it would start at 304 and end at 463. It is moved to 240 to end at 399,
    // and the arrow stays on its side.
    QTest::newRow("too wide on the right: pushed left")
        << QSize(400, 300) << QRect(380, 100, 10, 10) << Qt::UpArrow << Qt::UpArrow
        << QPoint(400 - 160, 98);
}

void TestPopoverWidget::placement()
{
    QFETCH(QSize, area);
    QFETCH(QRect, target);
    QFETCH(Qt::ArrowType, preferred);
    QFETCH(Qt::ArrowType, arrow);
    QFETCH(QPoint, position);
    Scene scene(area, target);
    QSignalSpy shown(scene.popover, &PopoverWidget::shown);
    scene.popover->popup(scene.target, scene.target->rect(), preferred);
    // The signal has to come during popup(), as no event loop runs in between.
    QCOMPARE(shown.size(), 1);
    QVERIFY(scene.popover->isActive());
    QCOMPARE(scene.popover->size(), QSize(160, 102));
    QCOMPARE(scene.popover->arrow(), arrow);
    QCOMPARE(scene.popover->pos(), position);
    // Once shown, the arrow tip sits on the target point, 2 pixels off the target.
    const QRect r = scene.target->geometry();
    // This holds for the pushed rows too, because the arrow point moves against the push: with the
    // popover at x = 240 it is at 384 - 240 = 144.
    const QPoint expected = arrow == Qt::UpArrow ? QPoint(r.center().x(), r.bottom() + 2)
        : arrow == Qt::DownArrow                 ? QPoint(r.center().x(), r.top() - 2)
        : arrow == Qt::LeftArrow                 ? QPoint(r.right() + 2, r.center().y())
                                                 : QPoint(r.left() - 2, r.center().y());
    QCOMPARE(scene.popover->arrowPoint() + scene.popover->pos(), expected);
}

void TestPopoverWidget::windowFlipsAgainstTheScreen()
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    // The target ends about 30 pixels above the bottom of the screen, too little for a popover 102
    // high, while there is room above it.
    window.setGeometry(screen.left() + 100, screen.bottom() - 60, 300, 40);
    auto *target = new QLineEdit(&window);
    target->setGeometry(100, 10, 50, 20);
    // Declared after its parent so that it is destroyed first; otherwise the window would delete a
    // child that lives on the stack.
    PopoverWidget popover(PopoverWidget::WindowContainer, &window);
    QVERIFY(popover.isWindow());
    auto *content = new QWidget;
    content->setFixedSize(100, 50);
    popover.setContentWidget(content);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    popover.popup(target, target->rect(), Qt::UpArrow);
    QCOMPARE(popover.arrow(), Qt::DownArrow);
    // Without the outline margins only the body is left, and that must not cover the target. The
    // shadow and the arrow strip may reach closer.
    const QRect body = popover.geometry().marginsRemoved(popover.outlineMargins());
    QVERIFY(body.bottom() < target->mapToGlobal(QPoint(0, 0)).y());
    QVERIFY(popover.geometry().bottom() <= screen.bottom());
}

void TestPopoverWidget::arrowTipKeepsClearOfTheCorners()
{
    Scene scene(QSize(400, 300), QRect(380, 100, 10, 10));
    scene.popover->popup(scene.target, scene.target->rect(), Qt::UpArrow);
    // The point is at 384 - 240 = 144, past the body's last column 139, so the drawn tip cannot
    // follow it and is held back.
    QCOMPARE(scene.popover->arrowPoint().x(), 144);
    // Body 20..139 across; the tip stops 13 short of its right end.
    const QPointF tip = arrowTip(scene.popover->outlinePath());
    QCOMPARE(tip, QPointF(126.5, 13.5));
}

// The policy column is an int because the enum is converted back in the test. Escape, hiding the
// window and deleting the target are expected to dismiss even under the policy that ignores clicks
// elsewhere.
void TestPopoverWidget::dismissal_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("dismissed");
    const int outside = PopoverWidget::DismissOnOutsideInteraction;
    const int targetFocused = PopoverWidget::DismissWhenTargetFocused;
    QTest::newRow("Escape in the target") << targetFocused << u"escape"_s << true;
    QTest::newRow("other key in the target") << targetFocused << u"key"_s << false;
    QTest::newRow("click elsewhere, outside policy") << outside << u"click other"_s << true;
    QTest::newRow("click elsewhere, target policy") << targetFocused << u"click other"_s << false;
    QTest::newRow("target focused, target policy") << targetFocused << u"focus target"_s << true;
    QTest::newRow("window hidden") << targetFocused << u"hide window"_s << true;
    QTest::newRow("target deleted") << targetFocused << u"delete target"_s << true;
}

void TestPopoverWidget::dismissal()
{
    QFETCH(int, policy);
    QFETCH(QString, action);
    QFETCH(bool, dismissed);
    Scene scene(QSize(400, 300), QRect(150, 10, 50, 20));
    QVERIFY(QTest::qWaitForWindowExposed(&scene.window));
    scene.popover->setAutoDismissPolicy(PopoverWidget::AutoDismissPolicy(policy));
    scene.popover->popup(scene.target, scene.target->rect(), Qt::UpArrow);
    // Created after popup(), so it counts only what the action causes.
    QSignalSpy dismissals(scene.popover, &PopoverWidget::dismissed);

    if (action == u"escape"_s) {
        QTest::keyClick(scene.target, Qt::Key_Escape);
    } else if (action == u"key"_s) {
        QTest::keyClick(scene.target, Qt::Key_A);
    } else if (action == u"click other"_s) {
        QTest::mouseClick(scene.other, Qt::LeftButton);
    } else if (action == u"focus target"_s) {
        // Sent directly, so the case does not depend on the window system giving the window focus.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(scene.target, &focusIn);
    } else if (action == u"hide window"_s) {
        scene.window.hide();
    } else if (action == u"delete target"_s) {
        // Takes the target out of its parent's children, so the window will not delete it again.
        // The pointer must not be used after this.
        delete scene.target;
    }
    QCOMPARE(dismissals.size(), dismissed ? 1 : 0);
    QCOMPARE(scene.popover->isActive(), !dismissed);
    // The popover is inactive at once but may take a while to hide, hence the polling. Hiding the
    // window is left out, since isHidden() tells only whether a widget itself was hidden, not its
    // parent.
    if (dismissed && action != u"hide window"_s)
        QTRY_VERIFY(scene.popover->isHidden());
}

void TestPopoverWidget::targetOutsideTheParentIsRefused()
{
    Scene scene(QSize(400, 300), QRect(150, 10, 50, 20));
    QWidget stranger;
    QSignalSpy shown(scene.popover, &PopoverWidget::shown);
    // Has to precede popup(). It also makes the test fail if the warning does not appear.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(u"^Popover target widget .* is not a child of"_s));
    scene.popover->popup(&stranger, stranger.rect(), Qt::UpArrow);
    QVERIFY(shown.isEmpty());
    QVERIFY(!scene.popover->isActive());
    QVERIFY(scene.popover->isHidden());
}

void TestPopoverWidget::shadowMarginLetsClicksThrough()
{
    Scene scene(QSize(400, 300), QRect(150, 10, 50, 20));
    scene.popover->popup(scene.target, scene.target->rect(), Qt::UpArrow);
    const auto accepted = [&scene](const QPoint &point) {
        QMouseEvent press(QEvent::MouseButtonPress, point, scene.popover->mapToGlobal(point),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // Mouse events start out accepted, so the flag is cleared to see whether the popover sets
        // it.
        press.setAccepted(false);
        QCoreApplication::sendEvent(scene.popover, &press);
        return press.isAccepted();
    };
    // The body starts at x = 20, so (5, 5) is in the shadow. The next point is inside the body,
    // and (80, 14) is just under the arrow tip, which counts as part of the popover.
    QVERIFY(!accepted(QPoint(5, 5)));
    QVERIFY(accepted(QPoint(80, 50)));
    QVERIFY(accepted(QPoint(80, 14)));
}

void TestPopoverWidget::fadeMasksTheContent()
{
    Scene scene(QSize(400, 300), QRect(150, 10, 50, 20));
    QWidget *content = scene.popover->contentWidget();
    auto *ghost = scene.popover->findChild<QWidget *>(u"ghostWidget"_s);
    QVERIFY(ghost);
    // While partly transparent, the real content is masked down to a single pixel and the ghost
    // widget carries the opacity. At full opacity the mask is removed and the ghost goes back to
    // 0.
    scene.popover->setOpacity(0.5);
    QCOMPARE(content->mask(), QRegion(0, 0, 1, 1));
    QCOMPARE(ghost->property("opacity").toDouble(), 0.5);
    scene.popover->setOpacity(1.0);
    QVERIFY(content->mask().isEmpty());
    QCOMPARE(ghost->property("opacity").toDouble(), 0.0);
}

QTEST_MAIN(TestPopoverWidget)
#include "tst_PopoverWidget.moc"
