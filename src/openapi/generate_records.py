#!/usr/bin/env python3
"""Writes the classes of the JSON web API records from OApiRecords.table.

    generate_records.py TABLE OUTDIR     writes OUTDIR/<Class>.h and OUTDIR/<Class>.cpp
    generate_records.py --list TABLE     prints the top-level class names, one a line
    generate_records.py --samples TABLE HEADER
                                         writes a header for tests: every class, nested lists
                                         included, with a JSON text that sets all its members

Every class gets its members, getters, setters and constructors from the table; the reading,
writing and error texts are OApiJson's, so all classes follow one set of rules.
"""

import os
import re
import sys

SCALARS = {
    # table type: (C++ type, parameter type, initialiser)
    'QString': ('QString', 'const QString &', ''),
    'int': ('int', 'int ', ' = 0'),
    'uint': ('unsigned int', 'unsigned int ', ' = 0'),
    'uint64': ('unsigned long long', 'unsigned long long ', ' = 0'),
    'float': ('float', 'float ', ' = 0.0f'),
}
ELEMENT_SCALARS = {'QString': 'QString', 'int': 'int'}
HEADER_NOTE = '// Written by generate_records.py from OApiRecords.table: change the table, not this file.'


class Member:
    def __init__(self, key, type_name, is_list, required, nest_limit):
        self.key = key
        self.type_name = type_name  # the element for a list declared inside the record
        self.is_list = is_list
        self.required = required
        self.nest_limit = nest_limit

    @property
    def getter(self):
        if '_' not in self.key:
            return self.key.lower()
        words = self.key.lower().split('_')
        return words[0] + ''.join(w[:1].upper() + w[1:] for w in words[1:])

    @property
    def setter(self):
        return 'set' + self.getter[:1].upper() + self.getter[1:]

    @property
    def variable(self):
        return 'm_' + self.getter

    @property
    def list_class(self):
        return '_'.join(w[:1].upper() + w[1:] for w in self.key.split('_')) + 'List'

    @property
    def cpp_type(self):
        if self.is_list:
            return self.list_class
        return SCALARS[self.type_name][0] if self.type_name in SCALARS else self.type_name

    @property
    def parameter(self):
        if self.is_list:
            return 'const %s &' % self.list_class
        return SCALARS[self.type_name][1] if self.type_name in SCALARS else self.type_name + ' '

    @property
    def initialiser(self):
        return SCALARS[self.type_name][2] if self.type_name in SCALARS and not self.is_list else ''

    @property
    def by_value_class(self):
        return not self.is_list and self.type_name not in SCALARS

    @property
    def prefix(self):
        """What a failure of this member puts in front of the error, or None for a scalar."""
        if self.is_list:
            return self.list_class
        return None if self.type_name in SCALARS else self.type_name


class Class:
    def __init__(self, kind, name, element=None):
        self.kind = kind  # record, list or map
        self.name = name
        self.element = element
        self.comment = []
        self.members = []


def parse(path):
    classes = []
    current = None
    with open(path, encoding='utf-8') as table:
        for number, line in enumerate(table, 1):
            text = line.strip()
            if not text or text.startswith('#'):
                continue
            where = '%s:%d' % (path, number)
            if text.startswith('"'):
                if current is None or not text.endswith('"'):
                    sys.exit('%s: a comment line belongs to a class and ends with "' % where)
                current.comment.append(text[1:-1])
                continue
            words = text.split()
            if not line[0].isspace():
                if words[0] == 'record' and len(words) == 2:
                    current = Class('record', words[1])
                elif words[0] in ('list', 'map') and len(words) == 3:
                    current = Class(words[0], words[1], words[2])
                else:
                    sys.exit('%s: expected "record C", "list C E" or "map C V"' % where)
                classes.append(current)
                continue
            if current is None or current.kind != 'record':
                sys.exit('%s: members belong to a record' % where)
            key, rest = words[0], words[1:]
            is_list = bool(rest) and rest[0] == 'list'
            if is_list:
                rest = rest[1:]
            if not rest:
                sys.exit('%s: a member needs a type' % where)
            type_name, flags = rest[0], rest[1:]
            required = 'required' in flags
            nest_limit = None
            if 'nest-limit' in flags:
                nest_limit = int(flags[flags.index('nest-limit') + 1])
            current.members.append(Member(key, type_name, is_list, required, nest_limit))
    names = {c.name for c in classes}
    for c in classes:
        for t in [m.type_name for m in c.members] + [c.element]:
            if t and t not in SCALARS and t not in names:
                sys.exit('%s: %s uses the unknown type %s' % (path, c.name, t))
        if c.kind != 'record' and c.element not in names and c.element not in ELEMENT_SCALARS:
            sys.exit('%s: %s holds %s, which no list or map may hold' % (path, c.name, c.element))
    return classes


def comment_block(lines, indent=''):
    return ''.join('%s// %s\n' % (indent, line) for line in lines)


def includes_of(c):
    used = set()
    for m in c.members:
        if m.type_name not in SCALARS and m.type_name != c.name:
            used.add(m.type_name)
    if c.kind != 'record' and c.element not in ELEMENT_SCALARS:
        used.add(c.element)
    own = ''.join('#include "%s.h"\n' % name for name in sorted(used))
    support = []
    if c.kind == 'list' or any(m.is_list for m in c.members):
        support.append('#include <openapi/OApiList.h>\n')
    if c.kind == 'map':
        support.append('#include <openapi/OApiMap.h>\n')
    blocks = [b for b in (own, ''.join(support)) if b]
    qt = '#include <QMetaType>\n#include <QString>\n#include <QVariant>\n'
    return '\n'.join(blocks + [qt])


def element_type(name):
    return ELEMENT_SCALARS.get(name, name)


def element_name_argument(name):
    return '' if name in ELEMENT_SCALARS else ', u"%s"' % name


def container_declaration(name, base, element, result, indent=''):
    return (
        '{i}class {name} final : public {base}<{element}>\n'
        '{i}{{\n'
        '{i}public:\n'
        '{i}    using {base}::{base};\n'
        '{i}    static {name} fromQVariant(const QVariant &value, bool *ok, QString &error);\n'
        '{i}    static {result} toQVariant(const {name} &{arg});\n'
        '{i}}};\n').format(i=indent, name=name, base=base, element=element_type(element),
                           result=result, arg='list' if base == 'OApiList' else 'map')


def container_definitions(qualified, short, kind, element, accept=None):
    read = 'readList' if kind == 'list' else 'readMap'
    result = 'QVariantList' if kind == 'list' else 'QVariantMap'
    arg = 'list' if kind == 'list' else 'map'
    write = 'writeList' if kind == 'list' else 'writeMap'
    extra = element_name_argument(element)
    if accept:
        extra += ', ' + accept
    return (
        '{q} {q}::fromQVariant(const QVariant &value, bool *ok, QString &error)\n'
        '{{\n'
        '    return OApiJson::{read}<{short}>(value, ok, error{extra});\n'
        '}}\n'
        '\n'
        '{result} {q}::toQVariant(const {short} &{arg})\n'
        '{{\n'
        '    return OApiJson::{write}({arg});\n'
        '}}\n').format(q=qualified, short=short, read=read, extra=extra, result=result,
                       arg=arg, write=write)


def record_header(c):
    out = []
    for m in c.members:
        if m.is_list:
            out.append(container_declaration(m.list_class, 'OApiList', m.type_name,
                                             'QVariantList', '    '))
            out.append('\n')
    out.append('    %s() = default;\n' % c.name)
    required = [m for m in c.members if m.required]
    if required:
        params = ', '.join('%s%s' % (m.parameter, m.getter) for m in required)
        explicit = 'explicit ' if len(required) == 1 else ''
        out.append('    %s%s(%s);\n' % (explicit, c.name, params))
    out.append('\n')
    for m in c.members:
        out.append('    %s %s() const { return %s; }\n' % (m.cpp_type, m.getter, m.variable))
        value = 'std::move(%s)' % m.getter if m.by_value_class else m.getter
        out.append('    void %s(%s%s) { %s = %s; }\n'
                   % (m.setter, m.parameter, m.getter, m.variable, value))
    out.append('\n')
    out.append('    static %s fromQVariant(const QVariant &value, bool *ok, QString &error);\n'
               % c.name)
    out.append('    static QVariantMap toQVariant(const %s &value);\n' % c.name)
    out.append('\n')
    out.append('    friend bool operator==(const %s &, const %s &) = default;\n' % (c.name, c.name))
    out.append('\nprivate:\n')
    for m in c.members:
        out.append('    %s %s%s;\n' % (m.cpp_type, m.variable, m.initialiser))
    return ''.join(out)


def header(c):
    text = HEADER_NOTE + '\n#pragma once\n\n' + includes_of(c)
    if c.kind == 'record' and any(m.by_value_class for m in c.members):
        text += '\n#include <utility>\n'
    text += '\n' + comment_block(c.comment)
    if c.kind == 'record':
        text += 'class %s final\n{\npublic:\n%s};\n' % (c.name, record_header(c))
    else:
        base = 'OApiList' if c.kind == 'list' else 'OApiMap'
        result = 'QVariantList' if c.kind == 'list' else 'QVariantMap'
        text += container_declaration(c.name, base, c.element, result)
    text += '\nQ_DECLARE_METATYPE(%s)\n' % c.name
    return text


def nest_limit_block(c, member):
    # In a namespace of the class's own, so that the record sources can be compiled a batch at a
    # time, whatever other classes of the batch limit their nesting.
    return (
        'namespace {{\n'
        'namespace {name}Reading {{\n'
        '\n'
        '// Records of this class nest at most this deep under "{key}", the outermost one read being\n'
        '// the first level: a deeper answer is refused rather than read with a recursion as deep as\n'
        '// the answer is.\n'
        'constexpr int maxNesting = {limit};\n'
        '// The readers of this class running on this thread, one inside the other.\n'
        'thread_local int nesting = 0;\n'
        '\n'
        'class NestingLevel\n'
        '{{\n'
        'public:\n'
        '    NestingLevel() {{ ++nesting; }}\n'
        '    ~NestingLevel() {{ --nesting; }}\n'
        '    NestingLevel(const NestingLevel &) = delete;\n'
        '    NestingLevel &operator=(const NestingLevel &) = delete;\n'
        '}};\n'
        '\n'
        '}} // namespace {name}Reading\n'
        '}} // namespace\n'
        '\n').format(name=c.name, key=member.key, limit=member.nest_limit)


def record_source(c):
    out = []
    limited = [m for m in c.members if m.nest_limit]
    if limited:
        out.append(nest_limit_block(c, limited[0]))
    required = [m for m in c.members if m.required]
    if required:
        params = ', '.join('%s%s' % (m.parameter, m.getter) for m in required)
        inits = '\n    , '.join('%s(%s)' % (m.variable, 'std::move(%s)' % m.getter
                                            if m.by_value_class else m.getter)
                                 for m in required)
        out.append('%s::%s(%s)\n    : %s\n{\n}\n\n' % (c.name, c.name, params, inits))
    for m in c.members:
        if m.is_list:
            accept = None
            if m.nest_limit:
                accept = '{0}Reading::nesting < {0}Reading::maxNesting'.format(c.name)
            out.append(container_definitions('%s::%s' % (c.name, m.list_class), m.list_class,
                                              'list', m.type_name, accept))
            out.append('\n')
    out.append('%s %s::fromQVariant(const QVariant &value, bool *ok, QString &error)\n{\n'
               % (c.name, c.name))
    if limited:
        out.append('    const %sReading::NestingLevel level;\n' % c.name)
    out.append('    *ok = false;\n'
               '    if (!OApiJson::isObject(value)) {\n'
               '        OApiJson::notAnObject(error);\n'
               '        return {};\n'
               '    }\n'
               '    const QVariantMap object = value.toMap();\n')
    if required:
        keys = ', '.join('u"%s"_s' % m.key for m in required)
        out.append('    if (!OApiJson::hasRequiredKeys(object, { %s }, error))\n'
                   '        return {};\n' % keys)
    out.append('    %s record;\n' % c.name)
    reads = []
    for m in c.members:
        prefix = ', u"%s"' % m.prefix if m.prefix else ''
        reads.append('!OApiJson::readMember(object, u"%s"_s, &record.%s, error%s)'
                     % (m.key, m.variable, prefix))
    if reads:
        out.append('    if (%s)\n        return {};\n' % '\n        || '.join(reads))
    out.append('    *ok = true;\n    return record;\n}\n\n')
    out.append('QVariantMap %s::toQVariant(const %s &value)\n{\n    QVariantMap object;\n'
               % (c.name, c.name))
    for m in c.members:
        out.append('    object.insert(u"%s"_s, OApiJson::write(value.%s));\n'
                   % (m.key, m.variable))
    out.append('    return object;\n}\n')
    return ''.join(out)


def source(c):
    text = HEADER_NOTE + '\n#include "%s.h"\n\n#include <openapi/OApiJson.h>\n\n' % c.name
    if c.kind == 'record':
        text += 'using namespace Qt::StringLiterals;\n\n' + record_source(c)
    else:
        text += container_definitions(c.name, c.name, c.kind, c.element)
    return text


def wrap(line, width=100, continuation=None):
    """Breaks a long line as our formatting does: after its first parenthesis, else at commas."""
    if len(line) <= width:
        return [line]
    indent = line[:len(line) - len(line.lstrip())]
    if continuation is None:
        continuation = indent + '    '
    parenthesis = line.find('(')
    if parenthesis >= 0 and len(continuation) + len(line) - parenthesis - 1 <= width:
        return [line[:parenthesis + 1], continuation + line[parenthesis + 1:]]
    comma = line.rfind(', ', 0, width)
    if comma > len(indent):
        return [line[:comma + 1]] + wrap(continuation + line[comma + 2:], width, continuation)
    return [line]


def formatted(text):
    return ''.join(part + '\n' for line in text.splitlines() for part in wrap(line))


def write_if_changed(path, text):
    text = formatted(text)
    try:
        with open(path, encoding='utf-8') as old:
            if old.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, 'w', encoding='utf-8') as new:
        new.write(text)


def sample_scalar(type_name, index):
    if type_name == 'QString':
        return '"text %d \u00e9"' % index
    if type_name == 'int':
        return str(-7 - index)
    if type_name == 'uint':
        return str(4294967295 - index)
    if type_name == 'uint64':
        return str(1700000000123 + index)
    if type_name == 'float':
        return '%s' % (12.25 + index)
    raise ValueError(type_name)


def sample(type_name, by_name, depth=0):
    """A JSON text of the type: every member set, two entries in every list and map."""
    if type_name in SCALARS:
        return sample_scalar(type_name, depth)
    c = by_name[type_name]
    if c.kind == 'list':
        return '[%s]' % ', '.join(sample(c.element, by_name, depth + i) for i in range(2))
    if c.kind == 'map':
        return '{%s}' % ', '.join('"k%d": %s' % (i, sample(c.element, by_name, depth + i))
                                  for i in range(2))
    members = []
    for index, m in enumerate(c.members):
        if m.is_list and m.type_name == c.name:
            value = '[]' if depth > 0 else '[%s]' % sample(c.name, by_name, depth + 1)
        elif m.is_list:
            value = '[%s]' % ', '.join(sample(m.type_name, by_name, index + i) for i in range(2))
        else:
            value = sample(m.type_name, by_name, index)
        members.append('"%s": %s' % (m.key, value))
    return '{%s}' % ', '.join(members)


def samples_header(classes):
    by_name = {c.name: c for c in classes}
    lines = [HEADER_NOTE, '#pragma once', '']
    lines += ['#include <openapi/%s.h>' % c.name for c in sorted(classes, key=lambda c: c.name)]
    lines += ['', '// Every class of the JSON records, with a JSON text that sets all of its members.',
              '#define OAPI_RECORD_SAMPLES(X) \\']
    entries = []
    for c in classes:
        entries.append((c.name, sample(c.name, by_name)))
        for m in c.members:
            if m.is_list:
                qualified = '%s::%s' % (c.name, m.list_class)
                text = '[%s]' % ', '.join(sample(m.type_name, by_name, i) for i in range(2))
                entries.append((qualified, text))
    lines += ['    X(%s, R"json(%s)json") \\' % entry for entry in entries]
    lines.append('')
    return '\n'.join(lines) + '\n'


def main(argv):
    if len(argv) == 4 and argv[1] == '--samples':
        text = samples_header(parse(argv[2]))
        os.makedirs(os.path.dirname(argv[3]) or '.', exist_ok=True)
        with open(argv[3], 'w', encoding='utf-8') as out:
            out.write(text)
        return 0
    if len(argv) == 3 and argv[1] == '--list':
        for c in parse(argv[2]):
            print(c.name)
        return 0
    if len(argv) != 3:
        sys.exit(__doc__)
    classes = parse(argv[1])
    os.makedirs(argv[2], exist_ok=True)
    for c in classes:
        write_if_changed(os.path.join(argv[2], c.name + '.h'), header(c))
        write_if_changed(os.path.join(argv[2], c.name + '.cpp'), source(c))
    # The build compares this file's time with the table's.
    with open(os.path.join(argv[2], 'generated.stamp'), 'w', encoding='utf-8') as stamp:
        stamp.write('\n'.join(c.name for c in classes) + '\n')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
