/*
 * Offers a search-and-replace window over one chosen song field of the whole database. A static
 * table of options drives the field choice: the constructor makes one radio button per row, stores
 * the row's column name on the button and keeps the button through the row's member pointer, and
 * options() and chosenField() walk the same table back. cmdOK_Click checks the field and both
 * boxes, reads the NULL word, counts the affected rows and asks the user with that count. It then
 * fills, replaces or clears the field inside one transaction, refreshes the grid and closes the
 * window.
 */
#include "reports/frmReplace.h"

#include "core/AppState.h"
#include "core/mCommon.h"
#include "platform/db/Database.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/PromptService.h"
#include "reports/CleanupWindows.h"
#include "reports/ColumnTextChange.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace reports {

namespace db = platform::db;
namespace ui = platform::ui;
using cleanup::make;

namespace {

// One row of the option table: the frmReplace member that receives the button, the button's object
// name and caption, the database column it stands for, and its tool tip, where null means the
// shared misc tip.
struct Option {
    QRadioButton *frmReplace::*member;
    const char *name;
    const char *caption;
    const char *field;
    const char *toolTip;
};

const QString kMiscTip = QStringLiteral("This \"Misc Field\" can be used for anything you want.");

// Laid out by hand: the options' table, a row an option.
// clang-format off
const Option kOptions[] = {
    {&frmReplace::optPathName, "optPathName", "Path Name", "PathName",
     "The Path (disk drive and folder/sub-folder names) to the file."},
    {&frmReplace::optArtistName, "optArtistName", "Artist Name", "Artist", "The artist name"},
    {&frmReplace::optSongName, "optSongName", "Song Name", "SongName", "The song or track name/title"},
    {&frmReplace::optComposer, "optComposer", "Composer", "Composer", "The composer of the song"},
    {&frmReplace::optNotes, "optNotes", "Notes", "Notes", "The notes for each song"},
    {&frmReplace::optMiscField1, "optMiscField1", "Misc. Field 1", "MiscField1", nullptr},
    {&frmReplace::optMiscField2, "optMiscField2", "Misc. Field 2", "MiscField2", nullptr},
    {&frmReplace::optMiscField3, "optMiscField3", "Misc. Field 3", "MiscField3", nullptr},
    {&frmReplace::optCode, "optCode", "Code", "Code", "Code field - used for anything you want."},
    {&frmReplace::optMisc1Desc, "optMisc1Desc", "Misc.1 Description", "MiscField1_Desc", "Description of Misc. Field 1"},
    {&frmReplace::optMisc2Desc, "optMisc2Desc", "Misc.2 Description", "MiscField2_Desc", "Description of Misc. Field 2"},
    {&frmReplace::optMisc3Desc, "optMisc3Desc", "Misc.3 Description", "MiscField3_Desc", "Description of Misc. Field 3"},
    {&frmReplace::optID, "optID", "ID", "ID", "A unique ID value for each song"},
    {&frmReplace::optGenre, "optGenre", "Genre", "Genre", ""},
};
// clang-format on

void removeQuotes(QLineEdit *box) {
    // Only a box holding a double quote is rewritten, and every double quote in it is removed.
    if (box->text().contains(QLatin1Char('"')))
        box->setText(box->text().remove(QLatin1Char('"')));
}

} // namespace

frmReplace::frmReplace(QWidget *parent) : Form<QDialog>(parent) {
    cleanup::setUpWindow(this, QStringLiteral("Search and Replace"), 8880, 5520);

    Label1 = make<QLabel>(
        this, "Label1", 120, 120, 8640, 960,
        QStringLiteral("Use this feature to change specific text in every record in your entire database where this "
                       "text is found in the field you indicate below.  Specify the original text and the replacement "
                       "text.  To change records with a totally empty or blank field, type the word NULL for the "
                       "original text.  If you want to change a field to empty or blank, type the word NULL for the "
                       "replacement text."));
    Label1->setWordWrap(true);
    lblOrigPath = make<QLabel>(this, "lblOrigPath", 120, 1200, 8640, 255,
                               QStringLiteral("Original text to find and change:   (only the characters you specify "
                                              "will be replaced in the field)"));
    txtOrig = make<QLineEdit>(this, "txtOrig", 120, 1470, 8640, 315);
    lblNewPath =
        make<QLabel>(this, "lblNewPath", 120, 1920, 8640, 255,
                     QStringLiteral("New replacement text:                (this text will replace the original "
                                    "characters specified above)"));
    txtNew = make<QLineEdit>(this, "txtNew", 120, 2190, 8640, 315);
    FrameSearchField = make<QGroupBox>(this, "FrameSearchField", 120, 2640, 8640, 2220,
                                       QStringLiteral("Indicate the field to search and replace:"));
    // i is the row's index in kOptions, and every fifth row starts a new column; optID, at index
    // 12, lands at left 240 + 2 × 2800 = 5840 and top 360 + 2 × 360 = 1080 twips inside the group
    // box.
    int i = 0;
    for (const Option &o : kOptions) {
        // Three columns of five, five and four options.
        const int left = 240 + (i / 5) * 2800, top = 360 + (i % 5) * 360;
        QRadioButton *b =
            make<QRadioButton>(FrameSearchField, o.name, left, top, 2700, 300, QString::fromLatin1(o.caption));
        // The column name travels with the button, so chosenField() reads it back without going
        // through the table.
        b->setProperty("Field", QString::fromLatin1(o.field));
        // A null tip takes the shared misc text, while Genre's empty string stays empty and shows
        // no tip.
        b->setToolTip(o.toolTip ? QString::fromLatin1(o.toolTip) : kMiscTip);
        // Stores the button in the member the row names, which is how optPathName and the other
        // option members get set.
        this->*o.member = b;
        ++i;
    }
    cmdOK = make<QPushButton>(this, "cmdOK", 6060, 5010, 1215, 372, QStringLiteral("OK"));
    cmdCancel = make<QPushButton>(this, "cmdCancel", 7440, 5010, 1215, 372, QStringLiteral("Cancel"));
    for (QPushButton *b : {cmdOK, cmdCancel})
        b->setAutoDefault(false);

    // The quotes go when the focus leaves a box, before a click on OK reaches the button.
    auto *checks = new ui::LeaveChecks(this);
    checks->setCheck(txtOrig, [this] {
        txtOrig_Validate();
        return false;
    });
    checks->setCheck(txtNew, [this] {
        txtNew_Validate();
        return false;
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // Load: every control takes the screen font's name.
    ui::applyScreenFont(this, core::g().ScreenFontName);
}

QList<QRadioButton *> frmReplace::options() const {
    QList<QRadioButton *> list;
    for (const Option &o : kOptions)
        list << this->*o.member;
    return list;
}

// The first checked button wins; with none checked the result is empty, which cmdOK_Click treats
// as no field chosen.
QString frmReplace::chosenField() const {
    for (QRadioButton *b : options())
        if (b->isChecked())
            return b->property("Field").toString();
    return {};
}

// Blanks around the word are ignored and so is case, so " null " and "Null" both count, while
// "NULLS" does not.
bool frmReplace::isNullWord(const QString &text) {
    return mCommon::TrimBlanks(text).compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
}

void frmReplace::txtOrig_Validate() { removeQuotes(txtOrig); }
void frmReplace::txtNew_Validate() { removeQuotes(txtNew); }
void frmReplace::cmdCancel_Click() { close(); }

void frmReplace::cmdOK_Click() {
    const QString field = chosenField();
    if (field.isEmpty()) {
        ui::msgBox(QStringLiteral("You must indicate which field you want to change."), ui::Buttons::OK,
                   ui::Icon::Exclamation, QStringLiteral("Field not indicated"));
        return;
    }
    // T1 is used as typed, untrimmed, for the count, the question and the change. T2 is not const
    // because choosing to clear the field empties it later.
    const QString T1 = txtOrig->text();
    QString T2 = txtNew->text();
    if (!cleanup::filledIn(T1) || !cleanup::filledIn(T2)) {
        ui::msgBox(QStringLiteral("Both the original text and the new replacement text must be specified.  If you "
                                  "want to find records with no data in a field or delete all data from a field, type "
                                  "the word NULL instead of leaving blank."),
                   ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("Text not specified"));
        txtOrig->setText(mCommon::TrimBlanks(T1));
        txtNew->setText(mCommon::TrimBlanks(T2));
        return;
    }
    // Each box is judged on its own: NULL as the original means rows where the field is empty, and
    // NULL as the replacement means emptying the field.
    const bool findNull = isNullWord(T1), clearField = isNullWord(T2);
    const TextColumn column = TextColumn::songField(field);
    db::Database &database = *core::g().Db;
    try {
        // With NULL as the original text only empty fields are counted; otherwise the rows whose
        // field contains T1 are counted.
        const long C = findNull ? ColumnTextChange::countEmpty(database, column)
                                : ColumnTextChange::countContaining(database, column, T1);
        if (C <= 0) {
            ui::msgBox(QStringLiteral("The text you specified was not found in the selected field in any records."),
                       ui::Buttons::OK, ui::Icon::None, QStringLiteral("Not found"));
            return;
        }
        const QString count = QString::number(C);
        QString question;
        // The question follows the case: filling empty fields quotes T2, clearing names T1, and a
        // plain replacement names both.
        if (findNull)
            question = QStringLiteral("The number of records that contain no data in the selected field is: ") + count +
                       QStringLiteral(".  Are you sure you want to set the selected field equal to \"") + T2 +
                       QStringLiteral("\" for every one of these records in your database?");
        else if (clearField)
            question = QStringLiteral("The number of records that contain  ") + T1 + QStringLiteral("  is: ") + count +
                       QStringLiteral(".  Are you sure you want to remove the data from the selected field for every "
                                      "one of these records in your database?");
        else
            question = QStringLiteral("The number of records that contain  ") + T1 + QStringLiteral("  is: ") + count +
                       QStringLiteral(".  Are you sure you want to replace this part of the selected field with  ") +
                       T2 + QStringLiteral("  for every one of these records in your database?");
        if (!cleanup::confirmed(question))
            return;
        ui::setMousePointer(ui::MousePointer::Hourglass);
        // The box and T2 are emptied only after the user has said yes, so a refused question
        // leaves the box still showing NULL.
        if (clearField) {
            txtNew->clear();
            T2.clear();
        }
        {
            db::Transaction t(database);
            // For example, original NULL with new Unknown fills every empty field with Unknown,
            // and original Live with new NULL clears the field wherever it contains Live; any
            // other pair goes to replaceAll with T1 and T2.
            if (findNull)
                ColumnTextChange::fillEmpty(database, column, T2);
            else if (!T2.isEmpty())
                ColumnTextChange::replaceAll(database, column, T1, T2);
            else
                ColumnTextChange::clearContaining(database, column, T1);
            // Nothing is committed unless the chosen change returns without throwing.
            t.commit();
        }
        // The grid is refreshed only after the commit, so it shows the changed values.
        cleanup::refreshGrid();
        ui::setMousePointer(ui::MousePointer::Default);
        ui::msgBox(QStringLiteral("Update completed."), ui::Buttons::OK, ui::Icon::None, QStringLiteral("Finished"));
    } catch (const std::exception &e) {
        // The failure is shown and the window stays open with the user's entries; only a completed
        // update reaches close().
        cleanup::showFailure(e);
        return;
    }
    close();
}

} // namespace reports
