#include "Application/Foundation/Drawlayer/CCompatibleObjectPool.h"

#include "Application/Foundation/Drawlayer/CCompatibleHBRUSH.h"
#include "Application/Foundation/Drawlayer/CCompatibleHFONT.h"
#include "Application/Foundation/Drawlayer/CCompatibleHPEN.h"
#include "Application/Foundation/Drawlayer/CCompatibleSystemBrush.h"

template <class TObject, class TSettings, class THandle>
CCompatibleObjectPool<TObject, TSettings, THandle>::CCompatibleObjectPool() = default;

template <class TObject, class TSettings, class THandle>
CCompatibleObjectPool<TObject, TSettings, THandle>::~CCompatibleObjectPool() = default;

template <class TObject, class TSettings, class THandle>
ULONG CCompatibleObjectPool<TObject, TSettings, THandle>::Get(const TSettings& settings) {
  const TSettings wanted = TObject::ApplyRangeRule(settings);
  for (size_t i = 0; i < m_entries.size(); ++i) {
    Entry& entry = m_entries[i];
    if (entry.references >= 0 && entry.object->GetSettings() == wanted) {
      ++entry.references;
      return static_cast<ULONG>(i);
    }
  }
  // A free entry whose object could not be deleted when it was freed (it was still selected
  // somewhere) is tried again; one that still holds on is passed over, so that no id ever
  // hands out a handle of other settings.
  size_t index = m_entries.size();
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].references < 0 && m_entries[i].object->Liberate()) {
      index = i;
      break;
    }
  }
  if (index == m_entries.size()) {
    if (index >= kNoPooledObject) return kNoPooledObject;
    m_entries.push_back(Entry{-1, std::make_unique<TObject>()});
  }
  Entry& entry = m_entries[index];
  entry.references = 0;
  entry.object->SetSettings(wanted);
  entry.references = 1;
  return static_cast<ULONG>(index);
}

template <class TObject, class TSettings, class THandle>
bool CCompatibleObjectPool<TObject, TSettings, THandle>::Release(ULONG id) {
  if (!InUse(id)) return false;
  Entry& entry = m_entries[id];
  if (--entry.references > 0) return true;
  entry.references = -1;
  return entry.object->Liberate();
}

template <class TObject, class TSettings, class THandle>
bool CCompatibleObjectPool<TObject, TSettings, THandle>::GetSettings(ULONG id, TSettings& settings) const {
  const Entry* entry = InUse(id);
  if (!entry) return false;
  settings = entry->object->GetSettings();
  return true;
}

template <class TObject, class TSettings, class THandle>
bool CCompatibleObjectPool<TObject, TSettings, THandle>::GetHandle(ULONG id, THandle& handle) const {
  const Entry* entry = InUse(id);
  if (!entry) return false;
  handle = entry->object->GetHandle();
  return true;
}

template <class TObject, class TSettings, class THandle>
LONG CCompatibleObjectPool<TObject, TSettings, THandle>::GetReferenceCount(ULONG id) const {
  const Entry* entry = InUse(id);
  return entry ? entry->references : -1;
}

template <class TObject, class TSettings, class THandle>
const typename CCompatibleObjectPool<TObject, TSettings, THandle>::Entry*
CCompatibleObjectPool<TObject, TSettings, THandle>::InUse(ULONG id) const {
  if (id >= m_entries.size() || m_entries[id].references < 0) return nullptr;
  return &m_entries[id];
}

template class CCompatibleObjectPool<CCompatibleHPEN, SCompatiblePenSettings, HPEN>;
template class CCompatibleObjectPool<CCompatibleHBRUSH, SCompatibleBrushSettings, HBRUSH>;
template class CCompatibleObjectPool<CCompatibleHFONT, SCompatibleFontSettings, HFONT>;
template class CCompatibleObjectPool<CCompatibleSystemBrush, SCompatibleSystemBrushSettings, HBRUSH>;
