#include "window/win32/win32_toolkit.h"

#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "core/error.h"
#include "drawing/render/view.h"
#include "window/frm_cad.h"
#include "window/win32/gdi_painter.h"
#include "window/win32/wide_text.h"

namespace vx::win32 {
namespace {

using window::CloseReason;
using window::Control;
using window::MenuCommand;
using window::TwipsRect;

constexpr int kTwipsPerInch = 1440;
constexpr const wchar_t* kFrameClass = L"VextraneExportWindow";
constexpr const wchar_t* kViewClass = L"VextraneDrawingView";
constexpr DWORD kFrameStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// What VB-style controls raise for a size they cannot take.
constexpr const char* kInvalidPropertyValue = "Invalid property value";
constexpr const char* kCannotShow =
    "The export window cannot be shown: no window can be created on this desktop";

std::atomic<HINSTANCE> module_instance{nullptr};
std::atomic<long> live_windows{0};
// Guards classes_registered and the registering itself, since window classes belong to the whole
// process while toolkits may be made on several threads.
std::mutex class_mutex;
bool classes_registered = false;

COLORREF ToColorRef(std::int32_t rgb) { return static_cast<COLORREF>(rgb & 0xFFFFFF); }

class Win32Toolkit;
BOOL CALLBACK CollectWindow(HWND w, LPARAM list) {
  // The LPARAM carries the address of the caller's vector, which must stay alive during the
  // enumeration; returning TRUE asks for the next window.
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
  return TRUE;
}
LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK ViewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

void RegisterClasses(HINSTANCE module) {
  std::lock_guard lock(class_mutex);
  if (classes_registered) return;
  // No background brush is set, so both window procedures answer WM_ERASEBKGND themselves.
  WNDCLASSEXW frame{};
  frame.cbSize = sizeof frame;
  frame.style = CS_HREDRAW | CS_VREDRAW;
  frame.lpfnWndProc = FrameProc;
  frame.hInstance = module;
  frame.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  frame.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  frame.lpszClassName = kFrameClass;
  // The view's class starts as a copy of the frame's and keeps its module, redraw style and
  // cursor.
  WNDCLASSEXW view = frame;
  view.lpfnWndProc = ViewProc;
  view.hIcon = nullptr;
  view.lpszClassName = kViewClass;
  RegisterClassExW(&frame);
  RegisterClassExW(&view);
  classes_registered = true;
}

// Twips and pixels at the screen's resolution.
struct Dpi {
  int x = 96, y = 96;
  static Dpi OfScreen() {
    Dpi d;
    if (HDC screen = GetDC(nullptr)) {
      d.x = GetDeviceCaps(screen, LOGPIXELSX);
      d.y = GetDeviceCaps(screen, LOGPIXELSY);
      ReleaseDC(nullptr, screen);
    }
    // TwipsX and TwipsY divide by these values, so a missing or senseless resolution falls back to
    // 96.
    if (d.x <= 0) d.x = 96;
    if (d.y <= 0) d.y = 96;
    return d;
  }
  // MulDiv rounds to the nearest pixel and multiplies in 64 bits. At 96 dots per inch a pixel is
  // 15 twips, so 8175 twips give 545 pixels, while 7 twips give 0 and 8 give 1.
  int PixelsX(std::int32_t twips) const { return MulDiv(twips, x, kTwipsPerInch); }
  int PixelsY(std::int32_t twips) const { return MulDiv(twips, y, kTwipsPerInch); }
  std::int32_t TwipsX(int pixels) const { return MulDiv(pixels, kTwipsPerInch, x); }
  std::int32_t TwipsY(int pixels) const { return MulDiv(pixels, kTwipsPerInch, y); }
};

class Win32Toolkit final : public window::Toolkit {
 public:
  Win32Toolkit() : dpi_(Dpi::OfScreen()) {}
  // Destroys the window without asking Form_QueryUnload.
  ~Win32Toolkit() override { Destroy(); }

  void Create(const window::WindowLook& look, window::WindowEvents& events) override {
    // Copied, because the colour messages read the look long after Create has returned. The events
    // object is only pointed to and must outlive the window.
    look_ = look;
    events_ = &events;
    rects_[Index(Control::Text1)] = look.text1;
    rects_[Index(Control::Label1)] = look.label1;
    // The drawing view starts below the height of the name box and takes the rest: with the
    // default look its top is 345 and its height 5085 - 345 = 4740.
    rects_[Index(Control::vdSt)] = TwipsRect{0, look.text1.height, look.inner_width,
                                             look.inner_height - look.text1.height};
    name_text_ = look.text1_text;
    inner_width_ = look.inner_width;
    inner_height_ = look.inner_height;
    // Reads the rectangles and the name text set above. Form_Load follows it, so the handler finds
    // the controls already made.
    MakeWindow();
    events_->Form_Load();
  }

  void Unload() override {
    bool cancel = false;
    // Not wrapped in Guard, unlike the closes that come from window messages: this call comes from
    // code, so a handler's exception reaches the caller.
    if (events_) events_->Form_QueryUnload(cancel, CloseReason::Code);
    if (!cancel) Destroy();
  }

  std::int32_t ScreenWidth() override { return dpi_.TwipsX(GetSystemMetrics(SM_CXSCREEN)); }
  std::int32_t ScreenHeight() override { return dpi_.TwipsY(GetSystemMetrics(SM_CYSCREEN)); }

  void MoveWindow(const TwipsRect& outer) override {
    if (outer.width < 0 || outer.height < 0) Fail(kInvalidPropertyValue);
    // Without a frame there are no borders to take off, so the outer size is kept as the inner
    // one.
    if (!frame_) {
      inner_width_ = outer.width;
      inner_height_ = outer.height;
      return;
    }
    // A change of size sends WM_SIZE before SetWindowPos returns, so Form_Resize can run inside
    // this call.
    SetWindowPos(frame_, nullptr, dpi_.PixelsX(outer.left), dpi_.PixelsY(outer.top),
                 dpi_.PixelsX(outer.width), dpi_.PixelsY(outer.height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }

  std::int32_t InnerWidth() override {
    if (!frame_) return inner_width_;
    RECT r{};
    // The client area leaves out the borders, the caption and the menu bar.
    GetClientRect(frame_, &r);
    return dpi_.TwipsX(r.right - r.left);
  }

  std::int32_t InnerHeight() override {
    if (!frame_) return inner_height_;
    RECT r{};
    GetClientRect(frame_, &r);
    return dpi_.TwipsY(r.bottom - r.top);
  }

  // Positions are kept in twips as they were set, so reading one back gives what was set
  // whatever the rounding to pixels.
  TwipsRect ControlRect(Control c) override { return rects_[Index(c)]; }

  void MoveControl(Control c, const TwipsRect& r) override {
    if (r.width < 0 || r.height < 0) Fail(kInvalidPropertyValue);
    rects_[Index(c)] = r;
    if (HWND child = Child(c)) {
      ::MoveWindow(child, dpi_.PixelsX(r.left), dpi_.PixelsY(r.top), dpi_.PixelsX(r.width),
                   dpi_.PixelsY(r.height), TRUE);
    }
  }

  std::string NameText() override {
    if (!edit_) return name_text_;
    const int length = GetWindowTextLengthW(edit_);
    // One more character than the text, because GetWindowTextW also writes a terminating null; the
    // resize below cuts back to what was really copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(edit_, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got < 0 ? 0 : got));
    return Narrow(text);
  }

  void SetNameText(const std::string& text) override {
    name_text_ = text;
    if (edit_) SetWindowTextW(edit_, Widen(text).c_str());
  }

  void ShowModal() override {
    if (!frame_) Fail(kCannotShow);
    // The drawing may have changed since the last showing, so the first paint has to build the
    // view anew.
    view_valid_ = false;
    // Like a modal form: the thread's other top-level windows take no input meanwhile.
    std::vector<HWND> disabled = DisableThreadWindows();
    ShowWindow(frame_, SW_SHOWNORMAL);
    SetForegroundWindow(frame_);
    UpdateWindow(frame_);
    MSG msg;
    // Ends once a handler hides the frame, or once WM_NCDESTROY has cleared frame_. Both happen
    // while a message is being handled, so the test runs after each one.
    while (frame_ && IsWindowVisible(frame_)) {
      // The null window takes messages for every window of the thread, so the controls and the
      // thread's other windows keep working and painting.
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == -1) break;
      if (got == 0) {  // the thread is quitting: hand the quit on to the host's loop
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    for (HWND w : disabled) {
      // A window disabled at the start may have been destroyed during the modal loop.
      if (IsWindow(w)) EnableWindow(w, TRUE);
    }
  }

  void Hide() override {
    if (frame_) ShowWindow(frame_, SW_HIDE);
  }

  void MessageBox(const std::string& text) override {
    ::MessageBoxW(frame_, Widen(text).c_str(), kMessageCaption, MB_OK);
  }

  void InvalidateDrawing() override {
    // Only marks the view as stale; the next WM_PAINT rebuilds it, so several changes in a row
    // cost one rebuild.
    view_valid_ = false;
    if (view_) InvalidateRect(view_, nullptr, FALSE);
  }

  double DefaultFontPoints() override {
    LOGFONTW font{};
    // A height of 0 stands for a default size and says nothing about points, so it is treated like
    // a failed query.
    if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font) == 0 || font.lfHeight == 0) {
      return kFallbackFontPoints;
    }
    // The height is negative when it gives the character height, hence the abs. At 96 dots per
    // inch, -11 gives 11 * 72 / 96 = 8.25 points.
    return std::abs(static_cast<double>(font.lfHeight)) * kPointsPerInch / dpi_.y;
  }

  // Window procedure of the frame.
  LRESULT OnFrameMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_SIZE:
        // The name box is the last child MakeWindow creates, so this test holds Form_Resize back
        // until the other controls have been made, and again once the window is gone.
        if (edit_) Guard([&] { events_->Form_Resize(); });
        return 0;
      case WM_COMMAND:
        // A menu choice has 0 in both places; notifications from the name box carry its window
        // handle in lp and go on to the default handling.
        if (HIWORD(wp) == 0 && lp == 0) {
          const UINT id = LOWORD(wp);
          if (id == kCommandSave) Guard([&] { events_->MenuClicked(MenuCommand::Save); });
          if (id == kCommandLoad) Guard([&] { events_->MenuClicked(MenuCommand::Load); });
          return 0;
        }
        break;
      case WM_CLOSE:
        AskToClose(CloseReason::User);
        // Must not reach DefWindowProcW, which would destroy the window even after the handler had
        // cancelled.
        return 0;
      case WM_QUERYENDSESSION:
        AskToClose(CloseReason::Windows);
        // The answer is TRUE whatever the handler decides: a cancel keeps the window but does not
        // hold up the end of the session.
        return TRUE;
      case WM_ERASEBKGND: {
        RECT r{};
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wp), &r, background_);
        return 1;
      }
      case WM_CTLCOLOREDIT:
        if (reinterpret_cast<HWND>(lp) == edit_) {
          // Colours the background behind the letters, while the returned brush fills the rest of
          // the box; both use the same colour so that the text shows no band.
          SetBkColor(reinterpret_cast<HDC>(wp), ToColorRef(look_.text1_background));
          return reinterpret_cast<LRESULT>(edit_background_);
        }
        break;
      case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lp) == label_) {
          SetBkColor(reinterpret_cast<HDC>(wp), ToColorRef(look_.label1_background));
          return reinterpret_cast<LRESULT>(label_background_);
        }
        break;
      case WM_NCDESTROY:
        // Runs however the window came to be destroyed, so no handle is left pointing at a dead
        // window, and a running ShowModal sees that it has to stop.
        frame_ = edit_ = label_ = view_ = nullptr;
        --live_windows;
        break;
      default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }

  // Window procedure of the drawing view: the whole drawing, fitted, double-buffered.
  LRESULT OnViewMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_SIZE:
        // The cached view was made for the old pixel size.
        view_valid_ = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      case WM_ERASEBKGND:
        // Reports the background as erased, because painting covers the whole area anyway and
        // erasing first would flicker.
        return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint also marks the area as painted; without it Windows would keep sending
        // WM_PAINT.
        HDC dc = BeginPaint(hwnd, &ps);
        RECT area{};
        GetClientRect(hwnd, &area);
        PaintBuffered(dc, area);
        EndPaint(hwnd, &ps);
        return 0;
      }
      default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
  }

 private:
  static constexpr double kPointsPerInch = 72;
  static constexpr double kFallbackFontPoints = 8;
  // The enumerators Text1, Label1 and vdSt count from 0 to 2 and index rects_, so a new control
  // also needs a larger array.
  static std::size_t Index(Control c) { return static_cast<std::size_t>(c); }

  HWND Child(Control c) const {
    switch (c) {
      case Control::Text1: return edit_;
      case Control::Label1: return label_;
      case Control::vdSt: return view_;
    }
    return nullptr;
  }

  // A handler's failure must not cross the window procedure.
  template <class F>
  static void Guard(F&& handler) {
    try {
      handler();
    } catch (...) {
    }
  }

  void AskToClose(CloseReason reason) {
    bool cancel = false;
    // A handler that throws before it sets cancel leaves it false, and the window closes.
    Guard([&] { events_->Form_QueryUnload(cancel, reason); });
    if (!cancel) Destroy();
  }

  void MakeWindow() {
    HINSTANCE module = module_instance.load();
    RegisterClasses(module);
    background_ = CreateSolidBrush(ToColorRef(look_.background));
    edit_background_ = CreateSolidBrush(ToColorRef(look_.text1_background));
    label_background_ = CreateSolidBrush(ToColorRef(look_.label1_background));

    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, kCommandSave, Widen(look_.menu_save).c_str());
    AppendMenuW(menu, MF_STRING, kCommandLoad, Widen(look_.menu_load).c_str());

    // The stored size is that of the client area. AdjustWindowRectEx adds the borders, the caption
    // and, because of TRUE, the menu bar, moving left and top below 0; the outer size is therefore
    // taken as a difference.
    RECT outer{0, 0, dpi_.PixelsX(look_.inner_width), dpi_.PixelsY(look_.inner_height)};
    AdjustWindowRectEx(&outer, kFrameStyle, TRUE, 0);
    // The last argument reaches FrameProc at WM_NCCREATE and ties the window to this object. A
    // created frame owns the menu and destroys it along with itself, so the menu is freed by hand
    // only on failure.
    frame_ = CreateWindowExW(0, kFrameClass, Widen(look_.caption).c_str(), kFrameStyle,
                             CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left,
                             outer.bottom - outer.top, nullptr, menu, module, this);
    if (!frame_) {
      // No desktop to create windows on: the window lives on without a screen, and only
      // showing it fails.
      DestroyMenu(menu);
      return;
    }
    // MulDiv takes integers, so the points are scaled by 100 to keep two decimals. At 96 dots per
    // inch, 9 points give 900 * 96 / 7200 = 12, negated to ask for a character height.
    const int points_height = -MulDiv(static_cast<int>(std::lround(look_.text1_font_points * 100)),
                                      dpi_.y, static_cast<int>(kPointsPerInch) * 100);
    font_ = CreateFontW(points_height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_SWISS, Widen(look_.text1_font).c_str());
    label_ = MakeChild(L"STATIC", look_.label1_caption, SS_LEFT, Control::Label1);
    view_ = MakeChild(kViewClass, "", 0, Control::vdSt);
    edit_ = MakeChild(L"EDIT", name_text_, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                      Control::Text1);
    // The name box uses the font without owning it, so font_ has to stay until the window is gone.
    // The label's font is a stock object and needs no deleting.
    SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SendMessageW(label_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
  }

  HWND MakeChild(const wchar_t* window_class, const std::string& text, DWORD style, Control c) {
    const TwipsRect& r = rects_[Index(c)];
    HWND child = CreateWindowExW(0, window_class, Widen(text).c_str(),
                                 WS_CHILD | WS_VISIBLE | style, dpi_.PixelsX(r.left),
                                 dpi_.PixelsY(r.top), dpi_.PixelsX(r.width), dpi_.PixelsY(r.height),
                                 frame_, nullptr, module_instance.load(), this);
    // Compares pointers, not text, which works because MakeWindow passes the constant kViewClass
    // itself.
    if (child && window_class == kViewClass) {
      SetWindowLongPtrW(child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    return child;
  }

  void Destroy() {
    if (frame_) {
      HWND frame = frame_;
      DestroyWindow(frame);  // WM_NCDESTROY clears the handles
      frame_ = edit_ = label_ = view_ = nullptr;
    }
    for (HGDIOBJ* o : {reinterpret_cast<HGDIOBJ*>(&font_), reinterpret_cast<HGDIOBJ*>(&background_),
                       reinterpret_cast<HGDIOBJ*>(&picture_),
                       reinterpret_cast<HGDIOBJ*>(&edit_background_),
                       reinterpret_cast<HGDIOBJ*>(&label_background_)}) {
      if (*o) DeleteObject(*o);
      *o = nullptr;
    }
  }

  std::vector<HWND> DisableThreadWindows() {
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&windows));
    std::vector<HWND> disabled;
    for (HWND w : windows) {
      // Windows that were already disabled are not listed, so ShowModal does not enable them by
      // mistake when it ends.
      if (w != frame_ && IsWindowVisible(w) && IsWindowEnabled(w)) {
        EnableWindow(w, FALSE);
        disabled.push_back(w);
      }
    }
    return disabled;
  }

  // The picture of the drawing is made once for a size (and again when the drawing changes)
  // into a bitmap, which every paint copies: the window holds the picture, never the view.
  void PaintBuffered(HDC dc, const RECT& area) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return;
    HDC memory = CreateCompatibleDC(dc);
    if (!view_valid_ || !picture_ || picture_width_ != width || picture_height_ != height) {
      if (picture_) DeleteObject(picture_);
      picture_ = CreateCompatibleBitmap(dc, width, height);
      picture_width_ = width;
      picture_height_ = height;
      HGDIOBJ old = SelectObject(memory, picture_);
      // The view shows the drawing of the window's own drawing control.
      auto* form = dynamic_cast<window::FrmCad*>(events_);
      static const drawing::Document kNoDrawing;
      const drawing::Document& doc = form ? form->vdSt().Engine().Data() : kNoDrawing;
      const RECT whole{0, 0, width, height};
      try {
        PaintDrawing(memory, whole, doc);
      } catch (...) {
        FillRect(memory, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      }
      SelectObject(memory, old);
      view_valid_ = true;
    }
    HGDIOBJ old = SelectObject(memory, picture_);
    BitBlt(dc, area.left, area.top, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  }

  Dpi dpi_;
  window::WindowLook look_;
  window::WindowEvents* events_ = nullptr;
  HWND frame_ = nullptr, edit_ = nullptr, label_ = nullptr, view_ = nullptr;
  HFONT font_ = nullptr;
  HBRUSH background_ = nullptr, edit_background_ = nullptr, label_background_ = nullptr;
  std::array<TwipsRect, 3> rects_{};
  std::string name_text_;
  std::int32_t inner_width_ = 0, inner_height_ = 0;
  HBITMAP picture_ = nullptr;  // the drawing as last painted
  int picture_width_ = 0, picture_height_ = 0;
  // True while view_cache_ matches the drawing; the size is compared separately when painting.
  bool view_valid_ = false;
};

Win32Toolkit* FromWindow(HWND hwnd) {
  return reinterpret_cast<Win32Toolkit*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The object's address is first available in this message. Anything that arrives earlier finds
  // null user data and gets the default handling.
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    ++live_windows;  // counted down at WM_NCDESTROY
  }
  if (Win32Toolkit* toolkit = FromWindow(hwnd)) return toolkit->OnFrameMessage(hwnd, msg, wp, lp);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  if (Win32Toolkit* toolkit = FromWindow(hwnd)) return toolkit->OnViewMessage(hwnd, msg, wp, lp);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

std::unique_ptr<window::Toolkit> MakeWin32Toolkit() { return std::make_unique<Win32Toolkit>(); }

}  // namespace

// Counts frames on all threads, not drawing views or toolkit objects; a toolkit whose frame could
// not be created adds nothing.
long LiveWindowCount() { return live_windows.load(); }

void InstallToolkit(HINSTANCE module) {
  // Stored before the factory is set, so a thread that already gets the new factory also finds the
  // module handle.
  module_instance.store(module);
  window::SetToolkitFactory(&MakeWin32Toolkit);
}

void UninstallToolkit() {
  // Windows refuses to unregister a class that still has windows, so the frames should be gone
  // first. Once the module is unloaded, a class left behind would point at a window procedure that
  // is no longer in memory.
  std::lock_guard lock(class_mutex);
  if (!classes_registered) return;
  HINSTANCE module = module_instance.load();
  UnregisterClassW(kFrameClass, module);
  UnregisterClassW(kViewClass, module);
  // Lets the next MakeWindow register the classes again.
  classes_registered = false;
}

}  // namespace vx::win32
