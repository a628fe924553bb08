#!/usr/bin/env python3
"""Prints the sources of one target that must be compiled on their own in a
unity (batched) build.

A batch compiles several .cpp files as one unit, so the names a file keeps to
itself (an anonymous namespace, a static function or variable, a macro) meet
the same names of the files batched before it: a redefinition at best, a
different overload chosen without a word at worst. Each file-local name is
kept by the first file that defines it; a later file defining a name already
kept is compiled alone. Universal Ctags reads the names.

    unity-exclusions.py [--header-names FILE] SOURCE...   (one target's sources)
    unity-exclusions.py --write-header-names FILE          (the headers' names, once)
"""
import json
import pathlib
import re
import subprocess
import sys

ANON = re.compile(r'__anon[0-9a-f]+')
# Test macros expand to names of their own arguments, unique per program.
IGNORED = {'TEST', 'TEST_F', 'TEST_P', 'TYPED_TEST', 'INSTANTIATE_TEST_SUITE_P'}


def file_local_names(paths):
    out = subprocess.run(
        ['ctags', '--output-format=json', '--fields=+fzs',
         '--language-force=C++', '-f', '-'] + paths,
        check=True, capture_output=True, text=True).stdout
    names = {path: set() for path in paths}
    for line in out.splitlines():
        try:
            tag = json.loads(line)
        except json.JSONDecodeError:
            continue
        if tag.get('_type') != 'tag' or tag['name'] in IGNORED:
            continue
        kind = tag.get('kind', '')
        if kind == 'macro':
            names[tag['path']].add('#' + tag['name'])
            continue
        if kind in ('namespace', 'member', 'local', 'parameter', 'enumerator'):
            continue
        scope = tag.get('scope', '')
        scope_kind = tag.get('scopeKind', 'namespace')
        if scope and scope_kind != 'namespace':
            continue  # a member of a class or a name local to a function
        in_anon = bool(ANON.search(scope)) or tag['name'].startswith('__anon')
        if not in_anon and not tag.get('file'):
            continue  # external linkage: already one definition per program
        key = '::'.join(p for p in scope.split('::') if p and not ANON.fullmatch(p))
        names[tag['path']].add(key + '::' + tag['name'])
    return names


def header_names(root):
    """Names the project's headers declare at namespace scope: a file that
    keeps one of them to itself would make it ambiguous in every file of its
    batch after it that includes the header."""
    headers = [str(p) for p in pathlib.Path(root).rglob('*.h')
               if not any(part.startswith('build') or part.startswith('.')
                          for part in p.relative_to(root).parts)]
    out = subprocess.run(
        ['ctags', '--output-format=json', '--fields=+zs',
         '--language-force=C++', '-f', '-'] + headers,
        check=True, capture_output=True, text=True).stdout
    names = set()
    for line in out.splitlines():
        try:
            tag = json.loads(line)
        except json.JSONDecodeError:
            continue
        if tag.get('_type') != 'tag' or tag.get('kind') in ('macro', 'member', 'local', 'namespace', 'enumerator'):
            continue
        scope = tag.get('scope', '')
        if scope and tag.get('scopeKind', 'namespace') != 'namespace':
            continue
        key = '::'.join(p for p in scope.split('::') if p and not ANON.fullmatch(p))
        names.add(key + '::' + tag['name'])
    return names


def main(args):
    root = pathlib.Path(__file__).resolve().parent.parent
    if args[:1] == ['--write-header-names']:
        pathlib.Path(args[1]).write_text('\n'.join(sorted(header_names(root))) + '\n')
        return
    if args[:1] == ['--header-names']:
        kept = set(pathlib.Path(args[1]).read_text().split())
        args = args[2:]
    else:
        kept = header_names(root)
    paths = [p for p in args if p.endswith('.cpp')]
    if not paths:
        return
    names = file_local_names(paths)
    for path in paths:
        if names[path] & kept:
            print(path)
        else:
            kept |= names[path]


if __name__ == '__main__':
    main(sys.argv[1:])
