#include "FakeDataStore.h"
#include "RecordTestSupport.h"

#include <pdfViewer/widgets/PdfViewer.h>
#include <ui/dialogs/PropertiesContextMapper.h>
#include <pdfViewer/widgets/ViewerTabHost.h>

#include <data/records/Document.h>
#include <data/records/Group.h>
#include <data/store/DocumentBatchWriter.h>

#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The least a viewer can be: it hands out a fixed document, and the other overrides return empty
// or constant values.
class TestViewer final : public PdfViewer
{
public:
    explicit TestViewer(const Document::Pointer &document)
        : m_document(document)
    {
    }
    Document::Pointer document() const override { return m_document; }
    QString hash() const override { return {}; }
    DocumentFile documentFile() const override { return {}; }
    int pageCount() const override { return 1; }
    void save() override { }

private:
    Document::Pointer m_document;
};

// Tab 0 the library, then one tab per viewer (null for a web tab); titles as set.
class TestTabs final : public ViewerTabHost
{
public:
    // The titles start as empty strings and the viewers as null pointers, one of each per tab, so
    // a test fills in only the tabs it needs.
    explicit TestTabs(int tabs)
        : titles(tabs)
    {
        viewers.resize(tabs);
    }
    int tabCount() const override { return int(titles.size()); }
    PdfViewer *viewerTab(int index) const override
    {
        // Null stands for a tab without a viewer as well as for an index out of range.
        return index >= 0 && index < int(viewers.size()) ? viewers.at(index).get() : nullptr;
    }
    // The prefix makes it visible that a title went through the shortening before it was set on
    // the tab.
    QString shortTabTitle(const QString &title) const override { return u"short "_s + title; }
    void updateTabTitle(int index, const QString &title) override { titles[index] = title; }

    std::vector<std::unique_ptr<PdfViewer>> viewers;
    QStringList titles;
};

// Makes an otherwise empty document; callers add further fields to it afterwards.
Document::Pointer document(const QString &title, const QStringList &tags = {})
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, title);
    document->setTags(tags);
    return document;
}

// One case of closing a tab. For { 4, 2, 2, 3, 2 } there are four tabs, tab 2 is current and is
// removed; old tab 3 then shows and has become number 2.
struct Removal
{
    int tabs;
    int current;
    int removed;
    // The tab that shows afterwards, by its number before the removal.
    int shownBefore;
    int currentAfter;
};

} // namespace

// Lets the struct travel through QVariant, as addColumn() and QFETCH require. The macro has to
// stand at global scope, outside the namespace above.
Q_DECLARE_METATYPE(Removal)

class TestPropertiesContextMapper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void statusMessagesFollowTheCurrentTab();
    void documentsFollowTheCurrentTab();
    void removingATabKeepsTheRightTabCurrent_data();
    void removingATabKeepsTheRightTabCurrent();
    void severalDocumentsShowWhatTheyShare();
    void viewerTabsOfARetitledDocumentFollow();
    void editsOfSeveralReachEachDocument();
    void addedNoteFollowsEachOwnNote_data();
    void addedNoteFollowsEachOwnNote();
    void saveAsksForTheShownDocuments();
    void largeSelectionIsShownOnceCombined_data();
    void largeSelectionIsShownOnceCombined();
    void selectionComesBackAtOnceUnlessChanged_data();
    void selectionComesBackAtOnceUnlessChanged();
    void keptSelectionFollowsItsGroupsPermissions_data();
    void keptSelectionFollowsItsGroupsPermissions();
};

// Qt Test calls this once before the other tests, so the record types are registered before a spy
// or a QVariant carries them.
void TestPropertiesContextMapper::initTestCase()
{
    registerRecordTypes();
}

void TestPropertiesContextMapper::statusMessagesFollowTheCurrentTab()
{
    TestTabs tabs(3);
    QWidget pane;
    QStatusBar statusBar;
    PropertiesContextMapper mapper(&tabs, &pane, &statusBar, nullptr, nullptr);
    mapper.setCurrentTabIndex(0);

    mapper.setStatusMessage(0, u"3 documents"_s);
    QCOMPARE(statusBar.currentMessage(), u"3 documents"_s);
    // Tab 2 is not current, so its message is stored and the bar keeps the text of tab 0.
    mapper.setStatusMessage(2, u"Page 1 of 9"_s);
    QCOMPARE(statusBar.currentMessage(), u"3 documents"_s);

    mapper.setCurrentTabIndex(2);
    QCOMPARE(statusBar.currentMessage(), u"Page 1 of 9"_s);
    mapper.setStatusMessage(0, u"4 documents"_s);
    QCOMPARE(statusBar.currentMessage(), u"Page 1 of 9"_s);
    // Tab 1 was never given a message, so the bar is cleared and does not keep the one from tab 2.
    mapper.setCurrentTabIndex(1);
    QCOMPARE(statusBar.currentMessage(), QString());
    mapper.setCurrentTabIndex(0);
    // The message set for tab 0 while tab 2 was showing replaced the older "3 documents".
    QCOMPARE(statusBar.currentMessage(), u"4 documents"_s);
}

void TestPropertiesContextMapper::documentsFollowTheCurrentTab()
{
    TestTabs tabs(3);
    QWidget pane;
    PropertiesContextMapper mapper(&tabs, &pane, nullptr, nullptr, nullptr);
    QSignalSpy active(&mapper, &PropertiesContextMapper::activeDocumentChanged);
    const QList<Document::Pointer> selection = titledDocuments(2);
    const Document::Pointer viewed = document(u"Viewed"_s);
    mapper.setDocument(0, Document::Pointer());
    mapper.setCurrentTabIndex(0);
    // The current tab has no document, so there is nothing to edit and the pane is disabled.
    QVERIFY(!pane.isEnabled());

    mapper.setDocuments(0, selection);
    mapper.setDocument(1, viewed);
    // An index of -1 asks for the current tab. With two documents selected there is no single
    // current document, so currentDocument() is null although the pane is enabled.
    QCOMPARE(mapper.documents(-1), selection);
    QCOMPARE(mapper.currentDocument(), Document::Pointer());
    QVERIFY(pane.isEnabled());
    mapper.setCurrentTabIndex(1);
    QCOMPARE(mapper.currentDocument(), viewed);
    QCOMPARE(mapper.shownDocument(), viewed);
    mapper.setCurrentTabIndex(2);
    QVERIFY(mapper.documents(-1).isEmpty());
    QVERIFY(!pane.isEnabled());

    // Setting the document of tab 1 while tab 0 was current announced nothing. The third and
    // fourth signals come from the switches to tab 1, with one document, and to tab 2, with none.
    QCOMPARE(active.count(), 4);
    QCOMPARE(active.at(2), (QVariantList { QVariant::fromValue(viewed), 1 }));
    QCOMPARE(active.at(3).at(1).toInt(), 0);
}

void TestPropertiesContextMapper::removingATabKeepsTheRightTabCurrent_data()
{
    QTest::addColumn<Removal>("removal");
    QTest::newRow("current tab with a right neighbour") << Removal { 4, 2, 2, 3, 2 };
    // With no neighbour to the right, the one on the left takes over: tab 3 goes and tab 2 shows
    // under its old number.
    QTest::newRow("current tab that is the last") << Removal { 4, 3, 3, 2, 2 };
    // The shown document stays the same, but its tab moves down from 3 to 2 because tab 1 is gone.
    QTest::newRow("a tab before the current one") << Removal { 4, 3, 1, 3, 2 };
    QTest::newRow("a tab after the current one") << Removal { 4, 1, 2, 1, 1 };
}

void TestPropertiesContextMapper::removingATabKeepsTheRightTabCurrent()
{
    QFETCH(Removal, removal);
    TestTabs tabs(removal.tabs);
    PropertiesContextMapper mapper(&tabs, nullptr, nullptr, nullptr, nullptr);
    QList<Document::Pointer> documents = titledDocuments(removal.tabs);
    for (int tab = 0; tab < removal.tabs; ++tab)
        mapper.setDocument(tab, documents.at(tab));
    mapper.setCurrentTabIndex(removal.current);

    mapper.removeAt(removal.removed);

    QCOMPARE(mapper.currentTabIndex(), removal.currentAfter);
    QCOMPARE(mapper.currentDocument(), documents.at(removal.shownBefore));
    // The same removal on the plain list gives the expected order, so every remaining tab is
    // checked for having kept its own document.
    documents.removeAt(removal.removed);
    for (int tab = 0; tab < removal.tabs - 1; ++tab)
        QCOMPARE(mapper.documents(tab), QList<Document::Pointer> { documents.at(tab) });
}

void TestPropertiesContextMapper::severalDocumentsShowWhatTheyShare()
{
    const QList<Document::Pointer> documents = { document(u"One"_s, { u"a"_s, u"b"_s }),
        document(u"Two"_s, { u"c"_s, u"a"_s }), document(u"Three"_s, { u"a"_s }) };
    for (const Document::Pointer &each : documents) {
        each->setFieldValue(Document::PublicationField, u"Nature"_s);
        // All three are unconfirmed, yet the representative is expected to be confirmed below:
        // this field does not follow the rule for shared values.
        each->setFieldValue(Document::ConfirmedField, false);
    }
    documents.at(0)->setNote(u"mine"_s);
    // Every collaborator may be null; the mapper then just leaves out tab titles, pane and status
    // bar.
    PropertiesContextMapper mapper(nullptr, nullptr, nullptr, nullptr, nullptr);
    mapper.setCurrentTabIndex(0);
    QSignalSpy active(&mapper, &PropertiesContextMapper::activeDocumentChanged);
    QSignalSpy all(&mapper, &PropertiesContextMapper::activeDocumentsChanged);

    mapper.setDocuments(0, documents);

    QCOMPARE(active.count(), 1);
    // The number sent along is that of the selected documents, although the document sent is a
    // single representative.
    QCOMPARE(active.first().at(1).toInt(), 3);
    const Document::Pointer shown = active.first().at(0).value<Document::Pointer>();
    QVERIFY(shown && !documents.contains(shown));
    // The tags are {a, b}, {c, a} and {a}, and only "a" is in all three.
    QCOMPARE(shown->tags(), QStringList { u"a"_s });
    QCOMPARE(shown->fieldValue<QString>(Document::PublicationField), u"Nature"_s);
    // Titles differ, and the note exists in one document only, so both stay empty and are not
    // taken from the first document.
    QVERIFY(shown->fieldValue<QString>(Document::TitleField).isEmpty());
    QVERIFY(shown->note().isEmpty());
    // Without a uuid the representative cannot be mistaken for one of the selected documents.
    QVERIFY(shown->uuid().isEmpty());
    QCOMPARE(shown->fieldValue<bool>(Document::ConfirmedField), true);
    QCOMPARE(all.first().at(0).value<QList<Document::Pointer>>(), documents);
    // The documents themselves are untouched.
    QCOMPARE(documents.at(1)->tags(), (QStringList { u"a"_s, u"c"_s }));
    QCOMPARE(documents.at(0)->note(), u"mine"_s);
}

void TestPropertiesContextMapper::viewerTabsOfARetitledDocumentFollow()
{
    const Document::Pointer paper = document(u"Old"_s);
    TestTabs tabs(4);
    tabs.viewers[1] = std::make_unique<TestViewer>(paper);
    tabs.viewers[2] = std::make_unique<TestViewer>(document(u"Other"_s));
    // Another object with the same uuid: this tab has to follow the new title although its viewer
    // does not hold the object that was edited.
    tabs.viewers[3] = std::make_unique<TestViewer>(Document::create(paper->uuid()));
    PropertiesContextMapper mapper(&tabs, nullptr, nullptr, nullptr, nullptr);
    // Tab 1 alone is given to the mapper, so it must find tab 3 by going through the viewers.
    mapper.setDocument(1, paper);
    mapper.setCurrentTabIndex(1);

    paper->setFieldValue(Document::TitleField, u"New"_s);

    // Tab 0 has no viewer and tab 2 shows another document, so their titles are left as they were.
    QCOMPARE(tabs.titles, (QStringList { {}, u"short New"_s, {}, u"short New"_s }));
}

// An edit of several documents changes in each exactly what the user changed in the shared
// view of them, and leaves each one's other values alone.
void TestPropertiesContextMapper::editsOfSeveralReachEachDocument()
{
    Document::Pointer first = Document::create();
    first->setFieldValue(Document::TitleField, u"First"_s);
    first->setFieldValue(Document::PublisherField, u"Shared Press"_s);
    first->setFieldValue(Document::VolumeField, u"3"_s);
    // "mine" is in the first document only. It is therefore missing from the shared view, and its
    // absence there must not be taken for a removal.
    first->setTags({ u"keep"_s, u"drop"_s, u"mine"_s });
    Document::Pointer second = Document::create();
    second->setFieldValue(Document::TitleField, u"Second"_s);
    second->setFieldValue(Document::PublisherField, u"Shared Press"_s);
    second->setFieldValue(Document::VolumeField, u"3"_s);
    second->setTags({ u"keep"_s, u"drop"_s });
    // Unconfirmed here, so that the confirmation at the end has something to change.
    second->setFieldValue(Document::ConfirmedField, false);
    const QList<Document::Pointer> documents { first, second };

    const Document::Pointer shared
        = PropertiesContextMapper::createRepresentativeDocument(documents);
    // The state to compare with later. It has to be taken before the edits, because the changes
    // are worked out as the difference between it and the edited representative.
    const QHash<Document::Field, QVariant> before = shared->fields();
    // Saved without an edit, it writes nothing, not even the confirmation.
    const DocumentBatchWriter::Change unchanged
        = PropertiesContextMapper::representativeChanges(before, shared);
    QVERIFY(unchanged.fields.isEmpty() && unchanged.addedTags.isEmpty());
    shared->setFieldValue(Document::PublisherField, u"New Press"_s);
    // An invalid QVariant clears the field, and clearing a shared value counts as an edit: volume
    // 3 has to disappear from both documents.
    shared->setFieldValue(Document::VolumeField, QVariant());
    shared->setFieldValue(Document::CityField, u"Oslo"_s);
    // Against the shared tags keep and drop, this adds "added" and removes "drop".
    shared->setTags({ u"keep"_s, u"added"_s });
    PropertiesContextMapper::applyRepresentativeChanges(before, shared, documents);

    for (const Document::Pointer &document : documents) {
        QCOMPARE(document->fieldValue<QString>(Document::PublisherField), u"New Press"_s);
        QCOMPARE(document->fieldValue<QString>(Document::CityField), u"Oslo"_s);
        QVERIFY(document->fieldValue<QString>(Document::VolumeField).isEmpty());
        QVERIFY(document->tags().contains(u"added"_s));
        QVERIFY(!document->tags().contains(u"drop"_s));
        // Edited through a representative that needs no review: confirmed.
        QVERIFY(document->fieldValue<bool>(Document::ConfirmedField));
    }
    // The titles differed, so the representative never held one; an empty field that stays empty
    // must not wipe the values behind it.
    QCOMPARE(first->fieldValue<QString>(Document::TitleField), u"First"_s);
    QCOMPARE(second->fieldValue<QString>(Document::TitleField), u"Second"_s);
    QVERIFY(first->tags().contains(u"mine"_s));
    QVERIFY(first->uuid() != second->uuid());
}

void TestPropertiesContextMapper::addedNoteFollowsEachOwnNote_data()
{
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QString>("note");
    // With no note of its own, the document takes the added one unchanged, without leading line
    // breaks.
    QTest::newRow("no own note") << QString() << u"<m:note>new</m:note>"_s
                                 << u"<m:note>new</m:note>"_s;
    // The two texts are merged inside one note element. Two line breaks, one to end the old line
    // and one for the blank line, separate them.
    QTest::newRow("after an empty line")
        << u"<m:note><m:bold>old</m:bold></m:note>"_s << u"<m:note>new</m:note>"_s
        << u"<m:note><m:bold>old</m:bold><m:linebreak /><m:linebreak />new</m:note>"_s;
    // A note without markup is treated as plain text: it is escaped, so "&" becomes "&amp;",
    // before it is wrapped in the note element.
    QTest::newRow("plain own note")
        << u"old & plain"_s << u"<m:note>new</m:note>"_s
        << u"<m:note>old &amp; plain<m:linebreak /><m:linebreak />new</m:note>"_s;
    // An empty addition leaves the note as it is, so no stray line breaks pile up at its end.
    QTest::newRow("nothing added")
        << u"<m:note>old</m:note>"_s << QString() << u"<m:note>old</m:note>"_s;
}

void TestPropertiesContextMapper::addedNoteFollowsEachOwnNote()
{
    QFETCH(QString, own);
    QFETCH(QString, added);
    QFETCH(QString, note);
    QCOMPARE(PropertiesContextMapper::appendedNote(own, added), note);
}

void TestPropertiesContextMapper::saveAsksForTheShownDocuments()
{
    TestTabs tabs(1);
    QWidget pane;
    PropertiesContextMapper mapper(&tabs, &pane, nullptr, nullptr, nullptr);
    mapper.setCurrentTabIndex(0);
    QSignalSpy saves(&mapper, &PropertiesContextMapper::saveRequested);
    const Document::Pointer first = Document::create();
    mapper.setDocument(0, first);
    // Nothing was shown before the first document, so there was nothing to save.
    QCOMPARE(saves.count(), 0);
    // Replacing the shown document saves the edits made to it first.
    mapper.setDocument(0, Document::create());
    QCOMPARE(saves.count(), 1);
    // The signal's third argument is the document to save: the one being replaced, not the new
    // one.
    QCOMPARE(saves.at(0).at(2).value<Document::Pointer>(), first);
    // The scheduled save comes later from the event loop, so the spy waits for it, for at most six
    // seconds.
    mapper.scheduleSave();
    QVERIFY(saves.wait(6000));
    QCOMPARE(saves.count(), 2);
}

void TestPropertiesContextMapper::largeSelectionIsShownOnceCombined_data()
{
    QTest::addColumn<bool>("queuedChange");
    QTest::addColumn<bool>("leaveTab");
    QTest::addColumn<bool>("undone");
    QTest::newRow("combined") << false << false << false;
    QTest::newRow("with a change still being written") << true << false << false;
    QTest::newRow("tab left while combining") << false << true << false;
    QTest::newRow("with an undo still being written") << false << false << true;
}

// The representative of a selection too large for one turn is put together over several:
// meanwhile the pane shows no document and is disabled, so that a save finds nothing to write
// back; then it shows what the documents share, as they will be once the queued changes are
// written. A tab left before then never shows it. Documents an undo is still being written into
// are left to the writer's slices and shown once it is written.
void TestPropertiesContextMapper::largeSelectionIsShownOnceCombined()
{
    QFETCH(bool, queuedChange);
    QFETCH(bool, leaveTab);
    QFETCH(bool, undone);
    QList<Document::Pointer> documents;
    for (int i = 0; i < 20; ++i) {
        // The tag "a" is in all 20 documents, while b0 and b1 are each in only half of them and
        // must not appear in the shared view.
        const Document::Pointer each
            = document(u"Title %1"_s.arg(i), { u"a"_s, u"b%1"_s.arg(i % 2) });
        each->setFieldValue(Document::PublicationField, u"Nature"_s);
        each->setFieldValue(Document::PublisherField, u"Old"_s);
        documents.append(each);
    }
    // A document late in the list holds another publication.
    documents.at(15)->setFieldValue(Document::PublicationField, u"Science"_s);
    DocumentBatchWriter writer(nullptr);
    // With no time allowed per slice, the writer cannot finish 20 documents in one turn;
    // isWriting() and isRestoring() are still true when checked below.
    writer.setSliceMilliseconds(0);
    if (queuedChange) {
        DocumentBatchWriter::Change change;
        change.fields = { { Document::PublisherField, u"New"_s } };
        writer.write(documents, change);
        QVERIFY(writer.isWriting());
    }
    QUndoStack stack;
    if (undone) {
        DocumentBatchWriter::Change change;
        change.fields = { { Document::PublisherField, u"Undone"_s } };
        writer.write(documents, change, &stack);
        // The write has to be finished first, so that the undo really has 20 documents to restore.
        QTRY_VERIFY(!writer.isWriting());
        stack.undo();
        QVERIFY(writer.isRestoring());
    }
    TestTabs tabs(2);
    QWidget pane;
    PropertiesContextMapper mapper(&tabs, &pane, nullptr, nullptr, nullptr);
    // The mapper needs the writer to know of changes still queued: the documents may hold "Old"
    // while "New" is on its way.
    mapper.setDocumentWriter(&writer);
    // Forces the combining to be spread over several turns, as a really large selection would be.
    mapper.setCombineMilliseconds(0);
    mapper.setCurrentTabIndex(0);
    QSignalSpy active(&mapper, &PropertiesContextMapper::activeDocumentChanged);
    QSignalSpy saves(&mapper, &PropertiesContextMapper::saveRequested);

    mapper.setDocuments(0, documents);
    QVERIFY(mapper.isCombining());
    QCOMPARE(active.count(), 1);
    // The pane learns the size of the selection at once, while the null document says there is
    // nothing to show yet.
    QCOMPARE(active.at(0), (QVariantList { QVariant::fromValue(Document::Pointer()), 20 }));
    QVERIFY(!mapper.shownDocument());
    QVERIFY(!pane.isEnabled());
    // The request is still sent, but with a null document, so no half-combined values can be
    // written back.
    mapper.saveChanges();
    QCOMPARE(saves.count(), 1);
    QVERIFY(!saves.at(0).at(2).value<Document::Pointer>());
    // The undo is not written all at once for the showing.
    const auto undoneLeft = [&documents] {
        return std::count_if(documents.cbegin(), documents.cend(), [](const Document::Pointer &d) {
            return d->fieldValue<QString>(Document::PublisherField) == u"Undone"_s;
        });
    };
    QCOMPARE(undoneLeft() > 0, undone);

    if (leaveTab) {
        mapper.setCurrentTabIndex(1);
        QVERIFY(!mapper.isCombining());
        // Gives a leftover combining step time to run; a third signal would show that the
        // abandoned selection still got through.
        QTest::qWait(50);
        QCOMPARE(active.count(), 2);
        QVERIFY(!mapper.shownDocument());
        return;
    }
    QTRY_VERIFY(!mapper.isCombining());
    // When the representative appears, no document may hold the undone value any more, or the pane
    // would show a mixture.
    QCOMPARE(undoneLeft(), 0);
    QVERIFY(pane.isEnabled());
    QCOMPARE(active.count(), 2);
    const Document::Pointer shown = mapper.shownDocument();
    QVERIFY(shown && !documents.contains(shown));
    QCOMPARE(active.at(1), (QVariantList { QVariant::fromValue(shown), 20 }));
    QCOMPARE(shown->tags(), QStringList { u"a"_s });
    QVERIFY(shown->fieldValue<QString>(Document::PublicationField).isEmpty());
    QVERIFY(shown->fieldValue<QString>(Document::TitleField).isEmpty());
    // In the queued case "New" is shown even though some documents may not have been written yet.
    QCOMPARE(
        shown->fieldValue<QString>(Document::PublisherField), queuedChange ? u"New"_s : u"Old"_s);
    QCOMPARE(shown->fieldValue<bool>(Document::ConfirmedField), true);
    // The same as the whole selection taken at once, once written.
    QTRY_VERIFY(!writer.isWriting());
    // Checked only after the writer is done, because createRepresentativeDocument() is given
    // nothing but the documents and could otherwise meet old values.
    QVERIFY(shown->fieldList()
        == PropertiesContextMapper::createRepresentativeDocument(documents)->fieldList());
}

void TestPropertiesContextMapper::selectionComesBackAtOnceUnlessChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("publication");
    QTest::newRow("unchanged") << QString() << u"Nature"_s;
    // One of 20 publications becomes another, so the field is no longer shared and must come back
    // empty.
    QTest::newRow("a document changed") << u"store"_s << QString();
    // The queued change touches the publisher only, so the publication stays shared; even so the
    // kept result may not be reused.
    QTest::newRow("a save still being written") << u"writer"_s << u"Nature"_s;
    // The ten documents selected in between take the place of the kept result, so the full
    // selection is combined afresh.
    QTest::newRow("another selection between") << u"selection"_s << u"Nature"_s;
}

// A tab switch back to a large selection shows what it shares at once, as it was, while none
// of its documents has changed; after a change it is put together again.
void TestPropertiesContextMapper::selectionComesBackAtOnceUnlessChanged()
{
    QFETCH(QString, change);
    QFETCH(QString, publication);
    QList<Document::Pointer> documents;
    for (int i = 0; i < 20; ++i) {
        const Document::Pointer each = document(u"Title %1"_s.arg(i), { u"a"_s });
        each->setFieldValue(Document::PublicationField, u"Nature"_s);
        documents.append(each);
    }
    FakeDataStore store;
    DocumentBatchWriter writer(nullptr);
    writer.setSliceMilliseconds(0);
    TestTabs tabs(2);
    QWidget pane;
    PropertiesContextMapper mapper(&tabs, &pane, nullptr, &store, nullptr);
    mapper.setDocumentWriter(&writer);
    mapper.setCombineMilliseconds(0);
    mapper.setCurrentTabIndex(0);
    mapper.setDocuments(0, documents);
    QTRY_VERIFY(!mapper.isCombining());
    // Remembered to show later that coming back does not hand out the same object again.
    const Document::Pointer before = mapper.shownDocument();
    QVERIFY(mapper.hasKeptCombination());

    mapper.setCurrentTabIndex(1);
    QVERIFY(!mapper.shownDocument());
    if (change == u"store") {
        documents.at(12)->setFieldValue(Document::PublicationField, u"Science"_s);
        // The fake store sends nothing by itself, so the test emits the signal by which the mapper
        // learns of the change.
        Q_EMIT store.documentsChanged({ documents.at(12) });
    } else if (change == u"writer") {
        DocumentBatchWriter::Change publisher;
        publisher.fields = { { Document::PublisherField, u"New"_s } };
        writer.write(documents, publisher);
    } else if (change == u"selection") {
        mapper.setCurrentTabIndex(0);
        mapper.setDocuments(0, documents.mid(0, 10));
        QTRY_VERIFY(!mapper.isCombining());
        // The 20 documents are set again but the tab is left alone, so combining may still be
        // under way when the tab is chosen once more below.
        mapper.setDocuments(0, documents);
    }
    // Created after the preparations, so that it counts only what the return to the tab announces.
    QSignalSpy active(&mapper, &PropertiesContextMapper::activeDocumentChanged);
    mapper.setCurrentTabIndex(0);
    const bool again = !change.isEmpty();
    QCOMPARE(mapper.isCombining(), again);
    QTRY_VERIFY(!mapper.isCombining());
    QVERIFY(pane.isEnabled());
    // One signal when the kept result is shown directly; two when it is combined again, first
    // without a document and then with the new representative.
    QCOMPARE(active.count(), again ? 2 : 1);
    const Document::Pointer shown = mapper.shownDocument();
    // A new representative each time: edits made to the last one are not shown again.
    QVERIFY(shown && shown != before);
    QCOMPARE(shown->fieldValue<QString>(Document::PublicationField), publication);
    QCOMPARE(shown->tags(), QStringList { u"a"_s });
    QTRY_VERIFY(!writer.isWriting());
    // A kept result has to equal a fresh one, compared once the queued change has reached all
    // documents.
    QVERIFY(shown->fieldList()
        == PropertiesContextMapper::createRepresentativeDocument(documents)->fieldList());
}

void TestPropertiesContextMapper::keptSelectionFollowsItsGroupsPermissions_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("readOnlyBefore");
    QTest::addColumn<bool>("readOnlyAfter");
    QTest::newRow("unchanged") << QString() << false << false;
    QTest::newRow("a group became read-only") << u"shared read-only"_s << false << true;
    QTest::newRow("a group became writable") << u"shared writable"_s << true << false;
    // A single read-only document, number 27 of 30, is enough to make the whole selection
    // read-only.
    QTest::newRow("a document without group became read-only")
        << u"loose read-only"_s << false << true;
    QTest::newRow("a read-only group went away") << u"shared deleted"_s << true << false;
}

// Whether a selection can be edited depends on its documents' groups, which may change while
// the selection is kept for a tab switch back: the pane then offers or refuses edits as the
// groups say now. Documents of two groups, one of them alternating, and some without a group.
void TestPropertiesContextMapper::keptSelectionFollowsItsGroupsPermissions()
{
    QFETCH(QString, change);
    QFETCH(bool, readOnlyBefore);
    QFETCH(bool, readOnlyAfter);
    Group library(u"Library"_s, nullptr, nullptr);
    // Held by pointer so that one case can destroy the group while the selection is kept.
    auto shared = std::make_unique<Group>(u"Shared"_s, nullptr, nullptr);
    shared->setPermissions(readOnlyBefore ? Group::ReadOnly : Group::ReadWrite);
    QList<Document::Pointer> documents;
    for (int i = 0; i < 30; ++i) {
        const Document::Pointer each = document(u"Title %1"_s.arg(i));
        // Of the first 25 documents the 13 even ones go to the library and the 12 odd ones to the
        // shared group; the last five stay without a group.
        if (i < 25)
            (i % 2 ? static_cast<Group *>(shared.get()) : &library)->accept({ each });
        documents.append(each);
    }
    // Guards the setup: if the documents had not joined the group, the permission changes below
    // would prove nothing.
    QCOMPARE(documents.at(1)->group(), shared.get());
    FakeDataStore store;
    TestTabs tabs(2);
    QWidget pane;
    PropertiesContextMapper mapper(&tabs, &pane, nullptr, &store, nullptr);
    mapper.setCombineMilliseconds(0);
    mapper.setCurrentTabIndex(0);
    mapper.setDocuments(0, documents);
    QTRY_VERIFY(!mapper.isCombining());
    // The shared group decides here for all 30, since the library and the loose documents can be
    // edited at this point.
    QCOMPARE(mapper.shownDocument()->isReadOnly(), readOnlyBefore);

    mapper.setCurrentTabIndex(1);
    // The change happens while tab 1 is current, so the mapper cannot notice it by showing the
    // selection. When the group is destroyed, its documents live on without it and are editable
    // again.
    if (change == u"shared read-only")
        shared->setPermissions(Group::ReadOnly);
    else if (change == u"shared writable")
        shared->setPermissions(Group::ReadWrite);
    else if (change == u"loose read-only")
        documents.at(27)->setReadOnlyIfNoGroup(true);
    else if (change == u"shared deleted")
        shared.reset();
    mapper.setCurrentTabIndex(0);
    // Shown at once, without being put together again.
    QVERIFY(!mapper.isCombining());
    // The values may be reused, but the permission has to be asked anew on every return.
    QCOMPARE(mapper.shownDocument()->isReadOnly(), readOnlyAfter);
}

QTEST_MAIN(TestPropertiesContextMapper)
#include "tst_PropertiesContextMapper.moc"
