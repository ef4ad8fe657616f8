#pragma once
// A headless window toolkit that plays a scripted user, so that tests and the command line
// drive the modal preview as a person would: type a name into the name box, pick "&Save" or
// "&Load", answer the message box, resize or close the window.
//
// The script belongs to the calling thread (the window's thread). Each modal showing plays
// actions from the front of the script until one closes the window; when the script runs
// out the user closes the preview at once, so with no script a preview returns immediately.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "window/toolkit.h"

namespace vx::window::headless {

struct Action {
  enum class Kind { Type, Pick, Answer, Resize, Close };
  Kind kind = Kind::Close;
  std::string text;                            // Type: the name typed (replaces the box's text)
  MenuCommand command = MenuCommand::Save;     // Pick
  std::int32_t width = 0, height = 0;          // Resize: the new inner size in twips
  CloseReason reason = CloseReason::User;      // Close
};

inline Action TypeName(std::string text) {
  Action a;
  a.kind = Action::Kind::Type;
  a.text = std::move(text);
  return a;
}
inline Action Pick(MenuCommand command) {
  Action a;
  a.kind = Action::Kind::Pick;
  a.command = command;
  return a;
}
// Presses OK on the message box the previous action showed.
inline Action Answer() {
  Action a;
  a.kind = Action::Kind::Answer;
  return a;
}
inline Action ResizeTo(std::int32_t inner_width, std::int32_t inner_height) {
  Action a;
  a.kind = Action::Kind::Resize;
  a.width = inner_width;
  a.height = inner_height;
  return a;
}
inline Action CloseWindow(CloseReason reason = CloseReason::User) {
  Action a;
  a.kind = Action::Kind::Close;
  a.reason = reason;
  return a;
}

// What the user saw and did.
struct Record {
  std::vector<std::string> messages;         // message box texts, in order
  std::vector<std::string> names_shown;      // the name box's text at each modal showing
  int windows_created = 0;
  int windows_destroyed = 0;  // unloaded by the code or closed by the system
  int unanswered_messages = 0;  // boxes that no Answer action pressed (OK was pressed anyway)
  // The drawing view painted as the window paints it (the primitives counted, not drawn).
  int paints = 0;
  std::size_t painted_primitives = 0;  // of the last paint
  bool paint_cut = false;              // the last paint met the caps of the inserts
};

class ScriptedUser {
 public:
  // Replaces the script with these actions (and forgets what was recorded).
  void Script(std::vector<Action> actions);
  void Add(Action action) { script_.push_back(std::move(action)); }
  const Record& Seen() const { return record_; }
  std::size_t Remaining() const { return script_.size(); }

  // The screen the headless windows live on, in twips.
  std::int32_t screen_width = 28800, screen_height = 16200;

 private:
  friend class HeadlessToolkit;
  std::vector<Action> script_;
  Record record_;
};

// The scripted user of the calling thread.
ScriptedUser& ThreadUser();

// A window that nobody sees, played by ThreadUser().
std::unique_ptr<Toolkit> MakeHeadlessToolkit();

// Size of the frame around the inner area of a headless window (twips): borders, caption
// and menu bar, as a desktop window has them.
inline constexpr std::int32_t kFrameBorder = 60;
inline constexpr std::int32_t kCaptionHeight = 345;
inline constexpr std::int32_t kMenuHeight = 300;
// The default font of a headless window (points).
inline constexpr double kDefaultFontPoints = 8.25;

}  // namespace vx::window::headless
