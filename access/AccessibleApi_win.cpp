// Loading the system's accessibility and COM entries on first use.
#include "access/AccessibleApi_win.h"

#include "base/EntryLookup_win.h"
#include "base/ThreadState_win.h"

namespace forms {

namespace {

using base::LookUpEntry;

// Loaded once per process, by the first thread a screen reader asks; a thread asking
// meanwhile waits for that load and finds what it found. Read-only afterwards.
AccessibleApi g_api{};
bool g_loaded = false;
INIT_ONCE g_load_once = INIT_ONCE_STATIC_INIT;

using base::LoadSystemLibrary;

void Load() noexcept {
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
  if (!ok) return;  // what did load stays: a second try would fail the same way
  LookUpEntry(ole32, "CoIncrementMTAUsage", api.CoIncrementMTAUsage);
  LookUpEntry(ole32, "CoDecrementMTAUsage", api.CoDecrementMTAUsage);
  if (!api.CoDecrementMTAUsage) api.CoIncrementMTAUsage = nullptr;
  g_api = api;
  g_loaded = true;
}

}  // namespace

bool LoadAccessibleApi() {
  base::RunOnce(g_load_once, Load);
  return g_loaded;
}

const AccessibleApi& Api() { return g_api; }

}  // namespace forms
