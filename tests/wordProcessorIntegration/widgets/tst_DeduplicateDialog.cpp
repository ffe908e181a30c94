/*
 * Checks which document DuplicateDocumentModel preselects for pairs of a cited and a library
 * document, and how DeduplicateDialog lets the user change that with the mouse. The table of model
 * cases is written as PairSpec values, which pairOf() turns into documents and rowName() reads
 * back from the sorted model. The result under test is a hash from cited to library documents,
 * which a row enters when its library document is chosen to replace the cited one.
 */
#include <wordProcessorIntegration/widgets/DeduplicateDialog.h>
#include <wordProcessorIntegration/widgets/DuplicateDocumentModel.h>

#include "RecordTestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// One pair of a row of the table below: its name, similarity and which documents it has.
struct PairSpec
{
    // Must not contain a space, as rowName() takes the title up to the first one.
    QString name;
    float similarity = 0;
    // At least one of the two flags has to be true, because rowName() reads the title of whichever
    // document is there.
    bool cited = true;
    bool library = true;
};

Document::Pointer titled(const QString &title)
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, title);
    return document;
}

DuplicateDocumentPair pairOf(const PairSpec &spec)
{
    DuplicateDocumentPair pair;
    // A side that is switched off stays a null pointer, which is how the model can tell that it
    // has no document.
    if (spec.cited)
        pair.importedDocument = titled(spec.name + u" (cited)"_s);
    if (spec.library)
        pair.existingDocument = titled(spec.name + u" (library)"_s);
    pair.similarity = spec.similarity;
    return pair;
}

// The name of the row's pair, from whichever document it has.
QString rowName(const DuplicateDocumentModel &model, int row)
{
    Document::Pointer document = model.document(row, DuplicateDocumentModel::IMPORTED_COLUMN);
    if (!document)
        document = model.document(row, DuplicateDocumentModel::EXISTING_COLUMN);
    // Cuts "a (cited)" or "a (library)" down to "a", so the side it came from does not matter.
    return document->fieldValue<QString>(Document::TitleField).section(u' ', 0, 0);
}

} // namespace

// The macro has to stand outside any namespace and before the type is used as a test column.
Q_DECLARE_METATYPE(QList<PairSpec>)

class TestDeduplicateDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerRecordTypes(); }

    void rowsAndFirstChoice_data()
    {
        QTest::addColumn<QList<PairSpec>>("pairs");
        QTest::addColumn<QStringList>("order");
        // Column 0 is the cited document and column 1 the library one, listed in the order of the
        // sorted rows.
        QTest::addColumn<QList<int>>("columns");
        // The next float after 0.8 shows that the limit itself is excluded: 0.8 keeps the cited
        // document, and the smallest value above it chooses the library one.
        const float aboveThreshold = std::nextafter(0.8f, 1.0f);
        QTest::newRow("most alike first") << QList<PairSpec> { { u"a"_s, 0.5f }, { u"b"_s, 0.9f } }
                                          << QStringList { u"b"_s, u"a"_s } << QList<int> { 1, 0 };
        // Pairs given as a, b come out as b, a, so a stable sort by falling similarity would not
        // pass.
        QTest::newRow("equally alike: later first")
            << QList<PairSpec> { { u"a"_s, 0.9f }, { u"b"_s, 0.9f } }
            << QStringList { u"b"_s, u"a"_s } << QList<int> { 1, 1 };
        QTest::newRow("threshold keeps the cited document")
            << QList<PairSpec> { { u"a"_s, 0.8f }, { u"b"_s, aboveThreshold } }
            << QStringList { u"b"_s, u"a"_s } << QList<int> { 1, 0 };
        // With one document there is nothing to weigh: 0.95 still gives column 0 here, and 0.3
        // gives column 1 in the next case.
        QTest::newRow("no library document") << QList<PairSpec> { { u"a"_s, 0.95f, true, false } }
                                             << QStringList { u"a"_s } << QList<int> { 0 };
        QTest::newRow("no cited document") << QList<PairSpec> { { u"a"_s, 0.3f, false, true } }
                                           << QStringList { u"a"_s } << QList<int> { 1 };
        QTest::newRow("no pairs") << QList<PairSpec>() << QStringList() << QList<int>();
    }
    void rowsAndFirstChoice()
    {
        QFETCH(QList<PairSpec>, pairs);
        QFETCH(QStringList, order);
        QFETCH(QList<int>, columns);
        QList<DuplicateDocumentPair> given;
        // as_const keeps the loop from detaching the shared list.
        for (const PairSpec &spec : std::as_const(pairs))
            given.append(pairOf(spec));
        DuplicateDocumentModel model(given, u"Cited"_s, u"Library"_s);
        QStringList shown;
        QList<int> chosen;
        for (int row = 0; row < model.rowCount(); ++row) {
            shown.append(rowName(model, row));
            chosen.append(model.selectedColumn(row));
        }
        QCOMPARE(shown, order);
        QCOMPARE(chosen, columns);
    }

    void headerAnswersEveryRole()
    {
        DuplicateDocumentModel model({}, u"Cited"_s, u"Library"_s);
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), u"Cited"_s);
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), u"Library"_s);
        QVERIFY(!model.headerData(0, Qt::Vertical, Qt::DisplayRole).isValid());
    }

    // A press on the check box, the summary or the free space of a cell chooses that cell.
    void pressAnywhereInCellChoosesIt()
    {
        // Kept in a variable so that its pointers can be compared with the result; at 0.9 the
        // library document starts out chosen.
        DuplicateDocumentPair pair = pairOf({ u"Growth"_s, 0.9f });
        DeduplicateDialog dialog({ pair, pairOf({ u"Form"_s, 0.6f, true, false }) },
            u"These cited documents may already be in your library."_s, u"Cited"_s,
            u"In your library"_s);
        dialog.show();
        // The clicks below are aimed at positions inside cells, so the window has to be laid out
        // and on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *table = dialog.findChild<QTableView *>(u"tableView"_s);
        // Gives null for a cell without a widget or check box.
        const auto checkBox = [&](int row, int column) {
            QWidget *cell = table->indexWidget(table->model()->index(row, column));
            return cell ? cell->findChild<QCheckBox *>() : nullptr;
        };
        dialog.grab().save(QDir::current().filePath(u"deduplicate-dialog.png"_s));

        QVERIFY(!checkBox(0, 0)->isChecked());
        QVERIFY(checkBox(0, 1)->isChecked());
        QCOMPARE(dialog.importedDocumentToDeduplicatedDocument().value(pair.importedDocument),
            pair.existingDocument);

        QTest::mouseClick(checkBox(0, 0), Qt::LeftButton);
        QVERIFY(checkBox(0, 0)->isChecked());
        QVERIFY(!checkBox(0, 1)->isChecked());
        // Keeping the cited document replaces nothing, so its row leaves the hash.
        QVERIFY(dialog.importedDocumentToDeduplicatedDocument().isEmpty());

        QWidget *libraryCell = table->indexWidget(table->model()->index(0, 1));
        QTest::mouseClick(libraryCell->findChild<QLabel *>(), Qt::LeftButton);
        QVERIFY(!checkBox(0, 0)->isChecked());
        QVERIFY(checkBox(0, 1)->isChecked());
        // The library cell is already chosen at this point, and pressing it again passes the
        // choice to the other cell of the row.
        QTest::mouseClick(libraryCell, Qt::LeftButton, {}, QPoint(1, 1));
        QVERIFY(checkBox(0, 0)->isChecked());
        QVERIFY(!checkBox(0, 1)->isChecked());

        // The lone cited document stays chosen and never enters the result.
        QVERIFY(!table->indexWidget(table->model()->index(1, 1)));
        QVERIFY(table->model()->index(1, 1).data().toString().contains(
            u"No similar documents found"_s));
        QVERIFY(checkBox(1, 0)->isChecked());
        // With no other cell to pass the choice to, the press leaves the box checked.
        QTest::mouseClick(checkBox(1, 0), Qt::LeftButton);
        QVERIFY(checkBox(1, 0)->isChecked());
        QVERIFY(dialog.importedDocumentToDeduplicatedDocument().isEmpty());
    }

    void laterRowWinsForSameCitedDocument()
    {
        const Document::Pointer cited = titled(u"cited"_s);
        const Document::Pointer closer = titled(u"closer"_s);
        const Document::Pointer further = titled(u"further"_s);
        // Both similarities are above the limit, so both rows choose their library document.
        // Sorting puts closer (0.95) in row 0 and further (0.9) in row 1, and the later row
        // overwrites the entry for the shared cited document.
        DuplicateDocumentModel model(
            { { further, cited, 0.9f }, { closer, cited, 0.95f } }, u"Cited"_s, u"Library"_s);
        QCOMPARE(model.citedDocumentToDeduplicatedDocument(),
            (QHash<Document::Pointer, Document::Pointer> { { cited, further } }));
    }
};

// As the test links Qt Widgets, this main creates the QApplication that the dialog needs.
QTEST_MAIN(TestDeduplicateDialog)
#include "tst_DeduplicateDialog.moc"
