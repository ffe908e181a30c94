#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

// Every icon the sources name by its resource path must be held by one of the tree's resource
// lists and be a picture of the size its folder names (or twice it): a path that holds nothing
// paints nothing, and the control or entry showing it is an empty place.
class TestIconResources : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyIconTheSourcesNameIsAPictureOfItsSize_data();
    void everyIconTheSourcesNameIsAPictureOfItsSize();
    void noPathIsGivenTwoPictures();
};

namespace {

// The program's sources, three folders above this test's.
const QString sourceFolder = QDir::cleanPath(
    QString::fromLocal8Bit(QuilleryTest::sourceFolderOf(__FILE__)) + u"/../../../src"_s);

// Resource path -> the files that the resource lists of the tree give it.
QMultiHash<QString, QString> resourceFiles()
{
    QMultiHash<QString, QString> files;
    QDirIterator lists(sourceFolder, { u"*.qrc"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (lists.hasNext()) {
        QFile list(lists.next());
        if (!list.open(QIODevice::ReadOnly))
            continue;
        const QString folder = QFileInfo(list).absolutePath();
        QXmlStreamReader xml(&list);
        QString prefix;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == "qresource"_L1) {
                prefix = xml.attributes().value("prefix"_L1).toString();
            } else if (xml.name() == "file"_L1) {
                const QString alias = xml.attributes().value("alias"_L1).toString();
                const QString file = xml.readElementText().trimmed();
                const QString path
                    = QDir::cleanPath(u"/"_s + prefix + u"/"_s + (alias.isEmpty() ? file : alias));
                files.insert(path, folder + u"/"_s + file);
            }
        }
    }
    return files;
}

// Resource path of an icon -> the source that names it. Paths made with arguments ("%1") are
// left to the tests of their makers.
QMap<QString, QString> iconsNamedInTheSources()
{
    static const QRegularExpression literal(uR"re(":(/[^"%]+\.(?:png|svg|ico))")re"_s);
    QMap<QString, QString> named;
    QDirIterator sources(
        sourceFolder, { u"*.cpp"_s, u"*.h"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        QFile source(sources.next());
        if (!source.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(source.readAll());
        for (const QRegularExpressionMatch &match : literal.globalMatch(text))
            named.insert(QDir::cleanPath(match.captured(1)),
                QDir(sourceFolder).relativeFilePath(source.fileName()));
    }
    return named;
}

} // namespace

void TestIconResources::everyIconTheSourcesNameIsAPictureOfItsSize_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("namedIn");
    const QMultiHash<QString, QString> files = resourceFiles();
    const QMap<QString, QString> named = iconsNamedInTheSources();
    QVERIFY2(named.contains(u"/icons/16x16/actions/folder.png"_s), "the sources were not read");
    for (auto it = named.cbegin(); it != named.cend(); ++it)
        QTest::newRow(qPrintable(it.key())) << files.value(it.key()) << it.value();
}

void TestIconResources::everyIconTheSourcesNameIsAPictureOfItsSize()
{
    QFETCH(QString, file);
    QFETCH(QString, namedIn);
    const QString path = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY2(!file.isEmpty(),
        qPrintable(u"no resource list holds %1 (named in %2)"_s.arg(path, namedIn)));
    QImageReader reader(file);
    const QSize size = reader.size();
    QVERIFY2(reader.canRead() && !size.isEmpty(), qPrintable(u"%1 is no picture"_s.arg(file)));
    static const QRegularExpression sizeFolder(uR"(/(\d+)x\1/)"_s);
    const QRegularExpressionMatch folder = sizeFolder.match(path);
    if (folder.hasMatch()) {
        const int side = folder.captured(1).toInt();
        QVERIFY2(size == QSize(side, side) || size == QSize(2 * side, 2 * side),
            qPrintable(u"%1 is %2x%3"_s.arg(path).arg(size.width()).arg(size.height())));
    }
}

// Two lists that give one path different pictures show whichever registered first: the other
// part of the window shows a picture drawn for someone else.
void TestIconResources::noPathIsGivenTwoPictures()
{
    const QMultiHash<QString, QString> files = resourceFiles();
    for (const QString &path : files.uniqueKeys()) {
        QSet<QByteArray> pictures;
        for (const QString &file : files.values(path)) {
            QFile picture(file);
            QVERIFY2(picture.open(QIODevice::ReadOnly), qPrintable(file));
            pictures.insert(picture.readAll());
        }
        QVERIFY2(pictures.size() == 1,
            qPrintable(u"%1: %2"_s.arg(path, files.values(path).join(u", "_s))));
    }
}

QTEST_MAIN(TestIconResources)
#include "tst_IconResources.moc"
