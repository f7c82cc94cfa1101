// Find across all fields: the WHERE body, quotes and dates in the text, the result view, the
// empty result and Enter on it, a cancelled prompt and the error path.
#include "CommandsFixture.h"

#include "platform/db/LocaleDate.h"
#include "songlist/FindAllFields.h"

#include <QLabel>
#include <QPushButton>

#include <functional>

using platform::db::LocaleDate;
using songlist::FindAllFields;

namespace {

using FindAllFieldsTest = CommandsTest;

// Of these fields only SongName and Notes are searched; the first field and the rest are skipped.
// The text keeps its leading blank, goes between two asterisks in a Like pattern, and its double
// quote is doubled.
TEST_F(FindAllFieldsTest, BodySkipsTheFirstAndTheUnsearchedFieldsAndDoublesQuotes) {
    const QStringList fields = {"RecordID", "SongName",     "Date2_Desc",     "Selected", "TrackNum",
                                "bitRate",  "PurchaseDate", "CategoryNumber", "Lyrics",   "Notes"};
    EXPECT_EQ(FindAllFields::whereBody(fields, QStringLiteral(" say \"hi")),
              QStringLiteral(" (SongName Like \"* say \"\"hi*\" OR Notes Like \"* say \"\"hi*\" )"));
}

// In a day-first locale 05/01/2024 is 5 January, written as #2024-01-05#; a date field is compared
// with "=" while Year gets a Like. 31/02/2024 is no date. In the US locale 1/5/24 10:30 PM is 5
// January with the time as 22:30:00.
TEST_F(FindAllFieldsTest, DateTextIsWrittenUnambiguouslyInADayFirstLocale) {
    setLocale(QLocale::English, QLocale::UnitedKingdom);
    const auto d = LocaleDate::parse(QStringLiteral("05/01/2024"));
    ASSERT_TRUE(d);
    EXPECT_EQ(LocaleDate::jetLiteral(*d), QStringLiteral("#2024-01-05#"));
    EXPECT_EQ(FindAllFields::whereBody({"RecordID", "PurchaseDate", "Year"}, QStringLiteral("05/01/2024")),
              QStringLiteral(" (PurchaseDate=#2024-01-05# OR Year Like \"*05/01/2024*\" )"));
    EXPECT_FALSE(LocaleDate::isDate(QStringLiteral("31/02/2024")));
    setLocale(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(LocaleDate::jetLiteral(*LocaleDate::parse(QStringLiteral("1/5/24 10:30 PM"))),
              QStringLiteral("#2024-01-05 22:30:00#"));
}

// "arriv" matches only the album "Arrival", i.e. Apple Pie and Cherry. The find keeps the current
// sort, sets the category line, disables Add and empties the category clause set before it.
TEST_F(FindAllFieldsTest, FindShowsEverySongWithTheTextInAnyFieldInTheCurrentSort) {
    open();
    core::g().CategoryClause = QStringLiteral(" CategoryNumber = 1 ");
    prompts.answerInput(QStringLiteral("arriv"));
    w->FindEditMenu_Click();
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked().at(0).title, QStringLiteral("Specify text to find"));
    EXPECT_EQ(prompts.asked().at(0).text, FindAllFields::prompt());
    EXPECT_TRUE(FindAllFields::prompt().contains(QStringLiteral("use the \"Filter\" feature.")));
    EXPECT_EQ(count(), 2); // the two songs of the album "Arrival"
    EXPECT_TRUE(source().startsWith(QStringLiteral("Select DISTINCTROW * from  tblContacts Where  (SongName Like")));
    EXPECT_TRUE(source().endsWith(core::g().OrderByClause));
    EXPECT_EQ(w->lblCategory->text(), QStringLiteral("Records containing arriv"));
    EXPECT_FALSE(w->cmdAdd->isEnabled());
    EXPECT_TRUE(core::g().CategoryClause.isEmpty());
}

// Quotes in the text must not break the statement: only the input prompt is asked and the one song
// with "Q" in its artist is found.
TEST_F(FindAllFieldsTest, QuotesInTheTextFindTheSongInsteadOfFailing) {
    open();
    prompts.answerInput(QStringLiteral("\"Q\""));
    w->FindEditMenu_Click();
    EXPECT_EQ(prompts.asked().size(), 1); // no error box
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(current("Artist"), QStringLiteral("The \"Q\" Band"));
}

// Read month-first, 05/01/2024 would be 1 May, Banana Split's date; read day-first it is 5
// January, so only Apple Pie may be found.
TEST_F(FindAllFieldsTest, DateFindsTheRightDayInADayFirstLocale) {
    setLocale(QLocale::English, QLocale::UnitedKingdom);
    open();
    prompts.answerInput(QStringLiteral("05/01/2024"));
    w->FindEditMenu_Click();
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(current("SongName"), QStringLiteral("Apple Pie"));
}

TEST_F(FindAllFieldsTest, NoMatchLeavesTheViewEmptyAndSaysHowToLeaveIt) {
    open();
    prompts.answerInput(QStringLiteral("nothing like it"));
    w->FindEditMenu_Click();
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(lastBox().text, QStringLiteral("No records found.\r\nPress Show All to see every song again."));
    EXPECT_EQ(lastBox().title, QStringLiteral("No records to display"));
}

// A NUL cut the statement short and failed as a syntax error; a lone surrogate (pasted half of
// a character) became "?", which matched every song. No song holds either, so nothing is found.
TEST_F(FindAllFieldsTest, NulOrLoneSurrogateFindsNothing) {
    open();
    for (const QString &text : {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QString(QChar(0xD83D)),
                                QStringLiteral("x") + QChar(0xDE00)}) {
        SCOPED_TRACE(text.size());
        prompts.clear();
        // Each round starts from all songs with no prompt recorded, so lastBox() is that round's
        // own box.
        w->ShowAllMenu_Click();
        prompts.answerInput(text);
        w->FindEditMenu_Click();
        EXPECT_EQ(count(), 0);
        EXPECT_EQ(lastBox().text, QStringLiteral("No records found.\r\nPress Show All to see every song again."));
        EXPECT_EQ(lastBox().title, QStringLiteral("No records to display"));
    }
}

// Enter is pressed in the search box, the grid and the name box on the empty view. Each must give
// exactly one box saying there is nothing to view or edit, and the edit window must never be
// opened.
TEST_F(FindAllFieldsTest, EnterOnTheEmptyViewSaysWhyWhereverTheFocusIs) {
    registerWindow(songlist::OtherWindows::NameEdit);
    open();
    prompts.answerInput(QStringLiteral("nothing like it"));
    w->FindEditMenu_Click();
    ASSERT_EQ(count(), 0);
    const std::pair<const char *, std::function<void(int &)>> ways[] = {
        {"search box", [this](int &key) { w->txtLocate_KeyPress(key); }},
        {"grid", [this](int &key) { w->Table1_KeyDown(key, 0); }},
        {"name box", [this](int &key) { w->txtName_KeyDown(key, 0); }},
    };
    for (const auto &[where, press] : ways) {
        prompts.clear();
        int key = 13;
        press(key);
        ASSERT_EQ(prompts.messageTexts().size(), 1) << where;
        EXPECT_EQ(lastBox().title, QStringLiteral("No records to View or Edit")) << where;
        EXPECT_TRUE(lastBox().text.startsWith(QStringLiteral("There are no records displayed"))) << where;
    }
    EXPECT_TRUE(opened.isEmpty());
}

// Neither a text of blanks nor a cancelled prompt may change the view: the source stays the same
// and all ten songs stay shown.
TEST_F(FindAllFieldsTest, BlankOrCancelledTextChangesNothing) {
    open();
    const QString before = source();
    prompts.answerInput(QStringLiteral("   "));
    w->FindEditMenu_Click();
    prompts.answerInput(std::nullopt);
    w->FindEditMenu_Click();
    EXPECT_EQ(source(), before);
    EXPECT_EQ(count(), 10);
}

// The find is run on a view with an extra column; its condition fails in the engine.
TEST_F(FindAllFieldsTest, EngineErrorRestoresTheEarlierView) {
    open();
    core::g().WhereClause = QStringLiteral(" Where Artist = 'ABBA'");
    // A view with a column tblContacts does not have: the find's condition on it fails.
    w->Data1->setRecordSource(QStringLiteral("Select tblContacts.*, SongName AS Extra from  tblContacts Where Artist = "
                                             "'ABBA'") +
                              core::g().OrderByClause);
    w->Data1->refresh();
    const QString before = source();
    prompts.answerInput(QStringLiteral("pie"));
    w->FindEditMenu_Click();
    // Two prompts: the text to find, then the error box.
    ASSERT_EQ(prompts.asked().size(), 2);
    EXPECT_EQ(lastBox().title, QStringLiteral("Find command failed"));
    EXPECT_TRUE(lastBox().text.startsWith(
        QStringLiteral("The FIND command failed.  The error message generated by Microsoft explaining the cause of "
                       "the error follows:  ")));
    // After the error the earlier query, its WHERE clause and its two ABBA rows must be back.
    EXPECT_EQ(source(), before);
    EXPECT_EQ(core::g().WhereClause, QStringLiteral(" Where Artist = 'ABBA'"));
    EXPECT_EQ(count(), 2);
}

} // namespace
