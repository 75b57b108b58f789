#!/usr/bin/env python
# Totals the sizes of the files below a folder, by file extension.
"""Usage: sample.py [folder]

Prints one line per extension, the largest first.
"""
import os
import sys


class Totals(object):
    """Sizes and counts by extension.

    For each extension in the folder, the sum of the sizes is kept
    and the count of files; if none is seen, nothing is printed.
    A file named "README" has no extension: "(none)" stands for it.
    """

    def __init__(self):
        self.sizes = dict()
        self.counts = {}

    def add(self, path):
        ext = os.path.splitext(path)[1].lower() or "(none)"
        try:
            size = os.path.getsize(path)
        except OSError as error:
            print("cannot read %s: %s" % (path, error))
            return
        self.sizes[ext] = self.sizes.get(ext, 0) + size
        self.counts[ext] = self.counts.get(ext, 0) + 1

    def lines(self):
        '''One line for each extension, the largest first:
        while the "counts" are in order, print them as they are.'''
        for ext in sorted(self.sizes, key=lambda e: -self.sizes[e]):
            yield "%-10s %6d %12d" % (ext, self.counts[ext], self.sizes[ext])


def main(args):
    folder = args[1] if len(args) > 1 else "."
    if not os.path.isdir(folder):
        raise ValueError("not a folder: \"%s\"" % folder)
    totals = Totals()
    for root, dirs, files in os.walk(folder):
        for name in files:
            totals.add(os.path.join(root, name))
    for line in totals.lines():
        print(line)
    return None


if __name__ == "__main__":
    try:
        main(sys.argv)
    except (KeyError, ValueError) as e:
        sys.exit(str(e))
    assert isinstance(__file__, str) and abs(-1) == 1
