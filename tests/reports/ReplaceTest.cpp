// The find-and-replace window: each option's field, NULL as either text, a leading blank, any
// letter case except in the folder field, wildcard characters taken as text, the refusals in
// their order, quotes removed when a box is left, and a failed change reported and undone.
#include "CleanupFixture.h"

#include "reports/frmReplace.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using reports::frmReplace;
namespace ui = platform::ui;

// Fixture for the replace window: window() fills it in without pressing OK, replace() also presses
// OK with Yes queued, and column() reads one field back from every record.
class ReplaceTest : public CleanupTest {
protected:
    // Checks the option whose "Field" property equals `field`; a field no option carries, such as
    // an empty QString, leaves every option unchecked. Both boxes get the text exactly as given,
    // blanks and quotes included.
    frmReplace *window(const QString &field, const QString &orig, const QString &repl) {
        auto *f = ui::form<frmReplace>();
        for (QRadioButton *b : f->options())
            if (b->property("Field").toString() == field)
                b->setChecked(true);
        f->txtOrig->setText(orig);
        f->txtNew->setText(repl);
        return f;
    }
    // Runs a change answered Yes; returns the question asked.
    QString replace(const QString &field, const QString &orig, const QString &repl) {
        // Clearing first makes asked() hold only what this run shows, so the first entry is this
        // change's first question.
        prompts.clear();
        prompts.answer(ui::Answer::Yes);
        window(field, orig, repl)->cmdOK_Click();
        // An empty QString means nothing was asked at all.
        return prompts.asked().isEmpty() ? QString() : prompts.asked().first().text;
    }
    // Rows come in RecordID order, joined with '|', and a NULL reads as <null>; the expected
    // strings assume RecordID order is the order the songs were added.
    QString column(const QString &field) {
        return raw(QStringLiteral("SELECT %1 FROM tblContacts ORDER BY RecordID").arg(field));
    }
};

TEST_F(ReplaceTest, EachOptionChangesItsOwnField) {
    // Listed in the same order as the option buttons below.
    const QStringList fields = {"PathName",        "Artist",          "SongName",   "Composer", "Notes",
                                "MiscField1",      "MiscField2",      "MiscField3", "Code",     "MiscField1_Desc",
                                "MiscField2_Desc", "MiscField3_Desc", "ID",         "Genre"};
    QVariantMap all;
    // Every field holds the same text, so a change that reaches the wrong column shows up as a
    // "keep new here" in it.
    for (const QString &f : fields)
        all.insert(f, QStringLiteral("keep old here"));
    addSong(all);
    open();
    const QStringList names = {"optPathName",   "optArtistName", "optSongName",   "optComposer", "optNotes",
                               "optMiscField1", "optMiscField2", "optMiscField3", "optCode",     "optMisc1Desc",
                               "optMisc2Desc",  "optMisc3Desc",  "optID",         "optGenre"};
    auto *f = ui::form<frmReplace>();
    // Exactly 14 options, in this order, and none is checked when the window opens.
    ASSERT_EQ(f->options().size(), 14);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(f->options()[i]->objectName(), names[i]);
        EXPECT_FALSE(f->options()[i]->isChecked());
    }
    for (const QString &field : fields) {
        replace(field, QStringLiteral("old"), QStringLiteral("new"));
        EXPECT_EQ(prompts.lastMessage(), QStringLiteral("Update completed.")) << field.toStdString();
        for (const QString &other : fields)
            EXPECT_EQ(column(other), other == field ? QStringLiteral("keep new here") : QStringLiteral("keep old here"))
                << field.toStdString() << " changed " << other.toStdString();
        // Puts the field back straight in the database so that each pass starts from the same
        // data.
        core::g().Db->execute(QStringLiteral("Update tblContacts Set %1 = 'keep old here'").arg(field));
    }
}

TEST_F(ReplaceTest, NullFindsEmptyFieldsAndEmptiesWholeFields) {
    song(QStringLiteral("A"), QStringLiteral("The Beatles"));
    // B stores no Artist value, while C stores an empty string.
    song(QStringLiteral("B"), QVariant());
    song(QStringLiteral("C"), QString());
    song(QStringLiteral("D"), QStringLiteral("Beatles tribute"));
    open();

    // The find text " null " matches in any case and its blanks do not matter. It finds B and C (2
    // records), and both end empty rather than <null>.
    EXPECT_EQ(replace(QStringLiteral("Artist"), QStringLiteral(" null "), QStringLiteral("NULL")),
              QStringLiteral("The number of records that contain no data in the selected field is: 2.  Are you sure "
                             "you want to set the selected field equal to \"NULL\" for every one of these records in "
                             "your database?"));
    EXPECT_EQ(column(QStringLiteral("Artist")), QStringLiteral("The Beatles|||Beatles tribute"));

    // "Null" now finds the same two records, so they are empty strings that count as no data. Only
    // the count prefix of the question is compared.
    EXPECT_EQ(replace(QStringLiteral("Artist"), QStringLiteral("Null"), QStringLiteral("Unknown")).left(70),
              QStringLiteral("The number of records that contain no data in the selected field is: 2"));
    EXPECT_EQ(column(QStringLiteral("Artist")), QStringLiteral("The Beatles|Unknown|Unknown|Beatles tribute"));

    // NULL as the new text, in any case, asks to remove the data. In the question the find text
    // sits between two blanks on each side.
    EXPECT_EQ(replace(QStringLiteral("Artist"), QStringLiteral("beatles"), QStringLiteral("nUlL")),
              QStringLiteral("The number of records that contain  beatles  is: 2.  Are you sure you want to remove the "
                             "data from the selected field for every one of these records in your database?"));
    // Each match has its whole field emptied, not just the matched part: "The Beatles" becomes
    // empty, not "The ".
    EXPECT_EQ(column(QStringLiteral("Artist")), QStringLiteral("|Unknown|Unknown|"));
}

TEST_F(ReplaceTest, TextMatchesAsTypedAnyCaseExceptFolders) {
    song(QStringLiteral("a"), QStringLiteral("The Beatles and the BEATLES"),
         {{"PathName", QStringLiteral("/music/x/")}});
    song(QStringLiteral("b"), QStringLiteral("Beatles"), {{"PathName", QStringLiteral("/Music/x/")}});
    song(QStringLiteral("c"), QStringLiteral("Who?"));
    song(QStringLiteral("d"), QStringLiteral("Why"));
    open();

    // The leading blank is part of the find text. Both "Beatles" words in a follow a blank and are
    // counted once for that record (1), while b's bare "Beatles" has no blank before it and is
    // left alone. The question keeps the blank, giving three spaces after "contain".
    EXPECT_EQ(replace(QStringLiteral("Artist"), QStringLiteral(" beatles"), QStringLiteral(" Fab Four")),
              QStringLiteral("The number of records that contain   beatles  is: 1.  Are you sure you want to replace "
                             "this part of the selected field with   Fab Four  for every one of these records in your "
                             "database?"));
    // Every match in the record is replaced, whatever its case.
    EXPECT_EQ(column(QStringLiteral("Artist")), QStringLiteral("The Fab Four and the Fab Four|Beatles|Who?|Why"));

    // "?" is matched as a plain character, so only "Who?" counts, not every one-character
    // position.
    replace(QStringLiteral("Artist"), QStringLiteral("?"), QStringLiteral("!"));
    EXPECT_TRUE(prompts.asked().first().text.contains(QStringLiteral("is: 1.")));
    EXPECT_EQ(column(QStringLiteral("Artist")), QStringLiteral("The Fab Four and the Fab Four|Beatles|Who!|Why"));

    replace(QStringLiteral("PathName"), QStringLiteral("/Music/"), QStringLiteral("/Songs/"));
    // The folder field is case sensitive: "/Music/" misses a's "/music/x/". Songs c and d have no
    // folder and stay NULL.
    EXPECT_EQ(column(QStringLiteral("PathName")), QStringLiteral("/music/x/|/Songs/x/|<null>|<null>"));
}

TEST_F(ReplaceTest, RefusalsComeInOrderAndTrimTheBoxes) {
    song(QStringLiteral("a"), QStringLiteral("Abba"));
    open();
    // No field and a blank find text together: the missing field is reported, not the missing
    // text.
    auto *f = window(QString(), QStringLiteral("  "), QString());
    f->cmdOK_Click();
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("You must indicate which field you want to change."));
    EXPECT_EQ(lastTitle(), QStringLiteral("Field not indicated"));

    // A field is chosen but the new text is only blanks. After the refusal both boxes read back
    // trimmed.
    f = window(QStringLiteral("Artist"), QStringLiteral("  Abba "), QStringLiteral("   "));
    f->cmdOK_Click();
    EXPECT_EQ(lastTitle(), QStringLiteral("Text not specified"));
    EXPECT_EQ(f->txtOrig->text(), QStringLiteral("Abba"));
    EXPECT_EQ(f->txtNew->text(), QString());

    f = window(QStringLiteral("Artist"), QStringLiteral("Queen"), QStringLiteral("x"));
    f->cmdOK_Click();
    EXPECT_EQ(prompts.lastMessage(),
              QStringLiteral("The text you specified was not found in the selected field in any records."));
    // No answer is scripted, so the confirmation gets its default (No): no record changes and the
    // window stays loaded.
    f = window(QStringLiteral("Artist"), QStringLiteral("Abba"), QStringLiteral("x"));
    f->cmdOK_Click(); // No, the default
    EXPECT_EQ(lastTitle(), QStringLiteral("Confirmation"));
    EXPECT_EQ(column(QStringLiteral("Artist")), QStringLiteral("Abba"));
    EXPECT_TRUE(ui::isLoaded(f));
}

TEST_F(ReplaceTest, QuotesGoWhenTheFocusLeavesABoxBeforeOKRuns) {
    song(QStringLiteral("a"), QStringLiteral("say hi"));
    open();
    // Both boxes hold quotes. The first box also has a field chosen, so OK can reach the question.
    auto *f = window(QStringLiteral("Artist"), QStringLiteral("say \"hi\""), QStringLiteral("\"x\""));
    f->show();
    f->activateWindow();
    // Focus changes and key clicks need the window to be really active; without that, no focus-out
    // reaches the box.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->txtOrig->setFocus();
    QApplication::processEvents();
    // Tab moves focus out of txtOrig, and that alone strips its quotes.
    QTest::keyClick(f->txtOrig, Qt::Key_Tab);
    EXPECT_EQ(f->txtOrig->text(), QStringLiteral("say hi"));
    f->txtNew->setFocus();
    QApplication::processEvents();
    // A click on OK as the window system delivers it: the box is left first.
    QTest::mouseClick(f->windowHandle(), Qt::LeftButton, {}, f->cmdOK->mapTo(f, f->cmdOK->rect().center()));
    EXPECT_EQ(prompts.asked().first().text.left(46), QStringLiteral("The number of records that contain  say hi  is"));
    EXPECT_EQ(f->txtNew->text(), QStringLiteral("x"));
}

TEST_F(ReplaceTest, AFailedChangeIsReportedAndUndone) {
    song(QStringLiteral("a"), QStringLiteral("Abba"));
    song(QStringLiteral("b"), QStringLiteral("Abba"));
    open();
    // From here on, UPDATEs on tblContacts fail with the fixture's Refused text.
    refuse("tblContacts", "UPDATE");
    replace(QStringLiteral("Artist"), QStringLiteral("Abba"), QStringLiteral("ABBA!"));
    EXPECT_EQ(prompts.lastMessage(), Refused);
    EXPECT_EQ(lastTitle(), QStringLiteral("Orvalis"));
    // Neither row keeps a change: the failure leaves both records as they were, not half-changed.
    EXPECT_EQ(column(QStringLiteral("Artist")), QStringLiteral("Abba|Abba"));
    EXPECT_TRUE(ui::isLoaded(QStringLiteral("frmReplace")));
}
