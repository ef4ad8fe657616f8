#pragma once
// The outputs that the drawing commands (draw, job) share: -o OUT, --svg F, --png F, --json.
#include <cstddef>
#include <string>

#include "cli/commands.h"
#include "drawing/model/document.h"

namespace vx::cli {

struct DrawingOutputs {
  std::string out, svg, png;
  bool json = false;

  bool Any() const { return !out.empty() || !svg.empty() || !png.empty() || json; }
};

enum class OptionTaken { NotAnOutput, Taken, MissingValue };

// Takes the output option at args[i] (and its value, moving i past it).
OptionTaken TakeOutputOption(const Args& args, std::size_t& i, DrawingOutputs& outputs);

// Writes the pictures and prints the JSON of a document; a picture that cannot be written is
// reported on stderr as "vextrane COMMAND: reason". Returns false when one could not.
bool WritePicturesAndJson(const char* command, const drawing::Document& doc,
                          const DrawingOutputs& outputs);

}  // namespace vx::cli
