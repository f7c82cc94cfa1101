// Every window of the program, opened offscreen at the program's fonts: each caption, button,
// check box, group title and grid header shows its whole text inside its control, measured
// with the control's own font.
#include "EveryWindow.h"

#include "core/InputForm.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/ui/QtPrompts.h"
#include "player/PlayForm.h"
#include "player/PlayListFiles.h"
#include "reports/RichTextForm.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>
#include <QTreeView>

namespace ui = platform::ui;

namespace {

QString shownText(QString text) {
    // "&&" shows as "&"; a single "&" marks the access key and shows nothing.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(1), QLatin1Char('&'));
    return text;
}

struct Cut {
    std::string where;
    int need = 0;
    int have = 0;
};

void checkButton(QAbstractButton *b, QList<Cut> &cuts, const QString &where) {
    const QString text = shownText(b->text());
    if (text.isEmpty())
        return;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = text;
    QStyle::SubElement part = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox *>(b))
        part = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton *>(b))
        part = QStyle::SE_RadioButtonContents;
    const QRect room = b->style()->subElementRect(part, &opt, b);
    int need = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        need = std::max(need, b->fontMetrics().horizontalAdvance(line));
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    if (need > room.width() || lines * b->fontMetrics().height() > b->height())
        cuts.append({where.toStdString(), need, room.width()});
}

void checkLabel(QLabel *l, QList<Cut> &cuts, const QString &where) {
    const QString text = l->text();
    if (text.isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(text))
        return;
    const QRect room = l->contentsRect();
    const QFontMetrics fm = l->fontMetrics();
    if (l->wordWrap()) {
        const int need = l->heightForWidth(room.width());
        if (need > room.height())
            cuts.append({(where + QStringLiteral(" (height)")).toStdString(), need, room.height()});
        return;
    }
    const QString shown = l->buddy() ? shownText(text) : text;
    int need = 0;
    const QStringList lines = shown.split(QLatin1Char('\n'));
    for (const QString &line : lines)
        need = std::max(need, fm.horizontalAdvance(line));
    if (need > room.width())
        cuts.append({where.toStdString(), need, room.width()});
    if (int(lines.size()) * fm.height() > room.height() + fm.leading())
        cuts.append(
            {(where + QStringLiteral(" (height)")).toStdString(), int(lines.size()) * fm.height(), room.height()});
}

// A caption may wrap at word breaks inside its column (the grid's head grows for it); no word
// may be wider than the column and the lines must fit the head's height. The head paints with
// the model's alignment when it gives one: without the wrap flag there, the caption must fit on
// one line.
void checkHeader(QHeaderView *h, QList<Cut> &cuts, const QString &where) {
    if (!h->model() || h->isHidden())
        return;
    const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    const int height = h->height();
    const QFontMetrics fm(h->font());
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i) || h->sectionSize(i) == 0)
            continue;
        const QString text = h->model()->headerData(i, h->orientation(), Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        const QString what = where + QStringLiteral(" column \"") + text + QLatin1Char('"');
        const int room = h->sectionSize(i) - margin;
        const QVariant painted = h->model()->headerData(i, h->orientation(), Qt::TextAlignmentRole);
        const int flags = painted.isValid() ? painted.toInt() : int(h->defaultAlignment());
        if (!(flags & Qt::TextWordWrap)) {
            if (fm.horizontalAdvance(text) > room)
                cuts.append({(what + QStringLiteral(" (one line)")).toStdString(), fm.horizontalAdvance(text) + margin,
                             h->sectionSize(i)});
            continue;
        }
        int widest = 0;
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = std::max(widest, fm.horizontalAdvance(word));
        if (widest > room)
            cuts.append({what.toStdString(), widest + margin, h->sectionSize(i)});
        const QRect r =
            fm.boundingRect(QRect(0, 0, std::max(1, room), 100000), int(Qt::AlignCenter | Qt::TextWordWrap), text);
        const int need = r.height() + 2; // the lines and the head's frame
        if (need > height)
            cuts.append({(what + QStringLiteral(" (height)")).toStdString(), need, height});
    }
}

// A list box's text is drawn in its edit field and cut at its edges.
void checkCombo(QComboBox *b, QList<Cut> &cuts, const QString &where) {
    if (b->isEditable() || b->currentText().isEmpty())
        return;
    QStyleOptionComboBox opt;
    opt.initFrom(b);
    opt.editable = false;
    opt.frame = b->hasFrame();
    opt.currentText = b->currentText();
    const QRect room = b->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, b);
    const QFontMetrics fm = b->fontMetrics();
    if (fm.horizontalAdvance(opt.currentText) > room.width())
        cuts.append({where.toStdString(), fm.horizontalAdvance(opt.currentText), room.width()});
    if (fm.height() > room.height())
        cuts.append({(where + QStringLiteral(" (height)")).toStdString(), fm.height(), room.height()});
}

bool isButton(QWidget *c) {
    return qobject_cast<QPushButton *>(c) || qobject_cast<QCheckBox *>(c) || qobject_cast<QRadioButton *>(c);
}

// Buttons and check boxes that stand on one another: each needs its own room to be read and hit.
void checkOverlaps(QWidget *window, QList<Cut> &cuts) {
    QList<QWidget *> shown;
    for (QWidget *c : window->findChildren<QWidget *>())
        if (!c->isHidden() && c->window() == window && isButton(c) && c->isVisibleTo(window))
            shown.append(c);
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if (shown[i]->parentWidget() == shown[j]->parentWidget() &&
                shown[i]->geometry().intersects(shown[j]->geometry()))
                cuts.append({(window->objectName() + QLatin1Char('.') + shown[i]->objectName() +
                              QStringLiteral(" overlaps ") + shown[j]->objectName())
                                 .toStdString(),
                             0, 0});
}

QList<Cut> cutTexts(QWidget *window) {
    QList<Cut> cuts;
    checkOverlaps(window, cuts);
    const QString name = window->objectName();
    for (QWidget *c : window->findChildren<QWidget *>()) {
        if (c->window() != window || !c->isVisibleTo(window))
            continue;
        const QString where = name + QLatin1Char('.') + c->objectName() + QLatin1Char(' ') +
                              QString::fromLatin1(c->metaObject()->className());
        if (auto *b = qobject_cast<QAbstractButton *>(c);
            b && (qobject_cast<QPushButton *>(c) || qobject_cast<QCheckBox *>(c) || qobject_cast<QRadioButton *>(c)))
            checkButton(b, cuts, where);
        else if (auto *l = qobject_cast<QLabel *>(c))
            checkLabel(l, cuts, where);
        else if (auto *g = qobject_cast<QGroupBox *>(c); g && !g->title().isEmpty()) {
            const int need = g->fontMetrics().horizontalAdvance(shownText(g->title())) + 16;
            if (need > g->width())
                cuts.append({where.toStdString(), need, g->width()});
        } else if (auto *h = qobject_cast<QHeaderView *>(c))
            checkHeader(h, cuts, where);
        else if (auto *combo = qobject_cast<QComboBox *>(c))
            checkCombo(combo, cuts, where);
        else if (auto *t = qobject_cast<QPlainTextEdit *>(c);
                 t && t->isReadOnly() && t->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
            // A box that cannot scroll must show all its lines.
            const QRectF last = t->document()->documentLayout()->blockBoundingRect(t->document()->lastBlock());
            const int need = int(std::ceil(last.bottom() + t->document()->documentMargin()));
            if (need > t->viewport()->height())
                cuts.append({(where + QStringLiteral(" (lines)")).toStdString(), need, t->viewport()->height()});
        }
    }
    return cuts;
}

std::string describe(const QList<Cut> &cuts) {
    std::string s;
    for (const Cut &c : cuts)
        s += "  " + c.where + ": needs " + std::to_string(c.need) + " px, has " + std::to_string(c.have) + "\n";
    return s;
}

class TextFitTest : public EveryWindowTest {
protected:
    void expectFits(QWidget *window) {
        const QList<Cut> cuts = cutTexts(window);
        EXPECT_TRUE(cuts.isEmpty()) << window->objectName().toStdString() << " cuts:\n" << describe(cuts);
    }
};

TEST_F(TextFitTest, EveryWindowShowsEachTextWhole) {
    forEveryWindow([this](QWidget *window) { expectFits(window); });
}

// Each value a grid shows whole in its cell, as the cell draws it: inside the item's margins,
// the last pixel given to the grid line.
void checkCells(QTableView *t, QList<Cut> &cuts, const QString &where) {
    const int margin = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
    const QFontMetricsF fm(t->font(), t);
    for (int c = 0; c < t->model()->columnCount(); ++c) {
        if (t->isColumnHidden(c))
            continue;
        const int room = t->horizontalHeader()->sectionSize(c) - (t->showGrid() ? 1 : 0) - margin;
        for (int r = 0; r < t->model()->rowCount(); ++r) {
            const QString text = t->model()->index(r, c).data().toString();
            if (text.trimmed().isEmpty())
                continue;
            const int need = int(std::ceil(fm.horizontalAdvance(text)));
            if (need > room)
                cuts.append({(where + QStringLiteral(" \"") + t->model()->headerData(c, Qt::Horizontal).toString() +
                              QStringLiteral("\" value \"") + text + QLatin1Char('"'))
                                 .toStdString(),
                             need, room});
        }
    }
}

// Tablet mode draws the main grid and the sort box in a larger font: the headings, the values a
// column usually holds and the sort box's text show whole in it, and the headings and the sort
// box again once back in desktop mode.
TEST_F(TextFitTest, TheMainGridShowsItsHeadingsAndUsualValuesWholeInBothModes) {
    open();
    auto *songs = w->Data1->recordset();
    songs->edit();
    const std::pair<const char *, QVariant> usual[] = {
        {"Year", "1999"},
        {"TrackText", "12"},
        {"Rating", "*****"},
        {"Composer", "Benny Andersson"},
        {"Genre", "Pop"},
        {"FileType", "FLAC"},
        {"FileSize", "10.5 MB"},
        {"Duration", "00:03:21"},
        {"bitRate", "320kbps"},
        {"ID", "A17"},
        {"BPM", "128"},
        {"Date2_Desc", "Gift"},
        {"Date2", QDateTime(QDate(2023, 11, 30), QTime(0, 0))},
        {"DateUpdated", QDateTime(QDate(2024, 12, 28), QTime(20, 58, 58))},
        {"MiscField1_Desc", "Mood"},
        {"MiscField1", "Calm"},
        {"Notes", "A note"},
    };
    for (const auto &[field, value] : usual)
        songs->setValue(QString::fromLatin1(field), value);
    songs->update();
    w->Data1->refresh();
    w->show();
    for (const bool tablet : {true, false}) {
        if (tablet)
            w->TabletMode_Click();
        else
            w->DesktopMode_Click();
        QCoreApplication::processEvents();
        QList<Cut> cuts = cutTexts(w);
        // The desktop widths are the designed ones, narrower than some of these values.
        if (tablet)
            checkCells(w->Table1, cuts, QStringLiteral("NameList.Table1"));
        EXPECT_TRUE(cuts.isEmpty()) << (tablet ? "tablet" : "desktop") << " mode cuts:\n" << describe(cuts);
        // Every heading fits its column on one line, so the head is one line high.
        EXPECT_EQ(w->Table1->horizontalHeader()->height(), w->Table1->horizontalHeader()->sizeHint().height())
            << (tablet ? "tablet" : "desktop");
    }
}

// 1366 x 768 at 150 %: 910 x 512 logical pixels, less a panel of 30 at the top.
const QRect SmallScreen(0, 30, 910, 482);

// Each control of a shown window lies whole on the window (or on the page of a window that
// scrolls); a window scrolls sideways (or up and down) only when it could not be made wider (or
// taller) within the screen.
QList<Cut> cutControls(QWidget *window, const QRect &area) {
    QList<Cut> cuts;
    const QString name = window->objectName();
    QWidget *page = window;
    if (auto *main = qobject_cast<QMainWindow *>(window))
        page = main->centralWidget();
    if (auto *scroll = window->findChild<QScrollArea *>(QStringLiteral("ScrollArea"))) {
        page = scroll->widget();
        QRect frame = window->frameGeometry();
        // Without a window manager, the title bar the fit allowed for.
        const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
        frame.setTop(std::min(frame.top(), window->geometry().top() - titleBar));
        if (scroll->horizontalScrollBar()->isVisible() && frame.width() < area.width())
            cuts.append({(name + QStringLiteral(" scrolls sideways")).toStdString(), page->width(),
                         scroll->viewport()->width()});
        if (scroll->verticalScrollBar()->isVisible() && frame.height() < area.height())
            cuts.append({(name + QStringLiteral(" scrolls up and down")).toStdString(), page->height(),
                         scroll->viewport()->height()});
    }
    for (QWidget *c : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (c->isWindow() || !c->isVisibleTo(window) || c->width() <= 0 || c->height() <= 0)
            continue;
        const QRect r = c->geometry();
        if (r.right() > page->rect().right())
            cuts.append({(name + QLatin1Char('.') + c->objectName() + QStringLiteral(" (right edge)")).toStdString(),
                         r.right() + 1, page->width()});
        if (r.bottom() > page->rect().bottom())
            cuts.append({(name + QLatin1Char('.') + c->objectName() + QStringLiteral(" (bottom)")).toStdString(),
                         r.bottom() + 1, page->height()});
    }
    return cuts;
}

TEST_F(TextFitTest, AtOneHundredAndFiftyPercentEveryControlIsWholeAndReachable) {
    ui::setAvailableScreenOverride(SmallScreen);
    forEveryWindow([](QWidget *window) {
        window->show();
        QCoreApplication::processEvents();
        // On a desktop, measured in the frame the window manager gave it (once it has).
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            static_cast<void>(
                QTest::qWaitFor([window] { return window->frameGeometry() != window->geometry(); }, 2000));
        // The picture window sizes its box from the screen's own size, which the area set here
        // does not change; its layout on this screen is held by the picture layout rules' tests.
        if (window->objectName() == QLatin1String("PictureForm"))
            return;
        const QList<Cut> cuts = cutControls(window, SmallScreen);
        EXPECT_TRUE(cuts.isEmpty()) << window->objectName().toStdString() << " cuts:\n" << describe(cuts);
    });
    ui::setAvailableScreenOverride(QRect());
}

// Beside the picture viewer on a small screen the main window stands at its minimum width,
// where the room right of the alphabet bar is narrower than the filter message: the message ran
// on past the window's edge ("Filter is limiting records d").
TEST_F(TextFitTest, TheFilterMessageShowsWholeInAWindowOfTheMinimumWidth) {
    open();
    w->show();
    w->resize(400, w->height()); // the resize rule widens it to its minimum
    QCoreApplication::processEvents();
    ASSERT_LT(w->width(), ui::twipsToPixelsX(songlist::NameList::MinimumWidth) + 10);
    for (const char *message :
         {"Filter is limiting records displayed.", "Showing selected records only.", "Hiding selected records."}) {
        w->lblFilterMsg->setText(QString::fromLatin1(message));
        w->lblFilterMsg->show();
        QCoreApplication::processEvents();
        QList<Cut> cuts = cutTexts(w);
        const QRect onClient(w->lblFilterMsg->mapTo(w->centralWidget(), QPoint(0, 0)), w->lblFilterMsg->size());
        if (!w->centralWidget()->rect().contains(onClient))
            cuts.append({"lblFilterMsg (the window's edge)", onClient.right() + 1, w->centralWidget()->width()});
        EXPECT_TRUE(cuts.isEmpty()) << message << ":\n" << describe(cuts);
    }
}

// The path box under the player is one row high: a long path shows both its ends in the row
// and whole in its tool tip, with no scroll bar over it.
TEST_F(TextFitTest, ThePlayersPathBoxShowsALongPathWithNoScrollBarOverIt) {
    ui::setAvailableScreenOverride(SmallScreen);
    open();
    const QString path = QStringLiteral("/home/someone/Music/A very long folder name for a collection of music/"
                                        "Another deeply nested folder with a long name/01 - The first song.mp3");
    player::PlayForm *p = ui::form<player::PlayForm>();
    p->lbSongURL->addItem(path);
    p->lbSongs->addItem(QStringLiteral("The first song <> Someone"));
    p->lbSongURL->setCurrentRow(0);
    p->show();
    QCoreApplication::processEvents();
    QListWidget *box = p->lbSongURL;
    EXPECT_FALSE(box->horizontalScrollBar()->isVisible());
    const QRect row = box->visualItemRect(box->item(0));
    EXPECT_LE(row.right(), box->viewport()->rect().right()) << "the row runs on past the box";
    EXPECT_GE(row.height(), box->fontMetrics().height());
    EXPECT_LE(row.bottom(), box->viewport()->rect().bottom()) << "the row is cut at the bottom";
    QHelpEvent tip(QEvent::ToolTip, row.center(), box->viewport()->mapToGlobal(row.center()));
    QCoreApplication::sendEvent(box->viewport(), &tip);
    EXPECT_EQ(QToolTip::text(), path);
    ui::unloadForm(p);
    ui::flushUnloadedForms();
    ui::setAvailableScreenOverride(QRect());
}

// A path as wide as the song box under the grid wrapped onto a fifth row, below the box's edge,
// and the file name was lost there: each line keeps to its row, a long path losing the middle
// of its folder, never its file name.
TEST_F(TextFitTest, TheSongBoxShowsALongPathOnItsLastRowWithTheFileNameWhole) {
    ui::setAvailableScreenOverride(SmallScreen);
    open();
    const QString folder = QStringLiteral("/home/someone/Music/") +
                           QStringLiteral("A very long folder name for a collection of music/").repeated(3);
    const QString file = QStringLiteral("01 - The first song of the album.mp3");
    w->Data1->recordset()->edit();
    w->Data1->recordset()->setValue(QStringLiteral("PathName"), folder);
    w->Data1->recordset()->setValue(QStringLiteral("FileName"), file);
    w->Data1->recordset()->update();
    w->Data1->refresh();
    w->Data1->moveFirst();
    w->show();
    QCoreApplication::processEvents();
    const QList<Cut> cuts = cutTexts(w);
    EXPECT_TRUE(cuts.isEmpty()) << describe(cuts);
    const QStringList rows = w->txtName->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(rows.size(), 4) << w->txtName->toPlainText().toStdString();
    EXPECT_TRUE(rows.last().startsWith(QStringLiteral("/home/someone/"))) << rows.last().toStdString();
    EXPECT_TRUE(rows.last().endsWith(QLatin1Char('/') + file)) << rows.last().toStdString();
    const int room = w->txtName->viewport()->width() - 2 * int(w->txtName->document()->documentMargin());
    for (const QString &row : rows)
        EXPECT_LE(w->txtName->fontMetrics().horizontalAdvance(row), room) << row.toStdString();
    ui::setAvailableScreenOverride(QRect());
}

// The report box follows the window in both directions: whatever its size, the box keeps its
// margins inside the window and ends above the buttons.
TEST_F(TextFitTest, TheReportBoxFollowsTheWindowInBothDirections) {
    ui::setAvailableScreenOverride(SmallScreen);
    reports::RichTextForm *f = ui::form<reports::RichTextForm>();
    f->show();
    QCoreApplication::processEvents();
    const int margin = ui::twipsToPixelsX(14970 - 156 - 14580); // the designed right margin
    for (const QSize size :
         {f->size(), QSize(700, 400), QSize(880, 300), QSize(500, 450), QSize(1300, 900), QSize(900, 470)}) {
        f->resize(size);
        QCoreApplication::processEvents();
        const QRect box = f->RichTextBox->geometry();
        const std::string what = std::to_string(f->width()) + "x" + std::to_string(f->height());
        EXPECT_TRUE(f->rect().contains(box)) << what;
        EXPECT_NEAR(f->width() - box.right() - 1, margin, 2) << what << ": the box's right margin";
        EXPECT_LT(box.bottom(), f->cmdClose->y()) << what;
        EXPECT_GT(box.width(), f->width() / 2) << what;
    }
    ui::unloadForm(f);
    ui::flushUnloadedForms();
    ui::setAvailableScreenOverride(QRect());
}

// The open dialogs (Qt's own) sized their detail columns to bare texts: a song's size, type and
// date showed cut ("23....KiB", "MP3...dio"). Each column of a typical folder's entries shows
// whole, the four columns side by side within the dialog.
TEST_F(TextFitTest, TheOpenDialogsShowEachColumnOfATypicalEntryWhole) {
    QDir(tmp.path()).mkdir(QStringLiteral("Music"));
    for (const char *name : {"Some Song Name - Artist.mp3", "Catalogue.mdb"}) {
        QFile f(tmp.file(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(23.4 * 1024 * 1024))); // "23.4 MiB", sparse
    }
    QStringList seen;
    ui::ScopedModalHook hook([&](QDialog *d) {
        auto *view = d->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_TRUE(view) << "not Qt's own dialog";
        // The folder is read in the background: its entries, then their details.
        const auto loaded = [view] {
            const QAbstractItemModel *m = view->model();
            const QModelIndex root = view->rootIndex();
            if (m->rowCount(root) == 0)
                return false;
            for (int r = 0; r < m->rowCount(root); ++r)
                if (m->index(r, 2, root).data().toString().isEmpty())
                    return false;
            return true;
        };
        for (int i = 0; i < 200 && !loaded(); ++i)
            QTest::qWait(25);
        ASSERT_TRUE(loaded());
        const QAbstractItemModel *m = view->model();
        for (int r = 0; r < m->rowCount(view->rootIndex()); ++r) {
            QStringList row;
            for (int c = 0; c < 4; ++c)
                row << m->index(r, c, view->rootIndex()).data().toString();
            seen << row.join(QStringLiteral(" | "));
        }
        QHeaderView *head = view->header();
        int width = 0;
        for (int c = 0; c < 4; ++c) {
            const std::string column = m->headerData(c, Qt::Horizontal).toString().toStdString();
            const int need = static_cast<QAbstractItemView *>(view)->sizeHintForColumn(c);
            EXPECT_LE(need, head->sectionSize(c)) << d->windowTitle().toStdString() << ", column " << column;
            EXPECT_LE(head->sectionSizeHint(c), head->sectionSize(c)) << column << " heading";
            width += head->sectionSize(c);
        }
        EXPECT_LE(width, view->viewport()->width()) << d->windowTitle().toStdString() << ": a column past the view";
        const int columnsEnd = view->viewport()->mapToGlobal(QPoint(width - 1, 0)).x();
        EXPECT_LE(columnsEnd, ui::availableScreenRect(d).right())
            << d->windowTitle().toStdString() << ": past the screen";
    });
    ui::QtPrompts qt;
    ui::FileDialogRequest database;
    database.title = QStringLiteral("Open database file");
    database.filter = QStringLiteral("Database files (*.mdb)|*.mdb|All Files (*.*)|*.*");
    database.initialDir = tmp.path();
    database.fileMustExist = true;
    qt.openFile(database);
    ui::FileDialogRequest music = database;
    music.title = QStringLiteral("Select a music file");
    music.filter = QStringLiteral("Music files (*.mp3;*.m4a;*.wma;*.wav;*.flac;*.ogg;*.mp4;*.aac)|"
                                  "*.mp3;*.m4a;*.wma;*.wav;*.flac;*.ogg;*.mp4;*.aac|All Files (*.*)|*.*");
    qt.openFile(music);
    qt.browseFolder({QStringLiteral("Select a Folder"), tmp.path(),
                     QStringLiteral("Add a Folder of Music Files including subfolders")});
    const std::string shown = seen.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(seen.filter(QStringLiteral("Catalogue.mdb | ")).size(), 1) << shown;
    EXPECT_EQ(seen.filter(QStringLiteral("Some Song Name - Artist.mp3 | ")).size(), 1) << shown;
    EXPECT_EQ(seen.filter(QStringLiteral("Music | ")).size(), 3) << shown;
}

TEST_F(TextFitTest, TheLongestPromptShowsWhole) {
    open();
    QList<Cut> cuts;
    ui::ScopedModalHook hook([&](QDialog *d) {
        cuts = cutTexts(d);
        d->reject();
    });
    modMain::ShowInputForm(player::PlayListFiles::prefixPrompt(), QStringLiteral("File location prefix?"),
                           QStringLiteral("this machine"));
    EXPECT_TRUE(cuts.isEmpty()) << describe(cuts);
}

} // namespace
