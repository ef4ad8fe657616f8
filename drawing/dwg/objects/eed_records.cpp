/*
 * Converts one application's extended data between the raw bytes that Eed moves and a list of
 * XDataItem. ItemsOfEed and EedOfItems are mirror images: a code byte selects the case, and the
 * case alone decides how many bytes follow, so a change to one layout must be made in both. Layers
 * go through callbacks, since the bytes hold a handle where the item holds a name. Neither
 * function keeps state between calls.
 */
#include "drawing/dwg/objects/eed_records.h"

#include <cstring>

#include "core/error.h"
#include "core/utf8.h"
#include "drawing/dwg/bits/bit_reader.h"
#include "drawing/dwg/objects/byte_fields.h"
#include "drawing/dwg/text/dwg_text.h"
#include "drawing/dwg/text/text_encoding.h"
#include "drawing/dwg/writer/split_writer.h"

namespace vx::drawing::dwg {

namespace {

// Item codes of the DWG form: the DXF group code less this.
constexpr int kCodeBase = 1000;
constexpr std::uint8_t kBraceOpen = 0, kBraceClose = 1;
constexpr std::size_t kHandleBytes = 8;
constexpr std::size_t kMaxBlockBytes = 0xFFFF;
constexpr std::size_t kMaxUnicodeUnits = 0xFFFF;

// Digits come out lowest first, so each goes in at the front: 0x1F gives "F", then "1F". The loop
// tests at its end so that handle 0 yields "0" and not an empty text.
std::string HandleText(std::uint64_t h) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s;
  do {
    s.insert(s.begin(), kDigits[h & 0xF]);
    h >>= 4;
  } while (h != 0);
  return s;
}

// Gives 0 for an empty text, for a character that is no hex digit and for a value beyond 64 bits.
// The top four bits are tested before each shift, so leading zeros do no harm however many there
// are.
std::uint64_t HandleOfText(std::string_view text) {
  std::uint64_t h = 0;
  for (char c : text) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0 || h >> 60 != 0) return 0;
    h = h << 4 | static_cast<std::uint64_t>(d);
  }
  return h;
}

}  // namespace

std::string TextOfUnits(ByteCursor& c, std::size_t n, Version v, const CodePage& page) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    char32_t u = static_cast<char32_t>(c.Le(2));
    // A surrogate pair becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600. The test of i + 1 keeps a high surrogate in the last place from taking bytes of the
    // next item.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < n) {
      const auto low = static_cast<char32_t>(c.Le(2));
      ++i;
      u = low >= 0xDC00 && low < 0xE000 ? 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00) : 0xFFFD;
    } else if (u >= 0xD800 && u < 0xE000) {
      u = 0xFFFD;
    }
    AppendUtf8(s, u);
  }
  if (!s.empty() && s.back() == '\0') s.pop_back();
  return TextFromFile(s, v, page);
}

std::vector<XDataItem> ItemsOfEed(std::string_view data, Version v, const CodePage& page,
                                  const std::function<std::string(Handle)>& layer_name) {
  std::vector<XDataItem> items;
  ByteCursor c(data, "its extended data end inside an item");
  while (!c.AtEnd()) {
    XDataItem item;
    const auto code = static_cast<int>(c.Le(1));
    item.code = static_cast<std::int16_t>(kCodeBase + code);
    switch (item.code) {
      case xdata::kText:
        if (v >= Version::R2007) {
          item.text = TextOfUnits(c, static_cast<std::size_t>(c.Le(2)), v, page);
        } else {
          const auto n = static_cast<std::size_t>(c.Le(1));
          c.Be(2);  // the code page: texts are taken as the drawing's
          item.text = TextFromFile(c.Bytes(n), v, page);
        }
        break;
      case xdata::kControl: item.text = c.Le(1) == kBraceOpen ? "{" : "}"; break;
      case xdata::kLayerName: item.text = layer_name(c.Be(kHandleBytes)); break;
      case xdata::kBinary: item.text = std::string(c.Bytes(static_cast<std::size_t>(c.Le(1)))); break;
      case xdata::kHandle: item.text = HandleText(c.Be(kHandleBytes)); break;
      // The cast to a signed type of the stored width restores the sign: FF FF reads as -1, not
      // 65535.
      case xdata::kInt16: item.integer = static_cast<std::int16_t>(c.Le(2)); break;
      case xdata::kInt32: item.integer = static_cast<std::int32_t>(static_cast<std::uint32_t>(c.Le(4))); break;
      default:
        if (item.code >= xdata::kPoint && item.code <= xdata::kLastPoint) {
          item.point.x = c.Real();
          item.point.y = c.Real();
          item.point.z = c.Real();
        } else if (item.code >= xdata::kReal && item.code <= xdata::kLastReal) {
          item.real = c.Real();
        } else {
          // Items carry no overall length, so after an unknown code there is no telling where the
          // next one starts.
          FormatFail("its extended data hold an item of the unknown code " + std::to_string(code));
        }
    }
    items.push_back(std::move(item));
  }
  return items;
}

std::string EedOfItems(const std::vector<XDataItem>& items, Version v, const EedTextForm& form,
                       const std::function<Handle(std::string_view)>& layer_handle) {
  std::string out;
  for (const XDataItem& item : items) {
    if (!IsXDataCode(item.code)) continue;
    out.push_back(static_cast<char>(item.code - kCodeBase));
    switch (item.code) {
      case xdata::kText:
        if (v >= Version::R2007) {
          std::u16string units = Utf16Of(form.text.Of(item.text));
          // This only keeps the count within its two bytes. A text of 32767 units already takes 1
          // + 2 + 65534 = 65537 bytes, which the size check at the end refuses.
          if (units.size() > kMaxUnicodeUnits) units.resize(kMaxUnicodeUnits);
          PutLe(out, units.size(), 2);
          for (char16_t u : units) PutLe(out, u, 2);
        } else {
          std::string bytes = form.text.Of(item.text);
          if (bytes.size() > kMaxEedTextBytes) bytes.resize(kMaxEedTextBytes);
          PutLe(out, bytes.size(), 1);
          PutBe(out, form.code_page_number, 2);
          out += bytes;
        }
        break;
      case xdata::kControl: out.push_back(static_cast<char>(item.text == "}" ? kBraceClose : kBraceOpen)); break;
      case xdata::kLayerName: PutBe(out, layer_handle(item.text), kHandleBytes); break;
      case xdata::kBinary: {
        const std::size_t n = std::min(item.text.size(), xdata::kMaxBinary);
        PutLe(out, n, 1);
        out.append(item.text, 0, n);
        break;
      }
      case xdata::kHandle: PutBe(out, HandleOfText(item.text), kHandleBytes); break;
      case xdata::kInt16: PutLe(out, static_cast<std::uint16_t>(item.integer), 2); break;
      case xdata::kInt32: PutLe(out, static_cast<std::uint32_t>(item.integer), 4); break;
      default:
        if (item.code <= xdata::kLastPoint) {
          PutReal(out, item.point.x);
          PutReal(out, item.point.y);
          PutReal(out, item.point.z);
        } else {
          PutReal(out, item.real);
        }
    }
  }
  // Eed stores the size in 16 bits, where 65536 would turn into 0, the mark that ends the list of
  // blocks.
  if (out.size() > kMaxBlockBytes) Fail("DWG writer: extended data longer than 65535 bytes for one application");
  return out;
}

}  // namespace vx::drawing::dwg
