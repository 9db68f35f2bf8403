// The system's accessibility and COM entries the toolkit uses, loaded when a screen reader
// first asks, so a host that never meets one never loads oleacc, ole32 or oleaut32.
// Windows-only.
#pragma once

#include <ole2.h>
#include <oleacc.h>

namespace forms {

struct AccessibleApi {
  LRESULT(WINAPI* LresultFromObject)(REFIID, WPARAM, LPUNKNOWN);
  HRESULT(WINAPI* CreateStdAccessibleObject)(HWND, LONG, REFIID, void**);
  HRESULT(WINAPI* CoInitializeEx)(void*, DWORD);
  void(WINAPI* CoUninitialize)();
  HRESULT(WINAPI* CoDisconnectObject)(IUnknown*, DWORD);
  BSTR(WINAPI* SysAllocString)(const OLECHAR*);
  // Null on systems before Windows 8.
  HRESULT(WINAPI* CoIncrementMTAUsage)(HANDLE*);
  HRESULT(WINAPI* CoDecrementMTAUsage)(HANDLE);
};

// Loads the entries on the window's thread, once; false when a library or an entry is
// missing. The libraries stay loaded for the process's life: objects handed out may be
// called and released long after the window went.
bool LoadAccessibleApi();
// The entries; valid once LoadAccessibleApi returned true (every object handed out was
// made after that).
const AccessibleApi& Api();

// CoInitializeEx .. CoUninitialize on this thread: joined from a successful Join to the
// scope's end.
class ComApartmentScope {
 public:
  ComApartmentScope() = default;
  explicit ComApartmentScope(DWORD model) { Join(model); }
  ~ComApartmentScope() {
    if (joined_) Api().CoUninitialize();
  }
  ComApartmentScope(const ComApartmentScope&) = delete;
  ComApartmentScope& operator=(const ComApartmentScope&) = delete;

  bool Join(DWORD model) {
    if (!joined_) joined_ = SUCCEEDED(Api().CoInitializeEx(nullptr, model));
    return joined_;
  }
  bool Joined() const { return joined_; }

 private:
  bool joined_ = false;
};

// CoIncrementMTAUsage .. CoDecrementMTAUsage: the multithreaded apartment kept alive from
// a successful Hold to the owner's end, without the thread joining it.
class MtaUsage {
 public:
  MtaUsage() = default;
  ~MtaUsage() {
    if (cookie_) Api().CoDecrementMTAUsage(cookie_);
  }
  MtaUsage(const MtaUsage&) = delete;
  MtaUsage& operator=(const MtaUsage&) = delete;

  // False where the system has no such call (before Windows 8) or refuses.
  bool Hold() {
    if (cookie_) return true;
    HANDLE cookie = nullptr;
    if (!Api().CoIncrementMTAUsage || FAILED(Api().CoIncrementMTAUsage(&cookie)) || !cookie) return false;
    cookie_ = cookie;
    return true;
  }
  bool Held() const { return cookie_ != nullptr; }

 private:
  HANDLE cookie_ = nullptr;
};

}  // namespace forms
