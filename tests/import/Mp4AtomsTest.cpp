// The MP4 atom walk: the fixed path to the item list, the item rules, and the bounds.
#include "common/TestEnv.h"
#include "import/GenreTable.h"
#include "import/ModM4ATags.h"
#include "import/TagBytes.h"

#include <QBuffer>

using namespace import::ModM4ATags;
using namespace tagbytes;

namespace {

const QString dataDir = QStringLiteral(ORVALIS_TEST_DATA_DIR) + QLatin1Char('/');

// Takes the bytes by value so the QBuffer reads a local copy. The genre table is loaded first
// because gnre codes are resolved through it.
Mp4Tags walk(QByteArray bytes) {
    LoadGenreTable();
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    return readMp4Tags(b);
}

} // namespace

TEST(Mp4Fixtures, FaststartFileGivesItsTextsAsUtf8) {
    // The second argument is the name that SongName falls back to when no tags are read, as the
    // fallback test below shows.
    const import::SongFields f = mp4AtomFields(dataDir + "m4a-faststart.m4a", "x.m4a");
    EXPECT_EQ(f.SongName, QString::fromUtf8("Żółw tańczy"));
    EXPECT_EQ(f.Artist, QString::fromUtf8("Sigrún Ødegård"));
    EXPECT_EQ(f.AlbumName, QString::fromUtf8("Café 東京"));
    EXPECT_EQ(f.Genre, QString::fromUtf8("Música"));
    EXPECT_EQ(f.Year, "2004");
    EXPECT_EQ(f.Composer, QString::fromUtf8("Jürgen Öst"));
    EXPECT_FALSE(f.Duration.has_value());
    EXPECT_FALSE(f.bitRate.has_value());
    EXPECT_FALSE(f.Notes.has_value());
    EXPECT_FALSE(f.TrackText.has_value());
}

TEST(Mp4Fixtures, NumericGenreIsLookedUpOneBelowItsCode) {
    // gnre code 18 is looked up under key "17", which the table test below pins to "Rock".
    EXPECT_EQ(mp4AtomFields(dataDir + "m4a-gnre.m4a", "x.m4a").Genre, "Rock");
}

// A file whose moov atom follows the media data gets the same fallbacks as missing, empty or
// non-MP4 files: Artist "Unknown", SongName the given name, empty album and year.
TEST(Mp4Fixtures, OtherLayoutsAndDamagedFilesGiveTheFallbacks) {
    for (const char *name :
         {"m4a-moov-at-end.m4a", "truncated.m4a", "zeros.flac", "empty.mp3", "missing.m4a", "id3v24-utf8.mp3"}) {
        const import::SongFields f = mp4AtomFields(dataDir + name, "file.m4a");
        EXPECT_EQ(f.Artist, "Unknown") << name;
        EXPECT_EQ(f.SongName, "file.m4a") << name;
        EXPECT_EQ(f.AlbumName, "") << name;
        EXPECT_EQ(f.Year, "") << name;
    }
}

// Title keeps its first value and album its last. Artist skips a blank value and takes the next
// one.
TEST(Mp4Items, FirstTitleAndArtistButLastAlbum) {
    const Mp4Tags t =
        walk(m4aFile(textItem("\251nam", "First") + textItem("\251nam", "Second") + textItem("\251alb", "A1") +
                     textItem("\251alb", "A2") + textItem("\251ART", " ") + textItem("\251ART", "Real")));
    EXPECT_TRUE(t.ilstFound);
    EXPECT_EQ(t.songName, "First");
    EXPECT_EQ(t.album, "A2");
    EXPECT_EQ(t.artist, "Real"); // a blank artist does not block a later one
}

TEST(Mp4Items, YearIsCutAndTheLaterGenreWins) {
    // The day text keeps only its first ten characters, the date. Of gnre and ©gen, whichever
    // comes later sets the genre.
    Mp4Tags t = walk(m4aFile(textItem("\251day", "2004-03-15T08:00:00Z") + gnreItem(18) + textItem("\251gen", "Text")));
    EXPECT_EQ(t.year, "2004-03-15");
    EXPECT_EQ(t.genre, "Text");
    t = walk(m4aFile(textItem("\251gen", "Text") + gnreItem(18)));
    EXPECT_EQ(t.genre, "Rock");
}

TEST(Mp4Items, GenreCodesOutsideTheTableGiveNoGenre) {
    EXPECT_EQ(walk(m4aFile(gnreItem(1))).genre, "Blues");
    // Code 0 looks up key "-1" and code 149 looks up "148". Neither key is in the 148-entry table,
    // so the genre stays empty.
    EXPECT_EQ(walk(m4aFile(gnreItem(0))).genre, "");
    EXPECT_EQ(walk(m4aFile(gnreItem(149))).genre, "");
    // 256 + 18 = 274 keeps only its low byte, 18, so it looks up "17".
    EXPECT_EQ(walk(m4aFile(gnreItem(256 + 18))).genre, "Rock"); // only the low byte counts
}

TEST(Mp4Items, TheWalkStopsAfterSixCountedItems) {
    const QByteArray six = textItem("\251nam", "n") + textItem("\251ART", "a") + gnreItem(18) +
                           textItem("\251gen", "g") + textItem("\251day", "2000") + textItem("\251wrt", "w");
    // The six items before these, gnre among them, use up the count. The seventh item, a genre, is
    // ignored and the album is never reached.
    const Mp4Tags t = walk(m4aFile(six + textItem("\251gen", "after") + textItem("\251alb", "after")));
    EXPECT_EQ(t.genre, "g");
    EXPECT_EQ(t.album, "");
    EXPECT_EQ(t.composer, "w");
}

TEST(Mp4Items, FreeAtomAndTheEndOfTheIlstStopTheWalk) {
    // Reading ends at the free atom, so the artist after it is never seen.
    Mp4Tags t = walk(m4aFile(textItem("\251nam", "n") + atom("free", QByteArray(8, '\0')) + textItem("\251ART", "a")));
    EXPECT_EQ(t.songName, "n");
    EXPECT_EQ(t.artist, "");
    // An item that looks like one but lies behind the ilst, inside meta, is not read.
    t = walk(m4aFile(textItem("\251nam", "n"), textItem("\251ART", "outside")));
    EXPECT_EQ(t.artist, "");
}

TEST(Mp4Bounds, BadSizesEndTheWalkWithWhatWasRead) {
    QByteArray bytes = m4aFile(textItem("\251nam", "n") + textItem("\251ART", "a"));
    // An atom's size is the four bytes just before its type.
    const qsizetype art = bytes.indexOf("\251ART") - 4;
    // Sizes 0, 4 and 7 are smaller than the 8-byte header. The two large sizes run past the end of
    // the buffer.
    for (quint32 size : {0u, 4u, 7u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        QByteArray b = bytes;
        b.replace(art, 4, be32(size));
        const Mp4Tags t = walk(b);
        EXPECT_EQ(t.songName, "n") << size;
        EXPECT_EQ(t.artist, "") << size;
    }
    // A moov that claims more than the file holds reaches nothing.
    QByteArray b = bytes;
    // A moov size of 0x00FFFFFF (16777215 bytes) is far larger than this small buffer.
    b.replace(bytes.indexOf("moov") - 4, 4, be32(0x00FFFFFF));
    EXPECT_FALSE(walk(b).ilstFound);
}

TEST(Mp4Helpers, ReadAtomLeavesItsArgumentsOnFailure) {
    // The first atom is 11 bytes: size, type and "xyz". The second claims a size of 3, which is
    // less than its own header.
    QByteArray bytes = atom("abcd", "xyz") + be32(3) + "efgh";
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    QByteArray data, type;
    qint64 size = 0;
    ASSERT_TRUE(ReadAtom(b, bytes.size(), data, size, type));
    EXPECT_EQ(size, 11);
    EXPECT_EQ(type, "abcd");
    EXPECT_EQ(data, "abcdxyz");
    // This read fails, yet type still holds the previous value and the stream stays at 11, the end
    // of the first atom.
    EXPECT_FALSE(ReadAtom(b, bytes.size(), data, size, type));
    EXPECT_EQ(type, "abcd");
    EXPECT_EQ(b.pos(), 11);
}

TEST(GenreTable, HoldsTheListExactlyAsSpelled) {
    LoadGenreTable();
    LoadGenreTable(); // loading again leaves the same entries
    const import::GenreTable &g = import::GenreTable::instance();
    // Entries are keyed "0" to "147". Keys must match exactly, so "017" finds nothing.
    EXPECT_EQ(g.count(), 148);
    EXPECT_EQ(g.value("0"), "Blues");
    EXPECT_EQ(g.value("17"), "Rock");
    EXPECT_EQ(g.value("45"), "Meditative "); // the trailing blank is part of the name
    EXPECT_EQ(g.value("62"), "Pop / Funk");
    EXPECT_EQ(g.value("78"), "Rock & Roll");
    EXPECT_EQ(g.value("123"), "A Cappella");
    EXPECT_EQ(g.value("133"), "Negerpunk");
    EXPECT_EQ(g.value("147"), "Synthpop");
    EXPECT_EQ(g.value("-1"), "");
    EXPECT_EQ(g.value("148"), "");
    EXPECT_EQ(g.value("017"), "");
}
