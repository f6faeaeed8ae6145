// The box blur. Each pixel becomes the mean of the window of 2 * radiusX by 2 * radiusY pixels from
// -radius to radius - 1 around it, the window cut to the source rectangle. Per column the sums of
// blue, green and red (and, with the colour key, the count of samples) over the window's rows are
// kept as running sums: a row enters and a row leaves per row drawn. They are totalled along the
// row, so that a window is the difference of two totals, and a pixel costs the same whatever the
// radii. Eight pixels are taken at a time, in vectors.
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/effect_locks.h"
#include "platform/display/pixel_effects.h"
#include "platform/host/text_codec.h"
#include "platform/host/vector_clones.h"
#include "platform/services/log.h"

namespace {

// Eight pixels as summed: 0x00RRGGBB with a top byte of 1 for a pixel that counts, all 0 for one
// left out (transparent, with the colour key); without the key the top byte is never read. Then the
// quotients.
typedef std::uint32_t tEight __attribute__((vector_size(32)));
typedef std::int32_t tEightInts __attribute__((vector_size(32)));
typedef std::uint64_t tEightPairs __attribute__((vector_size(32)));
typedef std::uint16_t tEight16 __attribute__((vector_size(16)));

// How the sums of a column are held. Totals along a row wrap around; a window's difference is still
// exact whenever the window's own sums fit.
//
// Windows of up to 256 samples: two words of 32 bits, each holding two sums of 16 bits (blue and
// red, green and count), so that a pixel is split into its sums with two masks.
struct sPairedSums {
  typedef std::uint32_t Word;
  typedef float Real;
  typedef std::uint32_t tWords __attribute__((vector_size(32)));
  typedef float tReals __attribute__((vector_size(32)));
  static constexpr int kPlanes = 2;
  // 1 + 2^-20: with the float's rounding the reciprocal is made larger by between 2^-21 and 2^-19.
  static constexpr Real kLarger = 1.0f + 0x1p-20f;

  static void Split(const tEight& c, tWords* planes) {
    planes[0] = c & 0x00FF00FFu;
    planes[1] = (c >> 8) & 0x00FF00FFu;
  }
  static void Join(const tWords* w, tReals& b, tReals& g, tReals& r, tReals& n) {
    b = __builtin_convertvector((tEightInts)(w[0] & 0xFFFFu), tReals);
    r = __builtin_convertvector((tEightInts)(w[0] >> 16), tReals);
    g = __builtin_convertvector((tEightInts)(w[1] & 0xFFFFu), tReals);
    n = __builtin_convertvector((tEightInts)(w[1] >> 16), tReals);
  }
  // The running totals of the eight words (each plus those before it), by shifts within pairs,
  // within halves, then across the halves.
  static void Prefix(tWords& v) {
    v += (tWords)((tEightPairs)v << 32);
    v += __builtin_shufflevector(v, v, 1, 1, 1, 1, 5, 5, 5, 5) & (tWords){0, 0, ~0u, ~0u, 0, 0, ~0u, ~0u};
    v += __builtin_shufflevector(v, v, 3, 3, 3, 3, 3, 3, 3, 3) & (tWords){0, 0, 0, 0, ~0u, ~0u, ~0u, ~0u};
  }
};

// Any larger window: one word of 64 bits a sum.
struct sSeparateSums {
  typedef std::uint64_t Word;
  typedef double Real;
  typedef std::uint64_t tWords __attribute__((vector_size(64)));
  typedef double tReals __attribute__((vector_size(64)));
  static constexpr int kPlanes = 4;
  // Counts up to 2^28: larger by between 2^-46 and 2^-44.
  static constexpr Real kLarger = 1.0 + 0x1p-45;

  static void Split(const tEight& c, tWords* planes) {
    const tWords wide = __builtin_convertvector(c, tWords);
    for (int p = 0; p < 4; ++p) planes[p] = (wide >> (8 * p)) & 0xFFu;
  }
  static void Join(const tWords* w, tReals& b, tReals& g, tReals& r, tReals& n) {
    b = __builtin_convertvector(w[0], tReals);
    g = __builtin_convertvector(w[1], tReals);
    r = __builtin_convertvector(w[2], tReals);
    n = __builtin_convertvector(w[3], tReals);
  }
  static void Prefix(tWords& v) {
    v += __builtin_shufflevector(v, tWords{}, 8, 0, 1, 2, 3, 4, 5, 6);
    v += __builtin_shufflevector(v, tWords{}, 8, 8, 0, 1, 2, 3, 4, 5);
    v += __builtin_shufflevector(v, tWords{}, 8, 8, 8, 8, 0, 1, 2, 3);
  }
};

// The most samples sPairedSums holds: 256 * 255 and 256 fit in 16 bits.
constexpr std::int64_t kPairedWindow = 256;

// Wide vectors move through memory and references only: a vector never crosses a call, whose
// passing would depend on the clone.
template <typename V>
inline void Load(V& v, const void* at) {
  std::memcpy(&v, at, sizeof v);
}
template <typename V>
inline void Store(void* at, const V& v) {
  std::memcpy(at, &v, sizeof v);
}

// How one depth reads and writes eight pixels, with the colour key (kKeyed) or without.
template <typename T, bool kKeyed>
struct sBlurPixels {
  sChannelMasks masks;
  T key;
  bool d3d16;  // Direct3D at 16 bits: packed where the pixel goes
  cD3D16Packer packer;

  void Wide(tEight& p, const std::uint8_t* eight) const {
    if constexpr (sizeof(T) == 2) {
      tEight16 narrow;
      Load(narrow, eight);
      p = __builtin_convertvector(narrow, tEight);
    } else {
      Load(p, eight);
    }
  }
  void Counted(tEight& c, const std::uint8_t* eight) const {
    tEight p;
    Wide(p, eight);
    if constexpr (sizeof(T) == 2) {
      c = ((p >> masks.shift[0]) & masks.mask[0]) << 16 | ((p >> masks.shift[1]) & masks.mask[1]) << 8 |
          ((p >> masks.shift[2]) & masks.mask[2]) | 0x01000000u;
    } else if constexpr (kKeyed) {
      c = (p & 0x00FFFFFFu) | 0x01000000u;
    } else {
      c = p;
    }
    if constexpr (kKeyed) c = p == static_cast<std::uint32_t>(key) ? tEight{} : c;
  }
  // The means (0x..RRGGBB) written over eight destination pixels; with the colour key, not over
  // those whose own source pixel is transparent.
  void Put(std::uint8_t* out, const std::uint8_t* own, const tEight& means) const {
    if constexpr (sizeof(T) == 2) {
      for (int k = 0; k < 8; ++k) {
        if (kKeyed && LoadPixel<T>(own, k) == key) continue;
        const std::uint32_t r = means[k] >> 16, g = (means[k] >> 8) & 0xFF, b = means[k] & 0xFF;
        StorePixel<T>(
            out, k, d3d16 ? packer.Pack(r, g, b) : static_cast<T>(masks.Put(r, 0) | masks.Put(g, 1) | masks.Put(b, 2)));
      }
    } else {
      tEight old;
      Wide(old, out);
      tEight p = means | (old & 0xFF000000u);
      if constexpr (kKeyed) {
        tEight self;
        Wide(self, own);
        p = self == key ? old : p;
      }
      Store(out, p);
    }
  }
};

struct sBlurArea {
  sSpan srcCols, srcRows;  // rectangle offsets whose source lies inside the source
  sSpan outCols, outRows;  // ... and whose destination inside the destination
  std::int32_t rx, ry;     // held to the source rectangle: a wider window takes the same samples
  std::int32_t x, y, sx, sy;
};

// Numbers kept per thread, grown only when a wider rectangle comes; eight-aligned.
template <typename Number>
Number* Scratch(std::size_t count) {
  thread_local std::vector<Number> scratch;
  if (scratch.size() < count + 8) scratch.resize(count + 8);
  Number* const at = scratch.data();
  return at + (8 - reinterpret_cast<std::uintptr_t>(at) / sizeof(Number) % 8) % 8;
}

// Eight pixels of row from column k as summed; of the last eight, short of eight (kWhole false), the
// columns from count on taken as none.
template <bool kWhole, typename T, bool kKeyed>
inline void CountedEight(tEight& c, const sBlurPixels<T, kKeyed>& px, const std::uint8_t* row, std::int32_t k,
                         std::int32_t count) {
  const std::uint8_t* at = row + static_cast<std::ptrdiff_t>(k) * sizeof(T);
  if constexpr (kWhole) {
    px.Counted(c, at);
  } else {
    std::uint8_t padded[8 * sizeof(T)] = {};
    std::memcpy(padded, at, static_cast<std::size_t>(count - k) * sizeof(T));
    px.Counted(c, padded);
    for (std::int32_t i = count - k; i < 8; ++i) c[i] = 0;
  }
}

template <typename T, bool kKeyed, typename Sums>
[[gnu::always_inline]] inline void Blur(const cEffectLocks& frame, const sBlurPixels<T, kKeyed>& pixels,
                                        const sBlurArea& area) {
  typedef typename Sums::Word Word;
  typedef typename Sums::tWords tWords;
  typedef typename Sums::tReals tReals;
  typedef typename Sums::Real Real;
  constexpr int kPlanes = Sums::kPlanes;
  // Copies of its own, which the pixels written cannot alias: read once, not after every store.
  const sBlurPixels<T, kKeyed> px = pixels;
  const sBlurArea a = area;
  const sEffectSurface& to = frame.Dst();
  const sEffectSurface& from = frame.Src();
  const std::int32_t i0 = a.srcCols.first, columns = a.srcCols.end - a.srcCols.first;
  const std::int32_t j0 = a.srcRows.first, j1 = a.srcRows.end;
  const std::int32_t rx = a.rx;
  auto sourceRow = [&](std::int32_t j) __attribute__((always_inline)) {
    return from.Row(a.sy + j) + static_cast<std::ptrdiff_t>(a.sx + i0) * sizeof(T);
  };

  // The column sums over the window's rows, eight columns of each plane after another: columns k
  // to k + 7 of plane p at sums + kPlanes k + 8 p. Per plane, the row's totals: totals[rx + k]
  // holds columns 0 to k - 1 for k in 0 .. columns, and the padding either side the totals at the
  // rectangle's edges, so that the window of column k is always totals[k + 2 rx] - totals[k]. Both
  // are written eight words at a time at whole vectors of memory.
  const std::size_t sumsLength = (static_cast<std::size_t>(columns) + 7) / 8 * 8;
  const std::size_t lead = (8 - (static_cast<std::size_t>(rx) + 1) % 8) % 8;  // totals[rx + 1] on a vector
  const std::size_t totalsLength = (lead + sumsLength + 2 * static_cast<std::size_t>(rx) + 16) / 8 * 8;
  Word* const sums = Scratch<Word>(kPlanes * (sumsLength + totalsLength));
  std::fill_n(sums, kPlanes * sumsLength, Word{0});
  Word* totals[kPlanes];
  for (int p = 0; p < kPlanes; ++p) {
    totals[p] = sums + kPlanes * sumsLength + p * totalsLength + lead;
    std::fill_n(totals[p], rx + 1, Word{0});
  }
  // Without the key a window's count is its columns times its rows: per column of the row drawn
  // its reciprocal, made again when the window's rows change in number.
  const std::int32_t count = a.outCols.end - a.outCols.first;
  Real* const reciprocals = kKeyed ? nullptr : Scratch<Real>(static_cast<std::size_t>(count) + 8);
  std::int32_t reciprocalsRows = 0;

  const std::true_type yes;
  const std::false_type no;
  // Calls eight(whole, k) for the columns k to k + 7 of the row, eight at a time; whole is false for
  // the last eight when they are fewer.
  auto forEachEight = [&](auto eight) __attribute__((always_inline)) {
    std::int32_t k = 0;
    for (; k + 8 <= columns; k += 8) eight(yes, k);
    if (k < columns) eight(no, k);
  };
  // Eight columns of a row into the window's sums and eight out of them (either may be none).
  auto moveEight = [&](auto enters, auto leaves, auto whole, tWords* v, const std::uint8_t* entering,
                       const std::uint8_t* leaving, std::int32_t k) __attribute__((always_inline)) {
    tEight c;
    tWords split[kPlanes];
    for (int p = 0; p < kPlanes; ++p) Load(v[p], sums + kPlanes * k + 8 * p);
    if constexpr (decltype(enters)::value) {
      CountedEight<decltype(whole)::value>(c, px, entering, k, columns), Sums::Split(c, split);
      for (int p = 0; p < kPlanes; ++p) v[p] += split[p];
    }
    if constexpr (decltype(leaves)::value) {
      CountedEight<decltype(whole)::value>(c, px, leaving, k, columns), Sums::Split(c, split);
      for (int p = 0; p < kPlanes; ++p) v[p] -= split[p];
    }
    for (int p = 0; p < kPlanes; ++p) Store(sums + kPlanes * k + 8 * p, v[p]);
  };
  auto moveRow = [&](auto enters, auto leaves, const std::uint8_t* entering, const std::uint8_t* leaving)
      __attribute__((always_inline)) {
    tWords v[kPlanes];
    forEachEight([&](auto whole, std::int32_t k)
                     __attribute__((always_inline)) { moveEight(enters, leaves, whole, v, entering, leaving, k); });
  };
  // The totals along the row of eight column sums: a prefix sum within the eight plus the total
  // before them (kept apart, so that one group waits for the one before by an addition only).
  auto totalEight = [&](tWords * v, tWords * carry, std::int32_t k) __attribute__((always_inline)) {
    for (int p = 0; p < kPlanes; ++p) {
      Sums::Prefix(v[p]);
      Store(totals[p] + rx + 1 + k, v[p] + carry[p]);
      carry[p] += __builtin_shufflevector(v[p], v[p], 7, 7, 7, 7, 7, 7, 7, 7);
    }
  };
  // Past the last column, the total of the whole row.
  auto totalsPastTheRow = [&]() __attribute__((always_inline)) {
    for (int p = 0; p < kPlanes; ++p)
      std::fill(totals[p] + rx + columns + 1, totals[p] - lead + totalsLength, totals[p][rx + columns]);
  };

  // The window's rows [top, bottom) are in the sums; both edges only move down. Where one row
  // enters and one leaves (every row but near the rectangle's top and bottom) the totals are made
  // in the same pass.
  std::int32_t top = std::max(j0, a.outRows.first - a.ry);
  std::int32_t bottom = top;
  const std::int32_t k0 = a.outCols.first - i0;
  for (std::int32_t j = a.outRows.first; j < a.outRows.end; ++j) {
    const std::int32_t newTop = std::max(j0, j - a.ry);
    const std::int32_t newBottom = std::min(j1, j + a.ry);
    tWords v[kPlanes], carry[kPlanes] = {};
    if (newBottom == bottom + 1 && newTop == top + 1) {
      const std::uint8_t* entering = sourceRow(bottom++);
      const std::uint8_t* leaving = sourceRow(top++);
      forEachEight([&](auto whole, std::int32_t k) __attribute__((always_inline)) {
        moveEight(yes, yes, whole, v, entering, leaving, k);
        totalEight(v, carry, k);
      });
    } else {
      for (; bottom < newBottom && top < newTop; ++bottom, ++top) moveRow(yes, yes, sourceRow(bottom), sourceRow(top));
      for (; bottom < newBottom; ++bottom) moveRow(yes, no, sourceRow(bottom), nullptr);
      for (; top < newTop; ++top) moveRow(no, yes, nullptr, sourceRow(top));
      for (std::int32_t k = 0; k < columns; k += 8) {
        for (int p = 0; p < kPlanes; ++p) Load(v[p], sums + kPlanes * k + 8 * p);
        totalEight(v, carry, k);
      }
    }
    totalsPastTheRow();
    if (!kKeyed && bottom - top != reciprocalsRows) {
      reciprocalsRows = bottom - top;
      for (std::int32_t k = 0; k < count + 8; ++k) {
        const std::int32_t i = std::min(a.outCols.first + k, a.outCols.end - 1);
        const std::int32_t windowColumns = std::min(a.srcCols.end, i + rx) - std::max(i0, i - rx);
        reciprocals[k] = Real{1} / static_cast<Real>(windowColumns * reciprocalsRows) * Sums::kLarger;
      }
    }

    // The means, eight pixels at a time: each sum times the reciprocal of its count made a little
    // larger (kLarger), truncated. A quotient that is a whole number comes out just above it, beyond
    // the reals' rounding; one short of the next whole number (by 1 / count at least) stays short
    // of it, the enlargement of a quotient of at most 255 being far smaller. So the truncation is
    // the integer quotient exactly. A window of no samples (its own pixel transparent) is never
    // drawn.
    auto means = [&](tEight & q, std::int32_t k) __attribute__((always_inline)) {
      tWords w[kPlanes];
      for (int p = 0; p < kPlanes; ++p) {
        tWords before;
        Load(w[p], totals[p] + k0 + k + 2 * rx);
        Load(before, totals[p] + k0 + k);
        w[p] -= before;
      }
      tReals b, g, r, n, reciprocal;
      Sums::Join(w, b, g, r, n);
      if constexpr (kKeyed) {
        reciprocal = 1 / (n < 1 ? tReals{} + 1 : n) * Sums::kLarger;
      } else {
        Load(reciprocal, reciprocals + k);
      }
      const tEight qb = (tEight) __builtin_convertvector(b * reciprocal, tEightInts);
      const tEight qg = (tEight) __builtin_convertvector(g * reciprocal, tEightInts);
      const tEight qr = (tEight) __builtin_convertvector(r * reciprocal, tEightInts);
      q = qb | qg << 8 | qr << 16;
    };
    const std::uint8_t* own = from.Row(a.sy + j) + static_cast<std::ptrdiff_t>(a.sx + a.outCols.first) * sizeof(T);
    std::uint8_t* out = to.Row(a.y + j) + static_cast<std::ptrdiff_t>(a.x + a.outCols.first) * sizeof(T);
    std::int32_t k = 0;
    tEight q;
    for (; k + 8 <= count; k += 8) {
      const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(k) * sizeof(T);
      means(q, k);
      px.Put(out + at, own + at, q);
    }
    if (k < count) {
      const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(k) * sizeof(T);
      const std::size_t bytes = static_cast<std::size_t>(count - k) * sizeof(T);
      std::uint8_t outEight[8 * sizeof(T)] = {}, ownEight[8 * sizeof(T)] = {};
      std::memcpy(outEight, out + at, bytes);
      std::memcpy(ownEight, own + at, bytes);
      means(q, k);
      px.Put(outEight, ownEight, q);
      std::memcpy(out + at, outEight, bytes);
    }
  }
}

// The sums held in the narrowest words the largest window of the rectangle allows.
template <typename T, bool kKeyed>
PIXEL_CLONES void BlurInWords(const cEffectLocks& frame, const sBlurPixels<T, kKeyed>& px, const sBlurArea& a) {
  const std::int64_t samples = std::min<std::int64_t>(std::int64_t{2} * a.rx, a.srcCols.end - a.srcCols.first) *
                               std::min<std::int64_t>(std::int64_t{2} * a.ry, a.srcRows.end - a.srcRows.first);
  if (samples <= kPairedWindow) {
    Blur<T, kKeyed, sPairedSums>(frame, px, a);
  } else {
    Blur<T, kKeyed, sSeparateSums>(frame, px, a);
  }
}

template <typename T>
void BlurAtDepth(const cEffectLocks& frame, const sBlurArea& area, bool keyed, const DDSURFACEDATA* dst) {
  const sChannelMasks masks = sChannelMasks::Surface();
  const auto key = static_cast<T>(EffectTransparent(sizeof(T)));
  const bool d3d16 = sizeof(T) == 2 && DisplayIsD3D();
  const cD3D16Packer packer(dst);
  if (keyed) {
    BlurInWords(frame, sBlurPixels<T, true>{masks, key, d3d16, packer}, area);
  } else {
    BlurInWords(frame, sBlurPixels<T, false>{masks, key, d3d16, packer}, area);
  }
}

}  // namespace

bool BlurBlt(DDSURFACEDATA* dst, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t radiusX,
             std::int32_t radiusY, DDSURFACEDATA* src, std::int32_t sx, std::int32_t sy, std::int32_t colourKey) {
  // A window of no samples (a radius of 0, or below) averages nothing: not even a copy is drawn.
  if (radiusX <= 0 || radiusY <= 0) return true;
  ResolveEffectRecords(&dst, &src);
  cEffectLocks frame;
  if (!frame.Lock(dst, src)) return false;
  if (g_DisplayParams.bpp == 8 && !DisplayIsD3D()) {
    LogF("%s", SJ("8ビットぼかしは不可能！").c_str());
    return true;
  }
  const int bytes = frame.PixelBytes();
  if (bytes != 2 && bytes != 4) return true;

  const sEffectSurface& to = frame.Dst();
  const sEffectSurface& from = frame.Src();
  sBlurArea area;
  area.srcCols = ClipSpan(w, sx, from.width, sx, from.width);
  area.srcRows = ClipSpan(h, sy, from.height, sy, from.height);
  area.outCols = ClipSpan(w, x, to.width, sx, from.width);
  area.outRows = ClipSpan(h, y, to.height, sy, from.height);
  if (area.outCols.Empty() || area.outRows.Empty()) return true;
  area.rx = std::min(radiusX, area.srcCols.end - area.srcCols.first);
  area.ry = std::min(radiusY, area.srcRows.end - area.srcRows.first);
  area.x = x, area.y = y, area.sx = sx, area.sy = sy;
  if (bytes == 2) {
    BlurAtDepth<std::uint16_t>(frame, area, colourKey == 1, dst);
  } else {
    BlurAtDepth<std::uint32_t>(frame, area, colourKey == 1, dst);
  }
  return true;
}
