// The font, database-location, help and about windows, driven offscreen through the modal
// hook and the scripted prompt service.
#include "common/TestEnv.h"
#include "core/About.h"
#include "core/AppState.h"
#include "core/RegistryOptions.h"
#include "core/frmDatabaseLocation.h"
#include "core/frmFontForm.h"
#include "core/frmHelp.h"
#include "core/frmMessage.h"
#include "platform/settings/Options.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/ScriptedPrompts.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace platform::ui;
namespace settings = platform::settings;
using namespace core;

namespace {

// Every window test shares this fixture, and its TearDown returns the process to the state the
// next test expects.
class SmallWindowsTest : public OrvalisTest {
protected:
    // Clears the modal hook, resets the mouse pointer, and unloads and then flushes every form, so
    // no window or hourglass left by one test leaks into the next. The base teardown runs last,
    // after the forms are gone.
    void TearDown() override {
        setModalHook({});
        setMousePointer(MousePointer::Default);
        unloadAllForms();
        flushUnloadedForms();
        OrvalisTest::TearDown();
    }
    // Reads a key from the options section and returns "<absent>" when the key was never written,
    // so a test can tell an option that was never saved from one that was saved.
    QString option(const QString &key) { return settings::GetSetting(settings::OptionsSection, key, "<absent>"); }
    // The scripted prompt service records each prompt as it is asked, answers folder requests set
    // up with answerFolder, and collects the links opened in openedUrls.
    ScriptedPrompts sp;
};

// A stand-in for the main window: loaded under its name, with the selected-songs button.
QWidget *fakeMainWindow() {
    // The widget gets the object name "NameList" and a child button "cmdShowSelected", the names
    // the font tests look up; its only QLabel is the one those tests read back as the grid.
    auto *w = new QWidget;
    w->setObjectName("NameList");
    auto *grid = new QLabel("grid", w);
    grid->setFont(QFont("DejaVu Sans", 11));
    auto *b = new QPushButton("S", w);
    b->setObjectName("cmdShowSelected");
    // Registered as a loaded form, so unloadAllForms removes it along with the dialogs; a test
    // that unloads partway through calls this function again.
    registerForm(w);
    return w;
}

} // namespace

// ---------------------------------------------------------------- Enter

TEST_F(SmallWindowsTest, EnterInASmallWindowPressesItsDefaultButton) {
    // Enter where the user types presses the window's OK (the input window's text box has its
    // own Enter, tested with that window).
    fakeMainWindow();
    // DataFolder and ScreenFontName are set before any window in the loop opens, since the
    // database-location window shows DataFolder and the font window starts on ScreenFontName.
    g().DataFolder = tmp.path() + "/";
    g().ScreenFontName = "DejaVu Sans";
    struct Case {
        const char *window;
        std::function<QDialog *()> open;
        std::function<QWidget *(QDialog *)> typingIn;
        std::function<QPushButton *(QDialog *)> okButton;
    };
    const Case cases[] = {
        {"database location", [] { return form<frmDatabaseLocation>(); },
         [](QDialog *d) -> QWidget * { return static_cast<frmDatabaseLocation *>(d)->txtPathName; },
         [](QDialog *d) { return static_cast<frmDatabaseLocation *>(d)->cmdSave; }},
        {"font", [] { return form<frmFontForm>(); },
         [](QDialog *d) -> QWidget * { return static_cast<frmFontForm *>(d)->cmbFonts->lineEdit(); },
         [](QDialog *d) { return static_cast<frmFontForm *>(d)->cmdOK; }},
        {"warning", [] { return form<frmMessage>(); },
         [](QDialog *d) -> QWidget * { return static_cast<frmMessage *>(d)->chkShowAgain; },
         [](QDialog *d) { return static_cast<frmMessage *>(d)->cmdOK; }},
    };
    // For each window, the spy watches OK before the window is shown, and the hook focuses the
    // typing box and presses Return there, which must count exactly one press. Every form, this
    // main window included, is then unloaded, so the main window is rebuilt for the next case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        QDialog *d = c.open();
        QSignalSpy pressed(c.okButton(d), &QPushButton::clicked);
        ScopedModalHook hook([&](QDialog *shown) {
            QWidget *box = c.typingIn(shown);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
        });
        showModal(d);
        EXPECT_EQ(pressed.count(), 1);
        unloadAllForms();
        flushUnloadedForms();
        fakeMainWindow();
    }
}

// ---------------------------------------------------------------- font window

TEST_F(SmallWindowsTest, FontListHoldsEveryFontAndShowsTheCurrentOne) {
    // The list must hold every installed family in QFontDatabase::families() order, which the test
    // checks by comparing the count and the first item.
    g().ScreenFontName = "DejaVu Sans";
    frmFontForm *f = form<frmFontForm>();
    EXPECT_EQ(f->windowTitle(), "Font Selection");
    const QStringList families = QFontDatabase::families();
    ASSERT_EQ(f->cmbFonts->count(), families.size());
    EXPECT_EQ(f->cmbFonts->itemText(0), families.first());
    EXPECT_EQ(f->cmbFonts->currentText(), "DejaVu Sans");
}

TEST_F(SmallWindowsTest, FontOKAppliesTheFontToTheMainWindowAndSavesIt) {
    // OK must copy the typed family into ScreenFontName and the "Font" option, give the grid label
    // that family at 8 points and the selected-songs button "Small Fonts" at 6, and unload the
    // font window.
    QWidget *main = fakeMainWindow();
    g().ScreenFontName = "DejaVu Sans";
    ScopedModalHook hook([](QDialog *d) {
        auto *f = qobject_cast<frmFontForm *>(d);
        f->cmbFonts->setEditText("DejaVu Serif");
        f->cmdOK->click();
    });
    showModal(form<frmFontForm>(), main);
    EXPECT_EQ(g().ScreenFontName, "DejaVu Serif");
    EXPECT_EQ(option("Font"), "DejaVu Serif");
    const QLabel *grid = main->findChild<QLabel *>();
    EXPECT_EQ(grid->font().family(), "DejaVu Serif");
    EXPECT_EQ(grid->font().pointSize(), 8);
    const auto *sel = main->findChild<QPushButton *>("cmdShowSelected");
    EXPECT_EQ(sel->font().family(), "Small Fonts");
    EXPECT_EQ(sel->font().pointSize(), 6);
    EXPECT_FALSE(isLoaded("frmFontForm"));
}

TEST_F(SmallWindowsTest, FontOKWithoutATextChangesNothing) {
    g().ScreenFontName = "DejaVu Sans";
    // An empty text and a single blank both count as no choice: OK still closes and unloads the
    // window, but ScreenFontName keeps its value and no "Font" option is written.
    for (const char *text : {"", " "}) {
        ScopedModalHook hook([&](QDialog *d) {
            auto *f = qobject_cast<frmFontForm *>(d);
            f->cmbFonts->setEditText(text);
            f->cmdOK->click();
        });
        showModal(form<frmFontForm>());
        EXPECT_EQ(g().ScreenFontName, "DejaVu Sans");
        EXPECT_EQ(option("Font"), "<absent>");
        EXPECT_FALSE(isLoaded("frmFontForm"));
    }
}

TEST_F(SmallWindowsTest, FontListDropsDownWhenItGetsTheFocus) {
    bool dropped = false;
    ScopedModalHook hook([&](QDialog *d) {
        auto *f = qobject_cast<frmFontForm *>(d);
        // Focus goes to OK first, so that moving it to the list is a real change of focus, which
        // is what drops the list down. The popup is hidden before Cancel closes the window.
        f->cmdOK->setFocus();
        f->cmbFonts->setFocus();
        dropped = f->cmbFonts->view()->isVisible();
        f->cmbFonts->hidePopup();
        f->cmdCancel->click();
    });
    showModal(form<frmFontForm>());
    EXPECT_TRUE(dropped);
}

TEST_F(SmallWindowsTest, FontListDropsOnTheCurrentFontAndEnterOrEscThereClosesOnlyTheList) {
    // The list dropped on the first font, and Enter there closed the window with it saved.
    g().ScreenFontName = "DejaVu Serif";
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        QString highlighted, chosen;
        bool windowOpen = false, listOpen = true;
        ScopedModalHook hook([&](QDialog *d) {
            auto *f = qobject_cast<frmFontForm *>(d);
            f->cmdOK->setFocus();
            f->cmbFonts->setFocus();
            QAbstractItemView *list = f->cmbFonts->view();
            // Read right after the drop, the current row must be the current font; the highlight
            // is then moved one row down, to the next family in QFontDatabase order.
            highlighted = list->currentIndex().data().toString();
            list->setCurrentIndex(list->model()->index(list->currentIndex().row() + 1, 0));
            // Through the popup's window, as the keyboard's key arrives.
            QTest::keyClick(list->window()->windowHandle(), key);
            // qWaitFor polls for up to 2000 ms for the list to hide; listOpen stays true only if
            // it never does.
            listOpen = !QTest::qWaitFor([&] { return !list->isVisible(); }, 2000);
            // Lets the combo box act on the key before the window's visibility and text are read.
            QCoreApplication::processEvents();
            windowOpen = f->isVisible();
            chosen = f->cmbFonts->currentText();
            f->cmdCancel->click();
        });
        showModal(form<frmFontForm>());
        EXPECT_EQ(highlighted, "DejaVu Serif");
        EXPECT_TRUE(windowOpen);
        EXPECT_FALSE(listOpen);
        const QStringList families = QFontDatabase::families();
        // Return takes the highlighted row, so with families [..., "DejaVu Serif", X, ...] the
        // text becomes X, while Escape leaves DejaVu Serif. Either way nothing is saved, because
        // the hook ends with Cancel.
        EXPECT_EQ(chosen, key == Qt::Key_Escape ? QString("DejaVu Serif")
                                                : families.value(families.indexOf("DejaVu Serif") + 1));
        EXPECT_EQ(option("Font"), "<absent>");
    }
}

// ---------------------------------------------------------------- database location

class DatabaseLocationTest : public SmallWindowsTest {
protected:
    // Each test starts with two folders, both paths ending in "/": only current holds OVdata.mdb,
    // and DataFolder points at current.
    void SetUp() override {
        SmallWindowsTest::SetUp();
        current = tmp.path() + "/current/";
        other = tmp.path() + "/other/";
        QDir().mkpath(current);
        QDir().mkpath(other);
        testenv::writeFile(current + "OVdata.mdb", "db");
        g().DataFolder = current;
    }
    // Opens the window, types `folder` and presses Save; returns whether the window stayed open.
    bool save(const QString &folder) {
        // stayed is read right after the click. A Save that refuses the folder leaves the window
        // visible, with focus on Cancel, and the helper then presses Cancel so showModal returns;
        // a Save that accepts has already closed the window.
        bool stayed = false;
        ScopedModalHook hook([&](QDialog *d) {
            auto *w = qobject_cast<frmDatabaseLocation *>(d);
            w->txtPathName->setText(folder);
            w->cmdSave->click();
            stayed = w->isVisible();
            if (stayed) {
                EXPECT_EQ(w->focusWidget(), w->cmdCancel);
                w->cmdCancel->click();
            }
        });
        showModal(form<frmDatabaseLocation>());
        return stayed;
    }
    QString current, other;
};

TEST_F(DatabaseLocationTest, ShowsTheFolderInUse) {
    auto *w = form<frmDatabaseLocation>();
    EXPECT_EQ(w->windowTitle(), "Change Database Location");
    // The box opens holding DataFolder exactly as stored, trailing slash included.
    EXPECT_EQ(w->txtPathName->text(), current);
}

TEST_F(DatabaseLocationTest, AMissingFolderIsRefusedAndTheWindowStaysOpen) {
    EXPECT_TRUE(save(tmp.path() + "/nowhere/"));
    ASSERT_EQ(sp.asked().size(), 1);
    EXPECT_EQ(sp.lastMessage(), "Folder does not exist");
    EXPECT_EQ(sp.lastAsked()->title, "Folder not found");
    EXPECT_EQ(sp.lastAsked()->icon, Icon::Critical);
    EXPECT_EQ(option("Database Location"), "<absent>");
}

TEST_F(DatabaseLocationTest, AFolderWithoutTheCatalogueIsRefused) {
    // The other folder holds no catalogue; the current one typed without its "/" does not
    // find its catalogue either.
    for (const QString &folder : {other, current.chopped(1)}) {
        // Dropping the previous round's prompts makes lastMessage and lastAsked refer to this
        // folder alone.
        sp.clear();
        EXPECT_TRUE(save(folder));
        EXPECT_EQ(sp.lastMessage(), "Your OVdata.mdb database file does not exist within the chosen folder.  "
                                    "You must first move it there.");
        EXPECT_EQ(sp.lastAsked()->title, "Database file not found");
    }
    EXPECT_EQ(option("Database Location"), "<absent>");
}

TEST_F(DatabaseLocationTest, TheFolderInUseClosesSilently) {
    // Saving the folder already in use closes the window without any prompt and writes nothing.
    EXPECT_FALSE(save(current));
    EXPECT_TRUE(sp.asked().isEmpty());
    EXPECT_EQ(option("Database Location"), "<absent>");
}

// A catalogue chosen at a start under another name than OVdata.mdb is the one a start opens in
// its folder; Save on that folder, as the window shows it, said the folder held no catalogue.
TEST_F(DatabaseLocationTest, TheFolderOfTheCatalogueChosenAtAStartIsAcceptedWhateverItsName) {
    // OVdata.mdb is removed, so only the name of the catalogue chosen at a start can make current
    // acceptable.
    QFile::remove(current + "OVdata.mdb");
    testenv::writeFile(current + "Jazz 1959.mdb", "db");
    core::RegistryOptions::setDatabaseFile(current + "Jazz 1959.mdb");
    EXPECT_FALSE(save(current));
    EXPECT_TRUE(sp.asked().isEmpty());
    EXPECT_EQ(option("Database Location"), "<absent>");

    testenv::writeFile(other + "Jazz 1959.mdb", "db"); // only the chosen file itself counts
    // The refusal shows the same catalogue-not-found prompt as a folder with no catalogue at all.
    EXPECT_TRUE(save(other));
    EXPECT_EQ(sp.lastAsked()->title, "Database file not found");
}

TEST_F(DatabaseLocationTest, AnotherFolderWithTheCatalogueIsSavedForTheNextStart) {
    testenv::writeFile(other + "OVdata.mdb", "db");
    // On acceptance the folder, trailing slash included, is written to the "Database Location"
    // option, and a prompt with a single OK button tells the user to restart.
    EXPECT_FALSE(save(other));
    EXPECT_EQ(option("Database Location"), other);
    EXPECT_EQ(sp.lastMessage(), "Database Location Changed.  You must exit and restart Orvalis before this change "
                                "will take effect.");
    EXPECT_EQ(sp.lastAsked()->title, "Location Changed");
    EXPECT_EQ(sp.lastAsked()->buttons, Buttons::OK);
    EXPECT_EQ(g().DataFolder, current); // the open catalogue stays until the next start
}

TEST_F(DatabaseLocationTest, BrowseStartsAtTheTypedFolderElseTheLastFolderUsed) {
    auto *w = form<frmDatabaseLocation>();
    // The scripted answer is other without its slash; the box receives it with the slash added,
    // while the prompt starts at the typed folder because that folder exists.
    sp.answerFolder(other.chopped(1));
    w->txtPathName->setText(current);
    w->cmdBrowsePath->click();
    ASSERT_EQ(sp.asked().size(), 1);
    EXPECT_EQ(QDir::cleanPath(sp.lastAsked()->folder.startFolder), QDir::cleanPath(current));
    EXPECT_EQ(sp.lastAsked()->folder.prompt, "Select a Folder");
    EXPECT_EQ(w->txtPathName->text(), other); // with its trailing "/"

    // A typed folder that does not exist makes the prompt start at LastCopyFolder instead.
    g().LastCopyFolder = tmp.path() + "/";
    w->txtPathName->setText(tmp.path() + "/nowhere/");
    w->cmdBrowsePath->click(); // cancelled: the box keeps its text
    EXPECT_EQ(sp.lastAsked()->folder.startFolder, tmp.path() + "/");
    EXPECT_EQ(w->txtPathName->text(), tmp.path() + "/nowhere/");
}

// ---------------------------------------------------------------- help and about

TEST_F(SmallWindowsTest, HelpShowsWhatTheCallerFilledInAndEndsTheHourglass) {
    g().ScreenFontName = "DejaVu Serif";
    // The hourglass is set before the help form is created and must be back to the default as soon
    // as form<frmHelp>() returns, before the window is even shown.
    setMousePointer(MousePointer::Hourglass);
    frmHelp *h = form<frmHelp>();
    EXPECT_EQ(mousePointer(), MousePointer::Default);
    h->lblHeading1->setText("Play lists");
    h->lblBody1->setText("Pick a list.");
    QString heading;
    // The labels filled in before showModal must appear unchanged in the shown window, and the
    // body must use ScreenFontName.
    ScopedModalHook hook([&](QDialog *d) {
        auto *w = qobject_cast<frmHelp *>(d);
        heading = w->lblHeading1->text();
        EXPECT_EQ(w->OKButton->toolTip(), "Closes this window.");
        EXPECT_EQ(w->lblBody1->font().family(), "DejaVu Serif");
        w->OKButton->click();
    });
    showModal(h);
    EXPECT_EQ(heading, "Play lists");
    EXPECT_FALSE(isLoaded("frmHelp"));
}

TEST_F(SmallWindowsTest, AboutIsAsWideAsItsPictureCentredAndItsLinkOpensTheWebAddress) {
    About *a = form<About>();
    EXPECT_EQ(a->windowTitle(), "About Orvalis");
    // The window must be exactly as wide as Image1's picture, and its centre must lie within one
    // pixel of the screen's horizontal centre.
    EXPECT_EQ(a->width(), a->Image1->pixmap().width());
    const QRect s = screenRect(a);
    EXPECT_NEAR(a->geometry().center().x(), s.center().x(), 1);
    EXPECT_EQ(a->Label2->text(), "https://orvalis.example/");
    EXPECT_TRUE(a->lblInfo->text().contains("Orvalis project"));

    ScopedModalHook hook([](QDialog *d) {
        auto *w = qobject_cast<About *>(d);
        // Clicking Label2 must open its text as a link through the prompt service, and Command1
        // closes the window, after which it must be unloaded.
        QTest::mouseClick(w->Label2, Qt::LeftButton);
        w->Command1->click();
    });
    showModal(a);
    // Exactly one link is opened, and it is the address Label2 shows.
    ASSERT_EQ(sp.openedUrls.size(), 1);
    EXPECT_EQ(sp.openedUrls.first(), QUrl("https://orvalis.example/"));
    EXPECT_FALSE(isLoaded("About"));
}
