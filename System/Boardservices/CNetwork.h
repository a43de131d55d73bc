// The TCP/IP settings of the Ethernet adapter in the registry, the network stack taking them
// again, and a PC share mapped as a folder of "\Network". Credentials come from the caller and
// are never kept.
#pragma once

#include "Platform/Kernel/CString.h"

class CNetwork {
 public:
  CNetwork() = default;
  virtual ~CNetwork() = default;

  CString GetIPAddress();
  CString GetSubnetMask();
  DWORD GetDHCPState();
  BOOL ChangeIPAddress(const CString& address);
  BOOL ChangeSubnetMask(const CString& mask);
  BOOL EnableDHCP(BOOL enable);

  // Rebinds every adapter of the network device; true also when that device is missing.
  bool ReloadTCPSettings();

  DWORD MapNetworkShare(const CString& localName, const CString& computer, const CString& share,
                        const CString& userName, const CString& password);
  DWORD UnmapNetworkShare(const CString& localName, BOOL force);
  // A name whose connection is broken is disconnected here.
  bool IsMapped(const CString& localName);
};
