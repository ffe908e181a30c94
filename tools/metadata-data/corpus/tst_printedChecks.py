"""The generator's checks of what a paper's first pages print, which the truth files' "...Printed"
flags come from: each row is text as pdftotext gives it."""
import html
import json
import os
import re
import subprocess
import sys
import tempfile
import unicodedata
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen  # noqa: E402


class Journal:
    def __init__(self, name, short=""):
        self.journal, self.journal_short = name, short


class PrintedChecks(unittest.TestCase):
    def test_volume(self):
        rows = [
            # (what the row shows, text, volume, issue, printed)
            ("the paper's own citation", "Distributed Computing Vol. 29(3): 515-516", 29, 3, True),
            ("a volume and its issue in a head", "Vol. 36, No. 3, 2011", 36, 3, True),
            ("a cited entry of a list without heading", "Fetal Diagnosis and Therapy, 36(9), 1057-1084.",
             36, 3, False),
            ("a subject classification's code", "Classification. Primary 54H56; Secondary 86D35", 56, 8, False),
            ("a formula in the title", "On the framework of social networks in H1", 1, 9, False),
            ("a formula after two capitals", "Inference of Peatland Carbon? in\nCO2\n", 2, 5, False),
            ("a grant's code", "Grant Number JP21H04567.", 21, 3, False),
            ("a date's day", "Received: 5 March 2021   Accepted: 3 May 2022", 5, 10, False),
            ("a date's day after its month", "Preprint submitted to Nature\n\nApril 12, 2016", 12, 1, False),
            ("a street's numbers", "Calle Nicolás Cabrera 13-15, Madrid", 13, 2, False),
            ("the last page of the paper's range",
             "Proceedings of the Workshop on Interactive Systems for Digital Libraries 2018, pages 108–109",
             109, 7, False),
            ("a head's volume that a table's caption over it runs into",
             "Continuity and Change\n(2016): 2191-2193\nTable 1:78Overview\nof the samples", 78, 8, True),
            ("a table's and a figure's numbers, in small capitals too",
             "TABLE 1. Parameters of the runs\nF IGURE 1. Overview of the method\nFig. 1: Setup", 1, 10, False),
            ("a section's number opening its line", "reported here.\n\n1. I NTRODUCTION\nThe present", 1, 1,
             False),
            ("a volume that a full stop follows inside a line", "Annals of Things, Vol. 1. No. 2", 1, 2, True),
            ("a cited entry under a heading in small capitals",
             "reported here.\nR EFERENCES AND N OTES\n1. Baek, S., Wind Turbines of household consumption,\n"
             "Stat Comput 134 (1990) 1771\u20131797.\n2. Dubois, L., Power Grids of medical images,\n"
             "Journal of Guidance 41 (1964) 1537\u20131552.\n", 134, 5, False),
            ("a cited entry opening the next page, which has no head, of a list that runs over",
             "reported here.\nREFERENCES AND NOTES\n1. Jansen, G., Permafrost Thaw,\nBacteriophage 4 (1983) "
             "1474\u20131481.\n\f8. Watanabe, G., Volcanic Ash Plumes,\nJournal of PeriAnesthesia Nursing 86 "
             "(2015) 1633\u20131635.\n9. Taylor, P., Sensor Networks,\nJournal of Patient Safety 102 (1980)\n"
             "760\u2013767.\n", 86, 9, False),
            ("the head of the next page of a list that runs over",
             "reported here.\nREFERENCES\n1. Jansen, G., Permafrost Thaw,\nBacteriophage 4 (1983) "
             "1474\u20131481.\n\fL&PS \u2013 Vol. 86, No. 9, 2019\n2. Watanabe, G., Volcanic Ash Plumes,\n"
             "Journal of Patient Safety 102 (1980)\n760\u2013767.\n", 86, 9, True),
            ("the foot's citation of a page the list runs over, the page's text ending in a blank line",
             "reported here.\nReferences\nGeorgiou, T. (2001). Coral Bleaching. Procedia Early\nCareer Research, "
             "14(9), 1423\u20131431.\n\nLearning, Culture and Social Interaction (2011) 101:559\u2013560\n"
             "doi:10.1103/PhysRevB.17.026008\n\n\fHansen, S. (2009). Permafrost Thaw. Superconductor Science,"
             "\n12(3), 1\u20139.\n\n560\n", 101, 6, True),
            ("the foot's citation of a page the list runs over, the page's text ending in two blank lines",
             "reported here.\nReferences and Notes\n[4] Hj\u00e1lmarsson, P., Medical Images, Materials Research "
             "Express 42 (2006)\n504\u2013514.\n\ninternational journal of stomatology & occlusion medicine 172 "
             "(2016) 1667\u20131668\nDOI: 10.1371/journal.pmed.9631900\n\n\n\f[5] Adeyemi-Cole, W., Composite "
             "Materials, AIDS\nBehav 30 (1994) 186\u2013213.\n\n1668\n", 172, 3, True),
            ("the head of the next page of a list that runs over, a blank line below its sheet number",
             "reported here.\nREFERENCES\n1. Jansen, G., Permafrost Thaw,\nBacteriophage 4 (1983) "
             "1474\u20131481.\n\f1176\n\nCan. J. Chem. Vol. 75, 1995\n2. Watanabe, G., Volcanic Ash Plumes,\n"
             "Journal of Patient Safety 102 (1980)\n760\u2013767.\n", 75, 9, True),
            ("a cited entry opening the next page below a blank line, of a list that runs over",
             "reported here.\nREFERENCES\n1. Jansen, G., Permafrost Thaw,\nBacteriophage 4 (1983) "
             "1474\u20131481.\n\f\n8. Watanabe, G., Volcanic Ash Plumes, Nursing 86 (2015) 1633\u20131635.\n"
             "9. Taylor, P., Sensor Networks,\nJournal of Patient Safety 102 (1980)\n760\u2013767.\n", 86, 9,
             False),
            ("a thesis chapter's note citing it as published, below the list on the page it runs over",
             "reported here.\nReferences\nHansen, S. (2009). Permafrost Thaw. Superconductor Science,\n12(3), "
             "1\u20139.\n\fWang, H. (1988). Wind Turbines. Langenbecks Arch Surg, 79(8), 1710\u20131719.\n"
             "Acknowledgements\nThis work was supported by the Estonian Research Council (PRG1234).\n"
             "    This chapter has been published as: \u00c7elik, T., Yang, U., Yama-\nmura, B. (1995). Supply "
             "Chains. Journal of Hydrology, 23(5), 869\u2013870.\nhttps://doi.org/10.1103/PhysRevB.106.093465 "
             "Author contributions: T\u00c7 designed the study\nDOI: 10.1103/PhysRevB.106.093465\n\n870\n",
             23, 5, True),
        ]
        for what, text, volume, issue, printed in rows:
            with self.subTest(what):
                self.assertEqual(gen.number_printed(text, volume, issue), printed)

    def test_amsart_running_title(self):
        rows = [
            # (what the row shows, title, running title)
            ("a title that fits the head", "Towards Efficient Models of Power Grids", ""),
            ("a long title's part before its colon",
             "Molecular Regression of Power Grids: Methods and Applications in Sparse Sensor Settings "
             "of Social Networks", "Molecular Regression of Power Grids"),
            ("a long title's first words, cut between words",
             "Towards Molecular Estimation of Glacier Retreat and Financial Time Series in the Presence "
             "of Outliers Using Scalable Segmentation", "Towards Molecular Estimation of Glacier Retreat and"),
        ]
        for what, title, head in rows:
            with self.subTest(what):
                self.assertEqual(gen.amsart_running_title(title), head)

    def test_issue(self):
        class Paper:
            volume, issue = 95, 2
        rows = [
            # (what the row shows, text, outside_references, printed)
            ("the paper's own citation", "Italian Journal of Agronomy 95(2) (2002): 1913-1914", True, True),
            ("a cited entry of the reference list",
             "Italian Journal of Agronomy (2002) 95, 1913-1914\nREFERENCES CITED\nLewis, C. (1983). Title.\n"
             "Vilhjalmsdottir, F. (1978). Financial Time Series. Methods and Protocols, 95(2), 1526-1534.\n"
             "Mamani, T. (1999). Protein Folding. Foodborne Pathogens and Disease, 93(6), 1965-1992.\n"
             "Wilson, M. (1965). Rainfall Extremes. Nature Reviews Rheumatology, 4(12), 76-104.", True, False),
            ("a cited entry of the reference list, the sets made before",
             "REFERENCES CITED\nLewis, C. (1983). Title.\nMethods and Protocols, 95(2), 1526-1534.\nOther.\nMore.",
             False, True),
        ]
        for what, text, outside_references, printed in rows:
            with self.subTest(what):
                self.assertEqual(gen.issue_printed(text, Paper(), outside_references=outside_references), printed)

    def test_issue_of_a_head_without_one(self):
        # artikel2's head prints the year, volume and pages but no issue, the author forms'
        # ascelike and asaetr no citation at all; only a cited entry prints the paper's volume
        # with an issue after it.
        class Paper:
            volume, issue = 134, 11
        text = ("Physical Chemistry Chemical Physics 1996, 134, 1880–1881\nTitle\nReferences\n"
                "Zeszyty Naukowe WCO, Letters in Oncology Science, 134(11), 1449–1470.\nOther.\nMore.")
        for layout, printed in [("new11-chem", False), ("new11-econ", False), ("new25-agri", False),
                                ("forms-ascelike", False), ("forms-asaetr", False), ("new16-physics", False),
                                ("new30-cas", False),
                                ("new12-optics", True)]:
            with self.subTest(layout):
                self.assertEqual(gen.issue_printed(
                    text, Paper(), True, outside_references=gen.issue_read_outside_references(layout)), printed)

    def test_first_page(self):
        rows = [
            ("a sheet's number alone", "compared with the effects reported here.\n\n963\n\n", 963, True),
            ("a sheet's number that pdftotext runs into the text beside it",
             "directions for further research. The measure2185\n\nFIG. 1. Sketch", 2185, True),
            ("an article number run into a hyphenated word", "simple to ime0217808.\nplement.", "e0217808", True),
            ("a formula in the title", "Gene Expression\nData in N2 O\nMehmet Ali", 2, False),
            ("a subject classification's code", "Primary 34L15; Secondary 56J72", 15, False),
            ("the foot's citation of a page the list runs over, the page's text ending in a blank line",
             "reported here.\nReferences\nGeorgiou, T. (2001). Coral Bleaching. Procedia Early\nCareer Research, "
             "14(9), 1423\u20131431.\n\nLearning, Culture and Social Interaction (2011) 101:559\u2013560\n"
             "doi:10.1103/PhysRevB.17.026008\n\n\fHansen, S. (2009). Permafrost Thaw. Superconductor Science,"
             "\n12(3), 1\u20139.\n\n560\n", 559, True),
        ]
        for what, text, page, printed in rows:
            with self.subTest(what):
                self.assertEqual(gen.number_printed(text, page), printed)

    def test_journal(self):
        rows = [
            ("the name as a phrase", "Published in Journal of Affective Disorders, 12", "Journal of Affective Disorders",
             True),
            ("a head's name run into the volume beside it",
             "Proceedings of the Edinburgh Mathematical SocietyVol. 155 (2007)",
             "Proceedings of the Edinburgh Mathematical Society", True),
            ("a head's name run into a table's caption", "Business HistoryTable\n1: Overview", "Business History",
             True),
            ("a name that a line of the text runs into", "in the light of earMaternal and Child Health Journal, 2002",
             "Maternal and Child Health Journal", True),
            ("a name inside a word", "Speech Recognition of graph neural networks", "Cognition", False),
            ("a name in lower case, a phrase of the text", "Keywords: machine learning, optics", "Machine Learning",
             False),
        ]
        for what, text, name, printed in rows:
            with self.subTest(what):
                self.assertEqual(gen.journal_in_text(text, Journal(name)), printed)

    def test_doi(self):
        rows = [
            # (what the row shows, text, DOI, printed)
            ("a DOI broken after its slash", "https://doi.org/10.1016/\nj.jhydrol.2019.01.002",
             "10.1016/j.jhydrol.2019.01.002", True),
            ("a DOI broken at its own hyphen, which pdftotext drops at the line's end",
             "Biology, 127(10), 318\u2013319. https://doi.org/10.12628/20164608(1986)127:318 Author",
             "10.12628/2016-4608(1986)127:318", True),
            ("another DOI of the same registrant", "https://doi.org/10.12628/2016-4608(1986)127:319",
             "10.12628/2016-4608(1986)127:318", False),
            ("a DOI not on the page", "Manuscript, not peer reviewed.", "10.12628/2016-4608(1986)127:318", False),
        ]
        for what, text, doi, printed in rows:
            with self.subTest(what):
                self.assertEqual(gen.doi_in_text(text, doi), printed)

    def test_prints_no_journal(self):
        class Paper:
            def __init__(self, layout, preprint, names_no_journal=None):
                self.layout, self.preprint = layout, preprint
                if names_no_journal is not None:
                    self.names_no_journal = names_no_journal
        rows = [
            # (what the row shows, paper, prints none)
            ("a mathematics paper's draft", Paper("new23-math", True), True),
            ("a public health paper's preprint", Paper("new23-cite", True), True),
            ("a published mathematics paper", Paper("new23-math", False), False),
            ("a clinical paper's draft", Paper("new16-clinical", True), True),
            ("a Czech page's draft citing its journal", Paper("new24-slavic", True), True),
            ("a published Czech page", Paper("new24-slavic", False), False),
            ("a conference abstract under its meeting", Paper("new24-abstract", True), False),
            ("an optics letter's preprint citing its journal", Paper("new12-optics", True), True),
            ("an economics working paper citing its journal", Paper("new22-econ", True), True),
            ("a history article's draft citing its journal", Paper("new22-history", True), True),
            ("a published history article", Paper("new22-history", False), False),
            ("a published optics letter", Paper("new12-optics", False), False),
            ("a geoscience preprint citing its journal", Paper("new25-geo", True), True),
            ("a published geoscience paper", Paper("new25-geo", False), False),
            ("a mathematics preprint citing its journal", Paper("new18-math", True), True),
            ("a conference paper citing a journal", Paper("new18-conf", True), True),
            ("a published mathematics paper's head", Paper("new18-math", False), False),
            ("an ORCID preprint citing its journal", Paper("new26-orcid", True), True),
            ("a sports paper's draft", Paper("new26-sports", True), True),
            ("a published sports paper", Paper("new26-sports", False), False),
            ("a page that names no meeting", Paper("new32-blocks", False, True), True),
            ("a page that names its workshop", Paper("new32-blocks", False, False), False),
            ("a history article's draft citing its journal", Paper("new15-history", True), True),
            ("a published history article's head", Paper("new15-history", False), False),
            ("a nursing manuscript citing its journal", Paper("new15-nursing", True), True),
            ("a planetary letter's preprint", Paper("new15-astro", True), True),
        ]
        for what, paper, none in rows:
            with self.subTest(what):
                self.assertEqual(gen.prints_no_journal(paper), none)

    def test_forms_classes_print_no_volume(self):
        # The classes set no citation of the paper: digits of its volume on the pages are others'.
        journals = gen.load_journals_cached()[1::2]
        seen = set()
        for index in range(1, 40):
            p = gen.render("authors-forms2", index, "quillery-authors-forms2-1", 0, journals)[0]
            seen.add(p.layout)
            with self.subTest(index=index, layout=p.layout):
                text = f"Cited: Some Journal, {p.volume}(99), 1-2.\n\n{p.volume}\n\n"
                self.assertFalse(gen.volume_printed(p, text))
        self.assertEqual(seen, {"forms-ascelike", "forms-asaetr"})

    def test_keywords(self):
        keywords = ["control theory", "finite elements", "epidemiology"]
        rows = [
            # (what the row shows, text, printed)
            ("a list on one line", "Keywords: control theory; finite elements; epidemiology", True),
            ("one a line beside the abstract's column",
             "Keywords:\nThe present work addresses a problem\ncontrol theory\nmethod and the experiments\n"
             "finite elements\nsuggest that the approach", True),
            ("the first alone in the body", "We use control theory here.\nfinite elements are left out.", False),
            ("the first two far apart, each a line", "control theory\na\nb\nc\nd\nfinite elements", False),
            ("the second broken at the line's end beside a column",
             "Keywords:\ncontrol theory, finite between repetitions was small\n"
             "elements, epidemiology with the effects reported here.", True),
            ("the second broken, its rest two lines below",
             "KEYWORDS control theory, finite derson et al., 2004)\nThe present work addresses\n"
             "elements, epidemiology", True),
            ("the second's opening words alone, its rest nowhere at a line's start",
             "control theory, finite\nsums of elements", False),
            ("the list's line broken after the first, the second opening the line below",
             "Keywords: control theory, and we outline directions for further re-\n"
             "finite elements, epidemiology search. The measurements", True),
            ("the second broken inside a word by a hyphen beside a column",
             "KEYWORDS control theory, fi- pared with the effects reported here.\n"
             "nite elements, epidemiology present work addresses", True),
            ("the first within a sentence, a line below opening with the second",
             "We use control theory, as before.\nfinite elements are left out.", False),
        ]
        for what, text, printed in rows:
            with self.subTest(what):
                self.assertEqual(gen.keywords_on_pages(keywords, text), printed)

    def test_aastex_draft_prints_no_volume(self):
        # aastex's draft sets no citation of the paper: its margin's line numbers and a table's
        # figures may show the volume's digits all the same.
        journals = gen.load_journals_cached()[1::2]
        # mnras's foot prints "MNRAS 000", while its affiliations' marks may be the volume's digits.
        # extarticle's proceedings foot prints the meeting and its pages, and the affiliations'
        # numbers open their lines. cas prints no citation of the paper, while a cited entry's
        # issue may be the volume's number.
        rows = [
            # (set, seed, index, layout, text the volume's digits stand in)
            ("classes-heldout", "quillery-classes-heldout-jan4-1", 17, "class-aastex",
             "Submitted to ApJ\n\n{}      proposed approach performs well across\n"),
            ("classes-heldout", "quillery-classes-heldout-jan4-2", 98, "class-aastex",
             "Submitted to ApJ\n\n{}      proposed approach performs well across\n"),
            ("classes-heldout", "quillery-classes-heldout-jan5-2", 93, "class-mnras",
             "MNRAS 000, 31\u201332 (2008)\n\nHaruka Popescu{},3\u22c6 , Oluwatobi Quisbert{} ,\n"),
            ("classes-new8", "quillery-classes-new8-7", 43, "new8-extarticle",
             "    4 Uniwersytet Warszawski, Warszawa, Poland\n\n"
             "{} Department of Chemistry, Universidad de Salamanca, Salamanca, Spain\n"),
            ("classes-heldout", "quillery-classes-heldout-jan7-2", 45, "class-cas-dc",
             "exchangers. The Journal of Medieval and Early Modern\nStudies, 33({}), 1368\u20131396.\n"
             "\nPage 1965 of 1966\n"),
        ]
        for set_name, seed, index, layout, text in rows:
            p = gen.render(set_name, index, seed, 0, journals)[0]
            with self.subTest(seed=seed, index=index):
                self.assertEqual(p.layout, layout)
                self.assertFalse(gen.volume_printed(p, text.format(p.volume, p.volume)))

    def test_cas_prints_no_journal(self):
        # cas-sc and cas-dc print "Preprint submitted to Elsevier" and no journal of their own: a
        # cited entry on the first pages that names the journal drawn for the paper prints none.
        # Nor does elsarticle's "Preprint submitted to" another journal, an affiliation's
        # "Laboratory of Molecular Biology" beside the journal "Biology".
        journals = gen.load_journals_cached()[1::2]
        rows = [
            # (seed, index, layouts the paper may have)
            ("quillery-classes-heldout-jan5-1", 56, ("class-cas-sc", "class-cas-dc")),
            ("quillery-classes-heldout-jan7-1", 86, ("class-elsarticle",)),
        ]
        for seed, index, layouts in rows:
            p = gen.render("classes-heldout", index, seed, 0, journals)[0]
            with self.subTest(seed=seed, index=index):
                self.assertIn(p.layout, layouts)
                self.assertTrue(gen.prints_no_journal(p))

    def test_nrc_prints_its_doi(self):
        # nrc2 prints the DOI it makes of its file number at the foot of every first page, also
        # where the paper was drawn as printing none.
        journals = gen.load_journals_cached()[1::2]
        rows = [
            # (seed, index) of a new9-nrc paper drawn without a printed DOI
            ("quillery-classes-new9-1", 19),
            ("quillery-classes-new9-7", 11),
        ]
        for seed, index in rows:
            p, meta, source = gen.render("classes-new9", index, seed, 0, journals)
            with self.subTest(seed=seed, index=index):
                self.assertEqual(p.layout, "new9-nrc")
                self.assertIn("\\filenumber{" + p.doi[len("10.1139/"):] + "}", source)
                self.assertTrue(p.doi_printed)

    def test_new11_papers_name_their_own_journal_only(self):
        # A student's paper, lecture notes, a preprint's title page, a workshop paper without the
        # workshop's footnote and a journal class's preprint print no journal of their own: a
        # cited entry that names the journal drawn for the paper ("Optics and Photonics News
        # 105 (2017)", "Best Practice & Research" for "Practice") prints none. A published
        # paper's head does.
        journals = gen.load_journals_cached()[1::2]
        rows = [
            # (seed, index, class's layout, prints none)
            ("quillery-classes-new11-9", 21, "new11-ling", True),
            ("quillery-classes-new11-10", 60, "new11-chem", True),
            ("quillery-classes-new11-9", 10, "new11-econ", False),
        ]
        for seed, index, layout, none in rows:
            p = gen.render("classes-new11", index, seed, 0, journals)[0]
            with self.subTest(seed=seed, index=index):
                self.assertEqual(p.layout, layout)
                self.assertEqual(gen.prints_no_journal(p), none)

    def test_new6_manuscripts_print_no_journal(self):
        # agecon's, njf's and paper's manuscripts print no journal of their own: a cited entry on
        # page 2 that names the journal drawn for the paper ("Resources Policy 22 (1996) ...")
        # prints none. lps's head does.
        journals = gen.load_journals_cached()[1::2]
        rows = [
            # (seed, index, attempt, class's layout, prints none)
            ("quillery-classes-new6-8", 68, 1, "new6-njf", True),
            ("quillery-classes-new6-8", 78, 0, "new6-agecon", True),
            ("quillery-classes-new6-8", 1, 1, "new6-paper", True),
            ("quillery-classes-new6-8", 67, 0, "new6-lps", False),
        ]
        for seed, index, attempt, layout, none in rows:
            p = gen.render("classes-new6", index, seed, attempt, journals)[0]
            with self.subTest(seed=seed, index=index):
                self.assertEqual(p.layout, layout)
                self.assertEqual(gen.prints_no_journal(p), none)

    def test_acmconf_box_overprinting_columns(self):
        # acmconf's title box of fixed height: a long title over two rows of blocks runs the
        # second row into the columns' first lines (seed 9's 44); one that ends just clear of
        # them is kept (seed 9's 54).
        journals = gen.load_journals_cached()[1::2]
        rows = [
            # (seed, index, overprints)
            ("quillery-classes-new6-9", 44, True),
            ("quillery-classes-new6-9", 54, False),
        ]
        for seed, index, overprints in rows:
            p, _, source = gen.render("classes-new6", index, seed, 0, journals)
            with self.subTest(seed=seed, index=index), \
                    tempfile.TemporaryDirectory(prefix="paper-") as tmp:
                self.assertEqual(p.layout, "new6-acmconf")
                self.assertIsNotNone(gen.compile_source(source, tmp))
                self.assertEqual(gen.acmconf_box_overprints(tmp), overprints)

    def test_new15_workshop_names_its_meeting_only(self):
        # A workshop paper without the meeting's note prints no journal: a cited entry that names
        # the journal drawn for it prints none. With the note the meeting is its journal.
        journals = gen.load_journals_cached()[1::2]
        rows = [
            # (seed, index, prints none)
            ("quillery-classes-new15-10", 4, True),
            ("quillery-classes-new15-10", 18, False),
        ]
        for seed, index, none in rows:
            p = gen.render("classes-new15", index, seed, 0, journals)[0]
            with self.subTest(seed=seed, index=index):
                self.assertEqual(p.layout, "new15-workshop")
                self.assertEqual(gen.prints_no_journal(p), none)

    def test_workshop_head_printed_whole(self):
        # A workshop paper's head of three editors and a long proceedings' name: the page prints
        # all of it, the proceedings and the year.
        journals = gen.load_journals_cached()[1::2]
        p, _, source = gen.render("classes-new19", 9, "quillery-classes-new19-5", 0, journals)
        self.assertIn("CEUR Workshop Proceedings", source)
        with tempfile.TemporaryDirectory(prefix="paper-") as tmp:
            pdf = gen.compile_source(source, tmp)
            self.assertIsNotNone(pdf)
            self.assertTrue(gen.journal_on_first_pages(pdf, p))
            head = gen.first_pages_text(pdf).split("Table 1")[0]
            self.assertIn(", " + str(p.year), head)

    def test_new28_unpublished_papers_print_no_journal(self):
        # A draft, preprint, conference abstract or working paper prints no journal of its own:
        # a cited entry on its first pages that names the journal drawn for it prints none.
        journals = gen.load_journals_cached()[1::2]
        seen = set()
        for index in range(1, 40):
            p = gen.render("classes-new28", index, "quillery-classes-new28-6", 0, journals)[0]
            if not p.preprint:
                continue
            seen.add(p.layout)
            with self.subTest(index=index, layout=p.layout):
                self.assertTrue(getattr(p, "names_no_journal", False))
        self.assertTrue({"new28-abstract", "new28-working"} <= seen)

    def test_table_of_authors_printed_whole(self):
        # A computing paper's table of nine authors in three columns, with long names and
        # institutions: the page prints every name whole, none cut at its edge.
        journals = gen.load_journals_cached()[1::2]
        p, _, source = gen.render("classes-new21", 89, "quillery-classes-new21-5", 0, journals)
        self.assertEqual(p.layout, "new21-cs-table")
        with tempfile.TemporaryDirectory(prefix="paper-") as tmp:
            pdf = gen.compile_source(source, tmp)
            self.assertIsNotNone(pdf)
            text = gen.first_pages_text(pdf)
            for a in p.authors:
                with self.subTest(name=p.name(a)):
                    self.assertIn(p.name(a), text)

    def test_proc_title_box_holds_every_block(self):
        # A proceedings paper's two-line title over three rows of author blocks: the box above
        # the columns holds them all, the last block printed above the table, not over it.
        journals = gen.load_journals_cached()[1::2]
        p, _, source = gen.render("classes-new10", 55, "quillery-classes-new10-5", 0, journals)
        self.assertEqual((p.layout, len(p.authors)), ("new10-proc", 5))
        with tempfile.TemporaryDirectory(prefix="paper-") as tmp:
            pdf = gen.compile_source(source, tmp)
            self.assertIsNotNone(pdf)
            self.assertFalse(gen.title_box_overflows(source, tmp))
            head = unicodedata.normalize("NFC", gen.first_pages_text(pdf).split("Table 1")[0])
            for a in p.authors:
                with self.subTest(name=p.name(a)):
                    self.assertIn(unicodedata.normalize("NFC", p.name(a)), head)


    def test_ascelike_floats_compile(self):
        # ascelike loads endfloat, which reads a float's end only on a line of its own: a paper
        # of the layout with a figure and a table compiles at its first attempt.
        journals = gen.load_journals_cached()[1::2]
        p, _, source = gen.render("heldout4", 4, "quillery-heldout4-jan4-1", 0, journals)
        self.assertEqual(p.layout, "ascelike")
        self.assertIn("\\end{figure}", source)
        with tempfile.TemporaryDirectory(prefix="paper-") as tmp:
            self.assertIsNotNone(gen.compile_source(source, tmp))

    def test_front_matter_too_tall_for_the_page_is_made_again(self):
        # oup's smallest page cannot hold this paper's front matter: the first sheet stayed
        # empty and the head printed the range from the page after the truth's first.
        journals = gen.load_journals_cached()[1::2]
        with tempfile.TemporaryDirectory(prefix="papers-") as out:
            name, attempt, error = gen.make_one(("heldout2", 36, "quillery-heldout2-jan4-1", out, journals, False))
            self.assertIsNone(error)
            pdf = os.path.join(out, name + ".pdf")
            with open(os.path.join(out, name + ".json"), encoding="utf-8") as f:
                first = json.load(f)["pages"].split("-")[0]
            sheet = gen.first_pages_text(pdf).split("\f")[0]
            self.assertTrue(sheet.strip())
            self.assertTrue(gen.number_printed(sheet, first))

    def test_paper_dropped_after_compiling_says_why(self):
        # Each of the four attempts at this letter compiles to a single page and is refused: the
        # report names that, not a failure to compile, and the paper is not written.
        journals = gen.load_journals_cached()[1::2]
        with tempfile.TemporaryDirectory(prefix="papers-") as out:
            name, attempt, error = gen.make_one(("heldout3", 89, "quillery-heldout3-jan7-1", out, journals, False))
            self.assertIsNone(attempt)
            self.assertEqual(error, "made a single page in four attempts")
            self.assertFalse(os.path.exists(os.path.join(out, name + ".pdf")))
            self.assertFalse(os.path.exists(os.path.join(out, "failed")))

    def test_jacow_rows_wider_than_the_page_are_made_again(self):
        # jacow never breaks a row of its author block: this paper's second group ran off the
        # sheet's edge, its last name unprinted though the truth lists it.
        journals = gen.load_journals_cached()[1::2]
        with tempfile.TemporaryDirectory(prefix="papers-") as out:
            name, attempt, error = gen.make_one(("heldout", 35, "quillery-heldout-jan5-1", out, journals, False))
            self.assertIsNone(error)
            pdf = os.path.join(out, name + ".pdf")
            with open(os.path.join(out, name + ".json"), encoding="utf-8") as f:
                truth = json.load(f)
            self.assertEqual(truth["layout"], "jacow")
            self.assertFalse(gen.prints_past_page_edge(pdf))
            sheet = unicodedata.normalize("NFC", gen.first_pages_text(pdf).split("\f")[0])
            for a in truth["authors"]:
                with self.subTest(name=a["surname"]):
                    self.assertIn(unicodedata.normalize("NFC", a["given"] + " " + a["surname"]), sheet)

    def test_printed_truth_of_made_papers(self):
        # aiaa-tc never breaks a line of names: this paper's first group ran off the sheet's
        # edge, its last names unprinted though the truth lists them. jmlr's justified list of
        # keywords beside the introduction is read out of order ("remote sensing," then the
        # column, then "change, deep learning") and was taken for none printed.
        journals = gen.load_journals_cached()[1::2]
        rows = [
            # (what the row shows, paper, layout, keywords printed)
            ("every name of a long group printed", 12, "aiaa", False),
            ("a justified list beside a column printed", 16, "jmlr", True),
        ]
        for what, index, layout, keywords in rows:
            with self.subTest(what), tempfile.TemporaryDirectory(prefix="papers-") as out:
                name, attempt, error = gen.make_one(("heldout2", index, "quillery-heldout2-jan5-2", out,
                                                     journals, False))
                self.assertIsNone(error)
                with open(os.path.join(out, name + ".json"), encoding="utf-8") as f:
                    truth = json.load(f)
                self.assertEqual(truth["layout"], layout)
                sheet = unicodedata.normalize("NFC", gen.first_pages_text(os.path.join(out, name + ".pdf"))
                                              .split("\f")[0])
                for a in truth["authors"]:
                    self.assertIn(unicodedata.normalize("NFC", a["given"] + " " + a["surname"]), sheet)
                self.assertEqual(truth["keywordsPrinted"], keywords)

    def test_margin_doi_stays_in_its_column(self):
        # The megajournal's margin citation ends in a link too long for the column: set whole, it
        # ran past the column's edge over the first author's name beside it.
        journals = gen.load_journals_cached()[1::2]
        rows = [
            # (what the row shows, paper)
            ("over the first name of one line of names", 71),
            ("over the first two names of a list that breaks", 119),
        ]
        for what, index in rows:
            with self.subTest(what), tempfile.TemporaryDirectory(prefix="papers-") as out:
                name, attempt, error = gen.make_one(("heldout2", index, "quillery-heldout2-jan6-2", out,
                                                     journals, False))
                self.assertIsNone(error)
                pdf = os.path.join(out, name + ".pdf")
                with open(os.path.join(out, name + ".json"), encoding="utf-8") as f:
                    self.assertEqual(json.load(f)["layout"], "megajournal")
                self.assertEqual(overprinted_words(pdf), [])


def overprinted_words(pdf):
    """The pairs of words of four characters or more on the first page whose boxes overlap:
    marks, accents and logos set over or into a word are left aside."""
    out = subprocess.run(["pdftotext", "-f", "1", "-l", "1", "-bbox", pdf, "-"],
                         capture_output=True, text=True, timeout=30).stdout
    words = [(float(x0), float(y0), float(x1), float(y1), html.unescape(w)) for x0, y0, x1, y1, w in
             re.findall(r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<', out)
             if len(html.unescape(w)) >= 4]
    slack = 1.0
    return [(a[4], b[4]) for i, a in enumerate(words) for b in words[i + 1:]
            if min(a[2], b[2]) - max(a[0], b[0]) > slack and min(a[3], b[3]) - max(a[1], b[1]) > slack]


if __name__ == "__main__":
    unittest.main()
