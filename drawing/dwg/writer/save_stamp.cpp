#include "drawing/dwg/writer/save_stamp.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <random>

namespace vx::drawing::dwg {

namespace {

constexpr std::int64_t kJulianDayOfUnixEpoch = 2440588;
constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr std::int64_t kMsPerSecond = 1000;

// The time of reproducible saves in milliseconds since 1970, or kOrdinary.
constexpr std::int64_t kOrdinary = -1;
std::atomic<std::int64_t> reproducible_ms{kOrdinary};

using GuidBytes = std::array<std::uint8_t, 16>;

std::string GuidText(GuidBytes b, std::uint8_t version) {
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | (version << 4));
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // the variant of RFC 9562
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string g = "{";
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) g += '-';
    g += kHex[b[i] >> 4];
    g += kHex[b[i] & 15];
  }
  return g + "}";
}

void Put64(GuidBytes& b, std::size_t at, std::uint64_t v) {
  for (std::size_t i = 0; i < 8; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Random GUIDs (version 4), from one generator for the whole process: seeded once from the
// system's source of randomness, drawn under a lock by the threads that save.
std::string RandomGuid() {
  static std::mutex lock;
  static std::mt19937_64 generator = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  GuidBytes b;
  {
    const std::lock_guard<std::mutex> held(lock);
    Put64(b, 0, generator());
    Put64(b, 8, generator());
  }
  constexpr std::uint8_t kRandom = 4;
  return GuidText(b, kRandom);
}

// A 64-bit digest of the bytes, eight at a time: each word is mixed (multiply, shift, multiply)
// into the running value. Not a cryptographic hash: it tells drawings apart, nothing more.
std::uint64_t Digest(std::span<const std::uint8_t> bytes, std::uint64_t seed) {
  constexpr std::uint64_t kMix = 0xC6A4A7935BD1E995u;
  constexpr int kShift = 47;
  auto mix = [&](std::uint64_t k) {
    k *= kMix;
    k ^= k >> kShift;
    return k * kMix;
  };
  std::uint64_t h = seed ^ (bytes.size() * kMix);
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t k;
    std::memcpy(&k, bytes.data() + i, 8);
    h = (h ^ mix(k)) * kMix;
  }
  std::uint64_t tail = 0;
  for (std::size_t k = 0; i + k < bytes.size(); ++k) tail |= std::uint64_t{bytes[i + k]} << (8 * k);
  h = (h ^ mix(tail)) * kMix;
  h ^= h >> kShift;
  h *= kMix;
  return h ^ (h >> kShift);
}

// A GUID of the drawing's content (version 8: made by its own rule). The two GUIDs of a file
// take different seeds.
std::string ContentGuid(std::span<const std::uint8_t> content, std::uint64_t seed) {
  GuidBytes b;
  Put64(b, 0, Digest(content, seed));
  Put64(b, 8, Digest(content, ~seed));
  constexpr std::uint8_t kCustom = 8;
  return GuidText(b, kCustom);
}

}  // namespace

JulianTime JulianOfUnixMs(std::int64_t ms) {
  const std::int64_t days = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
  return {static_cast<std::uint32_t>(kJulianDayOfUnixEpoch + days), static_cast<std::uint32_t>(ms - days * kMsPerDay)};
}

void SetReproducibleSaves(std::optional<std::int64_t> unix_seconds) {
  reproducible_ms = unix_seconds ? *unix_seconds * kMsPerSecond : kOrdinary;
}

SaveStamp StampOfSave(std::span<const std::uint8_t> content) {
  SaveStamp s;
  const std::int64_t fixed = reproducible_ms.load();
  if (fixed != kOrdinary) {
    s.created = s.updated = JulianOfUnixMs(fixed);
    constexpr std::uint64_t kFingerprintSeed = 0x46494E4745525052u, kVersionSeed = 0x56455253494F4E47u;
    s.fingerprint_guid = ContentGuid(content, kFingerprintSeed);
    s.version_guid = ContentGuid(content, kVersionSeed);
    return s;
  }
  using namespace std::chrono;
  s.created = s.updated = JulianOfUnixMs(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
  s.fingerprint_guid = RandomGuid();
  s.version_guid = RandomGuid();
  return s;
}

}  // namespace vx::drawing::dwg
