// The forms run time: twips, the loaded-windows registry, the modal show and its test hook,
// placement, the screen font and the hourglass.
#include "platform/ui/Forms.h"
#include "common/TestEnv.h"
#include "platform/ui/MousePointer.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <functional>

using namespace platform::ui;

namespace {

// A window with a load handler (its constructor) and an unload handler that count their runs.
class CountingForm : public Form<QDialog> {
    Q_OBJECT
public:
    static inline int loads = 0;
    static inline int unloads = 0;
    static inline bool refuseClose = false;
    CountingForm() {
        ++loads;
        button = new QPushButton(QStringLiteral("Go"), this);
        button->setObjectName(QStringLiteral("button"));
        connect(button, &QPushButton::clicked, this, [this] { close(); });
    }
    QPushButton *button;

protected:
    void closeEvent(QCloseEvent *e) override {
        if (refuseClose) {
            e->ignore();
            return;
        }
        Form<QDialog>::closeEvent(e);
    }
    void formUnload() override { ++unloads; }
};

class OtherForm : public Form<QDialog> {
    Q_OBJECT
};

class FormsTest : public OrvalisTest {
protected:
    void SetUp() override {
        OrvalisTest::SetUp();
        CountingForm::loads = CountingForm::unloads = 0;
        CountingForm::refuseClose = false;
    }
    void TearDown() override {
        CountingForm::refuseClose = false;
        unloadAllForms();
        flushUnloadedForms();
        setModalHook({});
        setAvailableScreenOverride(QRect());
        OrvalisTest::TearDown();
    }
};

// Expects a shown window's frame, once a window manager has framed it, to stand at `asked`.
void expectFrameAt(QWidget &w, QPoint asked) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const bool unframed = QGuiApplication::platformName() == QLatin1String("offscreen");
    const auto standsAsked = [&] {
        const QPoint at = w.frameGeometry().topLeft();
        // One pixel either way: the window system rounds a fractional scale's pixels.
        return (unframed || w.frameGeometry() != w.geometry()) && std::abs(at.x() - asked.x()) <= 1 &&
               std::abs(at.y() - asked.y()) <= 1;
    };
    EXPECT_TRUE(QTest::qWaitFor(standsAsked, 3000))
        << "asked " << asked.x() << "," << asked.y() << ", frame at " << w.frameGeometry().x() << ","
        << w.frameGeometry().y() << ", client area at " << w.geometry().x() << "," << w.geometry().y();
}

} // namespace

// ---------------------------------------------------------------- twips

TEST(Twips, ConvertAtTheGivenDpi) {
    // Laid out by hand: the cases, four to a line.
    // clang-format off
    struct Case { double twips; double dpi; int pixels; };
    const Case cases[] = {
        {1440, 96, 96}, {15, 96, 1}, {7275, 96, 485}, {0, 96, 0},
        {1440, 120, 120}, {1440, 144, 144}, {1000, 96, 67}, {-15, 96, -1},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(twipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " twips at " << c.dpi;
    EXPECT_DOUBLE_EQ(pixelsToTwips(1, 96), 15.0);
    EXPECT_DOUBLE_EQ(pixelsToTwips(120, 120), 1440.0);
}

TEST(Twips, FollowTheScreensLogicalDpi) {
    EXPECT_EQ(twipsToPixelsX(1440), qRound(screenDpiX()));
    EXPECT_EQ(twipsToPixelsY(2880), qRound(2 * screenDpiY()));
    EXPECT_NEAR(pixelsToTwipsX(twipsToPixelsX(4944)), 4944, 15);
    const QRect r = twipsRect(1440, 720, 2880, 1440);
    EXPECT_EQ(r.width(), twipsToPixelsX(2880));
    EXPECT_EQ(r.top(), twipsToPixelsY(720));
}

// ---------------------------------------------------------------- registry

TEST_F(FormsTest, FirstTouchLoadsLaterTouchesFindTheSameWindow) {
    EXPECT_EQ(findForm<CountingForm>(), nullptr);
    CountingForm *a = form<CountingForm>();
    CountingForm *b = form<CountingForm>();
    EXPECT_EQ(a, b);
    EXPECT_EQ(CountingForm::loads, 1);
    EXPECT_EQ(a->objectName(), "CountingForm");
    EXPECT_EQ(loadedForm("CountingForm"), a);
    EXPECT_TRUE(isLoaded("CountingForm"));
    form<OtherForm>();
    EXPECT_EQ(loadedCount(), 2);
    EXPECT_EQ(loadedForms(), (QList<QWidget *>{a, findForm<OtherForm>()}));
}

TEST_F(FormsTest, UnloadRunsTheUnloadHandlerAndTheNextTouchLoadsAFreshWindow) {
    form<CountingForm>();
    EXPECT_TRUE(unloadForm("CountingForm"));
    EXPECT_EQ(CountingForm::unloads, 1);
    EXPECT_EQ(loadedCount(), 0);
    EXPECT_FALSE(isLoaded("CountingForm"));
    form<CountingForm>();
    EXPECT_EQ(CountingForm::loads, 2);
    EXPECT_EQ(loadedCount(), 1);
    // Unloading a window that is not loaded does nothing.
    EXPECT_TRUE(unloadForm("NoSuchWindow"));
}

TEST_F(FormsTest, ClosingAWindowUnloadsItAndDestroysItLater) {
    QPointer<CountingForm> w = form<CountingForm>();
    w->show();
    w->button->click(); // the window's own handler closes it
    EXPECT_EQ(CountingForm::unloads, 1);
    EXPECT_EQ(loadedCount(), 0);
    ASSERT_FALSE(w.isNull()); // still usable until the event loop runs
    flushUnloadedForms();
    EXPECT_TRUE(w.isNull());
}

TEST_F(FormsTest, AWindowUnloadedByACommandLivesUntilTheCommandHasReturned) {
    // A command run from the window's own menu or button, inside the event loop, unloads the
    // window and then lets the event loop run (a progress window painting itself, a box): the
    // window, whose action or button is still on the stack, must not be destroyed there.
    QPointer<CountingForm> w = form<CountingForm>();
    w->show();
    bool aliveAfterEvents = false;
    bool aliveAfterABox = false;
    QEventLoop loop;
    QTimer::singleShot(0, w->button, [&] {
        unloadForm(w.data());
        QCoreApplication::processEvents();
        aliveAfterEvents = !w.isNull();
        QEventLoop box; // a modal box's own loop
        QTimer::singleShot(0, &box, &QEventLoop::quit);
        box.exec();
        aliveAfterABox = !w.isNull();
        loop.quit();
    });
    loop.exec();
    EXPECT_EQ(CountingForm::unloads, 1);
    EXPECT_FALSE(isLoaded(QStringLiteral("CountingForm")));
    EXPECT_TRUE(aliveAfterEvents);
    EXPECT_TRUE(aliveAfterABox);
    flushUnloadedForms();
    EXPECT_TRUE(w.isNull()) << "destroyed once the event loop has it back";
}

TEST_F(FormsTest, AWindowThatRefusesToCloseStaysLoaded) {
    form<CountingForm>();
    CountingForm::refuseClose = true;
    EXPECT_FALSE(unloadForm("CountingForm"));
    EXPECT_TRUE(isLoaded("CountingForm"));
    EXPECT_EQ(CountingForm::unloads, 0);
}

TEST_F(FormsTest, UnloadAllUnloadsEveryWindow) {
    form<CountingForm>();
    form<OtherForm>();
    unloadAllForms();
    EXPECT_EQ(loadedCount(), 0);
    EXPECT_EQ(CountingForm::unloads, 1);
}

// ---------------------------------------------------------------- modal show

TEST_F(FormsTest, ModalHookActsOnTheShownWindow) {
    CountingForm *w = form<CountingForm>();
    bool wasVisible = false, wasModal = false;
    ScopedModalHook hook([&](QDialog *d) {
        wasVisible = d->isVisible();
        wasModal = d->isModal();
        static_cast<CountingForm *>(d)->button->click();
    });
    showModal(w);
    EXPECT_TRUE(wasVisible);
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(CountingForm::unloads, 1);
}

TEST_F(FormsTest, AHookThatLeavesTheWindowOpenDoesNotBlock) {
    QDialog d;
    int calls = 0;
    ScopedModalHook hook([&](QDialog *) { ++calls; });
    EXPECT_EQ(showModal(&d), QDialog::Rejected);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(FormsTest, WithoutAHookTheOffscreenModalShowClosesAtOnce) {
    ASSERT_FALSE(hasModalHook());
    form<CountingForm>();
    showModal(findForm<CountingForm>());
    EXPECT_EQ(CountingForm::unloads, 1);
}

TEST_F(FormsTest, NestedModalWindowsReachTheHookInTurn) {
    QStringList seen;
    ScopedModalHook hook([&](QDialog *d) {
        seen << d->objectName();
        if (d->objectName() == "outer") {
            QDialog inner;
            inner.setObjectName("inner");
            showModal(&inner);
        }
        d->accept();
    });
    QDialog outer;
    outer.setObjectName("outer");
    EXPECT_EQ(showModal(&outer), QDialog::Accepted);
    EXPECT_EQ(seen, (QStringList{"outer", "inner"}));
}

// ---------------------------------------------------------------- placement and font

TEST_F(FormsTest, CentresOnTheScreenAndOnTheOwner) {
    QWidget w;
    w.resize(200, 100);
    centreOnScreen(&w);
    const QRect s = screenRect(&w);
    EXPECT_EQ(w.x(), s.left() + (s.width() - 200) / 2);
    EXPECT_EQ(w.y(), s.top() + (s.height() - 100) / 2);

    QWidget owner;
    owner.setGeometry(100, 100, 400, 300);
    owner.show();
    QWidget child;
    child.resize(100, 50);
    centreOnOwner(&child, &owner);
    EXPECT_EQ(child.geometry().center().x(), owner.frameGeometry().center().x());
    EXPECT_NEAR(child.geometry().center().y(), owner.frameGeometry().center().y(), 1);

    setTopTwips(&child, 1000);
    EXPECT_EQ(child.y(), s.top() + twipsToPixelsY(1000));

    // Placed once its native window exists but before a window manager has framed it (a modal
    // dialog is tied to its opener first): its frame, title bar included, stands where asked,
    // not its client area with the title bar above it.
    QWidget early;
    early.resize(200, 100);
    early.createWinId();
    centreOnScreen(&early);
    setTopTwips(&early, 1500);
    const QPoint asked = early.pos();
    early.show();
    expectFrameAt(early, asked);
}

TEST_F(FormsTest, EveryWindowOpensInsideTheAvailableScreenArea) {
    // 1366 x 768 at 150 %: 910 x 512 logical pixels, less a panel of 30 at the top.
    const QRect area(0, 30, 910, 482);
    setAvailableScreenOverride(area);
    const int titleBar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);

    // Designed larger than the screen, with a fixed size, placed partly off it, its buttons
    // along the bottom.
    Form<QDialog> big;
    big.setFixedSize(1200, 770);
    auto *save = new QPushButton(QStringLiteral("Save"), &big);
    save->setGeometry(20, 730, 100, 30);
    auto *hidden = new QLabel(QStringLiteral("shown later"), &big);
    hidden->hide();
    big.move(200, 100);
    big.show();
    EXPECT_LE(big.width(), area.width());
    EXPECT_LE(big.height() + titleBar, area.height());
    EXPECT_GE(big.x(), area.left());
    EXPECT_GE(big.y(), area.top()) << "the title bar stays on the screen";
    EXPECT_LE(big.x() + big.width(), area.right() + 1);
    EXPECT_LE(big.y() + titleBar + big.height(), area.bottom() + 1);
    // Every control stays reachable: the design scrolls inside the smaller window.
    auto *scroll = big.findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->widget()->size(), QSize(1200, 770));
    EXPECT_EQ(save->window(), &big);
    EXPECT_EQ(save->geometry(), QRect(20, 730, 100, 30)) << "its place on the designed page";
    EXPECT_TRUE(hidden->isHidden()) << "a hidden control stays hidden";
    scroll->ensureWidgetVisible(save);
    const QRect onWindow(save->mapTo(&big, QPoint(0, 0)), save->size());
    EXPECT_TRUE(big.rect().contains(onWindow));
    // A click on a button the page shows only in part presses it: the focus the press gives
    // does not scroll the page from under the pointer before the release. The keyboard's focus
    // still brings its control into view.
    int saves = 0;
    QObject::connect(save, &QPushButton::clicked, &big, [&saves] { ++saves; });
    auto *first = new QPushButton(QStringLiteral("First"), scroll->widget());
    first->setGeometry(20, 20, 100, 30);
    first->show();
    big.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&big));
    first->setFocus();
    QScrollBar *down = scroll->verticalScrollBar();
    down->setValue(745 - scroll->viewport()->height()); // the lower half of Save is cut off
    const QPoint onTop = save->mapTo(&big, QPoint(50, 5));
    ASSERT_TRUE(big.rect().contains(onTop));
    const int scrolledTo = down->value();
    QTest::mouseClick(big.windowHandle(), Qt::LeftButton, {}, onTop);
    EXPECT_EQ(saves, 1) << "the press scrolled the page by " << down->value() - scrolledTo;
    EXPECT_EQ(down->value(), scrolledTo);
    first->setFocus();
    down->setValue(0);
    save->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(big.rect().contains(QRect(save->mapTo(&big, QPoint(0, 0)), save->size())));

    // Shown modally, too, its native window made before it is fitted (as a dialog tied to the
    // window that opened it has): its frame stands where it was fitted, inside the area.
    Form<QDialog> tall;
    tall.resize(400, 900);
    tall.move(50, 40);
    tall.createWinId();
    QRect modalGeometry, modalFrame;
    ScopedModalHook hook([&](QDialog *d) {
        expectFrameAt(*d, d->pos());
        modalGeometry = d->geometry();
        modalFrame = d->frameGeometry();
    });
    showModal(&tall);
    EXPECT_GE(modalFrame.top(), area.top()) << "the title bar stays on the screen";
    EXPECT_LE(modalGeometry.bottom(), area.bottom());
    EXPECT_EQ(modalGeometry.width(), 400);

    // Only too tall: the window is wider by the scroll bar, so the page scrolls up and down
    // but never sideways, and its rightmost control is whole.
    Form<QDialog> narrow;
    narrow.setFixedSize(600, 700);
    auto *right = new QPushButton(QStringLiteral("Right"), &narrow);
    right->setGeometry(500, 20, 100, 30);
    narrow.move(100, 40);
    narrow.show();
    QApplication::processEvents();
    auto *narrowScroll = narrow.findChild<QScrollArea *>();
    ASSERT_TRUE(narrowScroll);
    EXPECT_FALSE(narrowScroll->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(narrowScroll->verticalScrollBar()->isVisible());
    EXPECT_GE(narrowScroll->viewport()->width(), 600) << "the rightmost control is cut";
    EXPECT_LE(narrow.x() + narrow.width(), area.right() + 1);

    // A window that fits keeps its designed place and size, also one its own code placed once
    // its native window existed.
    Form<QDialog> small;
    small.setFixedSize(300, 200);
    small.createWinId();
    small.move(120, 140);
    small.show();
    EXPECT_EQ(small.pos(), QPoint(120, 140));
    EXPECT_EQ(small.size(), QSize(300, 200));
    expectFrameAt(small, QPoint(120, 140));

    // As does one placed just above the area's bottom: the window manager frames it as it framed
    // the window of its kind already shown, not with a title bar as tall as the style's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return small.frameGeometry() != small.geometry(); }));
    const int frameHeight = small.frameGeometry().height() - small.height();
    Form<QDialog> low;
    low.setFixedSize(300, 200);
    const QPoint lowAt(120, area.bottom() + 1 - frameHeight - 200);
    low.move(lowAt);
    low.show();
    EXPECT_EQ(low.pos(), lowAt);
    expectFrameAt(low, lowAt);
}

// A window moved sideways (the main window making room for the picture viewer) keeps its frame
// on the screen: narrowed to the room left, but at its minimum width against the right edge.
// The frame counts: under a window manager it adds borders around the window's own width.
TEST_F(FormsTest, AWindowMovedRightIsNarrowedToTheRoomLeftButNeverBelowItsMinimumWidth) {
    struct Case {
        const char *what;
        QRect area;
        int width;       // before the move
        bool keepsWidth; // else narrowed; below the minimum it stands at the right edge
    };
    const Case cases[] = {
        {"100 %, 1280 x 720, a window that fits", QRect(0, 0, 1280, 720), 900, true},
        {"100 %, 1280 x 720, as wide as the screen", QRect(0, 0, 1280, 720), 1274, false},
        // 1366 x 768 at 150 %, less a panel of 30 at the top.
        {"150 %, a window that fits", QRect(0, 30, 910, 482), 500, true},
        {"150 %, as wide as the screen", QRect(0, 30, 910, 482), 904, false},
    };
    const int to = 267; // just right of the viewer
    const int minimum = 673;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setAvailableScreenOverride(c.area);
        Form<QWidget> w;
        w.resize(c.width, 300);
        w.move(c.area.topLeft());
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const auto settled = [&](const std::function<bool()> &done) {
            for (int i = 0; i < 40 && !done(); ++i)
                QTest::qWait(50); // a window manager answers a move or resize when it gets to it
            return done();
        };
        settled([&] { return w.frameGeometry().topLeft() == c.area.topLeft(); });
        const int frame = w.frameGeometry().width() - w.width();
        const int room = c.area.right() + 1 - to - frame;
        moveKeepingOnScreen(&w, QPoint(to, c.area.top()), minimum);
        if (c.keepsWidth) {
            EXPECT_TRUE(settled([&] { return w.frameGeometry().left() == to; }));
            EXPECT_EQ(w.width(), c.width);
        } else if (room >= minimum) {
            EXPECT_TRUE(settled([&] { return w.frameGeometry().left() == to && w.width() == room; }))
                << w.frameGeometry().left() << " " << w.width() << ", room " << room;
        } else {
            EXPECT_TRUE(settled([&] { return w.width() == minimum; })) << w.width();
        }
        EXPECT_LE(w.frameGeometry().right(), c.area.right()) << "past the screen's right edge";
        EXPECT_GE(w.frameGeometry().left(), c.area.left());
    }
}

TEST_F(FormsTest, AModalDialogIsTiedToTheWindowThatOpenedIt) {
    QWidget opener;
    opener.setWindowTitle(QStringLiteral("Report"));
    opener.resize(300, 200);
    opener.show();
    ASSERT_TRUE(opener.windowHandle());

    QWindow *tiedTo = nullptr;
    ScopedModalHook hook(
        [&](QDialog *d) { tiedTo = d->windowHandle() ? d->windowHandle()->transientParent() : nullptr; });
    {
        QDialog dialog; // the owner named by the caller
        showModal(&dialog, &opener);
        EXPECT_EQ(tiedTo, opener.windowHandle());
    }
    {
        // No owner named and no window active: the last loaded window on the screen (a report
        // window's print dialog belongs to the report window, not to the main window below it).
        QApplication::setActiveWindow(nullptr);
        auto *main = form<OtherForm>();
        main->show();
        auto *report = form<CountingForm>();
        report->show();
        QApplication::setActiveWindow(nullptr);
        QDialog print;
        showModal(&print);
        EXPECT_EQ(tiedTo, report->windowHandle());
    }
    // The report window takes the keyboard back once its print dialog has closed; a window
    // manager may then refuse another window's own request, so the report and the main window
    // go before the opener asks for the keyboard.
    unloadForm(QStringLiteral("CountingForm"));
    unloadForm(QStringLiteral("OtherForm"));
    flushUnloadedForms();
    // Active, and still active once the window manager has dealt with the windows just closed.
    const auto activeAndSettled = [&opener] {
        for (int attempt = 0; attempt < 3; ++attempt) {
            opener.activateWindow();
            if (QTest::qWaitForWindowActive(&opener)) {
                // Clearing the active window above only told Qt: where the print dialog closed
                // before the window manager ever gave it the keyboard, the opener kept it all
                // along, no focus change came, and Qt would go on believing no window is active.
                if (!QApplication::activeWindow() && QGuiApplication::focusWindow() == opener.windowHandle())
                    QApplication::setActiveWindow(&opener);
                QTest::qWait(200);
                if (opener.isActiveWindow())
                    return true;
            }
        }
        return false;
    };
    if (!activeAndSettled())
        GTEST_SKIP() << "this platform does not activate windows";
    tiedTo = nullptr;
    QDialog dialog; // no owner named: the window the user works in
    showModal(&dialog);
    EXPECT_EQ(tiedTo, opener.windowHandle());
}

TEST_F(FormsTest, AWindowShownOverAJobIsOnTheScreenAndPaintedWhenTheShowReturns) {
    // A progress window over a job that never lets the event loop run: what the screen holds of
    // it once the show has returned is all the user sees of it until the job ends.
    QDialog window;
    window.setWindowTitle(QStringLiteral("Report is running..."));
    window.resize(300, 150);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::magenta);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    showModelessPainted(&window);
    ASSERT_TRUE(window.windowHandle() && window.windowHandle()->isExposed());
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(shown.rect().center()), QColor(Qt::magenta));
}

// The window was tied to its owner only after it had been shown, which the window manager never
// learns of: when the user went back to the owner during the job (a click, Alt+Tab), the progress
// window and the report shown after the job stayed hidden behind it.
TEST_F(FormsTest, AWindowShownOverAJobStaysAboveItsOwnerWhenTheUserGoesBackToIt) {
    const auto filled = [](QWidget &w, const QColor &colour) {
        QPalette palette = w.palette();
        palette.setColor(QPalette::Window, colour);
        w.setPalette(palette);
        w.setAutoFillBackground(true);
    };
    QWidget owner;
    owner.resize(600, 400);
    filled(owner, Qt::cyan);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QDialog window;
    window.resize(200, 120);
    filled(window, Qt::magenta);
    window.move(owner.geometry().center() - QPoint(100, 60));
    showModelessPainted(&window, &owner);
    ASSERT_TRUE(window.windowHandle());
    EXPECT_EQ(window.windowHandle()->transientParent(), owner.windowHandle());
    // Offscreen windows are not stacked; on a desktop the window is the one seen where the two
    // overlap, also after the owner was raised and made active.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    owner.raise();
    owner.activateWindow();
    QTest::qWait(500);
    const QPoint centre = window.geometry().center();
    const QImage seen = window.screen()->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage();
    ASSERT_FALSE(seen.isNull());
    EXPECT_EQ(seen.pixelColor(0, 0), QColor(Qt::magenta));
}

TEST_F(FormsTest, ScreenFontChangesTheNameOfEveryControlAndKeepsSizes) {
    QWidget window;
    auto *small = new QLabel("a", &window);
    auto *big = new QPushButton("b", &window);
    QFont f = big->font();
    f.setPointSize(20);
    big->setFont(f);
    small->setFont(QFont("Arial", 8));

    applyScreenFont(&window, "DejaVu Serif");
    EXPECT_EQ(small->font().family(), "DejaVu Serif");
    EXPECT_EQ(big->font().family(), "DejaVu Serif");
    EXPECT_EQ(small->font().pointSize(), 8);
    EXPECT_EQ(big->font().pointSize(), 20);

    applyScreenFont(&window, ""); // no name: nothing changes
    EXPECT_EQ(small->font().family(), "DejaVu Serif");

    applyScreenFont(&window, "DejaVu Sans", 8);
    EXPECT_EQ(big->font().pointSize(), 8);
}

// ---------------------------------------------------------------- hourglass

TEST_F(FormsTest, HourglassIsPutBackToThePointerItFound) {
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        HourglassPointer outer;
        EXPECT_EQ(mousePointer(), MousePointer::Hourglass);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        { HourglassPointer inner; }
        EXPECT_EQ(mousePointer(), MousePointer::Hourglass); // the inner guard found an hourglass
    }
    EXPECT_EQ(mousePointer(), MousePointer::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Setting the default twice does not pop someone else's cursor.
    setMousePointer(MousePointer::Hourglass);
    setMousePointer(MousePointer::Default);
    setMousePointer(MousePointer::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

#include "FormsTest.moc"
