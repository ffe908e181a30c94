#!/usr/bin/env python3
"""Writes data/journals.sqlite and data/journals.csv for the journal knowledge base.

Journal names, abbreviations and disciplines come from the citation styles installed under
/usr/share/citation-style-language/styles, countries from /usr/share/iso-codes/json, and the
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
    "under the same licence. Countries: iso-codes (ISO 3166-1 names), LGPL-2.1-or-later."
)

# A style made for one journal in a second language or form: "Name (Deutsch)", "Name (2016)".
TRAILING_NOTE = re.compile(r"\s*\([^()]*\)\s*$")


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
    out.write("# id,name,discipline,subdiscipline,impact factor,abbreviation\n")
    writer = csv.writer(out, lineterminator="\n")
    for number, journal in enumerate(journals, 1):
        writer.writerow([number, journal["title"], discipline(journal, 0) or "",
                         discipline(journal, 1) or "", "", journal["short"]])
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(out.getvalue())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--styles", default="/usr/share/citation-style-language/styles")
    parser.add_argument("--iso-codes", default="/usr/share/iso-codes/json")
    parser.add_argument("--output", default=os.path.join(HERE, "..", "..", "..", "data"))
    args = parser.parse_args()
    for required in (os.path.join(args.styles, "dependent"), args.iso_codes):
        if not os.path.isdir(required):
            sys.exit(f"missing {required}: install citation-style-language-styles and iso-codes")
    os.makedirs(args.output, exist_ok=True)
    journals = read_journals(args.styles)
    write_sqlite(os.path.join(args.output, "journals.sqlite"), journals,
                 read_countries(args.iso_codes), read_cities())
    write_csv(os.path.join(args.output, "journals.csv"), journals)
    print(f"{len(journals)} journals written to {os.path.abspath(args.output)}")


if __name__ == "__main__":
    main()
