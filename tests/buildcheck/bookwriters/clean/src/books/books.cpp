// Inserts one Diario row, binding its Fecha value through Execute.
void f(Db& db) { db.Execute(QStringLiteral("INSERT INTO Diario(Fecha) VALUES(?)")); }
