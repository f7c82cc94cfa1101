// The grid column layout file: its exact text, the round trip, reading that stops early, and
// failed writes that keep the old file.
#include "songlist/ColumnLayoutFile.h"
#include "common/FileSizeLimit.h"
#include "common/TestEnv.h"

#include <QDir>
#include <QFile>

using platform::ui::GridColumn;
using songlist::ColumnLayoutFile;

namespace {

// Builds n columns whose captions "Col i", fields "Fieldi" and widths 1000+i all differ, with the
// fixed values 3, 2 and true for the remaining members, so a test can tell a column a read
// replaced from one it left alone.
QList<GridColumn> designed(int n) {
    QList<GridColumn> cols;
    for (int i = 0; i < n; ++i)
        cols << GridColumn{QStringLiteral("Col %1").arg(i), QStringLiteral("Field%1").arg(i), 1000.0 + i, 3, 2, true};
    return cols;
}

class ColumnLayoutFileTest : public OrvalisTest {
protected:
    // Every test uses this one name in the temporary folder; the leftover test below depends on
    // it, since it plants files that start with "tkcolumn.dat.".
    QString path() const { return tmp.file("tkcolumn.dat"); }
};

// Column 0 is not written; each later column becomes one CRLF-ended line of quoted caption, quoted
// data field, width and the fourth value, and the last two members are left out. The quotes inside
// Say "hi" are written as they stand, not doubled, and 225.0709 keeps its decimals while 4800 gets
// no point.
TEST_F(ColumnLayoutFileTest, LinesHoldQuotedTextsAndPointNumbersFromColumnOne) {
    QList<GridColumn> cols = designed(3);
    cols[1] = GridColumn{QStringLiteral("Song Name"), QStringLiteral("SongName"), 4800, 0, 2, true};
    cols[2] = GridColumn{QStringLiteral("Say \"hi\""), QStringLiteral("Artist"), 225.0709, 1, 4, true};
    EXPECT_EQ(ColumnLayoutFile::format(cols),
              QByteArray("\"Song Name\",\"SongName\",4800,0\r\n\"Say \"hi\"\",\"Artist\",225.0709,1\r\n"));
}

// Writing 28 columns gives 27 lines, so read reports 27 replaced columns, 1 to 27, and column 0
// keeps its designed caption even though the saved one differs.
TEST_F(ColumnLayoutFileTest, RoundTripRestoresEveryColumnButTheMarkColumn) {
    QList<GridColumn> saved = designed(28);
    saved[1].DataField = QStringLiteral("Artist");
    saved[1].Width = 3570;
    saved[2].DataField = QStringLiteral("SongName");
    saved[0].Caption = QStringLiteral("changed mark");
    ColumnLayoutFile::write(path(), saved);
    QList<GridColumn> read = designed(28);
    EXPECT_EQ(ColumnLayoutFile::read(path(), read), 27);
    EXPECT_EQ(read[0].Caption, QStringLiteral("Col 0")) << "column 0 is neither written nor read";
    EXPECT_EQ(read[1].DataField, QStringLiteral("Artist"));
    EXPECT_EQ(read[1].Width, 3570);
    EXPECT_EQ(read[2].DataField, QStringLiteral("SongName"));
    EXPECT_EQ(read[27].Caption, QStringLiteral("Col 27"));
    // Whatever designed() put in these two members, a read column comes back with an inset divider
    // and visible.
    for (int i = 1; i < 28; ++i) {
        EXPECT_EQ(read[i].DividerStyle, platform::ui::DividerInset) << i;
        EXPECT_TRUE(read[i].Visible) << i;
    }
}

// Each case names the file text and how many columns, counted from column 1, the read should
// replace. Reading keeps the good lines before the first bad one: in "numeric caption" the second
// line's caption "12" stops it, so only column 1 changes and "C" is never read.
TEST_F(ColumnLayoutFileTest, ReadingStopsWhereTheFileStopsMakingSense) {
    struct Case {
        const char *name;
        QByteArray text;
        int replaced;
    } cases[] = {
        {"empty file", "", 0},
        {"fewer lines than columns", "\"A\",\"Artist\",100,0\r\n\"B\",\"SongName\",200,1\r\n", 2},
        {"numeric caption", "\"A\",\"Artist\",100,0\r\n\"12\",\"SongName\",200,1\r\n\"C\",\"Year\",3,0\r\n", 1},
        {"unreadable width", "\"A\",\"Artist\",100,0\r\n\"B\",\"SongName\",wide,1\r\n", 1},
        // Widths no grid shows were taken and drawn 0 pixels wide, then written back for good.
        {"width beyond any screen", "\"A\",\"Artist\",100,0\r\n\"B\",\"SongName\",1e30,1\r\n", 1},
        {"infinite width", "\"A\",\"Artist\",100,0\r\n\"B\",\"SongName\",inf,1\r\n", 1},
        {"width not a number", "\"A\",\"Artist\",100,0\r\n\"B\",\"SongName\",nan,1\r\n", 1},
        {"alignment not a number", "\"A\",\"Artist\",100,0\r\n\"B\",\"SongName\",200,nan\r\n", 1},
        {"line cut short", "\"A\",\"Artist\",100,0\r\n\"B\",\"SongName\"", 1},
    };
    for (const auto &c : cases) {
        testenv::writeFile(path(), c.text);
        QList<GridColumn> cols = designed(5);
        EXPECT_EQ(ColumnLayoutFile::read(path(), cols), c.replaced) << c.name;
        // Columns after the replaced ones must keep their designed captions.
        for (int i = c.replaced + 1; i < 5; ++i)
            EXPECT_EQ(cols[i].Caption, QStringLiteral("Col %1").arg(i)) << c.name << " column " << i;
        // Every case with a replaced column starts with the line whose caption is "A", so column 1
        // must hold it.
        if (c.replaced >= 1) {
            EXPECT_EQ(cols[1].Caption, QStringLiteral("A")) << c.name;
        }
    }
}

TEST_F(ColumnLayoutFileTest, MissingFileChangesNothingAndAFailedWriteLeavesTheOldFile) {
    QList<GridColumn> cols = designed(4);
    // A missing file replaces no column.
    EXPECT_EQ(ColumnLayoutFile::read(path(), cols), 0);
    testenv::writeFile(path(), "\"A\",\"Artist\",100,0\r\n");
    testenv::writeFile(tmp.file("plain file"), "x"); // no folder can be made below a file
    // The target sits below a plain file, so its folder can't be made and the write has to fail
    // with a runtime_error.
    EXPECT_THROW(ColumnLayoutFile::write(tmp.file("plain file/folder/tkcolumn.dat"), cols), std::runtime_error);
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\"A\",\"Artist\",100,0\r\n"));
}

// A full disk met when the layout is flushed was taken for a saved layout, and the cut file took
// the place of the user's.
TEST_F(ColumnLayoutFileTest, AFullDiskFailsTheWriteAndKeepsTheOldLayout) {
    const QByteArray old = "\"A\",\"Artist\",100,0\r\n";
    testenv::writeFile(path(), old);
    {
        // The limit lives only inside these braces, so reading the file back below is not held to
        // it.
        FileSizeLimit full(old.size());
        // Four columns write three lines, more bytes than the old single line, so the write can't
        // finish and must throw.
        EXPECT_THROW(ColumnLayoutFile::write(path(), designed(4)), std::runtime_error);
    }
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
}

// A kill in the middle of a write left its temporary file in the data folder for good.
TEST_F(ColumnLayoutFileTest, TemporaryFilesOfCutWritesAreRemovedAtTheNextWrite) {
    // A leftover is "tkcolumn.dat." plus exactly six letters or digits; the kept names each break
    // that form once: the word "bak", seven characters, a hyphen, another base name, a folder and
    // a symbolic link.
    const QStringList leftovers = {"tkcolumn.dat.AbCdEf", "tkcolumn.dat.x1Y2z3"};
    const QStringList kept = {"tkcolumn.dat.bak", "tkcolumn.dat.AbCdEfG", "tkcolumn.dat.ab-def",
                              "other.dat.AbCdEf", "tkcolumn.dat.Folder",  "tkcolumn.dat.LinkTo"};
    // kept.mid(0, 4) are the four plain files; the folder and the link are made on their own
    // below.
    for (const QString &name : leftovers + kept.mid(0, 4))
        testenv::writeFile(tmp.file(name), "cut");
    QDir().mkpath(tmp.file("tkcolumn.dat.Folder"));
    ASSERT_TRUE(QFile::link(tmp.file("other.dat.AbCdEf"), tmp.file("tkcolumn.dat.LinkTo")));
    ColumnLayoutFile::write(path(), designed(4));
    // Hidden and system entries are listed too, so nothing left behind goes unseen.
    QStringList left =
        QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // After the write only the kept entries and the new layout file may remain; both lists are
    // sorted so their order does not count.
    QStringList expected = kept + QStringList{"tkcolumn.dat"};
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
}

} // namespace
