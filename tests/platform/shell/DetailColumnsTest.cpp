// The column tables and the size, duration and bit-rate texts.
#include "platform/shell/DetailColumns.h"

#include <gtest/gtest.h>

using namespace platform::shell;

// Below 1024 the size is shown as bytes. Above that, three significant digits are cut, not
// rounded: 1535 / 1024 = 1.499 gives "1.49". A value that would show as 1000 moves up a unit:
// 1024000 bytes is 1000 KB, so it shows as 0.97 MB. GB is the top unit, so 2000 GB keeps four
// digits.
TEST(SizeText, BytesBelowOneKilobyteThenThreeDigitsCutNotRounded) {
    // Laid out by hand: the cases in columns.
    // clang-format off
    const std::pair<qint64, const char *> cases[] = {
        {0, "0 bytes"},          {512, "512 bytes"},        {1023, "1023 bytes"},
        {1024, "1.00 KB"},       {1535, "1.49 KB"},         {10239, "9.99 KB"},
        {10240, "10.0 KB"},      {865280, "845 KB"},        {1023999, "999 KB"},
        {1024000, "0.97 MB"},    {1048575, "0.99 MB"},      {1048576, "1.00 MB"},
        {4740000, "4.52 MB"},    {47400000, "45.2 MB"},     {1048575999, "999 MB"}, {1048576000, "0.97 GB"},
        {1100000000, "1.02 GB"}, {2000LL << 30, "2000 GB"},
    };
    // clang-format on
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(sizeText(bytes), QString::fromLatin1(text)) << bytes;
}

// The form is hh:mm:ss. 3723 s is 1 h 2 min 3 s. 100 hours is capped at 99:59:59, and a negative
// length gives "".
TEST(DurationText, AlwaysEightCharacters) {
    EXPECT_EQ(durationText(0), "00:00:00");
    EXPECT_EQ(durationText(227), "00:03:47");
    EXPECT_EQ(durationText(3723), "01:02:03");
    EXPECT_EQ(durationText(100 * 3600), "99:59:59");
    EXPECT_EQ(durationText(-1), "");
}

// columnOfDetail numbers each detail differently for version 5 and version 6. -1 means the detail
// has no column before 6.
TEST(ColumnTables, EachVersionNumbersTheDetailsItsOwnWay) {
    struct Row {
        Detail detail;
        int before6;
        int from6;
    };
    // Laid out by hand: the columns' table, in columns.
    // clang-format off
    const Row rows[] = {
        {Detail::Name, 0, 0},       {Detail::Size, 1, 1},        {Detail::Type, 2, 2},
        {Detail::Attributes, 6, 6}, {Detail::Title, 10, 21},     {Detail::Artist, 16, 13},
        {Detail::Album, 17, 14},    {Detail::Genre, 20, 16},     {Detail::Duration, 21, 27},
        {Detail::Year, 18, 15},     {Detail::Comment, 14, 24},   {Detail::BitRate, 22, 28},
        {Detail::Track, 19, 26},    {Detail::Composer, -1, 220}, {Detail::BPM, -1, 237},
    };
    // clang-format on
    for (const Row &r : rows) {
        EXPECT_EQ(columnOfDetail(r.detail, 5), r.before6) << int(r.detail);
        EXPECT_EQ(columnOfDetail(r.detail, 6), r.from6) << int(r.detail);
        if (r.before6 >= 0) {
            // Version 4 uses the before-6 numbering and version 10 the from-6 numbering, so
            // detailOfColumn inverts columnOfDetail for both.
            EXPECT_EQ(detailOfColumn(r.before6, 4), r.detail);
        }
        EXPECT_EQ(detailOfColumn(r.from6, 10), r.detail);
    }
    // Columns not in the table map to Detail::None.
    for (int other : {231, 219, 204, 243, 235, 227, 3, 500})
        EXPECT_EQ(detailOfColumn(other, 6), Detail::None) << other;
    // Size is not a tag detail, while Duration is.
    EXPECT_FALSE(isTagDetail(Detail::Size));
    EXPECT_TRUE(isTagDetail(Detail::Duration));
}
