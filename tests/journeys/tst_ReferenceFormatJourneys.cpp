#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace Journey;

// A reading list kept in another reference manager comes in as RIS and goes out as EndNote XML.
class TestReferenceFormatJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void risImportLeavesAsEndnoteXml();

private:
    QTemporaryDir m_home;
};

void TestReferenceFormatJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

void TestReferenceFormatJourneys::risImportLeavesAsEndnoteXml()
{
    useDataDirectory(m_home.filePath(u"library"_s));
    const QString ris = m_home.filePath(u"reading list.ris"_s);
    {
        QFile file(ris);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("TY  - JOUR\r\nT1  - Seed dispersal by birds\r\nin vivo and in the field\r\n"
                   "AU  - Jordano, Pedro\r\nPY  - 2003\r\nJO  - Ecology\r\nER  - \r\n\r\n"
                   "TY  - BOOK\r\nT1  - On Growth and Form\r\nAU  - Thompson, D'Arcy\r\n"
                   "PY  - 1917\r\nPB  - Cambridge University Press\r\nER\r\n"
                   "TY  - CHAP\r\nT1  - Mutualistic networks\r\nA1  - Bascompte, Jordi\r\n"
                   "PY  - 2007\r\nER  - \r\n");
    }
    const QStringList titles { u"Mutualistic networks"_s, u"On Growth and Form"_s,
        u"Seed dispersal by birds in vivo and in the field"_s };

    Program program;
    QVERIFY(program.start());
    QVERIFY(clickSidebarEntry(program.window(), u"All Documents"_s));
    program.dialogs()->files = QStringList { ris };
    QVERIFY(chooseMenuEntry(
        program.window(), program.form()->menuFile, program.form()->actionImportFile));
    waitForJobs(program.window());
    QTRY_COMPARE_WITH_TIMEOUT(shownTitles(program.table()), titles, 30000);
    QVERIFY(program.warnings.isEmpty());
    QVERIFY(screenshot(program.window(), u"reference-formats-imported.png"_s));

    // Everything selected, then File › Export… as EndNote XML.
    QVERIFY(clickRow(program.table(), 0));
    QTest::keyClick(program.table(), Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE(program.window()->selectedDocuments().size(), titles.size());
    const QString exported = m_home.filePath(u"reading list.xml"_s);
    program.dialogs()->saveTarget = exported;
    program.dialogs()->saveFormat = u"*.xml"_s;
    QVERIFY(
        chooseMenuEntry(program.window(), program.form()->menuFile, program.form()->actionExport));
    waitForJobs(program.window());
    QTRY_VERIFY(QFileInfo(exported).size() > 0);
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    QCOMPARE(xml.count("<record>"), titles.size());
    for (const QString &title : titles)
        QVERIFY2(xml.contains("<title>" + title.toUtf8() + "</title>"), qPrintable(title));
    QVERIFY(xml.contains("<ref-type name=\"Book Section\">7</ref-type>"));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestReferenceFormatJourneys)
#include "tst_ReferenceFormatJourneys.moc"
