// The report window: Edit and Lock, the load's placement on small screens and tablets, the
// resize rules and their floor, saving as .rtf (the name completed, the replace question, the
// file read back, a failed save), and the window other subsystems open with an RTF text.
#include "ReportsFixture.h"

#include "core/MsgForm.h"
#include "core/StartFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using reports::RichTextForm;
namespace ui = platform::ui;

namespace {
// The question each save asks first, before its file dialog.
const QString SaveQuestion = QStringLiteral(
    "You are about to save this report to a Rich Text File (.rtf) that can be opened and printed with Microsoft Word, "
    "LibreOffice Writer, or any Word Processor.\r\n\r\nProceed?");
}

class ReportWindowTest : public DataFolderTest {
protected:
    // Clears the screen override and the other-window state before the base teardown, so a later
    // test does not start on a faked screen.
    void TearDown() override {
        RichTextForm::setScreenOverride(std::nullopt);
        songlist::OtherWindows::clear();
        DataFolderTest::TearDown();
    }
    RichTextForm *window(const QString &text = QStringLiteral("Line one\nLine two")) {
        RichTextForm *f = ui::form<RichTextForm>();
        f->RichTextBox->setText(text);
        return f;
    }
    QByteArray read(const QString &path) {
        QFile f(path);
        // An unreadable file gives "<missing>", which cannot equal any expected content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(ReportWindowTest, EditUnlocksAndLockLocksAgain) {
    RichTextForm *f = window();
    // Activation locks the box and labels the button Edit; each click on the button then toggles
    // both.
    f->Form_Activate();
    EXPECT_TRUE(f->RichTextBox->Locked());
    EXPECT_EQ(f->cmdLock->text(), QStringLiteral("Edit"));
    f->cmdLock->click();
    EXPECT_FALSE(f->RichTextBox->Locked());
    EXPECT_EQ(f->cmdLock->text(), QStringLiteral("Lock"));
    f->cmdLock->click();
    EXPECT_TRUE(f->RichTextBox->Locked());
    EXPECT_EQ(f->cmdLock->text(), QStringLiteral("Edit"));

    // The window's own boxes are no other window: the window system may report the return from
    // one only after the command has ended, and that return left a report being corrected locked
    // with the caret at the start. A return from another window locks it, as every activation.
    const auto windowEvent = [f](QEvent::Type type) {
        // Sent straight to the form, as the window system would deliver it, without a real change
        // of focus.
        QEvent e(type);
        QCoreApplication::sendEvent(f, &e);
    };
    f->show();
    f->cmdLock->click();
    f->RichTextBox->setSelStart(6);
    // While the save's message is up, the form gets a deactivate, as if the message box had taken
    // focus. No ends the save there.
    prompts.onMessage([&](const ui::MessageRequest &) { windowEvent(QEvent::WindowDeactivate); });
    prompts.answer(ui::Answer::No);
    f->cmdSave_Click();
    // Removes the hook so the events sent below are not turned into more deactivates.
    prompts.onMessage({});
    windowEvent(QEvent::WindowActivate);
    // The return from its own message leaves the report unlocked with the caret where it was (6).
    EXPECT_FALSE(f->RichTextBox->Locked());
    EXPECT_EQ(f->cmdLock->text(), QStringLiteral("Lock"));
    EXPECT_EQ(f->RichTextBox->SelStart(), 6);
    windowEvent(QEvent::WindowDeactivate);
    // A plain deactivate and activate pair counts as a return from another window: the box is
    // locked and the caret goes to 0.
    windowEvent(QEvent::WindowActivate);
    EXPECT_TRUE(f->RichTextBox->Locked());
    EXPECT_EQ(f->RichTextBox->SelStart(), 0);
}

TEST_F(ReportWindowTest, ActivationClosesTheProgressWindowAndPutsTheCaretAtTheStart) {
    // A progress window left open is unloaded once the report window is shown.
    ui::form<core::MsgForm>()->show();
    RichTextForm *f = window();
    f->RichTextBox->setSelStart(5);
    f->show();
    EXPECT_FALSE(ui::isLoaded(QStringLiteral("MsgForm")));
    EXPECT_EQ(f->RichTextBox->SelStart(), 0);
    EXPECT_TRUE(f->RichTextBox->Locked());
}

TEST_F(ReportWindowTest, SmallScreensAtOneHundredTwentyDpiAndTabletsGetTheCompactPlacement) {
    struct Case {
        int pixelsHigh; // of the laid-out pixels
        double twipsPerPixel;
        bool tablet;
        bool compact;
        // Laid-out lines times pixelRatio give the screen's lines, e.g. 614 × 1.25 ≈ 768.
        double pixelRatio = 1; // a scaled desktop: 768 screen lines at 125 % are 614 laid out
    };
    // Laid out by hand: the cases in columns.
    // clang-format off
    const Case cases[] = {{768, 12, false, true},        {799, 12, false, true},  {800, 12, false, false},
                          {768, 15, false, false},       {1080, 15, true, true},  {1080, 15, false, false},
                          {614, 15, false, true, 1.25},  {864, 15, false, false, 1.25},
                          {512, 15, false, false, 1.5}};
    // clang-format on
    for (const Case &c : cases) {
        // 1024 pixels wide and pixelsHigh tall, turned into twips. At 15 twips per pixel the width
        // is 15360, so left = (15360 - 15000) / 2 = 180.
        const RichTextForm::Screen s{1024 * c.twipsPerPixel, c.pixelsHigh * c.twipsPerPixel, c.twipsPerPixel,
                                     c.twipsPerPixel, c.pixelRatio};
        const auto p = RichTextForm::placement(s, 15000, 9400, c.tablet);
        EXPECT_EQ(p.compact, c.compact) << c.pixelsHigh << " " << c.twipsPerPixel << " " << c.tablet;
        EXPECT_EQ(p.left, (s.widthTwips - 15000) / 2);
        // Compact windows sit at top 10, and the form, box and button row shrink to 82 % and 80 %
        // of their designed sizes: 9400 gives 7708, 8148 gives 6518.4 and 8376 gives 6700.8.
        if (c.compact) {
            EXPECT_EQ(p.top, 10);
            EXPECT_DOUBLE_EQ(p.height, 9400 * 0.82);
            EXPECT_DOUBLE_EQ(p.boxHeight, 8148 * 0.8);
            EXPECT_DOUBLE_EQ(p.buttonTop, 8376 * 0.8);
        } else {
            // Otherwise the window is centred vertically at full height. For example, 800 lines at
            // 12 give 9600 twips, so top = (9600 - 9400) / 2 = 100.
            EXPECT_EQ(p.top, (s.heightTwips - 9400) / 2);
            EXPECT_EQ(p.height, 9400);
        }
    }
    // The window itself: 82 % of its height near the top of a 768-line screen.
    RichTextForm::setScreenOverride(RichTextForm::Screen{1920 * 15, 1200 * 15, 15, 15});
    const double full = ui::form<RichTextForm>()->formHeight();
    ui::unloadForm(QStringLiteral("RichTextForm"));
    // Unloading and flushing makes form() build a new window, which places itself under the new
    // screen override.
    ui::flushUnloadedForms();
    RichTextForm::setScreenOverride(RichTextForm::Screen{1024 * 12, 768 * 12, 12, 12});
    RichTextForm *f = ui::form<RichTextForm>();
    EXPECT_NEAR(f->formHeight(), full * 0.82, 30);
    EXPECT_LE(f->pos().y(), 1);
}

TEST_F(ReportWindowTest, ResizeCentresCloseAndKeepsButtonsAndBoxOnScreen) {
    RichTextForm *f = window();
    f->layoutForSize(15000, 9400);
    const QRectF close = f->controlRect(f->cmdClose);
    // Close is centred: 15000/2 - 1056/2 = 6972. Its top leaves 420 for the frame and 600 below
    // the button: 9400 - 1020 = 8380.
    EXPECT_EQ(close.left(), 15000 / 2 - 1056 / 2);
    EXPECT_EQ(close.top(), 9400 - 420 - 600);
    // Print is two button widths left of Close, Save is 1056 + 1044 to its right, and Lock stays
    // at 168. All four share Close's top.
    EXPECT_EQ(f->controlRect(f->cmdPrint).left(), close.left() - 1056 - 1056);
    EXPECT_EQ(f->controlRect(f->cmdSave).left(), close.left() + 1056 + 1044);
    EXPECT_EQ(f->controlRect(f->cmdLock).left(), 168);
    for (QWidget *b :
         {static_cast<QWidget *>(f->cmdPrint), static_cast<QWidget *>(f->cmdSave), static_cast<QWidget *>(f->cmdLock)})
        EXPECT_EQ(f->controlRect(b).top(), close.top());
    // 9400 - 1220 = 8180. The width is 15000 - 390 = 14610.
    EXPECT_EQ(f->controlRect(f->RichTextBox).height(), 9400 - 420 - 800);
    // The box follows the width too, with its designed margin on the right (the window is not
    // shown: no frame).
    EXPECT_EQ(f->controlRect(f->RichTextBox).width(), 15000 - 156 - 234);
    f->layoutForSize(9000, 6000);
    EXPECT_EQ(f->controlRect(f->RichTextBox).width(), 9000 - 156 - 234);

    // At 500 twips high the computed tops and heights would be negative, so they stop at 0. The
    // width, 800 - 390 = 410, still follows the same rule.
    f->layoutForSize(800, 500);
    EXPECT_EQ(f->controlRect(f->cmdClose).top(), 0);
    EXPECT_EQ(f->controlRect(f->RichTextBox).height(), 0);
    EXPECT_EQ(f->controlRect(f->RichTextBox).width(), 800 - 156 - 234);
}

TEST_F(ReportWindowTest, SaveCompletesTheNameAndWritesTheReport) {
    struct Case {
        const char *chosen;
        const char *written;
    };
    // ".rtf" is added unless the name already ends in it, in any case. "notes.txt" becomes
    // "notes.txt.rtf".
    const Case cases[] = {{"Report", "Report.rtf"},
                          {"Upper.RTF", "Upper.RTF"},
                          {"plain.rtf", "plain.rtf"},
                          {"notes.txt", "notes.txt.rtf"}};
    RichTextForm *f = window();
    for (const Case &c : cases) {
        prompts.clear();
        const QString chosen = tmp.file(QString::fromLatin1(c.chosen));
        const QString written = tmp.file(QString::fromLatin1(c.written));
        // Only the file is scripted; the save question gets its default, which lets the save go
        // on.
        prompts.answerFile(chosen);
        f->cmdSave_Click();
        // At least the question, the dialog and the "Saved" message.
        ASSERT_GE(prompts.asked().size(), 3);
        EXPECT_EQ(prompts.asked()[0].text, SaveQuestion);
        EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Confirmation"));
        const auto &dialog = prompts.asked()[1].file;
        EXPECT_EQ(dialog.fileName, QStringLiteral("Report.rtf"));
        EXPECT_EQ(dialog.filter, QStringLiteral("rtf Files (*.rtf)|*.rtf|All Files (*.*)|*.*"));
        EXPECT_EQ(dialog.filterIndex, 1);
        EXPECT_TRUE(dialog.overwritePrompt);
        EXPECT_EQ(prompts.lastMessage(), QStringLiteral("File ") + written + QStringLiteral(" Saved"));
        // A fresh box loads the written file, which checks that it is RTF giving the same two
        // lines.
        platform::richtext::RichTextBox back;
        back.LoadFile(written);
        EXPECT_EQ(back.Text(), QStringLiteral("Line one\nLine two")) << c.chosen;
    }

    // A pattern is no name.
    expectPatternNamesRefused(prompts, tmp.path(), {"*.rtf", "Report?"}, [&] { f->cmdSave_Click(); });
}

TEST_F(ReportWindowTest, SaveStartsInTheMusicFolderThenWhereTheLastReportWentThisRun) {
    const QString kept = tmp.file(QStringLiteral("kept"));
    QDir().mkpath(kept);
    RichTextForm *f = window();
    prompts.answerFile(kept + QStringLiteral("/One.rtf"));
    f->cmdSave_Click();
    // The second save is cancelled at its dialog; only the folder that dialog started in is
    // checked.
    prompts.answerFile(std::nullopt);
    f->cmdSave_Click();
    EXPECT_EQ(saveDialogStarts(prompts), (QStringList{core::StartFolders::music(), kept}));
}

TEST_F(ReportWindowTest, CompletedNameThatExistsIsReplacedOnlyAfterYes) {
    RichTextForm *f = window();
    const QString existing = tmp.file(QStringLiteral("Report.rtf"));
    testenv::writeFile(existing, "old");

    // The chosen "Report" does not exist itself; only the completed "Report.rtf" does, so the
    // window asks its own replace question.
    prompts.answerFile(tmp.file(QStringLiteral("Report")));
    prompts.answer(ui::Answer::Yes); // the save question
    prompts.answer(ui::Answer::No);  // the replace question
    f->cmdSave_Click();
    const auto &ask = *prompts.lastAsked();
    EXPECT_EQ(ask.text, existing + QStringLiteral(" already exists.\rDo you want to replace it?"));
    EXPECT_EQ(ask.title, QStringLiteral("Save As"));
    EXPECT_EQ(ask.icon, ui::Icon::Exclamation);
    // The second button, No, is the default, and answering No leaves "old" in place.
    EXPECT_EQ(ask.defaultButton, ui::DefaultButton::Second);
    EXPECT_EQ(read(existing), QByteArray("old"));

    prompts.clear();
    prompts.answerFile(tmp.file(QStringLiteral("Report")));
    prompts.answer(ui::Answer::Yes);
    prompts.answer(ui::Answer::Yes);
    f->cmdSave_Click();
    // Yes to both questions overwrites the file with RTF.
    EXPECT_TRUE(read(existing).startsWith("{\\rtf"));
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("File ") + existing + QStringLiteral(" Saved"));
}

TEST_F(ReportWindowTest, CancelOrNoWritesNothingAndAFailedSaveShowsItsText) {
    RichTextForm *f = window();
    // No to the save question: nothing follows, not even the dialog.
    prompts.answer(ui::Answer::No);
    f->cmdSave_Click();
    EXPECT_EQ(prompts.asked().size(), 1);

    prompts.clear();
    // With no file scripted the dialog is cancelled, after the question and the dialog, and
    // nothing is written.
    f->cmdSave_Click(); // the dialog cancelled
    EXPECT_EQ(prompts.asked().size(), 2);
    EXPECT_TRUE(QDir(tmp.path()).entryList({QStringLiteral("*.rtf")}).isEmpty());

    prompts.clear();
    // A folder that does not exist makes the write fail. Its message names the file and has only
    // OK, and the mouse pointer is back to default.
    prompts.answerFile(tmp.file(QStringLiteral("no/such/folder/Report.rtf")));
    f->cmdSave_Click();
    EXPECT_TRUE(prompts.lastMessage().contains(QStringLiteral("Report.rtf"))) << prompts.lastMessage().toStdString();
    EXPECT_EQ(prompts.lastAsked()->buttons, ui::Buttons::OK);
    EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);
}

TEST_F(ReportWindowTest, CloseEmptiesTheBoxAndOtherSubsystemsShowAnRtfText) {
    // The window has no Cancel button: Escape closed it and threw away a report being corrected.
    {
        RichTextForm *f = window();
        f->show();
        f->cmdLock->click();
        f->RichTextBox->setFocus();
        QTest::keyClicks(f->RichTextBox, QStringLiteral("corrected "));
        // Escape does nothing here: the window stays and the typed text is kept.
        QTest::keyClick(f->RichTextBox, Qt::Key_Escape);
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(ui::isLoaded(QStringLiteral("RichTextForm")));
        EXPECT_TRUE(f->RichTextBox->Text().contains(QStringLiteral("corrected ")))
            << f->RichTextBox->Text().toStdString();
        f->cmdClose->click();
        // Flushing unloads the closed window, so the part below starts with none loaded.
        ui::flushUnloadedForms();
    }

    reports::registerWindows();
    RichTextForm *shown = nullptr;
    QString seen;
    // Runs as each modal dialog is shown. It checks that the report arrives locked, records its
    // text and closes it so open() returns.
    ui::ScopedModalHook hook([&](QDialog *d) {
        shown = qobject_cast<RichTextForm *>(d);
        if (shown) {
            seen = shown->RichTextBox->Text();
            EXPECT_TRUE(shown->RichTextBox->Locked());
            shown->cmdClose->click();
        }
    });
    // The kind is set before opening and must be empty again once the window has closed.
    RichTextForm::ReportKind = QStringLiteral("Stats");
    EXPECT_TRUE(
        songlist::OtherWindows::open(QStringLiteral("RichTextForm"), QStringLiteral("{\\rtf1 Play list\\par}")));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(seen.startsWith(QStringLiteral("Play list"))) << seen.toStdString();
    EXPECT_FALSE(ui::isLoaded(QStringLiteral("RichTextForm")));
    EXPECT_TRUE(RichTextForm::ReportKind.isEmpty());
}
