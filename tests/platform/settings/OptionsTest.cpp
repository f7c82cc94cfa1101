/*
 * Tests the settings store. GetSetting returns a stored value as text, or else the given default.
 * SaveSetting returns a status that converts to false on failure and names the file and the
 * reason. Values live in the "Options" group of the QSettings store opened here. textIsTrue reads
 * on/off texts. The scroll-bar metrics are kept outside the options.
 */
#include "common/FileSizeLimit.h"
#include "common/TestEnv.h"

#include "platform/settings/Options.h"
#include "platform/settings/SystemMetrics.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

using namespace platform::settings;

class OptionsStore : public OrvalisTest {};

TEST_F(OptionsStore, AbsentKeyGivesTheDefaultAndAStoredValueComesBackAsText) {
    // With no default given, an absent key reads as "".
    EXPECT_EQ(GetSetting(OptionsSection, "Font"), "");
    EXPECT_EQ(GetSetting(OptionsSection, "RptLinesPerPage", "54"), "54");

    SaveSetting(OptionsSection, "Database Location", "/music/Orvalis/");
    // boolText writes true as "-1" and false as "0", as the reads below show.
    SaveSetting(OptionsSection, "Remember Window Size", boolText(true));
    SaveSetting(OptionsSection, "File Rename Disabled", boolText(false));
    SaveSetting(OptionsSection, "RptLinesPerPage", "");
    EXPECT_EQ(GetSetting(OptionsSection, "Database Location", "x"), "/music/Orvalis/");
    EXPECT_EQ(GetSetting(OptionsSection, "Remember Window Size"), "-1");
    EXPECT_EQ(GetSetting(OptionsSection, "File Rename Disabled"), "0");
    // A key stored empty is present: its empty text, not the default.
    EXPECT_EQ(GetSetting(OptionsSection, "RptLinesPerPage", "54"), "");
}

TEST_F(OptionsStore, AFullDiskIsNamedAsTheReasonAndTheStoredValueStays) {
    SaveSetting(OptionsSection, "Font", "Before");
    const QString file = QSettings("Orvalis", "Orvalis").fileName();
    SaveStatus status;
    {
        // The file may grow by only 16 bytes, so an 8192-character value cannot be written. The
        // block's end lifts the limit before the checks below.
        FileSizeLimit full(QFileInfo(file).size() + 16); // no room for the store's file to grow
        status = SaveSetting(OptionsSection, "Font", QString(8192, u'x'));
    }
    EXPECT_FALSE(status);
    EXPECT_EQ(status.file, file);
    // The reason names the folder holding the file, with a trailing slash.
    EXPECT_EQ(status.reason, "the disk holding " + QFileInfo(file).absolutePath() + "/ is full");
    // The failed save leaves the earlier value in place.
    EXPECT_EQ(GetSetting(OptionsSection, "Font"), "Before");
    // The probe that found the disk full leaves nothing behind.
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(file).fileName()});
}

TEST_F(OptionsStore, ValuesLiveUnderTheProgramsOwnAddressInTheOptionsGroup) {
    SaveSetting(OptionsSection, "Checkbox FileName Change Warning", "1");
    const QSettings s("Orvalis", "Orvalis");
    EXPECT_EQ(s.value("Options/Checkbox FileName Change Warning").toString(), "1");
    // A key saved under one section is invisible under another.
    EXPECT_EQ(GetSetting("Other", "Checkbox FileName Change Warning", "none"), "none");
}

TEST_F(OptionsStore, OnOffTextsReadBackAsTheyWereMeant) {
    // "-1", "1", "True" and "true" are on. Everything else is off, including "" and any other
    // word.
    const std::pair<const char *, bool> cases[] = {{"-1", true}, {"1", true}, {"True", true},   {"true", true},
                                                   {"0", false}, {"", false}, {"False", false}, {"abc", false}};
    for (const auto &[text, on] : cases)
        EXPECT_EQ(textIsTrue(text), on) << text;
}

TEST_F(OptionsStore, ScrollBarWidthIsKeptOutsideTheOptions) {
    EXPECT_FALSE(scrollBarWidth().has_value());
    // A negative stored width reads back as its magnitude: "-500" gives 500.
    setMetric("ScrollWidth", "-500");
    setMetric("ScrollHeight", "-500");
    EXPECT_EQ(scrollBarWidth(), 500);
    // metric returns the stored text unchanged.
    EXPECT_EQ(metric("ScrollHeight"), "-500");
    EXPECT_EQ(GetSetting(OptionsSection, "ScrollWidth", "absent"), "absent");
    // Text that is not a number gives no width.
    setMetric("ScrollWidth", "wide");
    EXPECT_FALSE(scrollBarWidth().has_value());
}
