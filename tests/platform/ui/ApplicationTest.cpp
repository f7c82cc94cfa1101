// What the application does for every window: an exception that escapes an event handler must
// not cross the event loop (the application reports it with the error box and the program goes
// on), and an Alt chord that no control takes types nothing into a box, while AltGr characters,
// mnemonics, menus and Alt with keys that make no text keep working.
#include "common/TestEnv.h"
#include "platform/db/DbError.h"
#include "platform/ui/ScriptedPrompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>
#include <stdexcept>

namespace {

class Throwing : public QObject {
public:
    std::function<void()> thrower;
    bool event(QEvent *e) override {
        if (e->type() == QEvent::User)
            thrower();
        return QObject::event(e);
    }
};

using ApplicationTest = OrvalisTest;

TEST_F(ApplicationTest, ErrorsEscapingAHandlerAreReportedNotPropagated) {
    platform::ui::ScriptedPrompts prompts;
    Throwing target;
    QEvent ev(QEvent::User);

    target.thrower = [] { throw platform::db::DbError(3061, QStringLiteral("Too few parameters. Expected 1.")); };
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&target, &ev));
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked().last().text, QStringLiteral("Too few parameters. Expected 1.    Error number: 3061"));
    EXPECT_EQ(prompts.asked().last().title, QStringLiteral("Error"));
    EXPECT_EQ(prompts.asked().last().icon, platform::ui::Icon::Critical);

    target.thrower = [] { throw std::runtime_error("disk full"); };
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&target, &ev));
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("disk full"));

    target.thrower = [] { throw 42; };
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&target, &ev));
    EXPECT_EQ(prompts.asked().size(), 3);
}

// A window with a box of each kind that takes typing and a button with an underlined letter.
class AltChordTest : public OrvalisTest {
protected:
    void SetUp() override {
        OrvalisTest::SetUp();
        window = new QWidget;
        auto *layout = new QVBoxLayout(window);
        line = new QLineEdit(QStringLiteral("Box"), window);
        text = new QTextEdit(window);
        text->setPlainText(QStringLiteral("Box"));
        editable = new QComboBox(window);
        editable->setEditable(true);
        editable->setEditText(QStringLiteral("Box"));
        // A pick-only combo jumps to the item a typed character starts.
        pickOnly = new QComboBox(window);
        pickOnly->addItems({QStringLiteral("Apple"), QStringLiteral("cherry"), QStringLiteral("X-Ray"),
                            QStringLiteral("5 Days"), QStringLiteral("@home"), QStringLiteral("\u20ac Rates")});
        save = new QPushButton(QStringLiteral("&Save"), window);
        for (QWidget *w : {static_cast<QWidget *>(line), static_cast<QWidget *>(text), static_cast<QWidget *>(editable),
                           static_cast<QWidget *>(pickOnly), static_cast<QWidget *>(save)})
            layout->addWidget(w);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override {
        delete window;
        OrvalisTest::TearDown();
    }
    void focus(QWidget *box) {
        box->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(box->hasFocus());
    }

    QWidget *window = nullptr;
    QLineEdit *line = nullptr;
    QTextEdit *text = nullptr;
    QComboBox *editable = nullptr, *pickOnly = nullptr;
    QPushButton *save = nullptr;
};

TEST_F(AltChordTest, AnAltChordTypesIntoNoBoxWhileAltGrCharactersStillType) {
    struct Chord {
        const char *what;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        QString text;
        bool types;
    };
    const Chord chords[] = {
        {"Alt+C", Qt::AltModifier, Qt::Key_C, QStringLiteral("c"), false},
        {"Alt+Shift+X", Qt::AltModifier | Qt::ShiftModifier, Qt::Key_X, QStringLiteral("X"), false},
        {"Alt+5", Qt::AltModifier, Qt::Key_5, QStringLiteral("5"), false},
        {"a plain letter", Qt::NoModifier, Qt::Key_C, QStringLiteral("c"), true},
        // AltGr as X11 mostly sends it: the character alone.
        {"AltGr without modifiers", Qt::NoModifier, Qt::Key_At, QStringLiteral("@"), true},
        // AltGr as some setups send it, and as Windows does.
        {"AltGr as Ctrl+Alt", Qt::ControlModifier | Qt::AltModifier, Qt::Key(0x20ac), QStringLiteral("\u20ac"), true},
        {"AltGr as Ctrl+Alt+Shift", Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::Key_X,
         QStringLiteral("X"), true},
        {"AltGr with the group switch", Qt::AltModifier | Qt::GroupSwitchModifier, Qt::Key_At, QStringLiteral("@"),
         true},
    };
    const std::pair<QWidget *, std::function<QString()>> boxes[] = {
        {line, [&] { return line->text(); }},
        {text, [&] { return text->toPlainText(); }},
        {editable, [&] { return editable->currentText(); }},
        {pickOnly, [&] { return pickOnly->currentText(); }},
    };
    for (const Chord &c : chords) {
        for (const auto &[box, content] : boxes) {
            line->setText(QStringLiteral("Box"));
            text->setPlainText(QStringLiteral("Box"));
            text->moveCursor(QTextCursor::End);
            editable->setEditText(QStringLiteral("Box"));
            pickOnly->setCurrentIndex(0);
            pickOnly->view()->keyboardSearch(QString()); // each chord starts a search of its own
            focus(box);
            const QString before = content();
            QTest::sendKeyEvent(QTest::Click, box, c.key, c.text, c.modifiers);
            QApplication::processEvents();
            const QString after = content();
            EXPECT_EQ(after != before, c.types)
                << c.what << " in " << box->metaObject()->className() << ": \"" << after.toStdString() << '"';
            if (c.types) {
                EXPECT_TRUE(after.contains(c.text, Qt::CaseInsensitive)) << c.what << ": " << after.toStdString();
            }
        }
    }
}

TEST_F(AltChordTest, MnemonicsMenusAndAltWithKeysThatMakeNoTextKeepWorking) {
    QSignalSpy saved(save, &QPushButton::clicked);
    focus(line);
    QTest::keyClick(line, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return saved.count() == 1; })); // the button shows itself pressed first
    EXPECT_EQ(line->text(), QStringLiteral("Box"));
    focus(line);

    // Alt with an arrow or F4 still reaches the box (and the window system, for Alt+F4).
    QList<int> reached;
    struct Watch : QObject {
        QList<int> *keys;
        bool eventFilter(QObject *, QEvent *e) override {
            if (e->type() == QEvent::KeyPress)
                *keys << static_cast<QKeyEvent *>(e)->key();
            return false;
        }
    } watch;
    watch.keys = &reached;
    line->installEventFilter(&watch);
    QTest::keyClick(line, Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(line, Qt::Key_F4, Qt::AltModifier);
    line->removeEventFilter(&watch);
    EXPECT_TRUE(reached.contains(Qt::Key_Left));
    EXPECT_TRUE(reached.contains(Qt::Key_F4));

    // An open menu picks its item by Alt and the underlined letter as by the letter alone.
    QMenu menu(window);
    QAction *copy = menu.addAction(QStringLiteral("&Copy"));
    QSignalSpy picked(copy, &QAction::triggered);
    menu.popup(window->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QTest::keyClick(&menu, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(picked.count(), 1);
}

} // namespace
