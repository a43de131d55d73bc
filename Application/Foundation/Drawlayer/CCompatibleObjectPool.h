// Pools that share one realised GDI object among all users of equal settings. An object's id is
// the index of its entry; entries are freed and reused, never removed, so an id stays valid as
// long as its users hold it.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Gdi/WinGdi.h"

class CCompatibleHPEN;
class CCompatibleHBRUSH;
class CCompatibleHFONT;
class CCompatibleSystemBrush;
struct SCompatiblePenSettings;
struct SCompatibleBrushSettings;
struct SCompatibleFontSettings;
struct SCompatibleSystemBrushSettings;

// The id that names no pooled object.
constexpr ULONG kNoPooledObject = 0xFFFFFFFF;

template <class TObject, class TSettings, class THandle>
class CCompatibleObjectPool {
 public:
  CCompatibleObjectPool();
  CCompatibleObjectPool(const CCompatibleObjectPool&) = delete;
  CCompatibleObjectPool& operator=(const CCompatibleObjectPool&) = delete;
  virtual ~CCompatibleObjectPool();

  // The id of an object with these settings (after the range rule), shared when one exists,
  // else made. A failed realisation still gives an id, whose handle is null.
  ULONG Get(const TSettings& settings);
  // One user less; the last one frees the entry and deletes its object (the answer is whether
  // that deletion succeeded). False for an unknown or free id.
  bool Release(ULONG id);
  // False for an unknown or free id.
  bool GetSettings(ULONG id, TSettings& settings) const;
  bool GetHandle(ULONG id, THandle& handle) const;
  // Users of an id; -1 for a free entry or an unknown id.
  LONG GetReferenceCount(ULONG id) const;
  ULONG GetEntryCount() const { return static_cast<ULONG>(m_entries.size()); }

 protected:
  struct Entry {
    LONG references = -1;  // -1: free
    std::unique_ptr<TObject> object;
  };
  std::vector<Entry> m_entries;

 private:
  const Entry* InUse(ULONG id) const;
};

typedef CCompatibleObjectPool<CCompatibleHPEN, SCompatiblePenSettings, HPEN> CCompatibleHPENPool;
typedef CCompatibleObjectPool<CCompatibleHBRUSH, SCompatibleBrushSettings, HBRUSH> CCompatibleHBRUSHPool;
typedef CCompatibleObjectPool<CCompatibleHFONT, SCompatibleFontSettings, HFONT> CCompatibleHFONTPool;
