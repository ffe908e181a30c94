#include <common/webservice/LoopbackTls.h>
#include <common/webservice/WebServiceStandIn.h>
#include <common/webservice/XmlApiAnswers.h>
#include <common/webservice/XmlApiFilesStandIn.h>
#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>
#include <remote/RemoteAnnotationsProxy.h>
#include <shared/Account.h>

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QDateTime createdTime(QDate(2013, 4, 2), QTime(10, 0, 5), QTimeZone::utc());
const QDateTime modifiedTime(QDate(2013, 4, 3), QTime(11, 30), QTimeZone::utc());

RemoteAnnotation highlight()
{
    RemoteAnnotation record;
    record.annotation = Annotation::Pointer(
        new PdfHighlight({ PdfRect(1, QPointF(72, 700.5), QPointF(144.25, 690)) }, u"abc123"_s,
            QString(), createdTime, Annotation::Linked, u"{1111-2222}"_s));
    record.remoteDocumentId = 12;
    record.remoteGroupId = 0;
    return record;
}

RemoteAnnotation stickyNote()
{
    RemoteAnnotation record;
    record.annotation
        = Annotation::Pointer(new PdfNote(PdfPoint(3, QPointF(50.5, 60)), u"abc123"_s, QString(),
            createdTime, modifiedTime, u"{3333}"_s, u"a <note> & more"_s, Annotation::Linked));
    record.remoteDocumentId = 12;
    record.remoteGroupId = 34;
    record.revision = 5;
    return record;
}

// The query items the proxy chose, without the ones every request carries.
QList<QPair<QString, QString>> ownQueryItems(const RecordedRequest &request)
{
    static const QStringList standard = { u"av"_s, u"id"_s, u"cv"_s, u"l"_s, u"ins"_s, u"osv"_s };
    QList<QPair<QString, QString>> items;
    for (const auto &item : request.queryItems) {
        if (!standard.contains(item.first))
            items.append(item);
    }
    return items;
}

QStringList uuids(const QList<RemoteAnnotation> &annotations)
{
    QStringList result;
    for (const RemoteAnnotation &annotation : annotations)
        result.append(annotation.annotation ? annotation.annotation->uuid() : QString());
    return result;
}

enum Operation { GetIds, Get, Create, Update, Remove };

// Which of the proxy's ten signals came, in order, with the uuids of their two lists.
struct SignalLog
{
    explicit SignalLog(RemoteAnnotationsProxy *proxy)
    {
        const auto results = { std::make_pair(&RemoteAnnotationsProxy::gotIds, "gotIds"),
            std::make_pair(&RemoteAnnotationsProxy::got, "got"),
            std::make_pair(&RemoteAnnotationsProxy::created, "created"),
            std::make_pair(&RemoteAnnotationsProxy::updated, "updated"),
            std::make_pair(&RemoteAnnotationsProxy::removed, "removed") };
        for (const auto &[signal, name] : results) {
            QObject::connect(proxy, signal, proxy,
                [this, name = QString::fromLatin1(name)](const QList<RemoteAnnotation> &highlights,
                    const QList<RemoteAnnotation> &notes) {
                    names.append(name);
                    this->highlights = highlights;
                    this->notes = notes;
                });
        }
        const auto failures
            = { std::make_pair(&RemoteAnnotationsProxy::getIdsFailed, "getIdsFailed"),
                  std::make_pair(&RemoteAnnotationsProxy::getFailed, "getFailed"),
                  std::make_pair(&RemoteAnnotationsProxy::createFailed, "createFailed"),
                  std::make_pair(&RemoteAnnotationsProxy::updateFailed, "updateFailed"),
                  std::make_pair(&RemoteAnnotationsProxy::removeFailed, "removeFailed") };
        for (const auto &[signal, name] : failures) {
            QObject::connect(proxy, signal, proxy,
                [this, name = QString::fromLatin1(name)](const ApiError &error) {
                    names.append(name);
                    this->error = error;
                });
        }
    }

    QStringList names;
    QList<RemoteAnnotation> highlights;
    QList<RemoteAnnotation> notes;
    ApiError error;
};

void run(
    RemoteAnnotationsProxy *proxy, Operation operation, const QList<RemoteAnnotation> &annotations)
{
    switch (operation) {
    case GetIds:
        proxy->getIds();
        break;
    case Get:
        proxy->get(annotations);
        break;
    case Create:
        proxy->create(annotations);
        break;
    case Update:
        proxy->update(annotations);
        break;
    case Remove:
        proxy->remove(annotations);
        break;
    }
}

} // namespace

class TestRemoteAnnotationsProxy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void requestGoldens_data();
    void requestGoldens();
    void answersAreSplitIntoHighlightsAndNotes();
    void failuresReachTheirOperationsSignal_data();
    void failuresReachTheirOperationsSignal();
    void failureWithoutTagIsAFailedGet();
    void answerWithoutTheListGivesEmptyLists();
    void listElementOutlivesTheCall();

private:
    std::unique_ptr<WebServiceStandIn> m_service;
    std::unique_ptr<XmlApiFilesStandIn> m_state;
    std::unique_ptr<RemoteAnnotationsProxy> m_proxy;
};

void TestRemoteAnnotationsProxy::initTestCase()
{
    // The DOM keeps attributes in a hash: a fixed seed gives the goldens one attribute order.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(LoopbackTls::trustAuthority());
    qRegisterMetaType<ApiError>();
}

void TestRemoteAnnotationsProxy::init()
{
    m_service = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_service->isListening());
    m_state = std::make_unique<XmlApiFilesStandIn>(m_service.get());
    m_proxy = std::make_unique<RemoteAnnotationsProxy>(
        Account(u"reader@example.org"_s, Account::hashPassword(u"secret"_s), m_service->url()));
}

void TestRemoteAnnotationsProxy::cleanup()
{
    m_proxy.reset();
    m_state.reset();
    m_service.reset();
}

void TestRemoteAnnotationsProxy::requestGoldens_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QList<RemoteAnnotation>>("annotations");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("golden"); // the body; none for an empty one
    QTest::addColumn<QString>("answer");

    const QList<RemoteAnnotation> both = { highlight(), stickyNote() };
    QTest::newRow("getIds") << int(GetIds) << QList<RemoteAnnotation>() << QByteArray("GET")
                            << u"/api/annotations/get.xml"_s << u"getIds"_s << QString()
                            << u"gotIds"_s;
    QTest::newRow("get") << int(Get) << both << QByteArray("POST") << u"/api/annotations/get.xml"_s
                         << u"get"_s << u"annotations-get.xml"_s << u"got"_s;
    QTest::newRow("get of none") << int(Get) << QList<RemoteAnnotation>() << QByteArray("POST")
                                 << u"/api/annotations/get.xml"_s << u"get"_s
                                 << u"annotations-get-none.xml"_s << u"got"_s;
    QTest::newRow("create") << int(Create) << both << QByteArray("POST")
                            << u"/api/annotations/change.xml"_s << u"create"_s
                            << u"annotations-create.xml"_s << u"created"_s;
    QTest::newRow("update") << int(Update) << QList<RemoteAnnotation> { stickyNote() }
                            << QByteArray("POST") << u"/api/annotations/change.xml"_s << u"update"_s
                            << u"annotations-update.xml"_s << u"updated"_s;
    QTest::newRow("delete") << int(Remove) << both << QByteArray("POST")
                            << u"/api/annotations/change.xml"_s << u"delete"_s
                            << u"annotations-delete.xml"_s << u"removed"_s;
}

void TestRemoteAnnotationsProxy::requestGoldens()
{
    QFETCH(int, operation);
    QFETCH(QList<RemoteAnnotation>, annotations);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, tag);
    QFETCH(QString, golden);
    QFETCH(QString, answer);

    SignalLog log(m_proxy.get());
    run(m_proxy.get(), Operation(operation), annotations);
    QTRY_COMPARE(log.names, QStringList { answer });

    const QList<RecordedRequest> requests = m_service->requests();
    QCOMPARE(requests.size(), 1);
    const RecordedRequest &request = requests.first();
    QCOMPARE(request.method, method);
    QCOMPARE(request.path, path);
    QCOMPARE(ownQueryItems(request), (QList<QPair<QString, QString>> { { u"methodTag"_s, tag } }));
    if (golden.isEmpty()) {
        QVERIFY(request.body.isEmpty());
        return;
    }
    QFile file(QFINDTESTDATA(u"data/"_s + golden));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(golden));
    if (request.body != file.readAll()) {
        QFile written(golden + u".actual"_s);
        if (written.open(QIODevice::WriteOnly))
            written.write(request.body);
        QFAIL(qPrintable(u"the request differs from %1; see %2"_s.arg(
            golden, QFileInfo(written).absoluteFilePath())));
    }
    QCOMPARE(request.header("Content-Type"), QByteArray("application/xml"));
}

void TestRemoteAnnotationsProxy::answersAreSplitIntoHighlightsAndNotes()
{
    SignalLog log(m_proxy.get());
    m_proxy->create({ highlight(), stickyNote() });
    QTRY_COMPARE(log.names, QStringList { u"created"_s });
    QCOMPARE(uuids(log.highlights), QStringList { u"{1111-2222}"_s });
    QCOMPARE(uuids(log.notes), QStringList { u"{3333}"_s });
    QCOMPARE(log.notes.first().annotation->note(), u"a <note> & more"_s);
    QCOMPARE(log.notes.first().remoteGroupId, 34u);
    QCOMPARE(log.notes.first().revision, 5u);
    QCOMPARE(m_state->annotations().size(), 2);

    // The listing holds the identities only, straight under the answer's root.
    m_proxy->getIds();
    QTRY_COMPARE(log.names.size(), 2);
    QCOMPARE(log.names.last(), u"gotIds"_s);
    QCOMPARE(uuids(log.highlights), QStringList { u"{1111-2222}"_s });
    QCOMPARE(uuids(log.notes), QStringList { u"{3333}"_s });
    QCOMPARE(log.notes.first().annotation->note(), QString());

    m_proxy->get({ stickyNote() });
    QTRY_COMPARE(log.names.size(), 3);
    QCOMPARE(log.names.last(), u"got"_s);
    QVERIFY(log.highlights.isEmpty());
    QCOMPARE(log.notes.first().annotation->note(), u"a <note> & more"_s);
    QCOMPARE(log.notes.first().annotation->creationTime(), createdTime);

    m_proxy->remove({ highlight() });
    QTRY_COMPARE(log.names.size(), 4);
    QCOMPARE(log.names.last(), u"removed"_s);
    QCOMPARE(uuids(log.highlights), QStringList { u"{1111-2222}"_s });
    QVERIFY(log.notes.isEmpty());
    QCOMPARE(m_state->annotations().keys(), QStringList { u"3333"_s });
}

void TestRemoteAnnotationsProxy::failuresReachTheirOperationsSignal_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("failure");
    QTest::newRow("getIds") << int(GetIds) << u"getIdsFailed"_s;
    QTest::newRow("get") << int(Get) << u"getFailed"_s;
    QTest::newRow("create") << int(Create) << u"createFailed"_s;
    QTest::newRow("update") << int(Update) << u"updateFailed"_s;
    QTest::newRow("delete") << int(Remove) << u"removeFailed"_s;
}

void TestRemoteAnnotationsProxy::failuresReachTheirOperationsSignal()
{
    QFETCH(int, operation);
    QFETCH(QString, failure);
    m_service->route({}, u"/api/annotations/*"_s, [](const RecordedRequest &) {
        return XmlApiAnswers::failed(
            400, { "OVERQUOTA", u"Your library is full"_s, u"quota"_s, {}, {}, {} });
    });
    SignalLog log(m_proxy.get());
    run(m_proxy.get(), Operation(operation), { highlight() });
    QTRY_COMPARE(log.names, QStringList { failure });
    QCOMPARE(log.error.errorType(), ApiError::OVERQUOTA);
    QCOMPARE(log.error.errorMessage().text, u"Your library is full"_s);
}

void TestRemoteAnnotationsProxy::failureWithoutTagIsAFailedGet()
{
    SignalLog log(m_proxy.get());
    const QString base = m_service->url().toString();
    const ApiError error(ApiError::COMMANDFAILED, u"x"_s);
    m_proxy->processMethodCallFailed(base + u"/api/annotations/get.xml?av=1"_s, error, {});
    m_proxy->processMethodCallFailed(
        base + u"/api/annotations/change.xml?methodTag=other"_s, error, {});
    m_proxy->processMethodCallFailed(
        base + u"/api/annotations/other.xml?methodTag=create"_s, error, {});
    QCOMPARE(log.names, QStringList { u"getFailed"_s });
}

void TestRemoteAnnotationsProxy::answerWithoutTheListGivesEmptyLists()
{
    m_service->route("POST", u"/api/annotations/change.xml"_s, [](const RecordedRequest &) {
        return XmlApiAnswers::ok(XmlApiAnswers::result(
            "change", "annotations", "<m:updateAnnotations><m:highlight/></m:updateAnnotations>"));
    });
    SignalLog log(m_proxy.get());
    m_proxy->create({ highlight() });
    QTRY_COMPARE(log.names, QStringList { u"created"_s });
    QVERIFY(log.highlights.isEmpty());
    QVERIFY(log.notes.isEmpty());
}

// The list element is handed out on its own: the document it belongs to is still there, so that
// it can be written, grown and copied into a request.
void TestRemoteAnnotationsProxy::listElementOutlivesTheCall()
{
    QDomElement list = RemoteAnnotationsProxy::toDomElement(
        u"create"_s, { highlight(), stickyNote() }, XmlApiObject::FullContent);
    QDomDocument owner = list.ownerDocument();
    QVERIFY(!owner.isNull());
    list.appendChild(owner.createElement(u"m:extra"_s));
    QDomDocument request;
    request.appendChild(request.importNode(list, true));
    const QDomElement copied = request.documentElement();
    QCOMPARE(copied.tagName(), u"m:createAnnotations"_s);
    QStringList names;
    for (QDomElement child = copied.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        names.append(child.tagName());
    QCOMPARE(names, (QStringList { u"m:highlight"_s, u"m:stickynote"_s, u"m:extra"_s }));
}

QTEST_MAIN(TestRemoteAnnotationsProxy)
#include "tst_RemoteAnnotationsProxy.moc"
