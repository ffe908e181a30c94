/*
 * Checks a two-column table model that shows settings by name and value, on top of a settings
 * object that reads and writes a map-backed store. The tests work from both ends: they edit or
 * reset through the model and look at the store, or write to the store and look at the model. A
 * bold font marks a row whose value is stored and not merely the default. Before each test the
 * store is emptied and the settings object, the model and its consistency checker are built anew,
 * in that order, because each is handed the one before.
 */
#include <common/MapSettingStore.h>
#include <shared/SettingStore.h>
#include <shared/SettingsModel.h>

#include <QAbstractItemModelTester>
#include <QFont>
#include <QHash>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Finds a row by the text shown in its first column and gives -1 when no row has it. The tests
// look rows up by name so that they don't depend on a position in the sorted list.
int rowOf(const SettingsModel &model, const QString &name)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.index(row, 0).data().toString() == name)
            return row;
    }
    return -1;
}

// When the model returns nothing for the font role, value<QFont>() yields a default font, so a
// cell without a font of its own counts as not bold.
bool isBold(const QModelIndex &index)
{
    return index.data(Qt::FontRole).value<QFont>().bold();
}
} // namespace

class TestSettingsModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void listsSwitchesSortedByName();
    void headers();
    void editStoresPersistently();
    void resetRowShowsDefault();
    void resetAllTouchesOnlyListedKeys();

private:
    // The order of these members matters at destruction, which runs from last to first: the tester
    // goes before the model, the model before the settings, and the settings before the store.
    MapSettingStore m_store;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<SettingsModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestSettingsModel::init()
{
    // Qt Test runs all test functions on one object, so without this the values one test stored
    // would still be there in the next.
    m_store.values.clear();
    m_settings = std::make_unique<Settings>(&m_store);
    m_model = std::make_unique<SettingsModel>(m_settings.get());
    // The tester keeps checking the model as it emits signals, and in this mode an inconsistency
    // fails the running test.
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestSettingsModel::listsSwitchesSortedByName()
{
    // The comparison is exact in names, order and number, so a newly listed setting has to be
    // added here at its sorted place.
    const QStringList expected = (u"Debug_AcademicStatusId Debug_AutoReloadWebContent "
                                  "Debug_CopyFileInfoMenuItem Debug_DisableFullTextSync "
                                  "Debug_EnrichmentPollLimit Debug_EnrichmentsServiceEndpoint "
                                  "Debug_EventLogging Debug_FirstSync Debug_InstalledApps "
                                  "Debug_NetworkResponseDelay Debug_NetworkWin "
                                  "Debug_ShowPdfLinkTargets Debug_ShowPdfPageStructure "
                                  "Debug_SpeechBubbles Debug_Syncing Debug_WebViewDeveloperTools "
                                  "Feature_DocumentsViewHeaderMenu Feature_EnrichmentsTab "
                                  "Feature_EnrichmentsTabNamedEntities Feature_MacWordVbaAddIn "
                                  "Feature_PaperFinder Feature_PdfTableOfContents Feature_PushSync "
                                  "Feature_QuicksharePane Feature_Recommendations "
                                  "Feature_RelatedInputSearch Feature_SpecialFirstSync "
                                  "Feature_UsePlatformNetworkLib Feature_WebBrowser "
                                  "Feature_WhatsNew General_FirstRun General_HttpServerPort "
                                  "General_IgnoreSslErrors QuilleryWeb_CslEditorUrl "
                                  "QuilleryWeb_SyncFilesOnDemand"_s)
                                     .split(u' ');
    QStringList names;
    for (int row = 0; row < m_model->rowCount(); ++row)
        names.append(m_model->index(row, 0).data().toString());
    QCOMPARE(names, expected);
    QCOMPARE(m_model->columnCount(), 2);
    // A cell used as parent has no rows below it: the model is a flat table, not a tree.
    QCOMPARE(m_model->rowCount(m_model->index(0, 0)), 0);
}

void TestSettingsModel::headers()
{
    QCOMPARE(m_model->headerData(0, Qt::Horizontal).toString(), u"Setting"_s);
    QCOMPARE(m_model->headerData(1, Qt::Horizontal).toString(), u"Value"_s);
    QVERIFY(!m_model->headerData(0, Qt::Vertical).isValid());
    QVERIFY(!m_model->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
}

void TestSettingsModel::editStoresPersistently()
{
    const int row = rowOf(*m_model, u"General_HttpServerPort"_s);
    const QModelIndex name = m_model->index(row, 0);
    const QModelIndex value = m_model->index(row, 1);
    QVERIFY(!(m_model->flags(name) & Qt::ItemIsEditable));
    QVERIFY(m_model->flags(value) & Qt::ItemIsEditable);
    QVERIFY(!isBold(value));

    // Both cells of the row change: the value, and the name's weight.
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    QVERIFY(m_model->setData(value, 50010));
    QCOMPARE(changed.count(), 1);
    // The signal's first two arguments are the top left and bottom right cells, so one signal
    // covers columns 0 and 1 of the row.
    QCOMPARE(changed.first().at(0).toModelIndex(), name);
    QCOMPARE(changed.first().at(1).toModelIndex(), value);
    // The stored key is not the displayed name: General_HttpServerPort is kept as
    // General/httpServerPort.
    QCOMPARE(m_store.values.value(u"General/httpServerPort"_s), QVariant(50010));
    QCOMPARE(m_settings->storageMode(Settings::General_HttpServerPort), Settings::Persistent);
    QCOMPARE(value.data(), QVariant(50010));
    QVERIFY(isBold(name));
    // Only the edit role, the default of setData(), is accepted.
    QVERIFY(!m_model->setData(value, 1, Qt::DisplayRole));
}

void TestSettingsModel::resetRowShowsDefault()
{
    // Written straight to the store after the model was built, and the row is expected to be bold
    // at once, so the model can't rely on a state it read at construction.
    m_store.values.insert(u"Features/recommendations"_s, u"false"_s);
    const int row = rowOf(*m_model, u"Feature_Recommendations"_s);
    const QModelIndex value = m_model->index(row, 1);
    QVERIFY(isBold(value));
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    // The name cell is passed here, yet the change signal must extend to the value in column 1.
    m_model->resetSetting(m_model->index(row, 0));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(1).toModelIndex().column(), 1);
    QVERIFY(!isBold(value));
    QCOMPARE(value.data(), QVariant(true));
}

void TestSettingsModel::resetAllTouchesOnlyListedKeys()
{
    // The three listed keys follow no common pattern: one starts with debug, one with Features,
    // and firstRun has no group at all. A reset by prefix would miss some, while view/selectedView
    // belongs to no row and has to survive.
    m_store.values.insert(u"debug/syncing"_s, true);
    m_store.values.insert(u"Features/webBrowser"_s, true);
    m_store.values.insert(u"firstRun"_s, false);
    m_store.values.insert(u"view/selectedView"_s, u"ListView"_s);
    m_model->resetAll();
    const QHash<QString, QVariant> expected { { u"view/selectedView"_s, u"ListView"_s } };
    QCOMPARE(m_store.values, expected);
}

// The font role needs a GUI application, which the guiless variant of this macro doesn't create.
QTEST_MAIN(TestSettingsModel)
#include "tst_SettingsModel.moc"
