#include "PdfTextExtractor.h"

#include "AccentMarks.h"
#include "FormatStream.h"
#include "PageSegmenter.h"
#include "PdfEngine.h"
#include "PdfTextEngine.h"
#include "PdfTextOnlyDocument.h"
#include "logging.h"

#include <shared/DebugLog.h>

#include <QCache>
#include <QFile>
#include <QHash>
#include <QRectF>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

#include <GfxFont.h>
#include <GfxState.h>
#include <PDFDoc.h>
#include <Page.h>
#include <Stream.h>
#include <TextOutputDev.h>
#include <XRef.h>
#include <goo/GooString.h>

#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

// TeX's bitmap fonts (Type 3 fonts without a name or a Unicode map) give the codes of their
// encoding as they stand: T1, or the original encoding of Computer Modern, which has no codes
// above 0x7F and its ligatures at 0x0B to 0x0F, where T1 has accents and quotes.
enum class TexEncoding { None, T1, Original };

} // namespace

// The laid-out pages the extractor's private part keeps: in a named namespace, as a class with
// linkage holds no type of an anonymous one.
namespace PdfTextExtraction {

// What a font tells beyond its name, noted once for each font a page shows.
struct FontCodes
{
    Ref id;
    bool unicodeMap;
    bool originalTex;
    // An outline text font of TeX's original encoding, known by its name.
    bool originalTexText;
    // What the layout pass multiplied a Type 3 font's size by (1 for other fonts).
    double sizeGuess = 1.0;
};

// QCache deletes what it holds; a laid-out page is released through its reference count. Its
// lines are converted once for each rotation choice, on first use.
struct CachedPage
{
    explicit CachedPage(TextPage *textPage)
        : page(textPage)
    {
    }
    ~CachedPage() { page->decRefCnt(); }
    CachedPage(const CachedPage &) = delete;
    CachedPage &operator=(const CachedPage &) = delete;

    TextPage *page;
    std::vector<FontCodes> fonts;
    std::optional<QVector<OldClient::Line>> lines[2];
    // The order of reading the lines column by column, beside each choice of lines; empty when
    // it is their own order.
    QVector<LinePart> columnOrders[2];
};

// The fonts' streams of a document that are kept decoded: the objects already looked at, and the
// decoded bytes, which the document reads until it is deleted.
struct DecodedFontStreams
{
    QSet<QPair<int, int>> seen;
    std::vector<QByteArray> buffers;
    qint64 bytes = 0;
};

} // namespace PdfTextExtraction

using PdfTextExtraction::CachedPage;
using PdfTextExtraction::DecodedFontStreams;
using PdfTextExtraction::FontCodes;
using PdfTextExtraction::isAccentMark;

namespace {

bool drawsOriginalTexCodes(Gfx8BitFont *font)
{
    Dict *procs = font->getCharProcs();
    char **names = font->getEncoding();
    if (!procs || !names)
        return false;
    const auto draws
        = [procs, names](int code) { return names[code] && procs->hasKey(names[code]); };
    bool ligatures = false;
    for (int code = 0x0B; code <= 0x0F; ++code)
        ligatures = ligatures || draws(code);
    for (int code = 0x80; ligatures && code <= 0xFF; ++code) {
        if (draws(code))
            return false;
    }
    return ligatures;
}

// The layout pass guesses a Type 3 font's size from the width of one of its glyphs against a
// usual width: of "m", of the first letter, of the first glyph with a name. TeX's bitmap fonts
// name no glyph by its letter, so the guess goes by the first glyph the subset holds, and the
// fonts of one size come out in sizes up to half as large again, or smaller, each its own
// (a journal's name in italics set larger than its entry). The factor as the pass takes it:
// the size set on the page is the word's size divided by it.
double type3SizeGuess(Gfx8BitFont *font)
{
    int mCode = -1;
    int letterCode = -1;
    int anyCode = -1;
    for (int code = 0; code < 256; ++code) {
        const char *name = font->getCharName(code);
        const bool oneChar = name && name[0] && !name[1];
        if (oneChar && name[0] == 'm')
            mCode = code;
        if (letterCode < 0 && oneChar
            && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
            letterCode = code;
        if (anyCode < 0 && name && font->getWidth(code) > 0)
            anyCode = code;
    }
    double factor = 1.0;
    double width = 0;
    if (mCode >= 0 && (width = font->getWidth(mCode)) > 0)
        factor = width / 0.6;
    else if (letterCode >= 0 && (width = font->getWidth(letterCode)) > 0)
        factor = width / 0.5;
    else if (anyCode >= 0 && (width = font->getWidth(anyCode)) > 0)
        factor = width / 0.5;
    const double *matrix = font->getFontMatrix();
    if (matrix[0] != 0)
        factor *= std::abs(matrix[3] / matrix[0]);
    return std::isfinite(factor) && factor > 0 ? factor : 1.0;
}

// A text font of Computer Modern in TeX's original encoding ("CMR10", "CMBX12", "CMTI10").
bool isOriginalTexTextFontName(const char *fontName)
{
    if (!fontName)
        return false;
    QString name = QString::fromLatin1(fontName).toLower();
    if (name.size() > 7 && name.at(6) == u'+')
        name = name.mid(7);
    static const QRegularExpression textFont(u"^cm(?!mi|sy|ex|bsy|mib)[a-z]+\\d+$"_s);
    return textFont.match(name).hasMatch();
}

// One device per page: after takeText() a device goes on adding characters to the page it
// gave away, and the next page comes out empty.
class TextOutput : public TextOutputDev
{
public:
    TextOutput()
        : TextOutputDev(nullptr, true, 0.0, false, false)
    {
    }

    void updateFont(GfxState *state) override
    {
        TextOutputDev::updateFont(state);
        m_originalTexBitmap = false;
        m_originalTexText = false;
        const std::shared_ptr<GfxFont> &font = state->getFont();
        if (!font)
            return;
        const Ref id = *font->getID();
        auto known = std::find_if(
            fonts.cbegin(), fonts.cend(), [id](const FontCodes &f) { return f.id == id; });
        if (known == fonts.cend()) {
            const bool type3 = font->getType() == fontType3;
            auto *type3Font = type3 ? static_cast<Gfx8BitFont *>(font.get()) : nullptr;
            fonts.push_back(
                { id, font->hasToUnicodeCMap(), type3 && drawsOriginalTexCodes(type3Font),
                    isOriginalTexTextFontName(font->getName() ? font->getName()->c_str() : nullptr),
                    type3 ? type3SizeGuess(type3Font) : 1.0 });
            known = fonts.cend() - 1;
        }
        m_originalTexBitmap = known->originalTex && !known->unicodeMap && !font->getName();
        m_originalTexText = known->originalTexText;
    }

    // The page takes the codes 0x0B to 0x0D for blanks between words: in a bitmap font of the
    // original encoding they are ligatures.
    void drawChar(GfxState *state, double x, double y, double dx, double dy, double originX,
        double originY, CharCode c, int nBytes, const Unicode *u, int uLen) override
    {
        if (m_originalTexBitmap && c >= 0x0B && c <= 0x0F) {
            const Unicode ligature = 0xFB00 + (c - 0x0B);
            TextOutputDev::drawChar(state, x, y, dx, dy, originX, originY, c, nBytes, &ligature, 1);
            return;
        }
        // That encoding draws "\u0142" and "\u0141" as the letter under a stroke, code 0x20,
        // set where the letter then starts; the stroke reads as a blank.
        const bool stroke = m_originalTexText && c == 0x20 && uLen == 1 && u[0] == 0x20;
        const bool stroked = m_strokeAt && uLen == 1 && (u[0] == u'l' || u[0] == u'L')
            && std::abs(x - m_strokeAt->x()) < 0.1 * m_strokeSize
            && std::abs(y - m_strokeAt->y()) < 0.1 * m_strokeSize;
        m_strokeAt.reset();
        if (stroke) {
            m_strokeAt = QPointF(x, y);
            m_strokeSize = state->getTransformedFontSize();
        }
        if (stroked) {
            const Unicode letter = u[0] == u'l' ? 0x0142 : 0x0141;
            TextOutputDev::drawChar(state, x, y, dx, dy, originX, originY, c, nBytes, &letter, 1);
            return;
        }
        TextOutputDev::drawChar(state, x, y, dx, dy, originX, originY, c, nBytes, u, uLen);
    }

    std::vector<FontCodes> fonts;

private:
    bool m_originalTexBitmap = false;
    bool m_originalTexText = false;
    // Where the last character, a stroke of the original encoding, was set.
    std::optional<QPointF> m_strokeAt;
    double m_strokeSize = 0;
};

struct FontFacts
{
    int nameStyle = 0;
    TexEncoding bitmap = TexEncoding::None;
    double sizeGuess = 1.0; // see FontCodes
};

// A page's words share a few fonts: their names and codes are read once per font.
class FontStyles
{
public:
    explicit FontStyles(const std::vector<FontCodes> &codes)
        : m_codes(codes)
    {
    }

    const FontFacts &facts(const TextFontInfo *font);

    TexEncoding bitmapEncoding(const TextWord *word, int i)
    {
        const TextFontInfo *font = word->getFontInfo(i);
        return font ? facts(font).bitmap : TexEncoding::None;
    }

private:
    const std::vector<FontCodes> &m_codes;
    QHash<const TextFontInfo *, FontFacts> m_known;
};

const int pagesKept = 10;
const int pagesCheckedForText = 5;
// Files up to this size are read whole: the engine's own file stream reads in chunks of a few
// hundred bytes, a system call each. Larger files (scans, books) are read as needed.
const qint64 wholeReadLimit = 16 * 1024 * 1024;

bool checkCancelFlag(void *extractor)
{
    return static_cast<const PdfTextExtractor *>(extractor)->isCanceled();
}

// Many embedded fonts (TeX's among them) carry no bold or italic flag: their names tell.
int fontNameStyle(const GooString *fontName)
{
    if (!fontName)
        return 0;
    QString name = QString::fromLatin1(fontName->c_str()).toLower();
    // Drop the subset tag, "ABCDEF+".
    if (name.size() > 7 && name.at(6) == u'+')
        name = name.mid(7);
    int style = 0;
    static const QRegularExpression texFont(u"^cm([a-z]+)\\d+$"_s);
    const QRegularExpressionMatch texMatch = texFont.match(name);
    if (texMatch.hasMatch()) {
        const QString shape = texMatch.captured(1);
        if (shape.startsWith(u'b') || shape.contains(u"bx"_s))
            style |= FormatStream::Bold;
        if (shape.contains(u"ti"_s) || shape.contains(u"sl"_s) || shape.contains(u"it"_s)
            || shape == u"ssi"_s)
            style |= FormatStream::Italic;
        return style;
    }
    // "-Medi": the bold face of the URW clones of the standard fonts (NimbusRomNo9L-Medi).
    static const QRegularExpression bold(u"bold|black|heavy|demi|-medi"_s);
    static const QRegularExpression italic(u"italic|oblique|ital\\b|-it$"_s);
    if (bold.match(name).hasMatch())
        style |= FormatStream::Bold;
    if (italic.match(name).hasMatch())
        style |= FormatStream::Italic;
    return style;
}

std::unique_ptr<TextOutput> makeTextOutput()
{
    return std::make_unique<TextOutput>();
}

const FontFacts &FontStyles::facts(const TextFontInfo *font)
{
    auto known = m_known.constFind(font);
    if (known != m_known.cend())
        return known.value();
    FontFacts facts;
    facts.nameStyle = fontNameStyle(font->getFontName());
    const auto codes = std::find_if(m_codes.cbegin(), m_codes.cend(),
        [font](const FontCodes &f) { return font->matches(&f.id); });
    if (codes != m_codes.cend())
        facts.sizeGuess = codes->sizeGuess;
    if (!font->getFontName()) {
        // A font that carries a Unicode map gives its signs as they are meant.
        if (codes == m_codes.cend() || !codes->unicodeMap)
            facts.bitmap = codes != m_codes.cend() && codes->originalTex ? TexEncoding::Original
                                                                         : TexEncoding::T1;
    }
    return m_known.insert(font, facts).value();
}

// Points, truncated toward zero. A PDF may set any size; one beyond any page is held to a
// bound that also leaves sums and products of sizes far from overflowing an int.
int fontSizeInPoints(double size)
{
    constexpr double largest = 1e6;
    if (std::isnan(size))
        return 0;
    return int(std::clamp(size, -largest, largest));
}

// The letters of TeX's T1 encoding at the codes 0x80 to 0xBF.
constexpr char16_t t1Letters[64]
    = { u'\u0102', u'\u0104', u'\u0106', u'\u010C', u'\u010E', u'\u011A', u'\u0118', u'\u011E',
          u'\u0139', u'\u013D', u'\u0141', u'\u0143', u'\u0147', u'\u014A', u'\u0150', u'\u0154',
          u'\u0158', u'\u015A', u'\u0160', u'\u015E', u'\u0164', u'\u0162', u'\u0170', u'\u016E',
          u'\u0178', u'\u0179', u'\u017D', u'\u017B', u'\u0132', u'\u0130', u'\u0111', u'\u00A7',
          u'\u0103', u'\u0105', u'\u0107', u'\u010D', u'\u010F', u'\u011B', u'\u0119', u'\u011F',
          u'\u013A', u'\u013E', u'\u0142', u'\u0144', u'\u0148', u'\u014B', u'\u0151', u'\u0155',
          u'\u0159', u'\u015B', u'\u0161', u'\u015F', u'\u0165', u'\u0163', u'\u0171', u'\u016F',
          u'\u00FF', u'\u017A', u'\u017E', u'\u017C', u'\u0133', u'\u00A1', u'\u00BF', u'\u00A3' };

// The T1 encoding's quotes, dashes, dotless i and ligatures at the codes 0x10 to 0x1F (0: none
// that reads as text).
constexpr char16_t t1Controls[16]
    = { u'\u201C', u'\u201D', u'\u201E', u'\u00AB', u'\u00BB', u'\u2013', u'\u2014', 0, 0,
          u'\u0131', u'\u0237', u'\uFB00', u'\uFB01', u'\uFB02', u'\uFB03', u'\uFB04' };

// The original encoding's ligatures, dotless letters, accents and letters at the codes 0x0B to
// 0x1F. The accents are set before the letter they go over.
constexpr char16_t originalTexControls[21]
    = { u'\uFB00', u'\uFB01', u'\uFB02', u'\uFB03', u'\uFB04', u'\u0131', u'\u0237', u'\u0300',
          u'\u0301', u'\u030C', u'\u0306', u'\u0304', u'\u030A', u'\u0327', u'\u00DF', u'\u00E6',
          u'\u0153', u'\u00F8', u'\u00C6', u'\u0152', u'\u00D8' };

bool isOriginalTexAccentBefore(char16_t c)
{
    return c >= 0x12 && c <= 0x17;
}

bool isT1Code(char16_t c)
{
    return c >= 0x80 && c <= 0xBF && QChar(t1Letters[c - 0x80]).isLetter();
}

// TeX's bitmap fonts give the codes of their T1 encoding as they stand, read as Latin-1 or
// control characters: "Jovanovi\u00A2" for "Jovanovi\u0107", "Ku\u00B9niarz" for
// "Ku\u017Aniarz". Such a sign among letters is the T1 letter; a sign after two letters
// ("km\u00B2") or before a digit stays.
void readT1Letters(const TextWord *word, FontStyles *fontStyles, QString *text)
{
    const qsizetype size = text->size();
    if (size != word->getLength() || std::none_of(text->cbegin(), text->cend(), [](QChar c) {
            return isT1Code(c.unicode());
        }))
        return;
    const auto letterAt = [text, size](qsizetype i) {
        return i >= 0 && i < size && (text->at(i).isLetter() || isT1Code(text->at(i).unicode()));
    };
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text->at(i).unicode();
        if (!isT1Code(c) || fontStyles->bitmapEncoding(word, int(i)) != TexEncoding::T1)
            continue;
        const bool inside = letterAt(i - 1) && letterAt(i + 1);
        const bool last = letterAt(i - 1) && letterAt(i - 2) && letterAt(i - 3) && !letterAt(i + 1)
            && !(i + 1 < size && text->at(i + 1).isDigit());
        const bool first = !letterAt(i - 1) && letterAt(i + 1) && letterAt(i + 2);
        if (inside || last || first)
            (*text)[i] = QChar(t1Letters[c - 0x80]);
    }
}

// How far a mark may start left of the letter it stands over, as a part of the font size.
constexpr double markPlacement = 0.02;

// Whether a combining mark that starts at x stands over the letter of the word at i.
bool startsOverLetter(const TextWord *word, int i, double x)
{
    if (i < 0 || i >= word->getLength() || *word->getChar(i) > 0xFFFF
        || !QChar(char16_t(*word->getChar(i))).isLetter())
        return false;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    word->getCharBBox(i, &xMin, &yMin, &xMax, &yMax);
    const double tolerance = markPlacement * word->getFontSize();
    return x >= xMin - tolerance && x < xMax - tolerance;
}

// A font's Unicode map may give an accent as a combining mark that the text sets before the
// letter it goes over: its box starts where that letter starts ("Fran\u0327cois", the cedilla
// at the "c"). Such a mark follows its letter, as composing wants it. A mark that the layout
// pass joined to its letter starts within it, halfway across, and stays.
void moveMarksOverTheNextLetter(const TextWord *word, QString *text)
{
    for (int i = 0; i + 1 < int(text->size()); ++i) {
        if (!isAccentMark(text->at(i)) || !text->at(i + 1).isLetter())
            continue;
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        word->getCharBBox(i, &xMin, &yMin, &xMax, &yMax);
        if (!startsOverLetter(word, i + 1, xMin))
            continue;
        const QChar mark = text->at(i);
        (*text)[i] = text->at(i + 1);
        (*text)[i + 1] = mark;
        ++i;
    }
}

// The mark that a comma or a cedilla's sign set under the letter stands for. T1 fonts hold "ş"
// and "ţ" with their cedillas: a comma under an s or a t is Romanian's comma below ("ș", "ț");
// under another letter ("ķ", "ņ") Unicode spells it as a cedilla.
QChar markUnder(QChar letter, QChar sign)
{
    const QChar base = letter.toLower();
    return sign == u',' && (base == u's' || base == u't') ? QChar(u'\u0326') : QChar(u'\u0327');
}

// TeX sets a dot or a cedilla under a letter ("\d{s}", "\c{k}") as a sign of its own, which
// poppler reads as a period or a comma inside the word. Each character's box reaches to where
// the next one starts: a sign set back under the middle of the letter before it leaves that
// letter the narrower box, and is its mark. A period or a comma after the letter's right edge
// leaves it its whole width, and stays.
bool marksUnderLetters(const TextWord *word, QString *text)
{
    bool found = false;
    for (int i = 1; i < int(text->size()); ++i) {
        const QChar c = text->at(i);
        const QChar mark = c == u'.' ? QChar(u'\u0323')
            : c == u',' || c == u'\u00B8' ? markUnder(text->at(i - 1), c)
                                           : QChar();
        if (mark.isNull() || !text->at(i - 1).isLetter())
            continue;
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        double letterXMin = 0, letterXMax = 0;
        word->getCharBBox(i, &xMin, &yMin, &xMax, &yMax);
        word->getCharBBox(i - 1, &letterXMin, &yMin, &letterXMax, &yMax);
        if (xMin >= letterXMin && letterXMax - letterXMin < 0.6 * (xMax - xMin)) {
            (*text)[i] = mark;
            found = true;
        }
    }
    return found;
}

OldClient::Word extractWordContents(const TextWord *word, FontStyles *fontStyles)
{
    OldClient::Word result;
    const int length = word->getLength();
    result.text.resize(length);
    QChar *out = result.text.data();
    qsizetype written = 0;
    bool ligatures = false;
    bool marks = false;
    // An accent of the original encoding, to follow the letter after it.
    char16_t accent = 0;
    for (int i = 0; i < length; ++i) {
        const Unicode code = *word->getChar(i);
        if (code <= 0xFFFF) {
            char16_t c = char16_t(code);
            // Ligatures, dashes, quotes and letters of TeX's bitmap fonts, as their letters below.
            if (c >= 0x0B && c < 0x20) {
                switch (fontStyles->bitmapEncoding(word, i)) {
                case TexEncoding::T1:
                    if (c >= 0x10 && t1Controls[c - 0x10])
                        c = t1Controls[c - 0x10];
                    break;
                case TexEncoding::Original:
                    if (isOriginalTexAccentBefore(c) && i + 1 < length) {
                        accent = originalTexControls[c - 0x0B];
                        marks = true;
                        continue;
                    }
                    c = originalTexControls[c - 0x0B];
                    break;
                case TexEncoding::None:
                    break;
                }
            }
            // Characters XML forbids become blanks.
            if ((c < 0x20 && c != u'\n' && c != u'\r') || c == 0x7f)
                c = u' ';
            ligatures = ligatures || (c >= 0xFB00 && c <= 0xFB04);
            marks = marks || isAccentMark(QChar(c)) || c == u'^' || c == u'\u02C6'
                || c == u'\u02DB';
            out[written++] = QChar(c);
            if (accent) {
                result.text.resize(written);
                result.text += QChar(accent);
                written = result.text.size();
                result.text.resize(written + length - i - 1);
                out = result.text.data();
                accent = 0;
            }
        } else if (code <= 0x10FFFF) {
            result.text.resize(written);
            result.text += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
            written = result.text.size();
            result.text.resize(written + length - i - 1);
            out = result.text.data();
        }
    }
    result.text.resize(written);
    if (written == length && word->getRotation() == 0)
        marks = marksUnderLetters(word, &result.text) || marks;
    if (marks && written == length && word->getRotation() == 0)
        moveMarksOverTheNextLetter(word, &result.text);
    readT1Letters(word, fontStyles, &result.text);
    if (ligatures)
        PdfTextExtractor::expandLigatures(&result.text);
    if (marks)
        PdfTextExtractor::composeAccents(&result.text);
    result.allCaps = std::all_of(result.text.cbegin(), result.text.cend(),
        [](QChar c) { return c.category() == QChar::Letter_Uppercase; });
    result.underlined = word->isUnderlined();
    double size = word->getFontSize();
    if (const TextFontInfo *font = length > 0 ? word->getFontInfo(0) : nullptr) {
        const FontFacts &facts = fontStyles->facts(font);
        result.bold = font->isBold() || (facts.nameStyle & FormatStream::Bold);
        result.italic = font->isItalic() || (facts.nameStyle & FormatStream::Italic);
        size /= facts.sizeGuess;
    }
    result.fontSize = fontSizeInPoints(size);
    return result;
}

bool isUpperCaseLetters(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.category() == QChar::Letter_Uppercase || c.isMark();
    });
}

// The capitals a word starts with; poppler may have joined a mark to them ("OUXa", "ERT1,2").
qsizetype leadingCapitals(QStringView text)
{
    const auto end = std::find_if(text.cbegin(), text.cend(),
        [](QChar c) { return c.category() != QChar::Letter_Uppercase && !c.isMark(); });
    return end - text.cbegin();
}

// A hyphen or apostrophe inside a word.
bool isJoiner(QChar c)
{
    return c == u'-' || c == u'\'' || c == u'\u2019';
}

// Letters, all of them capitals, among other characters ("DESIGN:", "REAL-TIME").
bool hasOnlyCapitalLetters(QStringView text)
{
    bool letters = false;
    for (const QChar c : text) {
        if (c.isLetter() && c.category() != QChar::Letter_Uppercase)
            return false;
        letters = letters || c.isLetter();
    }
    return letters;
}

enum class SmallCapitalsJoin { None, SmallLetters, AsPrinted, CapitalAfterSmallLetters };

// Small capitals that a font draws as smaller capitals ("T" then "OWARDS") reach us as words of
// their own, since the font size changes in the word, and poppler often marks a space after the
// capital; so does punctuation taken from the full-size font ("REAL" "-" "TIME"). The parts go
// on the same baseline with a gap far below a blank's; affiliation marks, raised or lowered, do
// not.
SmallCapitalsJoin smallCapitalsJoin(const TextWord *previous, const TextWord *word,
    const OldClient::Word &previousContents, const OldClient::Word &contents)
{
    if (!previous || previous->getRotation() != 0 || word->getRotation() != 0
        || previousContents.text.isEmpty() || contents.text.isEmpty())
        return SmallCapitalsJoin::None;
    const double size = previous->getFontSize();
    const double ratio = word->getFontSize() / size;
    double previousXMin, yMin, previousXMax, yMax, xMin, xMax;
    previous->getBBox(&previousXMin, &yMin, &previousXMax, &yMax);
    word->getBBox(&xMin, &yMin, &xMax, &yMax);
    if (std::abs(previous->getBaseline() - word->getBaseline()) > 0.05 * size
        || xMin - previousXMax > 0.1 * size || xMin < previousXMax - 0.2 * size || ratio < 0.6
        || ratio > 1.7 || std::abs(ratio - 1.0) < 0.05)
        return SmallCapitalsJoin::None;
    const QChar last = previousContents.text.back();
    const QString &text = contents.text;
    const bool smaller = ratio < 1.0;
    const qsizetype capitals = leadingCapitals(text);
    // A name's last letter may be one small capital, which poppler joins to the raised marks
    // after it ("N" then "G1,2"): no letter follows it, or only the small letters of lettered
    // marks, one or two a mark between commas ("W" then "Uc,d"), which small capitals never
    // hold.
    constexpr int longestLetterMark = 2;
    int markLetters = 0;
    const bool marksAfter = std::all_of(text.cbegin() + capitals, text.cend(), [&](QChar c) {
        markLetters = c.isLetter() ? markLetters + 1 : 0;
        return !c.isLetter() || (c.isLower() && markLetters <= longestLetterMark);
    });
    const bool smallCapitals = capitals > 0 && (marksAfter || capitals > 1);
    // "T" then "OWARDS"; "-" then "TIME".
    if (smaller && smallCapitals && (last.category() == QChar::Letter_Uppercase || isJoiner(last)))
        return SmallCapitalsJoin::SmallLetters;
    // A full capital inside a name in small capitals, right after its small letters ("M" "AC"
    // "AN" "T" then "S" "AOIR" for "Mac an tSaoir", "M" "C" then "D" "ONALD"): the word goes on.
    if (!smaller && last.isLetter() && text.front().category() == QChar::Letter_Uppercase
        && xMin - previousXMax < 0.1 * size && ratio > 1.2)
        return SmallCapitalsJoin::CapitalAfterSmallLetters;
    // "EAL" then "-T" or "-"; "REAL-" then "T".
    if ((last.isLetter() && !text.front().isLetterOrNumber())
        || (!smaller && isJoiner(last) && text.front().category() == QChar::Letter_Uppercase))
        return SmallCapitalsJoin::AsPrinted;
    return SmallCapitalsJoin::None;
}

// Small capitals that go on after the small letters of a word: the kerning of some fonts' small
// capitals ("R" then "T" in Bookman's) leaves a gap a little wider than poppler's word break
// ("A" "LBER" "TO", "AR" "T"), yet narrower than the narrowest blank between words: a blank of
// a text font is a quarter to a third of its size and shrinks by a third at most in a justified
// line, and small capitals keep the blank of their full-size font.
bool smallCapitalsGoOn(const TextWord *previous, const TextWord *word, const QString &text)
{
    if (previous->getRotation() != 0 || word->getRotation() != 0 || leadingCapitals(text) == 0)
        return false;
    const double size = previous->getFontSize();
    double previousXMin, yMin, previousXMax, yMax, xMin, xMax;
    previous->getBBox(&previousXMin, &yMin, &previousXMax, &yMax);
    word->getBBox(&xMin, &yMin, &xMax, &yMax);
    const double gap = xMin - previousXMax;
    return std::abs(word->getFontSize() / size - 1.0) < 0.05
        && std::abs(previous->getBaseline() - word->getBaseline()) < 0.05 * size
        && gap > -0.2 * size && gap < 0.17 * size;
}

// A glyph that the font maps to a blank, as TeX's original encoding does the stroke of "ł",
// ends poppler's word although the letters on both sides of it touch ("Bronis" "lawa"): parts
// in one size on one baseline with no gap between them are one word. So is a letter that a
// font builds of its letter and an accent after a hyphen, which poppler sets apart by a gap
// far below a blank's ("Kov\u00E1\u010Dov\u00E1-" then "\u010Euri\u0161ov\u00E1"): a blank
// after a hyphen ("pre- and post-") is a fifth of the size at least.
bool touchingParts(const TextWord *previous, const TextWord *word,
    const OldClient::Word &previousContents, const OldClient::Word &contents)
{
    if (!previous || previous->getRotation() != 0 || word->getRotation() != 0
        || previousContents.text.isEmpty() || contents.text.isEmpty()
        || !contents.text.front().isLetter())
        return false;
    const bool afterHyphen
        = previousContents.text.back() == u'-' && previousContents.text.size() > 1;
    if (!previousContents.text.back().isLetter() && !afterHyphen)
        return false;
    const double size = previous->getFontSize();
    double previousXMin, yMin, previousXMax, yMax, xMin, xMax;
    previous->getBBox(&previousXMin, &yMin, &previousXMax, &yMax);
    word->getBBox(&xMin, &yMin, &xMax, &yMax);
    return std::abs(word->getFontSize() / size - 1.0) < 0.05
        && std::abs(previous->getBaseline() - word->getBaseline()) < 0.05 * size
        && std::abs(xMin - previousXMax) < (afterHyphen ? 0.1 : 0.03) * size;
}

// A T1 code of a bitmap font that opens a word touching letters before it on the same baseline
// is a letter of theirs: "Ozoli\u0146" then "\u00B2" after a composed letter is
// "Ozoli\u0146\u0161".
void readTouchingT1Letter(const TextWord *previous, const TextWord *word,
    const OldClient::Word &previousContents, FontStyles *fontStyles, OldClient::Word *contents)
{
    if (!previous || contents->text.isEmpty() || previousContents.text.isEmpty()
        || !previousContents.text.back().isLetter() || !isT1Code(contents->text.front().unicode())
        || fontStyles->bitmapEncoding(word, 0) != TexEncoding::T1 || previous->getRotation() != 0
        || word->getRotation() != 0)
        return;
    const double size = previous->getFontSize();
    double previousXMin, yMin, previousXMax, yMax, xMin, xMax;
    previous->getBBox(&previousXMin, &yMin, &previousXMax, &yMax);
    word->getBBox(&xMin, &yMin, &xMax, &yMax);
    if (std::abs(previous->getBaseline() - word->getBaseline()) < 0.05 * size
        && std::abs(xMin - previousXMax) < 0.03 * size)
        contents->text[0] = QChar(t1Letters[contents->text.front().unicode() - 0x80]);
}

bool isOriginalTexTextFont(const TextFontInfo *font)
{
    return font && font->getFontName() && isOriginalTexTextFontName(font->getFontName()->c_str());
}

// That encoding draws "\u0142" as an "l" with a stroke over it, a glyph that poppler reads as a
// blank ending the word: the part after it, touching the part before, opens with the letter.
bool strokedLetter(const TextWord *previous, const TextWord *word, const QString &text)
{
    return !text.isEmpty() && (text.front() == u'l' || text.front() == u'L')
        && previous->getLength() > 0 && isOriginalTexTextFont(word->getFontInfo(0))
        && isOriginalTexTextFont(previous->getFontInfo(previous->getLength() - 1));
}

// TeX composes a letter that its T1 font lacks ("ņ", "ķ") of the letter and a cedilla set under
// it, which poppler reads as a word of its own, a comma, inside the word of the letter. The
// index of the letter in the previous word, or -1 when the word is no such mark.
int cedillaUnder(const TextWord *previous, const TextWord *word, const OldClient::Word &contents)
{
    if (!previous || previous->getRotation() != 0 || word->getRotation() != 0
        || contents.text.size() != 1
        || !QStringView(u",\u00B8\u0327").contains(contents.text.front()))
        return -1;
    const double size = previous->getFontSize();
    double previousXMin, previousYMin, previousXMax, previousYMax, xMin, yMin, xMax, yMax;
    previous->getBBox(&previousXMin, &previousYMin, &previousXMax, &previousYMax);
    word->getBBox(&xMin, &yMin, &xMax, &yMax);
    if (xMin < previousXMin || xMax > previousXMax || yMin < previousYMin + 0.3 * size)
        return -1;
    const double centre = (xMin + xMax) / 2;
    for (int i = 0; i < previous->getLength(); ++i) {
        double charXMin, charYMin, charXMax, charYMax;
        previous->getCharBBox(i, &charXMin, &charYMin, &charXMax, &charYMax);
        if (centre >= charXMin && centre <= charXMax)
            return QChar(char16_t(*previous->getChar(i))).isLetter() ? i : -1;
    }
    return -1;
}

// The characters of a word as poppler reads them, without the font's styles.
QString plainText(const TextWord *word)
{
    const int length = word->getLength();
    QString text(length, Qt::Uninitialized);
    QChar *out = text.data();
    qsizetype written = 0;
    for (int i = 0; i < length; ++i) {
        const Unicode c = *word->getChar(i);
        if (c <= 0xFFFF)
            out[written++] = QChar(char16_t(c));
    }
    text.resize(written);
    return text;
}

// The text of a script: a number of one to three digits. A footnote mark raised after it, as a
// title's mark follows a formula that ends the title ("in H" then "1\u22C6"), is read into the
// same word by poppler and goes with it.
bool isScriptText(const QString &text)
{
    static const QString footnoteMarks
        = u"*\u2217\u22C6\u2020\u2021\u00A7\u00B6\u2016\u2605\u2606"_s;
    qsizetype digits = 0;
    while (digits < text.size() && text.at(digits).isDigit())
        ++digits;
    if (digits == 0 || digits > 3)
        return false;
    return std::all_of(
        text.cbegin() + digits, text.cend(), [](QChar c) { return footnoteMarks.contains(c); });
}

// A subscript ("TiO" then "2", "ℓ" then "1") or a superscript after a one-letter symbol ("L"
// then "2"): a short number in a smaller size on a shifted baseline, touching the word before
// it. Affiliation marks, raised after names, and lowered letters ("H" "MAX") stay apart.
bool scriptPart(const TextWord *previous, const TextWord *word,
    const OldClient::Word &previousContents, const OldClient::Word &contents)
{
    if (!previous || previous->getRotation() != 0 || word->getRotation() != 0
        || previousContents.text.isEmpty() || !isScriptText(contents.text)
        || !previousContents.text.back().isLetterOrNumber())
        return false;
    const double size = previous->getFontSize();
    const double ratio = word->getFontSize() / size;
    double previousXMin, yMin, previousXMax, yMax, xMin, xMax;
    previous->getBBox(&previousXMin, &yMin, &previousXMax, &yMax);
    word->getBBox(&xMin, &yMin, &xMax, &yMax);
    if (ratio < 0.5 || ratio > 0.9 || xMin - previousXMax > 0.15 * size
        || xMin < previousXMax - 0.1 * size)
        return false;
    // Page coordinates grow downwards: a subscript's baseline lies below.
    const double shift = word->getBaseline() - previous->getBaseline();
    if (shift > 0.08 * size && shift < 0.5 * size)
        return true;
    const QString &base = previousContents.text;
    return shift < -0.2 * size && shift > -0.7 * size && base.size() == 1
        && base.front().isLetter();
}

// A word back in the size and on the baseline of a word before a script or a raised letter.
bool backOnBaseOf(const TextWord *base, const TextWord *word)
{
    const double size = base->getFontSize();
    return std::abs(word->getFontSize() / size - 1.0) < 0.05
        && std::abs(word->getBaseline() - base->getBaseline()) < 0.05 * size;
}

// The rest of a word after its subscript ("O" after "Fe" "3"): back in the size and on the
// baseline of the word before the script, touching the script.
bool afterScript(const TextWord *base, const TextWord *script, const TextWord *word)
{
    if (!base || !script || word->getRotation() != 0)
        return false;
    const double size = base->getFontSize();
    double scriptXMin, yMin, scriptXMax, yMax, xMin, xMax;
    script->getBBox(&scriptXMin, &yMin, &scriptXMax, &yMax);
    word->getBBox(&xMin, &yMin, &xMax, &yMax);
    // TeX sets half a point after a script whatever the size: at 9 points more than a twentieth.
    // A title set large leaves more: the rest of "H2O" in 14-point capitals starts nearly a
    // point after the "2". A word space is more than twice as far at any size.
    constexpr double scriptSpace = 0.6;
    return backOnBaseOf(base, word)
        && std::abs(xMin - scriptXMax) < std::max(0.08 * size, scriptSpace);
}

// A logo's raised capital, set smaller and kerned back into the letter before it, as TeX sets
// the "A" of "LaTeX": poppler ends the word at the change of size. A mark raised after a name or
// a title starts behind the word's box, not inside it.
bool kernedRaisedLetter(const TextWord *previous, const TextWord *word,
    const OldClient::Word &previousContents, const OldClient::Word &contents)
{
    if (!previous || previous->getRotation() != 0 || word->getRotation() != 0
        || previousContents.text.isEmpty() || !previousContents.text.back().isLetter()
        || contents.text.size() != 1 || contents.text.front().category() != QChar::Letter_Uppercase)
        return false;
    const double size = previous->getFontSize();
    const double ratio = word->getFontSize() / size;
    double previousXMin, yMin, previousXMax, yMax, xMin, xMax;
    previous->getBBox(&previousXMin, &yMin, &previousXMax, &yMax);
    word->getBBox(&xMin, &yMin, &xMax, &yMax);
    // Page coordinates grow downwards.
    const double rise = previous->getBaseline() - word->getBaseline();
    return ratio >= 0.5 && ratio <= 0.9 && rise > 0.1 * size && rise < 0.5 * size
        && xMin > previousXMin && xMin < previousXMax - 0.1 * size;
}

// The rest of such a logo ("TeX" after "LA"): back in the size and on the baseline of the letter
// before the raised one, kerned back into that one.
bool afterRaisedLetter(const TextWord *base, const TextWord *raised, const TextWord *word)
{
    if (!base || !raised || word->getRotation() != 0)
        return false;
    double raisedXMin, yMin, raisedXMax, yMax, xMin, xMax;
    raised->getBBox(&raisedXMin, &yMin, &raisedXMax, &yMax);
    word->getBBox(&xMin, &yMin, &xMax, &yMax);
    return backOnBaseOf(base, word) && xMin > raisedXMin && xMin < raisedXMax;
}

// The words of one flow, with the size of the first part of each.
struct FlowWords
{
    QVector<QVector<double>> startSizes;
    // Beside them: whether small capitals joined the word as small letters.
    QVector<QVector<bool>> madeSmall;
    // Small capitals' size and their full capitals' size.
    QVector<std::pair<double, double>> smallCapitals;

    bool inSmallCapitalsSize(double size) const
    {
        return std::any_of(smallCapitals.cbegin(), smallCapitals.cend(),
            [size](const auto &sizes) { return std::abs(sizes.first - size) < 0.01 * size; });
    }
};

// A word set wholly in small capitals that the flow shows in use reads in small letters, in
// the size of the capitals ("EQUIVARIANT" in "Towards EQUIVARIANT CLUSTERING", "REAL-time"); a
// full capital after the joiner keeps its word's rest as printed ("D" then "'Aubign\u00E9").
// A line of plain words in the small capitals' size with none in their capitals' size is no
// small capitals' line: its words in capitals are capitals ("1998 IEEE International
// Conference" in a foot set as large as a heading's small capitals).
void lowerSmallCapitalWords(const FlowWords &flow, OldClient::Line *lines)
{
    const auto near = [](double a, double b) { return std::abs(a - b) < 0.01 * b; };
    // Each join of small capitals told its sizes: most are told many times.
    QVector<std::pair<double, double>> smallCapitals;
    for (const auto &sizes : flow.smallCapitals) {
        if (!smallCapitals.contains(sizes))
            smallCapitals.append(sizes);
    }
    for (qsizetype l = 0; l < flow.startSizes.size(); ++l) {
        OldClient::Line &line = lines[l];
        const QVector<double> &sizes = flow.startSizes.at(l);
        // Read before any word of the line is lowered.
        QVector<bool> plainLine(smallCapitals.size(), false);
        for (qsizetype p = 0; p < smallCapitals.size(); ++p) {
            const auto &pair = smallCapitals.at(p);
            bool plainWord = false;
            bool capitalsSize = false;
            for (qsizetype w = 0; w < line.words.size() && !capitalsSize; ++w) {
                const double size = sizes.value(w);
                capitalsSize = near(pair.second, size);
                const QString &text = line.words.at(w).text;
                plainWord = plainWord
                    || (near(pair.first, size) && !flow.madeSmall.at(l).value(w)
                        && std::any_of(
                            text.cbegin(), text.cend(), [](QChar c) { return c.isLower(); }));
            }
            plainLine[p] = plainWord && !capitalsSize;
        }
        for (qsizetype w = 0; w < line.words.size(); ++w) {
            OldClient::Word &word = line.words[w];
            const double size = sizes.value(w);
            const auto pair = std::find_if(smallCapitals.cbegin(), smallCapitals.cend(),
                [&](const auto &known) { return near(known.first, size); });
            const qsizetype capitals = leadingCapitals(word.text);
            if (pair == smallCapitals.cend() || capitals == 0
                || plainLine.at(pair - smallCapitals.cbegin())
                || !(hasOnlyCapitalLetters(word.text)
                    || (capitals < word.text.size() && isJoiner(word.text.at(capitals)))))
                continue;
            word.text = hasOnlyCapitalLetters(word.text)
                ? word.text.toLower()
                : word.text.left(capitals).toLower() + word.text.mid(capitals);
            word.allCaps = false;
            word.fontSize = fontSizeInPoints(pair->second);
        }
    }
}

// The baseline and font size of a line's first upright word; a size of 0 when it has none. A
// line that opens with raised marks, set smaller above the next word's baseline ("1,4 , Pieter"),
// takes that word's, and says so.
struct LineShape
{
    double baseline = 0;
    double size = 0;
    bool opensWithRaisedMarks = false;
};

QRectF unitedBox(const QVector<QRectF> &words)
{
    QRectF box;
    for (const QRectF &word : words)
        box = unitedBoxes(box, word);
    return box;
}

// Parts of one printed line that the layout gave as lines of their own, because a font's odd
// metrics (bitmap fonts among them) set them apart from the words beside them, are joined
// again: lines on one baseline whose words follow each other with no more than a blank's gap,
// never across a column's gutter, which is wider. The joined line takes the place of its first
// part. Then a run of lines of one column that the layout gave out of order, going back up the
// page, is read from top to bottom; lines a little above or below the one before them (raised
// marks) stay with it.
void joinSplitLines(
    QVector<OldClient::Line> *lines, QVector<QVector<QRectF>> *boxes, QVector<LineShape> *shapes)
{
    const qsizetype count = lines->size();
    if (count < 2)
        return;
    QVector<QRectF> united(count);
    for (qsizetype i = 0; i < count; ++i)
        united[i] = unitedBox(boxes->at(i));
    QVector<bool> joined(count, false);
    // Where each line stands in the text: where its first part stood.
    QVector<qsizetype> firstPart(count);
    std::iota(firstPart.begin(), firstPart.end(), 0);
    bool anyJoined = false;
    constexpr double baselineTolerance = 0.15;
    constexpr double largestGap = 0.6;
    // Raised marks that an icon's width sets apart from their name ("Elst [iD] 1,4 , Pieter")
    // go on after it, but for a gap over the middle of the lines' extent, a gutter's place.
    constexpr double largestGapBeforeMarks = 1.2;
    double extentLeft = std::numeric_limits<double>::infinity();
    double extentRight = -std::numeric_limits<double>::infinity();
    for (const QRectF &box : std::as_const(united)) {
        if (box.isNull())
            continue;
        extentLeft = std::min(extentLeft, box.left());
        extentRight = std::max(extentRight, box.right());
    }
    const double middle = (extentLeft + extentRight) / 2;
    // TeX sets a wider blank after a word that ends in a small letter and a full stop, which it
    // takes for a sentence's end ("D.-h. Hansen"), the more so the looser the line: up to three
    // of the line's other blanks. So wide a gap is no column's gutter where no other line
    // starts right of it, as a column's lines all do.
    constexpr double largestSentenceGap = 1.5;
    constexpr double sentenceGapInBlanks = 3;
    QVector<double> lefts;
    lefts.reserve(count);
    for (const QRectF &box : std::as_const(united)) {
        if (!box.isNull())
            lefts.append(box.left());
    }
    std::sort(lefts.begin(), lefts.end());
    const auto linesStartingAt = [&lefts](double x) {
        constexpr double within = 1;
        return std::upper_bound(lefts.cbegin(), lefts.cend(), x + within)
            - std::lower_bound(lefts.cbegin(), lefts.cend(), x - within);
    };
    const auto widestBlankAfterSentence = [&](qsizetype i, qsizetype j, double size) {
        const auto &words = lines->at(i).words;
        if (words.isEmpty() || linesStartingAt(united.at(j).left()) > 1)
            return 0.0;
        const QString &last = words.last().text;
        if (last.size() < 2 || !last.endsWith(u'.') || !last.at(last.size() - 2).isLower())
            return 0.0;
        // Raised marks touch their word: only gaps of a tenth of the size or more are blanks.
        QVector<double> blanks;
        for (const qsizetype k : { i, j }) {
            const QVector<QRectF> &wordBoxes = boxes->at(k);
            for (qsizetype w = 1; w < wordBoxes.size(); ++w) {
                const double blank = wordBoxes.at(w).left() - wordBoxes.at(w - 1).right();
                if (blank >= 0.1 * size)
                    blanks.append(blank);
            }
        }
        constexpr qsizetype fewestBlanks = 3;
        if (blanks.size() < fewestBlanks)
            return 0.0;
        std::nth_element(blanks.begin(), blanks.begin() + blanks.size() / 2, blanks.end());
        return std::min(
            largestSentenceGap * size, sentenceGapInBlanks * blanks.at(blanks.size() / 2));
    };
    // Only lines near a line's baseline can join it: they are looked up by their baselines,
    // so that a page of many thousand lines is not read once for each of its lines. The
    // largest size of any line bounds how far apart two baselines may be; a line whose
    // baseline moved (it took a part before it) is looked at from anywhere.
    const auto lineSize
        = [&](qsizetype j) { return std::max(shapes->at(j).size, united.at(j).height()); };
    double largestSize = 0;
    QVector<qsizetype> byBaseline;
    byBaseline.reserve(count);
    QVector<bool> anywhere(count, false);
    QVector<qsizetype> lookedAtAnywhere;
    for (qsizetype j = 0; j < count; ++j) {
        if (united.at(j).isNull() || shapes->at(j).size <= 0)
            continue;
        largestSize = std::max(largestSize, lineSize(j));
        if (std::isfinite(shapes->at(j).baseline)) {
            byBaseline.append(j);
        } else {
            anywhere[j] = true;
            lookedAtAnywhere.append(j);
        }
    }
    std::stable_sort(byBaseline.begin(), byBaseline.end(), [shapes](qsizetype a, qsizetype b) {
        return shapes->at(a).baseline < shapes->at(b).baseline;
    });
    QVector<double> sortedBaselines;
    sortedBaselines.reserve(byBaseline.size());
    for (const qsizetype j : std::as_const(byBaseline))
        sortedBaselines.append(shapes->at(j).baseline);
    QVector<qsizetype> candidates;
    for (qsizetype i = 0; i < count; ++i) {
        if (joined.at(i) || united.at(i).isNull() || shapes->at(i).size <= 0)
            continue;
        // A part joined may bring the next one within reach: the lines after it are looked at
        // again until none is joined.
        bool grown = true;
        while (grown) {
            grown = false;
            // The lines that may join, in text order, as a walk over all of them meets them.
            // When the line's baseline moves or a larger size comes in, the walk goes on over
            // all lines after the one joined.
            const double baseline = shapes->at(i).baseline;
            const double reach = baselineTolerance * largestSize * (1 + 1e-9) + 1e-9;
            bool everywhere = !std::isfinite(baseline) || !std::isfinite(reach);
            candidates.clear();
            if (!everywhere) {
                auto it = std::lower_bound(
                    sortedBaselines.cbegin(), sortedBaselines.cend(), baseline - reach);
                for (; it != sortedBaselines.cend() && *it <= baseline + reach; ++it) {
                    const qsizetype j = byBaseline.at(it - sortedBaselines.cbegin());
                    if (!anywhere.at(j))
                        candidates.append(j);
                }
                candidates += lookedAtAnywhere;
                std::sort(candidates.begin(), candidates.end());
            }
            const double sizeBefore = largestSize;
            qsizetype next = 0;
            for (qsizetype walked = 0;; ++walked) {
                qsizetype j;
                if (everywhere) {
                    if (walked >= count)
                        break;
                    j = walked;
                } else {
                    if (next >= candidates.size())
                        break;
                    j = candidates.at(next++);
                }
                if (j == i || joined.at(j) || united.at(j).isNull() || shapes->at(j).size <= 0)
                    continue;
                // A bitmap font may give a size far below its letters' height: the larger counts.
                const double size = std::max({ shapes->at(i).size, shapes->at(j).size,
                    united.at(i).height(), united.at(j).height() });
                if (std::abs(shapes->at(i).baseline - shapes->at(j).baseline)
                    > baselineTolerance * size)
                    continue;
                const QRectF &a = united.at(i);
                const QRectF &b = united.at(j);
                const bool jBehind = b.left() >= a.right();
                const double gap = jBehind ? b.left() - a.right() : a.left() - b.right();
                const bool beforeMarks = jBehind && shapes->at(j).opensWithRaisedMarks
                    && !(a.right() <= middle && b.left() >= middle);
                // A raised mark touches its word's end, which rounding may put a thousandth of
                // a point past the mark's start: an overlap below a hundredth is none.
                constexpr double touchingOverlap = 0.01;
                if (gap < -touchingOverlap
                    || (gap > (beforeMarks ? largestGapBeforeMarks : largestGap) * size
                        && (!jBehind || gap > widestBlankAfterSentence(i, j, size))))
                    continue;
                OldClient::Line &line = (*lines)[i];
                QVector<QRectF> &words = (*boxes)[i];
                if (jBehind) {
                    line.words += lines->at(j).words;
                    words += boxes->at(j);
                } else {
                    line.words = lines->at(j).words + line.words;
                    words = boxes->at(j) + words;
                    (*shapes)[i].baseline = shapes->at(j).baseline;
                }
                (*shapes)[i].size = std::max(shapes->at(i).size, shapes->at(j).size);
                united[i] = a | b;
                firstPart[i] = std::min(firstPart.at(i), firstPart.at(j));
                joined[j] = true;
                anyJoined = true;
                grown = true;
                largestSize = std::max(largestSize, lineSize(i));
                const bool moved = shapes->at(i).baseline != baseline;
                if (moved && !anywhere.at(i)) {
                    anywhere[i] = true;
                    lookedAtAnywhere.append(i);
                }
                if (!everywhere && (moved || largestSize > sizeBefore)) {
                    everywhere = true;
                    walked = j;
                }
            }
        }
    }
    if (!anyJoined)
        return;

    QVector<qsizetype> order;
    order.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        if (!joined.at(i))
            order.append(i);
    }
    std::sort(order.begin(), order.end(),
        [&firstPart](qsizetype a, qsizetype b) { return firstPart.at(a) < firstPart.at(b); });
    // Runs of lines that share one column: each overlaps every other of the run by half the
    // narrower one's width, which lines of two columns side by side never do.
    const auto sameColumn = [](const QRectF &a, const QRectF &b) {
        const double overlap = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
        return overlap >= 0.5 * std::min(a.width(), b.width());
    };
    qsizetype start = 0;
    while (start < order.size()) {
        qsizetype end = start + 1;
        while (end < order.size()) {
            const QRectF &box = united.at(order.at(end));
            bool fits = !box.isNull();
            for (qsizetype k = start; k < end && fits; ++k)
                fits = sameColumn(united.at(order.at(k)), box);
            if (!fits)
                break;
            ++end;
        }
        // Each line's place is the baseline of its own, or of the line before it when it
        // stands within half a line of that one.
        QVector<double> keys;
        bool backwards = false;
        for (qsizetype k = start; k < end; ++k) {
            const LineShape &shape = shapes->at(order.at(k));
            if (k > start
                && std::abs(shape.baseline - shapes->at(order.at(k - 1)).baseline)
                    < 0.5 * shape.size) {
                keys.append(keys.last());
                continue;
            }
            backwards = backwards || (k > start && shape.baseline < keys.last());
            keys.append(shape.baseline);
        }
        if (backwards && end - start >= 3) {
            QVector<qsizetype> positions(end - start);
            std::iota(positions.begin(), positions.end(), 0);
            std::stable_sort(positions.begin(), positions.end(),
                [&keys](qsizetype a, qsizetype b) { return keys.at(a) < keys.at(b); });
            QVector<qsizetype> sorted;
            sorted.reserve(positions.size());
            for (const qsizetype position : std::as_const(positions))
                sorted.append(order.at(start + position));
            std::copy(sorted.cbegin(), sorted.cend(), order.begin() + start);
        }
        start = end;
    }

    QVector<OldClient::Line> keptLines;
    QVector<QVector<QRectF>> keptBoxes;
    QVector<LineShape> keptShapes;
    keptLines.reserve(order.size());
    keptBoxes.reserve(order.size());
    keptShapes.reserve(order.size());
    for (const qsizetype i : std::as_const(order)) {
        keptLines.append(std::move((*lines)[i]));
        keptBoxes.append(std::move((*boxes)[i]));
        keptShapes.append(shapes->at(i));
    }
    *lines = std::move(keptLines);
    *boxes = std::move(keptBoxes);
    *shapes = std::move(keptShapes);
}

// A block's first line that the layout gave after the block's other lines goes before them.
// A line the layout joined across the gutter of two columns becomes one line in each column,
// and lines of one column that the layout gave among the other's lines join their own.
// Then a row of blocks side by side above the text is read block by block, and a column of
// blocks in the margin whole, and a narrow column beside the text given row by row with it.
void readByColumn(
    QVector<OldClient::Line> *lines, QVector<QVector<QRectF>> *boxes, QVector<LineShape> *shapes)
{
    const auto cut = [&](const QVector<LinePart> &order) {
        if (order.isEmpty())
            return;
        QVector<OldClient::Line> keptLines;
        QVector<QVector<QRectF>> keptBoxes;
        QVector<LineShape> keptShapes;
        keptLines.reserve(order.size());
        keptBoxes.reserve(order.size());
        keptShapes.reserve(order.size());
        for (const LinePart &part : order) {
            OldClient::Line line;
            line.words = lines->at(part.line).words.mid(part.first, part.count);
            keptLines.append(std::move(line));
            keptBoxes.append(boxes->at(part.line).mid(part.first, part.count));
            keptShapes.append(shapes->at(part.line));
        }
        *lines = std::move(keptLines);
        *boxes = std::move(keptBoxes);
        *shapes = std::move(keptShapes);
    };
    // Whole lines in another order.
    const auto reorder = [&](const QVector<qsizetype> &order) {
        QVector<LinePart> parts;
        parts.reserve(order.size());
        for (const qsizetype k : order)
            parts.append({ k, 0, lines->at(k).words.size() });
        cut(parts);
    };
    // A line cut at a wide blank may be given right part first.
    reorder(PageSegmenter::rowPartsInOrder(*boxes));
    // A block's first line (an author's name) may be given after the block's other lines.
    reorder(PageSegmenter::blockHeadsInOrder(*boxes));
    cut(PageSegmenter::linesByColumn(*boxes));
    // Two blocks side by side whose first lines the layout gave as one line.
    cut(PageSegmenter::blocksJoinedAtTheirFirstLine(*boxes));
    // Blocks side by side above the text may still be given line by line across the row.
    reorder(PageSegmenter::rowsOfBlocksInOrder(*boxes));
    // A column of blocks in the margin may be given in two parts, the text beside it between.
    reorder(PageSegmenter::marginColumnInOrder(*boxes));
    // A narrow column beside the text may be given row by row with it.
    reorder(PageSegmenter::sideColumnInOrder(*boxes));
}

// The accents that TeX sets over or under a letter as signs of their own, which the page's text
// gives as lines of their own above or below the word ("^" over "BEAUCHENE", "\u00AF" under
// "k"): the circumflex and the tilde of the original encoding read as ASCII signs, unlike the
// other accents that poppler joins to their letters, and an accent under a letter the font
// lacks ("\c{N}", "\b{k}") may stand lower than poppler takes for the letter's line. Each goes
// with the letter under (or over) its middle, as its combining mark.
struct LooseAccents
{
    // The word under an accent -> (the letter's position in the word, the combining mark).
    QHash<const TextWord *, QVector<QPair<int, char16_t>>> marks;
    // The lines that hold nothing but such accents, each one placed, and those that go on
    // from another line.
    QSet<const TextLine *> placedLines;
    // The accents under a letter that open a line of other words.
    QSet<const TextWord *> taken;
    // The line whose last word holds such a letter -> the line the accent opened, whose other
    // words go on from that word on its baseline.
    QHash<const TextLine *, const TextLine *> goesOnWith;
};

// The combining mark of a spacing accent set on its own over a letter or under it (0: none).
char16_t looseAccentMark(const TextWord *word, bool under)
{
    if (word->getLength() != 1 || word->getRotation() != 0)
        return 0;
    const Unicode c = *word->getChar(0);
    if (under) {
        switch (c) {
        case u',':
        case u'\u00B8':
            return u'\u0327';
        case u'.':
            return u'\u0323';
        case u'\u02DB':
            return u'\u0328';
        case u'\u00AF':
        case u'\u02C9':
        case u'\u02CD':
        case u'_':
            return u'\u0331';
        default:
            return 0;
        }
    }
    switch (c) {
    case u'^':
    case u'\u02C6':
        return u'\u0302';
    case u'~':
    case u'\u02DC':
        return u'\u0303';
    case u'\u00B4':
    case u'\u02CA':
        return u'\u0301';
    case u'`':
    case u'\u02CB':
        return u'\u0300';
    case u'\u02C7':
        return u'\u030C';
    case u'\u02D8':
        return u'\u0306';
    case u'\u02DD':
        return u'\u030B';
    case u'\u02D9':
        return u'\u0307';
    case u'\u00A8':
        return u'\u0308';
    case u'\u00AF':
    case u'\u02C9':
        return u'\u0304';
    case u'\u02DA':
        return u'\u030A';
    default:
        return 0;
    }
}

bool isLooseAccent(const TextWord *word)
{
    return looseAccentMark(word, false) || looseAccentMark(word, true);
}

// Each word of the page that is not rotated, with its line, in the page's own order.
template<typename Visit>
void forEachUprightWord(const TextPage *page, Visit visit)
{
    for (const TextFlow *flow = page->getFlows(); flow; flow = flow->getNext()) {
        for (const TextBlock *block = flow->getBlocks(); block; block = block->getNext()) {
            for (const TextLine *line = block->getLines(); line; line = line->getNext()) {
                for (const TextWord *word = line->getWords(); word; word = word->getNext()) {
                    if (word->getRotation() == 0)
                        visit(word, line);
                }
            }
        }
    }
}

LooseAccents findLooseAccents(const TextPage *page)
{
    LooseAccents accents;
    QVector<const TextLine *> accentLines;
    // The lines that open with an accent under a letter, other words after it.
    QSet<const TextLine *> opening;
    for (const TextFlow *flow = page->getFlows(); flow; flow = flow->getNext()) {
        for (const TextBlock *block = flow->getBlocks(); block; block = block->getNext()) {
            for (const TextLine *line = block->getLines(); line; line = line->getNext()) {
                const TextWord *first = line->getWords();
                bool onlyAccents = first != nullptr;
                for (const TextWord *word = first; word && onlyAccents; word = word->getNext())
                    onlyAccents = isLooseAccent(word);
                if (onlyAccents) {
                    accentLines.append(line);
                } else if (first && looseAccentMark(first, true)) {
                    accentLines.append(line);
                    opening.insert(line);
                }
            }
        }
    }
    for (const TextLine *accentLine : std::as_const(accentLines)) {
        const bool opens = opening.contains(accentLine);
        bool allPlaced = true;
        for (const TextWord *accent = accentLine->getWords(); accent; accent = accent->getNext()) {
            double axMin = 0, ayMin = 0, axMax = 0, ayMax = 0;
            accent->getBBox(&axMin, &ayMin, &axMax, &ayMax);
            const double middle = (axMin + axMax) / 2;
            // An ogonek or a cedilla hangs below the line by its own shape: a font that lacks
            // the letter ("\\k{e}" in Palatino) has it set on the letter's baseline, in its size.
            const Unicode sign = accent->getLength() == 1 ? *accent->getChar(0) : 0;
            const bool hangsBelow = sign == 0x02DB || sign == 0x00B8;
            bool placed = false;
            for (const TextFlow *flow = page->getFlows(); flow && !placed; flow = flow->getNext()) {
                for (const TextBlock *block = flow->getBlocks(); block && !placed;
                     block = block->getNext()) {
                    for (const TextLine *line = block->getLines(); line && !placed;
                         line = line->getNext()) {
                        if (line == accentLine)
                            continue;
                        for (const TextWord *word = line->getWords(); word && !placed;
                             word = word->getNext()) {
                            double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
                            word->getBBox(&xMin, &yMin, &xMax, &yMax);
                            // Raised over a capital: its base line a little above the
                            // word's, in the word's size, over its letters. Under a letter:
                            // a little below the word's, in its size or a smaller one.
                            const double size = word->getFontSize();
                            const double raised = word->getBaseline() - accent->getBaseline();
                            const double ratio = accent->getFontSize() / size;
                            char16_t mark = 0;
                            if (!opens && raised >= 0.1 * size && raised <= 0.6 * size
                                && std::abs(ratio - 1) <= 0.2)
                                mark = looseAccentMark(accent, false);
                            else if ((raised <= -0.05 * size && raised >= -0.9 * size
                                         && ratio >= 0.4 && ratio <= 1.2)
                                || (hangsBelow && std::abs(raised) < 0.05 * size
                                    && std::abs(ratio - 1) <= 0.2))
                                mark = looseAccentMark(accent, true);
                            if (word->getRotation() != 0 || middle < xMin || middle > xMax || !mark)
                                continue;
                            // An accent that opens a line joins its letter only where the
                            // words after it go on from the word's end, on its baseline, the
                            // word ending its line: poppler cut the printed line at the accent.
                            // A mark raised after the word and set smaller may come first
                            // ("Luis D" "abek" over "\u02DB 1 et al.": an affiliation's number,
                            // an ORCID iD), the words after it on the baseline, or nothing more
                            // where the mark ends the line ("G. D" "abek" over "\u02DB \u2020").
                            if (opens) {
                                const TextWord *next = accent->getNext();
                                const bool raisedMark = next && next->getRotation() == 0
                                    && next->getFontSize() / size < 0.8
                                    && word->getBaseline() - next->getBaseline() >= 0.1 * size;
                                const TextWord *onBaseline = raisedMark ? next->getNext() : next;
                                if (word->getNext() || (!onBaseline && !raisedMark)
                                    || accents.goesOnWith.contains(line)
                                    || (onBaseline
                                        && (onBaseline->getRotation() != 0
                                            || std::abs(
                                                   onBaseline->getBaseline() - word->getBaseline())
                                                > 0.15 * size
                                            || std::abs(onBaseline->getFontSize() / size - 1)
                                                > 0.2)))
                                    continue;
                                double nxMin = 0, nyMin = 0, nxMax = 0, nyMax = 0;
                                next->getBBox(&nxMin, &nyMin, &nxMax, &nyMax);
                                if (nxMin < xMax - 0.1 * size || nxMin > xMax + 0.5 * size)
                                    continue;
                            }
                            for (int i = 0; i < word->getLength() && !placed; ++i) {
                                double cxMin = 0, cyMin = 0, cxMax = 0, cyMax = 0;
                                word->getCharBBox(i, &cxMin, &cyMin, &cxMax, &cyMax);
                                const QChar letter(char16_t(*word->getChar(i)));
                                if (middle >= cxMin && middle <= cxMax && letter.isLetter()) {
                                    accents.marks[word].append({ i, mark });
                                    placed = true;
                                }
                            }
                            if (placed && opens) {
                                accents.taken.insert(accent);
                                accents.goesOnWith.insert(line, accentLine);
                                accents.placedLines.insert(accentLine);
                            }
                        }
                    }
                }
            }
            allPlaced = allPlaced && placed;
            if (opens)
                break;
        }
        if (allPlaced && !opens)
            accents.placedLines.insert(accentLine);
    }
    return accents;
}

// The letters of the word with the loose accents over them, when the word's text is one
// character a letter.
void placeLooseAccents(const TextWord *word, const LooseAccents &accents, OldClient::Word *contents)
{
    const auto found = accents.marks.constFind(word);
    if (found == accents.marks.cend() || contents->text.size() != word->getLength())
        return;
    QVector<QPair<int, char16_t>> marks = *found;
    std::sort(
        marks.begin(), marks.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[at, mark] : std::as_const(marks))
        contents->text.insert(at + 1, QChar(mark));
    PdfTextExtractor::composeAccents(&contents->text);
    contents->allCaps = std::all_of(contents->text.cbegin(), contents->text.cend(),
        [](QChar c) { return c.category() == QChar::Letter_Uppercase; });
}

// Words that open with a combining mark which stands over a letter of another word: a font's
// Unicode map that gives accents as combining marks, set before their letters, makes the layout
// pass cut the word at the mark ("Mu" and "\u0308ller", "\u030A" over "Aberg").
struct MarksBeforeLetters
{
    struct Join
    {
        int letter; // the position in the word of the letter under the mark
        const TextWord *marks; // the word that opens with the mark
        // The word that goes on from the marked letter where the marks stand alone ("stlund"
        // after "O" under "\u0308").
        const TextWord *following;
    };
    // The word of the letter -> the words joined to it.
    QHash<const TextWord *, QVector<Join>> joins;
    // The words joined to another.
    QSet<const TextWord *> taken;
};

bool opensWithMark(const TextWord *word)
{
    return word->getLength() > 0 && *word->getChar(0) <= 0xFFFF
        && isAccentMark(QChar(char16_t(*word->getChar(0))));
}

MarksBeforeLetters findMarksBeforeLetters(const TextPage *page)
{
    MarksBeforeLetters found;
    QVector<const TextWord *> words;
    QVector<const TextWord *> markWords;
    // Most pages have no such word: the others are gathered only where one is found.
    for (const bool others : { false, true }) {
        forEachUprightWord(page, [&](const TextWord *word, const TextLine *) {
            if (word->getLength() != 0 && opensWithMark(word) != others)
                (others ? words : markWords).append(word);
        });
        if (markWords.isEmpty())
            return found;
    }
    for (const TextWord *marks : std::as_const(markWords)) {
        double x = 0, yMin = 0, xMax = 0, yMax = 0;
        marks->getCharBBox(0, &x, &yMin, &xMax, &yMax);
        bool onlyMarks = true;
        for (int i = 0; i < marks->getLength() && onlyMarks; ++i) {
            const Unicode c = *marks->getChar(i);
            onlyMarks = c <= 0xFFFF && isAccentMark(QChar(char16_t(c)));
        }
        for (const TextWord *word : std::as_const(words)) {
            // On the letter's line or raised over it (a capital's accent), in its size.
            const double size = word->getFontSize();
            const double raised = word->getBaseline() - marks->getBaseline();
            if (raised < -0.15 * size || raised > 0.6 * size
                || std::abs(marks->getFontSize() - size) > 0.2 * size || found.taken.contains(word))
                continue;
            // A mark and what follows it go on from the word's last letter; marks alone may
            // also stand over its first.
            const int last = word->getLength() - 1;
            int letter = -1;
            if (startsOverLetter(word, last, x))
                letter = last;
            else if (onlyMarks && startsOverLetter(word, 0, x))
                letter = 0;
            if (letter < 0)
                continue;
            MarksBeforeLetters::Join join { letter, marks, nullptr };
            const TextWord *next = marks->getNext();
            if (onlyMarks && letter == last && next && next->getRotation() == 0
                && !opensWithMark(next) && !found.joins.contains(next)
                && std::abs(next->getBaseline() - word->getBaseline()) <= 0.15 * size) {
                double wordXMin = 0, wordXMax = 0, nextXMin = 0, nextXMax = 0;
                word->getBBox(&wordXMin, &yMin, &wordXMax, &yMax);
                next->getBBox(&nextXMin, &yMin, &nextXMax, &yMax);
                if (std::abs(nextXMin - wordXMax) <= 0.1 * size) {
                    join.following = next;
                    found.taken.insert(next);
                }
            }
            found.joins[word].append(join);
            found.taken.insert(marks);
            break;
        }
    }
    return found;
}

// A script that poppler reads into another line than its word's ("H" then a raised "1" in a
// title's size, read with the line beside it or alone above the title): joined to the end of
// its word as a script on the word's line is. A script goes with the first word, in the page's
// order, that it can be the script of.
void addScriptsApart(const TextPage *page, MarksBeforeLetters *found)
{
    struct Part
    {
        const TextWord *word;
        const TextLine *line;
        OldClient::Word contents;
    };
    QVector<Part> scripts;
    QVector<Part> words;
    forEachUprightWord(page, [&](const TextWord *word, const TextLine *line) {
        if (word->getLength() == 0)
            return;
        Part part { word, line, {} };
        part.contents.text = plainText(word);
        (isScriptText(part.contents.text) ? scripts : words).append(part);
    });
    if (scripts.isEmpty())
        return;
    // A script only follows a word that ends in a letter or digit, in at most twice its size,
    // starting within a fifth of that size of the word's right edge, its baseline shifted by
    // less than 0.7 of it (scriptPart()): each script looks at the words near it alone.
    std::vector<qsizetype> candidates;
    std::vector<ScriptBaseIndex::Base> bases;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &text = words.at(i).contents.text;
        if (text.isEmpty() || !text.back().isLetterOrNumber())
            continue;
        candidates.push_back(i);
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        const TextWord *word = words.at(i).word;
        word->getBBox(&xMin, &yMin, &xMax, &yMax);
        bases.push_back({ xMax, word->getBaseline(), word->getFontSize() });
    }
    const ScriptBaseIndex index(bases);
    std::vector<qsizetype> near;
    for (const Part &script : std::as_const(scripts)) {
        if (found->taken.contains(script.word))
            continue;
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        script.word->getBBox(&xMin, &yMin, &xMax, &yMax);
        index.near(xMin, script.word->getBaseline(), script.word->getFontSize(), &near);
        for (const qsizetype nearIndex : near) {
            const qsizetype i = candidates.at(std::size_t(nearIndex));
            const Part &word = words.at(i);
            if (word.line == script.line || found->joins.contains(word.word)
                || found->taken.contains(word.word)
                || !scriptPart(word.word, script.word, word.contents, script.contents))
                continue;
            found->joins[word.word].append({ word.word->getLength() - 1, script.word, nullptr });
            found->taken.insert(script.word);
            break;
        }
    }
}

// Affiliation marks raised after names that poppler gives as a line of their own, over the line
// of their names ("3" "1" "4" over "Veselý , C. Černá , J. Vainio"), as it does where it reads
// a column of names with the next column's lines into one block: each goes back after its name,
// as marks read on their names' line do. Only lines of nothing but such marks are read so, each
// mark short, in a smaller size, its baseline raised over the name's, and starting where the
// name ends.
struct MarksApart
{
    // The name -> the marks that follow it, left to right.
    QHash<const TextWord *, QVector<const TextWord *>> after;
    // The marks moved after a name.
    QSet<const TextWord *> moved;
};

// An ORCID mark set as its letters, raised and tiny after the name's thin space ("Tupa" then
// "iD"), where the page draws no icon.
bool isOrcidMark(const TextWord *word)
{
    return plainText(word) == "iD"_L1;
}

// Affiliation numbers ("1,4"), the footnote marks of a note on the name ("\u22C6\u22C6"), or
// either before the name's ORCID iD in brackets, which some classes raise after the name as
// well ("1,2[0000-0002-4541-8589]", its dashes minus signs).
bool isAffiliationMark(const TextWord *word)
{
    static const QRegularExpression mark(
        u"^(?:\\d+(?:,\\d+)*|[*\\x{2217}\\x{22C6}\\x{2020}\\x{2021}\\x{00A7}\\x{00B6}]{1,3}"
        "(?:\\d+(?:,\\d+)*)?)?(?:\\[\\d{4}[-\\x{2212}]\\d{4}[-\\x{2212}]\\d{4}[-\\x{2212}]\\d{3}"
        "[\\dX]\\])?$"_s);
    const QString text = plainText(word);
    if (text.isEmpty() || text.size() > 30 || text.size() != word->getLength())
        return false;
    return mark.match(text).hasMatch() || isOrcidMark(word);
}

MarksApart findMarksApart(const TextPage *page, const MarksBeforeLetters &marks)
{
    struct Placed
    {
        const TextWord *word;
        double xMin, xMax;
    };
    QVector<Placed> candidates;
    QVector<Placed> names;
    for (const TextFlow *flow = page->getFlows(); flow; flow = flow->getNext()) {
        for (const TextBlock *block = flow->getBlocks(); block; block = block->getNext()) {
            for (const TextLine *line = block->getLines(); line; line = line->getNext()) {
                bool onlyMarks = line->getWords() != nullptr;
                for (const TextWord *word = line->getWords(); word && onlyMarks;
                     word = word->getNext())
                    onlyMarks = word->getRotation() == 0 && !marks.taken.contains(word)
                        && isAffiliationMark(word);
                for (const TextWord *word = line->getWords(); word; word = word->getNext()) {
                    if (word->getRotation() != 0 || word->getLength() == 0)
                        continue;
                    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
                    word->getBBox(&xMin, &yMin, &xMax, &yMax);
                    (onlyMarks ? candidates : names).append({ word, xMin, xMax });
                }
            }
        }
    }
    if (candidates.isEmpty())
        return {};
    std::sort(names.begin(), names.end(),
        [](const Placed &a, const Placed &b) { return a.xMax < b.xMax; });
    double largestSize = 0;
    for (const Placed &name : std::as_const(names))
        largestSize = std::max(largestSize, name.word->getFontSize());
    // Only names that end near the mark can take it, or a mark moved after a name that
    // ends near it ("\u22C6" "\u22C6" "\u22C61,2"), left to right.
    const double reach = 0.3 * largestSize + 1e-9;
    std::sort(candidates.begin(), candidates.end(),
        [](const Placed &a, const Placed &b) { return a.xMin < b.xMin; });
    MarksApart found;
    QHash<const TextWord *, const TextWord *> nameOfMark;
    QVector<Placed> movedMarks;
    for (const Placed &mark : std::as_const(candidates)) {
        const Placed *after = nullptr;
        for (const Placed &moved : std::as_const(movedMarks)) {
            const double size = moved.word->getFontSize();
            if (std::abs(moved.word->getBaseline() - mark.word->getBaseline()) < 0.05 * size
                && std::abs(mark.word->getFontSize() / size - 1.0) < 0.05
                && mark.xMin >= moved.xMax - 0.1 * size && mark.xMin <= moved.xMax + 0.6 * size
                && (!after || moved.xMax > after->xMax))
                after = &moved;
        }
        if (after) {
            const TextWord *name = nameOfMark.value(after->word);
            found.after[name].append(mark.word);
            found.moved.insert(mark.word);
            nameOfMark.insert(mark.word, name);
            movedMarks.append(mark);
            continue;
        }
        const auto from = std::lower_bound(names.cbegin(), names.cend(), mark.xMin - reach,
            [](const Placed &a, double x) { return a.xMax < x; });
        const Placed *best = nullptr;
        for (auto it = from; it != names.cend() && it->xMax <= mark.xMin + reach; ++it) {
            const TextWord *name = it->word;
            const double size = name->getFontSize();
            const double ratio = mark.word->getFontSize() / size;
            const double raised = name->getBaseline() - mark.word->getBaseline();
            const Unicode last = *name->getChar(name->getLength() - 1);
            // The ORCID mark is set tinier and a thin space apart.
            const bool orcid = isOrcidMark(mark.word);
            if (ratio < (orcid ? 0.25 : 0.5) || ratio > 0.9 || raised < 0.15 * size
                || raised > 0.6 * size || mark.xMin < it->xMax - 0.1 * size
                || mark.xMin > it->xMax + (orcid ? 0.3 : 0.15) * size || last > 0xFFFF
                || !QChar(char16_t(last)).isLetter())
                continue;
            if (!best || std::abs(mark.xMin - it->xMax) < std::abs(mark.xMin - best->xMax))
                best = &*it;
        }
        if (!best)
            continue;
        found.after[best->word].append(mark.word);
        found.moved.insert(mark.word);
        nameOfMark.insert(mark.word, best->word);
        movedMarks.append(mark);
    }
    for (QVector<const TextWord *> &after : found.after) {
        std::sort(after.begin(), after.end(), [](const TextWord *a, const TextWord *b) {
            double aXMin = 0, bXMin = 0, yMin = 0, xMax = 0, yMax = 0;
            a->getBBox(&aXMin, &yMin, &xMax, &yMax);
            b->getBBox(&bXMin, &yMin, &xMax, &yMax);
            return aXMin < bXMin;
        });
    }
    return found;
}

// The words of a line with marks read apart back after their names, and without those moved.
QVector<const TextWord *> withMarksAfterNames(
    const QVector<const TextWord *> &words, const MarksApart &apart)
{
    if (apart.moved.isEmpty())
        return words;
    QVector<const TextWord *> placed;
    placed.reserve(words.size());
    for (const TextWord *word : words) {
        if (apart.moved.contains(word))
            continue;
        placed.append(word);
        const auto after = apart.after.constFind(word);
        if (after != apart.after.cend())
            placed += *after;
    }
    return placed;
}

// The word with the marks that stand over its letters and the words that go on from them;
// box grows by theirs.
void joinMarksBeforeLetters(const TextWord *word, const MarksBeforeLetters &marks,
    FontStyles *fontStyles, OldClient::Word *contents, QRectF *box)
{
    const auto found = marks.joins.constFind(word);
    if (found == marks.joins.cend() || contents->text.isEmpty())
        return;
    QVector<MarksBeforeLetters::Join> joins = *found;
    std::sort(joins.begin(), joins.end(),
        [](const auto &a, const auto &b) { return a.letter > b.letter; });
    QString following;
    const auto grow = [box](const TextWord *part) {
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        part->getBBox(&xMin, &yMin, &xMax, &yMax);
        *box |= QRectF(QPointF(xMin, yMin), QPointF(xMax, yMax));
    };
    for (const MarksBeforeLetters::Join &join : std::as_const(joins)) {
        // The letter is the word's first or last, wherever composing left the others.
        const qsizetype at = join.letter == word->getLength() - 1 ? contents->text.size() : 1;
        contents->text.insert(at, extractWordContents(join.marks, fontStyles).text);
        grow(join.marks);
        if (join.following) {
            following += extractWordContents(join.following, fontStyles).text;
            grow(join.following);
        }
    }
    contents->text += following;
    PdfTextExtractor::composeAccents(&contents->text);
    contents->allCaps = isUpperCaseLetters(contents->text);
}

// Also tells, through *rotated, whether any word of the flow is not at 0 degrees.
// The boxes of each line's words go to *boxes, a word joined to the one before it widening that
// one's box.
// The line numbers a manuscript prints in its margin ("1", "2", ... beside each line of text):
// numbers alone, right-aligned in a column set apart left of all the page's other words (or
// left-aligned right of them), rising down the page. They are no part of the lines beside them.
QSet<const TextWord *> findMarginLineNumbers(const TextPage *page)
{
    struct Number
    {
        const TextWord *word;
        double xMin, yMin, xMax;
        int value;
    };
    QVector<Number> numbers;
    QVector<QPair<double, double>> others; // the other words' left and right edges
    forEachUprightWord(page, [&](const TextWord *word, const TextLine *) {
        double xMin = 0;
        double yMin = 0;
        double xMax = 0;
        double yMax = 0;
        word->getBBox(&xMin, &yMin, &xMax, &yMax);
        const int length = word->getLength();
        bool digits = length >= 1 && length <= 4;
        int value = 0;
        for (int i = 0; i < length && digits; ++i) {
            const Unicode c = *word->getChar(i);
            digits = c >= '0' && c <= '9';
            value = value * 10 + int(c - '0');
        }
        if (digits)
            numbers.append({ word, xMin, yMin, xMax, value });
        else
            others.append({ xMin, xMax });
    });
    constexpr qsizetype fewest = 8;
    constexpr double alignment = 1.5;
    // Set apart from the text by more than a blank: a number that ends a line is the line's.
    constexpr double gap = 6;
    QSet<const TextWord *> found;
    if (numbers.size() < fewest || others.isEmpty())
        return found;
    double textLeft = others.first().first;
    double textRight = others.first().second;
    for (const auto &[left, right] : std::as_const(others)) {
        textLeft = qMin(textLeft, left);
        textRight = qMax(textRight, right);
    }
    // A column left of the text is aligned on its right edge, one right of it on its left or,
    // as lineno sets it, on its right too (single figures then stand right of "10" and on).
    for (const bool leftMargin : { true, false }) {
        QVector<Number> column;
        for (const Number &number : std::as_const(numbers)) {
            if (leftMargin ? number.xMax < textLeft - gap : number.xMin > textRight + gap)
                column.append(number);
        }
        if (column.size() < fewest)
            continue;
        // The edge most of them share.
        const auto alignedOn = [&column](bool rightEdge) {
            QVector<double> edges;
            for (const Number &number : std::as_const(column))
                edges.append(rightEdge ? number.xMax : number.xMin);
            std::sort(edges.begin(), edges.end());
            const double edge = edges.at(edges.size() / 2);
            QVector<Number> aligned;
            for (const Number &number : std::as_const(column)) {
                if (std::abs((rightEdge ? number.xMax : number.xMin) - edge) <= alignment)
                    aligned.append(number);
            }
            return aligned;
        };
        QVector<Number> aligned = alignedOn(true);
        if (!leftMargin) {
            QVector<Number> onLeftEdge = alignedOn(false);
            if (onLeftEdge.size() >= aligned.size())
                aligned = std::move(onLeftEdge);
        }
        if (aligned.size() < fewest)
            continue;
        std::sort(aligned.begin(), aligned.end(),
            [](const Number &a, const Number &b) { return a.yMin < b.yMin; });
        bool rising = true;
        for (qsizetype i = 1; i < aligned.size() && rising; ++i)
            rising = aligned.at(i).value > aligned.at(i - 1).value;
        if (!rising)
            continue;
        for (const Number &number : std::as_const(aligned))
            found.insert(number.word);
    }
    return found;
}

// Text printed over other text (a journal's head under a class's draft line, "Draft version
// ..." on top of "The Astrophysical Journal, ..."): words whose boxes cover much of each
// other's on baselines apart. Marks, scripts and accents are too short to count.
QSet<const TextWord *> findOverprintedWords(const TextPage *page)
{
    constexpr int shortestWord = 3;
    constexpr double baselinesApart = 0.15;
    constexpr double coveredShare = 0.3;
    struct Placed
    {
        const TextWord *word;
        QRectF box;
    };
    QVector<Placed> words;
    forEachUprightWord(page, [&](const TextWord *word, const TextLine *) {
        if (word->getLength() < shortestWord)
            return;
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        word->getBBox(&xMin, &yMin, &xMax, &yMax);
        words.append({ word, QRectF(QPointF(xMin, yMin), QPointF(xMax, yMax)) });
    });
    std::sort(words.begin(), words.end(),
        [](const Placed &a, const Placed &b) { return a.box.top() < b.box.top(); });
    QSet<const TextWord *> overprinted;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const Placed &a = words.at(i);
        for (qsizetype j = i + 1; j < words.size() && words.at(j).box.top() < a.box.bottom(); ++j) {
            const Placed &b = words.at(j);
            const QRectF common = a.box.intersected(b.box);
            if (common.isEmpty()
                || common.width() <= coveredShare * std::min(a.box.width(), b.box.width())
                || common.height() <= coveredShare * std::min(a.box.height(), b.box.height())
                || std::abs(a.word->getBaseline() - b.word->getBaseline())
                    <= baselinesApart * std::max(a.word->getFontSize(), b.word->getFontSize()))
                continue;
            overprinted.insert(a.word);
            overprinted.insert(b.word);
        }
    }
    return overprinted;
}

// A line that poppler gave with the words of two printed lines, one printed over the other,
// taking them in turn ("version" then "Journal,", "June 21," then "890:12"): its words again
// one baseline at a time, each part a line of its own, for the parts on one baseline to be
// joined again. Any other line is one part.
QVector<QVector<const TextWord *>> overprintedParts(
    const TextLine *textLine, const QSet<const TextWord *> &overprinted)
{
    QVector<const TextWord *> words;
    bool over = false;
    for (const TextWord *word = textLine->getWords(); word; word = word->getNext()) {
        words.append(word);
        over = over || overprinted.contains(word);
    }
    if (!over)
        return { words };
    constexpr double baselinesApart = 0.15;
    QVector<QVector<const TextWord *>> parts;
    const TextWord *previous = nullptr;
    for (const TextWord *word : std::as_const(words)) {
        // A script stays with its word, on that word's baseline.
        OldClient::Word previousContents;
        OldClient::Word contents;
        if (previous) {
            previousContents.text = plainText(previous);
            contents.text = plainText(word);
        }
        const bool script = previous && scriptPart(previous, word, previousContents, contents);
        const TextWord *placed = script ? previous : word;
        previous = word;
        auto part = std::find_if(parts.begin(), parts.end(), [&](const auto &p) {
            if (script)
                return p.contains(placed);
            return std::abs(p.first()->getBaseline() - word->getBaseline())
                <= baselinesApart * std::max(p.first()->getFontSize(), word->getFontSize());
        });
        if (part == parts.end())
            parts.append({ word });
        else
            part->append(word);
    }
    std::stable_sort(parts.begin(), parts.end(), [](const auto &a, const auto &b) {
        return a.first()->getBaseline() < b.first()->getBaseline();
    });
    return parts;
}

void extractFlowContents(const TextFlow *flow, bool includeRotated, FontStyles *fontStyles,
    const LooseAccents &accents, const MarksBeforeLetters &marks, const MarksApart &apart,
    const QSet<const TextWord *> &marginNumbers, const QSet<const TextWord *> &overprinted,
    QVector<OldClient::Line> *lines, QVector<QVector<QRectF>> *boxes, QVector<LineShape> *shapes,
    bool *rotated)
{
    // Centred title lines are blocks of their own: small capitals are known within the flow.
    const qsizetype flowStart = lines->size();
    FlowWords flowWords;
    QVector<const TextLine *> textLines;
    for (const TextBlock *block = flow->getBlocks(); block; block = block->getNext()) {
        for (const TextLine *line = block->getLines(); line; line = line->getNext())
            textLines.append(line);
    }
    for (const TextLine *textLine : std::as_const(textLines)) {
        for (QVector<const TextWord *> part : overprintedParts(textLine, overprinted)) {
            if (accents.placedLines.contains(textLine))
                continue;
            // The line an accent opened may end with a letter whose accent opens a further one
            // ("D\u0105b \u0118ba, Fran\u00E7ois"): each goes on from the line before.
            QSet<const TextLine *> joined { textLine };
            for (auto on = accents.goesOnWith.constFind(textLine); on != accents.goesOnWith.cend()
                 && !part.isEmpty() && !part.last()->getNext() && !joined.contains(*on);
                 on = accents.goesOnWith.constFind(*on)) {
                joined.insert(*on);
                for (const TextWord *word = (*on)->getWords(); word; word = word->getNext())
                    part.append(word);
            }
            if (!apart.moved.isEmpty()) {
                part = withMarksAfterNames(part, apart);
                if (part.isEmpty())
                    continue;
            }
            bool onlyMarginNumbers = !marginNumbers.isEmpty();
            for (const TextWord *word = textLine->getWords(); word && onlyMarginNumbers;
                 word = word->getNext())
                onlyMarginNumbers = marginNumbers.contains(word);
            if (onlyMarginNumbers && textLine->getWords())
                continue;
            bool allJoinedElsewhere = !marks.taken.isEmpty() && textLine->getWords();
            for (const TextWord *word = textLine->getWords(); word && allJoinedElsewhere;
                 word = word->getNext())
                allJoinedElsewhere = marks.taken.contains(word);
            if (allJoinedElsewhere)
                continue;
            OldClient::Line line;
            QVector<QRectF> wordBoxes;
            QVector<double> startSizes;
            // Beside them: whether small capitals joined the word as small letters.
            QVector<bool> madeSmall;
            const TextWord *previous = nullptr;
            // The word that the last word joined as a script belongs to, while it goes on.
            const TextWord *scriptBase = nullptr;
            // The same for a logo's raised letter.
            const TextWord *raisedBase = nullptr;
            // Whether the last word ends in small capitals read as small letters.
            bool inSmallLetters = false;
            for (const TextWord *word : part) {
                if (marginNumbers.contains(word) || marks.taken.contains(word)
                    || accents.taken.contains(word))
                    continue;
                const bool upright = word->getRotation() == 0;
                *rotated = *rotated || !upright;
                if (!includeRotated && !upright)
                    continue;
                double xMin = 0;
                double yMin = 0;
                double xMax = 0;
                double yMax = 0;
                word->getBBox(&xMin, &yMin, &xMax, &yMax);
                QRectF box(QPointF(xMin, yMin), QPointF(xMax, yMax));
                OldClient::Word contents = extractWordContents(word, fontStyles);
                if (!accents.marks.isEmpty())
                    placeLooseAccents(word, accents, &contents);
                if (!marks.joins.isEmpty())
                    joinMarksBeforeLetters(word, marks, fontStyles, &contents, &box);
                // The cedilla joins its letter; the rest of the word, touching the letters
                // before the mark, joins them below.
                const int underLetter
                    = line.words.isEmpty() ? -1 : cedillaUnder(previous, word, contents);
                if (underLetter >= 0) {
                    QString &joined = line.words.last().text;
                    const qsizetype at = joined.size() - (previous->getLength() - 1 - underLetter);
                    if (at > 0 && at <= joined.size()) {
                        const QChar letter(char16_t(*previous->getChar(underLetter)));
                        joined.insert(at, markUnder(letter, contents.text.front()));
                        PdfTextExtractor::composeAccents(&joined);
                        continue;
                    }
                }
                if (!line.words.isEmpty())
                    readTouchingT1Letter(previous, word, line.words.last(), fontStyles, &contents);
                const bool script = !line.words.isEmpty()
                    && scriptPart(previous, word, line.words.last(), contents);
                const bool raised = !script && !line.words.isEmpty()
                    && kernedRaisedLetter(previous, word, line.words.last(), contents);
                const bool goesOn = !line.words.isEmpty() && !contents.text.isEmpty()
                    && (contents.text.front().isLetterOrNumber()
                        || isJoiner(contents.text.front()));
                if (script || raised
                    || (goesOn
                        && (afterScript(scriptBase, previous, word)
                            || afterRaisedLetter(raisedBase, previous, word)))) {
                    OldClient::Word &joined = line.words.last();
                    joined.text += contents.text;
                    joined.allCaps = isUpperCaseLetters(joined.text);
                    wordBoxes.last() |= box;
                    scriptBase = script ? previous : nullptr;
                    raisedBase = raised ? previous : nullptr;
                    inSmallLetters = false;
                    previous = word;
                    continue;
                }
                scriptBase = nullptr;
                raisedBase = nullptr;
                SmallCapitalsJoin join = line.words.isEmpty()
                    ? SmallCapitalsJoin::None
                    : smallCapitalsJoin(previous, word, line.words.last(), contents);
                const bool goesOnInSmallLetters = join == SmallCapitalsJoin::None
                    && !line.words.isEmpty()
                    && (inSmallLetters
                        || (hasOnlyCapitalLetters(line.words.last().text)
                            && flowWords.inSmallCapitalsSize(previous->getFontSize())))
                    && smallCapitalsGoOn(previous, word, contents.text);
                // A word wholly in small capitals stays in capitals until the flow's small
                // capitals are known.
                if (goesOnInSmallLetters)
                    join = inSmallLetters ? SmallCapitalsJoin::SmallLetters
                                          : SmallCapitalsJoin::AsPrinted;
                inSmallLetters = false;
                if (join == SmallCapitalsJoin::None && !line.words.isEmpty()
                    && touchingParts(previous, word, line.words.last(), contents))
                    join = SmallCapitalsJoin::AsPrinted;
                if (join == SmallCapitalsJoin::None) {
                    line.words.append(std::move(contents));
                    wordBoxes.append(box);
                    startSizes.append(word->getFontSize());
                    madeSmall.append(false);
                    previous = word;
                    continue;
                }
                OldClient::Word &joined = line.words.last();
                if (join == SmallCapitalsJoin::SmallLetters) {
                    // Read as printed, a capital then small letters; a mark that poppler
                    // joined to them stands apart, as it does after other names.
                    const qsizetype capitals = leadingCapitals(contents.text);
                    joined.text += contents.text.left(capitals).toLower();
                    contents.text.remove(0, capitals);
                    madeSmall.last() = true;
                    if (!goesOnInSmallLetters)
                        flowWords.smallCapitals.append(
                            { word->getFontSize(), previous->getFontSize() });
                    inSmallLetters = contents.text.isEmpty();
                } else if (join == SmallCapitalsJoin::CapitalAfterSmallLetters) {
                    // The small capitals before it are small letters ("T" of "tSaoir").
                    if (hasOnlyCapitalLetters(joined.text)) {
                        joined.text = joined.text.toLower();
                        madeSmall.last() = true;
                    }
                    joined.text += contents.text;
                    contents.text.clear();
                } else {
                    if (strokedLetter(previous, word, contents.text))
                        contents.text[0] = contents.text.front() == u'l' ? u'\u0142' : u'\u0141';
                    joined.text += contents.text;
                    contents.text.clear();
                }
                joined.allCaps = isUpperCaseLetters(joined.text);
                if (contents.text.isEmpty()) {
                    wordBoxes.last() |= box;
                } else {
                    contents.allCaps = isUpperCaseLetters(contents.text);
                    line.words.append(std::move(contents));
                    wordBoxes.append(box);
                    startSizes.append(word->getFontSize());
                    madeSmall.append(false);
                }
                previous = word;
            }
            LineShape shape;
            qsizetype firstAt = 0;
            while (firstAt < part.size() && part.at(firstAt)->getRotation() != 0)
                ++firstAt;
            const TextWord *first = firstAt < part.size() ? part.at(firstAt) : nullptr;
            if (first) {
                shape = { first->getBaseline(), first->getFontSize() };
                qsizetype nextAt = firstAt + 1;
                while (nextAt < part.size() && part.at(nextAt)->getRotation() != 0)
                    ++nextAt;
                const TextWord *next = nextAt < part.size() ? part.at(nextAt) : nullptr;
                if (next && first->getFontSize() < 0.85 * next->getFontSize()
                    && next->getBaseline() - first->getBaseline() > 0.15 * next->getFontSize())
                    shape = { next->getBaseline(), next->getFontSize(), true };
            }
            lines->append(std::move(line));
            boxes->append(std::move(wordBoxes));
            shapes->append(shape);
            flowWords.startSizes.append(std::move(startSizes));
            flowWords.madeSmall.append(std::move(madeSmall));
        }
    }
    if (!flowWords.smallCapitals.isEmpty())
        lowerSmallCapitalWords(flowWords, lines->data() + flowStart);
}

// The document over the file's bytes in *contents, which must outlive it, or, for a large file
// or one that cannot be read here, over the file read by the engine. Not mapped: a file cut
// short while mapped would end the process.
std::unique_ptr<PDFDoc> openPdf(const QString &fileName, QByteArray *contents)
{
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly) && file.size() > 0 && file.size() <= wholeReadLimit) {
        *contents = file.read(file.size());
        if (!contents->isEmpty()) {
            return std::make_unique<PDFDoc>( // owns the stream, not the bytes
                new MemStream(contents->constData(), 0, contents->size(), Object(objNull)));
        }
    }
    contents->clear();
    return std::make_unique<PDFDoc>(
        std::make_unique<GooString>(QFile::encodeName(fileName).constData()));
}

// Decoded fonts' streams a document keeps at most: a book's pages may each embed fonts of their
// own.
const qint64 decodedFontBytesKept = 32 * 1024 * 1024;

// A page's content inflated whole at most: a larger one (a small stream may inflate a thousand
// times over) is left to the engine, which reads it as it goes instead of holding it.
const size_t inflatedContentBytesAtMost = 64 * 1024 * 1024;

// What the engine reads of a Type 1 font program to lay out text is its name and encoding, from
// the lines of its clear text up to both; the encrypted part after "eexec", nine tenths of the
// program, it never reads. The length of a program's head to keep, through its "eexec" line and
// headRoom bytes more, where the clear text surely holds both; 0 where it may not (the engine
// would then look further), for no plain-text program, or for a head that the bytes do not hold
// whole yet, and none while the bytes may still come to hold it.
constexpr size_t headRoom = 512;

struct ProgramLine
{
    QByteArrayView text; // without its line break
    size_t next; // where the next line starts
};

std::optional<size_t> type1HeadLength(const unsigned char *bytes, size_t size)
{
    if (size < 2)
        return std::nullopt;
    if (bytes[0] != '%' || bytes[1] != '!')
        return 0;
    const QByteArrayView all(reinterpret_cast<const char *>(bytes), qsizetype(size));
    // Lines end at a carriage return, a line feed or both, as the engine reads them.
    const auto lineAt = [&all, size](size_t start) -> std::optional<ProgramLine> {
        size_t end = start;
        while (end < size && all[end] != '\r' && all[end] != '\n')
            ++end;
        if (end + 1 >= size)
            return std::nullopt;
        size_t next = end + 1;
        if (all[end] == '\r' && all[next] == '\n')
            ++next;
        return ProgramLine { all.sliced(start, end - start), next };
    };
    const auto tokens = [](QByteArrayView line) {
        QList<QByteArrayView> found;
        qsizetype i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            const qsizetype start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                ++i;
            if (i > start)
                found.append(line.sliced(start, i - start));
        }
        return found;
    };
    const auto plain = [](QByteArrayView line) {
        return line.size() < 200 && !line.contains('\0');
    };
    // The engine takes a name after "/FontName" from the line's first slash on, and an
    // encoding's entries from "dup" lines up to a line whose second word is "def", each line
    // as far as its first 255 characters; in the first hundred lines it looks at.
    constexpr int linesLookedAt = 90;
    bool named = false;
    bool encoded = false;
    size_t at = 0;
    for (int line = 0;; ++line) {
        const std::optional<ProgramLine> current = lineAt(at);
        if (!current)
            return std::nullopt;
        const QByteArrayView text = current->text;
        if (text.startsWith("currentfile eexec") || text.endsWith(" eexec")) {
            if (!named || !encoded)
                return 0;
            return size < current->next + headRoom ? std::nullopt
                                                   : std::optional<size_t>(current->next + headRoom);
        }
        if (named && encoded) {
            at = current->next;
            continue;
        }
        if (line >= linesLookedAt)
            return 0;
        if (!named && text.startsWith("/FontName")) {
            const qsizetype slash = text.indexOf('/', 9);
            if (!plain(text))
                return 0;
            if (slash < 0 || slash + 1 >= text.size() || text[slash + 1] == ' '
                || text[slash + 1] == '\t')
                return 0;
            named = true;
        } else if (!encoded && text.startsWith("/Encoding StandardEncoding def")) {
            encoded = true;
        } else if (!encoded && text.startsWith("/Encoding 256 array")) {
            // Up to the line that ends the array, every entry's line whole ("dup 65 /A put").
            size_t entryAt = current->next;
            for (int entry = 0;; ++entry) {
                const std::optional<ProgramLine> inside = lineAt(entryAt);
                if (!inside)
                    return std::nullopt;
                if (entry >= 250 || !plain(inside->text) || inside->text.contains("eexec"))
                    return 0;
                const QList<QByteArrayView> words = tokens(inside->text);
                if (!words.isEmpty() && words.front().startsWith("dup")) {
                    if (words.front() != "dup" || words.back() != "put")
                        return 0;
                } else if (words.size() >= 2 && words.at(1) == "def") {
                    break;
                }
                entryAt = inside->next;
            }
            encoded = true;
            // The engine looks at the array's last line again.
            at = entryAt;
            continue;
        }
        at = current->next;
    }
}

// The bytes of a stream whose one filter is FlateDecode without parameters, inflated by zlib,
// which is several times faster than the engine's own decoder; none for any other stream, for
// data that zlib finds wrong or cut short and for more than maxBytes (the engine then reads them
// as it would), so that the bytes given are always those the engine gives. A Type 1 program is
// inflated only as far as its head to keep, where it has one.
std::optional<QByteArray> inflatedFlate(
    Stream *stream, Dict *dict, size_t maxBytes, bool type1Program = false)
{
    if (stream->getKind() != strFlate || stream->isEncrypted() || dict->hasKey("DecodeParms")
        || dict->hasKey("DP"))
        return std::nullopt;
    Stream *raw = stream->getNextStream();
    if (!raw || raw->getNextStream())
        return std::nullopt;
    std::vector<unsigned char> compressed = raw->toUnsignedChars();
    raw->close();
    if (compressed.empty() || compressed.size() > size_t(std::numeric_limits<int>::max() / 8))
        return std::nullopt;
    z_stream inflater {};
    if (inflateInit(&inflater) != Z_OK)
        return std::nullopt;
    maxBytes = std::min(maxBytes, size_t(std::numeric_limits<int>::max()));
    // Not cleared first: zlib writes every byte given out.
    QByteArray bytes(qsizetype(std::min(
                         std::max<size_t>(4 * compressed.size(), 4096), std::max<size_t>(maxBytes, 1))),
        Qt::Uninitialized);
    inflater.next_in = compressed.data();
    inflater.avail_in = uInt(compressed.size());
    // A Type 1 program's head is looked for after every few thousand bytes inflated, in its
    // first ones: a clear text runs to a few thousand.
    constexpr size_t headStep = 4096;
    constexpr size_t headSoughtAtMost = 64 * 1024;
    bool headSought = type1Program;
    int status = Z_OK;
    for (;;) {
        if (inflater.total_out == size_t(bytes.size())) {
            if (size_t(bytes.size()) >= maxBytes)
                break;
            bytes.resize(qsizetype(std::min(2 * size_t(bytes.size()), maxBytes)));
        }
        inflater.next_out = reinterpret_cast<unsigned char *>(bytes.data()) + inflater.total_out;
        inflater.avail_out = uInt(size_t(bytes.size()) - inflater.total_out);
        if (headSought)
            inflater.avail_out = std::min(inflater.avail_out, uInt(headStep));
        status = inflate(&inflater, Z_NO_FLUSH);
        if (headSought && (status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR)) {
            const std::optional<size_t> head = type1HeadLength(
                reinterpret_cast<const unsigned char *>(bytes.constData()), inflater.total_out);
            if (head && *head > 0) {
                bytes.resize(qsizetype(*head));
                inflateEnd(&inflater);
                return bytes;
            }
            headSought = !head && inflater.total_out < headSoughtAtMost;
        }
        if (status != Z_OK && !(status == Z_BUF_ERROR && inflater.avail_out == 0))
            break;
    }
    bytes.resize(qsizetype(inflater.total_out));
    inflateEnd(&inflater);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return bytes;
}

// The bytes of a stream through the engine's own filters, or none when they come to more than
// maxBytes.
std::optional<QByteArray> decodedAtMost(Stream *stream, size_t maxBytes)
{
    QByteArray bytes;
    unsigned char chunk[16384];
    stream->reset();
    for (;;) {
        const int read = stream->doGetChars(int(sizeof chunk), chunk);
        if (read <= 0)
            break;
        if (size_t(bytes.size()) + size_t(read) > maxBytes)
            return std::nullopt;
        bytes.append(reinterpret_cast<const char *>(chunk), read);
    }
    return bytes;
}

// Puts the stream that reference points to, decoded, in place of the file's one in the
// document's cross-reference table, so that later readings copy its bytes rather than undo its
// filters again. The bytes are those the engine's own filters give, decrypted: the engine reads a
// replaced object as it stands. Of a Type 1 program (a font's FontFile) they may be only its head
// (type1HeadLength()).
void keepDecoded(
    XRef *xref, const Object &reference, DecodedFontStreams *decoded, bool type1Program = false)
{
    if (!reference.isRef())
        return;
    const Ref ref = reference.getRef();
    if (decoded->seen.contains({ ref.num, ref.gen }))
        return;
    decoded->seen.insert({ ref.num, ref.gen });
    Object object = xref->fetch(ref);
    if (!object.isStream())
        return;
    Stream *stream = object.getStream();
    Dict *dict = stream->getDict();
    // Only filtered streams gain; a stream in a file of its own is left to the engine.
    if (!dict || !dict->hasKey("Filter") || dict->hasKey("F"))
        return;
    const size_t room = size_t(decodedFontBytesKept - decoded->bytes);
    std::optional<QByteArray> bytes = inflatedFlate(stream, dict, room, type1Program);
    if (!bytes)
        bytes = decodedAtMost(stream, room);
    stream->close();
    if (!bytes)
        return;
    const qint64 size = qint64(bytes->size());
    decoded->bytes += size;
    // Kept as long as the document: no larger than its bytes.
    bytes->squeeze();
    decoded->buffers.push_back(std::move(*bytes));
    Dict *plainDict = dict->copy(xref);
    plainDict->remove("Filter");
    plainDict->remove("DecodeParms");
    plainDict->set("Length", Object(int(size)));
    Stream *plainStream
        = new MemStream(decoded->buffers.back().constData(), 0, size, Object(plainDict));
    const Object plain(plainStream);
    xref->setModifiedObject(&plain, ref);
}

// Loading a font undoes the filters of its program twice (for its type, then for its encoding
// and glyphs) and those of its Unicode map once, and does so again on each page that shows it:
// that took more time than laying out the page's text. The programs and maps of the fonts that
// the page's resources name are decoded once a document instead.
void keepFontStreamsDecoded(PDFDoc *document, int pageNumber, DecodedFontStreams *decoded)
{
    Page *page = document->getPage(pageNumber);
    Dict *resources = page ? page->getResourceDict() : nullptr;
    if (!resources)
        return;
    XRef *xref = document->getXRef();
    const Object fonts = resources->lookup("Font");
    if (!fonts.isDict())
        return;
    // A descendant font is whatever the file's array holds: the engine aborts on a dictionary
    // look-up in anything else.
    const auto keepDescriptorsFiles = [xref, decoded](const Object &font) {
        if (!font.isDict())
            return;
        const Object descriptor = font.dictLookup("FontDescriptor");
        if (!descriptor.isDict())
            return;
        keepDecoded(xref, descriptor.dictLookupNF("FontFile"), decoded, true);
        for (const char *key : { "FontFile2", "FontFile3" })
            keepDecoded(xref, descriptor.dictLookupNF(key), decoded);
    };
    for (int i = 0; i < fonts.dictGetLength(); ++i) {
        const Object font = fonts.dictGetVal(i);
        if (!font.isDict())
            continue;
        keepDecoded(xref, font.dictLookupNF("ToUnicode"), decoded);
        keepDescriptorsFiles(font);
        const Object descendants = font.dictLookup("DescendantFonts");
        if (descendants.isArray() && descendants.arrayGetLength() > 0)
            keepDescriptorsFiles(descendants.arrayGet(0));
    }
}

// A page's content streams inflated by zlib in place of the file's while the page is laid out,
// which reads them character by character: several times faster than through the engine's own
// decoder. The file's streams are put back at the end, so that the document keeps no page's
// decoded content. Only streams that nothing draws as a form or a pattern are replaced: no
// drawing reads them while the page's content is being read.
class InflatedPageContents
{
public:
    InflatedPageContents(PDFDoc *document, int pageNumber)
        : m_xref(document->getXRef())
    {
        Page *page = document->getPage(pageNumber);
        if (!page)
            return;
        const Object pageObject = m_xref->fetch(page->getRef());
        if (!pageObject.isDict())
            return;
        const Object &contents = pageObject.dictLookupNF("Contents");
        if (contents.isArray()) {
            for (int i = 0; i < contents.arrayGetLength(); ++i)
                replace(contents.arrayGetNF(i));
        } else {
            replace(contents);
        }
    }

    ~InflatedPageContents()
    {
        for (const auto &[ref, original] : m_originals)
            m_xref->setModifiedObject(&original, ref);
    }

    InflatedPageContents(const InflatedPageContents &) = delete;
    InflatedPageContents &operator=(const InflatedPageContents &) = delete;

private:
    void replace(const Object &reference)
    {
        if (!reference.isRef())
            return;
        const Ref ref = reference.getRef();
        const bool seen = std::any_of(m_originals.cbegin(), m_originals.cend(),
            [ref](const auto &replaced) { return replaced.first == ref; });
        if (seen)
            return;
        Object original = m_xref->fetch(ref);
        if (!original.isStream())
            return;
        Stream *stream = original.getStream();
        Dict *dict = stream->getDict();
        if (!dict || dict->hasKey("F") || dict->hasKey("Subtype") || dict->hasKey("PatternType"))
            return;
        std::optional<QByteArray> bytes = inflatedFlate(stream, dict, inflatedContentBytesAtMost);
        stream->close();
        if (!bytes)
            return;
        m_buffers.push_back(std::move(*bytes));
        const QByteArray &plainBytes = m_buffers.back();
        Dict *plainDict = dict->copy(m_xref);
        plainDict->remove("Filter");
        plainDict->set("Length", Object(int(plainBytes.size())));
        Stream *plainStream = new MemStream(
            plainBytes.constData(), 0, Goffset(plainBytes.size()), Object(plainDict));
        const Object plain(plainStream);
        m_xref->setModifiedObject(&plain, ref);
        m_originals.emplace_back(ref, std::move(original));
    }

    XRef *m_xref;
    // The buffers outlive the streams over them: the destructor puts the file's streams back
    // before the members go.
    std::vector<QByteArray> m_buffers;
    std::vector<std::pair<Ref, Object>> m_originals;
};

} // namespace

namespace PdfTextExtraction {

// The engine's half of a PdfTextExtractor: the open document and its laid-out pages.
class LayoutEngine final : public PdfTextEngine
{
public:
    explicit LayoutEngine(const PdfTextExtractor *extractor)
        : m_extractor(extractor)
    {
        PdfEngine::initialize();
    }
    ~LayoutEngine() override { close(); }

    Opened open(const QString &fileName) override;
    void close() override;
    int pageCount() const override;
    QVector<OldClient::Line> pageLines(int page, bool includeRotated) override;
    QVector<LinePart> columnOrder(int page, bool includeRotated) override;
    QString infoTitle() const override;
    QByteArray metadataStream() const override;

private:
    const PdfTextExtractor *m_extractor;
    // Declared before the document, which reads them until it is deleted.
    QByteArray m_contents;
    DecodedFontStreams m_decodedFontStreams;
    std::unique_ptr<PDFDoc> m_document;
    QCache<int, CachedPage> m_pageCache { pagesKept };
};

void LayoutEngine::close()
{
    m_pageCache.clear();
    m_document.reset();
    m_decodedFontStreams = {};
    m_contents.clear();
}

PdfTextEngine::Opened LayoutEngine::open(const QString &fileName)
{
    close();
    m_document = openPdf(fileName, &m_contents);
    PdfEngine::leaveOutputIntentOut(m_document.get());
    if (!m_document->isOk()) {
        // Also a locked file: no password is ever asked for.
        LOG_STANDARD << "could not open PDF" << fileName << "error" << m_document->getErrorCode();
        const bool locked = m_document->getErrorCode() == errEncrypted;
        close();
        return locked ? Opened::PasswordProtected : Opened::No;
    }
    if (!makeTextOutput()->isOk()) {
        LOG_STANDARD << "PDF analyzing initialization error";
        close();
        return Opened::No;
    }
    return Opened::Yes;
}

QString LayoutEngine::infoTitle() const
{
    if (!m_document || !m_document->isOk())
        return {};
    const std::unique_ptr<GooString> title = m_document->getDocInfoTitle();
    if (!title)
        return {};
    QString text = PdfTextExtractor::fromTextString(
        QByteArrayView(title->c_str(), qsizetype(title->getLength())));
    PdfTextExtractor::expandLigatures(&text);
    return text;
}

int LayoutEngine::pageCount() const
{
    return m_document && m_document->isOk() ? m_document->getNumPages() : 0;
}

QVector<OldClient::Line> LayoutEngine::pageLines(int page, bool includeRotated)
{
    if (!m_document || !m_document->isOk())
        return {};
    CachedPage *cached = m_pageCache.object(page);
    if (!cached) {
        if (page < 1 || page > pageCount())
            return {};
        const std::unique_ptr<TextOutput> output = makeTextOutput();
        if (!output->isOk())
            return {};
        keepFontStreamsDecoded(m_document.get(), page, &m_decodedFontStreams);
        {
            const InflatedPageContents contents(m_document.get(), page);
            m_document->displayPage(output.get(), page, 72.0, 72.0, 0, false, true, false,
                checkCancelFlag, const_cast<PdfTextExtractor *>(m_extractor));
        }
        auto laidOut = std::make_unique<CachedPage>(output->takeText());
        laidOut->fonts = std::move(output->fonts);
        // A page cut short by cancelling is incomplete: never keep it.
        if (m_extractor->isCanceled())
            return {};
        cached = laidOut.get();
        m_pageCache.insert(page, laidOut.release(), 1);
    }
    std::optional<QVector<OldClient::Line>> &lines = cached->lines[includeRotated ? 1 : 0];
    if (!lines) {
        QVector<OldClient::Line> converted;
        QVector<QVector<QRectF>> boxes;
        QVector<LineShape> shapes;
        FontStyles fontStyles(cached->fonts);
        bool rotated = false;
        const LooseAccents accents = findLooseAccents(cached->page);
        MarksBeforeLetters marks = findMarksBeforeLetters(cached->page);
        addScriptsApart(cached->page, &marks);
        const MarksApart apart = findMarksApart(cached->page, marks);
        const QSet<const TextWord *> marginNumbers = findMarginLineNumbers(cached->page);
        const QSet<const TextWord *> overprinted = findOverprintedWords(cached->page);
        for (const TextFlow *flow = cached->page->getFlows(); flow; flow = flow->getNext()) {
            extractFlowContents(flow, includeRotated, &fontStyles, accents, marks, apart,
                marginNumbers, overprinted, &converted, &boxes, &shapes, &rotated);
        }
        joinSplitLines(&converted, &boxes, &shapes);
        readByColumn(&converted, &boxes, &shapes);
        for (qsizetype i = 0; i < converted.size() && i < boxes.size(); ++i)
            converted[i].box = unitedBox(boxes.at(i));
        const QVector<LinePart> order = PageSegmenter::linesInColumnOrder(boxes);
        cached->columnOrders[includeRotated ? 1 : 0] = order;
        // Without rotated words both choices give the same lines: they are converted once.
        if (!rotated) {
            cached->lines[includeRotated ? 0 : 1] = converted;
            cached->columnOrders[includeRotated ? 0 : 1] = order;
        }
        lines = std::move(converted);
    }
    return *lines;
}

QVector<LinePart> LayoutEngine::columnOrder(int page, bool includeRotated)
{
    if (pageLines(page, includeRotated).isEmpty())
        return {};
    const CachedPage *cached = m_pageCache.object(page);
    return cached ? cached->columnOrders[includeRotated ? 1 : 0] : QVector<LinePart>();
}

QByteArray LayoutEngine::metadataStream() const
{
    if (!m_document || !m_document->isOk())
        return {};
    try {
        const std::unique_ptr<GooString> metadata = m_document->readMetadata();
        if (!metadata)
            return {};
        return QByteArray(metadata->c_str(), qsizetype(metadata->getLength()));
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace PdfTextExtraction

std::unique_ptr<PdfTextEngine> PdfEngine::createTextEngine(const PdfTextExtractor *extractor)
{
    return std::make_unique<PdfTextExtraction::LayoutEngine>(extractor);
}
