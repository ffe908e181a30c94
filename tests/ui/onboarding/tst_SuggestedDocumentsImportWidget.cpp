/*
 * Drives the list of suggested documents through mouse events, emitted signals and painting, and
 * checks the selection, the menu, opened files, the centred overlay, the top text and the painted
 * rows. Row texts are read by painting the delegate onto a device that records strings, and row
 * colours from a grabbed image. Opened addresses go to a recorder registered for the whole test
 * run in initTestCase(), so a test clears its list before counting on it. Index lists count rows
 * from 0, while the selection history counts them from 1 with a minus sign for a deselection.
 */
#include <ui/onboarding/ImportDocumentsModel.h>
#include <ui/onboarding/SuggestedDocumentDelegate.h>
#include <ui/onboarding/SuggestedDocumentsImportWidget.h>
#include <ui/onboarding/SuggestedDocumentsTableView.h>

#include <data/records/DocumentFile.h>
#include <shared/widgets/Throbber.h>
#include <shared/widgets/ThrobberWidget.h>
#include <shared/widgets/WebKitLabel.h>
#include <sync/DocumentFileFetcher.h>

#include <QDesktopServices>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPaintEngine>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextItem>

using namespace Qt::StringLiterals;

// Takes the place of the desktop: QDesktopServices::openUrl() calls open() by name for the schemes
// registered to it, so open() has to stay a slot taking one QUrl. Addresses are kept in the order
// they were opened.
class SuggestedListUrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

namespace {

// Keeps the texts painted on it, in order, and nothing else.
class TextRecorder final : public QPaintDevice
{
public:
    QStringList texts;

    // Const by Qt's signature yet returns a pointer to non-const, which is why m_engine is
    // mutable.
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // Fixed answers keep text widths independent of the screen: 400 by 40 matches the row that
        // rowTexts() paints, at 96 dots per inch and a pixel ratio of 1.
        switch (metric) {
        case PdmWidth:
            return 400;
        case PdmHeight:
            return 40;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine final : public QPaintEngine
    {
    public:
        explicit Engine(QStringList *texts)
            : m_texts(texts)
        {
        }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override { }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
        void drawTextItem(const QPointF &, const QTextItem &item) override
        {
            // One entry for each text item Qt hands over, so the tests' count of texts relies on
            // each text being drawn as a single item.
            m_texts->append(item.text());
        }
        Type type() const override { return User; }

    private:
        QStringList *m_texts;
    };
    mutable Engine m_engine { &texts };
};

// Authors are lists of first name and last name, as in { Ada, Lovelace }. Empty authors, an empty
// publication and year 0 leave their field unset, so a test can have a document without them.
Document::Pointer makeDocument(const QString &title, const QList<QStringList> &authors = {},
    const QString &publication = QString(), int year = 0)
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, title);
    if (!authors.isEmpty())
        document->setAuthors(authors);
    if (!publication.isEmpty())
        document->setFieldValue(Document::PublicationField, publication);
    if (year != 0)
        document->setFieldValue(Document::YearField, year);
    return document;
}

// The result is in viewport coordinates, so events must go to view->viewport() and not to the
// view, whose header would shift them. For rows 40 high and an unscrolled list, row 1 gives y = 40
// + 20 = 60.
QPoint rowPoint(const QTableView *view, int row, int x)
{
    return QPoint(x, view->rowViewportPosition(row) + view->rowHeight(row) / 2);
}

} // namespace

class TestSuggestedDocumentsImportWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void aClickAnywhereOnARowTogglesIt();
    void contextMenuChoosesAllOrNone();
    void doubleClickOpensTheFileWhenThereIsOne();
    void throbberAndMessageStayCentred();
    void profileLinkGoesIntoTheTopText();
    void rowTexts_data();
    void rowTexts();
    void rowTextsFollowTheirDocument();
    void rowsArePaintedByTheirState();

private:
    SuggestedListUrlRecorder m_desktop;
};

void TestSuggestedDocumentsImportWidget::initTestCase()
{
    // With all three schemes caught, these addresses start no real browser or viewer, and one that
    // should have been refused is seen in the list.
    for (const char *scheme : { "file", "http", "https" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_desktop, "open");
}

void TestSuggestedDocumentsImportWidget::cleanupTestCase()
{
    // The handlers are process-wide and point to a member of this object, so they go before it is
    // destroyed.
    for (const char *scheme : { "file", "http", "https" })
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void TestSuggestedDocumentsImportWidget::aClickAnywhereOnARowTogglesIt()
{
    SuggestedDocumentsImportWidget page;
    page.setDocuments({ makeDocument(u"One"_s), makeDocument(u"Two"_s), makeDocument(u"Three"_s) });
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    SuggestedDocumentsTableView *view = page.form().documentsTableView;
    QWidget *viewport = view->viewport();

    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowPoint(view, 0, 20)); // the check box
    // The same row twice at different x, first near the right edge and then in the middle: the
    // first click selects it and the second deselects it.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowPoint(view, 2, viewport->width() - 5));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowPoint(view, 2, viewport->width() / 2));
    QTest::mouseClick(viewport, Qt::RightButton, {}, rowPoint(view, 1, 50));
    // Below the last row: no row.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(50, viewport->height() - 2));

    // Row 0 selected gives 1, row 2 selected gives 3 and deselected gives -3, so only row 0 is
    // left to import. Counting from 1 is what lets the first row carry a sign.
    QCOMPARE(page.selectionHistory(), (QList<int> { 1, 3, -3 }));
    QCOMPARE(page.documentsToImportIndexes(), QList<int> { 0 });
}

void TestSuggestedDocumentsImportWidget::contextMenuChoosesAllOrNone()
{
    SuggestedDocumentsImportWidget page;
    page.setDocuments({ makeDocument(u"One"_s), makeDocument(u"Two"_s), makeDocument(u"Three"_s) });
    // Chooses the first document, which markAsImported() then turns into an imported one, so that
    // row 0 is no longer open to selection.
    page.setTopNDocumentsToImport(1);
    page.markAsImported();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    SuggestedDocumentsTableView *view = page.form().documentsTableView;
    QMenu *menu = view->findChild<QMenu *>(u"suggestedDocumentsContextMenu"_s);
    QVERIFY(menu);

    const QPoint pos = rowPoint(view, 1, 30);
    Q_EMIT view->customContextMenuRequested(pos);
    QTRY_VERIFY(menu->isVisible());
    // The request is in the coordinates of the viewport, below the header.
    const QPoint expected = view->viewport()->mapToGlobal(pos);
    // manhattanLength() adds the distances in x and y, so this allows one frame width on each
    // axis.
    QVERIFY2((menu->pos() - expected).manhattanLength() <= 2 * view->frameWidth(),
        qPrintable(u"menu at %1,%2, pointer at %3,%4"_s.arg(menu->pos().x())
                       .arg(menu->pos().y())
                       .arg(expected.x())
                       .arg(expected.y())));
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(menu->actions().at(0)->text(), u"Select All"_s);
    QCOMPARE(menu->actions().at(1)->text(), u"Deselect All"_s);
    menu->hide();

    // An action can be triggered while its menu is hidden. Row 0 is already imported, so Select
    // All yields only rows 1 and 2.
    menu->actions().at(0)->trigger();
    QCOMPARE(page.documentsToImportIndexes(), (QList<int> { 1, 2 }));
    menu->actions().at(1)->trigger();
    QCOMPARE(page.documentsToImportIndexes(), QList<int>());
    // PartiallyChecked is how the model shows an imported document, and Deselect All leaves it so.
    QCOMPARE(page.model()->data(page.model()->index(0, 0), Qt::CheckStateRole).toInt(),
        int(Qt::PartiallyChecked));
    // Choices through setTopNDocumentsToImport() and the menu are not written to the history,
    // unlike clicks on rows.
    QCOMPARE(page.selectionHistory(), QList<int>());
}

void TestSuggestedDocumentsImportWidget::doubleClickOpensTheFileWhenThereIsOne()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"paper.pdf"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n%%EOF\n");
    file.close();

    const Document::Pointer withFile = makeDocument(u"With a file"_s);
    withFile->setFiles({ DocumentFile(u"ab12"_s, QUrl::fromLocalFile(path), QUrl()) });
    SuggestedDocumentsImportWidget page;
    page.setDocuments({ makeDocument(u"Without a file"_s), withFile });
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    SuggestedDocumentsTableView *view = page.form().documentsTableView;

    m_desktop.urls.clear();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rowPoint(view, 0, 100));
    QCOMPARE(m_desktop.urls, QList<QUrl>());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rowPoint(view, 1, 100));
    // The canonical path is expected because the temporary directory may be reached through a
    // symbolic link, which would make the two paths differ as text.
    QCOMPARE(
        m_desktop.urls, QList<QUrl> { QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath()) });
    // The fetcher made for the double-click goes once it has opened the file.
    QTRY_VERIFY(view->findChildren<DocumentFileFetcher *>().isEmpty());
}

void TestSuggestedDocumentsImportWidget::throbberAndMessageStayCentred()
{
    SuggestedDocumentsImportWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    SuggestedDocumentsTableView *view = page.form().documentsTableView;
    ThrobberWidget *throbber = page.form().throbberWidget;
    QLabel *message = page.messageLabel();
    // Centred also means being a visible child of the table view itself. One pixel of difference
    // is allowed, since an odd and an even size cannot share an exact centre.
    const auto isCentred = [view](QWidget *child) {
        return child->parentWidget() == view && child->isVisible()
            && qAbs(child->geometry().center().x() - view->rect().center().x()) <= 1
            && qAbs(child->geometry().center().y() - view->rect().center().y()) <= 1;
    };

    page.changeCentralWidget(SuggestedDocumentsImportWidget::ThrobberContent);
    QVERIFY(isCentred(throbber));
    QVERIFY(throbber->throbber()->isActive());
    page.resize(page.width() + 120, page.height() + 80);
    QTRY_VERIFY(isCentred(throbber));

    page.setMessage(u"No documents found"_s);
    page.changeCentralWidget(SuggestedDocumentsImportWidget::MessageContent);
    QVERIFY(isCentred(message));
    QVERIFY(!throbber->isVisible());
    // Content that is replaced is taken out of the view, not just hidden, and the throbber stops
    // running.
    QVERIFY(throbber->parentWidget() != view);
    QVERIFY(!throbber->throbber()->isActive());
    page.resize(page.width() - 150, page.height() - 30);
    QTRY_VERIFY(isCentred(message));

    page.hideCentralWidget();
    QCOMPARE(page.centralWidgetContent(), SuggestedDocumentsImportWidget::NoContent);
    QVERIFY(!message->isVisible());
    QVERIFY(message->parentWidget() != view);
}

void TestSuggestedDocumentsImportWidget::profileLinkGoesIntoTheTopText()
{
    SuggestedDocumentsImportWidget page;
    page.setTextFromResource(u":/uitext/onboarding/none-such.html"_s, QString());
    QVERIFY(page.form().topLabel->text().isEmpty());

    QTemporaryDir folder;
    const QString html = folder.filePath(u"top.html"_s);
    QFile file(html);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Two links carry the placeholder in lower case, and the upper-case one checks that the
    // replacement heeds case.
    file.write("<p><a href=\"$link-my-profile$\">Your profile</a> and "
               "<a href=\"$link-my-profile$\">again</a>; $LINK-MY-PROFILE$</p>");
    file.close();
    page.setTextFromResource(html, QString());
    page.setProfileUrl(u"https://www.example.org/profiles/ada/"_s);

    const QString text = page.form().topLabel->text();
    QCOMPARE(text.count(u"https://www.example.org/profiles/ada/"_s), 2);
    QVERIFY(text.contains(u"$LINK-MY-PROFILE$"_s));

    // The address comes from the service: quotes and markup in it stay inside the link.
    SuggestedDocumentsImportWidget other;
    other.setTextFromResource(html, QString());
    // The quote and bracket would end the href early if put in as they are, and the rest would
    // become bold text and a second link.
    const QString odd = u"https://www.example.org/p?a=\"><b>bold</b><a href=\"x"_s;
    other.setProfileUrl(odd);
    QTextDocument shown;
    shown.setHtml(other.form().topLabel->text());
    QVERIFY(!other.form().topLabel->text().contains(u"<b>bold</b>"_s));
    QStringList targets;
    for (QTextBlock block = shown.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Both links lead to the same address, so duplicates are dropped and one target must
            // remain. A broken attribute would show up as a cut-off or additional one.
            if (format.isAnchor() && !targets.contains(format.anchorHref()))
                targets.append(format.anchorHref());
        }
    }
    QCOMPARE(targets, QStringList { odd });

    // Links of the text open with the desktop's browser; other schemes are refused.
    m_desktop.urls.clear();
    Q_EMIT page.form().topLabel->linkActivated(u"https://www.example.org/profiles/ada/"_s);
    // The file scheme is registered with the recorder as well, so an opened file address would
    // appear in the list.
    Q_EMIT page.form().topLabel->linkActivated(u"file:///usr/bin/env"_s);
    QCOMPARE(m_desktop.urls, QList<QUrl> { QUrl(u"https://www.example.org/profiles/ada/"_s) });
}

void TestSuggestedDocumentsImportWidget::rowTexts_data()
{
    QTest::addColumn<Document::Pointer>("document");
    QTest::addColumn<QStringList>("texts");

    const QList<QStringList> three = { { u"Ada"_s, u"Lovelace"_s }, { u"Charles"_s, u"Babbage"_s },
        { u"Mary"_s, u"Somerville"_s } };
    // Two authors are written out with an initial, and a third turns into "et al.".
    QTest::newRow("three authors, publication, year")
        << makeDocument(u"Notes"_s, three, u"Journal"_s, 2009)
        << QStringList { u"Notes"_s, u"A Lovelace; C Babbage et al. - Journal"_s, u" (2009)"_s };
    // Year 0 gives no third text, and without a publication there is no dash.
    QTest::newRow("one author, year 0")
        << makeDocument(u"Notes"_s, { three.at(0) }) << QStringList { u"Notes"_s, u"A Lovelace"_s };
    QTest::newRow("publication only") << makeDocument(u"Notes"_s, {}, u"Journal"_s, 1850)
                                      << QStringList { u"Notes"_s, u" - Journal"_s, u" (1850)"_s };
    QTest::newRow("nothing but a title")
        << makeDocument(u"Notes"_s) << QStringList { u"Notes"_s, QString() };
    QTest::newRow("no record") << Document::Pointer() << QStringList();
    const QString longTitle = u"A very long title that goes on and on, well past the right edge "
                              "of the row, so that it has to end in an ellipsis"_s;
    const QString longJournal = u"The Journal of Very Long Names for Journals, Quarterly, "
                                "With a Subtitle As Well"_s;
    QTest::newRow("long title and long second line")
        << makeDocument(longTitle, three, longJournal, 2009)
        << QStringList { longTitle, u"A Lovelace; C Babbage et al. - "_s + longJournal,
               u" (2009)"_s };
}

void TestSuggestedDocumentsImportWidget::rowTexts()
{
    QFETCH(Document::Pointer, document);
    QFETCH(QStringList, texts);

    ImportDocumentsModel model;
    model.setDocuments({ document });
    SuggestedDocumentDelegate delegate;
    TextRecorder device;
    QPainter painter(&device);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 400, 40);
    option.palette = QApplication::palette();
    delegate.paint(&painter, option, model.index(0, 0));
    painter.end();

    device.texts.removeAll(QString()); // an empty line may or may not reach the engine
    texts.removeAll(QString());
    QCOMPARE(device.texts.size(), texts.size());
    // A text wider than the row ends in an ellipsis and keeps its start.
    const QFontMetrics metrics(QApplication::font(), &device);
    for (int i = 0; i < texts.size(); ++i) {
        const QString &painted = device.texts.at(i);
        // Texts up to 300 pixels wide are expected whole, measured at the recording device's
        // resolution. Index 2 is the year, which is not shortened: in the long row " (2009)" must
        // come out complete while the two texts before it are cut.
        if (metrics.horizontalAdvance(texts.at(i)) <= 300 || i == 2) {
            QCOMPARE(painted, texts.at(i));
        } else {
            QVERIFY2(painted.endsWith(QChar(0x2026)), qPrintable(painted));
            // Without its last character, the ellipsis, the painted text must be a beginning of
            // the full one.
            QVERIFY(texts.at(i).startsWith(painted.chopped(1)));
        }
    }
}

// The list is painted again and again while lookups fill its documents in: what a row shows
// follows its document's texts and the row's width from one painting to the next.
void TestSuggestedDocumentsImportWidget::rowTextsFollowTheirDocument()
{
    // One document and one delegate serve all paintings, so anything the delegate keeps from an
    // earlier painting would show here as an old text.
    const Document::Pointer document
        = makeDocument(u"Notes"_s, { { u"Ada"_s, u"Lovelace"_s } }, u"Journal"_s, 2009);
    ImportDocumentsModel model;
    model.setDocuments({ document });
    SuggestedDocumentDelegate delegate;
    const auto paint = [&](int width) {
        TextRecorder device;
        QPainter painter(&device);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, width, 40);
        option.palette = QApplication::palette();
        delegate.paint(&painter, option, model.index(0, 0));
        painter.end();
        return device.texts;
    };

    QCOMPARE(paint(400), (QStringList { u"Notes"_s, u"A Lovelace - Journal"_s, u" (2009)"_s }));
    document->setFieldValue(Document::TitleField, u"Notes on the Analytical Engine"_s);
    QCOMPARE(paint(400),
        (QStringList {
            u"Notes on the Analytical Engine"_s, u"A Lovelace - Journal"_s, u" (2009)"_s }));
    document->setFieldValue(Document::PublicationField, u"Scientific Memoirs"_s);
    document->setFieldValue(Document::YearField, 1843);
    QCOMPARE(paint(400),
        (QStringList { u"Notes on the Analytical Engine"_s, u"A Lovelace - Scientific Memoirs"_s,
            u" (1843)"_s }));
    // Narrower, the same texts end in an ellipsis.
    const QStringList narrow = paint(120);
    QCOMPARE(narrow.size(), 3);
    QVERIFY2(narrow.at(0).endsWith(QChar(0x2026)), qPrintable(narrow.at(0)));
    QVERIFY2(narrow.at(1).endsWith(QChar(0x2026)), qPrintable(narrow.at(1)));
    // Back at the full width the title is whole again, so a text shortened for one width must not
    // be reused for another.
    QCOMPARE(paint(400).at(0), u"Notes on the Analytical Engine"_s);
}

void TestSuggestedDocumentsImportWidget::rowsArePaintedByTheirState()
{
    const QList<QStringList> three = { { u"Ada"_s, u"Lovelace"_s }, { u"Charles"_s, u"Babbage"_s },
        { u"Mary"_s, u"Somerville"_s } };
    const QString longTitle = u"A very long title that goes on and on, well past the right edge "
                              "of the list, so that it has to end in an ellipsis"_s;
    SuggestedDocumentsImportWidget page;
    page.resize(418, 300);
    page.setDocuments({ makeDocument(u"Marked"_s, three, u"Journal"_s, 2009),
        makeDocument(u"Unmarked"_s, three, u"Journal"_s, 2009),
        makeDocument(u"Imported"_s, three, u"Journal"_s, 2009),
        makeDocument(longTitle, { three.at(0) }, u"Journal"_s),
        makeDocument(u"Unmarked, alternate"_s, {}, u"Journal"_s, 1850) });
    // Order matters: row 2 is chosen and marked as imported first, and only then is row 0 chosen.
    // Choosing row 0 earlier would make it imported as well, leaving no merely marked row to look
    // at.
    page.model()->toggleImport(page.model()->index(2, 0));
    page.markAsImported();
    page.model()->toggleImport(page.model()->index(0, 0));
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    SuggestedDocumentsTableView *view = page.form().documentsTableView;
    // A picture for the eye, written next to the test program; the checks below do not use it.
    page.grab().save(QCoreApplication::applicationDirPath() + u"/suggested-documents-rows.png"_s);
    const QImage image = view->viewport()->grab().toImage();

    const QColor highlight(215, 240, 188);
    const int x = view->viewport()->width() - 3; // right of every text
    // dy counts from the top of the row: 20 is the middle of a 40-pixel row and 39 its last line.
    const auto colourAt
        = [&](int row, int dy) { return image.pixelColor(x, view->rowViewportPosition(row) + dy); };
    QCOMPARE(colourAt(0, 20), highlight);
    QCOMPARE(colourAt(0, 39), QColor(Qt::white)); // the line between chosen rows
    // Imported rows share the highlight of marked ones; rows 1, 3 and 4 are neither.
    QCOMPARE(colourAt(2, 20), highlight);
    QVERIFY(colourAt(1, 20) != highlight);
    QVERIFY(colourAt(3, 20) != highlight);
    QVERIFY(colourAt(4, 20) != highlight);
}

QTEST_MAIN(TestSuggestedDocumentsImportWidget)
#include "tst_SuggestedDocumentsImportWidget.moc"
