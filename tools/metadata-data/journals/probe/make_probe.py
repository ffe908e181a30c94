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

# Publishers' own heads and feet. (journal, abbreviation the page prints or None, form, volume,
# issue, first page, year, code): code goes into the DOI and the address as the publisher
# writes it.
PUBLISHER_JOURNALS = [
    ("Journal of Molecular Biology", None, "elsevier", 432, 4, 1234, 2020, "jmb"),
    ("Journal of Computational Physics", None, "elsevier", 401, None, 109, 2020, "jcp"),
    ("Neural Networks", None, "elsevier", 124, None, 296, 2020, "neunet"),
    ("Pattern Recognition", None, "elsevier", 98, None, 107038, 2020, "patcog"),
    ("Journal of Hydrology", None, "elsevier-article", 582, None, 124512, 2020, "jhydrol"),
    ("Physics Letters B", None, "elsevier-article", 801, None, 135154, 2020, "physletb"),
    ("Journal of Molecular Evolution", "J Mol Evol", "springer", 87, None, 1, 2019, "00239"),
    ("Oecologia", "Oecologia", "springer", 186, None, 123, 2018, "00442"),
    ("Numerische Mathematik", "Numer. Math.", "springer", 144, None, 651, 2020, "00211"),
    ("Theoretical and Applied Genetics", "Theor Appl Genet", "springer", 133, None, 1345, 2020,
     "00122"),
    ("Climate Dynamics", "Clim Dyn", "springer", 54, None, 2517, 2020, "00382"),
    ("BMC Bioinformatics", None, "bmc", 21, None, 123, 2020, "12859"),
    ("Malaria Journal", None, "bmc", 19, None, 57, 2020, "12936"),
    ("PLOS ONE", "PLoS ONE", "plos", 15, 6, 234567, 2020, "pone"),
    ("PLOS Computational Biology", "PLoS Comput Biol", "plos", 16, 3, 1007712, 2020, "pcbi"),
    ("Nature Communications", None, "nature-caps", 12, None, 1234, 2021, "41467"),
    ("Scientific Reports", None, "nature", 10, None, 4567, 2020, "41598"),
    ("Nature Ecology & Evolution", None, "nature-vol", 4, None, 345, 2020, "41559"),
    ("IEEE Transactions on Pattern Analysis and Machine Intelligence", None, "ieee-head", 42, 3,
     561, 2020, "TPAMI"),
    ("IEEE Transactions on Information Theory", None, "ieee-head", 66, 5, 2981, 2020, "TIT"),
    ("IEEE Transactions on Signal Processing", None, "ieee-head", 68, 1, 100, 2020, "TSP"),
    ("Sensors", None, "mdpi", 20, 4, 1234, 2020, "s"),
    ("Remote Sensing", None, "mdpi", 11, 4, 456, 2019, "rs"),
    ("International Journal of Molecular Sciences", "Int. J. Mol. Sci.", "mdpi", 21, 3, 789, 2020,
     "ijms"),
    ("Energies", None, "mdpi", 13, 8, 2001, 2020, "en"),
    ("Frontiers in Psychology", "Front. Psychol.", "frontiers", 11, None, 1234, 2020, "fpsyg"),
    ("Frontiers in Microbiology", "Front. Microbiol.", "frontiers", 10, None, 2856, 2019, "fmicb"),
    ("Journal of Applied Statistics", None, "tandf", 47, 3, 456, 2020, "02664763"),
    ("International Journal of Remote Sensing", None, "tandf", 41, 12, 4521, 2020, "01431161"),
    ("Ecology and Evolution", None, "wiley", 10, None, 1234, 2020, "ece3"),
    ("Journal of Computational Chemistry", "J Comput Chem", "wiley", 41, None, 1144, 2020, "jcc"),
    ("Statistics in Medicine", None, "wiley", 39, None, 2089, 2020, "sim"),
    ("Bioinformatics", None, "oup", 36, 5, 1234, 2020, "bioinformatics"),
    ("Nucleic Acids Research", None, "oup-nar", 48, 3, 1102, 2020, "nar"),
    ("Molecular Biology and Evolution", "Mol. Biol. Evol.", "oup-abbrev", 37, 3, 651, 2020,
     "molbev"),
    ("Psychological Medicine", None, "cup", 50, 2, 212, 2020, "S0033291719000"),
    ("The Journal of Agricultural Science", None, "cup", 158, 1, 34, 2020, "S0021859620000"),
    ("Physical Review B", "Phys. Rev. B", "aps", 101, None, 35123, 2020, "PhysRevB"),
    ("Physical Review Letters", "Phys. Rev. Lett.", "aps", 124, None, 10501, 2020,
     "PhysRevLett"),
    ("Physical Review E", "Phys. Rev. E", "aps", 101, None, 12345, 2020, "PhysRevE"),
    ("The Annals of Statistics", "Ann. Statist.", "ims", 46, 2, 1, 2018, "17-AOS"),
    ("The Annals of Applied Probability", "Ann. Appl. Probab.", "ims", 30, 1, 101, 2020, "19-AAP"),
    ("Biometrika", "Biometrika", "biometrika", 106, 3, 501, 2019, "biomet"),
    ("Biostatistics", "Biostatistics", "biometrika", 21, 2, 233, 2020, "biostatistics"),
    ("Journal of the Royal Statistical Society. Series B (Methodological)", None, "jstor", 57, 1,
     289, 1995, "Wiley for the Royal Statistical Society"),
    ("Econometrica", None, "jstor", 47, 2, 263, 1979, "The Econometric Society"),
    ("Journal of the American Chemical Society", "J. Am. Chem. Soc.", "acs", 142, 3, 1234, 2020,
     "jacs"),
    ("Inorganic Chemistry", "Inorg. Chem.", "acs", 59, 2, 987, 2020, "inorgchem"),
    ("Cell", None, "cell", 181, 6, 1234, 2020, "cell"),
    ("Neuron", None, "cell", 106, 3, 440, 2020, "neuron"),
    ("Proceedings of the National Academy of Sciences of the United States of America", "PNAS",
     "pnas", 117, 9, 4567, 2020, "pnas"),
    ("eLife", None, "elife", 9, None, 51234, 2020, "eLife"),
    ("New Journal of Physics", "New J. Phys.", "iop", 22, None, 13001, 2020, "1367-2630"),
    ("The Journal of Chemical Physics", "J. Chem. Phys.", "aip", 152, None, 124101, 2020, "1"),
    ("Psychological Science", None, "sage", 31, 3, 234, 2020, "0956797619"),
    ("Proceedings of the Royal Society B: Biological Sciences", "Proc. R. Soc. B", "royalsoc",
     287, None, 20201234, 2020, "rspb"),
    ("ACM Transactions on Graphics", "ACM Trans. Graph.", "acm-journal", 39, 4, 123, 2020, "tog"),
    ("Nature Methods", "Nat Methods", "pmc", 17, 3, 261, 2020, "s41592"),
]

CHECK_PUBLISHER_JOURNALS = [
    ("Journal of Theoretical Biology", None, "elsevier", 486, None, 110, 2020, "jtbi"),
    ("Computers & Geosciences", None, "elsevier", 135, None, 104, 2020, "cageo"),
    ("Chemical Engineering Journal", None, "elsevier-article", 382, None, 122905, 2020, "cej"),
    ("Behavioral Ecology and Sociobiology", "Behav Ecol Sociobiol", "springer", 74, None, 12,
     2020, "00265"),
    ("Mathematische Annalen", "Math. Ann.", "springer", 376, None, 1, 2020, "00208"),
    ("Experimental Brain Research", "Exp Brain Res", "springer", 238, None, 537, 2020, "00221"),
    ("BMC Genomics", None, "bmc", 21, None, 310, 2020, "12864"),
    ("PLOS Genetics", "PLoS Genet", "plos", 16, 2, 1008567, 2020, "pgen"),
    ("Communications Biology", None, "nature-caps", 3, None, 123, 2020, "42003"),
    ("Nature Physics", None, "nature-vol", 16, None, 432, 2020, "41567"),
    ("IEEE Transactions on Image Processing", None, "ieee-head", 29, 1, 3627, 2020, "TIP"),
    ("IEEE Transactions on Automatic Control", None, "ieee-head", 65, 4, 1456, 2020, "TAC"),
    ("Molecules", None, "mdpi", 25, 5, 1123, 2020, "molecules"),
    ("Applied Sciences", "Appl. Sci.", "mdpi", 10, 2, 567, 2020, "app"),
    ("Water", None, "mdpi", 12, 1, 234, 2020, "w"),
    ("Frontiers in Plant Science", "Front. Plant Sci.", "frontiers", 11, None, 345, 2020, "fpls"),
    ("Journal of the American Statistical Association", None, "tandf", 115, 530, 636, 2020,
     "01621459"),
    ("Molecular Ecology", "Mol Ecol", "wiley", 29, None, 1765, 2020, "mec"),
    ("Genome Biology and Evolution", "Genome Biol. Evol.", "oup-abbrev", 12, 3, 101, 2020, "gbe"),
    ("Ergodic Theory and Dynamical Systems", None, "cup", 40, 5, 1234, 2020, "S0143385718000"),
    ("Physical Review D", "Phys. Rev. D", "aps", 102, None, 23456, 2020, "PhysRevD"),
    ("The Annals of Probability", "Ann. Probab.", "ims", 48, 3, 1011, 2020, "19-AOP"),
    ("The American Economic Review", None, "jstor", 70, 3, 393, 1980,
     "American Economic Association"),
    ("Nano Letters", "Nano Lett.", "acs", 20, 1, 123, 2020, "nanolett"),
    ("Current Biology", None, "cell", 30, 8, 1442, 2020, "cub"),
    ("Classical and Quantum Gravity", "Class. Quantum Grav.", "iop", 37, None, 75001, 2020,
     "1361-6382"),
    ("Applied Physics Letters", "Appl. Phys. Lett.", "aip", 116, None, 22401, 2020, "1"),
    ("Journal of the Royal Society Interface", "J. R. Soc. Interface", "royalsoc", 17, None,
     20200123, 2020, "rsif"),
    ("Journal of the ACM", "J. ACM", "acm-journal", 67, 3, 16, 2020, "jacm"),
    ("The Journal of Neuroscience", "J Neurosci", "pmc", 40, 12, 2456, 2020, "JNEUROSCI"),
]

# Stamps and feet of papers that appear in no journal: preprint servers, a class's "Preprint
# submitted to", meetings, reports. (form, title, affiliation, what the page prints as its
# publication or "", DOI or "").
STAMPED = [
    ("arxiv-head", "Sparse Attention for Long Documents", "Department of Computer Science, ETH Zurich",
     "", ""),
    ("arxiv-margin", "Gradient Noise in Small Batches", "Machine Learning Group, University of Tuebingen",
     "", ""),
    ("biorxiv", "Gene Regulatory Networks in Early Development",
     "Department of Genetics, Stanford University", "", "10.1101/2020.01.03.894123"),
    ("elsarticle", "A Finite Volume Scheme for Shallow Water Flows",
     "Department of Mathematics, University of Trento", "", ""),
    ("elsarticle-journal", "Stable Time Stepping for Stiff Reaction Terms",
     "Institute of Numerical Mathematics, Ulm University", "", ""),
    ("accepted", "Soil Moisture Retrieval from Radar Backscatter",
     "Department of Geography, University of Zurich", "", ""),
    ("kdd", "Learning to Rank Product Search Results", "Amazon Search, Palo Alto", "",
     "10.1145/3394486.3403123"),
    ("pmlr", "Implicit Regularisation in Deep Matrix Factorisation", "Google Research, Zurich",
     "Proceedings of the 37th International Conference on Machine Learning", ""),
    ("neurips", "Uncertainty Estimates for Graph Neural Networks", "University of Amsterdam",
     "34th Conference on Neural Information Processing Systems (NeurIPS 2020)", ""),
    ("iclr", "On the Depth of Transformer Encoders", "Mila, Universite de Montreal", "", ""),
    ("ieee-conf", "Grasp Planning with Tactile Feedback", "Robotics Institute, Carnegie Mellon",
     "2020 IEEE International Conference on Robotics and Automation (ICRA)", ""),
    ("techreport", "A Benchmark of Sparse Solvers", "Department of Computer Science, University of Toronto",
     "", ""),
    ("nber", "Minimum Wages and Teen Employment", "National Bureau of Economic Research", "", ""),
    ("ssrn", "Board Diversity and Firm Value", "Said Business School, University of Oxford", "", ""),
]

CHECK_STAMPED = [
    ("arxiv-head", "Boundary Regularity for Free Boundary Problems",
     "Department of Mathematics, Princeton University", "", ""),
    ("arxiv-margin", "Entanglement Witnesses for Qutrits", "Institute for Quantum Optics, Innsbruck",
     "", ""),
    ("biorxiv", "Microbiome Composition in Urban Soils", "Department of Ecology, University of Helsinki",
     "", "10.1101/2020.03.12.988456"),
    ("elsarticle", "Crack Growth in Layered Composites", "Department of Mechanical Engineering, KTH",
     "", ""),
    ("elsarticle-journal", "Spiking Models of Working Memory", "Institute of Neuroinformatics, Zurich",
     "", ""),
    ("accepted", "Ozone Trends over the Tropics", "Department of Meteorology, University of Reading",
     "", ""),
    ("iclr", "Contrastive Pretraining for Tabular Data", "Department of Statistics, Oxford", "", ""),
    ("techreport", "Scheduling Jobs on Heterogeneous Clusters",
     "School of Computer Science, University of Manchester", "", ""),
    ("ssrn", "Liquidity Shocks in Corporate Bond Markets", "Booth School of Business, Chicago", "", ""),
    ("nber", "Trade Shocks and Local Labour Markets", "National Bureau of Economic Research", "", ""),
]

# Reference entries of the forms publishers print: their journals, volumes and pages belong to
# the cited works.
PUBLISHER_REFERENCES = [
    r"Smith, J., Jones, K., 2018. Folding of small proteins. Journal of Molecular Biology 430, "
    r"681--696.",
    r"Berg O, Hahn M (2017) Codon usage in plants. J Mol Evol 84:123--135",
    r"Kim S, Lee H. Learning with noisy labels. IEEE Transactions on Pattern Analysis and Machine "
    r"Intelligence. 2019;41(9):2145--2160.",
    r"Wang Y, et al. (2019) Imaging of soil pores. PLoS ONE 14(5): e0216234.",
]

SURNAMES = ["Albrecht", "Brennan", "Castillo", "Dimitrov", "Eklund", "Ferreira", "Grabowski",
            "Halvorsen", "Ibrahim", "Jankowski", "Kowalczyk", "Lindqvist", "Moreau", "Nakamura",
            "Okafor", "Petrovic", "Quintana", "Rasmussen", "Sorensen", "Takahashi"]
GIVEN = ["Anna", "Bruno", "Clara", "David", "Elena", "Felix", "Greta", "Hugo", "Irene", "Jonas"]


def tex(text):
    for special in "&%$#_":
        text = text.replace(special, "\\" + special)
    return text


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



def publisher_page(form, journal, short, volume, issue, page, year, code, i, authors, title):
    """The page parts of a publisher's form (head, foot, a banner above the title, a citation
    note below the abstract, a cover page, a stamp in the margin) and what they print: volume,
    issue, pages and DOI, None where the page does not print them."""
    last = page + 14
    upper = tex(journal.upper())
    name = tex(journal)
    abbreviation = tex(short or journal)
    (given1, surname1), (given2, surname2) = authors
    page_part = {"head": "", "foot": "", "banner": "", "citation": "", "cover": "", "margin": ""}
    printed = {"volume": str(volume), "issue": None, "pages": f"{page}-{last}", "doi": None}
    if form in ("elsevier", "elsevier-article"):
        doi = f"10.1016/j.{code}.{year - 1}.{10 + i % 3}.{i + 3:03d}"
        cited = f"{page}--{last}" if form == "elsevier" else str(page)
        printed["pages"] = printed["pages"] if form == "elsevier" else str(page)
        page_part["head"] = f"{name} {volume} ({year}) {cited}"
        page_part["banner"] = (r"\fbox{\parbox{0.9\textwidth}{\centering\small Contents lists "
                               r"available at ScienceDirect\\[2pt]{\Large " + name + r"}\\[2pt]"
                               r"journal homepage: www.elsevier.com/locate/" + code + "}}")
        page_part["foot"] = (f"https://doi.org/{doi}\\\\ Received 3 March {year - 1}; Received in "
                             f"revised form 12 June {year - 1}; Accepted 9 October {year - 1}\\\\ "
                             f"0022-2836/\\copyright{{}} {year} Elsevier Ltd. All rights reserved.")
        printed["doi"] = doi
    elif form == "springer":
        doi = f"10.1007/s{code}-{year % 100:03d}-{9870 + i:05d}-{i % 10}"
        page_part["head"] = (f"{abbreviation} ({year}) {volume}:{page}--{last}\\\\ "
                             f"https://doi.org/{doi}")
        page_part["banner"] = r"{\small ORIGINAL PAPER}"
        page_part["foot"] = (f"Received: 3 March {year - 1} / Accepted: 9 October {year - 1} / "
                             f"Published online: 2 November {year - 1}\\\\ \\copyright{{}} "
                             f"Springer-Verlag GmbH Germany, part of Springer Nature {year}")
        printed["doi"] = doi
    elif form == "bmc":
        doi = f"10.1186/s{code}-0{year % 100}-{3400 + i}-{i % 10}"
        page_part["head"] = (f"{surname1} et al. {name} ({year}) {volume}:{page} \\\\ "
                             f"https://doi.org/{doi}")
        page_part["banner"] = r"{\small RESEARCH ARTICLE \hfill Open Access}"
        printed["pages"] = str(page)
        printed["doi"] = doi
    elif form == "plos":
        doi = f"10.1371/journal.{code}.{page:07d}"
        page_part["banner"] = r"{\small RESEARCH ARTICLE}"
        page_part["foot"] = (f"{name} | https://doi.org/{doi} \\hfill June 5, {year} \\hfill "
                             f"1 / 18")
        page_part["citation"] = (f"Citation: {surname1} {given1[0]}, {surname2} {given2[0]} "
                                 f"({year}) {tex(title)}. {abbreviation} {volume}({issue}): "
                                 f"e{page:07d}. https://doi.org/{doi}\\\\ Editor: Anna Berg, "
                                 f"University of Cambridge, UNITED KINGDOM\\\\ Received: March 3, "
                                 f"{year}; Accepted: May 12, {year}; Published: June 5, {year}")
        printed.update(issue=str(issue), pages=f"e{page:07d}", doi=doi)
    elif form in ("nature", "nature-caps"):
        doi = f"10.1038/s{code}-0{year % 100}-{21234 + i}-{i % 10}"
        shown = upper if form == "nature-caps" else name
        page_part["banner"] = r"{\small ARTICLE \hfill OPEN}\\ {\small https://doi.org/" + doi + "}"
        page_part["foot"] = (f"{shown} | ({year}) {volume}:{page} | https://doi.org/{doi} | "
                             f"www.nature.com/{code}")
        printed.update(pages=str(page), doi=doi)
    elif form == "nature-vol":
        doi = f"10.1038/s{code}-0{year % 100}-{1100 + i}-{i % 10}"
        page_part["banner"] = r"{\small ARTICLES}\\ {\small https://doi.org/" + doi + "}"
        page_part["foot"] = (f"{upper} | VOL {volume} | MARCH {year} | {page}--{last} | "
                             f"www.nature.com/{code}")
        printed["doi"] = doi
    elif form == "ieee-head":
        doi = f"10.1109/{code}.{year - 1}.{2900000 + i}"
        page_part["head"] = f"{upper}, VOL. {volume}, NO. {issue}, MARCH {year} \\hfill {page}"
        page_part["foot"] = (f"Manuscript received March 3, {year - 1}; revised June 12, "
                             f"{year - 1}; accepted September 9, {year - 1}. Digital Object "
                             f"Identifier {doi}")
        printed.update(issue=str(issue), pages=None, doi=doi)
    elif form == "mdpi":
        doi = f"10.3390/{code}{volume}{issue:02d}{page:04d}"
        page_part["banner"] = r"{\Large\itshape " + code + r"} \hfill {\small Article}"
        page_part["foot"] = (f"{abbreviation} {year}, {volume}, {page}; doi:{doi} \\hfill "
                             f"www.mdpi.com/journal/{code}")
        page_part["citation"] = (f"Received: 3 January {year}; Accepted: 12 February {year}; "
                                 f"Published: 19 February {year}")
        printed.update(pages=str(page), doi=doi)
    elif form == "frontiers":
        doi = f"10.3389/{code}.{year}.{page:05d}"
        page_part["banner"] = (r"{\small ORIGINAL RESEARCH}\\ {\small published: 05 June "
                               + str(year) + r"}\\ {\small doi: " + doi + "}")
        page_part["foot"] = (f"{name} | www.frontiersin.org \\hfill 1 \\hfill June {year} | "
                             f"Volume {volume} | Article {page}")
        page_part["citation"] = (f"Citation: {surname1} {given1[0]} and {surname2} {given2[0]} "
                                 f"({year}) {tex(title)}. {abbreviation} {volume}:{page}. "
                                 f"doi: {doi}")
        printed.update(pages=str(page), doi=doi)
    elif form == "tandf":
        doi = f"10.1080/{code}.{year - 1}.{1600000 + i}"
        page_part["head"] = (f"{upper}\\\\ {year}, VOL. {volume}, NO. {issue}, {page}--{last}\\\\ "
                             f"https://doi.org/{doi}")
        printed.update(issue=str(issue), doi=doi)
    elif form == "wiley":
        doi = f"10.1002/{code}.{5000 + i}"
        page_part["head"] = (f"Received: 3 March {year - 1} \\hfill | \\hfill Revised: 12 June "
                             f"{year - 1} \\hfill | \\hfill Accepted: 1 July {year - 1}\\\\ "
                             f"DOI: {doi}")
        page_part["banner"] = r"{\small RESEARCH ARTICLE}"
        page_part["foot"] = (f"{abbreviation}. {year};{volume}:{page}--{last}. \\hfill "
                             f"wileyonlinelibrary.com/journal/{code} \\hfill \\copyright{{}} {year} "
                             f"John Wiley \\& Sons Ltd")
        printed["doi"] = doi
    elif form == "oup":
        doi = f"10.1093/{code}/btz{100 + i}"
        page_part["head"] = (f"{name}, {volume}({issue}), {year}, {page}--{last}\\\\ doi: {doi}\\\\ "
                             f"Advance Access Publication Date: 3 March {year}\\\\ Original Paper")
        printed.update(issue=str(issue), doi=doi)
    elif form == "oup-nar":
        doi = f"10.1093/{code}/gkz{1000 + i}"
        page_part["head"] = (f"{name}, {year}, Vol. {volume}, No. {issue} \\hfill {page}--{last}"
                             f"\\\\ doi: {doi}")
        page_part["foot"] = (f"\\copyright{{}} The Author(s) {year}. Published by Oxford "
                             f"University Press on behalf of Nucleic Acids Research.")
        printed.update(issue=str(issue), doi=doi)
    elif form == "oup-abbrev":
        doi = f"10.1093/{code}/msz{100 + i}"
        page_part["head"] = (f"{abbreviation} {volume}({issue}):{page}--{last} doi:{doi} \\\\ "
                             f"Advance Access publication March 3, {year}")
        printed.update(issue=str(issue), doi=doi)
    elif form == "cup":
        doi = f"10.1017/{code}{1234 + i}"
        page_part["head"] = (f"{name} ({year}), {volume}, {page}--{last} \\hfill \\copyright{{}} "
                             f"Cambridge University Press {year}\\\\ doi:{doi}")
        printed["doi"] = doi
    elif form == "aps":
        page_part["head"] = f"{upper} {volume}, {page:06d} ({year})"
        page_part["foot"] = f"2469-9950/{year}/{volume}(3)/{page:06d}(12) \\hfill {page:06d}-1 "\
                            f"\\hfill \\copyright{{}}{year} American Physical Society"
        printed["pages"] = f"{page:06d}"
    elif form == "ims":
        doi = f"10.1214/{code}{1234 + i}"
        page_part["head"] = (f"{name}\\\\ {year}, Vol. {volume}, No. {issue}, {page}--{last}\\\\ "
                             f"https://doi.org/{doi}\\\\ \\copyright{{}} Institute of Mathematical "
                             f"Statistics, {year}")
        printed.update(issue=str(issue), doi=doi)
    elif form == "biometrika":
        doi = f"10.1093/{code}/asz{100 + i}"
        page_part["head"] = (f"{name} ({year}), {volume}, {issue}, pp. {page}--{last}\\\\ "
                             f"doi: {doi}\\\\ Printed in Great Britain")
        printed.update(issue=str(issue), doi=doi)
    elif form == "jstor":
        page_part["cover"] = (
            r"{\large " + tex(title) + r"}\\[6pt] Author(s): " + f"{given1} {surname1} and "
            f"{given2} {surname2}\\\\ Source: {name}, Vol. {volume}, No. {issue} ({year}), pp. "
            f"{page}-{last}\\\\ Published by: {tex(code)}\\\\ Stable URL: "
            f"https://www.jstor.org/stable/{2340000 + i}\\\\ Accessed: 12-03-2020 10:15 UTC\\\\[12pt]"
            r"\small JSTOR is a not-for-profit service that helps scholars, researchers, and "
            r"students discover, use, and build upon a wide range of content in a trusted digital "
            r"archive. Your use of the JSTOR archive indicates your acceptance of the Terms \& "
            r"Conditions of Use, available at https://about.jstor.org/terms")
        printed["issue"] = str(issue)
    elif form == "acs":
        doi = f"10.1021/{code}.9b{10000 + i}"
        page_part["head"] = f"Cite This: {abbreviation} {year}, {volume}, {page}--{last} \\hfill Read Online"
        page_part["banner"] = r"{\small pubs.acs.org/" + code + r" \hfill Article}"
        page_part["foot"] = (f"\\copyright{{}} {year} American Chemical Society \\hfill {page} "
                             f"\\hfill https://dx.doi.org/{doi}\\\\ \\hfill {abbreviation} {year}, "
                             f"{volume}, {page}--{last}")
        printed["doi"] = doi
    elif form == "cell":
        doi = f"10.1016/j.{code}.{year}.04.{i + 10:03d}"
        page_part["banner"] = r"{\small Article}"
        page_part["foot"] = (f"{name} {volume}, {page}--{last}, June 11, {year} \\copyright{{}} "
                             f"{year} Elsevier Inc. \\hfill {page}\\\\ https://doi.org/{doi}")
        printed["doi"] = doi
    elif form == "pnas":
        doi = f"10.1073/pnas.{1912345000 + i}"
        page_part["foot"] = (f"www.pnas.org/cgi/doi/{doi} \\hfill PNAS | March 3, {year} | vol. "
                             f"{volume} | no. {issue} | {page}--{last}")
        printed.update(issue=str(issue), doi=doi)
    elif form == "elife":
        doi = f"10.7554/eLife.{page}"
        page_part["banner"] = r"{\small RESEARCH ARTICLE}"
        page_part["foot"] = (f"{surname1} et al. eLife {year};{volume}:e{page}. DOI: "
                             f"https://doi.org/{doi} \\hfill 1 of 20")
        printed.update(pages=f"e{page}", doi=doi)
    elif form == "iop":
        doi = f"10.1088/{code}/ab{1000 + i}"
        page_part["head"] = f"{abbreviation} {volume} ({year}) {page:06d} \\hfill https://doi.org/{doi}"
        page_part["banner"] = r"{\small PAPER}"
        printed.update(pages=f"{page:06d}", doi=doi)
    elif form == "aip":
        doi = f"10.1063/{code}.{5140000 + i}"
        page_part["head"] = f"{abbreviation} {volume}, {page:06d} ({year}); https://doi.org/{doi}"
        printed.update(pages=f"{page:06d}", doi=doi)
    elif form == "sage":
        doi = f"10.1177/{code}{891234 + i}"
        # A block of six lines above the title, where the first page's head stands: set as
        # the page's head it would rise above the page's edge.
        page_part["banner"] = (r"{\small " + f"{name}\\\\ {year}, Vol. {volume}({issue}) "
                               f"{page}--{last}\\\\ \\copyright{{}} The Author(s) {year}\\\\ "
                               f"Article reuse guidelines: sagepub.com/journals-permissions\\\\ "
                               f"DOI: {doi}\\\\ www.psychologicalscience.org/PS" + "}")
        printed.update(issue=str(issue), doi=doi)
    elif form == "royalsoc":
        doi = f"10.1098/{code}.{year}.{page % 10000}"
        page_part["banner"] = (r"{\small Research}\\ {\small Cite this article: " + surname1
                               + f" {given1[0]}, {surname2} {given2[0]}. {year} {tex(title)}. "
                               f"{abbreviation} {volume}: {page}. http://dx.doi.org/{doi}" + "}")
        printed.update(pages=str(page), doi=doi)
    elif form == "acm-journal":
        page_part["foot"] = (f"{abbreviation}, Vol. {volume}, No. {issue}, Article {page}. "
                             f"Publication date: July {year}.")
        printed.update(issue=str(issue), pages=str(page))
    elif form == "pmc":
        doi = f"10.1038/{code}-0{year % 100}-{700 + i}-{i % 10}"
        page_part["head"] = (f"HHS Public Access\\\\ Author manuscript\\\\ {abbreviation}. Author "
                             f"manuscript; available in PMC {year + 1} March 01.")
        page_part["banner"] = (f"{{\\small Published in final edited form as: {abbreviation}. "
                               f"{year} March ; {volume}({issue}): {page}--{last}. doi:{doi}.}}")
        printed.update(issue=str(issue), doi=doi)
    else:
        raise ValueError(form)
    return page_part, printed


def stamped_page(form, i):
    """The page parts of a paper that appears in no journal."""
    page_part = {"head": "", "foot": "", "banner": "", "citation": "", "cover": "", "margin": ""}
    categories = ["cs.LG", "math.AP", "quant-ph", "stat.ML", "cond-mat.stat-mech"]
    stamp = f"arXiv:20{i % 3 + 1:02d}.{1234 + 97 * i:05d}v2 [{categories[i % 5]}] 5 Jan 2020"
    if form == "arxiv-head":
        page_part["head"] = stamp
    elif form == "arxiv-margin":
        page_part["margin"] = stamp
    elif form == "biorxiv":
        page_part["head"] = (r"{\tiny bioRxiv preprint doi: https://doi.org/DOI; this version "
                             r"posted January 3, 2020. The copyright holder for this preprint "
                             r"(which was not certified by peer review) is the author/funder. All "
                             r"rights reserved. No reuse allowed without permission.}")
    elif form == "elsarticle":
        page_part["foot"] = r"Preprint submitted to Elsevier \hfill March 3, 2021"
    elif form == "elsarticle-journal":
        journal = ["Journal of Computational Physics", "Neural Networks"][i % 2]
        page_part["foot"] = f"Preprint submitted to {journal} \\hfill March 3, 2021"
    elif form == "accepted":
        page_part["head"] = r"ACCEPTED MANUSCRIPT"
        page_part["foot"] = (r"\copyright{} 2021. This manuscript version is made available under "
                             r"the CC-BY-NC-ND 4.0 license")
    elif form == "kdd":
        page_part["foot"] = (r"{\tiny Permission to make digital or hard copies of all or part "
                             r"of this work for personal or classroom use is granted without fee "
                             r"provided that copies are not made or distributed for profit.\\ "
                             r"KDD '20, August 23--27, 2020, Virtual Event, CA, USA\\ \copyright{} "
                             r"2020 Association for Computing Machinery.\\ ACM ISBN "
                             r"978-1-4503-7998-4/20/08\ldots\$15.00\\ "
                             r"https://doi.org/10.1145/3394486.3403123}")
        # The block stands at the column's foot, above the page's edge: it grows upwards.
        page_part["foot_raised"] = True
    elif form == "pmlr":
        page_part["foot"] = (r"Proceedings of the $\mathit{37}^{th}$ International Conference on "
                             r"Machine Learning, Vienna, Austria, PMLR 119, 2020. Copyright 2020 by "
                             r"the author(s).")
    elif form == "neurips":
        page_part["foot"] = (r"34th Conference on Neural Information Processing Systems (NeurIPS "
                             r"2020), Vancouver, Canada.")
    elif form == "iclr":
        page_part["head"] = r"Under review as a conference paper at ICLR 2021"
    elif form == "ieee-conf":
        page_part["head"] = (r"2020 IEEE International Conference on Robotics and Automation "
                             r"(ICRA)\\ 31 May - 31 August, 2020. Paris, France")
        page_part["foot"] = r"978-1-7281-7395-5/20/\$31.00 \copyright{}2020 IEEE \hfill 1234"
    elif form == "techreport":
        page_part["head"] = (r"Technical Report CSRG-" + str(600 + i) + r" \hfill Department of "
                             r"Computer Science, University of Toronto")
    elif form == "nber":
        page_part["cover"] = (r"NBER WORKING PAPER SERIES\\[12pt] TITLE\\[12pt] AUTHORS\\[12pt] "
                              r"Working Paper " + str(26700 + i) + r"\\ "
                              r"http://www.nber.org/papers/w" + str(26700 + i) + r"\\[12pt] "
                              r"NATIONAL BUREAU OF ECONOMIC RESEARCH\\ 1050 Massachusetts Avenue\\ "
                              r"Cambridge, MA 02138\\ March 2020")
    elif form == "ssrn":
        page_part["foot"] = (r"Electronic copy available at: https://ssrn.com/abstract="
                             + str(3501234 + i))
    else:
        raise ValueError(form)
    return page_part


def document(title, authors, affiliation, head, foot, references_on_first_page, parts=None,
             references=REFERENCES):
    # A journal's paper sets its references on a later page, below a page of text; half the
    # papers that name no journal have them on the first page: their journals must not count
    # there either.
    parts = parts or {}
    cover = ""
    if parts.get("cover"):
        cover = ("\\thispagestyle{empty}\n\\begin{center}\n"
                 + parts["cover"].replace("TITLE", tex(title)).replace("AUTHORS",
                                                                      " and ".join(authors))
                 + "\n\\end{center}\n\\clearpage\n")
    margin = ""
    if parts.get("margin"):
        margin = ("\\makebox[0pt][r]{\\raisebox{-18cm}[0pt][0pt]{\\rotatebox{90}{\\Large "
                  + parts["margin"] + "}}\\hspace{1.2cm}}")
    banner = f"{parts['banner']}\\par\\vspace{{1em}}\n" if parts.get("banner") else ""
    citation = (f"\\noindent{{\\footnotesize {parts['citation']}\\par}}\n"
                if parts.get("citation") else "")
    foot_align = "b" if parts.get("foot_raised") else "t"
    references_text = "" if references_on_first_page else "\\clearpage\n"
    references_text += ("\\section*{References}\n\\begin{enumerate}\n"
                        + "\n".join(f"\\item {r}" for r in references) + "\n\\end{enumerate}\n")
    return rf"""\documentclass[10pt]{{article}}
\usepackage[T1]{{fontenc}}
\usepackage{{graphicx}}
\usepackage[a4paper,margin=2.5cm,headheight=60pt,footskip=40pt]{{geometry}}
\usepackage{{fancyhdr}}
\fancypagestyle{{first}}{{\fancyhf{{}}\fancyhead[L]{{{margin}\small {head}}}%
\fancyfoot[L]{{\parbox[{foot_align}]{{0.9\textwidth}}{{\raggedright\small {foot}}}}}%
\fancyfoot[R]{{\small\thepage}}\renewcommand{{\headrulewidth}}{{0pt}}}}
\pagestyle{{plain}}
\begin{{document}}
{cover}\thispagestyle{{first}}
\begin{{center}}
{banner}{{\Large\bfseries {tex(title)}\par}}\vspace{{1em}}
{{\large {' and '.join(authors)}\par}}\vspace{{0.5em}}
{{\small {tex(affiliation)}\par}}
\end{{center}}
\begin{{abstract}}
We study how the proposed method behaves on a range of small examples and compare it with two
simpler baselines. The results show a steady gain in accuracy at a modest cost.
\end{{abstract}}
{citation}\section{{Introduction}}
Earlier work on this question used hand-made rules; we revisit it with a simple model and a
careful treatment of the boundary terms. The rest of this note gives the method, the results
and a short discussion of what is left open.
\section{{Method}}
The model takes the measured series and fits a small number of parameters by least squares.
{references_text}
\end{{document}}
"""


def truth(name, title, authors, journal, short, volume, issue, pages, year, printed, doi="",
          issue_printed=False, pages_printed=None, volume_printed=None):
    return {
        "file": name + ".pdf", "title": title,
        "authors": [{"given": g, "surname": s} for g, s in authors],
        "year": year, "doi": doi, "doiPrinted": bool(doi),
        "journal": journal, "journalPrinted": printed, "references": True,
        "journalAbbreviation": short, "volume": str(volume) if volume else "",
        "volumePrinted": printed if volume_printed is None else volume_printed,
        "issue": str(issue or ""), "issuePrinted": issue_printed,
        "pages": pages or "", "pagesPrinted": printed if pages_printed is None else pages_printed,
        "keywords": [], "keywordsPrinted": False, "pdfInfoTitle": "", "layout": "journal-probe",
    }


def compile_pdf(source, out_pdf):
    with tempfile.TemporaryDirectory(dir=os.path.dirname(out_pdf)) as work:
        with open(os.path.join(work, "paper.tex"), "w", encoding="utf-8") as f:
            f.write(source)
        subprocess.run(["pdflatex", "-interaction=batchmode", "paper.tex"], cwd=work,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        shutil.copy(os.path.join(work, "paper.pdf"), out_pdf)


STAMPED_YEARS = {"elsarticle": 2021, "elsarticle-journal": 2021, "accepted": 2021}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--check", action="store_true", help="write the never-tuned set")
    parser.add_argument("--part", choices=["all", "classic", "publishers"], default="all",
                        help="the first forms alone, the publishers' alone, or both")
    arguments = parser.parse_args()
    out = arguments.out
    os.makedirs(out, exist_ok=True)
    papers = []  # (name, title, authors, affiliation, head, foot, parts, references, truth)
    if arguments.part in ("all", "classic"):
        journals = CHECK_JOURNALS if arguments.check else JOURNALS
        no_journal = CHECK_NO_JOURNAL if arguments.check else NO_JOURNAL
        for i, (journal, short, form, volume, issue, page, year) in enumerate(journals):
            authors = [(GIVEN[i % 10], SURNAMES[i % 20]),
                       (GIVEN[(i + 3) % 10], SURNAMES[(i + 7) % 20])]
            title = f"Boundary Terms in a Simple Model of Study {i + 1}"
            head, foot = heads(journal, short, form, volume, issue, page, year)
            name = f"journal-{i + 1:02d}"
            papers.append((name, title, authors, "Institute of Applied Physics, Graz", head, foot,
                           None, REFERENCES, False,
                           truth(name, title, authors, journal, short, volume, issue,
                                 f"{page}-{page + 17}", year, True)))
        for i, (title, affiliation) in enumerate(no_journal):
            authors = [(GIVEN[(i + 5) % 10], SURNAMES[(i + 11) % 20])]
            name = f"none-{i + 1:02d}"
            # Half the papers without a journal set their references on the first page.
            papers.append((name, title, authors, affiliation, "", "Preprint, March 2021", None,
                           REFERENCES, i % 2 == 0,
                           truth(name, title, authors, "", None, "", None, "", 2021, False)))
    if arguments.part in ("all", "publishers"):
        journals = CHECK_PUBLISHER_JOURNALS if arguments.check else PUBLISHER_JOURNALS
        stamped = CHECK_STAMPED if arguments.check else STAMPED
        offset = 40 if arguments.check else 0
        for i, (journal, short, form, volume, issue, page, year, code) in enumerate(journals):
            k = i + offset
            authors = [(GIVEN[(k + 2) % 10], SURNAMES[(k + 3) % 20]),
                       (GIVEN[(k + 6) % 10], SURNAMES[(k + 13) % 20])]
            title = f"Scaling Laws of a Coupled Model in Setting {k + 1}"
            parts, printed = publisher_page(form, journal, short, volume, issue, page, year, code,
                                            k, authors, title)
            name = f"publisher-{i + 1:02d}"
            # A page that prints its first page alone prints no range: neither its number nor
            # nothing is wrong there.
            pages = printed["pages"] if printed["pages"] else str(page)
            papers.append((name, title, authors, "Department of Physics, University of Bergen",
                           parts["head"], parts["foot"], parts, REFERENCES + PUBLISHER_REFERENCES,
                           False,
                           truth(name, title, authors, journal, short, volume, printed["issue"],
                                 pages, year, True, doi=printed["doi"] or "",
                                 issue_printed=printed["issue"] is not None,
                                 pages_printed=printed["pages"] is not None)))
        for i, (form, title, affiliation, publication, doi) in enumerate(stamped):
            k = i + offset
            authors = [(GIVEN[(k + 4) % 10], SURNAMES[(k + 9) % 20])]
            parts = stamped_page(form, k)
            parts["head"] = parts["head"].replace("DOI", doi)
            name = f"stamped-{i + 1:02d}"
            # The volume of a meeting's series ("PMLR 119") is its own; giving it is no fault.
            volume = "119" if form == "pmlr" else ""
            # Nor is the number that a meeting's foot prints as the page's in its proceedings.
            pages = "1234" if form == "ieee-conf" else ""
            papers.append((name, title, authors, affiliation, parts["head"], parts["foot"], parts,
                           REFERENCES + PUBLISHER_REFERENCES, i % 2 == 0,
                           truth(name, title, authors, publication, None, volume, None, pages,
                                 STAMPED_YEARS.get(form, 2020), False, doi=doi,
                                 volume_printed=False)))
    for name, title, authors, affiliation, head, foot, parts, references, first_page, fields \
            in papers:
        names = [f"{g} {s}" for g, s in authors]
        compile_pdf(document(title, names, affiliation, head, foot, first_page, parts,
                             references), os.path.join(out, name + ".pdf"))
        with open(os.path.join(out, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(fields, f, indent=1)
    print(f"{len(papers)} papers written to {out}")


if __name__ == "__main__":
    main()
