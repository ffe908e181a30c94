/*
 * Runs a real encrypted file through PdfnetPdfBackend with InputDialogPasswordProvider as the
 * password source, and answers the dialogs from a script. The dialog is modal and holds the test
 * inside openFile(), so DialogScript works from a timer that fires in the dialog's own event loop.
 * It notes what the dialog shows, then types an answer or cancels, and the test compares those
 * notes after the call has returned. The encrypted copies are made once in initTestCase() with the
 * qpdf tool.
 */
#include "../../pdfnet/PdfFixtures.h"

#include <pdfViewer/widgets/InputDialogPasswordProvider.h>
#include <pdfnet/PdfnetPdfBackend.h>

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Answers each password dialog as the user would: types the next answer and confirms, or
// cancels once the answers run out.
class DialogScript final : public QObject
{
public:
    // Has to be created before the call that opens the dialog, since that call does not return
    // until the dialog has been answered.
    explicit DialogScript(const QStringList &answers)
        : m_answers(answers)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &DialogScript::answer);
        m_timer.start();
    }

    int asked = 0;
    QString title;
    QString label;
    QLineEdit::EchoMode echoMode = QLineEdit::Normal;
    QString initialText;

private:
    // Runs on every tick, also while no dialog is open or another one is in front; such ticks are
    // ignored and the next one looks again.
    void answer()
    {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != u"pdfPasswordDialog"_s)
            return;
        ++asked;
        // Read before the dialog is closed. A later dialog overwrites these fields, so after two
        // prompts they describe the second one.
        title = dialog->windowTitle();
        label = dialog->labelText();
        echoMode = dialog->textEchoMode();
        initialText = dialog->textValue();
        // With the single answer "nope" the first dialog takes it and the second finds the list
        // empty and is cancelled, which makes asked 2.
        if (m_answers.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->setTextValue(m_answers.takeFirst());
        dialog->accept();
    }

    QStringList m_answers;
    QTimer m_timer;
};

} // namespace

class TestInputDialogPasswordProvider : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void opensThroughThePrompt_data();
    void opensThroughThePrompt();
    void emptyTextConfirmedIsReturned();

private:
    QTemporaryDir m_dir;
};

void TestInputDialogPasswordProvider::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A skip in initTestCase() leaves out the whole class, not just the rows that need the
    // encrypted files.
    if (!PdfFixtures::hasTool(u"qpdf"_s))
        QSKIP("qpdf (Debian package qpdf) is needed to encrypt the fixtures");
    const QString pages
        = PdfFixtures::makePdf(QFINDTESTDATA("../../pdfnet/data/pages.tex"), m_dir.path());
    QVERIFY(!pages.isEmpty());
    QVERIFY(!PdfFixtures::encrypt(
        pages, m_dir.filePath(u"cyrillic-aes256.pdf"_s), u"пароль"_s, u"256"_s)
                 .isEmpty());
    // Older handlers keep the password in PDFDocEncoding: Latin-1 bytes, not UTF-8.
    QVERIFY(!PdfFixtures::encrypt(
        pages, m_dir.filePath(u"latin-aes128.pdf"_s), u"pässwörd"_s, u"128"_s, { u"--use-aes=y"_s })
                 .isEmpty());
}

void TestInputDialogPasswordProvider::opensThroughThePrompt_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("asked");

    const QString cyrillic = u"cyrillic-aes256.pdf"_s;
    const QString latin = u"latin-aes128.pdf"_s;
    QTest::newRow("non-Latin password, AES-256")
        << cyrillic << QStringList { u"пароль"_s } << true << 1;
    QTest::newRow("Latin-1 password, older handler")
        << latin << QStringList { u"pässwörd"_s } << true << 1;
    QTest::newRow("wrong password asks again")
        << cyrillic << QStringList { u"parol"_s, u"пароль"_s } << true << 2;
    QTest::newRow("cancel leaves it closed") << latin << QStringList() << false << 1;
    QTest::newRow("wrong, then cancel") << cyrillic << QStringList { u"nope"_s } << false << 2;
}

void TestInputDialogPasswordProvider::opensThroughThePrompt()
{
    QFETCH(QString, file);
    QFETCH(QStringList, answers);
    QFETCH(bool, opens);
    QFETCH(int, asked);

    QWidget window;
    InputDialogPasswordProvider provider(&window);
    PdfnetPdfBackend backend;
    DialogScript script(answers);
    QCOMPARE(backend.openFile(m_dir.filePath(file), &provider), opens);
    QCOMPARE(backend.isOpen(), opens);
    QCOMPARE(backend.pageCount() > 0, opens);
    QCOMPARE(script.asked, asked);
    QCOMPARE(script.title, u"Enter Password"_s);
    QCOMPARE(script.label,
        u"This PDF file is password protected. Please enter the password to open it."_s);
    QCOMPARE(script.echoMode, QLineEdit::Password);
    // Holds for the repeated prompt too: after "parol" was refused, the second dialog must start
    // empty.
    QCOMPARE(script.initialText, QString());
}

void TestInputDialogPasswordProvider::emptyTextConfirmedIsReturned()
{
    QWidget window;
    InputDialogPasswordProvider provider(&window);
    // A list with one empty string is not an empty list, so the script confirms the dialog instead
    // of cancelling it. The ok flag is then what tells an empty password from a cancel.
    DialogScript script({ QString() });
    bool ok = false;
    QCOMPARE(provider.requestPassword(u"locked.pdf"_s, &ok), QString());
    QVERIFY(ok);
}

QTEST_MAIN(TestInputDialogPasswordProvider)
#include "tst_InputDialogPasswordProvider.moc"
