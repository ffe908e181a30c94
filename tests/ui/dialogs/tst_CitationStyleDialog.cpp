#include <citationFormat/CslStyles.h>
#include <localData/AbbreviationsStore.h>
#include <shared/Notification.h>
#include <shared/widgets/Throbber.h>
#include <shared/widgets/ThrobberWidget.h>
#include <ui/dialogs/CitationStyleDialog.h>
#include <ui/dialogs/FetchStyleFromUrlWidget.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/dialogs/PublicationAbbreviationsWidget.h>

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString alphaId = u"http://styles.example/alpha"_s;

enum class Closing { Done, Escape, CloseWindow };

// How a remote search ends, or that it was never sent.
enum class SearchEnd { Answered, Failed, Canceled, NotSent, StillRunning };

QString shownText(const QObject *dialog, const QString &bar)
{
    const auto *notifications = dialog->findChild<NotificationBar *>(bar);
    const Notification::Pointer shown
        = notifications ? notifications->currentNotification() : Notification::Pointer();
    return shown ? shown->text() : QString();
}

} // namespace

Q_DECLARE_METATYPE(Closing)
Q_DECLARE_METATYPE(SearchEnd)

class TestCitationStyleDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void showOpensTheTab_data();
    void showOpensTheTab();
    void closingConfirmsTheSelectedStyle_data();
    void closingConfirmsTheSelectedStyle();
    void accessChoiceIsSentUnconfirmed();
    void searchingAndInstallingMoreStyles();
    void droppedStyleAddresses_data();
    void droppedStyleAddresses();
    void removingTheSelectedStyleSelectsAnother_data();
    void removingTheSelectedStyleSelectsAnother();
    void editorRowUsesTheStyle();
    void busyIndicatorEndsWithTheSearches_data();
    void busyIndicatorEndsWithTheSearches();
    void messagesShowOnBothStyleTabs();
    void styleFromAnAddress();
    void abbreviationsPageIsSavedOnClosing();
    void arrowKeysInTheSearchFieldsMoveTheList_data();
    void arrowKeysInTheSearchFieldsMoveTheList();

private:
    QTemporaryDir m_directory;
    QTemporaryDir m_abbreviationLists;
    std::unique_ptr<AbbreviationsStore> m_abbreviations;
    std::unique_ptr<CslStyles> m_styles;
    std::unique_ptr<CitationStyleDialog> m_dialog;
};

void TestCitationStyleDialog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(u"Quillery Tests"_s);
    QCoreApplication::setApplicationName(u"tst_CitationStyleDialog"_s);
    QFile file(m_directory.path() + u"/alpha.csl"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        u"<style><info><title>Alpha</title><id>%1</id></info></style>"_s.arg(alphaId).toUtf8());
}

void TestCitationStyleDialog::init()
{
    Settings::global()->setValue(Settings::View_CitationStyleShowAccess, true);
    m_dialog.reset();
    m_styles = std::make_unique<CslStyles>(QStringList { m_directory.path() });
    m_abbreviations = std::make_unique<AbbreviationsStore>();
    m_abbreviations->setListsDirectories(
        m_abbreviationLists.filePath(u"user"_s), m_abbreviationLists.filePath(u"bundled"_s));
    m_styles->setAbbreviationsStore(m_abbreviations.get());
    m_dialog
        = std::make_unique<CitationStyleDialog>(m_styles.get(), nullptr, nullptr, nullptr, nullptr);
}

void TestCitationStyleDialog::showOpensTheTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("page");
    QTest::newRow("installed") << 0 << u"citationStylesInstalled"_s;
    QTest::newRow("about") << 3 << u"citationStylesAbout"_s;
    QTest::newRow("out of range") << 7 << u"citationStylesInstalled"_s;
}

void TestCitationStyleDialog::showOpensTheTab()
{
    QFETCH(int, tab);
    QFETCH(QString, page);
    m_dialog->show(CitationStyleDialog::Tab(tab));
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(
        m_dialog->findChild<QTabWidget *>(u"tabWidget"_s)->currentWidget()->objectName(), page);
}

void TestCitationStyleDialog::closingConfirmsTheSelectedStyle_data()
{
    QTest::addColumn<Closing>("closing");
    QTest::addColumn<bool>("selected");
    QTest::newRow("done") << Closing::Done << true;
    QTest::newRow("escape") << Closing::Escape << true;
    QTest::newRow("window closed") << Closing::CloseWindow << true;
    QTest::newRow("done without a selected style") << Closing::Done << false;
}

void TestCitationStyleDialog::closingConfirmsTheSelectedStyle()
{
    QFETCH(Closing, closing);
    QFETCH(bool, selected);
    if (selected)
        QVERIFY(m_styles->setSelectedStyleId(alphaId, true));
    m_dialog->show(CitationStyleDialog::InstalledTab);
    QSignalSpy changed(m_dialog.get(), &CitationStyleDialog::styleChanged);
    QSignalSpy accepted(m_dialog.get(), &QDialog::accepted);

    switch (closing) {
    case Closing::Done:
        m_dialog->findChild<QPushButton *>(u"doneButton"_s)->click();
        break;
    case Closing::Escape:
        QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
        break;
    case Closing::CloseWindow:
        m_dialog->close();
        break;
    }
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first(), QVariantList({ selected ? alphaId : QString(), true, true }));
    QCOMPARE(accepted.size(), 1);
    QVERIFY(!m_dialog->isVisible());
}

void TestCitationStyleDialog::accessChoiceIsSentUnconfirmed()
{
    QVERIFY(m_styles->setSelectedStyleId(alphaId, true));
    auto *access = m_dialog->findChild<QComboBox *>(u"includeAccess"_s);
    QSignalSpy changed(m_dialog.get(), &CitationStyleDialog::styleChanged);
    m_dialog->findChild<QListView *>(u"styleNameList"_s)->setCurrentIndex({});
    access->setCurrentIndex(1);
    QCOMPARE(changed.size(), 0);

    m_dialog->show(CitationStyleDialog::InstalledTab);
    access->setCurrentIndex(0);
    access->setCurrentIndex(1);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last(), QVariantList({ alphaId, false, false }));
}

void TestCitationStyleDialog::searchingAndInstallingMoreStyles()
{
    m_dialog->show(CitationStyleDialog::GetMoreStylesTab);
    auto *field = m_dialog->findChild<QLineEdit *>(u"remoteStyleSearchField"_s);
    auto *search = m_dialog->findChild<QPushButton *>(u"remoteStyleSearchButton"_s);
    auto *list = m_dialog->findChild<QListWidget *>(u"remoteStyleList"_s);
    auto *install = m_dialog->findChild<QPushButton *>(u"installStyleButton"_s);
    auto *status = m_dialog->findChild<QLabel *>(u"remoteStyleStatus"_s);
    QVERIFY(field && search && list && install && status);

    QSignalSpy searches(m_dialog.get(), &CitationStyleDialog::searchRemoteCsls);
    QSignalSpy downloads(m_dialog.get(), &CitationStyleDialog::downloadFileId);
    search->click();
    QCOMPARE(searches.count(), 0); // nothing typed

    field->setText(u"  nature "_s);
    search->click();
    QCOMPARE(searches.count(), 1);
    QCOMPARE(searches.at(0).at(0).toString(), u"nature"_s);

    RemoteStylesProxy::SearchResults found;
    found.query = u"nature"_s;
    found.total = 3;
    found.csls = { { u"http://styles.example/nature"_s, u"Nature"_s, {}, {}, {} },
        { QString(), u"No id"_s, {}, {}, {} },
        { u"http://styles.example/bare"_s, QString(), {}, {}, {} } };
    m_dialog->gotSearchRemoteCsls(found);
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->text(), u"http://styles.example/bare"_s);
    QVERIFY(!install->isEnabled());
    list->setCurrentRow(0);
    install->click();
    QCOMPARE(downloads.count(), 1);
    QCOMPARE(downloads.at(0).at(0).toString(), u"http://styles.example/nature"_s);
    QCOMPARE(downloads.at(0).at(1).value<CslStyles::ActionPostDownload>(),
        CslStyles::SelectAfterDownload);

    m_dialog->gotSearchRemoteCsls({});
    QCOMPARE(status->text(), u"No citation styles found."_s);
    m_dialog->searchCslsFailed(u"The style service cannot be reached."_s);
    QCOMPARE(status->text(), u"The style service cannot be reached."_s);
}

void TestCitationStyleDialog::droppedStyleAddresses_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("fetched");
    QTest::newRow("web address") << QUrl(u"https://styles.example/beta"_s) << true;
    QTest::newRow("local file") << QUrl::fromLocalFile(u"/tmp/beta.csl"_s) << false;
}

// A style address dropped on the installed styles is fetched and used; anything but a web
// address is refused with a message.
void TestCitationStyleDialog::droppedStyleAddresses()
{
    QFETCH(QUrl, url);
    QFETCH(bool, fetched);
    auto *list = m_dialog->findChild<QListView *>(u"styleNameList"_s);
    QVERIFY(list);
    QSignalSpy downloads(m_dialog.get(), &CitationStyleDialog::downloadFileId);
    QMimeData data;
    data.setUrls({ url });
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);

    QCOMPARE(downloads.size(), fetched ? 1 : 0);
    if (fetched) {
        QCOMPARE(downloads.first().at(0).toString(), url.toString());
        QCOMPARE(downloads.first().at(1).value<CslStyles::ActionPostDownload>(),
            CslStyles::SelectAfterDownload);
    } else {
        const QString notice = shownText(m_dialog.get(), u"notificationBar"_s);
        QVERIFY2(notice.contains(u"beta.csl"_s), qPrintable(notice));
    }
}

void TestCitationStyleDialog::removingTheSelectedStyleSelectsAnother_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("selected");
    QTest::newRow("a middle row gives the next") << u"beta"_s << u"gamma"_s;
    QTest::newRow("the last row gives the one before") << u"gamma"_s << u"beta"_s;
    QTest::newRow("the first row gives the next") << u"alpha"_s << u"beta"_s;
}

void TestCitationStyleDialog::removingTheSelectedStyleSelectsAnother()
{
    QFETCH(QString, removed);
    QFETCH(QString, selected);
    QTemporaryDir shipped;
    QTemporaryDir user;
    const QStringList names { u"alpha"_s, u"beta"_s, u"gamma"_s };
    for (const QString &name : names) {
        QFile file(user.filePath(name + u".csl"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(u"<style><info><title>%1</title><id>http://styles.example/user/%1</id></info>"
                   "</style>"_s.arg(name)
                .toUtf8());
    }
    m_dialog.reset();
    m_styles = std::make_unique<CslStyles>(QStringList { shipped.path(), user.path() });
    m_dialog
        = std::make_unique<CitationStyleDialog>(m_styles.get(), nullptr, nullptr, nullptr, nullptr);
    const QString removedId = u"http://styles.example/user/"_s + removed;
    QVERIFY(m_styles->setSelectedStyleId(removedId, true));
    m_dialog->show(CitationStyleDialog::InstalledTab);

    QVERIFY(m_styles->deleteStyle(removedId, user.filePath(removed + u".csl"_s)));
    QTRY_COMPARE(m_styles->selectedStyleId(), u"http://styles.example/user/"_s + selected);
    auto *list = m_dialog->findChild<QListView *>(u"styleNameList"_s);
    QCOMPARE(list->currentIndex().data(CslStyles::StyleIdRole).toString(),
        m_styles->selectedStyleId());
}

// The current row of the installed list opens the editor row; its button makes the style the
// selected one.
void TestCitationStyleDialog::editorRowUsesTheStyle()
{
    m_dialog->show(CitationStyleDialog::InstalledTab);
    auto *list = m_dialog->findChild<QListView *>(u"styleNameList"_s);
    list->setCurrentIndex(list->model()->index(0, 0));
    QWidget *row = list->indexWidget(list->currentIndex());
    QVERIFY(row);
    auto *use = row->findChild<QPushButton *>(u"useThisStyle"_s);
    QVERIFY(use);
    QCOMPARE(use->text(), u"Use this Style"_s);
    use->click();
    QCOMPARE(m_styles->selectedStyleId(), alphaId);
    QTRY_VERIFY(!list->indexWidget(list->currentIndex()));
}

void TestCitationStyleDialog::busyIndicatorEndsWithTheSearches_data()
{
    QTest::addColumn<SearchEnd>("end");
    QTest::addColumn<bool>("running");
    QTest::newRow("answered") << SearchEnd::Answered << false;
    QTest::newRow("failed") << SearchEnd::Failed << false;
    QTest::newRow("canceled") << SearchEnd::Canceled << false;
    QTest::newRow("empty query, never sent") << SearchEnd::NotSent << false;
    QTest::newRow("not answered yet") << SearchEnd::StillRunning << true;
}

// The busy indicator runs while a sent search has no answer; a failure ends the search as an
// answer does, and an empty query, which is never sent, leaves nothing to wait for.
void TestCitationStyleDialog::busyIndicatorEndsWithTheSearches()
{
    QFETCH(SearchEnd, end);
    QFETCH(bool, running);
    m_dialog->show(CitationStyleDialog::GetMoreStylesTab);
    auto *field = m_dialog->findChild<QLineEdit *>(u"remoteStyleSearchField"_s);
    auto *search = m_dialog->findChild<QPushButton *>(u"remoteStyleSearchButton"_s);
    auto *busy = m_dialog->findChild<ThrobberWidget *>(u"more_throbberWidget"_s);
    QVERIFY(field && search && busy);
    QSignalSpy searches(m_dialog.get(), &CitationStyleDialog::searchRemoteCsls);

    // One search answered before: the count never goes below what was asked.
    field->setText(u"nature"_s);
    search->click();
    m_dialog->gotSearchRemoteCsls({});
    m_dialog->gotSearchRemoteCsls({});
    QCOMPARE(m_dialog->pendingSearches(), 0);

    field->setText(end == SearchEnd::NotSent ? u"   "_s : u"science"_s);
    search->click();
    QCOMPARE(searches.size(), end == SearchEnd::NotSent ? 1 : 2);
    QCOMPARE(busy->throbber()->isActive(), end != SearchEnd::NotSent);
    switch (end) {
    case SearchEnd::Answered:
        m_dialog->gotSearchRemoteCsls({});
        break;
    case SearchEnd::Failed:
        m_dialog->searchCslsFailed(u"Server error when searching styles."_s);
        break;
    case SearchEnd::Canceled:
        m_dialog->searchCslsCanceled();
        break;
    case SearchEnd::NotSent:
    case SearchEnd::StillRunning:
        break;
    }
    QCOMPARE(busy->throbber()->isActive(), running);
    QCOMPARE(m_dialog->pendingSearches(), running ? 1 : 0);
}

// A message shows on both style tabs; closing it on one removes it from the other. Service
// texts are shown as they are, never as markup.
void TestCitationStyleDialog::messagesShowOnBothStyleTabs()
{
    m_dialog->show(CitationStyleDialog::GetMoreStylesTab);
    m_dialog->checkUpdateFailed(u"Styles <b>could not</b> be checked."_s);
    const QString escaped = u"Styles &lt;b&gt;could not&lt;/b&gt; be checked."_s;
    QCOMPARE(shownText(m_dialog.get(), u"notificationBar"_s), escaped);
    QCOMPARE(shownText(m_dialog.get(), u"moreStyles_notificationBar"_s), escaped);
    m_dialog->findChild<NotificationBar *>(u"moreStyles_notificationBar"_s)->dismissNotification();
    QCOMPARE(shownText(m_dialog.get(), u"notificationBar"_s), QString());
    QCOMPARE(shownText(m_dialog.get(), u"moreStyles_notificationBar"_s), QString());
}

// The address strip's failure shows in the bars until the address is edited; an installed
// style brings the installed styles back.
void TestCitationStyleDialog::styleFromAnAddress()
{
    m_dialog->show(CitationStyleDialog::GetMoreStylesTab);
    auto *strip = m_dialog->findChild<FetchStyleFromUrlWidget *>(u"fetchStyleFromUrlWidget"_s);
    auto *tabs = m_dialog->findChild<QTabWidget *>(u"tabWidget"_s);
    QVERIFY(strip && tabs);
    Q_EMIT strip->downloadFailed(u"Page not found."_s);
    QCOMPARE(shownText(m_dialog.get(), u"moreStyles_notificationBar"_s), u"Page not found."_s);
    QCOMPARE(shownText(m_dialog.get(), u"notificationBar"_s), u"Page not found."_s);
    QTest::keyClick(strip->findChild<QLineEdit *>(u"styleUrl"_s), Qt::Key_A);
    QCOMPARE(shownText(m_dialog.get(), u"moreStyles_notificationBar"_s), QString());
    QCOMPARE(shownText(m_dialog.get(), u"notificationBar"_s), QString());

    Q_EMIT strip->downloadFinished();
    QCOMPARE(tabs->currentIndex(), int(CitationStyleDialog::InstalledTab));
}

void TestCitationStyleDialog::abbreviationsPageIsSavedOnClosing()
{
    m_dialog->show(CitationStyleDialog::AbbreviationsTab);
    auto *page = m_dialog->findChild<QWidget *>(u"citationStylesAbbreviations"_s);
    QVERIFY(page);
    QVERIFY(page->findChild<PublicationAbbreviationsWidget *>());
    QVERIFY(m_abbreviations->createNewList(u"Mine"_s));
    QVERIFY(m_abbreviations->setUserEdit(u"Journal of Tests"_s, u"J. Tests"_s, u"Mine"_s));
    m_dialog->close();
    QFile file(m_abbreviationLists.filePath(u"user/Mine.txt"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("J. Tests"));
}

void TestCitationStyleDialog::arrowKeysInTheSearchFieldsMoveTheList_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("down without a current row") << -1 << int(Qt::Key_Down) << 0;
    QTest::newRow("down") << 0 << int(Qt::Key_Down) << 1;
    QTest::newRow("down on the last row") << 2 << int(Qt::Key_Down) << 2;
    QTest::newRow("up") << 2 << int(Qt::Key_Up) << 1;
    QTest::newRow("up on the first row") << 0 << int(Qt::Key_Up) << 0;
    QTest::newRow("up without a current row") << -1 << int(Qt::Key_Up) << -1;
    QTest::newRow("other key") << 1 << int(Qt::Key_X) << 1;
}

void TestCitationStyleDialog::arrowKeysInTheSearchFieldsMoveTheList()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    m_dialog->show(CitationStyleDialog::GetMoreStylesTab);
    auto *field = m_dialog->findChild<QLineEdit *>(u"remoteStyleSearchField"_s);
    auto *list = m_dialog->findChild<QListWidget *>(u"remoteStyleList"_s);
    RemoteStylesProxy::SearchResults found;
    found.total = 3;
    found.csls = { { u"http://styles.example/a"_s, u"A"_s, {}, {}, {} },
        { u"http://styles.example/b"_s, u"B"_s, {}, {}, {} },
        { u"http://styles.example/c"_s, u"C"_s, {}, {}, {} } };
    m_dialog->gotSearchRemoteCsls(found);
    list->setCurrentRow(from);
    field->setText(u"ab"_s);
    field->setCursorPosition(1);
    QTest::keyClick(field, Qt::Key(key));
    QCOMPARE(list->currentRow(), to);
    // The field had the key too: a letter is typed.
    QCOMPARE(field->text(), key == Qt::Key_X ? u"axb"_s : u"ab"_s);
}

QTEST_MAIN(TestCitationStyleDialog)
#include "tst_CitationStyleDialog.moc"
