// Every window of the program walked from the keyboard alone: Tab, pressed again and again from
// the control that has the focus when the window opens, reaches each of its enabled controls and
// goes round; a box drawn as several widgets is one stop, a group of radio buttons is one stop,
// and no Tab is typed into a box on the way. An Alt chord is a command, never typing: one that no
// button takes leaves the box as it was, one that a button takes presses it. A window closed
// through its box leaves the keyboard with the window that opened it.
#include "EveryWindow.h"

#include "core/AppState.h"
#include "core/InputForm.h"
#include "editor/NameEdit.h"
#include "notes/MemoForm.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/ui/PromptService.h"
#include "player/frmPlayList.h"
#include "player/frmPlayListHeader.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QWindow>

namespace ui = platform::ui;

namespace ui = platform::ui;

namespace {

// A control the user works with (as opposed to labels, frames and the parts of a control).
bool isControl(const QWidget *c) {
    if (qobject_cast<const QHeaderView *>(c) || qobject_cast<const QScrollBar *>(c))
        return false;
    return qobject_cast<const QAbstractButton *>(c) || qobject_cast<const QLineEdit *>(c) ||
           qobject_cast<const QComboBox *>(c) || qobject_cast<const QAbstractItemView *>(c) ||
           qobject_cast<const QPlainTextEdit *>(c) || qobject_cast<const QTextEdit *>(c) ||
           qobject_cast<const QAbstractSlider *>(c);
}

// The control of `window` a focused widget belongs to: the outermost control holding it (a
// combo box for its line edit).
QWidget *controlOf(QWidget *focused, QWidget *window) {
    QWidget *found = nullptr;
    for (QWidget *p = focused; p && p != window; p = p->parentWidget())
        if (isControl(p))
            found = p;
    return found ? found : focused;
}

// Radio buttons that exclude each other are one stop: Tab reaches the group, the arrows move
// within it. The group stands for them all by its first button.
QWidget *stopOf(QWidget *control) {
    auto *radio = qobject_cast<QRadioButton *>(control);
    if (!radio || !radio->autoExclusive() || !radio->parentWidget())
        return control;
    for (QRadioButton *r : radio->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
        if (r->autoExclusive())
            return r;
    return control;
}

QList<QWidget *> controlsToReach(QWidget *window) {
    QList<QWidget *> out;
    for (QWidget *c : window->findChildren<QWidget *>()) {
        if (c->window() != window || !c->isVisibleTo(window) || !c->isEnabled() || !isControl(c))
            continue;
        if (controlOf(c, window) != c || c->focusProxy())
            continue; // a part of another control, or one that hands its focus on
        if (!out.contains(stopOf(c)))
            out << stopOf(c);
    }
    return out;
}

QString textOf(const QWidget *c) {
    if (auto *e = qobject_cast<const QLineEdit *>(c))
        return e->text();
    if (auto *e = qobject_cast<const QPlainTextEdit *>(c))
        return e->toPlainText();
    if (auto *e = qobject_cast<const QTextEdit *>(c))
        return e->toPlainText();
    if (auto *e = qobject_cast<const QComboBox *>(c))
        return e->currentText();
    return {};
}

QString nameOf(const QWidget *c) {
    return c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName();
}

// Where the keys go: the focused widget of the window, or of a list dropped down from one of its
// boxes. (Offscreen, a dropped list takes the window's activation with it as it closes; on a
// desktop the window stays active and its focused widget has the keys.)
QWidget *keysAt(QWidget *window) {
    QWidget *f = QApplication::focusWidget();
    if (f && f->isVisible()) {
        if (f->window() == window)
            return f;
        if (QWidget *owner = f->window()->parentWidget(); owner && window->isAncestorOf(owner))
            return f;
    }
    // With no widget focused, a key goes to the window itself, which passes a Tab on to its
    // first control.
    return window->focusWidget() ? window->focusWidget() : window;
}

class TabOrderTest : public EveryWindowTest {
protected:
    void walk(QWidget *window) {
        const QPointer<QWidget> shown = window;
        window->show();
        window->activateWindow();
        QApplication::processEvents();
        ASSERT_TRUE(shown);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << nameOf(window).toStdString();
        QApplication::processEvents();
        const QList<QWidget *> controls = controlsToReach(window);
        QHash<QWidget *, QString> before;
        for (QWidget *c : controls)
            before.insert(c, textOf(c));

        QSet<QWidget *> reached;
        QStringList path;
        QWidget *first = nullptr, *previous = nullptr;
        // A page of links takes a Tab stop for each link before Tab moves on, so the keyboard
        // can follow them.
        int links = 0;
        for (QTextBrowser *page : window->findChildren<QTextBrowser *>())
            links += page->toHtml().count(QStringLiteral("href="));
        for (int i = 0; i < 3 * int(controls.size()) + 5 + links; ++i) {
            QWidget *target = keysAt(window);
            if (!target)
                break;
            QTest::keyClick(target, Qt::Key_Tab);
            QApplication::processEvents();
            QWidget *now = keysAt(window);
            // In a list dropped down from a box, the keys are in the box.
            if (now && now->window() != window)
                now = now->window()->parentWidget();
            if (!now || now->window() != window)
                continue;
            QWidget *control = stopOf(controlOf(now, window));
            if (control == previous)
                continue; // from one link of a page to its next
            previous = control;
            if (control == first)
                break; // round once
            if (!first)
                first = control;
            reached.insert(control);
            path << nameOf(control);
        }
        QStringList missed, typedInto;
        for (QWidget *c : controls) {
            // A control the walk itself disabled (a box's check found its folder missing) is not
            // to be reached.
            if (!reached.contains(c) && c->isEnabled())
                missed << nameOf(c);
            if (textOf(c) != before.value(c))
                typedInto << nameOf(c) + QStringLiteral(": \"") + textOf(c) + QLatin1Char('"');
        }
        EXPECT_TRUE(missed.isEmpty()) << nameOf(window).toStdString() << ": Tab never reaches "
                                      << missed.join(", ").toStdString()
                                      << "\n  path: " << path.join(" > ").toStdString();
        // One box drawn as several widgets (a frame with its text on it) is one stop.
        QStringList twice;
        for (QWidget *a : std::as_const(reached))
            for (QWidget *b : std::as_const(reached))
                if (a != b && a->parentWidget() == b->parentWidget() && a->geometry().contains(b->geometry()))
                    twice << nameOf(a) + QStringLiteral(" around ") + nameOf(b);
        EXPECT_TRUE(twice.isEmpty()) << nameOf(window).toStdString()
                                     << ": one box takes two Tab stops: " << twice.join(", ").toStdString();
        EXPECT_TRUE(typedInto.isEmpty()) << nameOf(window).toStdString() << ": Tab typed into "
                                         << typedInto.join(", ").toStdString();
    }
};

TEST_F(TabOrderTest, TabReachesEveryEnabledControlOfEachWindowAndTypesIntoNoBox) {
    forEveryWindow([this](QWidget *window) { walk(window); });
}

TEST_F(TabOrderTest, AnAltChordInABoxPressesTheButtonWithThatLetterOrNothing) {
    open();
    auto &db = *core::g().Db;
    // Lists a typed X or Q would pick in the play-list combo.
    db.execute(QStringLiteral("Insert Into tblPlayListHeader (ListName, Notes) Values ('Xmas', '')"));
    db.execute(QStringLiteral("Insert Into tblPlayListHeader (ListName, Notes) Values ('Quiet', '')"));
    const std::function<QWidget *()> editor = [] {
        core::g().EditingExistingRecord = true;
        auto *e = ui::form<editor::NameEdit>();
        e->Form_Load();
        return e;
    };
    const std::function<QWidget *()> notes = [] { return ui::form<notes::MemoForm>(); };
    const std::function<QWidget *()> playLists = [] { return ui::form<player::frmPlayList>(); };
    struct Chord {
        const std::function<QWidget *()> &window;
        const char *box;
        Qt::Key key;
        const char *button; // the button whose underlined letter it is, if any
    };
    const Chord chords[] = {
        {editor, "txtID", Qt::Key_C, nullptr}, // Cancel has no underlined letter
        {editor, "txtID", Qt::Key_X, nullptr},           {editor, "cmbGenre", Qt::Key_Q, nullptr},
        {editor, "txtNotes", Qt::Key_Q, nullptr},        {notes, "cmbTitle", Qt::Key_X, nullptr},
        {notes, "txtNotes", Qt::Key_Q, nullptr},         {notes, "cmbTitle", Qt::Key_C, "cmdCancel"},
        {playLists, "cmbHeader", Qt::Key_X, nullptr},    {playLists, "cmbHeader", Qt::Key_Q, nullptr},
        {playLists, "cmbHeader", Qt::Key_C, "cmdClose"},
    };
    for (const Chord &c : chords) {
        QPointer<QWidget> window = c.window();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The play-list window opens with its list dropped down; the chord comes once it is up.
        if (QWidget *list = QApplication::activePopupWidget())
            list->close();
        auto *box = window->findChild<QWidget *>(QString::fromLatin1(c.box));
        ASSERT_TRUE(box) << c.box;
        box->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(keysAt(window), box) << c.box;
        core::g().RecordChanged = false;
        const QString before = textOf(box);
        int presses = 0;
        if (c.button) {
            auto *button = window->findChild<QAbstractButton *>(QString::fromLatin1(c.button));
            ASSERT_TRUE(button) << c.button;
            QObject::connect(button, &QAbstractButton::clicked, [&presses] { ++presses; });
        }
        const QString what = nameOf(window) + QStringLiteral(" ") + QString::fromLatin1(c.box) +
                             QStringLiteral(" Alt+") + QKeySequence(c.key).toString();
        QTest::keyClick(keysAt(window), c.key, Qt::AltModifier);
        if (c.button) {
            // The button shows itself pressed for a moment first.
            EXPECT_TRUE(QTest::qWaitFor([&] { return presses == 1; })) << what.toStdString();
        } else {
            QApplication::processEvents();
            ASSERT_TRUE(window) << what.toStdString() << " closed the window";
            EXPECT_EQ(textOf(box), before) << what.toStdString();
            EXPECT_FALSE(core::g().RecordChanged) << what.toStdString();
        }
        if (window) {
            core::g().RecordChanged = false;
            ui::unloadForm(window);
        }
        ui::flushUnloadedForms();
    }
}

// The window has the keys within a few seconds. (QTest counts a window as active when the window
// it is tied to is.)
bool becomesActive(QWidget *window) {
    return QTest::qWaitFor([window] { return window->isActiveWindow(); }, 3000);
}

// The window has the keys, and a while later still: after a window closed, the window manager
// chooses the next active window by itself and may settle on one that is going.
bool keepsTheKeyboard(QWidget *window) {
    if (!becomesActive(window))
        return false;
    QTest::qWait(150);
    return window->isActiveWindow();
}

// From the keyboard, each window that closes right after its box: the editor (a letter, Escape,
// Enter on "Lose any changes?"), the notes window (a new note, a letter, Cancel, Enter on the
// same question) and the new-play-list window (Enter on its "Added" box). Every time, the window
// that opened it has the keyboard again; under a window manager the keyboard was lost now and
// then, no window active until the user clicked one.
TEST_F(TabOrderTest, AWindowClosedThroughItsBoxLeavesTheKeyboardWithTheWindowThatOpenedIt) {
    open();
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        GTEST_SKIP() << "this platform does not activate windows";
    // Real boxes: the window manager handles them as the user meets them.
    struct RealBoxes {
        ui::PromptService *scripted;
        explicit RealBoxes(ui::PromptService *s) : scripted(s) { ui::setPrompts(nullptr); }
        ~RealBoxes() { ui::setPrompts(scripted); }
    } realBoxes(&prompts);
    core::g().CurrentPlayList = QStringLiteral("Evening"); // its list does not drop down
    constexpr int kTimes = 10;
    int lists = 0, notes = 0;
    // A button's letter clicks it a moment later, as a click of the mouse shows.
    const auto closes = [](QWidget *window) {
        const QPointer<QWidget> shown = window;
        return QTest::qWaitFor([&] { return !shown || !shown->isVisible(); });
    };
    // Each window is answered once it is active, as the user would.
    ui::ScopedModalHook hook([&](QDialog *d) {
        EXPECT_TRUE(becomesActive(d)) << d->objectName().toStdString() << " never active";
        if (auto *e = qobject_cast<editor::NameEdit *>(d)) {
            QTest::keyClicks(e->txtSongName, QStringLiteral("x"));
            QTest::keyClick(e->txtSongName, Qt::Key_Escape);
        } else if (auto *m = qobject_cast<notes::MemoForm *>(d)) {
            QTest::keyClick(m->cmdAdd, Qt::Key_Space);
            EXPECT_TRUE(becomesActive(m)) << "the keys did not come back from the title's box";
            QTest::keyClicks(m->txtNotes, QStringLiteral("x"));
            QTest::keyClick(m, Qt::Key_C, Qt::AltModifier);
            EXPECT_TRUE(closes(m)) << "Cancel did not close the notes window";
        } else if (auto *input = qobject_cast<core::InputForm *>(d)) {
            QTest::keyClicks(input->txtInput, QStringLiteral("Note %1").arg(++notes));
            QTest::keyClick(input->txtInput, Qt::Key_Return);
        } else if (auto *box = qobject_cast<QMessageBox *>(d)) {
            if (box->windowTitle() == QStringLiteral("Added")) {
                // Shown while the new-play-list window is still open, over the window that stays.
                const auto *header = ui::findForm<player::frmPlayListHeader>();
                EXPECT_TRUE(header && header->isVisible());
                const auto *playLists = ui::findForm<player::frmPlayList>();
                ASSERT_TRUE(playLists && box->windowHandle());
                EXPECT_EQ(box->windowHandle()->transientParent(), playLists->windowHandle());
            }
            QTest::keyClick(box, Qt::Key_Return);
        } else if (auto *header = qobject_cast<player::frmPlayListHeader *>(d)) {
            header->txtPlayListName->setText(QStringLiteral("List %1").arg(++lists));
            QTest::keyClick(header->txtPlayListName, Qt::Key_Return);
        } else if (auto *playLists = qobject_cast<player::frmPlayList *>(d)) {
            for (int i = 0; i < kTimes; ++i) {
                QTest::keyClick(playLists, Qt::Key_N, Qt::AltModifier);
                const auto added = [&] { return lists == i + 1 && !ui::findForm<player::frmPlayListHeader>(); };
                ASSERT_TRUE(QTest::qWaitFor(added)) << "no new play list, time " << i + 1;
                ASSERT_TRUE(keepsTheKeyboard(playLists)) << "after the Added box, time " << i + 1;
            }
            QTest::keyClick(playLists, Qt::Key_C, Qt::AltModifier);
            EXPECT_TRUE(closes(playLists)) << "Close did not close the play-list window";
        }
    });

    for (int i = 0; i < kTimes; ++i) {
        w->cmdEdit_Click();
        ASSERT_FALSE(ui::findForm<editor::NameEdit>()) << "the editor stayed open";
        ASSERT_TRUE(keepsTheKeyboard(w)) << "after the editor, time " << i + 1;
    }
    for (int i = 0; i < kTimes; ++i) {
        w->cmdNotes_Click();
        ASSERT_FALSE(ui::findForm<notes::MemoForm>()) << "the notes window stayed open";
        ASSERT_TRUE(keepsTheKeyboard(w)) << "after the notes window, time " << i + 1;
    }
    w->cmdPlayList_Click();
    EXPECT_EQ(lists, kTimes);
    ASSERT_FALSE(ui::findForm<player::frmPlayList>()) << "the play-list window stayed open";
    EXPECT_TRUE(keepsTheKeyboard(w)) << "after the play-list window";
}

} // namespace
