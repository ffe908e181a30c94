#!/usr/bin/env python3
"""Writes data/journals.sqlite and data/journals.csv for the journal knowledge base.

Journal names, abbreviations and disciplines come from the citation styles installed under
/usr/share/citation-style-language/styles and TeX Live's journal lists, countries from
/usr/share/iso-codes/json, and the
word tables from tables/ beside this script. See README.md for the command and the licences.
"""

import argparse
import csv
import io
import json
import os
import re
import sqlite3
import sys
import tempfile
import unicodedata
import xml.etree.ElementTree as ET

CSL = "{http://purl.org/net/xbiblio/csl}"
HERE = os.path.dirname(os.path.abspath(__file__))

# Style subject fields as the knowledge base names its disciplines.
DISCIPLINES = {
    "anthropology": "Anthropology",
    "astronomy": "Astronomy",
    "biology": "Biology",
    "botany": "Botany",
    "chemistry": "Chemistry",
    "communications": "Communications",
    "engineering": "Engineering",
    "geography": "Geography",
    "geology": "Geology",
    "history": "History",
    "humanities": "Humanities",
    "law": "Law",
    "linguistics": "Linguistics",
    "literature": "Literature",
    "math": "Mathematics",
    "medicine": "Medicine",
    "philosophy": "Philosophy",
    "physics": "Physics",
    "political_science": "Political Science",
    "psychology": "Psychology",
    "science": "Science",
    "social_science": "Social Science",
    "sociology": "Sociology",
    "theology": "Theology",
    "zoology": "Zoology",
}

# Word tables: file under tables/, table, column.
WORD_TABLES = [
    ("abstract_names.txt", "abstract_names", "Name"),
    ("author_skip_words.txt", "author_skip_words", "SkipWord"),
    ("institution_names.txt", "institution_names", "Name"),
    ("issue_names.txt", "issue_names", "Name"),
    ("keyword_names.txt", "keyword_names", "Name"),
    ("pages_names.txt", "pages_names", "Name"),
    ("references_names.txt", "references_names", "Name"),
    ("volume_names.txt", "volume_names", "Name"),
]

ATTRIBUTION = (
    "Journal names, abbreviations and disciplines: Citation Style Language (CSL) styles, "
    "https://citationstyles.org/, by the contributors to the CSL project, licensed under "
    "CC BY-SA 3.0 (https://creativecommons.org/licenses/by-sa/3.0/); this list is shared "
    "under the same licence. More names and abbreviations: TeX Live's IEEEtran, abstyles, "
    "mnras and shortmathj lists and BibTeX styles. Countries: iso-codes (ISO 3166-1 names), "
    "LGPL-2.1-or-later."
)

# A style made for one journal in a second language or form: "Name (Deutsch)", "Name (2016)".
TRAILING_NOTE = re.compile(r"\s*\([^()]*\)\s*$")

# Articles, prepositions and conjunctions: left out of an abbreviated title when printed in lower
# case ("Journal of Physics A" keeps its section letter).
TITLE_STOP_WORDS = {
    "a", "an", "and", "at", "by", "da", "das", "de", "del", "der", "des", "di", "die", "do", "dos",
    "du", "e", "en", "et", "for", "from", "für", "i", "in", "la", "le", "les", "och", "of", "on",
    "the", "to", "und", "van", "voor", "with", "y", "&",
}
TITLE_WORD = re.compile(r"[\w'’-]+\.?|&")


def text_of(info, tag):
    element = info.find(CSL + tag)
    if element is None or element.text is None:
        return ""
    return " ".join(element.text.split())


def read_style(path):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError:
        return None
    info = root.find(CSL + "info")
    if info is None:
        return None
    fields = []
    for category in info.findall(CSL + "category"):
        field = category.get("field")
        if field in DISCIPLINES and DISCIPLINES[field] not in fields:
            fields.append(DISCIPLINES[field])
    parent = ""
    for link in info.findall(CSL + "link"):
        if link.get("rel") == "independent-parent":
            parent = link.get("href", "").rstrip("/").rsplit("/", 1)[-1]
    return {
        "title": TRAILING_NOTE.sub("", text_of(info, "title")),
        "short": text_of(info, "title-short"),
        "issn": text_of(info, "issn"),
        "eissn": text_of(info, "eissn"),
        # The general "Science" only where the style names no particular field.
        "fields": [f for f in fields if f != "Science"] + [f for f in fields if f == "Science"],
        "parent": parent,
    }


def read_journals(styles_dir):
    independent = {}
    for name in sorted(os.listdir(styles_dir)):
        if name.endswith(".csl"):
            style = read_style(os.path.join(styles_dir, name))
            if style:
                independent[name[:-4]] = style
    candidates = []
    # An independent style names a journal only when it carries the journal's ISSN; the
    # others are house styles of publishers and societies.
    for style in independent.values():
        if style["issn"] or style["eissn"]:
            candidates.append(style)
    dependent_dir = os.path.join(styles_dir, "dependent")
    for name in sorted(os.listdir(dependent_dir)):
        if not name.endswith(".csl"):
            continue
        style = read_style(os.path.join(dependent_dir, name))
        if not style:
            continue
        if not style["fields"] and style["parent"] in independent:
            style["fields"] = independent[style["parent"]]["fields"]
        candidates.append(style)

    journals = {}
    for style in candidates:
        title = style["title"]
        if len(title) < 2:
            continue
        key = title.lower()
        if key in journals:
            known = journals[key]
            if not known["short"] and style["short"]:
                known["short"] = style["short"]
            if not known["fields"] and style["fields"]:
                known["fields"] = style["fields"]
            continue
        journals[key] = style
    return sorted(journals.values(), key=lambda s: (s["title"].lower(), s["title"]))


# TeX Live's journal lists: the IEEE and the abstyles string macros in a full and an abbreviated
# file paired by macro name, the astronomy class's macros with the full name in a comment, and
# the BibTeX styles' journal macros (a full name paired with the abbreviations that other styles
# give the same macro name, where the abbreviation's words shorten the name's words).
TEX_BIB_PAIRS = [
    ("bibtex/bib/ieeetran/IEEEfull.bib", "bibtex/bib/ieeetran/IEEEabrv.bib", "Engineering"),
    ("bibtex/bib/abstyles/jourfull.bib", "bibtex/bib/abstyles/jourabbr.bib", ""),
]
TEX_COMMENTED_MACROS = [("tex/latex/mnras/mnras.cls", "Astronomy")]
# The mathematics reviews' titles and abbreviations that shortmathj.sty maps one to the other.
TEX_SHORTENED_NAMES = "tex/latex/shortmathj/shortmathj.sty"
SHORTENED_NAME = re.compile(
    r"\\detokenize\{(.+?)\}\}\}\{\\def\\shortifiedAMSjournalname\{(.+?)\}\}\{\}")
BIB_STRING = re.compile(r'@STRING\s*\{\s*(\w+)\s*=\s*"((?:[^"{}]|\{[^{}]*\})*)"\s*\}', re.I)
CLS_MACRO = re.compile(r"^\\newcommand\\(\w+)\{([^{}]*)\}\s*%\s*(.+?)\s*$", re.M)
BST_MACRO = re.compile(r'^\s*MACRO\s*\{(\w+)\}\s*\{\s*"([^"]*)"\s*\}', re.M)
# A bst macro's full value names a journal only with one of these words: the styles also spell
# out societies and publishers ("Optical Society of America").
PERIODICAL_WORDS = {
    "acta", "advances", "annalen", "annales", "annals", "archives", "bulletin", "communications",
    "digest", "journal", "letters", "magazine", "monographs", "notes", "notices", "physics",
    "proceedings", "quarterly", "reports", "research", "review", "reviews", "studies", "surveys",
    "transactions", "zeitschrift", "computing", "mathematics", "science", "technology",
}


def tex_text(value):
    """A macro's value as printed, or "" when TeX markup is left after the plain cases."""
    value = value.replace("~", " ").replace("\\&", "&").replace("{", "").replace("}", "")
    value = " ".join(value.split()).strip(" ,")
    return "" if "\\" in value or "$" in value else value


def read_tex_file(path):
    try:
        with open(path, encoding="latin-1") as f:
            return f.read()
    except OSError:
        return ""


def shortens_title(short, title):
    """Whether each word of short shortens the next significant word of title, in order; a
    short form of capitals alone ("MNRAS") is the title's initials."""
    words = title_words(title, True)
    shorts = title_words(short, True)
    if not shorts or short.lower() == title.lower():
        return False
    if len(shorts) == len(words):
        return all(is_shortening(s.rstrip("."), w) for s, w in zip(shorts, words))
    return False


def title_extends(title, shorter):
    """Whether title is shorter with words added at its end ("Astrophysical Journal, Letters")."""
    words, start = re.findall(r"\w+", title.lower()), re.findall(r"\w+", shorter.lower())
    return len(words) > len(start) and words[:len(start)] == start


def read_texlive_journals(texmf):
    """[(title, short, more forms, field)] from TeX Live's lists; empty when TeX Live is missing."""
    found = []
    for full_path, abbreviated_path, field in TEX_BIB_PAIRS:
        full = dict(BIB_STRING.findall(read_tex_file(os.path.join(texmf, full_path))))
        short = dict(BIB_STRING.findall(read_tex_file(os.path.join(texmf, abbreviated_path))))
        for key, value in full.items():
            title = tex_text(value)
            form = tex_text(short.get(key, ""))
            if len(title.split()) >= 2:
                found.append((title, "", [form] if form and form != title else [], field))
    for path, field in TEX_COMMENTED_MACROS:
        macros = []
        for _, value, comment in CLS_MACRO.findall(read_tex_file(os.path.join(texmf, path))):
            title = tex_text(re.sub(r"\s*\(the\)$", "", comment))
            form = tex_text(value)
            if title and form and len(title.split()) >= 2 and "RAS" not in title.split():
                macros.append((title, form))
        for title, form in macros:
            # The class cites a journal's letters or supplement by the journal's own form
            # ("ApJ" for "Astrophysical Journal, Letters"): that form stays the journal's.
            if any(other != title and shared == form and title_extends(title, other)
                   for other, shared in macros):
                form = ""
            acronym = form.replace("&", "").isalpha()
            found.append((title, form if acronym else "",
                          [] if acronym or form in ("", title) else [form], field))
    for title, form in SHORTENED_NAME.findall(read_tex_file(os.path.join(texmf, TEX_SHORTENED_NAMES))):
        title, form = tex_text(title), tex_text(form)
        # The reviews' longest titles join a transliteration and a translation.
        if title and 2 <= len(title.split()) <= 10:
            # The reviews name a few journals after their university first ("Universite de
            # Grenoble. Annales de l'Institut Fourier"), the abbreviation giving its town last
            # ("Ann. Inst. Fourier (Grenoble)"): the journal's own title is what follows.
            body = re.fullmatch(r"([^.()]+)\. ([^()]+)", title)
            town = re.search(r"\((\w+)\)$", form)
            if body and town and town.group(1) in body.group(1):
                found.append((body.group(2), "", [form, title], ""))
                continue
            found.append((title, "", [form] if form and form != title else [], ""))
    values = {}
    bst_dir = os.path.join(texmf, "bibtex", "bst")
    for directory, _, names in sorted(os.walk(bst_dir)):
        for name in sorted(names):
            if name.endswith(".bst"):
                for key, value in BST_MACRO.findall(read_tex_file(os.path.join(directory, name))):
                    text = tex_text(value)
                    if text:
                        values.setdefault(key, set()).add(text)
    for key, texts in sorted(values.items()):
        for title in sorted(texts):
            words = title.split()
            if "." in title or len(words) < 2 or not title[0].isupper() \
                    or not PERIODICAL_WORDS & {w.strip(",:").lower() for w in words}:
                continue
            forms = sorted(t for t in texts if t != title and shortens_title(t, title))
            found.append((title, "", forms, ""))
    return found


# The physics class's citation macros, named by the journal's acronym ("\\JHEP" gives
# "J. High Energy Phys."): the acronym that the journal's pages print.
TEX_ACRONYM_MACROS = "tex/latex/ptptex/ptptex.cls"
ACRONYM_MACRO = re.compile(r"^\\newcommand\\([A-Z]{4,})\[1\]\{(.+?)\\ \\andvol\{#1\}\}", re.M)


def add_texlive_acronyms(journals, texmf):
    """Gives a journal the acronym that a citation macro of four capitals or more names its
    abbreviation by, when that abbreviation is the journal's alone and the acronym no one's."""
    by_form = {}
    taken = set()
    for journal in journals:
        for form in [journal["title"], journal["short"]] + journal["more"]:
            if form:
                by_form.setdefault(form.lower(), []).append(journal)
                taken.add(form.lower())
    text = read_tex_file(os.path.join(texmf, TEX_ACRONYM_MACROS))
    for acronym, value in ACRONYM_MACRO.findall(text):
        owners = by_form.get(tex_text(value.replace("\\ ", " ")).lower(), [])
        if len(owners) == 1 and acronym.lower() not in taken:
            journal = owners[0]
            if journal["short"]:
                journal["more"].append(acronym)
            else:
                journal["short"] = acronym
            taken.add(acronym.lower())


def without_accents(text):
    """The text with its letters' accents dropped, letter for letter ("Quebec" for "Québec")."""
    return "".join(c for c in unicodedata.normalize("NFD", text) if not unicodedata.combining(c))


def add_texlive_journals(journals, found):
    """Adds TeX Live's journals to the styles' list: a title the styles know (ignoring case and a
    its small words) takes the abbreviations as further forms, a new title joins the list."""
    def key_of(title):
        # The lists spell the same title with and without its small words and commas
        # ("Canadian Journal Physics", "Communications, and Applications"). A capital letter
        # after the first word is a section's letter, not the article "A" or the conjunction
        # "e": "Physical Review E" is neither "Physical Review A" nor "Physical Review". They
        # spell it with and without its accents too ("Monatshefte fur Mathematik").
        words = re.findall(r"\w+", without_accents(title))
        return " ".join(w.lower() for i, w in enumerate(words) if w.lower() not in TITLE_STOP_WORDS
                        or (i > 0 and len(w) == 1 and w.isupper()))

    index = {}
    for journal in journals:
        index.setdefault(key_of(journal["title"]), journal)
    for title, short, forms, field in found:
        # "Journal of Machine Learning Research (JMLR)": the acronym is the short title.
        acronym = re.fullmatch(r"(.+?) \(([A-Z][A-Z&]+)\)", title)
        if acronym:
            title, short = acronym.group(1), short or acronym.group(2)
            forms = [f for f in forms if not f.endswith(")")]
        key = key_of(title)
        journal = index.get(key)
        if journal is None:
            journal = {"title": title, "short": "", "issn": "", "eissn": "",
                       "fields": [field] if field else [], "parent": "", "tex": [],
                       "tex_only": True}
            journals.append(journal)
            index[key] = journal
        elif (journal.get("tex_only") and title != journal["title"]
              and without_accents(title) == journal["title"]):
            # A title that a TeX Live list spells without its accents takes them from a later
            # list ("Bulletin de la Societe Mathematique de France"); the bare spelling stays a
            # further form.
            journal["tex"].append(journal["title"])
            journal["title"] = title
        if short and not journal["short"]:
            journal["short"] = short
        journal.setdefault("tex", [])
        for form in ([short] if short and short != journal["short"] else []) + forms:
            if form not in journal["tex"] and form.lower() != journal["title"].lower():
                journal["tex"].append(form)
    journals.sort(key=lambda s: (s["title"].lower(), s["title"]))


def use_full_titles(journals):
    """Names the journals whose styles' title shortens their registered one by the latter
    (tables/full_titles.tsv); the styles' title and its abbreviations stay further forms."""
    full = {}
    with open(os.path.join(HERE, "tables", "full_titles.tsv"), encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                short_title, title, forms = (line.rstrip("\n").split("\t") + ["", ""])[:3]
                full[short_title] = (title, [form for form in forms.split("|") if form])
    for journal in journals:
        title, forms = full.get(journal["title"], ("", []))
        if title:
            journal.setdefault("tex", [])
            journal["tex"] += [journal["title"]] + forms
            journal["title"] = title
    journals.sort(key=lambda s: (s["title"].lower(), s["title"]))


def read_major_journals():
    """The hand-made table of major journals that no installed list names, in the form
    add_texlive_journals takes: (title, short title, further forms, discipline)."""
    found = []
    with open(os.path.join(HERE, "tables", "major_journals.tsv"), encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            title, abbreviation, field = (line.rstrip("\n").split("\t") + ["", ""])[:3]
            forms = [abbreviation] if abbreviation and abbreviation != title else []
            found.append((title, "", forms, field))
    return found


def use_short_titles(journals):
    """Gives the journals of tables/short_titles.tsv their own short title."""
    by_title = {journal["title"]: journal for journal in journals}
    with open(os.path.join(HERE, "tables", "short_titles.tsv"), encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            title, short = line.rstrip("\n").split("\t")[:2]
            if title not in by_title:
                sys.exit(f"tables/short_titles.tsv: no journal is named {title!r}")
            by_title[title]["short"] = short


def title_words(title, drop_stop_words):
    words = TITLE_WORD.findall(title)
    if drop_stop_words:
        words = [w for i, w in enumerate(words) if not (
            w.rstrip(".").lower() in TITLE_STOP_WORDS and (i > 0 or w.lower() in ("the", "a", "an"))
            and (w.islower() or i == 0))]
    return words


def is_shortening(short, word):
    """Whether short keeps the first letter of word and then some of its letters in order."""
    if not short or short[0].lower() != word[0].lower():
        return False
    letters = iter(word.lower())
    return all(c in letters for c in short.lower())


def read_word_abbreviations(journals):
    """Title word -> abbreviation (lower case, no full stop): the hand-made table of
    tables/title_word_abbreviations.txt over the pairs that the journals' short titles show.

    A short title whose words line up one to one with the title's significant words, each a
    shortening of its word ("Physical Review Letters", "Phys. Rev. Lett."), shows a pair per
    word; a pair counts when seen twice and in most of its word's short titles."""
    seen = {}
    for journal in journals:
        if not journal["short"]:
            continue
        words = title_words(journal["title"], True)
        shorts = title_words(journal["short"], True)
        if len(words) != len(shorts) or len(words) < 2:
            continue
        pairs = [(w.lower(), s.rstrip(".").lower()) for w, s in zip(words, shorts)]
        if all(is_shortening(s, w) for w, s in pairs):
            for word, short in pairs:
                counts = seen.setdefault(word, {})
                counts[short] = counts.get(short, 0) + 1
    table = {}
    for word, counts in seen.items():
        short, count = max(counts.items(), key=lambda item: (item[1], item[0]))
        if short != word and count >= 2 and count * 5 >= sum(counts.values()) * 3:
            table[word] = short
    with open(os.path.join(HERE, "tables", "title_word_abbreviations.txt"), encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2 and not line.startswith("#"):
                table[parts[0].lower()] = parts[1].lower()
    return table


def abbreviated_titles(title, table):
    """The title as journals cite it: the ISO 4 form ("Phys. Rev. Lett.", "Proc. Natl. Acad.
    Sci. U.S.A."), the same without full stops ("Phys Rev Lett", "USA"), and the title without a
    leading article. Empty when no word is shortened or dropped."""
    words = title.split()
    forms = []
    if len(words) > 1 and words[0].lower() in ("the", "a", "an"):
        forms.append(" ".join(words[1:]))
    shortened = []
    for i, token in enumerate(words):
        word = token.rstrip(",;:")
        colon = ":" if token.endswith(":") else ""
        lowered = word.rstrip(".").lower()
        if lowered in TITLE_STOP_WORDS and (word.islower() or (i == 0 and len(words) > 1)):
            continue
        short = table.get(lowered)
        if short is None or not word[:1].isalpha():
            shortened.append(word + colon)
        else:
            short = short[0].upper() + short[1:] if word[0].isupper() else short
            # Initials stand together: "U.S.A.", "USA".
            if len(short) == 1 and shortened and re.fullmatch(r"(\w\.)+", shortened[-1]):
                shortened[-1] += short + "." + colon
            else:
                shortened.append(short + "." + colon)
    dotted = " ".join(shortened)
    if len(shortened) > 1 and dotted not in forms and dotted.lower() != title.lower():
        forms.append(dotted)
        plain = " ".join(w.replace(".", "") for w in shortened)
        if plain != dotted:
            forms.append(plain)
    return forms


def add_abbreviated_titles(journals):
    """Gives each journal its abbreviated titles ("more"), leaving out any that another journal
    is named or abbreviated by, or that two journals share: such a form names no journal."""
    table = read_word_abbreviations(journals)
    taken = {}
    for journal in journals:
        for text in (journal["title"], journal["short"]):
            if text:
                taken[text.lower()] = taken.get(text.lower(), 0) + 1
    forms = {}
    for journal in journals:
        journal["more"] = [f for f in journal.get("tex", []) + abbreviated_titles(
            journal["title"], table) if f != journal["short"]]
        journal["more"] = list(dict.fromkeys(journal["more"]))
        for form in journal["more"]:
            forms[form.lower()] = forms.get(form.lower(), 0) + 1
    # A journal that only TeX Live's lists know yields to the styles' journals: a form that one
    # of those is named or abbreviated by stays theirs.
    styles_forms = {}
    for journal in journals:
        if not journal.get("tex_only"):
            for form in journal["more"]:
                styles_forms[form.lower()] = styles_forms.get(form.lower(), 0) + 1
    for journal in journals:
        own = {journal["title"].lower(), journal["short"].lower()}
        counts = forms if journal.get("tex_only") else styles_forms
        journal["more"] = [f for f in journal["more"] if counts[f.lower()] == 1
                           and (f.lower() in own or f.lower() not in taken)]


def read_words(file_name):
    words = []
    with open(os.path.join(HERE, "tables", file_name), encoding="utf-8") as f:
        for line in f:
            word = line.strip()
            if word and not word.startswith("#") and word not in words:
                words.append(word)
    # Row order becomes the order of a pattern's alternatives: longer variants first, so that
    # "References and Notes" is tried before "References".
    return sorted(words, key=len, reverse=True)


def read_countries(iso_dir):
    with open(os.path.join(iso_dir, "iso_3166-1.json"), encoding="utf-8") as f:
        entries = json.load(f)["3166-1"]
    names = []
    for entry in entries:
        for key in ("name", "common_name"):
            name = entry.get(key)
            if name and name not in names:
                names.append(name)
    names.sort()
    return sorted(names, key=len, reverse=True)


def read_cities():
    rows = []
    with open(os.path.join(HERE, "tables", "cities.csv"), encoding="utf-8") as f:
        for row in csv.reader(line for line in f if not line.startswith("#")):
            if len(row) == 2:
                rows.append((row[0].strip(), row[1].strip()))
    return rows


def write_sqlite(path, journals, countries, cities):
    fd, temporary = tempfile.mkstemp(dir=os.path.dirname(path), suffix=".sqlite")
    os.close(fd)
    os.unlink(temporary)
    db = sqlite3.connect(temporary)
    db.execute("PRAGMA journal_mode = DELETE")
    db.execute("CREATE TABLE about (Text TEXT NOT NULL)")
    db.execute("INSERT INTO about VALUES (?)", (ATTRIBUTION,))
    for file_name, table, column in WORD_TABLES:
        db.execute(f"CREATE TABLE {table} (id INTEGER PRIMARY KEY, {column} TEXT NOT NULL)")
        db.executemany(f"INSERT INTO {table} ({column}) VALUES (?)",
                       [(w,) for w in read_words(file_name)])
    db.execute("CREATE TABLE countries (id INTEGER PRIMARY KEY, Name TEXT NOT NULL)")
    db.executemany("INSERT INTO countries (Name) VALUES (?)", [(c,) for c in countries])
    db.execute("CREATE TABLE cities (id INTEGER PRIMARY KEY, City TEXT NOT NULL, Country TEXT)")
    db.executemany("INSERT INTO cities (City, Country) VALUES (?, ?)", cities)
    db.execute(
        "CREATE TABLE journals (id INTEGER PRIMARY KEY, JournalName TEXT NOT NULL, "
        "Discipline TEXT, Subdiscipline TEXT, ImpactFactor REAL, Abbreviation TEXT, "
        "ISSN TEXT, EISSN TEXT)")
    db.executemany(
        "INSERT INTO journals (JournalName, Discipline, Subdiscipline, ImpactFactor, "
        "Abbreviation, ISSN, EISSN) VALUES (?, ?, ?, NULL, ?, ?, ?)",
        [(j["title"], discipline(j, 0), discipline(j, 1), j["short"] or None, j["issn"] or None,
          j["eissn"] or None) for j in journals])
    db.execute("CREATE INDEX journals_JournalName ON journals (JournalName)")
    db.execute("CREATE INDEX journals_Discipline ON journals (Discipline)")
    db.commit()
    db.execute("VACUUM")
    db.close()
    os.replace(temporary, path)


def discipline(journal, level):
    fields = journal["fields"]
    return fields[level] if level < len(fields) else None


def write_csv(path, journals):
    out = io.StringIO()
    out.write("# " + ATTRIBUTION + "\n")
    out.write("# id,name,discipline,subdiscipline,impact factor,abbreviation,"
              "more abbreviations (separated by |)\n")
    writer = csv.writer(out, lineterminator="\n")
    for number, journal in enumerate(journals, 1):
        row = [number, journal["title"], discipline(journal, 0) or "",
               discipline(journal, 1) or "", "", journal["short"]]
        if journal["more"]:
            row.append("|".join(journal["more"]))
        writer.writerow(row)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(out.getvalue())


def write_abbreviation_lists(directory, journals, table):
    """The installation's journal abbreviation list "Default.txt" (title, tab, short title) and
    the title-word list "ltwa.csv" (word, tab, abbreviation) of the citation formatter."""
    os.makedirs(directory, exist_ok=True)
    usable = lambda text: text and "\t" not in text and '"' not in text
    with open(os.path.join(directory, "Default.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("# " + ATTRIBUTION + "\n")
        for journal in sorted(journals, key=lambda j: j["title"]):
            if usable(journal["title"]) and usable(journal["short"]) \
                    and journal["short"] != journal["title"]:
                f.write(f"{journal['title']}\t{journal['short']}\n")
    with open(os.path.join(directory, "ltwa.csv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("# " + ATTRIBUTION + "\n")
        for word, short in sorted(table.items()):
            if usable(word) and usable(short) and not word.startswith("-") \
                    and not word.endswith("-"):
                f.write(f"{word}\t{short}.\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--styles", default="/usr/share/citation-style-language/styles")
    parser.add_argument("--iso-codes", default="/usr/share/iso-codes/json")
    parser.add_argument("--texmf", default="/usr/share/texlive/texmf-dist")
    parser.add_argument("--output", default=os.path.join(HERE, "..", "..", "..", "data"))
    args = parser.parse_args()
    for required in (os.path.join(args.styles, "dependent"), args.iso_codes):
        if not os.path.isdir(required):
            sys.exit(f"missing {required}: install citation-style-language-styles and iso-codes")
    os.makedirs(args.output, exist_ok=True)
    journals = read_journals(args.styles)
    use_full_titles(journals)
    add_texlive_journals(journals, read_texlive_journals(args.texmf))
    add_texlive_journals(journals, read_major_journals())
    use_short_titles(journals)
    add_abbreviated_titles(journals)
    add_texlive_acronyms(journals, args.texmf)
    write_sqlite(os.path.join(args.output, "journals.sqlite"), journals,
                 read_countries(args.iso_codes), read_cities())
    write_csv(os.path.join(args.output, "journals.csv"), journals)
    write_abbreviation_lists(os.path.join(args.output, "publicationAbbreviations"), journals,
                             read_word_abbreviations(journals))
    print(f"{len(journals)} journals written to {os.path.abspath(args.output)}")


if __name__ == "__main__":
    main()
