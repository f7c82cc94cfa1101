/*
 * Encodes coefficient blocks already held for each component into a baseline JPEG file, with
 * Huffman tables built for each picture. The constructor prepares the zig-zag order, the base
 * quantisation tables in that order, and the default 2 × 2, 1 × 1, 1 × 1 sampling at quality 75.
 * SetSamplingFrequencies discards any coefficients already held. fileBytes first counts every
 * symbol the scans will send (OptimizeTables), then writes markers, tables and scans into out_,
 * putting components into shared interleaved scans where they fit. SaveFile writes the result only
 * under a name not yet taken.
 */
#include "pictures/cJpeg.h"

#include "core/FileError.h"
#include "pictures/PictureError.h"
#include "pictures/PictureFiles.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pictures {

namespace {

// ITU T.81 Annex K, Tables K.1 (luminance) and K.2 (chrominance), in row order.
// Laid out by hand: the quantisation tables, two rows of the block a line.
// clang-format off
constexpr int LuminanceRows[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr int ChrominanceRows[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
// clang-format on

[[noreturn]] void misuse(const char *text) { throw PictureError(PictureError::Misuse, QString::fromLatin1(text)); }

// Walks one component's blocks in the order of an interleaved scan: MCU by MCU, H × V blocks
// each. Blocks beyond the component's array (the last MCU column past its real blocks, block
// rows past the bottom) are dummies.
class McuCursor {
public:
    // Coefficients are stored block row by block row, 64 to a block and b_ blocks to a row;
    // row_[v] is where the next block of the MCU's v-th block row starts. n_ counts the real
    // blocks in the last MCU column: b_ = 7 with H = 2 gives 1, and b_ = 8 gives 2.
    explicit McuCursor(const cJpeg::Component &c)
        : H_(c.H), V_(c.V), b_(std::size_t(c.w8 / 8)), size_(c.coefficients.size()), row_(std::size_t(c.V)) {
        n_ = int(b_ % std::size_t(H_));
        if (n_ == 0)
            n_ = H_;
        for (int v = 0; v < V_; ++v)
            row_[std::size_t(v)] = std::size_t(v) * b_ * 64;
    }
    // Calls f(index) for a real block and f(npos) for a dummy, H × V times.
    template <class F> void mcu(bool lastColumn, F &&f) {
        for (int v = 0; v < V_; ++v)
            for (int h = 0; h < H_; ++h) {
                std::size_t &index = row_[std::size_t(v)];
                // A block is a dummy when it lies past the last real column or below the last
                // block row, and a dummy does not advance the index.
                if ((lastColumn && h >= n_) || index >= size_) {
                    f(npos);
                } else {
                    f(index);
                    index += 64;
                }
            }
    }
    // After an MCU row, each pointer has passed one block row, and skipping V − 1 more lands it on
    // its row of the next MCU row. At V = 2, row_[0] goes from b_ × 64 to 2 × b_ × 64.
    void nextRow() {
        for (std::size_t &index : row_)
            index += std::size_t(V_ - 1) * b_ * 64;
    }
    static constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();

private:
    int H_, V_;
    std::size_t b_, size_;
    int n_ = 1;
    std::vector<std::size_t> row_;
};

} // namespace

cJpeg::cJpeg() {
    // The zig-zag walk over the 8 × 8 grid.
    int x = 0, y = 0, direction = 1;
    // zigZag_[x][y] is the place of column x, row y in the zig-zag order. The walk gives (0,0) 0,
    // (1,0) 1, (0,1) 2 and (0,2) 3, stepping back into the grid and turning each time it leaves an
    // edge.
    for (int i = 0; i < 64; ++i) {
        zigZag_[std::size_t(x)][std::size_t(y)] = i;
        x += direction;
        y -= direction;
        if (x == 8) {
            y += 2;
            x = 7;
            direction = -1;
        } else if (y == 8) {
            x += 2;
            y = 7;
            direction = 1;
        } else if (x < 0) {
            x = 0;
            direction = 1;
        } else if (y < 0) {
            y = 0;
            direction = -1;
        }
    }
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // The tables are given row by row, and each entry is stored at its zig-zag place, so
            // row 0, column 1 (the 11) becomes baseLuminance_[1].
            baseLuminance_[std::size_t(zigZag_[std::size_t(c)][std::size_t(r)])] = LuminanceRows[r * 8 + c];
            baseChrominance_[std::size_t(zigZag_[std::size_t(c)][std::size_t(r)])] = ChrominanceRows[r * 8 + c];
        }
    // F_ is set before setQuality, because setQuality's ScaleQuantTable divides these factors by
    // each quantiser.
    F_ = {0.353553390593273, 0.25489778955208,  0.270598050073098, 0.300672443467523,
          0.353553390593273, 0.449988111568207, 0.653281482438186, 1.28145772387074};
    SetSamplingFrequencies(2, 2, 1, 1, 1, 1);
    setQuality(75);
}

// This text is always written: fileBytes puts it in a comment segment of its own after the
// caller's comment.
QByteArray cJpeg::fixedComment() {
    return QByteArrayLiteral("JPEG Encoder Class\r\n"
                             "Orvalis music catalogue: song pictures in baseline JPEG\r\n"
                             "Encoder of the Orvalis project, with Huffman tables fitted to each picture");
}

void cJpeg::setQuality(int quality) {
    // A quality outside 1 to 100 is ignored, and the tables keep their values.
    if (quality < 1 || quality > 100)
        return;
    quality_ = quality;
    // s is the scale in percent: quality 75 gives 50, 100 gives 0 and 25 gives 200. At quality 75,
    // base 16 becomes (800 + 50) / 100 = 8.5, which rounds to 8. At quality 100, every base
    // becomes 0.5, which rounds to 0 and is raised to 1 by the clamp.
    const int s = quality >= 50 ? 200 - 2 * quality : int(std::nearbyint(5000.0 / quality));
    for (std::size_t i = 0; i < 64; ++i) {
        // (base · s + 50) / 100 with the quotient rounded half to even, not truncated.
        const auto scaled = [s](int base) {
            return std::clamp(int(std::nearbyint((double(base) * s + 50.0) / 100.0)), 1, 255);
        };
        quant_[0][i] = scaled(baseLuminance_[i]);
        quant_[1][i] = scaled(baseChrominance_[i]);
    }
    ScaleQuantTable(0);
    ScaleQuantTable(1);
}

void cJpeg::ScaleQuantTable(int t) {
    // 12-bit precision allows 16-bit quantisers; otherwise each quantiser must fit in a byte, or
    // misuse throws.
    const int limit = P_ == 12 ? 65535 : 255;
    for (std::size_t x = 0; x < 8; ++x)
        for (std::size_t y = 0; y < 8; ++y) {
            const auto z = std::size_t(zigZag_[x][y]);
            const int q = quant_[std::size_t(t)][z];
            if (q < 1 || q > limit)
                misuse("Bad Quantization Table");
            // The DCT leaves its output scaled; the scale factors F go into the multipliers.
            multipliers_[std::size_t(t)][z] = float(F_[x] * F_[y] / q);
        }
}

void cJpeg::SetSamplingFrequencies(int H1, int V1, int H2, int V2, int H3, int V3) {
    const auto check = [](int f) {
        if (f < 1 || f > 4)
            misuse("Invalid Sampling Value");
    };
    check(H1);
    check(V1);
    // When all four later factors are zero, a one-component greyscale picture is chosen. Only H1
    // and V1 are checked then, and the single component gets 1 × 1 regardless.
    const bool grey = H2 == 0 && V2 == 0 && H3 == 0 && V3 == 0;
    if (!grey) {
        check(H2);
        check(H3);
        check(V2);
        check(V3);
    }
    // Any coefficients already held are dropped, so samples go in after the factors are set.
    clearSamples();
    if (grey) {
        Nf_ = 1;
        comp_[0].H = 1;
        comp_[0].V = 1;
        comp_[0].Tq = 0;
    } else {
        Nf_ = 3;
        const int factors[3][2] = {{H1, V1}, {H2, V2}, {H3, V3}};
        for (std::size_t c = 0; c < 3; ++c) {
            comp_[c].H = factors[c][0];
            comp_[c].V = factors[c][1];
            // Component 0 uses quantisation table 0, and the other two share table 1.
            comp_[c].Tq = c == 0 ? 0 : 1;
        }
    }
    // Hmax_ and Vmax_ set the MCU size: 2 × 2 against 1 × 1 gives MCUs of 16 × 16 pixels.
    Hmax_ = Vmax_ = -1;
    for (int c = 0; c < Nf_; ++c) {
        Hmax_ = std::max(Hmax_, comp_[std::size_t(c)].H);
        Vmax_ = std::max(Vmax_, comp_[std::size_t(c)].V);
    }
}

void cJpeg::setComment(const QString &comment) {
    // The length field of a comment segment holds 65,535 bytes, two of them its own.
    if (comment.toUtf8().size() > 65533)
        misuse("Illegal Comment Length");
    comment_ = comment;
}

void cJpeg::clearSamples() {
    for (Component &c : comp_) {
        c.coefficients = {};
        c.w = c.h = c.w8 = c.h8 = 0;
    }
}

// With Y at 2 × 2 (4 blocks) and Cb and Cr at 1 × 1, all three share one scan of 6 blocks. With Y
// at 4 × 4 (16 blocks), Y goes alone and Cb and Cr share the next scan, which the end of the list
// closes.
std::vector<cJpeg::Group> cJpeg::groups(const std::vector<ScanEntry> &list) const {
    // At most 10 blocks per MCU and 3 components per scan; a component too large to share an
    // MCU gets a scan of its own.
    std::vector<Group> result;
    Group current;
    int count = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Component &c = comp_[std::size_t(list[i].comp)];
        const int blocks = c.H * c.V;
        // Adding this component would take the MCU past 10 blocks, so the scan so far is closed
        // first.
        if (!current.empty() && count + blocks > 10) {
            result.push_back(current);
            current.clear();
            count = 0;
        }
        current.push_back(list[i]);
        count += blocks;
        // A scan is closed once it exceeds 10 blocks (which only a component on its own can do),
        // once it holds three components, or when the list ends.
        if (count > 10 || current.size() == 3 || i + 1 == list.size()) {
            result.push_back(current);
            current.clear();
            count = 0;
        }
    }
    return result;
}

// Interleaved scans predict DC in MCU order, not stored order, so their categories are counted
// along that walk. dummies tallies the dummy blocks for the AC count.
void cJpeg::CollectDCStatsMCU(const Component &c, SymbolCounts &counts, std::int64_t &dummies) const {
    // These are the MCUs across and down, rounded up: a width of 100 at Hmax 2 gives (16 + 99) /
    // 16 = 7.
    const int across = (8 * Hmax_ + X_ - 1) / (8 * Hmax_), down = (8 * Vmax_ + Y_ - 1) / (8 * Vmax_);
    McuCursor cursor(c);
    int predictor = 0;
    for (int my = 0; my < down; ++my) {
        for (int mx = 0; mx < across; ++mx)
            cursor.mcu(mx == across - 1, [&](std::size_t index) {
                if (index == McuCursor::npos) {
                    ++counts[0]; // a dummy block repeats the predictor
                    ++dummies;
                    return;
                }
                ++counts[std::size_t(HuffmanCoder::category(c.coefficients[index] - predictor))];
                predictor = c.coefficients[index];
            });
        cursor.nextRow();
    }
}

std::int64_t cJpeg::OptimizeTables(const std::vector<ScanEntry> &list) {
    // A component that shares a scan is counted in MCU order, while a component scanned alone is
    // counted in stored order.
    bool interleaved[3] = {false, false, false};
    for (const Group &g : groups(list))
        if (g.size() > 1)
            for (const ScanEntry &e : g)
                interleaved[e.comp] = true;
    bool dcUsed[4] = {}, acUsed[4] = {};
    for (const ScanEntry &e : list) {
        dcUsed[e.td] = true;
        acUsed[e.ta] = true;
    }
    std::int64_t dummies[3] = {0, 0, 0};
    std::int64_t bits = 0;
    for (int t = 0; t < 4; ++t) {
        if (dcUsed[t]) {
            SymbolCounts counts{};
            for (const ScanEntry &e : list)
                if (e.td == t) {
                    const Component &c = comp_[std::size_t(e.comp)];
                    if (interleaved[e.comp])
                        CollectDCStatsMCU(c, counts, dummies[e.comp]);
                    else
                        HuffmanCoder::CollectDCStats(c.coefficients.data(), c.coefficients.size(), counts);
                }
            // The tallies are kept aside before counts is handed to OptimizeHuffman, and the size
            // estimate uses the kept tallies.
            const SymbolCounts copy = counts;
            HuffmanTable &table = dcTables_[std::size_t(t)];
            HuffmanCoder::OptimizeHuffman(table, counts);
            // 11 is the largest DC category that 8-bit samples produce, and 15 the largest at 12
            // bits.
            HuffmanCoder::ExpandHuffman(table, P_ == 12 ? 15 : 11);
            // Each DC symbol s costs its code plus s bits of value.
            for (int s = 0; s <= 15; ++s)
                if (copy[std::size_t(s)] != 0)
                    bits += copy[std::size_t(s)] * (table.codeLength(s) + s);
        }
        if (acUsed[t]) {
            SymbolCounts counts{};
            for (const ScanEntry &e : list)
                if (e.ta == t) {
                    const Component &c = comp_[std::size_t(e.comp)];
                    HuffmanCoder::CollectACStats(c.coefficients.data(), c.coefficients.size(), counts);
                    // Dummy blocks end with EOB: count it, or a component whose real blocks all
                    // end in a non-zero coefficient 63 would leave EOB without a code.
                    counts[0] += dummies[e.comp];
                }
            const SymbolCounts copy = counts;
            HuffmanTable &table = acTables_[std::size_t(t)];
            HuffmanCoder::OptimizeHuffman(table, counts);
            HuffmanCoder::ExpandHuffman(table, 255);
            // An AC symbol is run × 16 + size, and it costs its code plus its size bits, which is
            // s % 16.
            for (int s = 0; s <= 255; ++s)
                if (copy[std::size_t(s)] != 0)
                    bits += copy[std::size_t(s)] * (table.codeLength(s) + s % 16);
        }
    }
    // Bits are turned into bytes rounding up, so 17 bits give 3.
    return bits / 8 + (bits % 8 != 0 ? 1 : 0);
}

void cJpeg::InsertSOS(const Group &group) {
    const auto ns = std::uint8_t(group.size());
    // The length counts its own two bytes, Ns, two bytes per component and three closing bytes,
    // which makes 12 for three components.
    const std::size_t length = 6 + 2 * group.size();
    out_.insert(out_.end(), {0xFF, 0xDA, std::uint8_t(length >> 8), std::uint8_t(length), ns});
    for (const ScanEntry &e : group)
        out_.insert(out_.end(), {std::uint8_t(comp_[std::size_t(e.comp)].C), std::uint8_t(e.td * 16 + e.ta)});
    // The closing bytes give a spectral range of 0 to 63 and no successive approximation, so one
    // sequential scan covers every coefficient.
    out_.insert(out_.end(), {0x00, 0x3F, 0x00});
}

void cJpeg::WriteScanSingle(HuffmanCoder &coder, const ScanEntry &e) {
    InsertSOS(Group{e});
    const Component &c = comp_[std::size_t(e.comp)];
    coder.ResetBitBuffer();
    // The loop below has no step of its own: EncodeBlock moves index past the block it codes and
    // carries predictor on.
    int predictor = 0;
    for (std::size_t index = 0; index < c.coefficients.size();)
        coder.EncodeBlock(c.coefficients.data(), index, predictor, dcTables_[std::size_t(e.td)],
                          acTables_[std::size_t(e.ta)]);
    coder.FlushBitBuffer();
}

void cJpeg::WriteScanInterleaved(HuffmanCoder &coder, const Group &group) {
    InsertSOS(group);
    const int across = (8 * Hmax_ + X_ - 1) / (8 * Hmax_), down = (8 * Vmax_ + Y_ - 1) / (8 * Vmax_);
    std::vector<McuCursor> cursors;
    std::vector<int> predictors(group.size(), 0);
    for (const ScanEntry &e : group)
        cursors.emplace_back(comp_[std::size_t(e.comp)]);
    coder.ResetBitBuffer();
    std::int16_t dummy[64] = {};
    for (int my = 0; my < down; ++my) {
        for (int mx = 0; mx < across; ++mx)
            for (std::size_t g = 0; g < group.size(); ++g) {
                const ScanEntry &e = group[g];
                const std::int16_t *data = comp_[std::size_t(e.comp)].coefficients.data();
                const HuffmanTable &dc = dcTables_[std::size_t(e.td)], &ac = acTables_[std::size_t(e.ta)];
                int &predictor = predictors[g];
                cursors[g].mcu(mx == across - 1, [&](std::size_t index) {
                    // dummy is shared by all dummy blocks, and only its first value changes, to
                    // the current predictor. Its DC difference is therefore 0, and the rest of the
                    // block codes as EOB.
                    if (index == McuCursor::npos) {
                        // A block of zeros whose DC repeats the predictor: DC category 0, EOB.
                        dummy[0] = std::int16_t(predictor);
                        std::size_t i = 0;
                        coder.EncodeBlock(dummy, i, predictor, dc, ac);
                    } else {
                        coder.EncodeBlock(data, index, predictor, dc, ac);
                    }
                });
            }
        for (McuCursor &cursor : cursors)
            cursor.nextRow();
    }
    coder.FlushBitBuffer();
}

void cJpeg::InsertDQT(int t) {
    const std::size_t start = out_.size();
    out_.insert(out_.end(), {0xFF, 0xDB, 0x00, 0x00});
    const std::array<int, 64> &table = sampledQuant_[std::size_t(t)];
    // A table goes out with 16-bit entries when any quantiser exceeds 255, which only 12-bit
    // precision accepts; the 16 added to the table number marks that form.
    const bool wide = std::any_of(table.begin(), table.end(), [](int q) { return q > 255; });
    if (wide && P_ != 12)
        misuse("Illegal precission in Quantization Table");
    out_.push_back(std::uint8_t(wide ? t + 16 : t));
    for (const int q : table) {
        if (wide)
            out_.push_back(std::uint8_t(q >> 8));
        out_.push_back(std::uint8_t(q));
    }
    // The length is filled in afterwards and covers everything after the marker, its own two bytes
    // included.
    const std::size_t length = out_.size() - start - 2;
    out_[start + 2] = std::uint8_t(length >> 8);
    out_[start + 3] = std::uint8_t(length);
}

void cJpeg::InsertDHT(int n, bool ac) {
    const std::size_t start = out_.size();
    out_.insert(out_.end(), {0xFF, 0xC4, 0x00, 0x00, std::uint8_t(ac ? n + 16 : n)});
    const HuffmanTable &table = ac ? acTables_[std::size_t(n)] : dcTables_[std::size_t(n)];
    // The counts are taken from bits[1] onward, for code lengths 1 to 16, followed by the symbols
    // that are in use.
    out_.insert(out_.end(), table.bits.begin() + 1, table.bits.end());
    out_.insert(out_.end(), table.huffval.begin(), table.huffval.begin() + table.symbolCount());
    const std::size_t length = out_.size() - start - 2;
    out_[start + 2] = std::uint8_t(length >> 8);
    out_[start + 3] = std::uint8_t(length);
}

QByteArray cJpeg::fileBytes() {
    if (Nf_ < 1 || comp_[0].coefficients.empty())
        throw PictureError(PictureError::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    // The frame header holds the width and height in 16 bits each.
    if (X_ > 65535 || Y_ > 65535)
        throw PictureError(PictureError::Overflow, QStringLiteral("Overflow"));
    // Component 0 uses DC and AC tables 0 and the others use tables 1, matching the DHT pairs
    // written below.
    std::vector<ScanEntry> list;
    for (int c = 0; c < Nf_; ++c)
        list.push_back(ScanEntry{c, c == 0 ? 0 : 1, c == 0 ? 0 : 1});
    const std::int64_t estimate = OptimizeTables(list);
    const QByteArray comment = comment_.toUtf8();

    // The estimate counts neither stuffed bytes, fills nor the dummy blocks, so it only
    // reserves: the buffer grows when the coded data needs more.
    out_.clear();
    out_.reserve(std::size_t(std::nearbyint(double(estimate) * 1.3 + 1000.0 + comment.size())) + 1);
    const auto put16 = [this](std::size_t v) {
        out_.push_back(std::uint8_t(v >> 8));
        out_.push_back(std::uint8_t(v));
    };
    // The file starts with the start-of-image marker, followed by the JFIF application segment.
    out_.insert(out_.end(), {0xFF, 0xD8});
    out_.insert(out_.end(), {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01,
                             0x00, 0x00});
    // The caller's comment comes first, then the fixed one; an empty text writes no segment.
    for (const QByteArray &text : {comment, fixedComment()}) {
        if (text.isEmpty())
            continue;
        out_.insert(out_.end(), {0xFF, 0xFE});
        put16(std::size_t(text.size()) + 2);
        out_.insert(out_.end(), text.begin(), text.end());
    }
    InsertDQT(0);
    if (Nf_ > 1)
        InsertDQT(1);
    out_.insert(out_.end(), {0xFF, 0xC0});
    // The frame header length is 8 plus 3 per component, which is 17 for three components.
    put16(8 + 3 * std::size_t(Nf_));
    out_.push_back(std::uint8_t(P_));
    put16(std::size_t(Y_));
    put16(std::size_t(X_));
    out_.push_back(std::uint8_t(Nf_));
    for (int c = 0; c < Nf_; ++c) {
        const Component &k = comp_[std::size_t(c)];
        out_.insert(out_.end(), {std::uint8_t(k.C), std::uint8_t(k.H * 16 + k.V), std::uint8_t(k.Tq)});
    }
    InsertDHT(0, false);
    InsertDHT(0, true);
    if (Nf_ > 1) {
        InsertDHT(1, false);
        InsertDHT(1, true);
    }
    HuffmanCoder coder(out_);
    // The scans use the same grouping that OptimizeTables counted, so the tables have codes for
    // the symbols sent.
    for (const Group &g : groups(list)) {
        if (g.size() == 1)
            WriteScanSingle(coder, g.front());
        else
            WriteScanInterleaved(coder, g);
    }
    out_.insert(out_.end(), {0xFF, 0xD9});
    QByteArray bytes(reinterpret_cast<const char *>(out_.data()), qsizetype(out_.size()));
    // Assigning an empty vector releases the buffer, which clear() would keep.
    out_ = {};
    return bytes;
}

int cJpeg::SaveFile(const QString &FileName) {
    if (FileName.isEmpty())
        return 1;
    const QFileInfo info(FileName);
    // 2 is returned for any existing name that is not a folder, and also for a symbolic link whose
    // target is missing, which exists() alone does not report.
    if ((info.exists() || info.isSymLink()) && !info.isDir())
        return 2; // hidden and read-only files included: the caller removes what it replaces
    // The picture is encoded before the folder is checked, so an encoding error is thrown ahead of
    // a missing path.
    const QByteArray bytes = fileBytes();
    if (!info.absoluteDir().exists())
        throw core::FileError(76, QStringLiteral("Path not found"));
    // A failed write removes what it wrote and names its reason (a full disk, a refusal).
    writeNewFile(FileName, bytes);
    // 0 means written, 1 means no name was given, and 2 means the name is already taken.
    return 0;
}

} // namespace pictures
