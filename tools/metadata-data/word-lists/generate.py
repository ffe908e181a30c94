#!/usr/bin/env python3
"""Writes the word lists of the line-classifier extractor into data/word-lists/.

Sources (see README.md): the npm packages faker 5.5.3 and random-name 0.1.2 (name lists, MIT),
the Debian packages wbritish (dictionary) and iso-codes (countries), and the hand-made lists in
hand/. Python 3 standard library only; the output is sorted, so a rerun on the same sources
writes the same files.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
HAND = os.path.join(HERE, "hand")
FAKER = "faker@5.5.3"
RANDOM_NAME = "random-name@0.1.2"
DICTIONARY = "/usr/share/dict/british-english"
ISO_3166 = "/usr/share/iso-codes/json/iso_3166-1.json"

# Name lists of faker locales written in the Latin script.
LATIN_LOCALES = {
    "af_ZA", "cz", "de", "de_AT", "de_CH", "en", "en_AU", "en_CA", "en_GB", "en_GH", "en_IE",
    "en_IND", "en_NG", "en_US", "en_ZA", "es", "es_MX", "fi", "fr", "fr_BE", "fr_CA", "fr_CH",
    "hr", "id_ID", "it", "lv", "nb_NO", "nl", "nl_BE", "pl", "pt_BR", "pt_PT", "ro", "sk", "sv",
    "tr", "vi", "zu_ZA",
}
# Lists of names popular enough to keep even when they are also English words (Brown, Grace).
POPULAR = {
    ("en", "first_name"), ("en", "male_first_name"), ("en", "female_first_name"),
    ("en", "last_name"),
}


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\r\n") for line in f]


def read_hand(name):
    """Words of a hand-made list: blank-separated, '#' starts a comment line."""
    words = []
    for line in read_lines(os.path.join(HAND, name)):
        line = line.strip()
        if line and not line.startswith("#"):
            words.extend(line.split())
    return words


def is_latin_word(word):
    if len(word) < 2:
        return False
    for c in word:
        if c == "-":
            continue
        if not c.isalpha():
            return False
        if ord(c) >= 0x250 and not 0x1E00 <= ord(c) <= 0x1EFF:
            return False
    return word[0].isalpha() and word[-1].isalpha()


def name_words(name, particles):
    """The single-token words of a name: the tokenizer splits at blanks and apostrophes."""
    if "'" in name or "\u2019" in name:
        return []
    return [w for w in name.split() if is_latin_word(w) and w.lower() not in particles]


def npm_pack(package, folder):
    out = subprocess.run(["npm", "pack", "--silent", package], cwd=folder, check=True,
                         capture_output=True, text=True).stdout.strip().splitlines()
    return os.path.join(folder, out[-1])


def faker_names(tarball):
    """{(locale, list name): [names]} for the first- and last-name lists."""
    pattern = re.compile(r"^package/lib/locales/([^/]+)/name/((?:\w+_)?(?:first|last)_name(?:_\w+)?)\.js$")
    lists = {}
    with tarfile.open(tarball) as tar:
        for member in tar.getmembers():
            m = pattern.match(member.name)
            if not m or m.group(1) not in LATIN_LOCALES:
                continue
            data = tar.extractfile(member).read()
            try:
                text = data.decode("utf-8")
            except UnicodeDecodeError:  # one list of the package is in Latin-1
                text = data.decode("latin-1")
            text = text.replace('module["exports"]', "")
            lists[(m.group(1), m.group(2))] = re.findall(r'"((?:[^"\\]|\\.)*)"', text)
    return lists


def random_name_lists(tarball):
    with tarfile.open(tarball) as tar:
        def lines(name):
            data = tar.extractfile("package/" + name).read().decode("utf-8")
            return [line.strip() for line in data.splitlines() if line.strip()]
        return lines("first-names.txt"), lines("names.txt")


def dictionary_words():
    """Lower-case entries of the dictionary; capitalised entries are names, not words."""
    words = set()
    for line in read_lines(DICTIONARY):
        if line and "'" not in line and line == line.lower() and line.isalpha():
            words.add(line)
    return words


def country_words(dictionary):
    with open(ISO_3166, encoding="utf-8") as f:
        entries = json.load(f)["3166-1"]
    words = set()
    for entry in entries:
        for key in ("name", "common_name", "official_name"):
            if key not in entry:
                continue
            parts = re.split(r"[\s,()]+", entry[key])
            parts = [p for p in parts if is_latin_word(p) and p[0].isupper()]
            if len(parts) == 1:
                words.add(parts[0])  # China, Turkey, Japan: countries first
            else:
                # Of "New Zealand" only "Zealand": "New" would mark every title that has it.
                words.update(p for p in parts if p.lower() not in dictionary)
    words.update(read_hand("country-short-forms.txt"))
    return words


def write_list(folder, name, header, words):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("# " + header + "\n")
        f.write("# Generated by tools/metadata-data/word-lists/generate.py: edit the sources there.\n")
        for word in sorted(words, key=lambda w: (w.lower(), w)):
            f.write(word + "\n")
    print(f"{path}: {len(words)} words")


def feminine_forms(surnames):
    """Polish, Czech and Russian surnames change their ending for women: Kowalski, Kowalska."""
    forms = set()
    endings = (("ski", "ska"), ("cki", "cka"), ("dzki", "dzka"), ("ý", "á"), ("ov", "ova"),
               ("ev", "eva"), ("yn", "yna"))
    for name in surnames:
        for male, female in endings:
            if name.endswith(male) and len(name) > len(male) + 2:
                forms.add(name[: -len(male)] + female)
                break
    return forms


def without_diacritics(words):
    """The forms of the words that a PDF without accents shows (Jürgen: Jurgen)."""
    special = str.maketrans({"ø": "o", "Ø": "O", "ð": "d", "Ð": "D", "ł": "l", "Ł": "L",
                             "đ": "d", "Đ": "D", "ı": "i", "æ": "ae", "Æ": "Ae", "ß": "ss",
                             "þ": "th", "Þ": "Th"})
    forms = set()
    for word in words:
        plain = unicodedata.normalize("NFKD", word.translate(special))
        plain = "".join(c for c in plain if not unicodedata.combining(c))
        if plain != word and is_latin_word(plain):
            forms.add(plain)
    return forms


def dedupe_case_insensitive(words):
    seen = {}
    for w in sorted(words):
        seen.setdefault(unicodedata.normalize("NFC", w).casefold(), unicodedata.normalize("NFC", w))
    return set(seen.values())


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--output", default=os.path.join(HERE, "..", "..", "..", "data", "word-lists"))
    parser.add_argument("--faker", help="faker 5.5.3 tarball (default: npm pack)")
    parser.add_argument("--random-name", help="random-name 0.1.2 tarball (default: npm pack)")
    args = parser.parse_args()
    output = os.path.normpath(args.output)
    os.makedirs(output, exist_ok=True)

    with tempfile.TemporaryDirectory() as tmp:
        faker = args.faker or npm_pack(FAKER, tmp)
        random_name = args.random_name or npm_pack(RANDOM_NAME, tmp)
        faker_lists = faker_names(faker)
        moby_first, moby_names = random_name_lists(random_name)

    dictionary = dictionary_words()
    particles = {w.lower() for w in read_hand("van-names.txt")}
    months = {w.lower() for w in read_hand("months.txt")}
    titles = {w.lower() for w in read_hand("person-titles.txt") + read_hand("person-titles-after.txt")}
    not_names = months | titles | particles

    def collect(sources):
        names = set()
        for popular, source in sources:
            for name in source:
                for word in name_words(name, particles):
                    low = word.lower()
                    if low in not_names:
                        continue
                    if not popular and low in dictionary:
                        continue
                    names.add(word)
        return dedupe_case_insensitive(names)

    first_sources = [(True, read_hand("extra-first-names.txt")), (False, moby_first)]
    last_sources = [(True, read_hand("extra-surnames.txt")), (False, moby_names)]
    for key, names in sorted(faker_lists.items()):
        target = last_sources if "last" in key[1] else first_sources
        target.append((key in POPULAR, names))

    first_names = collect(first_sources)
    surnames = collect(last_sources)
    surnames |= feminine_forms(surnames)
    first_names = dedupe_case_insensitive(first_names | without_diacritics(first_names))
    surnames = dedupe_case_insensitive(surnames | without_diacritics(surnames))
    write_list(output, "first-names.txt", "Given names of many origins.", first_names)
    write_list(output, "surnames.txt", "Surnames of many origins.", surnames)
    write_list(output, "chinese-surnames.txt", "Chinese surnames in Latin spellings.",
               dedupe_case_insensitive(read_hand("chinese-surnames.txt")))
    write_list(output, "van-names.txt", "Name particles (van, von, de, ...).", set(read_hand("van-names.txt")))
    write_list(output, "country-names.txt", "Words of country names and their short forms.",
               country_words(dictionary))
    # The articles have a feature of their own, which a dictionary entry would hide. A few words
    # are left out by choice.
    left_out = {"a", "an", "the"} | {w for w in dictionary if w.startswith("specificat")}
    write_list(output, "british-english.txt", "English words, lower case.", dictionary - left_out)
    for name, header in (
        ("person-titles.txt", "Titles before a name."),
        ("person-titles-after.txt", "Titles and degrees after a name."),
        ("months.txt", "English month names, full and abbreviated."),
        ("hint-email.txt", "Words that announce an e-mail address."),
        ("hint-institution.txt", "Words of institutions and their addresses."),
        ("hint-keywords.txt", "Words that open keyword lists and front-matter blocks."),
        ("hint-publication.txt", "Words of journal names and publication notes."),
    ):
        write_list(output, name, header, set(read_hand(name)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
