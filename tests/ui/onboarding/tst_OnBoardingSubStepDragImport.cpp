/*
 * Sends made-up drag and drop events to the drag-and-drop import page of the onboarding wizard and
 * checks what it shows. The events go straight to the frame named dragFrame, and each outcome is
 * read from the event's accepted flag, the frame's accepting property and the border colour in a
 * grab of the page. Further tests cover the error line, which activating the page or clicking the
 * browse button clears, and the drag icon, which a constructor flag switches. Each test builds its
 * own page, so no state passes between them.
 */
#include <ui/onboarding/OnBoardingSubStepDragImport.h>
#include <ui/onboarding/Ui_ImportDragWidget.h>

#include <shared/widgets/WebKitLabel.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Pixels of the frame's accepting border colour in what the page shows now.
int acceptingBorderPixels(QWidget *page, QFrame *frame)
{
    // frame->geometry() is in the coordinates of the frame's parent, so the rectangle fits only
    // while the frame sits directly in the page.
    const QImage image = page->grab(frame->geometry()).toImage();
    const QRgb accepting = qRgb(196, 226, 251);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // The mask drops the alpha byte. Each comparison adds 0 or 1, and only an exact colour
        // match counts, not a blended edge pixel.
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xffffff) == (accepting & 0xffffff);
    }
    return count;
}

} // namespace

class TestOnBoardingSubStepDragImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dropFrameShowsWhatItAccepts_data();
    void dropFrameShowsWhatItAccepts();
    void errorLineFollowsThePage();
    void dragIconOnlyWhereAsked();
};

void TestOnBoardingSubStepDragImport::dropFrameShowsWhatItAccepts_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("text");

    QTest::newRow("a file") << QList<QUrl> { QUrl::fromLocalFile(u"/tmp/paper.pdf"_s) }
                            << QString();
    QTest::newRow("two files and a web address")
        << QList<QUrl> { QUrl::fromLocalFile(u"/tmp/a.pdf"_s),
               QUrl::fromLocalFile(u"/tmp/papers"_s), QUrl(u"https://example.org/b.pdf"_s) }
        << QString();
    // Neither of the last two rows holds a URL, so the frame must refuse both, with text or
    // without.
    QTest::newRow("plain text") << QList<QUrl>() << u"no link in here"_s;
    QTest::newRow("nothing") << QList<QUrl>() << QString();
}

void TestOnBoardingSubStepDragImport::dropFrameShowsWhatItAccepts()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, text);

    OnBoardingSubStepDragImport page(nullptr, 3, u":/uitext/onboarding/DragPdfs.html"_s,
        u":/uitext/onboarding/DragPdfsSnippet.html"_s, true);
    page.widget()->resize(420, 522);
    page.widget()->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.widget()));
    QFrame *frame = page.widget()->findChild<QFrame *>(u"dragFrame"_s);
    QVERIFY(frame);
    QSignalSpy dropped(&page, &OnBoardingSubStepDragImport::urlsDropped);
    // An error is set first, so that finding it empty after the drop proves that the drop cleared
    // it.
    page.setErrorText(u":/uitext/onboarding/ImportError_Invalid.html"_s);

    QMimeData mime;
    // Only the data a row has is set, so the row "nothing" sends a mime object without any format.
    if (!urls.isEmpty())
        mime.setUrls(urls);
    if (!text.isEmpty())
        mime.setText(text);
    const bool accepts = !urls.isEmpty();

    QCOMPARE(frame->property("accepting").toBool(), false);
    QCOMPARE(acceptingBorderPixels(page.widget(), frame), 0);

    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Starting from not accepted, a true flag afterwards can only come from the code that handled
    // the event.
    enter.setAccepted(false);
    QApplication::sendEvent(frame, &enter);
    QCOMPARE(enter.isAccepted(), accepts);
    QCOMPARE(frame->property("accepting").toBool(), accepts);
    QCOMPARE(acceptingBorderPixels(page.widget(), frame) > 0, accepts);

    QDragLeaveEvent leave;
    QApplication::sendEvent(frame, &leave);
    QCOMPARE(frame->property("accepting").toBool(), false);
    QCOMPARE(acceptingBorderPixels(page.widget(), frame), 0);

    // The same event is sent again and still carries the flag from its first delivery, so only the
    // frame's property is checked here.
    QApplication::sendEvent(frame, &enter);
    QCOMPARE(frame->property("accepting").toBool(), accepts);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QApplication::sendEvent(frame, &drop);
    QCOMPARE(drop.isAccepted(), accepts);
    QCOMPARE(frame->property("accepting").toBool(), false);
    QCOMPARE(acceptingBorderPixels(page.widget(), frame), 0);
    // A drop clears the error line.
    if (accepts)
        QVERIFY(page.errorText().isEmpty());
    // An accepted drop emits one signal with the whole list in its order, web address included,
    // not one signal per URL.
    QCOMPARE(dropped.count(), accepts ? 1 : 0);
    if (accepts)
        QCOMPARE(dropped.first().first().value<QList<QUrl>>(), urls);
}

void TestOnBoardingSubStepDragImport::errorLineFollowsThePage()
{
    OnBoardingSubStepDragImport page(nullptr, 3, u":/uitext/onboarding/ImportEndnote.html"_s,
        u":/uitext/onboarding/ImportEndnoteSnippet.html"_s, false);
    QSignalSpy browse(&page, &OnBoardingSubStepDragImport::browseButtonClicked);
    QVERIFY(page.errorText().isEmpty());
    QCOMPARE(page.nextSubStep(), 3);

    // setErrorText() takes a resource path while errorText() returns the text shown, so the checks
    // look for the wording and not for the path.
    page.setErrorText(u":/uitext/onboarding/ImportError_TooManyDropped.html"_s);
    QVERIFY2(page.errorText().contains(u"Please only drag and drop one file."_s),
        qPrintable(page.errorText()));
    QVERIFY(page.errorText().contains(u"error-text"_s));
    QCOMPARE(page.widget()->findChild<QLabel *>(u"errorLabel"_s)->text(), page.errorText());
    page.activated();
    QVERIFY(page.errorText().isEmpty());

    page.setErrorText(u":/uitext/onboarding/ImportError_TooMany.html"_s);
    QVERIFY(page.errorText().contains(u"Please only select one file."_s));
    page.widget()->findChild<QPushButton *>(u"browseButton"_s)->click();
    QVERIFY(page.errorText().isEmpty());
    QCOMPARE(browse.count(), 1);

    // The instructions and the frame's text come from the resources given.
    QVERIFY(page.ui()->topLabel->text().contains(u"File &gt; Export"_s));
    QVERIFY(page.ui()->dragLabel->text().contains(u"Drop your exported Endnote XML file here"_s));
}

void TestOnBoardingSubStepDragImport::dragIconOnlyWhereAsked()
{
    // isVisibleTo() tells whether the icon would show if the page did, so no window has to be
    // opened. The pixmap is there in both cases: the flag hides the icon but does not stop it from
    // being loaded.
    for (bool withIcon : { true, false }) {
        OnBoardingSubStepDragImport page(nullptr, 3, u":/uitext/onboarding/DragPdfs.html"_s,
            u":/uitext/onboarding/DragPdfsSnippet.html"_s, withIcon);
        QCOMPARE(page.ui()->dragIcon->isVisibleTo(page.widget()), withIcon);
        QVERIFY(!page.ui()->dragIcon->pixmap().isNull());
    }
}

QTEST_MAIN(TestOnBoardingSubStepDragImport)
#include "tst_OnBoardingSubStepDragImport.moc"
