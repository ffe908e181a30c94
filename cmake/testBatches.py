#!/usr/bin/env python3
"""Groups a folder's test sources, or the sources of a library that sets
QUILLERY_UNITY_BUILD_NAMES_APART, into batches compiled as one unit each. Two sources share a
batch only when none of the names they declare at file scope (classes, functions, variables,
aliases and macros, in anonymous namespaces too) is the same: a batch must neither fail to compile
nor quietly call the other source's helper. Prints one batch a line, its sources separated by
spaces; a source that fits no batch gets a line of its own.

With --rename (a folder's tests), a source may still join a batch when the names it shares with
the batch are its own helpers, used by their plain name only and outside any class: the batch then
renames them for that source alone, after including the headers the source opens with. Such a
source is printed as "path|name,name|header,header", each header as the source writes it, a
quoted one from the source's folder by its full path."""

import os
import re
import sys

TOKEN = re.compile(r'''
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)")
  | (?P<string>"(?:\\.|[^"\\\n])*")
  | (?P<char>'(?:\\.|[^'\\\n])+')
  | (?P<directive>^[ \t]*\#(?:\\\n|[^\n])*)
  | (?P<word>[A-Za-z_]\w*)
  | (?P<punct>::|[{}();=\[<>,:.*&~-])
''', re.S | re.M | re.X)

KEYWORDS = {'return', 'if', 'while', 'for', 'switch', 'sizeof', 'decltype', 'alignof', 'alignas',
            'noexcept', 'requires', 'static_assert', 'const', 'override', 'final', 'delete',
            'default', 'throw', 'typeid', 'explicit'}


def declared(text):
    names = set()
    scopes = []  # True for a namespace's braces
    pending_namespace = False
    depth = 0  # parentheses
    tokens = []
    for match in TOKEN.finditer(text):
        kind = match.lastgroup
        if kind == 'directive':
            define = re.match(r'\s*#\s*define\s+(\w+)', match.group())
            if define:
                names.add(define.group(1))
        elif kind in ('word', 'punct'):
            tokens.append(match.group())
    statement = []  # tokens of the current file-scope statement
    enumerators = None  # the braces of an unscoped enum at file scope: its values are names there
    previous = None
    for token in tokens:
        at_file_scope = all(scopes)
        if token == '{':
            if at_file_scope and depth == 0:
                note(statement, names, brace=True)
                if 'enum' in statement and not {'class', 'struct'} & set(statement):
                    enumerators = len(scopes) + 1
            scopes.append(pending_namespace)
            pending_namespace = False
            statement = []
            previous = token
            continue
        if token == '}':
            if enumerators == len(scopes):
                enumerators = None
            if scopes:
                scopes.pop()
            statement = []
            previous = token
            continue
        if enumerators == len(scopes) and previous in ('{', ',') and re.match(r'[A-Za-z_]', token):
            names.add(token)
        previous = token
        if not at_file_scope:
            continue
        if token == '(':
            if depth == 0:
                note(statement, names)
            depth += 1
        elif token == ')':
            depth = max(0, depth - 1)
        elif depth == 0 and token in ('=', '[', ';'):
            note(statement, names)
            if token == ';':
                statement = []
                pending_namespace = False
                continue
        if token == 'namespace':
            pending_namespace = True
        statement.append(token)
    return names


def note(statement, names, brace=False):
    """Adds the name a file-scope statement declares, seen at its first '(', '=', '[', ';' or
    '{'."""
    if not statement:
        return
    if statement[0] == 'using':
        if 'namespace' not in statement and len(statement) > 1 and re.match(r'\w', statement[1]):
            names.add(statement[1])
        return
    if 'namespace' in statement:
        return
    for keyword in ('class', 'struct', 'union', 'enum'):
        if keyword in statement:
            i = statement.index(keyword) + 1
            while i < len(statement) and statement[i] in ('class', 'struct'):
                i += 1
            if brace or ':' in statement[i:]:
                if i < len(statement) and re.match(r'\w', statement[i]):
                    names.add(statement[i])
            return
    last = statement[-1]
    if not re.match(r'[A-Za-z_]\w*$', last) or last in KEYWORDS:
        if len(statement) > 1 and statement[-2] == 'operator' or 'operator' in statement[-3:]:
            names.add('operator')
        return
    if len(statement) > 1 and statement[-2] in ('::', '.', '-'):
        return  # a member defined out of its class, or a call
    if re.match(r'[A-Z][A-Z0-9_]+$', last) and len(statement) == 1:
        return  # a macro's use, such as QTEST_MAIN(...)
    if len(statement) == 1 and not brace:
        return  # a call or a macro at file scope
    names.add(last)


def metatypes(text):
    """Types declared to Qt's meta-type system: a type may be declared once a unit."""
    return {'Q_DECLARE_METATYPE:' + name.replace(' ', '')
            for name in re.findall(r'Q_DECLARE_METATYPE\(\s*([^)]*?)\s*\)', text)}


def included(source):
    """The headers of the source's own folder and of tests/common that the source includes,
    and those that these include in turn."""
    common = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'common')
    headers = []
    pending = [source]
    while pending:
        path = pending.pop()
        with open(path, encoding='utf-8', errors='replace') as file:
            text = file.read()
        folder = os.path.dirname(path)
        for quoted, angled in re.findall(r'^\s*#\s*include\s+(?:"([^"]+)"|<common/([^>]+)>)', text, re.M):
            header = os.path.normpath(os.path.join(folder, quoted) if quoted else os.path.join(common, angled))
            if os.path.isfile(header) and header.endswith('.h') and header not in headers:
                headers.append(header)
                pending.append(header)
    return headers


def macros(text):
    return set(re.findall(r'^[ \t]*#[ \t]*define[ \t]+(\w+)', text, re.M))


def leading_includes(source, text):
    """The headers the source includes before its first line of code, as it writes them (a quoted
    one found in its folder by its full path), or None when that part of the source does more
    than include headers."""
    headers = []
    for match in TOKEN.finditer(text):
        kind = match.lastgroup
        if kind == 'comment':
            continue
        if kind != 'directive':
            break
        directive = match.group().strip()
        include = re.match(r'#\s*include\s*(<[^>]+>|"[^"]+")\s*$', directive)
        if not include:
            if re.match(r'#\s*pragma\s+once', directive):
                continue
            return None
        header = include.group(1)
        if header.endswith('.moc"') or '/moc_' in header or header.startswith('"moc_'):
            return None
        if header.startswith('"'):
            local = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(source)), header[1:-1]))
            if os.path.isfile(local):
                header = '"%s"' % local
        headers.append(header)
    return headers


def plainly_used(text, name):
    """Whether every use of the name in the source is a plain one outside a class: then renaming
    it in this source alone changes no member, override or qualified name."""
    tokens = [m.group() for m in TOKEN.finditer(text) if m.lastgroup in ('word', 'punct')]
    scopes = []
    statement = []
    for i, token in enumerate(tokens):
        if token == '{':
            if {'class', 'struct', 'union'} & set(statement) and '(' not in statement:
                scopes.append('class')
            else:
                scopes.append('other')
            statement = []
            continue
        if token in ('}', ';'):
            if token == '}' and scopes:
                scopes.pop()
            statement = []
            continue
        statement.append(token)
        if token != name:
            continue
        previous = tokens[i - 1] if i else ''
        following = tokens[i + 1] if i + 1 < len(tokens) else ''
        if previous in ('.', '::', '~') or (previous == '>' and i > 1 and tokens[i - 2] == '-') \
                or following == '::':
            return False
        if scopes and scopes[-1] == 'class':
            return False
    return True


def main():
    arguments = sys.argv[1:]
    rename = '--rename' in arguments
    arguments = [a for a in arguments if a != '--rename']
    size = int(arguments[0])
    sources = arguments[1:]
    batches = []
    for source in sources:
        with open(source, encoding='utf-8', errors='replace') as file:
            text = file.read()
        own = declared(text) | metatypes(text)
        # What the source's headers declare must not meet another source's own names either: a
        # helper of one source would overload, or hide, the header's function in the other.
        fromHeaders = set()
        for header in included(source):
            with open(header, encoding='utf-8', errors='replace') as file:
                fromHeaders |= declared(file.read())
        headers = leading_includes(source, text) if rename else None
        hard = macros(text) | fromHeaders | {'operator'}
        for batch in batches:
            if len(batch['sources']) >= size:
                continue
            shared = (batch['own'] & (own | fromHeaders)) | (batch['fromHeaders'] & own)
            renamed = set()
            if shared:
                if headers is None or (shared - own) or (shared & hard) \
                        or any(n.startswith('Q_DECLARE_METATYPE:') for n in shared) \
                        or not all(plainly_used(text, n) for n in shared):
                    continue
                renamed = shared
            batch['sources'].append((source, renamed, headers))
            batch['own'] |= own
            batch['fromHeaders'] |= fromHeaders
            break
        else:
            batches.append({'sources': [(source, set(), headers)], 'own': set(own),
                            'fromHeaders': fromHeaders})
    for batch in batches:
        entries = []
        for source, renamed, headers in batch['sources']:
            if renamed:
                entries.append('%s|%s|%s' % (source, ','.join(sorted(renamed)), ','.join(headers)))
            else:
                entries.append(source)
        print(' '.join(entries))


if __name__ == '__main__':
    main()
