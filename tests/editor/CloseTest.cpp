// Closing the editor: the two lose-changes questions and their answers, the views that never
// ask or take no typing, the grid finding the saved song again, the category window for a new song, and the main
// window shown again.
#include "EditorFixture.h"

using editor::NameEdit;
namespace ui = platform::ui;

namespace {

// Opening an untouched record and pressing Cancel closes with no question at all. The editor's
// unloading is checked only after flushUnloadedForms, as in every test here.
TEST_F(EditorTest, UnchangedRecordClosesWithoutAQuestion) {
    edit(idOf(QStringLiteral("Full Song")));
    e->cmdCancel_Click();
    EXPECT_TRUE(prompts.asked().isEmpty());
    ui::flushUnloadedForms();
    EXPECT_FALSE(editorLoaded());
}

// Typing into the artist box alone marks the record changed.
TEST_F(EditorTest, ChangedRecordAsksAndNoKeepsTheEdits) {
    edit(idOf(QStringLiteral("Full Song")));
    e->txtArtist->setText(QStringLiteral("Someone Else"));
    EXPECT_TRUE(core::g().RecordChanged);
    // The answer is set before the click that raises the question. No keeps the editor loaded with
    // the typed artist still in its box.
    prompts.answer(ui::Answer::No);
    e->cmdCancel_Click();
    const auto &box = lastBox();
    EXPECT_EQ(box.text, QStringLiteral("Lose any changes?"));
    EXPECT_EQ(box.title, QStringLiteral("Confirmation"));
    EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(box.icon, ui::Icon::Question);
    EXPECT_EQ(box.defaultButton, ui::DefaultButton::First);
    ui::flushUnloadedForms();
    ASSERT_TRUE(editorLoaded());
    EXPECT_EQ(e->txtArtist->text(), QStringLiteral("Someone Else"));

    // Yes discards the edits: the editor unloads and the stored artist is still the fixture's "The
    // Artist", so nothing was written.
    prompts.answer(ui::Answer::Yes);
    e->close();
    ui::flushUnloadedForms();
    EXPECT_FALSE(editorLoaded());
    auto rs =
        core::g().Db->openRecordset(QStringLiteral("Select Artist from tblContacts Where SongName = 'Full Song'"));
    EXPECT_EQ(rs->value(0).toString(), QStringLiteral("The Artist"));
}

// PictureChanged is set by hand here. With it set, closing asks the longer picture warning with an
// exclamation icon and the second button as default, where the plain question defaulted to the
// first.
TEST_F(EditorTest, ChangedPictureAsksTheStrongerQuestionWithNoAsDefault) {
    edit(idOf(QStringLiteral("Full Song")));
    e->txtPic1File->setText(QStringLiteral("new.jpg"));
    core::g().PictureChanged = true;
    prompts.answer(ui::Answer::No);
    e->close();
    const auto &box = lastBox();
    EXPECT_EQ(box.text, QStringLiteral("You changed a picture linked to this record.  If you proceed, the file names "
                                       "shown under the Picture buttons will revert to the OLD file names, causing "
                                       "confusion and breaking this picture link.  It is strongly recommended you "
                                       "click NO here and then SAVE this record instead.\r\rLose your changes?"));
    EXPECT_EQ(box.title, QStringLiteral(" Warning - Picture was changed"));
    EXPECT_EQ(box.icon, ui::Icon::Exclamation);
    EXPECT_EQ(box.defaultButton, ui::DefaultButton::Second);
    // No leaves the flag set. Only the Yes close clears it.
    EXPECT_TRUE(core::g().PictureChanged);
    ui::flushUnloadedForms();
    ASSERT_TRUE(editorLoaded());
    prompts.answer(ui::Answer::Yes);
    e->close();
    EXPECT_FALSE(core::g().PictureChanged);
}

// While the grid's record source is qryDuplicateSongs, even a changed artist closes without a
// question and unloads the editor.
TEST_F(EditorTest, DuplicateViewsNeverAsk) {
    open();
    w->Data1->setRecordSource(QStringLiteral("qryDuplicateSongs"));
    edit(idOf(QStringLiteral("Full Song")));
    e->txtArtist->setText(QStringLiteral("Changed"));
    e->close();
    EXPECT_TRUE(prompts.asked().isEmpty());
    ui::flushUnloadedForms();
    EXPECT_FALSE(editorLoaded());
}

// In the duplicates view, keys clicked into the artist and notes boxes leave their text as it was.
// Each listed line edit is read-only and the combos and browse buttons are disabled. The streamed
// object name identifies a failing control.
TEST_F(EditorTest, DuplicateViewsShowTheRecordInBoxesThatTakeNoTyping) {
    open();
    w->Data1->setRecordSource(QStringLiteral("qryDuplicateSongs"));
    edit(idOf(QStringLiteral("Full Song")));
    const QString artist = e->txtArtist->text();
    QTest::keyClicks(e->txtArtist, QStringLiteral("typed"));
    QTest::keyClicks(e->txtNotes, QStringLiteral("typed"));
    EXPECT_EQ(e->txtArtist->text(), artist);
    EXPECT_FALSE(e->txtNotes->toPlainText().contains(QStringLiteral("typed")));
    for (QLineEdit *box : {e->txtSongName, e->txtPathName, e->txtFileName, e->txtYear, e->txtMiscField1_Desc,
                           e->txtCode, e->txtPic1File})
        EXPECT_TRUE(box->isReadOnly()) << box->objectName().toStdString();
    for (QWidget *control :
         std::initializer_list<QWidget *>{e->cmbGenre, e->cmbRating, e->cmdBrowseFile, e->cmdBrowsePath})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    closeEditor();

    // Any other view takes typing again.
    w->ShowAllMenu_Click();
    // Once ShowAllMenu_Click has switched the grid away from duplicates, a freshly loaded editor
    // takes typing again.
    edit(idOf(QStringLiteral("Full Song")));
    EXPECT_FALSE(e->txtArtist->isReadOnly());
    EXPECT_FALSE(e->txtNotes->isReadOnly());
    EXPECT_TRUE(e->cmbGenre->isEnabled());
}

// The window's place is stored in twips even when No cancels the close. The 15-twip tolerance
// allows for rounding when twips become pixels and back.
TEST_F(EditorTest, PositionIsKeptEvenWhenTheClosingIsCancelled) {
    edit(idOf(QStringLiteral("Full Song")));
    e->move(ui::twipsToPixelsX(3000), ui::twipsToPixelsY(1200));
    e->txtArtist->setText(QStringLiteral("Changed"));
    prompts.answer(ui::Answer::No);
    e->close();
    EXPECT_NEAR(core::g().EditorLeft, 3000, 15);
    EXPECT_NEAR(core::g().EditorTop, 1200, 15);
}

// Each case leaves the state as a successful save would, then closes. CategoryAssign opens only
// for a new record with AssignCatgOnAdd 1 and a name that is not all blanks. In the first case all
// three hold. The blank name, the 0 and the existing record each stop it.
TEST_F(EditorTest, AfterASaveTheGridFindsTheSavedSongAndANewOneGetsItsCategories) {
    struct Case {
        bool newRecord;
        int assign;
        const char *name;
        bool categoriesOpen;
    };
    const Case cases[] = {
        {true, 1, "New Song", true},
        {true, 1, "   ", false}, // a name of blanks only
        {true, 0, "New Song", false},
        {false, 1, "New Song", false},
    };
    standIn(songlist::OtherWindows::CategoryAssign);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // opened is cleared per case, so the check sees only this case's opening.
        opened.clear();
        edit(idOf(QStringLiteral("Full Song")));
        auto &s = core::g();
        s.RecordSaved = true;
        s.NewRecordAdded = c.newRecord;
        s.AssignCatgOnAdd = c.assign;
        // The saved id is Plain Two while the grid is moved to its first row. Finding Plain Two
        // current after the close shows that the close looked the saved song up again.
        s.LastSavedRecordId = idOf(QStringLiteral("Plain Two"));
        s.PlayFromMain = true;
        NameEdit::setBoxText(e->txtSongName, QString::fromLatin1(c.name));
        s.RecordChanged = false; // as a successful write leaves it
        w->Data1->moveFirst();
        e->close();
        EXPECT_TRUE(prompts.asked().isEmpty());
        EXPECT_EQ(currentId(), idOf(QStringLiteral("Plain Two")));
        EXPECT_EQ(opened.contains(QStringLiteral("CategoryAssign")), c.categoriesOpen);
        // Every case also clears NewRecordAdded, PictureChanged and PlayFromMain, and shows the
        // main window again.
        EXPECT_FALSE(s.NewRecordAdded);
        EXPECT_FALSE(s.PictureChanged);
        EXPECT_FALSE(s.PlayFromMain);
        EXPECT_TRUE(w->isVisible());
        ui::flushUnloadedForms();
        EXPECT_FALSE(editorLoaded());
    }
}

// Escape in either box goes through the same close as close(). With No the question appears and
// the editor stays visible. With Yes it unloads. showActive gives the editor the focus the key
// clicks need.
TEST_F(EditorTest, EscapeClosesThroughTheCloseSequence) {
    edit(idOf(QStringLiteral("Full Song")));
    showActive();
    e->txtArtist->setText(QStringLiteral("Changed"));
    prompts.answer(ui::Answer::No);
    QTest::keyClick(e->txtArtist, Qt::Key_Escape);
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("Lose any changes?"));
    EXPECT_TRUE(e->isVisible());
    prompts.answer(ui::Answer::Yes);
    QTest::keyClick(e->txtNotes, Qt::Key_Escape);
    ui::flushUnloadedForms();
    EXPECT_FALSE(editorLoaded());
}

} // namespace
