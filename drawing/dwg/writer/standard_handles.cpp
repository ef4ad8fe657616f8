// The handles of the standard objects of a written file (writer_context.h).
#include "drawing/dwg/writer/writer_context.h"

namespace vx::drawing::dwg {

// Fields not set here keep their default, kNoHandle. Each one set must also be in the list of
// AllocateMissing, or a file read without that object would leave it with no handle.
StandardHandles FixedStandardHandles() {
  StandardHandles s;
  s.block_control = fixed::kBlockControl, s.layer_control = fixed::kLayerControl;
  s.style_control = fixed::kStyleControl, s.ltype_control = fixed::kLtypeControl;
  s.view_control = fixed::kViewControl, s.ucs_control = fixed::kUcsControl;
  s.vport_control = fixed::kVportControl, s.appid_control = fixed::kAppidControl;
  s.dimstyle_control = fixed::kDimstyleControl, s.vx_control = fixed::kVxControl;
  s.named_objects = fixed::kNamedObjects, s.group_dict = fixed::kGroupDict;
  s.layout_dict = fixed::kLayoutDict, s.mlinestyle_dict = fixed::kMlinestyleDict;
  s.plot_settings_dict = fixed::kPlotSettingsDict, s.plot_style_dict = fixed::kPlotStyleDict;
  s.plot_style_normal = fixed::kPlotStyleNormal, s.mlinestyle_standard = fixed::kMlinestyleStandard;
  s.style_standard = fixed::kStyleStandard, s.dimstyle_standard = fixed::kDimstyleStandard;
  s.vport_active = fixed::kVportActive;
  s.ltype_byblock = fixed::kLtypeByBlock, s.ltype_bylayer = fixed::kLtypeByLayer;
  // Only the first line style has a fixed handle; the others are numbered during the save.
  s.line_styles[0] = fixed::kLtypeContinuous;
  s.model_space = fixed::kModelSpace, s.model_block = fixed::kModelBlock;
  s.model_endblk = fixed::kModelEndblk, s.model_layout = fixed::kModelLayout;
  s.paper_space = fixed::kPaperSpace, s.paper_block = fixed::kPaperBlock;
  s.paper_endblk = fixed::kPaperEndblk, s.paper_layout = fixed::kPaperLayout;
  return s;
}

// Runs at the end of the constructor, once `keeping`, `next` and `standard` are set, and only for
// a document that keeps its handles: otherwise KeptOr would replace every handle with a new one.
void WriterContext::AllocateMissing() {
  StandardHandles& s = standard;
  // The order of the list decides which object gets which new handle. With a seed of 0x90 and only
  // the view control and layout dictionary lacking, they get 0x90 and 0x91, and `next` ends at
  // 0x92.
  for (FileHandle* h :
       {&s.block_control, &s.layer_control, &s.style_control, &s.ltype_control, &s.view_control,
        &s.ucs_control, &s.vport_control, &s.appid_control, &s.dimstyle_control, &s.vx_control,
        &s.named_objects, &s.group_dict, &s.layout_dict, &s.mlinestyle_dict, &s.plot_settings_dict,
        &s.plot_style_dict, &s.plot_style_normal, &s.mlinestyle_standard, &s.style_standard,
        &s.dimstyle_standard, &s.vport_active, &s.ltype_byblock, &s.ltype_bylayer, &s.line_styles[0],
        &s.model_space, &s.model_block, &s.model_endblk, &s.model_layout, &s.paper_space, &s.paper_block,
        &s.paper_endblk, &s.paper_layout})
    *h = KeptOr(*h);
}

}  // namespace vx::drawing::dwg
