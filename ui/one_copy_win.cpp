// Windows: the running copy's main window carries a property named by the
// folder, and a later copy finds it among the top-level windows and sends it
// a message of the program's own. The property goes with the window, also
// when the copy is killed, so nothing is left behind. A mutex of the same
// name lets one copy at a time look for a window or put its own up.
#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>
#include <string>

#include "ui/one_copy.h"

namespace gadak {
namespace {

UINT ShowMessage() {
  static const UINT message = RegisterWindowMessageW(L"GADAK-pokaz");
  return message;
}

// What a copy that brought its window forward answers.
constexpr LRESULT kShown = 0x4741;

struct Search {
  const wchar_t* property;
  HWND found = nullptr;
};

BOOL CALLBACK FindServing(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  if (GetPropW(window, search->property) == nullptr) return TRUE;
  search->found = window;
  return FALSE;
}

class ShowFilter : public QAbstractNativeEventFilter {
 public:
  explicit ShowFilter(QWidget& window) : window_(window) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
    if (type != "windows_generic_MSG" || static_cast<MSG*>(message)->message != ShowMessage()) {
      return false;
    }
    BringForward(window_);
    *result = kShown;
    return true;
  }

 private:
  QWidget& window_;
};

}  // namespace

struct OneCopy::Channel {
  Channel(const QString& name, std::chrono::milliseconds wait)
      : property(name.toStdWString()), answer_wait(wait) {}
  ~Channel() {
    if (filter != nullptr) QCoreApplication::instance()->removeNativeEventFilter(filter.get());
    if (window != nullptr) RemovePropW(window, property.c_str());
    Release();
  }
  void Release() {
    if (mutex == nullptr) return;
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    mutex = nullptr;
  }

  const std::wstring property;
  const std::chrono::milliseconds answer_wait;
  HANDLE mutex = nullptr;  // held from HandOver until Serve
  HWND window = nullptr;
  std::unique_ptr<ShowFilter> filter;
};

OneCopy::OneCopy(const std::filesystem::path& folder, std::chrono::milliseconds answer_wait)
    : channel_(std::make_unique<Channel>(Name(folder), answer_wait)) {}

OneCopy::~OneCopy() = default;

bool OneCopy::HandOver() {
  Channel& c = *channel_;
  const DWORD wait = static_cast<DWORD>(c.answer_wait.count());
  // A copy that ended while holding the mutex leaves it abandoned, which is
  // as good as free.
  c.mutex = CreateMutexW(nullptr, FALSE, (L"Local\\" + c.property).c_str());
  if (c.mutex != nullptr) {
    const DWORD taken = WaitForSingleObject(c.mutex, wait);
    if (taken != WAIT_OBJECT_0 && taken != WAIT_ABANDONED) {
      CloseHandle(c.mutex);
      c.mutex = nullptr;
    }
  }
  Search search{c.property.c_str()};
  EnumWindows(FindServing, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return false;
  // Windows lets the program the user started last come forward, not one
  // that has run for a while, unless the one started hands its right on.
  DWORD process = 0;
  GetWindowThreadProcessId(search.found, &process);
  AllowSetForegroundWindow(process);
  DWORD_PTR answer = 0;
  const bool answered =
      SendMessageTimeoutW(search.found, ShowMessage(), 0, 0, SMTO_ABORTIFHUNG, wait, &answer) != 0;
  if (!answered || answer != static_cast<DWORD_PTR>(kShown)) return false;
  c.Release();
  return true;
}

void OneCopy::Serve(QWidget& window) {
  Channel& c = *channel_;
  c.filter = std::make_unique<ShowFilter>(window);
  QCoreApplication::instance()->installNativeEventFilter(c.filter.get());
  c.window = reinterpret_cast<HWND>(window.winId());
  SetPropW(c.window, c.property.c_str(), reinterpret_cast<HANDLE>(1));
  c.Release();
}

}  // namespace gadak
