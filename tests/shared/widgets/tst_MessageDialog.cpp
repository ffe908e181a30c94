/*
 * Checks the width and the default button of a message dialog built on the QMessageBox buttons and
 * icons. Minimum widths are enforced through a spacer item in the dialog's layout, so the tests
 * look at that item as well as at the width of the shown window. The keyboard test goes through
 * prepareMessageDialog(), which receives the default button.
 */
#include <shared/widgets/MessageDialog.h>

#include <QGridLayout>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QList<MessageDialogSpacer *> spacers(QWidget *dialog)
{
    // The items still belong to the layout; the list only points at them. A dialog without a
    // layout gives an empty list.
    QList<MessageDialogSpacer *> found;
    QLayout *layout = dialog->layout();
    for (int i = 0; layout && i < layout->count(); ++i) {
        if (auto *spacer = dynamic_cast<MessageDialogSpacer *>(layout->itemAt(i)))
            found.append(spacer);
    }
    return found;
}

} // namespace

class TestMessageDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void oneWordWarningIsAtLeast400Wide();
    void widerMinimumReusesTheSpacer();
    void defaultButtonTakesReturn();
};

void TestMessageDialog::oneWordWarningIsAtLeast400Wide()
{
    MessageDialog dialog(QMessageBox::Warning, u"Quillery"_s, u"Failed."_s, QMessageBox::Ok);
    MessageDialog::prepareMessageDialog(&dialog, QString(), QMessageBox::Ok);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY2(dialog.width() >= 400, QByteArray::number(dialog.width()).constData());
}

void TestMessageDialog::widerMinimumReusesTheSpacer()
{
    MessageDialog dialog(QMessageBox::Information, u"Quillery"_s, u"Done."_s, QMessageBox::Ok);
    dialog.setMinimumWidth(400);
    // The second call must widen the existing spacer: one item of 600, not a 400 and a 600 side by
    // side.
    dialog.setMinimumWidth(600);
    const QList<MessageDialogSpacer *> found = spacers(&dialog);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first()->sizeHint().width(), 600);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.width() >= 600);
}

void TestMessageDialog::defaultButtonTakesReturn()
{
    MessageDialog dialog(QMessageBox::Question, u"Quillery"_s, u"Remove the folder?"_s,
        QMessageBox::Yes | QMessageBox::No);
    MessageDialog::prepareMessageDialog(
        &dialog, u"Its documents stay in the library."_s, QMessageBox::No);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(dialog.clickedButton(), dialog.button(QMessageBox::No));
    // The result is the button's own value, not QDialog's Accepted or Rejected.
    QCOMPARE(dialog.result(), int(QMessageBox::No));
}

QTEST_MAIN(TestMessageDialog)
#include "tst_MessageDialog.moc"
