/*
 * Runs an outside program through QProcess, or through a runner that a test installed, with all
 * three standard streams tied to the null device. A run is refused unless the program passes
 * isRunnableProgram and the folder exists. The runner then waits in 50 ms slices and asks
 * keepGoing between slices, so a caller can cancel.
 */
#include "platform/commandrunner.h"

#include <QFileInfo>
#include <QProcess>

namespace lodrix {

namespace {

// How long the runner waits between two questions to its caller.
constexpr int kPollMs = 50;

class ProcessRunner : public CommandRunner {
public:
    Outcome run(const Command& command, const std::function<bool()>& keepGoing) override
    {
        Outcome outcome;
        if (!isRunnableProgram(command.program) || !QFileInfo(command.folder).isDir())
            return outcome;
        QProcess process;
        process.setProgram(command.program);
        process.setArguments(command.arguments);
        process.setWorkingDirectory(command.folder);
        process.setStandardInputFile(QProcess::nullDevice());
        // What it prints is its own business; nothing fills a pipe to block it.
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start();
        if (!process.waitForStarted())
            return outcome;
        // waitForFinished also returns false when the process is no longer running. The state
        // check keeps a process that has already finished from looping here forever.
        while (!process.waitForFinished(kPollMs)) {
            if (process.state() == QProcess::NotRunning)
                break;
            if (keepGoing && !keepGoing()) {
                process.kill();
                // Waits after kill so the process has ended before Cancelled is returned.
                process.waitForFinished();
                outcome.result = Result::Cancelled;
                return outcome;
            }
        }
        outcome.result = Result::Finished;
        outcome.crashed = process.exitStatus() != QProcess::NormalExit;
        outcome.exitCode = process.exitCode();
        return outcome;
    }
};

CommandRunner*& installed()
{
    static CommandRunner* runner = nullptr;
    return runner;
}

}  // namespace

bool isRunnableProgram(const QString& program)
{
    const QFileInfo file(program);
    return !program.isEmpty() && file.isAbsolute() && file.isFile() && file.isExecutable();
}

CommandRunner& commandRunner()
{
    static ProcessRunner process;
    // A null installed pointer falls back to the built-in runner, a static that lives as long as
    // the program.
    return installed() ? *installed() : process;
}

void setCommandRunner(CommandRunner* runner)
{
    installed() = runner;
}

}  // namespace lodrix
