#include <ui/dialogs/ExportDialog.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestExportDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void copyReplacesWholeOrNothing_data();
    void copyReplacesWholeOrNothing();
};

void TestExportDialog::copyReplacesWholeOrNothing_data()
{
    QTest::addColumn<QString>("target"); // relative to the folder of the source
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QByteArray>("targetAfter");
    const QByteArray pdf = QByteArrayLiteral("%PDF-1.4 original\n%%EOF\n");
    QTest::newRow("new file") << u"copy.pdf"_s << true << pdf;
    QTest::newRow("older file of that name") << u"old.pdf"_s << true << pdf;
    QTest::newRow("the file itself") << u"source.pdf"_s << false << pdf;
    QTest::newRow("same file by another path") << u"sub/../source.pdf"_s << false << pdf;
    QTest::newRow("missing folder") << u"nowhere/copy.pdf"_s << false << QByteArray();
}

void TestExportDialog::copyReplacesWholeOrNothing()
{
    QFETCH(QString, target);
    QFETCH(bool, copied);
    QFETCH(QByteArray, targetAfter);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    const QString source = dir.filePath(u"source.pdf"_s);
    QVERIFY(writeFile(source, "%PDF-1.4 original\n%%EOF\n"));
    QVERIFY(writeFile(dir.filePath(u"old.pdf"_s), "older content"));

    QString error;
    QCOMPARE(ExportDialog::copyFile(source, dir.filePath(target), &error), copied);
    QCOMPARE(error.isEmpty(), copied);
    QCOMPARE(readFile(dir.filePath(target)), targetAfter);
    QCOMPARE(readFile(source), QByteArrayLiteral("%PDF-1.4 original\n%%EOF\n"));
}

QTEST_MAIN(TestExportDialog)
#include "tst_ExportDialog.moc"
