// The framework's part of the Preferences menu's Network page: DHCP, the address and the mask of
// the Ethernet adapter, the PC whose share the instrument connects to, and the share itself. What
// is typed for the adapter is only held; Apply hands all of it to the adapter at once, so the
// instrument never runs with a new address under an old mask.
#include <array>
#include <optional>

#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "System/Boardservices/CNetwork.h"

namespace {

constexpr WCHAR kSource[] = u"ViewNetwork";
constexpr unsigned int kDHCPText = 531, kAddressText = 532, kMaskText = 533, kApplyText = 534;
constexpr unsigned int kRemoteNameText = 535, kConnectText = 536, kDisconnectText = 537;
constexpr int kDHCPPosition = 0, kAddressPosition = 1, kMaskPosition = 2, kApplyPosition = 3;
constexpr int kRemoteNamePosition = 4, kSharePosition = 5;

CString RemotePCName() {
  CWindowsRegistry registry;
  registry.EnableEntryCreation(FALSE);
  return registry.Read(HKEY_LOCAL_MACHINE, CVQDViewClass::kNetworkKey, u"RemotePCName", CString());
}

using Octets = std::array<unsigned char, 4>;

// Four decimal numbers 0-255 of one to three digits, separated by points, nothing else.
std::optional<Octets> ParseDottedQuad(const CString& text) {
  Octets octets{};
  int field = 0, digits = 0;
  unsigned value = 0;
  for (int i = 0; i <= text.GetLength(); ++i) {
    const WCHAR c = i < text.GetLength() ? text.GetAt(i) : u'\0';
    if (c >= u'0' && c <= u'9') {
      if (++digits > 3) return std::nullopt;
      value = value * 10 + static_cast<unsigned>(c - u'0');
      continue;
    }
    if ((c != u'.' && c != u'\0') || digits == 0 || value > 255 || field > 3) return std::nullopt;
    octets[static_cast<size_t>(field++)] = static_cast<unsigned char>(value);
    digits = 0;
    value = 0;
    if (c == u'\0') break;
  }
  if (field != 4) return std::nullopt;
  return octets;
}

// A mask is a run of ones from the top bit, at least one.
bool IsSubnetMask(const Octets& octets) {
  const uint32_t bits = (uint32_t{octets[0]} << 24) | (uint32_t{octets[1]} << 16) | (uint32_t{octets[2]} << 8) |
                        uint32_t{octets[3]};
  const uint32_t inverted = ~bits;
  return bits != 0 && (inverted & (inverted + 1)) == 0;
}

CString Format(const Octets& octets) {
  CString text;
  text.Format(u"%u.%u.%u.%u", unsigned{octets[0]}, unsigned{octets[1]}, unsigned{octets[2]}, unsigned{octets[3]});
  return text;
}

void ShowAddress(CVQDControl* control, const CString& text) {
  std::optional<Octets> octets = ParseDottedQuad(text);
  Octets shown = octets.value_or(Octets{});
  control->SetIPValue(shown.data());
}

}  // namespace

void CVQDViewClass::UpdateMenu3SubMenu5(const bool& describe) {
  CVQDControl* dhcp = m_params[kDHCPPosition];
  CVQDControl* address = m_params[kAddressPosition];
  CVQDControl* mask = m_params[kMaskPosition];
  CVQDControl* remoteName = m_params[kRemoteNamePosition];
  if (describe) {
    for (CVQDControl* control : m_params) SetEmptyParam(control);
    dhcp->SetControl(GetString(kDHCPText), VQD_NO_HELP_ID);
    address->SetControl(GetString(kAddressText), VQD_NO_HELP_ID);
    address->SetCharMode(VQD_CHARMODE_IP);
    mask->SetControl(GetString(kMaskText), VQD_NO_HELP_ID);
    mask->SetCharMode(VQD_CHARMODE_IP);
    m_params[kApplyPosition]->SetControl(GetString(kApplyText), VQD_NO_HELP_ID);
    remoteName->SetControl(GetString(kRemoteNameText), VQD_NO_HELP_ID);
    remoteName->SetCharMode(VQD_CHARMODE_TEXT);
    remoteName->SetMaxCharQty(static_cast<unsigned char>(kLongestRemotePCName));
    // The page opens on what the adapter holds; anything typed and not applied is dropped.
    CNetwork network;
    m_typedDHCP = network.GetDHCPState() != 0;
    m_typedIPAddress = network.GetIPAddress();
    m_typedSubnetMask = network.GetSubnetMask();
  }
  dhcp->SetToggleValue(m_typedDHCP ? 1 : 0);
  ShowAddress(address, m_typedIPAddress);
  ShowAddress(mask, m_typedSubnetMask);
  // A name being typed stays as it is until it is accepted.
  if (remoteName->GetState() != eState_Editing) remoteName->SetValue(RemotePCName());
  // The button says what it will do.
  CNetwork network;
  m_params[kSharePosition]->SetControl(GetString(network.IsMapped(kShareName) ? kDisconnectText : kConnectText),
                                       VQD_NO_HELP_ID);
}

int CVQDViewClass::ChangeIPAddress(const CString& address) {
  std::optional<Octets> octets = ParseDottedQuad(address);
  if (!octets) {
    ReportProblem(kSource, __LINE__, u"The IP address must be four numbers from 0 to 255 separated by points.");
    UpdateParam(false);
    return 0;
  }
  m_typedIPAddress = Format(*octets);
  return 1;
}

int CVQDViewClass::ChangeSubnetMask(const CString& mask) {
  std::optional<Octets> octets = ParseDottedQuad(mask);
  if (!octets || !IsSubnetMask(*octets)) {
    ReportProblem(kSource, __LINE__,
                  u"The subnet mask must be four numbers from 0 to 255 whose bits set all come first, such as "
                  u"255.255.255.0.");
    UpdateParam(false);
    return 0;
  }
  m_typedSubnetMask = Format(*octets);
  return 1;
}

int CVQDViewClass::EnableDHCP(bool enable) {
  m_typedDHCP = enable;
  return 1;
}

int CVQDViewClass::ApplyNetworkSettings() {
  CNetwork network;
  const bool heldDHCP = network.GetDHCPState() != 0;
  const CString heldAddress = network.GetIPAddress();
  const CString heldMask = network.GetSubnetMask();
  const bool written = network.EnableDHCP(m_typedDHCP ? TRUE : FALSE) && network.ChangeIPAddress(m_typedIPAddress) &&
                       network.ChangeSubnetMask(m_typedSubnetMask);
  if (!written) {
    // What was written goes back, so the adapter is never left with half of the change.
    network.EnableDHCP(heldDHCP ? TRUE : FALSE);
    network.ChangeIPAddress(heldAddress);
    network.ChangeSubnetMask(heldMask);
    ReportProblem(kSource, __LINE__, u"The network settings could not be saved; the previous ones are kept.");
    return 0;
  }
  if (!network.ReloadTCPSettings()) {
    ReportProblem(kSource, __LINE__, u"The network adapter did not take the new settings; restart the instrument.");
    return 0;
  }
  return 1;
}

int CVQDViewClass::OnNetworkShareClick() {
  CNetwork network;
  const bool mapped = network.IsMapped(kShareName);
  const int done = mapped ? UnmapNetworkShare() : MapNetworkShare();
  // Files asked of a share no longer there go to the first device that answers.
  if (done && mapped) InitDisplayedStorageDevice();
  UpdateParam(false);
  return done;
}
