/*
 * Finds a text for an HRESULT and carries it to the client as COM error information. Code below a
 * method's boundary throws a _com_error through RaiseInstrumentError; TranslateInstrumentException
 * sorts it at the boundary, completes or builds the information, leaves it on the calling thread
 * and returns the HRESULT. ReportInstrumentError serves failures that were not thrown. Texts come
 * from the module's message table, the system's, or a generic sentence.
 */
#include "Application/Instrument/InstrumentError.h"

#include <vector>

#include "Platform/Com/ComError.h"
#include "Platform/Com/ComModule.h"
#include "Platform/Com/ErrorInfo.h"
#include "Platform/Kernel/FormatMessage.h"
#include "Platform/Kernel/MessageTable.h"

namespace {

// In the message syntax %0 ends the text without a line break, so the \r\n after it does not show.
// An entry without %0 keeps its line break until RemoveLineBreak takes it off. Entries with %1
// need an insertion argument from whoever raises them.
const platform::MessageTableEntry kMessages[] = {
    {0x80044000, u"An unknown interrupt was caught.\r\nInterrupt ID: %1!d!\r\n\r\nYou can continue to use the "
                 u"application but some features may not work properly.%0\r\n"},
    {0x80044001, u"Unable to initialize an interrupt.\r\nInterrupt ID: %1!d!\r\n\r\nYou can continue to use the "
                 u"application but some features may not work properly.%0\r\n"},
    {0xC0044002, u"Invalid alarm index.%0\r\n"},
    {0xC0044003, u"Invalid condition index.%0\r\n"},
    {0xC0044004, u"Invalid condition operator.%0\r\n"},
    {0xC0044005, u"Invalid condition.%0\r\n"},
    {0xC0044006, u"Invalid group index.%0\r\n"},
    {0xC0044007, u"Not initialized.%0\r\n"},
    {0xC0044008, u"Invalid alarm output index.%0\r\n"},
    {0xC0044009, u"Invalid binding.%0\r\n"},
    {0xC0044010, u"Invalid count.%0\r\n"},
    {0xC0044011, u"Invalid audio frequency.%0\r\n"},
    {0xC0044012, u"Invalid delay.%0\r\n"},
    {0xC0044013, u"Invalid duration.%0\r\n"},
    {0xC0044014, u"Invalid analog output index.%0\r\n"},
    {0xC0044015, u"Invalid data index.%0\r\n"},
    {0xC0044016, u"Invalid gate type.%0\r\n"},
    {0xC0044017, u"Invalid gate value.%0\r\n"},
    {0xC0044018, u"Invalid gate type and/or value to subtract.%0\r\n"},
    {0xC0044019, u"New zone management not activated.%0\r\n"},
    {0xC0044020, u"No position UT to get.%0\r\n"},
    {0xC0044021, u"Requested size is greater than local patch or is too big to be transfered with a single "
                 u"call.%0\r\n"},
    {0xC0044022, u"Request rate is too quick.%0\r\n"},
    {0xC0044023, u"Unable to control the digital out (DOUT) states (Driver Code: 0x%1!X!).%0\r\n"},
    {0xC0044024, u"The digital output (DOUT) handshake on digital in (DIN) command is not supported by this "
                 u"platform.\r\n\r\nThe DOUT%1!d! is required for this functionality.%0\r\n"},
    {0xC0044025, u"The digital output (DOUT) pace notification is not supported by this platform.\r\n\r\nThe "
                 u"DOUT%1!d! is required for this functionality.%0\r\n"},
    {0xC0044026, u"Invalid context index.%0\r\n"},
    {0xC0044027, u"Unable to control the digital input (DIN) states (Driver Code: 0x%1!X!).%0\r\n"},
    {0xC0044028, u"The digital output (DOUT) ready to produce alarms is not supported by this platform.\r\n"},
    {0xC0044029, u"Unable to find the base address required to automatically detect probe connection and "
                 u"disconnection.\r\n\r\nThe DOUT%1!d! is required for this functionality.%0\r\n"},
    {0xC0044030, u"Reservation informations are not valid.%0\r\n"},
    {0xC0044031, u"Already reserved.%0\r\n"},
    {0xC0044032, u"Informations differ from those passed when the reservation was done.%0\r\n"},
    {0xC0044033, u"This output is not reseerved.  First reserve it to force it.%0\r\n"},
    {0xC0044034, u"Invalid character quantity.%0\r\n"},
    {0xC0044035, u"Invalid Data Access Id.%0\r\n"},
    {0xC0044036, u"Number of DataAccess client exceeded.%0\r\n"},
};
const platform::ModuleMessageTable g_messages(kMessages);

// The \n goes first because it stands last in \r\n. Of two breaks at the end, the first stays.
void RemoveLineBreak(std::u16string& text) {
  if (!text.empty() && text.back() == u'\n') text.pop_back();
  if (!text.empty() && text.back() == u'\r') text.pop_back();
}

// The text of a code no table holds: two spaces after the period, eight lower-case digits.
std::u16string GenericText(HRESULT hr) {
  std::u16string text;
  // Goes through DWORD so that a failure code, negative as an HRESULT, is not sign-extended in a
  // 64-bit argument. E_FAIL gives "Application error.  Code: 80004005".
  const DWORD_PTR argument = static_cast<DWORD>(hr);
  platform::FormatInserts(text, u"Application error.  Code: %1!08x!", platform::InsertArgs::FromArray(&argument, 1));
  return text;
}

// Error information with this description (and, when given, source and interface).
IErrorInfo* NewErrorInfo(const std::u16string& description, const std::u16string* source, const IID* iid) {
  ICreateErrorInfo* create = nullptr;
  if (FAILED(CreateErrorInfo(&create)) || !create) return nullptr;
  create->SetDescription(const_cast<LPOLESTR>(description.c_str()));
  create->SetHelpContext(0);
  if (source) create->SetSource(const_cast<LPOLESTR>(source->c_str()));
  if (iid) create->SetGUID(*iid);
  IErrorInfo* info = nullptr;
  // info holds its own reference, so the object outlives the release of create, and the caller
  // must release it. It stays null if the query fails.
  create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
  create->Release();
  return info;
}

}  // namespace

namespace instrument {

bool ErrorText(HRESULT hr, const DWORD_PTR* inserts, size_t insertCount, std::u16string& text) {
  text.clear();
  const auto args = platform::InsertArgs::FromArray(inserts, insertCount);
  const DWORD code = static_cast<DWORD>(hr);
  DWORD error = platform::FormatMessageText(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM,
                                            platform::ThisModule().Instance(), code, args, text);
  if (error == ERROR_RESOURCE_TYPE_NOT_FOUND) {
    error = platform::FormatMessageText(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, args, text);
    // Whatever the second look-up fails with, the generic text replaces it and ErrorText returns
    // true. An error of the first look-up other than the missing table returns false.
    if (error != ERROR_SUCCESS) {
      text = GenericText(hr);
      error = ERROR_SUCCESS;
    }
  }
  if (error != ERROR_SUCCESS) return false;
  RemoveLineBreak(text);
  return true;
}

std::u16string ErrorSource(REFCLSID clsid) { return platform::ErrorSourceOf(clsid); }

HRESULT ReportInstrumentError(REFCLSID clsid, REFIID iid, HRESULT hr) {
  std::u16string text;
  if (!ErrorText(hr, nullptr, 0, text)) return hr;
  const std::u16string source = ErrorSource(clsid);
  if (IErrorInfo* info = NewErrorInfo(text, &source, &iid)) {
    SetErrorInfo(0, info);
    info->Release();
  }
  return hr;
}

HRESULT TranslateInstrumentException(REFCLSID clsid, REFIID iid) {
  try {
    // Rethrows the exception being handled to sort it by type; with none active this would end the
    // program through std::terminate.
    throw;
  } catch (const _com_error& error) {
    const HRESULT hr = error.Error();
    // ErrorInfo() hands out a counted reference and SetErrorInfo takes its own, so this one is
    // released below.
    if (IErrorInfo* info = error.ErrorInfo()) {
      // Information that names its source (the setup document's) goes on as it is.
      platform::NameUnnamedErrorSource(info, clsid, iid);
      SetErrorInfo(0, info);
      info->Release();
      return hr;
    }
    std::u16string text;
    // Reached when the exception carries hr alone, as after _com_issue_error or a raise that found
    // no text. The library's table is not asked here: 0xC0044023 raised without its argument comes
    // this way and, if the system does not know it, reads "Application error.  Code: c0044023".
    if (platform::FormatMessageText(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(hr),
                                    platform::InsertArgs::None(), text) != ERROR_SUCCESS)
      text = GenericText(hr);
    RemoveLineBreak(text);
    const std::u16string source = ErrorSource(clsid);
    if (IErrorInfo* info = NewErrorInfo(text, &source, &iid)) {
      SetErrorInfo(0, info);
      info->Release();
    }
    return hr;
  } catch (...) {
    // An exception of another type, std::bad_alloc included, reaches the client as E_UNEXPECTED,
    // without its own message.
    return ReportInstrumentError(clsid, iid, E_UNEXPECTED);
  }
}

}  // namespace instrument

void RaiseInstrumentError(HRESULT hr, std::initializer_list<DWORD_PTR> inserts) {
  std::u16string text;
  if (!instrument::ErrorText(hr, inserts.begin(), inserts.size(), text)) throw _com_error(hr);
  // The exception takes over the new reference. Source and interface stay empty because the class
  // is not known here; the boundary passes its own to NameUnnamedErrorSource. With the insert 2,
  // the text of kNoDinHandshake says that DOUT2 is required.
  throw _com_error(hr, NewErrorInfo(text, nullptr, nullptr));
}
