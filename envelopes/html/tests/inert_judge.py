#!/usr/bin/python3
"""Reads stored pages as a browser reads them (html5lib, an HTML5 parser of its own) and reports
what in them is live: script that would run, event handlers, frames, objects, refreshes, base
elements, links a stored page must not keep, svg animations aimed at links or handlers, escape
characters that could make a browser read the page as ISO-2022-JP, and a missing or weak
content-security policy.

Each page is parsed as a document (with scripting on and off when it holds a noscript) and, with
--contexts, also after "<svg>", "<math><mtext><table><mglyph>" and "<select>", and with its svg and
math elements renamed (a browser leaves foreign content at more tags than html5lib 1.1 knows, "</p>"
among them), so that markup that a browser reads differently inside foreign content or a select is
judged in every reading.

A page in an encoding that browsers read as one U+FFFD (ISO-2022-KR, HZ-GB-2312) has nothing live,
whatever html5lib, which still decodes them, makes of it.

A reading that html5lib itself fails on is reported as "unjudged: ..." (html5lib asserts on some
trees it builds inside a table in a context); that is no finding about the page.

Used two ways:
  inert_judge.py [--contexts] [--local] FILE...   prints the findings of each file; exits 1 when any
  inert_judge.py --serve [--contexts]             reads lines "web|local HEX" from standard input
                                                  and answers each with one line: the findings,
                                                  separated by tabs, each with its unprintable
                                                  characters escaped (an empty line for an inert
                                                  page)
"""
import re
import sys

import html5lib

HTML = "{http://www.w3.org/1999/xhtml}"
SVG = "{http://www.w3.org/2000/svg}"
XLINK = "{http://www.w3.org/1999/xlink}"

JS_TYPES = {
    "application/ecmascript", "application/javascript", "application/x-ecmascript",
    "application/x-javascript", "text/ecmascript", "text/javascript", "text/javascript1.0",
    "text/javascript1.1", "text/javascript1.2", "text/javascript1.3", "text/javascript1.4",
    "text/javascript1.5", "text/jscript", "text/livescript", "text/x-ecmascript",
    "text/x-javascript", "module", "importmap", "speculationrules",
}
URL_ATTRIBUTES = {
    "href", "src", "action", "formaction", "data", "poster", "background", "cite", "longdesc",
    "usemap", "codebase", "classid", "archive", "code", "icon", "manifest", "profile", "lowsrc",
    "dynsrc", "xlink:href", "srcset", "imagesrcset", "ping",
}
LOADING_ELEMENTS = {
    "iframe": ("src", "srcdoc"), "frame": ("src",), "embed": ("src",), "object": ("data",),
    "applet": ("code", "archive", "object"), "portal": ("src",), "fencedframe": ("src",),
}
PARAM_SOURCES = {"src", "movie", "code", "url", "data", "filename"}
ANIMATIONS = {"animate", "set", "animatemotion", "animatetransform", "animatecolor"}
KEPT_SCHEMES = {"http", "https", "ftp", "mailto"}
WHITESPACE = " \t\n\f\r"

# Encodings that browsers read a whole page in as one U+FFFD (the Encoding standard's "replacement"
# encoding) but that html5lib 1.1, through webencodings 0.5.1, still decodes.
REPLACEMENT = {"iso-2022-kr", "hz-gb-2312"}

CONTEXTS = [b"", b"<svg>", b"<math><mtext><table><mglyph>", b"<select>", b"no foreign content"]
FOREIGN = re.compile(rb"<(svg|math)", re.IGNORECASE)


def url_scheme(value):
    """The scheme as a URL parser finds it; '' for a relative address."""
    value = value.strip("".join(chr(c) for c in range(0x21)))
    value = value.replace("\t", "").replace("\n", "").replace("\r", "")
    scheme = ""
    for c in value:
        if c == ":":
            return scheme
        if (c.isascii() and c.isalpha()) or (scheme and c.isascii() and (c.isdigit() or c in "+-.")):
            scheme += c.lower()
        else:
            return ""
    return ""


def srcset_urls(value):
    urls = []
    at = 0
    while at < len(value):
        while at < len(value) and (value[at] in WHITESPACE or value[at] == ","):
            at += 1
        if at == len(value):
            break
        start = at
        while at < len(value) and value[at] not in WHITESPACE:
            at += 1
        url = value[start:at]
        if url.endswith(","):
            url = url.rstrip(",")
        else:
            depth = 0
            while at < len(value) and (depth > 0 or value[at] != ","):
                if value[at] == "(":
                    depth += 1
                elif value[at] == ")" and depth > 0:
                    depth -= 1
                at += 1
        urls.append(url)
    return urls


def split_on_whitespace(value):
    """The words of a value split on HTML's whitespace (not on Python's wider idea of it)."""
    for c in WHITESPACE[1:]:
        value = value.replace(c, " ")
    return [word for word in value.split(" ") if word]


def urls_of(name, value):
    if name in ("srcset", "imagesrcset"):
        return srcset_urls(value)
    if name == "ping":
        return split_on_whitespace(value)
    if name == "archive":
        return split_on_whitespace(value.replace(",", " "))
    return [value]


def split_name(key):
    """(namespace prefix or '', local name) of an element's or attribute's etree name."""
    if key.startswith("{") and "}" in key:
        namespace, local = key[1:].split("}", 1)
        return namespace, local
    return "", key


def policy_findings(root):
    head = root.find(HTML + "head")
    if head is None or len(head) == 0:
        return ["no policy: the head is empty"]
    meta = head[0]
    if meta.tag != HTML + "meta" or \
            meta.get("http-equiv", "").strip(WHITESPACE).lower() != "content-security-policy":
        return ["no policy: the head's first element is %s" % split_name(meta.tag)[1]]
    directives = {}
    for part in meta.get("content", "").split(";"):
        words = part.split()
        if words and words[0].lower() not in directives:
            directives[words[0].lower()] = [w.lower() for w in words[1:]]

    def effective(*names):
        for name in names:
            if name in directives:
                return directives[name]
        return None

    weak = []
    for name, chain in (("script-src", ("script-src", "default-src")),
                        ("object-src", ("object-src", "default-src")),
                        ("frame-src", ("frame-src", "child-src", "default-src")),
                        ("worker-src", ("worker-src", "child-src", "script-src", "default-src")),
                        ("connect-src", ("connect-src", "default-src")),
                        ("base-uri", ("base-uri",)),
                        ("form-action", ("form-action",))):
        if effective(*chain) != ["'none'"]:
            weak.append("weak policy: %s is not 'none'" % name)
    return weak


def element_findings(element, local_page):
    namespace, name = split_name(element.tag)
    name = name.lower()
    found = []
    where = "%s%s" % ("svg " if "svg" in namespace else "math " if "Math" in namespace else "", name)
    attributes = {}
    for key, value in element.attrib.items():
        attribute_namespace, attribute_name = split_name(key)
        attribute_name = attribute_name.lower()
        if attribute_namespace.endswith("xlink"):
            attribute_name = "xlink:" + attribute_name
        attributes.setdefault(attribute_name, value)
    for attribute_name, value in attributes.items():
        if attribute_name.startswith("on"):
            found.append("handler %s on %s" % (attribute_name, where))
        if attribute_name in URL_ATTRIBUTES:
            for url in urls_of(attribute_name, value):
                scheme = url_scheme(url)
                if scheme and scheme not in KEPT_SCHEMES and not (local_page and scheme == "file"):
                    found.append("%s: link in %s of %s" % (scheme, attribute_name, where))
    if name == "script":
        kind = attributes.get("type")
        if kind is None:
            language = attributes.get("language")
            runs = not language or ("text/" + language.strip(WHITESPACE).lower()) in JS_TYPES
        else:
            kind = kind.strip(WHITESPACE).lower()
            runs = kind == "" or kind.split(";")[0].strip(WHITESPACE) in JS_TYPES
        if runs:
            found.append("script element (%s) that runs" % where)
    if namespace.endswith("xhtml"):
        for attribute_name in LOADING_ELEMENTS.get(name, ()):
            if attributes.get(attribute_name, "").strip(WHITESPACE):
                found.append("%s with %s" % (name, attribute_name))
        if name == "param" and \
                attributes.get("name", "").strip(WHITESPACE).lower() in PARAM_SOURCES and \
                attributes.get("value", "").strip(WHITESPACE):
            found.append("param naming a source")
        if name == "meta" and \
                attributes.get("http-equiv", "").strip(WHITESPACE).lower() == "refresh":
            found.append("meta refresh")
        if name == "base" and "href" in attributes:
            found.append("base href")
    if name in ANIMATIONS:
        aim = attributes.get("attributename", "").strip(WHITESPACE).lower()
        if aim in ("href", "xlink:href") or aim.startswith("on"):
            found.append("%s aimed at %s" % (where, aim))
    return found


def judge(page, local_page=False, contexts=False):
    """The findings for a page's bytes."""
    found = []
    if b"\x1b" in page:
        found.append("escape character (the page may read as ISO-2022-JP)")
    if page.startswith(b"\xff\xfe") or page.startswith(b"\xfe\xff"):
        found.append("UTF-16 byte-order mark")
    mark = b"\xef\xbb\xbf" if page.startswith(b"\xef\xbb\xbf") else b""
    body = page[len(mark):]
    scriptings = (False, True) if b"noscript" in page.lower() else (False,)
    for context in (CONTEXTS if contexts else CONTEXTS[:1]):
        for scripting in scriptings:
            reading = "%s%s" % (context.decode() or "document",
                                ", scripting on" if scripting else "")
            if context == CONTEXTS[-1]:
                if not FOREIGN.search(body):
                    continue
                text = mark + FOREIGN.sub(rb"<x\1", body)
            else:
                text = mark + context + body
            parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("etree"))
            try:
                document = parser.parse(text, scripting=scripting)
            except Exception as error:  # html5lib's own faults (it asserts on some trees)
                found.append("unjudged: html5lib failed (%s) [%s]" % (type(error).__name__, reading))
                continue
            if not context and not scripting:
                if parser.tokenizer.stream.charEncoding[0].name in REPLACEMENT:
                    return found  # a browser shows nothing but U+FFFD
                found.extend(policy_findings(document))
            for element in document.iter():
                if not isinstance(element.tag, str):
                    continue
                for finding in element_findings(element, local_page):
                    found.append("%s [%s]" % (finding, reading))
    # Each finding once, in the order found.
    return list(dict.fromkeys(found))


def serve(contexts):
    for line in sys.stdin:
        kind, _, hex_page = line.strip().partition(" ")
        try:
            findings = judge(bytes.fromhex(hex_page), kind == "local", contexts)
        except Exception as error:  # a fault of this script: reported, never taken for inert
            findings = ["judge error: %s: %s" % (type(error).__name__, error)]
        sys.stdout.write("\t".join(f.encode("unicode_escape").decode("ascii") for f in findings))
        sys.stdout.write("\n")
        sys.stdout.flush()


def main(args):
    contexts = "--contexts" in args
    if "--serve" in args:
        serve(contexts)
        return 0
    local_page = "--local" in args
    failed = False
    for path in [a for a in args if not a.startswith("--")]:
        with open(path, "rb") as f:
            findings = judge(f.read(), local_page, contexts)
        for finding in findings:
            print("%s: %s" % (path, finding))
        failed = failed or bool(findings)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
