#include "drawing/dwg/container/reed_solomon.h"

#include <array>

namespace vx::drawing::dwg {
namespace {

constexpr std::size_t kFieldOrder = 255;  // non-zero elements of GF(2^8)
constexpr std::size_t kMaxParity = 16;

struct Field {
  std::array<std::uint8_t, 2 * kFieldOrder> exp{};  // a^i, twice over so that sums of logs index it
  std::array<std::uint8_t, 256> log{};

  constexpr std::uint8_t Mul(std::uint8_t a, std::uint8_t b) const {
    return a == 0 || b == 0 ? 0 : exp[static_cast<std::size_t>(log[a]) + log[b]];
  }
  constexpr std::uint8_t Div(std::uint8_t a, std::uint8_t b) const {  // b != 0
    return a == 0 ? 0 : exp[static_cast<std::size_t>(log[a]) + kFieldOrder - log[b]];
  }
  // a^e for any e >= 0.
  constexpr std::uint8_t Pow(std::size_t e) const { return exp[e % kFieldOrder]; }
};

struct Code {
  Field field;
  std::size_t data = 0, parity = 0;
  // Multiplication by each root a^(data + i), as tables: syndromes are computed with lookups.
  std::array<std::array<std::uint8_t, 256>, kMaxParity> times_root{};
  // The generator polynomial, highest coefficient first (generator[0] == 1).
  std::array<std::uint8_t, kMaxParity + 1> generator{};
};

constexpr Code MakeCode(unsigned field_polynomial, std::size_t data) {
  Code c;
  unsigned x = 1;
  for (std::size_t i = 0; i < kFieldOrder; ++i) {
    c.field.exp[i] = c.field.exp[i + kFieldOrder] = static_cast<std::uint8_t>(x);
    c.field.log[x] = static_cast<std::uint8_t>(i);
    x <<= 1;
    if (x & 0x100) x ^= field_polynomial;
  }
  c.data = data;
  c.parity = kRsCodewordSize - data;
  for (std::size_t i = 0; i < c.parity; ++i)
    for (unsigned v = 0; v < 256; ++v)
      c.times_root[i][v] = c.field.Mul(static_cast<std::uint8_t>(v), c.field.Pow(data + i));
  // g(x) = (x - a^data)(x - a^(data+1)) ... , built one factor at a time.
  c.generator[0] = 1;
  for (std::size_t i = 0; i < c.parity; ++i) {
    const std::uint8_t root = c.field.Pow(data + i);
    for (std::size_t j = i + 1; j >= 1; --j)
      c.generator[j] = static_cast<std::uint8_t>(c.generator[j] ^ c.field.Mul(c.generator[j - 1], root));
  }
  return c;
}

constexpr Code kSystemCode = MakeCode(0x169, 239);
constexpr Code kDataCode = MakeCode(0x11D, 251);

const Code& CodeOf(RsCode code) { return code == RsCode::kSystemPages ? kSystemCode : kDataCode; }

// A codeword is intact when the generator divides it. The remainder of the division is kept in
// a shift register of `parity` bytes (its highest coefficient in the top byte), one table
// lookup per byte: the byte that leaves the register, added to the incoming one, selects the
// multiple of the generator to subtract.
template <std::size_t kParity>
struct Divider {
  static constexpr std::size_t kWords = (kParity + 7) / 8;
  using Register = std::array<std::uint64_t, kWords>;
  std::array<Register, 256> table{};

  explicit constexpr Divider(const Code& c) {
    for (unsigned v = 0; v < 256; ++v)
      for (std::size_t i = 0; i < kParity; ++i) {
        const std::uint8_t term = c.field.Mul(static_cast<std::uint8_t>(v), c.generator[i + 1]);
        const std::size_t bit = 8 * (kParity - 1 - i);  // byte i from the top of the register
        table[v][kWords - 1 - bit / 64] |= std::uint64_t{term} << (bit % 64);
      }
  }

  // Register words most significant first; the register's top byte is the top of word 0.
  static constexpr int kTopShift = static_cast<int>(8 * ((kParity - 1) % 8));

  void Step(Register& r, std::uint8_t byte) const {
    const auto leaving = static_cast<std::uint8_t>((r[0] >> kTopShift) ^ byte);
    if constexpr (kWords == 1) {
      const std::uint64_t mask = kParity == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * kParity)) - 1;
      r[0] = ((r[0] << 8) & mask) ^ table[leaving][0];
    } else {
      static_assert(kParity % 8 == 0, "registers of several words are whole words");
      for (std::size_t w = 0; w + 1 < kWords; ++w) r[w] = (r[w] << 8) | (r[w + 1] >> 56);
      r[kWords - 1] <<= 8;
      for (std::size_t w = 0; w < kWords; ++w) r[w] ^= table[leaving][w];
    }
  }
  static bool Zero(const Register& r) {
    std::uint64_t any = 0;
    for (std::uint64_t w : r) any |= w;
    return any == 0;
  }
};

constexpr std::size_t kSystemParity = 16, kDataParity = 4;
const Divider<kSystemParity> kSystemDivider{kSystemCode};
const Divider<kDataParity> kDataDivider{kDataCode};

template <std::size_t kParity>
bool Divides(const Divider<kParity>& d, const std::uint8_t* w) {
  typename Divider<kParity>::Register r{};
  for (std::size_t j = 0; j < kRsCodewordSize; ++j) d.Step(r, w[j]);
  return Divider<kParity>::Zero(r);
}

template <std::size_t kParity>
std::size_t FindDamaged(const Divider<kParity>& d, const std::uint8_t* raw, std::size_t blocks,
                        std::vector<bool>& damaged) {
  std::vector<typename Divider<kParity>::Register> r(blocks);
  for (std::size_t j = 0; j < kRsCodewordSize; ++j) {
    const std::uint8_t* row = raw + j * blocks;
    for (std::size_t b = 0; b < blocks; ++b) d.Step(r[b], row[b]);
  }
  damaged.assign(blocks, false);
  std::size_t n = 0;
  for (std::size_t b = 0; b < blocks; ++b)
    if (!Divider<kParity>::Zero(r[b])) damaged[b] = true, ++n;
  return n;
}

// Syndromes of the codeword; true when they are all zero (the codeword is intact).
bool Syndromes(const Code& c, const std::uint8_t* w, std::array<std::uint8_t, kMaxParity>& s) {
  s.fill(0);
  for (std::size_t j = 0; j < kRsCodewordSize; ++j)
    for (std::size_t i = 0; i < c.parity; ++i) s[i] = static_cast<std::uint8_t>(c.times_root[i][s[i]] ^ w[j]);
  std::uint8_t any = 0;
  for (std::size_t i = 0; i < c.parity; ++i) any |= s[i];
  return any == 0;
}

using Poly = std::array<std::uint8_t, kMaxParity + 1>;  // lowest coefficient first

// Evaluates p (of degree below `size`) at x.
std::uint8_t Eval(const Field& f, const Poly& p, std::size_t size, std::uint8_t x) {
  std::uint8_t v = 0;
  for (std::size_t i = size; i-- > 0;) v = static_cast<std::uint8_t>(f.Mul(v, x) ^ p[i]);
  return v;
}

}  // namespace

std::size_t RsDataSize(RsCode code) { return CodeOf(code).data; }
std::size_t RsCorrectable(RsCode code) { return CodeOf(code).parity / 2; }

void RsEncode(RsCode code, std::uint8_t* w) {
  const Code& c = CodeOf(code);
  std::array<std::uint8_t, kMaxParity> rest{};
  for (std::size_t j = 0; j < c.data; ++j) {
    const std::uint8_t feedback = static_cast<std::uint8_t>(w[j] ^ rest[0]);
    for (std::size_t i = 0; i + 1 < c.parity; ++i)
      rest[i] = static_cast<std::uint8_t>(rest[i + 1] ^ c.field.Mul(feedback, c.generator[i + 1]));
    rest[c.parity - 1] = c.field.Mul(feedback, c.generator[c.parity]);
  }
  for (std::size_t i = 0; i < c.parity; ++i) w[c.data + i] = rest[i];
}

std::size_t RsFindDamaged(RsCode code, const std::uint8_t* interleaved, std::size_t blocks, std::vector<bool>& damaged) {
  return code == RsCode::kSystemPages ? FindDamaged(kSystemDivider, interleaved, blocks, damaged)
                                      : FindDamaged(kDataDivider, interleaved, blocks, damaged);
}

RsOutcome RsCorrect(RsCode code, std::uint8_t* w) {
  const bool intact = code == RsCode::kSystemPages ? Divides(kSystemDivider, w) : Divides(kDataDivider, w);
  if (intact) return {};
  const Code& c = CodeOf(code);
  const Field& f = c.field;
  std::array<std::uint8_t, kMaxParity> s{};
  if (Syndromes(c, w, s)) return {};
  const RsOutcome beyond{false, 0};

  // Berlekamp-Massey: the error locator polynomial lambda, with roots at the inverse error
  // locations, of the least degree that produces the syndromes.
  Poly lambda{}, prev{};
  lambda[0] = prev[0] = 1;
  std::size_t degree = 0, shift = 1;
  std::uint8_t prev_discrepancy = 1;
  for (std::size_t n = 0; n < c.parity; ++n) {
    std::uint8_t d = s[n];
    for (std::size_t i = 1; i <= degree; ++i) d = static_cast<std::uint8_t>(d ^ f.Mul(lambda[i], s[n - i]));
    if (d == 0) {
      ++shift;
      continue;
    }
    const Poly before = lambda;
    const std::uint8_t scale = f.Div(d, prev_discrepancy);
    for (std::size_t i = 0; i + shift <= kMaxParity; ++i)
      lambda[i + shift] = static_cast<std::uint8_t>(lambda[i + shift] ^ f.Mul(scale, prev[i]));
    if (2 * degree <= n) {
      degree = n + 1 - degree;
      prev = before;
      prev_discrepancy = d;
      shift = 1;
    } else {
      ++shift;
    }
  }
  if (degree > c.parity / 2) return beyond;

  // The error evaluator omega = syndromes * lambda mod x^parity.
  Poly omega{};
  for (std::size_t i = 0; i < c.parity; ++i)
    for (std::size_t j = 0; j <= i && j <= degree; ++j)
      omega[i] = static_cast<std::uint8_t>(omega[i] ^ f.Mul(s[i - j], lambda[j]));
  // The formal derivative of lambda (in characteristic 2 only the odd terms remain).
  Poly derivative{};
  for (std::size_t i = 1; i <= degree; i += 2) derivative[i - 1] = lambda[i];

  // Chien search over every byte position; byte j is the coefficient of x^(254 - j), so its
  // locator is a^(254 - j) and lambda vanishes at its inverse a^(j + 1). Forney gives the value.
  std::array<std::size_t, kMaxParity> where{};
  std::array<std::uint8_t, kMaxParity> value{};
  std::size_t found = 0;
  for (std::size_t j = 0; j < kRsCodewordSize && found <= degree; ++j) {
    const std::uint8_t inverse = f.Pow(j + 1);
    if (Eval(f, lambda, degree + 1, inverse) != 0) continue;
    const std::uint8_t denominator = Eval(f, derivative, degree, inverse);
    if (denominator == 0 || found == degree) return beyond;
    // e = X^(1 - first root) * omega(1/X) / lambda'(1/X), X = a^(254 - j).
    const std::size_t locator_log = kRsCodewordSize - 1 - j;
    const std::size_t power = (locator_log * (kFieldOrder + 1 - c.data % kFieldOrder)) % kFieldOrder;
    value[found] = f.Mul(f.Pow(power), f.Div(Eval(f, omega, c.parity, inverse), denominator));
    where[found++] = j;
  }
  if (found != degree) return beyond;
  for (std::size_t i = 0; i < found; ++i) w[where[i]] = static_cast<std::uint8_t>(w[where[i]] ^ value[i]);
  if (!Syndromes(c, w, s)) {
    for (std::size_t i = 0; i < found; ++i) w[where[i]] = static_cast<std::uint8_t>(w[where[i]] ^ value[i]);
    return beyond;
  }
  return {true, found};
}

}  // namespace vx::drawing::dwg
