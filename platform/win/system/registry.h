#pragma once
// The registry, kept in files of the current user:
//   ${XDG_CONFIG_HOME:-$HOME/.config}/brovanta/registry/<root>/<key>/<subkey>/.../@<value>
// One folder per key level and one file per value, holding the value's type (u32,
// little-endian) followed by its raw bytes. A value is written to a temporary file that then
// replaces it by a rename, so a failed write leaves the old value as it was. The location is
// read at every call.
//
// Key and value names are Windows-1251 bytes and, as in Windows, letter case does not matter:
// each name is lower-cased (Windows-1251) and every byte outside [a-z0-9._-] (and a leading
// '.') is written as %XX, so no name can reach outside its key's folder. A name too long for
// the file system keeps its first part and ends in "%%" and a hash of the whole name.
//
// Each machine-wide root (HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT) is a per-user folder too.
#include "win_types.h"

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(0x80000000u))))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(0x80000001u))))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(0x80000002u))))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(0x80000003u))))

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Key options and dispositions of RegCreateKeyExA (a volatile key is kept like any other).
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Access rights: reading values needs KEY_QUERY_VALUE, writing or deleting them KEY_SET_VALUE.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Creates every missing level of subKey (levels separated by "\"; empty levels are skipped).
LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                     LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
// ERROR_FILE_NOT_FOUND when a level is missing.
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegCloseKey(HKEY key);
// With data null and dataSize given: the size only. A buffer shorter than the value gets
// ERROR_MORE_DATA with the size needed in *dataSize and is left untouched. A value file that
// is not a value (too short, not a file) gives ERROR_CANTREAD.
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                      LPDWORD dataSize);
// Stores exactly dataSize bytes; the name null or "" is the key's default value.
LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegDeleteValueA(HKEY key, LPCSTR valueName);
// Deletes a key with its values; a key that still has subkeys is refused (ERROR_ACCESS_DENIED).
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);
