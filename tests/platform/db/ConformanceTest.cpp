// The statements the program sends, run against the sample catalogue; the rows that come back
// are checked, not only that nothing failed.
#include "platform/db/SampleCatalogue.h"

#include "platform/db/Collations.h"
#include "platform/db/SqlFunctions.h"

#include <QDateTime>

using namespace platform::db;

namespace {

// One read check: the statement as the program sends it, the field whose value is taken from every
// returned row in order, and the expected values, where a Null shows as "<null>".
struct Case {
    const char *sql;
    // Looked up by name in the result; one case asks for "ListId" where the statement says ListID,
    // so the lookup is expected to ignore case.
    const char *field;
    const char *expected; // values joined by "|"
};

// GoogleTest prints a parameter through this overload, so a failing case is named by its SQL
// instead of a byte dump of the struct.
void PrintTo(const Case &c, std::ostream *os) { *os << c.sql; }

// Every value given to INSTANTIATE_TEST_SUITE_P below runs as its own test of this fixture,
// against the sample catalogue that SampleDbTest sets up.
class ReadStatements : public SampleDbTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ReadStatements, ReturnTheExpectedRows) {
    const Case &c = GetParam();
    // Joining the column with "|" turns the whole result into one string, so a failure shows every
    // value and its position at once; an empty result joins to an empty string.
    EXPECT_EQ(column(QString::fromUtf8(c.sql), QString::fromUtf8(c.field)).join(u'|'), QString::fromUtf8(c.expected));
}

// Grid record sources of the main window.
INSTANTIATE_TEST_SUITE_P(
    GridSources, ReadStatements,
    ::testing::Values(
        Case{"Select * from  qryContacts Where  CategoryNumber = 1 Order By SongName", "SongName",
             "Bohemian Rhapsody|Hey Jude|Jóga"},
        Case{"Select DISTINCTROW * from  tblContacts Where  (SongName Like \"*love*\" OR Artist Like \"*love*\" ) "
             "Order By SongName",
             "SongName", "Love Me Do|Love of My Life|Somebody to Love"},
        Case{"Select DISTINCTROW * from  tblContacts Where  (SongName Like \"*JÓGA*\" OR Artist Like \"*JÓGA*\" ) "
             "Order By SongName",
             "RecordID", "7"},
        Case{"Select DISTINCTROW * from  tblContacts Where  (PurchaseDate=#01/05/2020# ) Order By SongName", "RecordID",
             "1"},
        Case{
            "Select distinctrow * from  tblContacts Where  (Rating = \"****\" or Rating = \"*****\") Order By SongName",
            "SongName", "Bohemian Rhapsody|Hey Jude|Jóga|La Vie en rose|Let It Be|Love of My Life"},
        Case{
            "Select distinctrow * from  qryContacts Where  (Artist like \"queen\")  And  CategoryNumber = 1 Order By SongName",
            "RecordID", "16"},
        // The four shapes the filter window builds: with and without a category, with the grid's
        // sort or the user's own order.
        Case{"Select distinctrow * from  tblContacts Where  (Artist = \"Queen\")  Order By SongName, Artist",
             "SongName", "Bohemian Rhapsody|Love of My Life|Somebody to Love"},
        Case{"Select distinctrow * from  tblContacts Where  (Artist = \"Queen\")  ORDER BY Year DESC", "Year",
             "1976|1975|1975"},
        Case{"Select distinctrow * from  qryContacts Where  (Year > \"1900\")  And  CategoryNumber = 1  Order By "
             "SongName, Artist",
             "SongName", "Bohemian Rhapsody|Hey Jude|Jóga"},
        Case{"Select distinctrow * from  qryContacts Where  (Year > \"1900\")  And  CategoryNumber = 1  ORDER BY Year",
             "SongName", "Hey Jude|Bohemian Rhapsody|Jóga"},
        Case{"Select * from  tblContacts Where Selected = 'x'  Order By SongName", "RecordID", "1|11|3"},
        Case{"Select * from  tblContacts Where Selected < 'x'  Order By tblContacts!Year, Artist, SongName", "Year",
             "<null>|<null>|<null>|<null>|1947|1963|1965|1965|1965|1970|1975|1975|1976|1976|1997|1997|1997|2001|2001"},
        Case{"SELECT DISTINCTROW tblContacts.* FROM tblContacts INNER JOIN tblPlayListDetail ON tblContacts.RecordID = "
             "tblPlayListDetail.ContactRecordID  WHERE tblPlayListDetail.ListID=1  order by tblContacts!SongName",
             "SongName", "Bohemian Rhapsody|Hey Jude"},
        Case{"Select * from tblContacts  INNER JOIN tblOrphanFileNames ON tblContacts.RecordID = "
             "tblOrphanFileNames.RecordIdOrphan  Order By tblContacts!FileName",
             "FileName", "track01.mp3|track02.mp3"},
        Case{"Select * from  tblContacts Order By tblContacts!FileName", "FileName",
             "a.mp3|b.mp3|Bohemian Rhapsody.mp3|Dancing Queen.mp3|Hey Jude.mp3|Hunter.flac|hunter.flac|Jóga.flac|"
             "La Vie en rose.mp3|Let It Be.mp3|Love Me Do.mp3|Love of My Life.mp3|Non.mp3|Somebody to Love.mp3|"
             "Song.mp3|song.mp3|track01.mp3|track02.mp3|Yesterday.flac|Yesterday.mp3|Yesterday.mp3|yesterday.mp3"},
        Case{"Select Artist, SongName, PathName, FileName, Duration from qryContacts  Where CategoryNumber = 2 "
             "Order By Artist, SongName ",
             "Artist", "ABBA|Queen"},
        Case{
            "select  filename, pathname, songname, artist from  qrycontacts where  categorynumber = 3 order by songname",
            "FileName", "Love of My Life.mp3"}));

// Settings, categories, play lists and lookups of songs.
INSTANTIATE_TEST_SUITE_P(
    Lookups, ReadStatements,
    ::testing::Values(
        Case{"Select * from tblSettings Where Type='GRIDSORTORDER'", "Name", "Artist"},
        Case{"Select * from tblSettings Where Type='FILTER' and Name='loved'", "Setting8", "Rating = \"*****\""},
        Case{"Select Type, Name, Setting8 from tblSettings Where Type='NOTE' Order by Name", "Name", "My Note"},
        Case{"Select Name, Type from tblSettings Where Type='LASTNOTE'", "Name", "My Note"},
        Case{"Select * from tblCategoryDesc Order By CategoryDesc", "CategoryDesc", "Ballads|Favourites|Party"},
        Case{"Select CategoryDesc, CategoryNumber from tblCategoryDesc Order By CategoryDesc", "CategoryNumber",
             "3|1|2"},
        Case{"Select count(*) as CountRecs from tblCategoryID Where CategoryNumber=1", "CountRecs", "3"},
        Case{
            "SELECT ID, CategoryDesc, tblCategoryID.CategoryNumber FROM tblCategoryID LEFT JOIN tblCategoryDesc ON "
            "tblCategoryID.CategoryNumber = tblCategoryDesc.CategoryNumber WHERE tblCategoryID.ID=16 Order By CategoryDesc",
            "CategoryDesc", "Favourites|Party"},
        Case{"select ListName, ListID from tblPlayListHeader Order by ListName", "ListId", "2|1"},
        Case{"select ListID from tblPlayListHeader where ListName=\"road trip\"", "ListID", "1"},
        Case{"Select * From tblPlayListHeader where ListID=2", "Notes", "<null>"},
        Case{"select * from tblPlayListDetail where ListID=1 Order By ListTrackID DESC ", "ListTrackID", "4|3|2|1"},
        Case{"Select SongTitle, ArtistName, ListTrackID From tblPlayListDetail Where ListID=1 Order by ListTrackID",
             "ArtistName", "Queen|The Beatles|Queen|<null>"},
        Case{"Select FileName From tblPlayListDetail Where ListID=2 AND FileName > ' ' Order by ListTrackID",
             "FileName", "/music/Björk/Jóga.flac"},
        Case{
            "Select FileName, ListTrackID From tblPlayListDetail Where ListID=1 And len(FileName) > 0  Order by ListTrackID",
            "ListTrackID", "1|2|3|4"},
        Case{"Select * From tblPlayListDetail where ListID=1 and ListTrackID = 4", "Notes",
             "  *added manually, when song was not cataloged in database*"},
        Case{"SELECT tblPlayListHeader.*, tblPlayListDetail.* FROM tblPlayListHeader INNER JOIN tblPlayListDetail ON "
             "tblPlayListHeader.ListID = tblPlayListDetail.ListID Where ListName = \"Chill\"",
             "SongTitle", "Jóga"},
        Case{"SELECT ID, SongName from tblContacts Where ID=\"s016\"", "SongName", "Bohemian Rhapsody"},
        Case{"select RecordID from tblContacts Where PathName=\"/music/Björk/\" and FileName=\"hunter.flac\"",
             "RecordID", "9"},
        Case{"select * from tblContacts where SongName=\"HUNTER\" And Artist=\"björk\"", "RecordID", "8|9"},
        Case{"SELECT Genre FROM tblContacts GROUP BY Genre", "Genre", "<null>|Chanson|Electronic|Pop|Rock"},
        Case{"Select count(*) as NumRecs from tblContacts Where PathName like \"*björk*\"", "NumRecs", "3"},
        Case{"Select FileName from tblPlayListDetail Where FileName like \"*queen*\"", "FileName",
             "/music/Queen/Bohemian Rhapsody.mp3|/music/Queen/Bohemian Rhapsody.mp3"},
        Case{"Select count(*) as NumRecs from tblContacts Where  tblContacts.Genre  is null or  tblContacts.Genre =''",
             "NumRecs", "5"},
        Case{"SELECT Sum(FileSizeNum) AS SumOfFileSizeNum from  tblContacts Where RecordID = 14 or RecordID = 15 ",
             "SumOfFileSizeNum", "3"},
        Case{"Select Count(*) as RowCount from  qryContacts Where  CategoryNumber = 2", "RowCount", "2"}));

// Every sort of the grid orders the whole catalogue by its first field (case-blind, Nulls first).
class SortTails : public SampleDbTest, public ::testing::WithParamInterface<const char *> {};

// For each tail, the first sort field is read back from the tail text, and every row is checked to
// come no earlier than the one before it; later sort fields, which only break ties, are not
// checked.
TEST_P(SortTails, OrderTheGridByTheirField) {
    const QString tail = QString::fromLatin1(GetParam());
    // The songs, one category, and the songs whose files are missing (two).
    const QString missing = QStringLiteral(
        "tblContacts  INNER JOIN tblOrphanFileNames ON tblContacts.RecordID = tblOrphanFileNames.RecordIdOrphan ");
    // The tail is applied to three sources: the whole table, the query of one category, and the
    // join with the orphan file names.
    for (const QString &source : {QStringLiteral("tblContacts"), QStringLiteral("qryContacts"), missing}) {
        auto rs = open(QStringLiteral("Select * from  ") + source + tail);
        // These are the row counts the sample gives each source: all kSongCount songs, 6 rows
        // through qryContacts and 2 through the join. A wrong count would leave the order check
        // proving little, so it stops the test.
        ASSERT_EQ(rs->recordCount(),
                  source == QLatin1String("tblContacts") ? sample::kSongCount : (source == missing ? 2 : 6));
        // Worked example: for " Order By tblContacts!Rating, SongName", the text after "By " is
        // "tblContacts!Rating, SongName". The part before the first comma is "tblContacts!Rating",
        // which becomes "Rating" after the removals below. The split is on "By " with that
        // capital, which every tail uses.
        QString field = tail.section(QStringLiteral("By "), 1).section(u',', 0, 0).trimmed();
        // " Order By DateUpdated DESC" gives "DateUpdated DESC", so desc is true and the field
        // becomes "DateUpdated".
        const bool desc = field.endsWith(QLatin1String(" DESC"));
        field = field.remove(QStringLiteral(" DESC")).remove(QStringLiteral("tblContacts!"));
        // It starts as Null, so neither the first row nor any run of leading Nulls is compared,
        // which is what lets Nulls come first.
        QVariant prev;
        for (long p = 0; p < rs->recordCount(); ++p) {
            const QVariant v = rs->valueAt(p, rs->fieldOrdinal(field));
            if (p > 0 && !prev.isNull()) {
                // When ascending, a Null after a non-Null value breaks the Nulls-first rule; when
                // descending, Nulls may follow the values, so the check is waived.
                ASSERT_FALSE(v.isNull() && !desc) << qPrintable(field) << " Null after a value";
                if (!v.isNull()) {
                    int cmp = 0;
                    // Each branch yields -1, 0 or 1, since a bool true converts to 1. Text goes
                    // through jet::compareText rather than QString's own compare, so the check
                    // follows the database's text order. Dates compare by time, and anything else
                    // as a number.
                    if (v.typeId() == QMetaType::QString)
                        cmp = jet::compareText(prev.toString(), v.toString());
                    else if (v.typeId() == QMetaType::QDateTime)
                        cmp = prev.toDateTime() < v.toDateTime() ? -1 : prev.toDateTime() > v.toDateTime();
                    else
                        cmp = prev.toDouble() < v.toDouble() ? -1 : prev.toDouble() > v.toDouble();
                    // Negating for DESC turns both directions into one rule: the previous value
                    // must not compare after the current one.
                    EXPECT_LE(desc ? -cmp : cmp, 0) << qPrintable(field) << " at " << p;
                }
            }
            // It is kept even when Null, so in a descending run the value after a Null is not
            // compared with anything.
            prev = v;
        }
    }
}

// One test per sort command of the grid; the fields written with tblContacts! exercise the bang
// qualifier in Order By.
INSTANTIATE_TEST_SUITE_P(
    All, SortTails,
    ::testing::Values(" Order By tblContacts!AlbumName, tblContacts!TrackNum", " Order By Artist, SongName",
                      " Order By Bitrate", " Order By BPM", " Order By Code", " Order By Composer, SongName",
                      " Order By Date2", " Order By DateUpdated DESC", " Order By tblContacts!Duration",
                      " Order By tblContacts!FileName", " Order By FileSizeNum", " Order By Genre, Artist, SongName",
                      " Order By ID", " Order By MiscField1", " Order By MiscField2", " Order By MiscField3",
                      " Order By PathName, tblContacts!FileName", " Order By PurchaseDate",
                      " Order By tblContacts!Rating, SongName", " Order By SongName, Artist", " Order By TrackNum",
                      " Order By FileType", " Order By tblContacts!Year, Artist, SongName"));

// Action SQL: rows affected, and what is left afterwards.
struct Action {
    // The count db->execute must return, that is, the rows the statement changed or removed.
    const char *sql;
    long affected;
    const char *check;    // plain SQLite query run afterwards
    const char *expected; // its first value
};

// Names a failing action by its SQL in GoogleTest output.
void PrintTo(const Action &a, std::ostream *os) { *os << a.sql; }

// The expected counts assume each action starts from the full sample: deleting record 2 leaves 21
// songs, and deleting all of them removes 22.
class ActionStatements : public SampleDbTest, public ::testing::WithParamInterface<Action> {};

TEST_P(ActionStatements, ChangeExactlyTheirRows) {
    const Action &a = GetParam();
    // execute returns the affected-row count; comparing it catches a statement that matches too
    // many or too few rows even when the check below happens to agree.
    EXPECT_EQ(db->execute(QString::fromUtf8(a.sql)), a.affected);
    // raw runs the check as plain SQLite, apart from the Jet dialect under test. Some checks look
    // at another table: deleting every song leaves tblPlayListDetail at its 5 rows, and the
    // category-1 delete keeps only 20 of records 1, 7, 16 and 20. FileName in tblPlayListDetail
    // compares exactly, so the upper-case path updates 0 rows.
    EXPECT_EQ(raw(QString::fromUtf8(a.check)), QString::fromUtf8(a.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Maintenance, ActionStatements,
    ::testing::Values(
        Action{"Update tblContacts Set Selected=' ' Where Selected='x'", 3,
               "SELECT count(*) FROM tblContacts WHERE Selected = ' '", "22"},
        Action{"Delete * from tblContacts where RecordID = 2", 1, "SELECT count(*) FROM tblContacts", "21"},
        Action{"DELETE FROM tblContacts WHERE RecordID = 2", 1, "SELECT count(*) FROM tblCategoryID", "6"},
        Action{"Delete * from tblContacts", 22, "SELECT count(*) FROM tblPlayListDetail", "5"},
        Action{"Delete  DISTINCTROW tblContacts.* from tblContacts INNER JOIN tblCategoryID on tblContacts.RecordID = "
               "tblCategoryID.ID  Where  ( CategoryNumber = 1)",
               3, "SELECT group_concat(RecordID) FROM tblContacts WHERE RecordID IN (1, 7, 16, 20)", "20"},
        Action{"Delete * from tblContacts  Where  (Artist like \"*björk*\") ", 3, "SELECT count(*) FROM tblContacts",
               "19"},
        Action{"Delete from tblCategoryID Where CategoryNumber=1", 3, "SELECT count(*) FROM tblCategoryID", "3"},
        Action{"Delete * from tblOrphanFileNames", 2, "SELECT count(*) FROM tblOrphanFileNames", "0"},
        Action{"Delete From tblPlayListDetail Where ListID=1 And FileName =\"/music/Queen/Bohemian Rhapsody.mp3\"", 2,
               "SELECT count(*) FROM tblPlayListDetail", "3"},
        Action{"Delete from tblPlayListDetail Where ListID=1 and ListTrackID = 4", 1,
               "SELECT max(ListTrackID) FROM tblPlayListDetail WHERE ListID = 1", "3"},
        Action{
            "Update tblPlayListDetail Set FileName=\"/new/Bohemian.mp3\" Where FileName=\"/music/Queen/Bohemian Rhapsody.mp3\"",
            2, "SELECT count(*) FROM tblPlayListDetail WHERE FileName = '/new/Bohemian.mp3'", "2"},
        Action{"Update tblPlayListDetail Set FileName=\"x\" Where FileName=\"/MUSIC/QUEEN/Bohemian Rhapsody.mp3\"", 0,
               "SELECT count(*) FROM tblPlayListDetail WHERE FileName = 'x'", "0"},
        Action{
            "Update tblContacts Set  tblContacts.Genre =\"Misc\" Where  tblContacts.Genre  is null or  tblContacts.Genre = ''",
            5, "SELECT count(*) FROM tblContacts WHERE Genre = 'Misc'", "5"},
        Action{"Update tblContacts Set  tblContacts.PathName =\"\" Where  tblContacts.PathName  like \"*beatles*\" ", 5,
               "SELECT count(*) FROM tblContacts WHERE PathName = ''", "5"}));

// A play list is removed as its tracks, then its header, inside one Transaction; the first block
// shows that the guard undoes both deletes when commit is not called.
TEST_F(SampleDbTest, DeletingPlayListHeaderAndTracksInOneTransaction) {
    {
        Transaction t(*db);
        db->execute(QStringLiteral("Delete from tblPlayListDetail Where ListID=1"));
        db->execute(QStringLiteral("Delete from tblPlayListHeader Where ListID=1"));
        // not committed: rolled back by the guard
    }
    // 5 is the full track count, so neither delete survived the rollback.
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM tblPlayListDetail")), QStringLiteral("5"));
    Transaction t(*db);
    db->execute(QStringLiteral("Delete from tblPlayListDetail Where ListID=1"));
    db->execute(QStringLiteral("Delete from tblPlayListHeader Where ListID=1"));
    // Only after commit do the deletes stay.
    t.commit();
    // List 1 holds 4 of the 5 tracks (ListTrackID 1 to 4), so 1 track and 1 header, those of list
    // 2, remain.
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM tblPlayListDetail")), QStringLiteral("1"));
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM tblPlayListHeader")), QStringLiteral("1"));
}

// FindFirst with the criteria the program builds.
TEST_F(SampleDbTest, FindCriteriaOfTheProgramFindTheRightRow) {
    // Each criterion is a Jet expression string in the form the program builds. Success is judged
    // by the row made current, and noMatch reports a failed search.
    auto grid = open(QStringLiteral("Select * from  tblContacts Order By Artist, SongName"));
    grid->findFirst(QStringLiteral("Artist like \"b*\""));
    ASSERT_FALSE(grid->noMatch());
    EXPECT_EQ(grid->value("SongName").toString(), QStringLiteral("Hunter")); // Björk's Hunter comes before Jóga
    grid->findFirst(QStringLiteral("RecordID = 20"));
    EXPECT_EQ(grid->value("SongName").toString(), QStringLiteral("Dancing Queen"));
    grid->findFirst(QStringLiteral("RecordID=7"));
    EXPECT_EQ(grid->value("SongName").toString(), QStringLiteral("Jóga"));
    grid->findFirst(QStringLiteral("PathName=\"/music/Björk/\" And FileName=\"hunter.flac\""));
    EXPECT_EQ(grid->value("RecordID").toLongLong(), 9);
    // Like works on numeric fields through their text, so TrackNum and FileSizeNum are matched by
    // their leading digits.
    grid->findFirst(QStringLiteral("TrackNum like \"1*\""));
    EXPECT_EQ(grid->value("SongName").toString(), QStringLiteral("Hunter"));
    grid->findFirst(QStringLiteral("FileSizeNum like \"13*\""));
    EXPECT_EQ(grid->value("RecordID").toLongLong(), 16);
    // jet::localeDateText gives the date as text in the current locale; with the trailing "*", the
    // criterion matches a PurchaseDate on that day whatever follows the date.
    const QString shown = jet::localeDateText(QDateTime(QDate(2021, 6, 15), QTime(0, 0)));
    grid->findFirst(QStringLiteral("PurchaseDate like \"%1*\"").arg(shown));
    EXPECT_FALSE(grid->noMatch()) << qPrintable(shown);

    auto notes = open(QStringLiteral("Select Type, Name, Setting8 from tblSettings Where Type='NOTE' Order by Name"));
    // Both values differ in case from the stored 'NOTE' and 'My Note', so "=" in a criterion has
    // to ignore case on these fields.
    notes->findFirst(QStringLiteral("Type='Note' And Name='MY NOTE'"));
    EXPECT_FALSE(notes->noMatch());

    auto cats = open(QStringLiteral("Select * from tblCategoryDesc Order By CategoryDesc"));
    // Lower-case "party" finds Party, category 2, and "fav*" finds Favourites, category 1. These
    // match the sorted read case that lists 3|1|2 for Ballads, Favourites and Party.
    cats->findFirst(QStringLiteral("CategoryDesc=\"party\""));
    EXPECT_EQ(cats->value("CategoryNumber").toLongLong(), 2);
    cats->findFirst(QStringLiteral("CategoryDesc like \"fav*\""));
    EXPECT_EQ(cats->value("CategoryNumber").toLongLong(), 1);

    auto links = open(QStringLiteral("Select * from tblCategoryID"));
    links->findFirst(QStringLiteral("ID=16 AND CategoryNumber=2"));
    EXPECT_FALSE(links->noMatch());
    // absolutePosition counts from 0 in the recordset's own row order. 3 is the fourth link row,
    // and below, ListTrackID 3 in the list ordered 1, 2, 3, 4 is at 2.
    EXPECT_EQ(links->absolutePosition(), 3);

    auto tracks = open(QStringLiteral(
        "Select SongTitle, ListTrackID, LastUpdated From tblPlayListDetail Where ListID=1 Order by ListTrackID"));
    tracks->findFirst(QStringLiteral("ListTrackID =3"));
    EXPECT_EQ(tracks->absolutePosition(), 2);
}

// The play list keeps its tracks numbered without gaps: the program edits ListTrackID of a table
// without a key, through a select of a few columns, finding each track first.
TEST_F(SampleDbTest, RenumberingTracksThroughASelectOfATableWithoutKey) {
    // Removing track 2 leaves 1, 3 and 4 in list 1, a gap that the loop closes.
    db->execute(QStringLiteral("Delete from tblPlayListDetail Where ListID=1 and ListTrackID = 2"));
    auto rs = open(QStringLiteral(
        "Select SongTitle, ArtistName, ListTrackID, LastUpdated From tblPlayListDetail Where ListID=1 order by ListTrackID"));
    // Ascending order matters: 3 becomes 2 before 4 becomes 3, so no two tracks share a number
    // when the next findFirst runs. The other way round, two rows would hold 3 and the search for
    // 3 could pick either.
    for (int from : {3, 4}) {
        rs->findFirst(QStringLiteral("ListTrackID =%1").arg(from));
        ASSERT_FALSE(rs->noMatch());
        // Fields are written between edit and update, through operator[] and setValue alike. The
        // select carries no key column, and the check below shows that only the found rows
        // changed.
        rs->edit();
        (*rs)["ListTrackID"] = from - 1;
        rs->setValue("LastUpdated", QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
        rs->update();
    }
    // "1,2,3" shows that both updates reached the table and that no other track moved.
    EXPECT_EQ(column(QStringLiteral("Select ListTrackID From tblPlayListDetail Where ListID=1 Order by ListTrackID"),
                     QStringLiteral("ListTrackID"))
                  .join(u','),
              QStringLiteral("1,2,3"));
    // raw reads the stored text, so this also pins how a QDateTime written through a recordset is
    // stored: as yyyy-MM-dd HH:mm:ss.
    EXPECT_EQ(raw(QStringLiteral("SELECT LastUpdated FROM tblPlayListDetail WHERE ListID=1 AND ListTrackID=3")),
              QStringLiteral("2024-03-01 12:00:00"));
}

TEST_F(SampleDbTest, TableRecordsetsSeekOnTheirNamedIndexes) {
    // A Table recordset opens the table by name, so setIndex and seek work on its named indexes
    // rather than on a statement's order.
    auto contacts = open(QStringLiteral("tblContacts"), RecordsetType::Table);
    contacts->setIndex(QStringLiteral("PrimaryKey"));
    // seek takes a comparison operator and one value per key field of the current index.
    contacts->seek(QStringLiteral("="), {7});
    ASSERT_FALSE(contacts->noMatch());
    EXPECT_EQ(contacts->value("SongName").toString(), QStringLiteral("Jóga"));

    contacts->setIndex(QStringLiteral("PathFile"));
    contacts->seek(QStringLiteral("="), {QStringLiteral("/music/Björk/"), QStringLiteral("hunter.flac")});
    EXPECT_EQ(contacts->value("RecordID").toLongLong(), 9);
    // The two Björk rows differ only in the case of the file name (Hunter.flac is 8, hunter.flac
    // is 9), so this index compares case exactly, unlike "=" in the queries.
    contacts->seek(QStringLiteral("="), {QStringLiteral("/music/Björk/"), QStringLiteral("Hunter.flac")});
    EXPECT_EQ(contacts->value("RecordID").toLongLong(), 8);
    contacts->seek(QStringLiteral("="), {QStringLiteral("/MUSIC/björk/"), QStringLiteral("Hunter.flac")});
    EXPECT_TRUE(contacts->noMatch()) << "paths compare exactly";

    // The sort command sets each sort field's index; the incremental search reads the name back.
    for (const char *name :
         {"SongName", "AlbumName",    "Artist",      "Bitrate",  "BPM",      "Composer",   "Date2",      "DateUpdated",
          "Duration", "FileName",     "FileSizeNum", "Genre",    "ID",       "MiscField1", "MiscField2", "MiscField3",
          "PathName", "PurchaseDate", "Rating",      "TrackNum", "FileType", "Code",       "Year"}) {
        // The lower-cased name is accepted and index() hands back the index's own spelling, so
        // names match without regard to case; the count shows that changing the index keeps every
        // song.
        contacts->setIndex(QString::fromLatin1(name).toLower());
        EXPECT_EQ(contacts->index(), QString::fromLatin1(name));
        contacts->moveFirst();
        EXPECT_EQ(contacts->recordCount(), sample::kSongCount);
    }
    contacts->setIndex(QStringLiteral("Artist"));
    // ">=" lands on the first key at or after "b" in the index's order, which is a Björk row;
    // moveNext then continues in that order to a Björk row whose spelling may differ in case.
    contacts->seek(QStringLiteral(">="), {QStringLiteral("b")});
    EXPECT_EQ(contacts->value("Artist").toString(), QStringLiteral("Björk"));
    contacts->moveNext();
    EXPECT_EQ(contacts->value("Artist").toString().toLower(), QStringLiteral("björk"));
    contacts->seek(QStringLiteral("<"), {QStringLiteral("b")});
    EXPECT_EQ(contacts->value("Artist").toString(), QStringLiteral("ABBA"));
    contacts->seek(QStringLiteral("<"), {QStringLiteral("c")}); // the nearest key below, not the lowest
    EXPECT_EQ(contacts->value("Artist").toString().toLower(), QStringLiteral("björk"));
    // Accented names sort with their letter: after "Édith Piaf" comes "Queen", not the end.
    contacts->seek(QStringLiteral(">"), {QStringLiteral("édith piaf")});
    EXPECT_EQ(contacts->value("Artist").toString(), QStringLiteral("Queen"));
    contacts->seek(QStringLiteral(">"), {QStringLiteral("zzz")});
    EXPECT_TRUE(contacts->noMatch());
    // ListID is not an index of tblContacts, and naming it is expected to raise database error
    // 3800.
    EXPECT_DB_ERROR(3800, contacts->setIndex(QStringLiteral("ListID")));

    auto links = open(QStringLiteral("tblCategoryID"), RecordsetType::Table);
    links->setIndex(QStringLiteral("PrimaryKey"));
    // The primary key of tblCategoryID takes two values, ID then CategoryNumber.
    links->seek(QStringLiteral("="), {16, 2});
    EXPECT_FALSE(links->noMatch());
    // A row added through the table recordset can be found by seek on the same recordset right
    // after update.
    links->addNew();
    links->setValue("ID", 3);
    links->setValue("CategoryNumber", 2);
    links->update();
    links->seek(QStringLiteral("="), {3, 2});
    EXPECT_FALSE(links->noMatch());
}

} // namespace

// The player's next and random songs: the grid's source with its "*" replaced by the four
// columns it needs gives the same rows in the same order, and a song is found again by its folder
// and file name even when the folder holds a double quote.
TEST_F(SampleDbTest, PlayerSourcesKeepTheGridsRowsAndFindASongByAQuotedPath) {
    // Each pair holds a statement of the grid and the player statement built from it.
    const struct {
        const char *grid, *player;
    } rows[] = {
        {"Select * from  tblContacts Where Selected < 'x'  Order By tblContacts!Year, Artist, SongName",
         "Select distinctrow FileName, PathName, SongName, Artist from  tblContacts Where Selected < 'x'  Order By "
         "tblContacts!Year, Artist, SongName"},
        {"Select * from  qryContacts Where  CategoryNumber = 1 Order By SongName",
         "Select distinctrow FileName, PathName, SongName, Artist from  qryContacts Where  CategoryNumber = 1 Order "
         "By SongName"},
    };
    for (const auto &row : rows) {
        auto grid = open(QString::fromUtf8(row.grid), RecordsetType::Snapshot);
        auto player = open(QString::fromUtf8(row.player), RecordsetType::Snapshot);
        // A non-empty grid keeps the comparisons below from passing on two empty lists.
        EXPECT_FALSE(column(*grid, QStringLiteral("SongName")).isEmpty());
        EXPECT_EQ(column(*player, QStringLiteral("SongName")), column(*grid, QStringLiteral("SongName"))) << row.player;
        EXPECT_EQ(column(*player, QStringLiteral("FileName")), column(*grid, QStringLiteral("FileName")));
        // distinctrow with four named columns must not bring back the grid's other fields.
        EXPECT_EQ(player->fieldCount(), 4);
    }

    // A folder name that holds double quotes, to test how a criterion quotes it.
    db->execute(QStringLiteral("Insert Into tblContacts (SongName, PathName, FileName) Values "
                               "('Quoted', '/m/Say \"Hi\"/', 'x.mp3')"));
    auto rs = open(QStringLiteral("Select distinctrow FileName, PathName, SongName, Artist from  tblContacts Order By "
                                  "SongName"),
                   RecordsetType::Snapshot);
    // Inside a "..." literal of a criterion a double quote is written twice, so /m/Say ""Hi""/
    // reads as /m/Say "Hi"/.
    rs->findFirst(QStringLiteral("PathName=\"/m/Say \"\"Hi\"\"/\" And FileName=\"x.mp3\""));
    ASSERT_FALSE(rs->noMatch());
    EXPECT_EQ(rs->value(QStringLiteral("SongName")).toString(), QStringLiteral("Quoted"));
    rs->moveFirst();
    // With "?" placeholders, the values are bound in order and need no quoting, so the quotes in
    // the path pass through as they are.
    rs->findFirst(QStringLiteral("PathName=? And FileName=?"),
                  {QStringLiteral("/m/Say \"Hi\"/"), QStringLiteral("x.mp3")});
    ASSERT_FALSE(rs->noMatch());
    EXPECT_EQ(rs->value(QStringLiteral("SongName")).toString(), QStringLiteral("Quoted"));
    // An upper-case M gives no match.
    rs->findFirst(QStringLiteral("PathName=? And FileName=?"),
                  {QStringLiteral("/M/Say \"Hi\"/"), QStringLiteral("x.mp3")});
    EXPECT_TRUE(rs->noMatch()) << "paths compare exactly";
}
