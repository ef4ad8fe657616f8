/*
 * Encodes rows of 32-bit pixels as an 8-bit RGB PNG with libpng. WritePngStream owns the row
 * buffer and a Writing record, Encode makes the libpng calls, and OnError leaves the message in
 * that record before jumping back into Encode. The caller receives that message as text, or an
 * empty text on success.
 */
#include "cli/png_file.h"

#if VX_HAVE_CAIRO
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>
#endif

namespace vx::cli {

#if VX_HAVE_CAIRO

namespace {

// zlib's quickest level, and the one filter that suits drawings (runs of equal pixels).
constexpr int kCompressionLevel = 1;

struct Writing {
  std::FILE* out = nullptr;
  const std::uint8_t* pixels = nullptr;
  int width = 0, height = 0, stride = 0;
  std::uint8_t* row = nullptr;  // 3 bytes a pixel
  // The starting text is what the caller sees if Encode fails before OnError has stored a message.
  char error[200] = "libpng cannot start";
};

// libpng requires that an error handler does not return, hence the jump. Messages longer than 199
// characters are cut.
void OnError(png_structp png, png_const_charp message) {
  auto* w = static_cast<Writing*>(png_get_error_ptr(png));
  std::snprintf(w->error, sizeof w->error, "%s", message);
  png_longjmp(png, 1);
}
// Replaces libpng's default handler, which would print warnings to standard error.
void OnWarning(png_structp, png_const_charp) {}

// The libpng calls; an error returns here through longjmp, so this frame holds nothing that
// needs a destructor.
bool Encode(Writing& w) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, OnError, OnWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // The null test comes first, so the jump point is set only with both structures made. Later
  // errors land here, and one call frees both.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, w.out);
  png_set_compression_level(png, kCompressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w.width), static_cast<png_uint_32>(w.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < w.height; ++y) {
    // Rows are stride bytes apart, which may exceed 4 * width; widening before the multiplication
    // keeps large images from overflowing int.
    const std::uint8_t* source = w.pixels + static_cast<std::ptrdiff_t>(y) * w.stride;
    for (int x = 0; x < w.width; ++x) {
      std::uint32_t pixel;
      // Read as a native 32-bit value, so the shifts work in either byte order: 0x00336699 gives
      // the bytes 33, 66, 99 in hex.
      std::memcpy(&pixel, source + 4 * x, sizeof pixel);
      w.row[3 * x] = static_cast<std::uint8_t>(pixel >> 16);
      w.row[3 * x + 1] = static_cast<std::uint8_t>(pixel >> 8);
      w.row[3 * x + 2] = static_cast<std::uint8_t>(pixel);
    }
    png_write_row(png, w.row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string WritePngStream(const std::uint8_t* pixels, int width, int height, int stride, std::FILE* out) {
  // Held outside Encode so that a jump there cannot skip its destructor.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  Writing w;
  w.out = out;
  w.pixels = pixels;
  w.width = width;
  w.height = height;
  w.stride = stride;
  w.row = row.data();
  if (!Encode(w)) return "the picture cannot be written (" + std::string(w.error) + ")";
  return {};
}

#else

std::string WritePngStream(const std::uint8_t*, int, int, int, std::FILE*) {
  return "PNG pictures are not available in this build";
}

#endif

}  // namespace vx::cli
