#include "drawing/dwg/container_r2007.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <optional>

#include "drawing/dwg/bit_reader.h"
#include "drawing/dwg/checks_r2007.h"
#include "drawing/dwg/lz77_r2007.h"
#include "drawing/dwg/reed_solomon.h"

namespace vx::drawing::dwg {
namespace {

// The file starts with a plain head, then the file header page; the page map's offsets count
// from the end of both.
constexpr std::size_t kHeadSize = 0x80;
constexpr std::size_t kFileHeaderPage = 0x400;
constexpr std::size_t kPagesStart = kHeadSize + kFileHeaderPage;
// The file header page: three interleaved codewords of the system code in its first bytes,
// check data in its last 0x28.
constexpr std::size_t kFileHeaderCodewords = 3;
constexpr std::size_t kFileHeaderCoded = 0x3D8;
// The decoded file header block: CRC and key of its check sequence, the CRC and length of the
// compressed header, then the compressed header itself, which opens into 0x110 bytes.
constexpr std::size_t kBlockSequenceCrc = 0x00, kBlockSequenceKey = 0x08, kBlockDataCrc = 0x10,
                      kBlockDataLength = 0x18, kBlockData = 0x20;
constexpr std::size_t kFileHeaderSize = 0x110;
// Fields of the file header (64-bit, little-endian).
enum FileHeaderField : std::size_t {
  kPageMapCompressed = 0x50,
  kPageMapSize = 0x58,
  kPageMapCopies = 0x18,
  kPageMapOffset = 0x38,
  kPageMap2Offset = 0x28,
  kSectionMapCompressed = 0xB0,
  kSectionMap2Id = 0xB8,
  kSectionMapId = 0xC0,
  kSectionMapSize = 0xC8,
  kSectionMapCopies = 0xD8,
  kRandomSeed = 0x100,
  kHeaderCrc = 0x108,
};
// Stored sizes are padded to this before they are coded.
constexpr std::uint64_t kCrcBlock = 8;
// A section may declare at most this many times the file's size (and never less than the
// floor): its pages decompress into it, and zero pages need not be stored.
constexpr std::uint64_t kMaxExpansion = 128, kSectionFloor = std::uint64_t{64} << 20;
// Section map entries: eight 64-bit fields, the name, then seven 64-bit fields per page.
constexpr std::size_t kSectionEntry = 64, kPageEntry = 56, kMaxNameBytes = 256;
constexpr std::uint64_t kEncodingDataThenParity = 1, kEncodingInterleaved = 4;

std::string Hex(std::uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
  return buf;
}

std::uint64_t U64(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (at > bytes.size() || bytes.size() - at < 8) FormatFail("a field beyond the end of its data");
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | bytes[at + static_cast<std::size_t>(i)];
  return v;
}

std::uint64_t AlignUp(std::uint64_t v, std::uint64_t to) { return (v + to - 1) / to * to; }

std::size_t Blocks(std::uint64_t bytes, std::size_t per_block) {
  return static_cast<std::size_t>((bytes + per_block - 1) / per_block);
}

std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Decodes `blocks` interleaved codewords (byte i of codeword b at raw[i * blocks + b]) into
// their data bytes, one codeword after the other. Codewords damaged beyond repair are marked in
// `lost` (their data bytes are taken as they are); returns the number of corrected bytes.
std::size_t DecodeInterleaved(RsCode code, std::span<const std::uint8_t> raw, std::size_t blocks,
                              std::span<std::uint8_t> out, std::vector<bool>& lost) {
  const std::size_t k = RsDataSize(code);
  std::array<std::uint8_t, kRsCodewordSize> w{};
  std::size_t corrected = 0;
  lost.assign(blocks, false);
  for (std::size_t b = 0; b < blocks; ++b) {
    for (std::size_t i = 0; i < kRsCodewordSize; ++i) w[i] = raw[i * blocks + b];
    const RsOutcome r = RsCorrect(code, w.data());
    lost[b] = !r.ok;
    corrected += r.corrected;
    std::copy_n(w.begin(), k, out.begin() + static_cast<std::ptrdiff_t>(b * k));
  }
  return corrected;
}

class ContainerReader {
 public:
  explicit ContainerReader(std::span<const std::uint8_t> file) : file_(file) {}

  R2007Container Run() {
    if (file_.size() < kPagesStart) FormatFail("the file ends inside its file header");
    c_.maintenance = file_[0x0B];
    c_.codepage = static_cast<std::uint16_t>(file_[0x13] | file_[0x14] << 8);
    header_ = ReadFileHeader();
    c_.random_seed = U64(header_, kRandomSeed);
    ReadPageMap();
    ReadSectionMap();
    return std::move(c_);
  }

 private:
  void Warn(std::string w) { c_.warnings.push_back(std::move(w)); }

  // The file header at 0x80, or its copy in the last 0x400 bytes of the file.
  std::vector<std::uint8_t> ReadFileHeader() {
    std::string problem;
    try {
      return FileHeaderAt(kHeadSize);
    } catch (const DwgFormatError& e) {
      problem = "the file header at " + Hex(kHeadSize) + " is damaged beyond repair (" + e.what() + ")";
    }
    const std::size_t copy_at = file_.size() - kFileHeaderPage;
    if (copy_at <= kHeadSize) FormatFail(problem);
    try {
      std::vector<std::uint8_t> h = FileHeaderAt(copy_at);
      Warn(problem + "; its copy at " + Hex(copy_at) + " was read instead");
      return h;
    } catch (const DwgFormatError& e) {
      FormatFail(problem + ", and so is its copy at " + Hex(copy_at) + " (" + e.what() + ")");
    }
  }

  std::vector<std::uint8_t> FileHeaderAt(std::size_t at) {
    const std::size_t k = RsDataSize(RsCode::kSystemPages);
    std::vector<std::uint8_t> block(kFileHeaderCodewords * k);
    std::vector<bool> lost;
    const std::size_t corrected =
        DecodeInterleaved(RsCode::kSystemPages, file_.subspan(at, kFileHeaderCoded), kFileHeaderCodewords, block, lost);
    // The block is repeated as often as it fits: a byte lost in one repetition may be read from
    // another.
    auto length = static_cast<std::int32_t>(U64(block, kBlockDataLength) & 0xFFFFFFFFu);
    const std::uint64_t stored = length < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(std::int64_t{length})
                                            : static_cast<std::uint64_t>(length);
    if (stored == 0 || stored > block.size() - kBlockData)
      FormatFail("its compressed length " + std::to_string(length) + " does not fit in it");
    const std::size_t period = static_cast<std::size_t>(AlignUp(kBlockData + stored, kCrcBlock));
    if (!Merge(block, period, kBlockData + static_cast<std::size_t>(stored), block.size() / period, lost, k))
      FormatFail("more bytes are damaged than its code corrects");
    std::span<const std::uint8_t> data(block.data() + kBlockData, static_cast<std::size_t>(stored));
    if (Crc64R2007(data, CrcStartOfData(0, stored)) != U64(block, kBlockDataCrc))
      FormatFail("its compressed data fails its CRC check");
    std::vector<std::uint8_t> header(kFileHeaderSize);
    if (length > 0) {
      if (DecompressR2007(data, header) != kFileHeaderSize) FormatFail("it decompresses to the wrong size");
    } else {
      if (stored != kFileHeaderSize) FormatFail("its stored size is " + std::to_string(stored));
      std::copy(data.begin(), data.end(), header.begin());
    }
    std::vector<std::uint8_t> zeroed = header;
    std::fill_n(zeroed.begin() + kHeaderCrc, 8, std::uint8_t{0});
    if (Crc64R2007(zeroed, CrcStartOfData(0, kFileHeaderSize)) != U64(header, kHeaderCrc))
      FormatFail("it fails its CRC check");
    // The check sequence (a key and a value derived from it) is covered by a CRC of its own.
    std::array<std::uint8_t, 16> sequence{};
    std::copy_n(block.begin() + kBlockSequenceKey, 8, sequence.begin());
    const std::uint64_t key = U64(block, kBlockSequenceKey);
    const unsigned turn = static_cast<unsigned>(key & 0x1F);
    const std::uint64_t derived = turn == 0 ? key : (key << turn) | (key >> (64 - turn));
    for (int i = 0; i < 8; ++i) sequence[8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(derived >> (8 * i));
    if (Crc64R2007(sequence, CrcStartOfSequence(0, sequence.size())) != U64(block, kBlockSequenceCrc))
      FormatFail("its check sequence fails its CRC check");
    if (corrected > 0)
      Warn("the file header at " + Hex(at) + ": " + Plural(corrected, "damaged byte", "damaged bytes") + " corrected");
    return header;
  }

  // Makes the first `needed` bytes of `data` whole from the `copies` copies of them that lie
  // every `period` bytes, taking each byte from a copy whose codeword is intact. False when a
  // byte is lost in every copy.
  static bool Merge(std::vector<std::uint8_t>& data, std::size_t period, std::size_t needed, std::size_t copies,
                    const std::vector<bool>& lost, std::size_t per_block) {
    if (std::find(lost.begin(), lost.end(), true) == lost.end()) return true;
    for (std::size_t i = 0; i < needed; ++i) {
      bool found = false;
      for (std::size_t c = 0; c < copies && !found; ++c) {
        const std::size_t at = c * period + i;
        if (!lost[at / per_block]) {
          data[i] = data[at];
          found = true;
        }
      }
      if (!found) return false;
    }
    return true;
  }

  // A system page (the page map or the section map) at `at`: its data, stored `copies` times
  // one after the other, in interleaved codewords of the system code.
  std::vector<std::uint8_t> SystemPage(std::uint64_t at, std::uint64_t compressed, std::uint64_t size,
                                       std::uint64_t copies, const std::string& what) {
    const std::uint64_t limit = std::max<std::uint64_t>(4 * std::uint64_t{file_.size()}, 4096);
    if (compressed == 0 || compressed > file_.size() || size == 0 || size > limit)
      FormatFail(what + " has impossible sizes (" + std::to_string(compressed) + " stored, " + std::to_string(size) +
                 " in all)");
    const std::uint64_t period = AlignUp(compressed, kCrcBlock);
    if (copies == 0 || copies > file_.size() / period)
      FormatFail(what + " is said to be stored " + std::to_string(copies) + " times");
    const std::size_t k = RsDataSize(RsCode::kSystemPages);
    const std::size_t blocks = Blocks(period * copies, k);
    const std::uint64_t coded = std::uint64_t{blocks} * kRsCodewordSize;
    if (at > file_.size() || coded > file_.size() - at)
      FormatFail(what + " at " + Hex(at) + " reaches beyond the end of the file");
    std::vector<std::uint8_t> data(blocks * k);
    std::vector<bool> lost;
    const std::size_t corrected =
        DecodeInterleaved(RsCode::kSystemPages, file_.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(coded)),
                          blocks, data, lost);
    if (!Merge(data, static_cast<std::size_t>(period), static_cast<std::size_t>(compressed),
               static_cast<std::size_t>(copies), lost, k))
      FormatFail(what + " at " + Hex(at) + " has more damaged bytes than its code corrects");
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size));
    std::span<const std::uint8_t> stored(data.data(), static_cast<std::size_t>(compressed));
    if (compressed < size) {
      if (DecompressR2007(stored, out) != out.size()) FormatFail(what + " at " + Hex(at) + " decompresses to too few bytes");
    } else {
      std::copy_n(stored.begin(), out.size(), out.begin());
    }
    if (corrected > 0) Warn(what + " at " + Hex(at) + ": " + Plural(corrected, "damaged byte", "damaged bytes") + " corrected");
    return out;
  }

  // Tries the first copy of a system page, then the second; fails when both are lost.
  template <class Parse>
  void WithEitherCopy(const std::string& what, std::optional<std::uint64_t> first, std::optional<std::uint64_t> second,
                      std::uint64_t compressed, std::uint64_t size, std::uint64_t copies, Parse&& parse) {
    std::string problem;
    for (int n = 0; n < 2; ++n) {
      const std::optional<std::uint64_t>& at = n == 0 ? first : second;
      if (!at) continue;
      try {
        parse(SystemPage(*at, compressed, size, copies, what));
        if (n == 1) Warn(what + " was read from its second copy (" + problem + ")");
        return;
      } catch (const DwgFormatError& e) {
        problem += (problem.empty() ? "" : "; ") + std::string(e.what());
      }
    }
    FormatFail(problem.empty() ? what + " is not in the file" : problem);
  }

  void ReadPageMap() {
    const auto at = [&](std::size_t field) -> std::optional<std::uint64_t> {
      const std::uint64_t offset = U64(header_, field);
      if (offset > file_.size()) return std::nullopt;
      return offset + kPagesStart;
    };
    WithEitherCopy("the page map", at(kPageMapOffset), at(kPageMap2Offset), U64(header_, kPageMapCompressed),
                   U64(header_, kPageMapSize), U64(header_, kPageMapCopies), [&](const std::vector<std::uint8_t>& map) {
                     std::unordered_map<std::int64_t, R2007PageLocation> pages;
                     std::uint64_t offset = kPagesStart;
                     for (std::size_t i = 0; i + 16 <= map.size(); i += 16) {
                       const std::uint64_t size = U64(map, i);
                       const auto id = static_cast<std::int64_t>(U64(map, i + 8));
                       if (size > file_.size() - std::min<std::uint64_t>(offset, file_.size()))
                         FormatFail("the page map's entry for page " + std::to_string(id) + " reaches beyond the file");
                       // Negative numbers mark free space between pages.
                       if (id > 0 && !pages.emplace(id, R2007PageLocation{offset, size}).second)
                         FormatFail("the page map lists page " + std::to_string(id) + " twice");
                       offset += size;
                     }
                     c_.pages = std::move(pages);
                   });
  }

  std::optional<std::uint64_t> PageAt(std::uint64_t id) const {
    auto it = c_.pages.find(static_cast<std::int64_t>(id));
    if (it == c_.pages.end()) return std::nullopt;
    return it->second.at;
  }

  void ReadSectionMap() {
    WithEitherCopy("the section map", PageAt(U64(header_, kSectionMapId)), PageAt(U64(header_, kSectionMap2Id)),
                   U64(header_, kSectionMapCompressed), U64(header_, kSectionMapSize),
                   U64(header_, kSectionMapCopies), [&](const std::vector<std::uint8_t>& map) {
                     c_.sections = ParseSections(map);
                   });
  }

  std::vector<R2007Section> ParseSections(std::span<const std::uint8_t> map) const {
    std::vector<R2007Section> sections;
    std::size_t p = 0;
    while (map.size() - p >= kSectionEntry) {
      R2007Section s;
      s.size = U64(map, p);
      s.encrypted = U64(map, p + 0x10);
      const std::uint64_t name_bytes = U64(map, p + 0x20);
      const std::uint64_t encoding = U64(map, p + 0x30);
      const std::uint64_t page_count = U64(map, p + 0x38);
      p += kSectionEntry;
      if (name_bytes > kMaxNameBytes || name_bytes % 2 != 0 || name_bytes > map.size() - p)
        FormatFail("the section map has a section name of " + std::to_string(name_bytes) + " bytes");
      for (std::size_t i = 0; i < name_bytes; i += 2) {
        const unsigned ch = map[p + i] | map[p + i + 1] << 8;
        if (ch == 0) break;
        s.name.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
      }
      p += static_cast<std::size_t>(name_bytes);
      if (page_count > (map.size() - p) / kPageEntry)
        FormatFail("section " + s.name + " lists more pages than the section map holds");
      if (encoding == kEncodingDataThenParity) s.encoding = R2007Encoding::kDataThenParity;
      else if (encoding == kEncodingInterleaved || page_count == 0) s.encoding = R2007Encoding::kInterleaved;
      else FormatFail("section " + s.name + " has the unknown encoding " + std::to_string(encoding));
      for (std::uint64_t i = 0; i < page_count; ++i, p += kPageEntry) {
        R2007SectionPage page;
        page.offset = U64(map, p);
        page.id = static_cast<std::int64_t>(U64(map, p + 0x10));
        page.size = U64(map, p + 0x18);
        page.compressed = U64(map, p + 0x20);
        page.checksum = static_cast<std::uint32_t>(U64(map, p + 0x28));
        s.pages.push_back(page);
      }
      if (!s.name.empty()) sections.push_back(std::move(s));
    }
    return sections;
  }

  std::span<const std::uint8_t> file_;
  R2007Container c_;
  std::vector<std::uint8_t> header_;
};

// The data of one page of a section into `out` (page.size bytes). A codeword damaged beyond
// repair does not condemn the page by itself (the damage may lie in its parity): the page's
// checksum over the decompressed bytes decides.
class PageReader {
 public:
  PageReader(std::span<const std::uint8_t> file, const R2007Container& c, const R2007Section& s)
      : file_(file), c_(c), s_(s) {}

  struct Outcome {
    std::size_t corrected = 0;
    bool uncorrectable = false;  // some codeword could not be corrected, yet the data checks out
    std::string problem;         // set when the page is lost
  };

  Outcome Read(const R2007SectionPage& page, std::span<std::uint8_t> out) {
    Outcome o;
    if (page.size == 0) return o;
    auto it = c_.pages.find(page.id);
    if (it == c_.pages.end()) return Lost("it is not in the page map");
    const R2007PageLocation where = it->second;
    if (page.compressed == 0 || page.compressed > where.size)
      return Lost("its stored size " + std::to_string(page.compressed) + " does not fit in the page");
    const std::uint64_t padded = AlignUp(page.compressed, kCrcBlock);
    const std::size_t k = RsDataSize(RsCode::kDataPages);
    const std::size_t blocks = Blocks(padded, k);
    const std::uint64_t coded = s_.encoding == R2007Encoding::kInterleaved
                                    ? std::uint64_t{blocks} * kRsCodewordSize
                                    : padded + std::uint64_t{blocks} * (kRsCodewordSize - k);
    if (coded > where.size) return Lost("its codewords do not fit in the page");
    std::span<const std::uint8_t> raw =
        file_.subspan(static_cast<std::size_t>(where.at), static_cast<std::size_t>(coded));
    data_.resize(blocks * k);
    bool lost_codeword = false;
    if (s_.encoding == R2007Encoding::kInterleaved) {
      o.corrected = DecodeInterleaved(RsCode::kDataPages, raw, blocks, data_, lost_);
      lost_codeword = std::find(lost_.begin(), lost_.end(), true) != lost_.end();
    } else {
      o.corrected = DataThenParity(raw, static_cast<std::size_t>(padded), blocks, lost_codeword);
    }
    std::span<const std::uint8_t> stored(data_.data(), static_cast<std::size_t>(page.compressed));
    const char* damaged = "more bytes are damaged than its code corrects";
    try {
      if (page.compressed < page.size) {
        if (DecompressR2007(stored, out) != out.size()) FormatFail("it decompresses to too few bytes");
      } else {
        std::copy_n(stored.begin(), out.size(), out.begin());
      }
    } catch (const DwgFormatError& e) {
      return Lost(lost_codeword ? damaged : e.what());
    }
    if (PageChecksumR2007(out, 0) != page.checksum) return Lost(lost_codeword ? damaged : "it fails its checksum");
    o.uncorrectable = lost_codeword;
    return o;
  }

 private:
  static Outcome Lost(std::string problem) {
    Outcome o;
    o.problem = std::move(problem);
    return o;
  }

  // The page's data bytes come first, then four parity bytes for each 251 of them; the last,
  // shorter codeword is completed with the writer's pseudo-random fill. Only a full codeword
  // that cannot be corrected counts as lost: the fill of another writer may differ, and the
  // checksum still guards the bytes of the last one.
  std::size_t DataThenParity(std::span<const std::uint8_t> raw, std::size_t padded, std::size_t blocks,
                             bool& lost_codeword) {
    const std::size_t k = RsDataSize(RsCode::kDataPages);
    const std::size_t parity = kRsCodewordSize - k;
    std::array<std::uint8_t, kRsCodewordSize> w{};
    std::size_t corrected = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
      const std::size_t begin = b * k, count = std::min(k, padded - begin);
      const auto from = raw.begin() + static_cast<std::ptrdiff_t>(begin);
      std::copy_n(from, count, w.begin());
      if (count < k) RandomFillR2007(c_.random_seed, std::span<std::uint8_t>(w.data() + count, k - count));
      std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(padded + b * parity), parity,
                  w.begin() + static_cast<std::ptrdiff_t>(k));
      const RsOutcome r = RsCorrect(RsCode::kDataPages, w.data());
      const auto to = data_.begin() + static_cast<std::ptrdiff_t>(begin);
      if (r.ok) {
        corrected += r.corrected;
        std::copy_n(w.begin(), count, to);
      } else {
        lost_codeword = lost_codeword || count == k;
        std::copy_n(from, count, to);
      }
    }
    return corrected;
  }

  std::span<const std::uint8_t> file_;
  const R2007Container& c_;
  const R2007Section& s_;
  std::vector<std::uint8_t> data_;
  std::vector<bool> lost_;
};

}  // namespace

const R2007Section* R2007Container::Find(std::string_view name) const {
  for (const R2007Section& s : sections)
    if (s.name == name) return &s;
  return nullptr;
}

R2007Container ReadR2007Container(std::span<const std::uint8_t> file) { return ContainerReader(file).Run(); }

std::vector<std::uint8_t> ReadR2007Section(std::span<const std::uint8_t> file, const R2007Container& container,
                                           const R2007Section& section, LostPages lost_pages,
                                           std::vector<std::string>& warnings) {
  if (section.encrypted != 0) FormatFail("section " + section.name + " is encrypted (the drawing has a password)");
  const std::uint64_t ceiling = std::min<std::uint64_t>(
      std::max<std::uint64_t>(kSectionFloor, kMaxExpansion * file.size()), std::numeric_limits<std::size_t>::max() / 4);
  if (section.size > ceiling)
    FormatFail("section " + section.name + " declares " + std::to_string(section.size) +
               " bytes, more than a file of this size can hold");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(section.size));
  PageReader reader(file, container, section);
  for (const R2007SectionPage& page : section.pages) {
    std::string place = "page " + std::to_string(page.id) + " of " + section.name;
    if (page.offset > section.size || page.size > section.size - page.offset)
      FormatFail(place + " reaches beyond the section's " + std::to_string(section.size) + " bytes");
    auto it = container.pages.find(page.id);
    if (it != container.pages.end()) place += " at " + Hex(it->second.at);
    std::span<std::uint8_t> out(bytes.data() + page.offset, static_cast<std::size_t>(page.size));
    const PageReader::Outcome o = reader.Read(page, out);
    if (!o.problem.empty()) {
      if (lost_pages == LostPages::kFail) FormatFail(place + ": " + o.problem);
      std::fill(out.begin(), out.end(), std::uint8_t{0});
      warnings.push_back(place + " is lost (" + o.problem + "); its " + std::to_string(page.size) +
                         " bytes are read as zeros");
      continue;
    }
    if (o.corrected > 0)
      warnings.push_back(place + ": " + Plural(o.corrected, "damaged byte", "damaged bytes") + " corrected");
    if (o.uncorrectable)
      warnings.push_back(place + ": a codeword is damaged beyond repair, but the page's checksum shows its data intact");
  }
  return bytes;
}

}  // namespace vx::drawing::dwg
