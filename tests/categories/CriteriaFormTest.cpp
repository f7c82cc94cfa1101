// The filter window: the record sources it puts on the main grid, with and without a category
// and an order of the user's own; texts the database cannot read and filters that find nothing,
// which leave the grid and every part of its record source as they were; the terms its buttons
// build; which commands are enabled when; the last criteria text; the saved filters.
#include "CategoriesFixture.h"

#include "categories/CategoryView.h"
#include "categories/CriteriaForm.h"
#include "categories/CriteriaText.h"
#include "core/SettingsRows.h"
#include "platform/db/Collations.h"
#include "platform/ui/MousePointer.h"
#include "songlist/RecordSourceParts.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using categories::CriteriaForm;
using songlist::RecordSourceParts;
namespace ui = platform::ui;

namespace {

// Fixture shared by every test here: CategoriesTest supplies the database, the main window `w`,
// the prompt script and the helpers. Its own helpers load the filter window into `f`, drive it and
// read back the grid, the saved filters and which buttons are enabled.
class CriteriaFormTest : public CategoriesTest {
protected:
    // The base SetUp must run first, since it provides `core::g().Db` and the songs these updates
    // change. The genres, ratings and years set here are what the genre, rating and `ORDER BY
    // Year` cases depend on.
    void SetUp() override {
        CategoriesTest::SetUp();
        auto &db = *core::g().Db;
        db.execute(
            QStringLiteral("Update tblContacts Set Genre='Pop', Rating='*****', Year='1977' Where Artist='ABBA'"));
        db.execute(
            QStringLiteral("Update tblContacts Set Genre='Rock', Rating='***', Year='1965' Where Artist='Beatles'"));
        db.execute(QStringLiteral("Update tblContacts Set Genre='Rock', Year='1999' Where SongName='zebra'"));
        // This must follow the ABBA update, which set every ABBA year to 1977. Cherry becomes
        // 1976, so an order by Year puts Cherry between the other two fruit songs.
        db.execute(QStringLiteral("Update tblContacts Set Year='1976' Where SongName='Cherry'"));
    }
    // Loads the filter window over the main window and runs its first activation.
    CriteriaForm *openForm() {
        // The main window is opened only once, so openForm can be called again within a test after
        // an earlier form has closed itself.
        if (!w)
            open();
        // Each call loads a fresh form and replaces `f`, so a pointer to a form closed earlier is
        // never used again.
        f = ui::form<CriteriaForm>();
        // The activation is called here by hand because tests read the form's lists, tooltips and
        // buttons right after loading, without showing it.
        f->Form_Activate();
        return f;
    }
    // Applying text that finds songs unloads the form, and a failure leaves it loaded, so tests
    // use this to tell the two outcomes apart.
    bool formLoaded() const { return ui::findForm<CriteriaForm>() != nullptr; }
    void type(const QString &text) { f->txtCriteria->setPlainText(text); }
    // Types the text and applies it.
    void apply(const QString &text) {
        type(text);
        // The click handler is called directly, so no button needs to be shown or enabled for
        // apply to run.
        f->cmdApplyCriteria_Click();
    }
    void showCategory(qint64 number, const QString &name) { categories::CategoryView(*w).showCategory(number, name); }
    // Song names of the grid, in its order.
    QString songs() {
        QStringList out;
        auto *rs = w->Data1->recordset();
        if (!rs || rs->recordCount() == 0)
            return {};
        // The grid's current row is saved before the walk. cmdCurrentAlbum builds its terms from
        // that row, so the walk must not move it.
        const auto here = rs->bookmark();
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            out << rs->value(QStringLiteral("SongName")).toString();
        // The saved bookmark puts the grid back on the row it was on before the walk.
        rs->setBookmark(here);
        return out.join(u'|');
    }
    QStringList items(QListWidget *list) const {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // The ASSERT stops the helper, and marks the test failed, unless exactly one item matches. A
    // name that is missing or duplicated is therefore never chosen silently.
    void choose(QListWidget *list, const QString &text) {
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // Making the item current is what the form reacts to: it fills the criteria box and
        // enables rename and delete.
        list->setCurrentItem(found.first());
    }
    // Writes the saved filter straight into tblSettings with bound values, without any name check.
    // This lets a test store two filters that share a name.
    void addFilter(const QString &name, const QString &criteria) {
        core::g().Db->execute(QStringLiteral("Insert Into tblSettings (Type, Name, Setting8) Values ('FILTER', ?, ?)"),
                              QVariantList{name, criteria});
    }
    // Lists stored filters as "Name=criteria" pairs ordered by name and joined by '|'. It gives an
    // empty string when there are none.
    QString filters() {
        QStringList out;
        auto rs = core::g().Db->openRecordset(
            QStringLiteral("Select Name, Setting8 from tblSettings Where Type='FILTER' Order By Name"));
        for (; rs->recordCount() > 0 && !rs->eof(); rs->moveNext())
            out << rs->value(0).toString() + QStringLiteral("=") + rs->value(1).toString();
        return out.join(u'|');
    }
    // Encodes Apply, Clear, Save and Add as one letter each, or '-' when disabled. For example
    // "ACS-" means every command but Add is enabled.
    QString enabled() const {
        return QString::fromLatin1("%1%2%3%4")
            .arg(f->cmdApplyCriteria->isEnabled() ? 'A' : '-')
            .arg(f->cmdClear->isEnabled() ? 'C' : '-')
            .arg(f->cmdSaveFilter->isEnabled() ? 'S' : '-')
            .arg(f->cmdAddCriteria->isEnabled() ? 'D' : '-');
    }

    CriteriaForm *f = nullptr;
};

// The sort tail the grid gets when the criteria carry no order of their own. It is put in for `%1`
// in Shape::source.
const QString kSongSort = QStringLiteral(" Order By SongName, Artist");

// ---------------------------------------------------------------- record sources

struct Shape {
    // When true, the test shows the Fruit category before opening the form, so the source uses
    // qryContacts and the category term.
    bool category;
    // Text typed into the box, including any blanks around it and any `ORDER BY` tail.
    const char *criteria;
    const char *source; // %1 = the grid's sort tail
    // Expected WhereClause: the bracketed criteria, plus the bracketed category term when there is
    // one.
    const char *where;
    // Expected song names in grid order, each song once.
    const char *songs;
};

class RecordSourceShapes : public CriteriaFormTest, public ::testing::WithParamInterface<Shape> {};

// Fruit is given the number 7, which is why the expected clauses read `CategoryNumber = 7`. Cherry
// is also linked to Red, yet every row expects Cherry only once.
TEST_P(RecordSourceShapes, AreBuiltExactlyAndShowTheirSongs) {
    const Shape &c = GetParam();
    const qint64 fruit = addCategory(QStringLiteral("Fruit"), 7);
    for (const char *song : {"Apple Pie", "Cherry", "Banana Split"})
        link(recordIdOf(QString::fromLatin1(song)), fruit);
    link(recordIdOf(QStringLiteral("Cherry")), addCategory(QStringLiteral("Red"))); // a second link
    open();
    if (c.category)
        showCategory(fruit, QStringLiteral("Fruit"));
    openForm();
    apply(QString::fromUtf8(c.criteria));

    const auto &s = core::g();
    // The criteria always sit in brackets after `Where`. With a category, the source switches to
    // qryContacts and the category term is joined with And. A user's `ORDER BY` replaces
    // kSongSort.
    EXPECT_EQ(source(), QString::fromUtf8(c.source).arg(kSongSort));
    EXPECT_EQ(s.WhereClause, QString::fromUtf8(c.where));
    // All four rows expect the same clause: the blanks around the text and any `ORDER BY` tail are
    // cut off before the text is bracketed.
    EXPECT_EQ(s.CriteriaClause, QStringLiteral(" (Artist like \"a*\" Or Artist = \"Beatles\") "));
    EXPECT_EQ(s.CategoryClause, c.category ? QStringLiteral(" CategoryNumber = 7 ") : QString());
    // With `ORDER BY Year` the years from SetUp decide the order: Banana Split, then Cherry at
    // 1976, then Apple Pie at 1977.
    EXPECT_EQ(songs(), QString::fromUtf8(c.songs));
    // Success closes the form and shows no message box.
    EXPECT_FALSE(formLoaded());
    EXPECT_TRUE(prompts.asked().isEmpty());
}

// Each of the four rows combines one choice of category or none with one choice of the user's own
// order or none.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordSourceShapes,
    ::testing::Values(
        Shape{false, "  Artist like \"a*\" Or Artist = \"Beatles\"  ",
              "Select distinctrow * from  tblContacts Where  (Artist like \"a*\" Or Artist = \"Beatles\") %1",
              " Where  (Artist like \"a*\" Or Artist = \"Beatles\") ", "Apple Pie|Banana Split|Cherry"},
        Shape{
            false, "Artist like \"a*\" Or Artist = \"Beatles\" ORDER BY Year",
            "Select distinctrow * from  tblContacts Where  (Artist like \"a*\" Or Artist = \"Beatles\")  ORDER BY Year",
            " Where  (Artist like \"a*\" Or Artist = \"Beatles\") ", "Banana Split|Cherry|Apple Pie"},
        Shape{true, "Artist like \"a*\" Or Artist = \"Beatles\"",
              "Select distinctrow * from  qryContacts Where  (Artist like \"a*\" Or Artist = \"Beatles\")  And "
              "(CategoryNumber = 7) %1",
              " Where  (Artist like \"a*\" Or Artist = \"Beatles\")  And (CategoryNumber = 7) ",
              "Apple Pie|Banana Split|Cherry"},
        Shape{true, "Artist like \"a*\" Or Artist = \"Beatles\" ORDER BY Year",
              "Select distinctrow * from  qryContacts Where  (Artist like \"a*\" Or Artist = \"Beatles\")  And "
              "(CategoryNumber = 7)  ORDER BY Year",
              " Where  (Artist like \"a*\" Or Artist = \"Beatles\")  And (CategoryNumber = 7) ",
              "Banana Split|Cherry|Apple Pie"}));

// Both songs contain "order by" in their names. The user's tail sorts SongName descending, so
// "It's…" comes before "In…" because 't' follows 'n'.
TEST_F(CriteriaFormTest, OrderByInsideAQuotedValueIsPartOfTheCondition) {
    addSong({{"SongName", QStringLiteral("In order by design")}, {"Artist", QStringLiteral("Neat")}});
    addSong({{"SongName", QStringLiteral("It's 'order by' again")}, {"Artist", QStringLiteral("Neat")}});
    openForm();
    apply(QStringLiteral("SongName like \"*order by*\" order by SongName DESC"));
    EXPECT_EQ(songs(), QStringLiteral("It's 'order by' again|In order by design"));
    EXPECT_EQ(core::g().CriteriaClause, QStringLiteral(" (SongName like \"*order by*\") "));
    // The doubled single quote keeps `'x''order by'` as one quoted value. Only the trailing `ORDER
    // BY B` is taken as the order.
    EXPECT_EQ(categories::CriteriaText::split(QStringLiteral("A = 'x''order by' ORDER BY B")).orderBy,
              QStringLiteral("ORDER BY B"));
    // Here the whole `"x""order by"` is one value with a doubled double quote, so no order tail is
    // found at all.
    EXPECT_EQ(categories::CriteriaText::split(QStringLiteral("A = \"x\"\"order by\"")).orderBy, QString());
}

// ---------------------------------------------------------------- failures leave everything

struct BadText {
    // Label shown by PrintTo, so failure output names the case instead of printing 100 KB or
    // 200,000 characters.
    const char *name;
    QString text;
};
// gtest uses this overload to print a BadText parameter.
void PrintTo(const BadText &b, std::ostream *os) { *os << b.name; }

class TextsTheDatabaseCannotRead : public CriteriaFormTest, public ::testing::WithParamInterface<BadText> {};

TEST_P(TextsTheDatabaseCannotRead, GiveInvalidSyntaxAndChangeNothing) {
    const qint64 fruit = addCategory(QStringLiteral("Fruit"));
    for (const char *song : {"Apple Pie", "Cherry", "Banana Split"})
        link(recordIdOf(QString::fromLatin1(song)), fruit);
    open();
    showCategory(fruit, QStringLiteral("Fruit"));
    // Snapshot of every part of the record source, compared with the parts after the failed apply.
    const RecordSourceParts before = RecordSourceParts::capture();
    const QString sourceBefore = source();
    openForm();
    apply(GetParam().text);

    // Exactly one prompt: the syntax box, with no second error box after it.
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(lastBox().title, QStringLiteral("Invalid syntax"));
    EXPECT_EQ(lastBox().text, QStringLiteral("The criteria you specified are invalid.  Try again."));
    EXPECT_EQ(lastBox().icon, ui::Icon::Exclamation);
    EXPECT_EQ(RecordSourceParts::capture(), before);
    EXPECT_EQ(source(), sourceBefore);
    EXPECT_EQ(songs(), QStringLiteral("Apple Pie|Banana Split|Cherry"));
    EXPECT_TRUE(formLoaded());
    EXPECT_EQ(f->criteria(), GetParam().text) << "the text stays for the user to mend";
    // After a failure the mouse pointer must be back to the default one.
    EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);
    // Ten songs and the one category row remaining show that none of the DELETE, drop or Union
    // texts changed either table.
    EXPECT_EQ(value(QStringLiteral("Select count(*) from tblContacts")), QStringLiteral("10"));
    EXPECT_EQ(value(QStringLiteral("Select count(*) from tblSettings Where Type='CATEGORY'")), QStringLiteral("1"));
    // A failed apply does not record the text as the last criteria.
    EXPECT_TRUE(core::g().LastCriteriaText.isEmpty());
}

// Every case, including the 100 KB value and the nesting 100,000 brackets deep, must give the same
// "Invalid syntax" box.
INSTANTIATE_TEST_SUITE_P(
    Table, TextsTheDatabaseCannotRead,
    ::testing::Values(
        BadText{"blanks", QStringLiteral("   ")}, BadText{"leading order by", QStringLiteral("order by Year")},
        BadText{"no parse", QStringLiteral("Artist = = \"x\"")},
        BadText{"unknown field", QStringLiteral("Singer = \"ABBA\"")},
        BadText{"tail of an unknown field", QStringLiteral("Artist = \"ABBA\" order by Singer")},
        BadText{"statement after a parenthesis", QStringLiteral("1=1) ; DELETE FROM tblContacts ; --")},
        BadText{"statement in the tail", QStringLiteral("Artist = \"ABBA\" order by Year; drop table tblSettings")},
        BadText{"comment", QStringLiteral("Artist = \"ABBA\" -- all")},
        BadText{"second select", QStringLiteral("Artist = \"ABBA\") Union Select * From tblSettings Where (1=1")},
        BadText{"condition leaving its parentheses", QStringLiteral("1=1) Or (1=1")},
        BadText{"condition leaving them before its tail", QStringLiteral("Artist = \"ABBA\") Or (1=1 order by Year")},
        BadText{"100 KB", QStringLiteral("Artist = \"") + QString(100 * 1024, u'x')},
        BadText{"deep nesting", QString(100000, u'(') + QStringLiteral("Artist = \"ABBA\"") + QString(100000, u')')}));

// A second press appends another album term with " And ", which leaves an `Order By` in the middle
// of the text.
TEST_F(CriteriaFormTest, TwoAlbumPressesGiveInvalidSyntax) {
    openForm();
    f->cmdCurrentAlbum_Click();
    f->cmdCurrentAlbum_Click();
    // ASSERT, because the rest of the test only makes sense for this exact doubled text.
    ASSERT_EQ(f->criteria(), QStringLiteral("AlbumName=\"Arrival\" And Artist=\"ABBA\" Order By TrackNum  And "
                                            "AlbumName=\"Arrival\" And Artist=\"ABBA\" Order By TrackNum "));
    f->cmdApplyCriteria_Click();
    EXPECT_EQ(lastBox().title, QStringLiteral("Invalid syntax"));
    // The grid keeps all ten songs after the invalid text.
    EXPECT_EQ(count(), 10);
}

// Only CriteriaClause is emptied. WhereClause, the source and the two ABBA rows from the earlier
// filter all stay, and the form stays open with no prompt.
TEST_F(CriteriaFormTest, EnterInAnEmptyBoxOnlyEmptiesTheCriteriaClause) {
    openForm();
    apply(QStringLiteral("Artist = \"ABBA\""));
    const QString filtered = source();
    openForm();
    // Return is caught by the box, so it applies the empty text instead of adding a line.
    QTest::keyClick(f->txtCriteria, Qt::Key_Return);
    const auto &s = core::g();
    EXPECT_TRUE(s.CriteriaClause.isEmpty());
    EXPECT_EQ(s.WhereClause, QStringLiteral(" Where  (Artist = \"ABBA\") "));
    EXPECT_EQ(source(), filtered);
    EXPECT_EQ(count(), 2);
    EXPECT_TRUE(formLoaded());
    EXPECT_TRUE(prompts.asked().isEmpty());
    EXPECT_EQ(f->criteria(), QString()) << "Enter puts no line break in the box";
}

TEST_F(CriteriaFormTest, EnterInTheBoxAppliesWithoutALineBreak) {
    openForm();
    type(QStringLiteral("Artist = \"Zed\""));
    // Enter on the keypad applies just as Return does in the previous test.
    QTest::keyClick(f->txtCriteria, Qt::Key_Enter);
    EXPECT_EQ(songs(), QStringLiteral("zebra"));
    EXPECT_EQ(core::g().LastCriteriaText, QStringLiteral("Artist = \"Zed\""));
    EXPECT_FALSE(formLoaded());
}

// After a filter finds nothing, the record source must be exactly the category view it was before.
TEST_F(CriteriaFormTest, NothingFoundInACategoryViewPutsTheCategoryBackWithEveryPart) {
    const qint64 fruit = addCategory(QStringLiteral("Fruit"));
    const qint64 red = addCategory(QStringLiteral("Red"));
    for (const char *song : {"Apple Pie", "Cherry", "Banana Split"})
        link(recordIdOf(QString::fromLatin1(song)), fruit);
    link(recordIdOf(QStringLiteral("Cherry")), red);
    open();
    showCategory(fruit, QStringLiteral("Fruit"));
    const RecordSourceParts before = RecordSourceParts::capture();
    const QString sourceBefore = source();
    openForm();
    // No song has this artist, so the apply finds nothing.
    apply(QStringLiteral("Artist = \"Nobody\""));

    EXPECT_EQ(lastBox().title, QStringLiteral("No records found"));
    EXPECT_EQ(lastBox().text, QStringLiteral("No records found that meet the criteria you specified.  Try again."));
    EXPECT_EQ(lastBox().icon, ui::Icon::Exclamation);
    EXPECT_EQ(RecordSourceParts::capture(), before);
    EXPECT_EQ(source(), sourceBefore);
    EXPECT_TRUE(formLoaded());
    f->cmdExit_Click();
    // The next sort is built from the parts: still the category, each song once.
    w->setSortText(QStringLiteral("Artist"));
    // The order by Artist puts the two ABBA songs first. Cherry, which is linked to both Fruit and
    // Red, is listed once.
    EXPECT_EQ(songs(), QStringLiteral("Apple Pie|Cherry|Banana Split"));
    EXPECT_EQ(w->lblCategory->text(), QStringLiteral("Fruit"));
}

// The earlier filter leaves three rows. The loop then tries three different failures: nothing
// found, incomplete syntax and an unknown function. Each must put that filter back with its
// message still showing.
TEST_F(CriteriaFormTest, AFailureOverAnEarlierFilterPutsThatFilterBack) {
    openForm();
    apply(QStringLiteral("Artist like \"D*\""));
    ASSERT_EQ(count(), 3);
    const RecordSourceParts before = RecordSourceParts::capture();
    const QString sourceBefore = source();
    for (const char *text : {"Artist = \"Nobody\"", "Artist = ", "Foo(Artist) = 1"}) {
        SCOPED_TRACE(text);
        openForm();
        apply(QString::fromLatin1(text));
        EXPECT_EQ(RecordSourceParts::capture(), before);
        EXPECT_EQ(source(), sourceBefore);
        EXPECT_EQ(songs(), QStringLiteral("Dup|Dup|Dup"));
        EXPECT_TRUE(w->lblFilterMsg->isVisibleTo(w));
        EXPECT_EQ(w->lblFilterMsg->text(), QStringLiteral("Filter is limiting records displayed."));
        // Closing lets the next openForm load a new form, because a failed apply leaves this one
        // open.
        f->close();
    }
}

// An error the engine reports, other than a syntax error, gets a critical "Error" box with the
// engine's text and number. No filter is set.
TEST_F(CriteriaFormTest, AnUnknownFunctionIsAnErrorWithItsNumber) {
    openForm();
    apply(QStringLiteral("Foo(Artist) = 1"));
    EXPECT_EQ(lastBox().title, QStringLiteral("Error"));
    EXPECT_EQ(lastBox().icon, ui::Icon::Critical);
    EXPECT_EQ(lastBox().text, QStringLiteral("Undefined function 'Foo' in expression.  Error number:3085"));
    EXPECT_EQ(count(), 10);
    EXPECT_TRUE(core::g().WhereClause.isEmpty());
    EXPECT_TRUE(formLoaded());
}

// A chain of Or terms beyond the engine's expression depth gave an "Error" box holding the
// whole internal statement.
TEST_F(CriteriaFormTest, AConditionOfTooManyTermsSaysSo) {
    // chain(n) gives n terms joined by Or: n−1 copies of `Year = "1"`, then `Artist = "ABBA"`.
    // chain(3), for example, has two Year terms and the Artist term.
    const auto chain = [](int terms) {
        return QStringLiteral("Year = \"1\" Or ").repeated(terms - 1) + QStringLiteral("Artist = \"ABBA\"");
    };
    QString nested = QStringLiteral("Artist = \"ABBA\""); // short chains nested: the tree is deep
    // 180 levels of 7-term chains give 180 × 7 + 1 = 1,261 terms, nested 180 brackets deep.
    for (int level = 0; level < 180; ++level)
        nested = chain(7) + QStringLiteral(" Or (") + nested + u')';
    // Even exactly 1,000 terms gets the "too long" box, just as the longer chains and the nested
    // tree do.
    for (const QString &condition : {chain(1000), chain(1001), chain(5000), nested}) {
        SCOPED_TRACE(condition.size());
        // Prompts are cleared so the ASSERT counts only this round's box.
        prompts.clear();
        openForm();
        apply(condition);
        ASSERT_EQ(prompts.asked().size(), 1);
        EXPECT_EQ(lastBox().text,
                  QStringLiteral("The condition is too long (more than about 1,000 terms).  Try again."));
        EXPECT_EQ(lastBox().title, QStringLiteral("Invalid syntax"));
        EXPECT_EQ(lastBox().icon, ui::Icon::Exclamation);
        EXPECT_EQ(count(), 10);
        EXPECT_TRUE(core::g().WhereClause.isEmpty());
        f->close();
    }
}

// A NUL cut the statement short (a syntax error); a lone surrogate became "?", which matched
// every song. Neither character is in any song, so nothing is found.
TEST_F(CriteriaFormTest, ANulOrALoneSurrogateInAValueFindsNothing) {
    // The NUL character, a lone high surrogate and a lone low surrogate.
    for (const QChar c : {QChar(0), QChar(0xD800), QChar(0xDC00)}) {
        SCOPED_TRACE(int(c.unicode()));
        prompts.clear();
        openForm();
        // The character goes both into a like pattern and into an equality value, so neither kind
        // of term may match.
        apply(QStringLiteral("SongName like \"*") + c + QStringLiteral("*\" Or Artist = \"") + c +
              QStringLiteral("\""));
        ASSERT_EQ(prompts.asked().size(), 1);
        EXPECT_EQ(lastBox().title, QStringLiteral("No records found"));
        EXPECT_EQ(count(), 10);
        f->close();
    }
}

TEST_F(CriteriaFormTest, AFilterThatFindsSongsTellsTheMainWindow) {
    open();
    // The caption and the button text are set beforehand so the test can see the filter clear
    // them.
    w->setCategoryCaption(QStringLiteral("Records containing Dup"));
    w->cmdShowArtistSongs->setText(QStringLiteral("Show all songs by Dupes"));
    openForm();
    apply(QStringLiteral("Artist = \"ABBA\"  "));
    EXPECT_TRUE(w->lblFilterMsg->isVisibleTo(w));
    EXPECT_EQ(w->lblFilterMsg->text(), QStringLiteral("Filter is limiting records displayed."));
    // Without a category, the category label and the artist button text are both emptied.
    EXPECT_EQ(w->lblCategory->text(), QString());
    EXPECT_EQ(w->cmdShowArtistSongs->text(), QString());
    EXPECT_EQ(core::g().LastCriteriaText, QStringLiteral("Artist = \"ABBA\"  ")) << "as typed, not trimmed";

    // A category's name stays.
    const qint64 jazz = addCategory(QStringLiteral("Jazz"));
    link(recordIdOf(QStringLiteral("Cherry")), jazz);
    showCategory(jazz, QStringLiteral("Jazz"));
    openForm();
    // In the Jazz view only Cherry is linked, so the filter keeps Cherry alone and the label still
    // reads Jazz.
    apply(QStringLiteral("Year > \"1900\""));
    EXPECT_EQ(w->lblCategory->text(), QStringLiteral("Jazz"));
    EXPECT_EQ(songs(), QStringLiteral("Cherry"));
}

TEST_F(CriteriaFormTest, TheMainWindowOpensItModallyAndItClosesEveryWay) {
    open();
    int shown = 0;
    // The hook runs for each modal dialog shown, so it counts both openings and applies from
    // inside each one.
    ui::ScopedModalHook hook([&](QDialog *d) {
        auto *form = qobject_cast<CriteriaForm *>(d);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Specify Record Filter"));
        // The form is opened with no parent widget.
        EXPECT_EQ(form->parentWidget(), nullptr);
        ++shown;
        // It has no Cancel button: Escape leaves it open.
        QTest::keyClick(form->txtCriteria, Qt::Key_Escape);
        EXPECT_TRUE(form->isVisible());
        form->txtCriteria->setPlainText(QStringLiteral("Artist = \"Zed\""));
        // A real button click, so the enabled state and the signal connection are tested along
        // with the handler.
        form->cmdApplyCriteria->click();
    });
    // The button opens the form modally. The hook applies "Zed", which leaves zebra alone on the
    // grid.
    w->cmdFilter_Click();
    EXPECT_EQ(songs(), QStringLiteral("zebra"));
    // The menu action opens the same form a second time, which makes `shown` reach 2.
    w->SelectionCriteria->trigger();
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(formLoaded());
}

// ---------------------------------------------------------------- building the criteria

TEST_F(CriteriaFormTest, GenreAndFiveStarsMakeTheTermsTogether) {
    openForm();
    QStringList genres;
    for (int i = 0; i < f->cmbGenre->count(); ++i)
        genres << f->cmbGenre->itemText(i);
    // Only the two distinct genres from SetUp are offered, and no genre is chosen at first.
    EXPECT_EQ(genres, (QStringList{"Pop", "Rock"})) << "Null genres are left out";
    EXPECT_EQ(f->cmbGenre->currentIndex(), -1);
    QStringList ratings;
    for (int i = 0; i < f->cmbRating->count(); ++i)
        ratings << f->cmbRating->itemText(i);
    // Index 5 is "***** " with a trailing blank. The term built below uses it trimmed.
    EXPECT_EQ(ratings, (QStringList{" ", "*", "**", "***", "****", "***** "}));

    f->cmbGenre->setCurrentIndex(0);
    f->cmbGenre_Click();
    f->cmbRating->setCurrentIndex(5);
    f->cmbRating_Click();
    f->cmdAddCriteria_Click();
    // Each term is wrapped in blanks, and the two are joined with And. The rating is trimmed to
    // "*****".
    EXPECT_EQ(f->criteria(), QStringLiteral(" Genre = \"Pop\"  And Rating = \"*****\" "));
    // After Add, the combos are reset, so Add turns off while Apply, Clear and Save turn on.
    EXPECT_EQ(enabled(), QStringLiteral("ACS-"));
    EXPECT_EQ(f->cmbGenre->currentIndex(), -1);
    EXPECT_EQ(f->cmbRating->currentText(), QString());
    // The caret is put at the end of the text.
    EXPECT_EQ(f->txtCriteria->textCursor().position(), f->criteria().size());
    f->cmdApplyCriteria_Click();
    // Pop and five stars were both given only to the ABBA songs.
    EXPECT_EQ(songs(), QStringLiteral("Apple Pie|Cherry"));
}

// The list dropped as the click's press gave the box the focus, and the click's release closed
// it at once: a click into the box never showed the ratings.
TEST_F(CriteriaFormTest, AClickIntoTheRatingBoxDropsItsList) {
    openForm();
    f->show();
    f->activateWindow();
    // Mouse events are sent to the window handle, so the window must be active before the press.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->txtCriteria->setFocus();
    QLineEdit *edit = f->cmbRating->lineEdit();
    // The middle of the rating box's edit field, mapped into form coordinates because the press is
    // sent to the whole window.
    const QPoint at = edit->mapTo(f, edit->rect().center());
    QTest::mousePress(f->windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(f->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(f->cmbRating->view()->isVisible());
    // Closes the list so it does not stay open past the test.
    f->cmbRating->hidePopup();
}

TEST_F(CriteriaFormTest, AGenreWithAQuoteIsDoubledAndFindsItsSongs) {
    // A bound value stores the quotes as they are.
    core::g().Db->execute(QStringLiteral("Update tblContacts Set Genre=? Where SongName='Elder'"),
                          QVariantList{QStringLiteral("Hard \"Core\"")});
    openForm();
    f->cmbGenre->setCurrentIndex(f->cmbGenre->findText(QStringLiteral("Hard \"Core\"")));
    f->cmbGenre_Click();
    type(QStringLiteral("Year Is Null"));
    f->cmdAddCriteria_Click();
    // The quotes in the genre are doubled inside the quoted value. Because the box already holds
    // text, the term is joined to it with And and gets no leading blank.
    EXPECT_EQ(f->criteria(), QStringLiteral("Year Is Null And Genre = \"Hard \"\"Core\"\"\" "));
    f->cmdApplyCriteria_Click();
    EXPECT_EQ(songs(), QStringLiteral("Elder"));
    // With no text, a genre of only a blank adds nothing, and the rating "  ** " is trimmed to
    // `**`.
    EXPECT_EQ(categories::CriteriaText::addGenreAndRating(QString(), QStringLiteral(" "), QStringLiteral("  ** ")),
              QStringLiteral(" Rating = \"**\" "));
}

TEST_F(CriteriaFormTest, CurrentAlbumTermsDoubleQuotesAndNeedAnAlbum) {
    openForm(); // the first row: Apple Pie, ABBA, Arrival
    f->cmdCurrentAlbum_Click();
    EXPECT_EQ(f->criteria(), QStringLiteral("AlbumName=\"Arrival\" And Artist=\"ABBA\" Order By TrackNum "));
    // The tooltip names the current row's album.
    EXPECT_EQ(f->cmdCurrentAlbum->toolTip(), QStringLiteral("Arrival"));
    f->cmdApplyCriteria_Click();
    // Arrival by ABBA matches the two ABBA songs.
    EXPECT_EQ(songs(), QStringLiteral("Apple Pie|Cherry"));

    // Each ShowAllMenu_Click shows all songs again before go picks the next row.
    w->ShowAllMenu_Click();
    go(QStringLiteral("SongName = \"Elder\"")); // no artist
    openForm();
    type(QStringLiteral("Year Is Null"));
    f->cmdCurrentAlbum_Click();
    // Without an artist, the term has only the album and no `Order By TrackNum`.
    EXPECT_EQ(f->criteria(), QStringLiteral("Year Is Null And AlbumName=\"Tree\" "));
    f->close();

    // Bound values put double quotes into both the album and the band name.
    core::g().Db->execute(QStringLiteral("Update tblContacts Set AlbumName=? Where Artist=?"),
                          QVariantList{QStringLiteral("The \"Q\" Album"), QStringLiteral("The \"Q\" Band")});
    w->ShowAllMenu_Click();
    go(QStringLiteral("SongName = \"Say \"\"Hi\"\"\""));
    openForm();
    f->cmdCurrentAlbum_Click();
    EXPECT_EQ(f->criteria(),
              QStringLiteral("AlbumName=\"The \"\"Q\"\" Album\" And Artist=\"The \"\"Q\"\" Band\" Order By TrackNum "));
    f->cmdApplyCriteria_Click();
    EXPECT_EQ(songs(), QStringLiteral("Say \"Hi\""));

    w->ShowAllMenu_Click();
    // An album made of a single blank.
    core::g().Db->execute(QStringLiteral("Update tblContacts Set AlbumName=' ' Where SongName='zebra'"));
    go(QStringLiteral("SongName = \"zebra\""));
    openForm();
    f->cmdCurrentAlbum_Click();
    EXPECT_EQ(f->criteria(), QString()) << "a blank album adds nothing";
    // Nothing was added, so every command stays disabled.
    EXPECT_EQ(enabled(), QStringLiteral("----"));
}

TEST_F(CriteriaFormTest, AnEmptyCatalogueHasNoGenresAndNoCurrentAlbum) {
    core::g().Db->execute(QStringLiteral("Delete * from tblContacts"));
    openForm();
    EXPECT_EQ(f->cmbGenre->count(), 0);
    // With no songs, the tooltip says there is no current album, and the button adds nothing.
    EXPECT_EQ(f->cmdCurrentAlbum->toolTip(), QStringLiteral("No current album"));
    f->cmdCurrentAlbum_Click();
    EXPECT_EQ(f->criteria(), QString());
    apply(QStringLiteral("Artist = \"x\""));
    // Applying over an empty table ends in "No records found".
    EXPECT_EQ(lastBox().title, QStringLiteral("No records found"));
}

TEST_F(CriteriaFormTest, FieldNamesLeaveOutPicturesDescriptionsAndInternalFields) {
    openForm();
    const QStringList names = items(f->listFieldNames);
    for (const char *kept : {"AlbumName", "Artist", "SongName", "Genre", "Rating", "Year", "Date2", "Notes"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(kept))) << kept;
    for (const QString &name : names) {
        EXPECT_FALSE(name.startsWith(QLatin1String("PicturePath"))) << name.toStdString();
        EXPECT_FALSE(name.endsWith(QLatin1String("Desc"))) << name.toStdString();
    }
    // These fields are left out of the list.
    for (const char *left : {"Selected", "RecordID", "Lyrics", "Credits", "TrackNum", "FileSizeNum"})
        EXPECT_FALSE(names.contains(QString::fromLatin1(left))) << left;
    // The names must be in the database's own text order, not in plain character-code order.
    for (int i = 1; i < names.size(); ++i)
        EXPECT_LE(platform::db::jet::compareText(names[i - 1], names[i]), 0) << names[i].toStdString();
    // Exclusions are case-sensitive.
    EXPECT_TRUE(categories::CriteriaText::offersField(QStringLiteral("selected")));
    EXPECT_TRUE(categories::CriteriaText::offersField(QStringLiteral("picturePath1")));
    EXPECT_TRUE(categories::CriteriaText::offersField(QStringLiteral("Date2_desc")));

    // A double click or Enter appends the name and a blank; the caret stays.
    f->listFieldNames->setCurrentRow(names.indexOf(QStringLiteral("Artist")));
    f->listFieldNames_DblClick();
    f->listFieldNames->setCurrentRow(names.indexOf(QStringLiteral("Genre")));
    QTest::keyClick(f->listFieldNames, Qt::Key_Return);
    EXPECT_EQ(f->criteria(), QStringLiteral("Artist Genre "));
    // The names are appended, but the caret stays at the start of the text.
    EXPECT_EQ(f->txtCriteria->textCursor().position(), 0);
}

struct Step {
    // Label printed when this step's check fails.
    const char *event;
    // Action run on the loaded form before its check.
    std::function<void(CriteriaForm *)> act;
    const char *enabled; // Apply, Clear, Save, Add ('-' when disabled)
};

// The last text is set before the form loads, so Restore has something to put back at the last
// step.
TEST_F(CriteriaFormTest, CommandsAreEnabledByWhatWasDone) {
    core::g().LastCriteriaText = QStringLiteral("Year > \"1900\"");
    // Laid out by hand: the steps' table, a row a step.
    // clang-format off
    const Step steps[] = {
        {"opens", [](CriteriaForm *) {}, "----"},
        {"genre chosen", [](CriteriaForm *form) { form->cmbGenre->setCurrentIndex(1); form->cmbGenre_Click(); }, "-C-D"},
        {"add criteria", [](CriteriaForm *form) { form->cmdAddCriteria_Click(); }, "ACS-"},
        {"clear", [](CriteriaForm *form) { form->cmdClear_Click(); }, "----"},
        {"rating typed", [](CriteriaForm *form) { QTest::keyClicks(form->cmbRating->lineEdit(), "**"); }, "-C-D"},
        {"clear again", [](CriteriaForm *form) { form->cmdClear_Click(); }, "----"},
        {"text typed", [](CriteriaForm *form) { QTest::keyClicks(form->txtCriteria, "Year"); }, "A-S-"},
        {"text emptied", [](CriteriaForm *form) { form->txtCriteria->clear(); }, "----"},
        {"field double-clicked", [](CriteriaForm *form) { form->listFieldNames->setCurrentRow(0); form->listFieldNames_DblClick(); }, "A-S-"},
        {"clear once more", [](CriteriaForm *form) { form->cmdClear_Click(); }, "----"},
        {"current album", [](CriteriaForm *form) { form->cmdCurrentAlbum_Click(); }, "ACS-"},
        {"clear at last", [](CriteriaForm *form) { form->cmdClear_Click(); }, "----"},
        {"restore", [](CriteriaForm *form) { form->cmdRestore_Click(); }, "ACS-"},
    };
    // clang-format on
    openForm();
    // Steps run in order against one form, so each row's expected letters depend on the rows
    // before it. Typed text alone turns on Apply and Save but not Clear.
    for (const Step &s : steps) {
        s.act(f);
        EXPECT_EQ(enabled(), QString::fromLatin1(s.enabled)) << s.event;
    }
    // The last step leaves the restored text in the box.
    EXPECT_EQ(f->criteria(), QStringLiteral("Year > \"1900\""));
}

// ---------------------------------------------------------------- the last criteria text

TEST_F(CriteriaFormTest, LastCriteriaTextFollowsApplyAndExitOnly) {
    auto &s = core::g();
    openForm();
    // With no last text, Restore is hidden.
    EXPECT_TRUE(f->cmdRestore->isHidden());
    apply(QStringLiteral(" Artist = \"Zed\" "));
    EXPECT_EQ(s.LastCriteriaText, QStringLiteral(" Artist = \"Zed\" "));

    openForm();
    EXPECT_FALSE(f->cmdRestore->isHidden());
    // The tooltip shows the last text exactly as it was stored.
    EXPECT_EQ(f->cmdRestore->toolTip(), QStringLiteral(" Artist = \"Zed\" "));
    type(QStringLiteral("Typed then closed"));
    f->close(); // the close box
    // Closing with the close box keeps the earlier text and drops what was typed.
    EXPECT_EQ(s.LastCriteriaText, QStringLiteral(" Artist = \"Zed\" "));

    openForm();
    type(QStringLiteral("Shown all"));
    // Show All ignores the typed text, shows all ten songs, clears WhereClause and closes the
    // form.
    f->cmdShowAll_Click();
    EXPECT_EQ(s.LastCriteriaText, QStringLiteral(" Artist = \"Zed\" "));
    EXPECT_EQ(count(), 10);
    EXPECT_TRUE(s.WhereClause.isEmpty());
    EXPECT_FALSE(formLoaded());

    openForm();
    f->cmdRestore_Click();
    EXPECT_EQ(f->criteria(), QStringLiteral(" Artist = \"Zed\" "));
    type(QStringLiteral("Left at exit"));
    f->cmdExit_Click();
    // Exit stores the box's text as the last text, even though nothing was applied.
    EXPECT_EQ(s.LastCriteriaText, QStringLiteral("Left at exit"));
    EXPECT_EQ(count(), 10) << "Exit does not touch the grid";

    openForm();
    type(QStringLiteral("   "));
    // Text of only blanks is stored as empty, so Restore is hidden next time.
    f->cmdExit_Click();
    openForm();
    EXPECT_TRUE(f->cmdRestore->isHidden()) << "blanks count as no text";
    f->cmdExit_Click();
    EXPECT_EQ(s.LastCriteriaText, QString());
}

// ---------------------------------------------------------------- saved filters

TEST_F(CriteriaFormTest, SavedFiltersAreListedInTextOrderAndChoosingOneOnlyFillsTheBox) {
    addFilter(QStringLiteral("gamma"), QStringLiteral("Year > \"1990\""));
    addFilter(QStringLiteral("Beta"), QStringLiteral("Artist = \"Zed\""));
    addFilter(QStringLiteral("alpha"), QStringLiteral("Genre = \"Pop\""));
    openForm();
    // Plain character-code order would put "Beta" first, but the list shows it second.
    EXPECT_EQ(items(f->listFilters), (QStringList{"alpha", "Beta", "gamma"}));
    // No filter is chosen at first, so rename and delete start disabled.
    EXPECT_EQ(f->listFilters->currentRow(), -1);
    EXPECT_FALSE(f->cmdRenameFilter->isEnabled());
    EXPECT_FALSE(f->cmdDeleteFilter->isEnabled());

    choose(f->listFilters, QStringLiteral("Beta"));
    EXPECT_EQ(f->criteria(), QStringLiteral("Artist = \"Zed\""));
    EXPECT_TRUE(f->cmdClear->isEnabled());
    EXPECT_TRUE(f->cmdRenameFilter->isEnabled());
    EXPECT_TRUE(f->cmdDeleteFilter->isEnabled());
    // Choosing a filter only fills the box and enables the filter commands. The grid and
    // WhereClause are unchanged.
    EXPECT_EQ(count(), 10) << "choosing applies nothing";
    EXPECT_TRUE(core::g().WhereClause.isEmpty());
}

TEST_F(CriteriaFormTest, SavingAsksANameAndAddsOrReplaces) {
    openForm();
    // With an empty box, Save shows a notice with no icon and asks for no name.
    f->cmdSaveFilter_Click();
    EXPECT_EQ(lastBox().title, QStringLiteral("Criteria Required"));
    EXPECT_EQ(lastBox().text, QStringLiteral("You must supply Criteria in order to save a Filter."));
    EXPECT_EQ(lastBox().icon, ui::Icon::None);

    type(QStringLiteral("Artist = \"Zed\" "));
    // Queues the answer to the next input prompt. The stored name is trimmed, and each ' becomes
    // ´, so "  Rock 'n' Roll  " is saved as "Rock ´n´ Roll".
    prompts.answerInput(QStringLiteral("  Rock 'n' Roll  "));
    f->cmdSaveFilter_Click();
    const auto &ask = lastBox();
    EXPECT_EQ(ask.kind, ui::ScriptedPrompts::Asked::Kind::Input);
    EXPECT_EQ(ask.inputRequest.title, QStringLiteral("Filter Name"));
    EXPECT_EQ(ask.inputRequest.prompt,
              QStringLiteral("Enter a descriptive name for this Filter, then press the OK button to save it.\r\n\r\n"
                             "Descriptions can be up to 100 characters long."));
    // No filter is chosen yet, so no name is proposed.
    EXPECT_EQ(ask.inputRequest.defaultText, QString());
    EXPECT_EQ(filters(), QString::fromUtf8("Rock ´n´ Roll=Artist = \"Zed\" "));
    EXPECT_EQ(items(f->listFilters), QStringList{QString::fromUtf8("Rock ´n´ Roll")});

    // The chosen filter's name is proposed; No keeps the stored text, Yes replaces it.
    choose(f->listFilters, QString::fromUtf8("Rock ´n´ Roll"));
    type(QStringLiteral("Year > \"1990\""));
    prompts.answerInput(QString::fromUtf8("Rock ´n´ Roll"));
    prompts.answer(ui::Answer::No);
    f->cmdSaveFilter_Click();
    // The input prompt is second to last and the replace question is last. The input proposed the
    // chosen filter's name.
    EXPECT_EQ(prompts.asked()[prompts.asked().size() - 2].inputRequest.defaultText, QString::fromUtf8("Rock ´n´ Roll"));
    EXPECT_EQ(lastBox().title, QStringLiteral("Update confirmation"));
    EXPECT_EQ(lastBox().text, QStringLiteral("Replace existing Filter?"));
    EXPECT_EQ(lastBox().icon, ui::Icon::Question);
    EXPECT_EQ(lastBox().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(lastBox().defaultButton, ui::DefaultButton::First);
    EXPECT_EQ(filters(), QString::fromUtf8("Rock ´n´ Roll=Artist = \"Zed\" "));

    // The upper-case name is treated as the same filter. With Yes, both its name and its text are
    // replaced, and one row remains.
    prompts.answerInput(QString::fromUtf8("ROCK ´N´ ROLL"));
    prompts.answer(ui::Answer::Yes);
    f->cmdSaveFilter_Click();
    EXPECT_EQ(filters(), QString::fromUtf8("ROCK ´N´ ROLL=Year > \"1990\""));
    EXPECT_EQ(items(f->listFilters).size(), 1);

    // Cancel and blanks save nothing, without a word.
    const auto asked = prompts.asked().size();
    // nullopt stands for Cancel on the input prompt.
    prompts.answerInput(std::nullopt);
    f->cmdSaveFilter_Click();
    prompts.answerInput(QStringLiteral("   "));
    f->cmdSaveFilter_Click();
    // Only the two input prompts were added: no notice follows either one.
    EXPECT_EQ(prompts.asked().size(), asked + 2);
    EXPECT_EQ(items(f->listFilters).size(), 1);
}

TEST_F(CriteriaFormTest, LongNamesAreCutWithANotice) {
    openForm();
    type(QStringLiteral("Year > \"1990\""));
    prompts.answerInput(QString(120, u'n'));
    f->cmdSaveFilter_Click();
    // Prompt 0 is the name input and prompt 1 the truncation notice.
    const auto &notice = prompts.asked()[1];
    EXPECT_EQ(notice.title, QStringLiteral("Name truncated to 100 characters"));
    EXPECT_EQ(notice.text,
              QStringLiteral(
                  "The name you entered for this Filter has been truncated to the maximum length of 100 characters."));
    EXPECT_EQ(notice.icon, ui::Icon::Information);
    // The 120 characters are cut to 100 when saving.
    EXPECT_EQ(filters(), QString(100, u'n') + QStringLiteral("=Year > \"1990\""));

    choose(f->listFilters, QString(100, u'n'));
    prompts.answerInput(QString(60, u'r'));
    // Renaming allows only 50 characters, so the 60 are cut with a notice that states the smaller
    // limit.
    f->cmdRenameFilter_Click();
    EXPECT_EQ(lastBox().title, QStringLiteral("Name truncated to 50 characters"));
    EXPECT_EQ(lastBox().text,
              QStringLiteral(
                  "The name you entered for this Filter has been truncated to the maximum length of 50 characters."));
    // The rename input sits just before the truncation notice. Its text states the 50-character
    // limit.
    EXPECT_EQ(prompts.asked()[prompts.asked().size() - 2].inputRequest.prompt,
              QStringLiteral("Enter a new name for this Filter, then press the OK button to save it.\r\n\r\n"
                             "Descriptions can be up to 50 characters long."));
    EXPECT_EQ(filters(), QString(50, u'r') + QStringLiteral("=Year > \"1990\""));
    EXPECT_EQ(items(f->listFilters), QStringList{QString(50, u'r')});
}

TEST_F(CriteriaFormTest, RenamingToAnotherFiltersNameIsRefused) {
    addFilter(QStringLiteral("Old"), QStringLiteral("Year > \"1990\""));
    addFilter(QStringLiteral("Taken"), QStringLiteral("Artist = \"Zed\""));
    openForm();
    choose(f->listFilters, QStringLiteral("Old"));
    prompts.answerInput(QStringLiteral("TAKEN"));
    // "TAKEN" matches "Taken" despite the case, so the rename is refused and both rows stay as
    // they were.
    f->cmdRenameFilter_Click();
    EXPECT_EQ(lastBox().title, QStringLiteral("Filter Name"));
    // The message repeats the name as the user typed it.
    EXPECT_EQ(lastBox().text,
              QStringLiteral("A Filter with that same name (TAKEN) already exists.  Choose a different name."));
    EXPECT_EQ(lastBox().icon, ui::Icon::Exclamation);
    EXPECT_EQ(filters(), QStringLiteral("Old=Year > \"1990\"|Taken=Artist = \"Zed\""));
    EXPECT_EQ(items(f->listFilters), (QStringList{"Old", "Taken"}));

    prompts.answerInput(QStringLiteral("OLD"));
    // A filter may take its own name in another case.
    f->cmdRenameFilter_Click();
    EXPECT_EQ(filters(), QStringLiteral("OLD=Year > \"1990\"|Taken=Artist = \"Zed\""));
    EXPECT_EQ(items(f->listFilters), (QStringList{"OLD", "Taken"}));
    EXPECT_EQ(f->criteria(), QStringLiteral("Year > \"1990\"")) << "renaming leaves the box alone";
}

TEST_F(CriteriaFormTest, DeletingRemovesOneRowAfterAskingWithYesFirst) {
    addFilter(QStringLiteral("Twin"), QStringLiteral("Year > \"1990\""));
    addFilter(QStringLiteral("Twin"), QStringLiteral("Artist = \"Zed\""));
    addFilter(QStringLiteral("Other"), QStringLiteral("Genre = \"Pop\""));
    openForm();
    // With no filter chosen, Delete and Rename each show a critical notice.
    f->cmdDeleteFilter_Click();
    EXPECT_EQ(lastBox().title, QStringLiteral("No Filter selected to delete"));
    EXPECT_EQ(lastBox().text, QStringLiteral("You must select a previously saved Filter to delete."));
    EXPECT_EQ(lastBox().icon, ui::Icon::Critical);
    f->cmdRenameFilter_Click();
    EXPECT_EQ(lastBox().title, QStringLiteral("No Filter selected to rename"));
    EXPECT_EQ(lastBox().text, QStringLiteral("You must select a Filter to rename."));
    EXPECT_EQ(lastBox().icon, ui::Icon::Critical);

    // The list reads Other, Twin, Twin, so row 1 is the first Twin. Choosing it fills the box,
    // which is read next.
    f->listFilters->setCurrentRow(1);
    const QString criteria = f->criteria();
    prompts.answer(ui::Answer::No);
    f->cmdDeleteFilter_Click();
    EXPECT_EQ(lastBox().title, QStringLiteral("Delete Confirmation"));
    EXPECT_EQ(lastBox().text, QStringLiteral("Are you sure you want to delete filter: Twin?"));
    EXPECT_EQ(lastBox().icon, ui::Icon::None);
    EXPECT_EQ(lastBox().defaultButton, ui::DefaultButton::First);
    // With No, all three rows stay.
    EXPECT_EQ(value(QStringLiteral("Select count(*) from tblSettings Where Type='FILTER'")), QStringLiteral("3"));

    prompts.answer(ui::Answer::Yes);
    // With Yes, only one of the two Twin rows is removed, and the list is loaded again.
    f->cmdDeleteFilter_Click();
    EXPECT_EQ(value(QStringLiteral("Select count(*) from tblSettings Where Type='FILTER' and Name='Twin'")),
              QStringLiteral("1"));
    EXPECT_EQ(items(f->listFilters), (QStringList{"Other", "Twin"}));
    EXPECT_EQ(f->criteria(), criteria) << "the box keeps the deleted filter's text";
    // Delete stays enabled after the deletion, so pressing it again reaches the no-selection
    // notice.
    EXPECT_TRUE(f->cmdDeleteFilter->isEnabled());
    f->cmdDeleteFilter_Click();
    EXPECT_EQ(lastBox().title, QStringLiteral("No Filter selected to delete")) << "no entry is chosen after a deletion";
}

} // namespace
