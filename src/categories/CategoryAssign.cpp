/*
 * Lets the user link the current song of the main song list to categories. The left grid lists
 * every category and the right grid lists the categories linked to that song. The arrow buttons,
 * or a double-click in either grid, add or delete one link row. Form_Load runs from the
 * constructor: it takes the song's RecordID from the main list's current row into recordId_, then
 * binds both grids to the open database. The right grid's query is built from recordId_, so the id
 * must be set before that grid is refreshed. The left side can also add a category or rename the
 * current one, and the check box stores the AssignCatgOnAdd setting in the settings rows and the
 * shared state.
 */
#include "categories/CategoryAssign.h"

#include "categories/WindowKit.h"
#include "core/AppState.h"
#include "core/InputForm.h"
#include "core/SettingsRows.h"
#include "platform/db/Database.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/PromptService.h"
#include "songlist/NameList.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace categories {

namespace db = platform::db;
namespace ui = platform::ui;
using kit::guarded;
using kit::make;

namespace {
// Both grids show this caption over the number column; both grids are built read-only, so the
// numbers are only shown.
const QString kNumberCaption = QStringLiteral("Category Number (cannot update)");
} // namespace

// Builds the right grid's query for one song. The LEFT JOIN keeps a link whose number has no row
// in tblCategoryDesc, with a Null description. The id is written into the text as a number, e.g.
// 42 gives "...WHERE tblCategoryID.ID=42 Order By CategoryDesc".
QString CategoryAssign::songCategoriesSql(qint64 recordId) {
    return QStringLiteral("SELECT ID, CategoryDesc, tblCategoryID.CategoryNumber FROM tblCategoryID LEFT JOIN "
                          "tblCategoryDesc ON tblCategoryID.CategoryNumber = tblCategoryDesc.CategoryNumber WHERE "
                          "tblCategoryID.ID=") +
           QString::number(recordId) + QStringLiteral(" Order By CategoryDesc");
}

CategoryAssign::CategoryAssign(QWidget *parent) : Form<QDialog>(parent) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Assign Current Song to a Category"));
    ui::setClientSizeTwips(this, 9600, 5460);

    lblName = make<QLabel>(this, "lblName", 120, 120, 9360, 375);
    lblName->setAlignment(Qt::AlignCenter);
    lblName->setTextFormat(Qt::PlainText); // a song name is shown as typed, never read as markup

    // Left data control: every category from tblCategoryDesc, bound in Form_Load.
    CatgData = new ui::DataControl(this);
    CatgData->setObjectName(QStringLiteral("CatgData"));
    CatgGrid = kit::readOnlyGrid(this, "CatgGrid", CatgData, 120, 600, 3960, 3840);
    CatgGrid->setColumns(
        {ui::GridColumn{QStringLiteral("List Of All Categories"), QStringLiteral("CategoryDesc"), 2160},
         ui::GridColumn{kNumberCaption, QStringLiteral("CategoryNumber"), 1560}});

    // Right data control: only the links of the current song. Its recordset is also the one that
    // Assign adds rows to and Remove deletes from.
    CatgIdData = new ui::DataControl(this);
    CatgIdData->setObjectName(QStringLiteral("CatgIdData"));
    CatgIdGrid = kit::readOnlyGrid(this, "CatgIdGrid", CatgIdData, 5520, 600, 3960, 3840);
    CatgIdGrid->setColumns(
        {ui::GridColumn{QStringLiteral("Category Assigned To This Song"), QStringLiteral("CategoryDesc"), 2160},
         ui::GridColumn{kNumberCaption, QStringLiteral("CategoryNumber"), 1560}});

    cmdRtArrow = make<QPushButton>(this, "cmdRtArrow", 4200, 1320, 1200, 600, QStringLiteral("Assign"));
    cmdRtArrow->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    cmdRtArrow->setToolTip(QStringLiteral("Assigns the highlighted Category on the left to the current record."));
    cmdLfArrow = make<QPushButton>(this, "cmdLfArrow", 4200, 2160, 1200, 600, QStringLiteral("Remove"));
    cmdLfArrow->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    cmdLfArrow->setToolTip(
        QStringLiteral("Removes the highlighted Category on the right from being assigned to the current record. "));
    cmdAdd = make<QPushButton>(this, "cmdAdd", 120, 4560, 2400, 420, QStringLiteral("Add a &New Category"));
    cmdChange = make<QPushButton>(this, "cmdChange", 2640, 4560, 2400, 420, QStringLiteral("&Change Category Name"));
    cmdChange->setToolTip(QStringLiteral("Changes the name of a Category."));
    cmdExit = make<QPushButton>(this, "cmdExit", 7080, 4560, 2400, 420, QStringLiteral("E&xit"));
    cmdExit->setToolTip(QStringLiteral("Returns to the previous screen."));
    cbAssignCatgOnAdd = make<QCheckBox>(this, "cbAssignCatgOnAdd", 120, 5070, 9360, 300,
                                        QStringLiteral("Display this screen after adding a new record."));
    cbAssignCatgOnAdd->setToolTip(
        QStringLiteral("When this box is checked, this screen will appear whenever a new record is saved."));

    // Enter in a list must not press a button: in the song's own list it would assign the
    // category chosen on the left.
    for (auto *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    // Every handler but Exit runs through guarded. A double-click does the same as the button
    // beside its grid: on the left it assigns, on the right it removes.
    connect(cmdRtArrow, &QPushButton::clicked, this, [this] { guarded([this] { cmdRtArrow_Click(); }); });
    connect(cmdLfArrow, &QPushButton::clicked, this, [this] { guarded([this] { cmdLfArrow_Click(); }); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { guarded([this] { cmdAdd_Click(); }); });
    connect(cmdChange, &QPushButton::clicked, this, [this] { guarded([this] { cmdChange_Click(); }); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(cbAssignCatgOnAdd, &QCheckBox::toggled, this, [this] { guarded([this] { cbAssignCatgOnAdd_Click(); }); });
    connect(CatgGrid, &ui::DbGrid::gridDblClick, this, [this] { guarded([this] { cmdRtArrow_Click(); }); });
    connect(CatgIdGrid, &ui::DbGrid::gridDblClick, this, [this] { guarded([this] { cmdLfArrow_Click(); }); });
    // Typing in the category list does nothing (the list is not searched by text); Escape goes on
    // to the window, which it closes.
    connect(CatgGrid, &ui::DbGrid::keyPress, this, [](int &ascii) {
        if (ascii != 27)
            ascii = 0;
    });

    Form_Load();
}

// The song is read only when the main list exists and has a current row; otherwise the label stays
// blank and recordId_ keeps its value. The check box is checked for any nonzero stored value, -1
// as well as 1.
void CategoryAssign::Form_Load() {
    auto &s = core::g();
    ui::centreOnScreen(this);
    kit::styleGrid(CatgGrid, s.TabletModeOn);
    kit::styleGrid(CatgIdGrid, s.TabletModeOn);
    kit::applyScreenFont(this, {CatgGrid, CatgIdGrid}, s.ScreenFontName);

    const auto *w = songlist::NameList::instance();
    if (w && w->Data1->hasCurrentRow()) {
        auto *song = w->Data1->recordset();
        lblName->setText(song->value(QStringLiteral("SongName")).toString()); // a Null name shows nothing
        recordId_ = song->value(QStringLiteral("RecordID")).toLongLong();
    }
    // Without an open database both grids stay unbound and empty. Assign and Remove then return on
    // their zero counts, and Change reports that there are no categories.
    if (s.Db) {
        CatgData->setDatabase(s.Db.get());
        CatgData->setRecordSource(
            QStringLiteral("Select CategoryDesc, CategoryNumber from tblCategoryDesc Order By CategoryDesc"));
        CatgData->refresh();
        CatgIdData->setDatabase(s.Db.get());
        CatgIdData->setRecordSource(songCategoriesSql(recordId_));
        CatgIdData->refresh();
    }
    // Setting the box runs its click handler, which stores the same value again.
    cbAssignCatgOnAdd->setChecked(std::abs(s.AssignCatgOnAdd) != 0);
    ui::setMousePointer(ui::MousePointer::Default); // the opener set the hourglass
}

// Message text for any exception; a database error also gets its number appended after ".  Error
// number:".
void CategoryAssign::showError(const std::exception &e) {
    QString text = db::errorText(e);
    if (const auto *dbe = dynamic_cast<const db::DbError *>(&e))
        text = db::withErrorNumber(text, QStringLiteral(".  Error number:"), dbe->number());
    ui::msgBox(text, ui::Buttons::OK, ui::Icon::None, core::g().ProductName);
}

// Re-reads the right grid after a failed assign. It goes through guarded, so an error in the
// refresh itself does not leave the catch block that calls it.
void CategoryAssign::refreshAssigned() {
    guarded([this] { CatgIdData->refresh(); });
}

// Adds one link whose category is the left grid's current row and whose song is recordId_. The
// table refuses a second link of the same pair with DuplicateKey, which gets its own message. A
// SyntaxError returns quietly, without the refresh.
void CategoryAssign::cmdRtArrow_Click() {
    if (CatgData->recordCount() <= 0)
        return;
    // Taken outside the try so the catch can cancel a half-made row.
    auto *links = CatgIdData->recordset();
    try {
        const QVariant category = CatgData->recordset()->value(QStringLiteral("CategoryNumber"));
        links->addNew();
        links->setValue(QStringLiteral("ID"), recordId_);
        links->setValue(QStringLiteral("CategoryNumber"), category);
        links->update();
        CatgIdData->refresh();
    } catch (const std::exception &e) {
        // A failed update can leave the new row pending. Cancelling it takes the recordset out of
        // add mode before the grid is read again. A failure of the cancel itself is dropped, so
        // the first error is the one reported.
        if (links && links->editMode() != db::EditMode::None) {
            try {
                links->cancelUpdate();
            } catch (...) {
            }
        }
        const auto *dbe = dynamic_cast<const db::DbError *>(&e);
        if (dbe && dbe->number() == db::err::SyntaxError)
            return;
        if (dbe && dbe->number() == db::err::DuplicateKey)
            ui::msgBox(QStringLiteral("Category is already assigned to this record."), ui::Buttons::OK,
                       ui::Icon::Critical, QStringLiteral("Can't assign twice"));
        else
            showError(e);
        // After every reported error the grid is re-read, so it shows the links as stored.
        refreshAssigned();
    }
}

// Deletes the link on the right grid's current row. findFirst searches that recordset for the row
// with this song and that number, and a miss ends the command with nothing deleted. Removing the
// last of three rows makes moveNext reach eof, so moveLast leaves the new second row current.
void CategoryAssign::cmdLfArrow_Click() {
    if (CatgIdData->recordCount() <= 0)
        return;
    try {
        auto *links = CatgIdData->recordset();
        // Read as text to go straight into the filter: with song 42, number 7 gives "ID=42 AND
        // CategoryNumber=7".
        const QString number = links->value(QStringLiteral("CategoryNumber")).toString();
        links->findFirst(QStringLiteral("ID=") + QString::number(recordId_) + QStringLiteral(" AND CategoryNumber=") +
                         number);
        if (links->noMatch())
            return;
        links->deleteRecord();
        // A neighbour becomes current, so the next Remove has a row to act on.
        if (links->recordCount() > 0) {
            links->moveNext();
            if (links->eof())
                links->moveLast();
        }
        CatgIdData->rowsChanged();
    } catch (const std::exception &e) {
        const auto *dbe = dynamic_cast<const db::DbError *>(&e);
        // As in Assign, a SyntaxError ends the command without a message.
        if (dbe && dbe->number() == db::err::SyntaxError)
            return;
        showError(e);
    }
}

// Adds a category named exactly as typed to the left grid's recordset; an empty answer adds
// nothing. The name is not trimmed or compared with existing names here. lastModified is the row
// just added, so it becomes the current one.
void CategoryAssign::cmdAdd_Click() {
    const QString name =
        modMain::ShowInputForm(QStringLiteral("Enter the Name for this new Category, then press the OK button."),
                               QStringLiteral("Add a new Category"));
    if (name.isEmpty())
        return;
    auto *rs = CatgData->recordset();
    rs->addNew();
    rs->setValue(QStringLiteral("CategoryDesc"), name);
    rs->update();
    CatgData->rowsChanged();
    CatgData->setBookmark(rs->lastModified());
}

// Renames the left grid's current category. An empty answer leaves the name as it was, so a name
// cannot be cleared here.
void CategoryAssign::cmdChange_Click() {
    if (CatgData->recordCount() <= 0) {
        ui::msgBox(QStringLiteral("There are no Categories.  You must create one before you can change it's name."),
                   ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("No Categories to change"));
        return;
    }
    auto *rs = CatgData->recordset();
    const QString answer = modMain::ShowInputForm(QStringLiteral("Type your changes, then press the OK button."),
                                                  QStringLiteral("Change the Category Name"),
                                                  rs->value(QStringLiteral("CategoryDesc")).toString());
    if (answer.isEmpty())
        return;
    rs->edit();
    rs->setValue(QStringLiteral("CategoryDesc"), answer);
    rs->update();
    // Only the left list shows the new name; the right one keeps what it read at load.
    CatgData->rowsChanged();
}

void CategoryAssign::cmdExit_Click() { close(); }

// Stores 1 or 0 both in the settings rows and in the shared state, so a stored -1 reads back as 1
// once the box is toggled.
void CategoryAssign::cbAssignCatgOnAdd_Click() {
    const int value = cbAssignCatgOnAdd->isChecked() ? 1 : 0;
    core::SettingsRows::write(QString::fromLatin1(core::SettingsRows::AssignCatgOnAdd), QString::number(value));
    core::g().AssignCatgOnAdd = value;
}

} // namespace categories
