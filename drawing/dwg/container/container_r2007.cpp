#include "drawing/dwg/container/container_r2007.h"

#include <algorithm>
#include <array>
#include <limits>

#include "drawing/dwg/bits/bit_reader.h"
#include "drawing/dwg/container/checks_r2007.h"
#include "drawing/dwg/container/container_r2004.h"
#include "drawing/dwg/bits/hex_text.h"
#include "drawing/dwg/bits/le_record.h"
#include "drawing/dwg/container/lz77_r2007.h"
#include "drawing/dwg/container/reed_solomon.h"

namespace vx::drawing::dwg {
namespace {

// A section may declare at most this many times the file's size (and never less than the
// floor, nor more than any drawing holds): zero pages need not be stored, and the 2007
// compression can expand a few bytes into thousands, so its own ratio bounds nothing.
constexpr std::uint64_t kMaxExpansion = 128, kSectionFloor = std::uint64_t{64} << 20;
// A section name holds at most this many bytes (UTF-16, with its final zero).
constexpr std::uint64_t kMaxNameBytes = 256;

std::uint64_t AlignUp(std::uint64_t v, std::uint64_t to) { return (v + to - 1) / to * to; }

std::size_t Blocks(std::uint64_t bytes, std::size_t per_block) {
  return static_cast<std::size_t>((bytes + per_block - 1) / per_block);
}

std::string Corrected(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " damaged byte corrected" : " damaged bytes corrected");
}

std::span<const std::uint8_t> Bytes(std::span<const std::uint8_t> file, std::uint64_t at, std::uint64_t n,
                                    const std::string& what) {
  if (at > file.size() || n > file.size() - at)
    FormatFail(what + " at " + HexText(at) + " (" + std::to_string(n) + " bytes) lies beyond the end of the file");
  return file.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(n));
}

// The data bytes of `blocks` interleaved codewords (byte i of codeword b at raw[i * blocks +
// b]), one codeword after the other, as they lie: eight rows at a time, so that each codeword
// gets eight bytes at once.
void Deinterleave(std::size_t k, std::span<const std::uint8_t> raw, std::size_t blocks, std::span<std::uint8_t> out) {
  constexpr std::size_t kRows = 8;
  std::size_t i = 0;
  for (; i + kRows <= k; i += kRows) {
    const std::uint8_t* rows = raw.data() + i * blocks;
    for (std::size_t b = 0; b < blocks; ++b) {
      std::uint8_t* to = out.data() + b * k + i;
      for (std::size_t r = 0; r < kRows; ++r) to[r] = rows[r * blocks + b];
    }
  }
  for (; i < k; ++i) {
    const std::uint8_t* row = raw.data() + i * blocks;
    for (std::size_t b = 0; b < blocks; ++b) out[b * k + i] = row[b];
  }
}

// Decodes interleaved codewords into their data bytes (as Deinterleave), correcting the
// damaged ones. A codeword damaged beyond repair is marked in `lost` and its data bytes are
// taken as they are. Returns the number of corrected bytes.
std::size_t DecodeInterleaved(RsCode code, std::span<const std::uint8_t> raw, std::size_t blocks,
                              std::span<std::uint8_t> out, std::vector<bool>& lost) {
  const std::size_t k = RsDataSize(code);
  Deinterleave(k, raw, blocks, out);
  if (RsFindDamaged(code, raw.data(), blocks, lost) == 0) return 0;
  std::size_t corrected = 0;
  std::array<std::uint8_t, kRsCodewordSize> w{};
  for (std::size_t b = 0; b < blocks; ++b) {
    if (!lost[b]) continue;
    for (std::size_t i = 0; i < kRsCodewordSize; ++i) w[i] = raw[i * blocks + b];
    const RsOutcome r = RsCorrect(code, w.data());
    lost[b] = !r.ok;
    corrected += r.corrected;
    if (r.ok) std::copy_n(w.begin(), k, out.begin() + static_cast<std::ptrdiff_t>(b * k));
  }
  return corrected;
}

// Makes the first `needed` bytes of `data` whole from the `copies` copies of them that lie
// every `period` bytes, taking each byte from a copy whose codeword is intact. False when a
// byte is lost in every copy.
bool MergeCopies(std::span<std::uint8_t> data, std::size_t period, std::size_t needed, std::size_t copies,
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

// The data of one page of a section. A codeword damaged beyond repair does not condemn the
// page by itself (the damage may lie in its parity): the page's checksum over the decompressed
// bytes decides.
class PageReader {
 public:
  PageReader(std::span<const std::uint8_t> file, std::uint64_t random_seed, const R2007Section& s)
      : file_(file), random_seed_(random_seed), s_(s) {}

  struct Outcome {
    std::size_t corrected = 0;
    bool uncorrectable = false;  // a codeword could not be corrected, yet the data check out
    std::string problem;         // set when the page is lost
  };

  Outcome Read(const R2007Page& where, const R2007PageRecord& page, std::span<std::uint8_t> out) {
    Outcome o;
    if (page.decompressed == 0) return o;
    if (page.compressed == 0 || page.compressed > where.size)
      return Lost("its stored size " + std::to_string(page.compressed) + " does not fit in the page");
    const std::uint64_t padded = AlignUp(page.compressed, kR2007CrcBlock);
    const std::size_t k = RsDataSize(RsCode::kDataPages);
    const std::size_t blocks = Blocks(padded, k);
    const bool interleaved = s_.entry.encoding == kR2007Interleaved;
    const std::uint64_t coded = interleaved ? std::uint64_t{blocks} * kRsCodewordSize
                                            : padded + std::uint64_t{blocks} * (kRsCodewordSize - k);
    if (coded > where.size) return Lost("its codewords do not fit in the page");
    std::span<const std::uint8_t> raw = file_.subspan(static_cast<std::size_t>(where.address), static_cast<std::size_t>(coded));
    const auto stored_size = static_cast<std::size_t>(page.compressed);
    // First the bytes as they lie: an intact page passes its checksum, and only a page that
    // fails it is decoded codeword by codeword, corrected and opened again.
    std::span<const std::uint8_t> stored = raw.first(stored_size);
    if (interleaved) {
      data_.resize(blocks * k);
      Deinterleave(k, raw, blocks, data_);
      stored = std::span<const std::uint8_t>(data_).first(stored_size);
    }
    if (Unpack(stored, page, out).empty()) return o;
    data_.resize(blocks * k);
    bool lost_codeword = false;
    if (interleaved) {
      o.corrected = DecodeInterleaved(RsCode::kDataPages, raw, blocks, data_, lost_);
      lost_codeword = std::find(lost_.begin(), lost_.end(), true) != lost_.end();
    } else {
      o.corrected = DataThenParity(raw, static_cast<std::size_t>(padded), blocks, lost_codeword);
    }
    const std::string problem = Unpack(std::span<const std::uint8_t>(data_).first(stored_size), page, out);
    if (!problem.empty()) return Lost(lost_codeword ? "more bytes are damaged than its code corrects" : problem);
    o.uncorrectable = lost_codeword;
    return o;
  }

 private:
  static Outcome Lost(std::string problem) {
    Outcome o;
    o.problem = std::move(problem);
    return o;
  }

  // The page's bytes decompressed (or copied) into `out` and checked against its checksum:
  // empty, or what is wrong.
  static std::string Unpack(std::span<const std::uint8_t> stored, const R2007PageRecord& page, std::span<std::uint8_t> out) {
    try {
      if (page.compressed < page.decompressed) {
        if (DecompressR2007(stored, out) != out.size()) return "it decompresses to too few bytes";
      } else {
        std::copy_n(stored.begin(), out.size(), out.begin());
      }
    } catch (const DwgFormatError& e) {
      return e.what();
    }
    if (PageChecksumR2007(out, 0) != static_cast<std::uint32_t>(page.checksum)) return "it fails its checksum";
    return {};
  }

  // The page's data bytes come first, then four parity bytes for each 251 of them; the last,
  // shorter codeword is completed with the writer's pseudo-random fill. Only a full codeword
  // that cannot be corrected counts as lost: another writer's fill may differ, and the checksum
  // still guards the bytes of the last one.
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
      if (count < k) RandomFillR2007(random_seed_, std::span<std::uint8_t>(w.data() + count, k - count));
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
  std::uint64_t random_seed_;
  const R2007Section& s_;
  std::vector<std::uint8_t> data_;
  std::vector<bool> lost_;
};

}  // namespace

R2007Container::R2007Container(std::span<const std::uint8_t> file) : file_(file) {
  if (file.size() < kR2007PagesStart) FormatFail("too short for its version's file header");
  ReadFileHeader();
  ReadPageMap();
  ReadSectionMap();
}

const R2007Section* R2007Container::Find(std::string_view name) const {
  for (const R2007Section& s : sections_)
    if (s.name == name) return &s;
  return nullptr;
}

// The file header at 0x80, or its copy in the last 0x400 bytes of the file.
void R2007Container::ReadFileHeader() {
  std::string problem;
  try {
    header_ = FileHeaderAt(kR2007HeadSize);
    return;
  } catch (const DwgFormatError& e) {
    problem = "the file header at " + HexText(kR2007HeadSize) + " is damaged beyond repair (" + e.what() + ")";
  }
  const std::size_t copy_at = file_.size() - kR2007FileHeaderPage;
  if (copy_at <= kR2007HeadSize) FormatFail(problem);
  try {
    header_ = FileHeaderAt(copy_at);
    warnings_.push_back(problem + "; its copy at " + HexText(copy_at) + " was read instead");
  } catch (const DwgFormatError& e) {
    FormatFail(problem + ", and so is its copy at " + HexText(copy_at) + " (" + e.what() + ")");
  }
}

R2007FileHeader R2007Container::FileHeaderAt(std::size_t at) {
  const std::size_t k = RsDataSize(RsCode::kSystemPages);
  std::vector<std::uint8_t> block(kR2007FileHeaderCodewords * k);
  std::vector<bool> lost;
  const std::size_t corrected =
      DecodeInterleaved(RsCode::kSystemPages, file_.subspan(at, kR2007FileHeaderCoded), kR2007FileHeaderCodewords, block, lost);
  R2007HeaderBlock b = ReadRecord<R2007HeaderBlock>(block);
  const auto length = static_cast<std::int32_t>(b.data_length);
  const std::uint64_t stored = length < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(std::int64_t{length})
                                          : static_cast<std::uint64_t>(length);
  if (stored == 0 || stored > block.size() - kR2007HeaderBlockSize)
    FormatFail("its compressed length " + std::to_string(length) + " does not fit in it");
  // The block is repeated as often as it fits: a byte lost in one repetition is read from another.
  const std::size_t needed = kR2007HeaderBlockSize + static_cast<std::size_t>(stored);
  const auto period = static_cast<std::size_t>(AlignUp(needed, kR2007CrcBlock));
  if (!MergeCopies(block, period, needed, block.size() / period, lost, k))
    FormatFail("more bytes are damaged than its code corrects");
  b = ReadRecord<R2007HeaderBlock>(block);
  std::span<const std::uint8_t> data(block.data() + kR2007HeaderBlockSize, static_cast<std::size_t>(stored));
  if (Crc64R2007(data, CrcStartOfData(0, stored)) != b.data_crc) FormatFail("its compressed data fail their CRC check");
  std::array<std::uint8_t, kR2007FileHeaderSize> header{};
  if (length > 0) {
    if (DecompressR2007(data, header) != header.size()) FormatFail("it decompresses to the wrong size");
  } else {
    if (stored != header.size()) FormatFail("its stored size is " + std::to_string(stored));
    std::copy(data.begin(), data.end(), header.begin());
  }
  std::array<std::uint8_t, kR2007FileHeaderSize> zeroed = header;
  std::fill_n(zeroed.begin() + kR2007FileHeaderCrcAt, 8, std::uint8_t{0});
  R2007FileHeader h = ReadRecord<R2007FileHeader>(header);
  if (Crc64R2007(zeroed, CrcStartOfData(0, zeroed.size())) != h.header_crc) FormatFail("it fails its CRC check");
  // The check sequence: the key, then the key turned left by its low five bits.
  const unsigned turn = static_cast<unsigned>(b.sequence_key & 0x1F);
  const std::uint64_t turned = turn == 0 ? b.sequence_key : (b.sequence_key << turn) | (b.sequence_key >> (64 - turn));
  std::array<std::uint8_t, 16> sequence{};
  for (std::size_t i = 0; i < 8; ++i) {
    sequence[i] = static_cast<std::uint8_t>(b.sequence_key >> (8 * i));
    sequence[8 + i] = static_cast<std::uint8_t>(turned >> (8 * i));
  }
  if (Crc64R2007(sequence, CrcStartOfSequence(0, sequence.size())) != b.sequence_crc)
    FormatFail("its check sequence fails its CRC check");
  if (corrected > 0) warnings_.push_back("the file header at " + HexText(at) + ": " + Corrected(corrected));
  return h;
}

// A system page (the page map or the section map): its data, stored `copies` times one after
// the other, in interleaved codewords of the system code.
std::vector<std::uint8_t> R2007Container::SystemPage(std::uint64_t address, std::uint64_t compressed, std::uint64_t size,
                                                     std::uint64_t copies, const std::string& what) {
  const std::string place = what + " at " + HexText(address);
  // A map holds at most a few dozen bytes for each page of the file.
  const std::uint64_t limit = std::max<std::uint64_t>(4 * std::uint64_t{file_.size()}, 4096);
  if (compressed == 0 || compressed > file_.size() || size == 0 || size > limit)
    FormatFail(place + " has impossible sizes (" + std::to_string(compressed) + " stored, " + std::to_string(size) + " in all)");
  const std::uint64_t period = AlignUp(compressed, kR2007CrcBlock);
  if (copies == 0 || copies > file_.size() / period)
    FormatFail(place + " is said to be stored " + std::to_string(copies) + " times");
  const std::size_t k = RsDataSize(RsCode::kSystemPages);
  const std::size_t blocks = Blocks(period * copies, k);
  std::span<const std::uint8_t> raw = Bytes(file_, address, std::uint64_t{blocks} * kRsCodewordSize, what);
  std::vector<std::uint8_t> data(blocks * k);
  std::vector<bool> lost;
  const std::size_t corrected = DecodeInterleaved(RsCode::kSystemPages, raw, blocks, data, lost);
  if (!MergeCopies(data, static_cast<std::size_t>(period), static_cast<std::size_t>(compressed),
                   static_cast<std::size_t>(copies), lost, k))
    FormatFail(place + " has more damaged bytes than its code corrects");
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size));
  std::span<const std::uint8_t> stored(data.data(), static_cast<std::size_t>(compressed));
  if (compressed < size) {
    if (DecompressR2007(stored, out) != out.size()) FormatFail(place + " decompresses to less than it claims");
  } else {
    std::copy_n(stored.begin(), out.size(), out.begin());
  }
  if (corrected > 0) warnings_.push_back(place + ": " + Corrected(corrected));
  return out;
}

// Reads the first copy of a system page, or else the second; fails when both are lost.
template <class Parse>
void R2007Container::EitherCopy(const std::string& what, std::optional<std::uint64_t> first,
                                std::optional<std::uint64_t> second, std::uint64_t compressed, std::uint64_t size,
                                std::uint64_t copies, Parse&& parse) {
  std::string problems;
  const std::optional<std::uint64_t> copies_at[] = {first, second};
  for (std::size_t n = 0; n < 2; ++n) {
    if (!copies_at[n]) continue;
    try {
      parse(SystemPage(*copies_at[n], compressed, size, copies, what));
      if (n == 1) warnings_.push_back(what + " was read from its second copy (" + (problems.empty() ? "the first is not in the file" : problems) + ")");
      return;
    } catch (const DwgFormatError& e) {
      problems += (problems.empty() ? "" : "; ") + std::string(e.what());
    }
  }
  FormatFail(problems.empty() ? what + " is not in the file" : problems);
}

void R2007Container::ReadPageMap() {
  const auto address = [&](std::uint64_t offset) -> std::optional<std::uint64_t> {
    if (offset > file_.size()) return std::nullopt;
    return offset + kR2007PagesStart;
  };
  EitherCopy("the page map", address(header_.page_map_offset), address(header_.page_map2_offset),
             header_.page_map_compressed, header_.page_map_size, header_.page_map_copies,
             [&](const std::vector<std::uint8_t>& map) {
               std::map<std::int64_t, R2007Page> pages;
               LeReader io(map);
               std::uint64_t at = kR2007PagesStart;
               while (io.Remaining() >= kR2007PageMapEntrySize) {
                 R2007PageMapEntry e;
                 Fields(io, e);
                 const auto id = static_cast<std::int64_t>(e.id);
                 if (e.size > file_.size() - std::min<std::uint64_t>(at, file_.size()))
                   FormatFail("the page map places page " + std::to_string(id) + " beyond the end of the file");
                 // Negative ids mark free space between pages.
                 if (id > 0 && !pages.emplace(id, R2007Page{at, e.size}).second)
                   FormatFail("the page map lists page " + std::to_string(id) + " twice");
                 at += e.size;
               }
               pages_ = std::move(pages);
             });
}

std::optional<std::uint64_t> R2007Container::AddressOf(std::uint64_t id) const {
  auto it = pages_.find(static_cast<std::int64_t>(id));
  if (it == pages_.end()) return std::nullopt;
  return it->second.address;
}

void R2007Container::ReadSectionMap() {
  EitherCopy("the section map", AddressOf(header_.section_map_id), AddressOf(header_.section_map2_id),
             header_.section_map_compressed, header_.section_map_size, header_.section_map_copies,
             [&](const std::vector<std::uint8_t>& map) {
               std::vector<R2007Section> sections;
               LeReader io(map);
               while (io.Remaining() >= kR2007SectionEntrySize) {
                 R2007Section s;
                 Fields(io, s.entry);
                 const R2007SectionEntry& e = s.entry;
                 if (e.name_bytes > kMaxNameBytes || e.name_bytes % 2 != 0 || e.name_bytes > io.Remaining())
                   FormatFail("the section map has a section name of " + std::to_string(e.name_bytes) + " bytes");
                 for (std::uint64_t i = 0; i < e.name_bytes; i += 2) {
                   std::uint16_t ch = 0;
                   io.U16(ch);
                   if (ch != 0 && s.name.size() == i / 2) s.name.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
                 }
                 if (e.page_count > io.Remaining() / kR2007PageRecordSize)
                   FormatFail("section " + s.name + " lists more pages than the section map holds");
                 if (e.page_count > 0 && e.encoding != kR2007Interleaved && e.encoding != kR2007DataThenParity)
                   FormatFail("section " + s.name + " has the unknown encoding " + std::to_string(e.encoding));
                 s.pages.resize(static_cast<std::size_t>(e.page_count));
                 for (R2007PageRecord& r : s.pages) Fields(io, r);
                 // The map ends with an entry without name or pages.
                 if (!s.name.empty()) sections.push_back(std::move(s));
               }
               sections_ = std::move(sections);
             });
}

std::optional<std::vector<std::uint8_t>> R2007Container::Read(std::string_view name, LostPages lost_pages) {
  const R2007Section* s = Find(name);
  if (!s) return std::nullopt;
  if (s->entry.encrypted != 0) FormatFail("section " + s->name + " is encrypted (the drawing has a password)");
  const std::uint64_t ceiling = std::min<std::uint64_t>(
      {kMaxSectionBytes, std::max<std::uint64_t>(kSectionFloor, kMaxExpansion * file_.size()),
       std::numeric_limits<std::size_t>::max() / 4});
  if (s->entry.size > ceiling)
    FormatFail("section " + s->name + " claims " + std::to_string(s->entry.size) +
               " bytes, more than a file of this size holds");
  // The section reaches as far as its pages do: a size declared beyond them would only be
  // zeros, allocated on the word of the section map.
  std::uint64_t reach = 0;
  for (const R2007PageRecord& page : s->pages) {
    std::string place = "page " + std::to_string(static_cast<std::int64_t>(page.id)) + " of section " + s->name;
    if (page.offset > s->entry.size || page.decompressed > s->entry.size - page.offset)
      FormatFail(place + " reaches beyond the section's " + std::to_string(s->entry.size) + " bytes");
    reach = std::max(reach, page.offset + page.decompressed);
  }
  if (reach < s->entry.size)
    warnings_.push_back("section " + s->name + " declares " + std::to_string(s->entry.size) +
                        " bytes, but its pages reach " + std::to_string(reach) + "; it is read as " +
                        std::to_string(reach) + " bytes");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(reach));
  PageReader reader(file_, header_.random_seed, *s);
  for (const R2007PageRecord& page : s->pages) {
    std::string place = "page " + std::to_string(static_cast<std::int64_t>(page.id)) + " of section " + s->name;
    auto it = pages_.find(static_cast<std::int64_t>(page.id));
    if (it == pages_.end()) FormatFail(place + " is missing from the page map");
    place += " at " + HexText(it->second.address);
    std::span<std::uint8_t> out(bytes.data() + page.offset, static_cast<std::size_t>(page.decompressed));
    const PageReader::Outcome o = reader.Read(it->second, page, out);
    if (!o.problem.empty()) {
      if (lost_pages == LostPages::kFail) FormatFail(place + ": " + o.problem);
      std::fill(out.begin(), out.end(), std::uint8_t{0});
      warnings_.push_back(place + " is lost (" + o.problem + "); its " + std::to_string(out.size()) +
                          " bytes are read as zeros");
      continue;
    }
    if (o.corrected > 0) warnings_.push_back(place + ": " + Corrected(o.corrected));
    if (o.uncorrectable)
      warnings_.push_back(place + ": a codeword is damaged beyond repair, but the page's checksum shows its data intact");
  }
  return bytes;
}

}  // namespace vx::drawing::dwg
