// The saved duplicate queries on the sample catalogue: who is a duplicate, who is kept, and
// that creating them leaves an existing set alone.
#include "core/DuplicateQueries.h"
#include "platform/db/SampleCatalogue.h"

using namespace platform::db;

namespace {

// Fixture on the sample catalogue that creates the duplicate queries before each test, so every
// test starts from the full saved set.
class DuplicateQueriesTest : public SampleDbTest {
protected:
    void SetUp() override {
        SampleDbTest::SetUp();
        // Runs after the base set-up, because that set-up opens the database that db points to.
        core::createDuplicateQueries(*db);
    }
    // Returns the RecordID column of a query or SQL text, sorted as strings and joined by commas,
    // so lists read "21,22,3" rather than in numeric order; a source with no rows gives the empty
    // string.
    QString ids(const QString &source) {
        QStringList out = column(source, QStringLiteral("RecordID"));
        out.sort();
        return out.join(u',');
    }
};

TEST_F(DuplicateQueriesTest, SameArtistSongAndSizeTextMakeAGroupAndTheFirstIsKept) {
    // 3, 4, 5: same size text in different folders (5 differs only in case); 6 has another size.
    // 8, 9 and 21, 22 differ only in case. 12, 13 have no song name; 14, 15 have no artist.
    EXPECT_EQ(ids(QStringLiteral("qryDuplicateSongs")), QStringLiteral("21,22,3,4,5,8,9"));
    // Each group keeps its lowest RecordID (3 of 3,4,5; 8 of 8,9; 21 of 21,22), so 4, 5, 9 and 22
    // are the four marked for deletion.
    EXPECT_EQ(ids(QStringLiteral("qryShowDuplicatesToBeDeleted")), QStringLiteral("22,4,5,9"));
    auto group = db->openRecordset(QStringLiteral("qryDuplicateSongs"));
    group->findFirst(QStringLiteral("RecordID = 5"));
    // FirstRecordID ties each member to the record its group keeps, and AFileSize carries the size
    // text the group shares.
    EXPECT_EQ(group->value("FirstRecordID").toLongLong(), 3);
    EXPECT_EQ(group->value("AFileSize").toString(), QStringLiteral("2.1 MB"));

    // execute returns the number of rows deleted, the same four the show query listed; 6 and 7
    // were never in a group and stay, and no group is left afterwards.
    EXPECT_EQ(db->execute(QStringLiteral("qdelDuplicates")), 4);
    EXPECT_EQ(raw(QStringLiteral("SELECT group_concat(RecordID) FROM tblContacts WHERE RecordID BETWEEN 3 AND 9")),
              QStringLiteral("3,6,7,8"));
    EXPECT_EQ(ids(QStringLiteral("qryDuplicateSongs")), QString());
}

TEST_F(DuplicateQueriesTest, AlbumSetGroupsBySongArtistAndAlbum) {
    // The album set also takes in 6, whose size text differs, because size is not part of its
    // grouping.
    EXPECT_EQ(ids(QStringLiteral("qryDuplicateSongsAlbum")), QStringLiteral("21,22,3,4,5,6,8,9"));
    EXPECT_EQ(ids(QStringLiteral("qryShowDuplicatesToBeDeletedAlbum")), QStringLiteral("22,4,5,6,9"));
    EXPECT_EQ(column(QStringLiteral(
                         "Select Artist, SongName, PathName, FileName, Duration from qryShowDuplicatesToBeDeletedAlbum "
                         "Order By PathName, FileName "),
                     QStringLiteral("PathName"))
                  .join(u'|'),
              QStringLiteral("/backup/Beatles/|/flac/|/music/Björk/|/music/case/|/old/"));
    // Five rows go here, one more than with qdelDuplicates, because 6 counts as a duplicate of 3.
    EXPECT_EQ(db->execute(QStringLiteral("qdelDuplicatesAlbum")), 5);
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM tblContacts")), QString::number(sample::kSongCount - 5));
}

// The show query must open as an editable recordset whose writes reach the tblContacts row with
// the same RecordID, as a grid bound to it needs.
TEST_F(DuplicateQueriesTest, DuplicateViewsAreGridSources) {
    auto view = db->openRecordset(QStringLiteral("qryShowDuplicatesToBeDeleted"));
    EXPECT_EQ(view->recordCount(), 4);
    view->edit();
    view->setValue("Selected", QStringLiteral("x"));
    view->update();
    EXPECT_EQ(raw(QStringLiteral("SELECT Selected FROM tblContacts WHERE RecordID = %1")
                      .arg(view->value("RecordID").toLongLong())),
              QStringLiteral("x"));
}

// A second call on a database that already holds the set must add or replace no query.
TEST_F(DuplicateQueriesTest, AnExistingSetIsLeftAsItIs) {
    const QStringList before = db->queryDefNames();
    core::createDuplicateQueries(*db);
    EXPECT_EQ(db->queryDefNames(), before);

    // Only the first query of a set is looked at.
    path = tmp.file(QStringLiteral("second.mdb"));
    // A fresh empty catalogue that holds only a hand-made qryDuplicateSongs: its SQL is kept and
    // the rest of that set is not made, while the album set, whose first query is absent, is still
    // created.
    testenv::copyEmptyCatalogue(path);
    db = Database::open(path);
    db->createQueryDef(QStringLiteral("qryDuplicateSongs"), QStringLiteral("SELECT * FROM tblContacts"));
    core::createDuplicateQueries(*db);
    EXPECT_EQ(db->queryDefSql(QStringLiteral("qryDuplicateSongs")), QStringLiteral("SELECT * FROM tblContacts"));
    EXPECT_FALSE(db->hasQueryDef(QStringLiteral("qtotDupSongNames")));
    EXPECT_TRUE(db->hasQueryDef(QStringLiteral("qdelDuplicatesAlbum")));
}

} // namespace
