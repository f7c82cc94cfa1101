// The user's options: defaults when a key is absent and the text each value is stored as.
#include "common/TestEnv.h"

#include "core/RegistryOptions.h"

#include <QDir>
#include <QSettings>

using core::RegistryOptions;

namespace {

// Each test relies on starting with no options stored, so every key read here is absent unless the
// test wrote it first.
class RegistryOptionsTest : public OrvalisTest {};

// Reads the raw text under the Options group straight from QSettings, bypassing RegistryOptions,
// so the tests see exactly what was written and not what a typed getter makes of it.
QString stored(const QString &key) { return QSettings("Orvalis", "Orvalis").value("Options/" + key).toString(); }

// For text keys the getters return an empty string when the key is absent, and separate functions
// supply the fallbacks, so callers pick between them. defaultFont's argument selects the font: 5
// and 6 give different names.
TEST_F(RegistryOptionsTest, AbsentKeysGiveTheirDefaults) {
    EXPECT_EQ(RegistryOptions::databaseLocation(), QString());
    EXPECT_EQ(RegistryOptions::defaultDataFolder(), QDir::homePath() + "/Orvalis/");
    EXPECT_EQ(RegistryOptions::font(), QString());
    EXPECT_EQ(RegistryOptions::defaultFont(5), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(RegistryOptions::defaultFont(6), QStringLiteral("Arial"));
    EXPECT_EQ(RegistryOptions::rptLinesPerPage(), QString());
    EXPECT_EQ(RegistryOptions::defaultRptLinesPerPage(), QStringLiteral("54"));
    // Absent booleans read as false, and an absent placement reads as an empty optional.
    EXPECT_FALSE(RegistryOptions::rememberWindowSize());
    EXPECT_FALSE(RegistryOptions::gridScreenPlacement());
    EXPECT_FALSE(RegistryOptions::fileRenameDisabled());
    EXPECT_FALSE(RegistryOptions::warningSilenced(RegistryOptions::FileNameWarningKey));
    EXPECT_FALSE(RegistryOptions::warningSilenced(RegistryOptions::PathNameWarningKey));
}

TEST_F(RegistryOptionsTest, ValuesAreStoredAsTextInTheOptionsSection) {
    RegistryOptions::setDatabaseLocation("/music/cat/");
    RegistryOptions::setRememberWindowSize(true);
    RegistryOptions::setFileRenameDisabled(false);
    // The braces hold top, left, width and height in that order, as the checks on 100, 200,
    // GridScreenWidth 9000 and 6000 show; the placement is stored as separate keys.
    RegistryOptions::setGridScreenPlacement({100, 200, 9000, 6000});
    EXPECT_EQ(stored("Database Location"), QStringLiteral("/music/cat/"));
    // True is stored as "-1" and false as "0", and reading "-1" back gives true.
    EXPECT_EQ(stored("Remember Window Size"), QStringLiteral("-1"));
    EXPECT_EQ(stored("File Rename Disabled"), QStringLiteral("0"));
    EXPECT_EQ(stored("GridScreenWidth"), QStringLiteral("9000"));
    EXPECT_TRUE(RegistryOptions::rememberWindowSize());
    const auto p = RegistryOptions::gridScreenPlacement();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->top, 100);
    EXPECT_EQ(p->left, 200);
    EXPECT_EQ(p->height, 6000);

    RegistryOptions::setRememberWindowSize(false);
    EXPECT_EQ(stored("Remember Window Size"), QStringLiteral("0"));
    EXPECT_FALSE(RegistryOptions::rememberWindowSize());
}

TEST_F(RegistryOptionsTest, AnyNumberButZeroSilencesAWarningAndResettingShowsBothAgain) {
    // The warning window asks this one rule: a value set by hand to another number silences too.
    for (const auto &[value, silenced] :
         {std::pair{"1", true}, {"-1", true}, {" 2 ", true}, {"0", false}, {"yes", false}, {"", false}}) {
        // " 2 " with blanks around it still counts as a number, while "yes" and the empty string
        // do not silence, the same as "0".
        RegistryOptions::setWarningCheckbox(RegistryOptions::FileNameWarningKey, value);
        EXPECT_EQ(RegistryOptions::warningSilenced(RegistryOptions::FileNameWarningKey), silenced) << value;
    }
    RegistryOptions::setWarningCheckbox(RegistryOptions::FileNameWarningKey, "1");
    RegistryOptions::setWarningCheckbox(RegistryOptions::PathNameWarningKey, "1");
    EXPECT_TRUE(RegistryOptions::warningSilenced(RegistryOptions::FileNameWarningKey));
    // Resetting writes "0" to both keys instead of removing them.
    RegistryOptions::resetWarnings();
    EXPECT_EQ(stored("Checkbox FileName Change Warning"), QStringLiteral("0"));
    EXPECT_EQ(stored("Checkbox PathName Change Warning"), QStringLiteral("0"));
    EXPECT_FALSE(RegistryOptions::warningSilenced(RegistryOptions::FileNameWarningKey));
    EXPECT_FALSE(RegistryOptions::warningSilenced(RegistryOptions::PathNameWarningKey));
}

} // namespace
