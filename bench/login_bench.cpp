// The cost of a login. The baseline is one password check (one PBKDF2 of
// the stored iteration count). A login by name of a company of 20 users
// should cost about one check; identifying a user by the password alone
// tests the guess against the users in order, so its worst case (the last
// user, or a wrong password) costs up to 20 checks. The waiting after a
// failure is left out: each run starts with no failures.

#include "admin/loginlogic.h"
#include "core/passwordhash.h"

#include <benchmark/benchmark.h>

namespace {

using lodrix::LoginLogic;
using lodrix::UserRow;

constexpr int kUsers = 20;

QString passwordOf(int i)
{
    return QStringLiteral("clave-del-usuario-%1").arg(i);
}

const QList<UserRow>& users()
{
    static const QList<UserRow> rows = [] {
        QList<UserRow> list;
        for (int i = 1; i <= kUsers; ++i)
            list << UserRow{QStringLiteral("usuario%1").arg(i), {}, lodrix::HASHCLAVE(passwordOf(i)), {}};
        return list;
    }();
    return rows;
}

void PasswordCheckBaseline(benchmark::State& state)
{
    const QString stored = users().last().clave;
    for (auto _ : state)
        benchmark::DoNotOptimize(lodrix::verifyPassword(passwordOf(kUsers), stored));
}

void LoginByName(benchmark::State& state)
{
    for (auto _ : state) {
        LoginLogic logic(QStringLiteral("001"), users(), false);
        benchmark::DoNotOptimize(logic.identify(QStringLiteral("USUARIO20"), passwordOf(kUsers)));
    }
}

void LoginByPasswordAloneLastUser(benchmark::State& state)
{
    for (auto _ : state) {
        LoginLogic logic(QStringLiteral("001"), users(), true);
        benchmark::DoNotOptimize(logic.identify({}, passwordOf(kUsers)));
    }
}

}  // namespace

BENCHMARK(PasswordCheckBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(LoginByName)->Unit(benchmark::kMillisecond);
BENCHMARK(LoginByPasswordAloneLastUser)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
