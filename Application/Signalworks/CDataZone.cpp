/*
 * Keeps one rectangle of patch cells per registered display; it grows as positions are reported
 * and is emptied when the display fetches it. A new position is stored in m_lastPosition first,
 * and UpdateRectangle then applies it to every entry. Client ids lead to entries through m_idMap,
 * so an id stays valid while entries move. When a jump back in scan or index is detected, the
 * current rectangle stops growing and the jump is remembered for the next one.
 */
#include "Application/Signalworks/CDataZone.h"

namespace {

// Fills wrapLine while no scan wrap is pending; UpdateRectangle reads wrapLine only when
// scanWrapped is set.
constexpr LONG kNoWrapLine = 0x7FFFFFFF;
constexpr POINT kNoPoint{-1, -1};

bool IsNoPoint(const POINT& p) { return p.x == -1 && p.y == -1; }

bool IsEmpty(const RECT& r) { return r.left == -1 && r.top == -1 && r.right == -1 && r.bottom == -1; }

CDataZone::SZone EmptyZone() { return {{-1, -1, -1, -1}, kNoPoint, kNoPoint}; }

// Releases the zone's lock however the operation is left.
class ZoneLock {
 public:
  explicit ZoneLock(CRITICAL_SECTION* lock) : m_lock(lock) {
    // With no lock set the guard does nothing, at either end.
    if (m_lock) EnterCriticalSection(m_lock);
  }
  ~ZoneLock() {
    if (m_lock) LeaveCriticalSection(m_lock);
  }
  ZoneLock(const ZoneLock&) = delete;
  ZoneLock& operator=(const ZoneLock&) = delete;

 private:
  CRITICAL_SECTION* m_lock;
};

}  // namespace

CDataZone::CDataZone() {
  m_template.zone = EmptyZone();
  m_template.scanWrapPoint = kNoPoint;
  m_template.indexWrapPoint = kNoPoint;
  m_template.scanWrapped = false;
  m_template.indexWrapped = false;
  m_template.wrapLine = kNoWrapLine;
}

CDataZone::~CDataZone() = default;

void CDataZone::SetCriticalSection(CRITICAL_SECTION* lock) { m_lock = lock; }

void CDataZone::SetZoneSize(DWORD width, DWORD height) {
  ZoneLock hold(m_lock);
  m_width = width;
  m_height = height;
}

void CDataZone::SetWrapAroundValidationState(bool scanCheck, bool indexCheck) {
  ZoneLock hold(m_lock);
  m_scanWrapCheck = scanCheck;
  m_indexWrapCheck = indexCheck;
}

LONG CDataZone::GetFirstAvailableEntryIndex() const {
  for (size_t i = 0; i < m_idMap.size(); ++i) {
    if (m_idMap[i] == -1) return static_cast<LONG>(i);
  }
  return -1;
}

LONG CDataZone::GetZoneIndex(DWORD clientId) const {
  if (clientId == 0xFFFFFFFF || m_idMap.empty() || clientId >= m_idMap.size()) return -1;
  const LONG entry = m_idMap[clientId];
  if (entry == -1 || static_cast<size_t>(entry) >= m_entries.size()) return -1;
  return entry;
}

DWORD CDataZone::Register() {
  ZoneLock hold(m_lock);
  m_entries.push_back(m_template);
  // The entry goes at the end, but the id may be a released one. With ids 0, 1 and 2,
  // Unregister(1) leaves the map 0, -1, 1, and the next Register puts entry 2 under id 1.
  const LONG entry = static_cast<LONG>(m_entries.size() - 1);
  const LONG freeId = GetFirstAvailableEntryIndex();
  if (freeId != -1) {
    m_idMap[static_cast<size_t>(freeId)] = entry;
    return static_cast<DWORD>(freeId);
  }
  m_idMap.push_back(entry);
  return static_cast<DWORD>(m_idMap.size() - 1);
}

void CDataZone::Unregister(DWORD clientId) {
  ZoneLock hold(m_lock);
  const LONG entry = GetZoneIndex(clientId);
  if (entry == -1) return;
  m_entries.erase(m_entries.begin() + entry);
  m_idMap[clientId] = -1;
  // Erasing moved the later entries down by one, so their map values must follow. The released id
  // already holds -1 and is passed over.
  for (LONG& value : m_idMap) {
    if (value != -1 && value >= entry) --value;
  }
}

void CDataZone::SetNewDataPosition(POINT position, bool updateZones) {
  ZoneLock hold(m_lock);
  m_lastPosition = position;
  if (!updateZones) return;
  for (size_t i = 0; i < m_entries.size(); ++i) UpdateRectangle(i);
}

void CDataZone::SetNewDataPositions(DWORD firstCell, DWORD run, DWORD columns) {
  if (run == 0 || columns == 0) return;
  ZoneLock hold(m_lock);
  // Cell 12 in rows of 10 starts at (2, 1). Later cells are counted up, with a carry into the next
  // row.
  POINT cell{static_cast<LONG>(firstCell % columns), static_cast<LONG>(firstCell / columns)};
  for (DWORD k = 0; k < run; ++k) {
    m_lastPosition = cell;
    for (size_t i = 0; i < m_entries.size(); ++i) UpdateRectangle(i);
    if (++cell.x == static_cast<LONG>(columns)) {
      cell.x = 0;
      ++cell.y;
    }
  }
}

// Applies m_lastPosition to one entry; the callers hold the lock.
void CDataZone::UpdateRectangle(size_t entryIndex) {
  SZoneEntry& entry = m_entries[entryIndex];
  RECT& r = entry.zone.rectangle;
  const LONG x = m_lastPosition.x;
  const LONG y = m_lastPosition.y;

  if (IsEmpty(r)) {
    if (!IsNoPoint(entry.scanWrapPoint)) {
      entry.zone.first = entry.scanWrapPoint;
      entry.scanWrapPoint = kNoPoint;
    } else if (!IsNoPoint(entry.indexWrapPoint)) {
      entry.zone.first = entry.indexWrapPoint;
      entry.indexWrapPoint = kNoPoint;
    } else {
      entry.zone.first = m_lastPosition;
    }
    const LONG fullRight = static_cast<LONG>(m_width - 1);
    if (entry.indexWrapped) {
      r = {0, y, y > 0 ? fullRight : x, 0};
      entry.indexWrapped = false;
      entry.scanWrapped = false;
      entry.wrapLine = kNoWrapLine;
    } else if (entry.scanWrapped) {
      r = {0, y, entry.wrapLine != y ? fullRight : x, entry.wrapLine};
      entry.scanWrapped = false;
      entry.wrapLine = kNoWrapLine;
    } else {
      r = {x, y, x, y};
    }
  }

  // Lines are expected to rise, so one below top means the patch restarted. The first jump point
  // is kept, as it becomes the next zone's first.
  if (m_indexWrapCheck && y < r.top) {
    if (!entry.indexWrapped) {
      entry.indexWrapped = true;
      if (IsNoPoint(entry.indexWrapPoint)) entry.indexWrapPoint = m_lastPosition;
    }
  } else if (m_scanWrapCheck && x < r.right && !entry.scanWrapped) {
    entry.scanWrapped = true;
    entry.wrapLine = y;
    if (IsNoPoint(entry.scanWrapPoint)) entry.scanWrapPoint = m_lastPosition;
  }

  if (!entry.scanWrapped && !entry.indexWrapped) {
    if (x > r.right) {
      r.right = x;
    } else if (x < r.left) {
      r.left = x;
    }
    if (y > r.top) {
      r.top = y;
    } else if (y < r.bottom) {
      r.bottom = y;
    }
  }
  entry.zone.last = m_lastPosition;
}

CDataZone::SZone CDataZone::GetNewZone(DWORD clientId) {
  ZoneLock hold(m_lock);
  const LONG entry = GetZoneIndex(clientId);
  if (entry == -1) return EmptyZone();
  SZoneEntry& e = m_entries[static_cast<size_t>(entry)];
  const SZone result = e.zone;
  // Only the zone is emptied; pending wrap marks stay, because the next rectangle opens from them.
  e.zone = EmptyZone();
  return result;
}

CDataZone::SZone CDataZone::GetFullZone(DWORD clientId) {
  ZoneLock hold(m_lock);
  if (GetZoneIndex(clientId) == -1) return EmptyZone();
  const LONG right = static_cast<LONG>(m_width - 1);
  const LONG top = static_cast<LONG>(m_height - 1);
  return {{0, top, right, 0}, {0, 0}, {right, top}};
}

POINT CDataZone::GetPatchLastPointInBuffer() const { return m_lastPosition; }

void CDataZone::ResetRectangle(size_t entryIndex) { m_entries[entryIndex] = m_template; }

void CDataZone::ResetDataPositions() {
  ZoneLock hold(m_lock);
  m_lastPosition = {0, 0};
  for (size_t i = 0; i < m_entries.size(); ++i) ResetRectangle(i);
}
