/*
 * Reads and writes the per-user options as text under one settings section. get and save wrap the
 * settings store, and every typed accessor passes its key name through them. save shows the user a
 * message for a refused write and returns false. Numeric reads give nullopt for absent or
 * non-numeric text, and on/off reads default to "0".
 */
#include "core/RegistryOptions.h"

#include "core/mCommon.h"
#include "platform/settings/Options.h"
#include "platform/ui/PromptService.h"

#include <QDir>

namespace core {

namespace ps = platform::settings;

namespace {
// The key constants are plain ASCII names, read as Latin-1.
QString key(const char *name) { return QString::fromLatin1(name); }

// Example: " 1200 " trims to 1200; an absent key reads "" and, like "12px", gives nullopt.
std::optional<int> number(const char *name) {
    bool ok = false;
    const int v = RegistryOptions::get(key(name)).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}
} // namespace

QString RegistryOptions::get(const QString &k, const QString &defaultValue) {
    return ps::GetSetting(ps::OptionsSection, k, defaultValue);
}

bool RegistryOptions::save(const QString &k, const QString &value) {
    const ps::SaveStatus status = ps::SaveSetting(ps::OptionsSection, k, value);
    // A status that tests true means the value reached the store's file; only a refusal reaches
    // the message below.
    if (status)
        return true;
    namespace ui = platform::ui;
    ui::msgBox(QStringLiteral("Orvalis could not save its settings in ") + status.file + QStringLiteral(": ") +
                   status.reason,
               ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("Settings not saved"));
    return false;
}

QString RegistryOptions::databaseLocation() {
    // The program writes the folder with its "/"; one written by hand may lack it, and the
    // catalogue's and the pictures' names are joined to the folder as it stands.
    QString folder = get(key(DatabaseLocationKey));
    mCommon::AddBackslash(folder);
    return folder;
}
bool RegistryOptions::setDatabaseLocation(const QString &folder) { return save(key(DatabaseLocationKey), folder); }
QString RegistryOptions::databaseFile() { return get(key(DatabaseFileKey)); }
bool RegistryOptions::setDatabaseFile(const QString &path) { return save(key(DatabaseFileKey), path); }
QString RegistryOptions::defaultDataFolder() { return QDir::homePath() + QStringLiteral("/Orvalis/"); }

QString RegistryOptions::font() { return get(key(FontKey)); }
bool RegistryOptions::setFont(const QString &fontName) { return save(key(FontKey), fontName); }
QString RegistryOptions::defaultFont(int winMajorVersion) {
    // Example: 5 gives "MS Sans Serif"; 6 and above give "Arial".
    return winMajorVersion < 6 ? QStringLiteral("MS Sans Serif") : QStringLiteral("Arial");
}

QString RegistryOptions::rptLinesPerPage() { return get(key(RptLinesPerPageKey)); }
bool RegistryOptions::setRptLinesPerPage(const QString &lines) { return save(key(RptLinesPerPageKey), lines); }

bool RegistryOptions::rememberWindowSize() {
    // The default "0" makes an absent key read as off; which texts count as on is decided by
    // textIsTrue.
    return ps::textIsTrue(get(key(RememberWindowSizeKey), QStringLiteral("0")));
}
bool RegistryOptions::setRememberWindowSize(bool on) { return save(key(RememberWindowSizeKey), ps::boolText(on)); }

std::optional<RegistryOptions::Placement> RegistryOptions::gridScreenPlacement() {
    const auto top = number(GridScreenTopKey);
    const auto left = number(GridScreenLeftKey);
    const auto width = number(GridScreenWidthKey);
    const auto height = number(GridScreenHeightKey);
    // All four must parse: a stored top and left without a size give no placement at all rather
    // than a partial one.
    if (!top || !left || !width || !height)
        return std::nullopt;
    return Placement{*top, *left, *width, *height};
}

bool RegistryOptions::setGridScreenPlacement(const Placement &p) {
    // The first refused write is reported; the others would only repeat it.
    return save(key(GridScreenTopKey), QString::number(p.top)) &&
           save(key(GridScreenLeftKey), QString::number(p.left)) &&
           save(key(GridScreenWidthKey), QString::number(p.width)) &&
           save(key(GridScreenHeightKey), QString::number(p.height));
}

bool RegistryOptions::fileRenameDisabled() {
    // As with rememberWindowSize, an absent key reads "0" and so reads as off.
    return ps::textIsTrue(get(key(FileRenameDisabledKey), QStringLiteral("0")));
}
bool RegistryOptions::setFileRenameDisabled(bool disabled) {
    return save(key(FileRenameDisabledKey), ps::boolText(disabled));
}

// An absent key reads "0", which leaves the warning shown.
QString RegistryOptions::warningCheckbox(const QString &k) { return get(k, QStringLiteral("0")); }
bool RegistryOptions::warningSilenced(const QString &k) {
    bool ok = false;
    // Example: "1" and "-1" silence the warning; "0", "" and "yes" do not.
    const int value = warningCheckbox(k).trimmed().toInt(&ok);
    return ok && value != 0;
}
bool RegistryOptions::setWarningCheckbox(const QString &k, const QString &value) { return save(k, value); }

bool RegistryOptions::resetWarnings() {
    // && stops at the first refused write, so the user sees one message and the path-name key is
    // not tried after the file-name key fails.
    return save(key(FileNameWarningKey), QStringLiteral("0")) && save(key(PathNameWarningKey), QStringLiteral("0"));
}

} // namespace core
