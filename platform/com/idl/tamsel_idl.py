#!/usr/bin/env python3
"""Interface definitions to C++ declarations, proxies and stubs.

    tamsel_idl.py --root SRC [--root DIR ...] --out OUTDIR --stem NAME file.idl

writes OUTDIR/NAME.h (records and interfaces the file declares, and the record marshallers) and
OUTDIR/NAME.cpp (proxies, stubs and their registration with the runtime's interface table).
The language is described in platform/com/idl/README.md.
"""

import argparse
import os
import re
import sys

SCALARS = {
    "LONG", "ULONG", "DWORD", "INT", "UINT", "BOOL", "BYTE", "SHORT", "USHORT", "WORD",
    "LONGLONG", "ULONGLONG", "HRESULT", "double", "float", "LARGE_INTEGER", "ULARGE_INTEGER",
    "FILETIME", "GUID", "IID", "CLSID", "char16_t", "char",
}
ALIASES = {"long": "LONG", "byte": "BYTE", "boolean": "BOOL", "LPSTR": "char*",
           "LPCSTR": "const char*", "LPOLESTR": "OLECHAR*", "LPVOID": "void*"}
REFS = {"REFIID", "REFGUID", "REFCLSID"}


class IdlError(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# Reading


def tokenize(text, path):
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    tokens = []
    for m in re.finditer(r'"[^"]*"|[A-Za-z_][A-Za-z0-9_]*|0x[0-9A-Fa-f]+|\d+|\S', text):
        tokens.append(m.group(0))
    return tokens


class Stream:
    def __init__(self, tokens, path):
        self.t, self.i, self.path = tokens, 0, path

    def peek(self, k=0):
        return self.t[self.i + k] if self.i + k < len(self.t) else None

    def next(self):
        if self.i >= len(self.t):
            raise IdlError("%s: unexpected end of file" % self.path)
        self.i += 1
        return self.t[self.i - 1]

    def expect(self, tok):
        got = self.next()
        if got != tok:
            raise IdlError("%s: expected '%s', found '%s' (token %d)" % (self.path, tok, got, self.i))
        return got

    def accept(self, tok):
        if self.peek() == tok:
            self.i += 1
            return True
        return False


def read_attrs(s):
    """[name, name(args), ...] -> {name: args or True}"""
    attrs = {}
    if not s.accept("["):
        return attrs
    while True:
        name = s.next()
        if s.accept("("):
            depth, parts = 1, []
            while True:
                tok = s.next()
                if tok == "(":
                    depth += 1
                elif tok == ")":
                    depth -= 1
                    if depth == 0:
                        break
                parts.append(tok)
            attrs[name] = "".join(parts)
        else:
            attrs[name] = True
        if s.accept("]"):
            return attrs
        s.expect(",")


class Type:
    """A C++ type as written: const?, base name, pointer depth, reference."""

    def __init__(self, const, base, ptr, ref=False):
        self.const, self.base, self.ptr, self.ref = const, base, ptr, ref

    def cpp(self):
        return ("const " if self.const else "") + self.base + "*" * self.ptr + ("&" if self.ref else "")

    def deref(self):
        return Type(False, self.base, self.ptr - 1)


def read_type(s):
    const = s.accept("const")
    base = s.next()
    if base in ALIASES:
        alias = ALIASES[base]
        if alias.startswith("const "):
            const, alias = True, alias[len("const "):]
        base, ptr = alias.rstrip("*"), alias.count("*")
    else:
        ptr = 0
    while s.accept("*"):
        ptr += 1
    ref = s.accept("&")
    return Type(const, base, ptr, ref)


class Field:
    def __init__(self, attrs, type_, name):
        self.attrs, self.type, self.name = attrs, type_, name


class Record:
    def __init__(self, name, attrs, fields, origin):
        self.name, self.attrs, self.fields, self.origin = name, attrs, fields, origin


class Method:
    def __init__(self, name, ret, params, attrs):
        self.name, self.ret, self.params, self.attrs = name, ret, params, attrs


class Interface:
    def __init__(self, name, base, attrs, methods, origin):
        self.name, self.base, self.attrs, self.methods, self.origin = name, base, attrs, methods, origin
        uuid = attrs.get("uuid")
        if not uuid or uuid is True:
            raise IdlError("%s: interface %s has no uuid" % (origin, name))
        uuid = uuid.strip('"{}')
        if not re.fullmatch(r"[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}", uuid):
            raise IdlError("%s: interface %s: malformed uuid %s" % (origin, name, uuid))
        self.uuid = "{" + uuid.upper() + "}"


class IdlFile:
    def __init__(self, path, rel):
        self.path, self.rel = path, rel
        self.imports, self.includes, self.records, self.interfaces = [], [], [], []


def parse_file(path, rel):
    with open(path, encoding="utf-8") as f:
        s = Stream(tokenize(f.read(), path), path)
    idl = IdlFile(path, rel)
    while s.peek() is not None:
        if s.accept("import"):
            idl.imports.append(s.next().strip('"'))
            s.expect(";")
            continue
        if s.accept("cpp_include"):
            idl.includes.append(s.next().strip('"'))
            s.expect(";")
            continue
        attrs = read_attrs(s)
        kind = s.next()
        if kind == "struct":
            name = s.next()
            s.expect("{")
            fields = []
            while not s.accept("}"):
                fattrs = read_attrs(s)
                ftype = read_type(s)
                fields.append(Field(fattrs, ftype, s.next()))
                s.expect(";")
            s.accept(";")
            idl.records.append(Record(name, attrs, fields, path))
        elif kind == "interface":
            name = s.next()
            s.expect(":")
            base = s.next()
            s.expect("{")
            methods = []
            while not s.accept("}"):
                mattrs = read_attrs(s)
                ret = read_type(s)
                mname = s.next()
                s.expect("(")
                params = []
                if not s.accept(")"):
                    while True:
                        pattrs = read_attrs(s)
                        ptype = read_type(s)
                        params.append(Field(pattrs, ptype, s.next()))
                        if s.accept(")"):
                            break
                        s.expect(",")
                s.expect(";")
                methods.append(Method(mname, ret, params, mattrs))
            s.accept(";")
            idl.interfaces.append(Interface(name, base, attrs, methods, path))
        else:
            raise IdlError("%s: expected struct or interface, found '%s'" % (path, kind))
    return idl


def find_file(name, roots, near):
    for base in [near] + roots:
        candidate = os.path.join(base, name)
        if os.path.exists(candidate):
            return os.path.abspath(candidate)
    raise IdlError("cannot find imported file %s" % name)


def relative_to_roots(path, roots):
    for root in roots:
        rel = os.path.relpath(path, root)
        if not rel.startswith(".."):
            return rel
    return os.path.basename(path)


class World:
    """Every record and interface visible to the file being generated."""

    def __init__(self, roots):
        self.roots, self.files = roots, {}
        self.records, self.interfaces = {}, {}

    def load(self, path):
        path = os.path.abspath(path)
        if path in self.files:
            return self.files[path]
        idl = parse_file(path, relative_to_roots(path, self.roots))
        self.files[path] = idl
        for imp in idl.imports:
            self.load(find_file(imp, self.roots, os.path.dirname(path)))
        for r in idl.records:
            self.records[r.name] = r
        for i in idl.interfaces:
            self.interfaces[i.name] = i
        return idl

    def is_interface(self, name):
        return name == "IUnknown" or name in self.interfaces

    def chain(self, itf):
        """The interface's methods after IUnknown, base interfaces' first."""
        if itf.base == "IUnknown":
            return list(itf.methods)
        if itf.base not in self.interfaces:
            raise IdlError("%s: base interface %s is not defined (import its .idl)" % (itf.origin, itf.base))
        return self.chain(self.interfaces[itf.base]) + list(itf.methods)


# ---------------------------------------------------------------------------------------------
# Classification: what each parameter or field is on the wire


class Kind:
    """One value on the wire. `expr` is how the value is reached (a C++ lvalue)."""

    def __init__(self, kind, elem=None, iid=None, size=None, length=None):
        self.kind, self.elem, self.iid, self.size, self.length = kind, elem, iid, size, length


def elem_kind(world, t, where):
    """The wire kind of one element of type t (no pointer level left for data)."""
    if t.ptr == 0 and (t.base in SCALARS or t.base in REFS):
        return "pod"
    if t.ptr == 0 and t.base in world.records:
        return "record"
    if t.ptr == 1 and world.is_interface(t.base):
        return "itf"
    if t.ptr == 1 and t.base == "char":
        return "str"
    if t.ptr == 1 and t.base == "OLECHAR":
        return "wstr"
    raise IdlError("%s: type %s cannot cross an apartment" % (where, t.cpp()))


def size_expr(expr, prefix):
    """size_is(cb) or size_is(*pcb) -> C++ reading it in the given scope."""
    expr = expr.strip()
    m = re.fullmatch(r"(\*?)([A-Za-z_][A-Za-z0-9_]*)", expr)
    if not m:
        raise IdlError("size expression '%s' is not a name or *name" % expr)
    return m.group(1), m.group(2)


def classify_field(world, f, rec):
    where = "%s.%s" % (rec.name, f.name)
    t = f.type
    if "size_is" in f.attrs:
        if t.ptr != 1:
            raise IdlError("%s: size_is needs a pointer" % where)
        return Kind("array", elem=elem_kind(world, t.deref(), where), size=f.attrs["size_is"])
    k = elem_kind(world, t, where)
    return Kind(k, iid="IID_OF(%s)" % t.base if k == "itf" else None)


class Param:
    def __init__(self, world, method, f, itf):
        self.f, self.name, self.t = f, f.name, f.type
        a = f.attrs
        self.into, self.out = "in" in a, "out" in a
        if not self.into and not self.out:
            self.into = True
        where = "%s::%s(%s)" % (itf.name, method.name, f.name)
        self.where = where
        t = f.type
        if "ignore" in a:
            # an untyped pointer callers pass NULL; nothing travels and the callee gets NULL
            if not set(a) <= {"in", "ignore"} or t.base != "void" or t.ptr != 1:
                raise IdlError("%s: only [in, ignore] void* is supported" % where)
            self.kind = "ignored"
            return
        iid_is = a.get("iid_is")
        self.size, self.length = a.get("size_is"), a.get("length_is")
        if self.size:
            if t.ptr != 1 and not (t.ptr == 2 and world.is_interface(t.base)):
                raise IdlError("%s: size_is needs a pointer to the elements" % where)
            elem_t = t.deref()
            if elem_t.base == "void":
                elem_t = Type(False, "BYTE", 0)
            self.elem_t = elem_t
            self.elem = elem_kind(world, elem_t, where)
            self.kind = "array_out" if self.out else "array_in"
            if self.into and self.out:
                raise IdlError("%s: [in, out] arrays are not supported" % where)
            return
        if self.out:
            if t.ptr == 0:
                raise IdlError("%s: an out-parameter must be a pointer" % where)
            inner = t.deref()
            if iid_is and t.base == "void" and t.ptr == 2:
                self.kind, self.iid = "itf_out", iid_is
            elif inner.ptr == 1 and world.is_interface(inner.base):
                self.kind, self.iid = "itf_out", "IID_OF(%s)" % inner.base
            elif inner.ptr == 1 and inner.base == "char":
                self.kind = "str_out"
            elif inner.ptr == 1 and inner.base == "OLECHAR":
                self.kind = "wstr_out"
            elif inner.ptr == 0 and (inner.base in SCALARS):
                self.kind = "pod_inout" if self.into else "pod_out"
            elif inner.ptr == 0 and inner.base in world.records:
                if self.into:
                    raise IdlError("%s: [in, out] records are not supported" % where)
                self.kind = "record_out"
            elif inner.ptr == 1 and inner.base in world.records:
                # a record the callee allocates (task memory), or NULL
                if self.into:
                    raise IdlError("%s: [in, out] records are not supported" % where)
                self.kind = "record_ptr_out"
            else:
                raise IdlError("%s: type %s cannot be an out-parameter" % (where, t.cpp()))
            self.inner = inner
            return
        # in
        if t.ptr == 0 and (t.base in SCALARS or t.base in REFS) and not t.ref:
            self.kind = "pod"
        elif t.base in REFS or (t.ref and t.base in ("GUID", "IID", "CLSID")):
            self.kind = "pod"
        elif t.ptr == 1 and t.base == "char":
            self.kind = "str_in"
        elif t.ptr == 1 and t.base == "OLECHAR" and t.const:
            self.kind = "wstr_in"
        elif t.ptr == 1 and (world.is_interface(t.base) or (iid_is and t.base == "void")):
            self.kind = "itf_in"
            self.iid = iid_is if iid_is else "IID_OF(%s)" % t.base
        elif t.ptr == 1 and t.base in world.records:
            self.kind = "record_in"
        elif t.ptr == 0 and t.base in world.records:
            self.kind = "record_val"
        else:
            raise IdlError("%s: type %s cannot be an in-parameter" % (where, t.cpp()))


# ---------------------------------------------------------------------------------------------
# Writing


def ret_type(m):
    return m.ret.cpp()


def signature(m):
    return ", ".join("%s %s" % (p.type.cpp(), p.name) for p in m.params)


def check_method(m, where):
    if m.ret.ptr or m.ret.base not in ("HRESULT", "ULONG", "DWORD", "LONG"):
        raise IdlError("%s::%s: methods return HRESULT or a 32-bit number" % (where, m.name))


def emit_header(world, idl, stem):
    out = []
    w = out.append
    w("// Generated by platform/com/idl/tamsel_idl.py from %s. Do not edit." % idl.rel)
    w("#pragma once")
    w("")
    w('#include "platform/com/unknown.h"')
    for inc in idl.includes:
        w('#include "%s"' % inc)
    for imp in idl.imports:
        path = find_file(imp, world.roots, os.path.dirname(idl.path))
        rel = relative_to_roots(path, world.roots)
        w('#include "%s"' % (os.path.splitext(rel)[0] + "_idl.h"))
    w("")
    for r in idl.records:
        if "declared" in r.attrs:
            continue
        w("struct %s {" % r.name)
        for f in r.fields:
            w("  %s %s;" % (f.type.cpp(), f.name))
        w("};")
        w("")
    for itf in idl.interfaces:
        if "declared" in itf.attrs:
            continue
        w("struct %s : %s {" % (itf.name, itf.base))
        for m in itf.methods:
            check_method(m, itf.name)
            w("  virtual %s %s(%s) = 0;" % (ret_type(m), m.name, signature(m)))
        w("};")
        w('TAMSEL_INTERFACE(%s, "%s")' % (itf.name, itf.uuid))
        w("")
    if idl.records:
        w("namespace tamsel::remote {")
        w("class WireWriter;")
        w("class WireReader;")
        for r in idl.records:
            w("void MarshalRecord(WireWriter& w, const %s& v);" % r.name)
            w("void UnmarshalRecord(WireReader& r, %s& v);" % r.name)
            w("void FreeRecord(%s& v);" % r.name)
        w("}  // namespace tamsel::remote")
    return "\n".join(out) + "\n"


def put_elem(kind, lv, iid="IID_IUnknown"):
    return {
        "pod": "w.Pod(%s);" % lv,
        "record": "MarshalRecord(w, %s);" % lv,
        "itf": "w.Interface(%s, %s);" % (lv, iid),
        "str": "w.String(%s);" % lv,
        "wstr": "w.WideString(%s);" % lv,
    }[kind]


def get_elem(kind, lv, iid="IID_IUnknown", tname=None):
    return {
        "pod": "r.Pod(%s);" % lv,
        "record": "UnmarshalRecord(r, %s);" % lv,
        "itf": "r.Interface(%s, reinterpret_cast<void**>(&%s));" % (iid, lv),
        "str": "%s = r.TaskString();" % lv,
        "wstr": "%s = r.TaskWideString();" % lv,
    }[kind]


def free_elem(kind, lv):
    return {
        "pod": "",
        "record": "FreeRecord(%s);" % lv,
        "itf": "if (%s) { %s->Release(); %s = nullptr; }" % (lv, lv, lv),
        "str": "CoTaskMemFree(%s); %s = nullptr;" % (lv, lv),
        "wstr": "CoTaskMemFree(%s); %s = nullptr;" % (lv, lv),
    }[kind]


def emit_records(world, idl):
    out = []
    w = out.append
    for r in idl.records:
        kinds = [(f, classify_field(world, f, r)) for f in r.fields]
        w("void MarshalRecord(WireWriter& w, const %s& v) {" % r.name)
        for f, k in kinds:
            lv = "v.%s" % f.name
            if k.kind == "array":
                star, name = size_expr(k.size, "v.")
                n = "static_cast<uint32_t>(%sv.%s)" % (star, name)
                elem_t = f.type.deref()
                w("  w.ArrayHeader(v.%s, %s);" % (f.name, n))
                w("  if (v.%s) for (uint32_t i = 0; i < %s; ++i) %s" %
                  (f.name, n, put_elem(k.elem, "v.%s[i]" % f.name, "IID_OF(%s)" % elem_t.base)))
            else:
                w("  " + put_elem(k.kind, lv, k.iid or "IID_IUnknown"))
        w("}")
        w("")
        w("void UnmarshalRecord(WireReader& r, %s& v) {" % r.name)
        w("  v = {};")
        for f, k in kinds:
            lv = "v.%s" % f.name
            if k.kind == "array":
                elem_t = f.type.deref()
                star, name = size_expr(k.size, "v.")
                w("  {")
                w("    uint32_t n = 0;")
                w("    if (r.ArrayHeader(&n, sizeof(%s)) && n) {" % elem_t.cpp())
                w("      v.%s = static_cast<%s*>(r.TaskArray(n, sizeof(%s)));" % (f.name, elem_t.cpp(), elem_t.cpp()))
                w("      if (v.%s) for (uint32_t i = 0; i < n && r.ok(); ++i) %s" %
                  (f.name, get_elem(k.elem, "v.%s[i]" % f.name, "IID_OF(%s)" % elem_t.base)))
                w("    }")
                w("    if (%sv.%s != static_cast<decltype(%sv.%s)>(n)) r.Fail();" % (star, name, star, name))
                w("  }")
            else:
                w("  " + get_elem(k.kind, lv, k.iid or "IID_IUnknown"))
        w("}")
        w("")
        w("void FreeRecord(%s& v) {" % r.name)
        for f, k in kinds:
            if k.kind == "array":
                star, name = size_expr(k.size, "v.")
                if k.elem not in ("pod",):
                    w("  if (v.%s) for (uint32_t i = 0; i < static_cast<uint32_t>(%sv.%s); ++i) { %s }" %
                      (f.name, star, name, free_elem(k.elem, "v.%s[i]" % f.name)))
                w("  CoTaskMemFree(v.%s);" % f.name)
            elif k.kind != "pod":
                w("  " + free_elem(k.kind, "v.%s" % f.name))
        w("  v = {};")
        w("}")
        w("")
    return out


def proxy_method(world, itf, m, index):
    ps = [Param(world, m, f, itf) for f in m.params]
    is_hr = m.ret.base == "HRESULT"
    out = []
    w = out.append
    w("  %s %s(%s) override {" % (ret_type(m), m.name, signature(m)))
    w("    Call call(manager(), IID_OF(%s), %d);" % (itf.name, index))
    w("    WireWriter& w = call.Request();")
    w("    (void)w;")
    # outs start zeroed, so that a failure leaves NULL/zero behind and freeing is safe
    for p in ps:
        if p.kind in ("pod_out", "str_out", "wstr_out", "itf_out"):
            w("    if (%s) *%s = {};" % (p.name, p.name))
        elif p.kind == "record_out":
            w("    if (%s) *%s = {};" % (p.name, p.name))
        elif p.kind == "record_ptr_out":
            w("    if (%s) *%s = nullptr;" % (p.name, p.name))
    for p in ps:
        if p.kind == "ignored":
            w("    (void)%s;" % p.name)
    for phase in (0, 1):
        for p in ps:
            itf_kind = p.kind == "itf_in"
            if (phase == 1) != itf_kind:
                continue
            k = p.kind
            if k == "pod":
                w("    w.Pod(%s);" % p.name)
            elif k == "str_in":
                w("    w.String(%s);" % p.name)
            elif k == "wstr_in":
                w("    w.WideString(%s);" % p.name)
            elif k == "itf_in":
                w("    w.Interface(reinterpret_cast<IUnknown*>(const_cast<void*>(static_cast<const void*>(%s))), %s);" % (p.name, p.iid))
            elif k == "record_in":
                w("    w.Flag(%s != nullptr);" % p.name)
                w("    if (%s) MarshalRecord(w, *%s);" % (p.name, p.name))
            elif k == "record_val":
                w("    MarshalRecord(w, %s);" % p.name)
            elif k == "array_in":
                star, name = size_expr(p.size, "")
                n = "static_cast<uint32_t>(%s%s)" % (star, name)
                if p.elem == "pod":
                    w("    w.PodArray(%s, %s, sizeof(%s));" % (p.name, n, p.elem_t.cpp()))
                else:
                    w("    w.ArrayHeader(%s, %s);" % (p.name, n))
                    w("    if (%s) for (uint32_t i = 0; i < %s; ++i) %s" %
                      (p.name, n, put_elem(p.elem, "%s[i]" % p.name, "IID_OF(%s)" % p.elem_t.base)))
            elif k in ("pod_out", "str_out", "wstr_out", "itf_out", "record_out", "record_ptr_out"):
                w("    w.Flag(%s != nullptr);" % p.name)
            elif k == "pod_inout":
                w("    w.Flag(%s != nullptr);" % p.name)
                w("    if (%s) w.Pod(*%s);" % (p.name, p.name))
            elif k == "array_out":
                star, name = size_expr(p.size, "")
                w("    w.Flag(%s != nullptr);" % p.name)
                w("    w.Count(static_cast<uint32_t>(%s%s));" % (star, name))
    ret_default = "0"
    w("    %s result = call.Invoke<%s>();" % (ret_type(m), ret_type(m)))
    w("    if (call.Replied()) {")
    w("      WireReader& r = call.Reply();")
    cond = "SUCCEEDED(result)" if is_hr else "true"
    w("      if (%s) {" % cond)
    for p in ps:
        k = p.kind
        if k in ("pod_out", "pod_inout"):
            w("        if (%s) r.Pod(*%s);" % (p.name, p.name))
        elif k == "str_out":
            w("        if (%s) *%s = r.TaskString();" % (p.name, p.name))
        elif k == "wstr_out":
            w("        if (%s) *%s = r.TaskWideString();" % (p.name, p.name))
        elif k == "itf_out":
            w("        if (%s) r.Interface(%s, reinterpret_cast<void**>(%s));" % (p.name, p.iid, p.name))
        elif k == "record_out":
            w("        if (%s) UnmarshalRecord(r, *%s);" % (p.name, p.name))
        elif k == "record_ptr_out":
            rec = p.inner.deref().cpp()
            w("        if (%s && r.Flag()) {" % p.name)
            w("          *%s = static_cast<%s*>(r.TaskArray(1, sizeof(%s)));" % (p.name, rec, rec))
            w("          if (*%s) UnmarshalRecord(r, **%s);" % (p.name, p.name))
            w("        }")
        elif k == "array_out":
            star, name = size_expr(p.size, "")
            w("        if (%s) {" % p.name)
            w("          uint32_t n = 0;")
            w("          if (r.ArrayHeader(&n, sizeof(%s)) && n > static_cast<uint32_t>(%s%s)) r.Fail();" %
              (p.elem_t.cpp(), star, name))
            if p.elem == "pod":
                w("          if (r.ok()) r.Bytes(%s, static_cast<size_t>(n) * sizeof(%s));" % (p.name, p.elem_t.cpp()))
            else:
                w("          for (uint32_t i = 0; i < n && r.ok(); ++i) %s" %
                  get_elem(p.elem, "%s[i]" % p.name, "IID_OF(%s)" % p.elem_t.base))
            w("        }")
    w("        if (!r.ok()) {")
    for p in ps:
        k = p.kind
        if k == "str_out" or k == "wstr_out":
            w("          if (%s) { CoTaskMemFree(*%s); *%s = nullptr; }" % (p.name, p.name, p.name))
        elif k == "itf_out":
            w("          if (%s && *%s) { static_cast<IUnknown*>(*%s)->Release(); *%s = nullptr; }" %
              (p.name, p.name, p.name, p.name))
        elif k == "record_out":
            w("          if (%s) FreeRecord(*%s);" % (p.name, p.name))
        elif k == "record_ptr_out":
            w("          if (%s && *%s) { FreeRecord(**%s); CoTaskMemFree(*%s); *%s = nullptr; }" %
              (p.name, p.name, p.name, p.name, p.name))
        elif k == "pod_out":
            w("          if (%s) *%s = {};" % (p.name, p.name))
    if is_hr:
        w("          result = RPC_E_INVALID_DATA;")
    else:
        w("          result = 0;")
    w("        }")
    w("      }")
    w("    }")
    return out, ps


def stub_case(world, itf, m, index):
    ps = [Param(world, m, f, itf) for f in m.params]
    is_hr = m.ret.base == "HRESULT"
    out = []
    w = out.append
    w("    case %d: {" % index)
    length_targets = set()
    for p in ps:
        if p.kind == "array_out" and p.length:
            star, name = size_expr(p.length, "")
            length_targets.add(name)
    for phase in (0, 1):
        for p in ps:
            itf_kind = p.kind == "itf_in"
            if (phase == 1) != itf_kind:
                continue
            k, n = p.kind, p.name
            if k == "pod":
                base = p.t.base
                if base in REFS:
                    base = "GUID"
                w("      %s %s_v{};" % (base, n))
                w("      r.Pod(%s_v);" % n)
            elif k == "str_in" and p.t.const:
                w("      const char* %s_v = r.String();" % n)
            elif k == "str_in":
                # the callee gets a writable copy of the text
                w("      const char* %s_c = r.String();" % n)
                w("      std::string %s_s(%s_c ? %s_c : \"\");" % (n, n, n))
                w("      char* %s_v = %s_c ? %s_s.data() : nullptr;" % (n, n, n))
            elif k == "wstr_in":
                w("      OLECHAR* %s_v = r.TaskWideString();" % n)
            elif k == "itf_in":
                iid = p.iid
                if not iid.startswith("IID_OF"):
                    iid = iid + "_v"
                w("      IUnknown* %s_v = nullptr;" % n)
                w("      r.Interface(%s, reinterpret_cast<void**>(&%s_v));" % (iid, n))
            elif k == "record_in":
                w("      %s %s_v{};" % (p.t.base, n))
                w("      const bool %s_p = r.Flag();" % n)
                w("      if (%s_p) UnmarshalRecord(r, %s_v);" % (n, n))
            elif k == "record_val":
                w("      %s %s_v{};" % (p.t.base, n))
                w("      UnmarshalRecord(r, %s_v);" % n)
            elif k == "array_in":
                et = p.elem_t.cpp()
                w("      uint32_t %s_n = 0;" % n)
                w("      std::vector<%s> %s_v;" % (et, n))
                w("      const bool %s_p = r.ArrayHeader(&%s_n, sizeof(%s));" % (n, n, et))
                w("      if (%s_p && r.ok()) {" % n)
                w("        %s_v.resize(%s_n);" % (n, n))
                if p.elem == "pod":
                    w("        r.Bytes(%s_v.data(), static_cast<size_t>(%s_n) * sizeof(%s));" % (n, n, et))
                else:
                    w("        for (uint32_t i = 0; i < %s_n && r.ok(); ++i) %s" %
                      (n, get_elem(p.elem, "%s_v[i]" % n, "IID_OF(%s)" % p.elem_t.base)))
                w("      }")
            elif k in ("pod_out", "pod_inout"):
                w("      %s %s_v{};" % (p.inner.cpp(), n))
                w("      const bool %s_p = r.Flag();" % n)
                if k == "pod_inout":
                    w("      if (%s_p) r.Pod(%s_v);" % (n, n))
            elif k == "str_out":
                w("      char* %s_v = nullptr;" % n)
                w("      const bool %s_p = r.Flag();" % n)
            elif k == "wstr_out":
                w("      OLECHAR* %s_v = nullptr;" % n)
                w("      const bool %s_p = r.Flag();" % n)
            elif k == "itf_out":
                w("      void* %s_v = nullptr;" % n)
                w("      const bool %s_p = r.Flag();" % n)
            elif k == "record_out":
                w("      %s %s_v{};" % (p.inner.cpp(), n))
                w("      const bool %s_p = r.Flag();" % n)
            elif k == "record_ptr_out":
                w("      %s* %s_v = nullptr;" % (p.inner.deref().cpp(), n))
                w("      const bool %s_p = r.Flag();" % n)
            elif k == "array_out":
                et = p.elem_t.cpp()
                w("      const bool %s_p = r.Flag();" % n)
                w("      uint32_t %s_n = 0;" % n)
                w("      r.OutCapacity(&%s_n, sizeof(%s));" % (n, et))
                w("      std::vector<%s> %s_v;" % (et, n))
                w("      if (%s_p && r.ok()) %s_v.resize(%s_n);" % (n, n, n))
    # size params of in-arrays must agree with the array sent
    checks = []
    for p in ps:
        if p.kind == "array_in":
            star, name = size_expr(p.size, "")
            src = ("(%s_p ? %s_v : 0)" % (name, name)) if star else "%s_v" % name
            checks.append("(%s_p && static_cast<uint32_t>(%s) != %s_n)" % (p.name, src, p.name))
        if p.kind == "array_out":
            star, name = size_expr(p.size, "")
            src = ("(%s_p ? %s_v : 0)" % (name, name)) if star else "%s_v" % name
            checks.append("static_cast<uint32_t>(%s) != %s_n" % (src, p.name))
    w("      if (!r.ok()%s) {" % "".join(" || " + c for c in checks))
    for p in ps:
        if p.kind == "itf_in":
            w("        if (%s_v) %s_v->Release();" % (p.name, p.name))
        elif p.kind == "wstr_in":
            w("        CoTaskMemFree(%s_v);" % p.name)
        elif p.kind in ("record_in", "record_val"):
            w("        FreeRecord(%s_v);" % p.name)
        elif p.kind == "array_in" and p.elem != "pod":
            w("        for (auto& e : %s_v) { %s }" % (p.name, free_elem(p.elem, "e")))
    w("        return RPC_E_INVALID_DATA;")
    w("      }")
    args = []
    for p in ps:
        k, n = p.kind, p.name
        if k == "ignored":
            args.append("nullptr")
        elif k == "pod":
            args.append("%s_v" % n)
        elif k in ("str_in", "wstr_in"):
            args.append("%s_v" % n)
        elif k == "itf_in":
            args.append("reinterpret_cast<%s>(%s_v)" % (p.t.cpp(), n))
        elif k == "record_in":
            args.append("%s_p ? &%s_v : nullptr" % (n, n))
        elif k == "record_val":
            args.append("%s_v" % n)
        elif k == "array_in":
            args.append("%s_p ? reinterpret_cast<%s>(%s_v.data()) : nullptr" % (n, p.t.cpp(), n))
        elif k in ("pod_out", "pod_inout", "str_out", "wstr_out", "record_out", "record_ptr_out"):
            if n in length_targets:
                args.append("&%s_v" % n)
            else:
                args.append("%s_p ? &%s_v : nullptr" % (n, n))
        elif k == "itf_out":
            args.append("%s_p ? reinterpret_cast<%s>(&%s_v) : nullptr" % (n, p.t.cpp(), n))
        elif k == "array_out":
            args.append("%s_p ? reinterpret_cast<%s>(%s_v.data()) : nullptr" % (n, p.t.cpp(), n))
    w("      const %s result = self->%s(%s);" % (ret_type(m), m.name, ", ".join(args)))
    w("      w.Pod(result);")
    cond = "SUCCEEDED(result)" if is_hr else "true"
    w("      if (%s) {" % cond)
    for p in ps:
        k, n = p.kind, p.name
        if k in ("pod_out", "pod_inout"):
            w("        if (%s_p) w.Pod(%s_v);" % (n, n))
        elif k == "str_out":
            w("        if (%s_p) w.String(%s_v);" % (n, n))
        elif k == "wstr_out":
            w("        if (%s_p) w.WideString(%s_v);" % (n, n))
        elif k == "itf_out":
            iid = p.iid if p.iid.startswith("IID_OF") else p.iid + "_v"
            w("        if (%s_p) w.Interface(static_cast<IUnknown*>(%s_v), %s);" % (n, n, iid))
        elif k == "record_out":
            w("        if (%s_p) MarshalRecord(w, %s_v);" % (n, n))
        elif k == "record_ptr_out":
            w("        if (%s_p) {" % n)
            w("          w.Flag(%s_v != nullptr);" % n)
            w("          if (%s_v) MarshalRecord(w, *%s_v);" % (n, n))
            w("        }")
        elif k == "array_out":
            if p.length:
                star, name = size_expr(p.length, "")
                cnt = "std::min<uint32_t>(static_cast<uint32_t>(%s%s_v), %s_n)" % ("", name, n) if star \
                    else "std::min<uint32_t>(static_cast<uint32_t>(%s_v), %s_n)" % (name, n)
            else:
                cnt = "%s_n" % n
            w("        if (%s_p) {" % n)
            w("          const uint32_t count = %s;" % cnt)
            if p.elem == "pod":
                w("          w.PodArray(%s_v.data(), count, sizeof(%s));" % (n, p.elem_t.cpp()))
            else:
                w("          w.ArrayHeader(%s_v.data(), count);" % n)
                w("          for (uint32_t i = 0; i < count; ++i) %s" %
                  put_elem(p.elem, "%s_v[i]" % n, "IID_OF(%s)" % p.elem_t.base))
            w("        }")
    w("      }")
    # what the stub's side owns: in-values it unmarshalled, out-values the callee handed over
    for p in ps:
        k, n = p.kind, p.name
        if k == "itf_in":
            w("      if (%s_v) %s_v->Release();" % (n, n))
        elif k in ("record_in", "record_val", "record_out"):
            w("      FreeRecord(%s_v);" % n)
        elif k == "record_ptr_out":
            w("      if (%s_v) { FreeRecord(*%s_v); CoTaskMemFree(%s_v); }" % (n, n, n))
        elif k == "array_in" and p.elem != "pod":
            w("      for (auto& e : %s_v) { %s }" % (n, free_elem(p.elem, "e")))
        elif k in ("str_out", "wstr_out", "wstr_in"):
            w("      CoTaskMemFree(%s_v);" % n)
        elif k == "itf_out":
            w("      if (%s_v) static_cast<IUnknown*>(%s_v)->Release();" % (n, n))
        elif k == "array_out" and p.elem != "pod":
            w("      for (auto& e : %s_v) { %s }" % (n, free_elem(p.elem, "e")))
    w("      return S_OK;")
    w("    }")
    return out


def emit_source(world, idl, stem, header_include):
    out = []
    w = out.append
    w("// Generated by platform/com/idl/tamsel_idl.py from %s. Do not edit." % idl.rel)
    w('#include "%s"' % header_include)
    w("")
    w("#include <algorithm>")
    w("#include <string>")
    w("#include <vector>")
    w("")
    w('#include "platform/base/taskmem.h"')
    w('#include "platform/com/remote/proxy_stub.h"')
    w("")
    w("namespace tamsel::remote {")
    w("")
    out.extend(emit_records(world, idl))
    w("namespace {")
    w("")
    regs = []
    for itf in idl.interfaces:
        methods = world.chain(itf)
        name = itf.name
        w("class %sProxy final : public %s, public InterfaceProxy {" % (name, name))
        w(" public:")
        w("  explicit %sProxy(ProxyManager* manager) : InterfaceProxy(manager) {}" % name)
        w("  void* Interface() override { return static_cast<%s*>(this); }" % name)
        w("  HRESULT QueryInterface(REFIID iid, void** ppv) override { return ManagerQueryInterface(iid, ppv); }")
        w("  ULONG AddRef() override { return ManagerAddRef(); }")
        w("  ULONG Release() override { return ManagerRelease(); }")
        for i, m in enumerate(methods):
            check_method(m, name)
            body, ps = proxy_method(world, itf, m, i + 3)
            out.extend(body)
            w("    return result;")
            w("  }")
        w("};")
        w("")
        w("HRESULT %sInvoke(void* itf, uint32_t method, WireReader& r, WireWriter& w) {" % name)
        w("  %s* self = static_cast<%s*>(itf);" % (name, name))
        w("  (void)self;")
        w("  (void)r;")
        w("  (void)w;")
        w("  switch (method) {")
        for i, m in enumerate(methods):
            out.extend(stub_case(world, itf, m, i + 3))
        w("    default:")
        w("      return RPC_E_INVALID_DATA;")
        w("  }")
        w("}")
        w("")
        w("InterfaceProxy* Make%sProxy(ProxyManager* manager) { return new %sProxy(manager); }" % (name, name))
        w("")
        regs.append(name)
    for name in regs:
        w('const InterfaceRegistration k%sRegistration(IID_OF(%s), "%s", Make%sProxy, %sInvoke);' %
          (name, name, name, name, name))
    w("")
    w("}  // namespace")
    w("}  // namespace tamsel::remote")
    return "\n".join(out) + "\n"


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--root", action="append", default=[], help="folder that imports are relative to")
    ap.add_argument("--out", required=True, help="folder for the generated files")
    ap.add_argument("--include-prefix", default="", help="how the generated header is included")
    ap.add_argument("--stem", required=True, help="name of the generated files without extension")
    ap.add_argument("idl")
    args = ap.parse_args(argv)
    roots = [os.path.abspath(r) for r in args.root]
    try:
        world = World(roots)
        idl = world.load(args.idl)
        header = emit_header(world, idl, args.stem)
        include = (args.include_prefix + "/" if args.include_prefix else "") + args.stem + ".h"
        source = emit_source(world, idl, args.stem, include)
    except IdlError as e:
        print("tamsel_idl: %s" % e, file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    write_if_changed(os.path.join(args.out, args.stem + ".h"), header)
    write_if_changed(os.path.join(args.out, args.stem + ".cpp"), source)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
