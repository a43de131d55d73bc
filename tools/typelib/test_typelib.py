#!/usr/bin/env python3
"""Tests of the type-library generator: what each construct becomes, and the errors it reports."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import typelib  # noqa: E402

LIBRARY = '[uuid(AF6414B7-1916-4A6B-B727-60F037D5E384), version(1.0), helpstring("Test 1.0 Type Library")]\n'


class Workspace:
    """A temporary folder with description files in it."""

    def __init__(self):
        self.folder = tempfile.TemporaryDirectory()

    def close(self):
        self.folder.cleanup()

    def write(self, name, text):
        path = os.path.join(self.folder.name, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(text))
        return path

    def generate(self, text, name="Test.idl", server=None, import_dirs=()):
        path = self.write(name, text)
        document = typelib.Loader([os.path.join(self.folder.name, d) for d in import_dirs]).load(path)
        writer = typelib.Writer(document, server)
        return writer.header(name), writer.source(name)


def flat(text):
    """The text with its line breaks and indentation as single spaces, as wrapping does not matter."""
    return " ".join(text.split())


def in_library(body):
    """A description whose library holds `body` (the library opens on line 2)."""
    return LIBRARY + "library Test\n{\n" + textwrap.dedent(body) + "};\n"


class GeneratorCase(unittest.TestCase):
    def setUp(self):
        self.workspace = Workspace()
        self.addCleanup(self.workspace.close)

    def header(self, body, **options):
        return self.workspace.generate(in_library(body), **options)[0]

    def source(self, body, **options):
        return self.workspace.generate(in_library(body), **options)[1]

    def assertContainsAll(self, text, fragments):
        for fragment in fragments:
            with self.subTest(fragment=fragment):
                self.assertIn(fragment, text)


class ConstructTest(GeneratorCase):
    def test_types_map_to_the_platform_names_with_32_bit_long(self):
        header = self.header("""
            [object, uuid(11111111-2222-3333-4444-555555555555)]
            interface ITypes : IUnknown {
                HRESULT All([in] long a, [in] unsigned long b, [in] short c, [in] unsigned short d,
                            [in] int e, [in] unsigned char f, [in] unsigned char* g, [in] float h,
                            [in] double i, [in] BSTR j, [in] VARIANT_BOOL k, [in] DATE l,
                            [in] SAFEARRAY(long) m, [out] SAFEARRAY(BSTR)* n, [in] IUnknown* o,
                            [in] IDispatch* p, [in] DWORD q, [in] WORD r, [in] BYTE s, [in] BOOL t,
                            [in] LONG u, [in] hyper v, [in] VARIANT w, [in] const GUID* x);
            };
        """)
        self.assertIn("STDMETHOD(All)(LONG a, ULONG b, SHORT c, USHORT d, INT e, BYTE f, BYTE* g, FLOAT h, "
                      "DOUBLE i, BSTR j, VARIANT_BOOL k, DATE l, SAFEARRAY* m, SAFEARRAY** n, IUnknown* o, "
                      "IDispatch* p, DWORD q, WORD r, BYTE s, BOOL t, LONG u, LONGLONG v, VARIANT w, "
                      "const GUID* x) = 0;", flat(header))
        self.assertContainsAll(header, ['#include "Platform/Com/SafeArray.h"', '#include "Platform/Com/VariantT.h"'])

    def test_comments_importlib_and_standard_imports_are_passed_over(self):
        header = self.workspace.generate('import "oaidl.idl", "ocidl.idl";\n' + in_library("""
            importlib("stdole2.tlb");   // a line comment
            /* a block comment
               over lines */
            typedef long /* inside */ TCount;
        """))[0]
        self.assertIn("typedef LONG TCount;", header)
        self.assertNotIn("stdole", header)

    def test_properties_become_get_put_and_putref_methods_in_slot_order(self):
        header = self.header("""
            [object, uuid(11111111-2222-3333-4444-555555555555), dual]
            interface IItem : IDispatch {
                [propget, id(1)] HRESULT Count([out, retval] long* pVal);
                [propput, id(1)] HRESULT Count([in] long newVal);
                [propputref, id(2)] HRESULT Owner([in] IUnknown* pOwner);
                [id(3)] HRESULT Reset(void);
            };
        """)
        slots = [line.strip() for line in header.splitlines() if "STDMETHOD" in line]
        self.assertEqual(slots, ["STDMETHOD(get_Count)(LONG* pVal) = 0;", "STDMETHOD(put_Count)(LONG newVal) = 0;",
                                 "STDMETHOD(putref_Owner)(IUnknown* pOwner) = 0;", "STDMETHOD(Reset)() = 0;"])
        self.assertIn("struct IItem : public IDispatch {", header)

    def test_throwing_forms_follow_the_naming_rule(self):
        header = self.header("""
            interface INode;
            [object, uuid(11111111-2222-3333-4444-555555555555)]
            interface INode : IUnknown {
                [propget] HRESULT Name([out, retval] BSTR* pName);
                [propput] HRESULT Name([in] BSTR name);
                [propputref] HRESULT Parent([in] INode* pParent);
                HRESULT Child([in] long index, [out, retval] INode** ppChild);
                HRESULT Value([out, retval] VARIANT* pValue);
                HRESULT Clear();
                HRESULT GetName([out, retval] BSTR* pName);
                [propget] HRESULT TypeInfo([out, retval] long* p);
                ULONG Weight();
            };
        """)
        self.assertContainsAll(header, [
            "_bstr_t GetNameValue() {",
            "void PutName(const _bstr_t& name) {",
            "void PutRefParent(INode* pParent) {",
            "INodePtr ChildValue(LONG index) {",
            "    return INodePtr(result, false);",
            "_variant_t ValueValue() {",
            "::platform::CheckResult(put_Name(name), this, __uuidof(INode));",
        ])
        # The property's GetName would stand beside the method GetName; Clear and Weight have no form.
        self.assertIn("// No throwing form of get_Name: GetName is a method of its own.", header)
        self.assertIn("  LONG GetTypeInfo() {", header)  # IUnknown has no GetTypeInfo
        self.assertNotIn("ClearValue", header)
        self.assertNotIn("WeightValue", header)
        self.assertIn("STDMETHOD_(ULONG, Weight)() = 0;", header)

    def test_a_wrapper_name_taken_by_a_base_is_left_out(self):
        header = self.header("""
            [object, uuid(11111111-2222-3333-4444-555555555555), dual]
            interface IBase : IDispatch { HRESULT GetSize([out, retval] long* p); };
            [object, uuid(11111111-2222-3333-4444-555555555556), dual]
            interface IDerived : IBase {
                [propget] HRESULT Size([out, retval] long* p);
                [propget] HRESULT TypeInfo([out, retval] long* p);
            };
        """)
        self.assertIn("// No throwing form of get_Size: GetSize is a method of its own.", header)
        self.assertIn("// No throwing form of get_TypeInfo: GetTypeInfo is a method of its own.", header)
        self.assertIn("struct IDerived : public IBase {", header)

    def test_long_declarations_are_wrapped_under_their_parenthesis(self):
        header, source = self.workspace.generate(in_library("""
            [object, uuid(11111111-2222-3333-4444-555555555555)]
            interface IAVeryLongInterfaceNameIndeedForTheLineLength : IUnknown {
                HRESULT AnOperationWithManyParameters([in] long firstParameter, [in] long secondParameter,
                                                      [in] long thirdParameter, [out, retval] long* pResult);
            };
            [uuid(11111111-2222-3333-4444-555555555556)]
            coclass AClassWithAVeryLongNameThatPushesTheIdentifierPastTheLine { interface IUnknown; };
        """))
        for line in (header + source).splitlines():
            self.assertLessEqual(len(line), typelib.LINE_LENGTH, line)
        head = "  STDMETHOD(AnOperationWithManyParameters)("
        self.assertIn(f"{head}LONG firstParameter,\n{' ' * len(head)}LONG secondParameter,\n", header)
        self.assertIn("    const HRESULT hr = AnOperationWithManyParameters(firstParameter,", header)
        self.assertIn("    ::platform::CheckResult(hr, this, __uuidof(IAVeryLongInterfaceNameIndeedForTheLineLength));",
                      header)

    def test_a_parameter_named_result_does_not_hide_the_wrappers_value(self):
        header = self.header("""
            [object, uuid(11111111-2222-3333-4444-555555555555)]
            interface ICalc : IUnknown { HRESULT Add([in] long result, [out, retval] long* pSum); };
        """)
        self.assertContainsAll(header, ["LONG AddValue(LONG result) {", "LONG result_{};",
                                        "Add(result, &result_)"])

    def test_enumerations_keep_their_values_and_take_a_32_bit_type(self):
        header = self.header("""
            typedef [public, v1_enum] enum enumHandleType { NONE_DESC = 0, FILE_DESC = 1, SECTION_DESC, GROUP_DESC } enumHandleType;
            typedef enum tagMask { LOW = 0xFFFF, HIGH = 0xFFFF0000 } eMask, *PMask;
            enum eShift { ONE = 1 << 0, TWO = ONE << 1, BOTH = ONE | TWO };
        """)
        self.assertContainsAll(header, [
            "enum enumHandleType : LONG {\n  NONE_DESC = 0,\n  FILE_DESC = 1,\n  SECTION_DESC,\n  GROUP_DESC,\n};",
            "enum tagMask : ULONG {", "typedef tagMask eMask;", "typedef tagMask* PMask;",
            "  BOTH = ONE | TWO,",
        ])
        document = typelib.Loader([]).load(os.path.join(self.workspace.folder.name, "Test.idl"))
        values = {m.name: m.value for d in document.declarations if isinstance(d, typelib.Enum) for m in d.members}
        self.assertEqual(values, {"NONE_DESC": 0, "FILE_DESC": 1, "SECTION_DESC": 2, "GROUP_DESC": 3, "LOW": 0xFFFF,
                                  "HIGH": 0xFFFF0000, "ONE": 1, "TWO": 2, "BOTH": 3})

    def test_records_typedefs_and_constants(self):
        header = self.header("""
            const long NAME_LENGTH = 2 * 16;
            typedef [public] struct typeNode { short sType; long* pFileDesc; unsigned char* pInfo; long lReferenceCount; } typeNode;
            typedef struct tagItem { WCHAR szName[NAME_LENGTH]; struct tagItem* pNext; } TItem;
            typedef [public] unsigned char* HXTIFF_NODE_PTR;
            typedef unsigned short TElement, *PElement;
        """)
        self.assertContainsAll(header, [
            "inline constexpr LONG NAME_LENGTH = 2 * 16;",
            "struct typeNode {\n  SHORT sType;\n  LONG* pFileDesc;\n  BYTE* pInfo;\n  LONG lReferenceCount;\n};",
            "struct tagItem {\n  WCHAR szName[NAME_LENGTH];\n  tagItem* pNext;\n};\ntypedef tagItem TItem;",
            "typedef BYTE* HXTIFF_NODE_PTR;", "typedef USHORT TElement;", "typedef USHORT* PElement;",
        ])
        self.assertNotIn("static_assert", header)

    def test_a_layout_record_is_packed_and_checked(self):
        header = self.header("""
            typedef enum eKind { KIND_A } eKind;
            typedef [layout] struct SInner { unsigned short w; } SInner;
            typedef [layout] struct SHeader { unsigned long dwMagic; unsigned char abPad[3]; SInner inner; eKind kind; double d; } SHeader;
        """)
        self.assertContainsAll(header, [
            "#include <cstddef>", "#pragma pack(push, 1)\nstruct SHeader {", "static_assert(sizeof(SHeader) == 21);",
            "static_assert(offsetof(SHeader, abPad) == 4);", "static_assert(offsetof(SHeader, inner) == 7);",
            "static_assert(offsetof(SHeader, kind) == 9);", "static_assert(offsetof(SHeader, d) == 13);",
        ])

    def test_identifiers_are_constants_and_interfaces_know_theirs(self):
        header = self.header("""
            interface IFile;
            [object, uuid(af6414b7-1916-4a6b-b727-60f037d5e385)]
            interface IFile : IUnknown { HRESULT Close(); };
            [uuid("{AF6414B7-1916-4A6B-B727-60F037D5E386}")] coclass File { [default] interface IFile; };
        """)
        self.assertContainsAll(header, [
            'inline constexpr GUID LIBID_Test = platform::GuidFromText("AF6414B7-1916-4A6B-B727-60F037D5E384");',
            'inline constexpr IID IID_IFile = platform::GuidFromText("AF6414B7-1916-4A6B-B727-60F037D5E385");',
            "DECLARE_UUIDOF(IFile, IID_IFile);", "_COM_SMARTPTR_TYPEDEF(IFile, __uuidof(IFile));",
            'inline constexpr CLSID CLSID_File = platform::GuidFromText("AF6414B7-1916-4A6B-B727-60F037D5E386");',
            "extern const platform::TypeLibrary TYPELIB_Test;",
        ])
        self.assertEqual(header.count("struct IFile;"), 1)

    def test_registration_rows_take_defaults_and_overrides(self):
        source = self.source("""
            [object, uuid(11111111-2222-3333-4444-555555555555)] interface IThing : IUnknown { HRESULT Do(); };
            [uuid(11111111-2222-3333-4444-555555555556)] coclass Plain { interface IThing; };
            [uuid(11111111-2222-3333-4444-555555555557), helpstring("Morvane Class"), progid("Setupmodel.Morvane.1")]
            coclass Tessivor { interface IThing; };
            [uuid(11111111-2222-3333-4444-555555555558), threading(both)] coclass Shared { interface IThing; };
            [uuid(11111111-2222-3333-4444-555555555559), noncreatable] coclass Described { interface IThing; };
        """, server="Setupmodel")
        self.assertContainsAll(flat(source), [
            '{&CLSID_Plain, u"Plain", {u"Setupmodel.Plain.1", u"Setupmodel.Plain", u"Plain Class", u"Free", '
            '&LIBID_Test}},',
            '{&CLSID_Tessivor, u"Tessivor", {u"Setupmodel.Morvane.1", u"Setupmodel.Morvane", u"Morvane Class", '
            'u"Free", &LIBID_Test}},',
            'u"Setupmodel.Shared.1", u"Setupmodel.Shared", u"Shared Class", u"Both", &LIBID_Test}},',
            '{&IID_IThing, u"IThing"},',
            '&LIBID_Test, u"Test", u"Test 1.0 Type Library", 1, 0,',
        ])
        self.assertNotIn("Described", source)

    def test_a_library_with_a_namespace_declares_its_names_in_it(self):
        text = ('[uuid(AF6414B7-1916-4A6B-B727-60F037D5E384), version(1.1), namespace(Instr)]\n'
                'library Test {\n'
                '  typedef enum EKind { KindA = 0 } EKind;\n'
                '  [object, uuid(11111111-2222-3333-4444-555555555555)]\n'
                '  interface IAlarm : IUnknown { [propget] HRESULT Count([out, retval] long* p); };\n'
                '  [uuid(11111111-2222-3333-4444-555555555556), threading(none)] coclass Alarm { interface IAlarm; };\n'
                '};\n')
        header, source = self.workspace.generate(text, server="Instrument")
        lines = [line.strip() for line in header.splitlines()]
        opened = lines.index("namespace Instr {")
        closed = lines.index("}  // namespace Instr")
        declared = lines.index("DECLARE_UUIDOF(Instr::IAlarm, Instr::IID_IAlarm);")
        reopened = lines.index("namespace Instr {", opened + 1)
        # The enumeration and the identifier in the namespace, the uuid declared outside it before the
        # body that uses it, the body and the class identifier in the namespace again.
        self.assertLess(opened, lines.index("enum EKind : LONG {"))
        self.assertLess(lines.index("enum EKind : LONG {"), closed)
        self.assertLess(opened, next(i for i, l in enumerate(lines) if l.startswith("inline constexpr IID IID_IAlarm")))
        self.assertTrue(closed < declared < reopened < lines.index("struct IAlarm : public IUnknown {"))
        self.assertIn("#ifndef TYPELIB_Instr_IAlarm_INTERFACE", lines)
        self.assertNotIn("#ifndef TYPELIB_IAlarm_IDENTIFIER", lines)
        self.assertEqual(lines[-1], "}  // namespace Instr")
        self.assertIn("namespace Instr {", source)
        self.assertIn('u"Alarm Class", nullptr, &LIBID_Test}},', flat(source))
        self.assertTrue(source.rstrip().endswith("}  // namespace Instr"))

    def test_without_server_the_progids_take_the_library_name(self):
        source = self.source("""
            [uuid(11111111-2222-3333-4444-555555555556)] coclass Plain { interface IUnknown; };
        """)
        self.assertIn('u"Test.Plain.1", u"Test.Plain"', source)
        self.assertIn("nullptr, 0}", source)  # no interfaces of its own

    def test_an_import_is_found_on_the_search_path_and_its_header_included(self):
        self.workspace.write("shared/Base.idl", LIBRARY.replace("AF6414B7", "BF6414B7") + """
            library Base {
                typedef long TBaseCount;
                [object, uuid(21111111-2222-3333-4444-555555555555)]
                interface IBase : IUnknown { [propget] HRESULT Count([out, retval] TBaseCount* p); };
            };
        """)
        header, source = self.workspace.generate('import "Base.idl";\n' + in_library("""
            interface IBase;
            [object, uuid(11111111-2222-3333-4444-555555555555)]
            interface IDerived : IBase { HRESULT Use([in] IBase* pBase, [in] TBaseCount count); };
            [uuid(11111111-2222-3333-4444-555555555556)] coclass Thing { interface IDerived; interface IBase; };
        """), import_dirs=["shared"])
        self.assertContainsAll(header, ['#include "Base.h"', "struct IDerived : public IBase {"])
        self.assertNotIn("IID_IBase =", header)
        self.assertNotIn("IID_IBase", source)

    def test_describe_lists_the_library_and_every_import(self):
        self.workspace.write("Inner.idl", LIBRARY.replace("AF6414B7", "CF6414B7") + "library Inner {};\n")
        self.workspace.write("Middle.idl", 'import "Inner.idl";\n' + LIBRARY.replace("AF6414B7", "BF6414B7") +
                             "library Middle {};\n")
        path = self.workspace.write("Outer.idl", 'import "Middle.idl";\n' + in_library(""))
        result = subprocess.run([sys.executable, typelib.__file__, path, "--describe"], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        self.assertEqual(lines[0], "library Test")
        self.assertEqual(sorted(os.path.basename(line) for line in lines[1:]), ["Inner.idl", "Middle.idl"])

    def test_an_unchanged_output_is_not_rewritten(self):
        path = self.workspace.write("Test.idl", in_library("typedef long TCount;"))
        header = os.path.join(self.workspace.folder.name, "out", "Test.h")
        self.assertEqual(typelib.main([path, "--header", header]), 0)
        os.utime(header, (1000000, 1000000))
        self.assertEqual(typelib.main([path, "--header", header]), 0)
        self.assertEqual(os.stat(header).st_mtime, 1000000)


# Each case: the description (the library opens on line 2, its body starts on line 4), the line of
# the error and a part of its message.
ERROR_CASES = [
    ("unknown type", in_library("typedef TMissing TAlias;"), 4, "unknown type 'TMissing'"),
    ("unknown attribute", in_library("[object, uuid(11111111-2222-3333-4444-555555555555), propgte]\n"
                                     "interface I : IUnknown {};"), 4, "unknown attribute 'propgte'"),
    ("interface without uuid", in_library("\n[object] interface I : IUnknown {};"), 5, "interface I has no uuid"),
    ("malformed uuid", in_library("[uuid(1111-2222)] coclass C {};"), 4, "malformed uuid"),
    ("library without uuid", "library L {};\n", 1, "library L has no uuid"),
    ("retval not last", in_library("[object, uuid(11111111-2222-3333-4444-555555555555)]\ninterface I : IUnknown {\n"
                                   "  HRESULT M([out, retval] long* a,\n [in] long b);\n};"), 6,
     "must be the last"),
    ("retval not out", in_library("[object, uuid(11111111-2222-3333-4444-555555555555)]\ninterface I : IUnknown {\n"
                                  "  HRESULT M([in, retval] long* a);\n};"), 6, "must be [out]"),
    ("out not a pointer", in_library("[object, uuid(11111111-2222-3333-4444-555555555555)]\ninterface I : IUnknown {\n"
                                     "  HRESULT M([out] long a);\n};"), 6, "must be a pointer"),
    ("propget without retval", in_library("[object, uuid(11111111-2222-3333-4444-555555555555)]\n"
                                          "interface I : IUnknown {\n  [propget] HRESULT P([in] long a);\n};"), 6,
     "needs an [out, retval] last parameter"),
    ("propput with out", in_library("[object, uuid(11111111-2222-3333-4444-555555555555)]\ninterface I : IUnknown {\n"
                                    "  [propput] HRESULT P([out] long* a);\n};"), 6, "takes [in] parameters only"),
    ("duplicate method", in_library("[object, uuid(11111111-2222-3333-4444-555555555555)]\ninterface I : IUnknown {\n"
                                    "  HRESULT M();\n  HRESULT M();\n};"), 7, "already declared at line 6"),
    ("duplicate id", in_library("[object, uuid(11111111-2222-3333-4444-555555555555)]\ninterface I : IUnknown {\n"
                                "  [id(1)] HRESULT A();\n  [id(1)] HRESULT B();\n};"), 7,
     "id(1) of B is already used by A at line 6"),
    ("unknown base", in_library("[object, uuid(11111111-2222-3333-4444-555555555555)]\ninterface I : IMissing {};"),
     5, "unknown base interface 'IMissing'"),
    ("base defined later", in_library("interface IB;\n[object, uuid(11111111-2222-3333-4444-555555555555)]\n"
                                      "interface IA : IB {};\n[object, uuid(11111111-2222-3333-4444-555555555556)]\n"
                                      "interface IB : IUnknown {};"), 6, "must be defined before it"),
    ("dual from IUnknown", in_library("[object, uuid(11111111-2222-3333-4444-555555555555), dual]\n"
                                      "interface I : IUnknown {};"), 5, "must derive from IDispatch"),
    ("dual returning ULONG", in_library("[object, uuid(11111111-2222-3333-4444-555555555555), dual]\n"
                                        "interface I : IDispatch {\n  ULONG M();\n};"), 6, "must return HRESULT"),
    ("interface by value", in_library("[object, uuid(11111111-2222-3333-4444-555555555555)]\n"
                                      "interface I : IUnknown {\n  HRESULT M([in] IUnknown p);\n};"), 6,
     "can only be passed by pointer"),
    ("never defined", in_library("interface IMissing;"), 4, "IMissing is declared but never defined"),
    ("enum beyond 32 bits", in_library("enum E {\n  A = 0x100000000\n};"), 5, "does not fit 32 bits"),
    ("enum mixing signs", in_library("\nenum E { A = -1, B = 0x80000000 };"), 5, "do not fit one 32-bit type"),
    ("unknown constant", in_library("enum E { A = B + 1 };"), 4, "unknown constant 'B'"),
    ("duplicate type", in_library("typedef long T;\ntypedef short T;"), 5, "T is already declared at line 4"),
    ("used before declared", in_library("typedef TLater TNow;\ntypedef long TLater;"), 4,
     "TLater is used before its declaration at line 5"),
    ("layout with a pointer", in_library("typedef [layout] struct S {\n  long a;\n  long* p;\n} S;"), 6,
     "holds a pointer"),
    ("layout with an unlaid record", in_library("struct T { long a; };\ntypedef [layout] struct S { T t; } S;"),
     5, "T has no [layout]"),
    ("unknown coclass interface", in_library("[uuid(11111111-2222-3333-4444-555555555555)]\ncoclass C {\n"
                                             "  interface IMissing;\n};"), 6, "unknown interface 'IMissing'"),
    ("two defaults", in_library("[uuid(11111111-2222-3333-4444-555555555555)]\ncoclass C {\n"
                                "  [default] interface IUnknown;\n  [default] interface IDispatch;\n};"), 5,
     "more than one [default] interface"),
    ("progid without version", in_library("[uuid(11111111-2222-3333-4444-555555555555), progid(\"A.B\")]\n"
                                          "coclass C { interface IUnknown; };"), 4, "must end with a version number"),
    ("malformed namespace", '[uuid(AF6414B7-1916-4A6B-B727-60F037D5E384), namespace("1st")]\nlibrary Test {\n};\n',
     1, "malformed namespace '1st'"),
    ("unknown threading", in_library("[uuid(11111111-2222-3333-4444-555555555555), threading(single)]\n"
                                     "coclass C { interface IUnknown; };"), 4, "unknown threading model 'single'"),
    ("duplicate uuid", in_library("[object, uuid(AF6414B7-1916-4A6B-B727-60F037D5E384)]\n"
                                  "interface I : IUnknown {};"), 5, "has the uuid of library Test"),
    ("preprocessor", in_library("\n#include \"x.h\""), 5, "preprocessor directives are not supported"),
    ("unterminated comment", in_library("\n/* open\n\n"), 5, "unterminated comment"),
    ("unterminated string", in_library("[uuid(\"11111111-2222-3333-4444-555555555555)]"), 4, "unterminated string"),
    ("missing semicolon", in_library("typedef long T\ntypedef long U;"), 5, "expected ';' after the typedef"),
    ("no library", "typedef long T;\n", 2, "the file has no library block"),
    ("two libraries", LIBRARY + "library A {};\n" + LIBRARY + "library B {};\n", 4, "only one library block"),
    ("dispinterface", in_library("[uuid(11111111-2222-3333-4444-555555555555)]\ndispinterface D {};"), 5,
     "dispinterface is not supported"),
    ("union", in_library("typedef union U { long a; } U;"), 4, "unions are not supported"),
    ("unclosed library", LIBRARY + "library A {\n typedef long T;\n", 2, "library A is not closed"),
]


class ErrorTest(GeneratorCase):
    def test_each_error_names_its_file_and_line(self):
        for name, text, line, message in ERROR_CASES:
            with self.subTest(name):
                path = self.workspace.write(name.replace(" ", "_") + ".idl", text)
                with self.assertRaises(typelib.IdlError) as caught:
                    typelib.Loader([]).load(path)
                self.assertIn(message, caught.exception.message)
                self.assertEqual(caught.exception.line, line, caught.exception.message)
                self.assertEqual(caught.exception.path, path)

    def test_an_import_that_is_not_found_is_reported_at_the_import(self):
        path = self.workspace.write("Test.idl", '\nimport "Missing.idl";\n' + in_library(""))
        with self.assertRaises(typelib.IdlError) as caught:
            typelib.Loader([]).load(path)
        self.assertEqual(caught.exception.line, 2)
        self.assertIn('cannot find "Missing.idl"', caught.exception.message)

    def test_an_error_in_an_imported_file_names_that_file(self):
        imported = self.workspace.write("Base.idl", LIBRARY + "library Base {\n\n typedef TMissing T;\n};\n")
        path = self.workspace.write("Test.idl", 'import "Base.idl";\n' + in_library(""))
        with self.assertRaises(typelib.IdlError) as caught:
            typelib.Loader([]).load(path)
        self.assertEqual((caught.exception.path, caught.exception.line), (imported, 4))

    def test_an_import_cycle_is_refused(self):
        self.workspace.write("A.idl", 'import "B.idl";\n' + LIBRARY + "library A {};\n")
        self.workspace.write("B.idl", 'import "A.idl";\n' + LIBRARY.replace("AF6414B7", "BF6414B7") + "library B {};\n")
        with self.assertRaises(typelib.IdlError) as caught:
            typelib.Loader([]).load(os.path.join(self.workspace.folder.name, "A.idl"))
        self.assertIn("imports itself", caught.exception.message)

    def test_the_command_fails_with_a_compiler_style_message_and_writes_nothing(self):
        path = self.workspace.write("Test.idl", in_library("typedef TMissing T;"))
        header = os.path.join(self.workspace.folder.name, "Test.h")
        result = subprocess.run([sys.executable, typelib.__file__, path, "--header", header],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.strip(), f"{path}:4: error: unknown type 'TMissing' (typedef T)")
        self.assertFalse(os.path.exists(header))


# A library with what a schema needs: item types, tags, a leaf class and a class with a hook, a
# single child and a list. The body starts on line 4.
SCHEMA_BASE = """
typedef enum hxt_EnumDataType { hxt_TYPE_GROUP = 0, hxt_TYPE_STRING = 1, hxt_TYPE_UCHAR = 3, hxt_TYPE_ULONG = 7,
                                hxt_TYPE_DOUBLE = 11 } hxt_EnumDataType;
typedef enum HXTIFFTagId { Leaf_GROUP = 0x3D01, Leaf_SPEED = 0x3E01, Leaf_NAME = 0x3F01, Box_GROUP = 0x3D02,
                           Box_COUNT = 0x3E02 } HXTIFFTagId;
[object, uuid(11111111-2222-3333-4444-555555555551), dual]
interface ILeaf : IDispatch {
  HRESULT SetSpeed([in] double _dSpeed);
  HRESULT GetSpeed([out, retval] double* _pdSpeed);
  HRESULT SetName([in] BSTR _Name);
  HRESULT GetName([out, retval] BSTR* _pName);
  HRESULT CreateDefaultTree();
  HRESULT InitWithFileOrDefault();
  HRESULT Refresh();
  HRESULT Transfert([in] ILeaf* _pIDestGroup);
  HRESULT GetSize([in] unsigned long* a, [in] unsigned long* b, [in] unsigned long* c);
};
[uuid(11111111-2222-3333-4444-555555555552)] coclass Leaf { [default] interface ILeaf; };
[object, uuid(11111111-2222-3333-4444-555555555553), dual]
interface IBox : IDispatch {
  HRESULT SetCount([in] unsigned long _dwCount);
  HRESULT GetCount([out, retval] unsigned long* _pdwCount);
  HRESULT GetLeafGroup([out, retval] ILeaf** _ppILeaf);
  HRESULT CreateLeafGroup([out, retval] ILeaf** _ppCreatedILeaf);
  HRESULT AddLeaf([out, retval] ILeaf** _ppCreatedILeaf);
  HRESULT FindLeaf([in] ILeaf* _pILeaf, [out, retval] long* _pbFound);
  HRESULT GetLeaf([in] unsigned long _dwLeafNumber, [out, retval] ILeaf** _ppILeaf);
  HRESULT GetLeafQty([out, retval] unsigned long* _pdwLeafQty);
  HRESULT InsertLeaf([in] unsigned long _dwLeafNumber);
  HRESULT RemoveLeaf([in] unsigned long _dwLeafNumber);
  HRESULT CreateDefaultTree();
  HRESULT InitWithFileOrDefault();
  HRESULT Refresh();
  HRESULT Transfert([in] IBox* _pIDestGroup);
  HRESULT GetSize([in] unsigned long* a, [in] unsigned long* b, [in] unsigned long* c);
};
[uuid(11111111-2222-3333-4444-555555555554)] coclass Box { [default] interface IBox; };
"""

LEAF_SCHEMA = """
[group(Leaf_GROUP, "Leaf_GROUP")]
schema Leaf { [tag(Leaf_SPEED), type(hxt_TYPE_DOUBLE), default(-1.5)] property Speed; };
"""

BOX_SCHEMA = """
[group(Box_GROUP, "Box_GROUP"), own(CreateDefaultTree)]
schema Box {
  [tag(Box_COUNT), type(hxt_TYPE_ULONG), default(3), hook] property Count;
  [tag(Leaf_GROUP), name("Leaf_GROUP"), default(1)] single LeafGroup : Leaf;
  [tag(Box_GROUP), name("Leaf_GROUP")] list Leaf : Leaf;
};
"""


# A class with blocks: records of a varying count with their size, and a fixed block of words.
BLOCK_BASE = """
typedef [layout] struct SRecord { unsigned short wA; unsigned char abPad[6]; double dB; } SRecord;
typedef enum ReelTagId { Reel_GROUP = 0x3D03, Reel_RECORDS = 0x3E03, Reel_RECORDS_SIZE = 0x3F03,
                         Reel_OLD = 0x4003 } ReelTagId;
[object, uuid(11111111-2222-3333-4444-555555555555), dual]
interface IReel : IDispatch {
  HRESULT SetRecords([in] SRecord* _pRecords, [in] unsigned long _dwSize);
  HRESULT GetRecords([out] SRecord* _pRecords);
  HRESULT GetRecordsSize([out, retval] unsigned long* _pdwSize);
  HRESULT SetOld([in] unsigned long* _pdwOld);
  HRESULT GetOld([out] unsigned long* _pdwOld);
  HRESULT SetSpeed([in] double _dSpeed);
  HRESULT CreateDefaultTree();
  HRESULT InitWithFileOrDefault();
  HRESULT Refresh();
  HRESULT Transfert([in] IReel* _pIDestGroup);
  HRESULT GetSize([in] unsigned long* a, [in] unsigned long* b, [in] unsigned long* c);
};
[uuid(11111111-2222-3333-4444-555555555556)] coclass Reel { [default] interface IReel; };
"""

REEL_SCHEMA = """
[group(Reel_GROUP, "Reel_GROUP")]
schema Reel {
  [tag(Reel_RECORDS), type(hxt_TYPE_BINARY), size(RecordsSize), max(4080)] property Records;
  [tag(Reel_RECORDS_SIZE), type(hxt_TYPE_ULONG)] property RecordsSize;
  [tag(Reel_OLD), type(hxt_TYPE_BINARY), bytes(784), quiet] property Old;
};
"""


class SchemaTest(GeneratorCase):
    def groups(self, body):
        path = self.workspace.write("Test.idl", in_library(body))
        document = typelib.Loader([]).load(path)
        writer = typelib.GroupWriter(document.library, "Test.idl", "Engine/Group.h")
        return {s.model.class_name: (writer.header(s.model), writer.source(s.model)) for s in document.schemas}

    def test_a_method_named_as_one_of_the_engines_leaves_the_engines_callable(self):
        engine = """
[object, uuid(11111111-2222-3333-4444-555555555560), dual]
interface IHXTGroup : IDispatch {
  HRESULT GetSpeed([out, retval] unsigned short* _pwSpeed);
  HRESULT Refresh();
};
"""
        header, _ = self.groups(engine + SCHEMA_BASE + LEAF_SCHEMA)["CoLeaf"]
        self.assertIn("using hxtiff::CHXTGroupBase::GetSpeed;", header)
        self.assertNotIn("using hxtiff::CHXTGroupBase::Refresh;", header, "the same parameters override both")
        header, _ = self.groups(SCHEMA_BASE + LEAF_SCHEMA)["CoLeaf"]
        self.assertNotIn("using", header)

    def test_a_leaf_class_forwards_its_interface_to_the_engine(self):
        header, source = self.groups(SCHEMA_BASE + LEAF_SCHEMA)["CoLeaf"]
        self.assertContainsAll(flat(header), [
            '#include "Engine/Group.h"', '#include "Test.h"',
            "class CoLeaf : public hxtiff::SetupGroup<CoLeaf, ILeaf, &CLSID_Leaf> {",
            "DECLARE_TYPELIB_REGISTRATION(TYPELIB_Test)", "COM_INTERFACE_ENTRY2(IDispatch, ILeaf)",
            "COM_INTERFACE_ENTRY(ILeaf) COM_INTERFACE_ENTRY_IID(hxtiff::IID_EngineGroup, IHXTGroup)",
            "enum Property : unsigned { kSpeed, };", "STDMETHODIMP GetSize(ULONG* a, ULONG* b, ULONG* c) override;",
            "written by hand in Leaf.cpp. STDMETHODIMP SetName(BSTR _Name) override;"])
        self.assertContainsAll(flat(source), [
            "OBJECT_ENTRY_AUTO(CLSID_Leaf, CoLeaf);",
            "HRESULT SetSpeed(void* group, const void* value) { return static_cast<ILeaf*>(group)->SetSpeed("
            "*static_cast<const DOUBLE*>(value)); }",
            '{u"Speed", Leaf_SPEED, hxt_TYPE_DOUBLE, 8, -1.5, nullptr, &destination::SetSpeed},',
            'const hxtiff::GroupSchema CoLeaf::kSchema = { u"Leaf", &IID_ILeaf, Leaf_GROUP, u"Leaf_GROUP", '
            "CoLeafSchema::kProperties, std::size(CoLeafSchema::kProperties), nullptr, 0};",
            "namespace { namespace CoLeafSchema {",
            "STDMETHODIMP CoLeaf::SetSpeed(DOUBLE _dSpeed) { return hxtiff::CHXTGroupBase::PutValue(kSpeed, &_dSpeed); }",
            "STDMETHODIMP CoLeaf::GetSpeed(DOUBLE* _pdSpeed) { return hxtiff::CHXTGroupBase::GetValue(kSpeed, _pdSpeed); }",
            "STDMETHODIMP CoLeaf::Transfert(ILeaf* _pIDestGroup) { return TransfertTo(_pIDestGroup); }",
            "return AddSize(a, b, c);"])
        self.assertNotIn("CoLeaf::SetName", source)

    def test_a_text_property_passes_its_bstr_to_the_engine(self):
        text = ('[group(Leaf_GROUP, "Leaf_GROUP")]\n'
                "schema Leaf { [tag(Leaf_NAME), type(hxt_TYPE_STRING)] property Name; };")
        header, source = self.groups(SCHEMA_BASE + text)["CoLeaf"]
        self.assertContainsAll(flat(source), [
            "HRESULT SetName(void* group, const void* value) { return static_cast<ILeaf*>(group)->SetName("
            "*static_cast<const BSTR*>(value)); }",
            '{u"Name", Leaf_NAME, hxt_TYPE_STRING, 2, 0, nullptr, &destination::SetName},',
            "STDMETHODIMP CoLeaf::SetName(BSTR _Name) { return hxtiff::CHXTGroupBase::PutValue(kName, &_Name); }",
            "STDMETHODIMP CoLeaf::GetName(BSTR* _pName) { return hxtiff::CHXTGroupBase::GetValue(kName, _pName); }"])

    def test_blocks_pass_their_bytes_and_sizes_to_the_engine(self):
        header, source = self.groups(SCHEMA_BASE + BLOCK_BASE + REEL_SCHEMA)["CoReel"]
        self.assertContainsAll(flat(source), [
            "auto block = static_cast<const hxtiff::BlockValue*>(value); auto data = static_cast<SRecord*>("
            "const_cast<void*>(block->data)); return static_cast<IReel*>(group)->SetRecords(data, block->size);",
            "return static_cast<IReel*>(group)->SetOld(data);",
            '{u"Records", Reel_RECORDS, hxt_TYPE_BINARY, 0, 0, nullptr, &destination::SetRecords, '
            "CoReel::kRecordsSize, 4080, false},",
            '{u"RecordsSize", Reel_RECORDS_SIZE, hxt_TYPE_ULONG, 4, 0, nullptr, nullptr},',
            '{u"Old", Reel_OLD, hxt_TYPE_BINARY, 784, 0, nullptr, &destination::SetOld, hxtiff::kNoSizeItem, 784, '
            "true},",
            "CoReel::SetRecords(SRecord* _pRecords, ULONG _dwSize) { return PutBlock(kRecords, _pRecords, _dwSize); }",
            "CoReel::GetRecords(SRecord* _pRecords) { return GetBlock(kRecords, _pRecords); }",
            "CoReel::GetRecordsSize(ULONG* _pdwSize) { return GetValue(kRecordsSize, _pdwSize); }",
            "CoReel::SetOld(ULONG* _pdwOld) { return PutBlock(kOld, _pdwOld, 784); }",
            "CoReel::GetOld(ULONG* _pdwOld) { return GetBlock(kOld, _pdwOld); }"])
        self.assertNotIn("HRESULT SetRecordsSize", source)
        self.assertIn("STDMETHODIMP SetSpeed(DOUBLE _dSpeed) override;", flat(header).split("written by hand")[1])

    def test_a_text_default_follows_the_setter(self):
        text = ('[group(Leaf_GROUP, "Leaf_GROUP")]\n'
                'schema Leaf { [tag(Leaf_NAME), type(hxt_TYPE_STRING), default("Data####")] property Name; };')
        header, source = self.groups(SCHEMA_BASE + text)["CoLeaf"]
        self.assertIn('{u"Name", Leaf_NAME, hxt_TYPE_STRING, 2, 0, nullptr, &destination::SetName, '
                      'hxtiff::kNoSizeItem, 0, false, u"Data####"},', flat(source))

    def test_a_text_default_from_the_string_table(self):
        text = ('[group(Leaf_GROUP, "Leaf_GROUP")]\n'
                'schema Leaf { [tag(Leaf_NAME), type(hxt_TYPE_STRING), textid(127)] property Name; };')
        header, source = self.groups(SCHEMA_BASE + text)["CoLeaf"]
        self.assertIn('{u"Name", Leaf_NAME, hxt_TYPE_STRING, 2, 0, nullptr, &destination::SetName, '
                      'hxtiff::kNoSizeItem, 0, false, nullptr, 127},', flat(source))

    def test_children_hooks_and_own_operations(self):
        header, source = self.groups(SCHEMA_BASE + LEAF_SCHEMA + BOX_SCHEMA)["CoBox"]
        self.assertContainsAll(flat(header), [
            "enum Child : unsigned { kLeafGroup, kLeaf, };", "STDMETHODIMP CreateDefaultTree() override; void "
            "OnCountChanged(); };"])
        self.assertContainsAll(flat(source), [
            "[](hxtiff::CHXTGroupBase& group) { static_cast<CoBox&>(group).OnCountChanged(); }",
            '{hxtiff::ChildKind::Single, u"Leaf_GROUP", Leaf_GROUP, &CLSID_Leaf, &hxtiff::OperationsOf<ILeaf>(), 1, '
            "&destination::CreateLeafGroup, nullptr, nullptr, nullptr, false},",
            '{hxtiff::ChildKind::List, u"Leaf_GROUP", Box_GROUP, &CLSID_Leaf, &hxtiff::OperationsOf<ILeaf>(), 0, '
            "&destination::AddLeaf, &destination::GetLeafQty, &destination::GetLeaf, &destination::RemoveLeaf, false},",
            "return static_cast<IBox*>(group)->GetLeaf(number, reinterpret_cast<ILeaf**>(child));",
            "CoBox::GetLeaf(ULONG _dwLeafNumber, ILeaf** _ppILeaf) { return GetChild(kLeaf, _dwLeafNumber, "
            "reinterpret_cast<void**>(_ppILeaf)); }",
            "CoBox::GetLeafGroup(ILeaf** _ppILeaf) { return GetSingle(kLeafGroup, reinterpret_cast<void**>(_ppILeaf)); }",
            "CoBox::FindLeaf(ILeaf* _pILeaf, LONG* _pbFound) { return FindChild(kLeaf, _pILeaf, _pbFound); }"])
        self.assertNotIn("CoBox::CreateDefaultTree", source)

    def test_an_own_accessor_and_a_child_kept_for_conversion(self):
        schema = """
[group(Box_GROUP, "Box_GROUP"), own(SetCount)]
schema Box {
  [tag(Box_COUNT), type(hxt_TYPE_ULONG)] property Count;
  [tag(Box_GROUP), name("Leaf_GROUP"), convert] list Leaf : Leaf;
};
"""
        header, source = self.groups(SCHEMA_BASE + LEAF_SCHEMA + schema)["CoBox"]
        self.assertIn("written by hand in Box.cpp. STDMETHODIMP SetCount(ULONG _dwCount) override;", flat(header))
        self.assertNotIn("CoBox::SetCount", source)
        self.assertContainsAll(flat(source), [
            "CoBox::GetCount(ULONG* _pdwCount) { return hxtiff::CHXTGroupBase::GetValue(kCount, _pdwCount); }",
            "HRESULT SetCount(void* group, const void* value)",
            # The setter written by hand is marked in the schema, every field before the mark given.
            '{u"Count", Box_COUNT, hxt_TYPE_ULONG, 4, 0, nullptr, &destination::SetCount, hxtiff::kNoSizeItem, 0, '
            "false, nullptr, 0, true},",
            "&destination::AddLeaf, &destination::GetLeafQty, &destination::GetLeaf, &destination::RemoveLeaf, true},"])

    def test_a_quiet_number_is_set_without_marking_and_says_so_in_its_row(self):
        leaf = LEAF_SCHEMA.replace("type(hxt_TYPE_DOUBLE)", "type(hxt_TYPE_DOUBLE), quiet", 1)
        self.assertNotEqual(leaf, LEAF_SCHEMA)
        header, source = self.groups(SCHEMA_BASE + leaf)["CoLeaf"]
        self.assertIn("{ return hxtiff::CHXTGroupBase::PutValue(kSpeed, &_dSpeed, false); }", flat(source))
        self.assertIn("&destination::SetSpeed, hxtiff::kNoSizeItem, 0, true},", flat(source))
        self.assertNotIn("SetSpeed", flat(header).split("written by hand")[1])

    def test_a_transfert_or_child_operation_written_by_hand_marks_the_schema(self):
        plain = self.groups(SCHEMA_BASE + LEAF_SCHEMA + BOX_SCHEMA)["CoBox"][1]
        self.assertIn("CoBoxSchema::kChildren, std::size(CoBoxSchema::kChildren), false, false, false, true};",
                      flat(plain))
        # Transfert itself written by hand is marked once more: a copy from the class needs its object.
        # GetSize written by hand is marked last: the engine sizes such a group through its object.
        cases = [("own(CreateDefaultTree, Transfert)]", "kChildren), false, true, true, true};"),
                 ("own(CreateDefaultTree, AddLeaf)]", "kChildren), false, true, false, true};"),
                 ("own(CreateDefaultTree, GetLeafQty), children_first]", "kChildren), true, true, false, true};"),
                 ("own(CreateDefaultTree, GetSize)]", "kChildren), false, false, false, true, false, true};")]
        for own, row_end in cases:
            with self.subTest(own=own):
                box = BOX_SCHEMA.replace("own(CreateDefaultTree)]", own)
                self.assertNotEqual(box, BOX_SCHEMA)
                source = self.groups(SCHEMA_BASE + LEAF_SCHEMA + box)["CoBox"][1]
                self.assertIn(row_end, flat(source))

    def test_a_default_tree_or_init_written_by_hand_marks_the_schema(self):
        # A copy may leave out the engine's own default tree, never one written by hand.
        cases = [("own(CreateDefaultTree)]", "kChildren), false, false, false, true};"),
                 ("own(InitWithFileOrDefault)]", "kChildren), false, false, false, false, true};"),
                 ("own(CreateDefaultTree, InitWithFileOrDefault)]", "kChildren), false, false, false, true, true};"),
                 ("]", "std::size(CoBoxSchema::kChildren)};")]
        for own, row_end in cases:
            with self.subTest(own=own):
                box = BOX_SCHEMA.replace(", own(CreateDefaultTree)]", own if own == "]" else ", " + own)
                source = self.groups(SCHEMA_BASE + LEAF_SCHEMA + box)["CoBox"][1]
                self.assertIn(row_end, flat(source))
        leaf = self.groups(SCHEMA_BASE + LEAF_SCHEMA)["CoLeaf"][1]
        self.assertIn("nullptr, 0};", flat(leaf))

    def test_a_block_or_text_with_a_setter_written_by_hand_is_marked_after_its_own_fields(self):
        reel = REEL_SCHEMA.replace('[group(Reel_GROUP, "Reel_GROUP")]', '[group(Reel_GROUP, "Reel_GROUP"), own(SetRecords)]')
        header, source = self.groups(SCHEMA_BASE + BLOCK_BASE + reel)["CoReel"]
        self.assertContainsAll(flat(source), [
            '{u"Records", Reel_RECORDS, hxt_TYPE_BINARY, 0, 0, nullptr, &destination::SetRecords, '
            "CoReel::kRecordsSize, 4080, false, nullptr, 0, true},",
            '{u"Old", Reel_OLD, hxt_TYPE_BINARY, 784, 0, nullptr, &destination::SetOld, hxtiff::kNoSizeItem, 784, '
            "true},"])
        text = ('[group(Leaf_GROUP, "Leaf_GROUP"), own(SetName)]\n'
                'schema Leaf { [tag(Leaf_NAME), type(hxt_TYPE_STRING), default("Data####")] property Name; };')
        header, source = self.groups(SCHEMA_BASE + text)["CoLeaf"]
        self.assertIn('{u"Name", Leaf_NAME, hxt_TYPE_STRING, 2, 0, nullptr, &destination::SetName, '
                      'hxtiff::kNoSizeItem, 0, false, u"Data####", 0, true},', flat(source))

    def test_a_child_of_one_file_type_names_it_last_in_its_row(self):
        text = BOX_SCHEMA.replace('default(1)] single', 'default(1), filetype(E_HXTIFF_FILE_TYPE_ECT)] single')
        header, source = self.groups(SCHEMA_BASE + FILE_TYPES + LEAF_SCHEMA + text)["CoBox"]
        self.assertContainsAll(flat(source), [
            '{hxtiff::ChildKind::Single, u"Leaf_GROUP", Leaf_GROUP, &CLSID_Leaf, &hxtiff::OperationsOf<ILeaf>(), 1, '
            "&destination::CreateLeafGroup, nullptr, nullptr, nullptr, false, E_HXTIFF_FILE_TYPE_ECT},",
            "&destination::GetLeaf, &destination::RemoveLeaf, false},"])

    def test_a_schema_that_copies_its_children_first_says_so_in_its_table(self):
        schema = BOX_SCHEMA.replace("own(CreateDefaultTree)]", "own(CreateDefaultTree), children_first]")
        _, source = self.groups(SCHEMA_BASE + LEAF_SCHEMA + schema)["CoBox"]
        self.assertIn("CoBoxSchema::kChildren, std::size(CoBoxSchema::kChildren), true, false, false, true};",
                      flat(source))
        schema = BOX_SCHEMA.replace("own(CreateDefaultTree)]", "children_first]")
        _, source = self.groups(SCHEMA_BASE + LEAF_SCHEMA + schema)["CoBox"]
        self.assertIn("CoBoxSchema::kChildren, std::size(CoBoxSchema::kChildren), true};", flat(source))

    def test_the_classes_are_listed_and_written_beside_the_library(self):
        path = self.workspace.write("Test.idl", in_library(SCHEMA_BASE + LEAF_SCHEMA))
        result = subprocess.run([sys.executable, typelib.__file__, path, "--describe"], capture_output=True, text=True)
        self.assertEqual(result.stdout.splitlines(), ["library Test", "group CoLeaf"])
        folder = os.path.join(self.workspace.folder.name, "out")
        header = os.path.join(folder, "Test.h")
        self.assertEqual(typelib.main([path, "--header", header, "--groups", folder]), 0)
        self.assertEqual(sorted(os.listdir(folder)), ["CoLeaf.cpp", "CoLeaf.h", "Test.h"])


# Each case: what the schema part says (after SCHEMA_BASE, on line 4 + its lines), the line of the
# error (counted from the schema's first line, 1) and a part of its message.
SCHEMA_BASE_LINES = SCHEMA_BASE.count("\n")
FILE_TYPES = "typedef enum E_HXTIFF_FILE_TYPE { E_HXTIFF_FILE_TYPE_UT = 0, E_HXTIFF_FILE_TYPE_ECT = 1 } E_HXTIFF_FILE_TYPE;\n"

SCHEMA_ERROR_CASES = [
    ("a file type that is no file type", '[group(Box_GROUP, "Box_GROUP")] schema Box {\n'
                                         '[tag(Box_GROUP), name("Leaf_GROUP"), filetype(Leaf_GROUP)] list Leaf : Leaf; };',
     2, "filetype(...) names an E_HXTIFF_FILE_TYPE value"),
    ("no coclass", '[group(Leaf_GROUP, "Leaf_GROUP")] schema Other {};', 1, "no coclass Other"),
    ("unknown tag", '[group(Leaf_GROUP, "Leaf_GROUP")] schema Leaf {\n'
                    '[tag(Leaf_SPED), type(hxt_TYPE_DOUBLE)] property Speed; };', 2, "'Leaf_SPED' is not a known tag"),
    ("an item type the engine does not carry", '[group(Leaf_GROUP, "Leaf_GROUP")] schema Leaf {\n'
     '[tag(Leaf_NAME), type(hxt_TYPE_UNICODE)] property Name; };', 2, "the engine carries the item types"),
    ("a text with number accessors", '[group(Leaf_GROUP, "Leaf_GROUP")] schema Leaf {\n'
                                     '[tag(Leaf_SPEED), type(hxt_TYPE_STRING)] property Speed; };', 2,
     "SetSpeed takes DOUBLE, not a BSTR"),
    ("a number with text accessors", '[group(Leaf_GROUP, "Leaf_GROUP")] schema Leaf {\n'
                                     '[tag(Leaf_NAME), type(hxt_TYPE_ULONG)] property Name; };', 2,
     "SetName takes BSTR, not an element of 4 byte(s)"),
    ("a text with a number as default", '[group(Leaf_GROUP, "Leaf_GROUP")] schema Leaf {\n'
                                        '[tag(Leaf_NAME), type(hxt_TYPE_STRING), default(1)] property Name; };', 2,
     "a text's default is a string"),
    ("a string number on a number", '[group(Leaf_GROUP, "Leaf_GROUP")] schema Leaf {\n'
                                    '[tag(Leaf_SPEED), type(hxt_TYPE_DOUBLE), textid(127)] property Speed; };', 2,
     "textid(N) is the default of a text"),
    ("a text with two defaults", '[group(Leaf_GROUP, "Leaf_GROUP")] schema Leaf {\n'
                                 '[tag(Leaf_NAME), type(hxt_TYPE_STRING), default("A"), textid(127)] property Name; };',
     2, "textid(N) is the default of a text"),
    ("an accessor of another size", '[group(Leaf_GROUP, "Leaf_GROUP")] schema Leaf {\n'
                                    '[tag(Leaf_SPEED), type(hxt_TYPE_ULONG)] property Speed; };', 2,
     "not an element of 4 byte(s)"),
    ("a property without setter", '[group(Leaf_GROUP, "Leaf_GROUP")] schema Leaf {\n'
                                  '[tag(Leaf_SPEED), type(hxt_TYPE_DOUBLE)] property Weight; };', 2,
     "needs the method SetWeight"),
    ("a group without name", '[group(Leaf_GROUP)] schema Leaf {};', 1, "[group(TAG, \"NAME\")]"),
    ("a tag twice", '[group(Box_GROUP, "Box_GROUP")] schema Box {\n'
                    '[tag(Box_COUNT), type(hxt_TYPE_ULONG)] property Count;\n'
                    '[tag(Box_COUNT), name("Leaf_GROUP")] list Leaf : Leaf; };', 3, "the tag Box_COUNT is used twice"),
    ("a single child made twice", '[group(Box_GROUP, "Box_GROUP")] schema Box {\n'
                                  '[tag(Leaf_GROUP), name("Leaf_GROUP"), default(2)] single LeafGroup : Leaf; };', 2,
     "created once at most"),
    ("a list of an unknown class", '[group(Box_GROUP, "Box_GROUP")] schema Box {\n'
                                   '[tag(Leaf_GROUP), name("Leaf_GROUP")] list Leaf : Twig; };', 2,
     "unknown coclass 'Twig'"),
    ("an unknown own operation", '[group(Leaf_GROUP, "Leaf_GROUP"), own(Save)] schema Leaf {};', 1,
     "own(Save) is not one of"),
    ("an own accessor the schema does not have", '[group(Leaf_GROUP, "Leaf_GROUP"), own(SetName)] schema Leaf {};', 1,
     "own(SetName) is not one of"),
]


# The same for blocks, after SCHEMA_BASE and BLOCK_BASE; None where the error is told at the
# method.
BLOCK_BASE_LINES = SCHEMA_BASE_LINES + BLOCK_BASE.count("\n")
REEL = '[group(Reel_GROUP, "Reel_GROUP")] schema Reel {\n'
SIZE = "[tag(Reel_RECORDS_SIZE), type(hxt_TYPE_ULONG)] property RecordsSize;"
BLOCK_ERROR_CASES = [
    ("neither bytes nor size", REEL + "[tag(Reel_OLD), type(hxt_TYPE_BINARY)] property Old; };", 2,
     "either bytes(N) or size(PROPERTY)"),
    ("both bytes and size", REEL + "[tag(Reel_OLD), type(hxt_TYPE_BINARY), bytes(784), size(RecordsSize)] "
     "property Old;\n" + SIZE + " };", 2, "either bytes(N) or size(PROPERTY)"),
    ("a sized block without maximum", REEL + "[tag(Reel_RECORDS), type(hxt_TYPE_BINARY), size(RecordsSize)] "
     "property Records;\n" + SIZE + " };", 2, "needs max(N)"),
    ("a block with a default", REEL + "[tag(Reel_OLD), type(hxt_TYPE_BINARY), bytes(784), default(0)] "
     "property Old; };", 2, "takes no default"),
    ("a fixed size that is not whole elements", REEL + "[tag(Reel_OLD), type(hxt_TYPE_BINARY), bytes(786)] "
     "property Old; };", 2, "not a pointer to elements of the block"),
    ("a fixed block with a size parameter", REEL + "[tag(Reel_RECORDS), type(hxt_TYPE_BINARY), bytes(64)] "
     "property Records; };", None, "SetRecords should take (ptr), not (ptr, in)"),
    ("a size that is not declared", REEL + "[tag(Reel_RECORDS), type(hxt_TYPE_BINARY), size(RecordsSize), "
     "max(64)] property Records; };", 1, "the size RecordsSize of Records is not a property"),
    ("a size of another type", REEL + "[tag(Reel_RECORDS), type(hxt_TYPE_BINARY), size(RecordsSize), max(64)] "
     "property Records;\n[tag(Reel_RECORDS_SIZE), type(hxt_TYPE_DOUBLE)] property RecordsSize; };", 3,
     "the size of Records is a hxt_TYPE_ULONG without a default"),
    ("a size with a setter", REEL + "[tag(Reel_RECORDS), type(hxt_TYPE_BINARY), size(Speed), max(64)] "
     "property Records;\n[tag(Reel_RECORDS_SIZE), type(hxt_TYPE_ULONG)] property Speed; };", 3,
     "written by SetRecords only"),
    ("block options on a number", '[group(Leaf_GROUP, "Leaf_GROUP")] schema Leaf {\n'
     "[tag(Leaf_SPEED), type(hxt_TYPE_DOUBLE), bytes(8)] property Speed; };", 2, "bytes(...) is for a block"),
    ("a quiet text", '[group(Leaf_GROUP, "Leaf_GROUP")] schema Leaf {\n'
     "[tag(Leaf_NAME), type(hxt_TYPE_STRING), quiet] property Name; };", 2, "quiet is for a block or a number"),
]


class ProxyTest(GeneratorCase):
    """The proxies and stubs: one table row per parameter, a proxy method and a stub per slot."""

    BODY = """\
        typedef enum EMode { Off = 0, On = 1 } EMode;
        typedef SAFEARRAY(long) LongArray;
        [object, uuid(0B7C2E51-6D3A-4F18-9E25-7A1C4D5B6E70)]
        interface IBase : IUnknown {
            HRESULT Ping();
        };
        [object, uuid(1C8D3F62-7E4B-4029-8F36-8B2D5E6C7F81)]
        interface IThing : IBase {
            HRESULT Put([in] long count, [in] double ratio, [in] VARIANT_BOOL flag, [in] EMode mode);
            HRESULT Texts([in] BSTR text, [in, out] VARIANT* value, [out, retval] BSTR* result);
            HRESULT Arrays([in] LongArray values, [in] SAFEARRAY(BSTR)* names, [out] SAFEARRAY(char)* bytes);
            HRESULT Objects([in] IBase* base, [out] IThing** thing, [out] IUnknown** any, [in] REFIID iid);
            HRESULT Small([in] char c, [in] short s, [in] hyper h, [out] GUID* id);
        };
    """

    def proxies(self, body):
        path = self.workspace.write("Proxy.idl", in_library(body))
        writer = typelib.ProxyWriter(typelib.Loader([]).load(path))
        return writer.header("Proxy.idl"), writer.source("Proxy.idl")

    def test_parameters_travel_as_their_types_say(self):
        header, source = self.proxies(self.BODY)
        self.assertIn("extern const platform::ProxyStubLibrary PROXYSTUBS_Test;", header)
        # Wrapping and the comma after a last row do not matter.
        text = "".join(source.split()).replace(",}", "}")
        rows = {
            "kIThing_Put": "{WireType::Bytes4, kIn, nullptr}, {WireType::Bytes8, kIn, nullptr}, "
                           "{WireType::Bytes2, kIn, nullptr}, {WireType::Bytes4, kIn, nullptr}",
            "kIThing_Texts": "{WireType::Bstr, kIn, nullptr}, {WireType::Variant, kInOut, nullptr}, "
                             "{WireType::Bstr, kOut, nullptr}",
            "kIThing_Arrays": "{WireType::SafeArray, kIn, nullptr}, {WireType::SafeArray, kInByPointer, nullptr}, "
                              "{WireType::SafeArray, kOut, nullptr}",
            "kIThing_Objects": "{WireType::Interface, kIn, &IID_IBase}, {WireType::Interface, kOut, &IID_IThing}, "
                               "{WireType::Interface, kOut, &IID_IUnknown}, {WireType::Guid, kIn, nullptr}",
            "kIThing_Small": "{WireType::Bytes1, kIn, nullptr}, {WireType::Bytes2, kIn, nullptr}, "
                             "{WireType::Bytes8, kIn, nullptr}, {WireType::Guid, kOut, nullptr}",
        }
        for table, row in rows.items():
            with self.subTest(table):
                self.assertIn("".join(f"constexpr platform::ParamMarshal {table}[] = {{{row}}};".split()), text)

    def test_a_derived_interface_has_its_bases_slots_first(self):
        _, source = self.proxies(self.BODY)
        text = flat(source)
        self.assertIn("{&IID_IBase, \"IBase\", 4, kIBaseMethods, CreateIBaseProxy, DestroyIBaseProxy},", text)
        self.assertIn("{&IID_IThing, \"IThing\", 9, kIThingMethods, CreateIThingProxy, DestroyIThingProxy},", text)
        self.assertIn("STDMETHODIMP Ping() override { return m_link.Call(3, nullptr); }", text)
        self.assertIn("void* args[] = {&count, &ratio, &flag, &mode}; return m_link.Call(4, args);", text)
        self.assertIn("void* args[] = {&base, &thing, &any, const_cast<GUID*>(&iid)}; return m_link.Call(7, args);",
                      text)
        self.assertIn("return static_cast<IThing*>(object)->Objects(*static_cast<IBase**>(args[0]), "
                      "*static_cast<IThing***>(args[1]), *static_cast<IUnknown***>(args[2]), "
                      "*static_cast<const GUID*>(args[3]));", text)
        self.assertIn("PROXYSTUBS_Test = { &IID_IBase, kInterfaces, std::size(kInterfaces)};", text)

    def test_what_cannot_travel_is_refused_at_its_line(self):
        cases = [
            ("a pointer to a pointer", "HRESULT M([in] long** values);", "only values and single pointers"),
            ("a record", "HRESULT M([in] struct Point p);", "cannot travel between programs"),
            ("a result that is no HRESULT", "long M();", "does not return HRESULT"),
        ]
        for name, method, message in cases:
            with self.subTest(name):
                body = ("struct Point { long x; long y; };\n"
                        "[object, uuid(2D9E4A73-8F5C-4130-9047-9C3E6F7D8092)]\n"
                        "interface IBad : IUnknown {\n    " + method + "\n};\n")
                with self.assertRaises(typelib.IdlError) as caught:
                    self.proxies(body)
                self.assertIn(message, caught.exception.message)
                self.assertEqual(caught.exception.line, 7, caught.exception.message)

    def test_a_dual_interface_is_not_marshalled(self):
        body = ("[object, dual, uuid(3EAF5B84-9A6D-4241-A158-AD4F708E91A3)]\n"
                "interface IAuto : IDispatch {\n    HRESULT M();\n};\n")
        with self.assertRaises(typelib.IdlError) as caught:
            self.proxies(body)
        self.assertIn("derives from IDispatch", caught.exception.message)


class SchemaErrorTest(GeneratorCase):
    def test_each_error_names_its_line(self):
        for name, text, line, message in SCHEMA_ERROR_CASES:
            with self.subTest(name):
                path = self.workspace.write(name.replace(" ", "_") + ".idl", in_library(SCHEMA_BASE + text))
                with self.assertRaises(typelib.IdlError) as caught:
                    typelib.Loader([]).load(path)
                self.assertIn(message, caught.exception.message)
                self.assertEqual(caught.exception.line, 3 + SCHEMA_BASE_LINES + line, caught.exception.message)

    def test_each_block_error_names_its_line(self):
        for name, text, line, message in BLOCK_ERROR_CASES:
            with self.subTest(name):
                path = self.workspace.write(name.replace(" ", "_") + ".idl",
                                            in_library(SCHEMA_BASE + BLOCK_BASE + text))
                with self.assertRaises(typelib.IdlError) as caught:
                    typelib.Loader([]).load(path)
                self.assertIn(message, caught.exception.message)
                if line is None:  # told at the method, in the interface
                    continue
                self.assertEqual(caught.exception.line, 3 + BLOCK_BASE_LINES + line, caught.exception.message)


if __name__ == "__main__":
    unittest.main()
