/*
 * Checks how a FileListEdit attaches, shows, unlinks and names the files of a document. init()
 * gives each test a new editor whose file dialog is replaced by a function returning m_chosen, so
 * a test fills m_chosen and calls addFiles() to act as the user. Results are read from fileList(),
 * from row widgets found by object name and from signals. Unlinking only marks a record: it stays
 * in the list but has no row, and several tests turn on this difference.
 */
#include <common/SandboxedTestMain.h>
#include <data/records/Document.h>
#include <organizer/Organizer.h>
#include <shared/GlobalSettings.h>
#include <ui/details/FileDisplay.h>
#include <ui/details/FileListEdit.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestFileListEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void filterShowsFilesWithoutExtension();
    void addedFilesAreAttachedOnce();
    void readdingAnUnlinkedFileLinksItAgain();
    void cancelledChooserChangesNothing();
    void removeButtonUnlinksAndKeepsPositions();
    void readOnlySurvivesARebuild();
    void readOnlyFileIsNotRemovedByTheDeleteKey();
    void displayNameOfAFile_data();
    void displayNameOfAFile();

private:
    QString writeFile(const QString &name, const QByteArray &content);
    static QString sha1(const QByteArray &content);

    // One directory serves the whole run, so files from one test are still there in the next and
    // each test uses names of its own.
    QTemporaryDir m_dir;
    FileListEdit *m_edit = nullptr;
    std::unique_ptr<QWidget> m_window;
    QStringList m_chosen;
    QString m_filterSeen;
};

void TestFileListEdit::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    QVERIFY(m_dir.isValid());
}

void TestFileListEdit::init()
{
    // Assigning the new window deletes the previous one together with its editor, so m_edit has to
    // be set again right after it.
    m_window = std::make_unique<QWidget>();
    m_edit = new FileListEdit(m_window.get());
    // The function reads m_chosen when it is called, not when it is installed, so a test can fill
    // the list after init().
    m_edit->setFileChooser([this](QWidget *, const QString &, const QString &,
                               const QString &filter) {
        m_filterSeen = filter;
        return m_chosen;
    });
    m_chosen.clear();
    m_window->show();
}

QString TestFileListEdit::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // A short write fails like a failed open: the caller gets an empty path, not a file whose hash
    // differs from that of content.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return path;
}

QString TestFileListEdit::sha1(const QByteArray &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
}

void TestFileListEdit::filterShowsFilesWithoutExtension()
{
    m_chosen = { writeFile(u"README"_s, "no extension") };
    m_edit->setFileList({}, Document::create());
    m_edit->addFiles();
    // The filters come one per line. A pattern of *.* asks for a dot in the name and would hide
    // README, so the entry for all files needs the single star.
    QVERIFY(m_filterSeen.split(u'\n').contains(u"All Files (*)"_s));
    QVERIFY(!m_filterSeen.contains(u"*.*"_s));
    QCOMPARE(m_edit->fileList().size(), 1);
    QCOMPARE(m_edit->displayNameForFile(m_edit->fileList().first(), {}), u"README"_s);
}

void TestFileListEdit::addedFilesAreAttachedOnce()
{
    const QString paper = writeFile(u"paper.pdf"_s, "paper");
    const QString copy = writeFile(u"copy.pdf"_s, "paper");
    const QString unreadable = m_dir.filePath(u"missing.pdf"_s);
    // Two files with the same bytes, hence the same SHA-1, stand around a path that was never
    // written, so adding must go on after the failure.
    m_chosen = { paper, unreadable, copy };
    m_edit->setFileList({}, Document::create());
    QSignalSpy modified(m_edit, &FileListEdit::modified);
    // A file that cannot be read is not attached, and the user is told which.
    QString shown;
    QTimer closer;
    connect(&closer, &QTimer::timeout, &closer, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    // The message box holds addFiles() in an event loop of its own, so the timer must be running
    // before the call. It fires in that loop every 20 ms until it finds the box and accepts it;
    // otherwise the test would hang.
    closer.start(20);
    m_edit->addFiles();
    QVERIFY2(shown.contains(u"missing.pdf"_s), qPrintable(shown));
    // One signal covers the whole batch, not one for each path.
    QCOMPARE(modified.count(), 1);
    const QList<DocumentFile> files = m_edit->fileList();
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().hash(), sha1("paper"));
    // The same content chosen twice: the later path wins, the record stays one.
    QCOMPARE(files.first().localFile(), QUrl::fromLocalFile(copy));
    QCOMPARE(m_edit->findChildren<FileDisplay *>(u"fileDisplay"_s).size(), 1);
}

void TestFileListEdit::readdingAnUnlinkedFileLinksItAgain()
{
    const QString path = writeFile(u"again.pdf"_s, "again");
    // The record has the hash of the file written above but another path. Adding must find it by
    // hash, clear the mark and take over the new path instead of appending a second record.
    DocumentFile unlinked(sha1("again"), QUrl::fromLocalFile(u"/old/place/again.pdf"_s), QUrl());
    unlinked.setUnlinked(true);
    m_edit->setFileList({ unlinked }, Document::create());
    QCOMPARE(m_edit->findChildren<FileDisplay *>(u"fileDisplay"_s).size(), 0);
    m_chosen = { path };
    m_edit->addFiles();
    const QList<DocumentFile> files = m_edit->fileList();
    QCOMPARE(files.size(), 1);
    QVERIFY(!files.first().isUnlinked());
    QCOMPARE(files.first().localFile(), QUrl::fromLocalFile(path));
}

void TestFileListEdit::cancelledChooserChangesNothing()
{
    const DocumentFile file(sha1("x"), QUrl::fromLocalFile(u"/a/x.pdf"_s), QUrl());
    m_edit->setFileList({ file }, Document::create());
    QSignalSpy modified(m_edit, &FileListEdit::modified);
    // m_chosen is still empty from init(), which is what a cancelled dialog returns.
    m_edit->addFiles();
    QCOMPARE(modified.count(), 0);
    QCOMPARE(m_edit->fileList(), QList<DocumentFile> { file });
}

void TestFileListEdit::removeButtonUnlinksAndKeepsPositions()
{
    DocumentFile first(sha1("1"), QUrl::fromLocalFile(u"/a/one.pdf"_s), QUrl());
    DocumentFile second(sha1("2"), QUrl::fromLocalFile(u"/a/two.pdf"_s), QUrl());
    second.setUnlinked(true);
    DocumentFile third(sha1("3"), QUrl::fromLocalFile(u"/a/three.pdf"_s), QUrl());
    m_edit->setFileList({ first, second, third }, Document::create());
    // Positions cover linked files only: of three records the one at index 1 is skipped, so
    // position 1 belongs to the third file. Using a row number as an index into fileList() would
    // pick the wrong file.
    QCOMPARE(m_edit->documentFilePosition().size(), 2);
    QCOMPARE(m_edit->documentFilePosition().at(1).first, third.hash());

    // The third file's name opens the third file although the second has no row.
    QSignalSpy opened(m_edit, &FileListEdit::fileOpenRequested);
    const auto displays = m_edit->findChildren<FileDisplay *>(u"fileDisplay"_s);
    QCOMPARE(displays.size(), 2);
    // The order of findChildren() is not taken for the order of rows: the display is recognised by
    // its text, and the buttons below by their y position.
    FileDisplay *thirdDisplay = displays.at(0)->text() == u"three.pdf"_s ? displays.at(0)
                                                                          : displays.at(1);
    Q_EMIT thirdDisplay->returnPressed();
    QTRY_COMPARE(opened.count(), 1);
    QCOMPARE(opened.first().first().value<DocumentFile>(), third);

    QSignalSpy modified(m_edit, &FileListEdit::modified);
    const auto removeButtons = m_edit->findChildren<QAbstractButton *>(u"removeFileButton"_s);
    QCOMPARE(removeButtons.size(), 2);
    // The first row's button belongs to the first file.
    QAbstractButton *firstRemove = removeButtons.at(0)->y() < removeButtons.at(1)->y()
        ? removeButtons.at(0)
        : removeButtons.at(1);
    firstRemove->click();
    QTRY_COMPARE(modified.count(), 1);
    const QList<DocumentFile> files = m_edit->fileList();
    // The list keeps its length and order: index 0 is now marked and index 2 untouched, which
    // leaves one of the three files with a row.
    QCOMPARE(files.size(), 3);
    QVERIFY(files.at(0).isUnlinked());
    QVERIFY(!files.at(2).isUnlinked());
    QCOMPARE(m_edit->documentFilePosition().size(), 1);

    m_edit->removeFile(third);
    QVERIFY(m_edit->fileList().at(2).isUnlinked());
}

void TestFileListEdit::readOnlySurvivesARebuild()
{
    const DocumentFile file(sha1("r"), QUrl::fromLocalFile(u"/a/r.pdf"_s), QUrl());
    // Set before the list, so the row is built afterwards and must take over the state.
    m_edit->setReadOnly(true);
    m_edit->setFileList({ file }, Document::create());
    // isHidden() reports the state of the widget itself, while isVisible() would also depend on
    // its parents being shown.
    QVERIFY(m_edit->findChild<FileDisplay *>(u"addFileDisplay"_s)->isHidden());
    QVERIFY(m_edit->findChild<QAbstractButton *>(u"removeFileButton"_s)->isHidden());
    QVERIFY(!m_edit->findChild<FileDisplay *>(u"fileDisplay"_s)->isHidden());
    m_edit->setReadOnly(false);
    QVERIFY(!m_edit->findChild<FileDisplay *>(u"addFileDisplay"_s)->isHidden());
}

// The name of a file of a read-only document still takes the focus, so that the file can be
// opened from the keyboard; the Delete key must not take the file away.
void TestFileListEdit::readOnlyFileIsNotRemovedByTheDeleteKey()
{
    const DocumentFile file(sha1("d"), QUrl::fromLocalFile(u"/a/d.pdf"_s), QUrl());
    m_edit->setFileList({ file }, Document::create());
    m_edit->setReadOnly(true);
    QSignalSpy modified(m_edit, &FileListEdit::modified);
    auto *display = m_edit->findChild<FileDisplay *>(u"fileDisplay"_s);
    QVERIFY(display);
    QTest::keyClick(display, Qt::Key_Delete);
    // Lets a queued removal run now; without this the count of zero could be read too early and
    // prove nothing.
    QCoreApplication::processEvents();
    QCOMPARE(modified.count(), 0);
    QVERIFY(!m_edit->fileList().at(0).isUnlinked());

    m_edit->setReadOnly(false);
    // The same widget gets the key again, so the test also relies on setReadOnly() keeping the
    // existing row.
    QTest::keyClick(display, Qt::Key_Delete);
    QTRY_VERIFY(m_edit->fileList().at(0).isUnlinked());
}

void TestFileListEdit::displayNameOfAFile_data()
{
    QTest::addColumn<QUrl>("localFile");
    QTest::addColumn<bool>("withOrganizer");
    QTest::addColumn<QString>("name");
    // The local name wins even though an organiser is set.
    QTest::newRow("local file: its name without folders")
        << QUrl::fromLocalFile(u"/home/me/papers/growth.pdf"_s) << true << u"growth.pdf"_s;
    QTest::newRow("server only: the organiser's name")
        << QUrl() << true << u"Thompson - 1917 - On Growth and Form"_s;
    QTest::newRow("server only, no organiser: the server's name")
        << QUrl() << false << u"paper.pdf"_s;
}

void TestFileListEdit::displayNameOfAFile()
{
    QFETCH(QUrl, localFile);
    QFETCH(bool, withOrganizer);
    QFETCH(QString, name);
    // Set before the Organizer is built from these settings. The format joins the author's last
    // name, the year and the title with " - ", which gives the name expected in the second row.
    Settings::global()->setValue(
        Settings::Organiser_RenameFilesFormat, u"%a - %y - %t"_s, Settings::SessionOnly);
    Organizer organizer(Settings::global());
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"On Growth and Form"_s);
    document->setFieldValue(Document::YearField, 1917);
    document->setAuthors({ { u"D'Arcy"_s, u"Thompson"_s } });
    const DocumentFile file(
        u"0123"_s, localFile, QUrl(u"https://files.example/f/0123/paper.pdf"_s));
    m_edit->setOrganizer(withOrganizer ? &organizer : nullptr);
    QCOMPARE(m_edit->displayNameForFile(file, document), name);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestFileListEdit)
#include "tst_FileListEdit.moc"
