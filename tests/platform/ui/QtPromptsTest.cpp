// The Qt prompt service, driven through the modal hook: buttons, defaults, titles, masked input
// and the file and folder dialogs.
#include "platform/ui/QtPrompts.h"
#include "common/TestEnv.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTest>

using namespace platform::ui;

namespace {

class QtPromptsTest : public OrvalisTest {
protected:
    void TearDown() override {
        setModalHook({});
        OrvalisTest::TearDown();
    }
    QtPrompts qt;
};

QAbstractButton *buttonOf(QDialog *d, QMessageBox::StandardButton b) {
    return static_cast<QMessageBox *>(d)->button(b);
}

} // namespace

TEST_F(QtPromptsTest, EachButtonSetAnswersWithTheButtonPressed) {
    struct Case {
        Buttons set;
        QMessageBox::StandardButton press;
        Answer answer;
    };
    const Case cases[] = {
        {Buttons::OK, QMessageBox::Ok, Answer::OK},
        {Buttons::OKCancel, QMessageBox::Cancel, Answer::Cancel},
        {Buttons::YesNo, QMessageBox::No, Answer::No},
        {Buttons::YesNoCancel, QMessageBox::Yes, Answer::Yes},
        {Buttons::RetryCancel, QMessageBox::Retry, Answer::Retry},
        {Buttons::AbortRetryIgnore, QMessageBox::Ignore, Answer::Ignore},
    };
    for (const Case &c : cases) {
        ScopedModalHook hook([&](QDialog *d) { buttonOf(d, c.press)->click(); });
        EXPECT_EQ(qt.message({"text", "t", c.set, Icon::None, DefaultButton::First}), c.answer);
    }
}

TEST_F(QtPromptsTest, MessageBoxCarriesTextTitleIconAndDefaultButton) {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QAbstractButton *def = nullptr, *no = nullptr;
    ScopedModalHook hook([&](QDialog *d) {
        auto *box = static_cast<QMessageBox *>(d);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        def = box->defaultButton();
        no = box->button(QMessageBox::No);
        box->defaultButton()->click();
    });
    const Answer a = qt.message({"Delete all?", "Confirmation", Buttons::YesNo, Icon::Question, DefaultButton::Second});
    EXPECT_EQ(title, "Confirmation");
    EXPECT_EQ(text, "Delete all?");
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(def, no);
    EXPECT_EQ(a, Answer::No);
}

// A name in a message (a filter's, a category's) may hold what looks like a tag: the box shows
// every character of it, where it was read as markup and the tags vanished.
TEST_F(QtPromptsTest, ANameThatLooksLikeMarkupShowsAsTyped) {
    const QString text = QStringLiteral("Delete filter: <b>Loud</b>?");
    int shown = 0, typed = 0;
    ScopedModalHook hook([&](QDialog *d) {
        if (auto *label = d->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            shown = label->sizeHint().width();
            typed = label->fontMetrics().horizontalAdvance(text);
        }
        d->close();
    });
    qt.message({text, QStringLiteral("Delete Confirmation"), Buttons::OK, Icon::None, DefaultButton::First});
    EXPECT_GT(typed, 0);
    EXPECT_GE(shown, typed);
}

TEST_F(QtPromptsTest, AMessageBoxIsWideEnoughForItsTitleAndTheTitleBarsButtons) {
    // Boxes with a short text under a longer title: the title bar writes the title in a bold
    // title font, centred on the bar, with the close, maximise and minimise buttons on one side
    // ("Finished" was cut to "Fin... ed").
    QFont bold = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    bold.setBold(true);
    const QFontMetrics titleFont(bold);
    const int button = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    for (const QString &title : {QStringLiteral("Compact Database"), QStringLiteral("No records to play"),
                                 QStringLiteral("Empty and Compact Database"), QStringLiteral("Finished")}) {
        SCOPED_TRACE(title.toStdString());
        int width = 0, centre = 0;
        ScopedModalHook hook([&](QDialog *d) {
            width = d->width();
            centre = d->geometry().center().x();
        });
        qt.message({QStringLiteral("Update completed."), title, Buttons::OK, Icon::None, DefaultButton::First});
        EXPECT_GE(width, titleFont.horizontalAdvance(title) + 2 * 3 * button);
        // Widened after it was placed for its text alone: placed again, not left off centre.
        EXPECT_NEAR(centre, availableScreenRect(nullptr).center().x(), 2);
    }
}

// Fusion lets the mouse select any box's text, the Windows style does not: a box asked for it
// lets the text be selected whatever the style.
TEST_F(QtPromptsTest, ABoxAskedForSelectableTextLetsTheMouseSelectItWhateverTheStyle) {
    const QString previous = QApplication::style()->name();
    const auto restore = qScopeGuard([&] { QApplication::setStyle(previous); });
    ASSERT_TRUE(QApplication::setStyle(QStringLiteral("windows")));
    bool selectable = false;
    ScopedModalHook hook([&](QDialog *d) {
        if (auto *label = d->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            selectable = label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
        d->close();
    });
    qt.message({QStringLiteral("https://orvalis.example/"), QStringLiteral("Address not opened"), Buttons::OK,
                Icon::Exclamation, DefaultButton::First, true});
    EXPECT_TRUE(selectable);
}

// A word wider than the screen (a long file name on the command line, a web address) ran past the
// box's edge, cut; it breaks at the line's end instead, the box centred for its width, and a copy
// of the box's text is the text.
TEST_F(QtPromptsTest, AWordWiderThanTheScreenBreaksAndCopiesWhole) {
    const QString path = "/tmp/" + QString("abcdefghij").repeated(30) + ".mdb";
    const QString text = "You specified file name " + path;
    for (const bool selectable : {false, true}) {
        SCOPED_TRACE(selectable);
        int needed = 0, room = 0, box = 0, centre = 0;
        QString copied;
        ScopedModalHook hook([&](QDialog *d) {
            box = d->frameGeometry().width();
            centre = d->geometry().center().x();
            if (auto *label = d->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
                needed = label->minimumSizeHint().width();
                room = label->width();
                label->setSelection(0, int(label->text().size()));
                QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
                copied = QApplication::clipboard()->text();
            }
            d->close();
        });
        qt.message({text, QStringLiteral("Data file name invalid"), Buttons::OK, Icon::Critical, DefaultButton::First,
                    selectable});
        EXPECT_GT(needed, 0);
        EXPECT_LE(needed, room);
        EXPECT_LE(box, availableScreenRect(nullptr).width());
        EXPECT_NEAR(centre, availableScreenRect(nullptr).center().x(), 2); // placed for its new width
        if (selectable) {
            EXPECT_EQ(copied, text);
        }
    }
}

TEST_F(QtPromptsTest, ClosingABoxAnswersCancelOrTheOnlyButton) {
    ScopedModalHook hook([](QDialog *d) { d->close(); });
    EXPECT_EQ(qt.message({"x", "t", Buttons::OKCancel, Icon::None, DefaultButton::First}), Answer::Cancel);
    EXPECT_EQ(qt.message({"x", "t", Buttons::OK, Icon::Exclamation, DefaultButton::First}), Answer::OK);
}

TEST_F(QtPromptsTest, PlainInputIsMaskedOnRequestAndCancelGivesNothing) {
    QtPrompts::setInputWindow({});
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    ScopedModalHook hook([&](QDialog *d) {
        auto *in = static_cast<QInputDialog *>(d);
        echo = in->textEchoMode();
        in->setTextValue(in->textValue() + "!");
        in->accept();
    });
    InputRequest r;
    r.prompt = "Password";
    r.defaultText = "abc";
    r.masked = true;
    EXPECT_EQ(qt.input(r), std::optional<QString>("abc!"));
    EXPECT_EQ(echo, QLineEdit::Password);

    ScopedModalHook cancel([](QDialog *d) { d->reject(); });
    EXPECT_EQ(qt.input(r), std::nullopt);
}

TEST_F(QtPromptsTest, OpenDialogTakesTheFilterAndReportsTheChosenEntry) {
    testenv::writeFile(tmp.file("a.mdb"), "x");
    QStringList filters;
    QString selectedFilter, title;
    ScopedModalHook hook([&](QDialog *d) {
        auto *fd = static_cast<QFileDialog *>(d);
        filters = fd->nameFilters();
        selectedFilter = fd->selectedNameFilter();
        title = fd->windowTitle();
        fd->selectNameFilter(fd->nameFilters().at(1));
        fd->selectFile(tmp.file("a.mdb"));
        d->accept(); // QFileDialog::accept is protected; it runs through QDialog
    });
    FileDialogRequest r;
    r.title = "Open database file";
    r.filter = "Database files (*.mdb)|*.mdb|All Files (*.*)|*.*";
    r.filterIndex = 1;
    r.initialDir = tmp.path();
    r.fileMustExist = true;
    const auto res = qt.openFile(r);
    ASSERT_TRUE(res);
    EXPECT_EQ(filters.size(), 2);
    EXPECT_EQ(selectedFilter, filters.value(0));
    EXPECT_EQ(title, "Open database file");
    EXPECT_EQ(res->fileName, tmp.file("a.mdb"));
    EXPECT_EQ(res->fileTitle, "a.mdb");
    EXPECT_EQ(res->filterIndex, 2);
}

TEST_F(QtPromptsTest, CancelledFileDialogsGiveNothing) {
    ScopedModalHook hook([](QDialog *d) { d->reject(); });
    EXPECT_EQ(qt.saveFile(FileDialogRequest{}), std::nullopt);
    EXPECT_EQ(qt.browseFolder(FolderRequest{}), std::nullopt);
    EXPECT_EQ(qt.chooseColor(Qt::red), std::nullopt);
    EXPECT_EQ(qt.chooseFont(FontRequest{}), std::nullopt);
    EXPECT_EQ(qt.chooseFont(FontRequest{"Choose font and color", QFont(), true}), std::nullopt);
}

TEST_F(QtPromptsTest, FolderBrowserStartsAtTheFolderAndShowsTheCaption) {
    QDir(tmp.path()).mkdir("music");
    QString title, startDir;
    ScopedModalHook hook([&](QDialog *d) {
        auto *fd = static_cast<QFileDialog *>(d);
        title = fd->windowTitle();
        startDir = fd->directory().absolutePath();
        fd->selectFile(tmp.file("music"));
        d->accept(); // QFileDialog::accept is protected; it runs through QDialog
    });
    const auto chosen = qt.browseFolder({"Select a Folder", tmp.path(), "Pick the folder"});
    EXPECT_EQ(title, "Pick the folder");
    EXPECT_EQ(startDir, QDir(tmp.path()).absolutePath());
    EXPECT_EQ(chosen, std::optional<QString>(tmp.file("music")));
}

// The file dialogs widen, within the screen, to show their detail columns whole: that widening
// placed them at the screen's top-left corner, and they stood there rather than over the window
// that opened them.
TEST_F(QtPromptsTest, FileDialogsStandOverTheWindowThatOpenedThem) {
    const QRect area = availableScreenRect(nullptr);
    QWidget opener;
    opener.setGeometry(area.right() - 700, area.bottom() - 500, 600, 400);
    opener.show();
    QStringList wrong;
    ScopedModalHook hook([&](QDialog *d) {
        const QPoint off = d->frameGeometry().center() - opener.frameGeometry().center();
        if (std::abs(off.x()) > 2 || std::abs(off.y()) > 2)
            wrong << d->objectName();
        d->reject();
    });
    const std::function<void()> dialogs[] = {[&] { qt.openFile(FileDialogRequest{}); },
                                             [&] { qt.saveFile(FileDialogRequest{}); },
                                             [&] { qt.browseFolder(FolderRequest{}); }};
    for (const auto &show : dialogs) {
        opener.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
        show();
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(", ").toStdString();
}

TEST_F(QtPromptsTest, FontDialogOffersAColourBesideTheFontWhenAskedAndKeepsSizesInBounds) {
    QStringList shown;
    ScopedModalHook hook([&](QDialog *d) {
        shown << d->objectName();
        if (auto *colours = qobject_cast<QColorDialog *>(d)) {
            colours->setCurrentColor(QColor(200, 10, 30));
            colours->accept();
            return;
        }
        auto *fonts = d->findChild<QFontDialog *>("FontChoice");
        ASSERT_NE(fonts, nullptr);
        EXPECT_EQ(d->windowTitle(), "Choose font and color");
        EXPECT_EQ(fonts->currentFont().family(), QFont("DejaVu Serif").family());
        fonts->setCurrentFont(QFont("DejaVu Sans", 20));
        d->findChild<QPushButton *>("ColorButton")->click();
        d->accept();
    });
    FontRequest r{"Choose font and color", QFont("DejaVu Serif", 10), true, Qt::blue, 8, 12};
    const auto chosen = qt.chooseFont(r);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(shown, (QStringList{"FontDialog", "ColorDialog"}));
    EXPECT_EQ(chosen->color, QColor(200, 10, 30));
    EXPECT_EQ(chosen->font.family(), QFont("DejaVu Sans").family());
    EXPECT_EQ(chosen->font.pointSize(), 12); // 20 is past the largest size offered

    // Without a colour request: Qt's own font dialog, the colour as given, sizes unbounded.
    shown.clear();
    ScopedModalHook plain([&](QDialog *d) {
        shown << d->metaObject()->className();
        static_cast<QFontDialog *>(d)->setCurrentFont(QFont("DejaVu Sans", 20));
        d->accept();
    });
    const auto plainChoice = qt.chooseFont(FontRequest{{}, QFont("DejaVu Serif", 10), false, Qt::blue});
    ASSERT_TRUE(plainChoice);
    EXPECT_EQ(shown, QStringList{"QFontDialog"});
    EXPECT_EQ(plainChoice->color, QColor(Qt::blue));
    EXPECT_EQ(plainChoice->font.pointSize(), 20);
}

// The dialog cannot show an empty face (text of several faces) nor one that is not installed: it
// opens on a face, style and size of its own. It says which, so that OK after ticking Underline
// alone is no choice of that face for the whole text.
TEST_F(QtPromptsTest, TheFontDialogSaysWhatItOpenedOn) {
    for (const bool colour : {true, false}) {
        for (const QString &family : {QString(), QStringLiteral("No Such Face 1234")}) {
            ScopedModalHook hook([&](QDialog *d) {
                for (QCheckBox *box : d->findChildren<QCheckBox *>())
                    if (box->text().remove(QLatin1Char('&')) == QLatin1String("Underline"))
                        box->click();
                d->accept();
            });
            QFont asked(family, 30);
            asked.setUnderline(false);
            const auto chosen = qt.chooseFont(FontRequest{{}, asked, colour});
            ASSERT_TRUE(chosen && chosen->opened) << family.toStdString();
            EXPECT_TRUE(chosen->font.underline());
            EXPECT_FALSE(chosen->opened->underline());
            EXPECT_EQ(chosen->font.family(), chosen->opened->family());
            EXPECT_EQ(chosen->font.pointSize(), chosen->opened->pointSize());
            EXPECT_EQ(chosen->font.bold(), chosen->opened->bold());
        }
    }
}

// Escape in the font list hid the font part alone and left its window open, empty but for the
// colour button; Enter did nothing. They are the window's Cancel and OK, as in every dialog.
TEST_F(QtPromptsTest, EscapeAndEnterInTheFontAndColourDialogAreCancelAndOK) {
    for (const int key : {Qt::Key_Escape, Qt::Key_Return}) {
        bool closed = false;
        ScopedModalHook hook([&](QDialog *d) {
            auto *fonts = d->findChild<QFontDialog *>("FontChoice");
            ASSERT_NE(fonts, nullptr);
            QTest::keyClick(fonts->findChild<QLineEdit *>(), Qt::Key(key));
            closed = !d->isVisible();
        });
        const auto chosen = qt.chooseFont(FontRequest{"Choose font and color", QFont("DejaVu Sans", 10), true});
        EXPECT_TRUE(closed) << key;
        EXPECT_EQ(chosen.has_value(), key == Qt::Key_Return) << key;
    }
    // Back from the colour dialog the focus is on the colour button, and Enter there is OK too.
    bool closed = false;
    ScopedModalHook hook([&](QDialog *d) {
        if (auto *colours = qobject_cast<QColorDialog *>(d)) {
            colours->setCurrentColor(QColor(0, 128, 0));
            colours->accept();
            return;
        }
        auto *colourButton = d->findChild<QPushButton *>("ColorButton");
        colourButton->click();
        colourButton->setFocus();
        QTest::keyClick(colourButton, Qt::Key_Return);
        closed = !d->isVisible();
    });
    const auto chosen = qt.chooseFont(FontRequest{"Choose font and color", QFont("DejaVu Sans", 10), true});
    EXPECT_TRUE(closed);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->color, QColor(0, 128, 0));
}
