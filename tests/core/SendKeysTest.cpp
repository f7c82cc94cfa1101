/*
 * Checks that ParseKeys turns a key string into an ordered list of down and up records, and that
 * SendKeys delivers those keys to the focused widget through the event loop. The parser tests
 * render the records as compact text, so each expectation reads as the exact order of presses and
 * releases. The delivery tests build a window with two line edits and a combo box, send keys, run
 * pending events, then look at text, focus and the popup. Modifier signs wrap the next key or a
 * bracketed group, braces name a key or give a repeat count, and characters with no key code go as
 * Unicode records.
 */
#include "common/TestEnv.h"

#include "core/MSendInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using MSendInput::KeyRecord;
using MSendInput::ParseKeys;

namespace {

// Records written compactly: "v28d+" = key 0x28 down with the extended flag, "v28u" = up,
// "u3a9d" / "u3a9u" = Unicode character down / up.
QString describe(const std::vector<KeyRecord> &records) {
    // Unicode records print their scan field, which carries the character, in hex; other records
    // print vk as two hex digits and add "+" only when the extended flag is set. An empty list
    // joins to "", which the empty-string cases rely on.
    QStringList out;
    for (const KeyRecord &r : records) {
        const bool up = r.flags & MSendInput::KeyEventKeyUp;
        if (r.flags & MSendInput::KeyEventUnicode)
            out << QString("u%1%2").arg(r.scan, 0, 16).arg(up ? "u" : "d");
        else
            out << QString("v%1%2%3")
                       .arg(r.vk, 2, 16, QChar('0'))
                       .arg(up ? "u" : "d")
                       .arg(r.flags & MSendInput::KeyEventExtendedKey ? "+" : "");
    }
    return out.join(' ');
}

// caps passes the Caps Lock state into the parser; it changes which letters get a Shift around
// them.
QString parsed(const QString &keys, bool caps = false) { return describe(ParseKeys(keys, caps)); }

} // namespace

class KeyStringParser : public OrvalisTest {};

TEST_F(KeyStringParser, NamedKeysModifiersAndCounts) {
    // "{x 0}" and "{x y}" show that a zero or non-numeric count still types the key once. A bare
    // "~" is a key of its own, while "{~}" types the tilde character with Shift. "+ab" shifts only
    // a, but "+(ab)" holds Shift across the whole group.
    const std::pair<const char *, const char *> cases[] = {
        {"%{Down}", "v12d v28d+ v28u v12u"},
        {"+{Tab}", "v10d v09d v09u v10u"},
        {"{right}", "v27d+ v27u"},
        {"{DEL 3}", "v2ed+ v2eu v2ed+ v2eu v2ed+ v2eu"},
        {"{x 3}", "v58d v58u v58d v58u v58d v58u"},
        {"{x 0}", "v58d v58u"},
        {"{x y}", "v58d v58u"},
        {"{BREAK}{PAUSE}", "v13d+ v13u v13d v13u"},
        {"^{F12}", "v11d v7bd v7bu v11u"},
        {"~", "v0dd v0du"},
        {"{~}", "v10d vc0d vc0u v10u"},
        {"+ab", "v10d v41d v41u v10u v42d v42u"},
        {"+(ab)", "v10d v41d v41u v42d v42u v10u"},
        {"+^a", "v10d v11d v41d v41u v11u v10u"},
        {"A", "v10d v41d v41u v10u"},
        {"+A", "v10d v41d v41u v10u"}, // Shift already held: not pressed twice
        {"", ""},
    };
    for (const auto &[keys, records] : cases)
        EXPECT_EQ(parsed(keys), records) << keys;
}

TEST_F(KeyStringParser, BracesAndBracketsAsCharacters) {
    // A "(" with nothing to group is dropped and ")" is typed as a shifted character. An unclosed
    // "{" is dropped and the text after it is typed as ordinary characters; an unclosed "(" still
    // types its contents.
    const std::pair<const char *, const char *> cases[] = {
        {"{{}", "v10d vdbd vdbu v10u"},
        {"{}}", "v10d vddd vddu v10u"},
        {"{(}", "v10d v39d v39u v10u"},
        {"{+}", "v10d vbbd vbbu v10u"},
        {"()", "v10d v30d v30u v10u"}, // "(" dropped, ")" typed
        {"(+%)", "v10d vbbd vbbu v10u v10d v35d v35u v10u"},
        {"{", ""}, // unclosed brace dropped
        {"a{b", "v41d v41u v42d v42u"},
        {"(a", "v41d v41u"},
    };
    for (const auto &[keys, records] : cases)
        EXPECT_EQ(parsed(keys), records) << keys;
}

// With Caps Lock on, lower case gets a Shift and upper case does not, so the case written is the
// case typed; digits are unaffected. Characters with no key code go as Unicode records, and a
// braced count repeats them too.
TEST_F(KeyStringParser, CapsLockKeepsTheWrittenCaseAndForeignCharactersGoByCode) {
    EXPECT_EQ(parsed("a", true), "v10d v41d v41u v10u");
    EXPECT_EQ(parsed("A", true), "v41d v41u");
    EXPECT_EQ(parsed("1", true), "v31d v31u");
    EXPECT_EQ(parsed(QString(QChar(0x3A9))), "u3a9d u3a9u");
    EXPECT_EQ(parsed("{" + QString(QChar(0xE9)) + " 2}"), "ue9d ue9u ue9d ue9u");
}

// A trailing modifier with no key after it is pressed and released by itself, after the preceding
// key has finished.
TEST_F(KeyStringParser, ModifierAtTheEndIsPressedAndReleasedAlone) { EXPECT_EQ(parsed("a%"), "v41d v41u v12d v12u"); }

// Each of the 2000 letters gives a down and an up record, 4000 in all, plus Shift down before and
// Shift up after, 4002. The last record is Shift, so the group is closed only after all its keys.
// A count of 5000 yields 10000 records, so large counts are not cut short.
TEST_F(KeyStringParser, LongItemsNeverOverrunTheQueue) {
    const std::vector<KeyRecord> r = ParseKeys("+(" + QString(2000, 'a') + ")");
    EXPECT_EQ(r.size(), 4002u);
    EXPECT_EQ(ParseKeys("{x 5000}").size(), 10000u);
    EXPECT_EQ(r.back().vk, MSendInput::VkShift);
}

// The window must be active and the first line edit focused before any send, because the keys go
// to whichever widget has focus.
class SendKeysDelivery : public OrvalisTest {
protected:
    void SetUp() override {
        OrvalisTest::SetUp();
        auto *layout = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        second = new QLineEdit(&window);
        combo = new QComboBox(&window);
        combo->addItems({"one", "two", "three"});
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(combo);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus();
    }
    // SendKeys only queues the keys; processEvents is what delivers them.
    void sendAndRun(const QString &keys) {
        MSendInput::SendKeys(keys, false);
        QCoreApplication::processEvents();
    }
    QWidget window;
    QLineEdit *first = nullptr;
    QLineEdit *second = nullptr;
    QComboBox *combo = nullptr;
};

// "abC1Ω" is typed, then {BS} removes Ω, {left} puts the cursor between C and 1, and x is inserted
// there, giving "abCx1".
TEST_F(SendKeysDelivery, TypedTextArrivesAfterTheCallerReturns) {
    MSendInput::SendKeys("ab+c1" + QString(QChar(0x3A9)), false);
    EXPECT_EQ(first->text(), ""); // not before the event loop runs
    QCoreApplication::processEvents();
    EXPECT_EQ(first->text(), "abC1" + QString(QChar(0x3A9)));
    sendAndRun("{BS}{left}x");
    EXPECT_EQ(first->text(), "abCx1");
}

// Keys after {Tab} reach the newly focused field, so the order of the records must be kept;
// Shift+Tab moves focus back.
TEST_F(SendKeysDelivery, TabMovesTheFocusAndLaterKeysFollowIt) {
    sendAndRun("a{Tab}b");
    EXPECT_EQ(first->text(), "a");
    EXPECT_EQ(second->text(), "b");
    EXPECT_EQ(QApplication::focusWidget(), second);
    sendAndRun("+{Tab}");
    EXPECT_EQ(QApplication::focusWidget(), first);
}

// The popup is hidden afterwards so it does not stay open into the next test.
TEST_F(SendKeysDelivery, AltDownOpensTheFocusedCombosList) {
    combo->setFocus();
    sendAndRun("%{Down}");
    EXPECT_TRUE(combo->view()->isVisible());
    combo->hidePopup();
}
