#include "pipeline/installer.h"

#include <memory>

#include "app/settings/installer_config.h"
#include "pipeline/child_output.h"
#include "pipeline/package_signature.h"
#include "utils/child_process.h"
#include "utils/debug_log.h"
#include "utils/exception.h"

namespace {

const wchar_t* TrueFalse(bool flag) { return flag ? L"true" : L"false"; }

constexpr int kHoldAttempts = 20;
constexpr DWORD kHoldPauseMs = 100;

// Read sharing only: nobody can write, rename or delete the file while this is open,
// yet the system can still open it to start it. A scanner that has the file open for a
// moment is waited for, briefly.
Utils::FileHandle HoldForRun(const std::wstring& path) {
    for (int attempt = 1;; ++attempt) {
        Utils::FileHandle held(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
        if (held || ::GetLastError() != ERROR_SHARING_VIOLATION || attempt == kHoldAttempts) return held;
        ::Sleep(kHoldPauseMs);
    }
}

std::wstring Unquoted(const std::wstring& path) {
    if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') return path.substr(1, path.size() - 2);
    return path;
}

}  // namespace

CInstaller::CInstaller(StatusCallback callback, std::wstring packagePath, std::wstring installDir,
                       bool createStartShortcut, bool createDesktopShortcut, bool consoleUserIsAdmin)
    : callback_(std::move(callback)),
      packagePath_(std::move(packagePath)),
      installDir_(std::move(installDir)),
      createStartShortcut_(createStartShortcut),
      createDesktopShortcut_(createDesktopShortcut),
      parser_(callback_,
              [](const std::wstring& exePath) {
                  UTILS_LOG(L"CInstaller::Parse", __LINE__, L"ExePath: %s\r\n", exePath.c_str());
              }),
      consoleUserIsAdmin_(consoleUserIsAdmin) {}

CInstaller::~CInstaller() { worker_.Close(); }

std::wstring CInstaller::BuildCommandLine() const {
    std::wstring line = packagePath_;
    line += L" /S -console=show -version=1.0.0";
    line += L" -adminact=";
    line += TrueFalse(consoleUserIsAdmin_);
    line += L" -authorizationact=";
    line += TrueFalse(processIsAdmin_);
    line += L" -dsc=";
    line += TrueFalse(createDesktopShortcut_);
    line += L" -ssc=";
    line += TrueFalse(createStartShortcut_);
    if (!languageCode_.empty()) line += L" -inslang=\"" + languageCode_ + L"\"";
    if (!g_InstallerConfig.InstCmd.empty()) line += L" " + g_InstallerConfig.InstCmd;
    if (!installDir_.empty()) {
        line += L" -instdir=\"" + installDir_ + L"\"";
        // The package's own switch must come last, unquoted: it takes the rest of the line.
        line += L" /D=" + installDir_;
    }
    return line;
}

void CInstaller::StartInstall() {
    worker_.Close();
    commandLine_ = BuildCommandLine();
    runPackagePath_ = Unquoted(packagePath_);
    parser_.BeginRun();
    worker_.Create(this, L"ABDEF", [](void* self) { static_cast<CInstaller*>(self)->ReadOutput(); });
    if (worker_.Handle()) ::ResumeThread(worker_.Handle());
}

bool CInstaller::WaitForWorker(DWORD timeoutMs) const {
    return !worker_.Handle() || ::WaitForSingleObject(worker_.Handle(), timeoutMs) == WAIT_OBJECT_0;
}

void CInstaller::Send(int32_t code, double value, const wchar_t* text) const {
    if (callback_) callback_(code, value, text);
}

void CInstaller::ReadOutput() {
    RunPackage();
    if (runEnded_) runEnded_(runPackagePath_);
}

void CInstaller::RunPackage() {
    if (packagePath_.empty()) {
        // Nothing to run: one failure report ends the run.
        Send(IST_CODE_START, 0.0);
        Send(IST_CODE_FAIL, 1.0);
        return;
    }
    // The file that is checked is the file that runs: it stays held from before the
    // check until the package has ended. Not only until it has started: a setup reads
    // its payload from its own file while it runs, and a file swapped after the start
    // would hand the signed program someone else's payload. A package that fails the
    // check never starts and nothing is recorded for it (2001 would write the install
    // records).
    Utils::FileHandle held = HoldForRun(runPackagePath_);
    if (!held) {
        // No file to check is no file to start: reported as the failed launch it is.
        Send(IST_CODE_START, 0.0);
        Send(IST_CODE_PROGRESS, 0.0);
        Send(IST_CODE_FAIL, 2.0);
        return;
    }
    const Pipeline::SignatureVerdict verdict =
        Pipeline::CheckPackageSignature(held.Get(), runPackagePath_, Pipeline::PinnedPublisher());
    if (!verdict.trusted) {
        UTILS_LOG(L"CInstaller::RunPackage", __LINE__, L"package refused, signature check 0x%08X\r\n",
                  static_cast<unsigned>(verdict.code));
        Send(IST_CODE_FAIL, static_cast<double>(verdict.code), kUnverifiedPackageText);
        return;
    }
    Send(IST_CODE_START, 0.0);
    Send(IST_CODE_PROGRESS, 0.0);

    std::unique_ptr<Utils::ChildProcess> child;
    try {
        child = std::make_unique<Utils::ChildProcess>();
        // Also refuses a command line too long for the launch buffer.
        child->Launch(commandLine_);
    } catch (const Utils::Exception&) {
        Send(IST_CODE_FAIL, 2.0);
        return;
    }

    int terminal = PackageOutputParser::kNoTerminalLine;
    ChildOutput::ReadUntilExit(*child, [this, &terminal](const std::string& line) {
        // After the terminal line the output is still read, unparsed: a package that
        // goes on printing must not block on a full pipe. Each line is decoded with the
        // code page the lines before it chose.
        if (terminal != PackageOutputParser::kNoTerminalLine) return;
        terminal = parser_.Parse(ChildOutput::Decode(line, parser_.OutputCodePage()));
    });
    ::WaitForSingleObject(child->Process(), INFINITE);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(child->Process(), &exitCode);
    child.reset();
    held.Reset();  // only now may the package's file go

    if (terminal != PackageOutputParser::kNoTerminalLine) return;
    // Silent packages rely on a clean exit counting as success; a package that fails
    // without a word has installed nothing.
    if (exitCode == 0) {
        Send(INSTALL_SUCCESS, 1.0);
    } else {
        Send(IST_CODE_FAIL, static_cast<double>(exitCode), (L"安装包异常退出，退出码：" + std::to_wstring(exitCode)).c_str());
    }
}
