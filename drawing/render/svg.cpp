#include "drawing/render/svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/utf8.h"
#include "drawing/render/text_runs.h"

namespace vx::drawing {

namespace {

// Subpaths written into one path element at most: consecutive primitives drawn alike share
// an element, which keeps large drawings small and quick to show.
constexpr int kSubpathsPerElement = 1000;
// Digits after the point: enough for a twentieth of a pixel.
constexpr double kPrecisionPixels = 0.05;
constexpr int kMostDecimals = 12;

}  // namespace

class SvgWriter::Impl {
 public:
  explicit Impl(Output output) : output_(std::move(output)) {}

  void Begin(const ViewFrame& frame) {
    fit_ = frame.fit;
    double unit = fit_.UnitsPerPixel() * kPrecisionPixels;
    decimals_ = std::clamp(static_cast<int>(std::ceil(-std::log10(unit))), 0, kMostDecimals);
    out_.reserve(kSvgPieceBytes + kSvgPieceBytes / 4);
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    Int(frame.width);
    out_ += "\" height=\"";
    Int(frame.height);
    out_ += "\" viewBox=\"0 0 ";
    Int(frame.width);
    out_ += ' ';
    Int(frame.height);
    out_ += "\">\n<rect width=\"100%\" height=\"100%\" fill=\"";
    Color(frame.background);
    out_ += "\"/>\n<g transform=\"matrix(";
    Real(fit_.scale, 9);
    out_ += " 0 0 ";
    Real(-fit_.scale, 9);
    out_ += ' ';
    Real(fit_.offset_x, 3);
    out_ += ' ';
    Real(fit_.offset_y, 3);
    out_ += ")\" fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\" font-family=\"";
    out_ += kTextFontFamily;
    out_ += ", Arial, Helvetica, sans-serif\">\n";
  }

  void End() {
    ClosePath();
    out_ += "</g>\n</svg>\n";
    Flush();
  }

  // Consecutive polylines drawn alike share one path element, up to kSubpathsPerElement.
  void Polyline(std::span<const ViewPoint> pts, bool closed, const ViewPen& pen, const ViewDash& dash) {
    if (subpaths_ == 0 || subpaths_ >= kSubpathsPerElement || !SamePen(pen, open_pen_)) {
      ClosePath();
      out_ += "<path";
      PenAttributes(pen, dash);
      out_ += " d=\"";
      open_pen_ = pen;
    }
    Subpath(pts, closed);
    ++subpaths_;
  }

  void Fill(std::span<const ViewPoint> points, std::span<const ViewRange> loops, std::span<const ViewPoint> seg,
            std::int32_t rgb, bool solid) {
    ClosePath();
    if (solid) {
      out_ += "<path fill=\"";
      Color(rgb);
      out_ += '"';
      AreaPath(points, loops);
      return;
    }
    if (seg.size() < 2) return;
    out_ += "<path stroke=\"";
    Color(rgb);
    out_ += '"';
    StrokeWidth(1);
    out_ += " d=\"";
    for (std::size_t k = 0; k + 1 < seg.size(); k += 2) {
      out_ += 'M';
      Point(seg[k]);
      out_ += 'L';
      Point(seg[k + 1]);
    }
    out_ += "\"/>\n";
    MaybeFlush();
  }

  // A gradient of its own (gradientUnits in the drawing's frame, as the path) and the area
  // filled with it.
  void Gradient(std::span<const ViewPoint> points, std::span<const ViewRange> loops, const ViewGradient& g) {
    ClosePath();
    const std::string id = "gradient" + std::to_string(++gradients_);
    out_ += g.radial ? "<radialGradient" : "<linearGradient";
    out_ += " id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\"";
    if (g.radial) {
      out_ += " cx=\"";
      Coord(g.start.x);
      out_ += "\" cy=\"";
      Coord(g.start.y);
      out_ += "\" r=\"";
      Coord(std::hypot(g.end.x - g.start.x, g.end.y - g.start.y));
    } else {
      out_ += " x1=\"";
      Coord(g.start.x);
      out_ += "\" y1=\"";
      Coord(g.start.y);
      out_ += "\" x2=\"";
      Coord(g.end.x);
      out_ += "\" y2=\"";
      Coord(g.end.y);
    }
    out_ += "\">";
    for (const ViewGradientStop& stop : g.stops) {
      out_ += "<stop offset=\"";
      Real(std::clamp(stop.offset, 0.0, 1.0), 4);
      out_ += "\" stop-color=\"";
      Color(stop.rgb);
      out_ += "\"/>";
    }
    out_ += g.radial ? "</radialGradient>\n" : "</linearGradient>\n";
    out_ += "<path fill=\"url(#" + id + ")\"";
    AreaPath(points, loops);
  }

  void Text(const ViewText& t) {
    ClosePath();
    const double h = t.Height();
    if (!(h > 0) || !std::isfinite(h)) return;
    // Text space (x along the baseline, y down the glyphs, at a font size whose capitals are h
    // high) into the drawing's y-up frame: the run's axes divided by its height.
    out_ += "<text transform=\"matrix(";
    Real(t.x_axis.x / h, 9);
    out_ += ' ';
    Real(t.x_axis.y / h, 9);
    out_ += ' ';
    Real(-t.y_axis.x / h, 9);
    out_ += ' ';
    Real(-t.y_axis.y / h, 9);
    out_ += ' ';
    Point(t.position);
    out_ += ")\" font-size=\"";
    Real(h / kCapHeightShare, decimals_ + 2);
    if (t.advance > 0) {
      // The width the layout gave the run, whatever font the viewer has.
      out_ += "\" textLength=\"";
      Real(t.advance * h, decimals_ + 2);
      out_ += "\" lengthAdjust=\"spacingAndGlyphs";
    }
    // The style's TrueType family, with the picture's font after it for viewers that lack it.
    const std::string family = FontFamilyName(t.face.family);
    if (family != kTextFontFamily) out_ += "\" font-family=\"'" + family + "', '" + kTextFontFamily + "'";
    if (t.face.bold) out_ += "\" font-weight=\"bold";
    if (t.face.italic) out_ += "\" font-style=\"italic";
    out_ += "\" fill=\"";
    Color(t.pen.rgb);
    out_ += "\" xml:space=\"preserve\">";
    AppendXmlText(t.text, out_);
    out_ += "</text>\n";
    MaybeFlush();
  }

 private:
  // The rest of a filled path element: its even-odd rule and its loops.
  void AreaPath(std::span<const ViewPoint> points, std::span<const ViewRange> loops) {
    out_ += " fill-rule=\"evenodd\" d=\"";
    for (const ViewRange& r : loops) {
      std::span<const ViewPoint> pts = points.subspan(r.first, r.count);
      if (pts.size() >= 2) Subpath(pts, true);
    }
    out_ += "\"/>\n";
    MaybeFlush();
  }

  void ClosePath() {
    if (subpaths_ == 0) return;
    out_ += "\"/>\n";
    subpaths_ = 0;
    MaybeFlush();
  }
  void MaybeFlush() {
    if (out_.size() >= kSvgPieceBytes) Flush();
  }
  void Flush() {
    if (out_.empty()) return;
    output_(out_);
    out_.clear();
  }

  void Int(int v) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
  }
  void Real(double v, int decimals) {
    // Most numbers fit a 64-bit integer once scaled to their decimals: written by hand,
    // which is several times quicker than general formatting (a large drawing writes
    // millions of them).
    static constexpr double kPowers[kMostDecimals + 3] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};
    constexpr double kExactIntegers = 9e15;
    double scaled = v * kPowers[decimals];
    if (std::fabs(scaled) < kExactIntegers) {
      long long n = std::llround(scaled);
      if (n == 0) {
        out_ += '0';
        return;
      }
      char buf[32];
      char* end = buf + sizeof buf;
      char* p = end;
      unsigned long long m = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
      int digits = 0;
      bool fraction = false;  // a non-zero digit after the point was written
      while (m != 0 || digits <= decimals) {
        int digit = static_cast<int>(m % 10);
        m /= 10;
        if (digits < decimals) {
          if (digit != 0 || fraction) {
            *--p = static_cast<char>('0' + digit);
            fraction = true;
          }
        } else {
          if (digits == decimals && fraction) *--p = '.';
          *--p = static_cast<char>('0' + digit);
        }
        ++digits;
      }
      if (n < 0) *--p = '-';
      out_.append(p, end);
      return;
    }
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 0);
    out_.append(buf, r.ptr);
  }
  void Coord(double v) { Real(v, decimals_); }
  void Point(const ViewPoint& p) {
    Coord(p.x);
    out_ += ' ';
    Coord(p.y);
  }
  void Color(std::int32_t rgb) {
    static constexpr char kHex[] = "0123456789abcdef";
    int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    out_ += '#';
    for (int c : {r, g, b}) {
      out_ += kHex[c >> 4];
      out_ += kHex[c & 15];
    }
  }
  // stroke-width of a number of pixels, in drawing units.
  void StrokeWidth(double pixels) {
    out_ += " stroke-width=\"";
    Real(pixels * fit_.UnitsPerPixel(), decimals_ + 2);
    out_ += '"';
  }

  void PenAttributes(const ViewPen& pen, const ViewDash& dash) {
    out_ += " stroke=\"";
    Color(pen.rgb);
    out_ += '"';
    StrokeWidth(PenPixels(pen));
    if (pen.dash == 0 || dash.lengths.empty()) return;
    out_ += " stroke-dasharray=\"";
    for (std::size_t i = 0; i < dash.lengths.size(); ++i) {
      if (i) out_ += ' ';
      Coord(dash.lengths[i]);
    }
    out_ += '"';
    if (dash.offset != 0) {
      out_ += " stroke-dashoffset=\"";
      Coord(dash.offset);
      out_ += '"';
    }
  }

  static bool SamePen(const ViewPen& a, const ViewPen& b) {
    return a.rgb == b.rgb && PenPixels(a) == PenPixels(b) && a.dash == b.dash;
  }

  void Subpath(std::span<const ViewPoint> pts, bool closed) {
    if (pts.empty()) return;
    out_ += 'M';
    Point(pts[0]);
    if (pts.size() == 1) {
      // A point: a zero-length line, which the round cap shows as a dot.
      out_ += 'L';
      Point(pts[0]);
    }
    for (std::size_t k = 1; k < pts.size(); ++k) {
      out_ += (k == 1 ? 'L' : ' ');
      Point(pts[k]);
    }
    if (closed) out_ += 'Z';
  }

  Output output_;
  std::string out_;
  ViewTransform fit_;
  int decimals_ = 3;
  int subpaths_ = 0;  // in the open path element
  ViewPen open_pen_;
  int gradients_ = 0;  // written so far, for their ids
};

SvgWriter::SvgWriter(Output output) : impl_(std::make_unique<Impl>(std::move(output))) {}
SvgWriter::~SvgWriter() = default;
void SvgWriter::Begin(const ViewFrame& frame) { impl_->Begin(frame); }
void SvgWriter::Polyline(std::span<const ViewPoint> points, bool closed, const ViewPen& pen, const ViewDash& dash) {
  impl_->Polyline(points, closed, pen, dash);
}
void SvgWriter::Fill(std::span<const ViewPoint> points, std::span<const ViewRange> loops,
                     std::span<const ViewPoint> hatch, std::int32_t rgb, bool solid) {
  impl_->Fill(points, loops, hatch, rgb, solid);
}
void SvgWriter::Gradient(std::span<const ViewPoint> points, std::span<const ViewRange> loops,
                         const ViewGradient& gradient) {
  impl_->Gradient(points, loops, gradient);
}
void SvgWriter::Text(const ViewText& text) { impl_->Text(text); }
void SvgWriter::End() { impl_->End(); }

namespace {

// Length of the valid UTF-8 sequence at s[i] that XML allows, or 0 (XML has no place for the
// noncharacters U+FFFE and U+FFFF).
std::size_t XmlCharLength(std::string_view s, std::size_t i, char32_t& cp) {
  std::size_t next = i;
  const char32_t c = NextUtf8(s, next);
  if (c == kNotUtf8 || c == 0xFFFE || c == 0xFFFF) return 0;
  cp = c;
  return next - i;
}

}  // namespace

void AppendXmlText(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    std::size_t n = XmlCharLength(text, i, cp);
    if (n == 0) {
      // Not UTF-8: the byte as a Latin-1 character.
      unsigned char b = static_cast<unsigned char>(text[i]);
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
      ++i;
      continue;
    }
    if (n == 1) {
      char c = text[i];
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
          if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
      }
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
}

void AppendSvg(const ViewPrimitives& view, std::string& out) {
  SvgWriter writer([&](std::string_view piece) { out.append(piece); });
  ReplayView(view, writer);
}

}  // namespace vx::drawing
