// The titled notes window: its store of NOTE rows, titles that differ only in case, renaming,
// adding, deleting, the three ways of closing, the remembered note, and Find / Find Next.
#include "notes/NotesFixture.h"

#include "notes/NotesWindows.h"
#include "songlist/OtherWindows.h"

#include <QAbstractItemView>
#include <QImage>
#include <QLineEdit>
#include <QTest>

namespace ui = platform::ui;
using notes::MemoForm;

// No input answer is scripted here, so the first-note prompt gets no title. The window then
// unloads without writing a NOTE row, yet a LASTNOTE row holding "0" is still written.
TEST_F(MemoTest, EmptyStoreAsksForAFirstNoteAndCancelClosesWithoutANoteRow) {
    openMemo();
    // ASSERT rather than EXPECT, because first() below needs at least one recorded prompt.
    ASSERT_GE(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked().first().text, QStringLiteral("Enter a Title for this new note."));
    EXPECT_EQ(prompts.asked().first().title, QStringLiteral("New Note"));
    EXPECT_FALSE(memoLoaded());
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(lastNote(), QStringLiteral("0"));
}

// The scripted input answers the first-note prompt, so the window loads with that title and an
// enabled title box, and Exit writes the typed text under it.
TEST_F(MemoTest, EmptyStoreTakesTheFirstNoteItIsGiven) {
    prompts.answerInput(QStringLiteral("First"));
    openMemo();
    ASSERT_TRUE(memoLoaded());
    EXPECT_TRUE(m->cmbTitle->isEnabled());
    type(QStringLiteral("hello"));
    m->cmdExit_Click();
    EXPECT_EQ(stored(), QStringList{QStringLiteral("First=hello")});
}

// The list keeps the title exactly as typed, trailing blanks included. The stored row is named
// "Rock" with a Null Setting8, which stored() shows as <null>.
TEST_F(MemoTest, AddedTitleWithTrailingBlanksIsOneEntryAfterLeavingTheTitleBox) {
    addNote(QStringLiteral("Alpha"), QStringLiteral("a"));
    openMemo();
    prompts.answerInput(QStringLiteral("Rock  "));
    m->cmdAdd_Click();
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Rock  ")}));
    // A false result from cmbTitle_Validate is taken as the title being accepted, as in the rename
    // tests below. Leaving the box must not add a second "Rock" entry.
    EXPECT_FALSE(m->cmbTitle_Validate()); // Tab through the title box
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Rock  ")}));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("Alpha=a"), QStringLiteral("Rock=<null>")}));

    // Re-adding the same blank-padded title is refused. The message quotes the title as typed, two
    // blanks and all, and the list stays at two entries.
    prompts.answerInput(QStringLiteral("Rock  "));
    m->cmdAdd_Click();
    EXPECT_EQ(lastBox().text,
              QStringLiteral("A note with that same name (Rock  ) already exists.  Choose a different name."));
    EXPECT_EQ(titles().size(), 2);
}

// Starting from Beta and Delta, renaming Beta to Omega re-sorts the list to Delta, Omega. In
// stored(), Omega=b stays first, so the existing row was renamed rather than deleted and
// re-inserted, and its text "b" stays in the box.
TEST_F(MemoTest, RenamingByLeavingTheTitleBoxListsTheTitleInPlace) {
    addNote(QStringLiteral("Beta"), QStringLiteral("b"));
    addNote(QStringLiteral("Delta"), QStringLiteral("d"));
    openMemo();
    // With no LASTNOTE row, the window opens on the first title in list order.
    ASSERT_EQ(m->cmbTitle->currentText(), QStringLiteral("Beta"));
    m->cmbTitle->setEditText(QStringLiteral("Omega"));
    EXPECT_FALSE(m->cmbTitle_Validate());
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Delta"), QStringLiteral("Omega")}));
    EXPECT_EQ(m->cmbTitle->currentText(), QStringLiteral("Omega"));
    EXPECT_EQ(m->txtNotes->Text(), QStringLiteral("b"));
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("Omega=b"), QStringLiteral("Delta=d")}));
}

// The list dropped as the click's press gave the title box the focus, and the click's release
// closed it at once: a click into the box never showed the titles.
TEST_F(MemoTest, AClickIntoTheTitleBoxDropsItsList) {
    addNote(QStringLiteral("A"), QStringLiteral("a"));
    addNote(QStringLiteral("B"), QStringLiteral("b"));
    openMemo();
    m->show();
    m->activateWindow();
    // The window must be active before synthetic mouse events are sent, or the press may not move
    // focus at all.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    // Focus starts in the notes box, so the press itself is what gives the title box focus, which
    // is the case under test.
    m->txtNotes->setFocus();
    QLineEdit *edit = m->cmbTitle->lineEdit();
    // QTest's window-handle overloads take window coordinates, so the line edit's centre is mapped
    // into the form.
    const QPoint at = edit->mapTo(m, edit->rect().center());
    QTest::mousePress(m->windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(m->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(m->cmbTitle->view()->isVisible());
    // Closes the dropped list so it does not stay open after the test.
    m->cmbTitle->hidePopup();
}

// choose() matches titles case-sensitively, so "Rock" and "rock" are separate entries. Each switch
// must save the text typed under the entry being left.
TEST_F(MemoTest, TitlesDifferingOnlyInCaseEachKeepTheirOwnText) {
    addNote(QStringLiteral("Rock"), QStringLiteral("upper"));
    addNote(QStringLiteral("rock"), QStringLiteral("lower"));
    addNote(QStringLiteral("Zed"), QStringLiteral("zed"));
    openMemo();
    choose(QStringLiteral("rock"));
    EXPECT_EQ(m->txtNotes->Text(), QStringLiteral("lower"));
    type(QStringLiteral(" one"));
    choose(QStringLiteral("Rock"));
    EXPECT_EQ(m->txtNotes->Text(), QStringLiteral("upper"));
    type(QStringLiteral(" two"));
    choose(QStringLiteral("rock"));
    EXPECT_EQ(m->txtNotes->Text(), QStringLiteral("lower one"));

    // Renamed onto another note's title: still two notes, each with its text.
    choose(QStringLiteral("Zed"));
    // Renaming Zed onto "Rock" is allowed because a same-case duplicate is not refused here. The
    // store then holds two rows named Rock, each with its own text.
    m->cmbTitle->setEditText(QStringLiteral("Rock"));
    EXPECT_FALSE(m->cmbTitle_Validate());
    type(QStringLiteral(" three"));
    m->cmdExit_Click();
    EXPECT_FALSE(memoLoaded());
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("Rock=upper two"), QStringLiteral("rock=lower one"),
                                     QStringLiteral("Rock=zed three")}));

    // Reopened on the same entry, which shows its own note.
    const QString last = lastNote();
    openMemo();
    EXPECT_EQ(QString::number(m->cmbTitle->currentIndex()), last);
    EXPECT_EQ(m->txtNotes->Text(), QStringLiteral("zed three"));
}

// The edited title is never validated before close(). Closing must check it, then save the text
// under it, renaming the Stone row to "Rock" beside the existing "rock".
TEST_F(MemoTest, TheCloseBoxChecksATypedTitleAndSavesUnderIt) {
    addNote(QStringLiteral("rock"), QStringLiteral("lower"));
    addNote(QStringLiteral("Stone"), QStringLiteral("stone"));
    openMemo();
    choose(QStringLiteral("Stone"));
    m->cmbTitle->setEditText(QStringLiteral("Rock"));
    type(QStringLiteral("!"));
    m->close();
    EXPECT_FALSE(memoLoaded());
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("rock=lower"), QStringLiteral("Rock=stone!")}));
}

// Each bad title refuses Exit and leaves the window loaded. The title box then reverts to the last
// accepted title, "Keep".
TEST_F(MemoTest, RefusedTitleStopsTheCommandAndCancelStillCloses) {
    addNote(QStringLiteral("Keep"), QStringLiteral("k"));
    openMemo();
    const std::pair<QString, QString> bad[] = {
        {QStringLiteral("it's"), QStringLiteral("Cannot use quotes or apostrophes in Note Title")},
        {QStringLiteral("say \"hi\""), QStringLiteral("Cannot use quotes or apostrophes in Note Title")},
        // Half of a character: it was stored as "?" under another name.
        {QStringLiteral("smile ") + QChar(0xD83D), QStringLiteral("Cannot use quotes or apostrophes in Note Title")},
        {QString(), QStringLiteral("Note Title cannot be blank")},
        {QStringLiteral("   "), QStringLiteral("Note Title cannot be blank")},
    };
    for (const auto &[title, message] : bad) {
        SCOPED_TRACE(title.toStdString());
        m->cmbTitle->setEditText(title);
        m->cmdExit_Click();
        ASSERT_TRUE(memoLoaded());
        EXPECT_EQ(lastBox().text, message);
        EXPECT_EQ(lastBox().title, QStringLiteral("Orvalis"));
        EXPECT_EQ(m->cmbTitle->currentText(), QStringLiteral("Keep"));
    }
    // A lone low surrogate in the Add prompt is refused with the same quotes message, and no entry
    // is added.
    prompts.clear();
    prompts.answerInput(QStringLiteral("new ") + QChar(0xDE00));
    m->cmdAdd_Click();
    EXPECT_EQ(lastBox().text, QStringLiteral("Cannot use quotes or apostrophes in Note Title"));
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Keep")});
    // A new title of blanks ends the command as an empty one does: stored, it was a note named ""
    // whose blank title then refused every way out but Cancel.
    for (const QString &blanks : {QStringLiteral("   "), QStringLiteral(" \t ")}) {
        prompts.clear();
        prompts.answerInput(blanks);
        m->cmdAdd_Click();
        EXPECT_EQ(prompts.asked().size(), 1);
        EXPECT_EQ(titles(), QStringList{QStringLiteral("Keep")});
    }
    prompts.clear();
    // A bad typed title stops Add before it asks for a new name: the single recorded prompt is a
    // message box, not an input prompt.
    m->cmbTitle->setEditText(QStringLiteral("x'y"));
    m->cmdAdd_Click();
    EXPECT_TRUE(prompts.asked().size() == 1 && prompts.asked().first().kind != ui::ScriptedPrompts::Asked::Kind::Input);
    // The refusal put "Keep" back, so the bad title is typed again. This shows Cancel closes even
    // while the title box holds a refused title.
    m->cmbTitle->setEditText(QStringLiteral("x'y"));
    m->cmdCancel_Click();
    EXPECT_FALSE(memoLoaded());
    EXPECT_EQ(stored(), QStringList{QStringLiteral("Keep=k")});
}

// Typing makes Cancel ask "Lose any changes?" with the first button as default. Answering No keeps
// the window open.
TEST_F(MemoTest, CancelAsksOnlyAfterChangesAndYesDiscards) {
    addNote(QStringLiteral("One"), QStringLiteral("text"));
    openMemo();
    type(QStringLiteral(" more"));
    prompts.answer(ui::Answer::No);
    m->cmdCancel_Click();
    EXPECT_TRUE(memoLoaded());
    EXPECT_EQ(lastBox().text, QStringLiteral("Lose any changes?"));
    EXPECT_EQ(lastBox().defaultButton, ui::DefaultButton::First);
    prompts.answer(ui::Answer::Yes);
    // Escape takes the Cancel path. Yes discards the typing, so the row keeps "text".
    QTest::keyClick(m, Qt::Key_Escape);
    EXPECT_FALSE(memoLoaded());
    EXPECT_EQ(stored(), QStringList{QStringLiteral("One=text")});

    // Cancel on an unchanged note closes without asking anything.
    openMemo();
    prompts.clear();
    m->cmdCancel_Click();
    EXPECT_FALSE(memoLoaded());
    EXPECT_TRUE(prompts.asked().isEmpty());
}

// Deleting C, the last in order, moves to the new last entry, B. Deleting A moves to B, which is
// then the only entry. Deleting that last note closes the window and empties the store.
TEST_F(MemoTest, DeletingTheLastInOrderShowsTheLastTitleAndTheOnlyNoteCloses) {
    addNote(QStringLiteral("A"), QStringLiteral("a"));
    addNote(QStringLiteral("B"), QStringLiteral("b"));
    addNote(QStringLiteral("C"), QStringLiteral("c"));
    openMemo();
    choose(QStringLiteral("C"));
    prompts.answer(ui::Answer::Yes);
    m->cmdDelete_Click();
    EXPECT_EQ(lastBox().text, QStringLiteral("Are you sure you want to delete this note?"));
    EXPECT_EQ(lastBox().title, QStringLiteral("Confirmation"));
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(m->cmbTitle->currentText(), QStringLiteral("B"));
    EXPECT_EQ(m->txtNotes->Text(), QStringLiteral("b"));

    choose(QStringLiteral("A"));
    // No at the confirmation leaves both entries.
    prompts.answer(ui::Answer::No);
    m->cmdDelete_Click();
    EXPECT_EQ(titles().size(), 2);
    prompts.answer(ui::Answer::Yes);
    m->cmdDelete_Click();
    EXPECT_EQ(m->cmbTitle->currentText(), QStringLiteral("B"));
    prompts.answer(ui::Answer::Yes);
    m->cmdDelete_Click();
    EXPECT_FALSE(memoLoaded());
    EXPECT_TRUE(stored().isEmpty());
}

// startPosition clamps a stored string against the entry count. With 3 entries, "9" and "70000"
// give 2 (count - 1), while "abc" and "-4" give 0.
TEST_F(MemoTest, TheRememberedNoteComesBackClampedToTheList) {
    const std::pair<QString, int> cases[] = {{QStringLiteral("1"), 1},
                                             {QStringLiteral("9"), 2},
                                             {QStringLiteral("70000"), 2},
                                             {QStringLiteral("abc"), 0},
                                             {QStringLiteral("-4"), 0}};
    for (const auto &[storedPosition, shown] : cases)
        EXPECT_EQ(MemoForm::startPosition(storedPosition, 3), shown) << storedPosition.toStdString();

    addNote(QStringLiteral("A"), QStringLiteral("a"));
    addNote(QStringLiteral("B"), QStringLiteral("b"));
    // "5" with two notes clamps to index 1, B. Choosing A and exiting then stores "0".
    setLastNote(QStringLiteral("5"));
    openMemo();
    EXPECT_EQ(m->cmbTitle->currentText(), QStringLiteral("B"));
    EXPECT_EQ(m->txtNotes->Text(), QStringLiteral("b"));
    choose(QStringLiteral("A"));
    m->cmdExit_Click();
    EXPECT_EQ(lastNote(), QStringLiteral("0"));
}

// Straight quotes in a stored title become back quotes in the list. The stored row is renamed on
// opening, before any save.
TEST_F(MemoTest, StoredQuotesInTitlesBecomeBackQuotes) {
    addNote(QStringLiteral("it's \"here\""), QStringLiteral("q"));
    openMemo();
    EXPECT_EQ(titles(), QStringList{QStringLiteral("it`s `here`")});
    EXPECT_EQ(m->txtNotes->Text(), QStringLiteral("q"));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("it`s `here`=q")});
}

TEST_F(MemoTest, AFailingSaveKeepsTheWindowAndTheText) {
    addNote(QStringLiteral("A"), QStringLiteral("a"));
    addNote(QStringLiteral("B"), QStringLiteral("b"));
    openMemo();
    type(QStringLiteral(" edited"));
    // Removing row A behind the window makes the next save of A fail.
    core::g().Db->execute(QStringLiteral("Delete from tblSettings Where Type='NOTE' And Name='A'"));

    // The failed save refuses the switch with a message box. The window stays on A with the edited
    // text.
    choose(QStringLiteral("B"));
    EXPECT_EQ(lastBox().title, QStringLiteral("Orvalis"));
    EXPECT_EQ(m->cmbTitle->currentText(), QStringLiteral("A"));
    EXPECT_EQ(m->txtNotes->Text(), QStringLiteral("a edited"));

    // Exit fails the same way: one prompt, the window stays, and the edits are kept.
    prompts.clear();
    m->cmdExit_Click();
    EXPECT_TRUE(memoLoaded());
    EXPECT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(m->txtNotes->Text(), QStringLiteral("a edited"));

    // Cancel with Yes still closes even though saving fails.
    prompts.answer(ui::Answer::Yes);
    m->cmdCancel_Click();
    EXPECT_FALSE(memoLoaded());
}

// A cut-off RTF note is reported once, shown as far as it reads, and not marked changed. A Null
// note shows empty, and Exit without edits leaves the damaged RTF as stored.
TEST_F(MemoTest, StoredNotesOfEveryShapeAreShownAndKeptUnlessEdited) {
    const QString damaged = QStringLiteral("{\\rtf1\\ansi {\\b bold} and more");
    addNote(QStringLiteral("A damaged"), damaged);
    addNote(QStringLiteral("B null"), QVariant());
    addNote(QStringLiteral("C plain"), QStringLiteral("just text"));
    openMemo();
    EXPECT_TRUE(lastBox().text.startsWith(QStringLiteral("This note could not be read completely (")));
    EXPECT_TRUE(lastBox().text.endsWith(
        QStringLiteral(").  It is shown as far as it could be read; the stored note is kept unless you change it.")));
    EXPECT_TRUE(m->txtNotes->Text().startsWith(QStringLiteral("bold and more")));
    EXPECT_FALSE(m->NoteChanged);
    choose(QStringLiteral("B null"));
    EXPECT_EQ(m->txtNotes->Text(), QString());
    choose(QStringLiteral("C plain"));
    EXPECT_EQ(m->txtNotes->Text(), QStringLiteral("just text"));
    m->cmdExit_Click();
    EXPECT_EQ(storedRtf(QStringLiteral("A damaged")), damaged);
}

// The picture sits between "Start\n" and the typed text, so the search must step over it.
TEST_F(MemoTest, FindSelectsWordForWordWithoutWrappingAndPastPictures) {
    addNote(QStringLiteral("N"), QString());
    openMemo();
    const QString png = tmp.path() + QStringLiteral("/dot.png");
    QImage dot(4, 4, QImage::Format_RGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(png));
    m->txtNotes->setText(QStringLiteral("Start\n"));
    m->txtNotes->moveCursor(QTextCursor::End);
    ASSERT_TRUE(m->txtNotes->insertPicture(png));
    type(QStringLiteral(" The Word here.\nthen a word again."));

    prompts.answerInput(QStringLiteral("word"));
    m->cmdFind_Click();
    EXPECT_EQ(m->txtNotes->SelText(), QStringLiteral("Word"));
    // With the line break and the picture as one character each, "Word" starts at zero-based
    // offset 12. The expected 13 is one more than that.
    EXPECT_EQ(m->finder.FindPosition, 13);
    EXPECT_TRUE(m->cmdFindNext->isEnabled());
    // Searching is case-insensitive: "word" matched "Word" and now finds the lowercase "word".
    m->cmdFindNext_Click();
    EXPECT_EQ(m->txtNotes->SelText(), QStringLiteral("word"));
    // A third search does not wrap to the start. It reports the end and disables Find Next.
    m->cmdFindNext_Click();
    EXPECT_EQ(lastBox().text, QStringLiteral("[word]\r\n\r\nReached end of notes."));
    EXPECT_EQ(lastBox().title, QStringLiteral("No more occurrences found"));
    EXPECT_FALSE(m->cmdFindNext->isEnabled());

    prompts.answerInput(QStringLiteral("absent"));
    m->cmdFind_Click();
    EXPECT_EQ(lastBox().text, QStringLiteral("[absent]\r\n\r\nThe text you searched for (shown above) was not found."));
    EXPECT_EQ(lastBox().title, QStringLiteral("Text not found"));
    // The second-to-last prompt is the input prompt for "absent". Its default text is the previous
    // search, "word".
    EXPECT_EQ(prompts.asked()[prompts.asked().size() - 2].inputRequest.defaultText, QStringLiteral("word"));
}

TEST_F(MemoTest, ResizeRulesAndTabletPlacement) {
    // Tablet mode shows the keyboard image and places the window's top about 10 twips from the
    // screen top, within 15.
    core::g().TabletModeOn = true;
    addNote(QStringLiteral("A"), QStringLiteral("a"));
    openMemo();
    EXPECT_TRUE(m->ImageKeyboard->isVisibleTo(m));
    EXPECT_NEAR(ui::pixelsToTwipsY(m->frameGeometry().top() - ui::screenRect(m).top()), 10, 15);
    // The rules measure the whole window with their own frame, not a frame the window manager
    // has not added yet (which opened the window with the note a title bar short and a band
    // under the buttons).
    m->show();
    // The notes box is 2515 twips shorter than the window and the buttons sit 1200 above its
    // bottom. At the designed 8040, that is a 5525-twip box and buttons at 6840.
    const double shown = ui::rulesWindowTwips(m).height(); // the designed 8040, or what fits on the screen
    EXPECT_NEAR(ui::pixelsToTwipsY(m->txtNotes->height()), shown - 2515, 15);
    EXPECT_NEAR(ui::pixelsToTwipsY(m->cmdExit->y()), shown - 1200, 15);
    // After resizing, the same offsets hold. The notes box is also 900 twips narrower than the
    // window, Exit sits 150 right of centre, and Add sits 1830 further right.
    m->resize(ui::twipsToPixelsX(12000), ui::twipsToPixelsY(9000));
    m->Form_Resize();
    const double h = ui::rulesWindowTwips(m).height();
    const double w = ui::rulesWindowTwips(m).width();
    EXPECT_NEAR(ui::pixelsToTwipsY(m->txtNotes->height()), h - 2515, 15);
    EXPECT_NEAR(ui::pixelsToTwipsX(m->txtNotes->width()), w - 900, 15);
    EXPECT_NEAR(ui::pixelsToTwipsY(m->cmdCancel->y()), h - 1200, 15);
    EXPECT_NEAR(ui::pixelsToTwipsX(m->cmdExit->x()), w / 2 + 150, 15);
    EXPECT_NEAR(ui::pixelsToTwipsX(m->cmdAdd->x()), w / 2 + 150 + 1530 + 300, 30);
    // The keyboard image lines up with the button row, and the title box stays at 312 twips.
    EXPECT_EQ(m->ImageKeyboard->y(), m->cmdExit->y());
    EXPECT_EQ(m->cmbTitle->y(), ui::twipsToPixelsY(312));
}

TEST_F(MemoTest, TheMainWindowsNotesCommandShowsTheWindow) {
    notes::registerWindows();
    addNote(QStringLiteral("A"), QStringLiteral("a"));
    bool shown = false;
    // The hook receives the modal dialog. It runs activation and Exit so the modal show returns
    // without user input.
    ui::ScopedModalHook hook([&](QDialog *d) {
        if (auto *w = qobject_cast<MemoForm *>(d)) {
            shown = true;
            w->Form_Activate();
            w->cmdExit_Click();
        }
    });
    // Opening by the MemoForm name must show the window, and the window must be unloaded
    // afterwards.
    EXPECT_TRUE(songlist::OtherWindows::open(QString::fromLatin1(songlist::OtherWindows::MemoForm)));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(memoLoaded());
    songlist::OtherWindows::clear();
}
