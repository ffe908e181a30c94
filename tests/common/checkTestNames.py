#!/usr/bin/env python3
"""The tests of a folder are built into one program: two of its test sources that define a class
of the same name outside an anonymous namespace break the one-definition rule. The linker stops
only where the class has a member defined out of line (a moc file, for one); a class whose members
are all inline (a struct of a _data() table's row) is silently taken from one of the sources.
This lists such names, a folder's test sources at a time, and fails when it finds one."""

import argparse
import collections
import os
import re
import sys

# The batching of test sources reads C++ the same way: one tokenizer for both. Nothing is
# written beside the build script.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                                'cmake'))
from testBatches import TOKEN  # noqa: E402


def tokens(text):
    for match in TOKEN.finditer(text):
        kind = match.lastgroup
        if kind in ('word', 'punct'):
            yield match.group()


def names(text):
    """Names of classes, structs, unions and enumerations defined at namespace scope outside
    anonymous namespaces, with the namespaces they are in."""
    found = set()
    scopes = []  # for each open brace: a namespace's name, '' for an anonymous one, None else
    pending = None  # the namespace the next '{' opens
    words = list(tokens(text))
    for i, word in enumerate(words):
        if word == 'namespace':
            following = words[i + 1] if i + 1 < len(words) else ''
            pending = '' if following == '{' else following
        elif word in ('class', 'struct', 'union', 'enum'):
            if all(scope for scope in scopes):
                j = i + 1
                if j < len(words) and words[j] in ('class', 'struct'):
                    j += 1
                # The name comes before the body or a base list; a declaration ends with ';'.
                if j + 1 < len(words) and re.match(r'\w', words[j]):
                    k = j + 1
                    if words[k] == 'final':
                        k += 1
                    if k < len(words) and words[k] in ('{', ':'):
                        found.add('::'.join(scopes + [words[j]]))
        elif word == '{':
            scopes.append(pending)
            pending = None
        elif word == '}':
            if scopes:
                scopes.pop()
            pending = None
        elif word == ';':
            pending = None
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('root', help='the tests folder')
    args = parser.parse_args()
    folders = collections.defaultdict(list)
    for folder, _, files in os.walk(args.root):
        # Test data is no test program's source.
        if 'data' in os.path.relpath(folder, args.root).split(os.sep):
            continue
        for name in files:
            if name.startswith('tst_') and name.endswith('.cpp'):
                folders[folder].append(name)
    clashes = 0
    for folder, files in sorted(folders.items()):
        definedIn = collections.defaultdict(list)
        for name in sorted(files):
            with open(os.path.join(folder, name), encoding='utf-8', errors='replace') as source:
                for defined in names(source.read()):
                    definedIn[defined].append(name)
        for defined, sources in sorted(definedIn.items()):
            if len(sources) > 1:
                clashes += 1
                print(f'{os.path.relpath(folder, args.root)}: {defined} is defined in '
                      f'{", ".join(sources)}; put it in an anonymous namespace')
    print(f'Names defined twice in a folder\'s test program: {clashes}')
    return 1 if clashes else 0


if __name__ == '__main__':
    sys.exit(main())
