/*
 * Maps URLs to local files and watches those files for changes. The mapping is tested by itself
 * first, then through addUrl(), the list of watched files and the resourceChanged signal. The
 * tests share a temporary content folder filled by initTestCase().
 */
#include <network/web/AutoReloader.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAutoReloader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void findsTheFileBehindAUrl_data();
    void findsTheFileBehindAUrl();
    void changeOfAWatchedFileIsAnnounced();
    void resetForgetsTheWatchedFiles();

private:
    void write(const QString &name, const QByteArray &text);

    QTemporaryDir m_content;
    QTemporaryDir m_other;
};

void TestAutoReloader::write(const QString &name, const QByteArray &text)
{
    // The file is rewritten in place and closed on return, so the new text is on disk before the
    // caller starts to wait for the signal.
    QFile file(m_content.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

void TestAutoReloader::initTestCase()
{
    QVERIFY(m_content.isValid() && m_other.isValid());
    write(u"a.css"_s, "a {}");
    write(u"b.html"_s, "<p>b</p>");
}

void TestAutoReloader::findsTheFileBehindAUrl_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("localPath"); // below the content folder; empty: none

    QTest::newRow("file") << QUrl::fromLocalFile(m_content.filePath(u"a.css"_s)) << u"a.css"_s;
    // QUrl turns the scheme into lower case, so capitals must make no difference.
    QTest::newRow("file in capitals")
        << QUrl(u"FILE://"_s + m_content.filePath(u"a.css"_s)) << u"a.css"_s;
    QTest::newRow("local content") << QUrl(u"chrome://content/a.css"_s) << u"a.css"_s;
    // No such file exists, and none is needed: localPath() only translates. The second mapping in
    // the test fits this URL too, yet the first one must win.
    QTest::newRow("local content, deeper")
        << QUrl(u"chrome://content/notes/x.html"_s) << u"notes/x.html"_s;
    QTest::newRow("another host") << QUrl(u"chrome://skin/a.css"_s) << QString();
    QTest::newRow("web page") << QUrl(u"http://content/a.css"_s) << QString();
}

void TestAutoReloader::findsTheFileBehindAUrl()
{
    QFETCH(QUrl, url);
    QFETCH(QString, localPath);
    AutoReloader reloader;
    reloader.addFilePathMapping({ u"chrome"_s, u"/content/"_s, m_content.path() });
    // Later than the first: never asked for what the first serves.
    reloader.addFilePathMapping({ u"chrome"_s, u"/content/notes/"_s, m_other.path() });
    QCOMPARE(reloader.localPath(url),
        localPath.isEmpty() ? QString() : m_content.path() + u'/' + localPath);
}

void TestAutoReloader::changeOfAWatchedFileIsAnnounced()
{
    AutoReloader reloader;
    reloader.addFilePathMapping({ u"chrome"_s, u"/content/"_s, m_content.path() });
    QSignalSpy changed(&reloader, &AutoReloader::resourceChanged);
    reloader.addUrl(QUrl(u"chrome://content/a.css"_s));
    reloader.addUrl(QUrl::fromLocalFile(m_content.filePath(u"a.css"_s)));
    reloader.addUrl(QUrl(u"chrome://content/missing.css"_s));
    reloader.addUrl(QUrl(u"http://example.org/a.css"_s));
    // Four URLs leave one file: the first two lead to the same a.css, missing.css does not exist,
    // and the http address has no mapping.
    QCOMPARE(reloader.watchedFiles(), QStringList { m_content.filePath(u"a.css"_s) });

    write(u"a.css"_s, "a { color: red }");
    QVERIFY(changed.wait());
    // A file removed is a change too.
    changed.clear();
    QVERIFY(QFile::remove(m_content.filePath(u"a.css"_s)));
    QVERIFY(changed.wait());
    // Puts the file back as initTestCase() wrote it.
    write(u"a.css"_s, "a {}");
}

void TestAutoReloader::resetForgetsTheWatchedFiles()
{
    AutoReloader reloader;
    QSignalSpy changed(&reloader, &AutoReloader::resourceChanged);
    const QUrl page = QUrl::fromLocalFile(m_content.filePath(u"b.html"_s));
    reloader.addUrl(page);
    reloader.reset();
    QVERIFY(reloader.watchedFiles().isEmpty());
    write(u"b.html"_s, "<p>changed</p>");
    // That no signal comes can only be shown by waiting; 300 ms leave time for a late one to
    // arrive.
    QTest::qWait(300);
    QCOMPARE(changed.size(), 0);

    // Watching starts again with the next URL.
    reloader.addUrl(page);
    write(u"b.html"_s, "<p>changed again</p>");
    QVERIFY(changed.wait());
}

QTEST_GUILESS_MAIN(TestAutoReloader)
#include "tst_AutoReloader.moc"
