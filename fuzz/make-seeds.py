#!/usr/bin/env python3
# Seeds a folder per fuzz target from the tests' C++ string literals and data files:
#     fuzz/make-seeds.py OUTPUT   (then OUTPUT/TARGET is a seed corpus of each target)
import glob, hashlib, json, os, re, sys
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = sys.argv[1] if len(sys.argv) > 1 else 'seeds-out'

def literals(path):
    src = open(path, encoding='utf-8', errors='replace').read()
    src = re.sub(r'//[^\n]*', lambda m: '' if '"' not in m.group(0) else m.group(0), src)
    out, i, n = [], 0, len(src)
    pat = re.compile(r'(?:u8|u|U|L)?R"([^(\s]{0,16})\(|(?:u8|u|U|L)?"')
    cur, last_end = None, -1
    while True:
        m = pat.search(src, i)
        if not m:
            break
        # skip character literals like '"'
        if m.start() > 0 and src[m.start()-1] == "'" :
            i = m.end(); continue
        if m.group(0).endswith('('):
            delim = ')' + m.group(1) + '"'
            e = src.find(delim, m.end())
            if e < 0: break
            val = src[m.end():e].encode('utf-8', 'replace'); j = e + len(delim)
        else:
            j = m.end(); buf = bytearray()
            while j < n and src[j] != '"':
                c = src[j]
                if c == '\n': break
                if c == '\\' and j + 1 < n:
                    d = src[j+1]; j += 2
                    simple = {'n': b'\n', 't': b'\t', 'r': b'\r', '0': None, '\\': b'\\', '"': b'"', "'": b"'", 'a': b'\a', 'b': b'\b', 'f': b'\f', 'v': b'\v', '?': b'?'}
                    if d == 'x':
                        k = j
                        while k < n and src[k] in '0123456789abcdefABCDEF': k += 1
                        buf += bytes([int(src[j:k] or '0', 16) & 0xff]); j = k
                    elif d in '01234567':
                        k = j - 1
                        while k < n and k < j + 2 and src[k] in '01234567': k += 1
                        buf += bytes([int(src[j-1:k], 8) & 0xff]); j = k
                    elif d in 'uU':
                        ln = 4 if d == 'u' else 8
                        try: buf += chr(int(src[j:j+ln], 16)).encode('utf-8')
                        except Exception: pass
                        j += ln
                    elif d in simple: buf += simple[d]
                    else: buf += d.encode()
                    continue
                buf += c.encode('utf-8', 'replace'); j += 1
            val = bytes(buf); j += 1
        # adjacent literals concatenate
        between = src[last_end:m.start()] if last_end >= 0 else None
        if cur is not None and between is not None and re.fullmatch(r'\s*', between):
            cur += val
        else:
            if cur is not None: out.append(cur)
            cur = val
        last_end = j
        i = j
    if cur is not None: out.append(cur)
    return out

def put(target, data, prefix=b''):
    d = os.path.join(OUT, target); os.makedirs(d, exist_ok=True)
    blob = prefix + data
    if len(blob) > 200000: return
    open(os.path.join(d, hashlib.sha1(blob).hexdigest()), 'wb').write(blob)

def files(pattern):
    return sorted(glob.glob(os.path.join(ROOT, pattern), recursive=True))

def lits(patterns, minlen=2):
    res = []
    for p in patterns:
        for f in files(p):
            res += [l for l in literals(f) if len(l) >= minlen]
    return res

T = {}
# BibTeX
T['fuzzBibtexRoundTrip'] = lits(['tests/importExport/*Bibtex*.cpp', 'tests/importExport/*Latex*.cpp', 'tests/shared/*Name*.cpp']) + [open(f,'rb').read() for f in files('tests/**/*.bib')]
for f in sorted(glob.glob('/usr/share/texlive/**/*.bib', recursive=True))[:150] + sorted(glob.glob('/usr/share/texmf/**/*.bib', recursive=True))[:50]:
    b = open(f, 'rb').read()
    T['fuzzBibtexRoundTrip'].append(b[:6000])
# and hand-written files in forms real ones carry (biblatex sets, a byte-order mark, CRLF)
T['fuzzBibtexRoundTrip'] += [open(f,'rb').read() for f in files('fuzz/seeds/fuzzBibtexRoundTrip/*')]
# BibTeX through the import alone: the same, and big files of crossref parents, data
# containers, string macros that lead on to each other, deep braces and a long field
big = []
big.append(b''.join(b'@book{p%d, title={Book %d}, author={A. Author%d}, year=%d}\n' % (i, i, i, 1900 + i % 100) for i in range(600))
    + b''.join(b'@incollection{c%d, crossref={P%d}, pages={%d}}\n' % (i, i, i) for i in range(600)))
big.append(b''.join(b'@misc{c%d, crossref={c%d}, title={T%d}}\n' % (i, i + 1, i) for i in range(2000)))
big.append(b''.join(b'@xdata{x%d, xdata={x%d}, publisher={P%d}}\n' % (i, i + 1, i) for i in range(1500))
    + b'@article{a, xdata={x0}, author={B. Bee}}\n')
big.append(b''.join(b'@string{s%d = s%d # "x"}\n' % (i + 1, i) for i in range(3000)) + b'@string{s0 = "y"}\n@misc{m, title = s3000}\n')
big.append(b'@misc{d, title={' + b'{' * 20000 + b'x' + b'}' * 20000 + b'}}\n')
big.append(b'@misc{l, abstract={' + b'word \\emph{a} $x^2$ ' * 8000 + b'}}\n')
big.append(b'@misc{n, author={' + b' and '.join(b'Name%d, Given' % i for i in range(10000)) + b'}}\n')
T['fuzzBibtexImport'] = T['fuzzBibtexRoundTrip'] + big
T['fuzzRisRoundTrip'] = lits(['tests/importExport/formats/*Ris*.cpp', 'tests/importExport/formats/*RoundTrip*.cpp']) + [open(f,'rb').read() for f in files('tests/**/*.ris')]
T['fuzzEndnoteXmlRoundTrip'] = lits(['tests/importExport/formats/*Endnote*.cpp']) + [open(f,'rb').read() for f in files('tests/**/*.xml') if b'<record' in open(f,'rb').read()]
T['fuzzOvidImport'] = lits(['tests/importExport/formats/*Ovid*.cpp']) + [open(f,'rb').read() for f in files('tests/**/*.txt') if re.search(rb'^<\d+>', open(f,'rb').read(), re.M)]
T['fuzzXmpPacket'] = [l for l in lits(['tests/textExtraction/*Xmp*.cpp', 'tests/**/*Xmp*.cpp'])]
T['fuzzCiteprocJson'] = [l for l in lits(['tests/citationFormat/*.cpp', 'tests/wordProcessorIntegration/*.cpp']) if b'{' in l or b'[' in l] + [open(f,'rb').read() for f in files('tests/citationFormat/**/*.json') + files('tests/wordProcessorIntegration/**/*.json')]
T['fuzzFieldCode'] = [l for l in lits(['tests/wordProcessorIntegration/**/*.cpp', 'tests/wordProcessorIntegration/*.cpp']) if len(l) > 8]
T['fuzzSearchQuery'] = lits(['tests/shared/tst_SearchParser.cpp', 'tests/data/search/*.cpp', 'tests/data/*Search*.cpp'], 1)
q = T['fuzzSearchQuery']
T['fuzzSearchQuery'] = q + [a + b'\0' + b'lovely title\nSmith, John\nA study of the caret ^ and lov* words' for a in q[:300]]
# Pages: the same queries, alone and with a page's text
T['fuzzPageSearch'] = q + [a + b'\0' + b'Graphs of trees: lovely words, x^2 AND "quoted" NEAR/3 -minus, \xc3\x9cber B\xc3\xa4ume' for a in q[:300]]
T['fuzzPageSearch'] += [open(f,'rb').read() for f in files('fuzz/seeds/fuzzPageSearch/*')]
# hand-written files: RIS with CRLF and Latin-1, EndNote XML with style runs and CDATA, packets
# with alternatives and sequences in other encodings, pages of article numbers with their zeros
for t in ('fuzzRisRoundTrip', 'fuzzEndnoteXmlRoundTrip', 'fuzzOvidImport', 'fuzzXmpPacket'):
    T[t] += [open(f,'rb').read() for f in files('fuzz/seeds/%s/*' % t)]
T['fuzzPdfImport'] = [open(f,'rb').read() for f in files('tests/**/*.pdf') if os.path.getsize(f) < 65536]
# and hand-made headings of author blocks in rows, their text given in several orders
T['fuzzPdfImport'] += [open(f,'rb').read() for f in files('fuzz/seeds/fuzzPdfImport/*')]
T['fuzzMetadataLines'] = [open(f,'rb').read() for f in files('fuzz/seeds/fuzzMetadataLines/*')]
# remote
rem = lits(['tests/remote/*.cpp', 'tests/xmlapi/*.cpp']) + [open(f,'rb').read() for f in files('tests/remote/**/*.xml') + files('tests/xmlapi/**/*.xml')]
rem = [r for r in rem if b'<' in r]
T['fuzzRemoteDocuments'] = [bytes([k]) + r for r in rem for k in range(6)] + [open(f,'rb').read() for f in files('fuzz/seeds/fuzzRemoteDocuments/*')]
T['fuzzRemoteAnswers'] = [bytes([k]) + r for r in rem for k in range(5)] + [open(f,'rb').read() for f in files('fuzz/seeds/fuzzRemoteAnswers/**/*') if os.path.isfile(f)]
js = [l for l in lits(['tests/openapi/*.cpp']) if l.lstrip()[:1] in (b'{', b'[')] + [open(f,'rb').read() for f in files('tests/openapi/**/*.json')]
T['fuzzApiRecords'] = [bytes([k]) + j for j in js for k in range(34)]
T['fuzzErrorAnswers'] = [open(f,'rb').read() for f in files('fuzz/seeds/fuzzErrorAnswers/*')]
# CSL styles: the tests' files, the hand-made ones (other encodings, a dependent style of the
# registry's one) and the smallest of the installed styles.
T['fuzzCslStyle'] = [open(f,'rb').read() for f in files('tests/citationFormat/data/*.csl') + files('fuzz/seeds/fuzzCslStyle/*')]
installed = sorted(glob.glob('/usr/share/citation-style-language/styles/**/*.csl', recursive=True), key=os.path.getsize)
T['fuzzCslStyle'] += [open(f,'rb').read() for f in installed[:40]]
# Links: those of the link handlers' tests and some into the fixture folder ("@"), behind each
# value of the leading byte.
links = [l for l in lits(['tests/ui/mainwindow/tst_QuilleryLinkHandler.cpp', 'tests/ui/mainwindow/tst_MainWindowLinkHandler.cpp', 'tests/shared/*LinkHandler*.cpp']) if b'://' in l or l.startswith(b'/')]
links += [b'file://@/a.pdf', b'@/b.bib', b'@/sub', b'@/p.bib', b'@/l.pdf', b'@/d.pdf', b'quillery://open-url#file://@/a.pdf',
    b'quillery://open-url/%23file%3A%2F%2F@%2Fb.bib', b'quillery://open-url#@/sub', b'quillery://csl//https://www.zotero.org/styles/apa',
    b'quillery://library/document/4f0c/files/abc', b'quillery://group/12/document/4f0c/pdf', b'https://example.org/paper.pdf']
T['fuzzLinks'] = [bytes([k]) + l for l in links for k in range(4)]
T['fuzzLinks'] += [open(f,'rb').read() for f in files('fuzz/seeds/fuzzLinks/*')]
T['fuzzBackupArchive'] = [open(f,'rb').read() for f in files('fuzz/seeds/fuzzBackupArchive/*')]
# HTTP: requests from the tests, as steps of one client
def steps(req):
    out = bytearray()
    for k in range(0, len(req), 32):
        piece = req[k:k+32]; out += bytes([((len(piece)-1) << 3) | 0]) + piece
    out += b'\x04\x04'
    return bytes(out)
reqs = [l for l in lits(['tests/httpServer/*.cpp']) if re.match(rb'(GET|POST|PUT|DELETE|OPTIONS|HEAD) ', l)]
reqs += [b'GET / HTTP/1.1\r\nHost: localhost\r\n\r\n', b'POST /citations HTTP/1.1\r\nHost: localhost\r\nContent-Length: 2\r\n\r\n{}', b'GET / HTTP/1.0\r\n\r\n']
T['fuzzHttpServer'] = [steps(r) for r in reqs] + [steps(r) + b'\x0e' + steps(r) + b'\x05' + steps(r) for r in reqs[:20]]
# Citation routes: the bodies of the plug-ins' requests in the tests, and their field codes as a
# cluster's, behind each route with the secret and the JSON type
bodies = [l for l in lits(['tests/wordProcessorIntegration/tst_CitationHttpCommand*.cpp']) if l[:1] in (b'{', b'[')]
codes = [l for l in lits(['tests/wordProcessorIntegration/tst_CitationCluster.cpp']) if l.startswith(b'ADDIN')]
bodies += [json.dumps({'fieldCode': c.decode('utf-8', 'replace'), 'formattedText': '(Lee, 2019)'}).encode() for c in codes]
bodies += [json.dumps({'citationClusters': [{'fieldCode': c.decode('utf-8', 'replace')}]}).encode() for c in codes[:10]]
bodies += [b'{}', b'', b'[1]']
T['fuzzCitationRoutes'] = [bytes([k]) + b for b in bodies for k in range(12)]
# Zotero import: pieces separated by nul
T['fuzzZoteroImport'] = [b'\0'.join(p) for p in [
    [b'A title', b'2020-01-02', b'1-10', b'10.1000/x', b'abstract', b'Journal', b' John ', b' van Smith ', b'x', b'<p>note</p>', b'<div>standalone</div>', b'tag', b'storage:file.pdf', b'Coll', b'Statute'],
    [b'', b'not a date', b'', b'', b'', b'', b'', b'', b'', b'', b'', b'', b'attachments:../x.pdf', b'', b''],
    [b'\xc3\xa9t\xc3\xa9', b'1999', b'iv-xx', b'doi:10.1/2', b'a\nb', b'J', b'Jos\xc3\xa9', b'de la Vega', b'', b'', b'', b'a,b', b'/tmp/a.pdf', b'C/D', b'S']]]
# Zotero library: layout byte and some steps
T['fuzzZoteroLibrary'] = [bytes([k]) + bytes(range(j, j + 40)) for k in range(3) for j in range(0, 200, 20)]
# Organiser names: flags byte, then the patterns and the fields, each ended by a nul
org = [[b'%y/%p', b'%a - %y - %t', b'%a - %y - %t', b'Notes: on the Engine?', b'Nature', b'1843', b'Anna\x02Berg\x01Carl\x02Dahl\x01'],
    [b'%p', b'%t', b'%t', b'../a/../b', b'..', b'0', b''],
    [b'%t/%y', b'%a/%t', b'x/%t', b'...', b' . ', b'2020', b'\x02.\x01'],
    [b'%t', b'%t', b'%t', b'A' * 300, b'\xc3\xa9' * 120, b'1999', b'X\x02Y\x01' * 5],
    [b'%p/%a', b'.%t.', b'%t%p', b'a\tb\nc\x7fd', b'con', b'-5', b'\x02\x01'],
    [b'/%t//%y/', b'%%t', b'%t/', b'%p', b'%a', b'12', b'Anna\x02%t\x01']]
T['fuzzOrganizerNames'] = [bytes([k]) + b'\0'.join(p) for p in org for k in range(32)]
T['fuzzOrganizerNames'] += [open(f,'rb').read() for f in files('fuzz/seeds/fuzzOrganizerNames/*')]
# Notes: the texts of the note tests, read as UTF-8 and as UTF-16
notes = lits(['tests/shared/tst_NoteFormatter.cpp'], 1)
T['fuzzNoteMarkup'] = [b'\0' + n for n in notes] + [b'\1' + n.decode('utf-8', 'replace').encode('utf-16-le') for n in notes]
# Guided tips' scenario files: the program's own, those of the tips' tests and the JSON texts
# of their tests
T['fuzzScenarioFile'] = [open(f, 'rb').read() for f in files('data/speechBubbles_scenarios.json') + files('tests/ui/speechBubbles/data/*.json')]
T['fuzzScenarioFile'] += [l for l in lits(['tests/ui/speechBubbles/*.cpp']) if l.lstrip().startswith((b'[', b'{'))]
# Library file: with and without the tables' constraints, steps (operation, table, column, row,
# then a value's kind and bytes) over the tables in name order: a uuid, title column or folder
# parent of NULL, a number, a blob or a huge text, a removed row, column or table, a copied row,
# other schema versions, settings of each key.
def n64(v): return (v & (2**64 - 1)).to_bytes(8, 'big')
lib = [[0, 9, 1, 0, 0], [0, 9, 1, 1, 1] + list(n64(7)), [0, 9, 30, 255, 6, 1, 65], [0, 9, 40, 2, 7, 3, 0, 255, 1],
    [0, 17, 3, 0, 1] + list(n64(1)), [0, 17, 3, 1, 1] + list(n64(-1)), [0, 17, 2, 0, 0], [0, 1, 1, 0, 7, 2, 1, 2],
    [0, 1, 4, 3, 0], [0, 1, 3, 255, 1] + list(n64(2**63 - 1)), [4, 1, 0, 0], [4, 3, 0, 0], [4, 17, 3, 1], [4, 9, 5, 1],
    [0, 23, 1, 0, 1] + list(n64(0)), [0, 23, 1, 1, 4, 3, 97, 98, 99], [0, 23, 1, 2, 8, 200], [3, 9, 0, 2],
    [3, 17, 0, 0], [5, 3, 0, 1], [5, 6, 0, 0], [0, 24, 1, 0, 7, 4, 1, 2, 3, 4], [0, 16, 1, 0, 3],
    [0, 7, 1, 0, 2] + list(n64(0x7ff8000000000001)), [0, 2, 3, 0, 4, 3, 121, 101, 115], [0, 2, 1, 1, 0],
    [0, 6, 1, 255, 6, 2, 0xc3, 0xa9], [0, 3, 1, 0, 1] + list(n64(99)), [0, 22, 0, 0, 4, 5, 49, 50, 58, 48, 48]]
lib += [[6, 0, 0, 0, k, kind] + tail for k in range(0, 160, 8) for kind, tail in ((0, []), (4, [3, 45, 49, 120]), (7, [2, 0, 1]), (1, list(n64(-2**63))))]
T['fuzzLibraryFile'] = [bytes([k] + l) for l in lib for k in range(2)] + [bytes([1] + a + b) for a in lib[:8] for b in lib[10:20]]
# Value order: the values of the value lists' tests, some at a time, and hand-written ones
# (accents, marks alone, numbers with leading zeros, case variants, a lone surrogate), as UTF-8
# and as UTF-16.
vals = [v for v in lits(['tests/data/models/tst_FieldsModel.cpp'], 1) if len(v) < 40]
hand = ['Vol. 10', 'Vol. 9', 'Vol. 009', '\u00c9mile', 'emile', 'Emile', 'Elm', 'Zola', 'a\u0301', '\u0301',
    '\u01d8', 'U\u0308\u0300', '0', '00', '0a', 'a0b', 'a00b', '\u212b', '\u00df', 'SS', 'ss', '\u0130', 'i\u0307',
    '\ufb01', 'fi', '12345678901234567890', '9', ':', '/', '\U0001d400', 'x\U0001d7ce', '\uac00\ub098', '\uace0\uae30',
    '\uac01', '\u1100\u1161', '\u1100', '\u304b\u3099', '\u304c']
hand = [h.encode('utf-8') for h in hand]
groups = [vals[k:k + 8] for k in range(0, len(vals), 8)] + [hand[k:k + 8] for k in range(0, len(hand), 4)]
T['fuzzValueOrder'] = [b'\0' + b'\0'.join(g) for g in groups]
T['fuzzValueOrder'] += [b'\1' + '\0'.join(x.decode('utf-8', 'replace') for x in g).encode('utf-16-le') for g in groups]
T['fuzzValueOrder'] += [b'\1' + b'a\0\xd8\0\0b\0\x00\xdc' + b'\0\0' + 'A'.encode('utf-16-le')]
csv = lits(['tests/shared/tst_CsvReader.cpp', 'tests/shared/tst_CsvWriter.cpp'])
T['fuzzCsvTable'] = [bytes([b]) + v for v in csv for b in (0, 1)]
T['fuzzCsvTable'] += [open(f, 'rb').read() for f in files('fuzz/seeds/fuzzCsvTable/*')]
links = lits(['tests/shared/tst_MimeDataParser.cpp'])
T['fuzzDroppedLinks'] = [bytes([b]) + v for v in links for b in (1, 2, 4)]
T['fuzzDroppedLinks'] += [open(f, 'rb').read() for f in files('fuzz/seeds/fuzzDroppedLinks/*')]
for t, vals in T.items():
    if not vals: continue
    for v in vals: put(t, v)
for t in sorted(os.listdir(OUT)):
    p = os.path.join(OUT, t)
    if os.path.isdir(p): print(t, len(os.listdir(p)))
