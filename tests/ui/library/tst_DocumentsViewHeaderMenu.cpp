/*
 * Checks the menu on the table header of a DocumentsView: which entries it offers, how checking or
 * dragging changes the columns, and how the choices survive in the settings. A test builds a
 * Fixture, opens the menu through it, toggles an entry found by its text and compares the view's
 * columns. Settings::global() is the state shared between fixtures: a second Fixture in the same
 * test reads what the first one stored, and cleanup() removes it afterwards. The column layout is
 * written with a delay, so tests that depend on it wait for layoutStored() first.
 */
#include <ui/library/DocumentsView.h>
#include <ui/library/DocumentsViewHeaderMenu.h>

#include <data/records/Document.h>
#include <shared/ColumnFilter.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

using Fields = QList<Document::Field>;
using BasicField = DocumentsViewHeaderMenu::BasicField;

namespace {

// Eight of the nine basic fields, in the menu's default order. Issue / Volume is left out, so one
// basic entry starts unchecked.
const Fields tableColumns = { Document::FavouriteField, Document::ReadField,
    Document::AttachmentIconField, Document::AuthorsField, Document::TitleField,
    Document::YearField, Document::PublicationField, Document::AddedField };

// A table over a plain model with a column per field; the header menu feature is on.
struct Fixture
{
    // The column list must not be empty, because its first field is passed on as well.
    explicit Fixture(const Fields &columns = tableColumns)
        : model(3, Document::LastField)
    {
        // Set before the view is constructed, so the view finds the feature on whenever it reads
        // the flag.
        Settings::global()->setValue(Settings::Feature_DocumentsViewHeaderMenu, true);
        view = std::make_unique<DocumentsView>();
        view->setModel(&model);
        view->setColumns(DocumentsView::TableView, columns, columns.first());
        // The citations mode gets its own column, since several tests switch to it and back.
        view->setColumns(
            DocumentsView::CitationsView, { Document::CitationField }, Document::CitationField);
        view->setViewMode(DocumentsView::TableView);
        view->resize(900, 300);
        view->show();
    }

    // Opens the menu directly, without a context menu request from the header. The result is null
    // when the view is not in table mode.
    QMenu *showMenu()
    {
        view->headerMenu()->showMenu(QPoint(5, 5));
        return view->headerMenu()->menu();
    }

    // Looks through the main menu first and then its More submenu, and returns the first action
    // with exactly this text, or null. The menu must have been opened before, because menu() is
    // null until then and is dereferenced here.
    QAction *entry(const QString &text)
    {
        QMenu *menu = view->headerMenu()->menu();
        const QList<QAction *> actions
            = menu->actions() + view->headerMenu()->moreMenu()->actions();
        for (QAction *action : actions) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    // Declared before the view so that it outlives it: members are destroyed in reverse order, and
    // the view works on this model.
    QStandardItemModel model;
    std::unique_ptr<DocumentsView> view;
};

// The view stores its layout a moment after its columns change: true once no store is pending.
bool layoutStored(const DocumentsView *view)
{
    // Timers of nested children, such as those inside the header, are left out. Without timers
    // none_of() yields true, which counts as stored.
    const QList<QTimer *> timers = view->findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
    return std::none_of(
        timers.begin(), timers.end(), [](const QTimer *timer) { return timer->isActive(); });
}

// Drops the checked flags, so that two configurations can be compared by order alone.
Fields basicOrder(const QList<BasicField> &configuration)
{
    Fields fields;
    for (const BasicField &entry : configuration)
        fields.append(entry.field);
    return fields;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration: initTestCase() once, cleanup()
// after each test function and each data row, and a _data slot just before the test it feeds.
class TestDocumentsViewHeaderMenu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void menuBlob();
    void foreignOrTruncatedMenuBlobIsIgnored_data();
    void foreignOrTruncatedMenuBlobIsIgnored();
    void menuOpensOnlyInTableMode();
    void menuEntries();
    void checkingPlacesTheColumn_data();
    void checkingPlacesTheColumn();
    void entriesReportThroughTheirSlot();
    void lastColumnStays();
    void movingAColumnReordersTheMenu();
    void menuChoicesOutlastARestart_data();
    void menuChoicesOutlastARestart();
    void movedColumnStaysMoved_data();
    void movedColumnStaysMoved();
};

void TestDocumentsViewHeaderMenu::initTestCase()
{
    // Must come before the first use of the settings, so that standard paths already point to the
    // test locations.
    QStandardPaths::setTestModeEnabled(true);
}

void TestDocumentsViewHeaderMenu::cleanup()
{
    // Without this, a stored layout or menu order would override the columns that the next Fixture
    // asks for.
    Settings::global()->remove(Settings::Feature_DocumentsViewHeaderMenu);
    Settings::global()->remove(Settings::View_DocumentsColumnsTableView);
    Settings::global()->remove(Settings::View_DocumentsMenu);
}

void TestDocumentsViewHeaderMenu::menuBlob()
{
    // Year stands before Title here, the reverse of the default order, so a result that merely
    // fell back to the defaults would fail the checks below.
    const QList<BasicField> configuration
        = { { Document::YearField, true }, { Document::TitleField, false } };
    const QByteArray blob = DocumentsViewHeaderMenu::configurationToByteArray(configuration);
    // Count, then per entry the field as a big-endian 32-bit number and the flag as one byte.
    QCOMPARE(blob.toHex(),
        QByteArray("00000002"
                   "00000056"
                   "01"
                   "00000019"
                   "00"));
    QCOMPARE(DocumentsViewHeaderMenu::configurationFromByteArray(blob), configuration);

    // A stored configuration comes first, completed by the missing basic fields.
    Settings::global()->setValue(Settings::View_DocumentsMenu, blob);
    // Built after the blob is in the settings, because the view's menu takes its configuration
    // from there.
    Fixture fixture;
    const QList<BasicField> read = fixture.view->headerMenu()->basicFieldsConfiguration();
    // Two fields come from the blob and the other basic fields are filled in, so the size equals
    // the full list without duplicates of Year or Title.
    QCOMPARE(read.size(), DocumentsViewHeaderMenu::basicFields().size());
    QCOMPARE(read.at(0).field, Document::YearField);
    QCOMPARE(read.at(1).field, Document::TitleField);
}

// The rows are variations of the valid blob 00000001 00000056 01, a count of one followed by a
// five-byte entry. Each breaks the format in one respect.
void TestDocumentsViewHeaderMenu::foreignOrTruncatedMenuBlobIsIgnored_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("count only") << QByteArray("00000001");
    QTest::newRow("flag missing") << QByteArray("00000001"
                                                "00000056");
    // A complete entry followed by one more byte: the length has to match the count exactly, not
    // just suffice for it.
    QTest::newRow("byte left over") << QByteArray("00000001"
                                                  "00000056"
                                                  "01"
                                                  "ff");
    // The count claims 2147483647 entries while the data holds one, so it cannot be taken at its
    // word.
    QTest::newRow("huge count") << QByteArray("7fffffff"
                                              "00000056"
                                              "01");
    // The length is right, but 0x1000 is 4096, which is not the number of a field.
    QTest::newRow("no such field") << QByteArray("00000001"
                                                 "00001000"
                                                 "01");
    // The flag byte may be 0 or 1; 7 is refused instead of being read as true.
    QTest::newRow("flag not a bool") << QByteArray("00000001"
                                                   "00000056"
                                                   "07");
}

void TestDocumentsViewHeaderMenu::foreignOrTruncatedMenuBlobIsIgnored()
{
    QFETCH(QByteArray, hex);
    const QByteArray blob = QByteArray::fromHex(hex);
    QVERIFY(DocumentsViewHeaderMenu::configurationFromByteArray(blob).isEmpty());
    // The same blob now goes the way of a real start: the view has to fall back to the default
    // fields in their default order.
    Settings::global()->setValue(Settings::View_DocumentsMenu, blob);
    Fixture fixture;
    QCOMPARE(basicOrder(fixture.view->headerMenu()->basicFieldsConfiguration()),
        DocumentsViewHeaderMenu::basicFields());
}

void TestDocumentsViewHeaderMenu::menuOpensOnlyInTableMode()
{
    Fixture fixture;
    fixture.view->setViewMode(DocumentsView::CitationsView);
    // The menu has not been opened before in this fixture, so a null result shows that the call
    // created none.
    QVERIFY(!fixture.showMenu());
    fixture.view->setViewMode(DocumentsView::TableView);
    QMenu *menu = fixture.showMenu();
    QVERIFY(menu);
    QVERIFY(menu->isVisible());
    menu->close();

    // Without the feature the header's context menu request reaches nothing.
    Settings::global()->setValue(Settings::Feature_DocumentsViewHeaderMenu, false);
    // Built by hand, because the constructor of Fixture would switch the feature on again.
    DocumentsView plain;
    QStandardItemModel model(1, Document::LastField);
    plain.setModel(&model);
    plain.setColumns(DocumentsView::TableView, tableColumns, Document::AuthorsField);
    plain.setViewMode(DocumentsView::TableView);
    Q_EMIT plain.horizontalHeader()->customContextMenuRequested(QPoint(5, 5));
    // headerMenu() returns an object even with the feature off; what stays null is the menu it
    // would have opened.
    QVERIFY(!plain.headerMenu()->menu());
}

void TestDocumentsViewHeaderMenu::menuEntries()
{
    Fixture fixture;
    QMenu *menu = fixture.showMenu();
    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.at(0)->text(), u"Fit columns to screen"_s);
    QVERIFY(actions.at(1)->isSeparator());
    QStringList basic;
    // Skips the fit entry and the separator at the start and the More submenu at the end, which
    // leaves the basic entries.
    for (int i = 2; i < actions.size() - 1; ++i)
        basic.append(actions.at(i)->text());
    QCOMPARE(basic,
        (QStringList { u"Favorite"_s, u"Read / Unread"_s, u"Attachment"_s, u"Authors"_s, u"Title"_s,
            u"Year"_s, u"Published In"_s, u"Issue / Volume"_s, u"Added"_s }));
    QVERIFY(fixture.entry(u"Title"_s)->isChecked());
    QVERIFY(!fixture.entry(u"Issue / Volume"_s)->isChecked());
    QCOMPARE(actions.last()->menu(), fixture.view->headerMenu()->moreMenu());

    const QList<QAction *> more = fixture.view->headerMenu()->moreMenu()->actions();
    // A fixed number, so a field that is added to or dropped from the More submenu requires a
    // change here.
    QCOMPARE(more.size(), 62);
    QStringList texts;
    for (QAction *action : more) {
        texts.append(action->text());
        // An entry carries its field number as the action's data, which ties the shown text to a
        // Document::Field.
        const auto field = Document::Field(action->data().toInt());
        QVERIFY2(!DocumentsViewHeaderMenu::blackListFields().contains(field),
            qPrintable(action->text()));
        QVERIFY(field >= Document::ConfirmedField);
    }
    QStringList sorted = texts;
    // QString's operator< compares code units, not by locale: capitals sort before small letters,
    // so "DOI" would come before "Date". The submenu has to use the same order.
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(texts, sorted);
}

void TestDocumentsViewHeaderMenu::checkingPlacesTheColumn_data()
{
    QTest::addColumn<Fields>("shown");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<Fields>("expected");
    // Authors is the nearest checked entry before Title in the menu, so Title goes in at index 1
    // and Year shifts to 2.
    QTest::newRow("title right after authors")
        << Fields { Document::AuthorsField, Document::YearField } << u"Title"_s
        << Fields { Document::AuthorsField, Document::TitleField, Document::YearField };
    // Favorite is the first basic entry and has nothing before it, so it is inserted at index 0.
    QTest::newRow("no checked predecessor goes first")
        << Fields { Document::TitleField, Document::YearField } << u"Favorite"_s
        << Fields { Document::FavouriteField, Document::TitleField, Document::YearField };
    // DOI has no place in the basic order that could give a position, so it is appended.
    QTest::newRow("a More field goes last")
        << Fields { Document::TitleField, Document::YearField } << u"DOI"_s
        << Fields { Document::TitleField, Document::YearField, Document::DoiField };
}

void TestDocumentsViewHeaderMenu::checkingPlacesTheColumn()
{
    QFETCH(Fields, shown);
    QFETCH(QString, entry);
    QFETCH(Fields, expected);
    Fixture fixture(shown);
    fixture.showMenu();
    QAction *action = fixture.entry(entry);
    QVERIFY(action);
    // Toggling the action changes the view during the call, so the columns can be compared without
    // waiting.
    action->setChecked(true);
    QCOMPARE(fixture.view->currentColumns(), expected);
    // The logical list and the order on screen must agree; a column added at the end and then
    // moved in the header would differ here.
    QCOMPARE(fixture.view->visualCurrentColumns(), expected);
    // Hiding the column again has to restore the initial list exactly, including its order.
    action->setChecked(false);
    QCOMPARE(fixture.view->currentColumns(), shown);
}

// Entries reach the menu through its slot for a changed entry, which a script may connect too.
void TestDocumentsViewHeaderMenu::entriesReportThroughTheirSlot()
{
    Fixture fixture;
    DocumentsViewHeaderMenu *menu = fixture.view->headerMenu();
    // The lookup goes by the signature as text and gives -1 if there is no such slot, so renaming
    // it or making it a plain method fails here rather than at a string-based connect.
    QVERIFY(menu->metaObject()->indexOfSlot("headerActionChanged(bool)") >= 0);
    fixture.showMenu();
    QAction *year = fixture.entry(u"Year"_s);
    QVERIFY(year);
    year->setChecked(false);
    QVERIFY(!fixture.view->currentColumns().contains(Document::YearField));
}

void TestDocumentsViewHeaderMenu::lastColumnStays()
{
    Fixture fixture({ Document::TitleField });
    fixture.showMenu();
    // Title is the sole column, so the view refuses to hide it and keeps its list as it was.
    fixture.entry(u"Title"_s)->setChecked(false);
    QCOMPARE(fixture.view->currentColumns(), Fields { Document::TitleField });
    // The check mark is compared after opening the menu again, when it has to show the column that
    // stayed.
    fixture.showMenu();
    QVERIFY(fixture.entry(u"Title"_s)->isChecked());
}

void TestDocumentsViewHeaderMenu::movingAColumnReordersTheMenu()
{
    Fixture fixture;
    QHeaderView *header = fixture.view->horizontalHeader();
    const int year = fixture.view->fieldColumn(Document::YearField);
    const int title = fixture.view->fieldColumn(Document::TitleField);
    // moveSection() takes visual positions while fieldColumn() gives logical ones, hence the
    // conversion. Year moves into Title's place and Title shifts one to the right.
    header->moveSection(header->visualIndex(year), header->visualIndex(title));
    const Fields order = basicOrder(fixture.view->headerMenu()->basicFieldsConfiguration());
    QVERIFY(order.indexOf(Document::YearField) < order.indexOf(Document::TitleField));
    // Stored at once.
    const Fields stored = basicOrder(DocumentsViewHeaderMenu::configurationFromByteArray(
        Settings::global()->value(Settings::View_DocumentsMenu).toByteArray()));
    QCOMPARE(stored, order);
    QMenu *menu = fixture.showMenu();
    QStringList texts;
    for (QAction *action : menu->actions())
        texts.append(action->text());
    QVERIFY(texts.indexOf(u"Year"_s) < texts.indexOf(u"Title"_s));
}

void TestDocumentsViewHeaderMenu::menuChoicesOutlastARestart_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("check");
    QTest::addColumn<Fields>("after");
    Fields withoutYear = tableColumns;
    withoutYear.removeAll(Document::YearField);
    Fields withIssue = tableColumns;
    // Issue / Volume sits between Published In and Added in the menu, so it is expected at index
    // 7, and Added moves from 7 to 8.
    withIssue.insert(withIssue.indexOf(Document::AddedField), Document::IssueField);
    QTest::newRow("a basic column shown") << u"Issue / Volume"_s << true << withIssue;
    // Pages comes from the More submenu and is therefore expected after the last column.
    QTest::newRow("a More column shown")
        << u"Pages"_s << true << tableColumns + Fields { Document::PagesField };
    QTest::newRow("a column hidden") << u"Year"_s << false << withoutYear;
}

void TestDocumentsViewHeaderMenu::menuChoicesOutlastARestart()
{
    QFETCH(QString, entry);
    QFETCH(bool, check);
    QFETCH(Fields, after);
    {
        Fixture fixture;
        fixture.showMenu();
        QAction *action = fixture.entry(entry);
        QVERIFY(action);
        action->setChecked(check);
        QTRY_COMPARE(fixture.view->visualCurrentColumns(), after);
        // The view is destroyed at the end of this block, so the delayed store has to be done by
        // then.
        QTRY_VERIFY_WITH_TIMEOUT(layoutStored(fixture.view.get()), 10000);
    }
    // Stands for the next start. Its constructor passes the default tableColumns again, so the
    // comparison below also shows that the stored layout wins over them.
    Fixture again;
    QCOMPARE(again.view->visualCurrentColumns(), after);
    again.showMenu();
    QCOMPARE(again.entry(entry)->isChecked(), check);
}

void TestDocumentsViewHeaderMenu::movedColumnStaysMoved_data()
{
    QTest::addColumn<bool>("throughReadOnly");
    QTest::newRow("to the citations and back") << false;
    QTest::newRow("to a read-only collection and back") << true;
}

// The stored layout puts the columns in the user's order; the header's remembered states of the
// former order must not move them a second time when the table comes back.
void TestDocumentsViewHeaderMenu::movedColumnStaysMoved()
{
    QFETCH(bool, throughReadOnly);
    // The default columns with Year and Title swapped.
    const Fields moved = { Document::FavouriteField, Document::ReadField,
        Document::AttachmentIconField, Document::AuthorsField, Document::YearField,
        Document::TitleField, Document::PublicationField, Document::AddedField };
    // Reads the layout from the settings and not from the view, so it shows what the next start
    // would get.
    const auto storedLayout = [] {
        Fields fields;
        const QList<DocumentsView::ColumnInformation> layout = DocumentsView::columnsFromByteArray(
            Settings::global()->value(Settings::View_DocumentsColumnsTableView).toByteArray());
        for (const DocumentsView::ColumnInformation &column : layout)
            fields.append(column.field);
        return fields;
    };
    // The sort indicator gives a logical section, which is turned into a visual position to look
    // up the field. Without a sorted section the position is out of range and the result is
    // NullField.
    const auto sortedField = [](DocumentsView *view) {
        const int section = view->horizontalHeader()->sortIndicatorSection();
        return view->visualCurrentColumns().value(
            view->horizontalHeader()->visualIndex(section), Document::NullField);
    };
    const auto leaveAndComeBack = [throughReadOnly](DocumentsView *view) {
        if (throughReadOnly) {
            // The fields to hide are set before the mode is switched on. Both belong to the table,
            // so they have to be back in their places afterwards.
            view->setReadOnlyHiddenColumns({ Document::FavouriteField, Document::ReadField });
            view->setReadOnlyMode(true);
            view->setReadOnlyMode(false);
        } else {
            view->setViewMode(DocumentsView::CitationsView);
            view->setViewMode(DocumentsView::TableView);
        }
        // Leaving and returning may start another delayed store; the stored layout is compared
        // after it has finished.
        QTRY_VERIFY_WITH_TIMEOUT(layoutStored(view), 10000);
    };

    Fixture fixture;
    DocumentsView *view = fixture.view.get();
    // Title is the column that gets pushed aside by the move below, so the sort indicator has to
    // follow the field, not the position.
    view->setSortField(Document::TitleField, Qt::DescendingOrder);
    QHeaderView *header = view->horizontalHeader();
    header->moveSection(header->visualIndex(view->fieldColumn(Document::YearField)),
        header->visualIndex(view->fieldColumn(Document::TitleField)));
    QTRY_VERIFY_WITH_TIMEOUT(layoutStored(view), 10000);
    QCOMPARE(storedLayout(), moved);

    // The second round catches a header state that was remembered during the first return and
    // takes effect one switch later.
    for (int round = 0; round < 2; ++round) {
        leaveAndComeBack(view);
        QCOMPARE(view->visualCurrentColumns(), moved);
        QCOMPARE(sortedField(view), Document::TitleField);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(storedLayout(), moved);
        const Fields order = basicOrder(view->headerMenu()->basicFieldsConfiguration());
        QVERIFY(order.indexOf(Document::YearField) < order.indexOf(Document::TitleField));
    }

    // The next run shows them so too.
    fixture.view.reset();
    // The first view is gone after the reset, so its pointers view and header must not be used
    // from here on.
    Fixture again;
    QCOMPARE(again.view->visualCurrentColumns(), moved);
    leaveAndComeBack(again.view.get());
    QCOMPARE(again.view->visualCurrentColumns(), moved);
}

// The Q_OBJECT class is defined in this source file, so the moc output has to be included at its
// end.
QTEST_MAIN(TestDocumentsViewHeaderMenu)
#include "tst_DocumentsViewHeaderMenu.moc"
