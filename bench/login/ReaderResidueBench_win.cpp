// Prints what a host's process keeps after ActiveLogin was called many times while a screen
// reader read the dialog each time, beside controls that tell the library's share from the
// system's. Each run is made in a process of its own:
//   dialog                        the dialog, closed when shown; no reader
//   dialog-reader                 the dialog; a reader (a thread of its own, in a single-
//                                 threaded apartment) gets its object, counts the children,
//                                 reads each child's name, then closes it
//   dialog-reader-own-apartment   the same, the library shown a system without
//                                 CoIncrementMTAUsage: it serves the object from the dialog
//                                 thread's own apartment, no pool job, no multithreaded one
//   dialog-reader-host-keeps-mta  the same as dialog-reader, the host holding the
//                                 multithreaded apartment all along (so it is not made anew
//                                 for each dialog)
//   plain-reader...               the three above with no dialog and none of the library's
//                                 code: a plain window of this program whose object (ten
//                                 named children) is served the way the library serves the
//                                 dialog's (the apartment held while the window lives, the
//                                 object made ready by a pool job there and cut off there when
//                                 the window goes), or from the window's thread
//   handoff-fresh-object          no window, no reader thread: an object of this program
//                                 marshalled and unmarshalled in one thread, the step under
//                                 every handoff of an object to a reader, a new object each time
//   handoff-kept-exported         the same with one object, kept exported all along
// With no argument every run is made in turn; `reader_residue_bench RUN [CALLS]` makes one.
//
// Figures at checkpoints: PagefileUsage (under Wine the process's resident anonymous
// memory: everything, Wine's own and X's included), threads, live handles (probed: Wine
// reads 0 for the handle count) and, for the dialog, the library's own live heap (its
// counted build). The per-call growth is taken from call 100 on, over the stretches in
// which the number of threads stayed (the system pool adds threads on a busy machine, each
// a step of its own), beside a least-squares slope over all of them.
#include <ole2.h>
#include <oleacc.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Accessibility.h"
#include "UiTestHost.h"

namespace {

using namespace qztest;

constexpr int kMaxCalls = 600;
constexpr LONG kPlainChildren = 10;

// What is handed to the reader.
enum class Subject {
  kDialog,       // the login dialog's object
  kPlainWindow,  // the plain window's object
  kHandoffOnly,  // no window: an object of this program marshalled and unmarshalled in this
                 // program's one thread, the step under every handoff to a reader
};

// Where the window's object is served from (for kHandoffOnly: whether one object, kept
// exported all along, is handed over again and again instead of a fresh one each time).
enum class Serving {
  kMta,            // the multithreaded apartment, held while the window lives (the library's way)
  kOwnApartment,   // the window thread's own apartment
  kMtaKeptByHost,  // as kMta, while the host holds the multithreaded apartment for the whole run
  kFreshObject,    // kHandoffOnly: a new object each time
  kKeptExported,   // kHandoffOnly: one object, exported by a lasting marshal the whole run
};

struct Run {
  const char* name;
  Subject subject;
  bool reads;  // a reader reads the window before it is closed
  Serving serving;
  int calls;   // when all runs are made in turn
};
const Run kRuns[] = {
    {"dialog", Subject::kDialog, false, Serving::kMta, 600},
    {"dialog-reader", Subject::kDialog, true, Serving::kMta, 600},
    {"dialog-reader-own-apartment", Subject::kDialog, true, Serving::kOwnApartment, 300},
    {"dialog-reader-host-keeps-mta", Subject::kDialog, true, Serving::kMtaKeptByHost, 300},
    {"plain-reader", Subject::kPlainWindow, true, Serving::kMta, 300},
    {"plain-reader-own-apartment", Subject::kPlainWindow, true, Serving::kOwnApartment, 300},
    {"plain-reader-host-keeps-mta", Subject::kPlainWindow, true, Serving::kMtaKeptByHost, 300},
    {"handoff-fresh-object", Subject::kHandoffOnly, true, Serving::kFreshObject, 600},
    {"handoff-kept-exported", Subject::kHandoffOnly, true, Serving::kKeptExported, 600},
};

// ---- what the process holds ------------------------------------------------------------

struct Sample {
  int call;
  double pagefileKiB;
  int threads;
  int handles;
  long long libraryHeap;  // -1: not measured
};

double PagefileKiB() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
  return static_cast<double>(counters.PagefileUsage) / 1024.0;
}

int ThreadCount() {
  HANDLE raw = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (raw == INVALID_HANDLE_VALUE) return -1;
  UniqueKernelHandle snapshot(raw);
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  return count;
}

// Live handle values below 64 Ki: Wine answers GetProcessHandleCount with 0.
int LiveHandles() {
  int count = 0;
  for (ULONG_PTR value = 4; value < 0x10000; value += 4) {
    DWORD flags;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  }
  return count;
}

// Least-squares slope of y over the samples' calls, from call `from` on.
template <class Y>
double Slope(const std::vector<Sample>& samples, int from, Y y) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const Sample& s : samples) {
    if (s.call < from) continue;
    const double x = s.call, v = y(s);
    n += 1;
    sx += x;
    sy += v;
    sxx += x * x;
    sxy += x * v;
  }
  const double d = n * sxx - sx * sx;
  return n < 2 || d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

// Growth per call of y over the stretches between checkpoints, from call `from` on, in which
// the process kept its number of threads (a thread the system pool adds costs a stack and
// its own bookkeeping at once, which says nothing about what each call leaves); `calls`
// gets the number of calls those stretches cover.
template <class Y>
double SteadySlope(const std::vector<Sample>& samples, int from, Y y, int* calls) {
  double grown = 0;
  *calls = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    const Sample &a = samples[i - 1], &b = samples[i];
    if (a.call < from || a.threads != b.threads) continue;
    grown += y(b) - y(a);
    *calls += b.call - a.call;
  }
  return *calls > 0 ? grown / *calls : 0;
}

bool Checkpoint(int call, int calls) { return call == 1 || call == 10 || call % 50 == 0 || call == calls; }

// ---- the reader ----------------------------------------------------------------------

// The children's count, and each one's name asked of the object by the child's id.
bool ReadChildren(IAccessible* object) {
  LONG count = 0;
  if (FAILED(object->get_accChildCount(&count)) || count <= 0) return false;
  for (LONG id = 1; id <= count; ++id)
    if (Name(object, id) == L"<failed>") return false;
  return true;
}

// What the reader does with a window: its object, then ReadChildren.
bool ReadLikeAReader(HWND window) {
  ComRef<IAccessible> object = FromWindow(window, OBJID_CLIENT);
  return object && ReadChildren(object.get());
}

// ---- the control: a plain window whose object this program serves ----------------------

std::atomic<long> gPlainObjectsAlive{0};

// Ten named static-text children; nothing else.
class PlainObject final : public IAccessible {
 public:
  PlainObject() { ++gPlainObjectsAlive; }
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    if (!n) return E_POINTER;
    *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP get_accParent(IDispatch** out) override { return Nothing(out); }
  STDMETHODIMP get_accChildCount(LONG* out) override {
    if (!out) return E_POINTER;
    *out = kPlainChildren;
    return S_OK;
  }
  STDMETHODIMP get_accChild(VARIANT, IDispatch** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    return S_FALSE;
  }
  STDMETHODIMP get_accName(VARIANT child, BSTR* out) override {
    if (!out) return E_POINTER;
    const LONG id = child.vt == VT_I4 ? child.lVal : -1;
    if (id < 0 || id > kPlainChildren) return E_INVALIDARG;
    wchar_t text[32];
    std::swprintf(text, 32, L"element %ld", static_cast<long>(id));
    *out = SysAllocString(text);
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  STDMETHODIMP get_accValue(VARIANT, BSTR* out) override { return Nothing(out); }
  STDMETHODIMP get_accDescription(VARIANT, BSTR* out) override { return Nothing(out); }
  STDMETHODIMP get_accRole(VARIANT child, VARIANT* out) override {
    if (!out) return E_POINTER;
    out->vt = VT_I4;
    out->lVal = child.vt == VT_I4 && child.lVal > 0 ? ROLE_SYSTEM_STATICTEXT : ROLE_SYSTEM_DIALOG;
    return S_OK;
  }
  STDMETHODIMP get_accState(VARIANT, VARIANT* out) override {
    if (!out) return E_POINTER;
    out->vt = VT_I4;
    out->lVal = 0;
    return S_OK;
  }
  STDMETHODIMP get_accHelp(VARIANT, BSTR* out) override { return Nothing(out); }
  STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT, LONG*) override { return Nothing(file); }
  STDMETHODIMP get_accKeyboardShortcut(VARIANT, BSTR* out) override { return Nothing(out); }
  STDMETHODIMP get_accFocus(VARIANT* out) override { return NoChild(out); }
  STDMETHODIMP get_accSelection(VARIANT* out) override { return NoChild(out); }
  STDMETHODIMP get_accDefaultAction(VARIANT, BSTR* out) override { return Nothing(out); }
  STDMETHODIMP accSelect(LONG, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
  STDMETHODIMP accLocation(LONG*, LONG*, LONG*, LONG*, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
  STDMETHODIMP accNavigate(LONG, VARIANT, VARIANT* out) override { return NoChild(out); }
  STDMETHODIMP accHitTest(LONG, LONG, VARIANT* out) override { return NoChild(out); }
  STDMETHODIMP accDoDefaultAction(VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
  STDMETHODIMP put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  ~PlainObject() { --gPlainObjectsAlive; }
  template <class T>
  static HRESULT Nothing(T** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return DISP_E_MEMBERNOTFOUND;
  }
  static HRESULT NoChild(VARIANT* out) {
    if (!out) return E_POINTER;
    VariantInit(out);
    return DISP_E_MEMBERNOTFOUND;
  }
  volatile LONG refs_ = 1;
};

// One step on the object on a pool thread in the multithreaded apartment, waited for: the
// pool job of the library, written here again so that the control holds none of its code.
struct PoolStep {
  bool disconnect;
  IAccessible* object;
  WPARAM wp;
  LRESULT result = 0;
  UniqueKernelHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};

  static void CALLBACK Run(PTP_CALLBACK_INSTANCE, void* param) {
    auto* step = static_cast<PoolStep*>(param);
    if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
      if (step->disconnect)
        CoDisconnectObject(step->object, 0);
      else
        step->result = LresultFromObject(__uuidof(IAccessible), step->wp, step->object);
      CoUninitialize();
    }
    SetEvent(step->done.get());
  }
  // Runs it and waits for it; the result. (No time-out here: the bench's watchdog ends a
  // run that hangs.)
  LRESULT RunAndWait() {
    TP_CALLBACK_ENVIRON environment;
    InitializeThreadpoolEnvironment(&environment);
    SetThreadpoolCallbackLibrary(&environment, GetModuleHandleW(nullptr));
    const bool queued = TrySubmitThreadpoolCallback(&PoolStep::Run, this, &environment) != FALSE;
    DestroyThreadpoolEnvironment(&environment);
    if (!queued) return 0;
    WaitForSingleObject(done.get(), INFINITE);
    return result;
  }
};

const wchar_t kPlainClass[] = L"QzBenchPlainReadable";

// Windows 8's calls, which the headers for this build's system version do not declare.
struct MtaUsage {
  HRESULT(WINAPI* increment)(HANDLE*) = nullptr;
  HRESULT(WINAPI* decrement)(HANDLE) = nullptr;
  MtaUsage() {
    HMODULE ole32 = GetModuleHandleW(L"ole32.dll");
    increment = reinterpret_cast<HRESULT(WINAPI*)(HANDLE*)>(
        reinterpret_cast<void*>(GetProcAddress(ole32, "CoIncrementMTAUsage")));
    decrement = reinterpret_cast<HRESULT(WINAPI*)(HANDLE)>(
        reinterpret_cast<void*>(GetProcAddress(ole32, "CoDecrementMTAUsage")));
  }
};
const MtaUsage& Mta() {
  static const MtaUsage usage;
  return usage;
}

// The plain window's side: its object and apartment for the window's life.
struct PlainWindow {
  bool viaMta;
  bool closed = false;
  PlainObject* object = nullptr;
  HANDLE mtaCookie = nullptr;
  bool initializedCom = false;

  LRESULT Answer(WPARAM wp) {
    if (!object) object = new PlainObject;
    if (viaMta) {
      if (!mtaCookie && (!Mta().increment || FAILED(Mta().increment(&mtaCookie)))) return 0;
      PoolStep step{false, object, wp};
      const LRESULT result = step.RunAndWait();
      return result < 0 ? 0 : result;
    }
    LRESULT result = LresultFromObject(__uuidof(IAccessible), wp, object);
    if (result == static_cast<LRESULT>(static_cast<HRESULT>(CO_E_NOTINITIALIZED)) && !initializedCom &&
        SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
      initializedCom = true;
      result = LresultFromObject(__uuidof(IAccessible), wp, object);
    }
    return result < 0 ? 0 : result;
  }
  void Cut() {
    if (object) {
      if (mtaCookie) {
        PoolStep step{true, object, 0};
        step.RunAndWait();
      }
      CoDisconnectObject(object, 0);
      object->Release();
      object = nullptr;
    }
    if (mtaCookie) Mta().decrement(mtaCookie);
    mtaCookie = nullptr;
    if (initializedCom) CoUninitialize();
    initializedCom = false;
  }
};

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* plain = reinterpret_cast<PlainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_NCCREATE:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
      break;
    case WM_GETOBJECT:
      if (plain && static_cast<LONG>(lp) == OBJID_CLIENT) return plain->Answer(wp);
      break;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      if (plain) {
        plain->Cut();
        plain->closed = true;
      }
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// One "call" of the control: the window shown, its own loop until it is closed.
void RunPlainWindow(bool viaMta) {
  PlainWindow plain{viaMta};
  HWND hwnd = CreateWindowExW(0, kPlainClass, L"plain", WS_POPUP | WS_VISIBLE, 100, 100, 320, 180, nullptr, nullptr,
                              GetModuleHandleW(nullptr), &plain);
  if (!hwnd) return;
  MSG msg;
  while (!plain.closed && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

HWND FindPlainWindow(DWORD thread) {
  HWND found = FindWindowW(kPlainClass, nullptr);
  return found && IsWindowVisible(found) && GetWindowThreadProcessId(found, nullptr) == thread ? found : nullptr;
}

// ---- a library that finds no multithreaded-apartment usage calls --------------------------

std::atomic<int> gRefusedEntries{0};

FARPROC WINAPI GetProcAddressWithoutMtaUsage(HMODULE module, LPCSTR name) {
  if (reinterpret_cast<ULONG_PTR>(name) > 0xFFFF &&
      (std::strcmp(name, "CoIncrementMTAUsage") == 0 || std::strcmp(name, "CoDecrementMTAUsage") == 0)) {
    ++gRefusedEntries;
    return nullptr;
  }
  return GetProcAddress(module, name);
}

// Points `module`'s import of kernel32's GetProcAddress at `replacement`; false when the
// module imports no such entry.
bool ReplaceGetProcAddress(HMODULE module, void* replacement) {
  auto* base = reinterpret_cast<BYTE*>(module);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return false;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
    if (_stricmp(reinterpret_cast<const char*>(base + d->Name), "kernel32.dll") != 0) continue;
    auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
    for (; names->u1.AddressOfData; ++names, ++slot) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), "GetProcAddress") != 0) continue;
      DWORD old;
      if (!VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &old)) return false;
      slot->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, old, &old);
      return true;
    }
  }
  return false;
}

// ---- one run --------------------------------------------------------------------------

// One handoff on this thread, as a reader's request does it underneath: the object
// marshalled and unmarshalled, its children read through what came back.
bool HandOff(IAccessible* object) {
  IStream* stream = nullptr;
  if (FAILED(CoMarshalInterThreadInterfaceInStream(__uuidof(IAccessible), object, &stream))) return false;
  ComRef<IAccessible> back;
  if (FAILED(CoGetInterfaceAndReleaseStream(stream, __uuidof(IAccessible), reinterpret_cast<void**>(back.put()))))
    return false;
  return ReadChildren(back.get());
}

// One object exported for a scope by a lasting (table-strong) marshal.
class KeptExport {
 public:
  explicit KeptExport(IAccessible* object) {
    if (object && SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, stream_.put())) &&
        FAILED(CoMarshalInterface(stream_.get(), __uuidof(IAccessible), object, MSHCTX_INPROC, nullptr,
                                  MSHLFLAGS_TABLESTRONG)))
      stream_.reset();
  }
  ~KeptExport() {
    if (!stream_) return;
    LARGE_INTEGER start{};
    stream_->Seek(start, STREAM_SEEK_SET, nullptr);
    CoReleaseMarshalData(stream_.get());
  }
  KeptExport(const KeptExport&) = delete;
  KeptExport& operator=(const KeptExport&) = delete;
  bool Ok() const { return static_cast<bool>(stream_); }

 private:
  ComRef<IStream> stream_;
};

int RunOne(const Run& run, int calls) {
  const char* name = run.name;
  Watchdog dog(calls * 2000 + 60000, std::string("reader_residue_bench ") + name);
  const bool dialog = run.subject == Subject::kDialog;
  LoginLibrary library(dialog ? CountedLoginDllPath() : std::string());
  if (dialog) {
    if (!library.ActiveLogin()) {
      std::printf("%s: %s\n", name, library.Error().c_str());
      return 1;
    }
    if (run.serving == Serving::kOwnApartment &&
        !ReplaceGetProcAddress(library.get(), reinterpret_cast<void*>(&GetProcAddressWithoutMtaUsage))) {
      std::printf("%s: the library imports no GetProcAddress to replace\n", name);
      return 1;
    }
  } else if (run.subject == Subject::kPlainWindow) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kPlainClass;
    RegisterClassW(&wc);
  }

  const DWORD host = GetCurrentThreadId();
  auto findWindow = [&] { return dialog ? FindLoginDialog(host) : FindPlainWindow(host); };
  std::atomic<int> started{0}, finished{0}, unread{0};
  std::atomic<bool> hostDone{false};
  // The visitor: a reader's thread in its own single-threaded apartment, which also closes
  // each window once it has done with it.
  auto visit = [&] {
    ComApartment apartment;
    for (int call = 1; call <= calls; ++call) {
      if (!WaitFor([&] { return started.load() >= call || hostDone.load(); }, 60000) || hostDone.load()) return;
      HWND window = nullptr;
      WaitFor([&] { return (window = findWindow()) != nullptr; });
      if (!window || (run.reads && !ReadLikeAReader(window))) ++unread;
      // This call's window only: the host may have opened the next one by the time this
      // one is gone.
      double asked = -1000;
      WaitUntil(
          [&] {
            if (finished.load() >= call) return true;
            if (!window) window = findWindow();
            if (window && NowMs() - asked >= 200) {
              PostMessageW(window, WM_CLOSE, 0, 0);
              asked = NowMs();
            }
            return false;
          },
          30000);
    }
  };
  std::thread visitor;
  if (run.subject != Subject::kHandoffOnly) visitor = std::thread(visit);

  // The handoffs run in this thread's own apartment.
  ComApartment apartment;
  ComRef<PlainObject> kept(run.serving == Serving::kKeptExported ? new PlainObject : nullptr);
  KeptExport keptExport(kept.get());
  HANDLE keptMta = nullptr;
  if (run.serving == Serving::kMtaKeptByHost && (!Mta().increment || FAILED(Mta().increment(&keptMta)))) {
    std::printf("%s: the multithreaded apartment cannot be held\n", name);
    return 1;
  }
  auto handOff = [&] {
    if (kept) return keptExport.Ok() && HandOff(kept.get());
    PlainObject* fresh = new PlainObject;
    const bool read = HandOff(fresh);
    fresh->Release();
    return read;
  };

  std::vector<Sample> samples;
  const double t0 = NowMs();
  for (int call = 1; call <= calls; ++call) {
    started = call;
    switch (run.subject) {
      case Subject::kDialog: library.ActiveLogin()(); break;
      case Subject::kPlainWindow: RunPlainWindow(run.serving != Serving::kOwnApartment); break;
      case Subject::kHandoffOnly:
        if (!handOff()) ++unread;
        break;
    }
    finished = call;
    if (Checkpoint(call, calls))
      samples.push_back(Sample{call, PagefileKiB(), ThreadCount(), LiveHandles(), library.HeapLive()});
  }
  const double seconds = (NowMs() - t0) / 1000.0;
  hostDone = true;
  if (visitor.joinable()) visitor.join();
  if (keptMta) Mta().decrement(keptMta);

  std::printf("--- %s: %d calls in %.0f s, %d without a reading\n", name, calls, seconds, unread.load());
  if (dialog && run.serving == Serving::kOwnApartment)
    std::printf("    apartment-usage entries refused to the library: %d\n", gRefusedEntries.load());
  std::printf("    %6s %12s %8s %8s %14s\n", "call", "pagefile_KiB", "threads", "handles", "library_heap_B");
  for (const Sample& s : samples) {
    const std::string heap = s.libraryHeap < 0 ? "-" : std::to_string(s.libraryHeap);
    std::printf("    %6d %12.0f %8d %8d %14s\n", s.call, s.pagefileKiB, s.threads, s.handles, heap.c_str());
  }
  const int from = calls >= 200 ? 100 : 10;
  auto pagefile = [](const Sample& s) { return s.pagefileKiB; };
  int steadyCalls = 0;
  const double steady = SteadySlope(samples, from, pagefile, &steadyCalls);
  std::printf("%s_pagefile_growth_KiB_per_call %.3f (calls %d-%d while the threads stayed: %d calls; "
              "least squares over all of them %.3f)\n",
              name, steady, from, calls, steadyCalls, Slope(samples, from, pagefile));
  if (dialog) {
    std::printf("%s_library_heap_growth_B_per_call %.3f (calls %d-%d, least squares; %lld B after call 1, %lld B after call %d)\n",
                name, Slope(samples, from, [](const Sample& s) { return static_cast<double>(s.libraryHeap); }), from,
                calls, samples.front().libraryHeap, samples.back().libraryHeap, samples.back().call);
  } else {
    std::printf("    objects of this program alive: %ld%s\n", gPlainObjectsAlive.load(), kept ? " (the kept one)" : "");
  }
  std::fflush(stdout);
  const bool patched = !dialog || run.serving != Serving::kOwnApartment || gRefusedEntries.load() > 0;
  return unread.load() == 0 && patched ? 0 : 1;
}

// Runs this program again for one run, sharing its output; its exit code.
int RunChild(const char* run, int calls) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" ";
  for (const char* c = run; *c; ++c) command += static_cast<wchar_t>(*c);
  command += L" " + std::to_wstring(calls);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(self, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) return 1;
  UniqueKernelHandle thread(process.hThread), child(process.hProcess);
  WaitForSingleObject(child.get(), INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(child.get(), &code);
  return static_cast<int>(code);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2) {
    const int calls = argc >= 3 ? std::atoi(argv[2]) : 0;
    for (const Run& run : kRuns)
      if (std::strcmp(argv[1], run.name) == 0) return RunOne(run, calls >= 1 && calls <= kMaxCalls ? calls : run.calls);
    std::printf("reader_residue_bench: unknown run %s\n", argv[1]);
    return 2;
  }
  std::fflush(stdout);
  int status = 0;
  for (const Run& run : kRuns) {
    if (RunChild(run.name, run.calls) != 0) status = 1;
    std::fflush(stdout);
  }
  return status;
}
