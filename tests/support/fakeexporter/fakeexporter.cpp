// Stands in for the other product's file utility in tests. Each run appends
// its working folder and arguments to "exporter-calls.txt" there (one line,
// fields separated by " | "). On "-SAVE <table file> <dump>" it reads
// "exporter.txt" in the working folder: a line "<dump> <bytes file>" makes
// it copy that file to the dump; a line "hang" makes it wait until it is
// killed. "-STOP" does nothing more.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QThread>

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QFile calls(QStringLiteral("exporter-calls.txt"));
    if (!calls.open(QIODevice::Append))
        return 2;
    calls.write((QStringList{QDir::currentPath()} + args).join(QStringLiteral(" | ")).toUtf8() + '\n');
    calls.close();
    if (args.value(0) != QLatin1String("-SAVE") || args.size() != 3)
        return 0;
    QFile description(QStringLiteral("exporter.txt"));
    if (!description.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& raw : description.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line == QLatin1String("hang"))
            for (;;)
                QThread::msleep(100);
        const qsizetype space = line.indexOf(u' ');
        if (space > 0 && line.left(space) == args[2]) {
            QFile::remove(args[2]);
            if (!QFile::copy(line.mid(space + 1), args[2]))
                return 3;
        }
    }
    return 0;
}
