// The picture window over the main window and a stand-in song editor (eight slot boxes and the
// song name): what it opens with, what its commands change, and what its closing and Delete
// store, move and write back, and the folder Load starts in. Stored files are decoded and
// compared.
#include "songlist/SongListFixture.h"

#include "core/CommonDialogControl.h"
#include "core/FileError.h"
#include "core/PictureFormats.h"
#include "core/StartFolders.h"
#include "pictures/MainWindowPictures.h"
#include "pictures/PictureFiles.h"
#include "pictures/PictureForm.h"
#include "platform/ui/DataControl.h"
#include "songlist/OtherWindows.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStyle>
#include <QTest>

#include <csignal>
#include <iostream>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using pictures::PictureForm;
namespace ui = platform::ui;

namespace {

// The song editor's parts the window reaches by name.
class StandInEditor : public ui::Form<QDialog> {
public:
    // The window reaches the editor's parts by object name, so each box gets the exact name
    // txtSongName or txtPic1File to txtPic8File. slotBoxes keeps them in slot order, so slotBox(n)
    // is index n - 1.
    StandInEditor() {
        txtSongName = new QLineEdit(this);
        txtSongName->setObjectName(QStringLiteral("txtSongName"));
        for (int i = 1; i <= 8; ++i) {
            auto *b = new QLineEdit(this);
            b->setObjectName(QStringLiteral("txtPic%1File").arg(i));
            slotBoxes << b;
        }
    }
    QLineEdit *txtSongName;
    QList<QLineEdit *> slotBoxes;
};

// A one-colour RGB32 picture, so that colour checks on stored or shown pixels can tell picture
// from background.
QImage solid(int w, int h, QColor c) {
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(c);
    return i;
}

QByteArray bytesOf(const QString &path) {
    QFile f(path);
    // A file that cannot be opened gives an empty array, which differs from the non-empty original
    // bytes the tests compare against.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class PictureFormTest : public SongListTest {
protected:
    void SetUp() override {
        SongListTest::SetUp();
        // The screen is fixed at 1920 x 1080 pixels at 15 twips per pixel, so the fitted sizes
        // expected below do not depend on the machine's screen.
        PictureForm::setScreenOverride(pictures::ScreenInfo{1920 * 15.0, 1080 * 15.0, 15, 15});
        // The clipboard is cleared so a paste sees only what the test puts on it.
        QGuiApplication::clipboard()->clear();
        pics = core::g().DataFolder + QStringLiteral("Pictures/");
        QDir().mkpath(pics);
        // other is a folder outside the data folder, used for pictures that come "from elsewhere"
        // and must be converted and copied when stored.
        other = tmp.path() + QStringLiteral("/elsewhere/");
        QDir().mkpath(other);
        open();
        editor = new StandInEditor();
        // The editor is registered under the name NameEdit after the main window is opened, so the
        // picture window can reach its slot boxes and song name.
        editor->setObjectName(QStringLiteral("NameEdit"));
        ui::registerForm(editor);
    }
    void TearDown() override {
        // Undoing the screen override and the clipboard here keeps either from reaching other
        // tests.
        PictureForm::setScreenOverride(std::nullopt);
        QGuiApplication::clipboard()->clear();
        SongListTest::TearDown();
    }

    void save(const QImage &image, const QString &path) { ASSERT_TRUE(image.save(path)); }
    QLineEdit *slotBox(int n) { return editor->slotBoxes[n - 1]; }
    // The file to open is handed over in the main window's dialog FileName. Tests read it back to
    // see what the window took or left as it was.
    void setHandOver(const QString &name) { w->CMDialog1->FileName = name; }

    // Loads the window and runs its opening on a slot.
    PictureForm *openOn(int slot, const QString &handOver, bool paste = false) {
        // Sets the slot and paste mode globals, hands over the file, loads the form and runs its
        // opening. opened records Form_Load's result, which is false when the opening showed a
        // message and unloaded the window.
        auto &s = core::g();
        s.CurrentPictureSlot = slot;
        s.PastingImage = paste;
        setHandOver(handOver);
        form = ui::form<PictureForm>();
        opened = form->Form_Load();
        return form;
    }
    void closeBy(QPushButton *b) {
        // After the click, unloaded forms are flushed and the pointer is dropped, so a closed
        // window is never touched again. Tests that expect the window to stay open click the
        // button directly instead.
        b->click();
        ui::flushUnloadedForms();
        form = nullptr;
    }
    QStringList picturesOnDisk() const { return QDir(pics).entryList(QDir::Files, QDir::Name); }
    const ui::ScriptedPrompts::Asked &lastBox() const { return *prompts.lastAsked(); }
    long addPictured(const QString &song, const QString &picture, int slot = 1) {
        // The new song's id is read as the largest RecordID, which relies on the row just added
        // having the highest id.
        addSong({{"SongName", song}, {QStringLiteral("PicturePath%1").arg(slot), picture}});
        auto rs = core::g().Db->openRecordset(QStringLiteral("Select Max(RecordID) As M from tblContacts"));
        return long(rs->value(0).toLongLong());
    }
    void editStoredSong(long id) {
        // Marking the record as existing and placing Data1 on its row makes the window treat that
        // stored row as the current song's.
        core::g().EditingExistingRecord = true;
        w->Data1->refresh();
        ASSERT_TRUE(w->Data1->findFirst(QStringLiteral("RecordID = %1").arg(id)));
    }

    QString pics, other;
    StandInEditor *editor = nullptr;
    PictureForm *form = nullptr;
    bool opened = false;
};

// ---------------------------------------------------------------- opening

TEST_F(PictureFormTest, OpeningOnAStoredPictureFitsItAndHoldsTheFocusOnCancel) {
    // The 800 x 600 picture is fitted into the 1024 x 768 box, which is 15360 x 11520 twips at 15
    // twips per pixel.
    save(solid(800, 600, Qt::red), pics + QStringLiteral("a.jpg"));
    slotBox(1)->setText(QStringLiteral("a.jpg"));
    openOn(1, pics + QStringLiteral("a.jpg"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("a.jpg"));
    EXPECT_EQ(form->ResizedWidth, 15357); // 4/3 x 15357.5 x 0.75 falls just below the half
    EXPECT_EQ(form->ResizedHeight, 11520);
    EXPECT_EQ(form->boxImage().size(), QSize(1024, 768));
    // Focus starts on Cancel. Next stays hidden because slot 1 is the only slot filled.
    EXPECT_EQ(form->focusWidget(), form->cmdCancel);
    EXPECT_FALSE(form->cmdNext->isVisibleTo(form)); // no other slot filled
    EXPECT_EQ(form->cmdCancel->toolTip(), QStringLiteral("Cancel, do not save changes to this picture link."));
    EXPECT_EQ(form->cmdClose->text(), QStringLiteral("Save"));
}

// At 150 % on 1366 x 768 the window was laid out as large as the screen, its frame and title bar
// not counted: its lower part scrolled, a square picture was cut off at the bottom and a pasted
// 4:3 one showed 1026 x 725. The window keeps to the room left, and its box is shown whole,
// smaller, with each picture's shape; what is stored keeps the box's size.
TEST_F(PictureFormTest, OnAScreenWithLessRoomThanTheWindowThePictureIsShownWholeWithItsShape) {
    // 910 x 512 is 1366 x 768 at 150 %. The window must keep within 908 x 494 pixels, the room
    // given in the override.
    PictureForm::setScreenOverride(pictures::ScreenInfo{910 * 15.0, 512 * 15.0, 15, 15, 1.5, 908 * 15.0, 494 * 15.0});
    save(solid(600, 600, Qt::red), pics + QStringLiteral("square.jpg"));
    QGuiApplication::clipboard()->setImage(solid(400, 300, Qt::blue));
    const struct {
        const char *what;
        bool paste;
        double shape; // of the picture as shown
    } cases[] = {{"a square picture", false, 1.0}, {"a pasted 4:3 picture", true, 4.0 / 3.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openOn(1, c.paste ? QStringLiteral("Pasted.jpg") : pics + QStringLiteral("square.jpg"), c.paste);
        ASSERT_TRUE(opened);
        EXPECT_LE(form->width(), 908);
        EXPECT_LE(form->height(), 494);
        EXPECT_TRUE(form->rect().contains(form->picResized->geometry()));
        // What is stored keeps the fitted box of 683 x 512, which is 512 x 4/3 = 682.7 rounded,
        // even though the box is shown smaller.
        EXPECT_EQ(form->boxImage().size(), QSize(683, 512)) << "what is stored keeps the box's size";
        // The picture's part of what the box shows: the box's background is light grey.
        const QImage shown = form->picResized->pixmap().toImage();
        ASSERT_FALSE(shown.isNull());
        EXPECT_LE(shown.width(), form->picResized->width());
        EXPECT_LE(shown.height(), form->picResized->height());
        // A pixel belongs to the picture when it is strongly red or strongly blue. The light grey
        // background is neither, so the farthest picture pixels give the picture's shown width and
        // height.
        const auto picture = [](QColor p) {
            return (p.red() > 150 && p.green() < 100) || (p.blue() > 150 && p.red() < 100);
        };
        int right = 0, bottom = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (picture(shown.pixelColor(x, y))) {
                    right = std::max(right, x + 1);
                    bottom = std::max(bottom, y + 1);
                }
        EXPECT_GE(bottom, form->picResized->height() - 2) << "the picture fills the shown box's height";
        // The picture's shown width over its height matches its own shape: 1.0 for the 600 x 600
        // file and 4/3 for the pasted 400 x 300.
        EXPECT_NEAR(double(right) / bottom, c.shape, 0.01) << right << " x " << bottom;
        closeBy(form->cmdCancel);
    }
}

TEST_F(PictureFormTest, AFailedOpeningShowsItsMessageClosesAndChangesNothing) {
    testenv::writeFile(pics + QStringLiteral("text.jpg"), "this is no picture");
    testenv::writeFile(pics + QStringLiteral("empty.jpg"), "");
    QByteArray cut;
    {
        QImage big = solid(64, 64, Qt::blue);
        big.save(other + QStringLiteral("whole.jpg"));
        QFile f(other + QStringLiteral("whole.jpg"));
        f.open(QIODevice::ReadOnly);
        // The first 20 bytes of a real JPEG begin like a picture but hold none. Together with the
        // text file and the empty file, this gives three kinds of unreadable input.
        cut = f.readAll().left(20);
    }
    testenv::writeFile(pics + QStringLiteral("cut.jpg"), cut);
    for (const char *name : {"text.jpg", "empty.jpg", "cut.jpg"}) {
        prompts.clear();
        slotBox(2)->setText(QString::fromLatin1(name));
        openOn(2, pics + QString::fromLatin1(name));
        EXPECT_FALSE(opened) << name;
        EXPECT_EQ(lastBox().title, QStringLiteral("Invalid Picture"));
        EXPECT_EQ(lastBox().icon, ui::Icon::Exclamation);
        EXPECT_EQ(lastBox().text, QStringLiteral("Invalid picture.  The following file formats are supported: JPEG "
                                                 "(.jpg) files, bitmap (.bmp) files, and GIF (.gif) files."));
        ui::flushUnloadedForms();
        EXPECT_EQ(ui::findForm<PictureForm>(), nullptr);
        // After a failed opening the slot's text is unchanged. Nothing is written for it and
        // nothing is stored.
        EXPECT_EQ(slotBox(2)->text(), QString::fromLatin1(name)); // no ".jpg" form written, nothing stored
    }
    prompts.clear();
    // A missing file gives a different message, "File not found" under the title Orvalis, but the
    // same outcome.
    openOn(2, pics + QStringLiteral("missing.jpg"));
    EXPECT_FALSE(opened);
    EXPECT_EQ(lastBox().text, QStringLiteral("File not found"));
    EXPECT_EQ(lastBox().title, QStringLiteral("Orvalis"));
    ui::flushUnloadedForms();
    // No file was added to or removed from the pictures folder, and neither change flag was set.
    EXPECT_EQ(picturesOnDisk(), (QStringList{"cut.jpg", "empty.jpg", "text.jpg"}));
    EXPECT_FALSE(core::g().PictureChanged);
    EXPECT_FALSE(core::g().RecordChanged);
}

TEST_F(PictureFormTest, OnlyTheExactDuplicateViewNamesMakeTheWindowViewOnly) {
    save(solid(40, 30, Qt::red), other + QStringLiteral("x.png"));
    // Only the exact record source name qryDuplicateSongsAlbum makes the window view-only. A
    // SELECT over the same query, tried below, does not.
    w->Data1->setRecordSource(QStringLiteral("qryDuplicateSongsAlbum"));
    openOn(1, other + QStringLiteral("x.png"));
    EXPECT_TRUE(form->viewOnly());
    for (QPushButton *b : {form->cmdClose, form->cmdDelete, form->cmdLoadFile, form->cmdClipboardPaste})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(form->cmdCancel->isEnabled());
    // Closing a view-only window stores nothing, whatever has the focus.
    form->cmdClose->setFocus();
    form->close();
    ui::flushUnloadedForms();
    EXPECT_TRUE(picturesOnDisk().isEmpty());
    EXPECT_TRUE(slotBox(1)->text().isEmpty());

    w->Data1->setRecordSource(QStringLiteral("Select * from qryDuplicateSongsAlbum"));
    openOn(1, other + QStringLiteral("x.png"));
    EXPECT_FALSE(form->viewOnly());
    EXPECT_TRUE(form->cmdClose->isEnabled());
}

TEST_F(PictureFormTest, PreviousAndNextShowOnlyForAStoredSlotWithAnotherSlotFilled) {
    save(solid(40, 30, Qt::red), pics + QStringLiteral("three.jpg"));
    slotBox(3)->setText(QStringLiteral("three.jpg"));
    openOn(3, pics + QStringLiteral("three.jpg"));
    EXPECT_FALSE(form->cmdNext->isVisibleTo(form));
    form->cmdCancel->click();
    ui::flushUnloadedForms();

    // Another filled slot makes Previous and Next appear, even though that slot's file does not
    // exist.
    slotBox(7)->setText(QStringLiteral("gone.jpg")); // its file is not looked for
    openOn(3, pics + QStringLiteral("three.jpg"));
    EXPECT_TRUE(form->cmdNext->isVisibleTo(form));
    EXPECT_TRUE(form->cmdPrev->isVisibleTo(form));
    // Each opening shows the style's own arrows, each on its button.
    const auto same = [](const QIcon &a, const QIcon &b) { return a.pixmap(16).toImage() == b.pixmap(16).toImage(); };
    EXPECT_TRUE(same(form->cmdNext->icon(), form->style()->standardIcon(QStyle::SP_ArrowRight)));
    EXPECT_TRUE(same(form->cmdPrev->icon(), form->style()->standardIcon(QStyle::SP_ArrowLeft)));
    EXPECT_FALSE(same(form->cmdNext->icon(), form->cmdPrev->icon()));
    form->cmdCancel->click();
    ui::flushUnloadedForms();

    // A file chosen for an empty slot, and paste mode, never show them.
    save(solid(40, 30, Qt::red), other + QStringLiteral("chosen.png"));
    // Slot 4 is empty and the file comes from elsewhere, so even with slot 7 filled the arrows
    // stay hidden.
    openOn(4, other + QStringLiteral("chosen.png"));
    EXPECT_FALSE(form->cmdNext->isVisibleTo(form));
    form->cmdCancel->click();
    ui::flushUnloadedForms();
    QGuiApplication::clipboard()->setImage(solid(40, 30, Qt::green));
    // In paste mode the arrows stay hidden. The paste button shows but is disabled.
    openOn(3, QStringLiteral("Cover.jpg"), true);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(form->cmdNext->isVisibleTo(form));
    EXPECT_TRUE(form->cmdClipboardPaste->isVisibleTo(form));
    EXPECT_FALSE(form->cmdClipboardPaste->isEnabled());
}

TEST_F(PictureFormTest, TheOpenerShowsTheWindowWithTheCaptionPassedUnlessTheOpeningClosedIt) {
    pictures::registerWindows();
    QGuiApplication::clipboard()->setImage(solid(40, 30, Qt::green));
    core::g().PastingImage = true;
    core::g().CurrentPictureSlot = 1;
    setHandOver(QStringLiteral("Cover.jpg"));
    QString shownTitle;
    // The hook records the caption of the dialog shown modally. The opener sets the caption passed
    // in, "Cover", rather than the file name.
    ui::ScopedModalHook hook([&](QDialog *d) { shownTitle = d->windowTitle(); });
    songlist::OtherWindows::open(QStringLiteral("PictureForm"), QStringLiteral("Cover"));
    EXPECT_EQ(shownTitle, QStringLiteral("Cover"));
    ui::flushUnloadedForms();
    EXPECT_TRUE(picturesOnDisk().isEmpty()); // closed by its close box with the focus on Cancel

    shownTitle = QStringLiteral("<not shown>");
    core::g().PastingImage = false;
    // An opening that fails on a missing file closes the window before it is shown, so the hook
    // never runs and the marker title stays.
    setHandOver(pics + QStringLiteral("none.jpg"));
    songlist::OtherWindows::open(QStringLiteral("PictureForm"), {});
    EXPECT_EQ(shownTitle, QStringLiteral("<not shown>"));
    songlist::OtherWindows::clear();
}

// ---------------------------------------------------------------- commands

TEST_F(PictureFormTest, PasteAsksForANameAndTakesOnlyUsableOnes) {
    save(solid(40, 30, Qt::red), other + QStringLiteral("x.png"));
    openOn(1, other + QStringLiteral("x.png"));
    // Clearing the prompts drops the main window's earlier note, so the checks below see only what
    // the paste asks.
    prompts.clear();                 // the main window's note on the empty catalogue
    // With no picture on the clipboard, neither empty nor holding only text, the paste asks
    // nothing.
    form->cmdClipboardPaste_Click(); // no picture on the clipboard: nothing asked
    EXPECT_TRUE(prompts.asked().isEmpty());
    QGuiApplication::clipboard()->setText(QStringLiteral("text only"));
    form->cmdClipboardPaste_Click();
    EXPECT_TRUE(prompts.asked().isEmpty());

    QGuiApplication::clipboard()->setImage(solid(300, 400, Qt::green));
    // A name that is blank after trimming, or one that contains '/', is refused. The title and
    // PictureChanged stay as they were, and the last prompt explains the rule.
    for (const char *refused : {"   ", "a/b"}) {
        prompts.answerInput(QString::fromLatin1(refused));
        form->cmdClipboardPaste_Click();
        EXPECT_EQ(form->windowTitle(), QStringLiteral("x.png")) << refused;
        EXPECT_FALSE(form->PictureChanged);
    }
    EXPECT_EQ(prompts.asked().last().title, QStringLiteral("Picture name required"));
    EXPECT_EQ(
        prompts.asked().last().text,
        QStringLiteral("First you must enter a NAME for this picture.\rDo NOT enter a file extension (like .jpg), "
                       "JUST enter a name (like Joe's Song).\r\rThis name must not contain any characters that "
                       "are illegal in a file name, or it will be ignored.\rThe only illegal character is:\r   /"));
    // The answer is trimmed and ".jpg" is added, and the new name is handed back through FileName.
    prompts.answerInput(QStringLiteral(" Cover "));
    form->cmdClipboardPaste_Click();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Cover.jpg"));
    EXPECT_EQ(w->CMDialog1->FileName, QStringLiteral("Cover.jpg"));
    EXPECT_TRUE(form->PictureChanged);
    // A 300 x 400 portrait fits the box's height. 0.75 x 15357.5 x 0.75 = 8638.6, which rounds to
    // 8639.
    EXPECT_EQ(form->ResizedWidth, 8639); // 3:4 on the 96 DPI box: 0.75 x 15357.5 x 0.75
    EXPECT_EQ(form->ResizedHeight, 11520);
    // A name that already ends in ".JPG" keeps its own spelling and gets no second extension.
    prompts.answerInput(QStringLiteral("Cover.JPG"));
    form->cmdClipboardPaste_Click();
    EXPECT_EQ(w->CMDialog1->FileName, QStringLiteral("Cover.JPG"));
}

TEST_F(PictureFormTest, LoadTakesOnlyAPictureThatWasRead) {
    save(solid(40, 30, Qt::red), other + QStringLiteral("first.png"));
    openOn(1, other + QStringLiteral("first.png"));
    const QImage before = form->boxImage();

    prompts.answerFile(std::nullopt); // cancelled
    form->cmdLoadFile_Click();
    EXPECT_EQ(prompts.asked().last().file.title, QStringLiteral("Load Picture"));
    // Filter index 2 selects the image filter that follows "All Files" in the filter string.
    EXPECT_EQ(prompts.asked().last().file.filterIndex, 2);
    EXPECT_EQ(prompts.asked().last().file.filter,
              QStringLiteral("All Files (*.*)|*.*|") + core::pictureFilter(QStringLiteral("Image files")));
    EXPECT_EQ(w->CMDialog1->FileName, other + QStringLiteral("first.png"));

    testenv::writeFile(other + QStringLiteral("bad.jpg"), "not a picture");
    prompts.answerFile(other + QStringLiteral("bad.jpg"));
    form->cmdLoadFile_Click();
    // An unreadable chosen file shows error 481 and keeps the window's title, the handed-over
    // FileName and the box picture as they were.
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("Invalid picture (Error 481)"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("first.png"));
    EXPECT_EQ(w->CMDialog1->FileName, other + QStringLiteral("first.png"));
    EXPECT_EQ(form->boxImage(), before);

    // Saving now stores the picture shown under its own name.
    closeBy(form->cmdClose);
    // The PNG from elsewhere is stored converted under its name with ".jpg".
    EXPECT_EQ(picturesOnDisk(), QStringList{QStringLiteral("first.jpg")});
    EXPECT_EQ(slotBox(1)->text(), QStringLiteral("first.jpg"));
}

TEST_F(PictureFormTest, NextAndPreviousStepOverEmptyMissingAndForeignSlotsAndRefitTheBox) {
    save(solid(400, 300, Qt::red), pics + QStringLiteral("one.jpg"));
    save(solid(300, 400, Qt::blue), pics + QStringLiteral("three.jpg"));
    testenv::writeFile(pics + QStringLiteral("four.jpg"), "broken");
    slotBox(1)->setText(QStringLiteral("one.jpg"));
    // The editor's slots are set up as follows: slot 2 holds a relative path and not a bare name,
    // slot 3 holds a portrait, and slot 4 names a file that is not a picture.
    slotBox(2)->setText(QStringLiteral("../one.jpg"));
    slotBox(3)->setText(QStringLiteral("three.jpg"));
    slotBox(4)->setText(QStringLiteral("four.jpg"));
    openOn(1, pics + QStringLiteral("one.jpg"));
    ASSERT_TRUE(form->cmdNext->isVisibleTo(form));
    form->cmdNext->click();
    // Next steps over slot 2 and opens slot 3, updating the current slot, the title and FileName
    // together.
    EXPECT_EQ(core::g().CurrentPictureSlot, 3);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("three.jpg"));
    EXPECT_EQ(w->CMDialog1->FileName, pics + QStringLiteral("three.jpg"));
    // Portrait: the fit rule, and the rest of the box cleared of the last picture.
    EXPECT_EQ(form->ResizedWidth, 8639);
    const QImage box = form->boxImage();
    // At (10, 10) the portrait is blue. At (1000, 10), right of it, the pixel is neither stretched
    // blue nor red left from slot 1's picture, but the greyish background.
    EXPECT_GT(box.pixelColor(10, 10).blue(), 240);
    EXPECT_LT(box.pixelColor(10, 10).red(), 16);
    EXPECT_LT(box.pixelColor(1000, 10).blue(), 240);  // no blue stretched over the box
    EXPECT_GT(box.pixelColor(1000, 10).green(), 150); // nor red left from the last picture

    // An unreadable next slot shows its message and leaves the window on slot 3.
    form->cmdNext->click(); // slot 4's file is no picture
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Invalid Picture"));
    EXPECT_EQ(core::g().CurrentPictureSlot, 3);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("three.jpg"));

    form->cmdPrev->click(); // slot 2 is no bare name: passed over
    EXPECT_EQ(core::g().CurrentPictureSlot, 1);
    // Slot 1 already names one.jpg in the pictures folder, so Save writes no file and leaves
    // PictureChanged false.
    closeBy(form->cmdClose); // the slot already names the file: nothing written
    EXPECT_EQ(picturesOnDisk(), (QStringList{"four.jpg", "one.jpg", "three.jpg"}));
    EXPECT_FALSE(core::g().PictureChanged);
}

// ---------------------------------------------------------------- closing

TEST_F(PictureFormTest, CancelEscAndTheCloseBoxWriteNothing) {
    save(solid(40, 30, Qt::red), other + QStringLiteral("x.png"));
    openOn(1, other + QStringLiteral("x.png"));
    closeBy(form->cmdCancel);
    openOn(1, other + QStringLiteral("x.png"));
    // Escape unloads the window just as Cancel does.
    QTest::keyClick(form, Qt::Key_Escape);
    ui::flushUnloadedForms();
    EXPECT_EQ(ui::findForm<PictureForm>(), nullptr);
    openOn(1, other + QStringLiteral("x.png"));
    form->close();
    ui::flushUnloadedForms();
    EXPECT_TRUE(picturesOnDisk().isEmpty());
    // None of the three ways stores a file, fills the slot or sets RecordChanged.
    EXPECT_TRUE(slotBox(1)->text().isEmpty());
    EXPECT_FALSE(core::g().RecordChanged);
}

TEST_F(PictureFormTest, APasteIsStoredAtTheBoxSizeWithThePictureTopLeft) {
    QGuiApplication::clipboard()->setImage(solid(400, 400, QColor(200, 30, 30)));
    openOn(2, QStringLiteral("Cover.jpg"), true);
    ASSERT_TRUE(opened);
    closeBy(form->cmdClose);
    ASSERT_EQ(picturesOnDisk(), QStringList{QStringLiteral("Cover.jpg")});
    const QImage stored(pics + QStringLiteral("Cover.jpg"));
    // The stored file always has the box's 1024 x 768 size, with the pasted square placed at the
    // top left.
    ASSERT_EQ(stored.size(), QSize(1024, 768));
    const QColor in = stored.pixelColor(300, 300), out = stored.pixelColor(1000, 300);
    // The tolerance of 8 allows for JPEG coding of the square's colour.
    EXPECT_NEAR(in.red(), 200, 8);
    EXPECT_NEAR(in.green(), 30, 8);
    // Pixel x = 1000 lies right of the fitted square, where the box's light background shows.
    EXPECT_GT(out.green(), 150); // the box's background right of the square
    EXPECT_EQ(slotBox(2)->text(), QStringLiteral("Cover.jpg"));
    EXPECT_TRUE(core::g().RecordChanged);
    EXPECT_TRUE(core::g().PictureChanged);
    // Counting hidden files as well shows the store left no temporary file behind.
    EXPECT_EQ(QDir(pics).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary file left
}

TEST_F(PictureFormTest, APictureFromElsewhereOrWithAnotherExtensionIsConvertedUnderTheJpgName) {
    const std::pair<QString, QString> cases[] = {
        {other + QStringLiteral("Cover.jpeg"), QStringLiteral("Cover.jpg")},
        {other + QStringLiteral("README"), QStringLiteral("README.jpg")},
        {pics + QStringLiteral("stored.png"), QStringLiteral("stored.jpg")},
    };
    for (const auto &[source, name] : cases) {
        // Each source is written as PNG whatever its name, so a stored JPEG proves the window
        // converted it and did not copy it.
        ASSERT_TRUE(solid(40, 30, Qt::red).save(source, "PNG"));
        slotBox(1)->clear();
        openOn(1, source);
        ASSERT_TRUE(opened) << source.toStdString();
        closeBy(form->cmdClose);
        EXPECT_EQ(slotBox(1)->text(), name);
        QImageReader r(pics + name);
        EXPECT_EQ(r.format(), QByteArray("jpeg")) << name.toStdString();
        EXPECT_EQ(r.size(), QSize(1024, 768));
    }
}

TEST_F(PictureFormTest, ReplacingAPictureOtherSongsNameIsAskedAndNoStoresAFreeName) {
    save(solid(40, 30, Qt::blue), pics + QStringLiteral("Cover.jpg"));
    // The other song names "cover.JPG". It still counts as the same picture as Cover.jpg, as the
    // message below shows.
    addPictured(QStringLiteral("First Album Song"), QStringLiteral("cover.JPG"), 3);
    const QByteArray original = [&] {
        QFile f(pics + QStringLiteral("Cover.jpg"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QGuiApplication::clipboard()->setImage(solid(40, 30, Qt::green));
    prompts.answer(ui::Answer::No);
    // Pasting under a name another song uses asks before storing. The prompt defaults to No.
    openOn(1, QStringLiteral("Cover.jpg"), true);
    closeBy(form->cmdClose);
    EXPECT_EQ(lastBox().title, QStringLiteral("Picture in use"));
    EXPECT_EQ(lastBox().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(lastBox().defaultButton, ui::DefaultButton::Second);
    EXPECT_EQ(lastBox().text, QStringLiteral("Cover.jpg is also linked to: First Album Song.\r\rReplace it for them "
                                             "too?  No stores this picture as Cover (2).jpg."));
    // No stores the paste under the first free variant, "Cover (2).jpg", and the existing
    // Cover.jpg keeps its bytes.
    EXPECT_EQ(slotBox(1)->text(), QStringLiteral("Cover (2).jpg"));
    QFile kept(pics + QStringLiteral("Cover.jpg"));
    kept.open(QIODevice::ReadOnly);
    EXPECT_EQ(kept.readAll(), original);
    EXPECT_TRUE(QFileInfo::exists(pics + QStringLiteral("Cover (2).jpg")));

    // Yes replaces it for everyone.
    prompts.answer(ui::Answer::Yes);
    // Slot 2 of this song also names Cover.jpg, so the Yes prompt lists "picture 2 of this song".
    // Yes then overwrites Cover.jpg with the green paste.
    slotBox(2)->setText(QStringLiteral("Cover.jpg"));
    openOn(5, QStringLiteral("Cover.jpg"), true);
    closeBy(form->cmdClose);
    EXPECT_TRUE(lastBox().text.contains(QStringLiteral("picture 2 of this song")));
    EXPECT_EQ(slotBox(5)->text(), QStringLiteral("Cover.jpg"));
    EXPECT_NEAR(QImage(pics + QStringLiteral("Cover.jpg")).pixelColor(5, 5).green(), 255, 8);
}

TEST_F(PictureFormTest, AMissingPicturesFolderIsCreatedWhenStoring) {
    // With the pictures folder gone, Save still stores the picture by creating the folder first.
    QDir(pics).removeRecursively();
    save(solid(40, 30, Qt::red), other + QStringLiteral("x.png"));
    openOn(1, other + QStringLiteral("x.png"));
    closeBy(form->cmdClose);
    EXPECT_TRUE(QFileInfo::exists(pics + QStringLiteral("x.jpg")));
}

// ---------------------------------------------------------------- delete

TEST_F(PictureFormTest, DeleteRefusesWhatIsNotTheStoredPictureShown) {
    save(solid(40, 30, Qt::red), pics + QStringLiteral("Cover.jpg"));
    save(solid(40, 30, Qt::red), other + QStringLiteral("Cover.jpg"));
    // The shown file has the stored picture's name but was loaded from other. It is not the stored
    // picture, so Delete refuses and the window stays open.
    openOn(1, other + QStringLiteral("Cover.jpg")); // same name, but loaded from elsewhere
    form->cmdDelete->click();
    EXPECT_EQ(lastBox().text, QStringLiteral("Picture not yet saved in Orvalis, so you can't delete it.  Use the "
                                             "Cancel button instead."));
    EXPECT_TRUE(ui::isLoaded(form));
    closeBy(form->cmdCancel);

    QGuiApplication::clipboard()->setImage(solid(40, 30, Qt::green));
    // A paste has not been stored yet, so Delete refuses it too. The stored Cover.jpg stays.
    openOn(1, QStringLiteral("Cover.jpg"), true);
    prompts.clear();
    form->cmdDelete->click();
    EXPECT_TRUE(lastBox().text.startsWith(QStringLiteral("Picture not yet saved")));
    closeBy(form->cmdCancel);
    EXPECT_EQ(picturesOnDisk(), QStringList{QStringLiteral("Cover.jpg")});
}

TEST_F(PictureFormTest, DeleteAsksAndRefusesWhileAnyOtherSongNamesThePicture) {
    save(solid(40, 30, Qt::red), pics + QStringLiteral("Cover.jpg"));
    const long mine = addPictured(QStringLiteral("Mine"), QStringLiteral("Cover.jpg"));
    addPictured(QStringLiteral("Beta"), QStringLiteral("COVER.jpg"), 4);
    editStoredSong(mine);
    // The current song is the stored record Mine. Beta names the same file in another spelling,
    // "COVER.jpg".
    slotBox(1)->setText(QStringLiteral("Cover.jpg"));

    openOn(1, pics + QStringLiteral("Cover.jpg"));
    // No at the confirmation keeps the window open. The question names the file after a line
    // break.
    prompts.answer(ui::Answer::No);
    form->cmdDelete->click();
    EXPECT_EQ(lastBox().title, QStringLiteral("Delete Confirmation"));
    EXPECT_EQ(lastBox().text, QStringLiteral("Are you sure you want to delete this picture from Orvalis?\rCover.jpg"));
    EXPECT_EQ(lastBox().defaultButton, ui::DefaultButton::Second);
    EXPECT_TRUE(ui::isLoaded(form));

    prompts.answer(ui::Answer::Yes);
    form->cmdDelete->click();
    // Yes is still refused while any other song names the picture, and that song is listed by
    // name.
    EXPECT_EQ(lastBox().title, QStringLiteral("Picture not deleted because it is assigned to another Song."));
    EXPECT_EQ(lastBox().text,
              QStringLiteral("This picture is also linked to the following Song: \rBeta\r\rTherefore "
                             "you can't delete it.  To remove this picture from the current Song only, "
                             "blank out the blue filename shown below the picture button on the previous "
                             "Edit screen, then save the record."));
    // A namesake of the current song is listed too; two others make it plural.
    addPictured(QStringLiteral("Mine"), QStringLiteral("Cover.jpg"), 8);
    prompts.answer(ui::Answer::Yes);
    form->cmdDelete->click();
    EXPECT_TRUE(lastBox().text.startsWith(
        QStringLiteral("This picture is also linked to the following Songs: \rBeta, Mine\r")));
    closeBy(form->cmdCancel);
    EXPECT_EQ(picturesOnDisk(), QStringList{QStringLiteral("Cover.jpg")});

    // From a new song, one other song naming it is enough to refuse.
    core::g().EditingExistingRecord = false;
    save(solid(40, 30, Qt::red), pics + QStringLiteral("Solo.jpg"));
    addPictured(QStringLiteral("Only Other"), QStringLiteral("Solo.jpg"));
    openOn(1, pics + QStringLiteral("Solo.jpg"));
    prompts.answer(ui::Answer::Yes);
    form->cmdDelete->click();
    EXPECT_TRUE(lastBox().text.contains(QStringLiteral("\rOnly Other\r")));
}

TEST_F(PictureFormTest, DeleteMovesThePictureAwayOrKeepsTheOlderDeletedCopy) {
    // Delete moves the file into "Deleted Pictures" under the data folder, clears the slot, sets
    // both change flags and closes the window.
    const QString deleted = core::g().DataFolder + QStringLiteral("Deleted Pictures/");
    save(solid(40, 30, Qt::red), pics + QStringLiteral("a.jpg"));
    slotBox(6)->setText(QStringLiteral("a.jpg"));
    openOn(6, pics + QStringLiteral("a.jpg"));
    prompts.answer(ui::Answer::Yes);
    form->cmdDelete->click();
    ui::flushUnloadedForms();
    EXPECT_EQ(ui::findForm<PictureForm>(), nullptr);
    EXPECT_TRUE(picturesOnDisk().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(deleted + QStringLiteral("a.jpg")));
    EXPECT_TRUE(slotBox(6)->text().isEmpty());
    EXPECT_TRUE(core::g().PictureChanged);
    EXPECT_TRUE(core::g().RecordChanged);

    // An older copy in the way stays; the picture is deleted.
    testenv::writeFile(pics + QStringLiteral("a.jpg"), QByteArray());
    save(solid(40, 30, Qt::blue), pics + QStringLiteral("a.jpg"));
    // The copy already in Deleted Pictures is the older one. Its size is recorded so the check can
    // show it was kept and not replaced.
    const qint64 olderSize = QFileInfo(deleted + QStringLiteral("a.jpg")).size();
    slotBox(6)->setText(QStringLiteral("a.jpg"));
    openOn(6, pics + QStringLiteral("a.jpg"));
    prompts.answer(ui::Answer::Yes);
    form->cmdDelete->click();
    ui::flushUnloadedForms();
    EXPECT_TRUE(picturesOnDisk().isEmpty());
    EXPECT_EQ(QFileInfo(deleted + QStringLiteral("a.jpg")).size(), olderSize);
}

TEST_F(PictureFormTest, ADeletedPicturesFileInTheWayLeavesEverythingAsItWas) {
    // A plain file named "Deleted Pictures" blocks the move. Delete then reports the error and
    // keeps the window, the slot and the picture as they were.
    testenv::writeFile(core::g().DataFolder + QStringLiteral("Deleted Pictures"), "a file");
    save(solid(40, 30, Qt::red), pics + QStringLiteral("a.jpg"));
    slotBox(1)->setText(QStringLiteral("a.jpg"));
    openOn(1, pics + QStringLiteral("a.jpg"));
    prompts.answer(ui::Answer::Yes);
    form->cmdDelete->click();
    EXPECT_EQ(lastBox().text, QStringLiteral("Path/File access error"));
    EXPECT_TRUE(ui::isLoaded(form));
    EXPECT_EQ(slotBox(1)->text(), QStringLiteral("a.jpg"));
    EXPECT_EQ(picturesOnDisk(), QStringList{QStringLiteral("a.jpg")});
}

TEST_F(PictureFormTest, APictureTooLargeToHoldIsInvalidInsteadOfHanging) {
    // A real JPEG header claiming 20,000 x 15,000 pixels.
    QByteArray bytes;
    {
        const QString small = other + QStringLiteral("small.jpg");
        save(solid(16, 16, Qt::red), small);
        QFile f(small);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    // The SOF0 marker FF C0 is followed by a two-byte length and a one-byte precision. Height is
    // therefore at offset 5 and width at offset 7, so the header claims 20000 x 15000.
    const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    const auto put16 = [&](qsizetype at, int v) {
        bytes[at] = char(v >> 8);
        bytes[at + 1] = char(v & 0xFF);
    };
    put16(sof + 5, 15000);
    put16(sof + 7, 20000);
    testenv::writeFile(pics + QStringLiteral("huge.jpg"), bytes);
    // The claimed size must be refused as error 481 rather than read.
    try {
        pictures::readPicture(pics + QStringLiteral("huge.jpg"));
        FAIL() << "read";
    } catch (const core::FileError &e) {
        EXPECT_EQ(e.number(), 481);
    }

    // A camera's 48-megapixel photo is no such picture: it was refused as invalid.
    QImage photo(8000, 6000, QImage::Format_Grayscale8);
    photo.fill(128);
    // An 8000 x 6000 picture, 48 megapixels, is still read at its full size.
    ASSERT_TRUE(photo.save(other + QStringLiteral("photo.jpg"), "JPEG", 10));
    EXPECT_EQ(pictures::readPicture(other + QStringLiteral("photo.jpg")).size(), QSize(8000, 6000));
}

// A phone keeps its photos as the sensor saw them and writes in the EXIF orientation how they
// are turned upright; the window showed such a photo on its side, and stored it so for good.
TEST_F(PictureFormTest, APhotoTurnedByItsCameraIsShownAndFittedUpright) {
    // The left 20 x 20 half is red and the right half blue, so after turning, the colours show
    // which way the picture was turned.
    QImage sideways = solid(40, 20, Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            sideways.setPixelColor(x, y, Qt::red);
    const QString plain = other + QStringLiteral("plain.jpg");
    save(sideways, plain);
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray jpeg = f.readAll();
    // APP1 "Exif": a big-endian TIFF header whose one entry, Orientation (0x0112), is 6: turn a
    // quarter clockwise to stand upright.
    const QByteArray exif = QByteArray::fromHex("FFE10022457869660000"
                                                "4D4D002A00000008"
                                                "0001"
                                                "011200030000000100060000"
                                                "00000000");
    const QString photo = other + QStringLiteral("photo.jpg");
    // The APP1 segment is put right after the two-byte SOI marker, where it precedes the picture's
    // own segments.
    testenv::writeFile(photo, jpeg.left(2) + exif + jpeg.mid(2));

    openOn(1, photo);
    ASSERT_TRUE(opened);
    // Orientation 6 turns the 40 x 20 picture into 20 x 40, with the former left half on top.
    EXPECT_EQ(form->original().size(), QSize(20, 40));
    EXPECT_GT(form->original().pixelColor(10, 5).red(), 200);   // the left half is on top now
    EXPECT_GT(form->original().pixelColor(10, 35).blue(), 200); // and the right half below
    // Fitted for a box, the upright photo fits the box, not the sideways one.
    EXPECT_EQ(pictures::readPictureFitted(photo, QSize(20, 10)).size(), QSize(5, 10));
}

// ---------------------------------------------------------------- the song's other slots

TEST_F(PictureFormTest, DeleteRefusesWhileAnotherSlotOfThisSongNamesThePicture) {
    save(solid(40, 30, Qt::red), pics + QStringLiteral("Cover.jpg"));
    // Shown in another slot of the editor (a new song, nothing stored yet).
    slotBox(1)->setText(QStringLiteral("Cover.jpg"));
    // Another slot of the same new song names the picture in another case. Delete refuses and
    // lists it as "picture 3 of this song".
    slotBox(3)->setText(QStringLiteral("cover.JPG"));
    openOn(1, pics + QStringLiteral("Cover.jpg"));
    prompts.answer(ui::Answer::Yes);
    form->cmdDelete->click();
    EXPECT_EQ(lastBox().title, QStringLiteral("Picture not deleted because it is assigned to another Song."));
    EXPECT_TRUE(lastBox().text.startsWith(
        QStringLiteral("This picture is also linked to the following Song: \rpicture 3 of this song\r\r")));
    EXPECT_TRUE(ui::isLoaded(form));
    closeBy(form->cmdCancel);

    // Held by the stored row only: the editor's box was blanked but the song not saved yet.
    const long mine = addPictured(QStringLiteral("Mine"), QStringLiteral("Cover.jpg"));
    // Slot 5 is written straight into the stored row, and slot 3's box is cleared below. So only
    // the stored row, and no editor box, names the picture in another slot.
    core::g().Db->execute(QStringLiteral("Update tblContacts Set PicturePath5 = ? Where RecordID = ?"),
                          {QStringLiteral("Cover.jpg"), qlonglong(mine)});
    editStoredSong(mine);
    slotBox(3)->clear();
    openOn(1, pics + QStringLiteral("Cover.jpg"));
    prompts.answer(ui::Answer::Yes);
    form->cmdDelete->click();
    EXPECT_TRUE(lastBox().text.contains(QStringLiteral(": \rpicture 5 of this song\r")));
    closeBy(form->cmdCancel);
    EXPECT_EQ(picturesOnDisk(), QStringList{QStringLiteral("Cover.jpg")});
    EXPECT_EQ(slotBox(1)->text(), QStringLiteral("Cover.jpg"));
}

TEST_F(PictureFormTest, PastingOverANameTheStoredRowHoldsInAnotherSlotAsks) {
    save(solid(40, 30, Qt::blue), pics + QStringLiteral("Cover.jpg"));
    const QByteArray original = bytesOf(pics + QStringLiteral("Cover.jpg"));
    const long mine = addPictured(QStringLiteral("Mine"), QStringLiteral("Cover.jpg"), 2);
    // The paste's name is held only by the stored row's slot 2, yet it is still asked about. No
    // stores the paste as "Cover (2).jpg" and leaves Cover.jpg's bytes alone.
    editStoredSong(mine); // slot 2's box is blank in the editor: only the stored row names it
    QGuiApplication::clipboard()->setImage(solid(40, 30, Qt::green));
    prompts.answer(ui::Answer::No);
    openOn(1, QStringLiteral("Cover.jpg"), true);
    closeBy(form->cmdClose);
    EXPECT_EQ(lastBox().title, QStringLiteral("Picture in use"));
    EXPECT_EQ(lastBox().text, QStringLiteral("Cover.jpg is also linked to: picture 2 of this song.\r\rReplace it "
                                             "for them too?  No stores this picture as Cover (2).jpg."));
    EXPECT_EQ(slotBox(1)->text(), QStringLiteral("Cover (2).jpg"));
    EXPECT_EQ(bytesOf(pics + QStringLiteral("Cover.jpg")), original);
}

// ---------------------------------------------------------------- other spellings of a stored picture

TEST_F(PictureFormTest, AStoredPictureReachedByAnotherSpellingIsOnlyLinked) {
    QImage big(400, 300, QImage::Format_RGB32);
    big.fill(QColor(10, 120, 200));
    save(big, pics + QStringLiteral("a.jpg"));
    const QByteArray original = bytesOf(pics + QStringLiteral("a.jpg"));
    const QString data = QDir::cleanPath(core::g().DataFolder);
    // The data folder is linked under another name, and a link with another name and extension
    // points at a.jpg. Each spelling reaches the same stored file.
    ASSERT_TRUE(QFile::link(data, tmp.path() + QStringLiteral("/linked data")));
    ASSERT_TRUE(QFile::link(pics + QStringLiteral("a.jpg"), other + QStringLiteral("a link.png")));
    // There are three spellings: a path with "./", a path through the linked data folder, and the
    // link itself.
    const QString spellings[] = {
        data + QStringLiteral("/Pictures/./a.jpg"),
        tmp.path() + QStringLiteral("/linked data/Pictures/a.jpg"),
        other + QStringLiteral("a link.png"),
    };
    for (const QString &path : spellings) {
        SCOPED_TRACE(path.toStdString());
        slotBox(1)->clear();
        // Each round starts from a picture loaded from elsewhere. Change Picture then chooses one
        // spelling of the stored file.
        save(solid(40, 30, Qt::red), other + QStringLiteral("first.png"));
        openOn(1, other + QStringLiteral("first.png"));
        prompts.answerFile(path); // Change Picture
        form->cmdLoadFile_Click();
        ASSERT_EQ(w->CMDialog1->FileName, path);
        closeBy(form->cmdClose);
        // Save recognises the stored file. It only links "a.jpg" into the slot, writing and
        // converting nothing, so the bytes and the folder's contents stay the same.
        EXPECT_EQ(slotBox(1)->text(), QStringLiteral("a.jpg"));
        EXPECT_EQ(bytesOf(pics + QStringLiteral("a.jpg")), original);
        EXPECT_EQ(picturesOnDisk(), QStringList{QStringLiteral("a.jpg")});
    }

    // Delete knows it as the stored picture too.
    const long mine = addPictured(QStringLiteral("Mine"), QStringLiteral("a.jpg"));
    editStoredSong(mine);
    // Delete, opened through the linked folder, asks about a.jpg and moves it into Deleted
    // Pictures.
    openOn(1, tmp.path() + QStringLiteral("/linked data/Pictures/a.jpg"));
    prompts.answer(ui::Answer::Yes);
    form->cmdDelete->click();
    EXPECT_EQ(lastBox().text, QStringLiteral("Are you sure you want to delete this picture from Orvalis?\ra.jpg"));
    ui::flushUnloadedForms();
    EXPECT_TRUE(QFileInfo::exists(core::g().DataFolder + QStringLiteral("Deleted Pictures/a.jpg")));
}

// ---------------------------------------------------------------- names a paste cannot be stored under

TEST_F(PictureFormTest, APastedNameThatCannotBeStoredIsRefusedWithTheReason) {
    save(solid(40, 30, Qt::red), other + QStringLiteral("x.png"));
    openOn(1, other + QStringLiteral("x.png"));
    QGuiApplication::clipboard()->setImage(solid(40, 30, Qt::green));
    // U+00E9 takes two bytes on disk, so length limits are checked in bytes and not characters.
    const QString e = QString(QChar(0xE9)); // two bytes on disk
    // 251 'x' plus ".jpg" is 255 bytes, which is accepted. 252 gives 256 and is refused. 126 'é'
    // give 252 + 4 = 256 bytes and are refused, while 125 give 254 and are accepted. A leading dot
    // is refused even with spaces around it.
    const struct {
        QString answer;
        bool refused;
    } cases[] = {
        {QStringLiteral(".hidden"), true},
        {QStringLiteral(" .hidden "), true},
        {QString(251, QLatin1Char('x')), false}, // 255 bytes with ".jpg"
        {QString(252, QLatin1Char('x')), true},
        {e.repeated(126), true}, // 126 characters, 252 bytes
        {e.repeated(125), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        prompts.clear();
        // FileName is reset each round because an accepted name changes it, and a refused one must
        // leave this value in place.
        setHandOver(other + QStringLiteral("x.png"));
        form->PictureChanged = false;
        prompts.answerInput(c.answer);
        form->cmdClipboardPaste_Click();
        EXPECT_EQ(form->PictureChanged, !c.refused);
        if (c.refused) {
            EXPECT_EQ(lastBox().title, QStringLiteral("Error - Invalid File Name"));
            EXPECT_EQ(lastBox().icon, ui::Icon::Exclamation);
            EXPECT_EQ(w->CMDialog1->FileName, other + QStringLiteral("x.png"));
        } else {
            // An accepted name asks only the name prompt and shows no refusal.
            EXPECT_EQ(prompts.asked().size(), 1u); // the name prompt alone
        }
    }
    prompts.answerInput(QStringLiteral(".hidden"));
    form->cmdClipboardPaste_Click();
    EXPECT_EQ(lastBox().text, QStringLiteral("\".hidden.jpg\" is not a valid file name.  A picture's name must not "
                                             "start with \".\"."));
    closeBy(form->cmdCancel);

    // The editor's paste hands such a name over: the window refuses it while opening.
    prompts.clear();
    // A name handed over by the editor's paste is checked during the opening too. The opening
    // fails and leaves no file, hidden or not, and an empty slot.
    openOn(1, QStringLiteral(".hidden.jpg"), true);
    EXPECT_FALSE(opened);
    if (opened)
        closeBy(form->cmdClose);
    ASSERT_FALSE(prompts.asked().isEmpty());
    EXPECT_EQ(lastBox().title, QStringLiteral("Error - Invalid File Name"));
    ui::flushUnloadedForms();
    EXPECT_TRUE(QDir(pics).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(slotBox(1)->text().isEmpty());
}

// ---------------------------------------------------------------- a store that fails

namespace {

// A picture of noise: its JPEG file is far larger than a few kilobytes.
QImage noise(int w, int h) {
    // The fixed seed gives the same noise each run. The picture's JPEG is larger than the
    // 4096-byte file limit and the 16 KB mount used below.
    QRandomGenerator random(7);
    QImage i(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            i.setPixel(x, y, random.generate() | 0xFF000000u);
    return i;
}

// A failure put in the store's way, and taken away again.
struct Obstacle {
    const char *name;
    QString reason; // the message's first line
    // False when this machine cannot set it up (the test then passes over it).
    std::function<bool(const QString &pics)> set;
    std::function<void(const QString &pics)> clear;
};

// Mounting tmpfs over the pictures folder needs privileges. It returns false where they are
// missing, and that obstacle is then passed over.
bool mountTmpfs(const QString &at, unsigned long flags, const char *options) {
    return ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", flags, options) == 0;
}
// MNT_DETACH unmounts at once, even if something still holds the mount.
void unmount(const QString &at) { ::umount2(QFile::encodeName(at).constData(), MNT_DETACH); }

// The limit saved by the file-size obstacle's set lambda is kept here so its clear lambda can
// restore it.
rlimit savedLimit;

} // namespace

TEST_F(PictureFormTest, AFailedStoreNamesItsReasonAndKeepsTheWindowOpenWithThePicture) {
    const QString data = core::g().DataFolder;
    const Obstacle obstacles[] = {
        {"a file where the folder belongs", QStringLiteral("Path/File access error"),
         [](const QString &p) {
             QDir(p).removeRecursively();
             testenv::writeFile(QDir::cleanPath(p), "a file in the folder's place");
             return true;
         },
         [](const QString &p) { QFile::remove(QDir::cleanPath(p)); }},
        {"the file-size limit", QStringLiteral("Disk full: the file is larger than the space allowed for one file"),
         [](const QString &) {
             // With SIGXFSZ ignored, a write beyond RLIMIT_FSIZE fails with an error instead of
             // ending the process.
             std::signal(SIGXFSZ, SIG_IGN);
             getrlimit(RLIMIT_FSIZE, &savedLimit);
             rlimit small = savedLimit;
             // 4096 bytes is less than the noise picture's JPEG, so the store fails partway.
             small.rlim_cur = 4096;
             return setrlimit(RLIMIT_FSIZE, &small) == 0;
         },
         [](const QString &) {
             setrlimit(RLIMIT_FSIZE, &savedLimit);
             std::signal(SIGXFSZ, SIG_DFL);
         }},
        {"a full disk", QStringLiteral("Disk full: there is no space left for the file"),
         [](const QString &p) { return mountTmpfs(p, 0, "size=16k"); }, unmount},
        {"a read-only folder", QStringLiteral("Path/File access error: the folder is read-only"),
         [](const QString &p) { return mountTmpfs(p, MS_RDONLY, "size=1m"); }, unmount},
        {"a folder the user may not write", QStringLiteral("Permission denied"),
         [](const QString &p) {
             // The superuser writes into any folder.
             return geteuid() != 0 && QFile::setPermissions(p, QFile::ReadOwner | QFile::ExeOwner);
         },
         [](const QString &p) { QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }},
    };
    QStringList tried, notSetUp;
    for (const Obstacle &o : obstacles) {
        SCOPED_TRACE(o.name);
        // Each obstacle starts from a fresh pictures folder, the slot holding old.jpg, both flags
        // cleared and a noise paste on the clipboard.
        QDir(pics).removeRecursively();
        QDir().mkpath(pics);
        slotBox(1)->setText(QStringLiteral("old.jpg"));
        core::g().PictureChanged = core::g().RecordChanged = false;
        QGuiApplication::clipboard()->setImage(noise(400, 300));
        openOn(1, QStringLiteral("Cover.jpg"), true);
        ASSERT_TRUE(opened);
        const QImage shown = form->boxImage();
        if (!o.set(pics)) {
            notSetUp << QString::fromLatin1(o.name);
            closeBy(form->cmdCancel);
            continue;
        }
        tried << QString::fromLatin1(o.name);
        prompts.clear();
        // Save is clicked directly and not through closeBy, because the window must stay loaded
        // after the failure.
        form->cmdClose->click();
        // The obstacle is removed before the window is flushed and before the retry below.
        o.clear(pics);
        ui::flushUnloadedForms();
        EXPECT_EQ(lastBox().text, o.reason + QStringLiteral("\r\rThe picture was not stored.  Press Save to try again, "
                                                            "or Cancel to close without it."));
        EXPECT_EQ(lastBox().title, QStringLiteral("Orvalis"));
        ASSERT_TRUE(ui::isLoaded(form));
        // After a failure the window keeps the same picture and its own PictureChanged. The slot,
        // the global flags and the folder are unchanged, and no partial or hidden file exists.
        EXPECT_EQ(form->boxImage(), shown);
        EXPECT_TRUE(form->PictureChanged);
        EXPECT_EQ(slotBox(1)->text(), QStringLiteral("old.jpg"));
        EXPECT_FALSE(core::g().PictureChanged);
        EXPECT_FALSE(core::g().RecordChanged);
        EXPECT_TRUE(QDir(pics).entryList(QDir::Files | QDir::Hidden).isEmpty()); // nothing half-written

        // With the obstacle gone (and the clipboard changed), Save stores the picture kept.
        QGuiApplication::clipboard()->clear();
        closeBy(form->cmdClose);
        EXPECT_EQ(picturesOnDisk(), QStringList{QStringLiteral("Cover.jpg")});
        EXPECT_EQ(slotBox(1)->text(), QStringLiteral("Cover.jpg"));
        EXPECT_TRUE(core::g().RecordChanged);
    }
    // Only the file-size limit is required to be tried. The other obstacles may not be possible
    // without privileges, and their names are printed.
    EXPECT_TRUE(tried.contains(QStringLiteral("the file-size limit")));
    if (!notSetUp.isEmpty())
        std::cout << "[ NOTE     ] not set up on this machine: " << notSetUp.join(QStringLiteral(", ")).toStdString()
                  << "\n";
}

TEST_F(PictureFormTest, APictureNamedWithABackslashIsStoredAndOpensAgain) {
    // "AC\DC" is a name the paste accepts: once Save stored nothing, kept the slot's old text and
    // closed as if it had saved.
    save(solid(40, 30, Qt::red), pics + QStringLiteral("two.jpg"));
    slotBox(1)->setText(QStringLiteral("old.jpg"));
    slotBox(2)->setText(QStringLiteral("two.jpg"));
    save(solid(40, 30, Qt::red), other + QStringLiteral("x.png"));
    openOn(1, other + QStringLiteral("x.png"));
    QGuiApplication::clipboard()->setImage(solid(40, 30, Qt::green));
    // The paste accepts a backslash in a name, and Save stores "AC\DC.jpg" as a file with that
    // name in the pictures folder.
    prompts.answerInput(QStringLiteral("AC\\DC"));
    form->cmdClipboardPaste_Click();
    closeBy(form->cmdClose);
    EXPECT_EQ(slotBox(1)->text(), QStringLiteral("AC\\DC.jpg"));
    EXPECT_EQ(picturesOnDisk(), (QStringList{QStringLiteral("AC\\DC.jpg"), QStringLiteral("two.jpg")}));
    const QByteArray stored = bytesOf(pics + QStringLiteral("AC\\DC.jpg"));

    // It opens again as the slot's stored picture: Next and Previous show, Previous comes back
    // to it, Save only links it, and the viewer shows it.
    openOn(1, pics + QStringLiteral("AC\\DC.jpg"));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(form->cmdNext->isVisibleTo(form));
    form->cmdNext_Click();
    form->cmdPrev_Click();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("AC\\DC.jpg"));
    closeBy(form->cmdClose);
    // Save only links the stored picture and leaves its bytes unchanged. The main window's
    // slotPicture can load it by that name.
    EXPECT_EQ(bytesOf(pics + QStringLiteral("AC\\DC.jpg")), stored);
    EXPECT_FALSE(pictures::MainWindowPictures::slotPicture(QStringLiteral("AC\\DC.jpg"), QSize()).isNull());

    // A file that went while the window showed it: Save says so and the window stays open.
    slotBox(3)->setText(QStringLiteral("old.jpg"));
    openOn(3, other + QStringLiteral("x.png"));
    // The source file is removed while it is shown. Save then names the missing path, keeps the
    // window open and leaves slot 3's text.
    QFile::remove(other + QStringLiteral("x.png"));
    prompts.clear();
    form->cmdClose->click();
    ui::flushUnloadedForms();
    ASSERT_TRUE(ui::isLoaded(form));
    EXPECT_EQ(lastBox().text, QStringLiteral("File not found: ") + other +
                                  QStringLiteral("x.png\r\rThe picture was not stored.  Press Save to try again, or "
                                                 "Cancel to close without it."));
    EXPECT_EQ(slotBox(3)->text(), QStringLiteral("old.jpg"));
    closeBy(form->cmdCancel);
}

TEST_F(PictureFormTest, LoadStartsInTheMusicFolderThenWhereThePictureLastCameFrom) {
    save(solid(40, 30, Qt::red), other + QStringLiteral("first.png"));
    save(solid(40, 30, Qt::blue), other + QStringLiteral("second.png"));
    openOn(1, other + QStringLiteral("first.png"));
    prompts.answerFile(std::nullopt);
    form->cmdLoadFile_Click();
    // The first Load dialog starts in the music folder.
    EXPECT_EQ(prompts.asked().last().file.initialDir, core::StartFolders::music());
    prompts.answerFile(other + QStringLiteral("second.png"));
    form->cmdLoadFile_Click();
    prompts.answerFile(std::nullopt);
    form->cmdLoadFile_Click();
    // After a picture is chosen from other, the next Load starts in that folder's absolute path.
    EXPECT_EQ(prompts.asked().last().file.initialDir, QDir(other).absolutePath());
}
