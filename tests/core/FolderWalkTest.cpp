/*
 * Checks the folder chooser and the recursive sub-folder walk on a small tree built in a temporary
 * folder. BrowseForFolder is driven by scripted answers, and GetAllSubFolders fills a list breadth
 * first, starting with the start folder, each path ending in a single slash. The walk cases cover
 * files and hidden folders, which are never listed, symbolic links inside, into and outside the
 * tree, a one-volume limit, a folder that cannot be read, and the CancelScan flag in the shared
 * application state.
 */
#include "common/TestEnv.h"

#include "core/AppState.h"
#include "core/mBrowseDirectorysOnly.h"
#include "core/mRecursiveDir.h"
#include "platform/ui/ScriptedPrompts.h"

#include <QDir>
#include <QFile>
#include <QTest>

class FolderBrowser : public OrvalisTest {
protected:
    platform::ui::ScriptedPrompts prompts;
};

TEST_F(FolderBrowser, ChosenFolderEndsInOneSlash) {
    // Three answers are queued, one for each call below: a folder, the root folder and a Cancel.
    prompts.answerFolder(QString("/music/rock"));
    prompts.answerFolder(QString("/"));
    prompts.answerFolder(std::nullopt);
    EXPECT_EQ(mBrowseDirectorysOnly::BrowseForFolder(nullptr, "Select a Folder", "/music/",
                                                     "Add a Folder of Music Files including subfolders"),
              "/music/rock/");
    const auto &req = prompts.lastAsked()->folder;
    EXPECT_EQ(req.prompt, "Select a Folder");
    EXPECT_EQ(req.startFolder, "/music/");
    EXPECT_EQ(req.caption, "Add a Folder of Music Files including subfolders");
    EXPECT_EQ(mBrowseDirectorysOnly::BrowseForFolder(nullptr, "p", "/", "c"), "/");
    EXPECT_EQ(mBrowseDirectorysOnly::BrowseForFolder(nullptr, "p", "/music/", "c"), "");
}

class FolderWalk : public OrvalisTest {
protected:
    // A with subfolders B and C, B with D; files beside them; a hidden folder.
    void SetUp() override {
        OrvalisTest::SetUp();
        // root has no trailing slash; the walk adds one to every path it returns.
        root = tmp.path() + "/A";
        // mkpath also makes A, B and .hidden on the way; .hidden and E never appear in a walk.
        for (const char *d : {"A/B/D", "A/C", "A/.hidden/E"})
            QDir(tmp.path()).mkpath(d);
        // Files are placed beside the folders to show that only folders are listed.
        testenv::writeFile(root + "/song.mp3", "x");
        testenv::writeFile(root + "/B/b.mp3", "x");
    }
    QStringList walk(const QString &folder) {
        QStringList result;
        mRecursiveDir::GetAllSubFolders(folder, result);
        return result;
    }
    QString root;
};

TEST_F(FolderWalk, BreadthFirstWithTheStartFolderFirst) {
    // Breadth first: B and C at depth one come before D at depth two, and a start folder given
    // with or without its slash is listed once with one slash.
    EXPECT_EQ(walk(root), QStringList({root + "/", root + "/B/", root + "/C/", root + "/B/D/"}));
    EXPECT_EQ(walk(root + "/").first(), root + "/");
}

TEST_F(FolderWalk, FollowsALinkToAFolderButEndsALinkLoop) {
    QDir(tmp.path()).mkpath("Elsewhere/F");
    ASSERT_TRUE(QFile::link(tmp.path() + "/Elsewhere", root + "/C/linked"));
    // up points back at A from inside it, so following it would loop; nothing under up is listed.
    ASSERT_TRUE(QFile::link(root, root + "/B/D/up"));
    // The outside folder's child is listed under the link's path, root/C/linked/F/, not under
    // Elsewhere.
    EXPECT_EQ(walk(root), QStringList({root + "/", root + "/B/", root + "/C/", root + "/B/D/", root + "/C/linked/",
                                       root + "/C/linked/F/"}));
}

TEST_F(FolderWalk, LinksToTheTreeOrAboveItAreNotFollowedOthersAreUnderTheLinksPath) {
    QDir(tmp.path()).mkpath("Elsewhere/F");
    ASSERT_TRUE(QFile::link(root + "/C", root + "/B/sibling"));            // into the tree: C is walked as C
    ASSERT_TRUE(QFile::link(root, root + "/C/start"));                     // the start folder
    ASSERT_TRUE(QFile::link(tmp.path(), root + "/C/above"));               // an ancestor
    ASSERT_TRUE(QFile::link(tmp.path() + "/Elsewhere", root + "/out"));    // outside: followed
    ASSERT_TRUE(QFile::link(root + "/B", tmp.path() + "/Elsewhere/back")); // back into the tree
    // Depth one gives B, C and out, depth two gives D and out/F; sibling, start and above add
    // nothing, and back, reached through out, is not followed.
    EXPECT_EQ(walk(root),
              QStringList({root + "/", root + "/B/", root + "/C/", root + "/out/", root + "/B/D/", root + "/out/F/"}));
}

TEST_F(FolderWalk, AVolumeWalkDoesNotDescendIntoAnotherFileSystem) {
    // /proc/self leads into another file system; with Reach::OneVolume that link is not entered,
    // so only the plain tree is listed.
    ASSERT_TRUE(QFile::link("/proc/self", root + "/C/process"));
    QStringList volume;
    mRecursiveDir::GetAllSubFolders(root, volume, mRecursiveDir::Reach::OneVolume);
    EXPECT_EQ(volume, QStringList({root + "/", root + "/B/", root + "/C/", root + "/B/D/"}));
}

TEST_F(FolderWalk, SkipsAFolderItMayNotRead) {
    QDir(root).mkpath("C/closed/inner");
    // With only the write bit left, the folder can be neither listed nor entered.
    QFile::setPermissions(root + "/C/closed", QFile::WriteOwner);
    // If the folder can still be listed, the process ignores permission bits: rights are restored
    // and the test is skipped.
    if (QDir(root + "/C/closed").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() > 0) {
        QFile::setPermissions(root + "/C/closed", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "root ignores the permission bits";
    }
    const QStringList r = walk(root);
    // Rights are restored before the check so the temporary tree can be removed even when the
    // check fails.
    QFile::setPermissions(root + "/C/closed", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(r, QStringList({root + "/", root + "/B/", root + "/C/", root + "/B/D/"}));
}

TEST_F(FolderWalk, CancelLeftSetEndsTheWalkAfterTheFirstEntry) {
    // The flag is already set when the walk starts, yet the first entry found is still taken.
    core::g().CancelScan = true;
    // The first entry of A is B: it is taken, then the walk stops.
    EXPECT_EQ(walk(root), QStringList({root + "/", root + "/B/"}));
}

TEST_F(FolderWalk, CancelSetWhileTheWalkYieldsStopsItAtTheNextEntry) {
    QTest::qWait(60); // let the throttled yield run at the first entry
    // The queued lambda runs only when the walk yields to the event loop, so the flag is set
    // during the walk, after its first entry, not before it starts.
    QMetaObject::invokeMethod(
        qApp, [] { core::g().CancelScan = true; }, Qt::QueuedConnection);
    // First entry B, then the yield sets the flag; the second entry C is taken and the walk ends.
    EXPECT_EQ(walk(root), QStringList({root + "/", root + "/B/", root + "/C/"}));
}
