// The view's remote commands: the manager sends each one as its message with the argument text,
// and copies the reply text the handler leaves in the view.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <cwctype>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/MainApp/View/Menuframe/CStorageInformation.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Application/Remoteconsole/RemoteCommandText.h"
#include "Application/Remoteconsole/RemoteControlSettings.h"
#include "InstrumentUltrasound.h"
#include "Platform/Mfc.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Boardservices/CFrontalKeyboard.h"
#include "System/Boardservices/CNetwork.h"
#include "System/Boardservices/CSystemInfo.h"

namespace {

// The board calls of moduleID take a bare pointer and no length, so every buffer handed to them
// must have this size.
constexpr int kBoardRecordSize = 280;
// 141.1 degrees: above anything the sensors reach.
constexpr short kNoEmergencyRaw = 4141;
constexpr unsigned kStatusFailed = 1;
constexpr unsigned kStatusBadEncoder = 11;
constexpr unsigned kStatusBadUnit = 0x80640017;
constexpr const char16_t* kStatusNameRefused = u"74";
constexpr const char16_t* kStatusUnmapFailed = u"78";
constexpr long kLastEncoderType = 8;

// Raw temperatures are tenths of a degree counted from 2730: 2981 gives 25.1 and 4141 gives 141.1.
// The cast comes before the subtraction so that a raw value below 2730 turns negative instead of
// wrapping.
double Celsius(unsigned long raw) { return (static_cast<double>(raw) - 2730.0) * 0.1; }

bool HasExtension(const CString& path, const CString& extension) {
  const int length = extension.GetLength();
  // An empty extension must match nothing, since the last zero characters of any path would equal
  // it. The path must also be longer than the extension, so the extension alone is no file name.
  return length > 0 && path.GetLength() > length && path.Right(length).CompareNoCase(extension) == 0;
}

// The reserved names of the system's devices, whatever extension follows them.
bool IsDeviceName(CString component) {
  const int dot = component.Find(u'.');
  // Cutting at the first dot makes "con.setup.x" compare as CON. The component arrives by value,
  // so the caller's text keeps its case and extension.
  if (dot >= 0) component = component.Left(dot);
  component.MakeUpper();
  if (component == u"CON" || component == u"PRN" || component == u"AUX" || component == u"NUL") return true;
  return component.GetLength() == 4 && (component.Left(3) == u"COM" || component.Left(3) == u"LPT") &&
         std::iswdigit(component[3]);
}

bool IsInsideFolder(const CString& path, CString folder) {
  if (folder.IsEmpty()) return false;
  // The closing backslash keeps the comparison on a folder boundary: "\Data" must not accept
  // "\Database\a". An empty folder is refused earlier, because it would become "\" here and match
  // every rooted path.
  if (folder.Right(1) != u"\\") folder += u"\\";
  return path.GetLength() > folder.GetLength() && path.Left(folder.GetLength()).CompareNoCase(folder) == 0;
}

}  // namespace

// Decides which paths commands 2134 and 2144 may load or save. A path must pass every test: plain
// form, no device name, the setup or data extension, and a place below a user folder of one of the
// storage devices.
bool CVQDViewClass::IsRemoteFilePathAllowed(const CString& path) const {
  if (!m_storageInformation || path.IsEmpty()) return false;
  // The folder test compares text only and resolves nothing, so parts that could lead elsewhere
  // are refused first. The ".." test looks at the whole path and also turns down a name such as
  // "a..b". A slash is refused because the code below splits at backslashes only.
  if (path.Find(u"..") >= 0 || path.Find(u':') >= 0 || path.Find(u'/') >= 0) return false;
  CString component = path;
  const int slash = component.ReverseFind(u'\\');
  if (slash >= 0) component = component.Mid(slash + 1);
  if (component.IsEmpty() || IsDeviceName(component)) return false;
  const bool setup = HasExtension(path, m_storageInformation->GetSetupFileExtension());
  const bool data = HasExtension(path, m_storageInformation->GetDataFileExtension());
  if (!setup && !data) return false;
  // eCurrentStorageDevice serves as the end of the loop and is not itself asked for its folders;
  // the values below it are tried in turn.
  for (int device = 0; device < CStorageInformation::eCurrentStorageDevice; ++device) {
    const auto each = static_cast<CStorageInformation::TStorageDevice>(device);
    if (IsInsideFolder(path, m_storageInformation->GetUserSetupPath(each)) ||
        IsInsideFolder(path, m_storageInformation->GetUserDataPath(each)))
      return true;
  }
  return false;
}

// Gives the limit that command 2209 must not exceed. Zero stands for not read yet, so a missing
// keyboard or a failed read returns 0 and the next call tries again; a positive value is kept from
// then on.
short CVQDViewClass::FactoryMaximumTemperatureRaw() {
  if (m_factoryMaximumRaw == 0) {
    CFrontalKeyboard* keyboard = Keyboard();
    short raw = 0;
    if (keyboard && keyboard->GetMaximumTemperature(&raw) && raw > 0) m_factoryMaximumRaw = raw;
  }
  return m_factoryMaximumRaw;
}

// Handles a message only if it is in kMessages and returns false for the rest, leaving result
// untouched. A new command needs both an entry in the list and a case: without the entry its case
// is never reached, and without the case the reply of the previous command would go out again.
bool CVQDViewClass::OnRemoteMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  static constexpr UINT kMessages[] = {2104, 2114, 2124, 2134, 2144, 2168, 2169, 2174, 2184, 2204, 2205,
                                       2209, 2294, 2344, 2444, 2454, 2464, 2474, 2524, 2534, 2995, 2996,
                                       2997, 3340, 3350, 3351, 3388, 3389, 3499};
  if (std::find(std::begin(kMessages), std::end(kMessages), message) == std::end(kMessages)) return false;
  // The argument text is the sender's and lives only during the call.
  const CString text = wParam ? CString(*reinterpret_cast<const CString*>(wParam)) : CString();
  CString& reply = m_remoteReply;
  switch (message) {
    case 2104: m_remoteControl = true; reply = u"0"; break;
    case 2114: m_remoteControl = false; reply = u"0"; break;
    case 2124: {
      long unit = 0;
      GetParam(0, &unit, text);
      // Only 0 and 1 are units. The refusal status is printed in decimal, as 2154037271.
      if (unit == 0 || unit == 1) {
        RegionalPreferenceValidation(static_cast<int>(unit));
        reply = u"0";
      } else {
        reply.Format(u"%u", kStatusBadUnit);
      }
      break;
    }
    // Pause and Stop go to the analysis of the stored data, Resume and Start back to live
    // acquisition; each leaves the state alone when it is already there.
    case 2168:
    case 2169:
    case 2174:
    case 2184: {
      const bool pause = message == 2169 || message == 2174;
      CAcquisition* acquisition = GetAcquisition();
      // The call is a toggle, so it must run only when the mode differs from the wanted one. A
      // second 2169 finds analysis mode already on and changes nothing; an unconditional call
      // would switch back to live acquisition.
      if (acquisition && acquisition->IsInAnalysisMode() != pause) ToggleAnalysisMode();
      reply = u"0";
      break;
    }
    case 2134: {
      CString path;
      GetParam(0, &path, text);
      bool opened = false;
      if (IsRemoteFilePathAllowed(path)) {
        // The pause object lives until the end of this block, so it spans the whole load,
        // including the way out through an exception.
        CAcquisitionPause pause(*this);
        try {
          opened = LoadSetup(path, false, true);
        } catch (const _com_error&) {
        } catch (CException* exception) {
          // MFC exceptions are thrown as pointers, and the handler that ends one has to delete it.
          // A refused path, a failed load and an exception all give the same reply, 76.
          exception->Delete();
        }
      }
      reply = opened ? u"0" : u"76";
      break;
    }
    case 2144: {
      CString path;
      GetParam(0, &path, text);
      // This status stands unless the path is allowed, so a refused path replies 2147942405, the
      // decimal form of E_ACCESSDENIED.
      unsigned status = static_cast<unsigned>(E_ACCESSDENIED);
      if (IsRemoteFilePathAllowed(path)) {
        CAcquisitionPause pause(*this);
        try {
          status = OnSaveHxtiff(path, false) ? 0u : static_cast<unsigned>(E_FAIL);
        } catch (const _com_error& error) {
          // An error object carrying a success code is turned into E_FAIL; otherwise a failed save
          // could be reported as 0.
          status = static_cast<unsigned>(FAILED(error.Error()) ? error.Error() : E_FAIL);
        }
      }
      reply.Format(u"%u", status);
      break;
    }
    case 2204: reply = u"0"; break;
    case 2205: RemoteMapPC(text); break;
    case 2209: {
      double celsius = 0.0;
      GetParam(0, &celsius, text);
      // The fraction is dropped before scaling: 60.9 becomes 60 and then 3341. The bounds below
      // refuse -2, which gives 2721, accept -1, which gives 2731, and refuse anything above the
      // factory limit or any value while that limit is unknown.
      const long raw = 10L * static_cast<long>(celsius) + 2741;
      const short factory = FactoryMaximumTemperatureRaw();
      CFrontalKeyboard* keyboard = Keyboard();
      const bool set = factory > 0 && raw > 2730 && raw <= factory && keyboard &&
                       keyboard->SetMaximumTemperature(static_cast<short>(raw));
      if (set) ForgetMaximumTemperature();
      reply.Format(u"%d", set ? 0 : 1);
      break;
    }
    case 2294: {
      CAcquisition* acquisition = GetAcquisition();
      reply.Format(u"%u, %d", 0u, acquisition && acquisition->IsRunning() ? 1 : 0);
      break;
    }
    case 2344:
      reply.Format(u"%u, %s", 0u, static_cast<LPCTSTR>(CSystemInfo::GetFormatedCurrentApplicationVersion()));
      break;
    case 2444: RemoteSetEncoder(text); break;
    case 2454: RemoteGetEncoder(text); break;
    case 2464: RemoteSetScan(text); break;
    case 2474: RemoteGetScan(); break;
    case 2524: reply = u"1"; break;
    case 2534: reply = u"0, 0"; break;
    case 2995: {
      SModuleInformations module{};
      const int read = moduleID_ReadModuleInfo(&module);
      // A failed read replies with its decimal code alone; a successful one replies with the bytes
      // of the structure as hexadecimal text, with no status in front. Command 2996 follows the
      // same scheme.
      if (read != 0) reply.Format(u"%d", read);
      else ByteArrayToHexaString(reinterpret_cast<const BYTE*>(&module), sizeof(module), reply);
      break;
    }
    case 2996: {
      long board = 0;
      GetParam(0, &board, text);
      BYTE record[kBoardRecordSize] = {};
      const int read = moduleID_ReadBoardInfo(static_cast<int>(board), record);
      if (read != 0) reply.Format(u"%d", read);
      else ByteArrayToHexaString(record, kBoardRecordSize, reply);
      break;
    }
    // Writing a board record needs service mode. With it off the reply is 1 and the argument is
    // not even parsed.
    case 2997: reply.Format(u"%d", remoteconsole::IsServiceModeOn() ? WriteBoardRecord(text) : 1); break;
    // OnSaveData catches its own exceptions and returns false for them, so no try block is needed
    // here.
    case 3340: reply = OnSaveData() ? u"0" : u"77"; break;
    case 3350: {
      CString name;
      GetParam(0, &name, text);
      bool set = false;
      try {
        set = SetFilenameTemplate(name);
      } catch (const _com_error&) {
      }
      // A template that is refused and one that raises an error look the same to the sender:
      // 2147942487, which is E_INVALIDARG in decimal. The page is refreshed in either case.
      reply.Format(u"%u", set ? 0u : static_cast<unsigned>(E_INVALIDARG));
      UpdateParam(false);
      break;
    }
    case 3351:
      try {
        GetFilenameTemplate(reply);
      } catch (const _com_error&) {
        // The template is written straight into the reply, so a failure clears whatever was there,
        // including the previous command's text.
        reply.Empty();
      }
      break;
    case 3388: {
      CFrontalKeyboard* keyboard = Keyboard();
      stTemperature record{};
      if (!keyboard || !keyboard->GetInternalTemperature(&record)) {
        reply.Format(u"%u", kStatusFailed);
        break;
      }
      reply.Format(u"%u, %.2f, %.2f, %.2f, %.2f", 0u, Celsius(record.value[0]), Celsius(record.value[1]),
                   Celsius(record.value[2]), Celsius(record.value[3]));
      break;
    }
    case 3389: {
      CFrontalKeyboard* keyboard = Keyboard();
      stBatteryInfo2 record{};
      if (!keyboard || !keyboard->GetBatteryState(true, &record)) {
        reply.Format(u"%u", kStatusFailed);
        break;
      }
      // Times and remaining values are narrowed to signed 16 bits before printing, so 0xFFFF
      // appears as -1 and not as 65535.
      reply.Format(u"0, %.2f, %d, %d, %d, %.2f, %d, %d, %d", Celsius(record.temperatureA),
                   static_cast<int>(record.chargeA), static_cast<int>(static_cast<int16_t>(record.timeToFullA)),
                   static_cast<int>(static_cast<int16_t>(record.remainingA)), Celsius(record.temperatureB),
                   static_cast<int>(record.chargeB), static_cast<int>(static_cast<int16_t>(record.timeToFullB)),
                   static_cast<int>(static_cast<int16_t>(record.remainingB)));
      break;
    }
    case 3499: {
      CFrontalKeyboard* keyboard = Keyboard();
      // Unlike 2209, this path does not compare with the factory limit; service mode is its
      // condition. The 140 in the reply matches the scaling of 2209, where 10 * 140 + 2741 gives
      // 4141.
      if (remoteconsole::IsServiceModeOn() && keyboard && keyboard->SetMaximumTemperature(kNoEmergencyRaw)) {
        ForgetMaximumTemperature();
        reply.Format(u"Emergency Shutdown Temperature set to %dc", 140);
      } else {
        reply = u"Unable to change Emergency Shutdown value";
      }
      break;
    }
    default: break;
  }
  // The result is the address of a member, not a copy. The text holds only until the next command
  // overwrites it, so the manager has to copy it before sending another.
  result = reinterpret_cast<LRESULT>(&m_remoteReply);
  return true;
}

// Arguments are the encoder number, the resolution and the type. All are checked before anything
// is changed, and a missing document or a failed type change raises a COM error instead of leaving
// a reply.
void CVQDViewClass::RemoteSetEncoder(const CString& text) {
  long number = 0, type = 0;
  double resolution = 0.0;
  GetParam(0, &number, text);
  if (number != 1 && number != 2) {
    m_remoteReply.Format(u"%u", kStatusBadEncoder);
    return;
  }
  GetParam(1, &resolution, text);
  GetParam(2, &type, text);
  // The setup keeps only the encoder types it knows, and a resolution that counts forwards.
  if (type < 0 || type > kLastEncoderType || !(resolution > 0.0)) {
    m_remoteReply.Format(u"%u", static_cast<unsigned>(E_INVALIDARG));
    return;
  }
  // Senders count encoders from 1 and the document from 0, so encoder 2 is index 1.
  const int32_t index = static_cast<int32_t>(number - 1);
  // The page is redrawn only if the change returned 1 and the first page of the scan menu is the
  // one showing.
  if (EncoderResolutionChange(resolution, index) == 1 && m_menu == eMenu_Scan && m_subMenu == 0) UpdateParam(false);
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  ThrowIfFailed(file->GetMechanicalPointerValue()->GetEncoderValue(index)->SetType(static_cast<EEncoderType>(type)));
  m_remoteReply = u"0";
}

void CVQDViewClass::RemoteGetEncoder(const CString& text) {
  long number = 0;
  GetParam(0, &number, text);
  if (number != 1 && number != 2) {
    // The refusal keeps the three fields of a normal reply, so the sender can split both in the
    // same way.
    m_remoteReply.Format(u"%u, 0, 0", kStatusBadEncoder);
    return;
  }
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  IEncoderPtr encoder = file->GetMechanicalPointerValue()->GetEncoderValue(static_cast<ULONG>(number - 1));
  // The resolution is divided by the distance factor, whereas RemoteGetScan multiplies its lengths
  // by it.
  m_remoteReply.Format(u"%u, %.1f, %d", 0u, encoder->GetResolutionValue() / m_distanceFactor,
                       static_cast<int>(encoder->GetTypeValue()));
}

// Takes start, length and step for the scan axis, then the same three for the index axis. The
// patch works with ends, so each end is start plus length: a start of 10 and a length of 100 give
// 110 before the axis factor is applied.
void CVQDViewClass::RemoteSetScan(const CString& text) {
  double values[6] = {};
  for (unsigned short i = 0; i < 6; ++i) GetParam(i, &values[i], text);
  const double& scanResolution = values[2];
  const double& indexResolution = values[5];
  // A patch axis needs a step and a length that is not negative.
  if (!(scanResolution > 0.0) || !(indexResolution > 0.0) || values[1] < 0.0 || values[4] < 0.0) {
    // The tests are written as not greater than zero so that a NaN step is refused too. Nothing
    // has been changed at this point.
    m_remoteReply.Format(u"%u", static_cast<unsigned>(E_INVALIDARG));
    return;
  }
  const double scanStart = values[0] / m_scanAxisFactor;
  double scanEnd = (values[0] + values[1]) / m_scanAxisFactor;
  const double scanStep = scanResolution / m_scanAxisFactor;
  const double indexStart = values[3] / m_indexAxisFactor;
  double indexEnd = (values[3] + values[4]) / m_indexAxisFactor;
  const double indexStep = indexResolution / m_indexAxisFactor;
  // Each end is passed by address and may be altered to suit its step, so this must come before
  // the ends are handed to the patch.
  AdjustPatchAxisEnd(&scanEnd, scanStep);
  AdjustPatchAxisEnd(&indexEnd, indexStep);
  bool changed = false;
  // Each call carries the full triple, and which selects the value it is about. The order is
  // start, end, then resolution, for the index axis as well.
  for (const InstrumentUltrasound::EPatchValue which :
       {InstrumentUltrasound::Start, InstrumentUltrasound::End, InstrumentUltrasound::Resolution})
    PatchScanChange(scanStart, scanEnd, scanStep, which, &changed);
  for (const InstrumentUltrasound::EPatchValue which :
       {InstrumentUltrasound::Start, InstrumentUltrasound::End, InstrumentUltrasound::Resolution})
    PatchIndexChange(indexStart, indexEnd, indexStep, which, &changed);
  UpdateParam(true);
  m_remoteReply = u"0";
}

void CVQDViewClass::RemoteGetScan() {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  IPatchPtr patch = file->GetPatchPointerValue();
  const double scanStart = patch->GetScanStartValue(), scanEnd = patch->GetScanEndValue();
  const double indexStart = patch->GetIndexStartValue(), indexEnd = patch->GetIndexEndValue();
  const double f = m_distanceFactor;
  // Replies in the order RemoteSetScan reads, with lengths in place of ends: a stored start of 10
  // and end of 110 go out as 10.0 and 100.0 when the factor is 1.
  m_remoteReply.Format(u"%u, %.1f, %.1f, %.1f, %.1f, %.1f, %.1f", 0u, scanStart * f, (scanEnd - scanStart) * f,
                       patch->GetScanIncrementValue() * f, indexStart * f, (indexEnd - indexStart) * f,
                       patch->GetIndexIncrementValue() * f);
}

// Stores the name first, then switches the share over: an unmapped share is mapped and a mapped
// one is unmapped. Sending the command twice with the same name therefore undoes the mapping.
void CVQDViewClass::RemoteMapPC(const CString& text) {
  CString name;
  GetParam(0, &name, text);
  if (ChangeRemotePCName(name) == 0) {
    m_remoteReply = kStatusNameRefused;
    return;
  }
  CNetwork network;
  m_remoteReply = u"0";
  if (!network.IsMapped(kShareName)) {
    // A mapping that fails gives the same status as a refused name; only a failed unmapping has
    // its own.
    if (MapNetworkShare() == 0) m_remoteReply = kStatusNameRefused;
  } else if (UnmapNetworkShare() == 0) {
    m_remoteReply = kStatusUnmapFailed;
  }
}

// Expects the hexadecimal text first and the board number second. The value returned is that of
// the write call, which command 2997 prints as its reply.
int CVQDViewClass::WriteBoardRecord(const CString& text) {
  CString hexadecimal;
  long board = 0;
  GetParam(0, &hexadecimal, text);
  GetParam(1, &board, text);
  BYTE record[kBoardRecordSize] = {};
  HexaStringToByteArray(hexadecimal, record, kBoardRecordSize);
  return moduleID_WriteBoardInfo(static_cast<int>(board), record);
}

HRESULT CVQDViewClass::ByteArrayToHexaString(const BYTE* bytes, WORD count, CString& text) {
  // On refusal the text is left as it was, so a caller must not take it for a fresh result.
  if (!bytes || count == 0) return E_INVALIDARG;
  text = remoteconsole::BytesToHexText(bytes, count);
  return S_OK;
}

// The count is the size of the buffer behind bytes. The returned code reports only whether there
// was a buffer.
HRESULT CVQDViewClass::HexaStringToByteArray(const CString& text, BYTE* bytes, WORD count) {
  if (!bytes) return E_INVALIDARG;
  remoteconsole::HexTextToBytes(text, bytes, count);
  return S_OK;
}
