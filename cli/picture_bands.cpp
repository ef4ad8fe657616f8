#include "cli/picture_bands.h"

#if VX_HAVE_CAIRO
#include <algorithm>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

#include "cli/cairo_painter.h"

namespace vx::cli {

namespace {

using namespace vx::drawing;

// Drawings of fewer entities are drawn by one painter: the threads would cost more than they
// save, and small pictures stay exactly as one painter draws them.
constexpr std::size_t kBandedEntities = 50'000;
// Primitives a batch holds: enough that a band's thread has work for a while, few enough that
// the two batches alive at once take little memory.
constexpr std::size_t kBatchItems = 16'384;
// Bands at most (and so threads), and the fewest rows a band has.
constexpr unsigned kMostBands = 8;
constexpr int kLeastBandRows = 64;

// Pixels beyond a band's rows a primitive may reach and still touch them: half the widest
// pen, the anti-aliasing and the round caps. Texts: their box in capital heights around the
// run (descenders, accents, a font wider than the layout measured).
constexpr double kReachPixels = 2;
constexpr double kTextBelow = -1, kTextAbove = 2, kTextBeside = 1;

// Hands a band's painter only what may touch its rows (every band would otherwise have Cairo
// lay out every fill and text of the whole picture).
class BandFilter final : public ViewSink {
 public:
  explicit BandFilter(std::unique_ptr<ViewSink> painter) : painter_(std::move(painter)) {}

  void Begin(const ViewFrame& frame) override {
    fit_ = frame.fit;
    rows_ = frame.height;
    painter_->Begin(frame);
  }
  void Polyline(std::span<const ViewPoint> points, bool closed, const ViewPen& pen, const ViewDash& dash) override {
    if (Touches(points, PenPixels(pen) / 2)) painter_->Polyline(points, closed, pen, dash);
  }
  void Fill(std::span<const ViewPoint> points, std::span<const ViewRange> loops, std::span<const ViewPoint> hatch,
            std::int32_t rgb, bool solid) override {
    if (LoopsTouch(points, loops)) painter_->Fill(points, loops, hatch, rgb, solid);
  }
  void Gradient(std::span<const ViewPoint> points, std::span<const ViewRange> loops,
                const ViewGradient& gradient) override {
    if (LoopsTouch(points, loops)) painter_->Gradient(points, loops, gradient);
  }
  void Text(const ViewText& t) override {
    if (!(t.advance > 0)) return painter_->Text(t);
    ViewPoint corners[4];
    int k = 0;
    for (double x : {-kTextBeside, t.advance + kTextBeside})
      for (double y : {kTextBelow, kTextAbove})
        corners[k++] = {t.position.x + x * t.x_axis.x + y * t.y_axis.x, t.position.y + x * t.x_axis.y + y * t.y_axis.y};
    if (Touches(corners, 0)) painter_->Text(t);
  }
  void End() override { painter_->End(); }

 private:
  // Whether the points' rows, `reach` pixels wider, meet the band's (NaN: drawn, as one
  // painter would).
  bool Touches(std::span<const ViewPoint> points, double reach) const {
    if (points.empty()) return false;
    double lo = fit_.PixelY(points[0].y), hi = lo;
    for (const ViewPoint& p : points.subspan(1)) {
      const double y = fit_.PixelY(p.y);
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
    reach += kReachPixels;
    return !(hi < -reach) && !(lo > rows_ + reach);
  }
  bool LoopsTouch(std::span<const ViewPoint> points, std::span<const ViewRange> loops) const {
    for (const ViewRange& r : loops)
      if (r.first <= points.size() && r.count <= points.size() - r.first && Touches(points.subspan(r.first, r.count), 0))
        return true;
    return false;
  }

  std::unique_ptr<ViewSink> painter_;
  ViewTransform fit_;
  int rows_ = 0;
};

unsigned BandCount(int height) {
  const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
  const auto by_rows = static_cast<unsigned>(std::max(height / kLeastBandRows, 1));
  return std::min({cores, kMostBands, by_rows});
}

// One band: rows first .. first + rows of the image, as an image surface of its own over the
// same pixels, and its painter.
struct Band {
  int first = 0, rows = 0;
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface{nullptr, &cairo_surface_destroy};
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr{nullptr, &cairo_destroy};
  std::unique_ptr<ViewSink> painter;
  std::exception_ptr failure;
};

// The threads drawing one batch into every band.
class BandThreads {
 public:
  explicit BandThreads(std::vector<Band>& bands) : bands_(bands) {}
  ~BandThreads() { Join(); }
  BandThreads(const BandThreads&) = delete;
  BandThreads& operator=(const BandThreads&) = delete;

  // Starts drawing `batch` (held here until the next Start) once the batch before is drawn.
  void Start(ViewPrimitives& batch) {
    Join();
    std::swap(drawing_, batch);
    for (Band& band : bands_)
      threads_.emplace_back([this, &band] {
        try {
          if (!band.failure) ReplayPrimitives(drawing_, *band.painter);
        } catch (...) {
          band.failure = std::current_exception();
        }
      });
  }
  void Join() {
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }

 private:
  std::vector<Band>& bands_;
  std::vector<std::thread> threads_;
  ViewPrimitives drawing_;  // the batch being drawn
};

}  // namespace

bool DrawsInBands(const Document& doc) {
  return doc.entities.size() >= kBandedEntities && std::thread::hardware_concurrency() > 1;
}

cairo_status_t DrawInBands(const Document& doc, const ViewOptions& options, cairo_surface_t* image,
                           ViewReport& report) {
  const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  cairo_surface_flush(image);
  unsigned char* pixels = cairo_image_surface_get_data(image);
  const unsigned count = BandCount(height);
  std::vector<Band> bands(count);
  for (unsigned b = 0; b < count; ++b) {
    Band& band = bands[b];
    band.first = static_cast<int>(static_cast<long long>(height) * b / count);
    band.rows = static_cast<int>(static_cast<long long>(height) * (b + 1) / count) - band.first;
    band.surface.reset(cairo_image_surface_create_for_data(pixels + static_cast<std::ptrdiff_t>(band.first) * stride,
                                                           CAIRO_FORMAT_RGB24, width, band.rows, stride));
    band.cr.reset(cairo_create(band.surface.get()));
    if (cairo_status(band.cr.get()) != CAIRO_STATUS_SUCCESS) return cairo_status(band.cr.get());
    band.painter = std::make_unique<BandFilter>(MakeCairoPainter(band.cr.get(), band.surface.get()));
  }
  {
    BandThreads threads(bands);
    // Each band sees the frame moved up by the rows above it.
    const std::function<void(const ViewFrame&)> begin = [&](const ViewFrame& frame) {
      for (Band& band : bands) {
        ViewFrame own = frame;
        own.height = band.rows;
        own.fit.offset_y -= band.first;
        band.painter->Begin(own);
      }
    };
    const std::function<void(ViewPrimitives&)> batch = [&](ViewPrimitives& primitives) { threads.Start(primitives); };
    report = DrawViewInBatches(doc, options, kBatchItems, begin, batch);
  }
  cairo_status_t status = CAIRO_STATUS_SUCCESS;
  for (Band& band : bands) {
    if (band.failure) std::rethrow_exception(band.failure);
    band.painter->End();
    band.painter.reset();
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_status(band.cr.get());
    band.cr.reset();
    cairo_surface_flush(band.surface.get());
  }
  cairo_surface_mark_dirty(image);
  return status;
}

}  // namespace vx::cli
#endif
