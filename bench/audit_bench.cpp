// Opening the audit-register viewer on a register of 1,000,000 rows, one in
// a hundred carrying 10 KB of additional information: the time until the
// first screen of rows can be shown, and the peak memory of the process.
// The baseline is the same run reading the first screen of rows straight
// from the table, without any order, so the ratio shows what the oldest-
// first order costs.
#include "admin/auditregister.h"
#include "measure.h"
#include "platform/sqlitedatasource.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

using namespace lodrix;

namespace {

constexpr int kRows = 1000000;
constexpr int kScreenRows = 40;
constexpr int kLargeInfoEvery = 100;
constexpr int kLargeInfoBytes = 10 * 1024;

std::map<std::string, bench::Measure> measures;

// The register of a busy company: time stamps mostly rising, a few out of
// order (a clock put back), small changes and now and then a long one.
QString makeRegister(const QTemporaryDir& dir)
{
    const QString file = dir.filePath(QStringLiteral("Conta001.db"));
    SqliteDataSource db;
    if (!db.Connect(file, false))
        return {};
    db.ExecuteScript(QStringLiteral(
        "CREATE TABLE RegistroDatos(Fecha DATETIME DEFAULT CURRENT_TIMESTAMP, Usuario VARCHAR(40), "
        "Dispositivo VARCHAR(20), Origen VARCHAR(15), Op VARCHAR(3), Tabla VARCHAR(32), Registro VARCHAR(40), "
        "Info MEMOTEXT);"));
    std::mt19937 random(11);
    const QString large = QString(kLargeInfoBytes / 32, u'x').replace(QStringLiteral("x"),
                                                                       QStringLiteral("Titulo: antiguo -> nuevo\r\n  "));
    const QStringList ops = {QStringLiteral("New"), QStringLiteral("Upd"), QStringLiteral("Del")};
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
    db.BeginTrans();
    for (int i = 0; i < kRows; ++i) {
        const qint64 ms = qint64(i) * 2000 - (random() % 50 == 0 ? 3600000 : 0);
        const QString stamp = start.addMSecs(ms).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        const QString info = i % kLargeInfoEvery == 0 ? large : QStringLiteral("Saldo: %1 -> %2").arg(i).arg(i + 1);
        db.Execute(QStringLiteral("INSERT INTO RegistroDatos VALUES(?,?,?,?,?,?,?,?)"),
                   {Value(stamp), Value(QStringLiteral("usuario%1").arg(i % 7)), Value(QStringLiteral("PC-CONTA-0%1").arg(i % 5)),
                    Value(QStringLiteral("192.168.1.%1").arg(i % 200)), Value(ops[i % 3]), Value(QStringLiteral("Subcuentas")),
                    Value(QStringLiteral("43000%1").arg(i, 5, 10, QChar(u'0'))), Value(info)});
    }
    db.CommitTrans();
    return file;
}

const QString& registerFile()
{
    static QTemporaryDir dir;
    static const QString file = makeRegister(dir);
    return file;
}

// What a company connection is: the default page cache.
std::unique_ptr<SqliteDataSource> connect()
{
    auto db = std::make_unique<SqliteDataSource>();
    db->Connect(registerFile(), false);
    return db;
}

void FirstScreenUnorderedBaseline(benchmark::State& state)
{
    if (registerFile().isEmpty())
        return state.SkipWithError("the register could not be made");
    measures["baseline"] = bench::measureRuns(state, [] {
        auto db = connect();
        benchmark::DoNotOptimize(db->QueryArray(QStringLiteral(
            "SELECT Fecha,Usuario,Dispositivo,Origen,Op,Tabla,Registro FROM RegistroDatos LIMIT 40")));
    });
}

void ViewerFirstScreen(benchmark::State& state)
{
    if (registerFile().isEmpty())
        return state.SkipWithError("the register could not be made");
    measures["viewer"] = bench::measureRuns(state, [] {
        auto db = connect();
        AuditRegister reg(*db);
        for (int i = 0; i < kScreenRows; ++i)
            benchmark::DoNotOptimize(reg.row(i));
        benchmark::DoNotOptimize(reg.info(0));
    });
}

BENCHMARK(FirstScreenUnorderedBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ViewerFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const bench::Measure& base = measures["baseline"];
    const bench::Measure& viewer = measures["viewer"];
    std::printf("\nAudit viewer on %d rows: first screen %.3f s, peak %.0f MB; unordered first screen %.3f s "
                "(ratio %.1f)\n",
                kRows, viewer.seconds, viewer.peakMB, base.seconds, base.seconds > 0 ? viewer.seconds / base.seconds : 0);
    return 0;
}
