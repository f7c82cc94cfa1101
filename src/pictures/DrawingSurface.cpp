/*
 * Draws one surface into another and maps colours to a table's nearest entry. drawSurface copies
 * in strips when the rectangles agree in size; otherwise it builds a StretchRows. StretchRows
 * precomputes weighted taps for each axis, applies the horizontal taps once per source row into a
 * small ring of float rows, and combines those rows with the vertical taps into one byte row per
 * request. NearestEntry maps a blue, green, red triple to a table index, with a shortcut for a
 * grey ramp, and remembers each colour it has answered.
 */
#include "pictures/DrawingSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pictures {

void drawSurface(DrawingSurface &target, const QRect &targetRect, const DrawingSurface &source, const QRect &sourceRect,
                 std::uint32_t op) {
    const int w = targetRect.width(), h = targetRect.height();
    // An empty target or source rectangle draws nothing.
    if (w <= 0 || h <= 0 || sourceRect.width() <= 0 || sourceRect.height() <= 0)
        return;
    if (sourceRect.size() == targetRect.size()) {
        // A straight copy, in strips so that a large picture is not held twice.
        const std::ptrdiff_t stride = std::ptrdiff_t(w) * 3;
        // As many rows as fit in 1 << 18 bytes, at least one and at most h. For example, w = 1000
        // gives stride 3000 and strips of 262144 / 3000 = 87 rows.
        const int strip = int(std::max<std::ptrdiff_t>(1, std::min<std::ptrdiff_t>(h, (1 << 18) / stride)));
        std::vector<std::uint8_t> buffer(std::size_t(stride) * std::size_t(strip));
        for (int y = 0; y < h; y += strip) {
            const int n = std::min(strip, h - y);
            source.readPixels(sourceRect.x(), sourceRect.y() + y, w, n, buffer.data(), stride);
            target.writePixels(targetRect.x(), targetRect.y() + y, w, n, buffer.data(), stride, op);
        }
        return;
    }
    StretchRows rows(source, sourceRect, w, h);
    // Rows are asked for in increasing y, which StretchRows relies on to reuse its cached source
    // rows.
    for (int y = 0; y < h; ++y)
        target.writePixels(targetRect.x(), targetRect.y() + y, w, 1, rows.row(y), std::ptrdiff_t(w) * 3, op);
}

// Appends each output pixel's weights to `weights` and records where they start, so one flat list
// serves every tap.
std::vector<StretchRows::Tap> StretchRows::taps(int s, int d, std::vector<float> &weights) {
    std::vector<Tap> result(static_cast<std::size_t>(d));
    const auto add = [&](int i, int first, std::initializer_list<float> w) {
        result[std::size_t(i)] = Tap{first, int(w.size()), int(weights.size())};
        weights.insert(weights.end(), w);
    };
    if (s == d) {
        for (int i = 0; i < d; ++i)
            add(i, i, {1.0f});
    } else if (d < s) {
        // Area average: output pixel i covers source [i·s/d, (i+1)·s/d), counted in units of 1/d
        // so that whole ratios give exact weights.
        for (int i = 0; i < d; ++i) {
            const long long start = (long long)i * s, end = (long long)(i + 1) * s;
            // Worked example with s = 3 and d = 2. Output 0 spans [0, 3) and touches sources 0 and
            // 1 with weights 2/3 and 1/3. Output 1 spans [3, 6) and touches sources 1 and 2 with
            // weights 1/3 and 2/3. Each pixel's weights sum to 1.
            const int first = int(start / d), last = int((end - 1) / d);
            result[std::size_t(i)] = Tap{first, last - first + 1, int(weights.size())};
            for (int j = first; j <= last; ++j) {
                const long long lo = std::max(start, (long long)j * d), hi = std::min(end, (long long)(j + 1) * d);
                weights.push_back(float(double(hi - lo) / double(s)));
            }
        }
    } else {
        // Bilinear between pixel centres, the edges held.
        for (int i = 0; i < d; ++i) {
            // Worked example with s = 2 and d = 4. Output 0 gives c = -0.25, clamped to 0, so it
            // takes one weight. Output 1 gives c = 0.25, so the weights are 0.75 and 0.25. Output
            // 3 gives c = 1.25, clamped to 1, so it takes one weight again.
            double c = (i + 0.5) * s / d - 0.5;
            c = std::clamp(c, 0.0, double(s - 1));
            const int first = int(std::floor(c));
            const float f = float(c - first);
            // A second tap only when a right neighbour exists and the fraction is not zero.
            // Otherwise the single source pixel is used whole.
            if (first + 1 <= s - 1 && f > 0.0f)
                add(i, first, {1.0f - f, f});
            else
                add(i, first, {1.0f});
        }
    }
    return result;
}

StretchRows::StretchRows(const DrawingSurface &source, const QRect &sourceRect, int w, int h)
    : source_(source), rect_(sourceRect), w_(w) {
    across_ = taps(sourceRect.width(), w, acrossWeights_);
    // True, for example, when a side is exactly halved: each output then covers source pixels 2i
    // and 2i + 1 at 0.5 each.
    acrossPairs_ = std::all_of(across_.begin(), across_.end(), [](const Tap &t) { return t.count == 2; });
    down_ = taps(sourceRect.height(), h, downWeights_);
    // The most source rows any output row uses. With span + 1 slots, the consecutive rows of one
    // tap always fall in distinct slots of the modulo ring.
    int span = 1;
    for (const Tap &t : down_)
        span = std::max(span, t.count);
    // One spare float and byte: the paired stretch below reads and writes whole groups of four.
    cache_.assign(std::size_t(span) + 1, std::vector<float>(std::size_t(w) * 3 + 1));
    cacheRow_.assign(std::size_t(span) + 1, -1);
    line_.resize(std::size_t(sourceRect.width()) * 3 + 1);
    out_.resize(std::size_t(w) * 3);
    sum_.resize(std::size_t(w) * 3);
}

const float *StretchRows::horizontalRow(int sourceRow) {
    // Slot chosen by the row modulo the ring size. A slot still holding this row is returned
    // without reading the source again.
    const std::size_t slot = std::size_t(sourceRow) % cache_.size();
    std::vector<float> &row = cache_[slot];
    if (cacheRow_[slot] == sourceRow)
        return row.data();
    source_.readPixels(rect_.x(), rect_.y() + sourceRow, rect_.width(), 1, line_.data(),
                       std::ptrdiff_t(rect_.width()) * 3);
    float *out = row.data();
    if (acrossPairs_) {
        // Every output pixel from two source pixels (a side halved): the same sums, unrolled.
        for (int i = 0; i < w_; ++i, out += 3) {
            const Tap &t = across_[std::size_t(i)];
            const float w0 = acrossWeights_[std::size_t(t.weight)], w1 = acrossWeights_[std::size_t(t.weight) + 1];
            const std::uint8_t *p = line_.data() + std::size_t(t.first) * 3;
#ifdef __SSE2__
            // Blue, green, red (and a fourth value the next pixel overwrites) at once.
            const auto floats = [](const std::uint8_t *bytes) {
                std::uint32_t v;
                std::memcpy(&v, bytes, sizeof v);
                const __m128i zero = _mm_setzero_si128();
                return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), zero), zero));
            };
            // Writes four floats. The fourth lands on the next pixel's first value, which that
            // pixel then overwrites, or on the spare float after the last pixel.
            _mm_storeu_ps(
                out, _mm_add_ps(_mm_mul_ps(_mm_set1_ps(w0), floats(p)), _mm_mul_ps(_mm_set1_ps(w1), floats(p + 3))));
#else
            out[0] = w0 * p[0] + w1 * p[3];
            out[1] = w0 * p[1] + w1 * p[4];
            out[2] = w0 * p[2] + w1 * p[5];
#endif
        }
        // The slot is marked only once it is fully computed.
        cacheRow_[slot] = sourceRow;
        return row.data();
    }
    for (int i = 0; i < w_; ++i, out += 3) {
        const Tap &t = across_[std::size_t(i)];
        const float *wt = acrossWeights_.data() + t.weight;
        const std::uint8_t *p = line_.data() + std::size_t(t.first) * 3;
        float b = 0, g = 0, r = 0;
        for (int k = 0; k < t.count; ++k, p += 3) {
            b += wt[k] * p[0];
            g += wt[k] * p[1];
            r += wt[k] * p[2];
        }
        out[0] = b;
        out[1] = g;
        out[2] = r;
    }
    cacheRow_[slot] = sourceRow;
    return row.data();
}

const std::uint8_t *StretchRows::row(int y) {
    // Asking again for the row just produced returns the same buffer untouched.
    if (y == outRow_)
        return out_.data();
    const Tap &t = down_[std::size_t(y)];
    const std::size_t n = sum_.size();
    if (t.count == 2) {
        // The two rows sit in different slots, so fetching b cannot evict a.
        const float *a = horizontalRow(t.first), *b = horizontalRow(t.first + 1);
        const float w0 = downWeights_[std::size_t(t.weight)], w1 = downWeights_[std::size_t(t.weight) + 1];
        std::uint8_t *out = out_.data();
        std::size_t i = 0;
#ifdef __SSE2__
        // Sixteen at a time with the same single-precision steps: products, sum, clamp, + 0.5
        // and truncation.
        const __m128 v0 = _mm_set1_ps(w0), v1 = _mm_set1_ps(w1), zero = _mm_setzero_ps(), top = _mm_set1_ps(255.0f),
                     half = _mm_set1_ps(0.5f);
        const auto four = [&](std::size_t at) {
            const __m128 sum = _mm_add_ps(_mm_mul_ps(v0, _mm_loadu_ps(a + at)), _mm_mul_ps(v1, _mm_loadu_ps(b + at)));
            // Clamping, adding 0.5 and truncating rounds to the nearest value, the same as the
            // scalar loop. The saturating packs then never change a value.
            return _mm_cvttps_epi32(_mm_add_ps(_mm_min_ps(_mm_max_ps(sum, zero), top), half));
        };
        // For example, w = 7 gives n = 21 values: one batch of 16, and the remaining 5 go through
        // the scalar loop.
        for (; i + 16 <= n; i += 16) {
            const __m128i low = _mm_packs_epi32(four(i), four(i + 4)),
                          high = _mm_packs_epi32(four(i + 8), four(i + 12));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(low, high));
        }
#endif
        for (; i < n; ++i)
            out[i] = std::uint8_t(std::clamp(w0 * a[i] + w1 * b[i], 0.0f, 255.0f) + 0.5f);
        outRow_ = y;
        return out_.data();
    }
    // General case: the weighted source rows are accumulated one at a time. Each row is used at
    // once, so a later fetch evicting it does no harm.
    std::fill(sum_.begin(), sum_.end(), 0.0f);
    for (int k = 0; k < t.count; ++k) {
        const float *src = horizontalRow(t.first + k);
        const float wk = downWeights_[std::size_t(t.weight + k)];
        float *sum = sum_.data();
        for (std::size_t i = 0; i < n; ++i)
            sum[i] += wk * src[i];
    }
    for (std::size_t i = 0; i < n; ++i)
        out_[i] = std::uint8_t(std::clamp(sum_[i], 0.0f, 255.0f) + 0.5f); // the sum is never negative
    outRow_ = y;
    return out_.data();
}

} // namespace pictures

namespace pictures {

NearestEntry::NearestEntry(const RgbQuad *table, int count) : table_(table), count_(count) {
    // The grey shortcut applies only to a table of exactly 256 entries holding i, i, i at each
    // index i.
    if (count == 256) {
        greyRamp_ = true;
        for (int i = 0; i < 256 && greyRamp_; ++i)
            greyRamp_ = table[i].rgbRed == i && table[i].rgbGreen == i && table[i].rgbBlue == i;
    }
}

std::uint8_t NearestEntry::operator()(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    // The nearest grey is the mean rounded. For example, 10, 11 and 11 sum to 32; (32 + 1) / 3 =
    // 11, and the mean 10.67 is nearest to 11.
    if (greyRamp_)
        return std::uint8_t((unsigned(red) + green + blue + 1) / 3);
    // An empty table maps every colour to index 0.
    if (count_ <= 0)
        return 0;
    // The colour packed into 24 bits serves as the memo key.
    const std::uint32_t key = (std::uint32_t(red) << 16) | (std::uint32_t(green) << 8) | blue;
    if (const auto it = seen_.find(key); it != seen_.end())
        return it->second;
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < count_; ++i) {
        const long dr = long(red) - table_[i].rgbRed, dg = long(green) - table_[i].rgbGreen,
                   db = long(blue) - table_[i].rgbBlue;
        const long d = dr * dr + dg * dg + db * db;
        // A bestDistance of -1 means nothing has been seen yet. The strict less-than keeps the
        // lowest index among equal distances.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    seen_.emplace(key, std::uint8_t(best));
    return std::uint8_t(best);
}

} // namespace pictures
