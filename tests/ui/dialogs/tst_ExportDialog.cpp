/*
 * Checks the export of a PDF with its annotations, from the options offered in the dialog to the
 * file on disk. Most tests make a small PDF in a temporary folder, run one of ExportDialog's
 * static functions on it and read the result back, as bytes, as a page count or with poppler.
 * Failing and cancelled exports must leave the target, the source, the event log and the
 * remembered folder as they were. That folder is kept by Locations across the tests, so a test
 * that checks it sets it first.
 */
#include <ui/dialogs/ExportDialog.h>
#include <ui/dialogs/PdfAugmentationSettingsWidget.h>

#include <data/records/DocumentFile.h>
#include <localData/Event.h>
#include <localData/EventLog.h>
#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>
#include <pdfnet/writer/PdfWriterFacade.h>
#include <shared/Locations.h>
#include <textExtraction/PdfEngine.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <Annot.h>
#include <PDFDoc.h>
#include <Page.h>

using namespace Qt::StringLiterals;

namespace {

// Opening for writing empties an older file of that name. The file is closed on return, so a
// caller can read the content back at once.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A file that cannot be opened gives an empty array, so a "before and after" comparison also works
// for a target that never existed.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A PDF of two blank pages, made by the writer itself.
bool writeTwoPagePdf(const QString &path)
{
    QSharedPointer<PdfAugmenter::PdfWriterFacade> writer
        = PdfAugmenter::PdfWriterFacade::getWithNewFile();
    writer->addPageToEnd(612, 792);
    writer->addPageToEnd(612, 792);
    // Whether the save worked is judged by the file being there afterwards.
    writer->saveAs(QFileInfo(path));
    return QFileInfo(path).isFile();
}

// Pages and sticky-note annotations of a PDF, read with poppler.
struct ReadBack
{
    // Stays -1 if the document cannot be opened, a value that no expected page count can match.
    int pages = -1;
    int stickyNotes = 0;
};

ReadBack readBack(const QString &path)
{
    PdfEngine::initialize();
    PDFDoc document(std::make_unique<GooString>(QFile::encodeName(path).constData()));
    ReadBack result;
    if (!document.isOk())
        return result;
    result.pages = document.getNumPages();
    // Poppler counts pages from 1, so the last page is included in the loop.
    for (int page = 1; page <= result.pages; ++page) {
        // Only annotations of the type Text count as sticky notes; a highlight adds 0.
        for (Annot *annotation : document.getPage(page)->getAnnots()->getAnnots())
            result.stickyNotes += annotation->getType() == Annot::typeText ? 1 : 0;
    }
    return result;
}

class KeptEvents final : public EventLog
{
public:
    // Emits no signal; the tests read the list directly after the call under test.
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

// One note and one highlight on the same page, which must exist in the PDF: the callers pass 1 or
// 2 for a file of two pages. The highlight's height is negative because y grows upwards in PDF
// coordinates, so the rectangle runs from 700 down to 690.
QList<Annotation::Pointer> noteAndHighlight(int page)
{
    const QDateTime time = QDateTime::currentDateTime();
    return { QSharedPointer<PdfNote>::create(PdfPoint(quint16(page), QPointF(100, 500)), u"hash"_s,
                 QString(), time, time, QString(), u"a note"_s, Annotation::Linked),
        QSharedPointer<PdfHighlight>::create(
            QList<PdfRect> { PdfRect(quint16(page), QRectF(100, 700, 50, -10)) }, u"hash"_s,
            QString(), time, Annotation::Linked, QString()) };
}

// Presses Cancel in the annotated copy's progress window as soon as it is shown.
class PressCancelWhenShown final : public QObject
{
public:
    bool pressed = false;

protected:
    // Installed on the application, it sees the events of all objects in the main thread, so the
    // progress window is picked out by its type and object name. Returning false lets each event
    // go on to its receiver.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *progress = qobject_cast<QProgressDialog *>(watched);
        if (!pressed && event->type() == QEvent::Show && progress
            && progress->objectName() == u"annotatedCopyProgress"_s) {
            if (auto *cancel = progress->findChild<QPushButton *>()) {
                // Set before the click, so that events sent while the click is handled cannot
                // press the button again.
                pressed = true;
                cancel->click();
            }
        }
        return false;
    }
};

} // namespace

class TestExportDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void choicesFollowTheFile_data();
    void choicesFollowTheFile();
    void chosenOptionsReadBackFromTheCopy_data();
    void chosenOptionsReadBackFromTheCopy();
    void exportIsRecordedOnlyWhenWritten_data();
    void exportIsRecordedOnlyWhenWritten();
    void proposedTarget_data();
    void proposedTarget();
    void chosenNameGetsTheExtension_data();
    void chosenNameGetsTheExtension();
    void copyReplacesWholeOrNothing_data();
    void copyReplacesWholeOrNothing();
    void annotatedCopyReplacesWholeOrNothing_data();
    void annotatedCopyReplacesWholeOrNothing();
    void windowTurnsWhileTheCopyIsWritten();
    void cancelledCopyLeavesTargetAsItWas_data();
    void cancelledCopyLeavesTargetAsItWas();
};

void TestExportDialog::initTestCase()
{
    // Sends QStandardPaths to test folders, so that the user's own settings and data are not
    // touched.
    QStandardPaths::setTestModeEnabled(true);
}

void TestExportDialog::choicesFollowTheFile_data()
{
    QTest::addColumn<bool>("changesAllowed");
    QTest::addColumn<int>("noteAnnotations");
    QTest::addColumn<bool>("articleOffered");
    QTest::addColumn<QString>("notesText"); // empty: not offered
    QTest::addColumn<bool>("okEnabled");
    QTest::newRow("editable, one note")
        << true << 1 << true << u"Notes (this article has 1 note)"_s << true;
    QTest::newRow("editable, no notes") << true << 0 << true << QString() << true;
    // Three notes check the plural, as one note in the first row checks the singular.
    QTest::newRow("locked, three notes")
        << false << 3 << false << u"Notes (this article has 3 notes)"_s << true;
    QTest::newRow("locked, no notes: nothing to export")
        << false << 0 << false << QString() << false;
}

void TestExportDialog::choicesFollowTheFile()
{
    QFETCH(bool, changesAllowed);
    QFETCH(int, noteAnnotations);
    QFETCH(bool, articleOffered);
    QFETCH(QString, notesText);
    QFETCH(bool, okEnabled);
    QList<Annotation::Pointer> annotations;
    // Each round adds a note and a highlight, so 3 rounds give 6 annotations while the text must
    // still say 3 notes.
    for (int i = 0; i < noteAnnotations; ++i)
        annotations += noteAndHighlight(1); // highlights are no notes
    ExportDialog dialog(nullptr, {}, annotations, changesAllowed);
    auto *article = dialog.findChild<QCheckBox *>(u"articleContentCheckBox"_s);
    auto *notes = dialog.findChild<QCheckBox *>(u"notesCheckBox"_s);
    QPushButton *ok
        = dialog.findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Ok);
    QCOMPARE(article->isEnabled(), articleOffered);
    QCOMPARE(article->isChecked(), articleOffered);
    // The box has a tooltip just when it is disabled, so a locked file does not leave the user
    // with an unexplained grey box.
    QCOMPARE(article->toolTip().isEmpty(), articleOffered);
    QCOMPARE(notes->isEnabled(), !notesText.isEmpty());
    QCOMPARE(notes->isChecked(), !notesText.isEmpty());
    QCOMPARE(
        notes->text(), notesText.isEmpty() ? u"Notes (this article has no notes)"_s : notesText);
    QCOMPARE(ok->isEnabled(), okEnabled);
    if (!okEnabled)
        return;
    // Unticking what is ticked leaves nothing to export.
    if (article->isChecked())
        article->click();
    if (notes->isChecked())
        notes->click();
    // With both boxes unticked the OK button must go off, and ticking a single offered box must
    // bring it back. For the locked file with notes that box is the notes one, since a click on a
    // disabled box does nothing.
    QVERIFY(!ok->isEnabled());
    (articleOffered ? article : notes)->click();
    QVERIFY(ok->isEnabled());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The data tag goes into the name, so that each row that gets this far keeps its own picture.
    const QString screenshot = QDir(QCoreApplication::applicationDirPath())
                                   .filePath(u"ExportDialog-%1.png"_s.arg(QTest::currentDataTag()));
    QVERIFY2(dialog.grab().save(screenshot), qPrintable(screenshot));
}

void TestExportDialog::chosenOptionsReadBackFromTheCopy_data()
{
    QTest::addColumn<bool>("article");
    QTest::addColumn<bool>("notes");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("stickyNotes");
    // The article has 2 pages and its single note fills 1 note page: 2 + 1 = 3. The article alone
    // still carries the note as an annotation on its page, hence 2 pages and 1 sticky note. The
    // note page by itself has no annotation of that type.
    QTest::newRow("article and notes") << true << true << 3 << 1;
    QTest::newRow("article alone") << true << false << 2 << 1;
    QTest::newRow("note pages alone") << false << true << 1 << 0;
}

void TestExportDialog::chosenOptionsReadBackFromTheCopy()
{
    QFETCH(bool, article);
    QFETCH(bool, notes);
    QFETCH(int, pages);
    QFETCH(int, stickyNotes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(u"source.pdf"_s);
    QVERIFY(writeTwoPagePdf(source));
    const DocumentFile file(u"hash"_s, QUrl::fromLocalFile(source), QUrl());
    const QList<Annotation::Pointer> annotations = noteAndHighlight(2);
    ExportDialog dialog(nullptr, {}, annotations, true);
    auto *articleBox = dialog.findChild<QCheckBox *>(u"articleContentCheckBox"_s);
    auto *notesBox = dialog.findChild<QCheckBox *>(u"notesCheckBox"_s);
    // Both boxes start ticked, since changes are allowed and there is a note. A click is therefore
    // needed only to leave a part out.
    if (!article)
        articleBox->click();
    if (!notes)
        notesBox->click();

    const QString target = dir.filePath(u"copy.pdf"_s);
    QString error;
    // The settings are taken from a dialog that was never shown or accepted. No event log is
    // passed, so a null log must be accepted.
    QVERIFY(ExportDialog::exportAnnotatedCopy({}, Document::create(), &file, annotations,
        dialog.getPdfAugmenterSettings(), target, nullptr, &error));
    const ReadBack copy = readBack(target);
    QCOMPARE(copy.pages, pages);
    QCOMPARE(copy.stickyNotes, stickyNotes);
}

void TestExportDialog::exportIsRecordedOnlyWhenWritten_data()
{
    QTest::addColumn<QString>("target"); // relative to a temporary folder
    QTest::addColumn<bool>("written");
    QTest::newRow("written") << u"out/copy.pdf"_s << true;
    // This folder is never made, in contrast to "out", so the export has nowhere to write.
    QTest::newRow("folder missing") << u"nowhere/copy.pdf"_s << false;
}

void TestExportDialog::exportIsRecordedOnlyWhenWritten()
{
    QFETCH(QString, target);
    QFETCH(bool, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(u"out"_s));
    const QString source = dir.filePath(u"source.pdf"_s);
    QVERIFY(writeTwoPagePdf(source));
    const DocumentFile file(u"hash"_s, QUrl::fromLocalFile(source), QUrl());
    const Document::Pointer document = Document::create();
    const QString before = dir.filePath(u"before"_s);
    // A known starting value, so that a failed export can be seen to leave the remembered folder
    // alone and a successful one to move it to the target's folder.
    Locations::setLastDocumentsLocation(before);
    KeptEvents log;

    QString error;
    QCOMPARE(ExportDialog::exportAnnotatedCopy(
                 {}, document, &file, noteAndHighlight(1), {}, dir.filePath(target), &log, &error),
        written);
    // An error text must be there just when the export fails.
    QCOMPARE(error.isEmpty(), written);
    QCOMPARE(QFileInfo::exists(dir.filePath(target)), written);
    QCOMPARE(log.events.size(), written ? 1 : 0);
    QCOMPARE(Locations::lastDocumentsLocation(),
        written ? QFileInfo(dir.filePath(target)).absolutePath() : before);
    if (written) {
        const Event event = log.events.constFirst();
        QCOMPARE(event.type(), Event::ExportAnnotatedPDF);
        const QList<Event::AttributeValue> expected {
            { Event::DocumentId, document->fieldValue<QString>(Document::UuidField) },
            { Event::FileHash, u"hash"_s }
        };
        // Two attributes in all, and both expected ones among them: together this fixes the set
        // without depending on its order.
        QCOMPARE(event.attributes().size(), 2);
        for (const Event::AttributeValue &value : expected)
            QVERIFY(event.attributes().contains(value));
    }
}

void TestExportDialog::proposedTarget_data()
{
    QTest::addColumn<QString>("lastLocation");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("proposed"); // "~" is the home folder, "DOCS" the documents folder
    // The proposal joins the last folder, the file's name without its last suffix, and
    // "-annotated.pdf": "/tmp/out" and "Smith 2010.pdf" give "/tmp/out/Smith 2010-annotated.pdf".
    QTest::newRow("last folder") << u"/tmp/out"_s << u"/home/u/Smith 2010.pdf"_s
                                 << u"/tmp/out/Smith 2010-annotated.pdf"_s;
    QTest::newRow("several dots keep all but the last suffix")
        << u"/tmp/out"_s << u"/home/u/a.b.pdf"_s << u"/tmp/out/a.b-annotated.pdf"_s;
    QTest::newRow("relative folder lies below home")
        << u"papers"_s << u"/x/a.pdf"_s << u"~/papers/a-annotated.pdf"_s;
    QTest::newRow("no last folder: the documents folder")
        << QString() << u"/x/a.pdf"_s << u"DOCS/a-annotated.pdf"_s;
}

void TestExportDialog::proposedTarget()
{
    QFETCH(QString, lastLocation);
    QFETCH(QString, file);
    QFETCH(QString, proposed);
    Locations::setLastDocumentsLocation(lastLocation);
    // The placeholders are filled in here because the real folders differ from machine to machine.
    // absoluteFilePath puts a relative documents folder below home and leaves an absolute one as
    // it is.
    proposed.replace(u"~"_s, QDir::homePath());
    proposed.replace(u"DOCS"_s, QDir::home().absoluteFilePath(Locations::documentsLocation()));
    const DocumentFile documentFile(u"hash"_s, QUrl::fromLocalFile(file), QUrl());
    QCOMPARE(ExportDialog::generateDefaultDescFilePathFor(&documentFile), proposed);
}

void TestExportDialog::copyReplacesWholeOrNothing_data()
{
    QTest::addColumn<QString>("target"); // relative to the folder of the source
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QByteArray>("targetAfter");
    const QByteArray pdf = QByteArrayLiteral("%PDF-1.4 original\n%%EOF\n");
    QTest::newRow("new file") << u"copy.pdf"_s << true << pdf;
    QTest::newRow("older file of that name") << u"old.pdf"_s << true << pdf;
    // Copying a file onto itself must be refused with its content intact, so the content expected
    // afterwards is that of the source.
    QTest::newRow("the file itself") << u"source.pdf"_s << false << pdf;
    QTest::newRow("same file by another path") << u"sub/../source.pdf"_s << false << pdf;
    QTest::newRow("missing folder") << u"nowhere/copy.pdf"_s << false << QByteArray();
}

void TestExportDialog::copyReplacesWholeOrNothing()
{
    QFETCH(QString, target);
    QFETCH(bool, copied);
    QFETCH(QByteArray, targetAfter);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder has to exist for "sub/../source.pdf" to lead to the source on disk. A comparison
    // of the path strings alone would take the two for different files.
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    const QString source = dir.filePath(u"source.pdf"_s);
    QVERIFY(writeFile(source, "%PDF-1.4 original\n%%EOF\n"));
    QVERIFY(writeFile(dir.filePath(u"old.pdf"_s), "older content"));

    QString error;
    QCOMPARE(ExportDialog::copyFile(source, dir.filePath(target), &error), copied);
    QCOMPARE(error.isEmpty(), copied);
    QCOMPARE(readFile(dir.filePath(target)), targetAfter);
    // Checked for each row, as no outcome may change the source, least of all when it is named as
    // the target.
    QCOMPARE(readFile(source), QByteArrayLiteral("%PDF-1.4 original\n%%EOF\n"));
}

void TestExportDialog::annotatedCopyReplacesWholeOrNothing_data()
{
    QTest::addColumn<QString>("target"); // relative to the folder of the source
    QTest::addColumn<bool>("written");
    QTest::newRow("new file") << u"copy.pdf"_s << true;
    QTest::newRow("older file of that name") << u"old.pdf"_s << true;
    QTest::newRow("the file itself") << u"source.pdf"_s << false;
    QTest::newRow("same file by another path") << u"sub/../source.pdf"_s << false;
    QTest::newRow("missing folder") << u"nowhere/copy.pdf"_s << false;
}

void TestExportDialog::annotatedCopyReplacesWholeOrNothing()
{
    QFETCH(QString, target);
    QFETCH(bool, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    const QString source = dir.filePath(u"source.pdf"_s);
    QVERIFY(writeTwoPagePdf(source));
    // Kept as bytes, so that any rewriting of the source shows, even one that leaves its pages
    // alike.
    const QByteArray original = readFile(source);
    QVERIFY(writeFile(dir.filePath(u"old.pdf"_s), "older content"));
    // Read after old.pdf is written, so it holds what a refused export must leave: the source's
    // own bytes for the two rows that name it, and nothing for the missing folder.
    const QByteArray targetBefore = readFile(dir.filePath(target));
    const DocumentFile file(u"hash"_s, QUrl::fromLocalFile(source), QUrl());
    const QDateTime time = QDateTime::currentDateTime();
    const QList<Annotation::Pointer> notes { QSharedPointer<PdfNote>::create(
        PdfPoint(2, QPointF(100, 500)), u"hash"_s, QString(), time, time, QString(), u"a note"_s,
        Annotation::Linked) };

    QString error;
    // Tests the writing by itself: this function takes no event log, so recording is left to the
    // tests of exportAnnotatedCopy.
    QCOMPARE(ExportDialog::writeAnnotatedCopy(
                 {}, Document::create(), &file, notes, dir.filePath(target), &error),
        written);
    QCOMPARE(error.isEmpty(), written);
    QCOMPARE(readFile(source), original);
    if (written) {
        // The two pages and a note page.
        QCOMPARE(PdfAugmenter::PdfWriterFacade::getFilledWith(QFileInfo(dir.filePath(target)))
                     ->getPageCount(),
            3);
    } else {
        QCOMPARE(readFile(dir.filePath(target)), targetBefore);
    }
}

void TestExportDialog::chosenNameGetsTheExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << u"annotated copy"_s << u"annotated copy.pdf"_s;
    // "v2" looks like a suffix but is not the PDF one, so ".pdf" is added after it. The next row
    // shows that the suffix is recognised whatever its case and is not doubled.
    QTest::newRow("a point in the name") << u"notes.v2"_s << u"notes.v2.pdf"_s;
    QTest::newRow("extension in capitals") << u"copy.PDF"_s << u"copy.PDF"_s;
}

// The name typed in the save dialog, as the user runs the whole export.
void TestExportDialog::chosenNameGetsTheExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(u"source.pdf"_s);
    QVERIFY(writeTwoPagePdf(source));
    const DocumentFile file(u"hash"_s, QUrl::fromLocalFile(source), QUrl());
    KeptEvents log;
    // showDialogAndExport runs modal dialogs and returns only when the export is over, so the
    // answers must come from inside their event loops. The timer looks every 20 ms at which dialog
    // is on top. A window of another type, such as the progress window, is left alone.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&dir, &typed] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *choose = qobject_cast<QFileDialog *>(modal)) {
            // The name is typed once the dialog has put its proposal in place.
            auto *name = choose->findChild<QLineEdit *>(u"fileNameEdit"_s);
            if (!name)
                return;
            // It takes at least two ticks: one sets the folder and the name, and a later one finds
            // both still in place and accepts. If the dialog overwrites the name in between, it is
            // typed again.
            if (name->text() == typed && choose->directory() == QDir(dir.path())) {
                // Called by name because accept is protected in QFileDialog.
                QMetaObject::invokeMethod(choose, "accept");
            } else {
                choose->setDirectory(dir.path());
                name->setText(typed);
            }
        } else if (auto *options = qobject_cast<ExportDialog *>(modal)) {
            options->accept();
        }
    });
    answer.start(20);
    QVERIFY(ExportDialog::showDialogAndExport(
        nullptr, {}, Document::create(), &file, noteAndHighlight(1), true, &log));
    // If the expected file is missing, the message lists the folder, which shows the name that was
    // written instead.
    QVERIFY2(QFileInfo::exists(dir.filePath(written)),
        qPrintable(QDir(dir.path()).entryList().join(u", "_s)));
    // Two article pages and one note page show that the whole export ran, not just the choice of a
    // name.
    QCOMPARE(readBack(dir.filePath(written)).pages, 3);
}

void TestExportDialog::windowTurnsWhileTheCopyIsWritten()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(u"source.pdf"_s);
    QVERIFY(writeTwoPagePdf(source));
    const DocumentFile file(u"hash"_s, QUrl::fromLocalFile(source), QUrl());
    // A timer due at once: the window's thread takes it while the copy is written, not after.
    bool turned = false;
    QTimer::singleShot(0, [&turned] { turned = true; });
    QString error;
    QVERIFY(ExportDialog::exportAnnotatedCopy({}, Document::create(), &file, noteAndHighlight(1),
        {}, dir.filePath(u"copy.pdf"_s), nullptr, &error));
    // The test itself runs no event loop after starting the timer, so it can have fired only
    // inside exportAnnotatedCopy. An export that blocked this thread would leave the flag false.
    QVERIFY(turned);
    QCOMPARE(readBack(dir.filePath(u"copy.pdf"_s)).pages, 3);
}

void TestExportDialog::cancelledCopyLeavesTargetAsItWas_data()
{
    QTest::addColumn<QByteArray>("old"); // the target's content before; null: none
    QTest::newRow("new file") << QByteArray();
    QTest::newRow("older file of that name") << QByteArrayLiteral("older file");
}

void TestExportDialog::cancelledCopyLeavesTargetAsItWas()
{
    QFETCH(QByteArray, old);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(u"source.pdf"_s);
    QVERIFY(writeTwoPagePdf(source));
    const QString target = dir.filePath(u"copy.pdf"_s);
    // A null array means that no target is made beforehand, which is different from an empty file.
    if (!old.isNull())
        QVERIFY(writeFile(target, old));
    const DocumentFile file(u"hash"_s, QUrl::fromLocalFile(source), QUrl());
    const QString before = dir.filePath(u"before"_s);
    Locations::setLastDocumentsLocation(before);
    KeptEvents log;

    // Cancel is pressed as the progress window shows, before the worker may start.
    PressCancelWhenShown press;
    // The progress window is created inside the export call, so it cannot be reached in advance; a
    // filter on the application catches it as it appears.
    qApp->installEventFilter(&press);
    // Starts with a text, so that the check for an empty error proves that the export clears it: a
    // cancel is not reported as a failure.
    QString error = u"unchanged"_s;
    const bool written = ExportDialog::exportAnnotatedCopy(
        {}, Document::create(), &file, noteAndHighlight(1), {}, target, &log, &error);
    qApp->removeEventFilter(&press);

    // Without this check an export that failed for another reason could pass for a cancelled one.
    QVERIFY(press.pressed);
    QVERIFY(!written);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Needed beside the content check, since readFile gives the same empty array for a missing
    // file and for an empty one.
    QCOMPARE(QFileInfo::exists(target), !old.isNull());
    QCOMPARE(readFile(target), old);
    QVERIFY(log.events.isEmpty());
    QCOMPARE(Locations::lastDocumentsLocation(), before);
    // Nor is a temporary file left beside it.
    const QStringList left = old.isNull() ? QStringList { u"source.pdf"_s }
                                          : QStringList { u"copy.pdf"_s, u"source.pdf"_s };
    // Hidden files are listed too, so a leftover with a leading dot would show. The list is sorted
    // by name, which puts copy.pdf before source.pdf.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), left);
}

QTEST_MAIN(TestExportDialog)
#include "tst_ExportDialog.moc"
