// The CSV export: the header texts, quoting without doubling, line ends inside notes, dates in
// two locales and without one, the grid's order and current row, Cancel, and a failed export (a
// missing column, a full disk) that keeps the file the user had.
#include "ReportsFixture.h"
#include "common/FileSizeLimit.h"

#include "core/CommonDialogControl.h"
#include "core/StartFolders.h"
#include "reports/CsvExport.h"
#include "songlist/NameList.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMenu>

#include <sqlite3.h>

using reports::CsvExport;
namespace ui = platform::ui;

namespace {
const QByteArray Header21 =
    "\"SongName\",\"Artist\",\"Composer\",\"AlbumName\",\"Year\",\"Genre\",\"Duration\",\"Rating\",\"PathName\","
    "\"FileName\",\"Date Record Last Updated\",\"DatePurchased\",\"Date2_Desc\",\"Date2\",\"MiscField1_Desc\","
    "\"MiscField1\",\"MiscField2_Desc\",\"MiscField2\",\"MiscField3_Desc\",\"MiscField3\",\"Code\"";
}

class CsvTest : public ReportsTest {
protected:
    QByteArray exportFile(bool withNotes, const QString &name = QStringLiteral("out.csv")) {
        path = tmp.file(name);
        prompts.answerFile(path);
        if (withNotes)
            w->ExportWithNotes_Click();
        else
            w->Export_Click();
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QList<QByteArray> fileLines(const QByteArray &bytes) {
        QList<QByteArray> l = bytes.split('\n');
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }
    QString path;
};

TEST_F(CsvTest, HeaderQuotingAndNotesSpanningLines) {
    // A NUL inside a value went into the file as a NUL byte, which ends the text for many readers.
    song(QStringLiteral("  Say \"Hi\"  "), QStringLiteral("Zoë, \"Z\""),
         {{"Year", QStringLiteral("1999")},
          {"Code", QStringLiteral("A") + QChar(0) + QStringLiteral("B")},
          {"Notes", QStringLiteral("first\r\nsecond, \"third\"")}});
    open();
    const QByteArray plain = exportFile(false);
    EXPECT_EQ(prompts.asked().first().text,
              QStringLiteral("This feature will export data from all displayed records to a comma-separated-value text "
                             "file.  This file can be used for mail merge with most word processors, or imported into "
                             "many spreadsheet or database programs.  Proceed?"));
    const auto &dlg = prompts.asked()[1].file;
    EXPECT_EQ(dlg.fileName, QStringLiteral("SongOut.csv"));
    EXPECT_EQ(dlg.filterIndex, 2);
    EXPECT_EQ(dlg.title, QStringLiteral("Save As"));
    EXPECT_TRUE(dlg.overwritePrompt);
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("The exported records are located in file ") + path);
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Export completed"));
    EXPECT_EQ(prompts.lastAsked()->icon, ui::Icon::Information);

    EXPECT_TRUE(plain.startsWith(Header21 + "\r\n"));
    EXPECT_FALSE(plain.startsWith("\xEF\xBB\xBF"));
    const QByteArray row = plain.mid(Header21.size() + 2);
    EXPECT_TRUE(row.startsWith(QStringLiteral("\"Say 'Hi'\",\"Zoë, 'Z'\",\"\",\"\",\"1999\",").toUtf8()))
        << row.constData();
    EXPECT_TRUE(row.endsWith(",\"AB\"\r\n"));
    EXPECT_FALSE(plain.contains('\0'));
    EXPECT_EQ(row.count(','), 20 + 1); // 20 separators and the comma inside the artist

    const QByteArray withNotes = exportFile(true, QStringLiteral("notes.csv"));
    EXPECT_TRUE(withNotes.startsWith(Header21 + ",\"Notes\"\r\n"));
    EXPECT_TRUE(withNotes.endsWith(",\"first\r\nsecond, 'third'\"\r\n")) << withNotes.constData();
}

// Song names and the other texts come from the tags of downloaded files, and a spreadsheet
// opening the file ran a song named "=1+2" as a formula. Every text column writes such a value
// with an apostrophe in front; signed plain numbers and a sign alone stay numbers and text.
TEST_F(CsvTest, ValuesASpreadsheetWouldRunAsFormulasGetAnApostrophe) {
    const struct {
        const char *value, *cell;
    } cases[] = {
        {"=1+2", "'=1+2"},
        {"  =1+2  ", "'=1+2"}, // trimmed first
        {"=HYPERLINK(\"http://x.test/\")", "'=HYPERLINK('http://x.test/')"},
        {"=", "'="},
        {"@", "'@"},
        {"@SUM(1)", "'@SUM(1)"},
        {"\t=1", "'\t=1"},
        {"\r=1", "'\r=1"},
        {"+1+2", "'+1+2"},
        {"-1+2", "'-1+2"},
        {"-5+1", "'-5+1"},
        {"--5", "'--5"},
        {"+-5", "'+-5"},
        {"- 5", "'- 5"},
        {"-1e5", "'-1e5"},
        {"-1.2.3", "'-1.2.3"},
        {"-.", "'-."},
        {"-A", "'-A"},
        {"-", "-"},
        {"+", "+"},
        {"-5", "-5"},
        {"+44", "+44"},
        {" -5 ", "-5"},
        {"-1.5", "-1.5"},
        {"-.5", "-.5"},
        {"5-3", "5-3"},
        {"a=b", "a=b"},
        {"\"=1\"", "'=1'"}, // the quote, made an apostrophe, already makes it text
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CsvExport::textValue(QString::fromLatin1(c.value)), QString::fromLatin1(c.cell)) << c.value;
    // A NUL is dropped before the check, so it cannot hide a formula behind it.
    EXPECT_EQ(CsvExport::textValue(QChar(0) + QStringLiteral("=1+2")), QStringLiteral("'=1+2"));

    song(QStringLiteral("=1+2"), QStringLiteral("@x"),
         {{"Composer", QStringLiteral("-5")},
          {"AlbumName", QStringLiteral("+44")},
          {"Year", QStringLiteral("-")},
          {"Genre", QStringLiteral("-Pop")},
          {"Duration", QStringLiteral("+1")},
          {"Rating", QStringLiteral("=2")},
          {"PathName", QStringLiteral("/m/")},
          {"FileName", QStringLiteral("-x.mp3")},
          {"Date2_Desc", QStringLiteral("\t=3")},
          {"MiscField1_Desc", QStringLiteral("@A1")},
          {"MiscField1", QStringLiteral("-1e5")},
          {"MiscField2_Desc", QStringLiteral("+")},
          {"MiscField2", QStringLiteral("=A1")},
          {"MiscField3_Desc", QStringLiteral("--5")},
          {"MiscField3", QStringLiteral("-1.5")},
          {"Code", QStringLiteral("+A")},
          {"Notes", QStringLiteral("=HYPERLINK(\"http://x.test/\")")}});
    open();
    const QList<QByteArray> l = fileLines(exportFile(true));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[1].toStdString(),
              std::string("\"'=1+2\",\"'@x\",\"-5\",\"+44\",\"-\",\"'-Pop\",\"+1\",\"'=2\",\"/m/\",\"'-x.mp3\","
                          "\"\",\"\",\"'\t=3\",\"\",\"'@A1\",\"'-1e5\",\"+\",\"'=A1\",\"'--5\",\"-1.5\",\"'+A\","
                          "\"'=HYPERLINK('http://x.test/')\"\r"));
}

TEST_F(CsvTest, DatesInTheUsersShortDateWithFourDigitYearsAndIsoWithoutALocale) {
    song(QStringLiteral("Dated"), QStringLiteral("A"),
         {{"DateUpdated", QDateTime(QDate(1925, 3, 4), QTime(13, 45, 10))},
          {"PurchaseDate", QDateTime(QDate(2024, 12, 31), QTime(0, 0))}});
    open();
    setLocale(QLocale::English, QLocale::UnitedStates);
    QList<QByteArray> l = fileLines(exportFile(false));
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l[1].contains(",\"3/4/1925\",\"12/31/2024\",\"\",\"\",")) << l[1].constData();
    setLocale(QLocale::German, QLocale::Germany);
    l = fileLines(exportFile(false, QStringLiteral("de.csv")));
    EXPECT_TRUE(l[1].contains(",\"04.03.1925\",\"31.12.2024\",\"\",\"\",")) << l[1].constData();
    // With no locale set the short date would name the month ("4 Mar 1925"): numeric ISO dates instead.
    setLocale(QLocale::C, QLocale::AnyTerritory);
    l = fileLines(exportFile(false, QStringLiteral("c.csv")));
    EXPECT_TRUE(l[1].contains(",\"1925-03-04\",\"2024-12-31\",\"\",\"\",")) << l[1].constData();

    EXPECT_EQ(CsvExport::dateValue(QVariant()), QString());
    EXPECT_EQ(CsvExport::dateValue(QStringLiteral("   ")), QString());
    EXPECT_EQ(CsvExport::dateValue(QStringLiteral("2020-02-29"), QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("2/29/2020"));

    // A date column of a catalogue from elsewhere may hold any text: a double quote in it ended
    // the value early and shifted every later column, and a formula went out to be run.
    song(QStringLiteral("Undated"), QStringLiteral("B"));
    ASSERT_EQ(sqlite3_exec(core::g().Db->handle(),
                           "UPDATE tblContacts SET PurchaseDate = ' =1+2 ', Date2 = 'Spring \"72\"' "
                           "WHERE SongName = 'Undated'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    w->Data1->refresh();
    l = fileLines(exportFile(false, QStringLiteral("text.csv")));
    ASSERT_EQ(l.size(), 3);
    EXPECT_TRUE(l[2].startsWith("\"Undated\",")) << l[2].constData();
    EXPECT_TRUE(l[2].contains(",\"'=1+2\",\"\",\"Spring '72'\",")) << l[2].constData();
    EXPECT_EQ(l[2].count("\""), 2 * 21) << l[2].constData();
}

TEST_F(CsvTest, ExportFollowsTheGridsViewAndOrderAndKeepsItsRow) {
    song(QStringLiteral("Alpha"), QStringLiteral("X"));
    song(QStringLiteral("Beta"), QStringLiteral("Y"));
    song(QStringLiteral("Gamma"), QStringLiteral("X"));
    auto &db = *core::g().Db;
    db.execute(QStringLiteral("Insert Into tblCategoryDesc (CategoryNumber, CategoryDesc) Values (7, 'Seven')"));
    db.execute(QStringLiteral("Insert Into tblCategoryID (ID, CategoryNumber) Values (1, 7)"));
    db.execute(QStringLiteral("Insert Into tblCategoryID (ID, CategoryNumber) Values (3, 7)"));
    open();
    view(QStringLiteral("Select * from  qryContacts Where CategoryNumber = 7  Order By SongName Desc"));
    w->Data1->moveLast();
    const QString before = currentSong();
    int moves = 0;
    QObject::connect(w->Data1, &ui::DataControl::currentRowMoved, [&moves] { ++moves; });
    const QList<QByteArray> l = fileLines(exportFile(false));
    ASSERT_EQ(l.size(), 3);
    EXPECT_TRUE(l[1].startsWith("\"Gamma\",\"X\""));
    EXPECT_TRUE(l[2].startsWith("\"Alpha\",\"X\""));
    EXPECT_EQ(currentSong(), before);
    EXPECT_EQ(moves, 0);
}

TEST_F(CsvTest, CancelWritesNothingAndNoRowsAsksNothing) {
    open();
    prompts.clear(); // the empty catalogue's notice
    w->Export_Click();
    EXPECT_TRUE(prompts.asked().isEmpty());
    song(QStringLiteral("One"), QStringLiteral("A"));
    w->ShowAllMenu_Click();
    w->Export_Click(); // the dialog cancelled
    EXPECT_EQ(prompts.asked().size(), 2);
    EXPECT_EQ(prompts.asked()[1].file.filter, QStringLiteral("All Files (*.*)|*.*|csv Files (*.csv)|*.csv"));
    EXPECT_TRUE(QDir(tmp.path()).entryList({QStringLiteral("*.csv")}).isEmpty());
    prompts.clear();
    prompts.answer(ui::Answer::No);
    w->ExportWithNotes_Click();
    EXPECT_EQ(prompts.asked().size(), 1);

    // A pattern typed as the name was written as a file of that name.
    expectPatternNamesRefused(prompts, tmp.path(), {"*.csv", "Song?Out.csv"}, [&] { w->Export_Click(); });
}

TEST_F(CsvTest, SaveStartsInTheMusicFolderThenWhereTheLastExportWentThisRun) {
    open();
    song(QStringLiteral("One"), QStringLiteral("A"));
    w->ShowAllMenu_Click();
    QDir().mkpath(tmp.file(QStringLiteral("kept")));
    exportFile(false, QStringLiteral("kept/out.csv"));
    prompts.answerFile(std::nullopt);
    w->Export_Click();
    EXPECT_EQ(saveDialogStarts(prompts), (QStringList{core::StartFolders::music(), tmp.file(QStringLiteral("kept"))}));
}

TEST_F(CsvTest, FailedExportKeepsTheOldFileAndShowsTheError) {
    song(QStringLiteral("One"), QStringLiteral("A"));
    open();
    const QString target = tmp.file(QStringLiteral("keep.csv"));
    testenv::writeFile(target, "old contents");
    // A view without the exported columns fails after the file was opened.
    view(QStringLiteral("Select SongName, Artist from tblContacts"));
    exportFile(false, QStringLiteral("keep.csv"));
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("Item not found in this collection: 'Composer'."));
    EXPECT_EQ(prompts.lastAsked()->buttons, ui::Buttons::OK);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old contents"));
    EXPECT_EQ(QDir(tmp.path()).entryList({QStringLiteral("keep*")}).size(), 1);
    EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);

    prompts.clear();
    w->ShowAllMenu_Click();
    exportFile(false, QStringLiteral("no/such/folder/x.csv"));
    EXPECT_TRUE(prompts.lastMessage().contains(QStringLiteral("x.csv"))) << prompts.lastMessage().toStdString();
}

// A full disk met while the last bytes are flushed was reported as a finished export, and an
// empty file took the place of the old one. Both a short export (held in the write buffer until
// the end) and a long one (whose rows reach the disk as they go) keep the old file and say why.
TEST_F(CsvTest, AFullDiskKeepsTheOldFileAndSaysTheDiskIsFull) {
    song(QStringLiteral("One"), QStringLiteral("A"));
    open();
    const QString target = tmp.file(QStringLiteral("keep.csv"));
    for (const int songs : {1, 400}) {
        SCOPED_TRACE(songs);
        for (int i = 1; i < songs; ++i)
            song(QStringLiteral("Song %1 with a name long enough to fill a buffer").arg(i), QStringLiteral("A"));
        w->ShowAllMenu_Click();
        testenv::writeFile(target, "old contents");
        prompts.clear();
        {
            FileSizeLimit full(64);
            exportFile(false, QStringLiteral("keep.csv"));
        }
        EXPECT_EQ(prompts.lastMessage(),
                  QStringLiteral("Cannot write ") + target + QStringLiteral(": the disk is full"));
        EXPECT_NE(prompts.lastAsked()->title, QStringLiteral("Export completed"));
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("old contents"));
        EXPECT_EQ(QDir(tmp.path()).entryList({QStringLiteral("keep*")}, QDir::Files | QDir::Hidden).size(), 1);
    }
}

TEST_F(CsvTest, ReportsMenuHoldsBothExportsAndTheFileMenuNone) {
    open();
    EXPECT_TRUE(w->ReportsMenu->actions().contains(w->Export));
    EXPECT_TRUE(w->ReportsMenu->actions().contains(w->ExportWithNotes));
    EXPECT_FALSE(w->File->actions().contains(w->Export));
    EXPECT_FALSE(w->File->actions().contains(w->ExportWithNotes));
}
