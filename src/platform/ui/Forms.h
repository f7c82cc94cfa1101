#pragma once
// The forms run time the windows of the program rely on: single-instance windows reached by
// name (loaded when first touched, unloaded with their unload handler), the one road for
// showing a window modally (with a hook so tests can act on a shown window without blocking),
// twips, placement on the screen or the owner, and the screen font.
#include <QCloseEvent>
#include <QDialog>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>
#include <type_traits>
#include <utility>

namespace platform::ui {

// ---------------------------------------------------------------- twips
// Window and control measures are kept in twips (1440 per inch) and converted here at the
// screen's logical DPI: 15 twips per pixel at 96 DPI.
constexpr int TwipsPerInch = 1440;

int twipsToPixels(double twips, double dpi);
double pixelsToTwips(int pixels, double dpi);
// At the primary screen's logical DPI (96 when there is no screen).
double screenDpiX();
double screenDpiY();
int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
double pixelsToTwipsX(int pixels);
double pixelsToTwipsY(int pixels);
// A screen of fewer than 800 lines at 120 dots per inch, where the windows designed for larger
// screens open near its top. The lines and the density are the screen's own, also where the
// desktop is scaled: a 768-line screen at 125 % lays windows out in 614 lines of 96 dots per inch.
bool isShortScreenAt120Dpi(double logicalDpi, double pixelRatio, int logicalHeight);
// The same for the screen the widget stands on.
bool isShortScreenAt120Dpi(const QWidget *w);
// A rectangle given as left, top, width and height in twips, in pixels.
QRect twipsRect(int left, int top, int width, int height);
// Places a control (relative to its parent) from twips.
void placeTwips(QWidget *w, int left, int top, int width, int height);
// Names a control (its objectName, by which windows and tests find it) and places it in twips.
template <class W> W *named(W *w, const char *name, int left, int top, int width, int height) {
    w->setObjectName(QString::fromLatin1(name));
    placeTwips(w, left, top, width, height);
    return w;
}
// A new control of class T on `parent`, named and placed in twips; `args` go before the parent.
template <class T, class... Args>
T *make(QWidget *parent, const char *name, int left, int top, int width, int height, Args &&...args) {
    return named(new T(std::forward<Args>(args)..., parent), name, left, top, width, height);
}
// Where a control built from a window's table of controls is kept: the member that reaches it
// (set when the control is built), or none.
class ControlSlot {
public:
    ControlSlot() = default;
    template <class W> ControlSlot(W *&member) : set_([&member](QWidget *w) { member = qobject_cast<W *>(w); }) {}
    void operator()(QWidget *w) const {
        if (set_)
            set_(w);
    }

private:
    std::function<void(QWidget *)> set_;
};
// Gives a window a fixed client area of the given twips.
void setClientSizeTwips(QWidget *w, int width, int height);
// Resize rules written for a whole window, frame included, measure its client area with this
// frame (borders, and a title bar with its border, in twips). The window manager's own frame is
// not known when a window is first laid out and differs from one desktop to another: with a
// fixed frame a window opens laid out as it is after any resize.
constexpr double RulesFrameWidth = 120, RulesFrameHeight = 405;
// A window's width and height in twips as its resize rules measure them.
QSizeF rulesWindowTwips(const QWidget *w);

// ---------------------------------------------------------------- placement
// The screen a window is on (the primary screen before it is shown).
QRect screenRect(const QWidget *w);
// left = (screen width - width) / 2, top = (screen height - height) / 2.
void centreOnScreen(QWidget *w);
// Centres a window on its owner; on the screen when there is no owner.
void centreOnOwner(QWidget *w, const QWidget *owner);
// Moves a window so that its top stands `twips` below the top of its screen (tablet mode).
void setTopTwips(QWidget *w, int twips);
// Moves a top-level window so that its frame, the window manager's title bar included, stands
// at `to`, also while its native window exists but the window manager has not framed it yet
// (where Qt's own move would put the client area there). Every placement here goes through it.
void moveFrameTo(QWidget *window, QPoint to);
// Moves a top-level window's frame to `to` and keeps the frame, the window manager's borders
// included, inside the available screen area sideways: a window that would reach past the
// area's right edge is narrowed to the room left there, but its width (the frame's inside)
// never below `minimumWidth`; at that width it stands against the area's right edge, left of
// `to` (never past the area's left edge).
void moveKeepingOnScreen(QWidget *window, QPoint to, int minimumWidth);
// The part of a window's screen that windows may cover (without panels and docks), in the
// logical pixels windows are placed in. Tests set the area (an empty rectangle puts the
// screen's own back).
QRect availableScreenRect(const QWidget *w);
void setAvailableScreenOverride(const QRect &area);
// The rectangle shrunk to the area's size where it is larger, then moved inside the area.
QRect fitInside(const QRect &r, const QRect &area);
// Shrinks and moves a top-level window so that its frame, title bar included, lies inside the
// available screen area (before the window manager frames it, its frame is taken from a window
// it has framed already, else a title bar as the style draws one). A window that fits keeps its
// place and size; one the window manager places keeps that place. A window whose controls stand
// at fixed places and must shrink gets them in a scroll area of the designed size. Every window
// of the program is fitted when it opens (Form<> does it).
void fitOnScreen(QWidget *window);
// The largest client area a top-level window can have inside the available screen area: the
// area less the window's frame (before the window manager frames it, the frame fitOnScreen
// expects).
QSize availableClientSize(const QWidget *window);
// Gives a window of fixed size a new designed client size, as a window does that changes its
// own layout while open. Where fitOnScreen moved its controls into a scrolled page, the page
// takes the new size too (controls placed beyond the old one would be cut off there), and a
// shown window is fitted on the screen again.
void setDesignedSize(QWidget *window, const QSize &size);
// The widget whose children are a window's controls, in their order: the window itself, or the
// scrolled page fitOnScreen moved them onto.
QWidget *controlsParent(QWidget *window);

// ---------------------------------------------------------------- fonts
// Gives every control of `window` the font name, keeping each control's size unless
// `pointSize` is above 0. An empty name changes nothing; a control that refuses is skipped.
void applyScreenFont(QWidget *window, const QString &fontName, int pointSize = 0);

// ---------------------------------------------------------------- loaded windows
// A window is loaded when it is created (its constructor is its load handler), counted and
// found by its objectName while loaded, and unloaded by closing it: its unload handler runs and
// the window is destroyed once the event loop gets control back. Touching a window that is not
// loaded loads a fresh one.

// Adds a window to the loaded windows (objectName must be its name). form<T>() does this.
void registerForm(QWidget *w);
// The loaded window of that name, or nullptr.
QWidget *loadedForm(const QString &name);
bool isLoaded(const QString &name);
bool isLoaded(const QWidget *w);
// The number of loaded windows (the test whether another window is open).
int loadedCount();
// The loaded windows in load order.
QList<QWidget *> loadedForms();
// Unloads a window: its close event (and so its unload handler) runs; false when the window
// refused (ignored the close event). A window that is not loaded is left alone (true). The
// window is destroyed only after the command that unloads it has returned to the event loop, so
// a command may unload the window it was started from (its menu, its button) and go on.
bool unloadForm(QWidget *w);
bool unloadForm(const QString &name);
// True while unloadForm is closing `w`: a window that treats other closes (its close box, a
// click) as the user's can tell its caller's unload from them.
bool unloadingForm(const QWidget *w);
// Unloads every loaded window, the last loaded first.
void unloadAllForms();
// Destroys the windows already unloaded (tests call this between steps; the event loop does it
// by itself).
void flushUnloadedForms();

namespace detail {
void formClosed(QWidget *w);
QString formName(const QMetaObject &mo);
} // namespace detail

// The name a window class is reached by: its class name without namespace.
template <class T> QString formName() { return detail::formName(T::staticMetaObject); }

// The loaded window of class T, or nullptr.
template <class T> T *findForm() { return qobject_cast<T *>(loadedForm(formName<T>())); }

// The window of class T, loaded (constructed, so its load handler runs) when it is not loaded.
template <class T> T *form() {
    if (T *w = findForm<T>())
        return w;
    T *w = new T();
    w->setObjectName(formName<T>());
    registerForm(w);
    return w;
}

namespace detail {
// What a window class adds to its Qt base before Form's own handling: nothing, except on dialogs.
template <class Base, bool = std::is_base_of_v<QDialog, Base>> class FormBase : public Base {
public:
    using Base::Base;
};

// A dialog's reject (Escape, or a button wired to it) only hides the dialog: it would stay
// loaded, its unload handler would not run, and form<T>() would hand back the hidden window with
// what the user left in it. A reject closes the dialog as its close box does instead; the reject
// that QDialog's own close handling makes inside the close event hides it as before.
template <class Base> class FormBase<Base, true> : public Base {
public:
    using Base::Base;

    void reject() override {
        if (inCloseEvent_)
            Base::reject();
        else
            this->close();
    }

protected:
    void closeEvent(QCloseEvent *e) override {
        const bool outer = inCloseEvent_;
        inCloseEvent_ = true;
        Base::closeEvent(e);
        inCloseEvent_ = outer;
    }

private:
    bool inCloseEvent_ = false;
};
} // namespace detail

// Base of the program's windows: runs the window's unload handler when it closes (by code, by
// the close box or, on a dialog, by Escape) and then unloads it. Base is QDialog, QMainWindow or
// QWidget.
template <class Base> class Form : public detail::FormBase<Base> {
public:
    using detail::FormBase<Base>::FormBase;

    // Opens the window inside the available screen area: the designed or remembered rectangle
    // is shrunk and moved into it where it does not fit.
    void setVisible(bool visible) override {
        if (visible && this->isWindow() && !this->isVisible())
            fitOnScreen(this);
        Base::setVisible(visible);
    }

protected:
    // The unload handler. Runs once, after the close was accepted.
    virtual void formUnload() {}

    void closeEvent(QCloseEvent *e) override {
        detail::FormBase<Base>::closeEvent(e);
        if (!e->isAccepted())
            return;
        try {
            formUnload();
        } catch (...) {
            // an unload handler must not stop the window from closing
        }
        detail::formClosed(this);
    }
};

// ---------------------------------------------------------------- modal show
// Every modal show of the program goes through showModal. When `owner` is given the window is
// centred on it first. The dialog is tied to the window that opened it (`owner`, else the active
// window) as its transient parent, and that window takes the keyboard back once the dialog has
// closed, unless it has closed as well. Returns the dialog's result (QDialog::Accepted / Rejected).
//
// Tests install a hook: it is called with each dialog once its modal loop runs, and is expected
// to close it (click a button, close it). A dialog still open after the hook returns is closed
// as by its close box, so a test never waits. Without a hook on the offscreen platform a modal
// window is closed at once the same way.
using ModalHook = std::function<void(QDialog *)>;
int showModal(QDialog *dialog, const QWidget *owner = nullptr);
void setModalHook(ModalHook hook);
bool hasModalHook();

// Installs a hook for its lifetime, putting the previous one back afterwards.
class ScopedModalHook {
public:
    explicit ScopedModalHook(ModalHook hook);
    ~ScopedModalHook();
    ScopedModalHook(const ScopedModalHook &) = delete;
    ScopedModalHook &operator=(const ScopedModalHook &) = delete;

private:
    ModalHook previous_;
};

// Shows a window without waiting, kept above its owner when one is given.
void showModeless(QWidget *w, const QWidget *owner = nullptr);
// The same for a window that stands over a job which lets the event loop run seldom or never (a
// progress window): returns once the window is on the screen and painted. Under a window manager
// a window is exposed only after a round trip to it, and a window not yet exposed when the job
// starts would stay an empty frame until the job ends. Input waits until the window is exposed;
// then the event loop runs, so that a click already made reaches the window. A window that is
// not exposed within a second (a desktop that shows nothing) is left to paint when it is.
void showModelessPainted(QWidget *w, const QWidget *owner = nullptr);

} // namespace platform::ui
