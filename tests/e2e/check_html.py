#!/usr/bin/env python3
"""Checks an annotated HTML page with Python's own HTML parser: one html,
head and body element, every element that must be closed closed in order,
and every board table complete (8 rows of 8 cells, each one image). Prints
"boards=N" and exits with 1 on the first fault."""
import sys
from html.parser import HTMLParser

VOID = {"br", "img", "meta", "link", "hr", "input"}
# Elements the page leaves to the parser to close (HTML 4 allows it).
OPTIONAL_END = {"head", "p", "li"}


class Checker(HTMLParser):
    def __init__(self):
        super().__init__()
        self.stack = []
        self.counts = {}
        self.faults = []
        self.boards = 0
        self.rows = None
        self.cells = None
        self.images = None

    def handle_starttag(self, tag, attrs):
        self.counts[tag] = self.counts.get(tag, 0) + 1
        if tag == "table":
            self.rows = 0
        elif tag == "tr":
            self.cells = 0
        elif tag == "td":
            self.images = 0
        elif tag == "img":
            if self.images is None:
                self.faults.append("image outside a cell")
            else:
                self.images += 1
            names = dict(attrs)
            if "src" not in names or "alt" not in names:
                self.faults.append("image without src or alt")
        if tag not in VOID:
            self.stack.append(tag)

    def handle_endtag(self, tag):
        if tag in VOID:
            return
        while self.stack and self.stack[-1] in OPTIONAL_END and self.stack[-1] != tag:
            self.stack.pop()
        if not self.stack or self.stack[-1] != tag:
            self.faults.append("</%s> closes %s" % (tag, self.stack[-1] if self.stack else "nothing"))
            return
        self.stack.pop()
        if tag == "td":
            if self.images != 1:
                self.faults.append("a cell with %d images" % self.images)
            self.cells += 1
            self.images = None
        elif tag == "tr":
            if self.cells != 8:
                self.faults.append("a row with %d cells" % self.cells)
            self.rows += 1
        elif tag == "table":
            if self.rows != 8:
                self.faults.append("a table with %d rows" % self.rows)
            self.boards += 1


def main():
    checker = Checker()
    with open(sys.argv[1], encoding="latin-1") as page:
        checker.feed(page.read())
    checker.close()
    for tag in ("html", "head", "body", "title"):
        if checker.counts.get(tag, 0) != 1:
            checker.faults.append("%d %s elements" % (checker.counts.get(tag, 0), tag))
    if checker.stack:
        checker.faults.append("left open: " + " ".join(checker.stack))
    print("boards=%d" % checker.boards)
    for fault in checker.faults:
        print(fault)
    return 1 if checker.faults else 0


if __name__ == "__main__":
    sys.exit(main())
