// Runs one INSERT OR REPLACE into main.`Amortizaciones`, its text split across two adjacent
// literals.
void f(Db& db)
{
    db.Execute(QStringLiteral("INSERT OR REPLACE INTO "
                              "main.`Amortizaciones`(Apunte) VALUES(?)"));
}
