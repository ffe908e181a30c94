#include <ui/preferences/PreferencesDialog.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPreferencesDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesInOrder();
    void tabsSelectTheirPages_data();
    void tabsSelectTheirPages();
    void okHidesOnceSaved();
};

void TestPreferencesDialog::pagesInOrder()
{
    PreferencesDialog dialog(nullptr, nullptr, nullptr, nullptr, nullptr);
    QStringList titles;
    for (int i = 0; i < dialog.tabWidget()->count(); ++i)
        titles << dialog.tabWidget()->tabText(i);
    QCOMPARE(titles,
        QStringList({ u"General"_s, u"Document Details"_s, u"File Organizer"_s,
            u"Watched Folders"_s, u"BibTeX"_s, u"Zotero"_s, u"Connection"_s }));
}

void TestPreferencesDialog::tabsSelectTheirPages_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("page");

    QTest::newRow("general") << int(PreferencesDialog::GeneralTab) << u"General"_s;
    QTest::newRow("account details") << int(PreferencesDialog::AccountDetailsTab) << u"General"_s;
    QTest::newRow("proxy") << int(PreferencesDialog::ProxySettingsTab) << u"Connection"_s;
    QTest::newRow("folders") << int(PreferencesDialog::FolderMonitoringTab) << u"Watched Folders"_s;
    QTest::newRow("fields") << int(PreferencesDialog::MetadataFieldsTab) << u"Document Details"_s;
    QTest::newRow("zotero") << int(PreferencesDialog::ZoteroSettingsTab) << u"Zotero"_s;
    QTest::newRow("bibtex") << int(PreferencesDialog::BibtexSettingsTab) << u"BibTeX"_s;
    // Anything else leaves the page that was shown.
    QTest::newRow("unknown") << 7 << u"File Organizer"_s;
    QTest::newRow("negative") << -1 << u"File Organizer"_s;
}

void TestPreferencesDialog::tabsSelectTheirPages()
{
    QFETCH(int, tab);
    QFETCH(QString, page);

    PreferencesDialog dialog(nullptr, nullptr, nullptr, nullptr, nullptr);
    dialog.tabWidget()->setCurrentIndex(2);
    dialog.selectTab(PreferencesDialog::Tab(tab));
    QCOMPARE(dialog.tabWidget()->tabText(dialog.tabWidget()->currentIndex()), page);
}

void TestPreferencesDialog::okHidesOnceSaved()
{
    PreferencesDialog dialog(nullptr, nullptr, nullptr, nullptr, nullptr);
    QSignalSpy saved(&dialog, &PreferencesDialog::changesSaved);
    dialog.show();
    auto *buttons = dialog.findChild<QDialogButtonBox *>(u"buttonBox"_s);
    // Nothing changed: nothing to apply.
    QVERIFY(!buttons->button(QDialogButtonBox::Apply)->isEnabled());
    buttons->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(saved.size(), 1);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestPreferencesDialog)
#include "tst_PreferencesDialog.moc"
