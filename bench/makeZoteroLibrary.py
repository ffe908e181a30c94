#!/usr/bin/env python3
"""Writes a Zotero library in the current layout (userdata 120) for the Zotero benchmarks.

The items repeat the entries of a real BibTeX file (titles, people, journals, years, pages,
abstracts where present) with a copy number, spread over top-level collections and
sub-collections, with child notes, tags and, for every fifth item, a stored PDF.

    makeZoteroLibrary.py FOLDER [--items N] [--bib FILE.bib] [--pdf FILE.pdf]
"""
import argparse
import os
import random
import re
import shutil
import sqlite3

HERE = os.path.dirname(os.path.abspath(__file__))
SCHEMA = os.path.join(HERE, '..', 'tests', 'importExport', 'zotero', 'data', 'zotero-current.sql')


def schema_statements():
    text = open(SCHEMA, encoding='utf-8').read()
    return text[:text.index('INSERT INTO')]


def bib_entries(path):
    text = open(path, encoding='utf-8', errors='replace').read()
    entries = []
    for match in re.finditer(r'@(\w+)\s*\{[^,]*,(.*?)\n\}', text, re.S):
        kind, body = match.group(1).lower(), match.group(2)
        if kind in ('string', 'comment', 'preamble'):
            continue
        fields = {}
        for field in re.finditer(r'(\w+)\s*=\s*\{((?:[^{}]|\{[^{}]*\})*)\}', body):
            fields[field.group(1).lower()] = re.sub(r'[{}\\]', '', field.group(2)).strip()
        if 'title' in fields:
            entries.append((kind, fields))
    return entries


TYPES = {'article': 'journalArticle', 'book': 'book', 'inbook': 'bookSection',
         'incollection': 'bookSection', 'thesis': 'thesis', 'report': 'report',
         'inproceedings': 'conferencePaper', 'online': 'webpage', 'patent': 'patent'}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('folder')
    parser.add_argument('--items', type=int, default=10000)
    parser.add_argument('--bib', default='/usr/share/texlive/texmf-dist/bibtex/bib/biblatex/'
                        'biblatex/biblatex-examples.bib')
    parser.add_argument('--pdf', default=os.path.join(HERE, '..', 'tests', 'textExtraction',
                                                      'data', 'xmp-none.pdf'))
    args = parser.parse_args()
    random.seed(7)
    os.makedirs(args.folder, exist_ok=True)
    path = os.path.join(args.folder, 'zotero.sqlite')
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.executescript(schema_statements())
    db.execute("INSERT INTO version VALUES ('userdata', 120)")
    types = sorted(set(TYPES.values()) | {'note', 'attachment', 'annotation'})
    type_ids = {name: i + 1 for i, name in enumerate(types)}
    db.executemany('INSERT INTO itemTypes (itemTypeID, typeName) VALUES (?, ?)',
                   [(i, n) for n, i in type_ids.items()])
    field_names = ['title', 'date', 'url', 'pages', 'volume', 'issue', 'DOI', 'abstractNote',
                   'publicationTitle', 'publisher', 'place', 'ISBN', 'language']
    field_ids = {name: i + 1 for i, name in enumerate(field_names)}
    db.executemany('INSERT INTO fields (fieldID, fieldName) VALUES (?, ?)',
                   [(i, n) for n, i in field_ids.items()])
    db.executemany('INSERT INTO creatorTypes VALUES (?, ?)',
                   [(1, 'author'), (2, 'editor'), (3, 'translator')])

    entries = bib_entries(args.bib)
    values, creators, tags = {}, {}, {}

    def value_id(text):
        if text not in values:
            values[text] = len(values) + 1
            db.execute('INSERT INTO itemDataValues VALUES (?, ?)', (values[text], text))
        return values[text]

    def creator_id(first, last):
        if (first, last) not in creators:
            creators[(first, last)] = len(creators) + 1
            db.execute('INSERT INTO creators VALUES (?, ?, ?, 0)',
                       (creators[(first, last)], first, last))
        return creators[(first, last)]

    collections = []
    for top in range(20):
        db.execute('INSERT INTO collections (collectionID, collectionName, parentCollectionID, '
                   'libraryID, key) VALUES (?, ?, NULL, 1, ?)',
                   (len(collections) + 1, 'Topic %d' % top, 'COL%05d' % len(collections)))
        collections.append(len(collections) + 1)
    for sub in range(50):
        parent = collections[sub % 20]
        db.execute('INSERT INTO collections (collectionID, collectionName, parentCollectionID, '
                   'libraryID, key) VALUES (?, ?, ?, 1, ?)',
                   (len(collections) + 1, 'Subtopic %d' % sub, parent, 'COL%05d' % len(collections)))
        collections.append(len(collections) + 1)

    next_id = 1
    storage = os.path.join(args.folder, 'storage')
    for n in range(args.items):
        kind, fields = entries[n % len(entries)]
        copy = n // len(entries)
        item = next_id
        next_id += 1
        added = '2019-%02d-%02d %02d:%02d:%02d' % (1 + n % 12, 1 + n % 28, n % 24, n % 60,
                                                  (n // 60) % 60)
        db.execute('INSERT INTO items (itemID, itemTypeID, dateAdded, dateModified, '
                   'clientDateModified, libraryID, key) VALUES (?, ?, ?, ?, ?, 1, ?)',
                   (item, type_ids[TYPES.get(kind, 'journalArticle')], added, added, added,
                    'I%07d' % item))
        data = {'title': '%s (copy %d)' % (fields['title'], copy) if copy else fields['title']}
        if 'date' in fields or 'year' in fields:
            data['date'] = (fields.get('date') or fields['year'])[:10]
        for bib, zotero in (('pages', 'pages'), ('volume', 'volume'), ('number', 'issue'),
                            ('doi', 'DOI'), ('abstract', 'abstractNote'),
                            ('journaltitle', 'publicationTitle'), ('journal', 'publicationTitle'),
                            ('publisher', 'publisher'), ('location', 'place'), ('isbn', 'ISBN'),
                            ('url', 'url'), ('langid', 'language')):
            if bib in fields:
                data[zotero] = fields[bib]
        for name, text in data.items():
            db.execute('INSERT OR REPLACE INTO itemData VALUES (?, ?, ?)',
                       (item, field_ids[name], value_id(text)))
        people = [p.strip() for p in fields.get('author', fields.get('editor', '')).split(' and ')
                  if p.strip()]
        for order, person in enumerate(people):
            if ',' in person:
                last, first = [s.strip() for s in person.split(',', 1)]
            else:
                first, _, last = person.rpartition(' ')
            db.execute('INSERT INTO itemCreators VALUES (?, ?, ?, ?)',
                       (item, creator_id(first, last), 1 if 'author' in fields else 2, order))
        for word in fields.get('keywords', '').split(',')[:3]:
            word = word.strip()
            if word:
                if word not in tags:
                    tags[word] = len(tags) + 1
                    db.execute('INSERT INTO tags VALUES (?, ?)', (tags[word], word))
                db.execute('INSERT OR IGNORE INTO itemTags VALUES (?, ?, 0)', (item, tags[word]))
        db.execute('INSERT INTO collectionItems VALUES (?, ?, 0)',
                   (collections[n % len(collections)], item))
        if n % 3 == 0:
            note = next_id
            next_id += 1
            db.execute('INSERT INTO items (itemID, itemTypeID, dateAdded, dateModified, '
                       'clientDateModified, libraryID, key) VALUES (?, ?, ?, ?, ?, 1, ?)',
                       (note, type_ids['note'], added, added, added, 'I%07d' % note))
            db.execute('INSERT INTO itemNotes VALUES (?, ?, ?, ?)',
                       (note, item, '<div class="zotero-note znv1"><p>Read for item %d.</p>'
                        '<ul><li>first point</li><li>second point</li></ul></div>' % n, 'Read'))
        if n % 5 == 0:
            attachment = next_id
            next_id += 1
            key = 'A%07d' % attachment
            db.execute('INSERT INTO items (itemID, itemTypeID, dateAdded, dateModified, '
                       'clientDateModified, libraryID, key) VALUES (?, ?, ?, ?, ?, 1, ?)',
                       (attachment, type_ids['attachment'], added, added, added, key))
            db.execute('INSERT INTO itemAttachments (itemID, parentItemID, linkMode, '
                       'contentType, path) VALUES (?, ?, 0, ?, ?)',
                       (attachment, item, 'application/pdf', 'storage:paper.pdf'))
            os.makedirs(os.path.join(storage, key), exist_ok=True)
            shutil.copyfile(args.pdf, os.path.join(storage, key, 'paper.pdf'))
    db.commit()
    db.close()
    print('%s: %d items' % (path, args.items))


if __name__ == '__main__':
    main()
