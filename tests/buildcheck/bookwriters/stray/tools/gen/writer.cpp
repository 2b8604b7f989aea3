// Updates Punteo on every Diario row through a single bound parameter.
void f(Db& db) { db.Execute(QStringLiteral("UPDATE Diario SET Punteo=?")); }
