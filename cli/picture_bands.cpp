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
    band.painter = MakeCairoPainter(band.cr.get(), band.surface.get());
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
