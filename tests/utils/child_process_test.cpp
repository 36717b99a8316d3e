/*
 * Launches a console fixture through Utils::ChildProcess and checks what the parent gets back: the
 * whole standard output, a read that ends when the child does, and the exit code. FixtureCommand
 * builds a quoted fixture path plus a mode word. RunToCompletion drains the output read end on a
 * worker thread and bounds the wait with a watchdog. The other tests check which pipe ends the
 * parent keeps and that none can be inherited. They also check the 1023-character command-line
 * limit, that launch failures throw Utils::Exception naming the call and error code, that one
 * object launches one child, and basic Utils::Pipe transfer.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "tests/support/test_files.h"
#include "tests/support/test_processes.h"
#include "utils/child_process.h"
#include "utils/exception.h"
#include "utils/thread.h"

namespace {

// The path is quoted so a bin folder containing spaces stays one argument; the mode follows after
// a single space and selects what the fixture does.
std::wstring FixtureCommand(const std::wstring& mode) {
    return TestSupport::Quoted((TestSupport::BinFolder() / L"console_child.exe").wstring()) + L" " + mode;
}

struct ChildRun {
    std::string output;
    // Starts at ~0u so an exit code that was never fetched cannot pass for the 0 or 7 the cases
    // expect.
    DWORD exitCode = ~0u;
    bool readEnded = false;  // false: the read was still blocked when the watchdog fired
};

// Handed to the worker through a void pointer; it lives on RunToCompletion's stack, so the worker
// must be joined before that function returns.
struct Reader {
    HANDLE pipe;
    std::string output;
};

// Reads the child's standard output to its end the way the package runner does, with
// a watchdog so a read that never ends fails the test instead of hanging the suite.
ChildRun RunToCompletion(const std::wstring& mode) {
    ChildRun run;
    Utils::ChildProcess child;
    child.Launch(FixtureCommand(mode));

    Reader reader{child.OutputReadEnd(), {}};
    Utils::Thread worker;
    worker.Create(&reader, L"reader", [](void* argument) {
        auto* r = static_cast<Reader*>(argument);
        char buffer[1024];
        DWORD read = 0;
        // Stops on a zero-byte read or when ReadFile fails, which on an anonymous pipe happens
        // once every write end is closed; a write end left open anywhere keeps this loop blocked.
        while (::ReadFile(r->pipe, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
            r->output.append(buffer, read);
        }
    });
    // Without a thread nothing would drain the pipe, so the run is abandoned with readEnded still
    // false.
    if (!worker.Handle()) {
        ADD_FAILURE() << "no reader thread";
        return run;
    }
    ::ResumeThread(worker.Handle());
    // Waits 30000 ms for the reader; readEnded is true only if the reader thread itself finished,
    // meaning the pipe really reached its end.
    run.readEnded = ::WaitForSingleObject(worker.Handle(), 30000) == WAIT_OBJECT_0;
    // Killing the child (exit code 99) and cancelling the blocked synchronous read lets Join below
    // return instead of hanging the suite.
    if (!run.readEnded) {
        ::TerminateProcess(child.Process(), 99);
        ::CancelSynchronousIo(worker.Handle());
    }
    // Joined before the output is moved out, because the worker writes reader.output until it
    // exits.
    worker.Join();
    ::WaitForSingleObject(child.Process(), 30000);
    ::GetExitCodeProcess(child.Process(), &run.exitCode);
    run.output = std::move(reader.output);
    return run;
}

std::string NumberedLines(const char* prefix, int count) {
    std::string lines;
    char line[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof(line), "%s %06d\r\n", prefix, i);
        lines += line;
    }
    return lines;
}

TEST(ChildProcess, ParentReadsAllOutputAndTheReadEndsWithTheChild) {
    struct Case {
        const wchar_t* mode;
        std::string expectedOutput;
        DWORD expectedExitCode;
    };
    // flood writes 60000 lines of 19 bytes, 1,140,000 bytes in all, so the child can only finish
    // if the reader keeps draining while it writes.
    const Case cases[] = {
        {L"slow", NumberedLines("slow line", 5), 0},
        {L"flood", NumberedLines("flood line", 60000), 0},
        {L"silent", "", 7},
        // Errors nobody reads must not stall the child on a full pipe.
        {L"stderr", "", 0},
        // Nobody writes to the child's input: it sees the end at once instead of waiting.
        {L"stdin", "input ended\r\n", 0},
    };
    for (const auto& c : cases) {
        // Narrows the mode by copying each wide character to a char, which is exact for the ASCII
        // mode names used here.
        SCOPED_TRACE(std::string(c.mode, c.mode + wcslen(c.mode)));
        const ChildRun run = RunToCompletion(c.mode);
        EXPECT_TRUE(run.readEnded);
        // Sizes are compared first so a mismatch reports two lengths, and the contents are
        // compared inside EXPECT_TRUE so a megabyte string is never printed.
        EXPECT_EQ(run.output.size(), c.expectedOutput.size());
        EXPECT_TRUE(run.output == c.expectedOutput);
        EXPECT_EQ(run.exitCode, c.expectedExitCode);
    }
}

// After Launch the parent must hold only the output read end plus the process and thread handles;
// the child's ends of all three pipes must already be closed here.
TEST(ChildProcess, ParentKeepsOnlyItsOwnEndsAndNoneAreInheritable) {
    Utils::ChildProcess child;
    child.Launch(FixtureCommand(L"silent"));
    ASSERT_NE(child.Process(), nullptr);
    ASSERT_NE(child.MainThread(), nullptr);
    EXPECT_NE(child.ProcessId(), 0u);

    DWORD flags = ~0u;
    ASSERT_TRUE(::GetHandleInformation(child.OutputReadEnd(), &flags));
    // An inheritable read end would be passed on to any later child this process launches.
    EXPECT_EQ(flags & HANDLE_FLAG_INHERIT, 0u);
    // A write end still open in the parent would keep the reader in RunToCompletion from ever
    // seeing the end of the output.
    EXPECT_FALSE(child.OutputPipe().WriteEnd());
    EXPECT_FALSE(child.ErrorPipe().WriteEnd());
    EXPECT_FALSE(child.InputPipe().ReadEnd());

    // The child must have exited before Close, which then clears every handle and remaining pipe
    // end.
    EXPECT_EQ(::WaitForSingleObject(child.Process(), 30000), WAIT_OBJECT_0);
    child.Close();
    EXPECT_EQ(child.Process(), nullptr);
    EXPECT_EQ(child.MainThread(), nullptr);
    EXPECT_EQ(child.OutputReadEnd(), nullptr);
    EXPECT_FALSE(child.ErrorPipe().ReadEnd());
    EXPECT_FALSE(child.InputPipe().WriteEnd());
}

// Pads the fixture's command line with spaces to exactly `length` characters.
std::wstring CommandLineOfLength(size_t length) {
    std::wstring line = FixtureCommand(L"cmdline");
    line += L" ";
    if (line.size() < length) line.append(length - line.size() - 1, L' ');
    line += L"z";
    return line;
}

TEST(ChildProcess, LongestCommandLineThatFitsArrivesWhole) {
    Utils::ChildProcess child;
    // 1023 characters are accepted; the expected "1023 z" pairs that length with the final z, so
    // neither the padding nor the last argument was cut.
    child.Launch(CommandLineOfLength(1023));
    std::string output;
    char buffer[256];
    DWORD read = 0;
    while (::ReadFile(child.OutputReadEnd(), buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        output.append(buffer, read);
    }
    EXPECT_EQ(output, "1023 z\r\n");
}

// Each refusal says which call failed and with what system error, so a log line or a
// test failure names the cause instead of an empty message.
TEST(ChildProcess, LaunchFailuresThrowTheUtilsExceptionNamingTheCallAndError) {
    struct Case {
        std::wstring commandLine;
        const char* call;
        unsigned long error;
    };
    // Lengths of 1024 and more are refused by Launch itself before any process call, while a
    // missing program and an empty line reach CreateProcessW.
    const Case cases[] = {
        {CommandLineOfLength(1024), "Launch", ERROR_INSUFFICIENT_BUFFER},  // would have to be cut to fit
        {CommandLineOfLength(5000), "Launch", ERROR_INSUFFICIENT_BUFFER},
        {TestSupport::Quoted((TestSupport::BinFolder() / L"no_such_program.exe").wstring()), "CreateProcessW",
         ERROR_FILE_NOT_FOUND},
        {L"", "CreateProcessW", ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine.size());
        Utils::ChildProcess child;
        try {
            child.Launch(c.commandLine);
            ADD_FAILURE() << "launched";
        } catch (const Utils::Exception& e) {
            EXPECT_STREQ(e.Call(), c.call);
            EXPECT_EQ(e.ErrorCode(), c.error);
            // The message is always "<call> failed, error <decimal code>".
            EXPECT_EQ(std::string(e.what()), std::string(c.call) + " failed, error " + std::to_string(c.error));
        }
        // A failed launch leaves no process handle behind.
        EXPECT_EQ(child.Process(), nullptr);
    }
}

// A second Launch on an object that already runs a child throws with ERROR_INVALID_HANDLE, and so
// does a Launch after Close.
TEST(ChildProcess, OneObjectRunsOneChild) {
    Utils::ChildProcess child;
    child.Launch(FixtureCommand(L"silent"));
    try {
        child.Launch(FixtureCommand(L"silent"));
        ADD_FAILURE() << "a second launch ran";
    } catch (const Utils::Exception& e) {
        EXPECT_STREQ(e.Call(), "Launch");
        EXPECT_EQ(e.ErrorCode(), static_cast<unsigned long>(ERROR_INVALID_HANDLE));
    }
    // The refused second launch leaves the first child running to its normal end.
    EXPECT_EQ(::WaitForSingleObject(child.Process(), 30000), WAIT_OBJECT_0);

    Utils::ChildProcess closed;
    closed.Close();
    EXPECT_THROW(closed.Launch(FixtureCommand(L"silent")), Utils::Exception);
}

TEST(ChildProcess, ExceptionIsAStandardExceptionWithItsCauseInTheMessage) {
    try {
        throw Utils::Exception("CreatePipe", ERROR_NOT_ENOUGH_MEMORY);
    } catch (const std::exception& e) {
        // The code is printed in decimal: ERROR_NOT_ENOUGH_MEMORY is 8.
        EXPECT_STREQ(e.what(), "CreatePipe failed, error 8");
    }
}

// Unlike the ends ChildProcess keeps, a fresh Pipe has both ends inheritable.
TEST(Pipe, BytesWrittenAtOneEndArriveAtTheOther) {
    Utils::Pipe pipe;
    DWORD flags = 0;
    ASSERT_TRUE(::GetHandleInformation(pipe.ReadEnd().Get(), &flags));
    EXPECT_NE(flags & HANDLE_FLAG_INHERIT, 0u) << "both ends start inheritable";
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(pipe.WriteEnd().Get(), "abc", 3, &written, nullptr));
    // Closing the only write end is what makes the second ReadFile fail at once instead of
    // blocking on an empty pipe.
    pipe.WriteEnd().Reset();
    char buffer[8] = {};
    DWORD read = 0;
    ASSERT_TRUE(::ReadFile(pipe.ReadEnd().Get(), buffer, sizeof(buffer), &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "abc");
    EXPECT_FALSE(::ReadFile(pipe.ReadEnd().Get(), buffer, sizeof(buffer), &read, nullptr));
    pipe.Close();
    EXPECT_FALSE(pipe.ReadEnd());
}

}  // namespace
