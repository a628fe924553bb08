#!/usr/bin/env python3
"""Prints the sources of one target that must be compiled on their own in a
unity (batched) build.

A batch compiles several .cpp files as one unit, so the names a file keeps to
itself (an anonymous namespace, a static function or variable, a macro) meet
the same names of the files batched before it: a redefinition at best, a
different overload chosen without a word at worst. The same holds for the
names a file brings into a shared namespace, or the global one, with `using`:
a directive (`using namespace X;`) there brings every name of X into every
later file of the batch, a declaration (`using X::f;`) brings f. A name is
kept by the first file that gives it a meaning; a later file that gives a
kept name another meaning is compiled alone. Universal Ctags reads the names.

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
# Every file brings this namespace in whole at file scope; its names are
# therefore treated as declared in the global namespace too, so that a file
# keeping one of them to itself there is compiled alone.
EVERYONES = 'ward'


def tags(paths, fields):
    out = subprocess.run(
        ['ctags', '--output-format=json', '--fields=' + fields, '--kinds-C++=+UN',
         '--language-force=C++', '-f', '-'] + paths,
        check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        try:
            tag = json.loads(line)
        except json.JSONDecodeError:
            continue
        if tag.get('_type') == 'tag':
            yield tag


def namespace_scope(tag):
    """The namespace a tag is declared in ('' for the global one, anonymous
    namespaces left out), or None inside a class or a function."""
    scope = tag.get('scope', '')
    if scope and tag.get('scopeKind', 'namespace') != 'namespace':
        return None
    return '::'.join(p for p in scope.split('::') if p and not ANON.fullmatch(p))


def using_target(tag):
    """The qualified name a using-declaration brings in, read from its line."""
    m = re.search(r'\busing\s+(?:typename\s+)?((?:::)?[\w:]*::' + re.escape(tag['name']) + r')\s*;',
                  tag.get('pattern', ''))
    return m.group(1).lstrip(':') if m else None


class Headers:
    """What the project's headers declare at namespace scope: the names (with
    what each means: itself, or what a using-declaration brings in) and the
    namespaces each namespace brings in whole."""

    def __init__(self, names, directives):
        self.names = names
        self.directives = directives
        self.members = {}
        for key in names:
            ns, _, name = key.rpartition('::')
            self.members.setdefault(ns, set()).add(name)

    @classmethod
    def scan(cls, root):
        headers = [str(p) for p in pathlib.Path(root).rglob('*.h')
                   if not any(part.startswith('build') or part.startswith('.')
                              for part in p.relative_to(root).parts)]
        names, directives = {}, {}
        for tag in tags(headers, '+zs'):
            kind = tag.get('kind')
            if kind in ('macro', 'member', 'local', 'namespace', 'enumerator'):
                continue
            scope = namespace_scope(tag)
            if scope is None:
                continue
            if kind == 'using':
                directives.setdefault(scope, [])
                if tag['name'] not in directives[scope]:
                    directives[scope].append(tag['name'])
                continue
            key = scope + '::' + tag['name']
            meaning = (using_target(tag) or key) if kind == 'name' else key
            names.setdefault(key, meaning)
        return cls(names, directives)

    @classmethod
    def read(cls, path):
        data = json.loads(pathlib.Path(path).read_text())
        return cls(data['names'], data['directives'])

    def write(self, path):
        pathlib.Path(path).write_text(json.dumps({'names': self.names, 'directives': self.directives},
                                                 indent=0, sort_keys=True) + '\n')

    def meaning(self, key):
        seen = set()
        while key in self.names and self.names[key] != key and key not in seen:
            seen.add(key)
            key = self.names[key]
        return key

    def namespace(self, name, scope):
        """The namespace `using namespace name;` written in scope names."""
        parts = scope.split('::') if scope else []
        for i in range(len(parts), -1, -1):
            candidate = '::'.join(parts[:i] + [name])
            if candidate in self.members or candidate in self.directives:
                return candidate
        return name

    def brought_in(self, ns, seen=None):
        """Name -> meaning of everything `using namespace ns;` brings in."""
        seen = seen if seen is not None else set()
        if ns in seen:
            return {}
        seen.add(ns)
        out = {}
        for inner in self.directives.get(ns, []):
            out.update(self.brought_in(self.namespace(inner, ns), seen))
        for name in self.members.get(ns, ()):
            out[name] = self.meaning(ns + '::' + name)
        return out

    def kept_at_start(self):
        kept = {key: {self.meaning(key)} for key in self.names}
        for name, meaning in self.brought_in(EVERYONES).items():
            kept.setdefault('::' + name, set()).add(meaning)
        return kept


def enclosing(a, b):
    """The innermost namespace that encloses both."""
    common = []
    for x, y in zip(a.split('::') if a else [], b.split('::') if b else []):
        if x != y:
            break
        common.append(x)
    return '::'.join(common)


def file_names(paths, headers):
    """Per file: each name it gives a meaning to where the later files of its
    batch see it, with the meanings (a file-local name means the file itself);
    and each name it looks up where the earlier files' names would be seen.
    A directive in namespace S brings X's names into S's lookups as if they
    were declared in the namespace enclosing both S and X (for a namespace of
    the file's own, the global one)."""
    names = {path: {} for path in paths}
    lookups = {path: {} for path in paths}
    for tag in tags(paths, '+fzs'):
        if tag['name'] in IGNORED:
            continue
        path, kind = tag['path'], tag.get('kind', '')
        mine = names[path]
        if kind == 'macro':
            mine.setdefault('#' + tag['name'], set()).add(path)
            continue
        if kind in ('namespace', 'member', 'local', 'parameter', 'enumerator'):
            continue
        scope = namespace_scope(tag)
        if scope is None:
            continue  # a member of a class or a name local to a function
        if kind == 'using':
            ns = headers.namespace(tag['name'], scope)
            where = enclosing(scope, ns)
            for name, meaning in headers.brought_in(ns).items():
                mine.setdefault(scope + '::' + name, set()).add(meaning)
                lookups[path].setdefault(where + '::' + name, set()).add(meaning)
            continue
        if kind == 'name':
            target = using_target(tag)
            meaning = headers.meaning(headers.namespace(target.rpartition('::')[0], scope)
                                      + '::' + tag['name']) if target else path
            mine.setdefault(scope + '::' + tag['name'], set()).add(meaning)
            continue
        in_anon = bool(ANON.search(tag.get('scope', ''))) or tag['name'].startswith('__anon')
        if not in_anon and not tag.get('file'):
            continue  # external linkage: already one definition per program
        mine.setdefault(scope + '::' + tag['name'], set()).add(path)
    for path, mine in names.items():
        for key, meanings in mine.items():
            lookups[path].setdefault(key, set()).update(meanings)
    return names, lookups


def main(args):
    root = pathlib.Path(__file__).resolve().parent.parent
    if args[:1] == ['--write-header-names']:
        Headers.scan(root).write(args[1])
        return
    if args[:1] == ['--header-names']:
        headers = Headers.read(args[1])
        args = args[2:]
    else:
        headers = Headers.scan(root)
    paths = [p for p in args if p.endswith('.cpp')]
    if not paths:
        return
    # What a file sees of a name alone: its own meanings and the headers'.
    headers_only = headers.kept_at_start()
    kept = {key: set(meanings) for key, meanings in headers_only.items()}
    names, lookups = file_names(paths, headers)
    for path in paths:
        alone = {key: meanings | headers_only.get(key, set()) for key, meanings in lookups[path].items()}
        if any(key in kept and kept[key] != meanings for key, meanings in alone.items()):
            print(path)
        else:
            kept.update({key: alone[key] for key in names[path]})


if __name__ == '__main__':
    main(sys.argv[1:])
