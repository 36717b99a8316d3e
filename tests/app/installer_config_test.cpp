/*
 * Tests how the settings record is built. LoadInstallerConfig reads the [Install] section of a
 * settings file in the same folder as the program path it is given, laid over built-in defaults.
 * ApplyCommandLine then lays -key=value switches over a record. Each table row builds its expected
 * record with a lambda starting from Defaults or FileDefaults, and ExpectSameConfig compares field
 * by field. The rows fix the parsing rules: keys of any case in the file but only lowercase
 * switches, booleans only from exactly "true", ${ROUTE} expanded at every place, and file values
 * cut to 259 characters while switch values are not.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/settings/installer_config.h"
#include "tests/support/test_files.h"

namespace {

// The download address the global record of the test program itself is expected to hold.
constexpr wchar_t kUrl[] = L"https://download.vantorel.com/software/467";

// Fields are compared one by one so a failure names the field. DownloadScale is compared as NaN
// against NaN when NaN is expected, because NaN never equals itself. The limits are compared as a
// whole, and their five values are printed when they differ.
void ExpectSameConfig(const InstallerConfig& actual, const InstallerConfig& expected) {
    EXPECT_EQ(actual.AppName, expected.AppName);
    EXPECT_EQ(actual.AppVersion, expected.AppVersion);
    EXPECT_EQ(actual.ExeName, expected.ExeName);
    EXPECT_EQ(actual.DlAppNameSuffix, expected.DlAppNameSuffix);
    EXPECT_EQ(actual.DlAppVersion, expected.DlAppVersion);
    EXPECT_EQ(actual.InstCmd, expected.InstCmd);
    EXPECT_EQ(actual.DownloadUrl, expected.DownloadUrl);
    EXPECT_EQ(actual.DownloadType, expected.DownloadType);
    EXPECT_EQ(actual.IsCheckNet, expected.IsCheckNet);
    EXPECT_EQ(actual.IsEnableAppUsage, expected.IsEnableAppUsage);
    if (std::isnan(expected.DownloadScale)) {
        EXPECT_TRUE(std::isnan(actual.DownloadScale));
    } else {
        EXPECT_DOUBLE_EQ(actual.DownloadScale, expected.DownloadScale);
    }
    EXPECT_EQ(actual.CurlReady, expected.CurlReady);
    EXPECT_EQ(actual.AbValue, expected.AbValue);
    EXPECT_EQ(actual.Language, expected.Language);
    EXPECT_EQ(actual.InsNew, expected.InsNew);
    const DownloadLimits& a = actual.Limits;
    EXPECT_TRUE(a == expected.Limits) << "limits " << a.connectSeconds << " " << a.stallSeconds << " " << a.retryPauseMs
                                      << " " << a.partRetryPauseMs << " " << a.systemRetryPauseMs;
}

// The record a run gets with no configuration file and no switches.
InstallerConfig Defaults() {
    // Only ExeName differs from a default-built record; it comes from the file name in the program
    // path handed to the load.
    InstallerConfig config;
    config.ExeName = L"VantorelInstaller.exe";
    return config;
}

// The record with a configuration file whose section lacks every key.
InstallerConfig FileDefaults() {
    // A file that exists turns IsCheckNet on even when it has no [Install] section, as the
    // other-section row shows.
    InstallerConfig config = Defaults();
    config.IsCheckNet = true;
    return config;
}

// A null fileText means no file is written; expect fills in the expected record.
struct FileCase {
    const char* label;
    const char* fileText;  // nullptr: no file at all
    std::function<void(InstallerConfig&)> expect;
};

// Each row gets its own temporary folder, so no file from one row reaches the next.
TEST(InstallerConfigFile, Table) {
    const FileCase cases[] = {
        {"no file: compiled defaults", nullptr, [](InstallerConfig& c) { c = Defaults(); }},
        // What users get: a minute to connect, 5 s of silence ends an attempt, half a
        // second (0.4 s per part, 1 s for the system's downloader) before the next.
        {"no file: the downloaders wait as they always have", nullptr,
         [](InstallerConfig& c) {
             c = Defaults();
             c.Limits = DownloadLimits{.connectSeconds = 60, .stallSeconds = 5, .retryPauseMs = 500,
                                       .partRetryPauseMs = 400, .systemRetryPauseMs = 1000};
         }},
        {"download limits set by the file",
         "[Install]\r\nDownloadConnectSeconds=7\r\nDownloadStallSeconds=2\r\nDownloadRetryPauseMs=30\r\n"
         "DownloadPartRetryPauseMs=20\r\nDownloadSystemRetryPauseMs=10\r\n",
         [](InstallerConfig& c) {
             // All five limits come from the file. The row below shows that zero, negative,
             // non-numeric or empty values keep the built-in ones instead.
             c = FileDefaults();
             c.Limits = DownloadLimits{.connectSeconds = 7, .stallSeconds = 2, .retryPauseMs = 30,
                                       .partRetryPauseMs = 20, .systemRetryPauseMs = 10};
         }},
        {"a limit of zero, below zero or no number keeps today's",
         "[Install]\r\nDownloadConnectSeconds=0\r\nDownloadStallSeconds=-1\r\nDownloadRetryPauseMs=abc\r\n"
         "DownloadPartRetryPauseMs=\r\n",
         [](InstallerConfig& c) { c = FileDefaults(); }},
        {"empty section: IsCheckNet becomes true", "[Install]\r\n",
         [](InstallerConfig& c) { c = FileDefaults(); }},
        {"other section only", "[Other]\r\nDownloadType=3\r\n",
         [](InstallerConfig& c) { c = FileDefaults(); }},
        {"every key",
         "[Install]\r\nDownloadUrl=http://127.0.0.1:8080/software/467\r\nDownloadType=3\r\n"
         "IsCheckNet=false\r\nIsEnableAppUsage=false\r\nDlAppNameSuffix=.web\r\n"
         "m_DlAppVersion=2.0.1\r\nDownloadScale=0.5\r\nInstCmd=/quick\r\n",
         [](InstallerConfig& c) {
             // Starts from Defaults rather than FileDefaults because the file itself sets
             // IsCheckNet=false.
             c = Defaults();
             c.DownloadUrl = L"http://127.0.0.1:8080/software/467";
             c.DownloadType = 3;
             c.IsEnableAppUsage = false;
             c.DlAppNameSuffix = L".web";
             // The file key for this field is m_DlAppVersion, not DlAppVersion.
             c.DlAppVersion = L"2.0.1";
             c.DownloadScale = 0.5;
             c.InstCmd = L"/quick";
         }},
        {"booleans are exactly true", "[Install]\r\nIsCheckNet=True\r\nIsEnableAppUsage=1\r\n",
         [](InstallerConfig& c) {
             // Any value but exactly "true" reads as false. "True" therefore turns IsCheckNet off,
             // beating the true a file otherwise gives, and "1" turns IsEnableAppUsage off.
             c = Defaults();
             c.IsEnableAppUsage = false;
         }},
        {"route token twice", "[Install]\r\nDownloadUrl=https://h/${ROUTE}/x/${ROUTE}/software/467\r\n",
         [](InstallerConfig& c) {
             c = FileDefaults();
             // ${ROUTE} is replaced at each place it occurs, not just the first.
             c.DownloadUrl = L"https://h/download_silent/x/download_silent/software/467";
         }},
        {"numbers without digits", "[Install]\r\nDownloadType=abc\r\nDownloadScale=abc\r\n",
         [](InstallerConfig& c) {
             c = FileDefaults();
             // In the file, text without digits gives 0 for the integer and for the scale. A
             // switch gives NaN for the scale instead.
             c.DownloadType = 0;
             c.DownloadScale = 0.0;
         }},
        {"scale out of range is no number", "[Install]\r\nDownloadScale=1e999\r\n",
         [](InstallerConfig& c) {
             c = FileDefaults();
             // A scale that overflows a double is read as 0 from the file.
             c.DownloadScale = 0.0;
         }},
        {"product name and version cannot be changed",
         "[Install]\r\nAppName=Other\r\nAppVersion=9.9\r\nAbValue=OUT\r\nLanguage=3\r\nInsNew=true\r\n",
         [](InstallerConfig& c) { c = FileDefaults(); }},
        {"profile sections and keys follow the Windows rules: any case",
         "[install]\r\ndownloadtype=2\r\n",
         [](InstallerConfig& c) {
             // Section and key names match in any case; the row above shows that AppName,
             // AppVersion, AbValue, Language and InsNew are never taken from the file.
             c = FileDefaults();
             c.DownloadType = 2;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TestSupport::TempFolder folder;
        // Only the settings file is written. The program path passed to the load names a file that
        // is never created.
        if (c.fileText) folder.WriteFile(L"QuillmarkInstallerConfig.ini", c.fileText);
        InstallerConfig expected;
        c.expect(expected);
        ExpectSameConfig(Settings::LoadInstallerConfig((folder.Path() / L"VantorelInstaller.exe").wstring()),
                         expected);
    }
}

// Each string value keeps only its first 259 characters, widened from the narrow file text.
TEST(InstallerConfigFile, ValuesAreCutTo259Characters) {
    const std::string longUrl = "https://h/" + std::string(400, 'u');
    const std::string longText(300, 't');
    TestSupport::TempFolder folder;
    folder.WriteFile(L"QuillmarkInstallerConfig.ini",
                     "[Install]\r\nDownloadUrl=" + longUrl + "\r\nInstCmd=" + longText +
                         "\r\nm_DlAppVersion=" + longText + "\r\n");
    const InstallerConfig config =
        Settings::LoadInstallerConfig((folder.Path() / L"VantorelInstaller.exe").wstring());
    EXPECT_EQ(config.DownloadUrl, std::wstring(longUrl.begin(), longUrl.begin() + 259));
    EXPECT_EQ(config.InstCmd, std::wstring(259, L't'));
    EXPECT_EQ(config.DlAppVersion, std::wstring(259, L't'));
}

// The global record is filled during static initialisation, from the path of the running test
// program. ExeName is therefore the test executable's name, while AppName and DownloadUrl keep
// their built-in values.
TEST(InstallerConfigFile, BuiltDuringStaticInitialisationFromTheRunningProgram) {
    EXPECT_EQ(g_InstallerConfig.ExeName, L"settings_tests.exe");
    EXPECT_EQ(g_InstallerConfig.AppName, L"Vantorel");
    EXPECT_EQ(g_InstallerConfig.DownloadUrl, kUrl);
}

// commandLine is the whole line, program name included; change edits a copy of Defaults into the
// expected record.
struct SwitchCase {
    const char* label;
    const wchar_t* commandLine;
    std::function<void(InstallerConfig&)> change;
};

// Both sides start from Defaults, so each row lists only what its switches change. Capitalised
// keys change nothing, and a bare -insnew leaves InsNew false.
TEST(InstallerConfigSwitches, Table) {
    const SwitchCase cases[] = {
        {"no switches", L"VantorelInstaller.exe", [](InstallerConfig&) {}},
        {"every switch",
         L"VantorelInstaller.exe -downloadurl=http://127.0.0.1/software/467 -downloadtype=3 "
         L"-downloadscale=0.5 -ischecknet=true -isenableappusage=false -dlappnamesuffix=.s "
         L"-dlappversion=3.1 -instcmd=/x -language=2 -insnew=true",
         [](InstallerConfig& c) {
             c.DownloadUrl = L"http://127.0.0.1/software/467";
             c.DownloadType = 3;
             c.DownloadScale = 0.5;
             c.IsCheckNet = true;
             c.IsEnableAppUsage = false;
             c.DlAppNameSuffix = L".s";
             c.DlAppVersion = L"3.1";
             c.InstCmd = L"/x";
             c.Language = 2;
             c.InsNew = true;
         }},
        {"first of two wins", L"x.exe -downloadtype=2 -downloadtype=3 -language=1 -language=0",
         [](InstallerConfig& c) {
             // When a key is repeated, the first occurrence wins and later ones are ignored.
             c.DownloadType = 2;
             c.Language = 1;
         }},
        {"capitalised keys are ignored", L"x.exe -DownloadType=3 -IsCheckNet=true -DOWNLOADURL=http://a",
         [](InstallerConfig&) {}},
        {"booleans need exactly true", L"x.exe -ischecknet=True -insnew -isenableappusage=1",
         [](InstallerConfig& c) { c.IsEnableAppUsage = false; }},
        {"scale without a number is not-a-number", L"x.exe -downloadscale=abc",
         [](InstallerConfig& c) { c.DownloadScale = std::nan(""); }},
        {"scale with an empty value is not-a-number", L"x.exe -downloadscale=",
         [](InstallerConfig& c) { c.DownloadScale = std::nan(""); }},
        {"scale given alone is not-a-number", L"x.exe -downloadscale",
         [](InstallerConfig& c) { c.DownloadScale = std::nan(""); }},
        {"integers stop at the first non-digit", L"x.exe -downloadtype=12abc -language=xyz",
         [](InstallerConfig& c) {
             // An integer takes its leading digits (12abc gives 12), and a value without any gives
             // 0.
             c.DownloadType = 12;
             c.Language = 0;
         }},
        {"out-of-range numbers do not stop the process",
         L"x.exe -downloadtype=99999999999 -language=-99999999999 -downloadscale=1e999",
         [](InstallerConfig& c) {
             // Integers out of range give 0 without ending the process. A scale that overflows
             // gives NaN here, where the file gave 0.
             c.DownloadType = 0;
             c.Language = 0;
             c.DownloadScale = std::nan("");
         }},
        {"quoted switch keeps its spaces", L"x.exe \"-instcmd=/D=C:\\Program Files\\V\" plain",
         [](InstallerConfig& c) { c.InstCmd = L"/D=C:\\Program Files\\V"; }},
        {"route expanded in the switch", L"x.exe -downloadurl=https://h/${ROUTE}/${ROUTE}",
         [](InstallerConfig& c) { c.DownloadUrl = L"https://h/download_silent/download_silent"; }},
        {"empty url value is stored", L"x.exe -downloadurl=", [](InstallerConfig& c) { c.DownloadUrl = L""; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        InstallerConfig expected = Defaults();
        c.change(expected);
        InstallerConfig actual = Defaults();
        // ApplyCommandLine changes the record it is given in place.
        Settings::ApplyCommandLine(actual, c.commandLine);
        ExpectSameConfig(actual, expected);
    }
}

// A 600-character switch value is kept whole, unlike file values, which stop at 259.
TEST(InstallerConfigSwitches, SwitchValuesAreNotCut) {
    const std::wstring longValue(600, L'q');
    InstallerConfig config = Defaults();
    Settings::ApplyCommandLine(config, (L"x.exe -instcmd=" + longValue).c_str());
    EXPECT_EQ(config.InstCmd, longValue);
}

}  // namespace
