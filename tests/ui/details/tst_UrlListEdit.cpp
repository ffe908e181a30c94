/*
 * Checks a UrlListEdit, which shows URLs as rows of a text field, an open button and a remove
 * button, with one more field for adding. The tests type and click as a user would, then compare
 * urlList(), the texts shown or the URLs handed to the opener. All but the round trip work on a
 * Window, which shows the edit and records what is opened. Rows may come and go with a change, so
 * fields and buttons are fetched again by index, and the QTRY macros run the event loop until a
 * delayed change has arrived.
 */
#include <ui/details/DetailsLineEdit.h>
#include <ui/details/UrlListEdit.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using Urls = QList<QUrl>;

namespace {

// Shows one edit in a window and collects the URLs it opens instead of passing them on. The opener
// holds the address of this object, which therefore has to stay where it was built. The edit is a
// child of the window and is deleted with it.
struct Window
{
    QWidget window;
    UrlListEdit *edit;
    QList<QUrl> opened;

    explicit Window(const Urls &urls)
    {
        auto *layout = new QVBoxLayout(&window);
        edit = new UrlListEdit(&window);
        layout->addWidget(edit);
        edit->setUrlOpener([this](const QUrl &url) { opened.append(url); });
        edit->setUrlList(urls);
        window.resize(400, 300);
        window.show();
    }
    // Needed before a test sets the focus or types; tests that only click buttons or set texts do
    // without it. The result is false if the window does not become active in time, so callers
    // check it.
    bool activate()
    {
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

QStringList fieldTexts(const UrlListEdit &edit)
{
    QStringList texts;
    // The const local keeps the returned list alive during the loop and spares it a detach, which
    // a range-based for on a non-const Qt container can cause.
    const QList<DetailsLineEdit *> fields = edit.urlFields();
    for (const DetailsLineEdit *field : fields)
        texts.append(field->text());
    return texts;
}

} // namespace

class TestUrlListEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void editingARowChangesItsUrl();
    void emptyingARowRemovesIt();
    void removeButtonRemovesTheRow();
    void addingKeepsTheFocusInTheAddField();
    void invalidAdditionStaysInTheField();
    void blanksAroundATypedAddressAreDropped_data();
    void blanksAroundATypedAddressAreDropped();
    void readOnlySurvivesRebuilding();
    void openButtonOpensWhatIsTyped_data();
    void openButtonOpensWhatIsTyped();
    void refusedAddressIsReported();
};

void TestUrlListEdit::roundTrip_data()
{
    QTest::addColumn<Urls>("urls");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("two") << Urls { QUrl(u"https://example.org/a"_s), QUrl(u"ftp://host/f"_s) }
                         << QStringList { u"https://example.org/a"_s, u"ftp://host/f"_s };
    // The field holds plain ASCII: the blank becomes %20 and ü its two UTF-8 bytes, %C3%BC.
    // Parsing that text again gives an equal URL, which the end of the test checks.
    QTest::newRow("blanks and non-ASCII shown percent-encoded")
        << Urls { QUrl(u"https://example.org/a b?q=ü"_s) }
        << QStringList { u"https://example.org/a%20b?q=%C3%BC"_s };
    QTest::newRow("none") << Urls {} << QStringList {};
}

void TestUrlListEdit::roundTrip()
{
    QFETCH(Urls, urls);
    QFETCH(QStringList, texts);
    UrlListEdit edit;
    QSignalSpy modified(&edit, &UrlListEdit::modified);
    edit.setUrlList(urls);
    // Setting a list is reported once as a whole, not once a row, and also when the list is empty,
    // as in the last data row.
    QCOMPARE(modified.count(), 1);
    QCOMPARE(edit.urlList(), urls);
    QCOMPARE(fieldTexts(edit), texts);
    QCOMPARE(edit.openButtons().size(), urls.size());
    QCOMPARE(edit.removeButtons().size(), urls.size());

    // Read back from the shown texts, the list is the same.
    Urls reread;
    for (const QString &text : std::as_const(texts))
        reread.append(QUrl(text, QUrl::TolerantMode));
    QCOMPARE(reread, urls);
}

void TestUrlListEdit::editingARowChangesItsUrl()
{
    Window window({ QUrl(u"https://a.example"_s), QUrl(u"https://b.example"_s) });
    QVERIFY(window.activate());
    // Window has already set its list, so that signal is not counted. The two expected below come
    // from the two characters typed, "/" and "x".
    QSignalSpy modified(window.edit, &UrlListEdit::modified);
    DetailsLineEdit *field = window.edit->urlFields().at(1);
    field->setFocus();
    field->end(false);
    // Both characters go to the same field, so its row has to outlast the change made by the first
    // one.
    QTest::keyClicks(field, u"/x"_s);
    QTRY_COMPARE(window.edit->urlList(),
        Urls({ QUrl(u"https://a.example"_s), QUrl(u"https://b.example/x"_s) }));
    QCOMPARE(modified.count(), 2);
}

void TestUrlListEdit::emptyingARowRemovesIt()
{
    Window window({ QUrl(u"https://a.example"_s), QUrl(u"https://b.example"_s) });
    QVERIFY(window.activate());
    // This pointer is not used after the Delete key, because the row goes when its text does.
    DetailsLineEdit *field = window.edit->urlFields().at(0);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTRY_COMPARE(window.edit->urlList(), Urls({ QUrl(u"https://b.example"_s) }));
    QCOMPARE(fieldTexts(*window.edit), QStringList({ u"https://b.example"_s }));
    // The row that had the focus is gone, so the add field takes the focus over.
    QVERIFY(window.edit->addField()->hasFocus());

    // The remaining row answers for its new place.
    window.edit->openButtons().at(0)->click();
    QTRY_COMPARE(window.opened, Urls({ QUrl(u"https://b.example"_s) }));
}

void TestUrlListEdit::removeButtonRemovesTheRow()
{
    Window window({ QUrl(u"https://a.example"_s), QUrl(u"https://b.example"_s),
        QUrl(u"https://c.example"_s) });
    QSignalSpy modified(window.edit, &UrlListEdit::modified);
    window.edit->removeButtons().at(1)->click();
    QTRY_COMPARE(window.edit->urlList(),
        Urls({ QUrl(u"https://a.example"_s), QUrl(u"https://c.example"_s) }));
    QCOMPARE(modified.count(), 1);
    window.edit->removeButtons().at(1)->click();
    QTRY_COMPARE(window.edit->urlList(), Urls({ QUrl(u"https://a.example"_s) }));
}

void TestUrlListEdit::addingKeepsTheFocusInTheAddField()
{
    Window window({ QUrl(u"https://a.example"_s) });
    QVERIFY(window.activate());
    window.edit->addField()->setFocus();
    QTest::keyClicks(window.edit->addField(), u"https://new.example/page"_s);
    // Return turns the text into a new last row and empties the field. The focus has to outlast
    // that, so that the next address can be typed straight away.
    QTest::keyClick(window.edit->addField(), Qt::Key_Return);
    // The added URL gets a row of its own.
    QTRY_COMPARE(window.edit->urlFields().size(), 2);
    QCOMPARE(window.edit->urlList(),
        Urls({ QUrl(u"https://a.example"_s), QUrl(u"https://new.example/page"_s) }));
    QVERIFY(window.edit->addField()->text().isEmpty());
    QTRY_VERIFY(window.edit->addField()->hasFocus());
}

void TestUrlListEdit::invalidAdditionStaysInTheField()
{
    Window window({});
    QVERIFY(window.activate());
    window.edit->addField()->setFocus();
    QTest::keyClicks(window.edit->addField(), u"http://exa mple:port"_s);
    QTest::keyClick(window.edit->addField(), Qt::Key_Return);
    // The list is empty to begin with, so a QTRY macro would succeed at once. Running the event
    // loop first gives a delayed addition the chance to show up.
    QCoreApplication::processEvents();
    QVERIFY(window.edit->urlList().isEmpty());
    QCOMPARE(window.edit->addField()->text(), u"http://exa mple:port"_s);
}

// An address copied from a web page or a PDF often comes with a blank or a tab at an end: the
// address is the one between them, in the add field (also when it is only pending) as in a row.
void TestUrlListEdit::blanksAroundATypedAddressAreDropped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("intoRow");
    QTest::addColumn<bool>("pressReturn");
    QTest::newRow("added, leading blank") << u"  https://new.example/page"_s << false << true;
    QTest::newRow("added, trailing blank") << u"https://new.example/page "_s << false << true;
    // Without Return the address stays in the add field and gets no row, but urlList() has to
    // count it all the same, after the URLs of the rows.
    QTest::newRow("pending, leading blank") << u" https://new.example/page"_s << false << false;
    QTest::newRow("pending, blanks at both ends")
        << u" https://new.example/page "_s << false << false;
    QTest::newRow("row, trailing blank") << u"https://new.example/page "_s << true << false;
    QTest::newRow("row, leading blank") << u" https://new.example/page"_s << true << false;
}

void TestUrlListEdit::blanksAroundATypedAddressAreDropped()
{
    QFETCH(QString, typed);
    QFETCH(bool, intoRow);
    QFETCH(bool, pressReturn);
    Window window({ QUrl(u"https://a.example"_s) });
    QVERIFY(window.activate());
    if (intoRow) {
        DetailsLineEdit *field = window.edit->urlFields().at(0);
        field->setFocus();
        field->selectAll();
        // With a leading blank, the first key leaves nothing but that blank in the field. The row
        // must not be taken for an emptied one, as the other keys still go to this field.
        QTest::keyClicks(field, typed);
    } else {
        window.edit->addField()->setFocus();
        QTest::keyClicks(window.edit->addField(), typed);
        if (pressReturn) {
            QTest::keyClick(window.edit->addField(), Qt::Key_Return);
            // urlList() is the same for a pending address and an added one, so only the number of
            // rows shows that Return has worked.
            QTRY_COMPARE(window.edit->urlFields().size(), 2);
        }
    }
    QCoreApplication::processEvents();
    const Urls expected = intoRow
        ? Urls { QUrl(u"https://new.example/page"_s) }
        : Urls { QUrl(u"https://a.example"_s), QUrl(u"https://new.example/page"_s) };
    QTRY_COMPARE(window.edit->urlList(), expected);
    if (intoRow) {
        window.edit->openButtons().at(0)->click();
        QTRY_COMPARE(window.opened, Urls({ QUrl(u"https://new.example/page"_s) }));
    }
}

void TestUrlListEdit::readOnlySurvivesRebuilding()
{
    Window window({ QUrl(u"https://a.example"_s) });
    window.edit->setReadOnly(true);
    // The rows for this list are made while the edit is read-only, and they have to take that
    // state over instead of starting out editable.
    window.edit->setUrlList({ QUrl(u"https://a.example"_s), QUrl(u"https://b.example"_s) });
    QVERIFY(!window.edit->addField()->isVisible());
    for (int row = 0; row < 2; ++row) {
        QVERIFY(window.edit->urlFields().at(row)->isReadOnly());
        QVERIFY(!window.edit->removeButtons().at(row)->isVisible());
        // Opening changes nothing in the list, so its button stays when the remove button goes.
        QVERIFY(window.edit->openButtons().at(row)->isVisible());
    }
    window.edit->setReadOnly(false);
    QVERIFY(window.edit->addField()->isVisible());
    QVERIFY(!window.edit->urlFields().at(0)->isReadOnly());
    QVERIFY(window.edit->removeButtons().at(0)->isVisible());
}

void TestUrlListEdit::openButtonOpensWhatIsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QUrl>("opened");
    QTest::newRow("with its scheme")
        << u"https://typed.example"_s << QUrl(u"https://typed.example"_s);
    // As an address is copied from a browser's address bar or a printed page.
    QTest::newRow("a web address without its scheme")
        << u"www.example.org/paper"_s << QUrl(u"http://www.example.org/paper"_s);
    QTest::newRow("a host and a path without the scheme")
        << u"doi.org/10.1000/182"_s << QUrl(u"http://doi.org/10.1000/182"_s);
    QTest::newRow("no host: opened as typed") << u"paper.pdf"_s << QUrl(u"paper.pdf"_s);
}

void TestUrlListEdit::openButtonOpensWhatIsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QUrl, opened);
    Window window({ QUrl(u"https://a.example"_s) });
    window.edit->urlFields().at(0)->setText(typed);
    window.edit->openButtons().at(0)->click();
    QTRY_COMPARE(window.opened, Urls({ opened }));
}

// Only web and e-mail addresses go to the desktop; a click on another one says so instead of
// doing nothing.
void TestUrlListEdit::refusedAddressIsReported()
{
    Window window({ QUrl(u"file:///home/someone/paper.pdf"_s) });
    // An empty function takes the recording opener away, so the click goes through the edit's own
    // handling of addresses.
    window.edit->setUrlOpener({});
    QString shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &closer, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    // The timer has to run before the click: a modal message box can hold click() in an event loop
    // of its own until it is closed. Every 20 ms the timer looks for such a box, notes its text
    // and accepts it, which lets the test go on.
    closer.start(20);
    window.edit->openButtons().at(0)->click();
    QTRY_VERIFY(!shown.isEmpty());
    QVERIFY2(shown.contains(u"file:///home/someone/paper.pdf"_s), qPrintable(shown));
}

// The test class is declared in a .cpp file, so the output of moc has to be included below for its
// slots to be known.
QTEST_MAIN(TestUrlListEdit)
#include "tst_UrlListEdit.moc"
