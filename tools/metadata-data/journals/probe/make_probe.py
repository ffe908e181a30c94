#!/usr/bin/env python3
"""Writes the journal probe: small PDFs (pdflatex) that print a real journal the way its pages
do (a running head over two lines, "JHEP05(2020)123", "SIAM J. SCI. COMPUT.", a footer citation
with the name in its middle), and papers that print no journal but carry look-alike words in
their titles, affiliations and reference lists ("Journal Club", "Neural Networks Group").
Each PDF has a truth file beside it in the corpus's form, for bench/scoreMetadata.

    python3 tools/metadata-data/journals/probe/make_probe.py --out build/journal-probe
    build/bench/scoreMetadata --summary-only build/journal-probe

The first set (50 papers) is tuned on; --check writes a second (25) that is scored, never tuned
on. Neither takes a paper from the corpus.
"""

import argparse
import json
import os
import shutil
import subprocess
import tempfile

# (journal, abbreviation the page prints or None, form, volume, issue, first page, year)
JOURNALS = [
    ("Neural Computation", None, "two-line", 32, 5, 873, 2020),
    ("Journal of Machine Learning Research", None, "jmlr", 21, None, 1, 2020),
    ("Journal of Fluid Mechanics", "J. Fluid Mech.", "jfm", 870, None, 123, 2019),
    ("Monthly Notices of the Royal Astronomical Society", "MNRAS", "acronym", 492, 2, 1234, 2020),
    ("Astronomy and Astrophysics", "A&A", "acronym", 640, None, 112, 2020),
    ("Journal of High Energy Physics", "JHEP", "jhep", 5, None, 123, 2020),
    ("SIAM Journal on Scientific Computing", "SIAM J. SCI. COMPUT.", "caps", 42, 3, 1234, 2020),
    ("SIAM Journal on Numerical Analysis", "SIAM J. NUMER. ANAL.", "caps", 58, 1, 405, 2020),
    ("SIAM Journal on Optimization", "SIAM J. OPTIM.", "caps", 30, 4, 2911, 2020),
    ("SIAM Journal on Matrix Analysis and Applications", "SIAM J. MATRIX ANAL. APPL.", "caps",
     41, 2, 617, 2020),
    ("Annals of Mathematics", None, "footer-citation", 191, 3, 695, 2020),
    ("Communications of the ACM", None, "two-line", 63, 7, 56, 2020),
    ("Advances in Physics", None, "footer-citation", 69, 1, 1, 2020),
    ("Journal of the Physical Society of Japan", "J. Phys. Soc. Jpn.", "abbrev-head", 89, 6,
     64703, 2020),
    ("Progress of Theoretical Physics", "Prog. Theor. Phys.", "abbrev-head", 124, 2, 301, 2010),
    ("Acta Astronomica", None, "two-line", 70, 1, 1, 2020),
    ("IEEE Transactions on Big Data", None, "ieee-foot", 6, 2, 229, 2020),
    ("Duke Mathematical Journal", None, "two-line", 169, 9, 1657, 2020),
    ("Geometry & Topology", None, "footer-citation", 24, 4, 1771, 2020),
    ("Journal of the American Mathematical Society", None, "footer-citation", 33, 3, 703, 2020),
    ("Communications on Pure and Applied Mathematics", None, "two-line", 73, 8, 1611, 2020),
    ("Mathematics of Computation", "MATHEMATICS OF COMPUTATION", "caps", 89, 325, 2071, 2020),
    ("Publications of the Astronomical Society of the Pacific", "PASP", "acronym", 132, 1014, 1,
     2020),
    ("Nuclear Physics B", "Nucl. Phys. B", "abbrev-head", 951, None, 114877, 2020),
    ("Compositio Mathematica", None, "two-line", 156, 7, 1333, 2020),
    ("Acta Mathematica", None, "footer-citation", 224, 1, 1, 2020),
    ("Journal of Plasma Physics", "J. Plasma Phys.", "jfm", 86, 4, 905860401, 2020),
    ("Solar Physics", "Sol. Phys.", "abbrev-head", 295, 5, 71, 2020),
    ("Journal of Number Theory", None, "footer-citation", 213, None, 1, 2020),
    ("Quarterly Journal of the Royal Meteorological Society", "Q. J. R. Meteorol. Soc.",
     "abbrev-head", 146, 730, 1999, 2020),
]

# A second set, never tuned on: scored once, after the rules were settled on the first.
CHECK_JOURNALS = [
    ("Journal of Symbolic Logic", None, "two-line", 85, 2, 591, 2020),
    ("Journal of Graph Theory", None, "footer-citation", 94, 3, 361, 2020),
    ("SIAM Journal on Computing", "SIAM J. COMPUT.", "caps", 49, 5, 1016, 2020),
    ("Journal of Cosmology and Astroparticle Physics", "JCAP", "jhep", 1, None, 7, 2021),
    ("Publications of the Astronomical Society of Japan", "PASJ", "acronym", 72, 4, 61, 2020),
    ("Astrophysics and Space Science", "Ap&SS", "acronym", 365, 6, 101, 2020),
    ("Acta Arithmetica", "Acta Arith.", "abbrev-head", 195, 1, 47, 2020),
    ("IEEE Transactions on Signal and Information Processing over Networks", None, "ieee-foot",
     6, 1, 300, 2020),
    ("ACM Transactions on Cyber-Physical Systems", None, "footer-citation", 4, 3, 1, 2020),
    ("Soviet Physics Uspekhi", None, "two-line", 34, 8, 661, 1991),
    ("Journal of Applied Spectroscopy", "J. Appl. Spectrosc.", "jfm", 87, 2, 233, 2020),
    ("Advances in Mathematics", None, "two-line", 372, None, 107294, 2020),
    ("Journal of Turbulence", "J. Turbul.", "abbrev-head", 21, 9, 525, 2020),
    ("Annals of Physics", None, "footer-citation", 418, None, 168180, 2020),
    ("Journal of the American Statistical Association", None, "two-line", 115, 532, 1807, 2020),
]

CHECK_NO_JOURNAL = [
    ("Symbolic Logic Reading Group Report", "Logic Group, University of Amsterdam"),
    ("Graph Theory Day at Rutgers: A Summary", "DIMACS Graph Theory Seminar, Rutgers"),
    ("Advances in Mathematics Teaching Online", "Mathematics Education Centre, Loughborough"),
    ("A Cosmology and Astroparticle Physics Primer", "Astroparticle Physics Group, IFIC Valencia"),
    ("Signal Processing Club Notes", "Signal and Information Processing Lab, EPFL"),
    ("Spectroscopy Lab Journal Entries", "Applied Spectroscopy Unit, Jena"),
    ("Turbulence Journal Club Highlights", "Turbulence Research Group, Marseille"),
    ("Annals of Physics Department History", "Physics Department Archive, Uppsala"),
    ("Cyber-Physical Systems Week Diary", "Cyber-Physical Systems Lab, UC Berkeley"),
    ("Statistical Association Meeting Minutes", "Royal Statistical Society Local Group, York"),
]

# Papers that print no journal: look-alike words in the title, the affiliation and the body;
# the reference list names journals with their volumes.
NO_JOURNAL = [
    ("Notes from the Neural Computation Journal Club", "Neural Networks Group, University of Leeds"),
    ("What the Journal Club Read in 2020", "Machine Learning Research Lab, Aalto University"),
    ("A Survey of Fluid Mechanics Teaching", "Fluid Mechanics Laboratory, TU Delft"),
    ("Annals of Mathematics Seminar Lectures", "Department of Mathematics, University of Bonn"),
    ("Astronomy and Astrophysics in the Classroom", "Astronomy and Astrophysics Group, Leiden"),
    ("High Energy Physics Outreach Report", "High Energy Physics Division, Argonne"),
    ("Neural Networks for Tide Prediction", "Neural Networks Group, ETH Zurich"),
    ("Scientific Computing on Small Clusters", "Scientific Computing Group, Uppsala University"),
    ("The Journal of a Field Season in Patagonia", "Institute of Geography, Kiel University"),
    ("Machine Learning Research at a Small College", "Computing Department, Carleton College"),
    ("Pattern Recognition in Bird Song", "Pattern Recognition Lab, University of Erlangen"),
    ("Solar Physics for Amateur Observers", "Solar Physics Section, British Astronomical Association"),
    ("Advances in Physics Education Research", "Physics Education Group, Univ. of Colorado"),
    ("Computer Vision Journal Club Minutes", "Visual Geometry Group, University of Oxford"),
    ("Geometry and Topology of Planar Linkages", "Geometry & Topology Group, Warwick"),
    ("Plasma Physics Laboratory Safety Notes", "Journal of Plasma Studies Office, Princeton"),
    ("Number Theory Problems for Beginners", "Number Theory Foundation Fellows, Boston"),
    ("Mathematics of Computation in Schools", "School of Mathematics, University of Edinburgh"),
    ("A Meteorological Society Field Trip", "Royal Meteorological Society Education Unit"),
    ("Statistical Physics Reading Group Notes", "Statistical Physics Group, ENS Lyon"),
]

REFERENCES = [
    r"A.~Krizhevsky and G.~Hinton, Neural Computation 18, 1527 (2006).",
    r"M.~Jordan, Journal of Machine Learning Research 3, 993--1022 (2003).",
    r"G.~Batchelor, J. Fluid Mech. 5, 113 (1959).",
    r"P.~Jones, MNRAS 425, 1208 (2012).",
    r"R.~Smith, A\&A 500, 1 (2009).",
    r"J.~Maldacena, JHEP 02 (2003) 045.",
    r"L.~Trefethen, SIAM J. Sci. Comput. 20, 1 (1998).",
    r"A.~Wiles, Annals of Mathematics 141, 443--551 (1995).",
]

SURNAMES = ["Albrecht", "Brennan", "Castillo", "Dimitrov", "Eklund", "Ferreira", "Grabowski",
            "Halvorsen", "Ibrahim", "Jankowski", "Kowalczyk", "Lindqvist", "Moreau", "Nakamura",
            "Okafor", "Petrovic", "Quintana", "Rasmussen", "Sorensen", "Takahashi"]
GIVEN = ["Anna", "Bruno", "Clara", "David", "Elena", "Felix", "Greta", "Hugo", "Irene", "Jonas"]


def tex(text):
    return text.replace("&", r"\&")


def heads(journal, short, form, volume, issue, page, year):
    """(left head of page one, its foot) as the form prints them."""
    last = page + 17
    number = f", No.~{issue}" if issue else ""
    if form == "two-line":
        return (tex(journal) + r"\\" + f"Volume {volume}{number.replace(', No.~', ', Number ')}, "
                f"{year}, pp.~{page}--{last}", "")
    if form == "jmlr":
        return (f"{tex(journal)} {volume} ({year}) {page}-{last} \\hfill Submitted 1/19; "
                f"Published 6/{str(year)[2:]}", "")
    if form == "jfm":
        return (f"{tex(short)} ({year}), vol. {volume}, pp. {page}--{last}", "")
    if form == "acronym":
        return (f"{tex(short)} {volume}, {page}--{last} ({year})", "")
    if form == "jhep":
        return ("", f"{short}{volume:02d}({year}){page:03d}")
    if form == "caps":
        return (f"{tex(short)} \\hfill \\copyright{{}} {year} Society for Industrial and Applied "
                f"Mathematics\\\\Vol. {volume}{number}, pp. {page}--{last}", "")
    if form == "footer-citation":
        return ("", f"Cite this article: {GIVEN[0][0]}. {SURNAMES[0]}, {tex(journal)} {volume} "
                    f"({year}), {page}--{last}. Received 3 March {year - 1}.")
    if form == "abbrev-head":
        return (f"{tex(short)} {volume} ({year}) {page}", "")
    if form == "ieee-foot":
        return ("", f"{tex(journal.upper())}, VOL. {volume}, NO. {issue}, JUNE {year}")
    raise ValueError(form)


def document(title, authors, affiliation, head, foot, references_on_first_page):
    # A journal's paper sets its references on a later page, below a page of text; half the
    # papers that name no journal have them on the first page: their journals must not count
    # there either.
    references = "" if references_on_first_page else "\\clearpage\n"
    references += ("\\section*{References}\n\\begin{enumerate}\n"
                   + "\n".join(f"\\item {r}" for r in REFERENCES) + "\n\\end{enumerate}\n")
    return rf"""\documentclass[10pt]{{article}}
\usepackage[T1]{{fontenc}}
\usepackage[a4paper,margin=2.5cm,headheight=30pt]{{geometry}}
\usepackage{{fancyhdr}}
\fancypagestyle{{first}}{{\fancyhf{{}}\fancyhead[L]{{\small {head}}}\fancyfoot[L]{{\small {foot}}}%
\fancyfoot[R]{{\small\thepage}}\renewcommand{{\headrulewidth}}{{0pt}}}}
\pagestyle{{plain}}
\begin{{document}}
\thispagestyle{{first}}
\begin{{center}}
{{\Large\bfseries {tex(title)}\par}}\vspace{{1em}}
{{\large {' and '.join(authors)}\par}}\vspace{{0.5em}}
{{\small {tex(affiliation)}\par}}
\end{{center}}
\begin{{abstract}}
We study how the proposed method behaves on a range of small examples and compare it with two
simpler baselines. The results show a steady gain in accuracy at a modest cost.
\end{{abstract}}
\section{{Introduction}}
Earlier work on this question used hand-made rules; we revisit it with a simple model and a
careful treatment of the boundary terms. The rest of this note gives the method, the results
and a short discussion of what is left open.
\section{{Method}}
The model takes the measured series and fits a small number of parameters by least squares.
{references}
\end{{document}}
"""


def truth(name, title, authors, journal, short, volume, issue, pages, year, printed):
    return {
        "file": name + ".pdf", "title": title,
        "authors": [{"given": g, "surname": s} for g, s in authors],
        "year": year, "doi": "", "doiPrinted": False,
        "journal": journal, "journalPrinted": printed, "references": True,
        "journalAbbreviation": short, "volume": str(volume) if printed else "",
        "volumePrinted": printed, "issue": str(issue or ""), "issuePrinted": False,
        "pages": pages if printed else "", "pagesPrinted": printed,
        "keywords": [], "keywordsPrinted": False, "pdfInfoTitle": "", "layout": "journal-probe",
    }


def compile_pdf(source, out_pdf):
    with tempfile.TemporaryDirectory(dir=os.path.dirname(out_pdf)) as work:
        with open(os.path.join(work, "paper.tex"), "w", encoding="utf-8") as f:
            f.write(source)
        subprocess.run(["pdflatex", "-interaction=batchmode", "paper.tex"], cwd=work,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        shutil.copy(os.path.join(work, "paper.pdf"), out_pdf)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--check", action="store_true", help="write the never-tuned set")
    arguments = parser.parse_args()
    out = arguments.out
    journals = CHECK_JOURNALS if arguments.check else JOURNALS
    no_journal = CHECK_NO_JOURNAL if arguments.check else NO_JOURNAL
    os.makedirs(out, exist_ok=True)
    papers = []
    for i, (journal, short, form, volume, issue, page, year) in enumerate(journals):
        authors = [(GIVEN[i % 10], SURNAMES[i % 20]), (GIVEN[(i + 3) % 10], SURNAMES[(i + 7) % 20])]
        title = f"Boundary Terms in a Simple Model of Study {i + 1}"
        head, foot = heads(journal, short, form, volume, issue, page, year)
        papers.append((f"journal-{i + 1:02d}", title, authors, head, foot,
                       (journal, short, volume, issue, f"{page}-{page + 17}", year, True)))
    for i, (title, affiliation) in enumerate(no_journal):
        authors = [(GIVEN[(i + 5) % 10], SURNAMES[(i + 11) % 20])]
        papers.append((f"none-{i + 1:02d}", title, authors, "", "Preprint, March 2021",
                       ("", None, "", None, "", 2021, False), affiliation))
    for paper in papers:
        name, title, authors, head, foot, fields = paper[:6]
        affiliation = paper[6] if len(paper) > 6 else "Institute of Applied Physics, Graz"
        names = [f"{g} {s}" for g, s in authors]
        # Half the papers without a journal set their references on the second page.
        first_page = name.startswith("none") and int(name[-2:]) % 2 == 1
        compile_pdf(document(title, names, affiliation, head, foot, first_page),
                    os.path.join(out, name + ".pdf"))
        with open(os.path.join(out, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(truth(name, title, authors, *fields[:4], fields[4], fields[5], fields[6]),
                      f, indent=1)
    print(f"{len(papers)} papers written to {out}")


if __name__ == "__main__":
    main()
