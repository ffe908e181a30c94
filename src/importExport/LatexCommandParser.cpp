#include "LatexCommandParser.h"

#include <algorithm>

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

using namespace Qt::StringLiterals;

// The LaTeX line break and \newline both decode to a newline; \newline comes later, so a newline
// encodes as \newline.
// clang-format off
const LatexCommandParser::Mapping LatexCommandParser::standardCommands[] = {
    { "\\", L"\n" },        { "newline", L"\n" },   { "`{A}", L"\u00C0" },
    { "'{A}", L"\u00C1" },  { "^{A}", L"\u00C2" },  { "~{A}", L"\u00C3" },
    { "\"{A}", L"\u00C4" }, { "AA", L"\u00C5" },    { "AE", L"\u00C6" },
    { "c{C}", L"\u00C7" },  { "`{E}", L"\u00C8" },  { "'{E}", L"\u00C9" },
    { "^{E}", L"\u00CA" },  { "\"{E}", L"\u00CB" }, { "`{I}", L"\u00CC" },
    { "'{I}", L"\u00CD" },  { "^{I}", L"\u00CE" },  { "\"{I}", L"\u00CF" },
    { "~{N}", L"\u00D1" },  { "`{O}", L"\u00D2" },  { "'{O}", L"\u00D3" },
    { "^{O}", L"\u00D4" },  { "~{O}", L"\u00D5" },  { "\"{O}", L"\u00D6" },
    { "O", L"\u00D8" },     { "`{U}", L"\u00D9" },  { "'{U}", L"\u00DA" },
    { "^{U}", L"\u00DB" },  { "\"{U}", L"\u00DC" }, { "'{Y}", L"\u00DD" },
    { "ss", L"\u00DF" },    { "`{a}", L"\u00E0" },  { "'{a}", L"\u00E1" },
    { "^{a}", L"\u00E2" },  { "~{a}", L"\u00E3" },  { "\"{a}", L"\u00E4" },
    { "aa", L"\u00E5" },    { "ae", L"\u00E6" },    { "c{c}", L"\u00E7" },
    { "`{e}", L"\u00E8" },  { "'{e}", L"\u00E9" },  { "^{e}", L"\u00EA" },
    { "\"{e}", L"\u00EB" },
    // An accent on a plain i is how many lists spell it ("Garc\'ia"); the rows on the dotless
    // i come after them and stay the ones written.
    { "`{i}", L"\u00EC" },  { "'{i}", L"\u00ED" },  { "^{i}", L"\u00EE" },  { "\"{i}", L"\u00EF" },
    { "`{\\i}", L"\u00EC" }, { "'{\\i}", L"\u00ED" },
    { "^{\\i}", L"\u00EE" }, { "\"{\\i}", L"\u00EF" }, { "~{n}", L"\u00F1" },
    { "`{o}", L"\u00F2" },  { "'{o}", L"\u00F3" },  { "^{o}", L"\u00F4" },
    { "~{o}", L"\u00F5" },  { "\"{o}", L"\u00F6" }, { "o", L"\u00F8" },
    { "`{u}", L"\u00F9" },  { "'{u}", L"\u00FA" },  { "^{u}", L"\u00FB" },
    { "\"{u}", L"\u00FC" }, { "'{y}", L"\u00FD" },  { "\"{y}", L"\u00FF" },
    { "'{C}", L"\u0106" },  { "'{c}", L"\u0107" },  { "^{C}", L"\u0108" },
    { "^{c}", L"\u0109" },  { "v{C}", L"\u010C" },  { "v{c}", L"\u010D" },
    { "v{E}", L"\u011A" },  { "v{e}", L"\u011B" },  { "OE", L"\u0152" },
    { "oe", L"\u0153" },    { "'{S}", L"\u015A" },  { "'{s}", L"\u015B" },
    { "v{S}", L"\u0160" },  { "v{s}", L"\u0161" },  { "'{Z}", L"\u0179" },
    { "'{z}", L"\u017A" },  { "v{Z}", L"\u017D" },  { "v{z}", L"\u017E" },
    { "ldots", L"\u2026" }, { "i", L"\u0131" },    { "j", L"\u0237" },
    // The letters that LaTeX's text encodings give commands of their own, for the names of
    // Polish, Croatian, Icelandic and Sami authors.
    { "L", L"\u0141" },     { "l", L"\u0142" },    { "DH", L"\u00D0" },
    { "dh", L"\u00F0" },    { "TH", L"\u00DE" },   { "th", L"\u00FE" },
    { "DJ", L"\u0110" },    { "dj", L"\u0111" },   { "NG", L"\u014A" },
    { "ng", L"\u014B" },
    // A hyphenation hint and the italic correction only guide the typesetting; the logos are
    // their names. None of them is written back.
    { "-", L"" },           { "/", L"" },
    { "TeX", L"TeX" },      { "LaTeX", L"LaTeX" },  { "BibTeX", L"BibTeX" },
    { "LaTeXe", L"LaTeX2e" }, { "XeTeX", L"XeTeX" }, { "XeLaTeX", L"XeLaTeX" },
    { "LuaTeX", L"LuaTeX" }, { "LuaLaTeX", L"LuaLaTeX" }, { "ConTeXt", L"ConTeXt" },
    { "METAFONT", L"METAFONT" }, { "MF", L"METAFONT" }, { "MP", L"MetaPost" },
    { nullptr, nullptr },
};

namespace {

// The accents of LaTeX's text mode and the combining marks they put on their letter, for the
// letters the tables above leave out ("\=a", "\u{g}", "\k{e}").
struct LatexAccent
{
    const char *name;
    char16_t mark;
    char16_t secondMark = 0;
};
// The mathematical reviews' own accents for Vietnamese and Lithuanian names, which no file
// defines: a tilde over the circumflex ("Nguy\cftil{e}n") and a hook below. Romanian's comma
// below ("\textcommabelow{s}") is read only.
constexpr LatexAccent latexAccents[] = { { "`", 0x0300 }, { "'", 0x0301 }, { "^", 0x0302 },
    { "~", 0x0303 }, { "=", 0x0304 }, { "u", 0x0306 }, { ".", 0x0307 }, { "\"", 0x0308 },
    { "r", 0x030A }, { "H", 0x030B }, { "v", 0x030C }, { "d", 0x0323 }, { "c", 0x0327 },
    { "k", 0x0328 }, { "b", 0x0331 }, { "cftil", 0x0302, 0x0303 }, { "polhk", 0x0328 },
    { "textcommabelow", 0x0326 } };

} // namespace

const LatexCommandParser::Mapping LatexCommandParser::mathCommands[] = {
    { "sim", L"~" },          { "alpha", L"\u03B1" },   { "beta", L"\u03B2" },
    { "gamma", L"\u03B3" },   { "delta", L"\u03B4" },   { "epsilon", L"\u03B5" },
    { "zeta", L"\u03B6" },    { "eta", L"\u03B7" },     { "theta", L"\u03B8" },
    { "iota", L"\u03B9" },    { "kappa", L"\u03BA" },   { "lambda", L"\u03BB" },
    { "mu", L"\u03BC" },      { "nu", L"\u03BD" },      { "xi", L"\u03BE" },
    { "pi", L"\u03C0" },      { "rho", L"\u03C1" },     { "sigma", L"\u03C3" },
    { "tau", L"\u03C4" },     { "upsilon", L"\u03C5" }, { "phi", L"\u03C6" },
    { "chi", L"\u03C7" },     { "psi", L"\u03C8" },     { "omega", L"\u03C9" },
    { "Gamma", L"\u0393" },   { "Delta", L"\u0394" },   { "Theta", L"\u0398" },
    { "Lambda", L"\u039B" },  { "Xi", L"\u039E" },      { "Pi", L"\u03A0" },
    { "Sigma", L"\u03A3" },   { "Upsilon", L"\u03A5" }, { "Phi", L"\u03A6" },
    { "Psi", L"\u03A8" },     { "Omega", L"\u03A9" },   { nullptr, nullptr },
};

// Spacing and punctuation commands read but never written: a blank or "/" is written as it is.
const LatexCommandParser::Mapping LatexCommandParser::readOnlyCommands[] = {
    { " ", L" " },        { ",", L" " },          { "@", L"" },
    // The other spaces of mathematics: medium and thick ones a blank, a negative one nothing.
    { ":", L" " },        { ";", L" " },          { "!", L"" },
    // Spacing and breaking, which print no text of their own.
    { "quad", L" " },     { "qquad", L" " },      { "hfill", L" " },
    { "allowbreak", L"" }, { "null", L"" },       { "noindent", L"" },
    { "unskip", L"" },
    { "slash", L"/" },    { "textendash", L"\u2013" }, { "textemdash", L"\u2014" },
    { "hyphen", L"-" },
    // The dashes of Beebe's bibliographies (bibnames.sty).
    { "emdash", L"\u2014" }, { "ndash", L"\u2013" }, { "space", L" " },
    { "thinspace", L"\u2009" },
    // A paragraph's end in a note or an abstract ("annote = {...\par If ...}").
    { "par", L"\n" },
    // biblatex's punctuation commands, as its style examples and users' files carry them
    // ("Nov\adddot", "Biblioteca Nacional\nopunct").
    { "adddot", L"." },   { "addperiod", L"." },  { "addcomma", L"," },
    { "addcolon", L":" }, { "addsemicolon", L";" }, { "addslash", L"/" },
    { "addquestion", L"?" }, { "addexclam", L"!" }, { "adddotspace", L". " },
    { "addspace", L" " }, { "addabbrvspace", L" " }, { "addlowpenspace", L" " },
    { "addhighpenspace", L" " }, { "addlpspace", L" " }, { "addhpspace", L" " },
    { "addnbspace", L"\u00A0" }, { "addthinspace", L"\u2009" },
    { "addnbthinspace", L"\u202F" }, { "isdot", L"" }, { "nopunct", L"" },
    { "unspace", L"" },      { "bibrangedash", L"\u2013" },
    // The mathematical reviews' signs and letters of transliterated names ("Gel\cprime fand",
    // "\Dbar\cftil{o}"), which no file defines.
    { "cprime", L"\u02B9" }, { "cdprime", L"\u02BA" }, { "Dbar", L"\u0110" },
    { "dbar", L"\u0111" },
    // apacite's kinds of work, put in a type field as its manual shows, in its English words.
    { "bibnotype", L"" },  { "bibmessage", L"Msg" },
    { "bibcomputerprogram", L"Computer program" },
    { "bibcomputerprogrammanual", L"Computer program manual" },
    { "bibcomputerprogramandmanual", L"Computer program and manual" },
    { "bibcomputersoftware", L"Computer software" },
    { "bibcomputersoftwaremanual", L"Computer software manual" },
    { "bibcomputersoftwareandmanual", L"Computer software and manual" },
    { "bibprogramminglanguage", L"Programming language" },
    { nullptr, nullptr },
};

// The text symbols of LaTeX and textcomp, as other programs export quotation marks, signs and
// brackets ("Alzheimer{\textquoteright}s"), read only.
const LatexCommandParser::Mapping LatexCommandParser::textSymbols[] = {
    { "textquoteleft", L"\u2018" },    { "textquoteright", L"\u2019" },
    { "textquotedblleft", L"\u201C" }, { "textquotedblright", L"\u201D" },
    { "textquotesingle", L"'" },        { "textquotedbl", L"\"" },
    { "quotedblbase", L"\u201E" },     { "quotesinglbase", L"\u201A" },
    { "guillemotleft", L"\u00AB" },    { "guillemotright", L"\u00BB" },
    { "guillemetleft", L"\u00AB" },    { "guillemetright", L"\u00BB" },
    { "guilsinglleft", L"\u2039" },    { "guilsinglright", L"\u203A" },
    { "textless", L"<" },               { "textgreater", L">" },
    { "textbackslash", L"\\" },        { "textasciitilde", L"~" },
    { "textasciicircum", L"^" },        { "textbar", L"|" },
    { "textunderscore", L"_" },         { "textbraceleft", L"{" },
    { "textbraceright", L"}" },         { "textdollar", L"$" },
    { "textellipsis", L"\u2026" },      { "dots", L"\u2026" },
    { "textbullet", L"\u2022" },        { "textperiodcentered", L"\u00B7" },
    { "textdegree", L"\u00B0" },        { "textcopyright", L"\u00A9" },
    { "copyright", L"\u00A9" },         { "textregistered", L"\u00AE" },
    { "texttrademark", L"\u2122" },     { "textsection", L"\u00A7" },
    { "S", L"\u00A7" },                 { "textparagraph", L"\u00B6" },
    { "P", L"\u00B6" },                 { "textsterling", L"\u00A3" },
    { "pounds", L"\u00A3" },            { "texteuro", L"\u20AC" },
    { "textyen", L"\u00A5" },           { "textquestiondown", L"\u00BF" },
    { "textexclamdown", L"\u00A1" },    { "textdagger", L"\u2020" },
    { "dag", L"\u2020" },               { "textdaggerdbl", L"\u2021" },
    { "ddag", L"\u2021" },              { "textmu", L"\u00B5" },
    { "textpm", L"\u00B1" },            { "texttimes", L"\u00D7" },
    { "textdiv", L"\u00F7" },           { "textminus", L"\u2212" },
    { "textonehalf", L"\u00BD" },       { "textonequarter", L"\u00BC" },
    { "textthreequarters", L"\u00BE" }, { "textordfeminine", L"\u00AA" },
    { "textordmasculine", L"\u00BA" },  { "textvisiblespace", L"\u2423" },
    { nullptr, nullptr },
};

// Signs of mathematics that titles and abstracts carry ("$\pm$ 5", "$x \to 0$"), read only.
const LatexCommandParser::Mapping LatexCommandParser::mathSigns[] = {
    { "pm", L"\u00B1" },      { "mp", L"\u2213" },       { "times", L"\u00D7" },
    { "div", L"\u00F7" },     { "cdot", L"\u00B7" },     { "leq", L"\u2264" },
    { "le", L"\u2264" },      { "geq", L"\u2265" },      { "ge", L"\u2265" },
    { "neq", L"\u2260" },     { "ne", L"\u2260" },       { "approx", L"\u2248" },
    { "simeq", L"\u2243" },   { "equiv", L"\u2261" },    { "propto", L"\u221D" },
    { "ll", L"\u226A" },      { "gg", L"\u226B" },       { "infty", L"\u221E" },
    { "partial", L"\u2202" }, { "nabla", L"\u2207" },    { "to", L"\u2192" },
    { "rightarrow", L"\u2192" }, { "leftarrow", L"\u2190" },
    { "leftrightarrow", L"\u2194" }, { "Rightarrow", L"\u21D2" },
    { "Leftrightarrow", L"\u21D4" }, { "uparrow", L"\u2191" },
    { "downarrow", L"\u2193" }, { "circ", L"\u2218" },   { "prime", L"\u2032" },
    { "ell", L"\u2113" },     { "hbar", L"\u210F" },     { "varepsilon", L"\u03B5" },
    { "vartheta", L"\u03D1" }, { "varphi", L"\u03D5" },  { "varrho", L"\u03F1" },
    { "varsigma", L"\u03C2" }, { "omicron", L"\u03BF" },
    { "bullet", L"\u2022" }, { "ast", L"\u2217" },      { "star", L"\u22C6" },
    { "int", L"\u222B" },    { "sum", L"\u2211" },      { "prod", L"\u220F" },
    { "in", L"\u2208" },     { "notin", L"\u2209" },    { "subset", L"\u2282" },
    { "subseteq", L"\u2286" }, { "setminus", L"\u2216" }, { "cup", L"\u222A" },
    { "cap", L"\u2229" },    { "forall", L"\u2200" },   { "exists", L"\u2203" },
    { "emptyset", L"\u2205" }, { "neg", L"\u00AC" },    { "wedge", L"\u2227" },
    { "vee", L"\u2228" },    { "cdots", L"\u22EF" },    { "aleph", L"\u2135" },
    { "langle", L"\u27E8" }, { "rangle", L"\u27E9" },   { "mapsto", L"\u21A6" },
    { "hookrightarrow", L"\u21AA" }, { "hookleftarrow", L"\u21A9" },
    { "Leftarrow", L"\u21D0" }, { "longrightarrow", L"\u27F6" },
    // The signs of astronomy's titles ("M$_\odot$", "$\lesssim$ 10 kpc").
    { "odot", L"\u2299" },   { "sun", L"\u2609" },     { "oplus", L"\u2295" },
    { "lesssim", L"\u2272" }, { "gtrsim", L"\u2273" },
    // Operators print their names ("$O(n \\log n)$").
    { "log", L"log" },        { "ln", L"ln" },           { "lg", L"lg" },
    { "exp", L"exp" },        { "sin", L"sin" },         { "cos", L"cos" },
    { "tan", L"tan" },        { "cot", L"cot" },         { "sec", L"sec" },
    { "csc", L"csc" },        { "sinh", L"sinh" },       { "cosh", L"cosh" },
    { "tanh", L"tanh" },      { "arcsin", L"arcsin" },   { "arccos", L"arccos" },
    { "arctan", L"arctan" },  { "lim", L"lim" },         { "max", L"max" },
    { "min", L"min" },        { "sup", L"sup" },         { "inf", L"inf" },
    { "det", L"det" },        { "dim", L"dim" },         { "gcd", L"gcd" },
    { "deg", L"deg" },        { "arg", L"arg" },         { "ker", L"ker" },
    { nullptr, nullptr },
};

const LatexCommandParser::Mapping LatexCommandParser::specialCharacters[] = {
    { "#", L"#" }, { "$", L"$" }, { "%", L"%" }, { "^{}", L"^" }, { "&", L"&" },
    { "_", L"_" }, { "{", L"{" }, { "}", L"}" }, { "~{}", L"~" }, { nullptr, nullptr },
};

const LatexCommandParser::Mapping LatexCommandParser::specialCharacters_MathMode[] = {
    { "backslash", L"\\" },
    { nullptr, nullptr },
};
// clang-format on

void LatexCommandParser::addStandardMappings(EscapeSpecialChars mode)
{
    addMappings(standardCommands, TextMode | MathMode);
    addMappings(mathCommands, MathMode);
    for (const Mapping *row = readOnlyCommands; row->latex; ++row) {
        const QString latex = QString::fromLatin1(row->latex);
        m_expansions.insert(latex, QString::fromWCharArray(row->unicode));
        m_commands.insert(latex, CommandInfo { TextMode | MathMode, false });
    }
    for (const Mapping *row = textSymbols; row->latex; ++row) {
        const QString latex = QString::fromLatin1(row->latex);
        m_expansions.insert(latex, QString::fromWCharArray(row->unicode));
        m_commands.insert(latex, CommandInfo { TextMode | MathMode, false, false, true });
    }
    for (const Mapping *row = mathSigns; row->latex; ++row) {
        const QString latex = QString::fromLatin1(row->latex);
        m_expansions.insert(latex, QString::fromWCharArray(row->unicode));
        m_commands.insert(latex, CommandInfo { TextMode | MathMode, false, true, true });
    }
    for (const LatexAccent &accent : latexAccents) {
        const QString name = QString::fromLatin1(accent.name);
        if (!m_commands.contains(name))
            m_commands.insert(name, CommandInfo { TextMode | MathMode, true });
    }
    const bool escapeSetting
        = Settings::global()->value(Settings::Bibtex_EscapeSpecialChars).toBool();
    if (mode == AlwaysEscape || (mode == FromSettings && escapeSetting)) {
        addMappings(specialCharacters, TextMode | MathMode);
        addMappings(specialCharacters_MathMode, MathMode);
    }
}

void LatexCommandParser::addMappings(const Mapping *table, QFlags<ParserState> states)
{
    for (const Mapping *row = table; row->latex; ++row)
        addMapping(QString::fromLatin1(row->latex), QString::fromWCharArray(row->unicode), states);
}

void LatexCommandParser::addMapping(
    const QString &latex, const QString &unicode, QFlags<ParserState> states)
{
    m_expansions.insert(latex, unicode);
    const QString name = commandName(latex);
    // The first row of a name decides: "^" and "~" stay accents taking an argument when the
    // special characters "^{}" and "~{}" are added after them.
    if (!m_commands.contains(name))
        m_commands.insert(name, CommandInfo { states, name != u"{"_s && latex.contains(u'{') });
    m_encodings.insert(unicode, latex);
}

QString LatexCommandParser::commandName(const QString &latex) const
{
    if (latex.isEmpty())
        return QString();
    int end = 0;
    while (end < latex.size() && isAsciiLetter(latex.at(end)))
        ++end;
    return end == 0 ? latex.left(1) : latex.left(end);
}

bool LatexCommandParser::isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool LatexCommandParser::isSpecialChar(QChar c)
{
    return u"#$%^&_{}~\\"_s.contains(c);
}

bool LatexCommandParser::shouldEncodeCharacter(const QString &unicode) const
{
    return unicode != u"\n"_s;
}

QString LatexCommandParser::decodeCommand(const QString &command, bool *found) const
{
    const auto it = m_expansions.constFind(command);
    if (found)
        *found = it != m_expansions.constEnd();
    return it != m_expansions.constEnd() ? it.value() : QString();
}

int LatexCommandParser::readArguments(
    const QString &text, int position, QChar open, QChar close, bool *complete) const
{
    if (complete)
        *complete = false;
    if (position >= text.size() || text.at(position) != open)
        return position;
    int depth = 0;
    for (int i = position; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == open) {
            ++depth;
        } else if (c == close && --depth == 0) {
            if (complete)
                *complete = true;
            return i + 1;
        }
    }
    return int(text.size());
}

int LatexCommandParser::readCommandGroups(const QString &text, int position, bool *braced) const
{
    bool complete = false;
    const int optionalEnd = readArguments(text, position, u'[', u']', &complete);
    if (complete)
        position = optionalEnd;
    const int groupEnd = readArguments(text, position, u'{', u'}', &complete);
    if (braced)
        *braced = complete;
    return complete ? groupEnd : position;
}

bool LatexCommandParser::isWrittenAsCommand(const QString &name) const
{
    const auto info = m_commands.constFind(name);
    return info != m_commands.constEnd() && info->writtenAsCommand;
}

bool LatexCommandParser::knowsCommand(const QString &name, bool *takesArgument) const
{
    const auto info = m_commands.constFind(name);
    if (takesArgument)
        *takesArgument = info != m_commands.constEnd() && info->takesArgument;
    return info != m_commands.constEnd();
}

void LatexCommandParser::readCommand(
    const QString &text, int *position, QString *command, bool *dropFollowingWhitespace) const
{
    readCommand(text, position, command, dropFollowingWhitespace, true);
}

void LatexCommandParser::readCommand(const QString &text, int *position, QString *command,
    bool *dropFollowingWhitespace, bool readArgument) const
{
    const int start = *position + 1;
    int pos = start;
    while (pos < text.size() && isAsciiLetter(text.at(pos)))
        ++pos;
    if (pos == start && pos < text.size())
        ++pos;
    const QString name = text.mid(start, pos - start);

    bool takesArgument = false;
    bool dropWhitespace = false;
    const auto info = m_commands.constFind(name);
    const bool known = info != m_commands.constEnd();
    if (known) {
        takesArgument = info->takesArgument;
        dropWhitespace = !info->takesArgument && !info->keepsFollowingBlank;
    }
    // A command of one other character ("\\-", "\\&") ends without taking the blank after it.
    if (name.size() == 1 && !isAsciiLetter(name.at(0)))
        dropWhitespace = false;

    bool braced = false;
    if (known && !takesArgument) {
        // "AT\&{T}" and "Stra\ss[": what follows is text, not an argument. An empty group
        // ends the word, and the blank after it is the text's ("\~\TeX{} n").
        if (QStringView(text).mid(pos, 2) == u"{}") {
            pos += 2;
            dropWhitespace = false;
        }
        braced = true;
    } else {
        // An unmatched '[' is text: a bracket in a title is no optional argument.
        bool optionalComplete = false;
        const int optionalEnd = readArguments(text, pos, u'[', u']', &optionalComplete);
        if (optionalComplete)
            pos = optionalEnd;
        if (pos < text.size()) {
            if (text.at(pos) == u'{')
                pos = readArguments(text, pos, u'{', u'}', &braced);
        } else {
            braced = optionalComplete;
        }
    }

    QString result = text.mid(start, pos - start);

    if (takesArgument && !braced && readArgument) {
        int next = pos;
        while (next < text.size() && text.at(next).isSpace())
            ++next;
        if (next < text.size()) {
            QString argument;
            if (text.at(next) == u'\\') {
                int inner = next;
                QString innerCommand;
                readCommand(text, &inner, &innerCommand, &dropWhitespace, false);
                // The empty group that ends a letter's word ("\i{}t") is no part of the accent.
                if (innerCommand.size() > 2 && innerCommand.endsWith(u"{}"_s))
                    innerCommand.chop(2);
                argument = u'\\' + innerCommand;
                pos = inner;
            } else {
                argument = text.at(next);
                pos = next + 1;
            }
            result += u'{' + argument + u'}';
        } else {
            pos = int(text.size());
        }
    }

    *position = pos;
    if (command)
        *command = result;
    if (dropFollowingWhitespace)
        *dropFollowingWhitespace = dropWhitespace;
}

QString LatexCommandParser::expandCommand(
    const QString &command, bool *found, bool *dropWhitespace) const
{
    QString expansion = decodeCommand(command, found);
    if (!*found && command.size() > 2 && command.endsWith(u"{}"_s)) {
        // "\\ss{}" is how a command word is ended before a letter or a blank: the empty group
        // ends the word, and the blank after it is the text's own.
        expansion = decodeCommand(command.chopped(2), found);
        if (*found)
            *dropWhitespace = false;
    }
    if (!*found)
        expansion = accentedLetter(command, found);
    return expansion;
}

QString LatexCommandParser::accentedLetter(const QString &command, bool *found)
{
    *found = false;
    const qsizetype open = command.indexOf(u'{');
    if (open < 1 || !command.endsWith(u'}'))
        return QString();
    const QStringView name = QStringView(command).left(open);
    QStringView letter = QStringView(command).mid(open + 1, command.size() - open - 2);
    if (letter == QStringView(u"\\i") || letter == QStringView(u"\\i{}"))
        letter = u"i";
    else if (letter == QStringView(u"\\j") || letter == QStringView(u"\\j{}"))
        letter = u"j";
    // Two accents over one letter, as Vietnamese letters are written ("\\~{\\^e}", "\\'{\\u a}"):
    // the inner accent goes on the letter first, and the outer one on what that gives.
    QString innerAccented;
    if (letter.size() > 2 && letter.front() == u'\\' && letter.at(1) != u'\\') {
        qsizetype end = 2;
        while (isAsciiLetter(letter.at(1)) && end < letter.size() && isAsciiLetter(letter.at(end)))
            ++end;
        QStringView innerLetter = letter.mid(end).trimmed();
        if (innerLetter.size() == 3 && innerLetter.front() == u'{' && innerLetter.back() == u'}')
            innerLetter = innerLetter.mid(1, 1);
        // "\\u a" names its letter after a blank or in braces: "\\ua" is another command.
        if (innerLetter.size() == 1 && innerLetter.front().isLetter() && end < letter.size()
            && (!isAsciiLetter(letter.at(1)) || !isAsciiLetter(letter.at(end)))) {
            innerAccented = accentedLetter(
                letter.mid(1, end - 1).toString() + u'{' + innerLetter.toString() + u'}', found);
        }
    }
    if (*found) {
        *found = false;
        letter = innerAccented;
    }
    // Over nothing ("Journ\\'{}ees") an accent prints alone, as its spacing sign.
    if (letter.isEmpty()) {
        static constexpr std::pair<QLatin1StringView, char16_t> signs[] { { "'"_L1, 0x00B4 },
            { "`"_L1, 0x02CB }, { "\""_L1, 0x00A8 }, { "="_L1, 0x00AF }, { "."_L1, 0x02D9 },
            { "u"_L1, 0x02D8 }, { "v"_L1, 0x02C7 }, { "H"_L1, 0x02DD }, { "r"_L1, 0x02DA },
            { "c"_L1, 0x00B8 }, { "k"_L1, 0x02DB } };
        for (const auto &[accent, sign] : signs) {
            if (name == accent) {
                *found = true;
                return QString(QChar(sign));
            }
        }
        return QString();
    }
    // Over a group of letters ("Gda\\'{nsk}", "Journ\\'{ees}") the accent is meant for the first.
    if (!std::all_of(letter.cbegin(), letter.cend(),
            [](QChar c) { return c.isLetter() && c.category() != QChar::Letter_Modifier; }))
        return QString();
    for (const LatexAccent &accent : latexAccents) {
        if (name.compare(QLatin1StringView(accent.name)) == 0) {
            *found = true;
            QString marked = letter.first(1).toString() + QChar(accent.mark);
            if (accent.secondMark != 0)
                marked += QChar(accent.secondMark);
            return marked.normalized(QString::NormalizationForm_C) + letter.mid(1).toString();
        }
    }
    return QString();
}

void LatexCommandParser::readAndExpandCommand(QString *text, int *position) const
{
    const int backslash = *position;
    int end = backslash;
    QString command;
    bool dropWhitespace = false;
    readCommand(*text, &end, &command, &dropWhitespace);
    bool found = false;
    const QString expansion = expandCommand(command, &found, &dropWhitespace);
    if (found) {
        text->replace(backslash, end - backslash, expansion);
        *position = backslash + int(expansion.size());
    } else {
        *position = end;
    }
    if (dropWhitespace) {
        int whitespaceEnd = *position;
        while (whitespaceEnd < text->size() && text->at(whitespaceEnd).isSpace())
            ++whitespaceEnd;
        text->remove(*position, whitespaceEnd - *position);
    }
}

QString LatexCommandParser::decode(const QString &text) const
{
    // Written into a new string: replacing in place moves the rest of the text at every command.
    QString result;
    result.reserve(text.size());
    const int size = int(text.size());
    int position = 0;
    // Where a command word without expansion ended in the result: a dropped '$' after it must
    // not join it to the letters that follow ("$\\blob$x" is not "\\blobx").
    qsizetype unknownWordEnd = -1;
    while (position < size) {
        const QChar c = text.at(position);
        if (c == u'$') {
            ++position;
            if (unknownWordEnd == result.size() && position < size
                && isAsciiLetter(text.at(position)))
                result += u"{}"_s;
            continue;
        }
        // A tie is the blank that does not break: "W.~W. Norton", "4th~ed.".
        if (c == u'~') {
            result += QChar(0x00A0);
            ++position;
            continue;
        }
        if (c != u'\\') {
            int end = position + 1;
            while (
                end < size && text.at(end) != u'$' && text.at(end) != u'\\' && text.at(end) != u'~')
                ++end;
            result += QStringView(text).mid(position, end - position);
            position = end;
            continue;
        }
        int end = position;
        QString command;
        bool dropWhitespace = false;
        readCommand(text, &end, &command, &dropWhitespace);
        bool found = false;
        const QString expansion = expandCommand(command, &found, &dropWhitespace);
        if (found) {
            result += expansion;
        } else {
            result += QStringView(text).mid(position, end - position);
            if (isAsciiLetter(result.back()))
                unknownWordEnd = result.size();
        }
        position = end;
        if (dropWhitespace) {
            while (position < size && text.at(position).isSpace())
                ++position;
        }
    }
    return result;
}

Option<QPair<int, int>> LatexCommandParser::findExpansion(const QString &text, int from) const
{
    for (int i = qMax(from, 0); i < text.size(); ++i) {
        if (text.at(i) == QChar(0x00A0) || m_encodings.contains(QString(text.at(i))))
            return QPair<int, int>(i, 1);
    }
    return {};
}

QString LatexCommandParser::encode(const QString &text) const
{
    QString result;
    result.reserve(text.size() + text.size() / 8);
    int dollars = 0;
    int position = 0;
    while (true) {
        const Option<QPair<int, int>> found = findExpansion(text, position);
        if (!found) {
            result += QStringView(text).mid(position);
            return result;
        }
        const int at = found->first;
        for (int i = position; i < at; ++i) {
            if (text.at(i) == u'$')
                ++dollars;
        }
        result += QStringView(text).mid(position, at - position);
        const QString character = text.mid(at, found->second);
        position = at + found->second;
        const bool inMath = dollars % 2 == 1;
        if (character == u"$"_s)
            ++dollars;
        if (!shouldEncodeCharacter(character)) {
            result += character;
            continue;
        }
        if (character.front() == QChar(0x00A0)) {
            result += u'~';
            continue;
        }
        const QString latex = m_encodings.value(character);
        QString replacement = u'\\' + latex;
        if (m_commands.value(commandName(latex)).states == MathMode && !inMath)
            replacement = u'$' + replacement + u'$';
        if (position < text.size() && isAsciiLetter(replacement.back())) {
            // LaTeX and decode both swallow the blanks after a command word: a blank of the
            // text is kept by closing the command in braces.
            if (isAsciiLetter(text.at(position)))
                replacement += u' ';
            else if (text.at(position).isSpace())
                replacement = u'{' + replacement + u'}';
        }
        result += replacement;
    }
}
