#!/usr/bin/env python3
"""Checks a protocol description kept in the tree against the compositor that implements it.

The requests of each interface are numbered by their order in the XML, so a description
that differs from the compositor's in order or in an argument sends the wrong request. The
compositor's library carries the interface tables wayland-scanner generated for it (name,
version, and per request its name and signature); this reads them from the library and
compares them with what wayland-scanner makes of our XML.

    protocol_tables.py PROTOCOL.xml [LIBRARY]

LIBRARY defaults to the libwlroots that sway links. Exit 0 when every interface of the XML
matches, 1 with the differences otherwise, 77 when no such library is installed.
"""
import platform
import re
import struct
import subprocess
import sys


def scanner_tables(xml):
    """{interface: (version, [(name, signature)...] requests, [...] events)} from the XML."""
    code = subprocess.run(['wayland-scanner', 'private-code', xml, '/dev/stdout'],
                          capture_output=True, text=True, check=True).stdout
    arrays = {}
    for match in re.finditer(r'static const struct wl_message (\w+)\[\] = \{(.*?)\};', code, re.S):
        arrays[match.group(1)] = re.findall(r'\{ "(\w+)", "([^"]*)",', match.group(2))
    tables = {}
    for match in re.finditer(
            r'const struct wl_interface (\w+)_interface = \{\s*"(\w+)", (\d+),\s*(\d+), (\w+),\s*(\d+), (\w+),',
            code):
        _, name, version, _, requests, _, events = match.groups()
        tables[name] = (int(version), arrays.get(requests, []), arrays.get(events, []))
    return tables


class Library:
    """Reads C strings and the pointers of relocated tables out of a shared library."""

    def __init__(self, path):
        self.data = open(path, 'rb').read()
        self.sections = []
        for line in subprocess.run(['readelf', '-S', '-W', path], capture_output=True,
                                   text=True, check=True).stdout.splitlines():
            m = re.match(r'\s*\[\s*\d+\]\s+(\S+)\s+\S+\s+([0-9a-f]+)\s+([0-9a-f]+)\s+([0-9a-f]+)', line)
            if m and int(m.group(2), 16):
                self.sections.append((m.group(1), int(m.group(2), 16), int(m.group(3), 16),
                                      int(m.group(4), 16)))
        self.pointers = {}
        self.pointed_from = {}
        for line in subprocess.run(['readelf', '-r', '-W', path], capture_output=True,
                                   text=True, check=True).stdout.splitlines():
            fields = line.split()
            if len(fields) >= 4 and fields[2] == 'R_X86_64_RELATIVE':
                where, target = int(fields[0], 16), int(fields[3], 16)
                self.pointers[where] = target
                self.pointed_from.setdefault(target, []).append(where)

    def offset(self, address):
        for _, start, offset, size in self.sections:
            if start <= address < start + size:
                return address - start + offset
        raise ValueError(hex(address))

    def string(self, address):
        start = self.offset(address)
        return self.data[start:self.data.index(b'\0', start)].decode()

    def addresses_of_string(self, text):
        wanted = text.encode() + b'\0'
        for name, start, offset, size in self.sections:
            if name != '.rodata':
                continue
            at = self.data.find(wanted, offset)
            while at != -1 and at < offset + size:
                yield at - offset + start
                at = self.data.find(wanted, at + 1)

    def messages(self, address, count):
        # struct wl_message { const char *name, *signature; const struct wl_interface **types; }
        return [(self.string(self.pointers[address + 24 * i]),
                 self.string(self.pointers[address + 24 * i + 8])) for i in range(count)]

    def interface(self, name):
        # struct wl_interface { const char *name; int version; int method_count;
        #   const struct wl_message *methods; int event_count; const struct wl_message *events; }
        for address in self.addresses_of_string(name):
            for where in self.pointed_from.get(address, []):
                at = self.offset(where)
                version, requests = struct.unpack_from('<ii', self.data, at + 8)
                events = struct.unpack_from('<i', self.data, at + 24)[0]
                if where + 16 not in self.pointers and requests:
                    continue
                if 0 < version < 100 and 0 <= requests < 100 and 0 <= events < 100:
                    return (version,
                            self.messages(self.pointers[where + 16], requests) if requests else [],
                            self.messages(self.pointers[where + 32], events) if events else [])
        return None


def wlroots_of_sway():
    try:
        sway = subprocess.run(['sh', '-c', 'command -v sway'], capture_output=True, text=True).stdout.strip()
        linked = subprocess.run(['ldd', sway], capture_output=True, text=True).stdout
    except OSError:
        return None
    m = re.search(r'libwlroots\S* => (\S+)', linked)
    return m.group(1) if m else None


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    path = sys.argv[2] if len(sys.argv) == 3 else wlroots_of_sway()
    if not path:
        print('SKIP: no sway with a libwlroots to compare with', file=sys.stderr)
        return 77
    if platform.machine() != 'x86_64':
        print('SKIP: the table reader knows the x86-64 layout only', file=sys.stderr)
        return 77
    ours = scanner_tables(sys.argv[1])
    library = Library(path)
    differences = 0
    for name, (version, requests, events) in ours.items():
        before = differences
        theirs = library.interface(name)
        if theirs is None:
            print(f'{name}: not in {path}')
            differences += 1
            continue
        for what, mine, its in (('version', version, theirs[0]), ('requests', requests, theirs[1]),
                                ('events', events, theirs[2])):
            if mine != its:
                print(f'{name} {what}: ours {mine}, the compositor\'s {its}')
                differences += 1
        if differences == before:
            print(f'{name} v{version}: ' + ', '.join(f'{n}({s})' for n, s in requests))
    return 1 if differences else 0


if __name__ == '__main__':
    sys.exit(main())
