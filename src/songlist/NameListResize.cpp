// The main window's resize rule, and the desktop and tablet modes it lays the controls out for.
#include "songlist/NameList.h"

#include "core/AppState.h"
#include "core/SettingsRows.h"

#include <QComboBox>
#include <QDateTime>
#include <QFontMetricsF>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include <algorithm>

namespace songlist {

namespace ui = platform::ui;
using core::SettingsRows;

// ============================================================================ resize rule

void NameList::Form_Resize() {
    if (resizing_)
        return;
    const QScopedValueRollback<bool> reset(resizing_, true);
    if (!isMinimized())
        layoutForSize(formWidth(), scaleWidth(), scaleHeight());
    // Docking resizes the window; the guard keeps that resize from running this rule, and the
    // window manager's answer brings no new size: the controls are laid out for it here.
    const QSize before = size();
    dockBesidePics3();
    if (size() != before && !isMinimized())
        layoutForSize(formWidth(), scaleWidth(), scaleHeight());
}

void NameList::layoutForSize(double W, double innerW, double innerH) {
    const TwRect header = controlRect(lblHeader);
    if (innerH - header.Height <= 0)
        return;
    if (W < MinimumWidth) {
        innerW += MinimumWidth - W;
        W = MinimumWidth;
        const bool was = resizing_;
        resizing_ = true;
        setFormWidth(W);
        resizing_ = was;
    }
    auto set = [&](QWidget *w, auto &&change) {
        TwRect r = controlRect(w);
        change(r);
        setControlRect(w, r);
        return r;
    };
    // Right-aligned, but never over the alphabet bar of a narrow window. Where the room right of
    // the bar is narrower than the message, it keeps inside the window, on two lines in the band
    // above the row of buttons (the window's minimum width beside the picture viewer).
    const TwRect alpha = controlRect(FrameAlpha);
    set(lblFilterMsg, [&](TwRect &r) {
        r.Left = std::max(W - FilterMessageWidth - 300, alpha.Left + alpha.Width + 100);
        r.Width = std::min(FilterMessageWidth, innerW - r.Left - 100);
        const bool twoLines = r.Width < FilterMessageWidth;
        r.Top = twoLines ? 0 : 60;
        r.Height = twoLines ? controlRect(cmdShowAll).Top : 285;
    });
    // The details box shows its four lines whole in its font at any scale (a box too short for
    // them scrolled its text under the wheel); what they need beyond its designed height is
    // taken from the grid, so that the controls below stay clear of each other.
    const double nameHeight = std::max(NameBoxHeight, ui::pixelsToTwipsY(txtName->heightForLines(4)));
    const double extra = nameHeight - NameBoxHeight;
    const TwRect grid = set(Table1, [&](TwRect &r) {
        const double h = innerH - header.Height - 80 - extra;
        if (h > 23)
            r.Height = h;
        r.Width = innerW - controlRect(lblMargin).Width;
    });
    const double gridBottom = grid.Top + grid.Height;
    const double bottomRow = gridBottom + 340 + 1030 + extra;
    const double B = controlRect(cmdDelete).Width;

    const TwRect name = set(txtName, [&](TwRect &r) {
        r.Top = gridBottom + 80;
        r.Width = grid.Width - 200;
        r.Height = nameHeight;
    });
    set(txtSongAddedToPlaylist, [&](TwRect &r) {
        r.Top = name.Top;
        r.Left = name.Left + name.Width / 2 - r.Width / 2;
    });
    set(TextBackground, [&](TwRect &r) {
        r.Top = name.Top - 55;
        r.Width = grid.Width;
        r.Height = name.Height + 110;
    });
    set(cmdShowArtistSongs, [&](TwRect &r) {
        // Between the detail box and the bottom row of buttons, touching neither.
        r.Top = name.Top + name.Height + 60;
        r.Left = name.Left + name.Width / 2 - r.Width / 2;
    });
    const TwRect sort = set(cmbSort, [&](TwRect &r) { r.Left = grid.Left + grid.Width - r.Width; });
    set(lblSort, [&](TwRect &r) { r.Left = sort.Left - r.Width / 2; });
    const TwRect song = set(cmdSortSong, [&](TwRect &r) { r.Left = sort.Left + r.Width / 2 + 100; });
    set(cmdSortArtist, [&](TwRect &r) { r.Left = song.Left + song.Width + 100; });
    const TwRect locate = controlRect(txtLocate);
    set(lblCategory, [&](TwRect &r) {
        r.Left = locate.Left + locate.Width + 100;
        r.Width = sort.Left - r.Left - 50;
    });
    // Laid out by hand: the bottom row of buttons, a line a button.
    // clang-format off
    set(cmdDelete, [&](TwRect &r) { r.Top = bottomRow; r.Left = W / 2 - 2 * B - 200; });
    set(cmdAdd, [&](TwRect &r) { r.Top = bottomRow; r.Left = W / 2 - B - 100; });
    set(cmdEdit, [&](TwRect &r) { r.Top = bottomRow; r.Left = W / 2 + 100; });
    set(cmdExit, [&](TwRect &r) { r.Top = bottomRow; r.Left = W / 2 + B + 200; });
    // clang-format on
    const TwRect selected = set(cmdShowSelected, [&](TwRect &r) { r.Top = bottomRow - 75; });
    set(lblSelectedCount, [&](TwRect &r) {
        r.Top = bottomRow + 190;
        r.Left = selected.Left + 150;
    });
    const TwRect play = set(cmdPlay, [&](TwRect &r) {
        r.Top = bottomRow;
        r.Left = W - r.Width - 400;
    });
    set(cmdPlayAll, [&](TwRect &r) {
        r.Top = bottomRow;
        r.Left = play.Left - r.Width;
    });
}

void NameList::dockBesidePics3() {
    QWidget *pics = ui::loadedForm(QStringLiteral("Pics3"));
    if (!pics || !pics->isVisible() || !isMaximized())
        return;
    // The part of the screen free of panels stands for the screen; the sizes are outer ones.
    const QRect area = ui::availableScreenRect(this);
    showNormal();
    pics->move(area.topLeft());
    const int picsWidth = pics->frameGeometry().width();
    const QSize frame = frameGeometry().size() - size();
    resize(area.width() - picsWidth - frame.width(), area.height() - ui::twipsToPixelsY(600) - frame.height());
    // A screen with less room right of the viewer than the window's minimum width keeps the
    // window whole on it, over the viewer's edge.
    ui::moveKeepingOnScreen(this, QPoint(area.left() + picsWidth, area.top()), ui::twipsToPixelsX(MinimumWidth));
}

// ============================================================================ modes

namespace {

QFont modeFont(QFont f, bool tablet, const QString &fontName) {
    if (!fontName.isEmpty())
        f.setFamily(fontName);
    f.setBold(!tablet);
    f.setPointSize(tablet ? 14 : 8);
    return f;
}

// How much wider the grid's text runs in the tablet font than in the desktop font of the same
// family. The tablet font is larger but not bold, so the ratio of the point sizes would
// overstate it; the fonts' own advances over letters and digits tell it.
double tabletGrowth(const QFont &tabletFont, const QWidget *on) {
    const QFont desktopFont = modeFont(tabletFont, false, QString());
    const QString sample = QStringLiteral("abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789");
    const qreal desktop = QFontMetricsF(desktopFont, on).horizontalAdvance(sample);
    return desktop > 0 ? QFontMetricsF(tabletFont, on).horizontalAdvance(sample) / desktop : 1;
}

// The widest value a field usually holds, where its values have a set form (as the import and
// the editor write them): in tablet mode its column shows at least that whole.
QHash<QString, QString> usualWidestValues() {
    const QDateTime updated(QDate(2000, 12, 28), QTime(20, 58, 58));
    const QString date = ui::GridModel::displayText(updated.date());
    return {
        {QStringLiteral("Selected"), QStringLiteral("x")},
        {QStringLiteral("Year"), QStringLiteral("0000")},
        {QStringLiteral("TrackText"), QStringLiteral("00")},
        {QStringLiteral("Rating"), QStringLiteral("*****")},
        {QStringLiteral("FileType"), QStringLiteral("FLAC")},
        {QStringLiteral("FileSize"), QStringLiteral("00.0 MB")},
        {QStringLiteral("Duration"), QStringLiteral("00:00:00")},
        {QStringLiteral("Bitrate"), QStringLiteral("000kbps")},
        {QStringLiteral("BPM"), QStringLiteral("000")},
        {QStringLiteral("PurchaseDate"), date},
        {QStringLiteral("Date2"), date},
        {QStringLiteral("DateUpdated"), ui::GridModel::displayText(updated)},
    };
}

} // namespace

void NameList::applyModeSettings(bool tablet, const QString &fontName) {
    Table1->setRowHeightTwips(tablet ? 400 : 225.0709);
    Table1->setFont(modeFont(Table1->font(), tablet, fontName));
    // The column widths stay the desktop ones (the layout file keeps those); tablet mode shows
    // them wider by as much as its font runs wider.
    if (tablet)
        Table1->setWidthScale(tabletGrowth(Table1->font(), Table1), usualWidestValues());
    else
        Table1->setWidthScale(1);
    cmbSort->setFont(modeFont(cmbSort->font(), tablet, fontName));
    // The sort box is as tall as the search box beside it, so the larger font's text keeps
    // clear of its frame.
    TwRect sort = controlRect(cmbSort);
    sort.Height = tablet ? 400 : 315;
    setControlRect(cmbSort, sort);
    TwRect r = controlRect(txtLocate);
    r.Height = tablet ? 400 : 285;
    setControlRect(txtLocate, r);
    txtLocate->setFont(modeFont(txtLocate->font(), tablet, fontName));
    TabletMode->setEnabled(!tablet);
    DesktopMode->setEnabled(tablet);
}

void NameList::setTabletMode(bool tablet) {
    core::g().TabletModeOn = tablet;
    applyModeSettings(tablet, QStringLiteral("Arial"));
    SettingsRows::writeBool(QString::fromLatin1(SettingsRows::Tablet), tablet);
}

void NameList::TabletMode_Click() { setTabletMode(true); }

void NameList::DesktopMode_Click() { setTabletMode(false); }

} // namespace songlist
