#include "drawing/model/modeler_edges.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "drawing/model/geometry.h"

namespace vx::drawing {

namespace {

// The SAT header: a version line, then (from version 200) a product line and a units line.
constexpr int kMaxHeaderLines = 3;
// The numbers of an ellipse-curve after its header: centre, normal, major axis, ratio.
constexpr std::size_t kEllipseNumbers = 10;
// A transform's numbers: three rows of its matrix, the translation and the scale.
constexpr std::size_t kTransformNumbers = 13;
constexpr std::string_view kSabSignature = "ACIS BinaryFile";

Point Add(const Point& a, const Point& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point Sub(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point Scale(const Point& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point Cross(const Point& a, const Point& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The records of a SAT text as one list of tokens with each record's first token; strings
// written with a length ("@7 unknown") are left out, so a '#' inside one ends nothing.
struct Records {
  std::vector<std::string_view> tokens;
  std::vector<std::size_t> starts;  // one per record, and the end of the last

  std::size_t Count() const { return starts.size() - 1; }
  std::span<const std::string_view> Of(std::size_t i) const {
    return std::span<const std::string_view>(tokens).subspan(starts[i], starts[i + 1] - starts[i]);
  }
  std::string_view Name(std::size_t i) const { return Of(i).empty() ? std::string_view() : Of(i).front(); }
};

template <class T>
std::optional<T> Number(std::string_view token) {
  T value{};
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return value;
}

bool IsIndex(std::string_view token) {
  return token.size() > 1 && token[0] == '-' && Number<std::int64_t>(token).has_value();
}

// Whether a line is a record's start: a name (after any index) and then a pointer. The header
// before the first record is one line (version 106) or three (a product and a units line).
bool StartsRecord(std::string_view line) {
  std::vector<std::string_view> first;
  std::size_t at = 0;
  while (first.size() < 3 && at < line.size()) {
    const std::size_t begin = line.find_first_not_of(" \t\r", at);
    if (begin == std::string_view::npos) break;
    const std::size_t end = std::min(line.find_first_of(" \t\r", begin), line.size());
    first.push_back(line.substr(begin, end - begin));
    at = end;
  }
  const std::size_t name = !first.empty() && IsIndex(first[0]) ? 1 : 0;
  return first.size() > name + 1 && first[name + 1].starts_with('$');
}

Records Split(std::string_view text) {
  Records r;
  std::size_t at = 0;
  for (int line = 0; line < kMaxHeaderLines && at < text.size(); ++line) {
    if (line > 0 && StartsRecord(text.substr(at, text.find('\n', at) - at))) break;
    const std::size_t end = text.find('\n', at);
    at = end == std::string_view::npos ? text.size() : end + 1;
  }
  r.starts.push_back(0);
  auto space = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  bool record_open = false;
  while (at < text.size() && r.starts.size() <= kMaxSatRecords) {
    if (space(text[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && !space(text[end])) ++end;
    std::string_view token = text.substr(at, end - at);
    at = end;
    if (token.size() > 1 && token[0] == '@') {
      // A counted string: its length, a space, then that many characters.
      const auto length = Number<std::size_t>(token.substr(1));
      if (length) at = *length < text.size() - at ? at + 1 + *length : text.size();
      continue;
    }
    if (token == "End-of-ACIS-data") break;
    if (token == "#") {
      r.starts.push_back(r.tokens.size());
      record_open = false;
      continue;
    }
    // A record's leading index ("-12 edge ...") is not part of it.
    if (!record_open && IsIndex(token)) continue;
    r.tokens.push_back(token);
    record_open = true;
  }
  if (r.starts.back() != r.tokens.size()) r.starts.push_back(r.tokens.size());  // a truncated last record
  return r;
}

// The record a "$N" token points to, if it lies in the text.
std::optional<std::size_t> Pointer(const Records& r, std::string_view token) {
  if (token.size() < 2 || token[0] != '$') return std::nullopt;
  const auto n = Number<std::int64_t>(token.substr(1));
  if (!n || *n < 0 || static_cast<std::uint64_t>(*n) >= r.Count()) return std::nullopt;
  return static_cast<std::size_t>(*n);
}

// The records record i points to whose name passes `wanted`, in order.
template <class F>
std::vector<std::size_t> PointersTo(const Records& r, std::size_t i, F wanted) {
  std::vector<std::size_t> out;
  for (std::string_view t : r.Of(i))
    if (const auto p = Pointer(r, t); p && wanted(r.Name(*p))) out.push_back(*p);
  return out;
}

// The first `count` numbers after the last pointer of record i (its header ends there).
bool Numbers(const Records& r, std::size_t i, std::size_t count, std::vector<double>& out) {
  const auto tokens = r.Of(i);
  std::size_t k = tokens.size();
  while (k > 0 && !tokens[k - 1].starts_with('$')) --k;
  out.clear();
  for (; k < tokens.size() && out.size() < count; ++k) {
    const auto v = Number<double>(tokens[k]);
    if (!v) break;
    out.push_back(*v);
  }
  return out.size() == count;
}

struct Transform {
  Point rows[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Point shift;
  double scale = 1;
  Point Apply(const Point& p) const {
    return Add(Scale(Add(Add(Scale(rows[0], p.x), Scale(rows[1], p.y)), Scale(rows[2], p.z)), scale), shift);
  }
  Point Turn(const Point& v) const {
    return Scale(Add(Add(Scale(rows[0], v.x), Scale(rows[1], v.y)), Scale(rows[2], v.z)), scale);
  }
};

// The transform a body record points to (points map as rows: p' = scale (p R) + shift).
Transform BodyTransform(const Records& r) {
  Transform m;
  std::vector<double> n;
  for (std::size_t i = 0; i < r.Count(); ++i) {
    if (r.Name(i) != "body") continue;
    for (std::size_t t : PointersTo(r, i, [](std::string_view s) { return s == "transform"; })) {
      if (!Numbers(r, t, kTransformNumbers, n)) continue;
      for (int row = 0; row < 3; ++row) m.rows[row] = {n[row * 3], n[row * 3 + 1], n[row * 3 + 2]};
      m.shift = {n[9], n[10], n[11]};
      m.scale = n[12];
      return m;
    }
  }
  return m;
}

std::optional<Point> VertexPoint(const Records& r, std::size_t vertex) {
  std::vector<double> n;
  for (std::size_t p : PointersTo(r, vertex, [](std::string_view s) { return s == "point"; }))
    if (Numbers(r, p, 3, n)) return Point{n[0], n[1], n[2]};
  return std::nullopt;
}

// An elliptic edge from its curve's record: between the parameters of its end points, along
// the curve's direction where the edge runs forward, against it where reversed.
bool EllipseEdge(const Records& r, std::size_t curve, bool same_vertex, bool reversed, const Point& from,
                 const Point& to, BodyEdge& e) {
  std::vector<double> n;
  if (!Numbers(r, curve, kEllipseNumbers, n)) return false;
  const Point center{n[0], n[1], n[2]}, normal{n[3], n[4], n[5]}, major{n[6], n[7], n[8]};
  const double normal_length = std::sqrt(Dot(normal, normal));
  const double major_squared = Dot(major, major);
  if (!(normal_length > 0) || !(major_squared > 0) || !(n[9] > 0)) return false;
  const Point minor = Scale(Cross(normal, major), n[9] / normal_length);
  const double minor_squared = Dot(minor, minor);
  if (!(minor_squared > 0)) return false;
  auto parameter = [&](const Point& p) {
    const Point d = Sub(p, center);
    return std::atan2(Dot(d, minor) / minor_squared, Dot(d, major) / major_squared);
  };
  const double a = parameter(reversed ? to : from), b = parameter(reversed ? from : to);
  double sweep = std::fmod(b - a, kTwoPi);
  if (sweep < 0) sweep += kTwoPi;
  if (same_vertex || sweep == 0) sweep = kTwoPi;
  e.conic = true;
  e.center = center;
  e.major = major;
  e.minor = minor;
  e.t0 = a;
  e.sweep = sweep;
  return true;
}

// SAB, the binary form, as the SAT text of the same records (version 700 layout): each value
// is a tag byte and its data. Record names come as identifiers (a sub-identifier joins the next
// one with '-'), pointers and integers as 4 bytes, doubles as 8, positions and vectors as three
// doubles, logicals as a tag of their own (0 the first of the pair: "forward", 1 the second),
// strings with a 1-byte length (left out). A tag not among these ends the reading there.
enum SabTag : unsigned char {
  kSabInt = 0x04,
  kSabDouble = 0x06,
  kSabString = 0x07,
  kSabTrue = 0x0a,
  kSabFalse = 0x0b,
  kSabPointer = 0x0c,
  kSabIdent = 0x0d,
  kSabSubIdent = 0x0e,
  kSabRecordEnd = 0x11,
  kSabPosition = 0x13,
  kSabVector = 0x14,
};
// The signature, then the version, record count, body count and flags as 4-byte integers.
constexpr std::size_t kSabHeaderBytes = kSabSignature.size() + 16;
constexpr std::size_t kSabInt32 = 4, kSabFloat64 = 8;

std::string SatOfSab(std::string_view b) {
  std::string out = "700 0 1 0\n";
  std::size_t at = kSabHeaderBytes;
  bool in_record = false;
  auto le = [&](std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t k = 0; k < n; ++k) v |= std::uint64_t{static_cast<unsigned char>(b[at + k])} << (8 * k);
    at += n;
    return v;
  };
  auto number = [&](double v) {
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, v);
    out.append(text, r.ptr).push_back(' ');
  };
  auto real = [&] {
    const std::uint64_t bits = le(kSabFloat64);
    double v;
    static_assert(sizeof v == sizeof bits);
    std::memcpy(&v, &bits, sizeof v);
    number(v);
  };
  std::size_t records = 0;
  while (at < b.size() && records < kMaxSatRecords) {
    const auto tag = static_cast<unsigned char>(b[at++]);
    const std::size_t left = b.size() - at;
    if (tag == kSabIdent || tag == kSabSubIdent || tag == kSabString) {
      if (left < 1 || static_cast<unsigned char>(b[at]) > left - 1) break;
      const std::size_t n = static_cast<unsigned char>(b[at++]);
      const std::string_view text = b.substr(at, n);
      at += n;
      if (tag == kSabString) continue;
      if (!in_record && text.find_first_of(" #$@") != std::string_view::npos) break;
      out += text;
      out += tag == kSabSubIdent ? "-" : " ";
      in_record = true;
    } else if (!in_record && tag != kSabRecordEnd) {
      // The header's product, date and units before the first record.
      const std::size_t skip = tag == kSabDouble ? kSabFloat64 : tag == kSabInt ? kSabInt32 : left + 1;
      if (skip > left) break;
      at += skip;
    } else if (tag == kSabInt || tag == kSabPointer) {
      if (left < kSabInt32) break;
      const auto v = static_cast<std::int32_t>(static_cast<std::uint32_t>(le(kSabInt32)));
      out += (tag == kSabPointer ? "$" : "") + std::to_string(v) + " ";
    } else if (tag == kSabDouble) {
      if (left < kSabFloat64) break;
      real();
    } else if (tag == kSabPosition || tag == kSabVector) {
      if (left < 3 * kSabFloat64) break;
      for (int k = 0; k < 3; ++k) real();
    } else if (tag == kSabTrue || tag == kSabFalse) {
      out += tag == kSabTrue ? "1 " : "0 ";
    } else if (tag == kSabRecordEnd) {
      out += "#\n";
      in_record = false;
      ++records;
    } else {
      break;
    }
  }
  return out;
}

}  // namespace

BodyEdges ReadBodyEdges(const ModelerGeom& g) {
  BodyEdges out;
  if (g.data.empty()) return out;
  const bool sab = g.format == kModelerFormatSab || std::string_view(g.data).starts_with(kSabSignature);
  out.status = sab ? BodyEdgesStatus::kSab : BodyEdgesStatus::kUnreadable;
  const std::string converted = sab ? SatOfSab(g.data) : std::string();
  const Records r = Split(sab ? std::string_view(converted) : std::string_view(g.data));
  const Transform m = BodyTransform(r);
  for (std::size_t i = 0; i < r.Count() && out.edges.size() < kMaxBodyEdges; ++i) {
    if (r.Name(i) != "edge") continue;
    const auto vertices = PointersTo(r, i, [](std::string_view s) { return s == "vertex"; });
    if (vertices.size() < 2) continue;
    const auto from = VertexPoint(r, vertices[0]), to = VertexPoint(r, vertices[1]);
    if (!from || !to) continue;
    const auto curves = PointersTo(r, i, [](std::string_view s) { return s.ends_with("curve"); });
    // The edge's sense follows its curve pointer: "forward" or "reversed" (0 or 1 in version 106).
    bool reversed = false;
    const auto tokens = r.Of(i);
    for (std::size_t k = 0; k + 1 < tokens.size() && !curves.empty(); ++k)
      if (Pointer(r, tokens[k]) == curves[0]) reversed = tokens[k + 1] == "reversed" || tokens[k + 1] == "1";
    BodyEdge e;
    e.from = m.Apply(*from);
    e.to = m.Apply(*to);
    if (!curves.empty() && r.Name(curves[0]) == "ellipse-curve" &&
        EllipseEdge(r, curves[0], vertices[0] == vertices[1], reversed, *from, *to, e)) {
      e.center = m.Apply(e.center);
      e.major = m.Turn(e.major);
      e.minor = m.Turn(e.minor);
    } else if (vertices[0] == vertices[1]) {
      continue;  // a closed curve of another kind has no straight stand-in
    }
    out.edges.push_back(e);
  }
  if (!out.edges.empty()) out.status = BodyEdgesStatus::kRead;
  return out;
}

std::string_view BodyNotDrawnReason(BodyEdgesStatus status) {
  switch (status) {
    case BodyEdgesStatus::kRead: return {};
    case BodyEdgesStatus::kNoData: return "no modeller data";
    case BodyEdgesStatus::kSab: return "SAB data";
    case BodyEdgesStatus::kUnreadable: return "no readable edges";
  }
  return {};
}

}  // namespace vx::drawing
