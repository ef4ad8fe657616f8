/*
 * Packs section bytes into coded pages and returns the finished file as one byte vector. Build
 * reserves room for the page map, lets WriteSection append the data pages, adds the section map,
 * and only then fills in the page map and the file header, which need the sizes and ids of
 * everything before them. The functions share file_, the bytes so far, and pages_, the id and
 * length of each page, so code that appends a page to one must enter it in the other in the same
 * order.
 */
#pragma once
// Builds DWG 2007 (AC1021) containers around given sections, in the layout AutoCAD writes:
// the head, the file header page, the page map twice, the data pages, the section map twice and
// the file header page again at the end. Pages are compressed where that helps and protected
// with their Reed-Solomon codes and checksums, so the reader reads the result as a real file.
// Tests use it to make files with hostile maps and headers (the edits run on the decoded maps
// before they are coded); the benchmark to make a large drawing.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "drawing/dwg/container/checks_r2007.h"
#include "drawing/dwg/bits/le_record.h"
#include "drawing/dwg/container/lz77_r2007.h"
#include "drawing/dwg/container/r2007_records.h"
#include "drawing/dwg/container/reed_solomon.h"

namespace vx::testing {

// page_size is a divisor and the step through the bytes, so it must not be zero. The encoding
// kR2007Interleaved compresses pages and mixes their codewords; any other value stores the plain
// bytes followed by the parity.
struct R2007SectionSpec {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::uint64_t encoding = drawing::dwg::kR2007Interleaved;
  std::size_t page_size = 0xF800;  // bytes of the section per page
};

// An empty edit is skipped. Each edit runs before its part is checksummed and coded, so the false
// values arrive in pages that still decode.
struct R2007Edits {
  std::function<void(std::vector<std::uint8_t>&)> page_map, section_map;
  std::function<void(drawing::dwg::R2007FileHeader&)> file_header;
};

class R2007FileBuilder {
 public:
  // Written to the file header and also used for RandomFillR2007 in WriteDataPage; both need the
  // same value for a reader to rebuild the fill.
  static constexpr std::uint64_t kRandomSeed = 0x24CC9552ADDDCBDBull;

  std::vector<std::uint8_t> Build(const std::vector<R2007SectionSpec>& sections, const R2007Edits& edits = {}) {
    using namespace drawing::dwg;
    file_.assign(kR2007PagesStart, 0);
    pages_.clear();
    // The page map comes first: its room depends only on how many pages there are (its data
    // compressed, or stored when that is not shorter, always fit).
    std::size_t data_pages = 0;
    // An empty section counts as one page although WriteSection writes none for it; an upper bound
    // is enough for reserving room.
    for (const R2007SectionSpec& s : sections) data_pages += std::max<std::size_t>(1, Pages(s));
    // The four extra entries are two page maps and two section maps. One section of 0x1F000 bytes
    // in pages of 0xF800 has 2 data pages and so 6 entries.
    const std::size_t map_entries = data_pages + 4;
    const std::size_t map_page = SystemPageSize(AlignUp(map_entries * kR2007PageMapEntrySize, 8));
    file_.resize(kR2007PagesStart + 2 * map_page);
    const std::int64_t map_id = NextId(), map2_id = NextId();
    // An entry carries only a size and an id, so a page's place follows from the sizes before it.
    // The maps lie first and must be listed first.
    pages_.push_back({map_id, map_page});
    pages_.push_back({map2_id, map_page});

    LeWriter section_map;
    for (const R2007SectionSpec& s : sections) WriteSection(s, section_map);
    R2007SectionEntry last;  // the map ends with an entry without name or pages
    last.max_page_size = 0xF800;
    Fields(section_map, last);
    std::vector<std::uint8_t> sections_bytes(section_map.Data().begin(), section_map.Data().end());
    if (edits.section_map) edits.section_map(sections_bytes);
    const SystemPage sm = EncodeSystemPage(sections_bytes, true);
    const std::int64_t sm_id = NextId(), sm2_id = NextId();
    pages_.push_back({sm_id, sm.bytes.size()});
    pages_.push_back({sm2_id, sm.bytes.size()});
    file_.insert(file_.end(), sm.bytes.begin(), sm.bytes.end());
    file_.insert(file_.end(), sm.bytes.begin(), sm.bytes.end());

    LeWriter page_map;
    for (const auto& [id, size] : pages_) {
      R2007PageMapEntry e{size, static_cast<std::uint64_t>(id)};
      Fields(page_map, e);
    }
    std::vector<std::uint8_t> pages_bytes(page_map.Data().begin(), page_map.Data().end());
    if (edits.page_map) edits.page_map(pages_bytes);
    const SystemPage pm = EncodeSystemPage(pages_bytes, true);
    // An edit that makes the map larger than the reserved room gets its coded page cut at map_page
    // bytes, so the data pages behind it stay whole.
    for (std::size_t copy = 0; copy < 2; ++copy)
      std::copy_n(pm.bytes.begin(), std::min(pm.bytes.size(), map_page), file_.begin() + static_cast<std::ptrdiff_t>(kR2007PagesStart + copy * map_page));

    R2007FileHeader h;
    h.page_map_offset = 0;
    h.page_map2_offset = map_page;
    h.page_map_id = static_cast<std::uint64_t>(map_id);
    h.page_map2_id = static_cast<std::uint64_t>(map2_id);
    h.page_map_compressed = pm.compressed;
    h.page_map_size = pages_bytes.size();
    h.page_map_copies = pm.copies;
    h.page_count = pages_.size();
    h.page_max_id = static_cast<std::uint64_t>(next_id_ - 1);
    h.section_count = sections.size() + 1;
    h.section_map_id = static_cast<std::uint64_t>(sm_id);
    h.section_map2_id = static_cast<std::uint64_t>(sm2_id);
    h.section_map_compressed = sm.compressed;
    h.section_map_size = sections_bytes.size();
    h.section_map_copies = sm.copies;
    h.random_seed = kRandomSeed;
    // The second header page is appended only below, so its length is added here.
    h.file_size = file_.size() + kR2007FileHeaderPage;
    // Runs after all fields are set, so it can overrule each of them; FileHeaderPage then computes
    // the checksums over the changed values.
    if (edits.file_header) edits.file_header(h);
    const std::vector<std::uint8_t> header_page = FileHeaderPage(h);
    std::copy(header_page.begin(), header_page.end(), file_.begin() + kR2007HeadSize);
    file_.insert(file_.end(), header_page.begin(), header_page.end());
    const char head[] = "AC1021";
    std::copy_n(head, 6, file_.begin());
    file_[0x0B] = 0x32;  // maintenance release
    file_[0x13] = 30;    // codepage: ANSI 1252
    // file_ is a member, so without std::move the return would copy the whole file.
    return std::move(file_);
  }

 private:
  struct SystemPage {
    std::vector<std::uint8_t> bytes;
    std::uint64_t compressed = 0, copies = 0;
  };

  // Rounds v up to a multiple of a nonzero step: AlignUp(13, 8) is 20 / 8 * 8 = 16.
  static std::size_t AlignUp(std::size_t v, std::size_t to) { return (v + to - 1) / to * to; }
  static std::size_t Pages(const R2007SectionSpec& s) { return (s.bytes.size() + s.page_size - 1) / s.page_size; }
  std::int64_t NextId() { return next_id_++; }

  // A system page holds its data at least twice over, in no less than 0x400 bytes.
  static std::size_t SystemPageSize(std::size_t aligned) {
    // Each run of 239 data bytes becomes 255 coded ones. For 1000 bytes, two copies need 9
    // codewords, 2295 bytes, rounded up to 2304.
    const std::size_t coded = (aligned * 2 + 238) / 239 * 255;
    return std::max<std::size_t>(0x400, AlignUp(coded, 0x20));
  }

  // Interleaves `blocks` codewords of `code` made from `data` (zero-padded to blocks * k).
  static std::vector<std::uint8_t> Interleave(drawing::dwg::RsCode code, const std::vector<std::uint8_t>& data,
                                              std::size_t blocks) {
    using namespace drawing::dwg;
    const std::size_t k = RsDataSize(code);
    std::vector<std::uint8_t> out(blocks * kRsCodewordSize);
    std::array<std::uint8_t, kRsCodewordSize> w{};
    for (std::size_t b = 0; b < blocks; ++b) {
      // Clears the previous codeword, so a block that runs short of data is padded with zeros.
      w.fill(0);
      for (std::size_t i = 0; i < k && b * k + i < data.size(); ++i) w[i] = data[b * k + i];
      RsEncode(code, w.data());
      // Byte i of all codewords lies together. With 3 blocks, byte 2 of codeword 1 goes to 2 * 3 +
      // 1 = 7.
      for (std::size_t i = 0; i < kRsCodewordSize; ++i) out[i * blocks + b] = w[i];
    }
    return out;
  }

  SystemPage EncodeSystemPage(const std::vector<std::uint8_t>& data, bool compress) const {
    using namespace drawing::dwg;
    std::vector<std::uint8_t> stored = compress ? CompressR2007(data) : data;
    if (stored.size() >= data.size()) stored = data;
    const std::size_t aligned = AlignUp(stored.size(), 8);
    // Sized by the uncompressed length, so Build can work out the room before the map's contents
    // exist; data that compresses well is repeated more often instead.
    const std::size_t page = SystemPageSize(AlignUp(data.size(), 8));
    // For 96 bytes that do not compress, a page of 1024 has 4 codewords, so 4 * 239 = 956 data
    // bytes and 9 whole copies. aligned is a divisor, so data must not be empty.
    const std::size_t copies = std::max<std::size_t>(1, page / kRsCodewordSize * 239 / aligned);
    std::vector<std::uint8_t> repeated(aligned * copies, 0);
    for (std::size_t c = 0; c < copies; ++c) std::copy(stored.begin(), stored.end(), repeated.begin() + static_cast<std::ptrdiff_t>(c * aligned));
    const std::size_t blocks = (repeated.size() + 238) / 239;
    SystemPage p{Interleave(RsCode::kSystemPages, repeated, blocks), stored.size(), copies};
    p.bytes.resize(std::max(page, AlignUp(p.bytes.size(), 0x20)), 0);
    return p;
  }

  void WriteSection(const R2007SectionSpec& s, drawing::dwg::LeWriter& map) {
    using namespace drawing::dwg;
    R2007SectionEntry e;
    e.size = s.bytes.size();
    e.max_page_size = s.page_size;
    e.encoding = s.encoding;
    // Two bytes per character plus a terminating zero: "AB" gives 6.
    e.name_bytes = s.name.empty() ? 0 : 2 * (s.name.size() + 1);
    std::vector<R2007PageRecord> records;
    // With 100000 bytes and pages of 0xF800 the loop runs at 0 and 63488, and the second page
    // holds 36512 bytes.
    for (std::size_t at = 0; at < s.bytes.size(); at += s.page_size) {
      const std::vector<std::uint8_t> page(s.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                           s.bytes.begin() + static_cast<std::ptrdiff_t>(std::min(s.bytes.size(), at + s.page_size)));
      records.push_back(WriteDataPage(page, s.encoding, at));
    }
    e.page_count = records.size();
    Fields(map, e);
    for (char c : s.name) map.U16(static_cast<std::uint16_t>(c));
    if (!s.name.empty()) map.U16(0);
    for (R2007PageRecord& r : records) Fields(map, r);
  }

  drawing::dwg::R2007PageRecord WriteDataPage(const std::vector<std::uint8_t>& page, std::uint64_t encoding,
                                              std::size_t offset) {
    using namespace drawing::dwg;
    R2007PageRecord r;
    r.offset = offset;
    r.id = static_cast<std::uint64_t>(NextId());
    r.decompressed = page.size();
    // Taken over the plain bytes, before compression and coding.
    r.checksum = PageChecksumR2007(page, 0);
    std::vector<std::uint8_t> stored = encoding == kR2007Interleaved ? CompressR2007(page) : page;
    if (stored.size() >= page.size()) stored = page;
    r.compressed = stored.size();
    r.size = AlignUp(page.size(), 0x20);
    const std::size_t padded = AlignUp(stored.size(), 8);
    const std::size_t blocks = (padded + 250) / 251;
    std::vector<std::uint8_t> bytes;
    if (encoding == kR2007Interleaved) {
      bytes = Interleave(RsCode::kDataPages, stored, blocks);
    } else {
      bytes = stored;
      bytes.resize(padded, 0);
      std::array<std::uint8_t, kRsCodewordSize> w{};
      for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t count = std::min<std::size_t>(251, padded - b * 251);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(b * 251), count, w.begin());
        // The fill is covered by the parity but not written to the file. With 1000 bytes the
        // fourth codeword holds 247 and takes 4 bytes of fill.
        if (count < 251) RandomFillR2007(kRandomSeed, std::span<std::uint8_t>(w.data() + count, 251 - count));
        RsEncode(RsCode::kDataPages, w.data());
        // Parity goes behind all the data, so the offsets b * 251 read by later rounds stay right.
        bytes.insert(bytes.end(), w.begin() + 251, w.end());
      }
    }
    bytes.resize(AlignUp(bytes.size(), 0x20), 0);
    // Entered after the padding, so the length matches the bytes appended to file_; r.size is
    // derived from the plain length instead.
    pages_.push_back({static_cast<std::int64_t>(r.id), bytes.size()});
    file_.insert(file_.end(), bytes.begin(), bytes.end());
    return r;
  }

  static std::vector<std::uint8_t> FileHeaderPage(drawing::dwg::R2007FileHeader h) {
    using namespace drawing::dwg;
    h.header_crc = 0;
    LeWriter zeroed;
    Fields(zeroed, h);
    const std::vector<std::uint8_t> plain(zeroed.Data().begin(), zeroed.Data().end());
    // The checksum covers the header with its own field at zero, so the header is written out a
    // second time with the value in place.
    h.header_crc = Crc64R2007(plain, CrcStartOfData(0, plain.size()));
    LeWriter full;
    Fields(full, h);
    const std::vector<std::uint8_t> header(full.Data().begin(), full.Data().end());
    std::vector<std::uint8_t> data = CompressR2007(header);
    R2007HeaderBlock b;
    b.sequence_key = 0x2004EDA560A20FDDull;
    // The low five bits of the key, 29 here, say how far it is rotated left. A key with these bits
    // all zero would shift right by 64 below, which C++ leaves undefined.
    const unsigned turn = static_cast<unsigned>(b.sequence_key & 0x1F);
    const std::uint64_t turned = (b.sequence_key << turn) | (b.sequence_key >> (64 - turn));
    std::array<std::uint8_t, 16> sequence{};
    for (std::size_t i = 0; i < 8; ++i) {
      sequence[i] = static_cast<std::uint8_t>(b.sequence_key >> (8 * i));
      sequence[8 + i] = static_cast<std::uint8_t>(turned >> (8 * i));
    }
    b.sequence_crc = Crc64R2007(sequence, CrcStartOfSequence(0, sequence.size()));
    b.data_crc = Crc64R2007(data, CrcStartOfData(0, data.size()));
    b.data_length = static_cast<std::uint32_t>(data.size());
    LeWriter block;
    Fields(block, b);
    std::vector<std::uint8_t> one(block.Data().begin(), block.Data().end());
    one.insert(one.end(), data.begin(), data.end());
    one.resize(AlignUp(one.size(), 8), 0);
    const std::size_t room = kR2007FileHeaderCodewords * 239;
    std::vector<std::uint8_t> repeated;
    while (repeated.size() + one.size() <= room) repeated.insert(repeated.end(), one.begin(), one.end());
    std::vector<std::uint8_t> page = Interleave(RsCode::kSystemPages, repeated, kR2007FileHeaderCodewords);
    page.resize(kR2007FileHeaderPage, 0);
    return page;
  }

  std::vector<std::uint8_t> file_;
  std::vector<std::pair<std::int64_t, std::size_t>> pages_;  // in file order
  // Not reset by Build, so a second file from the same builder goes on with higher ids.
  std::int64_t next_id_ = 1;
};

}  // namespace vx::testing
