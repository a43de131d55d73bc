// What the generator writes for Drawing.idl, compiled and used: slot order, enumerations, records,
// identifiers, the throwing forms and the registration table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

#include "Drawing.h"
#include "Platform/Com.h"

namespace {

std::string Narrow(LPCOLESTR text) {
  std::string narrow;
  for (; text && *text; ++text) narrow += static_cast<char>(*text);
  return narrow;
}

// The vtable slot of a virtual method, read from its pointer to member: in the Itanium C++ ABI it
// holds 1 + the method's byte offset in the vtable.
template <typename Member>
size_t SlotOf(Member member) {
  static_assert(sizeof(Member) == 2 * sizeof(uintptr_t));
  uintptr_t words[2];
  std::memcpy(words, &member, sizeof words);
  EXPECT_EQ(words[0] & 1, 1u) << "not a virtual method";
  return (words[0] - 1) / sizeof(void*);
}

TEST(TypelibInterfaces, MethodsTakeTheirSlotsInDeclarationOrderAfterTheBases) {
  struct Case {
    const char* method;
    size_t slot;
    size_t expected;
  } cases[] = {
      // IUnknown 0-2, IDispatch 3-6, then IShape in the order of the description.
      {"IShape::get_Name", SlotOf(&IShape::get_Name), 7},
      {"IShape::put_Name", SlotOf(&IShape::put_Name), 8},
      {"IShape::get_Area", SlotOf(&IShape::get_Area), 9},
      {"IShape::Move", SlotOf(&IShape::Move), 10},
      {"IShape::Clone", SlotOf(&IShape::Clone), 11},
      {"IShape::get_Color", SlotOf(&IShape::get_Color), 12},
      {"IShape::put_Color", SlotOf(&IShape::put_Color), 13},
      {"IShape::Describe", SlotOf(&IShape::Describe), 14},
      {"IShape::Outline", SlotOf(&IShape::Outline), 15},
      {"IShape::get_TypeInfo", SlotOf(&IShape::get_TypeInfo), 16},
      {"IShape::Corner", SlotOf(&IShape::Corner), 17},
      {"IShape::putref_Owner", SlotOf(&IShape::putref_Owner), 18},
      {"IShape::Attach", SlotOf(&IShape::Attach), 19},
      // IPolygon continues after its base of the same file.
      {"IPolygon::AddPoint", SlotOf(&IPolygon::AddPoint), 20},
      {"IPolygon::get_Count", SlotOf(&IPolygon::get_Count), 21},
      {"IPolygon::Points", SlotOf(&IPolygon::Points), 22},
      {"IPolygon::get_Point", SlotOf(&IPolygon::get_Point), 23},
      // IMeasurable comes from the imported library and derives from IUnknown.
      {"IMeasurable::get_Length", SlotOf(&IMeasurable::get_Length), 3},
      {"IMeasurable::get_Unit", SlotOf(&IMeasurable::get_Unit), 4},
      {"IPainter::Paint", SlotOf(&IPainter::Paint), 5},
      {"IPainter::Strokes", SlotOf(&IPainter::Strokes), 6},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected) << c.method;
}

TEST(TypelibInterfaces, TypesOfTheDescriptionMapToThe32BitPlatformTypes) {
  // `long` is 32 bits, `unsigned long` too; SAFEARRAY(T)* is a SAFEARRAY**.
  static_assert(std::is_same_v<decltype(&IShape::Move), HRESULT (IShape::*)(LONG, LONG)>);
  static_assert(std::is_same_v<decltype(&IPolygon::get_Count), HRESULT (IPolygon::*)(ULONG*)>);
  static_assert(std::is_same_v<decltype(&IPolygon::Points), HRESULT (IPolygon::*)(SAFEARRAY**)>);
  static_assert(std::is_same_v<decltype(&IShape::Attach), HRESULT (IShape::*)(DRAWING_NODE_PTR, CONTEXT_HANDLE)>);
  static_assert(std::is_same_v<decltype(&IPainter::Strokes), ULONG (IPainter::*)()>);
  static_assert(std::is_same_v<DRAWING_NODE_PTR, BYTE*>);
  static_assert(std::is_same_v<CONTEXT_HANDLE, ULONG>);
  static_assert(sizeof(CONTEXT_HANDLE) == 4);
  static_assert(std::is_base_of_v<IDispatch, IPolygon> && std::is_base_of_v<IMeasurable, IPainter>);
}

TEST(TypelibTypes, EnumeratorsHaveTheirDeclaredValues) {
  struct Case {
    const char* name;
    long long value;
    long long expected;
  } cases[] = {
      {"COLOR_RED", COLOR_RED, 0},          {"COLOR_GREEN", COLOR_GREEN, 5},
      {"COLOR_BLUE", COLOR_BLUE, 6},        {"FLAG_NONE", FLAG_NONE, -1},
      {"FLAG_A", FLAG_A, 1},                {"FLAG_B", FLAG_B, 16},
      {"FLAG_ALL", FLAG_ALL, 17},           {"FLAG_LAST", FLAG_LAST, 18},
      {"MASK_LOW", MASK_LOW, 0xFFFF},       {"MASK_HIGH", MASK_HIGH, 0xFFFF0000LL},
      {"UNIT_MM", UNIT_MM, 0},              {"UNIT_INCH", UNIT_INCH, 1},
      {"MAX_POINTS", MAX_POINTS, 8},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;
  // 32 bits; unsigned only when a value needs it.
  static_assert(std::is_same_v<std::underlying_type_t<eColor>, LONG>);
  static_assert(std::is_same_v<std::underlying_type_t<eFlags>, LONG>);
  static_assert(std::is_same_v<std::underlying_type_t<eMasks>, ULONG>);
  static_assert(std::is_same_v<std::underlying_type_t<eUnit>, LONG>);
}

TEST(TypelibTypes, RecordsKeepTheirMembersAndLayoutRecordsArePacked) {
  SPath path{};
  static_assert(std::extent_v<decltype(path.points)> == MAX_POINTS);
  static_assert(std::is_same_v<decltype(path.pNext), tagSPath*>);
  static_assert(std::is_same_v<PSPath, SPath*>);
  EXPECT_EQ(sizeof(SHeader), 20u);
  EXPECT_EQ(offsetof(SHeader, dScale), 8u);
  EXPECT_EQ(offsetof(SHeader, color), 16u);
}

TEST(TypelibIdentifiers, EveryIdentifierHasTheValueOfTheDescription) {
  struct Case {
    const char* name;
    const GUID& guid;
    const char* text;
  } cases[] = {
      {"LIBID_Drawing", LIBID_Drawing, "{C0FFEE00-1234-4567-89AB-CDEF01234567}"},
      {"LIBID_Geometry", LIBID_Geometry, "{5B0E7C0A-3F41-4C55-9D1E-2A7B8C9D0E1F}"},
      {"IID_IShape", IID_IShape, "{A1B2C3D4-0001-4000-8000-000000000001}"},
      {"__uuidof(IShape)", __uuidof(IShape), "{A1B2C3D4-0001-4000-8000-000000000001}"},
      {"__uuidof(IPolygon)", __uuidof(IPolygon), "{A1B2C3D4-0002-4000-8000-000000000002}"},
      {"IID_IPainter", IID_IPainter, "{A1B2C3D4-0003-4000-8000-000000000003}"},
      {"__uuidof(IMeasurable)", __uuidof(IMeasurable), "{0D4C3B2A-1908-4F6E-8D7C-6B5A49382716}"},
      {"CLSID_Polygon", CLSID_Polygon, "{B0000001-0000-4000-8000-000000000001}"},
      {"CLSID_Circle", CLSID_Circle, "{B0000002-0000-4000-8000-000000000002}"},
      {"CLSID_Hidden", CLSID_Hidden, "{B0000003-0000-4000-8000-000000000003}"},
  };
  for (const Case& c : cases) {
    OLECHAR text[40];
    ASSERT_EQ(StringFromGUID2(c.guid, text, 40), 39) << c.name;
    EXPECT_EQ(Narrow(text), c.text) << c.name;
  }
}

// A polygon that implements the generated interfaces; `failure` makes every method fail with
// error information.
class FakePolygon : public platform::ComObjectRoot,
                    public platform::ComCoClass<FakePolygon, &CLSID_Polygon>,
                    public platform::SupportErrorInfo<FakePolygon>,
                    public platform::DispatchImpl<IPolygon>,
                    public IPainter {
 public:
  DECLARE_TYPELIB_REGISTRATION(TYPELIB_Drawing)
  BEGIN_COM_MAP(FakePolygon)
    COM_INTERFACE_ENTRY(IPolygon)
    COM_INTERFACE_ENTRY(IShape)
    COM_INTERFACE_ENTRY2(IDispatch, IPolygon)
    COM_INTERFACE_ENTRY(IPainter)
    COM_INTERFACE_ENTRY(IMeasurable)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  static IPolygonPtr Create() {
    platform::ComObject<FakePolygon>* object = nullptr;
    EXPECT_EQ(platform::CreateComObject(&object), S_OK);
    IPolygonPtr polygon(static_cast<IPolygon*>(object));
    object->Release();
    return polygon;
  }
  static FakePolygon& Of(IPolygon* polygon) { return *static_cast<FakePolygon*>(polygon); }

  void FinalRelease() {
    if (m_owner) m_owner->Release();
  }

  HRESULT failure = S_OK;
  LONG x = 0, y = 0;
  IMeasurable* m_owner = nullptr;

  STDMETHODIMP get_Name(BSTR* name) override { return Fail() ? failure : (*name = m_name.copy(), S_OK); }
  STDMETHODIMP put_Name(BSTR name) override { return Fail() ? failure : (m_name = name, S_OK); }
  STDMETHODIMP get_Area(DOUBLE* area) override { return Fail() ? failure : (*area = 2.5, S_OK); }
  STDMETHODIMP Move(LONG dx, LONG dy) override { return Fail() ? failure : (x += dx, y += dy, S_OK); }
  STDMETHODIMP Clone(IShape** clone) override {
    if (Fail()) return failure;
    *clone = Create().Detach();
    return S_OK;
  }
  STDMETHODIMP get_Color(eColor* color) override { return Fail() ? failure : (*color = m_color, S_OK); }
  STDMETHODIMP put_Color(eColor color) override { return Fail() ? failure : (m_color = color, S_OK); }
  STDMETHODIMP Describe(VARIANT how, VARIANT* description) override {
    return Fail() ? failure : VariantCopy(description, &how);
  }
  STDMETHODIMP Outline(IUnknown** outline) override {
    return Fail() ? failure : InternalQueryInterface(IID_IUnknown, reinterpret_cast<void**>(outline));
  }
  STDMETHODIMP get_TypeInfo(LONG* info) override { return Fail() ? failure : (*info = 7, S_OK); }
  STDMETHODIMP Corner(LONG index, LONG* px, LONG* py) override {
    if (Fail()) return failure;
    *px = index * 10;
    *py = index * 100;
    return S_OK;
  }
  STDMETHODIMP putref_Owner(IMeasurable* owner) override {
    if (Fail()) return failure;
    if (owner) owner->AddRef();
    if (m_owner) m_owner->Release();
    m_owner = owner;
    return S_OK;
  }
  STDMETHODIMP Attach(DRAWING_NODE_PTR, CONTEXT_HANDLE) override { return Fail() ? failure : S_OK; }
  STDMETHODIMP AddPoint(SPoint point) override { return Fail() ? failure : (m_last = point, S_OK); }
  STDMETHODIMP get_Count(ULONG* count) override { return Fail() ? failure : (*count = 3, S_OK); }
  STDMETHODIMP Points(SAFEARRAY** points) override {
    if (Fail()) return failure;
    *points = SafeArrayCreateVector(VT_I4, 0, 4);
    return *points ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHODIMP get_Point(LONG index, SPoint* point) override {
    return Fail() ? failure : (*point = SPoint{m_last.x + index, m_last.y + index}, S_OK);
  }
  STDMETHODIMP get_Length(DOUBLE* length) override { return Fail() ? failure : (*length = 12.0, S_OK); }
  STDMETHODIMP get_Unit(eUnit* unit) override { return Fail() ? failure : (*unit = UNIT_INCH, S_OK); }
  STDMETHODIMP Paint(IShape*, eFlags) override { return Fail() ? failure : S_OK; }
  STDMETHODIMP_(ULONG) Strokes() override { return 4; }

 private:
  bool Fail() {
    if (SUCCEEDED(failure)) return false;
    Error(u"the fake refuses", IID_IShape, failure);
    return true;
  }

  _bstr_t m_name;
  eColor m_color = COLOR_RED;
  SPoint m_last{};
};

TEST(TypelibThrowingForms, PropertiesAndRetvalMethodsAnswerTheirValues) {
  IPolygonPtr polygon = FakePolygon::Create();
  polygon->PutName(u"triangle");
  EXPECT_EQ(polygon->GetName(), _bstr_t(u"triangle"));
  EXPECT_EQ(polygon->GetArea(), 2.5);
  polygon->PutColor(COLOR_BLUE);
  EXPECT_EQ(polygon->GetColor(), COLOR_BLUE);
  EXPECT_EQ(polygon->GetCount(), 3u);

  IShapePtr clone = polygon->CloneValue();
  ASSERT_TRUE(clone);
  EXPECT_FALSE(clone == polygon);

  EXPECT_EQ(static_cast<long>(polygon->DescribeValue(_variant_t(42L))), 42);
  EXPECT_TRUE(polygon->OutlineValue() == polygon);

  LONG px = 0;
  EXPECT_EQ(polygon->CornerValue(2, &px), 200);
  EXPECT_EQ(px, 20);

  polygon->AddPoint(SPoint{5, 6});
  SPoint point = polygon->GetPoint(1);
  EXPECT_EQ(point.x, 6);
  EXPECT_EQ(point.y, 7);

  SAFEARRAY* points = polygon->PointsValue();
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->rgsabound[0].cElements, 4u);
  SafeArrayDestroy(points);

  IPainterPtr painter(polygon);
  polygon->PutRefOwner(painter);
  EXPECT_EQ(FakePolygon::Of(polygon).m_owner, static_cast<IMeasurable*>(painter.GetInterfacePtr()));
  polygon->PutRefOwner(nullptr);  // the owner would keep its own object alive otherwise

  // Wrappers come with imported interfaces too.
  EXPECT_EQ(painter->GetLength(), 12.0);
  EXPECT_EQ(painter->GetUnit(), UNIT_INCH);
}

TEST(TypelibThrowingForms, AFailureRaisesComErrorWithTheCalleesDescription) {
  IPolygonPtr polygon = FakePolygon::Create();
  IPainterPtr painter(polygon);
  FakePolygon::Of(polygon).failure = E_INVALIDARG;
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"GetName", [&] { polygon->GetName(); }},
      {"PutName", [&] { polygon->PutName(u"x"); }},
      {"GetArea", [&] { polygon->GetArea(); }},
      {"CloneValue", [&] { polygon->CloneValue(); }},
      {"PutColor", [&] { polygon->PutColor(COLOR_GREEN); }},
      {"DescribeValue", [&] { polygon->DescribeValue(_variant_t(1L)); }},
      {"OutlineValue", [&] { polygon->OutlineValue(); }},
      {"CornerValue", [&] { polygon->CornerValue(1, nullptr); }},
      {"PutRefOwner", [&] { polygon->PutRefOwner(nullptr); }},
      {"GetCount", [&] { polygon->GetCount(); }},
      {"PointsValue", [&] { polygon->PointsValue(); }},
      {"GetPoint", [&] { polygon->GetPoint(0); }},
      {"GetLength", [&] { painter->GetLength(); }},
  };
  for (const auto& [name, call] : calls) {
    try {
      call();
      ADD_FAILURE() << name << " did not raise";
    } catch (const _com_error& error) {
      EXPECT_EQ(error.Error(), E_INVALIDARG) << name;
      EXPECT_EQ(error.Description(), _bstr_t(u"the fake refuses")) << name;
    }
  }
}

template <typename Shape>
constexpr bool kHasGetTypeInfoWrapper = requires(Shape* shape) { shape->GetTypeInfo(); };
template <typename Shape>
constexpr bool kHasMoveWrapper = requires(Shape* shape) { shape->MoveValue(1, 2); };

TEST(TypelibThrowingForms, AWrapperThatWouldShadowAMethodIsLeftOut) {
  // [propget] TypeInfo would give GetTypeInfo(), next to IDispatch::GetTypeInfo.
  static_assert(!kHasGetTypeInfoWrapper<IShape>);
  // Methods without [out, retval] keep their raw form only.
  static_assert(!kHasMoveWrapper<IShape>);
}

TEST(TypelibRegistration, TheTableListsTheCreatableClassesWithTheirRegistrationData) {
  const platform::TypeLibrary& library = TYPELIB_Drawing;
  EXPECT_TRUE(IsEqualGUID(*library.libid, LIBID_Drawing));
  EXPECT_EQ(Narrow(library.name), "Drawing");
  EXPECT_EQ(Narrow(library.helpString), "Drawing 3.2 Type Library");
  EXPECT_EQ(library.majorVersion, 3);
  EXPECT_EQ(library.minorVersion, 2);

  struct Case {
    const CLSID& clsid;
    const char* name;
    const char* progId;
    const char* independent;
    const char* description;
    const char* threading;
  } cases[] = {
      {CLSID_Polygon, "Polygon", "Typelib.Polygon.1", "Typelib.Polygon", "Polygon Class", "Free"},
      {CLSID_Circle, "Circle", "Art.Circle.3", "Art.Circle", "A circle", "Both"},
  };
  ASSERT_EQ(library.classCount, std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const platform::TypeLibraryClass& row = library.classes[i];
    const Case& c = cases[i];
    EXPECT_TRUE(IsEqualCLSID(*row.clsid, c.clsid)) << c.name;
    EXPECT_EQ(Narrow(row.name), c.name);
    EXPECT_EQ(Narrow(row.registration.progId), c.progId);
    EXPECT_EQ(Narrow(row.registration.versionIndependentProgId), c.independent);
    EXPECT_EQ(Narrow(row.registration.description), c.description);
    EXPECT_EQ(Narrow(row.registration.threadingModel), c.threading);
    EXPECT_EQ(row.registration.typeLibrary, &LIBID_Drawing) << c.name;
  }
  // A noncreatable class is described but not registered.
  EXPECT_EQ(library.FindClass(CLSID_Hidden), nullptr);
  EXPECT_EQ(library.RegistrationOf(CLSID_Hidden).progId, nullptr);

  // The interfaces are the library's own; imported ones belong to their library.
  ASSERT_EQ(library.interfaceCount, 3u);
  EXPECT_EQ(Narrow(library.interfaces[0].name), "IShape");
  EXPECT_TRUE(IsEqualIID(*library.interfaces[2].iid, IID_IPainter));
  ASSERT_EQ(TYPELIB_Geometry.interfaceCount, 1u);
  EXPECT_EQ(TYPELIB_Geometry.majorVersion, 2);
  EXPECT_EQ(TYPELIB_Geometry.minorVersion, 1);
}

TEST(TypelibRegistration, AClassTakesItsRegistrationDataFromTheTable) {
  const platform::ClassRegistration& registration = FakePolygon::GetRegistration();
  EXPECT_EQ(Narrow(registration.progId), "Typelib.Polygon.1");
  EXPECT_EQ(Narrow(registration.description), "Polygon Class");
}

}  // namespace
