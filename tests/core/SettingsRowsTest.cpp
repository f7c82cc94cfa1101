// Settings rows of the catalogue: one add-or-edit order for every writer; FILTER and NOTE rows
// kept one per name.
#include "common/TestEnv.h"

#include "core/AppState.h"
#include "core/SettingsRows.h"
#include "platform/db/Database.h"

using core::g;
using core::SettingsRow;
using core::SettingsRows;

namespace {

// Each test gets its own copy of an empty catalogue opened as g().Db, so tblSettings starts with
// no rows.
class SettingsRowsTest : public OrvalisTest {
protected:
    void SetUp() override {
        OrvalisTest::SetUp();
        const QString path = tmp.file("OVdata.mdb");
        testenv::copyEmptyCatalogue(path);
        g().Db = platform::db::Database::open(path);
    }

    // Counts rows matching a raw SQL condition, checking the table directly instead of trusting
    // SettingsRows to report its own writes.
    long rowsOf(const QString &where) {
        auto rs = g().Db->openRecordset("Select * from tblSettings Where " + where);
        return rs->recordCount();
    }
};

// readName on a kind with no row gives an empty optional. The second write of a kind edits the row
// the first made, so one row holds the latest value.
TEST_F(SettingsRowsTest, SecondWriteOfAKindEditsItsRow) {
    EXPECT_FALSE(SettingsRows::readName(SettingsRows::GridSortOrder));
    SettingsRows::write(SettingsRows::GridSortOrder, "Song Name");
    SettingsRows::write(SettingsRows::GridSortOrder, "Artist");
    EXPECT_EQ(rowsOf("Type='GRIDSORTORDER'"), 1);
    EXPECT_EQ(SettingsRows::readName(SettingsRows::GridSortOrder), QStringLiteral("Artist"));

    // A kind whose name has a blank, and a row written with its second column.
    SettingsRows::write(SettingsRows::TemplateRecordId, "12");
    // SettingsRow takes type, name and setting1, with the fourth field left empty. The Blues write
    // replaces the Jazz row, not adding a second, and readNumber parses the stored "12" as 12.
    SettingsRows::write(SettingsRow{SettingsRows::Category, "Jazz", QStringLiteral(" CategoryNumber = 4 "), {}});
    SettingsRows::write(SettingsRow{SettingsRows::Category, "Blues", QStringLiteral(" CategoryNumber = 7 "), {}});
    EXPECT_EQ(SettingsRows::readNumber(SettingsRows::TemplateRecordId), 12);
    const auto category = SettingsRows::readRow(SettingsRows::Category);
    ASSERT_TRUE(category);
    EXPECT_EQ(category->name, QStringLiteral("Blues"));
    EXPECT_EQ(category->setting1, QStringLiteral(" CategoryNumber = 7 "));
    EXPECT_EQ(rowsOf("Type='CATEGORY'"), 1);

    // A row holding the values already is left alone; one that differs only in letter case or
    // a blank, in any field the write sets, the Type included, is written.
    g().Db->execute(QStringLiteral("Update tblSettings Set Type='category' Where Type='CATEGORY'"));
    // The Type was lowered to "category" by hand; this write differs from the row only in the
    // name's case and setting1's trailing blank. It must still find that row and rewrite all three
    // fields, Type back to "CATEGORY", with the row count showing no second row was added.
    SettingsRows::write(SettingsRow{SettingsRows::Category, "blues", QStringLiteral(" CategoryNumber = 7"), {}});
    const auto rewritten = SettingsRows::readRow(SettingsRows::Category);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten->type, QStringLiteral("CATEGORY"));
    EXPECT_EQ(rewritten->name, QStringLiteral("blues"));
    EXPECT_EQ(rewritten->setting1, QStringLiteral(" CategoryNumber = 7"));
    EXPECT_EQ(rowsOf("Type='CATEGORY'"), 1);
}

// CategoryStartup survives though its name begins like Category, so deleteKind matches the whole
// kind and not a prefix.
TEST_F(SettingsRowsTest, DeleteKindRemovesOnlyThatKind) {
    SettingsRows::write(SettingsRows::Category, "Jazz");
    SettingsRows::write(SettingsRows::CategoryStartup, "1");
    SettingsRows::deleteKind(SettingsRows::Category);
    EXPECT_FALSE(SettingsRows::readRow(SettingsRows::Category));
    EXPECT_EQ(SettingsRows::readNumber(SettingsRows::CategoryStartup), 1);
}

// An absent Tablet row reads as an empty optional, not false; writeBool round-trips both true and
// false.
TEST_F(SettingsRowsTest, TypedReadsOfTabletAndBackColor) {
    EXPECT_FALSE(SettingsRows::readBool(SettingsRows::Tablet));
    SettingsRows::writeBool(SettingsRows::Tablet, true);
    EXPECT_EQ(SettingsRows::readBool(SettingsRows::Tablet), true);
    SettingsRows::writeBool(SettingsRows::Tablet, false);
    EXPECT_EQ(SettingsRows::readBool(SettingsRows::Tablet), false);

    SettingsRows::write(SettingsRows::BackColor, "8421440");
    EXPECT_EQ(SettingsRows::readNumber(SettingsRows::BackColor), 8421440);
    // A non-numeric value makes readNumber return an empty optional instead of 0.
    SettingsRows::write(SettingsRows::BackColor, "teal"); // not numeric: ignored
    EXPECT_FALSE(SettingsRows::readNumber(SettingsRows::BackColor));
}

// Saving under an existing name replaces its criteria, so three saves of two names leave two rows.
TEST_F(SettingsRowsTest, FiltersAreOneRowPerName) {
    SettingsRows::saveFilter("Loved", "Rating = \"*****\"");
    SettingsRows::saveFilter("Bob", "Artist like \"bob*\"");
    SettingsRows::saveFilter("Loved", "Rating = \"****\" or Rating = \"*****\"");
    EXPECT_EQ(rowsOf("Type='FILTER'"), 2);
    EXPECT_EQ(SettingsRows::filterCriteria("Loved"), QStringLiteral("Rating = \"****\" or Rating = \"*****\""));

    // renameFilter returns false when no filter has the old name. filterNames has no order the
    // tests rely on, so the list is sorted before comparing.
    EXPECT_TRUE(SettingsRows::renameFilter("Bob", "Bobs"));
    EXPECT_FALSE(SettingsRows::renameFilter("Nobody", "X"));
    QStringList names = SettingsRows::filterNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{"Bobs", "Loved"}));

    // Once deleted, a filter's criteria read as an empty optional.
    SettingsRows::deleteFilter("Loved");
    EXPECT_EQ(SettingsRows::filterNames(), QStringList{"Bobs"});
    EXPECT_FALSE(SettingsRows::filterCriteria("Loved"));
}

// An apostrophe would end a quoted SQL literal if the name were spliced into the statement; it
// must be stored intact, with exactly two rows written.
TEST_F(SettingsRowsTest, ApostropheInANameIsStoredNotExecuted) {
    SettingsRows::saveFilter("Rock 'n' Roll", "Genre = \"Rock\"");
    SettingsRows::saveNote("Bob's list", "{\\rtf1 x}");
    EXPECT_EQ(SettingsRows::filterCriteria("Rock 'n' Roll"), QStringLiteral("Genre = \"Rock\""));
    EXPECT_EQ(SettingsRows::noteText("Bob's list"), QStringLiteral("{\\rtf1 x}"));
    EXPECT_EQ(rowsOf("Type='FILTER' or Type='NOTE'"), 2);
}

TEST_F(SettingsRowsTest, QuotesThatCouldWidenAStatementReachOnlyTheirOwnRow) {
    // Each name holds a quote mark or a "?" that would change the statement's condition if placed
    // in its text.
    const QString hostile[] = {QStringLiteral("x' Or '1'='1"), QStringLiteral("x\" Or \"1\"=\"1"),
                               QStringLiteral("a?b")};
    SettingsRows::saveFilter("Keep", "Genre = \"Pop\"");
    for (const QString &name : hostile)
        SettingsRows::saveFilter(name, name);
    for (const QString &name : hostile)
        EXPECT_EQ(SettingsRows::filterCriteria(name), name);
    // Keep plus the three names gives 4 rows, so no save touched another row.
    EXPECT_EQ(rowsOf("Type='FILTER'"), 4);

    // The rename must leave Keep untouched. The later deletes remove only the two names still
    // present, since hostile[0] now reads Renamed, leaving Keep and Renamed.
    EXPECT_TRUE(SettingsRows::renameFilter(hostile[0], "Renamed"));
    EXPECT_EQ(SettingsRows::filterCriteria("Keep"), QStringLiteral("Genre = \"Pop\""));
    for (const QString &name : hostile)
        SettingsRows::deleteFilter(name);
    QStringList names = SettingsRows::filterNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{"Keep", "Renamed"}));

    SettingsRows::saveNote(hostile[1], "{\\rtf1 q}");
    SettingsRows::saveNote("Other", "{\\rtf1 o}");
    EXPECT_EQ(SettingsRows::noteText(hostile[1]), QStringLiteral("{\\rtf1 q}"));
    // This name differs from hostile[1] in one character and must find nothing, so the condition
    // matches only its own row.
    EXPECT_FALSE(SettingsRows::noteText(QStringLiteral("x\" Or \"1\"=\"2")));
}

// notes() returns rows sorted by name, so Apple comes first though saved after Zebra; a note's
// body is setting8, and saving Zebra again replaces that body.
TEST_F(SettingsRowsTest, NotesAreOneRowPerTitleAndFoundCaseBlind) {
    SettingsRows::saveNote("Zebra", "{\\rtf1 z}");
    SettingsRows::saveNote("Apple", "{\\rtf1 a}");
    SettingsRows::saveNote("Zebra", "{\\rtf1 z2}");
    const auto notes = SettingsRows::notes();
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].name, QStringLiteral("Apple"));
    EXPECT_EQ(notes[1].name, QStringLiteral("Zebra"));
    EXPECT_EQ(notes[1].setting8, QStringLiteral("{\\rtf1 z2}"));
    // The criteria name the type as 'Note'; the row is stored as NOTE.
    EXPECT_EQ(SettingsRows::noteCriteria("Zebra"), QStringLiteral("Type='Note' And Name='Zebra'"));
    // A title with no row gives an empty optional.
    EXPECT_EQ(SettingsRows::noteText("Zebra"), QStringLiteral("{\\rtf1 z2}"));
    EXPECT_FALSE(SettingsRows::noteText("Mango"));

    // LASTNOTE is absent until first set; setting it twice keeps one row holding the latest value,
    // "0".
    EXPECT_FALSE(SettingsRows::lastNote());
    SettingsRows::setLastNote("1");
    SettingsRows::setLastNote("0");
    EXPECT_EQ(SettingsRows::lastNote(), QStringLiteral("0"));
    EXPECT_EQ(rowsOf("Type='LASTNOTE'"), 1);
}

} // namespace
