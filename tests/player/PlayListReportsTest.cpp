// A play list outside its window: its catalogue songs alone in the main grid (in the grid's
// sort, each once, the grid put back when none shows), and the "Detail" and
// "DetailWithFileNames" reports handed to the report window as RTF.
#include "PlayListFixture.h"

#include "core/AppState.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/ui/DataControl.h"
#include "player/PlayListReports.h"
#include "songlist/OtherWindows.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace ui = platform::ui;
using player::PlayListReports;

class PlayListReportsTest : public PlayListTest {
protected:
    void SetUp() override {
        PlayListTest::SetUp();
        // The handler captures `this`, so it is registered fresh for each test and removed again
        // in TearDown.
        songlist::OtherWindows::set(QString::fromLatin1(songlist::OtherWindows::RichTextForm),
                                    [this](const QString &rtf) {
                                        ++shown;
                                        box.setTextRTF(rtf);
                                    });
    }
    void TearDown() override {
        // Cleared before the base teardown so no later code can reach a handler whose fixture is
        // gone.
        songlist::OtherWindows::clear();
        PlayListTest::TearDown();
    }
    // Adds a list named "Road Trip" with n tracks "Song 1" … "Song n", all by "Band" and numbered
    // 1 to n. Each track's file name is "/m/Song i.mp3". Returns the new ListID.
    long listOf(int n) {
        const long id = addList(QStringLiteral("Road Trip"));
        QStringList songs;
        for (int i = 1; i <= n; ++i)
            songs << QStringLiteral("Song %1|Band").arg(i);
        addTracks(id, songs);
        return id;
    }
    // The position of every form-feed character (code 12) in the report's plain text, in order.
    // The tests count page breaks with it and compare these positions against where each track's
    // line falls.
    QList<int> feeds() const {
        QList<int> out;
        const QString t = box.Text();
        for (int i = 0; i < t.size(); ++i)
            if (t.at(i) == QChar(12))
                out << i;
        return out;
    }
    // The formatting of one piece of report text. The defaulted == lets EXPECT_EQ compare all four
    // fields at once.
    struct Attr {
        double size;
        bool bold;
        long color;
        QString font;
        bool operator==(const Attr &) const = default;
    };
    // Selects the first occurrence of `piece`, reads the selection's size, bold, colour and font,
    // then collapses the selection again. The value_or fallbacks stand in when the box gives no
    // single value.
    Attr at(const QString &piece) {
        const int pos = int(box.Text().indexOf(piece));
        // A piece that is not in the text is reported by name. The attributes are still read, from
        // wherever pos -1 puts the selection.
        EXPECT_GE(pos, 0) << piece.toStdString();
        box.setSelStart(pos);
        box.setSelLength(int(piece.size()));
        const Attr a{box.SelFontSize().value_or(-1), box.SelBold().value_or(true), box.SelColor().value_or(-1),
                     box.SelFontName().value_or(QString())};
        box.setSelLength(0);
        return a;
    }

    platform::richtext::RichTextBox box;
    int shown = 0;
};

// ---------------------------------------------------------------- the grid view

TEST_F(PlayListReportsTest, SortPartNamesTheCatalogueTable) {
    // Each source paired with the sort tail sortPart should give. An unqualified first column
    // gains the "tblContacts!" prefix and a lower-case " order by". A source that already
    // qualifies its first column comes back as written. An "order by" inside a quoted value is not
    // the sort. No ORDER BY, or a bare query name, gives an empty string.
    const struct {
        const char *source, *sort;
    } cases[] = {
        {"Select * from  tblContacts Order By Artist, SongName", " order by tblContacts!Artist, SongName"},
        {"Select * from  tblContacts Order By tblContacts!Year, Artist", " Order By tblContacts!Year, Artist"},
        {"Select * from  tblContacts", ""},
        {"Select * from  tblContacts Where Artist = 'x order by y' Order By SongName",
         " order by tblContacts!SongName"},
        {"qryDuplicateSongs", ""},
    };
    // The source is streamed after a failure so the failing case can be told apart.
    for (const auto &c : cases)
        EXPECT_EQ(PlayListReports::sortPart(QString::fromLatin1(c.source)), QString::fromLatin1(c.sort)) << c.source;
}

// The list holds Bravo and Alpha by their catalogue RecordID (Other is left out), a typed-in track
// 10 with no catalogue link, and Bravo a second time as track 11. Only Alpha and Bravo can show,
// and Bravo only once.
TEST_F(PlayListReportsTest, GridShowsEachCatalogueSongOnceInTheGridsSort) {
    addSong({{"SongName", "Bravo"}, {"Artist", "Zed"}});
    addSong({{"SongName", "Alpha"}, {"Artist", "Amy"}});
    addSong({{"SongName", "Other"}, {"Artist", "Amy"}});
    const long id = addList(QStringLiteral("Mix"));
    open();
    // The grid is sorted by artist before the list is shown, so the shown source must carry that
    // sort. Amy's Alpha then comes before Zed's Bravo.
    w->cmdSortArtist_Click();
    db().execute(QStringLiteral("Insert Into tblPlayListDetail (ListID, ListTrackID, SongTitle, ContactRecordID) "
                                "Select ?, RecordID, SongName, RecordID From tblContacts Where SongName <> 'Other'"),
                 QVariantList{qlonglong(id)});
    addTracks(id, {QStringLiteral("By hand")}, {10});
    db().execute(QStringLiteral("Insert Into tblPlayListDetail (ListID, ListTrackID, SongTitle, ContactRecordID) "
                                "Select ?, 11, SongName, RecordID From tblContacts Where SongName = 'Bravo'"),
                 QVariantList{qlonglong(id)});
    openPlayLists();
    pl->show();
    chooseList(QStringLiteral("Mix"));
    pl->mnuFileDisplayOnly_Click();

    // Two rows: Other is not in the list, the typed-in track has no catalogue row, and Bravo's two
    // tracks give one row.
    EXPECT_EQ(w->Data1->recordCount(), 2);
    EXPECT_EQ(currentSong(), QStringLiteral("Alpha"));
    EXPECT_TRUE(source().startsWith(QStringLiteral("SELECT DISTINCTROW tblContacts.* FROM tblContacts INNER JOIN")));
    EXPECT_TRUE(source().endsWith(QStringLiteral(" order by tblContacts!Artist, SongName"))) << source().toStdString();
    // The list filter is also kept in the shared WHERE clause with the list's own id, padded with
    // a space at each end.
    EXPECT_EQ(core::g().WhereClause, QStringLiteral(" WHERE tblPlayListDetail.ListID=%1 ").arg(id));
    EXPECT_TRUE(w->lblFilterMsg->isVisibleTo(w));
    EXPECT_EQ(w->lblFilterMsg->text(), QStringLiteral("PlayList:Mix"));
    EXPECT_TRUE(w->cmdShowArtistSongs->text().isEmpty());
    // Showing the list in the grid hides the play-list window.
    EXPECT_FALSE(pl->isVisible());
}

// "Hand" holds only a typed-in track and "Empty" holds none. Neither matches a catalogue song, so
// each must leave the grid's source, filter and three rows untouched.
TEST_F(PlayListReportsTest, ListWithoutCatalogueSongsLeavesTheGridAsItWas) {
    addSongs(3);
    const long id = addList(QStringLiteral("Hand"));
    addTracks(id, {QStringLiteral("By hand")});
    addList(QStringLiteral("Empty"));
    open();
    const QString before = source();
    const QString where = core::g().WhereClause;
    for (const QString &name : {QStringLiteral("Hand"), QStringLiteral("Empty")}) {
        // Reopened each round, which also clears the prompts from the round before.
        openPlayLists();
        pl->show();
        chooseList(name);
        pl->mnuFileDisplayOnly_Click();
        EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("No records found")) << name.toStdString();
        EXPECT_EQ(prompts.lastMessage(), QStringLiteral("No records found in database for this PlayList."));
        EXPECT_EQ(source(), before);
        EXPECT_EQ(core::g().WhereClause, where);
        EXPECT_EQ(w->Data1->recordCount(), 3);
        // The window stays up, since nothing was shown in the grid.
        EXPECT_TRUE(pl->isVisible());
    }
}

// ---------------------------------------------------------------- reports

TEST_F(PlayListReportsTest, PageBreakGroupsFollowEveryFortyOrTwentyTracks) {
    // 45 tracks: the plain report breaks after each 40 tracks, the report with file names after
    // each 20.
    listOf(45);
    openPlayLists();
    chooseList(QStringLiteral("Road Trip"));
    pl->mnuReportsDetail_Click();
    // A single break, falling between track 40 and track 41.
    EXPECT_EQ(feeds().size(), 1);
    EXPECT_LT(box.Text().indexOf(QStringLiteral("Song 40 [by]")), feeds().value(0));
    EXPECT_GT(box.Text().indexOf(QStringLiteral("Song 41 [by]")), feeds().value(0));
    EXPECT_FALSE(box.Text().contains(QStringLiteral("File name:")));

    pl->mnuReportsDetailWithFilenames_Click();
    // Breaks after tracks 20 and 40. Track 21 follows the first break and track 40 precedes the
    // second.
    EXPECT_EQ(feeds().size(), 2);
    EXPECT_GT(box.Text().indexOf(QStringLiteral("Song 21 [by]")), feeds().value(0));
    EXPECT_LT(box.Text().indexOf(QStringLiteral("Song 40 [by]")), feeds().value(1));
    // Both reports went to the report window, one each.
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(
        box.Text().startsWith(QStringLiteral("Road Trip\n\n Song 1 [by] Band\n      File name: /m/Song 1.mp3\n")));

    EXPECT_EQ(at(QStringLiteral("Road Trip")), (Attr{12, true, 0xFF0000, QStringLiteral("Arial")}));
    EXPECT_EQ(at(QStringLiteral(" Song 1 [by] Band")), (Attr{10, false, 0, QStringLiteral("Arial")}));
    EXPECT_EQ(at(QStringLiteral("      File name: /m/Song 1.mp3")), (Attr{8, false, 0, QStringLiteral("Arial")}));
    const int feed = feeds().value(0);
    box.setSelStart(feed);
    box.setSelLength(1);
    // The form-feed character itself is coloured 0xFFFFFF.
    EXPECT_EQ(box.SelColor().value_or(-1), 0xFFFFFF);
}

TEST_F(PlayListReportsTest, FortyTracksEndWithAGroupAndEmptyOrNoListGiveNoHeading) {
    // Exactly 40 tracks: the group's closing blank lines and a break still follow the last track,
    // though no track comes after it.
    listOf(40);
    addList(QStringLiteral("Empty"));
    openPlayLists();
    chooseList(QStringLiteral("Road Trip"));
    pl->mnuReportsDetail_Click();
    EXPECT_TRUE(box.Text().endsWith(QStringLiteral("\n\n\n") + QChar(12))) << box.Text().right(20).toStdString();
    EXPECT_EQ(feeds().size(), 1);

    chooseList(QStringLiteral("Empty"));
    // An empty list still opens the report window, but with no heading and no text at all.
    pl->mnuReportsDetail_Click();
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(box.Text().isEmpty()) << box.Text().toStdString();

    // A list name of one space: the report window is not opened, so `shown` stays at 2.
    core::g().CurrentPlayList = QStringLiteral(" ");
    pl->mnuReportsDetailWithFilenames_Click();
    EXPECT_EQ(shown, 2);
}

// The list is found without regard to case, but its heading is the name as stored; lists that
// share one name report their tracks together, in track order.
TEST_F(PlayListReportsTest, HeadingIsTheStoredNameAndListsSharingANameReportTogether) {
    // The chosen list is then asked for in upper case; the heading still prints "Road Trip" as
    // stored.
    const long road = listOf(2);
    openPlayLists();
    chooseList(QStringLiteral("Road Trip"));
    core::g().CurrentPlayList = QStringLiteral("ROAD TRIP");
    pl->mnuReportsDetail_Click();
    EXPECT_EQ(box.Text(), QStringLiteral("Road Trip\n\n Song 1 [by] Band\n Song 2 [by] Band\n"));

    // A second list, "road trip", gets tracks 3 and 5, and the first gains track 4. The report
    // merges both lists by track number: 1, 2, 3, 4, 5.
    const long other = addList(QStringLiteral("road trip"));
    addTracks(other, {QStringLiteral("Other 3|Crew"), QStringLiteral("Other 5|Crew")}, {3, 5});
    addTracks(road, {QStringLiteral("Song 4|Band")}, {4});
    pl->mnuReportsDetail_Click();
    EXPECT_EQ(box.Text(), QStringLiteral("Road Trip\n\n Song 1 [by] Band\n Song 2 [by] Band\n Other 3 [by] Crew\n"
                                         " Song 4 [by] Band\n Other 5 [by] Crew\n"));
    EXPECT_EQ(shown, 2);
}

// A track row with no title, artist or file name. Each missing value prints as nothing around the
// fixed " [by] " and "File name: " text.
TEST_F(PlayListReportsTest, NullTitlesAndArtistsPrintEmpty) {
    const long id = addList(QStringLiteral("Bare"));
    db().execute(QStringLiteral("Insert Into tblPlayListDetail (ListID, ListTrackID) Values (?, 1)"),
                 QVariantList{qlonglong(id)});
    openPlayLists();
    chooseList(QStringLiteral("Bare"));
    pl->mnuReportsDetailWithFilenames_Click();
    EXPECT_EQ(box.Text(), QStringLiteral("Bare\n\n  [by] \n      File name: \n"));
}
