// A damaged page of the schema table keeps SQLite from reading any of the
// file. Each page whose damage does so is damaged in turn, in a plain and an
// enciphered company: the recovery keeps every row of every book table
// whose definition can still be found, and names the others as unread.

#include "backupfixture.h"

#include "core/companyui.h"
#include "core/crearficheros.h"
#include "core/empresa.h"
#include "core/tsqlitedatasource.h"
#include "platform/error.h"
#include "yeargen.h"

#include <QDir>
#include <QFile>
#include <QHash>

using namespace lodrix;
using namespace lodrix::test;

namespace {

const QStringList kBookTables = {QStringLiteral("Diario"),        QStringLiteral("LibroIva"),
                                 QStringLiteral("Cartera"),       QStringLiteral("Subcuentas"),
                                 QStringLiteral("Cuentas"),       QStringLiteral("Conceptos"),
                                 QStringLiteral("Config")};

QHash<QString, qint64> counts(const QString& file)
{
    QHash<QString, qint64> rows;
    TSQLITEDATASOURCE db;
    EXPECT_TRUE(db.CONNECT(file));
    for (const QString& table : kBookTables)
        rows.insert(table, db.QueryValue(QStringLiteral("SELECT count(*) FROM ") + table).toInt());
    return rows;
}

TEST(DamagedSchema, TheRecoveryKeepsEveryBookTableWhoseDefinitionCanBeFound)
{
    WorkingFolder folder;
    RecordingPrompter prompts;
    for (const char* code : {"S01", "201"}) {  // plain and enciphered
        SCOPED_TRACE(code);
        const QString company = QString::fromLatin1(code);
        const QString file = companyFile(company);
        ASSERT_TRUE(createTestCompany(company, QStringLiteral("Esquema"), 2024, QStringLiteral("S")));
        qint64 pageSize = 0;
        {
            TEMPRESA open;
            ASSERT_TRUE(openCompany(open, company, true));
            YearOptions options;
            options.lines = 1500;
            options.bulkFrom = 1;
            const YearResult made = generateYear(open, options);
            ASSERT_GT(made.invoices, 0);
            ASSERT_GT(made.bills, 0);
            pageSize = open.database()->QueryValue(QStringLiteral("PRAGMA page_size")).toInt();
            open.CLOSE();
        }
        const QByteArray base = readBytes(file);
        const QHash<QString, qint64> before = counts(file);
        int schemaPages = 0;
        int wholeTrigger = 0;
        // Page 1 holds the file's own header: without it nothing of an
        // enciphered file reads at all.
        for (qint64 page = 2; page * pageSize <= base.size(); ++page) {
            // Sixteen bytes in the middle of the page, as a failing disk
            // leaves them; a page of the schema table is one whose damage
            // keeps the file from opening.
            QByteArray bytes = base;
            bytes.replace((page - 1) * pageSize + pageSize / 2, 16, QByteArray(16, '\xA5'));
            ASSERT_TRUE(writeBytes(file, bytes));
            {
                TSQLITEDATASOURCE probe;
                if (probe.CONNECT(file))
                    continue;
            }
            ++schemaPages;
            SCOPED_TRACE(page);
            TextBuildProgress progress;
            ASSERT_TRUE(CREARFICHEROS(CompanyBuild{company, kSchemaVersion, true, {}}, progress))
                << progress.text.toStdString();
            const QHash<QString, qint64> after = counts(file);
            bool all = true;
            for (const QString& table : kBookTables) {
                if (after.value(table) == before.value(table))
                    continue;
                all = false;
                EXPECT_TRUE(progress.text.contains(QStringLiteral("  ") + table + QStringLiteral(": tabla dañada")))
                    << table.toStdString() << " kept " << after.value(table) << " of " << before.value(table) << "\n"
                    << progress.text.toStdString();
            }
            wholeTrigger += all ? 1 : 0;
            // The damaged file is kept beside the rebuilt one, as it was.
            const QStringList kept = QDir(folder.path()).entryList(
                {QStringLiteral("Conta") + company + QStringLiteral("-dañada-*.db")}, QDir::Files);
            ASSERT_EQ(kept.size(), 1);
            EXPECT_TRUE(readBytes(folder.file(kept[0])) == bytes);
            QFile::remove(folder.file(kept[0]));
        }
        EXPECT_GT(schemaPages, 1);
        EXPECT_GT(wholeTrigger, 0) << "a page of triggers' text loses no row";
        ASSERT_TRUE(writeBytes(file, base));
    }
}

}  // namespace
