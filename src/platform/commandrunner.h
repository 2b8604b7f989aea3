#pragma once
// Running an outside program and waiting for it: the program by absolute
// path, its arguments as a list and a working folder, never through a
// shell, so no character of a folder or file name can change what runs.
// Tests install their own runner.

#include <QString>
#include <QStringList>
#include <functional>

namespace lodrix {

struct Command {
    QString program;  // absolute path of an executable file
    QStringList arguments;
    QString folder;  // working folder
};

class CommandRunner {
public:
    enum class Result { Finished, NotStarted, Cancelled };
    struct Outcome {
        Result result = Result::NotStarted;
        int exitCode = -1;
        bool crashed = false;
    };
    virtual ~CommandRunner() = default;
    // Runs the command to its end; `keepGoing` is asked while it runs, and
    // false ends the program and gives Cancelled. A program that is not an
    // absolute path to an executable file is not started.
    virtual Outcome run(const Command& command, const std::function<bool()>& keepGoing) = 0;
};

// Whether a program may be run at all: an absolute path to an executable file.
bool isRunnableProgram(const QString& program);

// The runner in use: QProcess unless a test installed its own.
CommandRunner& commandRunner();
// Installs a runner (not owned); nullptr restores the QProcess one.
void setCommandRunner(CommandRunner* runner);

}  // namespace lodrix
