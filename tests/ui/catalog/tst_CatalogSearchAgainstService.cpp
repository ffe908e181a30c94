#include "CatalogTestWindow.h"

#include <ui/catalog/CatalogSearchViewPresenter.h>

#include <data/models/DocumentsModel.h>
#include <data/store/ApplicationOAuth2.h>
#include <openapi/OpenApiQueryFactory.h>
#include <shared/GlobalSettings.h>
#include <shared/OAuth2Session.h>
#include <shared/Settings.h>
#include <shared/widgets/SearchField_qt.h>

#include <common/webservice/CatalogSearchStandIn.h>

#include <LibraryTestSupport.h>

#include <QFrame>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The catalogue search with its real calls, against the JSON API's stand-in on the loopback.
class TestCatalogSearchAgainstService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void queriesReachTheServiceAsTypedAndPagesFollow();

private:
    QStringList titles(const DocumentsView &table) const
    {
        QStringList shown;
        for (int row = 0; row < table.model()->rowCount(); ++row)
            shown.append(DocumentsModel::document(table.model()->index(row, 0))
                             ->fieldValue<QString>(Document::TitleField));
        return shown;
    }

    std::unique_ptr<OpenApiStandIn> m_api;
    std::unique_ptr<CatalogSearchStandIn> m_catalog;
};

void TestCatalogSearchAgainstService::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    registerLibraryTypes();
    m_api = std::make_unique<OpenApiStandIn>();
    m_catalog = std::make_unique<CatalogSearchStandIn>(m_api.get());
    for (int n = 0; n < 30; ++n)
        m_catalog->addEntry(u"g%1"_s.arg(n, 2, 10, QChar(u'0')), u"Graphene paper %1"_s.arg(n));
    m_catalog->addEntry(u"q1"_s, u"On title:\"a \\\"quoted\\\" word\" & more"_s);
    OpenApiQueryFactory::setOpenApiScheme(m_api->scheme());
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(m_api->port());
    // A password hash for this run only: the session keeps its tokens in memory.
    Settings::global()->setValue(
        Settings::QuilleryWeb_PasswordHash, u"0123abcd"_s, Settings::SessionOnly);
    const QPair<QString, QString> tokens = m_api->issueTokens();
    ApplicationOAuth2::session()->setAccessToken(tokens.first);
    ApplicationOAuth2::session()->setRefreshToken(tokens.second);
}

void TestCatalogSearchAgainstService::cleanupTestCase()
{
    OpenApiQueryFactory::setOpenApiScheme(QString());
    OpenApiQueryFactory::setOpenApiServer(QString());
    OpenApiQueryFactory::setOpenApiPort(0);
}

void TestCatalogSearchAgainstService::queriesReachTheServiceAsTypedAndPagesFollow()
{
    QTemporaryDir dir;
    auto store = openLibraryStore(dir);
    CatalogTestWindow window(store.get());
    window.table.setColumns(DocumentsView::SearchView,
        { Document::TitleField, Document::SearchResultField }, Document::SearchResultField);
    QFrame frame;
    auto *field = new SearchField_qt(&frame);
    CatalogSearchViewPresenter presenter(window.data(), &frame, field, nullptr);
    presenter.startSearchView();

    Q_EMIT field->searchUpdated(u"graphene"_s);
    QTRY_COMPARE(window.table.model()->rowCount(), 26);
    QStringList shown = titles(window.table);
    QCOMPARE(shown.first(), u"Graphene paper 0"_s);
    QCOMPARE(shown.last(), u"(fake doc)"_s);
    QCOMPARE(m_catalog->documentCalls().first().size(), 25);

    window.selectRows({ 25 });
    QTRY_COMPARE(window.table.model()->rowCount(), 30);
    QCOMPARE(titles(window.table).last(), u"Graphene paper 29"_s);

    // Quotes, backslashes and an ampersand reach the service as typed.
    const QString quoted = u"title:\"a \\\"quoted\\\" word\" & more"_s;
    Q_EMIT field->searchUpdated(quoted);
    QTRY_COMPARE(
        titles(window.table), QStringList { u"On title:\"a \\\"quoted\\\" word\" & more"_s });
    QCOMPARE(m_catalog->queries(), (QStringList { u"graphene"_s, u"graphene"_s, quoted }));
}

QTEST_MAIN(TestCatalogSearchAgainstService)
#include "tst_CatalogSearchAgainstService.moc"
