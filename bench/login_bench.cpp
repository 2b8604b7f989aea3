// The cost of a login. The baseline is one password check (one PBKDF2 of
// the stored iteration count). A login by name of a company of 20 users
// should cost about one check; identifying a user by the password alone
// tests the guess against the users in order, so its worst case (the last
// user, or a wrong password) costs up to 20 checks. The waiting after a
// failure is left out: each run starts with no failures. The login as a
// company with those users runs it (the dialog's decision, then the company
// taking the answer) should also cost about one check.

#include "admin/loginlogic.h"
#include "core/companyui.h"
#include "core/empresa.h"
#include "core/passwordhash.h"
#include "core/tsqlitedatasource.h"
#include "support/benchcompany.h"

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

// Answers the login as the dialog does, by name, without a window.
struct DialogLogic : lodrix::CompanyUi {
    std::optional<lodrix::LoginAnswer> login(lodrix::TEMPRESA& company, const QList<UserRow>& rows) override
    {
        LoginLogic logic(company.code(), rows, false);
        const auto result = logic.identify(QStringLiteral("USUARIO20"), passwordOf(kUsers));
        return lodrix::LoginAnswer{result.user, result.password, {}, result.hash};
    }
};

void LoginThroughTheCompany(benchmark::State& state)
{
    lodrix::TEMPRESA& company = lodrix::bench::openBenchCompany({1000, 20}, false);
    company.database()->Execute(QStringLiteral("DELETE FROM Usuarios"));
    for (const UserRow& row : users())
        company.database()->Execute(QStringLiteral("INSERT INTO Usuarios(Usuario,Nivel,Clave) VALUES(?,'',?)"),
                                   {lodrix::Value(row.usuario), lodrix::Value(row.clave)});
    DialogLogic ui;
    lodrix::setCompanyUi(&ui);
    for (auto _ : state)
        if (!company.PEDIRUSUARIO())
            state.SkipWithError("the login failed");
    lodrix::setCompanyUi(nullptr);
}

}  // namespace

BENCHMARK(PasswordCheckBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(LoginByName)->Unit(benchmark::kMillisecond);
BENCHMARK(LoginByPasswordAloneLastUser)->Unit(benchmark::kMillisecond);
BENCHMARK(LoginThroughTheCompany)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return lodrix::bench::runCompanyBenchmarks(argc, argv);
}
