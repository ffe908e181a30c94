/*
 * Checks how a wished-for file name becomes a path that can be used: forbidden characters are
 * removed, names are cut to a byte limit and paths to a character limit, and a counter is added
 * when another file holds the name. The tests of single steps work on strings alone. Those of
 * generateUniqueFilePath() build real folders, because the result depends on which files exist and
 * whether their content equals that of the source file.
 */
#include <shared/FileNameGenerator.h>

#include <common/TestUtils.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFileNameGenerator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sanitizeFileName_data();
    void sanitizeFileName();
    void trimFileNameIfNeeded_data();
    void trimFileNameIfNeeded();
    void trimPathIfNeeded_data();
    void trimPathIfNeeded();
    void longPathStaysWithinLimit();
    void generateUniqueFilePath_data();
    void generateUniqueFilePath();
    void noFreeCounterGivesEmptyPath();
    void theFolderKeepsItsBlanks();
};

void TestFileNameGenerator::sanitizeFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("forbidden characters") << u"a:b/c?"_s << u"abc"_s;
    QTest::newRow("all forbidden") << u"x\n\r:/\\[]?+<>;*|^\"y"_s << u"xy"_s;
    QTest::newRow("leading blank, trailing stops") << u" name..."_s << u"name"_s;
    // Stops at the end are removed, but the blank this uncovers stays.
    QTest::newRow("blank before final stop kept") << u"name ."_s << u"name "_s;
    // Names made of nothing but stops and blanks become empty, so a caller has to be ready for an
    // empty result.
    QTest::newRow("parent folder") << u".."_s << QString();
    QTest::newRow("stops and blanks only") << u". ."_s << QString();
    // Control characters are dropped, not replaced, so the letters around them close up.
    QTest::newRow("NUL and controls") << QString(u"a"_s + QChar(0) + u"b\tc\x7f"_s) << u"abc"_s;
    // Only stops at the end go. A leading one belongs to the name.
    QTest::newRow("hidden file kept") << u".notes"_s << u".notes"_s;
    QTest::newRow("unicode kept") << u"Über Bäume – eine Studie"_s << u"Über Bäume – eine Studie"_s;
}

void TestFileNameGenerator::sanitizeFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // The name is changed in place. QFETCH made a local copy, so the row's data stays as it was.
    FileNameGenerator::sanitizeFileName(&name);
    QCOMPARE(name, expected);
}

void TestFileNameGenerator::trimFileNameIfNeeded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("expected");
    // 136 letters and the 4 bytes of ".pdf" make exactly 140, the longest name that passes
    // unchanged.
    const QString base136 = QString(136, u'a');
    QTest::newRow("exactly 140 bytes") << base136 + u".pdf"_s << 140 << base136 + u".pdf"_s;
    QTest::newRow("141 bytes loses one before suffix")
        << base136 + u"b.pdf"_s << 140 << base136 + u".pdf"_s;
    // 140 is both the default and the ceiling: 0, -1 and 500 all lead to it.
    QTest::newRow("zero means 140") << base136 + u"b.pdf"_s << 0 << base136 + u".pdf"_s;
    QTest::newRow("negative means 140") << base136 + u"b.pdf"_s << -1 << base136 + u".pdf"_s;
    QTest::newRow("above 140 means 140") << base136 + u"b.pdf"_s << 500 << base136 + u".pdf"_s;
    // The suffix takes 4 of the 10 bytes, which leaves room for six letters.
    QTest::newRow("small limit") << u"abcdefghij.pdf"_s << 10 << u"abcdef.pdf"_s;
    // The counter and the suffix take 7 bytes, so 133 of the 140 letters remain.
    QTest::newRow("counter kept") << QString(140, u'a') + u"(7).pdf"_s << 140
                                  << QString(133, u'a') + u"(7).pdf"_s;
    QTest::newRow("no suffix, no trailing stop") << QString(150, u'a') << 140 << QString(140, u'a');
    // The name has 18 bytes. Taking off "bb" reaches 16 but leaves two blanks before the suffix,
    // and these go as well.
    QTest::newRow("blank at the cut trimmed")
        << QString(10, u'a') + u"  bb.pdf"_s << 16 << QString(10, u'a') + u".pdf"_s;
    // The emoji is 4 bytes but two UTF-16 units; 2 excess bytes would cut between them.
    QTest::newRow("surrogate pair not split")
        << QString(133, u'a') + u"😀b.pdf"_s << 140 << QString(133, u'a') + u".pdf"_s;
    // Cut by the bytes of the letters taken off, not one letter per byte too many: a long title
    // in letters of three bytes lost all of its name.
    QTest::newRow("letters of three bytes")
        << QString(100, u'文') + u".pdf"_s << 140 << QString(45, u'文') + u".pdf"_s;
    // After 7 bytes for counter and suffix, 133 remain: 66 letters of two bytes use 132.
    QTest::newRow("letters of two bytes, counter kept")
        << QString(100, u'ж') + u"(3).pdf"_s << 140 << QString(66, u'ж') + u"(3).pdf"_s;
}

void TestFileNameGenerator::trimFileNameIfNeeded()
{
    QFETCH(QString, name);
    QFETCH(int, maxBytes);
    QFETCH(QString, expected);
    const QString trimmed = FileNameGenerator::trimFileNameIfNeeded(name, maxBytes);
    QCOMPARE(trimmed, expected);
    // Fails if a cut leaves half of a surrogate pair.
    QVERIFY(trimmed.isValidUtf16());
}

void TestFileNameGenerator::trimPathIfNeeded_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unchanged") << u"/home/user/paper.pdf"_s << u"/home/user/paper.pdf"_s;
    // Each component loses its outer blanks and has inner runs reduced to one, so " my  docs "
    // becomes "my docs".
    QTest::newRow("blanks simplified per component")
        << u"/home/ my  docs /a   b.pdf "_s << u"/home/my docs/a b.pdf"_s;
    QTest::newRow("leading and trailing slash survive") << u"/a  b/"_s << u"/a b/"_s;
    QTest::newRow("relative kept relative") << u"x/ y.pdf"_s << u"x/y.pdf"_s;
}

void TestFileNameGenerator::trimPathIfNeeded()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(FileNameGenerator::trimPathIfNeeded(path), expected);
}

void TestFileNameGenerator::longPathStaysWithinLimit()
{
    const int limit = FileNameGenerator::pathLengthLimit();
    // One less than Linux's PATH_MAX of 4096, which includes the terminating NUL.
    QCOMPARE(limit, 4095);

    const QString longFolder = u"/nowhere/"_s + QString(limit, u'f');
    const QString folderCut = FileNameGenerator::trimPathIfNeeded(longFolder + u"/paper.pdf"_s);
    // The folder is cut to 20 characters below the limit, 4075. The slash and the 9 characters of
    // "paper.pdf" then bring the path to 4085.
    QCOMPARE(folderCut.size(), limit - 20 + 1 + 9);
    QVERIFY(folderCut.endsWith(u"f/paper.pdf"_s));

    const QString longName = QString(300, u'n') + u".pdf"_s;
    // The folder and its slash take 4010 characters, leaving 85 of 4095. Even a name already cut
    // to 140 would not fit, so it has to be shortened further without losing its suffix.
    const QString nameCut = FileNameGenerator::trimPathIfNeeded(
        u"/nowhere/"_s + QString(4000, u'f') + u'/' + longName);
    QVERIFY(nameCut.size() <= limit);
    QVERIFY(nameCut.endsWith(u"nnn.pdf"_s));
}

// One row: the files already in the target folder, the name asked for and the name that should
// come back.
struct UniquePathCase
{
    QMap<QString, QByteArray> existing; // file name -> content; "" with a null array: dangling link
    QString requested;
    QString expected; // file name, empty for no path
};
// Makes the struct known to Qt's meta type system, so that a test column can hold it.
Q_DECLARE_METATYPE(UniquePathCase)

void TestFileNameGenerator::generateUniqueFilePath_data()
{
    QTest::addColumn<UniquePathCase>("row");
    const QByteArray source = "%PDF-1.4 source";
    const QByteArray other = "%PDF-1.4 other";
    QTest::newRow("free path") << UniquePathCase { {}, u"paper.pdf"_s, u"paper.pdf"_s };
    // A file with the same content is as good as a new copy, so its path is returned without a
    // counter.
    QTest::newRow("identical file reused")
        << UniquePathCase { { { u"paper.pdf"_s, source } }, u"paper.pdf"_s, u"paper.pdf"_s };
    // Counters start at 2, the existing file being the first.
    QTest::newRow("different file gets counter")
        << UniquePathCase { { { u"paper.pdf"_s, other } }, u"paper.pdf"_s, u"paper(2).pdf"_s };
    QTest::newRow("next free counter")
        << UniquePathCase { { { u"paper.pdf"_s, other }, { u"paper(2).pdf"_s, other } },
               u"paper.pdf"_s, u"paper(3).pdf"_s };
    QTest::newRow("identical counter file reused")
        << UniquePathCase { { { u"paper.pdf"_s, other }, { u"paper(2).pdf"_s, source } },
               u"paper.pdf"_s, u"paper(2).pdf"_s };
    // A counter already in the name is replaced, not followed by another. Counting starts again at
    // 2, which is free here although 3 is taken.
    QTest::newRow("own counter replaced, blank kept")
        << UniquePathCase { { { u"paper (3).pdf"_s, other } }, u"paper (3).pdf"_s,
               u"paper (2).pdf"_s };
    QTest::newRow("no suffix") << UniquePathCase { { { u"notes"_s, other } }, u"notes"_s,
        u"notes(2)"_s };
    // QFile::exists() reports false for a dangling link, so the path looks free, but writing to it
    // would create the file the link points to.
    QTest::newRow("dangling link not written through")
        << UniquePathCase { { { u"paper.pdf"_s, QByteArray() } }, u"paper.pdf"_s,
               u"paper(2).pdf"_s };
    QTest::newRow("blanks around name simplified")
        << UniquePathCase { {}, u" paper  a.pdf"_s, u"paper a.pdf"_s };
    // The name as requested is free, but its simplified form is not. The check for existing files
    // has to use the simplified name, or the other file would be overwritten.
    QTest::newRow("simplified name taken by another file")
        << UniquePathCase { { { u"paper a.pdf"_s, other } }, u"paper  a.pdf"_s,
               u"paper a(2).pdf"_s };
    QTest::newRow("simplified name of an identical file reused")
        << UniquePathCase { { { u"paper a.pdf"_s, source } }, u"paper  a.pdf"_s, u"paper a.pdf"_s };
    // The name is cut to 140 letters first and then found taken. The counter needs 3 bytes, so the
    // letters shrink to 137.
    QTest::newRow("shortened name taken by another file")
        << UniquePathCase { { { QString(140, u'a'), other } }, QString(150, u'a'),
               QString(137, u'a') + u"(2)"_s };
    // Without its blanks the name is "..", which would leave the folder. No path is returned.
    QTest::newRow("name that simplifies to parent") << UniquePathCase { {}, u" .. "_s, QString() };
    QTest::newRow("name that simplifies to folder") << UniquePathCase { {}, u" . "_s, QString() };
}

void TestFileNameGenerator::generateUniqueFilePath()
{
    QFETCH(UniquePathCase, row);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A folder of its own keeps source.pdf from being one of the existing files.
    const QString folder = dir.filePath(u"target"_s);
    const QString source = dir.filePath(u"source.pdf"_s);
    // Has to equal the content that the rows call source, or no existing file would count as
    // identical.
    QVERIFY(TestUtils::writeFile(source, "%PDF-1.4 source"));
    QVERIFY(QDir().mkpath(folder));
    for (auto it = row.existing.cbegin(); it != row.existing.cend(); ++it) {
        const QString path = folder + u'/' + it.key();
        // elsewhere.pdf is never created, so the link dangles.
        if (it.value().isNull())
            QVERIFY(QFile::link(dir.filePath(u"elsewhere.pdf"_s), path));
        else
            QVERIFY(TestUtils::writeFile(path, it.value()));
    }

    const QString result
        = FileNameGenerator::generateUniqueFilePath(folder + u'/' + row.requested, source);
    if (row.expected.isEmpty())
        QCOMPARE(result, QString());
    else
        QCOMPARE(result, QFileInfo(folder).absoluteFilePath() + u'/' + row.expected);
}

// The folder is the caller's: with its blanks simplified it would name another folder.
void TestFileNameGenerator::theFolderKeepsItsBlanks()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Two blanks inside and one at the end: simplifying would change the folder's name in both
    // places.
    const QString folder = QFileInfo(dir.filePath(u"my  papers "_s)).absoluteFilePath();
    QVERIFY(QDir().mkpath(folder));
    const QString source = dir.filePath(u"source.pdf"_s);
    QVERIFY(TestUtils::writeFile(source, "%PDF-1.4 source"));
    QCOMPARE(FileNameGenerator::generateUniqueFilePath(folder + u"/paper.pdf"_s, source),
        folder + u"/paper.pdf"_s);
    // A different file now holds the name, so this covers the path with a counter too.
    QVERIFY(TestUtils::writeFile(folder + u"/paper.pdf"_s, "%PDF-1.4 other"));
    QCOMPARE(FileNameGenerator::generateUniqueFilePath(folder + u"/paper.pdf"_s, source),
        folder + u"/paper(2).pdf"_s);
}

void TestFileNameGenerator::noFreeCounterGivesEmptyPath()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(u"source.txt"_s);
    QVERIFY(TestUtils::writeFile(source, "source"));
    QVERIFY(TestUtils::writeFile(dir.filePath(u"a.txt"_s), "other"));
    // Together with a.txt this takes each name up to counter 998, so 999 is the only one left.
    for (int n = 2; n <= 998; ++n)
        QVERIFY(TestUtils::writeFile(dir.filePath(u"a(%1).txt"_s.arg(n)), "other"));

    QCOMPARE(FileNameGenerator::generateUniqueFilePath(dir.filePath(u"a.txt"_s), source),
        dir.filePath(u"a(999).txt"_s));
    // 999 is the last counter tried. Once it is taken the result is an empty path, not a file that
    // would be overwritten.
    QVERIFY(TestUtils::writeFile(dir.filePath(u"a(999).txt"_s), "other"));
    QCOMPARE(
        FileNameGenerator::generateUniqueFilePath(dir.filePath(u"a.txt"_s), source), QString());
}

QTEST_GUILESS_MAIN(TestFileNameGenerator)
#include "tst_FileNameGenerator.moc"
