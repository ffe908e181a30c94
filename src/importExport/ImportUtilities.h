#pragma once

#include <data/records/DocumentFile.h>

#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringConverter>

#include <optional>

// Helpers the import plug-ins share: page ranges as reference files write them, and the file
// record of a local file.
class ImportUtilities final
{
public:
    ImportUtilities() = delete;

    // "12-15,3" gives (3, 3), (12, 15), sorted by first page; an abbreviated last page
    // ("123-45") is expanded. On a part that is no number, ok becomes false and the ranges
    // read before it are returned unsorted.
    static QList<QPair<int, int>> extractPageRanges(const QString &text, bool *ok = nullptr);
    // The ranges in one normal form ("1,12-15"); the text itself when it cannot be read.
    static QString convertPageRange(const QString &text, bool *ok = nullptr);
    static bool pageRangeLessThan(const QPair<int, int> &a, const QPair<int, int> &b);
    // Hash and local URL of a readable file; an empty record otherwise.
    static DocumentFile createDocumentFile(const QString &path);
    // The canonical path of the existing file that path names, a relative path being taken
    // from the folder; empty when there is no such file or it lies outside the folder or its
    // sub-folders (after links are followed). Never uses the working directory.
    static QString fileInsideFolder(const QString &folder, const QString &path);
    // The arXiv identifier itself from an "arXiv:" label or a link to its abstract or PDF
    // ("https://arxiv.org/abs/2103.01234v2", "arxiv.org/pdf/hep-th/9901001.pdf"), version kept;
    // any other text, or one that names no identifier, comes back trimmed and otherwise unchanged.
    static QString plainArxivId(const QString &text);
    // A name as MEDLINE writes it, the surname and up to three initials without a comma
    // ("Smith JA", "Behan L."), with the comma that tells the name parser which part is the
    // surname; any other name trimmed. A surname in capitals ("Jean-Paul SARTRE") is no
    // initials.
    static QString withSurnameComma(const QString &name);
    // A person's name as library catalogues give it, a heading after its comma ("Tolkien, J. R.
    // R. (John Ronald Reuel), 1892-1973, author."), without the additions that follow the given
    // names: the roles, the life dates and, beside those, the given names in full ("Tolkien, J.
    // R. R."). Any other name comes back unchanged.
    static QString withoutHeadingAdditions(const QString &name);
    // Whether such a heading gives the person the role of a translator alone ("Maude, Louise,
    // 1855-1939, translator.", "Garnett, Constance, tr.").
    static bool isTranslatorHeading(const QString &name);
    // The year a reference file's year field gives: its number, or the four digits it starts
    // with before a letter or a range ("2003a", "1965-1981", "1959–1963"); 0 for anything
    // else.
    static int yearOf(const QString &text);
    // The text without its control characters that are no blanks (a NUL, an escape, a C1
    // code), which a file cut short or written over leaves and which print nothing.
    static QString withoutControlCharacters(const QString &text);
    // The text with the character references of HTML read ("Food &amp; Function", "&#8211;",
    // "&#x3b1;", "&nbsp;"), as exports of web pages carry them. Only the references of
    // XML's five characters, the no-break space and a number naming a character are read (a
    // tab's or a line end's as a blank, no other control character's); any other "&" stays as
    // it stands.
    static QString withCharacterReferencesDecoded(const QString &text);
    // The text as a file is written for withCharacterReferencesDecoded() to give it back: an
    // "&" that starts a reference it reads goes out as a reference of its own ("&#38;amp;").
    static QString withCharacterReferencesKept(const QString &text);
    // UTF-16 written without its byte-order mark, as some Windows programs save text, told by
    // the zero bytes of its first characters: every other byte is zero in text of Latin
    // letters, and UTF-8 holds no zero bytes. Nothing for any other text.
    static std::optional<QStringConverter::Encoding> unmarkedUtf16(QByteArrayView bytes);
    // The text with U+FFFD for each half of a surrogate pair that stands alone, as UTF-16
    // written by a program that cut a text between the halves holds it; the toolkit's regular
    // expressions match nothing in a text that holds one.
    static QString withLoneSurrogatesReplaced(const QString &text);
    // Note markup of plain text, line ends as line breaks.
    static QString noteMarkupOfText(const QString &text);
    // A note read as text from a reference file, as it is stored. Text in which something reads
    // as a tag that HTML does not know ("Contact <name@example.org>", "x<y") becomes note
    // markup of that text: the note's reader would take the tag for markup and drop it with
    // the text after it. A note written in HTML, as some programs write their notes, and text
    // without anything like a tag come back unchanged.
    static QString noteOfText(const QString &text);
};
