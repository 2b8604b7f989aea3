/*
 * SetUp pins the clock to noon on kToday and TearDown restores the real one, so subclasses must
 * call both. newCheck builds an UpdateCheck that takes 2.00 as the running version and records
 * each hand-over as program and arguments joined by spaces, while reporting success; it then
 * applies the subclass's addresses. run starts a check for the Lodrix product and its package
 * file, then settles, so assertions see the finished check. state reads the stored state of
 * release 2.10.
 */
#pragma once
// What the update check's tests share, whatever answers their downloads: a
// fixed day, a download folder, the recording user side and a recording
// command runner. `settle` lets the check's downloads end.

#include "admin/updatecheck.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "recordingupdateui.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace lodrix::test {

class UpdateCheckFixture : public ::testing::Test {
protected:
    static inline const QDate kToday = QDate(2026, 6, 15);

    void SetUp() override
    {
        setClockForTesting([] { return QDateTime(kToday, QTime(12, 0)); });
    }
    void TearDown() override { setClockForTesting({}); }

    virtual void settle() = 0;
    virtual QStringList addresses() const = 0;

    std::unique_ptr<UpdateCheck> newCheck(bool diagnostic = false) { return newCheck(downloads.path(), diagnostic); }
    // A separate download folder lets a test start from nothing while sharing the fixture's ui and
    // handedOver.
    std::unique_ptr<UpdateCheck> newCheck(const QString& downloadFolder, bool diagnostic = false)
    {
        auto check = std::make_unique<UpdateCheck>(
            ui, UpdateCheck::Setup{downloadFolder, QStringLiteral("2.00"),
                                   [this](const QString& p, const QStringList& a) {
                                       handedOver << p + QLatin1Char(' ') + a.join(QLatin1Char(' '));
                                       return true;
                                   },
                                   diagnostic});
        check->SETUPDATEURL(addresses());
        return check;
    }
    void run(UpdateCheck& check, bool force)
    {
        check.ACTUALIZAR(force, QStringLiteral("Lodrix"), QStringLiteral("lodrix.deb"));
        settle();
    }
    static QString state() { return IniFile::program().readString(kReleaseSection, QStringLiteral("2.10")); }
    // Dates the local version file `days` before today.
    void ageVersionFile(int days)
    {
        QFile file(QDir(downloads.path()).filePath(QStringLiteral("version.txt")));
        // The file is opened so its modification time can be set, since that is the date the check
        // compares against its period.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(kToday.addDays(-days), QTime(12, 0)), QFileDevice::FileModificationTime));
    }

    WorkingFolder folder;
    TestFolder downloads;
    RecordingUpdateUi ui;
    QStringList handedOver;
};

}  // namespace lodrix::test
