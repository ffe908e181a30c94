#include <ui/dialogs/CopyDocumentAsMenu.h>

#include <citationFormat/CslEngine.h>
#include <citationFormat/CslStyles.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCopyDocumentAsMenu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void copiesTheBibliographyAsHtmlAndText();
    void styleThatCannotFormatReportsAndCopiesNothing();
};

void TestCopyDocumentAsMenu::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    CslEngine::setLocalesDirectory(u"/usr/share/citation-style-language/locales"_s);
}

void TestCopyDocumentAsMenu::copiesTheBibliographyAsHtmlAndText()
{
    QTemporaryDir directory;
    QVERIFY(QFile::copy(
        u"/usr/share/citation-style-language/styles/apa.csl"_s, directory.filePath(u"apa.csl"_s)));
    CslStyles styles({ directory.path() });
    QVERIFY(styles.setSelectedStyleId(u"http://www.zotero.org/styles/apa"_s, false));
    Document::Pointer document = Document::create();
    document->setType(Document::Book);
    document->setAuthors({ { u"Anders"_s, u"Ängström"_s } });
    document->setFieldValue(Document::TitleField, u"Recherches sur le spectre solaire"_s);
    document->setYear(1868);

    QAction action(u"Copy As"_s);
    CopyDocumentAsMenu menu(&action, &styles, nullptr);
    QSignalSpy copied(&menu, &CopyDocumentAsMenu::copied);
    QGuiApplication::clipboard()->clear();
    menu.copyAsFormattedCitation();
    QVERIFY(copied.isEmpty());
    menu.setDocuments({ document });
    menu.copyAsFormattedCitation();
    QVERIFY(copied.wait(30000));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QVERIFY2(data->html().contains(u"&#196;ngstr&#246;m, A. (1868)."_s), qPrintable(data->html()));
    QVERIFY2(data->text().startsWith(u"Ängström, A. (1868). Recherches sur le spectre solaire."_s),
        qPrintable(data->text()));
    QVERIFY(!data->text().contains(u'<'));

    // The user's route: the entry's submenu, "Formatted Citation".
    QMenu *forms = action.menu();
    QVERIFY(forms);
    QAction *formatted = forms->findChild<QAction *>(u"copyAsFormattedCitationAction"_s);
    QVERIFY(formatted);
    QCOMPARE(formatted->text(), u"Formatted Citation"_s);
    QGuiApplication::clipboard()->clear();
    formatted->trigger();
    QVERIFY(copied.wait(30000));
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(u"Ängström, A. (1868)."_s));
}

void TestCopyDocumentAsMenu::styleThatCannotFormatReportsAndCopiesNothing()
{
    QTemporaryDir directory;
    QFile style(directory.filePath(u"broken.csl"_s));
    QVERIFY(style.open(QIODevice::WriteOnly));
    style.write("<?xml version=\"1.0\"?>\n<style xmlns=\"http://purl.org/net/xbiblio/csl\" "
                "class=\"in-text\" version=\"1.0\"><info><title>Broken</title>"
                "<id>http://example.org/broken</id></info><citation><layout>"
                "<bogus-element/></layout></citation></style>\n");
    style.close();
    CslStyles styles({ directory.path() });
    QVERIFY(styles.setSelectedStyleId(u"http://example.org/broken"_s, false));
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"Walden"_s);
    QAction action(u"Copy As"_s);
    CopyDocumentAsMenu menu(&action, &styles, nullptr);
    QSignalSpy failed(&menu, &CopyDocumentAsMenu::copyFailed);
    QGuiApplication::clipboard()->setText(u"kept"_s);
    menu.setDocuments({ document });
    menu.copyAsFormattedCitation();
    QVERIFY(failed.wait(30000));
    QVERIFY(failed.first().at(0).toString().contains(u"CSL error"_s));
    QCOMPARE(QGuiApplication::clipboard()->text(), u"kept"_s);
}

QTEST_MAIN(TestCopyDocumentAsMenu)
#include "tst_CopyDocumentAsMenu.moc"
