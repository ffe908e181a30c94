/*
 * Checks how style rows are painted, chosen, edited and dropped on, with a plain item model in
 * place of the registry. Each row carries a whole style record under one role; the delegate reads
 * it to paint or to set up the inline editor, and writes a changed record back when the user
 * decides. The tests therefore read the outcome from the model with recordAt(). Drops do not touch
 * the model: the view answers them with one of two signals.
 */
#include <citationFormat/CslStyles.h>
#include <ui/dialogs/CitationStyleDelegate.h>
#include <ui/dialogs/EditDelegateWidget.h>
#include <ui/dialogs/ListViewState.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Style = CslStyles::StyleInformation;

// A registry row: installed, visible.
Style installedStyle(const QString &title)
{
    Style style;
    style.id = u"https://styles.example/"_s + title;
    style.title = title;
    style.visible = true;
    return style;
}

// A search hit: installedListMarker 0.
Style hit(const QString &title, bool installed)
{
    Style style = installedStyle(title);
    style.installedListMarker = 0;
    // A hit that is not installed gets both download flags and the normal status; an installed one
    // gets neither and the installed status. The needsDownload flag alone does not tell a hit from
    // an update, since the "update available" row sets it on an installed style.
    style.needsDownload = !installed;
    style.downloadable = !installed;
    style.status = installed ? CslStyles::InstalledStatus : CslStyles::NormalStatus;
    return style;
}

void addRow(QStandardItemModel *model, const Style &style)
{
    auto *item = new QStandardItem(style.title); // the model takes it
    item->setData(style.id, CslStyles::StyleIdRole);
    // The record is stored as a copy, so later changes to the caller's style do not reach the
    // model.
    item->setData(QVariant::fromValue(style), CslStyles::StyleInformationRole);
    model->appendRow(item);
}

// Returns a copy of what the model holds now, so fetch it again after each action. A row without a
// record gives a default-made style.
Style recordAt(const QAbstractItemModel &model, int row)
{
    return model.index(row, 0).data(CslStyles::StyleInformationRole).value<Style>();
}

// Any pixel that differs from the background counts, even a faint antialiased one. QRect::right()
// and bottom() are the last pixels inside, hence the inclusive loops. If the background itself has
// another colour than the one passed, the whole area counts as ink.
bool anyInkIn(const QImage &image, const QRect &area, const QColor &background)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) != background)
                return true;
        }
    }
    return false;
}

} // namespace

class TestStyleListView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowsShowTheirState_data();
    void rowsShowTheirState();
    void doubleClickUsesOrInstalls_data();
    void doubleClickUsesOrInstalls();
    void editorRowUsesOrInstalls_data();
    void editorRowUsesOrInstalls();
    void droppedAddresses_data();
    void droppedAddresses();
};

void TestStyleListView::rowsShowTheirState_data()
{
    QTest::addColumn<Style>("style");
    QTest::addColumn<int>("row");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("label");

    Style selected = installedStyle(u"A"_s);
    selected.status = CslStyles::SelectedStatus;
    Style update = installedStyle(u"A"_s);
    update.needsDownload = true;
    const QColor white(Qt::white);
    // This case is painted as row 1 and expects its own background there, whereas the others are
    // painted as row 0 on white.
    QTest::newRow("selected") << selected << 1 << QColor(228, 251, 208) << true;
    QTest::newRow("update available") << update << 0 << white << true;
    QTest::newRow("installed hit") << hit(u"A"_s, true) << 0 << white << true;
    QTest::newRow("hit not installed") << hit(u"A"_s, false) << 0 << white << false;
    QTest::newRow("plain installed style") << installedStyle(u"A"_s) << 0 << white << false;
}

void TestStyleListView::rowsShowTheirState()
{
    QFETCH(Style, style);
    QFETCH(int, row);
    QFETCH(QColor, background);
    QFETCH(bool, label);

    QStandardItemModel model;
    // Fills the model up to and including the row under test, so row 1 needs two equal entries.
    for (int i = 0; i <= row; ++i)
        addRow(&model, style);
    ListViewState view;
    CitationStyleDelegate delegate(&view, nullptr);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 300, CitationStyleDelegate::defaultHeight());
    QCOMPARE(delegate.sizeHint(option, model.index(row, 0)), QSize(100, 36));
    QImage image(option.rect.size(), QImage::Format_RGB32);
    // Gray is none of the expected backgrounds, so a pixel the delegate left unpainted fails the
    // checks.
    image.fill(Qt::gray);
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(row, 0));
    // Painting is finished before the pixels are read.
    painter.end();

    // The middle of the row lies between title and label, so it shows the bare background.
    QCOMPARE(image.pixelColor(150, 18), background);
    if (style.status == CslStyles::SelectedStatus) {
        // Rows 35 and 0 are the last and first pixel lines of the 36 pixel high row. The ink areas
        // below span y 2 to 33 and so leave these edge lines out.
        QCOMPARE(image.pixelColor(150, 35), QColor(149, 197, 104));
        QCOMPARE(image.pixelColor(150, 0), QColor(149, 197, 104));
    }
    // The label sits at the right end, clear of the short title on the left.
    QCOMPARE(anyInkIn(image, QRect(200, 2, 90, 32), background), label);
    QVERIFY(anyInkIn(image, QRect(10, 2, 40, 32), background));
}

void TestStyleListView::doubleClickUsesOrInstalls_data()
{
    QTest::addColumn<Style>("style");
    QTest::addColumn<bool>("installAndSelect");

    QTest::newRow("hit not installed") << hit(u"A"_s, false) << true;
    QTest::newRow("installed hit") << hit(u"A"_s, true) << false;
    QTest::newRow("installed style") << installedStyle(u"A"_s) << false;
}

// A double click selects the style in each case; installAndSelect is what tells whether it has to
// be fetched first, and only the hit that is not installed sets it.
void TestStyleListView::doubleClickUsesOrInstalls()
{
    QFETCH(Style, style);
    QFETCH(bool, installAndSelect);

    QStandardItemModel model;
    addRow(&model, style);
    ListViewState view;
    view.setModel(&model);
    // setItemDelegate() does not take ownership, so the view is also given as the parent. The
    // model is declared before the view and so outlives it.
    view.setItemDelegate(new CitationStyleDelegate(&view, &view));
    view.resize(300, 200);
    view.show();
    view.setCurrentIndex(model.index(0, 0));
    QTest::mouseDClick(
        view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(0, 0)).center());

    const Style written = recordAt(model, 0);
    // The record keeps its status as an int, and QCOMPARE wants both sides of one type, hence the
    // cast.
    QCOMPARE(written.status, int(CslStyles::SelectedStatus));
    QCOMPARE(written.installAndSelect, installAndSelect);
}

void TestStyleListView::editorRowUsesOrInstalls_data()
{
    QTest::addColumn<Style>("style");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("click");

    Style authored = hit(u"Authored"_s, false);
    // The markup in the name checks that authors are escaped: the label must show the tags as
    // text, not in bold.
    authored.authors = u"Ann <b>Bold</b>"_s;
    QTest::newRow("install a hit") << authored << u"Install"_s << true;
    QTest::newRow("use an installed style")
        << installedStyle(u"Mine"_s) << u"Use this Style"_s << true;
    QTest::newRow("escape") << hit(u"Left"_s, true) << u"Use this Style"_s << false;
}

void TestStyleListView::editorRowUsesOrInstalls()
{
    QFETCH(Style, style);
    QFETCH(QString, button);
    QFETCH(bool, click);

    QStandardItemModel model;
    // A row ahead of the tested one makes the expected editing row 1, which a counter left at 0
    // could not pass for.
    addRow(&model, installedStyle(u"Other"_s));
    addRow(&model, style);
    ListViewState view;
    view.setModel(&model);
    auto *delegate = new CitationStyleDelegate(&view, &view); // the view's child
    view.setItemDelegate(delegate);
    // With all triggers on, making a row current is enough to open its editor; no click or key is
    // sent.
    view.setEditTriggers(QAbstractItemView::AllEditTriggers);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setCurrentIndex(model.index(1, 0));

    // The editor may appear only after some turns of the event loop, so its existence and then its
    // visibility are waited for.
    QTRY_VERIFY(delegate->editor());
    EditDelegateWidget *editor = delegate->editor();
    QTRY_VERIFY(editor->isVisible());
    QCOMPARE(delegate->editingRow(), 1);
    QCOMPARE(editor->nameLabel()->text(), style.title);
    QCOMPARE(editor->button()->text(), button);
    if (!style.authors.isEmpty())
        QCOMPARE(editor->authorsUpdatedLabel()->text(), u"Author: Ann &lt;b&gt;Bold&lt;/b&gt;"_s);
    // While a row is edited the delegate reports the editor's height for it, so the row grows to
    // fit the widget.
    QCOMPARE(delegate->sizeHint(QStyleOptionViewItem(), model.index(1, 0)).height(),
        editor->sizeHint().height());
    // The picture is put beside the test program and named after the data row: "install a hit"
    // gives StyleListView-install-a-hit.png. A picture that cannot be saved fails the test.
    const QString screenshot = QDir(QCoreApplication::applicationDirPath())
                                   .filePath(u"StyleListView-%1.png"_s.arg(
                                       QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
    QVERIFY2(view.grab().save(screenshot), qPrintable(screenshot));

    if (click)
        editor->button()->click();
    else
        QTest::keyClick(editor, Qt::Key_Escape);
    // From here on the editor pointer must not be used, as the widget is being taken down. The
    // editing row goes back to -1 when no editor is open.
    QTRY_VERIFY(!delegate->editor());
    QCOMPARE(delegate->editingRow(), -1);
    const Style written = recordAt(model, 1);
    QCOMPARE(written.status, click ? int(CslStyles::SelectedStatus) : style.status);
    // Through the editor the flag is set by either button, for an installed style too, unlike the
    // double click. Escape leaves both the flag and the status alone.
    QCOMPARE(written.installAndSelect, click);
    QCOMPARE(written.id, style.id);
}

void TestStyleListView::droppedAddresses_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<bool>("entered");
    QTest::addColumn<bool>("installed");

    const QUrl style(u"https://styles.example/nature"_s);
    QTest::newRow("one https address") << QList<QUrl> { style } << true << true;
    QTest::newRow("plain http address")
        << QList<QUrl> { QUrl(u"http://styles.example/nature"_s) } << true << true;
    // A local file is let in at the enter step and turned down only at the drop, with the refused
    // signal. Two addresses are already turned down at the enter step.
    QTest::newRow("local file") << QList<QUrl> { QUrl::fromLocalFile(u"/tmp/style.csl"_s) } << true
                                << false;
    QTest::newRow("two addresses") << QList<QUrl> { style, style } << false << false;
}

void TestStyleListView::droppedAddresses()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, entered);
    QFETCH(bool, installed);

    ListViewState view;
    view.setAcceptDrops(true);
    // Both signals are watched, so each drop is shown to give exactly one of them.
    QSignalSpy install(&view, &ListViewState::installStyleFromUrl);
    QSignalSpy refused(&view, &ListViewState::installStyleFromUrlRefused);
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Drag events go to the viewport, which is the widget that gets them in a scroll area; the
    // view handles them from there.
    QApplication::sendEvent(view.viewport(), &enter);
    QCOMPARE(enter.isAccepted(), entered);
    // A refused enter is not followed by a drop in a real drag, so none is sent.
    if (!entered)
        return;
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &drop);
    QCOMPARE(install.size(), installed ? 1 : 0);
    QCOMPARE(refused.size(), installed ? 0 : 1);
    if (installed)
        QCOMPARE(install.first().first().toUrl(), urls.first());
}

QTEST_MAIN(TestStyleListView)
#include "tst_StyleListView.moc"
