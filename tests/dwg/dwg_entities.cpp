// Lists what our DWG reader takes from a file, one JSON object per entity, in the record form
// of the independent readers' scripts (type, handle, space, layer, colour, geometry), so that a
// test can compare the two. Usage: dwg_entities FILE.dwg
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "drawing/model/document.h"
#include "drawing/dwg/reader/dwg_reader.h"
#include "drawing/model/kinds.h"
#include "tests/support/json_text.h"

using namespace vx;
using namespace vx::drawing;

namespace {

// Strings that come out of the drawing (layer, block, pattern and tag names, texts) pass through
// here before they join a record; names fixed in the program are put between quotes by hand.
std::string Json(const std::string& s) { return vx::testing::JsonQuoted(s); }

// Seventeen significant digits are enough for a double to be read back as the same value, so a
// comparison sees no rounding from this step; 0.1 comes out as 0.10000000000000001.
std::string Num(double v) {
  // JSON has no form for NaN or infinity, and a bare "nan" would make the whole line unreadable to
  // a parser.
  if (!std::isfinite(v)) return "null";
  // The longest result has 24 characters (sign, 17 digits, point, and an exponent such as e+308),
  // so 32 leave room for the end mark.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string Pt(const Point& p) { return "[" + Num(p.x) + "," + Num(p.y) + "," + Num(p.z) + "]"; }

double Deg(double r) { return r * 180.0 / std::numbers::pi; }

// Builds the record in one string: the members common to all entities first, then those of the
// geometry. The handle is a parameter because the caller takes it from the read report, not from
// the entity.
void Print(const Document& doc, const Entity& e, std::uint64_t handle, const std::string& space) {
  char hbuf[24];
  // The cast makes the argument fit %llX whatever type uint64_t is on the platform. Handles have
  // no prefix or leading zeros: 0x8D is written "8D".
  std::snprintf(hbuf, sizeof hbuf, "%llX", static_cast<unsigned long long>(handle));
  // The object stays open until the final printf, so whatever is added in between must begin with
  // its own comma.
  std::string out = "{\"handle\":\"" + std::string(hbuf) + "\",\"space\":" + Json(space) +
                    ",\"layer\":" + Json(doc.LayerNameOf(e)) + ",\"color\":" + std::to_string(e.color) +
                    ",\"kind\":\"" + std::string(KindText(e)) + "\"";
  // The lowest byte is written first: 0x18C934 gives [52,201,24]. Without a true colour the member
  // is left out altogether, while "color" is written either way.
  if (e.true_color != kNoTrueColor)
    out += ",\"true_color\":[" + std::to_string(e.true_color & 0xFF) + "," + std::to_string((e.true_color >> 8) & 0xFF) +
           "," + std::to_string((e.true_color >> 16) & 0xFF) + "]";
  // The lambda is instantiated for each geometry type, and if constexpr drops the branches that do
  // not match; a plain if would not compile, since each branch uses fields that other types lack.
  VisitGeometry(
      [&](const auto& g) {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, LineGeom>) {
          out += ",\"type\":\"LINE\",\"start\":" + Pt(g.start) + ",\"end\":" + Pt(g.end);
        } else if constexpr (std::is_same_v<G, ArcGeom>) {
          out += ",\"type\":\"ARC\",\"center\":" + Pt(g.center) + ",\"radius\":" + Num(g.radius) +
                 ",\"start_angle\":" + Num(Deg(g.start_angle)) + ",\"end_angle\":" + Num(Deg(g.end_angle));
        } else if constexpr (std::is_same_v<G, CircleGeom>) {
          out += ",\"type\":\"CIRCLE\",\"center\":" + Pt(g.center) + ",\"radius\":" + Num(g.radius);
        } else if constexpr (std::is_same_v<G, EllipseGeom>) {
          // Unlike the angles of arcs, texts and inserts, the rotation and both parameters are
          // written as stored, without Deg.
          out += ",\"type\":\"ELLIPSE\",\"center\":" + Pt(g.center) + ",\"semi_major\":" + Num(g.semi_major) +
                 ",\"semi_minor\":" + Num(g.semi_minor) + ",\"rotation\":" + Num(g.rotation) +
                 ",\"start_param\":" + Num(g.start_angle) + ",\"end_param\":" + Num(g.end_angle);
        } else if constexpr (std::is_same_v<G, PolylineGeom>) {
          out += std::string(",\"type\":\"POLYLINE\",\"closed\":") + (g.closed ? "true" : "false") +
                 ",\"three_d\":" + (g.plines_3d ? "true" : "false") + ",\"vertices\":[";
          bool first = true;
          // Vertices are listed as the document stores them, so a closed outline that repeats its
          // first vertex at the end shows it twice.
          for (const Vertex& v : doc.VerticesOf(g.vertices)) {
            out += (first ? "[" : ",[") + Num(v.x) + "," + Num(v.y) + "," + Num(v.z) + "," + Num(v.bulge) + "]";
            first = false;
          }
          out += "]";
        } else if constexpr (std::is_same_v<G, TextGeom>) {
          const TextLayout& t = doc.LayoutOf(g);
          // Indexed by the number of the text's kind: the order here must follow that enumeration,
          // and a new kind needs its entry.
          static constexpr const char* kTypes[] = {"TEXT", "MTEXT", "ATTRIB", "ATTDEF"};
          out += std::string(",\"type\":\"") + kTypes[static_cast<int>(t.kind)] + "\",\"text\":" +
                 Json(doc.TextOf(g.text)) + ",\"insert\":" + Pt(g.point) + ",\"height\":" + Num(g.height) +
                 ",\"rotation\":" + Num(Deg(g.rotation));
          if (t.IsAttribute()) out += ",\"tag\":" + Json(doc.TextOf(t.tag));
        } else if constexpr (std::is_same_v<G, PointGeom>) {
          out += ",\"type\":\"POINT\",\"location\":" + Pt(g.location);
        } else if constexpr (std::is_same_v<G, InsertGeom>) {
          // The block is an index into doc.blocks, written as a name. An array stays one record
          // with its column and row counts; its copies are not listed.
          out += ",\"type\":\"INSERT\",\"name\":" + Json(doc.blocks[g.block].name) + ",\"insert\":" +
                 Pt(g.insertion) + ",\"scale\":" + Pt(g.scale) + ",\"rotation\":" + Num(Deg(g.rotation)) +
                 ",\"extrusion\":" + Pt(g.extrusion) + ",\"columns\":" + std::to_string(g.columns) +
                 ",\"rows\":" + std::to_string(g.rows);
        } else if constexpr (std::is_same_v<G, PolyfaceGeom>) {
          out += ",\"type\":\"POLYFACE\",\"vertex_count\":" + std::to_string(g.vertices.count) +
                 ",\"face_count\":" + std::to_string(g.faces.count);
        } else if constexpr (std::is_same_v<G, SolidGeom>) {
          out += std::string(",\"type\":\"") + (g.trace ? "TRACE" : "SOLID") + "\",\"corners\":[";
          bool first = true;
          for (const Vertex& v : doc.VerticesOf(g.corners)) {
            out += (first ? "[" : ",[") + Num(v.x) + "," + Num(v.y) + "," + Num(v.z) + "]";
            first = false;
          }
          out += "]";
        } else if constexpr (std::is_same_v<G, HatchGeom>) {
          out += ",\"type\":\"HATCH\",\"pattern\":" + Json(g.pattern.name) +
                 ",\"loops\":" + std::to_string(g.loops.size()) + ",\"pattern_lines\":" +
                 std::to_string(g.pattern.lines.size()) + ",\"pattern_scale\":" + Num(g.pattern.scale) +
                 ",\"pattern_angle\":" + Num(g.pattern.angle * 180 / std::numbers::pi);
        } else if constexpr (std::is_same_v<G, OtherGeom>) {
          // Here the type itself is a string held by the document, so it needs quoting like any
          // other text.
          out += ",\"type\":" + Json(doc.TextOf(g.type_name));
        } else if constexpr (std::is_same_v<G, DimensionGeom>) {
          // An index outside the block list stands for a dimension without a block and gives an
          // empty name.
          out += std::string(",\"type\":\"") + (g.arc ? "ARC_DIMENSION" : "DIMENSION") + "\",\"block\":" +
                 Json(g.block < doc.blocks.size() ? doc.blocks[g.block].name : std::string()) +
                 ",\"measurement\":" + Num(g.measurement) + ",\"definition\":" + Pt(g.definition);
        } else if constexpr (std::is_same_v<G, LeaderGeom>) {
          out += ",\"type\":\"LEADER\",\"vertices\":[";
          for (std::size_t k = 0; k < g.vertices.size(); ++k) out += (k ? "," : "") + Pt(g.vertices[k]);
          out += "]";
        } else if constexpr (std::is_same_v<G, SplineGeom>) {
          // An empty list gives "[]", so a spline's members are all present even when it has no
          // weights or fit points.
          auto points = [](const std::vector<Point>& list) {
            std::string t = "[";
            for (std::size_t k = 0; k < list.size(); ++k) t += (k ? "," : "") + Pt(list[k]);
            return t + "]";
          };
          auto numbers = [](const std::vector<double>& list) {
            std::string t = "[";
            for (std::size_t k = 0; k < list.size(); ++k) t += (k ? "," : "") + Num(list[k]);
            return t + "]";
          };
          out += ",\"type\":\"SPLINE\",\"degree\":" + std::to_string(g.degree) + ",\"knots\":" + numbers(g.knots) +
                 ",\"control_points\":" + points(g.control_points) + ",\"weights\":" + numbers(g.weights) +
                 ",\"fit_points\":" + points(g.fit_points);
        } else if constexpr (std::is_same_v<G, Face3dGeom>) {
          out += ",\"type\":\"3DFACE\",\"corners\":[";
          bool first = true;
          for (const Vertex& v : doc.VerticesOf(g.corners)) {
            out += (first ? "[" : ",[") + Num(v.x) + "," + Num(v.y) + "," + Num(v.z) + "]";
            first = false;
          }
          out += "]";
        } else if constexpr (std::is_same_v<G, MlineGeom>) {
          // Three arrays grow side by side, one element per vertex; their closing brackets are
          // added only when the record is put together.
          std::string vertices = "[", miters = "[", params = "[";
          for (std::size_t k = 0; k < g.vertices.size(); ++k) {
            const MlineVertex& v = g.vertices[k];
            vertices += (k ? "," : "") + Pt(v.point);
            miters += (k ? "," : "") + Pt(v.miter);
            // Parameters nest by vertex, then by segment: one vertex with the lists {0,1} and {0}
            // gives [[[0,1],[0]]].
            params += k ? ",[" : "[";
            for (std::size_t l = 0; l < v.segment_params.size(); ++l) {
              params += l ? ",[" : "[";
              for (std::size_t q = 0; q < v.segment_params[l].size(); ++q) params += (q ? "," : "") + Num(v.segment_params[l][q]);
              params += "]";
            }
            params += "]";
          }
          out += ",\"type\":\"MLINE\",\"scale\":" + Num(g.scale) + ",\"flags\":" + std::to_string(g.flags) +
                 ",\"base\":" + Pt(g.base) + ",\"vertices\":" + vertices + "],\"miters\":" + miters +
                 "],\"params\":" + params + "]";
        } else if constexpr (std::is_same_v<G, ModelerGeom>) {
          // Its description's size and form change with the version family: only its kind is listed.
          out += ",\"type\":\"" + std::string(ModelerName(g.kind)) + "\"";
        } else if constexpr (std::is_same_v<G, MeshGeom>) {
          // No oracle of this form lists meshes (check_native.py compares them with LibreDWG's own JSON).
          out += ",\"type\":\"MESH\"";
        } else if constexpr (std::is_same_v<G, WipeoutGeom>) {
          std::string clip = "[";
          for (std::size_t k = 0; k < g.clip.size(); ++k) clip += (k ? ",[" : "[") + Num(g.clip[k].x) + "," + Num(g.clip[k].y) + "]";
          out += ",\"type\":\"WIPEOUT\",\"origin\":" + Pt(g.origin) + ",\"u\":" + Pt(g.u) + ",\"v\":" + Pt(g.v) +
                 ",\"size\":[" + Num(g.width) + "," + Num(g.height) + "],\"clip_type\":" + std::to_string(g.clip_type) +
                 ",\"clip\":" + clip + "]";
        } else if constexpr (std::is_same_v<G, ToleranceGeom>) {
          out += ",\"type\":\"TOLERANCE\",\"insert\":" + Pt(g.insertion) + ",\"direction\":" + Pt(g.x_direction) +
                 ",\"text\":" + Json(g.text);
        } else if constexpr (std::is_same_v<G, XlineGeom> || std::is_same_v<G, RayGeom>) {
          out += std::string(",\"type\":\"") + (std::is_same_v<G, RayGeom> ? "RAY" : "XLINE") +
                 "\",\"start\":" + Pt(g.base) + ",\"direction\":" + Pt(g.direction);
        } else {
          // A geometry type without a branch above still compiles and yields a record, marked by
          // this type.
          out += ",\"type\":\"?\"";
        }
      },
      e.geometry);
  // The record is passed as an argument, not as the format, so percent signs in a drawing's texts
  // are printed as they are.
  std::printf("%s}\n", out.c_str());
}

}  // namespace

// Records go to standard output, messages to standard error, so a script can parse the first
// unfiltered. The exit status is 2 for wrong usage, 1 for a failed read and 0 otherwise, warnings
// included.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dwg_entities FILE.dwg\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration. Stream buffer iterators take every byte, white space too.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Document doc;
  dwg::ReadReport report;
  FileResult r = dwg::ReadDwg(doc, bytes, argv[1], &report);
  // No record has been printed yet, so a failed read leaves standard output empty.
  if (!r.ok) {
    std::fprintf(stderr, "%s\n", r.message.c_str());
    return 1;
  }
  // The report's handles run parallel to the document's entities: the same index must mean the
  // same entity in both.
  for (std::size_t i = 0; i < doc.entities.size(); ++i)
    Print(doc, doc.entities[i], report.entity_handles[i], "model");
  // A block's entities are listed once, under the block's definition, however often it is
  // inserted. Handles are indexed by block, then by entity.
  for (std::size_t b = 0; b < doc.blocks.size(); ++b)
    for (std::size_t i = 0; i < doc.blocks[b].entities.size(); ++i)
      Print(doc, doc.blocks[b].entities[i], report.block_handles[b][i], "block:" + doc.blocks[b].name);
  for (const std::string& w : report.warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
  // "entities" counts model space alone: with 6 entities there and 2 in a block, 8 records are
  // printed and the summary says 6.
  std::fprintf(stderr, "SUMMARY {\"version\":\"%s\",\"entities\":%zu,\"blocks\":%zu,\"layers\":%zu,\"warnings\":%zu}\n",
               report.version.c_str(), doc.entities.size(), doc.blocks.size(), doc.layers.size(),
               report.warnings.size());
  return 0;
}
