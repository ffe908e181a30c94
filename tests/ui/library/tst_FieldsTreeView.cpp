/*
 * Drops values of a FieldsTreeView onto each other and checks what that does to the tags of the
 * documents behind it. A Library puts documents into a source model, a FieldsModel turns their
 * tags into a list of values, and a confirmed drop renames the dragged values in the documents to
 * the one they land on. The question comes in a MergeFiltersDialog, answered here by a callback,
 * unless General_MergeWithoutWarning turns it off. That setting is global and outlives a test, so
 * each test that depends on it writes it first.
 */
#include <data/models/DocumentsModel.h>
#include <data/models/FieldsModel.h>
#include <data/records/Document.h>

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <ui/library/FieldsTreeView.h>
#include <ui/library/MergeFiltersDialog.h>

#include <common/SandboxedTestMain.h>

#include <QCheckBox>
#include <QDropEvent>
#include <QLabel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTest>
#include <QTextDocument>
#include <QUndoStack>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One gesture, the answer to its question and the state expected afterwards. The rows fill it by
// position, so a new field belongs at the end and needs a default.
struct DropCase
{
    QStringList dragged; // selected, the first one current
    QString target; // empty: below the last value
    bool mergeWithoutWarning = false;
    // The callback's answer; it has no effect in rows where no question comes up.
    bool confirm = true;
    bool tickNeverAsk = false;
    QString question; // empty: none asked
    // Sorted and without duplicates, the form in which allTags() returns them.
    QStringList tagsAfter;
    bool storedAfter = false;
    bool atTopEdge = false; // on the target's top pixel rows, where a line between values shows
    QList<QStringList> tagsPerDocument = {}; // empty: alpha, beta, gamma
};

// The library's documents as the document list gives them to the field models.
struct Library
{
    QStandardItemModel source;
    QList<Document::Pointer> documents;

    // Each inner list becomes one document and one row. Both roles are set before appendRow(), so
    // a listening model never sees the row without its document and field.
    explicit Library(const QList<QStringList> &tagsPerDocument)
    {
        for (const QStringList &tags : tagsPerDocument) {
            const Document::Pointer document = Document::create();
            document->setFieldValue(Document::TagsField, tags);
            documents.append(document);
            auto *item = new QStandardItem(); // owned by the model
            item->setData(QVariant::fromValue(document), DocumentsModel::DocumentRole);
            item->setData(QVariant::fromValue(Document::TagsField), DocumentsModel::FieldRole);
            source.appendRow(item);
        }
    }
    // Reads the documents and not a model, so it shows what a rename really wrote. The default
    // documents hold alpha and gamma twice, the second time together in the fourth, and still give
    // alpha, beta, gamma.
    QStringList allTags() const
    {
        QStringList tags;
        for (const Document::Pointer &document : documents)
            tags += document->fieldValue<QStringList>(Document::TagsField);
        tags.removeDuplicates();
        tags.sort();
        return tags;
    }
};

} // namespace

// Lets addColumn() and QFETCH() carry a DropCase in a QVariant. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(DropCase)

class TestFieldsTreeView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dropRenamesAfterConfirmation_data();
    void dropRenamesAfterConfirmation();
    void neverAskAgainIsStoredOnlyWhenConfirmed();
    void questionShowsValuesAsWritten();
};

void TestFieldsTreeView::initTestCase()
{
    // This runs once before the first test function, so the registrations are in place when a
    // Library creates its documents.
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
}

void TestFieldsTreeView::dropRenamesAfterConfirmation_data()
{
    QTest::addColumn<DropCase>("c");
    const QStringList untouched { u"alpha"_s, u"beta"_s, u"gamma"_s };
    // Two dragged values are joined by a blank and then a comma. The test compares the text
    // literally, markup included.
    const QString twoIntoGamma
        = u"Rename all instances of \"alpha\" ,\"beta\" to <b>\"gamma\"</b>?"_s;

    QTest::newRow("confirmed") << DropCase { { u"alpha"_s, u"beta"_s }, u"gamma"_s, false, true,
        false, twoIntoGamma, { u"gamma"_s }, false };
    // Rejecting the dialog outweighs the tick: neither the tags nor the setting change.
    QTest::newRow("cancelled, never-ask ticked, keeps asking")
        << DropCase { { u"alpha"_s, u"beta"_s }, u"gamma"_s, false, false, true, twoIntoGamma,
               untouched, false };
    // Renaming beta to alpha merges the two, which leaves alpha and gamma; the tick is stored
    // because the dialog was accepted.
    QTest::newRow("confirmed with never-ask ticked") << DropCase { { u"beta"_s }, u"alpha"_s, false,
        true, true, u"Rename all instances of \"beta\" to <b>\"alpha\"</b>?"_s,
        { u"alpha"_s, u"gamma"_s }, true };
    // Alpha alone could become beta here, but a target among the dragged values cancels the whole
    // drop without a question.
    QTest::newRow("onto one of the dragged values") << DropCase { { u"alpha"_s, u"beta"_s },
        u"beta"_s, false, true, false, QString(), untouched, false };
    QTest::newRow("below every value")
        << DropCase { { u"alpha"_s }, QString(), false, true, false, QString(), untouched, false };
    // Asked about the value under the pointer, the user gets that value.
    QTest::newRow("at the top edge of the target") << DropCase { { u"alpha"_s, u"beta"_s },
        u"gamma"_s, false, true, false, twoIntoGamma, { u"gamma"_s }, false, true };
    // With confirm false, the rename can only come from the setting. The fourth document goes from
    // alpha, gamma to beta, gamma.
    QTest::newRow("at the edge without asking") << DropCase { { u"alpha"_s }, u"beta"_s, true,
        false, false, QString(), { u"beta"_s, u"gamma"_s }, true, true };
    QTest::newRow("without asking") << DropCase { { u"alpha"_s }, u"beta"_s, true, false, false,
        QString(), { u"beta"_s, u"gamma"_s }, true };
    // The question is markup: the values in it show as they are written.
    QTest::newRow("values that look like markup") << DropCase { { u"a<b>c"_s }, u"r&d"_s, false,
        true, false, u"Rename all instances of \"a&lt;b&gt;c\" to <b>\"r&amp;d\"</b>?"_s,
        { u"r&d"_s }, false, false, { { u"a<b>c"_s }, { u"r&d"_s } } };
}

void TestFieldsTreeView::dropRenamesAfterConfirmation()
{
    QFETCH(DropCase, c);
    // Written for every row, because the row before may have left the setting on.
    Settings::global()->setValue(Settings::General_MergeWithoutWarning, c.mergeWithoutWarning);
    // Destruction runs backwards from here: the splitter with its view, the model, the undo stack,
    // then the library, so each goes before what it points to.
    Library library(c.tagsPerDocument.isEmpty() ? QList<QStringList> { { u"alpha"_s },
                        { u"beta"_s }, { u"gamma"_s }, { u"alpha"_s, u"gamma"_s } }
                                                : c.tagsPerDocument);
    QUndoStack undo;
    FieldsModel model(Document::TagsField, &undo, FieldsModel::HideCatchAll);
    model.setSourceModel(&library.source);
    model.update();
    // The order matters as well as the content, since indexOf() below uses a position in this list
    // as the row.
    QCOMPARE(model.displayedStrings(), library.allTags());

    QSplitter splitter;
    auto *view = new FieldsTreeView(&splitter);
    view->setModel(&model);
    view->setDragEnabled(true);
    view->setAcceptDrops(true);
    view->setDropIndicatorShown(true);
    // The window uses internal moves, which take drops only from a running drag of the view.
    view->setDragDropMode(QAbstractItemView::DragDrop);
    // The rows need a real layout before visualRect() can supply points for the drop.
    splitter.resize(200, 300);
    splitter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splitter));

    QStringList asked;
    bool neverAskShownTicked = false;
    // Stands in for the user. Text and tick are recorded before the tick is changed, and the tick
    // is set before accept(), which is what stores it. Both accept() and reject() set the result
    // without exec(), so no modal loop holds up the test.
    view->setMergeQuestion([&](MergeFiltersDialog *dialog) {
        asked << dialog->form()->message->text();
        neverAskShownTicked = dialog->form()->ask->isChecked();
        dialog->form()->ask->setChecked(c.tickNeverAsk);
        if (c.confirm)
            dialog->accept();
        else
            dialog->reject();
        return dialog->result();
    });

    // A value the model does not show gives row -1 and with it an invalid index.
    const auto indexOf = [&model](const QString &value) {
        return model.index(int(model.displayedStrings().indexOf(value)), 0);
    };
    QModelIndexList dragged;
    for (const QString &value : std::as_const(c.dragged)) {
        dragged << indexOf(value);
        view->selectionModel()->select(dragged.constLast(), QItemSelectionModel::Select);
    }
    // NoUpdate moves only the current index; a selecting flag could drop the other dragged values
    // from the selection.
    view->selectionModel()->setCurrentIndex(dragged.constFirst(), QItemSelectionModel::NoUpdate);
    // Without a target the point lies 30 pixels below the last value, where there is no row.
    // Otherwise it is either one pixel below the target's upper edge or in the middle of its row.
    const QPoint at = c.target.isEmpty()
        ? QPoint(10, view->visualRect(model.index(model.rowCount() - 1, 0)).bottom() + 30)
        : c.atTopEdge ? view->visualRect(indexOf(c.target)).topLeft() + QPoint(10, 1)
                      : view->visualRect(indexOf(c.target)).center();

    // mimeData() leaves the result to the caller and the events only borrow it, so it has to live
    // until the drop is sent.
    std::unique_ptr<QMimeData> data(model.mimeData(dragged));
    // The drop goes to the widget that accepted the drag's entry.
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(view->viewport(), &drop);

    // A list rather than a single text, so that an unexpected question and one asked twice both
    // fail.
    QCOMPARE(asked, c.question.isEmpty() ? QStringList() : QStringList { c.question });
    // The flag also stays false when nothing was asked. When a question does come up, the setting
    // is off and its box has to start unticked.
    QVERIFY(!neverAskShownTicked);
    QCOMPARE(library.allTags(), c.tagsAfter);
    QCOMPARE(
        Settings::global()->value(Settings::General_MergeWithoutWarning).toBool(), c.storedAfter);
}

// "Do not ask again" counts only with OK; a dialog made later shows the stored choice.
void TestFieldsTreeView::neverAskAgainIsStoredOnlyWhenConfirmed()
{
    Settings::global()->setValue(Settings::General_MergeWithoutWarning, false);
    {
        MergeFiltersDialog dialog;
        QVERIFY(!dialog.form()->ask->isChecked());
        dialog.form()->ask->setChecked(true);
        // The same dialog is rejected and then accepted: neither the tick nor the rejection writes
        // the setting, only accept() does.
        dialog.reject();
        QVERIFY(!Settings::global()->value(Settings::General_MergeWithoutWarning).toBool());
        dialog.accept();
    }
    QVERIFY(Settings::global()->value(Settings::General_MergeWithoutWarning).toBool());
    // The first dialog is gone by now, so this one can know the choice only from the setting.
    MergeFiltersDialog later;
    QVERIFY(later.form()->ask->isChecked());
    QCOMPARE(later.windowTitle(), u"Confirmation"_s);
    QCOMPARE(later.form()->ask->text(), u"Do not ask again"_s);
}

// The question is rich text: a "<" or "&" in a value shows as written.
void TestFieldsTreeView::questionShowsValuesAsWritten()
{
    // With the setting on, the drop would rename without a question and shown would stay empty.
    Settings::global()->setValue(Settings::General_MergeWithoutWarning, false);
    Library library({ { u"<draft>"_s }, { u"R&D"_s } });
    QUndoStack undo;
    FieldsModel model(Document::TagsField, &undo, FieldsModel::HideCatchAll);
    model.setSourceModel(&library.source);
    model.update();
    QSplitter splitter;
    auto *view = new FieldsTreeView(&splitter);
    view->setModel(&model);
    view->setDragDropMode(QAbstractItemView::DragDrop);
    splitter.resize(200, 300);
    splitter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splitter));
    QString shown;
    view->setMergeQuestion([&shown](MergeFiltersDialog *dialog) {
        QLabel *message = dialog->form()->message;
        // Reads the text as the label would show it: as rich text when the label is set to that,
        // or when AutoText takes it for markup. In plain text R&amp;D then reads R&D again, and
        // the bold around the target is gone.
        QTextDocument page;
        if (message->textFormat() == Qt::RichText
            || (message->textFormat() == Qt::AutoText && Qt::mightBeRichText(message->text())))
            page.setHtml(message->text());
        else
            page.setPlainText(message->text());
        shown = page.toPlainText();
        dialog->reject();
        return dialog->result();
    });
    const QModelIndex dragged = model.index(int(model.displayedStrings().indexOf(u"<draft>"_s)), 0);
    const QModelIndex target = model.index(int(model.displayedStrings().indexOf(u"R&D"_s)), 0);
    // One dragged value needs only one call, which makes it both current and selected.
    view->selectionModel()->setCurrentIndex(dragged, QItemSelectionModel::ClearAndSelect);
    const QPoint at = view->visualRect(target).center();
    std::unique_ptr<QMimeData> data(model.mimeData({ dragged }));
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &drop);
    // If the drop never led to a question, shown is empty and this fails too.
    QCOMPARE(shown, u"Rename all instances of \"<draft>\" to \"R&D\"?"_s);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestFieldsTreeView)
#include "tst_FieldsTreeView.moc"
