#include "Platform/Com/SafeArray.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Platform/Com/Dispatch.h"

namespace {

// The descriptor sits behind a 16-byte header that holds the element type (in its last four
// bytes) or the element interface, where the platform keeps them.
constexpr size_t kHeader = 16;
constexpr uint64_t kMaxDataBytes = 0x7FFFFFFFu;
constexpr ULONG kMaxLocks = 0xFFFF;

char* HeaderOf(SAFEARRAY* array) { return reinterpret_cast<char*>(array) - kHeader; }

VARTYPE StoredType(SAFEARRAY* array) {
  if (array->fFeatures & FADF_HAVEVARTYPE) {
    DWORD vt;
    std::memcpy(&vt, HeaderOf(array) + kHeader - sizeof(DWORD), sizeof vt);
    return static_cast<VARTYPE>(vt);
  }
  if (array->fFeatures & FADF_DISPATCH) return VT_DISPATCH;
  if (array->fFeatures & FADF_UNKNOWN) return VT_UNKNOWN;
  if (array->fFeatures & FADF_BSTR) return VT_BSTR;
  if (array->fFeatures & FADF_VARIANT) return VT_VARIANT;
  return VT_EMPTY;
}

bool SizeFits(ULONG elements, LONG lowerBound, ULONG elementSize) {
  if (static_cast<uint64_t>(elements) * elementSize > kMaxDataBytes) return false;
  // The upper bound must be a LONG too.
  return static_cast<int64_t>(lowerBound) + static_cast<int64_t>(elements) - 1 <= INT32_MAX;
}

std::atomic_ref<ULONG> Locks(SAFEARRAY* array) { return std::atomic_ref<ULONG>(array->cLocks); }

// Releases what the elements [first, first + count) own.
void ReleaseElements(SAFEARRAY* array, ULONG first, ULONG count) {
  if (!array->pvData) return;
  char* data = static_cast<char*>(array->pvData) + static_cast<size_t>(first) * array->cbElements;
  // Plain values own nothing: clearing them is one pass, not one per element.
  if (!(array->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT))) {
    std::memset(data, 0, static_cast<size_t>(count) * array->cbElements);
    return;
  }
  for (ULONG i = 0; i < count; ++i, data += array->cbElements) {
    if (array->fFeatures & FADF_BSTR) {
      BSTR text;
      std::memcpy(&text, data, sizeof text);
      SysFreeString(text);
    } else if (array->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
      IUnknown* object;
      std::memcpy(&object, data, sizeof object);
      if (object) object->Release();
    } else if (array->fFeatures & FADF_VARIANT) {
      VariantClear(reinterpret_cast<VARIANT*>(data));
    }
    std::memset(data, 0, array->cbElements);
  }
}

// Copies an element value into place: strings duplicated, interfaces AddRef'd, variants copied.
// The destination holds nothing (zeroed or an empty variant).
HRESULT CopyElementInto(USHORT features, void* destination, const void* source, ULONG size) {
  if (features & FADF_BSTR) {
    BSTR text;
    std::memcpy(&text, source, sizeof text);
    if (text) {
      text = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(text), SysStringByteLen(text));
      if (!text) return E_OUTOFMEMORY;
    }
    std::memcpy(destination, &text, sizeof text);
    return S_OK;
  }
  if (features & (FADF_UNKNOWN | FADF_DISPATCH)) {
    IUnknown* object;
    std::memcpy(&object, source, sizeof object);
    if (object) object->AddRef();
    std::memcpy(destination, &object, sizeof object);
    return S_OK;
  }
  if (features & FADF_VARIANT) {
    VariantInit(static_cast<VARIANT*>(destination));
    return VariantCopy(static_cast<VARIANT*>(destination), static_cast<const VARIANT*>(source));
  }
  std::memcpy(destination, source, size);
  return S_OK;
}

HRESULT ElementAt(SAFEARRAY* array, const LONG* indices, char*& element) {
  if (!array || !indices) return E_INVALIDARG;
  if (array->cDims != 1) return DISP_E_BADINDEX;
  const int64_t offset = static_cast<int64_t>(indices[0]) - array->rgsabound[0].lLbound;
  if (offset < 0 || offset >= static_cast<int64_t>(array->rgsabound[0].cElements)) return DISP_E_BADINDEX;
  if (!array->pvData) return E_UNEXPECTED;
  element = static_cast<char*>(array->pvData) + static_cast<size_t>(offset) * array->cbElements;
  return S_OK;
}

// Holds a lock on the array for the duration of an element access.
class ArrayLock {
 public:
  explicit ArrayLock(SAFEARRAY* array) : m_array(array), m_result(SafeArrayLock(array)) {}
  ~ArrayLock() {
    if (SUCCEEDED(m_result)) SafeArrayUnlock(m_array);
  }
  HRESULT result() const { return m_result; }

 private:
  SAFEARRAY* m_array;
  HRESULT m_result;
};

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* bounds) {
  const ULONG size = platform::VarTypeSize(vt);
  if (cDims != 1 || !bounds || size == 0) return nullptr;
  if (!SizeFits(bounds[0].cElements, bounds[0].lLbound, size)) return nullptr;
  char* block = static_cast<char*>(std::calloc(1, kHeader + sizeof(SAFEARRAY)));
  if (!block) return nullptr;
  SAFEARRAY* array = reinterpret_cast<SAFEARRAY*>(block + kHeader);
  array->cDims = 1;
  array->cbElements = size;
  array->rgsabound[0] = bounds[0];
  switch (vt) {
    case VT_BSTR:
      array->fFeatures = FADF_BSTR | FADF_HAVEVARTYPE;
      break;
    case VT_VARIANT:
      array->fFeatures = FADF_VARIANT | FADF_HAVEVARTYPE;
      break;
    case VT_UNKNOWN:
      array->fFeatures = FADF_UNKNOWN | FADF_HAVEIID;
      break;
    case VT_DISPATCH:
      array->fFeatures = FADF_DISPATCH | FADF_HAVEIID;
      break;
    default:
      array->fFeatures = FADF_HAVEVARTYPE;
      break;
  }
  if (array->fFeatures & FADF_HAVEIID) {
    std::memcpy(block, vt == VT_DISPATCH ? &IID_IDispatch : &IID_IUnknown, sizeof(IID));
  } else {
    const DWORD type = vt;
    std::memcpy(block + kHeader - sizeof type, &type, sizeof type);
  }
  const size_t bytes = static_cast<size_t>(bounds[0].cElements) * size;
  if (bytes) {
    array->pvData = std::calloc(1, bytes);
    if (!array->pvData) {
      std::free(block);
      return nullptr;
    }
  }
  return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
  SAFEARRAYBOUND bound{elements, lowerBound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (!array) return S_OK;
  if (Locks(array).load() > 0) return DISP_E_ARRAYISLOCKED;
  if (!(array->fFeatures & (FADF_STATIC | FADF_AUTO | FADF_EMBEDDED))) {
    ReleaseElements(array, 0, array->rgsabound[0].cElements);
    std::free(array->pvData);
  }
  std::free(HeaderOf(array));
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy) {
  if (!copy) return E_INVALIDARG;
  *copy = nullptr;
  if (!source) return S_OK;
  if (source->cDims != 1) return E_INVALIDARG;
  SAFEARRAY* result = SafeArrayCreate(StoredType(source), 1, source->rgsabound);
  if (!result) return E_OUTOFMEMORY;
  ArrayLock lock(source);
  if (FAILED(lock.result())) {
    SafeArrayDestroy(result);
    return lock.result();
  }
  const char* from = static_cast<const char*>(source->pvData);
  char* to = static_cast<char*>(result->pvData);
  for (ULONG i = 0; i < source->rgsabound[0].cElements; ++i) {
    HRESULT hr = CopyElementInto(result->fFeatures, to + static_cast<size_t>(i) * result->cbElements,
                                 from + static_cast<size_t>(i) * result->cbElements, result->cbElements);
    if (FAILED(hr)) {
      SafeArrayDestroy(result);
      return hr;
    }
  }
  *copy = result;
  return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* array, SAFEARRAYBOUND* bound) {
  if (!array || !bound || array->cDims != 1) return E_INVALIDARG;
  if (Locks(array).load() > 0 || (array->fFeatures & FADF_FIXEDSIZE)) return DISP_E_ARRAYISLOCKED;
  if (!SizeFits(bound->cElements, bound->lLbound, array->cbElements)) return E_OUTOFMEMORY;
  const ULONG oldCount = array->rgsabound[0].cElements;
  const ULONG newCount = bound->cElements;
  void* data = nullptr;
  if (newCount) {
    data = std::calloc(newCount, array->cbElements);
    if (!data) return E_OUTOFMEMORY;
  }
  const ULONG kept = oldCount < newCount ? oldCount : newCount;
  if (kept) std::memcpy(data, array->pvData, static_cast<size_t>(kept) * array->cbElements);
  if (oldCount > kept) ReleaseElements(array, kept, oldCount - kept);
  std::free(array->pvData);
  array->pvData = data;
  array->rgsabound[0] = *bound;
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value) {
  if (!value) return E_INVALIDARG;
  char* element = nullptr;
  HRESULT hr = ElementAt(array, indices, element);
  if (FAILED(hr)) return hr;
  ArrayLock lock(array);
  if (FAILED(lock.result())) return lock.result();
  return CopyElementInto(array->fFeatures, value, element, array->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value) {
  char* element = nullptr;
  HRESULT hr = ElementAt(array, indices, element);
  if (FAILED(hr)) return hr;
  ArrayLock lock(array);
  if (FAILED(lock.result())) return lock.result();
  if (array->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH)) {
    // The string or interface pointer itself is passed.
    char incoming[sizeof(void*)];
    std::memcpy(incoming, &value, sizeof value);
    char previous[sizeof(void*)];
    std::memcpy(previous, element, sizeof previous);
    if (FAILED(hr = CopyElementInto(array->fFeatures, element, incoming, array->cbElements))) return hr;
    if (array->fFeatures & FADF_BSTR) {
      BSTR old;
      std::memcpy(&old, previous, sizeof old);
      SysFreeString(old);
    } else {
      IUnknown* old;
      std::memcpy(&old, previous, sizeof old);
      if (old) old->Release();
    }
    return S_OK;
  }
  if (!value) return E_INVALIDARG;
  if (array->fFeatures & FADF_VARIANT)
    return VariantCopy(reinterpret_cast<VARIANT*>(element), static_cast<VARIANT*>(value));
  std::memcpy(element, value, array->cbElements);
  return S_OK;
}

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, LONG* indices, void** element) {
  if (!element) return E_INVALIDARG;
  *element = nullptr;
  char* at = nullptr;
  HRESULT hr = ElementAt(array, indices, at);
  if (SUCCEEDED(hr)) *element = at;
  return hr;
}

HRESULT SafeArrayLock(SAFEARRAY* array) {
  if (!array) return E_INVALIDARG;
  auto locks = Locks(array);
  ULONG current = locks.load();
  do {
    if (current >= kMaxLocks) return E_UNEXPECTED;
  } while (!locks.compare_exchange_weak(current, current + 1));
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) {
  if (!array) return E_INVALIDARG;
  auto locks = Locks(array);
  ULONG current = locks.load();
  do {
    if (current == 0) return E_UNEXPECTED;
  } while (!locks.compare_exchange_weak(current, current - 1));
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
  if (!array || !data) return E_INVALIDARG;
  *data = nullptr;
  HRESULT hr = SafeArrayLock(array);
  if (SUCCEEDED(hr)) *data = array->pvData;
  return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }

UINT SafeArrayGetDim(SAFEARRAY* array) { return array ? array->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array ? array->cbElements : 0; }

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
  *bound = array->rgsabound[0].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound) {
  if (!array || !bound) return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
  *bound = static_cast<LONG>(static_cast<int64_t>(array->rgsabound[0].lLbound) +
                             array->rgsabound[0].cElements - 1);
  return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt) {
  if (!array || !vt) return E_INVALIDARG;
  *vt = StoredType(array);
  return *vt == VT_EMPTY ? E_INVALIDARG : S_OK;
}

ULONG platform::VarTypeSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
      return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
      return sizeof(void*);
    case VT_DECIMAL:
      return sizeof(DECIMAL);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}
