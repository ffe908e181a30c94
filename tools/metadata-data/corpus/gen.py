#!/usr/bin/env python3
"""Generates synthetic first pages of research papers with known metadata.

Each paper is a LaTeX source compiled with pdflatex into <out>/<set>-NNNN.pdf, with its truth
in <out>/<set>-NNNN.json. The same seed gives the same papers. See README.md.
"""
import argparse
import concurrent.futures
import glob
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pools  # noqa: E402

CSL_DIR = "/usr/share/citation-style-language/styles/dependent"
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August",
          "September", "October", "November", "December"]

TRAIN_LAYOUTS = ["article", "article", "custom", "custom", "revtex", "ieee", "elsarticle",
                 "llncs", "amsart", "acmart"]
TEST_ONLY_LAYOUTS = ["mnras", "sidebar"]


def tex(s):
    out = []
    for ch in s:
        if ch in "&%$#_{}":
            out.append("\\" + ch)
        elif ch == "~":
            out.append("\\textasciitilde{}")
        elif ch == "^":
            out.append("\\textasciicircum{}")
        elif ch == "\\":
            out.append("\\textbackslash{}")
        else:
            out.append(ch)
    return "".join(out)


def sep_keywords(p):
    """The paper's key words as the Elsevier classes take them, parted by \\sep."""
    return tex(" \\sep ".join(p.keywords)).replace("\\textbackslash{}sep", "\\sep")


def load_journals():
    """Journal names with their short forms, from the installed citation styles."""
    journals = []
    for path in sorted(glob.glob(os.path.join(CSL_DIR, "*.csl"))):
        try:
            with open(path, encoding="utf-8") as f:
                head = f.read(4000)
        except OSError:
            continue
        m = re.search(r"<title>([^<]+)</title>", head)
        if not m:
            continue
        title = m.group(1).strip()
        title = title.replace("&amp;", "&")
        if not re.fullmatch(r"[A-Za-z][A-Za-z ,:&'-]{5,60}", title) or "(" in title:
            continue
        short = re.search(r"<title-short>([^<]+)</title-short>", head)
        short = short.group(1).strip().replace("&amp;", "&") if short else ""
        if short and not re.fullmatch(r"[A-Za-z][A-Za-z .,:&'-]{1,40}", short):
            short = ""
        journals.append((title, short))
    return journals


class Paper:
    def __init__(self, rng, test, journals):
        self.rng = rng
        self.test = test
        r = rng
        if test == "heldout":
            self.layout = r.choice(HELDOUT_LAYOUTS)
        elif test == "heldout2":
            self.layout = r.choice(HELDOUT2_LAYOUTS)
        elif test == "heldout3":
            self.layout = r.choice(HELDOUT3_LAYOUTS)
        elif test == "heldout4":
            self.layout = r.choice(HELDOUT4_LAYOUTS)
        elif test == "classes-heldout":
            self.layout = r.choice(CLASS_LAYOUTS)
        elif test == "authors-forms":
            self.layout = r.choice(AUTHOR_FORMS_LAYOUTS)
        elif test == "authors-forms2":
            self.layout = r.choice(AUTHOR_FORMS2_LAYOUTS)
        elif test == "authors-real":
            self.layout = r.choice(AUTHOR_REAL_LAYOUTS)
        elif test == "authors-real2":
            self.layout = r.choice(AUTHOR_REAL2_LAYOUTS)
        elif test == "classes-new":
            self.layout = r.choice(NEW_CLASS_LAYOUTS)
        elif test == "classes-new2":
            self.layout = r.choice(NEW2_CLASS_LAYOUTS)
        elif test == "classes-new3":
            self.layout = r.choice(NEW3_CLASS_LAYOUTS)
        elif test == "classes-new4":
            self.layout = r.choice(NEW4_CLASS_LAYOUTS)
        elif test == "classes-new5":
            self.layout = r.choice(NEW5_CLASS_LAYOUTS)
        elif test == "classes-new6":
            self.layout = r.choice(NEW6_CLASS_LAYOUTS)
        elif test == "classes-new7":
            self.layout = r.choice(NEW7_CLASS_LAYOUTS)
        elif test == "classes-new8":
            self.layout = r.choice(NEW8_CLASS_LAYOUTS)
        elif test == "classes-new9":
            self.layout = r.choice(NEW9_CLASS_LAYOUTS)
        elif test == "classes-new10":
            self.layout = r.choice(NEW10_CLASS_LAYOUTS)
        elif test == "classes-new11":
            self.layout = r.choice(NEW11_CLASS_LAYOUTS)
        elif test == "classes-new12":
            self.layout = r.choice(NEW12_CLASS_LAYOUTS)
        elif test == "classes-new13":
            self.layout = r.choice(NEW13_CLASS_LAYOUTS)
        elif test == "classes-new14":
            self.layout = r.choice(NEW14_CLASS_LAYOUTS)
        elif test == "classes-new15":
            self.layout = r.choice(NEW15_CLASS_LAYOUTS)
        elif test == "classes-new16":
            self.layout = r.choice(NEW16_CLASS_LAYOUTS)
        elif test == "classes-new17":
            self.layout = r.choice(NEW17_CLASS_LAYOUTS)
        elif test == "classes-new18":
            self.layout = r.choice(NEW18_CLASS_LAYOUTS)
        elif test == "classes-new19":
            self.layout = r.choice(NEW19_CLASS_LAYOUTS)
        elif test == "classes-new20":
            self.layout = r.choice(NEW20_CLASS_LAYOUTS)
        elif test == "classes-new21":
            self.layout = r.choice(NEW21_CLASS_LAYOUTS)
        elif test == "classes-new22":
            self.layout = r.choice(NEW22_CLASS_LAYOUTS)
        elif test == "classes-new23":
            self.layout = r.choice(NEW23_CLASS_LAYOUTS)
        elif test == "classes-new24":
            self.layout = r.choice(NEW24_CLASS_LAYOUTS)
        elif test == "classes-new25":
            self.layout = r.choice(NEW25_CLASS_LAYOUTS)
        elif test == "classes-new26":
            self.layout = r.choice(NEW26_CLASS_LAYOUTS)
        elif test == "classes-new27":
            self.layout = r.choice(NEW27_CLASS_LAYOUTS)
        elif test == "classes-new28":
            self.layout = r.choice(NEW28_CLASS_LAYOUTS)
        elif test == "classes-new29":
            self.layout = r.choice(NEW29_CLASS_LAYOUTS)
        elif test == "classes-new30":
            self.layout = r.choice(NEW30_CLASS_LAYOUTS)
        elif test == "classes-new31":
            self.layout = r.choice(NEW31_CLASS_LAYOUTS)
        elif test == "classes-new32":
            self.layout = r.choice(NEW32_CLASS_LAYOUTS)
        elif test in AUTHOR_SETS:
            self.layout = r.choice(AUTHOR_LAYOUTS)
        else:
            self.layout = r.choice(TRAIN_LAYOUTS + (TEST_ONLY_LAYOUTS * 2 if test else []))
        self.journal, self.journal_short = r.choice(journals)
        self.year = r.randint(1985, 2024)
        self.volume = r.randint(1, 180)
        self.issue = r.randint(1, 12)
        self.first_page = r.randint(1, 2400)
        self.last_page = self.first_page + r.randint(4, 30)
        self.month = r.randrange(12)
        self.title = self.make_title()
        self.authors = self.make_authors()
        self.doi = self.make_doi()
        self.doi_printed = r.random() < 0.8
        self.keywords = r.sample(pools.KEYWORDS, r.randint(3, 5))
        self.title_case = r.choice(["asis"] * 8 + ["upper"])
        # An article number printed in place of pages; set by render() for a share of papers.
        self.article_number = None
        self.pdf_title_kind = r.choice(["right"] * 4 + ["junk"] * 3 + ["none"] * 3)

    # -- content -----------------------------------------------------------------------------
    def pool(self, train, test):
        return train + test if self.test else train

    def make_title(self):
        r = self.rng
        adj = self.pool(pools.TITLE_ADJ_TRAIN, pools.TITLE_ADJ_TEST)
        noun = self.pool(pools.TITLE_NOUN_TRAIN, pools.TITLE_NOUN_TEST)
        obj = self.pool(pools.TITLE_OBJ_TRAIN, pools.TITLE_OBJ_TEST)
        ctx = self.pool(pools.TITLE_CONTEXT_TRAIN, pools.TITLE_CONTEXT_TEST)
        forms = [
            lambda: f"{r.choice(adj)} {r.choice(noun)} of {r.choice(obj)}",
            lambda: f"{r.choice(adj)} {r.choice(noun)} for {r.choice(obj)} {r.choice(ctx)}",
            lambda: f"On the {r.choice(noun)} of {r.choice(obj)}",
            lambda: f"{r.choice(noun)} and {r.choice(noun)} of {r.choice(obj)}",
            lambda: (lambda a: f"{'An' if a[0] in 'AEIOU' else 'A'} {a} {r.choice([n for n in noun if n != 'Approach'])} Approach to {r.choice(obj)}")(r.choice(adj)),
            lambda: f"{r.choice(obj)}",
            lambda: (f"Towards {r.choice(adj)} {r.choice(noun)} of {r.choice(obj)} and "
                     f"{r.choice(obj)} {r.choice(ctx)} Using {r.choice(adj)} "
                     f"{r.choice(noun)}"),
            lambda: f"How {r.choice(adj)} Is {r.choice(noun)} of {r.choice(obj)}?",
        ]
        title = r.choice(forms)()
        if (r.random() < 0.3 or len(title.split()) <= 2) and not title.endswith("?"):
            title += ": " + (r.choice(pools.SUBTITLES) if r.random() < 0.6
                             else f"{r.choice(adj)} {r.choice(noun)} {r.choice(ctx)}")
        if r.random() < 0.35:
            # sentence case: keep the first word and words after a colon capitalised
            words = title.split(" ")
            out = []
            cap = True
            for w in words:
                out.append(w if cap else w.lower())
                cap = w.endswith(":")
            title = " ".join(out)
        return title

    def make_authors(self):
        r = self.rng
        n = r.choice([1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 6, 7, 8, 10, 12])
        given = self.pool(pools.GIVEN_TRAIN, pools.GIVEN_TEST * 3)
        surname = self.pool(pools.SURNAME_TRAIN, pools.SURNAME_TEST * 3)
        particle = self.pool(pools.PARTICLE_SURNAMES_TRAIN, pools.PARTICLE_SURNAMES_TEST * 2)
        style = r.choice(["full", "full", "full", "initial", "middle", "mixed"])
        authors = []
        for _ in range(n):
            g = r.choice(given)
            s = r.choice(particle) if r.random() < 0.1 else r.choice(surname)
            st = style if style != "mixed" else r.choice(["full", "initial", "middle"])
            if st == "initial":
                shown = "-".join(p[0] + "." for p in g.split("-"))
                if r.random() < 0.3:
                    shown += " " + r.choice("ABCDEFGHJKLMNPRSTW") + "."
            elif st == "middle":
                shown = g + " " + r.choice("ABCDEFGHJKLMNPRSTW") + "."
            else:
                shown = g
            authors.append({"given": shown, "surname": s,
                            "affiliations": sorted(r.sample(range(3), r.randint(1, 2)))})
        return authors

    def make_doi(self):
        r = self.rng
        y = self.year
        forms = [
            lambda: f"10.1016/j.{r.choice(['jcp', 'ijheatmasstransfer', 'envsoft', 'neuroimage', 'apenergy'])}.{y}.{r.randint(1, 12):02d}.{r.randint(1, 999):03d}",
            lambda: f"10.1103/PhysRev{r.choice('BDE')}.{r.randint(1, 110)}.{r.randint(10000, 99999):06d}",
            lambda: f"10.1007/s{r.randint(10000, 13000)}-{y % 100:02d}{r.randint(0, 9)}-{r.randint(1000, 9999)}-{r.randint(0, 9)}",
            lambda: f"10.3390/{r.choice(['en', 'su', 'rs', 'ijms'])}{r.randint(1, 25)}{r.randint(1, 24):02d}{r.randint(1000, 9999)}",
            lambda: f"10.1371/journal.{r.choice(['pone', 'pcbi', 'pmed'])}.{r.randint(1000000, 9999999)}",
            lambda: f"10.{r.randint(1000, 9999)}/{r.choice(['jmr', 'tac', 'ab'])}{r.randint(100, 99999)}",
            lambda: f"10.1109/TPAMI.{y}.{r.randint(1000000, 9999999)}",
            lambda: f"10.{r.randint(1000, 29999)}/{r.randint(1000, 9999)}-{r.randint(1000, 9999)}({y}){self.volume}:{self.first_page}",
        ]
        return r.choice(forms)()

    def display_title(self):
        return self.title.upper() if self.title_case == "upper" else self.title

    def name(self, a):
        return f"{a['given']} {a['surname']}"

    def affiliation_texts(self):
        r = random.Random(self.title)
        return [f"{r.choice(pools.INSTITUTIONS)}, {r.choice(pools.CITIES)}" for _ in range(3)]

    def email(self, a):
        local = re.sub(r"[^a-z]", "", a["surname"].lower().replace("ü", "u").replace("ö", "o"))
        return f"{(a['given'][0].lower() if a['given'][0].isalpha() else 'x')}.{local or 'author'}@{self.rng.choice(pools.EMAIL_DOMAINS)}"

    def doi_text(self):
        fmt = self.rng.choice(["doi:{}", "https://doi.org/{}", "DOI {}", "DOI: {}",
                               "http://dx.doi.org/{}", "doi: {}"])
        return "\\mbox{" + tex(fmt.format(self.doi)) + "}"

    def pages_text(self):
        if self.article_number:
            return f"Article~{self.article_number}"
        return f"{self.first_page}--{self.last_page}"

    def citation_line(self):
        """A journal reference line as headers print it; returns (text, names the full title?)."""
        r = self.rng
        j = tex(self.journal)
        short = tex(self.journal_short) if self.journal_short else j
        v, n, y, p = self.volume, self.issue, self.year, self.pages_text()
        m = MONTHS[self.month]
        forms = [
            f"{j}, Vol.~{v}, No.~{n or 1}, pp.~{p}, {y}",
            f"{j} {v} ({y}) {p}",
            f"{short} {y}; {v}({n or 1}):{p}",
            f"{j} $\\cdot$ Volume {v} $\\cdot$ Issue {n or 1} $\\cdot$ {m} {y} $\\cdot$ Pages {p}",
            f"{j} ({y}) {v}:{p}",
            f"{j}, {y}, {v}({n or 1}), {p}",
            f"{j}\\\\ Volume {v}, Number {n or 1}, {m} {y}, Pages {p}",
        ]
        chosen = r.choice(forms)
        if self.article_number:
            # Drawn apart, so that the paper's other choices stay as they were.
            a = self.article_number
            chosen = random.Random(f"{self.title}/article/{self.year}").choice([
                f"{j} {v}, {a} ({y})", f"{j}, Vol.~{v}, Article~{a}, {y}", f"{j} ({y}) {v}:{a}",
                f"{short} {y}, {v}, {a}", f"{j} {v}, Article No.~{a}, {m} {y}"])
        return chosen

    def dates_line(self):
        r = self.rng
        ry = self.year - (1 if r.random() < 0.5 else 0)

        def d(y):
            return f"{r.randint(1, 28)} {MONTHS[r.randrange(12)]} {y}"
        forms = [
            f"Received {d(ry)}; accepted {d(self.year)}",
            f"Received: {d(ry)} / Accepted: {d(self.year)} / Published online: {d(self.year)}",
            f"Submitted {d(ry)}, revised {d(self.year)}",
            f"Article history: Received {d(ry)}, Received in revised form {d(self.year)}, Accepted {d(self.year)}",
        ]
        return r.choice(forms)

    def copyright_line(self):
        return f"\\copyright\\ {self.year} {self.rng.choice(pools.PUBLISHERS)}. All rights reserved."

    def abstract(self):
        r = self.rng
        words = pools.FILLER.split()
        start = r.randrange(20)
        return " ".join(words[start:start + r.randint(60, 120)])

    def body(self):
        r = self.rng
        if getattr(self, "references", None):
            return self.short_body()
        parts = []
        for i, head in enumerate(["Introduction", "Related work", "Methods", "Data"]):
            parts.append(f"\\section{{{head}}}\n")
            for _ in range(r.randint(2, 3)):
                cite = (f" ({tex(r.choice(pools.SURNAME_TRAIN))} et al., {r.randint(1970, 2024)})"
                        if r.random() < 0.5 else "")
                parts.append(pools.FILLER * r.randint(1, 2) + cite + "\n\n")
        parts.append("\\section*{References}\n\\small\n")
        for i in range(r.randint(2, 4)):
            a = r.choice(pools.SURNAME_TRAIN)
            parts.append(f"[{i + 1}] {tex(a)}, {r.choice('ABCDEFGH')}. "
                         f"{tex(r.choice(pools.TITLE_OBJ_TRAIN))} revisited. "
                         f"{tex(r.choice(load_journals_cached())[0])} {r.randint(1, 99)}, "
                         f"{r.randint(1, 900)} ({r.randint(1970, 2024)}).\\par\n")
        return "".join(parts)

    def short_body(self):
        """A letter's body: one section, the floats of its first page, then its reference list,
        so that the list stands on the pages the extraction reads."""
        r = self.rng
        out = ["\\section{Introduction}\n"]
        out.append(self.floats)
        out.append(pools.FILLER * self.body_paragraphs + "\n\n")
        out.append(self.references)
        return "".join(out)

    def pdf_title(self):
        if self.pdf_title_kind == "right":
            return self.title
        if self.pdf_title_kind == "junk":
            r = self.rng
            return r.choice(["Microsoft Word - paper.docx", "Microsoft Word - manuscript_final.doc",
                             "untitled", "Manuscript", f"paper_v{r.randint(2, 9)}",
                             f"jcp{r.randint(10000, 99999)}.pdf", "Title", "Template",
                             "Layout 1", f"{self.authors[0]['surname']}_revised"])
        return None

    # -- author blocks -------------------------------------------------------------------------
    def author_line(self, marks="super", sep=None, upper=False, width=0):
        """All authors on one line with separators and optional affiliation marks; width breaks
        the line before a name that would take it past that many characters of names, where
        the line cannot wrap by itself."""
        r = self.rng
        sep = sep or r.choice(["comma-and", "comma-and", "comma", "amp", "comma-oxford"])
        names = []
        for i, a in enumerate(self.authors):
            n = tex(self.name(a))
            if upper:
                n = "\\MakeUppercase{" + n + "}"
            if marks == "super":
                n += "$^{" + ",".join(str(x + 1) for x in a["affiliations"]) + \
                     ("*" if i == 0 and self.corresponding else "") + "}$"
            elif marks == "letters":
                n += "\\textsuperscript{" + ",".join("abc"[x] for x in a["affiliations"]) + "}"
            elif marks == "thanks" and i == 0:
                n += "\\thanks{Corresponding author. E-mail: " + tex(self.email(a)) + "}"
            names.append(n)
        last = {"comma": ", ", "amp": " \\& ", "comma-and": " and ",
                "comma-oxford": ", and " if len(names) > 2 else " and "}[sep]
        out = names[0]
        used = len(self.name(self.authors[0]))
        for i in range(1, len(names)):
            out += last if i == len(names) - 1 else ", "
            length = len(self.name(self.authors[i])) + 2
            if width and used + length > width:
                out += "\\\\ "
                used = 0
            used += length
            out += names[i]
        return out

    def affiliation_block(self, marks="super", prefix=""):
        lines = []
        for i, aff in enumerate(self.affiliation_texts()):
            if not any(i in a["affiliations"] for a in self.authors):
                continue
            m = str(i + 1) if marks == "super" else "abc"[i]
            lines.append(f"$^{{{m}}}$" + tex(aff) if marks == "super"
                         else f"\\textsuperscript{{{m}}}" + tex(aff))
        if self.corresponding and marks == "super":
            lines.append("$^{*}$Corresponding author: " + tex(self.email(self.authors[0])))
        return prefix + ("\\\\\n" + prefix).join(lines)


_JOURNALS = None


def load_journals_cached():
    global _JOURNALS
    if _JOURNALS is None:
        _JOURNALS = load_journals()
    return _JOURNALS


# -- layouts -------------------------------------------------------------------------------------
FONTS = ["", "\\usepackage{times}", "\\usepackage{mathptmx}", "\\usepackage{palatino}",
         "\\usepackage{mathpazo}",
         "\\usepackage{mathptmx}\\usepackage[scaled]{helvet}\\renewcommand{\\familydefault}{\\sfdefault}",
         "\\usepackage{charter}", "\\usepackage{bookman}", "\\usepackage{utopia}"]


def preamble_common(p, font=True):
    """Input encoding and fonts. Computer Modern (the empty choice) stays in its original
    encoding, so its accents are composed of letter and mark, as in many real papers; only
    bitmap fonts would have it in T1, and their text cannot be read back. The other fonts are
    set in T1, with sans serif and typewriter faces that have T1 outlines too, so that accented
    letters are single characters."""
    chosen = p.rng.choice(FONTS) if font else p.rng.choice(["", "\\usepackage{mathptmx}"])
    if not chosen:
        return "\\usepackage[utf8]{inputenc}\n"
    if "helvet" not in chosen:
        chosen += "\\usepackage[scaled=0.9]{helvet}"
    return ("\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + chosen
            + "\\usepackage{courier}\n")


def hyperref_lines(p, loaded_by_class=False):
    t = p.pdf_title()
    out = "" if loaded_by_class else "\\usepackage[hidelinks]{hyperref}\n"
    if t is not None:
        out += "\\hypersetup{pdftitle={" + tex(t) + "}}\n"
    return out


def cover_page(p):
    r = p.rng
    return ("\\thispagestyle{empty}\n\\begin{center}\n"
            f"{{\\large {r.choice(['Lakeside University Repository', 'Open Access Archive of Eastmoor Institute', 'Institutional Research Repository'])}}}\\\\[2em]\n"
            f"{r.choice(['This is the accepted manuscript of an article published in', 'Please cite this article as:', 'Downloaded from the archive. Published version:'])}\\\\[1em]\n"
            f"{{\\bfseries {tex(p.title)}}}\\\\[1em]\n"
            f"{', '.join(tex(p.name(a)) for a in p.authors)}\\\\[1em]\n"
            f"{p.citation_line()}\\\\[1em]\n"
            + (f"{p.doi_text()}\\\\[1em]\n" if p.doi_printed else "")
            + f"Terms of use apply. Downloaded {r.randint(1, 28)} {MONTHS[r.randrange(12)]} {r.randint(2015, 2025)}.\n"
            "\\end{center}\n\\clearpage\n" + f"\\setcounter{{page}}{{{p.first_page}}}\n")


def fancy_headers(p):
    r = p.rng
    run_title = " ".join(p.title.split(":")[0].split()[:6])
    first = r.choice(["journal", "journal", "doi", "none"])
    head_l = ""
    head_r = ""
    foot_c = ""
    if first == "journal":
        head_l = p.citation_line().replace("\\\\", ",")
        foot_c = p.doi_text() if p.doi_printed else p.copyright_line()
    elif first == "doi":
        head_l = tex(p.journal)
        head_r = p.doi_text() if p.doi_printed else str(p.year)
        foot_c = p.citation_line().replace("\\\\", ",")
    else:
        foot_c = p.citation_line().replace("\\\\", ",")
    s = ("\\usepackage{fancyhdr}\n\\fancypagestyle{firstpage}{\\fancyhf{}"
         f"\\lhead{{\\footnotesize {head_l}}}\\rhead{{\\footnotesize {head_r}}}"
         f"\\cfoot{{\\footnotesize {foot_c}}}\\renewcommand{{\\headrulewidth}}{{0.4pt}}}}\n"
         "\\pagestyle{fancy}\\fancyhf{}\n"
         f"\\fancyhead[L]{{\\footnotesize {tex(p.authors[0]['surname'])}{' et al.' if len(p.authors) > 1 else ''}}}"
         f"\\fancyhead[R]{{\\footnotesize\\itshape {tex(run_title)}}}\\fancyfoot[C]{{\\thepage}}\n"
         "\\setlength{\\headheight}{24pt}\n")
    return s


def doi_in_body(p):
    return ("\\par\\noindent " + p.doi_text() + "\\par\n") if p.doi_printed else ""


def keywords_line(p):
    label = p.rng.choice(["Keywords:", "Key words:", "Index Terms---", "KEYWORDS"])
    return f"\\par\\noindent\\textbf{{{label}}} {tex(', '.join(p.keywords))}\\par\n"


def layout_article(p):
    r = p.rng
    cls = r.choice(["article"] * 4 + ["report"])
    opts = [r.choice(["10pt", "11pt", "12pt"]), r.choice(["a4paper", "letterpaper"])]
    twocol = r.random() < 0.4
    if twocol:
        opts.append("twocolumn")
    if cls == "report":
        opts.append("notitlepage")
    style = r.choice(["and", "line"])
    if style == "and":
        blocks = []
        for a in p.authors:
            aff = p.affiliation_texts()[a["affiliations"][0]]
            b = tex(p.name(a))
            if r.random() < 0.5:
                b += "\\\\ {\\small " + tex(aff) + "}"
            if r.random() < 0.4:
                b += "\\\\ {\\small\\ttfamily " + tex(p.email(a)) + "}"
            blocks.append(b)
        author = " \\and ".join(blocks)
    else:
        marks = r.choice(["super", "super", "thanks", "none"])
        author = p.author_line(marks=marks, width=r.choice([45, 55]))
        if marks == "super":
            author += "\\\\[0.5em] " + p.affiliation_block(prefix="\\small ")
    date = r.choice(["", p.dates_line(), MONTHS[p.month] + " " + str(p.year)])
    cover = cover_page(p) if r.random() < 0.12 else ""
    heads = fancy_headers(p)
    if getattr(p, "preprint", False):
        # A preprint names no journal: a date line and page numbers only.
        date = p.preprint_date
        cover = ""
        heads = ("\\usepackage{fancyhdr}\\fancypagestyle{firstpage}{\\fancyhf{}\\cfoot{\\thepage}"
                 "\\renewcommand{\\headrulewidth}{0pt}}\\pagestyle{firstpage}\n")
    doc = [f"\\documentclass[{','.join(opts)}]{{{cls}}}", preamble_common(p),
           "\\usepackage[margin=2.2cm]{geometry}", heads, hyperref_lines(p),
           f"\\title{{{tex(p.display_title())}}}", f"\\author{{{author}}}", f"\\date{{{date}}}",
           "\\begin{document}", cover, "\\maketitle\\thispagestyle{firstpage}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           keywords_line(p) if r.random() < 0.6 else "", doi_in_body(p) if r.random() < 0.3 else "",
           p.body(), "\\end{document}"]
    return doc, {"class": cls, "columns": 2 if twocol else 1, "cover": bool(cover)}


def layout_custom(p, sidebar=False):
    """A hand-made journal title block, as many publishers' templates draw them."""
    r = p.rng
    twocol = r.random() < 0.5
    size = r.choice(["10pt", "11pt"])
    title_size = r.choice(["\\LARGE", "\\Large", "\\huge", "\\LARGE"])
    bold = r.choice(["\\bfseries", "\\bfseries", "", "\\sffamily\\bfseries"])
    align = r.choice(["\\raggedright", "\\centering"])
    marks = r.choice(["super", "letters", "none"])
    upper_auth = r.random() < 0.1
    banner = r.choice(["top", "top", "box", "footer"])
    cover = cover_page(p) if r.random() < 0.12 else ""
    block = []
    if banner == "top":
        block.append("{\\footnotesize " + p.citation_line() + "\\hfill "
                     + (p.doi_text() if p.doi_printed else "") + "}\\par\\vspace{-0.5em}\\noindent\\rule{\\textwidth}{0.6pt}\\par\\vspace{1.5em}")
    elif banner == "box":
        block.append("\\fbox{\\parbox{0.97\\textwidth}{\\centering{\\large\\bfseries " + tex(p.journal)
                     + "}\\\\ {\\small " + p.citation_line().replace("\\\\", ",") + "}}}\\par\\vspace{1.5em}")
    if r.random() < 0.5:
        block.append("{\\small\\scshape " + r.choice(["Research Article", "Original Paper", "Article",
                                                      "Regular Paper", "Full Length Article"]) + "}\\par\\vspace{0.8em}")
    block.append("{" + align + title_size + bold + " " + tex(p.display_title()) + "\\par}\\vspace{1em}")
    block.append("{" + align + "\\large " + p.author_line(marks=marks if marks != "none" else "none",
                                                          upper=upper_auth) + "\\par}\\vspace{0.6em}")
    if marks != "none":
        block.append("{" + align + "\\footnotesize " + p.affiliation_block(marks) + "\\par}\\vspace{0.6em}")
    if r.random() < 0.6:
        block.append("{" + align + "\\footnotesize " + p.dates_line() + "\\par}\\vspace{0.6em}")
    block.append("\\noindent\\rule{\\textwidth}{0.4pt}\\par{\\small\\noindent\\textbf{Abstract} "
                 + tex(p.abstract()) + "\\par}")
    if r.random() < 0.6:
        block.append("{\\small " + keywords_line(p) + "}")
    if banner != "top" and p.doi_printed and r.random() < 0.6:
        block.append("{\\small " + doi_in_body(p) + "}")
    block.append("\\noindent\\rule{\\textwidth}{0.4pt}\\vspace{1em}")
    head = "\n".join(block)
    if sidebar:
        side = ("\\begin{minipage}[t]{0.28\\textwidth}\\footnotesize\\raggedright "
                "\\textbf{" + tex(p.journal) + "}\\\\[0.5em] Volume " + str(p.volume) + "\\\\ "
                + p.pages_text() + "\\\\ " + str(p.year) + "\\\\[0.5em]"
                + (p.doi_text() if p.doi_printed else "") + "\\end{minipage}\\hfill"
                "\\begin{minipage}[t]{0.68\\textwidth}")
        head = side + "\n" + head.replace("\\textwidth", "\\linewidth") + "\n\\end{minipage}\\par\\vspace{1em}"
    footer = ""
    if banner == "footer":
        footer = ("\\usepackage{fancyhdr}\\fancypagestyle{firstpage}{\\fancyhf{}\\cfoot{\\footnotesize "
                  + p.citation_line().replace("\\\\", ",") + " "
                  + (p.doi_text() if p.doi_printed else p.copyright_line()) + "}}\n")
    else:
        footer = "\\usepackage{fancyhdr}\\fancypagestyle{firstpage}{\\fancyhf{}\\cfoot{\\footnotesize " + p.copyright_line() + "}\\renewcommand{\\headrulewidth}{0pt}}\n"
    doc = [f"\\documentclass[{size},a4paper]{{article}}", preamble_common(p),
           "\\usepackage[margin=2cm]{geometry}", footer, hyperref_lines(p),
           "\\begin{document}", cover]
    if twocol:
        doc.append("\\twocolumn[{\n" + head + "\n}]\\thispagestyle{firstpage}")
    else:
        doc.append(head + "\\thispagestyle{firstpage}")
    doc += [p.body(), "\\end{document}"]
    return doc, {"class": "article", "columns": 2 if twocol else 1, "cover": bool(cover)}


def layout_revtex(p, version="revtex4-1"):
    r = p.rng
    opts = [r.choice(["aps", "aip"]), r.choice(["prb", "pra", "prl", "jcp"] if True else []),
            r.choice(["twocolumn", "twocolumn", "preprint"]), "superscriptaddress"]
    if opts[0] == "aip":
        opts[1] = "jcp"
    elif opts[1] == "jcp":
        opts[1] = "prb"
    affs = p.affiliation_texts()
    auth = []
    for a in p.authors:
        s = "\\author{" + tex(p.name(a)) + "}\n"
        if r.random() < 0.2:
            s += "\\email{" + tex(p.email(a)) + "}\n"
        for x in a["affiliations"]:
            s += "\\affiliation{" + tex(affs[x]) + "}\n"
        auth.append(s)
    doc = [f"\\documentclass[{','.join(opts)}]{{{version}}}", preamble_common(p, font=False),
           "\\usepackage{fancyhdr}\\fancypagestyle{firstpage}{\\fancyhf{}\\lhead{\\footnotesize "
           + p.citation_line().replace("\\\\", ",") + "}\\rhead{\\footnotesize "
           + (p.doi_text() if p.doi_printed else "") + "}\\renewcommand{\\headrulewidth}{0pt}}",
           hyperref_lines(p), "\\begin{document}",
           "\\title{" + tex(p.display_title()) + "}", "".join(auth),
           "\\date{" + ("\\today" if getattr(p, "dated", False) else p.dates_line()) + "}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\maketitle\\thispagestyle{firstpage}", p.body(), "\\end{document}"]
    return doc, {"class": version, "columns": 1 if "preprint" in opts else 2, "cover": False}


def layout_ieee(p):
    r = p.rng
    conf = r.random() < 0.5
    opts = ["conference"] if conf else ["journal"]
    if conf:
        blocks = []
        affs = p.affiliation_texts()
        for a in p.authors[:6]:
            blocks.append("\\IEEEauthorblockN{" + tex(p.name(a)) + "}\n\\IEEEauthorblockA{"
                          + tex(affs[a["affiliations"][0]]) + "\\\\ " + tex(p.email(a)) + "}")
        if len(p.authors) > 6:
            p.authors = p.authors[:6]
        author = "\n\\and\n".join(blocks)
    else:
        names = []
        for i, a in enumerate(p.authors):
            n = tex(p.name(a))
            if r.random() < 0.3:
                n += ",~\\IEEEmembership{" + r.choice(["Member,~IEEE", "Senior Member,~IEEE", "Fellow,~IEEE"]) + "}"
            names.append(n)
        author = ", ".join(names[:-1]) + (" and " if len(names) > 1 else "") + names[-1]
        author += "\\thanks{" + tex(p.affiliation_texts()[0]) + ". E-mail: " + tex(p.email(p.authors[0])) + "}"
        author += "\\thanks{Manuscript " + p.dates_line().lower() + ".}"
    doc = ["\\documentclass[" + ",".join(opts) + "]{IEEEtran}", preamble_common(p, font=False),
           hyperref_lines(p), "\\begin{document}",
           "\\title{" + tex(p.display_title()) + "}", "\\author{" + author + "}"]
    if not conf:
        doc.append("\\markboth{" + p.citation_line().replace("\\\\", ",") + "}{"
                   + tex(p.authors[0]['surname']) + " \\MakeLowercase{\\textit{et al.}}: "
                   + tex(p.title.split(':')[0]) + "}")
    doc += ["\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
            "\\begin{IEEEkeywords}", tex(", ".join(p.keywords)), "\\end{IEEEkeywords}"]
    if conf:
        doc.append("\\let\\thefootnote\\relax\\footnotetext{" + p.citation_line().replace("\\\\", ",")
                   + (" " + p.doi_text() if p.doi_printed else "") + "}")
    elif p.doi_printed:
        doc.append("\\let\\thefootnote\\relax\\footnotetext{Digital Object Identifier " + p.doi_text() + "}")
    doc += [p.body(), "\\end{document}"]
    return doc, {"class": "IEEEtran", "columns": 2, "cover": False}


def layout_elsarticle(p):
    r = p.rng
    opt = r.choice(["preprint", "review", "1p", "3p", "5p", "3p,twocolumn"])
    affs = p.affiliation_texts()
    auth = []
    for i, a in enumerate(p.authors):
        s = "\\author[" + ",".join(str(x + 1) for x in a["affiliations"]) + "]{" + tex(p.name(a))
        if i == 0:
            s += "\\corref{cor1}"
        s += "}"
        auth.append(s)
    used = sorted({x for a in p.authors for x in a["affiliations"]})
    addr = "\n".join("\\address[" + str(x + 1) + "]{" + tex(affs[x]) + "}" for x in used)
    doc = ["\\documentclass[" + opt + "]{elsarticle}", preamble_common(p),
           "\\usepackage{fancyhdr}\\fancypagestyle{pprintTitle}{\\fancyhf{}\\lhead{\\footnotesize "
           + p.citation_line().replace("\\\\", ",") + "}\\cfoot{\\footnotesize "
           + (p.doi_text() if p.doi_printed else p.copyright_line()) + "}\\renewcommand{\\headrulewidth}{0.4pt}}",
           hyperref_lines(p), "\\journal{" + tex(p.journal) + "}",
           "\\begin{document}", "\\begin{frontmatter}",
           "\\title{" + tex(p.display_title()) + "}", "\n".join(auth),
           "\\cortext[cor1]{Corresponding author. E-mail: " + tex(p.email(p.authors[0])) + "}", addr,
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\begin{keyword}", sep_keywords(p),
           "\\end{keyword}", "\\end{frontmatter}", p.body(), "\\end{document}"]
    return doc, {"class": "elsarticle", "columns": 2 if "twocolumn" in opt or opt == "5p" else 1,
                 "cover": False}


def layout_llncs(p):
    r = p.rng
    affs = p.affiliation_texts()
    used = sorted({x for a in p.authors for x in a["affiliations"]})
    renum = {x: i + 1 for i, x in enumerate(used)}
    names = []
    for a in p.authors:
        n = tex(p.name(a)) + "\\inst{" + ",".join(str(renum[x]) for x in a["affiliations"]) + "}"
        if r.random() < 0.15:
            n += "\\orcidID{0000-000" + str(r.randint(1, 3)) + "-" + "-".join(str(r.randint(1000, 9999)) for _ in range(2)) + "-" + str(r.randint(1000, 9999)) + "}"
        names.append(n)
    inst = " \\and ".join(tex(affs[x]) + "\\\\ \\email{" + tex(p.email(p.authors[0])) + "}" for x in used)
    cover = cover_page(p) if r.random() < 0.15 else ""
    doc = ["\\documentclass[runningheads]{llncs}", preamble_common(p, font=False),
           "\\usepackage{fancyhdr}\\fancypagestyle{firstpage}{\\fancyhf{}\\cfoot{\\footnotesize "
           + p.citation_line().replace("\\\\", ",") + (" " + p.doi_text() if p.doi_printed else "")
           + "}\\renewcommand{\\headrulewidth}{0pt}}", hyperref_lines(p),
           "\\begin{document}", cover,
           "\\title{" + tex(p.display_title()) + "}",
           "\\titlerunning{" + tex(p.title.split(':')[0]) + "}",
           "\\author{" + " \\and ".join(names) + "}",
           "\\authorrunning{" + tex(p.authors[0]['surname']) + (" et al." if len(p.authors) > 1 else "") + "}",
           "\\institute{" + inst + "}", "\\maketitle\\thispagestyle{firstpage}",
           "\\begin{abstract}", tex(p.abstract()),
           "\\keywords{" + tex(" \\and ".join(p.keywords)).replace("\\textbackslash{}and", "\\and") + "}",
           "\\end{abstract}", p.body(), "\\end{document}"]
    return doc, {"class": "llncs", "columns": 1, "cover": bool(cover)}


def layout_amsart(p):
    r = p.rng
    affs = p.affiliation_texts()
    auth = []
    for a in p.authors:
        auth.append("\\author{" + tex(p.name(a)) + "}\n\\address{" + tex(affs[a["affiliations"][0]])
                    + "}\n\\email{" + tex(p.email(a)) + "}")
    doc = ["\\documentclass[" + r.choice(["10pt", "11pt", "12pt"]) + "]{amsart}", preamble_common(p),
           "\\usepackage{fancyhdr}\\fancypagestyle{firstpage}{\\fancyhf{}\\lhead{\\footnotesize "
           + p.citation_line().replace("\\\\", ",") + "}\\cfoot{\\footnotesize "
           + (p.doi_text() if p.doi_printed else "") + "}\\renewcommand{\\headrulewidth}{0pt}}",
           hyperref_lines(p), "\\begin{document}",
           "\\title{" + tex(p.title) + "}", "\n".join(auth),
           "\\date{" + p.dates_line() + "}", "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           ("\\subjclass[" + str(p.msc_year) + "]{" + p.msc_codes + "}") if getattr(p, "msc_year", 0) else "",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\maketitle\\thispagestyle{firstpage}", p.body(), "\\end{document}"]
    return doc, {"class": "amsart", "columns": 1, "cover": False}


def layout_acmart(p):
    r = p.rng
    # The journal formats print a fixed journal of their own; the conference format names ours.
    fmt = "sigconf"
    affs = p.affiliation_texts()
    auth = []
    for a in p.authors:
        inst, _, city = affs[a["affiliations"][0]].rpartition(", ")
        parts = city.split(", ")
        auth.append("\\author{" + tex(p.name(a)) + "}\n\\affiliation{\\institution{" + tex(inst)
                    + "}\\country{" + tex(parts[-1]) + "}}\n\\email{" + tex(p.email(a)) + "}")
    month = MONTHS[p.month]
    t = p.pdf_title()
    doc = ["\\documentclass[" + fmt + "]{acmart}", "\\settopmatter{printacmref=true}",
           "\\copyrightyear{" + str(p.year) + "}",
           "\\acmConference[" + tex(p.journal_short or p.journal) + "]{" + tex(p.journal) + "}{"
           + MONTHS[p.month] + " " + str(p.year) + "}{" + tex(r.choice(pools.CITIES)) + "}",
           "\\acmBooktitle{" + tex(p.journal) + "}\\acmISBN{}\\acmPrice{}",
           "\\acmYear{" + str(p.year) + "}\\acmVolume{" + str(p.volume) + "}\\acmNumber{"
           + str(p.issue or 1) + "}\\acmMonth{" + str(p.month + 1) + "}",
           ("\\acmDOI{" + tex(p.doi) + "}") if p.doi_printed else "\\acmDOI{}",
           "\\setcopyright{none}",
           ("\\hypersetup{pdftitle={" + tex(t) + "}}") if t else "",
           "\\begin{document}",
           "\\title{" + tex(p.title) + "}", "\n".join(auth),
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\maketitle",
           "\\noindent{\\footnotesize " + p.citation_line().replace("\\\\", ",") + ", " + month + "}\\par",
           p.body(), "\\end{document}"]
    return doc, {"class": "acmart", "columns": 2, "cover": False}


def layout_mnras(p):
    r = p.rng
    p.corresponding = False
    names = p.author_line(marks="super", sep="comma-and", width=70)
    names = names.replace("}$", "}$\\thanks{E-mail: " + tex(p.email(p.authors[0])) + "}", 1)
    affs = p.affiliation_texts()
    aff = "\\\\ ".join(f"$^{{{x + 1}}}${tex(affs[x])}" for x in range(3))
    doc = ["\\documentclass[fleqn,usenatbib]{mnras}", preamble_common(p, font=False),
           hyperref_lines(p, loaded_by_class=True),
           "\\title[" + tex(p.title.split(':')[0][:40]) + "]{" + tex(p.title) + "}",
           "\\author[" + tex(p.authors[0]['surname']) + (" et al." if len(p.authors) > 1 else "") + "]{"
           + names + "\\\\ " + aff + "}",
           "\\date{Accepted " + str(p.year) + ". Received " + str(p.year - 1) + "}",
           "\\pubyear{" + str(p.year) + "}",
           "\\begin{document}", "\\pagestyle{plain}", "\\label{firstpage}", "\\pagerange{\\pageref{firstpage}--\\pageref{lastpage}}",
           "\\maketitle\\thispagestyle{empty}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\begin{keywords}", tex(" -- ".join(p.keywords)), "\\end{keywords}",
           "\\noindent{\\footnotesize " + p.citation_line().replace("\\\\", ",")
           + (" " + p.doi_text() if p.doi_printed else "") + "}\\par",
           p.body(), "\\label{lastpage}", "\\end{document}"]
    return doc, {"class": "mnras", "columns": 2, "cover": False}


# -- held-out layouts: classes and front matter that neither the training nor the test set uses --
HELDOUT_LAYOUTS = ["aastex", "achemso", "apa7", "amsproc", "scrartcl", "cas-dc", "cas-sc",
                   "revtex42", "nature", "spie", "ieeeconf", "jacow", "tufte", "memoir",
                   "publisher", "publisher"]

PLATFORMS = ["ScholarLink", "Periodica Online", "SciReader", "Meridian Journals Online"]


def stub_packages(**packages):
    """Stand-ins, written beside the paper, for packages that a class loads and this TeX
    installation lacks: name=definitions."""
    return "".join("\\begin{filecontents*}[overwrite]{" + name + ".sty}\n\\ProvidesPackage{" + name
                   + "}\n\\DeclareOption*{}\\ProcessOptions\\relax\n" + body
                   + "\\end{filecontents*}\n" for name, body in packages.items())


def orcid_mark(p):
    """The ORCID icon as it reads back in many PDFs: a short mark behind the name, or nothing."""
    return p.rng.choice(["", "\\,\\textsuperscript{\\tiny iD}", "\\,{\\tiny\\fbox{iD}}"])


def orcid_id(r):
    return "0000-000" + str(r.randint(1, 3)) + "-" + str(r.randint(1000, 9999)) + "-" + str(r.randint(1000, 9999))


def first_page_footer(p):
    """A citation footer as publishers print on the first page."""
    r = p.rng
    cite = ("Please cite this article as: " + tex(p.authors[0]["surname"])
            + (" et al." if len(p.authors) > 1 else "") + ", "
            + tex(p.title.split(":")[0][:50]) + (" \\dots" if len(p.title) > 50 else "") + ", "
            + p.citation_line().replace("\\\\", ","))
    lines = [r.choice([cite, p.citation_line().replace("\\\\", ",")])]
    if p.doi_printed:
        lines.append(p.doi_text())
    lines.append(open_access_line(p))
    return "\\\\ ".join(lines)


def open_access_line(p):
    r = p.rng
    return r.choice([
        f"\\copyright\\ {p.year} The Authors. Published by {r.choice(pools.PUBLISHERS)}.",
        f"\\copyright\\ {p.year} The Author(s). This is an open access article under the CC BY licence.",
        f"\\copyright\\ {p.year} {r.choice(pools.PUBLISHERS)}. All rights reserved.",
        f"0{r.randint(100, 999)}-{r.randint(1000, 9999)}/\\copyright\\ {p.year} Elsewhere Ltd. All rights reserved.",
    ])


def firstpage_style(p, foot, head=""):
    return ("\\usepackage{fancyhdr}\\fancypagestyle{firstpage}{\\fancyhf{}\\lhead{\\footnotesize "
            + head + "}\\cfoot{\\parbox{\\textwidth}{\\centering\\scriptsize " + foot
            + "}}\\renewcommand{\\headrulewidth}{0pt}\\setlength{\\footskip}{40pt}}\n")


def layout_aastex(p):
    r = p.rng
    affs = p.affiliation_texts()
    opts = r.choice(["twocolumn", "", "preprint", "twocolumn,linenumbers"])
    auth = []
    for i, a in enumerate(p.authors):
        s = "\\author" + (f"[{orcid_id(r)}]" if r.random() < 0.4 else "") + "{" + tex(p.name(a)) + "}\n"
        for x in a["affiliations"]:
            s += "\\affiliation{" + tex(affs[x]) + "}\n"
        if i == 0 and p.corresponding:
            s += "\\email{" + tex(p.email(a)) + "}\n"
        auth.append(s)
    ry = p.year - 1
    doc = [stub_packages(epsf="", ulem="\\newcommand\\sout[1]{#1}\\newcommand\\uline[1]{#1}"
                                        "\\newcommand\\normalem{}\n"), "\\documentclass[" + opts + "]{aastex631}", preamble_common(p, font=False),
           hyperref_lines(p, loaded_by_class=True),
           "\\received{" + MONTHS[r.randrange(12)] + " " + str(r.randint(1, 28)) + ", " + str(ry) + "}",
           "\\accepted{" + MONTHS[p.month] + " " + str(r.randint(1, 28)) + ", " + str(p.year) + "}",
           "\\submitjournal{" + tex(p.journal) + "}",
           # the draft line prints the date at the start of the document
           "\\renewcommand{\\today}{" + MONTHS[p.month] + " " + str(r.randint(1, 28)) + ", "
           + str(p.year) + "}",
           "\\shorttitle{" + tex(p.title.split(':')[0][:40]) + "}",
           "\\shortauthors{" + tex(p.authors[0]['surname']) + (" et al." if len(p.authors) > 1 else "") + "}",
           "\\begin{document}",
           ("\\correspondingauthor{" + tex(p.name(p.authors[0])) + "}") if p.corresponding else "",
           "\\title{" + tex(p.display_title()) + "}", "".join(auth),
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\keywords{" + tex(" --- ".join(p.keywords)) + "}",
           "\\noindent{\\footnotesize " + p.citation_line().replace("\\\\", ",")
           + (" " + p.doi_text() if p.doi_printed else "") + "}\\par",
           p.body(), "\\end{document}"]
    return doc, {"class": "aastex631", "columns": 2 if "twocolumn" in opts else 1, "cover": False}


def layout_achemso(p):
    r = p.rng
    affs = p.affiliation_texts()
    auth = []
    for i, a in enumerate(p.authors):
        s = "\\author{" + tex(p.name(a)) + "}\n"
        for x in a["affiliations"]:
            inst = affs[x].partition(", ")[0]
            s += "\\affiliation[" + tex(inst[:30]) + "]{" + tex(affs[x]) + "}\n"
        if i == 0:
            s += "\\email{" + tex(p.email(a)) + "}\n"
        auth.append(s)
    doc = ["\\documentclass[journal=" + r.choice(["jacsat", "jpccck", "ancham", "langd5", "inocaj"])
           + ",manuscript=" + r.choice(["article", "article", "letter"]) + "]{achemso}",
           preamble_common(p, font=False), "\\usepackage[hidelinks]{hyperref}",
           hyperref_lines(p, loaded_by_class=True),
           firstpage_style(p, first_page_footer(p), p.citation_line().replace("\\\\", ",")),
           "".join(auth), "\\title{" + tex(p.title) + "}",
           "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\begin{document}", "\\thispagestyle{firstpage}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.body(), "\\end{document}"]
    return doc, {"class": "achemso", "columns": 1, "cover": False}


def layout_apa7(p):
    r = p.rng
    affs = p.affiliation_texts()
    mode = r.choice(["jou", "man", "doc"])
    author = "\\author{" + p.author_line(marks="super", sep="comma-and") + "}\n"
    author += "\\affiliation{" + "\\\\".join(f"$^{{{i + 1}}}${tex(x)}" for i, x in enumerate(affs)) + "}\n"
    doc = [stub_packages(lmodern=""), "\\documentclass[" + mode + ",floatsintext]{apa7}", "\\usepackage[american]{babel}",
           preamble_common(p, font=False), hyperref_lines(p, loaded_by_class=True),
           "\\title{" + tex(p.title) + "}", "\\shorttitle{" + tex(p.title.split(':')[0][:40]) + "}",
           author,
           "\\leftheader{" + tex(p.authors[0]['surname']) + "}",
           "\\journal{" + tex(p.journal) + "}",
           "\\volume{" + str(p.volume) + "(" + str(p.issue) + "), " + p.pages_text() + "}",
           # The journal's head prints the year in its copyright; a manuscript dates its title page.
           "\\ccoppy{\\copyright\\ " + str(p.year) + " American Psychological Association}"
           if mode != "man" else "\\note{\\today}",
           "\\authornote{Correspondence concerning this article should be addressed to "
           + tex(p.name(p.authors[0])) + ", " + tex(affs[0]) + ". Email: " + tex(p.email(p.authors[0]))
           + (". " + p.doi_text() if p.doi_printed else "") + "}",
           "\\abstract{" + tex(p.abstract()) + "}", "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\begin{document}", "\\maketitle", p.body(), "\\end{document}"]
    return doc, {"class": "apa7", "columns": 2 if mode == "jou" else 1, "cover": False}


def layout_amsproc(p):
    r = p.rng
    affs = p.affiliation_texts()
    auth = []
    for a in p.authors:
        auth.append("\\author{" + tex(p.name(a)) + "}\n\\address{" + tex(affs[a["affiliations"][0]])
                    + "}\n\\email{" + tex(p.email(a)) + "}")
    doc = ["\\documentclass[" + r.choice(["10pt", "11pt"]) + "]{amsproc}", preamble_common(p),
           firstpage_style(p, p.citation_line().replace("\\\\", ",")
                           + (" " + p.doi_text() if p.doi_printed else ""),
                           tex(p.journal)),
           hyperref_lines(p), "\\begin{document}",
           "\\title{" + tex(p.title) + "}", "\n".join(auth),
           "\\subjclass[2020]{Primary " + str(r.randint(10, 99)) + "A" + str(r.randint(10, 99)) + "}",
           "\\date{" + p.dates_line() + "}", "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\maketitle\\thispagestyle{firstpage}", p.body(), "\\end{document}"]
    return doc, {"class": "amsproc", "columns": 1, "cover": False}


def authors_with_first_affiliation(p, affs):
    """Each author's name over the first affiliation in small type, joined by \\and."""
    return " \\and ".join(tex(p.name(a)) + "\\\\ {\\small " + tex(affs[a["affiliations"][0]])
                          + "}" for a in p.authors)


def layout_scrartcl(p):
    r = p.rng
    affs = p.affiliation_texts()
    if r.random() < 0.5:
        author = authors_with_first_affiliation(p, affs)
    else:
        author = p.author_line(marks=r.choice(["super", "thanks"]), width=55)
    doc = ["\\documentclass[" + r.choice(["10pt", "11pt", "12pt"]) + ","
           + r.choice(["onecolumn", "twocolumn"]) + "]{scrartcl}", preamble_common(p),
           firstpage_style(p, first_page_footer(p)), hyperref_lines(p),
           "\\subject{" + r.choice(["Research Article", "Original Research", "Technical Note", "Review"]) + "}",
           "\\title{" + tex(p.display_title()) + "}", "\\author{" + author + "}",
           "\\date{" + p.dates_line() + "}",
           "\\publishers{" + tex(p.journal) + "}" if r.random() < 0.5 else "",
           "\\begin{document}", "\\maketitle\\thispagestyle{firstpage}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           keywords_line(p), p.body(), "\\end{document}"]
    return doc, {"class": "scrartcl", "columns": 1, "cover": False}


def layout_cas(p, cls):
    r = p.rng
    affs = p.affiliation_texts()
    used = sorted({x for a in p.authors for x in a["affiliations"]})
    auth = []
    for i, a in enumerate(p.authors):
        extra = []
        if r.random() < 0.3:
            extra.append("orcid=" + orcid_id(r))
        s = "\\author[" + ",".join(str(x + 1) for x in a["affiliations"]) + "]{" + tex(p.name(a)) + "}"
        if extra:
            s += "[" + ",".join(extra) + "]"
        if i == 0:
            s += "\\cormark[1]\n\\ead{" + tex(p.email(a)) + "}"
        auth.append(s)
    addr = "\n".join("\\affiliation[" + str(x + 1) + "]{organization={" + tex(affs[x].rsplit(', ', 2)[0])
                     + "}, city={" + tex(affs[x].split(', ')[-2]) + "}, country={" + tex(affs[x].split(', ')[-1]) + "}}"
                     for x in used)
    doc = ["\\documentclass[a4paper,fleqn]{" + cls + "}", "\\usepackage[numbers]{natbib}",
           preamble_common(p, font=False),
           hyperref_lines(p, loaded_by_class=True),
           "\\shorttitle{" + tex(p.title.split(':')[0][:40]) + "}",
           "\\shortauthors{" + tex(p.authors[0]['surname']) + (" et al." if len(p.authors) > 1 else "") + "}",
           "\\begin{document}", "\\let\\WriteBookmarks\\relax",
           "\\title [mode = title]{" + tex(p.display_title()) + "}",
           "\n".join(auth), addr, "\\cortext[1]{Corresponding author}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\begin{keywords}", sep_keywords(p),
           "\\end{keywords}", "\\maketitle",
           "\\noindent{\\footnotesize " + p.citation_line().replace("\\\\", ",")
           + (" " + p.doi_text() if p.doi_printed else "") + "}\\par",
           p.body(), "\\end{document}"]
    return doc, {"class": cls, "columns": 2 if cls == "cas-dc" else 1, "cover": False}


def layout_revtex42(p):
    r = p.rng
    if r.random() < 0.5:
        opts = ["aps", r.choice(["prx", "prapplied", "prfluids", "prresearch", "pre", "prd"])]
    else:
        opts = ["aip", r.choice(["apl", "rsi", "pof", "jmp", "cha"])]
    opts += [r.choice(["reprint", "reprint", "preprint"]), r.choice(["superscriptaddress", "groupedaddress"])]
    affs = p.affiliation_texts()
    auth = []
    for a in p.authors:
        s = "\\author{" + tex(p.name(a)) + "}\n"
        if r.random() < 0.2:
            s += "\\email{" + tex(p.email(a)) + "}\n"
        for x in a["affiliations"]:
            s += "\\affiliation{" + tex(affs[x]) + "}\n"
        auth.append(s)
    if "groupedaddress" in opts:
        # The class groups by the addresses' texts, which two affiliations may share.
        print_grouped(p, lambda a: [affs[x] for x in a["affiliations"]])
    doc = ["\\documentclass[" + ",".join(opts) + "]{revtex4-2}", preamble_common(p, font=False),
           firstpage_style(p, first_page_footer(p), p.citation_line().replace("\\\\", ",")),
           hyperref_lines(p), "\\begin{document}",
           "\\preprint{" + r.choice(["APS/123-QED", "Preprint " + str(p.year), ""]) + "}",
           "\\title{" + tex(p.display_title()) + "}", "".join(auth),
           "\\date{" + p.dates_line() + "}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\maketitle\\thispagestyle{firstpage}", p.body(), "\\end{document}"]
    return doc, {"class": "revtex4-2", "columns": 1 if "preprint" in opts else 2, "cover": False}


def layout_nature(p):
    r = p.rng
    p.corresponding = False
    affs = p.affiliation_texts()
    names = ", ".join(tex(p.name(a)) + "$^{" + ",".join(str(x + 1) for x in a["affiliations"]) + "}$"
                      for a in p.authors[:-1])
    last = p.authors[-1]
    last_s = tex(p.name(last)) + "$^{" + ",".join(str(x + 1) for x in last["affiliations"]) + "}$"
    names = (names + " \\& " + last_s) if names else last_s
    doc = ["\\documentclass{nature}", preamble_common(p, font=False), hyperref_lines(p),
           firstpage_style(p, first_page_footer(p), tex(p.journal.upper()) + "\\hfill "
                           + r.choice(["ARTICLE", "LETTER", "ARTICLES"])),
           "\\title{" + tex(p.title) + "}", "\\author{" + names + "}",
           "\\begin{document}", "\\maketitle\\thispagestyle{firstpage}",
           "\\begin{affiliations}", "\n".join("\\item " + tex(x) for x in affs), "\\end{affiliations}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\noindent Correspondence and requests for materials should be addressed to "
           + tex(p.name(p.authors[0])) + " (email: " + tex(p.email(p.authors[0])) + ").\\par",
           p.body(), "\\end{document}"]
    return doc, {"class": "nature", "columns": 1, "cover": False}


def layout_spie(p):
    r = p.rng
    affs = p.affiliation_texts()
    used = sorted({x for a in p.authors for x in a["affiliations"]})
    letters = {x: "abc"[i] for i, x in enumerate(used)}
    names = ", ".join(tex(p.name(a)) + "$^{" + ",".join(letters[x] for x in a["affiliations"]) + "}$"
                      for a in p.authors)
    auth = ("\\author{" + names + "\\\\[1ex] {\\normalsize "
            + "\\\\ ".join("$^{" + letters[x] + "}$" + tex(affs[x]) for x in used) + "}}\n\\date{}")
    doc = ["\\documentclass[]{spie}", "\\renewcommand{\\baselinestretch}{1.0}",
           preamble_common(p, font=False), hyperref_lines(p),
           firstpage_style(p, first_page_footer(p), tex(p.journal)),
           "\\title{" + tex(p.title) + "}", auth,
           "\\authorinfo{Further author information: E-mail: " + tex(p.email(p.authors[0])) + "}",
           "\\begin{document}", "\\maketitle\\thispagestyle{firstpage}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           p.body(), "\\end{document}"]
    return doc, {"class": "spie", "columns": 1, "cover": False}


def layout_ieeeconf(p):
    r = p.rng
    names = p.author_line(marks="super", sep=r.choice(["comma-and", "comma"]), width=60)
    affs = p.affiliation_texts()
    doc = ["\\documentclass[letterpaper,10pt,conference]{IEEEconf}", preamble_common(p, font=False),
           hyperref_lines(p),
           "\\title{\\LARGE \\bf " + tex(p.display_title()) + "}",
           "\\author{" + names + "\\thanks{" + "; ".join(f"$^{{{i + 1}}}${tex(x)}" for i, x in enumerate(affs))
           + ". " + tex(p.email(p.authors[0])) + "}"
           + "\\thanks{" + p.citation_line().replace("\\\\", ",")
           + (" " + p.doi_text() if p.doi_printed else "") + "}}",
           "\\begin{document}", "\\maketitle\\thispagestyle{empty}\\pagestyle{empty}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.body(), "\\end{document}"]
    return doc, {"class": "IEEEconf", "columns": 2, "cover": False}


def print_grouped(p, key):
    """Notes that the authors are printed in groups of one key each (their affiliations), in the
    order of each group's first author: the truth lists them as printed, since no reader of the
    page can tell the order they were given in."""
    order = []
    for a in p.authors:
        if key(a) not in order:
            order.append(key(a))
    p.printed_authors = sorted(p.authors, key=lambda a: order.index(key(a)))


# The papers of jacow whose rows of names ran off the page's edge, by title and names: made again
# with their rows broken.
JACOW_BROKEN_ROWS = set()


def prints_past_page_edge(pdf):
    """Whether the first page prints text outside its sheet, which pdftotext leaves out unless
    asked for a wider area, as a viewer does."""
    def text(*area):
        try:
            return subprocess.run(["pdftotext", "-f", "1", "-l", "1", *area, "-enc", "UTF-8", pdf, "-"],
                                  capture_output=True, text=True, timeout=30).stdout
        except (OSError, subprocess.TimeoutExpired):
            return ""
    return text() != text("-x", "-2000", "-y", "-2000", "-W", "6000", "-H", "6000")


def layout_jacow(p):
    r = p.rng
    affs = p.affiliation_texts()
    p.rows_key = (p.title, tuple(p.name(a) for a in p.authors))
    first = p.authors[0]
    groups = {}
    for a in p.authors:
        groups.setdefault(a["affiliations"][0], []).append(a)
    parts = []
    for x, members in groups.items():
        printed = [tex(p.name(a)) + ("\\thanks{" + tex(p.email(a)) + "}" if a is first else "")
                   for a in members]
        parts.append(", ".join(printed) + ", " + tex(affs[x]))
        # The class sets each row of the author block centred and never breaks one: a group's
        # row wider than the text runs off the page's edge, its last names unprinted. Such a
        # paper is made again with its groups broken into rows of a width that fits, as its
        # authors would break them.
        widest = 80
        phrases = [(texed, p.name(a)) for texed, a in zip(printed, members)] \
            + [(tex(phrase), phrase) for phrase in affs[x].split(", ")]
        if p.rows_key in JACOW_BROKEN_ROWS and len(", ".join(plain for _, plain in phrases)) > widest:
            rows, row, width = [], [], 0
            for texed, plain in phrases:
                if row and width + 2 + len(plain) > widest:
                    rows.append(", ".join(row) + ",")
                    row, width = [], 0
                width += (2 if row else 0) + len(plain)
                row.append(texed)
            parts[-1] = "\\\\ ".join(rows + [", ".join(row)])
    print_grouped(p, lambda a: a["affiliations"][0])
    doc = [stub_packages(siunitx="\\newcommand\\sisetup[1]{}\\newcommand\\SI[2]{#1\\,#2}"
                         "\\newcommand\\si[1]{#1}\n", newtxtt="", lmodern="", tgtermes="", tgheros="", newtxmath=""),
           "\\documentclass[a4paper]{jacow}", preamble_common(p, font=False), hyperref_lines(p),
           firstpage_style(p, first_page_footer(p), tex(p.journal)),
           "\\title{" + tex(p.title) + "}", "\\author{" + "\\\\ ".join(parts) + "}",
           "\\begin{document}", "\\maketitle\\thispagestyle{firstpage}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.body(), "\\end{document}"]
    return doc, {"class": "jacow", "columns": 2, "cover": False}


def layout_tufte(p):
    r = p.rng
    affs = p.affiliation_texts()
    doc = ["\\documentclass{tufte-handout}", hyperref_lines(p, loaded_by_class=True),
           "\\title{" + tex(p.title) + "}",
           "\\author[" + tex(p.authors[0]['surname']) + (" et al." if len(p.authors) > 1 else "") + "]{"
           + p.author_line(marks="none", sep="comma-and", width=50) + "}",
           "\\date{" + MONTHS[p.month] + " " + str(p.year) + "}",
           "\\begin{document}", "\\maketitle",
           "\\marginnote{" + tex(p.journal) + ", " + p.citation_line().replace("\\\\", ",")
           + (" " + p.doi_text() if p.doi_printed else "") + "\\\\ " + tex(affs[0]) + "}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.body(), "\\end{document}"]
    return doc, {"class": "tufte-handout", "columns": 1, "cover": False}


def layout_memoir(p):
    r = p.rng
    affs = p.affiliation_texts()
    if r.random() < 0.5:
        author = authors_with_first_affiliation(p, affs)
    else:
        author = p.author_line(marks="super", width=50) + "\\\\[0.5em] " + p.affiliation_block(prefix="\\small ")
    doc = ["\\documentclass[" + r.choice(["article,", ""]) + r.choice(["10pt", "11pt", "12pt"])
           + (",twocolumn" if r.random() < 0.3 else "") + "]{memoir}", preamble_common(p),
           firstpage_style(p, first_page_footer(p), p.citation_line().replace("\\\\", ",")),
           hyperref_lines(p),
           "\\pretitle{\\begin{center}\\" + r.choice(["LARGE", "huge", "Large"]) + r.choice(["\\bfseries", "\\scshape", "\\sffamily"]) + " }",
           "\\posttitle{\\par\\end{center}\\vskip 0.5em}",
           "\\title{" + tex(p.display_title()) + "}", "\\author{" + author + "}",
           "\\date{" + p.dates_line() + "}",
           "\\begin{document}", "\\maketitle\\thispagestyle{firstpage}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.body(), "\\end{document}"]
    return doc, {"class": "memoir", "columns": 1, "cover": False}


def layout_publisher(p):
    """Front matter as publishers print it: journal banner, contents line, article type, authors
    with marks and ORCID icons, correspondence, dates, licence and a citation footer."""
    r = p.rng
    twocol = r.random() < 0.5
    affs = p.affiliation_texts()
    used = sorted({x for a in p.authors for x in a["affiliations"]})
    smallcaps = r.random() < 0.35
    marks_kind = r.choice(["super", "letters"])
    names = []
    for i, a in enumerate(p.authors):
        n = tex(p.name(a))
        if smallcaps:
            n = "{\\scshape " + n + "}"
        m = [str(used.index(x) + 1) if marks_kind == "super" else "abc"[used.index(x)]
             for x in a["affiliations"]]
        if i == 0 and p.corresponding:
            m.append("*")
        n += "\\textsuperscript{" + ",".join(m) + "}"
        if r.random() < 0.3:
            n += orcid_mark(p)
        names.append(n)
    sep = r.choice([", ", ", ", " $\\cdot$ ", " | "])
    if sep == ", " and len(names) > 1:
        author_text = ", ".join(names[:-1]) + r.choice([" and ", " \\& ", ", "]) + names[-1]
    else:
        author_text = sep.join(names)
    aff_text = "\\\\ ".join("\\textsuperscript{" + (str(used.index(x) + 1) if marks_kind == "super"
                                                    else "abc"[used.index(x)]) + "}" + tex(affs[x])
                            for x in used)
    block = []
    banner = r.choice(["contents", "band", "plain"])
    if banner == "contents":
        block.append("\\noindent\\fbox{\\parbox{0.97\\linewidth}{\\centering\\small Contents lists available at "
                     + r.choice(PLATFORMS) + "\\\\[0.3em] {\\Large\\bfseries " + tex(p.journal) + "}\\\\[0.3em]"
                     + "\\footnotesize journal homepage: www." + re.sub(r"[^a-z]", "", p.journal.lower())[:20]
                     + ".org}}\\par\\vspace{0.5em}")
        block.append("{\\footnotesize " + p.citation_line().replace("\\\\", ",") + "}\\par\\vspace{1em}")
    elif banner == "band":
        block.append("\\noindent\\colorbox{black!10}{\\parbox{0.97\\linewidth}{\\bfseries\\sffamily "
                     + tex(p.journal.upper()) + "\\hfill " + str(p.year) + "}}\\par\\vspace{0.3em}")
        block.append("{\\footnotesize " + r.choice(["Vol. ", "Volume "]) + str(p.volume) + ", "
                     + r.choice(["No. ", "Issue "]) + str(p.issue) + ", " + p.pages_text().replace("--", "--")
                     + (", " + p.doi_text() if p.doi_printed else "") + "}\\par\\vspace{1em}")
    else:
        block.append("{\\small\\itshape " + tex(p.journal) + "}\\hfill{\\small " + ("Open Access" if r.random() < 0.5 else "")
                     + "}\\par\\vspace{1em}")
    kind = r.choice(["RESEARCH ARTICLE", "Research Article", "ORIGINAL ARTICLE", "Open Access",
                     "ARTICLE", "Full Length Article", ""])
    if kind:
        block.append("{\\small\\bfseries\\sffamily " + kind + "}\\par\\vspace{0.8em}")
    title_font = r.choice(["\\LARGE\\bfseries", "\\huge", "\\Large\\sffamily\\bfseries", "\\LARGE"])
    block.append("{\\raggedright" + title_font + " " + tex(p.display_title()) + "\\par}\\vspace{1em}")
    block.append("{\\raggedright\\large " + author_text + "\\par}\\vspace{0.6em}")
    block.append("{\\raggedright\\footnotesize " + aff_text + "\\par}\\vspace{0.4em}")
    if p.corresponding or r.random() < 0.5:
        block.append("{\\raggedright\\footnotesize " + r.choice(["*Correspondence: ", "*Corresponding author. E-mail address: ",
                                                                 "Correspondence to: "])
                     + (tex(p.name(p.authors[0])) + ", " if r.random() < 0.5 else "")
                     + tex(p.email(p.authors[0])) + "\\par}\\vspace{0.4em}")
    block.append("{\\raggedright\\footnotesize " + p.dates_line() + "\\par}\\vspace{0.6em}")
    block.append("\\noindent\\rule{\\linewidth}{0.4pt}\\par{\\small\\noindent\\textbf{"
                 + r.choice(["Abstract", "ABSTRACT", "Summary"]) + "} " + tex(p.abstract()) + "\\par}")
    block.append("{\\small " + keywords_line(p) + "}")
    block.append("\\noindent\\rule{\\linewidth}{0.4pt}\\vspace{1em}")
    head = "\n".join(block)
    doc = ["\\documentclass[" + r.choice(["10pt", "11pt"]) + ",a4paper]{article}", preamble_common(p),
           "\\usepackage[margin=2cm]{geometry}\\usepackage{xcolor}",
           firstpage_style(p, first_page_footer(p)), hyperref_lines(p), "\\begin{document}"]
    if twocol:
        doc.append("\\twocolumn[{\n" + head + "\n}]\\thispagestyle{firstpage}")
    else:
        doc.append(head + "\\thispagestyle{firstpage}")
    doc += [p.body(), "\\end{document}"]
    return doc, {"class": "article", "columns": 2 if twocol else 1, "cover": False}



# -- second held-out set: classes and publisher pages that no other set uses ---------------------
HELDOUT2_LAYOUTS = ["emulateapj", "jmlr", "oup", "kluwer", "erae", "aiaa", "aomart", "ijmart",
                    "ejpecp", "megajournal", "megajournal", "megajournal", "society", "society",
                    "society"]


def names_with_marks(p, marks, star=True):
    """Each author's name with affiliation marks: digits, letters or none; the first gets a
    star when corresponding."""
    used = sorted({x for a in p.authors for x in a["affiliations"]})
    out = []
    for i, a in enumerate(p.authors):
        m = [] if marks == "none" else [str(used.index(x) + 1) if marks == "super"
                                        else "abcdef"[used.index(x)] for x in a["affiliations"]]
        if star and i == 0 and p.corresponding:
            m.append("*")
        out.append(tex(p.name(a)) + ("\\textsuperscript{" + ",".join(m) + "}" if m else ""))
    return out, used


def join_names(names, r):
    if len(names) == 1:
        return names[0]
    return ", ".join(names[:-1]) + r.choice([" and ", " and ", ", ", " \\& ", ", and "]) + names[-1]


def join_names_broken(names, widths, r, width=90):
    """join_names for a centred block that never breaks a line by itself: a line break follows
    the comma (or the last "and") wherever the next name would carry the line past width
    printed characters, so that no name runs off the page."""
    if len(names) == 1:
        return names[0]
    last = r.choice([" and ", " and ", ", ", " \\& ", ", and "])
    out, run = names[0], widths[0]
    for i in range(1, len(names)):
        sep = last if i == len(names) - 1 else ", "
        if run + len(sep) + widths[i] > width:
            out += sep.rstrip() + "\\\\ " + names[i]
            run = widths[i]
        else:
            out += sep + names[i]
            run += len(sep) + widths[i]
    return out


def short_citation(p):
    """The citation as megajournals print it in the margin: names, year, title, journal."""
    r = p.rng
    names = ", ".join(tex(a["surname"]) + " " + "".join(g[0] for g in re.split(r"[ -]", a["given"]) if g)
                      for a in p.authors[:6]) + (", et al." if len(p.authors) > 6 else "")
    return (names + " (" + str(p.year) + ") " + tex(p.title) + ". " + tex(p.journal_short or p.journal)
            + " " + str(p.volume) + "(" + str(p.issue) + "): " + p.pages_text()
            + (". " + column_doi(p.doi_text()) if p.doi_printed and r.random() < 0.7 else ""))


def column_doi(doi):
    """A DOI (as doi_text() gives it) set in a narrow column: whole where it fits the column,
    else broken after a slash or full stop, as a column breaks a long link, never hyphenated and
    never run past the column's edge into the text beside it."""
    inner = doi[len("\\mbox{"):-1]
    broken = " ".join("\\allowbreak".join("\\mbox{" + x + "}" for x in re.split(r"(?<=[/.])(?=\w)", word))
                      for word in inner.split(" "))
    return "\\sbox0{" + inner + "}\\ifdim\\wd0>\\linewidth " + broken + "\\else\\usebox0\\fi"


def layout_quantum(p):
    r = p.rng
    affs = p.affiliation_texts()
    auth = []
    for i, a in enumerate(p.authors):
        s = "\\author{" + tex(p.name(a)) + "}\n"
        if r.random() < 0.3:
            s += "\\orcid{" + orcid_id(r) + "}\n"
        if i == 0 and p.corresponding:
            s += "\\email{" + tex(p.email(a)) + "}\n"
        for x in a["affiliations"]:
            s += "\\affiliation{" + tex(affs[x]) + "}\n"
        auth.append(s)
    doc = [stub_packages(lmodern=""), "\\documentclass[a4paper,nopdfoutputerror," + r.choice(["onecolumn", "twocolumn"]) + "]{quantumarticle}",
           "\\usepackage[utf8]{inputenc}", hyperref_lines(p, loaded_by_class=True),
           "\\title{" + tex(p.display_title()) + "}", "".join(auth),
           "\\begin{document}", "\\maketitle",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\let\\thefootnote\\relax\\footnotetext{" + p.citation_line().replace("\\\\", ",")
           + (" " + p.doi_text() if p.doi_printed else "") + "}",
           p.body(), "\\end{document}"]
    return doc, {"class": "quantumarticle", "columns": 1, "cover": False}


def layout_asmejour(p):
    r = p.rng
    # The class prints "Journal of" before the name it is given.
    js = [j for j in load_journals_cached()[1::2] if j[0].startswith("Journal of ")]
    p.journal, p.journal_short = r.choice(js)
    affs = p.affiliation_texts()
    blocks = []
    for i, a in enumerate(p.authors[:6]):
        blocks.append("\\SetAuthorBlock{" + tex(p.name(a)) + ("\\CorrespondingAuthor" if i == 0 else "")
                      + "}{" + tex(affs[a["affiliations"][0]]).replace(", ", ",\\\\ ", 1)
                      + ("\\\\ email: " + tex(p.email(a)) if r.random() < 0.5 else "") + "}")
    p.authors = p.authors[:6]
    doc = [stub_packages(newtxtext="", inconsolata="", newtxmath="\\DeclareSymbolFont{lettersA}{U}{msa}{m}{n}\n"),
           "\\documentclass[" + r.choice(["", "barcolor=black", "barcolor=DodgerBlue4"]) + "]{asmejour}",
           hyperref_lines(p, loaded_by_class=True),
           "\\JourName{" + tex(p.journal[len("Journal of "):]) + "}", "\\PaperYear{" + str(p.year) + "}",
           "\\title{" + tex(p.title) + "}", "\n".join(blocks),
           "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\date{" + p.dates_line() + "}",
           "\\begin{document}", "\\maketitle",
           "\\let\\thefootnote\\relax\\footnotetext{" + p.citation_line().replace("\\\\", ",")
           + (" " + p.doi_text() if p.doi_printed else "") + "}",
           p.body(), "\\end{document}"]
    return doc, {"class": "asmejour", "columns": 2, "cover": False}


def layout_emulateapj(p):
    r = p.rng
    affs = p.affiliation_texts()
    names = []
    for i, a in enumerate(p.authors):
        names.append(tex(p.name(a)) + "\\altaffilmark{" + ",".join(str(x + 1) for x in a["affiliations"]) + "}")
    used = sorted({x for a in p.authors for x in a["affiliations"]})
    author = join_names(names, r)
    if r.random() < 0.5:
        aff = "\n".join("\\altaffiltext{" + str(x + 1) + "}{" + tex(affs[x]) + "}" for x in used)
        aff_in_front = False
    else:
        aff = "\\affil{" + "\\\\ ".join("$^{" + str(x + 1) + "}$" + tex(affs[x]) for x in used) + "}"
        aff_in_front = True
    doc = [stub_packages(epsf=""), "\\documentclass[" + r.choice(["", "iop", "apj", "twocolappendix"]) + "]{emulateapj}",
           preamble_common(p, font=False), hyperref_lines(p),
           "\\shorttitle{" + tex(p.title.split(':')[0][:40]) + "}",
           "\\shortauthors{" + tex(p.authors[0]['surname']) + (" et al." if len(p.authors) > 1 else "") + "}",
           "\\slugcomment{" + r.choice(["Published in ", "Accepted for publication in ", "To appear in "])
           + tex(p.journal) + ", " + p.citation_line().replace("\\\\", ",").replace(tex(p.journal) + ", ", "") + "}",
           "\\begin{document}",
           "\\title{" + tex(p.title) + "}", "\\author{" + author + "}",
           aff if aff_in_front else "",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\keywords{" + tex(" --- ".join(p.keywords)) + "}",
           "\\maketitle", "" if aff_in_front else aff,
           ("\\noindent{\\footnotesize " + p.doi_text() + "}\\par") if p.doi_printed else "",
           p.body(), "\\end{document}"]
    return doc, {"class": "emulateapj", "columns": 2, "cover": False}


def layout_jmlr(p):
    r = p.rng
    affs = p.affiliation_texts()
    blocks = []
    for i, a in enumerate(p.authors):
        blocks.append("\\Name{" + tex(p.name(a)) + "}" + " \\Email{" + tex(p.email(a)) + "}\\\\ \\addr "
                      + tex(affs[a["affiliations"][0]]))
    sep = r.choice(["\\AND", "\\AND", "\\\\"])
    doc = ["\\documentclass[" + r.choice(["pmlr", "wcp", "pmlr,twocolumn"]) + "]{jmlr}",
           preamble_common(p, font=False),
           "\\jmlrproceedings{" + tex(p.journal_short or p.journal) + "}{" + tex(p.journal) + "}",
           "\\jmlrvolume{" + str(p.volume) + "}", "\\jmlryear{" + str(p.year) + "}",
           "\\jmlrpages{" + p.pages_text() + "}",
           hyperref_lines(p, loaded_by_class=True),
           "\\title[" + tex(p.title.split(':')[0][:40]) + "]{" + tex(p.title) + "}",
           "\\author[" + tex(p.authors[0]['surname']) + (" et al." if len(p.authors) > 1 else "") + "]{"
           + ("\n" + sep + "\n").join(blocks) + "}",
           "\\editor{" + tex(r.choice(pools.GIVEN_TRAIN)) + " " + tex(r.choice(pools.SURNAME_TRAIN)) + "}",
           "\\begin{document}", "\\maketitle",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\begin{keywords}", tex(", ".join(p.keywords)), "\\end{keywords}",
           ("\\noindent{\\footnotesize " + p.doi_text() + "}\\par") if p.doi_printed else "",
           p.body(), "\\end{document}"]
    return doc, {"class": "jmlr", "columns": 1, "cover": False}


def layout_oup(p, unlisted=False):
    r = p.rng
    if unlisted:
        p.journal, p.journal_short = random.Random(p.title + "/unlisted").choice(OUP_UNLISTED), ""
    affs = p.affiliation_texts()
    used = sorted({x for a in p.authors for x in a["affiliations"]})
    auth = []
    for i, a in enumerate(p.authors):
        marks = ",".join(str(used.index(x) + 1) for x in a["affiliations"])
        if i == 0 and p.corresponding:
            marks += ",$\\ast$"
        auth.append("\\author[" + marks + "]{" + tex(p.name(a)) + "}")
    ry = p.year - 1
    doc = ["\\documentclass[unnumsec,webpdf," + r.choice(["contemporary", "modern", "traditional"]) + ","
           + r.choice(["large", "medium", "small"]) + "]{oup-authoring-template}", "\\providecommand{\\today}{}",
           hyperref_lines(p, loaded_by_class=True),
           "\\journaltitle{" + tex(p.journal) + "}",
           "\\DOI{" + (tex(p.doi) if p.doi_printed else "") + "}",
           "\\copyrightyear{" + str(p.year) + "}", "\\pubyear{" + str(p.year) + "}",
           "\\access{Advance Access Publication Date: " + str(r.randint(1, 28)) + " " + MONTHS[p.month]
           + " " + str(p.year) + "}",
           "\\appnotes{" + r.choice(["Original Article", "Paper", "Research Article"]) + "}",
           "\\firstpage{" + str(p.first_page) + "}", "\\lastpage{" + str(p.last_page) + "}",
           "\\vol{" + str(p.volume) + "}", "\\issue{" + str(p.issue) + "}",
           "\\begin{document}",
           "\\title[" + tex(p.title.split(':')[0][:40]) + "]{" + tex(p.title) + "}",
           "\n".join(auth),
           "\n".join("\\address[" + str(used.index(x) + 1) + "]{" + tex(affs[x]) + "}" for x in used),
           "\\corresp[$\\ast$]{Corresponding author. \\href{mailto:x}{" + tex(p.email(p.authors[0])) + "}}",
           "\\received{" + str(r.randint(1, 28)) + "}{" + str(r.randint(1, 12)) + "}{" + str(ry) + "}",
           "\\revised{" + str(r.randint(1, 28)) + "}{" + str(r.randint(1, 12)) + "}{" + str(p.year) + "}",
           "\\accepted{" + str(r.randint(1, 28)) + "}{" + str(r.randint(1, 12)) + "}{" + str(p.year) + "}",
           "\\abstract{" + tex(p.abstract()) + "}",
           "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\maketitle",
           "\\noindent{\\footnotesize " + p.citation_line().replace("\\\\", ",") + "}\\par",
           p.body(), "\\end{document}"]
    return doc, {"class": "oup-authoring-template", "columns": 1, "cover": False}


def layout_kluwer(p):
    r = p.rng
    affs = p.affiliation_texts()
    auth = []
    for i, a in enumerate(p.authors):
        auth.append("\\author{" + tex(p.name(a)) + ("\\email{" + tex(p.email(a)) + "}" if r.random() < 0.4 else "") + "}")
        auth.append("\\institute{" + tex(affs[a["affiliations"][0]]) + "}")
    doc = ["\\documentclass{kluwer}", preamble_common(p, font=False),
           hyperref_lines(p),
           firstpage_style(p, p.citation_line().replace("\\\\", ",") + (" " + p.doi_text() if p.doi_printed else "")
                           + "\\\\ " + open_access_line(p)),
           "\\begin{document}", "\\begin{article}", "\\begin{opening}",
           "\\title{" + tex(p.title) + "}", "\n".join(auth),
           "\\runningauthor{" + tex(p.authors[0]['surname']) + (" et al." if len(p.authors) > 1 else "") + "}",
           "\\runningtitle{" + tex(p.title.split(':')[0][:40]) + "}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\end{opening}", "\\thispagestyle{firstpage}",
           p.body(), "\\end{article}", "\\end{document}"]
    return doc, {"class": "kluwer", "columns": 1, "cover": False}


def layout_erae(p):
    r = p.rng
    affs = p.affiliation_texts()
    names, used = names_with_marks(p, r.choice(["super", "letters", "none"]))
    aff = "\\\\ ".join(tex(affs[x]) for x in used)
    doc = ["\\documentclass[author,date]{erae}", "\\usepackage[utf8]{inputenc}",
           # the class sets the spacing of section heads and leaves their format to this TeX's titlesec
           "\\titleformat{\\section}{\\normalfont\\large\\bfseries}{\\thesection}{1em}{}", hyperref_lines(p),
           firstpage_style(p, first_page_footer(p)),
           "\\title{" + tex(p.title) + "}", "\\author{" + join_names(names, r) + "}",
           "\\affiliation{" + aff + "}", "\\date{" + p.dates_line() + "}",
           "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\jelclass{" + "Q" + str(r.randint(10, 59)) + ", C" + str(r.randint(10, 99)) + "}",
           "\\begin{document}", "\\maketitle\\thispagestyle{firstpage}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.body(), "\\end{document}"]
    return doc, {"class": "erae", "columns": 1, "cover": False}


def layout_aiaa(p):
    r = p.rng
    affs = p.affiliation_texts()
    groups = {}
    for a in p.authors:
        groups.setdefault(a["affiliations"][0], []).append(a)
    parts = []
    for x, members in groups.items():
        names = join_names_broken([tex(p.name(a)) + ("\\thanks{" + r.choice(["Professor", "Research Scientist",
                                                                    "Graduate Student", "Senior Engineer"])
                                             + ", " + tex(affs[x].split(", ")[0])
                                             + (", AIAA Member." if r.random() < 0.5 else ".") + "}"
                                             if p.authors.index(a) < 6 else "")
                                   for a in members], [len(p.name(a)) + 1 for a in members], r)
        parts.append(names + "\\\\ {\\normalsize\\itshape " + tex(affs[x]) + "}")
    print_grouped(p, lambda a: a["affiliations"][0])
    doc = ["\\documentclass[]{aiaa-tc}", preamble_common(p, font=False), hyperref_lines(p),
           firstpage_style(p, first_page_footer(p), tex(p.journal)),
           "\\title{" + tex(p.title) + "}", "\\author{" + "\\\\[1em] ".join(parts) + "}",
           "\\begin{document}", "\\maketitle\\thispagestyle{firstpage}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.body(), "\\end{document}"]
    return doc, {"class": "aiaa-tc", "columns": 1, "cover": False}


def layout_asmeconf(p):
    r = p.rng
    affs = p.affiliation_texts()
    blocks = []
    for i, a in enumerate(p.authors[:6]):
        blocks.append("\\SetAuthorBlock{" + tex(p.name(a))
                      + ("\\CorrespondingAuthor{" + tex(p.email(a)) + "}" if i == 0 else "")
                      + "}{" + tex(affs[a["affiliations"][0]]).replace(", ", ",\\\\ ", 1) + "}")
    p.authors = p.authors[:6]
    doc = [stub_packages(newtxtext="", inconsolata="", newtxmath="\\DeclareSymbolFont{lettersA}{U}{msa}{m}{n}\n"),
           "\\documentclass[" + r.choice(["", "grid", "nofoot"]) + "]{asmeconf}",
           hyperref_lines(p, loaded_by_class=True),
           "\\ConfName{" + tex(p.journal) + "}", "\\ConfAcronym{" + tex(p.journal_short or "Proceedings") + " " + str(p.year) + "}",
           "\\ConfDate{" + MONTHS[p.month] + " " + str(r.randint(1, 20)) + "--" + str(r.randint(21, 28)) + ", " + str(p.year) + "}",
           "\\ConfCity{" + tex(r.choice(pools.CITIES)) + "}", "\\PaperNo{" + str(r.randint(1000, 9999)) + "}",
           "\\title{" + tex(p.title) + "}", "\n".join(blocks),
           "\\begin{document}", "\\maketitle",
           "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\let\\thefootnote\\relax\\footnotetext{" + p.citation_line().replace("\\\\", ",")
           + (" " + p.doi_text() if p.doi_printed else "") + "}",
           p.body(), "\\end{document}"]
    return doc, {"class": "asmeconf", "columns": 2, "cover": False}


def layout_ams_journal(p, cls, journal):
    """A mathematics journal's own class, which prints its own name, volume and page span."""
    r = p.rng
    p.journal, p.journal_short = journal, ""
    affs = p.affiliation_texts()
    auth = []
    for a in p.authors:
        auth.append("\\author{" + tex(p.name(a)) + "}\n\\address{" + tex(affs[a["affiliations"][0]])
                    + "}\n\\email{" + tex(p.email(a)) + "}")
    meta = ["\\volumenumber{" + str(p.volume) + "}", "\\issuenumber{" + str(p.issue) + "}",
            "\\publicationyear{" + str(p.year) + "}", "\\startpage{" + str(p.first_page) + "}",
            "\\endpage{" + str(p.last_page) + "}",
            "\\doinumber{" + (tex(p.doi) if p.doi_printed else "") + "}",
            "\\received{" + MONTHS[r.randrange(12)] + " " + str(r.randint(1, 28)) + ", " + str(p.year - 1) + "}"]
    if cls == "ijmart":
        meta = ["\\def\\currentvolume{" + str(p.volume) + "}\\def\\currentyear{" + str(p.year) + "}",
                "\\pagespan{" + str(p.first_page) + "}{" + str(p.last_page) + "}",
                "\\doiinfo{" + (tex(p.doi) if p.doi_printed else "") + "}"]
    doc = ["\\documentclass{" + cls + "}", "\\usepackage[T1]{fontenc}\\usepackage{mathptmx}",
           hyperref_lines(p, loaded_by_class=cls == "aomart")] + meta + [
           "\\title{" + tex(p.title) + "}", "\n".join(auth),
           "\\keywords{" + tex(", ".join(p.keywords)) + "}", "\\begin{document}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\maketitle", p.body(), "\\end{document}"]
    return doc, {"class": cls, "columns": 1, "cover": False}


def layout_megajournal(p):
    """An open-access megajournal's first page: an article-type label, a margin column of
    citation, editor, dates, licence and statements beside the title and authors, numbered
    affiliations with equal-contribution and correspondence marks, ORCID icons."""
    r = p.rng
    affs = p.affiliation_texts()
    names, used = names_with_marks(p, "super", star=False)
    equal = r.random() < 0.3 and len(names) > 2
    for i in range(len(names)):
        extra = []
        if equal and i < 2:
            extra.append("$\\dagger$")
        if i == 0 and p.corresponding:
            extra.append("*")
        if extra:
            names[i] = names[i][:-1] + "," + ",".join(extra) + "}" if "textsuperscript" in names[i] else names[i]
        if r.random() < 0.3:
            names[i] += orcid_mark(p)
    sans = r.random() < 0.6
    ry = p.year - 1

    def d(y):
        return f"{MONTHS[r.randrange(12)]} {r.randint(1, 28)}, {y}" if r.random() < 0.5 else f"{r.randint(1, 28)} {MONTHS[r.randrange(12)]} {y}"
    side = ["{\\bfseries " + r.choice(["OPEN ACCESS", "Open Access", "Check for updates"]) + "}"]
    side.append("\\textbf{Citation:} " + short_citation(p))
    if r.random() < 0.6:
        side.append("\\textbf{Editor:} " + tex(r.choice(pools.GIVEN_TRAIN)) + " " + tex(r.choice(pools.SURNAME_TRAIN))
                    + ", " + tex(r.choice(pools.INSTITUTIONS)))
    side.append("\\textbf{Received:} " + d(ry) + "\\\\ \\textbf{Accepted:} " + d(p.year)
                + "\\\\ \\textbf{Published:} " + d(p.year))
    side.append("\\textbf{Copyright:} \\copyright\\ " + str(p.year) + " " + tex(p.authors[0]["surname"])
                + (" et al" if len(p.authors) > 1 else "")
                + ". This is an open access article distributed under the terms of the Creative Commons "
                  "Attribution License, which permits unrestricted use, distribution, and reproduction in "
                  "any medium, provided the original author and source are credited.")
    if r.random() < 0.5:
        side.append("\\textbf{Data Availability Statement:} All relevant data are within the paper.")
    if r.random() < 0.5:
        side.append("\\textbf{Competing interests:} The authors have declared that no competing interests exist.")
    main = []
    main.append("{\\small\\bfseries" + ("\\sffamily" if sans else "") + " " + r.choice(
        ["RESEARCH ARTICLE", "Research Article", "Article", "ORIGINAL RESEARCH", "Research Paper"]) + "}\\par\\vspace{0.8em}")
    main.append("{\\raggedright" + r.choice(["\\LARGE", "\\Large", "\\huge"]) + "\\bfseries" + ("\\sffamily" if sans else "")
                + " " + tex(p.display_title()) + "\\par}\\vspace{1em}")
    main.append("{\\raggedright" + r.choice(["\\large", "\\normalsize"]) + ("\\sffamily" if sans else "")
                + ("\\bfseries" if r.random() < 0.5 else "") + " " + join_names(names, r) + "\\par}\\vspace{0.8em}")
    main.append("{\\raggedright\\footnotesize " + "\\\\ ".join("\\textbf{" + str(used.index(x) + 1) + "} " + tex(affs[x]) for x in used)
                + "\\par}\\vspace{0.5em}")
    notes = []
    if equal:
        notes.append("$\\dagger$ These authors contributed equally to this work.")
    if p.corresponding:
        notes.append("* " + tex(p.email(p.authors[0])))
    if notes:
        main.append("{\\raggedright\\footnotesize " + "\\\\ ".join(notes) + "\\par}\\vspace{0.8em}")
    abstract_box = r.random() < 0.5
    ab = ("{\\bfseries" + ("\\sffamily" if sans else "") + " Abstract}\\par\\smallskip " + tex(p.abstract()))
    if abstract_box:
        main.append("\\noindent\\colorbox{black!8}{\\parbox{0.95\\linewidth}{\\small " + ab + "}}\\par")
    else:
        main.append("{\\small " + ab + "\\par}")
    doc = ["\\documentclass[" + r.choice(["10pt", "11pt"]) + ",a4paper]{article}", preamble_common(p),
           "\\usepackage[margin=1.6cm]{geometry}\\usepackage{xcolor}",
           "\\usepackage{fancyhdr}\\fancypagestyle{firstpage}{\\fancyhf{}\\lhead{\\footnotesize "
           + ("\\colorbox{black!15}{\\bfseries " + tex(p.journal) + "}" if r.random() < 0.5 else tex(p.journal))
           + "}\\rhead{\\footnotesize " + (p.doi_text() if p.doi_printed and r.random() < 0.5 else "")
           + "}\\cfoot{\\footnotesize " + tex(p.journal_short or p.journal) + " $|$ " + (p.doi_text() if p.doi_printed else "")
           + " " + MONTHS[p.month] + " " + str(p.year) + "}\\renewcommand{\\headrulewidth}{0pt}}\n"
           "\\pagestyle{fancy}\\fancyhf{}\\fancyhead[L]{\\footnotesize " + tex(p.title.split(':')[0][:60])
           + "}\\fancyfoot[L]{\\footnotesize " + tex(p.journal_short or p.journal) + " $|$ " + (p.doi_text() if p.doi_printed else "")
           + "}\\fancyfoot[R]{\\footnotesize\\thepage\\ / " + str(p.last_page - p.first_page + 1) + "}",
           hyperref_lines(p), "\\begin{document}"]
    left = r.random() < 0.8
    side_box = ("\\begin{minipage}[t]{0.26\\textwidth}\\scriptsize\\raggedright "
                + "\\\\[0.8em] ".join(side) + "\\end{minipage}")
    main_box = "\\begin{minipage}[t]{0.7\\textwidth}\n" + "\n".join(main) + "\n\\end{minipage}"
    doc.append("\\thispagestyle{firstpage}\\noindent" + (side_box + "\\hfill" + main_box if left
                                                          else main_box + "\\hfill" + side_box) + "\\par\\vspace{1.5em}")
    doc += [p.body(), "\\end{document}"]
    return doc, {"class": "article", "columns": 1, "cover": False}


def layout_society(p):
    """A learned society's journal: a banner with the journal's name and citation, a running
    head, an article-type label, authors with letter marks and footnote symbols, affiliations
    and the corresponding author in first-page footnotes, a boxed abstract, two columns."""
    r = p.rng
    affs = p.affiliation_texts()
    used = sorted({x for a in p.authors for x in a["affiliations"]})
    kind = r.choice(["letters", "super", "symbols"])
    symbols = ["*", "\\dagger", "\\ddagger", "\\S", "\\P", "\\|"]
    names = []
    for i, a in enumerate(p.authors):
        if kind == "symbols":
            m = [symbols[min(used.index(x) + 1, 5)] for x in a["affiliations"]]
            m = "$^{" + ",".join(m) + ("" if i else ",*") * (1 if p.corresponding and i == 0 else 0) + "}$"
        else:
            m = [str(used.index(x) + 1) if kind == "super" else "abcdef"[used.index(x)] for x in a["affiliations"]]
            if i == 0 and p.corresponding:
                m.append("*")
            m = "\\textsuperscript{" + ",".join(m) + "}"
        n = tex(p.name(a))
        if r.random() < 0.15:
            n = "{\\scshape " + n + "}"
        names.append(n + m + (orcid_mark(p) if r.random() < 0.2 else ""))
    mark_of = (lambda x: "$^{" + symbols[min(used.index(x) + 1, 5)] + "}$") if kind == "symbols" else \
        (lambda x: "\\textsuperscript{" + (str(used.index(x) + 1) if kind == "super" else "abcdef"[used.index(x)]) + "}")
    foot = [mark_of(x) + tex(affs[x]) for x in used]
    if p.corresponding:
        foot.append("*Corresponding author. " + r.choice(["E-mail: ", "Email: ", "Tel.: +1 555 0100; e-mail: "])
                    + tex(p.email(p.authors[0])))
    banner_kind = r.choice(["rule", "box", "two"])
    cite = p.citation_line().replace("\\\\", ",")
    if banner_kind == "rule":
        banner = ("{\\sffamily\\bfseries\\large " + tex(p.journal) + "}\\hfill{\\footnotesize " + cite
                  + "}\\par\\vspace{-0.4em}\\noindent\\rule{\\textwidth}{1.5pt}\\par\\vspace{0.2em}")
    elif banner_kind == "box":
        banner = ("\\noindent\\colorbox{black!80}{\\parbox{0.98\\textwidth}{\\color{white}\\sffamily\\bfseries\\Large "
                  + tex(p.journal.upper()) + "}}\\par\\vspace{0.3em}{\\footnotesize " + cite + "}\\par")
    else:
        banner = ("\\noindent{\\footnotesize\\itshape " + tex(p.journal) + "}\\hfill{\\footnotesize Vol.~"
                  + str(p.volume) + ", No.~" + str(p.issue) + ", " + MONTHS[p.month] + " " + str(p.year)
                  + "}\\par\\noindent\\rule{\\textwidth}{0.4pt}\\par")
    doi = ("{\\footnotesize " + p.doi_text() + "}\\par") if p.doi_printed else ""
    head = [banner, doi if r.random() < 0.5 else "", "\\vspace{1.5em}"]
    label = r.choice(["Research Article", "ORIGINAL ARTICLE", "Regular Article", "Article", ""])
    if label:
        head.append("{\\small\\sffamily\\color{black!70} " + label + "}\\par\\vspace{0.6em}")
    head.append("{\\centering " + r.choice(["\\LARGE\\bfseries", "\\Large\\bfseries", "\\LARGE", "\\huge\\sffamily"])
                + " " + tex(p.display_title()) + "\\par}\\vspace{1em}")
    head.append("{\\centering\\large " + join_names(names, r) + "\\par}\\vspace{0.8em}")
    aff_in_head = r.random() < 0.4
    if aff_in_head:
        head.append("{\\centering\\footnotesize\\itshape " + "\\\\ ".join(foot) + "\\par}\\vspace{0.8em}")
    head.append("{\\centering\\footnotesize " + p.dates_line() + "\\par}\\vspace{0.8em}")
    head.append("\\noindent\\fbox{\\parbox{0.96\\textwidth}{\\small\\textbf{" + r.choice(["Abstract", "ABSTRACT", "Summary"])
                + "}\\quad " + tex(p.abstract()) + "\\\\[0.4em] \\textit{" + r.choice(["Keywords", "Key words"]) + ":} "
                + tex("; ".join(p.keywords)) + "}}\\par\\vspace{1em}")
    doc = ["\\documentclass[" + r.choice(["10pt", "11pt"]) + ",a4paper,twocolumn]{article}", preamble_common(p),
           "\\usepackage[margin=1.8cm]{geometry}\\usepackage{xcolor}",
           firstpage_style(p, open_access_line(p) + ("" if doi and r.random() < 0.5 else "\\\\ " + (p.doi_text() if p.doi_printed else ""))),
           "\\pagestyle{fancy}\\fancyhf{}\\fancyhead[L]{\\footnotesize " + tex(p.authors[0]["surname"])
           + (" et al." if len(p.authors) > 1 else "") + "}\\fancyhead[R]{\\footnotesize\\itshape "
           + tex(p.journal_short or p.journal) + " " + str(p.volume) + " (" + str(p.year) + ")}\\fancyfoot[C]{\\thepage}",
           hyperref_lines(p), "\\begin{document}",
           "\\twocolumn[{\n" + "\n".join(x for x in head if x) + "\n}]\\thispagestyle{firstpage}"]
    if not aff_in_head:
        doc.append("{\\renewcommand{\\thefootnote}{}\\footnotetext{\\raggedright " + "\\\\ ".join(foot) + "}}")
    doc += [p.body(), "\\end{document}"]
    return doc, {"class": "article", "columns": 2, "cover": False}



def layout_ejpecp(p):
    """A probability journal's class: its own name and logo, volume, paper number and pages in
    a header, authors with footnoted addresses."""
    r = p.rng
    ecp = r.random() < 0.4
    p.journal = "Electronic Communications in Probability" if ecp else "Electronic Journal of Probability"
    p.journal_short = "Electron. Commun. Probab." if ecp else "Electron. J. Probab."
    affs = p.affiliation_texts()
    # The class sets the names in the standard title's box, which never breaks a line: a list
    # longer than three names is given as the class's template gives it, each name a box of its
    # own joined by \and, so that the names break between them as printed.
    names = (", " if len(p.authors) <= 3 else " \\and ").join(
        tex(p.name(a)) + ("\\footnote{" + tex(affs[a["affiliations"][0]]) + ". \\EMAIL{"
                          + tex(p.email(a)) + "}}" if i < 6 else "")
        for i, a in enumerate(p.authors))
    doc = [stub_packages(dsfont="\\newcommand\\mathds[1]{\\mathbb{#1}}\n", bera=""),
           "\\documentclass[" + ("ECP" if ecp else "EJP") + "]{ejpecp}", "\\usepackage[utf8]{inputenc}",
           "\\TITLE{" + tex(p.title) + "}", "\\SHORTTITLE{" + tex(p.title.split(':')[0][:40]) + "}",
           "\\AUTHORS{" + names + "}", "\\KEYWORDS{" + tex("; ".join(p.keywords)) + "}",
           "\\AMSSUBJ{60J" + str(r.randint(10, 99)) + "}",
           "\\SUBMITTED{" + MONTHS[r.randrange(12)] + " " + str(r.randint(1, 28)) + ", " + str(p.year - 1) + "}",
           "\\ACCEPTED{" + MONTHS[p.month] + " " + str(r.randint(1, 28)) + ", " + str(p.year) + "}",
           "\\VOLUME{" + str(p.volume) + "}", "\\YEAR{" + str(p.year) + "}",
           "\\PAPERNUM{" + str(p.issue) + "}", "\\PAGESTART{" + str(p.first_page) + "}",
           "\\PAGEEND{" + str(p.last_page) + "}",
           # the class prints the DOI whatever was drawn
           "\\DOI{" + tex(p.doi) + "}",
           "\\ABSTRACT{" + tex(p.abstract()) + "}",
           hyperref_lines(p, loaded_by_class=True),
           "\\begin{document}", p.body(), "\\end{document}"]
    return doc, {"class": "ejpecp", "columns": 1, "cover": False}


# -- what real first pages carry besides the front matter ------------------------------------------
# Formula tokens set with sub- and superscripts; the truth spells them with plain digits.
FORMULA_TOKENS = ["TiO\u2082", "CO\u2082", "H\u2082O", "Fe\u2083O\u2084", "CH\u2084", "N\u2082O",
                  "L\u00b2", "H\u00b9", "\u2113\u2081-Regularized", "R\u00b2", "SO\u2082", "MoS\u2082"]
FORMULA_TEX = {"\u2080": "$_{0}$", "\u2081": "$_{1}$", "\u2082": "$_{2}$", "\u2083": "$_{3}$",
               "\u2084": "$_{4}$", "\u00b9": "$^{1}$", "\u00b2": "$^{2}$", "\u2113": "$\\ell$"}
REFERENCE_HEADINGS = ["References", "REFERENCES", "Bibliography", "Literature Cited", "References and Notes",
                      "REFERENCES CITED"]
MULTI_GIVEN = ["José Luis", "María José", "Jean Pierre", "Anna Maria", "Juan Carlos", "Maria Teresa",
               "Ana Sofía", "Luis Miguel"]
PARTICLE_EXTRA = ["van 't Hof", "van 't Veer", "van 't Riet", "'t Hart"]


def plain_formula(text):
    import unicodedata
    return unicodedata.normalize("NFKC", text)


def reference_doi(f, year):
    return f.choice([
        lambda: f"10.1016/j.{f.choice(['jhydrol', 'rse', 'cell', 'jbiomech', 'eswa'])}.{year}.{f.randint(1, 12):02d}.{f.randint(1, 999):03d}",
        lambda: f"10.1038/s{f.randint(41467, 41598)}-0{f.randint(17, 24)}-{f.randint(10000, 99999)}-{f.randint(0, 9)}",
        lambda: f"10.1103/PhysRevLett.{f.randint(80, 130)}.{f.randint(100000, 999999)}",
        lambda: f"10.1007/s{f.randint(10000, 13000)}-0{f.randint(10, 23)}-{f.randint(1000, 9999)}-{f.randint(0, 9)}",
        lambda: f"10.1002/{f.choice(['anie', 'adma', 'qj', 'joc'])}.{f.randint(200000, 299999)}",
        lambda: f"10.{f.randint(1000, 9999)}/{f.choice(['abc', 'jgr', 'met'])}{f.randint(1000, 99999)}",
    ])()


def reference_list(p, f, journals, surnames, words, extra=None):
    """A reference list as papers print them: numbered or by author and year, with journals,
    volumes, pages, years and DOIs of the cited works. With extra (random numbers of their own,
    so that the lists drawn without it stay as they were), some cited works are numbered by
    article ("81, 561108 (2010)") and some entries give the volume and issue in words."""
    style = f.choice(["bracket", "bracket", "dotted", "authoryear", "authoryear"])
    heading = f.choice(REFERENCE_HEADINGS)
    out = ["\\section*{" + heading + "}\n{\\small\\raggedright\n"]
    for i in range(f.randint(8, 18)):
        names = [f"{f.choice(surnames)}, {f.choice('ABCDEFGHJKLMNPRSTW')}." for _ in range(f.randint(1, 3))]
        year = f.randint(max(1950, p.year - 40), p.year)
        title = f"{f.choice(words)} of {f.choice(words).lower()}"
        journal, short = f.choice(journals)
        jname = short if short and f.random() < 0.5 else journal
        vol, first = f.randint(1, 150), f.randint(1, 2000)
        pages = f"{first}--{first + f.randint(2, 30)}"
        doi = ""
        if f.random() < 0.6:
            d = reference_doi(f, year)
            doi = " " + f.choice(["doi:" + tex(d), "\\url{https://doi.org/" + d + "}",
                                  "DOI: " + tex(d), "\\url{https://doi.org/" + d + "}",
                                  "\\url{http://dx.doi.org/" + d + "}"])
        cited = None
        if extra is not None:
            kind = extra.choice(["plain", "plain", "article", "words"])
            if kind == "article":
                cited = f"{vol}, {extra.randint(100000, 999999)} ({year})"
            elif kind == "words":
                cited = (f"Vol.~{vol}, No.~{extra.randint(1, 12)}, pp.~{pages}, "
                         f"{MONTHS[extra.randrange(12)]} {year}")
        if cited is not None:
            entry = (", ".join(tex(n) for n in names) + f", {tex(title)}, \\textit{{{tex(jname)}}} "
                     f"{cited}.{doi}")
            if style == "authoryear":
                entry = (", ".join(tex(n) for n in names) + f" ({year}). {tex(title)}. \\textit{{{tex(jname)}}}, "
                         f"{cited.replace(f' ({year})', '')}.{doi}")
                out.append("\\noindent\\hangindent=1.5em " + entry + "\\par\n")
            else:
                label = f"[{i + 1}]" if style == "bracket" else f"{i + 1}."
                out.append("\\noindent\\hangindent=1.5em " + label + " " + entry + "\\par\n")
        elif style == "authoryear":
            entry = (", ".join(tex(n) for n in names) + f" ({year}). {tex(title)}. \\textit{{{tex(jname)}}}, "
                     f"{vol}({f.randint(1, 12)}), {pages}.{doi}")
            out.append("\\noindent\\hangindent=1.5em " + entry + "\\par\n")
        else:
            entry = (", ".join(tex(n) for n in names) + f", {tex(title)}, \\textit{{{tex(jname)}}} "
                     f"{vol} ({year}) {pages}.{doi}")
            label = f"[{i + 1}]" if style == "bracket" else f"{i + 1}."
            out.append("\\noindent\\hangindent=1.5em " + label + " " + entry + "\\par\n")
    out.append("}\n")
    return "".join(out)


def page_one_floats(p, f):
    out = []
    if f.random() < 0.5:
        rows = "\\\\\n".join(" & ".join(f"{f.uniform(0, 99):.2f}" for _ in range(4)) for _ in range(f.randint(3, 6)))
        out.append("\\begin{table}[t]\\centering\\caption{" + f.choice(["Summary of the", "Parameters of the", "Results for the"])
                   + " " + f.choice(["samples", "models", "stations", "runs"]) + " used in this study.}\n"
                   "\\begin{tabular}{lrrr}\\hline A & B & C & D\\\\ \\hline\n" + rows + "\\\\ \\hline\\end{tabular}\\end{table}\n")
    if f.random() < 0.5:
        out.append("\\begin{figure}[t]\\centering\\fbox{\\parbox{0.8\\linewidth}{\\centering\\vspace{2.5cm} }}"
                   "\\caption{" + f.choice(["Overview of the", "Sketch of the", "Location of the"]) + " "
                   + f.choice(["study area", "method", "setup", "data"]) + ".}\\end{figure}\n")
    f.shuffle(out)
    return "".join(out)


def add_features(p, f, journals):
    """Draws, with their own random numbers, what real first pages carry besides the front
    matter: a reference list within the first two pages, tables and figures, a preprint's date
    line, a subject classification line, formula titles, and names of more words."""
    test = bool(p.test)
    surnames = pools.SURNAME_TEST + pools.SURNAME_TRAIN if test else pools.SURNAME_TRAIN
    words = pools.TITLE_OBJ_TEST + pools.TITLE_OBJ_TRAIN if test else pools.TITLE_OBJ_TRAIN
    p.floats = page_one_floats(p, f) if f.random() < 0.35 else ""
    p.body_paragraphs = f.randint(1, 2)
    p.references = reference_list(p, f, journals, surnames, words) if f.random() < 0.6 else ""
    if f.random() < 0.18:
        tok = f.choice(FORMULA_TOKENS)
        main, colon, rest = p.title.partition(":")
        form = f.choice(["prefix", "suffix"])
        if main.split()[0] in ("On", "How", "Towards", "A", "An"):
            form = "suffix"
        main = f"{tok} {main}" if form == "prefix" else f"{main} in {tok}"
        p.title = main + colon + rest
    if f.random() < 0.15 and p.authors:
        p.authors[0]["given"] = f.choice(MULTI_GIVEN)
    if f.random() < 0.06 and p.authors:
        p.authors[0]["surname"] = f.choice(PARTICLE_EXTRA)
    p.dated = f.random() < 0.5
    p.msc_year = 0
    if f.random() < 0.2 or p.layout == "amsart" and f.random() < 0.6:
        years = [y for y in (2000, 2010, 2020) if y <= p.year] or [2000]
        p.msc_year = f.choice(years)
        p.msc_codes = f"Primary {f.randint(11, 94)}{f.choice('ABCDEFGHJKLMNPQ')}{f.randint(10, 99)}; Secondary {f.randint(11, 94)}{f.choice('ABCDEFGHJKLMNPQ')}{f.randint(10, 99)}"
    p.preprint = p.layout in ("article", "preprint") and f.random() < (1.0 if p.layout == "preprint" else 0.25)
    if p.preprint:
        p.doi_printed = False
        p.preprint_date = f.choice([
            f"Preprint, compiled {MONTHS[p.month]} {f.randint(1, 28)}, {p.year}",
            f"Draft of {MONTHS[p.month]} {p.year}",
            f"{MONTHS[p.month]} {f.randint(1, 28)}, {p.year}",
            f"This version: {f.randint(1, 28)} {MONTHS[p.month]} {p.year}"])
    p.doi_footnote = p.doi_printed and f.random() < 0.15


def finish_features(p, f, source):
    """The drawn features that are written into the finished source."""
    for ch, math in FORMULA_TEX.items():
        source = source.replace(ch, math)
    source = source.replace("\\begin{document}", "\\usepackage{url}\n\\begin{document}", 1)
    msc = ""
    if p.msc_year and p.layout != "amsart":
        msc = ("\\par\\noindent{\\footnotesize\\textit{" + str(p.msc_year)
               + " Mathematics Subject Classification.} " + p.msc_codes + "}\\par\n")
    extra = msc
    if p.doi_footnote:
        extra += "{\\renewcommand{\\thefootnote}{}\\footnotetext{" + p.doi_text() + "}}\n"
    if extra:
        # behind the abstract, or at the start of the body
        if "\\end{abstract}" in source:
            source = source.replace("\\end{abstract}", "\\end{abstract}\n" + extra, 1)
        else:
            source = source.replace("\\section{Introduction}", extra + "\\section{Introduction}", 1)
    # A class that keeps the abstract for its title block (elsarticle's and cas's inside the
    # frontmatter, acmart's before \\maketitle) would set the line before the title, on a page
    # of its own: there it goes right after the title block.
    at = source.find("\\end{abstract}\n" + msc) if msc else -1
    if at >= 0:
        start = at + len("\\end{abstract}\n")
        for closing in ("\\end{frontmatter}", "\\maketitle"):
            end = source.find(closing, start + len(msc))
            if end >= 0:
                source = source[:start] + source[start + len(msc):]
                end -= len(msc)
                source = source[:end + len(closing)] + "\n" + msc + source[end + len(closing):]
                break
    return source


# -- a third held-out set: classes and pages of its own, with the features above -------------------
HELDOUT3_LAYOUTS = ["ascelike", "asaetr", "pracjourn", "preprint", "letters", "letters"]


def names_in_lines(p, separators, width=60):
    """The names parted by the separators (separators[i] before name i), broken before a name
    that would take a line past width characters: these classes set their authors in a
    tabular cell, which cannot wrap, so a longer line runs off the page."""
    out = ""
    used = 0
    for i, a in enumerate(p.authors):
        length = len(p.name(a)) + (len(separators[i]) if i else 0)
        if i:
            out += separators[i]
            if used + length > width:
                out += "\\\\ "
                used = 0
        used += length
        out += tex(p.name(a))
    return out


def layout_ascelike(p):
    r = p.rng
    # The class loads endfloat, which reads a float's end only on a line of its own: a float
    # ended on its line failed every attempt, so that no paper of the layout had one.
    p.floats = p.floats.replace("\\end{table}", "\n\\end{table}\n").replace("\\end{figure}", "\n\\end{figure}\n")
    affs = p.affiliation_texts()
    n = len(p.authors)
    names = names_in_lines(p, [" and "] * n if n <= 3 else [", "] * (n - 1) + [", and "])
    doc = ["\\documentclass[Journal,letterpaper,NoLineNumbers]{ascelike}", preamble_common(p, font=False),
           firstpage_style(p, p.citation_line().replace("\\\\", ",") + ("\\\\ " + p.doi_text() if p.doi_printed else "")),
           hyperref_lines(p), "\\title{" + tex(p.title) + "}",
           "\\author{" + names + "\\thanks{" + tex(affs[0]) + ". Email: " + tex(p.email(p.authors[0])) + "}}",
           "\\begin{document}", "\\maketitle\\thispagestyle{firstpage}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\KeyWords{" + tex(", ".join(p.keywords)) + "}", p.body(), "\\end{document}"]
    return doc, {"class": "ascelike", "columns": 1, "cover": False}


def layout_asaetr(p):
    r = p.rng
    names = names_in_lines(p, [", "] * (len(p.authors) - 1) + [" and "])
    doc = ["\\documentclass{asaetr}", preamble_common(p),
           firstpage_style(p, p.citation_line().replace("\\\\", ",") + ("\\\\ " + p.doi_text() if p.doi_printed else ""),
                           head=tex(p.journal)),
           hyperref_lines(p), "\\title{" + tex(p.display_title()) + "}", "\\author{" + names + "}",
           "\\begin{document}", "\\maketitle\\thispagestyle{firstpage}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}", p.body(), "\\end{document}"]
    return doc, {"class": "asaetr", "columns": 1, "cover": False}


def layout_pracjourn(p):
    doc = ["\\documentclass{pracjourn}", preamble_common(p, font=False),
           firstpage_style(p, p.citation_line().replace("\\\\", ",") + ("\\\\ " + p.doi_text() if p.doi_printed else "")),
           "\\title{" + tex(p.title) + "}",
           "\\author{" + ", ".join(tex(p.name(a)) for a in p.authors) + "}",
           "\\abstract{" + tex(p.abstract()) + "}",
           "\\begin{document}", "\\maketitle\\thispagestyle{firstpage}", p.body(), "\\end{document}"]
    return doc, {"class": "pracjourn", "columns": 1, "cover": False}


def layout_preprint(p):
    """A preprint of a server: no journal, no DOI of its own, a date line, often a reference list
    on its second page."""
    r = p.rng
    affs = p.affiliation_texts()
    names = p.author_line(marks="super", width=60)
    doc = ["\\documentclass[" + r.choice(["10pt", "11pt"]) + "]{article}", preamble_common(p),
           "\\usepackage[margin=2.5cm]{geometry}", hyperref_lines(p),
           "\\begin{document}",
           "{\\centering{\\Large\\bfseries " + tex(p.title) + "\\par}\\vspace{1em}{\\large " + names
           + "\\par}\\vspace{0.5em}{\\small " + p.affiliation_block(prefix="") + "\\par}\\vspace{0.5em}{\\small "
           + p.preprint_date + "\\par}}\\vspace{1em}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}", p.body(), "\\end{document}"]
    return doc, {"class": "article", "columns": 1, "cover": False}


def layout_letters(p):
    """A letters journal's page: a banner with the journal and citation, a short two-column
    text whose reference list starts on the first page."""
    r = p.rng
    names = p.author_line(marks=r.choice(["super", "letters"]), width=0)
    banner = ("\\noindent{\\small\\bfseries " + tex(p.journal) + "}\\hfill{\\small "
              + p.citation_line().replace("\\\\", ",") + "}\\par\\noindent\\rule{\\textwidth}{1pt}\\par"
              + ("{\\footnotesize " + p.doi_text() + "}\\par" if p.doi_printed and r.random() < 0.6 else ""))
    head = (banner + "\\vspace{1em}{\\Large\\bfseries " + tex(p.display_title()) + "\\par}\\vspace{0.8em}"
            "{\\normalsize " + names + "\\par}\\vspace{0.4em}{\\footnotesize " + p.affiliation_block(
                marks="super" if "$^" in names else "letters") + "\\par}\\vspace{0.4em}"
            "{\\footnotesize " + p.dates_line() + "\\par}\\vspace{0.6em}{\\small\\textbf{Abstract.} "
            + tex(p.abstract()) + "\\par}\\vspace{1em}")
    doc = ["\\documentclass[" + r.choice(["9pt", "10pt"]).replace("9pt", "10pt") + ",twocolumn]{article}",
           preamble_common(p), "\\usepackage[margin=1.6cm]{geometry}",
           firstpage_style(p, (p.doi_text() if p.doi_printed else p.copyright_line())), hyperref_lines(p),
           "\\begin{document}", "\\twocolumn[{" + head + "}]\\thispagestyle{firstpage}", p.body(),
           "\\end{document}"]
    return doc, {"class": "article", "columns": 2, "cover": False}


# -- manuscripts: no journal, volume, issue, pages or DOI of their own -------------------------------
# A submitted or accepted manuscript as its authors post it: sheets numbered from 1, a note of
# submission and acceptance with dates ("Submitted to ... on December 7, 2020"), a keyword line,
# and a reference list on page 1 or 2 (in two columns in part) whose cited works carry DOIs,
# volumes, issues, pages and article numbers. The training and test sets have one form, the
# fourth held-out set another of its own.
def submission_notes(p, r, variant):
    other = r.choice(load_journals_cached())[0]

    def d(y):
        return f"{MONTHS[r.randrange(12)]} {r.randint(1, 28)}, {y}"
    if variant == "a":
        forms = [f"Submitted to {tex(other)} on {d(p.year - 1)}",
                 f"Manuscript submitted {d(p.year - 1)}; final version accepted on {d(p.year)}",
                 f"Submitted to {tex(other)} on {d(p.year)}. This is the authors' version.",
                 f"Final version accepted on {d(p.year)}"]
    else:
        abbreviation = "".join(w[0] for w in other.split() if w[0].isupper())[:4] or "JMS"
        forms = [f"Submitted to {abbreviation} on {d(p.year - 1)}, final version accepted on {d(p.year)}",
                 f"Manuscript received {d(p.year - 1)}; revised {d(p.year)}; accepted {d(p.year)}",
                 f"Preprint submitted to {tex(other)}, {d(p.year)}",
                 f"Received by the editors {d(p.year - 1)}. Final version accepted on {d(p.year)}."]
    return r.choice(forms)


def layout_manuscript(p, variant="a"):
    r = p.rng
    m = p.manuscript_rng
    twocol = m.random() < 0.5
    opts = [r.choice(["10pt", "11pt"]), "a4paper"] + (["twocolumn"] if twocol else [])
    note = submission_notes(p, m, variant)
    if variant == "a":
        label = m.choice(["Keywords:", "Key words:", "KEYWORDS"])
        names = p.author_line(marks="super", width=55)
        head = ("{\\centering{\\Large\\bfseries " + tex(p.display_title()) + "\\par}\\vspace{1em}{\\large "
                + names + "\\par}\\vspace{0.5em}{\\small " + p.affiliation_block(prefix="") + "\\par}"
                "\\vspace{0.5em}{\\small\\itshape " + note + "\\par}}\\vspace{1em}")
        after = ("\\par\\noindent\\textbf{" + label + "} " + tex(", ".join(p.keywords)) + "\\par\n")
        foot = "\\cfoot{\\thepage}"
    else:
        label = m.choice(["Index Terms---", "Key words and phrases.", "Keywords."])
        names = p.author_line(marks="none", width=60)
        head = ("{\\centering{\\LARGE " + tex(p.display_title()) + "\\par}\\vspace{1.2em}{\\normalsize\\scshape "
                + names + "\\par}\\vspace{0.8em}}")
        after = "\\par\\noindent{\\small\\textit{" + label + "} " + tex(", ".join(p.keywords)) + "}\\par\n"
        foot = "\\rfoot{\\small " + m.choice(["Page \\thepage", "\\thepage", "-- \\thepage\\ --"]) + "}"
    styles = ("\\usepackage{fancyhdr}\\fancypagestyle{firstpage}{\\fancyhf{}" + foot
              + "\\renewcommand{\\headrulewidth}{0pt}}\\pagestyle{firstpage}\n")
    abstract = ("\\begin{abstract}" + tex(p.abstract()) + "\\end{abstract}" if not twocol else
                "{\\small\\noindent\\textbf{Abstract.} " + tex(p.abstract()) + "\\par}\\vspace{0.5em}")
    doc = [f"\\documentclass[{','.join(opts)}]{{article}}", preamble_common(p),
           "\\usepackage[margin=2cm]{geometry}", styles, hyperref_lines(p), "\\begin{document}"]
    if twocol:
        doc.append("\\twocolumn[{" + head + abstract + after + "}]\\thispagestyle{firstpage}")
    else:
        doc += [head, abstract, after]
    if variant == "b":
        doc.append("{\\renewcommand{\\thefootnote}{}\\footnotetext{" + note + "}}")
    doc += [p.body(), "\\end{document}"]
    return doc, {"class": "article", "columns": 2 if twocol else 1, "cover": False}


# The fourth held-out set: manuscripts of their own form, and published papers that print an
# article number in place of pages, none of them in the other sets. Never tune on it.
HELDOUT4_LAYOUTS = ["manuscript-b", "manuscript-b", "manuscript-b", "ascelike", "letters", "preprint"]


# -- document classes as they print themselves ----------------------------------------------------
# Real classes with their own title blocks, running heads and footers (no header of ours laid over
# them), the class's own journal name where the class prints one, memberships, cities of
# affiliations, reference lists and floats on page 1. Part of the training and test sets (a share
# of their papers) and of a never-tuned set of their own ("classes-heldout").
CLASS_LAYOUTS = ["class-amsart", "class-cas-sc", "class-cas-dc", "class-tugboat", "class-ieee-journal",
                 "class-ieee-conf", "class-acmart-journal", "class-mnras", "class-llncs", "class-aastex",
                 "class-elsarticle", "class-quantum"]
# Cities with accented names, as affiliations print them; the test and never-tuned sets have
# their own.
CLASS_CITIES_TRAIN = ["São Paulo, Brazil", "Zürich, Switzerland", "Göttingen, Germany", "Málaga, Spain",
                      "Besançon, France", "Bogotá, Colombia", "Reykjavík, Iceland", "Córdoba, Argentina",
                      "Toruń, Poland", "Kyoto, Japan", "Ann Arbor, MI, USA", "Cambridge, MA, USA"]
CLASS_CITIES_TEST = ["Ribeirão Preto, Brazil", "Genève, Switzerland", "Tübingen, Germany", "Cádiz, Spain",
                     "Orléans, France", "Medellín, Colombia", "Linköping, Sweden", "Jyväskylä, Finland",
                     "Trondheim, Norway", "Pasadena, CA, USA", "Boulder, CO, USA", "Curitiba, Brazil"]
ACM_JOURNALS = [("acmsmall", "JACM"), ("acmsmall", "CSUR"), ("acmsmall", "TOMS"), ("acmsmall", "TOSEM"),
                ("acmsmall", "PACMPL"), ("acmsmall", "TOCHI"), ("acmlarge", "IMWUT"), ("acmlarge", "TOIS"),
                ("acmtog", "TOG"), ("acmsmall", "TODS"), ("acmsmall", "TALG"), ("acmlarge", "TOPS")]
# The names acmart prints for these journals: the full name in the citation block, the short
# form in the running foot and the reference format.
ACM_JOURNAL_NAMES = {
    "JACM": ("Journal of the ACM", "J. ACM"),
    "CSUR": ("ACM Computing Surveys", "ACM Comput. Surv."),
    "TOMS": ("ACM Transactions on Mathematical Software", "ACM Trans. Math. Softw."),
    "TOSEM": ("ACM Transactions on Software Engineering and Methodology", "ACM Trans. Softw. Eng. Methodol."),
    "PACMPL": ("Proceedings of the ACM on Programming Languages", "Proc. ACM Program. Lang."),
    "TOCHI": ("ACM Transactions on Computer-Human Interaction", "ACM Trans. Comput.-Hum. Interact."),
    "IMWUT": ("Proceedings of the ACM on Interactive, Mobile, Wearable and Ubiquitous Technologies",
              "Proc. ACM Interact. Mob. Wearable Ubiquitous Technol."),
    "TOIS": ("ACM Transactions on Information Systems", "ACM Trans. Inf. Syst."),
    "TOG": ("ACM Transactions on Graphics", "ACM Trans. Graph."),
    "TODS": ("ACM Transactions on Database Systems", "ACM Trans. Datab. Syst."),
    "TALG": ("ACM Transactions on Algorithms", "ACM Trans. Algor."),
    "TOPS": ("ACM Transactions on Privacy and Security", "ACM Trans. Priv. Sec."),
}
IEEE_MEMBERSHIPS = ["Member,~IEEE", "Senior Member,~IEEE", "Fellow,~IEEE", "Student Member,~IEEE",
                    "Life Fellow,~IEEE"]


def class_affiliations(p):
    """Three affiliations as (institution, city with country) with accented cities."""
    r = random.Random(p.title + "/cities")
    cities = CLASS_CITIES_TEST if p.test else CLASS_CITIES_TRAIN
    return [(r.choice(pools.INSTITUTIONS), r.choice(cities)) for _ in range(3)]


def class_floats(p, f, top=True):
    """A table and a figure of page 1, the table sometimes set before the title in the source, so
    that it floats above the title block."""
    rows = "\\\\\n".join(" & ".join(f"{f.uniform(0, 99):.2f}" for _ in range(4)) for _ in range(f.randint(3, 5)))
    table = ("\\begin{table}[" + ("!t" if top else "t") + "]\\centering\\caption{" + f.choice(
        ["Summary of the", "Parameters of the", "Results for the", "Overview of the"]) + " "
        + f.choice(["samples", "models", "stations", "runs", "data sets"]) + " used in this study.}\n"
        "\\begin{tabular}{lrrr}\\hline Case & A & B & C\\\\ \\hline\n" + rows + "\\\\ \\hline\\end{tabular}\\end{table}\n")
    figure = ("\\begin{figure}[t]\\centering\\fbox{\\parbox{0.8\\linewidth}{\\centering\\vspace{2cm} }}"
              "\\caption{" + f.choice(["Overview of the", "Sketch of the", "Location of the"]) + " "
              + f.choice(["study area", "method", "setup", "data"]) + ".}\\end{figure}\n")
    return table, figure


def prepare_class_paper(p):
    """What every class paper carries: a reference list on page 1 or 2 (most papers), floats,
    a funding footnote; the drawn features of the paper sets are kept when they were drawn."""
    f = random.Random(p.title + "/class")
    if not getattr(p, "references", ""):
        test = bool(p.test)
        surnames = pools.SURNAME_TEST + pools.SURNAME_TRAIN if test else pools.SURNAME_TRAIN
        words = pools.TITLE_OBJ_TEST + pools.TITLE_OBJ_TRAIN if test else pools.TITLE_OBJ_TRAIN
        p.references = reference_list(p, f, load_journals_cached(), surnames, words) if f.random() < 0.8 else ""
        p.body_paragraphs = f.randint(1, 2)
    table, figure = class_floats(p, f)
    p.floats = ""
    p.table_before_title = ""
    choice = f.random()
    if choice < 0.3:
        p.table_before_title = table
    elif choice < 0.6:
        p.floats = table
    if f.random() < 0.4:
        p.floats += figure
    if p.references:
        p.references = p.references.replace("\\section*{", "\\section*{", 1)
    else:
        p.references = ""
    # A class paper always has the short body: its floats and references on the first pages.
    if not p.references:
        p.references = "\\par"
    p.funding = ("This work was supported by the " + f.choice(["National Science Foundation", "Research Council",
                                                               "Agency for Science and Innovation"])
                 + " under grant " + str(f.randint(100000, 999999)) + ".") if f.random() < 0.5 else ""
    # Text enough for a second page in two columns too: a paper of one page is not made.
    p.body_paragraphs = f.randint(5, 8)
    return f


# Journals that the knowledge base's list lacks, for the layouts chosen with --layouts only that
# print them in a class's own head: an AMS journal's edition of amsart, Oxford's class.
AMS_UNLISTED = ["Essential Number Theory", "Combinatorial Theory", "Journal of Fractal Geometry",
                "Annales Fennici Mathematici", "Communications of the American Mathematical Society",
                "Probability and Mathematical Physics", "Arithmetic Geometry and Number Theory"]
OUP_UNLISTED = ["Bioinformatics Advances", "NAR Genomics and Bioinformatics", "PNAS Nexus",
                "Oxford Open Materials Science", "Oxford Open Immunology", "Oxford Open Energy",
                "Oxford Open Climate Change", "Biology Methods and Protocols", "Synthetic Biology",
                "Virus Evolution"]


def class_amsart(p, unlisted=False):
    f = prepare_class_paper(p)
    if unlisted:
        p.journal, p.journal_short = f.choice(AMS_UNLISTED), ""
    r = p.rng
    affs = class_affiliations(p)
    auth = []
    for a in p.authors[:6]:
        inst, city = affs[a["affiliations"][0]]
        auth.append("\\author{" + tex(p.name(a)) + "}\n\\address{" + tex(inst) + ", " + tex(city)
                    + "}\n\\email{" + tex(p.email(a)) + "}")
    p.authors = p.authors[:6]
    # A journal's edition prints its name, volume and page span at the top of page 1.
    logo = ""
    if unlisted or f.random() < 0.5:
        logo = ("\\makeatletter\\def\\publname{" + tex(p.journal).upper() + "}\\issueinfo{" + str(p.volume)
                + "}{" + str(p.issue) + "}{" + MONTHS[p.month] + "}{" + str(p.year) + "}"
                + "\\def\\pageinfo{Pages " + p.pages_text() + "}"
                + ("\\PII{" + tex(p.doi) + "}" if p.doi_printed else "\\PII{}") + "\\makeatother")
    doc = ["\\documentclass[" + r.choice(["10pt", "11pt", "12pt"]) + "]{amsart}", preamble_common(p),
           hyperref_lines(p), logo, "\\begin{document}",
           "\\title{" + tex(p.title) + "}", "\n".join(auth),
           ("\\thanks{" + p.funding + "}") if p.funding else "",
           "\\date{" + p.dates_line() + "}", "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           ("\\subjclass[" + str(p.msc_year) + "]{" + p.msc_codes + "}") if getattr(p, "msc_year", 0) else "",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, "\\maketitle", p.body(), "\\end{document}"]
    return doc, {"class": "amsart", "columns": 1, "cover": False}


def class_cas(p, cls):
    f = prepare_class_paper(p)
    r = p.rng
    affs = class_affiliations(p)
    used = sorted({x for a in p.authors for x in a["affiliations"]})
    auth = []
    for i, a in enumerate(p.authors):
        s = "\\author[" + ",".join(str(x + 1) for x in a["affiliations"]) + "]{" + tex(p.name(a)) + "}"
        if r.random() < 0.3:
            s += "[orcid=" + orcid_id(r) + "]"
        if i == 0:
            s += "\\cormark[1]\n\\ead{" + tex(p.email(a)) + "}"
        if i == 1 and p.funding:
            s += "\\fnmark[1]"
        auth.append(s)
    addr = "\n".join("\\affiliation[" + str(x + 1) + "]{organization={" + tex(affs[x][0])
                     + "}, city={" + tex(affs[x][1].split(', ')[0]) + "}, country={"
                     + tex(affs[x][1].split(', ')[-1]) + "}}" for x in used)
    doc = ["\\documentclass[a4paper,fleqn]{" + cls + "}", "\\usepackage[numbers]{natbib}",
           preamble_common(p, font=False), hyperref_lines(p, loaded_by_class=True),
           "\\shorttitle{" + tex(p.title.split(':')[0][:40]) + "}",
           "\\shortauthors{" + tex(p.authors[0]['surname']) + (" et al." if len(p.authors) > 1 else "") + "}",
           "\\begin{document}", "\\let\\WriteBookmarks\\relax",
           p.table_before_title,
           "\\title [mode = title]{" + tex(p.display_title()) + "}",
           "\n".join(auth), addr, "\\cortext[1]{Corresponding author}",
           ("\\fntext[1]{" + p.funding + "}") if p.funding and len(p.authors) > 1 else "",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\begin{keywords}", sep_keywords(p),
           "\\end{keywords}", "\\maketitle", p.body(), "\\end{document}"]
    # The class prints no journal of its own ("Preprint submitted to Elsevier"), though a cited
    # entry on its first pages may name the one drawn for it; nor a volume, though a cited
    # entry's issue may be its number ("33(11)").
    p.names_no_journal = True
    p.volume_unprinted = True
    return doc, {"class": cls, "columns": 2 if cls == "cas-dc" else 1, "cover": False}


def class_tugboat(p):
    f = prepare_class_paper(p)
    affs = class_affiliations(p)
    p.authors = p.authors[:3]
    p.journal, p.journal_short = "TUGboat", ""
    # The class prints the paper's own DOI at the foot of its first page.
    p.doi, p.doi_printed = f"10.47397/tb/{p.volume}-{p.issue}/paper", True
    # Titles of two lines, as the class's large title face breaks them.
    if len(p.title) < 45 and f.random() < 0.7:
        p.title += " " + f.choice(["and Its Consequences for Typesetting", "in Practice: Lessons from Twenty Years",
                                   "with Fonts, Macros and Document Classes Revisited"])
    auth = []
    for a in p.authors:
        inst, city = affs[a["affiliations"][0]]
        auth.append("\\author{" + tex(p.name(a)) + "}\n\\address{" + tex(inst) + "\\\\ " + tex(city)
                    + "}\n\\netaddress{" + tex(p.email(a)) + "}")
    doc = ["\\documentclass[final]{ltugboat}", preamble_common(p, font=False), hyperref_lines(p),
           "\\vol " + str(p.volume) + ", " + str(p.issue) + ".", "\\issyear " + str(p.year) + ".",
           "\\title{" + tex(p.title) + "}", "\n".join(auth),
           "\\begin{document}", "\\PrelimDraftfalse", p.table_before_title, "\\maketitle",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.body(), "\\makesignature", "\\end{document}"]
    return doc, {"class": "ltugboat", "columns": 2, "cover": False}


def ieee_journal_name(p, f):
    names = [j for j in load_journals_cached() if j[0].startswith("IEEE Transactions on ")]
    if p.test:
        names = names[1::2] or names
    else:
        names = names[0::2] or names
    if names:
        p.journal, p.journal_short = f.choice(names)


# IEEE journals that the knowledge base's list lacks, whose names end in a journal it knows
# ("... on Artificial Intelligence", "... of Signal Processing"). Chosen with --layouts only.
IEEE_UNLISTED = ["IEEE Transactions on Artificial Intelligence", "IEEE Open Journal of Signal Processing",
                 "IEEE Transactions on Quantum Engineering", "IEEE Open Journal of Control Systems",
                 "IEEE Transactions on Games", "IEEE Transactions on Technology and Society",
                 "IEEE Transactions on Radar Systems", "IEEE Open Journal of the Communications Society",
                 "IEEE Transactions on Medical Robotics and Bionics",
                 "IEEE Transactions on Green Communications and Networking",
                 "IEEE Open Journal of Intelligent Transportation Systems", "IEEE Transactions on Privacy"]


def class_ieee(p, conf, unlisted=False):
    f = prepare_class_paper(p)
    r = p.rng
    affs = class_affiliations(p)
    if conf:
        p.authors = p.authors[:6]
        blocks = []
        for a in p.authors:
            inst, city = affs[a["affiliations"][0]]
            blocks.append("\\IEEEauthorblockN{" + tex(p.name(a)) + "}\n\\IEEEauthorblockA{" + tex(inst)
                          + "\\\\ " + tex(city) + "\\\\ " + tex(p.email(a)) + "}")
        author = "\n\\and\n".join(blocks)
        # The proceedings' name, ISBN line and copyright at the foot of the first column, broken
        # within the column (a box of one line would run off the page's edge).
        year = p.year
        p.journal = f"{year} {f.choice(['IEEE International Conference on', 'International Symposium on', 'IEEE Conference on', 'International Joint Conference on'])} {f.choice(['Robotics and Automation', 'Signal Processing', 'Data Engineering', 'Computer Vision', 'Power Systems', 'Wireless Communications', 'Software Engineering'])}"
        p.journal_short = ""
        pubid = ("\\IEEEoverridecommandlockouts\\IEEEpubid{\\parbox[b]{\\columnwidth}{\\raggedright\\footnotesize "
                 + tex(p.journal) + " \\textbar{} 978-1-" + str(f.randint(6654, 7281)) + "-"
                 + str(f.randint(1000, 9999)) + "-" + str(f.randint(0, 9)) + "/" + str(year % 100)
                 + "/\\$31.00 \\copyright" + str(year) + " IEEE"
                 + (" \\textbar{} " + p.doi_text() if p.doi_printed else "") + "}\\hspace{\\columnsep}\\makebox[\\columnwidth]{ }}")
        if f.random() < 0.2:
            pubid = ""
    else:
        ieee_journal_name(p, f)
        if unlisted:
            p.journal, p.journal_short = f.choice(IEEE_UNLISTED), ""
        names = []
        member = f.random() < 0.8
        for i, a in enumerate(p.authors):
            n = tex(p.name(a))
            if member and f.random() < 0.7:
                n += ",~\\IEEEmembership{" + f.choice(IEEE_MEMBERSHIPS) + "}"
            names.append(n)
        author = ", ".join(names[:-1]) + (" and " if len(names) > 1 else "") + names[-1]
        inst, city = affs[0]
        author += ("\\thanks{" + tex(p.name(p.authors[0])) + " is with the " + tex(inst) + ", "
                   + tex(city) + " (e-mail: " + tex(p.email(p.authors[0])) + ").}")
        author += "\\thanks{Manuscript " + p.dates_line().lower() + ".}"
        if p.funding:
            author += "\\thanks{" + p.funding + "}"
        if p.doi_printed:
            author += "\\thanks{Digital Object Identifier " + p.doi_text() + "}"
        pubid = ""
    doc = ["\\documentclass[" + ("conference" if conf else "journal") + "]{IEEEtran}",
           preamble_common(p, font=False), hyperref_lines(p), "\\begin{document}",
           "\\title{" + tex(p.display_title()) + "}", "\\author{" + author + "}", pubid]
    if not conf:
        head = (tex(p.journal).upper() + ", VOL.~" + str(p.volume) + ", NO.~" + str(p.issue) + ", "
                + MONTHS[p.month].upper() + " " + str(p.year))
        doc.append("\\markboth{" + head + "}{" + tex(p.authors[0]['surname'])
                   + " \\MakeLowercase{\\textit{et al.}}: " + tex(p.title.split(':')[0]) + "}")
    doc += ["\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
            "\\begin{IEEEkeywords}", tex(", ".join(p.keywords)), "\\end{IEEEkeywords}",
            "\\IEEEpeerreviewmaketitle" if not conf else "", p.table_before_title,
            p.body(), "\\end{document}"]
    if pubid:
        doc.insert(doc.index("\\maketitle") + 1, "\\IEEEpubidadjcol")
    return doc, {"class": "IEEEtran", "columns": 2, "cover": False}


def class_acmart_journal(p):
    f = prepare_class_paper(p)
    r = p.rng
    fmt, code = f.choice(ACM_JOURNALS)
    # The class prints its own journal in the running foot and the reference format.
    p.journal, p.journal_short = ACM_JOURNAL_NAMES[code]
    affs = class_affiliations(p)
    p.authors = p.authors[:8]
    auth = []
    for a in p.authors:
        inst, city = affs[a["affiliations"][0]]
        parts = city.split(", ")
        auth.append("\\author{" + tex(p.name(a)) + "}\n\\affiliation{\\institution{" + tex(inst)
                    + "}\\city{" + tex(parts[0]) + "}" + ("\\state{" + tex(parts[1]) + "}" if len(parts) > 2 else "")
                    + "\\country{" + tex(parts[-1]) + "}}\n\\email{" + tex(p.email(a)) + "}")
    t = p.pdf_title()
    doc = ["\\documentclass[" + fmt + "]{acmart}",
           "\\acmJournal{" + code + "}", "\\settopmatter{printacmref=" + ("true" if f.random() < 0.8 else "false") + "}",
           "\\copyrightyear{" + str(p.year) + "}", "\\acmYear{" + str(p.year) + "}",
           "\\acmVolume{" + str(p.volume) + "}\\acmNumber{" + str(p.issue) + "}\\acmArticle{"
           + acm_article(p, f.randint(1, 250)) + "}\\acmMonth{" + str(p.month + 1) + "}",
           ("\\acmDOI{" + tex(p.doi) + "}") if p.doi_printed else "\\acmDOI{}",
           "\\setcopyright{" + f.choice(["acmlicensed", "acmcopyright", "rightsretained"]) + "}",
           "\\usepackage[utf8]{inputenc}",
           ("\\hypersetup{pdftitle={" + tex(t) + "}}") if t else "",
           "\\begin{document}",
           "\\title{" + tex(p.title) + "}", "\n".join(auth),
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\ccsdesc[500]{Computing methodologies~" + tex(p.keywords[0]) + "}",
           "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           ("\\thanks{" + p.funding + "}") if p.funding else "",
           p.table_before_title, "\\maketitle", p.body(), "\\end{document}"]
    return doc, {"class": "acmart-" + fmt, "columns": 1, "cover": False, "acmJournal": code}


def class_mnras(p):
    f = prepare_class_paper(p)
    affs = class_affiliations(p)
    p.corresponding = False
    p.journal, p.journal_short = "Monthly Notices of the Royal Astronomical Society", "MNRAS"
    names = p.author_line(marks="super", sep="comma-and", width=70)
    names = names.replace("}$", "}$\\thanks{E-mail: " + tex(p.email(p.authors[0])) + "}", 1)
    aff = "\\\\ ".join(f"$^{{{x + 1}}}${tex(affs[x][0])}, {tex(affs[x][1])}" for x in range(3))
    doc = ["\\documentclass[fleqn,usenatbib]{mnras}", "\\usepackage[utf8]{inputenc}\\usepackage[T1]{fontenc}",
           "\\usepackage{mathptmx}" if f.random() < 0.5 else "",
           hyperref_lines(p, loaded_by_class=True),
           "\\title[" + tex(p.title.split(':')[0][:40]) + "]{" + tex(p.title) + "}",
           "\\author[" + tex(p.authors[0]['surname']) + (" et al." if len(p.authors) > 1 else "") + "]{"
           + names + "\\\\ " + aff + "}",
           "\\date{Accepted " + str(p.year) + " " + MONTHS[p.month] + " " + str(f.randint(1, 28))
           + ". Received " + str(p.year - 1) + " " + MONTHS[f.randrange(12)] + " " + str(f.randint(1, 28)) + "}",
           "\\pubyear{" + str(p.year) + "}",
           "\\begin{document}", "\\label{firstpage}", "\\pagerange{\\pageref{firstpage}--\\pageref{lastpage}}",
           "\\maketitle",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\begin{keywords}", tex(" -- ".join(p.keywords)), "\\end{keywords}",
           p.table_before_title.replace("[!t]", ""), p.body().replace("{table}[!t]", "{table}"),
           "\\label{lastpage}", "\\end{document}"]
    # The class's foot prints "MNRAS 000": the volume's digits on the pages are an affiliation's
    # mark, a table's figure or a cited entry's.
    p.volume_unprinted = True
    return doc, {"class": "mnras", "columns": 2, "cover": False}


def class_llncs(p):
    f = prepare_class_paper(p)
    affs = class_affiliations(p)
    used = sorted({x for a in p.authors for x in a["affiliations"]})
    renum = {x: i + 1 for i, x in enumerate(used)}
    names = []
    for a in p.authors:
        n = tex(p.name(a)) + "\\inst{" + ",".join(str(renum[x]) for x in a["affiliations"]) + "}"
        if f.random() < 0.3:
            n += "\\orcidID{" + orcid_id(f) + "}"
        names.append(n)
    inst = " \\and ".join(tex(affs[x][0]) + ", " + tex(affs[x][1]) + "\\\\ \\email{" + tex(p.email(p.authors[0])) + "}"
                          for x in used)
    # The proceedings' line at the foot of page 1, as the published paper prints it.
    foot = ""
    if f.random() < 0.6:
        conf = f.choice(["Computer Vision", "Formal Methods", "Information Security", "Machine Learning",
                         "Data Engineering", "Software Engineering"])
        acro = "".join(w[0] for w in conf.split()).upper() + "C " + str(p.year)
        p.journal = f"Proceedings of the International Conference on {conf}"
        p.journal_short = ""
        foot = ("\\let\\thefootnote\\relax\\footnotetext{\\copyright\\ Springer Nature Switzerland AG "
                + str(p.year) + "\\\\ " + tex(p.authors[-1]['surname']) + " et al. (Eds.): " + acro + ", "
                + tex(p.journal) + ", LNCS " + str(f.randint(10000, 14999)) + ", pp.~" + p.pages_text()
                + ", " + str(p.year) + "." + ("\\\\ " + p.doi_text() if p.doi_printed else "") + "}")
    doc = ["\\documentclass[runningheads]{llncs}", preamble_common(p, font=False), hyperref_lines(p),
           "\\begin{document}",
           "\\title{" + tex(p.display_title()) + ("\\thanks{" + p.funding + "}" if p.funding else "") + "}",
           "\\titlerunning{" + tex(p.title.split(':')[0]) + "}",
           "\\author{" + " \\and ".join(names) + "}",
           "\\authorrunning{" + tex(p.authors[0]['surname']) + (" et al." if len(p.authors) > 1 else "") + "}",
           "\\institute{" + inst + "}", p.table_before_title, "\\maketitle", foot,
           "\\begin{abstract}", tex(p.abstract()),
           "\\keywords{" + tex(" \\and ".join(p.keywords)).replace("\\textbackslash{}and", "\\and") + "}",
           "\\end{abstract}", p.body(), "\\end{document}"]
    return doc, {"class": "llncs", "columns": 1, "cover": False}


def class_aastex(p):
    f = prepare_class_paper(p)
    affs = class_affiliations(p)
    auth = []
    for i, a in enumerate(p.authors):
        s = "\\author" + ("[" + orcid_id(f) + "]" if f.random() < 0.3 else "") + "{" + tex(p.name(a)) + "}\n"
        for x in a["affiliations"]:
            s += "\\affiliation{" + tex(affs[x][0]) + ", " + tex(affs[x][1]) + "}\n"
        if i == 0:
            s += "\\email{" + tex(p.email(a)) + "}\n"
        auth.append(s)
    # A draft names where it is sent, not where it appeared.
    sent = f.choice(["ApJ", "AJ", "ApJL", "ApJS", "PSJ"])
    # No citation of its own stands on the pages: the volume's digits there are a line number in
    # the margin, a table's figure or a cited entry's.
    p.volume_unprinted = True
    doc = [stub_packages(epsf="", ulem="\\newcommand\\sout[1]{#1}\\newcommand\\uline[1]{#1}"
                                        "\\newcommand\\normalem{}\n"),
           "\\documentclass[" + f.choice(["twocolumn", "linenumbers", "preprint", ""]) + "]{aastex631}",
           hyperref_lines(p, loaded_by_class=True),
           "\\submitjournal{" + sent + "}" if f.random() < 0.5 else "",
           "\\shorttitle{" + tex(p.title.split(':')[0][:40]) + "}",
           "\\shortauthors{" + tex(p.authors[0]['surname']) + (" et al." if len(p.authors) > 1 else "") + "}",
           "\\begin{document}", "\\title{" + tex(p.display_title()) + "}", "".join(auth),
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\keywords{" + tex(" --- ".join(p.keywords)) + "}", p.table_before_title,
           p.body(), "\\end{document}"]
    return doc, {"class": "aastex631", "columns": 1, "cover": False}


def class_elsarticle(p):
    f = prepare_class_paper(p)
    opt = f.choice(["preprint", "review", "1p", "3p", "5p", "3p,twocolumn"])
    affs = class_affiliations(p)
    auth = []
    for i, a in enumerate(p.authors):
        s = "\\author[" + ",".join(str(x + 1) for x in a["affiliations"]) + "]{" + tex(p.name(a))
        if i == 0:
            s += "\\corref{cor1}"
        s += "}"
        auth.append(s)
    used = sorted({x for a in p.authors for x in a["affiliations"]})
    addr = "\n".join("\\affiliation[" + str(x + 1) + "]{organization={" + tex(affs[x][0]) + "}, city={"
                     + tex(affs[x][1].split(", ")[0]) + "}, country={" + tex(affs[x][1].split(", ")[-1]) + "}}"
                     for x in used)
    # The class's footer names the journal the preprint was sent to, seldom the one it appeared in.
    sent = f.choice(load_journals_cached())[0]
    doc = ["\\documentclass[" + opt + "]{elsarticle}", preamble_common(p), hyperref_lines(p),
           "\\journal{" + tex(sent) + "}",
           "\\begin{document}", p.table_before_title, "\\begin{frontmatter}",
           "\\title{" + tex(p.display_title()) + ("\\tnoteref{t1}" if p.funding else "") + "}",
           ("\\tnotetext[t1]{" + p.funding + "}") if p.funding else "",
           "\n".join(auth),
           "\\cortext[cor1]{Corresponding author. E-mail: " + tex(p.email(p.authors[0])) + "}", addr,
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\begin{keyword}", sep_keywords(p),
           "\\end{keyword}", "\\end{frontmatter}", p.body(), "\\end{document}"]
    # The page names no journal of its own but the one it was sent to, though an affiliation
    # ("Laboratory of Molecular Biology") or a cited entry may hold the name drawn for it.
    p.names_no_journal = sent != p.journal
    return doc, {"class": "elsarticle", "columns": 2 if "twocolumn" in opt or opt == "5p" else 1,
                 "cover": False}


def class_quantum(p):
    f = prepare_class_paper(p)
    affs = class_affiliations(p)
    p.journal, p.journal_short = "Quantum", ""
    auth = []
    for i, a in enumerate(p.authors):
        s = "\\author{" + tex(p.name(a)) + "}\n"
        if f.random() < 0.3:
            s += "\\orcid{" + orcid_id(f) + "}\n"
        if i == 0:
            s += "\\email{" + tex(p.email(a)) + "}\n"
        for x in a["affiliations"]:
            s += "\\affiliation{" + tex(affs[x][0]) + ", " + tex(affs[x][1]) + "}\n"
        auth.append(s)
    accepted = f"{p.year}-{p.month + 1:02d}-{f.randint(1, 28):02d}"
    doc = [stub_packages(lmodern=""), "\\documentclass[a4paper,nopdfoutputerror,"
           + f.choice(["onecolumn", "twocolumn"]) + ",accepted=" + accepted + "]{quantumarticle}",
           "\\usepackage[utf8]{inputenc}", hyperref_lines(p),
           "\\title{" + tex(p.display_title()) + "}", "".join(auth),
           "\\begin{document}", p.table_before_title, "\\maketitle",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.body(), "\\end{document}"]
    return doc, {"class": "quantumarticle", "columns": 1, "cover": False}


# -- author blocks as real papers print them ------------------------------------------------------
# The author sets ("authors", tuned on, and "authors-heldout", never tuned on) put the front
# matter of real classes under strain: family names of two words and names with particles,
# one to eight authors, lines of names broken before "and", author blocks side by side,
# affiliation lines between lines of names, memberships after names, addresses and
# acknowledgements that name places and institutions with capitalised words, running heads
# with "et al.". Each set has names, institutions and places of its own.
AUTHOR_SETS = ("authors", "authors-heldout", "authors-wide", "authors-forms", "authors-real",
               "authors-real2", "authors-forms2", "classes-new", "classes-new2", "classes-new3",
               "classes-new4", "classes-new5", "classes-new6", "classes-new7",
               "classes-new8", "classes-new9", "classes-new10", "classes-new11", "classes-new12",
               "classes-new13", "classes-new14", "classes-new15", "classes-new16",
               "classes-new17", "classes-new18", "classes-new19", "classes-new20",
               "classes-new21")
AUTHOR_LAYOUTS = ["authors-amsart", "authors-acmart-conf", "authors-acmart-journal", "authors-ieee-journal",
                  "authors-cas", "authors-revtex", "authors-article-blocks", "authors-article-lines"]
# The forms of the classes and pages that carry the author blocks of civil engineering,
# agricultural engineering and TeX practice journals, manuscripts, preprints and letters.
AUTHOR_FORMS_LAYOUTS = ["forms-ascelike", "forms-asaetr", "forms-pracjourn", "forms-smallcaps",
                        "forms-preprint", "forms-letters"]
# authors-forms2: the civil and agricultural engineers' classes with what real pages carry
# besides the front matter (reference lists, floats, names of more words), one to sixteen names
# in full, with initials or middle initials; the names, places and institutions of authors-forms.
AUTHOR_FORMS2_LAYOUTS = ["forms-ascelike", "forms-asaetr"]
# (given names, family name) as the paper prints them.
COMPOUND_NAMES = {
    "authors": [
        ("José Luis", "Rodríguez Zapatero"), ("María", "García Márquez"), ("Pieter", "van der Berg"),
        ("Juan", "de la Cruz"), ("Ana", "dos Santos"), ("Youssef", "El Amrani"), ("Mohamed", "Ben Ali"),
        ("Luis", "Fernández de Córdoba"), ("Carmen", "López Ortega"), ("Jan", "de Boer"),
        ("Marta", "Sánchez Gil"), ("Hans", "van den Broek"), ("Paulo", "da Costa"), ("Rachid", "El Fassi"),
        ("Ines", "Ben Salem"), ("Pablo", "Martín Moreno"), ("Laura", "de la Fuente"), ("Karim", "Abd El Aziz"),
        ("Francisco Javier", "Gómez Pérez"), ("Luc", "Van Gool"), ("Erik", "ter Haar"), ("Mariana", "dos Anjos"),
    ],
    "authors-wide": [
        ("Ana María", "Gutiérrez Salazar"), ("Sven", "van den Heuvel"), ("Luca", "De Santis"),
        ("Marie", "de la Rosa"), ("Beatriz", "dos Santos Lima"), ("Youssef", "Ben Amor"),
        ("Nour", "El Hassan"), ("Ahmed", "Abu Bakr"), ("Jean-Pierre", "Le Gall"), ("Carlos", "Del Valle"),
        ("Giovanni", "Di Marco"), ("Dirk", "ter Horst"), ("José Manuel", "Fernández Rubio"),
        ("Inés", "Ortega Castillo"), ("Mohammed", "Al Harbi"), ("Fatma", "Ben Othman"),
        ("João Paulo", "da Silva Neto"), ("Rosa María", "Ortiz de Zárate"), ("Pedro", "de Alba"),
        ("Nicolás", "San Martín"), ("Anne-Marie", "Le Roux"), ("Wouter", "van Dijk"),
    ],
    "authors-heldout": [
        ("Juan Carlos", "Martínez Villalba"), ("Lucía", "Herrera Soto"), ("Joost", "van der Meer"),
        ("Miguel", "de las Heras"), ("Rita", "das Neves"), ("Karim", "El Idrissi"), ("Sami", "Ben Youssef"),
        ("Ana Isabel", "Ruiz de Gopegui"), ("Antonio", "Pérez Lorenzo"), ("Willem", "de Wit"),
        ("Elena", "Castro Díaz"), ("Koen", "van der Linden"), ("Tiago", "de Oliveira"),
        ("Hassan", "El Mansouri"), ("Amira", "Ben Hamida"), ("Sergio", "Navarro Prieto"),
        ("Pilar", "de la Torre"), ("Omar", "Abu Zaid"), ("María José", "Blanco Iglesias"),
        ("Dirk", "Van Hecke"), ("Bram", "ter Steege"), ("Felipe", "dos Reis Pinto"),
    ],
    "authors-forms": [
        ("Pablo", "Martín Moreno"), ("Rocío", "Jiménez Barrera"), ("Gerrit", "van der Zee"),
        ("Alberto", "de los Ríos"), ("Vitória", "dos Prazeres"), ("Hicham", "El Ouardi"),
        ("Mehdi", "Ben Slimane"), ("Carlos Alberto", "Vega Ruiz"), ("Nuria", "Sáez de Ibarra"),
        ("Maarten", "de Graaf"), ("Adrián", "Gil Vargas"), ("Tobias", "van 't Hoff"),
        ("Raquel", "de Andrade"), ("Yassine", "Abd El Kader"), ("Ignacio", "Santos Olmedo"),
        ("Bruno", "Le Bihan"), ("Matteo", "Del Prete"), ("Rutger", "ten Brink"),
        ("Luis Miguel", "Pardo Cortés"), ("Émilie", "Du Pont"), ("Khalid", "Al Mutairi"),
        ("Martín", "Castillo"),
    ],
}
PLAIN_NAMES = {
    "authors": (["Wei", "Jing", "Hiroshi", "Anna", "Thomas", "Priya", "Olga", "Kwame", "Sofia", "Daniel",
                 "Yuki", "Fatima", "Lars", "Chiara", "Mehmet", "Ngozi"],
                ["Guo", "Li", "Zhang", "Tanaka", "Schmidt", "Iyer", "Petrova", "Mensah", "Rossi", "Weber",
                 "Sato", "Haddad", "Nilsson", "Conti", "Öztürk", "Okeke", "Wu", "Kim"]),
    "authors-wide": (["Hao", "Yan", "Takeshi", "Lena", "Peter", "Ananya", "Svetlana", "Yaw", "Elena", "Mateo",
                      "Sakura", "Amina", "Henrik", "Francesca", "Burak", "Adaeze"],
                     ["Wang", "Liu", "Yamamoto", "Fischer", "Becker", "Nair", "Ivanova", "Owusu", "Romano",
                      "Wagner", "Suzuki", "Saleh", "Lindqvist", "Bianchi", "Demir", "Obi", "Xu", "Park"]),
    "authors-heldout": (["Xin", "Mei", "Kenji", "Eva", "Martin", "Ravi", "Irina", "Kofi", "Giulia", "Jonas",
                         "Aiko", "Layla", "Nils", "Paola", "Emre", "Chidi"],
                        ["Feng", "Zhou", "Mori", "Hartmann", "Keller", "Menon", "Volkova", "Boateng", "Greco",
                         "Lang", "Ito", "Nasser", "Berg", "Ferraro", "Kaya", "Eze", "Hu", "Lee"]),
    "authors-forms": (["Jun", "Ling", "Satoshi", "Marta", "Stefan", "Deepa", "Natalia", "Kojo", "Ilaria", "Felix",
                       "Haruka", "Nadia", "Magnus", "Alessia", "Cem", "Obinna"],
                      ["Deng", "Huang", "Kobayashi", "Krüger", "Vogel", "Pillai", "Smirnova", "Asante", "Marino",
                       "Brandt", "Takahashi", "Khalil", "Sundberg", "Galli", "Aydın", "Nwosu", "Tang", "Choi"]),
}
# Institutions and places whose names are capitalised words, as affiliations, addresses and
# acknowledgements print them.
AUTHOR_AFFILIATIONS = {
    "authors": [
        ("Universidad de La Laguna", "San Cristóbal de La Laguna, Spain"),
        ("King Abdullah University of Science and Technology", "Thuwal, Saudi Arabia"),
        ("Instituto de Astrofísica de Canarias", "La Laguna, Tenerife, Spain"),
        ("Universidade de São Paulo", "São Paulo, Brazil"),
        ("Delft University of Technology", "Delft, The Netherlands"),
        ("Université Mohammed V", "Rabat, Morocco"),
        ("Max Planck Institute for Intelligent Systems", "Tübingen, Germany"),
        ("Tsinghua University", "Beijing, China"),
        ("Universidad Politécnica de Madrid", "Madrid, Spain"),
        ("École Normale Supérieure", "Paris, France"),
    ],
    "authors-wide": [
        ("Universidad Nacional Autónoma de México", "Ciudad de México, Mexico"),
        ("Pontificia Universidad Católica de Chile", "Santiago, Chile"),
        ("Universidad de Buenos Aires", "Buenos Aires, Argentina"),
        ("Universidade Estadual de Campinas", "Campinas, São Paulo, Brazil"),
        ("Université Libre de Bruxelles", "Bruxelles, Belgium"),
        ("Leibniz-Institut für Kristallzüchtung", "Berlin, Germany"),
        ("Université Cadi Ayyad", "Marrakech, Morocco"),
        ("American University of Beirut", "Beirut, Lebanon"),
        ("Seoul National University", "Seoul, Republic of Korea"),
        ("Universiteit van Amsterdam", "Amsterdam, The Netherlands"),
        ("Karlsruhe Institute of Technology", "Karlsruhe, Germany"),
        ("Indian Institute of Science", "Bengaluru, India"),
        ("Università degli Studi di Napoli Federico II", "Napoli, Italy"),
        ("University of Cape Town", "Cape Town, South Africa"),
        ("Universidad de Los Andes", "Bogotá, Colombia"),
    ],
    "authors-heldout": [
        ("Universidad de Las Palmas de Gran Canaria", "Las Palmas, Spain"),
        ("King Fahd University of Petroleum and Minerals", "Dhahran, Saudi Arabia"),
        ("Instituto de Física Teórica", "Cantoblanco, Madrid, Spain"),
        ("Universidade Federal do Rio de Janeiro", "Rio de Janeiro, Brazil"),
        ("Eindhoven University of Technology", "Eindhoven, The Netherlands"),
        ("Université de Tunis El Manar", "Tunis, Tunisia"),
        ("Helmholtz-Zentrum Dresden-Rossendorf", "Dresden, Germany"),
        ("Zhejiang University", "Hangzhou, China"),
        ("Universidad de Santiago de Compostela", "Santiago de Compostela, Spain"),
        ("Sorbonne Université", "Paris, France"),
    ],
    "authors-forms": [
        ("Universidad de Castilla-La Mancha", "Ciudad Real, Spain"),
        ("Colorado State University", "Fort Collins, CO, USA"),
        ("Universidade Federal de Viçosa", "Viçosa, Minas Gerais, Brazil"),
        ("Norwegian University of Science and Technology", "Trondheim, Norway"),
        ("Université Hassan II de Casablanca", "Casablanca, Morocco"),
        ("Technische Universität München", "Garching bei München, Germany"),
        ("University of Nebraska-Lincoln", "Lincoln, NE, USA"),
        ("Wageningen University and Research", "Wageningen, The Netherlands"),
        ("Universidad Nacional de La Plata", "La Plata, Argentina"),
        ("Hong Kong Polytechnic University", "Hung Hom, Kowloon, Hong Kong"),
        ("Istituto Nazionale di Fisica Nucleare", "Frascati, Roma, Italy"),
        ("Iowa State University", "Ames, IA, USA"),
    ],
}
AUTHOR_FUNDERS = {
    "authors": ["the Deutsche Forschungsgemeinschaft (DFG) through SFB-1294", "the DFG SFB-1283 and the Max Planck Society",
                "King Abdullah University of Science and Technology (KAUST)", "the Agencia Estatal de Investigación of Spain",
                "the National Natural Science Foundation of China"],
    "authors-wide": ["the Agence Nationale de la Recherche (ANR)", "the Consejo Nacional de Ciencia y Tecnología (CONACYT)",
                     "the Japan Society for the Promotion of Science (JSPS KAKENHI)", "the Swiss National Science Foundation",
                     "the Coordenação de Aperfeiçoamento de Pessoal de Nível Superior (CAPES)"],
    "authors-heldout": ["the Deutsche Forschungsgemeinschaft (DFG) under TRR 181", "the European Research Council (ERC)",
                        "King Fahd University of Petroleum and Minerals", "the Fundação de Amparo à Pesquisa do Estado de São Paulo",
                        "the Netherlands Organisation for Scientific Research (NWO)"],
    "authors-forms": ["the Ministerio de Ciencia e Innovación (MICINN)", "the United States Department of Agriculture (USDA)",
                      "the Conselho Nacional de Desenvolvimento Científico e Tecnológico (CNPq)",
                      "the Research Council of Norway", "the Istituto Nazionale di Fisica Nucleare"],
}


def author_set_names(p, set_name, a):
    """One to eight authors (to twelve in authors-wide), about half of them with a family name
    of two words or particles, some printed with initials; affiliations drawn from three."""
    n = a.choice([1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 7, 8]
                 + ([9, 10, 11, 12] if set_name in ("authors-wide", "authors-forms") else []))
    compound = COMPOUND_NAMES[set_name]
    given, surnames = PLAIN_NAMES[set_name]
    initials = a.random() < 0.2
    authors = []
    seen = set()
    while len(authors) < n:
        if a.random() < 0.5:
            g, s = a.choice(compound)
        else:
            g, s = a.choice(given), a.choice(surnames)
        if s in seen:
            continue
        seen.add(s)
        if initials:
            g = " ".join(w[0] + "." for w in g.split())
        authors.append({"given": g, "surname": s, "affiliations": sorted(a.sample(range(3), a.randint(1, 2)))})
    return authors


def author_set_affiliations(p):
    r = random.Random(p.title + "/author-affiliations")
    return r.sample(AUTHOR_AFFILIATIONS[p.author_set], 3)


def acknowledgements(p, f):
    """An acknowledgement that thanks people by name and funders with capitalised words."""
    thanked = " and ".join(f.choice(["Dr.~", "Prof.~", ""]) + tex(g + " " + s)
                           for g, s in f.sample(COMPOUND_NAMES[p.author_set], 2))
    return ("\\section*{Acknowledgements}\nWe thank " + thanked + " for discussions. This work was supported by "
            + tex(f.choice(AUTHOR_FUNDERS[p.author_set])) + " and by the "
            + tex(f.choice(AUTHOR_AFFILIATIONS[p.author_set])[0]) + ".\n\n")


def prepare_author_paper(p):
    """A class paper's reference list and floats, a short body so that the acknowledgements and
    the addresses at the end stand on the first two pages."""
    f = prepare_class_paper(p)
    p.body_paragraphs = f.randint(1, 3)
    if f.random() < 0.6:
        p.references = acknowledgements(p, f) + p.references
    return f


def author_amsart(p):
    f = prepare_author_paper(p)
    r = p.rng
    affs = author_set_affiliations(p)
    auth = []
    for a in p.authors:
        inst, city = affs[a["affiliations"][0]]
        auth.append("\\author{" + tex(p.name(a)) + "}\n\\address{" + tex(inst) + ", " + tex(city)
                    + "}\n\\email{" + tex(p.email(a)) + "}")
    doc = ["\\documentclass[" + r.choice(["10pt", "11pt", "12pt"]) + "]{amsart}", preamble_common(p),
           hyperref_lines(p), "\\begin{document}",
           "\\title{" + tex(p.title) + "}", "\n".join(auth),
           ("\\thanks{" + p.funding + "}") if p.funding else "",
           "\\date{" + p.dates_line() + "}", "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\maketitle", p.body(), "\\end{document}"]
    return doc, {"class": "amsart", "columns": 1, "cover": False}


# The tuned author sets' acmart blocks also carry the other fields real papers fill in: a
# department, a street address, a state and postcode, a second affiliation, a note mark after
# the name ("Both authors contributed equally"), so that blocks of a row differ in height.
ACMART_DEPARTMENTS = ["Department of Computer Science", "School of Electrical Engineering",
                      "Institute for Data Science", "Faculty of Informatics", "Departamento de Ingeniería Telemática",
                      "Laboratoire d'Informatique de Paris 6", "Graduate School of Information Science"]
ACMART_STREETS = ["Calle del Rosario 12", "Avenida Paulista 1578", "Mekelweg 5", "Rue du Général Leclerc 4",
                  "Haidian District", "Campus de Montegancedo", "Sint-Pietersnieuwstraat 41"]
# The state (region, province) and postcode an affiliation in the country gives.
ACMART_STATES = {"Spain": ("Canarias", "38200"), "Germany": ("Baden-Württemberg", "72076"),
                 "The Netherlands": ("Zuid-Holland", "2628 CD"), "France": ("Île-de-France", "75005"),
                 "Brazil": ("SP", "05508-090"), "Mexico": ("CDMX", "04510"), "India": ("Karnataka", "560012"),
                 "Italy": ("Campania", "80138"), "China": ("Beijing", "100084")}


def acmart_affiliation(p, g, inst, city):
    """The \\affiliation of an acmart author block; the tuned author sets fill in more fields,
    drawn with numbers of their own (g, None elsewhere), so the other sets' papers stay as
    they were."""
    parts = city.split(", ")
    fields = ""
    if g and g.random() < 0.5:
        fields += "\\department{" + tex(g.choice(ACMART_DEPARTMENTS)) + "}"
    fields += "\\institution{" + tex(inst) + "}"
    if g and g.random() < 0.4:
        fields += "\\streetaddress{" + tex(g.choice(ACMART_STREETS)) + "}"
    fields += "\\city{" + tex(parts[0]) + "}"
    if g and parts[-1] in ACMART_STATES and g.random() < 0.3:
        state, code = ACMART_STATES[parts[-1]]
        fields += "\\state{" + tex(state) + "}\\postcode{" + tex(code) + "}"
    return "\\affiliation{" + fields + "\\country{" + tex(parts[-1]) + "}}"


def author_acmart(p, conference):
    f = prepare_author_paper(p)
    affs = author_set_affiliations(p)
    g = random.Random(p.title + "/acmart-fields") if p.author_set in ("authors", "authors-wide") else None
    auth = []
    noted = g and len(p.authors) > 1 and g.random() < 0.3
    for i, a in enumerate(p.authors):
        inst, city = affs[a["affiliations"][0]]
        block = "\\author{" + tex(p.name(a)) + "}"
        if noted and i < 2:
            block += "\\authornote{Both authors contributed equally to this research.}"
        block += "\n" + acmart_affiliation(p, g, inst, city)
        if g and len(a["affiliations"]) > 1 and g.random() < 0.5:
            inst2, city2 = affs[a["affiliations"][1]]
            block += "\n" + acmart_affiliation(p, g, inst2, city2)
        auth.append(block + "\n" + ("\\email{" + tex(p.email(a)) + "}" if f.random() < 0.7 else ""))
    t = p.pdf_title()
    if conference:
        p.journal = "Proceedings of the ACM Conference on " + f.choice(["Knowledge Discovery and Data Mining",
                                                                      "Human Factors in Computing Systems"])
        p.journal_short = ""
        head = ["\\documentclass[sigconf]{acmart}",
                "\\acmConference[" + ("KDD" if "Knowledge" in p.journal else "CHI") + " '" + str(p.year % 100)
                + "]{" + tex(p.journal) + "}{" + MONTHS[p.month] + " " + str(f.randint(1, 28)) + ", "
                + str(p.year) + "}{" + tex(f.choice(["Lisbon, Portugal", "Seoul, Korea", "Toronto, Canada"])) + "}",
                "\\acmBooktitle{" + tex(p.journal) + "}", "\\acmPrice{15.00}", "\\acmISBN{978-1-4503-"
                + str(f.randint(1000, 9999)) + "-" + str(f.randint(0, 9)) + "}"]
    else:
        fmt, code = f.choice(ACM_JOURNALS)
        p.journal, p.journal_short = ACM_JOURNAL_NAMES[code]
        head = ["\\documentclass[" + fmt + "]{acmart}", "\\acmJournal{" + code + "}",
                "\\acmVolume{" + str(p.volume) + "}\\acmNumber{" + str(p.issue) + "}\\acmArticle{"
                + acm_article(p, f.randint(1, 250)) + "}\\acmMonth{" + str(p.month + 1) + "}"]
    doc = head + ["\\copyrightyear{" + str(p.year) + "}", "\\acmYear{" + str(p.year) + "}",
                  ("\\acmDOI{" + tex(p.doi) + "}") if p.doi_printed else "\\acmDOI{}",
                  "\\setcopyright{acmlicensed}", "\\usepackage[utf8]{inputenc}",
                  ("\\hypersetup{pdftitle={" + tex(t) + "}}") if t else "",
                  "\\begin{document}", "\\title{" + tex(p.title) + "}", "\n".join(auth),
                  "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
                  "\\keywords{" + tex(", ".join(p.keywords)) + "}",
                  "\\maketitle", p.body(), "\\end{document}"]
    return doc, {"class": "acmart-" + ("sigconf" if conference else "journal"), "columns": 2 if conference else 1,
                 "cover": False}


def author_ieee(p):
    f = prepare_author_paper(p)
    # Two columns of the class's small type need more text for a second page.
    p.body_paragraphs = f.randint(5, 8)
    ieee_journal_name(p, f)
    affs = author_set_affiliations(p)
    names = []
    for a in p.authors:
        n = tex(p.name(a))
        if f.random() < 0.7:
            n += ",~\\IEEEmembership{" + f.choice(IEEE_MEMBERSHIPS) + "}"
        names.append(n)
    author = ", ".join(names[:-1]) + (", and " if len(names) > 2 else " and " if len(names) > 1 else "") + names[-1]
    inst, city = affs[0]
    author += ("\\thanks{" + tex(p.name(p.authors[0])) + " is with the " + tex(inst) + ", " + tex(city)
               + " (e-mail: " + tex(p.email(p.authors[0])) + ").}")
    if len(p.authors) > 1:
        inst, city = affs[1]
        author += ("\\thanks{" + ", ".join(tex(p.name(a)) for a in p.authors[1:]) + (" are" if len(p.authors) > 2 else " is")
                   + " with the " + tex(inst) + ", " + tex(city) + ".}")
    author += "\\thanks{Manuscript " + p.dates_line().lower() + ".}"
    head = (tex(p.journal).upper() + ", VOL.~" + str(p.volume) + ", NO.~" + str(p.issue) + ", "
            + MONTHS[p.month].upper() + " " + str(p.year))
    doc = ["\\documentclass[journal]{IEEEtran}", preamble_common(p, font=False), hyperref_lines(p),
           "\\begin{document}", "\\title{" + tex(p.display_title()) + "}", "\\author{" + author + "}",
           "\\markboth{" + head + "}{" + tex(p.authors[0]['surname'])
           + (" \\MakeLowercase{\\textit{et al.}}" if len(p.authors) > 1 else "") + ": " + tex(p.title.split(':')[0]) + "}",
           "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\begin{IEEEkeywords}", tex(", ".join(p.keywords)), "\\end{IEEEkeywords}",
           p.body(), "\\end{document}"]
    return doc, {"class": "IEEEtran", "columns": 2, "cover": False}


def author_cas(p):
    f = prepare_author_paper(p)
    cls = f.choice(["cas-sc", "cas-dc"])
    affs = author_set_affiliations(p)
    used = sorted({x for a in p.authors for x in a["affiliations"]})
    auth = []
    for i, a in enumerate(p.authors):
        s = "\\author[" + ",".join(str(x + 1) for x in a["affiliations"]) + "]{" + tex(p.name(a)) + "}"
        if i == 0:
            s += "\\cormark[1]\n\\ead{" + tex(p.email(a)) + "}"
        auth.append(s)
    addr = "\n".join("\\affiliation[" + str(x + 1) + "]{organization={" + tex(affs[x][0])
                     + "}, city={" + tex(affs[x][1].split(', ')[0]) + "}, country={"
                     + tex(affs[x][1].split(', ')[-1]) + "}}" for x in used)
    doc = ["\\documentclass[a4paper,fleqn]{" + cls + "}", "\\usepackage[numbers]{natbib}",
           preamble_common(p, font=False), hyperref_lines(p, loaded_by_class=True),
           "\\shorttitle{" + tex(p.title.split(':')[0][:40]) + "}",
           "\\shortauthors{" + tex(p.authors[0]['surname']) + (" et~al." if len(p.authors) > 1 else "") + "}",
           "\\begin{document}", "\\let\\WriteBookmarks\\relax",
           "\\title [mode = title]{" + tex(p.display_title()) + "}",
           "\n".join(auth), addr, "\\cortext[1]{Corresponding author}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\begin{keywords}", sep_keywords(p),
           "\\end{keywords}", "\\maketitle", p.body(), "\\end{document}"]
    return doc, {"class": cls, "columns": 2 if cls == "cas-dc" else 1, "cover": False}


def author_revtex(p):
    """Grouped addresses: the authors of one affiliation, then its line, then the next group."""
    f = prepare_author_paper(p)
    r = p.rng
    opts = ["aps", r.choice(["prb", "prl", "pre", "prd"]), r.choice(["reprint", "preprint"]), "groupedaddress"]
    affs = author_set_affiliations(p)
    # The class prints the authors of one set of affiliations together, in the order of each
    # set's first author: the truth lists them as printed.
    order = []
    for a in p.authors:
        if a["affiliations"] not in order:
            order.append(a["affiliations"])
    p.authors = sorted(p.authors, key=lambda a: order.index(a["affiliations"]))
    auth = []
    for a in p.authors:
        s = "\\author{" + tex(p.name(a)) + "}\n"
        if f.random() < 0.2:
            s += "\\email{" + tex(p.email(a)) + "}\n"
        for x in a["affiliations"]:
            s += "\\affiliation{" + tex(affs[x][0]) + ", " + tex(affs[x][1]) + "}\n"
        auth.append(s)
    doc = ["\\documentclass[" + ",".join(opts) + "]{revtex4-2}", preamble_common(p, font=False),
           hyperref_lines(p), "\\begin{document}",
           "\\title{" + tex(p.display_title()) + "}", "".join(auth),
           "\\date{" + p.dates_line() + "}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\maketitle", p.body(), "\\end{document}"]
    return doc, {"class": "revtex4-2", "columns": 1 if "preprint" in opts else 2, "cover": False}


def author_article(p, blocks):
    """The standard class with blocks of name, institution and place side by side, or with
    lines of names broken before "and" and affiliations in footnotes."""
    f = prepare_author_paper(p)
    r = p.rng
    affs = author_set_affiliations(p)
    if blocks:
        parts = []
        for a in p.authors:
            inst, city = affs[a["affiliations"][0]]
            parts.append("\\begin{tabular}[t]{c}" + tex(p.name(a)) + "\\\\ {\\small " + tex(inst) + "}\\\\ {\\small "
                         + tex(city) + "}" + ("\\\\ {\\small\\ttfamily " + tex(p.email(a)) + "}" if f.random() < 0.5 else "")
                         + "\\end{tabular}")
        author = " \\and ".join(parts)
    else:
        names = [tex(p.name(a)) + "$^{" + ",".join(str(x + 1) for x in a["affiliations"]) + "}$" for a in p.authors]
        # Lines of two or three names; the last name on a line of its own after "and".
        per = f.choice([2, 3])
        out = ""
        for i, n in enumerate(names):
            if i:
                if i == len(names) - 1:
                    if i % per == 0:
                        out += f.choice([",\\\\ and " if len(names) > 2 else "\\\\ and ", " and\\\\ "])
                    else:
                        out += ", and " if len(names) > 2 else " and "
                else:
                    out += ",\\\\ " if i % per == 0 else ", "
            out += n
        used = sorted({x for a in p.authors for x in a["affiliations"]})
        # A group never spans a line of the title block's table: each line sets its own size.
        author = out + "\\\\[1ex] " + "\\\\ ".join(
            f"\\small $^{{{x + 1}}}${tex(affs[x][0])}, {tex(affs[x][1])}" for x in used)
    head = ("\\usepackage{fancyhdr}\\pagestyle{fancy}\\fancyhf{}\\fancyhead[L]{\\footnotesize "
            + tex(p.authors[0]['surname']) + (" et al." if len(p.authors) > 1 else "") + "}\\fancyhead[R]{\\footnotesize "
            + tex(p.journal) + "}\\fancyfoot[C]{\\thepage}\\setlength{\\headheight}{14pt}")
    doc = ["\\documentclass[" + r.choice(["10pt", "11pt"]) + "," + r.choice(["onecolumn", "twocolumn"]) + "]{article}",
           "\\usepackage[margin=2cm]{geometry}", preamble_common(p), head, hyperref_lines(p),
           "\\begin{document}", "\\title{" + tex(p.display_title()) + "}", "\\author{" + author + "}",
           "\\date{" + p.citation_line().replace("\\\\", ",") + "}", "\\maketitle", "\\thispagestyle{fancy}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}", p.body(), "\\end{document}"]
    return doc, {"class": "article", "columns": 1, "cover": False}


def forms_list(names, r):
    """Names joined as a class's single line joins them: commas, and "and" before the last."""
    if len(names) == 1:
        return names[0]
    if len(names) == 2:
        return names[0] + " and " + names[1]
    return ", ".join(names[:-1]) + r.choice([", and ", " and "]) + names[-1]


def forms_rows(names, per, r):
    """Names in rows of per names, broken after a comma or before "and"."""
    out = ""
    for i, n in enumerate(names):
        if i:
            last = i == len(names) - 1
            if i % per == 0:
                out += (",\\\\ and " if len(names) > 2 else "\\\\ and ") if last else ",\\\\ "
            else:
                out += (", and " if len(names) > 2 else " and ") if last else ", "
        out += n
    return out


def forms2_author_block(p, names, affs, f):
    """authors-forms2's author block in one of the forms that real papers of these classes
    print, or None for the class's own: lines of names with superscript or letter marks and
    the marked affiliations below, the same in capitals, each name above its own affiliation,
    or names in rows of one or two broken before "and"."""
    v = getattr(p, "forms2_rng", None)
    if v is None:
        return None
    width = v.choice([40, 50, 60])
    if p.layout == "forms-ascelike":
        # The class's \\author takes lines of names alone: no tables, no affiliations.
        form = v.choice(["class", "rows", "rows", "capitals"])
        if form == "capitals":
            return p.author_line(marks="none", upper=True, width=width)
    else:
        form = v.choice(["class", "marks", "capitals", "stacked", "rows", "columns"])
    if form in ("marks", "capitals"):
        marks = v.choice(["super", "letters"])
        return (p.author_line(marks=marks, upper=form == "capitals", width=width) + "\\\\[0.5em] "
                + p.affiliation_block(marks=marks, prefix="\\small "))
    if form == "stacked":
        return " \\and ".join(tex(p.name(a)) + "\\\\ {\\small " + tex(affs[a["affiliations"][0]][0]) + ", "
                               + tex(affs[a["affiliations"][0]][1]) + "}" for a in p.authors)
    if form == "rows":
        return forms_rows([tex(p.name(a)) for a in p.authors], v.choice([1, 2]), v)
    if form == "columns":
        # Two or three blocks side by side, each name over its affiliation's lines.
        per = v.choice([2, 2, 3])
        rows = []
        for start in range(0, len(p.authors), per):
            group = p.authors[start:start + per]
            rows.append(" & ".join(tex(p.name(a)) for a in group) + " \\\\ "
                        + " & ".join("{\\footnotesize " + tex(affs[a["affiliations"][0]][0]) + "}" for a in group)
                        + " \\\\ " + " & ".join("{\\footnotesize " + tex(affs[a["affiliations"][0]][1]) + "}" for a in group))
        return "\\begin{tabular}{" + "c" * per + "}" + " \\\\[1ex] ".join(rows) + "\\end{tabular}"
    return None


def forms_ascelike(p):
    """ASCE's class: names in a centred block with the society's grades after some, each
    author's position and address in a first-page footnote."""
    f = prepare_author_paper(p)
    affs = author_set_affiliations(p)
    # No citation of its own stands on the pages: the volume's digits there are a cited
    # entry's, a line number in the margin or an author note's mark.
    p.volume_unprinted = True
    grades = ["", "", ", M.ASCE", ", S.M.ASCE", ", F.ASCE", ", Ph.D., P.E."]
    names = []
    for a in p.authors:
        inst, city = affs[a["affiliations"][0]]
        names.append(tex(p.name(a)) + f.choice(grades) + "\\thanks{" + f.choice(
            ["Professor", "Associate Professor", "Graduate Research Assistant", "Research Engineer"])
                     + ", Dept. of Civil and Environmental Engineering, " + tex(inst) + ", " + tex(city)
                     + (". Email: " + tex(p.email(a)) if f.random() < 0.6 else "") + "}")
    doc = ["\\documentclass[" + f.choice(["Journal", "NewProceedings", "Proceedings"]) + ",letterpaper]{ascelike}",
           preamble_common(p), hyperref_lines(p), "\\begin{document}",
           "\\title{" + tex(p.title) + "}",
           "\\author{" + (forms2_author_block(p, names, affs, f) or forms_rows(names, f.choice([2, 3]), f)) + "}",
           "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\KeyWords{" + tex(", ".join(p.keywords)) + "}" if f.random() < 0.5 else "",
           p.body(), "\\end{document}"]
    return doc, {"class": "ascelike", "columns": 1, "cover": False}


def forms_asaetr(p):
    """The agricultural engineers' transactions class: names in small capitals in a centred
    column, each with its membership grade below, the authors' positions in a footnote that
    names them again."""
    f = prepare_author_paper(p)
    affs = author_set_affiliations(p)
    # No citation of its own stands on the pages, as in forms_ascelike.
    p.volume_unprinted = True
    grades = ["\\member", "\\associate", "\\student", "\\fellow", "\\nonmember"]
    names = [tex(p.name(a)) + " " + f.choice(grades) for a in p.authors]
    parts = []
    for a in p.authors:
        inst, city = affs[a["affiliations"][0]]
        parts.append("\\textbf{" + tex(p.name(a)) + "}, " + f.choice(["Professor", "Research Scientist",
                                                                     "Graduate Student", "Extension Engineer"])
                     + ", " + tex(inst) + ", " + tex(city))
    foot = ("The author" + ("s are " if len(p.authors) > 1 else " is ") + "; ".join(parts) + ". "
            + ("\\textbf{Corresponding author:} " + tex(p.name(p.authors[0])) + "; e-mail: " + tex(p.email(p.authors[0]))
               if f.random() < 0.6 else ""))
    doc = ["\\documentclass{asaetr}", "\\usepackage[T1]{fontenc}\\usepackage[utf8]{inputenc}",
           hyperref_lines(p), "\\title{" + tex(p.title) + "}",
           "\\author{" + (forms2_author_block(p, names, affs, f) or " \\and ".join(names)) + "\\thanks{" + foot + "}}",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()),
           "\\keywords{" + tex(", ".join(p.keywords)) + "}" if f.random() < 0.6 else "", "\\end{abstract}",
           p.body(), "\\end{document}"]
    return doc, {"class": "asaetr", "columns": 2, "cover": False}


def forms_pracjourn(p):
    """The TeX practice journal: names flush left in one line joined by "and", then the
    class's labelled lines of address, e-mail and web site."""
    f = prepare_author_paper(p)
    affs = author_set_affiliations(p)
    used = sorted({a["affiliations"][0] for a in p.authors})
    names = [tex(p.name(a)) for a in p.authors]
    doc = ["\\documentclass{pracjourn}", "\\usepackage[T1]{fontenc}\\usepackage[utf8]{inputenc}",
           "\\TPJissue{" + str(p.year) + "}{" + str(f.randint(1, 4)) + "}",
           "\\TPJrevision{" + str(p.year) + "}{" + f"{p.month + 1:02d}" + "}{" + f"{f.randint(1, 28):02d}" + "}",
           "\\title{" + tex(p.title) + "}", "\\author{" + forms_list(names, f) + "}",
           "\\address{" + "\\\\ ".join(tex(affs[x][0]) + ", " + tex(affs[x][1]) for x in used) + "}",
           "\\email{" + tex(", ".join(p.email(a) for a in p.authors[:3])) + "}",
           "\\abstract{" + tex(p.abstract()) + "}", "\\begin{document}", "\\maketitle",
           p.body(), "\\end{document}"]
    return doc, {"class": "pracjourn", "columns": 1, "cover": False}


def forms_smallcaps(p):
    """A manuscript: names in small capitals with marks or one to a line above their address,
    the dates and the corresponding author in a first-page footnote, "Index Terms---" or "Key
    words and phrases." after the abstract."""
    f = prepare_author_paper(p)
    affs = author_set_affiliations(p)
    used = sorted({x for a in p.authors for x in a["affiliations"]})
    dates = "\\footnotetext{" + tex(p.dates_line()) + ". " + (
        "Corresponding author: " + tex(p.name(p.authors[0])) + " (" + tex(p.email(p.authors[0])) + ")."
        if f.random() < 0.6 else "") + "}"
    if f.random() < 0.5:
        names = ["\\textsc{" + tex(p.name(a)) + "}$^{" + ",".join(str(used.index(x) + 1) for x in a["affiliations"])
                 + "}$" for a in p.authors]
        block = (forms_rows(names, f.choice([3, 4]), f) + "\\\\[1ex]"
                 + "\\\\ ".join("{\\small\\itshape $^{" + str(i + 1) + "}$" + tex(affs[x][0]) + ", " + tex(affs[x][1]) + "}"
                                for i, x in enumerate(used)))
    else:
        block = "\\\\[1ex] ".join("\\textsc{" + tex(p.name(a)) + "}\\\\ {\\small\\itshape " + tex(affs[a["affiliations"][0]][0])
                                  + ", " + tex(affs[a["affiliations"][0]][1]) + "}" for a in p.authors)
    terms = f.choice(["\\textit{Index Terms}---", "\\textit{Key words and phrases.} ", "\\textsc{Key words.} "])
    doc = ["\\documentclass[" + f.choice(["11pt", "12pt"]) + "]{article}", "\\usepackage[margin=2.5cm]{geometry}",
           preamble_common(p), hyperref_lines(p), "\\begin{document}", "\\thispagestyle{plain}",
           "\\begin{center}{\\Large\\bfseries " + tex(p.display_title()) + "\\par}\\vspace{1.5em}",
           block, "\\end{center}", dates,
           "\\begin{abstract}", tex(p.abstract()), "\\par\\smallskip\\noindent " + terms + tex(", ".join(p.keywords)) + ".",
           "\\end{abstract}", p.body(), "\\end{document}"]
    return doc, {"class": "article", "columns": 1, "cover": False}


def forms_preprint(p):
    """A preprint server's first page: the identifier and date up the left margin, names with
    marks or in blocks, a date line and no journal."""
    f = prepare_author_paper(p)
    affs = author_set_affiliations(p)
    used = sorted({x for a in p.authors for x in a["affiliations"]})
    p.journal, p.journal_short = "", ""
    p.preprint = True
    p.doi_printed = False
    stamp = (f"{p.year % 100:02d}{p.month + 1:02d}.{f.randint(1000, 19999):05d}v{f.randint(1, 4)}  ["
             + f.choice(["cs.LG", "physics.flu-dyn", "q-bio.PE", "math.NA", "cond-mat.mtrl-sci"]) + "]  "
             + f"{f.randint(1, 28)} {MONTHS[p.month][:3]} {p.year}")
    marks = f.random() < 0.6
    if marks:
        names = [tex(p.name(a)) + "$^{" + ",".join(str(used.index(x) + 1) for x in a["affiliations"]) + "}$"
                 + ("$^{*}$" if i == 0 and f.random() < 0.4 else "") for i, a in enumerate(p.authors)]
        author = (forms_rows(names, f.choice([3, 4, 5]), f) + "\\\\[1ex] " + "\\\\ ".join(
            "{\\small $^{" + str(i + 1) + "}$" + tex(affs[x][0]) + ", " + tex(affs[x][1]) + "}" for i, x in enumerate(used)))
    else:
        author = " \\and ".join("\\begin{tabular}[t]{c}" + tex(p.name(a)) + "\\\\ {\\small " + tex(affs[a["affiliations"][0]][0])
                                + "}\\\\ {\\small " + tex(affs[a["affiliations"][0]][1]) + "}\\end{tabular}" for a in p.authors)
    doc = ["\\documentclass[" + f.choice(["10pt", "11pt"]) + "]{article}", "\\usepackage[margin=2.5cm]{geometry}",
           preamble_common(p), "\\usepackage{eso-pic,graphicx}", hyperref_lines(p),
           "\\AddToShipoutPictureBG*{\\AtPageLowerLeft{\\put(30,250){\\rotatebox{90}{\\Large\\sffamily\\color{gray} "
           + tex(stamp) + "}}}}", "\\usepackage{xcolor}",
           "\\begin{document}", "\\title{" + tex(p.display_title()) + "}", "\\author{" + author + "}",
           "\\date{" + f"{MONTHS[p.month]} {f.randint(1, 28)}, {p.year}" + "}", "\\maketitle",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}", p.body(), "\\end{document}"]
    return doc, {"class": "article", "columns": 1, "cover": False}


def forms_letters(p):
    """A letters journal's two-column first page: the journal's line, the title and names with
    marks across both columns, affiliations below, the dates and a short abstract, then the text
    and its reference list in two columns."""
    f = prepare_author_paper(p)
    affs = author_set_affiliations(p)
    used = sorted({x for a in p.authors for x in a["affiliations"]})
    letter = "abcdefgh" if f.random() < 0.5 else None
    mark = (lambda x: letter[used.index(x)]) if letter else (lambda x: str(used.index(x) + 1))
    names = [tex(p.name(a)) + "\\textsuperscript{" + ",".join(mark(x) for x in a["affiliations"])
             + ("*" if i == 0 and p.corresponding else "") + "}" for i, a in enumerate(p.authors)]
    author = forms_list(names, f)
    affil = "\\\\ ".join("{\\footnotesize\\itshape \\textsuperscript{" + mark(x) + "}" + tex(affs[x][0]) + ", "
                         + tex(affs[x][1]) + "}" for x in used)
    head = ("\\usepackage{fancyhdr}\\pagestyle{fancy}\\fancyhf{}\\fancyhead[L]{\\footnotesize\\itshape "
            + tex(p.journal) + " " + str(p.volume) + " (" + str(p.year) + ") " + p.pages_text() + "}"
            + "\\fancyhead[R]{\\footnotesize " + tex(p.authors[0]["surname"]) + (" et al." if len(p.authors) > 1 else "")
            + "}\\fancyfoot[C]{\\thepage}\\setlength{\\headheight}{14pt}")
    doc = ["\\documentclass[10pt,twocolumn]{article}", "\\usepackage[margin=1.8cm]{geometry}", preamble_common(p),
           head, hyperref_lines(p), "\\begin{document}", "\\thispagestyle{fancy}",
           "\\twocolumn[{\\begin{center}{\\LARGE\\bfseries " + tex(p.display_title()) + "\\par}\\vspace{1em}"
           + "{\\large " + author + "\\par}\\vspace{0.6em}" + affil + "\\par\\vspace{0.6em}"
           + "{\\footnotesize " + tex(p.dates_line()) + "}\\end{center}"
           + "\\begin{quote}\\small " + tex(p.abstract()) + "\\end{quote}\\vspace{1em}}]",
           ("\\footnotetext{$^{*}$Corresponding author. E-mail: " + tex(p.email(p.authors[0])) + "}")
           if p.corresponding else "", p.body(), "\\end{document}"]
    return doc, {"class": "article", "columns": 2, "cover": False}


# -- the authors-real set: asaetr and acmart's conference format as real papers fill them in ------
#
# Names of many origins as real papers print them (diacritics, hyphenated given names of Chinese
# and Korean form, apostrophes, Mc and Mac, hyphenated and particle family names, two given
# names), mixed with the names of the paper sets' pools and their initials; asaetr with the
# grades after a comma as the class's own example writes them, each author's \thanks or one
# footnote in the journal's words, the submission form, a citation footer; acmart's sigconf with
# authors sharing an affiliation in one block, notes and their marks, ORCID links, additional
# affiliations, positions and departments, punctuation kept, four blocks a row, a teaser figure
# and CCS concepts. Tuned on (seed quillery-authors-real-1); seed quillery-authors-real-2 is the
# part never tuned on.
AUTHOR_REAL_LAYOUTS = ["real-asaetr", "real-acmart-conf"]
COMPOUND_NAMES["authors-real"] = [
    ("Xiao-Ming", "Li"), ("Jae-Won", "Park"), ("Zhi-Hua", "Zhou"), ("Min-Seok", "Kang"), ("Ji-Hoon", "Lee"),
    ("Łukasz", "Wróblewski"), ("Jiří", "Dvořák"), ("Ólafur", "Ragnarsson"), ("Søren", "Kjærgaard"),
    ("Şebnem", "Çağlar"), ("Đorđe", "Petrović"), ("Siobhán", "O'Sullivan"), ("Patrick", "McNamara"),
    ("Alasdair", "MacDonald"), ("Giulia", "D'Angelo"), ("Hans-Jürgen", "von Stein"), ("Anne-Sophie", "de Villiers"),
    ("Marie", "Dupont-Lefèvre"), ("Pedro", "García-Pérez"), ("Fernanda", "Souza-Lima"), ("Mohammad Reza", "Hosseini"),
    ("Abdul Rahman", "Al-Khalili"), ("Shin'ichi", "Nakamura"), ("Jan-Willem", "van de Meent"),
    ("Thi Minh Anh", "Nguyen"), ("Van Thanh", "Tran"), ("Ana Clara", "Ferreira da Silva"), ("Gábor", "Szőke"),
    ("Zoë", "Brontë"), ("Quang Huy", "Vu"),
]
PLAIN_NAMES["authors-real"] = (
    ["Aarav", "Chloé", "Björn", "Eun-ji", "Haruto", "Ifeoma", "Jakub", "Kateřina", "Leilani", "Matías", "Nikolaj",
     "Oluwaseun", "Radek", "Saoirse", "Tuan", "Ulrike", "Viktória", "Wen", "Xiaoyu", "Yerlan", "Zeynep", "Kai", "Yi",
     # given names that are places' names too
     "Jordan", "Georgia", "Chad", "India", "Paris", "Florence", "Sydney", "Austin", "Victoria", "Santiago"],
    ["Agarwal", "Bergström", "Chaudhary", "Dąbrowski", "Eriksen", "Fujiwara", "Gonçalves", "Horváth", "Ishikawa",
     "Jovanović", "Kowalczyk", "Lindgren", "Møller", "Novák", "Ogunleye", "Pham", "Quispe", "Rahman", "Szabó",
     "Tran", "Uçar", "Villanueva", "Wójcik", "Xie", "Yılmaz", "Zhou", "Ma", "Xu",
     # family names that are words of institutions, places or the dictionary
     "Hall", "King", "Key", "Street", "Young", "Bell", "Rose", "Lima", "Field", "Church"])
# Institutions as conference papers name them: firms and laboratories with no cue word, a
# university's name with a comma in it, acronyms; places with a state.
AUTHOR_AFFILIATIONS["authors-real"] = [
    ("Google Research", "Mountain View, CA, USA"), ("Microsoft Research Asia", "Beijing, China"),
    ("Inria", "Rennes, France"), ("ETH Zürich", "Zürich, Switzerland"), ("KAIST", "Daejeon, Republic of Korea"),
    ("Carnegie Mellon University", "Pittsburgh, PA, USA"), ("IIT Bombay", "Mumbai, India"),
    ("Alibaba Group", "Hangzhou, China"), ("NAVER Corp.", "Seongnam, South Korea"),
    ("University of California, San Diego", "La Jolla, CA, USA"), ("Sorbonne Université", "Paris, France"),
    ("Aalto University", "Espoo, Finland"), ("Huawei Noah's Ark Lab", "Shenzhen, China"),
    ("Nanyang Technological University", "Singapore, Singapore"), ("The University of Tokyo", "Tokyo, Japan"),
    ("Pontifícia Universidade Católica do Rio de Janeiro", "Rio de Janeiro, Brazil"),
    ("University of Illinois Urbana-Champaign", "Urbana, IL, USA"), ("IBM Research", "Yorktown Heights, NY, USA"),
    ("USDA-ARS", "Beltsville, MD, USA"), ("Texas A&M University", "College Station, TX, USA"),
    ("Kansas State University", "Manhattan, KS, USA"), ("University of Saskatchewan", "Saskatoon, SK, Canada"),
]
AUTHOR_FUNDERS["authors-real"] = [
    "the National Science Foundation (NSF) under Grant No. IIS-1845487", "the USDA National Institute of Food and Agriculture",
    "the National Research Foundation of Korea (NRF)", "the Narodowe Centrum Nauki (NCN)",
    "JST CREST Grant Number JPMJCR18A4", "the Fundação de Amparo à Pesquisa do Estado de São Paulo (FAPESP)"]
ASAE_DIVISIONS = ["Soil & Water Division", "Power & Machinery Division", "Structures & Environment Division",
                  "Information & Electrical Technologies Division", "Food & Process Engineering Institute"]
ACM_POSITIONS = ["PhD Student", "Research Scientist", "Professor", "Senior Engineer"]
ACM_DEPARTMENTS_REAL = ["Department of Computer Science", "School of Computing", "Computer Science and Engineering",
                        "Institute of Information Systems", "Faculty of Electrical Engineering"]


def real_author_names(p, set_name, a):
    """One to sixteen authors: the names of the set's own pools and of the paper sets' pools,
    printed in full, with initials ("J.-W.", "J. D."), or with a middle initial; or the paper
    sets' names as every paper draws them."""
    counts, places = REAL_NAME_COUNTS.get(set_name, ([1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 12, 14, 16], 3))
    n = a.choice(counts)
    if a.random() < 0.4:
        # The paper sets' names as drawn for every paper, in its own style.
        return p.authors
    compound = COMPOUND_NAMES[set_name]
    given, surnames = PLAIN_NAMES[set_name]
    style = a.choice(["full", "full", "full", "initials", "middle", "mixed"])
    generic_given = pools.GIVEN_TRAIN + pools.GIVEN_TEST
    generic_surname = pools.SURNAME_TRAIN + pools.SURNAME_TEST + pools.PARTICLE_SURNAMES_TEST
    authors = []
    seen = set()
    while len(authors) < n:
        kind = a.random()
        if kind < 0.35:
            g, s = a.choice(compound)
        elif kind < 0.65:
            g, s = a.choice(given), a.choice(surnames)
        else:
            g, s = a.choice(generic_given), a.choice(generic_surname)
        if s in seen:
            continue
        seen.add(s)
        st = style if style != "mixed" else a.choice(["full", "initials", "middle"])
        if st == "initials":
            # The particle of a given name stays whole ("M. del C. Ruiz").
            g = " ".join(w if w[:1].islower() else "-".join(part[0] + "." for part in w.split("-"))
                         for w in g.split())
            if a.random() < 0.3 and " " not in g:
                g += " " + a.choice("ABCDEFGHJKLMNPRSTW") + "."
        elif st == "middle" and " " not in g:
            g += " " + a.choice("ABCDEFGHJKLMNPRSTW") + "."
        authors.append({"given": g, "surname": s,
                        "affiliations": sorted(a.sample(range(places), a.randint(1, 2)))})
    return authors


def real_email(p, a):
    """An address as mail servers take it: the name's letters without their accents."""
    def plain(text):
        return "".join(c for c in unicodedata.normalize("NFKD", text) if c.isascii() and c.isalpha()).lower()
    return f"{plain(a['given'])[:1] or 'x'}.{plain(a['surname']) or 'author'}@{p.rng.choice(pools.EMAIL_DOMAINS)}"


def real_asaetr(p):
    """asaetr as its users fill it in: "Name, \\member" as the class's example has it, or with no
    comma; a \\thanks for each author or one footnote in the journal's words (the dates of review,
    "The authors are ...", the corresponding author with phone and e-mail, a note on trade
    names); the corresponding author's note, dates below the names, running heads, a citation
    footer as the journal or another publisher prints it, the title in capitals now and then.
    (The submission option fails with footnotes in today's LaTeX, so papers cannot use it.)"""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/real-asaetr")
    # The class's \\section takes the heading alone (its sections are never numbered).
    p.references = p.references.replace("\\section*{", "\\section{")
    affs = author_set_affiliations(p)
    grades = ["\\member", "\\associate", "\\student", "\\fellow", "\\nonmember", "\\nonmember"]
    grade_words = {"\\member": "ASAE Member Engineer", "\\associate": "ASAE Associate Member",
                   "\\student": "ASAE Student Member", "\\fellow": "ASAE Fellow", "\\nonmember": ""}
    comma = g.random() < 0.5
    # The footnote symbols run out after nine.
    each = g.random() < 0.35 and len(p.authors) <= 6
    drawn = [g.choice(grades) for _ in p.authors]
    bold = random.Random(p.title + "/real-asaetr-bold").random() < 0.5
    positions = ["Professor", "Associate Professor", "Research Agricultural Engineer", "Graduate Student",
                 "Extension Engineer", "Soil Scientist", "Assistant Professor"]
    names = []
    parts = []
    for a, grade in zip(p.authors, drawn):
        inst, city = affs[a["affiliations"][0]]
        about = (", ".join(x for x in [grade_words[grade], g.choice(positions)] if x) + ", Dept. of "
                 + g.choice(["Biological and Agricultural Engineering", "Agronomy", "Soil and Crop Sciences",
                             "Biosystems Engineering"]) + ", " + tex(inst) + ", " + tex(city))
        name = tex(p.name(a))
        if each:
            name += "\\thanks{" + about + (". E-mail: " + tex(real_email(p, a)) if g.random() < 0.5 else ".") + "}"
        if grade != "\\nonmember":
            name += ("," if comma else "") + " " + grade
        names.append(name)
        parts.append(("\\textbf{" + tex(p.name(a)) + "}" if bold else tex(p.name(a))) + ", " + about)
    foot = ""
    if not each:
        month = lambda: MONTHS[g.randrange(12)]
        foot = ("Article was submitted for review in " + month() + " " + str(p.year - 1)
                + "; approved for publication by the " + tex(g.choice(ASAE_DIVISIONS)) + " of ASAE in "
                + month() + " " + str(p.year) + ". " if g.random() < 0.6 else "")
        foot += ("The author" + ("s are " if len(p.authors) > 1 else " is ") + "; ".join(parts) + ". ")
        if g.random() < 0.4:
            foot += ("Mention of trade names or commercial products in this publication is solely for the "
                     "purpose of providing specific information and does not imply recommendation or "
                     "endorsement by the U.S. Department of Agriculture. ")
        if g.random() < 0.6:
            foot += ("\\textbf{Corresponding author:} " + tex(p.name(p.authors[0])) + ", " + tex(affs[p.authors[0]["affiliations"][0]][0])
                     + "; phone: " + str(g.randint(200, 999)) + "-" + str(g.randint(200, 999)) + "-"
                     + str(g.randint(1000, 9999)) + "; e-mail: " + tex(real_email(p, p.authors[0])) + ".")
    # Drawn apart, so that the choices above stay as they were: the corresponding author's mark
    # and note, the dates below the names, running heads and the other publishers' footers.
    h = random.Random(p.title + "/real-asaetr-page")
    if not each and h.random() < 0.3:
        names[0] = names[0].replace(tex(p.name(p.authors[0])), tex(p.name(p.authors[0])) + "\\thanks{Corresponding "
                                    "author: " + tex(real_email(p, p.authors[0])) + "}", 1)
    dated = h.random() < 0.25
    heads = h.random() < 0.3
    author = " \\and ".join(names)
    lines = random.Random(p.title + "/real-asaetr-lines")
    if lines.random() < 0.4:
        # The names in lines of the class's one column, as the standard classes' authors write
        # them: parted by commas and "and", with affiliation marks or a footnote, broken where
        # the column cannot wrap them, the marked affiliations below.
        marks = lines.choice(["super", "super", "letters", "thanks", "none"])
        author = p.author_line(marks=marks, width=lines.choice([40, 50, 60]))
        if marks == "super":
            author += "\\\\[0.5em] " + p.affiliation_block(prefix="\\small ")
        elif marks == "letters":
            author += "\\\\[0.5em] " + p.affiliation_block(marks="letters", prefix="\\small ")
    footer = ""
    if h.random() < 0.15:
        footer = ("\\usepackage{fancyhdr}\\fancypagestyle{firstpage}{\\fancyhf{}\\cfoot{\\parbox{\\textwidth}"
                  "{\\centering\\scriptsize " + first_page_footer(p) + "}}\\renewcommand{\\headrulewidth}{0pt}}\n")
    elif g.random() < 0.5:
        cite = (tex(p.journal) + " Vol.~" + str(p.volume) + "(" + str(p.issue) + "): " + p.pages_text()
                + " \\copyright\\ " + str(p.year) + " American Society of Agricultural Engineers"
                if g.random() < 0.6 else p.citation_line().replace("\\\\", ","))
        footer = ("\\usepackage{fancyhdr}\\fancypagestyle{firstpage}{\\fancyhf{}\\cfoot{\\footnotesize " + cite
                  + "\\\\ \\thepage}\\renewcommand{\\headrulewidth}{0pt}}\n")
    cover = ""
    publisher = random.Random(p.title + "/real-asaetr-publisher")
    if publisher.random() < 0.35:
        # A publisher's heads and feet over the class's page: the journal's citation, the DOI,
        # the running heads; a repository's cover sheet before some.
        footer = fancy_headers(p)
        heads = False
        cover = cover_page(p) if publisher.random() < 0.15 else ""
    if heads:
        # The later pages' running heads: the first author's name and the title's first words.
        footer = ("\\usepackage{fancyhdr}" if not footer else footer) + (
            "\\pagestyle{fancy}\\fancyhf{}\\fancyhead[L]{\\footnotesize " + tex(p.authors[0]["surname"])
            + (" et al." if len(p.authors) > 1 else "") + "}\\fancyhead[R]{\\footnotesize\\itshape "
            + tex(" ".join(p.title.split(":")[0].split()[:6])) + "}\\fancyfoot[C]{\\thepage}\n")
    # The fonts of papers: Computer Modern in T1 or in its original encoding (accents composed
    # of letter and mark), Times, Palatino, Helvetica, Charter, Bookman, Utopia.
    fonts = (preamble_common(p) if random.Random(p.title + "/real-asaetr-fonts").random() < 0.6
             else "\\usepackage[T1]{fontenc}\\usepackage[utf8]{inputenc}")
    doc = ["\\documentclass{asaetr}", fonts, footer,
           hyperref_lines(p), "\\title{" + tex(p.display_title()) + "}",
           "\\author{" + author + ("\\thanks{" + foot + "}" if foot else "") + "}",
           ("\\date{" + tex(p.dates_line()) + "}") if dated else "",
           "\\begin{document}", cover, "\\maketitle",
           "\\thispagestyle{firstpage}" if "firstpage" in footer else "",
           "\\begin{abstract}", tex(p.abstract()),
           "\\keywords{" + tex(", ".join(p.keywords)) + "}" if g.random() < 0.6 else "", "\\end{abstract}",
           p.body(), "\\end{document}"]
    return doc, {"class": "asaetr", "columns": 2, "cover": bool(cover),
                 "volumePrinted": "firstpage" in footer}


def real_acmart_affiliation(g, inst, place, dept=None, position=None):
    """An \\affiliation with the fields the place gives (city, state, country), the department
    and position when given; now and then with the punctuation of the author's own."""
    parts = place.split(", ")
    city, country = parts[0], parts[-1]
    state = parts[1] if len(parts) == 3 else ""
    if g.random() < 0.15:
        body = (tex(inst) + "\\\\ " + tex(city) + ", " + (tex(state) + ", " if state else "") + tex(country))
        body = body.replace(tex(inst), "\\institution{" + tex(inst) + "}", 1)
        body = body.replace(tex(city) + ",", "\\city{" + tex(city) + "},", 1)
        if state:
            body = body.replace(tex(state) + ",", "\\state{" + tex(state) + "},", 1)
        body = body[:body.rfind(tex(country))] + "\\country{" + tex(country) + "}"
        return "\\affiliation[obeypunctuation=true]{" + body + "}"
    fields = ""
    if position:
        fields += "\\position{" + tex(position) + "}"
    if dept:
        fields += "\\department{" + tex(dept) + "}"
    fields += "\\institution{" + tex(inst) + "}\\city{" + tex(city) + "}"
    if state:
        fields += "\\state{" + tex(state) + "}"
    return "\\affiliation{" + fields + "\\country{" + tex(country) + "}}"


def real_acmart_conf(p):
    """acmart's sigconf as conference papers fill it in: authors of one institution in one block
    (their names one below the other over the shared affiliation), notes with their marks
    ("Both authors contributed equally", "Corresponding author") and a mark that refers back to
    one, ORCID links, an additional affiliation, a position and a department, one or two
    e-mails, four blocks a row, a teaser figure, CCS concepts, a short running head."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/real-acmart")
    # The proceedings' DOIs are the publisher's own.
    p.doi = "10.1145/" + str(g.randint(3000000, 3700000)) + "." + str(g.randint(3000000, 3700000))
    affs = author_set_affiliations(p)
    group = g.random() < 0.5
    equal = len(p.authors) > 1 and g.random() < 0.35
    corresponding = g.random() < 0.3
    auth = []
    for i, a in enumerate(p.authors):
        first = a["affiliations"][0]
        block = "\\author{" + tex(p.name(a)) + "}"
        if g.random() < 0.3:
            block += "\\orcid{" + orcid_id(g) + "}"
        if equal and i == 0:
            block += "\\authornote{Both authors contributed equally to this research.}"
        elif equal and i == 1:
            block += "\\authornotemark[1]"
        if corresponding and i == len(p.authors) - 1 and len(p.authors) > 1:
            block += "\\authornote{Corresponding author.}"
        if g.random() < 0.1 and len(a["affiliations"]) > 1:
            inst2, city2 = affs[a["affiliations"][1]]
            block += "\\additionalaffiliation{\\institution{" + tex(inst2) + "}\\city{" + tex(city2.split(", ")[0]) \
                     + "}\\country{" + tex(city2.split(", ")[-1]) + "}}"
        nxt = p.authors[i + 1] if i + 1 < len(p.authors) else None
        shared = group and nxt is not None and nxt["affiliations"][0] == first
        if not shared:
            inst, city = affs[first]
            block += "\n" + real_acmart_affiliation(
                g, inst, city, g.choice(ACM_DEPARTMENTS_REAL) if g.random() < 0.3 else None,
                g.choice(ACM_POSITIONS) if g.random() < 0.1 else None)
            if len(a["affiliations"]) > 1 and g.random() < 0.3:
                inst2, city2 = affs[a["affiliations"][1]]
                block += "\n" + real_acmart_affiliation(g, inst2, city2)
        if g.random() < 0.7:
            block += "\n\\email{" + tex(real_email(p, a)) + "}"
        auth.append(block)
    t1 = g.random() < 0.5 or any(ord(ch) > 255 for a in p.authors for ch in p.name(a))
    venue = f.choice([("KDD", "Knowledge Discovery and Data Mining"), ("CHI", "Human Factors in Computing Systems")])
    p.journal = "Proceedings of the ACM Conference on " + venue[1]
    p.journal_short = ""
    t = p.pdf_title()
    settop = []
    if len(p.authors) > 6 and g.random() < 0.3:
        settop.append("authorsperrow=4")
    if g.random() < 0.15:
        settop.append("printacmref=false")
    teaser = ("\\begin{teaserfigure}\\centering\\fbox{\\parbox{0.9\\textwidth}{\\centering\\vspace{2.5cm} }}"
              "\\caption{" + g.choice(["Overview of our system.", "Examples of the task."]) + "}\\end{teaserfigure}"
              if g.random() < 0.15 else "")
    ccs = ("\\ccsdesc[500]{" + g.choice(["Computing methodologies~Machine learning",
                                          "Information systems~Data mining",
                                          "Human-centered computing~Empirical studies in HCI"]) + "}"
           if g.random() < 0.4 else "")
    doc = ["\\documentclass[sigconf]{acmart}",
           "\\acmConference[" + venue[0] + " '" + str(p.year % 100) + "]{" + tex(p.journal) + "}{"
           + MONTHS[p.month] + " " + str(f.randint(1, 28)) + ", " + str(p.year) + "}{"
           + tex(f.choice(["Lisbon, Portugal", "Seoul, Korea", "Toronto, Canada"])) + "}",
           "\\acmBooktitle{" + tex(p.journal) + "}", "\\acmPrice{15.00}",
           "\\acmISBN{978-1-4503-" + str(f.randint(1000, 9999)) + "-" + str(f.randint(0, 9)) + "}",
           "\\copyrightyear{" + str(p.year) + "}", "\\acmYear{" + str(p.year) + "}",
           ("\\acmDOI{" + tex(p.doi) + "}") if p.doi_printed else "\\acmDOI{}",
           "\\setcopyright{acmlicensed}", "\\usepackage[utf8]{inputenc}",
           # Letters beyond Latin-1 ("\u0105", "\u0142") need T1; others draw the accents of
           # the original encoding.
           "\\usepackage[T1]{fontenc}" if t1 else "",
           ("\\settopmatter{" + ", ".join(settop) + "}") if settop else "",
           ("\\hypersetup{pdftitle={" + tex(t) + "}}") if t else "",
           "\\begin{document}", "\\title{" + tex(p.title) + "}", "\n".join(auth),
           ("\\renewcommand{\\shortauthors}{" + tex(p.authors[0]["surname"]) + " et al.}")
           if len(p.authors) > 2 and g.random() < 0.3 else "",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}", ccs,
           "\\keywords{" + tex(", ".join(p.keywords)) + "}", teaser,
           "\\maketitle", p.body(), "\\end{document}"]
    # A proceedings paper prints no volume or issue of its own, nor its pages: the format's
    # reference block counts them ("3 pages") and the sheets carry no numbers.
    return doc, {"class": "acmart-sigconf", "columns": 2, "cover": False,
                 "volume": "", "volumePrinted": False, "issue": "", "issuePrinted": False,
                 "pages": "", "pagesPrinted": False}


# -- the authors-real2 set: amsart, IEEEtran's journal, Elsevier's classes and revtex filled in --------
#
# The front matter of four more kinds of papers as their authors fill in the classes, by the
# classes' own templates: one to twelve authors of up to five affiliations, names of many origins
# and of many words ("José Luis Rodríguez Zapatero", particles, "El", "Ben", "Abu"), names that
# are places' names too, initials. amsart with its addresses, current addresses, e-mails and
# URLs at the end, a \thanks for an author's grant, a dedication to a person, the journal's
# head; IEEEtran's journal mode with memberships inside \IEEEmembership as the class's example
# writes them, lines of names broken by hand, ORCID icons, the footnotes of dates, support,
# corresponding author and "A. B. and C. D. are with ...", the running head; elsarticle and
# cas-sc/cas-dc with lettered or numbered affiliations, \corref, \cormark, \fnmark, e-mails,
# URLs, ORCID and the structured \affiliation fields; revtex4-2 in aps and aip journals with
# grouped addresses (affiliation lines between the groups of names) or superscript numbers,
# e-mails, alternative affiliations and homepages. Tuned on (seed quillery-authors-real2-1);
# seed quillery-authors-real2-2 is the part never tuned on.
AUTHOR_REAL2_LAYOUTS = ["real2-amsart", "real2-ieee-journal", "real2-elsarticle", "real2-cas", "real2-revtex"]
REAL_NAME_COUNTS = {"authors-real2": ([1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 11, 12], 5)}
COMPOUND_NAMES["authors-real2"] = [
    ("José Luis", "Rodríguez Zapatero"), ("Juan Carlos", "Pérez de Lema"), ("Hendrik", "van der Linden"),
    ("Maria Eduarda", "dos Reis"), ("Omar", "El Khatib"), ("Sami", "Ben Youssef"), ("Ana Isabel", "Martínez Torres"),
    ("Pierre-Yves", "de la Tour"), ("Lucas", "da Rocha"), ("Khaled", "Abu Zeid"), ("Nadia", "Al Mansouri"),
    ("Willem", "de Vries"), ("Carlos Eduardo", "Oliveira Santos"), ("Ignacio", "de la Peña"), ("Amine", "Ben Hamida"),
    ("Sophie", "van den Bosch"), ("Francesca", "Lo Russo"), ("Thomas", "von Hagen"), ("María del Carmen", "Ruiz"),
    ("Wen-Hao", "Chen"), ("Seung-Hyun", "Oh"), ("Tomasz", "Wiśniewski"), ("Ondřej", "Černý"), ("Mehmet Ali", "Öztürk"),
    ("Ngoc Lan", "Pham"), ("Aoife", "Ní Bhriain"), ("Ewan", "McGregor"), ("Santiago", "Ramón y Cajal"), ("Minh Tuan", "Le"),
    ("Hyeon-Jeong", "Yoon"), ("Noémie", "Saint-Pierre"), ("Ahmad", "Bin Abdullah"), ("Gerard", "'t Hooft"),
    ("Ricardo", "Fernández-Ramírez"), ("Kwame", "Asante-Mensah"), ("Youssef", "Ait Ouahmane"),
]
PLAIN_NAMES["authors-real2"] = (
    ["Adaeze", "Bartosz", "Chiara", "Dmitri", "Elif", "Farida", "Gwen", "Hiroshi", "Ilse", "Javier", "Kofi",
     "Ludmila", "Meng", "Niamh", "Oskar", "Priya", "Rafael", "Signe", "Takumi", "Uriel", "Vesna", "Wojciech",
     "Yusuf", "Zhen", "Jun", "Li", "Ye",
     # given names that are places' names too
     "Madison", "Devon", "Orlando", "Lorraine", "Dakota", "Adelaide", "Cairo", "Chester", "Israel", "Lourdes"],
    ["Abe", "Baranowski", "Costa", "Dimitrov", "Esposito", "Fagerlund", "Gallagher", "Hashimoto", "Ivanova",
     "Jansen", "Kowalski", "Lindqvist", "Moreau", "Nakagawa", "Okonkwo", "Petrov", "Quinteros", "Rossi", "Sato",
     "Tanaka", "Urbanski", "Varga", "Weber", "Yamada", "Zielinski", "Wu", "Ng", "Oh",
     # family names that are places' or institutions' words
     "Laguna", "London", "Holland", "Berlin", "Abdullah", "Madrid", "Florence", "Castle", "Garden", "Marsh"])
# (institution, place) with the departments, streets and postcodes real addresses carry.
AUTHOR_AFFILIATIONS["authors-real2"] = [
    ("Universidad de La Laguna", "San Cristóbal de La Laguna, Spain"),
    ("King Abdullah University of Science and Technology", "Thuwal, Saudi Arabia"),
    ("King Fahd University of Petroleum and Minerals", "Dhahran, Saudi Arabia"),
    ("Universidade Federal do Rio Grande do Sul", "Porto Alegre, Brazil"),
    ("Lawrence Berkeley National Laboratory", "Berkeley, CA, USA"), ("Tsinghua University", "Beijing, China"),
    ("Instituto de Física Teórica UAM-CSIC", "Madrid, Spain"), ("Université Paris-Saclay, CNRS", "Orsay, France"),
    ("Max Planck Institute for the Physics of Complex Systems", "Dresden, Germany"),
    ("Delft University of Technology", "Delft, The Netherlands"), ("Indian Institute of Science", "Bangalore, India"),
    ("University of Cape Town", "Rondebosch, South Africa"), ("Seoul National University", "Seoul, Republic of Korea"),
    ("Università di Roma La Sapienza", "Roma, Italy"), ("Universitat Politècnica de Catalunya", "Barcelona, Spain"),
    ("Mohammed V University in Rabat", "Rabat, Morocco"), ("University of Saint Thomas", "Saint Paul, MN, USA"),
    ("National Taiwan University", "Taipei, Taiwan"), ("Trinity College Dublin", "Dublin, Ireland"),
    ("Czech Technical University in Prague", "Prague, Czech Republic"), ("Nagoya University", "Nagoya, Japan"),
    ("Georgia Institute of Technology", "Atlanta, GA, USA"), ("Université Laval", "Québec, QC, Canada"),
]
AUTHOR_FUNDERS["authors-real2"] = [
    "the Agencia Estatal de Investigación (AEI) under Grant PID2019-105725GB-I00",
    "the King Abdullah University of Science and Technology (KAUST) Office of Sponsored Research",
    "the Conselho Nacional de Desenvolvimento Científico e Tecnológico (CNPq)",
    "the Deutsche Forschungsgemeinschaft (DFG) through SFB 1143", "the U.S. Department of Energy under Contract DE-AC02-05CH11231",
    "the National Natural Science Foundation of China under Grant 62071234"]
REAL2_DEPARTMENTS = ["Departamento de Física", "Department of Mathematics", "Department of Electrical and Computer Engineering",
                     "School of Physics and Astronomy", "Laboratoire de Physique Théorique", "Institute of Applied Mechanics",
                     "Physical Science and Engineering Division", "Department of Chemistry", "Faculty of Engineering"]
REAL2_STREETS = ["Avenida Astrofísico Francisco Sánchez s/n", "4700 KAUST", "Lorentzweg 1", "Nöthnitzer Str. 38",
                 "1 Cyclotron Road", "Av. Bento Gonçalves 9500", "Calle Nicolás Cabrera 13-15", "Technická 2"]
REAL2_IEEE_MEMBERSHIPS = IEEE_MEMBERSHIPS + ["Graduate Student Member,~IEEE", "Life Senior Member,~IEEE",
                                             "Member,~OSA", "Senior Member,~ACM"]


def real2_initials(a):
    """The name as footnotes shorten it: "J. L. Rodríguez Zapatero", "W.-H. Chen"."""
    g = " ".join(w if w[:1].islower() else "-".join(part[0] + "." for part in w.split("-") if part)
                 for w in a["given"].split())
    return g + " " + a["surname"]


def real2_address(g, inst, place, street=True):
    """A postal address as the classes' users write it: the department, the institution, a street
    and postcode now and then, the place."""
    parts = []
    if g.random() < 0.6:
        parts.append(g.choice(REAL2_DEPARTMENTS))
    parts.append(inst)
    if street and g.random() < 0.3:
        parts.append(g.choice(REAL2_STREETS))
    city, _, rest = place.partition(", ")
    if g.random() < 0.4:
        city = str(g.randint(10000, 99999)) + " " + city
    parts.append(city + (", " + rest if rest else ""))
    return ", ".join(parts)


def real2_groups(p):
    """The authors as groups of one affiliation each, in the order of their first authors."""
    order = []
    for a in p.authors:
        if a["affiliations"][0] not in order:
            order.append(a["affiliations"][0])
    return [(x, [a for a in p.authors if a["affiliations"][0] == x]) for x in order]


def real2_affiliations(p):
    r = random.Random(p.title + "/author-affiliations")
    return r.sample(AUTHOR_AFFILIATIONS[p.author_set], 5)


def real2_amsart(p):
    """amsart as its template is filled in: each author's \\author, \\address (or the address of
    the author before left out), \\curraddr, \\email, \\urladdr and a \\thanks of support, an
    author's short form in the optional argument; a dedication, the subject classification,
    the journal's head now and then."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/real2-amsart")
    # The class's own \subjclass below stands for the paper sets' classification line.
    p.msc_year = 0
    affs = real2_affiliations(p)
    auth = []
    previous = None
    for i, a in enumerate(p.authors):
        s = "\\author"
        if g.random() < 0.15:
            s += "[" + tex(real2_initials(a)) + "]"
        s += "{" + tex(p.name(a)) + "}\n"
        first = a["affiliations"][0]
        if first != previous or g.random() < 0.5:
            addr = real2_address(g, *affs[first])
            s += ("\\address[" + tex(real2_initials(a)) + "]{" if g.random() < 0.15 else "\\address{") + tex(addr) + "}\n"
        previous = first
        if g.random() < 0.1:
            s += "\\curraddr{" + tex(real2_address(g, *affs[(first + 1) % 5], street=False)) + "}\n"
        if g.random() < 0.85:
            s += "\\email{" + tex(real_email(p, a)) + "}\n"
        if g.random() < 0.1:
            s += "\\urladdr{https://www." + g.choice(pools.EMAIL_DOMAINS) + "/" + tex(real_email(p, a).split("@")[0]) + "}\n"
        if g.random() < 0.2:
            s += ("\\thanks{The " + ["first", "second", "third", "fourth"][min(i, 3)] + " author was "
                  + g.choice(["partially ", "", "in part "]) + "supported by " + tex(g.choice(AUTHOR_FUNDERS[p.author_set]))
                  + ".}\n")
        auth.append(s)
    logo = ""
    if f.random() < 0.3:
        logo = ("\\makeatletter\\def\\publname{" + tex(p.journal).upper() + "}\\issueinfo{" + str(p.volume)
                + "}{" + str(p.issue) + "}{" + MONTHS[p.month] + "}{" + str(p.year) + "}"
                + "\\def\\pageinfo{Pages " + p.pages_text() + "}"
                + ("\\PII{" + tex(p.doi) + "}" if p.doi_printed else "\\PII{}") + "\\makeatother")
    honoured = g.choice(COMPOUND_NAMES[p.author_set])
    dedication = ("\\dedicatory{" + g.choice(["Dedicated to Professor ", "To the memory of ", "In honour of "])
                  + tex(honoured[0] + " " + honoured[1])
                  + g.choice([" on the occasion of his 70th birthday", "", " on her 60th birthday"]) + "}"
                  if g.random() < 0.15 else "")
    years = [y for y in (2000, 2010, 2020) if y <= p.year] or [2000]
    doc = ["\\documentclass[" + g.choice(["10pt", "11pt", "12pt"]) + "]{amsart}", preamble_common(p),
           "\\usepackage{amssymb}", hyperref_lines(p), logo, "\\begin{document}",
           "\\title" + ("[" + tex(" ".join(p.title.split(":")[0].split()[:5])) + "]" if g.random() < 0.3 else "")
           + "{" + tex(p.title) + "}", "\n".join(auth),
           ("\\thanks{" + p.funding + "}") if p.funding and g.random() < 0.5 else "", dedication,
           "\\date{" + g.choice([p.dates_line(), MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year), ""]) + "}",
           ("\\subjclass[" + str(g.choice(years)) + "]{Primary " + str(g.randint(11, 94)) + g.choice("ABCDEFGHJKLMNPQ")
            + str(g.randint(10, 99)) + "; Secondary " + str(g.randint(11, 94)) + g.choice("ABCDEFGHJKLMNPQ")
            + str(g.randint(10, 99)) + "}") if g.random() < 0.7 else "",
           "\\keywords{" + tex(", ".join(p.keywords)) + "}" if g.random() < 0.7 else "",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, "\\maketitle", p.body(), "\\end{document}"]
    return doc, {"class": "amsart", "columns": 1, "cover": False}


def real2_ieee_journal(p):
    """IEEEtran's journal mode as its example writes the names ("Name,~\\IEEEmembership{Member,~IEEE,}
    and~Name"), the line of names broken by hand when long, ORCID icons; the first footnote with
    the dates, support and corresponding author, one footnote per affiliation naming its authors
    by their initials, the DOI's footnote; the running head."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/real2-ieee")
    p.body_paragraphs = f.randint(5, 8)
    ieee_journal_name(p, f)
    affs = real2_affiliations(p)
    member = g.random() < 0.85
    orcid = g.random() < 0.25
    per_line = g.choice([0, 0, 3, 4]) if len(p.authors) > 3 else 0
    names = []
    for i, a in enumerate(p.authors):
        n = tex(p.name(a)).replace(" ", "~", 1) if g.random() < 0.5 else tex(p.name(a))
        if orcid and g.random() < 0.7:
            n += "\\,\\orcidlink{" + orcid_id(g) + "}"
        last = i == len(p.authors) - 1
        if member and g.random() < 0.65:
            n += ",~\\IEEEmembership{" + g.choice(REAL2_IEEE_MEMBERSHIPS) + ("" if last else ",") + "}"
        elif not last and len(p.authors) > 2:
            n += ","
        if i == len(p.authors) - 2:
            n += " and" if len(p.authors) > 1 else ""
        names.append(n)
    author = ""
    for i, n in enumerate(names):
        if i and per_line and i % per_line == 0:
            author += "\\\\ "
        elif i:
            author += " "
        author += n
    month = lambda: MONTHS[g.randrange(12)] + " " + str(g.randint(1, 28))
    first = ("Manuscript received " + month() + ", " + str(p.year - 1) + "; revised " + month() + ", "
             + str(p.year) + "; accepted " + month() + ", " + str(p.year) + ".")
    if g.random() < 0.5:
        first += " Date of publication " + month() + ", " + str(p.year) + "; date of current version " + month() + ", " + str(p.year) + "."
    if g.random() < 0.6:
        first += (" This work was supported in part by " + tex(g.choice(AUTHOR_FUNDERS[p.author_set]))
                  + " and in part by the " + tex(g.choice(AUTHOR_AFFILIATIONS[p.author_set])[0]) + ".")
    if g.random() < 0.4 and len(p.authors) > 1:
        first += " (Corresponding author: " + tex(p.name(g.choice(p.authors))) + ".)"
    author += "\\thanks{" + first + "}"
    for x, group in real2_groups(p):
        who = [tex(real2_initials(a) if g.random() < 0.8 else p.name(a)) for a in group]
        who_text = who[0] if len(who) == 1 else (", ".join(who[:-1]) + (", and " if len(who) > 2 else " and ") + who[-1])
        inst, place = affs[x]
        mails = ", ".join(tex(real_email(p, a)) for a in group)
        author += ("\\thanks{" + who_text + (" are" if len(who) > 1 else " is") + " with the "
                   + tex(real2_address(g, inst, place, street=False))
                   + (" (e-mail: " + mails + ")" if g.random() < 0.8 else "") + ".}")
    if p.doi_printed and g.random() < 0.6:
        author += "\\thanks{Digital Object Identifier " + p.doi_text() + "}"
    head = (tex(p.journal).upper() + ", VOL.~" + str(p.volume) + ", NO.~" + str(p.issue) + ", "
            + MONTHS[p.month].upper() + " " + str(p.year))
    # orcidlink loads hyperref itself: after the paper's own options.
    doc = ["\\documentclass[journal]{IEEEtran}", preamble_common(p, font=False), hyperref_lines(p),
           "\\usepackage{orcidlink}" if orcid else "",
           "\\begin{document}", "\\title{" + tex(p.display_title()) + "}", "\\author{" + author + "}",
           "\\markboth{" + head + "}{" + tex(p.authors[0]['surname'])
           + (" \\MakeLowercase{\\textit{et al.}}" if len(p.authors) > 2 else
              " and " + tex(p.authors[1]["surname"]) if len(p.authors) == 2 else "")
           + ": " + tex(p.title.split(':')[0]) + "}",
           "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\begin{IEEEkeywords}", tex(", ".join(p.keywords)), "\\end{IEEEkeywords}",
           "\\IEEEpeerreviewmaketitle", p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "IEEEtran", "columns": 2, "cover": False}


def real2_els_affiliation(g, label, inst, place, structured):
    city, _, rest = place.partition(", ")
    country = place.split(", ")[-1]
    state = place.split(", ")[1] if place.count(", ") == 2 else ""
    if not structured:
        return "\\affiliation[" + label + "]{" + tex(real2_address(g, inst, place)) + "}"
    dept = g.choice(REAL2_DEPARTMENTS) + ", " if g.random() < 0.5 else ""
    fields = "organization={" + tex(dept + inst) + "}"
    if g.random() < 0.4:
        fields += ", addressline={" + tex(g.choice(REAL2_STREETS)) + "}"
    fields += ", city={" + tex(city) + "}"
    if g.random() < 0.5:
        fields += ", postcode={" + str(g.randint(10000, 99999)) + "}"
    if state:
        fields += ", state={" + tex(state) + "}"
    return "\\affiliation[" + label + "]{" + fields + ", country={" + tex(country) + "}}"


def real2_elsarticle(p):
    """elsarticle as its template is filled in: lettered or numbered affiliations (none when all
    authors share one), the corresponding author's \\corref and e-mail, notes by \\fnref ("These
    authors contributed equally", a present address), e-mails and URLs; the address as one line
    or in the structured fields; preprint, review, 1p, 3p and 5p."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/real2-elsarticle")
    opt = g.choice(["preprint", "preprint", "review", "1p", "3p", "5p", "3p,twocolumn"])
    affs = real2_affiliations(p)
    used = sorted({x for a in p.authors for x in a["affiliations"]})
    labels = g.choice(["abcde", "12345"])
    single = len(used) == 1 and g.random() < 0.6
    structured = g.random() < 0.5
    corresponding = {0} if g.random() < 0.8 else {0, len(p.authors) - 1}
    equal = len(p.authors) > 2 and g.random() < 0.25
    auth = []
    for i, a in enumerate(p.authors):
        s = "\\author" + ("" if single else "[" + ",".join(labels[x] for x in a["affiliations"]) + "]") + "{" + tex(p.name(a))
        if i in corresponding:
            s += "\\corref{cor" + str(min(i, 1) + 1) + "}"
        if equal and i < 2:
            s += "\\fnref{fn1}"
        s += "}"
        if i in corresponding or g.random() < 0.25:
            s += "\n\\ead{" + tex(real_email(p, a)) + "}"
        if i == 0 and g.random() < 0.1:
            s += "\n\\ead[url]{https://www." + g.choice(pools.EMAIL_DOMAINS) + "/" + tex(real_email(p, a).split("@")[0]) + "}"
        auth.append(s)
    notes = ["\\cortext[cor1]{Corresponding author.}"]
    if len(corresponding) > 1 and len(p.authors) > 1:
        notes.append("\\cortext[cor2]{Principal corresponding author.}")
    if equal:
        notes.append("\\fntext[fn1]{These authors contributed equally to this work.}")
    addr = "\n".join(("\\affiliation{" + tex(real2_address(g, *affs[x])) + "}") if single
                     else real2_els_affiliation(g, labels[x], *affs[x], structured) for x in used)
    sent = f.choice(load_journals_cached())[0]
    doc = ["\\documentclass[" + opt + "]{elsarticle}", preamble_common(p), hyperref_lines(p),
           "\\journal{" + tex(sent) + "}",
           "\\begin{document}", p.table_before_title, "\\begin{frontmatter}",
           "\\title{" + tex(p.display_title()) + ("\\tnoteref{t1}" if p.funding else "") + "}",
           ("\\tnotetext[t1]{" + p.funding + "}") if p.funding else "",
           "\n".join(auth), "\n".join(notes), addr,
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\begin{keyword}", sep_keywords(p),
           "\\end{keyword}", "\\end{frontmatter}", p.body(), "\\end{document}"]
    return doc, {"class": "elsarticle", "columns": 2 if "twocolumn" in opt or opt == "5p" else 1,
                 "cover": False}


def real2_cas(p):
    """cas-sc and cas-dc as their template is filled in: \\author[1,2]{Name}[orcid=...], \\cormark,
    \\fnmark, \\ead and \\ead[url], the structured \\affiliation, \\cortext and \\fntext, the short
    title and authors of the running heads."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/real2-cas")
    cls = g.choice(["cas-sc", "cas-dc"])
    affs = real2_affiliations(p)
    used = sorted({x for a in p.authors for x in a["affiliations"]})
    orcid = g.random() < 0.5
    equal = len(p.authors) > 2 and g.random() < 0.25
    second = len(p.authors) > 1 and g.random() < 0.2
    auth = []
    for i, a in enumerate(p.authors):
        s = "\\author[" + ",".join(str(x + 1) for x in a["affiliations"]) + "]{" + tex(p.name(a)) + "}"
        if orcid and g.random() < 0.6:
            s += "[orcid=" + orcid_id(g) + "]"
        if i == 0:
            s += "\\cormark[1]"
        if second and i == len(p.authors) - 1:
            s += "\\cormark[2]"
        if equal and i < 2:
            s += "\\fnmark[1]"
        if i == 0 or (second and i == len(p.authors) - 1) or g.random() < 0.2:
            s += "\n\\ead{" + tex(real_email(p, a)) + "}"
        if i == 0 and g.random() < 0.15:
            s += "\n\\ead[url]{https://www." + g.choice(pools.EMAIL_DOMAINS) + "}"
        auth.append(s)
    addr = "\n".join(real2_els_affiliation(g, str(x + 1), *affs[x], True) for x in used)
    notes = "\\cortext[1]{Corresponding author}" + ("\n\\cortext[2]{Principal corresponding author}" if second else "")
    if equal:
        notes += "\n\\fntext[1]{These authors contributed equally.}"
    doc = ["\\documentclass[a4paper,fleqn]{" + cls + "}", "\\usepackage[numbers]{natbib}",
           preamble_common(p, font=False), hyperref_lines(p, loaded_by_class=True),
           "\\shorttitle{" + tex(p.title.split(':')[0][:40]) + "}",
           "\\shortauthors{" + tex(p.authors[0]['surname'] if len(p.authors) > 2 or g.random() < 0.5
                                   else " and ".join(p.name(a) for a in p.authors[:2]))
           + (" et~al." if len(p.authors) > 2 else "") + "}",
           "\\begin{document}", "\\let\\WriteBookmarks\\relax",
           p.table_before_title,
           "\\title [mode = title]{" + tex(p.display_title()) + "}",
           "\n".join(auth), addr, notes,
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\begin{keywords}", sep_keywords(p),
           "\\end{keywords}", "\\maketitle", p.body(), "\\end{document}"]
    return doc, {"class": cls, "columns": 2 if cls == "cas-dc" else 1, "cover": False}


def real2_revtex(p):
    """revtex4-2 in an aps or aip journal: grouped addresses (the names of one set of affiliations,
    then its lines) or superscript numbers, e-mails, an alternative affiliation ("Also at ..."),
    a homepage, a \\thanks; reprint or preprint."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/real2-revtex")
    if g.random() < 0.65:
        opts = ["aps", g.choice(["prb", "prl", "pra", "pre", "prd", "prx", "prapplied"])]
    else:
        opts = ["aip", g.choice(["jcp", "apl", "jap", "pop", "cha"])]
    opts.append(g.choice(["reprint", "reprint", "preprint"]))
    grouped = g.random() < 0.5
    opts.append("groupedaddress" if grouped else "superscriptaddress")
    affs = real2_affiliations(p)
    if grouped:
        # The class prints the authors of one set of affiliations together, in the order of
        # each set's first author: the truth lists them as printed.
        order = []
        for a in p.authors:
            if a["affiliations"] not in order:
                order.append(a["affiliations"])
        p.authors = sorted(p.authors, key=lambda a: order.index(a["affiliations"]))
    addresses = {x: real2_address(g, *affs[x]) for x in range(5)}
    auth = []
    for i, a in enumerate(p.authors):
        s = "\\author{" + tex(p.name(a)) + "}\n"
        if i == 0 or g.random() < 0.15:
            s += "\\email{" + tex(real_email(p, a)) + "}\n"
        if g.random() < 0.05:
            s += "\\homepage{https://www." + g.choice(pools.EMAIL_DOMAINS) + "/}\n"
        if g.random() < 0.08:
            s += "\\altaffiliation[Also at ]{" + tex(addresses[(a["affiliations"][-1] + 1) % 5]) + "}\n"
        for x in a["affiliations"]:
            s += "\\affiliation{" + tex(addresses[x]) + "}\n"
        auth.append(s)
    doc = ["\\documentclass[" + ",".join(opts) + "]{revtex4-2}", preamble_common(p, font=False),
           hyperref_lines(p), "\\begin{document}",
           "\\title{" + tex(p.display_title()) + "}", "".join(auth),
           "\\date{" + g.choice([p.dates_line(), "\\today", MONTHS[p.month] + " " + str(p.year)]) + "}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\maketitle", p.body(), "\\end{document}"]
    return doc, {"class": "revtex4-2", "columns": 1 if "preprint" in opts else 2, "cover": False}


# Papers as their authors post them from a class's template, its placeholders still printed:
# IEEEtran's head "Journal of LaTeX Class Files, Vol. 14, No. 8, August 2015", acmart's foot
# without its journal or article number (", Vol. 1, No. 1, Article . Publication date") and
# its DOI "10.1145/nnnnnnn.nnnnnnn", acmart's sample conference ("Conference'17", "Woodstock
# '18"). None of them is the paper's journal, volume, issue or DOI. Chosen with --layouts only
# (a paper of these layouts is a preprint of sheets numbered from 1), so the sets made before
# stay as they were.
IEEE_TEMPLATE_HEADS = ["Journal of \\LaTeX\\ Class Files,~Vol.~14, No.~8, August~2015",
                       "JOURNAL OF \\LaTeX\\ CLASS FILES, VOL. 18, NO. 9, SEPTEMBER 2020",
                       "Journal of \\LaTeX\\ Class Files,~Vol.~6, No.~1, January~2007"]


def template_ieee_journal(p):
    doc, meta = class_ieee(p, False)
    f = random.Random(p.title + "/template")
    head = f.choice(IEEE_TEMPLATE_HEADS)
    doc = [("\\markboth{" + head + "}" + x[x.index("}{"):][1:]) if x.startswith("\\markboth{") else x
           for x in doc]
    return doc, meta


def template_acmart(p, conference):
    f = random.Random(p.title + "/template")
    if not conference:
        doc, meta = class_acmart_journal(p)
        # The journal's name stays where the author set one; the numbers are the class's own.
        keep_journal = f.random() < 0.5
        doc = [x for x in doc if not x.startswith("\\acmVolume") and not x.startswith("\\acmDOI")
               and (keep_journal or not x.startswith("\\acmJournal"))]
        return doc, meta
    doc, meta = class_acmart_journal(p)
    sample = f.random() < 0.5
    conf = ("\\acmConference[Conference acronym 'XX]{Make sure to enter the correct conference title from "
            "your rights confirmation email}{June 03--05, 2018}{Woodstock, NY}\\acmBooktitle{Woodstock '18: "
            "ACM Symposium on Neural Gaze Detection, June 03--05, 2018, Woodstock, NY}\\acmISBN{978-1-4503-"
            "XXXX-X/18/06}\\acmDOI{XXXXXXX.XXXXXXX}") if sample else ""
    out = []
    for x in doc:
        if x.startswith("\\documentclass["):
            x = "\\documentclass[" + f.choice(["sigconf", "sigconf", "sigplan"]) + "]{acmart}"
        elif x.startswith("\\acmJournal") or x.startswith("\\acmVolume") or x.startswith("\\acmDOI"):
            continue
        out.append(x)
        if x.startswith("\\documentclass[") and conf:
            out.append(conf)
    # The journal drawn for the paper is printed nowhere.
    p.journal, p.journal_short = f.choice(load_journals_cached())
    meta = dict(meta, **{"class": "acmart-sigconf", "columns": 2})
    meta.pop("acmJournal", None)
    return out, meta



# -- classes no other set uses, as they print themselves ------------------------------------------
# The set "classes-new" typesets its papers with journal classes of TeX Live that no other set
# draws: jpsj2 (J. Phys. Soc. Jpn.), ptptex (Progress of Theoretical Physics), smfart (the
# Société Mathématique de France's class), elbioimp (Journal of Electrical Bioimpedance),
# resphilosophica (Res Philosophica) and philosophersimprint (Philosophers' Imprint), each with
# the names, affiliations, footnotes and citation lines its users give it. Seed
# quillery-classes-new-1 is tuned on; seed quillery-classes-new-2 is scored only in totals, once
# at the end.
NEW_CLASS_LAYOUTS = ["new-jpsj", "new-ptp", "new-smfart", "new-elbioimp", "new-resphil", "new-phimprint"]
# The classes that print no volume, issue or pages of the paper's own (jpsj2 its journal's name
# only).
NEW_CLASS_PREPRINTS = {"new-smfart", "new-elbioimp", "new-jpsj"}
# Journals that number each article's pages from 1 and print no page range of it.
NEW_CLASS_OWN_PAGINATION = {"new-phimprint"}
REAL_NAME_COUNTS["classes-new"] = ([1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 7, 8, 9, 10, 11, 12], 5)
COMPOUND_NAMES["classes-new"] = [
    ("Jean-Baptiste", "de La Fontaine"), ("Maarten", "van den Heuvel"), ("Ana Paula", "Gonçalves da Silva"),
    ("Juan Manuel", "García-Pérez"), ("Luís Filipe", "Sousa Lopes"), ("Karl-Heinz", "von Bülow"),
    ("Rania", "Abdel Rahman"), ("Mohamed Amine", "Ben Salah"), ("Siobhán", "Ní Dhomhnaill"), ("Dafydd", "ap Gwilym"),
    ("Ingrid", "Sæther-Øvrebø"), ("Jiří", "Dvořák"), ("Zoë", "Lefèvre-Pontalis"), ("Ülle", "Kõiv"),
    ("Andrés Felipe", "Restrepo Londoño"), ("Miguel Ángel", "de la Cruz"), ("Giulia", "Dalla Costa"),
    ("Viet Anh", "Nguyen"), ("Thi Thu Ha", "Tran"), ("Shu-Fen", "Huang"), ("Ji-hoon", "Kim"), ("Xiaoming", "Li"),
    ("Yuki", "Takahashi"), ("Hyun-Woo", "Park"), ("Zhen-Yu", "Ou Yang"), ("Chi-Keung", "Au Yeung"),
    ("Kenta", "Ōta"), ("Seán", "Mac an tSaoir"), ("Pieter", "ter Horst"), ("Ole Christian", "Berg"),
    ("Radu", "Ioan-Popescu"), ("Ayşe Nur", "Çelik"), ("Nurul Huda", "binti Ismail"), ("Diego", "Di Giacomo"),
]
PLAIN_NAMES["classes-new"] = (
    ["Akira", "Bogdan", "Célia", "Dorota", "Emeka", "Fumiko", "Gabriela", "Hamid", "Ines", "Jarkko", "Keiko",
     "Lars", "Mariam", "Nikolai", "Olumide", "Paulina", "Qiang", "Rosa", "Sakura", "Tobias", "Ugo", "Vikram",
     "Wanjiru", "Xin", "Yaw", "Zsófia", "Hao", "Ren", "Asa", "Sydney", "Florence", "Jordan"],
    ["Aoki", "Bianchi", "Chowdhury", "Dąbrowski", "Eklund", "Fujita", "Grünewald", "Horváth", "Iwasaki",
     "Jovanović", "Kuznetsova", "Lindgren", "Mwangi", "Nowak", "Okafor", "Papadopoulos", "Rahimi", "Søndergaard",
     "Takeda", "Uddin", "Virtanen", "Wójcik", "Xu", "Yoshida", "Zhou", "Ma", "Hu", "Lee", "Paris", "Wood",
     "English", "Young"])
AUTHOR_AFFILIATIONS["classes-new"] = [
    ("Institute for Solid State Physics, The University of Tokyo", "Kashiwa, Chiba 277-8581, Japan"),
    ("Yukawa Institute for Theoretical Physics, Kyoto University", "Kyoto 606-8502, Japan"),
    ("Université de Strasbourg, IRMA", "67084 Strasbourg, France"), ("Université Paul Sabatier", "Toulouse, France"),
    ("Norwegian University of Science and Technology", "Trondheim, Norway"),
    ("Université de Montréal", "Montréal, QC H3C 3J7, Canada"), ("University of British Columbia", "Vancouver, BC, Canada"),
    ("Saint Louis University", "St. Louis, MO, USA"), ("Pontificia Universidad Javeriana", "Bogotá, Colombia"),
    ("Universidade de São Paulo", "São Carlos, SP, Brazil"), ("Universiti Malaya", "Kuala Lumpur, Malaysia"),
    ("The Chinese University of Hong Kong", "Shatin, N.T., Hong Kong"), ("KAIST", "Daejeon 34141, Republic of Korea"),
    ("Vietnam National University", "Hanoi, Vietnam"), ("University of Tartu", "Tartu, Estonia"),
    ("Charles University", "Praha, Czech Republic"), ("Istanbul Technical University", "Istanbul, Türkiye"),
    ("Université de Tunis El Manar", "Tunis, Tunisia"), ("Cardiff University", "Cardiff, United Kingdom"),
    ("Universidad Nacional de Colombia", "Medellín, Colombia"), ("Aalto University", "Espoo, Finland"),
]
AUTHOR_FUNDERS["classes-new"] = [
    "JSPS KAKENHI Grant Number JP21H01234", "the Natural Sciences and Engineering Research Council of Canada (NSERC)",
    "the Agence Nationale de la Recherche (ANR-20-CE40-0002)", "the Fundação de Amparo à Pesquisa do Estado de São Paulo (FAPESP)",
    "the National Research Foundation of Korea (NRF-2020R1A2C1012345)", "the Estonian Research Council (PRG1234)",
    "the Czech Science Foundation (GAČR 22-12345S)", "the Research Grants Council of Hong Kong (CUHK 14301720)"]


def new_affiliations(p, g):
    """The paper's affiliations as its authors write them (a department now and then), in the
    order of the authors' first marks."""
    drawn = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)
    order = []
    for a in p.authors:
        for x in a["affiliations"]:
            if x not in order:
                order.append(x)
    texts = {}
    for x in order:
        inst, place = drawn[x]
        dept = g.choice(REAL2_DEPARTMENTS) + ", " if g.random() < 0.4 else ""
        texts[x] = dept + inst + ", " + place
    return order, texts


def new_join(names, g, amp=False):
    if len(names) == 1:
        return names[0]
    last = " \\& " if amp else (", and " if len(names) > 2 and g.random() < 0.4 else " and ")
    return ", ".join(names[:-1]) + last + names[-1]


def new_marks(a, order, many):
    return "$^{" + ",".join(str(order.index(x) + 1) for x in a["affiliations"]) + "}$" if many else ""


def new_funding(p, g):
    return "This work was supported by " + tex(g.choice(AUTHOR_FUNDERS[p.author_set])) + "."


def new_jpsj(p):
    """jpsj2: family names in small capitals with affiliation numbers, the corresponding author's
    e-mail in a footnote, "(Received ...)", the abstract and KEYWORDS; the class's own head
    "J. Phys. Soc. Jpn." with the volume and number the journal prints."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new-jpsj")
    p.journal, p.journal_short = "Journal of the Physical Society of Japan", "J. Phys. Soc. Jpn."
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    caps = g.random() < 0.75
    names = []
    for i, a in enumerate(p.authors):
        n = tex(a["given"]) + " " + ("\\textsc{" + tex(a["surname"]) + "}" if caps else tex(a["surname"]))
        n += new_marks(a, order, many)
        if i == 0 or (g.random() < 0.1):
            n += "\\thanks{E-mail: " + tex(real_email(p, a)) + "}"
        names.append(n)
    inst = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    # hyperref does not go with the class: such papers carry no title in their PDF Info.
    p.pdf_title_kind = "none"
    doc = ["\\documentclass[" + g.choice(["", "", "twocolumn", "letter"]) + "]{jpsj2}", preamble_common(p, font=False),
           "\\def\\jpage{Vol.~" + str(p.volume) + ", No.~" + str(p.issue) + "}",
           "\\title{" + tex(p.display_title()) + "}", "\\author{" + new_join(names, g) + "}", "\\inst{" + inst + "}",
           "\\recdate{" + MONTHS[g.randrange(12)] + " " + str(g.randint(1, 28)) + ", " + str(p.year - 1) + "}",
           "\\abst{" + tex(p.abstract()) + "}", "\\kword{" + tex(", ".join(p.keywords)) + "}",
           "\\begin{document}", p.table_before_title, "\\maketitle",
           ("\\section*{Acknowledgment}" + new_funding(p, g)) if p.funding else "", p.body(), "\\end{document}"]
    return doc, {"class": "jpsj2", "columns": 1, "cover": False}


def new_ptp(p):
    """ptptex: the journal's line "Progress of Theoretical Physics, Vol. ..." at the head of page 1,
    names with affiliation numbers and the corresponding author's footnote, \\inst, the abstract."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new-ptp")
    p.journal, p.journal_short = "Progress of Theoretical Physics", "Prog. Theor. Phys."
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    names = []
    for i, a in enumerate(p.authors):
        n = tex(p.name(a)) + new_marks(a, order, many)
        if i == 0 and g.random() < 0.6:
            n += "\\footnote{E-mail: " + tex(real_email(p, a)) + "}"
        names.append(n)
    inst = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + "\\it " + tex(affs[x]) for k, x in enumerate(order))
    doc = ["\\documentclass{ptptex}", preamble_common(p, font=False), hyperref_lines(p),
           "\\pubinfo{Vol.~" + str(p.volume) + ", No.~" + str(p.issue) + ", " + MONTHS[p.month] + " " + str(p.year) + "}",
           "\\begin{document}", "\\title{" + tex(p.display_title()) + "}",
           "\\author{" + new_join(names, g) + "}", "\\inst{" + inst + "}",
           "\\recdate{" + MONTHS[g.randrange(12)] + " " + str(g.randint(1, 28)) + ", " + str(p.year - 1) + "}",
           "\\abst{" + tex(p.abstract()) + "}", p.table_before_title, "\\maketitle",
           ("\\footnotetext{" + new_funding(p, g) + "}") if p.funding else "", p.body(), "\\end{document}"]
    return doc, {"class": "ptptex", "columns": 1, "cover": False}


def new_smfart(p):
    """smfart: "par" over the names joined by "&", the addresses, e-mails and support at the end
    of the article, the title in capitals, an abstract in French and one in English, the subject
    classification and key words."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new-smfart")
    # The class's own \\subjclass stands for the paper sets' classification line, which set
    # before the title would take the first page for itself.
    p.msc_year = 0
    order, affs = new_affiliations(p, g)
    auth = []
    for i, a in enumerate(p.authors):
        s = "\\author{" + tex(p.name(a)) + "}\n\\address{" + tex(affs[a["affiliations"][0]]) + "}\n"
        if g.random() < 0.8:
            s += "\\email{" + tex(real_email(p, a)) + "}\n"
        if i == 0 and p.funding:
            s += "\\thanks{" + new_funding(p, g) + "}\n"
        auth.append(s)
    doc = ["\\documentclass{smfart}", preamble_common(p, font=False), "\\usepackage{amssymb}", hyperref_lines(p),
           "\\begin{document}", "\\title{" + tex(p.title) + "}", "".join(auth),
           "\\date{" + MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year) + "}" if g.random() < 0.5 else "",
           "\\subjclass{" + str(g.randint(11, 94)) + g.choice("ABCDEFGHJ") + str(g.randint(10, 99)) + ", "
           + str(g.randint(11, 94)) + g.choice("ABCDEFGHJ") + str(g.randint(10, 99)) + "}",
           "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\begin{altabstract}", tex(p.abstract()), "\\end{altabstract}",
           # A float before the title would take the whole first page for itself.
           "\\maketitle", p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "smfart", "columns": 1, "cover": False}


def new_elbioimp(p):
    """elbioimp: the names with numbered affiliation footnotes below them (\\sameaffiliation for an
    author who shares one), an e-mail in the first footnote, the abstract and key words in two
    columns; no journal of the paper's own."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new-elbioimp")
    p.body_paragraphs = g.randint(6, 9)
    order, affs = new_affiliations(p, g)
    seen = {}
    names = []
    for i, a in enumerate(p.authors):
        n = tex(p.name(a))
        for x in a["affiliations"]:
            if x in seen:
                n += ("\\textsuperscript{,}" if x != a["affiliations"][0] else "") + "\\sameaffiliation[" + str(seen[x]) + "]"
            else:
                seen[x] = len(seen) + 1
                n += ("\\textsuperscript{,}" if x != a["affiliations"][0] else "") + "\\affiliation{" + tex(affs[x]) + (". E-mail: " + tex(real_email(p, a)) if i == 0 else "") + "}"
        names.append(n)
    doc = ["\\documentclass{elbioimp}", preamble_common(p, font=False), hyperref_lines(p),
           "\\begin{document}", "\\title{" + tex(p.display_title()) + "}",
           "\\author{" + " \\and ".join(names) + "}", "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           p.table_before_title, "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           ("\\section*{Funding}" + new_funding(p, g)) if p.funding else "", p.body(), "\\end{document}"]
    return doc, {"class": "elbioimp", "columns": 2, "cover": False}


def new_resphil(p):
    """resphilosophica: amsart's names and addresses at the end, the journal's foot with volume,
    number, month, year, pages and DOI on page 1."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new-resphil")
    p.journal, p.journal_short = "Res Philosophica", ""
    # The class prints a DOI of its own making ("10.11612/resphil.") where none is given.
    p.doi_printed = True
    order, affs = new_affiliations(p, g)
    auth = []
    for a in p.authors:
        s = "\\author{" + tex(p.name(a)) + "}\n\\address{" + tex(affs[a["affiliations"][0]]) + "}\n"
        if g.random() < 0.8:
            s += "\\email{" + tex(real_email(p, a)) + "}\n"
        auth.append(s)
    doc = ["\\documentclass{resphilosophica}", preamble_common(p, font=False), hyperref_lines(p, loaded_by_class=True),
           "\\volumenumber{" + str(p.volume) + "}\\issuenumber{" + str(p.issue) + "}",
           "\\publicationyear{" + str(p.year) + "}\\publicationmonth{" + MONTHS[p.month] + "}",
           "\\copyrightyear{" + str(p.year) + "}\\pagespan{" + str(p.first_page) + "}{" + str(p.last_page) + "}",
           ("\\doinumber{" + tex(p.doi) + "}") if p.doi_printed else "",
           "\\title{" + tex(p.title) + "}", "".join(auth),
           ("\\thanks{" + new_funding(p, g) + "}") if p.funding and g.random() < 0.5 else "",
           "\\begin{document}", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, "\\maketitle", p.body(), "\\end{document}"]
    return doc, {"class": "resphilosophica", "columns": 1, "cover": False}


def new_phimprint(p):
    """philosophersimprint: the journal's cover column with volume, number and month, the title in
    capitals, the names joined by commas and "and", the affiliations and the copyright line."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new-phimprint")
    p.journal, p.journal_short = "Philosophers' Imprint", ""
    order, affs = new_affiliations(p, g)
    # The class sets its own fonts.
    doc = ["\\documentclass{philosophersimprint}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           "\\title{" + tex(p.title) + "}", "\\author{" + new_join([tex(p.name(a)) for a in p.authors], g) + "}",
           "\\affiliation{" + tex("; ".join(affs[x] for x in order)) + "}",
           "\\journalvolume{" + str(p.volume) + "}\\journalnumber{" + str(p.issue) + "}",
           "\\copyrightinfo{" + str(p.year) + " " + tex(p.name(p.authors[0]))
           + (" et al." if len(p.authors) > 1 else "") + "}",
           "\\begin{document}", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}", "\\maketitle",
           ("\\footnote{" + new_funding(p, g) + "}") if p.funding and g.random() < 0.5 else "",
           p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "philosophersimprint", "columns": 1, "cover": False}


# -- the set "classes-new2": more classes no other set uses --------------------------------------
# computational complexity's class cc (a manuscript as submitted, the addresses at the end), emisa (Enterprise Modelling and Information Systems
# Architectures: the journal's head with volume, number and month, the DOI, addresses lettered
# below the names), ijdc-v14 (the International Journal of Digital Curation: author blocks side
# by side, the journal's citation and DOI at the foot), ajae (the American
# Journal of Agricultural Economics, a preprint's or a published paper's note below the names),
# cascadilla (linguistics proceedings as submitted: names joined by "and", institutions in one
# line, the copyright foot) and beilstein (the Beilstein journals' manuscripts: names with
# numbered affiliations and e-mails, a keywords block, no journal of the paper's own). Seed
# quillery-classes-new2-1 is tuned on; quillery-classes-new2-2 is scored only in totals.
NEW2_CLASS_LAYOUTS = ["new2-cc", "new2-emisa", "new2-ijdc", "new2-ajae", "new2-cascadilla", "new2-beilstein"]
NEW2_CLASS_PREPRINTS = {"new2-cc", "new2-cascadilla", "new2-beilstein"}
# The classes whose papers are preprints now and then (the manuscript as sent, its sheets
# numbered from 1) and published papers otherwise.
NEW2_CLASS_SOMETIMES_PREPRINTS = {"new2-ajae"}
REAL_NAME_COUNTS["classes-new2"] = ([1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 5, 6, 7, 8], 5)
COMPOUND_NAMES["classes-new2"] = [
    ("Hans-Jürgen", "van de Kamp"), ("Maria Luisa", "Fernández de la Vega"), ("Joana", "Pereira dos Reis"),
    ("Abdul Karim", "Al Hashimi"), ("Lieve", "De Smedt"), ("Carlos Eduardo", "Martins Neto"),
    ("Ewa", "Nowak-Jeziorańska"), ("Sung-Min", "Cho"), ("Thanh Huong", "Pham"), ("Anne-Sophie", "Le Gall"),
    ("Rui", "de Sousa Ferreira"), ("Eoin", "Ó Briain"), ("Ngozi", "Okonjo Iweala"), ("Tiago", "Dal Molin"),
    ("Ida", "von Schlippenbach"), ("Yu-Ting", "Lin"), ("Felipe", "Ortiz de Zárate"), ("Omar", "Ben Youssef"),
]
PLAIN_NAMES["classes-new2"] = (
    ["Agnieszka", "Bruno", "Chiara", "Dmitri", "Eero", "Femi", "Greta", "Hiroshi", "Ilse", "Jonas", "Kalinda",
     "Leena", "Matteo", "Nadia", "Oskar", "Priya", "Quentin", "Reza", "Solveig", "Taro", "Uma", "Vera",
     "Wendell", "Ximena", "Yannick", "Zeynep", "Bo", "Li", "Kai", "Morgan"],
    ["Ahlberg", "Brandão", "Cavalcanti", "Dimitrov", "Esterházy", "Fagerlund", "Gašparović", "Hollós",
     "Ilves", "Jankowski", "Kowalczyk", "Laaksonen", "Meinhardt", "Nakamura", "Oyelaran", "Petrović",
     "Quaresma", "Rautio", "Schäfer", "Tanaka", "Urquhart", "Vasquez", "Wiśniewski", "Yilmaz", "Zeller",
     "Wu", "Ng", "King", "Bishop", "Little"])
AUTHOR_AFFILIATIONS["classes-new2"] = [
    ("Universität des Saarlandes", "Saarbrücken, Germany"), ("Technische Universität Dresden", "Dresden, Germany"),
    ("Universität Wien", "Wien, Austria"), ("Università di Bologna", "Bologna, Italy"),
    ("KU Leuven", "Leuven, Belgium"), ("Universidade Federal de Minas Gerais", "Belo Horizonte, MG, Brazil"),
    ("University of Illinois at Urbana-Champaign", "Urbana, IL, USA"), ("Iowa State University", "Ames, IA, USA"),
    ("Wageningen University", "Wageningen, The Netherlands"), ("University of Toronto", "Toronto, ON, Canada"),
    ("Jagiellonian University", "Kraków, Poland"), ("Seoul National University", "Seoul, Republic of Korea"),
    ("University of Ibadan", "Ibadan, Nigeria"), ("Hokkaido University", "Sapporo, Japan"),
    ("Universidad de Chile", "Santiago, Chile"), ("University of Helsinki", "Helsinki, Finland"),
    ("Trinity College Dublin", "Dublin, Ireland"), ("Bilkent University", "Ankara, Türkiye"),
    ("National Taiwan University", "Taipei, Taiwan"), ("Hasso Plattner Institute", "Potsdam, Germany"),
]
AUTHOR_FUNDERS["classes-new2"] = [
    "the Deutsche Forschungsgemeinschaft (DFG, project 412345678)", "the Austrian Science Fund (FWF P 34567)",
    "the National Science Foundation under grant CCF-2212345", "the USDA National Institute of Food and Agriculture (2021-67023-34567)",
    "the Research Foundation -- Flanders (FWO G0A1234N)", "the Academy of Finland (grant 345678)",
    "CNPq (Brazil), grant 310123/2021-4", "the Japan Society for the Promotion of Science (JP22K12345)"]


def new2_cc(p):
    """cc (computational complexity) as submitted: the names joined by commas and "and", the
    addresses with e-mails at the end of the article, abstract, keywords and subject
    classification. (The published head, the class's \\ccsps, does not finish here.)"""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new2-cc")
    p.journal, p.journal_short = "Computational Complexity", "comput. complex."
    order, affs = new_affiliations(p, g)
    auth = " \\and ".join(tex(p.name(a)) + "\\\\" + tex(affs[a["affiliations"][0]])
                          + ("\\\\\\texttt{" + tex(real_email(p, a)) + "}" if g.random() < 0.8 else "")
                          for a in p.authors)
    doc = ["\\documentclass{cc}", "\\usepackage[utf8]{inputenc}", hyperref_lines(p),
           # The title block is made before the document's date is set: the paper's own.
           "\\date{" + MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year) + "}",
           "\\title{" + tex(p.title) + "}", "\\titlehead{" + tex(" ".join(p.title.split()[:4])) + "}",
           "\\author{" + auth + "}",
           "\\received{" + str(g.randint(1, 28)) + " " + MONTHS[g.randrange(12)] + " " + str(p.year - 1) + "}",
           # The class typesets the title block at the start of the document from what the
           # preamble gives.
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\begin{keywords}", tex(", ".join(p.keywords)), "\\end{keywords}",
           "\\begin{subject}", "68Q" + str(g.randint(10, 30)), "\\end{subject}",
           "\\begin{document}", p.table_before_title, p.body(),
           ("\\begin{acknowledge}" + new_funding(p, g) + "\\end{acknowledge}") if p.funding else "",
           "\\end{document}"]
    return doc, {"class": "cc", "columns": 1, "cover": False}


def new2_emisa(p):
    """emisa: the journal's head with volume, number and month, the names with lettered
    addresses below them, the corresponding author's e-mail, keywords joined by bullets, the
    DOI on page 1."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new2-emisa")
    p.journal, p.journal_short = "Enterprise Modelling and Information Systems Architectures", "EMISA"
    order, affs = new_affiliations(p, g)
    letters = {}
    auth = []
    for i, a in enumerate(p.authors):
        s = ("\\author*{" + tex(p.name(a)) + "}{" + tex(real_email(p, a)) + "}") if i == 0 else "\\author{" + tex(p.name(a)) + "}"
        for x in a["affiliations"]:
            if x in letters:
                s += "\\address[" + letters[x] + "]{}"
            else:
                letters[x] = "abcdefgh"[len(letters)]
                s += "\\address{" + tex(affs[x]) + "}"
        auth.append(s)
    # newtxtext is missing here: the stand-in leaves Computer Modern.
    doc = [stub_packages(newtxtext="", newtxmath="", newtxtt="", ccicons="".join(
               "\\newcommand{\\" + c + "}{(cc)}\n" for c in ("ccLogo", "ccAttribution", "ccNonCommercial",
                                                          "ccShareAlike", "ccbyncsa", "ccby"))),
           "\\documentclass[final,nocover]{emisa}", "\\usepackage[utf8]{inputenc}", hyperref_lines(p, loaded_by_class=True),
           "\\volume{" + str(p.volume) + "}\\issue{" + str(p.issue) + "}{" + MONTHS[p.month] + " " + str(p.year) + "}",
           "\\copyrightyear{" + str(p.year) + "}\\copyrightholder{" + tex(p.name(p.authors[0]))
           + (" et al." if len(p.authors) > 1 else "") + "}",
           ("\\doi{" + tex(p.doi) + "}") if p.doi_printed else "",
           "\\title{" + tex(p.display_title()) + "}", "\n".join(auth),
           "\\keywords{" + " \\and ".join(tex(k) for k in p.keywords) + "}",
           "\\received{" + str(g.randint(1, 28)) + " " + MONTHS[g.randrange(12)] + " " + str(p.year - 1) + "}",
           "\\accepted{" + str(g.randint(1, 28)) + " " + MONTHS[g.randrange(12)] + " " + str(p.year) + "}",
           "\\begin{document}", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}", "\\maketitle",
           p.table_before_title, ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "",
           p.body(), "\\end{document}"]
    return doc, {"class": "emisa", "columns": 1, "cover": False}


def new2_ijdc(p):
    """ijdc-v14 (International Journal of Digital Curation): authors in blocks side by side,
    each block's names over its affiliation, the correspondence line, the journal's foot
    "International Journal of Digital Curation / YEAR, Vol. V, Iss. N, FIRST-LAST." with the
    journal's DOI "10.2218/ijdc.vVOLiISSUE.NUMBER" on page 1."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new2-ijdc")
    p.journal, p.journal_short = "International Journal of Digital Curation", "IJDC"
    # The class makes the DOI of the volume, issue and the article's number.
    number = g.randint(100, 899)
    p.doi = f"10.2218/ijdc.v{p.volume}i{p.issue}.{number}"
    p.doi_printed = True
    order, affs = new_affiliations(p, g)
    blocks = []
    for a in p.authors:
        x = a["affiliations"][0]
        if blocks and blocks[-1][0] == x:
            blocks[-1][1].append(a)
        else:
            blocks.append((x, [a]))
    auth = "".join("".join("\\author{" + tex(p.name(a)) + "}" for a in names) + "\\affil{" + tex(affs[x]) + "}\n"
                   for x, names in blocks)
    doc = [stub_packages(newtxmath=""), "\\documentclass[" + g.choice(["article", "paper", "conference"]) + "]{ijdc-v14}",
           "\\usepackage[utf8]{inputenc}", hyperref_lines(p, loaded_by_class=True),
           "\\title{" + tex(p.title) + "}", auth,
           "\\correspondence{" + tex(p.name(p.authors[0])) + ". Email: \\url{" + real_email(p, p.authors[0]) + "}}",
           "\\date{" + str(p.year) + "}\\volume{" + str(p.volume) + "}\\issue{" + str(p.issue) + "}\\subno{" + str(number) + "}",
           "\\submitted{" + str(g.randint(1, 28)) + " " + MONTHS[g.randrange(12)] + " " + str(p.year - 1) + "}",
           # The class reads its last page from the run before; the generator knows it.
           "\\AtBeginDocument{\\setcounter{lastpage}{" + str(p.last_page) + "}}",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "ijdc-v14", "columns": 1, "cover": False}


def new2_ajae(p):
    """ajae: the names joined by "and", the affiliations in one line below them, then the
    preprint's note ("accepted for publication in American Journal of Agricultural Economics")
    or the published paper's "VOLUME(NUMBER), p. FIRST--LAST. YEAR"; keywords and JEL codes
    below the abstract; endnotes and floats at the end."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new2-ajae")
    p.journal, p.journal_short = "American Journal of Agricultural Economics", "Amer. J. Agr. Econ."
    order, affs = new_affiliations(p, g)
    published = not p.preprint
    doc = ["\\documentclass[author,noendfloat," + ("published" if published else "preprint") + "]{ajae}",
           "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           # titlesec needs the headings' formats over this KOMA-Script.
           "\\titleformat{\\section}{\\normalfont\\bfseries}{\\thesection}{1em}{}"
           "\\titleformat{\\subsection}{\\normalfont\\itshape}{\\thesubsection}{1em}{}",
           # The preprint's note gives the year the file was made.
           "\\year=" + str(p.year),
           "\\title{" + tex(p.title) + "}", "\\author{" + new_join([tex(p.name(a)) for a in p.authors], g) + "}",
           "\\affiliation{" + tex("; ".join(affs[x] for x in order)) + "}",
           "\\ajaeissue{" + str(p.volume) + "}\\ajaenumber{" + str(p.issue) + "}\\ajaepages{" + str(p.first_page)
           + "--" + str(p.last_page) + "}\\ajaeyear{" + str(p.year) + "}",
           "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\jelclass{Q" + str(g.randint(10, 19)) + ", Q" + str(g.randint(50, 59)) + "}",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           ("\\footnote{" + new_funding(p, g) + "}") if p.funding else "",
           p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "ajae", "columns": 1, "cover": False}


def new2_cascadilla(p):
    """cascadilla: a proceedings paper as submitted: the names joined by "and", the institutions
    in one line, the foot "(c) YEAR NAMES / Cascadilla Proceedings Project / Completed DATE"; a
    support note in a footnote."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new2-cascadilla")
    order, affs = new_affiliations(p, g)
    names = new_join([tex(p.name(a)) for a in p.authors], g)
    insts = new_join([tex(affs[x].split(", ")[-3] if affs[x].count(",") >= 2 else affs[x].split(",")[0]) for x in order], g)
    doc = ["\\documentclass{cascadilla}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           "\\title{" + tex(p.title) + "}", "\\author{" + names + "}", "\\institution{" + insts + "}",
           "\\copyrightyear{" + str(p.year) + "}",
           "\\completed{" + MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year) + "}",
           "\\begin{document}", "\\maketitle", ("\\thanks{" + new_funding(p, g) + "}") if p.funding else "",
           p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "cascadilla", "columns": 1, "cover": False}


def new2_beilstein(p):
    """beilstein: a manuscript for the Beilstein journals: the names with numbered affiliations
    and the corresponding author's star, the affiliations and e-mails below, the abstract and a
    keywords block; no journal, volume or pages of the paper's own."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new2-beilstein")
    order, affs = new_affiliations(p, g)
    # Each author is followed by the affiliation the class numbers for them.
    auth = []
    for i, a in enumerate(p.authors):
        auth.append(("\\author*{" + tex(p.name(a)) + "}{" + real_email(p, a) + "}") if i == 0
                    else "\\author{" + tex(p.name(a)) + "}")
        auth.append("\\affiliation{" + tex(affs[a["affiliations"][0]]) + "}")
    doc = [stub_packages(tgheros="", newtxtext="", newtxmath="", newtxtt=""), "\\documentclass[" + g.choice(["bjoc", "bjnano", "bjoc"]) + "]{beilstein}",
           "\\usepackage[utf8]{inputenc}", hyperref_lines(p),
           "\\title{" + tex(p.title) + "}", "\n".join(auth),
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\keywords{" + "; ".join(tex(k) for k in p.keywords) + "}",
           p.table_before_title, p.body(),
           ("\\section*{Funding}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "beilstein", "columns": 1, "cover": False}


# -- the set "classes-new3": conference and journal classes no other set uses --------------------
# iscram (the ISCRAM conference's proceedings: author boxes two by two, the proceedings and its
# editors at the foot of every page), idcc (a paper sent to the International Digital Curation
# Conference: the paper's type over the title, author blocks side by side, the conference's
# note and licence at the foot), prtec (the Pacific Rim Thermal Engineering Conference: the
# conference's name and dates at the head, the paper's number, the names with footnote marks
# over the affiliations, the corresponding author's e-mail in a footnote), ltugproc (TUG's
# meeting proceedings in TUGboat: the head "TUGboat, Volume V (YEAR), No. N — Proceedings of
# the YEAR Annual Meeting", the addresses below the names), icsv (the International Congress on
# Sound and Vibration: the congress's logo, the title in capitals, names with affiliation
# numbers over their addresses, e-mails in footnotes) and sageep (a symposium's paper: the
# title in capitals, the names in italics, nothing else). Seed quillery-classes-new3-1 is tuned
# on; quillery-classes-new3-2 is scored only in totals.
NEW3_CLASS_LAYOUTS = ["new3-iscram", "new3-idcc", "new3-prtec", "new3-tugproc", "new3-icsv", "new3-sageep"]
# Conference papers as their authors post them: no volume, issue, pages or DOI of their own.
NEW3_CLASS_PREPRINTS = {"new3-iscram", "new3-idcc", "new3-prtec", "new3-icsv", "new3-sageep"}
REAL_NAME_COUNTS["classes-new3"] = ([1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 7, 8, 10, 12], 5)
COMPOUND_NAMES["classes-new3"] = [
    ("Pierre-Olivier", "de Saint-Exupéry"), ("Annelies", "van der Linden"), ("María José", "Sánchez-Ortega"),
    ("João Pedro", "Vieira da Costa"), ("Friedrich", "von der Heyde"), ("Nour", "El Khoury"),
    ("Ahmed Yasin", "Abu Bakr"), ("Aoife", "Mac Giolla Phádraig"), ("Gwenaëlle", "Le Bihan"),
    ("Luis Miguel", "Ruiz de Alarcón"), ("Björn", "Ólafsson"), ("Tuğba", "Öztürk-Kaya"), ("Van Minh", "Duong"),
    ("Jae-won", "Lee"), ("Mei-Ling", "Chen"), ("Khanh Linh", "Do"), ("Santiago", "Pérez de Arce"),
    ("Wouter", "de Boer"), ("Lucía", "Del Río"), ("Ignacio", "Van Der Meer"), ("Siti Aisyah", "binti Razak"),
    ("Hans-Peter", "Müller-Lüdenscheidt"), ("Marie-Ève", "Tremblay-Côté"), ("Kōji", "Saitō"),
]
PLAIN_NAMES["classes-new3"] = (
    ["Adaeze", "Benedikt", "Cecília", "Dariusz", "Elif", "Fredrik", "Gaurav", "Halldóra", "Ioana", "Joaquim",
     "Kateřina", "Lorenzo", "Mihaela", "Nnamdi", "Orsolya", "Pekka", "Radhika", "Søren", "Tadeusz", "Ulrike",
     "Valentina", "Wiremu", "Yaroslav", "Zainab", "An", "Bo", "Jun", "Eun", "Taylor", "Hunter"],
    ["Adeyemi", "Bergström", "Csörgő", "Dąbek", "Erdoğan", "Fonseca", "Gallardo", "Hjálmarsson", "Ishikawa",
     "Jakobsen", "Kovačević", "Lindqvist", "Mendoza", "Nieminen", "Ouédraogo", "Przybylski", "Quispe",
     "Rasmussen", "Szabó", "Tkachenko", "Urbańczyk", "Vukić", "Wróblewski", "Yamada", "Zapata", "Ho", "Ye",
     "Le", "Bell", "Moon"])
AUTHOR_AFFILIATIONS["classes-new3"] = [
    ("Université de Liège", "Liège, Belgium"), ("Tampere University", "Tampere, Finland"),
    ("University of Agder", "Kristiansand, Norway"), ("IMT Mines Albi", "Albi, France"),
    ("Rochester Institute of Technology", "Rochester, NY, USA"), ("Universidad de Concepción", "Concepción, Chile"),
    ("Tohoku University", "Sendai, Japan"), ("Universiti Teknologi Malaysia", "Johor Bahru, Malaysia"),
    ("Hanyang University", "Seoul, Republic of Korea"), ("University of Auckland", "Auckland, New Zealand"),
    ("Politecnico di Milano", "Milano, Italy"), ("Universidade Federal de Santa Catarina", "Florianópolis, SC, Brazil"),
    ("Indian Institute of Science", "Bengaluru, India"), ("Danmarks Tekniske Universitet", "Kongens Lyngby, Denmark"),
    ("Technion -- Israel Institute of Technology", "Haifa, Israel"), ("University of Edinburgh", "Edinburgh, United Kingdom"),
    ("Universität Stuttgart", "Stuttgart, Germany"), ("Hanoi University of Science and Technology", "Hanoi, Vietnam"),
    ("Colorado School of Mines", "Golden, CO, USA"), ("Universidad Nacional Autónoma de México", "Ciudad de México, Mexico"),
]
AUTHOR_FUNDERS["classes-new3"] = [
    "the European Union's Horizon 2020 research and innovation programme under grant agreement No 101003606",
    "the Research Council of Norway (project 287346)", "the Japan Society for the Promotion of Science (JP20H01234)",
    "the U.S. Department of Energy under contract DE-AC02-05CH11231", "ANID FONDECYT Regular 1201234",
    "the National Research Foundation of Korea (NRF-2021R1A2C2012345)", "the Danish Council for Independent Research (DFF 9041-00123B)",
    "the Coordenação de Aperfeiçoamento de Pessoal de Nível Superior -- Brasil (CAPES), Finance Code 001"]


def new3_dates(p, g):
    """A received/accepted note as conference papers print it (in a footnote or under the
    abstract): the year before the paper's and its own."""
    return ("Received " + str(g.randint(1, 28)) + " " + MONTHS[g.randrange(12)] + " " + str(p.year - 1)
            + "; accepted " + str(g.randint(1, 28)) + " " + MONTHS[g.randrange(12)] + " " + str(p.year) + ".")


def new3_ordinal(n):
    return str(n) + ("th" if 10 <= n % 100 <= 20 else {1: "st", 2: "nd", 3: "rd"}.get(n % 10, "th"))


def new3_editors(g):
    """The proceedings' editors as a foot prints them: names that are no authors of the paper."""
    names = [g.choice(pools.GIVEN_TEST) + " " + g.choice(pools.SURNAME_TEST) for _ in range(g.randint(2, 4))]
    return ", ".join(names[:-1]) + " and " + names[-1] + ", eds."


ISCRAM_PLACES = ["Albi, France", "Rochester, NY, USA", "València, Spain", "Blacksburg, VA, USA",
                 "Tarbes, France", "Omaha, NE, USA", "Münster, Germany", "Kristiansand, Norway"]
ISCRAM_TRACKS = ["Social Media for Disaster Response and Resilience", "Command and Control Studies",
                 "Decision Support Systems", "Geospatial Technologies and Geographic Information Science for Crisis Management",
                 "Human Experiences in Crisis and Disaster", "Ethical, Legal and Social Issues"]


def new3_iscram(p):
    """iscram: the author boxes two by two (the first alone now and then), name in bold over the
    affiliation and e-mail; the head with the first author "et al." and the short title; the
    foot with the paper's kind and track, the proceedings and its editors on every page."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new3-iscram")
    p.year = max(p.year, 2005)
    n = p.year - 2003
    place = g.choice(ISCRAM_PLACES)
    p.journal = "Proceedings of the " + new3_ordinal(n) + " ISCRAM Conference"
    p.journal_short = ""
    order, affs = new_affiliations(p, g)
    keys = []
    for a in p.authors:
        aff = tex(affs[a["affiliations"][0]]).replace(", ", "\\\\ ", 1)
        mail = ("\\\\ \\texttt{" + tex(real_email(p, a)) + "}") if g.random() < 0.7 else ""
        keys.append("author={full name={" + tex(p.name(a)) + orcid_mark(p) + "}, affiliation={" + aff + mail + "}}")
    foot = ["footer/line 1={" + g.choice(["CoRe", "WiPe", "Practitioner"]) + " Paper -- " + tex(g.choice(ISCRAM_TRACKS)) + "}",
            "footer/line 2={" + tex(p.journal) + " -- " + tex(place) + ", " + MONTHS[g.choice([3, 4, 5])] + " " + str(p.year) + "}",
            "footer/line 3={" + tex(new3_editors(g)) + "}"]
    short = " ".join(p.title.split()[:5])
    doc = [stub_packages(newtxtext="", newtxmath=""),
           "\\documentclass[" + ("firstalone," if g.random() < 0.3 else "") + "]{iscram}",
           "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n\\usepackage{mathptmx}",
           hyperref_lines(p, loaded_by_class=True),
           "\\iscramset{title={" + tex(p.display_title()) + "}, short title={" + tex(short) + "}, "
           + ", ".join(keys + foot) + "}",
           "\\title{" + tex(p.display_title()) + "}",
           "\\begin{document}", p.table_before_title, "\\maketitle",
           "\\abstract{" + tex(p.abstract()) + "}", "\\keywords{" + tex(", ".join(p.keywords)) + ".}",
           ("\\section{Acknowledgments}" + new_funding(p, g)) if p.funding else "",
           p.body(), "\\end{document}"]
    return doc, {"class": "iscram", "columns": 1, "cover": False}


def new3_idcc(p):
    """idcc: a paper sent to the International Digital Curation Conference: the conference and
    the paper's kind over the title, author blocks side by side (each block's names over their
    affiliation), the correspondence line, the conference's note and the licence at the foot."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new3-idcc")
    edition = g.choice(["", "15", "16", "17", "18", "19", "20", "21", "22"])
    years = {"15": 2015, "16": 2016, "17": 2017, "18": 2018, "19": 2019, "20": 2020, "21": 2021, "22": 2022}
    p.journal, p.journal_short = "International Digital Curation Conference", "IDCC"
    if edition:
        p.year = years[edition]
        p.journal = new3_ordinal(p.year - 2005) + " " + p.journal
    order, affs = new_affiliations(p, g)
    blocks = []
    for a in p.authors:
        x = a["affiliations"][0]
        if blocks and blocks[-1][0] == x:
            blocks[-1][1].append(a)
        else:
            blocks.append((x, [a]))
    auth = "".join("".join("\\author{" + tex(p.name(a)) + orcid_mark(p) + "}" for a in names)
                   + "\\affil{" + tex(affs[x]) + "}\n" for x, names in blocks)
    kind = g.choice(["research", "practice", "data", "abstract"])
    doc = [stub_packages(newtxmath=""), "\\documentclass[" + ",".join(x for x in (kind, edition) if x) + "]{idcc}",
           "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p, loaded_by_class=True),
           "\\title{" + tex(p.title) + "}", auth,
           "\\correspondence{" + tex(p.name(p.authors[0])) + ", " + tex(affs[p.authors[0]["affiliations"][0]].split(",")[0])
           + ". Email: \\email{" + real_email(p, p.authors[0]) + "}}",
           "\\date{" + str(g.randint(1, 28)) + " " + MONTHS[g.randrange(12)] + " " + str(p.year - 1) + "}",
           ("\\submitted{" + str(g.randint(1, 28)) + " " + MONTHS[g.randrange(12)] + " " + str(p.year - 1) + "}")
           if g.random() < 0.5 else "",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "idcc", "columns": 1, "cover": False}


PRTEC_CITIES = ["Honolulu, Hawaii, USA", "Jeju, Korea", "Makuhari, Chiba, Japan", "Sendai, Japan"]


def new3_prtec(p):
    """prtec: the conference's name, dates and city at the head of page 1, the paper's number,
    the title in capitals, the names in bold with affiliation numbers (the corresponding
    author's star, joint first authors' dagger), the numbered affiliations, the e-mail in a
    footnote, the abstract with KEYWORDS, the copyright foot."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new3-prtec")
    p.year = g.choice([2016, 2019, 2021, 2024])
    n = {2016: 1, 2019: 2, 2021: 3, 2024: 4}[p.year]
    # The conference's name as its head prints it.
    p.journal = "The " + new3_ordinal(n) + " Pacific Rim Thermal Engineering Conference"
    p.journal_short = "PRTEC"
    order, affs = new_affiliations(p, g)
    joint = len(p.authors) > 2 and g.random() < 0.2
    corr = g.randrange(len(p.authors))
    names = []
    for i, a in enumerate(p.authors):
        s = tex(p.name(a)) + "".join("\\affil{" + str(order.index(x) + 1) + "}" for x in a["affiliations"])
        if joint and i < 2:
            s += "\\JointFirstAuthor"
        if i == corr:
            s += "\\CorrespondingAuthor{" + tex(real_email(p, a)) + "}"
        names.append(s)
    doc = [stub_packages(newtxtext="", newtxmath=""), "\\documentclass{prtec}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           "\\hypersetup{pdftitle={" + tex(p.pdf_title() or "") + "}}",
           # The copyright foot prints the year the file was made.
           "\\year=" + str(p.year),
           "\\confname{The " + new3_ordinal(n) + " Pacific Rim Thermal Engineering Conference}",
           "\\confdate{" + MONTHS[g.choice([2, 11])] + " " + str(g.randint(1, 20)) + "--" + str(g.randint(21, 28))
           + ", " + str(p.year) + "}", "\\confcity{" + tex(g.choice(PRTEC_CITIES)) + "}",
           "\\paperno{PRTEC-" + str(g.randint(10000, 29999)) + "}",
           "\\papertitle{" + tex(p.title) + "}",
           # The author block's boxes are set in the document, not in the preamble.
           "\\begin{document}", "\\SetAuthors{" + ", ".join(names) + "}",
           "\n".join("\\SetAffiliation{" + str(k + 1) + "}{" + tex(affs[x]) + "}" for k, x in enumerate(order)),
           "\\MakeTitlePage", "\\SetAuthorBlock",
           "\\begin{abstract}", tex(p.abstract()), "\\keywords{" + tex("; ".join(p.keywords)) + "}",
           "\\end{abstract}", p.table_before_title, p.body(),
           ("\\section*{Acknowledgments}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "prtec", "columns": 1, "cover": False}


def new3_tugproc(p):
    """ltugproc: a TUG meeting's paper in TUGboat's proceedings issue: the head "TUGboat, Volume
    V (YEAR), No. N — Proceedings of the YEAR Annual Meeting" on the pages after the first, the
    title, the names over their addresses and e-mails, the abstract."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new3-tugproc")
    p.journal, p.journal_short = "TUGboat", ""
    p.doi_printed = False
    # The proceedings issue is one of the year's three.
    p.volume, p.issue = max(1, p.year - 1979), g.choice([2, 2, 3])
    order, affs = new_affiliations(p, g)
    p.authors = p.authors[:g.choice([1, 2, 3, 4])]
    auth = []
    for a in p.authors:
        aff = affs[a["affiliations"][0]]
        auth.append("\\author{" + tex(p.name(a)) + "}\n\\address{" + tex(aff).replace(", ", "\\\\ ", 1)
                    + "}\n" + ("\\netaddress{" + tex(real_email(p, a)) + "}" if g.random() < 0.8 else ""))
    doc = ["\\documentclass[final]{ltugproc}", preamble_common(p, font=False), hyperref_lines(p),
           "\\vol " + str(p.volume) + ", " + str(p.issue) + ".", "\\issyear " + str(p.year) + ".",
           "\\title{" + tex(p.title) + "}", "\n".join(auth),
           "\\begin{document}", p.table_before_title, "\\maketitle",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "",
           p.body(), "\\end{document}"]
    return doc, {"class": "ltugproc", "columns": 2, "cover": False}


# A logo of the congress, drawn with no text, as the class's own is a picture.
ICSV_LOGO = ("\\begin{filecontents*}[overwrite]{icsv-logo.mps}\n%!PS\n%%BoundingBox: 0 0 120 60\n"
             "%%Creator: MetaPost\n%%EndProlog\nnewpath 10 10 moveto 110 10 lineto 60 55 lineto closepath "
             "stroke\nshowpage\n%%EOF\n\\end{filecontents*}\n")


def new3_icsv(p):
    """icsv: the congress's logo over the title in capitals, names with affiliation numbers
    grouped over their addresses, e-mails in footnotes, the abstract; no journal, volume or
    pages printed."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new3-icsv")
    n = max(1, p.year - 1992)
    p.journal = "Proceedings of the " + new3_ordinal(n) + " International Congress on Sound and Vibration"
    p.journal_short = "ICSV" + str(n)
    order, affs = new_affiliations(p, g)
    # The class sets a block's names in one line that does not wrap: numbered names only where
    # they fit, and no more names to a block than fit.
    numbered = len(order) > 1 and g.random() < 0.7 and len(", ".join(p.name(a) for a in p.authors)) < 75
    auth = []
    if numbered:
        for a in p.authors:
            auth.append("\\author[" + ",".join(str(order.index(x) + 1) for x in a["affiliations"]) + "]{"
                        + tex(p.name(a)) + "}" + ("\\email{" + real_email(p, a) + "}" if g.random() < 0.4 else ""))
        auth += ["\\address{" + tex(affs[x]).replace(", ", "\\\\ ", 1) + "}" for x in order]
    else:
        # One block of names for each affiliation, in the order of the names.
        blocks = []
        for a in p.authors:
            x = a["affiliations"][0]
            if blocks and blocks[-1][0] == x and len(", ".join(p.name(b) for b in blocks[-1][1] + [a])) < 60:
                blocks[-1][1].append(a)
            else:
                blocks.append((x, [a]))
        for x, names in blocks:
            auth += ["\\author{" + tex(p.name(a)) + "}" + ("\\email{" + real_email(p, a) + "}" if g.random() < 0.4 else "")
                     for a in names]
            auth.append("\\address{" + tex(affs[x]).replace(", ", "\\\\ ", 1) + "}")
    doc = [ICSV_LOGO, "\\documentclass{icsv}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p, loaded_by_class=True),
           "\\title{" + tex(p.title) + "}", "\n".join(auth),
           "\\showaffiliations" if numbered else "",
           "\\begin{document}", "\\maketitle", p.table_before_title,
           "\\noindent\\textbf{Abstract.} " + tex(p.abstract()) + "\\par",
           "\\noindent\\textit{Keywords:} " + tex(", ".join(p.keywords)) + "\\par" if g.random() < 0.5 else "",
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "",
           p.body(), "\\end{document}"]
    return doc, {"class": "icsv", "columns": 1, "cover": False}


def new3_sageep(p):
    """sageep: the title in capitals, the names in italics joined by commas and "and", the
    affiliations in a footnote or none; nothing of the symposium is printed."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new3-sageep")
    p.journal = "Symposium on the Application of Geophysics to Engineering and Environmental Problems"
    p.journal_short = "SAGEEP"
    order, affs = new_affiliations(p, g)
    auth = ["\\author{" + tex(p.name(a)) + ", " + tex(affs[a["affiliations"][0]].split(",")[0]) + "}"
            if g.random() < 0.5 else "\\author{" + tex(p.name(a)) + "}" for a in p.authors]
    # The class sets its own fonts.
    doc = ["\\documentclass{sageep}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           "\\title{" + tex(p.title) + "}", "\n".join(auth),
           "\\begin{document}", "\\maketitle",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}", p.table_before_title,
           ("\\section*{Acknowledgments}" + new_funding(p, g)) if p.funding else "",
           p.body(), "\\end{document}"]
    return doc, {"class": "sageep", "columns": 1, "cover": False}


# -- the set "classes-new4": engineering, forensic psychology, economics and geodesy classes -------
# asmejour (an ASME journal's paper as sent for review: the author blocks stacked left of the
# title and abstract, "Journal of ..." and the copyright year in the foot), asmeconf (an ASME
# conference's paper: the conference, its acronym, dates and city at the head, the paper's
# number, author blocks three to a row or names with affiliation numbers), afparticle (Archives
# of Forensic Psychology: the journal, year, volume, number and pages at the head, names with
# affiliation numbers and the corresponding author's star, addresses in italics), jrurstud (a
# manuscript sent to the Journal of Rural Studies: a title page with the names in bold, the
# affiliations in italics and the corresponding author's address), sugconf (a SAS users'
# conference paper: "Paper NNNN-YEAR" over the title, each name in bold with its company after a
# comma) and iagproc (an IAG symposium's paper: the title in bold sans serif, groups of names over
# their institution). Seed quillery-classes-new4-1 is tuned on; quillery-classes-new4-2 is scored
# only in totals.
NEW4_CLASS_LAYOUTS = ["new4-asmejour", "new4-asmeconf", "new4-afparticle", "new4-jrurstud", "new4-sugconf",
                      "new4-iagproc"]
# Papers as their authors post them: no volume, issue, pages or DOI of their own.
NEW4_CLASS_PREPRINTS = {"new4-asmejour", "new4-asmeconf", "new4-jrurstud", "new4-sugconf", "new4-iagproc"}
REAL_NAME_COUNTS["classes-new4"] = ([1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 7, 8, 10, 12], 5)
COMPOUND_NAMES["classes-new4"] = [
    ("Jean-Baptiste", "de La Fontaine"), ("Maarten", "van den Broek"), ("Ana Sofía", "García-Herrera"),
    ("Luiz Carlos", "dos Santos Filho"), ("Karl-Heinz", "zu Wied"), ("Rania", "Al Masri"),
    ("Muhammad Faiz", "bin Abdullah"), ("Siobhán", "Ní Bhriain"), ("Yann", "Le Goff"), ("Juan Carlos", "López de Haro"),
    ("Sigrún", "Einarsdóttir"), ("Ayşe", "Yılmaz-Demir"), ("Thi Thu", "Nguyen"), ("Min-jun", "Park"),
    ("Wei-Chen", "Lin"), ("Bao Ngoc", "Tran"), ("Inés", "Fernández de Córdoba"), ("Pieter", "de Vries"),
    ("Carmen", "De la Cruz"), ("Joost", "Van Den Berg"), ("Nurul Huda", "binti Ismail"),
    ("Anna-Lena", "Schäfer-Brandt"), ("Anne-Sophie", "Gagnon-Lévesque"), ("Shōta", "Katō"),
]
PLAIN_NAMES["classes-new4"] = (
    ["Abimbola", "Bartosz", "Chidi", "Dagný", "Emre", "Florian", "Gunnhild", "Harish", "Ilse", "Jarkko",
     "Kristýna", "Leonie", "Matías", "Nilufar", "Olumide", "Paulina", "Rasmus", "Sanjay", "Teodora", "Urszula",
     "Vikram", "Wanjiru", "Xiomara", "Yusuf", "Zdeněk", "Ly", "Hao", "Jin", "Jordan", "Parker"],
    ["Adebayo", "Brandt", "Čermák", "Dziedzic", "Eriksen", "Ferreira", "Gonçalves", "Halvorsen", "Iwasaki",
     "Järvinen", "Kowalczyk", "Lundgren", "Medeiros", "Nakagawa", "Okonkwo", "Pietrzak", "Quiroga",
     "Rantanen", "Sandoval", "Tanaka", "Ulrich", "Virtanen", "Wojcik", "Yoshida", "Zieliński", "Ng", "Wu",
     "Ly", "Cook", "Hill"])
AUTHOR_AFFILIATIONS["classes-new4"] = [
    ("Purdue University", "West Lafayette, IN, USA"), ("Aalto University", "Espoo, Finland"),
    ("Norwegian University of Science and Technology", "Trondheim, Norway"), ("INSA Lyon", "Villeurbanne, France"),
    ("Georgia Institute of Technology", "Atlanta, GA, USA"), ("Pontificia Universidad Católica de Chile", "Santiago, Chile"),
    ("Kyushu University", "Fukuoka, Japan"), ("Universiti Putra Malaysia", "Serdang, Malaysia"),
    ("KAIST", "Daejeon, Republic of Korea"), ("University of Canterbury", "Christchurch, New Zealand"),
    ("Università di Bologna", "Bologna, Italy"), ("Universidade de São Paulo", "São Carlos, SP, Brazil"),
    ("Indian Institute of Technology Madras", "Chennai, India"), ("Aarhus Universitet", "Aarhus, Denmark"),
    ("Ben-Gurion University of the Negev", "Beer-Sheva, Israel"), ("University of Glasgow", "Glasgow, United Kingdom"),
    ("Technische Universität Dresden", "Dresden, Germany"), ("Vietnam National University", "Ho Chi Minh City, Vietnam"),
    ("Texas A&M University", "College Station, TX, USA"), ("Universidad de los Andes", "Bogotá, Colombia"),
]
AUTHOR_FUNDERS["classes-new4"] = [
    "the European Research Council under grant agreement No 948123",
    "the Academy of Finland (grant 332456)", "the Japan Science and Technology Agency (JPMJCR21U1)",
    "the U.S. National Science Foundation under award CMMI-2045678", "ANID FONDECYT Iniciación 11220456",
    "the Institute for Information and Communications Technology Promotion (IITP-2022-0-00123)",
    "the Independent Research Fund Denmark (DFF 1032-00234B)",
    "the Fundação de Amparo à Pesquisa do Estado de São Paulo (FAPESP), grant 2021/04567-8"]


def new4_blocks(p, limit, per_block=4):
    """The authors in blocks of consecutive names sharing their first affiliation (per_block
    names at most); the names past the last block a page can hold are left out."""
    blocks = []
    for a in p.authors:
        x = a["affiliations"][0]
        if blocks and blocks[-1][0] == x and len(blocks[-1][1]) < per_block:
            blocks[-1][1].append(a)
        elif len(blocks) < limit:
            blocks.append((x, [a]))
        else:
            break
    p.authors = [a for _, names in blocks for a in names]
    return blocks


ASME_JOURNALS = ["Mechanical Design", "Fluids Engineering", "Applied Mechanics", "Biomechanical Engineering",
                 "Manufacturing Science and Engineering", "Turbomachinery", "Engineering for Gas Turbines and Power",
                 "Tribology", "Vibration and Acoustics", "Mechanisms and Robotics", "Pressure Vessel Technology",
                 "Solar Energy Engineering", "Computing and Information Science in Engineering"]
ASME_CODES = {"Mechanical Design": "MD", "Fluids Engineering": "FE", "Applied Mechanics": "AM",
              "Biomechanical Engineering": "BIO", "Manufacturing Science and Engineering": "MANU",
              "Turbomachinery": "TURBO", "Engineering for Gas Turbines and Power": "GTP", "Tribology": "TRIB",
              "Vibration and Acoustics": "VIB", "Mechanisms and Robotics": "MR", "Pressure Vessel Technology": "PVT",
              "Solar Energy Engineering": "SOL", "Computing and Information Science in Engineering": "CISE"}
# The classes' sans serif math asks for newtx's fonts, which this installation lacks: font
# definitions that draw Computer Modern's and the AMS symbols in their place.
ASME_STUBS = {"newtxtext": "", "inconsolata": "",
              "newtxmath": "\\DeclareSymbolFont{lettersA}{U}{msa}{m}{n}\n\\DeclareFontEncoding{LMS}{}{}\n"
              "\\DeclareFontSubstitution{LMS}{ntxsy}{m}{n}\n\\DeclareFontEncoding{LMX}{}{}\n"
              "\\DeclareFontSubstitution{LMX}{ntxexx}{m}{n}\n\\DeclareSymbolFont{largesymbolsTXA}{U}{ntxexa}{m}{n}\n"}


def asme_font_stubs():
    out = stub_packages(**ASME_STUBS)
    for enc, family, tfm in [("U", "ntxsfmia", "msam10"), ("OML", "ntxsfmi", "cmmi10"), ("LMS", "ntxsy", "cmsy10"),
                             ("LMX", "ntxexx", "cmex10"), ("U", "ntxexa", "msbm10")]:
        out += ("\\begin{filecontents*}[overwrite]{" + enc.lower() + family + ".fd}\n\\DeclareFontFamily{" + enc
                + "}{" + family + "}{}\n" + "".join("\\DeclareFontShape{" + enc + "}{" + family + "}{" + series + "}{"
                                                   + shape + "}{<-> " + tfm + "}{}\n"
                                                   for series in "mb" for shape in ("it", "n"))
                + "\\end{filecontents*}\n")
    return out


def new4_asme_affiliation(p, g, a, affs):
    """An author block's address as ASME's authors write it: department, institution, place,
    one a line, and the e-mail now and then."""
    parts = affs[a["affiliations"][0]].split(", ", 2)
    mail = ("\\\\ email: " + tex(real_email(p, a))) if g.random() < 0.6 else ""
    return "\\\\ ".join(tex(x) for x in parts) + mail


def new4_asmejour(p):
    """asmejour: a paper sent for review: the author blocks stacked left of the title, each
    name in bold over its address (several names over one address where they share it), the
    corresponding author's mark, "Journal of ..." and the copyright year in the foot, the paper's
    number before the sheet's."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new4-asmejour")
    # A note set after the abstract would stand before the title's page-wide box and push it to
    # the next page.
    p.msc_year = None
    p.year = max(p.year, 2012)
    name = g.choice(ASME_JOURNALS)
    p.journal, p.journal_short = "Journal of " + name, ""
    order, affs = new_affiliations(p, g)
    blocks = new4_blocks(p, 5, 2)
    corr = g.randrange(len(p.authors))
    out = []
    for x, names in blocks:
        shown = []
        for a in names:
            s = tex(p.name(a))
            if p.authors.index(a) == corr:
                s += "\\CorrespondingAuthor"
            shown.append(s)
        out.append("\\SetAuthorBlock{" + new_join(shown, g) + "}{" + new4_asme_affiliation(p, g, names[0], affs) + "}")
    number = ASME_CODES[name] + "-" + str(p.year % 100 - g.choice([0, 1])).zfill(2) + "-" + str(g.randint(1000, 1999))
    doc = [asme_font_stubs(),
           "\\documentclass[" + g.choice(["", "barcolor=black", "barcolor=DodgerBlue4", "lineno"]) + "]{asmejour}",
           hyperref_lines(p, loaded_by_class=True),
           "\\JourName{" + tex(name) + "}", "\\PaperYear{" + str(p.year) + "}",
           "\\PaperNumber{" + number + "}" if g.random() < 0.7 else "",
           # The class sets its boxes as they are given: in the document, not in the preamble.
           "\\begin{document}", "\\title{" + tex(p.title) + "}", "\n".join(out),
           "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\maketitle", p.table_before_title, p.body(),
           ("\\section*{Acknowledgment}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "asmejour", "columns": 2, "cover": False}


ASME_CONFERENCES = [
    ("International Mechanical Engineering Congress and Exposition", "IMECE", [2018, 2019, 2021, 2022, 2023, 2024]),
    ("International Design Engineering Technical Conferences and Computers and Information in Engineering Conference",
     "IDETC/CIE", [2019, 2020, 2022, 2023, 2024]),
    ("Turbomachinery Technical Conference and Exposition", "GT", [2019, 2021, 2022, 2023, 2024]),
    ("Pressure Vessels and Piping Conference", "PVP", [2018, 2020, 2022, 2023]),
    ("Heat Transfer Summer Conference", "HT", [2019, 2021, 2023]),
    ("Manufacturing Science and Engineering Conference", "MSEC", [2020, 2022, 2024]),
]
ASME_CITIES = ["Pittsburgh, PA", "Salt Lake City, UT", "New Orleans, LA", "Boston, MA", "Rotterdam, The Netherlands",
               "Las Vegas, NV", "Columbus, OH", "Anaheim, CA", "Knoxville, TN"]


def new4_asmeconf(p):
    """asmeconf: the conference, its acronym, dates and city at the head, the paper's number, the
    title in capitals; author blocks three to a row (several names over a shared address) or
    the names with affiliation numbers over the numbered affiliations, the corresponding
    author's e-mail in a footnote."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new4-asmeconf")
    conf, acronym, years = g.choice(ASME_CONFERENCES)
    p.year = g.choice(years)
    p.journal = "Proceedings of the ASME " + str(p.year) + " " + conf
    p.journal_short = acronym + str(p.year)
    order, affs = new_affiliations(p, g)
    grid = g.random() < 0.65
    corr = g.randrange(len(p.authors))
    joint = len(p.authors) > 2 and g.random() < 0.2
    if grid:
        blocks = new4_blocks(p, 9, 3)
        corr = min(corr, len(p.authors) - 1)
        out = []
        for x, names in blocks:
            shown = []
            for a in names:
                s = tex(p.name(a))
                if joint and p.authors.index(a) < 2:
                    s += "\\JointFirstAuthor"
                if p.authors.index(a) == corr:
                    s += "\\CorrespondingAuthor{" + tex(real_email(p, a)) + "}"
                shown.append(s)
            out.append("\\SetAuthorBlock{" + ", ".join(shown) + "}{" + new4_asme_affiliation(p, g, names[0], affs) + "}")
        authors = "\n".join(out)
    else:
        names = []
        for i, a in enumerate(p.authors):
            s = tex(p.name(a)) + "".join("\\affil{" + str(order.index(x) + 1) + "}" for x in a["affiliations"])
            if joint and i < 2:
                s += "\\JointFirstAuthor"
            if i == corr:
                s += "\\CorrespondingAuthor{" + tex(real_email(p, a)) + "}"
            names.append(s)
        authors = ("\\SetAuthors{" + ", ".join(names) + "}\n"
                   + "\n".join("\\SetAffiliation{" + str(k + 1) + "}{" + tex(affs[x]) + "}" for k, x in enumerate(order)))
    doc = [asme_font_stubs(),
           "\\documentclass[" + ",".join(x for x in ["authorgrid" if grid else "", g.choice(["", "", "nofoot"])] if x) + "]{asmeconf}",
           hyperref_lines(p, loaded_by_class=True),
           "\\ConfName{Proceedings of the ASME " + str(p.year) + "\\linebreak " + tex(conf) + "}",
           "\\ConfAcronym{" + acronym + str(p.year) + "}",
           "\\ConfDate{" + MONTHS[g.choice([5, 6, 7, 9, 10])] + " " + str(g.randint(1, 20)) + "--" + str(g.randint(21, 28))
           + ", " + str(p.year) + "}", "\\ConfCity{" + tex(g.choice(ASME_CITIES)) + "}",
           "\\PaperNo{" + acronym.split("/")[0] + str(p.year) + "-" + str(g.randint(100000, 149999)) + "}",
           "\\begin{document}", "\\title{" + tex(p.title) + "}", authors,
           "\\keywords{" + tex(", ".join(p.keywords)) + "}", "\\maketitle",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}", p.table_before_title, p.body(),
           ("\\section*{Acknowledgments}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "asmeconf", "columns": 2, "cover": False}


def new4_afparticle(p):
    """afparticle: Archives of Forensic Psychology as it prints itself: the journal, year,
    volume, number and pages at the head, the publisher's copyright and ISSN, names with
    affiliation numbers (the corresponding author's star), the addresses in italics, the dates
    at the end."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new4-afparticle")
    p.journal, p.journal_short = "Archives of Forensic Psychology", ""
    p.year = max(p.year, 2015)
    p.volume, p.issue = p.year - 2014, g.choice([1, 1, 2])
    p.doi_printed = False
    p.doi_footnote = False
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    corr = g.randrange(len(p.authors))
    auth = []
    for i, a in enumerate(p.authors):
        star = "*" if i == corr else ""
        marks = ("[" + ",".join("a" + str(order.index(x) + 1) for x in a["affiliations"]) + "]") if many else ""
        auth.append("\\author" + star + marks + "{" + tex(p.name(a)) + "}")
    auth += ["\\address" + ("[a" + str(k + 1) + "]" if many else "") + "{" + tex(affs[x]) + "}" for k, x in enumerate(order)]
    short = " ".join(p.title.split()[:4])
    doc = ["\\documentclass{afparticle}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           "\\hypersetup{pdftitle={" + tex(p.pdf_title() or "") + "}}",
           "\\volumenumber{" + str(p.volume) + "}", "\\issuenumber{" + str(p.issue) + "}",
           "\\publicationyear{" + str(p.year) + "}", "\\startpage{" + str(p.first_page) + "}",
           "\\begin{document}", "\\begin{frontmatter}", "\\title[" + tex(short) + "]{" + tex(p.title) + "}",
           "\n".join(auth), "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\begin{keyword}", " \\sep ".join(tex(k) for k in p.keywords), "\\end{keyword}",
           "\\end{frontmatter}", p.table_before_title, p.body(),
           ("\\section*{Acknowledgments}" + new_funding(p, g)) if p.funding else "",
           "\\received{" + str(g.randint(1, 28)) + " " + MONTHS[g.randrange(12)] + " " + str(p.year - 1) + "}",
           "\\accepted{" + str(g.randint(1, 28)) + " " + MONTHS[g.randrange(12)] + " " + str(p.year) + "}",
           "\\printbackmatter", "\\end{document}"]
    return doc, {"class": "afparticle", "columns": 1, "cover": False}


def new4_jrurstud(p):
    """jrurstud: a manuscript sent to the Journal of Rural Studies: a title page with the title,
    the names in bold joined by commas and "and" with letters for their affiliations and the
    corresponding author's star, the affiliations in italics, "Corresponding author." over the
    address; the title again over the abstract on the next page."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new4-jrurstud")
    p.journal, p.journal_short = "Journal of Rural Studies", "J. Rural Stud."
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    corr = g.randrange(len(p.authors))
    letters = "abcdefgh"
    names = []
    for i, a in enumerate(p.authors):
        s = tex(p.name(a))
        if many:
            s += "\\textsuperscript{" + ",".join(letters[order.index(x)] for x in a["affiliations"]) + "}"
        if i == corr:
            s += "\\cauthormark"
        names.append(s)
    aff = " \\\\ ".join(("\\textsuperscript{" + letters[k] + "}" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    c = p.authors[corr]
    address = (tex(p.name(c)) + ", " + tex(affs[c["affiliations"][0]]) + ". E-mail: " + tex(real_email(p, c)))
    # endfloat, which the class loads unless told not to, reads a float's end only on a line of its
    # own; with noendfloat the class's skipped code needs stringstrings' conditional defined.
    p.floats = p.floats.replace("\\end{table}", "\n\\end{table}\n").replace("\\end{figure}", "\n\\end{figure}\n")
    p.table_before_title = p.table_before_title.replace("\\end{table}", "\n\\end{table}\n")
    endfloat = g.random() < 0.6
    doc = ["" if endfloat else "\\newif\\ifmatchingchar",
           "\\documentclass[titlepage" + ("" if endfloat else ",noendfloat") + "]{jrurstud}",
           "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           "\\title{" + tex(p.title) + "}", "\\author{" + new_join(names, g) + "}", "\\affiliation{" + aff + "}",
           "\\cauthoraddress{" + address + "}", "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "jrurstud", "columns": 1, "cover": False}


SUG_COMPANIES = ["SAS Institute Inc.", "Westat", "RTI International", "Mayo Clinic", "Kaiser Permanente",
                 "Eli Lilly and Company", "Statistics Canada", "PPD", "Rho, Inc.", "Humana Inc."]


def new4_sugconf(p):
    """sugconf: a SAS users' conference paper: "Paper NNNN-YEAR" in bold over the title, the
    names in bold, each line a name (or names joined by "and") with its company or institution
    after a comma; the conference is printed nowhere but in the paper's number."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new4-sugconf")
    p.year = max(p.year, 2007)
    p.journal = "Proceedings of the SAS Global Forum " + str(p.year) + " Conference"
    p.journal_short = "SGF" + str(p.year)
    order, affs = new_affiliations(p, g)
    p.authors = p.authors[:g.choice([1, 2, 2, 3, 3, 4, 5, 6])]
    # The institution alone, as new_affiliations draws it, or a company.
    drawn = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)
    company = {x: g.choice(SUG_COMPANIES) if g.random() < 0.4 else drawn[x][0] for x in order}
    lines = []
    for a in p.authors:
        x = a["affiliations"][0]
        if lines and lines[-1][0] == x and g.random() < 0.5:
            lines[-1][1].append(a)
        else:
            lines.append((x, [a]))
    text = " \\\\ ".join(new_join([tex(p.name(a)) for a in names], g) + ", " + tex(company[x]) for x, names in lines)
    number = str(g.randint(1000, 5999)) + "-" + str(p.year)
    # The class reads its files in a Windows code page; the paper is written in UTF-8.
    doc = ["\\documentclass{sugconf}", "\\inputencoding{utf8}", hyperref_lines(p, loaded_by_class=True),
           "\\sugconfpapernumber{Paper " + (g.choice(["", "SAS", "AA", "BI", "ST"]) if g.random() < 0.4 else "") + number + "}",
           "\\title{" + tex(p.title) + "}", "\\author{" + text + "}", "\\date{}",
           "\\begin{document}", "\\maketitle", "\\section{Abstract}", tex(p.abstract()),
           p.table_before_title, p.body(),
           ("\\section{Acknowledgments}" + new_funding(p, g)) if p.funding else "",
           "\\section{Contact Information}", "Your comments and questions are valued and encouraged. Contact the author at:\\\\",
           tex(p.name(p.authors[0])) + "\\\\ " + tex(company[p.authors[0]["affiliations"][0]]) + "\\\\ "
           + tex(real_email(p, p.authors[0])), "\\end{document}"]
    return doc, {"class": "sugconf", "columns": 1, "cover": False}


# The number of groups of names that iagproc's (and extproc's) title box holds, by the paper's
# title and drawn names, where fewer than the drawn ones fit (see make_one).
IAGPROC_GROUPS = {}


def title_box_overflows(source, tmp):
    """Whether the log of the paper made in tmp reports the box that \\maketitle sets, of a
    fixed height, as overfull: TeX names the line of \\maketitle or the next, which it reads
    before it closes the box."""
    lines = source.split("\n")
    at = next((i + 1 for i, line in enumerate(lines) if "\\maketitle" in line), None)
    try:
        with open(os.path.join(tmp, "paper.log"), encoding="latin-1") as f:
            log = f.read()
    except OSError:
        return False
    return at is not None and re.search(r"Overfull \\vbox \([\d.]+pt too high\) detected at line "
                                        + f"(?:{at}|{at + 1})" + r"\b", log) is not None


def new4_iagproc(p):
    """iagproc: an IAG symposium's paper: the title in bold sans serif, the names in groups,
    each over its institution and place, in the title's box above the two columns."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new4-iagproc")
    p.journal = "International Association of Geodesy Symposia"
    p.journal_short = "IAG Symp."
    order, affs = new_affiliations(p, g)
    # The class sets title and names in a box of fixed height, which overprints the columns
    # with what does not fit: a paper whose box overflows is made again with fewer groups.
    p.title_box_key = (p.title, tuple(p.name(a) for a in p.authors))
    blocks = new4_blocks(p, IAGPROC_GROUPS.get(p.title_box_key, 3))
    p.title_box_groups = len(blocks)
    # Names one line a group: no more than a line holds.
    for x, names in blocks:
        while len(", ".join(p.name(a) for a in names)) > 80:
            names.pop()
    p.authors = [a for _, names in blocks for a in names]
    parts = [", ".join(tex(p.name(a)) for a in names) + "\\\\ " + tex(affs[x]) for x, names in blocks]
    doc = ["\\documentclass{iagproc}", preamble_common(p, font=False), hyperref_lines(p),
           "\\title{" + tex(p.title) + "}", "\\author{" + "\\\\[0.3em] ".join(parts) + "}",
           "\\begin{document}", "\\maketitle",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\begin{keywords}", tex(", ".join(p.keywords)), "\\end{keywords}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "iagproc", "columns": 2, "cover": False}


# -- the set "classes-new5": human-computer interaction, economics and proceedings classes --------
# mucproc (a paper of the Mensch und Computer conference: the names in a row, each with the
# number of its institution's footnote, the institutions with their e-mails in the footnotes, the
# class's own foot with the proceedings' name and year), tlc-article (an article class: the
# author blocks side by side, name over institution, place and e-mail), nccproc (a proceedings'
# paper: the proceedings, its city and year and the paper's pages at the head, the names one a
# line each over its institution in italics), ecca (a manuscript sent to Economica: "By" and the
# names in small capitals joined by commas and "and", the institutions in italics below),
# apecon (a manuscript sent to Applied Economics: the names joined by commas and "and" with
# letters for their affiliations, the corresponding author's address after the abstract) and
# itaxpf (a manuscript sent to International Tax and Public Finance: a title page with the names
# set apart by centred dots, the affiliations in italics and the corresponding author's address).
# Seeds quillery-classes-new5-1 and -3 are tuned on; quillery-classes-new5-2 is scored only in
# totals.
NEW5_CLASS_LAYOUTS = ["new5-mucproc", "new5-tlc", "new5-nccproc", "new5-ecca", "new5-apecon", "new5-itaxpf"]
# Papers as their authors post them: no volume, issue, pages or DOI of their own.
NEW5_CLASS_PREPRINTS = {"new5-mucproc", "new5-tlc", "new5-ecca", "new5-apecon", "new5-itaxpf"}
REAL_NAME_COUNTS["classes-new5"] = ([1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 7, 8, 10, 12], 5)
COMPOUND_NAMES["classes-new5"] = [
    ("Marie-Claire", "d'Aubigné"), ("Willem", "van der Linden"), ("María José", "Pérez de Arce"),
    ("Ana Paula", "da Silva Ramos"), ("Friedrich", "von der Heydt"), ("Omar", "El Khatib"),
    ("Ahmad Zaki", "bin Yusof"), ("Aoife", "Ní Mhurchú"), ("Gwenaëlle", "Le Bihan"), ("José Manuel", "Ruiz de Alda"),
    ("Ingvild", "Sæther-Holm"), ("Emine", "Kaya-Öztürk"), ("Van Thanh", "Pham"), ("Ji-hoon", "Kim"),
    ("Yu-Ting", "Chang"), ("Minh Anh", "Do"), ("Lucía", "Sáenz de Buruaga"), ("Koen", "de Wit"),
    ("Pilar", "De la Fuente"), ("Sander", "Van Der Meer"), ("Siti Aishah", "binti Omar"),
    ("Hans-Peter", "Müller-Lüdenscheidt"), ("Jean-François", "Brault-Tremblay"), ("Yūki", "Satō"),
]
PLAIN_NAMES["classes-new5"] = (
    ["Aigerim", "Bartholomäus", "Dorottya", "Folasade", "Ilkka", "Kalani", "Lwazi", "Ósk", "Tadeusz", "Yerlan",
     "Aurelijus", "Kauri", "Oyelaran", "Ingvild", "Henrike", "Siddharth", "Nkechi", "Eero", "Tiago", "Mirela",
     "Zeynep", "Vesna", "Thandiwe", "Radomír", "Keanu", "Ngozi", "Xochitl", "An", "Le", "Hunter"],
    ["Abernethy", "Bjørnstad", "Chmielewski", "Dąbrowska", "Esterházy", "Fagerlund", "Gąsior", "Hrabovský",
     "Ikeda", "Jokinen", "Kałuża", "Laitinen", "Mbeki", "Nwachukwu", "Ovčáček", "Pajari", "Quintanilla",
     "Rautio", "Strzelecki", "Takahashi", "Uhlig", "Vuorinen", "Wiśniewska", "Yamaguchi", "Żółkowski", "Ho",
     "Xu", "Le", "Baker", "Mason"])
AUTHOR_AFFILIATIONS["classes-new5"] = [
    ("Universität Rostock", "Rostock, Germany"), ("University of Tampere", "Tampere, Finland"),
    ("Chalmers University of Technology", "Gothenburg, Sweden"), ("Université Grenoble Alpes", "Grenoble, France"),
    ("Carnegie Mellon University", "Pittsburgh, PA, USA"), ("Universidad de Chile", "Santiago, Chile"),
    ("Tohoku University", "Sendai, Japan"), ("Universiti Teknologi Malaysia", "Johor Bahru, Malaysia"),
    ("Seoul National University", "Seoul, Republic of Korea"), ("University of Otago", "Dunedin, New Zealand"),
    ("Università degli Studi di Padova", "Padova, Italy"), ("Universidade Federal de Minas Gerais", "Belo Horizonte, MG, Brazil"),
    ("Indian Statistical Institute", "Kolkata, India"), ("Københavns Universitet", "Copenhagen, Denmark"),
    ("Tel Aviv University", "Tel Aviv, Israel"), ("University of Warwick", "Coventry, United Kingdom"),
    ("Universität des Saarlandes", "Saarbrücken, Germany"), ("Hanoi University of Science and Technology", "Hanoi, Vietnam"),
    ("University of Michigan", "Ann Arbor, MI, USA"), ("Universidad Nacional de Colombia", "Medellín, Colombia"),
]
AUTHOR_FUNDERS["classes-new5"] = [
    "the Deutsche Forschungsgemeinschaft (DFG), project number 425869382",
    "the Research Council of Finland (grant 345821)", "JSPS KAKENHI Grant Number JP22K12345",
    "the U.S. National Science Foundation under award IIS-2106543", "ANID FONDECYT Regular 1230876",
    "the National Research Foundation of Korea (NRF-2021R1A2C1012345)",
    "the Carlsberg Foundation (CF21-0456)", "the Economic and Social Research Council (ES/V001234/1)"]


def new5_orcid(p, g, share):
    """An ORCID mark after a name now and then, as the orcidlink package sets it."""
    if g.random() < share:
        p.new5_orcid = True
        return "\\,\\orcidlink{" + orcid_id(g) + "}"
    return ""


def new5_mucproc(p):
    """mucproc: the names in a row joined by commas, each with the number of its institution's
    footnote (the first name of an institution sets it, the others refer to it), the
    institutions, often with the name's e-mail, in the footnotes; the class's own foot names
    the proceedings and their year."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new5-mucproc")
    p.year = 2017
    p.journal, p.journal_short = "Mensch und Computer 2017", "MuC 2017"
    order, affs = new_affiliations(p, g)
    names = []
    labelled = set()
    for a in p.authors:
        s = tex(p.name(a))
        for x in a["affiliations"][:1]:
            if x in labelled:
                s += "\\thanksref{i" + str(x) + "}"
            else:
                labelled.add(x)
                mail = (", " + tex(real_email(p, a))) if g.random() < 0.5 else ""
                s += "\\thanks[i" + str(x) + "]{" + tex(affs[x]) + mail + "}"
        names.append(s)
    doc = ["\\documentclass{mucproc}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           "\\begin{document}", "\\title{" + tex(p.title) + "}", "\\author{" + " \\and ".join(names) + "}",
           "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "mucproc", "columns": 1, "cover": False}


def new5_tlc(p):
    """tlc-article: the author blocks side by side (the class's \\and), each a name, or two
    names sharing an institution, over the department now and then, the institution, the place
    and the e-mail."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new5-tlc")
    order, affs = new_affiliations(p, g)
    blocks = new4_blocks(p, 6, 2)
    out = []
    for x, names in blocks:
        shown = " and ".join(tex(p.name(a)) + new5_orcid(p, g, 0.2) for a in names)
        lines = [shown] + [tex(part) for part in affs[x].split(", ", 1)]
        if g.random() < 0.6:
            lines.append("\\texttt{" + tex(real_email(p, names[0])) + "}")
        out.append("\\\\ ".join(lines))
    doc = ["\\documentclass{tlc-article}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           hyperref_lines(p, loaded_by_class=True), "\\usepackage{orcidlink}" if getattr(p, "new5_orcid", False) else "",
           "\\title{" + tex(p.title) + "}", "\\author{" + "\n\\and ".join(out) + "}",
           "\\date{" + (MONTHS[p.month] + " " + str(p.year) if g.random() < 0.5 else "") + "}",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "tlc-article", "columns": 1, "cover": False}


NCC_PROCEEDINGS = [
    ("Proceedings of the International Conference on Computational Mechanics and Modern Applied Software Systems", "Alushta"),
    ("Proceedings of the Workshop on Mathematical Modelling of Complex Systems", "Novosibirsk"),
    ("Proceedings of the International Symposium on Applied Informatics", "Krasnoyarsk"),
    ("Proceedings of the Conference on Numerical Methods and Applications", "Borovets"),
    ("Proceedings of the Summer School on Stochastic Processes", "Tartu"),
]


def new5_nccproc(p):
    """nccproc: the proceedings' name, city and year and the paper's pages at the head; the
    names one a line, each over its institution and place in italics (names sharing one
    institution over it together)."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new5-nccproc")
    proc, city = g.choice(NCC_PROCEEDINGS)
    p.journal, p.journal_short = proc, ""
    order, affs = new_affiliations(p, g)
    blocks = new4_blocks(p, 6, 3)
    lines = []
    for x, names in blocks:
        lines.append(new_join([tex(p.name(a)) for a in names], g) if g.random() < 0.5 else
                     "\\\\ ".join(tex(p.name(a)) for a in names))
        lines.append("{\\normalfont\\itshape " + tex(affs[x]) + "}")
    # The class's own mark ends in a reference to the paper's last page, which one run leaves
    # unresolved: the range as the proceedings print it.
    mark = ("\\renewcommand\\titlemark{\\rm\\smash{\\parbox[t]\\linewidth{{\\centering " + tex(proc)
            + "\\endgraf}\\vspace{.8mm}\\small\\rm " + city + ", " + str(p.year)
            + "\\hfill P.~" + str(p.first_page) + "--" + str(p.last_page) + "}}}")
    doc = ["\\documentclass{nccproc}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           mark, "\\title{" + tex(p.title) + "}", "\\author{" + "\\\\ ".join(lines) + "}", "\\date{}",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "nccproc", "columns": 1, "cover": False}


def new5_ecca(p):
    """ecca: a manuscript sent to Economica: "By" and the names in small capitals, joined by
    commas and "and", the institutions in italics below, the date."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new5-ecca")
    p.journal, p.journal_short = "Economica", ""
    order, affs = new_affiliations(p, g)
    p.authors = p.authors[:g.choice([1, 2, 2, 3, 3, 4, 5, 6])]
    order = [x for x in order if any(x in a["affiliations"] for a in p.authors)]
    drawn = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)
    insts = [drawn[x][0] for x in order]
    aff = new_join([tex(x) for x in dict.fromkeys(insts)], g) if g.random() < 0.6 else " \\\\ ".join(tex(affs[x]) for x in order)
    # The small capitals of the names read back in capitals in the original encoding, in lower
    # case in T1.
    doc = ["\\documentclass{ecca}", "\\usepackage[utf8]{inputenc}" + ("\n\\usepackage[T1]{fontenc}" if g.random() < 0.5 else ""),
           hyperref_lines(p),
           "\\title{" + tex(p.title) + "}", "\\author{" + new_join([tex(p.name(a)) for a in p.authors], g) + "}",
           "\\affiliation{" + aff + "}",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "ecca", "columns": 1, "cover": False}


def new5_apecon(p):
    """apecon: a manuscript sent to Applied Economics: the names joined by commas and "and",
    letters for their affiliations, the affiliations in one paragraph or one a line, the
    corresponding author's name and address after the abstract."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new5-apecon")
    p.journal, p.journal_short = "Applied Economics", "Appl. Econ."
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    letters = "abcdefgh"
    names = [tex(p.name(a)) + ("$^{" + ",".join(letters[order.index(x)] for x in a["affiliations"]) + "}$" if many else "")
             for a in p.authors]
    sep = "; " if g.random() < 0.5 else " \\\\ "
    aff = sep.join(("$^{" + letters[k] + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    c = p.authors[g.randrange(len(p.authors))]
    address = tex(p.name(c)) + ", " + tex(affs[c["affiliations"][0]]) + ". Email: " + tex(real_email(p, c))
    # endfloat reads a float's end only on a line of its own.
    p.floats = p.floats.replace("\\end{table}", "\n\\end{table}\n").replace("\\end{figure}", "\n\\end{figure}\n")
    p.table_before_title = p.table_before_title.replace("\\end{table}", "\n\\end{table}\n")
    # hyperref stops the class's title page at the start of the document: left out, as most of
    # the class's users do.
    doc = ["\\documentclass{apecon}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           "\\title{" + tex(p.title) + "}", "\\author{" + new_join(names, g) + "}", "\\affiliation{" + aff + "}",
           "\\cauthor{" + address + "}",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "apecon", "columns": 1, "cover": False}


def new5_itaxpf(p):
    """itaxpf: a manuscript sent to International Tax and Public Finance: a title page with the
    names set apart by the class's centred dots (with affiliation numbers where there are
    several), the affiliations in italics, the corresponding author's address; the abstract
    on the next page."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new5-itaxpf")
    p.journal, p.journal_short = "International Tax and Public Finance", "Int. Tax Public Finance"
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    names = [tex(p.name(a)) + new_marks(a, order, many) + new5_orcid(p, g, 0.15) for a in p.authors]
    aff = " \\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    c = p.authors[0]
    address = (tex(p.name(c)) + " \\\\ " + tex(affs[c["affiliations"][0]]) + " \\\\ E-mail: "
               + tex(real_email(p, c)))
    p.floats = p.floats.replace("\\end{table}", "\n\\end{table}\n").replace("\\end{figure}", "\n\\end{figure}\n")
    p.table_before_title = p.table_before_title.replace("\\end{table}", "\n\\end{table}\n")
    doc = ["\\documentclass[titlepage]{itaxpf}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           hyperref_lines(p), "\\usepackage{orcidlink}" if getattr(p, "new5_orcid", False) else "",
           "\\title{" + tex(p.title) + "}", "\\author{" + " \\and ".join(names) + "}", "\\affiliation{" + aff + "}",
           "\\address{" + address + "}", "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "itaxpf", "columns": 1, "cover": False}


# -- the set "classes-new6": philosophy, computing and acoustics proceedings, economics classes --
# lps (a paper of Logic and Philosophy of Science: the journal's head with its volume, number,
# year and pages, the names one a line each over its affiliation and e-mail, the journal's
# foot), acmconf (a paper of a computing conference's proceedings: the proceedings' name and
# the paper's pages in the head, the author blocks side by side, name over address and e-mail),
# active-conf (a paper of an acoustics conference: the conference's own head, the names in a row
# over each address, marks for their addresses and e-mails, the e-mails in the footnotes),
# agecon (a manuscript sent to Agricultural Economics: the names in bold with marks, the
# affiliations below, the date), njf (a manuscript of an agricultural research association's
# journal: the names in bold, the corresponding author's footnote, the affiliations) and paper
# (a general article class: the names in capitals, the institutions in bold, the manuscript's
# history "Received ...; accepted ..." as its date).
# Seeds quillery-classes-new6-1 and -3 are tuned on; quillery-classes-new6-2 is scored only in
# totals.
NEW6_CLASS_LAYOUTS = ["new6-lps", "new6-acmconf", "new6-active", "new6-agecon", "new6-njf", "new6-paper"]
# Papers as their authors post them: no volume, issue, pages or DOI of their own.
NEW6_CLASS_PREPRINTS = {"new6-agecon", "new6-njf", "new6-paper"}
REAL_NAME_COUNTS["classes-new6"] = ([1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 7, 8, 10, 12], 5)
COMPOUND_NAMES["classes-new6"] = [
    ("Anne-Sophie", "de Vries"), ("Giovanni Battista", "Della Valle"), ("Juan Pablo", "García Lorca"),
    ("Rui", "dos Santos Pereira"), ("Karl-Heinz", "zu Lynar"), ("Yasmin", "Al-Hashimi"), ("Nur Aina", "binti Ismail"),
    ("Muhammad Faiz", "bin Abdullah"), ("Séamus", "Ó Briain"), ("Loïc", "Le Goff"), ("María Teresa", "Fernández de Córdoba"),
    ("Sigrún", "Ólafsdóttir-Berg"), ("Ayşe", "Demir-Yıldız"), ("Thi Mai", "Nguyen"), ("Seo-yeon", "Park"),
    ("Wei-Lun", "Tsai"), ("Quoc Bao", "Tran"), ("Bram", "van den Bosch"), ("Jan", "Ter Horst"),
    ("Paolo", "Lo Russo"), ("Carmen", "De los Ríos"), ("Eva-Maria", "Schulze-Bäumer"), ("Pierre-Yves", "Lévesque-Roy"),
    ("Daichi", "Kōno"), ("Chiara", "d'Alessandro"),
]
PLAIN_NAMES["classes-new6"] = (
    ["Anouk", "Bogumiła", "Csenge", "Dagny", "Eyerusalem", "Fionnuala", "Gulnara", "Hinemoa", "Ifeoma", "Jurgis",
     "Kaisu", "Leilani", "Mthunzi", "Nurlan", "Olawale", "Przemysław", "Ragnhild", "Sunniva", "Tõnis", "Uzoma",
     "Vilja", "Wiremu", "Xiadani", "Yaroslava", "Zdeněk", "Ashwin", "Bilge", "Mai", "Van", "Parker"],
    ["Aaltonen", "Brzęczyszczykiewicz", "Czarnecka", "Dvořáková", "Eriksdottir", "Fjeldstad", "Grabowski",
     "Halvorsen", "Ishikawa", "Järvinen", "Kowalczyk", "Lindqvist", "Mwangi", "Okonkwo", "Paasikivi",
     "Rzepecki", "Sigurðsson", "Tanimoto", "Urbańczyk", "Väisänen", "Wróblewska", "Yoshida", "Żukowski",
     "Ng", "Wu", "Van", "Cooper", "Fletcher", "Ito", "Moss"])
AUTHOR_AFFILIATIONS["classes-new6"] = [
    ("Università degli Studi di Trieste", "Trieste, Italy"), ("University of Oulu", "Oulu, Finland"),
    ("Norwegian University of Life Sciences", "Ås, Norway"), ("Université de Lorraine", "Nancy, France"),
    ("University of Wisconsin–Madison", "Madison, WI, USA"), ("Pontificia Universidad Católica de Chile", "Santiago, Chile"),
    ("Kyoto University", "Kyoto, Japan"), ("Universiti Putra Malaysia", "Serdang, Malaysia"),
    ("KAIST", "Daejeon, Republic of Korea"), ("University of Adelaide", "Adelaide, SA, Australia"),
    ("Universität Hohenheim", "Stuttgart, Germany"), ("Universidade Estadual de Campinas", "Campinas, SP, Brazil"),
    ("Indian Institute of Science", "Bengaluru, India"), ("Sveriges lantbruksuniversitet", "Uppsala, Sweden"),
    ("Technion – Israel Institute of Technology", "Haifa, Israel"), ("University of Reading", "Reading, United Kingdom"),
    ("Wageningen University & Research", "Wageningen, The Netherlands"), ("Vietnam National University", "Hanoi, Vietnam"),
    ("University of Waterloo", "Waterloo, ON, Canada"), ("Universidad de los Andes", "Bogotá, Colombia"),
]
AUTHOR_FUNDERS["classes-new6"] = [
    "the Italian Ministry of University and Research (PRIN 2020XK3LAP)", "the Academy of Finland (grant 332145)",
    "the Research Council of Norway (project 302167)", "JSPS KAKENHI Grant Number JP21H04567",
    "the U.S. Department of Agriculture, NIFA award 2021-67023-34567", "the Australian Research Council (DP220101234)",
    "the Swedish Research Council Formas (2019-01234)", "the Natural Sciences and Engineering Research Council of Canada"]


def new6_lps(p):
    """lps: the journal's head with its volume, number, year and pages; the names one a line
    (two sharing an affiliation joined by "and"), each over its affiliation and now and then
    its e-mail; the journal's foot with the year."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new6-lps")
    p.journal, p.journal_short = "Logic and Philosophy of Science", "L&PS"
    p.volume, p.issue = g.randint(1, 22), g.randint(1, 2)
    order, affs = new_affiliations(p, g)
    blocks = new4_blocks(p, 6, 2)
    out = []
    for x, names in blocks:
        lines = [" and ".join(tex(p.name(a)) for a in names)] + [tex(part) for part in affs[x].split(", ", 1)]
        if g.random() < 0.6:
            lines.append("e-mail: \\texttt{" + tex(real_email(p, names[0])) + "}")
        out.append("\\\\ ".join(lines))
    short = tex(p.authors[0]["surname"]) + (" et al." if len(p.authors) > 2 else
                                             " and " + tex(p.authors[1]["surname"]) if len(p.authors) == 2 else "")
    # The head reads the last page from the label that one run leaves unresolved: the label
    # as a second run reads it.
    aux = ("\\begin{filecontents*}[overwrite]{\\jobname.aux}\n\\relax\n\\newlabel{LastPage}{{}{"
           + str(p.last_page) + "}{}{page." + str(p.last_page) + "}{}}\n\\end{filecontents*}")
    doc = [aux, "\\documentclass{lps}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           "\\Title{" + tex(p.title) + "}", "\\shorttitle{" + tex(p.title[:60]) + "}", "\\shortauthor{" + short + "}",
           "\\Author{" + "\n\\and ".join(out) + "}", "\\Volume{" + str(p.volume) + "}", "\\Number{" + str(p.issue) + "}",
           "\\Year{" + str(p.year) + "}", "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "lps", "columns": 1, "cover": False}


ACM_CONFERENCES = [
    ("ACM Symposium on Applied Computing (SAC {y})", "SAC {y}"),
    ("{y} ACM Conference on Information and Knowledge Management (CIKM '{s})", "CIKM '{s}"),
    ("Workshop on Interactive Systems for Digital Libraries {y}", "ISDL {y}"),
    ("{y} International Conference on Supercomputing (ICS '{s})", "ICS '{s}"),
    ("Ninth ACM Symposium on Document Engineering (DocEng {y})", "DocEng {y}"),
]


# acmconf sets the title and the blocks of names in a box of fixed height (14pc), which a long
# title over two or three rows of blocks overruns into the columns below, unreported, as its
# contents may stretch past its foot: the last rows then overprint the columns' first lines, as
# no page sent to the proceedings would. The title's first line and each block's last line write
# their baselines to the log; from about 148 pt between the title's first baseline and the
# lowest block's last one, that line runs into the columns' first line (measured on the class as
# filled in here: 147.7 pt leaves the e-mail just clear of it, 154.3 pt overprints it).
ACMCONF_POSITION = "\\pdfsavepos\\write-1{{ACMCONF-POSITION {} \\the\\pdflastypos}}"
ACMCONF_MOST_DROP_PT = 148


def acmconf_box_overprints(tmp):
    """Whether acmconf's title box of the paper made in tmp runs into the columns below it."""
    try:
        with open(os.path.join(tmp, "paper.log"), encoding="latin-1") as f:
            log = f.read()
    except OSError:
        return False
    found = re.findall(r"ACMCONF-POSITION (title|block) (-?\d+)", log)
    title = [int(y) for kind, y in found if kind == "title"]
    blocks = [int(y) for kind, y in found if kind == "block"]
    return bool(title and blocks) and (title[0] - min(blocks)) / 65536 > ACMCONF_MOST_DROP_PT


def new6_acmconf(p):
    """acmconf: the proceedings' name and the paper's pages in the head ("Published in the
    Proceedings of the ..., pages ..."); the author blocks side by side, each a name (or two
    sharing an address) over the address and the e-mail; the copyright box now and then."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new6-acmconf")
    name, short = g.choice(ACM_CONFERENCES)
    y, s = str(p.year), str(p.year)[2:]
    # The head names the proceedings ("Published in the Proceedings of the ..."), the box the
    # conference.
    conference = name.format(y=y, s=s)
    p.journal, p.journal_short = "Proceedings of the " + conference, short.format(y=y, s=s)
    order, affs = new_affiliations(p, g)
    blocks = new4_blocks(p, 4, 2)
    out = []
    for x, names in blocks:
        shown = " and ".join(tex(p.name(a)) for a in names)
        lines = ["\\Author{" + shown + "}", "\\Address{" + "\\\\ ".join(tex(part) for part in affs[x].split(", ", 1)) + "}"]
        if g.random() < 0.7:
            lines.append("\\Email{" + tex(real_email(p, names[0])) + "}")
        # Each block's last line writes its baseline to the log (see acmconf_box_overprints).
        out.append("\\\\ ".join(lines) + ACMCONF_POSITION.format("block"))
    copyright = ("\\CopyrightText{Permission to make digital or hard copies of all or part of this work for personal "
                 "or classroom use is granted without fee. " + tex(p.journal_short or "") + " Copyright " + y
                 + " ACM.}")
    doc = ["\\documentclass[print]{acmconf}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           "\\ConferenceName{" + tex(conference) + "}", "\\ConferenceShortName{" + tex(p.journal_short or "") + "}",
           "\\PublishedPageFrom{" + str(p.first_page) + "}", "\\PublishedPageTo{" + str(p.last_page) + "}", copyright,
           "\\title{" + ACMCONF_POSITION.format("title") + tex(p.title) + "}",
           "\\author{" + "\n\\and ".join(out) + "}", "\\date{}",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "acmconf", "columns": 2, "cover": False}


ACTIVE_CONFERENCES = [
    ("International Symposium on Active Control of Sound and Vibration", "ACTIVE", "Adelaide, Australia"),
    ("Conference on Noise and Vibration Engineering", "NOVEM", "Oxford, United Kingdom"),
    ("International Congress on Sound and Vibration", "ICSV", "Kraków, Poland"),
    ("Symposium on Acoustics and Structural Dynamics", "", "Sapporo, Japan"),
]


def new6_active(p):
    """active-conf: the conference's own head (its name, place and year, from the head file the
    organisers hand out); the names in a row over each address box, with the marks of their
    addresses and of their e-mails, the e-mails in the footnotes."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new6-active")
    name, short, place = g.choice(ACTIVE_CONFERENCES)
    p.journal, p.journal_short = name, (short + " " + str(p.year)) if short else ""
    order, affs = new_affiliations(p, g)
    blocks = new4_blocks(p, 5, 4)
    marks = g.random() < 0.5
    parts = ["\\showaffiliations" if marks else ""]
    for x, names in blocks:
        for a in names:
            parts.append("\\author{" + tex(p.name(a)) + "}" + ("\\email{" + tex(real_email(p, a)) + "}" if g.random() < 0.4 else ""))
        parts.append("\\address{" + "\\\\ ".join(tex(part) for part in affs[x].split(", ", 1)) + "}")
    head = ("\\begin{filecontents*}[overwrite]{active-header-" + str(p.year) + ".tex}\n"
            + (short + " " + str(p.year) + "\\hfill " if short else "") + place + "\\\\\n" + name + ", "
            + MONTHS[p.month] + " " + str(g.randint(1, 26)) + "--" + str(g.randint(27, 30)) + ", " + str(p.year)
            + "\n\\end{filecontents*}")
    doc = [head, "\\documentclass[" + str(p.year) + "]{active-conf}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           "\\usepackage{graphicx}", hyperref_lines(p, loaded_by_class=True),
           "\\title{" + tex(p.title) + "}", "\n".join(x for x in parts if x),
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "active-conf", "columns": 1, "cover": False}


def new6_agecon(p):
    """agecon: a manuscript sent to Agricultural Economics with its names shown: the names in
    bold joined by commas and "and" with numbers for their affiliations where there are
    several, the affiliations below one a line, the date now and then; the title page alone."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new6-agecon")
    # titlesec, which the class loads, leaves the sections of the KOMA-Script class it builds on
    # without a format: the class's own, given.
    sections = ("\\titleformat{\\section}{\\normalfont\\bfseries}{\\thesection}{1em}{}\n"
                "\\titleformat{\\subsection}{\\normalfont\\itshape}{\\thesubsection}{1em}{}\n"
                "\\titleformat{\\subsubsection}{\\normalfont\\itshape}{\\thesubsubsection}{1em}{}")
    p.journal, p.journal_short = "Agricultural Economics", "Agric. Econ."
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    names = [tex(p.name(a)) + new_marks(a, order, many) for a in p.authors]
    aff = " \\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    dated = g.random() < 0.6
    p.floats = p.floats.replace("\\end{table}", "\n\\end{table}\n").replace("\\end{figure}", "\n\\end{figure}\n")
    p.table_before_title = p.table_before_title.replace("\\end{table}", "\n\\end{table}\n")
    doc = ["\\documentclass[author" + (",date" if dated else "") + "]{agecon}",
           "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", sections,
           # The class's captions of tables with their label on a line of its own do not go with the
           # hanging captions of the KOMA-Script class it builds on.
           "\\captionsetup{format=plain}", hyperref_lines(p),
           "\\title{" + tex(p.title) + "}", "\\author{" + new_join(names, g) + "}", "\\affiliation{" + aff + "}",
           "\\date{" + MONTHS[p.month] + " " + str(p.year) + "}", "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\jelclass{Q12, Q18}" if g.random() < 0.6 else "",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    # A manuscript of the class's own layout prints no journal's name, though a cited entry on
    # its first pages may name the one drawn for it ("Resources Policy 22 (1996) ...").
    p.names_no_journal = True
    return doc, {"class": "agecon", "columns": 1, "cover": False}


def new6_njf(p):
    """njf: a manuscript in the class of an agricultural research association's journal: the
    names in bold joined by commas and "and", letters for their affiliations where there are
    several, a footnote on the corresponding author's name with the address and e-mail, the
    affiliations in one paragraph below."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new6-njf")
    # titlesec, which the class loads, leaves the sections of the KOMA-Script class it builds on
    # without a format: the class's own, given.
    sections = ("\\titleformat{\\section}{\\normalfont\\bfseries}{\\thesection}{1em}{}\n"
                "\\titleformat{\\subsection}{\\normalfont\\itshape}{\\thesubsection}{1em}{}\n"
                "\\titleformat{\\subsubsection}{\\normalfont\\itshape}{\\thesubsubsection}{1em}{}")
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    letters = "abcdefgh"
    c = g.randrange(len(p.authors))
    names = []
    for k, a in enumerate(p.authors):
        s = tex(p.name(a)) + ("$^{" + ",".join(letters[order.index(x)] for x in a["affiliations"]) + "}$" if many else "")
        if k == c:
            s += ("\\thanks{Corresponding author: " + tex(affs[a["affiliations"][0]]) + ". E-mail: "
                  + tex(real_email(p, a)) + "}")
        names.append(s)
    aff = "; ".join(("$^{" + letters[k] + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    doc = ["\\documentclass{njf}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", sections, hyperref_lines(p),
           "\\title{" + tex(p.title) + "}", "\\author{" + new_join(names, g) + "}", "\\affiliation{" + aff + "}",
           "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    # As agecon's: no journal of its own.
    p.names_no_journal = True
    return doc, {"class": "njf", "columns": 1, "cover": False}


def new6_paper(p):
    """paper: the names in capitals side by side (\\and) or joined by "and", the institutions in
    bold below, the manuscript's history ("Received 4 March 2019; accepted 20 January 2020")
    as its date."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new6-paper")
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    names = ["\\MakeUppercase{" + tex(p.name(a)) + "}" + new_marks(a, order, many) for a in p.authors]
    if g.random() < 0.5:
        shown = " \\and ".join(names)
    else:
        # The class sets the names in a tabular's cell, which breaks no line: the names in
        # capitals as many a line as the line holds.
        rows = [[]]
        width = 0
        for a, name in zip(p.authors, names):
            n = len(p.name(a)) + 6
            if rows[-1] and width + n > 48:
                rows.append([])
                width = 0
            rows[-1].append(name)
            width += n
        last = new_join(rows[-1], g) if len(rows[-1]) > 1 or len(rows) == 1 else "and " + rows[-1][0]
        shown = ",\\\\ ".join([", ".join(r) for r in rows[:-1]] + [last])
    # A long affiliation breaks before its place, as the cell would not.
    drawn = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)
    def cell(x):
        text, place = affs[x], drawn[x][1]
        if len(text) > 55:
            return tex(text[:-len(place) - 2]) + ",\\\\ " + tex(place)
        return tex(text)
    inst = " \\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + cell(x) for k, x in enumerate(order))
    # The capitals print a dotless i as I: the names as they read back.
    p.printed_authors = [{"given": a["given"].replace("ı", "i"), "surname": a["surname"].replace("ı", "i")}
                         for a in p.authors]
    before = p.year - (1 if g.random() < 0.4 else 0)
    history = ("Received " + str(g.randint(1, 28)) + " " + MONTHS[g.randrange(12) if before < p.year else g.randrange(max(1, p.month))]
               + " " + str(before) + "; accepted " + str(g.randint(1, 28)) + " " + MONTHS[p.month] + " " + str(p.year))
    doc = ["\\documentclass[" + g.choice(["11pt", "12pt"]) + "]{paper}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           hyperref_lines(p), "\\title{" + tex(p.title) + "}", "\\author{" + shown + "}",
           "\\institution{" + inst + "}",
           "\\begin{document}", "\\maketitle", "\\begin{center}\\small " + history + "\\end{center}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    # As agecon's: no journal of its own.
    p.names_no_journal = True
    return doc, {"class": "paper", "columns": 1, "cover": False}


# -- the set "classes-new7": psychology journal, proceedings, report and article classes ---------
# apa6 (a paper in the journal mode of the APA's sixth edition class: the journal's head with
# its year, volume, number and pages, the names in a row joined by commas and "and", or in
# groups over their institutions, the author note with the corresponding address at the foot),
# extproc (a paper of a workshop's proceedings: the author blocks side by side, each a name or
# two over its address and e-mail, the proceedings' foot on the first page with the paper's
# pages), artikel3 (an article class: the names in a row with the numbers of their
# affiliations, the corresponding author's footnote, the affiliations below, the manuscript's
# history "Received ...; accepted ..." as its date), onrannual (a report to a research office:
# each name over its affiliation, phone and e-mail, the award's number), europroc (a paper of a
# TeX users' meeting: the names in small capitals one a line, each over its institution, place
# and e-mail, the short authors in the running head) and estcpmm (a programme's report: the title
# in capitals, the month and year, the names in groups over their institutions).
# Seeds quillery-classes-new7-1 and -3 are tuned on; quillery-classes-new7-2 is scored only in
# totals.
NEW7_CLASS_LAYOUTS = ["new7-apa6", "new7-extproc", "new7-artikel3", "new7-onrannual", "new7-europroc", "new7-estcpmm"]
# Papers as their authors post them: no volume, issue, pages or DOI of their own.
NEW7_CLASS_PREPRINTS = {"new7-artikel3", "new7-onrannual", "new7-europroc", "new7-estcpmm"}
REAL_NAME_COUNTS["classes-new7"] = ([1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 7, 8, 10, 12], 5)
COMPOUND_NAMES["classes-new7"] = [
    ("Jan-Willem", "van der Veen"), ("Ana Cristina", "Gonçalves da Rocha"), ("Luis Alberto", "Méndez Ortiz"),
    ("Hendrik", "de Jong"), ("Maximilian", "von Bülow"), ("Khalid", "Al-Mansouri"), ("Nurul Huda", "binti Hassan"),
    ("Mohd Hafiz", "bin Rahman"), ("Niamh", "Ní Bhriain"), ("Yann", "Le Corre"), ("Pedro", "Sánchez de la Vega"),
    ("Guðrún", "Jónsdóttir-Eyvindsson"), ("Elif", "Şahin-Koç"), ("Van Long", "Hoang"), ("Min-jun", "Lee"),
    ("Chia-Hsin", "Lin"), ("Thi Thu", "Pham"), ("Stijn", "van de Wiele"), ("Jean-Baptiste", "Du Bois"),
    ("Alessandra", "Lo Bianco"), ("Rocío", "De la Peña"), ("Anna-Lena", "Meyer-Hoffmann"), ("Marc-André", "Gagnon-Côté"),
    ("Shōta", "Ōno"), ("Lorenzo", "d'Amico"), ("Dieuwke", "ten Cate"),
]
PLAIN_NAMES["classes-new7"] = (
    ["Aino", "Bronisława", "Cveta", "Dobromir", "Eshe", "Fearghal", "Gunnhild", "Hakan", "Ijeoma", "Jolanta",
     "Kerttu", "Lanakila", "Mbali", "Nazgul", "Oluwaseun", "Radosław", "Solveig", "Teuvo", "Ulugbek", "Vaiva",
     "Wikitoria", "Xiomara", "Yevheniia", "Zbigniew", "Anwen", "Bongani", "Chau", "Le", "Carter", "Ngaio"],
    ["Ahonen", "Błaszczykowski", "Chrzanowska", "Dvořák", "Einarsdóttir", "Fossheim", "Grzybowski", "Hämäläinen",
     "Inoue", "Jääskeläinen", "Kozłowska", "Lundgren", "Mutua", "Okafor", "Pietiläinen", "Rybczyński",
     "Sveinsson", "Takeda", "Uusitalo", "Vesterinen", "Wojciechowska", "Yokoyama", "Źródłowski", "Ong", "Ma",
     "Carter", "Hill", "Nakamura", "Walker", "Do"])
AUTHOR_AFFILIATIONS["classes-new7"] = [
    ("University of Jyväskylä", "Jyväskylä, Finland"), ("Universität Konstanz", "Konstanz, Germany"),
    ("Radboud University", "Nijmegen, The Netherlands"), ("Université de Montréal", "Montréal, QC, Canada"),
    ("University of Texas at Austin", "Austin, TX, USA"), ("Universidad de Granada", "Granada, Spain"),
    ("Nagoya University", "Nagoya, Japan"), ("Universiti Sains Malaysia", "Penang, Malaysia"),
    ("Yonsei University", "Seoul, Republic of Korea"), ("Victoria University of Wellington", "Wellington, New Zealand"),
    ("Uniwersytet Jagielloński", "Kraków, Poland"), ("Universidade de Lisboa", "Lisboa, Portugal"),
    ("National Taiwan University", "Taipei, Taiwan"), ("Háskóli Íslands", "Reykjavík, Iceland"),
    ("University of Nairobi", "Nairobi, Kenya"), ("Naval Postgraduate School", "Monterey, CA, USA"),
    ("Woods Hole Oceanographic Institution", "Woods Hole, MA, USA"), ("Boğaziçi Üniversitesi", "İstanbul, Turkey"),
    ("ETH Zürich", "Zürich, Switzerland"), ("Universidad de la República", "Montevideo, Uruguay"),
]
AUTHOR_FUNDERS["classes-new7"] = [
    "the Office of Naval Research under award N00014-21-1-2345", "the Academy of Finland (grant 341267)",
    "the Deutsche Forschungsgemeinschaft (DFG), project 390829875", "JSPS KAKENHI Grant Number JP20K03456",
    "the Netherlands Organisation for Scientific Research (NWO VI.Veni.201G.012)",
    "the Natural Sciences and Engineering Research Council of Canada (RGPIN-2019-04321)",
    "the National Science Centre, Poland (2020/37/B/ST8/01234)", "the Icelandic Research Fund (grant 207054)"]

APA_JOURNALS = [
    ("Journal of Experimental Psychology: General", "J. Exp. Psychol. Gen."),
    ("Developmental Psychology", "Dev. Psychol."), ("Psychological Methods", "Psychol. Methods"),
    ("Journal of Counseling Psychology", "J. Couns. Psychol."), ("Health Psychology", "Health Psychol."),
    ("Journal of Educational Psychology", "J. Educ. Psychol."), ("Neuropsychology", "Neuropsychology"),
]


def new7_apa6(p):
    """apa6 in its journal mode: the journal's head with the year, volume, number and pages, the
    copyright line; the names in a row joined by commas and "and" over their institution, or in
    two to six groups each over its own; the author note with the corresponding address."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new7-apa6")
    p.journal, p.journal_short = g.choice(APA_JOURNALS)
    order, affs = new_affiliations(p, g)
    blocks = new4_blocks(p, 6, 4)
    groups = [new_join([tex(p.name(a)) for a in names], g) for _, names in blocks]
    insts = [tex(affs[x]) if g.random() < 0.4 else tex(affs[x].rsplit(", ", 2)[0]) for x, _ in blocks]
    words = {2: "two", 3: "three", 4: "four", 5: "five", 6: "six"}
    if len(blocks) == 1:
        front = "\\author{" + groups[0] + "}\n\\affiliation{" + insts[0] + "}"
    else:
        n = words[len(blocks)]
        front = ("\\" + n + "authors" + "".join("{" + x + "}" for x in groups) + "\n\\" + n + "affiliations"
                 + "".join("{" + x + "}" for x in insts))
    c = p.authors[0]
    note = ("Correspondence concerning this article should be addressed to " + tex(p.name(c)) + ", "
            + tex(affs[c["affiliations"][0]]) + ". E-mail: " + tex(real_email(p, c)))
    if p.funding and g.random() < 0.5:
        note = new_funding(p, g) + " " + note
    # The class's journal mode asks for an option of flushend that this installation's lacks.
    stub = stub_packages(flushend="\\newcommand\\flushend{}\\newcommand\\raggedend{}")
    doc = [stub, "\\documentclass[jou]{apa6}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           hyperref_lines(p), "\\title{" + tex(p.title) + "}", "\\shorttitle{" + tex(p.title[:40].upper()) + "}",
           front, "\\abstract{" + tex(p.abstract()) + "}", "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\journal{" + tex(p.journal) + "}",
           "\\volume{" + str(p.year) + ", Vol.~" + str(p.volume) + ", No.~" + str(p.issue) + ", "
           + str(p.first_page) + "--" + str(p.last_page) + "}",
           "\\ccoppy{\\copyright\\ " + str(p.year) + " American Psychological Association}",
           "\\copnum{0000-0000/" + str(p.year)[2:] + "/\\$12.00}", "\\authornote{" + note + "}",
           "\\begin{document}", "\\maketitle", p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "apa6", "columns": 2, "cover": False}


EXTPROC_WORKSHOPS = [
    ("International Workshop on Acoustic Signal Enhancement", "IWASE"),
    ("Workshop on Computational Models of Narrative", "CMN"),
    ("Symposium on Underwater Acoustics and Sonar Systems", "UASS"),
    ("International Conference on Ocean Observing Systems", ""),
    ("Workshop on Formal Methods for Autonomous Systems", "FMAS"),
]


def new7_extproc(p):
    """extproc: the author blocks side by side, each a name (or two sharing an address) over the
    department now and then, the institution, the place and the e-mail; the proceedings' foot on
    the first page with the meeting's place and the paper's pages."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new7-extproc")
    name, short = g.choice(EXTPROC_WORKSHOPS)
    meeting = name + ((" (" + short + " " + str(p.year) + ")") if short else "")
    p.journal, p.journal_short = "Proceedings of the " + meeting, (short + " " + str(p.year)) if short else ""
    order, affs = new_affiliations(p, g)
    # The title's box is 2.25 inches high and overprints the abstract and the columns with
    # what does not fit: a paper whose box overflows is made again with fewer blocks, as
    # iagproc's is.
    p.title_box_key = (p.title, tuple(p.name(a) for a in p.authors))
    blocks = new4_blocks(p, IAGPROC_GROUPS.get(p.title_box_key, 6), 2)
    p.title_box_groups = len(blocks)
    out = []
    for x, names in blocks:
        lines = [" and ".join(tex(p.name(a)) for a in names)] + [tex(part) for part in affs[x].split(", ", 1)]
        if g.random() < 0.6:
            lines.append("\\texttt{" + tex(real_email(p, names[0])) + "}")
        out.append("\\\\ ".join(lines))
    place = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)[order[0]][1]
    foot = ("{\\renewcommand\\thefootnote{}\\footnotetext{\\noindent In " + tex(p.journal) + ", "
            + tex(place) + ", " + MONTHS[p.month] + " " + str(p.year) + ", pages " + str(p.first_page) + "--"
            + str(p.last_page) + ".}}")
    doc = ["\\documentclass[" + g.choice(["9pt", "10pt", "11pt"]) + "]{extproc}",
           "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           "\\title{" + tex(p.title) + "}", "\\author{" + "\n\\and ".join(out) + "}", "\\date{}",
           "\\begin{document}", "\\maketitle", foot, "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "extproc", "columns": 2, "cover": False}


def new7_history(p, g):
    """A manuscript's history as its date, the year of acceptance the paper's."""
    before = p.year - (1 if g.random() < 0.4 else 0)
    month = g.randrange(12) if before < p.year else g.randrange(max(1, p.month))
    got = str(g.randint(1, 28)) + " " + MONTHS[month] + " " + str(before)
    took = str(g.randint(1, 28)) + " " + MONTHS[p.month] + " " + str(p.year)
    return g.choice(["Received " + got + "; accepted " + took, "Received: " + got + " / Accepted: " + took,
                     "Received " + got + ", Accepted " + took])


def new7_artikel3(p):
    """artikel3: the names in a row, joined by commas and "and", with the numbers of their
    affiliations where there are several, an ORCID mark now and then, the corresponding author's
    footnote; the affiliations below one a line; the manuscript's history as the date."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new7-artikel3")
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    c = g.randrange(len(p.authors))
    names = []
    for k, a in enumerate(p.authors):
        s = tex(p.name(a)) + new_marks(a, order, many) + new5_orcid(p, g, 0.15)
        if k == c:
            s += "\\thanks{Corresponding author. E-mail: " + tex(real_email(p, a)) + "}"
        names.append(s)
    # The class sets the names in a tabular's cell, which breaks no line: its users break the
    # list where the line is full.
    rows = [[]]
    width = 0
    for a, name in zip(p.authors, names):
        n = len(p.name(a)) + 6
        if rows[-1] and width + n > 60:
            rows.append([])
            width = 0
        rows[-1].append(name)
        width += n
    if len(rows) == 1:
        shown = new_join(rows[0], g)
    else:
        last = new_join(rows[-1], g) if len(rows[-1]) > 1 else "and " + rows[-1][0]
        sep = ",\\\\ " if len(names) > 2 else "\\\\ "
        shown = sep.join([", ".join(r) for r in rows[:-1]] + [last])
    # A font set in a tabular's cell holds to the line's end only.
    aff = " \\\\ ".join("{\\small\\itshape " + ("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) + "}"
                       for k, x in enumerate(order))
    doc = ["\\documentclass[" + g.choice(["10pt", "11pt"]) + "]{artikel3}",
           "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           "\\usepackage{orcidlink}" if getattr(p, "new5_orcid", False) else "",
           "\\title{" + tex(p.title) + "}",
           "\\author{" + shown + "\\\\[1ex] " + aff + "}",
           "\\date{" + new7_history(p, g) + "}",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "artikel3", "columns": 1, "cover": False}


def new7_onrannual(p):
    """onrannual: each name over its affiliation (the department now and then, the institution,
    the place), the phone and the e-mail, as the class's author blocks set them; the award's
    number and the distribution statement."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new7-onrannual")
    order, affs = new_affiliations(p, g)
    p.authors = p.authors[:g.choice([1, 2, 2, 3, 3, 4, 5, 6])]
    parts = []
    for a in p.authors:
        lines = [tex(part) for part in affs[a["affiliations"][0]].split(", ", 1)]
        if g.random() < 0.7:
            lines.append("phone: (" + str(g.randint(200, 989)) + ") " + str(g.randint(200, 989)) + "-"
                         + str(g.randint(1000, 9999)) + "\\quad email: " + tex(real_email(p, a)))
        parts.append("\\author{" + tex(p.name(a)) + new5_orcid(p, g, 0.1) + "}\n\\affil{" + "\\\\ ".join(lines) + "}")
    award = "N00014-" + str(p.year)[2:] + "-1-" + str(g.randint(1000, 9999))
    doc = ["\\documentclass{onrannual}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           "\\usepackage{orcidlink}" if getattr(p, "new5_orcid", False) else "",
           "\\title{" + tex(p.title) + "}", "\n".join(parts), "\\awardnumber{" + award + "}",
           "\\distribution{DISTRIBUTION STATEMENT A. Approved for public release; distribution is unlimited.}",
           "\\begin{document}", "\\maketitle", "\\section{Long-term goals}", tex(p.abstract()),
           p.table_before_title, p.body().replace("\\subsection", "\\section"), "\\end{document}"]
    return doc, {"class": "onrannual", "columns": 1, "cover": False}


def new7_europroc(p):
    """europroc: the names in the class's small capitals one a line (two sharing an institution
    joined by "and"), each over its institution and place in roman and now and then its e-mail;
    the short authors in the running head."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new7-europroc")
    order, affs = new_affiliations(p, g)
    blocks = new4_blocks(p, 5, 2)
    out = []
    for x, names in blocks:
        lines = [" and ".join(tex(p.name(a)) for a in names)]
        lines += ["{\\normalfont\\itshape " + tex(part) + "}" for part in affs[x].split(", ", 1)]
        if g.random() < 0.6:
            lines.append("{\\normalfont\\texttt{" + tex(real_email(p, names[0])) + "}}")
        out.append("\\\\ ".join(lines))
    short = tex(p.authors[0]["surname"]) + (" et al." if len(p.authors) > 2 else
                                             " and " + tex(p.authors[1]["surname"]) if len(p.authors) == 2 else "")
    # The class lower-cases the short authors for the running head in an \xdef, which breaks the
    # bytes of a letter outside ASCII: such a name is given in a robust macro, which the head prints as
    # it is. The class's \and would close a tabular that its title never opens: the blocks one
    # below the other.
    shortdef, title = "", tex(p.title)
    if not short.isascii():
        shortdef = "\\DeclareRobustCommand\\newsevenshort{" + short + "}"
        short = "\\noexpand\\newsevenshort"
    if not title.isascii():
        shortdef += "\\DeclareRobustCommand\\newseventitle{" + title + "}"
        title = "[\\noexpand\\newseventitle]{" + title + "}"
    else:
        title = "{" + title + "}"
    doc = ["\\documentclass{europroc}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           shortdef, "\\title" + title, "\\author[" + short + "]{" + "\\\\[2ex]\n".join(out) + "}",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "europroc", "columns": 1, "cover": False}


def new7_estcpmm(p):
    """estcpmm: the title in capitals, the month and year, the names in groups joined by commas
    and "and", each group over its institution and place."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new7-estcpmm")
    order, affs = new_affiliations(p, g)
    blocks = new4_blocks(p, 4, 4)
    out = [new_join([tex(p.name(a)) for a in names], g) + "\\\\ " + tex(affs[x]) for x, names in blocks]
    doc = ["\\documentclass{estcpmm}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           "\\title{" + tex(p.title) + "}", "\\author{" + "\\\\[1.5ex]\n".join(out) + "}",
           "\\date{" + MONTHS[p.month] + " " + str(p.year) + "}",
           "\\begin{document}", "\\maketitle", "\\section*{Abstract}", tex(p.abstract()),
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "estcpmm", "columns": 1, "cover": False}


# -- the set "classes-new8": linguistics journal, psychology journal, proceedings, report, article
# and student paper classes -------------------------------------------------------------------------
# univie-ling-wlg (a paper of the Wiener Linguistische Gazette: the names in a row with the
# footnote symbols of their affiliations, the corresponding author's marked, the journal's box
# with the issue, year and pages at the right under the names), apa (the older APA class in
# its journal mode: the journal's head with the year, volume, number and pages, the names in a
# row or in groups over their institutions), extarticle (a proceedings paper: the names in a
# row with affiliation numbers, the corresponding author's footnote, the affiliations one a
# line, the proceedings' foot with the meeting's place, dates and pages), refart (a journal
# manuscript: the names in capitals one a line, each over its affiliation, "Received ...;
# accepted ..." below), hitec (a company's technical report: the names one a line in the title
# page's table, the company, the month and year) and turabian-researchpaper (a student's
# research paper: one or two names, the course and the instructor, the date).
# Seeds quillery-classes-new8-1 and -3 are tuned on; quillery-classes-new8-2 is scored only in
# totals.
NEW8_CLASS_LAYOUTS = ["new8-wlg", "new8-apa", "new8-extarticle", "new8-refart", "new8-hitec", "new8-turabian"]
# Papers as their authors post them: no volume, issue, pages or DOI of their own.
NEW8_CLASS_PREPRINTS = {"new8-refart", "new8-hitec", "new8-turabian"}
REAL_NAME_COUNTS["classes-new8"] = ([1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 7, 8, 10, 12], 5)
COMPOUND_NAMES["classes-new8"] = [
    ("Anne-Marie", "van den Berg"), ("Maria José", "Fernández del Río"), ("José Luis", "García Márquez"),
    ("Pieter", "de Vries"), ("Friedrich", "von Stein"), ("Omar", "El-Khatib"), ("Siti Aisyah", "binti Omar"),
    ("Ahmad Faiz", "bin Ismail"), ("Siobhán", "Ní Dhomhnaill"), ("Loïc", "Le Goff"), ("Juan", "Pérez de Guzmán"),
    ("Sigríður", "Björnsdóttir"), ("Zeynep", "Yılmaz-Demir"), ("Van Thanh", "Nguyen"), ("Ji-hoon", "Park"),
    ("Yu-Ting", "Chen"), ("Thi Lan", "Vu"), ("Bram", "van der Linden"), ("Marie-Claire", "Des Rosiers"),
    ("Giulia", "La Rosa"), ("Inés", "De los Santos"), ("Lisa-Marie", "Schulz-Weber"), ("Jean-François", "Côté-Pelletier"),
    ("Yūki", "Ōtsuka"), ("Matteo", "dell'Acqua"), ("Joost", "ter Haar"),
]
PLAIN_NAMES["classes-new8"] = (
    ["Aleksi", "Bogumiła", "Cosmin", "Dagrun", "Ekow", "Fionnuala", "Grzegorz", "Halldóra", "Ikenna", "Jadwiga",
     "Kaarina", "Leilani", "Nomvula", "Oyelaran", "Przemysław", "Ragnhild", "Sindre", "Tapani", "Umida", "Vytautas",
     "Wairimu", "Ximena", "Yaroslava", "Zdzisław", "Bryony", "Themba", "Quynh", "Hoa", "Parker", "Tamsin"],
    ["Aaltonen", "Brzozowski", "Chmielewska", "Dvořáková", "Eiríksdóttir", "Flatebø", "Gąsiorowski", "Heikkinen",
     "Ishikawa", "Järvinen", "Kwiatkowska", "Lindqvist", "Wanjiru", "Adeyemi", "Pöyhönen", "Szczepański",
     "Halldórsson", "Matsumoto", "Suominen", "Väisänen", "Zawadzka", "Fujiwara", "Żmijewski", "Ng", "Wu",
     "Parker", "Green", "Kobayashi", "Hughes", "Le"])
AUTHOR_AFFILIATIONS["classes-new8"] = [
    ("University of Tartu", "Tartu, Estonia"), ("Universität Wien", "Wien, Austria"),
    ("Universiteit Leiden", "Leiden, The Netherlands"), ("Université Laval", "Québec, QC, Canada"),
    ("University of Michigan", "Ann Arbor, MI, USA"), ("Universidad de Salamanca", "Salamanca, Spain"),
    ("Kyoto University", "Kyoto, Japan"), ("Universiti Malaya", "Kuala Lumpur, Malaysia"),
    ("Korea University", "Seoul, Republic of Korea"), ("University of Otago", "Dunedin, New Zealand"),
    ("Uniwersytet Warszawski", "Warszawa, Poland"), ("Universidade do Porto", "Porto, Portugal"),
    ("National Cheng Kung University", "Tainan, Taiwan"), ("Norges teknisk-naturvitenskapelige universitet", "Trondheim, Norway"),
    ("Makerere University", "Kampala, Uganda"), ("Max Planck Institute for Psycholinguistics", "Nijmegen, The Netherlands"),
    ("Scripps Institution of Oceanography", "La Jolla, CA, USA"), ("Orta Doğu Teknik Üniversitesi", "Ankara, Turkey"),
    ("EPFL", "Lausanne, Switzerland"), ("Universidad de Chile", "Santiago, Chile"),
]
AUTHOR_FUNDERS["classes-new8"] = [
    "the Austrian Science Fund (FWF), project P 32157-G", "the Estonian Research Council (grant PRG1234)",
    "the European Research Council under grant agreement No. 101042345", "JSPS KAKENHI Grant Number JP21H04567",
    "the Research Council of Norway (project 302345)",
    "the Social Sciences and Humanities Research Council of Canada (435-2020-0123)",
    "the National Science Foundation under Grant No. BCS-1945678", "the Swiss National Science Foundation (grant 200021_188765)"]


def new8_wlg(p):
    """univie-ling-wlg: the names in a row joined by commas and "and", each with the footnote
    symbols of its affiliations (the corresponding author's note says so), the journal's box
    with the issue, the year and the pages under the names, the keywords."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new8-wlg")
    p.journal, p.journal_short = "Wiener Linguistische Gazette", "WLG"
    p.issues_only = True
    # The notes are marked with the nine footnote symbols; a paper opens on a right-hand page
    # (an even number would leave a blank page before it).
    p.authors = p.authors[:7]
    p.first_page |= 1
    order, affs = new_affiliations(p, g)
    c = g.randrange(len(p.authors))
    shown = []
    seen = set()
    for k, a in enumerate(p.authors):
        s = tex(p.name(a))
        x = a["affiliations"][0]
        text = tex(affs[x])
        if k == c:
            s += "\\aff[c]{" + text + ", " + tex(real_email(p, a)) + "}"
        elif x not in seen or g.random() < 0.5:
            s += "\\aff{" + text + (", " + tex(real_email(p, a)) if g.random() < 0.4 else "") + "}"
        seen.add(x)
        shown.append(s)
    # The class wants fonts and packages this installation lacks (stand-ins beside the paper),
    # babel's ngerman for its captions, and a second run for the last page: given.
    stub = stub_packages(cochineal="", sourcesanspro="", DejaVuSansMono="",
                         ccicons="".join("\\newcommand\\" + n + "{}" for n in
                                         ["ccby", "ccbysa", "ccbync", "ccbynd", "ccbyncsa", "ccbyncnd", "cczero"]))
    doc = [stub, "\\documentclass[covington=false]{univie-ling-wlg}",
           "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n\\usepackage[english]{babel}",
           "\\providecommand\\captionsngerman{}\\makeatletter\\def\\computelastpage{" + str(p.last_page)
           + "}\\makeatother", hyperref_lines(p, loaded_by_class=True),
           "\\title{" + tex(p.title) + "}", "\\author{" + new_join(shown, g) + "}",
           "\\issue{" + str(p.issue) + "}{" + str(p.year) + "}",
           "\\begin{document}", "\\setcounter{startpage}{" + str(p.first_page) + "}\\setcounter{page}{"
           + str(p.first_page) + "}", "\\maketitle",
           "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "univie-ling-wlg", "columns": 1, "cover": False}


def new8_apa(p):
    """apa (the older class) in its journal mode: the journal's head with the year, volume,
    number and pages; the names in a row over their institution, or in two to four groups each
    over its own; the author note with the corresponding address."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new8-apa")
    p.journal, p.journal_short = g.choice(APA_JOURNALS)
    order, affs = new_affiliations(p, g)
    blocks = new4_blocks(p, 4, 4)
    groups = [new_join([tex(p.name(a)) for a in names], g) for _, names in blocks]
    insts = [tex(affs[x]) if g.random() < 0.4 else tex(affs[x].rsplit(", ", 2)[0]) for x, _ in blocks]
    words = {2: "two", 3: "three", 4: "four"}
    if len(blocks) == 1:
        front = "\\author{" + groups[0] + "}\n\\affiliation{" + insts[0] + "}"
    else:
        n = words[len(blocks)]
        front = ("\\" + n + "authors" + "".join("{" + x + "}" for x in groups) + "\n\\" + n + "affiliations"
                 + "".join("{" + x + "}" for x in insts))
    c = p.authors[0]
    note = ("Correspondence concerning this article should be addressed to " + tex(p.name(c)) + ", "
            + tex(affs[c["affiliations"][0]]) + ". E-mail: " + tex(real_email(p, c)))
    if p.funding and g.random() < 0.5:
        note = new_funding(p, g) + " " + note
    doc = ["\\documentclass[jou]{apa}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           hyperref_lines(p), "\\title{" + tex(p.title) + "}", "\\rightheader{" + tex(p.title[:40].upper()) + "}",
           front, "\\abstract{" + tex(p.abstract()) + "}",
           "\\journal{" + tex(p.journal) + "}",
           "\\volume{" + str(p.year) + ", Vol.~" + str(p.volume) + ", No.~" + str(p.issue) + ", "
           + str(p.first_page) + "--" + str(p.last_page) + "}",
           "\\ccoppy{Copyright " + str(p.year) + " by the American Psychological Association}",
           "\\copnum{0000-0000/" + str(p.year)[2:] + "/\\$12.00}", "\\acknowledgements{" + note + "}",
           "\\begin{document}", "\\maketitle", p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "apa", "columns": 2, "cover": False}


EXTARTICLE_MEETINGS = [
    ("International Conference on Spoken Language Processing", "ICSLP"),
    ("Nordic Conference on Computational Linguistics", "NoDaLiDa"),
    ("European Conference on Underwater Acoustics", "ECUA"),
    ("International Symposium on Experimental Robotics", "ISER"),
    ("Conference on Language Resources and Evaluation", ""),
]


def new8_extarticle(p):
    """extarticle as a proceedings paper's camera-ready copy: the names in a row with the
    numbers of their affiliations, the corresponding author's footnote with the e-mail, the
    affiliations one a line, the proceedings' foot with the meeting's place, dates and pages."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new8-extarticle")
    name, short = g.choice(EXTARTICLE_MEETINGS)
    meeting = name + ((" (" + short + " " + str(p.year) + ")") if short else "")
    p.journal, p.journal_short = "Proceedings of the " + meeting, (short + " " + str(p.year)) if short else ""
    # The foot prints the meeting and its pages, no volume: the volume's digits on the pages are
    # an affiliation's number, a cited entry's or the body's.
    p.volume_unprinted = True
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    c = g.randrange(len(p.authors))
    names = []
    for k, a in enumerate(p.authors):
        s = tex(p.name(a)) + new_marks(a, order, many) + new5_orcid(p, g, 0.15)
        if k == c:
            s += "\\thanks{Corresponding author: " + tex(real_email(p, a)) + "}"
        names.append(s)
    # The class sets the names in a tabular's cell, which breaks no line: its users break the
    # list where the line is full.
    rows = [[]]
    width = 0
    for a, name in zip(p.authors, names):
        n = len(p.name(a)) + 6
        if rows[-1] and width + n > 60:
            rows.append([])
            width = 0
        rows[-1].append(name)
        width += n
    if len(rows) == 1:
        shown = new_join(rows[0], g)
    else:
        last = new_join(rows[-1], g) if len(rows[-1]) > 1 else "and " + rows[-1][0]
        shown = ",\\\\ ".join([", ".join(r) for r in rows[:-1]] + [last])
    aff = "\\\\ ".join("{\\small " + ("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) + "}"
                       for k, x in enumerate(order))
    place = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)[order[0]][1]
    day = g.randint(1, 24)
    foot = ("{\\renewcommand\\thefootnote{}\\footnotetext{" + g.choice(["", "\\noindent "]) + tex(p.journal) + ", "
            + tex(place) + ", " + MONTHS[p.month] + " " + str(day) + "--" + str(day + 3) + ", " + str(p.year)
            + ", pp.~" + str(p.first_page) + "--" + str(p.last_page) + ".}}")
    doc = ["\\documentclass[" + g.choice(["9pt", "10pt", "11pt", "12pt"]) + "]{extarticle}",
           "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           "\\usepackage{orcidlink}" if getattr(p, "new5_orcid", False) else "",
           "\\title{" + tex(p.title) + "}", "\\author{" + shown + "\\\\[1ex] " + aff + "}", "\\date{}",
           "\\begin{document}", "\\maketitle", foot, "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "extarticle", "columns": 1, "cover": False}


def new8_refart(p):
    """refart as a journal manuscript: the names in capitals one a line, flush right, each over
    its affiliation and now and then its e-mail, the manuscript's history below."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new8-refart")
    order, affs = new_affiliations(p, g)
    p.authors = p.authors[:8]
    out = []
    for a in p.authors:
        lines = ["\\MakeUppercase{" + tex(p.name(a)) + "}"]
        lines += ["{\\small " + tex(part) + "}" for part in affs[a["affiliations"][0]].split(", ", 1)]
        if g.random() < 0.5:
            lines.append("{\\small\\texttt{" + tex(real_email(p, a)) + "}}")
        out.append("\\\\ ".join(lines))
    # The capitals print a dotless i as I: the names as they read back.
    p.printed_authors = [{"given": a["given"].replace("ı", "i"), "surname": a["surname"].replace("ı", "i")}
                         for a in p.authors]
    doc = ["\\documentclass{refart}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           "\\title{" + tex(p.title) + "}", "\\author{" + "\\\\[1.5ex]\n".join(out) + "}",
           "\\date{" + new7_history(p, g) + "}",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "refart", "columns": 1, "cover": False}


HITEC_COMPANIES = ["Nordvik Subsea Systems AS", "Kestrel Photonics GmbH", "Ardent Grid Analytics Ltd.",
                   "Baltic Sensor Works OÜ", "Halcyon Avionics Inc."]


def new8_hitec(p):
    """hitec: a company's technical report on a title page, the names one a line in its table
    (each over its department now and then), the company, a confidentiality note, the month
    and year."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new8-hitec")
    p.authors = p.authors[:g.choice([1, 2, 2, 3, 3, 4, 5, 6])]
    depts = ["Systems Engineering", "Research and Development", "Signal Processing Group", "Test and Validation"]
    out = []
    for a in p.authors:
        s = tex(p.name(a))
        if g.random() < 0.3:
            s += "\\\\ {\\small " + g.choice(depts) + "}"
        out.append(s)
    doc = ["\\documentclass{hitec}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           "\\title{" + tex(p.title) + "}", "\\author{" + "\\\\ ".join(out) + "}",
           "\\company{" + tex(g.choice(HITEC_COMPANIES)) + "}",
           "\\confidential{" + g.choice(["Company Confidential", "Internal use only", "Public release"]) + "}"
           if g.random() < 0.5 else "",
           "\\date{" + MONTHS[p.month] + " " + str(p.year) + "}",
           "\\begin{document}", "\\maketitle", "\\section{Summary}", tex(p.abstract()),
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "hitec", "columns": 1, "cover": False}


TURABIAN_COURSES = ["LING 301: Historical Linguistics", "PSYC 210: Cognitive Psychology",
                    "HIST 455: Seminar in Early Modern Europe", "ECON 320: Labour Economics",
                    "PHIL 240: Philosophy of Mind"]


def new8_turabian(p):
    """turabian-researchpaper: a student's paper on a title page, one or two names, the course
    and the instructor, the date."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new8-turabian")
    p.authors = p.authors[:g.choice([1, 1, 1, 2])]
    teacher = g.choice(COMPOUND_NAMES[p.author_set] + list(zip(*PLAIN_NAMES[p.author_set])))
    course = tex(g.choice(TURABIAN_COURSES)) + "\\\\ " + g.choice(["Professor ", "Instructor: Dr. ", "Dr. "]) \
        + tex(teacher[0] + " " + teacher[1])
    date = g.choice([MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year),
                     str(g.randint(1, 28)) + " " + MONTHS[p.month] + " " + str(p.year)])
    doc = ["\\documentclass{turabian-researchpaper}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           hyperref_lines(p), "\\title{" + tex(p.title) + "}",
           "\\author{" + " and ".join(tex(p.name(a)) for a in p.authors) + "}", "\\course{" + course + "}",
           "\\date{" + date + "}",
           "\\begin{document}", "\\maketitle", "\\section*{Abstract}", tex(p.abstract()),
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "turabian-researchpaper", "columns": 1, "cover": False}


# -- the set "classes-new9": a society's journal, an engineering journal, a preprint, two theses and a
# submitted manuscript ------------------------------------------------------------------------------
# nrc2 (a journal of a national research press: two columns, the names in a row over the
# received and accepted dates, the addresses with the names repeated and the corresponding
# author's e-mail at the foot of the first column, the journal's short name with the volume,
# pages and year, the DOI), articleingud (an engineering journal: the type of paper, the title
# and its translation, the names with the numbers of their affiliations, the affiliations in a
# row, the corresponding author's e-mail, the journal's running foot with the volume and number),
# aguplus (a preprint: "Submitted to" a journal, the names with the numbers of their
# affiliations, the affiliations at the foot), ut-thesis (a thesis' title page: "by", the name,
# the degree, the department, the copyright line with the year), sapthesis (a thesis' title page
# with the student's number, the advisors and the examiners) and worlddev (a manuscript submitted
# to a journal: the names in capitals joined by "and", the affiliation, the month and year).
# Seeds quillery-classes-new9-1 and -3 are tuned on; quillery-classes-new9-2 is scored only in
# totals.
NEW9_CLASS_LAYOUTS = ["new9-nrc", "new9-ingud", "new9-agu", "new9-utthesis", "new9-sapthesis", "new9-worlddev"]
# Papers as their authors post them: no volume, issue, pages or DOI of their own.
NEW9_CLASS_PREPRINTS = {"new9-agu", "new9-utthesis", "new9-sapthesis", "new9-worlddev"}
REAL_NAME_COUNTS["classes-new9"] = ([1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 7, 8, 9, 11, 12], 5)
COMPOUND_NAMES["classes-new9"] = [
    ("Marie-Ève", "St-Pierre"), ("Jean-Sébastien", "Lévesque-Gagnon"), ("Ana Sofía", "Ramírez de Arellano"),
    ("Luis Fernando", "Gómez Zapata"), ("Hendrik", "van der Merwe"), ("Annelies", "de Wit"),
    ("Karl-Heinz", "von Hoyningen"), ("Nur Aina", "binti Hassan"), ("Mohd Hafiz", "bin Yusof"),
    ("Aoife", "Nic Giolla Phádraig"), ("Yann", "Le Bihan"), ("María del Pilar", "Sánchez-Vizcaíno"),
    ("Ásgeir", "Þórðarson"), ("Elif", "Kaya-Öztürk"), ("Duc Anh", "Tran"), ("Seo-yeon", "Kim"),
    ("Chia-Hsuan", "Lin"), ("Camille", "Du Bois"), ("Francesca", "Lo Russo"), ("Pedro", "Dos Santos"),
    ("Jan-Willem", "ter Steege"), ("Eun-ji", "Han"), ("Giovanni", "D'Alessandro"), ("Ricardo", "da Silva Lima"),
]
PLAIN_NAMES["classes-new9"] = (
    ["Aigerim", "Bolat", "Caoimhe", "Dzmitry", "Eero", "Folasade", "Gunnhild", "Hrafnhildur", "Iolanthe",
     "Jurgita", "Kalinda", "Lemlem", "Mthunzi", "Nnamdi", "Oddbjørn", "Pallavi", "Radomír", "Saoirse",
     "Tsegaye", "Ulla-Maija", "Vesna", "Wiremu", "Xolani", "Yerlan", "Zbyněk", "Hamish", "Tui", "Mele",
     "Rangi", "Sunniva"],
    ["Abdrakhmanova", "Bjørnstad", "Cvetković", "Dąbrowska", "Ekström", "Fagerlund", "Grønvold", "Hämäläinen",
     "Ilves", "Jakobsdóttir", "Kaczmarczyk", "Lukashenko", "Mabuza", "Nwachukwu", "Okonkwo", "Pietilä",
     "Rautiainen", "Sæther", "Tesfaye", "Urbańska", "Vuorinen", "Wahlgren", "Yeboah", "Zhumabekova",
     "Ngata", "Ruatapu", "Hill", "Young", "Price", "Lo"])
AUTHOR_AFFILIATIONS["classes-new9"] = [
    ("University of Alberta", "Edmonton, AB, Canada"), ("Université de Sherbrooke", "Sherbrooke, QC, Canada"),
    ("Universidad Nacional de Colombia", "Bogotá, Colombia"), ("Universidad Distrital Francisco José de Caldas",
                                                               "Bogotá, Colombia"),
    ("Sapienza Università di Roma", "Roma, Italy"), ("University of Toronto", "Toronto, ON, Canada"),
    ("Háskóli Íslands", "Reykjavík, Iceland"), ("Universiti Sains Malaysia", "Pulau Pinang, Malaysia"),
    ("Seoul National University", "Seoul, Republic of Korea"), ("Victoria University of Wellington",
                                                                "Wellington, New Zealand"),
    ("Politechnika Gdańska", "Gdańsk, Poland"), ("Universidade Federal do Rio Grande do Sul", "Porto Alegre, Brazil"),
    ("National Taiwan University", "Taipei, Taiwan"), ("Aarhus Universitet", "Aarhus, Denmark"),
    ("University of Nairobi", "Nairobi, Kenya"), ("Woods Hole Oceanographic Institution", "Woods Hole, MA, USA"),
    ("Geological Survey of Canada", "Ottawa, ON, Canada"), ("Boğaziçi Üniversitesi", "İstanbul, Turkey"),
    ("ETH Zürich", "Zürich, Switzerland"), ("Pontificia Universidad Católica de Chile", "Santiago, Chile"),
]
AUTHOR_FUNDERS["classes-new9"] = [
    "the Natural Sciences and Engineering Research Council of Canada (NSERC) Discovery Grant RGPIN-2019-04321",
    "Minciencias, Colombia (contract 80740-492-2021)", "the Icelandic Research Fund (grant 228745-051)",
    "the National Research Foundation of Korea (NRF-2021R1A2C1012345)",
    "the Italian Ministry of University and Research (PRIN 2020ABCD12)",
    "the Independent Research Fund Denmark (grant 0136-00123B)", "the Marsden Fund of New Zealand (VUW2003)",
    "the National Science Foundation under Grant No. EAR-2012345"]

NRC_JOURNALS = [("cjp", "Canadian Journal of Physics", "Can. J. Phys."),
                ("cjc", "Canadian Journal of Chemistry", "Can. J. Chem."),
                ("cjes", "Canadian Journal of Earth Sciences", "Can. J. Earth Sci."),
                ("cjz", "Canadian Journal of Zoology", "Can. J. Zool."),
                ("cjfr", "Canadian Journal of Forest Research", "Can. J. For. Res."),
                ("cgj", "Canadian Geotechnical Journal", "Can. Geotech. J.")]


def new9_nrc(p):
    """nrc2: two columns, the names in a row, the received and accepted dates, the addresses
    at the foot of the first column with the names of each repeated, the corresponding author's
    e-mail, the journal's short name, volume, pages and year and the DOI at the foot."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new9-nrc")
    code, p.journal, p.journal_short = g.choice(NRC_JOURNALS)
    # Two columns of the journal's small type: a body long enough for a second page.
    p.body_paragraphs = f.randint(5, 8)
    p.authors = p.authors[:10]
    order, affs = new_affiliations(p, g)
    c = g.randrange(len(p.authors))
    lines = []
    given = set()
    for k, a in enumerate(p.authors):
        lines.append("\\author{" + tex(p.name(a)) + "}")
        x = a["affiliations"][0]
        if x in given:
            lines.append("\\address[" + str(x) + "]")
        else:
            lines.append("\\address[" + str(x) + "]{" + tex(affs[x]) + ".}")
            given.add(x)
        if k == c:
            lines.append("\\correspond{" + tex(real_email(p, a)) + "}")
    before = p.year - (1 if g.random() < 0.6 else 0)
    dates = ("\\received{" + str(g.randint(1, 28)) + " " + MONTHS[g.randrange(12)] + " " + str(before) + "}"
             + "\\accepted{" + str(g.randint(1, 28)) + " " + MONTHS[p.month] + " " + str(p.year) + "}")
    s = [tex(a["surname"]) for a in p.authors]
    short = s[0] if len(s) == 1 else s[0] + " and " + s[1] if len(s) == 2 else s[0] + " et al."
    doi = "10.1139/" + code[1:] + str(p.year)[2:] + "-" + str(g.randint(100, 999))
    # The class prints the DOI of its file number at the foot of every first page.
    p.doi, p.doi_printed = doi, True
    # The class gives its pages by labels that one run leaves unresolved (or a run before
    # sets to the pages it saw): given; hyperref's caption skips the class's own, which sets the
    # margins its layout of a caption reads.
    pages = ("\\makeatletter\\AtBeginDocument{\\@namedef{r@paper.start.page}{{}{" + str(p.first_page) + "}}"
             "\\@namedef{r@paper.end.page}{{}{" + str(p.last_page) + "}}}"
             "\\def\\NRC@capt@left{\\z@}\\def\\NRC@capt@right{\\z@}\\makeatother")
    doc = ["\\documentclass[type1fonts]{nrc2}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           hyperref_lines(p), pages, "\\journalcode{" + code + "}",
           "\\volyear{" + str(p.volume) + "}{" + str(p.year) + "}", "\\filenumber{" + doi[8:] + "}",
           "\\begin{document}", "\\title{" + tex(p.title) + "}", "\n".join(lines), dates,
           "\\shortauthor{" + short + "}", "\\maketitle",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "nrc2", "columns": 2, "cover": False}


# The title's translation as the journal prints it under the title.
INGUD_TITLES = ["Análisis de redes eléctricas bajo incertidumbre", "Evaluación experimental de celdas solares",
                "Modelado estadístico del transporte urbano", "Un estudio comparativo de métodos de aprendizaje",
                "Estimación robusta en sistemas de control", "Caracterización térmica de materiales compuestos",
                "Revisión sistemática de sensores de bajo costo", "Optimización del consumo de agua en riego"]


def new9_ingud(p):
    """articleingud: the type of paper, the title and its Spanish translation, the names with
    the numbers of their affiliations, the affiliations in a row, the corresponding author's
    e-mail, the journal's running foot with the volume and number, the dates."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new9-ingud")
    p.journal, p.journal_short = "Ingeniería", ""
    p.authors = p.authors[:8]
    order, affs = new_affiliations(p, g)
    c = g.randrange(len(p.authors))
    shown = []
    for k, a in enumerate(p.authors):
        s = tex(p.name(a))
        for x in a["affiliations"]:
            note = "\\thanks{" + str(order.index(x) + 1) + "}{" + tex(affs[x]) + "}"
            if k == c and x == a["affiliations"][0]:
                note = ("\\thanks[" + g.choice(["", "Correspondence: ", "Correspondence e-mail: "])
                        + tex(real_email(p, a)) + "]" + note[len("\\thanks"):])
            s += note
        shown.append(s)
    kind = g.choice(["Research", "Review", "Research article", "Artículo de investigación"])
    spanish = g.choice(INGUD_TITLES)
    before = p.year - (1 if g.random() < 0.5 else 0)
    date = ("Received: " + str(g.randint(1, 28)) + " " + MONTHS[g.randrange(12)] + " " + str(before)
            + "; Accepted: " + str(g.randint(1, 28)) + " " + MONTHS[p.month] + " " + str(p.year))
    first = p.authors[0]
    cite = (tex(first["given"][:1]) + ". " + tex(first["surname"]) + (" et al." if len(p.authors) > 1 else "")
            + ": ``" + tex(p.title) + "''. Ingenier\\'ia, vol. " + str(p.volume) + ", no. " + str(p.issue)
            + ", pp. " + str(p.first_page) + "--" + str(p.last_page) + ", " + str(p.year) + ".")
    doc = ["\\documentclass{articleingud}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           hyperref_lines(p), "\\INGUDsetvolume{" + str(p.volume) + "}\\INGUDsetnumber{" + str(p.issue) + "}",
           "\\INGUDsetciteinfo{" + cite + "}",
           "\\title{" + tex(p.title) + "}{" + spanish + "}{" + kind + "}",
           "\\author{" + " \\and ".join(shown) + "}", "\\date{" + date + "}",
           "\\begin{document}", "\\INGUDsetinitialpage{" + str(p.first_page) + "}", "\\maketitle",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "articleingud", "columns": 1, "cover": False}


AGU_JOURNALS = ["Journal of Geophysical Research", "Geophysical Research Letters", "Water Resources Research",
                "Radio Science", "Tectonics", "Paleoceanography", "Global Biogeochemical Cycles"]


def new9_agu(p):
    """aguplus with agupp: a preprint "Submitted to" a journal (not where it appeared), the
    names with the numbers of their affiliations, the affiliations as notes at the foot."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new9-agu")
    order, affs = new_affiliations(p, g)
    many = len(order) > 1 or g.random() < 0.5
    names = [tex(p.name(a)) + (("," if k < len(p.authors) - 1 and len(p.authors) > 2 else "")
                               + "\\altaffilmark{" + ",".join(str(order.index(x) + 1) for x in a["affiliations"])
                               + "}" if many else "")
             for k, a in enumerate(p.authors)]
    shown = " ".join(names[:-1]) + (" and " if len(names) > 1 else "") + names[-1] if many \
        else new_join(names, g)
    notes = "\n".join("\\altaffiltext{" + str(k + 1) + "}{" + tex(affs[x]) + ".}" for k, x in enumerate(order)) \
        if many else "\\affil{" + tex(affs[order[0]]) + "}"
    slug = "Submitted to " + g.choice(AGU_JOURNALS) + (", " + MONTHS[p.month] + " " + str(p.year)
                                                       if g.random() < 0.5 else "")
    short = tex(p.authors[0]["surname"].upper()) + (" ET AL." if len(p.authors) > 2 else "")
    doc = ["\\documentclass[agupp]{aguplus}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           hyperref_lines(p), "\\slugcomment{" + slug + "}", "\\lefthead{" + short + "}",
           "\\righthead{" + tex(p.title[:40].upper()) + "}",
           "\\begin{document}", "\\title{" + tex(p.title) + "}", "\\author{" + shown + "}", notes,
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "aguplus", "columns": 2, "cover": False}


UT_DEGREES = ["Doctor of Philosophy", "Master of Science", "Master of Applied Science", "Master of Arts"]
UT_DEPARTMENTS = ["Physics", "Civil and Mineral Engineering", "Earth Sciences", "Computer Science",
                  "Linguistics", "Ecology and Evolutionary Biology"]


def new9_utthesis(p):
    """ut-thesis: a thesis' title page, "by" and the name, the degree, the department, the
    copyright line with the year; the abstract's page repeats name, degree and year."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new9-utthesis")
    p.authors = p.authors[:1]
    doc = ["\\documentclass[12pt]{ut-thesis}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           hyperref_lines(p), "\\degree{" + g.choice(UT_DEGREES) + "}",
           "\\department{" + g.choice(UT_DEPARTMENTS) + "}", "\\gradyear{" + str(p.year) + "}",
           "\\author{" + tex(p.name(p.authors[0])) + "}", "\\title{" + tex(p.title) + "}",
           "\\begin{document}", "\\frontmatter", "\\maketitle", "\\begin{abstract}", tex(p.abstract()),
           "\\end{abstract}", "\\mainmatter", "\\chapter{Introduction}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "ut-thesis", "columns": 1, "cover": False}


SAP_COURSES = [("Physics", "Department of Physics"), ("Civil Engineering", "Department of Civil, Building and "
                                                                             "Environmental Engineering"),
               ("Computer Science", "Department of Computer Science"),
               ("Earth Sciences", "Department of Earth Sciences")]


def new9_sapthesis(p):
    """sapthesis: a thesis' title page, the course and its department, the name and student
    number, the advisors side by side, the academic year, the examiners, the copyright line."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new9-sapthesis")
    p.authors = p.authors[:1]
    people = COMPOUND_NAMES[p.author_set] + list(zip(*PLAIN_NAMES[p.author_set]))
    advisor, coadvisor, chair, member = g.sample(people, 4)
    course, dept = g.choice(SAP_COURSES)
    lines = ["\\title{" + tex(p.title) + "}", "\\author{" + tex(p.name(p.authors[0])) + "}",
             "\\IDnumber{" + str(g.randint(1500000, 1999999)) + "}", "\\course{" + tex(course) + "}",
             "\\courseorganizer{" + tex(dept) + "}",
             "\\submitdate{" + str(p.year - 1) + "/" + str(p.year) + "}", "\\copyyear{" + str(p.year) + "}",
             "\\advisor{Prof. " + tex(advisor[0] + " " + advisor[1]) + "}"]
    if g.random() < 0.6:
        lines.append("\\coadvisor{Dr. " + tex(coadvisor[0] + " " + coadvisor[1]) + "}")
    # The class wants the student's e-mail.
    lines.append("\\authoremail{" + tex(real_email(p, p.authors[0])) + "}")
    if g.random() < 0.5:
        lines += ["\\examdate{" + str(g.randint(1, 28)) + " " + MONTHS[p.month] + " " + str(p.year) + "}",
                  "\\examiner[Chairman]{Prof. " + tex(chair[0] + " " + chair[1]) + "}",
                  "\\examiner{Prof. " + tex(member[0] + " " + member[1]) + "}"]
    doc = ["\\documentclass[english]{sapthesis}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           hyperref_lines(p)] + lines + [
           "\\begin{document}", "\\frontmatter", "\\maketitle", "\\begin{abstract}", tex(p.abstract()),
           "\\end{abstract}", "\\mainmatter", "\\chapter{Introduction}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "sapthesis", "columns": 1, "cover": False}


def new9_worlddev(p):
    """worlddev with its author and date options: a manuscript submitted to a journal, the
    names in capitals joined by "and", the affiliation in italics, the month and year."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new9-worlddev")
    p.authors = p.authors[:5]
    order, affs = new_affiliations(p, g)
    insts = [affs[x] if g.random() < 0.5 else affs[x].rsplit(", ", 2)[0] for x in order]
    # The capitals print a dotless i as I: the names as they read back.
    p.printed_authors = [{"given": a["given"].replace("ı", "i"), "surname": a["surname"].replace("ı", "i")}
                         for a in p.authors]
    doc = ["\\documentclass[author,date,noendfloat]{worlddev}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           hyperref_lines(p), "\\title{" + tex(p.title) + "}",
           "\\author{" + new_join([tex(p.name(a)) for a in p.authors], g) + "}",
           "\\affiliation{" + "\\\\ ".join(tex(x) for x in insts) + "}",
           "\\date{" + MONTHS[p.month] + " " + str(p.year) + "}",
           "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\jelclass{" + ", ".join(g.sample(["O13", "Q56", "I15", "O15", "R11", "F63", "Q01"], 2)) + "}",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "worlddev", "columns": 1, "cover": False}


# -- the set "classes-new10": a mathematics monograph, a conference's proceedings, a biology
# preprint, a collaboration's report and two dissertations -----------------------------------------
# amsbook (a monograph of a mathematics series: the title page with the names, the addresses,
# e-mails, the subject classification and the date received on the page after it), proc (a
# conference paper in two columns: the author blocks in rows, each name over its institution,
# place and e-mail, now and then the proceedings' foot), skbarticle with authblk (a biology
# preprint: the names in a row with the numbers of their affiliations, the numbered affiliations,
# "* Correspondence:" and the date), extreport (a collaboration's technical report: the title
# page with the collaboration's name, a long list of names with the numbers of their institutes,
# the institutes, the report's number and the date), pittetd (a dissertation's title page: "by",
# the name, the earlier degrees, the school, the university and year; the committee's page with
# the members' names over their departments) and uiucthesis (a dissertation in capitals, "BY"
# and the name, the degree, the year, the doctoral committee; the copyright line).
# Seeds quillery-classes-new10-1 and -3 are tuned on; quillery-classes-new10-2 and -4 are scored
# only in totals.
NEW10_CLASS_LAYOUTS = ["new10-amsbook", "new10-proc", "new10-bio", "new10-collab", "new10-pittetd",
                       "new10-uiuc"]
# Papers as their authors post them: no volume, issue, pages or DOI of their own.
NEW10_CLASS_PREPRINTS = set(NEW10_CLASS_LAYOUTS)
REAL_NAME_COUNTS["classes-new10"] = ([1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 7, 8, 9, 10, 11, 12], 5)
COMPOUND_NAMES["classes-new10"] = [
    ("Anne-Laure", "Vander Elst"), ("Pierre-Yves", "Le Goff"), ("Juan Pablo", "Ortiz de Zárate"),
    ("María José", "Fernández-Peña"), ("Willem", "van den Bosch"), ("Sanne", "de Groot"),
    ("Lars-Erik", "af Klint"), ("Siti Nurhaliza", "binti Ismail"), ("Ahmad Faiz", "bin Rahman"),
    ("Niamh", "Ní Bhriain"), ("Giulia", "Dalla Costa"), ("Jean-Baptiste", "Saint-Amour"),
    ("Þóra", "Guðmundsdóttir"), ("Ayşe", "Demir-Aksoy"), ("Thanh Huong", "Nguyen"), ("Min-jun", "Park"),
    ("Yu-Ting", "Chen"), ("Louis", "De Smet"), ("Antonella", "La Rosa"), ("Rui", "dos Reis"),
    ("Karl", "zu Putlitz"), ("Ji-hoon", "Yoo"), ("Francesco", "D'Angelo"), ("Beatriz", "de la Fuente Ruiz"),
]
PLAIN_NAMES["classes-new10"] = (
    ["Akosua", "Bakhyt", "Ciarán", "Dobromir", "Eldbjørg", "Fenella", "Gudrun", "Haukur", "Ifeoluwa",
     "Jelena", "Kirra", "Liudvikas", "Mpho", "Nneka", "Oisín", "Priyanka", "Rasmus", "Sigrún",
     "Tadesse", "Ursula", "Vaiva", "Wahid", "Xiadani", "Yevgenia", "Zdenka", "Ewan", "Aroha", "Losa",
     "Tamati", "Brynhild"],
    ["Abenova", "Brænne", "Čapek", "Domańska", "Engström", "Fjeldstad", "Grímsson", "Heikkilä",
     "Ivaškevičius", "Jónsdóttir", "Kowalczyk", "Lindqvist", "Mokoena", "Nkemelu", "Obiora", "Paasikivi",
     "Ruohonen", "Skjærvø", "Tekle", "Ulrychová", "Virtanen", "Wikström", "Yiadom", "Zhaksylykov",
     "Parata", "Tūhoe", "Wood", "Long", "Page", "Ma"])
AUTHOR_AFFILIATIONS["classes-new10"] = [
    ("Katholieke Universiteit Leuven", "Leuven, Belgium"), ("Université de Rennes", "Rennes, France"),
    ("Universidad de Salamanca", "Salamanca, Spain"), ("Universidade de Lisboa", "Lisboa, Portugal"),
    ("University of Pittsburgh", "Pittsburgh, PA, USA"), ("Universiti Malaya", "Kuala Lumpur, Malaysia"),
    ("Háskólinn í Reykjavík", "Reykjavík, Iceland"), ("Trinity College Dublin", "Dublin, Ireland"),
    ("Korea Advanced Institute of Science and Technology", "Daejeon, Republic of Korea"),
    ("University of Otago", "Dunedin, New Zealand"), ("Uniwersytet Jagielloński", "Kraków, Poland"),
    ("Universidade de São Paulo", "São Paulo, Brazil"), ("National Cheng Kung University", "Tainan, Taiwan"),
    ("Lunds universitet", "Lund, Sweden"), ("Makerere University", "Kampala, Uganda"),
    ("Fermi National Accelerator Laboratory", "Batavia, IL, USA"), ("Deutsches Elektronen-Synchrotron DESY",
                                                                  "Hamburg, Germany"),
    ("Orta Doğu Teknik Üniversitesi", "Ankara, Turkey"), ("EPFL", "Lausanne, Switzerland"),
    ("Universidad de Chile", "Santiago, Chile"),
]
AUTHOR_FUNDERS["classes-new10"] = [
    "the Research Foundation -- Flanders (FWO) under grant G0A1219N",
    "the Agence Nationale de la Recherche (ANR-19-CE40-0012)", "the Icelandic Research Fund (grant 207061-051)",
    "Science Foundation Ireland under Grant No. 18/CRT/6049",
    "the Polish National Science Centre (2019/35/B/ST1/01234)",
    "the São Paulo Research Foundation (FAPESP 2019/12345-6)", "the Swedish Research Council (2018-04290)",
    "the U.S. Department of Energy under Contract No. DE-AC02-07CH11359"]


def new10_affiliation(p, x):
    """An affiliation's institution and place as the set's pool holds them."""
    return random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)[x]


def new10_amsbook(p):
    """amsbook: the title page with the names; the page after it with each author's address and
    e-mail, the date received, the subject classification and key words."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new10-amsbook")
    p.authors = p.authors[:4]
    order, affs = new_affiliations(p, g)
    lines = []
    for a in p.authors:
        lines.append("\\author{" + tex(p.name(a)) + "}")
        lines.append("\\address{" + tex(affs[a["affiliations"][0]]) + "}")
        if g.random() < 0.8:
            lines.append("\\email{" + tex(real_email(p, a)) + "}")
    received = ("Received by the editor " + MONTHS[g.randrange(12)] + " " + str(g.randint(1, 28)) + ", "
                + str(p.year) + g.choice(["", "", ", and in revised form " + MONTHS[p.month] + " "
                                          + str(g.randint(1, 28)) + ", " + str(p.year)]) + ".")
    msc = g.choice(["2000", "2010", "2020"]) if p.year > 2000 else "1991"
    doc = ["\\documentclass{amsbook}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           hyperref_lines(p), "\\title{" + tex(p.title) + "}", "\n".join(lines),
           "\\thanks{" + received + "}" if g.random() < 0.85 else "",
           "\\thanks{" + new_funding(p, g) + "}" if p.funding else "",
           "\\subjclass[" + msc + "]{Primary " + str(g.randint(11, 60)) + "A" + str(g.randint(10, 99))
           + "; Secondary " + str(g.randint(11, 60)) + "B" + str(g.randint(10, 99)) + "}",
           "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\begin{document}", "\\frontmatter", "\\maketitle", "\\begin{abstract}", tex(p.abstract()),
           "\\end{abstract}", "\\mainmatter", "\\chapter{Introduction}",
           p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "amsbook", "columns": 1, "cover": False}


PROC_MEETINGS = [("International Conference on Structural Health Monitoring of Intelligent Infrastructure", "SHMII"),
                 ("European Conference on Computational Fluid Dynamics", "ECCOMAS CFD"),
                 ("International Symposium on Power Electronics, Electrical Drives, Automation and Motion",
                  "SPEEDAM"),
                 ("Conference on Design, Automation and Test in Europe", "DATE"),
                 ("International Conference on Wind Engineering", "ICWE"),
                 ("Annual Conference of the Prognostics and Health Management Society", "")]


def new10_proc(p):
    """proc: the author blocks in rows, each name over its institution, place
    and now and then e-mail; the proceedings' foot on some papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new10-proc")
    # The title's box, set across both columns, does not break: a taller one runs into the text
    # below it, so five blocks at most.
    p.authors = p.authors[:5]
    order, affs = new_affiliations(p, g)
    blocks = []
    for a in p.authors:
        inst, place = new10_affiliation(p, a["affiliations"][0])
        b = tex(p.name(a)) + "\\\\ " + tex(inst) + "\\\\ " + tex(place)
        if g.random() < 0.6:
            b += "\\\\ {\\small\\tt " + tex(real_email(p, a)) + "}"
        blocks.append(b)
    # "\\and" closes one block's tabular and opens the next; the rows break where the line is full.
    shown = " \\and ".join(blocks)
    name, short = g.choice(PROC_MEETINGS)
    if g.random() < 0.6:
        n = g.randint(3, 19)
        ordinal = str(n) + ("rd" if n in (3, 23) else "th")
        # The truth's name is the foot's, with the meeting's short name and year.
        p.journal = ("Proceedings of the " + ordinal + " " + name
                     + ((" (" + short + " " + str(p.year) + ")") if short else ""))
        p.journal_short = (short + " " + str(p.year)) if short else ""
        place = new10_affiliation(p, order[0])[1]
        foot = ("{\\renewcommand\\thefootnote{}\\footnotetext{" + g.choice(["", "In: "]) + tex(p.journal)
                + ", " + tex(place) + ", " + MONTHS[p.month] + " " + str(p.year) + ".}}")
    else:
        foot = ""
    # proc sets the title and the blocks in a box 2.25in tall, which a long title over three rows
    # of blocks overruns, printing the last row over the table and the text below; its users
    # let the box grow to what it holds, as here (a box that fits is set as before).
    grow = (r"\makeatletter\def\@maketitle{\setbox\z@\vbox{\hsize\textwidth\linewidth\hsize"
            r"\centering{\LARGE \@title \par}\vskip 2em{\large \begin{tabular}[t]{c}\@author"
            r" \end{tabular}\par}}\dimen@\ht\z@\advance\dimen@\dp\z@\ifdim\dimen@<2.25in"
            r"\vbox to 2.25in{\vfil\unvbox\z@\vfil}\else\vbox{\unvbox\z@\vfil}\fi}\makeatother")
    doc = ["\\documentclass{proc}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           grow, "\\title{" + tex(p.title) + "}", "\\author{" + shown + "}", "\\date{}",
           "\\begin{document}", "\\maketitle", foot, "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "proc", "columns": 2, "cover": False}


def new10_bio(p):
    """skbarticle with authblk: the names in a row with the numbers of their affiliations, an
    ORCID mark now and then, the numbered affiliations, "* Correspondence:" with the e-mail, the
    equal contribution's note, the date."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new10-bio")
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    c = g.randrange(len(p.authors))
    equal = len(p.authors) > 2 and g.random() < 0.3
    lines = []
    for k, a in enumerate(p.authors):
        marks = [str(order.index(x) + 1) for x in a["affiliations"]] if many else []
        if k == c:
            marks.append("*")
        if equal and k < 2:
            marks.append("\\textdagger")
        lines.append("\\author[" + ",".join(marks) + "]{" + tex(p.name(a)) + new5_orcid(p, g, 0.15) + "}")
    for k, x in enumerate(order):
        lines.append("\\affil[" + (str(k + 1) if many else "") + "]{" + tex(affs[x]) + "}")
    corr = g.choice(["* Correspondence: ", "*Correspondence: ", "* Corresponding author: "]) + \
        tex(real_email(p, p.authors[c]))
    lines.append("\\affil[ ]{" + corr + ("\\\\ \\textdagger These authors contributed equally to this work."
                                           if equal else "") + "}")
    date = g.choice([MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year),
                     str(g.randint(1, 28)) + " " + MONTHS[p.month] + " " + str(p.year),
                     "Preprint, " + MONTHS[p.month] + " " + str(p.year)])
    doc = ["\\documentclass{skbarticle}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           "\\usepackage{authblk}\\renewcommand\\Affilfont{\\small}",
           # The class loads hyperref itself.
           hyperref_lines(p, loaded_by_class=True),
           "\\usepackage{orcidlink}" if getattr(p, "new5_orcid", False) else "",
           "\\title{" + tex(p.title) + "}", "\n".join(lines), "\\date{" + date + "}",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "skbarticle", "columns": 1, "cover": False}


COLLAB_NAMES = ["the NOvA-X Collaboration", "the LUMEN Collaboration", "the IceFlux Collaboration",
                "the ORCA-T Collaboration", "the Southern Sky Survey Team"]


def new10_collab(p):
    """extreport as a collaboration's technical report: the title page with the report's number,
    the title, the collaboration's name, the names in a run with the numbers of their institutes,
    the institutes, the date."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new10-collab")
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    names = [tex(p.name(a)) + new_marks(a, order, many) for a in p.authors]
    shown = new_join(names, g) if g.random() < 0.5 else ", ".join(names)
    # The title page sets the names and institutes in a tabular's cell, which breaks no line:
    # its users break them where the line is full.
    rows = [[]]
    width = 0
    for a, name in zip(p.authors, names):
        n = len(p.name(a)) + 6
        if rows[-1] and width + n > 60:
            rows.append([])
            width = 0
        rows[-1].append(name)
        width += n
    if len(rows) > 1:
        last = new_join(rows[-1], g) if len(rows[-1]) > 1 else "and " + rows[-1][0]
        shown = ",\\\\ ".join([", ".join(r) for r in rows[:-1]] + [last])

    def broken(text):
        if len(text) <= 60 or ", " not in text:
            return [text]
        head, rest = text.split(", ", 1)
        return [head + ",", rest]
    insts = "\\\\ ".join("\\\\ ".join("{\\small " + ("$^{" + str(k + 1) + "}$" if many and i == 0 else "")
                                      + tex(line) + "}" for i, line in enumerate(broken(affs[x])))
                        for k, x in enumerate(order))
    collab = g.choice(COLLAB_NAMES)
    number = g.choice(["Technical Note", "Internal Note", "Report"]) + " " + str(g.randint(1, 40)) + "-" + str(
        p.year)[2:] + "-" + str(g.randint(10, 99))
    date = g.choice([MONTHS[p.month] + " " + str(p.year), str(g.randint(1, 28)) + " " + MONTHS[p.month] + " "
                     + str(p.year)])
    top = "\\begin{flushright}" + tex(number) + "\\end{flushright}\\vspace{2em}"
    doc = ["\\documentclass[" + g.choice(["10pt", "11pt", "12pt"]) + "]{extreport}",
           "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           "\\title{" + top + tex(p.title) + "}",
           "\\author{" + ("{\\large " + tex(collab[4:].replace("Collaboration", "Collaboration")) + "}\\\\[2ex] "
                          if g.random() < 0.7 else "") + shown + "\\\\[2ex] " + insts + "}",
           "\\date{" + date + "}", "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()),
           "\\end{abstract}", "\\chapter{Introduction}", p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "extreport", "columns": 1, "cover": False}


PITT_SCHOOLS = [("Dietrich School of Arts and Sciences", "Department of History"),
                ("Dietrich School of Arts and Sciences", "Department of Philosophy"),
                ("Dietrich School of Arts and Sciences", "Department of English"),
                ("School of Education", "Department of Teaching, Learning and Leading"),
                ("Swanson School of Engineering", "Department of Civil and Environmental Engineering")]
PITT_DEGREES = ["B.A., Universidad de Salamanca, {y}", "B.A., Trinity College Dublin, {y}",
                "M.A., Universiteit Leiden, {y}", "B.S., Makerere University, {y}"]


def new10_pittetd(p):
    """pittetd: the title in capitals, "by", the name, the earlier degrees, the school, the
    university and year; the committee's page with the defence's date and the members' names,
    each with its title and department."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new10-pittetd")
    p.authors = p.authors[:1]
    school, dept = g.choice(PITT_SCHOOLS)
    kind = g.choice(["phd", "phd", "ma"])
    degrees = "\\\\ ".join(d.format(y=p.year - g.randint(3, 8)) for d in g.sample(PITT_DEGREES, g.choice([1, 2])))
    people = COMPOUND_NAMES[p.author_set] + list(zip(*PLAIN_NAMES[p.author_set]))
    members = g.sample(people, 4 if kind == "phd" else 3)
    lines = []
    for k, m in enumerate(members):
        title = g.choice(["Dr. ", "", ""])
        role = g.choice(["Professor", "Associate Professor", "Assistant Professor"])
        lines.append("\\committeemember{" + title + tex(m[0] + " " + m[1]) + ", " + role + ", " + tex(dept) + "}")
    doc = ["\\documentclass[" + kind + ",nohyperref]{pittetd}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           "\\title{" + tex(p.title) + "}", "\\author{" + tex(p.name(p.authors[0])) + "}",
           "\\degree{" + degrees + "}", "\\school[the]{" + school + "}", "\\year{" + str(p.year) + "}",
           "\\date{" + MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year) + "}",
           "\n".join(lines), "\\begin{document}", "\\maketitle", "\\makecommittee",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}", "\\chapter{Introduction}",
           p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "pittetd", "columns": 1, "cover": False}


UIUC_DEPARTMENTS = ["Physics", "Mechanical Engineering", "Linguistics", "Chemistry", "Agricultural and Biological Engineering"]


def new10_uiuc(p):
    """uiucthesis with its e-deposit option: the copyright line, the title in capitals, "BY" and
    the name in capitals, the degree, department and year, the doctoral committee."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new10-uiuc")
    p.authors = p.authors[:1]
    people = COMPOUND_NAMES[p.author_set] + list(zip(*PLAIN_NAMES[p.author_set]))
    members = g.sample(people, 4)
    roles = [", Chair", ", Director of Research", "", ""]
    committee = "\\\\ ".join("Professor " + tex(m[0] + " " + m[1]) + r for m, r in zip(members, roles))
    # The capitals print a dotless i as I: the names as they read back.
    a = p.authors[0]
    p.printed_authors = [{"given": a["given"].replace("ı", "i"), "surname": a["surname"].replace("ı", "i")}]
    doc = ["\\documentclass[edeposit]{uiucthesis}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           hyperref_lines(p), "\\title{" + tex(p.title) + "}", "\\author{" + tex(p.name(a)) + "}",
           "\\department{" + g.choice(UIUC_DEPARTMENTS) + "}", "\\degreeyear{" + str(p.year) + "}",
           "\\phdthesis" if g.random() < 0.7 else "\\msthesis", "\\committee{" + committee + "}",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\chapter{Introduction}", p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "uiucthesis", "columns": 1, "cover": False}


# -- the set "classes-new11": a statistics journal, a chemistry journal, a student's paper in
# linguistics, a workshop's proceedings, a chapter of lecture notes and a preprint's title page --
# artikel1 (a statistics or economics journal: the names in small capitals joined by "and", each
# with its affiliation and e-mail in a footnote, the journal's head with volume, number, pages
# and year, or a working paper's number; the JEL codes and key words), artikel2 (a chemistry or
# materials journal: the names in a row with letters of their affiliations and "*", the lettered
# affiliations, the corresponding author's e-mail, the received and accepted dates, a graphical
# abstract's box, the journal's head with year, volume and first page), coursepaper (a student's
# paper in linguistics or philosophy: one or two names, the student numbers, the date, the
# university, the course and its instructor), ncc (a workshop's paper: the author blocks in a
# grid of two columns, the names of one institution together over it and their e-mails in
# braces, "{a.b, c.d}@host"; the workshop's footnote on some papers), book (a chapter of lecture
# notes: "Chapter N", the title, the names below it, the institutions, a date line) and scrreprt
# (a preprint's title page: "Preprint", the title, the names with footnotes, the date, the
# institute; "Abstract" on a page of its own).
# Seeds quillery-classes-new11-1 and -3 are tuned on; quillery-classes-new11-2 and -4 are scored
# only in totals.
NEW11_CLASS_LAYOUTS = ["new11-econ", "new11-chem", "new11-ling", "new11-workshop", "new11-chapter",
                       "new11-preprint"]
# The journals' papers are published or posted as working papers and preprints; the others
# print no volume, issue, pages or DOI of their own.
NEW11_CLASS_SOMETIMES_PREPRINTS = {"new11-econ", "new11-chem"}
NEW11_CLASS_PREPRINTS = set(NEW11_CLASS_LAYOUTS) - NEW11_CLASS_SOMETIMES_PREPRINTS
REAL_NAME_COUNTS["classes-new11"] = ([1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 7, 8, 9, 10, 11, 12], 5)
COMPOUND_NAMES["classes-new11"] = [
    ("Marie-Hélène", "Van Damme"), ("Jean-Marc", "de Villiers"), ("Ana Lucía", "Gómez de la Serna"),
    ("José Manuel", "Sánchez-Vidal"), ("Joost", "van 't Hoff"), ("Femke", "ter Haar"),
    ("Carl-Johan", "von Platen"), ("Nur Aisyah", "binti Othman"), ("Mohd Hafiz", "bin Abdullah"),
    ("Siobhán", "Mac Giolla Phádraig"), ("Matteo", "Della Valle"), ("Anne-Sophie", "Saint-Pierre"),
    ("Guðrún", "Sigurðardóttir"), ("Elif", "Yılmaz-Özkan"), ("Van Long", "Tran"), ("Seo-yeon", "Kang"),
    ("Hsin-Yi", "Lin"), ("Pieter", "De Wilde"), ("Rosaria", "Lo Bianco"), ("Inês", "da Silva Santos"),
    ("Friedrich", "zur Nedden"), ("Dong-hyun", "Baek"), ("Luca", "D'Ambrosio"), ("Carmen", "del Río Pardo"),
]
PLAIN_NAMES["classes-new11"] = (
    ["Adaeze", "Bolat", "Caoimhe", "Dragoslav", "Eirik", "Folasade", "Grétar", "Hjördis", "Ikenna",
     "Jovana", "Kaimana", "Ludvig", "Masego", "Nnamdi", "Odhrán", "Parisa", "Ragnhild", "Solveig",
     "Tsegaye", "Ulrika", "Vytautas", "Wairimu", "Ximena", "Yerlan", "Zoltán", "Ailsa", "Manaia",
     "Tavita", "Kealoha", "Sunniva"],
    ["Akhmetova", "Bjørnstad", "Dvořák", "Grabowska", "Ekström", "Fagerholm", "Gunnarsson", "Hämäläinen",
     "Jankauskas", "Kristjánsdóttir", "Wiśniewska", "Sandqvist", "Dlamini", "Okonkwo", "Eze", "Tuominen",
     "Rautiainen", "Haugland", "Gebremedhin", "Novotná", "Laaksonen", "Söderberg", "Boateng",
     "Nurmagambetov", "Tuhiwai", "Faleolo", "Hill", "Short", "Young", "Xu"])
AUTHOR_AFFILIATIONS["classes-new11"] = [
    ("Universiteit Gent", "Gent, Belgium"), ("Université de Lorraine", "Nancy, France"),
    ("Universidad Complutense de Madrid", "Madrid, Spain"), ("Universidade do Porto", "Porto, Portugal"),
    ("University of Wisconsin--Madison", "Madison, WI, USA"), ("Universiti Putra Malaysia", "Serdang, Malaysia"),
    ("Háskóli Íslands", "Reykjavík, Iceland"), ("University College Cork", "Cork, Ireland"),
    ("Seoul National University", "Seoul, Republic of Korea"), ("University of Canterbury",
                                                                "Christchurch, New Zealand"),
    ("Uniwersytet Warszawski", "Warszawa, Poland"), ("Universidade Estadual de Campinas", "Campinas, Brazil"),
    ("National Taiwan University", "Taipei, Taiwan"), ("Uppsala universitet", "Uppsala, Sweden"),
    ("University of Ghana", "Accra, Ghana"), ("Argonne National Laboratory", "Lemont, IL, USA"),
    ("Karlsruher Institut für Technologie", "Karlsruhe, Germany"), ("Boğaziçi Üniversitesi", "İstanbul, Turkey"),
    ("ETH Zürich", "Zürich, Switzerland"), ("Pontificia Universidad Católica de Chile", "Santiago, Chile"),
]
AUTHOR_FUNDERS["classes-new11"] = [
    "the Research Foundation -- Flanders (FWO) under grant G0B2420N",
    "the Agence Nationale de la Recherche (ANR-20-CE23-0005)", "the Icelandic Research Fund (grant 228953-051)",
    "Science Foundation Ireland under Grant No. 20/FFP-P/8853",
    "the National Science Centre, Poland (2020/37/B/HS2/00123)",
    "the São Paulo Research Foundation (FAPESP 2021/04567-8)", "the Swedish Research Council (2020-03117)",
    "the U.S. Department of Energy under Contract No. DE-AC02-06CH11357"]
ECON_JOURNALS = [("Scandinavian Journal of Statistics", "Scand. J. Stat."),
                 ("Journal of Applied Econometrics", "J. Appl. Econ."),
                 ("Oxford Bulletin of Economics and Statistics", "Oxf. Bull. Econ. Stat."),
                 ("Statistica Neerlandica", "Stat. Neerl."),
                 ("Journal of Time Series Analysis", "J. Time Ser. Anal."),
                 ("Canadian Journal of Statistics", "Can. J. Stat.")]
CHEM_JOURNALS = [("Journal of Materials Chemistry A", "J. Mater. Chem. A"),
                 ("Physical Chemistry Chemical Physics", "Phys. Chem. Chem. Phys."),
                 ("Dalton Transactions", "Dalton Trans."), ("Nanoscale", ""),
                 ("Materials Horizons", "Mater. Horiz."), ("Catalysis Science & Technology", "Catal. Sci. Technol.")]


def new11_affiliation(p, x):
    """An affiliation's institution and place as the set's pool holds them."""
    return random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)[x]


def new11_day(g, month, year):
    return str(g.randint(1, 28)) + " " + MONTHS[month] + " " + str(year)


def new11_rows(names, widths, g, limit=60):
    """The names joined as a row that a tabular's cell sets, broken by hand where the line is
    full (the cell breaks no line)."""
    rows, width = [[]], 0
    for name, n in zip(names, widths):
        if rows[-1] and width + n + 2 > limit:
            rows.append([])
            width = 0
        rows[-1].append(name)
        width += n + 2
    if len(rows) == 1:
        return new_join(names, g)
    last = new_join(rows[-1], g) if len(rows[-1]) > 1 else "and " + rows[-1][0]
    return ",\\\\ ".join([", ".join(r) for r in rows[:-1]] + [last])


def new11_first_page(head, foot):
    """A page style for the paper's first page with the journal's head and foot; \\maketitle sets
    its own page, so the style is given after it. The head is set flush left, not spread over the
    line."""
    return ("\\makeatletter\\def\\ps@newfirst{\\def\\@oddhead{" + head + "\\hfil}\\let\\@evenhead\\@oddhead"
            "\\def\\@oddfoot{" + foot + "\\hfil\\thepage}\\let\\@evenfoot\\@oddfoot}\\makeatother")


def new11_econ(p):
    """artikel1 as a statistics or economics journal prints it: the names in small capitals, each
    with a footnote of its affiliation and e-mail; the journal's head or a working paper's
    number; the JEL codes and key words below the abstract."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new11-econ")
    p.authors = p.authors[:6]
    order, affs = new_affiliations(p, g)
    c = g.randrange(len(p.authors))
    names = []
    for k, a in enumerate(p.authors):
        note = tex(affs[a["affiliations"][0]]) + "."
        if k == c or g.random() < 0.4:
            note += " E-mail: " + tex(real_email(p, a)) + "."
        if k == c and len(p.authors) > 1:
            note = "Corresponding author. " + note
        names.append("\\textsc{" + tex(p.name(a)) + "}\\thanks{" + note + "}")
    shown = (" \\and ".join(names) if g.random() < 0.5
             else new11_rows(names, [len(p.name(a)) * 1.2 for a in p.authors], g))
    foot = ""
    if p.preprint:
        inst = new11_affiliation(p, order[0])[0]
        head = ("{\\small " + g.choice(["Working Paper No. ", "Discussion Paper ", "Working Paper Series, No. "])
                + str(p.year) + "-" + "%02d" % g.randint(1, 40) + ", " + tex(inst) + "}")
        date = g.choice(["This version: ", "First version: ", ""]) + MONTHS[p.month] + " " + str(p.year)
    else:
        p.journal, p.journal_short = g.choice(ECON_JOURNALS)
        head = g.choice([
            "{\\small\\itshape " + tex(p.journal) + "}\\hfill{\\small Vol. " + str(p.volume) + ", No. "
            + str(p.issue) + " (" + str(p.year) + "), pp. " + str(p.first_page) + "--" + str(p.last_page) + "}",
            "{\\small " + tex(p.journal) + " " + str(p.volume) + "(" + str(p.issue) + "): " + str(p.first_page)
            + "--" + str(p.last_page) + ", " + str(p.year) + "}"])
        foot = "{\\small DOI: " + tex(p.doi) + "}\\hfil" if p.doi_printed else ""
        date = ("Received " + MONTHS[g.randrange(12)] + " " + str(p.year - 1) + "; revised "
                + MONTHS[p.month] + " " + str(p.year))
    jel = "C" + str(g.randint(10, 58)) + ", " + g.choice(["E", "J", "D", "G"]) + str(g.randint(10, 59))
    doc = ["\\documentclass[" + g.choice(["10pt", "11pt", "12pt"]) + "]{artikel1}",
           "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           "\\title{" + tex(p.title) + "}", "\\author{" + shown + "}", "\\date{" + date + "}",
           new11_first_page(head, foot), "\\begin{document}", "\\maketitle\\thispagestyle{newfirst}",
           "\\begin{abstract}", tex(p.abstract()),
           "\\par\\medskip\\noindent\\textit{JEL classification:} " + jel
           + "\\par\\noindent\\textit{Keywords:} " + tex(", ".join(p.keywords)), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    # The page prints no journal of its own where the class names none, though a cited entry
    # may name the one drawn for it or hold its name inside a longer one ("Practice" in "Best
    # Practice & Research ...").
    p.names_no_journal = p.preprint
    return doc, {"class": "artikel1", "columns": 1, "cover": False}


def new11_chem(p):
    """artikel2 as a chemistry or materials journal prints it: the names in a row with the
    letters of their affiliations and "*", the lettered affiliations, the corresponding author's
    e-mail, the dates, a graphical abstract's box; the journal's head with year, volume and first
    page on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new11-chem")
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    corr = {g.randrange(len(p.authors))}
    if len(p.authors) > 3 and g.random() < 0.3:
        corr.add(len(p.authors) - 1)
    equal = len(p.authors) > 2 and g.random() < 0.25
    names = []
    for k, a in enumerate(p.authors):
        marks = [("abcde"[order.index(x)]) for x in a["affiliations"]] if many else []
        if k in corr:
            marks.append("*")
        if equal and k < 2:
            marks.append("\\dagger")
        names.append(tex(p.name(a)) + ("$^{" + ",".join(marks) + "}$" if marks else "")
                     + new5_orcid(p, g, 0.15))
    shown = new11_rows(names, [len(p.name(a)) + 3 for a in p.authors], g)
    aff_lines = "\\\\ ".join(("$^{" + "abcde"[k] + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    mails = ", ".join(tex(real_email(p, p.authors[k])) for k in sorted(corr))
    notes = ("$^*$" + g.choice(["Corresponding author. E-mail: ", "E-mail: ", "Corresponding authors: "]) + mails
             + ("\\\\ $^\\dagger$These authors contributed equally." if equal else ""))
    received = p.year - (1 if p.month < 3 else 0)
    dates = ("Received " + new11_day(g, (p.month - 2) % 12, received) + ", Accepted "
             + new11_day(g, p.month, p.year))
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(CHEM_JOURNALS)
        head = ("{\\small\\bfseries " + tex(p.journal) + "}\\hfill{\\small " + str(p.year) + ", "
                + str(p.volume) + ", " + str(p.first_page) + "--" + str(p.last_page) + "}")
        foot = "{\\small DOI: " + tex(p.doi) + "}\\hfil" if p.doi_printed else ""
    box = ("\\begin{center}\\fbox{\\parbox{0.9\\textwidth}{\\textbf{Graphical abstract}\\\\[0.5ex]"
           "\\rule{3cm}{1.5cm}\\hfill\\parbox[b]{0.6\\textwidth}{\\small " + tex(p.abstract()[:160].rsplit(" ", 1)[0])
           + ".}}}\\end{center}")
    doc = ["\\documentclass{artikel2}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           hyperref_lines(p), "\\usepackage{orcidlink}" if getattr(p, "new5_orcid", False) else "",
           "\\title{" + tex(p.title) + "}",
           # The class sets the names in a tabular: each row takes its own size.
           "\\author{" + shown + "\\\\[1ex] " + "\\\\ ".join("{\\small\\normalfont " + row + "}" for row in
                                               aff_lines.split("\\\\ ") + notes.split("\\\\ ")) + "}",
           "\\date{{\\small " + dates + "}}",
           new11_first_page(head, foot), "\\begin{document}", "\\maketitle\\thispagestyle{newfirst}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}", box,
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    # As artikel1's: no journal of its own where the page names none.
    p.names_no_journal = p.preprint
    return doc, {"class": "artikel2", "columns": 1, "cover": False}


LING_COURSES = [("LING", "Syntactic Theory"), ("LING", "Phonology II"), ("PHIL", "Philosophy of Language"),
                ("PHIL", "Topics in Epistemology"), ("LING", "Semantics and Pragmatics"),
                ("PHIL", "Ethics and Moral Psychology")]


def new11_ling(p):
    """coursepaper as a student of linguistics or philosophy fills it in: one or two names, the
    student numbers, the date, the university, the course and its instructor."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new11-ling")
    p.authors = p.authors[:2]
    people = COMPOUND_NAMES[p.author_set] + list(zip(*PLAIN_NAMES[p.author_set]))
    teacher = g.choice(people)
    code, course = g.choice(LING_COURSES)
    inst = new11_affiliation(p, p.authors[0]["affiliations"][0])[0]
    names = " and ".join(tex(p.name(a)) for a in p.authors)
    numbers = ", ".join(str(g.randint(10000000, 99999999)) for _ in p.authors)
    date = g.choice([MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year),
                     new11_day(g, p.month, p.year)])
    doc = ["\\documentclass[" + g.choice(["draft", "final"]) + "]{coursepaper}",
           "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           hyperref_lines(p), "\\title{" + tex(p.title) + "}", "\\author{" + names + "}",
           "\\studentnumber{" + numbers + "}", "\\date{" + date + "}", "\\college{" + tex(inst) + "}",
           "\\coursenumber{" + code + str(g.randint(2000, 4999)) + "}", "\\coursesection{L0" + str(g.randint(1, 4)) + "}",
           "\\coursename{" + course + "}",
           "\\instructor{" + g.choice(["Professor ", "Prof. ", "Dr. "]) + tex(teacher[0] + " " + teacher[1]) + "}",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(), "\\end{document}"]
    # As artikel1's: no journal of its own where the page names none.
    p.names_no_journal = True
    return doc, {"class": "coursepaper", "columns": 1, "cover": False}


WORKSHOPS = [("Workshop on Machine Learning for Systems", "MLSys-W"),
             ("International Workshop on Software Engineering for Science", "SE4Science"),
             ("Workshop on Programming Languages and Operating Systems", "PLOS"),
             ("International Workshop on Big Data Software Engineering", "BIGDSE"),
             ("Workshop on Hot Topics in Privacy Enhancing Technologies", "HotPETs")]


def new11_workshop(p):
    """ncc as a workshop's authors fill it in: the blocks of each institution in a grid of two
    columns, the names of the institution together, its place, their e-mails in braces; the
    workshop's footnote on some papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new11-workshop")
    p.authors = p.authors[:8]
    # One institution to an author, the blocks in the order of their first authors.
    groups = []
    for a in p.authors:
        x = a["affiliations"][0]
        for grp in groups:
            if grp[0] == x:
                grp[1].append(a)
                break
        else:
            groups.append((x, [a]))
    p.authors = [a for _, grp in groups for a in grp]
    domain = {x: g.choice(pools.EMAIL_DOMAINS) for x, _ in groups}
    cells = []
    for x, grp in groups:
        inst, place = new11_affiliation(p, x)
        locals_ = [real_email(p, a).split("@")[0] for a in grp]
        mail = ("\\{" + ", ".join(locals_) + "\\}" if len(locals_) > 1 else locals_[0]) + "@" + domain[x]
        # A block takes half the line; the e-mails' line breaks after a comma where it is full.
        cells.append("\\parbox[t]{0.46\\textwidth}{\\centering " + " \\\\ ".join(tex(p.name(a)) for a in grp)
                     + " \\\\ {\\small " + tex(inst) + "} \\\\ {\\small " + tex(place) + "} \\\\ {\\footnotesize\\tt "
                     + mail + "}}")
    rows = [cells[k:k + 2] for k in range(0, len(cells), 2)]
    grid = "\\\\[2ex]\n".join(" \\hfill ".join(r) for r in rows)
    foot = ""
    if g.random() < 0.5:
        name, short = g.choice(WORKSHOPS)
        n = g.randint(2, 12)
        ordinal = str(n) + {1: "st", 2: "nd", 3: "rd"}.get(n, "th")
        p.journal = "Proceedings of the " + ordinal + " " + name + " (" + short + " " + str(p.year) + ")"
        p.journal_short = short + " " + str(p.year)
        place = new11_affiliation(p, groups[0][0])[1]
        foot = ("{\\renewcommand\\thefootnote{}\\footnotetext{" + tex(p.journal) + ", " + tex(place) + ", "
                + MONTHS[p.month] + " " + str(p.year) + ".}}")
    doc = ["\\documentclass{ncc}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           "\\title{" + tex(p.title) + "}", "\\author{" + grid + "}", "\\date{}",
           "\\begin{document}", "\\maketitle", foot, "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    # As artikel1's: no journal of its own where the page names none.
    p.names_no_journal = not foot
    return doc, {"class": "ncc", "columns": 1, "cover": False}


def new11_chapter(p):
    """book as a chapter of lecture notes: "Chapter N", the title, the names below it in a row
    or one a line, the institutions in italics, a date line, the abstract in a paragraph."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new11-chapter")
    p.authors = p.authors[:4]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    if g.random() < 0.5:
        names = new_join([tex(p.name(a)) + new_marks(a, order, many) for a in p.authors], g)
    else:
        names = " \\\\ ".join(tex(p.name(a)) + new_marks(a, order, many) for a in p.authors)
    insts = " \\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    date = g.choice(["Lecture notes, " + MONTHS[p.month] + " " + str(p.year),
                     "Draft of " + MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year),
                     "\\copyright\\ " + str(p.year) + " the authors"])
    doc = ["\\documentclass{book}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           "\\begin{document}", "\\mainmatter", "\\setcounter{chapter}{" + str(g.randint(0, 11)) + "}",
           "\\chapter{" + tex(p.title) + "}",
           "\\begin{center}{\\large " + names + "}\\\\[1ex] {\\small\\itshape " + insts + "}\\\\[1ex] {\\small "
           + date + "}\\end{center}",
           "\\noindent\\textbf{Abstract.} " + tex(p.abstract()) + "\\par\\medskip",
           "\\noindent\\textbf{Keywords:} " + tex(", ".join(p.keywords)) + "\\par",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    # As artikel1's: no journal of its own where the page names none.
    p.names_no_journal = True
    return doc, {"class": "book", "columns": 1, "cover": False}


def new11_preprint(p):
    """scrreprt's title page as a preprint's: "Preprint" or a report's number above the title,
    the names with the footnotes of their affiliations, the date, the institute; "Abstract" on a
    page of its own."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new11-preprint")
    p.authors = p.authors[:8]
    order, affs = new_affiliations(p, g)
    notes = {}
    names = []
    for a in p.authors:
        x = a["affiliations"][0]
        if x in notes:
            names.append(tex(p.name(a)) + "\\footnotemark[" + str(notes[x]) + "]")
        else:
            notes[x] = len(notes) + 1
            names.append(tex(p.name(a)) + "\\thanks{" + tex(affs[x]) + "}")
    c = g.randrange(len(p.authors))
    subject = g.choice(["Preprint", "Preprint", "Technical Report TR-" + str(p.year) + "-" + str(g.randint(1, 30)),
                        "Working draft"])
    doc = ["\\documentclass[abstract=true]{scrreprt}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           hyperref_lines(p), "\\subject{" + subject + "}", "\\title{" + tex(p.title) + "}",
           "\\author{" + " \\and ".join(names) + "}",
           "\\date{" + MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year) + "}",
           "\\publishers{" + tex(g.choice(["Corresponding author: ", "Contact: "]) + real_email(p, p.authors[c])) + "}"
           if g.random() < 0.6 else "",
           "\\begin{document}", "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\chapter{Introduction}", p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    # As artikel1's: no journal of its own where the page names none.
    p.names_no_journal = True
    return doc, {"class": "scrreprt", "columns": 1, "cover": False}


# -- the set "classes-new12": an optics letter, a geosciences journal, an engineering
# transactions' paper, a medical case report, a mathematics preprint and a conference's paper --
# revtex4-1 (an optics letter: the names in one centred paragraph joined by commas with the
# letters of their affiliations, the lettered affiliations in a paragraph below, "*Corresponding
# author:", the received and accepted dates; the journal's head with volume, issue and date),
# rapport1 (a geosciences journal: the names with numbers, the numbered affiliations,
# "Correspondence: Name (e-mail)", "Received: ... – Accepted: ...", the running head naming the
# authors, "Geosci. Model Dev., 12, 345–367, 2019"), report (an engineering transactions' paper:
# the names in one line, the first page's note "Manuscript received ...; revised ...", who is
# with which institution, the biographies at the end; the journal's head in capitals), rapport3
# (a medical case report: the names with their degrees "MD, PhD" and numbers, the departments,
# "Case Report" above the title, the corresponding author's address), smfbook (a mathematics
# preprint: the names in capitals, each address and e-mail in a footnote, "Date:" and the subject
# classification) and semproc (a conference's paper: the names in one line joined by commas and
# "and", the institutions below, the conference's footnote with its place and year).
# Seeds quillery-classes-new12-1 and -3 are tuned on; quillery-classes-new12-2 and -4 are scored
# only in totals.
NEW12_CLASS_LAYOUTS = ["new12-optics", "new12-geo", "new12-trans", "new12-case", "new12-math", "new12-conf"]
# The journals' papers are published or posted as preprints; the preprint and the conference's
# paper print no volume, issue, pages or DOI of their own.
NEW12_CLASS_SOMETIMES_PREPRINTS = {"new12-optics", "new12-geo", "new12-trans", "new12-case"}
NEW12_CLASS_PREPRINTS = set(NEW12_CLASS_LAYOUTS) - NEW12_CLASS_SOMETIMES_PREPRINTS
REAL_NAME_COUNTS["classes-new12"] = ([1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 12], 5)
COMPOUND_NAMES["classes-new12"] = [
    ("Anne-Claire", "Le Goff"), ("Juan Pablo", "Ortiz de Zárate"), ("Maria Luisa", "Dalla Chiesa"),
    ("Hendrik", "van der Westhuizen"), ("Ingrid", "af Klint"), ("Lars-Erik", "Lindqvist"),
    ("Ahmad Faiz", "bin Ismail"), ("Siti Nur", "binti Yusof"), ("Ciarán", "Ó Séaghdha"),
    ("Pierre-Yves", "Saint-Cyr"), ("Beatriz", "dos Santos Lima"), ("Thu Trang", "Nguyen"),
    ("Ji-hoon", "Park"), ("Wei-Ting", "Chang"), ("Giulia", "De Angelis"), ("Koen", "Vander Elst"),
    ("Eva", "zu Solms"), ("Ramón", "García-Ojeda"), ("Oisín", "Mac an tSaoi"), ("Ayşe", "Kaya-Demir"),
    ("Teodora", "Mihăilescu"), ("Sebastian", "von der Lühe"), ("Laila", "El Amrani"), ("Noa", "Ben-David"),
]
PLAIN_NAMES["classes-new12"] = (
    ["Amaru", "Bheki", "Chidera", "Dalibor", "Eyvind", "Fenella", "Gintaras", "Hrafnhildur", "Imogen",
     "Jaroslav", "Keoni", "Liepa", "Mthunzi", "Nkechi", "Oddny", "Pania", "Ruairí", "Sigrún", "Tamati",
     "Uzoma", "Vaiva", "Wanjiru", "Yeva", "Zdravko", "Aroha", "Birgit", "Kagiso", "Lowri", "Tiihu", "Uri"],
    ["Abdrakhmanova", "Brekke", "Čermák", "Domańska", "Engström", "Fjeldstad", "Grönlund", "Heikkilä",
     "Kazlauskas", "Lúðvíksdóttir", "Mazur", "Nyqvist", "Mokoena", "Nwachukwu", "Obi", "Pesonen",
     "Rantanen", "Skjelbred", "Tesfaye", "Vondráčková", "Kivelä", "Öberg", "Asante", "Zhakupov",
     "Te Rangi", "Salave'a", "Lee", "Long", "Gray", "Wu"])
AUTHOR_AFFILIATIONS["classes-new12"] = [
    ("Katholieke Universiteit Leuven", "Leuven, Belgium"), ("Université Grenoble Alpes", "Grenoble, France"),
    ("Universidad de Granada", "Granada, Spain"), ("Universidade de Coimbra", "Coimbra, Portugal"),
    ("University of Colorado Boulder", "Boulder, CO, USA"), ("Universiti Malaya", "Kuala Lumpur, Malaysia"),
    ("Norwegian University of Science and Technology", "Trondheim, Norway"),
    ("Trinity College Dublin", "Dublin, Ireland"), ("KAIST", "Daejeon, Republic of Korea"),
    ("University of Otago", "Dunedin, New Zealand"), ("Politechnika Wrocławska", "Wrocław, Poland"),
    ("Universidade de São Paulo", "São Paulo, Brazil"), ("National Cheng Kung University", "Tainan, Taiwan"),
    ("Lunds universitet", "Lund, Sweden"), ("University of Nairobi", "Nairobi, Kenya"),
    ("Lawrence Berkeley National Laboratory", "Berkeley, CA, USA"),
    ("Technische Universität München", "München, Germany"), ("Orta Doğu Teknik Üniversitesi", "Ankara, Turkey"),
    ("EPFL", "Lausanne, Switzerland"), ("Universidad de Buenos Aires", "Buenos Aires, Argentina"),
]
AUTHOR_FUNDERS["classes-new12"] = [
    "the Research Foundation -- Flanders (FWO) under grant 1S12345N",
    "the European Research Council (ERC) under grant agreement No. 101001234",
    "the Research Council of Norway (project 302345)", "Science Foundation Ireland (21/FFP-A/9123)",
    "the National Science Centre, Poland (2021/41/B/ST10/01234)",
    "the São Paulo Research Foundation (FAPESP 2019/12345-6)",
    "the Swedish Research Council (2021-04567)",
    "the U.S. Department of Energy under Contract No. DE-AC02-05CH11231"]
OPTICS_JOURNALS = [("Optics Letters", "Opt. Lett."), ("Optics Express", "Opt. Express"),
                   ("Applied Optics", "Appl. Opt."), ("Journal of the Optical Society of America B", "J. Opt. Soc. Am. B"),
                   ("Photonics Research", "Photon. Res.")]
GEO_JOURNALS = [("Geoscientific Model Development", "Geosci. Model Dev."),
                ("Hydrology and Earth System Sciences", "Hydrol. Earth Syst. Sci."),
                ("Atmospheric Chemistry and Physics", "Atmos. Chem. Phys."),
                ("Biogeosciences", "Biogeosciences"), ("The Cryosphere", "The Cryosphere"),
                ("Earth System Dynamics", "Earth Syst. Dynam.")]
TRANS_JOURNALS = [("IEEE Transactions on Power Electronics", "IEEE Trans. Power Electron."),
                  ("IEEE Transactions on Industrial Electronics", "IEEE Trans. Ind. Electron."),
                  ("IEEE Transactions on Geoscience and Remote Sensing", "IEEE Trans. Geosci. Remote Sens."),
                  ("IEEE Transactions on Antennas and Propagation", "IEEE Trans. Antennas Propag."),
                  ("IEEE Transactions on Control Systems Technology", "IEEE Trans. Control Syst. Technol.")]
CASE_JOURNALS = [("Journal of Medical Case Reports", "J. Med. Case Rep."), ("BMJ Case Reports", "BMJ Case Rep."),
                 ("Clinical Case Reports", "Clin. Case Rep."), ("Case Reports in Medicine", "Case Rep. Med."),
                 ("American Journal of Case Reports", "Am. J. Case Rep.")]
CONFERENCES = [("International Conference on Computational Science", "ICCS"),
               ("European Conference on Signal Processing", "ECSP"),
               ("International Symposium on Distributed Computing", "ISDC"),
               ("Conference on Intelligent Transportation Systems", "ITSC"),
               ("International Conference on Information Fusion", "FUSION")]
DEGREES = ["MD", "MD, PhD", "PhD", "MBBS", "MD, MPH", "MSc", "BSc", "DO", "MBChB", "RN, MSN", "PharmD"]


def new12_marks(a, order, many, letters=False):
    if not many:
        return ""
    return "$^{" + ",".join(("abcdefgh"[order.index(x)] if letters else str(order.index(x) + 1))
                           for x in a["affiliations"]) + "}$"


def new12_optics(p):
    """revtex4-1 as an optics letter is filled in by hand: the names in one centred paragraph with
    the letters of their affiliations, the affiliations in one paragraph, the corresponding
    author, the dates; the journal's head on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new12-optics")
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    c = g.randrange(len(p.authors))
    names = []
    for k, a in enumerate(p.authors):
        m = new12_marks(a, order, many, True)
        if k == c:
            m = (m[:-2] + ",*}$") if m else "$^{*}$"
        names.append(tex(p.name(a)) + m + new5_orcid(p, g, 0.1))
    shown = new_join(names, g) if g.random() < 0.5 else ", ".join(names)
    aff = " ".join(("$^{" + "abcdefgh"[k] + "}$" if many else "") + tex(affs[x]) + ("" if many and k == len(order) - 1 else (";" if many else "")) for k, x in enumerate(order))
    mail = "$^*$Corresponding author: " + tex(real_email(p, p.authors[c]))
    received = p.year - (1 if p.month < 3 else 0)
    dates = ("Received " + new11_day(g, (p.month - 2) % 12, received) + "; accepted "
             + new11_day(g, p.month, p.year))
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(OPTICS_JOURNALS)
        head = ("{\\small " + tex(p.journal) + " / Vol. " + str(p.volume) + ", No. " + str(p.issue) + " / "
                + str(g.randint(1, 28)) + " " + MONTHS[p.month] + " " + str(p.year) + " / pp. "
                + str(p.first_page) + "--" + str(p.last_page) + "}")
        foot = "{\\small doi: " + tex(p.doi) + "}\\hfil" if p.doi_printed else ""
    doc = ["\\documentclass[" + g.choice(["aps,pra", "aps,prl", "aip"]) + ",10pt,nofootinbib]{revtex4-1}",
           "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           "\\usepackage{orcidlink}" if getattr(p, "new5_orcid", False) else "",
           new11_first_page(head, foot), "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\begin{center}{\\Large\\bfseries " + tex(p.title) + "}\\\\[2ex]{\\normalsize " + shown + "}\\\\[1ex]"
           "{\\small\\itshape " + aff + "}\\\\[0.5ex]{\\small " + mail + "}\\\\[0.5ex]{\\footnotesize " + dates
           + "}\\end{center}",
           "\\noindent{\\small\\bfseries " + tex(p.abstract()) + "}\\par\\medskip",
           p.table_before_title, p.body(),
           ("\\section*{Funding}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "revtex4-1", "columns": 1, "cover": False}


def new12_short_head(p):
    family = [a["surname"] for a in p.authors]
    if len(family) == 1:
        return family[0]
    if len(family) == 2:
        return family[0] + " and " + family[1]
    return family[0] + " et al."


def new12_geo(p):
    """rapport1 as a geosciences journal's paper: the names with numbers, the numbered
    affiliations, "Correspondence:", the dates, the running head naming the authors and the
    journal's citation line."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new12-geo")
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    names = new_join([tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors], g)
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    c = g.randrange(len(p.authors))
    corr = "Correspondence: " + tex(p.name(p.authors[c])) + " (" + tex(real_email(p, p.authors[c])) + ")"
    received = p.year - (1 if p.month < 4 else 0)
    dates = ("Received: " + new11_day(g, (p.month - 3) % 12, received) + " -- Discussion started: "
             + new11_day(g, (p.month - 2) % 12, received) + "\\\\ Revised: " + new11_day(g, (p.month - 1) % 12, p.year)
             + " -- Accepted: " + new11_day(g, p.month, p.year))
    run = tex(new12_short_head(p)) + ": " + tex(" ".join(p.title.split()[:6]))
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(GEO_JOURNALS)
        head = ("{\\small " + tex(p.journal_short) + ", " + str(p.volume) + ", " + str(p.first_page) + "--"
                + str(p.last_page) + ", " + str(p.year) + "}")
        # The DOI and the licence stand apart in the foot, as the journal sets them.
        foot = ("{\\small https://doi.org/" + tex(p.doi) + "}\\qquad " if p.doi_printed else "")
        foot += "{\\small \\copyright\\ Author(s) " + str(p.year) + ". CC BY 4.0 License.}\\hfil"
        dates = dates + "\\\\ Published: " + new11_day(g, (p.month + 1) % 12, p.year)
    else:
        head = "{\\small Preprint. Discussion started: " + new11_day(g, p.month, p.year) + "}"
    doc = ["\\documentclass[a4paper]{rapport1}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n\\renewcommand\\thesection{\\arabic{section}}",
           hyperref_lines(p), new11_first_page(head, foot),
           "\\makeatletter\\def\\ps@newrun{\\def\\@oddhead{\\small " + run + "\\hfil\\thepage}"
           "\\let\\@evenhead\\@oddhead\\let\\@oddfoot\\@empty\\let\\@evenfoot\\@empty}\\makeatother",
           "\\pagestyle{newrun}", "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\begin{flushleft}{\\LARGE\\bfseries " + tex(p.title) + "}\\\\[2ex]{\\large " + names + "}\\\\[1ex]"
           "{\\small " + aff + "}\\\\[1ex]{\\small " + corr + "}\\\\[1ex]{\\footnotesize " + dates + "}\\end{flushleft}",
           "\\noindent\\textbf{Abstract.} " + tex(p.abstract()) + "\\par\\medskip",
           p.table_before_title, p.body(),
           ("\\section*{Financial support}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "rapport1", "columns": 1, "cover": False}


def new12_trans(p):
    """report as an engineering transactions' paper is filled in by hand: the names in one line,
    the first page's note "Manuscript received ...", who is with which institution, the journal's
    head in capitals, the biographies at the end."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new12-trans")
    p.authors = p.authors[:8]
    order, affs = new_affiliations(p, g)
    grade = lambda: g.choice(["", "", ", Member, IEEE", ", Senior Member, IEEE", ", Student Member, IEEE",
                              ", Fellow, IEEE"])
    names = [tex(p.name(a)) + grade() for a in p.authors]
    shown = new_join(names, g)
    received = p.year - (1 if p.month < 4 else 0)
    note = ("Manuscript received " + MONTHS[(p.month - 3) % 12] + " " + str(g.randint(1, 28)) + ", "
            + str(received) + "; revised " + MONTHS[(p.month - 1) % 12] + " " + str(g.randint(1, 28)) + ", "
            + str(p.year) + "; accepted " + MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year)
            + ". " + (new_funding(p, g) + " " if p.funding else ""))
    for x in order:
        who = [a for a in p.authors if a["affiliations"][0] == x]
        if not who:
            continue
        whom = new_join([tex(p.name(a)) for a in who], g)
        note += (whom + (" are" if len(who) > 1 else " is") + " with the " + tex(affs[x]) + " (e-mail: "
                 + ", ".join(tex(real_email(p, a)) for a in who) + "). ")
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(TRANS_JOURNALS)
        # A head as wide as the line keeps a blank before the sheet's number: without it a long
        # journal's head ran its year into the number ("OCTOBER 20051658").
        head = ("{\\footnotesize " + tex(p.journal.upper()) + ", VOL. " + str(p.volume) + ", NO. " + str(p.issue)
                + ", " + MONTHS[p.month].upper() + " " + str(p.year) + "}\\hspace{1em plus 1fill}{\\footnotesize "
                + str(p.first_page) + "}")
        if p.doi_printed:
            note += "Digital Object Identifier " + tex(p.doi)
    bios = "\n".join("\\noindent\\textbf{" + tex(p.name(a)) + "} received the " + g.choice(["B.Sc.", "M.Sc.", "Ph.D."])
                     + " degree from " + tex(new11_affiliation(p, a["affiliations"][0])[0]) + " in "
                     + str(p.year - g.randint(3, 20)) + ". " + g.choice(["His", "Her", "Their"])
                     + " research interests include " + tex(", ".join(p.keywords[:2])) + ".\\par\\medskip"
                     for a in p.authors[:4])
    doc = ["\\documentclass[10pt,twoside]{report}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n\\renewcommand\\thesection{\\arabic{section}}",
           hyperref_lines(p), new11_first_page(head, foot), "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\begin{center}{\\LARGE " + tex(p.title) + "}\\\\[2ex]{\\large " + shown + "}\\end{center}",
           "{\\renewcommand\\thefootnote{}\\footnotetext{" + note + "}}",
           "\\noindent\\textbf{\\textit{Abstract}---" + tex(p.abstract()) + "}\\par\\medskip",
           "\\noindent\\textbf{\\textit{Index Terms}---" + tex(", ".join(p.keywords)) + ".}\\par",
           p.table_before_title, p.body(), "\\section*{Biographies}", bios, "\\end{document}"]
    return doc, {"class": "report", "columns": 1, "cover": False}


def new12_case(p):
    """rapport3 as a medical case report: "Case Report" above the title, the names with their
    degrees and numbers, the departments, the corresponding author's address, the journal's head
    on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new12-case")
    p.authors = p.authors[:10]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    names = [tex(p.name(a)) + ", " + g.choice(DEGREES) + new12_marks(a, order, many) for a in p.authors]
    shown = ("; ".join(names) if g.random() < 0.3 else new_join(names, g))
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    c = g.randrange(len(p.authors))
    corr = ("\\textbf{Correspondence:} " + tex(p.name(p.authors[c])) + ", " + tex(affs[p.authors[c]["affiliations"][0]])
            + ". E-mail: " + tex(real_email(p, p.authors[c])))
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(CASE_JOURNALS)
        head = ("{\\small " + tex(p.journal) + " (" + str(p.year) + ") " + str(p.volume) + ":" + str(p.first_page)
                + "--" + str(p.last_page) + "}")
        foot = "{\\small https://doi.org/" + tex(p.doi) + "}\\hfil" if p.doi_printed else ""
    kind = g.choice(["Case Report", "CASE REPORT", "Case report", "Clinical Case"])
    doc = ["\\documentclass{rapport3}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n\\renewcommand\\thesection{\\arabic{section}}",
           hyperref_lines(p), new11_first_page(head, foot), "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\begin{flushleft}{\\small\\bfseries " + kind + "}\\\\[1ex]{\\LARGE\\bfseries " + tex(p.title)
           + "}\\\\[2ex]{\\normalsize " + shown + "}\\\\[1ex]{\\small " + aff + "}\\end{flushleft}",
           "{\\renewcommand\\thefootnote{}\\footnotetext{" + corr + "}}",
           "\\noindent\\textbf{Background:} " + tex(p.abstract()) + "\\par\\medskip",
           "\\noindent\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "\\par",
           p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "rapport3", "columns": 1, "cover": False}


def new12_math(p):
    """smfbook as a mathematics preprint is filled in: the names in capitals centred, each address
    and e-mail in a footnote, "Date:", the subject classification and key words."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new12-math")
    p.authors = p.authors[:5]
    order, affs = new_affiliations(p, g)
    names = []
    for a in p.authors:
        note = tex(affs[a["affiliations"][0]]) + g.choice([". E-mail address: ", ". \\textit{E-mail:} ", ", "]) \
            + tex(real_email(p, a))
        names.append(tex(p.name(a)).upper() + "\\footnote{" + note + "}")
    shown = new_join(names, g) if g.random() < 0.6 else " \\\\ ".join(names)
    date = g.choice(["Date: ", "\\textit{Date}: ", "Date: "]) + MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " \
        + str(p.year) + "."
    msc = "2010 \\textit{Mathematics Subject Classification.} " + str(g.randint(11, 60)) + "A" + str(g.randint(10, 99)) + "."
    doc = ["\\documentclass{smfbook}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n\\renewcommand\\thesection{\\arabic{section}}", hyperref_lines(p),
           "\\begin{document}", "\\thispagestyle{empty}",
           "\\begin{center}{\\Large\\bfseries " + tex(p.title).upper() + "}\\\\[2ex]{\\normalsize " + shown + "}\\end{center}",
           # A footnote without a mark: the class sets its marks in parentheses.
           "\\makeatletter{\\def\\@makefnmark{}\\footnotetext{" + date + " " + msc + " \\textit{Key words and phrases.} "
           + tex(", ".join(p.keywords)) + ".}}\\makeatother",
           "\\begin{quote}\\small\\textsc{Abstract.} " + tex(p.abstract()) + "\\end{quote}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "smfbook", "columns": 1, "cover": False}


def new12_conf(p):
    """semproc as a conference's paper is filled in: the names in one line joined by commas and
    "and", the institutions below with their numbers, the e-mails, the conference's footnote."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new12-conf")
    p.authors = p.authors[:8]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    names = new_join([tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors], g)
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    mails = ", ".join(tex(real_email(p, a)) for a in p.authors[:3])
    foot = ""
    if g.random() < 0.6:
        name, short = g.choice(CONFERENCES)
        n = g.randint(2, 30)
        ordinal = str(n) + {1: "st", 2: "nd", 3: "rd"}.get(n if n < 20 else n % 10, "th")
        p.journal = "Proceedings of the " + ordinal + " " + name + " (" + short + " " + str(p.year) + ")"
        p.journal_short = short + " " + str(p.year)
        place = new11_affiliation(p, order[0])[1]
        foot = ("{\\renewcommand\\thefootnote{}\\footnotetext{" + tex(p.journal) + ", " + tex(place) + ", "
                + MONTHS[p.month] + " " + str(g.randint(1, 25)) + "--" + str(g.randint(26, 28)) + ", " + str(p.year) + ".}}")
    # The class loads hyperref itself.
    doc = ["\\documentclass{semproc}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           hyperref_lines(p, loaded_by_class=True),
           "\\begin{document}", "\\thispagestyle{empty}",
           "\\begin{center}{\\Large\\bfseries " + tex(p.title) + "}\\\\[2ex]{\\large " + names + "}\\\\[1ex]{\\small "
           + aff + "}\\\\[0.5ex]{\\footnotesize\\ttfamily " + mails + "}\\end{center}", foot,
           "\\begin{quote}\\small\\textbf{Abstract.} " + tex(p.abstract()) + "\\end{quote}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "semproc", "columns": 1, "cover": False}


# -- the set "classes-new13": a thesis' title page, a technical report's cover, a law or
# humanities journal, an extended abstract, a comment with its authors at the foot of page 1
# and a bilingual title page --
# hepthesis (a thesis' title page: the title, the name, "A thesis submitted in partial
# fulfilment of the requirements for the degree of ...", the university, the month and year,
# the supervisors and examiners, who are not authors; the declaration's page after it), scrbook
# (a technical report's cover: the report's number, the title, "Prepared by" the names and their
# institution, "Prepared for" a sponsor with its contract and its officer, the date and the
# distribution; the documentation page after it lists the names family name first), journal (a
# law or humanities journal: the names in small capitals with a star footnote of each author's
# position and thanks to colleagues; the journal's head or a draft's line), abstbook (an extended
# abstract or a poster in a book of abstracts: the names with numbers, the numbered
# affiliations run together in one paragraph, the presenting author's e-mail; the meeting's
# head), boek3 (a comment or letter: the journal's head, "Comment on ..." or the letter's title,
# the text, and the names and addresses at the foot of page 1) and bookest (a journal's
# bilingual title page: the English title, the title in Portuguese, Spanish or French, the names
# with numbers, the affiliations, the abstract and its translation with the key words of both).
# Seeds quillery-classes-new13-1 and -3 are tuned on; quillery-classes-new13-2 and -4 are scored
# only in totals.
NEW13_CLASS_LAYOUTS = ["new13-thesis", "new13-report", "new13-law", "new13-abstract", "new13-comment",
                       "new13-bilingual"]
# The journals' papers are published or posted as drafts; the thesis, the report and the
# abstract print no volume, issue, pages or DOI of their own.
NEW13_CLASS_SOMETIMES_PREPRINTS = {"new13-law", "new13-bilingual"}
NEW13_CLASS_PREPRINTS = {"new13-thesis", "new13-report", "new13-abstract"}
REAL_NAME_COUNTS["classes-new13"] = ([1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 12], 5)
COMPOUND_NAMES["classes-new13"] = [
    ("Marie-Claude", "Des Rosiers"), ("Jan Willem", "van den Bosch"), ("María José", "Fernández de Córdoba"),
    ("Pier Paolo", "Dal Molin"), ("Thorsten", "von Oettingen"), ("Nurul Izzah", "binti Rahman"),
    ("Muhammad Haziq", "bin Yusoff"), ("Aoife", "Ní Bhriain"), ("Seán", "Ó Ceallaigh"),
    ("Anne-Marie", "Saint-Jacques"), ("João Pedro", "dos Reis Ferreira"), ("Minh Chau", "Pham"),
    ("Hye-jin", "Yoon"), ("Chia-Hsuan", "Tsai"), ("Francesca", "Lo Presti"), ("Wouter", "De Clercq"),
    ("Magnus", "af Ugglas"), ("Mercedes", "López-Aranguren"), ("Dáithí", "Mac Suibhne"),
    ("Zeynep", "Arslan-Yıldız"), ("Ioana", "Vlădescu"), ("Konstantin", "von der Heyde"),
    ("Yasmine", "Ben Salem"), ("Kirsten", "ter Meulen"),
]
PLAIN_NAMES["classes-new13"] = (
    ["Akosua", "Bjarnheiður", "Chinedu", "Dobromir", "Eldbjørg", "Fiifi", "Gediminas", "Halldóra", "Ifeoma",
     "Jorunn", "Kahurangi", "Lauma", "Mpho", "Nneka", "Oluwaseun", "Pelle", "Rangi", "Siv", "Tendai",
     "Ugne", "Vesna", "Wikitoria", "Yaroslava", "Zivile", "Anahera", "Brynja", "Kwabena", "Nia", "Tuula",
     "Ofri"],
    ["Baimukhanova", "Bergsland", "Šimůnek", "Jabłońska", "Lindholm", "Fossheim", "Åkesson", "Väisänen",
     "Petrauskas", "Hákonardóttir", "Kowalczyk", "Wahlqvist", "Ndlovu", "Onyekachi", "Adeyemi", "Korhonen",
     "Leinonen", "Strømsnes", "Haile", "Procházková", "Mäkelä", "Östlund", "Mensah", "Sarsenbayev",
     "Te Awa", "Tuiasosopo", "Ross", "Hale", "Stone", "Yu"])
AUTHOR_AFFILIATIONS["classes-new13"] = [
    ("Vrije Universiteit Brussel", "Brussels, Belgium"), ("Université de Montréal", "Montréal, QC, Canada"),
    ("Universidad de Sevilla", "Sevilla, Spain"), ("Universidade Federal de Minas Gerais", "Belo Horizonte, Brazil"),
    ("University of Arizona", "Tucson, AZ, USA"), ("Universiti Sains Malaysia", "Penang, Malaysia"),
    ("Universitetet i Bergen", "Bergen, Norway"), ("National University of Ireland Galway", "Galway, Ireland"),
    ("Pohang University of Science and Technology", "Pohang, Republic of Korea"),
    ("Victoria University of Wellington", "Wellington, New Zealand"), ("Uniwersytet Jagielloński", "Kraków, Poland"),
    ("Universidad Nacional Autónoma de México", "Ciudad de México, Mexico"),
    ("National Tsing Hua University", "Hsinchu, Taiwan"), ("Göteborgs universitet", "Göteborg, Sweden"),
    ("University of Cape Town", "Cape Town, South Africa"), ("Sandia National Laboratories", "Albuquerque, NM, USA"),
    ("Universität Heidelberg", "Heidelberg, Germany"), ("Hacettepe Üniversitesi", "Ankara, Turkey"),
    ("Universität Bern", "Bern, Switzerland"), ("Universidad de la República", "Montevideo, Uruguay"),
]
AUTHOR_FUNDERS["classes-new13"] = [
    "the Research Foundation -- Flanders (FWO) under grant G0A1523N",
    "the Natural Sciences and Engineering Research Council of Canada (RGPIN-2019-04321)",
    "the Research Council of Norway (grant 315678)", "Science Foundation Ireland (19/FFP/6789)",
    "the National Science Centre, Poland (2019/35/D/ST5/01234)",
    "CNPq (grant 308765/2019-2)", "the Swedish Research Council (2019-05123)",
    "the U.S. Department of Energy's National Nuclear Security Administration under contract DE-NA0003525"]
THESIS_DEGREES = ["Doctor of Philosophy", "Master of Science", "Master of Philosophy", "Doctor of Science",
                  "Master of Engineering", "Master of Arts"]
THESIS_SUBJECTS = ["Physics", "Computer Science", "Chemistry", "Mechanical Engineering", "Linguistics",
                   "Earth Sciences", "Mathematics", "Public Health"]
REPORT_SPONSORS = ["U.S. Department of Energy, Office of Science", "Office of Naval Research",
                   "European Commission, Directorate-General for Research and Innovation",
                   "Norwegian Public Roads Administration", "National Aeronautics and Space Administration",
                   "Federal Highway Administration, U.S. Department of Transportation",
                   "Environment and Climate Change Canada"]
LAW_JOURNALS = [("Journal of Law and Society", "J. Law Soc."), ("Law and Philosophy", "Law Philos."),
                ("Modern Law Review", "Mod. Law Rev."), ("Legal Studies", "Leg. Stud."),
                ("Journal of the History of Ideas", "J. Hist. Ideas"), ("Law & Social Inquiry", "Law Soc. Inq."),
                ("Journal of Legal Analysis", "J. Legal Anal."), ("Philosophy & Public Affairs", "Philos. Public Aff.")]
POSITIONS = ["Associate Professor of Law", "Professor of History", "Assistant Professor of Philosophy",
             "Lecturer in Law", "Senior Lecturer in Legal Theory", "Reader in Intellectual History",
             "Professor of Political Science", "Postdoctoral Fellow"]
MEETINGS = [("International Symposium on Molecular Spectroscopy", "ISMS"),
            ("European Geosciences Union General Assembly", "EGU"),
            ("International Conference on Soft Matter", "ICSM"),
            ("Nordic Conference on Plasma Physics", "NCPP"),
            ("International Workshop on Computational Linguistics", "IWCL")]
COMMENT_JOURNALS = [("Proceedings of the National Academy of Sciences of the United States of America", "PNAS"),
                    ("Journal of Fluid Mechanics", "J. Fluid Mech."), ("American Journal of Physics", "Am. J. Phys."),
                    ("Journal of Applied Physics", "J. Appl. Phys."), ("Journal of Hydrology", "J. Hydrol."),
                    ("Physics of Fluids", "Phys. Fluids")]
BILINGUAL_JOURNALS = [("Revista Brasileira de Ensino de Física", "Rev. Bras. Ensino Fís.", "pt"),
                      ("Revista Mexicana de Física", "Rev. Mex. Fís.", "es"), ("Ciência Rural", "Cienc. Rural", "pt"),
                      ("Revista de Biología Tropical", "Rev. Biol. Trop.", "es"),
                      ("Acta Botanica Brasilica", "Acta Bot. Bras.", "pt"),
                      ("Canadian Journal of Forest Research", "Can. J. For. Res.", "fr")]
SECOND_LANGUAGE = {
    "pt": ("Resumo", "Palavras-chave", ["Análise de {} em {}", "Um estudo sobre {} e {}", "Efeitos de {} sobre {}"],
           ["modelos térmicos", "redes de sensores", "solos tropicais", "ondas não lineares", "ensino de física",
            "sistemas agrícolas", "dados experimentais"],
           "Neste trabalho apresentamos um estudo sobre o problema e discutimos os resultados obtidos. "
           "Os dados indicam uma relação clara entre as variáveis analisadas, e as conclusões são discutidas."),
    "es": ("Resumen", "Palabras clave", ["Análisis de {} en {}", "Un estudio sobre {} y {}", "Efectos de {} sobre {}"],
           ["modelos térmicos", "redes de sensores", "suelos tropicales", "ondas no lineales", "bosques secos",
            "sistemas agrícolas", "datos experimentales"],
           "En este trabajo presentamos un estudio del problema y discutimos los resultados obtenidos. "
           "Los datos muestran una relación clara entre las variables, y se discuten las conclusiones."),
    "fr": ("Résumé", "Mots-clés", ["Analyse des {} dans les {}", "Une étude des {} et des {}", "Effets des {} sur les {}"],
           ["modèles thermiques", "réseaux de capteurs", "sols boréaux", "ondes non linéaires", "forêts mixtes",
            "systèmes agricoles", "données expérimentales"],
           "Dans ce travail, nous présentons une étude du problème et discutons les résultats obtenus. "
           "Les données montrent une relation nette entre les variables, et les conclusions sont discutées."),
}


def new13_other(p, g, k=1):
    """Names of people who are not the paper's authors (supervisors, examiners, officers, colleagues
    thanked), drawn from the set's pools as the authors' are."""
    given, surnames = PLAIN_NAMES[p.author_set]
    own = {a["surname"] for a in p.authors}
    out = []
    while len(out) < k:
        if g.random() < 0.3:
            gv, s = g.choice(COMPOUND_NAMES[p.author_set])
        else:
            gv, s = g.choice(given + pools.GIVEN_TEST), g.choice(surnames + pools.SURNAME_TEST)
        if s in own:
            continue
        own.add(s)
        out.append(gv + " " + s)
    return out


def new13_thesis(p):
    """hepthesis' title page as a thesis' author fills it in: the title, the name, the degree it
    was submitted for, the university, the date, the supervisors and examiners; the declaration's
    page after it."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new13-thesis")
    p.authors = p.authors[:1]
    a = p.authors[0]
    inst, place = new11_affiliation(p, a["affiliations"][0])
    subject = g.choice(THESIS_SUBJECTS)
    degree = g.choice(THESIS_DEGREES)
    by = g.choice(["", "by\\\\[1ex]", "\\textit{by}\\\\[1ex]"])
    sub = g.choice(["A thesis submitted in partial fulfilment of the requirements for the degree of",
                    "A thesis submitted in fulfilment of the requirements for the degree of",
                    "A dissertation submitted for the degree of",
                    "Thesis submitted for the degree of"])
    people = new13_other(p, g, 4)
    titles = lambda: g.choice(["Prof. ", "Dr. ", "Professor ", "Dr "])
    if g.random() < 0.5:
        sup = ("\\textbf{Supervisor" + ("s" if g.random() < 0.5 else "") + ":} " + titles() + tex(people[0])
               + (" and " + titles() + tex(people[1]) if g.random() < 0.6 else ""))
    else:
        sup = ("Supervisor: " + titles() + tex(people[0]) + "\\\\ Co-supervisor: " + titles() + tex(people[1]))
    exa = ""
    if g.random() < 0.5:
        exa = ("\\\\[1ex] " + g.choice(["Examiners: ", "\\textbf{Examining committee:} "]) + titles() + tex(people[2])
               + " (" + tex(new11_affiliation(p, (a["affiliations"][0] + 1) % 5)[0]) + "), " + titles() + tex(people[3]))
    date = MONTHS[p.month] + " " + str(p.year) if g.random() < 0.7 else str(p.year)
    decl = ("\\chapter*{Declaration}\\thispagestyle{empty}I, " + tex(p.name(a)) + ", declare that this thesis titled, "
            "``" + tex(p.title) + "'', and the work presented in it are my own. I confirm that this work was done "
            "wholly while in candidature for a research degree at this University.\\par\\bigskip Signed: "
            "\\hrulefill\\par Date: \\hrulefill" if g.random() < 0.5
            else "\\chapter*{Abstract}\\thispagestyle{empty}" + tex(p.abstract()))
    doc = ["\\documentclass[a4paper,12pt]{hepthesis}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}"
           "\n\\renewcommand\\thesection{\\arabic{section}}", hyperref_lines(p), "\\begin{document}",
           "\\thispagestyle{empty}\\begin{center}\\vspace*{2cm}{\\LARGE\\bfseries " + tex(p.title) + "}\\\\[3ex]"
           + by + "{\\Large " + tex(p.name(a)) + "}\\\\[6ex]{\\normalsize " + sub + "}\\\\[1ex]{\\large " + degree
           + (" in " + subject if g.random() < 0.5 else "") + "}\\\\[2ex]"
           + ("Department of " + subject + "\\\\ " if g.random() < 0.6 else "") + tex(inst) + "\\\\ " + tex(place)
           + "\\\\[4ex]" + date + "\\\\[6ex]{\\small " + sup + exa + "}\\end{center}\\clearpage",
           decl, "\\chapter{Introduction}", p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "hepthesis", "columns": 1, "cover": False}


def new13_report(p):
    """scrbook as a technical report's cover: the report's number, the title, "Prepared by" the
    names and their institution, "Prepared for" the sponsor, the date, the distribution; the
    documentation page after it."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new13-report")
    p.authors = p.authors[:6]
    order, affs = new_affiliations(p, g)
    inst = new11_affiliation(p, order[0])[0]
    letters = "".join(w[0] for w in inst.split() if w[:1].isupper())[:5] or "TR"
    number = g.choice(["Technical Report " + letters + "-TR-" + str(p.year) + "-" + "%02d" % g.randint(1, 40),
                       "Report No. " + letters + "/" + str(p.year) + "/" + "%03d" % g.randint(1, 300),
                       "SAND" + str(p.year) + "-" + str(g.randint(1000, 9999)),
                       "Report " + str(g.randint(100, 999)) + "-" + str(p.year % 100)])
    if g.random() < 0.5:
        names = "\\\\ ".join(tex(p.name(a)) for a in p.authors) + "\\\\[1ex]{\\small " + "\\\\ ".join(tex(affs[x]) for x in order) + "}"
    else:
        names = new_join([tex(p.name(a)) for a in p.authors], g) + "\\\\[1ex]{\\small " + tex(affs[order[0]]) + "}"
    sponsor = g.choice(REPORT_SPONSORS)
    officer = new13_other(p, g, 1)[0]
    contract = g.choice(["Contract No. ", "Grant No. ", "Under Contract "]) + g.choice(["N00014-", "DE-AC04-", "DTFH61-"]) \
        + str(g.randint(10, 19)) + "-" + g.choice(["C", "D", "1"]) + "-" + str(g.randint(1000, 9999))
    prepared_for = ("\\textbf{Prepared for}\\\\ " + tex(sponsor) + "\\\\ " + contract
                    + ("\\\\ " + g.choice(["Program Officer: ", "Technical Monitor: ", "Attn: "]) + "Dr. " + tex(officer)
                       if g.random() < 0.6 else ""))
    date = MONTHS[p.month] + " " + str(p.year)
    dist = g.choice(["Approved for public release; distribution is unlimited.",
                     "Distribution Statement A: Approved for public release.", "Unlimited release."])
    cover = ("\\begin{titlepage}\\begin{flushleft}{\\small " + tex(number) + "}\\\\[0.5ex]{\\small " + date + "}\\\\[6ex]"
             "{\\LARGE\\bfseries " + tex(p.title) + "}\\\\[6ex]\\textbf{" + g.choice(["Prepared by", "Authors", "Prepared by:"])
             + "}\\\\ " + names + "\\\\[6ex]" + prepared_for + "\\\\[8ex]{\\footnotesize " + dist
             + "}\\end{flushleft}\\end{titlepage}")
    if g.random() < 0.5:
        inverted = "; ".join(tex(a["surname"] + ", " + a["given"]) for a in p.authors)
        second = ("\\noindent{\\small\\textbf{REPORT DOCUMENTATION PAGE}\\par\\medskip 1. REPORT DATE: "
                  + "%02d" % (p.month + 1) + "-" + str(p.year) + "\\par 2. REPORT TYPE: Final\\par 3. TITLE: " + tex(p.title)
                  + "\\par 4. AUTHOR(S): " + inverted + "\\par 5. PERFORMING ORGANIZATION: " + tex(inst)
                  + "\\par 6. SPONSORING AGENCY: " + tex(sponsor) + "\\par 7. ABSTRACT: " + tex(p.abstract()) + "}")
    else:
        second = "\\chapter*{Abstract}" + tex(p.abstract())
    doc = ["\\documentclass[11pt,oneside]{scrbook}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}"
           "\n\\renewcommand\\thesection{\\arabic{section}}", hyperref_lines(p), "\\begin{document}", cover,
           "\\thispagestyle{empty}" + second, "\\chapter{Introduction}", p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "scrbook", "columns": 1, "cover": False}


def new13_law(p):
    """journal as a law or humanities journal prints it: the names in small capitals with a star
    footnote of each author's position, degrees and thanks; the journal's head, or a draft's line
    on a paper posted before it appeared."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new13-law")
    p.authors = p.authors[:3]
    marks = ["*", "**", "***"] if g.random() < 0.6 else ["\\dagger", "\\ddagger", "\\S"]
    names, notes = [], []
    for k, a in enumerate(p.authors):
        m = marks[k]
        names.append("\\textsc{" + tex(p.name(a)) + "}$^{" + m + "}$")
        inst = new11_affiliation(p, a["affiliations"][0])[0]
        note = "$^{" + m + "}$" + g.choice(POSITIONS) + ", " + tex(inst) + "."
        if g.random() < 0.4:
            note += " " + g.choice(["J.D.", "LL.M.", "Ph.D.", "D.Phil."]) + ", " + tex(new11_affiliation(p, (a["affiliations"][0] + 2) % 5)[0]) + "."
        if k == 0:
            thanked = new13_other(p, g, g.randint(1, 3))
            note += (" " + g.choice(["I am grateful to ", "Many thanks to ", "For helpful comments I thank "])
                     + tex(new_join(thanked, g)) + g.choice([" for comments on earlier drafts.", ", and to the participants of the "
                                                            "faculty workshop.", "."]) + " All errors are my own.")
        if g.random() < 0.5:
            note += " E-mail: " + tex(real_email(p, a)) + "."
        notes.append(note)
    shown = new_join(names, g, amp=g.random() < 0.4)
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(LAW_JOURNALS)
        head = g.choice([
            "{\\small\\itshape " + tex(p.journal) + "}\\hfill{\\small Vol. " + str(p.volume) + ", No. " + str(p.issue)
            + " (" + MONTHS[p.month] + " " + str(p.year) + "), pp. " + str(p.first_page) + "--" + str(p.last_page) + "}",
            "{\\small " + tex(p.journal.upper()) + " (" + str(p.year) + ") " + str(p.volume) + ":" + str(p.first_page)
            + "--" + str(p.last_page) + "}"])
        foot = "{\\small DOI: " + tex(p.doi) + "}\\hfil" if p.doi_printed else ""
    else:
        head = "{\\small " + g.choice(["Draft of ", "Working draft, ", "Draft -- please do not cite -- "]) + MONTHS[p.month] \
            + " " + str(g.randint(1, 28)) + ", " + str(p.year) + "}"
    kind = g.choice(["ARTICLE", "ESSAY", "Article", ""])
    doc = ["\\documentclass[11pt]{journal}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           hyperref_lines(p), new11_first_page(head, foot), "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\begin{center}" + ("{\\small " + kind + "}\\\\[1ex]" if kind else "") + "{\\Large\\bfseries " + tex(p.title)
           + "}\\\\[2ex]{\\normalsize " + shown + "}\\end{center}",
           "{\\renewcommand\\thefootnote{}\\footnotetext{" + "\\par ".join(notes) + "}}",
           "\\begin{quote}\\small\\textsc{Abstract.} " + tex(p.abstract()) + "\\end{quote}",
           p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "journal", "columns": 1, "cover": False}


def new13_abstract(p):
    """abstbook as an extended abstract or a poster's abstract: the meeting's head, the names with
    numbers, the numbered affiliations run together in one paragraph, the presenting author's
    e-mail, the key words."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new13-abstract")
    p.authors = p.authors[:8]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    c = g.randrange(len(p.authors))
    names = []
    for k, a in enumerate(p.authors):
        m = new12_marks(a, order, many)
        if k == c and len(p.authors) > 1:
            m = (m[:-2] + ",*}$") if m else "$^{*}$"
        names.append(tex(p.name(a)) + m)
    shown = new_join(names, g) if g.random() < 0.6 else ", ".join(names)
    sep = g.choice(["; ", ", ", " "])
    aff = sep.join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    mail = g.choice(["$^*$Presenting author: ", "*E-mail: ", "Contact: "]) + tex(real_email(p, p.authors[c]))
    head = ""
    if g.random() < 0.7:
        name, short = g.choice(MEETINGS)
        n = g.randint(2, 30)
        ordinal = str(n) + {1: "st", 2: "nd", 3: "rd"}.get(n if n < 20 else n % 10, "th")
        p.journal = ordinal + " " + name + " (" + short + " " + str(p.year) + ")"
        p.journal_short = short + " " + str(p.year)
        place = new11_affiliation(p, order[0])[1]
        head = "{\\small " + tex(p.journal) + ", " + tex(place) + ", " + MONTHS[p.month] + " " + str(g.randint(1, 25)) + "--" \
            + str(g.randint(26, 28)) + ", " + str(p.year) + "}"
    else:
        head = "{\\small Book of Abstracts, " + str(p.year) + "}"
    label = g.choice(["Extended Abstract", "Poster P-" + str(g.randint(1, 90)), "Oral presentation", ""])
    doc = ["\\documentclass[a4paper]{abstbook}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}"
           "\n\\renewcommand\\thesection{\\arabic{section}}",
           hyperref_lines(p), new11_first_page(head, ""), "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\begin{center}" + ("{\\small\\itshape " + label + "}\\\\[1ex]" if label else "") + "{\\large\\bfseries "
           + tex(p.title) + "}\\\\[1.5ex]{\\normalsize " + shown + "}\\\\[1ex]{\\small\\itshape " + aff
           + "}\\\\[0.5ex]{\\small " + mail + "}\\end{center}",
           "\\noindent\\textbf{Keywords:} " + tex(", ".join(p.keywords)) + "\\par\\medskip",
           tex(p.abstract()) + "\\par", p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "abstbook", "columns": 1, "cover": False}


def new13_comment(p):
    """boek3 as a comment or letter: the journal's head, the kind of piece over the title, the
    text, and the names and addresses at the foot of page 1."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new13-comment")
    p.authors = p.authors[:5]
    p.body_paragraphs = 1
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    if g.random() < 0.5:
        names = new_join([tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors], g)
        addresses = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    else:
        # Each name over its address, one a line.
        names = "\\\\ ".join(tex(p.name(a)) + ", " + tex(affs[a["affiliations"][0]]) for a in p.authors)
        addresses = ""
    mail = g.choice(["E-mail: ", "Corresponding author: ", "Author for correspondence: "]) + tex(real_email(p, p.authors[0]))
    p.journal, p.journal_short = g.choice(COMMENT_JOURNALS)
    head = g.choice([
        "{\\small " + tex(p.journal) + " (" + str(p.year) + "), vol. " + str(p.volume) + ", pp. " + str(p.first_page)
        + "--" + str(p.last_page) + "}",
        "{\\small " + tex(p.journal_short or p.journal) + " " + str(p.volume) + " (" + str(p.issue) + "), "
        + MONTHS[p.month] + " " + str(p.year) + ", " + str(p.first_page) + "--" + str(p.last_page) + "}"])
    foot = "{\\small doi:" + tex(p.doi) + "}\\hfil" if p.doi_printed else ""
    kind = g.choice(["Comment", "Letter", "Correspondence", "LETTER TO THE EDITOR", "Reply"])
    received = "Received " + new11_day(g, (p.month - 2) % 12, p.year - (1 if p.month < 2 else 0)) + "; published " \
        + new11_day(g, p.month, p.year)
    # A footnote without a mark: the class sets a full stop after the mark.
    block = ("\\makeatletter{\\long\\def\\@makefntext#1{\\noindent #1}\\footnotetext{\\normalsize " + names
             + ("\\\\ {\\small " + addresses + "}" if addresses else "") + "\\\\ {\\small " + mail + "}\\\\ {\\footnotesize "
             + received + "}}}\\makeatother")
    doc = ["\\documentclass[a4paper]{boek3}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}"
           "\n\\renewcommand\\thesection{\\arabic{section}}", hyperref_lines(p), new11_first_page(head, foot),
           "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\noindent{\\small\\bfseries " + kind + "}\\par\\medskip\\noindent{\\Large\\bfseries " + tex(p.title)
           + "}\\par\\bigskip", block, "\\noindent " + tex(p.abstract()) + "\\par", p.table_before_title, p.body(),
           "\\end{document}"]
    return doc, {"class": "boek3", "columns": 1, "cover": False}


def new13_bilingual(p):
    """bookest as a journal's bilingual title page: the English title and its translation, the
    names with numbers, the affiliations, the abstract and its translation with both lists of key
    words; the journal's head on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new13-bilingual")
    p.authors = p.authors[:8]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    journal, short, lang = g.choice(BILINGUAL_JOURNALS)
    if p.preprint:
        lang = g.choice(sorted(SECOND_LANGUAGE))
    heading, kw, forms, words, text = SECOND_LANGUAGE[lang]
    x, y = g.sample(words, 2)
    second = g.choice(forms).format(x, y)
    c = g.randrange(len(p.authors))
    names = []
    for k, a in enumerate(p.authors):
        m = new12_marks(a, order, many)
        if k == c:
            m = (m[:-2] + ",*}$") if m else "$^{*}$"
        names.append(tex(p.name(a)) + m + new5_orcid(p, g, 0.1))
    shown = new_join(names, g, amp=g.random() < 0.3)
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    mail = "$^*$" + g.choice(["Corresponding author: ", "E-mail: ", "Autor correspondente: "]) + tex(real_email(p, p.authors[c]))
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = journal, short
        head = g.choice([
            "{\\small " + tex(journal) + " " + str(p.volume) + " (" + str(p.year) + ") " + str(p.first_page) + "--"
            + str(p.last_page) + "}",
            "{\\small " + tex(journal) + ", v." + str(p.volume) + ", n." + str(p.issue) + ", p." + str(p.first_page) + "-"
            + str(p.last_page) + ", " + str(p.year) + "}",
            "{\\small " + tex(journal) + " " + str(p.volume) + "(" + str(p.issue) + "): " + str(p.first_page) + "--"
            + str(p.last_page) + ", " + MONTHS[p.month] + " " + str(p.year) + "}"])
        foot = "{\\small " + g.choice(["DOI: ", "https://doi.org/"]) + tex(p.doi) + "}\\hfil" if p.doi_printed else ""
    else:
        head = "{\\small " + g.choice(["Preprint submitted ", "Manuscript, "]) + MONTHS[p.month] + " " + str(p.year) + "}"
    dates = ("Received " + new11_day(g, (p.month - 3) % 12, p.year - (1 if p.month < 3 else 0)) + "; accepted "
             + new11_day(g, p.month, p.year)) if not p.preprint else ""
    # The class loads hyperref itself.
    doc = ["\\documentclass[a4paper,11pt]{bookest}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}"
           "\n\\renewcommand\\thesection{\\arabic{section}}", hyperref_lines(p, loaded_by_class=True),
           "\\usepackage{orcidlink}" if getattr(p, "new5_orcid", False) else "", new11_first_page(head, foot),
           "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\begin{center}{\\Large\\bfseries " + tex(p.title) + "}\\\\[1ex]{\\large\\itshape " + tex(second)
           + "}\\\\[2ex]{\\normalsize " + shown + "}\\\\[1ex]{\\small " + aff + "}\\\\[0.5ex]{\\small " + mail + "}"
           + ("\\\\[0.5ex]{\\footnotesize " + dates + "}" if dates else "") + "\\end{center}",
           "\\noindent\\textbf{Abstract.} " + tex(p.abstract()) + "\\par\\noindent\\textbf{Keywords:} "
           + tex(", ".join(p.keywords)) + "\\par\\medskip",
           "\\noindent\\textbf{" + heading + ".} " + tex(text) + "\\par\\noindent\\textbf{" + kw + ":} "
           + tex(", ".join(g.sample(words, 3))) + "\\par\\medskip",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "bookest", "columns": 1, "cover": False}


# -- the set "classes-new14": a clinical journal's title page, a chapter in an edited volume, a
# conference's grid of authors, a physics preprint of a collaboration, a working paper and a
# mathematics journal with the addresses at the end --
# boek (a clinical journal's original article: the names with their degrees "MD, PhD" and
# numbers, now and then "for the ... Investigators", the numbered affiliations, the
# correspondence, the structured abstract with the trial's registration; the head "J Clin Oncol
# 2019;37(3):612-630"), octavo (a chapter of an edited volume: the chapter's number, the title,
# the names with their institutions, the book's editors, title, publisher and pages in the
# first page's note; a draft's line on the rest), confproc (a conference's paper: the authors in
# a grid of two columns, each with the institution, the place and the e-mail; the meeting's
# note on most papers), revtex4 (a physics preprint: the repository's stamp, the names
# with the numbers of their addresses and the collaboration's name, "Submitted to ..." now and then; the
# journal's head on published papers), refrep (a working paper: the series and its number, the
# institution that issues it, the names with star notes, "This version:", the JEL codes) and
# extbook (a mathematics journal: the title and the names in capitals, the subject
# classification, the journal's head, and each author's address at the end of the paper).
# Seeds quillery-classes-new14-1 and -3 are tuned on; quillery-classes-new14-2 and -4 are scored
# only in totals.
NEW14_CLASS_LAYOUTS = ["new14-clinical", "new14-chapter", "new14-grid", "new14-collab", "new14-wp", "new14-math"]
# The journals' and the book's papers are published or posted as drafts; the conference's paper
# and the working paper print no volume, issue, pages or DOI of their own.
NEW14_CLASS_SOMETIMES_PREPRINTS = {"new14-clinical", "new14-chapter", "new14-collab", "new14-math"}
NEW14_CLASS_PREPRINTS = {"new14-grid", "new14-wp"}
REAL_NAME_COUNTS["classes-new14"] = ([1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 11, 12], 5)
COMPOUND_NAMES["classes-new14"] = [
    ("Ana Luísa", "Vasconcelos de Andrade"), ("Jean-Baptiste", "Le Goff"), ("Hendrik Jan", "van 't Hof"),
    ("Maria Grazia", "Dell'Orto"), ("Friedrich", "von Trotha"), ("Siti Aisyah", "binti Ismail"),
    ("Ahmad Faiz", "bin Kamarudin"), ("Niamh", "Ní Dhomhnaill"), ("Ciarán", "Mac Giolla Phádraig"),
    ("Pierre-Olivier", "Saint-Amour"), ("Luis Miguel", "García de la Fuente"), ("Thi Thu", "Hoang"),
    ("Seung-woo", "Baek"), ("Yu-Ting", "Hsieh"), ("Giuseppe", "La Rosa"), ("Els", "Van den Abeele"),
    ("Gustaf", "af Klint"), ("Beatriz", "Ruiz-Zorrilla"), ("Ruairí", "Ó Dálaigh"),
    ("Elif", "Kaya-Özdemir"), ("Radu", "Ţepeş"), ("Clemens", "von dem Bussche"),
    ("Karim", "Ait Ouali"), ("Anouk", "ten Brink"), ("Ingrid", "Svensdotter Lund"),
]
PLAIN_NAMES["classes-new14"] = (
    ["Adaeze", "Bolat", "Cerys", "Dagrun", "Eyerusalem", "Fenna", "Gaukhar", "Hekla", "Itzel", "Jarrah",
     "Kaito", "Liepa", "Makana", "Noémie", "Olamide", "Pálína", "Quilla", "Ruslana", "Sigrún", "Tamati",
     "Uzoma", "Vaiva", "Wairimu", "Xiomara", "Yerlan", "Zdeňka", "Aroha", "Bongani", "Kerttu", "Ilse"],
    ["Abenova", "Brekke", "Čermáková", "Dąbrowska", "Eklund", "Fjeldstad", "Grönholm", "Hyvönen",
     "Jankauskas", "Kristjánsdóttir", "Wróblewski", "Sjöberg", "Mthembu", "Chukwuma", "Okonkwo", "Tiainen",
     "Rautio", "Løvås", "Tesfaye", "Dvořáková", "Pääkkönen", "Åström", "Asante", "Zhakupov", "Te Rangi",
     "Faleolo", "Ward", "Lowe", "Park", "Orr"])
AUTHOR_AFFILIATIONS["classes-new14"] = [
    ("Universiteit Gent", "Ghent, Belgium"), ("Université Laval", "Québec, QC, Canada"),
    ("Universidad de Granada", "Granada, Spain"), ("Universidade de São Paulo", "São Paulo, Brazil"),
    ("University of Minnesota", "Minneapolis, MN, USA"), ("Universiti Putra Malaysia", "Serdang, Malaysia"),
    ("Norges teknisk-naturvitenskapelige universitet", "Trondheim, Norway"),
    ("University College Cork", "Cork, Ireland"), ("Korea Advanced Institute of Science and Technology",
                                                   "Daejeon, Republic of Korea"),
    ("University of Otago", "Dunedin, New Zealand"), ("Uniwersytet Warszawski", "Warszawa, Poland"),
    ("Pontificia Universidad Católica de Chile", "Santiago, Chile"),
    ("National Cheng Kung University", "Tainan, Taiwan"), ("Lunds universitet", "Lund, Sweden"),
    ("University of the Witwatersrand", "Johannesburg, South Africa"), ("Fermi National Accelerator Laboratory",
                                                                        "Batavia, IL, USA"),
    ("Ludwig-Maximilians-Universität München", "München, Germany"), ("Boğaziçi Üniversitesi", "İstanbul, Turkey"),
    ("Universität Wien", "Wien, Austria"), ("Universidad de la Laguna", "San Cristóbal de La Laguna, Spain"),
]
AUTHOR_FUNDERS["classes-new14"] = [
    "the Research Foundation -- Flanders (FWO) under grant 1S12345N",
    "the Fonds de recherche du Québec -- Santé (grant 298765)",
    "the Research Council of Norway (grant 334455)", "Health Research Board Ireland (HRB-ILP-2019-012)",
    "the National Science Centre, Poland (2018/31/B/HS2/00123)",
    "FAPESP (grant 2019/12345-6)", "the Swedish Research Council (2018-04567)",
    "the U.S. Department of Energy, Office of Science, under contract DE-AC02-07CH11359"]
CLINICAL_DEGREES = ["MD", "MD, PhD", "PhD", "MD, MPH", "RN, PhD", "PharmD", "MBBS, FRACP", "MSc", "DrPH",
                    "MD, MSc", "BSc", "MBChB, FRCP", "DDS, PhD", "PhD, RN"]
CLINICAL_JOURNALS = [("Journal of Clinical Oncology", "J Clin Oncol"), ("Annals of Internal Medicine", "Ann Intern Med"),
                     ("British Journal of Surgery", "Br J Surg"), ("Clinical Infectious Diseases", "Clin Infect Dis"),
                     ("Journal of the American Geriatrics Society", "J Am Geriatr Soc"),
                     ("Acta Obstetricia et Gynecologica Scandinavica", "Acta Obstet Gynecol Scand"),
                     ("Scandinavian Journal of Primary Health Care", "Scand J Prim Health Care"),
                     ("European Journal of Heart Failure", "Eur J Heart Fail")]
TRIAL_GROUPS = ["NORDIC-HF", "PROSPER-2", "CASCADE", "ARCTIC-AF", "HELIX", "SUNRISE", "TRANSIT"]
EDITED_BOOKS = [("The Cambridge Companion to Medieval Law", "Cambridge University Press", "Cambridge"),
                ("Rethinking Empire: Essays in Global History", "Routledge", "London"),
                ("Handbook of Historical Sociolinguistics", "Wiley-Blackwell", "Malden, MA"),
                ("The Oxford Handbook of Early Modern Philosophy", "Oxford University Press", "Oxford"),
                ("Memory, Place and Identity in Northern Europe", "Palgrave Macmillan", "Cham"),
                ("Translation and the Nation", "Edinburgh University Press", "Edinburgh"),
                ("Women Writers of the Enlightenment", "Brill", "Leiden")]
CONFERENCES = [("International Conference on Mechatronics and Robotics", "ICMR"),
               ("European Conference on Power Electronics", "EPE"),
               ("International Symposium on Signal Processing", "ISSP"),
               ("Nordic Workshop on Building Physics", "NBP"),
               ("International Conference on Smart Grids", "SmartGrid")]
COLLABORATIONS = ["ARGO-ND", "KALYX", "LUMEN", "BOREAS", "PICARD", "SOLSTICE"]
PHYSICS_JOURNALS = [("Physical Review D", "Phys. Rev. D"), ("The European Physical Journal C", "Eur. Phys. J. C"),
                    ("Nuclear Physics B", "Nucl. Phys. B"), ("Astroparticle Physics", "Astropart. Phys."),
                    ("Nuclear Instruments and Methods in Physics Research A", "Nucl. Instrum. Meth. A"),
                    ("Physics Letters B", "Phys. Lett. B")]
WP_SERIES = ["Working Paper No. {n}", "Discussion Paper No. {n}", "Working Paper Series, No. {n}",
             "Economics Working Papers {n}", "DP {n}", "Policy Research Working Paper {n}"]
MATH_JOURNALS = [("Mathematica Scandinavica", "Math. Scand."), ("Journal of Functional Analysis", "J. Funct. Anal."),
                 ("Proceedings of the Edinburgh Mathematical Society", "Proc. Edinb. Math. Soc."),
                 ("Glasgow Mathematical Journal", "Glasg. Math. J."),
                 ("Czechoslovak Mathematical Journal", "Czechoslovak Math. J."),
                 ("Bulletin of the Belgian Mathematical Society", "Bull. Belg. Math. Soc.")]


def new14_clinical(p):
    """boek as a clinical journal's original article: the kind of article, the title, the names
    with their degrees and numbers, the numbered affiliations, the correspondence, the structured
    abstract; the journal's head on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new14-clinical")
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    names = []
    for a in p.authors:
        names.append(tex(p.name(a)) + ", " + g.choice(CLINICAL_DEGREES) + new12_marks(a, order, many))
    shown = new_join(names, g) if g.random() < 0.4 else (", " if g.random() < 0.5 else "; ").join(names)
    group = ""
    if g.random() < 0.3:
        group = "\\par\\noindent{\\normalsize " + g.choice(["for the ", "on behalf of the "]) + g.choice(TRIAL_GROUPS) \
            + g.choice([" Trial Investigators", " Study Group", " Investigators"]) + "}"
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    c = g.randrange(len(p.authors))
    mail = (g.choice(["Correspondence: ", "Corresponding author: ", "Address correspondence to "])
            + tex(p.name(p.authors[c])) + ", " + tex(affs[p.authors[c]["affiliations"][0]]) + " (e-mail: "
            + tex(real_email(p, p.authors[c])) + ")")
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(CLINICAL_JOURNALS)
        name = p.journal if g.random() < 0.5 else p.journal_short
        head = g.choice([
            "{\\small " + tex(name) + " " + str(p.year) + ";" + str(p.volume) + "(" + str(p.issue) + "):"
            + str(p.first_page) + "--" + str(p.last_page) + "}",
            "{\\small\\itshape " + tex(p.journal) + "}\\hfill{\\small Vol. " + str(p.volume) + ", No. " + str(p.issue)
            + ", " + MONTHS[p.month] + " " + str(p.year) + ", pp. " + str(p.first_page) + "--" + str(p.last_page) + "}"])
        foot = "{\\small " + g.choice(["doi:", "DOI: ", "https://doi.org/"]) + tex(p.doi) + "}\\hfil" if p.doi_printed else ""
    else:
        head = "{\\small " + g.choice(["Manuscript submitted ", "Preprint, not peer reviewed, ", "Accepted manuscript, "]) \
            + MONTHS[p.month] + " " + str(p.year) + "}"
    kind = g.choice(["ORIGINAL ARTICLE", "Original Research", "Clinical Trial", "Original Investigation", ""])
    reg = "NCT0" + str(g.randint(1000000, 4999999))
    structured = ("\\noindent\\textbf{Background:} " + tex(p.abstract()) + "\\par\\noindent\\textbf{Methods:} "
                  "We enrolled patients at " + str(g.randint(3, 40)) + " centres and followed them for "
                  + str(g.randint(6, 60)) + " months.\\par\\noindent\\textbf{Results:} The primary end point "
                  "occurred in " + str(g.randint(10, 40)) + "\\% of the patients.\\par\\noindent\\textbf{Conclusions:} "
                  "The findings support further trials.\\par\\noindent\\textbf{Trial registration:} ClinicalTrials.gov "
                  + reg + "\\par\\medskip")
    doc = ["\\documentclass[a4paper]{boek}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}"
           "\n\\renewcommand\\thesection{\\arabic{section}}", hyperref_lines(p), new11_first_page(head, foot),
           "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\noindent" + ("{\\small\\bfseries " + kind + "}\\par\\medskip\\noindent" if kind else "")
           + "{\\Large\\bfseries " + tex(p.title) + "}\\par\\bigskip\\noindent{\\normalsize " + shown + "}"
           + group + "\\par\\medskip\\noindent{\\small " + aff
           + "}\\par\\medskip\\noindent{\\small " + mail + "}\\par\\bigskip",
           structured, "\\noindent\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "\\par\\medskip",
           p.table_before_title, p.body(),
           ("\\section*{Funding}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "boek", "columns": 1, "cover": False}


def new14_chapter(p):
    """octavo as a chapter of an edited volume: the chapter's number, the title, the names with
    their institutions, the book's editors, title, publisher and pages in the first page's note;
    a draft's line on a chapter posted before the book appeared."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new14-chapter")
    p.authors = p.authors[:4]
    # A chapter has pages in its book, no volume or issue.
    p.issues_only = True
    order, affs = new_affiliations(p, g)
    if g.random() < 0.5:
        names = "\\\\[1ex]".join("{\\scshape " + tex(p.name(a)) + "}\\\\{\\small\\itshape "
                                 + tex(affs[a["affiliations"][0]]) + "}" for a in p.authors)
    else:
        names = "{\\scshape " + tex(new_join([p.name(a) for a in p.authors], g)) + "}"
        names += "\\\\[1ex]{\\small\\itshape " + "\\\\ ".join(tex(affs[x]) for x in order) + "}"
    note = ""
    if not p.preprint:
        book, publisher, place = g.choice(EDITED_BOOKS)
        p.journal, p.journal_short = book, ""
        editors = new14_other(p, g, g.randint(1, 3))
        eds = " (ed.)" if len(editors) == 1 else " (eds.)"
        note = g.choice([
            "In: " + tex(new_join(editors, g)) + eds + ", \\textit{" + tex(book) + "}, pp. " + str(p.first_page)
            + "--" + str(p.last_page) + ". " + tex(place) + ": " + tex(publisher) + ", " + str(p.year) + ".",
            "Published in \\textit{" + tex(book) + "}, edited by " + tex(new_join(editors, g)) + " (" + tex(place)
            + ": " + tex(publisher) + ", " + str(p.year) + "), " + str(p.first_page) + "--" + str(p.last_page) + "."])
        if p.doi_printed:
            note += " DOI: " + tex(p.doi)
    else:
        note = g.choice(["Draft chapter, ", "Pre-publication draft, ", "Author's draft of "]) + MONTHS[p.month] + " " \
            + str(p.year) + ". " + g.choice(["Please do not cite without permission.", "Comments welcome.", ""])
    number = g.choice(["Chapter " + str(g.randint(1, 18)), str(g.randint(1, 18)), ""])
    doc = ["\\documentclass{octavo}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}"
           "\n\\renewcommand\\thesection{\\arabic{section}}", hyperref_lines(p), "\\begin{document}",
           "\\thispagestyle{plain}",
           "\\begin{center}" + ("{\\large " + number + "}\\\\[2ex]" if number else "") + "{\\LARGE " + tex(p.title)
           + "}\\\\[3ex]" + names + "\\end{center}",
           "{\\renewcommand\\thefootnote{}\\footnotetext{" + note + "}}",
           "\\begin{quote}\\small " + tex(p.abstract()) + "\\end{quote}",
           p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "octavo", "columns": 1, "cover": False}


def new14_grid(p):
    """confproc as a conference's paper: the title, the authors in a grid of two columns, each with
    the institution, the place and the e-mail; the meeting's note on most papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new14-grid")
    p.authors = p.authors[:8]
    drawn = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)
    cells = []
    for a in p.authors:
        inst, place = drawn[a["affiliations"][0]]
        dept = (tex(g.choice(REAL2_DEPARTMENTS)) + "\\\\ ") if g.random() < 0.4 else ""
        cells.append("{\\large " + tex(p.name(a)) + "}\\\\ " + dept + tex(inst) + "\\\\ " + tex(place)
                     + "\\\\ {\\small\\ttfamily " + tex(real_email(p, a)) + "}")
    if len(cells) == 1:
        grid = "\\begin{tabular}{c}" + cells[0] + "\\end{tabular}"
    else:
        rows = []
        for k in range(0, len(cells), 2):
            pair = [("\\begin{tabular}[t]{c}" + c + "\\end{tabular}") for c in cells[k:k + 2]]
            rows.append(" & ".join(pair) + ("" if len(pair) == 2 else " & "))
        # The rows stand apart by a blank of their own (a length after the row's break would
        # not reach below the blocks' last lines).
        grid = "\\begin{tabular}{cc}" + "\\\\\\noalign{\\vskip 2.5ex}".join(rows) + "\\end{tabular}"
    note = ""
    # The class's head holds a placeholder of the meeting's name and dates until it is set.
    head = "\\renewcommand{\\procchead}{}"
    if g.random() < 0.65:
        name, short = g.choice(CONFERENCES)
        n = g.randint(2, 30)
        ordinal = str(n) + {1: "st", 2: "nd", 3: "rd"}.get(n if n < 20 else n % 10, "th")
        p.journal = "Proceedings of the " + ordinal + " " + name + " (" + short + " " + str(p.year) + ")"
        p.journal_short = short + " " + str(p.year)
        place = drawn[p.authors[0]["affiliations"][0]][1]
        line = (tex(p.journal) + ", " + tex(place) + ", " + MONTHS[p.month] + " " + str(g.randint(1, 25)) + "--"
                + str(g.randint(26, 28)) + ", " + str(p.year))
        if g.random() < 0.5:
            note = "{\\renewcommand\\thefootnote{}\\footnotetext{" + line + ".}}"
        else:
            head = "\\renewcommand{\\procchead}{{\\small " + line + "}}"
    # The class loads hyperref itself.
    doc = ["\\documentclass[a4paper]{confproc}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}"
           "\n\\renewcommand\\thesection{\\arabic{section}}",
           hyperref_lines(p, loaded_by_class=True), head, "\\begin{document}",
           "\\begin{center}{\\LARGE\\bfseries " + tex(p.title) + "}\\\\[3ex]" + grid + "\\end{center}", note,
           "\\noindent\\textbf{\\textit{Abstract}---" + tex(p.abstract()) + "}\\par\\medskip",
           "\\noindent\\textbf{\\textit{Keywords}---" + tex(", ".join(p.keywords)) + "}\\par\\medskip",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgment}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "confproc", "columns": 1, "cover": False}


def new14_collab(p):
    """revtex4 as a physics collaboration's paper: the repository's stamp on a preprint, the names
    with the numbers of their addresses and the collaboration's name, the date, "Submitted to ..." now
    and then; the journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new14-collab")
    order, affs = new_affiliations(p, g)
    collab = g.choice(COLLABORATIONS)
    lines = []
    for a in p.authors:
        lines.append("\\author{" + tex(p.name(a)) + "}" + "".join("\\affiliation{" + tex(affs[x]) + "}"
                                                                  for x in a["affiliations"]))
    # The class sets the name in parentheses.
    other = g.choice([c for c in COLLABORATIONS if c != collab])
    collab_line = "\\collaboration{" + g.choice(["The " + collab + " Collaboration", collab + " Collaboration",
                                                 collab + " and " + other + " Collaborations"]) + "}"
    # The class prints the collaboration's name with the numbered addresses only.
    lines.append(collab_line + "\\noaffiliation")
    head = foot = ""
    submitted = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(PHYSICS_JOURNALS)
        head = g.choice([
            "{\\small " + tex(p.journal.upper()) + " \\textbf{" + str(p.volume) + "}, " + str(p.first_page) + "--"
            + str(p.last_page) + " (" + str(p.year) + ")}",
            "{\\small " + tex(p.journal_short) + " " + str(p.volume) + " (" + str(p.year) + ") " + str(p.first_page)
            + "--" + str(p.last_page) + "}"])
        foot = "{\\small DOI: " + tex(p.doi) + "}\\hfil" if p.doi_printed else ""
    else:
        yy = p.year % 100
        if p.year >= 2008:
            stamp = "arXiv:" + "%02d%02d" % (yy, p.month + 1) + "." + "%05d" % g.randint(1, 19999) + "v" \
                + str(g.randint(1, 3))
        else:
            stamp = "arXiv:hep-ex/" + "%02d%02d" % (yy, p.month + 1) + "%03d" % g.randint(1, 300)
        head = "{\\small " + stamp + " [" + g.choice(["hep-ex", "physics.ins-det", "astro-ph.HE", "nucl-ex"]) + "] " \
            + str(g.randint(1, 28)) + " " + MONTHS[p.month][:3] + " " + str(p.year) + "}"
        if g.random() < 0.3:
            submitted = "\\preprint{Submitted to " + tex(g.choice(PHYSICS_JOURNALS)[0]) + "}"
    doc = ["\\documentclass[aps,prd,preprint,superscriptaddress,nofootinbib]{revtex4}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}",
           hyperref_lines(p), new11_first_page(head, foot), "\\begin{document}",
           "\\title{" + tex(p.title) + "}", submitted, "\n".join(lines),
           "\\date{" + ("Received " if not p.preprint else "") + new11_day(g, p.month, p.year) + "}",
           "\\begin{abstract}" + tex(p.abstract()) + "\\end{abstract}", "\\maketitle", "\\thispagestyle{newfirst}",
           p.table_before_title, p.body(),
           ("\\begin{acknowledgments}" + new_funding(p, g) + "\\end{acknowledgments}") if p.funding else "",
           "\\end{document}"]
    return doc, {"class": "revtex4", "columns": 1, "cover": False}


def new14_wp(p):
    """refrep as a working paper's first page: the series and its number, the institution that
    issues it, the title, the names with star notes of their institutions, "This version:", the
    JEL codes, the key words and the abstract."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new14-wp")
    p.authors = p.authors[:5]
    drawn = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)
    marks = ["*", "\\dagger", "\\ddagger", "\\S", "\\P"]
    names, notes = [], []
    for k, a in enumerate(p.authors):
        names.append(tex(p.name(a)) + "$^{" + marks[k] + "}$")
        inst, place = drawn[a["affiliations"][0]]
        notes.append("$^{" + marks[k] + "}$" + g.choice(["Department of Economics, ", "School of Business, ", ""])
                     + tex(inst) + ", " + tex(place) + ". E-mail: " + tex(real_email(p, a)))
    shown = new_join(names, g)
    issuer = drawn[p.authors[0]["affiliations"][0]][0]
    n = g.choice([str(p.year) + "-" + "%02d" % g.randint(1, 30), str(p.year % 100) + "/" + "%02d" % g.randint(1, 30),
                  str(g.randint(100, 9999))])
    series = g.choice(WP_SERIES).format(n=n)
    top = ("{\\small " + tex(issuer) + "}\\\\{\\small\\bfseries " + tex(series) + "}" if g.random() < 0.5
           else "{\\small\\bfseries " + tex(series) + "}\\\\{\\small " + tex(issuer) + "}")
    version = g.choice(["This version: ", "First version: ", ""]) + MONTHS[p.month] + " " + str(p.year)
    jel = "JEL Classification: " + ", ".join(g.sample(["C21", "D83", "E52", "F14", "G12", "H23", "I18", "J31",
                                                       "O33", "Q54", "R11"], 3))
    doc = ["\\documentclass[a4paper]{refrep}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}"
           "\n\\renewcommand\\thesection{\\arabic{section}}", hyperref_lines(p), "\\begin{document}",
           "\\thispagestyle{empty}",
           "\\noindent" + top + "\\par\\vspace{4ex}\\begin{center}{\\LARGE\\bfseries " + tex(p.title)
           + "}\\\\[3ex]{\\large " + shown + "}\\\\[2ex]{\\small " + version + "}\\end{center}",
           "{\\renewcommand\\thefootnote{}\\footnotetext{" + "\\par ".join(notes)
           + (" " + new_funding(p, g) if p.funding else "") + "}}",
           "\\noindent\\textbf{Abstract.} " + tex(p.abstract()) + "\\par\\medskip\\noindent " + jel
           + "\\par\\noindent Keywords: " + tex(", ".join(p.keywords)) + "\\par\\medskip",
           p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "refrep", "columns": 1, "cover": False}


def new14_math(p):
    """extbook as a mathematics journal's paper: the title and the names in capitals, the subject
    classification and key words in an unmarked note, the journal's head on published papers, and
    each author's address and e-mail at the end of the paper."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new14-math")
    p.authors = p.authors[:5]
    drawn = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)
    shown = "\\MakeUppercase{" + tex(new_join([p.name(a) for a in p.authors], g)) + "}"
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(MATH_JOURNALS)
        head = g.choice([
            "{\\small " + tex(p.journal_short.upper()) + " " + str(p.volume) + " (" + str(p.year) + "), " + str(p.first_page)
            + "--" + str(p.last_page) + "}",
            "{\\small\\itshape " + tex(p.journal) + "}\\hfill{\\small Vol. " + str(p.volume) + " (" + str(p.year)
            + "), No. " + str(p.issue) + ", pp. " + str(p.first_page) + "--" + str(p.last_page) + "}"])
        foot = "{\\small doi:" + tex(p.doi) + "}\\hfil" if p.doi_printed else ""
    msc = ("2010" if p.year >= 2010 else "2000") + " \\textit{Mathematics Subject Classification.} " \
        + ", ".join(g.sample(["35J60", "46E35", "11F11", "05C15", "53C21", "60J65", "20F65"], 2)) + "."
    received = ("\\textit{Received} " + new11_day(g, (p.month - 3) % 12, p.year - (1 if p.month < 3 else 0)) + "."
                if not p.preprint else "\\textit{Date:} " + new11_day(g, p.month, p.year) + ".")
    addresses = []
    for a in p.authors:
        inst, place = drawn[a["affiliations"][0]]
        addresses.append("{\\scshape " + tex(p.name(a)) + ", " + g.choice(["Department of Mathematics, ", "Institute of Mathematics, ", ""])
                         + tex(inst) + ", " + tex(place) + "}\\par\\noindent\\textit{E-mail address:} "
                         + tex(real_email(p, a)))
    doc = ["\\documentclass[11pt]{extbook}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}"
           "\n\\renewcommand\\thesection{\\arabic{section}}", hyperref_lines(p), new11_first_page(head, foot),
           "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\begin{center}{\\large\\bfseries \\MakeUppercase{" + tex(p.title) + "}}\\\\[2ex]{\\normalsize " + shown
           + "}\\end{center}",
           "{\\renewcommand\\thefootnote{}\\footnotetext{" + received + "\\par " + msc + "\\par \\textit{Key words and phrases.} "
           + tex(", ".join(p.keywords)) + "." + ("\\par " + new_funding(p, g) if p.funding else "") + "}}",
           "\\begin{quote}\\small\\textsc{Abstract.} " + tex(p.abstract()) + "\\end{quote}",
           p.table_before_title, p.body(), "\\bigskip\\noindent " + "\\par\\medskip\\noindent ".join(addresses),
           "\\end{document}"]
    return doc, {"class": "extbook", "columns": 1, "cover": False}


def new14_other(p, g, k=1):
    """Names of people who are not the paper's authors (a book's editors), drawn from the set's
    pools as the authors' are."""
    return new13_other(p, g, k)


# -- the set "classes-new15": a nursing or education journal's manuscript, an open-access
# megajournal's first page, a history of ideas article, a planetary science letter, a computer
# science workshop's paper and a chemistry communication --
# apa6e (a manuscript's title page as the class sets it: the running head, the title, the names
# and institutions, the author note with each author's department and the correspondence, the
# abstract on the next page), regstud (a megajournal's first page: the kind of article, the names
# with numbers, ORCID marks, daggers and the corresponding author's star, the numbered
# affiliations, the side column of the citation, the academic editor, the dates and the licence),
# articoletteracdp (an article in the history of ideas: one author, rarely two, the title over a
# long subtitle, the institution, the star note of the author's position and thanks), caesar_book
# (a planetary science letter: many names with the numbers of many affiliations, the dates, the
# structured abstract), matc3mem (a workshop's paper: the names in a row or one a line, the
# institutions and the e-mail lines under them, the meeting's note and its licence) and yb-book
# (a chemistry communication: the names with the letters of their affiliations and the
# corresponding author's star, the names family name first in capitals on some papers).
# Seeds quillery-classes-new15-1 and -3 are tuned on; quillery-classes-new15-2 and -4 are scored
# only in totals.
NEW15_CLASS_LAYOUTS = ["new15-nursing", "new15-mega", "new15-history", "new15-astro", "new15-workshop", "new15-chem"]
# The journals' papers are published or posted as drafts; the manuscript and the workshop's paper
# print no volume, issue, pages or DOI of their own.
NEW15_CLASS_SOMETIMES_PREPRINTS = {"new15-mega", "new15-history", "new15-astro", "new15-chem"}
NEW15_CLASS_PREPRINTS = {"new15-nursing", "new15-workshop"}
REAL_NAME_COUNTS["classes-new15"] = ([1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15],
                                     5)
# East Asian names, printed given name first or, on some pages, family name first in capitals.
EAST_ASIAN_NAMES = [("Haruto", "Sakamoto"), ("Yuki", "Morimoto"), ("Min-jun", "Kim"), ("Ji-woo", "Lee"),
                    ("Xiaoming", "Wang"), ("Jiayi", "Chen"), ("Shun", "Takeda"), ("Seo-yeon", "Park"),
                    ("Zihan", "Liu"), ("Yuxuan", "Zhou"), ("Hye-jin", "Choi"), ("Ren", "Ishikawa"),
                    ("Wenjie", "Huang"), ("Mei", "Lin"), ("Dae-ho", "Jeong"), ("Kenta", "Fujiwara")]
COMPOUND_NAMES["classes-new15"] = [
    ("Anne-Sophie", "de Villiers"), ("João Pedro", "Castro e Silva"), ("Marie-Ève", "Lévesque-Roy"),
    ("Hans-Peter", "zu Solms"), ("Carlos Alberto", "Díaz del Castillo"), ("Aoife", "Nic Giolla Bhríde"),
    ("Pieter", "de la Rey"), ("Fatima Zahra", "El Idrissi"), ("Abdul Rahman", "bin Yusof"),
    ("Nur Amalina", "binti Razak"), ("Luca", "Dal Monte"), ("Francesca", "D'Ambrosio"),
    ("Jean-Luc", "Le Bihan"), ("Ana María", "Sánchez-Vicario"), ("Kwame", "Appiah-Kubi"),
    ("Rui", "dos Santos Lima"), ("Wim", "Van der Auwera"), ("Gerrit", "te Velde"),
    ("Dorothea", "von der Lühe"), ("Lars Erik", "Brodersen Vik"), ("Séamus", "Ó Briain"),
    ("Haruto", "Sakamoto"), ("Min-jun", "Kim"), ("Xiaoming", "Wang"), ("Hye-jin", "Choi"),
]
PLAIN_NAMES["classes-new15"] = (
    ["Aigerim", "Bodil", "Caoimhe", "Dumisani", "Eilidh", "Folasade", "Gunnhild", "Hinewai", "Ikaika",
     "Jóhanna", "Kalani", "Lumi", "Mpho", "Nanami", "Oddny", "Pania", "Rangi", "Saoirse", "Tuuli", "Ulla",
     "Vesna", "Wanjiru", "Yarran", "Zuzana", "Ásgeir", "Bheki", "Ingeborg", "Chidera", "Rahel", "Elin"],
    ["Abdrakhmanov", "Bjørnstad", "Coulibaly", "Dziedzic", "Eriksdóttir", "Fairweather", "Gołębiowska",
     "Haapala", "Ilunga", "Jovanović", "Kuznetsova", "Laaksonen", "Mwangi", "Nakashima", "Oyelaran",
     "Přibyl", "Quist", "Røsand", "Sarsenbayev", "Tuhiwai", "Urquhart", "Väisänen", "Wanyama", "Žukauskas",
     "Ngata", "Holm", "Reyes", "Kerr", "Tan", "Moe"])
AUTHOR_AFFILIATIONS["classes-new15"] = [
    ("Université de Liège", "Liège, Belgium"), ("Universidad Nacional de Córdoba", "Córdoba, Argentina"),
    ("University of Tasmania", "Hobart, TAS, Australia"), ("Kyoto University", "Kyoto, Japan"),
    ("Seoul National University", "Seoul, Republic of Korea"), ("Peking University", "Beijing, China"),
    ("UiT The Arctic University of Norway", "Tromsø, Norway"), ("University of Iceland", "Reykjavík, Iceland"),
    ("Instituto de Astrofísica de Canarias", "La Laguna, Tenerife, Spain"),
    ("Max-Planck-Institut für Sonnensystemforschung", "Göttingen, Germany"),
    ("Universidade Federal do Rio Grande do Sul", "Porto Alegre, Brazil"), ("University of Ghana", "Accra, Ghana"),
    ("Aalto University", "Espoo, Finland"), ("Università degli Studi di Padova", "Padova, Italy"),
    ("University of Nairobi", "Nairobi, Kenya"), ("Universidad de Chile", "Santiago, Chile"),
    ("Technische Universität Dresden", "Dresden, Germany"), ("University of Calgary", "Calgary, AB, Canada"),
    ("National University of Singapore", "Singapore"), ("Uniwersytet Jagielloński", "Kraków, Poland"),
    ("Université Paris Cité", "Paris, France"), ("Universiti Malaya", "Kuala Lumpur, Malaysia"),
]
AUTHOR_FUNDERS["classes-new15"] = [
    "the Fonds de la Recherche Scientifique -- FNRS (grant T.0123.19)",
    "the Japan Society for the Promotion of Science (KAKENHI 19H01234)",
    "the National Research Foundation of Korea (NRF-2019R1A2C1012345)",
    "the National Natural Science Foundation of China (grant 21973004)",
    "the Icelandic Research Fund (grant 185093-051)", "the Academy of Finland (project 321234)",
    "CONICET (PIP 11220150100123)", "the Deutsche Forschungsgemeinschaft (DFG, project 412345678)"]
NURSING_DEPARTMENTS = ["School of Nursing", "Faculty of Education", "Department of Nursing Science",
                       "School of Health Sciences", "Department of Educational Psychology",
                       "Institute of Teacher Education", "College of Nursing and Midwifery"]
MEGA_JOURNALS = [("PLOS ONE", "PLoS ONE", "10.1371/journal.pone."), ("Scientific Reports", "Sci Rep", "10.1038/s41598-019-"),
                 ("PeerJ", "PeerJ", "10.7717/peerj."), ("BMJ Open", "BMJ Open", "10.1136/bmjopen-2019-"),
                 ("Royal Society Open Science", "R Soc Open Sci", "10.1098/rsos."),
                 ("Heliyon", "Heliyon", "10.1016/j.heliyon.2019.e")]
HISTORY_JOURNALS = [("History of European Ideas", "Hist. Eur. Ideas"),
                    ("Journal of the History of Philosophy", "J. Hist. Philos."),
                    ("Intellectual History Review", "Intellect. Hist. Rev."),
                    ("British Journal for the History of Philosophy", "Br. J. Hist. Philos."),
                    ("Journal of the History of Ideas", "J. Hist. Ideas"), ("Renaissance Studies", "Renaiss. Stud.")]
SUBTITLES = ["Natural Law, Commerce and the Moral Sciences in the Scottish Enlightenment, 1740--1790",
             "Translation, Patronage and the Making of a Vernacular Canon in Early Modern Europe",
             "Reading Aristotle's Ethics in the Universities of Sixteenth-Century Italy",
             "Empire, Memory and the Politics of the Archive after 1945",
             "Conscience, Casuistry and the Confessional in Seventeenth-Century Spain",
             "Rethinking the Reception of a Contested Idea from Leibniz to the Encyclopédistes",
             "Learned Correspondence and the Circulation of Knowledge in the Republic of Letters"]
PLANETARY_JOURNALS = [("Icarus", "Icarus"), ("Planetary and Space Science", "Planet. Space Sci."),
                      ("The Planetary Science Journal", "Planet. Sci. J."),
                      ("Earth and Planetary Science Letters", "Earth Planet. Sci. Lett."),
                      ("Astronomy and Astrophysics", "A&A"), ("Journal of Geophysical Research: Planets", "J. Geophys. Res. Planets")]
WORKSHOPS15 = [("Workshop on Formal Methods for Autonomous Systems", "FMAS"),
               ("Workshop on Natural Language Processing for Social Media", "SocialNLP"),
               ("International Workshop on Software Engineering for Science", "SE4Science"),
               ("Workshop on Knowledge Graphs and Semantics for Text Retrieval", "KG4IR"),
               ("Workshop on Privacy in Machine Learning", "PriML")]
CHEM_JOURNALS15 = [("Chemical Communications", "Chem. Commun."), ("Dalton Transactions", "Dalton Trans."),
                   ("Organic and Biomolecular Chemistry", "Org. Biomol. Chem."),
                   ("New Journal of Chemistry", "New J. Chem."), ("Chemical Science", "Chem. Sci.")]
CHINESE_CHEM_JOURNALS = [("Chinese Journal of Chemistry", "Chin. J. Chem."), ("Chinese Chemical Letters", "Chin. Chem. Lett."),
                         ("Acta Physico-Chimica Sinica", "Acta Phys.-Chim. Sin.")]


def new15_ordinal_day(g, month, year):
    d = g.randint(1, 28)
    return str(d) + {1: "st", 2: "nd", 3: "rd", 21: "st", 22: "nd", 23: "rd"}.get(d, "th") + " " + MONTHS[month] + " " \
        + str(year)


def new15_initials(given):
    """A given name's initials as citation lines write them ("Jean-Baptiste" gives "J-B")."""
    return "".join("-".join(part[:1] for part in w.split("-")) for w in given.replace(".", " ").split() if w[:1].isupper())


def new15_places(p, g, count):
    """Many places for a long list of names: each author's one to three of them, the affiliations
    in the order of the authors' first numbers."""
    drawn = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], count)
    for a in p.authors:
        a["affiliations"] = sorted(g.sample(range(count), g.choice([1, 1, 1, 2, 2, 3])))
    order = []
    for a in p.authors:
        for x in a["affiliations"]:
            if x not in order:
                order.append(x)
    return order, {x: (g.choice(REAL2_DEPARTMENTS) + ", " if g.random() < 0.3 else "") + drawn[x][0] + ", "
                   + drawn[x][1] for x in order}


def new15_floats_on_own_lines(p):
    """The classes that send the floats to the end load endfloat, which reads a float's end only
    on a line of its own."""
    p.floats = p.floats.replace("\\end{table}", "\n\\end{table}\n").replace("\\end{figure}", "\n\\end{figure}\n")
    p.table_before_title = p.table_before_title.replace("\\end{table}", "\n\\end{table}\n")


def new15_nursing(p):
    """apa6e as a nursing or education journal's manuscript: the running head, the title, the names
    and their institutions as the class centres them, the author note with each author's
    department and the correspondence, the abstract and key words on the next page."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new15-nursing")
    p.authors = p.authors[:8]
    order, affs = new_affiliations(p, g)
    drawn = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)
    many = len(order) > 1
    form = g.random()
    if not many:
        shown = tex(new_join([p.name(a) for a in p.authors], g)) + "\\\\" + tex(drawn[order[0]][0])
    elif form < 0.5:
        shown = (new_join([tex(p.name(a)) + "\\textsuperscript{" + ",".join(str(order.index(x) + 1)
                                                                            for x in a["affiliations"]) + "}"
                           for a in p.authors], g)
                 + "\\\\" + "\\\\".join("\\textsuperscript{" + str(k + 1) + "}" + tex(drawn[x][0])
                                         for k, x in enumerate(order)))
    else:
        shown = "\\\\".join(tex(p.name(a)) + "\\\\" + tex(drawn[a["affiliations"][0]][0]) for a in p.authors)
    notes = []
    for a in p.authors:
        inst, place = drawn[a["affiliations"][0]]
        notes.append(tex(p.name(a)) + ", " + g.choice(NURSING_DEPARTMENTS) + ", " + tex(inst))
    c = p.authors[g.randrange(len(p.authors))]
    inst, place = drawn[c["affiliations"][0]]
    note = ("; ".join(notes) + ".\\par " + (new_funding(p, g) + "\\par " if p.funding else "")
            + "Correspondence concerning this article should be addressed to " + tex(p.name(c)) + ", "
            + tex(inst) + ", " + tex(place) + ". E-mail: " + tex(real_email(p, c)))
    words = p.title.split()
    short = " ".join(words[:min(len(words), g.randint(3, 6))])
    new15_floats_on_own_lines(p)
    doc = ["\\documentclass{apa6e}",
           "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           "\\title{" + tex(p.title) + "}", "\\shorttitle{" + tex(short) + "}", "\\author{" + shown + "}",
           "\\authornote{" + note + "}",
           "\\abstract{" + tex(p.abstract()) + "\\par\\textit{Keywords:} " + tex(", ".join(p.keywords)) + "}",
           "\\begin{document}", "\\maketitle", p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "apa6e", "columns": 1, "cover": False}


def new15_mega(p):
    """regstud as an open-access megajournal's first page: the kind of article, the title, the
    names with the numbers of their affiliations, ORCID marks, daggers of equal contribution and
    the corresponding author's star, the numbered affiliations, and beside the abstract the
    column of the citation, the academic editor, the dates, the licence and the funding."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new15-mega")
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    capitals = g.random() < 0.5
    equal = set(range(2)) if len(p.authors) > 2 and g.random() < 0.4 else set()
    star = g.randrange(len(p.authors))
    names = []
    for k, a in enumerate(p.authors):
        marks = ",".join(str(order.index(x) + 1) for x in a["affiliations"]) if many else ""
        marks += ("\\dag" if k in equal else "") + ("*" if k == star else "")
        orcid = ("\\,\\orcidlink{0000-000" + str(g.randint(1, 3)) + "-" + str(g.randint(1000, 9999)) + "-"
                 + str(g.randint(1000, 9999)) + "}") if g.random() < 0.6 else ""
        names.append(tex(p.name(a)) + ("\\textsuperscript{" + marks + "}" if marks else "") + orcid)
    shown = ", ".join(names) if g.random() < 0.5 else new_join(names, g)

    def place(x):
        text = affs[x]
        if capitals:
            head, _, country = text.rpartition(", ")
            text = head + ", " + country.upper()
        return tex(text)
    aff = "\\\\ ".join(("\\textsuperscript{" + str(k + 1) + "}\\," if many else "") + place(x)
                       for k, x in enumerate(order))
    aff += ("\\\\[1ex] \\dag\\ These authors contributed equally to this work." if equal else "") \
        + "\\\\[1ex] * " + tex(real_email(p, p.authors[star]))
    side = ["{\\bfseries OPEN ACCESS}"]
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short, prefix = g.choice(MEGA_JOURNALS)
        number = "e0" + str(g.randint(200000, 299999))
        p.printed_article = number
        p.doi = prefix + number[1:]
        cited = ", ".join(a["surname"] + " " + new15_initials(a["given"]) for a in p.authors[:6]) \
            + (", et al." if len(p.authors) > 6 else "")
        side.append("\\textbf{Citation:} " + tex(cited) + " (" + str(p.year) + ") " + tex(p.title) + ". "
                    + tex(p.journal) + " " + str(p.volume) + "(" + str(p.issue) + "): " + number + "."
                    + (" https://doi.org/" + tex(p.doi) if p.doi_printed else ""))
        editor = new13_other(p, g, 1)[0]
        inst, city = random.Random(p.title + "/editor").choice(AUTHOR_AFFILIATIONS[p.author_set])
        side.append("\\textbf{Editor:} " + tex(editor) + ", " + tex(inst) + ", " + tex(city.rpartition(", ")[2].upper()))
        side.append("\\textbf{Received:} " + MONTHS[(p.month - 3) % 12] + " " + str(g.randint(1, 28)) + ", "
                    + str(p.year - (1 if p.month < 3 else 0)))
        side.append("\\textbf{Accepted:} " + MONTHS[p.month] + " " + str(g.randint(1, 14)) + ", " + str(p.year))
        side.append("\\textbf{Published:} " + MONTHS[p.month] + " " + str(g.randint(15, 28)) + ", " + str(p.year))
        side.append("\\textbf{Copyright:} \\copyright\\ " + str(p.year) + " " + tex(p.authors[0]["surname"])
                    + (" et al" if len(p.authors) > 1 else "") + ". This is an open access article distributed under "
                    "the terms of the Creative Commons Attribution License, which permits unrestricted use, "
                    "distribution, and reproduction in any medium, provided the original author and source are credited.")
        head = "{\\small\\sffamily " + tex(p.journal) + "}"
        foot = "{\\small\\sffamily " + tex(p.journal) + (" \\textbar\\ https://doi.org/" + tex(p.doi) if p.doi_printed
                                                       else "") + " \\quad " + MONTHS[p.month] + " " + str(p.year) + "}"
    else:
        head = "{\\small\\sffamily " + g.choice(["Preprint, not peer reviewed. Posted ", "Preprint ", ""]) \
            + MONTHS[p.month] + " " + str(p.year) + "}"
    side.append("\\textbf{Data Availability Statement:} All relevant data are within the paper and its "
                "Supporting Information files.")
    side.append("\\textbf{Funding:} " + (new_funding(p, g) if p.funding else "The authors received no specific "
                                         "funding for this work."))
    side.append("\\textbf{Competing interests:} The authors have declared that no competing interests exist.")
    new15_floats_on_own_lines(p)
    # orcidlink loads hyperref, so it comes after hyperref's options.
    doc = ["\\documentclass{regstud}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}", hyperref_lines(p),
           "\\usepackage{orcidlink}", new11_first_page(head, foot), "\\begin{document}",
           "\\thispagestyle{newfirst}\\singlespacing",
           "\\noindent{\\sffamily\\bfseries " + g.choice(["RESEARCH ARTICLE", "Research Article", "RESEARCH"])
           + "}\\par\\medskip\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\bigskip\\noindent{\\normalsize "
           + shown + "}\\par\\medskip\\noindent{\\small " + aff + "}\\par\\bigskip",
           "\\noindent\\begin{minipage}[t]{0.3\\textwidth}\\scriptsize\\raggedright " + "\\par\\smallskip ".join(side)
           + "\\end{minipage}\\hfill\\begin{minipage}[t]{0.66\\textwidth}\\small\\noindent\\textbf{Abstract}\\par "
           + tex(p.abstract()) + "\\end{minipage}\\par\\bigskip",
           p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "regstud", "columns": 1, "cover": False}


def new15_history(p):
    """articoletteracdp as an article in the history of ideas: one author, rarely two, the title
    over a long subtitle, the author's institution, the star note of the position, the e-mail and
    thanks to colleagues by name; the journal's head on published papers."""
    g0 = random.Random(p.title + "/new15-history-subtitle")
    subtitle = g0.choice(SUBTITLES)
    main = p.title
    p.title = main + ": " + subtitle.replace("--", "–")
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new15-history")
    p.authors = p.authors[:2] if g.random() < 0.15 else p.authors[:1]
    drawn = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)
    capitals = g.random() < 0.25
    marks = ["*", "**"]
    names, notes = [], []
    for k, a in enumerate(p.authors):
        inst, place = drawn[a["affiliations"][0]]
        name = tex(p.name(a))
        names.append(("\\MakeUppercase{" + name + "}" if capitals else "{\\scshape " + name + "}")
                     + "$^{" + marks[k] + "}$\\\\{\\small\\itshape " + tex(inst) + "}")
        notes.append("$^{" + marks[k] + "}$" + tex(p.name(a)) + " is " + g.choice(["Lecturer", "Professor",
                                                                                 "Research Fellow", "Reader"])
                     + " in " + g.choice(["the History of Philosophy", "Intellectual History", "Early Modern History",
                                          "the History of Science"]) + " at " + tex(inst) + ", " + tex(place)
                     + ". E-mail: " + tex(real_email(p, a)) + ".")
    thanked = new13_other(p, g, g.randint(1, 3))
    notes.append("I am grateful to " + tex(new_join(thanked, g)) + " for their comments on earlier drafts.")
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(HISTORY_JOURNALS)
        head = g.choice([
            "{\\small\\itshape " + tex(p.journal) + "}{\\small, Vol. " + str(p.volume) + ", No. " + str(p.issue) + " ("
            + str(p.year) + "), pp. " + str(p.first_page) + "--" + str(p.last_page) + "}",
            "{\\small " + tex(p.journal) + " " + str(p.volume) + ", no. " + str(p.issue) + " (" + str(p.year) + "): "
            + str(p.first_page) + "--" + str(p.last_page) + "}"])
        foot = "{\\small " + g.choice(["https://doi.org/", "DOI: "]) + tex(p.doi) + "}" if p.doi_printed else ""
    elif g.random() < 0.6:
        head = "{\\small " + g.choice(["Draft, ", "Work in progress, ", "Author's draft, "]) + MONTHS[p.month] + " " \
            + str(p.year) + ". " + g.choice(["Please do not circulate.", "Comments welcome.", ""]) + "}"
    colon = g.random() < 0.5
    title = ("{\\LARGE\\bfseries " + tex(main) + (":" if colon else "") + "}\\\\[1.5ex]{\\Large"
             + ("\\itshape " if not colon else " ") + tex(subtitle) + "}")
    doc = ["\\documentclass{articoletteracdp}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}"
           "\n\\newcommand\\subsection{\\paragraph}", hyperref_lines(p), new11_first_page(head, foot),
           "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\begin{center}" + ("{\\small " + g.choice(["ARTICLE", "Article", "ESSAY"]) + "}\\\\[2ex]"
                                if g.random() < 0.4 else "") + title + "\\\\[3ex]"
           + "\\\\[1.5ex]".join(names) + "\\end{center}",
           "{\\renewcommand\\thefootnote{}\\footnotetext{" + " ".join(notes) + "}}",
           "\\begin{quote}\\small\\textbf{Abstract.} " + tex(p.abstract()) + "\\par\\smallskip\\textbf{Keywords:} "
           + tex("; ".join(p.keywords)) + "\\end{quote}",
           p.table_before_title, p.body(),
           ("\\section*{Funding}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "articoletteracdp", "columns": 1, "cover": False}


def new15_astro(p):
    """caesar_book as a planetary science letter: "Letter to the Editor" now and then, the title,
    the names with the numbers of many affiliations, the numbered affiliations one a line, the
    corresponding author's e-mail, the dates, the structured abstract and the key words; the
    journal's head on published papers, a draft's or the repository's line on the rest."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new15-astro")
    order, affs = new15_places(p, g, g.randint(5, 12))
    many = len(order) > 1
    names = [tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors]
    shown = new_join(names, g) if g.random() < 0.6 else ", ".join(names)
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    c = p.authors[0]
    aff += "\\\\ e-mail: \\texttt{" + tex(real_email(p, c)) + "}"
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(PLANETARY_JOURNALS)
        head = g.choice([
            "{\\small " + tex(p.journal) + " " + str(p.volume) + " (" + str(p.year) + ") " + str(p.first_page) + "--"
            + str(p.last_page) + "}",
            "{\\small " + tex(p.journal_short) + " " + str(p.volume) + ", " + str(p.first_page) + "--" + str(p.last_page)
            + " (" + str(p.year) + ")}"])
        foot = "{\\small " + g.choice(["https://doi.org/", "doi:"]) + tex(p.doi) + "}" if p.doi_printed else ""
        dates = ("Received " + new11_day(g, (p.month - 3) % 12, p.year - (1 if p.month < 3 else 0)) + " / Accepted "
                 + new11_day(g, p.month, p.year))
    else:
        yy = p.year % 100
        if p.year >= 2008 and g.random() < 0.5:
            head = "{\\small arXiv:" + "%02d%02d" % (yy, p.month + 1) + "." + "%05d" % g.randint(1, 19999) \
                + "v1 [astro-ph.EP] " + str(g.randint(1, 28)) + " " + MONTHS[p.month][:3] + " " + str(p.year) + "}"
        else:
            head = "{\\small Draft version " + MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year) + "}"
        dates = "Received " + new11_day(g, p.month, p.year)
    structured = ("\\textit{Context.} " + tex(p.abstract()) + " \\textit{Aims.} We constrain the composition of the "
                  "target. \\textit{Methods.} We combine spectra from " + str(g.randint(2, 9)) + " campaigns. "
                  "\\textit{Results.} The data favour a thin atmosphere. \\textit{Conclusions.} Further "
                  "observations are needed.")
    doc = ["\\documentclass{caesar_book}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}"
           "\n\\renewcommand\\thesection{\\arabic{section}}", hyperref_lines(p), new11_first_page(head, foot),
           "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\noindent" + ("{\\small\\itshape Letter to the Editor}\\par\\medskip\\noindent" if g.random() < 0.4 else "")
           + "{\\LARGE\\bfseries\\raggedright " + tex(p.title) + "\\par}\\bigskip\\noindent{\\normalsize " + shown
           + "}\\par\\medskip\\noindent{\\footnotesize " + aff + "}\\par\\medskip\\noindent{\\small " + dates
           + "}\\par\\bigskip",
           "\\noindent{\\small\\textbf{ABSTRACT}\\par " + structured + "\\par\\noindent\\textbf{Key words.} "
           + tex(" -- ".join(p.keywords)) + "}\\par\\medskip",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "caesar_book", "columns": 1, "cover": False}


def new15_workshop(p):
    """matc3mem as a workshop's paper: the title, the names in a row with the numbers of their
    institutions or one a line, the family names in capitals on some papers, the e-mail lines
    under them ("{jane.doe, john.roe}@..."), the meeting's note with the licence on most papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new15-workshop")
    p.authors = p.authors[:8]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    capitals = g.random() < 0.3

    def name(a):
        return tex(a["given"] + " " + (a["surname"].upper() if capitals else a["surname"]))
    mails = [real_email(p, a) for a in p.authors]
    if g.random() < 0.5:
        block = new_join([name(a) + new12_marks(a, order, many) for a in p.authors], g) + "\\\\[1ex]{\\small " \
            + "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order)) \
            + "}\\\\[1ex]"
        domain = mails[0].split("@")[1]
        if len(mails) > 1 and g.random() < 0.5:
            block += "{\\small\\ttfamily \\{" + tex(", ".join(m.split("@")[0] for m in mails)) + "\\}@" + tex(domain) + "}"
        else:
            block += "{\\small\\ttfamily " + tex(", ".join(mails)) + "}"
    else:
        block = "\\\\[2ex]".join(name(a) + "\\\\{\\small " + tex(affs[a["affiliations"][0]]) + "}\\\\{\\small\\ttfamily "
                                 + tex(m) + "}" for a, m in zip(p.authors, mails))
    note = ""
    if g.random() < 0.6:
        wname, short = g.choice(WORKSHOPS15)
        n = g.randint(1, 12)
        ordinal = str(n) + {1: "st", 2: "nd", 3: "rd"}.get(n, "th")
        p.journal = "Proceedings of the " + ordinal + " " + wname + " (" + short + " " + str(p.year) + ")"
        p.journal_short = short + " " + str(p.year)
        place = new11_affiliation(p, p.authors[0]["affiliations"][0])[1]
        note = ("{\\renewcommand\\thefootnote{}\\footnotetext{" + tex(p.journal) + ", " + tex(place) + ", "
                + MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year) + ". "
                + g.choice(["Copyright \\copyright\\ " + str(p.year) + " for this paper by its authors. Use permitted "
                            "under Creative Commons License Attribution 4.0 International (CC BY 4.0).", ""]) + "}}")
    # Without the meeting's note the page names no journal, though a cited entry may name the one
    # drawn for it.
    p.names_no_journal = not note
    doc = ["\\documentclass[a4paper]{matc3mem}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}"
           "\n\\renewcommand\\thesection{\\arabic{section}}\\renewcommand\\thetable{\\arabic{table}}"
           "\\renewcommand\\thefigure{\\arabic{figure}}", hyperref_lines(p), "\\begin{document}",
           "\\thispagestyle{plain}",
           "\\begin{center}{\\LARGE\\bfseries " + tex(p.title) + "}\\\\[3ex]" + block + "\\end{center}", note,
           "\\begin{quote}\\small\\textbf{Abstract.} " + tex(p.abstract()) + "\\par\\smallskip\\textbf{Keywords:} "
           + tex(" \\textperiodcentered{} ".join(p.keywords)).replace("\\textbackslash{}textperiodcentered\\{\\}",
                                                                     "\\textperiodcentered{}") + "\\end{quote}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "matc3mem", "columns": 1, "cover": False}


def new15_chem(p):
    """yb-book as a chemistry communication: "COMMUNICATION" over the title, the names with the
    letters of their affiliations and the corresponding author's star, the lettered affiliations
    with the e-mail, the note of the supplementary information, "Received ..., Accepted ...";
    on some papers of a journal printing them so, the names family name first in capitals. The
    journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new15-chem")
    p.authors = p.authors[:10]
    family_first = g.random() < 0.25
    if family_first:
        pool = g.sample(EAST_ASIAN_NAMES, min(len(p.authors), len(EAST_ASIAN_NAMES)))
        for a, (gv, s) in zip(p.authors, pool):
            a["given"], a["surname"] = gv, s
        p.authors = p.authors[:len(pool)]
    order, affs = new_affiliations(p, g)
    stars = {g.randrange(len(p.authors))}
    if len(p.authors) > 3 and g.random() < 0.3:
        stars.add(len(p.authors) - 1)
    names = []
    for k, a in enumerate(p.authors):
        marks = ",".join("abcde"[order.index(x)] for x in a["affiliations"])
        shown = (a["surname"].upper() + " " + a["given"]) if family_first else p.name(a)
        names.append(tex(shown) + "$^{" + ("*" if k in stars else "") + marks + "}$")
    joined = ", ".join(names) if family_first else new_join(names, g)
    aff = "\\\\ ".join("$^{" + "abcde"[k] + "}$" + tex(affs[x]) for k, x in enumerate(order))
    aff += "\\\\ E-mail: " + tex(", ".join(real_email(p, p.authors[k]) for k in sorted(stars)))
    head = foot = dates = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(CHINESE_CHEM_JOURNALS if family_first else CHEM_JOURNALS15)
        head = g.choice([
            "{\\small " + tex(p.journal_short) + ", " + str(p.year) + ", " + str(p.volume) + ", " + str(p.first_page)
            + "--" + str(p.last_page) + "}",
            "{\\small Cite this: \\textit{" + tex(p.journal_short) + "}, " + str(p.year) + ", \\textbf{" + str(p.volume)
            + "}, " + str(p.first_page) + "}"])
        dates = ("Received " + new15_ordinal_day(g, (p.month - 2) % 12, p.year - (1 if p.month < 2 else 0))
                 + ", Accepted " + new15_ordinal_day(g, p.month, p.year))
        if p.doi_printed:
            dates += "\\\\ DOI: " + tex(p.doi)
        foot = "{\\small This journal is \\copyright\\ " + tex(p.journal) + " " + str(p.year) + "}"
    elif g.random() < 0.5:
        head = "{\\small Preprint, " + MONTHS[p.month] + " " + str(p.year) + "}"
    esi = "$\\dagger$ Electronic supplementary information (ESI) available: synthetic procedures and spectra."
    kind = g.choice(["COMMUNICATION", "Communication", "ChemComm"])
    doc = ["\\documentclass{yb-book}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}"
           "\n\\renewcommand\\thesection{\\arabic{section}}", hyperref_lines(p), new11_first_page(head, foot),
           "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\noindent{\\small\\sffamily\\bfseries " + kind + "}\\par\\medskip\\noindent{\\LARGE\\bfseries "
           + tex(p.title) + "$^\\dagger$}\\par\\bigskip\\noindent{\\normalsize " + joined + "}\\par\\medskip",
           ("\\noindent{\\small " + dates + "}\\par\\medskip") if dates else "",
           "\\noindent{\\small\\bfseries " + tex(p.abstract()) + "}\\par\\medskip",
           "{\\renewcommand\\thefootnote{}\\footnotetext{" + aff + "\\\\ " + esi + "}}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "yb-book", "columns": 1, "cover": False}


# -- the set "classes-new16": a medical journal's research paper with group authorship, a
# mathematics preprint with the addresses at the end, a linguistics article with footnote
# affiliations by symbols, a physics letter with many affiliations in two columns, a thesis
# chapter published as a paper and a magazine's feature with a byline --
# muthesis (a medical journal's research paper: the names with numbers, "for the ... Study Group"
# or "and the ... Investigators" closing the list, the numbered affiliations, the correspondence
# by initials and family name, the structured abstract in capitals), gsemthesis (a mathematics
# preprint: the names in capitals or not, a dedication to someone who is no author, the subject
# classification and the support in an unmarked note, the addresses at the end), tufte-book (a
# linguistics article: each name with a symbol, the affiliations in the class's side notes),
# aucklandthesis (a physics letter: up to twenty names with the numbers of many affiliations set
# in two columns, a collaboration now and then), york-thesis (a thesis chapter: "Chapter 4" over
# the title, the names, the note of where the chapter is published or submitted, the authors'
# contributions by initials) and ucdavisthesis (a magazine's feature: the byline "By ...", the
# standfirst, the authors' short biographies at the end).
# Seeds quillery-classes-new16-1 and -3 are tuned on; quillery-classes-new16-2 and -4 are scored
# only in totals.
NEW16_CLASS_LAYOUTS = ["new16-clinical", "new16-math", "new16-ling", "new16-physics", "new16-chapter",
                       "new16-magazine"]
# The mathematics preprint prints no journal, volume, issue, pages or DOI of its own.
NEW16_CLASS_SOMETIMES_PREPRINTS = {"new16-clinical", "new16-ling", "new16-physics", "new16-chapter",
                                   "new16-magazine"}
NEW16_CLASS_PREPRINTS = {"new16-math"}
REAL_NAME_COUNTS["classes-new16"] = ([1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20],
                                     5)
COMPOUND_NAMES["classes-new16"] = [
    ("Thi Minh Anh", "Nguyen"), ("Văn Hùng", "Tran"), ("Quang Huy", "Pham"), ("Hoàng Lan", "Lê"),
    ("Ayşe Nur", "Yıldız"), ("Mehmet Ali", "Özdemir"), ("Şule", "Çelik"), ("Emre Can", "Şahin"),
    ("Mohammed", "Al-Farsi"), ("Nour El Houda", "Ben Salah"), ("Omar", "Abdel-Rahman"), ("Layla", "Al Mansouri"),
    ("Yusuf", "bin Abdullah"), ("Karl-Heinz", "von Bülow"), ("Maria Grazia", "Lo Bianco"), ("Inês", "da Costa Pereira"),
    ("Juan Carlos", "Pérez de Arce"), ("Ciara", "Ní Mhaoldomhnaigh"), ("Tadhg", "Mac Cárthaigh"),
    ("Henrik", "Ter Haar"), ("Elisabetta", "Degl'Innocenti"), ("Anna-Lena", "Meyer-Hoffmann"),
    ("Yuki", "Morimoto"), ("Min-jun", "Kim"), ("Zihan", "Liu"), ("Seo-yeon", "Park"), ("Wenjie", "Huang"),
]
PLAIN_NAMES["classes-new16"] = (
    ["Ahanu", "Bronagh", "Cosmin", "Dagný", "Efua", "Fionnuala", "Gaukhar", "Hemi", "Iolo", "Jarrah",
     "Kaveh", "Leilani", "Makana", "Nilufar", "Oisín", "Paora", "Quilla", "Rūta", "Sigrún", "Tatsuya",
     "Uzoma", "Vaiva", "Wiremu", "Xóchitl", "Yerlan", "Zdeněk", "Ebru", "Thanh", "Hatice", "Tariq"],
    ["Abubakar", "Bergsveinsson", "Constantinescu", "Drăgulescu", "Eze", "Fjeldstad", "Grzybowski",
     "Hämäläinen", "Ibrahimović", "Jónasdóttir", "Kowalczyk", "Lindqvist", "Mbeki", "Nurmagambetov",
     "Okonkwo", "Pietikäinen", "Qureshi", "Rautenbach", "Szőke", "Tokhtarov", "Uusitalo", "Vukčević",
     "Waititi", "Yamamura", "Zielińska", "Aksoy", "Dang", "Haddad", "Ho", "Lim"])
AUTHOR_AFFILIATIONS["classes-new16"] = [
    ("Hacettepe University", "Ankara, Turkey"), ("Vietnam National University", "Hanoi, Vietnam"),
    ("American University of Beirut", "Beirut, Lebanon"), ("Cairo University", "Giza, Egypt"),
    ("University of Otago", "Dunedin, New Zealand"), ("Trinity College Dublin", "Dublin, Ireland"),
    ("Universitat de Barcelona", "Barcelona, Spain"), ("Karolinska Institutet", "Stockholm, Sweden"),
    ("Université de Montréal", "Montréal, QC, Canada"), ("Universidade de Lisboa", "Lisboa, Portugal"),
    ("Ludwig-Maximilians-Universität München", "München, Germany"), ("University of Cape Town", "Cape Town, South Africa"),
    ("Nazarbayev University", "Astana, Kazakhstan"), ("Charles University", "Prague, Czech Republic"),
    ("University of Tartu", "Tartu, Estonia"), ("Universidad Nacional Autónoma de México", "Ciudad de México, Mexico"),
    ("Istituto Nazionale di Fisica Nucleare, Sezione di Pisa", "Pisa, Italy"), ("Tohoku University", "Sendai, Japan"),
    ("Hanyang University", "Seoul, Republic of Korea"), ("Fudan University", "Shanghai, China"),
    ("King Abdullah University of Science and Technology", "Thuwal, Saudi Arabia"),
    ("Universiti Sains Malaysia", "Penang, Malaysia"),
]
AUTHOR_FUNDERS["classes-new16"] = [
    "the Scientific and Technological Research Council of Turkey (TÜBİTAK, grant 119F123)",
    "the Vietnam National Foundation for Science and Technology Development (NAFOSTED, 101.02-2019.12)",
    "the Irish Research Council (GOIPG/2019/1234)", "the Swedish Research Council (2019-01234)",
    "the Czech Science Foundation (GAČR 19-12345S)", "the Estonian Research Council (PRG1234)",
    "the Natural Sciences and Engineering Research Council of Canada (RGPIN-2019-01234)",
    "the Health Research Council of New Zealand (19/123)"]
# The journals under the names the journal list holds them by.
CLINICAL16_JOURNALS = [("BMJ", "BMJ"), ("Journal of Epidemiology and Community Health", "J Epidemiol Community Health"),
                       ("European Heart Journal", "Eur Heart J"), ("Diabetologia", "Diabetologia"),
                       ("International Journal of Epidemiology", "Int J Epidemiol"), ("Thorax", "Thorax")]
STUDY_GROUPS16 = ["HARBOUR", "NORTHSTAR", "CASCADE-2", "TIDAL", "ANZ-FLOW", "EPIC-Kids", "MERIDIAN"]
LING16_JOURNALS = [("Journal of Linguistics", "J. Linguist."), ("Journal of Pragmatics", "J. Pragmat."),
                   ("Natural Language & Linguistic Theory", "Nat. Lang. Linguist. Theory"),
                   ("Linguistics and Philosophy", "Linguist. Philos."), ("Lingua", "Lingua"),
                   ("Glossa", "Glossa")]
PHYSICS16_JOURNALS = [("Physics Letters B", "Phys. Lett. B"), ("The European Physical Journal C", "Eur. Phys. J. C"),
                      ("Journal of High Energy Physics", "JHEP"), ("Physical Review Letters", "Phys. Rev. Lett."),
                      ("Nuclear Physics A", "Nucl. Phys. A")]
COLLABORATIONS16 = ["ORBIS", "NEXUS-2", "HALCYON", "TRITON"]
CHAPTER16_JOURNALS = [("Journal of Applied Ecology", "J. Appl. Ecol."), ("Global Change Biology", "Glob. Change Biol."),
                      ("Journal of Hydrology", "J. Hydrol."), ("Social Science & Medicine", "Soc. Sci. Med."),
                      ("Journal of Environmental Management", "J. Environ. Manage."),
                      ("Computers & Education", "Comput. Educ.")]
MAGAZINES16 = [("Physics Today", "Phys. Today"), ("Communications of the ACM", "Commun. ACM"),
               ("IEEE Software", "IEEE Softw."), ("The Mathematical Intelligencer", "Math. Intell."),
               ("Notices of the American Mathematical Society", "Notices Amer. Math. Soc."),
               ("IEEE Spectrum", "IEEE Spectr.")]


def new16_sections(p):
    """The thesis classes number sections, tables and figures by a chapter that the papers open
    none of."""
    return ("\\renewcommand\\thesection{\\arabic{section}}\\renewcommand\\thetable{\\arabic{table}}"
            "\\renewcommand\\thefigure{\\arabic{figure}}")


def new16_cited(a):
    """A name as a reference list writes it, family name first ("Nguyen, T. M. A.")."""
    return a["surname"] + ", " + " ".join("-".join(part[:1] + "." for part in w.split("-"))
                                          for w in a["given"].replace(".", " ").split() if w[:1].isupper())


def new16_clinical(p):
    """muthesis as a medical journal's research paper: the kind of article, the title, the names
    with the numbers of their affiliations and the study group that closes the list and names no
    author, the numbered affiliations, "Correspondence to: J Doe", the structured abstract; the
    journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new16-clinical")
    p.authors = p.authors[:20]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    names = [tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors]
    group = ""
    if g.random() < 0.45:
        study = g.choice(STUDY_GROUPS16)
        group = g.choice(["for the " + study + " Study Group", "on behalf of the " + study + " Investigators",
                          "and the " + study + " Study Group$^{*}$"])
    if group.startswith("and "):
        shown = ", ".join(names) + ", " + group
    else:
        shown = new_join(names, g) + ((", " if g.random() < 0.5 else "\\\\ ") + group if group else "")
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    c = p.authors[g.randrange(len(p.authors))]
    corr = "Correspondence to: " + tex(new15_initials(c["given"]) + " " + c["surname"]) + " " \
        + "\\texttt{" + tex(real_email(p, c)) + "}"
    if "$^{*}$" in group:
        corr += "\\\\ $^{*}$Members of the " + tex(group.split("the ")[1].split(" Study")[0]) \
            + " Study Group are listed at the end of the paper."
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(CLINICAL16_JOURNALS)
        head = g.choice([
            "{\\small " + tex(p.journal_short) + " " + str(p.year) + ";" + str(p.volume) + "(" + str(p.issue) + "):"
            + str(p.first_page) + "--" + str(p.last_page) + "}",
            "{\\small " + tex(p.journal) + ", Volume " + str(p.volume) + ", Issue " + str(p.issue) + ", "
            + MONTHS[p.month] + " " + str(p.year) + ", Pages " + str(p.first_page) + "--" + str(p.last_page) + "}"])
        foot = "{\\small " + g.choice(["doi: ", "https://doi.org/"]) + tex(p.doi) + "}" if p.doi_printed else ""
    elif g.random() < 0.6:
        head = "{\\small " + g.choice(["Preprint, not peer reviewed. Posted ", "Manuscript version of ",
                                       "Submitted manuscript, "]) + MONTHS[p.month] + " " + str(p.year) + "}"
    parts = [("OBJECTIVE", tex(p.abstract())), ("DESIGN", "Prospective cohort study."),
             ("SETTING", str(g.randint(3, 40)) + " hospitals in " + tex(affs[order[0]].rpartition(", ")[2]) + "."),
             ("PARTICIPANTS", str(g.randint(200, 9000)) + " adults aged 40--75 years."),
             ("MAIN OUTCOME MEASURES", "Admission to hospital and death from any cause."),
             ("RESULTS", "The hazard ratio was 0." + str(g.randint(50, 95)) + " (95\\% confidence interval 0.4 to 0.9)."),
             ("CONCLUSIONS", "The association was consistent across subgroups.")]
    structured = "\\par ".join("\\textbf{" + k + "}\\enspace " + v for k, v in parts)
    doc = ["\\documentclass{muthesis}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p), new11_first_page(head, foot), "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\noindent{\\small\\sffamily\\bfseries " + g.choice(["RESEARCH", "Original Research", "Research Paper"])
           + "}\\par\\medskip\\noindent{\\LARGE\\bfseries\\raggedright " + tex(p.title) + "\\par}\\bigskip"
           "\\noindent{\\normalsize\\raggedright " + shown + "\\par}\\medskip\\noindent{\\footnotesize " + aff
           + "\\\\[1ex] " + corr + "}\\par\\bigskip",
           "\\noindent{\\small " + structured + "}\\par\\medskip",
           p.table_before_title, p.body(),
           ("\\section*{Funding}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "muthesis", "columns": 1, "cover": False}


def new16_math(p):
    """gsemthesis as a mathematics preprint: the title, the names in capitals joined by "AND" or
    in their own case, a dedication to someone who is no author, the abstract, the unmarked note
    of the subject classification, the key words and the support, the repository's stamp on some
    papers, and each author's address and e-mail at the end."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new16-math")
    p.authors = p.authors[:5]
    drawn = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)
    capitals = g.random() < 0.5
    shown = new_join([tex(p.name(a)) for a in p.authors], g).replace(", and ", " and ")
    if capitals:
        shown = "\\MakeUppercase{" + shown.replace(" and ", " \\MakeLowercase{AND} ").replace("\\MakeLowercase{AND}", "and") + "}"
    dedication = ""
    if g.random() < 0.4:
        who = new13_other(p, g, 1)[0]
        dedication = "{\\small\\itshape " + g.choice(["Dedicated to Professor " + tex(who) + " on the occasion of "
                                                      "the seventieth birthday",
                                                      "In memory of " + tex(who),
                                                      "To " + tex(who)]) + "}\\\\[2ex]"
    note = (str(g.choice([2000, 2010, 2020])) + " \\textit{Mathematics Subject Classification.} Primary "
            + str(g.randint(11, 60)) + "A" + str(g.randint(10, 99)) + "; Secondary " + str(g.randint(11, 60)) + "B"
            + str(g.randint(10, 99)) + ".\\\\ \\textit{Key words and phrases.} " + tex(", ".join(p.keywords)) + ".")
    if p.funding:
        note += "\\\\ " + ("The first author was " if len(p.authors) > 1 else "The author was ") + "partially " \
            + new_funding(p, g)[len("This work was "):]
    head = ""
    if g.random() < 0.5 and p.year >= 2008:
        head = "{\\small arXiv:" + "%02d%02d" % (p.year % 100, p.month + 1) + "." + "%05d" % g.randint(1, 19999) \
            + "v" + str(g.randint(1, 3)) + " [math." + g.choice(["AG", "NT", "CO", "PR", "DG"]) + "] " \
            + str(g.randint(1, 28)) + " " + MONTHS[p.month][:3] + " " + str(p.year) + "}"
    addresses = "\\par\\bigskip".join(
        "{\\footnotesize\\noindent (" + tex(new15_initials(a["given"]).replace("-", ".-") + ". " + a["surname"])
        .replace("..", ".") + ") {\\scshape " + tex(drawn[a["affiliations"][0]][0] + ", "
                                               + drawn[a["affiliations"][0]][1]) + "}\\par\\noindent "
        "\\textit{Email address:} \\texttt{" + tex(real_email(p, a)) + "}}" for a in p.authors)
    doc = ["\\documentclass{gsemthesis}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p, loaded_by_class=True), new11_first_page(head, ""), "\\begin{document}",
           "\\thispagestyle{newfirst}",
           "\\begin{center}{\\Large\\bfseries " + tex(p.title.upper() if capitals else p.title) + "}\\\\[3ex]"
           "{\\normalsize " + shown + "}\\\\[2ex]" + dedication + "\\end{center}",
           "{\\renewcommand\\thefootnote{}\\footnotetext{" + note + "}}",
           "\\begin{quote}\\small\\textsc{Abstract.} " + tex(p.abstract()) + "\\end{quote}",
           p.table_before_title, p.body(), "\\bigskip", addresses, "\\end{document}"]
    return doc, {"class": "gsemthesis", "columns": 1, "cover": False}


def new16_ling(p):
    """tufte-book as a linguistics article: the title, the names each with a symbol whose note,
    set in the class's margin, gives the affiliation and the e-mail, the abstract and key words;
    the journal's head on published papers, a manuscript's line on the rest."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new16-ling")
    p.authors = p.authors[:4]
    drawn = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)
    symbols = ["*", "\\dagger", "\\ddagger", "\\S"]
    names, notes = [], []
    for k, a in enumerate(p.authors):
        inst, place = drawn[a["affiliations"][0]]
        names.append(tex(p.name(a)) + "$^{" + symbols[k] + "}$")
        notes.append("$^{" + symbols[k] + "}$" + tex(inst + ", " + place) + ". \\texttt{" + tex(real_email(p, a)) + "}")
    shown = new_join(names, g)
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(LING16_JOURNALS)
        head = g.choice([
            "{\\small \\textit{" + tex(p.journal) + "} " + str(p.volume) + " (" + str(p.year) + "), " + str(p.first_page)
            + "--" + str(p.last_page) + ". \\copyright\\ Cambridge University Press " + str(p.year) + "}",
            "{\\small " + tex(p.journal) + ", Volume " + str(p.volume) + ", Number " + str(p.issue) + ", "
            + g.choice(["Spring", "Summer", "Fall", "Winter"]) + " " + str(p.year) + ", " + str(p.first_page) + "--"
            + str(p.last_page) + "}"])
        foot = "{\\small " + g.choice(["doi:", "https://doi.org/"]) + tex(p.doi) + "}" if p.doi_printed else ""
    elif g.random() < 0.6:
        head = "{\\small " + g.choice(["Manuscript, ", "Draft of ", "To appear. Version of "]) + MONTHS[p.month] + " " \
            + str(p.year) + "}"
    doc = ["\\documentclass{tufte-book}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p, loaded_by_class=True), new11_first_page(head, foot), "\\begin{document}",
           "\\thispagestyle{newfirst}",
           "\\noindent{\\LARGE " + tex(p.title) + "}\\par\\bigskip\\noindent{\\large " + shown + "}"
           + "\\marginnote{\\footnotesize " + "\\\\[1ex] ".join(notes) + "}\\par\\bigskip",
           "\\noindent{\\small\\textbf{Abstract.} " + tex(p.abstract()) + "\\par\\smallskip\\noindent\\textbf{Keywords:} "
           + tex(", ".join(p.keywords)) + "}\\par\\medskip",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "tufte-book", "columns": 1, "cover": False}


def new16_physics(p):
    """aucklandthesis as a physics letter: the title, up to twenty names with the numbers of five to
    twelve affiliations, set in two columns below them, a collaboration now and then, the e-mail,
    the abstract; the journal's head and the DOI on published papers, the laboratory's report
    number and the repository's stamp on the rest."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new16-physics")
    order, affs = new15_places(p, g, g.randint(5, 12))
    many = len(order) > 1
    names = [tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors]
    shown = new_join(names, g) if g.random() < 0.5 else ", ".join(names)
    collab = ""
    if g.random() < 0.3:
        collab = "\\\\[1ex](" + g.choice(["for the ", "The ", ""]) + g.choice(COLLABORATIONS16) + " Collaboration)"
    aff = "\\begin{multicols}{2}\\footnotesize\\raggedright " + "\\par ".join(
        ("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order)) + "\\end{multicols}"
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(PHYSICS16_JOURNALS)
        head = g.choice([
            "{\\small " + tex(p.journal) + " " + str(p.volume) + " (" + str(p.year) + ") " + str(p.first_page) + "--"
            + str(p.last_page) + "}",
            "{\\small " + tex(p.journal_short) + " " + str(p.volume) + ", " + str(p.first_page) + "--" + str(p.last_page)
            + " (" + str(p.year) + ")}"])
        foot = "{\\small " + g.choice(["https://doi.org/", "doi:"]) + tex(p.doi) + "}" if p.doi_printed else ""
    else:
        head = "{\\small " + g.choice(["CERN-EP-", "DESY ", "KEK Preprint "]) + str(p.year) + "-" + str(g.randint(10, 299)) \
            + "\\hfill " + ("arXiv:" + "%02d%02d" % (p.year % 100, p.month + 1) + "." + "%05d" % g.randint(1, 19999)
                            + " [hep-ex]" if p.year >= 2008 else "") + "}"
    c = p.authors[0]
    doc = ["\\documentclass{aucklandthesis}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n"
           "\\usepackage{multicol}\n" + new16_sections(p),
           hyperref_lines(p), new11_first_page(head, foot), "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\begin{center}{\\Large\\bfseries " + tex(p.title) + "}\\\\[2ex]{\\normalsize " + shown + collab
           + "}\\end{center}", aff,
           "{\\footnotesize\\noindent E-mail: \\texttt{" + tex(real_email(p, c)) + "}}\\par\\medskip",
           "\\begin{quote}\\small\\textbf{Abstract.} " + tex(p.abstract()) + "\\end{quote}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "aucklandthesis", "columns": 1, "cover": False}


def new16_chapter(p):
    """york-thesis as a thesis chapter: "Chapter 4" over the title, the names, the unmarked note of
    the journal the chapter is published in (the paper's own journal, volume, pages and DOI) or
    submitted to (no journal of the paper's), the authors' contributions by initials."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new16-chapter")
    p.authors = p.authors[:6]
    drawn = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)
    one_line = g.random() < 0.5
    if one_line:
        block = new_join([tex(p.name(a)) for a in p.authors], g)
    else:
        block = "\\\\[1ex]".join(tex(p.name(a)) + "\\\\{\\small " + tex(drawn[a["affiliations"][0]][0]) + "}"
                                 for a in p.authors)
    cited = ", ".join(new16_cited(a) for a in p.authors)
    if p.preprint:
        journal = g.choice(CHAPTER16_JOURNALS)[0]
        note = g.choice(["A version of this chapter has been submitted to \\textit{" + tex(journal) + "}.",
                         "This chapter is in preparation for submission to \\textit{" + tex(journal) + "}.",
                         "This chapter is unpublished work."])
    else:
        p.journal, p.journal_short = g.choice(CHAPTER16_JOURNALS)
        note = ("This chapter has been published as: " + tex(cited) + " (" + str(p.year) + "). " + tex(p.title)
                + ". \\textit{" + tex(p.journal) + "}, " + str(p.volume) + "(" + str(p.issue) + "), " + str(p.first_page)
                + "--" + str(p.last_page) + "." + (" https://doi.org/" + tex(p.doi) if p.doi_printed else ""))
    if len(p.authors) > 1:
        initials = ["".join(w[:1] for w in (a["given"] + " " + a["surname"]).replace("-", " ").split() if w[:1].isupper())
                    for a in p.authors]
        note += " \\textit{Author contributions:} " + tex(initials[0]) + " designed the study, collected the data and " \
            "wrote the chapter; " + tex(", ".join(initials[1:])) + " commented on the drafts."
    doc = ["\\documentclass{york-thesis}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p), "\\begin{document}", "\\thispagestyle{plain}",
           "\\begin{center}{\\large " + g.choice(["Chapter " + str(g.randint(2, 6)), "CHAPTER " + str(g.randint(2, 6))])
           + "}\\\\[2ex]{\\LARGE\\bfseries " + tex(p.title) + "}\\\\[3ex]" + block + "\\end{center}",
           "{\\renewcommand\\thefootnote{}\\footnotetext{" + note + "}}",
           "\\begin{quote}\\small\\textbf{Abstract.} " + tex(p.abstract()) + "\\end{quote}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "york-thesis", "columns": 1, "cover": False}


def new16_magazine(p):
    """ucdavisthesis as a magazine's feature: the title, the standfirst, the byline "By ..." in
    capitals or not, set ragged right as magazines set it (TeX breaks no name of it but at its
    own hyphen), the authors' short biographies at the end; the magazine's head and the page's
    foot on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new16-magazine")
    p.authors = p.authors[:5]
    drawn = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)
    capitals = g.random() < 0.4
    joined = new_join([tex(p.name(a)) for a in p.authors], g)
    byline = ("\\MakeUppercase{" + joined + "}") if capitals else joined
    byline = g.choice(["By ", "By ", ""]) + byline
    bios = "\\par\\medskip".join(
        "\\noindent\\textbf{" + tex((p.name(a)).upper()) + "} is " + g.choice(["a professor", "a research scientist",
                                                                             "a lecturer", "a doctoral student"])
        + " at " + tex(drawn[a["affiliations"][0]][0]) + ". Contact " + g.choice(["them", "her", "him"]) + " at \\texttt{"
        + tex(real_email(p, a)) + "}." for a in p.authors)
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(MAGAZINES16)
        head = "{\\small\\sffamily " + tex(p.journal) + " \\textbar\\ " + MONTHS[p.month] + " " + str(p.year) + "}"
        foot = "{\\small\\sffamily VOL. " + str(p.volume) + ", NO. " + str(p.issue) + "}" \
            + (" {\\small " + tex("doi:" + p.doi) + "}" if p.doi_printed else "")
    elif g.random() < 0.5:
        head = "{\\small\\sffamily Author's version, " + MONTHS[p.month] + " " + str(p.year) + "}"
    doc = ["\\documentclass{ucdavisthesis}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p), new11_first_page(head, foot), "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\noindent{\\small\\sffamily\\bfseries " + g.choice(["FEATURE", "Feature", "COVER STORY", "Perspective"])
           + "}\\par\\medskip\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip\\noindent{\\itshape "
           + tex(p.abstract()) + "}\\par\\medskip\\noindent{\\small\\sffamily\\raggedright " + byline + "\\par}\\bigskip",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\bigskip", bios,
           "\\end{document}"]
    return doc, {"class": "ucdavisthesis", "columns": 1, "cover": False}


# -- the set "classes-new17": a computing journal with ORCID marks and the corresponding
# author's note, a humanities article whose authors sit below the abstract, a short
# communication with its dates in the head, a technical report's title page with the authors'
# roles, an astronomy journal's paper with a collaboration and a book review signed at its end --
# ucbthesis (a computing journal: the names with the letters of their affiliations, ORCID marks,
# the corresponding author's star and its footnote with the e-mails, the article's history, the
# article number in the head), hecthese (a humanities article: the title, the abstract, then the
# names and their institutions below it), mugsthesis (a short communication: "Received ... /
# Accepted ..." in the head, the names parted by middle dots, the affiliations in the first
# page's foot), isodoc (a technical report: the title page with the report's number, the authors
# and their roles and the reviewers and approvers, who are no authors), thesis-ekf (an astronomy
# journal: the names in capitals with numbers, a collaboration now and then, the dates "Received
# 2019 March 12; accepted ...", the volume and article number in the head) and ua-thesis (a book
# review: the books reviewed with their authors and editors, who are no authors, the reviewers'
# names and institutions at the end).
# Seeds quillery-classes-new17-1 and -3 are tuned on; quillery-classes-new17-2 and -4 are scored
# only in totals.
NEW17_CLASS_LAYOUTS = ["new17-cs", "new17-humanities", "new17-short", "new17-report", "new17-astro",
                       "new17-review"]
# The technical report prints no journal, volume, issue, pages or DOI of its own.
NEW17_CLASS_SOMETIMES_PREPRINTS = {"new17-cs", "new17-humanities", "new17-short", "new17-astro",
                                   "new17-review"}
NEW17_CLASS_PREPRINTS = {"new17-report"}
REAL_NAME_COUNTS["classes-new17"] = ([1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20],
                                     5)
COMPOUND_NAMES["classes-new17"] = [
    ("Thu Trang", "Vũ"), ("Đăng Khoa", "Hoang"), ("Ngoc Bich", "Do"), ("Minh Khoa", "Bùi"),
    ("Zeynep", "Kılıç"), ("Ahmet Can", "Öztürk"), ("Elif Su", "Karaca"), ("Barış", "Güneş"),
    ("Abdulrahman", "Al-Qahtani"), ("Fatima Zahra", "El Amrani"), ("Hassan", "Abu-Ghazaleh"),
    ("Rania", "Bou Khalil"), ("Aziz", "ibn Rashid"), ("Jan-Willem", "van der Berg"), ("Giovanni Battista", "De Luca"),
    ("Maria do Carmo", "Sousa e Castro"), ("José Luis", "Fernández de la Vega"), ("Aoife", "Ní Chonaill"),
    ("Cathal", "Ó Súilleabháin"), ("Pieter", "de Wit"), ("Anne-Sophie", "Lefèvre-Dubois"),
    ("Hiroshi", "Takahashi"), ("Ji-hoon", "Lee"), ("Xiaoyu", "Zhang"), ("Hye-jin", "Choi"), ("Jianguo", "Wu"),
    ("Marie-Ève", "St-Pierre"), ("Hans-Jürgen", "zur Mühlen"),
]
PLAIN_NAMES["classes-new17"] = (
    ["Aroha", "Briallen", "Cerys", "Dainius", "Eilidh", "Fintan", "Gulnara", "Hākon", "Ilkka", "Jolene",
     "Kerem", "Liesl", "Mahsa", "Nnamdi", "Oluwaseun", "Priyanka", "Radoslav", "Saoirse", "Tamar", "Ugne",
     "Vesna", "Wanjiru", "Xiadani", "Yaw", "Zsófia", "Selin", "Quynh", "Kemal", "Amina", "Bilal"],
    ["Adeyemi", "Bjørnstad", "Ceausescu", "Dumitrescu", "Ekwueme", "Fagerström", "Gąsiorowski",
     "Heikkinen", "Ivanović", "Jóhannsdóttir", "Kaczmarek", "Lundgren", "Mwangi", "Nazarbekov",
     "Obiora", "Paasikivi", "Quispe", "Rasmussen", "Sárközy", "Tursunov", "Väisänen", "Wiśniewska",
     "Xhaka", "Yoshida", "Zawadzki", "Aydın", "Luong", "Khoury", "Ng", "Ito"])
AUTHOR_AFFILIATIONS["classes-new17"] = [
    ("Boğaziçi University", "Istanbul, Turkey"), ("Hanoi University of Science and Technology", "Hanoi, Vietnam"),
    ("Qatar University", "Doha, Qatar"), ("Mohammed V University", "Rabat, Morocco"),
    ("Victoria University of Wellington", "Wellington, New Zealand"), ("University College Cork", "Cork, Ireland"),
    ("Universidad de Salamanca", "Salamanca, Spain"), ("Lund University", "Lund, Sweden"),
    ("Université Laval", "Québec, QC, Canada"), ("Universidade do Porto", "Porto, Portugal"),
    ("Technische Universität Dresden", "Dresden, Germany"), ("University of the Witwatersrand", "Johannesburg, South Africa"),
    ("Al-Farabi Kazakh National University", "Almaty, Kazakhstan"), ("Masaryk University", "Brno, Czech Republic"),
    ("Vilnius University", "Vilnius, Lithuania"), ("Pontificia Universidad Católica de Chile", "Santiago, Chile"),
    ("Istituto Nazionale di Astrofisica, Osservatorio Astronomico di Padova", "Padova, Italy"),
    ("Kyoto University", "Kyoto, Japan"), ("Korea Advanced Institute of Science and Technology", "Daejeon, Republic of Korea"),
    ("Zhejiang University", "Hangzhou, China"), ("University of Nairobi", "Nairobi, Kenya"),
    ("Universiti Malaya", "Kuala Lumpur, Malaysia"),
]
AUTHOR_FUNDERS["classes-new17"] = [
    "the Scientific and Technological Research Council of Turkey (TÜBİTAK, grant 120E456)",
    "the Science Foundation Ireland (18/CRT/6223)", "the Swedish Foundation for Strategic Research (SM19-0012)",
    "the Czech Science Foundation (GAČR 20-23456S)", "the Research Council of Lithuania (S-MIP-19-12)",
    "the Fonds de recherche du Québec (2019-NC-253201)", "the Marsden Fund of New Zealand (19-VUW-123)",
    "the National Research Foundation of Korea (NRF-2019R1A2C1012345)"]
# The journals under the names the journal list holds them by.
CS17_JOURNALS = [("Information and Software Technology", "Inf. Softw. Technol."),
                 ("Future Generation Computer Systems", "Future Gener. Comput. Syst."),
                 ("Expert Systems with Applications", "Expert Syst. Appl."),
                 ("Computers & Security", "Comput. Secur."), ("Pattern Recognition", "Pattern Recognit."),
                 ("Information Sciences", "Inf. Sci.")]
HUMANITIES17_JOURNALS = [("Past & Present", "Past Present"), ("Early Medieval Europe", "Early Mediev. Eur."),
                         ("Art History", "Art Hist."), ("Business History", "Bus. Hist."),
                         ("Contemporary British History", "Contemp. Br. Hist."),
                         ("Continuity and Change", "Contin. Change")]
SHORT17_JOURNALS = [("Plant Cell Reports", "Plant Cell Rep."), ("Mycological Progress", "Mycol. Prog."),
                    ("Biotechnology Letters", "Biotechnol. Lett."), ("Archives of Microbiology", "Arch. Microbiol."),
                    ("Conservation Genetics", "Conserv. Genet."), ("Oecologia", "Oecologia")]
ASTRO17_JOURNALS = [("The Astrophysical Journal", "ApJ"), ("The Astronomical Journal", "AJ"),
                    ("The Astrophysical Journal Letters", "ApJL"),
                    ("The Astrophysical Journal Supplement Series", "ApJS")]
COLLABORATIONS17 = ["PHAROS", "KESTREL", "AURORA-S", "DELPHINUS"]
REVIEW17_JOURNALS = [("Annals of Science", "Ann. Sci."), ("Centaurus", "Centaurus"),
                     ("Archive for History of Exact Sciences", "Arch. Hist. Exact Sci."),
                     ("British Journal for the History of Mathematics", "Br. J. Hist. Math."),
                     ("Australian Historical Studies", "Aust. Hist. Stud."),
                     ("Eighteenth-Century Life", "Eighteenth-Century Life")]
REPORT17_BODIES = ["Northfield Institute for Water Research", "Coastal Systems Laboratory",
                   "Centre for Transport Safety Studies", "National Grid Reliability Office"]
REPORT17_ROLES = ["Principal Investigator", "Project Lead", "Research Scientist", "Research Associate",
                  "Data Analyst", "Field Engineer", "Technical Editor", "Postdoctoral Fellow"]


def new17_dates(p, g):
    """The days a paper was received, revised and accepted, in the months up to the paper's."""
    return [str(g.randint(1, 28)) + " " + MONTHS[(p.month + 12 - 3) % 12], str(g.randint(1, 28)) + " "
            + MONTHS[(p.month + 12 - 1) % 12], str(g.randint(1, 28)) + " " + MONTHS[p.month]]


def new17_initials(a):
    """A name by its initials and family name, as an e-mail's note writes it ("J.-W. van der Berg")."""
    return " ".join("-".join(part[:1] + "." for part in w.split("-")) for w in a["given"].replace(".", " ").split()
                    if w[:1].isupper()) + " " + a["surname"]


def new17_cs(p):
    """ucbthesis as a computing journal's paper: the names with the letters of their affiliations,
    ORCID marks, the corresponding author's star and its note "Corresponding author." with the
    e-mail addresses, the article's history, the abstract and key words; the journal's head with
    its article number or pages and the DOI on published papers, "Preprint submitted to ..." on
    the rest."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new17-cs")
    p.authors = p.authors[:12]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    stars = sorted(g.sample(range(len(p.authors)), 2 if len(p.authors) > 3 and g.random() < 0.3 else 1))
    orcid = g.random() < 0.7
    # A paper cited by its article number numbers its sheets from 1.
    sheets = ""
    names = []
    for k, a in enumerate(p.authors):
        marks = ",".join(([",".join("abcdefgh"[order.index(x)] for x in a["affiliations"])] if many else [])
                         + (["*"] if k in stars else []))
        names.append(tex(p.name(a)) + ("$^{" + marks + "}$" if marks else "")
                     + ("\\,\\orcidlink{" + orcid_id(g) + "}" if orcid and g.random() < 0.7 else ""))
    shown = new_join(names, g) if g.random() < 0.6 else ", ".join(names)
    aff = "\\\\ ".join(("$^{" + "abcdefgh"[k] + "}$" if many else "") + "\\textit{" + tex(affs[x]) + "}"
                       for k, x in enumerate(order))
    mails = ", ".join(tex(real_email(p, p.authors[k])) + " (" + tex(new17_initials(p.authors[k])) + ")" for k in stars)
    note = g.choice(["$^{*}$Corresponding author.", "$^{*}$Corresponding author at: " + tex(affs[order[0]]) + "."]) \
        + "\\\\ \\textit{E-mail address" + ("es" if len(stars) > 1 else "") + ":} " + mails
    dates = new17_dates(p, g)
    history = ("{\\small\\textit{Article history:} Received " + dates[0] + " " + str(p.year) + "; Received in revised form "
               + dates[1] + " " + str(p.year) + "; Accepted " + dates[2] + " " + str(p.year) + "}") \
        if not p.preprint else ""
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(CS17_JOURNALS)
        if g.random() < 0.5:
            number = str(g.randint(100000, 119999))
            p.printed_article = number
            sheets = "\\setcounter{page}{1}"
            cite = tex(p.journal) + " " + str(p.volume) + " (" + str(p.year) + ") " + number
        else:
            cite = tex(p.journal) + " " + str(p.volume) + " (" + str(p.year) + ") " + str(p.first_page) + "--" \
                + str(p.last_page)
        head = "{\\small " + cite + "}"
        foot = "{\\footnotesize " + ("https://doi.org/" + tex(p.doi) + " " if p.doi_printed else "") \
            + "Received " + dates[0] + " " + str(p.year) + "}"
    elif g.random() < 0.7:
        foot = "{\\footnotesize Preprint submitted to Elsevier \\hfill " + MONTHS[p.month] + " " \
            + str(g.randint(1, 28)) + ", " + str(p.year) + "}"
    doc = ["\\documentclass{ucbthesis}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p), "\\usepackage{orcidlink}" if orcid else "", new11_first_page(head, foot),
           "\\begin{document}", sheets, "\\thispagestyle{newfirst}",
           "\\begin{center}{\\Large " + tex(p.title) + "}\\\\[2ex]{\\normalsize " + shown + "}\\\\[1ex]{\\small "
           + aff + "}\\end{center}",
           "{\\renewcommand\\thefootnote{}\\footnotetext{" + note + "}}",
           history, "\\begin{quote}\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
           "\\textit{Keywords:} " + tex("; ".join(p.keywords)) + "\\end{quote}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "ucbthesis", "columns": 1, "cover": False}


def new17_humanities(p):
    """hecthese as a humanities article: the kind of article now and then, the title, the abstract
    and key words, then the authors' names, in small capitals or not, each over its institution
    (or one line "Jane Doe, University of ..."); the journal's head and the DOI on published papers,
    a manuscript's line or nothing on the rest."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new17-humanities")
    p.authors = p.authors[:g.choice([1, 1, 1, 2, 2, 3])]
    drawn = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)
    small_caps = g.random() < 0.5
    layout = g.random()
    if layout < 0.5:
        block = "\\par\\smallskip".join(
            "\\noindent{" + ("\\scshape " if small_caps else "\\bfseries ") + tex(p.name(a)) + "}\\\\ {\\small\\itshape "
            + tex(drawn[a["affiliations"][0]][0]) + "}" for a in p.authors)
    else:
        block = "\\par\\smallskip".join(
            "\\noindent{" + ("\\scshape " if small_caps else "") + tex(p.name(a)) + "}, {\\small " + tex(drawn[a["affiliations"][0]][0])
            + ", " + tex(drawn[a["affiliations"][0]][1]) + "}" for a in p.authors)
    if g.random() < 0.4:
        block += "\\par\\smallskip\\noindent{\\small\\texttt{" + tex(real_email(p, p.authors[0])) + "}}"
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(HUMANITIES17_JOURNALS)
        head = g.choice([
            "{\\small \\textit{" + tex(p.journal) + "} " + str(p.volume) + " (" + str(p.year) + "): " + str(p.first_page)
            + "--" + str(p.last_page) + "}",
            "{\\small " + tex(p.journal) + ", Vol. " + str(p.volume) + ", No. " + str(p.issue) + ", " + str(p.year) + ", pp. "
            + str(p.first_page) + "--" + str(p.last_page) + "}"])
        foot = "{\\small " + g.choice(["doi:", "https://doi.org/", "DOI: "]) + tex(p.doi) + "}" if p.doi_printed else ""
    elif g.random() < 0.6:
        head = "{\\small " + g.choice(["Author's accepted manuscript, ", "Draft, ", "Working paper, "]) \
            + MONTHS[p.month] + " " + str(p.year) + "}"
    kind = g.choice(["", "", "ARTICLE", "Research Article", "ESSAY"])
    doc = ["\\documentclass{hecthese}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p), new11_first_page(head, foot), "\\begin{document}", "\\thispagestyle{newfirst}",
           ("\\noindent{\\small " + kind + "}\\par\\medskip") if kind else "",
           "\\noindent{\\LARGE " + tex(p.title) + "}\\par\\bigskip",
           "\\noindent{\\small\\textbf{Abstract:} " + tex(p.abstract()) + "\\par\\smallskip\\noindent\\textbf{Keywords:} "
           + tex(", ".join(p.keywords)) + "}\\par\\bigskip", block, "\\par\\bigskip",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "hecthese", "columns": 1, "cover": False}


def new17_short(p):
    """mugsthesis as a short communication: "Received: ... / Accepted: ..." and the journal's line
    "Journal (2019) 38:612–615" in the head, "SHORT COMMUNICATION" over the title, the names parted
    by middle dots with the numbers of their affiliations, the affiliations and the corresponding
    author's e-mail in the first page's foot; on the drafts the dates of submission only."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new17-short")
    p.authors = p.authors[:10]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    names = [tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors]
    shown = " $\\cdot$ ".join(names)
    c = p.authors[0]
    note = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order)) \
        + "\\\\ \\Letter\\ " + tex(new15_initials(c["given"])[:1] + ". " + c["surname"]) + ": \\texttt{" \
        + tex(real_email(p, c)) + "}"
    dates = new17_dates(p, g)
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(SHORT17_JOURNALS)
        head = ("\\parbox[b]{\\textwidth}{\\small " + tex(p.journal) + " (" + str(p.year) + ") " + str(p.volume) + ":"
                + str(p.first_page) + "--" + str(p.last_page) + "\\\\ Received: " + dates[0] + " " + str(p.year)
                + " / Accepted: " + dates[2] + " " + str(p.year) + "}")
        foot = "{\\small " + g.choice(["https://doi.org/", "DOI "]) + tex(p.doi) + "}" if p.doi_printed else ""
    elif g.random() < 0.6:
        head = "{\\small Submitted: " + dates[0] + " " + str(p.year) + "}"
    doc = ["\\documentclass{mugsthesis}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n"
           "\\usepackage{marvosym}\n" + new16_sections(p),
           hyperref_lines(p), new11_first_page(head, foot),
           "\\begin{document}", "\\thispagestyle{newfirst}", "\\vspace*{2ex}",
           "\\noindent{\\small\\bfseries " + g.choice(["SHORT COMMUNICATION", "Short Communication", "BRIEF REPORT"])
           + "}\\par\\medskip\\noindent{\\Large\\bfseries " + tex(p.title) + "}\\par\\medskip\\noindent{\\raggedright "
           + shown + "\\par}\\medskip",
           "{\\renewcommand\\thefootnote{}\\footnotetext{" + note + "}}",
           "\\noindent{\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent\\textbf{Keywords} "
           + " $\\cdot$ ".join(tex(k) for k in p.keywords) + "}\\par\\medskip",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "mugsthesis", "columns": 1, "cover": False}


def new17_report(p):
    """isodoc as a technical report's title page: the body that issues it, the report's number, the
    title, the authors with their roles (one a line or in a table), "Reviewed by" and "Approved by"
    with names that are no authors', the date and the distribution; the summary on the next page."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new17-report")
    p.authors = p.authors[:8]
    drawn = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)
    body = g.choice(REPORT17_BODIES)
    roles = [g.choice(REPORT17_ROLES) for _ in p.authors]
    if g.random() < 0.5:
        block = "{\\large Prepared by}\\\\[1ex]" + "\\\\ ".join(
            tex(p.name(a)) + ", \\textit{" + tex(r) + "}" for a, r in zip(p.authors, roles))
    else:
        block = ("\\begin{tabular}{ll}\\multicolumn{2}{l}{\\textbf{Authors}}\\\\ " + "\\\\ ".join(
            tex(p.name(a)) + " & " + tex(r) + ", " + tex(drawn[a["affiliations"][0]][0]) for a, r in zip(p.authors, roles))
            + "\\end{tabular}")
    other = new13_other(p, g, 2)
    checks = "\\begin{tabular}{ll}Reviewed by: & " + tex(other[0]) + ", Senior Scientist\\\\ Approved by: & " \
        + tex(other[1]) + ", Director\\end{tabular}"
    number = g.choice(["TR-", "Report No. ", "Technical Report "]) + str(p.year) + "-" + "%02d" % g.randint(1, 40)
    doc = ["\\documentclass{isodoc}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p, loaded_by_class=True), "\\begin{document}", "\\thispagestyle{empty}",
           "\\begin{center}{\\large\\scshape " + tex(body) + "}\\\\[1ex]{\\small " + tex(number) + "}\\\\[6ex]"
           "{\\LARGE\\bfseries " + tex(p.title) + "}\\\\[6ex]" + block + "\\\\[4ex]" + checks + "\\\\[4ex]"
           + MONTHS[p.month] + " " + str(p.year) + "\\\\[2ex]{\\small " + g.choice(["Distribution: unlimited.",
                                                                                   "Approved for public release.",
                                                                                   "Internal report."]) + "}\\end{center}",
           "\\clearpage", "\\section*{Summary}" + tex(p.abstract()),
           "\\par\\noindent\\textbf{Keywords:} " + tex(", ".join(p.keywords)),
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "isodoc", "columns": 1, "cover": False}


def new17_astro(p):
    """thesis-ekf as an astronomy journal's paper: the title, the names in capitals with the numbers
    of five to twelve affiliations, "AND" before the last, a collaboration's name now and then, the
    numbered affiliations, the dates "Received 2019 March 12; accepted ...", the abstract and the
    key words; the head "The Astrophysical Journal, 880:12 (15pp), 2019 July 20" and the DOI on
    published papers, "Draft version ..." on the rest."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new17-astro")
    order, affs = new15_places(p, g, g.randint(5, 12))
    many = len(order) > 1
    capitals = g.random() < 0.6
    names = [tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors]
    shown = new_join(names, g) if len(names) > 1 else names[0]
    if capitals:
        shown = "\\MakeUppercase{" + shown + "}"
    collab = ""
    if g.random() < 0.35:
        name = g.choice(COLLABORATIONS17)
        collab = "\\\\[1ex]" + g.choice(["(The " + name + " Collaboration)", "for the " + name + " Collaboration",
                                         "THE " + name + " COLLABORATION"])
    aff = "\\par ".join("\\noindent " + ("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x])
                        for k, x in enumerate(order))
    dates = new17_dates(p, g)

    def astro_date(d):
        day, month = d.split(" ")
        return str(p.year) + " " + month + " " + day
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(ASTRO17_JOURNALS)
        number = str(g.randint(1, 299))
        p.printed_article = number
        head = "{\\small " + tex(p.journal) + ", " + str(p.volume) + ":" + number + " (" + str(g.randint(6, 30)) \
            + "pp), " + astro_date(dates[2]) + "}"
        # The notice and the DOI on lines of their own: one line would run past the page's edge.
        foot = "\\parbox[t]{0.9\\textwidth}{\\small \\copyright\\ " + str(p.year) \
            + ". The American Astronomical Society. All rights reserved." \
            + ("\\\\ https://doi.org/" + tex(p.doi) if p.doi_printed else "") + "}"
    else:
        head = "{\\small Draft version " + MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year) + "}"
    doc = ["\\documentclass{thesis-ekf}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p, loaded_by_class=True), new11_first_page(head, foot), "\\begin{document}",
           "" if p.preprint else "\\setcounter{page}{1}", "\\thispagestyle{newfirst}",
           "\\begin{center}{\\large\\bfseries " + tex(p.title) + "}\\\\[2ex]{\\small " + shown + collab + "}\\end{center}",
           "{\\footnotesize " + aff + "}\\par\\medskip",
           "\\begin{center}{\\small " + ("Received " + astro_date(dates[0]) + "; revised " + astro_date(dates[1])
                                         + "; accepted " + astro_date(dates[2]) if not p.preprint
                                         else "Submitted to " + tex(g.choice(ASTRO17_JOURNALS)[0])) + "}\\end{center}",
           "\\begin{quote}\\small\\textsc{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent\\textit{Key words:} "
           + tex(", ".join(p.keywords)) + "\\end{quote}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "thesis-ekf", "columns": 1, "cover": False}


def new17_review(p):
    """ua-thesis as a book review: "BOOK REVIEW" or "Essay Review" over the title, the books reviewed
    with their authors or editors, who are no authors of the review, the review, and the reviewers'
    names with their institutions and e-mails at its end; the journal's head and the DOI on
    published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new17-review")
    p.authors = p.authors[:g.choice([1, 1, 1, 1, 2])]
    # A review is a short essay of a few paragraphs, no sections, its signature on its second
    # page.
    essay = "".join(pools.FILLER * 2 + "\n\n" for _ in range(g.randint(3, 4)))
    drawn = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)
    books = []
    for k in range(g.choice([1, 1, 2, 3])):
        who = new13_other(p, g, g.choice([1, 1, 2]))
        by = g.choice(["By ", "Edited by ", ""]) + (" and ".join(who))
        words = g.sample(pools.TITLE_OBJ_TEST + pools.TITLE_OBJ_TRAIN, 2)
        book = words[0][:1].upper() + words[0][1:] + " and the " + words[1][:1].upper() + words[1][1:] + ", " \
            + str(g.randint(1600, 1900)) + "--" + str(g.randint(1901, 1990))
        books.append("\\noindent\\textit{" + tex(book) + "}. " + tex(by) + ". " + g.choice(
            ["Chicago: University of Chicago Press", "Cambridge, MA: MIT Press", "Oxford: Oxford University Press",
             "Pittsburgh: University of Pittsburgh Press"]) + ", " + str(p.year - g.randint(1, 2)) + ". Pp. "
            + g.choice(["xii", "xiv", "x", "viii"]) + " + " + str(g.randint(180, 520)) + ". \\$"
            + str(g.randint(25, 95)) + ".00 (cloth).")
    sign = "\\par\\smallskip".join(
        "\\begin{flushright}" + ("{\\scshape " + tex(p.name(a)) + "}" if g.random() < 0.5 else tex(p.name(a).upper()))
        + "\\\\ {\\small\\itshape " + tex(drawn[a["affiliations"][0]][0]) + "}\\\\ {\\small\\texttt{"
        + tex(real_email(p, a)) + "}}\\end{flushright}" for a in p.authors)
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(REVIEW17_JOURNALS)
        head = g.choice([
            "{\\small " + tex(p.journal) + " (" + str(p.year) + ") " + str(p.volume) + ":" + str(p.first_page) + "--"
            + str(p.last_page) + "}",
            "{\\small " + tex(p.journal) + ", Volume " + str(p.volume) + ", Number " + str(p.issue) + ", "
            + MONTHS[p.month] + " " + str(p.year) + ", " + str(p.first_page) + "--" + str(p.last_page) + "}"])
        foot = "{\\small " + g.choice(["doi:", "https://doi.org/"]) + tex(p.doi) + "}" if p.doi_printed else ""
    elif g.random() < 0.5:
        head = "{\\small Forthcoming review, " + MONTHS[p.month] + " " + str(p.year) + "}"
    doc = ["\\documentclass{ua-thesis}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p), new11_first_page(head, foot), "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\noindent{\\small\\bfseries " + g.choice(["BOOK REVIEW", "Book Review", "ESSAY REVIEW", "Review Essay"])
           + "}\\par\\medskip\\noindent{\\LARGE " + tex(p.title) + "}\\par\\bigskip",
           "\\par\\smallskip".join(books) + "\\par\\bigskip",
           essay, "\\par\\medskip", sign,
           ("\\par\\noindent{\\small " + new_funding(p, g) + "}") if p.funding else "", "\\end{document}"]
    return doc, {"class": "ua-thesis", "columns": 1, "cover": False}


# -- the set "classes-new18": a medical journal's paper with its authors' degrees and the
# affiliations told by family names, a conference's paper whose year stands only in its copyright
# block or venue line, an economics working paper with a title's note of thanks, a mathematics
# journal's paper with its communicating editor and the addresses at its end, an engineering
# journal's paper with family names in capitals and an open-access engineering journal's paper
# with memberships after the names --
# ucalgmthesis (a medical journal: "Jane Doe, MD, PhD; John Roe, MPH" with a trial's
# investigators now and then, "Author Affiliations: ... (Doe, Roe)", the structured abstract),
# ConcProg (a conference's paper: the authors' blocks side by side, the copyright block and the
# venue line in the first column's foot), uwthesis (a working paper: the series and its number,
# the title's note of thanks naming colleagues, the authors' symbol notes, the JEL codes),
# msu-thesis (a mathematics journal: the names in capitals, "Communicated by ...", the
# addresses at the end), uafthesis (an engineering journal: "Jane DOE" or "ZHANG Xiaoyu", the
# numbered affiliations, "Received date: ..."), sr-vorl (an open-access engineering journal:
# the dates of review and the DOI over the title, the names in capitals with "(Member, IEEE)",
# the numbered affiliations, "Corresponding author: ...").
# Seeds quillery-classes-new18-1 and -3 are tuned on; quillery-classes-new18-2 and -4 are scored
# only in totals.
NEW18_CLASS_LAYOUTS = ["new18-medical", "new18-conf", "new18-wp", "new18-math", "new18-eng", "new18-access"]
# The conference's paper and the working paper print no journal, volume, issue, pages or DOI.
NEW18_CLASS_SOMETIMES_PREPRINTS = {"new18-medical", "new18-math", "new18-eng", "new18-access"}
NEW18_CLASS_PREPRINTS = {"new18-conf", "new18-wp"}
REAL_NAME_COUNTS["classes-new18"] = ([1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20,
                                      22, 25], 5)
COMPOUND_NAMES["classes-new18"] = [
    ("Quang Huy", "Phan"), ("Thanh Hà", "Lê"), ("Hoài Nam", "Trinh"), ("Minh Tú", "Do"),
    ("Selin", "Yıldırım"), ("Mustafa Kemal", "Aslan"), ("Gökhan", "Çakır"), ("İpek", "Ünal"),
    ("Khalid", "Al-Harbi"), ("Mariam", "Abdel-Malek"), ("Youssef", "Ben Ammar"), ("Huda", "Al Zaabi"),
    ("Ibrahim", "bin Hamad"), ("Anne-Marie", "van den Heuvel"), ("Luca", "Dalla Valle"),
    ("Ana Luísa", "Costa e Silva"), ("Juan Carlos", "Ruiz de Alda"), ("Siobhán", "Nic Aodha"),
    ("Ruairí", "Mac Giolla Phádraig"), ("Koen", "de Smet"), ("Pierre-Yves", "Le Gall-Ménard"),
    ("Sergei", "Vorontsov-Dashkov"), ("Yaroslava", "Kovalenko"), ("Bogdan", "Wróbel"),
    ("Venkata Ramana", "Reddy"), ("Lakshmi Priya", "Subramanian"), ("Arjun", "Chatterjee"),
    ("Takumi", "Fujiwara"), ("Seo-yeon", "Park"), ("Haoran", "Zhang"), ("Mei-ling", "Chou"),
    ("Jean-Baptiste", "Ndiaye"), ("Hans-Peter", "von Arnim"),
]
PLAIN_NAMES["classes-new18"] = (
    ["Ailsa", "Bronagh", "Cosmin", "Dagny", "Eirik", "Florin", "Gaukhar", "Halldóra", "Ilari", "Jovana",
     "Kaveh", "Lumi", "Mirela", "Nkechi", "Orsolya", "Parisa", "Radu", "Sindre", "Tuulikki", "Uchenna",
     "Veikko", "Wairimu", "Xochitl", "Yasmina", "Zdeněk", "Deniz", "Linh", "Tarik", "Nadia", "Farid"],
    ["Achterberg", "Bălănescu", "Cvetković", "Dąbrowska", "Eskelinen", "Fitzmaurice", "Grünwald",
     "Haraldsson", "Ilyushin", "Jurčić", "Kowalczyk", "Laaksonen", "Mbeki", "Nwachukwu", "Oyelowo",
     "Pirinen", "Quinlan", "Rautiainen", "Szczepański", "Taşkın", "Ulvestad", "Vasquez", "Wierzbicka",
     "Yamaguchi", "Zelenko", "Doğan", "Hoang", "Haddad", "Lim", "Sato"])
AUTHOR_AFFILIATIONS["classes-new18"] = [
    ("Middle East Technical University", "Ankara, Turkey"), ("Vietnam National University", "Ho Chi Minh City, Vietnam"),
    ("King Saud University", "Riyadh, Saudi Arabia"), ("Cairo University", "Giza, Egypt"),
    ("University of Otago", "Dunedin, New Zealand"), ("Trinity College Dublin", "Dublin, Ireland"),
    ("Universidad de Granada", "Granada, Spain"), ("Aarhus University", "Aarhus, Denmark"),
    ("Université de Sherbrooke", "Sherbrooke, QC, Canada"), ("Universidade de Coimbra", "Coimbra, Portugal"),
    ("Universität Stuttgart", "Stuttgart, Germany"), ("University of Cape Town", "Cape Town, South Africa"),
    ("Nazarbayev University", "Astana, Kazakhstan"), ("Charles University", "Prague, Czech Republic"),
    ("University of Tartu", "Tartu, Estonia"), ("Universidad de los Andes", "Bogotá, Colombia"),
    ("Indian Institute of Science", "Bengaluru, India"), ("Tohoku University", "Sendai, Japan"),
    ("Seoul National University", "Seoul, Republic of Korea"), ("Central South University", "Changsha, China"),
    ("Makerere University", "Kampala, Uganda"), ("Universiti Teknologi Malaysia", "Johor Bahru, Malaysia"),
    ("Jagiellonian University", "Kraków, Poland"), ("Taras Shevchenko National University of Kyiv", "Kyiv, Ukraine"),
]
AUTHOR_FUNDERS["classes-new18"] = [
    "the Scientific and Technological Research Council of Turkey (TÜBİTAK, grant 121M389)",
    "the Irish Research Council (GOIPG/2019/1234)", "the Independent Research Fund Denmark (9040-00123B)",
    "the Czech Science Foundation (GAČR 21-01234S)", "the Estonian Research Council (PRG1234)",
    "the Natural Sciences and Engineering Research Council of Canada (RGPIN-2019-04567)",
    "the National Natural Science Foundation of China (52075543)",
    "the National Research Foundation of Korea (NRF-2020R1A2C2012345)"]
# The journals under the names the journal list holds them by, with the abbreviation a head prints.
MEDICAL18_JOURNALS = [("JAMA", "JAMA"), ("JAMA Dermatology", "JAMA Dermatol"),
                      ("American Journal of Epidemiology", "Am J Epidemiol")]
MEDICAL18_DEGREES = ["MD", "MD, PhD", "PhD", "MPH", "MD, MPH", "MSc", "RN, PhD", "MBBS", "DrPH", "MS", "PharmD",
                     "MB, BCh", "MD, MSc"]
TRIALS18 = ["NORDLYS", "SAPPHIRE-2", "KESTREL-HF", "BRIDGE", "ATLAS-Kids", "HORIZON"]
CONF18_VENUES = [("CHIIR", "Conference on Human Information Interaction and Retrieval"),
                 ("SEAMS", "Symposium on Software Engineering for Adaptive and Self-Managing Systems"),
                 ("DocEng", "Symposium on Document Engineering"), ("IDC", "Interaction Design and Children Conference"),
                 ("EuroSys", "European Conference on Computer Systems"), ("MobiSys", "Conference on Mobile Systems")]
CONF18_CITIES = ["Lisbon, Portugal", "Glasgow, Scotland, UK", "Aarhus, Denmark", "Melbourne, Australia",
                 "Porto Alegre, Brazil", "Kyoto, Japan"]
WP18_SERIES = ["Kiel Working Paper No. {}", "CESifo Working Paper No. {}", "Staff Working Paper No. {}",
               "IZA Discussion Paper No. {}", "Working Paper {}", "Discussion Paper Series, No. {}"]
WP18_JEL = ["C21", "C23", "D12", "D83", "E24", "E52", "F14", "G21", "H31", "I18", "J24", "J64", "L13", "O33", "R12"]
WP18_SEMINARS = ["the University of Mannheim", "the European Economic Association's annual meeting",
                 "the Society for Economic Dynamics", "Aarhus University", "the Bank of Portugal"]
MATH18_JOURNALS = [("Journal of Algebra", "J. Algebra"), ("Journal of Number Theory", "J. Number Theory"),
                   ("Journal of Functional Analysis", "J. Funct. Anal."),
                   ("Topology and its Applications", "Topology Appl."),
                   ("Journal of Pure and Applied Algebra", "J. Pure Appl. Algebra")]
MATH18_CODES = ["14J60", "13D02", "11F11", "46E35", "54D30", "16E40", "20C20", "35J60", "47B38"]
ENG18_JOURNALS = [("Rare Metals", "Rare Met."), ("Chinese Journal of Aeronautics", "Chin. J. Aeronaut."),
                  ("Acta Mechanica Sinica", "Acta Mech. Sin."),
                  ("Journal of Materials Science & Technology", "J. Mater. Sci. Technol.")]
ACCESS18_JOURNALS = [("IEEE Access", "IEEE Access"), ("IEEE Sensors Journal", "IEEE Sens. J."),
                     ("IEEE Internet of Things Journal", "IEEE Internet Things J.")]
ACCESS18_GRADES = ["Member, IEEE", "Senior Member, IEEE", "Student Member, IEEE", "Fellow, IEEE", "Graduate Student Member, IEEE"]


def new18_notes(k):
    """The symbols of footnotes in the order a class gives them."""
    return ["\\dagger", "\\ddagger", "\\S", "\\P", "\\dagger\\dagger", "\\ddagger\\ddagger"][k % 6]


def new18_read_back(name):
    """A name printed in capitals as it reads back: "YILDIRIM" prints its dotless i as I, which
    no reader tells from an i; a word whose other letters tell its Turkish spelling ("TAŞKIN",
    "ÇAKIR") reads back with it."""
    return " ".join(w if any(c in w.lower() for c in "şğç") else w.replace("ı", "i") for w in name.split(" "))


def new18_medical(p):
    """ucalgmthesis as a medical journal's original investigation: the names with their degrees
    parted by semicolons, a trial's investigators now and then, the structured abstract, the
    affiliations told by the authors' family names, the corresponding author; the journal's head
    with the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new18-medical")
    p.authors = p.authors[:25]
    order, affs = new_affiliations(p, g)
    names = [tex(p.name(a)) + ", " + g.choice(MEDICAL18_DEGREES) for a in p.authors]
    shown = "; ".join(names)
    group = ""
    if g.random() < 0.35:
        trial = g.choice(TRIALS18)
        group = g.choice(["for the " + trial + " Trial Investigators", "for the " + trial + " Study Group",
                          "on behalf of the " + trial + " Writing Committee"])
        shown += "; " + group
    told = "; ".join(tex(affs[x]) + " (" + ", ".join(tex(a["surname"]) for a in p.authors if x in a["affiliations"])
                     + ")" for x in order)
    c = p.authors[0] if g.random() < 0.6 else p.authors[-1]
    corr = "\\textbf{Corresponding Author:} " + tex(p.name(c)) + ", " + tex(affs[c["affiliations"][0]]) + " (" \
        + "\\texttt{" + tex(real_email(p, c)) + "})."
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(MEDICAL18_JOURNALS)
        cite = tex(p.journal_short) + ". " + str(p.year) + ";" + str(p.volume) + "(" + str(p.issue) + "):" \
            + str(p.first_page) + "-" + str(p.last_page) + "."
        head = "{\\small " + cite + (" doi:" + tex(p.doi) if p.doi_printed else "") + "}"
    elif g.random() < 0.6:
        head = "{\\small " + g.choice(["Preprint, not peer reviewed. Posted ", "Accepted manuscript, "]) \
            + MONTHS[p.month] + " " + str(p.year) + "}"
    parts = [("IMPORTANCE", tex(p.abstract())), ("OBJECTIVE", "To assess whether the intervention lowers the risk."),
             ("DESIGN, SETTING, AND PARTICIPANTS", "Randomized clinical trial at " + str(g.randint(3, 40))
              + " hospitals with " + str(g.randint(200, 9000)) + " adults."),
             ("MAIN OUTCOMES AND MEASURES", "Death from any cause at 90 days."),
             ("RESULTS", "The hazard ratio was 0." + str(g.randint(50, 95)) + " (95\\% CI, 0.41-0.93)."),
             ("CONCLUSIONS AND RELEVANCE", "The intervention lowered the risk of death.")]
    abstract = " ".join("\\textbf{" + k + "}\\quad " + v for k, v in parts)
    doc = ["\\documentclass{ucalgmthesis}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p), new11_first_page(head, foot), "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\noindent{\\small\\bfseries " + g.choice(["Original Investigation", "ORIGINAL INVESTIGATION",
                                                      "Research Letter"]) + "}\\par\\medskip",
           # Set ragged right as journals set them: TeX would hyphenate names and words of the title.
           "{\\raggedright\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
           "\\noindent{\\normalsize " + shown + "}\\par}\\bigskip",
           "\\noindent{\\small " + abstract + "}\\par\\medskip",
           "\\noindent{\\footnotesize\\textbf{Author Affiliations:} " + told + ".\\par\\smallskip\\noindent " + corr
           + "}\\par\\medskip",
           p.table_before_title, p.body(),
           ("\\section*{Funding}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "ucalgmthesis", "columns": 1, "cover": False}


def new18_conf(p):
    """ConcProg as a conference's paper: the authors' blocks (name, institution, city, e-mail)
    side by side, three a row, the abstract and the concepts, the copyright block or the venue
    line at the first column's foot, which alone prints the year."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new18-conf")
    p.authors = p.authors[:9]
    drawn = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)
    blocks = ["\\begin{tabular}[t]{c}" + tex(p.name(a)) + "\\\\ \\small " + tex(drawn[a["affiliations"][0]][0])
              + "\\\\ \\small " + tex(drawn[a["affiliations"][0]][1]) + "\\\\ \\small\\texttt{" + tex(real_email(p, a))
              + "}\\end{tabular}" for a in p.authors]
    per_row = 3 if len(blocks) != 4 else 2
    rows = ["\\hfill".join(blocks[k:k + per_row]) for k in range(0, len(blocks), per_row)]
    short, venue = g.choice(CONF18_VENUES)
    days = g.randint(1, 24)
    where = short + " '" + str(p.year)[2:] + ", " + MONTHS[p.month] + " " + str(days) + "--" + str(days + 3) + ", " \
        + str(p.year) + ", " + g.choice(CONF18_CITIES)
    note = g.choice([
        "Permission to make digital or hard copies of all or part of this work for personal or classroom use is "
        "granted without fee provided that copies are not made or distributed for profit.\\\\ " + tex(where)
        + "\\\\ \\copyright\\ " + str(p.year) + " Copyright held by the owner/author(s).",
        "This work is licensed under a Creative Commons Attribution 4.0 International License.\\\\ " + tex(where),
        "Presented at the " + venue + " (" + short + " " + str(p.year) + "), " + g.choice(CONF18_CITIES) + "."])
    doc = ["\\documentclass{ConcProg}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p), "\\pagestyle{empty}", "\\begin{document}", "\\thispagestyle{empty}",
           "\\begin{center}{\\LARGE\\bfseries " + tex(p.title) + "}\\\\[3ex]"
           + "\\\\[2ex]".join("\\noindent\\makebox[\\textwidth]{" + r + "}" for r in rows) + "\\end{center}",
           "{\\renewcommand\\thefootnote{}\\footnotetext{\\scriptsize " + note + "}}",
           "\\noindent\\textbf{ABSTRACT}\\par\\noindent{\\small " + tex(p.abstract()) + "}\\par\\medskip",
           "\\noindent\\textbf{KEYWORDS}\\par\\noindent{\\small " + tex(", ".join(p.keywords)) + "}\\par\\medskip",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgments}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "ConcProg", "columns": 1, "cover": False}


def new18_wp(p):
    """uwthesis as an economics working paper: the series and its number, the title with a star
    note of thanks naming colleagues who are no authors, the names with symbol notes of their
    institutions and e-mails, "This version:", the abstract, the JEL codes and the key words."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new18-wp")
    p.authors = p.authors[:g.choice([1, 2, 2, 3, 3, 4])]
    order, affs = new_affiliations(p, g)
    thanked = new13_other(p, g, g.choice([2, 3, 4]))
    thanks = "We thank " + tex(", ".join(thanked[:-1]) + " and " + thanked[-1]) + ", and seminar participants at " \
        + g.choice(WP18_SEMINARS) + " for helpful comments. " + (new_funding(p, g) + " " if p.funding else "") \
        + "All errors are our own."
    names, notes = [], []
    for k, a in enumerate(p.authors):
        mark = new18_notes(k)
        names.append(tex(p.name(a)) + "$^{" + mark + "}$")
        notes.append("$^{" + mark + "}$" + tex(affs[a["affiliations"][0]]) + ". E-mail: \\texttt{"
                     + tex(real_email(p, a)) + "}")
    shown = "\\quad ".join(names) if g.random() < 0.5 else new_join(names, g)
    series = g.choice(WP18_SERIES).format(str(p.year) + "-" + str(g.randint(1, 40)).zfill(2)
                                           if g.random() < 0.5 else str(g.randint(100, 9999)))
    version = "This version: " + MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year)
    jel = ", ".join(sorted(g.sample(WP18_JEL, g.randint(2, 4))))
    doc = ["\\documentclass{uwthesis}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p), new11_first_page("{\\small " + tex(series) + "}", ""), "\\begin{document}",
           "\\thispagestyle{newfirst}",
           "\\begin{center}{\\Large " + tex(p.title) + "$^{*}$}\\\\[3ex]{\\large " + shown + "}\\\\[2ex]{\\small " + version
           + "}\\end{center}",
           "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize $^{*}$" + thanks + "\\\\ " + "\\\\ ".join(notes)
           + "}}",
           "\\begin{quote}\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
           "\\textbf{JEL Classification:} " + jel + "\\par\\noindent\\textbf{Keywords:} " + tex(", ".join(p.keywords))
           + "\\end{quote}",
           p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "uwthesis", "columns": 1, "cover": False}


def new18_math(p):
    """msu-thesis as a mathematics journal's paper: the names in capitals joined by "AND", the
    dates, "Communicated by" an editor who is no author, the abstract, the subject classification
    and key words, each author's address and e-mail at the end; the journal's head and the DOI on
    published papers, a preprint's date or nothing on the rest."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new18-math")
    p.authors = p.authors[:g.choice([1, 1, 2, 2, 3, 4])]
    order, affs = new_affiliations(p, g)
    shown = "\\MakeUppercase{" + (" and ".join(tex(p.name(a)) for a in p.authors)) + "}"
    editor = new13_other(p, g, 1)[0]
    addresses = "\\par\\medskip".join(
        "\\noindent{\\small (" + tex(new17_initials(a)) + ") \\textsc{" + tex(affs[a["affiliations"][0]])
        + "}\\\\ \\textit{E-mail address:} \\texttt{" + tex(real_email(p, a)) + "}}" for a in p.authors)
    head = foot = ""
    dates = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(MATH18_JOURNALS)
        head = "{\\small " + tex(p.journal) + " " + str(p.volume) + " (" + str(p.year) + ") " + str(p.first_page) \
            + "--" + str(p.last_page) + "}"
        foot = "{\\footnotesize " + ("https://doi.org/" + tex(p.doi) if p.doi_printed else "") + "}"
        dates = "Received " + new11_day(g, (p.month - 3) % 12, p.year - (1 if p.month < 3 else 0)) \
            + "; available online " + new11_day(g, p.month, p.year) + "\\\\ Communicated by " + tex(editor)
    elif g.random() < 0.5:
        head = "{\\small Preprint, " + MONTHS[p.month] + " " + str(p.year) + "}"
    codes = ", ".join(g.sample(MATH18_CODES, 2))
    doc = ["\\documentclass{msu-thesis}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p), new11_first_page(head, foot), "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\begin{center}{\\large\\bfseries\\MakeUppercase{" + tex(p.title) + "}}\\\\[2ex]{\\small " + shown + "}"
           + ("\\\\[2ex]{\\footnotesize " + dates + "}" if dates else "") + "\\end{center}",
           "\\begin{quote}\\small\\textsc{Abstract.} " + tex(p.abstract()) + "\\end{quote}",
           "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + str(g.choice([2010, 2020]))
           + " \\textit{Mathematics Subject Classification.} " + codes + ".\\\\ \\textit{Key words and phrases.} "
           + tex(", ".join(p.keywords)) + "." + (" " + new_funding(p, g) if p.funding else "") + "}}",
           p.table_before_title, p.body(), "\\par\\bigskip", addresses, "\\end{document}"]
    return doc, {"class": "msu-thesis", "columns": 1, "cover": False}


def new18_eng(p):
    """uafthesis as an engineering journal's paper: the names with family names in capitals,
    "Jane DOE" or, on some papers, family name first "ZHANG Haoran", the numbers of their
    affiliations and the corresponding author's star, the numbered affiliations with their
    postcodes, the dates, "Abstract:" and "Key words:"; the journal's head and the DOI in the foot
    on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new18-eng")
    p.authors = p.authors[:12]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    first = g.random() < 0.35
    c = g.randrange(len(p.authors))
    names = []
    for k, a in enumerate(p.authors):
        shown_name = (a["surname"].upper() + " " + a["given"]) if first else (a["given"] + " " + a["surname"].upper())
        m = new12_marks(a, order, many)
        if k == c:
            m = (m[:-2] + ",*}$") if m else "$^{*}$"
        names.append(tex(shown_name) + m)
    shown = ", ".join(names)
    # The family names in capitals print a dotless i as I and the page spells them nowhere else:
    # the names as they read back.
    p.printed_authors = [{"given": a["given"], "surname": new18_read_back(a["surname"])} for a in p.authors]
    aff = "\\\\ ".join(((str(k + 1) + ". ") if many else "") + tex(affs[x]) + " " + str(g.randint(100000, 999999))
                       for k, x in enumerate(order))
    ca = p.authors[c]
    corr = "*Corresponding author. E-mail: \\texttt{" + tex(real_email(p, ca)) + "}"
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(ENG18_JOURNALS)
        head = g.choice([
            "{\\small " + tex(p.journal) + " (" + str(p.year) + ") " + str(p.volume) + "(" + str(p.issue) + "):"
            + str(p.first_page) + "--" + str(p.last_page) + "}",
            "{\\small " + tex(p.journal) + ", " + str(p.year) + ", " + str(p.volume) + "(" + str(p.issue) + "): "
            + str(p.first_page) + "--" + str(p.last_page) + "}"])
        foot = "{\\footnotesize " + ("https://doi.org/" + tex(p.doi) if p.doi_printed else "") + "}"
    dates = ("Received date: " + new11_day(g, (p.month - 3) % 12, p.year - (1 if p.month < 3 else 0))
             + "; Accepted date: " + new11_day(g, p.month, p.year)) if not p.preprint else ""
    doc = ["\\documentclass{uafthesis}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p), new11_first_page(head, foot), "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\begin{center}{\\LARGE\\bfseries " + tex(p.title) + "}\\\\[2ex]{\\normalsize " + shown + "}\\\\[1ex]"
           "{\\small\\itshape " + aff + "}\\end{center}",
           "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + corr + "}}",
           "\\begin{quote}\\small\\textbf{Abstract:} " + tex(p.abstract()) + "\\par\\smallskip\\noindent\\textbf{Key words:} "
           + tex("; ".join(p.keywords)) + (("\\par\\smallskip\\noindent " + dates) if dates else "") + "\\end{quote}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "uafthesis", "columns": 1, "cover": False}


def new18_access(p):
    """sr-vorl as an open-access engineering journal's paper: the dates of review and the
    DOI's line over the title on published papers, the names in capitals with the numbers of
    their affiliations and their memberships "(Member, IEEE)", "AND" before the last, the
    numbered affiliations, "Corresponding author: ...", the funding, "ABSTRACT" and "INDEX
    TERMS"; the journal's name in the head and "VOLUME 7, 2019" in the foot."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new18-access")
    p.authors = p.authors[:14]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    names = []
    for a in p.authors:
        grade = (", (" + g.choice(ACCESS18_GRADES) + ")") if g.random() < 0.5 else ""
        names.append("\\MakeUppercase{" + tex(p.name(a)) + "}" + new12_marks(a, order, many) + grade)
    shown = (", ".join(names[:-1]) + ", AND " + names[-1]) if len(names) > 1 else names[0]
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    c = p.authors[g.randrange(len(p.authors))]
    corr = "Corresponding author: " + tex(p.name(c)) + " (e-mail: \\texttt{" + tex(real_email(p, c)) + "})"
    # The capitals print a dotless i as I: the names as they read back, but the corresponding
    # author's, which the page spells in its own case too.
    p.printed_authors = [a if a is c else {"given": new18_read_back(a["given"]), "surname": new18_read_back(a["surname"])}
                         for a in p.authors]
    top = head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(ACCESS18_JOURNALS)
        d = [new11_day(g, (p.month - k) % 12, p.year - (1 if p.month < k else 0)) for k in (3, 2, 1, 0)]

        def us(day):
            n, m, y = day.split(" ")
            return m + " " + n + ", " + y
        top = "{\\footnotesize Received " + us(d[0]) + ", accepted " + us(d[1]) + ", date of publication " + us(d[2]) \
            + ", date of current version " + us(d[3]) + ".\\\\ " \
            + ("\\textit{Digital Object Identifier} " + tex(p.doi) if p.doi_printed else "") + "}\\par\\bigskip"
        head = "{\\small " + tex(p.journal) + "}"
        foot = "{\\small VOLUME " + str(p.volume) + ", " + str(p.year) + "}\\hfil{\\small \\thepage}"
    doc = ["\\documentclass{sr-vorl}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p),
           "\\makeatletter\\def\\ps@newfirst{\\def\\@oddhead{" + head + "\\hfil}\\let\\@evenhead\\@oddhead"
           "\\def\\@oddfoot{" + (foot if foot else "\\hfil\\thepage") + "}\\let\\@evenfoot\\@oddfoot}\\makeatother",
           "\\begin{document}", "\\thispagestyle{newfirst}", "\\noindent" + top if top else "",
           "\\noindent{\\LARGE " + tex(p.title) + "}\\par\\medskip",
           "\\noindent{\\small\\bfseries " + shown + "}\\par\\smallskip",
           "\\noindent{\\footnotesize " + aff + "}\\par\\smallskip",
           "\\noindent{\\footnotesize " + corr + (("\\\\ " + new_funding(p, g)) if p.funding else "") + "}\\par\\medskip",
           "\\noindent{\\small\\textbf{ABSTRACT} " + tex(p.abstract()) + "}\\par\\smallskip",
           "\\noindent{\\small\\textbf{INDEX TERMS} " + tex(", ".join(p.keywords)) + ".}\\par\\medskip",
           p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "sr-vorl", "columns": 1, "cover": False}


# -- the set "classes-new19": an ecology or agriculture journal's paper with ORCID marks after the
# names, a veterinary or dentistry journal's paper with the degrees after each name and "and"
# before the last, a nursing or education article with the corresponding author's box, a
# chemistry paper with the names marked by letters and stars, a statistics preprint with joint
# work footnotes or a workshop's paper with its editors in the head, and a Spanish or Portuguese
# and English page --
# afthesis (an ecology journal: the numbers of the affiliations, ORCID marks, the corresponding
# author's star, "Received: ... | Accepted: ..."), adfathesis (a veterinary or dentistry journal:
# "Jane Doe, DVM, PhD, John Roe, BDS, and Ann Lee, DDS", now and then in capitals, "From the ...
# (Doe, Roe)", "Address correspondence to ..."), akktecdoc (a nursing or education article: the
# kind of article, the numbered affiliations, a framed box with the corresponding author and the
# funding, the structured abstract), geradwp (a chemistry paper: "Jane Doe,a John Roe*b and ...",
# "Cite this:", "Received 3rd March 2019, Accepted ..."), my-thesis (a statistics preprint with
# symbol notes and a title's note of joint work, or a workshop's paper "In: J. Doe, R. Roe
# (eds.): Proceedings of ..."), turabian-thesis (a Latin American journal's bilingual page: the
# title in English over its Spanish or Portuguese form, "Resumen"/"Resumo" and "Abstract",
# "Palabras clave"/"Palavras-chave" and "Keywords").
# Seeds quillery-classes-new19-1 and -3 are tuned on; quillery-classes-new19-2 and -4 are scored
# only in totals.
NEW19_CLASS_LAYOUTS = ["new19-ecology", "new19-vet", "new19-nursing", "new19-chem", "new19-stats", "new19-bilingual"]
# The statistics preprint and the workshop's paper print no journal, volume, issue, pages or DOI.
NEW19_CLASS_SOMETIMES_PREPRINTS = {"new19-ecology", "new19-vet", "new19-nursing", "new19-chem", "new19-bilingual"}
NEW19_CLASS_PREPRINTS = {"new19-stats"}
REAL_NAME_COUNTS["classes-new19"] = ([1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 11, 12, 14, 16, 20,
                                      25], 5)
COMPOUND_NAMES["classes-new19"] = [
    ("Minh Châu", "Đinh"), ("Văn Long", "Tô"), ("Thu Lan", "Vũ"), ("Emre", "Şahin"), ("Büşra", "Koç"),
    ("Oğuzhan", "Erdoğan"), ("Omar", "Al-Sayed"), ("Layla", "Bou Saab"), ("Abdullah", "bin Saleh"),
    ("Nour El Houda", "Benali"), ("Priyanka", "Deshpande"), ("Ravi Shankar", "Iyer"), ("Miroslav", "Dvořák"),
    ("Olena", "Shevchuk"), ("Wojciech", "Szymański"), ("Pieter", "van der Merwe"), ("María José", "De la Cruz"),
    ("João Pedro", "dos Santos"), ("Chiara", "di Stefano"), ("Femke", "van Dijk"), ("Gesine", "von der Heide"),
    ("Lucía", "Pérez Gómez"), ("José Manuel", "Sánchez-Vizcaíno"), ("Cathal", "Ó Briain"),
    ("Ji-woo", "Kang"), ("Yuki", "Morimoto"), ("Xiaoming", "Qian"), ("Hyun-jung", "Seo"),
    ("Anne-Sophie", "Kim-Lefebvre"), ("K. Ramesh", "Babu"), ("Sung-min", "Yoon"), ("Carlos Eduardo", "Lima Neto"),
]
PLAIN_NAMES["classes-new19"] = (
    ["Thorvald", "Ebru", "Ikaika", "Rhiannon", "Zygmunt", "Oluwaseun", "Taavi", "Ilse", "Bryndís", "Kaito",
     "Amara", "Leilani", "Grigore", "Saoirse", "Zofia", "Hamza", "Anh", "Yusuf", "Aigerim", "Njeri",
     "Ximena", "Ulrike", "Vesna", "Wiremu", "Mehmet", "Dilnoza", "Eero", "Fenella", "Gunnhild", "Matías"],
    ["Abernethy", "Bjørnstad", "Cojocaru", "Drăgulescu", "Ekström", "Fonseca", "Gallagher", "Hämäläinen",
     "Ivanova", "Jankowski", "Kariuki", "Lindqvist", "Mwangi", "Nakashima", "Oyelaran", "Petrović", "Quintero",
     "Rosenqvist", "Saarinen", "Tavares", "Uysal", "Vuković", "Weiß", "Xavier", "Karaca", "Zúñiga", "Pham",
     "Nair", "Kaya", "Olawale"])
AUTHOR_AFFILIATIONS["classes-new19"] = [
    ("Wageningen University & Research", "Wageningen, The Netherlands"), ("Ege University", "İzmir, Turkey"),
    ("Can Tho University", "Can Tho, Vietnam"), ("American University of Beirut", "Beirut, Lebanon"),
    ("Swedish University of Agricultural Sciences", "Uppsala, Sweden"), ("Universidade Federal de Viçosa", "Viçosa, Brazil"),
    ("Universidad de Chile", "Santiago, Chile"), ("Royal Veterinary College", "London, UK"),
    ("University of Nairobi", "Nairobi, Kenya"), ("Punjab Agricultural University", "Ludhiana, India"),
    ("Masaryk University", "Brno, Czech Republic"), ("Università degli Studi di Padova", "Padova, Italy"),
    ("University College Cork", "Cork, Ireland"), ("Kyungpook National University", "Daegu, Republic of Korea"),
    ("Hokkaido University", "Sapporo, Japan"), ("Universidad Nacional Autónoma de México", "Ciudad de México, Mexico"),
    ("University of Helsinki", "Helsinki, Finland"), ("Lviv Polytechnic National University", "Lviv, Ukraine"),
    ("University of Ibadan", "Ibadan, Nigeria"), ("China Agricultural University", "Beijing, China"),
    ("Université Laval", "Québec, QC, Canada"), ("University of Tasmania", "Hobart, Australia"),
    ("Qatar University", "Doha, Qatar"), ("Université Mohammed V", "Rabat, Morocco"),
]
AUTHOR_FUNDERS["classes-new19"] = [
    "the Research Council of Norway (project 301234)", "the São Paulo Research Foundation (FAPESP, 2018/12345-6)",
    "the Agencia Nacional de Investigación y Desarrollo (ANID, FONDECYT 1190123)",
    "the Dutch Research Council (NWO, ALWGR.2017.005)", "the Indian Council of Agricultural Research",
    "the Academy of Finland (grant 321456)", "the Japan Society for the Promotion of Science (KAKENHI 19K06123)",
    "the Vietnam National Foundation for Science and Technology Development (NAFOSTED 106.05-2019.12)"]
ECO19_JOURNALS = [("Agricultural Water Management", "Agric. Water Manag."),
                  ("Forest Ecology and Management", "For. Ecol. Manag."),
                  ("Ecological Indicators", "Ecol. Indic."), ("Field Crops Research", "Field Crops Res.")]
VET19_JOURNALS = [("Journal of Veterinary Internal Medicine", "J Vet Intern Med"),
                  ("Journal of Dentistry", "J Dent"), ("Acta Veterinaria Scandinavica", "Acta Vet Scand")]
VET19_DEGREES = ["DVM", "DVM, PhD", "BVSc", "BVSc, MSc", "DDS", "DDS, MS", "BDS, MSc", "PhD", "DMD, PhD",
                 "DVM, DACVIM", "MRCVS", "BDS, PhD"]
NURSING19_JOURNALS = [("Nursing Open", "Nurs Open"), ("Nurse Education Today", "Nurse Educ Today"),
                      ("Nurse Education in Practice", "Nurse Educ Pract"),
                      ("Teaching and Teacher Education", "Teach Teach Educ")]
NURSING19_KINDS = ["ORIGINAL RESEARCH", "Research Article", "EMPIRICAL RESEARCH QUALITATIVE", "Original Article"]
CHEM19_JOURNALS = [("Dalton Transactions", "Dalton Trans."), ("New Journal of Chemistry", "New J. Chem."),
                   ("Green Chemistry", "Green Chem."), ("Organic & Biomolecular Chemistry", "Org. Biomol. Chem.")]
WORKSHOPS19 = ["Workshop on Knowledge Graphs for Agriculture", "Workshop on Explainable Statistical Learning",
               "Workshop on Data Science for Ecology", "International Workshop on Causal Inference in Practice"]
BILINGUAL19_JOURNALS = [("Revista Chilena de Historia Natural", "Rev. Chil. Hist. Nat.", "es"),
                        ("Revista Mexicana de Biodiversidad", "Rev. Mex. Biodivers.", "es"),
                        ("Revista Brasileira de Entomologia", "Rev. Bras. Entomol.", "pt")]
BILINGUAL19_TITLES = {
    "es": ["Variabilidad espacial de la diversidad en sistemas agrícolas de montaña",
           "Efectos del uso del suelo sobre comunidades de insectos en bosques templados",
           "Un enfoque estadístico para la estimación de abundancias en ambientes fragmentados"],
    "pt": ["Variação espacial da diversidade em sistemas agrícolas de altitude",
           "Efeitos do uso do solo sobre comunidades de insetos em fragmentos florestais",
           "Uma abordagem estatística para a estimativa de abundâncias em ambientes fragmentados"]}
BILINGUAL19_WORDS = {"es": ["biodiversidad", "uso del suelo", "modelos mixtos", "conservación", "insectos"],
                     "pt": ["biodiversidade", "uso do solo", "modelos mistos", "conservação", "insetos"]}


def new19_dates(p, g, sep):
    d = new17_dates(p, g)
    return "Received: " + d[0] + " " + str(p.year) + sep + "Revised: " + d[1] + " " + str(p.year) + sep \
        + "Accepted: " + d[2] + " " + str(p.year)


def new19_ecology(p):
    """afthesis as an ecology or agriculture journal's paper: the names with the numbers of their
    affiliations, ORCID marks after most names, the corresponding author's star, the numbered
    affiliations, the corresponding author's note, the dates, the abstract and key words; the
    journal's head and the DOI in the foot on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new19-ecology")
    p.authors = p.authors[:16]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    orcid = g.random() < 0.75
    c = g.randrange(len(p.authors))
    names = []
    for k, a in enumerate(p.authors):
        marks = ([",".join(str(order.index(x) + 1) for x in a["affiliations"])] if many else []) \
            + (["*"] if k == c else [])
        names.append(tex(p.name(a)) + ("$^{" + ",".join(marks) + "}$" if marks else "")
                     + ("\\,\\orcidlink{" + orcid_id(g) + "}" if orcid and g.random() < 0.75 else ""))
    shown = new_join(names, g) if g.random() < 0.7 else ", ".join(names)
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    ca = p.authors[c]
    note = "$^{*}$Corresponding author: " + tex(p.name(ca)) + ". E-mail: \\texttt{" + tex(real_email(p, ca)) + "}"
    head = foot = dates = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(ECO19_JOURNALS)
        head = g.choice([
            "{\\small " + tex(p.journal) + " " + str(p.volume) + " (" + str(p.year) + ") " + str(p.first_page)
            + "--" + str(p.last_page) + "}",
            "{\\small " + tex(p.journal) + ", " + str(p.year) + ", " + str(p.volume) + "(" + str(p.issue) + "), "
            + str(p.first_page) + "--" + str(p.last_page) + "}"])
        foot = "{\\footnotesize " + ("https://doi.org/" + tex(p.doi) if p.doi_printed else "") + "}"
        dates = "{\\small " + new19_dates(p, g, " $|$ ") + "}"
    elif g.random() < 0.5:
        head = "{\\small This preprint has not been peer reviewed. Posted " + MONTHS[p.month] + " " + str(p.year) + ".}"
    doc = ["\\documentclass{afthesis}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p), "\\usepackage{orcidlink}" if orcid else "", new11_first_page(head, foot),
           "\\begin{document}", "\\thispagestyle{newfirst}",
           "\\begin{center}{\\LARGE\\bfseries " + tex(p.title) + "}\\\\[2ex]{\\normalsize " + shown + "}\\\\[1ex]"
           "{\\small\\itshape " + aff + "}" + ("\\\\[1ex]" + dates if dates else "") + "\\end{center}",
           "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + note + "}}",
           "\\begin{quote}\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
           "\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "\\end{quote}",
           p.table_before_title, p.body(),
           ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else "", "\\end{document}"]
    return doc, {"class": "afthesis", "columns": 1, "cover": False}


def new19_vet(p):
    """adfathesis as a veterinary or dentistry journal's paper: each name with its degrees,
    "Jane Doe, DVM, PhD, John Roe, BDS, and Ann Lee, DDS", in capitals on a quarter of the
    papers, the institutions told by the family names "From the ... (Doe, Roe)", the address for
    correspondence; the journal's head with the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new19-vet")
    p.authors = p.authors[:12]
    order, affs = new_affiliations(p, g)
    caps = g.random() < 0.25
    names = []
    for a in p.authors:
        n = tex(p.name(a)) + ", " + g.choice(VET19_DEGREES)
        names.append("\\MakeUppercase{" + n + "}" if caps else n)
    if len(names) == 1:
        shown = names[0]
    elif len(names) == 2:
        shown = names[0] + ", and " + names[1]
    else:
        shown = ", ".join(names[:-1]) + ", and " + names[-1]
    told = "From the " + "; and the ".join(tex(affs[x]) + " (" + ", ".join(
        tex(a["surname"]) for a in p.authors if x in a["affiliations"]) + ")" for x in order) + "."
    c = p.authors[0] if g.random() < 0.7 else p.authors[-1]
    corr = "Address correspondence to Dr. " + tex(c["surname"]) + " (\\texttt{" + tex(real_email(p, c)) + "})."
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(VET19_JOURNALS)
        head = g.choice([
            "{\\small " + tex(p.journal_short) + ". " + str(p.year) + ";" + str(p.volume) + "(" + str(p.issue) + "):"
            + str(p.first_page) + "--" + str(p.last_page) + ".}",
            "{\\small " + tex(p.journal) + " " + str(p.volume) + " (" + str(p.year) + ") " + str(p.first_page) + "--"
            + str(p.last_page) + "}"])
        foot = "{\\footnotesize " + ("DOI: " + tex(p.doi) if p.doi_printed else "") + "}"
    elif g.random() < 0.5:
        head = "{\\small Accepted manuscript, " + MONTHS[p.month] + " " + str(p.year) + "}"
    doc = ["\\documentclass{adfathesis}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p), new11_first_page(head, foot), "\\begin{document}", "\\thispagestyle{newfirst}",
           "{\\raggedright\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
           "\\noindent{\\normalsize " + shown + "}\\par}\\bigskip",
           "\\noindent{\\small\\textbf{Objective}---" + tex(p.abstract()) + "}\\par\\smallskip",
           "\\noindent{\\small\\textbf{Key words:} " + tex(", ".join(p.keywords)) + "}\\par\\medskip",
           "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + told + " " + corr
           + ((" " + new_funding(p, g)) if p.funding else "") + "}}",
           p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "adfathesis", "columns": 1, "cover": False}


def new19_nursing(p):
    """akktecdoc as a nursing or education article: the dates and the DOI over the kind of
    article, the title, the names with the numbers of their affiliations, the numbered
    affiliations, a framed box with the corresponding author and the funding, the structured
    abstract and key words; the journal's line in the head on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new19-nursing")
    p.authors = p.authors[:10]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    names = [tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors]
    shown = new_join(names, g) if g.random() < 0.5 else " $|$ ".join(names)
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    c = p.authors[g.randrange(len(p.authors))]
    box = "\\fbox{\\parbox{0.9\\textwidth}{\\small\\textbf{Correspondence}\\\\ " + tex(p.name(c)) + ", " \
        + tex(affs[c["affiliations"][0]]) + ".\\\\ Email: \\texttt{" + tex(real_email(p, c)) + "}" \
        + (("\\\\[1ex] \\textbf{Funding information}\\\\ " + new_funding(p, g)) if p.funding else "") + "}}"
    head = foot = top = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(NURSING19_JOURNALS)
        top = "{\\footnotesize " + new19_dates(p, g, " $|$ ") + "\\\\ " \
            + ("DOI: " + tex(p.doi) if p.doi_printed else "") + "}\\par\\medskip"
        head = "{\\small " + tex(p.journal_short) + ". " + str(p.year) + ";" + str(p.volume) + ":" \
            + str(p.first_page) + "--" + str(p.last_page) + ".}"
    elif g.random() < 0.5:
        foot = "{\\footnotesize Author's accepted manuscript}"
    abstract = "\\textbf{Aims:} " + tex(p.abstract()) + " \\textbf{Design:} A cross-sectional study. " \
        "\\textbf{Results:} The findings are reported. \\textbf{Conclusion:} Further work is needed."
    doc = ["\\documentclass{akktecdoc}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p), new11_first_page(head, foot), "\\begin{document}", "\\thispagestyle{newfirst}",
           ("\\noindent" + top) if top else "",
           "\\noindent{\\small\\textsf{" + g.choice(NURSING19_KINDS) + "}}\\par\\medskip",
           "{\\raggedright\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par}\\medskip",
           "\\noindent{\\normalsize " + shown + "}\\par\\smallskip",
           "\\noindent{\\footnotesize " + aff + "}\\par\\medskip", "\\noindent" + box + "\\par\\medskip",
           "\\noindent{\\small\\textbf{Abstract}\\par\\noindent " + abstract + "}\\par\\smallskip",
           "\\noindent{\\small\\textbf{KEYWORDS}\\par\\noindent " + tex(", ".join(p.keywords)) + "}\\par\\medskip",
           p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "akktecdoc", "columns": 1, "cover": False}


def new19_chem(p):
    """geradwp as a chemistry paper: "Cite this:" with the journal's line and the dates on
    published papers, the names marked by the letters of their affiliations and the
    corresponding authors' stars, "Jane Doe,a John Roe *ab and Ann Lee a", the lettered
    affiliations with the e-mail, the abstract; the DOI below the dates."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new19-chem")
    p.authors = p.authors[:12]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    stars = set(g.sample(range(len(p.authors)), 2 if len(p.authors) > 2 and g.random() < 0.4 else 1))
    comma_first = g.random() < 0.5
    names = []
    for k, a in enumerate(p.authors):
        letters = "".join("abcdefgh"[order.index(x)] for x in a["affiliations"]) if many else ""
        mark = ("*" if k in stars else "") + letters
        names.append(tex(p.name(a)) + ("$^{" + mark + "}$" if mark else ""))
    if len(names) == 1:
        shown = names[0]
    elif comma_first:
        # The comma before the marks: "Jane Doe,a John Roe,b and Ann Lee*a".
        shown = " ".join(n.replace("$^{", ",$^{", 1) if "$^{" in n else n + "," for n in names[:-2]) \
            + (" " if len(names) > 2 else "") + names[-2] + " and " + names[-1]
    else:
        shown = new_join(names, g)
    aff = "\\\\ ".join(("$^{" + "abcdefgh"[k] + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    mails = "; ".join("\\texttt{" + tex(real_email(p, p.authors[k])) + "}" for k in sorted(stars))
    side = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(CHEM19_JOURNALS)
        d = new17_dates(p, g)

        def nth(day):
            n, m = day.split(" ")
            k = int(n)
            return n + ("th" if 10 < k < 14 else {1: "st", 2: "nd", 3: "rd"}.get(k % 10, "th")) + " " + m
        side = "{\\footnotesize Cite this: \\textit{" + tex(p.journal_short) + "}, " + str(p.year) + ", \\textbf{" \
            + str(p.volume) + "}, " + str(p.first_page) + "\\\\ Received " + nth(d[0]) + " " + str(p.year) \
            + ", Accepted " + nth(d[2]) + " " + str(p.year) + ("\\\\ DOI: " + tex(p.doi) if p.doi_printed else "") + "}"
        head = "{\\small " + tex(p.journal) + "}"
        foot = "{\\footnotesize " + tex(p.journal_short) + ", " + str(p.year) + ", " + str(p.volume) + ", " \
            + str(p.first_page) + "--" + str(p.last_page) + "}"
    else:
        head = "{\\small ChemRxiv preprint}" if g.random() < 0.5 else ""
        foot = ""
    doc = ["\\documentclass{geradwp}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p), new11_first_page(head, foot), "\\begin{document}", "\\thispagestyle{newfirst}",
           ("\\noindent" + side + "\\par\\medskip") if side else "",
           "{\\raggedright\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par}\\medskip",
           "\\noindent{\\large " + shown + "}\\par\\medskip",
           "\\noindent{\\small " + tex(p.abstract()) + "}\\par\\medskip",
           "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + aff + "\\\\ E-mail: " + mails
           + ((" " + new_funding(p, g)) if p.funding else "") + "}}",
           p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "geradwp", "columns": 1, "cover": False}


def new19_stats(p):
    """my-thesis as a statistics preprint, the names with symbol notes of their institutions and a
    title's note of joint work that names colleagues who are no authors, the arXiv stamp in the
    head; or as a workshop's paper, the editors and the proceedings in the head, who are no
    authors. No journal, volume, issue, pages or DOI."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new19-stats")
    workshop = g.random() < 0.45
    p.authors = p.authors[:6 if workshop else 4]
    order, affs = new_affiliations(p, g)
    if workshop:
        many = len(order) > 1
        names = [tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors]
        editors = new13_other(p, g, g.choice([2, 3]))
        ed = ", ".join(tex(new17_initials({"given": e.rsplit(" ", 1)[0], "surname": e.rsplit(" ", 1)[1]}))
                       for e in editors)
        # The proceedings are the paper's container, as a workshop's paper of the earlier sets
        # has them.
        p.journal = "Proceedings of the " + g.choice(["2nd", "3rd", "4th", "5th"]) + " " + g.choice(WORKSHOPS19)
        p.journal_short = ""
        # Set in the text's width, as a page wraps it: a long one on one line ran off the page,
        # cutting the proceedings' name or the year.
        head = "\\parbox[b]{\\textwidth}{\\raggedright\\footnotesize In: " + ed + " (eds.): " + tex(p.journal) \
            + ", CEUR Workshop Proceedings, Vol-" + str(g.randint(2000, 3400)) + ", " + str(p.year) + "}"
        aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
        notes = "Copyright \\copyright\\ " + str(p.year) + " for this paper by its authors. Use permitted under " \
            "Creative Commons License Attribution 4.0 International (CC BY 4.0)."
        body = "\\begin{center}{\\Large\\bfseries " + tex(p.title) + "}\\\\[2ex]{\\normalsize " + new_join(names, g) \
            + "}\\\\[1ex]{\\small " + aff + "}\\end{center}"
    else:
        thanked = new13_other(p, g, g.choice([1, 2]))
        joint = g.choice(["This is joint work with " + tex(new_join(thanked, g)) + ", whose notes we draw on.",
                          "Part of this work was done jointly with " + tex(new_join(thanked, g))
                          + " while the first author visited " + tex(affs[order[-1]]) + ".",
                          "The authors thank " + tex(new_join(thanked, g)) + " for joint work on an earlier "
                          "version. The authors are listed in alphabetical order."])
        names, marks = [], []
        for k, a in enumerate(p.authors):
            m = new18_notes(k)
            names.append(tex(p.name(a)) + "$^{" + m + "}$")
            marks.append("$^{" + m + "}$" + tex(affs[a["affiliations"][0]]) + ". E-mail: \\texttt{"
                         + tex(real_email(p, a)) + "}")
        head = "{\\footnotesize arXiv:" + str(p.year % 100).zfill(2) + str(p.month + 1).zfill(2) + "." \
            + str(g.randint(1000, 9999)).zfill(5) + "v" + str(g.randint(1, 3)) + " [stat.ME] " \
            + str(g.randint(1, 28)) + " " + MONTHS[p.month][:3] + " " + str(p.year) + "}"
        notes = "$^{*}$" + joint + "\\\\ " + "\\\\ ".join(marks)
        body = "\\begin{center}{\\Large " + tex(p.title) + "$^{*}$}\\\\[3ex]{\\large " + (
            "\\quad ".join(names) if g.random() < 0.5 else new_join(names, g)) + "}\\\\[2ex]{\\small " \
            + MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year) + "}\\end{center}"
    doc = ["\\documentclass{my-thesis}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + new16_sections(p),
           hyperref_lines(p), new11_first_page(head, ""), "\\begin{document}", "\\thispagestyle{newfirst}", body,
           "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + notes
           + ((" " + new_funding(p, g)) if p.funding else "") + "}}",
           "\\begin{quote}\\small\\textbf{Abstract.} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
           "\\textit{Keywords:} " + tex(", ".join(p.keywords)) + "\\end{quote}",
           p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "my-thesis", "columns": 1, "cover": False}


def new19_bilingual(p):
    """turabian-thesis as a Latin American journal's bilingual page: the title in English over its
    Spanish or Portuguese form, the names with the numbers of their affiliations, the numbered
    affiliations, "Resumen" or "Resumo" with its key words, "Abstract" with the key words the
    truth holds, the dates; the journal's head on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new19-bilingual")
    p.authors = p.authors[:8]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    journal, short, lang = g.choice(BILINGUAL19_JOURNALS)
    names = [tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors]
    joiner = " y " if lang == "es" else " e "
    shown = names[0] if len(names) == 1 else ", ".join(names[:-1]) + joiner + names[-1]
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    c = p.authors[0]
    corr = ("Autor para correspondencia: " if lang == "es" else "Autor correspondente: ") \
        + "\\texttt{" + tex(real_email(p, c)) + "}"
    head = foot = dates = ""
    if not p.preprint:
        p.journal, p.journal_short = journal, short
        head = "{\\small " + tex(journal) + ", Vol. " + str(p.volume) + ", No. " + str(p.issue) + ", " + str(p.year) \
            + ", pp. " + str(p.first_page) + "--" + str(p.last_page) + "}"
        foot = "{\\footnotesize " + ("DOI: " + tex(p.doi) if p.doi_printed else "") + "}"
        d = new17_dates(p, g)
        dates = ("Recibido: " if lang == "es" else "Recebido: ") + d[0] + " " + str(p.year) \
            + ("; aceptado: " if lang == "es" else "; aceito: ") + d[2] + " " + str(p.year)
    resumen = ("\\textbf{Resumen.} " if lang == "es" else "\\textbf{Resumo.} ") + tex(p.abstract()) \
        + "\\par\\smallskip\\noindent\\textbf{" + ("Palabras clave:" if lang == "es" else "Palavras-chave:") + "} " \
        + tex(", ".join(g.sample(BILINGUAL19_WORDS[lang], 3)))
    doc = ["\\documentclass{turabian-thesis}", "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n"
           + new16_sections(p), hyperref_lines(p), new11_first_page(head, foot), "\\begin{document}",
           "\\thispagestyle{newfirst}",
           "\\begin{center}{\\LARGE\\bfseries " + tex(p.title) + "}\\\\[1ex]{\\large\\itshape "
           + tex(g.choice(BILINGUAL19_TITLES[lang])) + "}\\\\[2ex]{\\normalsize " + shown + "}\\\\[1ex]{\\small "
           + aff + "}\\end{center}",
           "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + corr
           + ((" " + new_funding(p, g)) if p.funding else "") + "}}",
           "\\begin{quote}\\small " + resumen + "\\par\\medskip\\noindent\\textbf{Abstract.} " + tex(p.abstract())
           + "\\par\\smallskip\\noindent\\textbf{Keywords:} " + tex(", ".join(p.keywords))
           + (("\\par\\smallskip\\noindent " + dates) if dates else "") + "\\end{quote}",
           p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "turabian-thesis", "columns": 1, "cover": False}


TEMPLATE_LAYOUTS = {"template-ieee-journal", "template-acmart-journal", "template-acmart-conf"}

LAYOUTS = {
    "article": layout_article, "custom": layout_custom, "revtex": layout_revtex,
    "ieee": layout_ieee, "elsarticle": layout_elsarticle, "llncs": layout_llncs,
    "amsart": layout_amsart, "acmart": layout_acmart, "mnras": layout_mnras,
    "sidebar": lambda p: layout_custom(p, sidebar=True),
    "aastex": layout_aastex, "achemso": layout_achemso, "apa7": layout_apa7,
    "amsproc": layout_amsproc, "scrartcl": layout_scrartcl,
    "cas-dc": lambda p: layout_cas(p, "cas-dc"), "cas-sc": lambda p: layout_cas(p, "cas-sc"),
    "revtex42": layout_revtex42, "nature": layout_nature, "spie": layout_spie,
    "ieeeconf": layout_ieeeconf, "jacow": layout_jacow, "tufte": layout_tufte,
    "memoir": layout_memoir, "publisher": layout_publisher,
    "quantum": layout_quantum, "asmejour": layout_asmejour, "emulateapj": layout_emulateapj,
    "jmlr": layout_jmlr, "oup": layout_oup, "kluwer": layout_kluwer, "erae": layout_erae,
    "aiaa": layout_aiaa, "asmeconf": layout_asmeconf,
    "aomart": lambda p: layout_ams_journal(p, "aomart", "Annals of Mathematics"),
    "ijmart": lambda p: layout_ams_journal(p, "ijmart", "Israel Journal of Mathematics"),
    "ejpecp": layout_ejpecp, "megajournal": layout_megajournal, "society": layout_society,
    "ascelike": layout_ascelike, "asaetr": layout_asaetr, "pracjourn": layout_pracjourn,
    "preprint": layout_preprint, "letters": layout_letters,
    "manuscript": layout_manuscript, "manuscript-b": lambda p: layout_manuscript(p, "b"),
    "class-amsart": class_amsart, "class-cas-sc": lambda p: class_cas(p, "cas-sc"),
    "class-cas-dc": lambda p: class_cas(p, "cas-dc"), "class-tugboat": class_tugboat,
    "class-ieee-journal": lambda p: class_ieee(p, False), "class-ieee-conf": lambda p: class_ieee(p, True),
    "class-acmart-journal": class_acmart_journal, "class-mnras": class_mnras, "class-llncs": class_llncs,
    "class-aastex": class_aastex, "class-elsarticle": class_elsarticle, "class-quantum": class_quantum,
    "authors-amsart": author_amsart, "authors-acmart-conf": lambda p: author_acmart(p, True),
    "authors-acmart-journal": lambda p: author_acmart(p, False), "authors-ieee-journal": author_ieee,
    "authors-cas": author_cas, "authors-revtex": author_revtex,
    "authors-article-blocks": lambda p: author_article(p, True),
    "authors-article-lines": lambda p: author_article(p, False),
    "forms-ascelike": forms_ascelike, "forms-asaetr": forms_asaetr, "forms-pracjourn": forms_pracjourn,
    "forms-smallcaps": forms_smallcaps, "forms-preprint": forms_preprint, "forms-letters": forms_letters,
    "real-asaetr": real_asaetr, "real-acmart-conf": real_acmart_conf,
    "real2-amsart": real2_amsart, "real2-ieee-journal": real2_ieee_journal,
    "real2-elsarticle": real2_elsarticle, "real2-cas": real2_cas, "real2-revtex": real2_revtex,
    "template-ieee-journal": template_ieee_journal,
    "class-ieee-journal-unlisted": lambda p: class_ieee(p, False, unlisted=True),
    "class-amsart-unlisted": lambda p: class_amsart(p, unlisted=True),
    "oup-unlisted": lambda p: layout_oup(p, unlisted=True),
    "template-acmart-journal": lambda p: template_acmart(p, False),
    "template-acmart-conf": lambda p: template_acmart(p, True),
    "new-jpsj": new_jpsj, "new-ptp": new_ptp, "new-smfart": new_smfart, "new-elbioimp": new_elbioimp,
    "new-resphil": new_resphil, "new-phimprint": new_phimprint,
    "new2-cc": new2_cc, "new2-emisa": new2_emisa, "new2-ijdc": new2_ijdc, "new2-ajae": new2_ajae,
    "new2-cascadilla": new2_cascadilla, "new2-beilstein": new2_beilstein,
    "new3-iscram": new3_iscram, "new3-idcc": new3_idcc, "new3-prtec": new3_prtec, "new3-tugproc": new3_tugproc,
    "new3-icsv": new3_icsv, "new3-sageep": new3_sageep,
    "new4-asmejour": new4_asmejour, "new4-asmeconf": new4_asmeconf, "new4-afparticle": new4_afparticle,
    "new4-jrurstud": new4_jrurstud, "new4-sugconf": new4_sugconf, "new4-iagproc": new4_iagproc,
    "new5-mucproc": new5_mucproc, "new5-tlc": new5_tlc, "new5-nccproc": new5_nccproc, "new5-ecca": new5_ecca,
    "new5-apecon": new5_apecon, "new5-itaxpf": new5_itaxpf,
    "new6-lps": new6_lps, "new6-acmconf": new6_acmconf, "new6-active": new6_active, "new6-agecon": new6_agecon,
    "new6-njf": new6_njf, "new6-paper": new6_paper,
    "new7-apa6": new7_apa6, "new7-extproc": new7_extproc, "new7-artikel3": new7_artikel3,
    "new7-onrannual": new7_onrannual, "new7-europroc": new7_europroc, "new7-estcpmm": new7_estcpmm,
    "new8-wlg": new8_wlg, "new8-apa": new8_apa, "new8-extarticle": new8_extarticle, "new8-refart": new8_refart,
    "new8-hitec": new8_hitec, "new8-turabian": new8_turabian,
    "new9-nrc": new9_nrc, "new9-ingud": new9_ingud, "new9-agu": new9_agu, "new9-utthesis": new9_utthesis,
    "new9-sapthesis": new9_sapthesis, "new9-worlddev": new9_worlddev,
    "new10-amsbook": new10_amsbook, "new10-proc": new10_proc, "new10-bio": new10_bio,
    "new10-collab": new10_collab, "new10-pittetd": new10_pittetd, "new10-uiuc": new10_uiuc,
    "new11-econ": new11_econ, "new11-chem": new11_chem, "new11-ling": new11_ling,
    "new11-workshop": new11_workshop, "new11-chapter": new11_chapter, "new11-preprint": new11_preprint,
    "new12-optics": new12_optics, "new12-geo": new12_geo, "new12-trans": new12_trans, "new12-case": new12_case,
    "new12-math": new12_math, "new12-conf": new12_conf,
    "new13-thesis": new13_thesis, "new13-report": new13_report, "new13-law": new13_law,
    "new13-abstract": new13_abstract, "new13-comment": new13_comment, "new13-bilingual": new13_bilingual,
    "new14-clinical": new14_clinical, "new14-chapter": new14_chapter, "new14-grid": new14_grid,
    "new14-collab": new14_collab, "new14-wp": new14_wp, "new14-math": new14_math,
    "new15-nursing": new15_nursing, "new15-mega": new15_mega, "new15-history": new15_history,
    "new15-astro": new15_astro, "new15-workshop": new15_workshop, "new15-chem": new15_chem,
    "new16-clinical": new16_clinical, "new16-math": new16_math, "new16-ling": new16_ling,
    "new16-physics": new16_physics, "new16-chapter": new16_chapter, "new16-magazine": new16_magazine,
    "new17-cs": new17_cs, "new17-humanities": new17_humanities, "new17-short": new17_short,
    "new17-report": new17_report, "new17-astro": new17_astro, "new17-review": new17_review,
    "new18-medical": new18_medical, "new18-conf": new18_conf, "new18-wp": new18_wp, "new18-math": new18_math,
    "new18-eng": new18_eng, "new18-access": new18_access,
    "new19-ecology": new19_ecology, "new19-vet": new19_vet, "new19-nursing": new19_nursing, "new19-chem": new19_chem,
    "new19-stats": new19_stats, "new19-bilingual": new19_bilingual,
}

# Classes that print the title in capitals whatever its case.
UPPER_CASE_TITLE_CLASSES = {"amsart", "jacow", "emulateapj", "aastex631", "smfart", "resphilosophica",
                            "philosophersimprint", "extbook"}


def doi_on_first_pages(path, doi):
    """Whether the DOI can be read on pages 1 and 2, the pages the extraction reads."""
    try:
        text = subprocess.run(["pdftotext", "-f", "1", "-l", "2", "-enc", "UTF-8", path, "-"],
                              capture_output=True, text=True, timeout=30).stdout
    except (OSError, subprocess.TimeoutExpired):
        return False
    return doi_in_text(text, doi)


def doi_in_text(text, doi):
    """Whether pdftotext's text of a page prints the DOI, blanks aside. pdftotext drops a hyphen
    that ends a line and joins the word's rest to it: a DOI that TeX broke at its own hyphen
    ("10.12628/2016-" then "4608(1986)127:318") is printed, though the text reads it without."""
    compact = re.sub(r"\s+", "", text)
    wanted = re.sub(r"\s+", "", doi)
    if wanted in compact:
        return True
    return "-" in wanted and re.search("-?".join(re.escape(piece) for piece in wanted.split("-")),
                                       compact) is not None


def journal_on_first_pages(path, p):
    """Whether the paper's journal, by its name or short form, can be read on pages 1 and 2
    (a reference list seldom cites the paper's own journal: its drawn journals are many)."""
    try:
        text = subprocess.run(["pdftotext", "-f", "1", "-l", "2", "-enc", "UTF-8", path, "-"],
                              capture_output=True, text=True, timeout=30).stdout
    except (OSError, subprocess.TimeoutExpired):
        return False
    return journal_in_text(text, p)


def prints_no_journal(p):
    """Whether the paper's pages print no journal of its own, though a cited entry or an
    institution's name on its first pages may name the one drawn for it: a page that says so, and
    a classes-new16, classes-new22, classes-new23 or classes-new24 draft, preprint or chapter
    submitted elsewhere (classes-new22's working paper among them, classes-new24's conference
    abstract prints its meeting in the head), and a classes-new12 or classes-new25 journal's
    preprint, which prints no head (a classes-new25 preprint's reference list may cite the
    journal drawn for it: "Physics in Medicine, 18(10), ..." below a geoscience preprint), and a
    classes-new18 preprint, conference paper or working paper, whose page prints no journal's
    head (a mathematics preprint's reference list may cite the journal drawn for it: "Diabetes &
    Metabolism: X, 38(10), ..."), a classes-new15 draft, preprint or manuscript, whose page
    prints no journal's head either (a history draft's reference list may cite the journal drawn
    for it: "Public Health, 85(1), ..."), and a classes-new26 draft or ORCID preprint, which
    prints no head either (a preprint's reference list may cite the journal drawn for it:
    "Current Osteoporosis Reports 148 (1964) ...")."""
    return getattr(p, "names_no_journal", False) \
        or ((p.layout in NEW16_CLASS_LAYOUTS or p.layout in NEW18_CLASS_LAYOUTS
             or p.layout in NEW15_CLASS_SOMETIMES_PREPRINTS or p.layout == "new15-nursing"
             or p.layout in NEW22_CLASS_LAYOUTS
             or p.layout in NEW23_CLASS_LAYOUTS
             or p.layout in NEW24_CLASS_SOMETIMES_PREPRINTS
             or p.layout in NEW12_CLASS_SOMETIMES_PREPRINTS
             or p.layout in NEW25_CLASS_SOMETIMES_PREPRINTS
             or p.layout in NEW26_CLASS_LAYOUTS)
            and getattr(p, "preprint", False))


def journal_in_text(text, p):
    """Whether the paper's journal, by its name or short form, can be read in the text of its
    first pages."""
    key = re.sub(r"\W+", " ", text).lower()
    # The name in lower case is a phrase of the text, not the name ("machine learning" among the
    # key words for the journal "Machine Learning"); in its own case or in capitals it is, and in
    # no other: a title's capitalised word ("Financial Time Series") names no journal "SERIEs".
    # A paper of no journal (a preprint server's page) prints none.
    # A name that runs into a word is a whole phrase where the case changes at the join:
    # pdftotext joins a head's name to the line beside it ("SocietyVol. 155", "HistoryTable",
    # "earMaternal and Child Health Journal"), while "Cognition" inside "Recognition" is none.
    name = re.sub(r"\W+", " ", p.journal).strip()
    if not name:
        return False
    flat = re.sub(r"\W+", " ", text)
    for found in re.finditer(re.escape(name), flat, re.IGNORECASE):
        start, end = found.span()
        before, after = flat[start - 1:start], flat[end:end + 1]
        if re.match(r"\w", before) and not (before.islower() and flat[start].isupper()):
            continue
        if re.match(r"\w", after) and not (after.isupper() and flat[end - 1].islower()):
            continue
        words = found.group(0)
        if words == name or (words == words.upper() and words != words.lower()) \
                or name == name.lower():
            return True
    # A short form of one word ("CAN", "Cell") is a word of the text in its own case only: not
    # the body's "can".
    short = re.sub(r"\W+", " ", p.journal_short or "").strip()
    if not short:
        return False
    if " " not in short:
        return re.search(r"(?<!\w)" + re.escape(short) + r"(?!\w)", re.sub(r"\W+", " ", text)) is not None
    return short.lower() in key


def first_sheet_prints_text(path):
    try:
        text = subprocess.run(["pdftotext", "-f", "1", "-l", "1", "-enc", "UTF-8", path, "-"],
                              capture_output=True, text=True, timeout=30).stdout
    except (OSError, subprocess.TimeoutExpired):
        return True
    return bool(text.strip())


def first_pages_text(path, layout=False):
    try:
        return subprocess.run(["pdftotext", "-f", "1", "-l", "2", "-enc", "UTF-8"]
                              + (["-layout"] if layout else []) + [path, "-"],
                              capture_output=True, text=True, timeout=30).stdout
    except (OSError, subprocess.TimeoutExpired):
        return ""


def keywords_on_first_pages(keywords, pdf, text):
    """keywords_on_pages on the text of pages 1 and 2, or else on their lines as printed: a
    justified list beside a column comes out of order in the reading order ("remote sensing,",
    the column, then "change, deep learning"), but the page's own lines, their runs of blanks
    made one, keep it whole."""
    if keywords_on_pages(keywords, text):
        return True
    lines = "\n".join(re.sub(r"\s+", " ", line) for line in first_pages_text(pdf, layout=True).splitlines())
    return keywords_on_pages(keywords, lines)


def keywords_on_pages(keywords, text):
    """Whether the keywords are printed on pages 1 and 2: the first two as a list prints them,
    one after the other with a separator between. The first alone may stand in the title, the
    body or a reference ("financial time series")."""
    if not keywords:
        return False
    # A list of one keyword a line, set beside a column that pdftotext reads line by line with it,
    # comes with the column's lines between its own: each of the first two is then a whole line,
    # the second at most three lines after the first.
    lines = [line.strip().lower() for line in text.splitlines()]
    first = keywords[0].lower()
    if len(keywords) > 1 and any(line == first and keywords[1].lower() in lines[k + 1:k + 4]
                                 for k, line in enumerate(lines)):
        return True
    # A list set beside a column that pdftotext reads line by line with it breaks the second
    # keyword at its line's end, the column's words after it, and goes on with its rest at the
    # start of a line up to three lines below ("spectroscopy, uncertainty between ..." over
    # "quantification, time series, ..."). The break may fall before the second ("uncertainty
    # quantification, and we outline ..." over "spectroscopy, deep learning") or inside one of
    # its words, hyphenated ("survey methodology, con- pared with ..." over "trol theory").
    if len(keywords) > 1:
        second = keywords[1].lower()
        for k, line in enumerate(lines):
            if first not in line:
                continue
            for cut in range(len(second)):
                if cut == 0:
                    # Nothing of the second on the list's line: the first must open the list or
                    # follow a separator, and end at one, as a body's sentence need not.
                    opening = r"(?:^|[^\w\s]\s*)" + re.escape(first) + r"\s*[^\w\s]"
                    rest = second
                elif second[cut] == " ":
                    opening = re.escape(first) + r"[^\w]{1,5}" + re.escape(second[:cut]) + r"\b"
                    rest = second[cut + 1:]
                elif second[cut - 1].isalpha() and second[cut].isalpha():
                    opening = re.escape(first) + r"[^\w]{1,5}" + re.escape(second[:cut]) + "-"
                    rest = second[cut:]
                else:
                    continue
                if re.search(opening, line) and not re.search(opening + " ?" + re.escape(rest), line) \
                        and any(re.match(re.escape(rest) + r"\b", below) for below in lines[k + 1:k + 4]):
                    return True
    text = re.sub(r"\s+", " ", text).lower()
    if len(keywords) == 1:
        return first in text
    return re.search(re.escape(first) + r"[^\w]{1,5}" + re.escape(keywords[1].lower()),
                     text) is not None


def issue_printed(text, p, any_case=False, outside_references=False):
    """Whether the issue can be read as an issue on pages 1 and 2: "No. 3", "Issue 3",
    "12(3)", "Vol. 12, 3."; a bare number is not told from the others. any_case also takes
    "no. 3" as a class in lower case prints it; outside_references leaves out the reference
    list, where a cited entry may print the paper's volume and issue ("Methods and Protocols,
    95(2), 1526-1534."), as number_printed does (the sets made before stay as they were)."""
    n, v = p.issue, p.volume
    text = re.sub(r"\s+", " ", own_lines(text) if outside_references else text)
    return any(re.search(pattern, text, re.IGNORECASE if any_case else 0) for pattern in (
        rf"\b(?:No|NO|Nr|Number|NUMBER|Issue|ISSUE|Iss)\.?\s?{n}\b", rf"\b{v}\s?\({n}\)",
        rf"\b(?:Vol|VOL|Volume)\.?\s?{v},\s?{n}\b"))


def issue_read_outside_references(layout):
    """Whether a layout's issue is looked for outside the reference list: classes-new25's and
    classes-new11's, whose cited entries print numbers like "134(11)" that the paper's own head
    ("1996, 134, 1880–1881") does not, and the author forms' ascelike and asaetr, which print no
    volume or issue of their own while their cited entries do ("47(6), 1785–1794."), and
    classes-new16's, whose physics letters print none in their head ("Physics Letters B 795 (2019)
    612–630"), and classes-new30's, whose cas journals' head prints none either ("The International
    Journal of Life Cycle Assessment 25 1906-1907") while a cited entry may print "25(12)"; the
    other sets made before stay as they were."""
    return (layout in NEW25_CLASS_LAYOUTS or layout in NEW11_CLASS_LAYOUTS or layout in NEW16_CLASS_LAYOUTS
            or layout in NEW30_CLASS_LAYOUTS or layout in ("forms-ascelike", "forms-asaetr"))


def acm_article(p, number):
    """acmart prints its article number where the pages would stand: the paper's own pages."""
    p.printed_article = str(number)
    return str(number)


REFERENCES_HEADING = re.compile(r"^\s*(?:\d+\.?\s*)?(?:References|REFERENCES|Bibliography|BIBLIOGRAPHY"
                                r"|Literature Cited|LITERATURE CITED|References Cited|REFERENCES CITED"
                                r"|References and Notes|REFERENCES AND NOTES|Works Cited"
                                # Small capitals whose first letter pdftotext sets apart (amsart's
                                # "L ITERATURE C ITED", "R EFERENCES").
                                r"|R EFERENCES|B IBLIOGRAPHY|L ITERATURE C ITED|R EFERENCES C ITED"
                                r"|R EFERENCES AND N OTES)\s*$", re.M)


REFERENCE_ENTRY_OPENING = re.compile(r"^\s*(?:\[\d+\]|\d+\.)\s+\S")
# A thesis chapter's footnote citing it as published, which a page that the list fills sets below
# the list: the paper's own citation.
PUBLISHED_NOTE = re.compile(r"^\s*This chapter has been published as:")


def own_lines(text):
    """Pages 1 and 2 without their reference list (a page's first and last two lines, its head
    and foot, are kept on a page the list runs over; a page whose first line opens a cited
    entry, "8. Watanabe, G., ...", has no head above the list; a thesis chapter's note citing it
    as published is kept below the list, to the page's end), nor bracketed marks, links and
    DOIs."""
    kept, in_references = [], False

    def published_note(lines):
        for k, line in enumerate(lines):
            if PUBLISHED_NOTE.match(line):
                return lines[k:]
        return []
    for page in text.split("\f")[:2]:
        lines = page.splitlines()
        # The head and foot are the first and last two lines that print something: pdftotext sets
        # blank lines among them and at the page's end ("1176", a blank, "Can. J. Chem. Vol. 75,
        # 1995"), which would push the head's or the foot's citation out.
        printed = [line for line in lines if line.strip()]
        if in_references:
            head = [] if printed and REFERENCE_ENTRY_OPENING.match(printed[0]) else printed[:2]
            kept += head + (published_note(lines) or printed[-2:])
            continue
        m = REFERENCES_HEADING.search(page)
        if m:
            in_references = True
            kept += page[:m.start()].splitlines() + (published_note(page[m.end():].splitlines())
                                                     or printed[-2:])
        else:
            kept += lines
    own = "\n".join(kept)
    own = re.sub(r"\[[\d,\s\u2013-]+\]", " ", own)
    return re.sub(r"\S*(?:doi|DOI|https?:|www\.|/)\S*", " ", own)


def number_printed(text, number, issue=None):
    """Whether a volume or a page number can be read on pages 1 and 2 outside the reference
    list (some classes print no citation of their own: the drawn volume and pages then stand
    nowhere). A number after a capital letter, or before one and a digit, is a code's or a
    formula's ("34L15", "56J72", "H1", "CO2", "JP21H04567"): none; one that runs into a word is
    a sheet's number or a head's volume that pdftotext joins to the line beside it
    ("measure2185", a table's caption over the head in "Table 1:78Overview"), and counts. With
    the paper's issue given too, the number is a volume, which is none where it opens or closes a
    range ("Cabrera 13-15", a page range's last page "pages 108\u2013109"), stands as a date's
    day ("revised 23 March", "June 23") or before another issue in brackets, as a cited entry of
    a list without heading prints it ("136(2), 136-148"), and where it numbers a table or a
    figure ("TABLE 1.", small capitals' "F IGURE 1.") or opens its line as a section's number
    ("1. Introduction")."""
    if not number:
        return False
    own = own_lines(text)
    months = "|".join(MONTHS + [m[:3] for m in MONTHS])
    for m in re.finditer(rf"(?<![\d.]){re.escape(str(number))}(?!\d|\.\d)", own):
        after, before = own[m.end():m.end() + 12], own[max(0, m.start() - 12):m.start()]
        if re.match(r"[A-Z]\d", after) or re.search(r"[A-Z]\Z", before):
            continue
        bracketed = re.match(r"\s?\((\d{1,3})\)", after)
        if issue is not None and (
                re.match(r"\s?[-\u2013]\s?\d", after) or re.search(r"\d\s?[-\u2013]\s?\Z", before)
                or re.match(rf"\s(?:{months})\b", after) or re.search(rf"\b(?:{months})\.?\s\Z", before)
                or (bracketed and bracketed.group(1) != str(issue))
                or re.search(r"\b(?:Table|T ?ABLE|Figure|F ?IGURE|Fig\.|FIG\.)\s?\Z", before)
                or (re.search(r"(?:\A|\n)[ \t]*\Z", before) and re.match(r"\.\s", after))):
            continue
        return True
    return False


def volume_printed(p, text):
    """Whether a paper that prints its own citation shows its volume in the text of its first
    pages: a journal numbered by its issues alone prints none, nor a class that sets no
    citation of the paper."""
    return (not getattr(p, "issues_only", False) and not getattr(p, "volume_unprinted", False)
            and number_printed(text, p.volume, p.issue))


def pdf_info(path):
    try:
        out = subprocess.run(["pdfinfo", "-enc", "UTF-8", path], capture_output=True, text=True,
                             timeout=30).stdout
    except (OSError, subprocess.TimeoutExpired):
        return None, 0
    title = None
    pages = 0
    for line in out.splitlines():
        if line.startswith("Title:"):
            title = line[6:].strip() or None
        elif line.startswith("Pages:"):
            pages = int(line[6:].strip() or 0)
    return title, pages


FEATURE_SETS = {"train", "test", "heldout3", "heldout4", "classes-heldout", "authors-real", "authors-real2",
                "authors-forms2", "classes-new", "classes-new2", "classes-new3",
                "classes-new4", "classes-new5", "classes-new6", "classes-new7", "classes-new8", "classes-new9",
                "classes-new10", "classes-new11", "classes-new12", "classes-new13", "classes-new14",
                "classes-new15", "classes-new16", "classes-new17", "classes-new18",
                "classes-new19", "classes-new20", "classes-new21"}
# Layouts whose citation lines are all of citation_line(), so that an article number there
# stands wherever pages would.
ARTICLE_NUMBER_LAYOUTS = {"article", "revtex", "elsarticle", "llncs", "ascelike", "pracjourn", "letters"}
CLASS_SHARE = 0.3
# The layouts that --layouts keeps a set to (all of the set's own when empty).
ONLY_LAYOUTS = []


def render(set_name, index, seed, attempt, journals, last_page=None):
    """The paper of this index and attempt, and its LaTeX source; the same arguments give the
    same paper. last_page replaces the drawn last page."""
    rng = random.Random(f"{seed}/{index}/{attempt}")
    # The held-out set draws its names and words from the test pools and its layouts from a
    # list of its own.
    kind = (set_name if set_name.startswith("heldout") or set_name in ("classes-heldout",) + AUTHOR_SETS
            else set_name == "test")
    p = Paper(rng, kind, journals)
    if ONLY_LAYOUTS:
        # Drawn with random numbers of their own, so that the paper's other choices stay as the
        # set draws them.
        p.layout = random.Random(f"{seed}/{index}/{attempt}/layout").choice(ONLY_LAYOUTS)
    if set_name in AUTHOR_SETS:
        # The names are drawn with random numbers of their own.
        p.author_set = set_name if set_name != "authors-forms2" else "authors-forms"
        names = (real_author_names if set_name in ("authors-real", "authors-real2", "authors-forms2", "classes-new",
                                                     "classes-new2", "classes-new3", "classes-new4", "classes-new5",
                                                     "classes-new6", "classes-new7", "classes-new8",
                                                     "classes-new9", "classes-new10", "classes-new11",
                                                     "classes-new12", "classes-new13", "classes-new14",
                                                     "classes-new15", "classes-new16", "classes-new17",
                                                     "classes-new18", "classes-new19", "classes-new20",
                                                     "classes-new21", "classes-new22", "classes-new23",
                                                     "classes-new24", "classes-new25", "classes-new26",
                                                     "classes-new27", "classes-new28", "classes-new29",
                                                     "classes-new30", "classes-new31", "classes-new32")
                 else author_set_names)
        p.authors = names(p, p.author_set, random.Random(f"{seed}/{index}/{attempt}/authors"))
        if set_name == "authors-forms2":
            p.forms2_rng = random.Random(f"{seed}/{index}/{attempt}/forms2")
    if set_name in ("train", "test"):
        # A share of the papers is typeset with a real class as it prints itself; drawn with
        # random numbers of their own, so the other papers stay as they were.
        crng = random.Random(f"{seed}/{index}/{attempt}/class")
        if crng.random() < CLASS_SHARE:
            p.layout = crng.choice(CLASS_LAYOUTS)
    if p.layout in ("class-tugboat", "new3-tugproc"):
        # The class marks pages numbered above 900 as a draft's.
        shift = p.first_page - (p.first_page - 1) % 800 - 1
        p.first_page -= shift
        p.last_page -= shift
    if p.layout == "new6-lps" and p.first_page % 2 == 0:
        # The journal's head stands on the odd page a paper opens on.
        p.first_page += 1
        p.last_page += 1
    if last_page is not None:
        p.last_page = last_page
    p.corresponding = rng.random() < 0.5
    # The sets made since reference lists and the rest were drawn carry them; the first two
    # held-out sets stay as they were, so their scores can be compared over time.
    features = set_name in FEATURE_SETS
    if features:
        frng = random.Random(f"{seed}/{index}/{attempt}/features")
        add_features(p, frng, journals)
        # Manuscripts and article numbers, drawn with random numbers of their own, so that the
        # other papers stay as they were.
        mrng = random.Random(f"{seed}/{index}/{attempt}/manuscript")
        p.manuscript_rng = mrng
        if set_name in ("train", "test") and p.layout not in CLASS_LAYOUTS and mrng.random() < 0.12:
            p.layout = "manuscript"
        if p.layout.startswith("manuscript"):
            p.preprint = False
            p.doi_printed = False
            p.doi_footnote = False
            test = bool(p.test)
            surnames = pools.SURNAME_TEST + pools.SURNAME_TRAIN if test else pools.SURNAME_TRAIN
            words = pools.TITLE_OBJ_TEST + pools.TITLE_OBJ_TRAIN if test else pools.TITLE_OBJ_TRAIN
            p.references = (reference_list(p, frng, journals, surnames, words, extra=mrng)
                            if mrng.random() < 0.85 else "")
            p.floats = ""
            p.body_paragraphs = mrng.randint(3, 6) if p.references else 1
        elif (p.layout in ARTICLE_NUMBER_LAYOUTS and not p.preprint
              and mrng.random() < (0.5 if set_name == "heldout4" else 0.12)):
            p.article_number = str(mrng.randint(100000, 999999)) if mrng.random() < 0.6 \
                else "e" + str(mrng.randint(1000, 99999))
        if (p.layout in NEW2_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW11_CLASS_SOMETIMES_PREPRINTS
                or p.layout in NEW12_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW13_CLASS_SOMETIMES_PREPRINTS
                or p.layout in NEW14_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW15_CLASS_SOMETIMES_PREPRINTS
                or p.layout in NEW16_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW17_CLASS_SOMETIMES_PREPRINTS
                or p.layout in NEW18_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW19_CLASS_SOMETIMES_PREPRINTS
                or p.layout in NEW20_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW21_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW22_CLASS_SOMETIMES_PREPRINTS
                or p.layout in NEW23_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW24_CLASS_SOMETIMES_PREPRINTS
                or p.layout in NEW25_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW26_CLASS_SOMETIMES_PREPRINTS
                or p.layout in NEW27_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW28_CLASS_SOMETIMES_PREPRINTS
                or p.layout in NEW29_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW31_CLASS_SOMETIMES_PREPRINTS):
            p.preprint = random.Random(f"{seed}/{index}/{attempt}/published").random() < 0.4
        if p.layout in TEMPLATE_LAYOUTS or p.layout in NEW_CLASS_PREPRINTS or p.layout in NEW2_CLASS_PREPRINTS \
                or p.layout in NEW3_CLASS_PREPRINTS or p.layout in NEW4_CLASS_PREPRINTS \
                or p.layout in NEW5_CLASS_PREPRINTS or p.layout in NEW6_CLASS_PREPRINTS \
                or p.layout in NEW7_CLASS_PREPRINTS or p.layout in NEW8_CLASS_PREPRINTS \
                or p.layout in NEW9_CLASS_PREPRINTS or p.layout in NEW10_CLASS_PREPRINTS \
                or p.layout in NEW11_CLASS_PREPRINTS or p.layout in NEW12_CLASS_PREPRINTS \
                or p.layout in NEW13_CLASS_PREPRINTS or p.layout in NEW14_CLASS_PREPRINTS \
                or p.layout in NEW15_CLASS_PREPRINTS or p.layout in NEW16_CLASS_PREPRINTS \
                or p.layout in NEW17_CLASS_PREPRINTS or p.layout in NEW18_CLASS_PREPRINTS \
                or p.layout in NEW19_CLASS_PREPRINTS \
                or p.layout in NEW20_CLASS_PREPRINTS or p.layout in NEW21_CLASS_PREPRINTS or p.layout in NEW22_CLASS_PREPRINTS \
                or p.layout in NEW23_CLASS_PREPRINTS or p.layout in NEW24_CLASS_PREPRINTS or p.layout in NEW25_CLASS_PREPRINTS \
                or p.layout in NEW26_CLASS_PREPRINTS or p.layout in NEW27_CLASS_PREPRINTS \
                or p.layout in NEW28_CLASS_PREPRINTS or p.layout in NEW29_CLASS_PREPRINTS \
                or p.layout in NEW31_CLASS_PREPRINTS or p.layout in NEW32_CLASS_PREPRINTS \
                or ((p.layout in NEW2_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW11_CLASS_SOMETIMES_PREPRINTS
                     or p.layout in NEW12_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW13_CLASS_SOMETIMES_PREPRINTS
                     or p.layout in NEW14_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW15_CLASS_SOMETIMES_PREPRINTS
                     or p.layout in NEW16_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW17_CLASS_SOMETIMES_PREPRINTS
                     or p.layout in NEW18_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW19_CLASS_SOMETIMES_PREPRINTS
                     or p.layout in NEW20_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW21_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW22_CLASS_SOMETIMES_PREPRINTS
                or p.layout in NEW23_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW24_CLASS_SOMETIMES_PREPRINTS
                or p.layout in NEW25_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW26_CLASS_SOMETIMES_PREPRINTS
                or p.layout in NEW27_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW28_CLASS_SOMETIMES_PREPRINTS
                or p.layout in NEW29_CLASS_SOMETIMES_PREPRINTS or p.layout in NEW31_CLASS_SOMETIMES_PREPRINTS)
                    and p.preprint):
            p.preprint = True
            p.doi_printed = False
            p.doi_footnote = False
        if (p.layout.startswith("manuscript") or p.preprint or p.article_number
                or p.layout in NEW_CLASS_OWN_PAGINATION):
            # Sheets numbered from 1: the paper has no pages in a journal of its own.
            if last_page is None:
                p.last_page -= p.first_page - 1
            p.first_page = 1
    doc, meta = LAYOUTS[p.layout](p)
    source = "\n".join(x for x in doc if x) + "\n"
    if features:
        source = finish_features(p, frng, source)
    # Classes that print the date of compilation show one of the publication year instead,
    # and the paper's pages are numbered from its first page in the journal.
    source = source.replace("\\begin{document}", "\\begin{document}\n\\renewcommand{\\today}{"
                            + f"{MONTHS[p.month]} {rng.randint(1, 28)}, {p.year}" + "}"
                            + f"\n\\setcounter{{page}}{{{p.first_page}}}", 1)
    return p, meta, source


def use_bitmap_fonts(out_dir):
    """Makes pdflatex read a font map without cm-super's outlines, so that T1-encoded Computer
    Modern is drawn from bitmaps (Type 3 fonts with no Unicode map), the papers otherwise the same."""
    try:
        installed = subprocess.run(["kpsewhich", "pdftex.map"], capture_output=True, text=True,
                                   timeout=30).stdout.strip()
    except (OSError, subprocess.TimeoutExpired):
        installed = ""
    if not installed:
        sys.exit("kpsewhich finds no pdftex.map")
    folder = os.path.join(os.path.abspath(out_dir), "fontmap")
    os.makedirs(folder, exist_ok=True)
    with open(installed, encoding="latin-1") as f:
        lines = [line for line in f if "cm-super" not in line]
    with open(os.path.join(folder, "pdftex.map"), "w", encoding="latin-1") as f:
        f.writelines(lines)
    # The children of the process pool inherit the environment.
    os.environ["TEXFONTMAPS"] = folder + ":"


def compile_source(source, tmp):
    """The path of the PDF made in tmp, or None; the source stays in tmp/paper.tex."""
    texpath = os.path.join(tmp, "paper.tex")
    with open(texpath, "w", encoding="utf-8") as f:
        f.write(source)
    try:
        subprocess.run(["pdflatex", "-interaction=batchmode", "-halt-on-error", "paper.tex"],
                       cwd=tmp, capture_output=True, timeout=120)
    except subprocess.TimeoutExpired:
        return None
    pdf = os.path.join(tmp, "paper.pdf")
    return pdf if os.path.exists(pdf) else None


def make_one(args):
    set_name, index, seed, out_dir, journals, only_classes = args
    name = f"{set_name}-{index:04d}"
    if only_classes and render(set_name, index, seed, 0, journals)[0].layout not in CLASS_LAYOUTS:
        return name, None, None
    # Why the last attempt was dropped, for the run's report: a paper that compiles can still be
    # refused by a later check, and then no source is kept in <out>/failed/.
    dropped = "failed to compile"
    for attempt in range(4):
        p, meta, source = render(set_name, index, seed, attempt, journals)
        with tempfile.TemporaryDirectory(prefix="paper-") as tmp:
            pdf = compile_source(source, tmp)
            if not pdf:
                dropped = "failed to compile"
                keep = os.path.join(out_dir, "failed")
                os.makedirs(keep, exist_ok=True)
                shutil.copy(os.path.join(tmp, "paper.tex"),
                            os.path.join(keep, f"{name}-{attempt}-{p.layout}.tex"))
                continue
            # iagproc's and extproc's title boxes of fixed height overprint the columns with the
            # groups of names that do not fit in them: they are left out, the last first.
            while (pdf and p.layout in ("new4-iagproc", "new7-extproc") and p.title_box_groups > 1
                   and title_box_overflows(source, tmp)):
                IAGPROC_GROUPS[p.title_box_key] = p.title_box_groups - 1
                p, meta, source = render(set_name, index, seed, attempt, journals)
                pdf = compile_source(source, tmp)
            if pdf and p.layout == "jacow" and p.rows_key not in JACOW_BROKEN_ROWS \
                    and prints_past_page_edge(pdf):
                JACOW_BROKEN_ROWS.add(p.rows_key)
                p, meta, source = render(set_name, index, seed, attempt, journals)
                pdf = compile_source(source, tmp)
            if not pdf:
                dropped = "failed to compile"
                continue
            info_title, pages = pdf_info(pdf)
            if pages < 2:
                dropped = "made a single page"
                continue
            # A front matter too tall for the class's smallest page (oup's "small") leaves the
            # first sheet empty and starts the article on the next page number: its head then
            # prints a range one page later than the truth's.
            if not first_sheet_prints_text(pdf):
                dropped = "left its first sheet empty"
                continue
            # The file holds the whole article: its printed pages run from the first page to
            # the last that the citation lines give. Made again when the drawn range differs,
            # until the range it prints fills the sheets it makes: a wider last page ("Page 282
            # of 284") can add a sheet of its own.
            last = p.first_page + pages - (2 if meta["cover"] else 1)
            for _ in range(3):
                if last == p.last_page or not pdf:
                    break
                p, meta, source = render(set_name, index, seed, attempt, journals, last)
                pdf = compile_source(source, tmp)
                if pdf:
                    info_title, pages = pdf_info(pdf)
                    last = p.first_page + pages - (2 if meta["cover"] else 1)
            # A range that still differs after them is kept as made, as a paper lost would be
            # worse than its truth a page short.
            if not pdf:
                dropped = "failed to compile"
                continue
            if p.layout == "new6-acmconf" and acmconf_box_overprints(tmp):
                dropped = "overprinted its columns with its title box"
                continue
            # Some layouts leave the DOI out even when it was drawn as printed.
            doi_printed = p.doi_printed and doi_on_first_pages(pdf, p.doi)
            journal_printed = journal_on_first_pages(pdf, p) and not prints_no_journal(p)
            first_pages = first_pages_text(pdf)
            keywords_printed = keywords_on_first_pages(p.keywords, pdf, first_pages)
            shutil.copy(pdf, os.path.join(out_dir, name + ".pdf"))
        own_citation = not (p.layout.startswith("manuscript") or getattr(p, "preprint", False))
        truth = {
            "file": name + ".pdf",
            "title": plain_formula(p.title),
            "authors": [{"given": a["given"], "surname": a["surname"]}
                        for a in getattr(p, "printed_authors", p.authors)],
            "year": p.year,
            "doi": p.doi,
            "doiPrinted": doi_printed,
            "journal": p.journal,
            "journalPrinted": journal_printed,
            "references": bool(getattr(p, "references", "")),
            "journalAbbreviation": p.journal_short or None,
            # A journal numbered by its issues alone prints no volume.
            "volume": str(p.volume) if own_citation and not getattr(p, "issues_only", False) else "",
            "volumePrinted": own_citation and volume_printed(p, first_pages),
            "issue": str(p.issue) if own_citation else "",
            "issuePrinted": own_citation and not p.article_number and issue_printed(
                first_pages, p, p.layout in NEW_CLASS_LAYOUTS or p.layout in NEW2_CLASS_LAYOUTS
                or p.layout in NEW3_CLASS_LAYOUTS or p.layout in NEW4_CLASS_LAYOUTS
                or p.layout in NEW5_CLASS_LAYOUTS or p.layout in NEW6_CLASS_LAYOUTS
                or p.layout in NEW7_CLASS_LAYOUTS or p.layout in NEW8_CLASS_LAYOUTS
                or p.layout in NEW9_CLASS_LAYOUTS or p.layout in NEW10_CLASS_LAYOUTS
                or p.layout in NEW11_CLASS_LAYOUTS or p.layout in NEW12_CLASS_LAYOUTS
                or p.layout in NEW13_CLASS_LAYOUTS or p.layout in NEW14_CLASS_LAYOUTS
                or p.layout in NEW15_CLASS_LAYOUTS or p.layout in NEW16_CLASS_LAYOUTS
                or p.layout in NEW17_CLASS_LAYOUTS or p.layout in NEW18_CLASS_LAYOUTS
                or p.layout in NEW19_CLASS_LAYOUTS
                or p.layout in NEW20_CLASS_LAYOUTS or p.layout in NEW21_CLASS_LAYOUTS or p.layout in NEW22_CLASS_LAYOUTS
                or p.layout in NEW23_CLASS_LAYOUTS or p.layout in NEW24_CLASS_LAYOUTS or p.layout in NEW25_CLASS_LAYOUTS
                or p.layout in NEW26_CLASS_LAYOUTS or p.layout in NEW27_CLASS_LAYOUTS
                or p.layout in NEW28_CLASS_LAYOUTS or p.layout in NEW29_CLASS_LAYOUTS,
                outside_references=issue_read_outside_references(p.layout)),
            "pages": ((getattr(p, "printed_article", None) or p.article_number
                       or f"{p.first_page}-{p.last_page}")
                      if own_citation and p.layout not in NEW_CLASS_OWN_PAGINATION else ""),
            "pagesPrinted": own_citation and p.layout not in NEW_CLASS_OWN_PAGINATION and number_printed(
                first_pages, getattr(p, "printed_article", None) or p.article_number or p.first_page),
            "keywords": p.keywords,
            "keywordsPrinted": keywords_printed,
            "pdfInfoTitle": info_title,
            "layout": p.layout,
            "titlePrintedUpperCase": (p.title_case == "upper"
                                      or meta["class"] in UPPER_CASE_TITLE_CLASSES),
            **meta,
        }
        with open(os.path.join(out_dir, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(truth, f, ensure_ascii=False, indent=1)
        return name, attempt, None
    return name, None, dropped + " in four attempts"


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--set", choices=["train", "test", "heldout", "heldout2", "heldout3", "heldout4",
                                      "classes-heldout"] + list(AUTHOR_SETS), required=True)
    ap.add_argument("--count", type=int, required=True)
    ap.add_argument("--first", type=int, default=1, help="index of the first paper")
    ap.add_argument("--seed", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--only-classes", action="store_true",
                    help="make only the papers typeset with a real class, the same as in the whole set")
    ap.add_argument("--bitmap-fonts", action="store_true",
                    help="typeset T1 Computer Modern as bitmap fonts, as a TeX installation without cm-super does")
    ap.add_argument("--layouts", default="",
                    help="comma-separated layouts the set's papers are drawn from in place of its own")
    a = ap.parse_args()
    if a.layouts:
        unknown = [x for x in a.layouts.split(",") if x not in LAYOUTS]
        if unknown:
            sys.exit("unknown layouts: " + ", ".join(unknown))
        ONLY_LAYOUTS.extend(a.layouts.split(","))
    os.makedirs(a.out, exist_ok=True)
    if a.bitmap_fonts:
        use_bitmap_fonts(a.out)
    journals = load_journals_cached()
    if not journals:
        sys.exit(f"no journal names found under {CSL_DIR} (package citation-style-language-styles)")
    # The test and held-out sets draw their journals from the other half of the list, as they
    # do their names.
    half = journals[0::2] if a.set == "train" else journals[1::2]
    work = [(a.set, i, a.seed, a.out, half, a.only_classes) for i in range(a.first, a.first + a.count)]
    failed = written = 0
    with concurrent.futures.ProcessPoolExecutor(max_workers=a.jobs) as pool:
        for name, attempt, error in pool.map(make_one, work):
            if error:
                failed += 1
                print(f"{name}: {error}", file=sys.stderr)
            elif attempt is not None:
                written += 1
    print(f"{written} papers written to {a.out}, {failed} failed")
    return 1 if failed else 0


# -- the set "classes-new20": an arts journal's article with one author and a long subtitle, a
# workshop's proceedings with the editors' names in the head, a Dutch/English or Italian/English
# bilingual page, a planning journal with the authors grouped by institution a line each, a
# pharmacology paper with equal contributions and a corresponding author's note, an astronomy
# letter with a long list of names and "et al." in its head --
# umthesis (arts), uothesis (workshop), uantwerpenreport (bilingual), protocol (planning),
# pressrelease (pharmacology), SPhdThesis (astronomy; it loads hyperref itself).
# Seeds quillery-classes-new20-1 and -3 are tuned on; quillery-classes-new20-2 and -4 are scored
# only in totals.
NEW20_CLASS_LAYOUTS = ["new20-arts", "new20-workshop", "new20-bilingual", "new20-planning", "new20-pharm",
                       "new20-astro"]
# The workshop's paper prints no journal, volume, issue, pages or DOI.
NEW20_CLASS_SOMETIMES_PREPRINTS = {"new20-arts", "new20-bilingual", "new20-planning", "new20-pharm", "new20-astro"}
NEW20_CLASS_PREPRINTS = {"new20-workshop"}
REAL_NAME_COUNTS["classes-new20"] = ([1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20,
                                      22, 25], 5)
COMPOUND_NAMES["classes-new20"] = [
    ("Văn Hùng", "Nguyen"), ("Thi Mai", "Vu"), ("Bích Ngọc", "Ha"), ("Emine", "Öztürk"), ("Burak", "Şahin"),
    ("Ömer Faruk", "Kılıç"), ("Abdullah", "Al-Qahtani"), ("Nour", "El-Sayed"), ("Rania", "Ben Youssef"),
    ("Salma", "Al Mansouri"), ("Ahmad", "bin Yusof"), ("Willemijn", "van der Meulen"), ("Bram", "ten Brink"),
    ("Giovanni Battista", "De Luca"), ("Maria Grazia", "Lo Bianco"), ("Ana Beatriz", "dos Santos Lima"),
    ("Miguel Ángel", "García de la Torre"), ("Aoife", "Ní Bhriain"), ("Cormac", "Mac Aodha"),
    ("Elke", "de Wit"), ("Marie-Hélène", "Le Bihan-Caradec"), ("Aleksandr", "Rimsky-Golubev"),
    ("Oksana", "Shevchuk"), ("Radosław", "Żmuda"), ("Miroslav", "Štěpánek"), ("Sai Krishna", "Venkatesan"),
    ("Anjali", "Raghunathan"), ("Debashish", "Mukherjee"), ("Kenta", "Hayashi"), ("Ji-woo", "Kang"),
    ("Xiaoyan", "Lü"), ("Hsin-yi", "Tsai"), ("Mamadou", "Diallo"), ("Karl-Heinz", "von Bülow"),
]
PLAIN_NAMES["classes-new20"] = (
    ["Aslaug", "Brynja", "Caoimhe", "Dorottya", "Eero", "Fenna", "Gulnara", "Hallgrímur", "Ilinca", "Jelena",
     "Kimiya", "Liisa", "Maelle", "Nnamdi", "Odalys", "Pegah", "Ruxandra", "Solveig", "Teodor", "Ugne",
     "Vesna", "Wanjiru", "Ximena", "Yerlan", "Zofia", "Cem", "Trang", "Idris", "Leyla", "Rashid"],
    ["Aaltonen", "Bogdanović", "Ciobanu", "Dziedzic", "Ekström", "Flanagan", "Gruber", "Hjálmarsson",
     "Isaksen", "Jovanović", "Karjalainen", "Lindholm", "Mwangi", "Nwosu", "Okonkwo", "Pelkonen", "Quigley",
     "Ruokolainen", "Sobczak", "Tekin", "Uusitalo", "Valdivia", "Wójtowicz", "Yoshida", "Zupančič",
     "Aydın", "Dinh", "Khoury", "Goh", "Kato"])
AUTHOR_AFFILIATIONS["classes-new20"] = [
    ("Boğaziçi University", "Istanbul, Turkey"), ("Hanoi University of Science and Technology", "Hanoi, Vietnam"),
    ("American University of Beirut", "Beirut, Lebanon"), ("Universiti Malaya", "Kuala Lumpur, Malaysia"),
    ("Universiteit Utrecht", "Utrecht, The Netherlands"), ("KU Leuven", "Leuven, Belgium"),
    ("Università di Bologna", "Bologna, Italy"), ("Politecnico di Milano", "Milan, Italy"),
    ("University College Cork", "Cork, Ireland"), ("Universidade de São Paulo", "São Paulo, Brazil"),
    ("Universidad Complutense de Madrid", "Madrid, Spain"), ("Université Rennes 2", "Rennes, France"),
    ("Masaryk University", "Brno, Czech Republic"), ("University of Warsaw", "Warsaw, Poland"),
    ("University of Helsinki", "Helsinki, Finland"), ("Indian Institute of Technology Madras", "Chennai, India"),
    ("Kyoto University", "Kyoto, Japan"), ("KAIST", "Daejeon, Republic of Korea"),
    ("National Taiwan University", "Taipei, Taiwan"), ("Université Cheikh Anta Diop", "Dakar, Senegal"),
    ("University of Nairobi", "Nairobi, Kenya"), ("Lviv Polytechnic National University", "Lviv, Ukraine"),
    ("University of Iceland", "Reykjavík, Iceland"), ("Qatar University", "Doha, Qatar"),
]
AUTHOR_FUNDERS["classes-new20"] = [
    "the Dutch Research Council (NWO, VI.Veni.191F.012)", "the Italian Ministry of University and Research (PRIN 2017ABC123)",
    "the Research Foundation Flanders (FWO, G0A1219N)", "the Academy of Finland (decision 331234)",
    "the Japan Society for the Promotion of Science (KAKENHI 19K14567)", "the Irish Research Council (IRCLA/2019/45)",
    "the São Paulo Research Foundation (FAPESP 2019/01234-5)", "the Polish National Science Centre (2019/35/B/HS2/01234)"]
# The journals under the names the journal list holds them by, with the abbreviation a head prints.
ARTS20_JOURNALS = [("Music Analysis", "Music Anal."), ("Art History", "Art Hist."),
                   ("Journal of the Society of Architectural Historians", "J. Soc. Archit. Hist."),
                   ("Journal of Musicology", "J. Musicol.")]
ARTS20_SUBTITLES = ["Patronage, Ornament and the Making of a Civic Style, 1890--1914",
                    "Listening, Notation and Memory in a Provincial Repertory",
                    "Drawings, Models and the Architect's Hand in the Interwar Years",
                    "Collectors, Dealers and the Market for Prints after the Revolution",
                    "Sound, Space and Liturgy in a Rebuilt Cathedral"]
WORKSHOP20 = [("SustaiNLP", "Workshop on Simple and Efficient Natural Language Processing"),
              ("LaTeCH-CLfL", "Workshop on Computational Linguistics for Cultural Heritage"),
              ("DSTC", "Dialog System Technology Challenge Workshop"),
              ("GeoHCI", "Workshop on Geographic Human-Computer Interaction"),
              ("MLSys-EdgeAI", "Workshop on Machine Learning at the Edge")]
BILINGUAL20_JOURNALS = [("Tijdschrift voor Economische en Sociale Geografie", "Tijdschr. Econ. Soc. Geogr."),
                        ("Rivista Geografica Italiana", "Riv. Geogr. Ital."),
                        ("Mens en Maatschappij", "Mens Maatsch.")]
PLANNING20_JOURNALS = [("Journal of Planning Education and Research", "J. Plan. Educ. Res."),
                       ("Landscape and Urban Planning", "Landsc. Urban Plan."),
                       ("Urban Studies", "Urban Stud."), ("Environment and Planning B", "Environ. Plan. B")]
PHARM20_JOURNALS = [("British Journal of Pharmacology", "Br. J. Pharmacol."),
                    ("Biochemical Pharmacology", "Biochem. Pharmacol."),
                    ("European Journal of Pharmacology", "Eur. J. Pharmacol.")]
ASTRO20_JOURNALS = [("Monthly Notices of the Royal Astronomical Society", "MNRAS"),
                    ("Astronomy & Astrophysics", "A&A"), ("The Astrophysical Journal", "ApJ")]


def new20_published_head(p, g, journals, form):
    """The journal's citation line of a published paper in one of a few forms."""
    p.journal, p.journal_short = g.choice(journals)
    v, i, a, b, y = str(p.volume), str(p.issue), str(p.first_page), str(p.last_page), str(p.year)
    return {"paren": tex(p.journal) + " " + v + "(" + i + ") (" + y + "): " + a + "--" + b,
            "year": tex(p.journal) + " (" + y + ") " + v + ", " + a + "--" + b,
            "comma": tex(p.journal) + ", " + y + ", " + v + "(" + i + "), " + a + "--" + b}[form]


def new20_doc(cls, p, head, foot, parts, loaded_by_class=False, options="", preamble=""):
    return ["\\documentclass" + options + "{" + cls + "}",
            "\\usepackage[utf8]{inputenc}\n\\usepackage[T1]{fontenc}\n" + preamble + new16_sections(p),
            hyperref_lines(p, loaded_by_class), new11_first_page(head, foot),
            "\\begin{document}", "\\thispagestyle{newfirst}"] + parts + [
            p.table_before_title, p.body(), "\\end{document}"]


def new20_arts(p):
    """umthesis as an arts journal's article: one author (two now and then) under a title with a
    long subtitle, the institution in italics, the abstract and key words; the journal's head and
    the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new20-arts")
    p.authors = p.authors[:g.choice([1, 1, 1, 1, 2])]
    order, affs = new_affiliations(p, g)
    p.title = p.title + ": " + g.choice(ARTS20_SUBTITLES).replace("--", "-")
    names = "\\\\[1ex]".join("{\\large " + tex(p.name(a)) + "}\\\\ {\\small\\itshape " + tex(affs[a["affiliations"][0]])
                              + "}" for a in p.authors)
    head = foot = ""
    if not p.preprint:
        head = "{\\small " + new20_published_head(p, g, ARTS20_JOURNALS, g.choice(["paren", "year"])) + "}"
        foot = "{\\footnotesize " + ("DOI: " + tex(p.doi) if p.doi_printed else "") + "}"
    title = tex(p.title).replace(": ", ":}\\\\[1ex]{\\Large\\itshape ", 1)
    parts = ["\\begin{center}{\\huge " + title + "}\\\\[3ex]" + names + "\\end{center}",
             "\\begin{quote}\\small\\textsc{Abstract}\\quad " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textsc{Keywords}\\quad " + tex("; ".join(p.keywords)) + "\\end{quote}",
             ("{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + new_funding(p, g) + "}}")
             if p.funding else ""]
    return new20_doc("umthesis", p, head, foot, parts, loaded_by_class=True), {"class": "umthesis", "columns": 1, "cover": False}


def new20_workshop(p):
    """uothesis as a workshop's paper: the proceedings, the place and the year in the head with
    the editors' names (who are no authors), the names with the numbers of their affiliations,
    the numbered affiliations and the e-mails, the abstract."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new20-workshop")
    p.authors = p.authors[:8]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    short, name = g.choice(WORKSHOP20)
    editors = new13_other(p, g, g.choice([2, 3]))
    n = g.randint(1, 9)
    # The proceedings that the head names are the paper's, as they are on the other sets' workshops.
    p.journal = "Proceedings of the " + str(n) + ({1: "st", 2: "nd", 3: "rd"}.get(n, "th")) + " " + name + " (" \
        + short + " " + str(p.year) + ")"
    p.journal_short = short + " " + str(p.year)
    head = "{\\footnotesize " + tex(p.journal) + ", " + g.choice(CONF18_CITIES) + ". " \
        + g.choice(["Edited by ", "Eds.\\ "]) + tex(new_join(editors, g)) + "}"
    names = new_join([tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors], g)
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    mails = ", ".join("\\texttt{" + tex(real_email(p, a)) + "}" for a in p.authors)
    parts = ["\\begin{center}{\\Large\\bfseries " + tex(p.title) + "}\\\\[2ex]" + names + "\\\\[1ex]{\\small " + aff
             + "}\\\\[1ex]{\\footnotesize " + mails + "}\\end{center}",
             "\\begin{quote}\\small\\textbf{Abstract.} " + tex(p.abstract()) + "\\end{quote}",
             ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    doc = new20_doc("uothesis", p, head, "", parts)
    # The class's own sectioning fails on a starred section: the paper's sections are set plainly.
    doc.insert(2, "\\makeatletter\\def\\nwsec#1{\\par\\bigskip\\noindent{\\large\\bfseries #1}\\par\\medskip}"
               "\\def\\nwsecnum#1{\\refstepcounter{section}\\nwsec{\\thesection\\quad #1}}"
               "\\def\\section{\\@ifstar\\nwsec\\nwsecnum}\\makeatother")
    return doc, {"class": "uothesis", "columns": 1, "cover": False}


def new20_bilingual(p):
    """uantwerpenreport as a bilingual journal's page: the title, the names with the numbers of
    their affiliations, the affiliations, the abstract in Dutch or Italian and in English with the
    key words in both; the journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new20-bilingual")
    p.authors = p.authors[:8]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    dutch = g.random() < 0.5
    names = ", ".join(tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors)
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    head = foot = ""
    if not p.preprint:
        head = "{\\small " + new20_published_head(p, g, BILINGUAL20_JOURNALS, g.choice(["paren", "comma"])) + "}"
        foot = "{\\footnotesize " + ("doi:" + tex(p.doi) if p.doi_printed else "") + "}"
    other = ("\\textbf{Samenvatting} Dit artikel onderzoekt de ruimtelijke spreiding van voorzieningen in "
             "middelgrote steden.\\par\\smallskip\\noindent\\textbf{Trefwoorden:} stedelijke ontwikkeling, regio")\
        if dutch else ("\\textbf{Riassunto} L'articolo esamina la distribuzione spaziale dei servizi nelle "
                       "citt\\`a di medie dimensioni.\\par\\smallskip\\noindent\\textbf{Parole chiave:} sviluppo urbano, "
                       "regione")
    parts = ["\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\normalsize " + names + "}\\par\\smallskip", "\\noindent{\\footnotesize " + aff + "}\\par\\medskip",
             "\\noindent{\\small " + other + "}\\par\\medskip",
             "\\noindent{\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent\\textbf{Keywords:} "
             + tex(", ".join(p.keywords)) + "}\\par\\medskip",
             ("{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + new_funding(p, g) + "}}")
             if p.funding else ""]
    return new20_doc("uantwerpenreport", p, head, foot, parts), {"class": "uantwerpenreport", "columns": 1,
                                                                  "cover": False}


def new20_planning(p):
    """protocol as a planning journal's paper: the authors grouped by institution, a line each,
    "Jane Doe and John Roe, University ..., City", the corresponding author's e-mail, the abstract
    and key words; the journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new20-planning")
    p.authors = p.authors[:10]
    # One institution an author here: the line of an institution names its authors.
    for a in p.authors:
        a["affiliations"] = a["affiliations"][:1]
    order, affs = new_affiliations(p, g)
    # The page names the authors in the order of their institutions' lines.
    p.authors = [a for x in order for a in p.authors if a["affiliations"][0] == x]
    lines = []
    for x in order:
        group = [tex(p.name(a)) for a in p.authors if a["affiliations"][0] == x]
        lines.append(new_join(group, g) + ", {\\itshape " + tex(affs[x]) + "}")
    c = p.authors[0]
    head = foot = ""
    if not p.preprint:
        head = "{\\small " + new20_published_head(p, g, PLANNING20_JOURNALS, g.choice(["year", "paren"])) + "}"
        foot = "{\\footnotesize " + ("https://doi.org/" + tex(p.doi) if p.doi_printed else "") + "}"
    parts = ["\\noindent{\\Large\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\small " + "\\\\ ".join(lines) + "}\\par\\medskip",
             "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize Corresponding author: " + tex(p.name(c))
             + ", \\texttt{" + tex(real_email(p, c)) + "}" + ((" " + new_funding(p, g)) if p.funding else "") + "}}",
             "\\noindent{\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent\\textbf{Keywords} "
             + tex(", ".join(p.keywords)) + "}\\par\\medskip"]
    doc = new20_doc("protocol", p, head, foot, parts)
    # The class opens the document with a meeting's minutes (date, chair, times) and closes it with
    # the next meeting and the signatures: a journal's page prints neither.
    doc.insert(2, "\\makeatletter\\let\\makehead\\relax\\let\\@makeend\\relax\\makeatother")
    return doc, {"class": "protocol", "columns": 1, "cover": False}


def new20_pharm(p):
    """pressrelease as a pharmacology paper: the names with the numbers of their affiliations,
    the first two or three marked "†" for equal contributions and the corresponding author "*",
    the numbered affiliations, the notes of both marks; the journal's head and the DOI on
    published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new20-pharm")
    p.authors = p.authors[:25]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    equal = g.choice([0, 2, 2, 3]) if len(p.authors) > 2 else 0
    c = len(p.authors) - 1
    names = []
    for k, a in enumerate(p.authors):
        marks = [str(order.index(x) + 1) for x in a["affiliations"]] if many else []
        if k < equal:
            marks.append("\\dagger")
        if k == c:
            marks.append("*")
        names.append(tex(p.name(a)) + ("$^{" + ",".join(marks) + "}$" if marks else ""))
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    notes = (("$^{\\dagger}$These authors contributed equally to this work.\\\\ ") if equal else "") \
        + "$^{*}$Corresponding author: " + tex(p.name(p.authors[c])) + ", " + tex(affs[p.authors[c]["affiliations"][0]]) \
        + ". E-mail: \\texttt{" + tex(real_email(p, p.authors[c])) + "}"
    head = foot = ""
    if not p.preprint:
        head = "{\\small " + new20_published_head(p, g, PHARM20_JOURNALS, g.choice(["year", "comma"])) + "}"
        foot = "{\\footnotesize " + ("DOI: " + tex(p.doi) if p.doi_printed else "") + "}"
    parts = ["\\noindent{\\small RESEARCH ARTICLE}\\par\\medskip",
             "{\\raggedright\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\normalsize " + ", ".join(names) + "}\\par}\\smallskip",
             "\\noindent{\\footnotesize " + aff + "}\\par\\medskip",
             "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + notes + "}}",
             "\\noindent{\\small\\textbf{Background and Purpose:} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex(", ".join(p.keywords)) + "}\\par\\medskip",
             ("\\section*{Funding}" + new_funding(p, g)) if p.funding else ""]
    return new20_doc("pressrelease", p, head, foot, parts), {"class": "pressrelease", "columns": 1, "cover": False}


def new20_astro(p):
    """SPhdThesis as an astronomy letter: the first author's family name with "et al." and the
    journal in the head, a long list of names with the numbers of their affiliations, the
    numbered affiliations, the dates; a draft's line on the rest."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new20-astro")
    p.authors = p.authors[:25]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    names = new_join([tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors], g)
    aff = "; ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    lead = tex(p.authors[0]["surname"]) + (" et al." if len(p.authors) > 2 else
                                           (" \\& " + tex(p.authors[1]["surname"]) if len(p.authors) == 2 else ""))
    head = foot = dates = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(ASTRO20_JOURNALS)
        head = "{\\small " + tex(p.journal_short) + " " + str(p.volume) + ", " + str(p.first_page) + "--" \
            + str(p.last_page) + " (" + str(p.year) + ")\\qquad " + lead + "}"
        foot = "{\\footnotesize " + ("doi:" + tex(p.doi) if p.doi_printed else "") + "}"
        dates = "Received " + new11_day(g, (p.month - 2) % 12, p.year - (1 if p.month < 2 else 0)) \
            + "; accepted " + new11_day(g, p.month, p.year)
    elif g.random() < 0.6:
        head = "{\\small Draft version " + MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year) \
            + "\\qquad " + lead + "}"
    parts = ["\\begin{center}{\\Large\\bfseries " + tex(p.title) + "}\\\\[2ex]{\\small " + names + "}\\\\[1ex]"
             "{\\footnotesize\\itshape " + aff + "}" + ("\\\\[1ex]{\\footnotesize " + dates + "}" if dates else "")
             + "\\end{center}",
             "\\begin{quote}\\small\\textbf{ABSTRACT} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Key words:} " + tex(" -- ".join(p.keywords)) + "\\end{quote}",
             ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    return (new20_doc("SPhdThesis", p, head, foot, parts, loaded_by_class=True),
            {"class": "SPhdThesis", "columns": 1, "cover": False})


LAYOUTS.update({"new20-arts": new20_arts, "new20-workshop": new20_workshop, "new20-bilingual": new20_bilingual,
                "new20-planning": new20_planning, "new20-pharm": new20_pharm, "new20-astro": new20_astro})


# -- the set "classes-new21": a law review's article with the authors' posts in star notes, a
# linguistics paper with a numbered note of e-mail and institution for each name, a medical case
# report with degrees and numbered departments, a French mathematics paper with "et" between the
# names and the addresses at the end, a German/English engineering paper with "und" between the
# names, a computing paper with the authors in a table of three columns --
# ucthesis (law), akkscript (linguistics), iodhbwm (case report), uantwerpencoursetext (French
# mathematics), umich-thesis (German/English engineering), uantwerpenbamathesis (computing).
# Seeds quillery-classes-new21-1 and -3 are tuned on; quillery-classes-new21-2 and -4 are scored
# only in totals.
NEW21_CLASS_LAYOUTS = ["new21-law", "new21-ling", "new21-case", "new21-math-fr", "new21-eng-de", "new21-cs-table"]
NEW21_CLASS_SOMETIMES_PREPRINTS = set(NEW21_CLASS_LAYOUTS)
NEW21_CLASS_PREPRINTS = set()
REAL_NAME_COUNTS["classes-new21"] = ([1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20,
                                      24, 30], 5)
COMPOUND_NAMES["classes-new21"] = [
    ("Thu Hà", "Lê"), ("Thanh Tâm", "Đào"), ("Mehmet Ali", "Yıldırım"), ("Zeynep", "Çelik"), ("Gökhan", "Aksoy"),
    ("Khalid", "Al-Harbi"), ("Fatima Zahra", "El Amrani"), ("Youssef", "Ben Ammar"), ("Mariam", "Abu Khalil"),
    ("Hamid", "bin Abdullah"), ("Jan Willem", "van den Berg"), ("Pieter", "de Vries"),
    ("Ana Luísa", "da Costa Pereira"), ("José María", "Fernández de Córdoba"), ("Pierre-Yves", "Le Goff"),
    ("Jean-Baptiste", "Dupont-Moreau"), ("Agnieszka", "Wiśniewska"), ("Tomáš", "Dvořák"), ("Svetlana", "Petrović"),
    ("Nikolaos", "Papadopoulos"), ("Eleni", "Karagiannis"), ("Ágnes", "Szabó"), ("Zoltán", "Kovács-Nagy"),
    ("Lakshmi", "Narayanan"), ("Venkata Ramana", "Reddy"), ("Arjun", "Chakraborty"), ("Hiroshi", "Tanaka"),
    ("Seo-yeon", "Park"), ("Mei-ling", "Chou"), ("Oluwaseun", "Adeyemi"), ("Ludwig", "von Stein"),
    ("Giulia", "Dalla Valle"), ("Sara", "Di Pietro"), ("Dmytro", "Kovalenko"),
]
PLAIN_NAMES["classes-new21"] = (
    ["Ilkka", "Bjarni", "Dagný", "Eszter", "Fionnuala", "Gintaras", "Hjördis", "Iolanda", "Jurgita", "Katalin",
     "Lejla", "Mihaela", "Njeri", "Oisín", "Radu", "Sigrún", "Tuulikki", "Urszula", "Vaiva", "Wiremu", "Yaw",
     "Zdeněk", "Aigerim", "Bolat", "Chidi", "Dumitru", "Emre", "Farida", "Thao", "Tariq"],
    ["Ahonen", "Balogh", "Constantinescu", "Dąbrowski", "Eriksdóttir", "Fitzgerald", "Grigoriou", "Horváth",
     "Ivanova", "Jankauskas", "Kowalczyk", "Laaksonen", "Marinescu", "Nakamura", "Ogunleye", "Papadakis", "Rautio",
     "Stefanović", "Takács", "Ulusoy", "Varga", "Wróblewski", "Xenakis", "Yamamoto", "Zielińska", "Demir",
     "Haddad", "Pham", "Hoang", "Iyer"])
AUTHOR_AFFILIATIONS["classes-new21"] = [
    ("Middle East Technical University", "Ankara, Turkey"), ("Vietnam National University", "Hanoi, Vietnam"),
    ("Cairo University", "Giza, Egypt"), ("Université Mohammed V", "Rabat, Morocco"),
    ("Vrije Universiteit Amsterdam", "Amsterdam, The Netherlands"), ("Universidade do Porto", "Porto, Portugal"),
    ("Université Paris-Saclay", "Orsay, France"), ("Technische Universität Dresden", "Dresden, Germany"),
    ("Karlsruher Institut für Technologie", "Karlsruhe, Germany"), ("Charles University", "Prague, Czech Republic"),
    ("Eötvös Loránd University", "Budapest, Hungary"), ("National and Kapodistrian University of Athens",
                                                        "Athens, Greece"),
    ("University of Belgrade", "Belgrade, Serbia"), ("Jagiellonian University", "Kraków, Poland"),
    ("Indian Institute of Science", "Bengaluru, India"), ("Seoul National University", "Seoul, Republic of Korea"),
    ("Tohoku University", "Sendai, Japan"), ("University of Lagos", "Lagos, Nigeria"),
    ("Trinity College Dublin", "Dublin, Ireland"), ("Universidad de Chile", "Santiago, Chile"),
    ("University of Tartu", "Tartu, Estonia"), ("Aalto University", "Espoo, Finland"),
    ("Sapienza Università di Roma", "Rome, Italy"), ("King Saud University", "Riyadh, Saudi Arabia"),
]
AUTHOR_FUNDERS["classes-new21"] = [
    "the German Research Foundation (DFG, project 412345678)", "the French National Research Agency (ANR-19-CE40-0012)",
    "the Hungarian National Research, Development and Innovation Office (K 132456)",
    "the Scientific and Technological Research Council of Turkey (TÜBİTAK 119F123)",
    "the National Research Foundation of Korea (NRF-2019R1A2C1001234)",
    "the Czech Science Foundation (GA19-01234S)", "the Fundação para a Ciência e a Tecnologia (UIDB/00123/2020)"]
# The journals with the abbreviation a head prints; the journal list lacks several of them, as it
# lacks many a real page's journal.
LAW21_JOURNALS = [("Columbia Law Review", "Colum. L. Rev."), ("Stanford Law Review", "Stan. L. Rev."),
                  ("The Modern Law Review", "Mod. L. Rev."), ("Cambridge Law Journal", "Camb. L.J.")]
LAW21_POSTS = ["Professor of Law", "Associate Professor of Law", "Assistant Professor of Law", "Lecturer in Law",
               "Visiting Fellow", "Senior Research Fellow"]
LING21_JOURNALS = [("Journal of Linguistics", "J. Linguist."), ("Lingua", "Lingua"),
                   ("Journal of Phonetics", "J. Phon."), ("Language Variation and Change", "Lang. Var. Change")]
CASE21_JOURNALS = [("Journal of Medical Case Reports", "J Med Case Rep"), ("Clinical Case Reports", "Clin Case Rep"),
                   ("BMJ Case Reports", "BMJ Case Rep"), ("Radiology Case Reports", "Radiol Case Rep")]
CASE21_DEGREES = ["MD", "MD, PhD", "MBBS", "MBBS, FRCP", "MD, MPH", "DO", "MSc", "PhD", "RN, BSN", "MD, MSc"]
CASE21_DEPARTMENTS = ["Department of Cardiology", "Department of Internal Medicine", "Department of Radiology",
                      "Department of Pathology", "Department of Neurology", "Department of Pediatrics",
                      "Department of General Surgery", "Department of Dermatology"]
MATH21_JOURNALS = [("Comptes Rendus Mathématique", "C. R. Math."),
                   ("Bulletin de la Société Mathématique de France", "Bull. Soc. Math. France"),
                   ("Annales de l'Institut Fourier", "Ann. Inst. Fourier"),
                   ("Journal de Mathématiques Pures et Appliquées", "J. Math. Pures Appl.")]
MONTHS21_FR = ["janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre", "octobre",
               "novembre", "décembre"]
MONTHS21_DE = ["Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
               "November", "Dezember"]
ENG21_JOURNALS = [("Forschung im Ingenieurwesen", "Forsch. Ingenieurwes."),
                  ("Materialwissenschaft und Werkstofftechnik", "Mater. Werkst."),
                  ("Chemie Ingenieur Technik", "Chem. Ing. Tech."), ("Bautechnik", "Bautechnik")]
CS21_JOURNALS = [("Journal of Systems and Software", "J. Syst. Softw."),
                 ("Information and Software Technology", "Inf. Softw. Technol."),
                 ("Empirical Software Engineering", "Empir. Softw. Eng."), ("Computers & Security", "Comput. Secur.")]


def new21_places(p, order):
    """The institution and place of each affiliation, as drawn for the paper."""
    drawn = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)
    return {x: drawn[x] for x in order}


def new21_numbered(affs, order, many, sep="\\\\ "):
    return sep.join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))


def new21_law(p):
    """ucthesis as a law review's article: one to three names, each with a star note that gives
    the author's post and institution (the first with thanks to colleagues, who are no authors),
    the journal's head with the volume and first page on published papers, a draft's line on the
    rest."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new21-law")
    p.authors = p.authors[:g.choice([1, 1, 1, 2, 2, 3])]
    order, affs = new_affiliations(p, g)
    places = new21_places(p, order)
    symbols = g.choice([["*", "**", "***"], ["*", "\\dagger", "\\ddagger"]])
    names, notes = [], []
    for k, a in enumerate(p.authors):
        inst, place = places[a["affiliations"][0]]
        names.append(tex(p.name(a)) + "$^{" + symbols[k] + "}$")
        note = "$^{" + symbols[k] + "}$\\," + g.choice(LAW21_POSTS) + ", " + tex(inst) + "."
        if k == 0 and g.random() < 0.7:
            note += (" I" if len(p.authors) == 1 else " We") + " thank " + tex(new_join(new13_other(p, g, 2), g)) \
                + " for comments on earlier drafts."
        notes.append(note)
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(LAW21_JOURNALS)
        head = "{\\small " + str(p.first_page) + "\\qquad\\textsc{" + tex(p.journal) + "}\\hfill[Vol.\\ " \
            + str(p.volume) + ":" + str(p.first_page) + "}"
        foot = "{\\footnotesize " + str(p.volume) + " " + tex(p.journal_short) + " " + str(p.first_page) + " (" \
            + str(p.year) + ")}"
    elif g.random() < 0.6:
        head = "{\\small Draft of " + MONTHS[p.month] + " " + str(p.year) + ". Please do not cite or circulate.}"
    parts = ["\\begin{center}{\\small ARTICLE}\\\\[2ex]{\\Large\\bfseries " + tex(p.title) + "}\\\\[2ex]"
             + "{\\large " + new_join(names, g) + "}\\end{center}",
             "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + "\\\\ ".join(notes)
             + ((" " + new_funding(p, g)) if p.funding else "") + "}}",
             "\\begin{quote}\\small " + tex(p.abstract()) + "\\end{quote}"]
    return new20_doc("ucthesis", p, head, foot, parts), {"class": "ucthesis", "columns": 1, "cover": False}


def new21_ling(p):
    """akkscript as a linguistics journal's paper: each name with a numbered note that gives the
    institution and the e-mail, the abstract and key words; the journal's head and the DOI on
    published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new21-ling")
    p.authors = p.authors[:6]
    order, affs = new_affiliations(p, g)
    names = [tex(p.name(a)) + "\\footnote{" + tex(affs[a["affiliations"][0]]) + ". "
             + g.choice(["E-mail: ", "Email: ", ""]) + "\\texttt{" + tex(real_email(p, a)) + "}}" for a in p.authors]
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(LING21_JOURNALS)
        v, a_, b, y = str(p.volume), str(p.first_page), str(p.last_page), str(p.year)
        head = "{\\small " + g.choice([tex(p.journal) + " " + v + " (" + y + "), " + a_ + "--" + b + ".",
                                       tex(p.journal) + " " + v + "(" + str(p.issue) + ") (" + y + ") " + a_ + "--"
                                       + b]) + "}"
        foot = "{\\footnotesize " + ("doi:" + tex(p.doi) if p.doi_printed else "") + "}"
    elif g.random() < 0.5:
        head = "{\\small Manuscript, " + MONTHS[p.month] + " " + str(p.year) + "}"
    parts = ["\\begin{center}{\\Large\\bfseries " + tex(p.title) + "}\\\\[2ex]{\\large " + new_join(names, g)
             + "}\\end{center}",
             "\\begin{quote}\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex(", ".join(p.keywords)) + "\\end{quote}",
             ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    return new20_doc("akkscript", p, head, foot, parts), {"class": "akkscript", "columns": 1, "cover": False}


def new21_case(p):
    """iodhbwm as a medical case report: "CASE REPORT" over the title, the names with their
    degrees and the numbers of their departments, the numbered departments, the corresponding
    author in the foot, the structured abstract and key words; the journal's head and the DOI on
    published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new21-case")
    p.authors = p.authors[:12]
    order, affs = new_affiliations(p, g)
    places = new21_places(p, order)
    many = len(order) > 1
    depts = {x: g.choice(CASE21_DEPARTMENTS) + ", " + places[x][0] + ", " + places[x][1] for x in order}
    degrees = {id(a): g.choice(CASE21_DEGREES) for a in p.authors}
    names = [tex(p.name(a)) + ", " + degrees[id(a)] + new12_marks(a, order, many) for a in p.authors]
    c = p.authors[0]
    corr = "Correspondence: " + tex(p.name(c)) + ", " + degrees[id(c)] + ", " + tex(depts[c["affiliations"][0]]) \
        + ". E-mail: \\texttt{" + tex(real_email(p, c)) + "}"
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(CASE21_JOURNALS)
        v, i, a_, b, y = str(p.volume), str(p.issue), str(p.first_page), str(p.last_page), str(p.year)
        head = "{\\small " + g.choice([tex(p.journal_short) + ". " + y + ";" + v + "(" + i + "):" + a_ + "-" + b + ".",
                                       tex(p.journal) + " " + y + "; " + v + "(" + i + "): " + a_ + "--" + b]) + "}"
        foot = "{\\footnotesize " + ("https://doi.org/" + tex(p.doi) if p.doi_printed else "") + "}"
    parts = ["\\noindent{\\small\\bfseries CASE REPORT}\\par\\medskip",
             "{\\raggedright\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\normalsize " + (new_join(names, g) if g.random() < 0.5 else "; ".join(names)) + "}\\par}"
             "\\smallskip",
             "\\noindent{\\footnotesize " + new21_numbered(depts, order, many) + "}\\par\\medskip",
             "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + corr + "}}",
             "\\noindent{\\small\\textbf{Introduction:} " + tex(p.abstract()) + " \\textbf{Case presentation:} A "
             + str(g.randint(20, 80)) + "-year-old patient presented with chest pain. \\textbf{Conclusion:} Early "
             "imaging changed the treatment.\\par\\smallskip\\noindent\\textbf{Keywords:} "
             + tex(", ".join(p.keywords)) + "}\\par\\medskip",
             ("\\section*{Funding}" + new_funding(p, g)) if p.funding else ""]
    return new20_doc("iodhbwm", p, head, foot, parts), {"class": "iodhbwm", "columns": 1, "cover": False}


def new21_math_fr(p):
    """uantwerpencoursetext as a French mathematics paper: the names parted by commas and "et"
    before the last, the "Résumé" over the "Abstract", the key words and the classification, the
    addresses and e-mails at the paper's end; the journal's head on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new21-math-fr")
    p.authors = p.authors[:4]
    order, affs = new_affiliations(p, g)
    names = [tex(p.name(a)) for a in p.authors]
    shown = names[0] if len(names) == 1 else ", ".join(names[:-1]) + " et " + names[-1]
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(MATH21_JOURNALS)
        v, i, a_, b, y = str(p.volume), str(p.issue), str(p.first_page), str(p.last_page), str(p.year)
        head = "{\\small " + g.choice([tex(p.journal_short) + " " + v + " (" + y + ") " + a_ + "--" + b,
                                       tex(p.journal) + ", " + v + "(" + i + ") (" + y + "), " + a_ + "--" + b]) + "}"
        foot = "{\\footnotesize " + ("DOI: " + tex(p.doi) if p.doi_printed else "") + "}"
    elif g.random() < 0.5:
        head = "{\\small Version du " + str(g.randint(1, 28)) + " " + MONTHS21_FR[p.month] + " " + str(p.year) + "}"
    addresses = "\\par\\bigskip\\noindent{\\small " + "\\par\\smallskip\\noindent ".join(
        tex(p.name(a)) + ", " + tex(affs[a["affiliations"][0]]) + "\\\\ \\textit{Courriel\\,:} \\texttt{"
        + tex(real_email(p, a)) + "}" for a in p.authors) + "}\\par"
    parts = ["\\begin{center}{\\Large\\bfseries " + tex(p.title) + "}\\\\[2ex]{\\large " + shown + "}\\end{center}",
             "\\begin{quote}\\small\\textbf{R\\'esum\\'e.} Nous \\'etudions les fibr\\'es vectoriels stables sur "
             "une surface.\\par\\smallskip\\noindent\\textbf{Abstract.} " + tex(p.abstract())
             + "\\par\\smallskip\\noindent\\textbf{Mots-cl\\'es\\,:} " + tex(", ".join(p.keywords))
             + ".\\par\\smallskip\\noindent\\textbf{Classification math\\'ematique par sujets (2010)\\,:} "
             + str(g.randint(11, 60)) + "J" + str(g.randint(10, 99)) + ".\\end{quote}",
             ("{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + new_funding(p, g) + "}}")
             if p.funding else ""]
    doc = new20_doc("uantwerpencoursetext", p, head, foot, parts)
    # The addresses close the paper, after its text and references.
    doc[-1] = addresses + "\n\\end{document}"
    return doc, {"class": "uantwerpencoursetext", "columns": 1, "cover": False}


def new21_eng_de(p):
    """umich-thesis as a German/English engineering journal's paper: the names with the numbers of
    their affiliations, "und" before the last, the numbered affiliations, the dates in German, the
    "Zusammenfassung" and "Schlüsselwörter" over the English abstract and key words; the journal's
    head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new21-eng-de")
    p.authors = p.authors[:8]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    names = [tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors]
    shown = names[0] if len(names) == 1 else ", ".join(names[:-1]) + " und " + names[-1]
    head = foot = dates = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(ENG21_JOURNALS)
        v, i, a_, b, y = str(p.volume), str(p.issue), str(p.first_page), str(p.last_page), str(p.year)
        head = "{\\small " + g.choice([tex(p.journal) + " (" + y + ") " + v + ":" + a_ + "--" + b,
                                       tex(p.journal) + " " + y + "; " + v + "(" + i + "): " + a_ + "--" + b]) + "}"
        foot = "{\\footnotesize " + ("https://doi.org/" + tex(p.doi) if p.doi_printed else "") + "}"
        m = (p.month - 2) % 12
        dates = "Eingegangen: " + str(g.randint(1, 28)) + ". " + MONTHS21_DE[m] + " " \
            + str(p.year - (1 if p.month < 2 else 0)) + " / Angenommen: " + str(g.randint(1, 28)) + ". " \
            + MONTHS21_DE[p.month] + " " + str(p.year)
    parts = ["\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\normalsize " + shown + "}\\par\\smallskip",
             "\\noindent{\\footnotesize " + new21_numbered(affs, order, many) + "}\\par\\smallskip",
             ("\\noindent{\\footnotesize " + dates + "}\\par\\medskip") if dates else "",
             "\\noindent{\\small\\textbf{Zusammenfassung} Der Beitrag untersucht das Verschlei\\ss verhalten "
             "geschmierter Kontakte.\\par\\smallskip\\noindent\\textbf{Schl\\\"usselw\\\"orter:} Verschlei\\ss, "
             "Schmierung, Tribologie}\\par\\medskip",
             "\\noindent{\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex(", ".join(p.keywords)) + "}\\par\\medskip",
             ("{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + new_funding(p, g) + "}}")
             if p.funding else ""]
    return new20_doc("umich-thesis", p, head, foot, parts), {"class": "umich-thesis", "columns": 1, "cover": False}


def new21_cs_table(p):
    """uantwerpenbamathesis as a computing journal's paper: the authors in a table of three
    columns, each name over its institution, place and e-mail, the abstract and key words; the
    journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new21-cs-table")
    p.authors = p.authors[:9]
    order, affs = new_affiliations(p, g)
    places = new21_places(p, order)
    cells = []
    for a in p.authors:
        inst, place = places[a["affiliations"][0]]
        cells.append("\\begin{tabular}[t]{@{}c@{}}" + tex(p.name(a)) + "\\\\ {\\small " + tex(inst) + "}\\\\ {\\small "
                     + tex(place) + "}\\\\ {\\footnotesize\\texttt{" + tex(real_email(p, a)) + "}}\\end{tabular}")
    columns = min(3, len(cells))
    rows = [" & ".join(cells[k:k + columns]) for k in range(0, len(cells), columns)]
    # A journal sets the table within its text's width: a row of long names and institutions is
    # scaled down to it, not run past the page's edge, where the page clips the names.
    table = ("\\sbox0{\\begin{tabular}{" + "c" * columns + "}" + "\\\\[2ex]\n".join(rows) + "\\end{tabular}}"
             "\\ifdim\\wd0>\\linewidth\\resizebox{\\linewidth}{!}{\\usebox0}\\else\\usebox0\\fi")
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(CS21_JOURNALS)
        v, a_, b, y = str(p.volume), str(p.first_page), str(p.last_page), str(p.year)
        head = "{\\small " + tex(p.journal) + " " + v + " (" + y + ") " + a_ + "--" + b + "}"
        foot = "{\\footnotesize " + ("https://doi.org/" + tex(p.doi) if p.doi_printed else "") + "}"
    parts = ["\\begin{center}{\\Large\\bfseries " + tex(p.title) + "}\\\\[3ex]{\\normalsize " + table
             + "}\\end{center}",
             "\\begin{quote}\\small\\textbf{Abstract.} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex(", ".join(p.keywords)) + "\\end{quote}",
             ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    return (new20_doc("uantwerpenbamathesis", p, head, foot, parts, preamble="\\usepackage{graphicx}\n"),
            {"class": "uantwerpenbamathesis", "columns": 1, "cover": False})


LAYOUTS.update({"new21-law": new21_law, "new21-ling": new21_ling, "new21-case": new21_case,
                "new21-math-fr": new21_math_fr, "new21-eng-de": new21_eng_de, "new21-cs-table": new21_cs_table})


# -- the set "classes-new22": a history article whose running head prints the author's family name
# and a short title only, a collaboration's paper whose group heads its list of names, an economics
# working paper with JEL codes and the authors' posts in notes, an education article with its
# authors and their schools in a table, a Portuguese/English page, an engineering journal's title
# in capitals with the authors below the abstract --
# UoWthesis (history), h2020proposal (collaboration), ulthese (working paper), ltxguidex
# (education), unifith (Portuguese/English), uspatent (engineering).
# Seeds quillery-classes-new22-1 and -3 are tuned on; quillery-classes-new22-2 and -4 are scored
# only in totals.
NEW22_CLASS_LAYOUTS = ["new22-history", "new22-collab", "new22-econ", "new22-edu", "new22-bilingual",
                       "new22-caps"]
# The working paper prints no journal, volume, issue, pages or DOI.
NEW22_CLASS_SOMETIMES_PREPRINTS = {"new22-history", "new22-collab", "new22-edu", "new22-bilingual", "new22-caps"}
NEW22_CLASS_PREPRINTS = {"new22-econ"}
REAL_NAME_COUNTS["classes-new22"] = ([1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 12, 14, 16, 20, 24,
                                      27, 30], 5)
COMPOUND_NAMES["classes-new22"] = [
    ("Bálint", "Kovács"), ("Zsófia", "Nagy-Tóth"), ("Gergely", "Szabó"), ("Réka", "Horváth"),
    ("Eleni", "Papadopoulou"), ("Konstantinos", "Georgiou"), ("Yousef", "Al-Harbi"), ("Mariam", "El Amrani"),
    ("Hamza", "Ben Salah"), ("Elif", "Yıldız"), ("Mehmet Ali", "Çelik"), ("Minh Tuấn", "Lê"),
    ("Thu Hà", "Phan"), ("Venkata Ramana", "Reddy"), ("Lakshmi", "Subramanian"), ("Arjun", "Chattopadhyay"),
    ("Bogdan", "Kowalczyk"), ("Zdeněk", "Novotný"), ("Yaroslava", "Hrytsenko"), ("Jan-Willem", "van den Berg"),
    ("Maria Luisa", "Dalla Costa"), ("Luís Filipe", "da Silva Pereira"), ("José María", "Fernández de Castro"),
    ("Siobhán", "Ó Súilleabháin"), ("Anne-Laure", "Dubois-Martin"), ("Seo-yeon", "Park"), ("Haruto", "Watanabe"),
    ("Jia-hui", "Chen"), ("Kofi", "Asante"), ("Friedrich", "zu Solms"),
]
# Hungarian names, which the history article prints family name first.
NEW22_HUNGARIAN = {"Kovács", "Nagy-Tóth", "Szabó", "Horváth"}
PLAIN_NAMES["classes-new22"] = (
    ["Ágota", "Bartholomew", "Cosmin", "Dagny", "Eilidh", "Fotini", "Gwenllian", "Henrikas", "Iolanthe", "Jolán",
     "Kalani", "Ludovica", "Maëlys", "Nikephoros", "Oisín", "Pernille", "Quirin", "Radmila", "Stavros", "Tiihu",
     "Ulrika", "Vasilisa", "Wolfram", "Xóchitl", "Yannick", "Zdravko", "Tuğba", "Huong", "Karim", "Meera"],
    ["Aalto", "Bielecki", "Constantinescu", "Dimitriou", "Eskola", "Fodor", "Gallagher", "Halvorsen", "Ionescu",
     "Jankowski", "Kallio", "Lindqvist", "Mutua", "Ndlovu", "Oyelaran", "Petrović", "Quarshie", "Rautio",
     "Stavrou", "Tőkés", "Urbańczyk", "Vasquez", "Wierzbicki", "Yamamoto", "Zielinski", "Korkmaz", "Trinh",
     "Haddad", "Teo", "Iyengar"])
AUTHOR_AFFILIATIONS["classes-new22"] = [
    ("Eötvös Loránd University", "Budapest, Hungary"), ("University of Debrecen", "Debrecen, Hungary"),
    ("National and Kapodistrian University of Athens", "Athens, Greece"), ("King Saud University", "Riyadh, Saudi Arabia"),
    ("Université Mohammed V", "Rabat, Morocco"), ("Middle East Technical University", "Ankara, Turkey"),
    ("Vietnam National University", "Ho Chi Minh City, Vietnam"), ("Indian Institute of Science", "Bengaluru, India"),
    ("Jagiellonian University", "Kraków, Poland"), ("Charles University", "Prague, Czech Republic"),
    ("Taras Shevchenko National University of Kyiv", "Kyiv, Ukraine"), ("Universidade Federal de Minas Gerais",
                                                                        "Belo Horizonte, Brazil"),
    ("Universidade de Lisboa", "Lisbon, Portugal"), ("Universidad de Chile", "Santiago, Chile"),
    ("Trinity College Dublin", "Dublin, Ireland"), ("Universiteit Gent", "Ghent, Belgium"),
    ("Seoul National University", "Seoul, Republic of Korea"), ("Tohoku University", "Sendai, Japan"),
    ("University of Ghana", "Accra, Ghana"), ("Aarhus University", "Aarhus, Denmark"),
    ("University of Oslo", "Oslo, Norway"), ("Universität Wien", "Vienna, Austria"),
    ("University of Cape Town", "Cape Town, South Africa"), ("National University of Singapore", "Singapore"),
]
AUTHOR_FUNDERS["classes-new22"] = [
    "the National Research, Development and Innovation Office of Hungary (NKFIH K-128345)",
    "the Hellenic Foundation for Research and Innovation (HFRI-FM17-1234)",
    "the Scientific and Technological Research Council of Turkey (TÜBİTAK 119K456)",
    "the Brazilian National Council for Scientific and Technological Development (CNPq 312345/2019-0)",
    "the Czech Science Foundation (GA19-01234S)", "the Independent Research Fund Denmark (9037-00123B)",
    "the National Research Foundation of Korea (NRF-2019R1A2C1001234)",
    "the Portuguese Foundation for Science and Technology (FCT, PTDC/HAR-HIS/31234/2017)"]
# The journals under the names the journal list holds them by, with the abbreviation a head prints.
HISTORY22_JOURNALS = [("Past & Present", "Past Present"), ("The Historical Journal", "Hist. J."),
                      ("The Journal of Modern History", "J. Mod. Hist."),
                      ("The Economic History Review", "Econ. Hist. Rev.")]
HISTORY22_SUBTITLES = ["Guilds, Courts and Credit in a Danubian Town, 1760-1820",
                       "Petitions and the Politics of Bread after the Famine",
                       "Letters, Rumour and the Provincial Press in the Revolutionary Decade",
                       "Estates, Tenants and the Land Question before 1914"]
COLLAB22_GROUPS = ["LUMEN", "AURORA-Nu", "KESTREL", "Borealis Array", "HELIX-2"]
COLLAB22_JOURNALS = [("The European Physical Journal C", "Eur. Phys. J. C"), ("Physics Letters B", "Phys. Lett. B"),
                     ("Journal of Instrumentation", "JINST"), ("Journal of High Energy Physics", "JHEP")]
ECON22_JEL = ["C23", "D83", "E52", "F41", "G21", "H24", "I18", "J31", "L13", "O33", "Q54", "R12"]
ECON22_POSTS = ["Associate Professor", "Assistant Professor", "Professor of Economics", "Research Fellow",
                "Senior Economist", "PhD candidate"]
EDU22_JOURNALS = [("Teaching and Teacher Education", "Teach. Teach. Educ."), ("Computers & Education", "Comput. Educ."),
                  ("Journal of Education for Teaching", "J. Educ. Teach.")]
EDU22_SCHOOLS = ["Faculty of Education", "School of Education", "Institute of Education",
                 "Department of Teacher Education", "Graduate School of Education"]
BILINGUAL22_JOURNALS = [("Revista Brasileira de Ciência do Solo", "Rev. Bras. Ciênc. Solo"),
                        ("Revista Brasileira de Ciências do Esporte", "Rev. Bras. Ciênc. Esporte"),
                        ("Revista Brasileira de Farmacognosia", "Rev. Bras. Farmacogn.")]
CAPS22_JOURNALS = [("Mechanism and Machine Theory", "Mech. Mach. Theory"),
                   ("Journal of Mechanical Design", "J. Mech. Des."), ("Scientometrics", "Scientometrics")]


# Classes that load hyperref themselves, so that only its options are set.
NEW22_OWN_HYPERREF = {"UoWthesis", "ltxguidex", "unifith", "uspatent"}


def new22_doc(cls, p, head, foot, parts, options=""):
    return new20_doc(cls, p, head, foot, parts, cls in NEW22_OWN_HYPERREF, options=options)


def new22_foot(p, prefix):
    return "{\\footnotesize " + (prefix + tex(p.doi) if p.doi_printed else "") + "}"


def new22_history(p):
    """UoWthesis as a history article: the running head of the author's family name and a short
    title; one author (two now and then), a Hungarian's name printed family name first, the
    institution in an unmarked note; the journal's citation line and the DOI in the foot on
    published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new22-history")
    p.authors = p.authors[:g.choice([1, 1, 1, 2])]
    order, affs = new_affiliations(p, g)
    short = " ".join(p.title.split(":")[0].split()[:4])
    p.title = p.title.split(":")[0] + ": " + g.choice(HISTORY22_SUBTITLES)

    def shown(a):
        if a["surname"] in NEW22_HUNGARIAN:
            return tex(a["surname"].upper()) + " " + tex(a["given"])
        return tex(p.name(a))
    heads = " and ".join(tex(a["surname"]) for a in p.authors)
    head = "{\\small\\itshape " + heads + ", " + tex(short) + "}"
    foot = ""
    if not p.preprint:
        foot = "{\\footnotesize " + new20_published_head(p, g, HISTORY22_JOURNALS, g.choice(["paren", "year"])) \
            + ("\\quad doi:" + tex(p.doi) if p.doi_printed else "") + "}"
    notes = " ".join(tex(p.name(a)) + " is " + g.choice(["Lecturer in History", "Associate Professor of History",
                                                        "a Research Fellow"]) + " at " + tex(affs[a["affiliations"][0]])
                     + "." for a in p.authors)
    parts = ["\\begin{center}{\\LARGE " + tex(p.display_title()) + "}\\\\[3ex]{\\large\\scshape "
             + " and ".join(shown(a) for a in p.authors) + "}\\end{center}",
             "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + notes
             + ((" " + new_funding(p, g)) if p.funding else "") + "}}",
             ("\\begin{quote}\\small\\textit{Abstract.} " + tex(p.abstract()) + "\\end{quote}")
             if g.random() < 0.6 else ""]
    return new22_doc("UoWthesis", p, head, foot, parts), {"class": "UoWthesis", "columns": 1, "cover": False}


def new22_collab(p):
    """h2020proposal as a collaboration's paper: the group's name over the names with the numbers
    of their affiliations (the group is no author), the numbered affiliations; the journal's head
    and the DOI on published papers, the group's preprint number on some of the rest."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new22-collab")
    p.authors = p.authors[:30]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    group = g.choice(COLLAB22_GROUPS)
    names = ", ".join(tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors)
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    head = foot = ""
    if not p.preprint:
        head = "{\\small " + new20_published_head(p, g, COLLAB22_JOURNALS, g.choice(["year", "comma"])) + "}"
        foot = new22_foot(p, "https://doi.org/")
    elif g.random() < 0.6:
        head = "{\\small " + group.split()[0].upper() + "-" + str(p.year) + "-" + str(g.randint(1, 40)).zfill(3) + "}"
    parts = ["\\begin{center}{\\Large\\bfseries " + tex(p.title) + "}\\\\[2ex]"
             + g.choice(["The " + group + " Collaboration", "(" + group + " Collaboration)"]) + "\\\\[1ex]"
             + "{\\small " + names + "}\\\\[1ex]{\\footnotesize\\itshape " + aff + "}\\end{center}",
             "\\begin{quote}\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\end{quote}",
             ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    return new22_doc("h2020proposal", p, head, foot, parts), {"class": "h2020proposal", "columns": 1, "cover": False}


def new22_econ(p):
    """ulthese as an economics working paper: the series and number in the head, the title's note of
    thanks to colleagues (no authors), each name with a note of the author's post, institution and
    e-mail, the abstract, JEL codes and key words; no journal, volume, issue, pages or DOI."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new22-econ")
    p.authors = p.authors[:4]
    order, affs = new_affiliations(p, g)
    thanked = new13_other(p, g, g.choice([1, 2, 3]))
    marks = ["\\dagger", "\\ddagger", "\\S", "\\P"]
    names, notes = [], []
    for k, a in enumerate(p.authors):
        names.append(tex(p.name(a)) + "$^{" + marks[k] + "}$")
        notes.append("$^{" + marks[k] + "}$" + g.choice(ECON22_POSTS) + ", " + tex(affs[a["affiliations"][0]])
                     + ". E-mail: \\texttt{" + tex(real_email(p, a)) + "}")
    head = "{\\small Working Paper No. " + str(p.year % 100).zfill(2) + "/" + str(g.randint(1, 30)).zfill(2) \
        + ", " + MONTHS[p.month] + " " + str(p.year) + "}"
    thanks = "$^{*}$We thank " + tex(new_join(thanked, g)) + " and seminar participants for helpful comments." \
        + ((" " + new_funding(p, g)) if p.funding else "")
    jel = ", ".join(sorted(g.sample(ECON22_JEL, g.randint(2, 4))))
    parts = ["\\begin{center}{\\Large\\bfseries " + tex(p.title) + "$^{*}$}\\\\[2ex]{\\large "
             + new_join(names, g) + "}\\\\[1ex]{\\small " + MONTHS[p.month] + " " + str(p.year) + "}\\end{center}",
             "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + thanks + "\\\\ "
             + "\\\\ ".join(notes) + "}}",
             "\\begin{quote}\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{JEL classification:} " + jel + "\\par\\noindent\\textbf{Keywords:} "
             + tex(", ".join(p.keywords)) + "\\end{quote}"]
    return new22_doc("ulthese", p, head, "", parts, "[PhD,nobabel,nohyperref]"), {"class": "ulthese", "columns": 1,
                                                                                 "cover": False}


def new22_edu(p):
    """ltxguidex as an education article: the authors and their schools in a table, up to three
    a row (name, school, institution and place, e-mail); the journal's head and the DOI on
    published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new22-edu")
    p.authors = p.authors[:6]
    drawn = random.Random(p.title + "/author-affiliations").sample(AUTHOR_AFFILIATIONS[p.author_set], 5)
    rows = []
    for k in range(0, len(p.authors), 3):
        group = p.authors[k:k + 3]
        cells = []
        for a in group:
            inst, place = drawn[a["affiliations"][0]]
            cells.append("\\textbf{" + tex(p.name(a)) + "}\\\\ " + g.choice(EDU22_SCHOOLS) + "\\\\ " + tex(inst)
                         + "\\\\ " + tex(place) + "\\\\ \\texttt{\\footnotesize " + tex(real_email(p, a)) + "}")
        rows.append(" & ".join("\\begin{tabular}[t]{@{}c@{}}" + c + "\\end{tabular}" for c in cells))
    cols = min(3, len(p.authors))
    # A journal sets the table within its text's width: a row of long institutions' names is
    # scaled down to it, not run past the page's edge, where the page clips the names.
    table = "\\begin{center}\\small\\sbox0{\\begin{tabular}{" + "c" * cols + "}" + "\\\\[2ex]".join(rows) \
        + "\\end{tabular}}\\ifdim\\wd0>\\linewidth\\resizebox{\\linewidth}{!}{\\usebox0}\\else\\usebox0\\fi" \
        + "\\end{center}"
    head = foot = ""
    if not p.preprint:
        head = "{\\small " + new20_published_head(p, g, EDU22_JOURNALS, g.choice(["paren", "year"])) + "}"
        foot = new22_foot(p, "DOI: ")
    parts = ["\\begin{center}{\\LARGE\\bfseries " + tex(p.title) + "}\\end{center}", table,
             "\\begin{quote}\\small\\textbf{Abstract:} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "\\end{quote}",
             ("\\section*{Funding}" + new_funding(p, g)) if p.funding else ""]
    return new20_doc("ltxguidex", p, head, foot, parts, True, preamble="\\usepackage{graphicx}\n"), \
        {"class": "ltxguidex", "columns": 1, "cover": False}


def new22_bilingual(p):
    """unifith as a Brazilian journal's Portuguese/English page: the title, the names with the
    numbers of their affiliations and "e" before the last, the numbered affiliations, "Resumo" and
    "Palavras-chave" above "Abstract" and "Keywords", the dates; the head "..., v. 43, n. 3,
    p. 612-630, 2019" and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new22-bilingual")
    p.authors = p.authors[:8]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    shown = [tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors]
    names = shown[0] if len(shown) == 1 else ", ".join(shown[:-1]) + " e " + shown[-1]
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(BILINGUAL22_JOURNALS)
        head = "{\\small " + tex(p.journal) + ", v. " + str(p.volume) + ", n. " + str(p.issue) + ", p. " \
            + str(p.first_page) + "-" + str(p.last_page) + ", " + str(p.year) + "}"
        foot = new22_foot(p, "DOI: ")
    dates = "Recebido: " + new11_day(g, (p.month - 3) % 12, p.year - (1 if p.month < 3 else 0)) \
        + " -- Aprovado: " + new11_day(g, p.month, p.year)
    c = p.authors[0]
    parts = ["\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\normalsize " + names + "}\\par\\smallskip", "\\noindent{\\footnotesize " + aff + "}\\par\\medskip",
             "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize Autor correspondente: " + tex(p.name(c))
             + ", \\texttt{" + tex(real_email(p, c)) + "}}}",
             "\\noindent{\\small\\textbf{RESUMO} Este artigo analisa os efeitos do manejo sobre as propriedades "
             "estudadas em \\'areas de produ\\c{c}\\~ao.\\par\\smallskip\\noindent\\textbf{Palavras-chave:} manejo; "
             "qualidade; avalia\\c{c}\\~ao}\\par\\medskip",
             "\\noindent{\\small\\textbf{ABSTRACT} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "}\\par\\medskip",
             "\\noindent{\\footnotesize " + dates + "}\\par\\medskip",
             ("\\section*{Agradecimentos}" + new_funding(p, g)) if p.funding else ""]
    return new22_doc("unifith", p, head, foot, parts), {"class": "unifith", "columns": 1, "cover": False}


def new22_caps(p):
    """uspatent as an engineering journal's paper: the title in capitals with its subtitle on a line
    of its own, the abstract and key words, then the authors, a line each with the institution, in
    capitals on half the papers; the journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new22-caps")
    p.authors = p.authors[:8]
    order, affs = new_affiliations(p, g)
    p.title_case = "upper"
    caps = g.random() < 0.5
    if caps:
        # The capitals print a dotless i as I: the names as they read back.
        p.printed_authors = [{"given": a["given"].replace("ı", "i"), "surname": a["surname"].replace("ı", "i")}
                             for a in p.authors]
    lines = "\\\\ ".join((tex(p.name(a).upper()) if caps else tex(p.name(a))) + ", {\\itshape "
                         + tex(affs[a["affiliations"][0]]) + "}" for a in p.authors)
    title = tex(p.display_title())
    if ": " in title:
        title = title.replace(": ", ":}\\\\[1ex]{\\large\\bfseries ", 1)
    head = foot = ""
    if not p.preprint:
        head = "{\\small " + new20_published_head(p, g, CAPS22_JOURNALS, g.choice(["year", "paren"])) + "}"
        foot = new22_foot(p, "https://doi.org/")
    parts = ["\\begin{center}{\\Large\\bfseries " + title + "}\\end{center}",
             "\\begin{quote}\\small\\textbf{ABSTRACT} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{KEYWORDS:} " + tex(", ".join(p.keywords)) + "\\end{quote}",
             "\\noindent{\\small " + lines + "}\\par\\medskip",
             ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    return new22_doc("uspatent", p, head, foot, parts), {"class": "uspatent", "columns": 1, "cover": False}


LAYOUTS.update({"new22-history": new22_history, "new22-collab": new22_collab, "new22-econ": new22_econ,
                "new22-edu": new22_edu, "new22-bilingual": new22_bilingual, "new22-caps": new22_caps})
AUTHOR_SETS = AUTHOR_SETS + ("classes-new22",)
FEATURE_SETS.add("classes-new22")


# -- the set "classes-new23": a musicology or theatre article with a dedication above its authors,
# a surgery journal's names with their degrees and ORCID iDs on lines of their own, a public health
# paper whose first page carries a "Cite this article as:" box, a mathematics paper with its authors
# in alphabetical order and their addresses in footnotes, a quantitative biology paper with equal
# contributions and a lead contact, a Swedish, Norwegian or Danish/English page --
# ltxdockit (music), scrdoc (surgery), fancyhandout (cite box), l3doc (mathematics), ydoc
# (biology), amsdtx (Scandinavian/English).
# Seeds quillery-classes-new23-1 and -3 are tuned on; quillery-classes-new23-2 and -4 are scored
# only in totals.
NEW23_CLASS_LAYOUTS = ["new23-music", "new23-surgery", "new23-cite", "new23-math", "new23-bio", "new23-nordic"]
NEW23_CLASS_SOMETIMES_PREPRINTS = set(NEW23_CLASS_LAYOUTS)
NEW23_CLASS_PREPRINTS = set()
REAL_NAME_COUNTS["classes-new23"] = ([1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 12, 14, 16, 20, 24,
                                      27, 30], 5)
COMPOUND_NAMES["classes-new23"] = [
    ("Åsa", "Lindström"), ("Bjørn", "Østergaard"), ("Sigríður", "Jónsdóttir"), ("Mikael", "af Klercker"),
    ("Anna-Karin", "Sjöberg-Nilsson"), ("Dorottya", "Halász"), ("Levente", "Szűcs"), ("Evangelia", "Kostopoulou"),
    ("Dimitrios", "Alexiou"), ("Abdulrahman", "Al-Otaibi"), ("Layla", "El Khoury"), ("Nabil", "Ben Youssef"),
    ("Ayşe", "Kaya"), ("Hüseyin", "Öztürk"), ("Minh Châu", "Võ"), ("Lan Anh", "Đào"), ("Srinivasa Rao", "Kandula"),
    ("Priyanka", "Bhattacharjee"), ("Wojciech", "Sztompka"), ("Olena", "Bondarenko"), ("Radomír", "Čermák"),
    ("Pieter-Jan", "van der Linden"), ("Anna Maria", "Della Rocca"), ("Ana Beatriz", "dos Reis Almeida"),
    ("Juan Carlos", "Ruiz de Alarcón"), ("Seán", "Mac Giolla Phádraig"), ("Marie-Hélène", "Lefebvre-Roy"),
    ("Ji-woo", "Han"), ("Takumi", "Kobayashi"), ("Yu-ting", "Lin"), ("Kwabena", "Owusu"), ("Hans-Georg", "von Arnim"),
]
PLAIN_NAMES["classes-new23"] = (
    ["Ailbhe", "Brynjar", "Calliope", "Dagmar", "Eirik", "Fenella", "Gaute", "Hjördis", "Ilmari", "Jovana",
     "Katrín", "Leocadia", "Mirela", "Nemanja", "Orsolya", "Perpetua", "Ragnhild", "Solveig", "Tavita", "Ugnė",
     "Valdemar", "Wendeline", "Ximena", "Yrsa", "Zoltán", "Gülşen", "Thao", "Rashid", "Wen", "Anjali"],
    ["Aarnio", "Bergqvist", "Ciobanu", "Dahlgren", "Ekberg", "Fekete", "Gunnarsson", "Holmberg", "Iliescu",
     "Juhász", "Karlsson", "Lundgren", "Mwangi", "Nyberg", "Okonkwo", "Pálsson", "Qvist", "Rasmussen",
     "Sandvik", "Tóth", "Ulfsdotter", "Vainio", "Wiklund", "Yoshida", "Zając", "Aydın", "Huynh", "Mansour",
     "Tan", "Deshpande"])
AUTHOR_AFFILIATIONS["classes-new23"] = [
    ("Uppsala University", "Uppsala, Sweden"), ("Lund University", "Lund, Sweden"),
    ("University of Bergen", "Bergen, Norway"), ("University of Copenhagen", "Copenhagen, Denmark"),
    ("University of Iceland", "Reykjavík, Iceland"), ("University of Helsinki", "Helsinki, Finland"),
    ("University of Szeged", "Szeged, Hungary"), ("Aristotle University of Thessaloniki", "Thessaloniki, Greece"),
    ("King Abdulaziz University", "Jeddah, Saudi Arabia"), ("American University of Beirut", "Beirut, Lebanon"),
    ("Boğaziçi University", "Istanbul, Turkey"), ("Hanoi Medical University", "Hanoi, Vietnam"),
    ("All India Institute of Medical Sciences", "New Delhi, India"), ("University of Warsaw", "Warsaw, Poland"),
    ("Masaryk University", "Brno, Czech Republic"), ("KU Leuven", "Leuven, Belgium"),
    ("Universidade de São Paulo", "São Paulo, Brazil"), ("Universidad Complutense de Madrid", "Madrid, Spain"),
    ("University College Cork", "Cork, Ireland"), ("Université Laval", "Québec, Canada"),
    ("Yonsei University", "Seoul, Republic of Korea"), ("Kyoto University", "Kyoto, Japan"),
    ("Kwame Nkrumah University of Science and Technology", "Kumasi, Ghana"), ("Karolinska Institutet", "Stockholm, Sweden"),
]
AUTHOR_FUNDERS["classes-new23"] = [
    "the Swedish Research Council (Vetenskapsrådet, 2018-01234)", "the Research Council of Norway (NFR 287654)",
    "the Novo Nordisk Foundation (NNF19OC0056789)", "the Icelandic Research Fund (Rannís 196123-051)",
    "the Academy of Finland (grant 321456)", "the Scientific and Technological Research Council of Turkey (TÜBİTAK 118S234)",
    "the Polish National Science Centre (UMO-2018/31/B/HS2/01234)", "the Knut and Alice Wallenberg Foundation (KAW 2018.0123)"]
MUSIC23_JOURNALS = [("Music Theory Spectrum", "Music Theory Spectr."), ("Ethnomusicology", "Ethnomusicology"),
                    ("Nordic Journal of Music Therapy", "Nord. J. Music Ther.")]
MUSIC23_DEDICATIONS = ["In memoriam {n} ({a}--{b})", "For {n}, on the occasion of the eightieth birthday",
                       "To the memory of {n}", "Dedicated to {n}"]
SURGERY23_JOURNALS = [("British Journal of Surgery", "Br. J. Surg."), ("Annals of Surgery", "Ann. Surg."),
                      ("World Journal of Surgery", "World J. Surg."), ("The American Journal of Surgery", "Am. J. Surg.")]
SURGERY23_DEGREES = ["MD", "MD, PhD", "MBBS, FRCS", "MD, FACS", "MBChB, MRCS", "PhD", "MSc", "MD, MSc", "FRCSEd",
                     "MD, PhD, FACS", "BSc, MBBS"]
CITE23_JOURNALS = [("Scandinavian Journal of Public Health", "Scand. J. Public Health"),
                   ("BMC Public Health", "BMC Public Health"), ("European Journal of Public Health", "Eur. J. Public Health"),
                   ("Journal of Epidemiology and Community Health", "J. Epidemiol. Community Health")]
MATH23_JOURNALS = [("Journal of Number Theory", "J. Number Theory"), ("Journal of Algebra", "J. Algebra"),
                   ("Advances in Mathematics", "Adv. Math."),
                   ("Journal of Combinatorial Theory, Series A", "J. Comb. Theory Ser. A")]
BIO23_JOURNALS = [("Cell Systems", "Cell Syst."), ("PLOS Computational Biology", "PLoS Comput. Biol."),
                  ("Molecular Systems Biology", "Mol. Syst. Biol."), ("Bulletin of Mathematical Biology", "Bull. Math. Biol.")]
NORDIC23_JOURNALS = [("Scandinavian Journal of Educational Research", "Scand. J. Educ. Res."),
                     ("Nordic Psychology", "Nord. Psychol."),
                     ("Scandinavian Journal of Forest Research", "Scand. J. For. Res.")]
# The abstract's and the key words' headings with a short abstract in each language, and the word
# before a list's last name.
NORDIC23_LANGUAGES = [
    ("Sammanfattning", "Nyckelord", "Studien undersöker hur elever och lärare beskriver arbetet i klassrummet.",
     "skola; lärande; bedömning", "och"),
    ("Sammendrag", "Nøkkelord", "Studien undersøker hvordan elever og lærere beskriver arbeidet i klasserommet.",
     "skole; læring; vurdering", "og"),
    ("Resumé", "Nøgleord", "Studiet undersøger, hvordan elever og lærere beskriver arbejdet i klasseværelset.",
     "skole; læring; evaluering", "og")]


# Classes that load hyperref themselves, so that only its options are set.
NEW23_OWN_HYPERREF = {"ltxdockit", "l3doc", "ydoc"}


def new23_doc(cls, p, head, foot, parts):
    return new20_doc(cls, p, head, foot, parts, cls in NEW23_OWN_HYPERREF)


def new23_numbered(p, g, sep=", ", last=" and "):
    """The names with the numbers of their affiliations and the numbered affiliations."""
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    shown = [tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors]
    names = shown[0] if len(shown) == 1 else sep.join(shown[:-1]) + last + shown[-1]
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    return names, aff


def new23_music(p):
    """ltxdockit as a musicology or theatre article: a dedication to someone who is no author above
    one to three names, each over its institution in italics; the abstract and key words; the
    journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new23-music")
    p.authors = p.authors[:g.choice([1, 1, 1, 2, 2, 3])]
    order, affs = new_affiliations(p, g)
    honoured = new13_other(p, g)[0]
    born = g.randint(1921, 1945)
    dedication = g.choice(MUSIC23_DEDICATIONS).format(n=tex(honoured), a=born, b=born + g.randint(60, 90))
    names = "\\\\[1ex]".join("{\\large " + tex(p.name(a)) + "}\\\\ {\\small\\itshape " + tex(affs[a["affiliations"][0]])
                              + "}" for a in p.authors)
    head = foot = ""
    if not p.preprint:
        head = "{\\small " + new20_published_head(p, g, MUSIC23_JOURNALS, g.choice(["paren", "year", "comma"])) + "}"
        foot = "{\\footnotesize " + ("DOI: " + tex(p.doi) if p.doi_printed else "") + "}"
    parts = ["\\begin{center}{\\LARGE " + tex(p.display_title()) + "}\\\\[2ex]{\\small\\itshape " + dedication
             + "}\\\\[2ex]" + names + "\\end{center}",
             "\\begin{quote}\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "\\end{quote}",
             ("{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + new_funding(p, g) + "}}")
             if p.funding else ""]
    return new23_doc("ltxdockit", p, head, foot, parts), {"class": "ltxdockit", "columns": 1, "cover": False}


def new23_surgery(p):
    """scrdoc as a surgery journal's article: "ORIGINAL ARTICLE" over the title, one to twelve
    names a line each with their degrees and the numbers of their affiliations, the author's
    ORCID iD on the line below; the numbered affiliations, the corresponding author in the foot;
    the journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new23-surgery")
    p.authors = p.authors[:12]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    lines = []
    for a in p.authors:
        lines.append(tex(p.name(a)) + ", " + g.choice(SURGERY23_DEGREES) + new12_marks(a, order, many))
        if g.random() < 0.7:
            lines.append("{\\footnotesize ORCID: " + g.choice(["", "https://orcid.org/"]) + orcid_id(g) + "}")
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    c = p.authors[0]
    head = foot = ""
    if not p.preprint:
        head = "{\\small " + new20_published_head(p, g, SURGERY23_JOURNALS, g.choice(["paren", "year", "comma"])) + "}"
        foot = "{\\footnotesize " + ("doi:" + tex(p.doi) if p.doi_printed else "") + "}"
    parts = ["\\noindent{\\small\\bfseries ORIGINAL ARTICLE}\\par\\medskip",
             "\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent " + "\\\\ ".join(lines) + "\\par\\smallskip",
             "\\noindent{\\footnotesize " + aff + "}\\par\\medskip",
             "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize Correspondence: " + tex(p.name(c))
             + ", " + tex(affs[c["affiliations"][0]]) + ". Email: \\texttt{" + tex(real_email(p, c)) + "}}}",
             "\\noindent{\\small\\textbf{Background:} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "}\\par\\medskip",
             ("\\section*{Funding}" + new_funding(p, g)) if p.funding else ""]
    return new23_doc("scrdoc", p, head, foot, parts), {"class": "scrdoc", "columns": 1, "cover": False}


def new23_vancouver(a):
    """A name as a citation in the medical style gives it: the family name and the initials."""
    parts = re.split(r"([ -])", a["given"])
    initials = "".join(x[0] for x in parts if x and x not in " -")
    return a["surname"] + " " + initials


def new23_cite(p):
    """fancyhandout as a public health journal's paper: the names with the numbers of their
    affiliations, the numbered affiliations, and on published papers a framed "Cite this article
    as:" with the citation of the paper (the first six names, "et al."), the journal's head and
    the DOI."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new23-cite")
    p.authors = p.authors[:16]
    names, aff = new23_numbered(p, g)
    head = foot = box = ""
    if not p.preprint:
        head = "{\\small " + new20_published_head(p, g, CITE23_JOURNALS, g.choice(["paren", "year", "comma"])) + "}"
        foot = "{\\footnotesize " + ("https://doi.org/" + tex(p.doi) if p.doi_printed else "") + "}"
        cited = ", ".join(tex(new23_vancouver(a)) for a in p.authors[:6]) + (", et al" if len(p.authors) > 6 else "")
        box = ("\\noindent\\fbox{\\parbox{0.95\\linewidth}{\\footnotesize\\textbf{Cite this article as:} " + cited
               + ". " + tex(p.title) + ". " + tex(p.journal_short) + ". " + str(p.year) + ";" + str(p.volume) + "("
               + str(p.issue) + "):" + str(p.first_page) + "-" + str(p.last_page) + "."
               + (" doi:" + tex(p.doi) if p.doi_printed else "") + "}}\\par\\medskip")
    parts = ["\\begin{center}{\\LARGE\\bfseries " + tex(p.title) + "}\\\\[2ex]{\\normalsize " + names
             + "}\\\\[1ex]{\\footnotesize " + aff + "}\\end{center}",
             "\\begin{quote}\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex(", ".join(p.keywords)) + "\\end{quote}", box,
             ("\\section*{Funding}" + new_funding(p, g)) if p.funding else ""]
    return new23_doc("fancyhandout", p, head, foot, parts), {"class": "fancyhandout", "columns": 1, "cover": False}


def new23_math(p):
    """l3doc as a mathematics paper: one to five names in alphabetical order of their family names,
    "and" only before the last, each with a footnote of the author's address and e-mail; the
    subject classification and key words; the journal's head on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new23-math")
    p.authors = sorted(p.authors[:5], key=lambda a: a["surname"].lower())
    order, affs = new_affiliations(p, g)
    shown = [tex(p.name(a)) + "\\footnote{" + tex(affs[a["affiliations"][0]]) + ". E-mail: \\texttt{"
             + tex(real_email(p, a)) + "}}" for a in p.authors]
    names = shown[0] if len(shown) == 1 else ", ".join(shown[:-1]) + " and " + shown[-1]
    head = foot = ""
    if not p.preprint:
        head = "{\\small " + new20_published_head(p, g, MATH23_JOURNALS, g.choice(["year", "comma"])) + "}"
        foot = "{\\footnotesize " + ("https://doi.org/" + tex(p.doi) if p.doi_printed else "") + "}"
    msc = ", ".join(sorted(g.choice(["11", "13", "14", "16", "20", "05", "35", "46"]) + g.choice("ABCDFGJMR")
                           + str(g.randint(10, 99)) for _ in range(2)))
    parts = ["{\\renewcommand\\thefootnote{\\fnsymbol{footnote}}\\begin{center}{\\LARGE " + tex(p.title)
             + "}\\\\[2ex]{\\large " + names + "}\\end{center}}\\setcounter{footnote}{0}",
             "\\begin{quote}\\small\\textsc{Abstract.} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textit{2010 Mathematics Subject Classification:} " + msc + "\\par\\noindent\\textit{Keywords:} "
             + tex(", ".join(p.keywords)) + "\\end{quote}",
             ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    return new23_doc("l3doc", p, head, foot, parts), {"class": "l3doc", "columns": 1, "cover": False}


def new23_bio(p):
    """ydoc as a quantitative biology paper: one to thirty names with the numbers of their
    affiliations, the first two or three marked as equal contributors on most papers of three
    authors or more, the last as the lead contact; "These authors contributed equally",
    "Lead contact" and "Correspondence" in the foot; the journal's head and the DOI on published
    papers, "Preprint" and its date or nothing on the rest."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new23-bio")
    p.authors = p.authors[:30]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    equal = g.choice([2, 3]) if len(p.authors) > 2 and g.random() < 0.75 else 0
    mark = g.choice(["\\dagger", "*"])
    shown = []
    for k, a in enumerate(p.authors):
        m = new12_marks(a, order, many)
        if k < equal:
            m += "$^{" + mark + "}$"
        if k == len(p.authors) - 1 and len(p.authors) > 1:
            m += "$^{\\ddagger}$"
        shown.append(tex(p.name(a)) + m)
    names = shown[0] if len(shown) == 1 else ", ".join(shown[:-1]) + ", and " + shown[-1]
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    lead = p.authors[-1]
    notes = (("$^{" + mark + "}$These authors contributed equally.\\\\ ") if equal else "") \
        + "$^{\\ddagger}$Lead contact: " + tex(p.name(lead)) + "\\\\ Correspondence: \\texttt{" \
        + tex(real_email(p, lead)) + "}"
    head = foot = ""
    if not p.preprint:
        head = "{\\small " + new20_published_head(p, g, BIO23_JOURNALS, g.choice(["paren", "year", "comma"])) + "}"
        foot = "{\\footnotesize " + ("https://doi.org/" + tex(p.doi) if p.doi_printed else "") + "}"
    elif g.random() < 0.6:
        head = "{\\small Preprint. " + MONTHS[p.month] + " " + str(p.year) + "}"
    parts = ["\\begin{center}{\\LARGE\\bfseries " + tex(p.title) + "}\\\\[2ex]{\\normalsize " + names
             + "}\\\\[1ex]{\\footnotesize " + aff + "}\\end{center}",
             "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + notes + "}}",
             "\\begin{quote}\\small\\textbf{SUMMARY} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex(", ".join(p.keywords)) + "\\end{quote}",
             ("\\section*{Acknowledgments}" + new_funding(p, g)) if p.funding else ""]
    return new23_doc("ydoc", p, head, foot, parts), {"class": "ydoc", "columns": 1, "cover": False}


def new23_nordic(p):
    """amsdtx as a Swedish, Norwegian or Danish/English journal's page: the title, one to eight
    names with the numbers of their affiliations and the language's "och" or "og" before the last
    on half the papers, the numbered affiliations, the abstract and key words in that language
    above the English ones; the journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new23-nordic")
    p.authors = p.authors[:8]
    heading, kw_heading, text, kws, conj = g.choice(NORDIC23_LANGUAGES)
    names, aff = new23_numbered(p, g, last=" " + (conj if g.random() < 0.5 else "and") + " ")
    head = foot = ""
    if not p.preprint:
        head = "{\\small " + new20_published_head(p, g, NORDIC23_JOURNALS, g.choice(["paren", "year", "comma"])) + "}"
        foot = "{\\footnotesize " + ("DOI: " + tex(p.doi) if p.doi_printed else "") + "}"
    parts = ["\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\normalsize " + names + "}\\par\\smallskip", "\\noindent{\\footnotesize " + aff + "}\\par\\medskip",
             "\\noindent{\\small\\textbf{" + heading + "} " + text + "\\par\\smallskip\\noindent\\textbf{" + kw_heading
             + ":} " + kws + "}\\par\\medskip",
             "\\noindent{\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "}\\par\\medskip",
             ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    return new23_doc("amsdtx", p, head, foot, parts), {"class": "amsdtx", "columns": 1, "cover": False}


LAYOUTS.update({"new23-music": new23_music, "new23-surgery": new23_surgery, "new23-cite": new23_cite,
                "new23-math": new23_math, "new23-bio": new23_bio, "new23-nordic": new23_nordic})
AUTHOR_SETS = AUTHOR_SETS + ("classes-new23",)
FEATURE_SETS.add("classes-new23")



# -- the set "classes-new24": an anthropology article by one author under an epigraph, a materials
# science letter with lettered and repeated affiliations, a nursing journal's names with their
# degrees, a Polish/English or Czech/English page, a conference's one-page abstract with the
# authors in small capitals and a hydrology paper whose names link to their e-mails with envelope
# marks -- assignment (anthropology), codedoc (materials), courseoutline (nursing), exesheet
# (Polish or Czech/English), ltxdoc (conference abstract), skbbook (hydrology).
# Seeds quillery-classes-new24-1 and -3 are tuned on; quillery-classes-new24-2 and -4 are scored
# only in totals.
NEW24_CLASS_LAYOUTS = ["new24-anthro", "new24-materials", "new24-nursing", "new24-slavic", "new24-abstract",
                       "new24-hydro"]
NEW24_CLASS_SOMETIMES_PREPRINTS = {"new24-anthro", "new24-materials", "new24-nursing", "new24-slavic",
                                   "new24-hydro"}
NEW24_CLASS_PREPRINTS = {"new24-abstract"}
REAL_NAME_COUNTS["classes-new24"] = ([1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 18, 22, 26,
                                      30], 5)
COMPOUND_NAMES["classes-new24"] = [
    ("Małgorzata", "Wiśniewska-Kowal"), ("Grzegorz", "Brzęczyszczykiewicz"), ("Zdeňka", "Řeháková"),
    ("Jiří", "Dvořák"), ("Bohdana", "Kovalenko"), ("Ildikó", "Szentgyörgyi"), ("Gábor", "Kiss-Pál"),
    ("Eleftheria", "Papadimitriou"), ("Stavros", "Georgiadis"), ("Mohammed Amine", "El Amrani"),
    ("Fatima", "Al-Zahrani"), ("Youssef", "Ben Salah"), ("Çağla", "Yıldırım"), ("Mehmet Emin", "Doğan"),
    ("Thu Hà", "Lê"), ("Văn Long", "Đinh"), ("Venkata Lakshmi", "Narasimhan"), ("Arundhati", "Chattopadhyay"),
    ("Maria do Carmo", "da Costa Ribeiro"), ("Luis Miguel", "Fernández de Córdoba"), ("Jan Willem", "ter Haar"),
    ("Annelies", "Van den Bossche"), ("Giovanni Battista", "Lo Presti"), ("Niamh", "Ní Dhomhnaill"),
    ("Jean-Baptiste", "Moreau-Dubois"), ("Xiaoming", "Wang"), ("Haoran", "Zhang"), ("Seo-yeon", "Park"),
    ("Kenta", "Fujiwara"), ("Friedrich-Wilhelm", "von Hohenau"),
]
PLAIN_NAMES["classes-new24"] = (
    ["Agnieszka", "Bożena", "Cyprian", "Dobromił", "Eliška", "Florentyna", "Gwidon", "Hedvika", "Izydor", "Jaroslava",
     "Kazimiera", "Ludmiła", "Mieczysław", "Nikodem", "Otakar", "Przemysław", "Radek", "Sławomir", "Tereza",
     "Urszula", "Vratislav", "Wiesława", "Zbyněk", "Zsófia", "Anastasios", "Elif", "Ngân", "Karim", "Lakshmi", "Ruslan"],
    ["Adamczyk", "Bartoš", "Chmielewski", "Dąbrowska", "Engström", "Fiala", "Górecki", "Hruška", "Iwańska",
     "Jelínek", "Kowalczyk", "Lewandowski", "Malinowska", "Novotná", "Ostrowski", "Pokorný", "Rybak", "Sýkora",
     "Szymańska", "Trojan", "Urbaniak", "Vávra", "Wróblewski", "Zieliński", "Żak", "Aksoy", "Lê", "Haddad",
     "Iyer", "Nagy"])
AUTHOR_AFFILIATIONS["classes-new24"] = [
    ("Jagiellonian University", "Kraków, Poland"), ("University of Wrocław", "Wrocław, Poland"),
    ("Charles University", "Prague, Czech Republic"), ("Brno University of Technology", "Brno, Czech Republic"),
    ("Taras Shevchenko National University of Kyiv", "Kyiv, Ukraine"), ("Eötvös Loránd University", "Budapest, Hungary"),
    ("National and Kapodistrian University of Athens", "Athens, Greece"), ("Cadi Ayyad University", "Marrakesh, Morocco"),
    ("Qatar University", "Doha, Qatar"), ("Middle East Technical University", "Ankara, Turkey"),
    ("Vietnam National University", "Ho Chi Minh City, Vietnam"), ("Indian Institute of Science", "Bengaluru, India"),
    ("Universidade Federal de Minas Gerais", "Belo Horizonte, Brazil"), ("Universidad de Granada", "Granada, Spain"),
    ("Ghent University", "Ghent, Belgium"), ("University of Galway", "Galway, Ireland"),
    ("Tsinghua University", "Beijing, China"), ("Tohoku University", "Sendai, Japan"),
    ("Seoul National University", "Seoul, Republic of Korea"), ("University of Cape Town", "Cape Town, South Africa"),
    ("Max Planck Institute for Iron Research", "Düsseldorf, Germany"), ("McGill University", "Montréal, Canada"),
]
AUTHOR_FUNDERS["classes-new24"] = [
    "the National Science Centre, Poland (2018/31/B/ST8/01234)", "the Czech Science Foundation (GA19-12345S)",
    "the Hungarian National Research, Development and Innovation Office (NKFIH K 128765)",
    "the Hellenic Foundation for Research and Innovation (HFRI 1234)",
    "the National Natural Science Foundation of China (51971123)",
    "the Science and Engineering Research Board, India (CRG/2019/001234)",
    "the Wenner-Gren Foundations (Gr. 9876)", "the National Institute of Nursing Research (R01NR012345)"]
ANTHRO24_JOURNALS = [("Journal of the Royal Anthropological Institute", "J. R. Anthropol. Inst."),
                     ("History and Anthropology", "Hist. Anthropol."), ("Dialectical Anthropology", "Dialect. Anthropol.")]
# An epigraph's line and the book it is taken from; its author is no author of the paper.
ANTHRO24_EPIGRAPHS = [("The gift is to be given back, and yet it is never the same gift.", "The Long Exchange"),
                      ("Every village keeps two calendars: one for the state and one for the dead.", "Field Notes"),
                      ("We learn the map of a place by the paths we are forbidden to take.", "Roads and Rumours"),
                      ("Kinship is work before it is blood.", "Houses of the Valley")]
MATERIALS24_JOURNALS = [("Materials Letters", "Mater. Lett."), ("Scripta Materialia", "Scr. Mater."),
                        ("Journal of Alloys and Compounds", "J. Alloys Compd."),
                        ("Applied Surface Science", "Appl. Surf. Sci.")]
NURSING24_JOURNALS = [("Nurse Education Today", "Nurse Educ. Today"),
                      ("International Journal of Nursing Studies", "Int. J. Nurs. Stud."),
                      ("Applied Nursing Research", "Appl. Nurs. Res."), ("Geriatric Nursing", "Geriatr. Nurs.")]
NURSING24_DEGREES = ["RN, BSN", "RN, MSN", "PhD, RN", "RN, PhD, FAAN", "DNP, APRN", "MSN, RN, CNE", "BSN, RN",
                     "PhD, RN, CNS", "MPH, RN", "EdD, MSN, RN"]
SLAVIC24_JOURNALS = [("Biuletyn Polskiego Towarzystwa Językoznawczego", "Biul. PTJ"),
                     ("Czech Journal of Tourism", "Czech J. Tour."),
                     ("Acta Societatis Botanicorum Poloniae", "Acta Soc. Bot. Pol.")]
# The abstract's and the key words' headings with a short abstract in each language, and the word
# before a list's last name.
SLAVIC24_LANGUAGES = [
    ("Streszczenie", "Słowa kluczowe", "Artykuł omawia, jak uczniowie i nauczyciele opisują pracę w klasie.",
     "szkoła; uczenie się; ocenianie", "i"),
    ("Abstrakt", "Klíčová slova", "Článek se zabývá tím, jak žáci a učitelé popisují práci ve třídě.",
     "škola; učení; hodnocení", "a")]
ABSTRACT24_MEETINGS = ["12th European Conference on Applied Mineralogy", "Annual Meeting of the Society for Plant Biology",
                       "International Symposium on Surface Science and Catalysis",
                       "7th Congress of Central European Geographers"]
ABSTRACT24_PLACES = ["Prague, Czech Republic", "Kraków, Poland", "Budapest, Hungary", "Thessaloniki, Greece"]
HYDRO24_JOURNALS = [("Journal of Hydrology", "J. Hydrol."), ("Water Resources Research", "Water Resour. Res."),
                    ("Ecological Modelling", "Ecol. Model.")]


# Classes that load hyperref themselves, so that only its options are set.
NEW24_OWN_HYPERREF = {"skbbook"}


def new24_doc(cls, p, head, foot, parts, preamble=""):
    return new20_doc(cls, p, head, foot, parts, cls in NEW24_OWN_HYPERREF, preamble=preamble)


def new24_head_foot(p, g, journals, doi="DOI: "):
    if p.preprint:
        return "", ""
    head = "{\\small " + new20_published_head(p, g, journals, g.choice(["paren", "year", "comma"])) + "}"
    return head, "{\\footnotesize " + (doi + tex(p.doi) if p.doi_printed else "") + "}"


def new24_more(p, g, n):
    """More authors from the set's pools, up to n."""
    given, surnames = PLAIN_NAMES[p.author_set]
    seen = {a["surname"] for a in p.authors}
    while len(p.authors) < n:
        gv, s = g.choice(COMPOUND_NAMES[p.author_set]) if g.random() < 0.3 else (g.choice(given), g.choice(surnames))
        if s in seen:
            continue
        seen.add(s)
        p.authors.append({"given": gv, "surname": s, "affiliations": sorted(g.sample(range(5), g.randint(1, 2)))})


def new24_anthro(p):
    """assignment as an anthropology article: one author under the title, an epigraph with the
    name of the one it quotes, the institution and e-mail; the abstract and key words; the
    journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new24-anthro")
    p.authors = p.authors[:1]
    order, affs = new_affiliations(p, g)
    a = p.authors[0]
    quote, book = g.choice(ANTHRO24_EPIGRAPHS)
    quoted = new13_other(p, g)[0]
    head, foot = new24_head_foot(p, g, ANTHRO24_JOURNALS)
    parts = ["\\begin{center}{\\LARGE " + tex(p.display_title()) + "}\\\\[2ex]{\\large " + tex(p.name(a))
             + "}\\\\{\\small\\itshape " + tex(affs[a["affiliations"][0]]) + "}\\\\{\\small\\texttt{"
             + tex(real_email(p, a)) + "}}\\end{center}",
             "\\begin{flushright}\\small\\itshape " + quote + "\\\\ \\upshape--- " + tex(quoted) + ", \\textit{" + book
             + "} (" + str(g.randint(1961, 2012)) + ")\\end{flushright}",
             "\\begin{quote}\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "\\end{quote}",
             ("{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + new_funding(p, g) + "}}")
             if p.funding else ""]
    # The class sets a course's sheet above the page (student, school, date, sheet's title), a
    # course's foot and "Submitted by" at the end: an article has none of them.
    blank = "\\RemoveFromHook{begindocument}[assignment]\\RemoveFromHook{enddocument}[assignment]\n"
    return new24_doc("assignment", p, head, foot, parts, blank), {"class": "assignment", "columns": 1, "cover": False}


def new24_materials(p):
    """codedoc as a materials science letter: eight to fifteen names with the letters of their
    affiliations, repeated, and the corresponding author's star, East Asian names family name first
    in capitals on some papers; the lettered affiliations, the e-mail in the foot; the journal's
    head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new24-materials")
    p.authors = p.authors[:15]
    new24_more(p, g, g.randint(8, 15))
    order, affs = new_affiliations(p, g)
    star = g.randrange(len(p.authors))
    eastern = g.random() < 0.3
    shown = []
    for k, a in enumerate(p.authors):
        name = (a["surname"].upper() + " " + a["given"]) if eastern and (a["given"], a["surname"]) in EAST_ASIAN_NAMES \
            else p.name(a)
        mark = ",".join("abcdefgh"[order.index(x)] for x in a["affiliations"]) + (",*" if k == star else "")
        shown.append(tex(name) + "$^{" + mark + "}$")
    names = ", ".join(shown[:-1]) + (", " if g.random() < 0.5 else " and ") + shown[-1]
    aff = "\\\\ ".join("$^{" + "abcdefgh"[k] + "}$" + tex(affs[x]) for k, x in enumerate(order))
    head = foot = ""
    if not p.preprint:
        p.journal, p.journal_short = g.choice(MATERIALS24_JOURNALS)
        head = "{\\small " + tex(p.journal) + " " + str(p.volume) + " (" + str(p.year) + ") " + str(p.first_page) \
            + "--" + str(p.last_page) + "}"
        foot = "{\\footnotesize " + ("https://doi.org/" + tex(p.doi) if p.doi_printed else "") + "}"
    parts = ["\\begin{center}{\\Large\\bfseries " + tex(p.title) + "}\\\\[2ex]{\\normalsize " + names
             + "}\\\\[1ex]{\\footnotesize\\itshape " + aff + "}\\end{center}",
             "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize $^{*}$Corresponding author. E-mail address: "
             "\\texttt{" + tex(real_email(p, p.authors[star])) + "} (" + tex(p.name(p.authors[star])) + ").}}",
             "\\noindent\\rule{\\linewidth}{0.4pt}\\par\\noindent{\\small\\textbf{Abstract} " + tex(p.abstract())
             + "\\par\\smallskip\\noindent\\textit{Keywords:} " + tex("; ".join(p.keywords))
             + "}\\par\\noindent\\rule{\\linewidth}{0.4pt}\\par",
             ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    return new24_doc("codedoc", p, head, foot, parts), {"class": "codedoc", "columns": 1, "cover": False}


def new24_nursing(p):
    """courseoutline as a nursing journal's article: one to ten names with their degrees ("Jane
    Doe, RN, BSN") and the numbers of their affiliations, a line each or in one paragraph; the
    numbered affiliations, the corresponding author in the foot; the journal's head and the DOI on
    published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new24-nursing")
    p.authors = p.authors[:10]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    shown = [tex(p.name(a)) + ", " + g.choice(NURSING24_DEGREES) + new12_marks(a, order, many) for a in p.authors]
    names = "\\\\ ".join(shown) if g.random() < 0.5 else (
        shown[0] if len(shown) == 1 else ", ".join(shown[:-1]) + (", and " if len(shown) > 2 else " and ") + shown[-1])
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    c = p.authors[0]
    head, foot = new24_head_foot(p, g, NURSING24_JOURNALS, "https://doi.org/")
    parts = ["\\noindent{\\small\\bfseries ORIGINAL RESEARCH}\\par\\medskip",
             "\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\normalsize " + names + "}\\par\\smallskip", "\\noindent{\\footnotesize " + aff + "}\\par\\medskip",
             "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize Correspondence: " + tex(p.name(c)) + ", "
             + tex(affs[c["affiliations"][0]]) + ". Email: \\texttt{" + tex(real_email(p, c)) + "}}}",
             "\\noindent{\\small\\textbf{Aim:} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "}\\par\\medskip",
             ("\\section*{Funding}" + new_funding(p, g)) if p.funding else ""]
    return new24_doc("courseoutline", p, head, foot, parts), {"class": "courseoutline", "columns": 1, "cover": False}


def new24_slavic(p):
    """exesheet as a Polish/English or Czech/English journal's page: the title, one to eight names
    with the numbers of their affiliations and the language's "i" or "a" before the last on half
    the papers, the numbered affiliations, the abstract and key words in that language above the
    English ones; the journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new24-slavic")
    p.authors = p.authors[:8]
    heading, kw_heading, text, kws, conj = g.choice(SLAVIC24_LANGUAGES)
    names, aff = new23_numbered(p, g, last=" " + (conj if g.random() < 0.5 else "and") + " ")
    head, foot = new24_head_foot(p, g, SLAVIC24_JOURNALS)
    parts = ["\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\normalsize " + names + "}\\par\\smallskip", "\\noindent{\\footnotesize " + aff + "}\\par\\medskip",
             "\\noindent{\\small\\textbf{" + heading + "} " + text + "\\par\\smallskip\\noindent\\textbf{" + kw_heading
             + ":} " + kws + "}\\par\\medskip",
             "\\noindent{\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "}\\par\\medskip",
             ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    return new24_doc("exesheet", p, head, foot, parts), {"class": "exesheet", "columns": 1, "cover": False}


def new24_abstract(p):
    """ltxdoc as a conference's abstract of one page: the meeting, its place and year in the head,
    the title, one to six names in small capitals with the numbers of their affiliations, the
    presenting author's e-mail; the meeting is the paper's container; no volume, issue, pages or
    DOI."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new24-abstract")
    p.authors = p.authors[:6]
    p.references = ""
    p.body_paragraphs = 1
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    shown = ["\\textsc{" + tex(p.name(a)) + "}" + new12_marks(a, order, many) for a in p.authors]
    names = shown[0] if len(shown) == 1 else ", ".join(shown[:-1]) + " and " + shown[-1]
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    # The meeting's book of abstracts holds the paper, as a workshop's proceedings do.
    p.journal = p.journal_short = g.choice(ABSTRACT24_MEETINGS)
    head = "{\\small " + p.journal + ", " + g.choice(ABSTRACT24_PLACES) + ", " + str(p.year) + "}"
    parts = ["\\begin{center}{\\large\\bfseries " + tex(p.title) + "}\\\\[1.5ex]" + names
             + "\\\\[1ex]{\\footnotesize\\itshape " + aff + "}\\\\{\\footnotesize\\texttt{" + tex(real_email(p, p.authors[0]))
             + "}}\\end{center}", "\\noindent " + tex(p.abstract()) + "\\par\\medskip",
             "\\noindent{\\small\\textit{Keywords:} " + tex(", ".join(p.keywords)) + "}\\par"]
    return new24_doc("ltxdoc", p, head, "", parts), {"class": "ltxdoc", "columns": 1, "cover": False}


def new24_hydro(p):
    """skbbook as a hydrology paper: one to twelve names with the numbers of their affiliations,
    each name linked to its e-mail and the corresponding authors' marked by an envelope; the
    numbered affiliations; the journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new24-hydro")
    p.authors = p.authors[:12]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    every = g.random() < 0.4
    corresponding = set(range(len(p.authors))) if every else {0}
    shown = ["\\href{mailto:" + real_email(p, a) + "}{" + tex(p.name(a)) + "}" + new12_marks(a, order, many)
             + ("\\,\\ding{41}" if k in corresponding else "") for k, a in enumerate(p.authors)]
    names = shown[0] if len(shown) == 1 else ", ".join(shown[:-1]) + " and " + shown[-1]
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    head, foot = new24_head_foot(p, g, HYDRO24_JOURNALS, "https://doi.org/")
    parts = ["\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\normalsize " + names + "}\\par\\smallskip", "\\noindent{\\footnotesize " + aff + "}\\par\\medskip",
             "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize \\ding{41} Corresponding author"
             + ("s" if every and len(p.authors) > 1 else "") + ".}}",
             "\\noindent{\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "}\\par\\medskip",
             ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    return new24_doc("skbbook", p, head, foot, parts, "\\usepackage{pifont}\n"), {
        "class": "skbbook", "columns": 1, "cover": False}


LAYOUTS.update({"new24-anthro": new24_anthro, "new24-materials": new24_materials, "new24-nursing": new24_nursing,
                "new24-slavic": new24_slavic, "new24-abstract": new24_abstract, "new24-hydro": new24_hydro})
AUTHOR_SETS = AUTHOR_SETS + ("classes-new24",)
FEATURE_SETS.add("classes-new24")



# -- the set "classes-new25": a philosophy article by one author with a long dedication note, an
# agronomy journal's names and affiliations each on a line parted by semicolons, a geoscience
# paper's twenty to thirty names with the affiliations after the abstract, a Spanish/English or
# Italian/English page, a dental or veterinary case report with degrees and a consortium's report
# whose group's name leads its members' -- koma-script-source-doc (philosophy), ltnews (agronomy),
# stex (geoscience), meetingmins (Spanish or Italian/English), tudscrdoc (case report), leaflet
# (consortium).
# Seeds quillery-classes-new25-1 and -3 are tuned on; quillery-classes-new25-2 and -4 are scored
# only in totals.
NEW25_CLASS_LAYOUTS = ["new25-philo", "new25-agri", "new25-geo", "new25-latin", "new25-case", "new25-consortium"]
NEW25_CLASS_SOMETIMES_PREPRINTS = set(NEW25_CLASS_LAYOUTS)
NEW25_CLASS_PREPRINTS = set()
REAL_NAME_COUNTS["classes-new25"] = ([1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 6, 7, 8, 9, 10, 12, 14, 17, 20, 24, 27,
                                      30], 5)
COMPOUND_NAMES["classes-new25"] = [
    ("María de los Ángeles", "Gutiérrez Solís"), ("José Luis", "Martín-Peña"), ("Juan Pablo", "de la Fuente"),
    ("Maria Grazia", "Lo Bianco"), ("Gian Luca", "Dalla Torre"), ("Pier Paolo", "De Santis"),
    ("Ana Isabel", "Pérez de Guzmán"), ("Hendrik", "van 't Hoff"), ("Joost", "de Vries-Bakker"),
    ("Zsuzsanna", "Tóth-Farkas"), ("Bálint", "Görög"), ("Dimitrios", "Tsiolkovidis"), ("Aikaterini", "Anagnostou"),
    ("Abdelkader", "Ben Ahmed"), ("Noor", "Al-Hashimi"), ("Ahmad Reza", "Abu Bakr"), ("Gökçe", "Şahin"),
    ("İbrahim Halil", "Karaağaç"), ("Hoài An", "Đoàn"), ("Quang Huy", "Lâm"), ("Subramanian", "Venkataraman"),
    ("Lalitha", "Raghunathan"), ("Sai Krishna", "Pillai"), ("Dobrosława", "Wójcik-Nowak"), ("Vojtěch", "Šťastný"),
    ("Yevhenii", "Shevchuk"), ("Ciarán", "Ó Súilleabháin"), ("Wei-Lun", "Chang"), ("Jiayi", "Liu"),
    ("Sho", "Nakamura"), ("Hyun-woo", "Jeong"), ("Karl-Heinz", "zu Stolberg"),
]
PLAIN_NAMES["classes-new25"] = (
    ["Ainhoa", "Begoña", "Concepción", "Edurne", "Fulvio", "Gaetano", "Ilaria", "Leandro", "Marcella", "Nuria",
     "Oriol", "Pasquale", "Rocío", "Settimio", "Txomin", "Ugo", "Vittoria", "Yolanda", "Zaira", "Bertalan",
     "Eszter", "Spyridon", "Hamza", "Sevgi", "Tâm", "Kavitha", "Radomír", "Oksana", "Aoife", "Tamsin"],
    ["Aranda", "Bellucci", "Castañeda", "D'Alessandro", "Echeverría", "Ferraro", "Giménez", "Iglesias",
     "Lombardi", "Marchetti", "Núñez", "Orlandi", "Palumbo", "Quintana", "Rinaldi", "Sánchez", "Tedesco",
     "Urrutia", "Vitale", "Zamora", "Balogh", "Katsaros", "Yılmaz", "Özdemir", "Võ", "Krishnan",
     "Horváthová", "Petrenko", "Mahmoud", "Okafor"])
AUTHOR_AFFILIATIONS["classes-new25"] = [
    ("Universidad Complutense de Madrid", "Madrid, Spain"), ("Universitat de Barcelona", "Barcelona, Spain"),
    ("Universidad Nacional Autónoma de México", "Mexico City, Mexico"), ("Universidad de Chile", "Santiago, Chile"),
    ("Università di Bologna", "Bologna, Italy"), ("Politecnico di Milano", "Milan, Italy"),
    ("Università degli Studi di Napoli Federico II", "Naples, Italy"), ("Wageningen University", "Wageningen, Netherlands"),
    ("University of Debrecen", "Debrecen, Hungary"), ("Aristotle University of Thessaloniki", "Thessaloniki, Greece"),
    ("King Saud University", "Riyadh, Saudi Arabia"), ("Ege University", "İzmir, Turkey"),
    ("Hanoi University of Science and Technology", "Hanoi, Vietnam"), ("Tamil Nadu Agricultural University", "Coimbatore, India"),
    ("Masaryk University", "Brno, Czech Republic"), ("Trinity College Dublin", "Dublin, Ireland"),
    ("National Taiwan University", "Taipei, Taiwan"), ("Hokkaido University", "Sapporo, Japan"),
    ("University of Nairobi", "Nairobi, Kenya"), ("GFZ German Research Centre for Geosciences", "Potsdam, Germany"),
    ("University of Alberta", "Edmonton, Canada"), ("University of Otago", "Dunedin, New Zealand"),
]
AUTHOR_FUNDERS["classes-new25"] = [
    "the Agencia Estatal de Investigación (PID2019-104321RB-I00)", "the Italian Ministry of University and Research "
    "(PRIN 2017ABCDEF)", "the Dutch Research Council (NWO 016.Vidi.189.123)",
    "the Scientific and Technological Research Council of Turkey (TÜBİTAK 118O123)",
    "the Indian Council of Agricultural Research (ICAR-NASF 2019-45)", "the Deutsche Forschungsgemeinschaft "
    "(DFG 398765432)", "the National Foundation for Science and Technology Development (NAFOSTED 105.99-2019.12)",
    "the Templeton Religion Trust (TRT0123)"]
PHILO25_JOURNALS = [("Philosophical Studies", "Philos. Stud."), ("Erkenntnis", "Erkenntnis"),
                    ("Synthese", "Synthese"), ("Journal of Applied Philosophy", "J. Appl. Philos.")]
# The note on the author's name: a dedication to someone who is no author, then thanks to others.
PHILO25_DEDICATIONS = [
    "This paper is dedicated to the memory of {n} ({a}--{b}), teacher and friend, whose seminar on the "
    "metaphysics of persons first raised the questions it tries to answer.",
    "For {n}, who read every draft of this argument over many years and disagreed with all of them.",
    "Dedicated to {n} on the occasion of the seventieth birthday, with gratitude for decades of "
    "conversation about agency, reasons and the limits of explanation."]
AGRI25_JOURNALS = [("Field Crops Research", "Field Crops Res."), ("Agricultural Water Management", "Agric. Water Manag."),
                   ("European Journal of Agronomy", "Eur. J. Agron."), ("Agronomy Journal", "Agron. J."),
                   ("Crop Science", "Crop Sci.")]
GEO25_JOURNALS = [("Geophysical Research Letters", "Geophys. Res. Lett."),
                  ("Earth and Planetary Science Letters", "Earth Planet. Sci. Lett."), ("Tectonics", "Tectonics"),
                  ("Quaternary Science Reviews", "Quat. Sci. Rev.")]
LATIN25_JOURNALS = [("Revista de Biología Tropical", "Rev. Biol. Trop."),
                    ("Revista Mexicana de Biodiversidad", "Rev. Mex. Biodivers."),
                    ("Italian Journal of Agronomy", "Ital. J. Agron.")]
# The abstract's and the key words' headings with a short abstract in each language, and the word
# before a list's last name.
LATIN25_LANGUAGES = [
    ("Resumen", "Palabras clave", "El estudio examina cómo cambia la cobertura vegetal a lo largo del gradiente.",
     "vegetación; gradiente; cobertura", "y"),
    ("Sommario", "Parole chiave", "Lo studio esamina come cambia la copertura vegetale lungo il gradiente.",
     "vegetazione; gradiente; copertura", "e")]
CASE25_JOURNALS = [("Journal of Endodontics", "J. Endod."), ("Journal of Dentistry", "J. Dent."),
                   ("Journal of Oral and Maxillofacial Surgery", "J. Oral Maxillofac. Surg."),
                   ("Veterinary Record", "Vet. Rec."),
                   ("Journal of Veterinary Internal Medicine", "J. Vet. Intern. Med.")]
CASE25_DEGREES = {"dental": ["DDS, MS", "DDS, PhD", "DMD, MSc", "BDS, MDS", "DDS", "DMD, MS, PhD", "BDS, FDSRCS"],
                  "veterinary": ["DVM, PhD", "DVM, MS, DACVS", "DVM", "BVSc, MRCVS", "DVM, DACVIM", "VMD, PhD"]}
CONSORTIUM25_JOURNALS = [("Soil Biology and Biochemistry", "Soil Biol. Biochem."), ("Geoderma", "Geoderma"),
                         ("Journal of Glaciology", "J. Glaciol.")]
CONSORTIUM25_GROUPS = ["The European Soil Carbon Consortium", "The Mountain Permafrost Working Group",
                       "The Mediterranean Drylands Consortium", "The Andean Glacier Monitoring Network"]


# Classes that load hyperref themselves, so that only its options are set.
NEW25_OWN_HYPERREF = set()


def new25_doc(cls, p, head, foot, parts, preamble=""):
    return new20_doc(cls, p, head, foot, parts, cls in NEW25_OWN_HYPERREF, preamble=preamble)


def new25_philo(p):
    """koma-script-source-doc as a philosophy article: one author under the title with a note
    marked on the name that dedicates the paper to someone who is no author and thanks others; the
    institution and e-mail; the abstract and key words; the journal's head and the DOI on
    published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new25-philo")
    p.authors = p.authors[:1]
    order, affs = new_affiliations(p, g)
    a = p.authors[0]
    honoured, *thanked = new13_other(p, g, 4)
    born = g.randint(1921, 1948)
    note = (g.choice(PHILO25_DEDICATIONS).format(n=tex(honoured), a=born, b=born + g.randint(60, 90))
            + " I thank " + tex(thanked[0]) + ", " + tex(thanked[1]) + " and " + tex(thanked[2])
            + " for comments on earlier versions, and audiences in " + g.choice(["Leuven", "Pisa", "Granada", "Utrecht"])
            + " and " + g.choice(["Oslo", "Bologna", "Prague", "Dublin"]) + " for discussion.")
    head, foot = new24_head_foot(p, g, PHILO25_JOURNALS)
    parts = ["\\begin{center}{\\LARGE " + tex(p.display_title()) + "}\\\\[2ex]{\\large " + tex(p.name(a))
             + "$^{*}$}\\\\{\\small " + tex(affs[a["affiliations"][0]]) + "}\\\\{\\small\\texttt{"
             + tex(real_email(p, a)) + "}}\\end{center}",
             "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize $^{*}$" + note + "}}",
             "\\begin{quote}\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords} " + " $\\cdot$ ".join(tex(k) for k in p.keywords) + "\\end{quote}",
             ("\\section*{Funding}" + new_funding(p, g)) if p.funding else ""]
    return new25_doc("koma-script-source-doc", p, head, foot, parts), {
        "class": "koma-script-source-doc", "columns": 1, "cover": False}


def new25_agri(p):
    """ltnews as an agronomy journal's paper: one to twelve names with the numbers of their
    affiliations, family names in capitals on some papers, and the numbered affiliations after
    them in one paragraph parted by semicolons; the corresponding author's e-mail in the foot; the
    journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new25-agri")
    p.authors = p.authors[:12]
    # Two columns in a small type: a longer body fills the paper's second page.
    p.body_paragraphs = max(p.body_paragraphs, g.randint(6, 9))
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    capitals = g.random() < 0.3
    shown = [tex(a["given"] + " " + (a["surname"].upper() if capitals else a["surname"])) + new12_marks(a, order, many)
             for a in p.authors]
    star = g.randrange(len(p.authors))
    shown[star] += "$^{*}$"
    names = shown[0] if len(shown) == 1 else g.choice([", ", "; "]).join(shown[:-1]) + " and " + shown[-1]
    aff = "; ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    head, foot = new24_head_foot(p, g, AGRI25_JOURNALS, "https://doi.org/")
    parts = ["\\begin{center}{\\Large\\bfseries " + tex(p.title) + "}\\end{center}",
             "\\noindent{\\normalsize " + names + "}\\par\\smallskip\\noindent{\\footnotesize\\itshape " + aff
             + "}\\par\\medskip",
             "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize $^{*}$Corresponding author: \\texttt{"
             + tex(real_email(p, p.authors[star])) + "}}}",
             "\\noindent{\\small\\textbf{Abstract:} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "}\\par\\medskip",
             ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    return new25_doc("ltnews", p, head, foot, parts), {"class": "ltnews", "columns": 1, "cover": False}


def new25_geo(p):
    """stex as a geoscience paper: twenty to thirty names with the numbers of their affiliations in
    one run-on paragraph, the abstract, and the numbered affiliations after it; the journal's head
    and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new25-geo")
    p.authors = p.authors[:30]
    new24_more(p, g, g.randint(20, 30))
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    shown = [tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors]
    names = ", ".join(shown[:-1]) + g.choice([", and ", " and ", ", "]) + shown[-1]
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    c = p.authors[0]
    head, foot = new24_head_foot(p, g, GEO25_JOURNALS, "https://doi.org/")
    parts = ["\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\small " + names + "}\\par\\medskip",
             "\\noindent{\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Plain Language Summary} " + tex(p.abstract()[:200].rsplit(" ", 1)[0]) + ".}\\par\\medskip",
             "\\noindent{\\footnotesize " + aff + "\\par\\smallskip\\noindent Corresponding author: " + tex(p.name(c))
             + " (\\texttt{" + tex(real_email(p, c)) + "})}\\par\\medskip",
             ("\\section*{Acknowledgments}" + new_funding(p, g)) if p.funding else ""]
    return new25_doc("stex", p, head, foot, parts), {"class": "stex", "columns": 1, "cover": False}


def new25_latin(p):
    """meetingmins as a Spanish/English or Italian/English journal's page: the title, one to eight
    names with the numbers of their affiliations and the language's "y" or "e" before the last on
    half the papers, the numbered affiliations, the abstract and key words in that language above
    the English ones; the journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new25-latin")
    p.authors = p.authors[:8]
    heading, kw_heading, text, kws, conj = g.choice(LATIN25_LANGUAGES)
    names, aff = new23_numbered(p, g, last=" " + (conj if g.random() < 0.5 else "and") + " ")
    head, foot = new24_head_foot(p, g, LATIN25_JOURNALS)
    parts = ["\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\normalsize " + names + "}\\par\\smallskip", "\\noindent{\\footnotesize " + aff + "}\\par\\medskip",
             "\\noindent{\\small\\textbf{" + heading + ".} " + text + "\\par\\smallskip\\noindent\\textbf{" + kw_heading
             + ":} " + kws + "}\\par\\medskip",
             "\\noindent{\\small\\textbf{Abstract.} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "}\\par\\medskip",
             ("\\section*{Agradecimientos}" if conj == "y" else "\\section*{Ringraziamenti}") + new_funding(p, g)
             if p.funding else ""]
    # The class heads the following pages with a committee's name and the meeting's date: the
    # journal and year on published papers, the first author's name on the rest.
    running = ("\\setcommittee{" + tex(p.journal_short) + "}\\setdate{" + str(p.year) + "}\n") if not p.preprint else (
        "\\setcommittee{" + tex(p.authors[0]["surname"]) + (" et al." if len(p.authors) > 1 else "")
        + "}\\setdate{Preprint}\n")
    return new25_doc("meetingmins", p, head, foot, parts, running), {
        "class": "meetingmins", "columns": 1, "cover": False}


def new25_case(p):
    """tudscrdoc as a dental or veterinary case report: "CASE REPORT" over the title, one to eight
    names with their degrees ("Jane Doe, DDS, MS") and the numbers of their affiliations in one
    paragraph, the numbered affiliations, the correspondence in the foot; the journal's head and
    the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new25-case")
    p.authors = p.authors[:8]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    field = g.choice(["dental", "veterinary"])
    shown = [tex(p.name(a)) + ", " + g.choice(CASE25_DEGREES[field]) + new12_marks(a, order, many) for a in p.authors]
    names = shown[0] if len(shown) == 1 else ", ".join(shown[:-1]) + (", and " if len(shown) > 2 else " and ") + shown[-1]
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    c = p.authors[-1] if len(p.authors) > 1 and g.random() < 0.5 else p.authors[0]
    head, foot = new24_head_foot(p, g, CASE25_JOURNALS[:3] if field == "dental" else CASE25_JOURNALS[3:],
                                 g.choice(["DOI: ", "https://doi.org/"]))
    # The title set ragged right, as case reports set it: justified, TeX let a title it could
    # not break better run past the page's edge, the hyphen off the page ("Wireless Chan" over
    # "nels").
    parts = ["\\noindent{\\small\\bfseries CASE REPORT}\\par\\medskip",
             "{\\raggedright\\noindent\\LARGE\\bfseries " + tex(p.title) + "\\par}\\medskip",
             "\\noindent{\\normalsize " + names + "}\\par\\smallskip", "\\noindent{\\footnotesize " + aff + "}\\par\\medskip",
             "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize Address correspondence to " + tex(p.name(c))
             + ", " + tex(affs[c["affiliations"][0]]) + ". E-mail: \\texttt{" + tex(real_email(p, c)) + "}}}",
             "\\noindent{\\small\\textbf{Introduction:} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Key Words:} " + tex(", ".join(p.keywords)) + "}\\par\\medskip",
             ("\\section*{Acknowledgments}" + new_funding(p, g)) if p.funding else ""]
    return new25_doc("tudscrdoc", p, head, foot, parts), {"class": "tudscrdoc", "columns": 1, "cover": False}


def new25_consortium(p):
    """leaflet as a consortium's or working group's report: the group's name leads under the
    title (the group is no author), "Writing group:" and the members' names with the numbers of
    their affiliations below, the numbered affiliations; the journal's head and the DOI on
    published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new25-consortium")
    p.authors = p.authors[:20]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    group = g.choice(CONSORTIUM25_GROUPS)
    names = ", ".join(tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors)
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    head, foot = new24_head_foot(p, g, CONSORTIUM25_JOURNALS, "https://doi.org/")
    # The class leaves no room for a page's head: the journal's line opens the first panel.
    parts = [("\\noindent" + head + "\\par\\medskip") if head else "",
             "\\begin{center}{\\Large\\bfseries " + tex(p.title) + "}\\\\[2ex]{\\large " + group + "}\\end{center}",
             "\\noindent{\\small " + g.choice(["Writing group: ", "Members of the writing group: ", ""]) + names
             + "}\\par\\smallskip\\noindent{\\footnotesize\\itshape " + aff + "}\\par\\medskip",
             "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize Correspondence: \\texttt{"
             + tex(real_email(p, p.authors[0])) + "}}}",
             "\\noindent{\\small\\textbf{Abstract} " + tex(p.abstract()) + "}\\par\\medskip",
             ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    return new25_doc("leaflet", p, "", foot, parts), {"class": "leaflet", "columns": 1, "cover": False}


LAYOUTS.update({"new25-philo": new25_philo, "new25-agri": new25_agri, "new25-geo": new25_geo,
                "new25-latin": new25_latin, "new25-case": new25_case, "new25-consortium": new25_consortium})
AUTHOR_SETS = AUTHOR_SETS + ("classes-new25",)
FEATURE_SETS.add("classes-new25")


# -- the set "classes-new26": a classics or theology article whose author follows the title after
# "by" in small capitals, an oceanography paper whose affiliations are footnotes marked by symbols
# that repeat, a Dutch/English or Finnish/English page, a letter to the editor signed below its
# text, a sports science paper with the authors' credentials and a preprint with ORCID identifiers
# after the names -- exam (classics), cesenaexam (oceanography), facsimile (Dutch or
# Finnish/English), kfupm-math-exam (letter), knittingpattern (sports science), metanorma (preprint).
# Seeds quillery-classes-new26-1 and -3 are tuned on; quillery-classes-new26-2 and -4 are scored
# only in totals.
NEW26_CLASS_LAYOUTS = ["new26-classics", "new26-ocean", "new26-lowlands", "new26-letter", "new26-sports",
                       "new26-orcid"]
NEW26_CLASS_SOMETIMES_PREPRINTS = {"new26-classics", "new26-ocean", "new26-lowlands", "new26-letter",
                                   "new26-sports"}
NEW26_CLASS_PREPRINTS = {"new26-orcid"}
REAL_NAME_COUNTS["classes-new26"] = ([1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 5, 6, 7, 8, 9, 10, 12, 14, 16, 19, 23,
                                      27, 30], 5)
COMPOUND_NAMES["classes-new26"] = [
    ("Pieter-Jan", "Van Damme"), ("Maartje", "de Haan-Visser"), ("Willem", "van den Broek"),
    ("Aino-Kaisa", "Mäkelä"), ("Juha-Pekka", "Järvinen"), ("Tuomas", "Kärkkäinen"), ("Ana Luísa", "dos Santos"),
    ("Ludwig", "von Thadden"), ("Marie-Claire", "de La Rochefoucauld"), ("Niamh", "Ní Bhriain"),
    ("Mohammed Ali", "El-Sayed"), ("Fatima Zahra", "Bennani"), ("Ayşe Gül", "Çelik"), ("Mustafa Kemal", "Öztürk"),
    ("Thu Hà", "Võ"), ("Minh Châu", "Đoàn"), ("Venkata Ramana", "Reddy"), ("Priyanka", "Chattopadhyay"),
    ("Miroslav", "Dvořák"), ("Agnieszka", "Krzyżanowska"), ("Dmytro", "Kovalenko"),
    ("Evangelos", "Papadopoulos"), ("Panagiota", "Georgiou-Karra"), ("Gergely", "Szabó-Nagy"),
    ("Ildikó", "Kovács"), ("Jae-hyun", "Park"), ("Xiaoming", "Zhao"), ("Takumi", "Yoshida"),
    ("Mei-Ling", "Hsu"), ("Abdul Rahman", "Al-Qahtani"), ("José María", "de la Torre Ruiz"),
]
PLAIN_NAMES["classes-new26"] = (
    ["Ouafae", "Teodolinda", "Wendelin", "Zephyrine", "Gunnhildur", "Sjoerd", "Marjolein", "Eelco", "Lotte",
     "Riikka", "Ilkka", "Sanna", "Veikko", "Hilkka", "Brecht", "Femke", "Anneliese", "Casimir", "Emrah",
     "Tülay", "Oanh", "Vikram", "Radka", "Bohdan", "Stavros", "Zsófia", "Kenji", "Soo-ah", "Yusra", "Oisín"],
    ["Bakker", "Vermeulen", "Dekker", "Hoekstra", "Koskinen", "Virtanen", "Heikkilä", "Nieminen", "Lehtonen",
     "Peeters", "Janssens", "Wouters", "Demir", "Kaya", "Aydın", "Hoàng", "Iyer", "Banerjee", "Novák",
     "Wiśniewska", "Hrytsenko", "Economou", "Farkas", "Takahashi", "Lim", "Haddad", "Mansour", "Fitzgerald",
     "Lindqvist", "Oyelaran"])
AUTHOR_AFFILIATIONS["classes-new26"] = [
    ("Universiteit Utrecht", "Utrecht, Netherlands"), ("KU Leuven", "Leuven, Belgium"),
    ("University of Helsinki", "Helsinki, Finland"), ("University of Oulu", "Oulu, Finland"),
    ("Royal Netherlands Institute for Sea Research", "Texel, Netherlands"),
    ("Woods Hole Oceanographic Institution", "Woods Hole, USA"), ("University of Bergen", "Bergen, Norway"),
    ("Ocean University of China", "Qingdao, China"), ("Université de Bretagne Occidentale", "Brest, France"),
    ("University of Oxford", "Oxford, UK"), ("Pontifical Gregorian University", "Rome, Italy"),
    ("Boğaziçi University", "Istanbul, Turkey"), ("Cairo University", "Giza, Egypt"),
    ("Vietnam National University", "Hanoi, Vietnam"), ("Indian Institute of Science", "Bengaluru, India"),
    ("Charles University", "Prague, Czech Republic"), ("University of Warsaw", "Warsaw, Poland"),
    ("National and Kapodistrian University of Athens", "Athens, Greece"), ("University of Szeged", "Szeged, Hungary"),
    ("Seoul National University", "Seoul, South Korea"), ("Edith Cowan University", "Joondalup, Australia"),
    ("Norwegian School of Sport Sciences", "Oslo, Norway"), ("University of Jyväskylä", "Jyväskylä, Finland"),
]
AUTHOR_FUNDERS["classes-new26"] = [
    "the Research Council of Finland (grant 332145)", "the Dutch Research Council (NWO OCENW.KLEIN.123)",
    "the Research Foundation -- Flanders (FWO G012345N)", "the National Natural Science Foundation of China "
    "(42076012)", "the European Research Council (ERC-2019-STG 850123)", "the Leverhulme Trust (RPG-2018-123)",
    "the National Research Foundation of Korea (NRF-2020R1A2C1012345)"]
CLASSICS26_JOURNALS = [("The Classical Quarterly", "Class. Q."), ("Vigiliae Christianae", "Vigil. Christ."),
                       ("The Journal of Theological Studies", "J. Theol. Stud."),
                       ("Harvard Theological Review", "Harv. Theol. Rev."), ("Mnemosyne", "Mnemosyne")]
OCEAN26_JOURNALS = [("Journal of Physical Oceanography", "J. Phys. Oceanogr."),
                    ("Deep-Sea Research Part I", "Deep-Sea Res. I"), ("Progress in Oceanography", "Prog. Oceanogr."),
                    ("Journal of Marine Systems", "J. Mar. Syst.")]
# The footnote symbols of the affiliations, one an affiliation, repeated by the names that share it.
OCEAN26_SYMBOLS = ["*", "\\dagger", "\\ddagger", "\\S", "\\P"]
LOWLANDS26_JOURNALS = [("Netherlands Journal of Geosciences", "Neth. J. Geosci."),
                       ("Tijdschrift voor Economische en Sociale Geografie", "Tijdschr. Econ. Soc. Geogr."),
                       ("Boreal Environment Research", "Boreal Environ. Res."),
                       ("Silva Fennica", "Silva Fenn.")]
# The abstract's and the key words' headings with a short abstract in each language, and the word
# before a list's last name.
LOWLANDS26_LANGUAGES = [
    ("Samenvatting", "Trefwoorden", "Deze studie onderzoekt hoe de bodemvochtigheid verandert langs de gradiënt.",
     "bodemvocht; gradiënt; vegetatie", "en"),
    ("Tiivistelmä", "Avainsanat", "Tutkimus tarkastelee, miten maaperän kosteus muuttuu gradientin suunnassa.",
     "maaperä; kosteus; kasvillisuus", "ja")]
LETTER26_JOURNALS = [("Journal of Hospital Infection", "J. Hosp. Infect."),
                     ("International Journal of Cardiology", "Int. J. Cardiol."),
                     ("Clinical Microbiology and Infection", "Clin. Microbiol. Infect."),
                     ("Journal of Clinical Epidemiology", "J. Clin. Epidemiol.")]
SPORTS26_JOURNALS = [("Journal of Strength and Conditioning Research", "J. Strength Cond. Res."),
                     ("International Journal of Sports Physiology and Performance", "Int. J. Sports Physiol. Perform."),
                     ("Journal of Sports Sciences", "J. Sports Sci."),
                     ("Scandinavian Journal of Medicine and Science in Sports", "Scand. J. Med. Sci. Sports")]
SPORTS26_CREDENTIALS = ["PhD, CSCS", "MS, CSCS*D", "PhD, ATC", "MSc", "PhD, FACSM", "DPT, CSCS", "MA, ASCC",
                        "PhD", "MEd, CSCS", "BSc"]


# Classes that load hyperref themselves, so that only its options are set.
NEW26_OWN_HYPERREF = {"metanorma"}


def new26_doc(cls, p, head, foot, parts, after=(), preamble=""):
    doc = new20_doc(cls, p, head, foot, parts, cls in NEW26_OWN_HYPERREF, preamble=preamble)
    return doc[:-1] + list(after) + doc[-1:]


def new26_orcid(g):
    """An ORCID identifier with its check digit."""
    digits = "000" + str(g.randint(0, 2)) + "".join(str(g.randint(0, 9)) for _ in range(11))
    total = 0
    for d in digits:
        total = (total + int(d)) * 2
    check = (12 - total % 11) % 11
    s = digits + ("X" if check == 10 else str(check))
    return "-".join(s[k:k + 4] for k in range(0, 16, 4))


def new26_classics(p):
    """exam as a classics or theology article: the title, then "by" and one or two names in small
    capitals, the institution in italics below; the abstract and key words; the journal's head and
    the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new26-classics")
    p.authors = p.authors[:2]
    order, affs = new_affiliations(p, g)
    names = " and ".join("\\textsc{" + tex(p.name(a)) + "}" for a in p.authors)
    place = "\\\\ ".join("{\\itshape " + tex(affs[x]) + "}" for x in order)
    head, foot = new24_head_foot(p, g, CLASSICS26_JOURNALS, g.choice(["DOI: ", "doi:"]))
    parts = ["\\begin{center}{\\Large\\bfseries " + tex(p.display_title()) + "}\\\\[2ex]{\\large "
             + g.choice(["by ", "by ", "By "]) + names + "}\\\\[1ex]{\\small " + place + "}\\end{center}",
             "\\begin{quote}\\small " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textit{Keywords:} " + tex(", ".join(p.keywords)) + "\\end{quote}",
             ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    return new26_doc("exam", p, head, foot, parts), {"class": "exam", "columns": 1, "cover": False}


def new26_ocean(p):
    """cesenaexam as an oceanography paper: two to fourteen names, each with the symbols of its
    affiliations (*, \\dagger, \\ddagger, \\S, \\P), which the names that share one repeat; the
    affiliations as unnumbered notes in the foot behind their symbols; the corresponding author's
    e-mail; the journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new26-ocean")
    p.authors = p.authors[:14]
    if len(p.authors) < 2:
        new24_more(p, g, 2)
    order, affs = new_affiliations(p, g)
    mark = lambda x: "$^{" + OCEAN26_SYMBOLS[order.index(x)] + "}$"
    shown = [tex(p.name(a)) + "".join(mark(x) for x in a["affiliations"]) for a in p.authors]
    names = ", ".join(shown[:-1]) + g.choice([" and ", ", and "]) + shown[-1]
    notes = "".join("{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + mark(x) + tex(affs[x]) + "}}"
                    for x in order)
    c = p.authors[0]
    notes += ("{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize Corresponding author: " + tex(p.name(c))
              + ", \\texttt{" + tex(real_email(p, c)) + "}}}")
    head, foot = new24_head_foot(p, g, OCEAN26_JOURNALS, "https://doi.org/")
    parts = ["\\begin{center}{\\LARGE\\bfseries " + tex(p.title) + "}\\\\[2ex]{\\normalsize " + names
             + "}\\end{center}", notes,
             "\\begin{quote}\\small\\textbf{Abstract.} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "\\end{quote}",
             ("\\section*{Acknowledgments}" + new_funding(p, g)) if p.funding else ""]
    # The class heads the following pages with the document's title: the journal's short name and
    # the year on published papers, the first author's name on the rest.
    running = "\\title{" + (tex(p.journal_short) + " " + str(p.year) if not p.preprint else tex(
        p.authors[0]["surname"]) + (" et al." if len(p.authors) > 1 else "")) + "}\n"
    return new26_doc("cesenaexam", p, head, foot, parts, preamble=running), {
        "class": "cesenaexam", "columns": 1, "cover": False}


def new26_lowlands(p):
    """facsimile as a Dutch/English or Finnish/English journal's page: the title, one to
    eight names with the numbers of their affiliations and the language's "en" or "ja" before the
    last on half the papers, the numbered affiliations, the abstract and key words in that
    language above the English ones; the journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new26-lowlands")
    p.authors = p.authors[:8]
    heading, kw_heading, text, kws, conj = g.choice(LOWLANDS26_LANGUAGES)
    names, aff = new23_numbered(p, g, last=" " + (conj if g.random() < 0.5 else "and") + " ")
    head, foot = new24_head_foot(p, g, LOWLANDS26_JOURNALS)
    parts = ["\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\normalsize " + names + "}\\par\\smallskip", "\\noindent{\\footnotesize " + aff + "}\\par\\medskip",
             "\\noindent{\\small\\textbf{" + heading + "} " + text + "\\par\\smallskip\\noindent\\textbf{" + kw_heading
             + ":} " + kws + "}\\par\\medskip",
             "\\noindent{\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "}\\par\\medskip",
             ("\\section*{Dankwoord}" if conj == "en" else "\\section*{Kiitokset}") + new_funding(p, g)
             if p.funding else ""]
    return new26_doc("facsimile", p, head, foot, parts), {
        "class": "facsimile", "columns": 1, "cover": False}


def new26_letter(p):
    """kfupm-math-exam as a short letter to the editor: "LETTER TO THE EDITOR" over the title, "Dear
    Editor," and a short text, then the one to three names, each on its line, and the address
    they share given once below them, with the first one's e-mail; the journal's head and the DOI
    on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new26-letter")
    p.authors = p.authors[:3]
    for a in p.authors:
        a["affiliations"] = [0]
    order, affs = new_affiliations(p, g)
    p.body_paragraphs = min(p.body_paragraphs, g.randint(2, 3))
    head, foot = new24_head_foot(p, g, LETTER26_JOURNALS)
    parts = ["\\noindent{\\small\\bfseries " + g.choice(["LETTER TO THE EDITOR", "Letter to the Editor",
                                                          "CORRESPONDENCE"]) + "}\\par\\medskip",
             "\\noindent{\\Large\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent Dear Editor,\\par " + tex(p.abstract()) + "\\par"]
    after = ["\\par\\bigskip\\noindent " + "\\\\ ".join(tex(p.name(a)) for a in p.authors) + "\\\\ {\\itshape "
             + tex(affs[0]) + "}\\\\ E-mail: \\texttt{" + tex(real_email(p, p.authors[0])) + "}\\par"]
    return new26_doc("kfupm-math-exam", p, head, foot, parts, after), {
        "class": "kfupm-math-exam", "columns": 1, "cover": False}


def new26_sports(p):
    """knittingpattern as a sports science paper: three to six names, each with its credentials
    ("Jane Doe, PhD, CSCS") and the numbers of its affiliations, two authors of one institution
    giving it once; "ABSTRACT" and "KEY WORDS"; the journal's head and the DOI on published
    papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new26-sports")
    p.authors = p.authors[:6]
    new24_more(p, g, g.randint(3, 6))
    if len(p.authors) == 3 and g.random() < 0.3:
        for a in p.authors:
            a["affiliations"] = [0]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    shown = [tex(p.name(a)) + ", " + tex(g.choice(SPORTS26_CREDENTIALS)) + new12_marks(a, order, many)
             for a in p.authors]
    names = ", ".join(shown[:-1]) + g.choice([", and ", " and "]) + shown[-1]
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    c = p.authors[0]
    head, foot = new24_head_foot(p, g, SPORTS26_JOURNALS, g.choice(["DOI: ", "https://doi.org/"]))
    parts = ["\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\normalsize " + names + "}\\par\\smallskip", "\\noindent{\\footnotesize " + aff + "}\\par\\medskip",
             "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize Address correspondence to " + tex(p.name(c))
             + ", \\texttt{" + tex(real_email(p, c)) + "}.}}",
             "\\noindent{\\small\\textbf{ABSTRACT} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{KEY WORDS} " + tex(", ".join(p.keywords)) + "}\\par\\medskip",
             ("\\section*{Acknowledgments}" + new_funding(p, g)) if p.funding else ""]
    return new26_doc("knittingpattern", p, head, foot, parts), {
        "class": "knittingpattern", "columns": 1, "cover": False}


def new26_preprint(p):
    """metanorma as a preprint: one to ten names, each followed on its line by its ORCID
    identifier in brackets and the numbers of its affiliations, one a line or run on; the numbered
    affiliations; no journal, volume or DOI."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new26-orcid")
    p.authors = p.authors[:10]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    shown = [tex(p.name(a)) + " [" + new26_orcid(g) + "]" + new12_marks(a, order, many) for a in p.authors]
    names = "\\\\ ".join(shown) if g.random() < 0.5 else new_join(shown, g)
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    head = g.choice(["", "{\\small Preprint}", "{\\small Preprint. Under review.}"])
    parts = ["\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\normalsize " + names + "}\\par\\smallskip", "\\noindent{\\footnotesize " + aff + "}\\par\\medskip",
             "\\noindent{\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex(", ".join(p.keywords)) + "}\\par\\medskip",
             ("\\section*{Funding}" + new_funding(p, g)) if p.funding else ""]
    return new26_doc("metanorma", p, head, "", parts), {"class": "metanorma", "columns": 1, "cover": False}


LAYOUTS.update({"new26-classics": new26_classics, "new26-ocean": new26_ocean, "new26-lowlands": new26_lowlands,
                "new26-letter": new26_letter, "new26-sports": new26_sports, "new26-orcid": new26_preprint})
AUTHOR_SETS = AUTHOR_SETS + ("classes-new26",)
FEATURE_SETS.add("classes-new26")


# -- the set "classes-new27": a Portuguese/English or Polish/English page, a thesis chapter or a
# report naming its supervisor, editor or reviewers who are no authors, a clinical study whose names
# end with the investigators' group, a workshop's paper with its authors in a table of three
# columns, an energy or water journal's paper with lettered affiliations and two authors of equal
# contribution, and a review whose corresponding author's note repeats the name with its telephone
# -- unizgklasa (Portuguese or Polish/English), recipe (thesis chapter or report), uantwerpenexam
# (clinical study), argetabelle (workshop), image-gallery (lettered affiliations), dvdcoll (review).
# Seeds quillery-classes-new27-1 and -3 are tuned on; quillery-classes-new27-2 and -4 are scored
# only in totals.
NEW27_CLASS_LAYOUTS = ["new27-bilingual", "new27-thesis", "new27-clinical", "new27-workshop", "new27-lettered",
                       "new27-review"]
NEW27_CLASS_SOMETIMES_PREPRINTS = {"new27-bilingual", "new27-clinical", "new27-lettered", "new27-review"}
NEW27_CLASS_PREPRINTS = {"new27-thesis", "new27-workshop"}
REAL_NAME_COUNTS["classes-new27"] = ([1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 5, 6, 7, 8, 9, 10, 12, 14, 17, 20, 24,
                                      28, 30], 5)
COMPOUND_NAMES["classes-new27"] = [
    ("João Pedro", "de Oliveira Santos"), ("Maria Eduarda", "Gonçalves"), ("Ana Carolina", "da Silva Pereira"),
    ("Luís Filipe", "Magalhães"), ("Conceição", "Vasconcelos"), ("Grzegorz", "Brzęczyszczykiewicz"),
    ("Małgorzata", "Wróblewska-Kowal"), ("Jarosław", "Szczepański"), ("Anna Maria", "Zielińska"),
    ("Abdullah", "Al-Harbi"), ("Nour El Houda", "Benali"), ("Hüseyin", "Çakır"), ("Elif Nur", "Güneş"),
    ("Thi Lan", "Bùi"), ("Van Minh", "Đinh"), ("Lakshmi Narayana", "Rao"), ("Anjali", "Bhattacharya"),
    ("Oleksandr", "Tkachenko"), ("Radoslav", "Petrović"), ("Dimitrios", "Karagiannis"),
    ("Eleni", "Papadaki-Stavrou"), ("Zoltán", "Horváth-Molnár"), ("Réka", "Szűcs"), ("Min-jun", "Kang"),
    ("Hao", "Zhang"), ("Yuki", "Nakamura"), ("Chia-Hsin", "Tsai"), ("Jean-Baptiste", "de Villiers"),
    ("Pieter", "van der Merwe"), ("María José", "del Río García"), ("Sean", "Mac Giolla Phádraig"),
]
PLAIN_NAMES["classes-new27"] = (
    ["Thaís", "Iolanda", "Wojciech", "Bożena", "Przemysław", "Ximena", "Ludmiła", "Ifeoluwa", "Ezgi", "Onur",
     "Quynh", "Trung", "Ashwin", "Meenakshi", "Bogdan", "Svitlana", "Christos", "Vasiliki", "Levente",
     "Enikő", "Haruto", "Seo-yeon", "Yiming", "Rafaela", "Gonçalo", "Kazimierz", "Aurelio", "Hjördis",
     "Tadeusz", "Sunniva"],
    ["Carvalho", "Ferreira", "Rodrigues", "Almeida", "Barbosa", "Nowak", "Kowalczyk", "Wójtowicz",
     "Lewandowski", "Dąbrowska", "Yıldız", "Arslan", "Lê", "Tô", "Krishnan", "Mukherjee", "Bondarenko",
     "Marković", "Nikolaidis", "Varga", "Takeda", "Yoon", "Liu", "Saleh", "Hamdan", "Okonkwo", "Lindgren",
     "Moreira", "Pinto", "Sobczak"])
AUTHOR_AFFILIATIONS["classes-new27"] = [
    ("Universidade de São Paulo", "São Paulo, Brazil"), ("Universidade Federal de Viçosa", "Viçosa, Brazil"),
    ("Universidade de Lisboa", "Lisbon, Portugal"), ("Universidade do Porto", "Porto, Portugal"),
    ("Embrapa Solos", "Rio de Janeiro, Brazil"), ("Jagiellonian University", "Kraków, Poland"),
    ("Warsaw University of Technology", "Warsaw, Poland"), ("Adam Mickiewicz University", "Poznań, Poland"),
    ("Karolinska Institutet", "Stockholm, Sweden"), ("University of Leicester", "Leicester, UK"),
    ("Hacettepe University", "Ankara, Turkey"), ("King Saud University", "Riyadh, Saudi Arabia"),
    ("Hanoi University of Science and Technology", "Hanoi, Vietnam"),
    ("Indian Institute of Technology Madras", "Chennai, India"), ("Taras Shevchenko National University of Kyiv",
                                                                  "Kyiv, Ukraine"),
    ("Aristotle University of Thessaloniki", "Thessaloniki, Greece"),
    ("Budapest University of Technology and Economics", "Budapest, Hungary"), ("Tsinghua University", "Beijing, China"),
    ("Kyoto University", "Kyoto, Japan"), ("KAIST", "Daejeon, South Korea"), ("Stellenbosch University",
                                                                              "Stellenbosch, South Africa"),
    ("Technical University of Denmark", "Kongens Lyngby, Denmark"), ("University of Amsterdam",
                                                                     "Amsterdam, Netherlands"),
]
AUTHOR_FUNDERS["classes-new27"] = [
    "the São Paulo Research Foundation (FAPESP 2019/12345-6)", "the National Science Centre, Poland "
    "(2018/31/B/ST10/01234)", "CNPq (grant 312345/2020-1)", "the Foundation for Science and Technology "
    "(FCT UIDB/04567/2020)", "the British Heart Foundation (PG/19/12/34567)", "the Swedish Research Council "
    "(2020-01234)", "the National Natural Science Foundation of China (52176012)"]
BILINGUAL27_JOURNALS = {
    "pt": [("Pesquisa Agropecuária Brasileira", "PAB"), ("Revista Brasileira de Ciência do Solo", "RBCS"),
           ("Anais da Academia Brasileira de Ciências", "An. Acad. Bras. Cienc."), ("Acta Amazonica", "AA")],
    "pl": [("Acta Physica Polonica", "Acta Phys. Pol."), ("Acta Societatis Botanicorum Poloniae", "ASBP"),
           ("Oceanologia", "Oceanologia"), ("Acta Ornithologica", "Acta Ornithol.")]}
# The abstract's and the key words' headings with a short abstract, the word before a list's
# last name and the corresponding author's label in each language.
BILINGUAL27_LANGUAGES = {
    "pt": ("Resumo", "Palavras-chave", "O objetivo deste trabalho foi avaliar a variação da umidade do solo ao "
           "longo do gradiente.", "umidade do solo; gradiente; vegetação", "e", "Autor correspondente"),
    "pl": ("Streszczenie", "Słowa kluczowe", "Celem pracy była ocena zmienności wilgotności gleby wzdłuż "
           "gradientu.", "wilgotność gleby; gradient; roślinność", "i", "Autor korespondencyjny")}
THESIS27_KINDS = ["Doctoral thesis", "PhD thesis", "Master's thesis", "Licentiate thesis"]
CLINICAL27_JOURNALS = [("European Heart Journal", "Eur. Heart J."), ("Stroke", "Stroke"),
                       ("The Lancet Neurology", "Lancet Neurol."), ("American Heart Journal", "Am. Heart J."),
                       ("Journal of Thrombosis and Haemostasis", "J. Thromb. Haemost.")]
# The trials' and study groups' names, which close the names and are no authors.
CLINICAL27_GROUPS = ["for the ATLAS-HF Investigators", "for the NORSTROKE-2 Trial Investigators",
                     "on behalf of the EuroCardio Registry Group", "on behalf of the PROTECT Study Group",
                     "for the Baltic Atrial Fibrillation Investigators", "on behalf of the VITAL-AF Collaborative Group"]
LETTERED27_JOURNALS = [("Water Research", "Water Res."), ("Chemical Engineering Journal", "Chem. Eng. J."),
                       ("Journal of Power Sources", "J. Power Sources"),
                       ("Journal of Cleaner Production", "J. Clean. Prod."), ("Renewable Energy", "Renew. Energy")]
REVIEW27_JOURNALS = [("Clinical Psychology Review", "Clin. Psychol. Rev."),
                     ("Neuroscience and Biobehavioral Reviews", "Neurosci. Biobehav. Rev."),
                     ("Ageing Research Reviews", "Ageing Res. Rev."), ("Earth-Science Reviews", "Earth-Sci. Rev."),
                     ("Biological Reviews", "Biol. Rev.")]
REVIEW27_PHONES = ["+48 12 663 45 21", "+55 11 3091 2345", "+351 21 750 0123", "+44 116 252 1234",
                   "+90 312 305 1234", "+46 8 524 800 00"]


# Classes that load hyperref themselves, so that only its options are set.
NEW27_OWN_HYPERREF = {"unizgklasa", "dvdcoll"}


def new27_doc(cls, p, head, foot, parts, after=(), preamble=""):
    doc = new20_doc(cls, p, head, foot, parts, cls in NEW27_OWN_HYPERREF, preamble=preamble)
    return doc[:-1] + list(after) + doc[-1:]


def new27_initials(a):
    """The name as a corresponding author's note repeats it: the given names' initials and the
    family name ("J.-P. de Oliveira Santos")."""
    given = " ".join(w if w[:1].islower() else "-".join(x[0] + "." for x in w.split("-") if x)
                     for w in a["given"].split())
    return given + " " + a["surname"]


def new27_bilingual(p):
    """unizgklasa as a Portuguese/English or Polish/English journal's page: the title, one to eight
    names with the numbers of their affiliations, the corresponding author's star, and the
    language's "e" or "i" before the last on half the papers, the numbered affiliations and the
    corresponding author's e-mail, the abstract and key words in that language above the English
    ones; the journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new27-bilingual")
    p.authors = p.authors[:8]
    lang = g.choice(["pt", "pl"])
    heading, kw_heading, text, kws, conj, label = BILINGUAL27_LANGUAGES[lang]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    star = g.randrange(len(p.authors))
    shown = [tex(p.name(a)) + new12_marks(a, order, many) + ("$^{*}$" if k == star else "")
             for k, a in enumerate(p.authors)]
    last = " " + (conj if g.random() < 0.5 else "and") + " "
    names = shown[0] if len(shown) == 1 else ", ".join(shown[:-1]) + last + shown[-1]
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    head, foot = new24_head_foot(p, g, BILINGUAL27_JOURNALS[lang], g.choice(["DOI: ", "https://doi.org/"]))
    parts = ["\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\normalsize " + names + "}\\par\\smallskip", "\\noindent{\\footnotesize " + aff
             + "\\\\ $^{*}$" + label + ": \\texttt{" + tex(real_email(p, p.authors[star])) + "}}\\par\\medskip",
             "\\noindent{\\small\\textbf{" + heading + "} -- " + text + "\\par\\smallskip\\noindent\\textbf{"
             + kw_heading + ":} " + kws + "}\\par\\medskip",
             "\\noindent{\\small\\textbf{Abstract} -- " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "}\\par\\medskip",
             ("\\section*{" + ("Agradecimentos" if lang == "pt" else "Podziękowania") + "}" + new_funding(p, g))
             if p.funding else ""]
    return new27_doc("unizgklasa", p, head, foot, parts), {"class": "unizgklasa", "columns": 1, "cover": False}


def new27_thesis(p):
    """recipe as a thesis's chapter or a technical report: the chapter's number over the title,
    the author after "by" now and then (one to four on a report, maybe after "Authors:"), the
    institution and on some chapters the degree the thesis is submitted for, then the
    supervisors, the editor or the reviewers, who are no authors ("Supervisor: Prof. Jane Roe",
    "Edited by Jane Roe", "Reviewed by Jane Roe and John Roe"), the kind of thesis or the
    report's number and the year; no journal."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new27-thesis")
    report = g.random() < 0.4
    p.authors = p.authors[:4 if report else 1]
    order, affs = new_affiliations(p, g)
    others = new13_other(p, g, 2)
    if report:
        label = g.choice(["Edited by ", "Reviewed by ", "Technical editor: "])
        people = others[0] if label.startswith("Edited") or g.random() < 0.5 else others[0] + " and " + others[1]
        kind = "Technical Report " + g.choice(["TR", "IR", "RR"]) + "-" + str(p.year) + "-" + str(g.randint(1, 40))
        lead = "\\noindent{\\small " + kind + ", " + MONTHS[p.month] + " " + str(p.year) + "}\\par\\bigskip"
    else:
        title = g.choice(["Prof. ", "Prof. Dr. ", "Dr. ", ""])
        label = g.choice(["Supervisor: ", "Supervisors: ", "Advisor: ", "Promotor: "])
        people = title + others[0] + ((" and " + title + others[1]) if label in ("Supervisors: ",) else "")
        lead = "\\noindent{\\small\\scshape Chapter " + str(g.randint(2, 6)) + "}\\par\\bigskip"
    names = new_join([tex(p.name(a)) for a in p.authors], g)
    # "by" before the chapter's author, a label before the report's.
    names = (g.choice(["", "", "Authors: "]) if report else g.choice(["", "by ", "By "])) + names
    place = "\\\\ ".join(tex(affs[x]) for x in order)
    if not report and g.random() < 0.5:
        place += ("\\\\[1ex]{\\upshape A thesis submitted in partial fulfilment of the requirements for the degree of "
                  + g.choice(THESIS_DEGREES) + "}")
    foot = ("{\\footnotesize " + g.choice(THESIS27_KINDS) + ", " + tex(affs[order[0]]) + ", " + str(p.year) + "}"
            if not report else "")
    parts = [lead, "\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\large " + names + "}\\par\\smallskip\\noindent{\\small\\itshape " + place + "}\\par\\medskip",
             "\\noindent{\\small " + label + tex(people) + "}\\par\\medskip",
             "\\noindent{\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex(", ".join(p.keywords)) + "}\\par\\medskip",
             ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    return new27_doc("recipe", p, "", foot, parts), {"class": "recipe", "columns": 1, "cover": False}


def new27_clinical(p):
    """uantwerpenexam as a clinical study: one to twelve names with the numbers of their
    affiliations, closed by the trial's group, "for the ... Investigators" or "on behalf of the ...
    Group", on the names' line or on a line of its own; the numbered affiliations, the structured
    abstract and the trial's registration; the journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new27-clinical")
    p.authors = p.authors[:12]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    shown = [tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors]
    names = shown[0] if len(shown) == 1 else ", ".join(shown[:-1]) + (
        g.choice([", and ", " and "]) if len(shown) > 2 else " and ") + shown[-1]
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    group = g.choice(CLINICAL27_GROUPS)
    names += ("; " + group if g.random() < 0.5 else ", " + group) if g.random() < 0.6 else "\\\\ " + group
    c = p.authors[0]
    head, foot = new24_head_foot(p, g, CLINICAL27_JOURNALS, g.choice(["doi:", "https://doi.org/"]))
    parts = ["\\noindent{\\small\\bfseries " + g.choice(["ORIGINAL ARTICLE", "Clinical Research", "Original Research"])
             + "}\\par\\medskip", "\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\normalsize " + names + "}\\par\\smallskip", "\\noindent{\\footnotesize " + aff + "}\\par\\medskip",
             "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize Correspondence: " + tex(p.name(c)) + ", "
             + tex(affs[c["affiliations"][0]]) + ". E-mail: \\texttt{" + tex(real_email(p, c)) + "}}}",
             "\\noindent{\\small\\textbf{Background:} " + tex(p.abstract()) + "\\par\\noindent\\textbf{Trial "
             "registration:} ClinicalTrials.gov NCT0" + str(g.randint(1000000, 4999999)) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "}\\par\\medskip",
             ("\\section*{Funding}" + new_funding(p, g)) if p.funding else ""]
    return new27_doc("uantwerpenexam", p, head, foot, parts), {
        "class": "uantwerpenexam", "columns": 1, "cover": False}


def new27_workshop(p):
    """argetabelle as a workshop's paper: the names in a table of three columns, each name over
    its institution, town and e-mail, in bold on some papers with the first two marked as of
    equal contribution; "Preprint. Under review." or nothing in the head; no journal, volume or
    DOI."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new27-workshop")
    p.authors = p.authors[:6]
    order, affs = new_affiliations(p, g)
    # The names in bold on some papers, the first two marked as of equal contribution.
    equal = len(p.authors) > 1 and g.random() < 0.4
    bold = equal or g.random() < 0.3
    shown = [("\\textbf{" + tex(p.name(a)) + "}" if bold else tex(p.name(a))) + ("$^{*}$" if equal and k < 2 else "")
             for k, a in enumerate(p.authors)]
    cells = ["\\begin{tabular}[t]{@{}c@{}}" + shown[k] + "\\\\ {\\small " + tex(affs[a["affiliations"][0]])
             .replace(", ", "}\\\\ {\\small ", 1) + "}\\\\ {\\small\\texttt{" + tex(real_email(p, a)) + "}}\\end{tabular}"
             for k, a in enumerate(p.authors)]
    rows = ["\\hfill ".join(cells[k:k + 3]) for k in range(0, len(cells), 3)]
    head = g.choice(["", "{\\small Preprint. Under review.}", "{\\small Workshop paper -- preprint}"])
    parts = ["\\begin{center}{\\Large\\bfseries " + tex(p.title) + "}\\end{center}",
             "\\noindent\\hfill " + "\\hfill\\null\\par\\medskip\\noindent\\hfill ".join(rows) + "\\hfill\\null\\par\\bigskip",
             ("{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize $^{*}$Equal contribution.}}" if equal else ""),
             "\\begin{quote}\\small\\textbf{Abstract.} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex(", ".join(p.keywords)) + "\\end{quote}",
             ("\\section*{Acknowledgments}" + new_funding(p, g)) if p.funding else ""]
    return new27_doc("argetabelle", p, head, "", parts), {"class": "argetabelle", "columns": 1, "cover": False}


def new27_lettered(p):
    """image-gallery as an energy or water journal's paper: two to fifteen names with the letters
    of their affiliations, the first two marked as of equal contribution, the corresponding
    author's star; on some papers the names family name first in capitals; the lettered
    affiliations, the notes of the equal contribution and of the corresponding author; the
    journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new27-lettered")
    p.authors = p.authors[:15]
    if len(p.authors) < 2:
        new24_more(p, g, g.randint(2, 6))
    # The class's wide lines: a longer body reaches the paper's second page.
    p.body_paragraphs = max(p.body_paragraphs, g.randint(4, 7))
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    equal = g.choice(["1", "\\dagger"])
    star = len(p.authors) - 1 if g.random() < 0.6 else 0
    family_first = g.random() < 0.2
    shown = []
    for k, a in enumerate(p.authors):
        name = tex(a["surname"].upper() + " " + a["given"]) if family_first else tex(p.name(a))
        marks = ([",".join("abcdefgh"[order.index(x)] for x in a["affiliations"])] if many else []) + (
            [equal] if k < 2 else []) + (["*"] if k == star else [])
        shown.append(name + ("$^{" + ",".join(marks) + "}$" if marks else ""))
    names = ", ".join(shown) if family_first else new_join(shown, g)
    aff = "\\\\ ".join(("$^{" + "abcdefgh"[k] + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    c = p.authors[star]
    notes = ("{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize $^{" + equal + "}$"
             + g.choice(["These authors contributed equally to this work.", "Equal contribution.",
                         "The first two authors contributed equally."]) + "}}"
             "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize $^{*}$Corresponding author. E-mail address: "
             "\\texttt{" + tex(real_email(p, c)) + "}}}")
    head, foot = new24_head_foot(p, g, LETTERED27_JOURNALS, "https://doi.org/")
    parts = ["\\begin{center}{\\LARGE " + tex(p.title) + "}\\\\[2ex]{\\normalsize " + names
             + "}\\\\[1ex]{\\footnotesize\\itshape " + aff + "}\\end{center}", notes,
             "\\noindent\\rule{\\linewidth}{0.4pt}\\par\\noindent{\\small\\textbf{Abstract} " + tex(p.abstract())
             + "\\par\\smallskip\\noindent\\textit{Keywords:} " + tex("; ".join(p.keywords)) + "}\\par\\noindent"
             "\\rule{\\linewidth}{0.4pt}\\par\\medskip",
             ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    return new27_doc("image-gallery", p, head, foot, parts), {"class": "image-gallery", "columns": 1, "cover": False}


def new27_review(p):
    """dvdcoll as a review: "REVIEW" or "Review article" over the title, one to eight names with
    the numbers of their affiliations and the corresponding author's star, the numbered
    affiliations, and the corresponding author's note that repeats the name with the telephone
    and the e-mail ("E-mail address: ... (J. Doe)"); the journal's head and the DOI on published
    papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new27-review")
    p.authors = p.authors[:8]
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    star = g.randrange(len(p.authors))
    shown = [tex(p.name(a)) + new12_marks(a, order, many) + ("$^{*}$" if k == star else "")
             for k, a in enumerate(p.authors)]
    names = new_join(shown, g)
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    c = p.authors[star]
    phone = g.choice(REVIEW27_PHONES)
    if g.random() < 0.5:
        note = ("$^{*}$Corresponding author at: " + tex(affs[c["affiliations"][0]]) + ". Tel.: " + phone
                + ". E-mail address: \\texttt{" + tex(real_email(p, c)) + "} (" + tex(new27_initials(c)) + ").")
    else:
        note = ("$^{*}$Correspondence to: " + tex(p.name(c)) + ", " + tex(affs[c["affiliations"][0]]) + ". Phone: "
                + phone + "; e-mail: \\texttt{" + tex(real_email(p, c)) + "}")
    head, foot = new24_head_foot(p, g, REVIEW27_JOURNALS, g.choice(["https://doi.org/", "DOI: "]))
    parts = ["\\noindent{\\small\\bfseries " + g.choice(["REVIEW", "Review article", "Review"]) + "}\\par\\medskip",
             "\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\normalsize " + names + "}\\par\\smallskip", "\\noindent{\\footnotesize\\itshape " + aff
             + "}\\par\\medskip", "{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + note + "}}",
             "\\noindent{\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex(", ".join(p.keywords)) + "}\\par\\medskip",
             ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    return new27_doc("dvdcoll", p, head, foot, parts), {"class": "dvdcoll", "columns": 1, "cover": False}


LAYOUTS.update({"new27-bilingual": new27_bilingual, "new27-thesis": new27_thesis, "new27-clinical": new27_clinical,
                "new27-workshop": new27_workshop, "new27-lettered": new27_lettered, "new27-review": new27_review})
AUTHOR_SETS = AUTHOR_SETS + ("classes-new27",)
FEATURE_SETS.add("classes-new27")

# -- the set "classes-new28": a Czech/English or Romanian/English page with a handling editor in its
# head, a mathematics paper whose names stand in capitals with "AND" and whose addresses close the
# page in a block of notes, an editorial signed by its editors with their roles, a conference's
# one-page abstract with its presenting author marked, a law or economics working paper whose
# names carry a note of thanks, and a two-column physics letter with many names grouped by their
# affiliations -- ltxguide (bilingual), amsldoc (mathematics), limap (editorial), papertex
# (conference abstract), scrreport (working paper), newlfm (physics letter).
# Seeds quillery-classes-new28-1 and -3 are tuned on; quillery-classes-new28-2 and -4 are scored
# only in totals.
NEW28_CLASS_LAYOUTS = ["new28-bilingual", "new28-math", "new28-editorial", "new28-abstract", "new28-working",
                       "new28-letter"]
NEW28_CLASS_SOMETIMES_PREPRINTS = {"new28-bilingual", "new28-math", "new28-editorial", "new28-letter"}
NEW28_CLASS_PREPRINTS = {"new28-abstract", "new28-working"}
REAL_NAME_COUNTS["classes-new28"] = ([1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 5, 6, 7, 8, 9, 11, 13, 15, 18, 21, 25,
                                      28, 30], 5)
COMPOUND_NAMES["classes-new28"] = [
    ("Jan Amos", "Dvořák"), ("Kateřina", "Nováková-Říhová"), ("Jiří", "Procházka"), ("Zdeňka", "Kučerová"),
    ("Ion", "Popescu"), ("Ana-Maria", "Dumitrescu"), ("Mihai Alexandru", "Ionescu"), ("Ioana", "Stan-Georgescu"),
    ("Mohamed Amine", "Ben Salah"), ("Fatima Zahra", "El Idrissi"), ("Khalid", "Al-Mansouri"),
    ("Mehmet Ali", "Öztürk"), ("Ayşe", "Kılıç"), ("Thi Thu", "Hà"), ("Van Long", "Đào"),
    ("Venkata Ramana", "Reddy"), ("Priya", "Chakraborty"), ("Dmytro", "Kovalenko"), ("Milica", "Jovanović"),
    ("Georgios", "Papadopoulos"), ("Sofia", "Konstantinou-Lekka"), ("Gábor", "Kiss-Tóth"), ("Ildikó", "Bárány"),
    ("Ji-hoon", "Park"), ("Xiaoming", "Wang"), ("Takashi", "Yamamoto"), ("Pei-Ling", "Hsu"),
    ("Jean-Luc", "de La Fontaine"), ("Willem", "van den Bosch"), ("Juan Carlos", "de la Cruz Ramos"),
    ("Aoife", "Ní Bhriain"), ("Karl-Heinz", "von Stein"),
]
PLAIN_NAMES["classes-new28"] = (
    ["Radek", "Božena", "Vítězslav", "Jarmila", "Ovidiu", "Răzvan", "Corina", "Luminița", "Yusuf", "Zeynep",
     "Thanh", "Minh Chau", "Arjun", "Kavitha", "Bohdan", "Oksana", "Spyridon", "Dimitra", "Csaba", "Etelka",
     "Haruka", "Min-seo", "Jingwei", "Olusegun", "Chidinma", "Eirik", "Solveig", "Ximena", "Thorbjørn",
     "Zbyněk"],
    ["Horák", "Veselý", "Marek", "Černá", "Constantinescu", "Munteanu", "Radu", "Şerban", "Demir", "Aydın",
     "Phan", "Lý", "Iyer", "Banerjee", "Savchenko", "Nikolić", "Economou", "Farkas", "Sato", "Choi", "Zhao",
     "Haddad", "Nasser", "Adeyemi", "Halvorsen", "Sørensen", "Fischer", "Moreau", "Castillo", "Brennan"])
AUTHOR_AFFILIATIONS["classes-new28"] = [
    ("Charles University", "Prague, Czech Republic"), ("Masaryk University", "Brno, Czech Republic"),
    ("Czech Technical University in Prague", "Prague, Czech Republic"),
    ("Babeş-Bolyai University", "Cluj-Napoca, Romania"), ("University of Bucharest", "Bucharest, Romania"),
    ("Alexandru Ioan Cuza University", "Iaşi, Romania"), ("University of Tunis El Manar", "Tunis, Tunisia"),
    ("Middle East Technical University", "Ankara, Turkey"), ("Vietnam National University", "Hanoi, Vietnam"),
    ("Indian Institute of Science", "Bangalore, India"), ("University of Belgrade", "Belgrade, Serbia"),
    ("National Technical University of Athens", "Athens, Greece"), ("University of Szeged", "Szeged, Hungary"),
    ("Seoul National University", "Seoul, South Korea"), ("Peking University", "Beijing, China"),
    ("University of Tokyo", "Tokyo, Japan"), ("University of Ibadan", "Ibadan, Nigeria"),
    ("University of Bergen", "Bergen, Norway"), ("ETH Zurich", "Zurich, Switzerland"),
    ("Université Grenoble Alpes", "Grenoble, France"), ("Utrecht University", "Utrecht, Netherlands"),
    ("Trinity College Dublin", "Dublin, Ireland"), ("University of Toronto", "Toronto, Canada"),
]
AUTHOR_FUNDERS["classes-new28"] = [
    "the Czech Science Foundation (GAČR 21-12345S)", "the Romanian Ministry of Education and Research "
    "(PN-III-P4-ID-PCE-2020-1234)", "the European Research Council (grant 101012345)",
    "the Scientific and Technological Research Council of Turkey (TÜBİTAK 119F123)",
    "the Hungarian National Research, Development and Innovation Office (K 134567)",
    "the National Research Foundation of Korea (2021R1A2C1012345)", "the Research Council of Norway (301234)"]
BILINGUAL28_JOURNALS = [("Czech Journal of Tourism", "Czech J. Tour."), ("Biologia", "Biologia"),
                        ("Acta Geodaetica et Geophysica", "Acta Geod. Geophys."),
                        ("Environmental Monitoring and Assessment", "Environ. Monit. Assess.")]
# The abstract's and the key words' headings with a short abstract, the word before a list's
# last name and the corresponding author's label in each language.
BILINGUAL28_LANGUAGES = {
    "cs": ("Abstrakt", "Klíčová slova", "Cílem práce bylo posoudit změny vlhkosti půdy podél gradientu.",
           "vlhkost půdy; gradient; vegetace", "a", "Autor pro korespondenci"),
    "ro": ("Rezumat", "Cuvinte cheie", "Scopul lucrării a fost evaluarea variației umidității solului de-a lungul "
           "gradientului.", "umiditatea solului; gradient; vegetație", "și", "Autor corespondent")}
MATH28_JOURNALS = [("Journal of Differential Equations", "J. Differential Equations"),
                   ("Journal of Functional Analysis", "J. Funct. Anal."), ("Nonlinear Analysis", "Nonlinear Anal."),
                   ("Journal of Algebra", "J. Algebra"), ("Topology and its Applications", "Topology Appl.")]
MATH28_CLASSES = ["35J60", "35B40", "46E35", "47H10", "16E30", "13D02", "54D30", "37B40"]
EDITORIAL28_JOURNALS = [("Medical Education", "Med. Educ."), ("Journal of Hepatology", "J. Hepatol."),
                        ("Annals of Oncology", "Ann. Oncol."), ("Journal of Ecology", "J. Ecol."),
                        ("Journal of Informetrics", "J. Informetr.")]
EDITORIAL28_ROLES = ["Editor-in-Chief", "Deputy Editor", "Associate Editor", "Managing Editor", "Guest Editor",
                     "Senior Editor", "Editor"]
ABSTRACT28_MEETINGS = ["Abstracts of the 14th Central European Conference on Soil Science",
                       "Book of Abstracts, 9th International Symposium on Applied Mathematics",
                       "22nd Annual Meeting of the Balkan Physical Union -- Abstracts",
                       "Proceedings Abstracts, European Congress of Ecology {year}"]
WORKING28_SERIES = ["Working Paper No. ", "Discussion Paper ", "Law and Economics Working Paper ",
                    "Economics Working Paper Series, No. "]
WORKING28_AUDIENCES = ["seminar participants at Charles University", "participants of the annual meeting of the "
                       "European Association of Law and Economics", "seminar audiences in Bucharest and Vienna",
                       "two anonymous referees"]
LETTER28_JOURNALS = [("Physical Review Letters", "Phys. Rev. Lett."), ("Physics Letters B", "Phys. Lett. B"),
                     ("EPL", "EPL"), ("New Journal of Physics", "New J. Phys."),
                     ("Applied Physics Letters", "Appl. Phys. Lett.")]


# Classes that load hyperref themselves, so that only its options are set.
NEW28_OWN_HYPERREF = {"papertex"}


def new28_doc(cls, p, head, foot, parts):
    # A draft, preprint, conference abstract or working paper prints no journal of its own,
    # though a cited entry on its first pages may name the one drawn for it.
    if p.preprint:
        p.names_no_journal = True
    doc = new20_doc(cls, p, head, foot, parts, cls in NEW28_OWN_HYPERREF)
    if cls == "newlfm":
        # A letter's class numbers no sections by chapters, and has no \thesection to set.
        doc[1] = doc[1].replace(new16_sections(p), "")
    return doc


def new28_numbered(p, g):
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    return order, affs, many, aff


def new28_bilingual(p):
    """ltxguide as a Czech/English or Romanian/English journal's page: the title, one to eight
    names with the numbers of their affiliations, the corresponding author's star and the
    language's "a" or "și" before the last on half the papers, the numbered affiliations and the
    corresponding author's e-mail, the abstract and key words in that language above the English
    ones; the journal's head, now and then with its handling editor, and the DOI on published
    papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new28-bilingual")
    p.authors = p.authors[:8]
    lang = g.choice(["cs", "ro"])
    heading, kw_heading, text, kws, conj, label = BILINGUAL28_LANGUAGES[lang]
    order, affs, many, aff = new28_numbered(p, g)
    star = g.randrange(len(p.authors))
    shown = [tex(p.name(a)) + new12_marks(a, order, many) + ("$^{*}$" if k == star else "")
             for k, a in enumerate(p.authors)]
    last = " " + (conj if g.random() < 0.5 else "and") + " "
    names = shown[0] if len(shown) == 1 else ", ".join(shown[:-1]) + last + shown[-1]
    head, foot = new24_head_foot(p, g, BILINGUAL28_JOURNALS, g.choice(["DOI: ", "https://doi.org/"]))
    if head and g.random() < 0.5:
        editor = new13_other(p, g)[0]
        head = head[:-1] + "\\\\ " + g.choice(["Handling editor: ", "Communicated by ", "Editor: "]) + tex(editor) + "}"
    parts = ["\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\normalsize " + names + "}\\par\\smallskip", "\\noindent{\\footnotesize " + aff
             + "\\\\ $^{*}$" + label + ": \\texttt{" + tex(real_email(p, p.authors[star])) + "}}\\par\\medskip",
             "\\noindent{\\small\\textbf{" + heading + ".} " + text + "\\par\\smallskip\\noindent\\textbf{"
             + kw_heading + ":} " + kws + "}\\par\\medskip",
             "\\noindent{\\small\\textbf{Abstract.} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "}\\par\\medskip",
             ("\\section*{" + ("Poděkování" if lang == "cs" else "Mulțumiri") + "}" + new_funding(p, g))
             if p.funding else ""]
    return new28_doc("ltxguide", p, head, foot, parts), {"class": "ltxguide", "columns": 1, "cover": False}


def new28_caps_join(names):
    if len(names) == 1:
        return names[0]
    return ", ".join(names[:-1]) + (", AND " if len(names) > 2 else " AND ") + names[-1]


def new28_math(p):
    """amsldoc as a mathematics paper: the title and the names in capitals, "AND" before the last,
    the abstract, and at the foot of the page a block of unmarked notes: the date the editors
    received it, now and then the editor who communicated it (no author), the subject classes,
    the key words, and each author's address and e-mail, after the name on half the papers; the
    journal's head on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new28-math")
    p.authors = p.authors[:4]
    order, affs = new_affiliations(p, g)
    names = new28_caps_join([tex(p.name(a).upper()) for a in p.authors])
    head, foot = new24_head_foot(p, g, MATH28_JOURNALS, "")
    foot = ""
    named = g.random() < 0.5
    notes = ["Received by the editors " + MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year) + "."]
    if g.random() < 0.5:
        notes.append("Communicated by " + tex(new13_other(p, g)[0]) + ".")
    notes.append("2010 \\textit{Mathematics Subject Classification.} Primary " + ", ".join(g.sample(MATH28_CLASSES, 2))
                 + ".")
    notes.append("\\textit{Key words and phrases.} " + tex(", ".join(p.keywords)) + ".")
    for a in p.authors:
        notes.append(("(" + tex(p.name(a)) + ") " if named else "") + tex(affs[a["affiliations"][0]])
                     + "\\\\ \\textit{E-mail address}: \\texttt{" + tex(real_email(p, a)) + "}")
    block = "".join("{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + n + "}}" for n in notes)
    parts = ["\\begin{center}{\\large\\bfseries " + tex(p.title.upper()) + "}\\\\[2ex]{\\small " + names
             + "}\\end{center}", block,
             "\\begin{quote}\\footnotesize\\textsc{Abstract.} " + tex(p.abstract()) + "\\end{quote}",
             ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    return new28_doc("amsldoc", p, head, foot, parts), {"class": "amsldoc", "columns": 1, "cover": False}


def new28_editorial(p):
    """limap as an editorial signed by its editors under the title: one to three names, each with
    its role ("Editor-in-Chief") and institution on lines of its own or after it in parentheses;
    no abstract; the journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new28-editorial")
    p.authors = p.authors[:g.choice([1, 2, 2, 2, 3])]
    order, affs = new_affiliations(p, g)
    roles = g.sample(EDITORIAL28_ROLES, len(p.authors))
    if len(p.authors) > 1 and g.random() < 0.5:
        roles[0] = "Editor-in-Chief"
    form = g.choice(["lines", "comma", "paren"])
    if form == "lines":
        signed = "\\\\[1ex]".join("{\\large " + tex(p.name(a)) + "}\\\\ {\\small " + r + "}\\\\ {\\small\\itshape "
                                  + tex(affs[a["affiliations"][0]]) + "}" for a, r in zip(p.authors, roles))
    elif form == "comma":
        signed = "\\\\".join("{\\large " + tex(p.name(a)) + "}, {\\small " + r + "}" for a, r in zip(p.authors, roles))
    else:
        signed = new_join(["{\\large " + tex(p.name(a)) + "} (" + r + ")" for a, r in zip(p.authors, roles)], g)
    head, foot = new24_head_foot(p, g, EDITORIAL28_JOURNALS, g.choice(["https://doi.org/", "DOI: "]))
    parts = ["\\noindent{\\small\\bfseries " + g.choice(["EDITORIAL", "Editorial", "Guest Editorial"]) + "}\\par\\medskip",
             "\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent " + signed + "\\par\\bigskip",
             ("\\noindent{\\small Correspondence: \\texttt{" + tex(real_email(p, p.authors[0])) + "}}\\par\\medskip")
             if form != "lines" else ""]
    return new28_doc("limap", p, head, foot, parts), {"class": "limap", "columns": 1, "cover": False}


def new28_abstract(p):
    """papertex as a conference's abstract: the meeting in the head, the title, one to
    ten names with the numbers of their affiliations, the presenting author underlined or marked
    by a star ("*Presenting author"), the numbered affiliations and e-mail, the abstract's text
    and key words; no journal, volume or DOI."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new28-abstract")
    p.authors = p.authors[:10]
    # The abstract fills its page, with no float above the title; the references reach a second.
    p.body_paragraphs = max(p.body_paragraphs, 3)
    p.floats = ""
    order, affs, many, aff = new28_numbered(p, g)
    presenting = 0 if g.random() < 0.6 else g.randrange(len(p.authors))
    underline = g.random() < 0.5
    shown = []
    for k, a in enumerate(p.authors):
        name = tex(p.name(a))
        if k == presenting and underline:
            name = "\\underline{" + name + "}"
        shown.append(name + new12_marks(a, order, many) + ("$^{*}$" if k == presenting and not underline else ""))
    names = new_join(shown, g)
    note = ("\\\\ $^{*}$" + g.choice(["Presenting author", "Presenting author: ", "Speaker"]).rstrip(": ") + ": "
            if not underline else "\\\\ E-mail: ") + "\\texttt{" + tex(real_email(p, p.authors[presenting])) + "}"
    # A meeting that its head dates is the paper's year's.
    head = "{\\small " + g.choice(ABSTRACT28_MEETINGS).replace("{year}", str(p.year)) + "}"
    parts = ["\\begin{center}{\\large\\bfseries " + tex(p.title) + "}\\\\[1.5ex]{\\normalsize " + names
             + "}\\\\[1ex]{\\footnotesize\\itshape " + aff + "}{\\footnotesize " + note + "}\\end{center}",
             "\\noindent{\\small " + tex(p.abstract()) + "\\par\\smallskip\\noindent\\textbf{Keywords:} "
             + tex(", ".join(p.keywords)) + "}\\par\\medskip"]
    return new28_doc("papertex", p, head, "", parts), {"class": "papertex", "columns": 1, "cover": False}


def new28_working(p):
    """scrreport as a law or economics working paper: the series and number in the head, the
    title, one to four names with marks of notes and the version's date; the notes give each
    author's institution and e-mail and thank people who are no authors ("We thank ..."); the
    abstract, JEL classes and key words; no journal."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new28-working")
    p.authors = p.authors[:4]
    order, affs = new_affiliations(p, g)
    marks = ["*", "\\dagger", "\\ddagger", "\\S"]
    shown = [tex(p.name(a)) + "$^{" + marks[k] + "}$" for k, a in enumerate(p.authors)]
    names = new_join(shown, g)
    thanked = new13_other(p, g, 3)
    thanks = ("We " if len(p.authors) > 1 else "I ") + "thank " + tex(thanked[0]) + ", " + tex(thanked[1]) + " and " \
        + tex(thanked[2]) + ", as well as " + g.choice(WORKING28_AUDIENCES) + ", for helpful comments. " \
        + ("All errors are our own." if len(p.authors) > 1 else "All errors are mine.")
    notes = []
    for k, a in enumerate(p.authors):
        n = "$^{" + marks[k] + "}$" + tex(affs[a["affiliations"][0]]) + ". E-mail: \\texttt{" + tex(real_email(p, a)) + "}."
        if k == 0:
            n += " " + thanks
        notes.append(n)
    block = "".join("{\\renewcommand\\thefootnote{}\\footnotetext{\\footnotesize " + n + "}}" for n in notes)
    head = "{\\small " + g.choice(WORKING28_SERIES) + str(p.year) + "-" + str(g.randint(1, 40)).zfill(2) + "}"
    parts = ["\\begin{center}{\\LARGE " + tex(p.title) + "}\\\\[3ex]{\\large " + names + "}\\\\[2ex]{\\small "
             + g.choice(["This version: ", "Draft: ", ""]) + MONTHS[p.month] + " " + str(p.year) + "}\\end{center}", block,
             "\\begin{quote}\\small\\textbf{Abstract.} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{JEL Classification:} K21, L40, D43\\par\\noindent\\textbf{Keywords:} "
             + tex(", ".join(p.keywords)) + "\\end{quote}",
             ("\\section*{Funding}" + new_funding(p, g)) if p.funding else ""]
    return new28_doc("scrreport", p, head, "", parts), {"class": "scrreport", "columns": 1, "cover": False}


def new28_letter(p):
    """newlfm as a two-column physics letter: the front matter in the first column, eight to
    twenty names grouped by their affiliations (each group's names over its institution) or with
    the numbers of their numbered affiliations, which run on into the second column; the dates
    received and published; the journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new28-letter")
    p.authors = p.authors[:20]
    if len(p.authors) < 8:
        new24_more(p, g, g.randint(8, 20))
    p.body_paragraphs = max(p.body_paragraphs, g.randint(4, 6))
    # No float above the title in the first column.
    p.floats = ""
    order, affs = new_affiliations(p, g)
    if g.random() < 0.5:
        # Grouped: the names of each first affiliation over it, in the order the page prints them.
        groups = []
        printed = []
        for x in order:
            members = [a for a in p.authors if a["affiliations"][0] == x]
            printed += members
            if members:
                groups.append("{\\small " + new_join([tex(p.name(a)) for a in members], g) + "}\\\\ {\\footnotesize\\itshape "
                              + tex(affs[x]) + "}")
        front = "\\\\[1ex]".join(groups)
        p.authors = printed
    else:
        many = len(order) > 1
        names = new_join([tex(p.name(a)) + new12_marks(a, order, many) for a in p.authors], g)
        front = "{\\small " + names + "}\\\\[1ex]{\\footnotesize\\itshape " + "\\\\ ".join(
            ("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order)) + "}"
    head, foot = new24_head_foot(p, g, LETTER28_JOURNALS, g.choice(["DOI: ", "https://doi.org/"]))
    dates = "(Received " + str(g.randint(1, 28)) + " " + MONTHS[(p.month + 9) % 12] + " " + str(
        p.year - (1 if p.month < 3 else 0)) + (
        "; published " + str(g.randint(1, 28)) + " " + MONTHS[p.month] + " " + str(p.year) if not p.preprint else "") + ")"
    parts = ["\\twocolumn", "\\begin{center}{\\large\\bfseries " + tex(p.title) + "}\\\\[1.5ex]" + front
             + "\\\\[1ex]{\\footnotesize " + dates + "}\\end{center}",
             "\\noindent{\\small " + tex(p.abstract()) + "}\\par\\medskip",
             ("\\noindent{\\small " + new_funding(p, g) + "}\\par") if p.funding else ""]
    return new28_doc("newlfm", p, head, foot, parts), {"class": "newlfm", "columns": 2, "cover": False}


LAYOUTS.update({"new28-bilingual": new28_bilingual, "new28-math": new28_math, "new28-editorial": new28_editorial,
                "new28-abstract": new28_abstract, "new28-working": new28_working, "new28-letter": new28_letter})
AUTHOR_SETS = AUTHOR_SETS + ("classes-new28",)
FEATURE_SETS.add("classes-new28")



# -- the set "classes-new29": a Hungarian/English or Slovak/English page, a chemistry communication
# whose table-of-contents graphic and its caption stand above the names, a medical case series whose
# authors and affiliations stand in a labelled box, a preprint dated in its head as a draft, a
# proceedings paper with three author boxes in a row over a fourth centred below, and a humanities
# article whose author and institution close its first page -- ijdc-v9 (bilingual), scrarticle
# (chemistry), msu-thesis (case series), nddiss2e (draft preprint), uafthesis (proceedings),
# brandeis-dissertation (humanities).
# Seeds quillery-classes-new29-1 and -3 are tuned on; quillery-classes-new29-2 and -4 are scored
# only in totals.
NEW29_CLASS_LAYOUTS = ["new29-bilingual", "new29-chem", "new29-cases", "new29-draft", "new29-proceedings",
                       "new29-humanities"]
NEW29_CLASS_SOMETIMES_PREPRINTS = {"new29-bilingual", "new29-chem", "new29-cases", "new29-humanities"}
NEW29_CLASS_PREPRINTS = {"new29-draft", "new29-proceedings"}
REAL_NAME_COUNTS["classes-new29"] = ([1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 5, 6, 7, 8, 9, 10, 12, 14, 16, 19, 22,
                                      26, 30], 5)
COMPOUND_NAMES["classes-new29"] = [
    ("Zsófia", "Szőke-Nemes"), ("Ferenc", "Bíró"), ("Enikő", "Hegedűs"), ("László Péter", "Gyöngyösi"),
    ("Ľubomír", "Šťastný"), ("Zuzana", "Kováčová-Ďurišová"), ("Miroslav", "Hruška"), ("Ľudmila", "Pálková"),
    ("Ştefan", "Ţurcanu"), ("Cătălina", "Puşcaşu"), ("Bogdan Ştefan", "Niţă"), ("Ileana", "Mureşan-Ţăranu"),
    ("William", "Carter III"), ("Robert E.", "Lawson Jr."), ("James", "Whitaker Sr."), ("Henry", "Ashford Jr."),
    ("Friedrich", "zu Solms"), ("Gustaf", "af Klint"), ("Erik", "av Rosen"), ("Pádraig", "Ó Súilleabháin"),
    ("Seán", "Mac Cárthaigh"), ("Abdel Rahman", "El-Khatib"), ("Nadia", "Ben Youssef"), ("Emine", "Karagöz"),
    ("Ömer Faruk", "Şahin"), ("Thi Mai", "Đoàn"), ("Quang Huy", "Lê"), ("Srinivasa", "Raghavan"),
    ("Deepika", "Venkataraman"), ("Yaroslav", "Hrytsenko"), ("Nikola", "Đorđević"), ("Athanasios", "Georgakopoulos"),
    ("Vasiliki", "Tsoukala-Mitsou"), ("Tomáš", "Čermák"), ("Min-ho", "Lee"), ("Yu-Ting", "Chang"),
    ("Jianguo", "Li"), ("Kenji", "Matsumoto"), ("Anne-Sophie", "de Saint-Exupéry"),
]
PLAIN_NAMES["classes-new29"] = (
    ["Ákos", "Gyöngyi", "Botond", "Tünde", "Matúš", "Jarmila", "Radoslava", "Sorin", "Tudor", "Doina",
     "Mirela", "Burak", "Sevgi", "Tuan", "Ngoc Anh", "Karthik", "Lavanya", "Taras", "Snježana", "Panagiotis",
     "Chrysoula", "Vratislav", "Jiwoo", "Haoran", "Yoshiro", "Adaeze", "Babajide", "Leifur", "Ragnhild",
     "Cosmin"],
    ["Takács", "Szabó", "Lukáč", "Baláž", "Oprea", "Dragomir", "Ţuţuianu", "Boboc", "Yıldırım", "Koç",
     "Trinh", "Võ", "Subramanian", "Mukherjee", "Shevchuk", "Marković", "Pappas", "Kyriakidou", "Beneš",
     "Procházková", "Ito", "Han", "Liang", "Okonkwo", "Eze", "Gunnarsson", "Thorsen", "Mahmoud", "Aziz",
     "Delacroix"])
AUTHOR_AFFILIATIONS["classes-new29"] = [
    ("Eötvös Loránd University", "Budapest, Hungary"), ("University of Debrecen", "Debrecen, Hungary"),
    ("Budapest University of Technology and Economics", "Budapest, Hungary"),
    ("Comenius University in Bratislava", "Bratislava, Slovakia"),
    ("Slovak University of Technology", "Bratislava, Slovakia"), ("Pavol Jozef Šafárik University", "Košice, Slovakia"),
    ("Politehnica University of Timişoara", "Timişoara, Romania"), ("Transilvania University of Braşov",
                                                                     "Braşov, Romania"),
    ("Ankara University", "Ankara, Turkey"), ("Hanoi University of Science and Technology", "Hanoi, Vietnam"),
    ("Indian Institute of Technology Madras", "Chennai, India"), ("Taras Shevchenko National University of Kyiv",
                                                                  "Kyiv, Ukraine"),
    ("University of Zagreb", "Zagreb, Croatia"), ("Aristotle University of Thessaloniki", "Thessaloniki, Greece"),
    ("KAIST", "Daejeon, South Korea"), ("Tsinghua University", "Beijing, China"), ("Kyoto University", "Kyoto, Japan"),
    ("University of Lagos", "Lagos, Nigeria"), ("University of Iceland", "Reykjavík, Iceland"),
    ("Cairo University", "Giza, Egypt"), ("Uppsala University", "Uppsala, Sweden"),
    ("University of Virginia", "Charlottesville, VA, USA"), ("National University of Ireland Galway", "Galway, Ireland"),
]
AUTHOR_FUNDERS["classes-new29"] = [
    "the National Research, Development and Innovation Fund of Hungary (NKFIH K 138762)",
    "the Slovak Research and Development Agency (APVV-20-0123)", "the Scientific Grant Agency VEGA (1/0456/21)",
    "the Romanian Executive Agency for Higher Education (UEFISCDI PN-III-P1-1.1-TE-2021-0789)",
    "the European Research Council (grant 101043210)", "the National Science Foundation (CHE-2034567)",
    "the Swedish Research Council (2020-04321)"]
BILINGUAL29_JOURNALS = [("Acta Zoologica Academiae Scientiarum Hungaricae", "Acta Zool. Acad. Sci. Hung."),
                        ("Biologia", "Biologia"),
                        ("Agriculturae Conspectus Scientificus", "Agric. Conspec. Sci.")]
# The abstract's and the key words' headings with a short abstract, the word before a list's
# last name and the corresponding author's label in each language.
BILINGUAL29_LANGUAGES = {
    "hu": ("Összefoglalás", "Kulcsszavak", "A munka célja a talajnedvesség változásainak vizsgálata volt egy "
           "gradiens mentén.", "talajnedvesség; gradiens; növényzet", "és", "Levelező szerző"),
    "sk": ("Abstrakt", "Kľúčové slová", "Cieľom práce bolo posúdiť zmeny vlhkosti pôdy pozdĺž gradientu.",
           "vlhkosť pôdy; gradient; vegetácia", "a", "Korešpondenčný autor")}
CHEM29_JOURNALS = [("Chemical Communications", "Chem. Commun."), ("Organic Letters", "Org. Lett."),
                   ("ACS Medicinal Chemistry Letters", "ACS Med. Chem. Lett.")]
CHEM29_CAPTIONS = ["A one-pot cascade gives access to fused heterocycles under mild conditions.",
                   "Visible light drives the selective oxidation of benzylic alcohols on a copper framework.",
                   "A chiral phosphoric acid controls two stereocentres in a single step.",
                   "Tuning the linker length switches the cage from fluorescent to phosphorescent."]
CASES29_JOURNALS = [("Journal of Medical Case Reports", "J. Med. Case Rep."),
                    ("BMC Infectious Diseases", "BMC Infect. Dis."),
                    ("Pediatric Urology Case Reports", "Pediatr. Urol. Case Rep.")]
HUMANITIES29_JOURNALS = [("History and Theory", "Hist. Theory"), ("Journal of Applied Philosophy", "J. Appl. Philos."),
                         ("The Economic History Review", "Econ. Hist. Rev."),
                         ("Social Science History", "Soc. Sci. Hist.")]
# The meetings' proceedings and what the head prints after them, the year of the paper filled in.
PROCEEDINGS29_MEETINGS = [("Proceedings of the 17th International Conference on Computational Mechanics", ", {}"),
                          ("Proceedings of the {} Symposium on Applied Acoustics", ""),
                          ("Proceedings of the 11th Workshop on Spatial Data Infrastructures", " ({})"),
                          ("Proceedings of the 6th European Conference on Structural Control", ", {}")]


# Classes that load hyperref themselves, so that only its options are set.
NEW29_OWN_HYPERREF = {"ijdc-v9", "nddiss2e"}


# The generational suffixes that some of the set's family names carry on the page.
NEW29_SUFFIXES = (" Jr.", " Sr.", " III")


def new29_doc(cls, p, head, foot, parts):
    # ijdc-v9 heads its later pages with its own journal and a DOI of its own numbers; the
    # journal's page carries plain page numbers there.
    preamble = "\\pagestyle{plain}\n" if cls == "ijdc-v9" else ""
    # nddiss2e's draft line stamps the clock time the file was typeset: fixed, so that a seed's
    # papers come out the same at every run.
    if cls == "nddiss2e":
        preamble += "\\time=600\n"
    doc = new20_doc(cls, p, head, foot, parts, cls in NEW29_OWN_HYPERREF, preamble=preamble)
    # The page prints a name's suffix ("Henry Ashford Jr."); the truth gives the name without
    # it, as the extraction reads names from an author line.
    for a in p.authors:
        for suffix in NEW29_SUFFIXES:
            if a["surname"].endswith(suffix):
                a["surname"] = a["surname"][:-len(suffix)]
    return doc


def new29_numbered(p, g, star):
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    shown = [tex(p.name(a)) + new12_marks(a, order, many) + ("$^{*}$" if k == star else "")
             for k, a in enumerate(p.authors)]
    aff = "\\\\ ".join(("$^{" + str(k + 1) + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    return order, affs, shown, aff


def new29_bilingual(p):
    """ijdc-v9 as a Hungarian/English or Slovak/English journal's page: the title, one to eight
    names with the numbers of their affiliations, the corresponding author's star and the
    language's "és" or "a" before the last on half the papers, the numbered affiliations and the
    corresponding author's e-mail, the abstract and key words in that language above the English
    ones; the journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new29-bilingual")
    p.authors = p.authors[:8]
    lang = g.choice(["hu", "sk"])
    heading, kw_heading, text, kws, conj, label = BILINGUAL29_LANGUAGES[lang]
    star = g.randrange(len(p.authors))
    order, affs, shown, aff = new29_numbered(p, g, star)
    last = " " + (conj if g.random() < 0.5 else "and") + " "
    names = shown[0] if len(shown) == 1 else ", ".join(shown[:-1]) + last + shown[-1]
    head, foot = new24_head_foot(p, g, BILINGUAL29_JOURNALS, g.choice(["DOI: ", "https://doi.org/"]))
    parts = ["\\noindent{\\LARGE\\bfseries " + tex(p.title) + "}\\par\\medskip",
             "\\noindent{\\normalsize " + names + "}\\par\\smallskip", "\\noindent{\\footnotesize " + aff
             + "\\\\ $^{*}$" + label + ": \\texttt{" + tex(real_email(p, p.authors[star])) + "}}\\par\\medskip",
             "\\noindent{\\small\\textbf{" + heading + "} " + text + "\\par\\smallskip\\noindent\\textbf{"
             + kw_heading + ":} " + kws + "}\\par\\medskip",
             "\\noindent{\\small\\textbf{Abstract} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "}\\par\\medskip",
             ("\\section*{" + ("Köszönetnyilvánítás" if lang == "hu" else "Poďakovanie") + "}" + new_funding(p, g))
             if p.funding else ""]
    return new29_doc("ijdc-v9", p, head, foot, parts), {"class": "ijdc-v9", "columns": 1, "cover": False}


def new29_chem(p):
    """scrarticle as a chemistry communication: "COMMUNICATION" over the title, a framed
    table-of-contents graphic with its one-sentence caption above the names, one to ten names with
    the letters of their affiliations and the corresponding author's star, the lettered
    affiliations and e-mail, the abstract; the journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new29-chem")
    p.authors = p.authors[:10]
    p.floats = ""
    order, affs = new_affiliations(p, g)
    many = len(order) > 1
    star = 0 if g.random() < 0.3 else len(p.authors) - 1
    shown = [tex(p.name(a)) + new12_marks(a, order, many, letters=True) + ("$^{*}$" if k == star else "")
             for k, a in enumerate(p.authors)]
    names = new_join(shown, g)
    aff = "\\\\ ".join(("$^{" + "abcdefgh"[k] + "}$" if many else "") + tex(affs[x]) for k, x in enumerate(order))
    head, foot = new24_head_foot(p, g, CHEM29_JOURNALS, g.choice(["DOI: ", "https://doi.org/"]))
    toc = ("\\begin{center}\\fbox{\\parbox{0.8\\linewidth}{\\centering\\rule{0pt}{2.5cm}\\textit{[graphical abstract]}"
           "\\rule{0pt}{2.5cm}}}\\\\[0.5ex]\\parbox{0.8\\linewidth}{\\small " + g.choice(CHEM29_CAPTIONS)
           + "}\\end{center}")
    parts = ["\\noindent{\\small\\sffamily\\bfseries " + g.choice(["COMMUNICATION", "Communication", "Letter"])
             + "}\\par\\medskip",
             "\\noindent{\\Large\\bfseries " + tex(p.title) + "}\\par\\medskip"]
    caption_first = g.random() < 0.6
    if caption_first:
        parts.append(toc)
    parts += ["\\noindent{\\normalsize " + names + "}\\par\\smallskip",
              "\\noindent{\\footnotesize\\itshape " + aff + "}\\par\\noindent{\\footnotesize $^{*}$E-mail: \\texttt{"
              + tex(real_email(p, p.authors[star])) + "}}\\par\\medskip"]
    if not caption_first:
        parts.append(toc)
    parts += ["\\noindent{\\small\\bfseries " + tex(p.abstract()) + "}\\par\\medskip",
              ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    return new29_doc("scrarticle", p, head, foot, parts), {"class": "scrarticle", "columns": 1, "cover": False}


def new29_cases(p):
    """msu-thesis as a medical case series: "CASE SERIES" or "Case Report" over the title, a
    framed box with "Authors:" and the names with the numbers of their affiliations, and
    "Affiliations:" with the numbered list, the corresponding author's e-mail below; "Background:",
    "Case presentation:" and "Keywords:"; the journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new29-cases")
    p.authors = p.authors[:12]
    star = 0
    order, affs, shown, aff = new29_numbered(p, g, star)
    names = new_join(shown, g) if g.random() < 0.5 else ", ".join(shown)
    head, foot = new24_head_foot(p, g, CASES29_JOURNALS, g.choice(["DOI: ", "https://doi.org/"]))
    box = ("\\noindent\\fbox{\\parbox{0.96\\linewidth}{\\small\\textbf{Authors:} " + names + "\\\\[0.5ex]"
           "\\textbf{Affiliations:} {\\footnotesize " + aff + "}\\\\[0.5ex]\\textbf{"
           + g.choice(["Correspondence:", "Corresponding author:"]) + "} \\texttt{"
           + tex(real_email(p, p.authors[star])) + "}}}\\par\\medskip")
    abstract = tex(p.abstract())
    parts = ["\\noindent{\\small\\bfseries " + g.choice(["CASE SERIES", "Case Report", "Case series"]) + "}\\par\\medskip",
             "\\noindent{\\LARGE " + tex(p.title) + "}\\par\\medskip", box,
             "\\noindent{\\small\\textbf{Background:} " + abstract + "\\par\\smallskip\\noindent\\textbf{Case "
             "presentation:} We describe three patients seen over two years.\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex("; ".join(p.keywords)) + "}\\par\\medskip",
             ("\\section*{Funding}" + new_funding(p, g)) if p.funding else ""]
    return new29_doc("msu-thesis", p, head, foot, parts), {"class": "msu-thesis", "columns": 1, "cover": False}


def new29_draft(p):
    """nddiss2e as a preprint: "Draft version June 4, 2019" or "Dated: June 4, 2019" at the head
    (the class stamps its own draft line at the foot), the title, one to eight names with the
    numbers of their affiliations, the numbered affiliations, the abstract; no journal."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new29-draft")
    p.authors = p.authors[:8]
    star = g.randrange(len(p.authors)) if g.random() < 0.5 else -1
    order, affs, shown, aff = new29_numbered(p, g, star)
    names = new_join(shown, g)
    date = MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year)
    head = "{\\small " + g.choice(["Draft version " + date, "Dated: " + date, "Draft version " + date
                                   + " \\hfill Preprint typeset with \\LaTeX"]) + "}"
    dated = g.random() < 0.5
    parts = ["\\begin{center}{\\Large\\bfseries " + tex(p.title) + "}\\\\[2ex]{\\normalsize " + names
             + "}\\\\[1ex]{\\footnotesize\\itshape " + aff + "}"
             + ("\\\\[1ex]{\\footnotesize $^{*}$" + tex(real_email(p, p.authors[star])) + "}" if star >= 0 else "")
             + ("\\\\[1ex]{\\small (Dated: " + date + ")}" if dated else "") + "\\end{center}",
             "\\begin{quote}\\small\\textbf{Abstract.} " + tex(p.abstract()) + "\\end{quote}",
             ("\\section*{Acknowledgments}" + new_funding(p, g)) if p.funding else ""]
    return new29_doc("nddiss2e", p, head, "", parts), {"class": "nddiss2e", "columns": 1, "cover": False}


def new29_proceedings(p):
    """uafthesis as a proceedings paper: the meeting in the head, the title, and four author boxes,
    three in a row over a fourth centred below (two or three in one row where fewer), each name
    over its department, institution, town and e-mail; the abstract; the proceedings are the
    journal, with no volume, pages or DOI."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new29-proceedings")
    p.authors = p.authors[:4]
    order, affs = new_affiliations(p, g)

    def box(a):
        return ("\\begin{tabular}[t]{c}\\large " + tex(p.name(a)) + "\\\\ \\small " + tex(affs[a["affiliations"][0]])
                .replace(", ", "\\\\ \\small ", 1) + "\\\\ \\small\\texttt{" + tex(real_email(p, a)) + "}\\end{tabular}")
    boxes = [box(a) for a in p.authors]
    rows = boxes[:3]
    block = "\\hfill".join(rows)
    if len(boxes) > 3:
        block += "\\\\[2ex]" + boxes[3]
    # The proceedings that the head names are the paper's journal, as on the other sets' workshops.
    meeting, after = g.choice(PROCEEDINGS29_MEETINGS)
    p.journal, p.journal_short = meeting.format(p.year), ""
    head = "{\\small " + tex(p.journal) + after.format(p.year) + "}"
    parts = ["\\begin{center}{\\LARGE\\bfseries " + tex(p.title) + "}\\\\[3ex]{\\footnotesize " + block
             + "}\\end{center}",
             "\\begin{quote}\\small\\textbf{Abstract.} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textbf{Keywords:} " + tex(", ".join(p.keywords)) + "\\end{quote}",
             ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    return new29_doc("uafthesis", p, head, "", parts), {"class": "uafthesis", "columns": 1, "cover": False}


def new29_humanities(p):
    """brandeis-dissertation as a humanities article: the title, the abstract and key words, the
    text, and at the very end of the first page the author's name (two now and then) and
    institution, set right, with the e-mail; the journal's head and the DOI on published papers."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new29-humanities")
    p.authors = p.authors[:g.choice([1, 1, 1, 2])]
    p.floats = ""
    order, affs = new_affiliations(p, g)
    head, foot = new24_head_foot(p, g, HUMANITIES29_JOURNALS, g.choice(["DOI: ", "https://doi.org/"]))
    signed = "\\\\[1ex]".join("\\textsc{" + tex(p.name(a)) + "}\\\\ \\textit{" + tex(affs[a["affiliations"][0]])
                              + "}\\\\ \\texttt{" + tex(real_email(p, a)) + "}" for a in p.authors)
    parts = ["\\begin{center}{\\LARGE " + tex(p.title) + "}\\end{center}",
             "\\begin{quote}\\small\\textsc{Abstract.} " + tex(p.abstract()) + "\\par\\smallskip\\noindent"
             "\\textsc{Keywords:} " + tex(", ".join(p.keywords)) + "\\end{quote}",
             "\\noindent " + tex(p.abstract()) + "\\par\\vfill\\begin{flushright}\\small " + signed
             + "\\end{flushright}\\newpage",
             ("\\section*{Acknowledgements}" + new_funding(p, g)) if p.funding else ""]
    return new29_doc("brandeis-dissertation", p, head, foot, parts), {"class": "brandeis-dissertation", "columns": 1,
                                                                      "cover": False}


LAYOUTS.update({"new29-bilingual": new29_bilingual, "new29-chem": new29_chem, "new29-cases": new29_cases,
                "new29-draft": new29_draft, "new29-proceedings": new29_proceedings,
                "new29-humanities": new29_humanities})
AUTHOR_SETS = AUTHOR_SETS + ("classes-new29",)
FEATURE_SETS.add("classes-new29")



# -- the set "classes-new30": the five classes that lose the most names, in the forms of their front
# matter that their users' papers carry and the sets before draw in other forms -- amsart with
# many authors whose "AND" falls across the lines, two addresses, current addresses and two
# e-mails for one author; acmart's journal and conference formats with many author blocks,
# institutions on several lines, additional affiliations, notes and the review option's line
# numbers; IEEEtran's conference blocks with several names and \IEEEauthorrefmark, and its
# compsoc journal mode with \IEEEcompsocitemizethanks; cas-sc and cas-dc with \author[1,2]{...}
# and its prefix, degree, role and deceased options, \cormark, \fnmark, \credit and \nonumnote;
# revtex4-2 with a \collaboration, \noaffiliation, many superscript addresses and shared
# groups of addresses. The names are those of the pools the sets share.
# Seeds quillery-classes-new30-1 and -3 are tuned on; quillery-classes-new30-2 and -4 are scored
# only in totals.
NEW30_CLASS_LAYOUTS = ["new30-amsart", "new30-acmart", "new30-ieee", "new30-cas", "new30-revtex"]
REAL_NAME_COUNTS["classes-new30"] = ([1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20], 5)
# The pools of the sets that drew these classes before and of the latest set, so that family
# names of two words, particles, initials and accents come as they did there.
COMPOUND_NAMES["classes-new30"] = COMPOUND_NAMES["authors-real2"] + COMPOUND_NAMES["classes-new29"]
PLAIN_NAMES["classes-new30"] = (PLAIN_NAMES["authors-real2"][0] + PLAIN_NAMES["classes-new29"][0],
                                PLAIN_NAMES["authors-real2"][1] + PLAIN_NAMES["classes-new29"][1])
AUTHOR_AFFILIATIONS["classes-new30"] = AUTHOR_AFFILIATIONS["authors-real2"]
AUTHOR_FUNDERS["classes-new30"] = AUTHOR_FUNDERS["authors-real2"] + AUTHOR_FUNDERS["classes-new29"]
NEW30_COLLABORATIONS = ["HELIOS", "NOvA-T", "BlueSky", "KamLAND-Z", "ARGO-YBJ2", "Pierre Auger-N"]
NEW30_CAS_PREFIXES = ["Dr.", "Prof.", "Sir", "Dr"]
NEW30_CAS_DEGREES = ["PhD", "MD", "MSc", "PhD, MD"]
NEW30_CAS_ROLES = ["Researcher", "Co-ordinator", "Supervisor", "Software"]
NEW30_CREDIT = ["Conceptualization, Methodology, Software", "Data curation, Writing - Original draft preparation",
                "Visualization, Investigation", "Supervision", "Writing - Review \\& Editing, Funding acquisition"]


def amsart_running_title(title):
    """The short form of a title that amsart's odd sheets set in capitals as their running head,
    the sheet's number at its end, or "" for the title itself: a title much longer than the head's
    measure would run past the sheet's edges and hide the number, so authors give it its part
    before the colon or its first words."""
    if len(title) <= 90:
        return ""
    head = title.split(":")[0].strip()
    if len(head) <= 60:
        return head
    words = []
    for w in head.split():
        if len(" ".join(words + [w])) > 60:
            break
        words.append(w)
    return " ".join(words)


def new30_amsart(p):
    """amsart with many authors, whose "AND" before the last falls across the lines of capitals:
    each \\author with its \\address, now and then two addresses or a \\curraddr, one or two
    e-mails in \\email, a \\thanks of support or of the corresponding author; the authors of one
    address given it once; a \\dedicatory, \\subjclass, \\keywords, the journal's head."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new30-amsart")
    p.msc_year = 0
    if len(p.authors) < 4 and g.random() < 0.6:
        # Many authors: the list of capitals runs over two or three lines.
        more = real_author_names(p, p.author_set, random.Random(p.title + "/new30-amsart-more"))
        seen = {a["surname"] for a in p.authors}
        p.authors = p.authors + [a for a in more if a["surname"] not in seen][:g.randint(3, 8)]
    affs = real2_affiliations(p)
    auth = []
    previous = None
    for i, a in enumerate(p.authors):
        s = "\\author{" + tex(p.name(a)) + "}\n"
        first = a["affiliations"][0]
        if first != previous or g.random() < 0.4:
            s += "\\address{" + tex(real2_address(g, *affs[first])) + "}\n"
            if len(a["affiliations"]) > 1 and g.random() < 0.5:
                s += "\\address{" + tex(real2_address(g, *affs[a["affiliations"][1]], street=False)) + "}\n"
        previous = first
        if g.random() < 0.12:
            s += "\\curraddr{" + tex(real2_address(g, *affs[(first + 2) % 5], street=False)) + "}\n"
        if g.random() < 0.8:
            mail = real_email(p, a)
            if g.random() < 0.2:
                mail += ", " + mail.split("@")[0] + "@" + g.choice(pools.EMAIL_DOMAINS)
            s += "\\email{" + tex(mail) + "}\n"
        if i == 0 and g.random() < 0.25:
            s += "\\thanks{Corresponding author: " + tex(p.name(a)) + ".}\n"
        elif g.random() < 0.12:
            s += ("\\thanks{The " + ["first", "second", "third", "fourth", "fifth"][min(i, 4)]
                  + " author was supported by " + tex(g.choice(AUTHOR_FUNDERS[p.author_set])) + ".}\n")
        auth.append(s)
    logo = ""
    if f.random() < 0.3:
        logo = ("\\makeatletter\\def\\publname{" + tex(p.journal).upper() + "}\\issueinfo{" + str(p.volume)
                + "}{" + str(p.issue) + "}{" + MONTHS[p.month] + "}{" + str(p.year) + "}"
                + "\\def\\pageinfo{Pages " + p.pages_text() + "}"
                + ("\\PII{" + tex(p.doi) + "}" if p.doi_printed else "\\PII{}") + "\\makeatother")
    honoured = g.choice(COMPOUND_NAMES[p.author_set])
    dedication = ("\\dedicatory{" + g.choice(["Dedicated to ", "To "]) + tex(honoured[0] + " " + honoured[1])
                  + g.choice([" on the occasion of his 65th birthday", ", with admiration", ""]) + "}"
                  if g.random() < 0.12 else "")
    years = [y for y in (2000, 2010, 2020) if y <= p.year] or [2000]
    head = amsart_running_title(p.title)
    head = "[" + tex(head) + "]" if head else ""
    doc = ["\\documentclass[" + g.choice(["10pt", "11pt", "12pt"]) + "]{amsart}", preamble_common(p),
           "\\usepackage{amssymb}", hyperref_lines(p), logo, "\\begin{document}",
           "\\title" + head + "{" + tex(p.title) + "}", "\n".join(auth),
           ("\\thanks{" + p.funding + "}") if p.funding and g.random() < 0.5 else "", dedication,
           "\\date{" + g.choice([p.dates_line(), MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year), ""])
           + "}",
           ("\\subjclass[" + str(g.choice(years)) + "]{" + str(g.randint(11, 94)) + g.choice("ABCDEFGHJKLMNPQ")
            + str(g.randint(10, 99)) + ", " + str(g.randint(11, 94)) + g.choice("ABCDEFGHJKLMNPQ")
            + str(g.randint(10, 99)) + "}") if g.random() < 0.7 else "",
           "\\keywords{" + tex(", ".join(p.keywords)) + "}" if g.random() < 0.7 else "",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.table_before_title, "\\maketitle", p.body(), "\\end{document}"]
    return doc, {"class": "amsart", "columns": 1, "cover": False}


def new30_acm_affiliation(g, inst, place, dept):
    """An \\affiliation with the department and the institution on lines of their own (two
    \\institution fields, as the class allows), a street and a postcode now and then."""
    parts = place.split(", ")
    city, country = parts[0], parts[-1]
    state = parts[1] if len(parts) == 3 else ""
    fields = ("\\institution{" + tex(dept) + "}" if dept else "") + "\\institution{" + tex(inst) + "}"
    if g.random() < 0.3:
        fields += "\\streetaddress{" + tex(g.choice(REAL2_STREETS)) + "}"
    fields += "\\city{" + tex(city) + "}"
    if state:
        fields += "\\state{" + tex(state) + "}"
    if g.random() < 0.3:
        fields += "\\postcode{" + str(g.randint(10000, 99999)) + "}"
    return "\\affiliation{" + fields + "\\country{" + tex(country) + "}}"


def new30_acmart(p):
    """acmart with many author blocks: in a journal format (names in capitals, each with its
    institutions) or in sigconf or sigplan (blocks in rows), each author's \\affiliation with the
    department and institution on lines of their own, an \\additionalaffiliation, notes by
    \\authornote and \\authornotemark, one or two e-mails; the review option's line numbers in
    the margins now and then."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new30-acmart")
    p.authors = p.authors[:14]
    # The class sets its title block over the whole width, after the abstract in the source: a
    # float before it, or a paragraph after the abstract (the paper sets' subject classification
    # and DOI footnote), takes a page of its own. The class prints its own DOI and concepts.
    p.table_before_title = ""
    p.msc_year = 0
    p.doi_footnote = False
    journal = g.random() < 0.45
    review = g.random() < 0.3
    affs = real2_affiliations(p)
    depts = {x: (g.choice(ACM_DEPARTMENTS_REAL + REAL2_DEPARTMENTS) if g.random() < 0.6 else "") for x in range(5)}
    equal = len(p.authors) > 1 and g.random() < 0.35
    auth = []
    for i, a in enumerate(p.authors):
        block = "\\author{" + tex(p.name(a)) + "}"
        if g.random() < 0.25:
            block += "\\orcid{" + orcid_id(g) + "}"
        if equal and i == 0:
            block += "\\authornote{" + g.choice(["Both authors contributed equally to this research.",
                                                 "These authors contributed equally."]) + "}"
        elif equal and i == 1:
            block += "\\authornotemark[1]"
        if len(a["affiliations"]) > 1 and g.random() < 0.3:
            inst2, place2 = affs[a["affiliations"][1]]
            block += ("\\additionalaffiliation{\\institution{" + tex(inst2) + "}\\city{" + tex(place2.split(", ")[0])
                      + "}\\country{" + tex(place2.split(", ")[-1]) + "}}")
        x = a["affiliations"][0]
        block += "\n" + new30_acm_affiliation(g, affs[x][0], affs[x][1], depts[x])
        if g.random() < 0.75:
            block += "\n\\email{" + tex(real_email(p, a)) + "}"
        auth.append(block)
    t1 = g.random() < 0.5 or any(ord(ch) > 255 for a in p.authors for ch in p.name(a))
    t = p.pdf_title()
    options = []
    if journal:
        fmt, code = g.choice(ACM_JOURNALS)
        p.journal, p.journal_short = ACM_JOURNAL_NAMES[code]
        options.append(fmt)
        head = ["\\acmJournal{" + code + "}", "\\acmVolume{" + str(p.volume) + "}\\acmNumber{" + str(p.issue)
                + "}\\acmArticle{" + acm_article(p, g.randint(1, 250)) + "}\\acmMonth{" + str(p.month + 1) + "}",
                ("\\acmDOI{" + tex(p.doi) + "}") if p.doi_printed else "\\acmDOI{}"]
        meta = {"class": "acmart-" + fmt, "columns": 1, "cover": False, "acmJournal": code}
    else:
        options.append(g.choice(["sigconf", "sigconf", "sigplan"]))
        p.doi = "10.1145/" + str(g.randint(3000000, 3700000)) + "." + str(g.randint(3000000, 3700000))
        venue = g.choice([("MM", "Multimedia"), ("CIKM", "Information and Knowledge Management"),
                          ("ICSE", "Software Engineering")])
        p.journal = "Proceedings of the ACM International Conference on " + venue[1]
        p.journal_short = ""
        head = ["\\acmConference[" + venue[0] + " '" + str(p.year % 100) + "]{" + tex(p.journal) + "}{"
                + MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year) + "}{"
                + tex(g.choice(["Melbourne, Australia", "Porto, Portugal", "Vancouver, Canada"])) + "}",
                "\\acmBooktitle{" + tex(p.journal) + "}", "\\acmISBN{978-1-4503-" + str(g.randint(1000, 9999))
                + "-" + str(g.randint(0, 9)) + "}",
                ("\\acmDOI{" + tex(p.doi) + "}") if p.doi_printed else "\\acmDOI{}"]
        meta = {"class": "acmart-" + options[0], "columns": 2, "cover": False,
                "volume": "", "volumePrinted": False, "issue": "", "issuePrinted": False,
                "pages": "", "pagesPrinted": False}
        # The class prints the sheets' numbers at their foot: a proceedings paper whose truth
        # gives no pages has its sheets numbered from 1, not from the drawn first page.
        p.last_page -= p.first_page - 1
        p.first_page = 1
    if review:
        options.append("review")
    settop = "\\settopmatter{authorsperrow=4}" if not journal and len(p.authors) > 6 and g.random() < 0.4 else ""
    doc = ["\\documentclass[" + ",".join(options) + "]{acmart}", *head,
           "\\copyrightyear{" + str(p.year) + "}", "\\acmYear{" + str(p.year) + "}",
           "\\setcopyright{" + g.choice(["acmlicensed", "rightsretained", "cc"]) + "}",
           "\\usepackage[utf8]{inputenc}", "\\usepackage[T1]{fontenc}" if t1 else "", settop,
           ("\\hypersetup{pdftitle={" + tex(t) + "}}") if t else "",
           "\\begin{document}", "\\title{" + tex(p.title) + "}", "\n".join(auth),
           ("\\renewcommand{\\shortauthors}{" + tex(p.authors[0]["surname"]) + " et al.}")
           if len(p.authors) > 2 and g.random() < 0.4 else "",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\ccsdesc[500]{Computing methodologies~" + tex(p.keywords[0]) + "}",
           "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           ("\\thanks{" + p.funding + "}") if p.funding and journal else "",
           p.table_before_title, "\\maketitle", p.body(), "\\end{document}"]
    return doc, meta


def new30_ieee(p):
    """IEEEtran in two forms the class's examples give: a conference paper whose names stand in
    one or more \\IEEEauthorblockN with \\IEEEauthorrefmark numbers, each affiliation in an
    \\IEEEauthorblockA of its own (or two or three names over one shared block); or the compsoc
    journal mode, the names with memberships and the affiliations in \\IEEEcompsocitemizethanks."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new30-ieee")
    p.body_paragraphs = f.randint(5, 8)
    affs = real2_affiliations(p)
    conf = g.random() < 0.55
    if conf:
        p.authors = p.authors[:10]
        year = p.year
        p.journal = (str(year) + " " + g.choice(["IEEE International Conference on", "IEEE Symposium on",
                                                 "International Conference on"]) + " "
                     + g.choice(["Communications", "Image Processing", "Industrial Technology", "Smart Grid",
                                 "Big Data"]))
        p.journal_short = ""
        if g.random() < 0.6:
            # One block of names with the numbers of their affiliations, then one block a place.
            order = []
            for a in p.authors:
                for x in a["affiliations"]:
                    if x not in order:
                        order.append(x)
            names = [tex(p.name(a)) + "".join(
                "\\IEEEauthorrefmark{" + str(order.index(x) + 1) + "}" for x in a["affiliations"])
                for a in p.authors]
            # The block is one box as wide as its longest line: more than four names are broken
            # by hand, as they would run off the page.
            per = g.choice([3, 4]) if len(names) > 4 else g.choice([0, 3])
            text = ""
            for i, n in enumerate(names):
                if i:
                    text += (" and " if i == len(names) - 1 else ", ")
                    if per and i % per == 0:
                        text += "\\\\"
                text += n
            blocks = "".join("\\IEEEauthorblockA{\\IEEEauthorrefmark{" + str(k + 1) + "}"
                             + tex(real2_address(g, *affs[x], street=False)).replace(", ", "\\\\", 1)
                             + "}" + ("\\\\" if k + 1 < len(order) and g.random() < 0.5 else "")
                             for k, x in enumerate(order))
            mails = ("\\IEEEauthorblockA{Email: " + ", ".join(tex(real_email(p, a)) for a in p.authors[:3]) + "}"
                     if g.random() < 0.5 else "")
            author = "\\IEEEauthorblockN{" + text + "}\n" + blocks + mails
        else:
            # The names of one institution over its block, the blocks side by side: the truth
            # lists the names as printed.
            groups = real2_groups(p)
            p.authors = [a for x, group in groups for a in group]
            parts = []
            for x, group in groups:
                who = [tex(p.name(a)) for a in group]
                shown = who[0] if len(who) == 1 else ", ".join(who[:-1]) + " and " + who[-1]
                inst, place = affs[x]
                parts.append("\\IEEEauthorblockN{" + shown + "}\n\\IEEEauthorblockA{"
                             + (tex(g.choice(REAL2_DEPARTMENTS)) + "\\\\" if g.random() < 0.5 else "")
                             + tex(inst) + "\\\\" + tex(place)
                             + ("\\\\Email: \\{" + ", ".join(tex(real_email(p, a).split("@")[0]) for a in group)
                                + "\\}@" + real_email(p, group[0]).split("@")[1] if len(group) > 1 and g.random() < 0.4
                                else "\\\\" + tex(real_email(p, group[0]))) + "}")
            author = "\n\\and\n".join(parts)
        doc = ["\\documentclass[conference]{IEEEtran}", preamble_common(p, font=False), hyperref_lines(p),
               "\\begin{document}", "\\title{" + tex(p.display_title()) + "}", "\\author{" + author + "}",
               "\\maketitle", "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
               "\\begin{IEEEkeywords}", tex(", ".join(p.keywords)), "\\end{IEEEkeywords}",
               p.table_before_title, p.body(), "\\end{document}"]
        return doc, {"class": "IEEEtran", "columns": 2, "cover": False,
                     "volume": "", "volumePrinted": False, "issue": "", "issuePrinted": False,
                     "pages": "", "pagesPrinted": False}
    ieee_journal_name(p, f)
    names = []
    member = g.random() < 0.85
    for i, a in enumerate(p.authors):
        n = tex(p.name(a))
        last = i == len(p.authors) - 1
        if member and g.random() < 0.6:
            n += ",~\\IEEEmembership{" + g.choice(REAL2_IEEE_MEMBERSHIPS) + "}"
        names.append(n)
    author = (", ".join(names[:-1]) + (", and " if len(names) > 2 else " and ") + names[-1]) if len(names) > 1 \
        else names[0]
    items = []
    for x, group in real2_groups(p):
        who = [tex(real2_initials(a) if g.random() < 0.7 else p.name(a)) for a in group]
        who_text = who[0] if len(who) == 1 else (", ".join(who[:-1]) + (", and " if len(who) > 2 else " and ") + who[-1])
        items.append("\\IEEEcompsocthanksitem " + who_text + (" are" if len(who) > 1 else " is") + " with the "
                     + tex(real2_address(g, *affs[x], street=False)) + ".\\protect\\\\ E-mail: "
                     + ", ".join(tex(real_email(p, a)) for a in group))
    if g.random() < 0.5:
        items.append("\\IEEEcompsocthanksitem Corresponding author: " + tex(p.name(p.authors[0])) + ".")
    author += "\\IEEEcompsocitemizethanks{" + "\n".join(items) + "}"
    author += "\\thanks{Manuscript " + p.dates_line().lower() + ".}"
    head = (tex(p.journal) + ",~Vol.~" + str(p.volume) + ", No.~" + str(p.issue) + ", "
            + MONTHS[p.month] + "~" + str(p.year))
    doc = ["\\documentclass[10pt,journal,compsoc]{IEEEtran}", preamble_common(p, font=False), hyperref_lines(p),
           "\\begin{document}", "\\title{" + tex(p.display_title()) + "}", "\\author{" + author + "}",
           "\\markboth{" + head + "}{" + tex(p.authors[0]["surname"])
           + (" \\MakeLowercase{\\textit{et al.}}" if len(p.authors) > 1 else "") + ": "
           + tex(p.title.split(":")[0]) + "}",
           "\\IEEEtitleabstractindextext{\\begin{abstract}" + tex(p.abstract()) + "\\end{abstract}"
           "\\begin{IEEEkeywords}" + tex(", ".join(p.keywords)) + "\\end{IEEEkeywords}}",
           "\\maketitle", "\\IEEEdisplaynontitleabstractindextext", "\\IEEEpeerreviewmaketitle",
           p.table_before_title, p.body(), "\\end{document}"]
    return doc, {"class": "IEEEtran", "columns": 2, "cover": False}


def new30_cas(p):
    """cas-sc and cas-dc as the class's template writes the names: \\author[1,2]{Name}[...] with
    the options prefix, degree, role, orcid, deceased and type=editor, \\cormark on one or two
    authors, \\fnmark with one or two notes, \\ead and \\ead[url], \\credit, a \\nonumnote, the
    structured \\affiliation; many authors."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new30-cas")
    cls = g.choice(["cas-sc", "cas-dc"])
    affs = real2_affiliations(p)
    used = sorted({x for a in p.authors for x in a["affiliations"]})
    prefixes = g.random() < 0.35
    degrees = g.random() < 0.25
    roles = g.random() < 0.2
    credit = g.random() < 0.3
    deceased = len(p.authors) > 2 and g.random() < 0.1
    marks = g.random() < 0.4
    second = len(p.authors) > 1 and g.random() < 0.3
    auth = []
    for i, a in enumerate(p.authors):
        opts = []
        if i == 0 and g.random() < 0.4:
            opts += ["type=editor", "auid=000", "bioid=1"]
        if prefixes and g.random() < 0.6:
            opts.append("prefix=" + g.choice(NEW30_CAS_PREFIXES))
        if degrees and g.random() < 0.6:
            opts.append("degree={" + g.choice(NEW30_CAS_DEGREES) + "}")
        if roles and g.random() < 0.5:
            opts.append("role=" + g.choice(NEW30_CAS_ROLES))
        if g.random() < 0.3:
            opts.append("orcid=" + orcid_id(g))
        if deceased and i == len(p.authors) - 1:
            opts.append("deceased=true")
        s = "\\author[" + ",".join(str(x + 1) for x in a["affiliations"]) + "]{" + tex(p.name(a)) + "}"
        if opts:
            s += "[" + ", ".join(opts) + "]"
        if i == 0:
            s += "\n\\cormark[1]"
        if second and i == len(p.authors) - 1:
            s += "\n\\cormark[2]"
        if marks and i < 2:
            s += "\n\\fnmark[" + ("1,2" if i == 0 and g.random() < 0.3 else "1") + "]"
        if i == 0 or (second and i == len(p.authors) - 1) or g.random() < 0.2:
            s += "\n\\ead{" + tex(real_email(p, a)) + "}"
        if i == 0 and g.random() < 0.2:
            s += "\n\\ead[url]{https://www." + g.choice(pools.EMAIL_DOMAINS) + "}"
        if credit:
            s += "\n\\credit{" + g.choice(NEW30_CREDIT) + "}"
        auth.append(s)
    addr = "\n".join(real2_els_affiliation(g, str(x + 1), *affs[x], True) for x in used)
    notes = "\\cortext[1]{Corresponding author}" + ("\n\\cortext[2]{Principal corresponding author}" if second else "")
    if marks:
        notes += "\n\\fntext[1]{" + g.choice(["These authors contributed equally.", "Joint first authors."]) + "}"
        notes += "\n\\fntext[2]{" + g.choice(["Present address: ", "On leave from "]) + tex(affs[used[0]][0]) + ".}"
    if g.random() < 0.25:
        notes += "\n\\nonumnote{" + g.choice(["This article is part of a special issue.",
                                             "Handled by the associate editor."]) + "}"
    doc = ["\\documentclass[a4paper,fleqn]{" + cls + "}", "\\usepackage[numbers]{natbib}",
           preamble_common(p, font=False), hyperref_lines(p, loaded_by_class=True),
           "\\shorttitle{" + tex(p.title.split(':')[0][:40]) + "}",
           "\\shortauthors{" + tex(p.authors[0]["surname"]) + (" et~al." if len(p.authors) > 1 else "") + "}",
           "\\begin{document}", "\\let\\WriteBookmarks\\relax", p.table_before_title,
           "\\title [mode = title]{" + tex(p.display_title()) + "}",
           "\n".join(auth), addr, notes,
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\begin{keywords}", sep_keywords(p),
           "\\end{keywords}", "\\maketitle", ("\\printcredits" if credit and g.random() < 0.5 else ""),
           p.body(), "\\end{document}"]
    return doc, {"class": cls, "columns": 2 if cls == "cas-dc" else 1, "cover": False}


def new30_revtex(p):
    """revtex4-2 as collaborations and large groups fill it in: superscript numbers over many
    addresses or grouped addresses that several groups share, a \\collaboration closing the
    names (with \\noaffiliation or its own address), \\email with its note, \\thanks of equal
    contributions, \\altaffiliation."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new30-revtex")
    if g.random() < 0.65:
        opts = ["aps", g.choice(["prl", "prd", "prc", "prx", "prb", "prresearch"])]
    else:
        opts = ["aip", g.choice(["jcp", "apl", "aipa", "rsi"])]
    opts.append(g.choice(["reprint", "reprint", "preprint"]))
    grouped = g.random() < 0.4
    opts.append("groupedaddress" if grouped else "superscriptaddress")
    affs = real2_affiliations(p)
    if grouped:
        order = []
        for a in p.authors:
            if a["affiliations"] not in order:
                order.append(a["affiliations"])
        p.authors = sorted(p.authors, key=lambda a: order.index(a["affiliations"]))
    addresses = {x: real2_address(g, *affs[x]) for x in range(5)}
    collab = g.random() < 0.4
    equal = len(p.authors) > 2 and g.random() < 0.2
    auth = []
    for i, a in enumerate(p.authors):
        s = "\\author{" + tex(p.name(a)) + "}\n"
        if equal and i < 2:
            s += "\\thanks{These authors contributed equally to this work.}\n"
        if i == 0 or g.random() < 0.1:
            s += "\\email" + g.choice(["", "[Corresponding author: ]", "[Contact author: ]"]) + "{" \
                 + tex(real_email(p, a)) + "}\n"
        if g.random() < 0.06:
            s += "\\altaffiliation[Also at ]{" + tex(addresses[(a["affiliations"][-1] + 1) % 5]) + "}\n"
        for x in a["affiliations"]:
            s += "\\affiliation{" + tex(addresses[x]) + "}\n"
        auth.append(s)
    if collab:
        name = g.choice(NEW30_COLLABORATIONS)
        # The class sets the name in parentheses itself.
        auth.append("\\collaboration{" + g.choice(["The " + name + " Collaboration", name + " Collaboration"]) + "}\n"
                    + ("\\noaffiliation\n" if g.random() < 0.6 else ""))
    doc = ["\\documentclass[" + ",".join(opts) + "]{revtex4-2}", preamble_common(p, font=False),
           hyperref_lines(p), "\\begin{document}",
           "\\title{" + tex(p.display_title()) + "}", "".join(auth),
           "\\date{" + g.choice([p.dates_line(), "\\today", MONTHS[p.month] + " " + str(p.year)]) + "}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\maketitle", p.body(), "\\end{document}"]
    return doc, {"class": "revtex4-2", "columns": 1 if "preprint" in opts else 2, "cover": False}


def new30_layout(layout):
    """The layout, with the truth's names without the suffix that the page prints ("Henry
    Ashford Jr."), as the extraction reads names from an author line."""
    def made(p):
        doc, meta = layout(p)
        for a in p.authors:
            for suffix in NEW29_SUFFIXES:
                if a["surname"].endswith(suffix):
                    a["surname"] = a["surname"][:-len(suffix)]
        return doc, meta
    return made


LAYOUTS.update({"new30-amsart": new30_layout(new30_amsart), "new30-acmart": new30_layout(new30_acmart),
                "new30-ieee": new30_layout(new30_ieee), "new30-cas": new30_layout(new30_cas),
                "new30-revtex": new30_layout(new30_revtex)})
AUTHOR_SETS = AUTHOR_SETS + ("classes-new30",)
FEATURE_SETS.add("classes-new30")


# -- the set "classes-new31": five more classes that real papers are often typeset with, in forms
# of their front matter that no set draws yet -- llncs with many names joined by \and, their
# \inst marks over institutes that several authors share, ORCID and equal-contribution notes,
# e-mails of several authors in one institute; elsarticle with the older \address[label] and
# unlabelled addresses that group the names before them, \fntext of present addresses, two
# corresponding authors, the preprint, review and 1p/3p/5p options; mnras with \newauthor lines,
# shared superscript affiliations, a present address in a \thanks and the class's preprint foot;
# aastex631 with ORCID in \author[...], \altaffiliation, \correspondingauthor, a
# \collaboration, the modern, longauthor and twocolumn options; achemso with \alsoaffiliation,
# \altaffiliation of a present address and several corresponding authors. The names are those of
# the pools the sets share.
# Seeds quillery-classes-new31-1 and -3 are tuned on; quillery-classes-new31-2 and -4 are scored
# only in totals.
NEW31_CLASS_LAYOUTS = ["new31-llncs", "new31-elsarticle", "new31-mnras", "new31-aastex", "new31-achemso"]
# The preprints' sheets are numbered from 1 and print no citation of their own; llncs and mnras
# print the published paper's now and then.
NEW31_CLASS_PREPRINTS = {"new31-elsarticle", "new31-aastex", "new31-achemso"}
NEW31_CLASS_SOMETIMES_PREPRINTS = {"new31-llncs", "new31-mnras"}
REAL_NAME_COUNTS["classes-new31"] = REAL_NAME_COUNTS["classes-new30"]
COMPOUND_NAMES["classes-new31"] = COMPOUND_NAMES["classes-new30"]
PLAIN_NAMES["classes-new31"] = PLAIN_NAMES["classes-new30"]
AUTHOR_AFFILIATIONS["classes-new31"] = AUTHOR_AFFILIATIONS["classes-new30"]
AUTHOR_FUNDERS["classes-new31"] = AUTHOR_FUNDERS["classes-new30"]
NEW31_EQUAL = ["These authors contributed equally to this work.", "Joint first authors.",
               "Both authors contributed equally."]


def new31_preamble(p):
    """The input encoding and a font, with T1 for names whose letters the original encoding
    lacks ("Đorđević")."""
    out = preamble_common(p, font=False)
    if "fontenc" not in out and any(ord(ch) > 255 for a in p.authors for ch in p.name(a)):
        out += "\\usepackage[T1]{fontenc}\n"
    return out


def new31_order(p):
    """The affiliations numbered in the order the names first mark them."""
    order = []
    for a in p.authors:
        for x in a["affiliations"]:
            if x not in order:
                order.append(x)
    return order


def new31_llncs(p):
    """llncs as many authors fill it in: names joined by \\and with \\inst marks of shared and
    interleaved institutes, \\orcidID, a \\thanks of equal contributions or of the corresponding
    author, each institute with the e-mails of its authors in one \\email or none; the running
    heads; the proceedings' line at the foot of page 1 now and then."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new31-llncs")
    affs = real2_affiliations(p)
    order = new31_order(p)
    equal = len(p.authors) > 2 and g.random() < 0.3
    names = []
    for i, a in enumerate(p.authors):
        n = tex(p.name(a))
        if equal and i < 2:
            n += "\\thanks{" + NEW31_EQUAL[len(p.authors) % 3] + "}"
        n += "\\inst{" + ",".join(str(order.index(x) + 1) for x in a["affiliations"]) + "}"
        if g.random() < 0.3:
            n += "\\orcidID{" + orcid_id(g) + "}"
        names.append(n)
    # The class's users break a long list by hand now and then.
    author = ""
    for i, n in enumerate(names):
        if i:
            author += " \\and " if not (len(names) > 5 and i % 4 == 0 and g.random() < 0.5) else " \\and\\\\ "
        author += n
    insts = []
    for x in order:
        who = [a for a in p.authors if x in a["affiliations"]]
        s = tex(real2_address(g, *affs[x], street=False))
        r = g.random()
        if r < 0.4:
            s += "\\\\ \\email{" + ", ".join(tex(real_email(p, a)) for a in who[:3]) + "}"
        elif r < 0.7:
            s += "\\\\ \\email{" + tex(real_email(p, who[0])) + "}"
        if g.random() < 0.15:
            s += "\\\\ \\url{https://www." + g.choice(pools.EMAIL_DOMAINS) + "}"
        insts.append(s)
    foot = ""
    if not p.preprint:
        conf = g.choice(["Computer Vision", "Formal Methods", "Information Security", "Machine Learning",
                         "Data Engineering", "Software Engineering"])
        acro = "".join(w[0] for w in conf.split()).upper() + "C " + str(p.year)
        p.journal = "Proceedings of the International Conference on " + conf
        p.journal_short = ""
        foot = ("\\let\\thefootnote\\relax\\footnotetext{\\copyright\\ The Author(s), under exclusive license to "
                "Springer Nature Switzerland AG " + str(p.year) + "\\\\ " + tex(g.choice(p.authors)["surname"])
                + " et al. (Eds.): " + acro + ", " + tex(p.journal) + ", LNCS " + str(g.randint(10000, 14999)) + ", pp.~"
                + p.pages_text() + ", " + str(p.year) + "." + ("\\\\ " + p.doi_text() if p.doi_printed else "") + "}")
    first = p.authors[0]
    running = (real2_initials(first) if len(p.authors) == 1 else
               real2_initials(first) + " and " + real2_initials(p.authors[1]) if len(p.authors) == 2 else
               real2_initials(first) + " et al.")
    doc = ["\\documentclass[runningheads]{llncs}", new31_preamble(p), hyperref_lines(p),
           "\\begin{document}",
           "\\title{" + tex(p.display_title()) + ("\\thanks{" + p.funding + "}" if p.funding else "") + "}",
           "\\titlerunning{" + tex(p.title.split(':')[0]) + "}", "\\author{" + author + "}",
           "\\authorrunning{" + tex(running) + "}", "\\institute{" + " \\and\n".join(insts) + "}",
           p.table_before_title, "\\maketitle", foot,
           "\\begin{abstract}", tex(p.abstract()),
           "\\keywords{" + tex(" \\and ".join(p.keywords)).replace("\\textbackslash{}and", "\\and") + "}",
           "\\end{abstract}", p.body(), "\\end{document}"]
    # A proceedings' volume prints no volume or issue of the paper's own.
    return doc, {"class": "llncs", "columns": 1, "cover": False, "volume": "", "volumePrinted": False,
                 "issue": "", "issuePrinted": False}


def new31_elsarticle(p):
    """elsarticle in the forms its older template and its users write: \\author[a,b] with
    \\address[a], or names without labels, each \\address after the names it belongs to; two
    corresponding authors, \\fntext of a present address or equal contributions, \\ead with its
    optional note; the preprint, review, 1p, 3p and 5p options, times and authoryear."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new31-elsarticle")
    # A float before the front matter takes a page of its own: the table stands in the text.
    p.floats = p.table_before_title + p.floats
    p.table_before_title = ""
    opt = g.choice(["preprint,12pt", "preprint,review,12pt", "review", "1p,times", "3p", "3p,twocolumn", "5p",
                    "preprint,authoryear"])
    affs = real2_affiliations(p)
    order = new31_order(p)
    grouped = g.random() < 0.35
    if grouped:
        groups = real2_groups(p)
        p.authors = [a for x, group in groups for a in group]
    labels = g.choice(["abcde", "12345"])
    corr = {0} if g.random() < 0.6 else {0, len(p.authors) - 1}
    present = len(p.authors) > 1 and g.random() < 0.3
    equal = len(p.authors) > 2 and g.random() < 0.25
    front = []
    for i, a in enumerate(p.authors):
        s = "\\author" + ("" if grouped else "[" + ",".join(labels[order.index(x)] for x in a["affiliations"]) + "]")
        s += "{" + tex(p.name(a))
        if i in corr:
            s += "\\corref{cor" + str(min(i, 1) + 1) + "}"
        refs = []
        if equal and i < 2:
            refs.append("fn1")
        if present and i == 1:
            refs.append("fn2")
        if refs:
            s += "\\fnref{" + ",".join(refs) + "}"
        s += "}"
        if i in corr or g.random() < 0.2:
            s += "\n\\ead{" + tex(real_email(p, a)) + "}"
        front.append(s)
        if grouped and (i + 1 == len(p.authors) or p.authors[i + 1]["affiliations"][0] != a["affiliations"][0]):
            front.append("\\address{" + tex(real2_address(g, *affs[a["affiliations"][0]])) + "}")
    if not grouped:
        front += ["\\address[" + labels[k] + "]{" + tex(real2_address(g, *affs[x])) + "}" for k, x in enumerate(order)]
    front.append("\\cortext[cor1]{Corresponding author" + g.choice([".", " at: " + tex(real2_address(
        g, *affs[p.authors[0]["affiliations"][0]], street=False)) + "."]) + "}")
    if len(corr) > 1 and len(p.authors) > 1:
        front.append("\\cortext[cor2]{" + g.choice(["Principal corresponding author.", "Corresponding author."]) + "}")
    if equal:
        front.append("\\fntext[fn1]{" + g.choice(NEW31_EQUAL) + "}")
    if present:
        front.append("\\fntext[fn2]{Present address: " + tex(real2_address(g, *affs[(order[-1] + 1) % 5],
                                                                           street=False)) + ".}")
    sent = f.choice(load_journals_cached())[0]
    doc = ["\\documentclass[" + opt + "]{elsarticle}", preamble_common(p), hyperref_lines(p),
           "\\journal{" + tex(sent) + "}",
           "\\begin{document}", p.table_before_title, "\\begin{frontmatter}",
           "\\title{" + tex(p.display_title()) + ("\\tnoteref{t1}" if p.funding else "") + "}",
           ("\\tnotetext[t1]{" + p.funding + "}") if p.funding else "",
           "\n".join(front),
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\begin{keyword}", sep_keywords(p),
           "\\end{keyword}", "\\end{frontmatter}", p.body(), "\\end{document}"]
    # The preprint names no journal of its own but the one it was sent to, though a cited entry
    # may hold the name drawn for it ("Aerobiologia 74 (1952) 589–616.").
    p.names_no_journal = sent != p.journal
    return doc, {"class": "elsarticle", "columns": 2 if "twocolumn" in opt or opt == "5p" else 1,
                 "cover": False}


def new31_mnras(p):
    """mnras as its template is filled in by many authors: names with superscript numbers of
    shared affiliations, \\newauthor lines, the e-mail and a present address in \\thanks, the
    affiliations one a line below; the class's foot of a preprint ("MNRAS 000, 1–12 (2023)",
    "Preprint ...") or of the published paper with its volume and pages."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new31-mnras")
    p.journal, p.journal_short = "Monthly Notices of the Royal Astronomical Society", "MNRAS"
    affs = real2_affiliations(p)
    order = new31_order(p)
    present = len(p.authors) > 2 and g.random() < 0.3
    # The class sets each line of names in a box of its own: a \newauthor where the next name
    # would run off the page, or after three or four names, as its users break them.
    per = g.choice([3, 4, 99])
    text = ""
    width = 0
    for i, a in enumerate(p.authors):
        shown = len(p.name(a)) + 6
        if i:
            if (i % per == 0 or width + shown > 80) and len(p.authors) > 2:
                text += "\n\\newauthor\n"
                width = 0
            else:
                text += " and " if i == len(p.authors) - 1 else ", "
        width += shown
        text += tex(p.name(a)) + "$^{" + ",".join(str(order.index(x) + 1) for x in a["affiliations"]) + "}$"
        if i == 0:
            text += "\\thanks{E-mail: " + tex(real_email(p, a)) + "}"
        if present and i == len(p.authors) - 1:
            text += "\\thanks{Present address: " + tex(real2_address(g, *affs[(order[-1] + 1) % 5],
                                                                      street=False)) + "}"
    aff = "\n\\\\".join("$^{" + str(k + 1) + "}$" + tex(real2_address(g, *affs[x])) for k, x in enumerate(order))
    if p.preprint:
        vol = "\\pagerange{1--" + str(g.randint(8, 24)) + "}"
    else:
        vol = "\\volume{" + str(p.volume) + "}\\pagerange{" + str(p.first_page) + "--" + str(p.last_page) + "}"
    doc = ["\\documentclass[fleqn,usenatbib" + g.choice(["", ",useAMS"]) + "]{mnras}",
           "\\usepackage[utf8]{inputenc}\\usepackage[T1]{fontenc}",
           "\\usepackage{newtxtext,newtxmath}" if g.random() < 0.4 else "",
           hyperref_lines(p, loaded_by_class=True),
           "\\title[" + tex(p.title.split(':')[0][:40]) + "]{" + tex(p.title) + "}",
           "\\author[" + tex(real2_initials(p.authors[0])) + (" et al." if len(p.authors) > 1 else "") + "]{"
           + text + "\n\\\\\n" + aff + "}",
           "\\date{" + g.choice(["Accepted XXX. Received YYY; in original form ZZZ",
                                 "Accepted " + str(p.year) + " " + MONTHS[p.month] + " " + str(g.randint(1, 28))
                                 + ". Received " + str(p.year) + " " + MONTHS[max(p.month - 2, 0)] + " "
                                 + str(g.randint(1, 28)) + "; in original form " + str(p.year - 1) + " "
                                 + MONTHS[g.randrange(12)] + " " + str(g.randint(1, 28))]) + "}",
           "\\pubyear{" + str(p.year) + "}", vol,
           "\\begin{document}", "\\label{firstpage}", "\\maketitle",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\begin{keywords}", tex(" -- ".join(p.keywords)), "\\end{keywords}",
           p.table_before_title.replace("[!t]", ""), p.body().replace("{table}[!t]", "{table}"),
           "\\label{lastpage}", "\\end{document}"]
    return doc, {"class": "mnras", "columns": 2, "cover": False}


def new31_aastex(p):
    """aastex631 as large teams fill it in: \\author[ORCID]{Name} with one or more
    \\affiliation, an \\altaffiliation, \\correspondingauthor and \\email for one or two authors,
    a \\collaboration after the names, \\nocollaboration; the modern, longauthor, twocolumn and
    linenumbers options; \\received, \\revised, \\accepted and \\submitjournal."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new31-aastex")
    affs = real2_affiliations(p)
    opts = g.choice(["twocolumn", "modern", "longauthor", "twocolumn,longauthor", "linenumbers", "preprint2", ""])
    corr = [0] if g.random() < 0.7 else [0, len(p.authors) - 1]
    collab = len(p.authors) > 3 and g.random() < 0.25
    auth = []
    for i, a in enumerate(p.authors):
        s = ("\\correspondingauthor{" + tex(p.name(a)) + "}\n") if i in corr else ""
        s += "\\author" + ("[" + orcid_id(g) + "]" if g.random() < 0.5 else "") + "{" + tex(p.name(a)) + "}\n"
        for x in a["affiliations"]:
            s += "\\affiliation{" + tex(real2_address(random.Random(p.title + "/aff/" + str(x)), *affs[x])) + "}\n"
        if g.random() < 0.08:
            s += "\\altaffiliation{" + g.choice(["NASA Hubble Fellow", "Present address: " + tex(affs[(x + 1) % 5][0]),
                                                 "51 Pegasi b Fellow"]) + "}\n"
        if i in corr:
            s += "\\email{" + tex(real_email(p, a)) + "}\n"
        auth.append(s)
    if collab:
        auth.append("\\collaboration{" + str(len(p.authors)) + "}{(The " + g.choice(NEW30_COLLABORATIONS)
                    + " Collaboration)}\n")
    sent = g.choice(["ApJ", "AJ", "ApJL", "ApJS", "PSJ"])
    ry = p.year - 1
    doc = [stub_packages(epsf="", ulem="\\newcommand\\sout[1]{#1}\\newcommand\\uline[1]{#1}"
                                        "\\newcommand\\normalem{}\n"),
           "\\documentclass[" + opts + "]{aastex631}", new31_preamble(p), hyperref_lines(p, loaded_by_class=True),
           ("\\received{" + MONTHS[g.randrange(12)] + " " + str(g.randint(1, 28)) + ", " + str(ry) + "}"
            "\\revised{" + MONTHS[g.randrange(12)] + " " + str(g.randint(1, 28)) + ", " + str(p.year) + "}"
            "\\accepted{" + MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year) + "}")
           if g.random() < 0.5 else "",
           "\\submitjournal{" + sent + "}" if g.random() < 0.5 else "",
           "\\shorttitle{" + tex(p.title.split(':')[0][:40]) + "}",
           "\\shortauthors{" + tex(p.authors[0]['surname']) + (" et al." if len(p.authors) > 1 else "") + "}",
           "\\begin{document}", "\\title{" + tex(p.display_title()) + "}", "".join(auth),
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           "\\keywords{" + tex(" --- ".join(p.keywords)) + "}", p.table_before_title,
           p.body(), "\\end{document}"]
    return doc, {"class": "aastex631", "columns": 2 if "twocolumn" in opts or "preprint2" in opts else 1,
                 "cover": False}


def new31_achemso(p):
    """achemso as chemistry manuscripts fill it in: each \\author with its \\affiliation (the
    authors of one affiliation grouped by the class), an \\alsoaffiliation, an \\altaffiliation of
    a present address or equal contributions, \\email of one or two corresponding authors, a
    \\phone now and then; the journals' options and the letter manuscript."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new31-achemso")
    affs = real2_affiliations(p)
    equal = len(p.authors) > 2 and g.random() < 0.25
    corr = {0} if g.random() < 0.6 else {0, len(p.authors) - 1}
    auth = []
    for i, a in enumerate(p.authors):
        s = "\\author{" + tex(p.name(a)) + "}\n"
        if equal and i < 2:
            s += "\\altaffiliation{" + g.choice(NEW31_EQUAL) + "}\n"
        elif g.random() < 0.08:
            s += "\\altaffiliation{Present address: " + tex(affs[(a["affiliations"][0] + 2) % 5][0]) + "}\n"
        x = a["affiliations"][0]
        inst = affs[x][0]
        s += "\\affiliation[" + tex(inst[:30]) + "]{" + tex(real2_address(random.Random(p.title + "/aff/" + str(x)),
                                                                         *affs[x])) + "}\n"
        for y in a["affiliations"][1:]:
            s += "\\alsoaffiliation{" + tex(real2_address(random.Random(p.title + "/aff/" + str(y)), *affs[y])) + "}\n"
        if i in corr:
            s += "\\email{" + tex(real_email(p, a)) + "}\n"
            if g.random() < 0.3:
                s += "\\phone{+" + str(g.randint(1, 99)) + " " + str(g.randint(100, 999)) + " " + str(g.randint(1000, 9999)) + "}\n"
        auth.append(s)
    journal = g.choice(["jacsat", "jpccck", "ancham", "langd5", "inocaj", "jpclcd", "acsodf", "nalefd"])
    doc = ["\\documentclass[journal=" + journal + ",manuscript=" + g.choice(["article", "article", "letter"])
           + "]{achemso}", new31_preamble(p), "\\usepackage[hidelinks]{hyperref}",
           hyperref_lines(p, loaded_by_class=True),
           "".join(auth), "\\title{" + tex(p.title) + "}",
           "\\abbreviations{" + g.choice(["IR, NMR, UV", "DFT, TS", "MOF, BET"]) + "}" if g.random() < 0.3 else "",
           "\\keywords{" + tex(", ".join(p.keywords)) + "}",
           "\\begin{document}",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           p.body(), "\\end{document}"]
    return doc, {"class": "achemso", "columns": 1, "cover": False}


LAYOUTS.update({"new31-llncs": new30_layout(new31_llncs), "new31-elsarticle": new30_layout(new31_elsarticle),
                "new31-mnras": new30_layout(new31_mnras), "new31-aastex": new30_layout(new31_aastex),
                "new31-achemso": new30_layout(new31_achemso)})
AUTHOR_SETS = AUTHOR_SETS + ("classes-new31",)
FEATURE_SETS.add("classes-new31")



# -- the set "classes-new32": the preprint as most papers a researcher downloads come, typeset
# with the standard article class (or scrartcl, or memoir's article option) and the front matter
# packages their authors use -- authblk with numbered or lettered marks of many shared and
# interleaved affiliations, \Authands, \Affilfont, the affil-it, auth-sc and noblocks options,
# an \affil of e-mails; the plain article's blocks joined by \and (name over institution over
# e-mail, as many a row as fit, rows over rows); \thanks of affiliations, e-mails, equal
# contributions, corresponding authors and present addresses; titling; a workshop's or a
# conference's header line, the arXiv stamp in the margin, "Preprint. Under review.", lineno's
# numbers, a date below the names or none. The names are those of the pools the sets share, with
# transliterations from other scripts and initials without full stops.
# Seeds quillery-classes-new32-1 and -3 are tuned on; quillery-classes-new32-2 and -4 are scored
# only in totals.
NEW32_CLASS_LAYOUTS = ["new32-authblk", "new32-authblk", "new32-blocks"]
# Preprints: sheets numbered from 1, no volume, issue, pages or DOI of their own.
NEW32_CLASS_PREPRINTS = {"new32-authblk", "new32-blocks"}
REAL_NAME_COUNTS["classes-new32"] = ([1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10, 12, 14, 16, 20], 5)
NEW32_TRANSLITERATED = [("Xiaoming", "Zhang"), ("Yu-Ting", "Lin"), ("Oleksandr", "Shevchenko"),
                        ("Anastasiia", "Bondarenko"), ("Sergey", "Vasilyev"), ("Yuto", "Nakamura"),
                        ("Hyun-woo", "Park"), ("Ji-eun", "Choi"), ("Abdulrahman", "Al-Harbi"),
                        ("Mohammed", "El Amrani"), ("Siddharth", "Venkataraman"), ("Priyanka", "Raghunathan"),
                        ("Tsz Ho", "Leung"), ("Thanh Huong", "Nguyen"), ("Zhuoran", "Xu"),
                        ("Ekaterina", "Lebedeva"), ("Reza", "Hosseini Nejad"), ("Kaveh", "Mohammadi"),
                        ("Gaurav", "Bhattacharya"), ("Ilya", "Tolstikhin-Orlov"), ("Haruka", "Sato"),
                        ("Dmytro", "Kovalenko"), ("Aigerim", "Nurlanovna"), ("Nikolaos", "Papadopoulos")]
COMPOUND_NAMES["classes-new32"] = COMPOUND_NAMES["classes-new30"] + NEW32_TRANSLITERATED
PLAIN_NAMES["classes-new32"] = PLAIN_NAMES["classes-new30"]
AUTHOR_AFFILIATIONS["classes-new32"] = AUTHOR_AFFILIATIONS["classes-new30"]
AUTHOR_FUNDERS["classes-new32"] = AUTHOR_FUNDERS["classes-new30"]
NEW32_EQUAL = ["Equal contribution.", "These authors contributed equally to this work.",
               "Joint first authorship.", "Equal contribution; order decided by a coin flip."]
NEW32_WORKSHOPS = ["Workshop on Robust Machine Learning", "Workshop on Trustworthy Data Science",
                   "Workshop on Learning from Limited Labels", "Workshop on Computational Biology and Medicine",
                   "Workshop on Privacy-Preserving Analytics", "Workshop on Efficient Natural Language Processing"]
NEW32_VENUES = ["International Conference on Learning Systems", "Conference on Uncertainty in Computation",
                "Symposium on Applied Perception"]


def new32_names(p, g):
    """Initials without their full stops on some papers ("JR Smith", "J R Smith"), as the
    authors type them; the truth gives them as printed."""
    if g.random() < 0.15:
        joined = g.random() < 0.5
        for a in p.authors:
            if all(w.endswith(".") for w in a["given"].replace("-", " ").split()):
                a["given"] = ("" if joined else " ").join(w.rstrip(".") for w in a["given"].split())


def new32_stamp(p, g):
    """A header line above the title, or the arXiv stamp in the left margin, or a note at the
    foot of page 1; sets the paper's container where a workshop or conference is named."""
    kind = g.choice(["arxiv", "arxiv", "review", "workshop", "venue", "none"])
    year = str(p.year)
    # A page that names no meeting that took it prints no journal of its own, though a cited
    # entry may print the drawn journal's name inside a longer one ("Practice" in "... Clinical
    # Practice").
    p.names_no_journal = True
    if kind == "arxiv" and p.year < 1992:
        kind = "review"
    if kind == "arxiv":
        cat = g.choice(["cs.LG", "cs.CV", "stat.ML", "q-bio.QM", "physics.soc-ph", "econ.EM", "math.OC"])
        yymm = str(p.year % 100).zfill(2) + str(p.month + 1).zfill(2)
        # The archive's identifiers before 2007 name the subject class.
        ident = (yymm + "." + str(g.randint(1000, 19999)).zfill(5) if p.year >= 2007
                 else cat.split(".")[0] + "/" + yymm + str(g.randint(1, 999)).zfill(3))
        text = ("arXiv:" + ident + "v" + str(g.randint(1, 4)) + "  [" + cat + "]  " + str(g.randint(1, 28)) + " "
                + MONTHS[p.month][:3] + " " + year)
        return ("\\AddToShipoutPictureBG*{\\AtPageLowerLeft{\\put(18,230){\\rotatebox{90}{\\fontsize{20}{24}"
                "\\selectfont\\sffamily\\color{gray}" + text + "}}}}"), "", ["eso-pic", "graphicx", "xcolor"]
    if kind == "review":
        return "", g.choice(["Preprint. Under review.", "Preprint. Work in progress.",
                             "Under review as a conference paper."]), []
    if kind == "workshop":
        name = g.choice(NEW32_WORKSHOPS)
        # A head that gives the workshop with its short name and year names it so, as the
        # proceedings' names of the other sets keep theirs. A workshop the paper was only
        # presented at holds no paper of it, as classes-new18's conference papers have it.
        short = name + " (" + "".join(w[0] for w in name.split() if w[0].isupper()) + " " + year + ")"
        presented = "Presented at the " + name + ", " + year
        line = g.choice([presented, short, "Accepted at the " + name + ", " + year + "."])
        if line != presented:
            p.journal, p.journal_short = (short if line == short else name), ""
            p.names_no_journal = False
        # The head of page 1, whose style the title block sets: text before \\maketitle would
        # stand on a page of its own.
        return ("\\fancypagestyle{plain}{\\fancyhf{}\\fancyhead[L]{\\small\\itshape " + tex(line) + "}"
                "\\fancyfoot[C]{\\thepage}\\renewcommand{\\headrulewidth}{0pt}}"), "", ["fancyhdr"]
    if kind == "venue":
        name = g.choice(NEW32_VENUES)
        p.journal, p.journal_short = name, ""
        p.names_no_journal = False
        return "", tex("Published at the " + name + " " + year), []
    return "", "", []


def new32_doc(p, g, front, packages):
    """The class, the packages, the header stamp, lineno's numbers, the keywords below the
    abstract: what the authblk and the plain article's papers share."""
    # A float before the title block takes a page of its own: the table stands in the text.
    p.floats = p.table_before_title + p.floats
    p.table_before_title = ""
    cls = g.choice(["article", "article", "article", "scrartcl", "memoir"])
    size = g.choice(["10pt", "11pt", "12pt"])
    opts = size + (",a4paper" if g.random() < 0.4 else "") + (",article" if cls == "memoir" else "")
    stamp, foot, more = new32_stamp(p, g)
    pre = new31_preamble(p) + "".join("\\usepackage{" + x + "}" for x in more)
    if "fancyhdr" in more:
        pre += stamp
        stamp = ""
    if g.random() < 0.5:
        pre += "\\usepackage[margin=" + g.choice(["1in", "2.5cm", "3cm"]) + "]{geometry}"
    pre += "".join(packages)
    lineno = g.random() < 0.25
    if lineno:
        pre += "\\usepackage" + g.choice(["", "[switch]", "[pagewise]"]) + "{lineno}"
    if cls == "memoir":
        # memoir's article option keeps the chapters; its title block is the article's.
        pre += "\\setsecnumdepth{subsection}"
    sep = g.choice([", ", "; ", " \\textperiodcentered\\ ", " \\and "])
    kw = g.choice(["\\noindent\\textbf{Keywords:} ", "\\noindent\\textit{Keywords}\\enspace ",
                   "\\noindent\\textbf{Key words and phrases.} ", "\\smallskip\\noindent\\textbf{Index terms---}"])
    keywords = kw + (sep.join(tex(k) for k in p.keywords) if sep != " \\and " else ", ".join(tex(k) for k in p.keywords))
    doc = ["\\documentclass[" + opts + "]{" + cls + "}", pre, hyperref_lines(p),
           "\\begin{document}", "\\linenumbers" if lineno else "", stamp, front, "\\maketitle",
           ("{\\let\\thefootnote\\relax\\footnotetext{" + foot + "}}") if foot else "",
           "\\begin{abstract}", tex(p.abstract()), "\\end{abstract}",
           keywords + "\\par" if g.random() < 0.75 else "", p.body(), "\\end{document}"]
    return doc, cls


def new32_authblk(p):
    """authblk as preprints fill it in: \\author[1,2]{Name} and \\affil[1]{...} in numbers or
    letters, shared and interleaved; or each name with its \\affil after it, the names of one
    affiliation grouped; \\Authands, \\Affilfont, affil-it, auth-sc, noblocks; a \\thanks of an
    e-mail, the corresponding author, equal contributions or a present address; an \\affil of
    e-mails; a date below the names or none."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new32-authblk")
    new32_names(p, g)
    affs = real2_affiliations(p)
    order = new31_order(p)
    marked = len(p.authors) > 1 and g.random() < 0.75
    letters = g.random() < 0.25
    mark = (lambda k: "abcdefghij"[k]) if letters else (lambda k: str(k + 1))
    equal = len(p.authors) > 2 and g.random() < 0.3
    corr = {0} if g.random() < 0.6 else ({len(p.authors) - 1} if g.random() < 0.5 else set())
    present = len(p.authors) > 2 and g.random() < 0.2
    mails = g.random() < 0.2
    title_note = bool(p.funding) and g.random() < 0.5
    # The title's note takes the first symbol; the second of equal authors repeats the first's.
    first_note = "[2]" if title_note else "[1]"
    front = []
    if not marked:
        groups = real2_groups(p)
        p.authors = [a for x, group in groups for a in group]
    for i, a in enumerate(p.authors):
        n = tex(p.name(a))
        if equal and i < 2:
            # authblk passes the name on as the argument of another command: the mark is protected.
            n += "\\thanks{" + NEW32_EQUAL[len(p.authors) % 4] + "}" if i == 0 else "\\protect\\footnotemark" + first_note
        if i in corr:
            n += "\\thanks{" + g.choice(["Corresponding author: ", "Corresponding author. E-mail: ",
                                         "To whom correspondence should be addressed: "]) \
                 + "\\texttt{" + tex(real_email(p, a)) + "}}"
        if present and i == len(p.authors) - 1:
            n += "\\thanks{Present address: " + tex(real2_address(g, *affs[(order[-1] + 1) % 5], street=False)) + ".}"
        if marked:
            front.append("\\author[" + ",".join(mark(order.index(x)) for x in a["affiliations"]) + "]{" + n + "}")
        else:
            front.append("\\author{" + n + "}")
            if i + 1 == len(p.authors) or p.authors[i + 1]["affiliations"][0] != a["affiliations"][0]:
                front.append("\\affil{" + tex(real2_address(g, *affs[a["affiliations"][0]])) + "}")
    if marked:
        front += ["\\affil[" + mark(k) + "]{" + tex(real2_address(g, *affs[x])) + "}" for k, x in enumerate(order)]
    if mails:
        front.append("\\affil[ ]{\\texttt{\\{" + ", ".join(tex(real_email(p, a).split("@")[0])
                                                         for a in p.authors[:4]) + "\\}@"
                     + tex(g.choice(pools.EMAIL_DOMAINS)) + "}}")
    opts = g.choice(["", "affil-it", "auth-sc", "noblocks", "affil-it,auth-sc", "auth-lg", "affil-sl"])
    pkg = ["\\usepackage" + ("[" + opts + "]" if opts else "") + "{authblk}"]
    if g.random() < 0.4:
        pkg.append("\\renewcommand\\Authands{" + g.choice([" and ", ", and ", " \\& "]) + "}")
    if g.random() < 0.3:
        pkg.append("\\renewcommand\\Affilfont{" + g.choice(["\\small", "\\footnotesize\\itshape", "\\normalsize"]) + "}")
    if g.random() < 0.3:
        pkg.append("\\setlength{\\affilsep}{" + g.choice(["0.5em", "1em", "2em"]) + "}")
    date = g.choice(["", "", MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", " + str(p.year),
                     str(g.randint(1, 28)) + " " + MONTHS[p.month] + " " + str(p.year), "Draft of " + MONTHS[p.month] + " " + str(p.year)])
    head = ["\\title{" + tex(p.display_title()) + ("\\thanks{" + p.funding + "}" if title_note else "") + "}"] + front + ["\\date{" + date + "}"]
    doc, cls = new32_doc(p, g, "\n".join(head), pkg)
    return doc, {"class": cls, "columns": 1, "cover": False}


def new32_blocks(p):
    """The plain article's author blocks joined by \\and: each name over its institution over its
    e-mail, as many a row as fit and rows over rows; a \\thanks of the corresponding author,
    equal contributions or a present address; titling's title block now and then."""
    f = prepare_author_paper(p)
    g = random.Random(p.title + "/new32-blocks")
    new32_names(p, g)
    p.authors = p.authors[:g.choice([4, 6, 8, 9])]
    affs = real2_affiliations(p)
    equal = len(p.authors) > 2 and g.random() < 0.3
    corr = 0 if g.random() < 0.6 else -1
    present = len(p.authors) > 1 and g.random() < 0.2
    mail = g.random() < 0.8
    blocks = []
    for i, a in enumerate(p.authors):
        n = tex(p.name(a))
        if equal and i < 2:
            n += "\\thanks{" + NEW32_EQUAL[len(p.authors) % 4] + "}" if i == 0 else "\\footnotemark[1]"
        if corr == 0 and i == 0 or corr == -1 and i == len(p.authors) - 1:
            n += "\\thanks{Corresponding author.}"
        if present and i == 1:
            n += "\\thanks{Now at " + tex(affs[(a["affiliations"][0] + 2) % 5][0]) + ".}"
        inst, place = affs[a["affiliations"][0]]
        lines = [n]
        if g.random() < 0.4:
            lines.append(tex(g.choice(REAL2_DEPARTMENTS)))
        lines.append(tex(inst))
        if g.random() < 0.5:
            lines.append(tex(place))
        if mail:
            lines.append("\\texttt{" + tex(real_email(p, a)) + "}")
        blocks.append("\\\\\n".join(lines))
    pkg = []
    if g.random() < 0.35:
        pkg.append("\\usepackage{titling}\\pretitle{\\begin{center}\\LARGE\\bfseries}\\posttitle{\\par\\end{center}"
                   "\\vskip 1em}\\preauthor{\\begin{center}\\normalsize\\lineskip 1em\\begin{tabular}[t]{c}}"
                   "\\postauthor{\\end{tabular}\\par\\end{center}}"
                   "\\predate{\\begin{center}\\small}\\postdate{\\end{center}}")
    date = g.choice(["", MONTHS[p.month] + " " + str(p.year), MONTHS[p.month] + " " + str(g.randint(1, 28)) + ", "
                     + str(p.year)])
    head = ["\\title{" + tex(p.display_title()) + "}", "\\author{" + "\n\\and\n".join(blocks) + "}",
            "\\date{" + date + "}"]
    doc, cls = new32_doc(p, g, "\n".join(head), pkg)
    return doc, {"class": cls, "columns": 1, "cover": False}


LAYOUTS.update({"new32-authblk": new30_layout(new32_authblk), "new32-blocks": new30_layout(new32_blocks)})
AUTHOR_SETS = AUTHOR_SETS + ("classes-new32",)
FEATURE_SETS.add("classes-new32")

if __name__ == "__main__":
    sys.exit(main())
