/*
 * Exercises OrganizerForm, a widget that builds a file or folder name pattern such as "%a - %y"
 * from a row of draggable bubbles and a separator combo box. Before each data row, init() puts a
 * fresh Organizer on top of Settings and an in-memory store. The tests put a stored pattern in
 * through the Organizer or leave the default, then call setOrganizer, setFormType and loadSettings
 * in that order, since loading depends on both. After that they act on the widgets and compare the
 * row, the scheme, the example text and the emitted signals.
 */
#include <ui/preferences/OrganizerDragWidget.h>
#include <ui/preferences/OrganizerDropFrame.h>
#include <ui/preferences/OrganizerForm.h>
#include <ui/preferences/OrganizerRemoveFrame.h>

#include <organizer/Organizer.h>

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <shared/Settings.h>

#include <common/MapSettingStore.h>

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Follows the order of the drop frame's list, so comparing the result checks the positions of the
// bubbles as well as which ones are there.
QStringList rowTexts(const OrganizerForm &form)
{
    QStringList texts;
    const QList<OrganizerDragWidget *> widgets = form.dropFrame()->widgets();
    for (const OrganizerDragWidget *widget : widgets)
        texts.append(widget->text());
    return texts;
}

// Finds an unused field's bubble by object name, "dragWidget" plus the field, as in
// "dragWidgetYear". findChild also returns hidden widgets, which lets callers ask isHidden() on a
// bubble whose field is already in the row. An unknown name gives null.
OrganizerDragWidget *bubble(const OrganizerForm &form, const QString &name)
{
    return form.removeFrame()->findChild<OrganizerDragWidget *>(name);
}

// Returns the first bubble with this text, so for a repeated field the later ones are not
// reachable this way. Null when the row has no such bubble.
OrganizerDragWidget *inRow(const OrganizerForm &form, const QString &text)
{
    const QList<OrganizerDragWidget *> widgets = form.dropFrame()->widgets();
    for (OrganizerDragWidget *widget : widgets) {
        if (widget->text() == text)
            return widget;
    }
    return nullptr;
}

} // namespace

class TestOrganizerForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void storedPatternsReadBack_data();
    void storedPatternsReadBack();
    void choosingASeparatorChangesThePattern();
    void draggingBubblesChangesThePattern_data();
    void draggingBubblesChangesThePattern();
    void draggingTheLastBubbleOutMakesThePatternInvalid();
    void exampleOfADocument_data();
    void exampleOfADocument();
    void savingWritesThePatternAndTheEnabledState_data();
    void savingWritesThePatternAndTheEnabledState();

private:
    // The three members point at each other upwards: Settings is given the store, Organizer is
    // given the Settings. Members are destroyed in reverse order, so this declaration order lets
    // each user go before what it uses.
    MapSettingStore m_store;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Organizer> m_organizer;
};

void TestOrganizerForm::initTestCase()
{
    // Sends QStandardPaths to test locations, so a run does not touch the user's own configuration
    // and data folders.
    QStandardPaths::setTestModeEnabled(true);
}

void TestOrganizerForm::init()
{
    // The organizer holds a plain pointer to the settings, so it has to go before the assignment
    // below destroys the old Settings object. Clearing the store keeps patterns of the previous
    // data row out of the next one.
    m_organizer.reset();
    m_store.values.clear();
    m_settings = std::make_unique<Settings>(&m_store);
    m_organizer = std::make_unique<Organizer>(m_settings.get());
    // Folder examples begin with this path: "%a/%p" is expected as
    // "/data/lib/<b>Author</b>/<b>Journal</b>/".
    m_organizer->setOrganizerLocation(u"/data/lib"_s);
}

void TestOrganizerForm::storedPatternsReadBack_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<int>("separatorIndex");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("example");

    // Held as int because a data row checks the type of each value against its column, and an
    // enumerator streamed directly would not be an int. The test casts it back to FormType.
    const int file = OrganizerForm::OrganizeFileFormat;
    const int folder = OrganizerForm::OrganizeFolderFormat;
    // An empty stored pattern stands for the default of the form type, here "%a - %y - %t".
    QTest::newRow("nothing stored: authors, year, title")
        << file << QString() << QStringList { u"Author"_s, u"Year"_s, u"Title"_s } << 0
        << u"%a - %y - %t"_s << u"<b>Author</b> - <b>Year</b> - <b>Title</b>.pdf"_s;
    // This row and the next two fix the order of the combo box: index 0 is " - ", 1 is "_", 2 is
    // ", " and 3 is ". ".
    QTest::newRow("underscore") << file << u"%a_%y"_s << QStringList { u"Author"_s, u"Year"_s } << 1
                                << u"%a_%y"_s << u"<b>Author</b>_<b>Year</b>.pdf"_s;
    QTest::newRow("comma") << file << u"%t, %a"_s << QStringList { u"Title"_s, u"Author"_s } << 2
                           << u"%t, %a"_s << u"<b>Title</b>, <b>Author</b>.pdf"_s;
    QTest::newRow("period") << file << u"%t. %a"_s << QStringList { u"Title"_s, u"Author"_s } << 3
                            << u"%t. %a"_s << u"<b>Title</b>. <b>Author</b>.pdf"_s;
    QTest::newRow("journal last keeps its separator")
        << file << u"%y_%p"_s << QStringList { u"Year"_s, u"Journal"_s } << 1 << u"%y_%p"_s
        << u"<b>Year</b>_<b>Journal</b>.pdf"_s;
    // With a single placeholder there is no separator to read from the pattern, so index 0 is
    // expected.
    QTest::newRow("one placeholder is hyphen-separated")
        << file << u"%a"_s << QStringList { u"Author"_s } << 0 << u"%a"_s << u"<b>Author</b>.pdf"_s;
    // ":" is not among the four separators. The placeholders are kept and the scheme is written
    // with " - " instead, so scheme() differs from the stored text while isChanged() must still be
    // false.
    QTest::newRow("unknown separator becomes a hyphen")
        << file << u"%a:%y"_s << QStringList { u"Author"_s, u"Year"_s } << 0 << u"%a - %y"_s
        << u"<b>Author</b> - <b>Year</b>.pdf"_s;
    // The separator goes together with the dropped placeholder: "%a - %b - %t" becomes "%a - %t",
    // with no doubled hyphen.
    QTest::newRow("unknown placeholder dropped")
        << file << u"%a - %b - %t"_s << QStringList { u"Author"_s, u"Title"_s } << 0 << u"%a - %t"_s
        << u"<b>Author</b> - <b>Title</b>.pdf"_s;
    // The row is a list, not a set: the same field may stand in it twice.
    QTest::newRow("repeated placeholder")
        << file << u"%a - %a"_s << QStringList { u"Author"_s, u"Author"_s } << 0 << u"%a - %a"_s
        << u"<b>Author</b> - <b>Author</b>.pdf"_s;
    // Folder patterns are joined by "/" and their example ends in "/" with no suffix. The
    // separator index of folder rows is only a filler, as the test does not compare it.
    QTest::newRow("nothing stored: folder per author and journal")
        << folder << QString() << QStringList { u"Author"_s, u"Journal"_s } << 0 << u"%a/%p"_s
        << u"/data/lib/<b>Author</b>/<b>Journal</b>/"_s;
    QTest::newRow("folder per year")
        << folder << u"%y/%t"_s << QStringList { u"Year"_s, u"Title"_s } << 0 << u"%y/%t"_s
        << u"/data/lib/<b>Year</b>/<b>Title</b>/"_s;
    QTest::newRow("rename pattern") << int(OrganizerForm::RenameFileFormat) << u"%y_%t"_s
                                    << QStringList { u"Year"_s, u"Title"_s } << 1 << u"%y_%t"_s
                                    << u"<b>Year</b>_<b>Title</b>.pdf"_s;
}

void TestOrganizerForm::storedPatternsReadBack()
{
    QFETCH(int, type);
    QFETCH(QString, stored);
    QFETCH(QStringList, row);
    QFETCH(int, separatorIndex);
    QFETCH(QString, scheme);
    QFETCH(QString, example);

    m_organizer->setOrganizeFileFormat(stored);
    m_organizer->setOrganizeFolderFormat(stored);
    m_organizer->setRenameFileFormat(stored);
    OrganizerForm form(nullptr, {});
    form.setOrganizer(m_organizer.get());
    form.setFormType(OrganizerForm::FormType(type));
    // Has to exist before loadSettings(), because the check below reads the last emission made
    // while loading, and last() needs a non-empty list.
    QSignalSpy valid(&form, &OrganizerForm::schemeIsValid);
    form.loadSettings();

    QCOMPARE(rowTexts(form), row);
    if (type != OrganizerForm::OrganizeFolderFormat)
        QCOMPARE(form.separatorComboBox()->currentIndex(), separatorIndex);
    QCOMPARE(form.scheme(), scheme);
    QCOMPARE(form.schemeExample(), example);
    QCOMPARE(form.exampleLabel()->text(), example);
    // Loading may normalise the pattern, but that must not count as an edit by the user.
    QVERIFY(!form.isChanged());
    QCOMPARE(valid.last().at(0).toBool(), true);
    // A field in the row is no longer offered among the unused ones.
    for (const QString &field : row)
        QVERIFY(bubble(form, u"dragWidget"_s + field)->isHidden());
}

void TestOrganizerForm::choosingASeparatorChangesThePattern()
{
    OrganizerForm form(nullptr, {});
    form.setOrganizer(m_organizer.get());
    form.setFormType(OrganizerForm::OrganizeFileFormat);
    form.loadSettings();
    // Both spies are made after loading, so what they record comes from the change of separator.
    QSignalSpy separator(&form, &OrganizerForm::separatorChanged);
    QSignalSpy changed(&form, &OrganizerForm::formChanged);

    // Nothing is stored, so the row is the default Author, Year, Title. Moving from index 0 to 1
    // turns "%a - %y - %t" into "%a_%y_%t".
    form.separatorComboBox()->setCurrentIndex(1);
    QCOMPARE(form.scheme(), u"%a_%y_%t"_s);
    QCOMPARE(form.exampleLabel()->text(), u"<b>Author</b>_<b>Year</b>_<b>Title</b>.pdf"_s);
    QCOMPARE(separator.last().at(0).toString(), u"_"_s);
    QVERIFY(changed.size() >= 1);
    QVERIFY(form.isChanged());
}

void TestOrganizerForm::draggingBubblesChangesThePattern_data()
{
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("target");
    // Added to the left edge of the target bubble to get the drop position.
    QTest::addColumn<int>("xOffset");
    QTest::addColumn<QStringList>("row");

    // Title comes from the unused fields; the row starts as Author, Year.
    QTest::newRow("left of Author") << u"dragWidgetTitle"_s << u"Author"_s << -1
                                    << QStringList { u"Title"_s, u"Author"_s, u"Year"_s };
    // A drop goes behind each bubble whose left edge is at or before the drop position. At
    // Author's edge Title lands after Author; one pixel further left it lands before. The same
    // holds at Year's edge, where offset 0 puts Title last and -1 puts it between the two.
    QTest::newRow("at Author's left edge") << u"dragWidgetTitle"_s << u"Author"_s << 0
                                           << QStringList { u"Author"_s, u"Title"_s, u"Year"_s };
    QTest::newRow("just left of Year") << u"dragWidgetTitle"_s << u"Year"_s << -1
                                       << QStringList { u"Author"_s, u"Title"_s, u"Year"_s };
    QTest::newRow("at Year's left edge") << u"dragWidgetTitle"_s << u"Year"_s << 0
                                         << QStringList { u"Author"_s, u"Year"_s, u"Title"_s };
    // A bubble of the row moves within it.
    QTest::newRow("Year moved before Author")
        << u"Year"_s << u"Author"_s << -1 << QStringList { u"Year"_s, u"Author"_s };
    // Onto the unused fields: out of the row.
    QTest::newRow("Author dragged out")
        << u"Author"_s << QString() << 0 << QStringList { u"Year"_s };
    // Nothing moves in this row, so it covers a drop that leaves the pattern as it was.
    QTest::newRow("unused bubble dropped back on the unused fields")
        << u"dragWidgetTitle"_s << QString() << 0 << QStringList { u"Author"_s, u"Year"_s };
}

void TestOrganizerForm::draggingBubblesChangesThePattern()
{
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(int, xOffset);
    QFETCH(QStringList, row);

    m_organizer->setOrganizeFileFormat(u"%a - %y"_s);
    OrganizerForm form(nullptr, {});
    form.setOrganizer(m_organizer.get());
    form.setFormType(OrganizerForm::OrganizeFileFormat);
    form.loadSettings();
    form.resize(500, 200);
    form.show();
    // The bubbles get their real positions from the layout once the window is shown. The drops are
    // computed from x(), and Author must be right of 0 so that an offset of -1 is still a position
    // inside the frame.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(inRow(form, u"Author"_s)->x() > 0);
    QSignalSpy changed(&form, &OrganizerForm::formChanged);

    // The prefix tells where the drag starts: "dragWidgetTitle" is an unused bubble, plain "Year"
    // is one already in the row.
    OrganizerDragWidget *widget
        = dragged.startsWith(u"dragWidget"_s) ? bubble(form, dragged) : inRow(form, dragged);
    QVERIFY(widget);
    // An empty target means a drop on the unused fields. The test emits the frame's signal itself
    // in place of a real mouse drag.
    if (target.isEmpty()) {
        Q_EMIT form.removeFrame()->widgetRemoved(widget);
    } else {
        form.dropFrame()->dropDragWidget(widget, inRow(form, target)->x() + xOffset);
    }

    QCOMPARE(rowTexts(form), row);
    // The expected scheme is put together from the bubbles' own placeholders, so Title, Author,
    // Year gives "%t - %a - %y".
    QStringList placeholders;
    for (const QString &field : row) {
        placeholders.append(bubble(form, u"dragWidget"_s + field)->renameString());
        QVERIFY(bubble(form, u"dragWidget"_s + field)->isHidden());
    }
    QCOMPARE(form.scheme(), placeholders.join(u" - "_s));
    QStringList fields;
    for (const QString &field : row)
        fields.append(u"<b>%1</b>"_s.arg(field));
    QCOMPARE(form.exampleLabel()->text(), fields.join(u" - "_s) + u".pdf"_s);
    // A field is offered exactly when it is not in the row. After Author is dragged out, Author,
    // Title and Journal must be on offer and Year must not.
    for (const QString &field : { u"Author"_s, u"Year"_s, u"Title"_s, u"Journal"_s }) {
        if (!row.contains(field))
            QVERIFY(!bubble(form, u"dragWidget"_s + field)->isHidden());
    }
    // Ties the flag to the signal: a changed form must have emitted formChanged, and an unchanged
    // one must have stayed silent.
    QCOMPARE(form.isChanged(), !changed.isEmpty());
}

void TestOrganizerForm::draggingTheLastBubbleOutMakesThePatternInvalid()
{
    m_organizer->setOrganizeFileFormat(u"%a"_s);
    OrganizerForm form(nullptr, {});
    form.setOrganizer(m_organizer.get());
    form.setFormType(OrganizerForm::OrganizeFileFormat);
    form.loadSettings();
    QSignalSpy valid(&form, &OrganizerForm::schemeIsValid);
    auto *hint = form.dropFrame()->findChild<QLabel *>(u"dropHintLabel"_s);
    // isHidden() reports an explicit hide, unlike !isVisible(), which would be true for every
    // child here as the form is never shown.
    QVERIFY(hint->isHidden());

    // Author is the only bubble, so this empties the row: the scheme becomes empty and invalid,
    // and the hint takes the place of the bubbles.
    Q_EMIT form.removeFrame()->widgetRemoved(inRow(form, u"Author"_s));
    QCOMPARE(form.scheme(), QString());
    QCOMPARE(form.exampleLabel()->text(), u"Drag some widgets to update the example"_s);
    QCOMPARE(valid.last().at(0).toBool(), false);
    QVERIFY(!hint->isHidden());
    QVERIFY(!bubble(form, u"dragWidgetAuthor"_s)->isHidden());

    // With the row empty the position makes no difference to the order. One bubble is enough to
    // make the pattern valid again.
    form.dropFrame()->dropDragWidget(bubble(form, u"dragWidgetYear"_s), 0);
    QCOMPARE(form.scheme(), u"%y"_s);
    QCOMPARE(valid.last().at(0).toBool(), true);
    QVERIFY(hint->isHidden());
}

void TestOrganizerForm::exampleOfADocument_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("example");

    // Expected from the default "%a - %y - %t": the last name stands for the author, and "&"
    // appears as "&amp;" because the example is rich text.
    const QString name = u"<b>Thompson</b> - <b>1917</b> - <b>On Growth &amp; Form</b>"_s;
    QTest::newRow("suffix of the first file")
        << int(OrganizerForm::RenameFileFormat) << u"/papers/paper.djvu"_s << name + u".djvu"_s;
    QTest::newRow("no file: pdf") << int(OrganizerForm::RenameFileFormat) << QString()
                                  << name + u".pdf"_s;
    // As the file is renamed: a file without suffix keeps none.
    QTest::newRow("first file without suffix")
        << int(OrganizerForm::RenameFileFormat) << u"/papers/v1.2/README"_s << name;
    // The document has no journal, so %p of the default "%a/%p" shows as "Unknown". The suffix of
    // the file plays no part in a folder.
    QTest::newRow("folder") << int(OrganizerForm::OrganizeFolderFormat) << u"/papers/a.pdf"_s
                            << u"/data/lib/<b>Thompson</b>/<b>Unknown</b>/"_s;
}

void TestOrganizerForm::exampleOfADocument()
{
    QFETCH(int, type);
    QFETCH(QString, file);
    QFETCH(QString, example);

    Document::Pointer document = Document::create();
    document->setAuthors({ { u"D'Arcy"_s, u"Thompson"_s } });
    document->setYear(1917);
    document->setFieldValue(Document::TitleField, u"On Growth & Form"_s);
    // Rows without a file leave the list empty, which gives ".pdf". For "/papers/v1.2/README" the
    // dot belongs to the folder, so it must not be taken for a suffix.
    if (!file.isEmpty())
        document->setFiles({ DocumentFile(u"hash"_s, QUrl::fromLocalFile(file), QUrl()) });
    OrganizerForm form(nullptr, {});
    form.setOrganizer(m_organizer.get());
    form.setFormType(OrganizerForm::FormType(type));
    form.loadSettings();
    form.setDocuments({ document });
    QCOMPARE(form.exampleLabel()->text(), example);
}

void TestOrganizerForm::savingWritesThePatternAndTheEnabledState_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("patternKey");
    QTest::addColumn<QString>("pattern");
    // Empty for the rename dialog, whose rows have no enabled flag to check.
    QTest::addColumn<QString>("flagKey");

    QTest::newRow("file names, on")
        << int(OrganizerForm::OrganizeFileFormat) << true << u"Organiser/OrganiseFilesFormat"_s
        << u"%a - %y - %t"_s << u"Organiser/RenameEnabled"_s;
    QTest::newRow("file names, group box unchecked")
        << int(OrganizerForm::OrganizeFileFormat) << false << u"Organiser/OrganiseFilesFormat"_s
        << u"%a - %y - %t"_s << u"Organiser/RenameEnabled"_s;
    QTest::newRow("folders, off") << int(OrganizerForm::OrganizeFolderFormat) << false
                                  << u"Organiser/OrganiseFoldersFormat"_s << u"%a/%p"_s
                                  << u"Organiser/MoveEnabled"_s;
    QTest::newRow("rename dialog")
        << int(OrganizerForm::RenameFileFormat) << true << u"Organiser/RenameFilesFormat"_s
        << u"%a - %y - %t"_s << QString();
    // A disabled rename form writes no pattern at all, whereas the disabled file and folder forms
    // above still write theirs.
    QTest::newRow("rename dialog, disabled")
        << int(OrganizerForm::RenameFileFormat) << false << u"Organiser/RenameFilesFormat"_s
        << QString() << QString();
}

void TestOrganizerForm::savingWritesThePatternAndTheEnabledState()
{
    QFETCH(int, type);
    QFETCH(bool, enabled);
    QFETCH(QString, patternKey);
    QFETCH(QString, pattern);
    QFETCH(QString, flagKey);

    // The form is a child of this widget, so disabling the widget disables the form too, as an
    // unchecked group box does in the preferences.
    QWidget groupBox;
    auto *form = new OrganizerForm(&groupBox, {}); // owned by groupBox
    form->setOrganizer(m_organizer.get());
    form->setFormType(OrganizerForm::FormType(type));
    form->loadSettings();
    groupBox.setEnabled(enabled);
    // Removed after loading, so the form still has its row, and a pattern found in the store later
    // can only come from saveSettings(). A missing key reads as an empty string, which is what the
    // disabled rename dialog expects.
    m_store.values.remove(patternKey);
    QSignalSpy changed(form, &OrganizerForm::formChanged);

    form->saveSettings();
    QCOMPARE(m_store.values.value(patternKey).toString(), pattern);
    if (!flagKey.isEmpty())
        QCOMPARE(m_store.values.value(flagKey).toBool(), enabled);
    QVERIFY(!form->isChanged());
    // Saving emits formChanged once even though nothing was edited before it.
    QCOMPARE(changed.size(), 1);
}

// The test class is declared in a .cpp file, so its moc output has to be included here for the
// Q_OBJECT code to be built.
QTEST_MAIN(TestOrganizerForm)
#include "tst_OrganizerForm.moc"
