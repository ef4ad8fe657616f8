// The document's extended data into the blocks of an object's prefix.
#include "core/text_case.h"
#include "drawing/dwg/objects/eed_records.h"
#include "drawing/dwg/writer/writer_context.h"

namespace vx::drawing::dwg {

std::vector<EedBlock> EedOf(const WriterContext& ctx, const ExtendedData& data) {
  std::vector<EedBlock> out;
  auto layer_handle = [&](std::string_view name) -> Handle {
    const std::int64_t id = ctx.doc.FindLayer(name);
    return ctx.LayerOf(id < 0 ? 0 : static_cast<LayerId>(id));
  };
  for (const XDataGroup& group : data) {
    if (group.items.empty()) continue;
    auto app = ctx.applications.find(UpperText(group.application));
    if (app == ctx.applications.end()) continue;  // the plan registers every application used
    out.push_back(EedBlock{app->second, EedOfItems(group.items, ctx.stream.FileVersion(),
                                                   EedTextForm{ctx.text, ctx.code_page_number}, layer_handle)});
  }
  return out;
}

}  // namespace vx::drawing::dwg
