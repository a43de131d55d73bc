#include "Platform/Mfc/CmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, {.vv = nullptr}, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry) {
      if (message >= 0xC000) {
        if (entry->nMessage == 0xC000 && entry->pRegistered && *entry->pRegistered == message) return entry;
        continue;
      }
      if (entry->nMessage == message && entry->nCode == code && id >= entry->nID && id <= entry->nLastID) return entry;
    }
  }
  return nullptr;
}

BOOL AfxDispatchCmdMsg(CCmdTarget* target, UINT nID, int nCode, const AFX_MSGMAP_ENTRY* entry, void* pExtra) {
  const AFX_PMSG_ANY& fn = entry->pfn;
  auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
  LRESULT ignored = 0;
  LRESULT* result = notify && notify->pResult ? notify->pResult : &ignored;
  switch (entry->nSig) {
    case AfxSig_vv:
      (target->*fn.vv)();
      return TRUE;
    case AfxSig_bv:
      return (target->*fn.bv)();
    case AfxSig_vw:
      (target->*fn.vw)(nID);
      return TRUE;
    case AfxSig_bw:
      return (target->*fn.bw)(nID);
    case AfxSig_vNMHDRpl:
      if (!notify) return FALSE;
      (target->*fn.vNMHDRpl)(notify->pNMHDR, result);
      return TRUE;
    case AfxSig_bNMHDRpl:
      if (!notify) return FALSE;
      return (target->*fn.bNMHDRpl)(notify->pNMHDR, result);
    case AfxSig_vwNMHDRpl:
      if (!notify) return FALSE;
      (target->*fn.vwNMHDRpl)(nID, notify->pNMHDR, result);
      return TRUE;
    case AfxSig_bwNMHDRpl:
      if (!notify) return FALSE;
      return (target->*fn.bwNMHDRpl)(nID, notify->pNMHDR, result);
    default:
      return FALSE;
  }
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT message = HIWORD(nCode);
  UINT code = LOWORD(nCode);
  if (message == 0) message = WM_COMMAND;
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), message, code, nID);
  if (!entry) return FALSE;
  if (pHandlerInfo) {
    pHandlerInfo->pTarget = this;
    pHandlerInfo->pmf = entry->pfn;
    return TRUE;
  }
  return AfxDispatchCmdMsg(this, nID, static_cast<int>(code), entry, pExtra);
}
