// The server library as programs reach it: registered by its exports, found through the
// registry, loaded and freed by name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Hxtiff.h"
#include "OBJLISTLib.h"
#include "Application/HXTiff/Setupmodel/tests/DocumentFixture.h"
#include "Application/HXTiff/Setupmodel/tests/SetupTestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"
#include "Platform/Com.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Mfc/Wnd.h"


namespace {

constexpr char16_t kServer[] = u"\\Windows\\Setupmodel.dll";
constexpr char16_t kListServer[] = u"\\Windows\\Objlist.dll";

std::u16string WideGuidText(REFGUID guid) {
  OLECHAR text[39];
  StringFromGUID2(guid, text, 39);
  return text;
}

// The text of a value below HKEY_CLASSES_ROOT; empty when there is none.
std::u16string ClassesText(const std::u16string& path, LPCWSTR name = u"") {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  WCHAR text[300] = {};
  DWORD size = sizeof text - sizeof(WCHAR);
  RegQueryValueEx(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  return text;
}

HRESULT CallExport(const char* name, const char16_t* server = kServer) {
  HMODULE module = LoadLibrary(server);
  if (!module) return E_FAIL;
  auto call = reinterpret_cast<platform::DllRegisterServerFunction>(GetProcAddress(module, name));
  HRESULT hr = call ? call() : E_FAIL;
  FreeLibrary(module);
  return hr;
}

class SetupmodelServer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  }
  void TearDown() override {
    CoFreeUnusedLibraries();
    EXPECT_EQ(GetModuleHandle(u"Setupmodel.dll"), nullptr) << "an object of the server is still alive";
  }
  platform::TemporaryRoot root;
};

TEST_F(SetupmodelServer, RegistersTheFileClassAndServesIt) {
  ASSERT_EQ(CallExport("DllRegisterServer"), S_OK);
  const std::u16string key = u"CLSID\\" + WideGuidText(CLSID_File);
  EXPECT_EQ(ClassesText(key), u"File Class");
  EXPECT_EQ(ClassesText(key + u"\\InprocServer32"), kServer);
  EXPECT_EQ(ClassesText(key + u"\\InprocServer32", u"ThreadingModel"), u"Free");
  EXPECT_EQ(ClassesText(key + u"\\TypeLib"), u"{AF6414B7-1916-4A6B-B727-60F037D5E384}");
  EXPECT_EQ(ClassesText(u"Setupmodel.File\\CurVer"), u"Setupmodel.File.1");
  EXPECT_EQ(ClassesText(u"Setupmodel.File.1\\CLSID"), WideGuidText(CLSID_File));
  const std::u16string library = u"TypeLib\\" + WideGuidText(LIBID_Hxtiff) + u"\\1.0";
  const std::u16string iface = u"Interface\\" + WideGuidText(IID_IFile);
  EXPECT_EQ(ClassesText(library), u"Setupmodel 1.0 Type Library");
  EXPECT_EQ(ClassesText(library + u"\\0\\win32"), kServer);
  EXPECT_EQ(ClassesText(iface), u"IFile");

  {
    IFilePtr file;
    ASSERT_EQ(file.CreateInstance(u"Setupmodel.File"), S_OK);
    EXPECT_NE(GetModuleHandle(u"Setupmodel.dll"), nullptr);
    HXTIFF_NODE_PTR main = nullptr, section = nullptr;
    ASSERT_EQ(file->SetFileVersion(vectors::kVersion), S_OK);
    ASSERT_EQ(file->Create(_bstr_t(u"\\User\\Served.hxt"), 0, &main), S_OK);
    ASSERT_EQ(file->CreateGroup(FileContent_GROUP, _bstr_t(u"FileContent_GROUP"), main, &section), S_OK);
    ASSERT_EQ(file->Close(1), S_OK);
    // A raised failure comes with the server's error information.
    EXPECT_EQ(file->CreateGroup(FileContent_GROUP, _bstr_t(u"x"), main, &section), E_HANDLE);
    IErrorInfo* info = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    BSTR source = nullptr;
    info->GetSource(&source);
    EXPECT_EQ(std::u16string(source), u"Setupmodel.File.1");
    SysFreeString(source);
    info->Release();
  }
  HANDLE saved = CreateFile(u"\\User\\Served.hxt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(saved, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileSize(saved, nullptr), 92u);
  CloseHandle(saved);

  CoFreeUnusedLibraries();
  ASSERT_EQ(CallExport("DllUnregisterServer"), S_OK);
  EXPECT_EQ(ClassesText(key + u"\\InprocServer32"), u"");
  EXPECT_EQ(ClassesText(u"Setupmodel.File\\CurVer"), u"");
  EXPECT_EQ(ClassesText(library), u"");
  EXPECT_EQ(ClassesText(iface), u"");
  IFilePtr gone;
  EXPECT_EQ(gone.CreateInstance(CLSID_File), REGDB_E_CLASSNOTREG);
}

// The bytes of a file of the root, read through the platform.
std::string Bytes(const char16_t* path) {
  std::string bytes;
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  bytes.resize(GetFileSize(file, nullptr));
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

TEST_F(SetupmodelServer, ServesDocumentsThatSaveReopenAndSaveAgainIdentically) {
  ASSERT_EQ(CallExport("DllRegisterServer"), S_OK);
  EXPECT_EQ(ClassesText(u"Setupmodel.HXTIFF50\\CurVer"), u"Setupmodel.HXTIFF50.1");
  EXPECT_EQ(ClassesText(u"Setupmodel.HXTIFF50.1\\CLSID"), u"{077B7909-CACE-4EBD-86F1-BB3106E34ABF}");
  EXPECT_EQ(ClassesText(u"CLSID\\{077B7909-CACE-4EBD-86F1-BB3106E34ABF}\\InprocServer32", u"ThreadingModel"), u"Free");
  // The instrument node keeps the name it always had.
  EXPECT_EQ(ClassesText(u"Setupmodel.Morvane.1\\CLSID"), WideGuidText(CLSID_Tessivor));
  EXPECT_EQ(ClassesText(u"Setupmodel.Tessivor.1\\CLSID"), u"");
  {
    document_test::Documents documents;
    for (E_HXTIFF_FILE_TYPE type : {E_HXTIFF_FILE_TYPE_UT, E_HXTIFF_FILE_TYPE_ECT}) {
      ASSERT_EQ(documents.Save(documents.Memory(type), document_test::kFirst, type), S_OK);
      IHXTIFF50Ptr opened = documents.Reopen(document_test::kFirst, type);
      ASSERT_EQ(documents.Save(documents.Copy(opened, type), document_test::kSecond, type), S_OK);
      const std::string first = Bytes(document_test::kFirst);
      EXPECT_GT(first.size(), 1000u);
      EXPECT_EQ(Bytes(document_test::kSecond), first) << "file type " << type;
    }
    EXPECT_NE(GetModuleHandle(u"Setupmodel.dll"), nullptr);
    // The bare group is served too, and answers its group interface alone.
    IHXTGroupPtr bare;
    ASSERT_EQ(bare.CreateInstance(CLSID_HXTGroup), S_OK);
    IProcessObjectPtr process;
    EXPECT_EQ(bare->QueryInterface(IID_IProcessObject, reinterpret_cast<void**>(&process)), E_NOINTERFACE);
    // The library names the old eddy-current device classes; the server does not serve them.
    for (const CLSID* described : {&CLSID_DeviceVqdEC, &CLSID_VqdEC_Context, &CLSID_VqdEC_Channel}) {
      IUnknown* object = nullptr;
      EXPECT_EQ(CoCreateInstance(*described, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
                REGDB_E_CLASSNOTREG);
    }
  }
  CoFreeUnusedLibraries();
  ASSERT_EQ(CallExport("DllUnregisterServer"), S_OK);
}

// A class object offered by the process in front of the server's own, which makes its objects.
class FrontFactory : public IClassFactory {
 public:
  explicit FrontFactory(IClassFactory* served) : m_served(served) {}
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) {
      *result = nullptr;
      return E_NOINTERFACE;
    }
    *result = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
  STDMETHODIMP_(ULONG) Release() override { return --m_refs; }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** result) override {
    return m_served->CreateInstance(outer, iid, result);
  }
  STDMETHODIMP LockServer(BOOL lock) override { return m_served->LockServer(lock); }

 private:
  IClassFactory* m_served;
  ULONG m_refs = 1;
};

// One that counts what it makes.
class CountingFactory final : public FrontFactory {
 public:
  using FrontFactory::FrontFactory;
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** result) override {
    ++creations;
    return FrontFactory::CreateInstance(outer, iid, result);
  }

  int creations = 0;
};

// The children of a group are made by the server's own class for as long as nothing changed what
// serves it: a class object offered by the process, its revocation, the class's key gone and the
// server registered again are each seen by the next child made.
TEST_F(SetupmodelServer, ChildrenFollowEveryChangeOfWhatServesTheirClass) {
  ASSERT_EQ(CallExport("DllRegisterServer"), S_OK);
  {
    setup_test::RecordingParent parent;
    IGeneralInformationPtr information;
    ASSERT_EQ(information.CreateInstance(CLSID_GeneralInformation), S_OK);
    ASSERT_EQ(IHXTGroupPtr(information)->InitGroup(nullptr, nullptr, 0, &parent, E_HXTIFF_MODE_MEMORY,
                                                   E_HXTIFF_FILE_TYPE_UT, _bstr_t(u"GeneralInfo_GROUP")),
              S_OK);
    auto add = [&] {
      IGenInfoUserField* field = nullptr;
      const HRESULT hr = information->AddGenInfoUserField(&field);
      if (field) field->Release();
      return hr;
    };
    for (int n = 0; n < 3; ++n) ASSERT_EQ(add(), S_OK);

    IClassFactory* served = nullptr;
    ASSERT_EQ(CoGetClassObject(CLSID_GenInfoUserField, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&served)),
              S_OK);
    CountingFactory counting(served);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_GenInfoUserField, &counting, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                    &cookie),
              S_OK);
    ASSERT_EQ(add(), S_OK);
    ASSERT_EQ(add(), S_OK);
    EXPECT_EQ(counting.creations, 2) << "the process's class object serves once offered";
    ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
    ASSERT_EQ(add(), S_OK);
    EXPECT_EQ(counting.creations, 2) << "and no longer once revoked";
    served->Release();

    ASSERT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, (u"CLSID\\" + WideGuidText(CLSID_GenInfoUserField)).c_str()),
              ERROR_SUCCESS);
    EXPECT_EQ(add(), REGDB_E_CLASSNOTREG) << "the class's key gone";
    ASSERT_EQ(CallExport("DllRegisterServer"), S_OK);
    EXPECT_EQ(add(), S_OK) << "registered again";
    EXPECT_EQ(information->GetGenInfoUserFieldQtyValue(), 7u);
  }
  CoFreeUnusedLibraries();
  ASSERT_EQ(CallExport("DllUnregisterServer"), S_OK);
}

// One that, when it first makes an object, offers another class object for a class of its own
// choosing.
class OfferingFactory final : public FrontFactory {
 public:
  OfferingFactory(IClassFactory* served, REFCLSID offered, IClassFactory* offer)
      : FrontFactory(served), m_offered(offered), m_offer(offer) {}
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** result) override {
    if (!cookie) CoRegisterClassObject(m_offered, m_offer, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    return FrontFactory::CreateInstance(outer, iid, result);
  }

  DWORD cookie = 0;  // of the class object offered

 private:
  const CLSID m_offered;
  IClassFactory* m_offer;
};

IClassFactory* ServedFactory(REFCLSID clsid) {
  IClassFactory* served = nullptr;
  EXPECT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&served)),
            S_OK);
  return served;
}

// A setup with `added` contexts more than the standard one in its first group (`group`), saved
// and opened again.
IHXTIFF50Ptr OpenedWithContexts(document_test::Documents& documents, ULONG added, IGroupUTPtr& group) {
  IHXTIFF50Ptr source = documents.Memory(E_HXTIFF_FILE_TYPE_UT);
  group = source->GetSetupGroupValue()->GetGroupUTValue(0);
  for (ULONG n = 0; n < added; ++n) group->AddContextValue();
  if (documents.Save(source, document_test::kFirst, E_HXTIFF_FILE_TYPE_UT) != S_OK) return nullptr;
  return documents.Reopen(document_test::kFirst, E_HXTIFF_FILE_TYPE_UT);
}

// A copy into memory makes its groups without the class look-up while nothing changed what serves
// their classes; a class object offered by the process in the middle of a copy is seen by the next
// group the copy makes of its class. Each new context makes its beam before its curve: the curve
// class's first object offers a class object for beams, which makes every later beam.
TEST_F(SetupmodelServer, ACopyFollowsAClassObjectOfferedWhileItRuns) {
  ASSERT_EQ(CallExport("DllRegisterServer"), S_OK);
  {
    document_test::Documents documents;
    constexpr ULONG kAdded = 4;
    IGroupUTPtr group;
    IHXTIFF50Ptr opened = OpenedWithContexts(documents, kAdded, group);
    ASSERT_TRUE(opened);

    IClassFactory* beams = ServedFactory(CLSID_VqdUT_Beam);
    IClassFactory* curves = ServedFactory(CLSID_VqdUT_TCG);
    ASSERT_TRUE(beams && curves);
    CountingFactory counting(beams);
    OfferingFactory offering(curves, CLSID_VqdUT_Beam, &counting);
    IHXTIFF50Ptr copy = documents.Memory(E_HXTIFF_FILE_TYPE_UT);  // its contexts are kept by the copy
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_VqdUT_TCG, &offering, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    EXPECT_EQ(opened->Transfert(copy, 0), S_OK);
    EXPECT_NE(offering.cookie, 0u) << "the copy made a curve through the class object offered first";
    EXPECT_EQ(counting.creations, static_cast<int>(kAdded) - 1) << "every beam made after the offer";
    EXPECT_EQ(copy->GetSetupGroupValue()->GetGroupUTValue(0)->GetContextQtyValue(), group->GetContextQtyValue());

    ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
    ASSERT_EQ(CoRevokeClassObject(offering.cookie), S_OK);
    IHXTIFF50Ptr again = documents.Memory(E_HXTIFF_FILE_TYPE_UT);
    EXPECT_EQ(opened->Transfert(again, 0), S_OK);
    EXPECT_EQ(counting.creations, static_cast<int>(kAdded) - 1) << "and none once revoked";
    beams->Release();
    curves->Release();
  }
  CoFreeUnusedLibraries();
  ASSERT_EQ(CallExport("DllUnregisterServer"), S_OK);
}

// The lists a copy makes come from the list class's object found with its first list while
// nothing changed what serves the class: a class object offered by the process in the middle of
// the copy makes every later list, none once revoked, and no copy keeps a hold on the list
// server once it ended. Each new context makes its curve before its lists' elements.
TEST_F(SetupmodelServer, ACopysListsFollowAClassObjectOfferedWhileItRuns) {
  ASSERT_EQ(CallExport("DllRegisterServer"), S_OK);
  ASSERT_EQ(CallExport("DllRegisterServer", kListServer), S_OK);
  setup_test::TakeBackProcessClass(CLSID_IndexableObjectsList);
  {
    document_test::Documents documents;
    constexpr ULONG kAdded = 4;
    IGroupUTPtr group;
    IHXTIFF50Ptr opened = OpenedWithContexts(documents, kAdded, group);
    ASSERT_TRUE(opened);
    IHXTIFF50Ptr plain = documents.Memory(E_HXTIFF_FILE_TYPE_UT);
    ASSERT_EQ(opened->Transfert(plain, 0), S_OK) << "a copy with its lists from the registry";
    ASSERT_EQ(documents.Save(plain, document_test::kSecond, E_HXTIFF_FILE_TYPE_UT), S_OK);
    EXPECT_EQ(Bytes(document_test::kSecond), Bytes(document_test::kFirst));

    IClassFactory* lists = ServedFactory(CLSID_IndexableObjectsList);
    IClassFactory* curves = ServedFactory(CLSID_VqdUT_TCG);
    ASSERT_TRUE(lists && curves);
    CountingFactory counting(lists);
    OfferingFactory offering(curves, CLSID_IndexableObjectsList, &counting);
    IHXTIFF50Ptr copy = documents.Memory(E_HXTIFF_FILE_TYPE_UT);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_VqdUT_TCG, &offering, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    EXPECT_EQ(opened->Transfert(copy, 0), S_OK);
    EXPECT_NE(offering.cookie, 0u) << "the copy made a curve through the class object offered first";
    EXPECT_GT(counting.creations, 0) << "the lists made after the offer come from it";
    EXPECT_EQ(copy->GetSetupGroupValue()->GetGroupUTValue(0)->GetContextQtyValue(), group->GetContextQtyValue());
    const int offered = counting.creations;

    ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
    ASSERT_EQ(CoRevokeClassObject(offering.cookie), S_OK);
    IHXTIFF50Ptr again = documents.Memory(E_HXTIFF_FILE_TYPE_UT);
    EXPECT_EQ(opened->Transfert(again, 0), S_OK);
    EXPECT_EQ(counting.creations, offered) << "and none once revoked";
    lists->Release();
    curves->Release();
  }
  HMODULE server = LoadLibrary(kListServer);
  ASSERT_NE(server, nullptr);
  auto canUnload = reinterpret_cast<platform::DllCanUnloadNowFunction>(GetProcAddress(server, "DllCanUnloadNow"));
  ASSERT_NE(canUnload, nullptr);
  EXPECT_EQ(canUnload(), S_OK) << "no list and no lock of the copies is left on the list server";
  FreeLibrary(server);
  setup_test::OfferProcessClass(CLSID_IndexableObjectsList);
  CoFreeUnusedLibraries();
  ASSERT_EQ(CallExport("DllUnregisterServer", kListServer), S_OK);
  ASSERT_EQ(CallExport("DllUnregisterServer"), S_OK);
}

// ---- Curve points copied from a file ------------------------------------------------------------

using Points = std::vector<std::pair<double, double>>;  // time, gain

IVqdUT_TCGPtr CurveOf(IHXTIFF50* document, ULONG context) {
  return document->GetSetupGroupValue()->GetGroupUTValue(0)->GetContextValue(context)->GetTCGGroupValue();
}

void Shape(IVqdUT_TCG* curve, const Points& points) {
  while (curve->GetTCGPointQtyValue() > 0) ASSERT_EQ(curve->RemoveTCGPoint(0), S_OK);
  for (const auto& [time, gain] : points) {
    IVqdUT_TCGPointPtr point = curve->AddTCGPointValue();
    ASSERT_EQ(point->SetTime(time), S_OK);
    ASSERT_EQ(point->SetGain(gain), S_OK);
  }
}

// The points as the curve's objects give them, bit for bit (a -0 stays one).
void ExpectPoints(IVqdUT_TCG* curve, const Points& points) {
  ASSERT_EQ(curve->GetTCGPointQtyValue(), points.size());
  for (ULONG n = 0; n < points.size(); ++n) {
    IVqdUT_TCGPointPtr point = curve->GetTCGPointValue(n);
    const double time = point->GetTimeValue(), gain = point->GetGainValue();
    EXPECT_EQ(time, points[n].first) << "point " << n;
    EXPECT_EQ(std::signbit(time), std::signbit(points[n].first)) << "point " << n;
    EXPECT_EQ(gain, points[n].second) << "point " << n;
    EXPECT_EQ(std::signbit(gain), std::signbit(points[n].second)) << "point " << n;
  }
}

struct Sizes {
  ULONG names = 0, values = 0, tables = 0;
  bool operator==(const Sizes&) const = default;
};

Sizes SizeOf(IHXTIFF50* document) {
  Sizes sizes;
  EXPECT_EQ(document->GetSize(&sizes.names, &sizes.values, &sizes.tables, 1), S_OK);
  return sizes;
}

// A memory document that has not got the standard tree: a copy makes every group of it.
IHXTIFF50Ptr BareCopy(document_test::Documents& documents, IHXTIFF50* from) {
  IHXTIFF50Ptr copy = documents.Root(E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT);
  EXPECT_EQ(from->Transfert(copy, 0), S_OK);
  return copy;
}

// Curves of 0, 1, 33 and 70 points (a -0 among them), saved, opened and copied into memory, into a
// bare document and into one with the standard tree (whose first curve holds its sixteen default
// points): the copy answers the file's counts and size before any point is reached, saves the
// file's bytes, copies on into another memory document, and gives every point's values, each by
// one object that knows its curve and place, which edits then change as anywhere.
TEST_F(SetupmodelServer, CurvePointsCopiedFromAFileAreTheFilesUntilEditedAndSavedAgain) {
  ASSERT_EQ(CallExport("DllRegisterServer"), S_OK);
  {
    document_test::Documents documents;
    std::vector<Points> curves(4);
    for (ULONG n = 0; n < 1; ++n) curves[1].emplace_back(2.5, -0.0);
    for (ULONG n = 0; n < 33; ++n) curves[2].emplace_back(0.5 * n, n % 3 ? -0.25 * n : 0.0);
    for (ULONG n = 0; n < 70; ++n) curves[3].emplace_back(n % 5 ? 1e-3 * n : -0.0, 40.0 - n);
    IHXTIFF50Ptr source = documents.Memory(E_HXTIFF_FILE_TYPE_UT);
    IGroupUTPtr group = source->GetSetupGroupValue()->GetGroupUTValue(0);
    while (group->GetContextQtyValue() < curves.size()) group->AddContextValue();
    for (ULONG k = 0; k < curves.size(); ++k) Shape(CurveOf(source, k), curves[k]);
    ASSERT_EQ(documents.Save(source, document_test::kFirst, E_HXTIFF_FILE_TYPE_UT), S_OK);
    const std::string saved = Bytes(document_test::kFirst);
    const Sizes sized = SizeOf(source);
    IHXTIFF50Ptr opened = documents.Reopen(document_test::kFirst, E_HXTIFF_FILE_TYPE_UT);

    for (const bool standard : {false, true}) {
      SCOPED_TRACE(standard ? "into the standard tree" : "into a bare document");
      IHXTIFF50Ptr copy = standard ? documents.Copy(opened, E_HXTIFF_FILE_TYPE_UT) : BareCopy(documents, opened);
      for (ULONG k = 0; k < curves.size(); ++k) EXPECT_EQ(CurveOf(copy, k)->GetTCGPointQtyValue(), curves[k].size());
      EXPECT_TRUE(SizeOf(copy) == sized);
      ASSERT_EQ(documents.Save(copy, document_test::kSecond, E_HXTIFF_FILE_TYPE_UT), S_OK);
      EXPECT_TRUE(Bytes(document_test::kSecond) == saved);
      {
        // Copied on from memory: a list the source holds empty leaves the destination's own.
        SCOPED_TRACE("copied on from memory");
        IHXTIFF50Ptr onward = documents.Copy(copy, E_HXTIFF_FILE_TYPE_UT);
        EXPECT_EQ(CurveOf(onward, 0)->GetTCGPointQtyValue(), 16u);
        for (ULONG k = 1; k < curves.size(); ++k) ExpectPoints(CurveOf(onward, k), curves[k]);
      }

      {
        // A walk of the whole tree reaches every point as an object.
        SCOPED_TRACE("after a walk");
        IHXTIFFProcessPtr walk;
        ASSERT_EQ(walk.CreateInstance(CLSID_HXTIFFProcess), S_OK);
        ASSERT_EQ(walk->put_eProcessToDo(eProcessNone), S_OK);
        IHXTIFF50Ptr walked = standard ? documents.Copy(opened, E_HXTIFF_FILE_TYPE_UT) : BareCopy(documents, opened);
        ASSERT_EQ(IProcessObjectPtr(walked)->Process(walk), S_OK);
        ASSERT_EQ(documents.Save(walked, document_test::kSecond, E_HXTIFF_FILE_TYPE_UT), S_OK);
        EXPECT_TRUE(Bytes(document_test::kSecond) == saved);
        for (ULONG k = 0; k < curves.size(); ++k) ExpectPoints(CurveOf(walked, k), curves[k]);
      }
      for (ULONG k = 0; k < curves.size(); ++k) ExpectPoints(CurveOf(copy, k), curves[k]);
      IVqdUT_TCGPtr longest = CurveOf(copy, 3);
      for (ULONG n : {0u, 31u, 32u, 69u}) {
        IVqdUT_TCGPointPtr point = longest->GetTCGPointValue(n);
        EXPECT_EQ(point.GetInterfacePtr(), longest->GetTCGPointValue(n).GetInterfacePtr()) << "one object";
        IHXTGroupPtr asGroup(point);
        IHXTGroup* parent = nullptr;
        ASSERT_EQ(asGroup->GetParent(&parent), S_OK);
        EXPECT_EQ(parent, IHXTGroupPtr(longest).GetInterfacePtr());
        if (parent) parent->Release();
        USHORT index = 0;
        ASSERT_EQ(asGroup->GetIndex(&index), S_OK);
        EXPECT_EQ(index, n);
      }

      // The same edits on the source and on the copy save the same bytes.
      IHXTIFF50Ptr edited = BareCopy(documents, opened);
      for (IHXTIFF50* document : {copy.GetInterfacePtr(), edited.GetInterfacePtr()}) {
        ASSERT_EQ(CurveOf(document, 3)->RemoveTCGPoint(0), S_OK);
        ASSERT_EQ(CurveOf(document, 2)->GetTCGPointValue(5)->SetGain(7.75), S_OK);
        ASSERT_EQ(CurveOf(document, 1)->InsertTCGPoint(0), S_OK);
      }
      constexpr char16_t kEdited[] = u"\\User\\Edited.hxt";
      ASSERT_EQ(documents.Save(copy, document_test::kSecond, E_HXTIFF_FILE_TYPE_UT), S_OK);
      ASSERT_EQ(documents.Save(edited, kEdited, E_HXTIFF_FILE_TYPE_UT), S_OK);
      EXPECT_TRUE(Bytes(document_test::kSecond) == Bytes(kEdited));
      EXPECT_FALSE(Bytes(document_test::kSecond) == saved);
      EXPECT_EQ(CurveOf(copy, 3)->GetTCGPointQtyValue(), 69u);
      EXPECT_EQ(CurveOf(copy, 1)->GetTCGPointQtyValue(), 2u);
    }
  }
  CoFreeUnusedLibraries();
  ASSERT_EQ(CallExport("DllUnregisterServer"), S_OK);
}

// A curve copied from its file marks the document where, and only where, a point's value differs
// from the one the copy replaces (0, the default, or what a default point holds): -0 is 0. The
// same into a curve whose list is empty and into one holding its sixteen default points.
TEST_F(SetupmodelServer, ACopiedCurveMarksTheDocumentOnlyForAPointUnlikeTheDefault) {
  ASSERT_EQ(CallExport("DllRegisterServer"), S_OK);
  {
    document_test::Documents documents;
    const struct {
      const char* what;
      Points points;
      LONG modified;
    } cases[] = {
        {"default points", {{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}}, 0},
        {"negative zeros", {{-0.0, 0.0}, {0.0, -0.0}}, 0},
        {"one gain", {{0.0, 0.0}, {0.0, 3.5}}, 1},
        {"the last time of twenty",
         [] {
           Points twenty(20, {0.0, 0.0});
           twenty.back().first = 1e-300;
           return twenty;
         }(),
         1},
        {"no point", {}, 0},
    };
    CWnd window;  // the flag is kept only for a document with a main window
    for (const auto& c : cases) {
      for (const bool emptied : {true, false}) {
        SCOPED_TRACE(std::string(c.what) + (emptied ? ", into an empty list" : ", into the default points"));
        const Points& points = c.points;
        IHXTIFF50Ptr source = documents.Memory(E_HXTIFF_FILE_TYPE_UT);
        Shape(CurveOf(source, 0), points);
        ASSERT_EQ(documents.Save(source, document_test::kFirst, E_HXTIFF_FILE_TYPE_UT), S_OK);
        IHXTIFF50Ptr opened = documents.Reopen(document_test::kFirst, E_HXTIFF_FILE_TYPE_UT);
        IHXTIFF50Ptr copy = documents.Memory(E_HXTIFF_FILE_TYPE_UT);
        ASSERT_EQ(copy->SetMainWnd(&window), S_OK);
        IVqdUT_TCGPtr into = CurveOf(copy, 0);
        ASSERT_EQ(into->GetTCGPointQtyValue(), 16u);
        if (emptied) Shape(into, {});
        ASSERT_EQ(copy->ResetModifiedFlag(), S_OK);
        ASSERT_EQ(CurveOf(opened, 0)->Transfert(into), S_OK);
        LONG modified = -1;
        ASSERT_EQ(copy->IsModified(&modified), S_OK);
        EXPECT_EQ(modified, c.modified);
        ExpectPoints(into, points);
      }
    }
  }
  CoFreeUnusedLibraries();
  ASSERT_EQ(CallExport("DllUnregisterServer"), S_OK);
}

// A curve whose file holds a point's value as another type than its class's: the copy fails, and
// the curve holds the points read before that one, with their values, and no more.
TEST_F(SetupmodelServer, ACopiedCurveThatMeetsABadPointKeepsThePointsBeforeIt) {
  ASSERT_EQ(CallExport("DllRegisterServer"), S_OK);
  {
    document_test::Documents documents;
    const Points points{{1.25, 1.0}, {2.25, 2.0}, {3.25, 3.0}, {4.25, 4.0}, {5.25, 5.0}};
    IHXTIFF50Ptr source = documents.Memory(E_HXTIFF_FILE_TYPE_UT);
    Shape(CurveOf(source, 0), points);
    ASSERT_EQ(documents.Save(source, document_test::kFirst, E_HXTIFF_FILE_TYPE_UT), S_OK);
    // The third point's time record: tag, double, one element, where its 3.25 lies, a zero word.
    std::string bytes = Bytes(document_test::kFirst);
    const auto word = [&](size_t from) {
      uint32_t value = 0;
      std::memcpy(&value, bytes.data() + from, 4);
      return value;
    };
    size_t third = std::string::npos;
    for (size_t at = 0; at + 16 <= bytes.size(); ++at) {
      if (word(at) != (VqdUT_TCGPoint_TIME | uint32_t{hxt_TYPE_DOUBLE} << 16) || word(at + 4) != 1 || word(at + 12) != 0)
        continue;
      double time = 0;
      if (size_t{word(at + 8)} + 8 > bytes.size()) continue;
      std::memcpy(&time, bytes.data() + word(at + 8), 8);
      if (time == 3.25) third = at;
    }
    ASSERT_NE(third, std::string::npos);
    bytes[third + 2] = static_cast<char>(hxt_TYPE_LONG);
    HANDLE file = CreateFile(document_test::kFirst, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    CloseHandle(file);
    ASSERT_EQ(written, bytes.size());

    IHXTIFF50Ptr opened = documents.Reopen(document_test::kFirst, E_HXTIFF_FILE_TYPE_UT);
    IHXTIFF50Ptr copy = documents.Memory(E_HXTIFF_FILE_TYPE_UT);
    IVqdUT_TCGPtr into = CurveOf(copy, 0);
    Shape(into, {});
    EXPECT_TRUE(FAILED(CurveOf(opened, 0)->Transfert(into)));
    ExpectPoints(into, {points[0], points[1]});
  }
  CoFreeUnusedLibraries();
  ASSERT_EQ(CallExport("DllUnregisterServer"), S_OK);
}

}  // namespace
