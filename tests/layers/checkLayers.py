#!/usr/bin/env python3
"""Fails when a library of src/ includes a header of a library it does not stand on.

The build writes the libraries in layer order (lowest first), each with its include prefix,
source folder and the targets it links. A file may include headers of its own library and of
the libraries it links, directly or through them; a library that does not link Qt6::Widgets
may not include a widget header.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_layers(path):
    layers = []
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line:
                continue
            name, prefix, folder, links = line.split('|')
            layers.append({'name': name, 'prefix': prefix, 'folder': os.path.realpath(folder),
                           'links': [l for l in links.split(';') if l]})
    return layers


def closure(layers):
    by_name = {layer['name']: layer for layer in layers}
    result = {}

    def reach(name, seen):
        for link in by_name[name]['links']:
            if link in seen:
                continue
            seen.add(link)
            if link in by_name:
                reach(link, seen)
        return seen

    for layer in layers:
        result[layer['name']] = reach(layer['name'], set())
    return result


def owner_of(path, layers):
    """The library whose folder holds the file most closely."""
    best = None
    for layer in layers:
        folder = layer['folder'] + os.sep
        if path.startswith(folder) and (best is None or len(folder) > len(best['folder']) + 1):
            best = layer
    return best


def included_library(header, layers):
    best = None
    for layer in layers:
        prefix = layer['prefix'] + '/'
        if header.startswith(prefix) and (best is None or len(prefix) > len(best['prefix']) + 1):
            best = layer
    return best


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--layers', required=True)
    parser.add_argument('--widgets-dir', required=True,
                        help="the folder of Qt's widget headers (…/QtWidgets)")
    args = parser.parse_args()

    layers = read_layers(args.layers)
    order = {layer['name']: i for i, layer in enumerate(layers)}
    reachable = closure(layers)
    widget_headers = set(os.listdir(args.widgets_dir)) if os.path.isdir(args.widgets_dir) else set()

    faults = []
    checked = 0
    for layer in layers:
        for root, _, files in os.walk(layer['folder']):
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp')):
                    continue
                path = os.path.realpath(os.path.join(root, name))
                if owner_of(path, layers) is not layer:
                    continue
                checked += 1
                with open(path, encoding='utf-8', errors='replace') as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        quote, header = match.groups()
                        where = f'{path}:{number}'
                        if quote == '"' and '/' not in header:
                            continue
                        if quote == '"' and header.startswith('.'):
                            target = owner_of(os.path.realpath(os.path.join(root, header)), layers)
                        else:
                            target = included_library(header, layers)
                        if target is not None and target is not layer:
                            if order[target['name']] > order[layer['name']]:
                                faults.append(f"{where}: {layer['name']} includes {header} of "
                                              f"{target['name']}, a library above its own")
                            elif target['name'] not in reachable[layer['name']]:
                                faults.append(f"{where}: {layer['name']} includes {header} of "
                                              f"{target['name']}, which it does not link")
                        widget = header.startswith('QtWidgets/') or (
                            quote == '<' and '/' not in header and header in widget_headers)
                        if widget and 'Qt6::Widgets' not in reachable[layer['name']]:
                            faults.append(f"{where}: {layer['name']} has no widgets but includes "
                                          f"<{header}>")
    for fault in faults:
        print(fault)
    print(f'{checked} files of {len(layers)} libraries checked, {len(faults)} layering faults')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
