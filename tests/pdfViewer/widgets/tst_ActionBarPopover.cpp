/*
 * Checks a popover bar that shows one button for each visible action it holds. Tests change the
 * actions or press the buttons, then look at the button lookup, the visible texts or pixels
 * grabbed from the bar. init() builds a window, a bar and three actions without showing them, and
 * showBar() pops the bar up for tests that need it on screen. Layout and deletion of buttons may
 * lag behind a change, so some checks retry while others demand the result at once.
 */
#include <pdfViewer/widgets/ActionBarButton.h>
#include <pdfViewer/widgets/ActionBarPopover.h>

#include <QAction>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Gives the texts from left to right. findChildren() does not follow positions on screen, hence
// the sort by x. isHidden() is true only for buttons hidden themselves, so this does not depend on
// the bar being shown.
QStringList buttonTexts(const ActionBarPopover &bar)
{
    QStringList texts;
    const QList<ActionBarButton *> buttons = bar.findChildren<ActionBarButton *>();
    QList<ActionBarButton *> shown;
    for (ActionBarButton *button : buttons) {
        if (!button->isHidden())
            shown.append(button);
    }
    std::sort(shown.begin(), shown.end(),
        [](const ActionBarButton *a, const ActionBarButton *b) { return a->x() < b->x(); });
    for (const ActionBarButton *button : std::as_const(shown))
        texts.append(button->text());
    return texts;
}

// Accepts a light, nearly neutral colour: red from 181 to 224 and blue within 7 of it. (200, 200,
// 204) passes; white, with red at 255, does not.
bool isSeparatorGrey(QRgb pixel)
{
    return qRed(pixel) > 180 && qRed(pixel) < 225 && qAbs(qRed(pixel) - qBlue(pixel)) < 8;
}

} // namespace

class TestActionBarPopover : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void buttonsFollowTheActionList();
    void separatorsAfterAllButTheLast();
    void buttonsFollowTheirActions();
    void triggeringAnActionDismisses_data();
    void triggeringAnActionDismisses();
    void pressedButtonIsHighlightedWithinTheOutline_data();
    void pressedButtonIsHighlightedWithinTheOutline();
    void clearRemovesEveryButton();
    void actionRemovedByItsOwnClick();

private:
    void showBar();

    QWidget *m_window = nullptr;
    ActionBarPopover *m_bar = nullptr;
    QAction *m_addNote = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_define = nullptr;
};

void TestActionBarPopover::init()
{
    m_window = new QWidget;
    m_window->resize(500, 300);
    m_bar = new ActionBarPopover(PopoverWidget::WidgetContainer, m_window);
    // The actions belong to the bar, not to its action list, so they survive removeAction() and
    // clear() and are deleted with the bar.
    m_addNote = new QAction(u"Add Note"_s, m_bar);
    m_copy = new QAction(u"Copy"_s, m_bar);
    m_define = new QAction(u"Define"_s, m_bar);
    m_bar->addAction(m_addNote);
    m_bar->addAction(m_copy);
    m_bar->addAction(m_define);
}

void TestActionBarPopover::cleanup()
{
    // The bar and its actions go with the window. Their pointers are not reset because init()
    // assigns them again before the next test.
    delete m_window;
    m_window = nullptr;
}

void TestActionBarPopover::showBar()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_bar->popup(m_window, QRect(200, 200, 80, 14), Qt::UpArrow);
    QTRY_VERIFY(m_bar->isVisible());
    // Waits for the fade-in to end; a half-transparent bar would give wrong colours in the pixel
    // tests.
    QTRY_COMPARE(m_bar->opacity(), 1.0);
}

void TestActionBarPopover::buttonsFollowTheActionList()
{
    showBar();
    QCOMPARE(buttonTexts(*m_bar), (QStringList { u"Add Note"_s, u"Copy"_s, u"Define"_s }));

    auto *search = new QAction(u"Search"_s, m_bar);
    // Inserts before Copy, so the new button must appear second and not at the end.
    m_bar->insertAction(m_copy, search);
    QTRY_COMPARE(
        buttonTexts(*m_bar), (QStringList { u"Add Note"_s, u"Search"_s, u"Copy"_s, u"Define"_s }));

    m_bar->removeAction(search);
    // The lookup must forget the action at once, while the row of buttons is given time to settle.
    QVERIFY(!m_bar->button(search));
    QTRY_COMPARE(buttonTexts(*m_bar), (QStringList { u"Add Note"_s, u"Copy"_s, u"Define"_s }));
}

void TestActionBarPopover::separatorsAfterAllButTheLast()
{
    showBar();
    const QImage image = m_bar->grab().toImage();
    const QList<ActionBarButton *> buttons
        = { m_bar->button(m_addNote), m_bar->button(m_copy), m_bar->button(m_define) };
    for (int i = 0; i < buttons.size(); ++i) {
        const ActionBarButton *button = buttons.at(i);
        // The last pixel column of the button at half its height, in the bar's coordinates. The
        // image is in device pixels, so the point is scaled by the pixel ratio before it is read.
        const QPoint right
            = button->mapTo(m_bar, QPoint(button->width() - 1, button->height() / 2));
        const QRgb pixel = image.pixel(right * image.devicePixelRatio());
        // Checks both ways: buttons 0 and 1 must have a grey pixel there and button 2 must not.
        QVERIFY2(isSeparatorGrey(pixel) == (i < buttons.size() - 1),
            qPrintable(u"button %1, pixel %2"_s.arg(i).arg(pixel, 0, 16)));
    }
}

void TestActionBarPopover::buttonsFollowTheirActions()
{
    // These changes are made before the bar is shown, so the buttons must follow their actions
    // even while it is closed.
    m_addNote->setEnabled(false);
    QVERIFY(!m_bar->button(m_addNote)->isEnabled());
    m_define->setVisible(false);
    QVERIFY(m_bar->button(m_define)->isHidden());
    m_copy->setText(u"Copy Text"_s);
    m_copy->setToolTip(u"Copy the selected text to the clipboard"_s);
    QCOMPARE(m_bar->button(m_copy)->text(), u"Copy Text"_s);
    QCOMPARE(m_bar->button(m_copy)->toolTip(), u"Copy the selected text to the clipboard"_s);

    // A disabled button's text is drawn lighter than an enabled one's.
    showBar();
    // Gives the grey value of the darkest opaque pixel, which stands for the text colour. Pixels
    // that are not fully opaque are skipped, as their colour is not what ends up on screen.
    auto darkest = [](ActionBarButton *button) {
        const QImage image = button->grab().toImage();
        int gray = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255)
                    gray = std::min(gray, qGray(image.pixel(x, y)));
        return gray;
    };
    // The margin of 40 grey levels keeps small drawing differences from passing as a disabled
    // look.
    QVERIFY(darkest(m_bar->button(m_addNote)) > darkest(m_bar->button(m_copy)) + 40);
}

void TestActionBarPopover::triggeringAnActionDismisses_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("clicking its button") << true;
    QTest::newRow("from elsewhere, such as a context menu") << false;
}

void TestActionBarPopover::triggeringAnActionDismisses()
{
    QFETCH(bool, byButton);
    showBar();
    QSignalSpy triggered(m_define, &QAction::triggered);
    if (byButton)
        QTest::mouseClick(m_bar->button(m_define), Qt::LeftButton);
    else
        m_define->trigger();
    // One click must trigger the action once, not twice. The bar must also stop being active
    // within the call, as nothing waits for it here.
    QCOMPARE(triggered.count(), 1);
    QVERIFY(!m_bar->isActive());
}

void TestActionBarPopover::pressedButtonIsHighlightedWithinTheOutline_data()
{
    // Only the outer buttons touch the rounded ends of the bubble, so the middle one, index 1, is
    // left out.
    QTest::addColumn<int>("index");
    QTest::newRow("first button, from the left edge") << 0;
    QTest::newRow("last button, to the right edge") << 2;
}

void TestActionBarPopover::pressedButtonIsHighlightedWithinTheOutline()
{
    QFETCH(int, index);
    showBar();
    ActionBarButton *button
        = m_bar->button(QList<QAction *> { m_addNote, m_copy, m_define }.at(index));
    const QPoint middle = button->mapTo(m_bar, button->rect().center());
    const QImage before = m_bar->grab().toImage();
    // Changes the look without a click, so the action is not triggered and the bar stays up for
    // the second grab.
    button->setDown(true);
    const QImage pressed = m_bar->grab().toImage();
    button->setDown(false);
    const qreal ratio = pressed.devicePixelRatio();
    QVERIFY(qGray(pressed.pixel(middle * ratio)) < qGray(before.pixel(middle * ratio)) - 10);

    // Along the middle row, the highlight runs to the bubble's edge on its side but never past
    // the outline: pixels outside the bubble stay as they were.
    const QRectF bubble = m_bar->outlinePath().boundingRect();
    // Two pixels inside the edge, after rounding inwards. With a left edge at 8.5, this gives 9 +
    // 2 = 11, and the outside point below is 8 - 2 = 6.
    const int edge = index == 0 ? qCeil(bubble.left()) + 2 : qFloor(bubble.right()) - 2;
    QVERIFY(qGray(pressed.pixel(QPoint(edge, middle.y()) * ratio))
        < qGray(before.pixel(QPoint(edge, middle.y()) * ratio)) - 10);
    const int outside = index == 0 ? qFloor(bubble.left()) - 2 : qCeil(bubble.right()) + 2;
    // The bubble may reach so close to the widget's side that there is no pixel outside it to
    // compare.
    if (outside >= 0 && outside < m_bar->width())
        QCOMPARE(pressed.pixel(QPoint(outside, middle.y()) * ratio),
            before.pixel(QPoint(outside, middle.y()) * ratio));
}

void TestActionBarPopover::clearRemovesEveryButton()
{
    m_bar->clear();
    QVERIFY(m_bar->actions().isEmpty());
    QVERIFY(!m_bar->button(m_copy));
    // The buttons may be deleted later than clear() returns, so this retries.
    QTRY_VERIFY(m_bar->findChildren<ActionBarButton *>().isEmpty());
    // The actions live on; triggering one no longer concerns the bar.
    showBar();
    // The same trigger dismisses the bar while the action is still in it; here the bar must stay
    // active.
    m_copy->trigger();
    QVERIFY(m_bar->isActive());
}

void TestActionBarPopover::actionRemovedByItsOwnClick()
{
    showBar();
    // The action is removed while its button is still handling the click, so the button must not
    // be deleted on the spot.
    connect(m_copy, &QAction::triggered, m_bar, [this] { m_bar->removeAction(m_copy); });
    QPointer<ActionBarButton> button = m_bar->button(m_copy);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!m_bar->button(m_copy));
    // The QPointer becomes null once the button is really deleted, which may happen only after
    // control returns to the event loop.
    QTRY_VERIFY(!button);
    QCOMPARE(buttonTexts(*m_bar), (QStringList { u"Add Note"_s, u"Define"_s }));
}

QTEST_MAIN(TestActionBarPopover)
#include "tst_ActionBarPopover.moc"
