#!/usr/bin/env python3
"""Type-library generator.

Reads the description of a COM type library, written in a subset of MIDL, and writes:
  - a header <Library>.h: enumerations, records, type names, the interfaces in slot order with
    their throwing forms, the identifiers (LIBID_, IID_, CLSID_) and the declaration of the
    registration table TYPELIB_<Library>;
  - a source <Library>.cpp: the registration table of the library's classes and interfaces;
  - with --proxies, <Library>Proxies.h and <Library>Proxies.cpp: the proxies and stubs that carry
    the library's interfaces between programs (see "Proxies and stubs" below);
  - with --groups, for each setup-object `schema` (see "Setup-object schemas" below), the class
    Co<Name>.h and Co<Name>.cpp that runs on the group engine.

The description:
  - // and /* */ comments; `import "other.idl";` (found beside the file or on the search path;
    the standard MIDL imports such as oaidl.idl are accepted and ignored); importlib() and
    cpp_quote("...") (copied into the header);
  - one `library`, with uuid, version and helpstring; declarations may stand inside or outside it;
    [namespace(Name)] on the library declares its C++ names in that namespace (the uuids of its
    interfaces stay declared at global scope), for libraries that share interface names;
  - typedef'd or plain `enum` (values as written, constant expressions of earlier values; LONG,
    or ULONG when a value needs it), `struct` (arrays, pointers, nested records; a [layout]
    record is packed and its size and offsets are checked), type names, `const` integers;
  - `interface Name;` forward declarations and `interface Name : Base { methods }` with Base
    IUnknown, IDispatch, an interface of the file or of an import; [propget], [propput],
    [propputref]; [in], [out], [retval] parameters;
  - `coclass` with its interfaces. Extensions: [noncreatable] leaves a class out of the
    registration table; [progid("Server.Name.1")] replaces "<Server>.<Name>.1"; [threading(both)]
    replaces "Free", [threading(none)] registers no threading model. A class's description is its
    helpstring, else "<Name> Class".
  - types: long (32 bits, LONG), short, int, char, hyper, unsigned ..., float, double, byte,
    boolean, wchar_t, SAFEARRAY(T), the platform names (BSTR, VARIANT, VARIANT_BOOL, DATE, DWORD,
    WORD, BYTE, BOOL, HRESULT, GUID ...), interfaces by pointer, and the file's own types.
Anything else is an error, reported as "file:line: error: message".

Throwing forms. Raw methods keep their declared names (`get_X`, `put_X`, `putref_X`, `Method`),
since the implementing classes override them by those names. Beside them each interface gets
non-virtual wrappers that raise _com_error (with the callee's error information) on failure:
  - [propget] X        -> `T GetX(...)`
  - [propput] X        -> `void PutX(...)`
  - [propputref] X     -> `void PutRefX(...)`
  - a method M whose last parameter is [out, retval] -> `T MValue(...)`
The [out, retval] parameter becomes the result: BSTR as _bstr_t, VARIANT as _variant_t, an
interface pointer as its smart pointer (IFooPtr), anything else by value. BSTR and VARIANT
parameters are taken as _bstr_t and _variant_t. A wrapper whose name is already a method of the
interface or of its bases is left out (a comment says so).

Usage:
  typelib.py FILE.idl --header OUT.h --source OUT.cpp [--server PREFIX] [-I DIR]...
             [--proxies DIR] [--groups DIR [--engine HEADER]]
  typelib.py FILE.idl --describe [-I DIR]...   (prints "library NAME", "import PATH" and
                                                "group CLASS" lines)
"""

import argparse
import os
import re
import sys
from dataclasses import dataclass, field


class IdlError(Exception):
    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: error: {message}")
        self.path = path
        self.line = line
        self.message = message


# ----------------------------------------------------------------------------------------------
# Tokens

@dataclass
class Token:
    kind: str  # ident, number, string, guid, punct, end
    value: str
    line: int
    start: int
    end: int


_TOKEN = re.compile(r"""
    (?P<space>[ \t\r\f\v]+)
  | (?P<newline>\n)
  | (?P<linecomment>//[^\n]*)
  | (?P<blockcomment>/\*)
  | (?P<guid>[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}(?![0-9A-Za-z_]))
  | (?P<number>0[xX][0-9A-Fa-f]+[uUlL]*|[0-9]+(?:\.[0-9]+)?[uUlL]*)
  | (?P<ident>[A-Za-z_][A-Za-z0-9_]*)
  | (?P<string>L?"(?:\\.|[^"\\\n])*")
  | (?P<punct><<|>>|[{}()\[\];,=*:|&^~+\-/%<>])
""", re.X)


def tokenize(text, path):
    tokens = []
    pos = 0
    line = 1
    at_line_start = True
    while pos < len(text):
        if at_line_start:
            stripped = re.match(r"[ \t]*#", text[pos:])
            if stripped:
                raise IdlError(path, line, "preprocessor directives are not supported")
        match = _TOKEN.match(text, pos)
        if not match:
            if text[pos] == '"':
                raise IdlError(path, line, "unterminated string")
            raise IdlError(path, line, f"unexpected character '{text[pos]}'")
        kind = match.lastgroup
        at_line_start = False
        if kind == "newline":
            line += 1
            at_line_start = True
            pos = match.end()
            continue
        if kind in ("space", "linecomment"):
            pos = match.end()
            continue
        if kind == "blockcomment":
            close = text.find("*/", match.end())
            if close < 0:
                raise IdlError(path, line, "unterminated comment")
            line += text.count("\n", pos, close)
            pos = close + 2
            continue
        tokens.append(Token(kind, match.group(), line, match.start(), match.end()))
        pos = match.end()
    tokens.append(Token("end", "", line, len(text), len(text)))
    return tokens


# ----------------------------------------------------------------------------------------------
# Model

@dataclass
class Attribute:
    name: str
    args: list  # tokens between the parentheses
    line: int
    value: object = None  # the evaluated argument of id()

    def text(self):
        """The argument as one string: a string literal's content or the tokens joined."""
        if len(self.args) == 1 and self.args[0].kind == "string":
            return unquote(self.args[0].value)
        return "".join(t.value for t in self.args)


@dataclass
class TypeRef:
    name: str            # C++ spelling of the base type (LONG, BSTR, IFoo, ...)
    stars: int = 0
    const: bool = False
    safearray: bool = False
    idl_name: str = ""   # the name as written, for typedefs and interfaces of the file
    line: int = 0

    def cpp(self):
        base = "SAFEARRAY*" if self.safearray else self.name
        return ("const " if self.const else "") + base + "*" * self.stars

    def pointee(self):
        return TypeRef(self.name, self.stars - 1, self.const, self.safearray, self.idl_name, self.line)


@dataclass
class Param:
    name: str
    type: TypeRef
    attrs: dict
    dims: list
    line: int

    @property
    def is_in(self):
        return "in" in self.attrs or "out" not in self.attrs

    @property
    def is_out(self):
        return "out" in self.attrs

    @property
    def is_retval(self):
        return "retval" in self.attrs


@dataclass
class Method:
    name: str
    kind: str  # method, propget, propput, propputref
    result: TypeRef
    params: list
    attrs: dict
    line: int

    @property
    def raw_name(self):
        prefix = {"method": "", "propget": "get_", "propput": "put_", "propputref": "putref_"}[self.kind]
        return prefix + self.name

    @property
    def dispid(self):
        attr = self.attrs.get("id")
        return attr and attr.value


@dataclass
class Interface:
    name: str
    line: int
    attrs: dict = field(default_factory=dict)
    base: str = ""
    methods: list = field(default_factory=list)
    defined: bool = False
    uuid: str = ""
    source_path: str = ""


@dataclass
class Enumerator:
    name: str
    expression: str  # as written, or "" when implicit
    value: int
    line: int


@dataclass
class Enum:
    name: str
    tag: str
    members: list
    line: int
    aliases: list = field(default_factory=list)  # further declarators: (name, stars)
    underlying: str = "LONG"


@dataclass
class Member:
    name: str
    type: TypeRef
    dims: list  # (expression text, value)
    line: int


@dataclass
class Record:
    name: str
    tag: str
    members: list
    attrs: dict
    line: int
    aliases: list = field(default_factory=list)
    layout: tuple = None  # (size, [(member, offset)]) of a [layout] record


@dataclass
class Typedef:
    name: str
    type: TypeRef
    line: int


@dataclass
class Constant:
    name: str
    type: TypeRef
    expression: str
    value: int
    line: int


@dataclass
class CoClassEntry:
    name: str
    attrs: dict
    line: int


@dataclass
class CoClass:
    name: str
    attrs: dict
    entries: list
    line: int
    uuid: str = ""


@dataclass
class SchemaEntry:
    kind: str  # property, list, single
    name: str
    attrs: dict
    line: int
    target: str = ""  # the coclass of a child


@dataclass
class Schema:
    name: str  # the coclass
    attrs: dict
    entries: list
    line: int
    model: object = None  # the GroupClass the checker makes of it


@dataclass
class Library:
    name: str
    attrs: dict
    line: int
    uuid: str = ""
    major: int = 1
    minor: int = 0
    helpstring: str = ""
    namespace: str = ""  # the C++ namespace of the library's names; empty: the global one


@dataclass
class Import:
    file: str
    line: int
    path: str = ""
    document: object = None


@dataclass
class Document:
    path: str
    imports: list = field(default_factory=list)
    library: Library = None
    declarations: list = field(default_factory=list)  # Enum, Record, Typedef, Constant, cpp_quote text
    interfaces: dict = field(default_factory=dict)    # name -> Interface, in declaration order
    coclasses: list = field(default_factory=list)
    schemas: list = field(default_factory=list)


# ----------------------------------------------------------------------------------------------
# Types

# IDL spellings of the base types and what they are in C++. `long` is 32 bits.
_INTEGER_WORDS = {
    ("long",): "LONG", ("long", "int"): "LONG", ("short",): "SHORT", ("short", "int"): "SHORT",
    ("int",): "INT", ("char",): "CHAR", ("small",): "CHAR", ("hyper",): "LONGLONG",
    ("__int64",): "LONGLONG", ("__int32",): "LONG", ("__int16",): "SHORT", ("__int8",): "CHAR",
    ("unsigned", "long"): "ULONG", ("unsigned", "long", "int"): "ULONG", ("unsigned", "short"): "USHORT",
    ("unsigned", "short", "int"): "USHORT", ("unsigned", "int"): "UINT", ("unsigned", "char"): "BYTE",
    ("unsigned", "small"): "BYTE", ("unsigned", "hyper"): "ULONGLONG", ("unsigned", "__int64"): "ULONGLONG",
    ("unsigned", "__int32"): "ULONG", ("unsigned", "__int16"): "USHORT", ("unsigned", "__int8"): "BYTE",
    ("unsigned",): "UINT", ("signed", "long"): "LONG", ("signed", "short"): "SHORT", ("signed", "int"): "INT",
    ("signed", "char"): "CHAR", ("signed",): "INT",
}
_INTEGER_WORD_SET = {"long", "short", "int", "char", "small", "hyper", "__int64", "__int32", "__int16",
                     "__int8", "unsigned", "signed"}
_SIMPLE_WORDS = {"float": "FLOAT", "double": "DOUBLE", "byte": "BYTE", "boolean": "BOOLEAN", "void": "void",
                 "wchar_t": "WCHAR"}

# Names of the platform that a description may use as they stand, with their sizes for [layout]
# records (0: pointer-sized or holding pointers, refused there).
_PLATFORM_TYPES = {
    "BYTE": 1, "UCHAR": 1, "CHAR": 1, "BOOLEAN": 1, "INT8": 1, "UINT8": 1,
    "WORD": 2, "SHORT": 2, "USHORT": 2, "WCHAR": 2, "OLECHAR": 2, "TCHAR": 2, "VARIANT_BOOL": 2,
    "INT16": 2, "UINT16": 2,
    "DWORD": 4, "LONG": 4, "ULONG": 4, "INT": 4, "UINT": 4, "BOOL": 4, "FLOAT": 4, "HRESULT": 4,
    "SCODE": 4, "LCID": 4, "COLORREF": 4, "DISPID": 4, "INT32": 4, "UINT32": 4,
    "LONGLONG": 8, "ULONGLONG": 8, "DOUBLE": 8, "DATE": 8, "CY": 8, "CURRENCY": 8, "INT64": 8,
    "UINT64": 8, "DWORD64": 8, "FILETIME": 8, "LARGE_INTEGER": 8, "ULARGE_INTEGER": 8,
    "GUID": 16, "IID": 16, "CLSID": 16, "DECIMAL": 16, "SYSTEMTIME": 16, "RECT": 16, "POINT": 8,
    "SIZE": 8,
    "BSTR": 0, "VARIANT": 0, "VARIANTARG": 0, "LPSTR": 0, "LPCSTR": 0, "LPWSTR": 0, "LPCWSTR": 0,
    "LPOLESTR": 0, "LPCOLESTR": 0, "LPTSTR": 0, "LPCTSTR": 0, "LPVOID": 0, "PVOID": 0, "HANDLE": 0,
    "DWORD_PTR": 0, "ULONG_PTR": 0, "LONG_PTR": 0, "UINT_PTR": 0, "INT_PTR": 0, "SIZE_T": 0,
    "REFIID": 0, "REFCLSID": 0, "REFGUID": 0, "LPUNKNOWN": 0, "LPDISPATCH": 0,
}
_ROOT_INTERFACES = {
    "IUnknown": ["QueryInterface", "AddRef", "Release"],
    "IDispatch": ["GetTypeInfoCount", "GetTypeInfo", "GetIDsOfNames", "Invoke"],
}
_STANDARD_IMPORTS = {"unknwn.idl", "wtypes.idl", "wtypesbase.idl", "objidl.idl", "oaidl.idl", "ocidl.idl",
                     "oleidl.idl", "servprov.idl"}
_DISPIDS = {"DISPID_VALUE": 0, "DISPID_UNKNOWN": -1, "DISPID_PROPERTYPUT": -3, "DISPID_NEWENUM": -4,
            "DISPID_EVALUATE": -5}

# Attributes that the parser knows; the meaning of most of them does not concern C++.
_KNOWN_ATTRIBUTES = {
    "in", "out", "retval", "optional", "defaultvalue", "lcid", "string", "unique", "ref", "ptr", "size_is",
    "length_is", "max_is", "first_is", "last_is", "iid_is", "switch_is", "switch_type", "range", "id",
    "propget", "propput", "propputref", "helpstring", "helpcontext", "helpfile", "helpstringcontext",
    "helpstringdll", "restricted", "hidden", "vararg", "local", "source", "default", "defaultvtable",
    "bindable", "requestedit", "displaybind", "defaultbind", "immediate", "nonbrowsable", "defaultcollelem",
    "uidefault", "call_as", "uuid", "version", "object", "dual", "oleautomation", "nonextensible",
    "pointer_default", "public", "v1_enum", "control", "appobject", "licensed", "noncreatable",
    "aggregatable", "custom", "readonly", "odl", "replaceable", "predeclid", "usesgetlasterror",
    "async_uuid", "ignore", "threading", "progid", "layout", "namespace",
    # setup-object schemas
    "group", "tag", "type", "hook", "own", "name", "convert", "bytes", "size", "max", "quiet", "filetype",
    "children_first", "textid",
}

# "none" registers no ThreadingModel value: the class then lives in the main single-threaded apartment.
_THREADING = {"free": "Free", "both": "Both", "apartment": "Apartment", "neutral": "Neutral", "none": None}


def unquote(literal):
    body = literal[2:-1] if literal.startswith("L") else literal[1:-1]
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), body)


def cpp_string(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")
    return f'u"{escaped}"'


# ----------------------------------------------------------------------------------------------
# Parser

class Parser:
    def __init__(self, text, path):
        self.text = text
        self.path = path
        self.tokens = tokenize(text, path)
        self.pos = 0
        self.document = Document(path)

    # Token helpers

    def peek(self, offset=0):
        return self.tokens[min(self.pos + offset, len(self.tokens) - 1)]

    def next(self):
        token = self.peek()
        if token.kind != "end":
            self.pos += 1
        return token

    def at(self, value):
        token = self.peek()
        return token.kind in ("punct", "ident") and token.value == value

    def accept(self, value):
        if self.at(value):
            return self.next()
        return None

    def expect(self, value, what=None):
        token = self.peek()
        if not self.at(value):
            self.fail(token, f"expected '{value}'{' ' + what if what else ''}, found {describe(token)}")
        return self.next()

    def expect_ident(self, what):
        token = self.peek()
        if token.kind != "ident":
            self.fail(token, f"expected {what}, found {describe(token)}")
        return self.next()

    def fail(self, token_or_line, message):
        line = token_or_line if isinstance(token_or_line, int) else token_or_line.line
        raise IdlError(self.path, line, message)

    def slice(self, first, last):
        return self.text[first.start:last.end]

    # Attributes

    def attributes(self):
        attrs = {}
        if not self.accept("["):
            return attrs
        while True:
            name = self.expect_ident("an attribute")
            if name.value not in _KNOWN_ATTRIBUTES:
                self.fail(name, f"unknown attribute '{name.value}'")
            args = []
            if self.accept("("):
                depth = 1
                while True:
                    token = self.next()
                    if token.kind == "end":
                        self.fail(name, f"unterminated arguments of '{name.value}'")
                    if token.value == "(" and token.kind == "punct":
                        depth += 1
                    elif token.value == ")" and token.kind == "punct":
                        depth -= 1
                        if depth == 0:
                            break
                    args.append(token)
            attrs[name.value] = Attribute(name.value, args, name.line)
            if self.accept("]"):
                return attrs
            self.expect(",", "between attributes")

    def uuid_of(self, attrs, what, line):
        attr = attrs.get("uuid")
        if not attr:
            self.fail(line, f"{what} has no uuid")
        text = attr.text().strip("{}")
        if not re.fullmatch(r"[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}", text):
            self.fail(attr.line, f"malformed uuid '{attr.text()}'")
        return text.upper()

    # Constant expressions

    def expression(self, tokens, names, line):
        """Evaluates an integer constant expression given as tokens."""
        values = dict(_DISPIDS)
        values.update(names)
        pos = 0

        def peek():
            return tokens[pos] if pos < len(tokens) else None

        def take():
            nonlocal pos
            token = tokens[pos]
            pos += 1
            return token

        def primary():
            token = peek()
            if token is None:
                self.fail(line, "expected a value")
            take()
            if token.value == "(":
                value = binary(0)
                if not peek() or peek().value != ")":
                    self.fail(token, "expected ')'")
                take()
                return value
            if token.value in ("-", "+", "~"):
                value = primary()
                return -value if token.value == "-" else (~value if token.value == "~" else value)
            if token.kind == "number":
                return parse_integer(token, self)
            if token.kind == "ident":
                if token.value not in values:
                    self.fail(token, f"unknown constant '{token.value}'")
                return values[token.value]
            self.fail(token, f"unexpected {describe(token)} in a constant expression")

        precedence = {"|": 1, "^": 2, "&": 3, "<<": 4, ">>": 4, "+": 5, "-": 5, "*": 6, "/": 6, "%": 6}

        def binary(minimum):
            left = primary()
            while peek() is not None and peek().value in precedence and precedence[peek().value] > minimum:
                operator = take()
                right = binary(precedence[operator.value])
                if operator.value in "/%" and right == 0:
                    self.fail(operator, "division by zero in a constant expression")
                left = {
                    "|": lambda: left | right, "^": lambda: left ^ right, "&": lambda: left & right,
                    "<<": lambda: left << right, ">>": lambda: left >> right, "+": lambda: left + right,
                    "-": lambda: left - right, "*": lambda: left * right,
                    "/": lambda: int(left / right), "%": lambda: left - int(left / right) * right,
                }[operator.value]()
            return left

        value = binary(0)
        if peek() is not None:
            self.fail(peek(), f"unexpected {describe(peek())} in a constant expression")
        return value

    def collect_until(self, stops):
        """The tokens up to (not including) one of the stop punctuators at nesting depth 0."""
        tokens = []
        depth = 0
        while True:
            token = self.peek()
            if token.kind == "end":
                self.fail(token, "unexpected end of file")
            if token.kind == "punct":
                if depth == 0 and token.value in stops:
                    return tokens
                if token.value in "([{":
                    depth += 1
                elif token.value in ")]}":
                    depth -= 1
            tokens.append(self.next())

    # Types

    def type_ref(self):
        const = bool(self.accept("const"))
        token = self.peek()
        if token.kind != "ident":
            self.fail(token, f"expected a type, found {describe(token)}")
        if token.value in _INTEGER_WORD_SET:
            words = []
            while self.peek().kind == "ident" and self.peek().value in _INTEGER_WORD_SET:
                words.append(self.next().value)
            name = _INTEGER_WORDS.get(tuple(words))
            if not name:
                self.fail(token, f"unknown type '{' '.join(words)}'")
            ref = TypeRef(name, line=token.line)
        elif token.value in _SIMPLE_WORDS:
            self.next()
            ref = TypeRef(_SIMPLE_WORDS[token.value], line=token.line)
        elif token.value == "SAFEARRAY":
            self.next()
            self.expect("(", "after SAFEARRAY")
            self.type_ref()
            self.expect(")", "after the element type of SAFEARRAY")
            ref = TypeRef("SAFEARRAY", safearray=True, line=token.line)
        elif token.value in ("struct", "enum"):
            self.next()
            name = self.expect_ident(f"the name of the {token.value}")
            ref = TypeRef(name.value, idl_name=name.value, line=name.line)
        elif token.value == "union":
            self.fail(token, "unions are not supported")
        else:
            self.next()
            ref = TypeRef(token.value, idl_name=token.value, line=token.line)
        ref.const = const or bool(self.accept("const"))
        while self.accept("*"):
            ref.stars += 1
            self.accept("const")
        return ref

    def dimensions(self, line):
        dims = []
        while self.accept("["):
            tokens = self.collect_until("]")
            self.expect("]")
            if not tokens:
                self.fail(line, "an array needs its size")
            dims.append((self.slice(tokens[0], tokens[-1]), tokens))
        return dims

    # Declarations

    def parse(self):
        while self.peek().kind != "end":
            self.top_level(in_library=False)
        if not self.document.library:
            self.fail(self.peek(), "the file has no library block")
        return self.document

    def top_level(self, in_library):
        token = self.peek()
        if self.accept(";"):
            return
        if token.value == "import" and token.kind == "ident":
            self.next()
            while True:
                name = self.next()
                if name.kind != "string":
                    self.fail(name, "expected the file name of an import")
                self.document.imports.append(Import(unquote(name.value), name.line))
                if not self.accept(","):
                    break
            self.expect(";", "after an import")
            return
        if token.value == "importlib" and token.kind == "ident":
            self.next()
            self.expect("(")
            if self.next().kind != "string":
                self.fail(token, "expected the file name of an importlib")
            self.expect(")")
            self.expect(";", "after importlib")
            return
        if token.value == "cpp_quote" and token.kind == "ident":
            self.next()
            self.expect("(")
            text = self.next()
            if text.kind != "string":
                self.fail(text, "expected the text of cpp_quote")
            self.expect(")")
            self.accept(";")
            self.document.declarations.append(unquote(text.value))
            return
        attrs = self.attributes()
        keyword = self.expect_ident("a declaration")
        if keyword.value == "library":
            if in_library or self.document.library:
                self.fail(keyword, "only one library block is allowed")
            self.library(keyword, attrs)
        elif keyword.value == "interface":
            self.interface(keyword, attrs)
        elif keyword.value == "coclass":
            self.coclass(keyword, attrs)
        elif keyword.value == "schema":
            self.schema(keyword, attrs)
        elif keyword.value == "typedef":
            if attrs:
                self.fail(keyword, "attributes of a typedef follow the keyword typedef")
            self.typedef(keyword)
        elif keyword.value in ("enum", "struct") and self.peek(1).value == "{":
            name = self.expect_ident(f"the name of the {keyword.value}")
            if keyword.value == "enum":
                self.document.declarations.append(self.enum_body(name.value, name.value, attrs, keyword.line))
            else:
                self.document.declarations.append(self.record_body(name.value, name.value, attrs, keyword.line))
            self.expect(";", f"after the {keyword.value}")
        elif keyword.value == "const":
            self.constant(keyword)
        elif keyword.value in ("dispinterface", "module"):
            self.fail(keyword, f"{keyword.value} is not supported; declare a dual interface instead"
                      if keyword.value == "dispinterface" else "module is not supported")
        elif keyword.value == "union":
            self.fail(keyword, "unions are not supported")
        else:
            self.fail(keyword, f"unexpected '{keyword.value}'")

    def library(self, keyword, attrs):
        name = self.expect_ident("the name of the library")
        library = Library(name.value, attrs, keyword.line)
        library.uuid = self.uuid_of(attrs, f"library {name.value}", keyword.line)
        if "version" in attrs:
            version = attrs["version"].text()
            match = re.fullmatch(r"(\d+)(?:\.(\d+))?", version)
            if not match or int(match.group(1)) > 0xFFFF or int(match.group(2) or 0) > 0xFFFF:
                self.fail(attrs["version"].line, f"malformed version '{version}'")
            library.major, library.minor = int(match.group(1)), int(match.group(2) or 0)
        if "helpstring" in attrs:
            library.helpstring = attrs["helpstring"].text()
        if "namespace" in attrs:
            library.namespace = attrs["namespace"].text()
            if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", library.namespace):
                self.fail(attrs["namespace"].line, f"malformed namespace '{library.namespace}'")
        self.document.library = library
        self.expect("{", "to open the library")
        while not self.at("}"):
            if self.peek().kind == "end":
                self.fail(keyword, f"library {name.value} is not closed")
            self.top_level(in_library=True)
        self.expect("}")
        self.accept(";")

    def interface(self, keyword, attrs):
        name = self.expect_ident("the name of the interface")
        interfaces = self.document.interfaces
        existing = interfaces.get(name.value)
        if self.accept(";"):
            if attrs:
                self.fail(keyword, f"a forward declaration of {name.value} takes no attributes")
            if not existing:
                interfaces[name.value] = Interface(name.value, keyword.line, source_path=self.path)
            return
        if name.value in _ROOT_INTERFACES:
            self.fail(name, f"{name.value} is built in and cannot be declared")
        if existing and existing.defined:
            self.fail(name, f"interface {name.value} is already defined at line {existing.line}")
        interface = Interface(name.value, keyword.line, attrs, defined=True, source_path=self.path)
        interface.uuid = self.uuid_of(attrs, f"interface {name.value}", keyword.line)
        if self.accept(":"):
            interface.base = self.expect_ident("the base interface").value
        else:
            self.fail(name, f"interface {name.value} needs a base interface (IUnknown, IDispatch or one of the file)")
        interfaces.pop(name.value, None)  # keep the definition's position, not the forward one's
        interfaces[name.value] = interface
        self.expect("{", "to open the interface")
        while not self.accept("}"):
            if self.peek().kind == "end":
                self.fail(keyword, f"interface {name.value} is not closed")
            interface.methods.append(self.method())
        self.accept(";")

    def method(self):
        attrs = self.attributes()
        start = self.peek()
        result = self.type_ref()
        name = self.expect_ident("the name of a method")
        kinds = [k for k in ("propget", "propput", "propputref") if k in attrs]
        if len(kinds) > 1:
            self.fail(name, f"{name.value} is marked both {kinds[0]} and {kinds[1]}")
        method = Method(name.value, kinds[0] if kinds else "method", result, [], attrs, start.line)
        if "id" in attrs:
            attrs["id"].value = self.expression(attrs["id"].args, {}, attrs["id"].line)
        self.expect("(", f"after {name.value}")
        if self.at("void") and self.peek(1).value == ")":
            self.next()
        if not self.at(")"):
            while True:
                method.params.append(self.param(len(method.params) + 1))
                if not self.accept(","):
                    break
        self.expect(")", f"to close the parameters of {name.value}")
        self.expect(";", f"after {name.value}")
        return method

    def param(self, number):
        attrs = self.attributes()
        start = self.peek()
        ref = self.type_ref()
        name = f"arg{number}"
        if self.peek().kind == "ident":
            name = self.next().value
        dims = self.dimensions(start.line)
        if dims:
            ref.stars += len(dims)  # an array parameter is a pointer
        return Param(name, ref, attrs, [], start.line)

    def coclass(self, keyword, attrs):
        name = self.expect_ident("the name of the class")
        coclass = CoClass(name.value, attrs, [], keyword.line)
        coclass.uuid = self.uuid_of(attrs, f"coclass {name.value}", keyword.line)
        self.expect("{", "to open the class")
        while not self.accept("}"):
            entry_attrs = self.attributes()
            kind = self.expect_ident("interface")
            if kind.value == "dispinterface":
                self.fail(kind, "dispinterface is not supported; declare a dual interface instead")
            if kind.value != "interface":
                self.fail(kind, f"expected 'interface', found '{kind.value}'")
            entry = self.expect_ident("the name of an interface")
            self.expect(";", f"after {entry.value}")
            coclass.entries.append(CoClassEntry(entry.value, entry_attrs, entry.line))
        self.accept(";")
        self.document.coclasses.append(coclass)

    def schema(self, keyword, attrs):
        name = self.expect_ident("the name of the class")
        schema = Schema(name.value, attrs, [], keyword.line)
        self.expect("{", "to open the schema")
        while not self.accept("}"):
            entry_attrs = self.attributes()
            kind = self.expect_ident("property, list or single")
            if kind.value not in ("property", "list", "single"):
                self.fail(kind, f"expected property, list or single, found '{kind.value}'")
            entry = SchemaEntry(kind.value, self.expect_ident(f"the name of the {kind.value}").value, entry_attrs,
                                kind.line)
            if kind.value != "property":
                self.expect(":", f"before the class of {entry.name}")
                entry.target = self.expect_ident(f"the class of {entry.name}").value
            self.expect(";", f"after {entry.name}")
            schema.entries.append(entry)
        self.accept(";")
        self.document.schemas.append(schema)

    def typedef(self, keyword):
        attrs = self.attributes()
        if self.at("enum") and (self.peek(1).value == "{" or self.peek(2).value == "{"):
            self.next()
            tag = self.next().value if self.peek().kind == "ident" else ""
            declaration = self.enum_body("", tag, attrs, keyword.line)
        elif self.at("struct") and (self.peek(1).value == "{" or self.peek(2).value == "{"):
            self.next()
            tag = self.next().value if self.peek().kind == "ident" else ""
            declaration = self.record_body("", tag, attrs, keyword.line)
        elif self.at("union"):
            self.fail(self.peek(), "unions are not supported")
        else:
            ref = self.type_ref()
            while True:
                stars = 0
                while self.accept("*"):
                    stars += 1
                name = self.expect_ident("the name of the type")
                self.document.declarations.append(
                    Typedef(name.value, TypeRef(ref.name, ref.stars + stars, ref.const, ref.safearray,
                                                ref.idl_name, ref.line), name.line))
                if not self.accept(","):
                    break
            self.expect(";", "after the typedef")
            return
        # The declarators after the body: the first names the type, the others are aliases.
        names = []
        while True:
            stars = 0
            while self.accept("*"):
                stars += 1
            declarator = self.expect_ident("the name of the type")
            names.append((declarator.value, stars, declarator.line))
            if not self.accept(","):
                break
        self.expect(";", "after the typedef")
        first, first_stars, _ = names[0]
        if first_stars:
            self.fail(keyword, "the first name of a typedef'd enum or struct cannot be a pointer")
        declaration.name = first
        if not declaration.tag:
            declaration.tag = first
        declaration.aliases = [(n, s) for n, s, _ in names[1:]]
        self.document.declarations.append(declaration)

    def known_constants(self):
        values = {}
        for declaration in self.document.declarations:
            if isinstance(declaration, Constant):
                values[declaration.name] = declaration.value
            elif isinstance(declaration, Enum):
                for member in declaration.members:
                    values[member.name] = member.value
        return values

    def enum_body(self, name, tag, attrs, line):
        self.expect("{", "to open the enumeration")
        members = []
        values = self.known_constants()
        next_value = 0
        while not self.accept("}"):
            member = self.expect_ident("an enumerator")
            expression = ""
            if self.accept("="):
                tokens = self.collect_until(",}")
                if not tokens:
                    self.fail(member, f"{member.value} needs a value after '='")
                expression = self.slice(tokens[0], tokens[-1])
                next_value = self.expression(tokens, values, member.line)
            if not -0x80000000 <= next_value <= 0xFFFFFFFF:
                self.fail(member, f"{member.value} = {next_value} does not fit 32 bits")
            if member.value in values:
                self.fail(member, f"{member.value} is already defined")
            members.append(Enumerator(member.value, expression, next_value, member.line))
            values[member.value] = next_value
            next_value += 1
            if not self.accept(","):
                self.expect("}", "to close the enumeration")
                break
        return Enum(name, tag, members, line)

    def record_body(self, name, tag, attrs, line):
        self.expect("{", "to open the record")
        members = []
        values = self.known_constants()
        while not self.accept("}"):
            self.attributes()
            ref = self.type_ref()
            while True:
                member_name = self.expect_ident("the name of a member")
                dims = [(text, self.expression(tokens, values, member_name.line))
                        for text, tokens in self.dimensions(member_name.line)]
                for text, value in dims:
                    if value <= 0:
                        self.fail(member_name, f"the size of {member_name.value} must be positive")
                members.append(Member(member_name.value, ref, dims, member_name.line))
                if not self.accept(","):
                    break
            self.expect(";", "after a member")
        return Record(name, tag, members, attrs, line)

    def constant(self, keyword):
        ref = self.type_ref()
        name = self.expect_ident("the name of the constant")
        self.expect("=")
        tokens = self.collect_until(";")
        self.expect(";")
        if not tokens:
            self.fail(name, f"{name.value} needs a value")
        value = self.expression(tokens, self.known_constants(), name.line)
        self.document.declarations.append(
            Constant(name.value, ref, self.slice(tokens[0], tokens[-1]), value, keyword.line))


def parse_integer(token, parser):
    text = token.value.rstrip("uUlL")
    if "." in text:
        parser.fail(token, f"expected an integer, found '{token.value}'")
    if text.lower().startswith("0x"):
        return int(text, 16)
    if len(text) > 1 and text.startswith("0"):
        return int(text, 8)
    return int(text)


def describe(token):
    if token.kind == "end":
        return "the end of the file"
    return f"'{token.value}'"


# ----------------------------------------------------------------------------------------------
# Loading and checking

class Loader:
    """Parses a file and the files it imports, and checks the whole."""

    def __init__(self, import_dirs):
        self.import_dirs = import_dirs
        self.loaded = {}  # real path -> Document
        self.loading = []

    def load(self, path):
        real = os.path.realpath(path)
        if real in self.loaded:
            return self.loaded[real]
        if real in self.loading:
            raise IdlError(path, 1, "the file imports itself (through " +
                           " -> ".join(os.path.basename(p) for p in self.loading) + ")")
        self.loading.append(real)
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except OSError as error:
            raise IdlError(path, 1, f"cannot read the file: {error.strerror}")
        document = Parser(text, path).parse()
        for imported in document.imports:
            if imported.file.lower() in _STANDARD_IMPORTS:
                continue
            imported.path = self.find(imported, path)
            imported.document = self.load(imported.path)
        self.loading.pop()
        Checker(document).check()
        self.loaded[real] = document
        return document

    def find(self, imported, importer):
        folders = [os.path.dirname(os.path.abspath(importer))] + self.import_dirs
        for folder in folders:
            candidate = os.path.join(folder, imported.file)
            if os.path.isfile(candidate):
                return candidate
        raise IdlError(importer, imported.line,
                       f"cannot find \"{imported.file}\" (searched {', '.join(folders)})")


def imported_documents(document):
    """Every document that the document imports, directly or not, each once."""
    seen = []

    def visit(doc):
        for imported in doc.imports:
            if imported.document and imported.document not in seen:
                seen.append(imported.document)
                visit(imported.document)

    visit(document)
    return seen


class Checker:
    def __init__(self, document):
        self.document = document
        self.declared = None  # while the types are checked: the names declared so far
        self.path = document.path
        self.imports = imported_documents(document)
        self.interfaces = {}  # every interface in reach, by name
        for doc in self.imports:
            for name, interface in doc.interfaces.items():
                if interface.defined:
                    self.interfaces.setdefault(name, interface)
        self.types = {}  # type name -> declaration, in reach
        for doc in self.imports + [document]:
            for declaration in doc.declarations:
                for name in type_names(declaration):
                    self.types.setdefault(name, declaration)

    def fail(self, line, message):
        raise IdlError(self.path, line, message)

    def check(self):
        self.check_names()
        for name, interface in self.document.interfaces.items():
            if not interface.defined:
                if name not in self.interfaces:
                    self.fail(interface.line, f"interface {name} is declared but never defined")
                continue
            self.interfaces[name] = interface
        # Types are written out in the order of the file, so each must come after what it uses.
        self.declared = {name for doc in self.imports for d in doc.declarations for name in type_names(d)}
        for declaration in self.document.declarations:
            if isinstance(declaration, Typedef):
                self.resolve(declaration.type, f"typedef {declaration.name}")
            elif isinstance(declaration, Record):
                self.declared.add(declaration.tag)
                self.check_record(declaration)
            elif isinstance(declaration, Enum):
                self.check_enum(declaration)
            elif isinstance(declaration, Constant):
                self.resolve(declaration.type, f"constant {declaration.name}")
            self.declared.update(type_names(declaration))
        self.declared = None
        order = list(self.document.interfaces)
        for name, interface in self.document.interfaces.items():
            if interface.defined:
                self.check_interface(interface, order)
        self.check_guids()
        for coclass in self.document.coclasses:
            self.check_coclass(coclass)
        if self.document.schemas:
            SchemaChecker(self).check()

    def check_names(self):
        seen = {}
        for declaration in self.document.declarations:
            for name in type_names(declaration):
                if name in seen:
                    self.fail(declaration.line, f"{name} is already declared at line {seen[name]}")
                seen[name] = declaration.line
        for name, interface in self.document.interfaces.items():
            if name in seen:
                self.fail(interface.line, f"{name} is already declared at line {seen[name]}")
            seen[name] = interface.line
        for coclass in self.document.coclasses:
            if coclass.name in [c.name for c in self.document.coclasses if c is not coclass and c.line < coclass.line]:
                self.fail(coclass.line, f"coclass {coclass.name} is declared twice")

    def resolve(self, ref, where):
        """Checks that a type exists and fills in its C++ spelling."""
        if ref.safearray or not ref.idl_name:
            return
        name = ref.idl_name
        if name in _ROOT_INTERFACES or name in self.interfaces or name in self.document.interfaces:
            if ref.stars == 0:
                self.fail(ref.line, f"interface {name} can only be passed by pointer ({where})")
            ref.name = name
            return
        if name in _PLATFORM_TYPES:
            ref.name = name
            return
        if name in self.types:
            if self.declared is not None and name not in self.declared:
                self.fail(ref.line, f"{name} is used before its declaration at line {self.types[name].line} "
                          f"({where})")
            ref.name = name
            return
        self.fail(ref.line, f"unknown type '{name}' ({where})")

    def is_interface(self, ref):
        return not ref.safearray and (ref.name in _ROOT_INTERFACES or ref.name in self.interfaces or
                                      ref.name in self.document.interfaces)

    def check_enum(self, enum):
        values = [m.value for m in enum.members]
        enum.underlying = "ULONG" if values and max(values) > 0x7FFFFFFF else "LONG"
        if enum.underlying == "ULONG" and min(values) < 0:
            self.fail(enum.line, f"the values of {enum.name} do not fit one 32-bit type")

    def check_record(self, record):
        for member in record.members:
            self.resolve(member.type, f"member {member.name} of {record.name}")
        if "layout" in record.attrs:
            record.layout = self.layout(record)

    def size_of(self, ref, record, member):
        if ref.stars or ref.safearray or self.is_interface(ref):
            self.fail(member.line, f"{record.name}.{member.name} holds a pointer: a [layout] record "
                      "keeps 32-bit keys instead")
        if ref.name in _PLATFORM_TYPES:
            size = _PLATFORM_TYPES[ref.name]
            if size == 0:
                self.fail(member.line, f"{record.name}.{member.name} of type {ref.name} cannot be in a "
                          "[layout] record")
            return size
        declaration = self.types.get(ref.name)
        if isinstance(declaration, Enum):
            return 4
        if isinstance(declaration, Record):
            if not declaration.layout:
                self.fail(member.line, f"{record.name}.{member.name}: {ref.name} has no [layout]")
            return declaration.layout[0]
        if isinstance(declaration, Typedef):
            return self.size_of(declaration.type, record, member)
        self.fail(member.line, f"{record.name}.{member.name}: the size of {ref.name} is not known")

    def layout(self, record):
        """Size and member offsets of a packed record."""
        offset = 0
        offsets = []
        for member in record.members:
            size = self.size_of(member.type, record, member)
            for _, count in member.dims:
                size *= count
            offsets.append((member.name, offset))
            offset += size
        return offset, offsets

    def check_interface(self, interface, order):
        name = interface.name
        base = interface.base
        if base not in _ROOT_INTERFACES:
            if base == name:
                self.fail(interface.line, f"interface {name} cannot derive from itself")
            own = self.document.interfaces.get(base)
            if own and own.defined:
                if order.index(base) > order.index(name):
                    self.fail(interface.line, f"the base {base} of {name} must be defined before it")
            elif base not in self.interfaces:
                self.fail(interface.line, f"unknown base interface '{base}' of {name}")
        if "dual" in interface.attrs and not self.derives_from_dispatch(interface):
            self.fail(interface.line, f"dual interface {name} must derive from IDispatch")
        members = {}
        dispids = {}
        for method in interface.methods:
            where = f"{name}::{method.raw_name}"
            self.resolve(method.result, where)
            if method.raw_name in members:
                self.fail(method.line, f"{where} is already declared at line {members[method.raw_name]}")
            members[method.raw_name] = method.line
            if method.dispid is not None:
                other = dispids.get(method.dispid)
                if other and other[0] != method.name:
                    self.fail(method.line, f"id({method.dispid}) of {method.name} is already used by "
                              f"{other[0]} at line {other[1]}")
                dispids[method.dispid] = (method.name, method.line)
            names = set()
            for index, param in enumerate(method.params):
                self.resolve(param.type, f"parameter {param.name} of {where}")
                if param.name in names:
                    self.fail(param.line, f"{where} has two parameters named {param.name}")
                names.add(param.name)
                if param.is_out and not param.type.stars:
                    self.fail(param.line, f"[out] parameter {param.name} of {where} must be a pointer")
                if param.is_retval:
                    if not param.is_out:
                        self.fail(param.line, f"[retval] parameter {param.name} of {where} must be [out]")
                    if index != len(method.params) - 1:
                        self.fail(param.line, f"[retval] parameter {param.name} of {where} must be the last")
            if method.kind == "propget":
                if not method.params or not method.params[-1].is_retval:
                    self.fail(method.line, f"[propget] {where} needs an [out, retval] last parameter")
            elif method.kind in ("propput", "propputref"):
                if not method.params:
                    self.fail(method.line, f"[{method.kind}] {where} needs the new value as parameter")
                for param in method.params:
                    if param.is_out:
                        self.fail(param.line, f"[{method.kind}] {where} takes [in] parameters only")
            if method.result.name != "HRESULT" and (method.kind != "method" or "dual" in interface.attrs):
                self.fail(method.line, f"{where} must return HRESULT")

    def derives_from_dispatch(self, interface):
        seen = set()
        while interface and interface.name not in seen:
            seen.add(interface.name)
            if interface.base == "IDispatch":
                return True
            interface = self.interfaces.get(interface.base) or self.document.interfaces.get(interface.base)
        return False

    def check_guids(self):
        seen = {}
        items = [(self.document.library.uuid, f"library {self.document.library.name}", self.document.library.line)]
        items += [(i.uuid, f"interface {i.name}", i.line) for i in self.document.interfaces.values() if i.defined]
        items += [(c.uuid, f"coclass {c.name}", c.line) for c in self.document.coclasses]
        for uuid, what, line in items:
            if uuid in seen:
                self.fail(line, f"{what} has the uuid of {seen[uuid]}")
            seen[uuid] = what

    def check_coclass(self, coclass):
        defaults = 0
        for entry in coclass.entries:
            if entry.name not in _ROOT_INTERFACES and entry.name not in self.interfaces:
                self.fail(entry.line, f"unknown interface '{entry.name}' in coclass {coclass.name}")
            if "default" in entry.attrs and "source" not in entry.attrs:
                defaults += 1
        if defaults > 1:
            self.fail(coclass.line, f"coclass {coclass.name} has more than one [default] interface")
        if "progid" in coclass.attrs:
            progid = coclass.attrs["progid"].text()
            if not re.fullmatch(r"[A-Za-z_][\w.]*\.\d+", progid):
                self.fail(coclass.attrs["progid"].line,
                          f"the progid \"{progid}\" must end with a version number (\"Server.Class.1\")")
        if "threading" in coclass.attrs:
            model = coclass.attrs["threading"].text()
            if model not in _THREADING:
                self.fail(coclass.attrs["threading"].line, f"unknown threading model '{model}'")


def type_names(declaration):
    if isinstance(declaration, (Enum, Record)):
        names = [declaration.name]
        if declaration.tag and declaration.tag != declaration.name:
            names.append(declaration.tag)
        return names + [alias for alias, _ in declaration.aliases]
    if isinstance(declaration, Typedef):
        return [declaration.name]
    return []


# ----------------------------------------------------------------------------------------------
# Output

LINE_LENGTH = 110


def call_line(head, arguments, tail, indent="  "):
    """`head(arguments)tail`, with the arguments on lines of their own under the parenthesis when
    the whole does not fit one line."""
    line = f"{head}({', '.join(arguments)}){tail}"
    if len(line) <= LINE_LENGTH or len(arguments) < 2:
        return [line]
    lines = [f"{head}({arguments[0]},"]
    align = " " * (len(head) + 1)
    for argument in arguments[1:-1]:
        lines.append(f"{align}{argument},")
    lines.append(f"{align}{arguments[-1]}){tail}")
    return lines


def items_line(head, items, tail):
    """`head` and the items separated by commas, then `tail`: on one line when they fit, else one
    item a line under the first."""
    line = head + ", ".join(items) + tail
    if len(line) <= LINE_LENGTH or len(items) < 2:
        return [line]
    align = " " * len(head)
    return [head + items[0] + ","] + [align + item + "," for item in items[1:-1]] + [align + items[-1] + tail]


def guid_text(uuid):
    return f'platform::GuidFromText("{uuid}")'


def guid_constant(kind, name, uuid):
    line = f"inline constexpr {kind} {name} = {guid_text(uuid)};"
    if len(line) <= LINE_LENGTH:
        return [line]
    return [f"inline constexpr {kind} {name} =", f"    {guid_text(uuid)};"]


class Writer:
    def __init__(self, document, server):
        self.document = document
        self.library = document.library
        self.server = server or self.library.name
        self.checker_interfaces = {}
        for doc in imported_documents(document) + [document]:
            for name, interface in doc.interfaces.items():
                if interface.defined:
                    self.checker_interfaces[name] = interface
        self.own = [i for i in document.interfaces.values() if i.defined]
        self.uses = set()

    # Names

    def is_interface_name(self, name):
        return name in _ROOT_INTERFACES or name in self.checker_interfaces

    def method_names(self, interface_name):
        """Raw and wrapper names of an interface and its bases."""
        names = set()
        while interface_name:
            if interface_name in _ROOT_INTERFACES:
                names.update(_ROOT_INTERFACES[interface_name])
                if interface_name == "IDispatch":
                    interface_name = "IUnknown"
                    continue
                break
            interface = self.checker_interfaces[interface_name]
            for method in interface.methods:
                names.add(method.raw_name)
                wrapper = self.wrapper_name(method)
                if wrapper:
                    names.add(wrapper)
            interface_name = interface.base
        return names

    @staticmethod
    def wrapper_name(method):
        if method.result.name != "HRESULT":
            return None
        if method.kind == "propget":
            return "Get" + method.name
        if method.kind == "propput":
            return "Put" + method.name
        if method.kind == "propputref":
            return "PutRef" + method.name
        if method.params and method.params[-1].is_retval:
            return method.name + "Value"
        return None

    # Header

    def header(self, idl_name):
        lib = self.library
        out = []
        description = f' ("{lib.helpstring}")' if lib.helpstring else ""
        out.append(f"// Type library {lib.name} {lib.major}.{lib.minor}{description}.")
        out.append(f"// Generated from {idl_name} by tools/typelib/typelib.py: edit the description, not this file.")
        out.append("#pragma once")
        out.append("")
        body = self.header_body()
        includes = ["Platform/Com/ComError.h", "Platform/Com/ComPtr.h", "Platform/Com/Dispatch.h",
                    "Platform/Com/TypeLibrary.h"]
        if "variant" in self.uses:
            includes.append("Platform/Com/VariantT.h")
        if "safearray" in self.uses:
            includes.append("Platform/Com/SafeArray.h")
        if "offsetof" in self.uses:
            out.append("#include <cstddef>")
            out.append("")
        for include in sorted(includes):
            out.append(f'#include "{include}"')
        imports = [i.document.library.name for i in self.document.imports if i.document]
        if imports:
            out.append("")
            for name in imports:
                out.append(f'#include "{name}.h"')
        out.append("")
        out.extend(body)
        while out and out[-1] == "":
            out.pop()
        return "\n".join(out) + "\n"

    def header_body(self):
        lib = self.library
        out = guid_constant("GUID", f"LIBID_{lib.name}", lib.uuid) + [""]
        declarations = self.document.declarations
        constants = [d for d in declarations if isinstance(d, Constant)]
        for constant in constants:
            out.append(f"inline constexpr {constant.type.cpp()} {constant.name} = {constant.expression};")
        if constants:
            out.append("")
        imported = {name for doc in imported_documents(self.document) for name in doc.interfaces}
        forward = [i.name for i in self.document.interfaces.values() if i.defined or i.name not in imported]
        if forward:
            for name in forward:
                out.append(f"struct {name};")
            out.append("")
        # Enumerations and records stand apart; runs of type names and quoted lines stay together.
        for declaration in declarations:
            if isinstance(declaration, Enum):
                out.extend(self.enum(declaration) + [""])
            elif isinstance(declaration, Record):
                out.extend(self.record(declaration) + [""])
            elif isinstance(declaration, Typedef):
                out.append(f"typedef {declaration.type.cpp()} {declaration.name};")
                if declaration.type.safearray:
                    self.uses.add("safearray")
            elif isinstance(declaration, str):
                out.append(declaration)
        if out[-1] != "":
            out.append("")
        bodies = []
        for interface in self.own:
            bodies.extend(self.interface(interface))
        root_pointers = sorted(self.uses & {"IUnknown", "IDispatch"})
        ns = lib.namespace
        if (self.own or root_pointers) and ns:
            # The identifiers of a namespace's interfaces are declared at global scope, between
            # the namespace's declarations and its interface bodies, which use them.
            for interface in self.own:
                out.extend(guid_constant("IID", f"IID_{interface.name}", interface.uuid))
            out += ["", f"}}  // namespace {ns}", ""]
            for interface in self.own:
                out.extend(call_line("DECLARE_UUIDOF", [f"{ns}::{interface.name}", f"{ns}::IID_{interface.name}"], ";"))
            out += ["", f"namespace {ns} {{", ""]
            for name in root_pointers:
                out.append(f"_COM_SMARTPTR_TYPEDEF({name}, __uuidof({name}));")
            for interface in self.own:
                name = interface.name
                out.extend(call_line("_COM_SMARTPTR_TYPEDEF", [name, f"__uuidof({name})"], ";"))
            out.append("")
        elif self.own or root_pointers:
            for name in root_pointers:
                out.append(f"_COM_SMARTPTR_TYPEDEF({name}, __uuidof({name}));")
            # Guarded, so that an interface that two libraries both declare is declared once.
            for interface in self.own:
                name = interface.name
                out.append(f"#ifndef TYPELIB_{name}_IDENTIFIER")
                out.append(f"#define TYPELIB_{name}_IDENTIFIER")
                out.extend(guid_constant("IID", f"IID_{name}", interface.uuid))
                out.extend(call_line("DECLARE_UUIDOF", [name, f"IID_{name}"], ";"))
                out.extend(call_line("_COM_SMARTPTR_TYPEDEF", [name, f"__uuidof({name})"], ";"))
                out.append("#endif")
            out.append("")
        out.extend(bodies)
        for coclass in self.document.coclasses:
            out.extend(guid_constant("CLSID", f"CLSID_{coclass.name}", coclass.uuid))
        if self.document.coclasses:
            out.append("")
        out.append("// What the library's server registers (the classes, the interfaces and the library).")
        out.append(f"extern const platform::TypeLibrary TYPELIB_{lib.name};")
        if ns:
            out = [f"namespace {ns} {{", ""] + out + ["", f"}}  // namespace {ns}"]
        return out

    def enum(self, enum):
        out = [f"enum {enum.tag} : {enum.underlying} {{"]
        for member in enum.members:
            value = f" = {member.expression}" if member.expression else ""
            out.append(f"  {member.name}{value},")
        out.append("};")
        if enum.name != enum.tag:
            out.append(f"typedef {enum.tag} {enum.name};")
        for alias, stars in enum.aliases:
            out.append(f"typedef {enum.tag}{'*' * stars} {alias};")
        return out

    def record(self, record):
        layout = record.layout
        out = []
        if layout:
            out.append("#pragma pack(push, 1)")
        out.append(f"struct {record.tag} {{")
        for member in record.members:
            dims = "".join(f"[{text}]" for text, _ in member.dims)
            if member.type.safearray:
                self.uses.add("safearray")
            out.append(f"  {member.type.cpp()} {member.name}{dims};")
        out.append("};")
        if layout:
            out.append("#pragma pack(pop)")
            size, offsets = layout
            out.append(f"static_assert(sizeof({record.tag}) == {size});")
            for name, offset in offsets:
                out.append(f"static_assert(offsetof({record.tag}, {name}) == {offset});")
            self.uses.add("offsetof")
        if record.name != record.tag:
            out.append(f"typedef {record.tag} {record.name};")
        for alias, stars in record.aliases:
            out.append(f"typedef {record.tag}{'*' * stars} {alias};")
        return out

    def interface(self, interface):
        name = interface.name
        guard = f"{self.library.namespace}_{name}" if self.library.namespace else name
        out = [f"#ifndef TYPELIB_{guard}_INTERFACE", f"#define TYPELIB_{guard}_INTERFACE"]
        out.append(f"struct {name} : public {interface.base} {{")
        for method in interface.methods:
            params = [self.raw_param(p) for p in method.params]
            if method.result.name == "HRESULT":
                out.extend(call_line(f"  STDMETHOD({method.raw_name})", params, " = 0;"))
            else:
                out.extend(call_line(f"  STDMETHOD_({method.result.cpp()}, {method.raw_name})", params, " = 0;"))
        wrappers = self.wrappers(interface)
        if wrappers:
            out.append("")
            out.append("  // Throwing forms: a failure raises _com_error with the callee's error information.")
            out.extend(wrappers)
        out.append("")
        out.append(" protected:")
        out.append(f"  ~{name}() = default;")
        out.append("};")
        out.append("#endif")
        out.append("")
        return out

    def raw_param(self, param):
        if param.type.safearray:
            self.uses.add("safearray")
        if param.type.name in ("VARIANT", "VARIANTARG"):
            self.uses.add("variant")
        return f"{param.type.cpp()} {param.name}"

    def wrappers(self, interface):
        taken = self.method_names(interface.base)
        taken.update(m.raw_name for m in interface.methods)
        out = []
        for method in interface.methods:
            wrapper = self.wrapper_name(method)
            if not wrapper:
                continue
            if wrapper in taken:
                out.append(f"  // No throwing form of {method.raw_name}: {wrapper} is a method of its own.")
                continue
            taken.add(wrapper)
            out.extend(self.wrapper(interface, method, wrapper))
        return out

    def wrapper(self, interface, method, wrapper):
        params = method.params
        retval = params[-1] if params and params[-1].is_retval else None
        if retval:
            params = params[:-1]
        names = {p.name for p in method.params}
        local = self.unique("result", names)
        declared = [self.wrapper_param(p) for p in params]
        arguments = [p.name for p in params] + (["&" + local] if retval else [])
        body = self.checked_call(interface, method, arguments, names)
        if not retval:
            return call_line(f"  void {wrapper}", declared, " {") + body + ["  }"]
        value = retval.type.pointee()
        if value.safearray:
            self.uses.add("safearray")
        if value.name == "BSTR" and value.stars == 0 and not value.safearray:
            result, init, give = "_bstr_t", [f"BSTR {local} = nullptr;"], f"_bstr_t({local}, false)"
        elif value.name in ("VARIANT", "VARIANTARG") and value.stars == 0:
            self.uses.add("variant")
            result = "_variant_t"
            init = [f"VARIANT {local};", f"VariantInit(&{local});"]
            give = f"_variant_t({local}, false)"
        elif value.stars == 1 and not value.safearray and self.is_interface_name(value.name):
            if value.name in _ROOT_INTERFACES:
                self.uses.add(value.name)
            result, init, give = f"{value.name}Ptr", [f"{value.name}* {local} = nullptr;"], \
                f"{value.name}Ptr({local}, false)"
        else:
            result, init, give = value.cpp(), [f"{value.cpp()} {local}{{}};"], local
        return (call_line(f"  {result} {wrapper}", declared, " {") + [f"    {line}" for line in init] + body +
                [f"    return {give};", "  }"])

    @staticmethod
    def unique(name, taken):
        while name in taken:
            name += "_"
        return name

    def checked_call(self, interface, method, arguments, names):
        """The raw call, raising its failure; a call too long for one line keeps its result first."""
        check = "    ::platform::CheckResult({}, this, __uuidof(" + interface.name + "));"
        line = check.format(f"{method.raw_name}({', '.join(arguments)})")
        if len(line) <= LINE_LENGTH:
            return [line]
        hr = self.unique("hr", names)
        return call_line(f"    const HRESULT {hr} = {method.raw_name}", arguments, ";") + [check.format(hr)]

    def wrapper_param(self, param):
        ref = param.type
        if not param.is_out and not ref.safearray and ref.stars == 0:
            if ref.name == "BSTR":
                return f"const _bstr_t& {param.name}"
            if ref.name in ("VARIANT", "VARIANTARG"):
                self.uses.add("variant")
                return f"const _variant_t& {param.name}"
        return f"{ref.cpp()} {param.name}"

    # Source

    def source(self, idl_name):
        lib = self.library
        out = [f"// Registration data of the type library {lib.name}.",
               f"// Generated from {idl_name} by tools/typelib/typelib.py: edit the description, not this file.",
               f'#include "{lib.name}.h"', "", "#include <iterator>", ""]
        if lib.namespace:
            out += [f"namespace {lib.namespace} {{", ""]
        out += ["namespace {", ""]
        classes = [c for c in self.document.coclasses if "noncreatable" not in c.attrs]
        if classes:
            out.append("constexpr platform::TypeLibraryClass kClasses[] = {")
            for coclass in classes:
                progid = coclass.attrs["progid"].text() if "progid" in coclass.attrs else \
                    f"{self.server}.{coclass.name}.1"
                independent = re.sub(r"\.\d+$", "", progid)
                description = coclass.attrs["helpstring"].text() if "helpstring" in coclass.attrs else \
                    f"{coclass.name} Class"
                threading = _THREADING[coclass.attrs["threading"].text()] if "threading" in coclass.attrs \
                    else "Free"
                threading = cpp_string(threading) if threading else "nullptr"
                out.extend(items_line("    {", [f"&CLSID_{coclass.name}", cpp_string(coclass.name)], ","))
                out.extend(items_line("     {", [cpp_string(progid), cpp_string(independent)], ","))
                out.extend(items_line("      ", [cpp_string(description), threading, f"&LIBID_{lib.name}"],
                                      "}},"))
            out.append("};")
            out.append("")
        if self.own:
            out.append("constexpr platform::TypeLibraryInterface kInterfaces[] = {")
            for interface in self.own:
                out.append(f"    {{&IID_{interface.name}, {cpp_string(interface.name)}}},")
            out.append("};")
            out.append("")
        out.append("}  // namespace")
        out.append("")
        out.append(f"const platform::TypeLibrary TYPELIB_{lib.name} = {{")
        out.append(f"    &LIBID_{lib.name}, {cpp_string(lib.name)}, {cpp_string(lib.helpstring)}, "
                   f"{lib.major}, {lib.minor},")
        class_table = "kClasses, std::size(kClasses)" if classes else "nullptr, 0"
        interface_table = "kInterfaces, std::size(kInterfaces)" if self.own else "nullptr, 0"
        out.append(f"    {class_table}, {interface_table}}};")
        if lib.namespace:
            out += ["", f"}}  // namespace {lib.namespace}"]
        return "\n".join(out) + "\n"


# ----------------------------------------------------------------------------------------------
# Proxies and stubs
#
# With --proxies, the generator writes <Library>Proxies.h and <Library>Proxies.cpp: for each
# interface of the file, the table of its methods and parameters, a proxy class and one stub
# function a method (Platform/Com/Marshalling.h), and the library PROXYSTUBS_<Library> that
# enters the process's set when the binary loads. Parameters are numbers (of 1, 2, 4 or 8 bytes,
# enumerations included), BSTR, VARIANT, SAFEARRAY, GUID and interface pointers, by value or by
# one pointer; anything else cannot travel between programs and is an error.

_WIRE_BYTES = {1: "Bytes1", 2: "Bytes2", 4: "Bytes4", 8: "Bytes8"}
_WIRE_NAMES = {"BSTR": "Bstr", "VARIANT": "Variant", "VARIANTARG": "Variant", "GUID": "Guid", "IID": "Guid",
               "CLSID": "Guid"}
_GUID_REFERENCES = {"REFIID", "REFCLSID", "REFGUID"}


class ProxyWriter:
    def __init__(self, document):
        self.document = document
        self.library = document.library
        self.path = document.path
        self.interfaces = {}
        self.types = {}
        for doc in imported_documents(document) + [document]:
            for name, interface in doc.interfaces.items():
                if interface.defined:
                    self.interfaces[name] = interface
            for declaration in doc.declarations:
                for name in type_names(declaration):
                    self.types.setdefault(name, declaration)
        self.own = [i for i in document.interfaces.values() if i.defined]
        self.flags = set()  # the parameter flags the tables use

    def fail(self, line, message):
        raise IdlError(self.path, line, message)

    def chain(self, interface):
        """The methods of the interface and its bases, in slot order from slot 3."""
        chain = []
        current = interface
        while True:
            if "dual" in current.attrs or current.base == "IDispatch":
                self.fail(current.line, f"{current.name} derives from IDispatch: it is not marshalled")
            chain = current.methods + chain
            if current.base == "IUnknown":
                return chain
            current = self.interfaces[current.base]

    def wire(self, ref, line, where):
        """(wire type, iid expression, pointer level) of a type."""
        if ref.safearray:
            return "SafeArray", "nullptr", ref.stars
        name, stars = ref.name, ref.stars
        while True:
            if name in _ROOT_INTERFACES or name in self.interfaces:
                return "Interface", f"&IID_{name}", stars - 1
            if name == "LPUNKNOWN":
                return "Interface", "&IID_IUnknown", stars
            if name in _WIRE_NAMES:
                return _WIRE_NAMES[name], "nullptr", stars
            if name in _GUID_REFERENCES:
                return "Guid", "nullptr", stars
            size = _PLATFORM_TYPES.get(name)
            if size in _WIRE_BYTES:
                return _WIRE_BYTES[size], "nullptr", stars
            declaration = self.types.get(name)
            if isinstance(declaration, Enum):
                return "Bytes4", "nullptr", stars
            if isinstance(declaration, Typedef):
                if declaration.type.safearray:
                    return "SafeArray", "nullptr", stars + declaration.type.stars
                name, stars = declaration.type.name, stars + declaration.type.stars
                continue
            self.fail(line, f"{where}: a {name} cannot travel between programs")

    def param(self, interface, method, param):
        where = f"parameter {param.name} of {interface.name}::{method.raw_name}"
        wire, iid, level = self.wire(param.type, param.line, where)
        if level not in (0, 1):
            self.fail(param.line, f"{where}: only values and single pointers travel between programs")
        if level == 0 and param.is_out:
            self.fail(param.line, f"{where}: an [out] parameter must be a pointer")
        if level == 0:
            flags = "kIn"
        elif param.is_in and param.is_out:
            flags = "kInOut"
        elif param.is_out:
            flags = "kOut"
        else:
            flags = "kInByPointer"
        self.flags.add(flags)
        return f"{{WireType::{wire}, {flags}, {iid}}}"

    @staticmethod
    def is_guid_reference(param):
        return param.type.name in _GUID_REFERENCES and not param.type.stars

    def header(self, idl_name):
        lib = self.library
        out = [f"// Proxies and stubs of the type library {lib.name}.",
               f"// Generated from {idl_name} by tools/typelib/typelib.py: edit the description, not this file.",
               "#pragma once", "", '#include "Platform/Com/Marshalling.h"', ""]
        if lib.namespace:
            out += [f"namespace {lib.namespace} {{", ""]
        out.append("// Marshals the library's interfaces between programs (a proxy/stub library's DllRegisterServer")
        out.append("// registers it); it is in this process's set while the binary is loaded.")
        out.append(f"extern const platform::ProxyStubLibrary PROXYSTUBS_{lib.name};")
        if lib.namespace:
            out += ["", f"}}  // namespace {lib.namespace}"]
        return "\n".join(out) + "\n"

    def source(self, idl_name):
        lib = self.library
        if not self.own:
            self.fail(lib.line, f"the library {lib.name} defines no interface to marshal")
        out = [f"// Proxies and stubs of the type library {lib.name}.",
               f"// Generated from {idl_name} by tools/typelib/typelib.py: edit the description, not this file.",
               f'#include "{lib.name}Proxies.h"', "", "#include <cstdint>", "#include <iterator>", "",
               f'#include "{lib.name}.h"', ""]
        if lib.namespace:
            out += [f"namespace {lib.namespace} {{", ""]
        bodies = []
        for interface in self.own:
            bodies.extend(self.interface(interface))
        flags = {"kIn": "platform::kParamIn",
                 "kOut": "platform::kParamOut | platform::kParamPointer",
                 "kInOut": "platform::kParamIn | platform::kParamOut | platform::kParamPointer",
                 "kInByPointer": "platform::kParamIn | platform::kParamPointer"}
        out += ["namespace {", ""]
        if self.flags:
            out += ["using platform::WireType;", ""]
            out += [f"constexpr uint8_t {name} = {value};" for name, value in flags.items() if name in self.flags]
            out.append("")
        out.extend(bodies)
        out.append("constexpr platform::InterfaceMarshal kInterfaces[] = {")
        for interface in self.own:
            name = interface.name
            slots = 3 + len(self.chain(interface))
            out.extend(items_line("    {", [f"&IID_{name}", f'"{name}"', str(slots), f"k{name}Methods",
                                         f"Create{name}Proxy", f"Destroy{name}Proxy"], "},"))
        out.append("};")
        out.append("")
        out.append("}  // namespace")
        out.append("")
        first = self.own[0].name
        out.append(f"const platform::ProxyStubLibrary PROXYSTUBS_{lib.name} = {{")
        out.append(f"    &IID_{first}, kInterfaces, std::size(kInterfaces)}};")
        out.append("")
        out.append("namespace {")
        out.append(f"const platform::ProxyStubRegistrar s_registrar(PROXYSTUBS_{lib.name});")
        out.append("}  // namespace")
        if lib.namespace:
            out += ["", f"}}  // namespace {lib.namespace}"]
        return "\n".join(out) + "\n"

    def interface(self, interface):
        name = interface.name
        methods = self.chain(interface)
        for method in methods:
            if method.result.name != "HRESULT":
                self.fail(method.line, f"{name}::{method.raw_name} does not return HRESULT: it is not marshalled")
        proxy = f"{name[1:] if name.startswith('I') and len(name) > 1 else name}Proxy"
        out = [f"// {name}", ""]
        # The parameter tables.
        tables = []
        for method in methods:
            if method.params:
                entries = [self.param(interface, method, p) for p in method.params]
                table = f"k{name}_{method.raw_name}"
                head = f"constexpr platform::ParamMarshal {table}[] = {{"
                line = head + ", ".join(entries) + "};"
                if len(line) <= LINE_LENGTH:
                    out.append(line)
                else:
                    out.append(head)
                    out.extend(f"    {entry}," for entry in entries)
                    out.append("};")
                tables.append(table)
            else:
                tables.append("nullptr")
        out.append("")
        # The proxy.
        out.append(f"class {proxy} final : public {name} {{")
        out.append(" public:")
        out.append(f"  explicit {proxy}(platform::ProxyLink& link) : m_link(link) {{}}")
        out.append("  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {")
        out.append("    return m_link.QueryInterface(iid, object);")
        out.append("  }")
        out.append("  STDMETHODIMP_(ULONG) AddRef() override { return m_link.AddRef(); }")
        out.append("  STDMETHODIMP_(ULONG) Release() override { return m_link.Release(); }")
        for slot, method in enumerate(methods, start=3):
            params = [f"{p.type.cpp()} {p.name}" for p in method.params]
            out.extend(call_line(f"  STDMETHODIMP {method.raw_name}", params, " override {"))
            if method.params:
                addresses = [f"const_cast<GUID*>(&{p.name})" if self.is_guid_reference(p) else f"&{p.name}"
                             for p in method.params]
                out.extend(items_line("    void* args[] = {", addresses, "};"))
                out.append(f"    return m_link.Call({slot}, args);")
            else:
                out.append(f"    return m_link.Call({slot}, nullptr);")
            out.append("  }")
        out.append("")
        out.append(" private:")
        out.append("  platform::ProxyLink& m_link;")
        out.append("};")
        out.append("")
        out.append(f"void* Create{name}Proxy(platform::ProxyLink& link) {{")
        out.append(f"  return static_cast<{name}*>(new {proxy}(link));")
        out.append("}")
        out.append(f"void Destroy{name}Proxy(void* proxy) {{")
        out.append(f"  delete static_cast<{proxy}*>(static_cast<{name}*>(proxy));")
        out.append("}")
        out.append("")
        # The stubs.
        for method in methods:
            stub = f"Stub{name}_{method.raw_name}"
            out.append(f"HRESULT {stub}(void* object, void** args) {{")
            arguments = []
            for index, p in enumerate(method.params):
                if self.is_guid_reference(p):
                    arguments.append(f"*static_cast<const GUID*>(args[{index}])")
                else:
                    arguments.append(f"*static_cast<{p.type.cpp()}*>(args[{index}])")
            if not method.params:
                out.append("  (void)args;")
            call = call_line(f"  return static_cast<{name}*>(object)->{method.raw_name}", arguments, ";")
            if len(call) == 1 and len(call[0]) > LINE_LENGTH:
                head = f"  return static_cast<{name}*>(object)->{method.raw_name}("
                call = [head, f"      {', '.join(arguments)});"]
            out.extend(call)
            out.append("}")
        out.append("")
        out.append(f"constexpr platform::MethodMarshal k{name}Methods[] = {{")
        for method, table in zip(methods, tables):
            out.extend(items_line("    {", [f'"{method.raw_name}"', table, str(len(method.params)),
                                         f"Stub{name}_{method.raw_name}"], "},"))
        out.append("};")
        out.append("")
        return out


# ----------------------------------------------------------------------------------------------
# Setup-object schemas
#
#   [group(Material_GROUP, "Material_GROUP"), own(CreateDefaultTree)]
#   schema Material {
#     [tag(Material_UT_DENSITY), type(hxt_TYPE_DOUBLE), default(0.0), hook] property Density;
#     [tag(Encoder_GROUP), name("Encoder_GROUP"), default(2)] list Encoder : Encoder;
#     [tag(Mechanical_GROUP), name("Mechanical_GROUP"), default(1)] single MechanicalGroup : Mechanical;
#     [tag(Device_GROUP), name("Device_GROUP"), convert] list Device_UseOnlyToConvert : Device;
#   };
#
# A schema describes the setup object of the library's coclass of the same name for the group
# engine: the group's tag and name, then in copying order its properties (SetX and GetX of the
# class interface; tag, item type, default; [hook]: a change hook written by hand; a text,
# hxt_TYPE_STRING, has BSTR accessors and starts empty, or with its default("...") or textid(N), string N
# of the server's string table; a block, hxt_TYPE_BINARY, is either
# bytes(N), N bytes through SetX(T*) and GetX(T*), zero-filled by default, or size(S), max(N): at
# most N bytes through SetX(T*, ULONG size) and GetX(T*), its size kept in the hxt_TYPE_ULONG
# property S of the same schema, which has a getter only and follows the block; [quiet]: a
# block or number whose memory-mode changes never mark the document) and its
# children (a list: AddN, FindN, GetN, GetNQty, InsertN, RemoveN; a single child: CreateN and GetN;
# default(n): how many CreateDefaultTree makes; [convert]: read from old files for their conversion
# only, so neither copied nor counted in the size; filetype(E_HXTIFF_FILE_TYPE_..): a child that
# only counts in documents of that file type, made by CreateDefaultTree, copied, sized and
# processed there alone, though read from any file that holds it). The engine runs
# CreateDefaultTree, InitWithFileOrDefault, Refresh, Transfert, GetSize and the accessors of the
# properties and children unless own(...) names them. Every other method of the interface is the
# class's own and is written by hand. [children_first] on the schema makes Transfert copy the
# children before the properties.
# A property whose setter is written by hand is marked so in its schema (ownSetter): a copy
# between two groups of the engine reaches it through that setter alone.
# For each schema the generator writes Co<Name>.h and Co<Name>.cpp: the class, its schema table and
# the methods that forward to the engine.

# Item types of properties and the size of their element; a text's element is one UTF-16 unit.
_ITEM_TYPES = {"hxt_TYPE_STRING": 2, "hxt_TYPE_CHAR": 1, "hxt_TYPE_UCHAR": 1, "hxt_TYPE_SHORT": 2,
               "hxt_TYPE_USHORT": 2, "hxt_TYPE_LONG": 4, "hxt_TYPE_ULONG": 4, "hxt_TYPE_FLOAT": 4,
               "hxt_TYPE_DOUBLE": 8}
_TEXT_TYPE = "hxt_TYPE_STRING"
_BLOCK_TYPE = "hxt_TYPE_BINARY"
_SIZE_TYPE = "hxt_TYPE_ULONG"
_ENGINE_OPERATIONS = ["CreateDefaultTree", "InitWithFileOrDefault", "Refresh", "Transfert", "GetSize"]


@dataclass
class GroupProperty:
    name: str
    tag: str
    item_type: str
    size: int
    default: str
    hook: bool
    setter: Method  # None for the size of a block
    getter: Method
    fixed: int = 0        # a block of this many bytes
    size_item: str = ""   # a block whose size this property holds
    max_size: int = 0
    quiet: bool = False
    block: str = ""       # the size of this block
    text: str = None  # a text's default
    text_id: int = 0  # a text whose default is this string of the server's table


@dataclass
class GroupChild:
    kind: str  # list or single
    name: str
    tag: str
    group_name: str
    coclass: str
    interface: str
    default_count: int
    methods: dict  # role -> Method: add, find, get, qty, insert, remove / create, get
    convert: bool = False  # read for the conversion of old files only: not copied, not sized
    file_type: str = ""  # the enumerator of the only file type the child counts in, or ""


@dataclass
class GroupClass:
    name: str  # the coclass
    class_name: str  # Co<Name>
    interface: Interface
    tag: str
    group_name: str
    properties: list
    children: list
    bodies: dict = field(default_factory=dict)  # method raw name -> the engine call it forwards to
    own: list = field(default_factory=list)     # methods written by hand
    children_first: bool = False                # Transfert copies the children, then the properties
    engine: Interface = None                    # the engine's group interface, when in reach


class SchemaChecker:
    def __init__(self, checker):
        self.checker = checker
        self.document = checker.document
        self.coclasses = {}
        self.enumerators = {}
        for doc in checker.imports + [self.document]:
            for coclass in doc.coclasses:
                self.coclasses.setdefault(coclass.name, coclass)
            for declaration in doc.declarations:
                if isinstance(declaration, Enum):
                    for member in declaration.members:
                        self.enumerators.setdefault(member.name, member.value)

    def fail(self, line, message):
        self.checker.fail(line, message)

    def check(self):
        seen = set()
        for schema in self.document.schemas:
            if schema.name in seen:
                self.fail(schema.line, f"schema {schema.name} is declared twice")
            seen.add(schema.name)
            schema.model = self.group(schema)

    def default_interface(self, coclass, line):
        entries = [e for e in coclass.entries if "default" in e.attrs] or coclass.entries
        if not entries or entries[0].name in _ROOT_INTERFACES:
            self.fail(line, f"coclass {coclass.name} has no class interface")
        return self.checker.interfaces[entries[0].name]

    def args(self, attrs, name, line, what):
        attr = attrs.get(name)
        if not attr:
            self.fail(line, f"{what} needs [{name}(...)]")
        return [t for t in attr.args if not (t.kind == "punct" and t.value == ",")]

    def tag(self, attrs, line, what):
        args = self.args(attrs, "tag", line, what)
        return self.enumerator(args, line, what)

    def enumerator(self, args, line, what):
        if len(args) != 1 or args[0].kind != "ident" or args[0].value not in self.enumerators:
            self.fail(line, f"{what}: '{''.join(t.value for t in args)}' is not a known tag")
        return args[0].value

    def group(self, schema):
        coclass = next((c for c in self.document.coclasses if c.name == schema.name), None)
        if not coclass:
            self.fail(schema.line, f"schema {schema.name} has no coclass {schema.name} in this library")
        interface = self.default_interface(coclass, schema.line)
        what = f"schema {schema.name}"
        group_args = self.args(schema.attrs, "group", schema.line, what)
        if len(group_args) != 2 or group_args[1].kind != "string":
            self.fail(schema.line, f"{what}: [group(TAG, \"NAME\")] names the group's tag and name")
        tag = self.enumerator(group_args[:1], schema.line, what)
        own = []
        if "own" in schema.attrs:
            own = [token.value for token in self.args(schema.attrs, "own", schema.line, what)]
        model = GroupClass(schema.name, "Co" + schema.name, interface, tag, unquote(group_args[1].value), [], [])
        model.children_first = "children_first" in schema.attrs
        model.engine = self.checker.interfaces.get("IHXTGroup")
        methods = {m.raw_name: m for m in interface.methods}
        names = set()
        tags = set()
        # The sizes of blocks, found first: a size may stand before or after its block.
        self.sizes = {}
        for entry in schema.entries:
            if entry.kind == "property" and "size" in entry.attrs:
                args = self.args(entry.attrs, "size", entry.line, f"property {entry.name} of {schema.name}")
                if len(args) != 1 or args[0].kind != "ident":
                    self.fail(entry.line, f"property {entry.name} of {schema.name}: size(...) names one property")
                if args[0].value in self.sizes:
                    self.fail(entry.line, f"{what}: {args[0].value} is the size of two blocks")
                self.sizes[args[0].value] = entry.name
        for entry in schema.entries:
            if entry.name in names:
                self.fail(entry.line, f"{what}: {entry.name} is declared twice")
            names.add(entry.name)
            if entry.kind == "property":
                model.properties.append(self.property(entry, interface, methods, model))
                item = model.properties[-1]
            else:
                model.children.append(self.child(entry, interface, methods, model))
                item = model.children[-1]
            if item.tag in tags:
                self.fail(entry.line, f"{what}: the tag {item.tag} is used twice")
            tags.add(item.tag)
        declared = {p.name: p for p in model.properties}
        for size, block in self.sizes.items():
            prop = declared.get(size)
            if not prop or prop.block != block:
                self.fail(schema.line, f"{what}: the size {size} of {block} is not a property of the schema")
        for operation, call in (("CreateDefaultTree", "DefaultTree()"), ("InitWithFileOrDefault", "Defaults()"),
                                ("Refresh", "RefreshChildren()"), ("Transfert", "TransfertTo({0})"),
                                ("GetSize", "AddSize({0}, {1}, {2})")):
            method = methods.get(operation)
            expected = 3 if operation == "GetSize" else 1 if operation == "Transfert" else 0
            if not method or len(method.params) != expected:
                self.fail(interface.line, f"{what}: {interface.name} needs {operation} with {expected} parameter(s)")
            model.bodies[operation] = call
        for name in own:
            if name not in model.bodies:
                self.fail(schema.line, f"{what}: own({name}) is not one of {', '.join(_ENGINE_OPERATIONS)} "
                          "nor an accessor of the schema")
            del model.bodies[name]
        model.own = [m for m in interface.methods if m.raw_name not in model.bodies]
        return model

    def value_size(self, ref):
        if ref.stars or ref.safearray:
            return None
        if ref.name in _PLATFORM_TYPES:
            return _PLATFORM_TYPES[ref.name] or None
        declaration = self.checker.types.get(ref.name)
        if isinstance(declaration, Enum):
            return 4
        if isinstance(declaration, Typedef):
            return self.value_size(declaration.type)
        return None

    def method(self, methods, name, shape, line, what):
        """The interface's method `name` with `shape` parameters: 'in', 'out' (pointer), 'ptr' (an
        [in] interface pointer)."""
        method = methods.get(name)
        if not method:
            self.fail(line, f"{what} needs the method {name}")
        kinds = []
        for param in method.params:
            kinds.append("out" if param.is_out else "ptr" if param.type.stars else "in")
        if kinds != shape:
            self.fail(method.line, f"{what}: {name} should take ({', '.join(shape)}), not ({', '.join(kinds)})")
        return method

    def element_size(self, ref):
        """The size of what a pointer parameter points at, or None."""
        size = self.value_size(ref)
        declaration = self.checker.types.get(ref.name)
        if size is None and not ref.stars and isinstance(declaration, Record) and declaration.layout:
            size = declaration.layout[0]
        return size

    def number(self, entry, name, what):
        args = self.args(entry.attrs, name, entry.line, what)
        text = "".join(t.value for t in args)
        if not text.isdigit() or int(text) == 0:
            self.fail(entry.line, f"{what}: {name}({text}) is not a byte count")
        return int(text)

    def block(self, entry, tag, methods, model):
        what = f"property {entry.name} of {model.name}"
        if "default" in entry.attrs:
            self.fail(entry.line, f"{what}: a block takes no default")
        if ("bytes" in entry.attrs) == ("size" in entry.attrs):
            self.fail(entry.line, f"{what}: a block is either bytes(N) or size(PROPERTY), max(N)")
        sized = "size" in entry.attrs
        fixed = 0 if sized else self.number(entry, "bytes", what)
        if sized and "max" not in entry.attrs:
            self.fail(entry.line, f"{what}: a block of varying size needs max(N)")
        if not sized and "max" in entry.attrs:
            self.fail(entry.line, f"{what}: max(N) is for a block of varying size")
        max_size = self.number(entry, "max", what) if sized else fixed
        setter = self.method(methods, "Set" + entry.name, ["ptr", "in"] if sized else ["ptr"], entry.line, what)
        getter = self.method(methods, "Get" + entry.name, ["out"], entry.line, what)
        if sized and self.value_size(setter.params[1].type) != 4:
            self.fail(entry.line, f"{what}: {setter.raw_name} takes the block's size as a 32-bit value")
        for method in (setter, getter):
            element = self.element_size(method.params[0].type.pointee())
            if element is None or (fixed and fixed % element):
                self.fail(entry.line, f"{what}: {method.raw_name} takes {method.params[0].type.cpp()}, not "
                          f"a pointer to elements of the block")
        size = next((s for s, b in self.sizes.items() if b == entry.name), "")
        model.bodies[setter.raw_name] = (f"PutBlock(k{entry.name}, {{0}}, {{1}})" if sized
                                         else f"PutBlock(k{entry.name}, {{0}}, {fixed})")
        model.bodies[getter.raw_name] = f"GetBlock(k{entry.name}, {{0}})"
        return GroupProperty(entry.name, tag, _BLOCK_TYPE, fixed, "0", "hook" in entry.attrs, setter, getter,
                             fixed=fixed, size_item=size, max_size=max_size, quiet="quiet" in entry.attrs)

    def property(self, entry, interface, methods, model):
        what = f"property {entry.name} of {model.name}"
        tag = self.tag(entry.attrs, entry.line, what)
        type_args = self.args(entry.attrs, "type", entry.line, what)
        carried = list(_ITEM_TYPES) + [_BLOCK_TYPE]
        if len(type_args) != 1 or type_args[0].value not in carried:
            self.fail(entry.line, f"{what}: the engine carries the item types {', '.join(carried)}")
        item_type = type_args[0].value
        for name in ("size", "max", "bytes"):
            if name in entry.attrs and item_type != _BLOCK_TYPE:
                self.fail(entry.line, f"{what}: {name}(...) is for a block ({_BLOCK_TYPE})")
        quiet = "quiet" in entry.attrs
        if quiet and item_type == _TEXT_TYPE:
            self.fail(entry.line, f"{what}: quiet is for a block or a number")
        if item_type == _BLOCK_TYPE:
            return self.block(entry, tag, methods, model)
        size = _ITEM_TYPES[item_type]
        block = self.sizes.get(entry.name, "")
        if block:
            if item_type != _SIZE_TYPE or "default" in entry.attrs:
                self.fail(entry.line, f"{what}: the size of {block} is a {_SIZE_TYPE} without a default")
            if "Set" + entry.name in methods:
                self.fail(entry.line, f"{what}: the size of {block} is written by Set{block} only")
            getter = self.method(methods, "Get" + entry.name, ["out"], entry.line, what)
            if self.value_size(getter.params[0].type.pointee()) != size:
                self.fail(entry.line, f"{what}: {getter.raw_name} gives a 32-bit size")
            model.bodies[getter.raw_name] = f"GetValue(k{entry.name}, {{0}})"
            return GroupProperty(entry.name, tag, item_type, size, "0", "hook" in entry.attrs, None, getter,
                                 block=block)
        default = "0"
        text = None
        text_id = 0
        if "textid" in entry.attrs:
            if item_type != _TEXT_TYPE or "default" in entry.attrs:
                self.fail(entry.line, f"{what}: textid(N) is the default of a text without default(...)")
            text_id = self.number(entry, "textid", what)
            text = ""
        elif "default" in entry.attrs and item_type == _TEXT_TYPE:
            args = entry.attrs["default"].args
            if len(args) != 1 or args[0].kind != "string":
                self.fail(entry.line, f"{what}: a text's default is a string")
            text = unquote(args[0].value)
        elif "default" in entry.attrs:
            default = "".join(t.value for t in entry.attrs["default"].args)
            try:
                float(default)
            except ValueError:
                self.fail(entry.line, f"{what}: default({default}) is not a number")
        setter = self.method(methods, "Set" + entry.name, ["in"], entry.line, what)
        getter = self.method(methods, "Get" + entry.name, ["out"], entry.line, what)
        for method, ref in ((setter, setter.params[0].type), (getter, getter.params[0].type.pointee())):
            if item_type == _TEXT_TYPE:
                if ref.name != "BSTR" or ref.stars or ref.safearray:
                    self.fail(entry.line, f"{what}: {method.raw_name} takes {ref.cpp()}, not a BSTR as {item_type}")
            elif self.value_size(ref) != size:
                self.fail(entry.line, f"{what}: {method.raw_name} takes {ref.cpp()}, not an element of "
                          f"{size} byte(s) as {item_type}")
        # Qualified: a property may itself be called Value. A quiet one never marks the document.
        unmarked = ", false" if quiet else ""
        model.bodies[setter.raw_name] = f"hxtiff::CHXTGroupBase::PutValue(k{entry.name}, &{{0}}{unmarked})"
        model.bodies[getter.raw_name] = f"hxtiff::CHXTGroupBase::GetValue(k{entry.name}, {{0}})"
        return GroupProperty(entry.name, tag, item_type, size, default, "hook" in entry.attrs, setter, getter,
                             text=text, text_id=text_id, quiet=quiet)

    def child(self, entry, interface, methods, model):
        what = f"{entry.kind} {entry.name} of {model.name}"
        tag = self.tag(entry.attrs, entry.line, what)
        name_args = self.args(entry.attrs, "name", entry.line, what)
        if len(name_args) != 1 or name_args[0].kind != "string":
            self.fail(entry.line, f"{what}: [name(\"...\")] is the child's group name")
        coclass = self.coclasses.get(entry.target)
        if not coclass:
            self.fail(entry.line, f"{what}: unknown coclass '{entry.target}'")
        child_interface = self.default_interface(coclass, entry.line)
        count = 0
        if "default" in entry.attrs:
            text = "".join(t.value for t in entry.attrs["default"].args)
            if not text.isdigit():
                self.fail(entry.line, f"{what}: default({text}) is not a count")
            count = int(text)
            if entry.kind == "single" and count > 1:
                self.fail(entry.line, f"{what}: a single child is created once at most")
        file_type = ""
        if "filetype" in entry.attrs:
            args = self.args(entry.attrs, "filetype", entry.line, what)
            if len(args) != 1 or not args[0].value.startswith("E_HXTIFF_FILE_TYPE_") or \
                    args[0].value not in self.enumerators:
                self.fail(entry.line, f"{what}: filetype(...) names an E_HXTIFF_FILE_TYPE value")
            file_type = args[0].value
        n = entry.name
        if entry.kind == "list":
            roles = {"add": ("Add" + n, ["out"]), "find": ("Find" + n, ["ptr", "out"]),
                     "get": ("Get" + n, ["in", "out"]), "qty": ("Get" + n + "Qty", ["out"]),
                     "insert": ("Insert" + n, ["in"]), "remove": ("Remove" + n, ["in"])}
        else:
            roles = {"create": ("Create" + n, ["out"]), "get": ("Get" + n, ["out"])}
        found = {role: self.method(methods, name, shape, entry.line, what) for role, (name, shape) in roles.items()}
        for role in ("add", "get", "create"):
            method = found.get(role)
            if method and method.params[-1].type.name != child_interface.name:
                self.fail(method.line, f"{what}: {method.raw_name} should give {child_interface.name}**")
        calls = {"add": "AddChild(k{n}, reinterpret_cast<void**>({0}))", "find": "FindChild(k{n}, {0}, {1})",
                 "qty": "GetChildQty(k{n}, {0})", "insert": "InsertChild(k{n}, {0})",
                 "remove": "RemoveChild(k{n}, {0})", "create": "CreateSingle(k{n}, reinterpret_cast<void**>({0}))",
                 "get": ("GetChild(k{n}, {0}, reinterpret_cast<void**>({1}))" if entry.kind == "list" else
                         "GetSingle(k{n}, reinterpret_cast<void**>({0}))")}
        for role, method in found.items():
            model.bodies[method.raw_name] = calls[role].replace("{n}", n)
        return GroupChild(entry.kind, n, tag, unquote(name_args[0].value), coclass.name, child_interface.name, count,
                          found, "convert" in entry.attrs, file_type)


def fill_line(head, items, tail):
    """`head` and the items separated by commas, then `tail`, as many items a line as fit, the
    following lines aligned under the first item."""
    lines = []
    line = head
    align = " " * len(head)
    for index, item in enumerate(items):
        text = item + (tail if index == len(items) - 1 else ",")
        if line.strip() and line != head and len(line) + 1 + len(text) > LINE_LENGTH:
            lines.append(line)
            line = align + text
        else:
            line += ("" if line == head else " ") + text
    lines.append(line)
    return lines


class GroupWriter:
    """The class of one schema: its declaration, its schema table and its forwarding methods."""

    def __init__(self, library, idl_name, engine_header):
        self.library = library
        self.idl_name = idl_name
        self.engine_header = engine_header

    def signature(self, method, owner=""):
        params = [f"{p.type.cpp()} {p.name}" for p in method.params]
        return call_line(f"STDMETHODIMP {owner}{method.raw_name}", params, "")

    def header(self, model):
        name, interface = model.class_name, model.interface.name
        out = [f"// {name}, the class behind coclass {model.name}: the group \"{model.group_name}\", run by the",
               "// setup-object engine on the schema of the class.",
               f"// Generated from {self.idl_name} by tools/typelib/typelib.py: edit the description, not this file.",
               "#pragma once", "", f'#include "{self.engine_header}"', f'#include "{self.library.name}.h"', "",
               f"class {name} : public hxtiff::SetupGroup<{name}, {interface}, &CLSID_{model.name}> {{",
               " public:", f"  DECLARE_TYPELIB_REGISTRATION(TYPELIB_{self.library.name})",
                # The engine asks for its own group on every child a copy makes and on every group a
                # save sizes: found second, after the class interface that gives the object its identity.
               f"  BEGIN_COM_MAP({name})", f"    COM_INTERFACE_ENTRY({interface})",
               "    COM_INTERFACE_ENTRY_IID(hxtiff::IID_EngineGroup, IHXTGroup)",
               f"    COM_INTERFACE_ENTRY2(IDispatch, {interface})", "    COM_INTERFACE_ENTRY(IProcessObject)",
               "    COM_INTERFACE_ENTRY(IHXTGroup)", "    COM_INTERFACE_ENTRY_ERROR_INFO_TEAR_OFF()", "  END_COM_MAP()", "",
               "  // What the engine runs on: the group, its properties and its children.",
               "  static const hxtiff::GroupSchema kSchema;"]
        if model.properties:
            out.append("  enum Property : unsigned {")
            out.extend(f"    k{p.name}," for p in model.properties)
            out.append("  };")
        if model.children:
            out.append("  enum Child : unsigned {")
            out.extend(f"    k{c.name}," for c in model.children)
            out.append("  };")
        out += ["", f"  // {interface}"]
        for method in model.interface.methods:
            if method.raw_name in model.bodies:
                out.extend("  " + line for line in self.signature(method))
                out[-1] += " override;"
        # A method that the class interface names again with parameters of its own would hide the
        # engine's: both stay callable.
        declared = [m for m in model.interface.methods if m.raw_name in model.bodies] + model.own
        engine = {m.raw_name: m for m in model.engine.methods} if model.engine else {}
        hidden = sorted({m.raw_name for m in declared if m.raw_name in engine and
                         [p.type.cpp() for p in m.params] != [p.type.cpp() for p in engine[m.raw_name].params]})
        if hidden:
            out += ["", "  // The engine's methods of the same names."]
            out.extend(f"  using hxtiff::CHXTGroupBase::{method};" for method in hidden)
        hooks = [p for p in model.properties if p.hook]
        if model.own or hooks:
            out += ["", f"  // The class's own behaviour, written by hand in {model.name}.cpp."]
            for method in model.own:
                out.extend("  " + line for line in self.signature(method))
                out[-1] += " override;"
            for prop in hooks:
                out.append(f"  void On{prop.name}Changed();")
        out.append("};")
        return "\n".join(out) + "\n"

    def source(self, model):
        name, interface = model.class_name, model.interface.name
        out = [f"// The schema and the engine calls of {name}.",
               f"// Generated from {self.idl_name} by tools/typelib/typelib.py: edit the description, not this file.",
               f'#include "{name}.h"', "", "#include <iterator>", "",
               f"OBJECT_ENTRY_AUTO(CLSID_{model.name}, {name});", "",
               "// One namespace per class: the generated classes are compiled several to a unit.",
               "namespace {", f"namespace {name}Schema {{", "",
               "// The destination's own operations, through its class interface, for Transfert.",
               "namespace destination {", ""]
        for prop in model.properties:
            if not prop.setter:
                continue
            out.append(f"HRESULT {prop.setter.raw_name}(void* group, const void* value) {{")
            if prop.item_type == _BLOCK_TYPE:
                data = prop.setter.params[0].type.pointee().cpp()
                out.append("  auto block = static_cast<const hxtiff::BlockValue*>(value);")
                out.append(f"  auto data = static_cast<{data}*>(const_cast<void*>(block->data));")
                size = ", block->size" if prop.size_item else ""
                out.append(f"  return static_cast<{interface}*>(group)->{prop.setter.raw_name}(data{size});")
            else:
                value_type = prop.setter.params[0].type.cpp()
                out.append(f"  return static_cast<{interface}*>(group)->{prop.setter.raw_name}("
                           f"*static_cast<const {value_type}*>(value));")
            out += ["}", ""]
        for child in model.children:
            cast = f"static_cast<{interface}*>(group)"
            made = f"reinterpret_cast<{child.interface}**>(child)"
            if child.kind == "list":
                thunks = [(f"HRESULT {child.methods['add'].raw_name}(void* group, void** child)",
                           f"{cast}->{child.methods['add'].raw_name}({made})"),
                          (f"HRESULT {child.methods['qty'].raw_name}(void* group, ULONG* count)",
                           f"{cast}->{child.methods['qty'].raw_name}(count)"),
                          (f"HRESULT {child.methods['get'].raw_name}(void* group, ULONG number, void** child)",
                           f"{cast}->{child.methods['get'].raw_name}(number, {made})"),
                          (f"HRESULT {child.methods['remove'].raw_name}(void* group, ULONG number)",
                           f"{cast}->{child.methods['remove'].raw_name}(number)")]
            else:
                thunks = [(f"HRESULT {child.methods['create'].raw_name}(void* group, void** child)",
                           f"{cast}->{child.methods['create'].raw_name}({made})")]
            for head, call in thunks:
                out += [head + " {", f"  return {call};", "}", ""]
        out += ["}  // namespace destination", ""]
        if model.properties:
            out.append("const hxtiff::PropertySchema kProperties[] = {")
            for prop in model.properties:
                hook = (f"[](hxtiff::CHXTGroupBase& group) {{ static_cast<{name}&>(group).On{prop.name}Changed(); }}"
                        if prop.hook else "nullptr")
                copy = f"&destination::{prop.setter.raw_name}" if prop.setter else "nullptr"
                fields = [cpp_string(prop.name), prop.tag, prop.item_type, str(prop.size), prop.default, hook, copy]
                # A setter written by hand is the only way in for a copy: the schema says so.
                own_setter = bool(prop.setter) and prop.setter.raw_name not in model.bodies
                if prop.item_type == _BLOCK_TYPE:
                    fields += [f"{name}::k{prop.size_item}" if prop.size_item else "hxtiff::kNoSizeItem",
                               str(prop.max_size), "true" if prop.quiet else "false"]
                elif prop.text_id:
                    fields += ["hxtiff::kNoSizeItem", "0", "false", "nullptr", str(prop.text_id)]
                elif prop.text is not None:
                    fields += ["hxtiff::kNoSizeItem", "0", "false", cpp_string(prop.text)]
                elif prop.quiet:
                    fields += ["hxtiff::kNoSizeItem", "0", "true"]
                if own_setter:
                    defaults = ["hxtiff::kNoSizeItem", "0", "false", "nullptr", "0"]
                    fields += defaults[len(fields) - 7:] + ["true"]
                out.extend(fill_line("    {", fields, "},"))
            out += ["};", ""]
        if model.children:
            out.append("const hxtiff::ChildSchema kChildren[] = {")
            for child in model.children:
                if child.kind == "list":
                    kind = "hxtiff::ChildKind::List"
                    operations = [f"&destination::{child.methods[r].raw_name}" for r in ("add", "qty", "get", "remove")]
                else:
                    kind = "hxtiff::ChildKind::Single"
                    operations = [f"&destination::{child.methods['create'].raw_name}", "nullptr", "nullptr", "nullptr"]
                out.extend(fill_line("    {", [kind, cpp_string(child.group_name), child.tag, f"&CLSID_{child.coclass}",
                                              f"&hxtiff::OperationsOf<{child.interface}>()", str(child.default_count)]
                                      + operations + ["true" if child.convert else "false"]
                                      + ([child.file_type] if child.file_type else []), "},"))
            out += ["};", ""]
        out += [f"}}  // namespace {name}Schema", "}  // namespace", ""]
        properties = (f"{name}Schema::kProperties, std::size({name}Schema::kProperties)"
                      if model.properties else "nullptr, 0")
        children = (f"{name}Schema::kChildren, std::size({name}Schema::kChildren)"
                    if model.children else "nullptr, 0")
        out.append(f"const hxtiff::GroupSchema {name}::kSchema = {{")
        out.append(f"    {cpp_string(model.name)}, &IID_{interface}, {model.tag}, {cpp_string(model.group_name)},")
        # A copy into a group whose Transfert or child operations are written by hand must reach
        # them through its object: the schema says so.
        # GetSize written by hand is reached through the object too.
        own = {m.raw_name for m in model.own}
        own_copy = "Transfert" in own or any(m.raw_name in own for c in model.children for m in c.methods.values())
        # A default tree or init written by hand is the class's own: a copy runs it as it stands.
        flags = [model.children_first, own_copy, "Transfert" in own, "CreateDefaultTree" in own,
                 "InitWithFileOrDefault" in own, "GetSize" in own]
        while flags and not flags[-1]:
            flags.pop()
        order = "".join(", true" if flag else ", false" for flag in flags)
        out.append(f"    {properties}, {children}{order}}};")
        out.append("")
        for method in model.interface.methods:
            body = model.bodies.get(method.raw_name)
            if body is None:
                continue
            call = body.format(*[p.name for p in method.params])
            out.extend(self.signature(method, name + "::"))
            out[-1] += f" {{ return {call}; }}" if len(out[-1]) + len(call) < LINE_LENGTH - 15 else " {"
            if out[-1].endswith(" {"):
                out += [f"  return {call};", "}"]
        return "\n".join(out) + "\n"


# ----------------------------------------------------------------------------------------------

def write_if_changed(path, text):
    """Leaves an unchanged file alone, so that its dependants are not rebuilt."""
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Generates the C++ header and registration table of a type library.")
    parser.add_argument("idl")
    parser.add_argument("--header")
    parser.add_argument("--source")
    parser.add_argument("--server", help="the ProgID prefix of the library's classes (default: the library name)")
    parser.add_argument("-I", dest="import_dirs", action="append", default=[], help="a folder to find imports in")
    parser.add_argument("--describe", action="store_true", help="print the library name and the imported files")
    parser.add_argument("--groups", help="the folder of the setup-object classes (Co<Name>.h, Co<Name>.cpp)")
    parser.add_argument("--proxies", help="the folder of the proxies and stubs (<Library>Proxies.h and .cpp)")
    parser.add_argument("--engine", default="Application/HXTiff/Setupmodel/SetupGroup.h",
                        help="the header of the setup-object engine that the classes include")
    args = parser.parse_args(argv)
    try:
        document = Loader(args.import_dirs).load(args.idl)
        if args.describe:
            print(f"library {document.library.name}")
            for imported in imported_documents(document):
                print(f"import {os.path.abspath(imported.path)}")
            for schema in document.schemas:
                print(f"group {schema.model.class_name}")
            return 0
        writer = Writer(document, args.server)
        name = os.path.basename(args.idl)
        header = writer.header(name)
        source = writer.source(name)
        if args.header:
            write_if_changed(args.header, header)
        if args.source:
            write_if_changed(args.source, source)
        if args.proxies:
            proxies = ProxyWriter(document)
            stem = os.path.join(args.proxies, document.library.name + "Proxies")
            write_if_changed(stem + ".h", proxies.header(name))
            write_if_changed(stem + ".cpp", proxies.source(name))
        if args.groups:
            groups = GroupWriter(document.library, name, args.engine)
            for schema in document.schemas:
                stem = os.path.join(args.groups, schema.model.class_name)
                write_if_changed(stem + ".h", groups.header(schema.model))
                write_if_changed(stem + ".cpp", groups.source(schema.model))
        if not args.header and not args.source and not args.proxies:
            sys.stdout.write(header)
        return 0
    except IdlError as error:
        print(error, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
