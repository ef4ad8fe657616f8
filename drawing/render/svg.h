#pragma once
// SVG pictures of a view, with no library: the picture is the size the view was made for, the
// drawing zoomed to its whole extents, y up as in the drawing (a transform on the drawing
// group), line styles as dash arrays in drawing units, fills as even-odd paths, hatches as
// their clipped lines, texts as text elements in drawing units.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "drawing/render/view.h"

namespace vx::drawing {

// A back end that writes the SVG text as the primitives come, handing it to `output` in pieces
// of about kSvgPieceBytes (and the rest at the end), so that a picture of any size needs no
// more memory than one piece.
class SvgWriter final : public ViewSink {
 public:
  using Output = std::function<void(std::string_view)>;
  static constexpr std::size_t kSvgPieceBytes = 1 << 20;

  explicit SvgWriter(Output output);
  ~SvgWriter() override;
  SvgWriter(const SvgWriter&) = delete;
  SvgWriter& operator=(const SvgWriter&) = delete;

  void Begin(const ViewFrame& frame) override;
  void Polyline(std::span<const ViewPoint> points, bool closed, const ViewPen& pen, const ViewDash& dash) override;
  void Fill(std::span<const ViewPoint> points, std::span<const ViewRange> loops, std::span<const ViewPoint> hatch,
            std::int32_t rgb, bool solid) override;
  void Gradient(std::span<const ViewPoint> points, std::span<const ViewRange> loops,
                const ViewGradient& gradient) override;
  void Text(const ViewText& text) override;
  void End() override;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// Appends the SVG document of a view held whole to `out`.
void AppendSvg(const ViewPrimitives& view, std::string& out);

inline std::string MakeSvg(const ViewPrimitives& view) {
  std::string out;
  AppendSvg(view, out);
  return out;
}

// `text` as XML character data: markup characters escaped, bytes that are no valid UTF-8
// taken as Latin-1, control characters (not allowed in XML) left out.
void AppendXmlText(std::string_view text, std::string& out);

}  // namespace vx::drawing
