#pragma once
// The writing side of the field lists for the object layout of DWG 2007 and later (AC1021 to
// AC1032): the data stream is the BitWriter itself; texts go to a string stream of their own
// (UTF-16, each a BS length counting the final zero, then the units) and handles, once the data
// ends, to the handle stream. When the data ends (io.HandleStream(), or Finish()) the strings
// are put behind it with their size and the flag that says they are there, as readers find
// them backwards from the handle stream:
//
//   data | texts | text size in bits (RS, with a high RS before it from 0x8000) | flag | handles
//
// "Apart" (the header variables) the handles met among the data go to a third stream that
// follows the flag; the object's own handle (the header's next free handle) stays in the data.
#include <cstdint>
#include <string>
#include <string_view>

#include "drawing/dwg/bits/bit_writer.h"

namespace vx::drawing::dwg {

// The UTF-16 code units of a text as the writer holds it for R2007 and later (UTF-8, with
// \U+XXXX escapes read as the characters they stand for).
std::u16string Utf16Of(std::string_view text);

class SplitWriter : public BitWriter {
 public:
  // `strings` (and `handles` for the header) are scratch writers, emptied here.
  SplitWriter(BitWriter&& data, BitWriter& strings, BitWriter* handles = nullptr)
      : BitWriter(std::move(data)), strings_(strings), handles_(handles) {
    strings_.Clear();
    strings_.version = version;
    if (handles_ != nullptr) handles_->Clear(), handles_->version = version;
  }

  VX_BITS_INLINE void H(Handle h, RefCode code) {
    if (apart_ && !in_handles_ && code != RefCode::kSelf) return handles_->H(h, code);
    BitWriter::H(h, code);
  }
  void TV(const std::string& text) {
    if (text.empty()) return strings_.BS(0);
    const std::u16string units = Utf16Of(text);
    if (units.size() >= 0xFFFF) TextTooLong();
    strings_.BS(static_cast<std::uint16_t>(units.size() + 1));
    for (char16_t u : units) strings_.RS(static_cast<std::uint16_t>(u));
    strings_.RS(0);
    has_strings_ = true;
  }
  void HandlesApart() { apart_ = handles_ != nullptr; }
  // The end of the data: the texts, their size and flag; then the handle stream begins (the
  // bit size, if the list wrote one, is set to here).
  void HandleStream() {
    if (in_handles_) return;
    in_handles_ = true;
    if (has_strings_) {
      const std::uint64_t bits = strings_.BitPosition();
      AppendBits(strings_);
      constexpr std::uint64_t kHighPart = 0x8000;
      if (bits >= kHighPart) {
        if (bits >> 30) TextTooLong();
        RS(static_cast<std::uint16_t>(bits >> 15));
        RS(static_cast<std::uint16_t>((bits & (kHighPart - 1)) | kHighPart));
      } else {
        RS(static_cast<std::uint16_t>(bits));
      }
    }
    B(has_strings_);
    handles_at_ = BitPosition();
    BitWriter::HandleStream();
  }
  // Ends the object or section: the data (if the list did not), then the handles kept apart.
  void Finish() {
    HandleStream();
    if (apart_) AppendBits(*handles_);
  }
  // Where the handle stream starts, in bits from the writer's start.
  std::uint64_t HandlesAt() const { return handles_at_; }

 private:
  [[noreturn]] static void TextTooLong();

  BitWriter& strings_;
  BitWriter* handles_;
  std::uint64_t handles_at_ = 0;
  bool has_strings_ = false, in_handles_ = false, apart_ = false;
};

}  // namespace vx::drawing::dwg
