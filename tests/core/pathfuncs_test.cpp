/*
 * Tests the path helpers with both separators: the Windows cases pass a backslash as the last
 * argument, and the Linux cases use the default slash. It also covers ENCODEDIR and DECODEDIR,
 * which put {USUARIO} in place of the home folder and keep other paths relative to the working
 * folder. Folder creation, wildcard checks and temporary files are tested inside a TestFolder.
 */
#include "core/pathfuncs.h"

#include "platform/workdir.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace lodrix;

namespace {
constexpr QChar kWin = u'\\';

QString s(const char* text)
{
    return QString::fromUtf8(text);
}
}  // namespace

TEST(Paths, WindowsExamplesWithTheBackslash)
{
    // Each ".." climbs one folder, so C:\a\b climbed twice is C:\.
    EXPECT_EQ(MERGEPATH(s("C:\\a\\b"), s("..\\..\\x.txt"), kWin), s("C:\\x.txt"));
    // A path starting at the root keeps the drive of the base.
    EXPECT_EQ(MERGEPATH(s("C:\\a"), s("\\x"), kWin), s("C:\\x"));
    // A UNC path or a path on another drive replaces the base entirely.
    EXPECT_EQ(MERGEPATH(s("C:\\a"), s("\\\\srv\\share\\x"), kWin), s("\\\\srv\\share\\x"));
    EXPECT_EQ(MERGEPATH(s("C:\\a"), s("D:\\y\\x"), kWin), s("D:\\y\\x"));
    // Only the first folder of a ;-separated base is used, and its trailing backslash is not
    // doubled.
    EXPECT_EQ(MERGEPATH(s("C:\\a\\;D:\\b"), s("x"), kWin), s("C:\\a\\x"));
    EXPECT_EQ(MERGEPATH(s(""), s("x"), kWin), s("x"));
    EXPECT_EQ(RELFILEPATH(s("C:\\a\\b\\f.txt"), s("C:\\a\\c"), kWin), s("..\\b\\f.txt"));
    EXPECT_EQ(RELFILEPATH(s("C:\\a\\b\\f.txt"), s("C:\\a"), kWin), s("b\\f.txt"));
    // Windows comparisons ignore case, so c:\A matches C:\a.
    EXPECT_EQ(RELFILEPATH(s("c:\\A\\b\\f.txt"), s("C:\\a"), kWin), s("b\\f.txt"));
    // A file on another drive comes back unchanged, and so does a relative one.
    EXPECT_EQ(RELFILEPATH(s("D:\\a\\f.txt"), s("C:\\a"), kWin), s("D:\\a\\f.txt"));
    EXPECT_EQ(RELFILEPATH(s("f.txt"), s("C:\\a"), kWin), s("f.txt"));
    EXPECT_EQ(RELFILEPATH(s("C:\\a"), s("c:\\A"), kWin), s(""));
    // Each part of the list is handled on its own. C:\a\b\..\c\.\f.txt resolves to C:\a\c\f.txt,
    // which gives c\f.txt against C:\a. D:\x is on another drive and stays as it is.
    EXPECT_EQ(RELFILEPATH(s("C:\\a\\b\\..\\c\\.\\f.txt;D:\\x"), s("C:\\a;C:\\z"), kWin), s("c\\f.txt;D:\\x"));
    // A dot in a folder name is not an extension.
    EXPECT_EQ(EXTRACTNAMEONLY(s("C:\\d.x\\file"), kWin), s("file"));
    EXPECT_EQ(EXTRACTEXT(s("C:\\d.x\\file"), kWin), s(""));
    EXPECT_EQ(EXTRACTPATH(s("file.txt"), kWin), s(""));
    // At the root the separator is kept; below the root the trailing separator is dropped.
    EXPECT_EQ(EXTRACTPATH(s("C:\\file.txt"), kWin), s("C:\\"));
    EXPECT_EQ(EXTRACTPATH(s("C:\\a\\file.txt"), kWin), s("C:\\a"));
    EXPECT_EQ(EXTRACTDRIVE(s("C:\\a"), kWin), s("C:"));
    // Without a separator after the colon, no drive is returned.
    EXPECT_EQ(EXTRACTDRIVE(s("C:a"), kWin), s(""));
    // REMOVESLASH leaves a root alone.
    EXPECT_EQ(REMOVESLASH(s("C:\\"), kWin), s("C:\\"));
    EXPECT_EQ(REMOVESLASH(s("C:\\a\\"), kWin), s("C:\\a"));
    EXPECT_EQ(ADDSLASH(s("C:\\a"), kWin), s("C:\\a\\"));
    EXPECT_EQ(GETPATH(s("C:\\a\\;D:\\b"), kWin), s("C:\\a"));
    EXPECT_EQ(NEWFILEEXT(s("C:\\a\\f.txt"), s("bak"), kWin), s("C:\\a\\f.bak"));
}

TEST(Paths, LinuxPathsWithTheSlash)
{
    struct Case {
        QString got;
        const char* expected;
    };
    // Names compare exactly here, so /A does not match /a, and climbing above the root stops at /.
    // NEWFILEEXT takes the extension with or without its dot, ADDSLASH leaves an empty path empty,
    // and FILESPACES quotes a path only when it holds a space.
    const Case cases[] = {
        {EXTRACTPATH(s("/home/u/f.txt")), "/home/u"},
        {EXTRACTPATH(s("/f.txt")), "/"},
        {EXTRACTPATH(s("f.txt")), ""},
        {EXTRACTNAME(s("/home/u/f.txt")), "f.txt"},
        {EXTRACTNAME(s("f.txt")), "f.txt"},
        {EXTRACTNAMEONLY(s("/home/u/f.tar.gz")), "f.tar"},
        {EXTRACTNAMEONLY(s("/home/d.x/file")), "file"},
        {EXTRACTEXT(s("/home/u/f.tar.gz")), "gz"},
        {EXTRACTEXT(s("/home/d.x/file")), ""},
        {NEWFILEEXT(s("/home/u/f.txt"), s("bak")), "/home/u/f.bak"},
        {NEWFILEEXT(s("/home/u/f.txt"), s(".bak")), "/home/u/f.bak"},
        {NEWFILEEXT(s("f.txt"), s("ini")), "f.ini"},
        {ADDSLASH(s("/a")), "/a/"},
        {ADDSLASH(s("/a/")), "/a/"},
        {ADDSLASH(s("")), ""},
        {REMOVESLASH(s("/a/")), "/a"},
        {REMOVESLASH(s("/")), "/"},
        {GETPATH(s("/a/b/;/c")), "/a/b"},
        {GETPATH(), ""},
        {MERGEPATH(s("/a/b"), s("../../x.txt")), "/x.txt"},
        {MERGEPATH(s("/a/b"), s("../../../x.txt")), "/x.txt"},
        {MERGEPATH(s("/a/b"), s("c/x.txt")), "/a/b/c/x.txt"},
        {MERGEPATH(s("/a/b"), s("/etc/x")), "/etc/x"},
        {RELFILEPATH(s("/a/b/f.txt"), s("/a/c")), "../b/f.txt"},
        {RELFILEPATH(s("/a/b/f.txt"), s("/a")), "b/f.txt"},
        {RELFILEPATH(s("/a/b/f.txt"), s("/A")), "../a/b/f.txt"},  // names are exact here
        {RELFILEPATH(s("rel/f.txt"), s("/a")), "rel/f.txt"},
        {RELFILEPATH(s("/a"), s("/a")), ""},
        {FILESPACES(s("/a b/c")), "\"/a b/c\""},
        {FILESPACES(s("/ab/c")), "/ab/c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, s(c.expected)) << c.expected;
}

TEST(Paths, EncodeAndDecodeFolders)
{
    const QString home = QDir::homePath();
    // A path under the home folder is stored with {USUARIO} in place of the home folder.
    EXPECT_EQ(ENCODEDIR(home + s("/copias")), s("{USUARIO}/copias"));
    EXPECT_EQ(DECODEDIR(s("{USUARIO}/copias")), home + s("/copias"));
    // The tests' working folder lies in their home folder.
    EXPECT_TRUE(ENCODEDIR(workingFolder() + s("/formatos/a.qvi")).startsWith(s("{USUARIO}")));
    // A path outside the home folder is stored relative to the working folder.
    EXPECT_EQ(ENCODEDIR(s("/opt/x")), RELFILEPATH(s("/opt/x"), workingFolder()));
    EXPECT_EQ(DECODEDIR(s("formatos/a.qvi")), workingFolder() + s("/formatos/a.qvi"));
    // A folder whose name only begins like the home folder is not in it.
    EXPECT_FALSE(ENCODEDIR(home + s("xyz/a")).startsWith(s("{USUARIO}")));
}

TEST(Folders, RecurseMakeDirAndLisDir)
{
    test::TestFolder dir;
    const QString deep = dir.file(s("a/b/c"));
    EXPECT_FALSE(LISDIR(deep));
    // RECURSEMAKEDIR makes every missing level, and it returns true again when the folder is
    // already there.
    EXPECT_TRUE(RECURSEMAKEDIR(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_TRUE(RECURSEMAKEDIR(deep));  // already there
    EXPECT_TRUE(LISDIR(deep));
    QFile f(dir.file(s("a/fichero.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // LISDIR is true for a file as well as a folder, and for a wildcard that matches something.
    EXPECT_TRUE(LISDIR(dir.file(s("a/fichero.txt"))));
    EXPECT_TRUE(LISDIR(dir.file(s("a/*.txt"))));
    EXPECT_FALSE(LISDIR(dir.file(s("a/*.dbf"))));
    // A level that is a file cannot become a folder: false, the earlier levels stay.
    EXPECT_FALSE(RECURSEMAKEDIR(dir.file(s("a/fichero.txt/y"))));
    // The failed call leaves the folder usable for another path.
    EXPECT_TRUE(RECURSEMAKEDIR(dir.file(s("x/y"))));
}

TEST(Folders, TempFilesAreUnpredictableAndOwnerOnly)
{
    test::TestFolder dir;
    // Two calls with the same folder, extension and prefix give distinct names.
    const QString a = GETTEMPFILE(dir.path(), s("txt"), s("LST"));
    const QString b = GETTEMPFILE(dir.path(), s("txt"), s("LST"));
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith(dir.path() + s("/LST")));
    EXPECT_TRUE(a.endsWith(s(".txt")));
    // At least eight characters lie between the prefix and the extension.
    EXPECT_GE(QFileInfo(a).fileName().size(), int(QStringLiteral("LST12345678.txt").size()));
    // The file is created empty, so its name is taken at once.
    EXPECT_TRUE(QFileInfo::exists(a));
    EXPECT_EQ(QFileInfo(a).size(), 0);
    EXPECT_TRUE(QFile::permissions(a).testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(QFile::permissions(a) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                       QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // Without arguments the file goes to the system temp folder with the TMP prefix and the .tmp
    // extension. It is removed afterwards because it lies outside the test folder.
    const QString def = GETTEMPFILE();
    EXPECT_TRUE(def.startsWith(QDir::tempPath() + s("/TMP")));
    EXPECT_TRUE(def.endsWith(s(".tmp")));
    QFile::remove(def);
    // A folder that does not exist gives an empty name.
    EXPECT_EQ(GETTEMPFILE(s("/nonexistent-folder-for-lodrix")), QString());
}
