// Opening the editor: every field of a full and of a Null song, a new song blank or from the
// template, the views that restrict it, the play-list combo, its place on the screen, the
// opener, and the load's trap.
#include "EditorFixture.h"

#include "editor/EditorText.h"
#include "editor/RecordDisplay.h"
#include "import/GenreTable.h"
#include "import/ModM4ATags.h"
#include "platform/ui/Forms.h"
#include "platform/ui/OnScreenKeyboard.h"

#include <QAbstractItemView>
#include <QSet>
#include <QToolButton>

using editor::NameEdit;
namespace ui = platform::ui;

namespace {

// Opens the fully filled song and compares each box with its stored value, then the combos, dates,
// notes, button captions and the flags the load sets.
TEST_F(EditorTest, ViewEditShowsEveryFieldOfTheSong) {
    edit(idOf(QStringLiteral("Full Song")));
    ASSERT_TRUE(loaded);
    // Laid out by hand: the boxes and their texts, in the window's order.
    // clang-format off
    const std::pair<QLineEdit *, const char *> boxes[] = {
        {e->txtSongName, "Full Song"}, {e->txtID, "ID-1"}, {e->txtBPM, "120"}, {e->txtArtist, "The Artist"},
        {e->txtAlbum, "The Album"}, {e->txtComposer, "Composer"}, {e->txtFileName, "full.mp3"},
        {e->txtBitrate, "192 kbps"}, {e->txtDuration, "00:03:47"}, {e->txtTrackText, "7"},
        {e->txtFileSize, "4.1 MB"}, {e->txtYear, "1925"}, {e->txtDate2_Desc, "Recorded"},
        {e->txtMiscField1_Desc, "Mail"}, {e->txtMiscField1, "me@example.com"}, {e->txtMiscField2_Desc, "Site"},
        {e->txtMiscField2, "www.example.com"}, {e->txtMiscField3_Desc, "Other"}, {e->txtMiscField3, "plain"},
        {e->txtCode, "C1"}, {e->txtPic1File, "pic1.jpg"}, {e->txtPic8File, "pic8.jpg"}};
    // clang-format on
    for (const auto &[box, text] : boxes)
        EXPECT_EQ(box->text(), QString::fromLatin1(text)) << box->objectName().toStdString();
    // The folder box shows the fixture's music folder.
    EXPECT_EQ(e->txtPathName->text(), music);
    EXPECT_EQ(e->cmbGenre->currentText(), QStringLiteral("Rock"));
    // Index 2 is the "***" rating that the key tests also expect.
    EXPECT_EQ(e->cmbRating->currentIndex(), 2);
    // Dates keep their four-digit year (a two-digit one would come back as 2025), and the time
    // when it is not midnight.
    EXPECT_EQ(e->txtPurchaseDate->text(), QStringLiteral("3/4/1925"));
    // The time part is built with the current locale's short format, so the expected text matches
    // whatever locale the test runs under.
    EXPECT_EQ(e->txtDate2->text(),
              QStringLiteral("12/31/2024 ") + QLocale().toString(QTime(13, 45), QLocale::ShortFormat));
    // Only the date and hour prefix is fixed; the rest of the time format follows the locale.
    EXPECT_TRUE(e->lblDateUpdated->text().startsWith(QStringLiteral("1/2/2025 3:04")));
    EXPECT_EQ(e->txtNotes->toPlainText(), QStringLiteral("line one\nline two"));
    EXPECT_EQ(e->cmdBrowsePath->text(), QStringLiteral("Move"));
    EXPECT_EQ(e->cmdBrowseFile->text(), QStringLiteral("Rename"));
    EXPECT_TRUE(e->cmdEditTags->isEnabled());
    EXPECT_FALSE(e->cmdCategories->isHidden());
    EXPECT_FALSE(e->cmdWebLookup->isHidden());
    EXPECT_TRUE(e->cmdPlay->isEnabled());
    EXPECT_FALSE(core::g().RecordChanged);
    // The load leaves a locate criterion naming the loaded record's id.
    EXPECT_EQ(core::g().LocateCriteria, QStringLiteral("RecordID = %1").arg(idOf(QStringLiteral("Full Song"))));
    EXPECT_EQ(e->focusWidget(), e->txtSongName);
    EXPECT_EQ(e->lblTodaysDate->text(), editor::shortDate(QDate::currentDate()));
}

// A song with every field Null shows empty boxes, no genre or rating index and Browse captions.
// The misc labels fall back to "Misc Field N", without the period of a new record's design values.
TEST_F(EditorTest, NullSongShowsEmptyBoxesAndTheMiscLabelsOfViewEdit) {
    edit(nullSongId());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(e->cmbGenre->currentIndex(), -1);
    EXPECT_EQ(e->cmbGenre->currentText(), QString());
    EXPECT_EQ(e->cmbRating->currentIndex(), -1);
    for (QLineEdit *box : {e->txtSongName, e->txtPathName, e->txtFileName, e->txtPurchaseDate, e->txtDate2,
                           e->txtDate2_Desc, e->txtPic3File})
        EXPECT_EQ(box->text(), QString()) << box->objectName().toStdString();
    EXPECT_EQ(e->lblDateUpdated->text(), QString());
    EXPECT_EQ(e->txtMiscField1_Desc->text(), QStringLiteral("Misc Field 1"));
    EXPECT_EQ(e->txtMiscField2_Desc->text(), QStringLiteral("Misc Field 2"));
    EXPECT_EQ(e->txtMiscField3_Desc->text(), QStringLiteral("Misc Field 3"));
    EXPECT_EQ(e->cmdBrowsePath->text(), QStringLiteral("Browse"));
    EXPECT_EQ(e->cmdBrowseFile->text(), QStringLiteral("Browse"));
    EXPECT_FALSE(e->cmdEditTags->isEnabled());
    EXPECT_FALSE(core::g().RecordChanged);
}

TEST_F(EditorTest, GenreOutsideTheListShowsAsTextAndAnOddRatingAsAnExtraItem) {
    // "Zydeco" is not in the genre list and "6 stars" is not a rating, so the genre is kept as
    // edit text and the rating becomes a seventh item. Loading Full Song into the same window
    // drops that item, going back to six.
    addSong({{"SongName", QStringLiteral("Odd")},
             {"Genre", QStringLiteral("Zydeco")},
             {"Rating", QStringLiteral("6 stars")}});
    edit(idOf(QStringLiteral("Odd")));
    EXPECT_EQ(e->cmbGenre->currentText(), QStringLiteral("Zydeco"));
    EXPECT_EQ(e->cmbRating->currentText(), QStringLiteral("6 stars"));
    EXPECT_EQ(e->cmbRating->count(), 7);
    // The extra item belongs to that song only.
    go(idOf(QStringLiteral("Full Song")));
    e->MoveDataToForm();
    EXPECT_EQ(e->cmbRating->count(), 6);
    EXPECT_EQ(e->cmbRating->currentText(), QStringLiteral("***"));
}

// The stored 300-character name and 14-character ID are shown whole. The ID box then takes no more
// than the 14 it held, while a fresh record stops at 10. setBoxText lets the folder box hold a
// path of over 400 characters.
TEST_F(EditorTest, LongStoredValueIsShownWholeButTypingStopsAtTheLimit) {
    const QString longName(300, QLatin1Char('x'));
    addSong({{"SongName", longName}, {"ID", QStringLiteral("12345678901234")}});
    edit(idOf(longName));
    EXPECT_EQ(e->txtSongName->text(), longName);
    EXPECT_EQ(e->txtID->text(), QStringLiteral("12345678901234"));
    // Empties the box and puts the caret at its start so all 15 typed characters meet the limit.
    e->txtID->setText(QString());
    e->txtID->setCursorPosition(0);
    QTest::keyClicks(e->txtID, QStringLiteral("123456789012345"));
    EXPECT_EQ(e->txtID->text().size(), 14); // never longer than what was there
    // A fresh record types up to the box's own limit.
    go(idOf(QStringLiteral("Plain One")));
    e->MoveDataToForm();
    QTest::keyClicks(e->txtID, QStringLiteral("123456789012345"));
    EXPECT_EQ(e->txtID->text(), QStringLiteral("1234567890"));
    // Folder and file name take any length.
    const QString longPath = QStringLiteral("/") + QString(400, QLatin1Char('p')) + QStringLiteral("/");
    NameEdit::setBoxText(e->txtPathName, longPath);
    EXPECT_EQ(e->txtPathName->text(), longPath);
}

// A long title opened scrolled to its end, its first words hidden.
TEST_F(EditorTest, ALongSongNameOpensSelectedWithItsStartInView) {
    // The title is long enough to overflow the box. After opening, it must be fully selected with
    // the caret at 0 and the caret's rectangle inside the first quarter of the box, so its first
    // words are in view.
    const QString longName = QStringLiteral("A song whose title is so very long that the editor box cannot show it "
                                            "whole at once, not even close to it, however wide the window is made");
    addSong({{"SongName", longName}});
    edit(idOf(longName));
    showActive();
    ASSERT_TRUE(e->txtSongName->hasFocus());
    EXPECT_EQ(e->txtSongName->selectedText(), longName);
    EXPECT_EQ(e->txtSongName->cursorPosition(), 0);
    const QRect caret = e->txtSongName->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_LT(caret.left(), e->txtSongName->width() / 4) << "the start of the title is out of view";
    EXPECT_FALSE(core::g().RecordChanged);
}

// Id 0 opens a new record with no template set: design captions, no genre, and the tags, play,
// category and web buttons off or hidden. The grid stays on the row it was on.
TEST_F(EditorTest, AddWithoutTemplateShowsTheDesignValues) {
    open();
    go(idOf(QStringLiteral("Full Song")));
    edit(0);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(e->txtSongName->text(), QString());
    EXPECT_EQ(e->txtMiscField1_Desc->text(), QStringLiteral("Misc. Field 1"));
    EXPECT_EQ(e->txtMiscField3_Desc->text(), QStringLiteral("Misc. Field 3"));
    EXPECT_EQ(e->txtDate2_Desc->text(), QStringLiteral("Date 2"));
    EXPECT_EQ(e->cmbGenre->currentIndex(), -1);
    EXPECT_FALSE(e->cmdEditTags->isEnabled());
    EXPECT_FALSE(e->cmdPlay->isEnabled());
    EXPECT_TRUE(e->cmdCategories->isHidden());
    EXPECT_TRUE(e->cmdWebLookup->isHidden());
    EXPECT_EQ(e->cmdBrowsePath->text(), QStringLiteral("Browse"));
    EXPECT_EQ(e->cmdBrowseFile->text(), QStringLiteral("Browse"));
    EXPECT_FALSE(core::g().RecordChanged);
    EXPECT_EQ(currentId(), idOf(QStringLiteral("Full Song")));
}

// With a template set, the grid moves to the template's row. The song's own fields (name, ID, BPM,
// genre) are blanked while artist, labels and pictures are copied, and the blanking counts as a
// change.
TEST_F(EditorTest, AddFromTemplateBlanksTheSongsOwnFieldsAndCountsThatAsAChange) {
    open();
    go(idOf(QStringLiteral("Plain Two")));
    core::g().TemplateRecordId = idOf(QStringLiteral("Full Song"));
    edit(0);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(currentId(), idOf(QStringLiteral("Full Song"))); // the grid follows the template
    for (QLineEdit *box : {e->txtSongName, e->txtID, e->txtBPM})
        EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(e->cmbGenre->currentIndex(), -1);
    EXPECT_EQ(e->cmbGenre->currentText(), QString());
    EXPECT_EQ(e->txtArtist->text(), QStringLiteral("The Artist"));
    EXPECT_EQ(e->txtMiscField1_Desc->text(), QStringLiteral("Mail"));
    EXPECT_EQ(e->txtPic2File->text(), QStringLiteral("pic2.jpg"));
    EXPECT_EQ(e->cmdBrowsePath->text(), QStringLiteral("Move"));
    EXPECT_EQ(e->cmdBrowseFile->text(), QStringLiteral("Rename"));
    EXPECT_TRUE(e->cmdEditTags->isEnabled());
    EXPECT_FALSE(e->cmdPlay->isEnabled());
    EXPECT_TRUE(core::g().RecordChanged);
}

TEST_F(EditorTest, TemplateWithoutTheBlankedFieldsLeavesTheRecordUnchanged) {
    // This template has no song name, ID, BPM or genre, so blanking alters nothing and the record
    // stays unchanged. It is looked up by artist because it has no name to find it by.
    addSong({{"Artist", QStringLiteral("Template Artist")}, {"Duration", QStringLiteral("00:02:00")}});
    open();
    auto rs = core::g().Db->openRecordset(
        QStringLiteral("Select RecordID from tblContacts Where Artist = 'Template Artist'"));
    core::g().TemplateRecordId = rs->value(0).toLongLong();
    edit(0);
    EXPECT_EQ(e->txtArtist->text(), QStringLiteral("Template Artist"));
    EXPECT_EQ(e->txtDuration->text(), QStringLiteral("00:02:00"));
    EXPECT_FALSE(core::g().RecordChanged);
}

TEST_F(EditorTest, TemplateNotDisplayedIsForgottenAndTheRecordIsBlank) {
    // Template id 9999 matches no shown row. The load forgets it in memory but leaves the stored
    // TEMPLATE row as it was. The grid stays on Plain One and the new record shows design values.
    setRow(QStringLiteral("TEMPLATE RecordID"), QStringLiteral("9999"));
    open();
    go(idOf(QStringLiteral("Plain One")));
    core::g().TemplateRecordId = 9999;
    edit(0);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(core::g().TemplateRecordId, 0);
    EXPECT_EQ(rowName(QStringLiteral("TEMPLATE RecordID")), QStringLiteral("9999"));
    EXPECT_EQ(currentId(), idOf(QStringLiteral("Plain One")));
    EXPECT_EQ(e->txtDuration->text(), QString());
    EXPECT_EQ(e->txtMiscField2_Desc->text(), QStringLiteral("Misc. Field 2"));
}

TEST_F(EditorTest, RestrictedViewsHideOrDisableTheRecordCommands) {
    struct Case {
        const char *category, *filterMsg, *selected, *source;
        bool save, addNew, addVisible, deleteVisible;
    };
    // The first row is the unrestricted view. A category or filter message hides both Add and
    // Delete, and a selected clause hides only Add. The two duplicate queries keep both buttons
    // visible but disable Save and Add New.
    const Case cases[] = {
        {"", "", "", nullptr, true, true, true, true},
        {"Records containing \"x\"", "", "", nullptr, true, true, false, false},
        {"", "Records with invalid file names", "", nullptr, true, true, false, false},
        {"", "", " AND Selected = 'X'", nullptr, true, true, false, true},
        {"", "", "", "qryDuplicateSongs", false, false, true, true},
        {"", "", "", "qryShowDuplicatesToBeDeletedAlbum", false, false, true, true},
    };
    open();
    // Rows with no source get this saved normal source back, so each case starts from one
    // restriction only.
    const QString normal = w->Data1->recordSource();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.category) + c.filterMsg + c.selected + (c.source ? c.source : ""));
        w->lblCategory->setText(QString::fromUtf8(c.category));
        w->lblFilterMsg->setText(QString::fromUtf8(c.filterMsg));
        core::g().SelectedClause = QString::fromUtf8(c.selected);
        w->Data1->setRecordSource(c.source ? QString::fromLatin1(c.source) : normal);
        edit(idOf(QStringLiteral("Full Song")));
        EXPECT_EQ(e->cmdSave->isEnabled(), c.save);
        EXPECT_EQ(e->cmdAddNew->isEnabled(), c.addNew);
        EXPECT_EQ(!e->cmdAddNew->isHidden(), c.addVisible);
        EXPECT_EQ(!e->cmdDelete->isHidden(), c.deleteVisible);
        // Closed between cases so each edit() runs a fresh load with that case's settings.
        closeEditor();
    }
}

TEST_F(EditorTest, PlayListComboListsThePlayListsAndSetsBothToolTips) {
    open();
    edit(idOf(QStringLiteral("Full Song")));
    // No play lists: the current list is forgotten and the tips keep their design values.
    core::g().CurrentPlayList = QStringLiteral("Gone");
    closeEditor();
    edit(idOf(QStringLiteral("Full Song")));
    EXPECT_EQ(core::g().CurrentPlayList, QString());
    EXPECT_EQ(e->cmbHeader->count(), 0);
    EXPECT_EQ(e->cmdAddToPlaylist->toolTip(), QString());
    closeEditor();

    auto &db = *core::g().Db;
    // Two lists are inserted. The combo sorts them by name, so Morning comes first, and its item
    // data holds the list's number, 2 here. Nothing is selected, and both controls ask for a
    // choice.
    db.execute(QStringLiteral("Insert Into tblPlayListHeader (ListName) Values ('Road')"));
    db.execute(QStringLiteral("Insert Into tblPlayListHeader (ListName) Values ('Morning')"));
    edit(idOf(QStringLiteral("Full Song")));
    ASSERT_EQ(e->cmbHeader->count(), 2);
    EXPECT_EQ(e->cmbHeader->itemText(0), QStringLiteral("Morning"));
    EXPECT_EQ(e->cmbHeader->itemData(0).toInt(), 2);
    EXPECT_EQ(e->cmbHeader->currentIndex(), -1);
    EXPECT_EQ(e->cmdAddToPlaylist->toolTip(), QStringLiteral("Select a Play List from the drop-down list."));
    EXPECT_EQ(e->cmbHeader->toolTip(), QStringLiteral("Select a Play List from the drop-down list."));
    EXPECT_GE(e->cmbHeader->view()->minimumWidth(), 220);

    // Choosing Road and running the click handler stores it as the current list and puts it in
    // both tips. Reopening the editor shows the stored list in the combo's tip again.
    e->cmbHeader->setCurrentIndex(1);
    e->cmbHeader_Click();
    EXPECT_EQ(core::g().CurrentPlayList, QStringLiteral("Road"));
    EXPECT_EQ(e->cmdAddToPlaylist->toolTip(), QStringLiteral("Play List: Road"));
    EXPECT_EQ(e->cmbHeader->toolTip(), QStringLiteral("Play List: Road"));
    closeEditor();
    edit(idOf(QStringLiteral("Full Song")));
    EXPECT_EQ(e->cmbHeader->toolTip(), QStringLiteral("Play List: Road"));
}

TEST_F(EditorTest, FirstOpeningIsCentredLaterOnesOpenWhereTheLastClosed) {
    edit(idOf(QStringLiteral("Full Song")));
    // The first opening is centred to within a pixel. After a move to 1500 by 900 twips, closing
    // stores the place in twips, within 15 for pixel rounding. Once the unloaded form is flushed,
    // the next opening goes back to the stored place.
    const QRect screen = ui::screenRect(e);
    EXPECT_NEAR(e->x(), screen.left() + (screen.width() - e->width()) / 2, 1);
    e->move(ui::twipsToPixelsX(1500), ui::twipsToPixelsY(900));
    e->close();
    EXPECT_NEAR(core::g().EditorLeft, 1500, 15);
    EXPECT_NEAR(core::g().EditorTop, 900, 15);
    ui::flushUnloadedForms();
    edit(idOf(QStringLiteral("Full Song")));
    EXPECT_EQ(e->pos(), QPoint(ui::twipsToPixelsX(core::g().EditorLeft), ui::twipsToPixelsY(core::g().EditorTop)));
}

TEST_F(EditorTest, TabletModeOpensAtTheTopAndShowsTheKeyboardImage) {
    // In tablet mode the window opens 10 twips below the top of the screen, and the keyboard image
    // is shown. A click starts the launcher once; with tablet mode off, a click starts nothing.
    // The launcher is cleared at the end.
    core::g().TabletModeOn = true;
    int started = 0;
    ui::setOnScreenKeyboardLauncher([&] { ++started; });
    edit(idOf(QStringLiteral("Full Song")));
    EXPECT_EQ(e->y(), ui::screenRect(e).top() + ui::twipsToPixelsY(10));
    EXPECT_FALSE(e->ImageKeyboard->isHidden());
    EXPECT_EQ(e->ImageKeyboard->toolTip(), QStringLiteral("Display On-Screen Keyboard"));
    e->ImageKeyboard_Click();
    EXPECT_EQ(started, 1);
    core::g().TabletModeOn = false;
    e->ImageKeyboard_Click();
    EXPECT_EQ(started, 1);
    ui::setOnScreenKeyboardLauncher({});
}

// The screen's own lines and density decide, also where the desktop is scaled: a 768-line screen
// at 125 % lays windows out in 614 lines of 96 dots per inch.
TEST(EditorPlacement, OpensNearTheTopOnTabletsAndOnShortScreensAt120DotsPerInchScaledOrNot) {
    // The three numbers go to opensNearTop in this order. logicalHeight is the screen's lines
    // divided by the pixel ratio; for example, 768 lines at 1.25 give 614.
    struct Case {
        const char *what;
        bool tablet;
        double logicalDpi, pixelRatio;
        int logicalHeight;
        bool nearTop;
    };
    const Case cases[] = {
        {"768 lines at 96 dpi", false, 96, 1, 768, false},
        {"768 lines at 120 dpi", false, 120, 1, 768, true},
        {"768 lines scaled to 125 %", false, 96, 1.25, 614, true},
        {"1080 lines scaled to 125 %", false, 96, 1.25, 864, false},
        {"768 lines scaled to 150 %", false, 96, 1.5, 512, false},
        {"a tablet", true, 96, 1, 1080, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(editor::RecordDisplay::opensNearTop(c.tablet, c.logicalDpi, c.pixelRatio, c.logicalHeight), c.nearTop)
            << c.what;
}

TEST_F(EditorTest, DesktopModeHidesTheKeyboardImage) {
    edit(idOf(QStringLiteral("Full Song")));
    EXPECT_TRUE(e->ImageKeyboard->isHidden());
}

// moveLast then moveNext leaves the grid past its last row, so the load fails with error 3021.
// There is one OK-only message with no icon, and no save question despite the leftover changed
// flag. Nothing stays loaded once the form is flushed.
TEST_F(EditorTest, NoCurrentRowShowsTheTrapsMessageAndClosesWithoutWriting) {
    open();
    w->Data1->moveLast();
    w->Data1->moveNext(); // past the last row: no current row
    core::g().EditingExistingRecord = true;
    core::g().RecordChanged = true; // left over: the failed window still asks nothing
    e = ui::form<NameEdit>();
    EXPECT_FALSE(e->Form_Load());
    EXPECT_EQ(lastBox().text, QStringLiteral("No current record. - Error number:3021"));
    EXPECT_EQ(lastBox().buttons, ui::Buttons::OK);
    EXPECT_EQ(lastBox().icon, ui::Icon::None);
    EXPECT_EQ(prompts.asked().size(), 1);
    ui::flushUnloadedForms();
    EXPECT_FALSE(editorLoaded());
}

TEST_F(EditorTest, EnterInTheSearchBoxWithoutACurrentRowShowsTheTrapsMessage) {
    open();
    w->Data1->moveLast();
    w->Data1->moveNext();
    int shown = 0;
    ui::ScopedModalHook hook([&](QDialog *) { ++shown; });
    // 13 is the Return key code, passed by reference to the search box's key handler.
    int key = 13;
    w->txtLocate_KeyPress(key);
    // The trap's message goes through the prompt service only, and the modal hook counts no editor
    // shown.
    EXPECT_EQ(prompts.messageTexts(), QStringList{QStringLiteral("No current record. - Error number:3021")});
    EXPECT_EQ(shown, 0);
    ui::flushUnloadedForms();
    EXPECT_FALSE(editorLoaded());
}

TEST_F(EditorTest, SongDeletedMeanwhileShowsTheTrapsMessageAndWritesNothing) {
    open();
    go(idOf(QStringLiteral("Plain One")));
    // The current row is deleted under the grid before the load. The load then fails with some
    // error number, and the table still holds three rows, so nothing is written back.
    core::g().Db->execute(QStringLiteral("Delete * from tblContacts Where SongName = 'Plain One'"));
    core::g().EditingExistingRecord = true;
    e = ui::form<NameEdit>();
    EXPECT_FALSE(e->Form_Load());
    EXPECT_TRUE(lastBox().text.contains(QStringLiteral(" - Error number:"))) << lastBox().text.toStdString();
    ui::flushUnloadedForms();
    EXPECT_FALSE(editorLoaded());
    auto rs = core::g().Db->openRecordset(QStringLiteral("Select * from tblContacts"));
    EXPECT_EQ(rs->recordCount(), 3);
}

TEST_F(EditorTest, OpenerGivesTheCallersCaptionOrTheViewEditOne) {
    open();
    go(idOf(QStringLiteral("Full Song")));
    QStringList captions;
    // For each modal dialog, the hook records its caption and, for the editor, the song name. The
    // opener, Edit and Add each show one dialog: two with the View/Edit caption and Full Song,
    // then Add with an empty name.
    ui::ScopedModalHook hook([&](QDialog *d) {
        captions << d->windowTitle();
        if (auto *n = qobject_cast<NameEdit *>(d))
            captions << n->txtSongName->text();
    });
    core::g().EditingExistingRecord = true;
    songlist::OtherWindows::open(QString::fromLatin1(songlist::OtherWindows::NameEdit));
    EXPECT_FALSE(editorLoaded());
    w->cmdEdit_Click();
    w->cmdAdd_Click();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("View/Edit an Existing Record"), QStringLiteral("Full Song"),
                                     QStringLiteral("View/Edit an Existing Record"), QStringLiteral("Full Song"),
                                     QStringLiteral("Add a New Record"), QString()}));
}

// The genre list holds 148 items matching the import's genre table under keys "0" to "147",
// compared as sets after trimming. The rating list ends in a single blank. No push button is a
// default or auto-default one, so Enter cannot press any of them.
TEST_F(EditorTest, DesignValuesOfTheLists) {
    edit(idOf(QStringLiteral("Full Song")));
    ASSERT_EQ(e->cmbGenre->count(), 148);
    EXPECT_EQ(e->cmbGenre->itemText(0), QStringLiteral("A Cappella"));
    EXPECT_EQ(e->cmbGenre->itemText(147), QStringLiteral("Vocal"));
    EXPECT_TRUE(e->cmbGenre->isEditable());
    // The same names as the import's genre table, none with trailing blanks.
    import::ModM4ATags::LoadGenreTable();
    QSet<QString> table;
    for (int i = 0; i < 148; ++i)
        table.insert(import::GenreTable::instance().value(QString::number(i)).trimmed());
    QSet<QString> listed;
    for (int i = 0; i < 148; ++i) {
        listed.insert(e->cmbGenre->itemText(i));
        EXPECT_EQ(e->cmbGenre->itemText(i), e->cmbGenre->itemText(i).trimmed());
    }
    EXPECT_EQ(listed, table);
    ASSERT_EQ(e->cmbRating->count(), 6);
    EXPECT_EQ(e->cmbRating->itemText(5), QStringLiteral(" "));
    EXPECT_FALSE(e->cmbRating->isEditable());
    EXPECT_EQ(e->txtNotes->property("Tag").toString(), QStringLiteral("txtNotes"));
    EXPECT_EQ(e->cmbHeader->property("Tag").toString(), QStringLiteral("cmbHeader"));
    EXPECT_EQ(e->txtPic5File->property("Tag").toString(), QStringLiteral("5"));
    EXPECT_EQ(e->objectName(), QStringLiteral("NameEdit"));
    EXPECT_EQ(e->txtSongAddedToPlaylist->text(), QStringLiteral("Song added to Play List"));
    EXPECT_TRUE(e->txtSongAddedToPlaylist->isHidden());
    EXPECT_EQ(e->ProperFlag->text(), QStringLiteral("Capitalize"));
    EXPECT_TRUE(e->ProperFlag->isChecked());
    for (QPushButton *b : e->findChildren<QPushButton *>())
        EXPECT_FALSE(b->autoDefault() || b->isDefault()) << b->objectName().toStdString();
}

} // namespace
