// Prints what our reader's field lists read from a DWG file's LAYOUT, VPORT, DIMSTYLE and
// MLINESTYLE objects, one JSON object per line, under the names LibreDWG's JSON gives the same
// fields (compare_objects.py compares the two). Handles are absolute; colours give their index
// and, from 2004, their method and value as eight hex digits ("rgb").
//
// usage: dwg_dump_objects FILE.dwg
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/dwg/container/dwg_file_map.h"
#include "drawing/dwg/objects/dimstyle.h"
#include "drawing/dwg/objects/layout.h"
#include "drawing/dwg/objects/mlinestyle.h"
#include "drawing/dwg/objects/vport.h"
#include "drawing/dwg/reader/object_source.h"
#include "tests/support/json_text.h"

namespace {

using namespace vx::drawing::dwg;

// Fixed type numbers of the table records, MLINESTYLE and LAYOUT (which files may also give
// a class's number).
constexpr std::uint16_t kTypeVport = 0x41, kTypeDimstyle = 0x45, kTypeMlinestyle = 0x49, kTypeLayout = 0x52;

// Keys and string values both pass through here, so a quote or a backslash in a layout's name
// cannot break the line.
std::string Quote(const std::string& s) { return vx::testing::JsonQuoted(s); }

// Seventeen significant digits bring any finite double back exactly when the text is parsed, so
// printing adds no difference to the comparison: 0.1 gives 0.10000000000000001. The longest such
// text, with sign and three-digit exponent, has 24 characters and fits the buffer.
std::string Num(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// One JSON object, its members in the order given.
struct Record {
  // Empty until the first member, then an open object without its closing brace.
  std::string text;
  // The value must already be JSON text, for it is appended as it stands. An empty text marks the
  // first member, which gets the opening brace; later ones get a comma. Int("a", 1) and then
  // Int("b", 2) leave {"a":1,"b":2 for Done to close. Nothing looks for a key used twice.
  void Raw(const char* key, const std::string& value) {
    text += (text.empty() ? "{" : ",");
    text += Quote(key) + ":" + value;
  }
  void Str(const char* key, const std::string& v) { Raw(key, Quote(v)); }
  // Narrower integers and bools widen to long long, so a bool prints as 0 or 1. An unsigned 16-bit
  // member stays positive, which is why signed values held that way are cast by the caller.
  void Int(const char* key, long long v) { Raw(key, std::to_string(v)); }
  void Real(const char* key, double v) { Raw(key, Num(v)); }
  void P2(const char* key, const Vec2& p) { Raw(key, "[" + Num(p.x) + "," + Num(p.y) + "]"); }
  void P3(const char* key, const Vec3& p) { Raw(key, "[" + Num(p.x) + "," + Num(p.y) + "," + Num(p.z) + "]"); }
  // The handle is wrapped in an object of its own and printed in decimal: 0x1F becomes
  // {"handle":31}. A zero handle is still written, as 0.
  void H(const char* key, Handle h) { Raw(key, "{\"handle\":" + std::to_string(h) + "}"); }
  // The value is padded to eight digits, so 0xC3 gives "000000c3", and with its NUL it needs 9 of
  // the 16 characters. Both members are written whatever the file's version.
  void Color(const char* key, const CmColor& c) {
    char rgb[16];
    std::snprintf(rgb, sizeof rgb, "%08x", static_cast<unsigned>(c.value));
    Raw(key, "{\"index\":" + std::to_string(c.index) + ",\"rgb\":\"" + rgb + "\"}");
  }
  // The brace goes on a copy, so the record itself stays open. A record without members would give
  // a lone "}", so at least one member has to be added first, as every caller here does.
  std::string Done() const { return text + "}"; }
};

// Comes first in each record, so every line opens with its kind and handle. The handle is a plain
// number here, not the object that H writes.
void Common(Record& r, const char* kind, Handle h) {
  r.Str("object", kind);
  r.Int("handle", static_cast<long long>(h));
}

// Our member names and the keys do not always agree: page_setup_name goes under printer_cfg_file,
// printer_config under paper_size, and paper_size under canonical_media_name. Take care not to
// pair them by likeness of name. Members outside the file's version are left out altogether, not
// printed with a default.
std::string Layout(const LayoutObject& o, Handle h, Version v) {
  Record r;
  Common(r, "LAYOUT", h);
  r.Str("plotsettings.printer_cfg_file", o.page_setup_name);
  r.Str("plotsettings.paper_size", o.printer_config);
  r.Int("plotsettings.plot_flags", o.plot_flags);
  r.Real("plotsettings.left_margin", o.left_margin);
  r.Real("plotsettings.bottom_margin", o.bottom_margin);
  r.Real("plotsettings.right_margin", o.right_margin);
  r.Real("plotsettings.top_margin", o.top_margin);
  r.Real("plotsettings.paper_width", o.paper_width);
  r.Real("plotsettings.paper_height", o.paper_height);
  r.Str("plotsettings.canonical_media_name", o.paper_size);
  r.P2("plotsettings.plot_origin", o.plot_origin);
  r.Int("plotsettings.plot_paper_unit", o.paper_units);
  r.Int("plotsettings.plot_rotation_mode", o.plot_rotation);
  r.Int("plotsettings.plot_type", o.plot_type);
  r.P2("plotsettings.plot_window_ll", o.window_min);
  r.P2("plotsettings.plot_window_ur", o.window_max);
  // The version tests compare enumerators with >=, so they rely on Version being declared in order
  // of release.
  if (v >= Version::R2004) r.H("plotsettings.plotview", o.plot_view);
  r.Real("plotsettings.paper_units", o.paper_units_scale);
  r.Real("plotsettings.drawing_units", o.drawing_units_scale);
  r.Str("plotsettings.stylesheet", o.style_sheet);
  r.Int("plotsettings.std_scale_type", o.scale_type);
  r.Real("plotsettings.std_scale_factor", o.scale_factor);
  r.P2("plotsettings.paper_image_origin", o.paper_image_origin);
  if (v >= Version::R2004) {
    r.Int("plotsettings.shadeplot_type", o.shade_plot_mode);
    r.Int("plotsettings.shadeplot_reslevel", o.shade_plot_res_level);
    r.Int("plotsettings.shadeplot_customdpi", o.shade_plot_custom_dpi);
  }
  if (v >= Version::R2007) r.H("plotsettings.shadeplot", o.shade_plot_visual_style);
  r.Str("layout_name", o.name);
  r.Int("tab_order", o.tab_order);
  r.Int("layout_flags", o.flags);
  // The first and fourth point of the layout: the ODA's references call them the UCS origin
  // and the insertion base, LibreDWG the other way round; they are compared by place.
  r.P3("INSBASE", o.ucs_origin);
  r.P2("LIMMIN", o.limits_min);
  r.P2("LIMMAX", o.limits_max);
  r.P3("UCSORG", o.insertion_base);
  r.P3("UCSXDIR", o.ucs_x);
  r.P3("UCSYDIR", o.ucs_y);
  r.Real("ucs_elevation", o.elevation);
  r.Int("UCSORTHOVIEW", o.ortho_view);
  r.P3("EXTMIN", o.extents_min);
  r.P3("EXTMAX", o.extents_max);
  r.H("block_header", o.block_record);
  r.H("active_viewport", o.active_viewport);
  r.H("base_ucs", o.base_ucs);
  r.H("named_ucs", o.named_ucs);
  if (v >= Version::R2004) {
    // The array is built by hand and handed to Raw, because Str would turn it into a quoted
    // string. The comma goes before each element but the first: handles 5 and 6 give
    // [{"handle":5},{"handle":6}], and no viewports give [].
    std::string list = "[";
    for (std::size_t i = 0; i < o.viewports.size(); ++i)
      list += (i ? "," : "") + std::string("{\"handle\":") + std::to_string(o.viewports[i]) + "}";
    r.Raw("viewports", list + "]");
  }
  return r.Done();
}

// The name comes from the part shared by table records (entry), the rest from the viewport itself.
// For a file before 2007 the line has neither the light and colour keys nor the grid, background,
// visual style and sun keys.
std::string Vport(const VportObject& o, Handle h, Version v) {
  Record r;
  Common(r, "VPORT", h);
  r.Str("name", o.entry.name);
  r.Real("VIEWSIZE", o.view_height);
  r.Real("view_width", o.view_width);
  r.P2("VIEWCTR", o.view_center);
  r.P3("view_target", o.view_target);
  r.P3("VIEWDIR", o.view_dir);
  r.Real("VIEWTWIST", o.view_twist);
  r.Real("LENSLENGTH", o.lens_length);
  r.Real("FRONTZ", o.front_clip);
  r.Real("BACKZ", o.back_clip);
  r.Int("VIEWMODE", o.view_mode);
  r.Int("render_mode", o.render_mode);
  if (v >= Version::R2007) {
    r.Int("use_default_lights", o.use_default_lights);
    r.Int("default_lightning_type", o.default_lighting_type);
    r.Real("brightness", o.brightness);
    r.Real("contrast", o.contrast);
    r.Color("ambient_color", o.ambient_color);
  }
  r.P2("lower_left", o.lower_left);
  r.P2("upper_right", o.upper_right);
  r.Int("UCSFOLLOW", o.ucs_follow);
  r.Int("circle_zoom", o.circle_zoom);
  r.Int("FASTZOOM", o.fast_zoom);
  r.Int("UCSICON", o.ucs_icon);
  r.Int("GRIDMODE", o.grid_mode);
  r.P2("GRIDUNIT", o.grid_unit);
  r.Int("SNAPMODE", o.snap_mode);
  r.Int("SNAPSTYLE", o.snap_style);
  r.Int("SNAPISOPAIR", o.snap_isopair);
  r.Real("SNAPANG", o.snap_angle);
  r.P2("SNAPBASE", o.snap_base);
  r.P2("SNAPUNIT", o.snap_unit);
  // Our field list has no name for this member; it is compared under the name LibreDWG gives it.
  r.Int("ucs_at_origin", o.unknown);
  r.Int("UCSVP", o.ucs_per_viewport);
  r.P3("ucsorg", o.ucs_origin);
  r.P3("ucsxdir", o.ucs_x);
  r.P3("ucsydir", o.ucs_y);
  r.Real("ucs_elevation", o.ucs_elevation);
  r.Int("UCSORTHOVIEW", o.ucs_ortho_type);
  if (v >= Version::R2007) {
    r.Int("grid_flags", o.grid_flags);
    r.Int("grid_major", o.grid_major);
    r.H("background", o.background);
    r.H("visualstyle", o.visual_style);
    r.H("sun", o.sun);
  }
  // These two handles stand outside the version test above and are printed for every file.
  r.H("named_ucs", o.named_ucs);
  r.H("base_ucs", o.base_ucs);
  return r.Done();
}

// The variables sit in o.v, while the name, the flag and the handles belong to the object itself.
// A key is DIM and the member's name in capitals; among the variables only DIMATFIT, taken from
// fit, departs from this.
std::string Dimstyle(const DimstyleObject& o, Handle h, Version v) {
  const DimVars& d = o.v;
  Record r;
  Common(r, "DIMSTYLE", h);
  r.Str("name", o.entry.name);
  // The comma operator runs its calls from left to right, so the members keep the order in which
  // they are written here.
  r.Str("DIMPOST", d.post), r.Str("DIMAPOST", d.apost);
  r.Real("DIMSCALE", d.scale), r.Real("DIMASZ", d.asz), r.Real("DIMEXO", d.exo), r.Real("DIMDLI", d.dli);
  r.Real("DIMEXE", d.exe), r.Real("DIMRND", d.rnd), r.Real("DIMDLE", d.dle), r.Real("DIMTP", d.tp);
  r.Real("DIMTM", d.tm);
  r.Int("DIMTOL", d.tol), r.Int("DIMLIM", d.lim), r.Int("DIMTIH", d.tih), r.Int("DIMTOH", d.toh);
  r.Int("DIMSE1", d.se1), r.Int("DIMSE2", d.se2), r.Int("DIMTAD", d.tad), r.Int("DIMZIN", d.zin);
  r.Int("DIMAZIN", d.azin);
  r.Real("DIMTXT", d.txt), r.Real("DIMCEN", d.cen), r.Real("DIMTSZ", d.tsz), r.Real("DIMALTF", d.altf);
  r.Real("DIMLFAC", d.lfac), r.Real("DIMTVP", d.tvp), r.Real("DIMTFAC", d.tfac), r.Real("DIMGAP", d.gap);
  r.Real("DIMALTRND", d.altrnd);
  r.Int("DIMALT", d.alt), r.Int("DIMALTD", d.altd), r.Int("DIMTOFL", d.tofl), r.Int("DIMSAH", d.sah);
  r.Int("DIMTIX", d.tix), r.Int("DIMSOXD", d.soxd);
  r.Color("DIMCLRD", d.clrd), r.Color("DIMCLRE", d.clre), r.Color("DIMCLRT", d.clrt);
  r.Int("DIMADEC", d.adec), r.Int("DIMDEC", d.dec), r.Int("DIMTDEC", d.tdec), r.Int("DIMALTU", d.altu);
  r.Int("DIMALTTD", d.alttd), r.Int("DIMAUNIT", d.aunit), r.Int("DIMFRAC", d.frac);
  r.Int("DIMLUNIT", d.lunit), r.Int("DIMDSEP", d.dsep), r.Int("DIMTMOVE", d.tmove), r.Int("DIMJUST", d.just);
  r.Int("DIMSD1", d.sd1), r.Int("DIMSD2", d.sd2), r.Int("DIMTOLJ", d.tolj), r.Int("DIMTZIN", d.tzin);
  r.Int("DIMALTZ", d.altz), r.Int("DIMALTTZ", d.alttz), r.Int("DIMUPT", d.upt), r.Int("DIMATFIT", d.fit);
  // Read as signed 16-bit numbers, so that special negative weights keep their sign: 0xFFFE prints
  // as -2, where an unsigned member would widen to 65534.
  r.Int("DIMLWD", static_cast<std::int16_t>(d.lwd)), r.Int("DIMLWE", static_cast<std::int16_t>(d.lwe));
  if (v >= Version::R2007) {
    r.Real("DIMFXL", d.fxl), r.Real("DIMJOGANG", d.jogang), r.Int("DIMTFILL", d.tfill);
    r.Color("DIMTFILLCLR", d.tfillclr), r.Int("DIMARCSYM", d.arcsym), r.Int("DIMFXLON", d.fxlon);
  }
  if (v >= Version::R2010) {
    r.Int("DIMTXTDIRECTION", d.txtdirection);
    r.Real("DIMALTMZF", d.altmzf), r.Str("DIMALTMZS", d.altmzs);
    r.Real("DIMMZF", d.mzf), r.Str("DIMMZS", d.mzs);
  }
  r.Int("flag0", o.flag);
  r.H("DIMTXSTY", o.txsty), r.H("DIMLDRBLK", o.ldrblk), r.H("DIMBLK", o.blk);
  r.H("DIMBLK1", o.blk1), r.H("DIMBLK2", o.blk2);
  // The commas make the three calls one statement under the if. With semicolons the last two would
  // run for older files as well.
  if (v >= Version::R2007) r.H("DIMLTYPE", o.ltype), r.H("DIMLTEX1", o.ltex1), r.H("DIMLTEX2", o.ltex2);
  return r.Done();
}

std::string Mlinestyle(const MlinestyleObject& o, Handle h, Version v) {
  Record r;
  Common(r, "MLINESTYLE", h);
  r.Str("name", o.name);
  r.Str("description", o.description);
  r.Int("flag", o.flags);
  r.Color("fill_color", o.fill_color);
  r.Real("start_angle", o.start_angle);
  r.Real("end_angle", o.end_angle);
  // Each element is a Record of its own, closed by Done and joined in the order of the style; a
  // style without elements gives [].
  std::string lines = "[";
  for (std::size_t i = 0; i < o.elements.size(); ++i) {
    const MlineElement& e = o.elements[i];
    Record l;
    l.Real("offset", e.offset);
    l.Color("color", e.color);
    // Exactly one linetype key is written: a handle from R2018 on, an index before. The index is
    // printed as a signed 16-bit number, so 0xFFFF becomes -1.
    if (v >= Version::R2018) l.H("lt_ltype", e.ltype_handle);
    else l.Int("lt_index", static_cast<std::int16_t>(e.ltype));
    lines += (i ? "," : "") + l.Done();
  }
  r.Raw("lines", lines + "]");
  return r.Done();
}

}  // namespace

// Returns 2 for a wrong call, 1 when an exception ends the run, and 0 otherwise, even if single
// objects gave error lines.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: dwg_dump_objects FILE.dwg\n";
    return 2;
  }
  // Binary mode matters: a text stream on Windows would turn CR LF into LF and move every later
  // offset. A path that does not open yields an empty vector, just as an empty file does.
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    const FileMap map = ReadFileMap(bytes);
    const reading::ObjectSource src(map);
    const Version v = map.version;
    for (std::size_t i = 0; i < src.Count(); ++i) {
      // These lookups stand outside the inner try, so an exception from one of them leaves the
      // loop instead of becoming an error line.
      const std::uint16_t type = src.TypeAt(i);
      const Handle h = src.HandleAt(i);
      // Only numbers from kFirstClass on are looked up among the file's classes; for a fixed type
      // cls stays null, hence the null test before dxf_name is read.
      const DwgClass* cls = type >= reading::kFirstClass ? map.ClassOf(type) : nullptr;
      // A damaged object costs only its own line. Each function returns its whole text before any
      // of it is printed, so a failure leaves no half line behind. Objects of other types print
      // nothing.
      try {
        if (type == kTypeLayout || (cls != nullptr && cls->dxf_name == "LAYOUT")) std::cout << Layout(src.Read<LayoutObject>(i), h, v) << "\n";
        else if (type == kTypeVport) std::cout << Vport(src.Read<VportObject>(i), h, v) << "\n";
        else if (type == kTypeDimstyle) std::cout << Dimstyle(src.Read<DimstyleObject>(i), h, v) << "\n";
        else if (type == kTypeMlinestyle) std::cout << Mlinestyle(src.Read<MlinestyleObject>(i), h, v) << "\n";
      } catch (const DwgFormatError& e) {
        std::cout << "{\"handle\":" << h << ",\"error\":" << Quote(e.what()) << "}\n";
      }
    }
  } catch (const std::exception& e) {
    // Goes to the error stream, so standard output holds nothing but JSON lines; those already
    // printed stay.
    std::cerr << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
