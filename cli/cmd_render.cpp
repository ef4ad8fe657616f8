// vextrane render FILE -o OUT.svg|OUT.png [--size WxH] [--background white|black]
// A picture of a DWG or DXF file, zoomed to the whole drawing.
#include <charconv>
#include <cstdio>

#include "cli/commands.h"
#include "cli/pictures.h"
#include "drawing/files/files.h"

namespace vx::cli {

namespace {

constexpr const char* kRenderUsage =
    "usage: vextrane render FILE -o OUT.svg|OUT.png [--size WxH] [--background white|black]\n";

int BadUsage(const char* what) {
  std::fprintf(stderr, "vextrane render: %s\n%s", what, kRenderUsage);
  return kExitUsage;
}

bool ParseInt(std::string_view text, int& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

// "WxH" with both sides within the picture limits.
bool ParseSize(const std::string& text, PictureOptions& options) {
  std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  if (!ParseInt(std::string_view(text).substr(0, x), w) || !ParseInt(std::string_view(text).substr(x + 1), h))
    return false;
  if (w < 1 || h < 1 || w > kMaxPictureSide || h > kMaxPictureSide) return false;
  options.width = w;
  options.height = h;
  return true;
}

}  // namespace

int RunRender(const Args& args) {
  std::string input, output;
  PictureOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool has_value = i + 1 < args.size();
    if (a == "-h" || a == "--help") {
      std::fputs(kRenderUsage, stdout);
      return kExitOk;
    } else if (a == "-o") {
      if (!has_value) return BadUsage("-o needs a file name");
      output = args[++i];
    } else if (a == "--size") {
      if (!has_value || !ParseSize(args[++i], options))
        return BadUsage("--size needs WIDTHxHEIGHT in pixels, each from 1 to 16384");
    } else if (a == "--background") {
      if (!has_value) return BadUsage("--background needs white or black");
      const std::string& b = args[++i];
      if (b == "white")
        options.black_background = false;
      else if (b == "black")
        options.black_background = true;
      else
        return BadUsage("--background needs white or black");
    } else if (!a.empty() && a[0] == '-') {
      return BadUsage(("unknown option " + a).c_str());
    } else if (input.empty()) {
      input = a;
    } else {
      return BadUsage("only one drawing file is rendered at a time");
    }
  }
  if (input.empty()) return BadUsage("no drawing file given");
  if (output.empty()) return BadUsage("no picture file given (-o OUT.svg or -o OUT.png)");

  drawing::Document doc;
  drawing::FileResult opened = drawing::OpenFile(doc, input);
  if (!opened.ok) {
    std::fprintf(stderr, "vextrane render: %s\n", opened.message.c_str());
    return kExitFailed;
  }
  std::string error = WritePicture(doc, output, options);
  if (!error.empty()) {
    std::fprintf(stderr, "vextrane render: %s\n", error.c_str());
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace vx::cli
