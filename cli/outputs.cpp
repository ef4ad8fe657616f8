#include "cli/outputs.h"

#include <cstdio>

#include "cli/pictures.h"
#include "drawing/files/json.h"

namespace vx::cli {

OptionTaken TakeOutputOption(const Args& args, std::size_t& i, DrawingOutputs& outputs) {
  const std::string& a = args[i];
  if (a == "--json") {
    outputs.json = true;
    return OptionTaken::Taken;
  }
  std::string* target = a == "-o" ? &outputs.out : a == "--svg" ? &outputs.svg : a == "--png" ? &outputs.png : nullptr;
  if (!target) return OptionTaken::NotAnOutput;
  if (i + 1 >= args.size()) return OptionTaken::MissingValue;
  *target = args[++i];
  return OptionTaken::Taken;
}

bool WritePicturesAndJson(const char* command, const drawing::Document& doc,
                          const DrawingOutputs& outputs) {
  bool ok = true;
  for (const std::string& picture : {outputs.svg, outputs.png}) {
    if (picture.empty()) continue;
    const std::string why = WritePicture(doc, picture);
    if (!why.empty()) {
      std::fprintf(stderr, "vextrane %s: %s\n", command, why.c_str());
      ok = false;
    }
  }
  if (outputs.json) std::fputs((drawing::DocumentJson(doc) + "\n").c_str(), stdout);
  return ok;
}

}  // namespace vx::cli
