/*
 * Shows the folder the catalogue is read from and saves a new one. The constructor places a path
 * box, a Browse button, and Save and Cancel in twips, then fills the box with the data folder in
 * use. Browse puts a chosen folder in the box. Save checks that the folder and the catalogue
 * inside it exist. It closes without writing when the folder is the one in use, and otherwise
 * stores the folder through RegistryOptions, which takes effect only after a restart.
 */
#include "core/frmDatabaseLocation.h"

#include "core/AppState.h"
#include "core/Main.h"
#include "core/RegistryOptions.h"
#include "core/StartFolders.h"
#include "core/mBrowseDirectorysOnly.h"
#include "core/mCommon.h"
#include "platform/ui/PromptService.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace core {

using namespace platform::ui;

frmDatabaseLocation::frmDatabaseLocation(QWidget *parent) : Form<QDialog>(parent) {
    setWindowTitle(QStringLiteral("Change Database Location"));
    // The window is 7080 by 3420 twips. Every placeTwips call below uses the same unit, and the
    // furthest edges (5760 + 1095 wide, 2820 + 375 high) stay inside it.
    setClientSizeTwips(this, 7080, 3420);
    const QFont arial(QStringLiteral("Arial"), 8);

    lblSavedLocation = new QLabel(QStringLiteral("Saved Database Location:"), this);
    lblSavedLocation->setObjectName(QStringLiteral("lblSavedLocation"));
    placeTwips(lblSavedLocation, 240, 240, 3000, 255);

    txtPathName = new QLineEdit(this);
    txtPathName->setObjectName(QStringLiteral("txtPathName"));
    placeTwips(txtPathName, 240, 540, 5340, 315);

    cmdBrowsePath = new QPushButton(QStringLiteral("Browse"), this);
    cmdBrowsePath->setObjectName(QStringLiteral("cmdBrowsePath"));
    placeTwips(cmdBrowsePath, 5760, 525, 1095, 345);

    lblCaution = new QLabel(
        QStringLiteral("Caution!  This is the folder where Orvalis always looks for your database file (the OVdata.mdb "
                       "file) and any saved pictures.  If you change this location here, make sure the OVdata.mdb file "
                       "is already located in the chosen folder, and you have moved any pictures into the Pictures "
                       "sub-folder of this new folder.  For security reasons, those files will not be moved there "
                       "automatically."),
        this);
    lblCaution->setObjectName(QStringLiteral("lblCaution"));
    lblCaution->setWordWrap(true);
    lblCaution->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(lblCaution, 240, 1020, 6600, 1500);

    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    placeTwips(cmdSave, 2160, 2820, 1095, 375);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    placeTwips(cmdCancel, 3720, 2820, 1095, 375);

    // Runs after every control is made with this window as parent, so each of them, the labels
    // included, gets Arial 8.
    for (QWidget *c : findChildren<QWidget *>())
        c->setFont(arial);
    setTabOrder(txtPathName, cmdBrowsePath);
    setTabOrder(cmdBrowsePath, cmdSave);
    setTabOrder(cmdSave, cmdCancel);
    // No button becomes the default when it takes the focus, so Save, set next, stays the default
    // button.
    for (QPushButton *b : {cmdBrowsePath, cmdSave, cmdCancel})
        b->setAutoDefault(false);
    cmdSave->setDefault(true); // Enter in the folder box saves
    connect(cmdBrowsePath, &QPushButton::clicked, this, [this] { cmdBrowsePath_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // Load: the folder in use.
    txtPathName->setText(g().DataFolder);
}

void frmDatabaseLocation::cmdBrowsePath_Click() {
    try {
        AppState &s = g();
        // The first browse starts in the music folder. The start is kept in the shared state from
        // g(), so the next browse starts where this one was pointed.
        if (s.LastCopyFolder.isEmpty())
            s.LastCopyFolder = StartFolders::music();
        // A folder already typed that exists wins over the remembered one, and becomes the
        // remembered one.
        if (mCommon::FolderExists(txtPathName->text()))
            s.LastCopyFolder = txtPathName->text();
        const QString chosen =
            mBrowseDirectorysOnly::BrowseForFolder(this, QStringLiteral("Select a Folder"), s.LastCopyFolder,
                                                   QStringLiteral("Pick the folder where the database is located"));
        // An empty answer leaves the typed text as it was.
        if (!chosen.isEmpty())
            txtPathName->setText(chosen);
    } catch (...) {
        // a failing browse ends quietly
    }
}

void frmDatabaseLocation::cmdSave_Click() {
    const QString folder = txtPathName->text();
    // Example: "/music" and "/music/" both pass here when that folder exists. The catalogue check
    // below decides what must be inside it.
    if (!mCommon::FolderExists(folder)) {
        msgBox(QStringLiteral("Folder does not exist"), Buttons::OK, Icon::Critical,
               QStringLiteral("Folder not found"));
        cmdCancel->setFocus();
        return;
    }
    // Joined as typed: a folder without its trailing "/" fails here. A folder holds the catalogue
    // a start would open there: OVdata.mdb, or the file chosen at a start under another name.
    const QString catalogue = folder.endsWith(QLatin1Char('/')) ? modMain::catalogueInDataFolder(folder)
                                                                : folder + QStringLiteral("OVdata.mdb");
    if (!mCommon::FileExists(catalogue)) {
        msgBox(QStringLiteral("Your OVdata.mdb database file does not exist within the chosen folder.  "
                              "You must first move it there."),
               Buttons::OK, Icon::Critical, QStringLiteral("Database file not found"));
        cmdCancel->setFocus();
        return;
    }
    // This is an exact text comparison. The folder already in use needs no write and no restart
    // message, so the window just closes.
    if (folder == g().DataFolder) {
        close();
        return;
    }
    if (!RegistryOptions::setDatabaseLocation(folder))
        return; // not saved (the user was told): the window stays open
    // Only the stored location changes. g().DataFolder is left as it is, so the running program
    // keeps its current catalogue until the restart.
    msgBox(QStringLiteral("Database Location Changed.  You must exit and restart Orvalis before this change "
                          "will take effect."),
           Buttons::OK, Icon::None, QStringLiteral("Location Changed"));
    close();
}

void frmDatabaseLocation::cmdCancel_Click() { close(); }

} // namespace core
