/*
 * Checks how two check boxes, article and notes, turn into the six flags of the augmentation
 * settings. Each row loads the opposite of the wanted state, clicks both boxes once and reads the
 * settings back, so the flags must come from the clicks and not from what was loaded.
 */
#include <ui/dialogs/PdfAugmentationSettingsWidget.h>

#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPdfAugmentationSettingsWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checkBoxesMakeTheOptions_data();
    void checkBoxesMakeTheOptions();
};

void TestPdfAugmentationSettingsWidget::checkBoxesMakeTheOptions_data()
{
    QTest::addColumn<bool>("article");
    QTest::addColumn<bool>("notes");
    // The six flags in their order: note links, highlights, ghost notes, article content, note
    // pages, note annotations.
    QTest::addColumn<QList<bool>>("flags");
    // Read down the columns: highlights, article content and note annotations follow the article
    // box, note pages follow the notes box, and note links and ghost notes need both.
    QTest::newRow("both") << true << true << QList<bool> { true, true, true, true, true, true };
    QTest::newRow("article alone")
        << true << false << QList<bool> { false, true, false, true, false, true };
    QTest::newRow("notes alone") << false << true
                                 << QList<bool> { false, false, false, false, true, false };
    QTest::newRow("neither") << false << false
                             << QList<bool> { false, false, false, false, false, false };
}

void TestPdfAugmentationSettingsWidget::checkBoxesMakeTheOptions()
{
    QFETCH(bool, article);
    QFETCH(bool, notes);
    QFETCH(QList<bool>, flags);
    PdfAugmentationSettingsWidget widget;
    PdfAugmenter::PdfAugmenterSettingsTO shown;
    // For "article alone" this loads article off and notes on; the two clicks then swap them.
    shown.includeArticleContent = !article;
    shown.addNoteContentPages = !notes;
    widget.setSettings(shown);
    auto *articleBox = widget.findChild<QCheckBox *>(u"articleContentCheckBox"_s);
    auto *notesBox = widget.findChild<QCheckBox *>(u"notesCheckBox"_s);
    QCOMPARE(articleBox->isChecked(), !article);
    QCOMPARE(notesBox->isChecked(), !notes);
    QSignalSpy changed(&widget, &PdfAugmentationSettingsWidget::configurationChanged);

    articleBox->click();
    notesBox->click();

    const PdfAugmenter::PdfAugmenterSettingsTO settings = widget.getSettings();
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    QCOMPARE((QList<bool> { settings.addNoteLinks, settings.addHighlights, settings.addGhostNotes,
                 settings.includeArticleContent, settings.addNoteContentPages,
                 settings.addNoteAnnotations }),
        flags);
    // One signal for each click, and the last one carries the final state: false only when both
    // boxes are off.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last().at(0).toBool(), article || notes);
    QCOMPARE(widget.isStateOk(), article || notes);
}

QTEST_MAIN(TestPdfAugmentationSettingsWidget)
#include "tst_PdfAugmentationSettingsWidget.moc"
