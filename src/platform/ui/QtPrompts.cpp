#include "platform/ui/QtPrompts.h"

#include "platform/ui/FileFilter.h"
#include "platform/ui/Forms.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QColorDialog>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace platform::ui {

namespace {

QtPrompts::InputWindow &inputWindow() {
    static QtPrompts::InputWindow w;
    return w;
}

constexpr QChar ZeroWidthSpace(0x200B);

// `text` with a place to break between the characters of each piece of a word that is wider
// than `room`. A piece runs to a blank or a "/", where lines break already.
QString breakableWithin(const QString &text, const QFontMetrics &metrics, int room) {
    QString out;
    QString piece;
    const auto flush = [&] {
        if (metrics.horizontalAdvance(piece) > room) {
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, piece);
            qsizetype from = 0;
            for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary()) {
                if (from > 0)
                    out += ZeroWidthSpace;
                out += piece.mid(from, at - from);
                from = at;
            }
        } else {
            out += piece;
        }
        piece.clear();
    };
    for (const QChar c : text) {
        piece += c;
        if (c.isSpace() || c == QLatin1Char('/'))
            flush();
    }
    flush();
    return out;
}

// A message box at least as wide as its title. Qt sizes a box to its text; the window manager
// writes the title in its own font beside its buttons, so a short text under a longer title
// ("Compact Database") had the title cut.
//
// A box that names the window it belongs to stands centred over that window. Its size is known
// only once it shows, so it is centred then.
class TitledMessageBox : public QMessageBox {
public:
    explicit TitledMessageBox(const QWidget *owner) : owner_(owner) {}

protected:
    // Qt sizes the box again on showing it and on later layout, font and screen changes; the
    // width for the title is put back after each.
    bool event(QEvent *e) override {
        const bool handled = QMessageBox::event(e);
        switch (e->type()) {
        case QEvent::Show: {
            const QSize placedFor = size();
            breakOverlongWords();
            widenToTitle();
            // Qt placed the box for the size it had before: placed again for the size it has.
            if (size() != placedFor && !testAttribute(Qt::WA_Moved))
                adjustPosition(parentWidget());
            if (owner_)
                centreOnOwner(this, owner_);
            break;
        }
        case QEvent::LayoutRequest:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::ScreenChangeInternal:
        case QEvent::WindowTitleChange: widenToTitle(); break;
        default: break;
        }
        return handled;
    }

private:
    // A word wider than the box can grow (a long file name, a web address) ran past its edge and
    // was cut: it breaks at the line's end instead.
    void breakOverlongWords() {
        auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (!label || label->minimumSizeHint().width() <= label->width())
            return;
        const QString shown = text();
        const QString broken = breakableWithin(shown, label->fontMetrics(), label->width());
        if (broken == shown)
            return;
        setText(broken);
        if (!shown.contains(ZeroWidthSpace) && label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse))
            copyWithoutBreaks();
    }

    // The text copied from the box is the text given, without the places to break.
    void copyWithoutBreaks() {
        QClipboard *clipboard = QGuiApplication::clipboard();
        connect(clipboard, &QClipboard::changed, this, [clipboard](QClipboard::Mode mode) {
            const QString copied = clipboard->text(mode);
            if (copied.contains(ZeroWidthSpace))
                clipboard->setText(QString(copied).remove(ZeroWidthSpace), mode);
        });
    }

    void widenToTitle() {
        if (!isVisible())
            return;
        const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // Window managers write the title in bold, and many centre it on the whole bar: the
        // room on each side of it must then hold the wider side, the three buttons (minimise,
        // maximise, close), and a short title was cut though the bar had room beside the icon.
        QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        titleFont.setBold(true);
        const int wanted = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + 2 * 3 * titleBar;
        const int need = std::min(wanted, availableScreenRect(this).width());
        if (width() < need)
            setFixedSize(need, height());
    }

    QPointer<const QWidget> owner_;
};

struct ButtonSpec {
    QMessageBox::StandardButton button;
    Answer answer;
};

QList<ButtonSpec> buttonSet(Buttons b) {
    switch (b) {
    case Buttons::OK: return {{QMessageBox::Ok, Answer::OK}};
    case Buttons::OKCancel: return {{QMessageBox::Ok, Answer::OK}, {QMessageBox::Cancel, Answer::Cancel}};
    case Buttons::YesNo: return {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}};
    case Buttons::YesNoCancel:
        return {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}, {QMessageBox::Cancel, Answer::Cancel}};
    case Buttons::RetryCancel: return {{QMessageBox::Retry, Answer::Retry}, {QMessageBox::Cancel, Answer::Cancel}};
    case Buttons::AbortRetryIgnore:
        return {{QMessageBox::Abort, Answer::Abort},
                {QMessageBox::Retry, Answer::Retry},
                {QMessageBox::Ignore, Answer::Ignore}};
    }
    return {{QMessageBox::Ok, Answer::OK}};
}

QMessageBox::Icon boxIcon(Icon i) {
    switch (i) {
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A box without a title carries the program's name, as the platform's message box did.
QString boxTitle(const QString &title) {
    if (!title.isEmpty())
        return title;
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Orvalis") : name;
}

// A folder as the dialogs return it: no trailing "/" except on the root.
QString cleanFolder(const QString &path) {
    QString p = QDir::cleanPath(path);
    return p.isEmpty() ? path : p;
}

// Qt's own file dialog sizes its detail columns to bare texts ("128.88 GB", "mp3Folder"),
// leaving no room for the margins a cell draws around its text: a file's size, type and date
// showed cut ("23....KiB", "MP3...dio"). When the dialog shows (its widgets laid out then; a
// desktop's own dialog standing in for it has none), each column gets the width a typical entry
// needs as the view draws it, and the dialog widens, within the screen, until the four columns
// fit beside its side bar.
class FileColumnsFit : public QObject {
public:
    explicit FileColumnsFit(QFileDialog *dlg) : QObject(dlg), dlg_(dlg) { dlg->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (watched == dlg_ && e->type() == QEvent::Show) {
            dlg_->removeEventFilter(this);
            fit();
        }
        return false;
    }

private:
    // Typical entries, as the dialog's model writes them in the user's language and locale: a
    // song, the kinds of file the program's dialogs list (the catalogue, other music), a folder.
    // A size has up to four digits before the point ("1023.99 KiB") and a date two-digit days,
    // months and hours.
    static QList<QStringList> typicalEntries() {
        const QLocale locale = QLocale::system();
        const QMimeDatabase types;
        const auto type = [&](const char *name) { return types.mimeTypeForName(QLatin1String(name)).comment(); };
        return {
            {QStringLiteral("Some Song Name - Artist.mp3"), locale.formattedDataSize(qint64(1023.99 * 1024 * 1024)),
             type("audio/mpeg"),
             locale.toString(QDateTime(QDate(2026, 12, 28), QTime(22, 58, 58)), QLocale::ShortFormat)},
            {QString(), QString(), type("audio/x-ms-wma"), QString()},
            {QString(), QString(), type("audio/flac"), QString()},
            {QString(), QString(), type("application/vnd.ms-access"), QString()},
            {QString(), QString(), type("inode/directory"), QString()},
        };
    }

    void fit() {
        auto *view = dlg_->findChild<QTreeView *>(QStringLiteral("treeView"));
        if (!view || !view->header())
            return;
        QHeaderView *head = view->header();
        // The entries in a model of their own, measured by the view's own delegate and style.
        const QList<QStringList> entries = typicalEntries();
        const int columns = std::min(head->count(), int(entries.first().size()));
        QStandardItemModel sample(int(entries.size()), columns);
        for (int r = 0; r < entries.size(); ++r)
            for (int c = 0; c < columns; ++c)
                sample.setItem(r, c, new QStandardItem(entries.at(r).at(c)));
        sample.item(0, 0)->setIcon(QFileIconProvider().icon(QFileIconProvider::File));
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.font = view->font();
        const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
        option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
        QList<int> least(columns);
        for (int c = 0; c < columns; ++c) {
            least[c] = head->sectionSizeHint(c);
            for (int r = 0; r < sample.rowCount(); ++r) {
                const QModelIndex cell = sample.index(r, c);
                least[c] = std::max(least[c], view->itemDelegateForIndex(cell)->sizeHint(option, cell).width());
            }
            if (c == 0 && view->rootIsDecorated())
                least[c] += view->indentation();
            // No column narrower than Qt made it: the name keeps its generous width where the
            // screen has the room.
            head->resizeSection(c, std::max(least[c], head->sectionSize(c)));
        }
        int need = view->verticalScrollBar()->sizeHint().width(); // a long folder scrolls
        for (int c = 0; c < columns; ++c)
            need += head->sectionSize(c);
        const int missing = need - view->viewport()->width();
        if (missing <= 0)
            return;
        const QRect area = availableScreenRect(dlg_);
        const int frame = dlg_->frameGeometry().width() - dlg_->width();
        const int wider = std::clamp(area.width() - frame - dlg_->width(), 0, missing);
        if (wider > 0) {
            const QRect outer = dlg_->frameGeometry();
            dlg_->resize(dlg_->width() + wider, dlg_->height());
            // A dialog nobody placed is centred over the window that opened it as it shows, after
            // this: a move here would count as a place of its own and keep it at the screen's
            // corner, where it stands until then.
            if (dlg_->testAttribute(Qt::WA_Moved))
                moveFrameTo(dlg_, fitInside(outer.adjusted(-wider / 2, 0, wider - wider / 2, 0), area).topLeft());
        }
        // A screen too narrow for that: the name gives up what it has beyond a typical one.
        if (missing > wider)
            head->resizeSection(0, std::max(least[0], head->sectionSize(0) - (missing - wider)));
    }

    QFileDialog *dlg_;
};

void prepareFileDialog(QFileDialog &dlg, const FileDialogRequest &r) {
    new FileColumnsFit(&dlg);
    if (!r.title.isEmpty())
        dlg.setWindowTitle(r.title);
    const QStringList filters = convertFileFilter(r.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        const int i = r.filterIndex >= 1 && r.filterIndex <= filters.size() ? r.filterIndex - 1 : 0;
        dlg.selectNameFilter(filters.at(i));
    }
    QString dir = r.initialDir;
    QString name = r.fileName;
    if (!name.isEmpty() && name.contains('/')) {
        const QFileInfo fi(name);
        if (dir.isEmpty())
            dir = fi.absolutePath();
        name = fi.fileName();
    }
    if (!dir.isEmpty())
        dlg.setDirectory(dir);
    if (!name.isEmpty())
        dlg.selectFile(name);
    QString ext = r.defaultExt;
    if (ext.startsWith('.'))
        ext.remove(0, 1);
    if (!ext.isEmpty())
        dlg.setDefaultSuffix(ext);
}

std::optional<FileDialogResult> runFileDialog(QFileDialog &dlg, const FileDialogRequest &r) {
    if (showModal(&dlg) != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    FileDialogResult res;
    res.fileName = files.first();
    res.fileNames = files;
    res.fileTitle = QFileInfo(res.fileName).fileName();
    const int i = dlg.nameFilters().indexOf(dlg.selectedNameFilter());
    res.filterIndex = i >= 0 ? i + 1 : r.filterIndex;
    res.readOnly = r.readOnly;
    return res;
}

} // namespace

void QtPrompts::setInputWindow(InputWindow window) { inputWindow() = std::move(window); }

Answer QtPrompts::message(const MessageRequest &r) {
    TitledMessageBox box(r.owner);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowTitle(boxTitle(r.title));
    // Texts name songs, categories, filters and files as the user typed them: never markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(displayText(r.text));
    box.setIcon(boxIcon(r.icon));
    if (r.selectableText)
        box.setTextInteractionFlags(box.textInteractionFlags() | Qt::TextSelectableByMouse);
    const QList<ButtonSpec> set = buttonSet(r.buttons);
    QList<QPushButton *> made;
    for (const ButtonSpec &b : set)
        made.append(box.addButton(b.button));
    const int d = static_cast<int>(r.defaultButton);
    box.setDefaultButton(made.value(d < made.size() ? d : 0));
    // Escape and the close box answer as Qt detects it: Cancel where there is one, OK on an
    // OK-only box, No on a Yes/No box.
    showModal(&box, r.owner);
    const int i = made.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    if (i >= 0)
        return set[i].answer;
    // Closed without a button (only possible when forced): the escape answer, else the default.
    for (const ButtonSpec &b : set)
        if (b.answer == Answer::Cancel)
            return b.answer;
    return set[d < set.size() ? d : 0].answer;
}

std::optional<QString> QtPrompts::input(const InputRequest &r) {
    if (inputWindow())
        return inputWindow()(r);
    QInputDialog dlg;
    dlg.setObjectName(QStringLiteral("InputDialog"));
    dlg.setWindowTitle(boxTitle(r.title));
    dlg.setLabelText(displayText(r.prompt));
    dlg.setTextEchoMode(r.masked ? QLineEdit::Password : QLineEdit::Normal);
    dlg.setTextValue(r.defaultText);
    if (showModal(&dlg) != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

std::optional<FileDialogResult> QtPrompts::openFile(const FileDialogRequest &r) {
    QFileDialog dlg;
    dlg.setObjectName(QStringLiteral("OpenFileDialog"));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    if (r.multiSelect)
        dlg.setFileMode(QFileDialog::ExistingFiles);
    else
        dlg.setFileMode(r.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    prepareFileDialog(dlg, r);
    return runFileDialog(dlg, r);
}

std::optional<FileDialogResult> QtPrompts::saveFile(const FileDialogRequest &r) {
    QFileDialog dlg;
    dlg.setObjectName(QStringLiteral("SaveFileDialog"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !r.overwritePrompt);
    prepareFileDialog(dlg, r);
    return runFileDialog(dlg, r);
}

std::optional<QString> QtPrompts::browseFolder(const FolderRequest &r) {
    QFileDialog dlg;
    dlg.setObjectName(QStringLiteral("FolderDialog"));
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    new FileColumnsFit(&dlg);
    dlg.setWindowTitle(r.caption.isEmpty() ? r.prompt : r.caption);
    if (!r.caption.isEmpty() && !r.prompt.isEmpty())
        dlg.setLabelText(QFileDialog::LookIn, r.prompt);
    if (!r.startFolder.isEmpty() && QFileInfo(r.startFolder).isDir())
        dlg.setDirectory(r.startFolder);
    if (showModal(&dlg) != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dlg.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return cleanFolder(chosen.first());
}

std::optional<QColor> QtPrompts::chooseColor(const QColor &initial) {
    QColorDialog dlg(initial);
    dlg.setObjectName(QStringLiteral("ColorDialog"));
    if (showModal(&dlg) != QDialog::Accepted || !dlg.selectedColor().isValid())
        return std::nullopt;
    return dlg.selectedColor();
}

namespace {
// A chosen size kept within the request's bounds (Qt's font dialog cannot narrow its size list).
QFont withinSizeBounds(QFont f, const FontRequest &r) {
    if (r.maxSize <= 0)
        return f;
    const double size = f.pointSizeF() > 0 ? f.pointSizeF() : r.font.pointSizeF();
    f.setPointSizeF(std::clamp(size, double(std::max(1, r.minSize)), double(std::max(r.minSize, r.maxSize))));
    return f;
}

// Qt's font dialog set into a dialog of its own. Its OK and Cancel (Enter anywhere in it,
// Escape) end the outer dialog, where they hid the font part alone and left an empty window
// behind.
class EmbeddedFontDialog : public QFontDialog {
public:
    EmbeddedFontDialog(const QFont &initial, QDialog *outer) : QFontDialog(initial, outer) {
        setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        setWindowFlags(Qt::Widget);
        connect(this, &QDialog::accepted, outer, &QDialog::accept);
        connect(this, &QDialog::rejected, outer, &QDialog::reject);
    }

protected:
    void keyPressEvent(QKeyEvent *e) override {
        // Without buttons of its own the font part would take Enter and do nothing.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            accept();
        else
            QFontDialog::keyPressEvent(e);
    }
};

void paintSwatch(QLabel *swatch, const QColor &color) {
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, color);
    swatch->setPalette(p);
}
} // namespace

std::optional<FontChoice> QtPrompts::chooseFont(const FontRequest &r) {
    if (!r.offerColor) {
        QFontDialog dlg(r.font);
        dlg.setObjectName(QStringLiteral("FontDialog"));
        if (!r.title.isEmpty())
            dlg.setWindowTitle(r.title);
        const QFont opened = dlg.currentFont();
        if (showModal(&dlg) != QDialog::Accepted)
            return std::nullopt;
        return FontChoice{withinSizeBounds(dlg.selectedFont(), r), r.color, opened};
    }

    // Qt's font dialog offers no colour: it is set into a dialog of its own, with a colour
    // button and a swatch of the chosen colour beside it.
    QDialog dlg;
    dlg.setObjectName(QStringLiteral("FontDialog"));
    dlg.setWindowTitle(r.title.isEmpty() ? QStringLiteral("Font") : r.title);
    auto *fonts = new EmbeddedFontDialog(r.font, &dlg);
    fonts->setObjectName(QStringLiteral("FontChoice"));
    QColor color = r.color.isValid() ? r.color : QColor(Qt::black);
    auto *colorButton = new QPushButton(QStringLiteral("&Color..."), &dlg);
    colorButton->setObjectName(QStringLiteral("ColorButton"));
    colorButton->setAutoDefault(false);
    auto *swatch = new QLabel(&dlg);
    swatch->setObjectName(QStringLiteral("ColorSwatch"));
    swatch->setAutoFillBackground(true);
    swatch->setFrameShape(QFrame::Box);
    swatch->setFixedSize(48, colorButton->sizeHint().height());
    paintSwatch(swatch, color);
    QObject::connect(colorButton, &QPushButton::clicked, &dlg, [&dlg, &color, swatch] {
        QColorDialog cd(color, &dlg);
        cd.setObjectName(QStringLiteral("ColorDialog"));
        if (showModal(&cd) == QDialog::Accepted && cd.selectedColor().isValid()) {
            color = cd.selectedColor();
            paintSwatch(swatch, color);
        }
    });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    // The font part's own hidden OK is a default button, so the box would not make this one the
    // default: Enter on the colour button (where the focus is back from the colour dialog) did
    // nothing.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(colorButton);
    colorRow->addWidget(swatch);
    colorRow->addStretch();
    auto *layout = new QVBoxLayout(&dlg);
    layout->addWidget(fonts);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);

    const QFont opened = fonts->currentFont();
    if (showModal(&dlg) != QDialog::Accepted)
        return std::nullopt;
    return FontChoice{withinSizeBounds(fonts->currentFont(), r), color, opened};
}

bool QtPrompts::choosePrinter(QPrinter &printer) {
    QPrintDialog dlg(&printer);
    dlg.setObjectName(QStringLiteral("PrintDialog"));
    return showModal(&dlg) == QDialog::Accepted;
}

bool QtPrompts::openUrl(const QUrl &url) { return QDesktopServices::openUrl(url); }

} // namespace platform::ui
