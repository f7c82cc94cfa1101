// The main window's layout: its controls and menus, built from tables of name, caption, place in
// twips and handler, and the twips every control's place is kept in.
#include "songlist/NameList.h"

#include "core/CommonDialogControl.h"
#include "songlist/CommandWiring.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace songlist {

namespace ui = platform::ui;
using platform::ui::GridColumn;

namespace {

// Height of everything that is not grid, above and below it (the header label's height), and
// the grid's designed top.
constexpr double kGridTop = 1230;
// The header label's height in the table; it starts hidden, so this value only ever sets its place
// in twips.
constexpr double kHeaderHeight = 3050;
// The grid stands kMarginWidth / 2 = 120 from the left and is DesignWidth - 240 = 15120 wide, so
// it ends at 15240 and leaves the same 120 on the right.
constexpr double kMarginWidth = 240;

// The designed columns of the grid; column 0 is the selection mark.
QList<GridColumn> designedColumns() {
    // Laid out by hand: the grid's designed columns, several a line.
    // clang-format off
    struct D { const char *caption, *field; double width; };
    // One row a column, in grid order: caption, bound field and designed width in twips. Column 0
    // ("x", field Selected, 165 wide) is the narrow mark column; 28 columns in all, ending with
    // Notes.
    static const D cols[] = {
        {"x", "Selected", 165}, {"Song Name", "SongName", 4800}, {"Artist/Performer", "Artist", 3570},
        {"Year", "Year", 570}, {"Album Name", "AlbumName", 3630}, {"Track", "TrackText", 540},
        {"Rating", "Rating", 585}, {"Composer/Writer", "Composer", 2205}, {"Genre", "Genre", 1485},
        {"Path Name", "PathName", 4170}, {"File Name", "FileName", 4560}, {"Type", "FileType", 525},
        {"File Size", "FileSize", 810}, {"Duration", "Duration", 990}, {"Bitrate", "Bitrate", 915},
        {"ID", "ID", 630}, {"BPM", "BPM", 525}, {"Purchase Date", "PurchaseDate", 1395},
        {"Date 2 Description", "Date2_Desc", 1665}, {"Date 2", "Date2", 855},
        {"Date Updated", "DateUpdated", 1950}, {"Misc Field1 Desc", "MiscField1_Desc", 1635},
        {"MiscField1", "MiscField1", 1860}, {"Misc Field2 Desc", "MiscField2_Desc", 1620},
        {"MiscField2", "MiscField2", 1860}, {"Misc Field3 Desc", "MiscField3_Desc", 1635},
        {"MiscField3", "MiscField3", 1860}, {"Notes", "Notes", 9210},
    };
    // clang-format on
    QList<GridColumn> out;
    // Copies the table into fresh GridColumn values, in table order, so the grid's column index
    // equals the row's place in cols.
    for (const D &d : cols) {
        GridColumn c;
        // The table's captions and fields are plain ASCII, so reading them as Latin-1 keeps them
        // unchanged.
        c.Caption = QString::fromLatin1(d.caption);
        c.DataField = QString::fromLatin1(d.field);
        c.Width = d.width;
        out << c;
    }
    // A new list on every call; callers may change it without touching the table.
    return out;
}

// The kinds of control the window's table builds.
enum class ControlKind { Label, ViewLabel, Button, Frame, Combo, Box, Text, Grid };

// One control of the window's client area: kind, name, caption, place in twips, tool tip, the
// member that keeps it and the handler its click runs.
struct ControlRow {
    // Picks the widget class newControl builds for the row.
    ControlKind kind;
    const char *name;
    // The caption matters only for Label, Button and Box rows; newControl ignores it for the other
    // kinds.
    const char *caption;
    TwRect place;
    // An empty string means no tool tip; the loop tests its first character.
    const char *tip = "";
    // keep(w) is how the loop hands the built widget to the member named in the row; the code
    // after the loop reads those members.
    ui::ControlSlot keep = {};
    // Only Button rows carry a handler in the table below.
    void (NameList::*click)() = nullptr;
};

// Builds one control as a child of the client area, so its twips place is measured from the
// client's corner, not the window's.
QWidget *newControl(ControlKind kind, const QString &caption, QWidget *client) {
    switch (kind) {
    case ControlKind::Label: return new QLabel(caption, client);
    case ControlKind::ViewLabel: {
        // It names what the grid shows (a category, a find text) as the user typed it, never
        // read as markup.
        auto *l = new ui::Label(client);
        l->setTextFormat(Qt::PlainText);
        return l;
    }
    case ControlKind::Button: {
        auto *b = new QPushButton(caption, client);
        // Tab focus only: clicking the button does not take the focus from the grid or the locate
        // box.
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    }
    case ControlKind::Frame: return new QFrame(client);
    case ControlKind::Combo: {
        // A wheel turn takes no focus to the list, so that a turn over it while the user works
        // elsewhere is the window's (which scrolls the songs), not a choice of the list's.
        auto *c = new QComboBox(client);
        // StrongFocus takes focus by Tab and click but not by the wheel, which WheelFocus would
        // add.
        c->setFocusPolicy(Qt::StrongFocus);
        return c;
    }
    // The caption becomes the box's text, as for "Song added to play list.".
    case ControlKind::Box: return new QLineEdit(caption, client);
    case ControlKind::Text: return new ui::ElidedLinesBox(client);
    case ControlKind::Grid: return new ui::DbGrid(client);
    }
    // Reached only for a value outside ControlKind; each listed kind returns above.
    return nullptr;
}

// One entry of a menu: the menu, the member that keeps the entry, its name, caption and handler.
// An entry without a caption is a separator (kept only where it has a name).
struct MenuRow {
    // Member pointers let one static table name members of whichever NameList it is applied to.
    QMenu *NameList::*menu;
    // Left null for a separator that no code reaches; Separator1 and Separator2 set it so they
    // stay reachable.
    QAction *NameList::*entry = nullptr;
    const char *name = nullptr;
    const char *caption = nullptr;
    // Null on separator rows; those get no wiring.
    void (NameList::*click)() = nullptr;
};

// Adds a menu table's entries to their menus, in the table's order.
template <size_t N> void addEntries(NameList &w, const MenuRow (&entries)[N]) {
    // Entries go into their menus in table order, which is the order the user sees.
    for (const MenuRow &e : entries) {
        // Reads the menu member, so buildMenus must have created every menu before any table is
        // added.
        QMenu *menu = w.*e.menu;
        // A row without a caption becomes a separator, which is still a QAction and so can be
        // named and kept.
        QAction *a = e.caption ? menu->addAction(QString::fromUtf8(e.caption)) : menu->addSeparator();
        if (e.name)
            a->setObjectName(QString::fromLatin1(e.name));
        if (e.entry)
            w.*e.entry = a;
        // Wired through on(), so each entry's handler runs inside run() and no exception leaves
        // the command.
        if (e.click)
            w.on(a, e.click);
    }
}

} // namespace

// Builds the client area, the data control, the dialog control and every control in the table,
// then the alphabet bar and the details the table does not hold.
void NameList::buildControls() {
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("NameListClient"));
    // The client paints its palette's window colour behind the controls.
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    // The data control and the dialog are children of the window, not of the client, and get no
    // place in twips.
    Data1 = new ui::DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    // The first record source; the view the load sets up is opened later.
    Data1->setRecordSource(QStringLiteral("tblContacts"));
    // Any view bound to the grid replaces the one the load left to be opened.
    connect(Data1, &ui::DataControl::recordsetReplaced, this, [this] { firstContentsPending_ = false; });
    CMDialog1 = new core::CommonDialogControl(this);
    CMDialog1->setObjectName(QStringLiteral("CMDialog1"));

    // 15360 - 120 - 2200 = 13040: the sort list, 2200 wide, ends 120 from the designed right edge,
    // and lblSort starts at 13040 - 450 = 12590, 2770 from that edge.
    const double sortLeft = DesignWidth - kMarginWidth / 2 - 2200;
    // 15360 - 240 = 15120, also the width of TextBackground; txtName is 200 narrower and starts
    // 100 further in (220 against 120).
    const double inner = DesignWidth - kMarginWidth; // the grid's width and the bands under it
    using K = ControlKind;
    using W = NameList;
    // Laid out by hand: the controls' table, a row a control.
    // clang-format off
    const ControlRow controls[] = {
        // kind, name, caption, place (left, top, width, height), tool tip, member, click
        {K::Label, "lblHeader", "", {0, 0, DesignWidth, kHeaderHeight}, "", lblHeader},
        {K::Label, "lblMargin", "", {0, 0, kMarginWidth, 100}, "", lblMargin},
        {K::Frame, "FrameAlpha", "", {120, 60, 37 * 255 + 375, 330}, "", FrameAlpha},
        {K::Label, "lblFilterMsg", FilterMessage, {DesignWidth - FilterMessageWidth - 300, 60, FilterMessageWidth, 285}, "", lblFilterMsg},
        {K::Button, "cmdShowAll", "Show All", {120, 440, 1000, 345}, "Display all songs", cmdShowAll,
         &W::cmdShowAll_Click},
        {K::Button, "cmdFind", "Find", {1170, 440, 700, 345}, "Search for any text in the entire database", cmdFind,
         &W::cmdFind_Click},
        {K::Button, "cmdFilter", "Filter", {1920, 440, 700, 345}, "Specify criteria to limit the songs displayed",
         cmdFilter, &W::cmdFilter_Click},
        {K::Button, "cmdCategory", "Category", {2670, 440, 900, 345}, "Select a Category of songs", cmdCategory,
         &W::cmdCategory_Click},
        {K::Button, "cmdAssignCatg", "Assign", {3620, 440, 800, 345}, "Assign the current song to a Category",
         cmdAssignCatg, &W::cmdAssignCatg_Click},
        {K::Button, "cmdCount", "Count", {4470, 440, 700, 345}, "Count the number of songs displayed", cmdCount,
         &W::cmdCount_Click},
        {K::Button, "cmdNotes", "Notes", {5220, 440, 700, 345}, "Display and add notes", cmdNotes,
         &W::cmdNotes_Click},
        {K::Button, "cmdPictures", "Pictures", {5970, 440, 850, 345}, "Display or Hide Pictures", cmdPictures,
         &W::cmdPictures_Click},
        {K::Button, "cmdHelp", "Help", {6870, 440, 700, 345}, "", cmdHelp, &W::cmdHelp_Click},
        {K::Button, "cmdPlayList", "PlayLists", {7620, 440, 950, 345}, "", cmdPlayList, &W::cmdPlayList_Click},
        {K::Button, "cmdExitSign", "", {8620, 440, 450, 345}, "Exit", cmdExitSign, &W::cmdExitSign_Click},
        {K::Label, "lblSort", "Sort by:", {sortLeft - 450, 480, 900, 255}, "", lblSort},
        {K::Button, "cmdSortSong", "song", {sortLeft + 400, 440, 600, 315}, "", cmdSortSong, &W::cmdSortSong_Click},
        {K::Button, "cmdSortArtist", "artist", {sortLeft + 1100, 440, 600, 315}, "", cmdSortArtist,
         &W::cmdSortArtist_Click},
        {K::Combo, "cmbSort", "", {sortLeft, 830, 2200, 315}, "", cmbSort},
        {K::Label, "lblLocate", "Locate:", {120, 860, 700, 255}, "", lblLocate},
        {K::Box, "txtLocate", "", {840, 830, 2400, 285}, "", txtLocate},
        {K::ViewLabel, "lblCategory", "", {3340, 860, sortLeft - 3340 - 50, 285}, "", lblCategory},
        {K::Grid, "Table1", "", {kMarginWidth / 2, kGridTop, inner, 6000}, "", Table1},
        {K::Box, "TextBackground", "", {120, 7310, inner, NameBoxHeight + 110}, "", TextBackground},
        {K::Text, "txtName", "", {220, 7365, inner - 200, NameBoxHeight}, "", txtName},
        {K::Box, "txtSongAddedToPlaylist", "Song added to play list.", {6000, 7365, 2600, 285}, "",
         txtSongAddedToPlaylist},
        {K::Button, "cmdShowArtistSongs", "Show all songs by current artist", {5880, 8325, 3600, 300}, "",
         cmdShowArtistSongs, &W::cmdShowArtistSongs_Click},
        {K::Button, "cmdShowSelected", "Show Selected Records Only", {120, 8625, 2500, 255}, "", cmdShowSelected,
         &W::cmdShowSelected_Click},
        {K::Label, "lblSelectedCount", "", {270, 8890, 2200, 240}, "", lblSelectedCount},
        // The bottom row; the resize rule places it.
        {K::Button, "cmdDelete", "&Delete", {0, 8700, 1300, 420}, "", cmdDelete, &W::cmdDelete_Click},
        {K::Button, "cmdAdd", "&Add", {0, 8700, 1300, 420}, "", cmdAdd, &W::cmdAdd_Click},
        {K::Button, "cmdEdit", "&View/Edit", {0, 8700, 1300, 420}, "", cmdEdit, &W::cmdEdit_Click},
        {K::Button, "cmdExit", "E&xit", {0, 8700, 1300, 420}, "", cmdExit, &W::cmdExit_Click},
        {K::Button, "cmdPlay", "Play", {0, 8700, 900, 420}, "", cmdPlay, &W::cmdPlay_Click},
        {K::Button, "cmdPlayAll", "Play all", {0, 8700, 900, 420}, "", cmdPlayAll, &W::cmdPlayAll_Click},
    };
    // clang-format on
    for (const ControlRow &c : controls) {
        // Every control is parented to client, so deleting the client deletes them all.
        QWidget *w = newControl(c.kind, QString::fromUtf8(c.caption), client);
        w->setObjectName(QString::fromLatin1(c.name));
        // Records the twips place first, then sets the pixel geometry from it; the resize rule
        // later works from these twips.
        setControlRect(w, c.place);
        // Skips rows whose tip is the empty default.
        if (*c.tip)
            w->setToolTip(QString::fromUtf8(c.tip));
        // Must come before any code below that reads the row's member.
        c.keep(w);
        // Every row with a click is a Button row, so the widget is a QPushButton here.
        if (c.click)
            on(static_cast<QAbstractButton *>(w), c.click);
    }

    // What the table does not say of a control.
    lblHeader->hide();
    // The header and margin labels exist only to hold sizes; they are never shown here.
    lblMargin->hide();
    // The filter message starts hidden.
    lblFilterMsg->hide();
    lblFilterMsg->setWordWrap(true); // in a narrow window (the resize rule)
    // Needs FrameAlpha, which the table has just built, so it has to run after the loop.
    buildAlphabet();
    finishControls();
}

// The letters, digits, Space and BS of the alphabet bar.
void NameList::buildAlphabet() {
    // 38 labels, 37 of 255 twips and the last of 375: 37 × 255 + 375 = 9810, which is the width
    // the table gives FrameAlpha.
    for (int i = 0; i < 38; ++i) {
        QString caption, tip;
        if (i < 26) {
            // Indexes 0 to 25 give code 65 to 90, the letters A to Z; index 2 gives 67, "C".
            caption = QChar(char16_t(i + 65));
            tip = QStringLiteral("Click a letter to move to a line starting with that letter.");
        } else if (i < 36) {
            // Indexes 26 to 35 give code 48 to 57, the digits 0 to 9; index 26 gives 48, "0".
            caption = QChar(char16_t(i + 22));
            tip = QStringLiteral("Click a number to move to a line starting with that number.");
        } else if (i == 36) {
            // Index 36 stands for a space and keeps an empty caption; only its tool tip names it.
            tip = QStringLiteral("Space");
        } else {
            caption = QStringLiteral("BS");
            tip = QStringLiteral("Backspace");
        }
        auto *l = new QLabel(caption, FrameAlpha);
        // All 38 labels share one object name; the "Index" property and their place in lblAlphabet
        // tell them apart.
        l->setObjectName(QStringLiteral("lblAlphabet"));
        l->setProperty("Index", i);
        l->setToolTip(tip);
        l->setAlignment(Qt::AlignCenter);
        // Placed inside FrameAlpha: label i starts at i × 255, so label 37 ("BS") starts at 9435
        // and ends at 9810, the frame's right edge.
        setControlRect(l, {i * 255.0, 15, i == 37 ? 375.0 : 255.0, 300});
        // Appended in index order, so lblAlphabet[i] has Index i.
        lblAlphabet << l;
    }
}

// What the table does not say of the other controls.
void NameList::finishControls() {
    // The exit sign has no caption, so the standard close icon and its "Exit" tip are all it
    // shows.
    cmdExitSign->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // Not editable: the list's text can only be one of its items, which setSortText relies on when
    // it selects an item.
    cmbSort->setEditable(false);
    // Each caption change of lblCategory runs lblCategory_Change, which decides whether Add is
    // enabled.
    connect(lblCategory, &ui::Label::Change, this, [this] { lblCategory_Change(); });
    // The designed columns are set before the grid is bound to the data control.
    Table1->setColumns(designedColumns());
    Table1->setDataSource(Data1);
    TextBackground->setReadOnly(true);
    // The backdrop and its text are one box to the user: one Tab stop, the text's.
    TextBackground->setFocusProxy(txtName);
    // The box only shows the current song's details; the user cannot type into it.
    txtName->setReadOnly(true);
    txtName->setFrameShape(QFrame::NoFrame);
    // No scroll bars: the box is NameBoxHeight high for four lines, one line a row.
    txtName->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtName->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtSongAddedToPlaylist->setReadOnly(true);
    // The "Song added to play list." box starts hidden.
    txtSongAddedToPlaylist->hide();
    // The Show Selected button starts hidden.
    cmdShowSelected->hide();

    // The grid and the boxes stand above the bands; the band labels are behind everything.
    TextBackground->lower();
    // txtName lies inside TextBackground (220 against 120, 7365 against 7310) and must stay above
    // it.
    txtName->raise();
    // Raised last because it overlaps txtName (left 6000, top 7365 in both) and has to show on top
    // of it.
    txtSongAddedToPlaylist->raise();
}

// Creates the six menu bar menus and the pop-up menu first, because the entry tables read those
// members.
void NameList::buildMenus() {
    // Laid out by hand: the menu bar's menus, two a line.
    // clang-format off
    const struct {
        QMenu *NameList::*menu;
        const char *name, *caption;
    } menus[] = {
        {&NameList::File, "File", "&File"},           {&NameList::EditMenu, "EditMenu", "&Edit"},
        {&NameList::PlayMenu, "PlayMenu", "&Play"},   {&NameList::ReportsMenu, "ReportsMenu", "&Reports"},
        {&NameList::OptionsMenu, "OptionsMenu", "&Options"}, {&NameList::HelpMenu, "HelpMenu", "&Help"},
    };
    // clang-format on
    for (const auto &m : menus) {
        // The & in each caption marks the menu's keyboard letter.
        this->*m.menu = menuBar()->addMenu(QString::fromUtf8(m.caption));
        (this->*m.menu)->setObjectName(QString::fromLatin1(m.name));
    }
    // The grid's pop-up menu belongs to the window but is not on the menu bar.
    mnuPopup = new QMenu(this);
    mnuPopup->setObjectName(QStringLiteral("mnuPopup"));

    // The order of these calls only orders the entries inside each menu; every menu exists by now.
    buildFileMenu();
    buildEditMenu();
    buildOtherMenus();
    // The statistics entry is built and wired like the others but hidden from the Reports menu.
    StatisticsReport->setVisible(false);
}

void NameList::buildFileMenu() {
    using W = NameList;
    // Unnamed separator rows split the File menu into groups and are not kept in any member.
    const MenuRow entries[] = {
        // menu, member, name, caption, handler; no caption: a separator
        {&W::File, &W::OpenDatabase, "OpenDatabase", "Open Database ...", &W::OpenDatabase_Click},
        {&W::File, &W::mnuCompactDatabase, "mnuCompactDatabase", "Compact Database ...", &W::mnuCompactDatabase_Click},
        {&W::File},
        {&W::File, &W::AddMusicFolder, "AddMusicFolder", "Add a Folder of Music Files (including subfolders) ...",
         &W::AddMusicFolder_Click},
        {&W::File, &W::AddOneMusicFile, "AddOneMusicFile", "Add One Music File ...", &W::AddOneMusicFile_Click},
        {&W::File, &W::ScanFiles, "ScanFiles", "Add All Music Files (Scan Entire Drive) ...", &W::ScanFiles_Click},
        {&W::File},
        {&W::File, &W::mnuFileCopy, "mnuFileCopy", "Copy All Displayed Files (Export) ...", &W::mnuFileCopy_Click},
        {&W::File},
        {&W::File, &W::Category, "Category", "&Choose a Category ...", &W::Category_Click},
        {&W::File, &W::SelectionCriteria, "SelectionCriteria", "&Specify Record Filter ...",
         &W::SelectionCriteria_Click},
        {&W::File},
        {&W::File, &W::SelectColor, "SelectColor", "Select &Background Color...", &W::SelectColor_Click},
        {&W::File, &W::RestoreColor, "RestoreColor", "&Restore Original Color", &W::RestoreColor_Click},
        {&W::File, &W::mnuFileFont, "mnuFileFont", "Choose Screen Font ...", &W::mnuFileFont_Click},
        {&W::File},
        {&W::File, &W::mnuDeleteDisplayed, "mnuDeleteDisplayed", "Delete All Displayed Records ...",
         &W::mnuDeleteDisplayed_Click},
        {&W::File, &W::mnuDeleteAll, "mnuDeleteAll", "Delete All Records in Database ...", &W::mnuDeleteAll_Click},
        {&W::File},
        {&W::File, &W::FileExit, "FileExit", "E&xit", &W::FileExit_Click},
    };
    // N is taken from the array's size, so adding a row needs no other change.
    addEntries(*this, entries);
}

void NameList::buildEditMenu() {
    using W = NameList;
    // Separator1 and Separator2 are named rows, kept in members so other code can reach those two
    // separators.
    const MenuRow entries[] = {
        // menu, member, name, caption, handler; no caption: a separator
        {&W::EditMenu, &W::AddMenu, "AddMenu", "&Add a New Record ...", &W::AddMenu_Click},
        {&W::EditMenu, &W::EditViewMenu, "EditViewMenu", "&Edit/View Current Record ...", &W::EditViewMenu_Click},
        {&W::EditMenu, &W::FindEditMenu, "FindEditMenu", "&Find Any Text ...", &W::FindEditMenu_Click},
        {&W::EditMenu, &W::mnuReplace, "mnuReplace", "Find and Replace Text ...", &W::mnuReplace_Click},
        {&W::EditMenu, &W::mnuChangePaths, "mnuChangePaths", "Change Music File Locations ...",
         &W::mnuChangePaths_Click},
        {&W::EditMenu},
        {&W::EditMenu, &W::AssignCatgMenu, "AssignCatgMenu", "Assign to Category ...", &W::AssignCatgMenu_Click},
        {&W::EditMenu, &W::AssignAllToCatg, "AssignAllToCatg", "A&ssign Many Records to Category ...",
         &W::AssignAllToCatg_Click},
        {&W::EditMenu, &W::RemoveAllFromCatg, "RemoveAllFromCatg", "Remove Many Records from Category ...",
         &W::RemoveAllFromCatg_Click},
        {&W::EditMenu},
        {&W::EditMenu, &W::GridEditMenu, "GridEditMenu", "Allow &Grid Editing", &W::GridEditMenu_Click},
        {&W::EditMenu, &W::mnuFindInvalidFilenames, "mnuFindInvalidFilenames", "Find Records with Invalid Filenames",
         &W::mnuFindInvalidFilenames_Click},
        {&W::EditMenu, &W::Separator1, "Separator1"},
        {&W::EditMenu, &W::mnuShowDuplicates, "mnuShowDuplicates", "Show Duplicate Songs", &W::mnuShowDuplicates_Click},
        {&W::EditMenu, &W::mnuShowDuplicatesToDelete, "mnuShowDuplicatesToDelete", "Show Duplicate Songs to Delete",
         &W::mnuShowDuplicatesToDelete_Click},
        {&W::EditMenu, &W::mnuDeleteDuplicates, "mnuDeleteDuplicates", "Delete Duplicate Songs ...",
         &W::mnuDeleteDuplicates_Click},
        {&W::EditMenu, &W::Separator2, "Separator2"},
        {&W::EditMenu, &W::mnuShowDuplicatesAlbum, "mnuShowDuplicatesAlbum", "Show Duplicate Songs in Albums",
         &W::mnuShowDuplicatesAlbum_Click},
        {&W::EditMenu, &W::mnuShowDuplicatesToDeleteAlbum, "mnuShowDuplicatesToDeleteAlbum",
         "Show Duplicate Songs to Delete in Albums", &W::mnuShowDuplicatesToDeleteAlbum_Click},
        {&W::EditMenu, &W::mnuDeleteDuplicatesAlbum, "mnuDeleteDuplicatesAlbum", "Delete Duplicate Songs in Albums ...",
         &W::mnuDeleteDuplicatesAlbum_Click},
        {&W::EditMenu},
        {&W::EditMenu, &W::ShowAllMenu, "ShowAllMenu", "Show ALL &Records", &W::ShowAllMenu_Click},
        {&W::EditMenu, &W::ShowSelectedOnlyMenu, "ShowSelectedOnlyMenu", "&Show Selected Records Only",
         &W::ShowSelectedOnlyMenu_Click},
        {&W::EditMenu, &W::HideSelectedMenu, "HideSelectedMenu", "&Hide Selected Records", &W::HideSelectedMenu_Click},
        {&W::EditMenu, &W::RemoveSelectionsMenu, "RemoveSelectionsMenu", "Remove Selection &Marks",
         &W::RemoveSelectionsMenu_Click},
        {&W::EditMenu},
        {&W::EditMenu, &W::DisplayRecCntMenu, "DisplayRecCntMenu", "&Display Record Count",
         &W::DisplayRecCntMenu_Click},
    };
    // Adds the Edit menu's rows in the order above.
    addEntries(*this, entries);
}

// The Play, Reports, Options and Help menus and the grid's pop-up menu.
void NameList::buildOtherMenus() {
    using W = NameList;
    // One table for five menus; addEntries places each row in its own menu, so rows for one menu
    // must keep their order among themselves.
    const MenuRow entries[] = {
        // menu, member, name, caption, handler; no caption: a separator
        {&W::PlayMenu, &W::mnuPlayCurrentSong, "mnuPlayCurrentSong", "Play current song", &W::mnuPlayCurrentSong_Click},
        {&W::PlayMenu, &W::mnuPlayAllSongs, "mnuPlayAllSongs", "Play all songs", &W::mnuPlayAllSongs_Click},
        {&W::PlayMenu, &W::mnuPlayFolder, "mnuPlayFolder", "Play songs in one folder ...", &W::mnuPlayFolder_Click},
        {&W::PlayMenu, &W::mnuPlayFolderAndSubfolders, "mnuPlayFolderAndSubfolders",
         "Play songs in folder including subfolders ...", &W::mnuPlayFolderAndSubfolders_Click},

        {&W::ReportsMenu, &W::mnuArtistRpt, "mnuArtistRpt", "Artist/Song Report", &W::mnuArtistRpt_Click},
        {&W::ReportsMenu, &W::mnuSongRpt, "mnuSongRpt", "Song/Artist Report", &W::mnuSongRpt_Click},
        {&W::ReportsMenu, &W::mnuPathRpt, "mnuPathRpt", "Pathname/Filename Report", &W::mnuPathRpt_Click},
        {&W::ReportsMenu, &W::StatisticsReport, "StatisticsReport", "Statistics Report", &W::StatisticsReport_Click},
        {&W::ReportsMenu},
        {&W::ReportsMenu, &W::mnuRptLinesPerPage, "mnuRptLinesPerPage", "Set # of lines per page for reports",
         &W::mnuRptLinesPerPage_Click},
        {&W::ReportsMenu},
        {&W::ReportsMenu, &W::Export, "Export", "Export data to CSV file without Notes ...", &W::Export_Click},
        {&W::ReportsMenu, &W::ExportWithNotes, "ExportWithNotes", "Export data to CSV file and include Notes ...",
         &W::ExportWithNotes_Click},

        {&W::OptionsMenu, &W::TabletMode, "TabletMode", "Set to Tablet Mode", &W::TabletMode_Click},
        {&W::OptionsMenu, &W::DesktopMode, "DesktopMode", "Set to Desktop Mode", &W::DesktopMode_Click},
        {&W::OptionsMenu},
        {&W::OptionsMenu, &W::mnuOptionsWarningMessagesReset, "mnuOptionsWarningMessagesReset",
         "Reset all warning messages", &W::mnuOptionsWarningMessagesReset_Click},
        {&W::OptionsMenu, &W::mnuOptionWindowSize, "mnuOptionWindowSize", "Remember window size between sessions",
         &W::mnuOptionWindowSize_Click},
        {&W::OptionsMenu, &W::mnuOptionFileRename, "mnuOptionFileRename",
         "Do not allow files to be renamed or moved ...", &W::mnuOptionFileRename_Click},
        // The width applies to this program's own scroll bars only, so the caption says no more.
        {&W::OptionsMenu, &W::ScrollBarWidth, "ScrollBarWidth", "Change Scroll Bar Width", &W::ScrollBarWidth_Click},
        {&W::OptionsMenu, &W::DataBaseLocation, "DataBaseLocation", "Database Location ...",
         &W::DataBaseLocation_Click},
        {&W::OptionsMenu},
        {&W::OptionsMenu, &W::OphanedPictures, "OphanedPictures", "Check for Ophaned Pictures",
         &W::OphanedPictures_Click},
        {&W::OptionsMenu, &W::EmptyDeletedPicturesFolder, "EmptyDeletedPicturesFolder", "Empty Deleted Pictures Folder",
         &W::EmptyDeletedPicturesFolder_Click},

        {&W::HelpMenu, &W::HelpSystem, "HelpSystem", "&View Help ...", &W::HelpSystem_Click},
        {&W::HelpMenu, &W::HelpGotoWebsite, "HelpGotoWebsite", "Orvalis &Web Site ...", &W::HelpGotoWebsite_Click},
        {&W::HelpMenu, &W::AboutBox, "AboutBox", "&About ...", &W::AboutBox_Click},

        {&W::mnuPopup, &W::mnuPopupAddToPlaylist, "mnuPopupAddToPlaylist", "Add to PlayList",
         &W::mnuPopupAddToPlaylist_Click},
        {&W::mnuPopup, &W::mnuPopupPlay, "mnuPopupPlay", "Play", &W::mnuPopupPlay_Click},
        {&W::mnuPopup, &W::mnuPopupAssignToCategory, "mnuPopupAssignToCategory", "Assign to Category ...",
         &W::mnuPopupAssignToCategory_Click},
        {&W::mnuPopup, &W::mnuPopupCopyFile, "mnuPopupCopyFile", "Copy File ...", &W::mnuPopupCopyFile_Click},
        {&W::mnuPopup, &W::mnuPopupDelete, "mnuPopupDelete", "Delete", &W::mnuPopupDelete_Click},
    };
    // Adds the Play, Reports, Options, Help and pop-up entries in one pass.
    addEntries(*this, entries);
}

// Wires the sort list and creates the command wiring; the controls and menus must already exist.
void NameList::wireCommands() {
    // activated fires when the user chooses an item, even the same one again, and not when code
    // changes the index; that is why setSortText calls cmbSort_Click itself.
    connect(cmbSort, &QComboBox::activated, this, [this](int) { run([this] { cmbSort_Click(); }); });
    // Built from the finished window, so it has to come after buildControls and buildMenus.
    wiring_ = new CommandWiring(*this);
}

// ============================================================================ geometry

TwRect NameList::controlRect(const QWidget *w) const { return rects_.value(w); }

// The twips place is the stored truth; pixels are always derived from it, so a later change of
// resolution can redraw from the same values.
void NameList::setControlRect(QWidget *w, const TwRect &r) {
    rects_[w] = r;
    applyRect(w);
}

void NameList::applyRect(QWidget *w) {
    // A widget never given a place reads back as an all-zero TwRect, so it lands at the corner
    // with no size.
    const TwRect r = rects_.value(w);
    // Negative sizes from a shrinking resize become 0 pixels; Left and Top are converted as they
    // are.
    w->setGeometry(ui::twipsToPixelsX(r.Left), ui::twipsToPixelsY(r.Top), std::max(0, ui::twipsToPixelsX(r.Width)),
                   std::max(0, ui::twipsToPixelsY(r.Height)));
}

// The window's position on the screen in twips; at 96 dots per inch a pixel is 15 twips.
double NameList::formLeft() const { return ui::pixelsToTwipsX(pos().x()); }
double NameList::formTop() const { return ui::pixelsToTwipsY(pos().y()); }
// Outer width and height in twips, from the widget's own size.
double NameList::formWidth() const { return ui::pixelsToTwipsX(width()); }
double NameList::formHeight() const { return ui::pixelsToTwipsY(height()); }

// While the window is hidden the central widget's size may not be laid out yet, so the window's
// width stands in.
double NameList::scaleWidth() const {
    return ui::pixelsToTwipsX(isVisible() && centralWidget() ? centralWidget()->width() : width());
}

// Shown, the client's height is read directly from the central widget.
double NameList::scaleHeight() const {
    if (isVisible() && centralWidget())
        return ui::pixelsToTwipsY(centralWidget()->height());
    // Hidden, the menu bar's preferred height is taken off the window height: at 96 dots per inch,
    // 700 pixels less a 20-pixel bar give 680 pixels, 10200 twips.
    const int menu = menuBar() ? menuBar()->sizeHint().height() : 0;
    return ui::pixelsToTwipsY(height() - menu);
}

// Only the width changes; the height stays in pixels as it is.
void NameList::setFormWidth(double twips) { resize(ui::twipsToPixelsX(twips), height()); }

// Measured in the window's font, not a control's, then converted to twips so it can be set through
// setControlRect.
double NameList::textWidthTwips(const QString &text) const {
    return ui::pixelsToTwipsX(QFontMetrics(font()).horizontalAdvance(text));
}

} // namespace songlist
