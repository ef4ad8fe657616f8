/*
 * Stands in for a real window by keeping its sizes, control rectangles and name text in memory and
 * playing a per-thread list of actions against the window's handlers. Create must come first,
 * since most window calls fail until it has run. ShowModal then takes actions from the front of
 * the script and turns them into handler calls, which call back into the toolkit to hide, move or
 * repaint. What happens on the way is written to the thread's Record, which tests read afterwards.
 */
#include "window/headless/scripted_user.h"

#include <algorithm>
#include <map>

#include "core/error.h"
#include "core/failure.h"
#include "drawing/render/view.h"
#include "window/frm_cad.h"

namespace vx::window::headless {

namespace {
thread_local ScriptedUser thread_user;

// The primitives of a paint, counted.
class CountingSink final : public drawing::ViewSink {
 public:
  void Begin(const drawing::ViewFrame&) override {}
  // One call counts as one primitive, however many points it carries.
  void Polyline(std::span<const drawing::ViewPoint>, bool, const drawing::ViewPen&, const drawing::ViewDash&) override {
    ++count;
  }
  void Fill(std::span<const drawing::ViewPoint>, std::span<const drawing::ViewRange>,
            std::span<const drawing::ViewPoint>, std::int32_t, bool) override {
    ++count;
  }
  void Text(const drawing::ViewText&) override { ++count; }
  std::size_t count = 0;
};

// The drawing view's size in pixels at the headless screen's 15 twips a pixel.
constexpr std::int32_t kTwipsPerPixel = 15;
}

ScriptedUser& ThreadUser() { return thread_user; }

// The screen size is left as it was set; only the script and the record are replaced.
void ScriptedUser::Script(std::vector<Action> actions) {
  script_ = std::move(actions);
  record_ = Record{};
}

class HeadlessToolkit final : public Toolkit {
 public:
  void Create(const WindowLook& look, WindowEvents& events) override {
    events_ = &events;
    // Set before Form_Load runs, because that handler moves the window and its controls, and those
    // calls fail through Alive() otherwise.
    created_ = true;
    ++ThreadUser().record_.windows_created;
    inner_width_ = look.inner_width;
    inner_height_ = look.inner_height;
    controls_[Control::Text1] = look.text1;
    controls_[Control::Label1] = look.label1;
    controls_[Control::vdSt] = TwipsRect{};
    name_ = look.text1_text;
    events.Form_Load();
  }

  void Unload() override {
    if (!created_) return;
    bool cancel = false;
    events_->Form_QueryUnload(cancel, CloseReason::Code);
    if (!cancel) Destroy();
  }

  std::int32_t ScreenWidth() override { return ThreadUser().screen_width; }
  std::int32_t ScreenHeight() override { return ThreadUser().screen_height; }

  void MoveWindow(const TwipsRect& outer) override {
    Alive();
    // With the default screen, Form_Load asks for 28800 x 16000, which leaves 28680 x 15235 inside
    // the frame.
    SetInner(outer.width - 2 * kFrameBorder, outer.height - 2 * kFrameBorder - kCaptionHeight - kMenuHeight);
  }
  std::int32_t InnerWidth() override { return Alive(), inner_width_; }
  std::int32_t InnerHeight() override { return Alive(), inner_height_; }
  TwipsRect ControlRect(Control c) override { return Alive(), controls_[c]; }
  void MoveControl(Control c, const TwipsRect& r) override {
    Alive();
    // As with a real window, a control cannot take a negative size.
    if (r.width < 0 || r.height < 0) Fail(kInvalidCall);
    // Reached only for a valid size, so a refused move keeps the old rectangle. With Text1 at left
    // 1020, an inner width of 1000 would ask for width -20 and fail.
    controls_[c] = r;
  }

  // Works without a live window: Attiva reads the name after the modal loop, which may have
  // destroyed it.
  std::string NameText() override { return name_; }
  void SetNameText(const std::string& text) override { name_ = text; }

  void ShowModal() override {
    Alive();
    ScriptedUser& user = ThreadUser();
    user.record_.names_shown.push_back(name_);
    shown_ = true;
    // The modal loop: the user acts until the window is hidden or gone.
    while (shown_ && created_) {
      if (user.script_.empty()) {
        UserCloses(CloseReason::User);
        break;
      }
      // Taken off the script before it is played, because a Pick can open a message box, and
      // MessageBox looks for its Answer at the front.
      Action a = std::move(user.script_.front());
      user.script_.erase(user.script_.begin());
      Play(a);
    }
    shown_ = false;
  }

  void Hide() override { shown_ = false; }

  void MessageBox(const std::string& text) override {
    ScriptedUser& user = ThreadUser();
    user.record_.messages.push_back(text);
    // Only an Answer directly next in line is consumed; another action stays for the modal loop
    // and the box counts as unanswered.
    if (!user.script_.empty() && user.script_.front().kind == Action::Kind::Answer)
      user.script_.erase(user.script_.begin());
    else
      ++user.record_.unanswered_messages;
  }

  // Paints the drawing view the way the window does (the same walk, caps and view), into a
  // sink that counts what it is given.
  void InvalidateDrawing() override {
    auto* form = dynamic_cast<FrmCad*>(events_);
    if (form == nullptr) return;
    drawing::ViewOptions options;
    // Whole pixels, at least one: 28680 twips give 1912, and 10 twips give 1 instead of 0.
    options.width = std::max(1, inner_width_ / kTwipsPerPixel);
    options.height = std::max(1, inner_height_ / kTwipsPerPixel);
    CountingSink sink;
    const drawing::ViewReport report = drawing::DrawView(form->vdSt().Engine().Data(), options, sink);
    Record& seen = ThreadUser().record_;
    ++seen.paints;
    seen.painted_primitives = sink.count;
    seen.paint_cut = report.cut;
  }
  double DefaultFontPoints() override { return kDefaultFontPoints; }

 private:
  void Alive() const {
    if (!created_) Fail(kNoObject);
  }
  void SetInner(std::int32_t width, std::int32_t height) {
    inner_width_ = width;
    inner_height_ = height;
  }
  // Clearing both flags ends a running modal loop and makes a later Unload do nothing.
  void Destroy() {
    created_ = false;
    shown_ = false;
    ++ThreadUser().record_.windows_destroyed;
  }
  void UserCloses(CloseReason reason) {
    bool cancel = false;
    Step([&] { events_->Form_QueryUnload(cancel, reason); });
    // FrmCad cancels a User close after hiding, so the window survives; other reasons destroy it.
    if (!cancel) Destroy();
  }
  void Play(const Action& a) {
    switch (a.kind) {
      case Action::Kind::Type: name_ = a.text; break;
      case Action::Kind::Pick: Step([&] { events_->MenuClicked(a.command); }); break;
      case Action::Kind::Answer: break;  // no box is open: nothing to press
      case Action::Kind::Resize:
        // The script gives the inner size, so no frame is subtracted here, unlike in MoveWindow.
        SetInner(a.width, a.height);
        Step([&] { events_->Form_Resize(); });
        break;
      case Action::Kind::Close: UserCloses(a.reason); break;
    }
  }

  WindowEvents* events_ = nullptr;
  bool created_ = false, shown_ = false;
  std::int32_t inner_width_ = 0, inner_height_ = 0;
  std::map<Control, TwipsRect> controls_;
  std::string name_;
};

std::unique_ptr<Toolkit> MakeHeadlessToolkit() { return std::make_unique<HeadlessToolkit>(); }

}  // namespace vx::window::headless
