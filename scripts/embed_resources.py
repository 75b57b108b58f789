#!/usr/bin/env python3
"""Turns res/ into a C++ source holding every resource as bytes.

res/resources.txt lists the raw resources, one a line: NAME TYPE FILE
(NAME and TYPE are numbers or names; FILE is relative to res/; '#' starts a comment).
The version record (type 16) may name values given after the output file as
KEY=VALUE: each @KEY@ in it becomes VALUE.
res/strings.txt is the string table, one entry a line: ID<TAB>TEXT, where TEXT may
use the escapes \\n, \\t, \\\\ and \\".
"""
import os, sys

def parse_key(token):
    return ('num', int(token, 0)) if token[0].isdigit() else ('str', token)

def cstr(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'

def wstr(s):
    out = []
    for ch in s:
        o = ord(ch)
        if ch == '\\': out.append('\\\\')
        elif ch == '"': out.append('\\"')
        elif 32 <= o < 127: out.append(ch)
        else: out.append('\\U%08x' % o)
    return 'L"' + ''.join(out) + '"'

def unescape(s):
    out, i = [], 0
    while i < len(s):
        c = s[i]
        if c == '\\' and i + 1 < len(s):
            n = s[i + 1]
            out.append({'n': '\n', 't': '\t', '\\': '\\', '"': '"', 'r': '\r'}.get(n, '\\' + n))
            i += 2
        else:
            out.append(c); i += 1
    return ''.join(out)

def main():
    res_dir, out_path = sys.argv[1], sys.argv[2]
    defines = dict(arg.split('=', 1) for arg in sys.argv[3:])
    entries, strings = [], []
    manifest = os.path.join(res_dir, 'resources.txt')
    if os.path.exists(manifest):
        with open(manifest, encoding='utf-8') as f:
            for line in f:
                line = line.split('#', 1)[0].strip()
                if not line:
                    continue
                name, typ, path = line.split(None, 2)
                with open(os.path.join(res_dir, path), 'rb') as rf:
                    data = rf.read()
                if parse_key(typ) == ('num', 16):
                    for key, value in defines.items():
                        data = data.replace(b'@' + key.encode() + b'@', value.encode())
                    if b'@' in data:
                        sys.exit(f'{path}: a value to fill in was not given')
                entries.append((parse_key(name), parse_key(typ), data))
    table = os.path.join(res_dir, 'strings.txt')
    if os.path.exists(table):
        with open(table, encoding='utf-8') as f:
            for line in f:
                line = line.rstrip('\n')
                if not line.strip() or line.lstrip().startswith('#'):
                    continue
                ident, text = line.split('\t', 1)
                strings.append((int(ident, 0), unescape(text)))

    lines = ['// Generated from res/ at build time; do not edit.',
             '#include "platform/base/Resources.h"', '',
             'namespace tsr::res {', '']
    for i, (_, _, data) in enumerate(entries):
        body = ','.join(str(b) for b in data) or '0'
        lines.append(f'static const unsigned char kData{i}[] = {{{body}}};')
    lines.append('')
    lines.append('const ResourceEntry g_resources[] = {')
    for i, (name, typ, data) in enumerate(entries):
        nid = name[1] if name[0] == 'num' else 0
        nstr = cstr(name[1]) if name[0] == 'str' else 'nullptr'
        tid = typ[1] if typ[0] == 'num' else 0
        tstr = cstr(typ[1]) if typ[0] == 'str' else 'nullptr'
        lines.append(f'  {{{nid}u, {nstr}, {tid}u, {tstr}, kData{i}, {len(data)}u}},')
    lines.append('  {0u, nullptr, 0u, nullptr, nullptr, 0u}')
    lines.append('};')
    lines.append(f'const unsigned g_resourceCount = {len(entries)}u;')
    lines.append('')
    lines.append('const StringEntry g_strings[] = {')
    for ident, text in sorted(strings):
        lines.append(f'  {{{ident}u, {wstr(text)}}},')
    lines.append('  {0u, nullptr}')
    lines.append('};')
    lines.append(f'const unsigned g_stringCount = {len(strings)}u;')
    lines.append('')
    lines.append('}  // namespace tsr::res')
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    text = '\n'.join(lines) + '\n'
    if not os.path.exists(out_path) or open(out_path, encoding='utf-8').read() != text:
        with open(out_path, 'w', encoding='utf-8') as f:
            f.write(text)

main()
