#include "platform/ui/Forms.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>

namespace platform::ui {

// ---------------------------------------------------------------- twips

int twipsToPixels(double twips, double dpi) { return static_cast<int>(std::lround(twips * dpi / TwipsPerInch)); }

double pixelsToTwips(int pixels, double dpi) { return dpi > 0 ? pixels * TwipsPerInch / dpi : 0; }

double screenDpiX() {
    const QScreen *s = QGuiApplication::primaryScreen();
    return s && s->logicalDotsPerInchX() > 0 ? s->logicalDotsPerInchX() : 96.0;
}

bool isShortScreenAt120Dpi(double logicalDpi, double pixelRatio, int logicalHeight) {
    const double ratio = pixelRatio > 0 ? pixelRatio : 1.0;
    const int twipsPerPixel = logicalDpi > 0 ? qRound(TwipsPerInch / (logicalDpi * ratio)) : 0;
    const int screenLines = qRound(logicalHeight * ratio);
    return twipsPerPixel == 12 && screenLines < 800;
}

bool isShortScreenAt120Dpi(const QWidget *w) {
    const QScreen *qs = w ? w->screen() : QGuiApplication::primaryScreen();
    return isShortScreenAt120Dpi(screenDpiX(), qs ? qs->devicePixelRatio() : 1.0, screenRect(w).height());
}

double screenDpiY() {
    const QScreen *s = QGuiApplication::primaryScreen();
    return s && s->logicalDotsPerInchY() > 0 ? s->logicalDotsPerInchY() : 96.0;
}

int twipsToPixelsX(double twips) { return twipsToPixels(twips, screenDpiX()); }
int twipsToPixelsY(double twips) { return twipsToPixels(twips, screenDpiY()); }
double pixelsToTwipsX(int pixels) { return pixelsToTwips(pixels, screenDpiX()); }
double pixelsToTwipsY(int pixels) { return pixelsToTwips(pixels, screenDpiY()); }

QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width), twipsToPixelsY(height));
}

void placeTwips(QWidget *w, int left, int top, int width, int height) {
    if (w)
        w->setGeometry(twipsRect(left, top, width, height));
}

void setClientSizeTwips(QWidget *w, int width, int height) {
    if (w)
        w->setFixedSize(twipsToPixelsX(width), twipsToPixelsY(height));
}

QSizeF rulesWindowTwips(const QWidget *w) {
    return {pixelsToTwipsX(w->width()) + RulesFrameWidth, pixelsToTwipsY(w->height()) + RulesFrameHeight};
}

// ---------------------------------------------------------------- placement

QRect screenRect(const QWidget *w) {
    const QScreen *s = w ? w->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

namespace {
QRect &availableOverride() {
    static QRect area;
    return area;
}
} // namespace

QRect availableScreenRect(const QWidget *w) {
    if (!availableOverride().isEmpty())
        return availableOverride();
    const QScreen *s = w ? w->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

void setAvailableScreenOverride(const QRect &area) { availableOverride() = area; }

QRect fitInside(const QRect &r, const QRect &area) {
    QRect out(r.topLeft(), QSize(std::min(r.width(), area.width()), std::min(r.height(), area.height())));
    out.moveLeft(std::clamp(out.left(), area.left(), area.left() + area.width() - out.width()));
    out.moveTop(std::clamp(out.top(), area.top(), area.top() + area.height() - out.height()));
    return out;
}

namespace {
// Brings a control of the scrolled page into view when it takes the focus from the keyboard (Tab,
// an access key) or from the program. Not when a press of the mouse gives it: the control is
// under the pointer already, and a page scrolled between the press and the release would take
// the button from under it, so that the click pressed nothing.
class FocusIntoView : public QObject {
public:
    explicit FocusIntoView(QScrollArea *area) : QObject(area), area_(area) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (e->type() != QEvent::FocusIn || static_cast<QFocusEvent *>(e)->reason() == Qt::MouseFocusReason)
            return false;
        auto *now = qobject_cast<QWidget *>(watched);
        if (now && area_->widget() && area_->widget()->isAncestorOf(now))
            area_->ensureWidgetVisible(now);
        return false;
    }

private:
    QScrollArea *area_;
};

// Moves the controls of a window without a layout onto a page of `designed` size in a scroll area
// that fills the window; each control keeps its place on the page and its visibility.
QScrollArea *scrollControls(QWidget *window, const QSize &designed) {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ScrolledControls"));
    page->setFixedSize(designed);
    const QObjectList children = window->children();
    for (QObject *o : children) {
        auto *control = qobject_cast<QWidget *>(o);
        if (!control || control->isWindow())
            continue;
        const bool shown = !control->isHidden();
        const QRect place = control->geometry();
        control->setParent(page);
        control->setGeometry(place);
        control->setVisible(shown);
    }
    auto *area = new QScrollArea(window);
    area->setObjectName(QStringLiteral("ScrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus); // a click on the page's background takes no control's focus
    area->setWidget(page);
    new FocusIntoView(area);
    auto *fill = new QVBoxLayout(window);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(area);
    return area;
}
} // namespace

QWidget *controlsParent(QWidget *window) {
    if (!window)
        return nullptr;
    if (auto *area = window->findChild<QScrollArea *>(QStringLiteral("ScrollArea"), Qt::FindDirectChildrenOnly)) {
        if (QWidget *page = area->widget(); page && page->objectName() == QLatin1String("ScrolledControls"))
            return page;
    }
    return window;
}

void setDesignedSize(QWidget *window, const QSize &size) {
    if (!window)
        return;
    window->setFixedSize(size);
    if (auto *area = window->findChild<QScrollArea *>(QStringLiteral("ScrollArea"), Qt::FindDirectChildrenOnly)) {
        if (QWidget *page = area->widget(); page && page->objectName() == QLatin1String("ScrolledControls"))
            page->setFixedSize(size);
    }
    if (window->isVisible())
        fitOnScreen(window);
}

namespace {
// Until its native window exists Qt places a window by its frame, as asked. From then until the
// window manager has framed it (a dialog tied to its opener before it shows, a window just
// mapped) Qt knows no frame and places the client area there instead: the window manager would
// stand the title bar above the place asked for, or push the window back down onto the screen.
bool frameNotYetKnown(const QWidget *w) {
    return w->isWindow() && w->testAttribute(Qt::WA_WState_Created) && w->windowHandle() &&
           w->frameGeometry() == w->geometry();
}

// A hidden window's place and size reach its native window only as it shows, as the client
// area's. Just before that (the show event comes first) its native window is given the window's
// size and the frame's place, so that Qt finds nothing left to hand on.
class FrameAtShow : public QObject {
public:
    static void ensure(QWidget *w) {
        if (!w->findChild<QObject *>(name(), Qt::FindDirectChildrenOnly))
            new FrameAtShow(w);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override {
        auto *w = static_cast<QWidget *>(parent());
        if (watched != w || e->type() != QEvent::Show)
            return false;
        if (frameNotYetKnown(w)) {
            w->windowHandle()->resize(w->size());
            w->windowHandle()->setFramePosition(w->pos());
        }
        w->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    explicit FrameAtShow(QWidget *w) : QObject(w) {
        setObjectName(name());
        w->installEventFilter(this);
    }
    static QString name() { return QStringLiteral("FrameAtShow"); }
};

// A window placed while Qt knows no frame gets its frame there: at once when it is on the
// screen, else as it shows.
void keepFramePlace(QWidget *w) {
    if (!w->testAttribute(Qt::WA_Moved) || !frameNotYetKnown(w))
        return;
    if (w->isVisible())
        w->windowHandle()->setFramePosition(w->pos());
    else
        FrameAtShow::ensure(w);
}
} // namespace

void moveFrameTo(QWidget *window, QPoint to) {
    if (!window)
        return;
    window->move(to);
    keepFramePlace(window);
}

namespace {
QMargins frameOf(const QWidget *w) {
    const QRect outer = w->frameGeometry();
    const QRect client = w->geometry();
    return {client.left() - outer.left(), client.top() - outer.top(), outer.right() - client.right(),
            outer.bottom() - client.bottom()};
}

// The frame a window will get before the window manager has framed it: the one it gave a window
// of the program already on the screen, of fixed size or not as this one is where there is such
// a window (one that can be resized may have a grip along its bottom, taken as wide as its other
// borders otherwise); else a title bar as the style draws one, which is what must stay
// reachable. The style's is taller than many window managers' (at 125 % a window remembered near
// the bottom of the screen would be moved up for nothing).
QMargins expectedFrame(const QWidget *window) {
    const auto fixed = [](const QWidget *w) { return w->minimumSize() == w->maximumSize(); };
    std::optional<QMargins> other;
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        if (w == window || !w->isVisible() || (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog))
            continue;
        QMargins frame = frameOf(w);
        if (frame.isNull())
            continue;
        if (fixed(w) == fixed(window))
            return frame;
        if (!other) {
            frame.setBottom(frame.left());
            other = frame;
        }
    }
    return other.value_or(QMargins(0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0));
}
} // namespace

namespace {
// The frame a window has, or will have once the window manager has framed it.
QMargins knownOrExpectedFrame(const QWidget *window) {
    const QMargins frame = frameOf(window);
    return frame.isNull() ? expectedFrame(window) : frame;
}
} // namespace

QSize availableClientSize(const QWidget *window) {
    return availableScreenRect(window).size().shrunkBy(knownOrExpectedFrame(window));
}

void fitOnScreen(QWidget *window) {
    if (!window)
        return;
    const QMargins frame = knownOrExpectedFrame(window);
    const QRect area = availableScreenRect(window);
    const auto fit = [&](const QSize &size) { return fitInside(QRect(window->pos(), size.grownBy(frame)), area); };
    const auto innerOf = [&](const QRect &fitted) { return fitted.size().shrunkBy(frame); };
    QRect fitted = fit(window->size());
    QSize inner = innerOf(fitted);
    if (inner != window->size()) {
        // A window whose controls are placed at fixed positions cannot lay them out smaller: its
        // controls move into a scrolled area of the designed size, so that every one of them (the
        // Save and Cancel buttons along the bottom) stays reachable.
        // A window shown again, or given a new designed size, has its page already.
        const QScrollArea *scrolled =
            window->findChild<QScrollArea *>(QStringLiteral("ScrollArea"), Qt::FindDirectChildrenOnly);
        const QSize designed = scrolled && scrolled->widget() ? scrolled->widget()->size() : window->size();
        if (!scrolled && (inner.width() < window->minimumWidth() || inner.height() < window->minimumHeight()) &&
            !window->layout())
            scrolled = scrollControls(window, designed);
        if (scrolled) {
            // The scroll bar of one direction takes room from the other: a window that can be
            // that much wider (or taller) within the screen is, so the page scrolls one way only
            // and no control is cut at the right edge (or the bottom).
            // One pixel more: at a fractional scale the window system may round the window's
            // size down by part of a pixel.
            QSize roomy = designed;
            if (inner.height() < designed.height())
                roomy.rwidth() += scrolled->verticalScrollBar()->sizeHint().width() + 1;
            if (inner.width() < designed.width())
                roomy.rheight() += scrolled->horizontalScrollBar()->sizeHint().height() + 1;
            fitted = fit(roomy);
            inner = innerOf(fitted);
        }
        // A window of fixed size is fixed to its design, not to a size larger than the screen.
        window->setMinimumSize(window->minimumSize().boundedTo(inner));
        window->setMaximumSize(window->maximumSize().expandedTo(inner));
        window->resize(inner);
    }
    // A window that was never placed is left where the window manager puts it. One placed by
    // its own code once its native window existed opens with its frame at that place too.
    if (!window->testAttribute(Qt::WA_Moved))
        return;
    if (fitted.topLeft() != window->pos())
        window->move(fitted.topLeft());
    keepFramePlace(window);
}

namespace {
// The outer size: the frame is known only once the window has been shown.
QSize outerSize(const QWidget *w) { return w->isVisible() ? w->frameGeometry().size() : w->size(); }
} // namespace

void centreOnScreen(QWidget *w) {
    if (!w)
        return;
    const QRect s = screenRect(w);
    const QSize size = outerSize(w);
    moveFrameTo(w, QPoint(s.left() + (s.width() - size.width()) / 2, s.top() + (s.height() - size.height()) / 2));
}

void centreOnOwner(QWidget *w, const QWidget *owner) {
    if (!w)
        return;
    if (!owner || !owner->isVisible()) {
        centreOnScreen(w);
        return;
    }
    const QRect o = owner->frameGeometry();
    const QSize size = outerSize(w);
    moveFrameTo(w, QPoint(o.left() + (o.width() - size.width()) / 2, o.top() + (o.height() - size.height()) / 2));
}

void setTopTwips(QWidget *w, int twips) {
    if (w)
        moveFrameTo(w, QPoint(w->x(), screenRect(w).top() + twipsToPixelsY(twips)));
}

void moveKeepingOnScreen(QWidget *window, QPoint to, int minimumWidth) {
    if (!window)
        return;
    const QRect area = availableScreenRect(window);
    const int frame = outerSize(window).width() - window->width();
    const int areaRight = area.left() + area.width();
    int width = window->width();
    if (to.x() + frame + width > areaRight) {
        width = std::max({areaRight - to.x() - frame, minimumWidth, window->minimumWidth()});
        to.setX(std::max(area.left(), std::min(to.x(), areaRight - frame - width)));
    }
    if (width != window->width())
        window->resize(width, window->height());
    moveFrameTo(window, to);
}

// ---------------------------------------------------------------- fonts

void applyScreenFont(QWidget *window, const QString &fontName, int pointSize) {
    if (!window || fontName.isEmpty())
        return;
    const auto controls = window->findChildren<QWidget *>();
    for (QWidget *c : controls) {
        try {
            QFont f = c->font();
            f.setFamily(fontName);
            if (pointSize > 0)
                f.setPointSize(pointSize);
            c->setFont(f);
        } catch (...) {
            // a control that cannot take the font keeps its own
        }
    }
}

// ---------------------------------------------------------------- loaded windows

namespace {
QList<QPointer<QWidget>> &loaded() {
    static QList<QPointer<QWidget>> list;
    return list;
}

void prune() {
    loaded().removeIf([](const QPointer<QWidget> &p) { return p.isNull(); });
}

bool removeLoaded(QWidget *w) {
    prune();
    return loaded().removeIf([w](const QPointer<QWidget> &p) { return p.data() == w; }) > 0;
}
} // namespace

void registerForm(QWidget *w) {
    if (!w || isLoaded(w))
        return;
    loaded().append(w);
}

QWidget *loadedForm(const QString &name) {
    prune();
    for (const auto &p : loaded())
        if (p->objectName() == name)
            return p.data();
    return nullptr;
}

bool isLoaded(const QString &name) { return loadedForm(name) != nullptr; }

bool isLoaded(const QWidget *w) {
    prune();
    for (const auto &p : loaded())
        if (p.data() == w)
            return true;
    return false;
}

int loadedCount() {
    prune();
    return static_cast<int>(loaded().size());
}

QList<QWidget *> loadedForms() {
    prune();
    QList<QWidget *> out;
    for (const auto &p : loaded())
        out.append(p.data());
    return out;
}

void detail::formClosed(QWidget *w) {
    // A window that unloadForm is closing is destroyed by unloadForm once close() has returned.
    if (removeLoaded(w) && !unloadingForm(w))
        w->deleteLater();
}

namespace {
QList<const QWidget *> &unloading() {
    static QList<const QWidget *> list;
    return list;
}
} // namespace

bool unloadingForm(const QWidget *w) { return w && unloading().contains(w); }

bool unloadForm(QWidget *w) {
    if (!w || !isLoaded(w))
        return true;
    QPointer<QWidget> guard(w);
    unloading().append(w);
    const bool closed = w->close();
    unloading().removeOne(w);
    if (!closed)
        return false;
    if (guard) {
        removeLoaded(guard.data());
        // Posted here, at the level of the command that unloads the window, and not from inside
        // its close event: Qt then destroys the window only once that command has returned to
        // the event loop. Posted one level deeper, the next event processing inside the command
        // (a progress window painting itself) would destroy the window, with its menus and the
        // action still running the command.
        guard->deleteLater();
    }
    return true;
}

bool unloadForm(const QString &name) { return unloadForm(loadedForm(name)); }

void unloadAllForms() {
    const auto all = loadedForms();
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        unloadForm(*it);
}

void flushUnloadedForms() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QString detail::formName(const QMetaObject &mo) {
    const QString full = QString::fromLatin1(mo.className());
    const qsizetype i = full.lastIndexOf(QLatin1String("::"));
    return i < 0 ? full : full.mid(i + 2);
}

// ---------------------------------------------------------------- modal show

namespace {
ModalHook &modalHook() {
    static ModalHook hook;
    return hook;
}
} // namespace

void setModalHook(ModalHook hook) { modalHook() = std::move(hook); }

bool hasModalHook() { return static_cast<bool>(modalHook()); }

ScopedModalHook::ScopedModalHook(ModalHook hook) : previous_(modalHook()) { setModalHook(std::move(hook)); }

ScopedModalHook::~ScopedModalHook() { setModalHook(std::move(previous_)); }

namespace {
// The window a modal dialog belongs to: its owner when the caller names one, else the window the
// user is working in (a modal window open above the others first), else, when no window is
// active (no window manager, or the program is in the background), the last loaded window on
// the screen.
QWidget *openingWindow(const QDialog *dialog, const QWidget *owner) {
    const QWidget *opener = owner;
    if (!opener)
        opener = QApplication::activeModalWidget();
    if (!opener || opener == dialog)
        opener = QApplication::activeWindow();
    if (!opener || opener == dialog) {
        opener = nullptr;
        const QList<QWidget *> forms = loadedForms();
        for (auto it = forms.crbegin(); it != forms.crend() && !opener; ++it)
            if (*it != dialog && (*it)->isWindow() && (*it)->isVisible())
                opener = *it;
    }
    return opener ? const_cast<QWidget *>(opener->window()) : nullptr;
}

// Keeps the dialog with the window that opened it: the window manager stacks it above that
// window, and hides and shows it with it, so that neither is left alone on the screen.
void tieToOpener(QDialog *dialog, const QWidget *opener) {
    if (!opener || !opener->windowHandle())
        return;
    if (!dialog->windowHandle())
        dialog->createWinId();
    if (QWindow *handle = dialog->windowHandle())
        handle->setTransientParent(opener->windowHandle());
}

// When a modal window closes, the window manager gives the keyboard to a window of its own
// choosing. Where the window below closes right after (a box answered in a window's unload, a
// box that ends a command), that choice can fall on the window just going, and then no window
// has the keyboard until the user clicks one. So once the event loop has control back, the
// window the dialog belonged to asks for the keyboard, unless it has closed as well (its own
// opener asks then), another modal window stands above it, or a window shown since the dialog
// closed is taking the keyboard itself.
void giveKeyboardBack(QWidget *opener) {
    if (!opener)
        return;
    const auto shownWindows = [] {
        QSet<const QWidget *> shown;
        for (const QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
                shown.insert(w);
        return shown;
    };
    QTimer::singleShot(0, opener, [opener, before = shownWindows(), shownWindows] {
        const QWidget *modal = QApplication::activeModalWidget();
        if (!opener->isVisible() || (modal && modal != opener) || !shownWindows().subtract(before).isEmpty())
            return;
        opener->activateWindow();
    });
}
} // namespace

int showModal(QDialog *dialog, const QWidget *owner) {
    if (!dialog)
        return QDialog::Rejected;
    if (owner)
        centreOnOwner(dialog, owner);
    const QPointer<QWidget> opener = openingWindow(dialog, owner);
    tieToOpener(dialog, opener);
    QPointer<QDialog> guard(dialog);
    ModalHook hook = modalHook();
    if (!hook && QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // Nobody could ever answer this window: it closes at once, as by its close box.
        qWarning("showModal: no modal hook on the offscreen platform; closing %s", qPrintable(dialog->objectName()));
        hook = [](QDialog *) {};
    }
    if (hook) {
        QTimer::singleShot(0, dialog, [guard, hook] {
            if (!guard)
                return;
            try {
                hook(guard.data());
            } catch (...) {
                // a failing hook must not leave the modal loop running
            }
            if (guard && guard->isVisible())
                guard->close();
            // Some dialogs ignore the close box (a message box without a Cancel button, a window
            // whose store failed); a window's reject would only close it again.
            if (guard && guard->isVisible())
                guard->done(QDialog::Rejected);
        });
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    const int result = dialog->exec();
    giveKeyboardBack(opener);
    return result;
}

void showModeless(QWidget *w, const QWidget *owner) {
    if (!w)
        return;
    // Tied before it is shown: the window manager reads the tie as the window appears, and one
    // made afterwards never reaches it, so the owner could cover the window.
    if (owner && owner->windowHandle() && w->isWindow()) {
        if (!w->windowHandle())
            w->winId();
        if (QWindow *handle = w->windowHandle())
            handle->setTransientParent(owner->windowHandle());
    }
    w->show();
}

void showModelessPainted(QWidget *w, const QWidget *owner) {
    showModeless(w, owner);
    const QPointer<QWidget> guard(w);
    const auto waiting = [&guard] {
        return guard && guard->isVisible() && !(guard->windowHandle() && guard->windowHandle()->isExposed());
    };
    if (waiting()) {
        // The ticks wake the wait when no event comes, so it ends on time.
        QTimer tick;
        tick.start(10);
        QElapsedTimer waited;
        waited.start();
        while (waiting() && waited.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    // Exposed is not yet on the screen under every window manager: a round trip through the
    // window system, with the event loop run before and after it, lets the window manager finish
    // showing the window and the paint reach the screen before the job holds the event loop.
    QGuiApplication::sync();
    if (guard && guard->isVisible())
        guard->repaint();
}

} // namespace platform::ui
