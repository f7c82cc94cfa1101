// The player opened over the main window: it keeps the grid's record source of the moment it
// loaded, closing it leaves the main window and the program running, and its box about a missing
// sound output leaves it in front.
#include "common/FakeMediaPlayer.h"
#include "core/StartupHooks.h"
#include "platform/ui/PromptService.h"
#include "player/PlayCommands.h"
#include "player/PlayForm.h"
#include "songlist/OtherWindows.h"
#include "songlist/SongListFixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QWindow>

#include <cstdlib>

using core::g;

class PlayerOverMainWindowTest : public SongListTest {
protected:
    testenv::FakeMediaPlayers fakes;
};

TEST_F(PlayerOverMainWindowTest, KeepsTheGridsSourceAndClosingLeavesTheMainWindowOpen) {
    addSongs(3);
    open();
    const core::StartupHooks saved = core::hooks();
    QList<int> ended;
    core::hooks().endProgram = [&](int code) { ended << code; };
    const QString gridSource = source();
    auto &s = g();
    s.PlayFromMain = true;
    s.PlayPath = QStringLiteral("/m/song.mp3");
    s.PlayCaption = QStringLiteral("song.mp3");
    auto *p = platform::ui::form<player::PlayForm>();
    p->lbSongs->addItem(QStringLiteral("Song 1 <> Artist 1"));
    p->lbSongURL->addItem(s.PlayPath);
    EXPECT_EQ(p->PlayerRecordSource, gridSource);
    w->Data1->setRecordSource(QStringLiteral("Select * from tblContacts Where SongName='Song 2'"));
    EXPECT_EQ(p->PlayerRecordSource, gridSource) << "the source as it was when the player loaded";

    p->cmdExit->click();
    EXPECT_TRUE(ended.isEmpty());
    EXPECT_TRUE(platform::ui::isLoaded(w));
    EXPECT_EQ(s.PlayPath, QString());
    EXPECT_FALSE(s.PlayFromMain);
    EXPECT_FALSE(s.PlayerOpen);
    EXPECT_EQ(programEnded, 0);
    core::hooks() = saved;
}

// Play from the main window where there is no sound output (no sound card, as in a test or a
// virtual machine). The player opens at the screen's top left, over part of the main window, and
// its box saying so stands centred over the player, not over the main window; once the box is
// answered the player has the keyboard and stays in front, where the main window came back on
// top of it.
TEST_F(PlayerOverMainWindowTest, TheNoSoundOutputBoxStandsOverThePlayerAndLeavesItInFront) {
    player::registerPlayCommands();
    testenv::writeFile(tmp.file(QStringLiteral("song.mp3")), "x");
    addSong({{"SongName", QStringLiteral("Song")},
             {"PathName", tmp.path() + QStringLiteral("/")},
             {"FileName", QStringLiteral("song.mp3")}});
    platform::ui::setAvailableScreenOverride(QRect()); // the screen the windows are on
    open();
    w->show();
    w->activateWindow();
    const auto becomesActive = [](QWidget *window) {
        return QTest::qWaitFor([window] { return window->isActiveWindow(); }, 3000);
    };
    ASSERT_TRUE(becomesActive(w));
    // A real box, as the window manager handles it.
    platform::ui::setPrompts(nullptr);
    QWindow *boxOver = nullptr;
    QRect boxPlace;
    platform::ui::ScopedModalHook hook([&](QDialog *box) {
        boxOver = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        boxPlace = box->frameGeometry();
        EXPECT_TRUE(becomesActive(box));
        QTest::keyClick(box, Qt::Key_Return);
    });

    w->cmdPlay->click();
    auto *p = platform::ui::findForm<player::PlayForm>();
    ASSERT_TRUE(p);
    // At once, as the player finds it on opening, before the window manager made it active.
    fakes.last()->failNoSoundOutput();
    fakes.last()->deliver();
    platform::ui::setPrompts(&prompts);

    ASSERT_TRUE(boxOver) << "no box";
    EXPECT_EQ(boxOver, p->windowHandle()) << "the box belongs to the main window";
    // Centred before the window manager framed it: off by up to half its frame.
    const QPoint off = boxPlace.center() - p->frameGeometry().center();
    const int frame = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    EXPECT_TRUE(std::abs(off.x()) <= frame && std::abs(off.y()) <= frame)
        << "the box is not centred over the player: " << off.x() << ", " << off.y();
    EXPECT_TRUE(becomesActive(p)) << "the player lost the keyboard to the main window";
    QTest::qWait(150);
    EXPECT_TRUE(p->isActiveWindow());
    // Offscreen windows are not stacked; on a desktop the player is the window seen where the
    // two overlap.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        const QRect both = p->frameGeometry().intersected(w->frameGeometry());
        ASSERT_FALSE(both.isEmpty());
        EXPECT_EQ(QApplication::topLevelAt(both.center()), p) << "the main window stands over the player";
    }
    songlist::OtherWindows::clear();
}
