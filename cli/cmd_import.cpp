// vextrane import FILE [--json]
// What a host's loader receives from LoadEntities for a CAD file: one call a line ("Clear",
// "AddLine", "AddArc" with their arguments in the loader's order), or the same as JSON lines.
// The 32-bit values are written in the shortest form that reads back to the same float.
#include <charconv>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "cli/commands.h"
#include "component/cad.h"
#include "component/thread_control.h"
#include "drawing/engine.h"
#include "drawing/files/json.h"

namespace vx::cli {

namespace {

constexpr const char* kImportUsage = "usage: vextrane import FILE [--json]\n";

// Shortest decimal form of a float that reads back to it.
std::string FloatText(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec != std::errc{}) return "null";
  return std::string(buf, end);
}

// A loader that prints every call it receives.
class PrintingLoader final : public Loader {
 public:
  explicit PrintingLoader(bool json) : json_(json) {}

  void Clear() override { Emit("Clear", nullptr, {}); }
  void AddLine(std::string& layer, float& x1, float y1, float& x2, float y2) override {
    Emit("AddLine", &layer, {FloatText(x1), FloatText(y1), FloatText(x2), FloatText(y2)});
  }
  void AddArc(std::string& layer, float& cx, float cy, float& radius, Angle start, float end) override {
    std::string start_text = std::holds_alternative<std::int16_t>(start)
                                 ? std::to_string(std::get<std::int16_t>(start))
                                 : FloatText(std::get<float>(start));
    Emit("AddArc", &layer, {FloatText(cx), FloatText(cy), FloatText(radius), start_text, FloatText(end)});
  }

 private:
  void Emit(const char* call, const std::string* layer, std::initializer_list<std::string> args) {
    std::string line;
    if (json_) {
      line = std::string("{\"call\": \"") + call + "\"";
      if (layer) {
        line += ", \"layer\": " + drawing::JsonString(*layer) + ", \"args\": [";
        bool first = true;
        for (const std::string& a : args) {
          line += (first ? "" : ", ") + a;
          first = false;
        }
        line += "]";
      }
      line += "}";
    } else {
      line = call;
      if (layer) line += " " + drawing::JsonString(*layer);
      for (const std::string& a : args) line += " " + a;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }

  bool json_;
};

}  // namespace

int RunImport(const Args& args) {
  std::string file;
  bool json = false;
  for (const std::string& a : args) {
    if (a == "--json") json = true;
    else if (a == "-h" || a == "--help") {
      std::fputs(kImportUsage, stdout);
      return kExitOk;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "vextrane import: unknown option %s\n%s", a.c_str(), kImportUsage);
      return kExitUsage;
    } else if (file.empty()) file = a;
    else {
      std::fprintf(stderr, "vextrane import: one file only\n%s", kImportUsage);
      return kExitUsage;
    }
  }
  if (file.empty()) {
    std::fputs(kImportUsage, stderr);
    return kExitUsage;
  }
  // The import runs on an engine of its own (no window is needed to read a file).
  drawing::EngineControl control;
  SetThreadDrawingControl(&control);
  if (isatty(STDERR_FILENO)) std::fprintf(stderr, "reading %s ...\r", file.c_str());
  PrintingLoader loader(json);
  cad importer;
  bool ok = importer.LoadEntities(file, &loader);
  SetThreadDrawingControl(nullptr);
  if (isatty(STDERR_FILENO)) std::fprintf(stderr, "%*s\r", static_cast<int>(file.size() + 12), "");
  if (!ok) {
    const std::string& why = control.Engine().LastFileMessage();
    std::fprintf(stderr, "vextrane import: %s\n", why.empty() ? (file + ": the import failed").c_str() : why.c_str());
    return kExitFailed;
  }
  std::fflush(stdout);
  return kExitOk;
}

}  // namespace vx::cli
