#pragma once
// A temporary folder for one test, removed with it.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace lodrix::test {

class TestFolder {
public:
    TestFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// A working folder of the test's own: LODRIX_DIR points at a temporary
// folder while the object lives.
class WorkingFolder : public TestFolder {
public:
    WorkingFolder();
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    QByteArray previous_;
};

// A whole file's bytes ("" when it cannot be read), and a file written with
// exactly these bytes (false when it cannot be written).
QByteArray readBytes(const QString& path);
bool writeBytes(const QString& path, const QByteArray& bytes);

// The working folder every test of the executable shares.
QString sessionFolder();

}  // namespace lodrix::test
