/*
 * Sends drags of files over a web view and checks which page element they are matched to and what
 * the page's script hears of it. The page of fixed-position contacts is written to a temporary
 * directory and loaded through WebContentHandler. Drag events pass from the view to the event
 * filter, whose hover and drop signals carry a WebPageElement; the test hands that element's id to
 * JSDragDrop, and the page logs what arrives. Page lookups answer asynchronously, so their results
 * are polled. The directory, network and handler last for the whole run, while the view belongs to
 * a single test.
 */
#include <ui/webScripts/JSDragDrop.h>
#include <ui/webScripts/JSNativeUi.h>
#include <ui/webScripts/ViewDropHandler.h>
#include <ui/web/WebView.h>
#include <ui/web/WebViewDragDropFilter.h>
#include <ui/webScripts/WebViewFrame.h>

#include <network/NetworkAccess.h>
#include <network/web/WebContentHandler.h>

#include <common/WebPageScript.h>

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;
using QuilleryTest::runInPage;

namespace {

// Takes drags that carry URLs and refuses others, such as plain text. It keeps no state, so one
// object can serve both the view and the filter.
class FileDropHandler final : public ViewDropHandler
{
public:
    bool acceptsDrag(QDropEvent *event) const override { return event->mimeData()->hasUrls(); }
    // Uses the rule of the drag itself, so a drop is taken exactly when its drag was acceptable.
    // The data is not read here; the receiver of the filter's drop signal does that.
    bool takeDrop(QDropEvent *event) const override { return acceptsDrag(event); }
};

// Contacts at fixed places: c2 and c3 overlap, "far" lies below the first screen.
const QByteArray ContactsPage = R"(<html><head><style>
body { margin: 0; height: 2000px; font-family: sans-serif; }
.contact { position: absolute; left: 0; width: 200px; height: 100px; }
#c1 { top: 0; background: #fdd; } #c2 { top: 100px; background: #dfd; }
#c3 { top: 150px; left: 100px; background: #ddf; } #far { top: 1000px; background: #eee; }
</style></head><body>
<div class="contact" id="c1" data-email="ann@example.org">Ann</div>
<div class="contact" id="c2" data-email="bob@example.org">Bob</div>
<div class="contact" id="c3">Cy</div>
<div class="contact" id="far">Far</div>
<script>
window.log = [];
whenQuilleryReady(function(desktop) {
  desktop.hover.connect(function(id) { window.log.push('hover:' + id); });
  desktop.drop.connect(function(id) {
    window.log.push('drop:' + id);
    var target = document.getElementById(id);
    if (target) target.textContent += ' (dropped)';
  });
  desktop.module('ui', function(ui) { window.cancelButton = ui ? ui.CancelButton : null; });
  desktop.setPathItems('.contact');
});
</script></body></html>)";

} // namespace

// Members are destroyed in reverse order, so the handler goes before the network object it was
// given, and the directory with the page goes last.
class TestWebViewDragDropFilter : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it creates the application object; Qt WebEngine needs custom
    // URL schemes registered that early.
    static void initMain() { WebContentHandler::registerUrlScheme(); }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void hoveringAnnouncesChanges_data();
    void hoveringAnnouncesChanges();
    void frameKeepsItsViewFilled();
    void findsTheFirstTargetUnderThePoint_data();
    void findsTheFirstTargetUnderThePoint();
    void dropReachesThePage();
    void refusedDragIsNotFollowed();

private:
    QTemporaryDir m_content;
    std::unique_ptr<NetworkAccess> m_network;
    std::unique_ptr<WebContentHandler> m_handler;
    // Per test.
    std::unique_ptr<WebView> m_view;
    // Belongs to the view as its child, so this pointer turns null by itself when cleanup() drops
    // the view.
    QPointer<JSDragDrop> m_script;
    // Constructed with a pointer to the view and therefore released before it.
    std::unique_ptr<JSNativeUi> m_ui;
};

void TestWebViewDragDropFilter::initTestCase()
{
    QVERIFY(m_content.isValid());
    QFile page(m_content.filePath(u"contacts.html"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write(ContactsPage);
    // Closing flushes the buffered bytes, so the handler finds the complete page on disk.
    page.close();
    m_network = std::make_unique<NetworkAccess>();
    m_handler = std::make_unique<WebContentHandler>(m_network.get(), m_content.path());
}

void TestWebViewDragDropFilter::init()
{
    // These two tests build the objects they need themselves, so the slow page load is skipped and
    // m_view, m_script and m_ui stay null in them.
    const QString test = QString::fromLatin1(QTest::currentTestFunction());
    if (test == u"hoveringAnnouncesChanges"_s || test == u"frameKeepsItsViewFilled"_s)
        return;
    // The view's constructor wants the script object, so the script exists first and becomes the
    // view's child afterwards.
    auto *script = new JSDragDrop;
    m_view = std::make_unique<WebView>(script, nullptr);
    script->setParent(m_view.get());
    m_script = script;
    m_ui = std::make_unique<JSNativeUi>(m_view.get(), nullptr);
    script->addModule(u"ui"_s, m_ui.get());
    // The test points all lie inside 400 by 300, while the contact "far" at y 1000 needs
    // scrolling.
    m_view->resize(400, 300);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // The spy has to exist before load(), or an early signal would be missed.
    QSignalSpy ready(m_view.get(), &WebView::contentReady);
    m_view->load(WebContentHandler::chromeUrl(u"contacts.html"_s));
    QVERIFY(ready.wait(15000));
    // The page's ready callback sets the path items last. Once ".contact" shows up here, the page
    // has already connected to hover and drop, and no later signal can slip past its log.
    QTRY_COMPARE(script->pathItems(), u".contact"_s);
}

// Also runs after the tests that made no view; resetting an empty pointer does nothing.
void TestWebViewDragDropFilter::cleanup()
{
    m_ui.reset();
    m_view.reset();
}

void TestWebViewDragDropFilter::hoveringAnnouncesChanges_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("announced");
    QTest::newRow("same id twice") << QStringList { u"c1"_s, u"c1"_s } << QStringList { u"c1"_s };
    // A null and an empty QString compare equal, so comparing only with an initially null id would
    // swallow this first announcement.
    QTest::newRow("empty first") << QStringList { u""_s } << QStringList { u""_s };
    // Just the directly repeated id is dropped: of the two empty ids one is announced, but c2 is
    // announced again, as another id came between.
    QTest::newRow("changes") << QStringList { u"c1"_s, u"c2"_s, u""_s, u""_s, u"c2"_s }
                             << QStringList { u"c1"_s, u"c2"_s, u""_s, u"c2"_s };
}

// Needs neither view nor page: the signal is delivered directly inside setHovering(), so the list
// is complete when the loop ends.
void TestWebViewDragDropFilter::hoveringAnnouncesChanges()
{
    QFETCH(QStringList, ids);
    QFETCH(QStringList, announced);
    JSDragDrop script;
    QStringList seen;
    connect(&script, &JSDragDrop::hover, this, [&seen](const QString &id) { seen.append(id); });
    for (const QString &id : std::as_const(ids))
        script.setHovering(id);
    QCOMPARE(seen, announced);
}

void TestWebViewDragDropFilter::frameKeepsItsViewFilled()
{
    WebViewFrame frame(nullptr);
    frame.resize(300, 200);
    frame.show();
    // Setting no view on a frame that has none must be harmless.
    frame.setWebView(nullptr);
    QVERIFY(!frame.webView());

    auto *first = new QWebEngineView;
    frame.setWebView(first);
    QCOMPARE(frame.webView(), first);
    QVERIFY(frame.isAncestorOf(first));
    QCOMPARE(first->geometry(), frame.viewport()->rect());
    // The view has to follow the viewport on later resizes too, not just when it is set.
    frame.resize(420, 260);
    QCOMPARE(first->geometry(), frame.viewport()->rect());

    // The earlier view stays, and its end no longer concerns the frame.
    auto *second = new QWebEngineView;
    frame.setWebView(second);
    QVERIFY(frame.isAncestorOf(first));
    // If the frame still reacted to the end of the replaced view, it would lose its pointer to the
    // second one here.
    delete first;
    QCOMPARE(frame.webView(), second);

    // Deleting the current view from outside must clear the frame's pointer; the resize below
    // would otherwise reach a destroyed widget.
    delete second;
    QVERIFY(!frame.webView());
    frame.resize(500, 300);
    QVERIFY(frame.viewport()->children().isEmpty());
}

// Points are in view coordinates, geometries in document coordinates. With the page scrolled by
// 1000, the point (10, 10) is y 1010 in the document and hits "far", which spans 1000 to 1100.
void TestWebViewDragDropFilter::findsTheFirstTargetUnderThePoint_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("scrollY");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("inside") << QPoint(10, 10) << 0 << u"c1"_s << QRect(0, 0, 200, 100);
    // The left and top edges count as part of the element.
    QTest::newRow("on the corner") << QPoint(0, 0) << 0 << u"c1"_s << QRect(0, 0, 200, 100);
    // The point lies in c2 (x 0 to 200, y 100 to 200) and in c3 (x 100 to 300, y 150 to 250). c3
    // is painted on top, yet c2 wins because it comes earlier in the document.
    QTest::newRow("overlap: first in document order")
        << QPoint(150, 170) << 0 << u"c2"_s << QRect(0, 100, 200, 100);
    QTest::newRow("only the later one")
        << QPoint(250, 230) << 0 << u"c3"_s << QRect(100, 150, 200, 100);
    // A miss is an answer as well: a null element with a null id and an empty rectangle.
    QTest::newRow("outside every target") << QPoint(350, 20) << 0 << QString() << QRect();
    QTest::newRow("scrolled page")
        << QPoint(10, 10) << 1000 << u"far"_s << QRect(0, 1000, 200, 100);
}

void TestWebViewDragDropFilter::findsTheFirstTargetUnderThePoint()
{
    QFETCH(QPoint, point);
    QFETCH(int, scrollY);
    QFETCH(QString, id);
    QFETCH(QRect, geometry);
    if (scrollY) {
        runInPage(m_view.get(), u"window.scrollTo(0, %1)"_s.arg(scrollY));
        // The lookup depends on the scroll position, so it waits until the page reports the new
        // one.
        QTRY_COMPARE(runInPage(m_view.get(), u"window.scrollY"_s).toInt(), scrollY);
    }
    // Not installed as an event filter, as the lookup is called directly.
    WebViewDragDropFilter filter(m_view.get());
    // The optional tells "no answer yet" from "answered with no element", which a null element
    // alone could not.
    std::optional<WebPageElement> found;
    filter.getElementPosition(point, [&found](const WebPageElement &element) { found = element; });
    QTRY_VERIFY(found.has_value());
    QCOMPARE(found->id(), id);
    // Checked apart from the id, since an empty id would compare equal to a null one.
    QCOMPARE(found->isNull(), id.isNull());
    QCOMPARE(found->geometry, geometry);
    if (!id.isNull())
        QCOMPARE(found->tagName, u"div"_s);
}

void TestWebViewDragDropFilter::dropReachesThePage()
{
    FileDropHandler handler;
    // The view and the filter are each given the handler.
    m_view->setDropHandler(&handler);
    auto *filter = new WebViewDragDropFilter(m_view.get());
    filter->setDropHandler(&handler);
    m_view->installEventFilter(filter);
    // The owner names elements by their id.
    connect(filter, &WebViewDragDropFilter::hover, m_script,
        [this](const WebPageElement &element) { m_script->setHovering(element.id()); });
    QList<QUrl> droppedUrls;
    QString droppedEmail;
    // The URLs are copied out, because the data belongs to the sender of the drag. setDrop() comes
    // last, so once the page has logged the drop, both local variables are filled.
    connect(filter, &WebViewDragDropFilter::drop, m_script,
        [&](const QMimeData *data, const WebPageElement &element) {
            droppedUrls = data->urls();
            droppedEmail = element.attribute(u"data-email"_s);
            m_script->setDrop(element.id());
        });

    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(u"/tmp/paper.pdf"_s) });
    // Builds the event for one step of a drag, delivers it synchronously and returns whether it
    // was accepted. A leave event has neither position nor data, so it just reports true.
    const auto send = [this, &files](QEvent::Type type, QPoint at) {
        if (type == QEvent::DragLeave) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(m_view.get(), &leave);
            return true;
        }
        if (type == QEvent::Drop) {
            QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(m_view.get(), &drop);
            return drop.isAccepted();
        }
        QDragMoveEvent move(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier,
            type == QEvent::DragEnter ? QEvent::DragEnter : QEvent::DragMove);
        if (type == QEvent::DragEnter) {
            QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(m_view.get(), &enter);
            return enter.isAccepted();
        }
        QCoreApplication::sendEvent(m_view.get(), &move);
        return move.isAccepted();
    };
    // The path enters c1 at (20, 20), moves within it, crosses into c2 at (30, 120), leaves, comes
    // back over c2 and drops there. Moves within one contact must add nothing to the log, while
    // the leave adds an empty id.
    QVERIFY(send(QEvent::DragEnter, QPoint(20, 20)));
    send(QEvent::DragMove, QPoint(20, 20));
    send(QEvent::DragMove, QPoint(30, 40));
    send(QEvent::DragMove, QPoint(30, 120));
    send(QEvent::DragLeave, {});
    QVERIFY(send(QEvent::DragEnter, QPoint(30, 120)));
    send(QEvent::DragMove, QPoint(30, 120));
    QVERIFY(send(QEvent::Drop, QPoint(30, 120)));

    QTRY_COMPARE(runInPage(m_view.get(), u"window.log.join(',')"_s).toString(),
        u"hover:c1,hover:c2,hover:,hover:c2,drop:c2"_s);
    QCOMPARE(droppedUrls, QList<QUrl> { QUrl::fromLocalFile(u"/tmp/paper.pdf"_s) });
    QCOMPARE(droppedEmail, u"bob@example.org"_s);
    // The page reads the module's enumerators as plain numbers.
    QCOMPARE(runInPage(m_view.get(), u"window.cancelButton"_s).toInt(), 4194304);
    // The page appends " (dropped)" to the contact's text; the pause gives it time to be painted
    // before the picture is taken.
    QTest::qWait(200);
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .filePath(u"WebViewDragDropFilter-drop.png"_s);
    // Only the saving is checked; what the picture shows is left to the eye.
    QVERIFY2(m_view->grab().save(path), qPrintable(path));
}

void TestWebViewDragDropFilter::refusedDragIsNotFollowed()
{
    auto *filter = new WebViewDragDropFilter(m_view.get());
    m_view->installEventFilter(filter);
    QSignalSpy hovers(filter, &WebViewDragDropFilter::hover);
    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(u"/tmp/paper.pdf"_s) });

    // No handler: the view never sees the drag.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view.get(), &enter);
    QVERIFY(!enter.isAccepted());
    QDragMoveEvent move(QPoint(20, 20), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // Qt itself sends no moves after a refused enter event. Sending one by hand shows that the
    // filter does not look up an element for it either.
    QCoreApplication::sendEvent(m_view.get(), &move);
    // That nothing happens can only be shown by waiting, since a lookup would answer later.
    QTest::qWait(300);
    QCOMPARE(hovers.size(), 0);

    // A handler that refuses the data does the same.
    FileDropHandler handler;
    filter->setDropHandler(&handler);
    m_view->setDropHandler(&handler);
    // Text without URLs is what FileDropHandler turns down.
    QMimeData text;
    text.setText(u"words"_s);
    QDragEnterEvent textEnter(
        QPoint(20, 20), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view.get(), &textEnter);
    QVERIFY(!textEnter.isAccepted());
    QDragEnterEvent filesEnter(
        QPoint(20, 20), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_view.get(), &filesEnter);
    // Enter and move point at the same spot in c1, so the two events together give a single hover.
    QCoreApplication::sendEvent(m_view.get(), &move);
    QTRY_COMPARE(hovers.size(), 1);
    QCOMPARE(hovers.first().first().value<WebPageElement>().id(), u"c1"_s);
}

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included below
// it.
QTEST_MAIN(TestWebViewDragDropFilter)
#include "tst_WebViewDragDropFilter.moc"
