#include <shared/DebugLog.h>
#include <shared/UpdateScript.h>

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps what the script logs, one entry per line.
class ScriptReaderLog final : public DebugLog
{
public:
    ~ScriptReaderLog() override { close(); }
    QStringList lines() const
    {
        QStringList result = QString::fromUtf8(m_bytes).split(u'\n', Qt::SkipEmptyParts);
        return result;
    }

protected:
    QIODevice *openLog() override
    {
        auto *buffer = new QBuffer(&m_bytes);
        buffer->open(QIODevice::WriteOnly | QIODevice::Append);
        return buffer;
    }

private:
    QByteArray m_bytes;
};

QString describe(const UpdateScript::FileInfo &info)
{
    return u"%1|%2|%3|%4|%5|%6|%7"_s.arg(info.name)
        .arg(info.permissions)
        .arg(info.size)
        .arg(info.hash, info.sha256, info.target, info.source.toString());
}

QStringList describe(const QList<UpdateScript::FileInfo> &files)
{
    QStringList result;
    for (const UpdateScript::FileInfo &info : files)
        result << describe(info);
    return result;
}

} // namespace

class TestUpdateScript : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void reader_data();
    void reader();
    void brokenFileIsInvalid_data();
    void brokenFileIsInvalid();
    void dependencyReplacedByUpdate();
    void newFormatScriptPreferred();
    void containedPaths_data();
    void containedPaths();
    void everyListOfTheScriptIsChecked_data();
    void everyListOfTheScriptIsChecked();

private:
    QString write(const QString &name, const QByteArray &content);
    QTemporaryDir m_dir;
};

void TestUpdateScript::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestUpdateScript::write(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(content);
    return path;
}

void TestUpdateScript::reader_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QStringList>("install");
    QTest::addColumn<QStringList>("uninstall");
    QTest::addColumn<QStringList>("dependencies");
    QTest::addColumn<QString>("version");

    QTest::newRow("full script") << QByteArray(
        "<update><targetVersion>1.3.0</targetVersion><platform>Linux-x86</platform>"
        "<dependencies><file>Updater</file><file>lib/a.so</file></dependencies>"
        "<install><file><name>bin/quillery</name><size>12</size>"
        "<hash>abc</hash><sha256>def</sha256><permissions>30549</permissions>"
        "<source>/files/q.bin</source></file>"
        "<file><name>doc/readme</name><size>3</size><hash>h</hash>"
        "<permissions>26180</permissions></file></install>"
        "<uninstall><file>old/one</file><file>old/two</file></uninstall></update>")
                                 << QStringList { u"bin/quillery|30549|12|abc|def||/files/q.bin"_s,
                                        u"doc/readme|26180|3|h|||"_s }
                                 << QStringList { u"old/one"_s, u"old/two"_s }
                                 << QStringList { u"Updater"_s, u"lib/a.so"_s } << u"1.3.0"_s;
    QTest::newRow("no install section, any root name")
        << QByteArray("<anything><uninstall><file>x</file></uninstall></anything>") << QStringList()
        << QStringList { u"x"_s } << QStringList() << QString();
    QTest::newRow("target makes a link whatever else it holds")
        << QByteArray("<u><install><file><name>lib/l.so</name><target>l.so.1</target>"
                      "<size>9</size><hash>h</hash><permissions>7</permissions>"
                      "<source>https://x/y</source></file></install></u>")
        << QStringList { u"lib/l.so|0|0|||l.so.1|"_s } << QStringList() << QStringList()
        << QString();
    QTest::newRow("unreadable numbers are 0")
        << QByteArray("<u><install><file><name>a</name><size></size><permissions>rw</permissions>"
                      "</file><file><name>b</name><size>12k</size></file></install></u>")
        << QStringList { u"a|0|0||||"_s, u"b|0|0||||"_s } << QStringList() << QStringList()
        << QString();
    QTest::newRow("nested file elements in document order")
        << QByteArray("<u><install><file><name>first</name></file><group><file><name>nested"
                      "</name></file></group><file><name>last</name></file></install></u>")
        << QStringList { u"first|0|0||||"_s, u"nested|0|0||||"_s, u"last|0|0||||"_s }
        << QStringList() << QStringList() << QString();
    QTest::newRow("texts kept untrimmed, only the first section read")
        << QByteArray("<u><install><file><name> a b </name><hash>ABC</hash></file></install>"
                      "<install><file><name>ignored</name></file></install></u>")
        << QStringList { u" a b |0|0|ABC|||"_s } << QStringList() << QStringList() << QString();
}

void TestUpdateScript::reader()
{
    QFETCH(QByteArray, xml);
    QFETCH(QStringList, install);
    ScriptReaderLog log;
    const UpdateScript script(write(u"file_list.xml"_s, xml), false, &log);
    QVERIFY(script.isValid());
    QCOMPARE(describe(script.filesToInstall()), install);
    QTEST(script.filesToUninstall(), "uninstall");
    QTEST(script.dependencies(), "dependencies");
    QTEST(script.targetVersion(), "version");
}

void TestUpdateScript::brokenFileIsInvalid_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("logged");

    QTest::newRow("missing file") << QByteArray() << false << u"Failed to open script file"_s;
    QTest::newRow("not well-formed") << QByteArray("<u><install><file><name>a</name></install></u>")
                                     << true << u"Failed to parse script file"_s;
}

void TestUpdateScript::brokenFileIsInvalid()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, exists);
    QFETCH(QString, logged);
    const QString path = exists ? write(u"broken.xml"_s, xml) : m_dir.filePath(u"none.xml"_s);
    ScriptReaderLog log;
    const UpdateScript script(path, false, &log);
    QVERIFY(!script.isValid());
    QVERIFY(script.filesToInstall().isEmpty());
    QVERIFY(!script.hasDependenciesNeedingUpdate());
    const QString text = log.lines().join(u'\n');
    QCOMPARE(text.count(u"Failed to"_s), 1);
    QVERIFY2(text.contains(logged), qPrintable(text));
    if (exists) { // the parser's message with its line and column
        QVERIFY2(text.contains(QRegularExpression(u"Error: .+ at 1 : \\d+"_s)), qPrintable(text));
    }
}

void TestUpdateScript::dependencyReplacedByUpdate()
{
    ScriptReaderLog log;
    const UpdateScript script(write(u"deps.xml"_s,
                                  "<u><dependencies><file>Updater</file><file>lib/a.so</file>"
                                  "</dependencies><install><file><name>lib/a.so</name></file>"
                                  "</install></u>"),
        false, &log);
    QVERIFY(script.hasDependenciesNeedingUpdate());
    QVERIFY(script.findUpdate(u"lib/a.so"_s));
    QVERIFY(!script.findUpdate(u"Lib/a.so"_s));
    const QStringList lines = log.lines().filter(u"Updater dependency"_s);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).contains(u"not found in updated files"_s)
        && lines.at(0).trimmed().endsWith(u"files Updater"_s));
    QVERIFY(lines.at(1).contains(u"found in updated files lib/a.so"_s));

    const UpdateScript inMemory({}, {}, { u"Updater"_s }, &log);
    QVERIFY(inMemory.isValid());
    QVERIFY(!inMemory.hasDependenciesNeedingUpdate());
}

void TestUpdateScript::newFormatScriptPreferred()
{
    const QString path = write(u"format.xml"_s, "<u><targetVersion>old</targetVersion></u>");
    ScriptReaderLog log;
    QCOMPARE(UpdateScript(path, true, &log).targetVersion(), u"old"_s);
    QVERIFY(log.lines().last().contains(u"Could not find new format script file"_s));
    write(u"format.xml.up"_s, "<u><targetVersion>new</targetVersion></u>");
    QCOMPARE(UpdateScript(path, true, &log).targetVersion(), u"new"_s);
    QCOMPARE(UpdateScript(path, false, &log).targetVersion(), u"old"_s);
}

void TestUpdateScript::containedPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("contained");

    QTest::newRow("plain") << u"bin/quillery"_s << true;
    QTest::newRow("parent placeholder") << u"PARENT_DIR/lib/a.so"_s << true;
    QTest::newRow("placeholder inside") << u"lib/PARENT_DIR/PARENT_DIR/a.so"_s << false;
    QTest::newRow("placeholder twice at the front") << u"PARENT_DIR/PARENT_DIR/a.so"_s << false;
    QTest::newRow("placeholder last") << u"lib/PARENT_DIR"_s << false;
    QTest::newRow("placeholder alone") << u"PARENT_DIR"_s << false;
    QTest::newRow("placeholder then a step up") << u"PARENT_DIR/../a.so"_s << false;
    QTest::newRow("placeholder as part of a name") << u"PARENT_DIRS/a.so"_s << true;
    QTest::newRow("dots inside a name") << u"lib/a..so"_s << true;
    QTest::newRow("parent step") << u"../evil"_s << false;
    QTest::newRow("parent step inside") << u"lib/../../evil"_s << false;
    QTest::newRow("absolute") << u"/etc/passwd"_s << false;
    QTest::newRow("backslash") << u"lib\\a.so"_s << false;
    QTest::newRow("empty part") << u"lib//a.so"_s << false;
    QTest::newRow("trailing slash") << u"lib/"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestUpdateScript::containedPaths()
{
    QFETCH(QString, path);
    QTEST(UpdateScript::isContainedPath(path), "contained");
}

void TestUpdateScript::everyListOfTheScriptIsChecked_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("file to install") << u"install"_s;
    QTest::newRow("link target") << u"link"_s;
    QTest::newRow("dependency") << u"dependency"_s;
    QTest::newRow("file to remove") << u"uninstall"_s;
}

void TestUpdateScript::everyListOfTheScriptIsChecked()
{
    QFETCH(QString, list);
    const QString escaping = u"lib/../../outside"_s;
    UpdateScript::FileInfo file;
    file.name = u"bin/quillery"_s;
    UpdateScript::FileInfo link;
    link.name = u"lib/a.so"_s;
    link.target = u"a.so.1"_s;
    QStringList dependencies { u"PARENT_DIR/lib/a.so"_s };
    QStringList uninstall { u"lib/old.so"_s };
    const UpdateScript sound({ file, link }, uninstall, dependencies, nullptr);
    QCOMPARE(sound.firstUncontainedPath(), std::nullopt);

    if (list == u"install"_s)
        file.name = escaping;
    else if (list == u"link"_s)
        link.target = escaping;
    else if (list == u"dependency"_s)
        dependencies.append(escaping);
    else
        uninstall.append(escaping);
    const UpdateScript script({ file, link }, uninstall, dependencies, nullptr);
    QCOMPARE(script.firstUncontainedPath(), std::optional<QString>(escaping));
}

QTEST_GUILESS_MAIN(TestUpdateScript)
#include "tst_UpdateScript.moc"
