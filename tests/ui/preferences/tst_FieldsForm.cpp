#include <ui/preferences/FieldsForm.h>
#include <ui/preferences/FieldsListModel.h>

#include <common/SandboxedTestMain.h>
#include <data/records/FieldDescriptor.h>

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QList<Document::Field> storedFields(Document::Type type)
{
    QList<Document::Field> fields;
    const QList<FieldDescriptor> descriptors = FieldDescriptor::userFieldsForType(type);
    for (const FieldDescriptor &descriptor : descriptors)
        fields.append(descriptor.field());
    return fields;
}

int rowOf(const FieldsListModel &model, Document::Field field)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row).data(Qt::UserRole).value<Document::Field>() == field)
            return row;
    }
    return -1;
}

// The optional fields in row order.
QList<Document::Field> optionalFields(const FieldsListModel &model)
{
    QList<Document::Field> fields;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        if (index.data(Qt::CheckStateRole).toInt() != Qt::PartiallyChecked)
            fields.append(index.data(Qt::UserRole).value<Document::Field>());
    }
    return fields;
}

void tick(FieldsListModel *model, Document::Field field)
{
    QVERIFY(model->setData(model->index(rowOf(*model, field)), Qt::Checked, Qt::CheckStateRole));
}

// Answers the next question box with the button, from inside its exec().
void answerNextQuestion(QMessageBox::StandardButton button, QString *text)
{
    QTimer::singleShot(0, [button, text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        *text = box->text() + u' ' + box->informativeText();
        box->button(button)->click();
    });
}

} // namespace

class TestFieldsForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void listShowsCoreFieldsThenOptionalOnes_data();
    void listShowsCoreFieldsThenOptionalOnes();
    void onlyOptionalFieldsToggle();
    void switchingTypeAsksAboutUnsavedTicks_data();
    void switchingTypeAsksAboutUnsavedTicks();
    void savingStoresTheTicksAndReloadingDropsUnsavedOnes();
};

void TestFieldsForm::init()
{
    for (Document::Type type : { Document::JournalArticle, Document::Book, Document::Thesis })
        FieldDescriptor::setUserFieldsForType(type, {});
}

void TestFieldsForm::listShowsCoreFieldsThenOptionalOnes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<Document::Field>>("stored");

    QTest::newRow("journal article, nothing stored")
        << int(Document::JournalArticle) << QList<Document::Field>();
    QTest::newRow("book with stored fields") << int(
        Document::Book) << QList<Document::Field> { Document::IsbnField, Document::AdvisorField };
    QTest::newRow("thesis") << int(Document::Thesis)
                            << QList<Document::Field> { Document::YearField };
}

void TestFieldsForm::listShowsCoreFieldsThenOptionalOnes()
{
    QFETCH(int, type);
    QFETCH(QList<Document::Field>, stored);
    const auto documentType = Document::Type(type);
    FieldDescriptor::setUserFieldsForType(documentType, stored);

    FieldsListModel model(documentType, nullptr);
    QList<Document::Field> core;
    const QList<FieldDescriptor> coreDescriptors = FieldDescriptor::coreFieldsForType(documentType);
    for (const FieldDescriptor &descriptor : coreDescriptors) {
        if (!core.contains(descriptor.field()))
            core.append(descriptor.field());
    }
    QList<Document::Field> listed;
    int lastOptional = -1;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        const auto field = index.data(Qt::UserRole).value<Document::Field>();
        QVERIFY2(!listed.contains(field), "a field is listed twice");
        listed.append(field);
        const int state = index.data(Qt::CheckStateRole).toInt();
        QCOMPARE(index.data().toString(), FieldDescriptor(field, documentType).fieldCaption());
        if (row < core.size()) {
            QCOMPARE(field, core.at(row));
            QCOMPARE(state, int(Qt::PartiallyChecked));
            continue;
        }
        // Optional rows: ascending, bibliographic only, ticked when stored.
        QVERIFY(field >= Document::AdvisorField && field <= Document::YearField);
        QVERIFY(int(field) > lastOptional);
        lastOptional = field;
        QCOMPARE(state, int(stored.contains(field) ? Qt::Checked : Qt::Unchecked));
    }
    int optional = 0;
    for (int field = Document::AdvisorField; field <= Document::YearField; ++field) {
        if (QMetaEnum::fromType<Document::Field>().valueToKey(field)
            && !core.contains(Document::Field(field)))
            ++optional;
    }
    QCOMPARE(model.rowCount(), core.size() + optional);
}

void TestFieldsForm::onlyOptionalFieldsToggle()
{
    FieldsListModel model(Document::JournalArticle, nullptr);
    QSignalSpy changes(&model, &FieldsListModel::dataChanged);
    const QModelIndex core = model.index(0);
    QVERIFY(!model.setData(core, Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(core.data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    QCOMPARE(changes.size(), 0);

    // The value is not read: every change toggles.
    const QModelIndex optional = model.index(rowOf(model, optionalFields(model).constFirst()));
    QVERIFY(model.setData(optional, Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(optional.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(model.setData(optional, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(optional.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(changes.size(), 2);
    QVERIFY(!model.setData(optional, Qt::Checked, Qt::DisplayRole));
}

void TestFieldsForm::switchingTypeAsksAboutUnsavedTicks_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("saved"); // the tick is stored for the previous type

    QTest::newRow("no tick, no question") << false << int(QMessageBox::Save) << false << false;
    QTest::newRow("save keeps the tick") << true << int(QMessageBox::Save) << true << true;
    QTest::newRow("discard drops it") << true << int(QMessageBox::Discard) << true << false;
}

void TestFieldsForm::switchingTypeAsksAboutUnsavedTicks()
{
    QFETCH(bool, ticked);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, saved);

    FieldsForm page(nullptr);
    page.setSelectedType(Document::JournalArticle);
    page.loadSettings();
    QCOMPARE(page.fieldsModel()->type(), Document::JournalArticle);
    const Document::Field first = optionalFields(*page.fieldsModel()).constFirst();
    if (ticked)
        tick(page.fieldsModel(), first);
    QCOMPARE(page.isChanged(), ticked);

    QString question;
    answerNextQuestion(QMessageBox::StandardButton(answer), &question);
    page.setSelectedType(Document::Book);
    QCoreApplication::processEvents(); // lets an unused answer go by
    QCOMPARE(!question.isEmpty(), asked);
    if (asked) {
        QCOMPARE(question,
            u"You have unsaved field changes. Do you want to save your changes to %1?"_s.arg(
                Document::typeStringFromType(Document::JournalArticle)));
    }
    QCOMPARE(storedFields(Document::JournalArticle),
        saved ? QList<Document::Field> { first } : QList<Document::Field>());
    QCOMPARE(page.fieldsModel()->type(), Document::Book);
    QCOMPARE(page.currentType(), Document::Book);
    QVERIFY(!page.isChanged());

    // Choosing the shown type again changes nothing.
    FieldsListModel *model = page.fieldsModel();
    page.setSelectedType(Document::Book);
    QCOMPARE(page.fieldsModel(), model);
}

void TestFieldsForm::savingStoresTheTicksAndReloadingDropsUnsavedOnes()
{
    FieldsForm page(nullptr);
    page.setSelectedType(Document::Thesis);
    page.loadSettings();
    QSignalSpy formChanged(&page, &FieldsForm::formChanged);
    const QList<Document::Field> optional = optionalFields(*page.fieldsModel());
    const Document::Field first = optional.at(0);
    const Document::Field last = optional.constLast();
    tick(page.fieldsModel(), last);
    tick(page.fieldsModel(), first);
    QVERIFY(page.isChanged());
    page.saveSettings();
    QVERIFY(!page.isChanged());
    QCOMPARE(formChanged.size(), 3);
    // Stored in row order, which is field order.
    QCOMPARE(storedFields(Document::Thesis), QList<Document::Field>({ first, last }));

    // An unsaved untick is dropped on reload, without a question.
    tick(page.fieldsModel(), first);
    QVERIFY(page.isChanged());
    page.loadSettings();
    QVERIFY(!page.isChanged());
    const FieldsListModel *model = page.fieldsModel();
    QCOMPARE(model->index(rowOf(*model, first)).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // Unticking everything stores an empty list.
    tick(page.fieldsModel(), first);
    tick(page.fieldsModel(), last);
    page.saveSettings();
    QVERIFY(storedFields(Document::Thesis).isEmpty());
}

QUILLERY_SANDBOXED_TEST_MAIN(TestFieldsForm)
#include "tst_FieldsForm.moc"
