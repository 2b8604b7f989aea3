#pragma once
// A second process of a test: started with its arguments, read line by
// line, told to go through its input, killed or let finish.

#include <QProcess>
#include <QStringList>

namespace lodrix::test {

class ChildProcess {
public:
    ChildProcess(const QString& program, const QStringList& args,
                 const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        process_.setProcessEnvironment(env);
        process_.start(program, args);
        process_.waitForStarted();
    }
    ~ChildProcess()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.closeWriteChannel();
            if (!process_.waitForFinished(5000))
                process_.kill();
            process_.waitForFinished();
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    QString readLine()
    {
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
        }
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    void go()
    {
        process_.write("g");
        process_.waitForBytesWritten();
    }
    // SIGKILL: no clean-up of any kind runs in the child.
    void killNow()
    {
        process_.kill();
        process_.waitForFinished();
    }
    QString finish()
    {
        process_.closeWriteChannel();
        process_.waitForFinished(60000);
        return QString::fromUtf8(process_.readAllStandardOutput()).trimmed();
    }
    QProcess& process() { return process_; }

private:
    QProcess process_;
};

}  // namespace lodrix::test
