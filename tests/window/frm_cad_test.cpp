// The export window with a scripted user: layout in twips, the file name rule, the modal
// preview with its Save and Load commands and their messages, close reasons, one window per
// thread.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "component/cad.h"
#include "drawing/files/files.h"
#include "drawing/model/kinds.h"
#include "window/frm_cad.h"
#include "window/headless/scripted_user.h"

namespace vx::window {
namespace {

using headless::Answer;
using headless::CloseWindow;
using headless::Pick;
using headless::ResizeTo;
using headless::ThreadUser;
using headless::TypeName;

// Drives the export window through a scripted user. A test queues steps with Script(), then calls
// cad::Save or Attiva, which shows the modal preview and plays them, and afterwards reads what
// happened from Seen(), the window's controls and the drawing. The thread's window and user
// outlive a single test, so the fixture unloads the window and empties the script on both sides of
// each one. Exact counts, such as one window created, hold only if nothing from an earlier test is
// still counted.
class FrmCadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UnloadThreadWindow();
    ThreadUser().Script({});
  }
  void TearDown() override {
    UnloadThreadWindow();
    ThreadUser().Script({});
    std::error_code ignored;
    // scratch_ stays empty in tests that never call TempDir(), and then there is nothing to
    // delete. The error_code overload keeps a failed removal from throwing out of TearDown.
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_, ignored);
  }
  // ThreadWindow() makes a window when the thread has none, so calling this after an unload yields
  // a new, empty drawing. Take the reference again after each unload.
  drawing::Document& Drawing() { return ThreadWindow().vdSt().Engine().Data(); }
  std::filesystem::path TempDir() {
    // The process id keeps parallel runs apart and the test name keeps tests apart. Repeated calls
    // within one test return the same folder.
    auto dir = std::filesystem::temp_directory_path() /
               ("vx_window_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    scratch_ = dir;
    return dir;
  }
  std::filesystem::path scratch_;
};

TEST(DrawingFileName, KeepsTheFoldersAndReplacesOnlyTheLastExtension) {
  // A dot counts as the start of an extension only after the last separator, which may be a
  // backslash or a slash: "C:\rev.2\panel" keeps its folder and gains ".DWG", while "panel.v3.dxf"
  // loses just ".dxf". An empty name gives the bare ".DWG" that the failed-save test relies on.
  const struct {
    const char* typed;
    const char* file;
  } cases[] = {
      {"C:\\out\\panel.dwg", "C:\\out\\panel.DWG"},
      {"panel", "panel.DWG"},
      {"C:\\rev.2\\panel", "C:\\rev.2\\panel.DWG"},
      {"/tmp/rev.2/panel", "/tmp/rev.2/panel.DWG"},
      {"C:\\rev.2/panel.v3.dxf", "C:\\rev.2/panel.v3.DWG"},
      {"", ".DWG"},
      {"panel.", "panel.DWG"},
      {"C:\\out.d\\", "C:\\out.d\\.DWG"},
  };
  for (const auto& k : cases) EXPECT_EQ(DrawingFileName(k.typed), k.file) << k.typed;
}

TEST_F(FrmCadTest, LoadSpansTheScreenAndLaysOutTheControls) {
  FrmCad& w = ThreadWindow();
  Toolkit& kit = w.Kit();
  const std::int32_t inner_w = kit.InnerWidth(), inner_h = kit.InnerHeight();
  // The window spans the screen width and its height less 200 twips; the frame takes the rest.
  EXPECT_EQ(inner_w, ThreadUser().screen_width - 2 * headless::kFrameBorder);
  // The border is taken off at top and bottom, and the caption and the menu bar also cost height,
  // though not width.
  EXPECT_EQ(inner_h, ThreadUser().screen_height - 200 - 2 * headless::kFrameBorder -
                         headless::kCaptionHeight - headless::kMenuHeight);
  EXPECT_EQ(kit.ControlRect(Control::Text1), (TwipsRect{1020, 0, inner_w - 1020, 345}));
  EXPECT_EQ(kit.ControlRect(Control::vdSt), (TwipsRect{0, 345, inner_w, inner_h - 345}));
  EXPECT_EQ(kit.ControlRect(Control::Label1), (TwipsRect{60, 90, 945, 315}));
  EXPECT_EQ(kit.NameText(), "Text1");
}

TEST_F(FrmCadTest, ResizingKeepsTheLayoutAndATooSmallWindowLeavesTheControls) {
  cad c;
  std::string name = "x";
  ThreadUser().Script({ResizeTo(5000, 3000), CloseWindow()});
  c.Save(name);
  Toolkit& kit = ThreadWindow().Kit();
  // Rectangles are left, top, width, height: 5000 - 1020 = 3980 for the name box and 3000 - 345 =
  // 2655 for the drawing.
  EXPECT_EQ(kit.ControlRect(Control::Text1), (TwipsRect{1020, 0, 3980, 345}));
  EXPECT_EQ(kit.ControlRect(Control::vdSt), (TwipsRect{0, 345, 5000, 2655}));
  // Too narrow for the name box and too low for the drawing: each move fails on its own.
  ThreadUser().Script({ResizeTo(900, 100), CloseWindow()});
  c.Save(name);
  // At 900 x 100 the sizes would be 900 - 1020 = -120 and 100 - 345 = -245, so both controls keep
  // the rectangles of the previous resize.
  EXPECT_EQ(kit.ControlRect(Control::Text1), (TwipsRect{1020, 0, 3980, 345}));
  EXPECT_EQ(kit.ControlRect(Control::vdSt), (TwipsRect{0, 345, 5000, 2655}));
  ThreadUser().Script({ResizeTo(6000, 100), CloseWindow()});
  c.Save(name);
  // Now just the height is too small: the name box widens to 6000 - 1020 = 4980, while the
  // drawing's move fails as a whole and it keeps even its old width of 5000.
  EXPECT_EQ(kit.ControlRect(Control::Text1), (TwipsRect{1020, 0, 4980, 345}));
  EXPECT_EQ(kit.ControlRect(Control::vdSt), (TwipsRect{0, 345, 5000, 2655}));
  EXPECT_EQ(kit.ControlRect(Control::Label1), (TwipsRect{60, 90, 945, 315}));
}

TEST_F(FrmCadTest, AFailedSaveAnswersErrorSavingWithTheName) {
  // An empty name box saves to ".DWG" in the working folder: make that a folder, so that
  // the save fails there.
  const auto dir = TempDir();
  std::filesystem::create_directories(dir / ".DWG");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  // The working folder belongs to the whole process. The destructor puts it back on every way out
  // of the test, before TearDown deletes the folder it points to.
  struct Back {
    std::filesystem::path to;
    ~Back() { std::filesystem::current_path(to); }
  } back{previous};
  const std::string missing = (dir / "no such folder" / "panel").string();
  // Each Answer() closes the message box opened by the Save before it. The count of unanswered
  // messages below confirms that both were dealt with.
  ThreadUser().Script({TypeName(missing + ".dwg"), Pick(MenuCommand::Save), Answer(),
                       TypeName(""), Pick(MenuCommand::Save), Answer(), CloseWindow()});
  cad c;
  std::string proposed = "host.dwg";
  // Save returns true although both writes failed: its result does not report the outcome of the
  // menu command, which the user learns from the message alone.
  EXPECT_TRUE(c.Save(proposed));
  EXPECT_EQ(ThreadUser().Seen().messages,
            (std::vector<std::string>{"ERROR SAVING: " + missing + ".DWG", "ERROR SAVING: .DWG"}));
  EXPECT_EQ(ThreadUser().Seen().unanswered_messages, 0);
  EXPECT_EQ(proposed, "host.dwg");  // the name left in the box is not handed back
}

TEST_F(FrmCadTest, ASaveThatWorksAnswersOk) {
  const auto dir = TempDir();
  drawing::Document probe;
  // An empty drawing is written first to find out whether saving works at all here. It uses its
  // own file name, so the later check for panel.DWG cannot be met by the probe.
  if (!drawing::SaveFile(probe, (dir / "probe.DWG").string()).ok) GTEST_SKIP() << "no DWG writer in this build";
  cad c;
  c.Init("", 1);
  c.DrawLine(0, 0, 10, 10, 0, 0, 0);
  const std::string file = (dir / "panel").string();
  ThreadUser().Script({TypeName(file), Pick(MenuCommand::Save), Answer(), CloseWindow()});
  std::string proposed = "x";
  c.Save(proposed);
  EXPECT_EQ(ThreadUser().Seen().messages, (std::vector<std::string>{"OK"}));
  EXPECT_TRUE(std::filesystem::exists(file + ".DWG"));
  c.Termina();
}

// A drawing holding a kind the file cannot carry is saved, and the message says what was left out.
TEST_F(FrmCadTest, ASaveThatLeavesEntitiesOutNamesThem) {
  const auto dir = TempDir();
  drawing::Document probe;
  if (!drawing::SaveFile(probe, (dir / "probe.DWG").string()).ok) GTEST_SKIP() << "no DWG writer in this build";
  cad c;
  c.Init("", 1);
  c.DrawLine(0, 0, 10, 10, 0, 0, 0);
  drawing::Document& doc = window::ThreadWindow().vdSt().Engine().Data();
  // The entity is put straight into the window's document. Its kind name is stored with AddText of
  // that same document, and the message later groups the omitted entities by this name.
  doc.entities.push_back(drawing::Entity{drawing::OtherGeom{doc.AddText("LIGHT")}});
  const std::string file = (dir / "panel").string();
  ThreadUser().Script({TypeName(file), Pick(MenuCommand::Save), Answer(), CloseWindow()});
  std::string proposed = "x";
  c.Save(proposed);
  EXPECT_EQ(ThreadUser().Seen().messages, (std::vector<std::string>{"OK\n1 entity not written: LIGHT 1"}));
  EXPECT_TRUE(std::filesystem::exists(file + ".DWG"));
  c.Termina();
}

TEST_F(FrmCadTest, LoadOfAFileThatCannotBeOpenedShowsNothingAndKeepsTheDrawing) {
  cad c;
  c.Init("", 1);
  c.DrawLine(0, 0, 10, 10, 0, 0, 0);
  // Counted after the drawing calls and right before the preview, so that the difference covers
  // the preview alone.
  const int zooms = ThreadWindow().vdSt().View().zoom_all_count;
  ThreadUser().Script({TypeName((TempDir() / "absent").string()), Pick(MenuCommand::Load), CloseWindow()});
  std::string proposed = "x";
  c.Save(proposed);
  EXPECT_TRUE(ThreadUser().Seen().messages.empty());
  EXPECT_EQ(Drawing().entities.size(), 1u);
  EXPECT_EQ(ThreadWindow().vdSt().View().zoom_all_count, zooms + 2);  // Attiva, then the Load command
  c.Termina();
}

TEST_F(FrmCadTest, LoadReplacesTheDrawingWithTheFile) {
  const auto dir = TempDir();
  const std::string file = (dir / "loaded").string();
  drawing::Document saved;
  saved.entities.push_back(drawing::Entity{drawing::LineGeom{{0, 0, 0}, {1, 2, 0}}});
  if (!drawing::SaveFile(saved, file + ".DWG").ok) GTEST_SKIP() << "no DWG writer in this build";
  cad c;
  c.Init("", 1);
  // The window starts with a rectangle and the file holds a line, so a single VDLINE afterwards
  // shows that Load neither kept the old content nor added to it.
  c.DrawRectangle(0, 0, 5, 5, 0, 0, 0);
  ThreadUser().Script({TypeName(file + ".dwg"), Pick(MenuCommand::Load), CloseWindow()});
  std::string proposed = "x";
  c.Save(proposed);
  ASSERT_EQ(Drawing().entities.size(), 1u);
  EXPECT_EQ(drawing::KindText(Drawing().entities[0]), "VDLINE");
  c.Termina();
}

TEST_F(FrmCadTest, ClosingThePreviewHidesItAndTheNextSaveShowsTheSameDrawing) {
  // "typed" is left in the box at the first close. The names recorded below show that the second
  // preview starts from its own proposed name instead.
  ThreadUser().Script({TypeName("typed"), CloseWindow()});
  cad c;
  c.Init("", 1);
  c.DrawLine(0, 0, 10, 10, 0, 0, 0);
  std::string first = "first.dwg", second = "second.dwg";
  FrmCad* window = &ThreadWindow();
  EXPECT_TRUE(c.Save(first));
  EXPECT_TRUE(c.Save(second));  // no script left: the user closes at once
  EXPECT_EQ(&ThreadWindow(), window);
  EXPECT_EQ(ThreadUser().Seen().names_shown, (std::vector<std::string>{"first.dwg", "second.dwg"}));
  EXPECT_EQ(ThreadUser().Seen().windows_created, 1);
  EXPECT_EQ(Drawing().entities.size(), 1u);
  c.Termina();
}

TEST_F(FrmCadTest, AttivaReturnsTheNameLeftInTheBox) {
  ThreadUser().Script({TypeName("C:\\out\\typed"), CloseWindow()});
  // Attiva hands back the text exactly as typed, whereas GetFileName applies the extension rule to
  // it.
  EXPECT_EQ(ThreadWindow().Attiva("proposed"), "C:\\out\\typed");
  EXPECT_EQ(ThreadWindow().GetFileName(), "C:\\out\\typed.DWG");
}

TEST_F(FrmCadTest, AnUnloadDiscardsTheDrawingAndTheNextAccessMakesAFreshWindow) {
  cad c;
  c.Init("", 1);
  c.DrawLine(0, 0, 10, 10, 0, 0, 0);
  // Without this difference the palette comparison after the unload would prove nothing.
  EXPECT_NE(Drawing().palette, drawing::StoredPalette());  // Init wrote entries 1 to 16
  UnloadThreadWindow();
  // This must be asked before Drawing() is called, because that call creates the next window.
  EXPECT_FALSE(ThreadWindowExists());
  EXPECT_EQ(ThreadUser().Seen().windows_destroyed, 1);
  EXPECT_TRUE(Drawing().entities.empty());
  EXPECT_EQ(Drawing().palette, drawing::StoredPalette());
  EXPECT_TRUE(ThreadWindowExists());
}

TEST_F(FrmCadTest, OnlyTheUsersCloseKeepsTheWindow) {
  const CloseReason others[] = {CloseReason::Code, CloseReason::Windows, CloseReason::TaskManager,
                                CloseReason::Owner};
  // Every pass unloads the window, so the next ThreadWindow() call starts with a new one.
  for (CloseReason reason : others) {
    FrmCad& w = ThreadWindow();
    bool cancel = false;
    w.Form_QueryUnload(cancel, reason);
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(w.Unloaded());
    EXPECT_FALSE(ThreadWindowExists());
  }
  FrmCad& w = ThreadWindow();
  bool cancel = false;
  w.Form_QueryUnload(cancel, CloseReason::User);
  // Setting cancel refuses the unload, which is how the window and its drawing survive a close by
  // the user.
  EXPECT_TRUE(cancel);
  EXPECT_FALSE(w.Unloaded());
  // A system close during the preview ends it and the window with it.
  ThreadUser().Script({CloseWindow(CloseReason::Windows)});
  w.Attiva("x");
  // The window behind w is gone after this Attiva, so only the thread's state is queried and w is
  // left alone.
  EXPECT_FALSE(ThreadWindowExists());
}

TEST_F(FrmCadTest, EachThreadHasItsOwnWindow) {
  FrmCad* mine = &ThreadWindow();
  FrmCad* theirs = nullptr;
  bool existed_there = true;
  std::thread t([&] {
    // Existence is read before ThreadWindow(), which would create the window and make the answer
    // true.
    existed_there = ThreadWindowExists();
    theirs = &ThreadWindow();
    UnloadThreadWindow();
  });
  t.join();
  EXPECT_FALSE(existed_there);
  // Only the addresses are compared, as the other thread has already unloaded its window. Mine
  // stayed alive throughout, so the two cannot share a reused address.
  EXPECT_NE(mine, theirs);
  EXPECT_EQ(&ThreadWindow(), mine);
}

TEST_F(FrmCadTest, TheWindowFontIsOneObjectWithTheDefaultSize) {
  auto font = ThreadWindow().Font();
  EXPECT_EQ(font, ThreadWindow().Font());
  EXPECT_EQ(font->Size(), headless::kDefaultFontPoints);
}

// A MINSERT of 32767 x 32767 cells and a block that inserts itself ten times, loaded into the
// window: it paints the parts up to the caps (and says so in the view), in bounded memory.
TEST_F(FrmCadTest, HostileFilesLoadedIntoTheWindowPaintInBoundedMemory) {
  const auto dir = TempDir();
  const std::string fixtures = std::string(VX_SOURCE_DIR) + "/tests/render/fixtures/";
  for (const char* name : {"minsert_32767", "self_insert"}) {
    SCOPED_TRACE(name);
    drawing::Document hostile;
    ASSERT_TRUE(drawing::OpenFile(hostile, fixtures + name + ".dxf").ok);
    const std::string file = (dir / name).string();
    // The fixtures are DXF, but the Load command opens the typed name with ".DWG", so each is
    // converted first.
    ASSERT_TRUE(drawing::SaveFile(hostile, file + ".DWG").ok);
    // A child process confines the memory limit and any crash to one fixture, and gives each
    // fixture its own peak memory figure.
    pid_t child = fork();
    if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer reserves far more address space than it uses
      // 512 << 20 is 512 MiB. Allocations beyond it fail in the child instead of exhausting the
      // machine.
      constexpr rlim_t kAddressSpace = 512u << 20;
      rlimit limit{kAddressSpace, kAddressSpace};
      setrlimit(RLIMIT_AS, &limit);
#endif
      ThreadUser().Script({TypeName(file + ".dwg"), Pick(MenuCommand::Load), CloseWindow()});
      cad c;
      c.Init("", 1);
      std::string proposed = "x";
      c.Save(proposed);
      const auto& seen = ThreadUser().Seen();
      // Painted at Attiva and again after the Load, the second time cut at the caps.
      const bool ok = seen.paints >= 2 && seen.paint_cut && seen.painted_primitives > 1000 && seen.messages.empty();
      // _exit skips the flushing of stdio as well as destructors and TearDown, so output is
      // flushed by hand and the child does not delete the scratch folder the parent still uses.
      std::fflush(stdout);
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this child alone, so the first fixture's peak cannot affect the
    // second's.
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    // The exit status below has a meaning only if the child exited by itself.
    ASSERT_TRUE(WIFEXITED(status)) << "the window's process was ended (signal " << WTERMSIG(status) << ")";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // 300 * 1024 kilobytes is 300 MiB of resident memory, a tighter bound than the address space
    // limit and one that also applies in sanitizer builds.
    EXPECT_LT(usage.ru_maxrss, 300L * 1024);  // kilobytes
  }
}

}  // namespace
}  // namespace vx::window
