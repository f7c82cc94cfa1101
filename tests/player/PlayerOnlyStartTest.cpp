// The player-only start: a music file on the command line opens the player alone, without a
// catalogue, with the catalogue's controls hidden; closing it ends the program. A missing file
// or one the player cannot open is said, not left to an empty player.
#include "player/PlayerFixture.h"

#include "core/Main.h"
#include "core/SingleInstance.h"
#include "platform/media/QtMediaPlayer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

using core::g;
using player::PlayForm;
using namespace platform::ui;

namespace {

// Fixture for the program's start from a music file: it counts main-window showings through the
// start hook instead of showing one, and routes the player-only start to player::showPlayerOnly,
// so each test can tell which of the two starts Main took.
class PlayerOnlyStartTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // Every test begins as a fresh run; the music-file loop calls newRun again for each name
        // it tries.
        newRun();
        // Only counted, so a test can require mainWindowShown to stay 0 after a player-only start.
        core::hooks().showMainWindow = [this] { ++mainWindowShown; };
        core::hooks().showPlayerOnly = [](const QString &path) { player::showPlayerOnly(path); };
    }
    void TearDown() override {
        // The single-instance hold that a start may take is released before the base fixture tears
        // down, as newRun also does before each start.
        core::singleInstance().release();
        PlayerTest::TearDown();
    }
    // A fresh start of the program: no catalogue open, nothing set.
    void newRun() {
        core::singleInstance().release();
        core::resetState();
        // The program folder points into the test's temporary folder and is created there, so
        // whatever the start writes beside the program stays inside the test.
        g().ProgramFolderOverride = tmp.path() + "/bin";
        QDir().mkpath(g().ProgramFolderOverride);
    }
    int mainWindowShown = 0;
};

} // namespace

TEST_F(PlayerOnlyStartTest, MusicFileOpensThePlayerAloneAndClosingItEndsTheProgram) {
    // Names with spaces, '#', '&', single quotes, accented letters, an upper-case extension and a
    // double quote inside the name; each must reach the player's lists and the media player
    // unchanged.
    const QString names[] = {
        tmp.path() + QStringLiteral("/plain.mp3"),
        tmp.path() + QStringLiteral("/My Song #1 & 'Friends' \u00e9t\u00e9.FLAC"),
        tmp.path() + QStringLiteral("/Quote \"real\".mp3"),
    };
    for (const QString &name : names) {
        testenv::writeFile(name, "sound");
        // Cleared for each name, so the check that closing gives exactly {0} sees only this
        // round's end code.
        endCodes.clear();
        newRun();
        int shown = 0;
        // Runs while the player is shown modally, so every check here sees the open window before
        // Main returns.
        ScopedModalHook hook([&](QDialog *d) {
            ++shown;
            auto *w = qobject_cast<PlayForm *>(d);
            ASSERT_TRUE(w);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Orvalis Player"));
            ASSERT_EQ(w->lbSongs->count(), 1);
            EXPECT_EQ(w->lbSongs->item(0)->text(), name);
            ASSERT_EQ(w->lbSongURL->count(), 1);
            EXPECT_EQ(w->lbSongURL->item(0)->text(), name);
            for (QWidget *c : {static_cast<QWidget *>(w->cbShuffle), static_cast<QWidget *>(w->cbSkipDups),
                               static_cast<QWidget *>(w->cbPlayNext), static_cast<QWidget *>(w->cmbHeader),
                               static_cast<QWidget *>(w->cmdAddToPlaylist)})
                EXPECT_TRUE(c->isHidden()) << c->objectName().toStdString();
            EXPECT_FALSE(w->cbLoop->isHidden());
            // The media player got exactly one call: the file's path, passed as its URL.
            EXPECT_EQ(fake()->calls, QStringList{QStringLiteral("URL=") + name});
            EXPECT_TRUE(g().PlayerOpen);
            // Nothing has ended the program while the player is still up; the end comes only from
            // the Exit click below.
            EXPECT_TRUE(endCodes.isEmpty());
            w->cmdExit->click();
            EXPECT_EQ(endCodes, QList<int>{0}) << "closing the player ends the program";
        });
        // The path arrives wrapped in double quotes, as on a command line; only that outer pair is
        // removed, because for "Quote \"real\".mp3" the list text must still equal the name with
        // its inner quotes.
        EXPECT_EQ(modMain::Main(QLatin1Char('"') + name + QLatin1Char('"')), modMain::StartResult::PlayerClosed);
        EXPECT_EQ(shown, 1);
        EXPECT_FALSE(g().Db);
        EXPECT_EQ(mainWindowShown, 0);
        EXPECT_FALSE(g().PlayerOpen);
        EXPECT_TRUE(prompts.asked().isEmpty());
        // Forms unloaded in this round are cleared before the next name starts again.
        flushUnloadedForms();
    }
}

TEST_F(PlayerOnlyStartTest, MissingFileIsSaidAndNoPlayerOpens) {
    int shown = 0;
    ScopedModalHook hook([&](QDialog *) { ++shown; });
    const QString missing = tmp.path() + QStringLiteral("/missing.ogg");
    // Main reports PlayerClosed even though no player window was ever shown.
    EXPECT_EQ(modMain::Main(missing), modMain::StartResult::PlayerClosed);
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(prompts.messageTexts().size(), 1);
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("File not found to play"));
    // The message starts with the quoted path, then "\r\n" and "not found."; only the start is
    // checked.
    EXPECT_TRUE(prompts.lastMessage().startsWith(QLatin1Char('"') + missing + QStringLiteral("\"\r\nnot found.")));
    EXPECT_FALSE(g().Db);
}

TEST_F(PlayerOnlyStartTest, FileThePlayerCannotOpenIsSaidWithThePlayersReason) {
    const QString broken = tmp.path() + QStringLiteral("/broken.mp3");
    testenv::writeFile(broken, "not sound");
    ScopedModalHook hook([&](QDialog *d) {
        // The open failure comes after the player is already showing; processEvents lets it be
        // delivered and the box put up before the prompt count is read.
        fake()->failOpen();
        QCoreApplication::processEvents();
        ASSERT_EQ(prompts.messageTexts().size(), 1);
        EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("File cannot be played"));
        EXPECT_EQ(prompts.lastMessage(), QLatin1Char('"') + broken + QStringLiteral("\"\r\nCould not open file."));
        // Closing the dialog ends its modal run, which lets Main return.
        d->close();
    });
    EXPECT_EQ(modMain::Main(broken), modMain::StartResult::PlayerClosed);
    EXPECT_EQ(endCodes.value(0), 0);
}

// The real player on a file that cannot play: the window opens, nothing plays, nothing spins,
// the reason is shown, and closing it still ends the program.
TEST_F(PlayerOnlyStartTest, FileThatCannotPlayLeavesThePlayerReady) {
    // For this test only, the player is built on the real Qt backend instead of the fake.
    platform::media::ScopedMediaPlayerFactory real(
        [](QWidget *parent) { return new platform::media::QtMediaPlayer(parent); });
    testenv::writeFile(tmp.file("empty.mp3"), {});
    // Set from the backend inside the hook; when it turns out false, the test is skipped after
    // Main has returned.
    bool available = true;
    int finalState = -1;
    ScopedModalHook hook([&](QDialog *d) {
        auto *w = qobject_cast<PlayForm *>(d);
        auto *wmp = qobject_cast<platform::media::QtMediaPlayer *>(w->WindowsMediaPlayer1);
        available = wmp->isAvailable();
        if (available) {
            QEventLoop loop;
            // The 15-second timer bounds the wait, so a backend that never reports Ready cannot
            // hang the test.
            QTimer::singleShot(15000, &loop, &QEventLoop::quit);
            QObject::connect(wmp, &platform::media::MediaPlayer::playStateChange, &loop, [&](int s) {
                if (s == platform::media::Ready)
                    loop.quit();
            });
            loop.exec();
            // Read after the loop ends, whether it ended on Ready or on the timeout.
            finalState = wmp->playState();
        }
        w->close();
    });
    EXPECT_EQ(modMain::Main(tmp.file("empty.mp3")), modMain::StartResult::PlayerClosed);
    // The skip comes after Main, so the player window is already closed when the test stops.
    if (!available)
        GTEST_SKIP() << "no media backend";
    EXPECT_EQ(finalState, platform::media::Ready);
    // Exactly one message, the reason the file could not play.
    EXPECT_EQ(prompts.messageTexts().size(), 1);
    EXPECT_EQ(endCodes.value(0), 0);
}
