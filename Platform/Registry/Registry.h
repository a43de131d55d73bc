// The registry: keys below four predefined roots, each holding named, typed values. It lives in
// one database of the system root that every process opens; a change is durable and visible to
// every other process when the call returns.
#pragma once

#include "Platform/Kernel/WinError.h"
#include "Platform/Kernel/WinTypes.h"

typedef LONG LSTATUS;
typedef DWORD REGSAM;

// Predefined roots. They are not in the handle table: their values are sign-extended 32-bit
// numbers that no table key can take. The zero-extended form, which a 32-bit record field gives
// back through HandleFromKey, names the same root.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))

// Value kinds. Any other number is stored and returned as it is, with its bytes.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_MULTI_SZ 7

// Access masks are accepted and not enforced, as on the board.
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE 0x20019
#define KEY_ALL_ACCESS 0xF003F

// Every key is kept; a volatile key is kept like any other, as on the board.
#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_OPTION_VOLATILE 0x00000001

#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

// Creates the key and every missing key above it; opens it when it exists.
LONG RegCreateKeyEx(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                    REGSAM desired, LPSECURITY_ATTRIBUTES security, PHKEY result,
                    LPDWORD disposition);
LONG RegOpenKeyEx(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, PHKEY result);
LONG RegCloseKey(HKEY key);
// A null data pointer asks for the size only; a short buffer gives ERROR_MORE_DATA and the size
// needed in *dataSize.
LONG RegQueryValueEx(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                     LPDWORD dataSize);
LONG RegSetValueEx(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD dataSize);
LONG RegDeleteValue(HKEY key, LPCWSTR valueName);
// Deletes the key with all its subkeys, as the board's registry does.
LONG RegDeleteKey(HKEY key, LPCWSTR subKey);
// Subkeys and values are enumerated in the order they were created.
LONG RegEnumKeyEx(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved,
                  LPWSTR keyClass, LPDWORD classLength, PFILETIME lastWriteTime);
LONG RegEnumValue(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameLength,
                  LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
LONG RegQueryInfoKey(HKEY key, LPWSTR keyClass, LPDWORD classLength, LPDWORD reserved,
                     LPDWORD subKeys, LPDWORD maxSubKeyLength, LPDWORD maxClassLength,
                     LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                     LPDWORD securityDescriptorSize, PFILETIME lastWriteTime);
// Every change is already durable; flushing moves the log into the database file.
LONG RegFlushKey(HKEY key);

#define RegCreateKeyExW RegCreateKeyEx
#define RegOpenKeyExW RegOpenKeyEx
#define RegQueryValueExW RegQueryValueEx
#define RegSetValueExW RegSetValueEx
#define RegDeleteValueW RegDeleteValue
#define RegDeleteKeyW RegDeleteKey
#define RegEnumKeyExW RegEnumKeyEx
#define RegEnumValueW RegEnumValue
#define RegQueryInfoKeyW RegQueryInfoKey

namespace platform {

// Longest names, in UTF-16 units without the terminator, and the largest value data. Longer
// names and larger data are refused with ERROR_INVALID_PARAMETER.
constexpr DWORD kMaxRegistryKeyName = 255;
constexpr DWORD kMaxRegistryValueName = 16383;
constexpr DWORD kMaxRegistryValueData = 1024 * 1024;

// Counts the changes below HKEY_CLASSES_ROOT in the current root, made by any process: what keeps
// resolved classes checks it before it answers from memory. Reading it costs a load from memory.
uint64_t ClassesChangeStamp();

// Counts the committed changes of the whole registry in the current root, made by any process;
// false when the count cannot be had, and then nothing read may be kept on its word.
bool RegistryChangeStamp(uint64_t& stamp);

}  // namespace platform
