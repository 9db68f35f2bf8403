// Loading the system's accessibility and COM entries on first use.
#include "access/AccessibleApi_win.h"

#include "base/EntryLookup_win.h"

namespace forms {

namespace {

using base::LookUpEntry;

AccessibleApi g_api{};
enum class LoadState { kNotTried, kLoaded, kFailed };
LoadState g_state = LoadState::kNotTried;  // the toolkit runs on one thread at a time

// From the system folder only, never from wherever the host's search path leads.
HMODULE LoadSystemLibrary(const wchar_t* name) { return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32); }

}  // namespace

bool LoadAccessibleApi() {
  if (g_state != LoadState::kNotTried) return g_state == LoadState::kLoaded;
  g_state = LoadState::kFailed;
  HMODULE oleacc = LoadSystemLibrary(L"oleacc.dll");
  HMODULE ole32 = LoadSystemLibrary(L"ole32.dll");
  HMODULE oleaut32 = LoadSystemLibrary(L"oleaut32.dll");
  AccessibleApi api{};
  bool ok = LookUpEntry(oleacc, "LresultFromObject", api.LresultFromObject) &&
            LookUpEntry(oleacc, "CreateStdAccessibleObject", api.CreateStdAccessibleObject) &&
            LookUpEntry(ole32, "CoInitializeEx", api.CoInitializeEx) &&
            LookUpEntry(ole32, "CoUninitialize", api.CoUninitialize) &&
            LookUpEntry(ole32, "CoDisconnectObject", api.CoDisconnectObject) &&
            LookUpEntry(oleaut32, "SysAllocString", api.SysAllocString);
  if (!ok) return false;  // what did load stays: a second try would fail the same way
  LookUpEntry(ole32, "CoIncrementMTAUsage", api.CoIncrementMTAUsage);
  LookUpEntry(ole32, "CoDecrementMTAUsage", api.CoDecrementMTAUsage);
  if (!api.CoDecrementMTAUsage) api.CoIncrementMTAUsage = nullptr;
  g_api = api;
  g_state = LoadState::kLoaded;
  return true;
}

const AccessibleApi& Api() { return g_api; }

}  // namespace forms
