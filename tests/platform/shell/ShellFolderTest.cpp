// The items of a folder and their detail texts: listing, the columns that never open a file,
// the tag columns of every accepted format, and damaged files.
#include "platform/shell/ShellFolder.h"
#include "common/TestEnv.h"
#include "platform/shell/AdtsStream.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace platform::shell;

namespace {

const QString dataDir = QStringLiteral(ORVALIS_TEST_DATA_DIR) + QLatin1Char('/');

std::string s(const QString &q) { return q.toStdString(); }

} // namespace

class ShellFolderTest : public OrvalisTest {
protected:
    // Copies fixtures into the test folder (under new names when given as "source=target").
    void copy(std::initializer_list<const char *> names) {
        for (const char *n : names) {
            const QStringList parts = QString::fromLatin1(n).split('=');
            ASSERT_TRUE(QFile::copy(dataDir + parts.first(), tmp.file(parts.last()))) << n;
        }
    }
    std::unique_ptr<ShellFolder> open(int version = 6) {
        auto folder = ShellFolder::nameSpace(tmp.path(), version);
        EXPECT_TRUE(folder);
        return folder;
    }
    const ShellItem &find(const ShellFolder &folder, const QString &name) {
        for (const ShellItem &item : folder.items())
            if (item.name() == name)
                return item;
        throw std::runtime_error("no item " + name.toStdString());
    }
};

TEST_F(ShellFolderTest, ListsFoldersFirstThenFilesByNameWithoutHiddenOnes) {
    QDir(tmp.path()).mkdir("zsub");
    QDir(tmp.path()).mkdir("Asub");
    testenv::writeFile(tmp.file("b.mp3"), "x");
    testenv::writeFile(tmp.file("A.txt"), "x");
    testenv::writeFile(tmp.file(".hidden.mp3"), "x");
    auto folder = open();
    QStringList names;
    for (const ShellItem &item : folder->items())
        names << item.name();
    EXPECT_EQ(s(names.join(',')), "Asub,zsub,A.txt,b.mp3");
    EXPECT_EQ(folder->getDetailsOf(folder->item(0), 6), "D");
    EXPECT_FALSE(folder->getDetailsOf(folder->item(3), 6).contains('D', Qt::CaseInsensitive));
    EXPECT_EQ(folder->getDetailsOf(folder->item(0), 2), "File folder");
    EXPECT_EQ(folder->getDetailsOf(folder->item(0), 1), "");
}

TEST_F(ShellFolderTest, NameSpaceOfSomethingThatIsNoFolderIsNull) {
    testenv::writeFile(tmp.file("file.mp3"), "x");
    EXPECT_EQ(ShellFolder::nameSpace(tmp.file("file.mp3"), 6), nullptr);
    EXPECT_EQ(ShellFolder::nameSpace(tmp.file("missing"), 6), nullptr);
    EXPECT_EQ(ShellFolder::nameSpace("", 6), nullptr);
}

TEST_F(ShellFolderTest, NameSizeTypeAndAttributesNeverReadTheTags) {
    copy({"id3v24-utf8.mp3"});
    auto folder = open();
    const ShellItem &item = folder->item(0);
    EXPECT_EQ(folder->getDetailsOf(item, 0), "id3v24-utf8.mp3");
    EXPECT_EQ(folder->getDetailsOf(item, 1), "5.36 KB");
    EXPECT_TRUE(folder->getDetailsOf(item, 2).contains("mp3", Qt::CaseInsensitive));
    EXPECT_EQ(folder->getDetailsOf(item, 6), "");
    EXPECT_EQ(folder->getDetailsOf(item, 3), ""); // a column nobody reads
    EXPECT_FALSE(item.tagsRead());
    EXPECT_EQ(s(folder->getDetailsOf(item, 21)), "Żółw tańczy");
    EXPECT_TRUE(item.tagsRead());
}

TEST_F(ShellFolderTest, TagsAreReadOncePerFile) {
    copy({"id3v24-utf8.mp3=song.mp3"});
    auto folder = open();
    const ShellItem &item = folder->item(0);
    EXPECT_EQ(s(folder->getDetailsOf(item, 21)), "Żółw tańczy");
    // Changing the file afterwards does not change what the item reports: no second read.
    testenv::writeFile(tmp.file("song.mp3"), QByteArray(100, '\0'));
    EXPECT_EQ(s(folder->getDetailsOf(item, 13)), "Sigrún Ødegård");
    EXPECT_EQ(folder->getDetailsOf(item, 27), "00:00:01");
}

TEST_F(ShellFolderTest, EveryAcceptedFormatReportsItsTagsAndLength) {
    // Each holds one second of sound (the WMA file's preroll is not counted).
    const char *const files[] = {"id3v23-utf16.mp3",  "id3v24-utf16be.mp3",  "flac-utf8.flac", "vorbis-utf8.ogg",
                                 "m4a-faststart.m4a", "m4a-moov-at-end.m4a", "mp4-audio.mp4",  "adts-id3v24.aac",
                                 "wma-utf16.wma",     "wav-id3-info.wav"};
    for (const char *f : files)
        copy({f});
    const QRegularExpression kbps("^[1-9][0-9]*kbps$");
    for (int version : {5, 6}) {
        auto folder = open(version);
        const auto col = [&](const ShellItem &item, Detail d) {
            return folder->getDetailsOf(item, columnOfDetail(d, version));
        };
        for (const char *file : files) {
            SCOPED_TRACE(std::string(file) + " on " + std::to_string(version));
            const ShellItem &item = find(*folder, file);
            EXPECT_EQ(s(col(item, Detail::Title)), "Żółw tańczy");
            EXPECT_EQ(s(col(item, Detail::Artist)), "Sigrún Ødegård");
            EXPECT_EQ(s(col(item, Detail::Album)), "Café 東京");
            EXPECT_EQ(s(col(item, Detail::Genre)), "Música");
            EXPECT_EQ(col(item, Detail::Year), "2004");
            EXPECT_EQ(col(item, Detail::Track), "7");
            EXPECT_EQ(s(col(item, Detail::Comment)), "Schön");
            EXPECT_EQ(col(item, Detail::Duration), "00:00:01");
            EXPECT_TRUE(kbps.match(col(item, Detail::BitRate)).hasMatch()) << s(col(item, Detail::BitRate));
            if (version >= 6) {
                EXPECT_EQ(s(folder->getDetailsOf(item, 220)), "Jürgen Öst");
                EXPECT_EQ(folder->getDetailsOf(item, 237), "120");
            }
        }
    }
}

// One second of 8 kHz 8-bit silence with a RIFF INFO chunk of these (four-letter id, text)
// pairs, as rippers write it, and no ID3v2 chunk.
static QByteArray wavWithInfo(const std::vector<std::pair<const char *, QByteArray>> &info) {
    const auto le32 = [](quint32 v) {
        const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
        return QByteArray(b, 4);
    };
    const auto chunk = [&](const char *id, QByteArray body) {
        QByteArray c = QByteArray(id, 4) + le32(quint32(body.size())) + body;
        if (body.size() % 2)
            c += '\0';
        return c;
    };
    QByteArray fmt = QByteArray::fromHex("01000100") + le32(8000) + le32(8000) + QByteArray::fromHex("01000800");
    QByteArray list = "INFO";
    for (const auto &[id, text] : info)
        list += chunk(id, text + '\0');
    const QByteArray body =
        "WAVE" + chunk("fmt ", fmt) + chunk("data", QByteArray(8000, char(0x80))) + chunk("LIST", list);
    return "RIFF" + le32(quint32(body.size())) + body;
}

TEST_F(ShellFolderTest, AWavFileWithoutAnId3ChunkGivesItsInfoTags) {
    testenv::writeFile(tmp.file("ripped.wav"), wavWithInfo({{"INAM", "Night Train"},
                                                            {"IART", "The Rails"},
                                                            {"IPRD", "Stations"},
                                                            {"IGNR", "Blues"},
                                                            {"ICRD", "1998"},
                                                            {"IPRT", "4"},
                                                            {"ICMT", "ripped"}}));
    auto folder = open();
    const ShellItem &item = find(*folder, "ripped.wav");
    // Laid out by hand: the expected fields, in columns.
    // clang-format off
    const std::pair<Detail, const char *> expected[] = {
        {Detail::Title, "Night Train"}, {Detail::Artist, "The Rails"}, {Detail::Album, "Stations"},
        {Detail::Genre, "Blues"},       {Detail::Year, "1998"},         {Detail::Track, "4"},
        {Detail::Comment, "ripped"},    {Detail::Duration, "00:00:01"}};
    // clang-format on
    for (const auto &[detail, text] : expected)
        EXPECT_EQ(s(folder->getDetailsOf(item, columnOfDetail(detail, 6))), text) << int(detail);
}

// An MP3 whose ID3v2 tag had no comment gave the comment of its ID3v1 tag with the field's
// padding, 30 blanks, which the import stored as notes. Padding with blanks or NULs is dropped
// from what the ID3v1 tag gives; blanks in front stay, and values of the ID3v2 and APE tags in
// front of it stay whole.
TEST_F(ShellFolderTest, Id3v1PaddingIsNoTextWhileOtherTagsKeepTheirBlanks) {
    const struct {
        const char *file, *title, *artist, *album, *comment;
    } cases[] = {
        {"id3v1-blank-padded.mp3", "Alte Weise", "Sigrún Ødegård", "Café", ""},
        {"id3v1-nul-padded-under-id3v2.mp3", "Żółw tańczy", "Sigrún Ødegård", "Live  ", " Schön"},
        {"id3v1-under-id3v2-comment.mp3", "Żółw tańczy", "Sigrún Ødegård", "Café", "Schön  "},
        {"id3v1-under-ape.mp3", "Alte Weise", "Åsa Ängel  ", "Café", "Schön  "},
    };
    for (const auto &c : cases)
        copy({c.file});
    auto folder = open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const ShellItem &item = find(*folder, QString::fromLatin1(c.file));
        EXPECT_EQ(s(item.detail(Detail::Title)), c.title);
        EXPECT_EQ(s(item.detail(Detail::Artist)), c.artist);
        EXPECT_EQ(s(item.detail(Detail::Album)), c.album);
        EXPECT_EQ(s(item.detail(Detail::Comment)), c.comment);
        EXPECT_EQ(s(item.detail(Detail::Genre)), "Rock");
        EXPECT_EQ(item.detail(Detail::Year), "1998");
    }
}

// An ID3v2.3 tag of these (frame id, body) pairs, laid out as a jukebox program rips it, in front
// of the first three frames of the untagged MP3.
static QByteArray mp3WithId3v23(const std::vector<std::pair<const char *, QByteArray>> &frames) {
    const auto be32 = [](quint32 v) {
        const char b[4] = {char(v >> 24), char((v >> 16) & 0xFF), char((v >> 8) & 0xFF), char(v & 0xFF)};
        return QByteArray(b, 4);
    };
    QByteArray body;
    for (const auto &[id, data] : frames)
        body += QByteArray(id, 4) + be32(quint32(data.size())) + QByteArray(2, '\0') + data;
    const auto size = quint32(body.size());
    const char syncsafe[4] = {char((size >> 21) & 0x7F), char((size >> 14) & 0x7F), char((size >> 7) & 0x7F),
                              char(size & 0x7F)};
    QFile stream(dataDir + "untagged.mp3");
    EXPECT_TRUE(stream.open(QIODevice::ReadOnly));
    return QByteArray("ID3\x03\x00\x00", 6) + QByteArray(syncsafe, 4) + body + stream.read(418);
}

// A ripped MP3 had no comment of its own but COMM frames described "iTunNORM" and "iTunSMPB",
// and the first of them, its loudness figures, became the song's notes. Only the COMM frame
// without a description is the comment; where there is none the next tag's comment counts.
TEST_F(ShellFolderTest, RipperCommentFramesWithADescriptionAreNoComment) {
    const auto text = [](const char *t) { return QByteArray("\0", 1) + t; };
    const auto comm = [](const char *description, const char *t) {
        return QByteArray("\0eng", 4) + description + QByteArray("\0", 1) + t;
    };
    const auto norm = comm("iTunNORM", " 0000021F 00000201 00001B2C 00001A0F 0000D8B4 0000D8B4 00007F8A");
    const auto smpb = comm("iTunSMPB", " 00000000 00000210 000007E4 00000000000E4FDC");
    const QByteArray id3v1 = "TAG" + QByteArray("Alte Weise").leftJustified(30, ' ') + QByteArray(30, ' ') +
                             QByteArray(30, ' ') + "1998" + QByteArray("from the sleeve").leftJustified(30, ' ') +
                             char(17);
    const struct {
        const char *file;
        QByteArray bytes;
        const char *comment;
    } cases[] = {
        {"ripped.mp3", mp3WithId3v23({{"TIT2", text("Night Train")}, {"COMM", norm}, {"COMM", smpb}}), ""},
        {"ripped-with-comment.mp3",
         mp3WithId3v23(
             {{"TIT2", text("Night Train")}, {"COMM", norm}, {"COMM", comm("", "Live take")}, {"COMM", smpb}}),
         "Live take"},
        {"ripped-over-id3v1.mp3", mp3WithId3v23({{"TIT2", text("Night Train")}, {"COMM", norm}}) + id3v1,
         "from the sleeve"},
    };
    for (const auto &c : cases)
        testenv::writeFile(tmp.file(c.file), c.bytes);
    auto folder = open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const ShellItem &item = find(*folder, QString::fromLatin1(c.file));
        EXPECT_EQ(s(item.detail(Detail::Title)), "Night Train");
        EXPECT_EQ(s(item.detail(Detail::Comment)), c.comment);
    }
}

// A tagger wrote the track "-3" and the year "-5", and TagLib's unsigned numbers made them
// 4294967293 and 4294967291 in the catalogue. A number below 1 is neither a track nor a year.
TEST_F(ShellFolderTest, NegativeTrackAndYearAreNoTrackAndNoYear) {
    const auto text = [](const char *t) { return QByteArray("\0", 1) + t; };
    const struct {
        const char *file, *track, *year, *trackText, *yearText;
    } cases[] = {
        {"negative.mp3", "-3", "-5", "", ""},
        {"plain.mp3", "7/12", "1999", "7", "1999"},
    };
    for (const auto &c : cases)
        testenv::writeFile(
            tmp.file(c.file),
            mp3WithId3v23({{"TIT2", text("Night Train")}, {"TRCK", text(c.track)}, {"TYER", text(c.year)}}));
    auto folder = open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const ShellItem &item = find(*folder, QString::fromLatin1(c.file));
        EXPECT_EQ(s(item.detail(Detail::Track)), c.trackText);
        EXPECT_EQ(s(item.detail(Detail::Year)), c.yearText);
    }
}

// Some taggers put an extended header in front of an ID3v2.3 tag's frames. Its size counts
// the bytes after its own size field (6, or 10 with a CRC); TagLib skipped it as if the size
// counted those four bytes too, as in ID3v2.4, met zeros and found no frame: every field of the
// file was lost.
TEST_F(ShellFolderTest, AnId3v23ExtendedHeaderIsPassedOverAndTheFramesRead) {
    const auto text = [](const char *t) { return QByteArray("\0", 1) + t; };
    const QByteArray plain = mp3WithId3v23({{"TIT2", text("Night Train")}, {"TPE1", text("Ferry")}});
    const auto extended = [&plain](const QByteArray &header) {
        QByteArray b = plain.left(10) + header + plain.mid(10);
        b[5] = char(0x40);
        const quint32 size = quint32(plain.size() - 10 - 418 + header.size());
        for (int i = 0; i < 4; ++i)
            b[6 + i] = char((size >> (7 * (3 - i))) & 0x7F);
        return b;
    };
    testenv::writeFile(tmp.file("plain.mp3"), plain);
    testenv::writeFile(tmp.file("extended.mp3"), extended(QByteArray::fromHex("00000006"
                                                                              "0000"
                                                                              "00000000")));
    testenv::writeFile(tmp.file("extended-crc.mp3"), extended(QByteArray::fromHex("0000000A"
                                                                                  "8000"
                                                                                  "00000000"
                                                                                  "1A2B3C4D")));
    auto folder = open();
    const QString rate = find(*folder, "plain.mp3").detail(Detail::BitRate);
    EXPECT_FALSE(rate.isEmpty());
    for (const char *file : {"extended.mp3", "extended-crc.mp3"}) {
        SCOPED_TRACE(file);
        const ShellItem &item = find(*folder, QString::fromLatin1(file));
        EXPECT_EQ(s(item.detail(Detail::Title)), "Night Train");
        EXPECT_EQ(s(item.detail(Detail::Artist)), "Ferry");
        EXPECT_EQ(item.detail(Detail::BitRate), rate);
    }
}

TEST_F(ShellFolderTest, ConstantBitRateFileGivesItsExactRate) {
    copy({"untagged.mp3"});
    auto folder = open();
    EXPECT_EQ(folder->getDetailsOf(folder->item(0), 28), "32kbps");
    EXPECT_EQ(folder->getDetailsOf(folder->item(0), 21), "");
}

TEST_F(ShellFolderTest, DamagedFilesGiveEmptyTagTextsAndNoLengthButKeepTheirSize) {
    copy({"zeros.flac", "empty.mp3"});
    testenv::writeFile(tmp.file("random.aac"), QByteArray(3000, '\x5A'));
    testenv::writeFile(tmp.file("text.wma"), "not a music file");
    auto folder = open();
    for (const ShellItem &item : folder->items()) {
        SCOPED_TRACE(s(item.name()));
        EXPECT_FALSE(folder->getDetailsOf(item, 1).isEmpty());
        EXPECT_EQ(folder->getDetailsOf(item, 21), "");
        EXPECT_EQ(folder->getDetailsOf(item, 13), "");
        EXPECT_EQ(folder->getDetailsOf(item, 27), ""); // a length that cannot be measured is no length
        EXPECT_EQ(folder->getDetailsOf(item, 28), "");
    }
    EXPECT_EQ(folder->getDetailsOf(find(*folder, "empty.mp3"), 1), "0 bytes");
    EXPECT_EQ(folder->getDetailsOf(find(*folder, "random.aac"), 27), "");
}

TEST_F(ShellFolderTest, MutatedCopiesOfEveryFixtureAreReadWithoutFailing) {
    // TagLib and the ADTS reader meet cut, flipped and overwritten copies of each format.
    quint64 state = 99;
    const auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(state >> 33);
    };
    int written = 0;
    for (const QString &name : QDir(dataDir).entryList(QDir::Files)) {
        if (name.endsWith(".sh"))
            continue;
        QFile f(dataDir + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray original = f.readAll();
        if (original.isEmpty())
            continue;
        for (int i = 0; i < 20; ++i) {
            QByteArray b = original;
            const qsizetype at = next() % b.size();
            if (i % 3 == 0)
                b.truncate(at);
            else if (i % 3 == 1)
                for (int k = 0; k < 6; ++k)
                    b[next() % b.size()] = char(next());
            else
                b.replace(at, std::min<qsizetype>(4, b.size() - at), QByteArray("\xFF\xFF\xFF\x7F", 4));
            testenv::writeFile(tmp.file(QString::number(i) + "-" + name), b);
            ++written;
        }
    }
    auto folder = open();
    ASSERT_EQ(folder->count(), written);
    for (const ShellItem &item : folder->items())
        for (Detail d : {Detail::Title, Detail::Duration, Detail::BitRate, Detail::BPM})
            item.detail(d);
    SUCCEED();
}

TEST(AdtsStream, LengthAndRateFromTheFrameHeaders) {
    // 50 frames of 8 kHz mono, 100 bytes each (one raw data block of 1024 samples).
    QByteArray frames;
    for (int i = 0; i < 50; ++i) {
        QByteArray f(100, '\0');
        f[0] = char(0xFF);
        f[1] = char(0xF1);
        f[2] = char((1 << 6) | (11 << 2)); // AAC LC, sampling index 11 = 8000 Hz
        f[3] = char(0x40 | ((100 >> 11) & 0x03));
        f[4] = char((100 >> 3) & 0xFF);
        f[5] = char(((100 & 0x07) << 5) | 0x1F);
        f[6] = char(0xFC);
        frames += f;
    }
    QBuffer b(&frames);
    b.open(QIODevice::ReadOnly);
    const AdtsProperties p = readAdtsProperties(b);
    ASSERT_TRUE(p.valid);
    EXPECT_EQ(p.sampleRate, 8000);
    EXPECT_EQ(p.milliseconds, 50 * 1024 * 1000 / 8000);
    EXPECT_EQ(p.kbps, 6); // 100 bytes per 128 ms
    QByteArray noise(5000, '\x33');
    QBuffer n(&noise);
    n.open(QIODevice::ReadOnly);
    EXPECT_FALSE(readAdtsProperties(n).valid);
}
