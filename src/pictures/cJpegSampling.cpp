// The JPEG encoder's sampling: the pixels of a drawing surface converted to Y, Cb and Cr,
// transformed and quantised block by block, four blocks at a time.
#include "pictures/cJpeg.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pictures {

namespace {

// Colour conversion: weights for red, green, blue and the offset; the level shift of -128 is
// applied to Y only, since Cb and Cr come out centred on 0.
struct Weights {
    float r, g, b, offset;
};
// Laid out by hand: the colour weights, a row a component.
// clang-format off
constexpr Weights ConversionWeights[3] = {
    {0.299f, 0.587f, 0.114f, -128.0f},
    {-0.16874f, -0.33126f, 0.5f, 0.0f},
    {0.5f, -0.41869f, -0.08131f, 0.0f}};
// clang-format on

// Four lanes of the transform at once: each lane takes exactly the steps of a single column,
// so the result is the same as one column at a time.
using Float4 = float __attribute__((vector_size(16)));
using Double4 = double __attribute__((vector_size(32)));

// The steps formed in double precision, each rounded to single once at the end.
#define ORVALIS_WIDE(v) __builtin_convertvector(v, Double4)
#define ORVALIS_NARROW(v) __builtin_convertvector(v, Float4)

// One pass of the Arai-Agui-Nakajima transform on d0 to d7. Each step is rounded to single
// precision; the multiplications are formed in double and rounded once.
inline void aanPass(Float4 *d) {
    Float4 t0 = d[7] + d[0], t1 = d[0] - d[7], t2 = d[6] + d[1], t3 = d[1] - d[6], t4 = d[5] + d[2], t5 = d[2] - d[5],
           t6 = d[4] + d[3], t7 = d[3] - d[4];
    t7 = t5 + t7;
    const Float4 t8 = t0 - t6;
    t6 = t0 + t6;
    t0 = t4 + t2;
    t2 = ORVALIS_NARROW(((ORVALIS_WIDE(t2) - ORVALIS_WIDE(t4)) + ORVALIS_WIDE(t8)) * 0.707106781186548);
    t4 = t3 + t1;
    t3 = ORVALIS_NARROW((ORVALIS_WIDE(t5) + ORVALIS_WIDE(t3)) * 0.707106781186548);
    t5 = ORVALIS_NARROW((ORVALIS_WIDE(t4) - ORVALIS_WIDE(t7)) * 0.382683432365091);
    t7 = ORVALIS_NARROW(ORVALIS_WIDE(t7) * 0.541196100146196 - ORVALIS_WIDE(t5));
    t4 = ORVALIS_NARROW(ORVALIS_WIDE(t4) * 1.30656296487638 - ORVALIS_WIDE(t5));
    t5 = t3 + t1;
    t1 = t1 - t3;
    d[0] = t6 + t0;
    d[4] = t6 - t0;
    d[1] = t5 + t4;
    d[7] = t5 - t4;
    d[2] = t8 + t2;
    d[6] = t8 - t2;
    d[5] = t7 + t1;
    d[3] = t1 - t7;
}

#undef ORVALIS_WIDE
#undef ORVALIS_NARROW

// Four blocks side by side, one to a lane: element i (8 · row + column) of the block in lane l
// is work[4 · i + l]. Each lane takes exactly the steps of its own block, so the blocks come
// out as they would one at a time.
constexpr int Lanes = 4;

inline Float4 lanesAt(const float *work, int i) {
    Float4 v;
    std::memcpy(&v, work + Lanes * i, sizeof v);
    return v;
}

inline void setLanesAt(float *work, int i, Float4 v) { std::memcpy(work + Lanes * i, &v, sizeof v); }

// The pass over elements first, first + step, ..., first + 7 · step of the four blocks.
inline void fdctPass(float *work, int first, int step) {
    Float4 d[8];
    for (int j = 0; j < 8; ++j)
        d[j] = lanesAt(work, first + step * j);
    aanPass(d);
    for (int j = 0; j < 8; ++j)
        setLanesAt(work, first + step * j, d[j]);
}

// The forward DCT of four blocks: first down each column, then along each row.
void fdct(float *work) {
    for (int x = 0; x < 8; ++x)
        fdctPass(work, x, 8);
    for (int y = 0; y < 8; ++y)
        fdctPass(work, 8 * y, 1);
}

// Quantises the four blocks of `work` into `out[l]`, in zig-zag order. `multipliers` are the
// table's single-precision multipliers widened, by zig-zag position; `naturalOf[z]` is the
// element at zig-zag position z.
void quantize(std::int16_t *const *out, const float *work, const double *multipliers,
              const std::array<int, 64> &naturalOf) {
    // The product of two floats is exact in double; it is rounded half to even once (the
    // conversion's default rounding). Coefficients of 8-bit samples stay far inside 16 bits.
#ifdef __SSE2__
    for (std::size_t z = 0; z < 64; z += 4) {
        __m128i q[4]; // four positions, each with its four blocks' coefficients
        for (std::size_t k = 0; k < 4; ++k) {
            const __m128 v = _mm_loadu_ps(work + Lanes * naturalOf[z + k]);
            const __m128d m = _mm_set1_pd(multipliers[z + k]);
            const __m128i low = _mm_cvtpd_epi32(_mm_mul_pd(_mm_cvtps_pd(v), m));
            const __m128i high = _mm_cvtpd_epi32(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), m));
            q[k] = _mm_packs_epi32(_mm_unpacklo_epi64(low, high), _mm_setzero_si128());
        }
        // Turned around: each block's four positions together.
        const __m128i ab = _mm_unpacklo_epi16(q[0], q[1]), cd = _mm_unpacklo_epi16(q[2], q[3]);
        const __m128i blocks01 = _mm_unpacklo_epi32(ab, cd), blocks23 = _mm_unpackhi_epi32(ab, cd);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out[0] + z), blocks01);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out[1] + z), _mm_unpackhi_epi64(blocks01, blocks01));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out[2] + z), blocks23);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out[3] + z), _mm_unpackhi_epi64(blocks23, blocks23));
    }
#else
    for (std::size_t z = 0; z < 64; ++z)
        for (int l = 0; l < Lanes; ++l)
            out[l][z] = std::int16_t(std::nearbyint(double(work[Lanes * naturalOf[z] + l]) * multipliers[z]));
#endif
}

// Eight rows of a plane from block row `by` on into `strip`, the last column and row repeated
// into the padding.
void readStrip(std::uint8_t *strip, std::size_t rowBytes, int by, int w, int w8, int h,
               std::optional<StretchRows> &stretched, const DrawingSurface &SourceDC, int SrcX, int SrcY) {
    int previous = -1;
    for (int r = 0; r < 8; ++r) {
        const int sy = std::min(by * 8 + r, h - 1);
        std::uint8_t *row = strip + std::size_t(r) * rowBytes;
        if (sy == previous) {
            std::copy_n(row - rowBytes, rowBytes, row);
            continue;
        }
        if (stretched)
            std::copy_n(stretched->row(sy), std::size_t(w) * 3, row);
        else
            SourceDC.readPixels(SrcX, SrcY + sy, w, 1, row, std::ptrdiff_t(rowBytes));
        for (int x = w; x < w8; ++x)
            std::copy_n(row + std::size_t(w - 1) * 3, 3, row + std::size_t(x) * 3);
        previous = sy;
    }
}

// One component's values of `count` blocks of the strip from block column `bx` on, each block in
// its own lane of `work`: ((red + green) + blue) + offset in double, rounded once to single; lanes
// two at a time where SSE2 has them.
void toLanes(float *work, const std::uint8_t *strip, std::size_t rowBytes, int bx, int count, const double *lr,
             const double *lg, const double *lb, double offset) {
    for (int y = 0; y < 8; ++y) {
        const std::uint8_t *row = strip + std::size_t(y) * rowBytes + std::size_t(bx) * 24;
        for (int x = 0; x < 8; ++x) {
            float *to = work + Lanes * (x + 8 * y);
            const std::uint8_t *p = row + 3 * x;
#ifdef __SSE2__
            if (count == Lanes) {
                const std::uint8_t *p1 = p + 24, *p2 = p + 48, *p3 = p + 72;
                const __m128d o = _mm_set1_pd(offset);
                const __m128d a =
                    _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_set_pd(lr[p1[2]], lr[p[2]]), _mm_set_pd(lg[p1[1]], lg[p[1]])),
                                          _mm_set_pd(lb[p1[0]], lb[p[0]])),
                               o);
                const __m128d b = _mm_add_pd(
                    _mm_add_pd(_mm_add_pd(_mm_set_pd(lr[p3[2]], lr[p2[2]]), _mm_set_pd(lg[p3[1]], lg[p2[1]])),
                               _mm_set_pd(lb[p3[0]], lb[p2[0]])),
                    o);
                _mm_store_ps(to, _mm_movelh_ps(_mm_cvtpd_ps(a), _mm_cvtpd_ps(b)));
                continue;
            }
#endif
            for (int l = 0; l < count; ++l, p += 24)
                to[l] = float(lr[p[2]] + lg[p[1]] + lb[p[0]] + offset);
        }
    }
}

} // namespace

int cJpeg::SampleHDC(const DrawingSurface *SourceDC, int Width, int Height, int SrcX, int SrcY) {
    P_ = 8;
    Y_ = Height;
    X_ = Width;
    // A failure leaves no samples, so a later SaveFile refuses instead of writing the last
    // picture's coefficients under this picture's size.
    clearSamples();
    // A side so large that its padded plane size would not fit a Long cannot be sampled.
    if (!SourceDC || Width < 1 || Height < 1 || Width > std::numeric_limits<int>::max() - 8 ||
        Height > std::numeric_limits<int>::max() - 8)
        return 1;
    sampledQuant_ = quant_;
    try {
        for (int c = 0; c < Nf_; ++c) {
            Component &k = comp_[std::size_t(c)];
            k.C = c + 1;
            k.w = int((std::int64_t(k.H) * Width + Hmax_ - 1) / Hmax_);
            k.h = int((std::int64_t(k.V) * Height + Vmax_ - 1) / Vmax_);
            k.w8 = (k.w + 7) & ~7;
            k.h8 = (k.h + 7) & ~7;
            k.coefficients.resize(std::size_t(k.w8) * std::size_t(k.h8));
        }
        // Components of the same sampled size share one drawing of the picture.
        for (int first = 0; first < Nf_;) {
            int end = first + 1;
            while (end < Nf_ && comp_[std::size_t(end)].w == comp_[std::size_t(first)].w &&
                   comp_[std::size_t(end)].h == comp_[std::size_t(first)].h)
                ++end;
            sampleGroup(*SourceDC, first, end, Width, Height, SrcX, SrcY);
            first = end;
        }
    } catch (const std::bad_alloc &) {
        clearSamples();
        return 1;
    }
    return 0;
}

// Samples the components `first` to `end` - 1, which have one sampled size, from one drawing of
// the picture.
void cJpeg::sampleGroup(const DrawingSurface &SourceDC, int first, int end, int Width, int Height, int SrcX, int SrcY) {
    const Component &g = comp_[std::size_t(first)];
    const int w = g.w, h = g.h, w8 = g.w8, h8 = g.h8;
    std::optional<StretchRows> stretched;
    if (w != Width || h != Height)
        stretched.emplace(SourceDC, QRect(SrcX, SrcY, Width, Height), w, h);
    const std::size_t rowBytes = std::size_t(w8) * 3;
    std::vector<std::uint8_t> strip(rowBytes * 8);
    double lut[3][3][256]; // per component of the group: red, green, blue products
    for (int c = first; c < end; ++c)
        for (int v = 0; v < 256; ++v) {
            const Weights &wt = ConversionWeights[Nf_ == 1 ? 0 : c];
            lut[c - first][0][v] = double(wt.r) * v;
            lut[c - first][1][v] = double(wt.g) * v;
            lut[c - first][2][v] = double(wt.b) * v;
        }
    std::size_t index[3] = {0, 0, 0};
    alignas(16) float work[64 * Lanes];
    std::array<int, 64> naturalOf{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            naturalOf[std::size_t(zigZag_[std::size_t(x)][std::size_t(y)])] = 8 * y + x;
    // Where the lanes past the row's last block put their coefficients.
    alignas(16) std::int16_t unused[64];
    const int blocksAcross = w8 / 8;
    for (int by = 0; by < h8 / 8; ++by) {
        readStrip(strip.data(), rowBytes, by, w, w8, h, stretched, SourceDC, SrcX, SrcY);
        for (int c = first; c < end; ++c) {
            Component &k = comp_[std::size_t(c)];
            const double offset = ConversionWeights[Nf_ == 1 ? 0 : c].offset;
            const double *lr = lut[c - first][0], *lg = lut[c - first][1], *lb = lut[c - first][2];
            double multipliers[64];
            for (std::size_t z = 0; z < 64; ++z)
                multipliers[z] = double(multipliers_[std::size_t(k.Tq)][z]);
            // Four blocks of the strip at a time, each in its own lane.
            for (int bx = 0; bx < blocksAcross; bx += Lanes) {
                const int count = std::min(Lanes, blocksAcross - bx);
                std::int16_t *out[Lanes];
                for (int l = 0; l < Lanes; ++l) {
                    if (l >= count) {
                        out[l] = unused;
                        for (int i = 0; i < 64; ++i)
                            work[Lanes * i + l] = 0.0f;
                        continue;
                    }
                    out[l] = k.coefficients.data() + index[c - first] + 64 * std::size_t(l);
                }
                toLanes(work, strip.data(), rowBytes, bx, count, lr, lg, lb, offset);
                fdct(work);
                quantize(out, work, multipliers, naturalOf);
                index[c - first] += 64 * std::size_t(count);
            }
        }
    }
}

} // namespace pictures
