#include "core/frmFontForm.h"

#include "core/AppState.h"
#include "core/RegistryOptions.h"
#include "core/modMain.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace core {

using namespace platform::ui;

frmFontForm::frmFontForm(QWidget *parent) : Form<QDialog>(parent) {
    setWindowTitle(QStringLiteral("Font Selection"));
    setClientSizeTwips(this, 4260, 1500);
    const QFont arial(QStringLiteral("Arial"), 8);

    cmbFonts = new QComboBox(this);
    cmbFonts->setObjectName(QStringLiteral("cmbFonts"));
    cmbFonts->setEditable(true);
    cmbFonts->setInsertPolicy(QComboBox::NoInsert);
    placeTwips(cmbFonts, 240, 240, 3780, 315);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    placeTwips(cmdOK, 840, 840, 1095, 375);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    placeTwips(cmdCancel, 2280, 840, 1095, 375);

    for (QWidget *c :
         {static_cast<QWidget *>(cmbFonts), static_cast<QWidget *>(cmdOK), static_cast<QWidget *>(cmdCancel)})
        c->setFont(arial);
    cmdOK->setDefault(true);
    // Enter in the font box chooses the font: the editable box keeps the key from the window.
    connect(cmbFonts->lineEdit(), &QLineEdit::returnPressed, cmdOK, &QPushButton::click);
    setTabOrder(cmbFonts, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // Load: every font name the platform lists, in its order; the current one shown, and
    // highlighted when the list drops, so Enter there keeps it rather than taking the first.
    cmbFonts->addItems(QFontDatabase::families());
    cmbFonts->setCurrentIndex(cmbFonts->findText(g().ScreenFontName, Qt::MatchFixedString));
    cmbFonts->setEditText(g().ScreenFontName);
    cmbFonts->installEventFilter(this);
    cmbFonts->view()->installEventFilter(this);
    cmbFonts->setFocus();
}

bool frmFontForm::eventFilter(QObject *watched, QEvent *event) {
    // Enter and Esc in the dropped list close the list alone (Enter choosing the highlighted
    // font); the list's own handling passes the key on to the window, whose OK or Cancel would
    // then close it too.
    if (watched == cmbFonts->view() &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
            return Form<QDialog>::eventFilter(watched, event);
        if (event->type() == QEvent::KeyPress) {
            // Only a highlighted font is chosen: a current font missing from the list leaves
            // the list's first item with the keyboard's frame but not chosen.
            QAbstractItemView *list = cmbFonts->view();
            const QModelIndex highlighted = list->currentIndex();
            const bool chosen =
                key != Qt::Key_Escape && highlighted.isValid() && list->selectionModel()->isSelected(highlighted);
            cmbFonts->hidePopup();
            if (chosen)
                cmbFonts->setCurrentIndex(highlighted.row());
        }
        return true;
    }
    // The focus coming back from the closing list, or with the window made active again, is
    // not a new arrival: dropping the list then would reopen it as soon as it closed.
    const auto arrived = [](QEvent *e) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
        return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
    };
    if (watched == cmbFonts && event->type() == QEvent::FocusIn && arrived(event)) {
        try {
            modMain::ShowComboDropDown(cmbFonts);
        } catch (...) {
        }
    }
    return Form<QDialog>::eventFilter(watched, event);
}

void applyFontToMainWindow(const QString &fontName) {
    QWidget *main = loadedForm(QStringLiteral("NameList"));
    if (!main)
        return;
    try {
        applyScreenFont(main, fontName, 8);
        if (auto *b = main->findChild<QWidget *>(QStringLiteral("cmdShowSelected"))) {
            QFont f = b->font();
            f.setFamily(QStringLiteral("Small Fonts"));
            f.setPointSize(6);
            b->setFont(f);
        }
    } catch (...) {
        // every error is ignored here: the font is still saved
    }
}

void frmFontForm::cmdOK_Click() {
    const QString text = cmbFonts->currentText();
    if (text > QStringLiteral(" ")) {
        g().ScreenFontName = text;
        applyFontToMainWindow(text);
        RegistryOptions::setFont(text); // a refused write is reported there
    }
    close();
}

void frmFontForm::cmdCancel_Click() { close(); }

} // namespace core
