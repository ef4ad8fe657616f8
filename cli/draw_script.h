#pragma once
// Drawing scripts for `vextrane draw`: one cad call a line, the method name then its
// arguments separated by blanks. Texts are in double quotes (\" and \\ are the only escapes;
// any other backslash stands for itself, so Windows paths need no doubling), arrays are
// [x0 y0 x1 y1 ...], a font is its size in points or - for none, integers may be written in
// hexadecimal (0x0000FF). Blank lines and lines starting with # are skipped.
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

struct ScriptParse {
  std::vector<ScriptCall> calls;
  std::string error;  // "line N: what is wrong"; empty when the whole script is valid
};

// Reads a whole script; on the first bad line it stops with the error.
ScriptParse ParseDrawScript(const std::string& text);

// Runs the calls on `target` in order.
void RunDrawScript(const std::vector<ScriptCall>& calls, cad& target);

// The methods a script may call, with their parameters, for the usage text.
std::vector<std::string> DrawScriptMethods();

}  // namespace vx::cli
