#!/usr/bin/python3
"""Gives the words a browser shows of a page, as html5lib (an HTML5 parser of its own, never this
project's reader) reads it, to judge the search's reading of clipped pages.

The page is decoded and parsed as a browser does (its byte-order mark, else the encoding its meta
element declares; a page that declares none reads as UTF-8, as the search reads it), with scripting
off, as stored pages are shown. Its words are the text of the tree in document order:

- the text of every element and the text after it, but nothing inside script and style elements
  (of HTML, svg and math) and HTML's template, iframe, noembed and noframes elements;
- a blank at the start and the end of every other element and at every comment, so that a tag
  separates words (a browser shows "<p>one</p><p>two</p>" as two words);
- then every run of ASCII white space (vertical tab included, as the search splits words) one
  blank, none at either end.

Used two ways:
  shown_words_judge.py FILE...   prints the words of each file, one line a file
  shown_words_judge.py --serve   reads lines of hexadecimal page bytes from standard input and
                                 answers each with one line: the words in UTF-8, in hexadecimal
"""
import re
import sys
import xml.etree.ElementTree as ElementTree

import html5lib

HTML = "{http://www.w3.org/1999/xhtml}"
HIDDEN = {"script", "style"}
HIDDEN_HTML = {"template", "iframe", "noembed", "noframes"}
WHITESPACE = re.compile("[ \t\n\v\f\r]+")


def hidden(tag):
    namespace, _, name = tag.rpartition("}")
    name = name.lower()
    return name in HIDDEN or (namespace + "}" == HTML and name in HIDDEN_HTML)


def collect(element, out):
    if hidden(element.tag):
        return
    out.append(" ")
    out.append(element.text or "")
    for child in element:
        if child.tag is ElementTree.Comment:
            out.append(" ")
        elif isinstance(child.tag, str):
            collect(child, out)
        out.append(child.tail or "")
    out.append(" ")


def shown_words(page):
    parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("etree"))
    root = parser.parse(page, scripting=False, default_encoding="utf-8", useChardet=False)
    out = []
    collect(root, out)
    return WHITESPACE.sub(" ", "".join(out)).strip(" ")


def serve():
    for line in sys.stdin:
        try:
            words = shown_words(bytes.fromhex(line.strip()))
        except Exception as error:  # a fault of this script, never taken for the page's words
            words = "judge error: %s: %s" % (type(error).__name__, error)
        sys.stdout.write(words.encode("utf-8", "surrogatepass").hex() + "\n")
        sys.stdout.flush()


def main(args):
    if "--serve" in args:
        serve()
        return 0
    for path in args:
        with open(path, "rb") as f:
            print(shown_words(f.read()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
