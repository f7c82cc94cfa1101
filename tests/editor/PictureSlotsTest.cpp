// The editor's picture slots: filled, empty, broken and cancelled slots, the right button, Paste
// image's refusals and names, and the hand-over the picture window reads (tried with the real
// window too).
#include "EditorFixture.h"

#include "core/CommonDialogControl.h"
#include "core/PictureFormats.h"
#include "core/mCommon.h"
#include "editor/PictureSlots.h"
#include "pictures/PictureForm.h"

#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMimeData>

using editor::NameEdit;
namespace ui = platform::ui;

namespace {

// Opens the editor on "Full Song" with the pictures folder in place, and registers a lambda under
// "PictureForm" that runs each time the picture window is opened. Each opening is recorded as one
// "|"-joined string of the current slot, the common dialog's file name, the pasting flag (printed
// as 0 or 1) and the caption. The tests compare `handed` with strings of that shape.
class PictureSlotsTest : public EditorTest {
protected:
    // The base SetUp runs first because the lambda and the folder path both read core::g() and
    // `w`, which it prepares.
    void SetUp() override {
        EditorTest::SetUp();
        // The trailing slash lets a file name be appended directly, as in pictures + "pic1.jpg".
        pictures = core::g().DataFolder + QStringLiteral("Pictures/");
        QDir().mkpath(pictures);
        // The picture window as a stand-in recording what it is handed.
        songlist::OtherWindows::set(QStringLiteral("PictureForm"), [this](const QString &caption) {
            // The global state is read when the window is opened, not when the lambda is
            // registered. Each entry therefore shows what the editor set just before it opened the
            // window.
            const auto &s = core::g();
            handed << QStringLiteral("%1|%2|%3|%4")
                          .arg(s.CurrentPictureSlot)
                          .arg(w->CMDialog1->FileName)
                          .arg(s.PastingImage)
                          .arg(caption);
        });
        // Every test starts on "Full Song". Its artist, title and album make the paste's default
        // name "The Artist-Full Song-The Album".
        edit(idOf(QStringLiteral("Full Song")));
    }
    void TearDown() override {
        // Clearing the clipboard before the base teardown keeps an image set by one test out of
        // the next test's Paste image.
        QGuiApplication::clipboard()->clear();
        EditorTest::TearDown();
    }
    // Any non-empty image will do. Paste image acts on an image, while plain text on the clipboard
    // is ignored.
    void setClipboardImage() {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        QGuiApplication::clipboard()->setImage(image);
    }
    // One entry per opening of the picture window, in order.
    QStringList handed;
    QString pictures;
};

// Each of the eight slots whose file exists opens that file straight away, with no prompt.
TEST_F(PictureSlotsTest, EachSlotButtonOpensItsPicture) {
    QStringList expected;
    for (int i = 1; i <= 8; ++i) {
        // The file is written before its slot is clicked, so the slot finds it and opens the
        // window without a broken-link message.
        testenv::writeFile(pictures + QStringLiteral("pic%1.jpg").arg(i), "x");
        e->cmdPicture[i - 1]->click();
        // QString::arg fills every %1 first and then %2. For i = 3 this gives
        // "3|<pictures>pic3.jpg|0|": slot 3, the full path, not pasting, and an empty caption.
        expected << QStringLiteral("%1|%2pic%1.jpg|0|").arg(i).arg(pictures);
    }
    EXPECT_EQ(handed, expected);
    EXPECT_TRUE(prompts.asked().isEmpty());
}

TEST_F(PictureSlotsTest, AFilledSlotOpensItsPictureAndOthersAskForAFileFirst) {
    testenv::writeFile(pictures + QStringLiteral("pic1.jpg"), "x");
    testenv::writeFile(core::g().DataFolder + QStringLiteral("x.jpg"), "x");
    const QString chosen = tmp.path() + QStringLiteral("/chosen.jpg");
    // Uses \r line breaks as the message box gets them. Messages are compared only up to the
    // expected text's length (see the loop below).
    const QString broken = QStringLiteral("The file:\r%1pic2.jpg\r was not found.\r\rYou may have deleted it from "
                                          "another record.  You may want to blank out the file name shown below the "
                                          "button (and then Save this record) if you do not choose another picture.")
                               .arg(pictures);
    struct Case {
        int slot;
        const char *text; // nullptr: the box as the song has it
        bool chooses;     // a file is chosen in the dialog
        QString message;  // "" = none
        QString handed;   // "" = the window does not open
    };
    // Slot 1's file exists, so it opens. Slot 2's file is missing, so it warns and then offers the
    // Load Picture dialog, which opens the chosen file or nothing. Slot 3's spaces count as no
    // name, so it goes straight to the dialog. Slot 4 is empty and its dialog is cancelled. Slot
    // 5's name leaves the folder.
    const Case cases[] = {
        {1, nullptr, false, {}, QStringLiteral("1|%1pic1.jpg|0|").arg(pictures)},
        {2, nullptr, true, broken, QStringLiteral("2|%1|0|").arg(chosen)},
        {2, nullptr, false, broken, {}},
        {3, "   ", true, {}, QStringLiteral("3|%1|0|").arg(chosen)},
        {4, "", false, {}, {}},
        // A name reaching out of the pictures folder is a broken link.
        {5, "../x.jpg", false, QStringLiteral("The file:\r%1../x.jpg\r was not found.").arg(pictures), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        prompts.clear();
        handed.clear();
        // Slots are numbered from 1, while the box array starts at 0.
        QLineEdit *box = e->txtPicFile[c.slot - 1];
        if (c.text)
            NameEdit::setBoxText(box, QString::fromLatin1(c.text));
        // Kept to show that choosing a file in the dialog leaves the slot's name box unchanged.
        const QString before = box->text();
        // A file answer is queued only for choosing cases. Without one, the dialog returns no
        // file.
        if (c.chooses)
            prompts.answerFile(chosen);
        e->cmdPicture_Click(c.slot);
        // Even a slot that ends in a broken link or a cancelled dialog becomes the current slot.
        EXPECT_EQ(core::g().CurrentPictureSlot, c.slot);
        EXPECT_EQ(handed, c.handed.isEmpty() ? QStringList() : QStringList{c.handed});
        EXPECT_EQ(box->text(), before);
        // For example, slot 5 expects only "...x.jpg\r was not found.", so the longer advice text
        // after it is cut off before comparing. Entries that are not messages are kept whole; here
        // that is the dialog's title.
        QStringList asked; // messages cut to the expected length, then the dialog's title
        for (const auto &a : prompts.asked())
            asked << (a.kind == ui::ScriptedPrompts::Asked::Kind::Message ? a.text.left(c.message.size()) : a.text);
        // Only slot 1 asks nothing. Every other case ends with the Load Picture dialog, even slot
        // 4's empty name.
        EXPECT_EQ(asked, (c.message.isEmpty() ? QStringList() : QStringList{c.message}) +
                             (c.slot == 1 ? QStringList() : QStringList{QStringLiteral("Load Picture")}));
        if (!c.message.isEmpty()) {
            EXPECT_EQ(prompts.asked().first().title, QStringLiteral("File not found.  Link broken."));
            EXPECT_EQ(prompts.asked().first().icon, ui::Icon::Information);
        }
    }
    // Every picture the window can read is offered, PNG first.
    EXPECT_EQ(prompts.asked().last().file.filter,
              core::pictureFilter(QStringLiteral("Image files")) + QStringLiteral("|All Files (*.*)|*.*"));
    EXPECT_TRUE(prompts.asked().last().file.filter.startsWith(QStringLiteral("Image files (*.png;")));
}

TEST_F(PictureSlotsTest, PasteIgnoresTextAndUnusableNamesAndHandsOverTheJpgName) {
    // With only text on the clipboard, Paste image returns before asking for a name.
    QGuiApplication::clipboard()->setText(QStringLiteral("just text"));
    e->mnuFilePasteImage_Click();
    EXPECT_TRUE(prompts.asked().isEmpty());

    // The right button makes a slot the paste's target and pops up the menu; the left does not.
    setClipboardImage();
    e->cmdPicture_MouseDown(6, 2, QPoint(3, 3));
    // The left press comes after the right one. If it also set the target, the slot would read 5
    // instead of 6.
    e->cmdPicture_MouseDown(5, 1, QPoint(3, 3));
    EXPECT_EQ(core::g().CurrentPictureSlot, 6);
    EXPECT_TRUE(e->mnuFile->isVisible());
    // Hidden so the popped-up menu does not stay open over the rest of the test.
    e->mnuFile->hide();
    // Laid out by hand: the cases in columns.
    // clang-format off
    const std::pair<const char *, const char *> names[] = {
        {"  Cover  ", "6|Cover.jpg|1|Cover"},   {"Front.JPG", "6|Front.JPG|1|Front.JPG"},
        {"art.png", "6|art.png.jpg|1|art.png"}, {"", ""},
        {"   ", ""},                            {"a:b", "6|a:b.jpg|1|a:b"},
        {"..", ""},                             {"x/y", ""},
    };
    // clang-format on
    for (const auto &[typed, expected] : names) {
        SCOPED_TRACE(typed);
        prompts.clear();
        handed.clear();
        // Each name answers the single name prompt. "  Cover  " is trimmed and handed over as
        // "Cover.jpg" with pasting set and the caption "Cover". "art.png" gets ".jpg" appended.
        // "Front.JPG" is kept as typed. Empty, blank, ".." and "x/y" hand nothing over.
        prompts.answerInput(QString::fromUtf8(typed));
        e->mnuFilePasteImage_Click();
        EXPECT_EQ(handed, *expected ? QStringList{QString::fromUtf8(expected)} : QStringList());
        // A refused name is dropped silently, so the name prompt is the only thing asked.
        ASSERT_EQ(prompts.asked().size(), 1); // the name prompt, never a message
        // Pasting reads 1 while the window is open (see the expected strings) and is false again
        // once the command returns.
        EXPECT_FALSE(core::g().PastingImage);
    }
    // The prompt left after the loop's last clear. It is the same request each time.
    const auto &ask = prompts.asked().first().inputRequest;
    EXPECT_EQ(ask.title, QStringLiteral("Picture name required"));
    EXPECT_EQ(ask.defaultText, QStringLiteral("The Artist-Full Song-The Album"));
    EXPECT_EQ(ask.prompt,
              QStringLiteral("First you must enter a NAME for this picture.\rDo NOT enter a file extension (like "
                             ".jpg), JUST enter a name (like Abbey Road Cover).\r\rThis name must not contain any "
                             "characters that are illegal in a file name, or it will be ignored.\rThe only illegal "
                             "character is:\r   /"));
    // The font is optional in the request, so it is asserted before being dereferenced.
    ASSERT_TRUE(ask.inputFont);
    EXPECT_EQ(ask.inputFont->family(), QStringLiteral("Arial"));
    EXPECT_EQ(ask.inputFont->pointSize(), 8);
    EXPECT_FALSE(ask.inputFont->bold());
}

// Checks that the default name offered by Paste image passes mCommon::IsValidFileName.
TEST_F(PictureSlotsTest, PastesDefaultNameIsOneThePasteAccepts) {
    // Once "Rock/Pop-What?-The Album" was offered and then ignored without a word on OK.
    const std::tuple<const char *, const char *, const char *, const char *> cases[] = {
        {"Rock/Pop", "What?", "The Album", "Rock-Pop-What?-The Album"},
        {".38 Special", "Hold On", "a/b/c", "38 Special-Hold On-a-b-c"},
        {"", "Song", "", "-Song-"},
        {"..", "..", "", "-..-"},
    };
    // "/" becomes "-", so "Rock/Pop" gives "Rock-Pop" and "a/b/c" gives "a-b-c". The leading dot
    // of ".38 Special" is dropped. Empty parts still keep their dashes, so "", "Song", "" gives
    // "-Song-". Each part of "..", "..", "" becomes "-..-", which as a whole passes the check.
    for (const auto &[artist, song, album, expected] : cases) {
        const QString name = editor::PictureSlots::pasteDefaultName(QString::fromUtf8(artist), QString::fromUtf8(song),
                                                                    QString::fromUtf8(album));
        EXPECT_EQ(name, QString::fromUtf8(expected));
        EXPECT_TRUE(mCommon::IsValidFileName(name)) << name.toStdString();
    }
    // The default follows the artist box as typed, not the stored record, giving "Rock-Pop-Full
    // Song-The Album".
    NameEdit::setBoxText(e->txtArtist, QStringLiteral("Rock/Pop"));
    setClipboardImage();
    // No answer cancels the name prompt, so nothing is pasted. Only the default text is checked.
    prompts.answerInput(std::nullopt);
    e->mnuFilePasteImage_Click();
    EXPECT_EQ(prompts.asked().first().inputRequest.defaultText, QStringLiteral("Rock-Pop-Full Song-The Album"));
}

TEST_F(PictureSlotsTest, TheRealPictureWindowStoresAPastedPictureIntoTheRightSlot) {
    pictures::registerWindows();
    // A fixed screen makes the window's layout independent of the test machine. It is cleared at
    // the end of the test.
    pictures::PictureForm::setScreenOverride(pictures::ScreenInfo{1920 * 15.0, 1080 * 15.0, 15, 15});
    QStringList titles;
    // Each modal PictureForm records its title and is closed with its own Close button, so the
    // test does not wait on it. The hook lasts until `save` goes out of scope.
    ui::ScopedModalHook save{[&titles](QDialog *d) {
        if (auto *f = qobject_cast<pictures::PictureForm *>(d)) {
            titles << f->windowTitle();
            f->cmdClose->click();
        }
    }};
    setClipboardImage();
    // A right press makes slot 7 the paste's target. The menu it pops up is hidden again.
    e->cmdPicture_MouseDown(7, 2, QPoint(1, 1));
    e->mnuFile->hide();
    prompts.answerInput(QStringLiteral("Cover"));
    // Cleared so the next check shows that the paste itself marked the record changed.
    core::g().RecordChanged = false;
    e->mnuFilePasteImage_Click();
    EXPECT_EQ(e->txtPic7File->text(), QStringLiteral("Cover.jpg"));
    EXPECT_TRUE(QFileInfo::exists(pictures + QStringLiteral("Cover.jpg")));
    EXPECT_TRUE(core::g().RecordChanged);
    EXPECT_FALSE(core::g().PastingImage);

    // The slot now opens that picture in the window.
    e->cmdPicture_Click(7);
    // Two windows opened: the paste's, with the typed name as its title, and then the slot's, with
    // the stored file name.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Cover"), QStringLiteral("Cover.jpg")}));
    EXPECT_EQ(e->txtPic7File->text(), QStringLiteral("Cover.jpg"));
    // No message, because slot 7's file now exists in the pictures folder.
    EXPECT_TRUE(prompts.messageTexts().isEmpty());
    pictures::PictureForm::setScreenOverride(std::nullopt);
}

} // namespace
