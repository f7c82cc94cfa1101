// The song editor's Play: the song the editor's boxes name goes to a new player, the editor
// stays open and usable beside it, and the main window stays hidden until the editor closes.
#include "editor/EditorFixture.h"

#include "common/FakeMediaPlayer.h"
#include "player/PlayCommands.h"
#include "player/PlayForm.h"

#include <QListWidget>

using core::g;
using player::PlayForm;
namespace ui = platform::ui;

namespace {

// Fixture for the editor's Play button: the editor fixture's setup runs first, then the play
// commands are registered, so cmdPlay has something to reach in every test.
class EditorPlayTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        player::registerPlayCommands();
    }
    // Only looks a PlayForm up; null means no player was opened, which the first test relies on
    // after each failed Play.
    PlayForm *player() const { return ui::findForm<PlayForm>(); }
    testenv::FakeMediaPlayers fakes;
};

// Three rows: a name of one space, a file that was never written, and an empty name; each one must
// fail the same way.
TEST_F(EditorPlayTest, ABlankNameOrAMissingFileIsNamedAndThePlayerIsLeftAlone) {
    const struct {
        const char *folder, *file;
    } rows[] = {{"/music/", " "}, {"/music/", "deleted.mp3"}, {"/music/", ""}};
    for (const auto &row : rows) {
        // The editor is opened afresh on each row, because closeEditor ends every pass.
        edit(idOf(QStringLiteral("Full Song")));
        const QString folder = tmp.path() + QString::fromUtf8(row.folder);
        e->txtPathName->setText(folder);
        e->txtFileName->setText(QString::fromUtf8(row.file));
        // Only the box raised by this Play is counted.
        prompts.clear();
        e->cmdPlay->click();
        EXPECT_FALSE(player());
        ASSERT_EQ(prompts.asked().size(), 1);
        EXPECT_EQ(lastBox().title, QStringLiteral("File not found to play"));
        // The quoted path is the folder and the name joined as typed, so the one-space row shows
        // the folder followed by a space before the closing quote.
        EXPECT_TRUE(lastBox().text.startsWith(QStringLiteral("\"") + folder + QString::fromUtf8(row.file) +
                                              QStringLiteral("\"\r\nnot found.\r\n")));
        EXPECT_TRUE(lastBox().text.endsWith(QStringLiteral("\"Change Music File Locations\" from the Edit menu.")));
        // A failed Play never marks the song as played from the editor.
        EXPECT_FALSE(g().PlayFromEditor);
        closeEditor();
    }
}

TEST_F(EditorPlayTest, PlayFromTheEditorOpenedByViewEditLeavesBothWindowsUsable) {
    open();
    go(idOf(QStringLiteral("Full Song")));
    // A player already playing another song.
    g().PlayFromMain = true;
    g().PlayPath = QStringLiteral("/m/other.mp3");
    // form creates a player here; the new Play must build a different one, checked below.
    auto *old = ui::form<PlayForm>();
    old->lbSongs->addItem(QStringLiteral("Other"));
    old->lbSongURL->addItem(g().PlayPath);
    old->show();

    bool flagWhileModal = false;
    // The editor opened by View/Edit is shown modally, so its clicks are made from inside that
    // modal display; any other dialog passes through untouched.
    ui::ScopedModalHook hook([&](QDialog *d) {
        auto *ed = qobject_cast<editor::NameEdit *>(d);
        if (!ed)
            return;
        ed->txtFileName->setText(QStringLiteral("full.mp3")); // as saved; the path comes from the boxes
        ed->cmdPlay->click();
        // Read while still modal, because View/Edit clears the flag once the editor's modal
        // display returns.
        flagWhileModal = g().PlayFromEditor;
    });
    w->cmdEdit->click();
    EXPECT_TRUE(flagWhileModal);
    EXPECT_FALSE(g().PlayFromEditor) << "View/Edit, resuming, clears it";
    EXPECT_TRUE(g().EditingExistingRecord) << "left as it was";

    PlayForm *p = player();
    ASSERT_TRUE(p);
    EXPECT_NE(p, old);
    EXPECT_EQ(p->lbSongs->count(), 1);
    EXPECT_EQ(p->lbSongs->item(0)->text(), QStringLiteral("Full Song <> The Artist"));
    // The URL is the fixture's music folder, taken from the path box, joined to the typed file
    // name.
    EXPECT_EQ(p->lbSongURL->item(0)->text(), music + QStringLiteral("full.mp3"));
    EXPECT_EQ(p->windowTitle(), QStringLiteral("full.mp3"));
    // One song alone: the list modes are hidden.
    EXPECT_TRUE(p->cbShuffle->isHidden());
    EXPECT_TRUE(p->cbSkipDups->isHidden());
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(w->isVisible()) << "the main window hides";

    // Lets the editor's reshow run; it comes back non-modal, so the main and player windows take
    // input.
    QCoreApplication::processEvents();
    auto *ed = ui::findForm<editor::NameEdit>();
    ASSERT_TRUE(ed);
    EXPECT_TRUE(ed->isVisible()) << "shown again once its modal display ended";
    EXPECT_EQ(ed->windowModality(), Qt::NonModal);
    EXPECT_FALSE(QApplication::activeModalWidget());

    // A second Play replaces the player with this song alone.
    prompts.clear();
    ed->cmdPlay->click();
    QCoreApplication::processEvents();
    // No "Already playing" box this time, unlike a second click made during the handover.
    EXPECT_TRUE(prompts.asked().isEmpty());
    ASSERT_TRUE(player());
    EXPECT_EQ(player()->lbSongs->count(), 1);
    EXPECT_TRUE(ed->isVisible());

    // Closing the editor brings the main window back; the player plays on.
    g().RecordChanged = false;
    ed->close();
    // Unloading the closed editor is what brings the main window back.
    ui::flushUnloadedForms();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(player());
}

TEST_F(EditorPlayTest, ASecondPlayDuringTheHandOverIsRefused) {
    open();
    go(idOf(QStringLiteral("Full Song")));
    ui::ScopedModalHook hook([&](QDialog *d) {
        auto *ed = qobject_cast<editor::NameEdit *>(d);
        if (!ed)
            return;
        ed->cmdPlay->click();
        // Exactly one box comes from these two clicks, the second click's refusal; the editor
        // still shows again afterwards.
        ed->cmdPlay->click(); // before the editor has shown again
    });
    w->cmdEdit->click();
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(lastBox().text, QStringLiteral("Already playing a song."));
    EXPECT_EQ(lastBox().title, QStringLiteral("Error"));
    EXPECT_EQ(lastBox().icon, ui::Icon::Exclamation);
    QCoreApplication::processEvents();
    ASSERT_TRUE(ui::findForm<editor::NameEdit>());
    EXPECT_TRUE(ui::findForm<editor::NameEdit>()->isVisible());
}

} // namespace
