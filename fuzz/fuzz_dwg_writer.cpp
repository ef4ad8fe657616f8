// Fuzzes the DWG writer of every version: the input is a drawing script (the calls of
// `vextrane draw`, one a line), its document is written as DWG 2000, 2004, 2010, 2013 and 2018
// and each file is read back. Nothing may crash, hang or leak, and a file our writer made must
// read: a writer that refuses the document must say so with a CadError, never write a file
// that our reader rejects.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <span>
#include <sstream>
#include <string>

#include "cli/draw_script.h"
#include "component/cad.h"
#include "core/error.h"
#include "drawing/dwg/reader/dwg_reader.h"
#include "drawing/dwg/writer/dwg_writer.h"
#include "window/frm_cad.h"

using namespace vx;

namespace {

// A script stops at its first bad line; a long one is cut here so that one input does not
// draw for seconds.
constexpr std::size_t kMostCalls = 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  cad drawer;
  // Each input starts from an empty drawing (the thread's document outlives the call).
  drawer.Init("", 1.0f);
  std::size_t calls = 0;
  cli::ReadDrawScript(in, [&](const cli::ScriptCall& call) {
    if (++calls <= kMostCalls) cli::RunScriptCall(call, drawer);
  });
  const drawing::Document& doc = window::ThreadWindow().vdSt().Engine().Data();
  for (const drawing::dwg::WrittenVersion& v : drawing::dwg::kWrittenVersions) {
    std::string file;
    try {
      file = drawing::dwg::WriteDwg(doc, v.version);
    } catch (const CadError&) {
      continue;
    }
    drawing::Document back;
    const drawing::FileResult r =
        drawing::dwg::ReadDwg(back, std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()), "written.dwg");
    if (!r.ok) {
      std::fprintf(stderr, "our DWG %s file does not read back: %s\n", std::string(v.year).c_str(), r.message.c_str());
      std::abort();
    }
  }
  return 0;
}
