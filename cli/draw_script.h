#pragma once
// Drawing scripts for `vextrane draw`: one cad call a line, the method name then its
// arguments separated by blanks. Texts are in double quotes (\" and \\ are the only escapes;
// any other backslash stands for itself, so Windows paths need no doubling), arrays are
// [x0 y0 x1 y1 ...], a font is its size in points or - for none, integers may be written in
// hexadecimal (0x0000FF; up to 0xFFFFFFFF, the 32-bit pattern they spell, so 0xFFFFFFFF is
// -1 as a VB host's &HFFFFFFFF is), reals beyond the double range are infinities (1e999).
// Blank lines and lines starting with # are skipped.
//
// A script is read and run one line at a time, so that a script of any length takes the
// memory of one line besides what its calls draw.
#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "component/cad.h"

namespace vx::cli {

// One argument of a call, as its parameter takes it.
struct ScriptValue {
  std::string text;
  double number = 0;
  RealArray array;
  std::optional<double> font_points;  // none: "-"
};

struct ScriptCall {
  int line = 0;              // from 1
  std::size_t method = 0;    // position in the method table
  std::vector<ScriptValue> args;
};

// The longest line a script may have (a polygon of a million points takes about 20 MB).
inline constexpr std::size_t kMaxScriptLineBytes = std::size_t{64} << 20;

// Reads a script from `in` line by line and hands each call to `run` as soon as its line is
// read (the call is valid only during `run`). Stops at the first bad line and returns
// "line N: what is wrong"; the calls before it have been handed over. A line longer than
// kMaxScriptLineBytes, a NUL byte (no text file holds one) and a stream that fails are errors
// too. Empty when the whole script was read.
std::string ReadDrawScript(std::istream& in, const std::function<void(const ScriptCall&)>& run);

// Runs one call on `target`.
void RunScriptCall(const ScriptCall& call, cad& target);

// The methods a script may call, with their parameters, for the usage text.
std::vector<std::string> DrawScriptMethods();

}  // namespace vx::cli
