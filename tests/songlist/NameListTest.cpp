// The main window on a small catalogue: load and first activation, the record source after each
// command, the sorts, Show all, the column layout across a restart, the resize rule, the modes,
// the options, the scroll-bar width stand-in, unloading, and a rendered grid.
#include "SongListFixture.h"
#include "common/OtherWriter.h"
#include "core/CatalogueInUse.h"

#include "core/HelpViewer.h"
#include "core/RegistryOptions.h"
#include "core/SettingsRows.h"
#include "platform/db/Collations.h"
#include "platform/settings/SystemMetrics.h"
#include "platform/ui/DataControl.h"
#include "songlist/SortOrders.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSpontaneKeyEvent>
#include <QStyle>
#include <QTest>
#include <QTextBrowser>
#include <QWheelEvent>

using songlist::NameList;
using songlist::SortOrders;
using songlist::TwRect;

namespace {

// Builds a time at midnight on the given day, so the test songs' date fields compare by day alone
// and the expected date order can be read straight from the table below.
QDateTime dt(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// Eight songs whose fields differ in order, letter case and accents.
class CatalogueTest : public SongListTest {
protected:
    // Adds the eight songs before each test of this fixture. Most fields come in an upper-case and
    // a lower-case pair, so every sort has ties that a case-blind collation must keep together.
    void SetUp() override {
        SongListTest::SetUp();
        // One row of the hand-laid table. The texts are UTF-8 so that the accented names survive,
        // and an invalid QDateTime marks a date the song does not have.
        struct S {
            const char *song, *artist, *album;
            int track;
            const char *composer, *genre, *year, *rating;
            double size;
            const char *type, *path, *file, *bitrate, *bpm, *code, *id, *duration;
            QDateTime updated, purchase, date2;
            const char *misc;
        };
        // Laid out by hand: the songs' table, a song to two lines.
        // clang-format off
        const S songs[] = {
            {"Yesterday", "The Beatles", "Help!", 13, "McCartney", "Rock", "1965", "***", 2.1, "MP3", "/m/b/",
             "Yesterday.mp3", "192", "97", "K1", "007", "00:02:05", dt(2021, 3, 1), dt(2019, 5, 1), dt(2018, 1, 1), "m"},
            {"yesterday", "the beatles", "help!", 12, "mccartney", "rock", "1966", "**", 2.2, "mp3", "/M/B/",
             "yesterday.mp3", "128", "98", "k2", "008", "00:02:06", dt(2020, 3, 1), dt(2019, 5, 2), dt(2018, 1, 2), "M"},
            {"Édith", "Édith Piaf", "Best", 2, "Asso", "Chanson", "1947", "*****", 3.0, "FLAC", "/m/p/", "Édith.flac",
             "900", "60", "E1", "003", "00:03:00", dt(2019, 1, 1), dt(2017, 1, 1), QDateTime(), "é"},
            {"édith", "édith piaf", "best", 1, "asso", "chanson", "1948", "*", 3.1, "flac", "/m/p/", "édith.flac",
             "901", "61", "e2", "004", "00:03:01", dt(2019, 1, 2), QDateTime(), dt(2016, 1, 1), "É"},
            {"apple", "ABBA", "Arrival", 3, "Andersson", "Pop", "1976", "****", 4.0, "OGG", "/m/a/", "apple.ogg",
             "320", "120", "A1", "001", "00:04:00", dt(2022, 6, 1), dt(2020, 1, 1), dt(2015, 1, 1), "a"},
            {"Banana", "abba", "arrival", 4, "andersson", "pop", "1977", "***", 4.5, "ogg", "/m/a/", "Banana.ogg",
             "256", "121", "b1", "002", "00:04:01", dt(2018, 1, 1), dt(2020, 1, 2), dt(2015, 1, 2), "B"},
            {"Zoo", "Zed", "Zenith", 7, "Zappa", "Jazz", "2001", "*", 9.9, "WAV", "/z/", "Zoo.wav", "1411", "80",
             "Z1", "009", "00:09:00", dt(2017, 1, 1), dt(2021, 1, 1), dt(2014, 1, 1), "z"},
            {"Simple & Clean", "Simon & Garfunkel", "Bookends", 5, "Simon", "Folk", "1968", "**", 1.0, "M4A", "/s/",
             "Simple.m4a", "96", "70", "S1", "005", "00:01:00", dt(2016, 1, 1), dt(2018, 1, 1), dt(2013, 1, 1), "s"},
        };
        // clang-format on
        for (const S &s : songs) {
            // Laid out by hand: the fields, two to a line.
            // clang-format off
            QVariantMap f{{"SongName", QString::fromUtf8(s.song)}, {"Artist", QString::fromUtf8(s.artist)},
                          {"AlbumName", QString::fromUtf8(s.album)}, {"TrackNum", s.track},
                          {"Composer", QString::fromUtf8(s.composer)}, {"Genre", QString::fromUtf8(s.genre)},
                          {"Year", QString::fromUtf8(s.year)}, {"Rating", QString::fromUtf8(s.rating)},
                          {"FileSizeNum", s.size}, {"FileType", QString::fromUtf8(s.type)},
                          {"PathName", QString::fromUtf8(s.path)}, {"FileName", QString::fromUtf8(s.file)},
                          {"bitRate", QString::fromUtf8(s.bitrate)}, {"BPM", QString::fromUtf8(s.bpm)},
                          {"Code", QString::fromUtf8(s.code)}, {"ID", QString::fromUtf8(s.id)},
                          {"Duration", QString::fromUtf8(s.duration)}, {"DateUpdated", s.updated},
                          {"MiscField1", QString::fromUtf8(s.misc)}, {"MiscField2", QString::fromUtf8(s.misc)},
                          {"MiscField3", QString::fromUtf8(s.misc)}, {"Selected", QStringLiteral(" ")}};
            // clang-format on
            if (s.purchase.isValid())
                f.insert("PurchaseDate", s.purchase);
            // A song without Purchase Date or Date2 keeps a null field rather than an invalid
            // date, so the date sorts meet nulls. compare() puts a null before any value.
            if (s.date2.isValid())
                f.insert("Date2", s.date2);
            // Each song goes in through the fixture's addSong, so it is in the table before open()
            // builds the grid.
            addSong(f);
        }
    }

    // The first key field of a sort tail: " Order By tblContacts!Year, Artist" -> "Year".
    static QString firstKey(const QString &tail, bool *descending) {
        // The tail's first ten characters are " Order By ", and only the text before the first
        // comma is kept. For example " Order By tblContacts!Year, Artist" gives "tblContacts!Year"
        // before the cleanup below.
        QString k = tail.mid(QStringLiteral(" Order By ").size()).section(QLatin1Char(','), 0, 0).trimmed();
        *descending = k.endsWith(QLatin1String(" DESC"));
        // The descending flag is read before " DESC" is cut, because the name returned must be a
        // plain field name that column() can look up.
        k.remove(QStringLiteral(" DESC"));
        // The table prefix is dropped so that the name matches the recordset's field name given to
        // fieldOrdinal.
        k.remove(QStringLiteral("tblContacts!"));
        return k;
    }
    // Reads one field from every row of the grid's recordset, in the order the grid shows them.
    // The sort checks walk this list in pairs.
    QList<QVariant> column(const QString &field) {
        QList<QVariant> out;
        auto *rs = w->Data1->recordset();
        // The ordinal is looked up once and then used for every row through valueAt, so the loop
        // does not move the grid's current row.
        const int ord = rs->fieldOrdinal(field);
        for (long i = 0; i < rs->recordCount(); ++i)
            out << rs->valueAt(i, ord);
        return out;
    }
    // Returns a negative number, zero or a positive number, in the way a three-way comparison
    // does. Each key type gets the comparison the sort is expected to use.
    static int compare(const QVariant &a, const QVariant &b) {
        // Nulls sort first: with a null and b set, this is 0 - 1 = -1. Two nulls give 0, and a set
        // a with a null b gives 1.
        if (a.isNull() || b.isNull())
            return int(!a.isNull()) - int(!b.isNull());
        // Text goes through the same case-blind collation the database uses, so "apple" comes
        // before "Banana" here as it does in the grid.
        if (a.typeId() == QMetaType::QString)
            return platform::db::jet::compareText(a.toString(), b.toString());
        // Dates are compared as dates, and any other value as a number. The second comparison
        // yields 1 or 0 when the first is false.
        if (a.typeId() == QMetaType::QDateTime)
            return a.toDateTime() < b.toDateTime() ? -1 : a.toDateTime() > b.toDateTime();
        return a.toDouble() < b.toDouble() ? -1 : a.toDouble() > b.toDouble();
    }
    // Closes the main window as another catalogue's opening does, without ending the program,
    // and forgets the view's parts for the next start in the same test.
    void closeForNextStart() {
        // With this flag set, the unload does not end the program;
        // CompactOrReopenKeepsTheProgramRunning shows programEnded staying 0 in that case.
        core::g().ReopeningDatabase = true;
        platform::ui::unloadForm(w);
        // Deleting the unloaded form now lets the next open() build a new window rather than find
        // the old one.
        platform::ui::flushUnloadedForms();
        core::g().ReopeningDatabase = false;
        // These two clauses would otherwise carry the last view's category into the next start.
        core::g().WhereClause.clear();
        core::g().CategoryClause.clear();
    }
};

// ---------------------------------------------------------------- load and first activation

TEST_F(CatalogueTest, FirstActivationFillsTheSortListAndShowsAllInSongNameOrder) {
    // The default open shows and activates the window, so the first activation's work has run
    // before the checks below.
    open();
    // The sort list holds 23 names, one for each entry of SortOrders::all, which the sort test
    // walks.
    EXPECT_EQ(w->cmbSort->count(), 23);
    EXPECT_EQ(w->cmbSort->currentText(), QStringLiteral("Song Name"));
    // Show all's text, cut at its tail by the sort it re-applies (the tail's blank stays).
    EXPECT_EQ(source(), QStringLiteral("Select * from  tblContacts  Order By SongName, Artist"));
    // All eight songs of the fixture are in the view, so no filter or category applies.
    EXPECT_EQ(w->recordCount(), 8);
    EXPECT_EQ(currentSong(), QStringLiteral("apple")) << "case-blind: apple before Banana";
    // Even with no stored sort, the first activation writes the sort it applied to the settings
    // row.
    EXPECT_EQ(rowName(QStringLiteral("GRIDSORTORDER")), QStringLiteral("Song Name"));
    // The table recordset's index follows the sort, and the locate box's keystroke search relies
    // on it.
    EXPECT_EQ(core::g().ContactsTable->index(), QStringLiteral("SongName"));
    EXPECT_TRUE(w->cmdPlay->isEnabled());
    // The title is the program's name, two blanks and the catalogue path.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Orvalis Database  ") + core::g().DatabasePath);
    EXPECT_TRUE(prompts.messageTexts().isEmpty());
    // The flag is cleared so that later activations do not apply the stored sort or the
    // empty-catalogue notice again.
    EXPECT_FALSE(w->FirstActivation);
}

// The sort is stored by its list name, as the sort list shows it. The sort itself is applied only
// when the window is first activated.
TEST_F(CatalogueTest, StoredSortIsAppliedAtTheFirstActivation) {
    // "Year" matches a list entry exactly, so its order is applied and 1947 comes first.
    setRow(QStringLiteral("GRIDSORTORDER"), QStringLiteral("Year"));
    open();
    EXPECT_EQ(w->cmbSort->currentText(), QStringLiteral("Year"));
    EXPECT_EQ(source(), QStringLiteral("Select * from  tblContacts  Order By tblContacts!Year, Artist, SongName"));
    // The 1947 song is the oldest year, so it lands first in year order.
    EXPECT_EQ(currentSong(), QStringLiteral("Édith"));

    // A stored name the list does not hold (another program's spelling, a damaged row) sorts by
    // song name, and the list says so instead of showing no sort at all.
    for (const char *stored : {"year", "Nonsense sort", ""}) {
        // The empty stored name is traced as an empty string.
        SCOPED_TRACE(stored);
        closeForNextStart();
        // The old row is deleted first, so rowName below reads the row the start itself writes.
        core::g().Db->execute(QStringLiteral("Delete * from tblSettings Where Type='GRIDSORTORDER'"));
        setRow(QStringLiteral("GRIDSORTORDER"), QString::fromUtf8(stored));
        // Each start reads the newly stored name. The three names fail in different ways: "year"
        // differs from an entry only in case, the second is unknown, and the third is empty.
        open();
        EXPECT_EQ(w->cmbSort->currentText(), QStringLiteral("Song Name"));
        EXPECT_EQ(source(), QStringLiteral("Select * from  tblContacts  Order By SongName, Artist"));
        // The fallback is written back, so the next start reads a valid name.
        EXPECT_EQ(rowName(QStringLiteral("GRIDSORTORDER")), QStringLiteral("Song Name"));
    }
}

// Another program holding the catalogue's write lock at the start: the first view's writes that
// only remember the sort and the category failed with 3218 and left the grid without songs.
TEST_F(CatalogueTest, AnotherProgramsLockShowsTheSongsOfTheFirstViewAndIsToldOnce) {
    // A category named Favourites holds the song with ID 7, and the stored sort is Year. This sets
    // up both kinds of first-view write the lock can refuse.
    auto &db = *core::g().Db;
    db.execute(QStringLiteral("Insert Into tblCategoryDesc (CategoryDesc) Values ('Favourites')"));
    db.execute(QStringLiteral("Insert Into tblCategoryID (ID, CategoryNumber) Values (7, 1)"));
    setRow(QStringLiteral("GRIDSORTORDER"), QStringLiteral("Year"));
    setRow(QStringLiteral("CATEGORY"), QStringLiteral("Favourites"), QStringLiteral(" CategoryNumber = 1 "));
    // The start is run twice, once showing all songs and once opening in the remembered category.
    for (const bool startupCategory : {false, true}) {
        SCOPED_TRACE(startupCategory ? "remembered category" : "all songs");
        // The previous pass's start-up row is removed so that each pass stores one value.
        db.execute(QStringLiteral("Delete * from tblSettings Where Type='CATEGORYSTARTUP'"));
        setRow(QStringLiteral("CATEGORYSTARTUP"), startupCategory ? QStringLiteral("1") : QStringLiteral("0"));
        // Prompts are cleared so that each pass counts its own notice.
        prompts.clear();
        {
            // While this object lives, another writer holds the catalogue. The block's closing
            // brace releases it before the category row is counted.
            OtherWriter other(core::g().DatabasePath);
            // The start-up check reports the lock once. The open() after it must not report it
            // again, which the single prompt below confirms.
            ASSERT_TRUE(core::CatalogueInUse::checkAtOpening(db)); // as the start-up does
            open();
            // The category holds one song ID, so the category pass shows 1 row and the other pass
            // shows all 8.
            EXPECT_EQ(w->recordCount(), startupCategory ? 1 : 8);
            EXPECT_EQ(w->cmbSort->currentText(), QStringLiteral("Year"));
            EXPECT_TRUE(source().endsWith(QStringLiteral("Order By tblContacts!Year, Artist, SongName")))
                << source().toStdString();
            // Adding stays enabled even though the catalogue is locked by another writer.
            EXPECT_TRUE(w->cmdAdd->isEnabled());
            ASSERT_EQ(prompts.asked().size(), 1);
            EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Catalogue in use"));
            EXPECT_EQ(prompts.asked()[0].text, core::CatalogueInUse::noticeText(core::g().DatabasePath));
            EXPECT_FALSE(w->FirstActivation);
        }
        // The category row Show all could not delete is still there.
        EXPECT_EQ(rowCount(QStringLiteral("CATEGORY")), 1);
        // Closing before the next pass clears the where and category clauses, so the second pass
        // starts as a new program would.
        closeForNextStart();
    }
}

// The base fixture adds no songs, so this open meets an empty catalogue.
TEST_F(SongListTest, EmptyCatalogueSaysSoOnceAndDisablesPlay) {
    open();
    EXPECT_EQ(prompts.messageTexts(),
              QStringList{QStringLiteral("Add songs automatically by choosing one of the options on the File menu.")});
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Empty Database"));
    EXPECT_FALSE(w->cmdPlay->isEnabled());
    EXPECT_FALSE(w->cmdPlayAll->isEnabled());
    // The artist button stays hidden because there is no current song to name.
    EXPECT_TRUE(w->cmdShowArtistSongs->isHidden());
    EXPECT_EQ(rowCount(QStringLiteral("GRIDSORTORDER")), 0) << "a sort on an empty grid stores nothing";
    // A second activation of the same window must not repeat the empty-catalogue message.
    w->Form_Activate();
    EXPECT_EQ(prompts.messageTexts().size(), 1) << "only the first activation tells";
}

// Songs 7 and 5 go into category 1, so the category view holds two rows.
TEST_F(CatalogueTest, StartUpCategoryStaysOnScreenInTheStoredSort) {
    auto &db = *core::g().Db;
    db.execute(QStringLiteral("Insert Into tblCategoryDesc (CategoryDesc) Values ('Favourites')"));
    db.execute(QStringLiteral("Insert Into tblCategoryID (ID, CategoryNumber) Values (7, 1)"));
    db.execute(QStringLiteral("Insert Into tblCategoryID (ID, CategoryNumber) Values (5, 1)"));
    setRow(QStringLiteral("GRIDSORTORDER"), QStringLiteral("Artist"));
    struct Case {
        const char *stored;
        bool on;
    } cases[] = {{"1", true}, {"-1", true}, {"True", true}, {"0", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        // Both rows are deleted and rewritten on each pass, so one stored value is read per start.
        db.execute(QStringLiteral("Delete * from tblSettings Where Type='CATEGORYSTARTUP' Or Type='CATEGORY'"));
        setRow(QStringLiteral("CATEGORYSTARTUP"), QString::fromLatin1(c.stored));
        setRow(QStringLiteral("CATEGORY"), QStringLiteral("Favourites"), QStringLiteral(" CategoryNumber = 1 "));
        open();
        if (c.on) {
            // The category view reads the query, and its where text is kept as stored, blanks
            // included, before the stored Artist order.
            EXPECT_EQ(source(),
                      QStringLiteral("Select * from qryContacts Where CategoryNumber = 1   Order By Artist, SongName"));
            EXPECT_EQ(w->recordCount(), 2);
            EXPECT_EQ(w->lblCategory->text(), QStringLiteral("Favourites"));
            // In the category view, Show all's deletion of the CATEGORY row must not run at the
            // start.
            EXPECT_EQ(rowCount(QStringLiteral("CATEGORY")), 1) << "the remembered category survives the start";
            EXPECT_EQ(core::g().RecordSourceName, QStringLiteral("qryContacts"));
        } else {
            // When off, the all-songs view is shown and the remembered category row is removed.
            EXPECT_EQ(source(), QStringLiteral("Select * from  tblContacts  Order By Artist, SongName"));
            EXPECT_EQ(rowCount(QStringLiteral("CATEGORY")), 0);
        }
        EXPECT_TRUE(w->cmdAdd->isEnabled());
        EXPECT_TRUE(w->cmbSort->isEnabled());
        closeForNextStart();
    }
}

// A CATEGORY row with an empty condition cannot form a where clause.
TEST_F(CatalogueTest, RememberedCategoryThatCannotOpenShowsAllSongsAndIsForgotten) {
    setRow(QStringLiteral("GRIDSORTORDER"), QStringLiteral("Artist"));
    setRow(QStringLiteral("CATEGORYSTARTUP"), QStringLiteral("1"));
    // The condition is passed as an empty QString, unlike the " CategoryNumber = 1 " condition
    // used elsewhere.
    setRow(QStringLiteral("CATEGORY"), QStringLiteral("Favourites"), QString()); // no condition
    // The second start shows that the first one removed the row, so no start meets it again.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        open();
        EXPECT_EQ(source(), QStringLiteral("Select * from  tblContacts  Order By Artist, SongName"));
        EXPECT_EQ(w->recordCount(), 8);
        EXPECT_EQ(rowCount(QStringLiteral("CATEGORY")), 0);
        EXPECT_TRUE(w->lblCategory->text().isEmpty());
        EXPECT_EQ(core::g().RecordSourceName, QStringLiteral("tblContacts"));
        EXPECT_TRUE(w->cmdAdd->isEnabled());
        // The fallback to all songs is silent.
        EXPECT_TRUE(prompts.asked().isEmpty());
        closeForNextStart();
    }
}

// The form is built, loaded and activated by hand here, so the test can count the queries between
// load and activation.
TEST_F(CatalogueTest, StartRunsTheGridsQueryOnceInTheStoredSort) {
    auto &db = *core::g().Db;
    db.execute(QStringLiteral("Insert Into tblCategoryDesc (CategoryDesc) Values ('Favourites')"));
    db.execute(QStringLiteral("Insert Into tblCategoryID (ID, CategoryNumber) Values (7, 1)"));
    setRow(QStringLiteral("GRIDSORTORDER"), QStringLiteral("Year"));
    for (bool category : {false, true}) {
        SCOPED_TRACE(category);
        // The category rows are written only on the second pass and left in place; nothing deletes
        // them afterwards.
        if (category) {
            setRow(QStringLiteral("CATEGORYSTARTUP"), QStringLiteral("1"));
            setRow(QStringLiteral("CATEGORY"), QStringLiteral("Favourites"), QStringLiteral(" CategoryNumber = 1 "));
        }
        // The table recordset is opened as the start-up would before the window loads, since the
        // window reads it.
        core::g().ContactsTable = db.openRecordset(QStringLiteral("tblContacts"), platform::db::RecordsetType::Table);
        w = platform::ui::form<NameList>();
        QStringList run;
        // The signal fires each time the grid replaces its recordset, so `run` records every query
        // the grid actually runs.
        QObject::connect(w->Data1, &platform::ui::DataControl::recordsetReplaced, w,
                         [&] { run << w->Data1->recordSource(); });
        // The load only sets the record source text, in Song Name order, without the stored Year
        // sort.
        w->Form_Load();
        EXPECT_TRUE(run.isEmpty()) << "the load runs no query for the grid";
        EXPECT_EQ(source(),
                  category ? QStringLiteral("Select * from qryContacts Where CategoryNumber = 1  Order By SongName")
                           : QStringLiteral("Select * from tblContacts Order By SongName"));
        w->Form_Activate();
        // Activation must apply the stored sort in a single query; the join prints every query if
        // there were more.
        ASSERT_EQ(run.size(), 1) << run.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(run[0].endsWith(QStringLiteral(" Order By tblContacts!Year, Artist, SongName")));
        // Column 1 is the song name. Year order puts 1947 first for all songs, and the category of
        // ID 7 holds only the 2001 song.
        EXPECT_EQ(w->Table1->model()->index(0, 1).data().toString(),
                  category ? QStringLiteral("Zoo") : QStringLiteral("Édith"));
        closeForNextStart();
    }
}

TEST_F(CatalogueTest, F1IsDiscardedByTheWindowAndOtherKeysPass) {
    // Only Form_KeyDown is used, so the window need not be activated.
    open(false);
    // 112 is the key code this test treats as F1. Setting it to 0 tells the caller the key was
    // consumed.
    int k = 112;
    w->Form_KeyDown(k, 0);
    EXPECT_EQ(k, 0);
    // 65 is the code of "A", which must pass through unchanged.
    k = 65;
    w->Form_KeyDown(k, 0);
    EXPECT_EQ(k, 65);
}

// ---------------------------------------------------------------- sorts

TEST_F(CatalogueTest, EverySortReplacesTheTailStoresItsNameAndOrdersTheRowsCaseBlind) {
    // Every named sort is applied in turn on the same window, so each one replaces the tail the
    // one before it left.
    open();
    for (const auto &sort : SortOrders::all()) {
        SCOPED_TRACE(sort.name.toStdString());
        // Everything before the old tail is kept, its leading blank included.
        const QString before = source();
        // Choosing the sort works as if the user picked it in the list.
        w->setSortText(sort.name);
        EXPECT_EQ(source(), SortOrders::replaceOrderBy(before, sort.orderBy));
        EXPECT_TRUE(source().endsWith(sort.orderBy));
        // Whatever precedes the new tail, blanks trimmed, must still be the plain all-songs
        // select.
        EXPECT_EQ(source().left(source().size() - sort.orderBy.size()).trimmed(),
                  QStringLiteral("Select * from  tblContacts"));
        EXPECT_EQ(core::g().OrderByClause, sort.orderBy);
        EXPECT_EQ(rowName(QStringLiteral("GRIDSORTORDER")), sort.name);
        EXPECT_EQ(rowCount(QStringLiteral("GRIDSORTORDER")), 1);
        // The index is compared case-blind, since only the field matters for the seek.
        EXPECT_EQ(core::g().ContactsTable->index().toLower(), sort.index.toLower());
        // A sort counts as a date sort exactly when its name contains "DATE" in any case, and the
        // locate box then waits for a whole date.
        EXPECT_EQ(core::g().SortIsDate, sort.name.toUpper().contains(QLatin1String("DATE")));
        EXPECT_EQ(w->recordCount(), 8);
        // Each new sort starts the grid on its first row, the row the locate search starts from.
        EXPECT_EQ(w->Data1->recordset()->absolutePosition(), 0) << "the grid is back on its first row";
        bool desc = false;
        // Only the sort's first key is checked, since later keys only break ties.
        const QList<QVariant> keys = column(firstKey(sort.orderBy, &desc));
        for (int i = 1; i < keys.size(); ++i) {
            // For each neighbouring pair, an ascending key must not fall and a descending key must
            // not rise. The message names both rows.
            const int c = compare(keys[i - 1], keys[i]);
            EXPECT_TRUE(desc ? c >= 0 : c <= 0)
                << "rows " << i - 1 << " and " << i << ": " << keys[i - 1].toString().toStdString() << " / "
                << keys[i].toString().toStdString();
        }
    }
    EXPECT_TRUE(prompts.messageTexts().isEmpty()) << prompts.lastMessage().toStdString();
}

// Each case gives the first two rows of one sort, read by moving the current row one step.
TEST_F(CatalogueTest, SortFirstRowsFollowTheirKeys) {
    open();
    struct Case {
        const char *sort, *first, *second;
    } cases[] = {
        {"Artist", "apple", "Banana"}, // ABBA and abba are one artist, then by song
        {"Song Name", "apple", "Banana"},  {"Date Updated", "apple", "Yesterday"}, // newest first
        {"Track", "édith", "Édith"},       {"File Size", "Simple & Clean", "Yesterday"},
        {"Album Name", "apple", "Banana"},
    };
    // Track order puts track 1 before track 2, and File Size puts the 1.0 song before the 2.1
    // song.
    for (const auto &c : cases) {
        w->setSortText(QString::fromLatin1(c.sort));
        EXPECT_EQ(currentSong(), QString::fromUtf8(c.first)) << c.sort;
        w->Data1->moveNext();
        EXPECT_EQ(currentSong(), QString::fromUtf8(c.second)) << c.sort;
    }
    // The accented case variants of one artist stand together.
    w->setSortText(QStringLiteral("Artist"));
    // The whole artist column is read after the Artist sort.
    const QList<QVariant> artists = column(QStringLiteral("Artist"));
    const qsizetype at = artists.indexOf(QVariant(QStringLiteral("Édith Piaf")));
    ASSERT_GE(at, 0);
    // Either neighbour of the upper-case name may hold the lower-case one, since their order
    // depends on the song-name tie-break.
    EXPECT_TRUE(artists.value(at + 1).toString() == QStringLiteral("édith piaf") ||
                artists.value(at - 1).toString() == QStringLiteral("édith piaf"));
}

// The where part holds the words "Order By" inside a quoted value, so the tail search must not
// stop there.
TEST_F(CatalogueTest, SortKeepsTheWherePartOfAFilteredView) {
    open();
    w->Data1->setRecordSource(QStringLiteral(
        "Select * from  tblContacts Where Artist = \"Order By Me\" Or Artist = 'Zed'  Order By SongName "));
    w->Data1->refresh();
    w->setSortText(QStringLiteral("Year"));
    EXPECT_EQ(
        source(),
        QStringLiteral(
            "Select * from  tblContacts Where Artist = \"Order By Me\" Or Artist = 'Zed'   Order By tblContacts!Year, Artist, SongName"));
    // No song has the quoted artist, so only the song with the other artist is left.
    EXPECT_EQ(w->recordCount(), 1);
}

// When the filter leaves no rows, a new sort only changes the list's text.
TEST_F(CatalogueTest, SortOnAnEmptyViewChangesNothingButTheList) {
    open();
    w->Data1->setRecordSource(QStringLiteral("Select * from  tblContacts Where Artist = 'Nobody' Order By SongName"));
    w->Data1->refresh();
    w->setSortText(QStringLiteral("Genre"));
    EXPECT_EQ(w->cmbSort->currentText(), QStringLiteral("Genre"));
    // Neither the query nor the stored sort changes: the row still names Song Name.
    EXPECT_EQ(source(), QStringLiteral("Select * from  tblContacts Where Artist = 'Nobody' Order By SongName"));
    EXPECT_EQ(rowName(QStringLiteral("GRIDSORTORDER")), QStringLiteral("Song Name"));
}

TEST_F(CatalogueTest, SortButtonsSwapTheFirstTwoColumnsOnlyWhenNeeded) {
    open();
    // Sorting by artist moves Artist into the first data column, after Selected in column 0, with
    // its own caption, width and divider.
    w->cmdSortArtist_Click();
    EXPECT_EQ(w->Table1->columnDataField(1), QStringLiteral("Artist"));
    EXPECT_EQ(w->Table1->columnCaption(1), QStringLiteral("Artist/Performer"));
    // The widths are in twips: 3570 for the artist column and 4800 for the song name column now in
    // column 2.
    EXPECT_EQ(w->Table1->columnWidth(1), 3570);
    EXPECT_EQ(w->Table1->columnWidth(2), 4800);
    EXPECT_EQ(w->Table1->columnDividerStyle(1), platform::ui::DividerInset);
    EXPECT_TRUE(w->ColumnsChanged);
    EXPECT_EQ(w->cmbSort->currentText(), QStringLiteral("Artist"));
    // Each swap puts its own blank before the tail, so the blanks in front of " Order By" grow
    // with every swap and are asserted as they are.
    EXPECT_EQ(source(), QStringLiteral("Select * from  tblContacts   Order By Artist, SongName"));
    w->cmdSortArtist_Click();
    EXPECT_EQ(w->Table1->columnDataField(1), QStringLiteral("Artist")) << "a second press only sorts";
    EXPECT_EQ(w->Table1->columnDataField(2), QStringLiteral("SongName"));
    // The song button swaps back, with Song Name again in column 1 at 4800.
    w->cmdSortSong_Click();
    EXPECT_EQ(w->Table1->columnDataField(1), QStringLiteral("SongName"));
    EXPECT_EQ(w->Table1->columnWidth(1), 4800);
    EXPECT_TRUE(source().endsWith(QStringLiteral("tblContacts     Order By SongName, Artist")));
}

// ---------------------------------------------------------------- Show all

TEST_F(CatalogueTest, ShowAllResetsEveryPartAndForgetsTheCategory) {
    // Year is chosen first, so Show all must keep that sort while it resets everything else.
    open();
    w->setSortText(QStringLiteral("Year"));
    auto &s = core::g();
    // The shared state is set by hand as a category and a selected-only filter would leave it.
    s.RecordSourceName = QStringLiteral("qryContacts");
    s.WhereClause = QStringLiteral(" Where CategoryNumber = 1 ");
    s.CategoryClause = QStringLiteral(" CategoryNumber = 1 ");
    s.CriteriaClause = QStringLiteral("Year > 1960");
    s.SelectedClause = QStringLiteral(" And Selected < 'x' ");
    s.SelectedCount = 2;
    setRow(QStringLiteral("CATEGORY"), QStringLiteral("Favourites"), QStringLiteral(" CategoryNumber = 1 "));
    w->lblFilterMsg->setText(QStringLiteral("Showing selected records only."));
    w->lblFilterMsg->show();
    w->setCategoryCaption(QStringLiteral("Records containing x"));
    // Show all must also enable the sort list and the File menu again.
    w->cmbSort->setEnabled(false);
    w->File->setEnabled(false);

    // Show all rebuilds the source from the table name alone and re-applies the sort in use.
    w->ShowAllMenu_Click();

    EXPECT_EQ(source(), QStringLiteral("Select * from  tblContacts  Order By tblContacts!Year, Artist, SongName"));
    EXPECT_EQ(s.RecordSourceName, QStringLiteral("tblContacts"));
    EXPECT_TRUE(s.WhereClause.isEmpty());
    EXPECT_TRUE(s.CategoryClause.isEmpty());
    EXPECT_TRUE(s.CriteriaClause.isEmpty());
    EXPECT_TRUE(s.SelectedClause.isEmpty());
    EXPECT_EQ(rowCount(QStringLiteral("CATEGORY")), 0);
    EXPECT_TRUE(w->lblCategory->text().isEmpty());
    EXPECT_TRUE(w->lblFilterMsg->isHidden());
    // The filter message goes back to its default text, hidden, ready for the next filter.
    EXPECT_EQ(w->lblFilterMsg->text(), QStringLiteral("Filter is limiting records displayed."));
    EXPECT_FALSE(w->cmdShowSelected->isHidden());
    EXPECT_TRUE(w->cmdAdd->isEnabled());
    EXPECT_TRUE(w->cmbSort->isEnabled());
    EXPECT_TRUE(w->File->isEnabled());
    // The category row is deleted and all eight songs are back.
    EXPECT_EQ(w->recordCount(), 8);
}

TEST_F(CatalogueTest, ArtistButtonDoublesTheAmpersandOfTheFirstArtist) {
    open();
    // The new name begins with a digit, so it comes before every letter and that song becomes the
    // first row.
    core::g().Db->execute(
        QStringLiteral("Update tblContacts Set SongName = '0 First' Where Artist = 'Simon & Garfunkel'"));
    w->ShowAllMenu_Click();
    // The button names the first row's artist. A single "&" in a Qt button caption marks a
    // shortcut letter, so it is doubled to show one ampersand.
    EXPECT_EQ(w->cmdShowArtistSongs->text(), QStringLiteral("Show all songs by Simon && Garfunkel"));
    EXPECT_FALSE(w->cmdShowArtistSongs->isHidden());
    const TwRect r = w->controlRect(w->cmdShowArtistSongs);
    // The button's centre must lie within 1 twip of the window's centre.
    EXPECT_NEAR(r.Left + r.Width / 2, w->formWidth() / 2, 1) << "centred on the window";
}

// ---------------------------------------------------------------- column layout across restarts

TEST_F(CatalogueTest, SwappedColumnsComeBackAtTheNextStart) {
    open();
    // Swapping the columns sets ColumnsChanged, so the unload writes the layout file.
    w->cmdSortArtist_Click();
    // The reopen flag keeps the program running across the unload.
    core::g().ReopeningDatabase = true;
    platform::ui::unloadForm(w);
    platform::ui::flushUnloadedForms();
    ASSERT_TRUE(QFile::exists(core::g().DataFolder + QStringLiteral("tkcolumn.dat")));
    open();
    EXPECT_EQ(w->Table1->columnDataField(1), QStringLiteral("Artist"));
    EXPECT_EQ(w->Table1->columnWidth(1), 3570);
    EXPECT_EQ(w->Table1->columnDividerStyle(2), platform::ui::DividerInset);
    // The restored layout keeps the Selected column first and all 28 columns.
    EXPECT_EQ(w->Table1->columnDataField(0), QStringLiteral("Selected"));
    EXPECT_EQ(w->Table1->columnCount(), 28);
}

// Tablet mode shows the columns wider for its larger font; the file keeps the desktop widths.
// Columns the user resized in tablet mode were saved at their tablet widths, and desktop mode
// then showed them wider by as much as the tablet font runs wider; a column narrowed in tablet
// mode as far as its year goes must still show the year in desktop mode.
TEST_F(CatalogueTest, ColumnsResizedInTabletModeAreSavedAtTheirDesktopWidths) {
    // In tablet mode the grid shows widths multiplied by widthScale.
    open();
    w->TabletMode_Click();
    QHeaderView *head = w->Table1->horizontalHeader();
    const double scale = w->Table1->widthScale();
    // The test needs a scale clearly above 1, so that the saved width and the shown width differ
    // by more than the tolerances used below.
    ASSERT_GT(scale, 1.3);
    head->resizeSection(1, 400); // the user narrows Song Name
    head->resizeSection(3, 10);  // and Year as far as it goes
    // The header gives the narrowest size it allows, not 10, so the size it actually has is kept
    // for the check after the restart.
    const int year = head->sectionSize(3);
    ASSERT_TRUE(w->ColumnsChanged);
    core::g().ReopeningDatabase = true;
    platform::ui::unloadForm(w);
    platform::ui::flushUnloadedForms();

    // The TABLET row written by the mode switch brings tablet mode back with the new window.
    open(); // in tablet mode again
    head = w->Table1->horizontalHeader();
    // After the restart the pixel widths match, because the desktop width stored is scaled up
    // again by the same factor.
    EXPECT_NEAR(head->sectionSize(1), 400, 1);
    EXPECT_NEAR(head->sectionSize(3), year, 1);
    EXPECT_EQ(w->Table1->columnWidth(4), 3630) << "an untouched column keeps its width";
    w->DesktopMode_Click();
    // In desktop mode the width is the stored one: for example, at a scale of 1.4, 400 pixels
    // shows as about 286.
    EXPECT_NEAR(head->sectionSize(1), 400 / scale, 5);
    // Column 4 was never resized, so its stored 3630 twips are converted to pixels without any
    // scale.
    EXPECT_EQ(head->sectionSize(4), std::lround(3630 / w->Table1->twipsPerPixel())) << "the stored width, as it is";
    const QString shown = w->Table1->model()->index(0, 3).data().toString();
    // The year is four digits wide, so a cut column would show fewer.
    ASSERT_EQ(shown.size(), 4);
    // The margin is the room the cell keeps around its text: twice the focus frame's horizontal
    // margin plus one, and one pixel more.
    const int margins = 2 * (w->Table1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w->Table1) + 1) + 1;
    EXPECT_LE(QFontMetricsF(w->Table1->font(), w->Table1).horizontalAdvance(shown), head->sectionSize(3) - margins)
        << "the year is cut in desktop mode";
}

TEST_F(CatalogueTest, UnloadWithoutAChangeWritesNoLayout) {
    // Opening and unloading with no column changed leaves no file behind.
    open();
    platform::ui::unloadForm(w);
    EXPECT_FALSE(QFile::exists(core::g().DataFolder + QStringLiteral("tkcolumn.dat")));
}

// ---------------------------------------------------------------- unload

TEST_F(CatalogueTest, UnloadClearsEveryMarkClosesContactsTableAndEndsTheProgram) {
    open();
    // Two artists' songs are marked as selected before the unload.
    core::g().Db->execute(
        QStringLiteral("Update tblContacts Set Selected = 'x' Where Artist = 'Zed' Or Artist = 'ABBA'"));
    platform::ui::unloadForm(w);
    // A fresh query sees that the unload cleared every mark in the table.
    auto rs = core::g().Db->openRecordset(QStringLiteral("Select * from tblContacts Where Selected = 'x'"));
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_EQ(core::g().ContactsTable, nullptr);
    // A plain unload, with no reopen or compact flag, ends the program once.
    EXPECT_EQ(programEnded, 1);
}

TEST_F(CatalogueTest, CompactOrReopenKeepsTheProgramRunning) {
    open();
    // With the compact flag set, the unload must not end the program.
    w->CompactInProgress = true;
    platform::ui::unloadForm(w);
    platform::ui::flushUnloadedForms();
    open();
    // Setting the other name must set CompactInProgress as well, which the next line checks.
    w->CompactingDatabase = true; // the same flag under the maintenance commands' name
    EXPECT_TRUE(w->CompactInProgress);
    platform::ui::unloadForm(w);
    platform::ui::flushUnloadedForms();
    open();
    // The third unload runs under the reopen flag alone, and after all three the program has not
    // ended.
    core::g().ReopeningDatabase = true;
    platform::ui::unloadForm(w);
    EXPECT_EQ(programEnded, 0);
}

TEST_F(CatalogueTest, FailedLayoutWriteIsReportedAndTheUnloadGoesOn) {
    open();
    // The column swap makes the unload try to write the layout file.
    w->cmdSortArtist_Click();
    core::g().Db->execute(QStringLiteral("Update tblContacts Set Selected = 'x'"));
    testenv::writeFile(tmp.path() + QStringLiteral("/plain file"), "x");
    // The data folder is placed under a regular file, so the folder needed for the layout file
    // cannot be created.
    core::g().DataFolder = tmp.path() + QStringLiteral("/plain file/"); // cannot be made a folder
    platform::ui::unloadForm(w);
    // The failure is reported in a prompt titled for the layout.
    ASSERT_NE(prompts.lastAsked(), nullptr);
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Column layout not saved"));
    auto rs = core::g().Db->openRecordset(QStringLiteral("Select * from tblContacts Where Selected = 'x'"));
    // The marks are still cleared and the program still ends after the failed write.
    EXPECT_EQ(rs->recordCount(), 0);
    EXPECT_EQ(programEnded, 1);
}

TEST_F(CatalogueTest, RememberedWindowRectangleIsSavedUnlessTheOptionIsOff) {
    // The option must be on for the unload to store the rectangle.
    core::RegistryOptions::setRememberWindowSize(true);
    open();
    // The position and size are in pixels. They are stored in twips at 15 a pixel: 30 becomes 450,
    // 45 becomes 675 and 900 becomes 13500.
    w->move(30, 45);
    w->resize(900, 600);
    platform::ui::unloadForm(w);
    EXPECT_EQ(core::RegistryOptions::get(QStringLiteral("GridScreenLeft")), QStringLiteral("450"));
    EXPECT_EQ(core::RegistryOptions::get(QStringLiteral("GridScreenTop")), QStringLiteral("675"));
    EXPECT_EQ(core::RegistryOptions::get(QStringLiteral("GridScreenWidth")), QStringLiteral("13500"));
    platform::ui::flushUnloadedForms();
    // The next start reads the stored rectangle back. The menu entry then offers to turn the
    // option off.
    open();
    EXPECT_EQ(w->mnuOptionWindowSize->text(), QStringLiteral("Do not remember window size between sessions"));
    EXPECT_EQ(w->width(), 900);
    EXPECT_EQ(w->pos(), QPoint(30, 45));

    // Events are processed so that the window is maximized before the unload reads its geometry.
    w->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->isMaximized());
    ASSERT_NE(w->pos(), QPoint(30, 45));
    platform::ui::unloadForm(w);
    // A maximized window stores its normal geometry, so the stored values stay those of the
    // 900-pixel window.
    EXPECT_EQ(core::RegistryOptions::get(QStringLiteral("GridScreenLeft")), QStringLiteral("450"))
        << "a maximised window keeps the size the user restores to";
    EXPECT_EQ(core::RegistryOptions::get(QStringLiteral("GridScreenWidth")), QStringLiteral("13500"));
}

TEST_F(CatalogueTest, ARememberedSizeTooSmallForTheControlsOrNoSizeAtAllOpensTheDesignedSize) {
    // A fixed 1920 by 1080 screen keeps the designed and minimum sizes inside it on any machine.
    platform::ui::setAvailableScreenOverride(QRect(0, 0, 1920, 1080));
    using songlist::NameList;
    struct Case {
        const char *width, *height; // twips, as a damaged or hand-edited settings file holds them
        double shownWidth, shownHeight;
    };
    // The expected sizes are taken from the window's own constants, in twips.
    const double minWidth = NameList::MinimumWidth, designW = NameList::DesignWidth, designH = NameList::DesignHeight;
    const Case cases[] = {
        {"0", "-5", designW, designH},
        {"0", "9000", designW, 9000},
        {"12000", "-5", 12000, designH},
        {"15", "285", designW, designH},
        {"11940", "5000", minWidth, 5000},
        // No screen shows these: the height became a window of its menu bar alone.
        {"1e30", "1e30", designW, designH},
        {"inf", "nan", designW, designH},
        {"-1e30", "-inf", designW, designH},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        core::RegistryOptions::setRememberWindowSize(true);
        // The stored left and top are 600 twips each. The width and height from this placement are
        // overwritten by the text values on the next two lines.
        core::RegistryOptions::setGridScreenPlacement({600, 600, 1, 1});
        core::RegistryOptions::save(QStringLiteral("GridScreenWidth"), QString::fromLatin1(c.width));
        core::RegistryOptions::save(QStringLiteral("GridScreenHeight"), QString::fromLatin1(c.height));
        open();
        // The expected sizes go through the same twips-to-pixel conversion the window uses.
        EXPECT_EQ(w->width(), platform::ui::twipsToPixelsX(c.shownWidth));
        EXPECT_EQ(w->height(), platform::ui::twipsToPixelsY(c.shownHeight));
        closeForNextStart();
    }
}

TEST_F(CatalogueTest, WindowOpensInsideTheUsableScreenAtLargeScaling) {
    // 1920 x 1080 at 200 %: 960 x 540 logical pixels, less a panel of 30 at the top.
    const QRect area(0, 30, 960, 510);
    // The override is the usable area, 960 by 510 pixels from y 30, for every open in the loop.
    platform::ui::setAvailableScreenOverride(area);
    // The title bar's height is added to the window height, because the frame must fit inside the
    // area too.
    const int titleBar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    for (bool remember : {false, true}) {
        SCOPED_TRACE(remember);
        core::RegistryOptions::setRememberWindowSize(remember);
        if (remember) // a rectangle remembered above and left of the screen, larger than it
            core::RegistryOptions::setGridScreenPlacement({-3000, -1500, 20000, 14000});
        open();
        EXPECT_LE(w->width(), area.width());
        EXPECT_LE(w->height() + titleBar, area.height());
        EXPECT_GE(w->x(), area.left());
        EXPECT_GE(w->y(), area.top()) << "the title bar stays on the screen";
        // The bottom of the frame must not pass the area's last row. The area's bottom() is 539,
        // so the limit is 540.
        EXPECT_LE(w->y() + titleBar + w->height(), area.bottom() + 1);
        closeForNextStart();
    }
}

// ---------------------------------------------------------------- resize rule

TEST_F(CatalogueTest, ResizeRulePlacesTheGridAndTheBottomRow) {
    // Only the layout rule is run; the window need not be shown for it.
    open(false);
    // A font whose four lines fit the designed details box: the designed places.
    QFont small = w->txtName->font();
    small.setPointSize(6);
    w->txtName->setFont(small);
    // The rule is run for a window 15360 twips wide and 10000 high, without any real resize.
    w->layoutForSize(15360, 15360, 10000);
    // The grid keeps 120 twips at each side (15360 - 240 = 15120), starts at 1230 and is 6870
    // high.
    EXPECT_EQ(w->controlRect(w->Table1), (TwRect{120, 1230, 15120, 6870}));
    // The details box starts 80 twips below the grid's bottom (1230 + 6870 = 8100). Its background
    // starts 55 twips above the box.
    EXPECT_EQ(w->controlRect(w->txtName).Top, 8180);
    EXPECT_EQ(w->controlRect(w->txtName).Width, 14920);
    EXPECT_EQ(w->controlRect(w->TextBackground).Top, 8125);
    EXPECT_EQ(w->controlRect(w->cmdShowArtistSongs).Top, 9140);
    // The bottom row's top is 9470 twips: the grid's bottom plus 1370.
    const double row = 1230 + 6870 + 1370;
    for (auto [b, left] :
         {std::pair{w->cmdDelete, 4880.0}, {w->cmdAdd, 6280.0}, {w->cmdEdit, 7780.0}, {w->cmdExit, 9180.0}}) {
        EXPECT_EQ(w->controlRect(b).Top, row) << b->objectName().toStdString();
        EXPECT_EQ(w->controlRect(b).Left, left) << b->objectName().toStdString();
    }
    EXPECT_EQ(w->controlRect(w->cmdPlay).Left, 14060);
    EXPECT_EQ(w->controlRect(w->cmdPlayAll).Left, 13160);
    EXPECT_EQ(w->controlRect(w->cmbSort).Left, 13040);
    EXPECT_EQ(w->controlRect(w->lblSort).Left, 12590);
    EXPECT_EQ(w->controlRect(w->lblCategory).Left, 3340);
    EXPECT_EQ(w->controlRect(w->lblCategory).Width, 9650);
    // The show-selected button stands 75 twips above the row, and the count label 190 below its
    // top.
    EXPECT_EQ(w->controlRect(w->cmdShowSelected).Top, row - 75);
    EXPECT_EQ(w->controlRect(w->lblSelectedCount).Top, row + 190);
    // The filter message is 3900 wide and ends 300 twips from the right edge.
    EXPECT_EQ(w->controlRect(w->lblFilterMsg).Left, 15360 - 3900 - 300);

    // A font whose four lines need more makes the box higher and the grid lower by as much: the
    // artist button and the bottom row stay clear of the box and of each other.
    QFont big = small;
    big.setPointSize(14);
    // At 14 points the four lines no longer fit the designed box, so the rule makes the box
    // higher.
    w->txtName->setFont(big);
    w->layoutForSize(15360, 15360, 10000);
    const TwRect name = w->controlRect(w->txtName);
    ASSERT_GT(name.Height, NameList::NameBoxHeight);
    // The grid gives up exactly the box's extra height, so everything below it stays where the
    // small font left it.
    EXPECT_EQ(w->controlRect(w->Table1).Height, 6870 - (name.Height - NameList::NameBoxHeight));
    // The background stays 55 twips larger than the box on each side, 110 in all.
    EXPECT_EQ(w->controlRect(w->TextBackground).Height, name.Height + 110);
    const TwRect artist = w->controlRect(w->cmdShowArtistSongs);
    EXPECT_GT(artist.Top, name.Top + name.Height);
    EXPECT_LT(artist.Top + artist.Height, row);
    EXPECT_EQ(w->controlRect(w->cmdExit).Top, row);
}

// The song's details box was a few pixels too short for its four lines: a wheel turn over it
// scrolled its own text, hiding the song's name, where a turn anywhere else scrolls the grid.
TEST_F(CatalogueTest, WheelOverTheSongDetailsOrTheSortListIsLeftToTheWindowWithAllFourLinesInSight) {
    // The window must be shown and exposed for the box's viewport and scroll bar to have real
    // sizes.
    open();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // The box shows four lines, joined by three line breaks.
    ASSERT_EQ(w->txtName->toPlainText().count(QLatin1Char('\n')), 3);
    EXPECT_EQ(w->txtName->verticalScrollBar()->maximum(), 0) << "every line is in sight";
    // The point is near the top of the viewport's centre, inside the box.
    const QPoint local(w->txtName->viewport()->width() / 2, 2);
    QWheelEvent turn(local, w->txtName->viewport()->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->txtName->viewport(), &turn);
    // Left alone, a turn goes on to the box's parents up to the window, which scrolls the grid.
    EXPECT_FALSE(turn.isAccepted());
    // Because the box has nothing to scroll, its text does not move.
    EXPECT_EQ(w->txtName->verticalScrollBar()->value(), 0) << "the song's name stays on the first line";

    // Over the sort list, which the user is not working in, a turn scrolls the songs too: it
    // chose the next sort and stored it, re-sorting the list under the pointer.
    addSongs(60);
    w->ShowAllMenu_Click();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // The grid has the focus, as when the user scrolls the songs.
    w->Table1->setFocus();
    ASSERT_TRUE(w->Table1->hasFocus());
    const QPoint onList(w->cmbSort->width() / 2, w->cmbSort->height() / 2);
    QWheelEvent overList(onList, w->cmbSort->mapToGlobal(onList), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
    // Marked as coming from the mouse, the event goes through the same focus handling a real wheel
    // turn gets.
    QSpontaneKeyEvent::setSpontaneous(&overList); // as the mouse sends it, which may move the focus
    // notify delivers the event through the application's filters, as the event loop would.
    qApp->notify(w->cmbSort, &overList);
    EXPECT_EQ(w->cmbSort->currentText(), QStringLiteral("Song Name"));
    EXPECT_EQ(rowName(QStringLiteral("GRIDSORTORDER")), QStringLiteral("Song Name"));
    // Qt scrolls three lines per wheel notch by default, so the grid moves three rows.
    EXPECT_EQ(w->Table1->verticalScrollBar()->value(), 3) << "three rows down, as anywhere over the window";
}

TEST_F(CatalogueTest, ResizeRuleWidensANarrowWindowAndKeepsALowGrid) {
    // Only the layout rule is run; the window is not shown.
    open(false);
    QFont small = w->txtName->font(); // four lines fit the designed details box
    small.setPointSize(6);
    w->txtName->setFont(small);
    // Asked for 9000 twips, the rule widens the window to MinimumWidth.
    w->layoutForSize(9000, 9000, 10000);
    const double minimum = NameList::MinimumWidth;
    EXPECT_NEAR(w->formWidth(), minimum, 15) << "the minimum width is set on the window";
    // The grid keeps its 120-twip margins at the minimum width.
    EXPECT_EQ(w->controlRect(w->Table1).Width, minimum - 240);
    // The bottom buttons follow the same centring rule at the narrower width.
    EXPECT_EQ(w->controlRect(w->cmdDelete).Left, minimum / 2 - 2600 - 200);
    // At the minimum width no button covers another: the sort label and buttons, right-aligned,
    // covered PlayLists, Help and the exit sign of a window under 11940 twips.
    auto overlap = [this](QWidget *a, QWidget *b) {
        // Two rectangles overlap only when they share area. Edges that merely touch do not count.
        const TwRect r = w->controlRect(a), t = w->controlRect(b);
        return r.Left < t.Left + t.Width && t.Left < r.Left + r.Width && r.Top < t.Top + t.Height &&
               t.Top < r.Top + r.Height;
    };
    // Each sort control is checked against each top-row button.
    for (QWidget *sort : std::initializer_list<QWidget *>{w->lblSort, w->cmdSortSong, w->cmdSortArtist, w->cmbSort})
        for (QWidget *b : std::initializer_list<QWidget *>{w->cmdShowAll, w->cmdFind, w->cmdFilter, w->cmdCategory,
                                                           w->cmdAssignCatg, w->cmdCount, w->cmdNotes, w->cmdPictures,
                                                           w->cmdHelp, w->cmdPlayList, w->cmdExitSign})
            EXPECT_FALSE(overlap(sort, b)) << sort->objectName().toStdString() << " " << b->objectName().toStdString();
    // The bottom row's controls are checked pairwise.
    const QList<QWidget *> bottom{w->cmdShowSelected, w->cmdDelete,  w->cmdAdd, w->cmdEdit,
                                  w->cmdExit,         w->cmdPlayAll, w->cmdPlay};
    for (qsizetype i = 0; i < bottom.size(); ++i)
        for (qsizetype j = i + 1; j < bottom.size(); ++j)
            EXPECT_FALSE(overlap(bottom[i], bottom[j]))
                << bottom[i]->objectName().toStdString() << " " << bottom[j]->objectName().toStdString();
    const TwRect alpha = w->controlRect(w->FrameAlpha);
    // The filter message starts 100 twips to the right of the alphabet bar.
    EXPECT_EQ(w->controlRect(w->lblFilterMsg).Left, alpha.Left + alpha.Width + 100)
        << "the filter message stays clear of the alphabet bar";

    // The first call gives the designed layout that the next call compares against.
    w->layoutForSize(15360, 15360, 10000);
    w->layoutForSize(15360, 15360, 3100); // the grid would be 23 or less
    EXPECT_EQ(w->controlRect(w->Table1).Height, 6870) << "a grid too low keeps its height";
    EXPECT_EQ(w->controlRect(w->txtName).Top, 8180) << "the bottom controls still follow the grid";

    const TwRect before = w->controlRect(w->cmdExit);
    // At 3050 twips there is no room below the header, so every control keeps the rectangle the
    // last call gave it.
    w->layoutForSize(12000, 12000, 3050); // no room below the header: nothing is laid out
    EXPECT_EQ(w->controlRect(w->cmdExit), before);
}

// ---------------------------------------------------------------- modes

TEST_F(CatalogueTest, ModeSwitchSetsTheModeValuesAndTheTabletRow) {
    open();
    // The switch changes the grid's font and row height, the sort list's font and the locate box's
    // height, and stores the mode.
    w->TabletMode_Click();
    EXPECT_TRUE(core::g().TabletModeOn);
    EXPECT_DOUBLE_EQ(w->Table1->rowHeightTwips(), 400);
    EXPECT_EQ(w->Table1->font().pointSize(), 14);
    EXPECT_FALSE(w->Table1->font().bold());
    EXPECT_EQ(w->Table1->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(w->cmbSort->font().pointSize(), 14);
    EXPECT_EQ(w->controlRect(w->txtLocate).Height, 400);
    EXPECT_FALSE(w->TabletMode->isEnabled());
    EXPECT_TRUE(w->DesktopMode->isEnabled());
    EXPECT_EQ(rowName(QStringLiteral("TABLET")), QStringLiteral("True"));
    // A second click in tablet mode changes nothing and stores no second row.
    w->TabletMode_Click();
    EXPECT_DOUBLE_EQ(w->Table1->rowHeightTwips(), 400);
    EXPECT_EQ(rowCount(QStringLiteral("TABLET")), 1);

    w->DesktopMode_Click();
    EXPECT_FALSE(core::g().TabletModeOn);
    // The desktop row height is a fractional number of twips and is compared with
    // EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ(w->Table1->rowHeightTwips(), 225.0709);
    EXPECT_TRUE(w->txtLocate->font().bold());
    EXPECT_EQ(w->txtLocate->font().pointSize(), 8);
    EXPECT_EQ(w->controlRect(w->txtLocate).Height, 285);
    EXPECT_TRUE(w->TabletMode->isEnabled());
    EXPECT_FALSE(w->DesktopMode->isEnabled());
    // The same TABLET row is updated to hold "False".
    EXPECT_EQ(rowName(QStringLiteral("TABLET")), QStringLiteral("False"));
}

TEST_F(CatalogueTest, TabletRowSwitchesTheModeAtLoadInTheScreenFont) {
    // A stored TABLET row of "True" makes the load switch to tablet mode.
    setRow(QStringLiteral("TABLET"), QStringLiteral("True"));
    // The screen font name sets the font family of both the grid's cells and its header in tablet
    // mode.
    core::g().ScreenFontName = QStringLiteral("DejaVu Sans");
    open(false);
    EXPECT_TRUE(core::g().TabletModeOn);
    EXPECT_DOUBLE_EQ(w->Table1->rowHeightTwips(), 400);
    EXPECT_EQ(w->Table1->font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(w->Table1->headFont().family(), QStringLiteral("DejaVu Sans"));
}

// ---------------------------------------------------------------- options

TEST_F(CatalogueTest, BackgroundColourIsStoredOnlyWhenItChanges) {
    open();
    // The colour dialog answers with the colour the window already uses, so nothing is stored.
    prompts.answerColor(QColor(0x40, 0x80, 0x80)); // the colour already shown
    w->SelectColor_Click();
    EXPECT_EQ(rowCount(QStringLiteral("BACKCOLOR")), 0);
    // A cancelled dialog stores nothing either.
    prompts.answerColor(std::nullopt);
    w->SelectColor_Click();
    EXPECT_EQ(rowCount(QStringLiteral("BACKCOLOR")), 0);
    prompts.answerColor(QColor(0x11, 0x22, 0x33));
    w->SelectColor_Click();
    // The colour is stored as one number with red in the low byte: 0x11, 0x22, 0x33 becomes
    // 0x332211.
    EXPECT_EQ(rowName(QStringLiteral("BACKCOLOR")), QString::number(0x332211));
    w->RestoreColor_Click();
    // Restoring stores the default, 8421440 = 0x808040, which is the colour of the first case in
    // the same layout. It updates the row rather than deleting it.
    EXPECT_EQ(rowName(QStringLiteral("BACKCOLOR")), QStringLiteral("8421440"));
    w->RestoreColor_Click();
    EXPECT_EQ(rowCount(QStringLiteral("BACKCOLOR")), 1);

    // The stored number is changed in the table directly, and a new window reads it back as its
    // colour.
    core::g().Db->execute(QStringLiteral("Update tblSettings Set Name = '1122867' Where Type = 'BACKCOLOR'"));
    core::g().ReopeningDatabase = true;
    platform::ui::unloadForm(w);
    platform::ui::flushUnloadedForms();
    open(false);
    EXPECT_EQ(w->backColor(), 1122867);
}

TEST_F(CatalogueTest, ToggleOptionsKeepTheirStateInCaptionAndStore) {
    open();
    // The entry's caption always offers the opposite of the current state; after enabling, it
    // offers "Disable".
    w->GridEditMenu_Click();
    EXPECT_EQ(w->GridEditMenu->text(), QStringLiteral("Disable &Grid Editing"));
    EXPECT_TRUE(w->Table1->allowUpdate());
    w->GridEditMenu_Click();
    EXPECT_FALSE(w->Table1->allowUpdate());

    // The option is stored as "-1" for on and "0" for off.
    w->mnuOptionWindowSize_Click();
    EXPECT_EQ(core::RegistryOptions::get(QStringLiteral("Remember Window Size")), QStringLiteral("-1"));
    EXPECT_TRUE(core::g().RememberWindowSize);
    w->mnuOptionWindowSize_Click();
    EXPECT_EQ(core::RegistryOptions::get(QStringLiteral("Remember Window Size")), QStringLiteral("0"));

    // Turning off renaming asks for confirmation, and a No answer leaves the option unset.
    prompts.answer(platform::ui::Answer::No);
    w->mnuOptionFileRename_Click();
    EXPECT_EQ(w->mnuOptionFileRename->text(), QStringLiteral("Do not allow files to be renamed or moved ..."));
    EXPECT_TRUE(core::RegistryOptions::get(QStringLiteral("File Rename Disabled")).isEmpty());
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Do not allow files to be renamed or moved.  Are you sure?"));
    EXPECT_TRUE(prompts.lastMessage().startsWith(
        QStringLiteral("By choosing this option, you are preventing Orvalis from renaming a music file")));
    EXPECT_TRUE(prompts.lastMessage().endsWith(QStringLiteral("\r\n\r\nAre you sure you want to do this?")));
    prompts.answer(platform::ui::Answer::Yes);
    w->mnuOptionFileRename_Click();
    EXPECT_EQ(core::RegistryOptions::get(QStringLiteral("File Rename Disabled")), QStringLiteral("-1"));
    EXPECT_EQ(w->mnuOptionFileRename->text(), QStringLiteral("Allow files to be renamed or moved"));
    EXPECT_TRUE(core::g().FileRenameDisabled);
    // The prompt count is kept, to show that allowing renaming again asks nothing.
    const auto asked = prompts.asked().size();
    w->mnuOptionFileRename_Click();
    EXPECT_EQ(prompts.asked().size(), asked) << "allowing again asks nothing";
    EXPECT_EQ(core::RegistryOptions::get(QStringLiteral("File Rename Disabled")), QStringLiteral("0"));
    EXPECT_FALSE(core::g().FileRenameDisabled);

    // The reset sets both warning checkboxes, file name and path name, back to 0.
    core::RegistryOptions::save(QStringLiteral("Checkbox FileName Change Warning"), QStringLiteral("1"));
    w->mnuOptionsWarningMessagesReset_Click();
    EXPECT_EQ(core::RegistryOptions::get(QStringLiteral("Checkbox FileName Change Warning")), QStringLiteral("0"));
    EXPECT_EQ(core::RegistryOptions::get(QStringLiteral("Checkbox PathName Change Warning")), QStringLiteral("0"));
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("All warning messages will now appear."));
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Done"));
}

TEST_F(CatalogueTest, ToggleOptionsRefusedByTheStoreStayAsTheyWere) {
    open();
    // A folder where the settings file belongs: every write is refused, whoever runs the test.
    core::RegistryOptions::save(QStringLiteral("Remember Window Size"), QStringLiteral("0"));
    // This is the file QSettings uses for this organisation and application. It is replaced by a
    // folder of the same name.
    const QString file = QSettings(QStringLiteral("Orvalis"), QStringLiteral("Orvalis")).fileName();
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));
    const auto before = prompts.asked().size();

    // The refused write leaves the caption and the shared flag unchanged.
    w->mnuOptionWindowSize_Click();
    EXPECT_EQ(w->mnuOptionWindowSize->text(), QStringLiteral("Remember window size between sessions"));
    EXPECT_FALSE(core::g().RememberWindowSize);
    // The confirmation is still asked, and the refused write is then reported.
    prompts.answer(platform::ui::Answer::Yes);
    w->mnuOptionFileRename_Click();
    EXPECT_EQ(w->mnuOptionFileRename->text(), QStringLiteral("Do not allow files to be renamed or moved ..."));
    EXPECT_FALSE(core::g().FileRenameDisabled);
    w->mnuOptionsWarningMessagesReset_Click();
    QStringList titles;
    // The titles asked since `before` are joined in order, so the assertion covers every prompt
    // and its sequence.
    for (auto i = before; i < prompts.asked().size(); ++i)
        titles << prompts.asked().at(i).title;
    EXPECT_EQ(titles.join(QStringLiteral(" | ")),
              QStringLiteral("Settings not saved | Do not allow files to be renamed or moved.  Are you sure? | "
                             "Settings not saved | Settings not saved"))
        << "the reset claims no warning is back";
    // The folder is removed so the settings file can be written again after the test.
    QDir(file).removeRecursively();
}

TEST_F(CatalogueTest, ScrollBarWidthIsImportedIntoTheMetricsStoreAndTheFileRemoved) {
    open();
    // The file is written before each case, and every outcome must remove it.
    const QString file = core::g().DataFolder + QStringLiteral("ScrollbarWidthChange.txt");
    struct Case {
        std::optional<QString> answer;
        const char *metric;
        const char *title;
    } cases[] = {
        {QStringLiteral("300.6"), "-301", "Orvalis"},
        {QStringLiteral("120"), "-120", "Orvalis"},
        {QStringLiteral("1500"), "-1500", "Orvalis"},
        {QStringLiteral("1500.4"), nullptr, "Invalid value"},
        {QStringLiteral("119"), nullptr, "Invalid value"},
        {QStringLiteral("wide"), nullptr, "Invalid value"},
        {QStringLiteral("nan"), nullptr, "Invalid value"},
        {QStringLiteral("   "), nullptr, "Invalid value"},
        {std::nullopt, nullptr, nullptr},
        {QString(), nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer.value_or(QStringLiteral("<cancel>")).toStdString());
        // The metric is set to "unset" before each case, so a rejected value can be seen to change
        // nothing.
        platform::settings::setMetric(QStringLiteral("ScrollWidth"), QStringLiteral("unset"));
        testenv::writeFile(file, "left over");
        prompts.clear();
        prompts.answerInput(c.answer);
        w->ScrollBarWidth_Click();
        EXPECT_FALSE(QFile::exists(file));
        ASSERT_FALSE(prompts.asked().isEmpty());
        EXPECT_EQ(prompts.asked().first().title, QStringLiteral("Enter new scroll bar width"));
        // The box offers 252 as its default text.
        EXPECT_EQ(prompts.asked().first().inputRequest.defaultText, QStringLiteral("252"));
        if (c.metric) {
            EXPECT_EQ(platform::settings::metric(QStringLiteral("ScrollWidth")), QString::fromLatin1(c.metric));
            EXPECT_EQ(platform::settings::metric(QStringLiteral("ScrollHeight")), QString::fromLatin1(c.metric));
            // The message skips the leading minus sign (c.metric + 1) and shows the width as typed
            // after rounding.
            EXPECT_EQ(prompts.lastMessage(),
                      QStringLiteral(
                          "Scroll Bar Width changed to %1.\rThe change will take effect when Orvalis is next started.")
                          .arg(QString::fromLatin1(c.metric + 1)));
        } else {
            EXPECT_EQ(platform::settings::metric(QStringLiteral("ScrollWidth")), QStringLiteral("unset"));
        }
        if (c.title) {
            EXPECT_EQ(prompts.lastAsked()->title, QString::fromLatin1(c.title));
        } else {
            EXPECT_EQ(prompts.asked().size(), 1) << "cancel says nothing more";
        }
    }
    // The last case leaves "unset" in the store, which scrollBarWidth reports as no width.
    EXPECT_EQ(platform::settings::scrollBarWidth(), std::nullopt);
}

TEST_F(CatalogueTest, HelpOpensTheShippedHelpPageAndTheWebSite) {
    open();
    // The program folder points at the test binary's folder, where the help page is expected.
    core::g().ProgramFolderOverride = QCoreApplication::applicationDirPath(); // where the page is shipped
    w->cmdHelp_Click();
    w->HelpSystem->trigger();
    w->HelpGotoWebsite_Click();
    // The help button and the help menu action open the same local page; the website entry opens
    // the third address.
    ASSERT_EQ(prompts.openedUrls.size(), 3);
    EXPECT_TRUE(prompts.openedUrls[0].isLocalFile());
    EXPECT_TRUE(prompts.openedUrls[0].toLocalFile().endsWith(QStringLiteral("share/orvalis/help.html")));
    EXPECT_EQ(prompts.openedUrls[1], prompts.openedUrls[0]);
    EXPECT_EQ(prompts.openedUrls[2], QUrl(QStringLiteral("https://orvalis.example/")));
    EXPECT_TRUE(prompts.messageTexts().isEmpty());
}

TEST_F(CatalogueTest, WithoutABrowserHelpShowsInTheProgramsOwnWindow) {
    open();
    core::g().ProgramFolderOverride = QCoreApplication::applicationDirPath(); // where the page is shipped
    // The stub now refuses to open URLs, so the program must fall back to its own viewer.
    prompts.urlsOpen = false;
    w->cmdHelp_Click();
    EXPECT_TRUE(prompts.messageTexts().isEmpty());
    auto *help = platform::ui::findForm<core::HelpViewer>();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    // The viewer shows the same page the refused attempt tried to open.
    EXPECT_EQ(help->txtHelp->source(), prompts.openedUrls.value(0));
    const QString page = help->txtHelp->toPlainText();
    // Each section title must appear in the page's plain text.
    for (const char *section :
         {"What Orvalis does", "The main window", "Adding music", "The song editor", "Playing and play lists",
          "Categories and filters", "Pictures", "Reports", "Keeping the catalogue in order", "The keyboard"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(section))) << section;
    // Closing the viewer keeps it from outliving the test.
    help->close();
}

// The add button reacts to each change of the category label's text.
TEST_F(CatalogueTest, AddRuleFollowsEveryCaptionOfTheViewLabel) {
    open();
    struct Case {
        const char *caption;
        bool before, after;
    } cases[] = {
        {"Records containing abba", true, false}, // a find result: no adding
        {"Showing duplicates", false, false},     // a duplicate view leaves the button alone
        {"Showing duplicates", true, true},
        {"", false, true}, // anything else enables it
        {"Favourites", false, true},
    };
    for (const Case &c : cases) {
        // The button's state is set before each caption, so each case starts from a known state.
        w->cmdAdd->setEnabled(c.before);
        w->lblCategory->setText(QString::fromLatin1(c.caption)); // as other windows write it
        EXPECT_EQ(w->cmdAdd->isEnabled(), c.after) << c.caption;
    }
    w->lblCategory->setText(QStringLiteral("Records containing x"));
    // Clearing the label is a change of its text as well, and it enables adding.
    w->lblCategory->clear();
    EXPECT_TRUE(w->cmdAdd->isEnabled());
}

TEST_F(CatalogueTest, ControlsAndMenuEntriesCarryTheirNames) {
    // Only the names are checked; the window need not be shown.
    open(false);
    // Laid out by hand: the window's controls, as many as fit a line.
    // clang-format off
    for (const char *name : {"Data1", "Table1", "CMDialog1", "cmbSort", "txtLocate", "FrameAlpha", "lblFilterMsg",
                             "lblCategory", "lblSelectedCount", "txtName", "TextBackground", "txtSongAddedToPlaylist",
                             "cmdAdd", "cmdEdit", "cmdDelete", "cmdExit", "cmdExitSign", "cmdShowAll",
                             "cmdShowSelected", "cmdShowArtistSongs", "cmdFind", "cmdFilter", "cmdCategory",
                             "cmdAssignCatg", "cmdCount", "cmdNotes", "cmdPictures", "cmdHelp", "cmdPlay",
                             "cmdPlayAll", "cmdPlayList", "cmdSortArtist", "cmdSortSong"})
        EXPECT_NE(w->findChild<QObject *>(QString::fromLatin1(name)), nullptr) << name;
    // clang-format on
    EXPECT_EQ(w->findChildren<QLabel *>(QStringLiteral("lblAlphabet")).size(), 38);
    for (const char *name : {"ShowAllMenu", "GridEditMenu", "TabletMode", "DesktopMode", "ScrollBarWidth",
                             "mnuOptionFileRename", "HelpGotoWebsite", "mnuPopupDelete", "FileExit"})
        EXPECT_NE(w->findChild<QAction *>(QString::fromLatin1(name)), nullptr) << name;
    // An entry whose window is not built yet does nothing, without a message.
    w->findChild<QAction *>(QStringLiteral("mnuCompactDatabase"))->trigger();
    // Triggering the compact entry shows no prompt.
    EXPECT_TRUE(prompts.asked().isEmpty());
}

// ---------------------------------------------------------------- drawing

TEST_F(SongListTest, TenSongsAreDrawnInTheGrid) {
    // Ten songs, with "Song 0" first in Song Name order.
    addSongs(10);
    open();
    w->resize(1024, 740);
    w->show();
    // A short wait lets the shown window lay out and paint before the grab.
    QTest::qWait(50);
    ASSERT_EQ(w->Table1->model()->rowCount(), 10);
    const QImage img = w->Table1->viewport()->grab().toImage();
    ASSERT_FALSE(img.isNull());
    // Text is drawn: many dark pixels in the rows of the cells.
    int dark = 0;
    // Only the first ten rows are scanned, or less if the image is shorter.
    const int rowsHeight = std::min(img.height(), 10 * w->Table1->rowHeight(0));
    for (int y = 0; y < rowsHeight; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 100)
                ++dark;
    // More than 300 dark pixels means that text was drawn in the rows, not just empty cells.
    EXPECT_GT(dark, 300);
    EXPECT_EQ(w->Table1->model()->index(0, 1).data().toString(), QStringLiteral("Song 0"));
    // Hiding the window keeps it from staying on screen after the test.
    w->hide();
}

} // namespace
