#include "drawing/dwg/container/container_r2004_writer.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <system_error>
#include <thread>

#include "core/error.h"
#include "drawing/dwg/bits/crc32.h"
#include "drawing/dwg/bits/le_record.h"
#include "drawing/dwg/container/lz77_r2004_encoder.h"
#include "drawing/dwg/container/page_checksum.h"
#include "drawing/dwg/container/r2004_magic.h"

namespace vx::drawing::dwg {

namespace {

// Plain file header fields beyond those the reader uses.
constexpr std::size_t kPreviewAddressAt = 0x0D;
constexpr std::size_t kAppVersionAt = 0x11, kAppMaintenanceAt = 0x12;
constexpr std::size_t kSummaryAddressAt = 0x20;
constexpr std::size_t kHeaderDataAddressAt = 0x28;
constexpr std::size_t kAppInfoAddressAt = 0x2C;
constexpr std::size_t kMagicSize = 6;
// The byte at 0x0C, 3 in every file of the family.
constexpr std::size_t kUnknownByteAt = 0x0C;
constexpr std::uint8_t kUnknownByte = 3;
// Stored sections are padded to pages of whole 0x20 bytes.
constexpr std::uint32_t kStoredPageUnit = 0x20;
// Page map and section map: a compressed system page grows by a few bytes at most.
constexpr int kPageMapTries = 4;

void Put32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The pages of a large section are compressed on several threads, each page on its own (the
// stream of a page refers to that page only); a section of fewer pages than this a thread, or
// a machine of one core, compresses on the calling thread.
constexpr std::size_t kPagesPerThread = 16;
constexpr unsigned kMostThreads = 8;

std::vector<std::vector<std::uint8_t>> CompressPages(std::span<const std::uint8_t> data, std::size_t page_size,
                                                     Lz77Encoder& own) {
  const std::size_t n = (data.size() + page_size - 1) / page_size;
  std::vector<std::vector<std::uint8_t>> packed(n);
  auto page = [&](std::size_t k) { return data.subspan(k * page_size, std::min(page_size, data.size() - k * page_size)); };
  // Each page is compressed into the encoder's own room and kept at its size.
  auto compress = [&](Lz77Encoder& encoder, std::size_t k) {
    const std::span<const std::uint8_t> stream = encoder.Compress(page(k));
    packed[k].assign(stream.begin(), stream.end());
  };
  const unsigned threads = static_cast<unsigned>(
      std::min<std::size_t>({std::thread::hardware_concurrency(), kMostThreads, n / kPagesPerThread}));
  if (threads <= 1) {
    for (std::size_t k = 0; k < n; ++k) compress(own, k);
    return packed;
  }
  std::vector<std::exception_ptr> failures(threads);
  auto work = [&](unsigned t) {
    try {
      Lz77Encoder encoder;
      for (std::size_t k = t; k < n; k += threads) compress(encoder, k);
    } catch (...) {
      failures[t] = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  unsigned started = 1;
  try {
    for (; started < threads; ++started) pool.emplace_back(work, started);
  } catch (const std::system_error&) {
    // The system gave fewer threads than asked: their shares are compressed here.
  }
  work(0);
  for (unsigned t = started; t < threads; ++t) work(t);
  for (std::thread& t : pool) t.join();
  for (const std::exception_ptr& f : failures)
    if (f) std::rethrow_exception(f);
  return packed;
}

std::span<const std::uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

class ContainerWriter {
 public:
  explicit ContainerWriter(std::size_t expected) {
    file_.reserve(expected);
    file_.resize(kR2004PagesStart, 0);
  }

  struct Page {
    std::int32_t number;
    std::uint32_t size;
  };

  // The pages of one section; returns the address of its first page's data.
  std::uint64_t Section(const SectionToWrite& s, std::uint32_t id, std::string& section_map) {
    SectionDescription d;
    d.size = s.bytes.size();
    d.id = id;
    d.compression = s.compressed ? kCompressionLz77 : kCompressionStored;
    if (!s.compressed) {
      const auto size = static_cast<std::uint32_t>(std::max<std::size_t>(s.bytes.size(), 1));
      d.max_page_size = std::min<std::uint32_t>(kDefaultMaxPageSize, (size + kStoredPageUnit - 1) / kStoredPageUnit * kStoredPageUnit);
    }
    if (s.name.size() >= d.name.size()) Fail("DWG writer: a section name is too long");
    std::memcpy(d.name.data(), s.name.data(), s.name.size());
    std::string records;
    std::uint64_t first_data = 0;
    std::vector<std::vector<std::uint8_t>> compressed;
    if (s.compressed) compressed = CompressPages(s.bytes, d.max_page_size, encoder_);
    for (std::size_t start = 0, k = 0; start < s.bytes.size(); start += d.max_page_size, ++k) {
      const std::size_t at = file_.size();
      const std::span<const std::uint8_t> data =
          s.compressed ? std::span<const std::uint8_t>(compressed[k])
                       : s.bytes.subspan(start, std::min<std::size_t>(d.max_page_size, s.bytes.size() - start));
      file_.resize(at + kDataPageHeaderSize);
      file_.insert(file_.end(), data.begin(), data.end());
      const std::size_t packed_size = data.size();
      if (s.compressed) std::vector<std::uint8_t>().swap(compressed[k]);  // in the file now
      const std::span<const std::uint8_t> packed(file_.data() + at + kDataPageHeaderSize, packed_size);
      DataPageHeader h;
      h.section_id = id;
      h.compressed_size = static_cast<std::uint32_t>(packed_size);
      h.page_size = static_cast<std::uint32_t>((packed_size + kDataPageHeaderSize + kR2004PageAlignment - 1) &
                                               ~std::size_t{kR2004PageAlignment - 1});
      h.start = static_cast<std::uint32_t>(start);
      h.data_checksum = PageChecksum(0, packed);
      h.header_checksum = PageChecksum(h.data_checksum, AsBytes(RecordBytes(h)));
      std::string head = RecordBytes(h);
      MaskDataPageHeader(reinterpret_cast<std::uint8_t*>(head.data()), at);
      std::memcpy(file_.data() + at, head.data(), head.size());
      Align();
      const auto number = static_cast<std::int32_t>(pages_.size() + 1);
      pages_.push_back({number, static_cast<std::uint32_t>(file_.size() - at)});
      records += RecordBytes(SectionPageRecord{static_cast<std::uint32_t>(number), h.compressed_size, start});
      ++d.page_count;
      if (start == 0) first_data = at + kDataPageHeaderSize;
    }
    section_map += RecordBytes(d) + records;
    return first_data;
  }

  // A system page of `type` holding `data`; returns its address and size.
  std::pair<std::size_t, std::uint32_t> SystemPage(std::uint32_t type, const std::string& data) {
    const std::size_t at = file_.size();
    file_.resize(at + kSystemPageHeaderSize);
    const std::size_t packed_size = encoder_.Compress(AsBytes(data), file_);
    const std::span<const std::uint8_t> packed(file_.data() + at + kSystemPageHeaderSize, packed_size);
    SystemPageHeader h{type, static_cast<std::uint32_t>(data.size()), static_cast<std::uint32_t>(packed_size),
                       kCompressionLz77, 0};
    h.checksum = PageChecksum(PageChecksum(0, AsBytes(RecordBytes(h))), packed);
    const std::string head = RecordBytes(h);
    std::memcpy(file_.data() + at, head.data(), head.size());
    Align();
    return {at, static_cast<std::uint32_t>(file_.size() - at)};
  }

  std::vector<std::uint8_t>& File() { return file_; }
  std::vector<Page>& Pages() { return pages_; }

 private:
  // Pads to the next page boundary with the magic sequence, as CAD programs do.
  void Align() {
    while (file_.size() % kR2004PageAlignment) file_.push_back(kMagicSequence[file_.size() % kMagicSequenceSize]);
  }

  std::vector<std::uint8_t> file_;
  std::vector<Page> pages_;
  Lz77Encoder encoder_;
};

}  // namespace

std::vector<std::uint8_t> WriteR2004Container(const ContainerHeader& header,
                                              std::span<const SectionToWrite> sections) {
  std::size_t expected = kR2004PagesStart;
  for (const SectionToWrite& s : sections) expected += s.bytes.size() / 2 + 2 * kDataPageHeaderSize;
  ContainerWriter w(expected);
  std::string section_map = RecordBytes(SectionMapHeader{static_cast<std::uint32_t>(sections.size()), kCompressionLz77,
                                                         kDefaultMaxPageSize, 0,
                                                         static_cast<std::uint32_t>(sections.size())});
  std::uint64_t preview_at = 0, summary_at = 0, app_info_at = 0;
  std::uint32_t id = 1;
  for (const SectionToWrite& s : sections) {
    if (s.id != 0) id = s.id;
    const std::uint64_t at = w.Section(s, id++, section_map);
    if (!header.preview_section.empty() && s.name == header.preview_section) preview_at = at;
    if (!header.summary_section.empty() && s.name == header.summary_section) summary_at = at;
    if (!header.app_info_section.empty() && s.name == header.app_info_section) app_info_at = at;
  }
  std::vector<ContainerWriter::Page>& pages = w.Pages();
  const auto section_map_number = static_cast<std::int32_t>(pages.size() + 1);
  pages.push_back({section_map_number, w.SystemPage(kSectionMapType, section_map).second});
  // The page map lists itself: its size is known once it is written, so it is written again
  // until the size it names is its own.
  const auto page_map_number = static_cast<std::int32_t>(pages.size() + 1);
  std::vector<std::uint8_t>& file = w.File();
  const std::size_t page_map_at = file.size();
  std::uint32_t own_size = kR2004PageAlignment * 8;
  for (int attempt = 0; attempt < kPageMapTries; ++attempt) {
    std::string page_map;
    for (const ContainerWriter::Page& p : pages) page_map += RecordBytes(PageMapEntry{p.number, p.size});
    page_map += RecordBytes(PageMapEntry{page_map_number, own_size});
    file.resize(page_map_at);
    const std::uint32_t size = w.SystemPage(kPageMapType, page_map).second;
    if (size == own_size) break;
    own_size = size;
  }
  // The end of the last page counts from the first page, as the page map's address does; the
  // header data is repeated after it, where its copy's address says.
  R2004HeaderData hd;
  hd.last_page_id = static_cast<std::uint32_t>(page_map_number);
  hd.last_page_end = file.size() - kR2004PagesStart;
  hd.second_header_address = file.size();
  hd.page_amount = static_cast<std::uint32_t>(page_map_number);
  hd.page_map_id = static_cast<std::uint32_t>(page_map_number);
  hd.page_map_address = page_map_at - kR2004PagesStart;
  hd.section_map_id = static_cast<std::uint32_t>(section_map_number);
  hd.page_array_size = static_cast<std::uint32_t>(page_map_number);
  hd.crc32 = Crc32(AsBytes(RecordBytes(hd)));
  const std::string data = RecordBytes(hd);
  std::memcpy(file.data() + kR2004HeaderDataAt, data.data(), data.size());
  XorMagic(std::span(file.data() + kR2004HeaderDataAt, kR2004HeaderDataSize));
  const std::vector<std::uint8_t> copy(file.begin() + kR2004HeaderDataAt,
                                       file.begin() + kR2004HeaderDataAt + kR2004HeaderDataSize);
  file.insert(file.end(), copy.begin(), copy.end());
  for (std::size_t k = kR2004HeaderDataAt + kR2004HeaderDataSize; k < kR2004PagesStart; ++k) file[k] = kMagicSequence[k];
  // The plain header.
  if (header.magic.size() != kMagicSize) Fail("DWG writer: a version name is six characters");
  std::memcpy(file.data(), header.magic.data(), kMagicSize);
  file[kR2004MaintenanceAt] = header.maintenance;
  file[kUnknownByteAt] = kUnknownByte;
  Put32(file, kPreviewAddressAt, static_cast<std::uint32_t>(preview_at));
  file[kAppVersionAt] = header.app_version;
  file[kAppMaintenanceAt] = header.app_maintenance;
  file[kR2004CodepageAt] = static_cast<std::uint8_t>(header.codepage & 0xFF);
  file[kR2004CodepageAt + 1] = static_cast<std::uint8_t>(header.codepage >> 8);
  Put32(file, kSummaryAddressAt, static_cast<std::uint32_t>(summary_at));
  Put32(file, kHeaderDataAddressAt, kR2004HeaderDataAt);
  Put32(file, kAppInfoAddressAt, static_cast<std::uint32_t>(app_info_at));
  return std::move(file);
}

}  // namespace vx::drawing::dwg
