// The song notes window over the song editor: the copy in and back, the record's change mark,
// the remembered rectangle and the resize rules.
#include "editor/EditorFixture.h"

#include "notes/NotesForm.h"
#include "notes/NotesWindows.h"

#include <QPlainTextEdit>
#include <QToolButton>

#include <functional>

namespace ui = platform::ui;
using notes::NotesForm;

class SongNotesTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        auto &s = core::g();
        // Zeroing all four remembered coordinates means the first opening in each test has no
        // stored rectangle to restore, which the rectangle test relies on.
        s.NotesLeft = s.NotesTop = s.NotesWidth = s.NotesHeight = 0;
        s.TabletModeOn = false;
        edit(idOf(QStringLiteral("Full Song")));
        ASSERT_TRUE(loaded);
        // The change mark is cleared only after the record is loaded, so whatever RecordChanged
        // shows in a test comes from the notes window alone.
        s.RecordChanged = false;
    }
    // The opened form is kept in n so that closeNotes and the checks reach the same window.
    NotesForm *openNotes() { return n = ui::form<NotesForm>(); }
    // The form is closed through the Exit handler. Unloaded forms are then flushed so the next
    // openNotes gets a new window and not the one just closed.
    void closeNotes() {
        n->cmdExit_Click();
        ui::flushUnloadedForms();
    }
    NotesForm *n = nullptr;
};

// Opening copies the editor's notes into the window. Closing untouched must neither set
// RecordChanged nor write the editor's text box, which is seen as zero textChanged signals.
TEST_F(SongNotesTest, OpeningAndClosingUntouchedLeavesTheRecordAsItWas) {
    openNotes();
    EXPECT_EQ(n->txtNotes->toPlainText(), e->txtNotes->toPlainText());
    EXPECT_FALSE(core::g().RecordChanged);
    int rewrites = 0;
    // The counter is connected after opening, so it sees only a copy back made on closing and not
    // the copy in.
    QObject::connect(e->txtNotes, &QPlainTextEdit::textChanged, [&] { ++rewrites; });
    closeNotes();
    EXPECT_FALSE(core::g().RecordChanged);
    EXPECT_EQ(rewrites, 0);

    // Already changed before: the window keeps the mark and copies back.
    core::g().RecordChanged = true;
    // With the mark already set before opening, the window leaves it set, and its closing writes
    // the text back once, taking rewrites from 0 to 1.
    openNotes();
    EXPECT_TRUE(core::g().RecordChanged);
    closeNotes();
    EXPECT_EQ(rewrites, 1);
}

TEST_F(SongNotesTest, TheCopyBackKeepsNonBreakingSpacesSoTheStoredNotesStayAsTheyWere) {
    const long id = idOf(QStringLiteral("Full Song"));
    // The stored notes mix a non-breaking space, a CR LF pair and a U+2028 line separator. The
    // whole round trip (record to editor, editor to window, window back to editor, editor to
    // record) must give back this exact string.
    const QString stored = QStringLiteral("a\u00A0b\r\nc\u2028d");
    core::g().Db->execute(QStringLiteral("Update tblContacts Set Notes = ? Where RecordID = ?"),
                          {stored, qlonglong(id)});
    e->MoveDataToForm();
    // Without the mark the window would not copy back at all, and the stored string would survive
    // without ever passing through the copy.
    core::g().RecordChanged = true; // another field was changed: the window copies back
    openNotes();
    closeNotes();
    e->MoveFormToData();
    EXPECT_EQ(field(id, QStringLiteral("Notes")).toString(), stored);
}

TEST_F(SongNotesTest, OneCharacterMarksTheRecordAndEveryWayOfClosingCopiesTheTextBack) {
    // There are three ways of closing: the Exit button's click, close() as the close box, and the
    // Escape key. Each must unload the window and copy the text back.
    const std::function<void(NotesForm *)> ways[] = {
        [](NotesForm *f) { f->cmdExit->click(); },
        [](NotesForm *f) { f->close(); }, // the close box
        [](NotesForm *f) { QTest::keyClick(f, Qt::Key_Escape); },
    };
    int round = 0;
    for (const auto &closeIt : ways) {
        // The trace takes round before the increment, so failures are labelled 0, 1 and 2. After
        // it, round equals the number of '!' appended so far.
        SCOPED_TRACE(round++);
        core::g().RecordChanged = false;
        openNotes();
        n->txtNotes->moveCursor(QTextCursor::End);
        // Inserting a single character while the window is open is enough to set RecordChanged.
        n->txtNotes->insertPlainText(QStringLiteral("!"));
        EXPECT_TRUE(core::g().RecordChanged);
        const QString text = n->txtNotes->toPlainText();
        closeIt(n);
        ui::flushUnloadedForms();
        EXPECT_EQ(ui::findForm<NotesForm>(), nullptr);
        EXPECT_EQ(e->txtNotes->toPlainText(), text);
        // Each round starts from the editor's text, which holds the previous rounds' marks only if
        // every earlier closing copied back. Round 1 ends "line two!" and round 3 ends "line
        // two!!!".
        EXPECT_TRUE(text.endsWith(QStringLiteral("line two") + QString(round, QLatin1Char('!'))));
        EXPECT_TRUE(core::g().RecordChanged);
    }
}

TEST_F(SongNotesTest, TheRectangleComesBackUnlessTheWindowClosedAtTheTabletTop) {
    auto &s = core::g();
    openNotes();
    // Positions are given in twips and converted to pixels, so the stored values come back in
    // twips.
    n->move(ui::twipsToPixelsX(1500), ui::twipsToPixelsY(500));
    n->resize(ui::twipsToPixelsX(9000), ui::twipsToPixelsY(6000));
    closeNotes();
    EXPECT_NEAR(s.NotesTop, 500, 15); // whole pixels of 15 twips
    EXPECT_EQ(s.NotesLeft, 1500);
    EXPECT_EQ(s.NotesWidth, 9000);
    openNotes();
    // Reopening places the window at the stored twips converted back to pixels.
    EXPECT_EQ(n->pos(), QPoint(ui::twipsToPixelsX(1500), ui::twipsToPixelsY(500)));
    EXPECT_EQ(n->width(), ui::twipsToPixelsX(9000));
    // A top of 10 twips counts as the tablet top. It is still stored, but the next opening does
    // not restore the rectangle.
    n->move(ui::twipsToPixelsX(1500), ui::twipsToPixelsY(10));
    closeNotes();
    EXPECT_NEAR(s.NotesTop, 10, 15);
    openNotes();
    const QRect screen = ui::screenRect(n);
    // The window is centred across its screen by its frame width, within 2 pixels. For example, a
    // screen at left 0 and 1920 pixels wide with a 600-pixel frame gives x = 660.
    EXPECT_NEAR(n->x(), screen.left() + (screen.width() - n->frameGeometry().width()) / 2, 2);

    // Tablet mode: top 10, 14-point text, the keyboard picture.
    closeNotes();
    s.NotesTop = 0;
    s.TabletModeOn = true;
    openNotes();
    // With the stored top cleared and tablet mode on, the opening uses 14-point Arial text and
    // shows the keyboard picture.
    EXPECT_EQ(n->txtNotes->font().pointSize(), 14);
    EXPECT_TRUE(n->ImageKeyboard->isVisibleTo(n));
    EXPECT_EQ(n->txtNotes->font().family(), QStringLiteral("Arial"));
}

TEST_F(SongNotesTest, ResizeRulesMoveTheFindButtonsRightOfExitInANarrowWindow) {
    // The rules measure the whole window; its frame is taken as the rules' own, not read from
    // a window manager that has not framed the window yet (which opened it with the text box
    // a title bar short and a band under the buttons).
    openNotes()->show();
    // At the first layout the text box is 4665 twips high, and Exit sits at the same h - 1150 rule
    // used below, with h taken as 5775 twips plus the rules' frame height.
    EXPECT_NEAR(ui::pixelsToTwipsY(n->txtNotes->height()), 4665, 15);
    EXPECT_NEAR(ui::pixelsToTwipsY(n->cmdExit->y()), 5775 + ui::RulesFrameHeight - 1150, 15);
    n->resize(ui::twipsToPixelsX(12000), ui::twipsToPixelsY(8000));
    n->Form_Resize();
    // The client size plus RulesFrameHeight/RulesFrameWidth gives the whole-window size the rules
    // measure. After resizing to 12000 x 8000 twips, h is 8000 plus the frame height, the text box
    // is h - 1515 high and wide - 600 across, and Exit's top is h - 1150.
    const double h = ui::pixelsToTwipsY(n->height()) + ui::RulesFrameHeight;
    const double wide = ui::pixelsToTwipsX(n->width()) + ui::RulesFrameWidth;
    EXPECT_NEAR(ui::pixelsToTwipsY(n->txtNotes->height()), h - 1515, 15);
    EXPECT_NEAR(ui::pixelsToTwipsX(n->txtNotes->width()), wide - 600, 15);
    EXPECT_NEAR(ui::pixelsToTwipsY(n->cmdExit->y()), h - 1150, 15);
    EXPECT_EQ(n->cmdFind->y(), n->cmdExit->y());
    // In a wide window, Find's right edge lies one Find Next width short of the text box's right
    // edge, and Find Next starts at or right of Exit's right edge.
    EXPECT_EQ(n->cmdFind->x() + n->cmdFind->width(), n->txtNotes->x() + n->txtNotes->width() - n->cmdFindNext->width());
    EXPECT_LE(n->cmdExit->x() + n->cmdExit->width(), n->cmdFindNext->x());

    // At 3000 twips wide the buttons are packed from Exit rightwards: Find Next begins where Exit
    // ends, and Find where Find Next ends, each within one pixel.
    n->resize(ui::twipsToPixelsX(3000), ui::twipsToPixelsY(4000));
    n->Form_Resize();
    EXPECT_NEAR(n->cmdFindNext->x(), n->cmdExit->x() + n->cmdExit->width(), 1);
    EXPECT_NEAR(n->cmdFind->x(), n->cmdFindNext->x() + n->cmdFindNext->width(), 1);
}

TEST_F(SongNotesTest, FindWorksOnThePlainText) {
    openNotes();
    prompts.answerInput(QStringLiteral("LINE"));
    // The search ignores case: the answer "LINE" selects "line" in the notes.
    n->cmdFind_Click();
    EXPECT_EQ(n->txtNotes->textCursor().selectedText(), QStringLiteral("line"));
    n->cmdFindNext_Click();
    // Find Next moves the selection on to the next match, which starts at character 9.
    EXPECT_EQ(n->txtNotes->textCursor().selectionStart(), 9);
    n->cmdFindNext_Click();
    // A third search finds no more matches. The message shows the searched text in brackets, and
    // Find Next is then disabled.
    EXPECT_EQ(lastBox().text, QStringLiteral("[LINE]\r\n\r\nReached end of notes."));
    EXPECT_FALSE(n->cmdFindNext->isEnabled());
}

TEST_F(SongNotesTest, ADoubleClickOnTheEditorsNotesOpensTheWindow) {
    notes::registerWindows();
    bool shown = false;
    // The window opens modally, so the hook is the only place to see it. Closing it there through
    // Exit lets the double-click's call return.
    ui::ScopedModalHook hook([&](QDialog *d) {
        if (auto *f = qobject_cast<NotesForm *>(d)) {
            shown = true;
            f->cmdExit_Click();
        }
    });
    e->txtNotes_DblClick();
    EXPECT_TRUE(shown);
    // After the window closes, the editor's notes cursor is at position 0.
    EXPECT_EQ(e->txtNotes->textCursor().position(), 0);
}
