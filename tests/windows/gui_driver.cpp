// Plays the user of the export window under Wine: waits for the window by its caption, checks
// its layout, types names into the name box, picks "&Save" and "&Load" by their mnemonics,
// reads and answers the message boxes, asks the test script for a screenshot and closes the
// window as a user would. Three previews are expected: the host calls Save twice, then
// ElaboraJob with Preview true.
//
// Usage: gui_driver PROPOSED1 NAME1 MISSING PROPOSED2 NAME2 PROPOSED3 NAME3 MARKER_DIR
//        gui_driver --save PROPOSED   (one preview: the user saves under the proposed name)
//   PROPOSEDn  the name the host proposes in its n-th Save (expected in the name box)
//   NAMEn      what the user types before "&Save" (the DWG file is NAMEn.DWG)
//   MISSING    a name in a folder that does not exist ("ERROR SAVING: " expected)
//   MARKER_DIR the driver writes snapshot.request there and waits for snapshot.done, and
//              writes closed1, closed2 and closed3 once it has seen each preview closed
// Prints one line per check and exits with the number of failed checks.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* kCaption = L"Export DWG File";
constexpr DWORD kTimeoutMs = 30000;
constexpr DWORD kPollMs = 50;
constexpr int kTwipsPerInch = 1440;
constexpr int kScreenHeightReserveTwips = 200;
constexpr int kNameBoxLeftTwips = 1020;
constexpr int kLabelLeftTwips = 60, kLabelTopTwips = 90;

int failures = 0, passes = 0;

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), s.data(), n, nullptr, nullptr);
  return s;
}

void Check(bool ok, const std::string& what, const std::string& detail = {}) {
  ok ? ++passes : ++failures;
  std::printf("%s - %s%s%s\n", ok ? "ok" : "FAIL", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
  std::fflush(stdout);
}

// Waits (bounded) until `ready` holds.
template <class F>
bool WaitFor(F&& ready, DWORD timeout = kTimeoutMs) {
  const DWORD start = GetTickCount();
  while (!ready()) {
    if (GetTickCount() - start > timeout) return false;
    Sleep(kPollMs);
  }
  return true;
}

std::wstring TextOf(HWND w) {
  wchar_t buffer[1024] = {};
  SendMessageTimeoutW(w, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000, nullptr);
  return buffer;
}

std::wstring ClassOf(HWND w) {
  wchar_t buffer[256] = {};
  GetClassNameW(w, buffer, 256);
  return buffer;
}

BOOL CALLBACK Collect(HWND w, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
  return TRUE;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> list;
  EnumChildWindows(parent, Collect, reinterpret_cast<LPARAM>(&list));
  return list;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> list;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&list));
  return list;
}

HWND ChildOfClass(HWND parent, const wchar_t* cls) {
  for (HWND w : Children(parent)) {
    if (_wcsicmp(ClassOf(w).c_str(), cls) == 0) return w;
  }
  return nullptr;
}

// A visible message box of the window's process.
HWND FindMessageBox(DWORD process) {
  for (HWND w : TopLevelWindows()) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == process && IsWindowVisible(w) && ClassOf(w) == L"#32770") return w;
  }
  return nullptr;
}

struct Box {
  std::string caption, text;
  std::vector<std::string> buttons;
};

Box ReadBox(HWND box) {
  Box b;
  b.caption = Narrow(TextOf(box));
  for (HWND c : Children(box)) {
    const std::wstring cls = ClassOf(c);
    if (_wcsicmp(cls.c_str(), L"Button") == 0 && IsWindowVisible(c)) b.buttons.push_back(Narrow(TextOf(c)));
    if (_wcsicmp(cls.c_str(), L"Static") == 0 && !TextOf(c).empty()) b.text = Narrow(TextOf(c));
  }
  return b;
}

class Session {
 public:
  explicit Session(HWND frame) : frame_(frame) {
    GetWindowThreadProcessId(frame_, &process_);
    edit_ = ChildOfClass(frame_, L"Edit");
  }

  std::string Name() { return Narrow(TextOf(edit_)); }
  bool HasMessageBox() { return FindMessageBox(process_) != nullptr; }
  void Type(const std::wstring& text) {
    SendMessageTimeoutW(edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 5000, nullptr);
  }

  // Picks a menu command by its mnemonic (Alt + letter), as a user would.
  void Pick(wchar_t mnemonic) { PostMessageW(frame_, WM_SYSCOMMAND, SC_KEYMENU, mnemonic); }

  // Waits for the message box that the Save command shows, reads it and presses OK.
  Box AnswerBox() {
    HWND box = nullptr;
    if (!WaitFor([&] { return (box = FindMessageBox(process_)) != nullptr; })) return Box{"", "<no message box>", {}};
    Box read = ReadBox(box);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); });
    return read;
  }

  void CheckSave(const std::wstring& name, const std::string& expected, const std::string& what) {
    Type(name);
    Pick(L's');
    const Box box = AnswerBox();
    Check(box.text == expected, what, "\"" + box.text + "\"");
    Check(box.buttons.size() == 1 && box.buttons[0] == "OK" && box.caption == "Vextrane",
          what + ": only an OK button, the component's caption",
          box.caption + " / " + std::to_string(box.buttons.size()) + " buttons");
  }

  void CheckLayout() {
    const HDC screen = GetDC(nullptr);
    const int dpi_x = GetDeviceCaps(screen, LOGPIXELSX), dpi_y = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    RECT outer{};
    GetWindowRect(frame_, &outer);
    const int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
    const int reserve = MulDiv(kScreenHeightReserveTwips, dpi_y, kTwipsPerInch);
    Check(outer.left == 0 && outer.top == 0 && outer.right - outer.left == screen_w &&
              std::abs((outer.bottom - outer.top) - (screen_h - reserve)) <= 1,
          "Form_Load places the window at full screen width, screen height less 200 twips",
          std::to_string(outer.right - outer.left) + "x" + std::to_string(outer.bottom - outer.top));
    Check(GetMenu(frame_) != nullptr, "the window has a menu bar");
    CheckControls(dpi_x, dpi_y, "after load");
    // A smaller window: the name box and the drawing follow the new size, the label stays.
    SetWindowPos(frame_, nullptr, 0, 0, screen_w / 2, screen_h / 2, SWP_NOZORDER | SWP_NOMOVE);
    Sleep(200);
    CheckControls(dpi_x, dpi_y, "after a resize");
    SetWindowPos(frame_, nullptr, 0, 0, screen_w, screen_h - reserve, SWP_NOZORDER | SWP_NOMOVE);
    Sleep(200);
  }

  void Close() {
    PostMessageW(frame_, WM_SYSCOMMAND, SC_CLOSE, 0);
    const bool hidden = WaitFor([&] { return !IsWindowVisible(frame_); });
    Check(hidden && IsWindow(frame_), "closing the window hides it and keeps it");
  }

 private:
  RECT ChildRect(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, frame_, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  void CheckControls(int dpi_x, int dpi_y, const std::string& when) {
    RECT client{};
    GetClientRect(frame_, &client);
    const RECT name = ChildRect(edit_);
    HWND view = nullptr;
    HWND label = nullptr;
    for (HWND c : Children(frame_)) {
      const std::wstring cls = ClassOf(c);
      if (_wcsicmp(cls.c_str(), L"Static") == 0) label = c;
      else if (_wcsicmp(cls.c_str(), L"Edit") != 0) view = c;
    }
    Check(name.top == 0 && name.left == MulDiv(kNameBoxLeftTwips, dpi_x, kTwipsPerInch) && name.right == client.right,
          "the name box runs along the top to the right edge " + when,
          std::to_string(name.left) + "," + std::to_string(name.top) + "," + std::to_string(name.right));
    if (view) {
      const RECT v = ChildRect(view);
      Check(v.left == 0 && v.top == name.bottom - name.top && v.right == client.right && v.bottom == client.bottom,
            "the drawing fills the window below the name box " + when);
    } else {
      Check(false, "the drawing view exists " + when);
    }
    if (label) {
      const RECT l = ChildRect(label);
      Check(Narrow(TextOf(label)) == "Name" && l.left == MulDiv(kLabelLeftTwips, dpi_x, kTwipsPerInch) &&
                l.top == MulDiv(kLabelTopTwips, dpi_y, kTwipsPerInch), "the label \"Name\" stays at (60, 90) twips " + when);
    }
  }

  HWND frame_;
  HWND edit_ = nullptr;
  DWORD process_ = 0;
};

HWND WaitForShownWindow() {
  HWND frame = nullptr;
  WaitFor([&] {
    frame = FindWindowW(nullptr, kCaption);
    return frame && IsWindowVisible(frame);
  });
  return frame && IsWindowVisible(frame) ? frame : nullptr;
}

bool Mark(const std::wstring& marker_dir, const wchar_t* name) {
  const std::wstring path = marker_dir + L"\\" + name;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  CloseHandle(f);
  return true;
}

bool RequestSnapshot(const std::wstring& marker_dir) {
  const std::wstring done = marker_dir + L"\\snapshot.done";
  return Mark(marker_dir, L"snapshot.request") &&
         WaitFor([&] { return GetFileAttributesW(done.c_str()) != INVALID_FILE_ATTRIBUTES; });
}

}  // namespace

// The user of a host that shows one preview: saves the drawing under the name the host
// proposed, reads "OK" and closes the window.
int SaveOnce(const std::wstring& proposed) {
  HWND frame = WaitForShownWindow();
  Check(frame != nullptr, "the host's Save shows the window");
  if (!frame) return 1;
  Session session(frame);
  Check(session.Name() == Narrow(proposed), "the name box holds the proposed name", session.Name());
  session.CheckSave(proposed, "OK", "the user saves the drawing");
  // The host ends once the preview is closed, and its window with it.
  PostMessageW(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
  Check(WaitFor([&] { return !IsWindow(frame) || !IsWindowVisible(frame); }), "closing the window ends the preview");
  std::printf("gui_driver: %d passed, %d failed\n", passes, failures);
  return failures;
}

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"--save") return SaveOnce(argv[2]);
  if (argc < 9) {
    std::printf("usage: gui_driver PROPOSED1 NAME1 MISSING PROPOSED2 NAME2 PROPOSED3 NAME3 MARKER_DIR\n");
    return 2;
  }
  const std::wstring proposed1 = argv[1], name1 = argv[2], missing = argv[3], proposed2 = argv[4],
                     name2 = argv[5], proposed3 = argv[6], name3 = argv[7], markers = argv[8];

  HWND frame = WaitForShownWindow();
  Check(frame != nullptr, "the window \"Export DWG File\" is shown by Save");
  if (!frame) return 1;
  Session first(frame);
  Check(first.Name() == Narrow(proposed1), "the name box holds the proposed name", first.Name());
  first.CheckLayout();
  first.CheckSave(name1, "OK", "Save to a folder that exists shows \"OK\"");
  first.CheckSave(missing, "ERROR SAVING: " + Narrow(missing) + ".DWG",
                  "Save to a missing folder shows \"ERROR SAVING: \" and the name");
  first.Type(name1);
  first.Pick(L'l');
  Sleep(500);
  Check(!first.HasMessageBox(), "Load shows no message");
  Check(RequestSnapshot(markers), "a screenshot was taken");
  first.Close();
  // The host waits for this mark before its second Save, so that the hidden window is seen.
  Mark(markers, L"closed1");

  // The host's second Save shows the same window again; then its job preview.
  const struct {
    const wchar_t* what;
    const std::wstring& proposed;
    const std::wstring& name;
    const wchar_t* mark;
  } later[] = {{L"the second Save", proposed2, name2, L"closed2"},
               {L"ElaboraJob's preview", proposed3, name3, L"closed3"}};
  for (const auto& step : later) {
    const std::string what = Narrow(step.what);
    frame = WaitForShownWindow();
    Check(frame != nullptr, what + " shows the window again");
    if (!frame) return failures + 1;
    Session next(frame);
    Check(next.Name() == Narrow(step.proposed), what + ": the name box holds the proposed name", next.Name());
    next.CheckSave(step.name, "OK", what + ": the drawing is saved");
    next.Close();
    Mark(markers, step.mark);
  }

  std::printf("gui_driver: %d passed, %d failed\n", passes, failures);
  return failures;
}
